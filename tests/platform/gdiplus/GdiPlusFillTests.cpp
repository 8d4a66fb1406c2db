/*
 * Tests path filling, path geometry and world transforms through the flat GDI+ binding, each check
 * reading pixels or path points back. The parameterised fixture draws into a 60 x 60 bitmap with a
 * half-transparent red brush and a fresh alternate-mode path. Every fixture test runs once without
 * smoothing and once with antialiasing. SetUp must run before the helpers, and TearDown releases
 * the objects in reverse order of creation. The plain tests below the fixture build and release
 * their own paths, bitmaps and matrices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"

using namespace GdiPlus;

namespace {

// A transparent 60 x 60 bitmap and a graphics over it.
class GdiPlusFillPath : public ::testing::TestWithParam<INT> {
protected:
  void SetUp() override {
    // A null scan0 lets the library allocate the pixels; untouched pixels are expected to read as
    // 0.
    ASSERT_EQ(GdipCreateBitmapFromScan0(60, 60, 0, PixelFormat32bppARGB, nullptr, &FBitmap), Ok);
    ASSERT_EQ(GdipGetImageGraphicsContext(FBitmap, &FGraphics), Ok);
    // The smoothing mode comes from the suite parameter, so probed pixels sit clear of edges,
    // where both modes agree.
    GdipSetSmoothingMode(FGraphics, GetParam());
    // With source-over blending, painting this colour twice onto a transparent pixel raises its
    // alpha past 0x80, so an exact 0x80FF0000 also shows a single coat.
    GdipCreateSolidFill(0x80FF0000, &FBrush);
    GdipCreatePath(FillModeAlternate, &FPath);
  }
  void TearDown() override {
    GdipDeletePath(FPath);
    GdipDeleteBrush(FBrush);
    GdipDeleteGraphics(FGraphics);
    GdipDisposeImage(FBitmap);
  }
  // If the read fails, c keeps its 0, so a failed probe reads as empty.
  ARGB Pixel(int x, int y) {
    ARGB c = 0;
    GdipBitmapGetPixel(FBitmap, x, y, &c);
    return c;
  }
  // ASSERT in a void helper returns only from Fill; the calling test goes on.
  void Fill() { ASSERT_EQ(GdipFillPath(FGraphics, FBrush, FPath), Ok); }

  GpBitmap* FBitmap = nullptr;
  GpGraphics* FGraphics = nullptr;
  GpSolidFill* FBrush = nullptr;
  GpPath* FPath = nullptr;
};

TEST_P(GdiPlusFillPath, PaintsEdgePixelsOnce) {
  GdipAddPathRectangle(FPath, 2, 2, 10, 10);
  Fill();
  // The rectangle spans 2 to 12, so (2,5) and (5,2) are its left and top edge pixels and (1,5)
  // lies just outside.
  EXPECT_EQ(Pixel(2, 5), 0x80FF0000u);
  EXPECT_EQ(Pixel(5, 2), 0x80FF0000u);
  EXPECT_EQ(Pixel(6, 6), 0x80FF0000u);
  EXPECT_EQ(Pixel(1, 5), 0u);
}

TEST_P(GdiPlusFillPath, SeparateFiguresLeaveTheSpaceBetweenThemEmpty) {
  // If the figures were joined, a segment between them would ink a band across the gap, e.g. at
  // (27,27) between the rectangle ending at 15 and the ellipse starting at 40.
  for (INT fillMode : {FillModeAlternate, FillModeWinding}) {
    GdipResetPath(FPath);
    GdipSetPathFillMode(FPath, fillMode);
    GdipAddPathRectangle(FPath, 5, 5, 10, 10);
    GdipAddPathEllipse(FPath, 40, 40, 10, 10);
    GdipAddPathRectangle(FPath, 5, 40, 10, 10);
    // The brush is half-transparent, so paint from the previous mode would stack without this
    // clear.
    GdipGraphicsClear(FGraphics, 0);
    Fill();
    EXPECT_EQ(Pixel(10, 10), 0x80FF0000u);
    EXPECT_EQ(Pixel(45, 45), 0x80FF0000u);
    EXPECT_EQ(Pixel(10, 45), 0x80FF0000u);
    // On the way between the figures.
    EXPECT_EQ(Pixel(27, 27), 0u) << "fill mode " << fillMode;
    EXPECT_EQ(Pixel(10, 27), 0u) << "fill mode " << fillMode;
  }
}

TEST_P(GdiPlusFillPath, HolesFollowTheFillMode) {
  const GpPointF outer[] = {{5, 5}, {55, 5}, {55, 55}, {5, 55}};
  // Both polygons run in the same vertex order, so the inner square has winding number 2: even
  // under alternate (a hole), nonzero under winding (filled).
  const GpPointF innerSame[] = {{20, 20}, {40, 20}, {40, 40}, {20, 40}};
  GdipAddPathPolygon(FPath, outer, 4);
  GdipAddPathPolygon(FPath, innerSame, 4);
  GdipSetPathFillMode(FPath, FillModeAlternate);  // a hole
  Fill();
  EXPECT_EQ(Pixel(30, 30), 0u);
  EXPECT_EQ(Pixel(10, 10), 0x80FF0000u);
  GdipGraphicsClear(FGraphics, 0);
  GdipSetPathFillMode(FPath, FillModeWinding);  // same direction: filled
  Fill();
  EXPECT_EQ(Pixel(30, 30), 0x80FF0000u);
}

TEST_P(GdiPlusFillPath, AnEllipseOverARectangleFillsTheOverlapUnderNonzero) {
  // Both figures run clockwise, so their overlap has winding number 2.
  GdipAddPathEllipse(FPath, 10, 10, 30, 30);
  GdipAddPathRectangle(FPath, 30, 30, 20, 20);
  GdipSetPathFillMode(FPath, FillModeWinding);
  Fill();
  // (33,33) lies in the rectangle (30 to 50) and 11.3 from the ellipse's centre (25,25), inside
  // its radius of 15.
  EXPECT_EQ(Pixel(33, 33), 0x80FF0000u);
  GdipGraphicsClear(FGraphics, 0);
  GdipSetPathFillMode(FPath, FillModeAlternate);
  Fill();
  EXPECT_EQ(Pixel(33, 33), 0u);
}

TEST_P(GdiPlusFillPath, CurvesStaySmoothUnderAMagnifyingTransform) {
  GdipAddPathEllipse(FPath, -0.25f, -0.25f, 0.5f, 0.5f);  // radius 0.25
  // Prepend scale then append translate maps a point p to 100p + (30,30).
  GdipScaleWorldTransform(FGraphics, 100, 100, MatrixOrderPrepend);
  GdipTranslateWorldTransform(FGraphics, 30, 30, MatrixOrderAppend);  // centre (30, 30), radius 25
  Fill();
  const double r = 25;
  // The angles run 0.1, 0.8, ... 5.7, nine probes each 2 pixels inside and outside the circle; an
  // outline whose segments stray more than 2 pixels from the true curve fails at least one.
  for (double angle = 0.1; angle < 6.2; angle += 0.7) {
    const int xin = int(std::lround(30 + (r - 2) * std::cos(angle))),
              yin = int(std::lround(30 + (r - 2) * std::sin(angle)));
    const int xout = int(std::lround(30 + (r + 2) * std::cos(angle))),
              yout = int(std::lround(30 + (r + 2) * std::sin(angle)));
    EXPECT_EQ(Pixel(xin, yin), 0x80FF0000u) << angle;
    EXPECT_EQ(Pixel(xout, yout), 0u) << angle;
  }
}

// The fill keeps its point lists between fills; a very large path must not
// leave the next, small one with stale points.
TEST_P(GdiPlusFillPath, AVeryLargePathThenASmallOneEachFillOnlyThemselves) {
  std::vector<GpPointF> square;
  // 20000 points per side, 80000 in all, for the square from 10 to 50 in clockwise order.
  constexpr int kPerSide = 20000;
  for (int side = 0; side < 4; ++side)
    for (int i = 0; i < kPerSide; ++i) {
      const REAL t = 40.0f * REAL(i) / kPerSide;
      // Each side's last t is just under 40, so a corner is the first point of the next side.
      const GpPointF corners[] = {{10 + t, 10}, {50, 10 + t}, {50 - t, 50}, {10, 50 - t}};
      square.push_back(corners[side]);
    }
  ASSERT_EQ(GdipAddPathPolygon(FPath, square.data(), INT(square.size())), Ok);
  Fill();
  EXPECT_EQ(Pixel(30, 30), 0x80FF0000u);
  EXPECT_EQ(Pixel(5, 5), 0u);

  GdipResetPath(FPath);
  GdipAddPathRectangle(FPath, 2, 2, 5, 5);
  GdipGraphicsClear(FGraphics, 0);
  Fill();
  EXPECT_EQ(Pixel(4, 4), 0x80FF0000u);
  // (30,30) must be empty after the reset, so nothing of the 80000-point outline is drawn again.
  EXPECT_EQ(Pixel(30, 30), 0u);
}

TEST_P(GdiPlusFillPath, AnEmptyPathPaintsNothing) {
  // The path from SetUp has no points; Fill still asserts an Ok status.
  Fill();
  EXPECT_EQ(Pixel(30, 30), 0u);
}

// Each TEST_P above runs once per smoothing mode.
INSTANTIATE_TEST_SUITE_P(Smoothing, GdiPlusFillPath, ::testing::Values(SmoothingModeNone, SmoothingModeAntiAlias));

// A transform that collapses the plane draws nothing, whatever its matrix.
TEST(GdiPlusPaths, AnEllipseIsAClosedClockwiseFigureFromItsRightmostPoint) {
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  GdipAddPathLine(path, 0, 0, 5, 5);  // an open figure the ellipse must not join
  ASSERT_EQ(GdipAddPathEllipse(path, 0, 0, 100, 50), Ok);
  INT count = 0;
  GdipGetPointCount(path, &count);
  // 2 line points plus 13 ellipse points: a start and four Béziers of three points each.
  ASSERT_EQ(count, 15);
  GpPointF points[15];
  BYTE types[15];
  GdipGetPathPoints(path, points, count);
  GdipGetPathTypes(path, types, count);
  EXPECT_EQ(types[2], PathPointTypeStart);                                         // a new figure
  EXPECT_EQ(types[14], PathPointTypeBezier | PathPointTypeCloseSubpath);           // closed
  const GpPointF expected[] = {{100, 25}, {50, 50}, {0, 25}, {50, 0}, {100, 25}};  // right, bottom, left, top
  for (int i = 0; i < 5; ++i) {
    // Every third point from index 2 is an on-curve quarter point; the rest are control points.
    EXPECT_NEAR(points[2 + 3 * i].X, expected[i].X, 1e-4) << i;
    EXPECT_NEAR(points[2 + 3 * i].Y, expected[i].Y, 1e-4) << i;
  }
  // 0.55228 is the usual quarter-circle Bézier constant, so the y coordinate is about 38.81.
  EXPECT_NEAR(points[3].Y, 25 + 25 * 0.55228f, 1e-3);  // the first control point leaves downwards
  // A degenerate ellipse is still a figure of its 13 points, as GDI+ adds it.
  GdipResetPath(path);
  EXPECT_EQ(GdipAddPathEllipse(path, 3, 4, 0, 0), Ok);
  GdipGetPointCount(path, &count);
  EXPECT_EQ(count, 13);
  // A null path is refused before anything is added.
  EXPECT_EQ(GdipAddPathEllipse(nullptr, 0, 0, 1, 1), InvalidParameter);
  GdipDeletePath(path);
}

TEST(GdiPlusPaths, AWholeTurnArcStartsAtItsAngleAndRunsItsSweepsWay) {
  struct TCase {
    REAL Start, Sweep;
    GpPointF Quarters[5];  // the points at the start and after each quarter turn
  };
  // The ellipse has centre (50,25) and half-axes 50 and 25. A negative sweep runs right, top,
  // left, bottom; 400 still yields one whole turn. At 45 degrees the ray y = x meets the ellipse
  // where x squared is 500, i.e. 50 / sqrt(5), about 22.36.
  const TCase cases[] = {
      {90, 360, {{50, 50}, {0, 25}, {50, 0}, {100, 25}, {50, 50}}},
      {0, -360, {{100, 25}, {50, 0}, {0, 25}, {50, 50}, {100, 25}}},
      {0, 400, {{100, 25}, {50, 50}, {0, 25}, {50, 0}, {100, 25}}},
      {45, 360, {{100 / 2 + 50 / std::sqrt(5.0f), 25 + 50 / std::sqrt(5.0f)}, {}, {}, {}, {}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Start << " " << c.Sweep);
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    ASSERT_EQ(GdipAddPathArc(path, 0, 0, 100, 50, c.Start, c.Sweep), Ok);
    INT count = 0;
    GdipGetPointCount(path, &count);
    ASSERT_EQ(count, 13);
    GpPointF points[13];
    GdipGetPathPoints(path, points, count);
    // The 45-degree case lists only its start point.
    const int checked = c.Start == 45 ? 1 : 5;  // at 45 degrees: only the start, on the ray
    for (int i = 0; i < checked; ++i) {
      EXPECT_NEAR(points[3 * i].X, c.Quarters[i].X, 1e-3) << i;
      EXPECT_NEAR(points[3 * i].Y, c.Quarters[i].Y, 1e-3) << i;
    }
    GdipDeletePath(path);
  }
}

TEST(GdiPlusTransforms, SingularAndNonFiniteMatricesDrawNothing) {
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(40, 40, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(bitmap, &graphics);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(0xFFFF0000, &brush);
  // Every matrix here has determinant 0 (e.g. 2*1 - 2*1 for the third case) or holds NaN or
  // infinity.
  const REAL cases[][6] = {
      {0, 0, 0, 0, 10, 10}, {1, 0, 0, 0, 0, 0}, {2, 2, 1, 1, 0, 0}, {NAN, 0, 0, 1, 0, 0}, {INFINITY, 0, 0, 1, 0, 0}};
  for (const auto& c : cases) {
    GpMatrix* matrix = nullptr;
    GdipCreateMatrix2(c[0], c[1], c[2], c[3], c[4], c[5], &matrix);
    // Setting the matrix succeeds; only the drawing must leave no ink.
    EXPECT_EQ(GdipSetWorldTransform(graphics, matrix), Ok);
    GdipFillRectangle(graphics, brush, 0, 0, 30, 30);
    int inked = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        ARGB p = 0;
        GdipBitmapGetPixel(bitmap, x, y, &p);
        // Counts pixels whose alpha byte is nonzero.
        inked += (p >> 24) != 0;
      }
    EXPECT_EQ(inked, 0) << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
    GdipDeleteMatrix(matrix);
  }
  // An invertible matrix is passed on as it is.
  GpMatrix* shift = nullptr;
  GdipCreateMatrix2(1, 0, 0, 1, 5, 0, &shift);
  GdipSetWorldTransform(graphics, shift);
  // Reads the transform back into the same matrix; e[4] is its x offset.
  GdipGetWorldTransform(graphics, shift);
  REAL e[6] = {};
  GdipGetMatrixElements(shift, e);
  EXPECT_EQ(e[4], 5);
  GdipDeleteMatrix(shift);
  GdipDeleteBrush(brush);
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(bitmap);
}

}  // namespace
