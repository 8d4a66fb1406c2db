// Number, length and list parsing of attribute texts.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/System.Classes.Strings.h"
#include "platform/xml/Xml.XMLDoc.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "tests/support/DecimalTexts.h"

using namespace KX_SVG_NAMESPACE;
using System::String;
using System::TObjectPtr;

namespace {

// Forwards its arguments to System::NewOwned and hands back the TObjectPtr it returns; the tests
// keep that pointer for the whole test body and pass raw pointers from get() to the parsers.
template <class T, class... Args>
TObjectPtr<T> MakeObject(Args&&... args) {
  return System::NewOwned<T>(std::forward<Args>(args)...);
}

// The root element of a small document, for the attribute readers.
Xml::IXMLNodePtr Element(const char* xml) {
  // A fresh document is built on each call, so nodes from different tests never share a document.
  Xml::IXMLDocumentPtr doc = Xml::NewXMLDocument();
  doc->LoadFromXML(System::UTF8ToString(xml));
  return doc->GetDocumentElement();
}

// Copies a string list into a vector so that EXPECT_EQ can compare the whole contents and print
// both sides on failure; it uses only Count and GetStrings, so it also works on the counting list
// defined further down.
std::vector<String> Lines(System::TStrings* s) {
  std::vector<String> r;
  for (int i = 0; i < s->Count(); ++i) r.push_back(s->GetStrings(i));
  return r;
}

// A document's factors: 16px font with an 8px x-height.
constexpr TSVGUnitFactors DocumentFactors{1.0f, 1.0f, 1.333f, 15.996f, 3.78f, 37.8f, 96.0f, 16.0f, 8.0f, 1.0f};

// True for empty text and for text made only of spaces, tabs, CR and LF. Any other character makes
// it false, a no-break space included. InheritConvention uses it to predict when a parser must
// leave the unit and the length object untouched.
bool IsBlankText(const String& S) { return S.find_first_not_of(u" \t\r\n") == String::npos; }

// A default that no case below produces by conversion.
constexpr float Def = -123.0f;

}  // namespace

// ---------------------------------------------------------------------------
// Numbers

struct TNumberCase {
  const char16_t* Text;
  float Expected;  // Def when the text does not convert
};

// The table pins the grammar down. ASCII blanks around the number are accepted. Sign, fraction and
// exponent are each optional, but each needs digits. Overflow returns the default, while underflow
// returns zero. The Infinity keyword is matched without regard to case and gives plus or minus
// 1e8, but only with no sign or a minus sign.
TEST(SVGNumberParsingTest, NumberGrammar) {
  const TNumberCase cases[] = {
      {u" 12.5 ", 12.5f},
      {u"\t7\n", 7.0f},
      {u"1e3", 1000.0f},
      {u"1E2", 100.0f},
      {u"+5", 5.0f},
      {u"-0.25", -0.25f},
      {u".5", 0.5f},
      {u"5.", 5.0f},
      {u"-.5e+1", -5.0f},
      {u"2.5e-1", 0.25f},
      {u"007", 7.0f},
      {u"0e999", 0.0f},
      {u"1e-999", 0.0f},  // too small for Single: zero
      {u"3.4028235e38", FLT_MAX},
      {u"-3.4028235e38", -FLT_MAX},
      {u"Infinity", 1e8f},
      {u"-infinity", -1e8f},
      {u"INFINITY", 1e8f},
      // Malformed or out of range: the default.
      {u"", Def},
      {u"   ", Def},
      {u"1,5", Def},
      {u"1e", Def},
      {u"1e+", Def},
      {u"--1", Def},
      {u"+-1", Def},
      {u".", Def},
      {u"-", Def},
      {u"e5", Def},
      {u"1.5.5", Def},
      {u"1e5.5", Def},
      {u"1 000", Def},
      {u"12abc", Def},
      {u"1e999", Def},
      {u"-1e999", Def},
      {u"3.5e38", Def},
      {u"nan", Def},
      {u"NaN", Def},
      {u"inf", Def},
      {u"-INF", Def},
      {u"+Infinity", Def},
      {u"Infinityx", Def},
      {u"0x10", Def},
      {u"$10", Def},
      {u"\uFF11", Def},   // a full-width digit is no digit
      {u"1\u00A0", Def},  // nor is a no-break space a blank
  };
  // The flag goes in false and must come out false, because no text in the table is the inherit
  // keyword.
  for (const TNumberCase& c : cases) {
    // SCOPED_TRACE prints the text as UTF-8, so a failing row is named in the output.
    SCOPED_TRACE(System::StringToUTF8(c.Text));
    bool inherit = false;
    const float v = ParseNumber(c.Text, Def, inherit);
    EXPECT_FALSE(inherit);
    // An exact comparison is used because every expected value is either exactly representable,
    // such as 0.25 or 12.5, or is FLT_MAX, so rounding must land on the same bits.
    EXPECT_EQ(v, c.Expected);
  }
}

TEST(SVGNumberParsingTest, NumberGrammarLongTexts) {
  // Each call passes the same flag, and none of these texts is the keyword, so it stays false
  // throughout.
  bool inherit = false;
  // Longer than any stack buffer: still exact, still no allocation trouble.
  EXPECT_EQ(ParseNumber(String(300, u'0') + u"1.5", Def, inherit), 1.5f);
  // There are 300 zeros after the point and then a 1, which is 1e-301; scaled by 1e302 this gives
  // exactly 10. The parser has to carry the exponent across the long fraction rather than losing
  // the digit.
  EXPECT_EQ(ParseNumber(u"0." + String(300, u'0') + u"1e302", Def, inherit), 10.0f);
  // A 1 followed by 100 zeros is 1e100, which is beyond FLT_MAX, so the default comes back. The
  // two lines after it show overflow and underflow of a huge exponent splitting the same way as in
  // NumberGrammar.
  EXPECT_EQ(ParseNumber(u"1" + String(100, u'0'), Def, inherit), Def);  // 1e100
  EXPECT_EQ(ParseNumber(u"1e" + String(40, u'9'), Def, inherit), Def);
  EXPECT_EQ(ParseNumber(u"1e-" + String(40, u'9'), Def, inherit), 0.0f);
  // A value just under the smallest normal Single is kept as a subnormal.
  EXPECT_GT(ParseNumber(u"1e-40", Def, inherit), 0.0f);
}

