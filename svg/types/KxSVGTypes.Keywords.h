// SVG keyword enumerations, their name tables, element-type sets and style-property groups.
//
// Every keyword set is an enumeration with a parallel table of its SVG
// spellings, indexed by the value: writers index the table with a value to get
// its text, readers map a text back to its value through the lookups of
// KxSVGUtils.Keywords.h. Ordinal 0 of almost every enumeration is a "none"
// value whose text is empty: the value is not given.
#pragma once

#include <array>
#include <cstddef>

#include "platform/rtl/System.TypInfo.h"
#include "platform/rtl/System.UITypes.h"
#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

// ---------------------------------------------------------------------------
// Tables indexed by an enumeration

// The number of values of an enumeration declared with KX_SVG_ENUM (2 for
// bool, whose tables are indexed by False and True).
template <class E>
inline constexpr std::size_t SVGEnumCount = 0;
// bool is not declared with KX_SVG_ENUM, so this specialization gives it a count of 2, letting
// TSVGEnumArray<bool, T> default N to 2. SVGVisibility and SVGEnableBackgrounds rely on it: false
// indexes entry 0 and true indexes entry 1. Any other type left at the primary count of 0 is
// stopped by the assertion in TSVGEnumArray.
template <>
inline constexpr std::size_t SVGEnumCount<bool> = 2;

// Declares an enumeration class with its identifiers (KX_ENUM) and makes its
// number of values known at compile time as SVGEnumCount<Name>. Macros among
// the identifiers are expanded before KX_ENUM names them, so a binding's list
// of one build's values (KX_SVG_BUILD_OPTIONS) reads as the values it holds.
#define KX_SVG_ENUM(Name, ...)                           \
  KX_ENUM(Name, __VA_ARGS__)                             \
  template <>                                            \
  inline constexpr std::size_t SVGEnumCount<Name> = [] { \
    enum : int { __VA_ARGS__, ValueCount };              \
    return std::size_t(ValueCount);                      \
  }();

// A constant table with one entry per value of E, indexed by the value:
// SVGAlignNames[TSVGAlign::saXMidYMid].
template <class E, class T, std::size_t N = SVGEnumCount<E>>
struct TSVGEnumArray {
  // SVGEnumCount stays 0 for a type never declared with KX_SVG_ENUM, so using such a type here
  // stops the compile. Without this check it would silently become a zero-length table.
  static_assert(N > 0, "declare the enumeration with KX_SVG_ENUM");
  using Enum = E;
  using Value = T;

  // Items is public so the table stays an aggregate. SVGEnumTable and the SVGFeatureSupport
  // initializer fill it directly during constant evaluation. Entry i belongs to the value whose
  // ordinal is i.
  std::array<T, N> Items;

  // The value is converted to its ordinal and used as the index, so e must be a declared value of
  // E. For example, SVGAlignNames[TSVGAlign::saXMidYMid] reads Items[5], which holds u"xMidYMid".
  // The table can only be read through this operator, because it returns a const reference.
  constexpr const T& operator[](E e) const { return Items[std::size_t(e)]; }
  // Static and equal to SVGEnumCount<E>, so a loop from 0 to size() visits exactly one entry per
  // enumeration value.
  static constexpr std::size_t size() { return N; }
  // Together with end, this lets a range-for walk the entries in ordinal order. The entry for the
  // "none" value, where there is one, comes first.
  constexpr auto begin() const { return Items.begin(); }
  // Past-the-end iterator of Items; for a table built by SVGEnumTable it lies N entries after
  // begin.
  constexpr auto end() const { return Items.end(); }
};

// Builds a table from its entries in ordinal order; a table with an entry too
// many or too few does not compile.
template <class E, class T, std::size_t N>
consteval TSVGEnumArray<E, T> SVGEnumTable(const T (&items)[N]) {
  // N is deduced from the length of the braced list at the call site. A table whose list is longer
  // or shorter than the enumeration fails here instead of shifting every later entry onto the
  // wrong value. For example, the ten TSVGAlign texts match its ten values, saNone to saXMaxYMax.
  static_assert(N == SVGEnumCount<E>, "a table has one entry per value of its enumeration");
  // The empty braces value-initialize every slot (null pointers, 0.0f or false). This keeps the
  // whole table initialized during constant evaluation before the loop overwrites each slot.
  TSVGEnumArray<E, T> table{};
  // Copies the entries in the order they were written, so items[i] lands on ordinal i. A reordered
  // list therefore compiles but pairs texts with the wrong values.
  for (std::size_t i = 0; i < N; ++i) table.Items[i] = items[i];
  // The function is consteval, so every table built through it is computed at compile time. The
  // inline constexpr tables in this header need no run-time initialization.
  return table;
}

// A table of keyword texts.
template <class E>
using TSVGNameTable = TSVGEnumArray<E, const char16_t*>;

// T is fixed to const char16_t*, so each string literal in the braced list converts to a pointer.
// If T were deduced from the list, literals of different lengths would give conflicting array
// types and the call would not compile. The list length is still deduced as N.
template <class E, std::size_t N>
consteval TSVGNameTable<E> SVGNameTable(const char16_t* const (&items)[N]) {
  // The literal list is passed on unchanged. The check that it has one entry per value of E
  // happens inside SVGEnumTable.
  return SVGEnumTable<E, const char16_t*>(items);
}

// A set over every value of E.
template <class E>
using TSVGEnumSet = System::TSet<E, SVGEnumCount<E>>;

// The values from First to Last (both included) as a set.
template <class E>
TSVGEnumSet<E> SVGEnumRange(E First, E Last) {
  // The result is default-constructed and then gains each value of the range in turn. The function
  // is not constexpr, so the sets built with it are initialized when the program starts, not at
  // compile time.
  TSVGEnumSet<E> result;
  // The loop walks ordinals, so membership depends on where values sit in the enumeration. For
  // example, etFEDistantLight (53) to etFETurbulence (71) gives 19 values. If Last comes before
  // First, the loop body never runs.
  for (int i = int(First); i <= int(Last); ++i) result.Include(static_cast<E>(i));
  // Returned by value. The inline const sets below each hold their own copy, built once during
  // program start-up.
  return result;
}

