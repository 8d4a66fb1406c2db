// What KxPlatformFmx exports. The library is built with every symbol hidden
// (-fvisibility=hidden); KX_FMX_API gives default visibility to the classes,
// functions and variables that other libraries and programs use. On ELF a
// symbol is exported and imported alike, so the macro is the same on both sides.
#pragma once

#define KX_FMX_API __attribute__((visibility("default")))
