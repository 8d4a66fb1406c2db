// Loading documents from XML: the document checks, the element factory, style
// sheets, entity references, nested documents, the event order, failures and
// hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/Path.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "tests/support/ForeignXmlNode.h"
#include "tests/support/Raises.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::Utf8;
using System::String;
using System::TObjectPtr;

namespace {

// An element without element children that takes the base rule for its
// child nodes, entered in the registry as rect for the life of the guard.
class TBaseRuleElement : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TBaseRuleElement, TSVGGraphicElement, TSVGElementType::etRectangle)
public:
  using TSVGGraphicElement::TSVGGraphicElement;
};

class TRegisteredRect {
public:
  TRegisteredRect() : FPrevious(SVGClasses()[std::size_t(TSVGElementType::etRectangle)]) {
    RegisterSVGClass(TSVGElementType::etRectangle, TBaseRuleElement::StaticClass());
  }
  ~TRegisteredRect() { RegisterSVGClass(TSVGElementType::etRectangle, FPrevious); }

private:
  TSVGElementClass FPrevious;
};

void Strict(TSVGDocument* Doc) { Doc->SetOptions(Doc->GetOptions().Exclude(TSVGOption::soSkipUnknownXML)); }

// The shape of a tree: class names and ids, children in brackets.
String Shape(TSVGElement* E) {
  String s = String(E->ClassName());
  if (!E->GetID().empty() && !System::StartsText(u"ID#", E->GetID())) s += u"#" + E->GetID();
  if (E->Count() == 0) return s;
  s += u"[";
  for (int i = 0; i < E->Count(); ++i) s += (i ? u" " : u"") + Shape(E->GetItem(i));
  return s + u"]";
}

}  // namespace

// ---------------------------------------------------------------------------
// The document element

TEST(SVGLoadTest, TheDocumentElementIsCheckedBeforeAnythingChanges) {
  struct TCase {
    const char16_t* Text;
    const char* Error;  // "" when the load succeeds
  } cases[] = {
      {u"<svg/>", ""},
      {u"<x:svg xmlns:x='urn:a'/>", ""},
      {u"<svg xmlns='http://www.w3.org/2000/svg'/>", ""},
      {u"<SVG/>", "Not a valid SVG"},
      {u"<g/>", "Not a valid SVG"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Text));
    auto doc = NewDocument();
    doc->LoadFromText(u"<svg><g id='old'/></svg>");
    EXPECT_EQ(KxTest::ErrorOf([&] { doc->LoadFromText(c.Text); }), c.Error);
    EXPECT_EQ(doc->Count(), *c.Error ? 1 : 0);
    EXPECT_EQ(doc->GetUpdateCount(), 0);
  }
  auto doc = NewDocument();
  Xml::IXMLDocumentPtr empty = Xml::NewXMLDocument();
  KxTest::ExpectRaises<ESVGException>([&] { doc->LoadFromXML(empty); }, u"Empty XML document");
}

TEST(SVGLoadTest, MalformedXmlRaisesTheParseErrorAndLeavesTheDocument) {
  const char16_t* texts[] = {u"<svg><g></svg>", u"<svg>\n  <g id='a' id='b'/>\n</svg>", u"", u"<svg", u"text"};
  for (const char16_t* text : texts) {
    SCOPED_TRACE(Utf8(text));
    auto doc = NewDocument();
    doc->LoadFromText(u"<svg><title>Kept</title><g id='kept'/></svg>");
    int changes = 0, loading = 0;
    doc->SetOnChange([&](System::TObject*) { ++changes; });
    doc->SetOnLoading([&](System::TObject*) { ++loading; });
    try {
      doc->LoadFromText(text);
      ADD_FAILURE() << "no parse error";
    } catch (const Xml::EXMLDocError& e) {
      EXPECT_NE(std::string(e.what()).find("ine"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Utf8(Shape(doc.get())), "TSVGDocument[TSVGGroup#kept]");
    EXPECT_EQ(doc->GetTitle(), u"Kept");
    EXPECT_EQ(changes + loading, 0);
  }
}

TEST(SVGLoadTest, DescriptionAndTitleComeFromChildrenWithoutElements) {
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg><desc>About</desc><title>Name</title></svg>");
  EXPECT_EQ(doc->Count(), 0);
  EXPECT_EQ(doc->GetTitle(), u"Name");
  EXPECT_EQ(System::Trim(doc->GetDescription()->GetText()), u"About");
}

// ---------------------------------------------------------------------------
// The element factory

TEST(SVGLoadTest, TheFactoryByNameAndOptions) {
  TRegisteredRect rect;
  struct TCase {
    const char16_t* Text;
    bool Skip;  // soSkipUnknownXML
    const char* Shape;
    const char* Error;
  } cases[] = {
      {u"<svg><g id='a'><defs><g/></defs></g><a/><switch/></svg>", true,
       "TSVGDocument[TSVGGroup#a[TSVGDefs[TSVGGroup]] TSVGALinkElement TSVGSwitch]", ""},
      // Unsupported elements are kept as placeholders, unknown ones dropped.
      {u"<svg><feGaussianBlur/><foo/><g><animate/></g></svg>", true,
       "TSVGDocument[TSVGPlaceholder TSVGGroup[TSVGPlaceholder]]", ""},
      // So are the SVG elements that have no element type, content and all.
      {u"<svg><mask id='m'><rect/></mask><g><cursor/></g><defs><feMergeNode/></defs></svg>", true,
       "TSVGDocument[TSVGPlaceholder#m TSVGGroup[TSVGPlaceholder] TSVGDefs[TSVGPlaceholder]]", ""},
      {u"<svg><g><mask/></g></svg>", false, "TSVGDocument[TSVGGroup]",
       "Unknown SVG element <mask> in document: ntElement"},
      // An unknown element that holds known ones keeps them, in a defs (what
      // it holds may be referenced), nested unknown elements too.
      {u"<svg><foo><g id='x'/><baz><circle/></baz></foo><bar>t<qux/></bar></svg>", true,
       "TSVGDocument[TSVGDefs[TSVGGroup#x TSVGDefs[TSVGCircle]]]", ""},
      {u"<svg><feGaussianBlur/></svg>", false, "TSVGDocument",
       "Unknown SVG element <feGaussianBlur> in document: ntElement"},
      {u"<svg><foo/></svg>", false, "TSVGDocument", "Unknown SVG element <foo> in document: ntElement"},
      {u"<svg><g><foo/></g></svg>", false, "TSVGDocument[TSVGGroup]",
       "Unknown SVG element <foo> in document: ntElement"},
      // An element without element children skips what it does not know,
      // supported or not; editor elements are always skipped.
      {u"<svg><rect><animate/><foo/><title>T</title></rect></svg>", true, "TSVGDocument[TBaseRuleElement]", ""},
      {u"<svg><rect><namedview/><perspective/></rect></svg>", false, "TSVGDocument[TBaseRuleElement]", ""},
      {u"<svg><rect><animate/></rect></svg>", false, "TSVGDocument[TBaseRuleElement]",
       "Unknown SVG element <animate> in document: ntElement"},
      // Comments, processing instructions and text make nothing.
      {u"<svg>text<!-- c --><?pi x?><![CDATA[d]]><g/></svg>", false, "TSVGDocument[TSVGGroup]", ""},
      // Names are compared as written: no class for RECT.
      {u"<svg><RECT/></svg>", true, "TSVGDocument", ""},
      // A type the parent refuses raises; what was read stays.
      {u"<svg><g id='a'/><stop/><g id='b'/></svg>", true, "TSVGDocument[TSVGGroup#a]",
       "SVG element <svg> does not allow children of <stop> element type"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Text));
    auto doc = NewDocument();
    if (!c.Skip) Strict(doc.get());
    int loaded = 0;
    doc->SetOnLoaded([&](System::TObject*) { ++loaded; });
    EXPECT_EQ(KxTest::ErrorOf([&] { doc->LoadFromText(c.Text); }), c.Error);
    EXPECT_EQ(Utf8(Shape(doc.get())), c.Shape);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(doc->GetUpdateCount(), 0);
  }
}

// A placeholder keeps its tag, id and content, and is written under its tag,
// also for an SVG element without an element type (mask).
TEST(SVGLoadTest, PlaceholdersAndMetadataKeepTheirNode) {
  struct TCase {
    const char16_t* Text;
    const char16_t* Tag;
    TSVGElementType Type;
    const char16_t* Content;
  } cases[] = {
      {u"<svg><feGaussianBlur id='e' stdDeviation='2'/></svg>", u"feGaussianBlur", TSVGElementType::etFEGaussianBlur,
       u"stdDeviation=\"2\""},
      {u"<svg><mask id='e'><text>Half</text></mask></svg>", u"mask", TSVGElementType::etNone, u"<text>Half</text>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Tag));
    auto doc = NewDocument();
    doc->LoadFromText(c.Text);
    ASSERT_EQ(doc->Count(), 1);
    auto* placeholder = dynamic_cast<TSVGPlaceholder*>(doc->GetItem(0));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetPlaceholderTag(), c.Tag);
    EXPECT_EQ(placeholder->GetSVGType(), c.Type);
    EXPECT_EQ(placeholder->GetID(), u"e");
    EXPECT_NE(placeholder->GetXML().find(c.Content), String::npos);
    const String text = placeholder->ToString();
    EXPECT_NE(text.find(u"<" + String(c.Tag) + u" id=\"e\""), String::npos) << Utf8(text);
    EXPECT_NE(text.find(c.Content), String::npos) << Utf8(text);
  }
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg><metadata><x a='1'>t</x></metadata></svg>");
  auto* metadata = dynamic_cast<TSVGMetadata*>(doc->GetItem(0));
  ASSERT_NE(metadata, nullptr);
  EXPECT_NE(metadata->GetXML().find(u"<x a=\"1\">t</x>"), String::npos);
}

TEST(SVGLoadTest, ElementsAreOwnedByTheirDocumentAndNestedSvgIsADocument) {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg><g id='outer'><svg id='inner'><style>.a{fill:red}</style><g id='deep'/></svg></g>"
      u"<style>.b{fill:blue}</style></svg>");
  EXPECT_EQ(Utf8(Shape(doc.get())), "TSVGDocument[TSVGGroup#outer[TSVGDocument#inner[TSVGGroup#deep]]]");
  auto* inner = dynamic_cast<TSVGDocument*>(doc->GetItem(0)->GetItem(0));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetOwner(), doc.get());
  EXPECT_EQ(inner->GetItem(0)->GetOwner(), inner);
  EXPECT_EQ(doc->GetItem(0)->GetOwner(), doc.get());
  // Each document keeps its own ids and its own style sheets.
  TSVGElement* found = nullptr;
  EXPECT_TRUE(inner->GetAllItems()->TryGetValue(u"deep", found));
  EXPECT_FALSE(doc->GetAllItems()->TryGetValue(u"deep", found));
  EXPECT_EQ(inner->GetStyles()->Count(), 1);
  EXPECT_EQ(doc->GetStyles()->Count(), 1);
  TSVGStyle* rule = nullptr;
  EXPECT_TRUE(inner->GetStyles()->TryGetValue(u".a", rule));
  EXPECT_TRUE(doc->GetStyles()->TryGetValue(u".b", rule));
}

