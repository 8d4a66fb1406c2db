#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::ParseXml;
using System::New;
using System::NewOwned;
using System::String;
using System::TObjectPtr;

TEST(SVGStyleTest, DeclarationsAndTheImportantMark) {
  struct Case {
    const char16_t* Text;
    const char16_t* Name;
    const char16_t* Value;
    bool Important;
    int Count;
  };
  const Case cases[] = {
      {u"fill: red; stroke:blue ;", u"stroke", u"blue", false, 2},
      {u"fill:red!important", u"fill", u"red", true, 1},
      {u"fill:red ! IMPORTANT", u"fill", u"red", true, 1},
      {u"fill:red !foo", u"fill", u"red", false, 1},
      {u"/* c */fill:red", u"fill", u"red", false, 1},
      {u"font-family:'a;b'", u"font-family", u"'a", false, 1},  // "b'" has no colon
      {u"content:\"x!y\"", u"content", u"\"x!y\"", false, 1},   // a quoted mark is no mark
      {u"  ", u"fill", u"", false, 0},
      {u":red; fill", u"fill", u"", false, 0},
  };
  for (const Case& c : cases) {
    auto style = NewOwned<TSVGStyle>();
    style->AddStyle(String(c.Text));
    SCOPED_TRACE(System::StringToUTF8(c.Text));
    EXPECT_EQ(style->GetValue(c.Name), c.Value);
    EXPECT_EQ(style->GetImportant(), c.Important);
    EXPECT_EQ(style->Count(), c.Count);
  }
}

TEST(SVGStyleTest, AddStyleMergesAndSetStyleReplaces) {
  auto style = NewOwned<TSVGStyle>(u"g", u"fill:red; stroke:blue");
  EXPECT_EQ(style->GetName(), u"g");
  const TSVGStyleProperties named = style->AddStyle(String(u"fill:green; x:1"));
  EXPECT_EQ(named, (TSVGStyleProperties{TSVGStyleProperty::ipFill, TSVGStyleProperty::ipNone}));
  EXPECT_EQ(style->GetStyleProp(TSVGStyleProperty::ipFill), u"green");
  EXPECT_EQ(style->GetStyleProp(TSVGStyleProperty::ipStroke), u"blue");
  int changes = 0;
  style->SetOnChange([&](System::TObject* Sender) {
    EXPECT_EQ(Sender, style.get());
    ++changes;
  });
  style->SetStyle(u"opacity:0.5");
  EXPECT_EQ(changes, 1);  // one batch
  EXPECT_EQ(style->Count(), 1);
  EXPECT_EQ(style->GetStyleProp(TSVGStyleProperty::ipFill), u"");
  style->SetStyleProp(TSVGStyleProperty::ipFill, u"none");
  EXPECT_EQ(style->GetValue(u"fill"), u"none");
}

TEST(SVGStyleTest, AnElementNodeGivesAllItsAttributesButTheMarkerShorthand) {
  auto xml = ParseXml(u"<rect x='1' marker='url(#m)' fill='red'/>");
  auto style = NewOwned<TSVGStyle>();
  const TSVGStyleProperties named = style->AddStyle(xml.Node);
  EXPECT_EQ(named, (TSVGStyleProperties{TSVGStyleProperty::ipNone, TSVGStyleProperty::ipFill}));
  EXPECT_EQ(style->GetValue(u"x"), u"1");
  EXPECT_EQ(style->GetValue(u"fill"), u"red");
  EXPECT_EQ(style->GetValue(u"marker"), u"");
  style->AddStyle(String(u"stroke:blue"));
  style->LoadFromXML(xml.Node);  // replaces
  EXPECT_EQ(style->Count(), 2);
}

// Each attribute by its local name, its value as the document holds it:
// references replaced, characters beyond ASCII, long values; of two
// attributes with one local name the later wins.
TEST(SVGStyleTest, AttributeValuesArriveWhole) {
  const String longValue = u"M 0,0 L 10,10 L 20,0 L 30,10 L 40,0 \u00e9 Z";
  const String text =
      u"<!DOCTYPE svg [<!ENTITY c 'lime'>]>"
      u"<path xmlns:xlink='http://www.w3.org/1999/xlink' xmlns:p='urn:p' d='" +
      longValue +
      u"' fill='&c;' stroke='&#x263A;' xlink:href='#a' p:href='#b' "
      u"font-family='\U0001F600 x' stroke-width=''/>";
  auto xml = ParseXml(text.c_str());
  auto style = NewOwned<TSVGStyle>();
  const TSVGStyleProperties named = style->AddStyle(xml.Node);
  EXPECT_EQ(style->GetValue(u"d"), longValue);
  EXPECT_EQ(style->GetValue(u"fill"), u"lime");
  EXPECT_EQ(style->GetValue(u"stroke"), u"\u263a");
  EXPECT_EQ(style->GetValue(u"href"), u"#b");
  EXPECT_EQ(style->GetValue(u"font-family"), u"\U0001F600 x");
  EXPECT_TRUE(style->GetStyleValues()->ContainsKey(u"stroke-width"));
  EXPECT_TRUE(style->GetStyleValues()->ContainsKey(u"xlink"));  // the declaration's local name
  EXPECT_TRUE(named.Contains(TSVGStyleProperty::ipStrokeWidth));
  EXPECT_TRUE(named.Contains(TSVGStyleProperty::ipFontFamily));
}

