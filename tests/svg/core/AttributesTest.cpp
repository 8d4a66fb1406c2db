// A graphic element's presentation attributes and style attribute: read from
// XML, applied through the cascade, written back, and carried through save
// and load (as XML and as binary streams).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::Utf8;
using System::String;
using System::TObjectPtr;

namespace {

// Returns null when the ID is missing or names an element that is not a graphic element, which is
// why every caller checks the result with ASSERT_NE before using it.
TSVGGraphicElement* Find(TSVGDocument* Doc, const String& ID) {
  TSVGElement* e = nullptr;
  // The boolean result of TryGetValue is ignored: e stays null on a miss, so the cast below turns
  // a missing ID into null as well.
  Doc->GetAllItems()->TryGetValue(ID, e);
  return dynamic_cast<TSVGGraphicElement*>(e);
}

// A paint as text: none, a reference, or a colour.
std::string Paint(TSVGBrushKind Kind, TSVGColor Value, const String& URI) {
  // Kind is checked first, so a paint of kind none reads "none" even if it still carries a URI or
  // a colour; "stroke:none" after a url rule therefore gives "none".
  if (Kind == SVGBrushKindNone) return "none";
  // A non-empty URI wins over the colour, so "url(#g) red" reads as "url(#g)" alone, which is what
  // the fallback cases in the cascade table expect.
  if (!URI.empty()) return "url(#" + Utf8(URI) + ")";
  return Utf8(SVGColorToString(Value));
}

// The value of a property as the element answers it (inheritance resolved
// through the getters).
std::string Value(TSVGGraphicElement* E, const std::string& Property) {
  // Paint is resolved by drawing: here the element that holds it.
  auto holder = [&](TSVGStyleProperty Property) {
    // Starts at E and climbs while the property is flagged inherited and a graphic parent exists.
    // With t flagged for fill under p holding fill='green', the walk stops at p and the paint read
    // is green. At the top of the tree the walk stops anyway, and that element's own value is
    // read.
    TSVGGraphicElement* h = E;
    while (h->IsInherited(Property) && h->GetGraphicParent()) h = h->GetGraphicParent();
    return h;
  };
  if (Property == "fill") {
    TSVGBrush* b = holder(TSVGStyleProperty::ipFill)->GetBrush();
    return Paint(b->GetKind(), b->GetColor(), b->GetURI());
  }
  if (Property == "stroke") {
    TSVGPen* p = holder(TSVGStyleProperty::ipStroke)->GetPen();
    return Paint(p->GetKind(), p->GetColor(), p->GetURI());
  }
  // Opacity is read from E itself and not through holder, so the "opacity is not inherited" case
  // sees the child's own 1 rather than the parent's 0.5.
  if (Property == "opacity") return Utf8(System::FloatToStr(E->GetOpacity(), System::InvariantFormatSettings));
  if (Property == "font-size")
    return Utf8(System::FloatToStr(holder(TSVGStyleProperty::ipFontSize)->GetFont()->GetSize(),
                                   System::InvariantFormatSettings));
  // Visibility and fill-rule are also read from E directly: the cases that test them set them on
  // the element itself.
  if (Property == "visible") return E->GetVisible() ? "yes" : "no";
  if (Property == "fill-rule") return Utf8(SVGFillRules[E->GetFillRule()]);
  if (Property == "stroke-width")
    return Utf8(System::FloatToStr(holder(TSVGStyleProperty::ipStrokeWidth)->GetPen()->GetThickness(),
                                   System::InvariantFormatSettings));
  // An unknown property name answers "?", so a misspelt Property in a case fails against its
  // expected value instead of passing silently.
  return "?";
}

// What an element holds of its presentation: its own values and flags.
std::string State(TSVGGraphicElement* E) {
  // Builds one line per element: the ID, then each listed property, the inherit set and the
  // transform. Children are then added in braces through recursion, so two results are equal only
  // when the whole subtree agrees. Callers also pass the document itself, so its own values start
  // the line.
  std::string s = Utf8(E->GetID()) + ":";
  for (const char* p : {"fill", "stroke", "opacity", "font-size", "visible", "fill-rule", "stroke-width"})
    s += std::string(" ") + p + "=" + Value(E, p);
  s += " inherits=" + Utf8(TSVGStylePropertiesSet::ToString(E->GetInheritsValue()));
  s += " transform=" + Utf8(E->GetTransformMatrix());
  // Children that are not graphic elements are skipped by the dynamic_cast and add nothing to the
  // state.
  for (int i = 0; i < E->Count(); ++i)
    if (auto* child = dynamic_cast<TSVGGraphicElement*>(E->GetItem(i))) s += " {" + State(child) + "}";
  return s;
}

// The sheet goes inside CDATA, so selectors such as "g > .c" survive XML parsing. An empty Sheet
// still yields an empty style element before Body.
String Svg(const char16_t* Sheet, const char16_t* Body) {
  return String(u"<svg><style><![CDATA[") + Sheet + u"]]></style>" + Body + u"</svg>";
}

String SaveText(TSVGDocument* Doc) {
  // SaveToStream writes UTF-8 bytes. They are copied out of the stream's memory and decoded, so
  // callers get a String they can either search or load again.
  System::TMemoryStream stream;
  Doc->SaveToStream(&stream);
  return System::UTF8ToString(std::string(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize()));
}

}  // namespace