TEST(SVGLoadTest, ALoadReplacesTheTreeAndTheRulesButKeepsTheSettings) {
  auto doc = NewDocument();
  Strict(doc.get());
  doc->SetDPI(120);
  doc->LoadFromText(u"<svg><style>.a{fill:red}</style><g id='a'/><g id='b'/></svg>");
  doc->LoadFromText(u"<svg><style>.c{fill:red}</style><g id='c'/></svg>");
  EXPECT_EQ(Utf8(Shape(doc.get())), "TSVGDocument[TSVGGroup#c]");
  TSVGElement* found = nullptr;
  EXPECT_FALSE(doc->GetAllItems()->TryGetValue(u"a", found));
  EXPECT_EQ(doc->GetStyles()->Count(), 1);
  EXPECT_EQ(doc->GetDPI(), 120);
  EXPECT_FALSE(doc->GetOptions().Contains(TSVGOption::soSkipUnknownXML));
}

// ---------------------------------------------------------------------------
// Style sheets and entities

TEST(SVGLoadTest, StyleElementsBecomeRules) {
  auto doc = NewDocument();
  std::vector<String> added;
  doc->SetOnAddStyle([&](System::TObject*, TSVGStyle* s) { added.push_back(s->GetName()); });
  doc->LoadFromText(
      u"<svg><style type='text/css'>.a{fill:red}</style>"
      u"<g><style><![CDATA[.a{stroke:blue} rect > .b{opacity:0.5}]]></style></g>"
      u"<style>x<![CDATA[#c{fill:green}]]>y</style></svg>");
  TSVGStyle* a = nullptr;
  ASSERT_TRUE(doc->GetStyles()->TryGetValue(u".a", a));
  EXPECT_EQ(a->GetValue(u"fill"), u"red");
  EXPECT_EQ(a->GetValue(u"stroke"), u"blue");
  TSVGStyle* other = nullptr;
  EXPECT_TRUE(doc->GetStyles()->TryGetValue(u"rect > .b", other));
  EXPECT_TRUE(doc->GetStyles()->TryGetValue(u"#c", other));
  // Text beside a CDATA section is not a style sheet.
  EXPECT_EQ(doc->GetStyles()->Count(), 3);
  EXPECT_EQ(added, (std::vector<String>{u".a", u"rect > .b", u"#c"}));
  EXPECT_EQ(doc->Count(), 1);
}

TEST(SVGLoadTest, EntityReferencesBecomeGroups) {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<!DOCTYPE svg [<!ENTITY shapes \"<g id='e1'/><defs id='e2'/>\"><!ENTITY g 'text'>]>"
      u"<svg>&shapes;<g id='after'>&g;</g></svg>");
  EXPECT_EQ(Utf8(Shape(doc.get())), "TSVGDocument[TSVGGroup[TSVGGroup#e1 TSVGDefs#e2] TSVGGroup#after[TSVGGroup]]");
}

// ---------------------------------------------------------------------------
// Events

