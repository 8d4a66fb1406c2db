/*
 * Tests the keyword tables: each TSVGNameTable<E> gives the text for every ordinal of E, and a
 * matching Get function turns text back into E, giving ordinal 0 for text it does not know. The
 * round-trip and near-miss helpers check each lookup against a plain linear scan of its own table,
 * so they do not depend on how the lookup searches. The other tests pin ordinals, counts and
 * chosen texts, the element and style-property sets, the parsing of glyph orientation, the cursor
 * mapping both ways, font sizes and families, the feature strings and the text alignments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/rtl/System.UITypes.h"
#include "svg/types/KxSVGTypes.h"
#include "svg/types/KxSVGUtils.h"

using namespace KX_SVG_NAMESPACE;
using System::String;
using System::StringView;

namespace {

// Every entry of a name table read back through its lookup: a non-empty text
// gives the first value with that text, an empty one gives ordinal 0; the
// empty text and an unknown text give ordinal 0 as well.
template <class E>
void ExpectTableRoundTrip(const TSVGNameTable<E>& table, E (*lookup)(StringView), const char* name) {
  SCOPED_TRACE(name);
  // Each identifier of E must have exactly one entry, so indexing the table by any ordinal stays
  // in range.
  ASSERT_EQ(table.size(), std::size_t(System::EnumInfoOf<E>().Count()));
  for (std::size_t i = 0; i < table.size(); ++i) {
    // StringView is built from the entry next, so a null entry would be read through; the ASSERT
    // stops the test first.
    ASSERT_NE(table.Items[i], nullptr) << i;
    StringView text = table.Items[i];
    // Duplicate texts read back as their first index. The scan always stops, at i at the latest,
    // because entry i holds the text itself; an empty text skips the scan and expects 0.
    std::size_t expected = 0;
    if (!text.empty())
      while (StringView(table.Items[expected]) != text) ++expected;
    EXPECT_EQ(int(lookup(text)), int(expected)) << System::StringToUTF8(text);
  }
  // Empty and unknown texts must both fall back to ordinal 0, not to an error or to the last
  // entry.
  EXPECT_EQ(int(lookup(u"")), 0);
  EXPECT_EQ(int(lookup(u"no-such-keyword")), 0);
}

}  // namespace

TEST(SVGKeywordsTest, EveryTableReadsBackThroughItsLookup) {
  // A few lookups are named differently from their tables, such as GetSVGFeatureSupport for
  // SVGFeatures and GetSVGGradientUnit for SVGCoordinateSystemUnits; each pairing here is the one
  // under test.
  ExpectTableRoundTrip<TSVGElementType>(SVGElementTypeNames, GetSVGElementType, "SVGElementTypeNames");
  ExpectTableRoundTrip<TSVGFeature>(SVGFeatures, GetSVGFeatureSupport, "SVGFeatures");
  ExpectTableRoundTrip<TSVGAlign>(SVGAlignNames, GetSVGAlign, "SVGAlignNames");
  ExpectTableRoundTrip<TSVGAlignmentBaseline>(SVGAlignmentBaselines, GetSVGAlignmentBaseline, "SVGAlignmentBaselines");
  ExpectTableRoundTrip<TSVGBaselineShift>(SVGBaselineShifts, GetSVGBaselineShift, "SVGBaselineShifts");
  ExpectTableRoundTrip<TSVGDominantBaseline>(SVGDominantBaselines, GetSVGDominantBaseline, "SVGDominantBaselines");
  ExpectTableRoundTrip<TSVGTextPathMethod>(SVGTextPathMethods, GetSVGTextPathMethod, "SVGTextPathMethods");
  ExpectTableRoundTrip<TSVGTextPathSpacing>(SVGTextPathSpacings, GetSVGTextPathSpacing, "SVGTextPathSpacings");
  ExpectTableRoundTrip<TSVGColorInterpolation>(SVGColorInterpolationNames, GetSVGColorInterpolation,
                                               "SVGColorInterpolationNames");
  ExpectTableRoundTrip<TSVGColorRendering>(SVGColorRenderingNames, GetSVGColorRendering, "SVGColorRenderingNames");
  ExpectTableRoundTrip<TSVGShapeRendering>(SVGShapeRenderingNames, GetSVGShapeRendering, "SVGShapeRenderingNames");
  ExpectTableRoundTrip<TSVGTextRendering>(SVGTextRenderingNames, GetSVGTextRendering, "SVGTextRenderingNames");
  ExpectTableRoundTrip<TSVGDirection>(SVGDirections, GetSVGDirection, "SVGDirections");
  ExpectTableRoundTrip<TSVGWritingMode>(SVGWritingModes, GetSVGWritingMode, "SVGWritingModes");
  ExpectTableRoundTrip<TSVGPointerEvents>(SVGPointerEvents, GetSVGPointerEvents, "SVGPointerEvents");
  ExpectTableRoundTrip<TSVGFillRule>(SVGFillRules, GetSVGFillRule, "SVGFillRules");
  ExpectTableRoundTrip<TSVGVectorEffect>(SVGVectorEffects, GetSVGVectorEffect, "SVGVectorEffects");
  ExpectTableRoundTrip<TSVGStyleProperty>(SVGStylePropertyNames, GetSVGStyleProperty, "SVGStylePropertyNames");
  ExpectTableRoundTrip<TSVGMarkerUnit>(SVGMarkerUnitNames, GetSVGMarkerUnit, "SVGMarkerUnitNames");
  ExpectTableRoundTrip<TSVGCoordinateSystemUnit>(SVGCoordinateSystemUnits, GetSVGGradientUnit,
                                                 "SVGCoordinateSystemUnits");
  ExpectTableRoundTrip<TSVGGradientSpread>(SVGGradientSpreads, GetSVGGradientSpread, "SVGGradientSpreads");
  ExpectTableRoundTrip<TSVGGenericFontFamily>(SVGGenericFontFamily, GetSVGGenericFontFamily, "SVGGenericFontFamily");
  ExpectTableRoundTrip<TSVGFontAbsSize>(SVGFontAbsSizes, GetSVGFontAbsSize, "SVGFontAbsSizes");
  ExpectTableRoundTrip<TSVGFontWeight>(SVGFontWeights, GetSVGFontWeight, "SVGFontWeights");
  ExpectTableRoundTrip<TSVGFontStyle>(SVGFontStyles, GetSVGFontStyle, "SVGFontStyles");
  ExpectTableRoundTrip<TSVGFontVariant>(SVGFontVariants, GetSVGFontVariant, "SVGFontVariants");
  ExpectTableRoundTrip<TSVGTextAnchor>(SVGTextAnchors, GetSVGTextAnchor, "SVGTextAnchors");
  ExpectTableRoundTrip<TSVGTextDecoration>(SVGTextDecorations, GetSVGTextDecoration, "SVGTextDecorations");
  ExpectTableRoundTrip<TSVGSelectorTokenType>(SVGSelectorTokenTypes, GetSVGSelectorTokenType, "SVGSelectorTokenTypes");
  ExpectTableRoundTrip<TSVGCursor>(SVGCursorNames, GetSVGCursor, "SVGCursorNames");
}

TEST(SVGKeywordsTest, LookupsAreCaseSensitiveAndExact) {
  struct Case {
    StringView Text;
    TSVGElementType Expected;
  };
  // Matching is exact: case counts, blanks are not trimmed, and a NUL inside the text counts as a
  // character, so "svg" followed by NUL and "x" is not "svg".
  for (const Case& c :
       {Case{u"svg", TSVGElementType::etDoc}, Case{u"SVG", TSVGElementType::etNone},
        Case{u"set", TSVGElementType::etAnimateSet}, Case{u"a", TSVGElementType::etALink},
        Case{u"foreignObject", TSVGElementType::etForeignObject}, Case{u"foreignobject", TSVGElementType::etNone},
        Case{u" svg", TSVGElementType::etNone}, Case{u"svg ", TSVGElementType::etNone},
        Case{StringView(u"svg\0x", 5), TSVGElementType::etNone}})
    EXPECT_EQ(GetSVGElementType(c.Text), c.Expected) << System::StringToUTF8(c.Text);

  // etForeignObject is the last of the 73 element types, ordinals 0 to 72.
  EXPECT_EQ(int(TSVGElementType::etForeignObject), 72);
  EXPECT_EQ(GetSVGStyleProperty(u"stroke-width"), TSVGStyleProperty::ipStrokeWidth);
  EXPECT_EQ(GetSVGStyleProperty(u"Stroke-Width"), TSVGStyleProperty::ipNone);
  EXPECT_EQ(GetSVGAlignmentBaseline(u"mathematical"), TSVGAlignmentBaseline::abMathematical);
  // "none" is a real entry of SVGAlign whose value is saNone, the same as the fallback, so the
  // wrongly cased "xmidymid" is told apart only by matching saNone, never xMidYMid.
  EXPECT_EQ(GetSVGAlign(u"none"), TSVGAlign::saNone);
  EXPECT_EQ(GetSVGAlign(u"xmidymid"), TSVGAlign::saNone);
  EXPECT_EQ(GetSVGPointerEvents(u"none"), TSVGPointerEvents::peNone);
  // The two empty texts of the selector tokens read back as the first one.
  EXPECT_EQ(GetSVGSelectorTokenType(u""), TSVGSelectorTokenType::sttNone);
  // A single blank is a text of its own for the descendant combinator and must not be taken as
  // empty.
  EXPECT_EQ(GetSVGSelectorTokenType(u" "), TSVGSelectorTokenType::sttHasDescendant);
  EXPECT_EQ(GetSVGSelectorTokenType(u"lang"), TSVGSelectorTokenType::sttLanguage);
}

namespace {

// Every name of the table reads back through lookup, and so does nothing
// else, however near a name it comes. Each near miss is checked against a
// plain scan of the table, since one name may be a near miss of another.
template <class E>
void ExpectNearMissesReadExactly(const TSVGNameTable<E>& table, E (*lookup)(StringView),
                                 std::vector<std::u16string> texts) {
  // Reference lookup: it starts at 1 so that entry 0 is only the fallback, and it returns the
  // first match, as ExpectTableRoundTrip expects for duplicates.
  auto scan = [&table](StringView text) {
    for (std::size_t i = 1; i < table.size(); ++i)
      if (StringView(table.Items[i]) == text) return static_cast<E>(i);
    return E(0);
  };
  for (std::size_t i = 1; i < table.size(); ++i) {
    const std::u16string name = table.Items[i];
    // This requires the names from index 1 on to be distinct; a repeated name would read back as
    // its first index and fail here.
    ASSERT_EQ(lookup(name), static_cast<E>(i)) << System::StringToUTF8(name);
    // For a name of one code unit, such as "g", both this and the next variant are the empty text.
    texts.push_back(name.substr(0, name.size() - 1));  // one short
    texts.push_back(name.substr(1));                   // the first left out
    texts.push_back(name + u"-");                      // one long
    // Only a lookup that goes by the length, not by a terminating NUL, rejects this.
    texts.push_back(name + std::u16string(1, u'\0'));  // a NUL after it
    texts.push_back(u" " + name);                      // a blank before it
    for (std::size_t k = 0; k < name.size(); ++k) {
      // Any one code unit changed: to upper case, to a letter next to it,
      // or to a code unit beyond ASCII whose bits overlap with the others.
      for (char16_t c : {char16_t(name[k] >= u'a' && name[k] <= u'z' ? name[k] - 32 : u'_'), char16_t(name[k] + 1),
                         char16_t(name[k] | 0x8000), char16_t(name[k] ^ 0x0100)}) {
        // The ^0x0100 and |0x8000 variants keep the low byte of the code unit, so a lookup
        // comparing only 8 bits would accept them where the scan does not.
        std::u16string text = name;
        text[k] = c;
        texts.push_back(std::move(text));
      }
    }
  }
  // A variant that happens to equal another name is expected to give that name's value, not
  // ordinal 0.
  for (const std::u16string& text : texts) EXPECT_EQ(lookup(text), scan(text)) << System::StringToUTF8(text);
}

}  // namespace

// Property names are looked up for every attribute.
TEST(SVGKeywordsTest, StylePropertyNamesAndTheirNearMissesReadExactly) {
  // The extra texts are attribute names that are not style properties, such as "d", "id" and
  // "transform", along with empty, one-character and NUL-only texts.
  ExpectNearMissesReadExactly<TSVGStyleProperty>(SVGStylePropertyNames, GetSVGStyleProperty,
                                                 {u"", u"f", u"-", std::u16string(1, u'\0'), std::u16string(2, u'\0'),
                                                  u"style", u"d", u"id", u"class", u"transform", u"xlink:href"});
}

// Element names are looked up for every node read; among them are names of
// one code unit (g, a) and names that differ only inside (feMerge, feImage).
TEST(SVGKeywordsTest, ElementNamesAndTheirNearMissesReadExactly) {
  // "gg" and "G" sit next to the one-letter name g, and the misspellings sit next to feMergeNode
  // and feImage; the remaining names are not element types of this table.
  ExpectNearMissesReadExactly<TSVGElementType>(
      SVGElementTypeNames, GetSVGElementType,
      {u"", u"G", u"b", u"-", std::u16string(1, u'\0'), std::u16string(2, u'\0'), u"gg", u"feMergeNod", u"feImag",
       u"feMirge", u"feImege", u"title", u"desc", u"namedview", u"style"});
}

TEST(SVGKeywordsTest, IdentifiersMatchTheEnumerationsAndTheirCounts) {
  // These counts tie to the loops elsewhere: 73 for the ordinal scan in ElementTypeSets and 44 for
  // the feature loops.
  EXPECT_EQ(System::EnumInfoOf<TSVGElementType>().Count(), 73);
  EXPECT_EQ(System::EnumInfoOf<TSVGStyleProperty>().Count(), 55);
  EXPECT_EQ(System::EnumInfoOf<TSVGFeature>().Count(), 44);
  // Identifiers are pinned as they are written, including the capital F of FabXXLarge, because
  // EnumName and EnumValue use them verbatim.
  EXPECT_EQ(System::EnumName(TSVGFontAbsSize::FabXXLarge), u"FabXXLarge");
  EXPECT_EQ(System::EnumName(TSVGStyleProperty::ipWritingMode), u"ipWritingMode");
  EXPECT_EQ(System::EnumName(TSVGCursor::scrNW_resize), u"scrNW_resize");
  EXPECT_EQ(System::EnumValue<TSVGWritingMode>(u"wmTopBottom_RightLeft"), TSVGWritingMode::wmTopBottom_RightLeft);
  EXPECT_EQ(System::EnumInfoOf<TSVGElementStateFlag>().Count(), 3);
  EXPECT_EQ(System::EnumInfoOf<TSVGFindOption>().Count(), 6);
  EXPECT_EQ(System::EnumName(TSVGFindOption::foFindDisabled), u"foFindDisabled");
  // Every enumeration with a table: identifiers and table agree in number.
  EXPECT_EQ(SVGCursorMapping.size(), std::size_t(System::EnumInfoOf<TSVGCursor>().Count()));
  EXPECT_EQ(SVGFontSizes.size(), std::size_t(System::EnumInfoOf<TSVGFontAbsSize>().Count()));
  EXPECT_EQ(SVGFeatureSupport.size(), std::size_t(System::EnumInfoOf<TSVGFeature>().Count()));
  EXPECT_EQ(SVGTextAlignNames.size(), std::size_t(System::EnumInfoOf<TSVGTextAlign>().Count()));
}

TEST(SVGKeywordsTest, TableTextsThatMatter) {
  // Index 0 of the element names must be empty, because the round trip and the lookups send empty
  // and unknown text to ordinal 0.
  EXPECT_EQ(StringView(SVGElementTypeNames[TSVGElementType::etNone]), StringView(u""));
  EXPECT_EQ(StringView(SVGElementTypeNames[TSVGElementType::etGradientStop]), StringView(u"stop"));
  EXPECT_EQ(StringView(SVGElementTypeNames[TSVGElementType::etMissingGlyph]), StringView(u"missing-glyph"));
  EXPECT_EQ(StringView(SVGStylePropertyNames[TSVGStyleProperty::ipStrokeDashOffset]), StringView(u"stroke-dashoffset"));
  // Pins chosen default values, including the empty ones; code that fills in unset properties gets
  // these texts as they stand.
  EXPECT_EQ(StringView(DefaultSVGStylePropertyValues[TSVGStyleProperty::ipNone]), StringView(u""));
  EXPECT_EQ(StringView(DefaultSVGStylePropertyValues[TSVGStyleProperty::ipColor]), StringView(u""));
  EXPECT_EQ(StringView(DefaultSVGStylePropertyValues[TSVGStyleProperty::ipFont]), StringView(u"???"));
  EXPECT_EQ(StringView(DefaultSVGStylePropertyValues[TSVGStyleProperty::ipFontFamily]), StringView(u"Tahoma"));
  EXPECT_EQ(StringView(DefaultSVGStylePropertyValues[TSVGStyleProperty::ipPointerEvents]),
            StringView(u"visiblePainted"));
  EXPECT_EQ(StringView(DefaultSVGStylePropertyValues[TSVGStyleProperty::ipStrokeMiterLimit]), StringView(u"4"));
  EXPECT_EQ(StringView(DefaultSVGStylePropertyValues[TSVGStyleProperty::ipWritingMode]), StringView(u"lr-tb"));
  EXPECT_EQ(StringView(SVGAlignNames[TSVGAlign::saXMidYMid]), StringView(u"xMidYMid"));
  EXPECT_EQ(StringView(SVGTextAlignNames[TSVGTextAlign::staCenter]), StringView(u"middle"));
  EXPECT_EQ(StringView(SVGBaselineShifts[TSVGBaselineShift::bsSubscript]), StringView(u"sub"));
  // SVGVisibility and SVGEnableBackgrounds are indexed by bool, and true picks "visible" and
  // "new".
  EXPECT_EQ(StringView(SVGVisibility[true]), StringView(u"visible"));
  EXPECT_EQ(StringView(SVGVisibility[false]), StringView(u"hidden"));
  EXPECT_EQ(StringView(SVGEnableBackgrounds[true]), StringView(u"new"));
  EXPECT_EQ(StringView(SVGEnableBackgrounds[false]), StringView(u"accumulate"));
  EXPECT_EQ(StringView(SVGSelectorTokenTypes[TSVGSelectorTokenType::sttDashMatch]), StringView(u"|="));
  EXPECT_EQ(StringView(SVGGenericFont[TSVGGenericFontFamily::gffNone]), StringView(u""));
  EXPECT_EQ(StringView(SVGGenericFont[TSVGGenericFontFamily::gffSansSerif]), StringView(u"Tahoma"));
}

TEST(SVGKeywordsTest, ElementTypeSets) {
  struct Case {
    const char* Name;
    const TSVGElementTypes& Set;
    std::size_t Count;
    TSVGElementType First, Last;
  };
  using ET = TSVGElementType;
  // Each set's size and its lowest and highest ordinal, for example seven shapes running from
  // etCircle to etPath. SVGAllElements holds 72 members, every element type except etNone.
  const Case cases[] = {
      {"all", SVGAllElements, 72, ET::etDoc, ET::etForeignObject},
      {"container", SVGContainerElements, 7, ET::etDoc, ET::etPattern},
      {"descriptive", SVGDescriptiveElements, 3, ET::etDesc, ET::etMetadata},
      {"shape", SVGShapeElements, 7, ET::etCircle, ET::etPath},
      {"structural", SVGStructuralElements, 6, ET::etDoc, ET::etALink},
      {"gradient", SVGGradientElements, 2, ET::etLinearGradient, ET::etRadialGradient},
      {"text content", SVGTextContentElements, 4, ET::etText, ET::etTRef},
      {"text content child", SVGTextContentChildElements, 3, ET::etTSpan, ET::etTRef},
      {"filter primitive", SVGFilterPrimitiveElements, 19, ET::etFEDistantLight, ET::etFETurbulence},
      {"unsupported", SVGUnsupportedElements, 40, ET::etFont, ET::etForeignObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Set.Count(), c.Count);
    EXPECT_FALSE(c.Set.Contains(ET::etNone));
    // The first and last members by ordinal.
    int first = -1, last = -1;
    // Walks all 73 ordinals; first keeps the lowest member and last is overwritten up to the
    // highest.
    for (int i = 0; i < 73; ++i)
      if (c.Set.Contains(static_cast<ET>(i))) {
        if (first < 0) first = i;
        last = i;
      }
    EXPECT_EQ(first, int(c.First));
    EXPECT_EQ(last, int(c.Last));
    // <= on these sets is the subset test, so every set must lie within SVGAllElements.
    EXPECT_TRUE(c.Set <= SVGAllElements);
  }
  EXPECT_TRUE(SVGContainerElements.Contains(ET::etSwitch));
  EXPECT_FALSE(SVGContainerElements.Contains(ET::etUse));
  EXPECT_TRUE(SVGStructuralElements.Contains(ET::etUse));
  EXPECT_FALSE(SVGTextContentChildElements.Contains(ET::etText));
  // * is the intersection, so every filter primitive is also in the unsupported set.
  EXPECT_TRUE((SVGFilterPrimitiveElements * SVGUnsupportedElements) == SVGFilterPrimitiveElements);
}

TEST(SVGKeywordsTest, StylePropertyGroups) {
  using SP = TSVGStyleProperty;
  // The count is 15 and all 15 listed properties are members, so the list is exactly the set.
  EXPECT_EQ(SVGNonInheritedStyleProperties.Count(), 15u);
  for (SP p : {SP::ipAlignmentBaseline, SP::ipBaselineShift, SP::ipClip, SP::ipClipPath, SP::ipDisplay,
               SP::ipDominantBaseline, SP::ipEnableBackground, SP::ipFilter, SP::ipFloodColor, SP::ipFloodOpacity,
               SP::ipOpacity, SP::ipOverflow, SP::ipStopColor, SP::ipStopOpacity, SP::ipVectorEffect})
    EXPECT_TRUE(SVGNonInheritedStyleProperties.Contains(p)) << System::StringToUTF8(System::EnumName(p));
  for (SP p : {SP::ipFill, SP::ipStroke, SP::ipFontSize, SP::ipVisibility, SP::ipCursor, SP::ipNone})
    EXPECT_FALSE(SVGNonInheritedStyleProperties.Contains(p)) << System::StringToUTF8(System::EnumName(p));

  EXPECT_EQ(SVGFontStyleProperties.Count(), 7u);
  EXPECT_TRUE(SVGFontStyleProperties.Contains(SP::ipTextDecoration));
  // The smaller groups are compared as whole sets, so a property added to or dropped from any of
  // them fails here.
  EXPECT_EQ(SVGMediaStyleProperties, (TSVGStyleProperties{SP::ipCursor, SP::ipDisplay, SP::ipVisibility}));
  EXPECT_EQ(SVGTextStyleProperties, (TSVGStyleProperties{SP::ipTextAnchor, SP::ipTextDecoration}));
  EXPECT_EQ(SVGClipMaskStyleProperties,
            (TSVGStyleProperties{SP::ipClip, SP::ipClipPath, SP::ipClipRule, SP::ipOpacity}));
  EXPECT_EQ(SVGFilterStyleProperties, (TSVGStyleProperties{SP::ipFloodColor, SP::ipFloodOpacity}));
  EXPECT_EQ(SVGGradientStyleProperties, (TSVGStyleProperties{SP::ipStopColor, SP::ipStopOpacity}));
  EXPECT_EQ(SVGPaintingStyleProperties.Count(), 19u);
  EXPECT_TRUE(SVGPaintingStyleProperties.Contains(SP::ipVectorEffect));
  // ipOpacity is kept out of the painting set; it belongs to the clip and mask group checked
  // above.
  EXPECT_FALSE(SVGPaintingStyleProperties.Contains(SP::ipOpacity));
}

TEST(SVGKeywordsTest, GlyphOrientationRoundsToQuarterTurns) {
  using OH = TSVGGlyphOrientationHorizontal;
  struct Case {
    StringView Text;
    OH Expected;
  };
  // The number, read with an optional "deg" in any case, is divided by 90 and rounded half to
  // even. 45 is 0.5, which rounds to 0; 135 is 1.5 and becomes 2; 225 is 2.5 and becomes 2; 315 is
  // 3.5 and becomes 4, a full turn, which gives ohNone. Negative values are not brought back into
  // range: -45 is -0.5 and rounds to 0, but -90 is -1 and gives ohNone. Text that is not a finite
  // number in range gives ohNone.
  const Case cases[] = {
      {u"0deg", OH::oh0Deg},  {u"90deg", OH::oh90Deg},   {u"180deg", OH::oh180Deg}, {u"270deg", OH::oh270Deg},
      {u"90", OH::oh90Deg},   {u"91", OH::oh90Deg},      {u"90DEG", OH::oh90Deg},   {u"90Deg", OH::oh90Deg},
      {u"45", OH::oh0Deg},     // half of a quarter rounds to even: 0
      {u"135", OH::oh180Deg},  // 1.5 quarters -> 2
      {u"225", OH::oh180Deg},  // 2.5 quarters -> 2
      {u"315", OH::ohNone},    // 3.5 quarters -> 4, a full turn
      {u"-44", OH::oh0Deg},   {u"-45", OH::oh0Deg},      {u"-90", OH::ohNone},      {u"360", OH::ohNone},
      {u"89.9", OH::oh90Deg}, {u"1e2", OH::oh90Deg},     {u"", OH::ohNone},         {u"deg", OH::ohNone},
      {u"abc", OH::ohNone},   {u"90degdeg", OH::ohNone}, {u"9,0", OH::ohNone},      {u"INF", OH::ohNone},
      {u"-INF", OH::ohNone},  {u"NAN", OH::ohNone},      {u"1e308", OH::ohNone},    {u"auto", OH::ohNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetSVGGlyphOrientationHorizontal(c.Text), c.Expected) << System::StringToUTF8(c.Text);

  using OV = TSVGGlyphOrientationVertical;
  // The vertical form also accepts "auto", case-sensitively, and rounds numbers the same way as
  // the horizontal one.
  EXPECT_EQ(GetSVGGlyphOrientationVertical(u"auto"), OV::ovAuto);
  EXPECT_EQ(GetSVGGlyphOrientationVertical(u"Auto"), OV::ovNone);
  EXPECT_EQ(GetSVGGlyphOrientationVertical(u"0"), OV::ov0Deg);
  EXPECT_EQ(GetSVGGlyphOrientationVertical(u"91deg"), OV::ov90Deg);
  EXPECT_EQ(GetSVGGlyphOrientationVertical(u"135"), OV::ov180Deg);
  EXPECT_EQ(GetSVGGlyphOrientationVertical(u"270"), OV::ov270Deg);
  EXPECT_EQ(GetSVGGlyphOrientationVertical(u"360"), OV::ovNone);
  EXPECT_EQ(GetSVGGlyphOrientationVertical(u"x"), OV::ovNone);
}

TEST(SVGKeywordsTest, CursorsBothWays) {
  // Every SVG cursor maps to a platform cursor that reads back as the first
  // SVG cursor with that mapping.
  for (std::size_t i = 0; i < SVGCursorMapping.size(); ++i) {
    const auto cursor = static_cast<TSVGCursor>(i);
    const TSVGCursor back = GetSVGCursor(SVGCursorMapping[cursor]);
    EXPECT_EQ(SVGCursorMapping[back], SVGCursorMapping[cursor]);
    EXPECT_LE(int(back), int(cursor));
  }
  struct Case {
    System::TCursor Cursor;
    TSVGCursor Expected;
  };
  // crDefault reads back as scrAuto. crArrow, crSizeAll and the unmapped value 5 match no entry
  // and give scrNone.
  for (const Case& c :
       {Case{System::crSizeNWSE, TSVGCursor::scrNW_resize}, Case{System::crDefault, TSVGCursor::scrAuto},
        Case{System::crSizeNESW, TSVGCursor::scrNE_resize}, Case{System::crSizeNS, TSVGCursor::scrN_resize},
        Case{System::crSizeWE, TSVGCursor::scrE_resize}, Case{System::crHandPoint, TSVGCursor::scrPointer},
        Case{System::crDrag, TSVGCursor::scrMove}, Case{System::crIBeam, TSVGCursor::scrText},
        Case{System::crHourGlass, TSVGCursor::scrWait}, Case{System::crHelp, TSVGCursor::scrHelp},
        Case{System::crCross, TSVGCursor::scrCrosshair}, Case{System::crNone, TSVGCursor::scrNone},
        Case{System::crArrow, TSVGCursor::scrNone}, Case{System::crSizeAll, TSVGCursor::scrNone},
        Case{System::TCursor(5), TSVGCursor::scrNone}})
    EXPECT_EQ(GetSVGCursor(c.Cursor), c.Expected) << c.Cursor;
  EXPECT_EQ(SVGCursorMapping[TSVGCursor::scrSE_resize], System::crSizeNWSE);
  EXPECT_EQ(SVGCursorMapping[TSVGCursor::scrSW_resize], System::crSizeNESW);
  // GetSVGCursor also takes the cursor's text, looked up by name.
  EXPECT_EQ(GetSVGCursor(u"se-resize"), TSVGCursor::scrSE_resize);
}

TEST(SVGKeywordsTest, FontSizesAndFamilies) {
  // Medium is 12 and each step a factor of 1.2.
  EXPECT_EQ(SVGFontSizes[TSVGFontAbsSize::fabMedium], 12.0f);
  EXPECT_EQ(SVGFontSizes[TSVGFontAbsSize::fabNone], 12.0f);
  // Each step up, from xx-small to xx-large, multiplies the size by 1.2.
  for (int i = int(TSVGFontAbsSize::fabXXSmall); i < int(TSVGFontAbsSize::FabXXLarge); ++i)
    EXPECT_NEAR(SVGFontSizes.Items[i + 1] / SVGFontSizes.Items[i], 1.2, 1e-6) << i;

  // The float lookup needs an exact match. 12 * 1.2 = 14.4 gives fabLarge and 12 / 1.2^3 gives
  // xx-small, while 14.41 and NaN match nothing and give fabNone.
  EXPECT_EQ(GetSVGFontAbsSize(14.4f), TSVGFontAbsSize::fabLarge);
  EXPECT_EQ(GetSVGFontAbsSize(12.0f), TSVGFontAbsSize::fabNone);
  EXPECT_EQ(GetSVGFontAbsSize(SVGFontSizes[TSVGFontAbsSize::FabXXLarge]), TSVGFontAbsSize::FabXXLarge);
  EXPECT_EQ(GetSVGFontAbsSize(6.944445f), TSVGFontAbsSize::fabXXSmall);
  EXPECT_EQ(GetSVGFontAbsSize(14.41f), TSVGFontAbsSize::fabNone);
  EXPECT_EQ(GetSVGFontAbsSize(std::nanf("")), TSVGFontAbsSize::fabNone);
  EXPECT_EQ(GetSVGFontAbsSize(u"xx-large"), TSVGFontAbsSize::FabXXLarge);

  // The generic family names map to fixed font names, case-sensitively; any other text, and the
  // empty text, gives the empty string.
  EXPECT_EQ(GetSVGFontFamily(u"monospace"), u"Courier New");
  EXPECT_EQ(GetSVGFontFamily(u"serif"), u"Garamond");
  EXPECT_EQ(GetSVGFontFamily(u"fantasy"), u"Alpha Geometrique");
  EXPECT_EQ(GetSVGFontFamily(u"Arial"), u"");
  EXPECT_EQ(GetSVGFontFamily(u"Monospace"), u"");
  EXPECT_EQ(GetSVGFontFamily(u""), u"");
}

TEST(SVGKeywordsTest, FeatureStringsAndSupport) {
  EXPECT_EQ(StringView(SVGFeatures[TSVGFeature::sfUnknown]), StringView(u"Unknown"));
  EXPECT_EQ(StringView(SVGFeatures[TSVGFeature::sfCoreAttribute]),
            StringView(u"http://www.w3.org/TR/SVG11/feature#CoreAttribute"));
  // Every feature string: the SVG 1.1 prefix and the identifier without
  // "sf", with "static", "animation" and "dynamic" after a hyphen.
  const String prefix = u"http://www.w3.org/TR/SVG11/feature#";
  // sfUnknown at ordinal 0 is skipped, because its text is "Unknown" with no prefix. For
  // sfSVGstatic the identifier without "sf" is "SVGstatic", and the hyphen makes it "SVG-static".
  for (int i = 1; i < 44; ++i) {
    const auto feature = static_cast<TSVGFeature>(i);
    String name = System::EnumName(feature).substr(2);
    for (StringView suffix : {StringView(u"static"), StringView(u"animation"), StringView(u"dynamic")})
      if (name.size() > suffix.size() && StringView(name).ends_with(suffix))
        name.insert(name.size() - suffix.size(), u"-");
    EXPECT_EQ(String(SVGFeatures[feature]), prefix + name);
  }
  EXPECT_EQ(GetSVGFeatureSupport(u"http://www.w3.org/TR/SVG11/feature#CoreAttribute"), TSVGFeature::sfCoreAttribute);
  EXPECT_EQ(GetSVGFeatureSupport(u"http://www.w3.org/TR/SVG11/feature#SVG-static"), TSVGFeature::sfSVGstatic);
  EXPECT_EQ(GetSVGFeatureSupport(u"Unknown"), TSVGFeature::sfUnknown);
  // Only the whole address in its exact case is recognised; a lower-case or prefix-less name gives
  // sfUnknown.
  EXPECT_EQ(GetSVGFeatureSupport(u"http://www.w3.org/TR/SVG11/feature#coreattribute"), TSVGFeature::sfUnknown);
  EXPECT_EQ(GetSVGFeatureSupport(u"CoreAttribute"), TSVGFeature::sfUnknown);

  using SF = TSVGFeature;
  TSVGEnumSet<SF> supported;
  // Collects the features marked as supported, to be compared with the exact list of 15.
  for (int i = 0; i < 44; ++i)
    if (SVGFeatureSupport[static_cast<SF>(i)]) supported.Include(static_cast<SF>(i));
  EXPECT_EQ(supported,
            (TSVGEnumSet<SF>{SF::sfCoreAttribute, SF::sfStructure, SF::sfBasicStructure, SF::sfConditionalProcessing,
                             SF::sfStyle, SF::sfViewportAttribute, SF::sfShape, SF::sfBasicText,
                             SF::sfBasicPaintAttribute, SF::sfOpacityAttribute, SF::sfBasicGraphicsAttribute,
                             SF::sfMarker, SF::sfGradient, SF::sfClip, SF::sfFilter}));
}

TEST(SVGKeywordsTest, TextAlignments) {
  struct Case {
    TSVGTextAlign Align;
    TSVGTextAnchor Anchor;
    TSVGStringAlignment StringAlign;
  };
  const Case cases[] = {{TSVGTextAlign::staCenter, TSVGTextAnchor::taMiddle, SVGStringAlignmentCenter},
                        {TSVGTextAlign::staLeading, TSVGTextAnchor::taStart, SVGStringAlignmentLeading},
                        {TSVGTextAlign::staTrailing, TSVGTextAnchor::taEnd, SVGStringAlignmentTrailing}};
  // Each text alignment must agree with its anchor and its string alignment; the names are shared,
  // so staCenter's text is taMiddle's "middle".
  for (const Case& c : cases) {
    EXPECT_EQ(GetSVGTextAnchor(c.Align), c.Anchor);
    EXPECT_EQ(GetTextAlign(c.Align), c.StringAlign);
    // The alignment's text is the anchor's text.
    EXPECT_EQ(StringView(SVGTextAlignNames[c.Align]), StringView(SVGTextAnchors[c.Anchor]));
  }
}
