#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Viewports.h"
#include "tests/support/RootStreaming.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::AddTestRect;
using KxTest::NewDocument;
using KxTest::ParseXml;
using KxTest::TTestRect;
using System::New;
using System::String;
using System::TMatrix;
using System::TRectF;

namespace {

// Per build: whether a viewport clips its overflow on the canvas (the FMX
// canvas clips to nothing).
constexpr bool kCanvasClips = !SVGIsFmxBuild;

// The bounds of the canvas's clip; none while it clips nothing, and on a
// canvas that has no clip.
template <class C>
std::optional<TRectF> ClipBounds(C* Canvas) {
  if constexpr (requires { Canvas->GetClipRegion(); }) {
    // An unclipped canvas reports a region of the whole coordinate range.
    const TRectF bounds = Canvas->GetClipRegion()->GetBounds();
    if (bounds.Width() < 1e5f) return bounds;
  }
  return std::nullopt;
}

struct ViewCase {
  const char16_t* Name;
  TRectF ViewBox;
  TSVGAlign Align;
  bool Slice;
  TRectF Target;
  float ScaleX, ScaleY, TranslateX, TranslateY;
};

void ExpectMatrix(const TMatrix& m, float sx, float sy, float tx, float ty) {
  EXPECT_NEAR(m.m11, sx, 1e-4);
  EXPECT_NEAR(m.m22, sy, 1e-4);
  EXPECT_NEAR(m.m12, 0, 1e-4);
  EXPECT_NEAR(m.m21, 0, 1e-4);
  EXPECT_NEAR(m.m31, tx, 1e-3);
  EXPECT_NEAR(m.m32, ty, 1e-3);
}

}  // namespace

TEST(SVGViewportsTest, TheViewBoxMapsWithEveryAspectRatio) {
  using A = TSVGAlign;
  const TRectF square{0, 0, 100, 100};
  const ViewCase cases[] = {
      {u"meet, centred", {0, 0, 200, 100}, A::saXMidYMid, false, square, 0.5f, 0.5f, 0, 25},
      {u"meet, at the start", {0, 0, 200, 100}, A::saXMinYMin, false, square, 0.5f, 0.5f, 0, 0},
      {u"meet, at the end", {0, 0, 200, 100}, A::saXMaxYMax, false, square, 0.5f, 0.5f, 0, 50},
      {u"slice, at the end", {0, 0, 200, 100}, A::saXMaxYMax, true, square, 1, 1, -100, 0},
      {u"slice, centred", {0, 0, 200, 100}, A::saXMidYMid, true, square, 1, 1, -50, 0},
      {u"none", {0, 0, 200, 100}, A::saNone, false, square, 0.5f, 1, 0, 0},
      {u"none, moved target", {0, 0, 200, 100}, A::saNone, false, {10, 20, 110, 120}, 0.5f, 1, 10, 20},
      {u"origin subtracted first", {50, 50, 100, 100}, A::saXMidYMid, false, square, 2, 2, -100, -100},
      {u"a unit viewBox scales like any other", {0, 0, 1, 1}, A::saXMidYMid, false, square, 100, 100, 0, 0},
      {u"a side below 1", {0, 0, 0.5f, 0.5f}, A::saXMidYMid, false, {0, 0, 10, 10}, 20, 20, 0, 0},
      {u"a zero side keeps scale 1", {0, 0, 0, 100}, A::saNone, false, square, 1, 1, 0, 0},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Name));
    auto doc = NewDocument();
    auto* symbol = New<TSVGSymbol>(doc.get());
    doc->Add(symbol);
    symbol->GetViewBox()->SetRect(c.ViewBox);
    symbol->GetAspectRatio()->SetAlign(c.Align);
    symbol->GetAspectRatio()->SetSlice(c.Slice);
    ASSERT_TRUE(symbol->GetViewBox()->GetSpecified());
    ExpectMatrix(symbol->GetViewMatrix(c.Target), c.ScaleX, c.ScaleY, c.TranslateX, c.TranslateY);
  }
}