// Numbers read to the bits std::from_chars gives, for tricky texts and a
// seeded sweep of generated ones, with blanks around them or not.
TEST(SVGNumberParsingTest, NumbersReadToTheBitsOfFromChars) {
  // The fixed seed gives the same 300000 generated texts on every run, so a failure reported with
  // its text can be reproduced.
  DecimalTexts::TGenerator generator(20261213);
  std::vector<std::string> texts = DecimalTexts::Tricky();
  for (int i = 0; i < 300000; ++i) texts.push_back(generator.Next());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i];
    float expected;
    if (!DecimalTexts::Reference(text, expected)) continue;  // range errors: see above
    String wide;
    // The leading space falls on every seventh text and the trailing tab on every fifth,
    // independently. Both appear together on every 35th text, so trimmed and untrimmed forms are
    // both covered.
    if (i % 7 == 0) wide += u' ';
    wide.append(text.begin(), text.end());
    if (i % 5 == 0) wide += u'\t';
    bool inherit = false;
    const float v = ParseNumber(wide, Def, inherit);
    // Bit patterns are compared instead of float values so that the sign of a zero must match too.
    // ASSERT stops the sweep at the first mismatch rather than printing thousands of failures.
    ASSERT_EQ(DecimalTexts::Bits(v), DecimalTexts::Bits(expected)) << text;
  }
}

// One row drives five parser calls. Before is the flag value passed in, and After is the value
// each parser must leave behind.
struct TInheritCase {
  const char16_t* Text;
  bool Before;
  bool After;
  bool Parsed;  // the text's number (3) rather than the default
};

// The inherit convention, for every kind of parser that has it.
TEST(SVGNumberParsingTest, InheritConvention) {
  // The rows read as follows. The exact lowercase keyword, blanks around it allowed, sets the
  // flag. Empty or blank text leaves the flag as it was, whether true or false. Any other text
  // clears it, including a number and other spellings such as Inherit, INHERIT or inherited.
  const TInheritCase cases[] = {
      {u"inherit", false, true, false},    {u"  inherit \n", false, true, false},
      {u"inherit", true, true, false},     {u"", true, true, false},
      {u" ", true, true, false},           {u"", false, false, false},
      {u"3", true, false, true},           {u"3", false, false, true},
      {u"Inherit", false, false, false},   {u"INHERIT", true, false, false},
      {u"inherited", false, false, false},
  };
  for (const TInheritCase& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Text));
    bool inherit = c.Before;
    EXPECT_EQ(ParseNumber(c.Text, Def, inherit), c.Parsed ? 3.0f : Def);
    EXPECT_EQ(inherit, c.After);

    inherit = c.Before;
    // The unit starts at suInches, which no text here produces, so a parser that leaves the unit
    // alone can be detected.
    TSVGUnit unit = TSVGUnit::suInches;
    EXPECT_EQ(ParseLength(c.Text, Def, inherit, unit, SVGUnitFactors), c.Parsed ? 3.0f : Def);
    EXPECT_EQ(inherit, c.After);
    // Only the keyword and blank text must leave the unit unchanged. For other texts this test
    // does not check which unit results.
    const bool leftAlone = c.After || IsBlankText(c.Text);
    if (leftAlone) {
      EXPECT_EQ(unit, TSVGUnit::suInches);
    }

    inherit = c.Before;
    unit = TSVGUnit::suInches;
    EXPECT_EQ(ParsePercent(c.Text, Def, inherit, unit, SVGUnitFactors, 0, 1), c.Parsed ? 3.0f : Def);
    EXPECT_EQ(inherit, c.After);

    inherit = c.Before;
    // The object form starts from a 7mm length. When the text is neither the keyword nor blank,
    // the unit becomes suNone. The raw value is then 3 for the number, or 7 * 3.78 = 26.46 when
    // the text does not convert, meaning the old length turned into pixels with SVGUnitFactors'
    // millimetre factor.
    auto length = MakeObject<TSVGLength>(7.0f, false, TSVGUnit::suMillimeters);
    // The object form returns the object it was given, so calls can be chained.
    EXPECT_EQ(ParsePercent(c.Text, length.get(), inherit, 0, 1), length.get());
    EXPECT_EQ(inherit, c.After);
    if (leftAlone) {
      EXPECT_EQ(length->GetRaw(), 7.0f);
      EXPECT_EQ(length->GetUnit(), TSVGUnit::suMillimeters);
    } else {
      EXPECT_EQ(length->GetUnit(), TSVGUnit::suNone);
      EXPECT_FLOAT_EQ(length->GetRaw(), c.Parsed ? 3.0f : 7 * 3.78f);
    }
  }
}

// Each token is converted by its position. A token that does not convert takes Defaults at the
// same index, or 0 past the end of Defaults. For example, in "1 x 3 yy" with {9}, x is at index 1
// and yy at index 3, so both become 0. The keyword and 1e999 count as non-converting. Empty tokens
// and a lone sign are dropped. "10-5.5.5" splits the way SplitNumbers does.
TEST(SVGNumberParsingTest, NumberLists) {
  struct TCase {
    const char16_t* Text;
    std::vector<float> Defaults;
    std::vector<float> Expected;
  };
  const TCase cases[] = {
      {u"1, 2 3", {}, {1, 2, 3}},
      {u"1 x 3", {9, 8, 7}, {1, 8, 3}},
      {u"1 x 3 yy", {9}, {1, 0, 3, 0}},
      {u"1 x 3 y", {9}, {1, 0, 3}},  // a single non-digit at the very end is dropped
      {u"inherit 2", {5}, {5, 2}},
      {u"Infinity,-1e3", {}, {1e8f, -1000}},
      {u"10-5.5.5", {}, {10, -5.5f, 0.5f}},
      {u"\t1 2\t", {}, {1, 2}},
      {u"1 2 -", {}, {1, 2}},
      {u"1,,2", {}, {1, 2}},
      {u"1e999 4", {6, 6}, {6, 4}},
      {u"", {1}, {}},
      {u" , ,", {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Text));
    EXPECT_EQ(ParseNumbers(c.Text, c.Defaults), c.Expected);
  }
}

// ---------------------------------------------------------------------------
// Units and lengths

TEST(SVGNumberParsingTest, UnitOfSuffix) {
  // Only the end of the text decides. A final % means a percentage even after digits or another %.
  // Otherwise the last two characters are matched against the unit names without regard to case.
  // Any other ending, such as "%5", "xp" or "e5", is suNone.
  const std::pair<const char16_t*, TSVGUnit> cases[] = {
      {u"", TSVGUnit::suNone},          {u"px", TSVGUnit::suPixels},      {u"PX", TSVGUnit::suPixels},
      {u"pX", TSVGUnit::suPixels},      {u"pt", TSVGUnit::suPoints},      {u"pc", TSVGUnit::suPicas},
      {u"mm", TSVGUnit::suMillimeters}, {u"Mm", TSVGUnit::suMillimeters}, {u"cm", TSVGUnit::suCentimeters},
      {u"IN", TSVGUnit::suInches},      {u"em", TSVGUnit::suFontSize},    {u"Ex", TSVGUnit::suFontXHeight},
      {u"%", TSVGUnit::suPercent},      {u"5%", TSVGUnit::suPercent},     {u"%%", TSVGUnit::suPercent},
      {u"12", TSVGUnit::suNone},        {u"e5", TSVGUnit::suNone},        {u"xp", TSVGUnit::suNone},
      {u"p", TSVGUnit::suNone},         {u"%5", TSVGUnit::suNone},
  };
  for (const auto& [text, unit] : cases) {
    SCOPED_TRACE(System::StringToUTF8(text));
    EXPECT_EQ(GetSVGUnit(text), unit);
  }
}