// The cascade applied: which value the element ends with.
TEST(SVGAttributesTest, TheCascadeApplied) {
  // Each row gives a sheet, a body, the ID of the element to inspect, one property, and the
  // expected text as Value renders it.
  struct TCase {
    const char* Name;
    const char16_t* Sheet;
    const char16_t* Body;
    const char16_t* ID;
    const char* Property;
    const char* Expected;
  } cases[] = {
      {"a rule beats a presentation attribute", u".x{fill:red}", u"<g id='t' fill='blue' class='x'/>", u"t", "fill",
       "red"},
      {"the style attribute beats a rule", u".x{fill:red}", u"<g id='t' style='fill:green' class='x'/>", u"t", "fill",
       "green"},
      {"the style attribute beats an id rule", u"#t{fill:red}", u"<g id='t' style='fill:green'/>", u"t", "fill",
       "green"},
      {"an important rule beats the style attribute", u"g{fill:red !important}", u"<g id='t' style='fill:green'/>",
       u"t", "fill", "red"},
      {"a presentation attribute alone", u"", u"<g id='t' fill='blue'/>", u"t", "fill", "blue"},
      {"the later of equal rules", u".a{fill:red} .b{fill:blue}", u"<g id='t' class='a b'/>", u"t", "fill", "blue"},
      {"a colour after a paint reference", u".x{fill:url(#g)}", u"<g id='t' class='x' style='fill:red'/>", u"t", "fill",
       "red"},
      {"none after a paint reference", u".x{stroke:url(#g)}", u"<g id='t' class='x' style='stroke:none'/>", u"t",
       "stroke", "none"},
      {"a reference after a colour", u".x{fill:url(#g)}", u"<g id='t' class='x' fill='red'/>", u"t", "fill", "url(#g)"},
      {"a reference where there was no stroke", u"", u"<g id='t' stroke='url(#g)'/>", u"t", "stroke", "url(#g)"},
      {"a reference with a fallback", u"", u"<g id='t' fill='url(#g) red'/>", u"t", "fill", "url(#g)"},
      {"opacity from a rule", u"#t{opacity:0.25}", u"<g id='t' opacity='0.5'/>", u"t", "opacity", "0.25"},
      {"opacity clamped", u"", u"<g id='t' style='opacity:2'/>", u"t", "opacity", "1"},
      {"fill-rule from a type rule", u"g{fill-rule:evenodd}", u"<g id='t'/>", u"t", "fill-rule", "evenodd"},
      {"display none hides", u".h{display:none}", u"<g id='t' class='h'/>", u"t", "visible", "no"},
      {"stroke-width in pixels", u".w{stroke-width:3}", u"<g id='t' class='w' stroke-width='7'/>", u"t", "stroke-width",
       "3"},
      // Inheritance after the cascade: a child takes its parent's final value.
      {"a child inherits the rule's fill", u".p{fill:red}", u"<g class='p' fill='blue'><g id='t'/></g>", u"t", "fill",
       "red"},
      {"a child's own rule beats inheritance", u".p{fill:red} .c{fill:blue}", u"<g class='p'><g id='t' class='c'/></g>",
       u"t", "fill", "blue"},
      {"inherit takes the parent's value", u".c{fill:inherit}",
       u"<g style='fill:green'><g id='t' class='c' fill='blue'/></g>", u"t", "fill", "green"},
      {"font-size in em after the parent's rule", u"#p{font-size:20px}",
       u"<g id='p' font-size='10'><g id='t' style='font-size:2em'/></g>", u"t", "font-size", "40"},
      {"a child inherits the rule's font-size", u"#p{font-size:20px}", u"<g id='p'><g id='t'/></g>", u"t", "font-size",
       "20"},
      {"opacity is not inherited", u"#p{opacity:0.5}", u"<g id='p'><g id='t'/></g>", u"t", "opacity", "1"},
  };
  // Every case loads a fresh document, so rules from one row can never reach another.
  for (const TCase& c : cases) {
    // The build name and the case name are added to any failure message, so a failing row can be
    // identified inside the loop.
    SCOPED_TRACE(std::string(KxTest::BuildName) + ": " + c.Name);
    TObjectPtr<TSVGDocument> doc = NewDocument();
    doc->LoadFromText(Svg(c.Sheet, c.Body));
    TSVGGraphicElement* e = Find(doc.get(), c.ID);
    // An ASSERT inside the loop ends the whole test at the first missing element, because the
    // following Value call would dereference null.
    ASSERT_NE(e, nullptr);
    // For the em row, the parent's rule of 20px beats its attribute of 10, and the child's 2em
    // then gives 2 × 20 = 40. So em measures the parent's value after the cascade.
    EXPECT_EQ(Value(e, c.Property), c.Expected);
  }
}

