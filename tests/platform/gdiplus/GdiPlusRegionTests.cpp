// Regions and clips whose extent is beyond libgdiplus's region masks (about
// 2.1 million pixels): every combination is taken and answers for its area,
// in every combine mode, and a graphics draws through such a clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;

constexpr INT kXor = 3, kExclude = 4, kComplement = 5;

GpPath* NewPath() {
  GpPath* path = nullptr;
  EXPECT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  return path;
}

// A region holding a combination (and so libgdiplus's mask of it): a disc of
// radius 20 about the origin and the square from (5, 5) to (35, 35).
GpRegion* NewCombinedRegion() {
  GpPath* disc = NewPath();
  EXPECT_EQ(GdipAddPathEllipse(disc, -20, -20, 40, 40), Ok);
  GpRegion* region = nullptr;
  EXPECT_EQ(GdipCreateRegionPath(disc, &region), Ok);
  const GpRectF square{5, 5, 30, 30};
  EXPECT_EQ(GdipCombineRegionRect(region, &square, CombineModeUnion), Ok);
  EXPECT_EQ(GdipDeletePath(disc), Ok);
  return region;
}

bool Inside(GpRegion* region, REAL x, REAL y) {
  BOOL result = -1;
  EXPECT_EQ(GdipIsVisibleRegionPoint(region, x, y, nullptr, &result), Ok);
  return result != 0;
}

}  // namespace

// The combined region with the square from (0, 0) to (1500, 1500), given as a
// path or as a region: (20, 20) lies in both, (-10, -10) in the combined
// region only, (700, 700) in the large square only.
TEST(GdiPlusRegion, ACombinationBeyondTheMaskAnswersForItsAreaInEveryMode) {
  const struct {
    const char* Name;
    INT Mode;
    bool InBoth, InFirst, InSecond;
  } cases[] = {
      {"intersect", CombineModeIntersect, true, false, false},
      {"union", CombineModeUnion, true, true, true},
      {"xor", kXor, false, true, true},
      {"exclude", kExclude, false, true, false},
      {"complement", kComplement, false, false, true},
  };
  for (const auto& c : cases) {
    for (bool asRegion : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.Name << (asRegion ? " with a region" : " with a path"));
      GpRegion* region = NewCombinedRegion();
      GpPath* large = NewPath();
      ASSERT_EQ(GdipAddPathRectangle(large, 0, 0, 1500, 1500), Ok);
      if (asRegion) {
        GpRegion* other = nullptr;
        ASSERT_EQ(GdipCreateRegionPath(large, &other), Ok);
        ASSERT_EQ(GdipCombineRegionRegion(region, other, c.Mode), Ok);
        EXPECT_EQ(GdipDeleteRegion(other), Ok);
      } else {
        ASSERT_EQ(GdipCombineRegionPath(region, large, c.Mode), Ok);
      }
      EXPECT_EQ(Inside(region, 20, 20), c.InBoth);
      EXPECT_EQ(Inside(region, -10, -10), c.InFirst);
      EXPECT_EQ(Inside(region, 700, 700), c.InSecond);
      EXPECT_FALSE(Inside(region, -30, 1400));
      // Combined again, with something small, it stays whole.
      const GpRectF far{1490, 1490, 4, 4};
      ASSERT_EQ(GdipCombineRegionRect(region, &far, CombineModeUnion), Ok);
      EXPECT_TRUE(Inside(region, 1492, 1492));
      EXPECT_EQ(Inside(region, 700, 700), c.InSecond);
      EXPECT_EQ(GdipDeletePath(large), Ok);
      EXPECT_EQ(GdipDeleteRegion(region), Ok);
    }
  }
}

