// Internal helper of the style-text road: the build's part (StyleText_vcl.cpp,
// StyleText_fmx.cpp).
#pragma once

#include "svg/core/KxSVG.h"

namespace KX_SVG_NAMESPACE {

// The stroke-linecap keyword of the pen's cap: "square", "round", or "butt"
// for any other.
System::String SVGPenCapText(TSVGPen* Pen);

}  // namespace KX_SVG_NAMESPACE
