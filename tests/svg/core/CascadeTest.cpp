// Selector matching and the cascade: which declaration wins for an element,
// as a table of style sheet x document x element x property.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "svg/core/KxSVG/Cascade.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "svg/types/KxSVGUtils.Keywords.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::Utf8;
using System::String;
using System::TObjectPtr;

namespace {

Xml::IXMLNodePtr FindNode(const Xml::IXMLNodePtr& Node, const String& ID) {
  if (Node->GetNodeType() == Xml::TNodeType::ntElement && Node->GetAttribute(u"id") == ID) return Node;
  Xml::IXMLNodeListPtr children = Node->GetChildNodes();
  for (int32_t i = 0; i < children->GetCount(); ++i)
    if (Xml::IXMLNodePtr found = FindNode(children->Get(i), ID)) return found;
  return nullptr;
}

// A document loaded from Text, with each element's own declarations read
// from its node.
class TCascadeFixture {
public:
  explicit TCascadeFixture(const String& Text) : FDoc(NewDocument()), FXml(Xml::NewXMLDocument()) {
    FDoc->LoadFromText(Text);
    FXml->LoadFromXML(Text);
  }

  TSVGElement* Element(const String& ID) {
    TSVGElement* e = nullptr;
    FDoc->GetAllItems()->TryGetValue(ID, e);
    return e;
  }

  std::vector<TSVGStyle*> Cascade(const String& ID) {
    TSVGElement* e = Element(ID);
    if (!e) return {};
    FOwn.push_back(System::NewOwned<TSVGStyle>());
    TSVGStyle* attributes = FOwn.back().get();
    FOwn.push_back(System::NewOwned<TSVGStyle>());
    TSVGStyle* style = FOwn.back().get();
    SVGReadOwnDeclarations(FindNode(FXml->GetDocumentElement(), ID), attributes, style);
    return SVGCascade(e, attributes, style);
  }

  String Winner(const String& ID, const String& Property) { return SVGCascadedValue(Cascade(ID), Property); }

  TSVGDocument* Doc() { return FDoc.get(); }

private:
  TObjectPtr<TSVGDocument> FDoc;
  Xml::IXMLDocumentPtr FXml;
  std::vector<TObjectPtr<TSVGStyle>> FOwn;
};

String Svg(const char16_t* Sheet, const char16_t* Body) {
  return String(u"<svg><style><![CDATA[") + Sheet + u"]]></style>" + Body + u"</svg>";
}

}  // namespace

