// The FMX build of the SVG core: the FMX substitute's canvas, path data,
// bitmap, colour, brush, stroke brush and font take the place of the
// graphics layer's types.
#pragma once

#include "platform/fmx/FMX.Graphics.h"
#include "platform/fmx/FMX.Platform.h"
#include "platform/fmx/FMX.Types.h"

#define KX_SVG_NAMESPACE KxFmx
#define KX_SVG_BUILD_NAME u"FMX"

namespace KxFmx {

using TSVGCanvas = Fmx::TCanvas;
using TSVGBitmap = Fmx::TBitmap;
using TSVGColor = Fmx::TAlphaColor;
using TSVGBrushBase = Fmx::TBrush;
using TSVGPenBase = Fmx::TStrokeBrush;
using TSVGFontBase = Fmx::TFont;

}  // namespace KxFmx