// Every kind of container reads its children into its own list, owned by
// the document that reads them; the tree then goes in any order: the
// document whole, a child first, the container first, or the container
// taken out of the tree and freed after its document.
TEST(SVGLoadTest, EveryContainerKindTakesItsChildrenAndGoesInAnyOrder) {
  struct Case {
    const char16_t* Markup;  // the container, id "k", with two children
    const char16_t* Shape;
  };
  const Case cases[] = {
      {u"<g id='k'><rect id='r'/><g id='s'/></g>", u"TSVGGroup#k[TSVGRectangle#r TSVGGroup#s]"},
      {u"<defs id='k'><rect id='r'/><g id='s'/></defs>", u"TSVGDefs#k[TSVGRectangle#r TSVGGroup#s]"},
      {u"<a id='k'><rect id='r'/><g id='s'/></a>", u"TSVGALinkElement#k[TSVGRectangle#r TSVGGroup#s]"},
      {u"<switch id='k'><rect id='r'/><g id='s'/></switch>", u"TSVGSwitch#k[TSVGRectangle#r TSVGGroup#s]"},
      {u"<symbol id='k'><rect id='r'/><g id='s'/></symbol>", u"TSVGSymbol#k[TSVGRectangle#r TSVGGroup#s]"},
      {u"<marker id='k'><rect id='r'/><g id='s'/></marker>", u"TSVGMarker#k[TSVGRectangle#r TSVGGroup#s]"},
      {u"<pattern id='k'><rect id='r'/><g id='s'/></pattern>", u"TSVGPattern#k[TSVGRectangle#r TSVGGroup#s]"},
      {u"<clipPath id='k'><rect id='r'/><circle id='s'/></clipPath>", u"TSVGClipPath#k[TSVGRectangle#r TSVGCircle#s]"},
      {u"<svg id='k'><rect id='r'/><g id='s'/></svg>", u"TSVGDocument#k[TSVGRectangle#r TSVGGroup#s]"},
      {u"<linearGradient id='k'><stop id='r'/><stop id='s'/></linearGradient>",
       u"TSVGLinearGradient#k[TSVGGradientStop#r TSVGGradientStop#s]"},
      {u"<radialGradient id='k'><stop id='r'/><stop id='s'/></radialGradient>",
       u"TSVGRadialGradient#k[TSVGGradientStop#r TSVGGradientStop#s]"},
  };
  enum class First { Document, Child, Container, ContainerOutlivesDocument };
  for (const Case& c : cases) {
    for (const First first : {First::Document, First::Child, First::Container, First::ContainerOutlivesDocument}) {
      SCOPED_TRACE(Utf8(c.Markup) + " " + std::to_string(int(first)));
      auto doc = NewDocument();
      doc->LoadFromText(String(u"<svg>") + c.Markup + u"<rect id='after'/></svg>");
      ASSERT_EQ(doc->Count(), 2);
      TSVGElement* k = doc->GetItem(0);
      EXPECT_EQ(Shape(k), c.Shape);
      EXPECT_EQ(k->GetParent(), doc.get());
      // A nested svg owns what it reads.
      TSVGDocument* owner = k->Is<TSVGDocument>() ? static_cast<TSVGDocument*>(k) : doc.get();
      for (int i = 0; i < k->Count(); ++i) {
        EXPECT_EQ(k->GetItem(i)->GetParent(), k);
        EXPECT_EQ(k->GetItem(i)->GetOwner(), owner);
      }
      TSVGElement* child = k->GetItem(0);
      switch (first) {
        case First::Document:
          doc.reset();
          break;
        case First::Child:
          System::Free(child);
          EXPECT_EQ(k->Count(), 1);
          EXPECT_EQ(Utf8(k->GetItem(0)->GetID()), "s");
          doc.reset();
          break;
        case First::Container:
          System::Free(k);
          EXPECT_EQ(doc->Count(), 1);
          EXPECT_EQ(Utf8(doc->GetItem(0)->GetID()), "after");
          doc.reset();
          break;
        case First::ContainerOutlivesDocument:
          doc->GetItems()->Extract(k);
          EXPECT_EQ(k->GetParent(), nullptr);
          doc.reset();
          EXPECT_EQ(k->Count(), 2);
          System::Free(k);
          break;
      }
    }
  }
}

// A child its parent refuses ends the load with the tree read so far; the
// refused element is freed and the rest goes with the document, also when
// a handler had added an element of its own to the parent while it was
// being read.
TEST(SVGLoadTest, ARefusedChildLeavesWhatWasReadAndAHandlersElementInPlace) {
  for (const bool handlerAdds : {false, true}) {
    SCOPED_TRACE(handlerAdds);
    auto doc = NewDocument();
    TSVGElement* added = nullptr;
    if (handlerAdds)
      doc->SetOnParsingNode([&](System::TObject* Sender, const Xml::IXMLNodePtr& Node) {
        if (Node->GetLocalName() != u"g" || added) return;
        added = System::New<TSVGGroup>(doc.get());
        static_cast<TSVGElement*>(Sender)->Add(added);
      });
    KxTest::ExpectRaises<ESVGException>(
        [&] { doc->LoadFromText(u"<svg><g id='g'><rect id='r'/><stop id='bad'/><rect id='never'/></g></svg>"); },
        u"SVG element <g> does not allow children of <stop> element type");
    ASSERT_EQ(doc->Count(), 1);
    TSVGElement* g = doc->GetItem(0);
    ASSERT_EQ(g->Count(), handlerAdds ? 2 : 1);
    if (handlerAdds) {
      EXPECT_EQ(g->GetItem(0), added);
    }
    EXPECT_EQ(Utf8(g->GetItem(g->Count() - 1)->GetID()), "r");
    EXPECT_EQ(doc->GetUpdateCount(), 0);
    TSVGElement* found = nullptr;
    EXPECT_FALSE(doc->GetAllItems()->TryGetValue(u"bad", found));
    EXPECT_FALSE(doc->GetAllItems()->TryGetValue(u"never", found));
  }
}

TEST(SVGLoadTest, TheEventOrder) {
  auto doc = NewDocument();
  std::vector<std::string> log;
  auto name = [&](System::TObject* o) {
    auto* e = dynamic_cast<TSVGElement*>(o);
    if (!o) return std::string("nil");
    if (o == doc.get()) return std::string("doc");
    // An element is in the tree, with its automatic id, when its parsing
    // starts; its own id is read after that.
    return System::StartsText(u"ID#", e->GetID()) ? std::string("new") : Utf8(e->GetID());
  };
  doc->SetOnLoading([&](System::TObject* s) { log.push_back("loading " + name(s)); });
  doc->SetOnParsingNode([&](System::TObject* s, const Xml::IXMLNodePtr& n) {
    log.push_back("parsing " + name(s) + " " + Utf8(n->GetLocalName()));
  });
  doc->SetOnParsedNode([&](System::TObject*, TSVGElement* e) { log.push_back("parsed " + name(e)); });
  doc->SetOnAddStyle([&](System::TObject*, TSVGStyle* s) { log.push_back("style " + Utf8(s->GetName())); });
  doc->SetOnAddElement([&](System::TObject*, TSVGElement* e) { log.push_back("add " + name(e)); });
  doc->SetOnLoaded([&](System::TObject* s) { log.push_back("loaded " + name(s)); });
  doc->SetOnChange([&](System::TObject* s) { log.push_back("change " + name(s)); });
  doc->LoadFromText(u"<svg><g id='a'><g id='b'/></g><style>.x{}</style><g id='c'/></svg>");
  EXPECT_EQ(log, (std::vector<std::string>{"loading doc", "parsing doc svg", "parsing new g", "parsing new g",
                                           "parsed b", "parsed a", "style .x", "parsing new g", "parsed c",
                                           "parsed doc", "loaded doc", "change nil"}));
}