// A node with many attributes, added to declarations already there: names
// it shares replace their values, the others stay, and every attribute is
// found; the styles go in any order, each with its declarations.
TEST(SVGStyleTest, ManyAttributesJoinTheDeclarationsThereAlready) {
  String text = u"<g fill='red'";
  for (int i = 0; i < 40; ++i) text += u" a" + System::IntToStr(i) + u"='v" + System::IntToStr(i) + u"'";
  text += u"/>";
  auto xml = ParseXml(text.c_str());
  std::vector<TObjectPtr<TSVGStyle>> styles;
  for (int i = 0; i < 3; ++i) styles.emplace_back(New<TSVGStyle>());
  styles[0]->AddStyle(String(u"fill:blue; stroke:green; a3:old"));
  styles[0]->AddStyle(xml.Node);
  styles[1]->LoadFromXML(xml.Node);
  styles[2]->AddStyle(String(u"stroke:green"));
  styles[2]->LoadFromXML(xml.Node);  // clears first
  EXPECT_EQ(styles[0]->Count(), 42);
  EXPECT_EQ(styles[0]->GetValue(u"stroke"), u"green");
  EXPECT_EQ(styles[1]->Count(), 41);
  EXPECT_EQ(styles[2]->Count(), 41);
  for (auto& style : styles) {
    EXPECT_EQ(style->GetValue(u"fill"), u"red");
    for (int i = 0; i < 40; ++i) EXPECT_EQ(style->GetValue(u"a" + System::IntToStr(i)), u"v" + System::IntToStr(i));
  }
  styles.erase(styles.begin() + 1);
  styles.pop_back();
  styles.clear();
}

// One local name under several prefixes, or none, or as a namespace
// declaration's: the attribute the node holds last wins (declarations come
// before the attributes).
TEST(SVGStyleTest, OneLocalNameTwiceKeepsTheLastAttribute) {
  struct Case {
    const char16_t* Xml;
    const char16_t* Value;
    int Count;
  };
  const Case cases[] = {
      {u"<rect xmlns:a='urn:a' a:x='1' x='2'/>", u"2", 2},
      {u"<rect xmlns:a='urn:a' x='2' a:x='1'/>", u"1", 2},
      {u"<rect xmlns:a='urn:a' xmlns:b='urn:b' a:x='1' x='2' b:x='3'/>", u"3", 3},
      {u"<rect xmlns:a='urn:a' xmlns:b='urn:a' a:x='1' b:x='2'/>", u"2", 3},
      {u"<rect x='5' xmlns:x='urn:x'/>", u"5", 1},
      {u"<rect xmlns:x='urn:x'/>", u"urn:x", 1},
  };
  auto style = NewOwned<TSVGStyle>();
  for (const Case& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Xml));
    auto xml = ParseXml(c.Xml);
    style->LoadFromXML(xml.Node);
    EXPECT_EQ(style->GetValue(u"x"), c.Value);
    EXPECT_EQ(style->Count(), c.Count);
  }
}

// A load is one update of the table: its handlers are told of no pair (a
// handler set outside a load is), the style changes once per load, and the
// pairs are whole though the handlers make the table copy what they see.
// Names and values beyond ASCII, long names, and a node without attributes.
TEST(SVGStyleTest, LoadingIsOneChangeWhateverTheTableObserves) {
  auto style = NewOwned<TSVGStyle>();
  TSVGStyleValues* values = style->GetStyleValues();
  int told = 0, changes = 0;
  values->SetOnKeyNotify([&](System::TObject*, const String&, System::Generics::TCollectionNotification) { ++told; });
  values->SetOnValueNotify([&](System::TObject*, const String&, System::Generics::TCollectionNotification) { ++told; });
  style->SetOnChange([&](System::TObject*) { ++changes; });
  style->SetStyleProp(TSVGStyleProperty::ipFill, u"red");
  EXPECT_EQ(told, 2);
  EXPECT_EQ(changes, 1);
  auto xml = ParseXml(
      u"<rect x='1' fill='blue' \u00e9t\u00e9='\u00e0 \U0001F600' stroke-dasharray='1 2 3 4 5 6 7 8' "
      u"marker='url(#m)'/>");
  style->LoadFromXML(xml.Node);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(style->Count(), 4);
  EXPECT_EQ(style->GetValue(u"x"), u"1");
  EXPECT_EQ(style->GetValue(u"fill"), u"blue");
  EXPECT_EQ(style->GetValue(u"\u00e9t\u00e9"), u"\u00e0 \U0001F600");
  EXPECT_EQ(style->GetStyleProp(TSVGStyleProperty::ipStrokeDasharray), u"1 2 3 4 5 6 7 8");
  auto empty = ParseXml(u"<rect/>");
  EXPECT_EQ(style->LoadFromXML(empty.Node), TSVGStyleProperties());
  EXPECT_EQ(style->Count(), 0);
  EXPECT_EQ(changes, 3);
  style->LoadFromXML(empty.Node);
  EXPECT_EQ(style->Count(), 0);
  EXPECT_EQ(told, 2);
}