// ---------------------------------------------------------------------------
// Element types

KX_SVG_ENUM(TSVGElementType, etNone, etDoc, etGroup, etImage, etDefs, etUse, etCircle, etEllipse, etRectangle, etLine,
            etPolyline, etPolygon, etPath, etText, etSwitch, etDesc, etTitle, etStyle, etTSpan, etTextPath, etTRef,
            etClipPath, etLinearGradient, etRadialGradient, etGradientStop, etMarker, etMetadata, etScript, etComment,
            etSymbol, etPattern, etALink, etView, etFont, etGlyph, etMissingGlyph, etHKern, etVKern, etFontFace,
            etFontFaceSrc, etFontFaceURI, etFontFaceFormat, etFontFaceName, etAltGlyph, etAltGlyphDef, etAltGlyphItem,
            etGlyphRef, etAnimate, etAnimateSet, etAnimateMotion, etAnimateColor, etAnimateTransform, etFilter,
            etFEDistantLight, etFEPointLight, etFESpotLight, etFEBlend, etFEColorMatrix, etFEComponentTransfer,
            etFEComposite, etFEConvolveMatrix, etFEDiffuseLighting, etFEDisplacementMap, etFEFlood, etFEGaussianBlur,
            etFEImage, etFEMerge, etFEMorphology, etFEOffset, etFESpecularLighting, etFETile, etFETurbulence,
            etForeignObject)
using TSVGElementTypes = TSVGEnumSet<TSVGElementType>;

// The element tag names.
inline constexpr TSVGNameTable<TSVGElementType> SVGElementTypeNames =
    SVGNameTable<TSVGElementType>({u"",
                                   u"svg",
                                   u"g",
                                   u"image",
                                   u"defs",
                                   u"use",
                                   u"circle",
                                   u"ellipse",
                                   u"rect",
                                   u"line",
                                   u"polyline",
                                   u"polygon",
                                   u"path",
                                   u"text",
                                   u"switch",
                                   u"desc",
                                   u"title",
                                   u"style",
                                   u"tspan",
                                   u"textPath",
                                   u"tref",
                                   u"clipPath",
                                   u"linearGradient",
                                   u"radialGradient",
                                   u"stop",
                                   u"marker",
                                   u"metadata",
                                   u"script",
                                   u"comment",
                                   u"symbol",
                                   u"pattern",
                                   u"a",
                                   u"view",
                                   u"font",
                                   u"glyph",
                                   u"missing-glyph",
                                   u"hkern",
                                   u"vkern",
                                   u"font-face",
                                   u"font-face-src",
                                   u"font-face-uri",
                                   u"font-face-format",
                                   u"font-face-name",
                                   u"altGlyph",
                                   u"altGlyphDef",
                                   u"altGlyphItem",
                                   u"glyphRef",
                                   u"animate",
                                   u"set",
                                   u"animateMotion",
                                   u"animateColor",
                                   u"animateTransform",
                                   u"filter",
                                   u"feDistantLight",
                                   u"fePointLight",
                                   u"feSpotLight",
                                   u"feBlend",
                                   u"feColorMatrix",
                                   u"feComponentTransfer",
                                   u"feComposite",
                                   u"feConvolveMatrix",
                                   u"feDiffuseLighting",
                                   u"feDisplacementMap",
                                   u"feFlood",
                                   u"feGaussianBlur",
                                   u"feImage",
                                   u"feMerge",
                                   u"feMorphology",
                                   u"feOffset",
                                   u"feSpecularLighting",
                                   u"feTile",
                                   u"feTurbulence",
                                   u"foreignObject"});

// etDoc is ordinal 1 and etForeignObject is 72, so this holds all 72 element types except etNone.
// A type appended after etForeignObject would be left out until the range end is changed.
inline const TSVGElementTypes SVGAllElements = SVGEnumRange(TSVGElementType::etDoc, TSVGElementType::etForeignObject);
// The svg, g, defs, switch, marker, symbol and pattern types. Four of them (etDoc, etGroup,
// etDefs, etSymbol) are also structural elements, while etSwitch, etMarker and etPattern are only
// in this set.
inline const TSVGElementTypes SVGContainerElements = {
    TSVGElementType::etDoc,    TSVGElementType::etGroup,  TSVGElementType::etDefs,   TSVGElementType::etSwitch,
    TSVGElementType::etMarker, TSVGElementType::etSymbol, TSVGElementType::etPattern};
// The desc, title and metadata types. etComment and etScript, which also carry no drawing, are not
// members.
inline const TSVGElementTypes SVGDescriptiveElements = {TSVGElementType::etDesc, TSVGElementType::etTitle,
                                                        TSVGElementType::etMetadata};
// The seven basic shapes, ordinals 6 (etCircle) through 12 (etPath). They are listed one by one
// rather than built with SVGEnumRange, so inserting a type between them does not change this set.
// Note that etRectangle's tag is written "rect".
inline const TSVGElementTypes SVGShapeElements = {
    TSVGElementType::etCircle,   TSVGElementType::etEllipse, TSVGElementType::etRectangle, TSVGElementType::etLine,
    TSVGElementType::etPolyline, TSVGElementType::etPolygon, TSVGElementType::etPath};
// The svg, g, defs, use, symbol and a types. etALink is the element whose tag is "a".
inline const TSVGElementTypes SVGStructuralElements = {TSVGElementType::etDoc,    TSVGElementType::etGroup,
                                                       TSVGElementType::etDefs,   TSVGElementType::etUse,
                                                       TSVGElementType::etSymbol, TSVGElementType::etALink};
