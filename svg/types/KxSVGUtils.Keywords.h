// Keyword lookups: from an SVG keyword text back to its enumeration value.
//
// Unless a lookup says otherwise, the text is compared case-sensitively with
// the entries of the enumeration's table and the first equal entry wins; a
// text equal to none of them (the empty text too) gives ordinal 0, the "none"
// value.
#pragma once

#include "platform/rtl/System.UITypes.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGTypes.Keywords.h"

namespace KX_SVG_NAMESPACE {

// An element name; etNone for a name that is no SVG element.
KX_SVG_API TSVGElementType GetSVGElementType(System::StringView Value);
// A requiredFeatures string; sfUnknown when it is no SVG 1.1 feature string.
KX_SVG_API TSVGFeature GetSVGFeatureSupport(System::StringView Value);
// "none" and texts not in the table both give saNone.
KX_SVG_API TSVGAlign GetSVGAlign(System::StringView Value);
KX_SVG_API TSVGAlignmentBaseline GetSVGAlignmentBaseline(System::StringView Value);
KX_SVG_API TSVGBaselineShift GetSVGBaselineShift(System::StringView Value);
KX_SVG_API TSVGDominantBaseline GetSVGDominantBaseline(System::StringView Value);
KX_SVG_API TSVGTextPathMethod GetSVGTextPathMethod(System::StringView Value);
KX_SVG_API TSVGTextPathSpacing GetSVGTextPathSpacing(System::StringView Value);
KX_SVG_API TSVGColorInterpolation GetSVGColorInterpolation(System::StringView Value);
KX_SVG_API TSVGColorRendering GetSVGColorRendering(System::StringView Value);
KX_SVG_API TSVGShapeRendering GetSVGShapeRendering(System::StringView Value);
KX_SVG_API TSVGTextRendering GetSVGTextRendering(System::StringView Value);
KX_SVG_API TSVGDirection GetSVGDirection(System::StringView Value);
KX_SVG_API TSVGWritingMode GetSVGWritingMode(System::StringView Value);
KX_SVG_API TSVGPointerEvents GetSVGPointerEvents(System::StringView Value);
KX_SVG_API TSVGFillRule GetSVGFillRule(System::StringView Value);
KX_SVG_API TSVGVectorEffect GetSVGVectorEffect(System::StringView Value);
// A CSS property name.
KX_SVG_API TSVGStyleProperty GetSVGStyleProperty(System::StringView Value);
KX_SVG_API TSVGMarkerUnit GetSVGMarkerUnit(System::StringView Value);
// gradientUnits and the other unit attributes: SVGCoordinateSystemUnits.
KX_SVG_API TSVGCoordinateSystemUnit GetSVGGradientUnit(System::StringView Value);
KX_SVG_API TSVGGradientSpread GetSVGGradientSpread(System::StringView Value);
KX_SVG_API TSVGGenericFontFamily GetSVGGenericFontFamily(System::StringView Value);
KX_SVG_API TSVGFontAbsSize GetSVGFontAbsSize(System::StringView Value);
KX_SVG_API TSVGFontWeight GetSVGFontWeight(System::StringView Value);
KX_SVG_API TSVGFontStyle GetSVGFontStyle(System::StringView Value);
KX_SVG_API TSVGFontVariant GetSVGFontVariant(System::StringView Value);
KX_SVG_API TSVGTextAnchor GetSVGTextAnchor(System::StringView Value);
KX_SVG_API TSVGTextDecoration GetSVGTextDecoration(System::StringView Value);
KX_SVG_API TSVGSelectorTokenType GetSVGSelectorTokenType(System::StringView Value);
KX_SVG_API TSVGCursor GetSVGCursor(System::StringView Value);

// An angle in degrees, with or without a trailing "deg" (any case), read with
// '.' as decimal separator and rounded to the nearest multiple of 90 (halves
// to even): 0, 90, 180 and 270 give their values; any other angle and a text
// that is no number give ohNone.
KX_SVG_API TSVGGlyphOrientationHorizontal GetSVGGlyphOrientationHorizontal(System::StringView Value);
// "auto" (exactly) gives ovAuto; anything else reads as an angle as above.
KX_SVG_API TSVGGlyphOrientationVertical GetSVGGlyphOrientationVertical(System::StringView Value);

// The face drawn for a generic family name ("monospace" gives "Courier New");
// the empty text for any other name.
KX_SVG_API System::String GetSVGFontFamily(System::StringView Value);

// The first SVG cursor shown as the platform cursor; scrNone when none is
// (crDefault gives scrAuto).
KX_SVG_API TSVGCursor GetSVGCursor(System::TCursor Cursor);
// The first absolute size of exactly that many pixels; fabNone when none has
// it. The "none" entry holds the medium size, so 12 gives fabNone.
KX_SVG_API TSVGFontAbsSize GetSVGFontAbsSize(float Size);
// The text anchor of a text alignment: middle, start or end.
KX_SVG_API TSVGTextAnchor GetSVGTextAnchor(TSVGTextAlign Align);
// The build's string alignment of a text alignment (center, leading, trailing).
KX_SVG_API TSVGStringAlignment GetTextAlign(TSVGTextAlign Align);

}  // namespace KX_SVG_NAMESPACE