TEST(SVGLoadTest, LoadsInARowOnOneThreadStayApart) {
  // Each load reads its own text, through streams and texts alike, whatever
  // came before it on the thread: a failed parse, a node a handler kept, or
  // a load started from a handler inside another.
  auto doc = NewDocument();
  const std::string texts[] = {
      "<svg><g id='a'/></svg>",
      "<svg xmlns='http://www.w3.org/2000/svg'><rect id='r' width='3'/><circle id='c' r='2'/></svg>",
      "<svg><g id='a'>",
      "<svg><path id='p' d='M0 0L1 1'/></svg>",
  };
  const std::string shapes[] = {"TSVGDocument[TSVGGroup#a]", "TSVGDocument[TSVGRectangle#r TSVGCircle#c]", "",
                                "TSVGDocument[TSVGPathElement#p]"};
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < std::size(texts); ++i) {
      System::TPointerStream stream(texts[i].data(), int64_t(texts[i].size()));
      if (shapes[i].empty()) {
        EXPECT_THROW(doc->LoadFromStream(&stream), std::exception);
        EXPECT_THROW(doc->LoadFromText(System::UTF8ToString(texts[i])), std::exception);
        continue;
      }
      doc->LoadFromStream(&stream);
      EXPECT_EQ(Utf8(Shape(doc.get())), shapes[i]);
      doc->LoadFromText(System::UTF8ToString(texts[i]));
      EXPECT_EQ(Utf8(Shape(doc.get())), shapes[i]);
    }
  // A node kept from a load outlives it and the loads after it.
  Xml::IXMLNodePtr kept;
  doc->SetOnParsingNode([&](System::TObject*, const Xml::IXMLNodePtr& Node) {
    if (Node->GetLocalName() == u"rect") kept = Node;
  });
  doc->LoadFromText(System::UTF8ToString(texts[1]));
  doc->SetOnParsingNode(nullptr);
  doc->LoadFromText(System::UTF8ToString(texts[3]));
  doc->LoadFromText(System::UTF8ToString(texts[0]));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->GetAttribute(u"width"), u"3");
  EXPECT_EQ(Utf8(Shape(doc.get())), shapes[0]);
  // A load inside a load.
  auto inner = NewDocument();
  doc->SetOnParsingNode([&](System::TObject*, const Xml::IXMLNodePtr& Node) {
    if (Node->GetLocalName() == u"path") inner->LoadFromText(System::UTF8ToString(texts[1]));
  });
  doc->LoadFromText(System::UTF8ToString(texts[3]));
  EXPECT_EQ(Utf8(Shape(doc.get())), shapes[3]);
  EXPECT_EQ(Utf8(Shape(inner.get())), shapes[1]);
  doc->LoadFromText(System::UTF8ToString(texts[0]));
  EXPECT_EQ(Utf8(Shape(doc.get())), shapes[0]);
  EXPECT_EQ(kept->GetAttribute(u"width"), u"3");
}

namespace {

// The ids of a tree in tree order, and the id table of each document in it
// (keys with the tree position of their element), so two loads compare.
std::string IdsAndTables(TSVGDocument* Doc) {
  std::vector<TSVGElement*> order;
  std::function<void(TSVGElement*)> walk = [&](TSVGElement* e) {
    order.push_back(e);
    for (int i = 0; i < e->Count(); ++i) walk(e->GetItem(i));
  };
  walk(Doc);
  std::string s;
  for (TSVGElement* e : order) s += "'" + Utf8(e->GetID()) + "' ";
  for (TSVGElement* e : order)
    if (auto* doc = dynamic_cast<TSVGDocument*>(e)) {
      std::vector<std::string> entries;
      doc->GetAllItems()->ForEachPair([&](const String& Key, TSVGElement* Element) {
        const auto at = std::find(order.begin(), order.end(), Element);
        entries.push_back(Utf8(Key) + "=" + (at == order.end() ? "out" : std::to_string(at - order.begin())));
      });
      std::sort(entries.begin(), entries.end());
      s += "|";
      for (const std::string& entry : entries) s += " " + entry;
    }
  return s;
}

}  // namespace

TEST(SVGLoadTest, PathDataAndTitlesAreReadFromTheirNodesEachTime) {
  // Texts that the reader parses or compares and then drops: each element
  // gets its own, whatever was read before it (longer, shorter, very long).
  const String longData = [] {
    String d = u"M0 0";
    for (int i = 0; i < 20000; ++i) d += u" L" + System::IntToStr(i % 97) + u" 1";
    return d;
  }();
  struct TCase {
    String Text;
    int Points;
    const char16_t* Title;
  };
  const TCase cases[] = {
      {u"<path d='M0 0 L10 0 L10 10 Z'><title>First</title></path>", 4, u"First"},
      {u"<path d='M1 1'/>", 1, u""},
      {u"<path d='" + longData + u"'><title>a</title><title>last</title></path>", 20001, u"last"},
      {u"<path d='M0 0 L1 1' title='attribute'/>", 2, u"attribute"},
      {u"<path d='M0 0 L1 1' title='attribute'><title>child</title></path>", 2, u"child"},
      {u"<path d='M0 0\u00a0L5 5'><title>x<![CDATA[<y>]]>\u00e9\U0001F600</title></path>", 1, u"x<y>\u00e9\U0001F600"},
      {u"<path><title></title></path>", 0, u""},
  };
  auto doc = NewDocument();
  String all = u"<svg>";
  for (const TCase& c : cases) all += c.Text;
  doc->LoadFromText(all + u"</svg>");
  ASSERT_EQ(doc->Count(), int(std::size(cases)));
  for (int i = 0; i < doc->Count(); ++i) {
    SCOPED_TRACE(i);
    auto* path = dynamic_cast<TSVGPathElement*>(doc->GetItem(i));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetData()->GetCount(), cases[i].Points);
    EXPECT_EQ(path->GetTitle(), String(cases[i].Title));
  }
  // The first desc and title children by name, whatever kind of node bears
  // it; the title children read afterwards have the last word.
  doc->LoadFromText(
      u"<!DOCTYPE svg [<!ENTITY title 'entity'>]><svg>"
      u"<path><?title instruction?><desc>D1</desc><desc>D2</desc></path>"
      u"<path>&title;<title>T<!--c-->U</title></path>"
      u"<path title='A'><title/></path>"
      u"<g><desc>x<![CDATA[y]]></desc><title>gt</title></g></svg>");
  const std::pair<const char16_t*, const char16_t*> texts[] = {
      {u"instruction", u"D2"}, {u"TU", u""}, {u"", u""}, {u"gt", u"xy"}};
  ASSERT_EQ(doc->Count(), int(std::size(texts)));
  for (int i = 0; i < doc->Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(doc->GetItem(i)->GetTitle(), String(texts[i].first));
    EXPECT_EQ(System::Trim(doc->GetItem(i)->GetDescription()->GetText()), String(texts[i].second));
  }
}

