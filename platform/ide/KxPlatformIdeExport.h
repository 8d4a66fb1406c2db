// What KxPlatformIde exports. The library is built with every symbol hidden
// (-fvisibility=hidden); KX_IDE_API gives default visibility to the classes,
// functions and variables that the design-time libraries and tests use.
#pragma once

#define KX_IDE_API __attribute__((visibility("default")))
