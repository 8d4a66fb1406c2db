#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;

bool Contains(GpPath* path, REAL x, REAL y) {
  BOOL result = -1;
  EXPECT_EQ(GdipIsVisiblePathPoint(path, x, y, nullptr, &result), Ok);
  return result != 0;
}

struct TProbe {
  REAL X, Y;
  bool Inside;
};

void PrintTo(const TProbe& probe, std::ostream* out) { *out << "(" << probe.X << ", " << probe.Y << ")"; }

class GdiPlusHitTestBand : public testing::TestWithParam<TProbe> {};

// Close to every edge of a band from (0, -5) to (100, 5), where libgdiplus's
// own answer is a pixel or so off.
TEST_P(GdiPlusHitTestBand, AnswersForThePointAskedAbout) {
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathRectangle(path, 0, -5, 100, 10), Ok);
  EXPECT_EQ(Contains(path, GetParam().X, GetParam().Y), GetParam().Inside);
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

INSTANTIATE_TEST_SUITE_P(Edges, GdiPlusHitTestBand,
                         testing::Values(TProbe{50, 4.9f, true}, TProbe{50, 5.1f, false}, TProbe{50, -4.9f, true},
                                         TProbe{50, -5.1f, false}, TProbe{0.1f, 0, true}, TProbe{-0.1f, 0, false},
                                         TProbe{99.9f, 0, true}, TProbe{100.1f, 0, false}));

TEST(GdiPlusHitTest, FollowsTheFillMode) {
  // Two squares turning the same way, one inside the other.
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 30, 30), Ok);
  ASSERT_EQ(GdipAddPathRectangle(path, 10, 10, 10, 10), Ok);
  EXPECT_TRUE(Contains(path, 5, 5));
  EXPECT_FALSE(Contains(path, 15, 15)) << "alternate leaves a hole";
  ASSERT_EQ(GdipSetPathFillMode(path, FillModeWinding), Ok);
  EXPECT_TRUE(Contains(path, 15, 15)) << "winding counts both squares";
  EXPECT_FALSE(Contains(path, 35, 15));

  // The inner square turned the other way is a hole under either rule.
  ASSERT_EQ(GdipResetPath(path), Ok);
  const GpPointF outer[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
  const GpPointF inner[] = {{10, 10}, {10, 20}, {20, 20}, {20, 10}};
  ASSERT_EQ(GdipAddPathPolygon(path, outer, 4), Ok);
  ASSERT_EQ(GdipAddPathPolygon(path, inner, 4), Ok);
  ASSERT_EQ(GdipSetPathFillMode(path, FillModeWinding), Ok);
  EXPECT_FALSE(Contains(path, 15, 15));
  EXPECT_TRUE(Contains(path, 5, 15));
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

TEST(GdiPlusHitTest, CurvesAndOpenFiguresAreFilledAsDrawn) {
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathEllipse(path, 0, 0, 100, 100), Ok);
  // The circle crosses its diagonal at (14.64, 14.64).
  EXPECT_TRUE(Contains(path, 50, 50));
  EXPECT_TRUE(Contains(path, 15.5f, 15.5f));
  EXPECT_FALSE(Contains(path, 13.5f, 13.5f));
  EXPECT_TRUE(Contains(path, 0.5f, 50));

  // An open figure is filled as if closed.
  ASSERT_EQ(GdipResetPath(path), Ok);
  const GpPointF corner[] = {{0, 0}, {100, 0}, {100, 100}};
  ASSERT_EQ(GdipAddPathLine2(path, corner, 3), Ok);
  EXPECT_TRUE(Contains(path, 80, 20));
  EXPECT_FALSE(Contains(path, 20, 80));
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

TEST(GdiPlusHitTest, EmptyPathAndMissingArguments) {
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  EXPECT_FALSE(Contains(path, 0, 0));
  BOOL result = 0;
  EXPECT_EQ(GdipIsVisiblePathPoint(nullptr, 0, 0, nullptr, &result), InvalidParameter);
  EXPECT_EQ(GdipIsVisiblePathPoint(path, 0, 0, nullptr, nullptr), InvalidParameter);
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

// libgdiplus's own test leaves the path in the graphics it is given, so the
// next fill on that graphics came out with the path's interior left empty.
TEST(GdiPlusHitTest, AGraphicsGivenLeavesTheNextFillWhole) {
  GpBitmap* bitmap = NewBitmap(100, 100);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
  GpPath* ellipse = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &ellipse), Ok);
  ASSERT_EQ(GdipAddPathEllipse(ellipse, 20, 20, 60, 60), Ok);
  BOOL result = 0;
  EXPECT_EQ(GdipIsVisiblePathPoint(ellipse, 50, 50, graphics, &result), Ok);
  EXPECT_TRUE(result);
  GpSolidFill* red = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFFFF0000, &red), Ok);
  EXPECT_EQ(GdipFillRectangle(graphics, red, 0, 0, 100, 100), Ok);
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  for (INT xy : {1, 30, 50, 70, 98}) EXPECT_EQ(PixelAt(bitmap, xy, xy), 0xFFFF0000u) << xy;
  EXPECT_EQ(GdipDeleteBrush(red), Ok);
  EXPECT_EQ(GdipDeletePath(ellipse), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

}  // namespace

