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
// What shared sources and tests name by build: the value classes' metaclass,
// the enumeration values of the build's stroke, brush and text types, and
// the build's own document options.
//
// The change events of the brush, pen and font bases are GetOnChanged /
// SetOnChanged, as in the FMX build (the graphics layer's objects also call
// the same event OnChange).

// Declares the metaclass of a class derived from TSVGBrushBase, TSVGPenBase
// or TSVGFontBase: a graphics-layer class reference, whose factory takes the
// owner canvas (Clone goes through it).
#define KX_SVG_VALUE_CLASS(T, ParentT) KX_CLASS_REF(T, ParentT, Kx::TKxGPGraphicsObjectClassRef)

// The document options that only this build has, each followed by a comma,
// in their place after soUseFillText: none.
#define KX_SVG_BUILD_OPTIONS

namespace KxVcl {

// Whether this is the FMX build, for values chosen by build in an
// expression (SVGIsFmxBuild ? a : b) where both exist in both builds.
inline constexpr bool SVGIsFmxBuild = false;

// The family name of the build's fonts.
using TSVGFontName = System::String;

// The brush kinds of a gradient and of a picture.
inline constexpr TSVGBrushKind SVGBrushKindGradient = Kx::TKxGPBrushKind::bkGradient;
inline constexpr TSVGBrushKind SVGBrushKindBitmap = Kx::TKxGPBrushKind::bkBitmap;

// The dash styles of the build's pens.
using TSVGStrokeDash = Kx::TKxGPStrokeDash;
inline constexpr TSVGStrokeDash SVGStrokeDashSolid = Kx::TKxGPStrokeDash::sdSolid;
inline constexpr TSVGStrokeDash SVGStrokeDashDash = Kx::TKxGPStrokeDash::sdDash;
inline constexpr TSVGStrokeDash SVGStrokeDashDot = Kx::TKxGPStrokeDash::sdDot;
inline constexpr TSVGStrokeDash SVGStrokeDashDashDot = Kx::TKxGPStrokeDash::sdDashDot;
inline constexpr TSVGStrokeDash SVGStrokeDashDashDotDot = Kx::TKxGPStrokeDash::sdDashDotDot;
inline constexpr TSVGStrokeDash SVGStrokeDashCustom = Kx::TKxGPStrokeDash::sdCustom;

// The caps both builds have; the graphics layer's others (square, triangle,
// the anchors) are named by their own type.
inline constexpr TSVGStrokeCap SVGStrokeCapFlat = Kx::TKxGPLineCap::lcFlat;
inline constexpr TSVGStrokeCap SVGStrokeCapRound = Kx::TKxGPLineCap::lcRound;

// The joins both builds have; the graphics layer also has sjMiterClipped.
inline constexpr TSVGStrokeJoin SVGStrokeJoinMiter = Kx::TKxGPStrokeJoin::sjMiter;
inline constexpr TSVGStrokeJoin SVGStrokeJoinRound = Kx::TKxGPStrokeJoin::sjRound;
inline constexpr TSVGStrokeJoin SVGStrokeJoinBevel = Kx::TKxGPStrokeJoin::sjBevel;

// The horizontal alignments of text.
inline constexpr TSVGStringAlignment SVGStringAlignmentCenter = Kx::TKxGPStringAlignment::saCenter;
inline constexpr TSVGStringAlignment SVGStringAlignmentLeading = Kx::TKxGPStringAlignment::saLeading;
inline constexpr TSVGStringAlignment SVGStringAlignmentTrailing = Kx::TKxGPStringAlignment::saTrailing;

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

// ---------------------------------------------------------------------------
// The controls that control generation creates: the build's controls, which
// the component layer declares; the element tree only passes them on.

namespace Vcl {
class TControl;
}

namespace KxVcl {

using TSVGControl = Vcl::TControl;

}  // namespace KxVcl

// ---------------------------------------------------------------------------
// Element tree: the area a clip path builds from its children's shapes:
// a graphics-layer region (its queries run on the canvas it was made on).

namespace KxVcl {

using TSVGClipRegion = Kx::TKxGPRegion;

}  // namespace KxVcl