// Only the two gradient definitions. etGradientStop, whose tag is "stop", belongs to neither
// gradient set.
inline const TSVGElementTypes SVGGradientElements = {TSVGElementType::etLinearGradient,
                                                     TSVGElementType::etRadialGradient};
// The text element plus its three child content types. The next set is the same minus etText, so
// checking against both tells a top-level text element from a nested one.
inline const TSVGElementTypes SVGTextContentElements = {TSVGElementType::etText, TSVGElementType::etTSpan,
                                                        TSVGElementType::etTextPath, TSVGElementType::etTRef};
// The tspan, textPath and tref types; etText itself is not a member.
inline const TSVGElementTypes SVGTextContentChildElements = {TSVGElementType::etTSpan, TSVGElementType::etTextPath,
                                                             TSVGElementType::etTRef};
// A range over ordinals 53 to 71, i.e. 19 primitives. etFilter (52) and etForeignObject (72) fall
// just outside it. The static_asserts in KxSVGTypes.Keywords.cpp pin both ends, so inserting or
// moving an element type there stops the compile instead of changing this set.
inline const TSVGElementTypes SVGFilterPrimitiveElements =
    SVGEnumRange(TSVGElementType::etFEDistantLight, TSVGElementType::etFETurbulence);
// Ordinals 33 to 72, so 40 types: the font and glyph elements, the five animation elements,
// etFilter, every filter primitive and etForeignObject. Every member of SVGFilterPrimitiveElements
// is therefore also a member of this set. The static_asserts in the .cpp pin etFont at 33 and
// etForeignObject at 72.
inline const TSVGElementTypes SVGUnsupportedElements =
    SVGEnumRange(TSVGElementType::etFont, TSVGElementType::etForeignObject);

// ---------------------------------------------------------------------------
// Style properties

KX_SVG_ENUM(TSVGStyleProperty, ipNone, ipAlignmentBaseline, ipBaselineShift, ipClip, ipClipPath, ipClipRule, ipColor,
            ipColorInterpolation, ipColorRendering, ipCursor, ipDirection, ipDisplay, ipDominantBaseline,
            ipEnableBackground, ipFill, ipFillOpacity, ipFillRule, ipFilter, ipFloodColor, ipFloodOpacity, ipFont,
            ipFontFamily, ipFontSize, ipFontStyle, ipFontVariant, ipFontWeight, ipGlyphOrientationHorizontal,
            ipGlyphOrientationVertical, ipKerning, ipLetterSpacing, ipMarker, ipMarkerEnd, ipMarkerMid, ipMarkerStart,
            ipOpacity, ipOverflow, ipPointerEvents, ipShapeRendering, ipStopColor, ipStopOpacity, ipStroke,
            ipStrokeDasharray, ipStrokeDashOffset, ipStrokeLinecap, ipStrokeLineJoin, ipStrokeMiterLimit,
            ipStrokeOpacity, ipStrokeWidth, ipTextAnchor, ipTextDecoration, ipTextRendering, ipVectorEffect,
            ipVisibility, ipWordSpacing, ipWritingMode)
using TSVGStyleProperties = TSVGEnumSet<TSVGStyleProperty>;

// The CSS property names.
inline constexpr TSVGNameTable<TSVGStyleProperty> SVGStylePropertyNames =
    SVGNameTable<TSVGStyleProperty>({u"",
                                     u"alignment-baseline",
                                     u"baseline-shift",
                                     u"clip",
                                     u"clip-path",
                                     u"clip-rule",
                                     u"color",
                                     u"color-interpolation",
                                     u"color-rendering",
                                     u"cursor",
                                     u"direction",
                                     u"display",
                                     u"dominant-baseline",
                                     u"enable-background",
                                     u"fill",
                                     u"fill-opacity",
                                     u"fill-rule",
                                     u"filter",
                                     u"flood-color",
                                     u"flood-opacity",
                                     u"font",
                                     u"font-family",
                                     u"font-size",
                                     u"font-style",
                                     u"font-variant",
                                     u"font-weight",
                                     u"glyph-orientation-horizontal",
                                     u"glyph-orientation-vertical",
                                     u"kerning",
                                     u"letter-spacing",
                                     u"marker",
                                     u"marker-end",
                                     u"marker-mid",
                                     u"marker-start",
                                     u"opacity",
                                     u"overflow",
                                     u"pointer-events",
                                     u"shape-rendering",
                                     u"stop-color",
                                     u"stop-opacity",
                                     u"stroke",
                                     u"stroke-dasharray",
                                     u"stroke-dashoffset",
                                     u"stroke-linecap",
                                     u"stroke-linejoin",
                                     u"stroke-miterlimit",
                                     u"stroke-opacity",
                                     u"stroke-width",
                                     u"text-anchor",
                                     u"text-decoration",
                                     u"text-rendering",
                                     u"vector-effect",
                                     u"visibility",
                                     u"word-spacing",
                                     u"writing-mode"});

// The initial value of each property; a writer leaves out a property at its
// initial value.
inline constexpr TSVGNameTable<TSVGStyleProperty> DefaultSVGStylePropertyValues =
    SVGNameTable<TSVGStyleProperty>({u"",
                                     u"auto",
                                     u"baseline",
                                     u"auto",
                                     u"none",
                                     u"nonzero",
                                     u"",
                                     u"sRGB",
                                     u"auto",
                                     u"auto",
                                     u"ltr",
                                     u"inline",
                                     u"auto",
                                     u"accumulate",
                                     u"black",
                                     u"1",
                                     u"nonzero",
                                     u"none",
                                     u"black",
                                     u"1",
                                     u"???",
                                     u"Tahoma",
                                     u"medium",
                                     u"normal",
                                     u"normal",
                                     u"normal",
                                     u"0deg",
                                     u"auto",
                                     u"auto",
                                     u"normal",
                                     u"none",
                                     u"none",
                                     u"none",
                                     u"none",
                                     u"1",
                                     u"visible",
                                     u"visiblePainted",
                                     u"auto",
                                     u"black",
                                     u"1",
                                     u"none",
                                     u"none",
                                     u"0",
                                     u"butt",
                                     u"miter",
                                     u"4",
                                     u"1",
                                     u"1",
                                     u"start",
                                     u"none",
                                     u"auto",
                                     u"none",
                                     u"visible",
                                     u"normal",
                                     u"lr-tb"});