// Default is read in the text's unit and scaled like a parsed number, and Pixels is the expected
// result.
struct TLengthCase {
  const char16_t* Text;
  float Default;
  float Pixels;
  TSVGUnit Unit;  // suInches: left as it was (the value it starts with)
};

TEST(SVGNumberParsingTest, LengthsInPixels) {
  // Notable rows: "1e38in" overflows once multiplied by 96, so the default 2 is scaled instead,
  // giving 192. A blank between the number and its unit is accepted. "50%" is returned as 50, not
  // divided. A text of only "%" reports suNone, unlike GetSVGUnit on the same text, while "px"
  // alone reports pixels. An unknown suffix such as km fails as a whole and keeps its default
  // unscaled.
  const TLengthCase cases[] = {
      {u"10mm", 0, 37.8f, TSVGUnit::suMillimeters},
      {u"10Mm", 0, 37.8f, TSVGUnit::suMillimeters},
      {u" 10MM ", 0, 37.8f, TSVGUnit::suMillimeters},
      {u"5", 0, 5, TSVGUnit::suNone},
      {u"abcmm", 2, 2 * 3.78f, TSVGUnit::suMillimeters},  // the default is scaled too
      {u"1e38in", 2, 2 * 96.0f, TSVGUnit::suInches},      // pixels beyond a Single: the default
      {u"50%", 0, 50, TSVGUnit::suPercent},
      {u"12px", 0, 12, TSVGUnit::suPixels},
      {u"3pt", 0, 3 * 1.333f, TSVGUnit::suPoints},
      {u"1pc", 0, 15.996f, TSVGUnit::suPicas},
      {u"2cm", 0, 75.6f, TSVGUnit::suCentimeters},
      {u"0.5in", 0, 48, TSVGUnit::suInches},
      {u"2em", 0, 2, TSVGUnit::suFontSize},
      {u"2ex", 0, 2, TSVGUnit::suFontXHeight},
      {u"1e5", 0, 100000, TSVGUnit::suNone},
      {u"-1.5e1px", 0, -15, TSVGUnit::suPixels},
      {u"5 px", 0, 5, TSVGUnit::suPixels},
      {u"Infinity", 0, 1e8f, TSVGUnit::suNone},
      {u"-INFINITYpx", 0, -1e8f, TSVGUnit::suPixels},
      {u"%", 4, 4, TSVGUnit::suNone},
      {u"px", 4, 4, TSVGUnit::suPixels},
      {u"1e999px", 4, 4, TSVGUnit::suPixels},
      {u"nanmm", 1, 3.78f, TSVGUnit::suMillimeters},
      {u"10 %", 0, 10, TSVGUnit::suPercent},
      {u"10km", 6, 6, TSVGUnit::suNone},
      {u"", 9, 9, TSVGUnit::suInches},
      {u" \t", 9, 9, TSVGUnit::suInches},
  };
  for (const TLengthCase& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Text));
    // suInches marks "left alone", which only the empty and blank rows expect.
    TSVGUnit unit = TSVGUnit::suInches;
    // A float tolerance is needed because products such as 3 * 1.333 are not exact.
    EXPECT_FLOAT_EQ(ParseLength(c.Text, c.Default, unit, SVGUnitFactors), c.Pixels);
    EXPECT_EQ(unit, c.Unit);
  }
}

TEST(SVGNumberParsingTest, LengthsUseTheGivenFactors) {
  TSVGUnit unit = TSVGUnit::suNone;
  // Under DocumentFactors, em and ex scale by 16 and 8, while under SVGUnitFactors the same texts
  // give 2, as LengthsInPixels shows.
  EXPECT_EQ(ParseLength(u"2em", 0, unit, DocumentFactors), 32.0f);
  EXPECT_EQ(ParseLength(u"2ex", 0, unit, DocumentFactors), 16.0f);
  bool inherit = false;
  EXPECT_EQ(ParseLength(u"1.5em", 0, inherit, unit, DocumentFactors), 24.0f);
  // The overload with the inherit flag knows no Infinity keyword.
  EXPECT_EQ(ParseLength(u"Infinity", 5, inherit, unit, DocumentFactors), 5.0f);
  EXPECT_EQ(ParseLength(u"-infinitypx", 5, inherit, unit, DocumentFactors), 5.0f);
}

TEST(SVGNumberParsingTest, LengthIntoObject) {
  auto length = MakeObject<TSVGLength>();
  int changes = 0;
  // The handler counts OnChange notifications. Only "some" versus "none" is checked, because the
  // count per parse is not fixed here.
  length->SetOnChange([&](System::TObject*) { ++changes; });

  EXPECT_EQ(ParseLength(u" 10mm ", length.get()), length.get());
  EXPECT_EQ(length->GetRaw(), 10.0f);
  EXPECT_EQ(length->GetUnit(), TSVGUnit::suMillimeters);
  EXPECT_FALSE(length->GetIsPercent());
  EXPECT_FLOAT_EQ(length->GetPixels(), 37.8f);
  EXPECT_GT(changes, 0);

  // Empty text: untouched, no notification.
  changes = 0;
  // Blank text returns before any assignment, so no notification is raised.
  ParseLength(u"  ", length.get());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(length->GetRaw(), 10.0f);
  EXPECT_EQ(length->GetUnit(), TSVGUnit::suMillimeters);

  // A number that does not convert keeps Raw as the unit change left it: the
  // same length, now in centimetres.
  ParseLength(u"abccm", length.get());
  EXPECT_EQ(length->GetUnit(), TSVGUnit::suCentimeters);
  EXPECT_FLOAT_EQ(length->GetRaw(), 1.0f);
  EXPECT_FLOAT_EQ(length->GetPixels(), 37.8f);

  // Without a range, a percentage is stored as written: raw 50, not 0.5.
  ParseLength(u"50%", length.get());
  EXPECT_EQ(length->GetRaw(), 50.0f);
  EXPECT_EQ(length->GetUnit(), TSVGUnit::suPercent);
  EXPECT_TRUE(length->GetIsPercent());

  // The keyword also clears the percentage state left by the previous parse.
  ParseLength(u"-Infinity", length.get());
  EXPECT_EQ(length->GetRaw(), -1e8f);
  EXPECT_EQ(length->GetUnit(), TSVGUnit::suNone);
  EXPECT_FALSE(length->GetIsPercent());
}

