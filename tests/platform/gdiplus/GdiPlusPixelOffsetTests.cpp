#include <gtest/gtest.h>

#include <cstdint>

#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;

struct TOffsetCase {
  const char* Name;
  INT Mode;
  REAL Scale;  // of the world transform
  REAL LineY;  // in world units
  REAL Width;  // in world units
};

// A horizontal stroke one device pixel wide lands on pixel row 10 alone:
// along y = 10 where GDI+ centres pixels on whole coordinates (the default
// pixel offset mode), along y = 10.5 under the half modes, where pixel i
// covers [i, i + 1] as it does for fills. libgdiplus moves strokes by half a
// pixel only while its matrix does not scale, so the scaled cases check that
// the binding moves them back only then.
TEST(GdiPlusPixelOffset, AStrokeLandsOnThePixelsOfItsOffsetMode) {
  const TOffsetCase cases[] = {
      {"default", PixelOffsetModeDefault, 1, 10, 1},
      {"half", PixelOffsetModeHalf, 1, 10.5f, 1},
      {"high quality", PixelOffsetModeHighQuality, 1, 10.5f, 1},
      {"half, scaled", PixelOffsetModeHalf, 2, 5.25f, 0.5f},
  };
  for (const TOffsetCase& c : cases) {
    SCOPED_TRACE(c.Name);
    GpBitmap* bitmap = NewBitmap(40, 20);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
    ASSERT_EQ(GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias), Ok);
    ASSERT_EQ(GdipSetPixelOffsetMode(graphics, c.Mode), Ok);
    ASSERT_EQ(GdipScaleWorldTransform(graphics, c.Scale, c.Scale, MatrixOrderPrepend), Ok);
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    ASSERT_EQ(GdipAddPathLine(path, 2 / c.Scale, c.LineY, 38 / c.Scale, c.LineY), Ok);
    GpPen* pen = nullptr;
    ASSERT_EQ(GdipCreatePen1(0xFF000000, c.Width, UnitWorld, &pen), Ok);
    ASSERT_EQ(GdipDrawPath(graphics, pen, path), Ok);
    ASSERT_EQ(GdipFlush(graphics, 0), Ok);
    EXPECT_GE(PixelAt(bitmap, 20, 10) >> 24, 250u);
    EXPECT_LE(PixelAt(bitmap, 20, 9) >> 24, 5u);
    EXPECT_LE(PixelAt(bitmap, 20, 11) >> 24, 5u);
    // The caller's path is left as it was.
    GpPointF points[2] = {};
    ASSERT_EQ(GdipGetPathPoints(path, points, 2), Ok);
    EXPECT_FLOAT_EQ(points[0].Y, c.LineY);
    EXPECT_FLOAT_EQ(points[1].Y, c.LineY);
    EXPECT_EQ(GdipDeletePen(pen), Ok);
    EXPECT_EQ(GdipDeletePath(path), Ok);
    EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
  }
}

}  // namespace
