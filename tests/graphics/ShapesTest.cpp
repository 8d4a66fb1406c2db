// Line, rectangle, callout, ellipse, circle, pie, arc and text shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/KxGdiPlusCtrls.h"
#include "platform/vcl/Vcl.ExtCtrls.h"
#include "tests/support/ControlPaint.h"
#include "tests/support/PublishedProperties.h"

namespace {

using namespace Kx;
using KxTest::InkBounds;
using KxTest::PaintControl;
using KxTest::PixelNear;
using System::Free;
using System::New;
using System::TMatrix;
using System::TPointF;
using System::TRect;
using System::TRectF;
using Vcl::TPanel;

// ARGB pixel values read back from painted bitmaps. The shape color Blue has the same value as
// BluePixel.
constexpr uint32_t WhitePixel = 0xFFFFFFFF;
constexpr uint32_t BluePixel = 0xFF0000FF;
constexpr uint32_t BlackPixel = 0xFF000000;
constexpr TKxGPColor Blue = 0xFF0000FF;

// A white panel holding one shape of the panel's size, filled blue.
template <class T>
struct TScene {
  // The panel owns the shape (New<T>(Panel)), so the destructor's Free of the panel also frees the
  // shape.
  TPanel* Panel;
  T* Shape;
  TScene(int W, int H) {
    Panel = New<TPanel>(nullptr);
    Panel->SetColor(Vcl::clWhite);
    Panel->SetBounds(0, 0, W, H);
    Shape = New<T>(Panel);
    Shape->SetBounds(0, 0, W, H);
    Shape->SetParent(Panel);
    Shape->GetFill()->SetColor(Blue);
  }
  ~TScene() { Free(Panel); }
  // Copying is deleted because two scenes would then Free the same panel.
  TScene(const TScene&) = delete;
  TScene& operator=(const TScene&) = delete;
  // Repaints the whole panel and returns a fresh bitmap on each call.
  System::TObjectPtr<Vcl::TBitmap> Paint() { return PaintControl(Panel); }
};

// Whether the path holds the three points in a row.
::testing::AssertionResult HasRun(TKxPathData* Path, const std::vector<TPointF>& Run) {
  // Tries every window of Run.size() consecutive path points, comparing each within 1e-3. On
  // failure it lists all path points.
  for (int i = 0; i + int(Run.size()) <= Path->GetCount(); ++i) {
    bool all = true;
    for (std::size_t k = 0; k < Run.size() && all; ++k) {
      const TPointF p = Path->GetPoint(i + int(k)).Point;
      all = std::abs(p.X - Run[k].X) < 1e-3f && std::abs(p.Y - Run[k].Y) < 1e-3f;
    }
    if (all) return ::testing::AssertionSuccess();
  }
  auto failure = ::testing::AssertionFailure() << "run not found; the path is:";
  for (int i = 0; i < Path->GetCount(); ++i)
    failure << " (" << Path->GetPoint(i).Point.X << ", " << Path->GetPoint(i).Point.Y << ")";
  return failure;
}

TEST(KxGPCallout, PointerGeometry) {
  struct Row {
    TKxGPCalloutPosition position;
    float offset;
    std::vector<TPointF> pointer;
  };
  // 100 x 100, stroke 1: ShapeRect (1, 1, 99, 99); width 23, length 11.
  const Row rows[] = {
      {TKxGPCalloutPosition::cpTop, 0, {{38.5f, 12}, {50, 1}, {61.5f, 12}}},
      {TKxGPCalloutPosition::cpTop, 10, {{11, 12}, {22.5f, 1}, {34, 12}}},       // L + 10, L + 21.5, L + 33
      {TKxGPCalloutPosition::cpTop, -10, {{66, 12}, {77.5f, 1}, {89, 12}}},      // R - 33 ... R - 10
      {TKxGPCalloutPosition::cpLeft, -10, {{12, 112}, {1, 100.5f}, {12, 89}}},   // B + 13 ... B - 10
      {TKxGPCalloutPosition::cpLeft, 0, {{12, 61.5f}, {1, 50}, {12, 38.5f}}},    // upward
      {TKxGPCalloutPosition::cpRight, 0, {{88, 38.5f}, {99, 50}, {88, 61.5f}}},  // downward
      {TKxGPCalloutPosition::cpRight, 10, {{88, 11}, {99, 22.5f}, {88, 34}}},
      {TKxGPCalloutPosition::cpBottom, 0, {{61.5f, 88}, {50, 99}, {38.5f, 88}}},  // right to left
      {TKxGPCalloutPosition::cpBottom, -10, {{89, 88}, {77.5f, 99}, {66, 88}}},
  };
  // Each row checks base corner, tip, base corner in a row. The tip lies on the shape rectangle's
  // edge, the base lies CalloutLength 11 inside it, and the base is CalloutWidth 23 wide. For
  // cpTop offset 0 the base is centered: 50 - 11.5 = 38.5 to 61.5 at y = 1 + 11 = 12.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(int(row.position)) + " " + std::to_string(row.offset));
    auto shape = System::NewOwned<TKxGPCalloutRectangle>(nullptr);
    shape->SetCalloutPosition(row.position);
    shape->SetCalloutOffset(row.offset);
    // Builds the path without painting, so the points can be read at once.
    shape->UpdateShape();
    EXPECT_TRUE(HasRun(shape->GetPath(), row.pointer));
  }
}