TEST(SVGLoadTest, TheLastTitleChildHasTheWordAfterAHandlerChangedTheTitle) {
  // The title read with the attributes is compared with each title child;
  // a handler that changed it in between does not keep its value.
  auto doc = NewDocument();
  doc->SetOnParsingNode([&](System::TObject* s, const Xml::IXMLNodePtr&) {
    auto* e = dynamic_cast<TSVGElement*>(s);
    if (e && e->GetParent() && e->GetParent() != doc.get()) e->GetParent()->SetTitle(u"from handler");
  });
  doc->LoadFromText(
      u"<svg><text><tspan>a</tspan><title>Same</title></text>"
      u"<text><tspan>b</tspan><title>\u00e9t\u00e9</title></text>"
      u"<text><title>T</title><tspan>c</tspan></text></svg>");
  ASSERT_EQ(doc->Count(), 3);
  EXPECT_EQ(doc->GetItem(0)->GetTitle(), u"Same");
  EXPECT_EQ(doc->GetItem(1)->GetTitle(), u"\u00e9t\u00e9");
  // Set by the handler of the span after the title child.
  EXPECT_EQ(doc->GetItem(2)->GetTitle(), u"from handler");
}

TEST(SVGLoadTest, AnElementReadAgainTakesEachAttributeFromTheNewNode) {
  auto doc = NewDocument();
  TObjectPtr<TSVGGroup> g(System::New<TSVGGroup>(doc.get()));
  auto read = [&](const char16_t* Text) {
    Xml::IXMLDocumentPtr xml = Xml::NewXMLDocument();
    xml->LoadFromXML(Text);
    g->LoadFromXML(xml->GetDocumentElement());
  };
  read(
      u"<g id='r' lang='en' class=' a  b ' title='T' requiredFeatures='' systemLanguage='fr' x='10%' y='2' "
      u"width='5' height='6' transform=' translate(1 2) ' font-size='10' style='font-size:20px'/>");
  EXPECT_EQ(g->GetID(), u"r");
  EXPECT_EQ(g->GetLanguage(), u"en");
  EXPECT_EQ(g->GetClasses()->Count(), 2);
  EXPECT_EQ(g->GetTitle(), u"T");
  ASSERT_EQ(g->GetRequiredFeatures()->Count(), 1);
  EXPECT_EQ(g->GetRequiredFeatures()->GetStrings(0), u"");
  EXPECT_EQ(g->GetSystemLanguages()->Count(), 1);
  EXPECT_TRUE(g->GetXu()->GetIsPercent());
  EXPECT_FLOAT_EQ(g->GetXu()->GetRaw(), 0.1f);
  EXPECT_FLOAT_EQ(g->GetYu()->GetRaw(), 2);
  EXPECT_FLOAT_EQ(g->GetWidthU()->GetRaw(), 5);
  EXPECT_FLOAT_EQ(g->GetHeightU()->GetRaw(), 6);
  EXPECT_EQ(Utf8(g->GetTransformMatrix()), "translate(1 2)");
  EXPECT_FLOAT_EQ(g->GetFont()->GetSize(), 20);
  // What the new node lacks is cleared, except the id, the lengths and the
  // font size, which only a present attribute sets.
  read(u"<g transform=' '/>");
  EXPECT_EQ(g->GetID(), u"r");
  EXPECT_EQ(g->GetLanguage(), u"");
  EXPECT_EQ(g->GetClasses()->Count(), 0);
  EXPECT_EQ(g->GetTitle(), u"");
  EXPECT_EQ(g->GetRequiredFeatures()->Count(), 0);
  EXPECT_EQ(g->GetSystemLanguages()->Count(), 0);
  EXPECT_FLOAT_EQ(g->GetXu()->GetRaw(), 0.1f);
  EXPECT_FLOAT_EQ(g->GetHeightU()->GetRaw(), 6);
  EXPECT_EQ(Utf8(g->GetTransformMatrix()), "");
  EXPECT_FLOAT_EQ(g->GetFont()->GetSize(), 20);
  read(u"<g transform='scale(2)'/>");
  EXPECT_EQ(Utf8(g->GetTransformMatrix()), "scale(2 2)");
  read(u"<g/>");
  EXPECT_EQ(Utf8(g->GetTransformMatrix()), "");
}

