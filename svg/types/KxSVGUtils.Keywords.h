// Keyword lookups: from an SVG keyword text back to its enumeration value.
//
// Unless a lookup says otherwise, the text is compared case-sensitively with
// the entries of the enumeration's table and the first equal entry wins; a
// text equal to none of them (the empty text too) gives ordinal 0, the "none"
// value.
#pragma once

#include "platform/rtl/System.UITypes.h"
#include "svg/types/KxSVGTypes.Keywords.h"

namespace KX_SVG_NAMESPACE {

// An element name; etNone for a name that is no SVG element.
TSVGElementType GetSVGElementType(System::StringView Value);
// A requiredFeatures string; sfUnknown when it is no SVG 1.1 feature string.
TSVGFeature GetSVGFeatureSupport(System::StringView Value);
// "none" and texts not in the table both give saNone.
TSVGAlign GetSVGAlign(System::StringView Value);
TSVGAlignmentBaseline GetSVGAlignmentBaseline(System::StringView Value);
TSVGBaselineShift GetSVGBaselineShift(System::StringView Value);
TSVGDominantBaseline GetSVGDominantBaseline(System::StringView Value);
TSVGTextPathMethod GetSVGTextPathMethod(System::StringView Value);
TSVGTextPathSpacing GetSVGTextPathSpacing(System::StringView Value);
TSVGColorInterpolation GetSVGColorInterpolation(System::StringView Value);
TSVGColorRendering GetSVGColorRendering(System::StringView Value);
TSVGShapeRendering GetSVGShapeRendering(System::StringView Value);
TSVGTextRendering GetSVGTextRendering(System::StringView Value);
TSVGDirection GetSVGDirection(System::StringView Value);
TSVGWritingMode GetSVGWritingMode(System::StringView Value);
TSVGPointerEvents GetSVGPointerEvents(System::StringView Value);
TSVGFillRule GetSVGFillRule(System::StringView Value);
TSVGVectorEffect GetSVGVectorEffect(System::StringView Value);
// A CSS property name.
TSVGStyleProperty GetSVGStyleProperty(System::StringView Value);
TSVGMarkerUnit GetSVGMarkerUnit(System::StringView Value);
// gradientUnits and the other unit attributes: SVGCoordinateSystemUnits.
TSVGCoordinateSystemUnit GetSVGGradientUnit(System::StringView Value);
TSVGGradientSpread GetSVGGradientSpread(System::StringView Value);
TSVGGenericFontFamily GetSVGGenericFontFamily(System::StringView Value);
TSVGFontAbsSize GetSVGFontAbsSize(System::StringView Value);
TSVGFontWeight GetSVGFontWeight(System::StringView Value);
TSVGFontStyle GetSVGFontStyle(System::StringView Value);
TSVGFontVariant GetSVGFontVariant(System::StringView Value);
TSVGTextAnchor GetSVGTextAnchor(System::StringView Value);
TSVGTextDecoration GetSVGTextDecoration(System::StringView Value);
TSVGSelectorTokenType GetSVGSelectorTokenType(System::StringView Value);
TSVGCursor GetSVGCursor(System::StringView Value);

// An angle in degrees, with or without a trailing "deg" (any case), read with
// '.' as decimal separator and rounded to the nearest multiple of 90 (halves
// to even): 0, 90, 180 and 270 give their values; any other angle and a text
// that is no number give ohNone.
TSVGGlyphOrientationHorizontal GetSVGGlyphOrientationHorizontal(System::StringView Value);
// "auto" (exactly) gives ovAuto; anything else reads as an angle as above.
TSVGGlyphOrientationVertical GetSVGGlyphOrientationVertical(System::StringView Value);

// The face drawn for a generic family name ("monospace" gives "Courier New");
// the empty text for any other name.
System::String GetSVGFontFamily(System::StringView Value);

// The first SVG cursor shown as the platform cursor; scrNone when none is
// (crDefault gives scrAuto).
TSVGCursor GetSVGCursor(System::TCursor Cursor);
// The first absolute size of exactly that many pixels; fabNone when none has
// it. The "none" entry holds the medium size, so 12 gives fabNone.
TSVGFontAbsSize GetSVGFontAbsSize(float Size);
// The text anchor of a text alignment: middle, start or end.
TSVGTextAnchor GetSVGTextAnchor(TSVGTextAlign Align);
// The build's string alignment of a text alignment (center, leading, trailing).
TSVGStringAlignment GetTextAlign(TSVGTextAlign Align);

}  // namespace KX_SVG_NAMESPACE