// A percentage p maps to Min + p / 100 * (Max - Min). For example, 50% in [10, 20] gives 15, and
// 25% in [0, 200] gives 50. The result is not clamped: -50% gives -0.5. Other texts are converted
// like lengths into pixels. An unconvertible percentage returns its default unscaled, with the
// unit still suPercent.
TEST(SVGNumberParsingTest, Percentages) {
  struct TCase {
    const char16_t* Text;
    float Default, Min, Max;
    float Expected;
    TSVGUnit Unit;
  };
  const TCase cases[] = {
      {u"50%", 0, 0, 1, 0.5f, TSVGUnit::suPercent},   {u"50%", 0, 10, 20, 15, TSVGUnit::suPercent},
      {u" 25% ", 0, 0, 200, 50, TSVGUnit::suPercent}, {u"-50%", 0, 0, 1, -0.5f, TSVGUnit::suPercent},
      {u"7", 0, 0, 1, 7, TSVGUnit::suNone},           {u"10mm", 0, 0, 1, 37.8f, TSVGUnit::suMillimeters},
      {u"abc%", 4, 0, 1, 4, TSVGUnit::suPercent},     {u"1e999%", 4, 0, 1, 4, TSVGUnit::suPercent},
      {u"%", 4, 0, 1, 4, TSVGUnit::suNone},           {u"Infinity", 0, 0, 1, 1e8f, TSVGUnit::suNone},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Text));
    TSVGUnit unit = TSVGUnit::suInches;
    EXPECT_FLOAT_EQ(ParsePercent(c.Text, c.Default, unit, SVGUnitFactors, c.Min, c.Max), c.Expected);
    EXPECT_EQ(unit, c.Unit);
  }
  TSVGUnit unit = TSVGUnit::suNone;
  // Without Min and Max, the result is the same as with the range 0 to 1.
  EXPECT_EQ(ParsePercent(u"50%", 0, unit, SVGUnitFactors), 0.5f);
  EXPECT_EQ(unit, TSVGUnit::suPercent);
  EXPECT_EQ(ParsePercent(u"7", 0, unit, SVGUnitFactors), 7.0f);
  EXPECT_EQ(unit, TSVGUnit::suNone);
  EXPECT_EQ(ParsePercent(u"x%", 3, unit, SVGUnitFactors), 3.0f);
  EXPECT_EQ(ParsePercent(u"", 3, unit, SVGUnitFactors), 3.0f);
}

TEST(SVGNumberParsingTest, PercentageIntoObject) {
  auto length = MakeObject<TSVGLength>();
  // The mapped value, not the written percentage, is what ends up in Raw.
  ParsePercent(u"50%", length.get(), 0, 1);
  EXPECT_EQ(length->GetRaw(), 0.5f);
  EXPECT_EQ(length->GetUnit(), TSVGUnit::suPercent);
  EXPECT_TRUE(length->GetIsPercent());

  ParsePercent(u"50%", length.get(), 10, 20);
  EXPECT_EQ(length->GetRaw(), 15.0f);

  // A non-percentage text clears the percentage state and keeps its own unit.
  ParsePercent(u"12px", length.get(), 10, 20);
  EXPECT_EQ(length->GetRaw(), 12.0f);
  EXPECT_EQ(length->GetUnit(), TSVGUnit::suPixels);
  EXPECT_FALSE(length->GetIsPercent());

  // A percentage that does not convert keeps the converted raw number.
  ParsePercent(u"x%", length.get(), 0, 1);
  EXPECT_EQ(length->GetUnit(), TSVGUnit::suPercent);
  EXPECT_EQ(length->GetRaw(), 12.0f);
}

// The node overloads look up the attribute by name. An absent attribute returns the default and
// leaves the unit, the flag and any object untouched. An empty one returns the default but keeps
// the flag. A null node is treated like an absent attribute.
TEST(SVGNumberParsingTest, AttributeReaders) {
  const Xml::IXMLNodePtr node =
      Element("<svg xmlns='http://www.w3.org/2000/svg' w='10mm' p='50%' n='1 2,3' pts='1,2 3,4' e=''/>");
  TSVGUnit unit = TSVGUnit::suInches;
  bool inherit = false;

  EXPECT_FLOAT_EQ(ParseLength(node, u"w", 0, unit, SVGUnitFactors), 37.8f);
  EXPECT_EQ(unit, TSVGUnit::suMillimeters);
  // The unit is reset to suInches so the next line can show that an absent attribute leaves it
  // alone.
  unit = TSVGUnit::suInches;
  EXPECT_EQ(ParseLength(node, u"absent", 4, unit, SVGUnitFactors), 4.0f);
  EXPECT_EQ(unit, TSVGUnit::suInches);
  inherit = true;
  EXPECT_EQ(ParseLength(node, u"absent", 4, inherit, unit, SVGUnitFactors), 4.0f);
  EXPECT_TRUE(inherit);  // an absent attribute changes nothing
  EXPECT_EQ(ParseLength(node, u"e", 4, inherit, unit, SVGUnitFactors), 4.0f);
  EXPECT_TRUE(inherit);  // an empty one keeps the flag
  EXPECT_FLOAT_EQ(ParseLength(node, u"w", 4, inherit, unit, SVGUnitFactors), 37.8f);
  EXPECT_FALSE(inherit);

  // p is '50%'; within the range 0 to 200 it maps to 100.
  EXPECT_EQ(ParsePercent(node, u"p", 0, unit, SVGUnitFactors, 0, 200), 100.0f);
  EXPECT_EQ(ParsePercent(node, u"absent", 6, unit, SVGUnitFactors, 0, 200), 6.0f);
  EXPECT_EQ(ParsePercent(node, u"p", 0, inherit, unit, SVGUnitFactors, 0, 1), 0.5f);
  EXPECT_EQ(ParsePercent(node, u"absent", 6, inherit, unit, SVGUnitFactors, 0, 1), 6.0f);

  auto length = MakeObject<TSVGLength>(3.0f, false, TSVGUnit::suPoints);
  ParsePercent(node, u"absent", length.get(), 0, 1);
  EXPECT_EQ(length->GetRaw(), 3.0f);
  EXPECT_EQ(length->GetUnit(), TSVGUnit::suPoints);
  ParsePercent(node, u"absent", length.get(), inherit, 0, 1);
  EXPECT_EQ(length->GetRaw(), 3.0f);
  ParsePercent(node, u"p", length.get(), inherit, 0, 1);
  EXPECT_EQ(length->GetRaw(), 0.5f);
  EXPECT_TRUE(length->GetIsPercent());
  // A millimetre attribute through the percentage reader keeps its raw value and unit (10, mm) in
  // the object, while the float overloads return pixels.
  ParsePercent(node, u"w", length.get(), 0, 1);
  EXPECT_EQ(length->GetRaw(), 10.0f);
  EXPECT_EQ(length->GetUnit(), TSVGUnit::suMillimeters);

  EXPECT_EQ(ParseNumbers(node, u"n", {}), (std::vector<float>{1, 2, 3}));
  // Even with defaults given, an absent attribute yields an empty list.
  EXPECT_TRUE(ParseNumbers(node, u"absent", {1}).empty());
  EXPECT_EQ(ParsePoints(node, u"pts"), (KxGraphics::TKxPoints{{1, 2}, {3, 4}}));
  EXPECT_TRUE(ParsePoints(node, u"absent").empty());

  // A null node has no attributes.
  EXPECT_EQ(ParseLength(Xml::IXMLNodePtr(), u"w", 4, unit, SVGUnitFactors), 4.0f);
}

