// Every presentation property through the roads of a document: set to a
// value other than its default, it is read by loading, written by saving,
// read again, and carried by a clone (freed in every order). And the rows
// of the keyword properties: the defaults of construction and Clear.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/PropertyTable.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::Utf8;
using System::String;
using System::TObjectPtr;
using P = TSVGStyleProperty;

namespace {

// Saves into a memory stream and decodes the bytes as UTF-8, so each case can search the saved
// markup for its attribute text.
String SaveText(TSVGDocument* Doc) {
  System::TMemoryStream stream;
  Doc->SaveToStream(&stream);
  return System::UTF8ToString(std::string(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize()));
}

// Looks up any element by id among the document's items, and yields null when none has that id.
TSVGElement* Find(TSVGDocument* Doc, const String& ID) {
  TSVGElement* e = nullptr;
  Doc->GetAllItems()->TryGetValue(ID, e);
  return e;
}

// Invariant format settings keep the decimal point fixed whatever the locale, so 0.25 always reads
// "0.25" when the probes compare strings.
String Number(float Value) { return System::FloatToStr(Value, System::InvariantFormatSettings); }
template <class E>
String Name(E Value) {
  return System::EnumName(Value);
}
String Boolean(bool Value) { return Value ? u"true" : u"false"; }

// Getters by the element kind that holds the property.
using TProbe = std::function<String(TSVGElement*)>;
template <class F>
TProbe Graphic(F Get) {
  // The cast relies on each case putting a graphic element under the id "e".
  return [Get](TSVGElement* e) { return Get(static_cast<TSVGGraphicElement*>(e)); };
}
template <class F>
TProbe Stop(F Get) {
  // Used only by the cases whose "e" is a stop inside a gradient.
  return [Get](TSVGElement* e) { return Get(static_cast<TSVGGradientStop*>(e)); };
}
// An attribute of the XML kept for a filter primitive (the library keeps
// them as read), and the primitive's tag.
TProbe Kept(const String& Name) {
  // Worked example: in xml containing ` flood-color="#123456"`, find locates the space before the
  // name. Adding Name.size()+3 skips the name, '=' and the opening quote, and the value runs to
  // the next quote, giving "#123456". When the attribute is missing, the value is empty and the
  // probe yields the tag plus a space.
  return [Name](TSVGElement* e) {
    auto* kept = static_cast<TSVGPlaceholder*>(e);
    const String& xml = kept->GetXML();
    const std::size_t at = xml.find(u" " + Name + u"=\"");
    const std::size_t from = at == String::npos ? at : at + Name.size() + 3;
    const String value = from == String::npos ? String() : xml.substr(from, xml.find(u'"', from) - from);
    return kept->GetPlaceholderTag() + u" " + value;
  };
}

template <class T>
String Paint(T* Paint) {
  // Kind, colour and URI are joined into one string, so a change in any of the three shows; the
  // same helper serves both the brush and the pen.
  return System::IntToStr(int(Paint->GetKind())) + u" " + SVGColorToString(Paint->GetColor()) + u" " + Paint->GetURI();
}
String Spacing(TSVGStylePropertyAutoLength* Length) {
  // Carries both the automatic flag and the number, so a length that replaces the automatic state
  // changes the string even if the value matches.
  return Boolean(Length->GetAutomatic()) + u" " + Number(Length->GetValue());
}
String FontStyles(TSVGFont* Font) {
  // Five flags from two style sets. Font-style, text-decoration and the font shorthand each share
  // this reading, so each property moves its own position in the string.
  const TSVGFrameworkFontStyles styles = Font->GetStyle();
  const TExtendedFontStyles extended = Font->GetExtendStyles();
  return Boolean(styles.Contains(TSVGFrameworkFontStyle::fsItalic)) + u" " +
         Boolean(styles.Contains(TSVGFrameworkFontStyle::fsUnderline)) + u" " +
         Boolean(styles.Contains(TSVGFrameworkFontStyle::fsStrikeOut)) + u" " +
         Boolean(extended.Contains(TExtendedFontStyle::fsOverline)) + u" " +
         Boolean(extended.Contains(TExtendedFontStyle::fsBlink));
}
// A property as the element writes it into a style rule.
String StyleText(TSVGGraphicElement* e, P Property) {
  // Assign copies the element's properties into a fresh style rule, and the property's text is
  // read back from it. Line cap and line join are compared this way.
  TObjectPtr<TSVGStyle> style = System::NewOwned<TSVGStyle>();
  style->Assign(e);
  return style->GetStyleProp(Property);
}
String Markers(TSVGGraphicElement* e) {
  // Joins all three marker URIs, so the marker shorthand and each single marker property are
  // compared the same way.
  return e->GetMarkerStartURI() + u" " + e->GetMarkerMidURI() + u" " + e->GetMarkerEndURI();
}

// One property: a document holding the element "e" with the property set to
// a value other than its default, what the saved text holds for it, and
// the value as the element answers it. A property that is not read (Saved
// null) leaves the value at its default and is not written.
struct TRoadCase {
  P Property;
  const char16_t* Document;
  const char16_t* Saved;
  TProbe Probe;
  // Read only when Saved is null; when Saved is set, the test does not check this name.
  const char16_t* Name = nullptr;  // the attribute not written, when Saved is null
};

// The body is joined to the root tags by adjacent literal concatenation, so each Document is a
// single compile-time string; the macro is undefined right after the table.
#define KX_SVG(Body) u"<svg>" Body u"</svg>"

std::vector<TRoadCase> RoadCases() {
  // Each case sets one property on the element "e" to a non-default value. Saved is searched as a
  // substring of the saved text, which is why glyph-orientation-horizontal='90' is expected back
  // as "90deg".
  return {
      {P::ipVisibility, KX_SVG(u"<rect id='e' visibility='hidden'/>"), u"visibility=\"hidden\"",
       Graphic([](auto e) { return Boolean(e->GetVisible()); })},
      {P::ipDisplay, KX_SVG(u"<rect id='e' display='none'/>"), u"display=\"none\"",
       Graphic([](auto e) { return Boolean(e->GetVisible()); })},
      {P::ipAlignmentBaseline, KX_SVG(u"<text id='e' alignment-baseline='middle'/>"), u"alignment-baseline=\"middle\"",
       Graphic([](auto e) { return Name(e->GetAlignmentBaseline()); })},
      {P::ipBaselineShift, KX_SVG(u"<text id='e' baseline-shift='super'/>"), u"baseline-shift=\"super\"",
       Graphic([](auto e) { return Name(e->GetBaselineShift()->GetShift()); })},
      {P::ipDominantBaseline, KX_SVG(u"<text id='e' dominant-baseline='central'/>"), u"dominant-baseline=\"central\"",
       Graphic([](auto e) { return Name(e->GetDominantBaseline()); })},
      {P::ipEnableBackground, KX_SVG(u"<g id='e' enable-background='new'/>"), u"enable-background=\"new\"",
       Graphic([](auto e) { return Boolean(e->IsEnableBackground()); })},
      {P::ipFilter, KX_SVG(u"<rect id='e' filter='url(#f)'/>"), u"filter=\"url(#f)\"",
       Graphic([](auto e) { return e->GetFilterURI(); })},
      {P::ipColorInterpolation, KX_SVG(u"<rect id='e' color-interpolation='linearRGB'/>"),
       u"color-interpolation=\"linearRGB\"", Graphic([](auto e) { return Name(e->GetColorInterpolation()); })},
      {P::ipColorRendering, KX_SVG(u"<rect id='e' color-rendering='optimizeSpeed'/>"),
       u"color-rendering=\"optimizeSpeed\"", Graphic([](auto e) { return Name(e->GetColorRendering()); })},
      {P::ipShapeRendering, KX_SVG(u"<rect id='e' shape-rendering='crispEdges'/>"), u"shape-rendering=\"crispEdges\"",
       Graphic([](auto e) { return Name(e->GetShapeRendering()); })},
      {P::ipTextRendering, KX_SVG(u"<text id='e' text-rendering='optimizeLegibility'/>"),
       u"text-rendering=\"optimizeLegibility\"", Graphic([](auto e) { return Name(e->GetTextRendering()); })},
      {P::ipKerning, KX_SVG(u"<text id='e' kerning='2'/>"), u"kerning=\"2\"",
       Graphic([](auto e) { return Spacing(e->GetKerning()); })},
      {P::ipLetterSpacing, KX_SVG(u"<text id='e' letter-spacing='3'/>"), u"letter-spacing=\"3\"",
       Graphic([](auto e) { return Spacing(e->GetLetterSpacing()); })},
      {P::ipWordSpacing, KX_SVG(u"<text id='e' word-spacing='4'/>"), u"word-spacing=\"4\"",
       Graphic([](auto e) { return Spacing(e->GetWordSpacing()); })},
      {P::ipWritingMode, KX_SVG(u"<text id='e' writing-mode='tb'/>"), u"writing-mode=\"tb\"",
       Graphic([](auto e) { return Name(e->GetWritingMode()); })},
      {P::ipGlyphOrientationHorizontal, KX_SVG(u"<text id='e' glyph-orientation-horizontal='90'/>"),
       u"glyph-orientation-horizontal=\"90deg\"",
       Graphic([](auto e) { return Name(e->GetGlyphOrientationHorizontal()); })},
      {P::ipGlyphOrientationVertical, KX_SVG(u"<text id='e' glyph-orientation-vertical='180deg'/>"),
       u"glyph-orientation-vertical=\"180deg\"",
       Graphic([](auto e) { return Name(e->GetGlyphOrientationVertical()); })},
      {P::ipDirection, KX_SVG(u"<text id='e' direction='rtl'/>"), u"direction=\"rtl\"",
       Graphic([](auto e) { return Name(e->GetDirection()); })},
      {P::ipFill, KX_SVG(u"<rect id='e' fill='red'/>"), u"fill=\"red\"",
       Graphic([](auto e) { return Paint(e->GetBrush()); })},
      {P::ipStroke, KX_SVG(u"<rect id='e' stroke='url(#p) blue'/>"), u"stroke=\"url(#p) blue\"",
       Graphic([](auto e) { return Paint(e->GetPen()); })},
      {P::ipFillOpacity, KX_SVG(u"<rect id='e' fill-opacity='0.25'/>"), u"fill-opacity=\"0.25\"",
       Graphic([](auto e) { return Number(e->GetBrush()->GetOpacity()); })},
      {P::ipFillRule, KX_SVG(u"<rect id='e' fill-rule='evenodd'/>"), u"fill-rule=\"evenodd\"",
       Graphic([](auto e) { return Name(e->GetFillRule()); })},
      {P::ipStrokeLinecap, KX_SVG(u"<rect id='e' stroke-linecap='round'/>"), u"stroke-linecap=\"round\"",
       Graphic([](auto e) { return StyleText(e, P::ipStrokeLinecap); })},
      {P::ipStrokeMiterLimit, KX_SVG(u"<rect id='e' stroke-miterlimit='8'/>"), u"stroke-miterlimit=\"8\"",
       Graphic([](auto e) { return Number(e->GetPen()->GetMiterLimit()); })},
      {P::ipStrokeDashOffset, KX_SVG(u"<rect id='e' stroke-dasharray='4 2' stroke-dashoffset='1.5'/>"),
       u"stroke-dashoffset=\"1.5\"",
       Graphic([](auto e) { return Number(e->GetPen()->GetSVGDashOffset()->GetValue()); })},
      {P::ipStrokeDasharray, KX_SVG(u"<rect id='e' stroke-dasharray='4 2'/>"), u"stroke-dasharray=\"4 2\"",
       Graphic([](auto e) { return e->GetPen()->GetDashArray(); })},
      {P::ipStrokeLineJoin, KX_SVG(u"<rect id='e' stroke-linejoin='bevel'/>"), u"stroke-linejoin=\"bevel\"",
       Graphic([](auto e) { return StyleText(e, P::ipStrokeLineJoin); })},
      {P::ipStrokeWidth, KX_SVG(u"<rect id='e' stroke-width='10%'/>"), u"stroke-width=\"10%\"", Graphic([](auto e) {
         // Thickness and percent flag are joined with no separator, so stroke-width='10%' reads as
         // the number 10 followed by "true".
         return Number(e->GetPen()->GetThickness()) + Boolean(e->GetPen()->GetThicknessIsPercent());
       })},
      {P::ipStrokeOpacity, KX_SVG(u"<rect id='e' stroke-opacity='0.5'/>"), u"stroke-opacity=\"0.5\"",
       Graphic([](auto e) { return Number(e->GetPen()->GetOpacity()); })},
      {P::ipVectorEffect, KX_SVG(u"<rect id='e' vector-effect='non-scaling-stroke'/>"),
       u"vector-effect=\"non-scaling-stroke\"", Graphic([](auto e) { return Name(e->GetVectorEffect()); })},
      {P::ipOpacity, KX_SVG(u"<rect id='e' opacity='0.5'/>"), u"opacity=\"0.5\"",
       Graphic([](auto e) { return Number(e->GetOpacity()); })},
      {P::ipFontFamily, KX_SVG(u"<text id='e' font-family='Arial, serif'/>"), u"font-family=\"Arial, serif\"",
       Graphic([](auto e) { return e->GetFont()->FamiliesToString(); })},
      {P::ipFontSize, KX_SVG(u"<text id='e' font-size='20'/>"), u"font-size=\"20\"",
       Graphic([](auto e) { return Number(e->GetFont()->GetSize()); })},
      {P::ipFontStyle, KX_SVG(u"<text id='e' font-style='italic'/>"), u"font-style=\"italic\"",
       Graphic([](auto e) { return FontStyles(e->GetFont()); })},
      {P::ipFontWeight, KX_SVG(u"<text id='e' font-weight='bold'/>"), u"font-weight=\"bold\"",
       Graphic([](auto e) { return Name(e->GetFont()->GetWeight()); })},
      {P::ipFontVariant, KX_SVG(u"<text id='e' font-variant='small-caps'/>"), u"font-variant=\"small-caps\"",
       Graphic([](auto e) { return Name(e->GetFont()->GetFontVariant()); })},
      {P::ipTextAnchor, KX_SVG(u"<text id='e' text-anchor='end'/>"), u"text-anchor=\"end\"",
       Graphic([](auto e) { return Name(e->GetTextAlign()); })},
      {P::ipTextDecoration, KX_SVG(u"<text id='e' text-decoration='line-through'/>"),
       u"text-decoration=\"line-through\"", Graphic([](auto e) { return FontStyles(e->GetFont()); })},
      {P::ipCursor, KX_SVG(u"<rect id='e' cursor='move'/>"), u"cursor=\"move\"",
       Graphic([](auto e) { return System::IntToStr(e->GetCursor()); })},
      {P::ipPointerEvents, KX_SVG(u"<rect id='e' pointer-events='stroke'/>"), u"pointer-events=\"stroke\"",
       Graphic([](auto e) { return Name(e->GetPointerEvents()); })},
      {P::ipClipPath, KX_SVG(u"<clipPath id='c'/><rect id='e' clip-path='url(#c)'/>"), u"clip-path=\"url(#c)\"",
       Graphic([](auto e) { return e->GetClipURI(); })},
      {P::ipClipRule, KX_SVG(u"<rect id='e' clip-rule='evenodd'/>"), u"clip-rule=\"evenodd\"",
       Graphic([](auto e) { return Name(e->GetClipRule()); })},
      {P::ipClip, KX_SVG(u"<rect id='e' clip='rect(1 2 3 4)' width='10' height='10'/>"), u"clip=\"rect(1 2 3 4)\"",
       Graphic([](auto e) { return Number(e->GetClipRect().Top) + u" " + Number(e->GetClipRect().Left); })},
      {P::ipOverflow, KX_SVG(u"<g id='e' overflow='hidden'/>"), u"overflow=\"hidden\"",
       Graphic([](auto e) { return Boolean(e->IsOverflow()); })},
      {P::ipMarkerStart, KX_SVG(u"<path id='e' d='M0 0L1 1' marker-start='url(#m)'/>"), u"marker-start=\"url(#m)\"",
       Graphic(Markers)},
      {P::ipMarkerMid, KX_SVG(u"<path id='e' d='M0 0L1 1' marker-mid='url(#m)'/>"), u"marker-mid=\"url(#m)\"",
       Graphic(Markers)},
      {P::ipMarkerEnd, KX_SVG(u"<path id='e' d='M0 0L1 1' marker-end='url(#m)'/>"), u"marker-end=\"url(#m)\"",
       Graphic(Markers)},
      // The shorthand, given by a declaration, is written as the three.
      {P::ipMarker, KX_SVG(u"<path id='e' d='M0 0L1 1' style='marker:url(#m)'/>"), u"marker-mid=\"url(#m)\"",
       Graphic(Markers)},
      // The font shorthand sets the font properties it names; saving writes
      // them as their own attributes.
      {P::ipFont, KX_SVG(u"<text id='e' font='italic 20px serif'/>"), u"font-size=\"20\"",
       Graphic([](auto e) { return Number(e->GetFont()->GetSize()) + u" " + FontStyles(e->GetFont()); }), u"font="},
      {P::ipStopColor, KX_SVG(u"<linearGradient><stop id='e' stop-color='#123456'/></linearGradient>"),
       u"stop-color=\"#123456\"", Stop([](auto e) { return System::IntToHex(e->GetStopColor(), 8); })},
      {P::ipStopOpacity, KX_SVG(u"<linearGradient><stop id='e' stop-opacity='0.5'/></linearGradient>"),
       u"stop-opacity=\"0.5\"", Stop([](auto e) { return Number(e->GetStopOpacity()); })},
      // Filter primitives are kept as written.
      {P::ipFloodColor, KX_SVG(u"<feFlood id='e' flood-color='#123456'/>"), u"flood-color=\"#123456\"",
       Kept(u"flood-color")},
      {P::ipFloodOpacity, KX_SVG(u"<feFlood id='e' flood-opacity='0.5'/>"), u"flood-opacity=\"0.5\"",
       Kept(u"flood-opacity")},
  };
}

#undef KX_SVG

// The same element without the property: its default as the probe reads it.
String DefaultOf(const TRoadCase& Case, TSVGElement* Element, TSVGDocument* Owner) {
  // Builds an element of the same runtime class in the same owner, without any of the loaded
  // attributes, so the probe reads what the property gives when it is unset.
  TObjectPtr<TSVGElement> fresh(static_cast<TSVGElementClass>(Element->ClassType())->Create(Owner));
  for (int i = 0; i < Element->Count(); ++i) {
    // Children are copied as clones so that only the element's own attributes differ from the
    // loaded one.
    TObjectPtr<TSVGElement> child(Element->GetItem(i)->Clone(Owner));
    fresh->Add(child.get());
    // The pointer gives up the child only after Add succeeds, so if Add throws, the child is still
    // freed.
    child.release();
  }
  return Case.Probe(fresh.get());
}

}  // namespace