// The properties that are not inherited unless a declaration says "inherit";
// every other property is inherited.
inline const TSVGStyleProperties SVGNonInheritedStyleProperties = {
    TSVGStyleProperty::ipAlignmentBaseline, TSVGStyleProperty::ipBaselineShift, TSVGStyleProperty::ipClip,
    TSVGStyleProperty::ipClipPath,          TSVGStyleProperty::ipDisplay,       TSVGStyleProperty::ipDominantBaseline,
    TSVGStyleProperty::ipEnableBackground,  TSVGStyleProperty::ipFilter,        TSVGStyleProperty::ipFloodColor,
    TSVGStyleProperty::ipFloodOpacity,      TSVGStyleProperty::ipOpacity,       TSVGStyleProperty::ipOverflow,
    TSVGStyleProperty::ipStopColor,         TSVGStyleProperty::ipStopOpacity,   TSVGStyleProperty::ipVectorEffect};

// Groups of properties.
inline const TSVGStyleProperties SVGFontStyleProperties = {
    TSVGStyleProperty::ipFont,          TSVGStyleProperty::ipFontFamily,  TSVGStyleProperty::ipFontSize,
    TSVGStyleProperty::ipFontStyle,     TSVGStyleProperty::ipFontVariant, TSVGStyleProperty::ipFontWeight,
    TSVGStyleProperty::ipTextDecoration};
// cursor, display and visibility. ipDisplay is also one of the non-inherited properties, so
// membership in a group says nothing about inheritance.
inline const TSVGStyleProperties SVGMediaStyleProperties = {TSVGStyleProperty::ipCursor, TSVGStyleProperty::ipDisplay,
                                                            TSVGStyleProperty::ipVisibility};
// text-anchor and text-decoration. ipTextDecoration is also in SVGFontStyleProperties, so a
// property can belong to more than one group.
inline const TSVGStyleProperties SVGTextStyleProperties = {TSVGStyleProperty::ipTextAnchor,
                                                           TSVGStyleProperty::ipTextDecoration};
// clip, clip-path, clip-rule and opacity. Of these, clip, clip-path and opacity are non-inherited,
// while clip-rule is inherited.
inline const TSVGStyleProperties SVGClipMaskStyleProperties = {TSVGStyleProperty::ipClip, TSVGStyleProperty::ipClipPath,
                                                               TSVGStyleProperty::ipClipRule,
                                                               TSVGStyleProperty::ipOpacity};
// flood-color and flood-opacity. Both are non-inherited, and their initial values are "black" and
// "1" in DefaultSVGStylePropertyValues.
inline const TSVGStyleProperties SVGFilterStyleProperties = {TSVGStyleProperty::ipFloodColor,
                                                             TSVGStyleProperty::ipFloodOpacity};
// stop-color and stop-opacity. Both are non-inherited, with initial values "black" and "1", the
// same as the flood pair.
inline const TSVGStyleProperties SVGGradientStyleProperties = {TSVGStyleProperty::ipStopColor,
                                                               TSVGStyleProperty::ipStopOpacity};
// The 19 fill, stroke, marker and colour properties. The groups do not cover every property:
// filter, pointer-events, writing-mode and the baseline and spacing properties, among others, are
// in none of them.
inline const TSVGStyleProperties SVGPaintingStyleProperties = {TSVGStyleProperty::ipColor,
                                                               TSVGStyleProperty::ipColorInterpolation,
                                                               TSVGStyleProperty::ipColorRendering,
                                                               TSVGStyleProperty::ipFill,
                                                               TSVGStyleProperty::ipFillOpacity,
                                                               TSVGStyleProperty::ipFillRule,
                                                               TSVGStyleProperty::ipMarker,
                                                               TSVGStyleProperty::ipMarkerEnd,
                                                               TSVGStyleProperty::ipMarkerMid,
                                                               TSVGStyleProperty::ipMarkerStart,
                                                               TSVGStyleProperty::ipStroke,
                                                               TSVGStyleProperty::ipStrokeDasharray,
                                                               TSVGStyleProperty::ipStrokeDashOffset,
                                                               TSVGStyleProperty::ipStrokeLinecap,
                                                               TSVGStyleProperty::ipStrokeLineJoin,
                                                               TSVGStyleProperty::ipStrokeMiterLimit,
                                                               TSVGStyleProperty::ipStrokeOpacity,
                                                               TSVGStyleProperty::ipStrokeWidth,
                                                               TSVGStyleProperty::ipVectorEffect};

// ---------------------------------------------------------------------------
// Keyword enumerations

KX_SVG_ENUM(TSVGAlign, saNone, saXMinYMin, saXMidYMin, saXMaxYMin, saXMinYMid, saXMidYMid, saXMaxYMid, saXMinYMax,
            saXMidYMax, saXMaxYMax)
inline constexpr TSVGNameTable<TSVGAlign> SVGAlignNames =
    SVGNameTable<TSVGAlign>({u"none", u"xMinYMin", u"xMidYMin", u"xMaxYMin", u"xMinYMid", u"xMidYMid", u"xMaxYMid",
                             u"xMinYMax", u"xMidYMax", u"xMaxYMax"});

// Thirteen values, with the empty text at 0. The initial value "auto" of alignment-baseline
// matches abAuto (1).
KX_SVG_ENUM(TSVGAlignmentBaseline, abNone, abAuto, abBaseline, abBeforeEdge, abTextBeforeEdge, abMiddle, abCentral,
            abAfterEdge, abTextAfterEdge, abIdeographic, abAlphabetic, abHanging, abMathematical)