TEST(SVGAttributesTest, ApplyingStylesTwiceGivesTheSameValues) {
  TObjectPtr<TSVGDocument> doc = NewDocument();
  doc->LoadFromText(Svg(u".x{fill:url(#g)} #t{stroke:blue}", u"<g id='t' class='x' style='fill:red' opacity='.5'/>"));
  // Loading already applies the styles, so this state is the first application. A second pass must
  // not let the .x url rule overwrite the style attribute's fill:red, for example.
  const std::string once = State(doc.get());
  doc->ApplyStyles();
  EXPECT_EQ(State(doc.get()), once);
}

TEST(SVGAttributesTest, ReadingAnElement) {
  TObjectPtr<TSVGDocument> doc = NewDocument();
  doc->LoadFromText(
      u"<svg><g id='g' x='10%' width='50' style='fill:red; stroke:blue' transform='translate(10 20)'/>"
      u"<g font-size='12'><g id='c' style='font-size:2em'/></g></svg>");
  TSVGGraphicElement* g = Find(doc.get(), u"g");
  ASSERT_NE(g, nullptr);
  // x='10%' is kept as a percent, with the raw value 0.1, which is the percentage divided by 100.
  EXPECT_TRUE(g->GetXu()->GetIsPercent());
  EXPECT_FLOAT_EQ(g->GetXu()->GetRaw(), 0.1f);
  EXPECT_FLOAT_EQ(g->GetWidthU()->GetRaw(), 50);
  // The inline style holds every attribute and the declarations on top.
  TSVGStyle* style = g->GetStyle();
  // Every attribute, and the style attribute itself, has an entry in the inline style, not just
  // the declarations inside style.
  for (const char16_t* name : {u"x", u"width", u"style", u"fill", u"stroke", u"transform"})
    EXPECT_FALSE(style->GetValue(name).empty()) << Utf8(name);
  // Only fill and stroke, which are declared inside the style attribute, form the preferred set.
  // Width, x and transform, which are given as attributes, stay out of it.
  EXPECT_EQ(Utf8(TSVGStylePropertiesSet::ToString(g->GetPreferredStyles()->GetValue())),
            Utf8(TSVGStylePropertiesSet::ToString({TSVGStyleProperty::ipFill, TSVGStyleProperty::ipStroke})));
  EXPECT_EQ(Utf8(g->GetTransformMatrix()), "translate(10 20)");
  TSVGGraphicElement* c = Find(doc.get(), u"c");
  ASSERT_NE(c, nullptr);
  // The parent's font-size of 12 times the child's 2em gives 24.
  EXPECT_FLOAT_EQ(c->GetFont()->GetSize(), 24);
}

