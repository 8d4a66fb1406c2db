// What KxPlatformWin exports. The library is built with every symbol hidden
// (-fvisibility=hidden); KX_WIN_API gives default visibility to the classes,
// functions and variables that other libraries and programs use. On ELF a
// symbol is exported and imported alike, so the macro is the same on both sides.
#pragma once

#define KX_WIN_API __attribute__((visibility("default")))