TEST(SVGViewportsTest, WithoutViewBoxTheViewportKeepsItsUserSpace) {
  auto doc = NewDocument();
  auto* symbol = New<TSVGSymbol>(doc.get());
  doc->Add(symbol);
  symbol->SetBoundsRect({10, 20, 60, 80});
  // The unspecified viewBox holds the own geometry after reading.
  symbol->GetViewBox()->SetRect(symbol->GetBoundsRect());
  symbol->GetViewBox()->SetSpecified(false);
  ExpectMatrix(symbol->GetViewMatrix(symbol->GetBoundsRect()), 1, 1, 0, 0);
  // align none: the old matrix's diagonal scale, moved to the corner.
  symbol->GetAspectRatio()->SetAlign(TSVGAlign::saNone);
  const TMatrix old = TMatrix::CreateScaling(2, 3) * TMatrix::CreateTranslation(7, 7);
  ExpectMatrix(symbol->GetViewMatrix(old, TRectF{5, 6, 50, 60}), 2, 3, 5, 6);
}

TEST(SVGViewportsTest, ANestedSvgMapsItsViewBoxIntoItsOwnBox) {
  auto doc = NewDocument();
  auto* inner = New<TSVGDocument>(doc.get());
  doc->Add(inner);
  inner->SetBoundsRect({10, 10, 110, 60});
  inner->GetViewBox()->SetRect({0, 0, 10, 10});
  AddTestRect(inner, doc.get(), 0, 0, 1, 1);
  // Meet scale 5, centred across its own box.
  ExpectMatrix(inner->GetViewMatrix(inner->GetBoundsRect()), 5, 5, 35, 10);
  // The document's own bounds are its viewBox.
  doc->GetViewBox()->SetRect({0, 0, 300, 200});
  EXPECT_EQ(doc->GetBoundsRect(), (TRectF{0, 0, 300, 200}));
  EXPECT_EQ(inner->GetBoundsRect(), (TRectF{10, 10, 110, 60}));
}

TEST(SVGViewportsTest, ViewportsWithoutSizeMeasureTheirContentAndKeepItUnspecified) {
  // A symbol and a nested svg without size: their bounds are their
  // content's, kept in the viewBox unspecified, so that measuring (which
  // every draw does) changes nothing a save writes.
  auto doc = NewDocument();
  auto* symbol = New<TSVGSymbol>(doc.get());
  doc->Add(symbol);
  symbol->SetID(u"s");
  AddTestRect(symbol, doc.get(), 5, 5, 10, 10);
  AddTestRect(symbol, doc.get(), 20, 0, 10, 10);
  const std::string before = KxTest::SavedXML(doc.get());
  EXPECT_EQ(symbol->GetBoundsRect(), (TRectF{5, 0, 30, 15}));
  EXPECT_FALSE(symbol->GetViewBox()->GetSpecified());
  EXPECT_EQ(symbol->GetViewBox()->GetRect(), (TRectF{5, 0, 30, 15}));
  EXPECT_EQ(KxTest::SavedXML(doc.get()), before);
  auto* inner = New<TSVGDocument>(doc.get());
  doc->Add(inner);
  inner->GetViewBox()->SetSpecified(false);
  inner->SetWidth(0);
  inner->SetHeight(0);
  AddTestRect(inner, doc.get(), 1, 2, 3, 4);
  EXPECT_EQ(inner->GetBoundsRect(), (TRectF{1, 2, 4, 6}));
  EXPECT_FALSE(inner->GetViewBox()->GetSpecified());
}

TEST(SVGViewportsTest, ViewBoxAndAspectRatioAreReadAndWritten) {
  auto doc = NewDocument();
  auto* symbol = New<TSVGSymbol>(doc.get());
  doc->Add(symbol);
  auto xml = ParseXml(u"<symbol viewBox='0 0 10 20' preserveAspectRatio='xMinYMax slice'/>");
  symbol->LoadFromXML(xml.Node);
  EXPECT_TRUE(symbol->GetViewBox()->GetSpecified());
  EXPECT_EQ(symbol->GetViewBox()->GetRect(), (TRectF{0, 0, 10, 20}));
  EXPECT_EQ(symbol->GetAspectRatio()->GetAlign(), TSVGAlign::saXMinYMax);
  EXPECT_TRUE(symbol->GetAspectRatio()->GetSlice());
  // A symbol's size follows its viewBox.
  EXPECT_EQ(symbol->GetBoundsRect(), (TRectF{0, 0, 10, 20}));
  const String text = symbol->ToString();
  EXPECT_NE(text.find(u"viewBox=\"0 0 10 20\""), String::npos) << System::StringToUTF8(text);
  EXPECT_NE(text.find(u"preserveAspectRatio=\"xMinYMax slice\""), String::npos);
  EXPECT_NE(text.find(u"height=\"20\""), String::npos);

  auto plain = ParseXml(u"<symbol/>");
  symbol->LoadFromXML(plain.Node);
  EXPECT_FALSE(symbol->GetViewBox()->GetSpecified());
  EXPECT_EQ(symbol->ToString().find(u"viewBox"), String::npos);
}