inline constexpr TSVGNameTable<TSVGAlignmentBaseline> SVGAlignmentBaselines = SVGNameTable<TSVGAlignmentBaseline>(
    {u"", u"auto", u"baseline", u"before-edge", u"text-before-edge", u"middle", u"central", u"after-edge",
     u"text-after-edge", u"ideographic", u"alphabetic", u"hanging", u"mathematical"});

// The initial value "baseline" of baseline-shift matches bsBaseline (1). bsPercentage and bsLength
// also carry texts, at ordinals 4 and 5.
KX_SVG_ENUM(TSVGBaselineShift, bsNone, bsBaseline, bsSubscript, bsSuperscript, bsPercentage, bsLength)
inline constexpr TSVGNameTable<TSVGBaselineShift> SVGBaselineShifts =
    SVGNameTable<TSVGBaselineShift>({u"", u"baseline", u"sub", u"super", u"percentage", u"length"});

// Also thirteen values, but in a different order from TSVGAlignmentBaseline: "middle" is 5 there
// and 10 here. A value of one type cannot be cast to the other; it has to be mapped through its
// text.
KX_SVG_ENUM(TSVGDominantBaseline, dbNone, dbAuto, dbUseScript, dbNoChange, dbResetSize, dbIdeographic, dbAlphabetic,
            dbHanging, dbMathematical, dbCentral, dbMiddle, dbTextAfterEdge, dbTextBeforeEdge)
inline constexpr TSVGNameTable<TSVGDominantBaseline> SVGDominantBaselines = SVGNameTable<TSVGDominantBaseline>(
    {u"", u"auto", u"use-script", u"no-change", u"reset-size", u"ideographic", u"alphabetic", u"hanging",
     u"mathematical", u"central", u"middle", u"text-after-edge", u"text-before-edge"});

// Two keywords, align (1) and stretch (2); ordinal 0 is the empty "not given" text.
KX_SVG_ENUM(TSVGTextPathMethod, tpmNone, tpmAlign, tpmStretch)
inline constexpr TSVGNameTable<TSVGTextPathMethod> SVGTextPathMethods =
    SVGNameTable<TSVGTextPathMethod>({u"", u"align", u"stretch"});

// Two keywords, exact (1) and auto (2), after the empty text at 0.
KX_SVG_ENUM(TSVGTextPathSpacing, tpsNone, tpsExact, tpsAuto)
inline constexpr TSVGNameTable<TSVGTextPathSpacing> SVGTextPathSpacings =
    SVGNameTable<TSVGTextPathSpacing>({u"", u"exact", u"auto"});

// The initial value of color-interpolation is "sRGB", which is sciSRGB (2), not sciAuto (1).
KX_SVG_ENUM(TSVGColorInterpolation, sciNone, sciAuto, sciSRGB, sciLinearRGB)
inline constexpr TSVGNameTable<TSVGColorInterpolation> SVGColorInterpolationNames =
    SVGNameTable<TSVGColorInterpolation>({u"", u"auto", u"sRGB", u"linearRGB"});

// "auto" and "optimizeSpeed" sit at ordinals 1 and 2 here and in the shape and text rendering
// enumerations. Only ordinal 3 differs among the three.
KX_SVG_ENUM(TSVGColorRendering, clrnNone, clrnAuto, clrnOptimizeSpeed, clrnOptimizeQuality)
inline constexpr TSVGNameTable<TSVGColorRendering> SVGColorRenderingNames =
    SVGNameTable<TSVGColorRendering>({u"", u"auto", u"optimizeSpeed", u"optimizeQuality"});

// Ordinal 3 is "crispEdges", where text rendering has "optimizeLegibility" and color rendering has
// "optimizeQuality". The initial value of shape-rendering is "auto" (srnAuto, 1).
KX_SVG_ENUM(TSVGShapeRendering, srnNone, srnAuto, srnOptimizeSpeed, srnCrispEdges, srnGeometricPrecision)
inline constexpr TSVGNameTable<TSVGShapeRendering> SVGShapeRenderingNames =
    SVGNameTable<TSVGShapeRendering>({u"", u"auto", u"optimizeSpeed", u"crispEdges", u"geometricPrecision"});

// Ordinals 1, 2 and 4 share their texts with TSVGShapeRendering, but the two remain separate
// types.
KX_SVG_ENUM(TSVGTextRendering, txrnNone, txrnAuto, txrnOptimizeSpeed, txrnOptimizeLegibility, txrnGeometricPrecision)
inline constexpr TSVGNameTable<TSVGTextRendering> SVGTextRenderingNames =
    SVGNameTable<TSVGTextRendering>({u"", u"auto", u"optimizeSpeed", u"optimizeLegibility", u"geometricPrecision"});

// The initial value of direction is "ltr", i.e. dirLeftToRight (1).
KX_SVG_ENUM(TSVGDirection, dirNone, dirLeftToRight, dirRightToLeft)
inline constexpr TSVGNameTable<TSVGDirection> SVGDirections = SVGNameTable<TSVGDirection>({u"", u"ltr", u"rtl"});

// Six spellings after the empty text. The initial value of writing-mode is "lr-tb", which is
// wmLeftRight_TopBottom (1).
KX_SVG_ENUM(TSVGWritingMode, wmNone, wmLeftRight_TopBottom, wmRightLeft_TopBottom, wmTopBottom_RightLeft, wmLeftRight,
            wmRightLeft, wmTopBottom)
inline constexpr TSVGNameTable<TSVGWritingMode> SVGWritingModes =
    SVGNameTable<TSVGWritingMode>({u"", u"lr-tb", u"rl-tb", u"tb-rl", u"lr", u"rl", u"tb"});