// A tree read from nodes of another implementation of the XML interfaces
// is the tree read from the XML layer's own: every attribute an element
// reads (core attributes, the style attribute under any prefix, presentation
// attributes, lengths, transforms, path data, references) and the rules of
// style elements, as saving both shows.
TEST(SVGLoadTest, NodesOfAnotherImplementationReadAsTheLayersOwn) {
  const char16_t* texts[] = {
      u"<svg xmlns:xlink='http://www.w3.org/1999/xlink' width='100' height='50%' viewBox='0 0 10 10'>"
      u"<style><![CDATA[.a{fill:red} #p{stroke:blue}]]></style>"
      u"<g id='g' class=' a  b ' lang='en' title='T' requiredFeatures='' systemLanguage='fr, de' "
      u"transform=' translate(1 2) ' font-size='10' style='font-size:20px;opacity:0.5'>"
      u"<desc>caf\u00e9</desc><rect id='r' x='10%' y='2' width='5' height='6' fill='#010203' stroke-width='2mm'/>"
      u"<path id='p' d='M0 0L10 10z' pathLength='20' marker='url(#m)'/></g>"
      u"<linearGradient id='lg' xlink:href='#lg0' gradientUnits='userSpaceOnUse'><stop offset='0.5' "
      u"stop-color='red'/></linearGradient><use id='u' xlink:href='#r' x='1'/>"
      u"<rect id='q' xmlns:p='urn:p' p:style='fill:blue' class='a'/></svg>",
      u"<svg><rect id='ID#7' title='only an attribute'/><circle r='2' title='x'><title>child</title></circle></svg>",
  };
  auto saved = [](TSVGDocument* Doc) {
    System::TMemoryStream stream;
    Doc->SaveToStream(&stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
  };
  for (const char16_t* text : texts) {
    SCOPED_TRACE(Utf8(text));
    auto own = NewDocument();
    own->LoadFromText(text);
    Xml::IXMLDocumentPtr xml = Xml::NewXMLDocument();
    xml->LoadFromXML(text);
    auto foreign = NewDocument();
    foreign->LoadFromXML(KxTest::Foreign(xml->GetDocumentElement()));
    EXPECT_EQ(Utf8(Shape(foreign.get())), Utf8(Shape(own.get())));
    EXPECT_EQ(saved(foreign.get()), saved(own.get()));
    EXPECT_EQ(foreign->GetStyles()->Count(), own->GetStyles()->Count());
    for (const auto& entry : own->GetAllItems()->ToArray()) {
      SCOPED_TRACE(Utf8(entry.Key));
      TSVGElement* other = nullptr;
      ASSERT_TRUE(foreign->GetAllItems()->TryGetValue(entry.Key, other));
      TSVGElement* e = entry.Value;
      EXPECT_EQ(Utf8(other->GetTitle()), Utf8(e->GetTitle()));
      EXPECT_EQ(Utf8(other->GetLanguage()), Utf8(e->GetLanguage()));
      EXPECT_EQ(Utf8(other->GetClasses()->GetText()), Utf8(e->GetClasses()->GetText()));
      EXPECT_EQ(Utf8(other->GetRequiredFeatures()->GetText()), Utf8(e->GetRequiredFeatures()->GetText()));
      EXPECT_EQ(Utf8(other->GetSystemLanguages()->GetText()), Utf8(e->GetSystemLanguages()->GetText()));
      EXPECT_EQ(Utf8(other->GetDescription()->GetText()), Utf8(e->GetDescription()->GetText()));
      auto* g = dynamic_cast<TSVGGraphicElement*>(e);
      auto* h = dynamic_cast<TSVGGraphicElement*>(other);
      ASSERT_EQ(g != nullptr, h != nullptr);
      if (!g) continue;
      EXPECT_EQ(Utf8(h->GetStyle()->StylesToString()), Utf8(g->GetStyle()->StylesToString()));
      EXPECT_EQ(Utf8(h->GetTransformMatrix()), Utf8(g->GetTransformMatrix()));
      EXPECT_EQ(uint32_t(h->GetBrush()->GetColor()), uint32_t(g->GetBrush()->GetColor()));
      EXPECT_FLOAT_EQ(h->GetFont()->GetSize(), g->GetFont()->GetSize());
    }
  }
}

// Elements of one load that read the same class text share it; each still
// has classes of its own to change, and frees in any order. A load that a
// parsing handler runs meanwhile keeps its texts apart, and a document whose
// class texts hardly repeat reads every one of them.
TEST(SVGLoadTest, RepeatedClassTextsAreSharedButEachElementsOwn) {
  String text = u"<svg><rect class='a b'/><rect class='a b'/><rect class=' '/><rect class='a,b c'/>";
  for (int i = 0; i < 1500; ++i) text += u"<circle class='c" + System::IntToStr(i) + u" a b'/>";
  text += u"<g class='a b'><rect class='a b'/></g></svg>";
  auto doc = NewDocument();
  String inner;
  doc->SetOnParsingNode([&](System::TObject*, const Xml::IXMLNodePtr&) {
    if (!inner.empty()) return;
    auto other = NewDocument();
    other->LoadFromText(u"<svg><rect class='a b'/><rect class='x'/></svg>");
    inner = other->GetItem(0)->GetClasses()->GetText() + other->GetItem(1)->GetClasses()->GetText();
  });
  doc->LoadFromText(text);
  EXPECT_EQ(Utf8(inner), "a\nb\nx\n");
  ASSERT_EQ(doc->Count(), 1505);
  // The classes as the selectors see them, and where they are kept.
  auto view = [](TSVGElement* e) {
    System::StringView v;
    String room;
    EXPECT_TRUE(e->GetSelectorClasses(v, room));
    return String(v);
  };
  auto place = [](TSVGElement* e) {
    System::StringView v;
    String room;
    e->GetSelectorClasses(v, room);
    return room.empty() ? v.data() : nullptr;
  };
  TSVGElement* first = doc->GetItem(0);
  TSVGElement* second = doc->GetItem(1);
  TSVGElement* nested = doc->GetItem(1504)->GetItem(0);
  EXPECT_NE(place(first), nullptr);
  EXPECT_EQ(place(first), place(second));
  EXPECT_EQ(place(first), place(nested));
  EXPECT_EQ(view(first), u"a b");
  EXPECT_EQ(doc->GetItem(2)->GetClasses()->Count(), 0);
  EXPECT_EQ(Utf8(doc->GetItem(3)->GetClasses()->GetText()), "a\nb\nc\n");
  for (int i : {0, 999, 1499}) {
    TSVGElement* circle = doc->GetItem(4 + i);
    EXPECT_EQ(view(circle), u"c" + System::IntToStr(i) + u" a b") << i;
  }
  // One element's classes change alone; the others keep the shared text
  // after the first is freed.
  first->GetClasses()->Add(u"d");
  EXPECT_EQ(view(first), u"a b d");
  EXPECT_EQ(view(second), u"a b");
  System::Free(first);
  System::Free(doc->GetItem(0));
  EXPECT_EQ(view(nested), u"a b");
  EXPECT_EQ(Utf8(nested->GetClasses()->GetText()), "a\nb\n");
  // A clone into another document takes the classes, not the share.
  auto other = NewDocument();
  TObjectPtr<TSVGElement> clone(doc->GetItem(doc->Count() - 1)->Clone(other.get()));
  doc.reset();
  EXPECT_EQ(Utf8(clone->GetItem(0)->GetClasses()->GetText()), "a\nb\n");
}

TEST(SVGLoadTest, AHandlerMayLoadWhileAPathReadsItsData) {
  // A path read on its own tells the document of its new data; the change
  // handler loads another document, whose paths read their data meanwhile.
  auto doc = NewDocument();
  auto other = NewDocument();
  int loads = 0;
  doc->SetOnChange([&](System::TObject*) {
    ++loads;  // at every change, so also at the one the data makes
    other->LoadFromText(u"<svg><path d='M0 0 L1 1 L2 2 L3 3 L4 4'/><path d='M9 9'/></svg>");
  });
  Xml::IXMLDocumentPtr xml = Xml::NewXMLDocument();
  xml->LoadFromXML(u"<path d='M0 0 L10 0 L10 10'><title>outer title</title></path>");
  TObjectPtr<TSVGPathElement> path(System::New<TSVGPathElement>(doc.get()));
  path->LoadFromXML(xml->GetDocumentElement());
  EXPECT_GE(loads, 1);
  EXPECT_EQ(path->GetData()->GetCount(), 3);
  EXPECT_EQ(path->GetData()->GetPoint(2).Point.X, 10);
  EXPECT_EQ(path->GetTitle(), u"outer title");
  ASSERT_EQ(other->Count(), 2);
  EXPECT_EQ(dynamic_cast<TSVGPathElement*>(other->GetItem(0))->GetData()->GetCount(), 5);
  EXPECT_EQ(dynamic_cast<TSVGPathElement*>(other->GetItem(1))->GetData()->GetCount(), 1);
}

TEST(SVGLoadTest, IdsAreTheSameWhetherOrNotParsingIsWatched) {
  // A parsing handler sees every element with its automatic id first; the
  // ids and tables after the load never depend on it.
  const char16_t* documents[] = {
      u"<svg><g id='a'><rect id='b'/><rect/></g><g/><circle id='c'/></svg>",
      u"<svg><rect id='a'/><rect id='a'/><rect id='a'/><rect/></svg>",
      u"<svg><rect/><rect id='ID#1'/><rect id='ID#3'/><rect/><rect/></svg>",
      u"<svg><rect id=''/><rect id=' '/><rect id='x'/><rect id=''/></svg>",
      u"<svg><rect id='ID#2 Copy'/><rect id='ID#2'/><rect/><rect/></svg>",
      u"<svg><rect id='\u00e9'/><rect id='ID\u00e9'/><rect id='\u00c9D#1'/><rect/><rect/></svg>",
      u"<svg id='top'><svg id='inner'><rect id='a'/><rect/></svg><rect id='a'/></svg>",
      u"<!DOCTYPE svg [<!ENTITY e \"<rect id='r'/><rect/>\">]><svg>&e;<g id='g'>&e;</g></svg>",
      u"<svg><linearGradient id='l'><stop id='s'/><stop/></linearGradient><text id='t'>a<tspan "
      u"id='p'>b</tspan></text></svg>",
  };
  for (const char16_t* text : documents) {
    // The events other than parsing come the same, with the same ids.
    auto record = [](TSVGDocument* Doc, std::vector<std::string>& Log) {
      Doc->SetOnParsedNode([&Log](System::TObject*, TSVGElement* e) { Log.push_back("parsed " + Utf8(e->GetID())); });
      Doc->SetOnAddElement([&Log](System::TObject*, TSVGElement* e) { Log.push_back("add " + Utf8(e->GetID())); });
      Doc->SetOnLoaded([&Log](System::TObject*) { Log.push_back("loaded"); });
      Doc->SetOnChange([&Log](System::TObject* s) { Log.push_back(s ? "change" : "change nil"); });
    };
    std::vector<std::string> watchedLog, plainLog;
    auto watched = NewDocument();
    record(watched.get(), watchedLog);
    int parsed = 0;
    watched->SetOnParsingNode([&](System::TObject*, const Xml::IXMLNodePtr&) { ++parsed; });
    watched->LoadFromText(text);
    EXPECT_GT(parsed, 0);
    auto plain = NewDocument();
    record(plain.get(), plainLog);
    plain->LoadFromText(text);
    EXPECT_EQ(plainLog, watchedLog) << Utf8(text);
    EXPECT_EQ(IdsAndTables(plain.get()), IdsAndTables(watched.get())) << Utf8(text);
    // Loading again over the same document gives the same again.
    plain->LoadFromText(text);
    EXPECT_EQ(IdsAndTables(plain.get()), IdsAndTables(watched.get())) << Utf8(text);
    // An id table that the application hears gets the same entries, each
    // one announced as it comes.
    auto heard = NewDocument();
    std::vector<String> announced;
    heard->GetAllItems()->SetOnKeyNotify([&](System::TObject*, const String& Key, TSVGElementNotification Action) {
      if (Action == TSVGElementNotification::cnAdded) announced.push_back(Key);
    });
    heard->LoadFromText(text);
    EXPECT_EQ(IdsAndTables(heard.get()), IdsAndTables(plain.get())) << Utf8(text);
    for (const String& id : {heard->GetItem(0)->GetID(), heard->GetItem(heard->Count() - 1)->GetID()})
      EXPECT_NE(std::find(announced.begin(), announced.end(), id), announced.end()) << Utf8(id);
  }
  // Application elements made after a load number on from the table.
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg><rect id='a'/><rect/></svg>");
  TObjectPtr<TSVGElement> made(TSVGGroup::StaticClass()->Create(doc.get()));
  EXPECT_EQ(Utf8(made->GetID()), "ID#2");
}

// Many ids, taken while the id table grows under them: each id finds its
// element, a repeated id takes the copy form, a child without one an
// automatic id, ids of nested children join the same table, and a load
// over the document leaves only the new ids.
TEST(SVGLoadTest, ManyChildrenTakeTheirIdsAsAFewDo) {
  String text = u"<svg>";
  for (int i = 0; i < 150; ++i) {
    if (i % 10 == 9)
      text += u"<rect/>";
    else if (i % 10 == 4)
      text += u"<rect id='dup'/>";
    else if (i == 30)
      text += u"<g id='g'>" + [] {
        String inner;
        for (int j = 0; j < 70; ++j) inner += u"<circle id='c" + System::IntToStr(j) + u"'/>";
        return inner;
      }() + u"</g>";
    else
      text += u"<rect id='r" + System::IntToStr(i) + u"'/>";
  }
  text += u"</svg>";
  auto doc = NewDocument();
  for (int round = 0; round < 2; ++round) {  // a second load over the first
    doc->LoadFromText(text);
    ASSERT_EQ(doc->Count(), 150);
    TSVGElementTable* table = doc->GetAllItems();
    int duplicates = 0;
    for (int i = 0; i < 150; ++i) {
      TSVGElement* child = doc->GetItem(i);
      const String id = child->GetID();
      if (i % 10 == 9) {
        EXPECT_TRUE(System::StartsText(u"ID#", id)) << Utf8(id);
      } else if (i % 10 == 4) {
        EXPECT_EQ(id, duplicates == 0   ? String(u"dup")
                      : duplicates == 1 ? String(u"dup Copy")
                                        : u"dup Copy (" + System::IntToStr(duplicates - 1) + u")");
        ++duplicates;
      } else if (i == 30) {
        EXPECT_EQ(id, u"g");
        ASSERT_EQ(child->Count(), 70);
        for (int j = 0; j < 70; ++j) {
          TSVGElement* found = nullptr;
          EXPECT_TRUE(table->TryGetValue(u"c" + System::IntToStr(j), found));
          EXPECT_EQ(found, child->GetItem(j));
        }
      } else {
        EXPECT_EQ(id, u"r" + System::IntToStr(i));
      }
      TSVGElement* found = nullptr;
      EXPECT_TRUE(table->TryGetValue(id, found)) << Utf8(id);
      EXPECT_EQ(found, child) << Utf8(id);
    }
    EXPECT_EQ(table->Count(), 150 + 70);
  }
  // Loading a small document afterwards leaves only its ids.
  doc->LoadFromText(u"<svg><rect id='a'/></svg>");
  EXPECT_EQ(IdsAndTables(doc.get()), "'' 'a' | a=1");
}

TEST(SVGLoadTest, DuplicateIdsUnderEnforcedUniquenessFailTheSameWay) {
  auto load = [](bool Watched) {
    auto doc = NewDocument();
    doc->SetOptions(doc->GetOptions().Include(TSVGOption::soEnforceUniqueID));
    if (Watched) doc->SetOnParsingNode([](System::TObject*, const Xml::IXMLNodePtr&) {});
    const std::string error =
        KxTest::ErrorOf([&] { doc->LoadFromText(u"<svg><g id='a'><rect/></g><rect id='a'/></svg>"); });
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(doc->GetUpdateCount(), 0);
    return error + " " + IdsAndTables(doc.get());
  };
  EXPECT_EQ(load(false), load(true));
}

TEST(SVGLoadTest, AFailedLoadStillEndsItsEvents) {
  auto doc = NewDocument();
  Strict(doc.get());
  std::vector<std::string> log;
  doc->SetOnLoaded([&](System::TObject*) { log.push_back("loaded"); });
  doc->SetOnChange([&](System::TObject* s) { log.push_back(s ? "change" : "change nil"); });
  EXPECT_FALSE(KxTest::ErrorOf([&] { doc->LoadFromText(u"<svg><g><g><foo/></g></g></svg>"); }).empty());
  EXPECT_EQ(log, (std::vector<std::string>{"loaded", "change nil"}));
  EXPECT_EQ(doc->GetUpdateCount(), 0);
  ASSERT_EQ(doc->Count(), 1);
  EXPECT_EQ(doc->GetItem(0)->GetUpdateCount(), 0);
  EXPECT_EQ(doc->GetItem(0)->GetItem(0)->GetUpdateCount(), 0);
  // The half-read tree is a normal tree: a second load replaces it.
  doc->LoadFromText(u"<svg><g/></svg>");
  EXPECT_EQ(doc->Count(), 1);
}

// ---------------------------------------------------------------------------
// Sources

TEST(SVGLoadTest, FilesStreamsAndText) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("kxsvgload-" + std::string(KxTest::BuildName));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "a.svg";
  {
    std::ofstream out(file, std::ios::binary);
    // Latin-1 bytes, named by the declaration.
    out << "<?xml version='1.0' encoding='ISO-8859-1'?><svg><title>caf\xe9</title></svg>";
  }
  auto doc = NewDocument();
  doc->LoadFromFile(String(file.u16string()));
  EXPECT_EQ(doc->GetTitle(), u"caf\u00e9");

  // A text is read as the characters it holds, whatever its declaration says.
  doc->LoadFromText(u"<?xml version='1.0' encoding='ISO-8859-1'?><svg><title>\u20ac\u00e9</title></svg>");
  EXPECT_EQ(doc->GetTitle(), u"\u20ac\u00e9");

  // A stream is read from its position.
  System::TMemoryStream stream;
  const std::string bytes = "junk<svg><g id='s'/></svg>";
  stream.Write(bytes.data(), int64_t(bytes.size()));
  stream.SetPosition(4);
  doc->LoadFromStream(&stream);
  EXPECT_EQ(Utf8(Shape(doc.get())), "TSVGDocument[TSVGGroup#s]");

  // A file that cannot be opened raises and leaves the document.
  EXPECT_FALSE(KxTest::ErrorOf([&] { doc->LoadFromFile(String((dir / "absent.svg").u16string())); }).empty());
  EXPECT_EQ(doc->Count(), 1);
  std::filesystem::remove_all(dir);
}