TEST(SVGViewportsTest, OverflowIsHiddenByDefaultAndNotWritten) {
  auto doc = NewDocument();
  auto* symbol = New<TSVGSymbol>(doc.get());
  doc->Add(symbol);
  EXPECT_FALSE(symbol->IsOverflow());
  EXPECT_FALSE(symbol->IsStored(TSVGStyleProperty::ipOverflow, u"hidden"));
  EXPECT_TRUE(symbol->IsStored(TSVGStyleProperty::ipOverflow, u"visible"));
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  EXPECT_TRUE(g->IsOverflow());
  EXPECT_TRUE(g->IsStored(TSVGStyleProperty::ipOverflow, u"hidden"));
  symbol->SetOverflow(true);
  symbol->GetViewBox()->SetRect({0, 0, 5, 5});
  symbol->Clear();
  EXPECT_FALSE(symbol->IsOverflow());
  EXPECT_FALSE(symbol->GetViewBox()->GetSpecified());
}

namespace {

// The required feature of each child of a switch ('' for none), and the
// child drawn.
struct SwitchCase {
  const char16_t* Name;
  std::vector<const char16_t*> Features;
  int Chosen;  // -1: none
};

}  // namespace

TEST(SVGViewportsTest, ASwitchDrawsItsFirstPassingChildOnly) {
  const char16_t* unsupported = u"http://www.w3.org/TR/SVG11/feature#Font";
  const char16_t* supported = u"http://www.w3.org/TR/SVG11/feature#Shape";
  const SwitchCase cases[] = {
      {u"first fails, second passes", {unsupported, u""}, 1},
      {u"two pass", {u"", supported}, 0},
      {u"none passes", {unsupported, unsupported}, -1},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Name));
    auto doc = NewDocument();
    ASSERT_FALSE(doc->SupportsFeature(unsupported));
    ASSERT_TRUE(doc->SupportsFeature(supported));
    auto* sw = New<TSVGSwitch>(doc.get());
    doc->Add(sw);
    std::vector<TTestRect*> rects;
    for (const char16_t* feature : c.Features) {
      rects.push_back(AddTestRect(sw, doc.get(), 0, 0, 1, 1));
      if (*feature) rects.back()->GetRequiredFeatures()->Add(feature);
    }
    EXPECT_EQ(sw->ChosenChild(), c.Chosen < 0 ? nullptr : rects[c.Chosen]);
    sw->DrawChildren(TMatrix::Identity(), nullptr, TRectF{0, 0, 10, 10});
    for (int i = 0; i < int(rects.size()); ++i) EXPECT_EQ(rects[i]->Draws, i == c.Chosen ? 1 : 0) << i;
  }
  // The switch's own visibility is not its test.
  auto doc = NewDocument();
  auto* sw = New<TSVGSwitch>(doc.get());
  doc->Add(sw);
  sw->SetVisible(false);
  EXPECT_TRUE(sw->DoShouldDraw());
  sw->GetRequiredFeatures()->Add(unsupported);
  EXPECT_FALSE(sw->DoShouldDraw());
}