// This enumeration has "auto" at 1, so its angles occupy 2 to 5. For example, "90deg" is ov90Deg
// (3) here but oh90Deg (2) in the horizontal one. The initial value of glyph-orientation-vertical
// is "auto".
KX_SVG_ENUM(TSVGGlyphOrientationVertical, ovNone, ovAuto, ov0Deg, ov90Deg, ov180Deg, ov270Deg)
inline constexpr TSVGNameTable<TSVGGlyphOrientationVertical> SVGGlyphOrientationVerticals =
    SVGNameTable<TSVGGlyphOrientationVertical>({u"", u"auto", u"0deg", u"90deg", u"180deg", u"270deg"});

// With no "auto" value, the angles start at 1. The initial value of glyph-orientation-horizontal,
// "0deg", is oh0Deg (1).
KX_SVG_ENUM(TSVGGlyphOrientationHorizontal, ohNone, oh0Deg, oh90Deg, oh180Deg, oh270Deg)
inline constexpr TSVGNameTable<TSVGGlyphOrientationHorizontal> SVGGlyphOrientationHorizontals =
    SVGNameTable<TSVGGlyphOrientationHorizontal>({u"", u"0deg", u"90deg", u"180deg", u"270deg"});

// Ordinal 0 here has the text "none", not an empty one, so writing peNone produces a keyword. The
// initial value "visiblePainted" is peVisiblePainted (1).
KX_SVG_ENUM(TSVGPointerEvents, peNone, peVisiblePainted, peVisibleFill, peVisibleStroke, peVisible, pePainted, peFill,
            peStroke, peAll)
inline constexpr TSVGNameTable<TSVGPointerEvents> SVGPointerEvents = SVGNameTable<TSVGPointerEvents>(
    {u"none", u"visiblePainted", u"visibleFill", u"visibleStroke", u"visible", u"painted", u"fill", u"stroke", u"all"});

// The same ordinals index SVGGenericFont below. gffSansSerif (2) maps to "Tahoma", which is also
// the initial font-family value in DefaultSVGStylePropertyValues.
KX_SVG_ENUM(TSVGGenericFontFamily, gffNone, gffSerif, gffSansSerif, gffCursive, gffFantasy, gffMonospace)
inline constexpr TSVGNameTable<TSVGGenericFontFamily> SVGGenericFontFamily =
    SVGNameTable<TSVGGenericFontFamily>({u"", u"serif", u"sans-serif", u"cursive", u"fantasy", u"monospace"});

// Ordinals 1 to 7 pair with the pixel sizes in SVGFontSizes. For example, fabLarge (5) is 14.4,
// i.e. 12 × 1.2, and fabXXSmall (1) is 12 / 1.2³ ≈ 6.944445. The initial font-size "medium" is
// fabMedium (4).
KX_SVG_ENUM(TSVGFontAbsSize, fabNone, fabXXSmall, fabXSmall, fabSmall, fabMedium, fabLarge, fabXLarge, FabXXLarge)
inline constexpr TSVGNameTable<TSVGFontAbsSize> SVGFontAbsSizes = SVGNameTable<TSVGFontAbsSize>(
    {u"", u"xx-small", u"x-small", u"small", u"medium", u"large", u"x-large", u"xx-large"});

// Fourteen values: "normal", "bold" and the relative "bolder" and "lighter" at 1 to 4, then the
// numeric weights 100 to 900 at 5 to 13. For example, fw400 is 8.
KX_SVG_ENUM(TSVGFontWeight, fwNone, fwNormal, fwBold, fwBolder, fwLighter, fw100, fw200, fw300, fw400, fw500, fw600,
            fw700, fw800, fw900)
inline constexpr TSVGNameTable<TSVGFontWeight> SVGFontWeights =
    SVGNameTable<TSVGFontWeight>({u"", u"normal", u"bold", u"bolder", u"lighter", u"100", u"200", u"300", u"400",
                                  u"500", u"600", u"700", u"800", u"900"});

// The initial value of font-style, "normal", is sfsNormal (1).
KX_SVG_ENUM(TSVGFontStyle, sfsNone, sfsNormal, sfsItalic, sfsOblique)
inline constexpr TSVGNameTable<TSVGFontStyle> SVGFontStyles =
    SVGNameTable<TSVGFontStyle>({u"", u"normal", u"italic", u"oblique"});

// Six values. The initial value of font-variant, "normal", is fvNormal (1).
KX_SVG_ENUM(TSVGFontVariant, fvNone, fvNormal, fvSmallCaps, fvUpperCase, fvLowerCase, fvTitleCase)
inline constexpr TSVGNameTable<TSVGFontVariant> SVGFontVariants =
    SVGNameTable<TSVGFontVariant>({u"", u"normal", u"small-caps", u"uppercase", u"lowercase", u"titlecase"});

// The initial value of text-anchor, "start", is taStart (1).
KX_SVG_ENUM(TSVGTextAnchor, taNone, taStart, taMiddle, taEnd)
inline constexpr TSVGNameTable<TSVGTextAnchor> SVGTextAnchors =
    SVGNameTable<TSVGTextAnchor>({u"", u"start", u"middle", u"end"});

// Horizontal text alignment; it has no "none" value.
KX_SVG_ENUM(TSVGTextAlign, staCenter, staLeading, staTrailing)
inline constexpr TSVGNameTable<TSVGTextAlign> SVGTextAlignNames =
    SVGNameTable<TSVGTextAlign>({u"middle", u"start", u"end"});

// Here tdNone has the empty text, while the initial value of text-decoration in
// DefaultSVGStylePropertyValues is written "none".
KX_SVG_ENUM(TSVGTextDecoration, tdNone, tdUnderline, tdOverline, tdLineThrough, tdBlink)
inline constexpr TSVGNameTable<TSVGTextDecoration> SVGTextDecorations =
    SVGNameTable<TSVGTextDecoration>({u"", u"underline", u"overline", u"line-through", u"blink"});