TEST(KxGPCallout, DefaultsBuildTheBodyBelowThePointerAtFirstPaint) {
  TScene<TKxGPCalloutRectangle> scene(100, 100);
  EXPECT_TRUE(scene.Shape->GetPath()->IsEmpty());  // built when first painted
  EXPECT_EQ(scene.Shape->GetCalloutWidth(), 23.0f);
  EXPECT_EQ(scene.Shape->GetCalloutLength(), 11.0f);
  auto pixels = scene.Paint();
  TKxPathData* path = scene.Shape->GetPath();
  ASSERT_FALSE(path->IsEmpty());
  // The body's top edge starts at the shape rectangle's top, 1, plus the callout length, 11.
  EXPECT_EQ(path->GetPoint(0).Point, TPointF(1, 12));  // the body's top edge
  EXPECT_EQ(path->GetFillMode(), TKxFillMode::kfmNonZero);
  EXPECT_TRUE(PixelNear(pixels.get(), 50, 6, BluePixel));   // inside the pointer
  EXPECT_TRUE(PixelNear(pixels.get(), 20, 6, WhitePixel));  // above the body
  EXPECT_TRUE(PixelNear(pixels.get(), 50, 50, BluePixel));
}

TEST(KxGPCallout, RebuiltOnCalloutChangesAndResizeOnly) {
  auto shape = System::NewOwned<TKxGPCalloutRectangle>(nullptr);
  // Negative callout sizes are stored as 0.
  shape->SetCalloutWidth(-5);
  EXPECT_EQ(shape->GetCalloutWidth(), 0.0f);
  shape->SetCalloutLength(-1);
  EXPECT_EQ(shape->GetCalloutLength(), 0.0f);
  // Callout setters rebuild the path at once; the radius setters below do not.
  shape->SetCalloutLength(11);
  shape->SetCalloutWidth(23);
  const int count = shape->GetPath()->GetCount();
  shape->SetXRadius(10);  // shows only at the next rebuild
  shape->SetYRadius(10);
  EXPECT_EQ(shape->GetPath()->GetCount(), count);
  EXPECT_EQ(shape->GetPath()->GetPoint(0).Point, TPointF(1, 12));
  // The resize rebuilds the path, and the earlier radii now apply: the first point moves down by
  // 10, from (1, 12) to (1, 22).
  shape->SetWidth(120);
  EXPECT_EQ(shape->GetPath()->GetPoint(0).Point, TPointF(1, 22));
}