TEST(SVGLoadTest, IsValidSVG) {
  struct TCase {
    const char16_t* Text;
    bool Strict, Expected;
  } cases[] = {
      {u"<svg/>", false, true},
      {u"<svg/>", true, true},
      {u"<g/>", false, false},
      {u"<g/>", true, false},
      {u"<svg><stop/></svg>", false, true},
      {u"<svg><stop/></svg>", true, false},
      {u"<svg><foo/></svg>", true, true},  // strict uses the default options
      {u"<svg>", false, false},
      {u"", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Text));
    EXPECT_EQ(TSVGDocument::IsValidSVG(c.Strict, String(c.Text)), c.Expected);
    System::TMemoryStream stream;
    const std::string bytes = Utf8(c.Text);
    stream.Write(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    EXPECT_EQ(TSVGDocument::IsValidSVG(&stream, c.Strict), c.Expected);
  }
  EXPECT_FALSE(TSVGDocument::IsValidSVG(String(u"/nonexistent/kx/a.svg"), false));
  EXPECT_FALSE(TSVGDocument::IsValidSVG(String(u"/nonexistent/kx/a.svg"), true));
}

// ---------------------------------------------------------------------------
// Hostile input

TEST(SVGLoadTest, HostileXmlIsRefused) {
  // An external entity is refused by the XML layer, before anything changes.
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg><g/></svg>");
  EXPECT_THROW(
      doc->LoadFromText(u"<!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/hostname'>]><svg><title>&x;</title></svg>"),
      Xml::EXMLDocError);
  EXPECT_EQ(doc->GetTitle(), u"");
  EXPECT_EQ(doc->Count(), 1);

  // An external DTD is never loaded.
  doc->LoadFromText(u"<!DOCTYPE svg SYSTEM 'http://127.0.0.1:9/none.dtd'><svg><g/></svg>");
  EXPECT_EQ(doc->Count(), 1);

  // Exponential entities raise the parse error, through text and file.
  String bomb = u"<!DOCTYPE svg [<!ENTITY a0 '<g/>'>";
  for (int i = 1; i < 12; ++i) {
    String references;
    for (int k = 0; k < 10; ++k) references += u"&a" + System::IntToStr(i - 1) + u";";
    bomb += u"<!ENTITY a" + System::IntToStr(i) + u" '" + references + u"'>";
  }
  bomb += u"]><svg>&a11;</svg>";
  auto bombed = NewDocument();
  bombed->LoadFromText(u"<svg><g id='kept'/></svg>");
  EXPECT_THROW(bombed->LoadFromText(bomb), Xml::EXMLDocError);
  EXPECT_EQ(Utf8(Shape(bombed.get())), "TSVGDocument[TSVGGroup#kept]");

  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("kxsvgbomb-" + std::string(KxTest::BuildName) + ".svg");
  {
    std::ofstream out(file, std::ios::binary);
    out << Utf8(bomb);
  }
  EXPECT_THROW(bombed->LoadFromFile(String(file.u16string())), Xml::EXMLDocError);
  EXPECT_EQ(bombed->Count(), 1);
  std::filesystem::remove(file);
}