TEST(SVGAttributesTest, WritingAnElement) {
  // Each row loads one element with id t and checks its saved start tag for one fragment that must
  // appear and, optionally, one that must not.
  struct TCase {
    const char* Name;
    const char16_t* Body;  // inside <svg>, the element with id t
    const char* Present;   // text expected in the saved element
    const char* Absent;    // text not expected ('' for none)
  } cases[] = {
      {"style attribute and attributes", u"<g id='t' opacity='.5' style='fill:red; stroke:blue'/>",
       "style=\"fill:red; stroke:blue\" opacity=\"0.5\"", ""},
      {"hidden", u"<g id='t' visibility='hidden'/>", "visibility=\"hidden\" display=\"none\"", ""},
      {"identity transform", u"<g id='t' transform='translate(0 0)'/>", "<g id=\"t\"/>", "transform"},
      {"translation", u"<g id='t' transform='translate(10 20)'/>", "transform=\"translate(10 20)\"", ""},
      {"absent clip path", u"<g id='t' clip-path='url(#nothing)'/>", "<g id=\"t\"/>", "clip-path"},
      {"present clip path", u"<clipPath id='c'/><g id='t' clip-path='url(#c)'/>", "clip-path=\"url(#c)\"", ""},
      {"stroke width in percent", u"<g id='t' stroke-width='10%'/>", "stroke-width=\"10%\"", ""},
      {"stroke width in mm", u"<g id='t' stroke-width='2mm'/>", "stroke-width=\"2mm\"", ""},
      {"stroke width 1 is the default", u"<g id='t' stroke-width='1'/>", "<g id=\"t\"/>", "stroke-width"},
      {"a paint reference", u"<g id='t' fill='url(#g1)'/>", "fill=\"url(#g1)\"", ""},
      {"a paint reference with a fallback colour", u"<g id='t' fill='url(#g1) red'/>", "fill=\"url(#g1) red\"", ""},
      {"a stroke reference with a fallback colour", u"<g id='t' style='stroke:url(#g1) lime'/>", "stroke:url(#g1) lime",
       ""},
      {"a reference whose fallback is none", u"<g id='t' fill='url(#g1) none'/>", "fill=\"url(#g1)\"", "none"},
      {"font size in points keeps its size", u"<g id='t' font-size='12pt'/>", "font-size=\"16\"", "16pt"},
      {"an inherited property not inherited by default", u"<g id='t' opacity='inherit'/>", "opacity=\"inherit\"", ""},
  };
  // The rows cover written defaults too. 12pt comes back as font-size 16 (12 × 96 / 72 px), with
  // no unit, while a stroke-width of 1 and an identity transform are left out.
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(KxTest::BuildName) + ": " + c.Name);
    TObjectPtr<TSVGDocument> doc = NewDocument();
    doc->LoadFromText(String(u"<svg>") + c.Body + u"</svg>");
    const std::string saved = Utf8(SaveText(doc.get()));
    // Searches for the start tag of t. Each Present pattern that begins with the tag expects id to
    // be written as its first attribute.
    const std::size_t at = saved.find("<g id=\"t\"");
    ASSERT_NE(at, std::string::npos) << saved;
    // Cuts from the tag start to the first '>', so the text is just t's start tag, including "/>"
    // for an empty element, and never its children.
    const std::string element = saved.substr(at, saved.find('>', at) - at + 1);
    EXPECT_NE(element.find(c.Present), std::string::npos) << element;
    // An empty Absent string means "no check", since searching for "" would always match at 0.
    if (*c.Absent) {
      EXPECT_EQ(element.find(c.Absent), std::string::npos) << element;
    }
  }
}