TEST(KxGPCallout, SidesLeftOutAreMovesAndTheFigureStaysOpen) {
  auto shape = System::NewOwned<TKxGPCalloutRectangle>(nullptr);
  shape->SetSides(TKxSides{TKxSide::ksTop, TKxSide::ksBottom});
  shape->SetCalloutOffset(1);  // a callout change rebuilds
  TKxPathData* path = shape->GetPath();
  int moves = 0;
  // The left and right sides are missing, so nothing closes the figure and each break starts a new
  // MoveTo.
  for (int i = 0; i < path->GetCount(); ++i) {
    EXPECT_NE(path->GetPoint(i).Kind, TKxPathPointKind::kpkClose);
    if (path->GetPoint(i).Kind == TKxPathPointKind::kpkMoveTo) ++moves;
  }
  EXPECT_GT(moves, 1);
  // Left and right pushed out by the inset (L = 0, R = 100); the pointer
  // counts from the new left edge.
  EXPECT_TRUE(HasRun(path, {{1, 12}, {12.5f, 1}, {24, 12}}));
  EXPECT_NEAR(path->GetBounds().Left, 0, 1e-3);
  EXPECT_NEAR(path->GetBounds().Right, 100, 1e-3);
}

TEST(KxGPRectangle, RadiiAreCutWhenSet) {
  auto shape = System::NewOwned<TKxGPRectangle>(nullptr);
  shape->SetBounds(0, 0, 100, 60);
  // 80 is cut to 30, half of the smaller side, the height 60. A negative value is kept because
  // only larger values are cut.
  shape->SetXRadius(80);
  EXPECT_EQ(shape->GetXRadius(), 30.0f);
  shape->SetYRadius(-4);
  EXPECT_EQ(shape->GetYRadius(), -4.0f);
  shape->SetBounds(0, 0, 20, 20);  // not cut again
  EXPECT_EQ(shape->GetXRadius(), 30.0f);
  const int before = shape->GetInvalidateCount();
  // The repeated identical corner type does not invalidate. Two real changes give exactly two
  // invalidations.
  shape->SetCornerType(TKxCornerType::kctBevel);
  shape->SetCornerType(TKxCornerType::kctBevel);
  shape->SetCorners(TKxCorners{TKxCorner::kcTopLeft});
  EXPECT_EQ(shape->GetInvalidateCount(), before + 2);
}

TEST(KxGPRectangle, CornersCornerTypeAndSidesArePublishedByName) {
  auto shape = System::NewOwned<TKxGPRectangle>(nullptr);
  const System::TPropInfo* corners = System::GetPropInfo(shape->ClassType(), u"Corners");
  const System::TPropInfo* type = System::GetPropInfo(shape->ClassType(), u"CornerType");
  const System::TPropInfo* sides = System::GetPropInfo(shape->ClassType(), u"Sides");
  ASSERT_TRUE(corners && type && sides);
  // All four corners and sides, round corners: at their defaults, not written.
  EXPECT_FALSE(KxTest::IsStored(shape.get(), u"Corners"));
  EXPECT_FALSE(KxTest::IsStored(shape.get(), u"CornerType"));
  EXPECT_FALSE(KxTest::IsStored(shape.get(), u"Sides"));
  EXPECT_EQ(corners->EnumType->Name(int(TKxCorner::kcBottomRight)), u"kcBottomRight");
  EXPECT_EQ(sides->EnumType->Ordinal(u"ksLeft"), int(TKxSide::ksLeft));
  EXPECT_EQ(type->EnumType->Name(int(TKxCornerType::kctInnerLine)), u"kctInnerLine");
  // A reader sets them by name through the published accessors.
  sides->SetSet(shape.get(), {sides->EnumType->Ordinal(u"ksTop"), sides->EnumType->Ordinal(u"ksBottom")});
  type->SetOrd(shape.get(), type->EnumType->Ordinal(u"kctBevel"));
  corners->SetSet(shape.get(), {corners->EnumType->Ordinal(u"kcTopLeft")});
  EXPECT_EQ(shape->GetSides(), (TKxSides{TKxSide::ksTop, TKxSide::ksBottom}));
  EXPECT_EQ(shape->GetCornerType(), TKxCornerType::kctBevel);
  EXPECT_EQ(shape->GetCorners(), TKxCorners{TKxCorner::kcTopLeft});
  EXPECT_TRUE(KxTest::IsStored(shape.get(), u"Corners"));
  EXPECT_TRUE(KxTest::IsStored(shape.get(), u"CornerType"));
  EXPECT_TRUE(KxTest::IsStored(shape.get(), u"Sides"));
  EXPECT_EQ(sides->GetSet(shape.get()), (std::vector<int>{int(TKxSide::ksTop), int(TKxSide::ksBottom)}));
}