TEST(SVGCascadeTest, WhichValueWins) {
  struct TCase {
    const char* Name;
    const char16_t* Sheet;
    const char16_t* Body;
    const char16_t* ID;
    const char16_t* Property;
    const char16_t* Expected;  // '' when nothing sets the property
  } cases[] = {
      // Simple selectors and specificity.
      {"type", u"g{fill:red}", u"<g id='t'/>", u"t", u"fill", u"red"},
      {"type of another element", u"a{fill:red}", u"<g id='t'/>", u"t", u"fill", u""},
      {"class beats type", u".x{fill:blue} g{fill:red}", u"<g id='t' class='x'/>", u"t", u"fill", u"blue"},
      {"id beats class", u"#t{fill:green} .x{fill:blue}", u"<g id='t' class='x'/>", u"t", u"fill", u"green"},
      {"two classes beat one", u".x.y{fill:green} .y{fill:blue}", u"<g id='t' class='y x'/>", u"t", u"fill", u"green"},
      {"universal", u"*{fill:red}", u"<g id='t'/>", u"t", u"fill", u"red"},
      {"universal with class, other element", u"*.x{fill:red}", u"<g id='t'/>", u"t", u"fill", u""},
      {"universal with class", u"*.x{fill:red}", u"<g id='t' class='x'/>", u"t", u"fill", u"red"},
      {"attribute prefix", u"[id^=ab]{fill:red}", u"<g id='abc'/>", u"abc", u"fill", u"red"},
      {"attribute prefix fails", u"[id^=ab]{fill:red}", u"<g id='xabc'/>", u"xabc", u"fill", u""},
      {"attribute word", u"[class~=b]{fill:red}", u"<g id='t' class='a b'/>", u"t", u"fill", u"red"},
      {"attribute presence", u"g[class]{fill:red}", u"<g id='t' class='a'/>", u"t", u"fill", u"red"},
      {"attribute presence fails", u"g[class]{fill:red}", u"<g id='t'/>", u"t", u"fill", u""},
      {"language of an ancestor", u"g:lang(en){fill:red}", u"<g lang='en-GB'><g id='t'/></g>", u"t", u"fill", u"red"},
      {"language of xml:lang", u":lang(fr-ca){fill:red}", u"<g xml:lang='fr'><g id='t' xml:lang='fr-CA'/></g>", u"t",
       u"fill", u"red"},
      {"language of an ancestor's xml:lang", u":lang(fr){fill:red}", u"<g xml:lang='fr'><g id='t'/></g>", u"t", u"fill",
       u"red"},
      {"language of xml:lang, another language", u":lang(en){fill:red}", u"<g xml:lang='fr'><g id='t'/></g>", u"t",
       u"fill", u""},
      {"group of selectors", u"#x, #t {fill:red}", u"<g id='t'/>", u"t", u"fill", u"red"},
      {"a class given twice", u".x{fill:red} .y{fill:blue}", u"<g id='t' class='x y x'/>", u"t", u"fill", u"blue"},
      {"id, class and type together", u"g.x#t{fill:red}", u"<g id='t' class='x'/>", u"t", u"fill", u"red"},
      {"id, class and type, another type", u"a.x#t{fill:red}", u"<g id='t' class='x'/>", u"t", u"fill", u""},
      {"class and type, another class", u"g.y{fill:red}", u"<g id='t' class='x'/>", u"t", u"fill", u""},
      {"attribute test alone", u"[class]{fill:red}", u"<g id='t' class='x'/>", u"t", u"fill", u"red"},
      {"class, another class", u".y{fill:red}", u"<g id='t' class='x'/>", u"t", u"fill", u""},
      {"id, another id", u"#u{fill:red}", u"<g id='t' class='u'/>", u"t", u"fill", u""},
      {"class after an ancestor", u"g .x{fill:red}", u"<g><g id='t' class='x'/></g>", u"t", u"fill", u"red"},
      {"class after another ancestor", u"a .x{fill:red}", u"<g><g id='t' class='x'/></g>", u"t", u"fill", u""},
      // Where the element's own declarations stand.
      {"presentation attribute below a rule", u".x{fill:red}", u"<g id='t' fill='blue' class='x'/>", u"t", u"fill",
       u"red"},
      {"presentation attribute alone", u".y{fill:red}", u"<g id='t' fill='blue' class='x'/>", u"t", u"fill", u"blue"},
      {"style attribute above an id rule", u"#t{fill:red}", u"<g id='t' style='fill:green' class='x'/>", u"t", u"fill",
       u"green"},
      {"style attribute above its presentation attribute", u"", u"<g id='t' fill='blue' style='fill:green'/>", u"t",
       u"fill", u"green"},
      {"important rule above the style attribute", u"g{fill:red !important}", u"<g id='t' style='fill:green'/>", u"t",
       u"fill", u"red"},
      {"important style attribute above an important rule", u"#t{fill:red !important}",
       u"<g id='t' style='fill:green !important'/>", u"t", u"fill", u"green"},
      {"important type rule above an id rule", u"#t{fill:blue} g{fill:red !important}", u"<g id='t'/>", u"t", u"fill",
       u"red"},
      // Equal specificity: the later rule of the sheets wins.
      {"later of two classes", u".a{fill:red} .b{fill:blue}", u"<g id='t' class='a b'/>", u"t", u"fill", u"blue"},
      {"later of two classes, reversed", u".b{fill:blue} .a{fill:red}", u"<g id='t' class='a b'/>", u"t", u"fill",
       u"red"},
      {"later of many classes",
       u".c1{fill:c1} .c2{fill:c2} .c3{fill:c3} .c4{fill:c4} .c5{fill:c5} .c6{fill:c6} .c7{fill:c7} .c8{fill:c8} "
       u".c9{fill:c9} .c10{fill:c10} .c11{fill:c11} .c12{fill:c12}",
       u"<g id='t' class='c12 c11 c10 c9 c8 c7 c6 c5 c4 c3 c2 c1'/>", u"t", u"fill", u"c12"},
      {"a later sheet", u".a{fill:red}", u"<style>.b{fill:blue}</style><g id='t' class='b a'/>", u"t", u"fill",
       u"blue"},
      // Combinators, matched against the element at the right end.
      {"descendant", u"g g{fill:red}", u"<g id='o'><a><g id='t'/></a></g>", u"t", u"fill", u"red"},
      {"descendant, not the ancestor", u"g g{fill:red}", u"<g id='o'><a><g id='t'/></a></g>", u"o", u"fill", u""},
      {"descendant id styles the id", u"g #a{fill:red}", u"<g id='o'><g id='a'/></g>", u"a", u"fill", u"red"},
      {"descendant id, not the g", u"g #a{fill:red}", u"<g id='o'><g id='a'/></g>", u"o", u"fill", u""},
      {"child", u"g > .c{fill:red}", u"<g><a id='t' class='c'/></g>", u"t", u"fill", u"red"},
      {"child, not a grandchild", u"g > .c{fill:red}", u"<g><a><a id='t' class='c'/></a></g>", u"t", u"fill", u""},
      {"adjacent", u"#p + g{fill:red}", u"<g id='p'/><g id='t'/><g id='u'/>", u"t", u"fill", u"red"},
      {"adjacent, not the next but one", u"#p + g{fill:red}", u"<g id='p'/><g id='t'/><g id='u'/>", u"u", u"fill", u""},
      {"general sibling", u"#p ~ g{fill:red}", u"<g id='p'/><g id='t'/><g id='u'/>", u"u", u"fill", u"red"},
      {"the right end decides", u"g > g{fill:red}", u"<g id='t'/>", u"t", u"fill", u""},
      // Attribute tests read the attribute as written, of the element each
      // compound stands for.
      {"attribute value as written", u"[stroke-width='1.0001']{fill:red}", u"<rect id='t' stroke-width='1.0001'/>",
       u"t", u"fill", u"red"},
      {"attribute value, another text of the same number", u"[stroke-width='1.0']{fill:red}",
       u"<rect id='t' stroke-width='1'/>", u"t", u"fill", u""},
      {"attribute value given by a rule only", u"*{stroke-width:2} [stroke-width='2']{fill:red}", u"<rect id='t'/>",
       u"t", u"fill", u""},
      {"presentation attribute present", u"[cursor]{fill:red}", u"<rect id='t' cursor='help'/>", u"t", u"fill", u"red"},
      {"presentation attribute absent", u"[fill]{stroke:red}", u"<rect id='t'/>", u"t", u"stroke", u""},
      {"other attribute present", u"circle[cx]{fill:red}", u"<circle id='t' cx='5' r='2'/>", u"t", u"fill", u"red"},
      {"other attribute absent", u"circle[cx]{fill:red}", u"<circle id='t' r='2'/>", u"t", u"fill", u""},
      {"unknown attribute, a word of its list", u"circle[foo~='warning1']{fill:red}",
       u"<circle id='t' foo='warning1 warning2'/>", u"t", u"fill", u"red"},
      {"word test, part of a word", u"[rx~='3E']{fill:red}", u"<rect id='t' rx='3E-6'/>", u"t", u"fill", u""},
      {"word test, the empty word", u"[foo~='']{fill:red}", u"<rect id='t' foo='a b'/>", u"t", u"fill", u""},
      {"dash test, before a hyphen", u"circle[lang|='en']{fill:red}", u"<circle id='t' lang='en-us'/>", u"t", u"fill",
       u"red"},
      {"dash test, the whole value", u"[lang|='en']{fill:red}", u"<g id='t' lang='en'/>", u"t", u"fill", u"red"},
      {"dash test, not before a comma", u"[stroke-dasharray|='3.1415926']{fill:red}",
       u"<rect id='t' stroke-dasharray='3.1415926,8'/>", u"t", u"fill", u""},
      {"dash test, another word", u"[lang|='en']{fill:red}", u"<g id='t' lang='english'/>", u"t", u"fill", u""},
      {"suffix", u"[id$=bc]{fill:red}", u"<g id='abc'/>", u"abc", u"fill", u"red"},
      {"substring", u"[id*=b]{fill:red}", u"<g id='abc'/>", u"abc", u"fill", u"red"},
      {"case matters", u"[cursor=Help]{fill:red}", u"<rect id='t' cursor='help'/>", u"t", u"fill", u""},
      {"quoted value with a blank", u"[font-family=\"Arial Black\"]{fill:red}",
       u"<text id='t' font-family='Arial Black'>x</text>", u"t", u"fill", u"red"},
      {"class list as a whole", u"[class='a']{fill:red}", u"<g id='t' class='a b'/>", u"t", u"fill", u""},
      {"attribute of an ancestor", u"g[fill=blue] rect{stroke:red}", u"<g fill='blue'><rect id='t'/></g>", u"t",
       u"stroke", u"red"},
      {"attribute of the element, not its ancestor", u"g rect[fill=blue]{stroke:red}",
       u"<g fill='blue'><rect id='t'/></g>", u"t", u"stroke", u""},
      {"attribute test against a class rule", u"g#z [cursor='help']{fill:green} #z [cursor]{fill:blue}",
       u"<g id='z'><rect id='t' cursor='help'/></g>", u"t", u"fill", u"green"},
      {"first child", u"rect:first-child{fill:red}", u"<g><rect id='t'/><rect id='u'/></g>", u"t", u"fill", u"red"},
      {"first child, the second", u"rect:first-child{fill:red}", u"<g><rect id='t'/><rect id='u'/></g>", u"u", u"fill",
       u""},
      // Selectors the matcher cannot read match nothing.
      {"attribute test without a value", u"[stroke-width=]{fill:red}", u"<rect id='t' stroke-width=''/>", u"t", u"fill",
       u""},
      {"attribute test without a name", u"[='1']{fill:red}", u"<rect id='t'/>", u"t", u"fill", u""},
      {"attribute test of an unknown operator", u"[cursor!='help']{fill:red}", u"<rect id='t' cursor='x'/>", u"t",
       u"fill", u""},
      {"pseudo-class of a state", u"g:hover{fill:red}", u"<g id='t'/>", u"t", u"fill", u""},
      {"open attribute test", u"g[fill{fill:red}", u"<g id='t'/>", u"t", u"fill", u""},
      {"trailing combinator", u"g >{fill:red}", u"<g id='t'/>", u"t", u"fill", u""},
      // Property names of declarations match without regard to case; those
      // of attributes do not.
      {"rule property name in capitals", u"#t{fill:red} #t{FiLl:blue}", u"<g id='t'/>", u"t", u"fill", u"blue"},
      {"style attribute property name in capitals", u"", u"<g id='t' fill='red' style='FILL:blue'/>", u"t", u"fill",
       u"blue"},
      {"attribute name in capitals", u"", u"<g id='t' FiLl='red'/>", u"t", u"fill", u""},
      // A later colour replaces an earlier paint server.
      {"colour after a paint server", u".x{fill:url(#g)}", u"<g id='t' class='x' style='fill:red'/>", u"t", u"fill",
       u"red"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCascadeFixture f(Svg(c.Sheet, c.Body));
    ASSERT_NE(f.Element(c.ID), nullptr);
    EXPECT_EQ(Utf8(f.Winner(c.ID, c.Property)), Utf8(c.Expected));
  }
}

TEST(SVGCascadeTest, Specificity) {
  TCascadeFixture f(Svg(u"", u"<g id='p' class='a'><g id='r' class='a b' lang='en'/></g><g id='s'/>"));
  TSVGElement* r = f.Element(u"r");
  struct TCase {
    const char16_t* Selector;
    int Expected;
  } cases[] = {
      {u"g", 1},
      {u".a", 1000},
      {u"#r", 1000000},
      {u"*", 0},
      {u"*.a", 1000},
      {u"g.a.b", 2001},
      {u"g g", 2},
      {u"#p > #r", 2000000},
      {u"[lang]", 1000},
      {u":lang(en)", 1000},
      {u"#s", -1},
      {u"", -1},
      {u"g,g", -1},
      {u"rect", -1},
      {u"g ", 1},
      {u"g#p > g[lang='en']", 1001002},
      {u"[class~=a][class~=b]", 2000},
      {u"g:first-child", 1001},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Selector));
    EXPECT_EQ(r->Matches(c.Selector), c.Expected);
  }
  // Long selectors never spill one count into the next.
  String longSelector = u"g";
  for (int i = 0; i < 1500; ++i) longSelector += u".a";
  EXPECT_EQ(r->Matches(longSelector), 999 * 1000 + 1);
  // Descendant chains longer than the tree are answered without searching
  // every path.
  String chain;
  for (int i = 0; i < 2000; ++i) chain += u"g ";
  EXPECT_EQ(r->Matches(chain + u"g"), -1);
}

