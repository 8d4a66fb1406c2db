// Colour parsing, the colour identifier table, opacity and grey, references
// and CSS comment removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/rtl/System.UIConsts.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "svg/types/KxSVGUtils.Colors.h"

using namespace KX_SVG_NAMESPACE;
using System::String;

namespace {

// ---------------------------------------------------------------------------
// ParseColor

struct TColorCase {
  const char16_t* Text;
  uint32_t Expected;
  // The Before flags are what the caller's variables hold going in; the After flags are what
  // ParseColor must leave in them.
  bool NoneBefore = false;
  bool NoneAfter = false;
  bool InheritBefore = false;
  bool InheritAfter = false;
};

// The default has alpha 0, while every parsed colour in these cases has alpha 0xFF, so getting the
// default back is easy to tell apart.
constexpr uint32_t Dflt = 5;
// The caller's current colour, returned for "currentColor".
constexpr uint32_t Current = 0x12345678;

// Worked values: "#f0a" doubles each digit to ff00aa, and "rgb(12.5%,0,0)" gives 255 × 0.125 =
// 31.875, truncated to 31 (0x1F). 150% clamps to 255. Because the text is case-sensitive, "None"
// is read as an unknown name: it gives the default and clears IsNone. Whitespace-only text clears
// IsNone, while empty text leaves both flags as they were.
const TColorCase ColorCases[] = {
    // "#" colours: three digits are doubled; other characters are skipped.
    {u"#F00", 0xFFFF0000},
    {u"#00ff80", 0xFF00FF80},
    {u"  #f0a\t", 0xFFFF00AA},
    {u"#ABCDEF", 0xFFABCDEF},
    {u"#f-0-a", 0xFFFF00AA},
    // rgb(): numbers, percentages (truncated), blanks, any case.
    {u"rgb(10,20,30)", 0xFF0A141E},
    {u"RGB( 10 , 20 , 30 )", 0xFF0A141E},
    {u"rgb(100%, 0%, 50%)", 0xFFFF007F},
    {u"rgb(12.5%, 0, 0)", 0xFF1F0000},
    // Channels are kept within 0..255; missing ones are 0; a fourth part is read and not used.
    {u"rgb(300, -5, 150%)", 0xFFFF00FF},
    {u"rgb(0, -10%, 2147483647)", 0xFF0000FF},
    {u"rgb(10)", 0xFF0A0000},
    {u"rgb(10, 20)", 0xFF0A1400},
    {u"rgb()", 0xFF000000},
    {u"rgb(1,2,3,4)", 0xFF010203},
    // Keywords, in any case.
    {u"red", 0xFFFF0000},
    {u"RED", 0xFFFF0000},
    {u"AliceBlue", 0xFFF0F8FF},
    {u"grey", 0xFF808080},
    {u"lightgoldenrodyellow", 0xFFFAFAD2},
    // Unknown names and keywords of another case give the default.
    {u"nosuchcolour", Dflt},
    {u"CurrentColor", Dflt},
    {u"None", Dflt, true, false},
    {u"rgba(1,2,3,4)", Dflt},
    {u"transparent", Dflt},
    // none: sticky, default colour.
    {u"none", Dflt, false, true},
    {u" none ", Dflt, true, true},
    // currentColor: the caller's colour; IsNone stays as it was.
    {u"currentColor", Current, false, false},
    {u"currentColor", Current, true, true},
    {u"currentColor", Current, false, false, true, false},
    // inherit and empty texts.
    {u"inherit", Dflt, false, false, false, true},
    {u"inherit", Dflt, true, true, false, true},
    {u"", Dflt, false, false, true, true},
    {u"", Dflt, true, true, false, false},
    {u"   ", Dflt, false, false, true, true},
    // A whitespace-only text is read as a name: it clears IsNone.
    {u"   ", Dflt, true, false, false, false},
    // A colour clears IsNone and IsInherit.
    {u"red", 0xFFFF0000, true, false, true, false},
};

TEST(SVGParseColorTest, Cases) {
  for (const TColorCase& c : ColorCases) {
    SCOPED_TRACE(System::StringToUTF8(c.Text));
    // The flags are reset from the case for every text, because ParseColor reads them as well as
    // writing them.
    bool isNone = c.NoneBefore, isInherit = c.InheritBefore;
    EXPECT_EQ(ParseColor(c.Text, Dflt, isNone, isInherit, Current), c.Expected);
    EXPECT_EQ(isNone, c.NoneAfter);
    EXPECT_EQ(isInherit, c.InheritAfter);
  }
}

// A malformed number or digit string throws EConvertError instead of returning the default.
// "rgb(1,2,3,z)" throws as well, so the fourth part is checked even though it is not used.
TEST(SVGParseColorTest, MalformedRaiseConvertError) {
  const char16_t* cases[] = {// Letters that are not hexadecimal digits.
                             u"#ggg", u"#12345g", u"#f\u00e90",
                             // Only 3 or 6 digits make a colour.
                             u"#", u"#1", u"#12", u"#1234", u"#12345", u"#1234567", u"#12345678", u"#123456789",
                             // rgb() parts that are neither integers nor percentages.
                             u"rgb(1.5,2,3)", u"rgb(a,2,3)", u"rgb(1,,3)", u"rgb(1,2,)", u"rgb( )", u"rgb(x%,0,0)",
                             u"rgb(%,0,0)", u"rgb(1,2,3,z)", u"rgb(99999999999,0,0)", u"rgb(INF%,0,0)",
                             u"rgb(NAN%,0,0)"};
  for (const char16_t* text : cases) {
    SCOPED_TRACE(System::StringToUTF8(text));
    bool isNone = true, isInherit = false;
    EXPECT_THROW(ParseColor(text, Dflt, isNone, isInherit, Current), System::EConvertError);
  }
}

// Blanks are dropped before the digits are counted and a three-digit form is doubled before
// conversion, so "#xyz" reports "$FFxxyyzz" and "# 1 2 3 4" reports four digits.
TEST(SVGParseColorTest, MalformedHexNamesTheDigits) {
  // The message shows the digits as read, three of them doubled.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"#ffff", u"'$FFffff' is not a valid integer value"},
      {u"#xyz", u"'$FFxxyyzz' is not a valid integer value"},
      {u"#12g456", u"'$FF12g456' is not a valid integer value"},
      {u"# 1 2 3 4", u"'$FF1234' is not a valid integer value"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(System::StringToUTF8(text));
    bool isNone = false, isInherit = false;
    try {
      ParseColor(text, Dflt, isNone, isInherit, Current);
      // Fails the case explicitly when nothing is thrown, since the catch below only checks the
      // message.
      ADD_FAILURE() << "no exception";
    } catch (const System::EConvertError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

// ---------------------------------------------------------------------------
// The colour identifier table

TEST(SVGColorTableTest, EveryKeywordReadsInEveryCase) {
  // The table has 147 entries, each named "cla" plus a keyword and opaque. The table is sorted
  // without duplicates under case-insensitive comparison. Each keyword must read back in lower
  // case, in upper case and as the table spells it.
  const auto idents = System::AlphaColorIdents();
  ASSERT_EQ(idents.size(), 147u);
  for (std::size_t i = 0; i < idents.size(); ++i) {
    const String name = idents[i].Name;
    SCOPED_TRACE(System::StringToUTF8(name));
    ASSERT_EQ(name.substr(0, 3), u"cla");
    EXPECT_EQ(idents[i].Value >> 24, 0xFFu);
    if (i > 0) {
      EXPECT_LT(System::CompareText(idents[i - 1].Name, name), 0);
    }
    const String keyword = System::LowerCase(name.substr(3));
    for (const String& text : {keyword, System::UpperCase(keyword), name.substr(3)}) {
      bool isNone = true, isInherit = false;
      EXPECT_EQ(ParseColor(text, Dflt, isNone, isInherit, Current), idents[i].Value);
      EXPECT_FALSE(isNone);
    }
    // What the colour writer makes of the value reads back as the value.
    bool isNone = false, isInherit = false;
    // For the shared values the writer picks the first name, which still reads back as the same
    // value.
    EXPECT_EQ(
        ParseColor(System::LowerCase(System::AlphaColorToString(idents[i].Value)), Dflt, isNone, isInherit, Current),
        idents[i].Value);
  }
}

// The writer drops the "cla" prefix and capitalises only the first letter ("Aliceblue"). Values
// with no name become "#" and eight upper-case hex digits, alpha first.
TEST(SVGColorTableTest, ColourToText) {
  const std::pair<uint32_t, const char16_t*> cases[] = {
      {0xFFFF0000, u"Red"},
      {0xFFF0F8FF, u"Aliceblue"},
      // Shared values: the first keyword in alphabetical order.
      {0xFF00FFFF, u"Aqua"},
      {0xFFFF00FF, u"Fuchsia"},
      {0xFF808080, u"Gray"},
      {0xFFA9A9A9, u"Darkgray"},
      {0xFF2F4F4F, u"Darkslategray"},
      {0xFF778899, u"Lightslategray"},
      // Anything else: "#" and eight digits, alpha first.
      {0x80FF0000, u"#80FF0000"},
      {0x00000000, u"#00000000"},
      {0xFF123456, u"#FF123456"},
  };
  for (const auto& [color, text] : cases) EXPECT_EQ(System::AlphaColorToString(color), text);
}

// StringToAlphaColor accepts a keyword with or without "cla", in any case, "#" or "$" hex, and
// plain decimal. It throws for empty text, a bare "#", unknown names, more than eight hex digits
// and bad digits.
TEST(SVGColorTableTest, TextToColour) {
  EXPECT_EQ(System::StringToAlphaColor(u"claRed"), 0xFFFF0000u);
  EXPECT_EQ(System::StringToAlphaColor(u"NAVY"), 0xFF000080u);
  EXPECT_EQ(System::StringToAlphaColor(u"#80FF0000"), 0x80FF0000u);
  EXPECT_EQ(System::StringToAlphaColor(u"$FF00FF00"), 0xFF00FF00u);
  EXPECT_EQ(System::StringToAlphaColor(u"255"), 255u);
  for (const char16_t* bad : {u"", u"#", u"nosuchcolour", u"#1FFFFFFFF", u"#zz"})
    EXPECT_THROW(System::StringToAlphaColor(bad), System::EConvertError) << System::StringToUTF8(bad);
  // IdentToAlphaColor needs the "cla" prefix and leaves the output untouched when it fails, so
  // color keeps 7.
  System::TAlphaColor color = 7;
  EXPECT_FALSE(System::IdentToAlphaColor(u"red", color));
  EXPECT_FALSE(System::IdentToAlphaColor(u"cla", color));
  EXPECT_EQ(color, 7u);
  EXPECT_TRUE(System::IdentToAlphaColor(u"CLAYELLOWGREEN", color));
  EXPECT_EQ(color, 0xFF9ACD32u);
}

// ---------------------------------------------------------------------------
// Opacity and grey

TEST(SVGColorValuesTest, SetColorOpacity) {
  // The alpha becomes opacity × 255 with the opacity clamped to 0..1 first, and RGB is kept. For
  // example 0.2 gives 51 (0x33), 2.0 gives 0xFF, and 0.5 gives 127.5, which rounds to 128 (0x80).
  const struct {
    uint32_t Color;
    float Opacity;
    uint32_t Expected;
  } cases[] = {
      {0xFFFF0000, 0.5f, 0x80FF0000},  // 127.5 rounds to even
      {0x11223344, 1.0f, 0xFF223344}, {0xFF223344, 0.0f, 0x00223344},  {0xFF223344, 0.2f, 0x33223344},
      {0xFF223344, 2.0f, 0xFF223344}, {0x00223344, -1.0f, 0x00223344},
  };
  for (const auto& c : cases) EXPECT_EQ(SetColorOpacity(c.Color, c.Opacity), c.Expected) << c.Opacity;
}

TEST(SVGColorValuesTest, Grayscale) {
  // Each channel is replaced by a weighted sum and the result is rounded, with alpha kept. White
  // and 0x808080 come back unchanged, and pure red gives 142.8, which becomes 143 (0x8F).
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0xFFFF0000, 0xFF8F8F8F},  // 0.56 * 255 = 142.8
      {0x80FF0000, 0x808F8F8F},  // alpha kept
      {0xFF00FF00, 0xFF545454},  // 84.15
      {0xFF0000FF, 0xFF1C1C1C},  // 28.05
      {0xFFFFFFFF, 0xFFFFFFFF}, {0x00000000, 0x00000000}, {0xFF808080, 0xFF808080},
  };
  for (const auto& [color, gray] : cases) EXPECT_EQ(SVGColorToGrayscale(color), gray) << std::hex << color;
}

// ---------------------------------------------------------------------------
// References

struct TURICase {
  const char16_t* Text;
  // The expected result of the reader named beside each field.
  const char16_t* URI;        // ParseURI
  const char16_t* Local;      // ParseLocalURI
  const char16_t* Reference;  // ParseElementReference
};

// "url(#...)" or "uri(#...)" in any case, and a leading "#", give the id. Three or six hex digits
// after "#" are left to the colour readers, so ParseURI keeps the text and ParseLocalURI gives "".
// ParseElementReference strips one "#" in every case, so "##x" gives "#x", and "#abcd" is an id
// because it has four digits.
const TURICase URICases[] = {
    {u"url(#grad1)", u"grad1", u"grad1", u"grad1"},
    {u"  url(#grad1)  ", u"grad1", u"grad1", u"grad1"},
    {u"URI(#x)", u"x", u"x", u"x"},
    {u"Url(#a b)", u"a b", u"a b", u"a b"},
    {u"url(#)", u"", u"", u""},
    // Quoted forms and blanks after "url(" are not references.
    {u"url('#a')", u"url('#a')", u"", u"url('#a')"},
    {u"url(\"#a\")", u"url(\"#a\")", u"", u"url(\"#a\")"},
    {u"url( #a )", u"url( #a )", u"", u"url( #a )"},
    {u"url(#a", u"url(#a", u"", u"url(#a"},
    {u"url(other.svg#x)", u"url(other.svg#x)", u"", u"url(other.svg#x)"},
    // "#" and an id; 3 or 6 hex digits are a colour for the paint readers.
    {u"#id", u"id", u"id", u"id"},
    {u"#abcd", u"abcd", u"abcd", u"abcd"},
    {u"#abc", u"#abc", u"", u"abc"},
    {u"#bad", u"#bad", u"", u"bad"},
    {u"#c0ffee", u"#c0ffee", u"", u"c0ffee"},
    {u"#C0FFEE", u"#C0FFEE", u"", u"C0FFEE"},
    {u"##x", u"#x", u"#x", u"#x"},
    {u"#", u"", u"", u""},
    // Anything else.
    {u"pic.png", u"pic.png", u"", u"pic.png"},
    {u"bad", u"bad", u"", u"bad"},
    {u"c0ffee", u"c0ffee", u"", u"c0ffee"},
    {u"other.svg#x", u"other.svg#x", u"", u"other.svg#x"},
    {u"data:image/png;base64,AAAA", u"data:image/png;base64,AAAA", u"", u"data:image/png;base64,AAAA"},
    {u"red", u"red", u"", u"red"},
    {u"", u"", u"", u""},
};

TEST(SVGReferenceTest, Readers) {
  for (const TURICase& c : URICases) {
    SCOPED_TRACE(System::StringToUTF8(c.Text));
    EXPECT_EQ(ParseURI(c.Text), c.URI);
    EXPECT_EQ(ParseLocalURI(c.Text), c.Local);
    EXPECT_EQ(ParseElementReference(c.Text), c.Reference);
  }
}

// ElementReferenceToString prefixes "#" and leaves an empty id empty. This lets ids that look like
// colours, such as "c0ffee", round-trip, even though ParseURI would keep "#c0ffee" as a colour.
TEST(SVGReferenceTest, ElementReferencesSurviveARoundTrip) {
  for (const char16_t* href : {u"#bad", u"#c0ffee", u"#abc", u"#id", u"##x"}) {
    const String id = ParseElementReference(href);
    EXPECT_EQ(ElementReferenceToString(id), href);
    EXPECT_EQ(ParseElementReference(ElementReferenceToString(id)), id);
  }
  EXPECT_EQ(ElementReferenceToString(u"bad"), u"#bad");
  EXPECT_EQ(ElementReferenceToString(u""), u"");
}

// In these overloads, a trimmed "inherit" sets the flag and returns the default, and empty text
// returns the default with the flag unchanged. Any other text clears the flag. A bare "#" and
// references that are not local give the default from ParseLocalURI, and "Inherit" is
// case-sensitive, so it is kept as text.
TEST(SVGReferenceTest, InheritConvention) {
  const struct {
    const char16_t* Text;
    bool InheritBefore;
    const char16_t* URI;
    const char16_t* Local;
    bool InheritAfter;
  } cases[] = {
      {u"inherit", false, u"D", u"D", true},
      {u" inherit ", false, u"D", u"D", true},
      {u"", true, u"D", u"D", true},
      {u"", false, u"D", u"D", false},
      {u"url(#a)", true, u"a", u"a", false},
      {u"#abc", false, u"#abc", u"D", false},
      {u"#", false, u"D", u"D", false},
      {u"url(other#x)", false, u"url(other#x)", u"D", false},
      {u"Inherit", false, u"Inherit", u"D", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Text));
    bool inherit = c.InheritBefore;
    EXPECT_EQ(ParseURI(c.Text, u"D", inherit), c.URI);
    EXPECT_EQ(inherit, c.InheritAfter);
    inherit = c.InheritBefore;
    EXPECT_EQ(ParseLocalURI(c.Text, u"D", inherit), c.Local);
    EXPECT_EQ(inherit, c.InheritAfter);
  }
}

// The attribute value is trimmed first: ' #bad ' gives "#bad" from ParseURI, since it looks like a
// colour, and "bad" as an element reference. A null node gives the default.
TEST(SVGReferenceTest, NodeAttributes) {
  Xml::IXMLDocumentPtr doc = Xml::NewXMLDocument();
  doc->LoadFromXML(
      u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
      u"<use xlink:href=' #bad '/><a href='url(#x)'/><image xlink:href='pic.png'/><g/></svg>");
  Xml::IXMLNodePtr root = doc->GetDocumentElement();
  Xml::IXMLNodeListPtr children = root->GetChildNodes();
  Xml::IXMLNodePtr use = children->Get(0), a = children->Get(1), image = children->Get(2), g = children->Get(3);

  EXPECT_EQ(ParseURI(use, u"href", u"D", u"xlink"), u"#bad");
  EXPECT_EQ(ParseElementReference(use, u"href", u"D", u"xlink"), u"bad");
  EXPECT_EQ(ParseURI(image, u"href", u"D", u"xlink"), u"pic.png");
  // No prefix: the attribute without a namespace.
  EXPECT_EQ(ParseURI(a, u"href", u"D", u""), u"x");
  EXPECT_EQ(ParseElementReference(a, u"href", u"D", u""), u"x");
  // Missing attributes, or one outside the namespace asked for, give the default.
  EXPECT_EQ(ParseURI(a, u"href", u"D", u"xlink"), u"D");
  EXPECT_EQ(ParseURI(g, u"href", u"D", u"xlink"), u"D");
  EXPECT_EQ(ParseElementReference(g, u"href", u"D", u"xlink"), u"D");
  EXPECT_EQ(ParseURI(Xml::IXMLNodePtr(), u"href", u"D", u"xlink"), u"D");

  // An xlink prefix that no xmlns:xlink declares is read as written.
  Xml::IXMLDocumentPtr undeclared = Xml::NewXMLDocument();
  undeclared->LoadFromXML(u"<svg xmlns='http://www.w3.org/2000/svg'><use xlink:href='#bad'/></svg>");
  Xml::IXMLNodePtr bare = undeclared->GetDocumentElement()->GetChildNodes()->Get(0);
  EXPECT_EQ(ParseURI(bare, u"href", u"D", u"xlink"), u"#bad");
  EXPECT_EQ(ParseElementReference(bare, u"href", u"D", u"xlink"), u"bad");
}

// ---------------------------------------------------------------------------
// CSS comments

TEST(SVGRemoveCommentsTest, Cases) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"a/* x */b/* y", u"ab/* y"},
      {u"/*/x*/y", u"y"},
      {u"/**/a", u"a"},
      {u"/*/a", u"/*/a"},
      {u"a/*1*/b/*2*/c", u"abc"},
      {u"a/*x/*y*/b*/", u"ab*/"},
      // A cut that brings a '/' and a '*' together opens another comment.
      {u"a//*x*/*b*/c", u"ac"},
      {u"", u""},
      {u"rect { fill: red }", u"rect { fill: red }"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(RemoveComments(text), expected) << System::StringToUTF8(text);
}

