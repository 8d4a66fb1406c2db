// What KxSVGDcl exports. The library is built with every symbol hidden
// (-fvisibility=hidden); KX_SVGDCL_API gives default visibility to the
// classes and functions that the IDE (here: tests) calls.
#pragma once

#define KX_SVGDCL_API __attribute__((visibility("default")))
