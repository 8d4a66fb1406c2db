// Presentation property parsers: one function per presentation attribute or
// CSS declaration, turning its value text into the property's enumeration,
// number, set or value object.
//
// Every parser trims the text first. Those that take IsInherit follow the
// inherit convention: IsInherit := (text = "inherit") or (IsInherit and
// text = ""); an inherited or empty text gives the Default (or leaves the
// object as it is). Keywords are compared case-sensitively. No parser raises
// for malformed text: each falls back as it says. Numbers are read with '.'
// as the decimal separator; a number beyond the range of Single, "INF" or
// "NAN" does not convert.
#pragma once

#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.Types.h"
#include "platform/rtl/System.UITypes.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGTypes.Keywords.h"
#include "svg/types/KxSVGTypes.Lengths.h"
#include "svg/types/KxSVGTypes.Paint.h"
#include "svg/types/KxSVGTypes.Values.h"

namespace KX_SVG_NAMESPACE {

// ---------------------------------------------------------------------------
// Keyword properties: the keyword's value from its table; a keyword that is
// not in the table gives the "none" value (ordinal 0), not Default.

KX_SVG_API TSVGAlignmentBaseline ParseAlignmentBaseline(System::StringView S, TSVGAlignmentBaseline Default,
                                                        bool& IsInherit);
KX_SVG_API TSVGDominantBaseline ParseDominantBaseline(System::StringView S, TSVGDominantBaseline Default,
                                                      bool& IsInherit);
KX_SVG_API TSVGColorInterpolation ParseColorInterpolation(System::StringView S, TSVGColorInterpolation Default,
                                                          bool& IsInherit);
KX_SVG_API TSVGColorRendering ParseColorRendering(System::StringView S, TSVGColorRendering Default, bool& IsInherit);
KX_SVG_API TSVGShapeRendering ParseShapeRendering(System::StringView S, TSVGShapeRendering Default, bool& IsInherit);
KX_SVG_API TSVGTextRendering ParseTextRendering(System::StringView S, TSVGTextRendering Default, bool& IsInherit);
KX_SVG_API TSVGDirection ParseDirection(System::StringView S, TSVGDirection Default, bool& IsInherit);
// An angle in degrees ("90" or "90deg") nearest to a quarter turn.
KX_SVG_API TSVGGlyphOrientationHorizontal ParseGlyphOrientationHorizontal(System::StringView S,
                                                                          TSVGGlyphOrientationHorizontal Default,
                                                                          bool& IsInherit);
// "auto" or an angle as above.
KX_SVG_API TSVGGlyphOrientationVertical ParseGlyphOrientationVertical(System::StringView S,
                                                                      TSVGGlyphOrientationVertical Default,
                                                                      bool& IsInherit);
KX_SVG_API TSVGWritingMode ParseWritingMode(System::StringView S, TSVGWritingMode Default, bool& IsInherit);
KX_SVG_API TSVGPointerEvents ParsePointerEvents(System::StringView S, TSVGPointerEvents Default, bool& IsInherit);
// fill-rule and clip-rule.
KX_SVG_API TSVGFillRule ParseFillRule(System::StringView S, TSVGFillRule Default, bool& IsInherit);
KX_SVG_API TSVGVectorEffect ParseVectorEffect(System::StringView S, TSVGVectorEffect Default, bool& IsInherit);
KX_SVG_API TSVGFontVariant ParseFontVariant(System::StringView S, TSVGFontVariant Default, bool& IsInherit);
KX_SVG_API TSVGFontWeight ParseFontWeight(System::StringView S, TSVGFontWeight Default, bool& IsInherit);

// ---------------------------------------------------------------------------
// Keyword attributes that are not inherited: an empty text gives Default.

// A keyword not in the table gives tpmNone.
KX_SVG_API TSVGTextPathMethod ParseTextPathMethod(System::StringView S, TSVGTextPathMethod Default);
// A keyword not in the table gives tpsNone.
KX_SVG_API TSVGTextPathSpacing ParseTextPathSpacing(System::StringView S, TSVGTextPathSpacing Default);
// A keyword not in the table keeps Default.
KX_SVG_API TSVGMarkerUnit ParseMarkerUnit(System::StringView S, TSVGMarkerUnit Default);
// gradientUnits, patternUnits and patternContentUnits; a keyword not in the
// table keeps Default.
KX_SVG_API TSVGCoordinateSystemUnit ParseCoordinateSystemUnit(System::StringView S, TSVGCoordinateSystemUnit Default);
// A keyword not in the table keeps Default.
KX_SVG_API TSVGGradientSpread ParseGradientSpread(System::StringView S, TSVGGradientSpread Default);

// ---------------------------------------------------------------------------
// Properties with rules of their own (all with the inherit convention
// unless they say otherwise)

// False for "none", True for any other text.
KX_SVG_API bool ParseDisplay(System::StringView S, bool Default, bool& IsInherit);
// True for "visible" only.
KX_SVG_API bool ParseVisible(System::StringView S, bool Default, bool& IsInherit);
// True for "visible" and "auto", False for any other text.
KX_SVG_API bool ParseOverflow(System::StringView S, bool Default, bool& IsInherit);
// False for "accumulate", True for any other text. A text that starts with
// "new " (any case) also reads the four numbers after "new" into Rect
// (the empty rectangle unless there are exactly four).
KX_SVG_API bool ParseEnableBackground(System::StringView S, bool Default, System::TRectF& Rect, bool& IsInherit,
                                      const TSVGUnitFactors& UnitFactors);
// The number; Default when it does not convert.
KX_SVG_API float ParseMiterLimit(System::StringView S, float Default, bool& IsInherit);

// "round" gives the round cap and any other text the flat cap, except that
// "square" gives lcSquare in the VCL build (the FMX stroke brush has no
// square cap: there "square" gives Flat).
KX_SVG_API TSVGStrokeCap ParseLineCap(System::StringView S, TSVGStrokeCap Default, bool& IsInherit);
// "bevel" gives the bevel join, "round" the round join, any other text the
// miter join (sjBevel, sjRound, sjMiter; in the FMX build Bevel, Round, Miter).
KX_SVG_API TSVGStrokeJoin ParseLineJoin(System::StringView S, TSVGStrokeJoin Default, bool& IsInherit);
// "italic" and "oblique" add fsItalic to Default, any other text removes it;
// the other styles stay.
KX_SVG_API TSVGFrameworkFontStyles ParseFontStyle(System::StringView S, TSVGFrameworkFontStyles Default,
                                                  bool& IsInherit);

// "middle" gives staCenter, "end" staTrailing, any other text staLeading.
KX_SVG_API TSVGTextAlign ParseTextAnchor(System::StringView S, TSVGTextAlign Default, bool& IsInherit);

// Replaces the lines of Strings, in one update, with the family names of S:
// the text is split at the commas that are not inside quotes, and each name
// is trimmed and loses one pair of matching single or double quotes around
// it ("'Times New Roman', serif" gives Times New Roman and serif). A quote
// without a matching one later in the text counts as an ordinary character.
// Returns Strings.
KX_SVG_API System::TStrings* ParseFontFamily(System::StringView S, System::TStrings* Strings, bool& IsInherit);

// A text-decoration value into the font's style and extended styles: every
// keyword of the blank-separated list adds its decoration: "underline"
// underline, "line-through" strike-out, "overline" ExtendStyles
// [fsOverline], "blink" underline with ExtendStyles [fsBlink]; "none" and
// other words add nothing (so "none" alone clears all of them).
KX_SVG_API void ParseTextDecoration(System::StringView S, TSVGFont* Font, bool& IsInherit);

// The platform cursor of the keyword; for a text that starts with 'url("'
// (any case) the keyword is the last entry of its comma-separated list. A
// keyword not in the table gives crNone.
KX_SVG_API System::TCursor ParseCursor(System::StringView S, System::TCursor Default, bool& IsInherit);

// "auto" gives the rectangle (0, 0, 0, 0); "rect(top right bottom left)"
// ("rect(" in any case; entries separated by spaces, each a length that
// reads as 0 when it does not convert, missing ones 0) gives those edges;
// any other text gives Default.
KX_SVG_API System::TRectF ParseClipRect(System::StringView S, const System::TRectF& Default, bool& IsInherit,
                                        const TSVGUnitFactors& UnitFactors);

// The orient attribute of markers, in radians: IsAuto := (S = "auto") for a
// text that is not empty; otherwise the first blank-separated entry is a
// number of degrees, or of grads or radians when the second entry is "grad"
// or "rad" (any case). A number that does not convert gives Default, and so
// does an empty text (which leaves IsAuto). No inherit convention.
KX_SVG_API float ParseAngle(System::StringView S, float Default, bool& IsAuto);

// The font size in pixels: an absolute size keyword ("xx-small" to
// "xx-large"), "larger" (ParentSize * 1.2), "smaller" (ParentSize / 1.2) or
// a number, else Default; then "em" multiplies by ParentSize, "ex" by half
// of it, "%" takes that part of it, and every other unit its factor. A
// negative size is invalid: Default, and IsInherit becomes true.
KX_SVG_API float ParseFontSize(System::StringView S, float Default, float ParentSize, bool& IsInherit,
                               const TSVGUnitFactors& UnitFactors);

// kerning ("auto" is automatic) and letter-spacing and word-spacing
// ("normal" is automatic) into Length: ParentValue follows the inherit
// convention; any other text is read as a length. Returns Length.
KX_SVG_API TSVGStylePropertyAutoLength* ParseKerning(System::StringView S, TSVGStylePropertyAutoLength* Length,
                                                     const TSVGUnitFactors& UnitFactors);
KX_SVG_API TSVGStylePropertyAutoLength* ParseSpacing(System::StringView S, TSVGStylePropertyAutoLength* Length,
                                                     const TSVGUnitFactors& UnitFactors);

// baseline-shift into Length: "baseline", "sub" and "super" set the shift;
// any other text is read as a length or percentage (0..1) and gives
// bsPercentage or bsLength. ParentValue follows the inherit convention.
// Returns Length.
KX_SVG_API TSVGBaselineShiftLength* ParseBaselineShift(System::StringView S, TSVGBaselineShiftLength* Length);

// stroke-dasharray S and stroke-dashoffset OffsetS together into Pen, each
// with its inherit flag in Inherits (read and written back): the offset is
// read into the pen's SVGDashOffset; "none" makes the pen solid; a dash list
// makes it solid, then, when every value is above 0, custom with those
// dashes (in pixels), the offset, and the list's units and percent flags.
// Returns Pen.
KX_SVG_API TSVGPen* ParseDashArray(System::StringView S, System::StringView OffsetS, TSVGPen* Pen,
                                   TSVGStylePropertiesSet* Inherits, const TSVGUnitFactors& UnitFactors);

}  // namespace KX_SVG_NAMESPACE