TEST(SVGCascadeTest, TheOrderOfApplication) {
  TCascadeFixture f(Svg(u"#r{fill:id} .a{fill:class} g{fill:type} g{stroke:later !important} *{opacity:1}",
                        u"<g id='r' class='a' fill='attribute' style='fill:style'/>"));
  std::vector<std::string> names;
  for (TSVGStyle* s : f.Cascade(u"r")) names.push_back(s->GetName().empty() ? "own" : Utf8(s->GetName()));
  // Own attributes first, rules by specificity, the style attribute, then
  // the important rules. A rule is important as a whole: the two g blocks
  // are one rule, and one important declaration moves all of it.
  EXPECT_EQ(names, (std::vector<std::string>{"own", "*", ".a", "#r", "own", "g"}));
  // A disabled rule takes no part.
  TSVGStyle* id = nullptr;
  ASSERT_TRUE(f.Doc()->GetStyles()->TryGetValue(u"#r", id));
  id->SetEnabled(false);
  EXPECT_EQ(f.Cascade(u"r").size(), 5u);
}

TEST(SVGCascadeTest, ClassesAndIdsSetByTheApplication) {
  TCascadeFixture f(Svg(u".b{fill:red} #n{stroke:blue} g{opacity:0.5}", u"<g id='t'/>"));
  TSVGElement* t = f.Element(u"t");
  // An entry holding a blank is two class names to the selectors.
  t->GetClasses()->Add(u"a b");
  t->SetID(u"n");
  const std::vector<TSVGStyle*> declarations = SVGCascade(t, nullptr, nullptr);
  EXPECT_EQ(SVGCascadedValue(declarations, u"fill"), u"red");
  EXPECT_EQ(SVGCascadedValue(declarations, u"stroke"), u"blue");
  EXPECT_EQ(SVGCascadedValue(declarations, u"opacity"), u"0.5");
  // Applied to the tree, the rules reach it the same way.
  f.Doc()->ApplyStyles();
  auto* g = static_cast<TSVGGraphicElement*>(t);
  EXPECT_FLOAT_EQ(g->GetOpacity(), 0.5f);
  EXPECT_EQ(g->GetBrush()->GetColor(), 0xFFFF0000u);
  EXPECT_EQ(g->GetPen()->GetColor(), 0xFF0000FFu);
}

TEST(SVGCascadeTest, RulesKeepTheirOrderThroughACopy) {
  TCascadeFixture f(Svg(u".a{fill:red} .b{fill:blue}", u"<g id='t' class='a b'/>"));
  auto copy = NewDocument();
  copy->Assign(f.Doc());
  TSVGElement* t = nullptr;
  ASSERT_TRUE(copy->GetAllItems()->TryGetValue(u"t", t));
  EXPECT_EQ(SVGCascadedValue(SVGCascade(t, nullptr, nullptr), u"fill"), u"blue");
}

TEST(SVGCascadeTest, PaintReferencesAfterADeclaration) {
  struct TCase {
    const char16_t* Value;
    const char16_t* Current;
    const char16_t* Expected;
  } cases[] = {
      {u"url(#g)", u"", u"g"}, {u"url(#g) red", u"", u"g"}, {u"red", u"g", u""},      {u"none", u"g", u""},
      {u"", u"g", u"g"},       {u"inherit", u"g", u""},     {u"url(#h)", u"g", u"h"}, {u"url(other.svg#g)", u"g", u""},
      {u" \t", u"g", u"g"},    {u"  url(#h) ", u"g", u"h"}, {u" red ", u"g", u""},    {u"\nurl(#h) blue", u"", u"h"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Value));
    EXPECT_EQ(SVGPaintURIAfter(c.Value, c.Current), c.Expected);
  }
  // Through a cascade: the reference of a rule is removed by a later colour.
  TCascadeFixture f(Svg(u".x{fill:url(#g)}", u"<g id='t' class='x' style='fill:none'/>"));
  String uri;
  for (TSVGStyle* s : f.Cascade(u"t")) uri = SVGPaintURIAfter(s->GetValue(u"fill"), uri);
  EXPECT_EQ(uri, u"");
}

// Declarations are read without regard to the case of their property names
// and keywords, in the style attribute and in style sheets alike; an
// attribute named in capitals is no presentation attribute.
TEST(SVGCascadeTest, DeclarationsIgnoreTheCaseOfNamesAndKeywords) {
  TCascadeFixture f(Svg(u"#c{fill:red} #c{FiLl:oRaNgE}",
                        u"<g fill='#008000'><circle id='a' FiLl='red'/></g>"
                        u"<circle id='b' fill='red' style='FiLl: oRaNgE'/><circle id='c' fill='blue'/>"));
  // The attribute FiLl is none: the fill stays inherited.
  EXPECT_TRUE(static_cast<TSVGGraphicElement*>(f.Element(u"a"))->IsInherited(TSVGStyleProperty::ipFill));
  EXPECT_EQ(static_cast<TSVGGraphicElement*>(f.Element(u"b"))->GetBrush()->GetColor(), 0xFFFFA500u);
  EXPECT_EQ(static_cast<TSVGGraphicElement*>(f.Element(u"c"))->GetBrush()->GetColor(), 0xFFFFA500u);
  // The declaration is kept under the property's own name.
  TSVGStyle* rule = nullptr;
  ASSERT_TRUE(f.Doc()->GetStyles()->TryGetValue(u"#c", rule));
  EXPECT_EQ(rule->GetValue(u"fill"), u"oRaNgE");
}