TEST(KxGPRectangle, SidesLeftOutLetTheFillReachTheEdge) {
  TScene<TKxGPRectangle> scene(100, 60);
  scene.Shape->GetStroke()->SetThickness(2);  // ShapeRect (1, 1, 99, 59)
  auto all = scene.Paint();
  // The default black stroke shows at the left and top edges when all sides are drawn.
  EXPECT_TRUE(PixelNear(all.get(), 1, 30, BlackPixel));
  EXPECT_TRUE(PixelNear(all.get(), 50, 1, BlackPixel));
  scene.Shape->SetSides(TKxSides{TKxSide::ksTop, TKxSide::ksBottom});
  auto some = scene.Paint();
  // With the left and right sides left out, the fill reaches x = 0 and x = 99 and no stroke is
  // drawn there.
  EXPECT_TRUE(PixelNear(some.get(), 0, 30, BluePixel));
  EXPECT_TRUE(PixelNear(some.get(), 1, 30, BluePixel));
  EXPECT_TRUE(PixelNear(some.get(), 99, 30, BluePixel));
  EXPECT_TRUE(PixelNear(some.get(), 50, 1, BlackPixel));
  EXPECT_TRUE(PixelNear(some.get(), 50, 59, BlackPixel));
  EXPECT_TRUE(PixelNear(some.get(), 50, 30, BluePixel));
}

TEST(KxGPRectangle, RoundCornersLeaveTheCornerEmpty) {
  TScene<TKxGPRectangle> scene(100, 60);
  scene.Shape->GetStroke()->SetKind(TKxGPBrushKind::bkNone);
  scene.Shape->SetXRadius(20);
  scene.Shape->SetYRadius(20);
  auto pixels = scene.Paint();
  // (2, 2) lies outside the corner arc of radius 20, so the white panel shows.
  EXPECT_TRUE(PixelNear(pixels.get(), 2, 2, WhitePixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 50, 2, BluePixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 10, 30, BluePixel));
}

// A canvas that notes the lines that reach its stroke slot.
class TLineSpy : public TKxGPCanvas {
public:
  using TKxGPCanvas::TKxGPCanvas;
  std::vector<std::pair<TPointF, TPointF>> Lines;

protected:
  // Records each line and still draws it through the base canvas.
  void DoDrawLine(const TPointF& P1, const TPointF& P2, float Opacity, TKxGPPen* Pen) override {
    Lines.push_back({P1, P2});
    TKxGPCanvas::DoDrawLine(P1, P2, Opacity, Pen);
  }
};

