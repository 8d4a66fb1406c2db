/*
 * Checks the canvas drawing layer in two ways: by drawing onto a 100 x 100 VCL bitmap and reading
 * back its ARGB pixels, or by recording the flat GDI+ calls inside a TRecordingScope and checking
 * their names and arguments. CanvasDrawTest builds the bitmap and a spy canvas over it in SetUp
 * and frees the canvas in TearDown. Its helpers read pixels, find the inked area, set the pen and
 * load two-stop gradients. Parameterised suites derive from that fixture to run one body over
 * several gradient directions, caps, joins and radii. Failure injection on the recorder checks
 * that clip, brush and pen state come back after a GDI+ call throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusRecorder.h"
#include "platform/vcl/Vcl.Graphics.h"
#include "tests/graphics/PixelSurface.h"

using namespace Kx;
using namespace System;
using namespace GdiPlus;
using KxTest::ColorNear;

namespace {

// Packed ARGB with alpha in the top byte; Pixel(...) >> 24 reads that byte, and the 0x7F...
// expectations below are these colours at half alpha.
constexpr TKxGPColor Red = 0xFFFF0000u;
constexpr TKxGPColor Green = 0xFF00FF00u;
constexpr TKxGPColor Blue = 0xFF0000FFu;
constexpr TKxGPColor Black = 0xFF000000u;

// All four corners, for the rounded-rectangle cases; an empty {} elsewhere asks for no rounded
// corner at all.
const TKxCorners AllCorners{TKxCorner::kcTopLeft, TKxCorner::kcTopRight, TKxCorner::kcBottomLeft,
                            TKxCorner::kcBottomRight};

// A canvas that notes the point count of every path that reaches the stroke
// slot.
class TSpyCanvas : public TKxGPCanvas {
public:
  using TKxGPCanvas::TKxGPCanvas;
  // One entry is appended per call of the stroke slot, in call order;
  // PolyBezierDrawsCompleteGroupsOnly compares the whole vector, so calls that draw nothing must
  // leave no entry.
  std::vector<int> StrokedPathCounts;

protected:
  // The count is taken before delegating, and the base call still runs, so spied strokes also
  // reach the pixels.
  void DoDrawPath(TKxGPPath* Path, float Opacity, TKxGPPen* Pen) override {
    StrokedPathCounts.push_back(Path->Count());
    TKxGPCanvas::DoDrawPath(Path, Opacity, Pen);
  }
};

// A transparent 100 x 100 VCL bitmap and a canvas over its VCL canvas.
class CanvasDrawTest : public ::testing::Test {
protected:
  // The bitmap must exist before the canvas is built over its VCL canvas. The clip bounds are set
  // to the full bitmap so the clip checks in the tests have a known starting value.
  void SetUp() override {
    FBitmap = NewOwned<Vcl::TBitmap>(100, 100);
    FCanvas = New<TSpyCanvas>(FBitmap->GetCanvas());
    FCanvas->GetClipRegion()->SetBounds(TRectF(0, 0, 100, 100));
  }
  // Only the canvas is freed here; FBitmap owns its bitmap and is released with the fixture, which
  // gtest destroys after TearDown, so the canvas always goes before the surface it draws on.
  void TearDown() override { Free(FCanvas); }

  uint32_t Pixel(int x, int y) const { return FBitmap->Pixels(x, y); }
  // More than half opaque: a half-opacity draw lands near alpha 0x7F and so counts as not inked,
  // which HalfOpacityTextLeavesTheFontBrushAlone relies on.
  bool Inked(int x, int y) const { return (Pixel(x, y) >> 24) > 0x80; }
  // The bounds of the pixels more than half opaque; empty when there are none.
  TRect InkBounds() const {
    // Starts inverted, with Left 100 > Right 0, so the first inked pixel sets both ends. Right and
    // Bottom are exclusive (x + 1): a single inked pixel at (5, 7) gives (5, 7, 6, 8). With no
    // ink, Left > Right remains.
    TRect r(100, 100, 0, 0);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        if (Inked(x, y))
          r = TRect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1));
    return r;
  }
  // Solid pen of the given width and colour on the canvas.
  void UsePen(float Width, TKxGPColor Color = Black) {
    FCanvas->GetPen()->SetColor(Color);
    FCanvas->GetPen()->SetThickness(Width);
  }
  // Clears any existing stops first, so the gradient ends with exactly two: First at offset 0 and
  // Last at offset 1.
  void SetStops(TKxGPGradient* Gradient, TKxGPColor First, TKxGPColor Last) {
    Gradient->GetPoints()->Clear();
    TKxGPGradientPoint* p0 = Gradient->GetPoints()->Add();
    p0->SetColor(First);
    p0->SetOffset(0);
    TKxGPGradientPoint* p1 = Gradient->GetPoints()->Add();
    p1->SetColor(Last);
    p1->SetOffset(1);
  }

  TObjectPtr<Vcl::TBitmap> FBitmap;
  TSpyCanvas* FCanvas = nullptr;
};

// Sets every pixel to Color. The owning pointer may be released into an interface holder, as in
// ImagesHeldThroughAnInterfaceStayWithTheirHolder.
System::TObjectPtr<TKxGPBitmap> SolidImage(uint32_t Width, uint32_t Height, TKxGPColor Color) {
  auto image = System::NewOwned<TKxGPBitmap>(Width, Height, TKxGPPixelFormat::pf32bppARGB);
  for (uint32_t y = 0; y < Height; ++y)
    for (uint32_t x = 0; x < Width; ++x) image->SetPixels(int32_t(x), int32_t(y), Color);
  return image;
}

// ---------------------------------------------------------------------------
// Fills

TEST_F(CanvasDrawTest, SolidFillCoversTheRectangleOnly) {
  FCanvas->GetBrush()->SetColor(Red);
  FCanvas->FillRect(TRectF(10, 10, 50, 50), 1.0f);
  // The right and bottom edges are exclusive: a fill of (10, 10, 50, 50) covers pixels 10 to 49,
  // so (50, 50) stays fully transparent.
  EXPECT_EQ(Pixel(10, 10), Red);
  EXPECT_EQ(Pixel(49, 49), Red);
  EXPECT_EQ(Pixel(50, 50), 0u);
}

TEST_F(CanvasDrawTest, HalfOpacityFillsWithAPreparedCopy) {
  FCanvas->GetBrush()->SetColor(Red);
  // The object count is taken after the brush is set up, so the only change FillRect could make is
  // the half-opacity copy.
  const int objects = FCanvas->GPObjectCount();
  FCanvas->FillRect(TRectF(10, 10, 50, 50), 0.5f);
  // Alpha 0xFF at opacity 0.5 gives about 0x7F; a tolerance of 2 allows for rounding.
  EXPECT_TRUE(ColorNear(Pixel(20, 20), 0x7FFF0000u, 2));
  // The fill used a prepared copy, so the canvas brush keeps full red.
  EXPECT_EQ(FCanvas->GetBrush()->GetColor(), Red);
  EXPECT_EQ(FCanvas->GPObjectCount(), objects);  // the copy is gone
}

// A linear gradient keeps the direction from its start to its stop position
// (fractions of the shape's bounds) when it is fitted to a shape.
struct GradientDirection {
  // Stop is a fraction of the filled shape's bounds. RedAt lies near the start, BlueAt near the
  // stop, and MiddleAt halfway along the direction.
  TPointF Stop;
  TPoint RedAt, BlueAt, MiddleAt;
};

class CanvasGradientDirectionTest : public CanvasDrawTest, public ::testing::WithParamInterface<GradientDirection> {};

TEST_P(CanvasGradientDirectionTest, RunsFromStartToStop) {
  const GradientDirection& d = GetParam();
  TKxGPBrush* brush = FCanvas->GetBrush();
  brush->SetKind(TKxGPBrushKind::bkGradient);
  SetStops(brush->GetGradient(), Red, Blue);
  brush->GetGradient()->GetStartPosition()->SetPoint(TPointF(0, 0));
  brush->GetGradient()->GetStopPosition()->SetPoint(d.Stop);
  FCanvas->FillRect(TRectF(0, 0, 80, 80), 1.0f);
  EXPECT_TRUE(ColorNear(Pixel(d.RedAt.X, d.RedAt.Y), Red, 24)) << std::hex << Pixel(d.RedAt.X, d.RedAt.Y);
  EXPECT_TRUE(ColorNear(Pixel(d.BlueAt.X, d.BlueAt.Y), Blue, 24)) << std::hex << Pixel(d.BlueAt.X, d.BlueAt.Y);
  // Halfway the two colours are mixed.
  const uint32_t middle = Pixel(d.MiddleAt.X, d.MiddleAt.Y);
  // The red channel (bits 16 to 23) and the blue channel (low byte) must both exceed 0x40, so the
  // pixel really is a mix and not one end colour.
  EXPECT_GT((middle >> 16) & 0xFF, 0x40u) << std::hex << middle;
  EXPECT_GT(middle & 0xFF, 0x40u) << std::hex << middle;
}

// Horizontal, vertical and diagonal stops over an 80 x 80 fill. For the diagonal, (70, 10) lies on
// x + y = 80, which is half of the 0 to 160 span, so it is the midpoint.
INSTANTIATE_TEST_SUITE_P(
    Directions, CanvasGradientDirectionTest,
    ::testing::Values(GradientDirection{TPointF(1, 0), TPoint(2, 40), TPoint(77, 40), TPoint(40, 5)},
                      GradientDirection{TPointF(0, 1), TPoint(40, 2), TPoint(40, 77), TPoint(5, 40)},
                      GradientDirection{TPointF(1, 1), TPoint(2, 2), TPoint(77, 77), TPoint(70, 10)}));

TEST_F(CanvasDrawTest, HatchFillShowsForeAndBackColours) {
  TKxGPBrush* brush = FCanvas->GetBrush();
  brush->SetKind(TKxGPBrushKind::bkHatchFill);
  brush->SetHatchStyle(TKxGPHatchStyle::hsCross);
  brush->SetColor(Red);
  brush->SetBackColor(Blue);
  FCanvas->FillRect(TRectF(0, 0, 40, 40), 1.0f);
  // The count is over the whole 40 x 40 fill.
  int red = 0, blue = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      red += Pixel(x, y) == Red;
      blue += Pixel(x, y) == Blue;
    }
  EXPECT_GT(red, 0);
  // With a cross hatch the background outnumbers the lines, and the sum check shows every pixel is
  // exactly one of the two colours, with no smoothing between them.
  EXPECT_GT(blue, red);
  EXPECT_EQ(red + blue, 40 * 40);
}

// Narrows the clip to 90 x 90 so the later checks can tell the fixture's clip from the full bitmap
// when they confirm it is unchanged after a radial fill.
class RadialFillTest : public CanvasDrawTest {
protected:
  void SetUp() override {
    CanvasDrawTest::SetUp();
    TKxGPBrush* brush = FCanvas->GetBrush();
    brush->SetKind(TKxGPBrushKind::bkGradient);
    brush->GetGradient()->SetStyle(TKxGPGradientStyle::gsRadial);
    SetStops(brush->GetGradient(), Red, Blue);
    FCanvas->GetClipRegion()->SetBounds(TRectF(0, 0, 90, 90));
  }
};

TEST_F(RadialFillTest, CornersOutsideTheEllipseTakeTheFirstStop) {
  // The corners of the 80 x 80 square lie outside its inscribed ellipse, yet they still take the
  // first stop's colour, while the centre does not.
  FCanvas->FillRect(TRectF(0, 0, 80, 80), 1.0f);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {78, 1}, {1, 78}, {78, 78}})
    EXPECT_TRUE(ColorNear(Pixel(x, y), Red, 8)) << x << "," << y;
  EXPECT_FALSE(ColorNear(Pixel(40, 40), Red, 8));
  EXPECT_EQ(FCanvas->GetClipRect(), TRect(0, 0, 90, 90));
  EXPECT_EQ(FCanvas->GetBrush()->GetKind(), TKxGPBrushKind::bkGradient);
}

// Same radial setup, but through FillPath and at opacity 0.5, to check that the corners outside
// the ellipse are filled on this path as well.
TEST_F(RadialFillTest, PathsAndOpacityBelowOneGetTheOutsideFillToo) {
  auto path = System::NewOwned<TKxGPPath>(FCanvas);
  path->AddRectangle(TRectF(0, 0, 80, 80));
  FCanvas->FillPath(path.get(), 0.5f);
  // The corners show the first stop's colour at half opacity, painted once.
  for (const TPoint& corner : {TPoint(0, 0), TPoint(1, 1), TPoint(78, 1), TPoint(1, 78), TPoint(79, 79)})
    EXPECT_TRUE(ColorNear(Pixel(corner.X, corner.Y), 0x7FFF0000u, 2)) << std::hex << Pixel(corner.X, corner.Y);
  EXPECT_EQ(FCanvas->GetBrush()->GetColor(), Red);
  EXPECT_EQ(FCanvas->GetClipRect(), TRect(0, 0, 90, 90));
}

TEST_F(RadialFillTest, TheClipAndBrushComeBackWhenGdiPlusFails) {
  // Each failing call gets a fresh recorder. The inner block bounds the recording scope, so the
  // clip and brush checks run after it has ended.
  for (const char* failing : {"GdipFillRectangle", "GdipSetClipPath"}) {
    TCallRecorder recorder;
    recorder.InjectFailure(failing, GenericError);
    {
      TRecordingScope scope(recorder);
      EXPECT_THROW(FCanvas->FillRect(TRectF(0, 0, 80, 80), 1.0f), EGDIPException) << failing;
    }
    EXPECT_EQ(FCanvas->GetClipRect(), TRect(0, 0, 90, 90)) << failing;
    EXPECT_EQ(FCanvas->GetBrush()->GetKind(), TKxGPBrushKind::bkGradient) << failing;
  }
}

// ---------------------------------------------------------------------------
// Strokes

TEST_F(CanvasDrawTest, StrokeWidthCoversHalfTheWidthOnEachSide) {
  // A 6-wide pen on y = 50 spans 47 to 53, which covers pixel rows 47 to 52. Rows 44 and 55 lie
  // clear on either side.
  UsePen(6);
  FCanvas->DrawLine(TPointF(10, 50), TPointF(90, 50), 1.0f);
  EXPECT_EQ(Pixel(50, 50), Black);
  EXPECT_EQ(Pixel(50, 52), Black);
  EXPECT_EQ(Pixel(50, 47), Black);
  EXPECT_EQ(Pixel(50, 55), 0u);
  EXPECT_EQ(Pixel(50, 44), 0u);
}

TEST_F(CanvasDrawTest, DashedStrokesLeaveGaps) {
  UsePen(2);
  FCanvas->GetPen()->SetDash(TKxGPStrokeDash::sdDash);
  FCanvas->DrawLine(TPointF(0, 50), TPointF(100, 50), 1.0f);
  int inked = 0;
  // Counts inked pixels along the stroke's row only; a count between 30 and 90 of 100 means there
  // are both dashes and gaps.
  for (int x = 0; x < 100; ++x) inked += Inked(x, 50);
  EXPECT_GT(inked, 30);
  EXPECT_LT(inked, 90);
}

struct CapCase {
  TKxGPLineCap Cap;
  bool BeyondTheEnd;
};

class CanvasCapTest : public CanvasDrawTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(CanvasCapTest, CapsReachBeyondTheEndOrNot) {
  // With width 10, a square or round cap extends 5 past each end, to x 85 and 15; pixels 83 and 17
  // fall inside that extension and outside a flat cap.
  UsePen(10);
  // Both ends alike: this GDI+ draws both with one cap.
  FCanvas->GetPen()->SetStartCap(GetParam().Cap);
  FCanvas->GetPen()->SetEndCap(GetParam().Cap);
  FCanvas->DrawLine(TPointF(20, 50), TPointF(80, 50), 1.0f);
  // x = 78 lies inside the line itself, so it is inked for every cap.
  EXPECT_TRUE(Inked(78, 50));
  EXPECT_EQ(Inked(83, 50), GetParam().BeyondTheEnd);
  EXPECT_EQ(Inked(17, 50), GetParam().BeyondTheEnd);
}

INSTANTIATE_TEST_SUITE_P(Caps, CanvasCapTest,
                         ::testing::Values(CapCase{TKxGPLineCap::lcFlat, false}, CapCase{TKxGPLineCap::lcSquare, true},
                                           CapCase{TKxGPLineCap::lcRound, true}));

struct JoinCase {
  TKxGPStrokeJoin Join;
  bool MiterTip;
};

class CanvasJoinTest : public CanvasDrawTest, public ::testing::WithParamInterface<JoinCase> {};

// The apex half angle is atan(40 / 60), about 33.7 degrees, so the miter tip reaches 5 / sin(33.7)
// = 9 above (50, 20), to y = 11. A round or bevel join stops near y = 15, so y = 13 separates
// them.
TEST_P(CanvasJoinTest, OnlyAMiterJoinReachesTheTip) {
  UsePen(10);
  FCanvas->GetPen()->SetJoin(GetParam().Join);
  FCanvas->Polyline({TPoint(10, 80), TPoint(50, 20), TPoint(90, 80)});
  EXPECT_TRUE(Inked(50, 20));
  EXPECT_EQ(Inked(50, 13), GetParam().MiterTip);
}

INSTANTIATE_TEST_SUITE_P(Joins, CanvasJoinTest,
                         ::testing::Values(JoinCase{TKxGPStrokeJoin::sjMiter, true},
                                           JoinCase{TKxGPStrokeJoin::sjBevel, false},
                                           JoinCase{TKxGPStrokeJoin::sjRound, false}));

// The pen keeps full blue after the 0.5 stroke, so the stroke drew with a prepared copy.
TEST_F(CanvasDrawTest, HalfOpacityStrokesWithAPreparedCopy) {
  UsePen(4, Blue);
  FCanvas->DrawLine(TPointF(10, 50), TPointF(90, 50), 0.5f);
  EXPECT_TRUE(ColorNear(Pixel(50, 50), 0x7F0000FFu, 2));
  EXPECT_EQ(FCanvas->GetPen()->GetColor(), Blue);
}

// The horizontal segment has no area and the dot has no extent. Neither is filled, and the dot is
// not stroked. The inner checks run before the flat path is stroked, so the single GdipDrawPath
// after the block comes from that last call.
TEST_F(CanvasDrawTest, PathsWithoutAreaAreFilledNeverAndStrokedOnlyWithExtent) {
  auto flat = System::NewOwned<TKxGPPath>(FCanvas);
  flat->MoveTo(10, 50)->LineTo(20, 50);
  auto dot = System::NewOwned<TKxGPPath>(FCanvas);
  dot->MoveTo(30, 30)->LineTo(30, 30);
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    FCanvas->FillPath(flat.get(), 1.0f);
    FCanvas->FillPath(dot.get(), 1.0f);
    FCanvas->DrawPath(dot.get(), 1.0f);
    EXPECT_TRUE(recorder.CallsTo("GdipFillPath").empty());
    EXPECT_TRUE(recorder.CallsTo("GdipDrawPath").empty());
    FCanvas->DrawPath(flat.get(), 1.0f);
  }
  EXPECT_EQ(recorder.CallsTo("GdipDrawPath").size(), 1u);
  EXPECT_TRUE(Inked(15, 50));
}

TEST_F(CanvasDrawTest, APathSmallerThanAUnitIsStrokedUnderAScale) {
  // In unit space the pen is 0.05 and the path spans 0.2 to 0.8. Under a x100 scale this becomes a
  // 5-pixel stroke from (20, 20) to (80, 20) to (80, 80), and (50, 20) and (80, 50) lie on its
  // edges.
  UsePen(0.05f);
  auto path = System::NewOwned<TKxGPPath>(FCanvas);
  path->MoveTo(0.2f, 0.2f)->LineTo(0.8f, 0.2f)->LineTo(0.8f, 0.8f)->ClosePath();
  FCanvas->SetMatrix(TMatrix::CreateScaling(100, 100));
  FCanvas->DrawPath(path.get(), 1.0f);
  // Resets the matrix so the identity holds for anything after the draw.
  FCanvas->SetMatrix(TMatrix::Identity());
  EXPECT_TRUE(Inked(50, 20));
  EXPECT_TRUE(Inked(80, 50));
}

TEST_F(CanvasDrawTest, EllipsesNormaliseOnlyForStroking) {
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    // The rectangle is given reversed: Left 50 > Right 10 and Top 60 > Bottom 20.
    FCanvas->DrawEllipse(TRectF(50, 60, 10, 20), 1.0f);
    FCanvas->FillEllipse(TRectF(50, 60, 10, 20), 1.0f);
    FCanvas->FillEllipse(TRectF(5, 5, 5, 5), 1.0f);
  }
  const auto stroke = recorder.CallsTo("GdipDrawEllipse");
  ASSERT_EQ(stroke.size(), 1u);
  // The stroke gets the normalised rectangle, x 10, y 20, width 40, height 40; arguments 2 to 5
  // are x, y, width and height.
  EXPECT_EQ(stroke[0].Float(2), 10);
  EXPECT_EQ(stroke[0].Float(3), 20);
  EXPECT_EQ(stroke[0].Float(4), 40);
  EXPECT_EQ(stroke[0].Float(5), 40);
  const auto fills = recorder.CallsTo("GdipFillEllipse");
  ASSERT_EQ(fills.size(), 2u);
  // The fill gets the rectangle as given: x 50 and width 10 - 50 = -40.
  EXPECT_EQ(fills[0].Float(2), 50);
  EXPECT_EQ(fills[0].Float(4), -40);
  EXPECT_EQ(fills[1].Float(4), 0);  // an empty rectangle still goes to GDI+
}

struct RectCase {
  const char* Name;
  float XRadius, YRadius;
  TKxCorners Corners;
  const char* Expected;
};

class CanvasRectTest : public CanvasDrawTest, public ::testing::WithParamInterface<RectCase> {};

// Expected is the single GDI+ call that the case must produce once: a plain rectangle or a path.
TEST_P(CanvasRectTest, RoundedOnlyWithARadiusAndACorner) {
  const RectCase& c = GetParam();
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    FCanvas->DrawRect(TRectF(10, 10, 60, 60), c.XRadius, c.YRadius, c.Corners, 1.0f, TKxCornerType::kctRound);
  }
  EXPECT_EQ(recorder.CallsTo(c.Expected).size(), 1u) << c.Name;
}

// A radius with no corners and corners with zero radii both give a plain rectangle; only radii of
// 5 with all corners give a path.
INSTANTIATE_TEST_SUITE_P(Radii, CanvasRectTest,
                         ::testing::Values(RectCase{"no corners", 0, 5, {}, "GdipDrawRectangle"},
                                           RectCase{"no radius", 0, 0, AllCorners, "GdipDrawRectangle"},
                                           RectCase{"rounded", 5, 5, AllCorners, "GdipDrawPath"}));

TEST_F(CanvasDrawTest, RectangleSidesAreStrokedOnlyWhereAsked) {
  UsePen(2);
  // Only the top and right sides are requested; the bottom and left are checked to stay blank.
  FCanvas->DrawRectSides(TRectF(10, 10, 90, 90), 0, 0, {}, 1.0f, {TKxSide::ksTop, TKxSide::ksRight},
                         TKxCornerType::kctRound);
  EXPECT_TRUE(Inked(50, 10));
  EXPECT_TRUE(Inked(90, 50));
  EXPECT_FALSE(Inked(50, 90));
  EXPECT_FALSE(Inked(10, 50));
}

TEST_F(CanvasDrawTest, RectangleFillsWithTheBrushAndOutlinesWithThePen) {
  FCanvas->GetBrush()->SetColor(Green);
  UsePen(1, Blue);
  // The brush fills the inside and the 1-wide pen outlines it, so the left edge at x = 10 is blue
  // while (30, 30) is green.
  FCanvas->Rectangle(10, 10, 50, 50);
  EXPECT_EQ(Pixel(30, 30), Green);
  EXPECT_EQ(Pixel(10, 30), Blue);
  FCanvas->RoundRect(60, 60, 95, 95, 10, 10);
  EXPECT_EQ(Pixel(77, 77), Green);
  EXPECT_FALSE(Inked(60, 60));  // the corner is cut round
}

TEST_F(CanvasDrawTest, PolyBezierDrawsCompleteGroupsOnly) {
  // A Bezier run is a start point plus groups of three. Six points give one group (4 points, with
  // 2 dropped), seven give two groups (7), and three give no group, so nothing is stroked.
  const std::vector<TPoint> seven = {{10, 10}, {20, 0}, {30, 20}, {40, 10}, {50, 0}, {60, 20}, {70, 10}};
  FCanvas->PolyBezier(std::vector<TPoint>(seven.begin(), seven.begin() + 6));
  FCanvas->PolyBezier(seven);
  FCanvas->PolyBezier(std::vector<TPoint>(seven.begin(), seven.begin() + 3));
  EXPECT_EQ(FCanvas->StrokedPathCounts, (std::vector<int>{4, 7}));
}

TEST_F(CanvasDrawTest, APolygonOfOnePointDrawsNothing) {
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    // One point and no points both produce neither a fill nor a stroke call.
    FCanvas->Polygon({TPoint(5, 5)});
    FCanvas->Polygon({});
  }
  EXPECT_TRUE(recorder.CallsTo("GdipFillPath").empty());
  EXPECT_TRUE(recorder.CallsTo("GdipDrawPath").empty());
}

TEST_F(CanvasDrawTest, LineToStrokesFromThePenPositionAndMovesIt) {
  UsePen(1);
  FCanvas->MoveTo(10, 40);
  FCanvas->LineTo(60, 40);
  // LineTo moves the pen position to the end point it drew to.
  EXPECT_EQ(FCanvas->GetPenPos(), TPoint(60, 40));
  EXPECT_TRUE(Inked(30, 40));
}

TEST_F(CanvasDrawTest, FrameRectOutlinesWithThePenWhileTheBrushIsNotNone) {
  UsePen(1, Blue);
  // The frame is drawn with the pen: the left edge x = 10 and the last inside column x = 39 are
  // blue, and the interior is untouched.
  FCanvas->FrameRect(TRect(10, 10, 40, 40));
  EXPECT_EQ(Pixel(10, 20), Blue);
  EXPECT_EQ(Pixel(39, 20), Blue);
  EXPECT_FALSE(Inked(20, 20));
  // With the brush kind bkNone, FrameRect draws nothing.
  FCanvas->GetBrush()->SetKind(TKxGPBrushKind::bkNone);
  FCanvas->FrameRect(TRect(50, 50, 80, 80));
  EXPECT_FALSE(Inked(50, 60));
}

TEST_F(CanvasDrawTest, FocusRectanglesAreGreyDashes) {
  FCanvas->DrawFocusRect(TRect(10, 10, 90, 90));
  int grey = 0, gaps = 0;
  // Skips two pixels at each end and samples only the top edge row, counting opaque grey and fully
  // transparent pixels.
  for (int x = 12; x < 88; ++x) {
    grey += Pixel(x, 10) == 0xFF808080u;
    gaps += Pixel(x, 10) == 0u;
  }
  EXPECT_GT(grey, 10);
  EXPECT_GT(gaps, 10);
  // The dash the focus rectangle used does not stay on the pen.
  EXPECT_EQ(FCanvas->GetPen()->GetDash(), TKxGPStrokeDash::sdSolid);
}

TEST_F(CanvasDrawTest, EllipseFillsThenStrokesTheNormalisedRectangle) {
  FCanvas->GetBrush()->SetColor(Green);
  UsePen(2, Blue);
  // The corners are given reversed; the ellipse covers 10 to 90 either way, so the centre is
  // filled and (50, 10) on its top edge is outlined.
  FCanvas->Ellipse(90, 90, 10, 10);
  EXPECT_EQ(Pixel(50, 50), Green);
  EXPECT_EQ(Pixel(50, 10), Blue);
  // (12, 12) lies inside the bounding box but outside the ellipse.
  EXPECT_FALSE(Inked(12, 12));
}

TEST_F(CanvasDrawTest, ArcsFollowThePathDataAngles) {
  UsePen(2);
  // A quarter from 0 degrees, clockwise on the device: DrawArc passes the
  // angles as they are, FillArc negated, so the two land on opposite sides of
  // the x axis. The fill covers the segment between arc and chord.
  FCanvas->DrawArc(TPointF(50, 50), TPointF(30, 30), 0, 90, 1.0f);
  // The stroked quarter lies below the centre on the device, at (71, 71), about 30 from (50, 50)
  // along the diagonal.
  EXPECT_TRUE(Inked(71, 71));
  EXPECT_FALSE(Inked(71, 29));
  FCanvas->GetBrush()->SetColor(Green);
  FCanvas->FillArc(TPointF(50, 50), TPointF(30, 30), 0, 90, 1.0f);
  // The filled segment lies above the x axis, opposite the stroke, so (68, 32) is green and (68,
  // 68) is not.
  EXPECT_EQ(Pixel(68, 32), Green);
  EXPECT_NE(Pixel(68, 68), Green);
}

// Objects registered with the canvas may be freed before it or left to it,
// in any mix; the canvas frees what is left exactly once.
TEST(CanvasOwnership, ObjectsMayBeFreedBeforeOrWithTheCanvas) {
  // Steps through masks 0, 7, 14 and so on up to 63, ten masks in all. Bit i frees objects[i]
  // early and leaves the rest to the canvas; 0 frees none and 63 frees all six.
  for (int freeMask = 0; freeMask < 64; freeMask += 7) {
    Vcl::TBitmap surface(8, 8);
    TKxGPCanvas* canvas = New<TKxGPCanvas>(surface.GetCanvas());
    std::vector<TKxGPGraphicsObject*> objects = {
        New<TKxGPPath>(canvas),       New<TKxGPRegion>(canvas, TRectF(0, 0, 4, 4)),
        New<TKxGPPen>(canvas),        New<TKxGPFont>(canvas),
        canvas->MakeScreenshot(2, 2), New<TKxGPStringFormat>(canvas)};
    TKxGPCanvasSaveState* state = canvas->SaveState();
    // The pen is made a gradient pen and its handle is requested before any freeing, so a pen with
    // a created handle is among the objects freed early or left.
    static_cast<TKxGPPen*>(objects[2])->SetKind(TKxGPBrushKind::bkGradient);
    static_cast<TKxGPPen*>(objects[2])->GetHandle();
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (freeMask & (1 << i)) Free(objects[i]);
    // The saved state is restored only on masks with bit 0 set, so both restored and unrestored
    // states are left to Free(canvas).
    if (freeMask & 1) canvas->RestoreState(state);
    Free(canvas);
  }
}

// ---------------------------------------------------------------------------
// Text

class CanvasTextTest : public CanvasDrawTest {
protected:
  void SetUp() override {
    CanvasDrawTest::SetUp();
    // A fixed font name, size and red colour, so ink positions and widths are repeatable across
    // the text tests.
    FCanvas->GetFont()->SetName(u"DejaVu Sans");
    FCanvas->GetFont()->SetSize(20);
    FCanvas->GetFont()->SetColor(Red);
  }
};

TEST_F(CanvasTextTest, TextLandsWhereTheAlignmentPutsIt) {
  using A = TKxGPStringAlignment;
  // Centred both ways, the ink's centre must fall within 6 pixels of (50, 50).
  FCanvas->FillText(TRectF(0, 0, 100, 100), u"Hi", false, 1.0f, {}, A::saCenter, A::saCenter);
  TRect ink = InkBounds();
  EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 50, 6);
  EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 50, 6);
  // Clears to transparent so the second ink bounds see only the trailing draw.
  FCanvas->Clear(0);
  FCanvas->FillText(TRectF(0, 0, 100, 100), u"Hi", false, 1.0f, {}, A::saTrailing, A::saTrailing);
  ink = InkBounds();
  EXPECT_GT(ink.Left, 50);
  EXPECT_GT(ink.Top, 50);
}

TEST_F(CanvasTextTest, IntegerTextOutAdvancesThePenByTheRoundedWidth) {
  const float width = FCanvas->TextWidth(u"Hello");
  ASSERT_GT(width, 10);
  // The float overload of TextOut leaves the pen position unchanged, while the integer overload
  // advances X by the rounded width; for example, a width of 52.4 moves the pen from (3, 4) to
  // (55, 4).
  FCanvas->SetPenPos(TPoint(3, 4));
  FCanvas->TextOut(10.0f, 20.0f, u"Hello");
  EXPECT_EQ(FCanvas->GetPenPos(), TPoint(3, 4));
  FCanvas->TextOut(10, 20, u"Hello");
  EXPECT_EQ(FCanvas->GetPenPos(), TPoint(3 + int(std::nearbyint(width)), 4));
  // TextExtent rounds the same way, and the tight width never exceeds the plain width.
  EXPECT_EQ(FCanvas->TextExtent(u"Hello").cx, int(std::nearbyint(width)));
  EXPECT_LE(FCanvas->TextWidthTight(u"Hello"), width);
}

TEST_F(CanvasTextTest, TextRectRestoresTheClipAlsoWhenDrawingFails) {
  FCanvas->GetClipRegion()->SetBounds(TRectF(5, 5, 60, 60));
  // The text is clipped to the 20 x 20 rectangle, so its ink ends by x = 20. Afterwards the canvas
  // clip is back at (5, 5, 60, 60).
  FCanvas->TextRect(TRect(0, 0, 20, 20), 0, 0, u"Wide text");
  EXPECT_EQ(FCanvas->GetClipRect(), TRect(5, 5, 60, 60));
  const TRect ink = InkBounds();
  EXPECT_LT(ink.Left, ink.Right);  // some text drawn, and only inside
  EXPECT_LE(ink.Right, 20);
  TCallRecorder recorder;
  recorder.InjectFailure("GdipDrawString", GenericError);
  {
    TRecordingScope scope(recorder);
    // When GdipDrawString fails, the exception still leaves the clip restored.
    EXPECT_THROW(FCanvas->TextRect(TRect(0, 0, 20, 20), 0, 0, u"x"), EGDIPException);
  }
  EXPECT_EQ(FCanvas->GetClipRect(), TRect(5, 5, 60, 60));
}

TEST_F(CanvasTextTest, HalfOpacityTextLeavesTheFontBrushAlone) {
  // At half opacity no pixel exceeds alpha 0x80, so InkBounds stays inverted. The scan below
  // confirms some pixel still has nonzero alpha, and the font keeps full red.
  FCanvas->FillText(TRectF(0, 0, 100, 100), u"H", 0.5f);
  EXPECT_EQ(FCanvas->GetFont()->GetColor(), Red);
  const TRect ink = InkBounds();
  EXPECT_TRUE(ink.Left > ink.Right);  // nothing more than half opaque
  bool any = false;
  for (int y = 0; y < 100 && !any; ++y)
    for (int x = 0; x < 100 && !any; ++x) any = (Pixel(x, y) >> 24) != 0;
  EXPECT_TRUE(any);
}

// ---------------------------------------------------------------------------
// Images

TEST_F(CanvasDrawTest, ImagesAreDrawnStretchedWithoutAttributesAtFullOpacity) {
  System::TObjectPtr<TKxGPBitmap> image = SolidImage(2, 2, Green);
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    // At opacity 1 the image goes out through GdipDrawImageRect with no attributes; the 2 x 2
    // image is stretched over 10 to 60.
    FCanvas->DrawImage(image.get(), TRectF(10, 10, 60, 60), 1.0f);
  }
  EXPECT_EQ(recorder.CallsTo("GdipDrawImageRect").size(), 1u);
  EXPECT_TRUE(recorder.CallsTo("GdipCreateImageAttributes").empty());
  EXPECT_EQ(Pixel(35, 35), Green);
  EXPECT_FALSE(Inked(70, 70));
  // Drawing takes no counted reference on an image held only by its owning pointer.
  EXPECT_EQ(image->RefCount(), 0);  // never counted, still alive
}

TEST_F(CanvasDrawTest, ImagesBelowFullOpacityGoThroughAttributes) {
  System::TObjectPtr<TKxGPBitmap> image = SolidImage(2, 2, Green);
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    // Below full opacity the draw goes through GdipDrawImageRectRect; argument 11 is its
    // attributes pointer, which must be set.
    FCanvas->DrawImage(image.get(), TRectF(10, 10, 60, 60), 0.5f);
  }
  const auto calls = recorder.CallsTo("GdipDrawImageRectRect");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].Pointer(11), nullptr);
  // Every image-attributes object created for the draw is disposed again.
  EXPECT_EQ(recorder.CallsTo("GdipCreateImageAttributes").size(),
            recorder.CallsTo("GdipDisposeImageAttributes").size());
  EXPECT_NEAR(int(Pixel(35, 35) >> 24), 0x7F, 3);
}

TEST_F(CanvasDrawTest, ImagesHeldThroughAnInterfaceStayWithTheirHolder) {
  // release() hands the bitmap to the interface holder, which then owns it.
  TIntfPtr<IKxGPImage> held(static_cast<IKxGPImage*>(SolidImage(2, 2, Blue).release()));
  FCanvas->DrawImage(held.Get(), 10, 10, 1.0f);
  FCanvas->DrawImage(held.Get(), TPoint(20, 20), 0.5f);
  EXPECT_EQ(Pixel(11, 11), Blue);
  // After two draws the holder's single reference is all that remains, so neither draw kept a
  // reference.
  EXPECT_EQ(static_cast<TKxGPImage*>(held.Get())->RefCount(), 1);
}

TEST_F(CanvasDrawTest, PointDestinationsTakeThreeCorners) {
  System::TObjectPtr<TKxGPBitmap> image = SolidImage(2, 2, Green);
  // Three points give the destination's upper-left, upper-right and lower-left corners; here that
  // is the square from 10 to 30.
  FCanvas->DrawImage(static_cast<IKxGPImage*>(image.get()), TKxGPPoints{{10, 10}, {30, 10}, {10, 30}}, 1.0f);
  EXPECT_EQ(Pixel(20, 20), Green);
  FCanvas->DrawImage(image.get(), TCanvasPoints{{40, 40}, {60, 40}, {40, 60}}, 0.5f);
  EXPECT_NEAR(int(Pixel(50, 50) >> 24), 0x7F, 3);
  try {
    // Four destination points are refused with an EGDIPException carrying this message.
    FCanvas->DrawImage(static_cast<IKxGPImage*>(image.get()), TKxGPPoints{{0, 0}, {9, 0}, {0, 9}, {9, 9}}, 1.0f);
    FAIL();
  } catch (const EGDIPException& e) {
    EXPECT_EQ(e.Message(), u"Not Implemented in GDI+");  // this GDI+ takes three points only
  }
}

TEST_F(CanvasDrawTest, ANullImageDrawsNothing) {
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    // Both a null class pointer and a null interface pointer return before any GDI+ draw call.
    FCanvas->DrawImage(static_cast<TKxGPImage*>(nullptr), TRectF(0, 0, 10, 10), 0.5f);
    FCanvas->DrawImage(static_cast<IKxGPImage*>(nullptr), 1.0f, 2.0f, TRectF(0, 0, 4, 4), 1.0f, TKxGPUnit::uPixel);
  }
  EXPECT_TRUE(recorder.CallsTo("GdipDrawImageRectRect").empty());
}

TEST_F(CanvasDrawTest, SourceRectanglesPickThePartOfTheImage) {
  System::TObjectPtr<TKxGPBitmap> image = SolidImage(4, 2, Green);
  image->SetPixels(2, 0, Blue);
  image->SetPixels(3, 0, Blue);
  image->SetPixels(2, 1, Blue);
  image->SetPixels(3, 1, Blue);
  // The source given right to left is normalised.
  FCanvas->DrawImage(image.get(), TRectF(0, 0, 40, 40), TRectF(4, 2, 2, 0), 1.0f, TKxGPUnit::uPixel);
  EXPECT_EQ(Pixel(20, 20), Blue);
  // The TRect overload with source (0, 0, 2, 2) takes the green left half.
  FCanvas->DrawImage(image.get(), TRect(50, 50, 90, 90), TRect(0, 0, 2, 2), 1.0f, TKxGPUnit::uPixel);
  EXPECT_EQ(Pixel(70, 70), Green);
}

TEST_F(CanvasDrawTest, DrawBitmapScalesAlphaAndRestoresTheCompositingQuality) {
  Vcl::TBitmap source(4, 4);
  source.GetCanvas()->GetBrush()->SetColor(Vcl::clRed);
  source.GetCanvas()->FillRect(TRect(0, 0, 4, 4));
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    FCanvas->DrawBitmap(&source, TRectF(0, 0, 4, 4), TRectF(0, 0, 40, 40), 0.5f, true);
  }
  // The first compositing-quality call sets high speed for the draw; afterwards the canvas reports
  // its default quality again.
  EXPECT_EQ(recorder.CallsTo("GdipSetCompositingQuality")[0].Int(1), CompositingQualityHighSpeed);
  EXPECT_EQ(FCanvas->GetCompositingQuality(), TKxGPCompositingQuality::cqDefault);
  // The red bitmap drawn at opacity 0.5 lands near alpha 0x7F.
  EXPECT_TRUE(ColorNear(Pixel(20, 20), 0x7FFF0000u, 3));
}

// An opacity outside 0 to 1 is taken as the nearer end wherever it scales
// alpha: images, bitmaps and prepared colours draw nothing below 0 and
// fully above 1, never a wrapped-around alpha.
TEST_F(CanvasDrawTest, OpacitiesOutsideZeroToOneAreClampedWhereTheyBecomeAlpha) {
  const struct {
    float Opacity;
    int Alpha;
  } cases[] = {{-1, 0}, {-0.5f, 0}, {0, 0}, {0.5f, 0x7F}, {1, 0xFF}, {1.5f, 0xFF}, {2, 0xFF}};
  System::TObjectPtr<TKxGPBitmap> image = SolidImage(2, 2, Green);
  Vcl::TBitmap source(2, 2);
  source.GetCanvas()->GetBrush()->SetColor(Vcl::clLime);
  source.GetCanvas()->FillRect(TRect(0, 0, 2, 2));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Opacity);
    // Each case starts from a transparent surface; the four draw forms then land at 10, 30, 50 and
    // 80 along the diagonal.
    FCanvas->Clear(0);
    FCanvas->DrawImage(image.get(), TRectF(0, 0, 20, 20), c.Opacity);
    FCanvas->DrawImage(image.get(), 30, 30, c.Opacity);
    FCanvas->DrawImage(image.get(), TCanvasPoints{{40, 40}, {60, 40}, {40, 60}}, c.Opacity);
    FCanvas->DrawBitmap(&source, TRectF(0, 0, 2, 2), TRectF(70, 70, 90, 90), c.Opacity, false);
    for (const TPoint p : {TPoint(10, 10), TPoint(30, 30), TPoint(50, 50), TPoint(80, 80)})
      EXPECT_NEAR(int(Pixel(p.X, p.Y) >> 24), c.Alpha, 3) << p.X;
    // KxGPScaleAlpha clamps the opacity the same way, and the next check confirms it changes only
    // the alpha byte, never the RGB.
    EXPECT_NEAR(int(KxGPScaleAlpha(Green, c.Opacity) >> 24), c.Alpha, 1);
    EXPECT_EQ(KxGPScaleAlpha(Green, c.Opacity) & 0xFFFFFFu, Green & 0xFFFFFFu);
  }
}

TEST_F(CanvasDrawTest, DrawTakesBitmapsAndIconsButNotMetafiles) {
  Vcl::TBitmap source(4, 4);
  source.GetCanvas()->GetBrush()->SetColor(Vcl::clBlue);
  source.GetCanvas()->FillRect(TRect(0, 0, 4, 4));
  Vcl::TMetafile metafile;
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    // Drawing a metafile makes no GDI+ call at all; the recorder sees no names.
    FCanvas->Draw(0, 0, &metafile);
  }
  EXPECT_TRUE(recorder.Names().empty());
  FCanvas->Draw(10, 10, &source);
  EXPECT_EQ(Pixel(11, 11), Blue);
  // The uint8_t overload takes an alpha of 0 to 255; 128 gives about 0x80 on the surface.
  FCanvas->Draw(30, 30, &source, uint8_t(128));
  EXPECT_NEAR(int(Pixel(31, 31) >> 24), 0x80, 3);
  // StretchDraw scales the 4 x 4 blue bitmap to fill 50 to 90.
  FCanvas->StretchDraw(TRect(50, 50, 90, 90), &source);
  EXPECT_EQ(Pixel(80, 80), Blue);
}

}  // namespace
