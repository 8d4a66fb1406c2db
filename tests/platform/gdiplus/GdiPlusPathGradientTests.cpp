/*
 * Tests path gradient brushes drawn on a white 100 x 100 bitmap, mostly with an ellipse boundary
 * of radius 25 centred on (50,50). The checks cover every fill call painting only inside the
 * boundary, point-built gradients, the brush transform, clip and saved graphics states before and
 * after fills, clones, and solid brushes used while a gradient exists. Each test gets a fresh
 * bitmap, graphics and ellipse from the fixture. Helpers give the gradient a red centre and one
 * blue surround colour, then probe chosen pixels with PixelAt.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlusRecorder.h"
#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;
using testing::ElementsAre;

// Colours are 0xAARRGGBB words, so these are opaque white, red and blue.
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kRed = 0xFFFF0000;
constexpr ARGB kBlue = 0xFF0000FF;

// Shifting by 16 and truncating to a byte keeps the red channel, for example 0xFF for kRed and
// 0x00 for kBlue.
BYTE RedOf(ARGB color) { return static_cast<BYTE>(color >> 16); }
BYTE BlueOf(ARGB color) { return static_cast<BYTE>(color); }

// A white 100 x 100 bitmap and the gradient boundary: the ellipse inscribed
// in (25,25)-(75,75). Its bounding box's corner (28,28) lies outside it.
class PathGradientFill : public testing::Test {
protected:
  // An ASSERT failing here ends SetUp, so the test body does not run with a missing graphics or
  // path.
  void SetUp() override {
    FBitmap = NewBitmap(100, 100);
    ASSERT_EQ(GdipGetImageGraphicsContext(FBitmap, &FGraphics), Ok);
    ASSERT_EQ(GdipGraphicsClear(FGraphics, kWhite), Ok);
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &FEllipse), Ok);
    ASSERT_EQ(GdipAddPathEllipse(FEllipse, 25, 25, 50, 50), Ok);
  }

  // The graphics is deleted before the image it draws on is disposed.
  void TearDown() override {
    EXPECT_EQ(GdipDeletePath(FEllipse), Ok);
    EXPECT_EQ(GdipDeleteGraphics(FGraphics), Ok);
    EXPECT_EQ(GdipDisposeImage(FBitmap), Ok);
  }

  // Static so that the point-built gradient test can colour its own brush. The surround count goes
  // in by pointer, here one colour for the whole boundary.
  static GpBrush* Colored(GpPathGradient* gradient) {
    EXPECT_EQ(GdipSetPathGradientCenterColor(gradient, kRed), Ok);
    ARGB surround = kBlue;
    INT count = 1;
    EXPECT_EQ(GdipSetPathGradientSurroundColorsWithCount(gradient, &surround, &count), Ok);
    return gradient;
  }

  // The caller owns the returned brush and deletes it with GdipDeleteBrush.
  GpBrush* NewEllipseGradient() {
    GpPathGradient* gradient = nullptr;
    EXPECT_EQ(GdipCreatePathGradientFromPath(FEllipse, &gradient), Ok);
    return Colored(gradient);
  }

  ARGB At(INT x, INT y) { return PixelAt(FBitmap, x, y); }

  // Checking red above 0xC0 and blue below 0x40 accepts pixels near the red centre while a blend
  // towards the blue rim fails. The colour is printed in hex on failure.
  void ExpectRedInside(INT x, INT y) {
    const ARGB color = At(x, y);
    EXPECT_GT(RedOf(color), 0xC0) << std::hex << color;
    EXPECT_LT(BlueOf(color), 0x40) << std::hex << color;
  }

  GpRectF ClipBounds() {
    GpRectF bounds{};
    EXPECT_EQ(GdipGetClipBounds(FGraphics, &bounds), Ok);
    return bounds;
  }

  GpBitmap* FBitmap = nullptr;
  GpGraphics* FGraphics = nullptr;
  GpPath* FEllipse = nullptr;
};

// Each field is compared within a few ULPs, which EXPECT_FLOAT_EQ allows, not bit for bit.
void ExpectSameRect(const GpRectF& actual, const GpRectF& expected) {
  EXPECT_FLOAT_EQ(actual.X, expected.X);
  EXPECT_FLOAT_EQ(actual.Y, expected.Y);
  EXPECT_FLOAT_EQ(actual.Width, expected.Width);
  EXPECT_FLOAT_EQ(actual.Height, expected.Height);
}

struct TFillCase {
  std::string Name;
  // Fills an area covering the whole bitmap's middle, well beyond the ellipse.
  std::function<GpStatus(GpGraphics*, GpBrush*)> Fill;
};

// Every case covers (0,0)-(100,100) with a different flat call. FillPath and FillRegion build and
// delete their own object and return only the fill's status.
std::vector<TFillCase> FillCases() {
  return {
      {"FillRectangle", [](GpGraphics* g, GpBrush* b) { return GdipFillRectangle(g, b, 0, 0, 100, 100); }},
      {"FillEllipse", [](GpGraphics* g, GpBrush* b) { return GdipFillEllipse(g, b, 0, 0, 100, 100); }},
      {"FillPie", [](GpGraphics* g, GpBrush* b) { return GdipFillPie(g, b, 0, 0, 100, 100, 0, 360); }},
      {"FillPolygon",
       [](GpGraphics* g, GpBrush* b) {
         const GpPointF square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
         return GdipFillPolygon(g, b, square, 4, FillModeAlternate);
       }},
      {"FillPath",
       [](GpGraphics* g, GpBrush* b) {
         GpPath* path = nullptr;
         GdipCreatePath(FillModeAlternate, &path);
         GdipAddPathRectangle(path, 0, 0, 100, 100);
         const GpStatus status = GdipFillPath(g, b, path);
         GdipDeletePath(path);
         return status;
       }},
      {"FillRegion",
       [](GpGraphics* g, GpBrush* b) {
         const GpRectF whole{0, 0, 100, 100};
         GpRegion* region = nullptr;
         GdipCreateRegionRect(&whole, &region);
         const GpStatus status = GdipFillRegion(g, b, region);
         GdipDeleteRegion(region);
         return status;
       }},
  };
}

// The bitmap is cleared before each case so one case's paint cannot pass another case's probes.
// (28,28) lies sqrt(22² + 22²) ≈ 31.1 from the centre, outside the radius 25. (27,50) lies 23 from
// the centre, inside it.
TEST_F(PathGradientFill, EveryFillPaintsOnlyInsideTheBoundary) {
  for (const TFillCase& fill : FillCases()) {
    SCOPED_TRACE(fill.Name);
    ASSERT_EQ(GdipGraphicsClear(FGraphics, kWhite), Ok);
    GpBrush* brush = NewEllipseGradient();
    ASSERT_EQ(fill.Fill(FGraphics, brush), Ok);
    EXPECT_EQ(At(15, 50), kWhite);  // inside every filled shape, outside the ellipse
    EXPECT_EQ(At(28, 28), kWhite);  // inside the ellipse's bounds, outside the ellipse
    ExpectRedInside(50, 50);
    EXPECT_NE(At(27, 50), kWhite);  // near the boundary, inside
    EXPECT_EQ(GdipDeleteBrush(brush), Ok);
  }
}

// The diamond's corners are the ellipse's extreme points. (30,50) has |dx| + |dy| = 20 < 25, so it
// is inside, while (32,32) has 18 + 18 = 36, so it is outside.
TEST_F(PathGradientFill, ABrushFromPointsPaintsOnlyInsideItsPolygon) {
  const GpPointF diamond[] = {{50, 25}, {75, 50}, {50, 75}, {25, 50}};
  GpPathGradient* gradient = nullptr;
  ASSERT_EQ(GdipCreatePathGradient(diamond, 4, WrapModeTile, &gradient), Ok);
  GpBrush* brush = Colored(gradient);
  ASSERT_EQ(GdipFillRectangle(FGraphics, brush, 0, 0, 100, 100), Ok);
  EXPECT_EQ(At(5, 5), kWhite);
  EXPECT_EQ(At(32, 32), kWhite);  // inside the ellipse of the other tests, outside the diamond
  ExpectRedInside(50, 50);
  EXPECT_NE(At(30, 50), kWhite);
  EXPECT_EQ(GdipDeleteBrush(brush), Ok);
}

// A +20 x translation moves the ellipse to x 45..95 with its centre at (70,50). The matrix is
// deleted before filling, so the brush is expected to paint without it.
TEST_F(PathGradientFill, TheBrushTransformMovesThePaintedArea) {
  GpBrush* brush = NewEllipseGradient();
  GpMatrix* shift = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&shift), Ok);
  ASSERT_EQ(GdipTranslateMatrix(shift, 20, 0, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipSetPathGradientTransform(static_cast<GpPathGradient*>(brush), shift), Ok);
  ASSERT_EQ(GdipDeleteMatrix(shift), Ok);

  ASSERT_EQ(GdipFillRectangle(FGraphics, brush, 0, 0, 100, 100), Ok);
  EXPECT_EQ(At(35, 50), kWhite);  // inside the untransformed ellipse only
  ExpectRedInside(70, 50);
  EXPECT_NE(At(90, 50), kWhite);  // inside the moved ellipse only
  EXPECT_EQ(GdipDeleteBrush(brush), Ok);
}

// The clip is (10,10)-(90,90). The later fills with a null path and with a null, zero-point
// polygon are expected to fail, yet each must leave the clip bounds unchanged.
TEST_F(PathGradientFill, TheGraphicsStateComesBackAfterAFillThatSucceedsOrFails) {
  ASSERT_EQ(GdipSetClipRect(FGraphics, 10, 10, 80, 80, CombineModeReplace), Ok);
  GraphicsState callers = 0;
  ASSERT_EQ(GdipSaveGraphics(FGraphics, &callers), Ok);
  const GpRectF before = ClipBounds();
  GpBrush* brush = NewEllipseGradient();

  ASSERT_EQ(GdipFillRectangle(FGraphics, brush, 0, 0, 100, 100), Ok);
  ExpectSameRect(ClipBounds(), before);
  EXPECT_NE(GdipFillPath(FGraphics, brush, nullptr), Ok);
  ExpectSameRect(ClipBounds(), before);
  EXPECT_NE(GdipFillPolygon(FGraphics, brush, nullptr, 0, FillModeAlternate), Ok);
  ExpectSameRect(ClipBounds(), before);

  // The caller's own saved state is still there to go back to.
  ASSERT_EQ(GdipResetClip(FGraphics), Ok);
  // This restore succeeds only if no fill removed the caller's saved entry.
  ASSERT_EQ(GdipRestoreGraphics(FGraphics, callers), Ok);
  ExpectSameRect(ClipBounds(), before);

  // A solid fill after them all covers the caller's clip, not the ellipse.
  GpSolidFill* solid = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(kBlue, &solid), Ok);
  ASSERT_EQ(GdipFillRectangle(FGraphics, solid, 0, 0, 100, 100), Ok);
  EXPECT_EQ(At(15, 15), kBlue);
  EXPECT_EQ(At(5, 5), kWhite);
  EXPECT_EQ(GdipDeleteBrush(solid), Ok);
  EXPECT_EQ(GdipDeleteBrush(brush), Ok);
}

// A graphics keeps at most 512 saved states.
TEST_F(PathGradientFill, DeeplySavedGraphicsStillFillAndRestore) {
  GpBrush* brush = NewEllipseGradient();
  // With 511 saves one free state remains, and the test expects the fill to still clip with it.
  std::vector<GraphicsState> states(511);
  for (GraphicsState& state : states) ASSERT_EQ(GdipSaveGraphics(FGraphics, &state), Ok);
  ASSERT_EQ(GdipFillRectangle(FGraphics, brush, 0, 0, 100, 100), Ok);
  EXPECT_EQ(At(28, 28), kWhite);  // the last free state was enough to clip
  ExpectRedInside(50, 50);

  // This save takes the 512th state, so the next fill must still return Ok.
  GraphicsState last = 0;
  ASSERT_EQ(GdipSaveGraphics(FGraphics, &last), Ok);
  EXPECT_EQ(GdipFillRectangle(FGraphics, brush, 0, 0, 100, 100), Ok);  // no state left: painted unclipped
  // Restoring the first state is expected to undo every save made after it in one call.
  EXPECT_EQ(GdipRestoreGraphics(FGraphics, states.front()), Ok);
  EXPECT_EQ(GdipDeleteBrush(brush), Ok);
}

// Both deletion orders run, so a clone must not depend on its original still existing, nor the
// reverse.
TEST_F(PathGradientFill, AClonePaintsAlikeAndEitherMayBeDeletedFirst) {
  for (const bool originalFirst : {true, false}) {
    SCOPED_TRACE(originalFirst ? "original deleted first" : "clone deleted first");
    ASSERT_EQ(GdipGraphicsClear(FGraphics, kWhite), Ok);
    GpBrush* original = NewEllipseGradient();
    GpBrush* clone = nullptr;
    ASSERT_EQ(GdipCloneBrush(original, &clone), Ok);
    ASSERT_EQ(GdipDeleteBrush(originalFirst ? original : clone), Ok);
    GpBrush* survivor = originalFirst ? clone : original;

    ASSERT_EQ(GdipFillRectangle(FGraphics, survivor, 0, 0, 100, 100), Ok);
    EXPECT_EQ(At(5, 5), kWhite);
    EXPECT_EQ(At(28, 28), kWhite);
    ExpectRedInside(50, 50);
    EXPECT_EQ(GdipDeleteBrush(survivor), Ok);
  }
}

// Only the solid clone's fill is recorded, and the test expects exactly one flat call. (5,5) and
// (50,50) both turning blue show that no ellipse clip was applied.
TEST_F(PathGradientFill, OtherBrushesFillAsBeforeWhileAGradientLives) {
  GpBrush* gradient = NewEllipseGradient();
  GpSolidFill* solid = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(kBlue, &solid), Ok);
  GpBrush* solidClone = nullptr;
  ASSERT_EQ(GdipCloneBrush(solid, &solidClone), Ok);

  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    ASSERT_EQ(GdipFillRectangle(FGraphics, solidClone, 0, 0, 100, 100), Ok);
  }
  EXPECT_THAT(recorder.Names(), ElementsAre("GdipFillRectangle"));
  EXPECT_EQ(At(5, 5), kBlue);
  EXPECT_EQ(At(50, 50), kBlue);

  EXPECT_EQ(GdipDeleteBrush(solidClone), Ok);
  EXPECT_EQ(GdipDeleteBrush(solid), Ok);
  EXPECT_EQ(GdipDeleteBrush(gradient), Ok);
}

}  // namespace