// A presentation attribute must write a length's unit in lower case; one in
// capitals is invalid and the value inherited instead. Declarations take
// units in any case, and an exponent is no unit.
TEST(SVGCascadeTest, PresentationAttributesRefuseUnitsInCapitals) {
  struct TCase {
    const char* Name;
    const char16_t* Body;
    float Width;  // 0: inherited
  } cases[] = {
      {"attribute in capitals", u"<g stroke-width='20'><circle id='t' stroke-width='10PX'/></g>", 0},
      {"attribute in mixed case", u"<g stroke-width='20'><circle id='t' stroke-width='10Px'/></g>", 0},
      {"attribute in lower case", u"<g stroke-width='20'><circle id='t' stroke-width='10px'/></g>", 10},
      {"attribute with an exponent", u"<g stroke-width='20'><circle id='t' stroke-width='1E1'/></g>", 10},
      {"long attribute in capitals",
       u"<g stroke-width='20'><circle id='t' stroke-width='00000000000000000000000000000000010PX'/></g>", 0},
      {"long attribute in lower case",
       u"<g stroke-width='20'><circle id='t' stroke-width='00000000000000000000000000000000010px'/></g>", 10},
      {"style attribute in capitals", u"<g stroke-width='5'><circle id='t' style='stroke-width:20PX'/></g>", 20},
      {"style attribute over an attribute in capitals",
       u"<g stroke-width='5'><circle id='t' stroke-width='10PX' style='stroke-width:20PX'/></g>", 20},
      {"rule in capitals over an attribute in capitals",
       u"<style>#t{stroke-width:20PX}</style><circle id='t' stroke-width='10PX'/>", 20},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCascadeFixture f(String(u"<svg>") + c.Body + u"</svg>");
    auto* t = static_cast<TSVGGraphicElement*>(f.Element(u"t"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->IsInherited(TSVGStyleProperty::ipStrokeWidth), c.Width == 0);
    if (c.Width != 0) {
      EXPECT_FLOAT_EQ(t->GetPen()->GetThickness(), c.Width);
    }
    // The attribute is kept as written (where no declaration replaces it).
    if (const std::u16string body = c.Body; body.find(u"10PX") != body.npos && body.find(u"style") == body.npos) {
      EXPECT_NE(body.find(u"stroke-width='" + t->GetStyle()->GetValue(u"stroke-width") + u"'"), body.npos);
    }
  }
}

// A fill or stroke of currentColor takes the colour the element has (its
// own or inherited) as the declaration is applied, from an attribute, a rule
// or the style attribute, alone or as a paint server's fallback; any other
// paint ignores it.
TEST(SVGCascadeTest, CurrentColorPaintsTakeTheElementsColour) {
  TCascadeFixture f(Svg(u".s{stroke:currentColor} .f{fill: currentColor }",
                        u"<g color='#102030'>"
                        u"<rect id='a' fill='currentColor'/>"
                        u"<rect id='b' class='s f'/>"
                        u"<rect id='c' color='#405060' style='fill:url(#none) currentColor;stroke:currentColor'/>"
                        u"<rect id='d' color='#405060' fill='#0000ff' stroke='red'/>"
                        u"<rect id='e' fill='CurrentColor'/>"
                        u"<rect id='f' style='fill:none;fill:currentColor;stroke:url(#missing) currentColor'/></g>"));
  struct TCase {
    const char16_t* ID;
    uint32_t Fill;
    uint32_t Stroke;  // 0: no stroke declared
  } cases[] = {
      {u"a", 0xFF102030u, 0},
      {u"b", 0xFF102030u, 0xFF102030u},
      {u"c", 0xFF405060u, 0xFF405060u},
      {u"d", 0xFF0000FFu, 0xFFFF0000u},
      // Case matters in the keyword: an unknown colour leaves the default.
      {u"e", 0xFF000000u, 0},
      // A paint that was none (stroke's default, or an earlier declaration)
      // paints once it names the current colour, also as a fallback.
      {u"f", 0xFF102030u, 0xFF102030u},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.ID));
    auto* e = static_cast<TSVGGraphicElement*>(f.Element(c.ID));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(uint32_t(e->GetBrush()->GetColor()), c.Fill);
    EXPECT_NE(e->GetBrush()->GetKind(), SVGBrushKindNone);
    if (c.Stroke) {
      EXPECT_EQ(uint32_t(e->GetPen()->GetColor()), c.Stroke);
      EXPECT_NE(e->GetPen()->GetKind(), SVGBrushKindNone);
    }
  }
}

// A rule reaches many elements: each gets from it what the same
// declarations give when the element holds them itself, whatever the
// element's colour, the paint it had before, or the kind of value (plain
// colours, none, inherit, currentColor, paint servers with and without a
// fallback, values that do not parse).
TEST(SVGCascadeTest, ARuleGivesEachElementWhatItsOwnDeclarationsWould) {
  const char16_t* values[] = {u"#123456",         u"red",          u"none",  u"inherit", u"currentColor", u"url(#g)",
                              u"url(#g) #00ff00", u"url(#g) none", u"bogus", u" #abc ",  u"rgb(1,2,3)"};
  for (const char16_t* value : values) {
    SCOPED_TRACE(Utf8(value));
    const String declarations = String(u"fill:") + value + u";stroke:" + value;
    // Pairs in unlike settings: one element styled by the rule, its twin by
    // its own style attribute.
    String body;
    const char16_t* settings[] = {u"color='#102030'", u"color='#405060' fill='blue' stroke='green'",
                                  u"fill='none' stroke='none'"};
    for (int i = 0; i < 3; ++i) {
      const String n = System::IntToStr(i);
      body += String(u"<g ") + settings[i] + u"><rect id='r" + n + u"' class='r'/><rect id='s" + n + u"' style='" +
              declarations + u"'/></g>";
    }
    TCascadeFixture f(Svg((u".r{" + declarations + u"}").c_str(), body.c_str()));
    for (int i = 0; i < 3; ++i) {
      const String n = System::IntToStr(i);
      auto* r = static_cast<TSVGGraphicElement*>(f.Element(u"r" + n));
      auto* s = static_cast<TSVGGraphicElement*>(f.Element(u"s" + n));
      ASSERT_NE(r, nullptr);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(uint32_t(r->GetBrush()->GetColor()), uint32_t(s->GetBrush()->GetColor())) << i;
      EXPECT_EQ(r->GetBrush()->GetKind(), s->GetBrush()->GetKind()) << i;
      EXPECT_EQ(Utf8(r->GetBrush()->GetURI()), Utf8(s->GetBrush()->GetURI())) << i;
      EXPECT_EQ(uint32_t(r->GetPen()->GetColor()), uint32_t(s->GetPen()->GetColor())) << i;
      EXPECT_EQ(r->GetPen()->GetKind(), s->GetPen()->GetKind()) << i;
      EXPECT_EQ(Utf8(r->GetPen()->GetURI()), Utf8(s->GetPen()->GetURI())) << i;
      EXPECT_EQ(r->IsInherited(TSVGStyleProperty::ipFill), s->IsInherited(TSVGStyleProperty::ipFill)) << i;
      EXPECT_EQ(r->IsInherited(TSVGStyleProperty::ipStroke), s->IsInherited(TSVGStyleProperty::ipStroke)) << i;
    }
  }
}