TEST(SVGLoadTest, DeepNestingIsBoundedByTheXmlLayer) {
  std::u16string deep;
  for (int i = 0; i < 100000; ++i) deep += u"<g>";
  auto doc = NewDocument();
  EXPECT_THROW(doc->LoadFromText(u"<svg>" + deep + u"</svg>"), Xml::EXMLDocError);
  EXPECT_EQ(doc->Count(), 0);
  // Within the limit, a deep tree loads and is freed.
  std::u16string open, close;
  for (int i = 0; i < 200; ++i) open += u"<g>", close += u"</g>";
  doc->LoadFromText(u"<svg>" + open + close + u"</svg>");
  TSVGElement* e = doc.get();
  int depth = 0;
  while (e->Count()) e = e->GetItem(0), ++depth;
  EXPECT_EQ(depth, 200);
}

// ---------------------------------------------------------------------------
// A seeded sweep: damaged copies of real documents load or raise the
// documented errors, and leave a document that can load again.

TEST(SVGLoadTest, DamagedDocumentsLoadOrRaise) {
  const std::filesystem::path folder = std::filesystem::path(KX_TEST_DATA) / "svg" / "save";
  std::vector<std::string> sources;
  for (const char* name : {"nested-groups", "nested-svg", "style-sheets", "entities", "metadata-unknown"}) {
    std::ifstream in(folder / (std::string(name) + ".svg"), std::ios::binary);
    sources.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::mt19937 random(20261212);
  const std::string alphabet = "<>/=\"'&;![]-# ag:x\n\x01\xff";
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = sources[random() % sources.size()];
    const int edits = 1 + int(random() % 5);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0:
          text[at] = alphabet[random() % alphabet.size()];
          break;
        case 1:
          text.erase(at, 1 + random() % 8);
          break;
        default:
          text.insert(at, text.substr(random() % text.size(), random() % 16));
      }
    }
    auto doc = NewDocument();
    if (round % 2) Strict(doc.get());
    try {
      doc->LoadFromText(System::UTF8ToString(text));
      ++loaded;
    } catch (const Xml::EXMLDocError&) {
    } catch (const ESVGException&) {
    } catch (const System::EConvertError&) {
    }
    EXPECT_EQ(doc->GetUpdateCount(), 0);
    doc->LoadFromText(u"<svg><g/></svg>");
    EXPECT_EQ(doc->Count(), 1);
  }
  EXPECT_GT(loaded, 0);
}