// Loading again replaces what an earlier load stored, and a walk by index
// (whose cursor the earlier walk left at its end) finds the new pairs.
TEST(SVGStyleTest, ANodeLoadedAgainIsWalkedByIndexAfresh) {
  auto big = ParseXml(u"<rect x='1' y='2' width='3' height='4' fill='red' id='r'/>");
  auto small = ParseXml(u"<rect xmlns:a='urn:a' a:y='7' stroke='blue'/>");
  auto style = NewOwned<TSVGStyle>();
  TSVGStyleValues* values = style->GetStyleValues();
  auto keys = [&] {
    std::vector<String> result;
    for (int i = 0; i < values->Count(); ++i) result.push_back(values->GetKeyByIndex(i));
    std::sort(result.begin(), result.end());
    return result;
  };
  for (int round = 0; round < 2; ++round) {
    style->LoadFromXML(big.Node);
    EXPECT_EQ(keys(), (std::vector<String>{u"fill", u"height", u"id", u"width", u"x", u"y"}));
    style->LoadFromXML(small.Node);
    EXPECT_EQ(keys(), (std::vector<String>{u"a", u"stroke", u"y"}));
    EXPECT_EQ(style->GetValue(u"y"), u"7");
    EXPECT_EQ(style->GetValue(u"a"), u"urn:a");
  }
  style->LoadFromXML(small.Node);
  EXPECT_EQ(style->Count(), 3);
}

// A style class that treats more names as shorthands leaves them out of
// what a node gives.
TEST(SVGStyleTest, AStyleClassDecidesWhichNamesAreShorthands) {
  class TNoGeometryStyle : public TSVGStyle {
  public:
    bool IsShorthandProperty(const String& Name) override {
      return Name == u"x" || Name == u"stroke-width" || TSVGStyle::IsShorthandProperty(Name);
    }
  };
  auto xml = ParseXml(u"<rect xmlns:a='urn:a' a:x='1' y='2' marker='m' stroke-width='3' fill='red'/>");
  auto style = NewOwned<TNoGeometryStyle>();
  const TSVGStyleProperties named = style->LoadFromXML(xml.Node);
  EXPECT_EQ(named, (TSVGStyleProperties{TSVGStyleProperty::ipNone, TSVGStyleProperty::ipFill}));
  EXPECT_EQ(style->Count(), 3);  // a, y, fill
  EXPECT_EQ(style->GetValue(u"y"), u"2");
  EXPECT_FALSE(style->GetStyleValues()->ContainsKey(u"x"));
  EXPECT_FALSE(style->GetStyleValues()->ContainsKey(u"stroke-width"));
}

