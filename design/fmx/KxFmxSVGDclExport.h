// What KxFmxSVGDcl exports. The library is built with every symbol hidden
// (-fvisibility=hidden); KX_FMXSVGDCL_API gives default visibility to the
// classes and functions that the IDE (here: tests) calls.
#pragma once

#define KX_FMXSVGDCL_API __attribute__((visibility("default")))