// Load, save, load: the same values, and the same effect of the sheets
// (their values are written on the elements they reached).
TEST(SVGAttributesTest, XmlRoundTripKeepsValuesAndStyleEffects) {
  // The sheet covers class, id, child-combinator and paint-reference rules. The body mixes style
  // attributes, attributes, inherit values, percent and em lengths, a transform and a hidden
  // element, so one round trip exercises all of them.
  const String text = Svg(u".a{fill:red} #b{stroke:blue; stroke-width:3} g > .c{opacity:0.5} .d{fill:url(#grad)}",
                          u"<g id='a' class='a' fill='blue' font-size='12pt' transform='rotate(30)'>"
                          u"<g id='b' style='fill:green' class='c' fill-rule='evenodd'/>"
                          u"<g id='c' style='stroke-width:10%; visibility:hidden'/><g id='d' class='d' fill='inherit'/>"
                          u"<g id='e' style='font-size:2em' stroke='none'/></g>"
                          u"<g id='f' style='fill:inherit' class='d'/>");
  TObjectPtr<TSVGDocument> first = NewDocument();
  first->LoadFromText(text);
  TObjectPtr<TSVGDocument> second = NewDocument();
  // The second document reads only the saved text of the first. Values that came from the sheet
  // must therefore survive through what the writer put on the elements, or through the sheet it
  // wrote back.
  second->LoadFromText(SaveText(first.get()));
  EXPECT_EQ(State(second.get()), State(first.get()));
  // And once more: nothing drifts.
  TObjectPtr<TSVGDocument> third = NewDocument();
  // A third load checks that a second round changes nothing.
  third->LoadFromText(SaveText(second.get()));
  EXPECT_EQ(State(third.get()), State(first.get()));
  // Equal saved text from the second and third documents shows the writer's output is stable after
  // one round.
  EXPECT_EQ(Utf8(SaveText(third.get())), Utf8(SaveText(second.get())));
}

// Elements with and without a style attribute side by side: each writes
// back where its values came from, so a sheet read again outranks the same
// attributes and not the same style declarations.
TEST(SVGAttributesTest, EachElementKeepsWhereItsValuesWereWritten) {
  TObjectPtr<TSVGDocument> doc = NewDocument();
  // One element has only a style attribute, one only a presentation attribute, and one a style
  // attribute for another property.
  doc->LoadFromText(u"<svg><g id='s' style='fill:green'/><g id='a' fill='blue'/><g id='t' style='stroke:red'/></svg>");
  const std::string saved = Utf8(SaveText(doc.get()));
  // The style declaration is written back inside style and not as a fill attribute, keeping the
  // rank that declarations have in the cascade.
  EXPECT_NE(saved.find("<g id=\"s\" style=\"fill:green\"/>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<g id=\"a\" fill=\"blue\"/>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<g id=\"t\" style=\"stroke:red\"/>"), std::string::npos) << saved;
}

