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
// What shared sources and tests name by build: the value classes' metaclass,
// the enumeration values of the build's stroke, brush and text types, and
// the build's own document options.
//
// The change events of the brush, stroke brush and font bases are
// GetOnChanged / SetOnChanged, as in the VCL build.

// Declares the metaclass of a class derived from TSVGBrushBase, TSVGPenBase
// or TSVGFontBase: the framework's values are not created through a class
// reference.
#define KX_SVG_VALUE_CLASS(T, ParentT) KX_CLASS(T, ParentT)

// The document options that only this build has, each followed by a comma,
// in their place after soUseFillText.
#define KX_SVG_BUILD_OPTIONS soApplyFillRule,

namespace KxFmx {

// Whether this is the FMX build, for values chosen by build in an
// expression (SVGIsFmxBuild ? a : b) where both exist in both builds.
inline constexpr bool SVGIsFmxBuild = true;

// The family name of the build's fonts.
using TSVGFontName = Fmx::TFontName;

// The brush kinds of a gradient and of a picture.
inline constexpr TSVGBrushKind SVGBrushKindGradient = Fmx::TBrushKind::Gradient;
inline constexpr TSVGBrushKind SVGBrushKindBitmap = Fmx::TBrushKind::Bitmap;

// The dash styles of the build's stroke brushes.
using TSVGStrokeDash = Fmx::TStrokeDash;
inline constexpr TSVGStrokeDash SVGStrokeDashSolid = Fmx::TStrokeDash::Solid;
inline constexpr TSVGStrokeDash SVGStrokeDashDash = Fmx::TStrokeDash::Dash;
inline constexpr TSVGStrokeDash SVGStrokeDashDot = Fmx::TStrokeDash::Dot;
inline constexpr TSVGStrokeDash SVGStrokeDashDashDot = Fmx::TStrokeDash::DashDot;
inline constexpr TSVGStrokeDash SVGStrokeDashDashDotDot = Fmx::TStrokeDash::DashDotDot;
inline constexpr TSVGStrokeDash SVGStrokeDashCustom = Fmx::TStrokeDash::Custom;

// The caps both builds have (this one has no others).
inline constexpr TSVGStrokeCap SVGStrokeCapFlat = Fmx::TStrokeCap::Flat;
inline constexpr TSVGStrokeCap SVGStrokeCapRound = Fmx::TStrokeCap::Round;

// The joins both builds have.
inline constexpr TSVGStrokeJoin SVGStrokeJoinMiter = Fmx::TStrokeJoin::Miter;
inline constexpr TSVGStrokeJoin SVGStrokeJoinRound = Fmx::TStrokeJoin::Round;
inline constexpr TSVGStrokeJoin SVGStrokeJoinBevel = Fmx::TStrokeJoin::Bevel;

// The horizontal alignments of text.
inline constexpr TSVGStringAlignment SVGStringAlignmentCenter = Fmx::TTextAlign::Center;
inline constexpr TSVGStringAlignment SVGStringAlignmentLeading = Fmx::TTextAlign::Leading;
inline constexpr TSVGStringAlignment SVGStringAlignmentTrailing = Fmx::TTextAlign::Trailing;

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

// ---------------------------------------------------------------------------
// The controls that control generation creates: the build's controls, which
// the component layer declares; the element tree only passes them on.

namespace Fmx {
class TControl;
}

namespace KxFmx {

using TSVGControl = Fmx::TControl;

}  // namespace KxFmx

// ---------------------------------------------------------------------------
// Element tree: the area a clip path builds from its children's shapes:
// path data (the FMX canvas clips to no region).

namespace KxFmx {

using TSVGClipRegion = KxFmxCommon::TKxPathData;

}  // namespace KxFmx
