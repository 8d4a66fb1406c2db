// The FMX build of the SVG core: the FMX substitute's canvas, path data,
// bitmap, colour, brush, stroke brush and font take the place of the
// graphics layer's types, and its font styles, brush kinds, stroke caps and
// joins and text alignment those of the graphics layer and the VCL.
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
// The framework font that a TSVGFont also takes its bold style from.
using TSVGFrameworkFont = Fmx::TFont;
// One style flag of the build's fonts (fsBold, fsItalic, fsUnderline, fsStrikeOut).
using TSVGFrameworkFontStyle = Fmx::TFontStyle;
// The style flags that the build's fonts hold.
using TSVGFrameworkFontStyles = Fmx::TFontStyles;
// The kinds of the build's brushes and stroke brushes (none, solid, gradient, ...).
using TSVGBrushKind = Fmx::TBrushKind;
// The brush kinds that paint nothing and one plain colour.
inline constexpr TSVGBrushKind SVGBrushKindNone = Fmx::TBrushKind::None;
inline constexpr TSVGBrushKind SVGBrushKindSolid = Fmx::TBrushKind::Solid;
// The cap of the build's stroke brushes (flat or round: there is no square cap).
using TSVGStrokeCap = Fmx::TStrokeCap;
// The join of the build's stroke brushes.
using TSVGStrokeJoin = Fmx::TStrokeJoin;
// The horizontal text alignment of the build's text drawing.
using TSVGStringAlignment = Fmx::TTextAlign;

}  // namespace KxFmx

// ---------------------------------------------------------------------------
// The outside helper unit of this build: FMX.Kx.Graphics of KxFMXCommon
// (geometry helpers, USFormatSettings, TKxPoints, the path model over the FMX
// path data, the canvas helper, the font list). Core sources name it
// KxGraphics, whatever the build; the path of the core is its path model.

#include "common/KxFMXCommon/FMX.Kx.Graphics.h"

namespace KxFmx {

namespace KxGraphics = ::KxFmxCommon;
using TKxPathData = KxFmxCommon::TKxPathData;
using TSVGPath = KxFmxCommon::TKxPathData;

}  // namespace KxFmx