TEST(SVGViewportsTest, TheViewBoxSpecifiedFlagStreams) {
  // The flag comes back as it was: a specified viewBox with its rectangle,
  // else the reader's own rectangle (the size streamed, x and y as the reader
  // had them, since the source never made them) as viewBox.
  for (bool specified : {false, true}) {
    SCOPED_TRACE(specified);
    auto source = System::NewOwned<TSVGDocument>(nullptr);
    source->GetViewBox()->SetRect({0, 0, 50, 50});
    source->GetViewBox()->SetSpecified(specified);
    auto dest = System::NewOwned<TSVGDocument>(nullptr);
    dest->SetBoundsRect({1, 2, 11, 22});
    dest->GetViewBox()->SetRect({7, 7, 8, 8});
    KxTest::StreamInto(source.get(), dest.get());
    EXPECT_EQ(dest->GetViewBox()->GetSpecified(), specified);
    EXPECT_EQ(dest->GetViewBox()->GetRect(), specified ? (TRectF{0, 0, 50, 50}) : (TRectF{1, 2, 101, 102}));
  }
  // A symbol's size follows the viewBox it read.
  auto source = System::NewOwned<TSVGSymbol>(nullptr);
  source->GetViewBox()->SetRect({3, 4, 13, 24});
  auto dest = System::NewOwned<TSVGSymbol>(nullptr);
  KxTest::StreamInto(source.get(), dest.get());
  EXPECT_FLOAT_EQ(dest->GetX(), 3);
  EXPECT_FLOAT_EQ(dest->GetWidth(), 10);
  EXPECT_FLOAT_EQ(dest->GetHeight(), 20);
}

TEST(SVGViewportsTest, OverflowClipsOnlyWhenHiddenAndClippingIsOn) {
  struct Case {
    const char* Name;
    bool Visible, ApplyClipping, Clips;
  };
  const Case cases[] = {
      {"hidden, clipping on", false, true, kCanvasClips},
      {"hidden, clipping off", false, false, false},
      {"visible", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = NewDocument();
    TSVGOptions options = doc->GetOptions();
    if (!c.ApplyClipping) options.Exclude(TSVGOption::soApplyClipping);
    doc->SetOptions(options);
    auto* symbol = New<TSVGSymbol>(doc.get());
    doc->Add(symbol);
    symbol->SetBoundsRect({10, 10, 60, 60});
    symbol->SetOverflow(c.Visible);
    SVGTest::TSVGTestSurface surface(100, 100);
    symbol->OverflowClipping(TMatrix::CreateTranslation(5, 0), surface.Canvas(), TRectF{0, 0, 100, 100});
    const std::optional<TRectF> clip = ClipBounds(surface.Canvas());
    EXPECT_EQ(clip.has_value(), c.Clips);
    // The clip rectangle (the bounds inflated by 1) under the matrix.
    if (clip) {
      EXPECT_EQ(*clip, (TRectF{14, 9, 66, 61}));
    }
  }
}

TEST(SVGViewportsTest, DrawingInPlaceAppliesTheAncestorsViewMatrices) {
  auto doc = NewDocument();
  auto* inner = New<TSVGDocument>(doc.get());
  doc->Add(inner);
  inner->SetBoundsRect({10, 10, 110, 60});
  inner->GetViewBox()->SetRect({0, 0, 10, 10});
  inner->SetOverflow(true);
  SVGTest::TSVGTestSurface surface(100, 100);
  TMatrix m = TMatrix::Identity();
  TRectF r{0, 0, 100, 100};
  // The document above maps its viewBox onto itself; the inner one maps
  // its viewBox into its box (meet: scale 5, centred across).
  inner->DrawElementParent(m, surface.Canvas(), r);
  ExpectMatrix(m, 5, 5, 35, 10);
}

namespace {

// A nested svg without viewBox at (50, 20): its content starts at its corner,
// and the clip path it names lives in the enclosing document.
TEST(SVGViewportsTest, ANestedSvgWithoutViewBoxStartsAtItsCornerAndSeesTheFilesIds) {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      u"<clipPath id='c'><rect width='10' height='10'/></clipPath>"
      u"<svg x='50' y='20' width='40' height='40'><rect width='30' height='30' fill='#0000ff'/>"
      u"<rect y='32' width='40' height='8' fill='#ff0000' clip-path='url(#c)'/></svg></svg>");
  auto* inner = dynamic_cast<TSVGDocument*>(doc->GetItem(1));
  ASSERT_NE(inner, nullptr);
  ExpectMatrix(inner->GetViewMatrix(inner->GetBoundsRect()), 1, 1, 50, 20);
  SVGTest::TSVGTestSurface surface(100, 100);
  doc->Draw(surface.Canvas(), TRectF{0, 0, 100, 100});
  EXPECT_EQ(surface.Pixel(55, 25), 0xFF0000FFu);
  EXPECT_EQ(surface.Pixel(78, 48), 0xFF0000FFu);
  EXPECT_EQ(surface.Pixel(10, 10), 0u);
  // The clip path (the enclosing document's) keeps the red band away; the
  // FMX canvas clips to nothing.
  EXPECT_EQ(surface.Pixel(60, 56), kCanvasClips ? 0u : 0xFFFF0000u);
}

}  // namespace