TEST(KxGPLine, RunsAcrossTheShapeRectangle) {
  struct Row {
    TKxGPLineType type;
    TPointF to;
  };
  const Row rows[] = {
      {TKxGPLineType::ltDiagonal, {99, 49}}, {TKxGPLineType::ltTop, {99, 1}}, {TKxGPLineType::ltLeft, {1, 49}}};
  auto bitmap = System::NewOwned<Vcl::TBitmap>(100, 50);
  for (const Row& row : rows) {
    auto shape = System::NewOwned<TKxGPLine>(nullptr);
    shape->SetBounds(0, 0, 100, 50);
    shape->SetLineType(row.type);
    auto canvas = System::NewOwned<TLineSpy>(bitmap->GetCanvas()->GetHandle());
    // Paints straight onto the spy canvas with an identity matrix and full opacity. The line must
    // start at the shape rectangle's top-left (1, 1), inset by the default stroke, and end at the
    // row's corner.
    shape->Paint(canvas.get(), TMatrix::Identity(), 1);
    ASSERT_EQ(canvas->Lines.size(), 1u);
    EXPECT_EQ(canvas->Lines[0].first, TPointF(1, 1));
    EXPECT_EQ(canvas->Lines[0].second, row.to);
  }
}

TEST(KxGPEllipse, HitTestIsTheInscribedEllipse) {
  auto shape = System::NewOwned<TKxGPEllipse>(nullptr);
  shape->SetBounds(0, 0, 100, 50);
  struct Row {
    float x, y;
    bool hit;
  };
  // The inscribed ellipse has center (50, 25) and semi-axes 50 and 25. (95, 40) gives 0.9^2 +
  // 0.6^2 = 1.17, beyond 1, so it is outside. Points on the edge such as (0, 25) count as hits.
  const Row rows[] = {{50, 25, true}, {0, 0, false}, {99, 49, false}, {0, 25, true}, {50, 0, true}, {95, 40, false}};
  for (const Row& row : rows) EXPECT_EQ(shape->PointInObject(row.x, row.y), row.hit) << row.x << ", " << row.y;
  // A zero height or zero size never hits.
  shape->SetBounds(0, 0, 100, 0);
  EXPECT_FALSE(shape->PointInObject(50.0f, 0.0f));
  shape->SetBounds(0, 0, 0, 0);
  EXPECT_FALSE(shape->PointInObject(0.0f, 0.0f));
}

TEST(KxGPEllipse, EllipseAndCircleFillTheirShapes) {
  TScene<TKxGPEllipse> ellipse(100, 50);
  auto pixels = ellipse.Paint();
  EXPECT_TRUE(PixelNear(pixels.get(), 50, 25, BluePixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 2, 2, WhitePixel));
  TScene<TKxGPCircle> circle(100, 50);
  circle.Shape->GetStroke()->SetKind(TKxGPBrushKind::bkNone);
  pixels = circle.Paint();
  // The circle takes the smaller side, 50, as its diameter and is centered: 25 to 75 across the
  // 100 x 50 control.
  EXPECT_EQ(InkBounds(pixels.get(), WhitePixel), TRect(25, 0, 75, 50));
}

TEST(KxGPPie, QuarterWedgeFromTheRightToTheTop) {
  TScene<TKxGPPie> scene(100, 100);
  scene.Shape->GetStroke()->SetKind(TKxGPBrushKind::bkNone);
  // By default the wedge runs from angle 0 to -90 (the EndAngle default checked below). With y
  // growing downward, that is the upper-right quadrant.
  auto pixels = scene.Paint();
  EXPECT_TRUE(PixelNear(pixels.get(), 75, 25, BluePixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 25, 25, WhitePixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 75, 75, WhitePixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 25, 75, WhitePixel));
  const TRect ink = InkBounds(pixels.get(), WhitePixel);
  EXPECT_NEAR(ink.Left, 50, 1);
  EXPECT_NEAR(ink.Bottom, 50, 1);
  EXPECT_NEAR(ink.Right, 100, 1);
  EXPECT_NEAR(ink.Top, 0, 1);

  EXPECT_TRUE(scene.Shape->PointInObject(75.0f, 25.0f));
  EXPECT_FALSE(scene.Shape->PointInObject(75.0f, 75.0f));
  EXPECT_FALSE(scene.Shape->PointInObject(25.0f, 25.0f));
  EXPECT_EQ(Vcl::SendMouseDown(scene.Panel, Vcl::TMouseButton::mbLeft, {}, {75, 25}), scene.Shape);
  EXPECT_EQ(Vcl::SendMouseDown(scene.Panel, Vcl::TMouseButton::mbLeft, {}, {25, 75}), scene.Panel);

  // Moved down by 50, the wedge now covers the lower-right quadrant for hit testing.
  scene.Shape->GetTransform()->GetPosition()->SetPoint({0, 50});  // the own transform moves the wedge
  EXPECT_TRUE(scene.Shape->PointInObject(75.0f, 75.0f));
  EXPECT_FALSE(scene.Shape->PointInObject(75.0f, 25.0f));
}