// objectBoundingBox (1) and userSpaceOnUse (2). TSVGMarkerUnit uses the same "userSpaceOnUse" text
// at the same ordinal, but it is a separate type.
KX_SVG_ENUM(TSVGCoordinateSystemUnit, csuNone, csuObjectBoundingBox, csuUserSpaceOnUse)
inline constexpr TSVGNameTable<TSVGCoordinateSystemUnit> SVGCoordinateSystemUnits =
    SVGNameTable<TSVGCoordinateSystemUnit>({u"", u"objectBoundingBox", u"userSpaceOnUse"});

// pad, reflect and repeat at 1 to 3, after the empty "not given" text.
KX_SVG_ENUM(TSVGGradientSpread, gsNone, gsPad, gsReflect, gsRepeat)
inline constexpr TSVGNameTable<TSVGGradientSpread> SVGGradientSpreads =
    SVGNameTable<TSVGGradientSpread>({u"", u"pad", u"reflect", u"repeat"});

// The initial value of both fill-rule and clip-rule is "nonzero", which is frNonZero (1).
KX_SVG_ENUM(TSVGFillRule, frNone, frNonZero, frEvenOdd)
inline constexpr TSVGNameTable<TSVGFillRule> SVGFillRules = SVGNameTable<TSVGFillRule>({u"", u"nonzero", u"evenodd"});

// Only one keyword besides the empty "none" text, so the enumeration counts 2 values.
KX_SVG_ENUM(TSVGVectorEffect, veNone, veNonScalingStroke)
inline constexpr TSVGNameTable<TSVGVectorEffect> SVGVectorEffects =
    SVGNameTable<TSVGVectorEffect>({u"", u"non-scaling-stroke"});

// strokeWidth (1) and userSpaceOnUse (2); only the second shares its text with
// TSVGCoordinateSystemUnit.
KX_SVG_ENUM(TSVGMarkerUnit, muNone, muStrokeWidth, muUserSpaceOnUse)
inline constexpr TSVGNameTable<TSVGMarkerUnit> SVGMarkerUnitNames =
    SVGNameTable<TSVGMarkerUnit>({u"", u"strokeWidth", u"userSpaceOnUse"});

// Indexed by a Boolean: the visibility keyword of visible (True) or hidden
// (False), and the enable-background keyword of a new (True) or accumulated
// (False) background.
inline constexpr TSVGNameTable<bool> SVGVisibility = SVGNameTable<bool>({u"hidden", u"visible"});
// SVGEnableBackgrounds[false] is "accumulate", the initial value of enable-background. Likewise
// SVGVisibility[true] is "visible", the initial value of visibility, so in both tables the initial
// value sits in a different slot.
inline constexpr TSVGNameTable<bool> SVGEnableBackgrounds = SVGNameTable<bool>({u"accumulate", u"new"});

// The tokens of a CSS selector and the text each one stands for.
KX_SVG_ENUM(TSVGSelectorTokenType, sttNone, sttString, sttHasAttribute, sttPrefixMatch, sttSuffixMatch,
            sttSubstringMatch, sttExactMatch, sttDashMatch, sttContainsWord, sttIDHashChar, sttUniversalChar,
            sttColonChar, sttClassChar, sttHasDescendant, sttHasChild, sttHasFollower, sttLanguage)
inline constexpr TSVGNameTable<TSVGSelectorTokenType> SVGSelectorTokenTypes = SVGNameTable<TSVGSelectorTokenType>(
    {u"", u"", u"[", u"^=", u"$=", u"*=", u"=", u"|=", u"~=", u"#", u"*", u":", u".", u" ", u">", u"+", u"lang"});

// ---------------------------------------------------------------------------
// Fonts

// The face drawn for each generic family.
inline constexpr TSVGNameTable<TSVGGenericFontFamily> SVGGenericFont = SVGNameTable<TSVGGenericFontFamily>(
    {u"", u"Garamond", u"Tahoma", u"Brush Script", u"Alpha Geometrique", u"Courier New"});

// Each absolute font size in pixels: medium is 12 and every step is a factor
// of 1.2. The "none" entry holds the medium size.
inline constexpr TSVGEnumArray<TSVGFontAbsSize, float> SVGFontSizes =
    SVGEnumTable<TSVGFontAbsSize, float>({12.0f, 6.944445f, 8.333333f, 10.0f, 12.0f, 14.4f, 17.28f, 20.736f});

// ---------------------------------------------------------------------------
// Cursors

KX_SVG_ENUM(TSVGCursor, scrNone, scrAuto, scrCrosshair, scrDefault, scrPointer, scrMove, scrE_resize, scrNE_resize,
            scrNW_resize, scrN_resize, scrSE_resize, scrSW_resize, scrS_resize, scrW_resize, scrText, scrWait, scrHelp)
inline constexpr TSVGNameTable<TSVGCursor> SVGCursorNames = SVGNameTable<TSVGCursor>(
    {u"", u"auto", u"crosshair", u"default", u"pointer", u"move", u"e-resize", u"ne-resize", u"nw-resize", u"n-resize",
     u"se-resize", u"sw-resize", u"s-resize", u"w-resize", u"text", u"wait", u"help"});

// The platform cursor shown for each SVG cursor.
inline constexpr TSVGEnumArray<TSVGCursor, System::TCursor> SVGCursorMapping =
    SVGEnumTable<TSVGCursor, System::TCursor>(
        {System::crNone, System::crDefault, System::crCross, System::crDefault, System::crHandPoint, System::crDrag,
         System::crSizeWE, System::crSizeNESW, System::crSizeNWSE, System::crSizeNS, System::crSizeNWSE,
         System::crSizeNESW, System::crSizeNS, System::crSizeWE, System::crIBeam, System::crHourGlass, System::crHelp});

// ---------------------------------------------------------------------------
// Features (the requiredFeatures strings of SVG 1.1)

