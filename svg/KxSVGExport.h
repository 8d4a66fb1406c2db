// What the SVG core exports. KxVclSVG and KxFMXSVG are compiled from the same
// sources, so both export through the one macro KX_SVG_API. Each is built with
// every symbol hidden (-fvisibility=hidden); KX_SVG_API gives default
// visibility to the classes, functions and variables that other libraries and
// programs use. On ELF a symbol is exported and imported alike, so the macro is
// the same on both sides.
#pragma once

#define KX_SVG_API __attribute__((visibility("default")))