TEST(KxGPArc, StrokesTheSweepOnly) {
  TScene<TKxGPArc> scene(100, 100);
  // An arc has no fill by default and draws only its stroke.
  EXPECT_EQ(scene.Shape->GetFill()->GetKind(), TKxGPBrushKind::bkNone);
  scene.Shape->GetStroke()->SetColor(Blue);
  scene.Shape->GetStroke()->SetThickness(4);
  scene.Shape->SetStartAngle(30);
  scene.Shape->SetEndAngle(120);
  auto pixels = scene.Paint();
  // Points on the arc's radius of 48, the half-size 50 less half the stroke of 4, around (50, 50).
  // Positive angles turn clockwise on screen because y grows downward.
  auto at = [](float degrees) {
    const double a = degrees * M_PI / 180;
    return TPointF(float(50 + 48 * std::cos(a)), float(50 + 48 * std::sin(a)));
  };
  for (float inside : {35.0f, 75.0f, 115.0f}) {
    const TPointF p = at(inside);
    EXPECT_TRUE(PixelNear(pixels.get(), int(p.X), int(p.Y), BluePixel, 60)) << inside;
  }
  for (float outside : {0.0f, 150.0f, -75.0f}) {
    const TPointF p = at(outside);
    EXPECT_TRUE(PixelNear(pixels.get(), int(p.X), int(p.Y), WhitePixel, 10)) << outside;
  }
  EXPECT_TRUE(PixelNear(pixels.get(), 50, 50, WhitePixel));
}

class TKxGPMyText : public TKxGPText {
  KX_CLASS_REF(TKxGPMyText, TKxGPText, System::TComponentClassRef)
public:
  explicit TKxGPMyText(System::TComponent* AOwner) : TKxGPText(AOwner) {}
};

TEST(KxGPText, NewTextShowsTheClassName) {
  auto text = System::NewOwned<TKxGPText>(nullptr);
  EXPECT_EQ(text->GetText(), u"KxGPText");
  auto mine = System::NewOwned<TKxGPMyText>(nullptr);
  EXPECT_EQ(mine->GetText(), u"KxGPMyText");
  const int before = text->GetInvalidateCount();
  // Setting the text it already has does not invalidate. The new text and the font size change do,
  // giving exactly two.
  text->SetText(u"KxGPText");
  text->SetText(u"Other");
  text->GetFont()->SetSize(30);
  EXPECT_EQ(text->GetInvalidateCount(), before + 2);
}

