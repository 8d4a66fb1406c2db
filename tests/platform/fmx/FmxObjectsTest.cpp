// Shapes, text and image controls: shape rectangles, hit tests and painting.
#include <gtest/gtest.h>

#include <vector>

#include "platform/fmx/FMX.Objects.h"
#include "tests/platform/fmx/FmxTestPixels.h"

namespace {

using namespace Fmx;
using FmxTest::NearColor;
using FmxTest::PixelAt;
using System::TPointF;
using System::TRectF;

// The shape rectangle is the bounds inset by half the stroke thickness. A 100 x 50 shape first
// gives 0.5..99.5 by 0.5..49.5, a thickness of 4 gives an inset of 2, and a stroke of kind None
// gives no inset at all.
TEST(FmxShapes, ShapeRectangleLeavesRoomForTheStroke) {
  auto shape = System::NewOwned<TRectangle>(nullptr);
  shape->SetSize(100, 50);
  EXPECT_EQ(shape->GetFill()->GetColor(), 0xFFE0E0E0u);
  EXPECT_EQ(shape->GetShapeRect(), TRectF(0.5f, 0.5f, 99.5f, 49.5f));
  shape->GetStroke()->SetThickness(4);
  EXPECT_EQ(shape->GetShapeRect(), TRectF(2, 2, 98, 48));
  // The count is taken after the thickness change, so the two expected repaints are the stroke
  // kind change and the fill colour change.
  const int repaints = shape->GetRepaintCount();
  shape->GetStroke()->SetKind(TBrushKind::None);
  EXPECT_EQ(shape->GetShapeRect(), TRectF(0, 0, 100, 50));
  shape->GetFill()->SetColor(TAlphaColors::Red);
  EXPECT_EQ(shape->GetRepaintCount(), repaints + 2);  // fill and stroke changes repaint
}

TEST(FmxShapes, PointInObjectFollowsTheFigureAndThePlacement) {
  struct TCase {
    const char* Name;
    TShape* (*Make)();
    TPointF Point;
    bool Inside;
  };
  // Capture-less lambdas convert to the plain function pointer that TCase::Make holds.
  auto rectangle = []() -> TShape* { return System::New<TRectangle>(nullptr); };
  auto ellipse = []() -> TShape* { return System::New<TEllipse>(nullptr); };
  auto circle = []() -> TShape* { return System::New<TCircle>(nullptr); };
  // Each shape 100 x 50 at (10, 10), without a stroke.
  const TCase cases[] = {
      {"rectangle corner", rectangle, {12, 12}, true},    {"rectangle edge", rectangle, {110, 60}, true},
      {"rectangle outside", rectangle, {111, 30}, false}, {"ellipse corner", ellipse, {12, 12}, false},
      {"ellipse near its end", ellipse, {15, 35}, true},  {"circle beyond its radius", circle, {30, 35}, false},
      {"circle inside", circle, {40, 35}, true},
  };
  // Worked values around the centre (60, 35): the ellipse corner gives (48/50)² + (23/25)² ≈ 1.77
  // > 1, so it is outside, while (15, 35) gives (45/50)² = 0.81, inside. The circle's radius is
  // 25, so (30, 35) at distance 30 misses and (40, 35) at 20 hits.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    System::TObjectPtr<TShape> shape(c.Make());
    // Without a stroke the figure fills its whole bounds, so the expected boundaries need no
    // half-thickness inset.
    shape->GetStroke()->SetKind(TBrushKind::None);
    shape->SetBounds(10, 10, 100, 50);
    EXPECT_EQ(shape->PointInObject(c.Point.X, c.Point.Y), c.Inside);
  }
  // A turned shape is hit where it is drawn.
  auto turned = System::NewOwned<TRectangle>(nullptr);
  turned->SetBounds(0, 0, 100, 10);
  // Turning by 90 degrees about the centre (50, 5) swaps the extents, so (80, 5), inside the
  // unturned bar, is now outside.
  turned->SetRotationAngle(90);  // now x 45..55, y -45..55
  EXPECT_TRUE(turned->PointInObject(50, 40));
  EXPECT_FALSE(turned->PointInObject(80, 5));
}

// A 60 x 20 bitmap: the circle is painted into its left 40 columns and the line into its right 20.
TEST(FmxShapes, ShapesPaintTheirFillAndStrokeWithTheAbsoluteOpacity) {
  auto bitmap = System::NewOwned<TBitmap>(60, 20);
  auto circle = System::NewOwned<TCircle>(nullptr);
  circle->SetSize(40, 20);  // a circle of radius 10 at (20, 10)
  circle->GetFill()->SetColor(TAlphaColors::Red);
  circle->GetStroke()->SetColor(TAlphaColors::Blue);
  circle->GetStroke()->SetThickness(2);
  // An opacity of 0.5 halves the alpha of both fill and stroke to about 0x80; the tolerances allow
  // for edge smoothing.
  circle->SetOpacity(0.5f);
  circle->PaintTo(bitmap->GetCanvas(), TRectF(0, 0, 40, 20));
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 20, 10), 0x80FF0000, 3));
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 20, 0), 0x800000FF, 8));  // the stroke beyond the fill
  // Column 5 lies left of the circle, which spans x 10..30, so nothing is painted there.
  EXPECT_EQ(PixelAt(bitmap.get(), 5, 10), 0u);
  // The canvas keeps its own fill.
  EXPECT_EQ(bitmap->GetCanvas()->GetFill()->GetColor(), TAlphaColors::Black);

  auto line = System::NewOwned<TLine>(nullptr);
  line->SetSize(20, 20);
  line->GetStroke()->SetThickness(2);
  line->PaintTo(bitmap->GetCanvas(), TRectF(40, 0, 60, 20));
  // The top byte is alpha: (50, 10), the middle of the line's area, is covered, while (57, 3) lies
  // away from the drawn line.
  EXPECT_GT(PixelAt(bitmap.get(), 50, 10) >> 24, 0x80u);
  EXPECT_EQ(PixelAt(bitmap.get(), 57, 3), 0u);
}

