/*
 * Checks GdipWidenPath, which replaces a path in place with the outline of its stroke by a pen.
 * Most checks probe points of that outline with GdipIsVisiblePathPoint. NewPen turns a TPenSetup
 * into a pen, Widened builds an open polyline and widens it with flatness 0.25, and ExpectProbes
 * asserts each probe's expected inside or outside answer. Parameterized suites cover caps, joins
 * and degenerate input. Single tests cover closed figures, curves, dashes, matrices, a brute-force
 * distance check of round strokes, filling the outline into a bitmap, and refused arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;

// Defaults are a width of 10, flat caps and a miter join; tests use designated initializers, so a
// setup such as {.Width = 10, .Join = X} keeps the flat caps.
struct TPenSetup {
  REAL Width = 10;
  INT StartCap = LineCapFlat;
  INT EndCap = LineCapFlat;
  INT Join = LineJoinMiter;
};

GpPen* NewPen(const TPenSetup& setup) {
  GpPen* pen = nullptr;
  // World units keep the width in path units, so a width of 10 puts the outline 5 either side of
  // the line.
  EXPECT_EQ(GdipCreatePen1(0xFF000000, setup.Width, UnitWorld, &pen), Ok);
  EXPECT_EQ(GdipSetPenStartCap(pen, setup.StartCap), Ok);
  EXPECT_EQ(GdipSetPenEndCap(pen, setup.EndCap), Ok);
  EXPECT_EQ(GdipSetPenLineJoin(pen, setup.Join), Ok);
  return pen;
}

GpPath* NewPolyline(const std::vector<GpPointF>& points) {
  GpPath* path = nullptr;
  EXPECT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  EXPECT_EQ(GdipAddPathLine2(path, points.data(), static_cast<INT>(points.size())), Ok);
  return path;
}

// The outline of points stroked with pen.
GpPath* Widened(const std::vector<GpPointF>& points, GpPen* pen, GpMatrix* matrix = nullptr) {
  // The widened outline replaces the polyline's contents, so the returned path is the outline
  // itself. Flatness 0.25 bounds how far flattened curves such as round caps and joins may stray
  // from the true shape. A null matrix leaves the points as they are.
  GpPath* path = NewPolyline(points);
  EXPECT_EQ(GdipWidenPath(path, pen, matrix, 0.25f), Ok);
  return path;
}

bool Contains(GpPath* path, REAL x, REAL y) {
  BOOL result = 0;
  // A null graphics makes the hit test work in the path's own coordinates.
  EXPECT_EQ(GdipIsVisiblePathPoint(path, x, y, nullptr, &result), Ok);
  return result != 0;
}

INT PointCount(GpPath* path) {
  // Starting at -1 keeps a failed call from looking like an empty path.
  INT count = -1;
  EXPECT_EQ(GdipGetPointCount(path, &count), Ok);
  return count;
}

struct TProbe {
  REAL X, Y;
  bool Inside;
};

void ExpectProbes(GpPath* path, const std::vector<TProbe>& probes) {
  for (const TProbe& probe : probes) {
    // The coordinates go into the failure message because one call checks many probes.
    EXPECT_EQ(Contains(path, probe.X, probe.Y), probe.Inside) << "at (" << probe.X << ", " << probe.Y << ")";
  }
}

// At width 10 the body spans x 0 to 100 and y -5 to 5, so a probe with x below 0 or above 100 can
// only be inside through a cap.
const std::vector<GpPointF> kSegment = {{0, 0}, {100, 0}};

// ---------------------------------------------------------------------------
// Caps

struct TCapCase {
  const char* Name;
  INT Cap;
  std::vector<TProbe> Probes;
};

// GoogleTest picks up this overload to print a parameter by its name rather than by its bytes.
void PrintTo(const TCapCase& test, std::ostream* out) { *out << test.Name; }

class GdiPlusWidenCaps : public testing::TestWithParam<TCapCase> {};

TEST_P(GdiPlusWidenCaps, OutlinesASegmentWithItsCaps) {
  const TCapCase& test = GetParam();
  GpPen* pen = NewPen({.Width = 10, .StartCap = test.Cap, .EndCap = test.Cap});
  GpPath* path = Widened(kSegment, pen);

  INT fillMode = -1;
  EXPECT_EQ(GdipGetPathFillMode(path, &fillMode), Ok);
  // The outline comes back in winding mode even though NewPolyline made the path with alternate
  // mode.
  EXPECT_EQ(fillMode, FillModeWinding);
  // The body is the same whatever the caps.
  ExpectProbes(path, {{50, 4.9f, true}, {50, -4.9f, true}, {50, 5.5f, false}, {50, -5.5f, false}});
  ExpectProbes(path, test.Probes);

  EXPECT_EQ(GdipDeletePen(pen), Ok);  // the outline needs the pen no longer
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

// Worked numbers at half width 5: a square cap reaches x = -5 at full height, so (-4, 4.5) is
// inside. A round cap is a half disc, and (-4, 4.5) lies sqrt(16 + 20.25) = 6.02 from (0, 0), so
// it is outside. A triangle cap narrows to its tip at (-5, 0); at x = -2 it is 3 high, so (-2, 4)
// is outside.
INSTANTIATE_TEST_SUITE_P(
    Caps, GdiPlusWidenCaps,
    testing::Values(
        TCapCase{"Flat", LineCapFlat, {{-1, 0, false}, {101, 0, false}, {1, 0, true}}},
        TCapCase{"Square", LineCapSquare, {{-4, 0, true}, {-4, 4.5f, true}, {104, -4.5f, true}, {-6, 0, false}}},
        TCapCase{"Round", LineCapRound, {{-4, 0, true}, {-4, 4.5f, false}, {104, 0, true}, {104, -4.5f, false}}},
        TCapCase{"Triangle", LineCapTriangle, {{-4, 0, true}, {-2, 4, false}, {104, 0, true}, {-6, 0, false}}},
        TCapCase{"AnchorEndsFlat", LineCapArrowAnchor, {{-1, 0, false}, {101, 0, false}}}),
    [](const testing::TestParamInfo<TCapCase>& info) { return std::string(info.param.Name); });

TEST(GdiPlusWiden, StartAndEndCapsAreTheirOwn) {
  // The square start cap reaches x = -5 while the flat end stops at x = 100.
  GpPen* pen = NewPen({.Width = 10, .StartCap = LineCapSquare, .EndCap = LineCapFlat});
  GpPath* path = Widened(kSegment, pen);
  ExpectProbes(path, {{-4, 0, true}, {101, 0, false}});
  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
}

// ---------------------------------------------------------------------------
// Joins

// A right angle at (100, 0): the outer corner of a 10 wide stroke is (105, -5).
const std::vector<GpPointF> kRightAngle = {{0, 0}, {100, 0}, {100, 100}};

struct TJoinCase {
  const char* Name;
  INT Join;
  REAL MiterLimit;
  std::vector<TProbe> Probes;
};

// Each join case is printed by its name.
void PrintTo(const TJoinCase& test, std::ostream* out) { *out << test.Name; }

class GdiPlusWidenJoins : public testing::TestWithParam<TJoinCase> {};

// (96, 4) lies within both legs. (90, 10) lies 10 from each leg, twice the half width, so it stays
// outside whatever the join.
TEST_P(GdiPlusWidenJoins, FillsTheOuterCorner) {
  const TJoinCase& test = GetParam();
  GpPen* pen = NewPen({.Width = 10, .Join = test.Join});
  EXPECT_EQ(GdipSetPenMiterLimit(pen, test.MiterLimit), Ok);
  GpPath* path = Widened(kRightAngle, pen);
  // The inner corner and both legs, whatever the join.
  ExpectProbes(path, {{96, 4, true}, {50, 4, true}, {104, 50, true}, {90, 10, false}});
  // Bevel cuts the corner along x - y = 105, so (102, -2) at 104 is inside and (104.8, -4.8) at
  // 109.6 is outside. Round keeps points within 5 of (100, 0), so (103.4, -3.4) at 4.81 is inside.
  // Under limit 1.2, (104, -4) at 5.66 is inside and (104.4, -4.4) at 6.22 is outside.
  ExpectProbes(path, test.Probes);
  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
}

// The miter of a right angle reaches sqrt(2) half widths (7.07) from the
// vertex; a limit of 1.2 cuts it at 6.
INSTANTIATE_TEST_SUITE_P(
    Joins, GdiPlusWidenJoins,
    testing::Values(
        TJoinCase{"Miter", LineJoinMiter, 10, {{104.8f, -4.8f, true}}},
        TJoinCase{"Bevel", LineJoinBevel, 10, {{104.8f, -4.8f, false}, {102, -2, true}}},
        TJoinCase{"Round", LineJoinRound, 10, {{104.8f, -4.8f, false}, {103.4f, -3.4f, true}}},
        TJoinCase{"MiterCutAtTheLimit",
                  LineJoinMiter,
                  1.2f,
                  {{104.8f, -4.8f, false}, {104, -4, true}, {104.4f, -4.4f, false}}},
        TJoinCase{"MiterClippedBevelsBeyondTheLimit", LineJoinMiterClipped, 1.2f, {{104, -4, false}, {102, -2, true}}},
        TJoinCase{"MiterClippedWithinTheLimit", LineJoinMiterClipped, 10, {{104.8f, -4.8f, true}}}),
    [](const testing::TestParamInfo<TJoinCase>& info) { return std::string(info.param.Name); });

// A line that turns straight back: the round join is a half disc beyond the
// turning point, the miter is cut at the limit.
TEST(GdiPlusWiden, LineTurningStraightBack) {
  // The third point retraces the second segment, a turn of 180 degrees at (100, 0).
  const std::vector<GpPointF> back = {{0, 0}, {100, 0}, {50, 0}};
  GpPen* round = NewPen({.Width = 10, .Join = LineJoinRound});
  GpPath* path = Widened(back, round);
  // (104, 4.5) lies 6.02 from the turning point, beyond the half disc's radius of 5.
  ExpectProbes(path, {{104, 0, true}, {104, 4.5f, false}, {75, 4, true}});
  EXPECT_EQ(GdipDeletePath(path), Ok);

  // This pen keeps its default miter limit, which the probes expect to cut the join 50 (10 half
  // widths of 5) beyond x = 100.
  GpPen* miter = NewPen({.Width = 10, .Join = LineJoinMiter});
  path = Widened(back, miter);
  ExpectProbes(path, {{140, 0, true}, {160, 0, false}});  // cut 10 half widths out
  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeletePen(round), Ok);
  EXPECT_EQ(GdipDeletePen(miter), Ok);
}

// ---------------------------------------------------------------------------
// Closed figures

TEST(GdiPlusWiden, ClosedRectangleBecomesARing) {
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 100, 60), Ok);
  // A closed figure has no ends, so the round caps play no part. The mitred corner at (-4.8, -4.8)
  // shows the join is also made where the figure closes.
  GpPen* pen = NewPen({.Width = 10, .StartCap = LineCapRound, .EndCap = LineCapRound, .Join = LineJoinMiter});
  ASSERT_EQ(GdipWidenPath(path, pen, nullptr, 0.25f), Ok);

  ExpectProbes(path, {{50, 30, false},  // the inside stays empty
                      {50, 4, true},
                      {50, -4, true},  // each side
                      {96, 30, true},
                      {104, 30, true},
                      {4, 30, true},
                      {50, 56, true},
                      {-4.8f, -4.8f, true},
                      {104.8f, 64.8f, true},  // mitred corners: joined all round
                      {50, 6, false},
                      {50, -6, false}});
  EXPECT_EQ(GdipDeletePen(pen), Ok);
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

TEST(GdiPlusWiden, BezierFiguresAreFlattenedFirst) {
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathEllipse(path, 0, 0, 100, 100), Ok);
  GpPen* pen = NewPen({.Width = 4});
  ASSERT_EQ(GdipWidenPath(path, pen, nullptr, 0.25f), Ok);
  // The widened ellipse is a ring from radius 48 to 52 about (50, 50). For example, (85.3, 85.3)
  // lies 49.92 from the centre and is inside, (50, 4) at 46 is outside and (50, -3) at 53 is
  // outside.
  ExpectProbes(path, {{50, 50, false},
                      {50, 1, true},
                      {99, 50, true},
                      {50, 99, true},
                      {85.3f, 85.3f, true},
                      {50, 4, false},
                      {50, -3, false}});
  EXPECT_EQ(GdipDeletePen(pen), Ok);
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

// ---------------------------------------------------------------------------
// Dashes

TEST(GdiPlusWiden, DashesLeaveGapsWherePatternSaysOff) {
  // Width 10, dash style "dash": 30 on, 10 off, from the start.
  GpPen* pen = NewPen({.Width = 10});
  ASSERT_EQ(GdipSetPenDashStyle(pen, DashStyleDash), Ok);
  GpPath* path = Widened(kSegment, pen);
  // At width 10 the dashes cover x 0 to 30, 40 to 70 and 80 to 100, the last one cut short by the
  // segment's end. Flat dash caps end each dash exactly, as (29, 4) inside and (31, 0) outside
  // show.
  ExpectProbes(path, {{15, 0, true},
                      {35, 0, false},
                      {55, 0, true},
                      {75, 0, false},
                      {95, 0, true},
                      {29, 4, true},
                      {31, 0, false},
                      {39, 0, false},
                      {41, 0, true}});
  EXPECT_EQ(GdipDeletePen(pen), Ok);
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

TEST(GdiPlusWiden, DashOffsetAndDashCapShapeTheDashes) {
  // Custom pattern 2 on, 2 off (20 and 20 at width 10), shifted by one width.
  GpPen* pen = NewPen({.Width = 10});
  // Dash lengths are in pen widths, so {2, 2} becomes 20 on and 20 off.
  const REAL pattern[] = {2, 2};
  ASSERT_EQ(GdipSetPenDashArray(pen, pattern, 2), Ok);
  ASSERT_EQ(GdipSetPenDashStyle(pen, DashStyleCustom), Ok);
  ASSERT_EQ(GdipSetPenDashOffset(pen, 1), Ok);
  GpPath* path = Widened(kSegment, pen);
  // Dashes at [0, 10], [30, 50], [70, 90].
  ExpectProbes(path, {{5, 0, true}, {20, 0, false}, {40, 0, true}, {60, 0, false}, {80, 0, true}, {95, 0, false}});
  EXPECT_EQ(GdipDeletePath(path), Ok);

  // A round dash cap adds a half disc of radius 5 at each end of a dash. The dash from 30 to 50
  // then reaches x 25 to 55, while (26, 4.5) lies 6.02 from (30, 0) and is outside.
  ASSERT_EQ(GdipSetPenDashCap197819(pen, DashCapRound), Ok);
  path = Widened(kSegment, pen);
  ExpectProbes(path, {{26, 0, true}, {26, 4.5f, false}, {54, 0, true}, {20, 0, false}});
  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
}

TEST(GdiPlusWiden, DashesOfAClosedFigureRunRoundItsStart) {
  // A 100 x 100 square, pattern 6 on, 2 off at width 10: 60 on, 20 off.
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 100, 100), Ok);
  GpPen* pen = NewPen({.Width = 10, .Join = LineJoinMiter});
  const REAL pattern[] = {6, 2};
  ASSERT_EQ(GdipSetPenDashArray(pen, pattern, 2), Ok);
  ASSERT_EQ(GdipSetPenDashStyle(pen, DashStyleCustom), Ok);
  ASSERT_EQ(GdipWidenPath(path, pen, nullptr, 0.25f), Ok);
  // Along the perimeter: on [0, 60], off [60, 80], on [80, 140] (round the
  // corner at 100), ..., on [320, 380], off [380, 400]. At 400 = 0 the last
  // off ends, so the corner at the start is mitred only by the first dash.
  ExpectProbes(path, {{30, 0, true}, {70, 0, false}, {100, 20, true}, {104.8f, -4.8f, true}, {50, 50, false}});
  EXPECT_EQ(GdipDeletePath(path), Ok);

  // Shifted by 2 widths the pattern is on across the start (on [380, 440]):
  // one dash, mitred there.
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathRectangle(path, 0, 0, 100, 100), Ok);
  ASSERT_EQ(GdipSetPenDashOffset(pen, 2), Ok);
  ASSERT_EQ(GdipWidenPath(path, pen, nullptr, 0.25f), Ok);
  // (0, 10) and (10, 0) lie on either side of the starting corner, so one dash covers both legs
  // there.
  ExpectProbes(path, {{-4.8f, -4.8f, true}, {0, 10, true}, {10, 0, true}});
  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
}

TEST(GdiPlusWiden, DashesWithoutLengthShowOnlyTheirCaps) {
  GpPen* pen = NewPen({.Width = 10});
  const REAL pattern[] = {0, 3};
  ASSERT_EQ(GdipSetPenDashArray(pen, pattern, 2), Ok);
  ASSERT_EQ(GdipSetPenDashStyle(pen, DashStyleCustom), Ok);
  // The dots come from the round dash cap alone. (36, 0) lies 6 from the dot at 30 and is outside,
  // and (45, 0) falls between two dots.
  ASSERT_EQ(GdipSetPenDashCap197819(pen, DashCapRound), Ok);
  GpPath* path = Widened(kSegment, pen);
  // Dots of radius 5 at 0, 30, 60 and 90.
  ExpectProbes(path, {{30, 0, true}, {34, 0, true}, {30, 4, true}, {36, 0, false}, {45, 0, false}, {90, 0, true}});
  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
}

// ---------------------------------------------------------------------------
// Transforms

TEST(GdiPlusWiden, MatrixTransformsThePathNotThePen) {
  GpMatrix* matrix = nullptr;
  // The segment becomes (10, 20) to (210, 20), but the width stays 10. That puts (100, 24.5)
  // inside and (100, 26) outside, and the flat caps leave (5, 20) and (215, 20) outside.
  ASSERT_EQ(GdipCreateMatrix2(2, 0, 0, 2, 10, 20, &matrix), Ok);
  GpPen* pen = NewPen({.Width = 10});
  GpPath* path = Widened(kSegment, pen, matrix);
  ExpectProbes(
      path, {{15, 20, true}, {205, 20, true}, {100, 24.5f, true}, {100, 26, false}, {215, 20, false}, {5, 20, false}});
  EXPECT_EQ(GdipDeleteMatrix(matrix), Ok);
  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
}

TEST(GdiPlusWiden, PenTransformScalesTheWidth) {
  GpPen* pen = NewPen({.Width = 10});
  GpMatrix* matrix = nullptr;
  ASSERT_EQ(GdipCreateMatrix2(2, 0, 0, 2, 0, 0, &matrix), Ok);
  // The pen holds its transform, so the matrix is deleted before widening. Scaling by 2 doubles
  // the width to 20, which puts the edge at y = 10.
  ASSERT_EQ(GdipSetPenTransform(pen, matrix), Ok);
  ASSERT_EQ(GdipDeleteMatrix(matrix), Ok);
  GpPath* path = Widened(kSegment, pen);
  ExpectProbes(path, {{50, 9.5f, true}, {50, 10.5f, false}});
  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
}

// With round joins and caps the stroke is every point within half the width
// of the line: a check of the outline's winding on lines that turn sharply,
// have segments shorter than the width, fold back and cross themselves.
struct TRoundStrokeCase {
  std::vector<GpPointF> Points;
  bool Closed;
};

double DistanceToLine(const TRoundStrokeCase& line, REAL x, REAL y) {
  // Projects the point onto each segment, with t clamped to [0, 1] so that a point past an end is
  // measured to that end. A closed line adds the segment from the last point back to the first
  // through the modulo.
  double distance = std::numeric_limits<double>::max();
  const size_t count = line.Points.size();
  for (size_t i = 0; i < (line.Closed ? count : count - 1); ++i) {
    const GpPointF a = line.Points[i];
    const GpPointF b = line.Points[(i + 1) % count];
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const double t = std::clamp(((x - a.X) * dx + (y - a.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    distance = std::min(distance, std::hypot(x - a.X - t * dx, y - a.Y - t * dy));
  }
  return distance;
}

// Six hand-made lines, then six pseudo-random ones of 7 points each, with odd-numbered ones
// closed.
std::vector<TRoundStrokeCase> RoundStrokeCases() {
  std::vector<TRoundStrokeCase> cases = {
      {{{10, 10}, {60, 12}, {20, 30}, {70, 40}, {15, 45}}, false},            // zigzag with sharp turns
      {{{10, 10}, {60, 10}, {62, 11}, {63, 13}, {40, 60}}, false},            // segments shorter than the width
      {{{10, 30}, {70, 30}, {40, 31}, {40, 5}, {40, 60}}, false},             // folds back and crosses itself
      {{{10, 40}, {60, 40}, {61, 37}, {58, 36}, {62, 34}, {20, 20}}, false},  // sharp turns, short segments
      {{{10, 10}, {70, 60}, {70, 10}, {10, 60}}, true},                       // a bow tie
      {{{30, 30}, {50, 30}, {40, 38}}, true},                                 // a triangle thinner than the pen
  };
  uint32_t seed = 12345;
  // A fixed seed makes the random lines the same on every run; unsigned overflow supplies the
  // modulo 2^32. The top 24 bits over 2^24 give a value in [0, 1), so x falls in [5, 75) and y in
  // [5, 65).
  auto next = [&seed](REAL range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<REAL>(seed >> 8) / static_cast<REAL>(1 << 24) * range;
  };
  for (int i = 0; i < 6; ++i) {
    TRoundStrokeCase random{{}, i % 2 == 1};
    for (int j = 0; j < 7; ++j) random.Points.push_back({5 + next(70), 5 + next(60)});
    cases.push_back(random);
  }
  return cases;
}

TEST(GdiPlusWiden, RoundStrokeIsEveryPointWithinHalfTheWidth) {
  const REAL half = 6;
  const REAL flatness = 0.1f;
  GpPen* pen = NewPen({.Width = 2 * half, .StartCap = LineCapRound, .EndCap = LineCapRound, .Join = LineJoinRound});
  const std::vector<TRoundStrokeCase> cases = RoundStrokeCases();
  for (size_t index = 0; index < cases.size(); ++index) {
    const TRoundStrokeCase& line = cases[index];
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    ASSERT_EQ(line.Closed ? GdipAddPathPolygon(path, line.Points.data(), static_cast<INT>(line.Points.size()))
                          : GdipAddPathLine2(path, line.Points.data(), static_cast<INT>(line.Points.size())),
              Ok);
    ASSERT_EQ(GdipWidenPath(path, pen, nullptr, flatness), Ok);
    for (REAL y = -2; y < 75; y += 1.7f) {
      for (REAL x = -2; x < 85; x += 1.7f) {
        const double distance = DistanceToLine(line, x, y);
        // Flattened round parts may fall short of the true circle by up to the flatness. A point
        // must therefore be inside only below 6 - 0.1 - 0.01 = 5.89 and outside only above 6.01.
        // The band between is not checked.
        if (distance < half - flatness - 0.01) {
          ASSERT_TRUE(Contains(path, x, y)) << "(" << x << ", " << y << ") of line " << index;
        } else if (distance > half + 0.01) {
          ASSERT_FALSE(Contains(path, x, y)) << "(" << x << ", " << y << ") of line " << index;
        }
      }
    }
    EXPECT_EQ(GdipDeletePath(path), Ok);
  }
  EXPECT_EQ(GdipDeletePen(pen), Ok);
}

// ---------------------------------------------------------------------------
// Drawing and degenerate input

TEST(GdiPlusWiden, FilledOutlinePaintsWhereThePenWould) {
  GpBitmap* bitmap = NewBitmap(40, 40);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF0000FF, &brush), Ok);
  GpPen* pen = NewPen({.Width = 6, .StartCap = LineCapFlat, .EndCap = LineCapSquare});
  // At width 6 the stroke lies 3 either side of the line. The miter corner reaches (33, 17), and
  // the square end cap extends the line to y = 38.
  GpPath* path = Widened({{5, 20}, {30, 20}, {30, 35}}, pen);
  ASSERT_EQ(GdipFillPath(graphics, brush, path), Ok);
  // The flush makes sure the drawing reaches the bitmap before its pixels are read.
  ASSERT_EQ(GdipFlush(graphics, FlushIntentionFlush), Ok);

  EXPECT_EQ(PixelAt(bitmap, 15, 20), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(bitmap, 15, 18), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(bitmap, 30, 30), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(bitmap, 32, 17), 0xFF0000FFu);  // the miter
  EXPECT_EQ(PixelAt(bitmap, 30, 37), 0xFF0000FFu);  // the square end
  EXPECT_EQ(PixelAt(bitmap, 15, 25), 0u);
  EXPECT_EQ(PixelAt(bitmap, 2, 20), 0u);
  // (25, 30) lies 5 and 10 from the two legs, beyond the half width of 3.
  EXPECT_EQ(PixelAt(bitmap, 25, 30), 0u);  // inside the corner
  EXPECT_EQ(PixelAt(bitmap, 30, 39), 0u);

  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
  EXPECT_EQ(GdipDeleteBrush(brush), Ok);
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

// libgdiplus paints the pixels along every edge of a filled path once more, so
// an outline with edges inside the stroke shows them through a translucent
// brush. A gently turning line has none.
TEST(GdiPlusWiden, TranslucentFillOfAGentleTurnIsEven) {
  GpBitmap* bitmap = NewBitmap(60, 40);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
  ASSERT_EQ(GdipGraphicsClear(graphics, 0xFFFFFFFF), Ok);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0x800000FF, &brush), Ok);
  GpPen* pen = NewPen({.Width = 12, .Join = LineJoinRound});
  GpPath* path = Widened({{5, 20}, {20, 20}, {35, 22}, {55, 20}}, pen);
  ASSERT_EQ(GdipFillPath(graphics, brush, path), Ok);
  ASSERT_EQ(GdipFlush(graphics, FlushIntentionFlush), Ok);

  // The body must differ from the white background. After that, every pixel along y = 20 must
  // match it, so a join at x = 20 or x = 35 that painted twice would show as a different colour.
  const ARGB body = PixelAt(bitmap, 10, 20);
  EXPECT_NE(body, 0xFFFFFFFFu);
  for (INT x = 8; x < 52; ++x) {
    EXPECT_EQ(PixelAt(bitmap, x, 20), body) << "at x = " << x;
  }
  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
  EXPECT_EQ(GdipDeleteBrush(brush), Ok);
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

struct TDegenerateCase {
  const char* Name;
  std::vector<GpPointF> Points;
  REAL Width;
};

void PrintTo(const TDegenerateCase& test, std::ostream* out) { *out << test.Name; }

class GdiPlusWidenDegenerate : public testing::TestWithParam<TDegenerateCase> {};

TEST_P(GdiPlusWidenDegenerate, LeavesAnEmptyOutline) {
  const TDegenerateCase& test = GetParam();
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  if (!test.Points.empty()) {
    ASSERT_EQ(GdipAddPathLine2(path, test.Points.data(), static_cast<INT>(test.Points.size())), Ok);
  }
  GpPen* pen = NewPen({.Width = test.Width, .StartCap = LineCapRound, .EndCap = LineCapSquare, .Join = LineJoinRound});
  // Degenerate input is not an error: widening succeeds and leaves the path with no points.
  EXPECT_EQ(GdipWidenPath(path, pen, nullptr, 0.25f), Ok);
  EXPECT_EQ(PointCount(path), 0);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

constexpr REAL kNaN = std::numeric_limits<REAL>::quiet_NaN();
constexpr REAL kInfinity = std::numeric_limits<REAL>::infinity();

// SinglePoint is two equal points; even the round start cap and square end cap, which could make a
// dot, leave nothing. CapTowardsInfinity has one finite end.
INSTANTIATE_TEST_SUITE_P(Degenerate, GdiPlusWidenDegenerate,
                         testing::Values(TDegenerateCase{"EmptyPath", {}, 10},
                                         TDegenerateCase{"SinglePoint", {{5, 5}, {5, 5}}, 10},
                                         TDegenerateCase{"ZeroWidth", {{0, 0}, {100, 0}}, 0},
                                         TDegenerateCase{"NaNWidth", {{0, 0}, {100, 0}}, kNaN},
                                         TDegenerateCase{"NaNPoints", {{kNaN, 0}, {kNaN, kNaN}}, 10},
                                         TDegenerateCase{"InfinitePoints", {{kInfinity, 0}, {-kInfinity, 0}}, 10},
                                         TDegenerateCase{"CapTowardsInfinity", {{0, 0}, {kInfinity, 0}}, 10}),
                         [](const testing::TestParamInfo<TDegenerateCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST(GdiPlusWiden, RepeatedPointsAreSkipped) {
  GpPen* pen = NewPen({.Width = 10, .Join = LineJoinMiter});
  // The duplicates collapse to the same right angle as kRightAngle, so the miter tip at (104.8,
  // -4.8) and the other join probes hold as before.
  GpPath* path = Widened({{0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 0}, {100, 100}, {100, 100}}, pen);
  ExpectProbes(path, {{50, 4, true}, {104.8f, -4.8f, true}, {104, 50, true}, {90, 10, false}});
  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
}

TEST(GdiPlusWiden, DashPatternFinerThanThePathStrokesSolid) {
  // The dashes would be 1e-6 long with gaps of 1e-6, which means 1e6 / 2e-6 = 5e11 dashes along
  // the segment. The bounds require a solid stroke of fewer than 100 points instead.
  GpPen* pen = NewPen({.Width = 1e-3f});
  const REAL pattern[] = {1e-3f, 1e-3f};
  ASSERT_EQ(GdipSetPenDashArray(pen, pattern, 2), Ok);
  ASSERT_EQ(GdipSetPenDashStyle(pen, DashStyleCustom), Ok);
  GpPath* path = Widened({{0, 0}, {1e6f, 0}}, pen);
  EXPECT_GT(PointCount(path), 0);
  EXPECT_LT(PointCount(path), 100);
  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
}

TEST(GdiPlusWiden, BadArgumentsAreRefused) {
  GpPen* pen = NewPen({});
  GpPath* path = NewPolyline(kSegment);
  // A null path or pen is refused, and the path keeps its two points.
  EXPECT_EQ(GdipWidenPath(nullptr, pen, nullptr, 0.25f), InvalidParameter);
  EXPECT_EQ(GdipWidenPath(path, nullptr, nullptr, 0.25f), InvalidParameter);
  EXPECT_EQ(PointCount(path), 2);  // untouched
  // A flatness that is no distance falls back to the default.
  EXPECT_EQ(GdipWidenPath(path, pen, nullptr, kNaN), Ok);
  EXPECT_TRUE(Contains(path, 50, 4));
  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
}

}  // namespace