// The removal as the plain loop does it: cut the first comment, search again.
String RemoveCommentsByCutting(String s) {
  while (true) {
    const std::size_t open = s.find(u"/*");
    if (open == String::npos) return s;
    const std::size_t close = s.find(u"*/", open + 2);
    if (close == String::npos) return s;
    s.erase(open, close + 2 - open);
  }
}

// All lengths up to 9 give (3^10 − 1) / 2 = 29524 texts, which covers every short interplay of
// '/', '*' and other characters.
TEST(SVGRemoveCommentsTest, MatchesCuttingOneByOneOnEveryShortText) {
  // Every text of up to 9 characters from '/', '*' and 'a'.
  const char16_t alphabet[] = {u'/', u'*', u'a'};
  for (int length = 0; length <= 9; ++length) {
    int total = 1;
    for (int i = 0; i < length; ++i) total *= 3;
    for (int n = 0; n < total; ++n) {
      String s;
      // Writes n in base 3, lowest digit first. For example n = 5 at length 2 gives digits 2 then
      // 1, which is "a*".
      for (int i = 0, k = n; i < length; ++i, k /= 3) s += alphabet[k % 3];
      ASSERT_EQ(RemoveComments(s), RemoveCommentsByCutting(s)) << System::StringToUTF8(s);
    }
  }
}

}  // namespace