// ---------------------------------------------------------------------------
// Lists

TEST(SVGNumberParsingTest, SplitNumbers) {
  struct TCase {
    const char16_t* Text;
    const char16_t* Delimiters;
    std::vector<String> Expected;
  };
  // Tokens end at a delimiter. A new token also starts at a sign that does not follow e or E, and
  // at a second point within a token; "1e.5.5" keeps "1e.5" because that point is its first.
  // Letters stay inside tokens. Tokens that are only a sign or only a point are dropped. Tabs
  // split only if they are in the delimiter set.
  const TCase cases[] = {
      {u"10-5,.5.5 1e-3", u", \n\r", {u"10", u"-5", u".5", u".5", u"1e-3"}},
      {u"1 2 -", u", \n\r", {u"1", u"2"}},
      {u"7", u", \n\r", {u"7"}},
      {u"0.5.5", u", \n\r", {u"0.5", u".5"}},
      {u"", u", \n\r", {}},
      {u"1E+5-2", u", \n\r", {u"1E+5", u"-2"}},
      {u"1e.5.5", u", \n\r", {u"1e.5", u".5"}},
      {u"+1+2", u", \n\r", {u"+1", u"+2"}},
      {u"1,,2\r\n3", u", \n\r", {u"1", u"2", u"3"}},
      {u"1\t2", u", \n\r", {u"1\t2"}},  // a tab does not separate
      {u"5 .", u", \n\r", {u"5"}},
      {u"-", u", \n\r", {}},
      {u"-5", u", \n\r", {u"-5"}},
      {u" , ,", u", \n\r", {}},
      {u"abc-def", u", \n\r", {u"abc", u"-def"}},
      {u"1;2 3", u";", {u"1", u"2 3"}},
      {u"1 2", u"", {u"1 2"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Text));
    EXPECT_EQ(SplitNumbers(c.Text, c.Delimiters), c.Expected);
  }
}

TEST(SVGNumberParsingTest, Dashes) {
  // Both outputs start with stale contents to show that they are replaced rather than appended to.
  std::vector<bool> isPercent{true};
  TSVGUnits units{TSVGUnit::suInches};
  // A list with an odd count is repeated once to make the count even: three values become six.
  // isPercent and units get one entry per written token only.
  EXPECT_EQ(ParseDashes(u"5 10 15", isPercent, units, SVGUnitFactors, 0, 1),
            (std::vector<float>{5, 10, 15, 5, 10, 15}));
  EXPECT_EQ(isPercent, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(units, (TSVGUnits{TSVGUnit::suNone, TSVGUnit::suNone, TSVGUnit::suNone}));

  // 10% in [0, 200] gives 20, and 5mm gives 5 * 3.78 = 18.9 pixels.
  const std::vector<float> mixed = ParseDashes(u"10%,5mm", isPercent, units, SVGUnitFactors, 0, 200);
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_FLOAT_EQ(mixed[0], 20);
  EXPECT_FLOAT_EQ(mixed[1], 18.9f);
  EXPECT_EQ(isPercent, (std::vector<bool>{true, false}));
  EXPECT_EQ(units, (TSVGUnits{TSVGUnit::suPercent, TSVGUnit::suMillimeters}));

  // The single token does not convert, becomes 0, and is then doubled by the even-count rule.
  EXPECT_EQ(ParseDashes(u"xx", isPercent, units, SVGUnitFactors, 0, 1), (std::vector<float>{0, 0}));
  EXPECT_EQ(units, (TSVGUnits{TSVGUnit::suNone}));

  // Blank text returns an empty list and also empties both outputs.
  EXPECT_TRUE(ParseDashes(u" ", isPercent, units, SVGUnitFactors, 0, 1).empty());
  EXPECT_TRUE(isPercent.empty());
  EXPECT_TRUE(units.empty());
}

TEST(SVGNumberParsingTest, LengthListsReuseTrimAndGrow) {
  auto lengths = MakeObject<TSVGLengths>();
  // Three 9-inch lengths, so a reused item is visible by its pointer and by its changed value and
  // unit.
  for (int i = 0; i < 3; ++i) lengths->Add(System::New<TSVGLength>(9.0f, false, TSVGUnit::suInches));
  TSVGLength* first = lengths->GetItem(0);
  TSVGLength* second = lengths->GetItem(1);
  int created = 0;
  // The factory is called once for each missing item and always receives 0, so it only supplies
  // the object, and the parser sets the value afterwards.
  const TSVGLengthCreateEvent create = [&](float aValue) {
    ++created;
    EXPECT_EQ(aValue, 0.0f);
    return System::New<TSVGLength>();
  };

  // Three lengths, two values: the third is freed, the others read in place.
  EXPECT_EQ(ParseLengths(u"1 2", lengths.get(), create, 0, 1), lengths.get());
  ASSERT_EQ(lengths->Count(), 2);
  EXPECT_EQ(lengths->GetItem(0), first);
  EXPECT_EQ(lengths->GetItem(1), second);
  EXPECT_EQ(first->GetRaw(), 1.0f);
  EXPECT_EQ(first->GetUnit(), TSVGUnit::suNone);
  EXPECT_EQ(second->GetRaw(), 2.0f);
  EXPECT_EQ(created, 0);

  // More values than lengths: new ones through the factory.
  ParseLengths(u"1,50% 3mm -4", lengths.get(), create, 0, 1);
  ASSERT_EQ(lengths->Count(), 4);
  EXPECT_EQ(created, 2);
  EXPECT_EQ(lengths->GetItem(1)->GetRaw(), 0.5f);
  EXPECT_TRUE(lengths->GetItem(1)->GetIsPercent());
  EXPECT_EQ(lengths->GetItem(2)->GetUnit(), TSVGUnit::suMillimeters);
  EXPECT_EQ(lengths->GetItem(3)->GetRaw(), -4.0f);

  // Without a factory the values still arrive, as plain lengths.
  ParseLengths(u"1 2 3 4 5", lengths.get(), nullptr, 0, 1);
  ASSERT_EQ(lengths->Count(), 5);
  EXPECT_EQ(lengths->GetItem(4)->GetRaw(), 5.0f);

  // Empty text removes every item.
  ParseLengths(u"", lengths.get(), create, 0, 1);
  EXPECT_EQ(lengths->Count(), 0);
}

TEST(SVGNumberParsingTest, LengthListAttribute) {
  const Xml::IXMLNodePtr node = Element("<text x='1 2'/>");
  auto lengths = MakeObject<TSVGLengths>();
  ParseLengths(node, u"x", lengths.get(), nullptr, 0, 1);
  ASSERT_EQ(lengths->Count(), 2);
  ParseLengths(node, u"y", lengths.get(), nullptr, 0, 1);
  // An absent attribute is treated like empty text: the list is cleared.
  EXPECT_EQ(lengths->Count(), 0);  // absent: cleared
}

// Tokens are paired as x and y. A trailing odd token is ignored, so a single number yields no
// points. Tokens split as in SplitNumbers, at delimiters and at signs.
TEST(SVGNumberParsingTest, Points) {
  EXPECT_EQ(ParsePoints(u"1,2 3,4 5"), (KxGraphics::TKxPoints{{1, 2}, {3, 4}}));
  EXPECT_EQ(ParsePoints(u" 1-2-3-4 "), (KxGraphics::TKxPoints{{1, -2}, {-3, -4}}));
  EXPECT_EQ(ParsePoints(u"1e1,.5\n2\r3"), (KxGraphics::TKxPoints{{10, 0.5f}, {2, 3}}));
  EXPECT_EQ(ParsePoints(u"1 2 x"), (KxGraphics::TKxPoints{{1, 2}}));  // an odd last token is not read
  EXPECT_TRUE(ParsePoints(u"").empty());
  EXPECT_TRUE(ParsePoints(u"7").empty());

  // Unlike ParseNumbers, a token that does not convert raises EConvertError instead of taking a
  // default. This covers nan, inf, hex, overflow, the Infinity keyword, and a token that carries a
  // trailing ';'.
  const char16_t* bad[] = {u"1,2 x,4", u"nan 1", u"1 inf", u"0x10 1", u"1e999 2", u"1 Infinity", u"1,2 3,4;"};
  for (const char16_t* text : bad) {
    SCOPED_TRACE(System::StringToUTF8(text));
    EXPECT_THROW(ParsePoints(text), System::EConvertError);
  }
  try {
    ParsePoints(u"1,2 x,4");
    FAIL();
  } catch (const System::EConvertError& e) {
    // The message quotes the offending token alone, not the whole text.
    EXPECT_EQ(e.Message(), u"'x' is not a valid floating point value");
  }
}

TEST(SVGNumberParsingTest, Rectangles) {
  struct TCase {
    const char16_t* Text;
    System::TRectF Expected;
  };
  // The four values are x, y, width and height, so Right = x + width and Bottom = y + height. For
  // example, "1mm 0 1in 1cm" gives Right = 3.78 + 96 = 99.78 and Bottom = 0 + 37.8. A bad token
  // becomes 0. Any count other than exactly four gives the all-zero rectangle.
  const TCase cases[] = {
      {u"1 2 3 4", {1, 2, 4, 6}},     {u" 1,2,3,4 ", {1, 2, 4, 6}},
      {u"1, 2,\n3\r4", {1, 2, 4, 6}}, {u"1mm 0 1in 1cm", {3.78f, 0, 99.78f, 37.8f}},
      {u"1 x 3 4", {1, 0, 4, 4}},     {u"1 2 3", {0, 0, 0, 0}},
      {u"1 2 3 4 5", {0, 0, 0, 0}},   {u"", {0, 0, 0, 0}},
      {u"1-2 3 4", {0, 0, 0, 0}},  // only separators split here
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Text));
    const System::TRectF r = ParseRect(c.Text, SVGUnitFactors);
    EXPECT_FLOAT_EQ(r.Left, c.Expected.Left);
    EXPECT_FLOAT_EQ(r.Top, c.Expected.Top);
    EXPECT_FLOAT_EQ(r.Right, c.Expected.Right);
    EXPECT_FLOAT_EQ(r.Bottom, c.Expected.Bottom);
  }
}