KX_SVG_ENUM(TSVGFeature, sfUnknown, sfSVG, sfSVGDOM, sfSVGstatic, sfSVGDOMstatic, sfSVGanimation, sfSVGDOManimation,
            sfSVGdynamic, sfSVGDOMdynamic, sfCoreAttribute, sfStructure, sfBasicStructure, sfContainerAttribute,
            sfConditionalProcessing, sfImage, sfStyle, sfViewportAttribute, sfShape, sfText, sfBasicText,
            sfPaintAttribute, sfBasicPaintAttribute, sfOpacityAttribute, sfGraphicsAttribute, sfBasicGraphicsAttribute,
            sfMarker, sfColorProfile, sfGradient, sfPattern, sfClip, sfMask, sfFilter, sfXlinkAttribute, sfFont,
            sfBasicFont, sfExtensibility, sfHyperlinking, sfScripting, sfView, sfCursor, sfAnimation,
            sfGraphicalEventsAttribute, sfDocumentEventsAttribute, sfAnimationEventsAttribute)

#define KX_SVG11_FEATURE(Name) u"http://www.w3.org/TR/SVG11/feature#" Name
inline constexpr TSVGNameTable<TSVGFeature> SVGFeatures = SVGNameTable<TSVGFeature>({
    u"Unknown",
    KX_SVG11_FEATURE(u"SVG"),
    KX_SVG11_FEATURE(u"SVGDOM"),
    KX_SVG11_FEATURE(u"SVG-static"),
    KX_SVG11_FEATURE(u"SVGDOM-static"),
    KX_SVG11_FEATURE(u"SVG-animation"),
    KX_SVG11_FEATURE(u"SVGDOM-animation"),
    KX_SVG11_FEATURE(u"SVG-dynamic"),
    KX_SVG11_FEATURE(u"SVGDOM-dynamic"),
    KX_SVG11_FEATURE(u"CoreAttribute"),
    KX_SVG11_FEATURE(u"Structure"),
    KX_SVG11_FEATURE(u"BasicStructure"),
    KX_SVG11_FEATURE(u"ContainerAttribute"),
    KX_SVG11_FEATURE(u"ConditionalProcessing"),
    KX_SVG11_FEATURE(u"Image"),
    KX_SVG11_FEATURE(u"Style"),
    KX_SVG11_FEATURE(u"ViewportAttribute"),
    KX_SVG11_FEATURE(u"Shape"),
    KX_SVG11_FEATURE(u"Text"),
    KX_SVG11_FEATURE(u"BasicText"),
    KX_SVG11_FEATURE(u"PaintAttribute"),
    KX_SVG11_FEATURE(u"BasicPaintAttribute"),
    KX_SVG11_FEATURE(u"OpacityAttribute"),
    KX_SVG11_FEATURE(u"GraphicsAttribute"),
    KX_SVG11_FEATURE(u"BasicGraphicsAttribute"),
    KX_SVG11_FEATURE(u"Marker"),
    KX_SVG11_FEATURE(u"ColorProfile"),
    KX_SVG11_FEATURE(u"Gradient"),
    KX_SVG11_FEATURE(u"Pattern"),
    KX_SVG11_FEATURE(u"Clip"),
    KX_SVG11_FEATURE(u"Mask"),
    KX_SVG11_FEATURE(u"Filter"),
    KX_SVG11_FEATURE(u"XlinkAttribute"),
    KX_SVG11_FEATURE(u"Font"),
    KX_SVG11_FEATURE(u"BasicFont"),
    KX_SVG11_FEATURE(u"Extensibility"),
    KX_SVG11_FEATURE(u"Hyperlinking"),
    KX_SVG11_FEATURE(u"Scripting"),
    KX_SVG11_FEATURE(u"View"),
    KX_SVG11_FEATURE(u"Cursor"),
    KX_SVG11_FEATURE(u"Animation"),
    KX_SVG11_FEATURE(u"GraphicalEventsAttribute"),
    KX_SVG11_FEATURE(u"DocumentEventsAttribute"),
    KX_SVG11_FEATURE(u"AnimationEventsAttribute"),
});
#undef KX_SVG11_FEATURE

// The features a switch element's requiredFeatures test accepts as supported.
inline constexpr TSVGEnumArray<TSVGFeature, bool> SVGFeatureSupport = [] {
  // Value-initialization starts every feature at false, including sfUnknown, sfSVG and any feature
  // not in the list below.
  TSVGEnumArray<TSVGFeature, bool> support{};
  // The 15 listed features are set to true. Writes go through Items because operator[] only gives
  // a const reference. For example, sfBasicText is marked but sfText and sfImage stay false.
  for (TSVGFeature f : {TSVGFeature::sfCoreAttribute, TSVGFeature::sfStructure, TSVGFeature::sfBasicStructure,
                        TSVGFeature::sfConditionalProcessing, TSVGFeature::sfStyle, TSVGFeature::sfViewportAttribute,
                        TSVGFeature::sfShape, TSVGFeature::sfBasicText, TSVGFeature::sfBasicPaintAttribute,
                        TSVGFeature::sfOpacityAttribute, TSVGFeature::sfBasicGraphicsAttribute, TSVGFeature::sfMarker,
                        TSVGFeature::sfGradient, TSVGFeature::sfClip, TSVGFeature::sfFilter})
    support.Items[std::size_t(f)] = true;
  // The lambda is called right where it is defined and runs inside a constexpr initializer, so the
  // finished table is fixed at compile time. SVGFeatureSupport[TSVGFeature::sfShape] is true,
  // while [TSVGFeature::sfAnimation] is false.
  return support;
}();

// ---------------------------------------------------------------------------
// Element state and hit-test options

// What an element is busy with.
KX_SVG_ENUM(TSVGElementStateFlag, esReading, esWriting, esDestroying)
using TSVGElementState = TSVGEnumSet<TSVGElementStateFlag>;

// Options of the hit tests that find the element at a point.
KX_SVG_ENUM(TSVGFindOption, foFindHiddenElements, foFindGroups, foFindNoRecursion, foUseBoundingBox, foFindNonFilled,
            foFindDisabled)
using TSVGFindOptions = TSVGEnumSet<TSVGFindOption>;

}  // namespace KX_SVG_NAMESPACE
