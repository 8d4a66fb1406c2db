/*
 * Tests the SVG attribute helpers: the colour, cap and join keyword writers, and reading
 * attributes by name or namespace prefix and child text by name. It also covers writing
 * attributes, delimited lists and child text nodes unless a default says otherwise, and saving
 * presentation properties as attributes or as declarations inside the style attribute. The fixture
 * reloads a small document before each test, so edits made by one test are never seen by another.
 * The cap and join tables are chosen per build, because the two builds have different cap and join
 * types.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/System.Classes.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "svg/types/KxSVGUtils.Attributes.h"

using namespace KX_SVG_NAMESPACE;
using System::String;
using Xml::IXMLNodePtr;

namespace {

// Converts to a std::string so expectations compare with narrow literals and failures print
// readable text.
std::string Utf8(const String& S) { return System::StringToUTF8(S); }

// The SVG namespace URI. It is used to create the root at 450 and to check that a saved child node
// carries the same namespace.
constexpr char16_t SVGNamespace[] = u"http://www.w3.org/2000/svg";

// The build's caps and joins with the keyword each is written as. The FMX
// stroke brush has the flat and the round cap only; the graphics layer's pen
// also has square, triangle and anchor caps and the clipped miter join.
struct TCapCase {
  TSVGStrokeCap Cap;
  const char* Expected;
};
struct TJoinCase {
  TSVGStrokeJoin Join;
  const char* Expected;
};
#if defined(KX_FMX)
const TCapCase CapCases[] = {{SVGStrokeCapFlat, "butt"}, {SVGStrokeCapRound, "round"}};
const TJoinCase JoinCases[] = {
    {SVGStrokeJoinMiter, "miter"}, {SVGStrokeJoinRound, "round"}, {SVGStrokeJoinBevel, "bevel"}};
#else
// Pen caps with no SVG keyword of their own fall back to one. The triangle, diamond, arrow, custom
// and round anchor caps write "round", the no-anchor cap writes "butt" and the square anchor
// writes "square".
const TCapCase CapCases[] = {
    {Kx::TKxGPLineCap::lcFlat, "butt"},         {Kx::TKxGPLineCap::lcSquare, "square"},
    {Kx::TKxGPLineCap::lcRound, "round"},       {Kx::TKxGPLineCap::lcTriangle, "round"},
    {Kx::TKxGPLineCap::lcNoAnchor, "butt"},     {Kx::TKxGPLineCap::lcSquareAnchor, "square"},
    {Kx::TKxGPLineCap::lcRoundAnchor, "round"}, {Kx::TKxGPLineCap::lcDiamondAnchor, "round"},
    {Kx::TKxGPLineCap::lcArrowAnchor, "round"}, {Kx::TKxGPLineCap::lcCustom, "round"},
};
// The clipped miter join has no keyword of its own and is written as "miter", like the plain
// miter.
const TJoinCase JoinCases[] = {{SVGStrokeJoinMiter, "miter"},
                               {Kx::TKxGPStrokeJoin::sjMiterClipped, "miter"},
                               {SVGStrokeJoinBevel, "bevel"},
                               {SVGStrokeJoinRound, "round"}};
#endif

// ---------------------------------------------------------------------------
// Keyword writers

TEST(KeywordWritersTest, ColoursAsKeywordsOrSixHexDigits) {
  // Colours are ARGB with alpha in the top byte. Only a fully opaque value can become a keyword:
  // 0xFF000000 is "black", but 0x00000000, with the same RGB, is "#000000".
  const struct {
    uint32_t Color;
    const char* Expected;
  } cases[] = {
      {0x00000000u, "#000000"},
      {0xFF000000u, "black"},
      {0xFFFF0000u, "red"},
      {0xFFFFFFFFu, "white"},
      {0xFF00FFFFu, "aqua"},  // aqua and cyan share the value: the first name wins
      {0xFF808080u, "gray"},
      {0xFF123456u, "#123456"},
      {0xFFABCDEFu, "#abcdef"},
      // The alpha channel is never written, and a translucent named colour
      // is no keyword.
      {0x80123456u, "#123456"},
      {0x80FF0000u, "#ff0000"},
      {0x00000001u, "#000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    EXPECT_EQ(Utf8(SVGColorToString(TSVGColor(c.Color))), c.Expected);
  }
}

TEST(KeywordWritersTest, CapsAndJoins) {
  // Several caps expect the same keyword, so the ordinal is streamed into the failure message to
  // tell the cases apart.
  for (const TCapCase& c : CapCases) EXPECT_EQ(Utf8(SVGStrokeCapToString(c.Cap)), c.Expected) << int(c.Cap);
  for (const TJoinCase& c : JoinCases) EXPECT_EQ(Utf8(SVGStrokeJoinToString(c.Join)), c.Expected) << int(c.Join);
}

// ---------------------------------------------------------------------------
// A small document to read from and write to

class XmlAttributesTest : public ::testing::Test {
protected:
  void SetUp() override { Load(Fixture); }

  // Replaces the whole document and takes FRoot from the new one. A test can call it again to swap
  // the fixture for its own text, as 404 does.
  void Load(const char16_t* Xml) {
    FDocument = Xml::NewXMLDocument();
    FDocument->LoadFromXML(Xml);
    FRoot = FDocument->GetDocumentElement();
  }
  // Looks the name up among the direct children of Parent only.
  IXMLNodePtr Child(const IXMLNodePtr& Parent, const String& Name) { return Parent->GetChildNodes()->FindNode(Name); }
  IXMLNodePtr Group() { return Child(FRoot, u"g"); }

  // The g element has an attribute with an empty value and a stroke only inside style. The use
  // element carries both an xlink-prefixed and a plain href plus an attribute in a third
  // namespace. The two desc children let the tests see which of several same-named nodes is read
  // or replaced.
  static constexpr char16_t Fixture[] =
      u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' xmlns:my='urn:my'>"
      u"  <title>Root title</title>"
      u"  <g id='g1' fill='red' empty='' style='stroke:blue'>"
      u"    <use xlink:href='#a' href='#plain' my:x='5'/>"
      u"    <desc>first</desc><desc>second</desc>"
      u"  </g>"
      u"</svg>";

  Xml::IXMLDocumentPtr FDocument;
  IXMLNodePtr FRoot;
};

// With no prefix argument, the name is matched as written, prefix included. An attribute that is
// present but empty and one that is absent both give "": stroke exists only inside style, and that
// is not read as an attribute.
TEST_F(XmlAttributesTest, AttributesByNameAsWritten) {
  const IXMLNodePtr use = Child(Group(), u"use");
  EXPECT_EQ(Utf8(ParseAttrString(Group(), u"fill")), "red");
  EXPECT_EQ(Utf8(ParseAttrString(Group(), u"empty")), "");
  EXPECT_EQ(Utf8(ParseAttrString(Group(), u"stroke")), "");
  EXPECT_EQ(Utf8(ParseAttrString(use, u"xlink:href")), "#a");
  EXPECT_EQ(Utf8(ParseAttrString(use, u"href")), "#plain");
}

// With a prefix, the attribute is looked up in the namespace that the prefix is declared for. An
// empty prefix selects the unprefixed attribute, so my:x is found with "my" but gives the default
// "0" with "".
TEST_F(XmlAttributesTest, AttributesByNamespacePrefix) {
  const IXMLNodePtr use = Child(Group(), u"use");
  EXPECT_EQ(Utf8(ParseAttrString(use, u"href", u"none", u"xlink")), "#a");
  EXPECT_EQ(Utf8(ParseAttrString(use, u"href", u"none", u"")), "#plain");
  EXPECT_EQ(Utf8(ParseAttrString(use, u"x", u"0", u"my")), "5");
  EXPECT_EQ(Utf8(ParseAttrString(use, u"x", u"0", u"")), "0");
  EXPECT_EQ(Utf8(ParseAttrString(use, u"title", u"none", u"xlink")), "none");
  // A prefix declared nowhere finds nothing here.
  EXPECT_EQ(Utf8(ParseAttrString(use, u"href", u"none", u"other")), "none");
}

// Even without an xmlns:xlink declaration, the prefixed attribute is still found, while a plain
// href is not taken for the xlink one.
TEST_F(XmlAttributesTest, AnUndeclaredXlinkPrefixIsReadAsWritten) {
  Load(u"<svg xmlns='http://www.w3.org/2000/svg'><image xlink:href='pic.png'/><image href='plain.png'/></svg>");
  const IXMLNodePtr prefixed = FRoot->GetChildNodes()->Get(0);
  const IXMLNodePtr plain = FRoot->GetChildNodes()->Get(1);
  EXPECT_EQ(Utf8(ParseAttrString(prefixed, u"href", u"none", u"xlink")), "pic.png");
  EXPECT_EQ(Utf8(ParseAttrString(plain, u"href", u"none", u"xlink")), "none");
}

// Only direct children are searched: the root's title is not found from g, so the default
// "untitled" comes back. With two desc children, the first one's text is returned.
TEST_F(XmlAttributesTest, TextOfTheFirstChildByName) {
  EXPECT_EQ(Utf8(ParseString(FRoot, u"title", u"untitled")), "Root title");
  EXPECT_EQ(Utf8(ParseString(Group(), u"desc", u"")), "first");
  EXPECT_EQ(Utf8(ParseString(Group(), u"title", u"untitled")), "untitled");
}

// The fourth argument says the value is the default and the fifth says whether a default removes
// the attribute. The return is true only when something was written. The fifth argument has no
// effect on a value that is not a default (421).
TEST_F(XmlAttributesTest, SaveAttrStringWritesUnlessDefault) {
  const IXMLNodePtr g = Group();
  EXPECT_TRUE(SaveAttrString(g, u"fill", u"blue", false, false));
  EXPECT_EQ(Utf8(g->GetAttribute(u"fill")), "blue");
  EXPECT_TRUE(SaveAttrString(g, u"opacity", u"0.5", false, true));
  EXPECT_EQ(Utf8(g->GetAttribute(u"opacity")), "0.5");
  // A default keeps what is there, unless told to remove it.
  EXPECT_FALSE(SaveAttrString(g, u"fill", u"black", true, false));
  EXPECT_EQ(Utf8(g->GetAttribute(u"fill")), "blue");
  EXPECT_FALSE(SaveAttrString(g, u"fill", u"black", true, true));
  EXPECT_FALSE(g->HasAttribute(u"fill"));
  // Removing an attribute that is not there is no error and reports false. The check at 430 shows
  // that unrelated attributes stay.
  EXPECT_FALSE(SaveAttrString(g, u"absent", u"x", true, true));
  EXPECT_FALSE(g->HasAttribute(u"absent"));
  EXPECT_EQ(Utf8(g->GetAttribute(u"id")), "g1");
}

// Items are joined with the given delimiter, and an item containing a blank is quoted whatever the
// delimiter: "b c" becomes "\"b c\"" in both the space- and the comma-separated forms.
TEST_F(XmlAttributesTest, SaveAttrStringWritesDelimitedLists) {
  auto list = System::NewOwned<System::TStringList>();
  list->Add(u"a");
  list->Add(u"b c");
  list->Add(u"d");
  const IXMLNodePtr g = Group();
  EXPECT_TRUE(SaveAttrString(g, u"class", list.get(), false, false, u' '));
  EXPECT_EQ(Utf8(g->GetAttribute(u"class")), "a \"b c\" d");
  EXPECT_TRUE(SaveAttrString(g, u"systemLanguage", list.get(), false, false, u','));
  EXPECT_EQ(Utf8(g->GetAttribute(u"systemLanguage")), "a,\"b c\",d");
  EXPECT_EQ(list->GetDelimiter(), u',');  // the caller's list keeps its settings
  // As a default with removal asked for, the list overload drops the existing class attribute,
  // like the single-value one.
  EXPECT_FALSE(SaveAttrString(g, u"class", list.get(), true, true, u' '));
  EXPECT_FALSE(g->HasAttribute(u"class"));
}

// The document is built in code, with the root created in the SVG namespace. The second save
// replaces the first title's text instead of adding a node, so one child remains. The GetXML check
// shows that the title declares the SVG namespace itself.
TEST_F(XmlAttributesTest, SaveNodeStringKeepsOneChildInTheSVGNamespace) {
  Xml::IXMLDocumentPtr document = Xml::NewXMLDocument();
  document->SetDocumentElement(document->CreateElement(u"svg", SVGNamespace));
  const IXMLNodePtr root = document->GetDocumentElement();
  EXPECT_TRUE(SaveNodeString(root, u"title", u"T", false, false));
  EXPECT_TRUE(SaveNodeString(root, u"title", u"T2", false, true));
  ASSERT_EQ(root->GetChildNodes()->GetCount(), 1);
  const IXMLNodePtr title = root->GetChildNodes()->Get(0);
  EXPECT_EQ(Utf8(title->GetNodeName()), "title");
  EXPECT_EQ(Utf8(title->GetNamespaceURI()), Utf8(SVGNamespace));
  EXPECT_EQ(Utf8(title->GetText()), "T2");
  EXPECT_EQ(Utf8(title->GetXML()), "<title xmlns=\"http://www.w3.org/2000/svg\">T2</title>");

  // A default without removal leaves the existing title in place. With removal it deletes the
  // node, and asking to remove a desc that does not exist returns false.
  EXPECT_FALSE(SaveNodeString(root, u"title", u"", true, false));
  EXPECT_EQ(root->GetChildNodes()->GetCount(), 1);
  EXPECT_FALSE(SaveNodeString(root, u"title", u"", true, true));
  EXPECT_EQ(root->GetChildNodes()->GetCount(), 0);
  EXPECT_FALSE(SaveNodeString(root, u"desc", u"", true, true));
}

// Only the first desc is touched: it is rewritten, then removed, which makes the old second desc,
// "second", the first one found.
TEST_F(XmlAttributesTest, SaveNodeStringReplacesTheFirstOfSeveral) {
  const IXMLNodePtr g = Group();
  EXPECT_TRUE(SaveNodeString(g, u"desc", u"new", false, false));
  EXPECT_EQ(Utf8(ParseString(g, u"desc", u"")), "new");
  EXPECT_FALSE(SaveNodeString(g, u"desc", u"", true, true));
  EXPECT_EQ(Utf8(ParseString(g, u"desc", u"")), "second");
}

// ---------------------------------------------------------------------------
// Presentation properties

struct TStyleCase {
  const char* Name;
  TSVGStyleProperty Prop;
  const char16_t* Value;
  const char16_t* Default;
  // AsStyle puts a declaration into the style attribute instead of setting a separate attribute.
  // IsInherit writes "inherit" instead of Value. SkipDefault leaves out a Value equal to Default.
  bool AsStyle, IsInherit, SkipDefault;
  // The return value SaveStyleProperty is expected to give.
  bool Written;
  const char* Style;      // the node's style attribute afterwards ("-" for none)
  const char* Attribute;  // the property's attribute afterwards ("-" for none)
};

// Each case gets a fresh rect that already has style 'fill:red', so a new declaration is appended
// after "fill:red; ". Fill and stroke are inherited properties: "inherit" is never written for
// fill, and their defaults are written even with SkipDefault. An empty value stands for "none",
// which for clip-path equals the default and is skipped. When inherit is written, Value is not
// used.
TEST(SaveStylePropertyTest, AttributesAndDeclarations) {
  using P = TSVGStyleProperty;
  const TStyleCase cases[] = {
      // Inherit: written only for a property that is not inherited.
      {"opacity inherit as style", P::ipOpacity, u"1", u"1", true, true, true, true, "fill:red; opacity:inherit", "-"},
      {"opacity inherit as attribute", P::ipOpacity, u"", u"1", false, true, false, true, "fill:red", "inherit"},
      {"fill inherit as style", P::ipFill, u"blue", u"black", true, true, false, false, "fill:red", "-"},
      {"fill inherit as attribute", P::ipFill, u"blue", u"black", false, true, false, false, "fill:red", "-"},
      // Defaults: left out only for a property that is not inherited.
      {"opacity default skipped", P::ipOpacity, u"1", u"1", false, false, true, false, "fill:red", "-"},
      {"opacity default kept", P::ipOpacity, u"1", u"1", false, false, false, true, "fill:red", "1"},
      {"fill default written", P::ipFill, u"black", u"black", false, false, true, true, "fill:red", "black"},
      {"stroke empty is none", P::ipStroke, u"", u"none", false, false, true, true, "fill:red", "none"},
      {"clip-path empty is none", P::ipClipPath, u"", u"none", false, false, true, false, "fill:red", "-"},
      {"fill-opacity as style", P::ipFillOpacity, u"0.5", u"1", true, false, true, true, "fill:red; fill-opacity:0.5",
       "-"},
      {"stroke-width as attribute", P::ipStrokeWidth, u"2", u"1", false, false, true, true, "fill:red", "2"},
  };
  for (const TStyleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Xml::IXMLDocumentPtr document = Xml::NewXMLDocument();
    document->LoadFromXML(u"<svg><rect style='fill:red'/></svg>");
    const IXMLNodePtr rect = document->GetDocumentElement()->GetChildNodes()->Get(0);
    EXPECT_EQ(SaveStyleProperty(rect, c.Prop, c.Value, c.Default, c.AsStyle, c.IsInherit, c.SkipDefault), c.Written);
    EXPECT_EQ(Utf8(rect->GetAttribute(u"style")), c.Style);
    // SVGStylePropertyNames maps the property to its attribute name; "-" stands for an attribute
    // that is absent.
    const String name = SVGStylePropertyNames[c.Prop];
    EXPECT_EQ(rect->HasAttribute(name) ? Utf8(rect->GetAttribute(name)) : "-", c.Attribute);
  }
}

// With no style attribute present, the first declaration creates it and later ones are joined with
// "; " in call order.
TEST(SaveStylePropertyTest, DeclarationsStartTheStyleWhenThereIsNone) {
  Xml::IXMLDocumentPtr document = Xml::NewXMLDocument();
  document->LoadFromXML(u"<svg><rect/></svg>");
  const IXMLNodePtr rect = document->GetDocumentElement()->GetChildNodes()->Get(0);
  EXPECT_TRUE(SaveStyleProperty(rect, TSVGStyleProperty::ipOpacity, u"", u"1", true, true, false));
  EXPECT_TRUE(SaveStyleProperty(rect, TSVGStyleProperty::ipFill, u"green", u"black", true, false, true));
  EXPECT_TRUE(SaveStyleProperty(rect, TSVGStyleProperty::ipStroke, u"", u"none", true, false, true));
  EXPECT_EQ(Utf8(rect->GetAttribute(u"style")), "opacity:inherit; fill:green; stroke:none");
}

// A skipped default does not delete an older attribute, so opacity keeps 0.2. A value that is
// written overwrites the existing attribute in place.
TEST(SaveStylePropertyTest, SkippedDefaultDoesNotRemoveAnOldAttributeButAWrittenOneReplacesIt) {
  Xml::IXMLDocumentPtr document = Xml::NewXMLDocument();
  document->LoadFromXML(u"<svg><rect opacity='0.2' fill='red'/></svg>");
  const IXMLNodePtr rect = document->GetDocumentElement()->GetChildNodes()->Get(0);
  EXPECT_FALSE(SaveStyleProperty(rect, TSVGStyleProperty::ipOpacity, u"1", u"1", false, false, true));
  EXPECT_EQ(Utf8(rect->GetAttribute(u"opacity")), "0.2");
  EXPECT_TRUE(SaveStyleProperty(rect, TSVGStyleProperty::ipFill, u"blue", u"black", false, false, true));
  EXPECT_EQ(Utf8(rect->GetAttribute(u"fill")), "blue");
}

}  // namespace