TEST(SVGNumberParsingTest, ViewBoxes) {
  auto box = MakeObject<TSVGViewBox>(5.0f, 6.0f, 15.0f, 56.0f);
  // With three values, x, y and width are set, the height is left as constructed, and the box is
  // still marked specified. The box passed in is returned.
  EXPECT_EQ(ParseRect(u"0 0 100", box.get()), box.get());
  EXPECT_EQ(box->GetX()->GetRaw(), 0.0f);
  EXPECT_EQ(box->GetY()->GetRaw(), 0.0f);
  EXPECT_EQ(box->GetWidth()->GetRaw(), 100.0f);
  EXPECT_EQ(box->GetHeight()->GetRaw(), 50.0f);  // kept
  EXPECT_TRUE(box->GetSpecified());

  // The width keeps the unit written in the text.
  ParseRect(u"1,2,3mm,4", box.get());
  EXPECT_EQ(box->GetX()->GetRaw(), 1.0f);
  EXPECT_EQ(box->GetWidth()->GetUnit(), TSVGUnit::suMillimeters);
  EXPECT_EQ(box->GetHeight()->GetRaw(), 4.0f);

  // Text with no values clears the specified mark and zeroes the width and height.
  ParseRect(u" , ", box.get());
  EXPECT_FALSE(box->GetSpecified());
  EXPECT_EQ(box->GetWidth()->GetRaw(), 0.0f);
  EXPECT_EQ(box->GetHeight()->GetRaw(), 0.0f);
}

// The list's one change is announced when the pieces are in; a handler that
// raises there reaches the caller, and the list's update is over.
TEST(SVGNumberParsingTest, AStringListWhoseChangeHandlerRaises) {
  // The handler throws on the list's change notification, which fires once the pieces have been
  // added.
  auto list = MakeObject<System::TStringList>();
  list->SetOnChange([](System::TObject*) { throw std::runtime_error("handler"); });
  EXPECT_THROW(ParseStringList(list.get(), u"a b", u" "), std::runtime_error);
  // UpdateCount returns to 0 even though the handler threw, so the list is not left stuck inside
  // an update. The pieces are already in place.
  EXPECT_EQ(list->UpdateCount(), 0);
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"a", u"b"}));
}

TEST(SVGNumberParsingTest, StringLists) {
  auto list = MakeObject<System::TStringList>();
  int changes = 0;
  list->SetOnChange([&](System::TObject*) { ++changes; });
  list->Add(u"a");
  changes = 0;
  // Pieces are trimmed, empty pieces are dropped, and the results are appended after the existing
  // "a", with a single notification for the whole call.
  ParseStringList(list.get(), u"  b, c ,,d  ", u", ");
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"a", u"b", u"c", u"d"}));  // appended
  EXPECT_EQ(changes, 1);                                                        // in one update
  // With no delimiters, the whole text becomes one line.
  ParseStringList(list.get(), u"x y", u"");
  EXPECT_EQ(list->GetStrings(4), u"x y");
  // Blank text clears the list, including lines it already had.
  ParseStringList(list.get(), u" \n", u", ");
  EXPECT_EQ(list->Count(), 0);

  // An empty or blank required attribute becomes a single empty line. An attribute made only of
  // delimiters gives an empty list. An absent attribute clears the list.
  const Xml::IXMLNodePtr node =
      Element("<g requiredFeatures='' systemLanguage=' en, fr-CA ' requiredExtensions='  ' class=', '/>");
  list->Add(u"old");
  ParseRequiredStringList(node, u"requiredFeatures", list.get(), u", ");
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u""}));
  ParseRequiredStringList(node, u"requiredExtensions", list.get(), u", ");
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u""}));
  ParseRequiredStringList(node, u"systemLanguage", list.get(), u", ");
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"en", u"fr-CA"}));
  ParseRequiredStringList(node, u"class", list.get(), u", ");
  EXPECT_TRUE(Lines(list.get()).empty());
  list->Add(u"old");
  ParseRequiredStringList(node, u"absent", list.get(), u", ");
  EXPECT_EQ(list->Count(), 0);
}

