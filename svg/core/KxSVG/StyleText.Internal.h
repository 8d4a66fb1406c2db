// Internal helper of the style-text road: the build's part (StyleText_vcl.cpp,
// StyleText_fmx.cpp).
#pragma once

#include "svg/types/KxSVGTypes.Paint.h"

namespace KX_SVG_NAMESPACE {

// The stroke-linecap keyword of the pen's cap: "square", "round", or "butt"
// for any other.
System::String SVGPenCapText(TSVGPen* Pen);

// The pen's cap (its end cap where a pen has one per end).
TSVGStrokeCap SVGPenCap(TSVGPen* Pen);
// Sets every cap of the pen from a stroke-linecap: both ends, and the dash
// caps round for round and triangular for triangle, else flat.
void SVGSetPenCap(TSVGPen* Pen, TSVGStrokeCap Cap);

// The text of a fill or stroke: "none", a paint-server reference followed by
// its fallback colour when it has one ("url(#g) red"), or a colour.
System::String SVGPaintToString(TSVGBrushKind Kind, const System::String& URI, TSVGColor Color);

}  // namespace KX_SVG_NAMESPACE