TEST(SVGPropertyTableTest, EveryPropertySurvivesSavingReadingAndCloning) {
  std::set<P> covered;
  for (const TRoadCase& c : RoadCases()) {
    // BuildName tells apart the builds that run this table, and the property name tells apart the
    // cases.
    SCOPED_TRACE(std::string(KxTest::BuildName) + ": " + Utf8(SVGStylePropertyNames[c.Property]));
    covered.insert(c.Property);
    // Three orders of freeing: the clone first; the source's document
    // before the clone is read; the clone's document before the clone.
    for (int order = 0; order < 3; ++order) {
      SCOPED_TRACE(order);
      TObjectPtr<TSVGDocument> doc = NewDocument();
      doc->LoadFromText(c.Document);
      TSVGElement* e = Find(doc.get(), u"e");
      ASSERT_NE(e, nullptr);
      // What loading produced, compared below against the default, the saved text, the reloaded
      // element and the clone.
      const String loaded = c.Probe(e);
      const String initial = DefaultOf(c, e, doc.get());
      const String saved = SaveText(doc.get());
      // A read property must differ from its default and appear in the saved text. An unread one
      // must keep its default, and its attribute name must be absent.
      if (c.Saved) {
        EXPECT_NE(Utf8(loaded), Utf8(initial));
        EXPECT_NE(saved.find(c.Saved), String::npos) << Utf8(saved);
      } else {
        EXPECT_EQ(Utf8(loaded), Utf8(initial));
        EXPECT_EQ(saved.find(c.Name), String::npos) << Utf8(saved);
      }
      TObjectPtr<TSVGDocument> again = NewDocument();
      // Reloading the saved text must give the same probe string as the first load, which proves
      // saving wrote the property in a form that reads back.
      again->LoadFromText(saved);
      TSVGElement* reread = Find(again.get(), u"e");
      ASSERT_NE(reread, nullptr) << Utf8(saved);
      EXPECT_EQ(Utf8(c.Probe(reread)), Utf8(loaded));

      TObjectPtr<TSVGDocument> other = NewDocument();
      // The clone belongs to a different document, and must answer the loaded value before
      // anything is freed.
      TObjectPtr<TSVGElement> clone(e->Clone(other.get()));
      EXPECT_EQ(Utf8(c.Probe(clone.get())), Utf8(loaded));
      switch (order) {
        case 0:
          clone.reset();
          break;
        case 1:
          doc.reset();
          EXPECT_EQ(Utf8(c.Probe(clone.get())), Utf8(loaded));
          break;
        case 2:
          other.reset();
          EXPECT_EQ(Utf8(c.Probe(clone.get())), Utf8(loaded));
          break;
      }
      // Frees the clone last: after the owner in order 2, after the source document in order 1,
      // and as a no-op in order 0.
      clone.reset();
    }
  }
  // The colour has a test of its own (below).
  covered.insert(P::ipColor);
  // Index 0 is left out. Every other property must be in covered, so a property added without a
  // case fails here with its name.
  for (int i = 1; i < int(SVGEnumCount<P>); ++i)
    EXPECT_TRUE(covered.count(P(i))) << Utf8(SVGStylePropertyNames[P(i)]) << " has no case";
}

