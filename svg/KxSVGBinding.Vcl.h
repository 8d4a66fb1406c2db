// The VCL build of the SVG core: graphics-layer canvas, path, bitmap and
// colour, and the graphics layer's brush, pen and font as the bases of the
// SVG fill, stroke and font values.
#pragma once

#include "graphics/KxGdiPlusGraphics.h"

#define KX_SVG_NAMESPACE KxVcl
#define KX_SVG_BUILD_NAME u"VCL"

namespace KxVcl {

using TSVGCanvas = Kx::TKxGPCanvas;
using TSVGPath = Kx::TKxGPPath;
using TSVGBitmap = Kx::TKxGPBitmap;
using TSVGColor = Kx::TKxGPColor;
using TSVGBrushBase = Kx::TKxGPBrush;
using TSVGPenBase = Kx::TKxGPPen;
using TSVGFontBase = Kx::TKxGPFont;

}  // namespace KxVcl