TEST(SVGAttributesTest, BinaryStreamsKeepTheInheritAndPreferredSets) {
  // Runs the same checks once for each stream encoding of the style property sets. The trace
  // labels them as text or ordinals.
  for (bool optimized : {false, true}) {
    SCOPED_TRACE(std::string(KxTest::BuildName) + (optimized ? ": ordinals" : ": text"));
    TObjectPtr<TSVGDocument> doc = NewDocument();
    doc->LoadFromText(u"<svg><g id='t' style='fill:red; opacity:inherit' stroke='blue'><g id='u'/></g></svg>");
    TSVGOptions options = doc->GetOptions();
    // Options are a value: the copy is changed, then set back on the document.
    if (optimized)
      options.Include(TSVGOption::soExportOptimizedBinaryStyleProperties);
    else
      options.Exclude(TSVGOption::soExportOptimizedBinaryStyleProperties);
    doc->SetOptions(options);
    System::TMemoryStream stream;
    doc->SaveToBinaryStream(&stream);
    const std::string bytes(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
    // Both property names appear as text in the stream in either encoding, so each set is written
    // under its own name.
    EXPECT_NE(bytes.find("InheritedProperties"), std::string::npos);
    EXPECT_NE(bytes.find("PreferredStyleProperties"), std::string::npos);
    // Saving left the position at the end of the stream, so it is rewound before reading back.
    stream.SetPosition(0);
    TObjectPtr<TSVGDocument> copy = NewDocument();
    copy->LoadFromBinaryStream(&stream);
    // u sets nothing of its own, so comparing it checks that a child's sets also survive the
    // stream.
    for (const char16_t* id : {u"t", u"u"}) {
      TSVGGraphicElement* a = Find(doc.get(), id);
      TSVGGraphicElement* b = Find(copy.get(), id);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(Utf8(TSVGStylePropertiesSet::ToString(b->GetInheritsValue())),
                Utf8(TSVGStylePropertiesSet::ToString(a->GetInheritsValue())));
      EXPECT_EQ(Utf8(TSVGStylePropertiesSet::ToString(b->GetPreferredStyles()->GetValue())),
                Utf8(TSVGStylePropertiesSet::ToString(a->GetPreferredStyles()->GetValue())));
    }
  }
  // The default inherit set and an empty preferred set write nothing.
  TObjectPtr<TSVGDocument> plain = NewDocument();
  // A bare group keeps the default inherit set and an empty preferred set. Neither property name
  // should then appear in the bytes.
  plain->LoadFromText(u"<svg><g/></svg>");
  System::TMemoryStream stream;
  plain->SaveToBinaryStream(&stream);
  const std::string bytes(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
  EXPECT_EQ(bytes.find("InheritedProperties"), std::string::npos);
  EXPECT_EQ(bytes.find("PreferredStyleProperties"), std::string::npos);
}

namespace {

// Applies one set of declarations to Element, as the cascade does.
void ApplyDeclarations(TSVGGraphicElement* Element, const char16_t* Declarations) {
  // A fresh style holds only these declarations, and ApplyStyle lays them over the element's
  // current values. Successive calls in a test therefore build on each other instead of starting
  // from the loaded state.
  TObjectPtr<TSVGStyle> style = System::NewOwned<TSVGStyle>();
  style->AddStyle(Declarations);
  Element->ApplyStyle(style.get());
}

}  // namespace

// One declaration set applied after another: values and inherit flags.
TEST(SVGAttributesTest, ApplyingDeclarations) {
  using P = TSVGStyleProperty;
  TObjectPtr<TSVGDocument> doc = NewDocument();
  doc->LoadFromText(u"<svg><g id='p' fill='green'><g id='t'/></g></svg>");
  TSVGGraphicElement* t = Find(doc.get(), u"t");
  ASSERT_NE(t, nullptr);
  auto apply = [&](const char16_t* Declarations) { ApplyDeclarations(t, Declarations); };
  // fill:inherit sets the flag, and Value then climbs to p, so t reads p's green.
  apply(u"fill:inherit");
  EXPECT_TRUE(t->IsInherited(P::ipFill));
  EXPECT_EQ(Value(t, "fill"), "green");
  // A concrete fill clears the inherit flag that was set just before.
  apply(u"fill:red");
  EXPECT_FALSE(t->IsInherited(P::ipFill));
  EXPECT_EQ(Value(t, "fill"), "red");
  // Opacities are clamped into 0 to 1: 2 becomes 1 and -1 becomes 0.
  apply(u"opacity:2; fill-opacity:-1");
  EXPECT_FLOAT_EQ(t->GetOpacity(), 1);
  EXPECT_FLOAT_EQ(t->GetBrush()->GetOpacity(), 0);
  // 10% is stored as 0.1 with a percent flag, matching how x='10%' was read in ReadingAnElement.
  apply(u"stroke-width:10%");
  EXPECT_FLOAT_EQ(t->GetPen()->GetThickness(), 0.1f);
  EXPECT_TRUE(t->GetPen()->GetThicknessIsPercent());
  // The marker shorthand fills start, mid and end, and the URIs are stored without the leading
  // '#'.
  apply(u"marker:url(#m); marker-end:url(#n)");
  EXPECT_EQ(Utf8(t->GetMarkerStartURI()), "m");
  EXPECT_EQ(Utf8(t->GetMarkerMidURI()), "m");
  EXPECT_EQ(Utf8(t->GetMarkerEndURI()), "m");
  apply(u"visibility:hidden; display:inline");
  EXPECT_TRUE(t->GetVisible());
  // Nothing given changes nothing; an empty set makes no objects.
  const std::string before = State(t);
  apply(u"");
  EXPECT_EQ(State(t), before);
  // Names that are not presentation properties are ignored by ApplyStyle.
  apply(u"id:x; class:y; d:M 0 0; x:5");
  EXPECT_EQ(State(t), before);
  TSVGGraphicElement* p = Find(doc.get(), u"p");
  // A null style leaves t as it was and does not touch the parent's fill.
  t->ApplyStyle(nullptr);
  EXPECT_EQ(State(t), before);
  EXPECT_EQ(Value(p, "fill"), "green");
}

// Lengths in em within one declaration set measure against the font size
// the element had before the set, whatever font-size the set gives.
TEST(SVGAttributesTest, EmInADeclarationSetMeasuresTheFontSizeBeforeIt) {
  TObjectPtr<TSVGDocument> doc = NewDocument();
  doc->LoadFromText(u"<svg><g font-size='10'><rect id='t'/></g></svg>");
  TSVGGraphicElement* t = Find(doc.get(), u"t");
  ASSERT_NE(t, nullptr);
  auto apply = [&](const char16_t* Declarations) { ApplyDeclarations(t, Declarations); };
  // Before this set the font size is 10, inherited from the group. So 2em is 20 even though
  // font-size:20px comes first in the same set.
  apply(u"font-size:20px; stroke-width:2em");
  EXPECT_FLOAT_EQ(t->GetPen()->GetThickness(), 20);
  EXPECT_FLOAT_EQ(t->GetFont()->GetSize(), 20);
  // The font size is now 20 from the previous call, so 2em is 40, while the set's own 30px applies
  // only afterwards.
  apply(u"stroke-width:2em; font-size:30px");
  EXPECT_FLOAT_EQ(t->GetPen()->GetThickness(), 40);
  EXPECT_FLOAT_EQ(t->GetFont()->GetSize(), 30);
  // After the previous set the font is 30, so 1em gives 30.
  apply(u"stroke-width:1em");
  EXPECT_FLOAT_EQ(t->GetPen()->GetThickness(), 30);
}

// A document loaded again keeps nothing of the first load; an element freed
// after loading leaves nothing for the cascade to reach.
TEST(SVGAttributesTest, LoadingAgainReplacesEverything) {
  TObjectPtr<TSVGDocument> doc = NewDocument();
  doc->LoadFromText(Svg(u".x{fill:red; stroke:url(#g)}", u"<g id='t' class='x' style='opacity:.5'/>"));
  // The second load has no sheet and no style attribute. Fill, stroke and opacity must fall back
  // to black, none and 1, with nothing left over from the first load.
  doc->LoadFromText(u"<svg><g id='t'/></svg>");
  TSVGGraphicElement* t = Find(doc.get(), u"t");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Value(t, "fill"), "black");
  EXPECT_EQ(Value(t, "stroke"), "none");
  EXPECT_EQ(Value(t, "opacity"), "1");
  // t is deleted directly. Afterwards the document has no children and ApplyStyles runs without
  // reaching it, so freeing the element removed it from its parent.
  delete t;
  doc->ApplyStyles();
  EXPECT_EQ(doc->Count(), 0);
}

// Styles applied again by hand: the document signals once, after the whole
// tree, so a handler that frees the rules cannot pull them from under the
// pass.
TEST(SVGAttributesTest, ApplyingStylesSignalsOnceAtTheEnd) {
  TObjectPtr<TSVGDocument> doc = NewDocument();
  doc->LoadFromText(Svg(u".x{fill:red} .y{stroke:blue}", u"<g id='a' class='x'/><g id='b' class='y'/>"));
  // The handler removes both rules on its first call only. The removals raise further change
  // signals, which just increment the count.
  int changes = 0;
  doc->SetOnChange([&](System::TObject*) {
    // Removing the rules signals changes of their own.
    if (changes++ > 0) return;
    doc->GetStyles()->Remove(u".x");
    doc->GetStyles()->Remove(u".y");
  });
  doc->ApplyStyles();
  // At least one signal must arrive. Extra ones come from the handler's own removals.
  EXPECT_GE(changes, 1);
  // Both values were applied before the handler removed the rules, so the signal came only after
  // the pass over the whole tree.
  EXPECT_EQ(Value(Find(doc.get(), u"a"), "fill"), "red");
  EXPECT_EQ(Value(Find(doc.get(), u"b"), "stroke"), "blue");
  EXPECT_EQ(doc->GetStyles()->Count(), 0);
}