// Each pass reads the rules as they are when it starts: a rule edited
// between two passes gives its new values, and the old ones are gone.
TEST(SVGCascadeTest, APassReadsTheRulesAsTheyAreNow) {
  TCascadeFixture f(Svg(u".r{fill:#010203;stroke:url(#g)}", u"<rect id='a' class='r'/><rect id='b' class='r'/>"));
  TSVGStyle* rule = nullptr;
  ASSERT_TRUE(f.Doc()->GetStyles()->TryGetValue(u".r", rule));
  struct TStep {
    const char16_t* Declarations;
    uint32_t Fill;
    const char16_t* StrokeURI;
  } steps[] = {
      {u"fill:#040506;stroke:#070809", 0xFF040506u, u""},
      {u"fill:#0a0b0c;stroke:url(#h) red", 0xFF0A0B0Cu, u"h"},
      {u"stroke:url(#k)", 0xFF0A0B0Cu, u"k"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(Utf8(step.Declarations));
    rule->SetStyle(step.Declarations);
    f.Doc()->ApplyStyles();
    for (const char16_t* id : {u"a", u"b"}) {
      auto* e = static_cast<TSVGGraphicElement*>(f.Element(id));
      EXPECT_EQ(uint32_t(e->GetBrush()->GetColor()), step.Fill);
      EXPECT_EQ(Utf8(e->GetPen()->GetURI()), Utf8(step.StrokeURI));
    }
  }
  // The table edited directly, too.
  rule->GetStyleValues()->AddOrSetValue(u"fill", u"#0d0e0f");
  f.Doc()->ApplyStyles();
  EXPECT_EQ(uint32_t(static_cast<TSVGGraphicElement*>(f.Element(u"b"))->GetBrush()->GetColor()), 0xFF0D0E0Fu);
}

// An element read without presentation attributes or a style attribute
// has nothing of its own for a pass to apply; whatever gives it
// declarations afterwards, through its style, takes part in the next pass. A style attribute under a prefix counts as
// the style attribute.
TEST(SVGCascadeTest, OwnDeclarationsGivenAfterLoadingTakePart) {
  struct TCase {
    const char* Name;
    const char16_t* Element;
    void (*Change)(TSVGGraphicElement* Element, TSVGGraphicElement* Source);
    uint32_t Fill;
  } cases[] = {
      {"nothing given", u"<rect id='t' class='x'/>", [](TSVGGraphicElement*, TSVGGraphicElement*) {}, 0xFF000000u},
      {"a property set", u"<rect id='t' class='x'/>",
       [](TSVGGraphicElement* e, TSVGGraphicElement*) {
         e->GetStyle()->SetStyleProp(TSVGStyleProperty::ipFill, u"blue");
       },
       0xFF0000FFu},
      {"declarations added", u"<rect id='t' class='x'/>",
       [](TSVGGraphicElement* e, TSVGGraphicElement*) { e->GetStyle()->AddStyle(u"fill:blue"); }, 0xFF0000FFu},
      {"a style attribute's text", u"<rect id='t' class='x'/>",
       [](TSVGGraphicElement* e, TSVGGraphicElement*) {
         e->GetStyle()->GetStyleValues()->AddOrSetValue(u"style", u"fill:blue");
       },
       0xFF0000FFu},
      {"a style assigned", u"<rect id='t' class='x'/>",
       [](TSVGGraphicElement* e, TSVGGraphicElement* source) { e->SetStyle(source->GetStyle()); }, 0xFF00FF00u},
      {"a style attribute under a prefix", u"<rect id='t' class='x' xmlns:p='urn:p' p:style='fill:blue'/>",
       [](TSVGGraphicElement*, TSVGGraphicElement*) {}, 0xFF0000FFu},
      {"declarations taken away", u"<rect id='t' class='x' fill='blue'/>",
       [](TSVGGraphicElement* e, TSVGGraphicElement*) { e->GetStyle()->SetStyle(u""); }, 0xFF0000FFu},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCascadeFixture f(Svg(u".x{stroke:red}", (String(c.Element) + u"<rect id='s' fill='lime'/>").c_str()));
    auto* t = static_cast<TSVGGraphicElement*>(f.Element(u"t"));
    auto* s = static_cast<TSVGGraphicElement*>(f.Element(u"s"));
    ASSERT_NE(t, nullptr);
    ASSERT_NE(s, nullptr);
    c.Change(t, s);
    f.Doc()->ApplyStyles();
    EXPECT_EQ(uint32_t(t->GetBrush()->GetColor()), c.Fill);
    // The rule reaches the element whatever its own declarations are.
    EXPECT_EQ(uint32_t(t->GetPen()->GetColor()), 0xFFFF0000u);
    EXPECT_EQ(t->GetPen()->GetKind(), SVGBrushKindSolid);
  }
}

// However the class attribute separates its words (commas, runs of blanks,
// tabs, blanks at the ends), the selectors see the same words, and an
// attribute test sees them joined by single blanks.
TEST(SVGCascadeTest, ClassWordsHoweverTheyAreSeparated) {
  const char16_t* texts[] = {u"a b", u"a,b", u"a, b", u"a  b", u" a b", u"a b ", u"a\tb", u"a\nb", u"a\rb", u",a,,b,"};
  for (const char16_t* text : texts) {
    SCOPED_TRACE(Utf8(text));
    TCascadeFixture f(Svg(u".b{fill:red} [class='a b']{stroke:blue} [class='a']{opacity:0.5}",
                          (String(u"<rect id='t' class='") + text + u"'/>").c_str()));
    EXPECT_EQ(Utf8(f.Winner(u"t", u"fill")), "red");
    EXPECT_EQ(Utf8(f.Winner(u"t", u"stroke")), "blue");
    EXPECT_EQ(Utf8(f.Winner(u"t", u"opacity")), "");
    auto* t = static_cast<TSVGGraphicElement*>(f.Element(u"t"));
    EXPECT_EQ(uint32_t(t->GetPen()->GetColor()), 0xFF0000FFu);
  }
}

// A rule that gives one property, of whatever kind, sets it as the same
// declaration in a style attribute does; the rule gives it to every
// element of its class.
TEST(SVGCascadeTest, ARuleGivingOnePropertySetsIt) {
  using G = TSVGGraphicElement;
  struct TCase {
    const char16_t* Declaration;
    std::function<std::string(G*)> Read;
  };
  const TCase cases[] = {
      {u"visibility:hidden", [](G* e) { return std::to_string(e->GetVisible()); }},
      {u"filter:url(#f)", [](G* e) { return Utf8(e->GetFilterURI()); }},
      {u"fill:#123456", [](G* e) { return std::to_string(uint32_t(e->GetBrush()->GetColor())); }},
      {u"stroke:#654321", [](G* e) { return std::to_string(uint32_t(e->GetPen()->GetColor())); }},
      {u"stroke-width:3", [](G* e) { return std::to_string(e->GetPen()->GetThickness()); }},
      {u"opacity:0.25", [](G* e) { return std::to_string(e->GetOpacity()); }},
      {u"font-size:20px", [](G* e) { return std::to_string(e->GetFont()->GetSize()); }},
      {u"text-anchor:end", [](G* e) { return std::to_string(int(e->GetTextAlign())); }},
      {u"clip-path:url(#c)", [](G* e) { return Utf8(e->GetClipURI()); }},
      {u"marker-end:url(#m)", [](G* e) { return Utf8(e->GetMarkerEndURI()); }},
      {u"marker:url(#m)", [](G* e) { return Utf8(e->GetMarkerStartURI() + e->GetMarkerMidURI()); }},
      {u"mask:url(#k)", [](G* e) { return Utf8(e->GetMask()); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Declaration));
    const String body = String(u"<rect id='r1' class='r'/><rect id='r2' class='r'/><rect id='s' style='") +
                        c.Declaration + u"'/><rect id='plain'/>";
    TCascadeFixture f(Svg((String(u".r{") + c.Declaration + u"}").c_str(), body.c_str()));
    auto* r1 = static_cast<G*>(f.Element(u"r1"));
    auto* r2 = static_cast<G*>(f.Element(u"r2"));
    auto* s = static_cast<G*>(f.Element(u"s"));
    auto* plain = static_cast<G*>(f.Element(u"plain"));
    ASSERT_TRUE(r1 && r2 && s && plain);
    EXPECT_EQ(c.Read(r1), c.Read(s));
    EXPECT_EQ(c.Read(r2), c.Read(s));
    EXPECT_NE(c.Read(plain), c.Read(s));
  }
}

// A pass over a document tells it one change, at its end; the cached
// outlines of the elements it styles, and of those below them, are stale
// afterwards.
TEST(SVGCascadeTest, APassTellsItsChangesOnce) {
  TCascadeFixture f(Svg(u".g{stroke:red;fill:#010203} .r{fill:blue;stroke-width:2}",
                        u"<g id='g' class='g'><rect id='r' class='r' width='4' height='4'/>"
                        u"<g id='inner'><rect id='deep' width='1' height='1'/></g></g>"));
  auto* g = static_cast<TSVGGraphicElement*>(f.Element(u"g"));
  auto* r = static_cast<TSVGGraphicElement*>(f.Element(u"r"));
  auto* deep = static_cast<TSVGGraphicElement*>(f.Element(u"deep"));
  ASSERT_NE(deep, nullptr);
  TSVGStyle* rule = nullptr;
  ASSERT_TRUE(f.Doc()->GetStyles()->TryGetValue(u".g", rule));
  int changes = 0;
  f.Doc()->SetOnChange([&](System::TObject*) { ++changes; });
  struct TCase {
    const char* Name;
    const char16_t* Declarations;
  } cases[] = {
      {"stroke and fill changed", u"stroke:green;fill:#040506"},
      {"inherit flag changed", u"stroke:inherit;fill:#040506"},
      {"nothing changed", u"stroke:inherit;fill:#040506"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    rule->SetStyle(c.Declarations);
    changes = 0;
    for (TSVGGraphicElement* e : {g, r, deep}) e->GetShape();
    f.Doc()->ApplyStyles();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(r->GetShapeCacheChanged());
    EXPECT_TRUE(deep->GetShapeCacheChanged());
    EXPECT_EQ(uint32_t(g->GetBrush()->GetColor()), 0xFF040506u);
  }
  EXPECT_TRUE(g->IsInherited(TSVGStyleProperty::ipStroke));
  // Outside a pass each change is told as it happens.
  changes = 0;
  r->ApplyStyle(rule);
  EXPECT_GT(changes, 0);
  EXPECT_EQ(uint32_t(r->GetBrush()->GetColor()), 0xFF040506u);
}

namespace {

// A group that styles another element whenever it changes (once at a
// time), as an application's handler might in the middle of a pass.
class TNestingGroup : public TSVGGroup {
public:
  using TSVGGroup::TSVGGroup;
  TSVGElement* Other = nullptr;
  int Nested = 0;

protected:
  void Change(TSVGElement* Sender) override {
    TSVGGroup::Change(Sender);
    if (!Other || FBusy) return;
    FBusy = true;
    Other->ApplyStyles();
    ++Nested;
    FBusy = false;
  }

private:
  bool FBusy = false;
};

}  // namespace

// An element styled from a handler while another one's own declarations
// are being applied (here when its baseline shift changes, before its fill
// and opacity are read) leaves those declarations intact; both get their
// own values.
TEST(SVGCascadeTest, StylingFromAHandlerInTheMiddleOfAPass) {
  auto doc = NewDocument();
  doc->GetStyles()->Add(u".x", System::New<TSVGStyle>(u".x", u"stroke:#010101"));
  auto* outer = System::New<TNestingGroup>(doc.get());
  doc->Add(outer);
  auto* other = System::New<TSVGGroup>(doc.get());
  doc->Add(other);
  outer->GetStyle()->SetStyle(u"baseline-shift:3;fill:#0000ff;opacity:0.5");
  other->GetStyle()->SetStyle(
      u"fill:#00ff00;opacity:0.25;baseline-shift:1;stroke:#020202;fill-rule:evenodd;stroke-width:4;"
      u"fill-opacity:0.5;stroke-opacity:0.75;font-size:20;letter-spacing:2;word-spacing:3");
  other->GetClasses()->Add(u"x");
  outer->Other = other;
  doc->ApplyStyles();
  EXPECT_GT(outer->Nested, 0);
  outer->Other = nullptr;
  EXPECT_EQ(uint32_t(outer->GetBrush()->GetColor()), 0xFF0000FFu);
  EXPECT_FLOAT_EQ(outer->GetOpacity(), 0.5f);
  EXPECT_FLOAT_EQ(outer->GetBaselineShift()->GetValue(), 3);
  EXPECT_EQ(uint32_t(other->GetBrush()->GetColor()), 0xFF00FF00u);
  EXPECT_FLOAT_EQ(other->GetOpacity(), 0.25f);
  // The rule wins over the presentation attribute.
  EXPECT_EQ(uint32_t(other->GetPen()->GetColor()), 0xFF010101u);
  EXPECT_EQ(other->GetFillRule(), TSVGFillRule::frEvenOdd);
}

// Elements that share a class list, or sit in the same place, still get
// what their own parents, siblings, ids, element names and attributes
// give; a rule added after loading (tying with an older one) takes part in
// the next pass, and a class changed by the application too.
TEST(SVGCascadeTest, ElementsSharingClassesInUnlikePlaces) {
  TCascadeFixture f(
      Svg(u".a{fill:#000001} g.p > .a{fill:#000002} .x + .a{stroke:#000003} .a[id^=q]{opacity:0.5} "
          u".a:first-child{stroke-width:7} rect.a{fill-opacity:0.25} #special{fill:#000009} g .a ~ .b{stroke:#000004}",
          u"<g class='p'><rect id='r1' class='a'/><rect id='x1' class='x'/><rect id='r2' class='a'/></g>"
          u"<g class='o'><rect id='q1' class='a'/><circle id='c1' class='a'/><rect id='special' class='a'/></g>"
          u"<g class='p'><circle id='c2' class='a b'/><circle id='c3' class='b'/></g>"));
  struct TExpected {
    const char16_t* ID;
    uint32_t Fill;
    uint32_t Stroke;  // 0: no stroke
    float Opacity, StrokeWidth, FillOpacity;
  };
  auto check = [&](std::initializer_list<TExpected> Expected) {
    for (const TExpected& e : Expected) {
      SCOPED_TRACE(Utf8(e.ID));
      auto* element = static_cast<TSVGGraphicElement*>(f.Element(e.ID));
      ASSERT_NE(element, nullptr);
      EXPECT_EQ(uint32_t(element->GetBrush()->GetColor()), e.Fill);
      if (e.Stroke) {
        EXPECT_EQ(uint32_t(element->GetPen()->GetColor()), e.Stroke);
        EXPECT_EQ(element->GetPen()->GetKind(), SVGBrushKindSolid);
      } else {
        EXPECT_EQ(element->GetPen()->GetKind(), SVGBrushKindNone);
      }
      EXPECT_FLOAT_EQ(element->GetOpacity(), e.Opacity);
      EXPECT_FLOAT_EQ(element->GetPen()->GetThickness(), e.StrokeWidth);
      EXPECT_FLOAT_EQ(element->GetBrush()->GetOpacity(), e.FillOpacity);
    }
  };
  check({
      {u"r1", 0xFF000002u, 0, 1, 7, 0.25f},
      {u"r2", 0xFF000002u, 0xFF000003u, 1, 1, 0.25f},
      {u"q1", 0xFF000001u, 0, 0.5f, 7, 0.25f},
      {u"c1", 0xFF000001u, 0, 1, 1, 1},
      {u"special", 0xFF000009u, 0, 1, 1, 0.25f},
      {u"c2", 0xFF000002u, 0, 1, 7, 1},
      {u"c3", 0xFF000000u, 0xFF000004u, 1, 1, 1},
  });
  // Same specificity as g.p > .a, made later: it wins where both match.
  f.Doc()->GetStyles()->Add(u"g > .a.b", System::New<TSVGStyle>(u"g > .a.b", u"fill:#00000a"));
  // r1 loses its class; q1 gains one that a rule names.
  f.Element(u"r1")->GetClasses()->Clear();
  f.Element(u"q1")->GetClasses()->Add(u"x");
  f.Doc()->ApplyStyles();
  check({
      {u"c2", 0xFF00000Au, 0, 1, 7, 1},
      {u"c1", 0xFF000001u, 0xFF000003u, 1, 1, 1},
      {u"q1", 0xFF000001u, 0, 0.5f, 7, 0.25f},
      {u"r2", 0xFF000002u, 0xFF000003u, 1, 1, 0.25f},
  });
  // Values a rule set before stay where no rule gives them any more.
  auto* r1 = static_cast<TSVGGraphicElement*>(f.Element(u"r1"));
  EXPECT_EQ(uint32_t(r1->GetBrush()->GetColor()), 0xFF000002u);
  EXPECT_FLOAT_EQ(r1->GetPen()->GetThickness(), 7);
}

// Each element's class list counts, however many unlike lists a document
// holds, and whatever order their words come in.
TEST(SVGCascadeTest, ManyDistinctClassLists) {
  String body;
  const int count = 3000;
  for (int i = 0; i < count; ++i) {
    const String n = System::IntToStr(i);
    body += u"<rect id='r" + n + (i % 2 ? u"' class='a k" + n + u"'/>" : u"' class='k" + n + u" a'/>");
  }
  TCascadeFixture f(
      Svg(u".a{fill:#000001} .k0{stroke:#000002} .k1500{stroke:#000003} .k2999{stroke:#000004}", body.c_str()));
  for (int i = 0; i < count; ++i) {
    auto* e = static_cast<TSVGGraphicElement*>(f.Element(u"r" + System::IntToStr(i)));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(uint32_t(e->GetBrush()->GetColor()), 0xFF000001u) << i;
    const uint32_t stroke = i == 0 ? 0xFF000002u : i == 1500 ? 0xFF000003u : i == 2999 ? 0xFF000004u : 0;
    ASSERT_EQ(e->GetPen()->GetKind(), stroke ? SVGBrushKindSolid : SVGBrushKindNone) << i;
    if (stroke) {
      EXPECT_EQ(uint32_t(e->GetPen()->GetColor()), stroke) << i;
    }
  }
}

// An element of a nested document styled on its own while the document
// above is not in an update: the one above hears of the element's changes
// as they happen, from the element that changed; inside an update of the
// document above, it hears once, at the end.
TEST(SVGCascadeTest, APassInANestedDocumentTellsTheDocumentAbove) {
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg><svg id='n'><style>.a{fill:#000001}</style><rect id='r' class='a'/></svg></svg>");
  ASSERT_EQ(doc->Count(), 1);
  auto* nested = dynamic_cast<TSVGDocument*>(doc->GetItem(0));
  ASSERT_NE(nested, nullptr);
  auto* r = dynamic_cast<TSVGGraphicElement*>(nested->GetItem(0));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(uint32_t(r->GetBrush()->GetColor()), 0xFF000001u);
  TSVGStyle* rule = nullptr;
  ASSERT_TRUE(nested->GetStyles()->TryGetValue(u".a", rule));
  std::vector<System::TObject*> senders;
  doc->SetOnChange([&](System::TObject* Sender) { senders.push_back(Sender); });
  rule->SetStyle(u"fill:#000002");
  senders.clear();
  r->ApplyStyles();
  EXPECT_EQ(uint32_t(r->GetBrush()->GetColor()), 0xFF000002u);
  EXPECT_NE(std::find(senders.begin(), senders.end(), r), senders.end());
  rule->SetStyle(u"fill:#000003");
  senders.clear();
  doc->BeginUpdate();
  r->ApplyStyles();
  EXPECT_TRUE(senders.empty());
  doc->EndUpdate();
  EXPECT_EQ(senders.size(), 1u);
  EXPECT_EQ(uint32_t(r->GetBrush()->GetColor()), 0xFF000003u);
}

// Loading makes the fill and stroke of the elements that rules paint while
// their changes wait for the end of the element's update; afterwards each
// element hears its own objects again, and one element's change leaves the
// others sharing the rule as they were.
TEST(SVGCascadeTest, PaintsMadeWhileLoadingAreHeardAfterwards) {
  TCascadeFixture f(Svg(u".a{fill:#102030;stroke:#405060} .b{fill:#000000} .g{stroke-width:3}",
                        u"<g id='g' class='g a'><rect id='r1' class='a'/><rect id='r2' class='a'/>"
                        u"<rect id='r3' class='b'/></g>"));
  auto* g = static_cast<TSVGGraphicElement*>(f.Element(u"g"));
  auto* r1 = static_cast<TSVGGraphicElement*>(f.Element(u"r1"));
  auto* r2 = static_cast<TSVGGraphicElement*>(f.Element(u"r2"));
  auto* r3 = static_cast<TSVGGraphicElement*>(f.Element(u"r3"));
  ASSERT_TRUE(g && r1 && r2 && r3);
  for (TSVGGraphicElement* e : {g, r1, r2}) {
    EXPECT_EQ(uint32_t(e->GetBrush()->GetColor()), 0xFF102030u);
    EXPECT_EQ(uint32_t(e->GetPen()->GetColor()), 0xFF405060u);
    EXPECT_EQ(e->GetPen()->GetKind(), SVGBrushKindSolid);
    EXPECT_FALSE(e->IsInherited(TSVGStyleProperty::ipFill));
    EXPECT_FALSE(e->IsInherited(TSVGStyleProperty::ipStroke));
  }
  EXPECT_FLOAT_EQ(g->GetPen()->GetThickness(), 3);
  // A rule giving the values a new fill has already.
  EXPECT_EQ(uint32_t(r3->GetBrush()->GetColor()), 0xFF000000u);
  EXPECT_FALSE(r3->IsInherited(TSVGStyleProperty::ipFill));
  EXPECT_TRUE(r3->IsInherited(TSVGStyleProperty::ipStroke));
  int changes = 0;
  f.Doc()->SetOnChange([&](System::TObject*) { ++changes; });
  struct TCase {
    const char* Name;
    TSVGGraphicElement* Element;
    std::function<void(TSVGGraphicElement*)> Change;
  } cases[] = {
      {"fill of a shape", r1, [](TSVGGraphicElement* e) { e->GetBrush()->SetColor(0xFF0000FFu); }},
      {"stroke of a shape", r2, [](TSVGGraphicElement* e) { e->GetPen()->SetThickness(5); }},
      {"fill of a shape that a rule gave its default", r3,
       [](TSVGGraphicElement* e) { e->GetBrush()->SetOpacity(0.5f); }},
      {"stroke of a group", g, [](TSVGGraphicElement* e) { e->GetPen()->SetColor(0xFF00FF00u); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    changes = 0;
    c.Element->GetShape();
    c.Change(c.Element);
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(c.Element->GetShapeCacheChanged());
  }
  EXPECT_EQ(uint32_t(r1->GetBrush()->GetColor()), 0xFF0000FFu);
  EXPECT_EQ(uint32_t(r2->GetBrush()->GetColor()), 0xFF102030u);
  // The width it inherits from the group, untouched by r2's own.
  EXPECT_FLOAT_EQ(r1->GetPen()->GetThickness(), 3);
  // A second pass puts back what the rules give.
  f.Doc()->ApplyStyles();
  EXPECT_EQ(uint32_t(r1->GetBrush()->GetColor()), 0xFF102030u);
  EXPECT_EQ(uint32_t(g->GetPen()->GetColor()), 0xFF405060u);
}

namespace {

// A group whose unit factors fail while armed: a declaration set that
// measures a length (stroke-width) fails in the middle, after its fill was
// set.
class TFailingGroup : public TSVGGroup {
public:
  using TSVGGroup::TSVGGroup;
  bool Armed = false;
  TSVGUnitFactors GetUnitFactors() override {
    if (Armed) throw System::Exception(u"unit factors refused");
    return TSVGGroup::GetUnitFactors();
  }
};

}  // namespace

// A pass left by an exception, in the element's own declarations or in a
// pass a handler started, leaves no update open and holds no change back:
// what changed before the failure is told, later changes are told as they
// happen, and a later pass styles the tree. The document and the element
// then go in either order.
TEST(SVGCascadeTest, APassLeftByAnExceptionLeavesNothingBehind) {
  struct TCase {
    const char* Name;
    bool FromAHandler;
    bool ElementFirst;
  } cases[] = {
      {"in its own declarations, document freed with the element", false, false},
      {"in its own declarations, element freed first", false, true},
      {"in a pass a handler started, document freed with the element", true, false},
      {"in a pass a handler started, element freed first", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = NewDocument();
    doc->GetStyles()->Add(u"g", System::New<TSVGStyle>(u"g", u"stroke:#010101"));
    auto* starter = System::New<TNestingGroup>(doc.get());
    doc->Add(starter);
    auto* failing = System::New<TFailingGroup>(doc.get());
    doc->Add(failing);
    auto* child = System::New<TSVGGroup>(doc.get());
    failing->Add(child);
    starter->GetStyle()->SetStyle(u"fill:#0000ff");
    failing->GetStyle()->SetStyle(u"fill:#00ff00;stroke-width:2");
    if (c.FromAHandler) starter->Other = failing;
    failing->Armed = true;
    child->GetShape();
    EXPECT_THROW(doc->ApplyStyles(), System::Exception);
    failing->Armed = false;
    starter->Other = nullptr;
    EXPECT_EQ(doc->GetUpdateCount(), 0);
    EXPECT_EQ(failing->GetUpdateCount(), 0);
    // The fill set before the failure was told, down to the child.
    EXPECT_EQ(uint32_t(failing->GetBrush()->GetColor()), 0xFF00FF00u);
    EXPECT_TRUE(child->GetShapeCacheChanged());
    int changes = 0;
    doc->SetOnChange([&](System::TObject*) { ++changes; });
    child->GetShape();
    failing->GetBrush()->SetColor(0xFF102030u);
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(child->GetShapeCacheChanged());
    doc->ApplyStyles();
    EXPECT_EQ(uint32_t(failing->GetBrush()->GetColor()), 0xFF00FF00u);
    EXPECT_FLOAT_EQ(failing->GetPen()->GetThickness(), 2);
    EXPECT_EQ(uint32_t(failing->GetPen()->GetColor()), 0xFF010101u);
    doc->SetOnChange(nullptr);
    if (c.ElementFirst) System::Free(failing);
    doc.reset();
  }
}

// The font shorthand sets the font properties it names, as the same
// longhands would where it stands; a value that does not read as a font
// (or a system font keyword) sets nothing.
TEST(SVGCascadeTest, TheFontShorthandSetsThePropertiesItNames) {
  using G = TSVGGraphicElement;
  // What the font of an element reads: family, size, weight, italic,
  // variant.
  const auto read = [](G* e) {
    TSVGFont* font = e->GetFont();
    return Utf8(font->FamiliesToString()) + " " + std::to_string(int(font->GetSize())) + " " +
           std::to_string(int(font->GetWeight())) + " " +
           std::to_string(font->GetStyle().Contains(TSVGFrameworkFontStyle::fsItalic)) + " " +
           std::to_string(int(font->GetFontVariant()));
  };
  struct TCase {
    const char* Name;
    const char16_t* Shorthand;  // in a rule for the element
    const char16_t* Longhands;  // the same in a style attribute
  } cases[] = {
      {"size and family", u"font:20px serif", u"font-size:20px; font-family:serif"},
      {"all of them", u"font:italic small-caps bold 30px/2 'Noto Sans', sans-serif",
       u"font-style:italic; font-variant:small-caps; font-weight:bold; font-size:30px; "
       u"font-family:'Noto Sans', sans-serif"},
      {"weight as a number, line height apart", u"font:normal 700 12px / 1.5 monospace",
       u"font-weight:700; font-size:12px; font-family:monospace"},
      {"a keyword size", u"font:oblique large serif", u"font-style:oblique; font-size:large; font-family:serif"},
      // A block keeps its declarations by name: a longhand beside the
      // shorthand wins, before or after it.
      {"a longhand after", u"font:20px serif; font-size:8px", u"font-size:8px; font-family:serif"},
      {"a longhand before", u"font-size:8px; font:bold 20px serif",
       u"font-weight:bold; font-size:8px; font-family:serif"},
      {"inherit", u"font:inherit", u"font-size:inherit; font-family:inherit; font-weight:inherit"},
      {"no family: nothing", u"font:bold 20px", u""},
      {"no size: nothing", u"font:bold serif", u""},
      {"a system font: nothing", u"font:caption", u""},
      {"a word that is no font property: nothing", u"font:heavy 20px serif", u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const String body =
        String(u"<g font-size='5' font-family='fantasy'><text id='r' class='r'/><text id='s' style=\"") + c.Longhands +
        u"\"/></g>";
    TCascadeFixture f(Svg((String(u".r{") + c.Shorthand + u"}").c_str(), body.c_str()));
    auto* r = static_cast<G*>(f.Element(u"r"));
    auto* s = static_cast<G*>(f.Element(u"s"));
    ASSERT_TRUE(r && s);
    EXPECT_EQ(read(r), read(s));
  }
  // In the style attribute, and inherited.
  TCascadeFixture f(Svg(u"", u"<g style='font:italic 24px serif'><text id='t'/></g>"));
  auto* t = static_cast<G*>(f.Element(u"t"));
  ASSERT_TRUE(t);
  EXPECT_EQ(int(t->GetFont()->GetSize()), 24);
  EXPECT_TRUE(t->GetFont()->GetStyle().Contains(TSVGFrameworkFontStyle::fsItalic));
}
