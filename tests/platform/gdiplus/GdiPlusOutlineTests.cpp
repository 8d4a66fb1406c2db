/*
 * Tests GdipWindingModeOutline, which replaces a path's figures with closed polygons outlining
 * what the path fills under the winding rule. An optional matrix is applied first, and curves are
 * flattened to a given flatness. Helpers build paths from figure specs, read them back as points
 * and types, measure signed areas, and probe containment under either fill mode. ExpectSameCover
 * compares a grid of probes on the result against a clone taken before outlining. Parameterised
 * suites cover overlapping and nested figures, degenerate input that leaves an empty path, and
 * coordinates that are refused with InvalidParameter and leave the path unchanged. Single tests
 * cover the fill mode, winding direction, matrix, flattening, default flatness, memory limits and
 * random tangles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;

// Closed defaults to true. An open figure stays open in the built path.
struct TFigureSpec {
  std::vector<GpPointF> Points;
  bool Closed = true;
};

// A new figure is started before each spec, so consecutive specs are never joined into one figure.
GpPath* NewPath(const std::vector<TFigureSpec>& figures, INT fillMode = FillModeAlternate) {
  GpPath* path = nullptr;
  EXPECT_EQ(GdipCreatePath(fillMode, &path), Ok);
  for (const TFigureSpec& figure : figures) {
    EXPECT_EQ(GdipStartPathFigure(path), Ok);
    EXPECT_EQ(GdipAddPathLine2(path, figure.Points.data(), static_cast<INT>(figure.Points.size())), Ok);
    if (figure.Closed) {
      EXPECT_EQ(GdipClosePathFigure(path), Ok);
    }
  }
  return path;
}

// An axis-aligned square, clockwise on the screen (as GDI+ adds rectangles)
// or counter-clockwise.
TFigureSpec Square(REAL left, REAL top, REAL size, bool clockwise = true) {
  const REAL right = left + size;
  const REAL bottom = top + size;
  if (clockwise) {
    return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
  }
  return {{{left, top}, {left, bottom}, {right, bottom}, {right, top}}};
}

// A five-pointed star drawn as one self-intersecting figure.
TFigureSpec Pentagram(double cx, double cy, double radius) {
  TFigureSpec star;
  for (int i = 0; i < 5; ++i) {
    const double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    star.Points.push_back({REAL(cx + radius * std::cos(angle)), REAL(cy + radius * std::sin(angle))});
  }
  return star;
}

struct TPathShape {
  std::vector<GpPointF> Points;
  std::vector<BYTE> Types;
};

// The point and type getters are called only when the count is positive, so an empty path yields
// two empty vectors.
TPathShape ShapeOf(GpPath* path) {
  INT count = 0;
  EXPECT_EQ(GdipGetPointCount(path, &count), Ok);
  TPathShape shape;
  shape.Points.resize(static_cast<size_t>(count));
  shape.Types.resize(static_cast<size_t>(count));
  if (count > 0) {
    EXPECT_EQ(GdipGetPathPoints(path, shape.Points.data(), count), Ok);
    EXPECT_EQ(GdipGetPathTypes(path, shape.Types.data(), count), Ok);
  }
  return shape;
}

// The figures of the path, each checked to be a closed polygon.
std::vector<std::vector<GpPointF>> FiguresOf(GpPath* path) {
  const TPathShape shape = ShapeOf(path);
  std::vector<std::vector<GpPointF>> figures;
  for (size_t i = 0; i < shape.Points.size(); ++i) {
    if ((shape.Types[i] & PathPointTypePathTypeMask) == PathPointTypeStart) {
      figures.emplace_back();
    } else {
      EXPECT_EQ(shape.Types[i] & PathPointTypePathTypeMask, 1) << "only lines";
    }
    figures.back().push_back(shape.Points[i]);
    const bool last =
        i + 1 == shape.Points.size() || (shape.Types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart;
    if (last) {
      EXPECT_NE(shape.Types[i] & PathPointTypeCloseSubpath, 0) << "every figure is closed";
    }
  }
  return figures;
}

// Computes the shoelace formula in double, wrapping from the last point back to the first. With y
// down, clockwise rings come out positive: the square (0,0), (20,0), (20,20), (0,20) gives (400 +
// 400) / 2 = 400.
double SignedArea(const std::vector<GpPointF>& ring) {
  double twice = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const GpPointF a = ring[i];
    const GpPointF b = ring[(i + 1) % ring.size()];
    twice += double{a.X} * b.Y - double{b.X} * a.Y;
  }
  return twice / 2;
}

// The area a fill of the outline paints: outer boundaries count positive,
// holes (wound the other way) negative.
double CoveredArea(GpPath* path) {
  double area = 0;
  for (const auto& figure : FiguresOf(path)) area += SignedArea(figure);
  return area;
}

// GdipIsVisiblePathPoint tests against the path's own fill mode, so the requested mode is set for
// the probe and the saved mode is restored afterwards.
bool Contains(GpPath* path, INT fillMode, REAL x, REAL y) {
  INT kept = 0;
  EXPECT_EQ(GdipGetPathFillMode(path, &kept), Ok);
  EXPECT_EQ(GdipSetPathFillMode(path, fillMode), Ok);
  BOOL result = 0;
  EXPECT_EQ(GdipIsVisiblePathPoint(path, x, y, nullptr, &result), Ok);
  EXPECT_EQ(GdipSetPathFillMode(path, kept), Ok);
  return result != 0;
}

GpPath* Clone(GpPath* path) {
  GpPath* clone = nullptr;
  EXPECT_EQ(GdipClonePath(path, &clone), Ok);
  return clone;
}

// Over a grid across [from, to)², the outline fills, under either mode, what
// the original filled under the winding rule.
void ExpectSameCover(GpPath* original, GpPath* outline, REAL from, REAL to, int steps = 24) {
  // Offsets that keep the probes off the edges drawn between whole coordinates.
  const REAL dx = 0.3183f;
  const REAL dy = 0.7071f;
  // Only the first five mismatches are reported, to keep failure output short; the total is still
  // checked at the end. The outline must match under both modes. That holds only if its figures
  // fill the same way under both rules, which is true of non-overlapping outer rings and holes
  // wound opposite ways.
  int mismatches = 0;
  for (int i = 0; i < steps; ++i) {
    for (int j = 0; j < steps; ++j) {
      const REAL x = from + (to - from) * i / steps + dx;
      const REAL y = from + (to - from) * j / steps + dy;
      const bool expected = Contains(original, FillModeWinding, x, y);
      if (Contains(outline, FillModeWinding, x, y) != expected ||
          Contains(outline, FillModeAlternate, x, y) != expected) {
        if (++mismatches <= 5) ADD_FAILURE() << "cover differs at (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

struct TProbe {
  REAL X, Y;
  bool Inside;
};

// ---------------------------------------------------------------------------
// Figures that overlap, cross themselves or nest

struct TOutlineCase {
  // FigureCount and Area are checked against FiguresOf and CoveredArea, with Area allowed a
  // relative error of 1e-3.
  const char* Name;
  std::vector<TFigureSpec> Figures;
  int FigureCount;  // -1: not checked
  double Area;
  std::vector<TProbe> Probes;  // inside the outline, under either fill mode
};

// gtest uses this to print a parameter by its name.
void PrintTo(const TOutlineCase& test, std::ostream* out) { *out << test.Name; }

class GdiPlusOutlineFigures : public testing::TestWithParam<TOutlineCase> {};

TEST_P(GdiPlusOutlineFigures, OutlinesTheWindingFill) {
  const TOutlineCase& test = GetParam();
  GpPath* path = NewPath(test.Figures);
  GpPath* original = Clone(path);

  // 0.25 is the flatness, which matters only for curves. These figures are all straight lines.
  ASSERT_EQ(GdipWindingModeOutline(path, nullptr, 0.25f), Ok);

  INT fillMode = -1;
  EXPECT_EQ(GdipGetPathFillMode(path, &fillMode), Ok);
  EXPECT_EQ(fillMode, FillModeAlternate) << "the fill mode is kept";
  if (test.FigureCount >= 0) {
    EXPECT_EQ(FiguresOf(path).size(), static_cast<size_t>(test.FigureCount));
  }
  EXPECT_NEAR(CoveredArea(path), test.Area, 1e-3 * test.Area);
  for (const TProbe& probe : test.Probes) {
    for (INT mode : {FillModeAlternate, FillModeWinding}) {
      EXPECT_EQ(Contains(path, mode, probe.X, probe.Y), probe.Inside)
          << "at (" << probe.X << ", " << probe.Y << ") under fill mode " << mode;
    }
  }
  // The grid from −5 to 45 covers every case, whose shapes lie within 0 to 40.
  ExpectSameCover(original, path, -5, 45);

  EXPECT_EQ(GdipDeletePath(original), Ok);
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

// The pentagram's area: ten triangles between the centre, a point and an
// inner corner (whose radius is R cos 72° / cos 36°).
const double kStarArea = 5 * 20.0 * (20.0 * std::cos(0.4 * std::numbers::pi) / std::cos(0.2 * std::numbers::pi)) *
                         std::sin(0.2 * std::numbers::pi);

// Overlapping squares give 400 + 400 − 100 = 700. When the squares are wound against each other,
// the overlap has winding 0 and drops out, leaving 600. A repeated square has winding 2 and still
// covers 100. The hole gives 900 − 100. An inner square wound the same way adds nothing to 900.
// Island: 1600 − 400 + 100 = 1300. The open triangle is closed into an area of 50, and the
// zero-area figures add nothing to the 100 square.
INSTANTIATE_TEST_SUITE_P(
    Figures, GdiPlusOutlineFigures,
    testing::Values(
        TOutlineCase{"OverlappingSquares",
                     {Square(0, 0, 20), Square(10, 10, 20)},
                     1,
                     700,
                     {{15, 15, true}, {5, 5, true}, {25, 25, true}, {25, 5, false}, {5, 25, false}}},
        TOutlineCase{"SquaresWoundAgainstEachOther",
                     {Square(0, 0, 20), Square(10, 10, 20, false)},
                     -1,  // two L shapes that touch at two corners, as one figure or two
                     600,
                     {{15, 15, false}, {5, 5, true}, {25, 25, true}}},
        TOutlineCase{"SameSquareTwice", {Square(0, 0, 10), Square(0, 0, 10)}, 1, 100, {{5, 5, true}}},
        TOutlineCase{
            "Pentagram", {Pentagram(20, 20, 20)}, 1, kStarArea, {{20, 20, true}, {20, 2, true}, {20, 36, false}}},
        TOutlineCase{"HoleWoundTheOtherWay",
                     {Square(0, 0, 30), Square(10, 10, 10, false)},
                     2,
                     800,
                     {{15, 15, false}, {5, 5, true}}},
        TOutlineCase{"InnerSquareWoundTheSameWay",
                     {Square(0, 0, 30), Square(10, 10, 10)},
                     1,
                     900,
                     {{15, 15, true}, {5, 5, true}}},
        TOutlineCase{"IslandInAHole",
                     {Square(0, 0, 40), Square(10, 10, 20, false), Square(15, 15, 10)},
                     3,
                     1300,
                     {{5, 5, true}, {12, 12, false}, {20, 20, true}}},
        TOutlineCase{"OpenFigureIsClosedAsWhenFilled",
                     {{{{0, 0}, {10, 0}, {10, 10}}, false}},
                     1,
                     50,
                     {{8, 2, true}, {2, 8, false}}},
        TOutlineCase{"DegenerateFiguresBesideASquare",
                     {Square(0, 0, 10), {{{20, 0}, {30, 0}, {40, 0}}}, {{{20, 20}, {30, 30}, {20, 20}}}},
                     1,
                     100,
                     {{5, 5, true}, {30, 0, false}}}),
    [](const testing::TestParamInfo<TOutlineCase>& info) { return std::string(info.param.Name); });

TEST(GdiPlusOutline, KeepsAWindingFillMode) {
  // The path is built with winding fill, unlike NewPath's default, to show that the outline keeps
  // whichever mode the path had.
  GpPath* path = NewPath({Square(0, 0, 20), Square(10, 10, 20)}, FillModeWinding);
  ASSERT_EQ(GdipWindingModeOutline(path, nullptr, 0.25f), Ok);
  INT fillMode = -1;
  EXPECT_EQ(GdipGetPathFillMode(path, &fillMode), Ok);
  EXPECT_EQ(fillMode, FillModeWinding);
  EXPECT_EQ(FiguresOf(path).size(), 1u);
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

TEST(GdiPlusOutline, OuterBoundariesRunClockwiseAndHolesTheOtherWay) {
  // Given counter-clockwise, with a clockwise hole.
  GpPath* path = NewPath({Square(0, 0, 30, false), Square(10, 10, 10)});
  ASSERT_EQ(GdipWindingModeOutline(path, nullptr, 0.25f), Ok);
  // Both figures were given the wrong way round. The outer ring must come out with +900 and the
  // hole with −100.
  const auto figures = FiguresOf(path);
  ASSERT_EQ(figures.size(), 2u);
  for (const auto& figure : figures) {
    const double area = SignedArea(figure);
    // On the screen (y down) a positive shoelace area runs clockwise.
    EXPECT_NEAR(std::fabs(area), area > 0 ? 900 : 100, 1e-3);
  }
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

// The matrix scales by 2 and then moves by (100, 50). The union of the squares, 0 to 15 on each
// axis, maps to 100 to 130 by 50 to 80. Its area of 100 + 100 − 25 = 175 becomes 4 × 175 = 700.
TEST(GdiPlusOutline, AppliesTheMatrixBeforeOutlining) {
  GpPath* path = NewPath({Square(0, 0, 10), Square(5, 5, 10)});
  GpMatrix* matrix = nullptr;
  ASSERT_EQ(GdipCreateMatrix2(2, 0, 0, 2, 100, 50, &matrix), Ok);
  ASSERT_EQ(GdipWindingModeOutline(path, matrix, 0.25f), Ok);
  EXPECT_EQ(GdipDeleteMatrix(matrix), Ok);  // the path needs it no longer
  GpRectF bounds{};
  EXPECT_EQ(GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr), Ok);
  EXPECT_NEAR(bounds.X, 100, 1e-4);
  EXPECT_NEAR(bounds.Y, 50, 1e-4);
  EXPECT_NEAR(bounds.Width, 30, 1e-4);
  EXPECT_NEAR(bounds.Height, 30, 1e-4);
  EXPECT_NEAR(CoveredArea(path), 4 * 175, 1e-3);
  EXPECT_EQ(FiguresOf(path).size(), 1u);
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

// ---------------------------------------------------------------------------
// Curves

// How far p lies from the ellipse about (cx, cy) with radii a and b, to first
// order (the algebraic distance over its gradient): exact enough at the small
// distances measured here.
double DistanceToEllipse(GpPointF p, double cx, double cy, double a, double b) {
  const double x = p.X - cx;
  const double y = p.Y - cy;
  const double value = x * x / (a * a) + y * y / (b * b) - 1;
  const double gradient = 2 * std::hypot(x / (a * a), y / (b * b));
  return std::fabs(value) / gradient;
}

// The flatness falls from loop to loop, so each pass must produce more points than the one before.
TEST(GdiPlusOutline, FlattensCurvesWithinTheFlatness) {
  constexpr double cx = 60;
  constexpr double cy = 40;
  constexpr double a = 50;
  constexpr double b = 30;
  // Four Bezier curves stand for the ellipse: they stray from it by about
  // 0.03% of the radius; the float points add a little more.
  constexpr double bezierError = 0.03;
  size_t previousCount = 0;
  for (const REAL flatness : {2.0f, 0.5f, 0.1f}) {
    SCOPED_TRACE(flatness);
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    ASSERT_EQ(GdipAddPathEllipse(path, REAL(cx - a), REAL(cy - b), REAL(2 * a), REAL(2 * b)), Ok);
    ASSERT_EQ(GdipWindingModeOutline(path, nullptr, flatness), Ok);
    const auto figures = FiguresOf(path);
    ASSERT_EQ(figures.size(), 1u);
    const auto& ring = figures.front();
    EXPECT_GT(ring.size(), previousCount) << "a finer flatness gives more points";
    previousCount = ring.size();
    for (size_t i = 0; i < ring.size(); ++i) {
      const GpPointF p = ring[i];
      const GpPointF q = ring[(i + 1) % ring.size()];
      EXPECT_LE(DistanceToEllipse(p, cx, cy, a, b), bezierError) << "a point on the curve";
      const GpPointF middle{(p.X + q.X) / 2, (p.Y + q.Y) / 2};
      EXPECT_LE(DistanceToEllipse(middle, cx, cy, a, b), flatness + bezierError) << "a chord within the flatness";
    }
    // The perimeter uses the formula 2π√((a² + b²)/2), about 259 here. The ellipse area π·a·b is
    // about 4712. The vertices lie on the curve, so the convex ring cannot exceed the ellipse's
    // area. It can fall short by at most a band of width flatness + error around the perimeter:
    // about 4712 − 2.03 × 259 ≈ 4186 at a flatness of 2.
    const double area = std::numbers::pi * a * b;
    const double perimeter = 2 * std::numbers::pi * std::sqrt((a * a + b * b) / 2);
    EXPECT_LE(CoveredArea(path), area);
    EXPECT_GE(CoveredArea(path), area - (flatness + bezierError) * perimeter);
    EXPECT_EQ(GdipDeletePath(path), Ok);
  }
}

TEST(GdiPlusOutline, AFlatnessThatIsNoDistanceFallsBackToTheDefault) {
  // Zero, a negative value and NaN must each still flatten the ellipse. The point count must be
  // more than 8 and fewer than 1000: neither a bare handful of points nor an extremely fine
  // subdivision.
  for (const REAL flatness : {0.0f, -1.0f, std::numeric_limits<REAL>::quiet_NaN()}) {
    SCOPED_TRACE(flatness);
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    ASSERT_EQ(GdipAddPathEllipse(path, 0, 0, 100, 60), Ok);
    ASSERT_EQ(GdipWindingModeOutline(path, nullptr, flatness), Ok);
    const auto figures = FiguresOf(path);
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_GT(figures.front().size(), 8u);
    EXPECT_LT(figures.front().size(), 1000u);
    EXPECT_EQ(GdipDeletePath(path), Ok);
  }
}

// ---------------------------------------------------------------------------
// Degenerate figures vanish

struct TDegenerateCase {
  const char* Name;
  std::vector<TFigureSpec> Figures;
};

void PrintTo(const TDegenerateCase& test, std::ostream* out) { *out << test.Name; }

class GdiPlusOutlineDegenerate : public testing::TestWithParam<TDegenerateCase> {};

// The path is built with winding fill so the test can show the mode survives emptying. The emptied
// path must then accept a second outline and a new 10 × 10 rectangle, whose outline covers 100.
TEST_P(GdiPlusOutlineDegenerate, LeavesAnEmptyPath) {
  GpPath* path = NewPath(GetParam().Figures, FillModeWinding);
  ASSERT_EQ(GdipWindingModeOutline(path, nullptr, 0.25f), Ok);
  EXPECT_TRUE(ShapeOf(path).Points.empty());
  INT fillMode = -1;
  EXPECT_EQ(GdipGetPathFillMode(path, &fillMode), Ok);
  EXPECT_EQ(fillMode, FillModeWinding);
  // What is left can be outlined, and built on, again.
  EXPECT_EQ(GdipWindingModeOutline(path, nullptr, 0.25f), Ok);
  EXPECT_EQ(GdipAddPathRectangle(path, 0, 0, 10, 10), Ok);
  EXPECT_EQ(GdipWindingModeOutline(path, nullptr, 0.25f), Ok);
  EXPECT_NEAR(CoveredArea(path), 100, 1e-3);
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

// Each case has no area: one repeated point, a segment, collinear points, spikes that retrace
// themselves, and a triangle whose sides are 1e-9 units long.
INSTANTIATE_TEST_SUITE_P(
    Degenerate, GdiPlusOutlineDegenerate,
    testing::Values(TDegenerateCase{"EmptyPath", {}}, TDegenerateCase{"SinglePoint", {{{{5, 5}, {5, 5}}}}},
                    TDegenerateCase{"TwoPoints", {{{{0, 0}, {10, 5}}}}},
                    TDegenerateCase{"CollinearPoints", {{{{0, 0}, {10, 5}, {20, 10}, {4, 2}}}}},
                    TDegenerateCase{"ZeroAreaSpike", {{{{0, 0}, {10, 0}, {10, 10}, {10, 0}}}}},
                    TDegenerateCase{"ZeroAreaBackAndForth", {{{{0, 0}, {10, 10}, {20, 0}, {10, 10}}}}},
                    TDegenerateCase{"TinyFigure", {{{{0, 0}, {1e-9f, 0}, {1e-9f, 1e-9f}}}}}),
    [](const testing::TestParamInfo<TDegenerateCase>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// Coordinates Clipper cannot take are refused

constexpr REAL kNaN = std::numeric_limits<REAL>::quiet_NaN();
constexpr REAL kInfinity = std::numeric_limits<REAL>::infinity();

// MatrixScale is a uniform scale applied before outlining; 1 leaves the points as they are.
struct TRefusedCase {
  const char* Name;
  std::vector<TFigureSpec> Figures;
  REAL MatrixScale;
};

void PrintTo(const TRefusedCase& test, std::ostream* out) { *out << test.Name; }

class GdiPlusOutlineRefused : public testing::TestWithParam<TRefusedCase> {};

// Bytes are compared because NaN never compares equal to itself, so == would fail on an untouched
// NaN point.
TEST_P(GdiPlusOutlineRefused, AnswersInvalidParameterAndLeavesThePath) {
  const TRefusedCase& test = GetParam();
  GpPath* path = NewPath(test.Figures);
  const TPathShape before = ShapeOf(path);
  GpMatrix* matrix = nullptr;
  ASSERT_EQ(GdipCreateMatrix2(test.MatrixScale, 0, 0, test.MatrixScale, 0, 0, &matrix), Ok);
  EXPECT_EQ(GdipWindingModeOutline(path, matrix, 0.25f), InvalidParameter);
  const TPathShape after = ShapeOf(path);
  ASSERT_EQ(after.Points.size(), before.Points.size());
  EXPECT_EQ(after.Types, before.Types);
  for (size_t i = 0; i < before.Points.size(); ++i) {
    EXPECT_EQ(std::memcmp(&after.Points[i], &before.Points[i], sizeof(GpPointF)), 0) << i;  // NaN too
  }
  EXPECT_EQ(GdipDeleteMatrix(matrix), Ok);
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

// NaNPoint includes a valid square to show that a single bad figure refuses the whole path. 1e10
// lies past the 4.2e9 that the limit test accepts. Scaling by 1e30 turns a 10 into 1e31, and 1e30
// × 1e30 overflows a float to infinity.
INSTANTIATE_TEST_SUITE_P(Refused, GdiPlusOutlineRefused,
                         testing::Values(TRefusedCase{"NaNPoint", {Square(0, 0, 10), {{{0, 0}, {kNaN, 5}, {5, 5}}}}, 1},
                                         TRefusedCase{"InfinitePoint", {{{{0, 0}, {kInfinity, 0}, {5, 5}}}}, 1},
                                         TRefusedCase{"BeyondTheIntegerRange", {{{{0, 0}, {1e10f, 0}, {0, 1e10f}}}}, 1},
                                         TRefusedCase{"HugeCoordinates", {{{{-3e38f, 0}, {3e38f, 0}, {0, 3e38f}}}}, 1},
                                         TRefusedCase{"MatrixCarriesPointsOutOfRange", {Square(0, 0, 10)}, 1e30f},
                                         TRefusedCase{"MatrixOverflowsToInfinity", {Square(1e30f, 1e30f, 10)}, 1e30f}),
                         [](const testing::TestParamInfo<TRefusedCase>& info) { return std::string(info.param.Name); });

TEST(GdiPlusOutline, CoordinatesUpToTheLimitAreOutlined) {
  // The limit is 2^32; a float just below it.
  const REAL big = 4.2e9f;
  // The small square lies inside the big one, so it has winding 2 and merges into a single figure.
  // The area is (2 × big)² = 4·big².
  GpPath* path = NewPath({{{{-big, -big}, {big, -big}, {big, big}, {-big, big}}}, Square(0, 0, 10)});
  ASSERT_EQ(GdipWindingModeOutline(path, nullptr, 0.25f), Ok);
  EXPECT_EQ(FiguresOf(path).size(), 1u);
  EXPECT_NEAR(CoveredArea(path), 4.0 * big * big, 1e-6 * big * big);
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

TEST(GdiPlusOutline, CurvesTooFineToHoldAreRefused) {
  // Thousands of wide curves asked for a thousandth of a unit: tens of
  // millions of points.
  std::vector<GpPointF> points{{0, 0}};
  // There is 1 start point plus 3 points per curve, giving 18001 points for 6000 Beziers that each
  // swing over 3e6 units in y.
  for (int i = 0; i < 6000; ++i) {
    const REAL x = REAL(i % 2 == 0 ? 1e6 : 0);
    points.push_back({x, -1e6f});
    points.push_back({x, 2e6f});
    points.push_back({x, 0});
  }
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathBeziers(path, points.data(), static_cast<INT>(points.size())), Ok);
  // Flattening these curves to a thousandth of a unit would take too many points, so the call
  // fails with OutOfMemory and keeps all 18001 original points.
  EXPECT_EQ(GdipWindingModeOutline(path, nullptr, 1e-3f), OutOfMemory);
  EXPECT_EQ(ShapeOf(path).Points.size(), points.size()) << "the path is left as it was";
  EXPECT_EQ(GdipDeletePath(path), Ok);
}

TEST(GdiPlusOutline, ANullPathIsRefused) {
  EXPECT_EQ(GdipWindingModeOutline(nullptr, nullptr, 0.25f), InvalidParameter);
}

// ---------------------------------------------------------------------------
// Any figures at all: tangles of many crossings, repeated and collinear points

TEST(GdiPlusOutline, TanglesOutlineToTheirWindingFill) {
  // The fixed seed makes every round repeat from run to run. Each step is a linear congruential
  // update. The low 8 bits are dropped before taking the remainder, because an LCG modulo 2³² has
  // short cycles in its low bits.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };
  // Each round builds 1 to 3 figures with 3 to 32 points each. Every coordinate is a multiple of 5
  // from 0 to 40, and each figure is randomly closed or left open.
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::vector<TFigureSpec> figures(1 + next(3));
    for (TFigureSpec& figure : figures) {
      const uint32_t count = 3 + next(30);
      for (uint32_t i = 0; i < count; ++i) {
        // Whole coordinates on a coarse grid, so that points repeat and edges
        // run along one another.
        const REAL x = REAL(next(9) * 5);
        const REAL y = REAL(next(9) * 5);
        figure.Points.push_back({x, y});
      }
      figure.Closed = next(2) == 0;
    }
    GpPath* path = NewPath(figures);
    GpPath* original = Clone(path);
    ASSERT_EQ(GdipWindingModeOutline(path, nullptr, 0.25f), Ok);
    // The grid spans 0 to 40, which holds all the generated points; 12 steps keep the 40 rounds
    // quick.
    ExpectSameCover(original, path, 0, 40, 12);
    // Already an outline: outlining again changes nothing that fills.
    GpPath* again = Clone(path);
    ASSERT_EQ(GdipWindingModeOutline(again, nullptr, 0.25f), Ok);
    // A second outline must cover the same area as the first, within 1e-3.
    EXPECT_NEAR(CoveredArea(again), CoveredArea(path), 1e-3);
    EXPECT_EQ(GdipDeletePath(again), Ok);
    EXPECT_EQ(GdipDeletePath(original), Ok);
    EXPECT_EQ(GdipDeletePath(path), Ok);
  }
}

}  // namespace