// A combined region scaled far beyond the mask keeps its area, and answers
// for it; scaled within the mask, nothing of it is lost on the way (under
// the leak checker: libgdiplus drops a block of a transformed combination).
TEST(GdiPlusRegion, ACombinedRegionScaledBeyondTheMaskKeepsItsArea) {
  GpRegion* region = NewCombinedRegion();
  GpMatrix* scale = nullptr;
  ASSERT_EQ(GdipCreateMatrix2(100, 0, 0, 100, 0, 0, &scale), Ok);
  ASSERT_EQ(GdipTransformRegion(region, scale), Ok);
  EXPECT_TRUE(Inside(region, 3000, 3000));
  EXPECT_TRUE(Inside(region, -1000, -1000));
  EXPECT_FALSE(Inside(region, 3000, -1000));
  GpBitmap* bitmap = NewBitmap(1, 1);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
  GpRectF bounds{};
  EXPECT_EQ(GdipGetRegionBounds(region, graphics, &bounds), Ok);
  EXPECT_NEAR(bounds.X, -2000, 1);
  EXPECT_NEAR(bounds.X + bounds.Width, 3500, 1);
  // Its scans cover what it covers, and it equals its own copy.
  GpMatrix* identity = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&identity), Ok);
  INT count = 0;
  ASSERT_EQ(GdipGetRegionScans(region, nullptr, &count, identity), Ok);
  std::vector<GpRectF> scans(size_t(count) + 1);
  ASSERT_EQ(GdipGetRegionScans(region, scans.data(), &count, identity), Ok);
  double area = 0;
  for (INT i = 0; i < count; ++i) area += double(scans[size_t(i)].Width) * scans[size_t(i)].Height;
  // The disc, the square, less what they share (the disc's part right of and
  // below 500).
  double shared = 0;
  for (double x = 500.5; x < 2000; ++x) shared += std::max(0.0, std::sqrt(2000 * 2000 - x * x) - 500);
  const double expected = 3.14159265 * 2000 * 2000 + 3000.0 * 3000 - shared;
  EXPECT_NEAR(area, expected, expected * 0.001);
  GpRegion* copy = nullptr;
  ASSERT_EQ(GdipCloneRegion(region, &copy), Ok);
  BOOL equal = 0;
  EXPECT_EQ(GdipIsEqualRegion(region, copy, graphics, &equal), Ok);
  EXPECT_TRUE(equal);
  EXPECT_EQ(GdipDeleteRegion(copy), Ok);
  EXPECT_EQ(GdipDeleteMatrix(identity), Ok);
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
  EXPECT_EQ(GdipDeleteMatrix(scale), Ok);
  EXPECT_EQ(GdipDeleteRegion(region), Ok);
  GpRegion* small = NewCombinedRegion();
  ASSERT_EQ(GdipCreateMatrix2(2, 0, 0, 2, 1, 0, &scale), Ok);
  ASSERT_EQ(GdipTransformRegion(small, scale), Ok);
  EXPECT_TRUE(Inside(small, 60, 60));
  EXPECT_TRUE(Inside(small, -19, -20));
  EXPECT_FALSE(Inside(small, 60, -20));
  EXPECT_EQ(GdipDeleteMatrix(scale), Ok);
  EXPECT_EQ(GdipDeleteRegion(small), Ok);
}

// A graphics of 1600 x 1400 pixels clipped to itself and then to a disc
// across it, by each clip call: the fill shows inside the disc only.
TEST(GdiPlusRegion, AGraphicsLargerThanTheMaskDrawsThroughAClipOfItsSize) {
  const struct {
    const char* Name;
    void (*Clip)(GpGraphics* graphics, GpPath* disc);
  } cases[] = {
      {"path", [](GpGraphics* g, GpPath* disc) { ASSERT_EQ(GdipSetClipPath(g, disc, CombineModeIntersect), Ok); }},
      {"region",
       [](GpGraphics* g, GpPath* disc) {
         GpRegion* region = nullptr;
         ASSERT_EQ(GdipCreateRegionPath(disc, &region), Ok);
         ASSERT_EQ(GdipSetClipRegion(g, region, CombineModeIntersect), Ok);
         EXPECT_EQ(GdipDeleteRegion(region), Ok);
       }},
      {"rectangle after the path",
       [](GpGraphics* g, GpPath* disc) {
         ASSERT_EQ(GdipSetClipPath(g, disc, CombineModeIntersect), Ok);
         ASSERT_EQ(GdipSetClipRect(g, 0, 0, 1600, 1300, CombineModeIntersect), Ok);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GpBitmap* bitmap = NewBitmap(1600, 1400);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
    ASSERT_EQ(GdipSetClipRectI(graphics, 0, 0, 1600, 1400, CombineModeReplace), Ok);
    GpPath* disc = NewPath();
    ASSERT_EQ(GdipAddPathEllipse(disc, 100, 0, 1400, 1400), Ok);
    c.Clip(graphics, disc);
    GpSolidFill* red = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xFFFF0000, &red), Ok);
    EXPECT_EQ(GdipFillRectangle(graphics, red, 0, 0, 1600, 1400), Ok);
    EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    EXPECT_EQ(PixelAt(bitmap, 800, 700), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(bitmap, 110, 700), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(bitmap, 90, 700), 0u);
    EXPECT_EQ(PixelAt(bitmap, 150, 100), 0u);
    EXPECT_EQ(PixelAt(bitmap, 1599, 1399), 0u);
    EXPECT_EQ(GdipDeleteBrush(red), Ok);
    EXPECT_EQ(GdipDeletePath(disc), Ok);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
  }
}