// The colour is read and cloned, but not written: the paints that named it
// keep the colour it gave them.
TEST(SVGPropertyTableTest, TheColourIsWrittenThroughThePaints) {
  TObjectPtr<TSVGDocument> doc = NewDocument();
  // The rect's fill and stroke take their colour from the group through currentColor.
  doc->LoadFromText(
      u"<svg><g id='g' color='#123456'><rect id='r' fill='currentColor' stroke='currentColor'/></g></svg>");
  auto* g = static_cast<TSVGGraphicElement*>(Find(doc.get(), u"g"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Utf8(SVGColorToString(g->GetColor())), "#123456");
  TObjectPtr<TSVGElement> clone(g->Clone(doc.get()));
  EXPECT_EQ(Utf8(SVGColorToString(static_cast<TSVGGraphicElement*>(clone.get())->GetColor())), "#123456");
  const String saved = SaveText(doc.get());
  // No attribute text "color=" may appear anywhere in the saved markup.
  EXPECT_EQ(saved.find(u"color="), String::npos) << Utf8(saved);
  TObjectPtr<TSVGDocument> again = NewDocument();
  again->LoadFromText(saved);
  auto* r = static_cast<TSVGGraphicElement*>(Find(again.get(), u"r"));
  ASSERT_NE(r, nullptr);
  // After reloading, fill and stroke hold the colour themselves, even though the group no longer
  // has one.
  EXPECT_EQ(Utf8(SVGColorToString(r->GetBrush()->GetColor())), "#123456");
  EXPECT_EQ(Utf8(SVGColorToString(r->GetPen()->GetColor())), "#123456");
}

// Each keyword row against the element: a new element and a cleared one
// answer the row's default; the row's setter and getter are the element's.
TEST(SVGPropertyTableTest, KeywordRowsGiveTheDefaultsOfNewAndClearedElements) {
  TObjectPtr<TSVGDocument> doc = NewDocument();
  // The group is added to the document so it has an owner and a parent, as a loaded element would.
  auto* g = System::New<TSVGGroup>(doc.get());
  doc->Add(g);
  for (const TSVGPresentationProperty* row : SVGKeywordProperties()) {
    SCOPED_TRACE(Utf8(SVGStylePropertyNames[row->Property]));
    EXPECT_EQ(row->Get(*g), row->Default);
    EXPECT_EQ(row->Field(*g), row->Default);
    // Another value through the setter: the own field, out of the inherit
    // set; Clear gives the default back.
    const int32_t other = row->Default == 0 ? 1 : 0;
    row->Set(*g, other);
    EXPECT_EQ(row->Get(*g), other);
    // Setting through the row stores the value as the element's own, so the property leaves the
    // inherited set.
    EXPECT_FALSE(g->IsInherited(row->Property));
    // Clear must restore both the getter's answer and the stored field to the row's default.
    g->Clear();
    EXPECT_EQ(row->Get(*g), row->Default);
    EXPECT_EQ(row->Field(*g), row->Default);
    // The rows are the table's, found by their property.
    EXPECT_EQ(SVGPresentationPropertyOf(row->Property), row);
  }
  // The none value has no row.
  EXPECT_EQ(SVGPresentationPropertyOf(P::ipNone), nullptr);
}
