// The VCL build of the SVG core: graphics-layer canvas, path, bitmap and
// colour, the graphics layer's brush, pen and font as the bases of the SVG
// fill, stroke and font values, and the font style, brush kind, line cap,
// line join and text alignment types those values are set with.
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
// The framework font that a TSVGFont also takes its bold style from.
using TSVGFrameworkFont = Vcl::TFont;
// One style flag of the build's fonts (fsBold, fsItalic, fsUnderline, fsStrikeOut).
using TSVGFrameworkFontStyle = Vcl::TFontStyle;
// The style flags that the build's fonts hold.
using TSVGFrameworkFontStyles = Vcl::TFontStyles;
// The kinds of the build's brushes and pens (none, solid, gradient, ...).
using TSVGBrushKind = Kx::TKxGPBrushKind;
// The brush kinds that paint nothing and one plain colour.
inline constexpr TSVGBrushKind SVGBrushKindNone = Kx::TKxGPBrushKind::bkNone;
inline constexpr TSVGBrushKind SVGBrushKindSolid = Kx::TKxGPBrushKind::bkSolid;
// The line cap of the build's pens.
using TSVGStrokeCap = Kx::TKxGPLineCap;
// The line join of the build's pens.
using TSVGStrokeJoin = Kx::TKxGPStrokeJoin;
// The horizontal string alignment of the build's text drawing.
using TSVGStringAlignment = Kx::TKxGPStringAlignment;

}  // namespace KxVcl

// ---------------------------------------------------------------------------
// The outside helper unit of this build: KxGraphics of KxVclCommon (geometry
// helpers, USFormatSettings, TKxPoints, the path model). Core sources name it
// KxGraphics, whatever the build.

#include "common/KxVclCommon/KxGraphics.h"

namespace KxVcl {

namespace KxGraphics = ::Kx;
using TKxPathData = Kx::TKxPathData;

}  // namespace KxVcl