namespace {

bool OnOutline(GpPath* path, GpPen* pen, REAL x, REAL y) {
  BOOL result = -1;
  EXPECT_EQ(GdipIsOutlineVisiblePathPoint(path, x, y, pen, nullptr, &result), Ok);
  return result != 0;
}

}  // namespace

// The outline test answers for the band the pen draws: half its width on
// each side of the line, whatever the width.
TEST(GdiPlusHitTest, OutlineCoversTheBandThePenDraws) {
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathLine(path, 0, 0, 100, 0), Ok);
  for (REAL width : {REAL(3), REAL(4), REAL(10)}) {
    SCOPED_TRACE(width);
    GpPen* pen = nullptr;
    ASSERT_EQ(GdipCreatePen1(0xFF000000, width, UnitPixel, &pen), Ok);
    for (REAL y : {width / 2 - 0.1f, -(width / 2 - 0.1f), REAL(0)}) EXPECT_TRUE(OnOutline(path, pen, 50, y)) << y;
    for (REAL y : {width / 2 + 0.1f, -(width / 2 + 0.1f)}) EXPECT_FALSE(OnOutline(path, pen, 50, y)) << y;
    EXPECT_EQ(GdipDeletePen(pen), Ok);
  }
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

// A turned clip path far larger than the graphics, intersected with a
// turned clip, is taken (libgdiplus alone fails on its extent and writes
// through a null pointer), and the graphics draws through it.
TEST(GdiPlusHitTest, AHugeTurnedClipPathClipsWithinTheGraphics) {
  GpBitmap* bitmap = NewBitmap(100, 100);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
  GpMatrix* turn = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&turn), Ok);
  ASSERT_EQ(GdipRotateMatrix(turn, 30, MatrixOrderPrepend), Ok);
  for (REAL extent : {REAL(10000), REAL(1e30f)}) {
    SCOPED_TRACE(extent);
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, extent, 40), Ok);
    ASSERT_EQ(GdipTransformPath(path, turn), Ok);
    ASSERT_EQ(GdipSetClipPath(graphics, path, CombineModeIntersect), Ok);
    ASSERT_EQ(GdipSetClipPath(graphics, path, CombineModeIntersect), Ok);
    EXPECT_EQ(GdipDeletePath(path), Ok);
  }
  EXPECT_EQ(GdipDeleteMatrix(turn), Ok);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF0000FF, &brush), Ok);
  ASSERT_EQ(GdipFillRectangle(graphics, brush, 0, 0, 100, 100), Ok);
  EXPECT_EQ(GdipDeleteBrush(brush), Ok);
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}
