#include <gtest/gtest.h>

#include <vector>

#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::ParseXml;
using SVGTest::TSVGTestSurface;
using System::New;
using System::TMatrix;
using System::TObjectPtr;
using System::TPointF;
using System::TRectF;
using P = TSVGStyleProperty;
using PE = TSVGPointerEvents;
using FO = TSVGFindOption;

namespace {

// A group under a document with the shapes of Xml; no fill, no stroke.
struct THitScene {
  TObjectPtr<TSVGDocument> Doc = NewDocument();
  TSVGGroup* Root = nullptr;
  TSVGTestSurface Surface{100, 100};
  explicit THitScene(const char16_t* Xml) {
    Root = New<TSVGGroup>(Doc.get());
    Doc->Add(Root);
    auto xml = ParseXml(Xml);
    Root->LoadFromXML(xml.Node);
    Root->SetInherited(P::ipFill, false);
    Root->GetBrush()->SetKind(SVGBrushKindNone);
  }
  TSVGGraphicElement* Item(int I) { return static_cast<TSVGGraphicElement*>(Root->GetItem(I)); }
  TSVGGraphicElement* At(float X, float Y, TSVGFindOptions Options = {}) {
    return Root->ElementAtPos(TMatrix::Identity(), Surface.Canvas(), TPointF(X, Y), TRectF(0, 0, 100, 100), Options);
  }
};

void SetFill(TSVGGraphicElement* E, bool On) {
  E->SetInherited(P::ipFill, false);
  E->GetBrush()->SetKind(On ? SVGBrushKindSolid : SVGBrushKindNone);
}

void SetStroke(TSVGGraphicElement* E, float Width) {
  for (P p : {P::ipStroke, P::ipStrokeWidth}) E->SetInherited(p, false);
  E->GetPen()->SetKind(SVGBrushKindSolid);
  E->GetPen()->SetThickness(Width);
}

}  // namespace