TEST(KxGPText, DrawsItsOutlineWithinTheMeasuredLine) {
  TScene<TKxGPText> scene(300, 80);
  scene.Shape->GetStroke()->SetKind(TKxGPBrushKind::bkNone);
  scene.Shape->GetFont()->SetName(u"DejaVu Sans");
  scene.Shape->GetFont()->SetSize(32);
  scene.Shape->SetText(u"HIH");
  auto pixels = scene.Paint();
  const TRect ink = InkBounds(pixels.get(), WhitePixel);
  ASSERT_FALSE(ink.IsEmpty());
  TKxGPFont* font = scene.Shape->GetFont();
  // The ink must fit within one line: size 32 times the font's cell ascent plus descent over its
  // em height, plus 2 pixels.
  const double lineHeight = 32.0 * (font->GetCellAscent() + font->GetCellDescent()) / font->GetEmHeight() + 2;
  EXPECT_GE(ink.Left, 0);
  EXPECT_LT(ink.Left, 10);
  EXPECT_LE(ink.Bottom, lineHeight);
  EXPECT_GT(ink.Width(), 40);  // three capitals of 32 units
  EXPECT_LT(ink.Width(), 150);

  scene.Shape->GetTransform()->GetPosition()->SetPoint({100, 20});  // the path is transformed
  pixels = scene.Paint();
  const TRect moved = InkBounds(pixels.get(), WhitePixel);
  EXPECT_NEAR(moved.Left, ink.Left + 100, 1);
  EXPECT_NEAR(moved.Top, ink.Top + 20, 1);
}

TEST(KxShapes, PublishedProperties) {
  auto text = System::NewOwned<TKxGPText>(nullptr);
  for (const char16_t* name : {u"Text", u"Font", u"Format", u"Opacity", u"ClipChildren", u"Transform", u"Visible"})
    EXPECT_TRUE(System::IsPublishedProp(text.get(), name)) << System::StringToUTF8(name);
  // A text shape does not publish Fill or Stroke, while the callout below does.
  EXPECT_FALSE(System::IsPublishedProp(text.get(), u"Fill"));
  EXPECT_FALSE(System::IsPublishedProp(text.get(), u"Stroke"));
  auto callout = System::NewOwned<TKxGPCalloutRectangle>(nullptr);
  for (const char16_t* name : {u"Fill", u"Stroke", u"XRadius", u"CalloutWidth", u"CalloutPosition"})
    EXPECT_TRUE(System::IsPublishedProp(callout.get(), name)) << System::StringToUTF8(name);
  auto pie = System::NewOwned<TKxGPPie>(nullptr);
  EXPECT_TRUE(System::IsPublishedProp(pie.get(), u"EndAngle"));
  EXPECT_EQ(System::GetPropInfo(pie->ClassType(), u"EndAngle")->GetFloat(pie.get()), -90.0);
  auto line = System::NewOwned<TKxGPLine>(nullptr);
  // LineType at its default is not written.
  EXPECT_FALSE(KxTest::IsStored(line.get(), u"LineType"));
}

TEST(KxShapes, EveryShapePaintsAndFreesInAnyOrder) {
  TPanel* panel = New<TPanel>(nullptr);
  panel->SetBounds(0, 0, 200, 200);
  auto* owner = New<System::TComponent>(nullptr);
  // The owner owns every shape, and each is given the panel as parent below.
  std::vector<TKxGPShape*> shapes{
      New<TKxGPLine>(owner),    New<TKxGPRectangle>(owner), New<TKxGPCalloutRectangle>(owner),
      New<TKxGPEllipse>(owner), New<TKxGPCircle>(owner),    New<TKxGPPie>(owner),
      New<TKxGPArc>(owner),     New<TKxGPText>(owner),      New<TKxGPPathShape>(owner)};
  for (TKxGPShape* shape : shapes) {
    shape->SetParent(panel);
    shape->GetTransform()->SetRotationAngle(20);
    shape->SetOpacity(0.5f);
  }
  PaintControl(panel);
  // Each shape kind paints exactly once, even rotated and half-transparent.
  for (TKxGPShape* shape : shapes) EXPECT_EQ(shape->GetPaintCount(), 1);
  // One shape is freed on its own before its parent, to check freeing in either order.
  Free(shapes[4]);
  Free(panel);  // frees the other shapes, which leave their owner
  EXPECT_EQ(owner->GetComponentCount(), 0);
  Free(owner);
}

}  // namespace