// ---------------------------------------------------------------------------
// Text cleaning

TEST(SVGNumberParsingTest, CleanArray) {
  // Each element is trimmed, elements empty after trimming are dropped, and inner blanks are kept.
  EXPECT_EQ(CleanArray({u" a", u"", u" ", u"b "}), (std::vector<String>{u"a", u"b"}));
  EXPECT_EQ(CleanArray({u"\t\r\nx\n", u"y z"}), (std::vector<String>{u"x", u"y z"}));
  EXPECT_TRUE(CleanArray({}).empty());
}

TEST(SVGNumberParsingTest, CleanText) {
  // The rows show the following. CR and LF are removed. Runs of spaces between words shrink to
  // one. A leading tab turns into a space, but an inner tab stays. Text with no words keeps its
  // blanks.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"  hello   world ", u" hello world "},
      {u"hello", u"hello"},
      {u"line\n", u"line"},
      {u"\r\nline\r\n", u"line"},
      {u"\ta\tb", u" a\tb"},
      {u"a \n b", u"a b"},
      {u"", u""},
      {u"\n", u""},
      {u"  ", u"  "},  // no words: a leading and a trailing space
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(System::StringToUTF8(text));
    EXPECT_EQ(CleanText(text), expected);
  }
}

// ---------------------------------------------------------------------------
// Splitting long path lines

namespace {

// "  <path d="<value>" fill="red"/>" with a value of Count numbers.
String PathLine(int Count, const char16_t* Head = u"  <path d=\"") {
  // The separators cycle through space, space, comma. For 43 values this gives 43 * 6 + 42 = 300
  // characters. With the 11-character default head and the 14-character tail, the line is 325
  // characters long.
  String value;
  for (int i = 0; i < Count; ++i) {
    if (i) value += i % 3 ? u' ' : u',';
    value += u"123.45";
  }
  return String(Head) + value + u"\" fill=\"red\"/>";
}

// Checks the segments of Original: they add up to it, and each but the last
// is at least MaxLength long and ends before a space or comma of the value,
// or one value character before its closing quote.
void ExpectSegments(const std::vector<String>& Segments, const String& Original, std::size_t MaxLength) {
  String joined;
  for (const String& s : Segments) joined += s;
  EXPECT_EQ(joined, Original);
  for (std::size_t i = 0; i + 1 < Segments.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(Segments[i].size(), MaxLength);
    const String& next = Segments[i + 1];
    // This guard makes sure next[1] exists before it is read. A single segment gets no per-segment
    // checks, only the join check.
    ASSERT_GE(next.size(), 2u);
    EXPECT_TRUE(next[0] == u' ' || next[0] == u',' || next[1] == u'"') << System::StringToUTF8(next);
  }
}

}  // namespace

TEST(SVGNumberParsingTest, SplitLinesBreaksLongPathData) {
  const String line = PathLine(43);
  ASSERT_GE(line.size(), 290u);
  auto lines = MakeObject<System::TStringList>();
  lines->Add(u"<svg>");
  lines->Add(line);
  // A long line without "<path" must pass through unsplit, which lets the test locate it and
  // divide the output around it.
  lines->Add(String(200, u'x'));  // long, but no path: left alone
  lines->Add(line);
  int changes = 0;
  lines->SetOnChange([&](System::TObject*) { ++changes; });

  SVGSplitLines(lines.get(), 80);
  // The whole call raises one change notification, however many lines it adds.
  EXPECT_EQ(changes, 1);
  const std::vector<String> out = Lines(lines.get());
  ASSERT_GT(out.size(), 6u);
  EXPECT_EQ(out.front(), u"<svg>");
  const auto x = std::find(out.begin(), out.end(), String(200, u'x'));
  ASSERT_NE(x, out.end());
  ExpectSegments(std::vector<String>(out.begin() + 1, x), line, 80);
  ExpectSegments(std::vector<String>(x + 1, out.end()), line, 80);
  // Both copies of the same line must split into the same number of segments.
  EXPECT_EQ(x - out.begin() - 1, out.end() - x - 1);  // both copies split alike
}

TEST(SVGNumberParsingTest, SplitLinesLeavesLinesWhole) {
  const String head = u"<path d=\"";
  // The closing quote at position 81 (MaxLength + 1): one line; at 82: two.
  const String at81 = head + String(71, u'1') + u"\"" + String(100, u' ') + u"/>";
  const String at82 = head + String(72, u'1') + u"\"" + String(100, u' ') + u"/>";
  // The head is 9 characters and is followed by 71 ones, so the quote sits at index 80. Splitting
  // starts only once the closing quote is further out: at82 places it at index 81.
  ASSERT_EQ(at81.find(u'"', head.size()), 80u);
  const String cases[] = {
      at81,
      PathLine(10),                                         // not over the limit
      PathLine(43, u"  <path  d=\""),                       // two blanks: the search misses the d
      PathLine(43, u"  <g title=\"<path d=\" d=\""),        // "<path " inside quotes
      PathLine(43, u"  <path fill=\"red\" d=M"),            // no quote after '='
      PathLine(43, u"  <path dx=\"1\" dd=\""),              // no d attribute
      u"  <path d=\"" + String(300, u'1') + u" 2 3 4 5 6",  // the value goes on on the next line
  };
  for (const String& line : cases) {
    SCOPED_TRACE(System::StringToUTF8(line));
    auto lines = MakeObject<System::TStringList>();
    lines->Add(line);
    // Each unusual first line is followed by a normal path line. Count > 2 then shows that
    // processing continued past it.
    lines->Add(PathLine(43));  // processed as usual after it
    SVGSplitLines(lines.get(), 80);
    EXPECT_EQ(lines->GetStrings(0), line);
    EXPECT_GT(lines->Count(), 2);
  }

  auto lines = MakeObject<System::TStringList>();
  lines->Add(at82);
  SVGSplitLines(lines.get(), 80);
  ASSERT_EQ(lines->Count(), 2);
  // The first segment is exactly MaxLength characters, the shortest length ExpectSegments allows.
  EXPECT_EQ(lines->GetStrings(0).size(), 80u);
  ExpectSegments(Lines(lines.get()), at82, 80);
}

TEST(SVGNumberParsingTest, SplitLinesHeadBeforeALateD) {
  // The d attribute starts beyond MaxLength: the element's head up to the
  // space before the d becomes a line of its own.
  const String head = u"<path id=\"" + String(90, u'p') + u"\" stroke = \"x\" dx=\"2\" d = \"";
  const String line = PathLine(40, head.c_str());
  auto lines = MakeObject<System::TStringList>();
  lines->Add(line);
  SVGSplitLines(lines.get(), 80);
  const std::vector<String> out = Lines(lines.get());
  ASSERT_GT(out.size(), 2u);
  // The head includes a 90-character id, so the d attribute begins past 80. The first line ends
  // just after the blank before "d = ".
  EXPECT_EQ(out[0], head.substr(0, head.find(u" d = ") + 1));
  EXPECT_EQ(out[1].substr(0, 5), u"d = \"");
  String joined;
  for (const String& s : out) joined += s;
  EXPECT_EQ(joined, line);
}