TEST(SVGHitTestTest, PointerEventsDecideWhatCounts) {
  // A rect (20..80) with or without fill and a stroke of 4 (18..22 on the
  // left edge); probes in the fill, on the stroke and outside both.
  const struct {
    const char* Name;
    PE Kind;
    bool Fill, Stroke, Hidden;
    TSVGFindOptions Options;
    bool InFill, OnStroke;
  } cases[] = {
      {"visiblePainted, fill", PE::peVisiblePainted, true, false, false, {}, true, false},
      {"visiblePainted, stroke", PE::peVisiblePainted, false, true, false, {}, false, true},
      {"visiblePainted, nothing", PE::peVisiblePainted, false, false, false, {}, false, false},
      {"visibleFill", PE::peVisibleFill, false, false, false, {}, true, false},
      {"visibleStroke", PE::peVisibleStroke, true, false, false, {}, false, true},
      {"visible", PE::peVisible, false, false, false, {}, true, true},
      {"visible, hidden", PE::peVisible, true, true, true, {}, false, false},
      {"visiblePainted, hidden, found", PE::peVisiblePainted, true, true, true, {FO::foFindHiddenElements}, true, true},
      {"painted, hidden", PE::pePainted, true, true, true, {}, true, true},
      {"fill", PE::peFill, false, true, true, {}, true, false},
      {"stroke", PE::peStroke, true, false, false, {}, false, true},
      {"all", PE::peAll, false, false, true, {}, true, true},
      {"none", PE::peNone, true, true, false, {}, false, false},
      {"non-filled found", PE::peVisiblePainted, false, false, false, {FO::foFindNonFilled}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THitScene scene(u"<g><rect/></g>");
    TSVGGraphicElement* rect = scene.Item(0);
    rect->SetBoundsRect({20, 20, 80, 80});
    rect->SetPointerEvents(c.Kind);
    SetFill(rect, c.Fill);
    if (c.Stroke) SetStroke(rect, 4);
    if (c.Hidden) rect->SetVisible(false);
    EXPECT_EQ(scene.At(50, 50, c.Options), c.InFill ? rect : nullptr);
    EXPECT_EQ(scene.At(19, 50, c.Options), c.OnStroke ? rect : nullptr);
    EXPECT_EQ(scene.At(5, 5, c.Options), nullptr);
  }
}

TEST(SVGHitTestTest, TheTopmostElementWinsAndTransformsCount) {
  THitScene scene(u"<g><rect/><rect/></g>");
  scene.Item(0)->SetBoundsRect({0, 0, 60, 60});
  scene.Item(1)->SetBoundsRect({0, 0, 20, 20});
  scene.Item(1)->SetTransformMatrix(u"translate(40 40)");
  SetFill(scene.Item(0), true);
  SetFill(scene.Item(1), true);
  EXPECT_EQ(scene.At(50, 50), scene.Item(1));
  EXPECT_EQ(scene.At(30, 30), scene.Item(0));
  EXPECT_EQ(scene.At(70, 70), nullptr);
  // Groups answer for their children on request.
  EXPECT_EQ(scene.At(50, 50, {FO::foFindGroups}), scene.Root);
}

TEST(SVGHitTestTest, ThinStrokesAreHitWithinThreePixels) {
  THitScene scene(u"<g><line x1='10' y1='50' x2='90' y2='50'/></g>");
  SetStroke(scene.Item(0), 0.5f);
  EXPECT_EQ(scene.At(50, 51), scene.Item(0));
  EXPECT_EQ(scene.At(50, 53), nullptr);
  // A stroke of width 0 paints nothing and is not found.
  scene.Item(0)->GetPen()->SetThickness(0);
  EXPECT_EQ(scene.At(50, 50), nullptr);
}

TEST(SVGHitTestTest, TheBoundingBoxAloneOnRequest) {
  THitScene scene(u"<g><circle cx='50' cy='50' r='20'/></g>");
  SetFill(scene.Item(0), true);
  EXPECT_EQ(scene.At(33, 33), nullptr);
  EXPECT_EQ(scene.At(33, 33, {FO::foUseBoundingBox}), scene.Item(0));
}

TEST(SVGHitTestTest, NothingIsFoundOutsideTheClipPath) {
  const struct {
    const char* Name;
    const char16_t* Clip;
    bool Left, Right;
  } cases[] = {
      {"left half", u"<clipPath><path d='M0 0 H50 V100 H0 Z'/></clipPath>", true, false},
      {"bounding box", u"<clipPath clipPathUnits='objectBoundingBox'><path d='M0.5 0 H1 V1 H0.5 Z'/></clipPath>", false,
       true},
      {"empty", u"<clipPath/>", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THitScene scene(u"<g><rect/></g>");
    scene.Item(0)->SetBoundsRect({0, 0, 100, 100});
    SetFill(scene.Item(0), true);
    auto* clip = New<TSVGClipPath>(scene.Doc.get());
    scene.Doc->Add(clip);
    auto xml = ParseXml(c.Clip);
    clip->LoadFromXML(xml.Node);
    clip->SetID(u"c");
    scene.Item(0)->SetClipURI(u"c");
    EXPECT_EQ(scene.At(25, 50), c.Left ? scene.Item(0) : nullptr);
    EXPECT_EQ(scene.At(75, 50), c.Right ? scene.Item(0) : nullptr);
  }
}

TEST(SVGHitTestTest, DisabledElementsOnRequestAndTheCanvasStaysAsItWas) {
  THitScene scene(u"<g><rect/></g>");
  scene.Item(0)->SetBoundsRect({20, 20, 80, 80});
  SetFill(scene.Item(0), true);
  SetStroke(scene.Item(0), 4);
  TSVGCanvas* canvas = scene.Surface.Canvas();
  canvas->GetPen()->SetColor(TSVGColor(0xFF00FF00));
  canvas->GetPen()->SetThickness(7);
  EXPECT_EQ(scene.At(20, 50), scene.Item(0));
  EXPECT_EQ(canvas->GetPen()->GetColor(), TSVGColor(0xFF00FF00));
  EXPECT_EQ(canvas->GetPen()->GetThickness(), 7);
  // A hit test leaves no pixels behind.
  EXPECT_EQ(scene.Surface.Pixel(50, 50), 0u);
  // A disabled group hides its children from the test, unless asked.
  scene.Root->SetEnabled(false);
  EXPECT_EQ(scene.At(50, 50), nullptr);
  EXPECT_EQ(scene.At(50, 50, {FO::foFindDisabled}), scene.Item(0));
}

namespace {

// Whether a document's rect (10, 10, 40 × 40) with no fill and a stroke of
// StrokeWidth is found at the device point Pt, drawn under M.
bool StrokedRectHit(const char16_t* StrokeWidth, const TMatrix& M, const TPointF& Pt) {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'><rect x='10' y='10' "
      u"width='40' height='40' fill='none' stroke='black' stroke-width='" +
      std::u16string(StrokeWidth) + u"'/></svg>");
  TSVGTestSurface surface(200, 200);
  TSVGGraphicElement* found = doc->ElementAtPos(M, surface.Canvas(), Pt, TRectF(0, 0, 200, 200), {});
  return found != nullptr && found != doc.get();
}

}  // namespace

// A stroke is hit over the band it draws, and a thin one over at least
// 3 device pixels: a point within 1.5 px of a 1 px stroke's line is a hit,
// one 2 px off is not; a 4 px stroke is hit 1.9 px off its line, under a
// scale of 2 (its device width 8 px) 3.9 px off.
TEST(SVGHitTestTest, StrokeBandIsAtLeastThreePixels) {
  struct TCase {
    const char* Name;
    float StrokeWidth;
    float Scale;
    float Offset;  // device pixels left of the rectangle's left edge at x = 20
    bool Hit;
  };
  const TCase cases[] = {
      {"1 px, 1.4 off", 1, 1, 1.4f, true},  {"1 px, 1.4 in", 1, 1, -1.4f, true},
      {"1 px, 2 off", 1, 1, 2.0f, false},   {"4 px, 1.9 off", 4, 1, 1.9f, true},
      {"4 px, 2.5 off", 4, 1, 2.5f, false}, {"4 px scaled 2, 3.9 off", 4, 2, 3.9f, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The rectangle's left edge at x = 10 lies at 10 × Scale on the device.
    EXPECT_EQ(StrokedRectHit(c.StrokeWidth == 1 ? u"1" : u"4", TMatrix::CreateScaling(c.Scale, c.Scale),
                             TPointF(10 * c.Scale - c.Offset, 30 * c.Scale)),
              c.Hit);
  }
}

// Under a transform that stretches some directions more than others, a
// stroke is hit over the band drawing paints: under scale(1 4) a stroke 4
// wide is 2 px to each side of an upright edge and 8 px to each side of a
// level one, and a thin stroke is hit within 1.5 px on its thinnest side.
TEST(SVGHitTestTest, AStrokeUnderANonUniformScaleIsHitWhereItIsDrawn) {
  struct TCase {
    const char* Name;
    const char16_t* StrokeWidth;
    TPointF Pt;  // the rectangle's edges lie at x = 10 and y = 40 on the device
    bool Hit;
  };
  const TCase cases[] = {
      {"upright edge, 1.9 off", u"4", {8.1f, 100}, true},
      {"upright edge, 2.5 off", u"4", {7.5f, 100}, false},
      {"level edge, 7.5 off", u"4", {30, 32.5f}, true},
      {"level edge, 8.5 off", u"4", {30, 31.5f}, false},
      {"thin stroke, upright edge, 1.4 off", u"0.25", {8.6f, 100}, true},
      {"thin stroke, upright edge, 2 off", u"0.25", {8, 100}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(StrokedRectHit(c.StrokeWidth, TMatrix::CreateScaling(1, 4), c.Pt), c.Hit);
  }
}