TEST(FmxImageAndText, ImageShowsItsBitmapByWrapModeAndTextKeepsItsValues) {
  auto image = System::NewOwned<TImage>(nullptr);
  image->SetSize(40, 20);
  TBitmap source(10, 10);
  source.Clear(TAlphaColors::Red);
  image->SetBitmap(&source);
  EXPECT_EQ(image->GetBitmap()->GetWidth(), 10);
  struct TCase {
    TImageWrapMode Mode;
    TPointF Red, Empty;
  };
  // For a 10 x 10 source in a 40 x 20 area, Fit scales it to 20 x 20 at x 10..30, Stretch covers
  // all 40 x 20 and leaves column 45 bare, and Original keeps 10 x 10 at the top left.
  const TCase cases[] = {
      {TImageWrapMode::Fit, {20, 10}, {5, 10}},  // fitted to 20 x 20, centred
      {TImageWrapMode::Stretch, {35, 10}, {45, 10}},
      {TImageWrapMode::Original, {5, 5}, {15, 5}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(System::EnumName(c.Mode)));
    auto bitmap = System::NewOwned<TBitmap>(50, 20);
    image->SetWrapMode(c.Mode);
    image->PaintTo(bitmap->GetCanvas(), TRectF(0, 0, 40, 20));
    EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), int32_t(c.Red.X), int32_t(c.Red.Y)), TAlphaColors::Red));
    EXPECT_EQ(PixelAt(bitmap.get(), int32_t(c.Empty.X), int32_t(c.Empty.Y)), 0u);
  }

  auto text = System::NewOwned<TText>(nullptr);
  text->SetText(u"abc");
  text->GetFont()->SetSize(20);
  EXPECT_EQ(text->GetText(), u"abc");
  EXPECT_EQ(text->GetFont()->GetSize(), 20.0f);
  // One repaint comes from the text and one from the font size.
  EXPECT_EQ(text->GetRepaintCount(), 2);
}

// A canvas of a test's own sees the draws a control makes on it (the
// drawing calls are virtual), and still draws them.
class TCountingCanvas : public TCanvas {
public:
  explicit TCountingCanvas(TBitmap* ABitmap) : TCanvas(ABitmap) {}
  void DrawBitmap(TBitmap* ABitmap, const TRectF& SrcRect, const TRectF& DstRect, float AOpacity,
                  bool HighSpeed) override {
    Dst.push_back(DstRect);
    TCanvas::DrawBitmap(ABitmap, SrcRect, DstRect, AOpacity, HighSpeed);
  }
  void DrawDashRect(const TRectF& ARect, float XRadius, float YRadius, float AOpacity, TAlphaColor AColor) override {
    Dst.push_back(ARect);
    TCanvas::DrawDashRect(ARect, XRadius, YRadius, AOpacity, AColor);
  }
  std::vector<TRectF> Dst;
};

TEST(FmxImageAndText, ACanvasOfTheTestsOwnSeesAndDrawsWhatAControlPaints) {
  auto target = System::NewOwned<TBitmap>(40, 20);
  {
    TCountingCanvas canvas(target.get());
    auto image = System::NewOwned<TImage>(nullptr);
    image->SetSize(40, 20);
    TBitmap source(10, 10);
    source.Clear(TAlphaColors::Red);
    image->SetBitmap(&source);
    image->SetWrapMode(TImageWrapMode::Stretch);
    image->PaintTo(&canvas, TRectF(0, 0, 40, 20));
    // Stretch draws with a single DrawBitmap whose destination is the whole paint rectangle.
    ASSERT_EQ(canvas.Dst.size(), 1u);
    EXPECT_EQ(canvas.Dst[0], TRectF(0, 0, 40, 20));
    // Calling through a TCanvas pointer shows that the override is reached by virtual dispatch.
    TCanvas* base = &canvas;
    base->DrawDashRect(TRectF(1, 1, 5, 5), 0, 0, 1, TAlphaColors::Red);
    EXPECT_EQ(canvas.Dst.size(), 2u);
  }
  // The pixel is read after the canvas is destroyed at the block's end, so the forwarded draws
  // reached the target bitmap.
  EXPECT_TRUE(NearColor(PixelAt(target.get(), 30, 10), TAlphaColors::Red));
}

}  // namespace