namespace {

// A string list that counts how many lines its insertions and deletions move
// (a line moves when one is inserted or deleted before it), with an object
// slot per line.
class TMoveCountingStrings : public System::TStrings {
  // A list that counts, on each insert or delete, the lines after the affected index, because
  // those are the ones that shift. An insert at the end therefore adds zero. Each line is paired
  // with an object pointer, which the list never frees.
  KX_CLASS(TMoveCountingStrings, System::TStrings)
public:
  std::size_t Moved = 0;

  int Count() const override { return int(FLines.size()); }
  void Insert(int Index, const String& S) override {
    // This is counted before the insert: every line from Index onward shifts down by one.
    Moved += FLines.size() - std::size_t(Index);
    FLines.insert(FLines.begin() + Index, {S, nullptr});
  }
  void Delete(int Index) override {
    FLines.erase(FLines.begin() + Index);
    // This is counted after the erase: the size minus Index is the number of lines that were after
    // the deleted one.
    Moved += FLines.size() - std::size_t(Index);
  }
  void Clear() override { FLines.clear(); }

protected:
  String Get(int Index) const override { return FLines.at(std::size_t(Index)).first; }
  void Put(int Index, const String& S) override { FLines.at(std::size_t(Index)).first = S; }
  System::TObject* GetObject(int Index) const override { return FLines.at(std::size_t(Index)).second; }
  void PutObject(int Index, System::TObject* AObject) override { FLines.at(std::size_t(Index)).second = AObject; }

private:
  std::vector<std::pair<String, System::TObject*>> FLines;
};

}  // namespace

TEST(SVGNumberParsingTest, SplitLinesOfALongListMoveNoLine) {
  // Inserting the segments of each split line in place would move the rest
  // of the list once per segment: time in the square of the list's length
  // for a document of many paths. The list may only grow at its end.
  auto lines = MakeObject<TMoveCountingStrings>();
  const String line = PathLine(43);
  // Every third line (i % 3 == 1) is "<g>", so 200 of the 300 lines are path lines.
  for (int i = 0; i < 300; ++i) lines->Add(i % 3 == 1 ? String(u"<g>") : line);
  SVGSplitLines(lines.get(), 80);
  // The bound allows two extra segments per path line. A 325-character line whose segments are
  // each at least 80 characters long needs at least that many.
  EXPECT_GE(lines->Count(), 300 + 200 * 2);  // every path line split
  // Zero moves means no line was inserted or deleted anywhere except at the end.
  EXPECT_EQ(lines->Moved, 0u);
  // The lines still read as before, in order.
  String expected, joined;
  for (int i = 0; i < 300; ++i) expected += i % 3 == 1 ? String(u"<g>") : line;
  for (int i = 0; i < lines->Count(); ++i) joined += lines->GetStrings(i);
  EXPECT_EQ(joined, expected);
}

TEST(SVGNumberParsingTest, SplitLinesKeepTheObjectsOfTheirLines) {
  // Objects stay with their lines (on the first segment of a split line), in
  // a list that owns them: each is freed once, by the list.
  const String line = PathLine(43);
  // The list is constructed with true, making it own its objects, so any object lost or duplicated
  // during the split would show up as a double free or a leak.
  auto lines = MakeObject<System::TStringList>(true);
  std::vector<System::TObject*> objects;
  for (int i = 0; i < 6; ++i) {
    objects.push_back(System::New<System::TObject>());
    // Even indices hold the path line and odd ones hold a "<g id=...>" line, each paired with a
    // new object.
    lines->AddObject(i % 2 ? String(u"<g id=\"") + String(1, char16_t(u'a' + i)) + u"\">" : line, objects.back());
  }
  lines->AddObject(u"<g/>", nullptr);
  SVGSplitLines(lines.get(), 80);
  std::vector<System::TObject*> seen;
  for (int i = 0; i < lines->Count(); ++i) {
    const String s = lines->GetStrings(i);
    // A first segment is recognised by its opening characters: the six characters that start the
    // path line, or "<g".
    const bool startsLine = s.substr(0, 2) == u"<g" || s.substr(0, 6) == line.substr(0, 6);
    if (startsLine) {
      seen.push_back(lines->GetObjects(i));
    } else {
      EXPECT_EQ(lines->GetObjects(i), nullptr) << i;  // an inner segment
    }
  }
  // The expectation gains the null paired with the final "<g/>", which the loop also records.
  objects.push_back(nullptr);
  EXPECT_EQ(seen, objects);
}

TEST(SVGNumberParsingTest, SplitLinesOfASortedListRaiseBeforeAnyChange) {
  // A sorted list takes no insertions: it raises, and keeps its lines.
  auto lines = MakeObject<System::TStringList>();
  lines->Add(u"<g>");
  lines->Add(PathLine(43));
  lines->SetSorted(true);
  const std::vector<String> before = Lines(lines.get());
  // The split must raise before changing anything, so the lines compare equal to the snapshot.
  EXPECT_THROW(SVGSplitLines(lines.get(), 80), System::EStringListError);
  EXPECT_EQ(Lines(lines.get()), before);
}

TEST(SVGNumberParsingTest, SplitLinesRandomPathData) {
  // Path data of every shape: the lines always add up to what they were.
  std::mt19937 random(20240611);
  const char16_t alphabet[] = u"0123456789.-e ,MLCz";
  for (int round = 0; round < 200; ++round) {
    // maxLength ranges from 33 to 122, and value lengths from 0 to 399, so some lines are shorter
    // than the limit.
    const int maxLength = 33 + int(random() % 90);
    String value;
    const int n = int(random() % 400);
    // Subtracting 1 from the array size leaves out the terminating null of the literal.
    for (int i = 0; i < n; ++i) value += alphabet[random() % (sizeof alphabet / sizeof alphabet[0] - 1)];
    // One line in four has no closing quote, so the value runs to the end of the line.
    const String line = u"<path d=\"" + value + (random() % 4 ? u"\"/>" : u"");
    auto lines = MakeObject<System::TStringList>();
    lines->Add(line);
    SVGSplitLines(lines.get(), maxLength);
    String joined;
    for (int i = 0; i < lines->Count(); ++i) {
      if (i + 1 < lines->Count()) {
        // Every segment except the last must reach maxLength, matching the rule checked by
        // ExpectSegments.
        EXPECT_GE(lines->GetStrings(i).size(), std::size_t(maxLength));
      }
      joined += lines->GetStrings(i);
    }
    ASSERT_EQ(joined, line) << maxLength;
  }
}