// An svg inside another without width or height fills the enclosing
// viewport on that side: its content is drawn and placed from its x and y.
TEST(SVGViewportsTest, ANestedSvgWithoutASizeFillsTheEnclosingViewport) {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
      u"<svg><rect y='40' width='20' height='20' fill='#0000ff'/></svg>"
      u"<svg x='50' height='30'><rect y='10' width='20' height='20' fill='#ff0000'/></svg>"
      u"<svg width='40'><rect x='30' y='80' width='20' height='20' fill='#00ff00'/></svg></svg>");
  auto* full = dynamic_cast<TSVGDocument*>(doc->GetItem(0));
  auto* lower = dynamic_cast<TSVGDocument*>(doc->GetItem(1));
  auto* narrow = dynamic_cast<TSVGDocument*>(doc->GetItem(2));
  ASSERT_TRUE(full && lower && narrow);
  EXPECT_FALSE(full->GetWidthU()->GetIsPercent());
  EXPECT_FLOAT_EQ(full->GetWidth(), 100);
  EXPECT_EQ(full->GetBoundsRect(), (TRectF{0, 0, 100, 100}));
  EXPECT_EQ(lower->GetBoundsRect(), (TRectF{50, 0, 150, 30}));
  EXPECT_EQ(narrow->GetBoundsRect(), (TRectF{0, 0, 40, 100}));
  SVGTest::TSVGTestSurface surface(100, 100);
  doc->Draw(surface.Canvas(), TRectF{0, 0, 100, 100});
  EXPECT_EQ(surface.Pixel(10, 50), 0xFF0000FFu);
  EXPECT_EQ(surface.Pixel(60, 20), 0xFFFF0000u);
  // The narrow one's own width cuts its content at 40 where the canvas clips.
  EXPECT_EQ(surface.Pixel(35, 90), 0xFF00FF00u);
  EXPECT_EQ(surface.Pixel(45, 90), kCanvasClips ? 0u : 0xFF00FF00u);
  // Its bounds set afterwards are taken as they are.
  full->SetBoundsRect({0, 0, 10, 10});
  EXPECT_EQ(full->GetBoundsRect(), (TRectF{0, 0, 10, 10}));
}

