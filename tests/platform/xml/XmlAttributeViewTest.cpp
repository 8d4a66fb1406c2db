// The attribute view reads the same from the XML layer's own nodes as from
// nodes of another implementation of the interfaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xml/Xml.XMLAttributes.h"
#include "platform/xml/Xml.XMLDoc.h"
#include "tests/support/ForeignXmlNode.h"

using namespace Xml;
using System::String;
using System::StringView;

namespace {

constexpr const char16_t* Text =
    u"<svg xmlns:xlink='http://www.w3.org/1999/xlink'><rect id='r' class='' xlink:href='#a' "
    u"title='caf\u00e9 \U0001F600' x='1' p:x='2' xmlns:p='urn:p'/></svg>";

struct TKind {
  const char* Name;
  bool Foreign;
};
constexpr TKind Kinds[] = {{"own node", false}, {"foreign node", true}};

// The rect of Text, as the kind of node asked for, with its document.
struct TFixture {
  IXMLDocumentPtr Document = NewXMLDocument();
  IXMLNodePtr Node;
  explicit TFixture(bool AsForeign) {
    Document->LoadFromXML(Text);
    IXMLNodePtr rect = Document->GetDocumentElement()->GetChildNodes()->Get(0);
    Node = AsForeign ? KxTest::Foreign(rect) : rect;
  }
};

std::string Utf8(StringView S) { return System::StringToUTF8(String(S)); }

}  // namespace

TEST(XmlAttributeView, FindsByQualifiedName) {
  struct TCase {
    const char16_t* Name;
    bool Present;
    const char16_t* Value;
  } cases[] = {
      {u"id", true, u"r"},
      {u"class", true, u""},  // present, empty
      {u"xlink:href", true, u"#a"},
      {u"href", false, u""},  // by the name as written only
      {u"title", true, u"caf\u00e9 \U0001F600"},
      {u"x", true, u"1"},
      {u"p:x", true, u"2"},
      {u"missing", false, u""},
  };
  for (const TKind& kind : Kinds) {
    SCOPED_TRACE(kind.Name);
    TFixture f(kind.Foreign);
    TXMLAttributeView view(f.Node);
    EXPECT_EQ(view.Stored() == nullptr, kind.Foreign);
    std::vector<StringView> found;
    for (const TCase& c : cases) {
      SCOPED_TRACE(Utf8(c.Name));
      EXPECT_EQ(view.Has(c.Name), c.Present);
      const std::optional<StringView> text = view.Find(c.Name);
      ASSERT_EQ(text.has_value(), c.Present);
      if (text) {
        EXPECT_EQ(Utf8(*text), Utf8(c.Value));
        found.push_back(*text);
      }
      String room = u"left over";
      EXPECT_EQ(view.Read(c.Name, room), c.Present);
      EXPECT_EQ(Utf8(room), Utf8(c.Value));
      const std::optional<std::string_view> bytes = view.FindBytes(c.Name);
      ASSERT_EQ(bytes.has_value(), c.Present);
      if (bytes) {
        EXPECT_EQ(std::string(*bytes), Utf8(c.Value));
      }
    }
    // Every text found earlier is still there after the others.
    std::size_t i = 0;
    for (const TCase& c : cases)
      if (c.Present) {
        EXPECT_EQ(Utf8(found[i++]), Utf8(c.Value));
      }
  }
}

TEST(XmlAttributeView, WalksEveryAttributeByLocalName) {
  // Namespace declarations come first, as the layer keeps them.
  const std::vector<std::string> expected = {
      "p=urn:p", "id=r", "class=", "href=#a", "title=caf\xc3\xa9 \xf0\x9f\x98\x80", "x=1", "x=2"};
  for (const TKind& kind : Kinds) {
    SCOPED_TRACE(kind.Name);
    TFixture f(kind.Foreign);
    TXMLAttributeView view(f.Node);
    std::vector<std::string> seen;
    view.ForEach([&](const TXMLAttributeView::TAttribute& Attribute) {
      EXPECT_EQ(Attribute.LocalHash, System::HashString(Attribute.LocalName));
      String value = u"v:";
      Attribute.AppendValueTo(value);
      seen.push_back(Utf8(Attribute.LocalName) + "=" + Utf8(StringView(value).substr(2)));
    });
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(view.Count(), int32_t(seen.size()));
  }
}

// A node with more attributes than the view lists at once, and names that
// share a length: every one is found, and only those.
TEST(XmlAttributeView, ManyAttributesAndNamesOfOneLength) {
  String element = u"<e";
  for (int i = 0; i < 40; ++i) element += u" a" + System::IntToStr(100 + i) + u"='" + System::IntToStr(i) + u"'";
  element += u" b='x' bb='y'/>";
  for (const TKind& kind : Kinds) {
    SCOPED_TRACE(kind.Name);
    IXMLDocumentPtr document = NewXMLDocument();
    document->LoadFromXML(element);
    IXMLNodePtr node = kind.Foreign ? KxTest::Foreign(document->GetDocumentElement()) : document->GetDocumentElement();
    TXMLAttributeView view(node);
    for (int i = 39; i >= 0; --i) {
      const std::optional<StringView> text = view.Find(u"a" + System::IntToStr(100 + i));
      ASSERT_TRUE(text.has_value()) << i;
      EXPECT_EQ(Utf8(*text), std::to_string(i));
    }
    EXPECT_EQ(Utf8(view.Find(u"bb").value_or(u"-")), "y");
    EXPECT_EQ(Utf8(view.Find(u"b").value_or(u"-")), "x");
    EXPECT_FALSE(view.Has(u"a140"));
    EXPECT_FALSE(view.Has(u"c"));
    EXPECT_FALSE(view.Has(u""));
    EXPECT_EQ(view.Count(), 42);
  }
  // A short list: names of one length told apart by their text.
  IXMLDocumentPtr document = NewXMLDocument();
  document->LoadFromXML(u"<e ab='1' cd='2' x='3'/>");
  TXMLAttributeView view(document->GetDocumentElement());
  EXPECT_EQ(Utf8(view.Find(u"cd").value_or(u"-")), "2");
  EXPECT_EQ(Utf8(view.Find(u"ab").value_or(u"-")), "1");
  EXPECT_FALSE(view.Has(u"ef"));
  EXPECT_FALSE(view.Has(u"y"));
}