// A style class of its own that changes nothing reads a node the way the
// base class does: the same pairs and the same named properties, for long
// and non-ASCII names under prefixes, long and empty values, and a node
// read over the pairs of another.
TEST(SVGStyleTest, AStyleClassOfItsOwnReadsNodesAlike) {
  class TPlainStyle : public TSVGStyle {};
  const String longValue(300, u'7');
  const String nodes[] = {
      u"<path xmlns:a='urn:a' a:stroke-dasharray='1' stroke-dasharray='2 3' d='" + longValue + u"' fill='' été='à'/>",
      u"<rect xmlns:a='urn:a' stroke-dasharray='4' a:stroke-dasharray='5' marker='m' "
      u"a:été='è' y='2'/>",
      u"<g/>",
  };
  auto pairs = [](TSVGStyle* style) {
    std::vector<std::pair<String, String>> result;
    for (const auto& pair : style->GetStyleValues()->ToArray()) result.emplace_back(pair.Key, pair.Value);
    std::sort(result.begin(), result.end());
    return result;
  };
  auto base = NewOwned<TSVGStyle>();
  auto own = NewOwned<TPlainStyle>();
  for (int round = 0; round < 2; ++round)
    for (const String& text : nodes) {
      SCOPED_TRACE(System::StringToUTF8(text));
      auto xml = ParseXml(text.c_str());
      const TSVGStyleProperties named = base->LoadFromXML(xml.Node);
      EXPECT_EQ(own->LoadFromXML(xml.Node), named);
      EXPECT_EQ(pairs(own.get()), pairs(base.get()));
    }
  auto first = ParseXml(nodes[0].c_str());
  base->LoadFromXML(first.Node);
  EXPECT_EQ(base->GetValue(u"stroke-dasharray"), u"2 3");
  EXPECT_EQ(base->GetValue(u"d"), longValue);
  EXPECT_TRUE(base->GetStyleValues()->ContainsKey(u"fill"));
  EXPECT_EQ(base->GetValue(u"\u00e9t\u00e9"), u"\u00e0");
  auto second = ParseXml(nodes[1].c_str());
  base->AddStyle(second.Node);  // over the first node's pairs
  EXPECT_EQ(base->GetValue(u"stroke-dasharray"), u"5");
  EXPECT_EQ(base->GetValue(u"\u00e9t\u00e9"), u"\u00e8");
  EXPECT_EQ(base->GetValue(u"d"), longValue);
  EXPECT_EQ(base->Count(), 6);  // stroke-dasharray, d, fill, \u00e9t\u00e9, a, y
}

// An element read twice holds the second node's attributes only, with the
// declarations of its style attribute on top; the document then frees it.
TEST(SVGStyleTest, AnElementReadTwiceHoldsTheLastNode) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  auto first = ParseXml(u"<g id='a' class='c' fill='red' x='1' style='stroke:blue'/>");
  auto second = ParseXml(u"<g fill='lime' \u00e9='\u00e8' style='fill:green'/>");
  g->LoadFromXML(first.Node);
  EXPECT_EQ(g->GetStyle()->Count(), 6);
  g->LoadFromXML(second.Node);
  TSVGStyle* style = g->GetStyle();
  EXPECT_EQ(style->Count(), 3);  // fill, \u00e9, style
  EXPECT_EQ(style->GetValue(u"fill"), u"green");
  EXPECT_EQ(style->GetValue(u"\u00e9"), u"\u00e8");
  EXPECT_EQ(style->GetValue(u"stroke"), u"");
  EXPECT_EQ(style->GetValue(u"x"), u"");
}

TEST(SVGStyleTest, TextForms) {
  auto style = NewOwned<TSVGStyle>(u"rect", u"fill:red");
  EXPECT_EQ(style->ToString(), u"rect { fill=red }");
  System::TStringList lines;
  lines.Assign(style.get());  // through the style's AssignTo
  EXPECT_EQ(lines.GetValues(u"fill"), u"red");
  lines.Add(u"stroke=blue");
  auto other = NewOwned<TSVGStyle>();
  other->Assign(&lines);
  EXPECT_EQ(other->GetValue(u"stroke"), u"blue");
  EXPECT_EQ(other->Count(), 2);
}

TEST(SVGStyleTest, AssignCopiesAllButEnabled) {
  auto source = NewOwned<TSVGStyle>(u"a", u"fill:red!important");
  source->SetEnabled(false);
  auto target = NewOwned<TSVGStyle>(u"b", u"stroke:blue");
  target->Assign(source.get());
  EXPECT_EQ(target->GetName(), u"a");
  EXPECT_TRUE(target->GetImportant());
  EXPECT_EQ(target->GetValue(u"fill"), u"red");
  EXPECT_EQ(target->Count(), 1);
  EXPECT_TRUE(target->GetEnabled());
}

TEST(SVGStyleSheetTest, SheetsAreCutIntoRulesAndEqualSelectorsMerge) {
  auto doc = NewDocument();
  std::vector<String> added;
  doc->SetOnAddStyle([&](System::TObject*, TSVGStyle* S) { added.push_back(S->GetName()); });
  doc->ReadStyles(u"rect, .a { fill: red } #b{stroke:blue} /* { */ g{fill:red} g{stroke:blue} x { fill: none");
  EXPECT_EQ(added, (std::vector<String>{u"rect", u".a", u"#b", u"g"}));
  TSVGStyle* g = doc->GetStyles()->GetItem(u"g");
  EXPECT_EQ(g->GetValue(u"fill"), u"red");
  EXPECT_EQ(g->GetValue(u"stroke"), u"blue");
  EXPECT_EQ(doc->GetStyles()->GetItem(u".a")->GetValue(u"fill"), u"red");
  EXPECT_FALSE(doc->GetStyles()->ContainsKey(u"x"));  // the unmatched brace ends the sheet
  EXPECT_EQ(doc->DoAddStyle(u"g", u"opacity:1"), g);
}
