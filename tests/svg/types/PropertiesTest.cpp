/*
 * Unit tests for the SVG presentation-attribute parsers. Each test feeds attribute texts to one
 * parser and checks either the value it returns or what it writes into a pen, font, string list or
 * length object. The keyword parsers checked through CheckInheritConvention share one convention.
 * Blanks around the text are ignored and keywords match with exact letter case. "inherit" returns
 * the given default and sets the caller's flag, empty text returns the default and leaves the flag
 * alone, and any other text clears it. Tests that convert units pass SVGUnitFactors or a changed
 * copy of it, so expected lengths follow from those factors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/rtl/System.Math.h"
#include "svg/types/KxSVGTypes.h"
#include "svg/types/KxSVGUtils.h"

using namespace KX_SVG_NAMESPACE;
using System::String;
using System::StringView;
using System::TObjectPtr;
using System::TRectF;

namespace {

using TStyle = TSVGFrameworkFontStyle;
using TStyles = TSVGFrameworkFontStyles;
// Each call allocates a fresh pen through System::New, and tests hold it in a TObjectPtr for their
// own use.
TSVGPen* NewPen() { return System::New<TSVGPen>(SVGBrushKindNone, 0xFF000000u); }
TSVGFont* NewFont() { return System::New<TSVGFont>(); }
constexpr TSVGStrokeDash DashSolid = SVGStrokeDashSolid;
constexpr TSVGStrokeDash DashCustom = SVGStrokeDashCustom;

// The cap that "square" reads as: the FMX stroke brush has no square cap.
#if defined(KX_FMX)
constexpr TSVGStrokeCap SquareCap = SVGStrokeCapFlat;
#else
constexpr TSVGStrokeCap SquareCap = Kx::TKxGPLineCap::lcSquare;
#endif

// Converts a view to UTF-8 so gtest can print the input text in trace and failure messages.
std::string U8(StringView S) { return System::StringToUTF8(String(S)); }

// Copies every entry of a string list, in order, into a vector so a whole list can be compared
// with EXPECT_EQ and printed when it differs.
std::vector<String> Lines(System::TStrings* Strings) {
  std::vector<String> lines;
  for (int i = 0; i < Strings->Count(); ++i) lines.push_back(Strings->GetStrings(i));
  return lines;
}

// Checks the inherit convention and the keyword lookup of one parser that
// takes (S, Default, IsInherit): Valid reads as Expected (also with blanks
// around it and with the flag set, which it clears), "inherit" and the empty
// text give Default, the empty text keeps the flag as it was, and texts that
// are not in the table (a wrong letter case too) give ordinal 0.
template <class T>
void CheckInheritConvention(T (*Parse)(StringView, T, bool&), StringView Valid, T Expected, T Default,
                            std::vector<StringView> Malformed, T Fallback) {
  // Labels every failure below with the valid text, since one test calls this helper many times
  // with different parsers.
  SCOPED_TRACE(U8(Valid));
  bool inherit = false;
  EXPECT_EQ(Parse(Valid, Default, inherit), Expected);
  EXPECT_FALSE(inherit);
  // Starting with the flag set shows that reading a real value clears it, rather than merely
  // leaving it false.
  inherit = true;
  // The padding holds a tab and a newline as well as spaces, so trimming must cover those too.
  const String padded = String(u" \t") + String(Valid) + u"\n ";
  EXPECT_EQ(Parse(padded, Default, inherit), Expected);
  EXPECT_FALSE(inherit);

  inherit = false;
  EXPECT_EQ(Parse(u"inherit", Default, inherit), Default);
  EXPECT_TRUE(inherit);
  EXPECT_EQ(Parse(u"  inherit ", Default, inherit), Default);
  EXPECT_TRUE(inherit);
  // The flag is still set from the inherit call here, and empty text must leave it set, because an
  // empty attribute changes nothing.
  EXPECT_EQ(Parse(u"", Default, inherit), Default);
  EXPECT_TRUE(inherit);
  inherit = false;
  EXPECT_EQ(Parse(u"", Default, inherit), Default);
  EXPECT_FALSE(inherit);
  EXPECT_EQ(Parse(u"   ", Default, inherit), Default);
  EXPECT_FALSE(inherit);

  for (StringView bad : Malformed) {
    // Set before each malformed text so every entry proves on its own that an unreadable value
    // clears the flag.
    inherit = true;
    EXPECT_EQ(Parse(bad, Default, inherit), Fallback) << U8(bad);
    EXPECT_FALSE(inherit) << U8(bad);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Keyword properties

TEST(PresentationPropertyTest, KeywordPropertiesFollowTheInheritConvention) {
  // Each entry fails in a different way: an unknown word, the inherit keyword in the wrong case,
  // the keyword with trailing text, and a keyword repeated.
  const std::vector<StringView> bad{u"bogus", u"Inherit", u"inherit x", u"auto auto"};
  CheckInheritConvention(&ParseAlignmentBaseline, u"text-before-edge", TSVGAlignmentBaseline::abTextBeforeEdge,
                         TSVGAlignmentBaseline::abAuto, bad, TSVGAlignmentBaseline::abNone);
  CheckInheritConvention(&ParseAlignmentBaseline, u"mathematical", TSVGAlignmentBaseline::abMathematical,
                         TSVGAlignmentBaseline::abAuto, {u"Middle"}, TSVGAlignmentBaseline::abNone);
  CheckInheritConvention(&ParseDominantBaseline, u"use-script", TSVGDominantBaseline::dbUseScript,
                         TSVGDominantBaseline::dbAuto, bad, TSVGDominantBaseline::dbNone);
  CheckInheritConvention(&ParseColorInterpolation, u"linearRGB", TSVGColorInterpolation::sciLinearRGB,
                         TSVGColorInterpolation::sciSRGB, {u"linearrgb", u"bogus"}, TSVGColorInterpolation::sciNone);
  CheckInheritConvention(&ParseColorRendering, u"optimizeQuality", TSVGColorRendering::clrnOptimizeQuality,
                         TSVGColorRendering::clrnAuto, bad, TSVGColorRendering::clrnNone);
  CheckInheritConvention(&ParseShapeRendering, u"crispEdges", TSVGShapeRendering::srnCrispEdges,
                         TSVGShapeRendering::srnAuto, {u"crispedges"}, TSVGShapeRendering::srnNone);
  CheckInheritConvention(&ParseTextRendering, u"optimizeLegibility", TSVGTextRendering::txrnOptimizeLegibility,
                         TSVGTextRendering::txrnAuto, bad, TSVGTextRendering::txrnNone);
  CheckInheritConvention(&ParseDirection, u"rtl", TSVGDirection::dirRightToLeft, TSVGDirection::dirLeftToRight,
                         {u"RTL", u"bogus"}, TSVGDirection::dirNone);
  // Only the listed angles are keywords. 400 is not one of them, a spelled-out number is not read,
  // and auto, valid for the vertical orientation below, is rejected here.
  CheckInheritConvention(&ParseGlyphOrientationHorizontal, u"90", TSVGGlyphOrientationHorizontal::oh90Deg,
                         TSVGGlyphOrientationHorizontal::oh0Deg, {u"400", u"ninety", u"auto"},
                         TSVGGlyphOrientationHorizontal::ohNone);
  // The deg suffix is accepted on the same angles, so 180deg reads as the 180-degree value.
  CheckInheritConvention(&ParseGlyphOrientationHorizontal, u"180deg", TSVGGlyphOrientationHorizontal::oh180Deg,
                         TSVGGlyphOrientationHorizontal::oh0Deg, {u"bogus"}, TSVGGlyphOrientationHorizontal::ohNone);
  CheckInheritConvention(&ParseGlyphOrientationVertical, u"auto", TSVGGlyphOrientationVertical::ovAuto,
                         TSVGGlyphOrientationVertical::ov0Deg, {u"AUTO", u"-400"},
                         TSVGGlyphOrientationVertical::ovNone);
  CheckInheritConvention(&ParseGlyphOrientationVertical, u"270", TSVGGlyphOrientationVertical::ov270Deg,
                         TSVGGlyphOrientationVertical::ovAuto, bad, TSVGGlyphOrientationVertical::ovNone);
  CheckInheritConvention(&ParseWritingMode, u"tb-rl", TSVGWritingMode::wmTopBottom_RightLeft,
                         TSVGWritingMode::wmLeftRight_TopBottom, bad, TSVGWritingMode::wmNone);
  CheckInheritConvention(&ParsePointerEvents, u"visibleStroke", TSVGPointerEvents::peVisibleStroke,
                         TSVGPointerEvents::peVisiblePainted, bad, TSVGPointerEvents::peNone);
  // Here Expected and Fallback are both peNone, so the malformed texts only show that the flag is
  // cleared. The valid none must still differ from inherit and empty text, which return peAll.
  CheckInheritConvention(&ParsePointerEvents, u"none", TSVGPointerEvents::peNone, TSVGPointerEvents::peAll, bad,
                         TSVGPointerEvents::peNone);
  CheckInheritConvention(&ParseFillRule, u"evenodd", TSVGFillRule::frEvenOdd, TSVGFillRule::frNonZero,
                         {u"EvenOdd", u"even-odd", u"bogus"}, TSVGFillRule::frNone);
  CheckInheritConvention(&ParseFillRule, u"nonzero", TSVGFillRule::frNonZero, TSVGFillRule::frEvenOdd, bad,
                         TSVGFillRule::frNone);
  // The default, the value and the fallback for unknown text are all veNone here, so only the flag
  // handling and trimming are really told apart.
  CheckInheritConvention(&ParseVectorEffect, u"non-scaling-stroke", TSVGVectorEffect::veNonScalingStroke,
                         TSVGVectorEffect::veNone, bad, TSVGVectorEffect::veNone);
  CheckInheritConvention(&ParseFontVariant, u"small-caps", TSVGFontVariant::fvSmallCaps, TSVGFontVariant::fvNormal,
                         {u"Small-Caps", u"bogus"}, TSVGFontVariant::fvNone);
  // 750 is not one of the weights in the table, and Bold fails on letter case, so both give
  // fwNone.
  CheckInheritConvention(&ParseFontWeight, u"700", TSVGFontWeight::fw700, TSVGFontWeight::fwNormal,
                         {u"750", u"Bold", u"bogus"}, TSVGFontWeight::fwNone);
  CheckInheritConvention(&ParseFontWeight, u"bolder", TSVGFontWeight::fwBolder, TSVGFontWeight::fwNormal, bad,
                         TSVGFontWeight::fwNone);
}

TEST(PresentationPropertyTest, KeywordAttributesWithoutInheritance) {
  // An unknown keyword gives the none value for text paths ...
  EXPECT_EQ(ParseTextPathMethod(u"bogus", TSVGTextPathMethod::tpmAlign), TSVGTextPathMethod::tpmNone);
  EXPECT_EQ(ParseTextPathMethod(u" stretch ", TSVGTextPathMethod::tpmAlign), TSVGTextPathMethod::tpmStretch);
  EXPECT_EQ(ParseTextPathMethod(u"", TSVGTextPathMethod::tpmAlign), TSVGTextPathMethod::tpmAlign);
  // inherit has no special meaning for these parsers: it is an unknown keyword and gives tpmNone,
  // like bogus.
  EXPECT_EQ(ParseTextPathMethod(u"inherit", TSVGTextPathMethod::tpmAlign), TSVGTextPathMethod::tpmNone);
  EXPECT_EQ(ParseTextPathSpacing(u"exact", TSVGTextPathSpacing::tpsAuto), TSVGTextPathSpacing::tpsExact);
  EXPECT_EQ(ParseTextPathSpacing(u"Exact", TSVGTextPathSpacing::tpsAuto), TSVGTextPathSpacing::tpsNone);
  // Blank text counts as empty and returns the default, not the none value.
  EXPECT_EQ(ParseTextPathSpacing(u"  ", TSVGTextPathSpacing::tpsAuto), TSVGTextPathSpacing::tpsAuto);
  // ... and keeps the default for marker units, coordinate systems and spreads.
  EXPECT_EQ(ParseMarkerUnit(u"bogus", TSVGMarkerUnit::muStrokeWidth), TSVGMarkerUnit::muStrokeWidth);
  EXPECT_EQ(ParseMarkerUnit(u"userSpaceOnUse", TSVGMarkerUnit::muStrokeWidth), TSVGMarkerUnit::muUserSpaceOnUse);
  EXPECT_EQ(ParseMarkerUnit(u"", TSVGMarkerUnit::muUserSpaceOnUse), TSVGMarkerUnit::muUserSpaceOnUse);
  EXPECT_EQ(ParseCoordinateSystemUnit(u" objectBoundingBox", TSVGCoordinateSystemUnit::csuUserSpaceOnUse),
            TSVGCoordinateSystemUnit::csuObjectBoundingBox);
  // Letter case matters: the lower-case spelling is unknown, so the default stays.
  EXPECT_EQ(ParseCoordinateSystemUnit(u"userspaceonuse", TSVGCoordinateSystemUnit::csuObjectBoundingBox),
            TSVGCoordinateSystemUnit::csuObjectBoundingBox);
  // Empty text returns the default even when that default is csuNone.
  EXPECT_EQ(ParseCoordinateSystemUnit(u"", TSVGCoordinateSystemUnit::csuNone), TSVGCoordinateSystemUnit::csuNone);
  EXPECT_EQ(ParseGradientSpread(u"reflect", TSVGGradientSpread::gsPad), TSVGGradientSpread::gsReflect);
  // mirror is not a spread keyword, so the default gsRepeat stays.
  EXPECT_EQ(ParseGradientSpread(u"mirror", TSVGGradientSpread::gsRepeat), TSVGGradientSpread::gsRepeat);
  EXPECT_EQ(ParseGradientSpread(u"", TSVGGradientSpread::gsPad), TSVGGradientSpread::gsPad);
}

// ---------------------------------------------------------------------------
// Boolean and number properties

TEST(PresentationPropertyTest, DisplayVisibilityAndOverflow) {
  // All three parsers have the same signature, so one table and one loop check them all.
  struct Case {
    bool (*Parse)(StringView, bool, bool&);
    const char16_t* Text;
    bool Default;
    bool Expected;
    bool Inherit;  // flag after the call, starting False
  };
  // Display is true for any text except the exact keyword none, so bogus and None read as true.
  // Visibility is true only for visible, and overflow only for visible or auto; every other text,
  // hidden included, is false. Empty or blank text and inherit return the default.
  const Case cases[] = {
      {&ParseDisplay, u"none", true, false, false},     {&ParseDisplay, u"inline", false, true, false},
      {&ParseDisplay, u"bogus", false, true, false},    {&ParseDisplay, u"None", false, true, false},
      {&ParseDisplay, u"inherit", false, false, true},  {&ParseDisplay, u"", true, true, false},
      {&ParseVisible, u"visible", false, true, false},  {&ParseVisible, u"hidden", true, false, false},
      {&ParseVisible, u"collapse", true, false, false}, {&ParseVisible, u"Visible", true, false, false},
      {&ParseVisible, u"inherit", true, true, true},    {&ParseVisible, u" ", false, false, false},
      {&ParseOverflow, u"visible", false, true, false}, {&ParseOverflow, u"auto", false, true, false},
      {&ParseOverflow, u"hidden", true, false, false},  {&ParseOverflow, u"scroll", true, false, false},
      {&ParseOverflow, u"bogus", true, false, false},   {&ParseOverflow, u"inherit", false, false, true},
  };
  for (const Case& c : cases) {
    // Reset for each row, so the Inherit column states only what this one call did.
    bool inherit = false;
    EXPECT_EQ(c.Parse(c.Text, c.Default, inherit), c.Expected) << U8(c.Text);
    EXPECT_EQ(inherit, c.Inherit) << U8(c.Text);
  }
}

TEST(PresentationPropertyTest, EnableBackground) {
  // A marker value that no case produces, so rows expecting untouched prove that the parser did
  // not write the rectangle.
  const TRectF untouched(9, 9, 9, 9);
  struct Case {
    const char16_t* Text;
    bool Expected;
    TRectF Rect;
  };
  // The four numbers are x, y, width and height: new 1 2 3 4 gives right 1+3=4 and bottom 2+4=6.
  // Commas separate as blanks do, NEW is read as new, and 10mm becomes 37.8 through
  // SVGUnitFactors. Fewer than four numbers write the empty rectangle.
  const Case cases[] = {
      {u"accumulate", false, untouched},          {u"new", true, untouched},
      {u"new 1 2 3 4", true, TRectF(1, 2, 4, 6)}, {u"NEW 0,0,10mm,20", true, TRectF(0, 0, 37.8f, 20)},
      {u"new 1 2", true, TRectF(0, 0, 0, 0)},  // not four numbers: the empty rectangle
      {u"new1 2 3 4", true, untouched},           {u"Accumulate", true, untouched},
  };
  for (const Case& c : cases) {
    // Reset before each row so one row's rectangle cannot carry into the next row's check.
    TRectF rect = untouched;
    bool inherit = false;
    EXPECT_EQ(ParseEnableBackground(c.Text, false, rect, inherit, SVGUnitFactors), c.Expected) << U8(c.Text);
    EXPECT_FLOAT_EQ(rect.Left, c.Rect.Left) << U8(c.Text);
    EXPECT_FLOAT_EQ(rect.Top, c.Rect.Top) << U8(c.Text);
    EXPECT_FLOAT_EQ(rect.Right, c.Rect.Right) << U8(c.Text);
    EXPECT_FLOAT_EQ(rect.Bottom, c.Rect.Bottom) << U8(c.Text);
  }
  TRectF rect = untouched;
  bool inherit = false;
  // inherit returns the default passed in (true here), sets the flag and leaves the rectangle at
  // its marker value.
  EXPECT_TRUE(ParseEnableBackground(u"inherit", true, rect, inherit, SVGUnitFactors));
  EXPECT_TRUE(inherit);
  EXPECT_FLOAT_EQ(rect.Left, 9);
}

TEST(PresentationPropertyTest, MiterLimit) {
  struct Case {
    const char16_t* Text;
    float Expected;
  };
  // Only a plain number is read, negatives included. A unit suffix, a decimal comma, 1e39, INF,
  // NAN, Infinity and empty text all give the default 4.
  const Case cases[] = {
      {u"10", 10}, {u" 2.5 ", 2.5f}, {u"1e1", 10}, {u"-3", -3}, {u"abc", 4},      {u"4px", 4},
      {u"1,5", 4}, {u"1e39", 4},     {u"INF", 4},  {u"NAN", 4}, {u"Infinity", 4}, {u"", 4},
  };
  for (const Case& c : cases) {
    bool inherit = false;
    EXPECT_EQ(ParseMiterLimit(c.Text, 4, inherit), c.Expected) << U8(c.Text);
  }
  bool inherit = false;
  EXPECT_EQ(ParseMiterLimit(u"inherit", 4, inherit), 4.0f);
  EXPECT_TRUE(inherit);
  // The flag is not sticky: after inherit, the next real value clears it.
  EXPECT_EQ(ParseMiterLimit(u"7", 4, inherit), 7.0f);
  EXPECT_FALSE(inherit);
}

// ---------------------------------------------------------------------------
// Stroke and text keywords with rules of their own

TEST(PresentationPropertyTest, LineCapAndLineJoin) {
  // Keywords match with exact case. Round and unknown text give the flat cap rather than the round
  // default, so the fallback is a fixed value, not the Default argument.
  const std::pair<const char16_t*, TSVGStrokeCap> caps[] = {{u"round", SVGStrokeCapRound},
                                                            {u"square", SquareCap},
                                                            {u"butt", SVGStrokeCapFlat},
                                                            {u"Round", SVGStrokeCapFlat},
                                                            {u"x", SVGStrokeCapFlat}};
  const TSVGStrokeCap capDefault = SVGStrokeCapRound;
  // In the same way, an unknown or wrongly cased join gives miter, not the bevel default.
  const std::pair<const char16_t*, TSVGStrokeJoin> joins[] = {{u"bevel", SVGStrokeJoinBevel},
                                                              {u"round", SVGStrokeJoinRound},
                                                              {u"miter", SVGStrokeJoinMiter},
                                                              {u"Bevel", SVGStrokeJoinMiter},
                                                              {u"x", SVGStrokeJoinMiter}};
  const TSVGStrokeJoin joinDefault = SVGStrokeJoinBevel;
  for (const auto& [text, cap] : caps) {
    // Set beforehand so each row proves that a keyword, whether recognised or not, clears the
    // flag.
    bool inherit = true;
    EXPECT_EQ(ParseLineCap(text, capDefault, inherit), cap) << U8(text);
    EXPECT_FALSE(inherit);
  }
  for (const auto& [text, join] : joins) {
    bool inherit = true;
    EXPECT_EQ(ParseLineJoin(text, joinDefault, inherit), join) << U8(text);
    EXPECT_FALSE(inherit);
  }
  bool inherit = false;
  EXPECT_EQ(ParseLineCap(u"inherit", capDefault, inherit), capDefault);
  EXPECT_TRUE(inherit);
  // Empty text returns the default and keeps the flag set by the inherit call before it.
  EXPECT_EQ(ParseLineCap(u"", capDefault, inherit), capDefault);
  EXPECT_TRUE(inherit);
  inherit = false;
  EXPECT_EQ(ParseLineJoin(u"inherit", joinDefault, inherit), joinDefault);
  EXPECT_TRUE(inherit);
}

TEST(PresentationPropertyTest, TextAnchor) {
  struct Case {
    const char16_t* Text;
    TSVGTextAlign Expected;
  };
  // Unknown text, End included, gives staLeading as start does, while empty text and inherit
  // return the staCenter default.
  const Case cases[] = {{u"middle", TSVGTextAlign::staCenter}, {u"end", TSVGTextAlign::staTrailing},
                        {u"start", TSVGTextAlign::staLeading}, {u"bogus", TSVGTextAlign::staLeading},
                        {u"End", TSVGTextAlign::staLeading},   {u"", TSVGTextAlign::staCenter},
                        {u"inherit", TSVGTextAlign::staCenter}};
  for (const Case& c : cases) {
    bool inherit = false;
    EXPECT_EQ(ParseTextAnchor(c.Text, TSVGTextAlign::staCenter, inherit), c.Expected) << U8(c.Text);
  }
}

TEST(PresentationPropertyTest, FontStyleTogglesItalicOnly) {
  // Only the italic member changes; bold and underline pass through from the default in every row.
  const TStyles start{TStyle::fsBold, TStyle::fsUnderline};
  const TStyles italic{TStyle::fsBold, TStyle::fsUnderline, TStyle::fsItalic};
  struct Case {
    const char16_t* Text;
    TStyles Default;
    TStyles Expected;
  };
  // oblique counts as italic. normal, unknown text and a capitalised Italic all clear italic.
  // Empty text returns the default as it is, and inherit returns the default unchanged.
  const Case cases[] = {
      {u"italic", start, italic}, {u"oblique", start, italic}, {u"normal", italic, start}, {u"bogus", italic, start},
      {u"Italic", italic, start}, {u"", italic, italic},       {u"inherit", start, start},
  };
  for (const Case& c : cases) {
    bool inherit = false;
    EXPECT_TRUE(ParseFontStyle(c.Text, c.Default, inherit) == c.Expected) << U8(c.Text);
  }
}

// ---------------------------------------------------------------------------
// Font families

TEST(PresentationPropertyTest, FontFamilySplitsAtCommasOutsideQuotes) {
  struct Case {
    const char16_t* Text;
    std::vector<String> Families;
  };
  // Quoted names keep their commas and inner blanks, and the blanks around each entry are trimmed.
  // A name keeps inner quotes of the other kind or of an unmatched pair.
  const Case cases[] = {
      {u"\"Times New Roman\", serif", {u"Times New Roman", u"serif"}},
      {u"'Open Sans'", {u"Open Sans"}},
      {u"a,b", {u"a", u"b"}},
      {u"\"x,y\"", {u"x,y"}},
      {u"'x,y', \"a, b\" ,c", {u"x,y", u"a, b", u"c"}},
      {u"  Arial  ,  'DejaVu Sans'  ", {u"Arial", u"DejaVu Sans"}},
      {u"\"it's\", 'say \"hi\"'", {u"it's", u"say \"hi\""}},
      // A quote without its pair is an ordinary character.
      {u"'Open Sans, serif", {u"'Open Sans", u"serif"}},
      {u"O'Neil, serif", {u"O'Neil", u"serif"}},
      {u"\"Open Sans', serif", {u"\"Open Sans'", u"serif"}},
      // Only one pair of quotes comes off; quotes inside a name stay.
      {u"\"'Quoted'\"", {u"'Quoted'"}},
      {u"'A'B", {u"'A'B"}},
      // Empty entries stay, as in a strictly delimited list.
      {u"a,,b,", {u"a", u"", u"b", u""}},
      {u"''", {u""}},
  };
  for (const Case& c : cases) {
    // Seeded with an old entry so each row proves that the list is replaced, not appended to.
    auto list = System::NewOwned<System::TStringList>();
    list->Add(u"old");
    int changes = 0;
    // Counts OnChange calls. The expected count of one means each parse updates the list as a
    // single change, whatever the number of names.
    list->SetOnChange([&](System::TObject*) { ++changes; });
    bool inherit = true;
    // The parser returns the same list object it was given to fill.
    EXPECT_EQ(ParseFontFamily(c.Text, list.get(), inherit), list.get());
    EXPECT_FALSE(inherit);
    EXPECT_EQ(Lines(list.get()), c.Families) << U8(c.Text);
    EXPECT_EQ(changes, 1) << U8(c.Text);  // one update
  }
}

TEST(PresentationPropertyTest, FontFamilyInheritAndEmptyKeepTheList) {
  auto list = System::NewOwned<System::TStringList>();
  list->Add(u"kept");
  bool inherit = false;
  // inherit sets the flag and leaves the list as it is; empty text then keeps both the flag and
  // the list.
  ParseFontFamily(u"inherit", list.get(), inherit);
  EXPECT_TRUE(inherit);
  ParseFontFamily(u"", list.get(), inherit);
  EXPECT_TRUE(inherit);
  inherit = false;
  // With the flag cleared, blank text counts as empty: the flag stays false and the list still
  // holds only its first entry.
  ParseFontFamily(u"   ", list.get(), inherit);
  EXPECT_FALSE(inherit);
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"kept"}));
}

// ---------------------------------------------------------------------------
// Text decoration, cursor, clip and angle

TEST(PresentationPropertyTest, TextDecorationSetsStyleAndExtendedStyles) {
  struct Case {
    const char16_t* Text;
    bool Underline;
    bool StrikeOut;
    TExtendedFontStyles Extended;
  };
  // underline and line-through set members of the font's Style; overline and blink set members of
  // the extended styles, and blink sets underline as well. Keywords in a blank-separated list
  // combine, unknown words among them are skipped, and a wrongly cased keyword counts as unknown.
  const Case cases[] = {
      {u"none", false, false, {}},
      {u"underline", true, false, {}},
      {u"overline", false, false, {TExtendedFontStyle::fsOverline}},
      {u"line-through", false, true, {}},
      {u"blink", true, false, {TExtendedFontStyle::fsBlink}},
      // Every keyword of a list.
      {u"underline overline", true, false, {TExtendedFontStyle::fsOverline}},
      {u" line-through  underline ", true, true, {}},
      {u"underline bogus", true, false, {}},
      {u"Underline", false, false, {}},
      {u"bogus", false, false, {}},
  };
  for (const Case& c : cases) {
    // Each row runs once from a plain font and once from a fully decorated one with the same
    // expected result. So parsing replaces the decoration rather than adding to it, while italic
    // survives.
    for (bool startDecorated : {false, true}) {
      TObjectPtr<TSVGFont> font(NewFont());
      font->SetStyle(startDecorated ? TStyles{TStyle::fsItalic, TStyle::fsUnderline, TStyle::fsStrikeOut}
                                    : TStyles{TStyle::fsItalic});
      font->SetExtendStyles(startDecorated ? TExtendedFontStyles{TExtendedFontStyle::fsOverline}
                                           : TExtendedFontStyles{});
      // Set beforehand so every row, unknown text included, proves that the flag is cleared.
      bool inherit = true;
      ParseTextDecoration(c.Text, font.get(), inherit);
      EXPECT_FALSE(inherit);
      EXPECT_EQ(font->GetStyle().Contains(TStyle::fsUnderline), c.Underline) << U8(c.Text);
      EXPECT_EQ(font->GetStyle().Contains(TStyle::fsStrikeOut), c.StrikeOut) << U8(c.Text);
      EXPECT_TRUE(font->GetStyle().Contains(TStyle::fsItalic)) << U8(c.Text);
      EXPECT_TRUE(font->GetExtendStyles() == c.Extended) << U8(c.Text);
    }
  }
  // Inherited or empty: the font is left as it is.
  TObjectPtr<TSVGFont> font(NewFont());
  font->SetStyle({TStyle::fsUnderline});
  bool inherit = false;
  // inherit sets the flag and leaves the font as it is; the empty text after it also keeps the
  // underline.
  ParseTextDecoration(u"inherit", font.get(), inherit);
  EXPECT_TRUE(inherit);
  ParseTextDecoration(u"", font.get(), inherit);
  EXPECT_TRUE(font->GetStyle().Contains(TStyle::fsUnderline));
}

TEST(PresentationPropertyTest, Cursor) {
  struct Case {
    const char16_t* Text;
    System::TCursor Expected;
  };
  // url() entries are skipped (URL in any case, and a comma inside quotes does not split), and the
  // keyword after them decides. A list made only of urls, or one ending in an unknown keyword,
  // gives crNone. Empty text and inherit return the default crSizeAll.
  const Case cases[] = {
      {u"pointer", System::crHandPoint},
      {u"crosshair", System::crCross},
      {u"text", System::crIBeam},
      {u"auto", System::crDefault},
      {u"bogus", System::crNone},
      {u"Pointer", System::crNone},
      {u"url(\"a.cur\"), pointer", System::crHandPoint},
      {u"URL(\"a.cur\"), url(\"b,c.cur\") ,  wait ", System::crHourGlass},
      {u"url(\"a.cur\")", System::crNone},
      {u"url(\"a.cur\"), bogus", System::crNone},
      {u"", System::crSizeAll},
      {u"inherit", System::crSizeAll},
  };
  for (const Case& c : cases) {
    bool inherit = false;
    EXPECT_EQ(ParseCursor(c.Text, System::crSizeAll, inherit), c.Expected) << U8(c.Text);
  }
}

TEST(PresentationPropertyTest, ClipRect) {
  const TRectF def(1, 1, 1, 1);
  struct Case {
    const char16_t* Text;
    TRectF Expected;  // left, top, right, bottom
  };
  // Values are in CSS order top, right, bottom, left, so rect(1 2 3 4) gives left 4, top 1, right
  // 2, bottom 3. Missing values are 0, extra ones are ignored, and an unreadable one is 0 on its
  // own. A comma list reads as nothing.
  const Case cases[] = {
      {u"rect(1 2 3 4)", TRectF(4, 1, 2, 3)},
      {u"RECT(1mm 2 3 4)", TRectF(4, 3.78f, 2, 3)},
      {u"rect(1,2,3,4)", TRectF(0, 0, 0, 0)},  // commas do not separate
      {u"rect(1 2)", TRectF(0, 1, 2, 0)},
      {u"rect(1 2 3 4 5)", TRectF(4, 1, 2, 3)},
      // Blanks inside the parentheses, however many, only separate.
      {u"rect(1  2 3 4)", TRectF(4, 1, 2, 3)},
      {u"rect( 1 2 3 4 )", TRectF(4, 1, 2, 3)},
      {u"rect(  1mm   2  )", TRectF(0, 3.78f, 2, 0)},
      {u"rect( )", TRectF(0, 0, 0, 0)},
      {u"rect(x 2 3 4)", TRectF(4, 0, 2, 3)},
      {u"rect()", TRectF(0, 0, 0, 0)},
      {u"auto", TRectF(0, 0, 0, 0)},
      {u"rect(1 2 3 4", def},
      {u"bogus", def},
      {u"Auto", def},
      {u"", def},
      {u"inherit", def},
  };
  for (const Case& c : cases) {
    bool inherit = false;
    const TRectF r = ParseClipRect(c.Text, def, inherit, SVGUnitFactors);
    EXPECT_FLOAT_EQ(r.Left, c.Expected.Left) << U8(c.Text);
    EXPECT_FLOAT_EQ(r.Top, c.Expected.Top) << U8(c.Text);
    EXPECT_FLOAT_EQ(r.Right, c.Expected.Right) << U8(c.Text);
    EXPECT_FLOAT_EQ(r.Bottom, c.Expected.Bottom) << U8(c.Text);
  }
}

TEST(PresentationPropertyTest, Angle) {
  const double pi = System::Pi;
  struct Case {
    const char16_t* Text;
    double Expected;
  };
  // The result is in radians, with degrees when no unit is given. grad and rad are read in any
  // letter case, with or without blanks before the unit, and text after the unit is ignored. 100
  // grad is 100 * pi / 200 = pi / 2.
  const Case cases[] = {
      {u"45", pi / 4},
      {u"100 grad", pi / 2},
      {u"100 GRAD", pi / 2},
      {u"1 rad", 1},
      {u"  90   deg ", pi / 2},
      {u"-180", -pi},
      {u"90deg", pi / 2},
      {u"abc", 7},
      {u"1e39", 7},
      {u"", 7},
      // a unit on the number, as CSS writes it
      {u"1.5rad", 1.5},
      {u"100GRAD", pi / 2},
      {u"-90deg", -pi / 2},
      {u"deg", 7},
      {u"90 deg x", pi / 2},
  };
  for (const Case& c : cases) {
    // Preset to true so empty text, which leaves the flag alone, differs from any other text,
    // which clears it.
    bool isAuto = true;
    EXPECT_NEAR(ParseAngle(c.Text, 7, isAuto), c.Expected, 1e-6) << U8(c.Text);
    // Any text that is not empty answers whether it is "auto".
    EXPECT_EQ(isAuto, String(c.Text).empty()) << U8(c.Text);
  }
  bool isAuto = false;
  // Only the exact auto keyword sets the flag; the angle returned is then the default.
  EXPECT_EQ(ParseAngle(u"auto", 7, isAuto), 7.0f);
  EXPECT_TRUE(isAuto);
  EXPECT_EQ(ParseAngle(u"", 7, isAuto), 7.0f);
  EXPECT_TRUE(isAuto);
}

// ---------------------------------------------------------------------------
// Font size and the length properties

TEST(PresentationPropertyTest, FontSize) {
  // A second factor table with different values, used to show that %, em and ex do not take their
  // size from the factors.
  const TSVGUnitFactors document{1.0f, 1.0f, 1.333f, 15.996f, 3.78f, 37.8f, 96.0f, 16.0f, 8.0f, 0.5f};
  struct Case {
    const char16_t* Text;
    float Default;
    float ParentSize;
    const TSVGUnitFactors* Factors;
    float Expected;
  };
  // larger and smaller scale the parent size by 1.2 (20 to 24, 24 to 20). Named sizes step by 1.2
  // from medium = 12, so large = 14.4 and xx-small = 12 / 1.2^3 ≈ 6.944. em uses the parent size
  // and ex half of it: 2em of 20 is 40, and 2ex of 20 is 20.
  const Case cases[] = {
      {u"larger", 10, 20, &SVGUnitFactors, 24},
      {u"smaller", 10, 24, &SVGUnitFactors, 20},
      {u"2em", 10, 20, &SVGUnitFactors, 40},
      {u"large", 10, 20, &SVGUnitFactors, 14.4f},
      {u"xx-small", 10, 20, &SVGUnitFactors, 6.944445f},
      {u"medium", 10, 20, &SVGUnitFactors, 12},
      {u"10mm", 10, 20, &SVGUnitFactors, 37.8f},
      // %, em and ex refer to the parent's size, whatever the factors.
      {u"150%", 10, 20, &SVGUnitFactors, 30},
      {u"150%", 10, 20, &document, 30},
      {u"2ex", 10, 20, &document, 20},
      {u"0", 10, 20, &SVGUnitFactors, 0},
      {u"12", 10, 20, &SVGUnitFactors, 12},
      {u"12px", 10, 20, &SVGUnitFactors, 12},
      {u"1.5E1PT", 10, 20, &SVGUnitFactors, 19.995f},
      {u"bogus", 10, 20, &SVGUnitFactors, 10},
      {u"Large", 10, 20, &SVGUnitFactors, 10},
      {u"1e39", 10, 20, &SVGUnitFactors, 10},
      {u"", 10, 20, &SVGUnitFactors, 10},
  };
  for (const Case& c : cases) {
    bool inherit = false;
    // Compared with a tolerance because the named sizes come out of repeated division by 1.2.
    EXPECT_NEAR(ParseFontSize(c.Text, c.Default, c.ParentSize, inherit, *c.Factors), c.Expected, 1e-4) << U8(c.Text);
    EXPECT_FALSE(inherit);
  }
  bool inherit = false;
  EXPECT_EQ(ParseFontSize(u"inherit", 10, 20, inherit, SVGUnitFactors), 10.0f);
  EXPECT_TRUE(inherit);
  // A negative size is invalid: the value inherits.
  for (const char16_t* text : {u"-5", u"-50%", u"-1em"}) {
    // Reset for each text so each negative form must set the flag on its own.
    inherit = false;
    EXPECT_EQ(ParseFontSize(text, 10, 20, inherit, SVGUnitFactors), 10.0f) << U8(text);
    EXPECT_TRUE(inherit) << U8(text);
  }
}

TEST(PresentationPropertyTest, KerningAndSpacing) {
  using TParse = TSVGStylePropertyAutoLength* (*)(StringView, TSVGStylePropertyAutoLength*, const TSVGUnitFactors&);
  struct Case {
    TParse Parse;
    const char16_t* Automatic;  // the keyword of no explicit length
    const char16_t* Other;      // the other function's keyword: a length here
  };
  const Case cases[] = {{&ParseKerning, u"auto", u"normal"}, {&ParseSpacing, u"normal", u"auto"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.Automatic));
    // One length object is reused through the whole sequence, so each step also checks what the
    // previous step left behind.
    auto length = System::NewOwned<TSVGStylePropertyAutoLength>(TSVGStyleProperty::ipLetterSpacing);
    EXPECT_EQ(c.Parse(u"2px", length.get(), SVGUnitFactors), length.get());
    EXPECT_FALSE(length->GetAutomatic());
    // Raw keeps the number as written and Unit its unit, so 2px is stored as 2 with suPixels.
    EXPECT_EQ(length->GetRaw(), 2.0f);
    EXPECT_EQ(length->GetUnit(), TSVGUnit::suPixels);
    c.Parse(c.Automatic, length.get(), SVGUnitFactors);
    EXPECT_TRUE(length->GetAutomatic());
    c.Parse(u" 3mm ", length.get(), SVGUnitFactors);
    EXPECT_FALSE(length->GetAutomatic());
    EXPECT_EQ(length->GetUnit(), TSVGUnit::suMillimeters);
    EXPECT_EQ(length->GetRaw(), 3.0f);
    c.Parse(c.Automatic, length.get(), SVGUnitFactors);
    // Parsing the other function's keyword right after the automatic one shows that it ends the
    // automatic state.
    c.Parse(c.Other, length.get(), SVGUnitFactors);
    EXPECT_FALSE(length->GetAutomatic());

    c.Parse(u"inherit", length.get(), SVGUnitFactors);
    EXPECT_TRUE(length->IsParentValue());
    // Empty text after inherit keeps the parent-value state.
    c.Parse(u"", length.get(), SVGUnitFactors);
    EXPECT_TRUE(length->IsParentValue());
    // A real value ends the parent-value state and stores its number.
    c.Parse(u"1", length.get(), SVGUnitFactors);
    EXPECT_FALSE(length->IsParentValue());
    EXPECT_EQ(length->GetRaw(), 1.0f);
    c.Parse(u"", length.get(), SVGUnitFactors);  // nothing to read: unchanged
    EXPECT_FALSE(length->IsParentValue());
    EXPECT_EQ(length->GetRaw(), 1.0f);
  }
}

TEST(PresentationPropertyTest, BaselineShift) {
  struct Case {
    const char16_t* Text;
    TSVGBaselineShift Shift;
    float Raw;
    bool IsPercent;
  };
  // The three keywords set the shift kind with a raw value of 0. 50% stores 0.5 and marks it as a
  // percentage, a number with or without px is a length, and the wrongly cased Super becomes a
  // length of 0.
  const Case cases[] = {
      {u"super", TSVGBaselineShift::bsSuperscript, 0, false}, {u"sub", TSVGBaselineShift::bsSubscript, 0, false},
      {u"baseline", TSVGBaselineShift::bsBaseline, 0, false}, {u"50%", TSVGBaselineShift::bsPercentage, 0.5f, true},
      {u"3px", TSVGBaselineShift::bsLength, 3, false},        {u"-2.5", TSVGBaselineShift::bsLength, -2.5f, false},
      {u"Super", TSVGBaselineShift::bsLength, 0, false},
  };
  for (const Case& c : cases) {
    auto length = System::NewOwned<TSVGBaselineShiftLength>(TSVGStyleProperty::ipBaselineShift);
    // The parser returns the length object it was given, and no row leaves it in the parent-value
    // state.
    EXPECT_EQ(ParseBaselineShift(c.Text, length.get()), length.get());
    EXPECT_EQ(length->GetShift(), c.Shift) << U8(c.Text);
    EXPECT_FLOAT_EQ(length->GetRaw(), c.Raw) << U8(c.Text);
    EXPECT_EQ(length->GetIsPercent(), c.IsPercent) << U8(c.Text);
    EXPECT_FALSE(length->IsParentValue());
  }
  auto length = System::NewOwned<TSVGBaselineShiftLength>(TSVGStyleProperty::ipBaselineShift);
  // After a keyword, inherit switches to the parent value and empty text keeps it; a later keyword
  // ends it and sets its own shift.
  ParseBaselineShift(u"sub", length.get());
  ParseBaselineShift(u"inherit", length.get());
  EXPECT_TRUE(length->IsParentValue());
  ParseBaselineShift(u"", length.get());
  EXPECT_TRUE(length->IsParentValue());
  ParseBaselineShift(u"super", length.get());
  EXPECT_FALSE(length->IsParentValue());
  EXPECT_EQ(length->GetShift(), TSVGBaselineShift::bsSuperscript);
}

// ---------------------------------------------------------------------------
// stroke-dasharray and stroke-dashoffset

TEST(PresentationPropertyTest, DashArrayWritesThePenAndBothInheritFlags) {
  TObjectPtr<TSVGPen> pen(NewPen());
  auto inherits = System::NewOwned<TSVGStylePropertiesSet>();
  // The array and the offset are parsed in one call. The pen is returned, its dash becomes custom,
  // and both inherit flags in the set stay clear.
  EXPECT_EQ(ParseDashArray(u"4 2", u"1", pen.get(), inherits.get(), SVGUnitFactors), pen.get());
  EXPECT_EQ(pen->GetDash(), DashCustom);
  // The qualified call reads the pen's dash array as resolved numbers.
  EXPECT_EQ(pen->TSVGPenBase::GetDashArray(), (std::vector<float>{4, 2}));
  EXPECT_EQ(pen->GetDashOffset(), 1.0f);
  EXPECT_EQ(pen->GetSVGDashOffset()->GetRaw(), 1.0f);
  EXPECT_FALSE(inherits->GetSet(TSVGStyleProperty::ipStrokeDasharray));
  EXPECT_FALSE(inherits->GetSet(TSVGStyleProperty::ipStrokeDashOffset));

  // Units and percentages are recorded and read back.
  ParseDashArray(u"2mm, 50%", u"", pen.get(), inherits.get(), SVGUnitFactors);
  EXPECT_EQ(pen->GetDashArrayPreferredUnits(), (TSVGUnits{TSVGUnit::suMillimeters, TSVGUnit::suPercent}));
  EXPECT_EQ(pen->GetDashArrayIsPercent(), (std::vector<bool>{false, true}));
  EXPECT_EQ(pen->GetCustomDashArray(), u"2mm 50%");
  EXPECT_EQ(pen->GetDashOffset(), 1.0f);  // an empty offset keeps the length

  // A negative value or a pattern without gaps leaves the pen solid (setting
  // CustomDashArray would keep the dash style it had).
  for (const char16_t* text : {u"4 0", u"0 0", u"2 0 1 0", u"-1", u"0 -1", u"none", u"bogus"}) {
    // Each text starts from a custom dash so the change back to solid can be seen.
    ParseDashArray(u"4 2", u"", pen.get(), inherits.get(), SVGUnitFactors);
    ASSERT_EQ(pen->GetDash(), DashCustom);
    ParseDashArray(text, u"", pen.get(), inherits.get(), SVGUnitFactors);
    EXPECT_EQ(pen->GetDash(), DashSolid) << U8(text);
  }

  // Dashes of no length stay, between gaps (an odd list repeats, so "0 1 0"
  // has gaps).
  for (const char16_t* text : {u"0 32", u"0 1 0", u"4 2 0 2"}) {
    // The texts run in order, so the last one, 4 2 0 2, is what the pen holds below.
    ParseDashArray(text, u"", pen.get(), inherits.get(), SVGUnitFactors);
    EXPECT_EQ(pen->GetDash(), DashCustom) << U8(text);
  }
  // The pen holds a dash of no length as the shortest it takes; written, it
  // is 0 again.
  EXPECT_EQ(pen->TSVGPenBase::GetDashArray(), (std::vector<float>{4, 2, SVGZeroDashLength, 2}));
  EXPECT_EQ(pen->GetCustomDashArray(), u"4 2 0 2");
  // Setting a text with a zero dash reads it back unchanged, the same way a parsed text does.
  pen->SetCustomDashArray(u"0 3");
  EXPECT_EQ(pen->GetCustomDashArray(), u"0 3");

  // The document's factors are used.
  TSVGUnitFactors document = SVGUnitFactors;
  // A font-size factor of 10 makes 1em resolve to 10. The single value repeats to give {10, 10},
  // as odd lists do, and the offset keeps the em unit it was written in.
  document[std::size_t(TSVGUnit::suFontSize)] = 10;
  ParseDashArray(u"1em", u"0.5em", pen.get(), inherits.get(), document);
  EXPECT_EQ(pen->TSVGPenBase::GetDashArray(), (std::vector<float>{10, 10}));
  EXPECT_EQ(pen->GetSVGDashOffset()->GetUnit(), TSVGUnit::suFontSize);
}

TEST(PresentationPropertyTest, DashArrayInheritance) {
  TObjectPtr<TSVGPen> pen(NewPen());
  auto inherits = System::NewOwned<TSVGStylePropertiesSet>();
  // A custom dash with offset 3, so the checks below can see that inherit leaves both alone.
  ParseDashArray(u"4 2", u"3", pen.get(), inherits.get(), SVGUnitFactors);

  // Both texts are inherit, so each flag is set and the pen keeps its earlier dash and offset.
  ParseDashArray(u"inherit", u"inherit", pen.get(), inherits.get(), SVGUnitFactors);
  EXPECT_TRUE(inherits->GetSet(TSVGStyleProperty::ipStrokeDasharray));
  EXPECT_TRUE(inherits->GetSet(TSVGStyleProperty::ipStrokeDashOffset));
  EXPECT_EQ(pen->GetDash(), DashCustom);  // nothing read
  EXPECT_EQ(pen->GetSVGDashOffset()->GetRaw(), 3.0f);

  // Empty texts keep both flags.
  ParseDashArray(u" ", u"", pen.get(), inherits.get(), SVGUnitFactors);
  EXPECT_TRUE(inherits->GetSet(TSVGStyleProperty::ipStrokeDasharray));
  EXPECT_TRUE(inherits->GetSet(TSVGStyleProperty::ipStrokeDashOffset));

  // A value clears each flag on its own.
  ParseDashArray(u"", u"5", pen.get(), inherits.get(), SVGUnitFactors);
  EXPECT_TRUE(inherits->GetSet(TSVGStyleProperty::ipStrokeDasharray));
  EXPECT_FALSE(inherits->GetSet(TSVGStyleProperty::ipStrokeDashOffset));
  EXPECT_EQ(pen->GetSVGDashOffset()->GetRaw(), 5.0f);
  // none clears the array flag and makes the pen solid, as the negative and gapless patterns above
  // did.
  ParseDashArray(u"none", u"", pen.get(), inherits.get(), SVGUnitFactors);
  EXPECT_FALSE(inherits->GetSet(TSVGStyleProperty::ipStrokeDasharray));
  EXPECT_EQ(pen->GetDash(), DashSolid);
}