// The outermost svg without a viewBox: its x and y move nothing, and a
// width or height in percent (of nothing it could measure) leaves its user
// space unscaled at the target's corner and unclipped by its own size.
TEST(SVGViewportsTest, TheOutermostSvgIgnoresItsPositionAndAPercentSize) {
  struct TCase {
    const char* Name;
    const char16_t* Root;
    TRectF Bounds;
  } cases[] = {
      {"position", u"x='1000' y='1000' width='100' height='100'", {0, 0, 100, 100}},
      {"percent size", u"width='100%' height='100%'", {0, 0, 1, 1}},
      {"position and percent size", u"x='1000' y='1000' width='100%' height='100%'", {0, 0, 1, 1}},
      {"half the size in percent", u"x='-5' width='50%' height='50%'", {0, 0, 0.5f, 0.5f}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = NewDocument();
    doc->LoadFromText(String(u"<svg xmlns='http://www.w3.org/2000/svg' ") + c.Root +
                      u"><rect x='60' y='60' width='20' height='20' fill='#0000ff'/></svg>");
    EXPECT_FALSE(doc->GetViewBox()->GetSpecified());
    EXPECT_EQ(doc->GetBoundsRect(), c.Bounds);
    ExpectMatrix(doc->GetViewMatrix(TRectF{0, 0, 100, 100}), 1, 1, 0, 0);
    ExpectMatrix(doc->GetViewMatrix(TRectF{5, 7, 105, 107}), 1, 1, 5, 7);
    SVGTest::TSVGTestSurface surface(100, 100);
    doc->Draw(surface.Canvas(), TRectF{0, 0, 100, 100});
    EXPECT_EQ(surface.Pixel(70, 70), 0xFF0000FFu);
    EXPECT_EQ(surface.Pixel(50, 50), 0u);
    // The attributes are kept as read.
    EXPECT_EQ(doc->GetStyle()->GetValue(u"width").empty(), false);
  }
}

TEST(SVGViewportsTest, WhatADrawingReadsOfItsViewportFollowsEveryChange) {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='1in' height='1in'><rect width='10' height='10'/></svg>");
  TSVGElement* rect = doc->GetItem(0);
  std::vector<float> widths;
  std::function<void()> during;
  doc->SetOnDrawing([&](System::TObject* Sender, TMatrix, TSVGCanvas*, TRectF, bool& DoDraw) {
    DoDraw = true;
    if (Sender != rect) return;
    widths.push_back(doc->GetBoundsRect().Width());
    if (!during) return;
    const std::function<void()> once = std::exchange(during, nullptr);
    once();
    widths.push_back(doc->GetBoundsRect().Width());
  });
  SVGTest::TSVGTestSurface surface(100, 100);
  auto draw = [&] {
    widths.clear();
    doc->Draw(surface.Canvas(), TRectF{0, 0, 100, 100});
    return widths;
  };
  using W = std::vector<float>;
  EXPECT_EQ(draw(), (W{96}));
  // A change made while the document draws shows at once.
  during = [&] { doc->SetWidth(48); };
  EXPECT_EQ(draw(), (W{96, 48}));
  // The resolution changes without a change event.
  doc->SetDPI(192);
  EXPECT_EQ(draw(), (W{96}));
  during = [&] { doc->SetDPI(96); };
  EXPECT_EQ(draw(), (W{96, 48}));
  // A drawing inside a drawing (the handler draws the document again)
  // leaves the outer one reading what is current.
  SVGTest::TSVGTestSurface inner(100, 100);
  during = [&] {
    doc->Draw(inner.Canvas(), TRectF{0, 0, 50, 50});
    doc->SetWidth(24);
  };
  EXPECT_EQ(draw(), (W{48, 48, 24}));
  // A unit-factor handler of the length is asked anew at every drawing,
  // though it signals no change when its answer changes.
  float inch = 10;
  doc->GetWidthU()->SetOnUnitFactors([&](System::TObject*, TSVGUnitFactors& Factors) {
    Factors = SVGUnitFactors;
    Factors[std::size_t(TSVGUnit::suInches)] = inch;
  });
  EXPECT_EQ(draw(), (W{2.5f}));
  inch = 40;
  EXPECT_EQ(draw(), (W{10}));
  doc->SetOnDrawing(nullptr);
}

// A hit test on a switch finds only the child it draws: the first that
// passes its conditions, not the later ones lying above it.
TEST(SVGViewportsTest, ASwitchIsHitOnlyWhereItsChosenChildIs) {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><switch>"
      u"<rect id='skipped' width='100' height='100' requiredExtensions='http://example.org/none'/>"
      u"<rect id='chosen' width='50' height='50'/><rect id='later' width='100' height='100'/></switch></svg>");
  TSVGElement* chosen = nullptr;
  ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"chosen", chosen));
  SVGTest::TSVGTestSurface surface(100, 100);
  const TRectF area(0, 0, 100, 100);
  EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), surface.Canvas(), System::TPointF(25, 25), area, {}), chosen);
  EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), surface.Canvas(), System::TPointF(75, 75), area, {}), nullptr);
}

// A nested svg keeps the overflow it was given through saving and reading
// again: visible (the property's default, not the viewport's) is written.
TEST(SVGViewportsTest, ANestedSvgKeepsItsOverflowThroughARoundTrip) {
  for (const char16_t* overflow : {u"visible", u"hidden", u"auto", u"scroll"}) {
    SCOPED_TRACE(System::StringToUTF8(overflow));
    auto doc = NewDocument();
    doc->LoadFromText(u"<svg xmlns='http://www.w3.org/2000/svg'><svg id='n' width='10' height='10' overflow='" +
                      String(overflow) + u"'/></svg>");
    auto overflowOf = [](TSVGDocument* d) {
      TSVGElement* n = nullptr;
      EXPECT_TRUE(d->GetAllItems()->TryGetValue(u"n", n));
      return n ? static_cast<TSVGGraphicElement*>(n)->IsOverflow() : false;
    };
    const bool first = overflowOf(doc.get());
    auto again = NewDocument();
    again->LoadFromText(doc->ToString());
    EXPECT_EQ(overflowOf(again.get()), first);
  }
}
