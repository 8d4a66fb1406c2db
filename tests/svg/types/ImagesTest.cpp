/*
 * Tests three image helpers: ScaleSize, WrappedImageParts and DrawBitmapWrapped. ScaleSize works
 * out a picture's size for each wrap mode and clamps it to the writable global MAX_SVGIMAGE_SIZE.
 * WrappedImageParts hands each source and destination rectangle pair to a callback, and Parts
 * collects those pairs in call order. DrawBitmapWrapped is probed through the pixels of a 200 x
 * 120 test surface onto which a plain red source is drawn. Any test that changes MAX_SVGIMAGE_SIZE
 * must set it back, because every later ScaleSize case depends on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "svg/types/KxSVGUtils.Images.h"
#include "tests/support/SVGTestSurface.h"

using namespace KX_SVG_NAMESPACE;
using System::TRectF;
using System::TSizeF;

namespace {

using TSurface = SVGTest::TSVGTestSurface;

// Opaque red in the 0xAARRGGBB layout the test surface's Pixel returns; Painted compares pixels
// against exactly this value.
constexpr uint32_t Red = 0xFFFF0000u;

// ---------------------------------------------------------------------------
// A bitmap without pixels where the build has one.

#if defined(KX_FMX)
// A new bitmap without pixels.
TSVGBitmap* NewEmptyBitmap() { return System::New<Fmx::TBitmap>(); }
#else
// None: a bitmap of the graphics layer has one pixel at least.
TSVGBitmap* NewEmptyBitmap() { return nullptr; }
#endif

// The top byte of an 0xAARRGGBB colour; 0x80 means about half opaque.
uint32_t Alpha(uint32_t Color) { return Color >> 24; }

// ---------------------------------------------------------------------------
// ScaleSize

struct TScaleCase {
  // The target box, the picture's own size, the wrap mode, the extra factor and the size ScaleSize
  // should give.
  float BoundsWidth, BoundsHeight, Width, Height;
  TSVGImageWrapMode Mode;
  float Scale;
  TSizeF Expected;
};

TEST(ScaleSizeTest, SizesPerMode) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Fit takes min(bounds/picture) per side. For 200 x 50 in 100 x 100 that is min(0.5, 2) = 0.5,
  // giving 100 x 25; for 20 x 10 it is min(5, 10) = 5, giving 100 x 50. Fit and Stretch ignore
  // Scale, so 7 gives the same as 1. Original, Tile and Center multiply the picture by Scale: 20 x
  // 10 gives 40 x 20 at 2, 10 x 5 at 0.5 and 60 x 30 at 3. The clamp keeps the aspect ratio: 10000
  // x 5000 gives 8096 x (8096 * 5000 / 10000) = 8096 x 4048.
  const TScaleCase cases[] = {
      // Fit: the largest size of the picture's shape inside the bounds; small pictures grow.
      {100, 100, 200, 50, TSVGImageWrapMode::iwFit, 1, {100, 25}},
      {100, 100, 20, 10, TSVGImageWrapMode::iwFit, 1, {100, 50}},
      {100, 100, 20, 10, TSVGImageWrapMode::iwFit, 7, {100, 50}},
      // A zero bounds side has room for nothing.
      {0, 100, 20, 10, TSVGImageWrapMode::iwFit, 1, {0, 0}},
      {100, 0, 20, 10, TSVGImageWrapMode::iwFit, 1, {0, 0}},
      {300, 200, 20, 10, TSVGImageWrapMode::iwStretch, 1, {300, 200}},
      {100, 100, 20, 10, TSVGImageWrapMode::iwOriginal, 2, {40, 20}},
      {100, 100, 20, 10, TSVGImageWrapMode::iwTile, 0.5f, {10, 5}},
      {100, 100, 20, 10, TSVGImageWrapMode::iwCenter, 3, {60, 30}},
      // A picture without area, or of no number, is stretched over the bounds.
      {100, 100, 0, 10, TSVGImageWrapMode::iwOriginal, 2, {100, 100}},
      {100, 80, 10, -5, TSVGImageWrapMode::iwFit, 1, {100, 80}},
      {100, 80, nan, 5, TSVGImageWrapMode::iwCenter, 1, {100, 80}},
      // Clamped to 8096, the other side in proportion.
      {10, 10, 10000, 5000, TSVGImageWrapMode::iwOriginal, 1, {8096, 4048}},
      {10, 10, 5000, 10000, TSVGImageWrapMode::iwOriginal, 1, {4048, 8096}},
      {20000, 10000, 3, 3, TSVGImageWrapMode::iwStretch, 1, {8096, 4048}},
      {50000, 50000, 1, 2, TSVGImageWrapMode::iwFit, 1, {4048, 8096}},
  };
  for (const TScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.BoundsWidth << " x " << c.BoundsHeight << ", " << c.Width << " x " << c.Height
                                    << ", " << System::StringToUTF8(System::EnumName(c.Mode)));
    // Compared with a tolerance of 0.01, so proportional sides such as 4048 need not come out
    // exactly.
    const TSizeF size = ScaleSize(c.BoundsWidth, c.BoundsHeight, c.Width, c.Height, c.Mode, c.Scale);
    EXPECT_NEAR(size.cx, c.Expected.cx, 0.01);
    EXPECT_NEAR(size.cy, c.Expected.cy, 0.01);
  }
}

// MAX_SVGIMAGE_SIZE is a global shared by every test, so it is set back to 8096 right after the
// one call and before any check. With a limit of 100, 400 x 200 scales to 100 x (100 * 200 / 400)
// = 100 x 50.
TEST(ScaleSizeTest, TheLimitIsWritable) {
  EXPECT_EQ(MAX_SVGIMAGE_SIZE, 8096);
  MAX_SVGIMAGE_SIZE = 100;
  const TSizeF size = ScaleSize(10, 10, 400, 200, TSVGImageWrapMode::iwOriginal, 1);
  MAX_SVGIMAGE_SIZE = 8096;
  EXPECT_FLOAT_EQ(size.cx, 100);
  EXPECT_FLOAT_EQ(size.cy, 50);
}

// ---------------------------------------------------------------------------
// The drawings of each mode

struct TPart {
  TRectF Source, Dest;
};

// W and H are the bitmap's size and Rect is the target; the lambda keeps the pairs in the order
// WrappedImageParts produces them.
std::vector<TPart> Parts(float W, float H, const TRectF& Rect, TSVGImageWrapMode Mode) {
  std::vector<TPart> parts;
  WrappedImageParts(W, H, Rect, Mode, [&](const TRectF& S, const TRectF& D) { parts.push_back({S, D}); });
  return parts;
}

// TRectF equality is exact here, so on a mismatch the actual rectangle's four edges are printed.
void ExpectRect(const TRectF& Actual, const TRectF& Expected) {
  EXPECT_EQ(Actual, Expected) << Actual.Left << ", " << Actual.Top << ", " << Actual.Right << ", " << Actual.Bottom;
}

// Each of these modes must produce exactly one drawing. Fit 10 x 30 in 100 x 60 scales by 2 to 20
// x 60 and starts at (100 - 20) / 2 = 40. For 3 x 3 in 10 x 5 the size is 5 x 5 and the edges fall
// at 2.5 and 7.5, which round to 2 and 8. Center with 50 x 50 in 20 x 30 starts at (20 - 50) / 2 =
// -15 and (30 - 50) / 2 = -10. Only Original cuts the source; every other mode uses the whole
// bitmap.
TEST(WrappedImagePartsTest, SingleDrawingModes) {
  struct TCase {
    float W, H;
    TRectF Rect;
    TSVGImageWrapMode Mode;
    TRectF Source, Dest;
  } cases[] = {
      // Own size from the origin, cut off at the target.
      {50, 50, {0, 0, 30, 20}, TSVGImageWrapMode::iwOriginal, {0, 0, 30, 20}, {0, 0, 30, 20}},
      {50, 50, {0, 0, 80, 90}, TSVGImageWrapMode::iwOriginal, {0, 0, 50, 50}, {0, 0, 50, 50}},
      // Fitted, centred and rounded to whole pixels.
      {50, 25, {0, 0, 100, 100}, TSVGImageWrapMode::iwFit, {0, 0, 50, 25}, {0, 25, 100, 75}},
      {10, 30, {0, 0, 100, 60}, TSVGImageWrapMode::iwFit, {0, 0, 10, 30}, {40, 0, 60, 60}},
      {3, 3, {0, 0, 10, 5}, TSVGImageWrapMode::iwFit, {0, 0, 3, 3}, {2, 0, 8, 5}},  // 2.5 and 7.5 round to even
      {10, 10, {0, 0, 80, 40}, TSVGImageWrapMode::iwStretch, {0, 0, 10, 10}, {0, 0, 80, 40}},
      {50, 50, {0, 0, 100, 100}, TSVGImageWrapMode::iwCenter, {0, 0, 50, 50}, {25, 25, 75, 75}},
      // Larger than the target: centred all the same, over the edges.
      {50, 50, {0, 0, 20, 30}, TSVGImageWrapMode::iwCenter, {0, 0, 50, 50}, {-15, -10, 35, 40}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(System::EnumName(c.Mode)));
    const std::vector<TPart> parts = Parts(c.W, c.H, c.Rect, c.Mode);
    // ASSERT rather than EXPECT, so parts[0] is never read from an empty vector.
    ASSERT_EQ(parts.size(), 1u);
    ExpectRect(parts[0].Source, c.Source);
    ExpectRect(parts[0].Dest, c.Dest);
  }
}

TEST(WrappedImagePartsTest, TilesRunOneColumnAndRowPastTheTarget) {
  // Tiles start every 50 units: columns at 0, 50, 100 and 150, and rows at 0, 50 and 100. That is
  // 4 x 3 = 12 parts, listed column by column, so the index is column * 3 + row.
  const std::vector<TPart> parts = Parts(50, 50, TRectF(0, 0, 120, 60), TSVGImageWrapMode::iwTile);
  // Columns 0..3, and rows 0..2 within each column.
  ASSERT_EQ(parts.size(), 12u);
  ExpectRect(parts[0].Source, TRectF(0, 0, 50, 50));
  ExpectRect(parts[0].Dest, TRectF(0, 0, 50, 50));
  ExpectRect(parts[1].Source, TRectF(0, 0, 50, 10));  // column 0, row 1: cut at the bottom
  ExpectRect(parts[1].Dest, TRectF(0, 50, 50, 60));
  // Index 7 is column 2, row 1. Its destination 100..120 by 50..60 leaves a 20 x 10 source.
  ExpectRect(parts[7].Source, TRectF(0, 0, 20, 10));  // column 2, row 1: the corner
  ExpectRect(parts[7].Dest, TRectF(100, 50, 120, 60));
  // Outside the target: empty rectangles at the tile's corner.
  ExpectRect(parts[2].Source, TRectF(0, 0, 0, 0));  // column 0, row 2
  ExpectRect(parts[2].Dest, TRectF(0, 100, 0, 100));
  // Index 9 is column 3, row 0. It starts at x = 150, past the right edge at 120, so it collapses
  // to an empty rectangle at its corner.
  ExpectRect(parts[9].Source, TRectF(0, 0, 0, 0));  // column 3, row 0
  ExpectRect(parts[9].Dest, TRectF(150, 0, 150, 0));
}

// A bitmap with a zero side gives no parts in any mode. For tiling, an infinite or NaN target, or
// a 1e-30 tile across a 1e30 target, whose tile count cannot be held, gives none either.
TEST(WrappedImagePartsTest, NothingForAnEmptyBitmapOrAnUncountableTiling) {
  for (TSVGImageWrapMode mode : {TSVGImageWrapMode::iwOriginal, TSVGImageWrapMode::iwFit, TSVGImageWrapMode::iwStretch,
                                 TSVGImageWrapMode::iwTile, TSVGImageWrapMode::iwCenter}) {
    EXPECT_TRUE(Parts(0, 0, TRectF(0, 0, 10, 10), mode).empty());
    EXPECT_TRUE(Parts(5, 0, TRectF(0, 0, 10, 10), mode).empty());
  }
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(Parts(5, 5, TRectF(0, 0, inf, 10), TSVGImageWrapMode::iwTile).empty());
  EXPECT_TRUE(
      Parts(5, 5, TRectF(0, 0, 10, std::numeric_limits<float>::quiet_NaN()), TSVGImageWrapMode::iwTile).empty());
  EXPECT_TRUE(Parts(1e-30f, 5, TRectF(0, 0, 1e30f, 10), TSVGImageWrapMode::iwTile).empty());
  // A target that is upside down holds no tile.
  EXPECT_TRUE(Parts(5, 5, TRectF(0, 0, -20, -20), TSVGImageWrapMode::iwTile).empty());
}

// ---------------------------------------------------------------------------
// Drawing, probed in the target's pixels

class DrawBitmapWrappedTest : public ::testing::Test {
protected:
  // Untouched tests for 0, which relies on every pixel of the new target surface starting at 0.
  DrawBitmapWrappedTest() : FTarget(200, 120) {}
  // Builds a W x H source filled with Red and draws it once into FTarget; the source surface is
  // gone when Draw returns.
  void Draw(int W, int H, const TRectF& Rect, TSVGImageWrapMode Mode, float Opacity = 1) {
    TSurface source(W, H);
    source.Fill(Red);
    DrawBitmapWrapped(FTarget.Canvas(), source.Bitmap(), Rect, Mode, Opacity);
  }
  bool Painted(int X, int Y) { return FTarget.Pixel(X, Y) == Red; }
  bool Untouched(int X, int Y) { return FTarget.Pixel(X, Y) == 0; }

  TSurface FTarget;
};

TEST_F(DrawBitmapWrappedTest, TileCoversTheTargetAndStopsAtItsEdge) {
  // The probes at x = 125 and y = 65 lie in the overflow column and row that WrappedImageParts
  // reports with empty rectangles, so nothing may be painted there.
  Draw(50, 50, TRectF(0, 0, 120, 60), TSVGImageWrapMode::iwTile);
  EXPECT_TRUE(Painted(5, 5));
  EXPECT_TRUE(Painted(60, 30));
  EXPECT_TRUE(Painted(110, 55));
  EXPECT_TRUE(Untouched(125, 5));
  EXPECT_TRUE(Untouched(5, 65));
  EXPECT_TRUE(Untouched(160, 100));
}

TEST_F(DrawBitmapWrappedTest, CenterOriginalStretchAndFitPlaceThePicture) {
  // The picture covers 25..75 on both axes, so 22 and 78 lie just outside and 27 and 72 just
  // inside.
  Draw(50, 50, TRectF(0, 0, 100, 100), TSVGImageWrapMode::iwCenter);
  EXPECT_TRUE(Painted(50, 50));
  EXPECT_TRUE(Painted(27, 72));
  EXPECT_TRUE(Untouched(22, 50));
  EXPECT_TRUE(Untouched(78, 50));
  EXPECT_TRUE(Untouched(50, 22));
}

TEST_F(DrawBitmapWrappedTest, OriginalIsCutAtTheTarget) {
  // The source is cut to 30 x 20, so the probes at x = 33 and y = 23 must be blank even though the
  // bitmap is 50 x 50.
  Draw(50, 50, TRectF(0, 0, 30, 20), TSVGImageWrapMode::iwOriginal);
  EXPECT_TRUE(Painted(2, 2));
  EXPECT_TRUE(Painted(27, 17));
  EXPECT_TRUE(Untouched(33, 10));
  EXPECT_TRUE(Untouched(10, 23));
}

TEST_F(DrawBitmapWrappedTest, StretchFillsTheTarget) {
  // The 10 x 10 source is scaled to 80 x 40, and the probes at 84 and 44 check that it stops
  // there.
  Draw(10, 10, TRectF(0, 0, 80, 40), TSVGImageWrapMode::iwStretch);
  EXPECT_TRUE(Painted(40, 20));
  EXPECT_TRUE(Painted(75, 36));
  EXPECT_TRUE(Untouched(84, 20));
  EXPECT_TRUE(Untouched(40, 44));
}

TEST_F(DrawBitmapWrappedTest, FitKeepsTheAspectRatio) {
  // Fit scales 50 x 25 to 100 x 50 and centres it at y = 25..75, so rows 20 and 80 stay blank.
  Draw(50, 25, TRectF(0, 0, 100, 100), TSVGImageWrapMode::iwFit);
  EXPECT_TRUE(Painted(50, 50));
  EXPECT_TRUE(Painted(95, 30));
  EXPECT_TRUE(Untouched(50, 20));
  EXPECT_TRUE(Untouched(50, 80));
}

TEST_F(DrawBitmapWrappedTest, OpacityScalesAlpha) {
  // Opacity 0.5 on opaque red gives an alpha of 0.5 * 255 = 127.5; the tolerance of 3 leaves room
  // for rounding and blending.
  Draw(50, 50, TRectF(0, 0, 100, 100), TSVGImageWrapMode::iwOriginal, 0.5f);
  EXPECT_NEAR(int(Alpha(FTarget.Pixel(25, 25))), 0x80, 3);
}

TEST_F(DrawBitmapWrappedTest, NoBitmapOrCanvasDrawsNothing) {
  // A null bitmap and, below, a null canvas must each return without drawing; the probe shows the
  // target stayed 0.
  DrawBitmapWrapped(FTarget.Canvas(), nullptr, TRectF(0, 0, 100, 100), TSVGImageWrapMode::iwStretch, 1);
  TSurface source(4, 4);
  source.Fill(Red);
  DrawBitmapWrapped(nullptr, source.Bitmap(), TRectF(0, 0, 100, 100), TSVGImageWrapMode::iwStretch, 1);
  EXPECT_TRUE(Untouched(50, 50));
}

TEST_F(DrawBitmapWrappedTest, AnEmptyBitmapDrawsNothing) {
  // NewEmptyBitmap returns nullptr where bitmaps always hold a pixel, so there the test is skipped
  // instead of drawing a null bitmap.
  TSVGBitmap* empty = NewEmptyBitmap();
  if (!empty) GTEST_SKIP() << "the build's bitmaps are never empty";
  for (TSVGImageWrapMode mode : {TSVGImageWrapMode::iwOriginal, TSVGImageWrapMode::iwFit, TSVGImageWrapMode::iwStretch,
                                 TSVGImageWrapMode::iwTile, TSVGImageWrapMode::iwCenter})
    DrawBitmapWrapped(FTarget.Canvas(), empty, TRectF(0, 0, 100, 100), mode, 1);
  // Freed only after every mode has drawn it; the target must still hold no pixel.
  System::Free(empty);
  EXPECT_TRUE(Untouched(0, 0));
  EXPECT_TRUE(Untouched(50, 50));
}

}  // namespace
