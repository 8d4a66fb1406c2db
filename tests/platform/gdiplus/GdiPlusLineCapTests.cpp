/*
 * Tests pen line caps, both standard and custom, by drawing on a white 100 x 100 bitmap through
 * the flat GDI+ API and checking single pixels. The fixture builds the bitmap, a graphics on it
 * and a black pen 10 units wide, then frees them in TearDown. Each test sets a start cap, an end
 * cap or both, draws, and probes pixels just beyond the line ends with Inked. Parameterised suites
 * vary the line direction, the standard cap kinds and the drawing function. Other tests check that
 * pens and getters keep their own copies of caps, that bad arguments return the same status as
 * with a plain pen, and that a plain pen makes one recorded call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlusRecorder.h"
#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;
using testing::ElementsAre;

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kBlack = 0xFF000000;

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions that return
// void. An empty polygon leaves the path with no figures, which ACustomCapStandsOnItsBaseCap uses
// to get a cap that is only its base.
GpPath* NewPath(const std::vector<GpPointF>& polygon) {
  GpPath* path = nullptr;
  EXPECT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  if (!polygon.empty()) {
    EXPECT_EQ(GdipAddPathPolygon(path, polygon.data(), static_cast<INT>(polygon.size())), Ok);
  }
  return path;
}

// A cap from a path: filled, or stroked when stroked is set.
GpCustomLineCap* NewCap(const std::vector<GpPointF>& shape, bool stroked = false, INT baseCap = LineCapFlat) {
  GpPath* path = NewPath(shape);
  GpCustomLineCap* cap = nullptr;
  // Exactly one of the fill path and the stroke path is passed; the other is null. The 0 is the
  // base inset.
  EXPECT_EQ(GdipCreateCustomLineCap(stroked ? nullptr : path, stroked ? path : nullptr, baseCap, 0, &cap), Ok);
  EXPECT_EQ(GdipDeletePath(path), Ok);  // the cap keeps its own copy
  return cap;
}

// A triangle one pen width long, pointing away from the line end.
GpCustomLineCap* NewTriangleCap() { return NewCap({{-1, 0}, {1, 0}, {0, 1}}); }

// A white 100 x 100 bitmap to draw on with a black pen 10 wide.
class GdiPlusLineCaps : public testing::Test {
protected:
  // The pen is made last and stays null if an earlier ASSERT stops SetUp.
  void SetUp() override {
    FBitmap = NewBitmap(100, 100);
    ASSERT_EQ(GdipGetImageGraphicsContext(FBitmap, &FGraphics), Ok);
    ASSERT_EQ(GdipGraphicsClear(FGraphics, kWhite), Ok);
    FPen = NewPen(kBlack);
  }

  // Deletes whatever FPen holds at the end, so a test may swap in a different pen, such as a
  // clone, for the fixture to free.
  void TearDown() override {
    EXPECT_EQ(GdipDeletePen(FPen), Ok);
    EXPECT_EQ(GdipDeleteGraphics(FGraphics), Ok);
    EXPECT_EQ(GdipDisposeImage(FBitmap), Ok);
  }

  // UnitWorld makes the width a world distance. A 10-wide pen on the line at y = 50 covers y from
  // 45 to 55.
  static GpPen* NewPen(ARGB color, REAL width = 10) {
    GpPen* pen = nullptr;
    EXPECT_EQ(GdipCreatePen1(color, width, UnitWorld, &pen), Ok);
    return pen;
  }

  // Any pixel that is not pure white counts, so antialiased edges and translucent ink count as
  // inked.
  bool Inked(INT x, INT y) { return PixelAt(FBitmap, x, y) != kWhite; }

  // The horizontal line of the examples, from (20, 50) to (80, 50).
  void DrawLine(GpPen* pen) { ASSERT_EQ(GdipDrawLine(FGraphics, pen, 20, 50, 80, 50), Ok); }

  GpBitmap* FBitmap = nullptr;
  GpGraphics* FGraphics = nullptr;
  GpPen* FPen = nullptr;
};

// The triangle is scaled by the pen width of 10: its base spans y 45 to 55 at x = 80 and its tip
// is at (90, 50). At x = 88 its half-width is 5 × (1 − 8/10) = 1, so (88, 50) is inked and (88,
// 46) is not.
TEST_F(GdiPlusLineCaps, ACustomEndCapIsDrawnBeyondTheEndOnly) {
  GpCustomLineCap* cap = NewTriangleCap();
  ASSERT_EQ(GdipSetPenCustomEndCap(FPen, cap), Ok);
  DrawLine(FPen);

  for (INT x = 85; x <= 88; ++x) {
    EXPECT_TRUE(Inked(x, 50)) << x;
  }
  EXPECT_FALSE(Inked(92, 50));  // the tip is one pen width out
  EXPECT_FALSE(Inked(88, 46));  // narrowing towards the tip
  // A flat start cap adds nothing before x = 20.
  for (INT x = 12; x <= 18; ++x) {
    EXPECT_FALSE(Inked(x, 50)) << x;  // the start stays flat
  }
  EXPECT_EQ(GdipDeleteCustomLineCap(cap), Ok);
}

// Ink and Clear lie about 6 units past an end: inside the 10-long triangle at the capped end, and
// outside the flat cap at the other end.
struct TOrientationCase {
  std::string Name;
  bool AtStart;
  GpPointF From;
  GpPointF To;
  GpPoint Ink;    // beyond the capped end
  GpPoint Clear;  // beyond the other end
};

// Lets gtest print a parameter by its name.
std::ostream& operator<<(std::ostream& out, const TOrientationCase& c) { return out << c.Name; }

class GdiPlusCapOrientation : public GdiPlusLineCaps, public testing::WithParamInterface<TOrientationCase> {};

TEST_P(GdiPlusCapOrientation, TheCapTurnsWithTheLine) {
  const TOrientationCase& c = GetParam();
  GpCustomLineCap* cap = NewTriangleCap();
  // The same triangle goes on whichever end the case names, so Ink must lie past that end.
  ASSERT_EQ(c.AtStart ? GdipSetPenCustomStartCap(FPen, cap) : GdipSetPenCustomEndCap(FPen, cap), Ok);
  ASSERT_EQ(GdipDrawLine(FGraphics, FPen, c.From.X, c.From.Y, c.To.X, c.To.Y), Ok);
  EXPECT_TRUE(Inked(c.Ink.X, c.Ink.Y));
  EXPECT_FALSE(Inked(c.Clear.X, c.Clear.Y));
  EXPECT_EQ(GdipDeleteCustomLineCap(cap), Ok);
}

// EndDiagonal probes (74, 74), about 5.7 units along the line past (70, 70), where the tip reaches
// about (77, 77). StartUpwards starts at y = 80, so its cap points down to y = 86.
INSTANTIATE_TEST_SUITE_P(
    Directions, GdiPlusCapOrientation,
    testing::Values(TOrientationCase{"EndRightwards", false, {20, 50}, {80, 50}, {86, 50}, {14, 50}},
                    TOrientationCase{"EndDownwards", false, {50, 20}, {50, 80}, {50, 86}, {50, 14}},
                    TOrientationCase{"EndLeftwards", false, {80, 50}, {20, 50}, {14, 50}, {86, 50}},
                    TOrientationCase{"EndDiagonal", false, {20, 20}, {70, 70}, {74, 74}, {16, 16}},
                    TOrientationCase{"StartRightwards", true, {20, 50}, {80, 50}, {14, 50}, {86, 50}},
                    TOrientationCase{"StartUpwards", true, {50, 80}, {50, 20}, {50, 86}, {50, 14}}),
    [](const testing::TestParamInfo<TOrientationCase>& info) { return info.param.Name; });

// Every point in Inked must be non-white and every point in Clear must stay white.
struct TStandardCapCase {
  std::string Name;
  INT StartCap;
  INT EndCap;
  std::vector<GpPoint> Inked;
  std::vector<GpPoint> Clear;
};

std::ostream& operator<<(std::ostream& out, const TStandardCapCase& c) { return out << c.Name; }

class GdiPlusStandardCaps : public GdiPlusLineCaps, public testing::WithParamInterface<TStandardCapCase> {};

TEST_P(GdiPlusStandardCaps, EachEndGetsItsOwnCap) {
  const TStandardCapCase& c = GetParam();
  ASSERT_EQ(GdipSetPenStartCap(FPen, c.StartCap), Ok);
  ASSERT_EQ(GdipSetPenEndCap(FPen, c.EndCap), Ok);
  DrawLine(FPen);
  for (const GpPoint& p : c.Inked) {
    EXPECT_TRUE(Inked(p.X, p.Y)) << p.X << "," << p.Y;
  }
  for (const GpPoint& p : c.Clear) {
    EXPECT_FALSE(Inked(p.X, p.Y)) << p.X << "," << p.Y;
  }
}

// With the pen half-width of 5, a square cap fills to x = 85 and y = 45, so (84, 46) is inked. A
// round cap has radius 5, and (84, 46) lies about 5.66 from (80, 50), so it stays clear. A
// triangle cap's tip is at x = 85, with a half-width of 2 at x = 83, so (83, 46) stays clear.
INSTANTIATE_TEST_SUITE_P(
    Caps, GdiPlusStandardCaps,
    testing::Values(
        TStandardCapCase{"SquareEnd", LineCapFlat, LineCapSquare, {{84, 50}, {84, 46}}, {{16, 50}, {18, 50}}},
        TStandardCapCase{"SquareStart", LineCapSquare, LineCapFlat, {{16, 50}, {16, 46}}, {{84, 50}, {82, 50}}},
        TStandardCapCase{"RoundEnd", LineCapFlat, LineCapRound, {{83, 50}}, {{84, 46}, {16, 50}}},
        TStandardCapCase{"TriangleEnd", LineCapFlat, LineCapTriangle, {{83, 50}}, {{83, 46}, {16, 50}}},
        TStandardCapCase{"SquareStartRoundEnd", LineCapSquare, LineCapRound, {{16, 46}, {83, 50}}, {{84, 46}}}),
    [](const testing::TestParamInfo<TStandardCapCase>& info) { return info.param.Name; });

// A 0x80 alpha blends each time it is painted. The pixel at x = 79 lies on the line body, and the
// one at x = 83 lies only in the square cap. If the body and the cap were filled separately, their
// overlap would come out darker than the middle.
TEST_F(GdiPlusLineCaps, ATranslucentStrokeWithDistinctCapsIsPaintedOnce) {
  GpPen* pen = NewPen(0x80000000);
  ASSERT_EQ(GdipSetPenEndCap(pen, LineCapSquare), Ok);
  DrawLine(pen);
  const ARGB middle = PixelAt(FBitmap, 50, 50);
  EXPECT_NE(middle, kWhite);
  EXPECT_EQ(PixelAt(FBitmap, 79, 50), middle);  // where the line meets its cap
  EXPECT_EQ(PixelAt(FBitmap, 83, 50), middle);  // inside the cap
  EXPECT_EQ(GdipDeletePen(pen), Ok);
}

// The empty fill path leaves only the square base cap, so the probes match the SquareEnd case.
TEST_F(GdiPlusLineCaps, ACustomCapStandsOnItsBaseCap) {
  GpCustomLineCap* cap = NewCap({}, false, LineCapSquare);  // nothing to draw but the base
  ASSERT_EQ(GdipSetPenCustomEndCap(FPen, cap), Ok);
  DrawLine(FPen);
  EXPECT_TRUE(Inked(84, 46));
  EXPECT_FALSE(Inked(16, 50));
  EXPECT_EQ(GdipDeleteCustomLineCap(cap), Ok);
}

// The cap points are scaled by the pen width of 2, so the tip is at 4 × 2 = 8 past the end and the
// base reaches 3 × 2 = 6 to each side. The prepended translation moves the line and its cap 10
// down. (83, 60) lies inside the V, and because the pen ends flat at x = 80, only a filled cap
// would ink it.
TEST_F(GdiPlusLineCaps, AStrokedCapIsStrokedWithThePenUnderTheWorldTransform) {
  GpPen* pen = NewPen(kBlack, 2);
  GpCustomLineCap* cap = NewCap({{-3, 0}, {0, 4}, {3, 0}}, true);  // a closed "V" 8 units out
  ASSERT_EQ(GdipSetPenCustomEndCap(pen, cap), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(FGraphics, 0, 10, MatrixOrderPrepend), Ok);
  DrawLine(pen);                // drawn at y = 60
  EXPECT_TRUE(Inked(87, 60));   // the tip, 8 beyond the end
  EXPECT_TRUE(Inked(80, 55));   // the base, 6 across
  EXPECT_FALSE(Inked(83, 60));  // stroked, not filled
  EXPECT_FALSE(Inked(87, 50));  // nothing where the untransformed line would end
  EXPECT_EQ(GdipDeleteCustomLineCap(cap), Ok);
  EXPECT_EQ(GdipDeletePen(pen), Ok);
}

// Every function that strokes an open figure ending at (80, 50) heading right.
struct TFigureCase {
  std::string Name;
  // Returns the drawing call's status so the test can require Ok.
  std::function<GpStatus(GpGraphics*, GpPen*)> Draw;
};

std::ostream& operator<<(std::ostream& out, const TFigureCase& c) { return out << c.Name; }

class GdiPlusCapsOfEveryStroke : public GdiPlusLineCaps, public testing::WithParamInterface<TFigureCase> {};

// Each figure ends at (80, 50) heading right, so the triangle reaches x = 90 and (86, 50) falls
// inside it.
TEST_P(GdiPlusCapsOfEveryStroke, DrawsTheEndCap) {
  GpCustomLineCap* cap = NewTriangleCap();
  ASSERT_EQ(GdipSetPenCustomEndCap(FPen, cap), Ok);
  ASSERT_EQ(GetParam().Draw(FGraphics, FPen), Ok);
  EXPECT_TRUE(Inked(86, 50));
  EXPECT_EQ(GdipDeleteCustomLineCap(cap), Ok);
}

// The last segment is horizontal, so the end direction is rightwards. In kBezier the last control
// point (60, 50) gives the same end tangent.
const std::vector<GpPointF> kPolyline{{20, 80}, {40, 50}, {80, 50}};
const std::vector<GpPointF> kBezier{{20, 80}, {40, 50}, {60, 50}, {80, 50}};

INSTANTIATE_TEST_SUITE_P(
    Functions, GdiPlusCapsOfEveryStroke,
    testing::Values(
        TFigureCase{"Lines", [](GpGraphics* g, GpPen* p) { return GdipDrawLines(g, p, kPolyline.data(), 3); }},
        TFigureCase{"Beziers", [](GpGraphics* g, GpPen* p) { return GdipDrawBeziers(g, p, kBezier.data(), 4); }},
        TFigureCase{"Curve", [](GpGraphics* g, GpPen* p) { return GdipDrawCurve(g, p, kPolyline.data(), 3); }},
        // A quarter of the circle about (80, 20), from its left back to its bottom.
        TFigureCase{"Arc", [](GpGraphics* g, GpPen* p) { return GdipDrawArc(g, p, 50, -10, 60, 60, 180, -90); }},
        TFigureCase{"Path",
                    [](GpGraphics* g, GpPen* p) {
                      // The statuses of the create and add calls are not checked. Only the draw
                      // status is returned, after the path is deleted.
                      GpPath* path = nullptr;
                      GdipCreatePath(FillModeAlternate, &path);
                      GdipAddPathLine2(path, kPolyline.data(), 3);
                      const GpStatus status = GdipDrawPath(g, p, path);
                      GdipDeletePath(path);
                      return status;
                    }}),
    [](const testing::TestParamInfo<TFigureCase>& info) { return info.param.Name; });

// GdipStartPathFigure keeps the second line apart from the first; otherwise it would continue the
// same figure. Both open lines end at x = 60, so their caps reach x = 70. The square's last side
// runs leftwards to (20, 90), so a cap there would reach x = 10.
TEST_F(GdiPlusLineCaps, EveryOpenFigureOfAPathGetsCapsAndAClosedOneNone) {
  GpCustomLineCap* cap = NewTriangleCap();
  ASSERT_EQ(GdipSetPenCustomEndCap(FPen, cap), Ok);
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathLine(path, 20, 20, 60, 20), Ok);
  ASSERT_EQ(GdipStartPathFigure(path), Ok);
  ASSERT_EQ(GdipAddPathLine(path, 20, 50, 60, 50), Ok);
  const std::vector<GpPointF> square{{20, 70}, {60, 70}, {60, 90}, {20, 90}};
  ASSERT_EQ(GdipAddPathPolygon(path, square.data(), 4), Ok);
  ASSERT_EQ(GdipDrawPath(FGraphics, FPen, path), Ok);

  EXPECT_TRUE(Inked(66, 20));
  EXPECT_TRUE(Inked(66, 50));
  EXPECT_FALSE(Inked(11, 90));  // the closed square has no end: none beyond its last point
  EXPECT_EQ(GdipDeletePath(path), Ok);
  EXPECT_EQ(GdipDeleteCustomLineCap(cap), Ok);
}

// Drawing after the cap, and then the original pen, have been deleted shows that each pen holds
// its own copy of the custom cap.
TEST_F(GdiPlusLineCaps, ThePenKeepsItsOwnCapWhateverIsDeletedFirst) {
  GpCustomLineCap* cap = NewTriangleCap();
  ASSERT_EQ(GdipSetPenCustomEndCap(FPen, cap), Ok);
  EXPECT_EQ(GdipDeleteCustomLineCap(cap), Ok);  // before drawing

  GpPen* clone = nullptr;
  ASSERT_EQ(GdipClonePen(FPen, &clone), Ok);
  ASSERT_EQ(GdipDeletePen(FPen), Ok);  // the clone outlives its original
  FPen = nullptr;
  DrawLine(clone);
  EXPECT_TRUE(Inked(86, 50));

  FPen = clone;  // deleted by TearDown
}

// The clone was made while the end cap was square, which fills out to x = 85. Changing the
// original afterwards must leave the clone's cap square.
TEST_F(GdiPlusLineCaps, AClonedPenKeepsItsDistinctEndCap) {
  ASSERT_EQ(GdipSetPenEndCap(FPen, LineCapSquare), Ok);
  GpPen* clone = nullptr;
  ASSERT_EQ(GdipClonePen(FPen, &clone), Ok);
  ASSERT_EQ(GdipSetPenEndCap(FPen, LineCapFlat), Ok);  // the original changes alone
  DrawLine(clone);
  EXPECT_TRUE(Inked(84, 50));
  EXPECT_FALSE(Inked(16, 50));
  EXPECT_EQ(GdipDeletePen(clone), Ok);
}

// The non-null sentinel shows that the getter writes null when the end has no custom cap, rather
// than leaving the output untouched. Each get returns a new cap, distinct from the one that was
// set and from the other returned cap.
TEST_F(GdiPlusLineCaps, TheGettersReturnNewCapsTheCallerDeletes) {
  GpCustomLineCap* none = reinterpret_cast<GpCustomLineCap*>(1);
  EXPECT_EQ(GdipGetPenCustomEndCap(FPen, &none), Ok);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(GdipGetPenCustomEndCap(nullptr, &none), InvalidParameter);
  EXPECT_EQ(GdipGetPenCustomEndCap(FPen, nullptr), InvalidParameter);

  GpCustomLineCap* cap = NewTriangleCap();
  ASSERT_EQ(GdipSetPenCustomStartCap(FPen, cap), Ok);
  GpCustomLineCap* first = nullptr;
  GpCustomLineCap* second = nullptr;
  ASSERT_EQ(GdipGetPenCustomStartCap(FPen, &first), Ok);
  ASSERT_EQ(GdipGetPenCustomStartCap(FPen, &second), Ok);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, cap);
  EXPECT_NE(first, second);
  EXPECT_EQ(GdipGetPenCustomEndCap(FPen, &none), Ok);
  EXPECT_EQ(none, nullptr);  // only the start has one
  EXPECT_EQ(GdipDeleteCustomLineCap(cap), Ok);
  EXPECT_EQ(GdipDeleteCustomLineCap(second), Ok);

  // A returned cap is a whole cap: on another pen it draws.
  GpPen* other = NewPen(kBlack);
  // first is set on a new pen and deleted before drawing, so that pen must have copied it.
  ASSERT_EQ(GdipSetPenCustomEndCap(other, first), Ok);
  EXPECT_EQ(GdipDeleteCustomLineCap(first), Ok);
  DrawLine(other);
  EXPECT_TRUE(Inked(86, 50));
  EXPECT_EQ(GdipDeletePen(other), Ok);
}

// The clone still draws after its source is deleted. Setting it twice must not tie the pen to the
// clone, which is deleted before the draw.
TEST_F(GdiPlusLineCaps, AClonedCapDrawsLikeItsOriginal) {
  GpCustomLineCap* cap = NewTriangleCap();
  GpCustomLineCap* clone = nullptr;
  ASSERT_EQ(GdipCloneCustomLineCap(cap, &clone), Ok);
  EXPECT_EQ(GdipDeleteCustomLineCap(cap), Ok);
  ASSERT_EQ(GdipSetPenCustomEndCap(FPen, clone), Ok);
  ASSERT_EQ(GdipSetPenCustomEndCap(FPen, clone), Ok);  // setting again replaces the pen's copy
  EXPECT_EQ(GdipDeleteCustomLineCap(clone), Ok);
  DrawLine(FPen);
  EXPECT_TRUE(Inked(86, 50));
}

// Setting a standard end cap clears the custom one: the getter returns null, and the line stops
// flat at x = 80.
TEST_F(GdiPlusLineCaps, AStandardCapReplacesTheCustomCap) {
  GpCustomLineCap* cap = NewTriangleCap();
  ASSERT_EQ(GdipSetPenCustomEndCap(FPen, cap), Ok);
  ASSERT_EQ(GdipSetPenEndCap(FPen, LineCapFlat), Ok);
  GpCustomLineCap* got = nullptr;
  EXPECT_EQ(GdipGetPenCustomEndCap(FPen, &got), Ok);
  EXPECT_EQ(got, nullptr);
  DrawLine(FPen);
  EXPECT_FALSE(Inked(84, 50));
  EXPECT_EQ(GdipDeleteCustomLineCap(cap), Ok);
}

// The arrow is created with height 3, width 3 and filled. Its type must survive the round trip
// through the pen, even though the arrow is deleted after it is set.
TEST_F(GdiPlusLineCaps, AnArrowCapIsKeptForTheGetter) {
  GpAdjustableArrowCap* arrow = nullptr;
  ASSERT_EQ(GdipCreateAdjustableArrowCap(3, 3, 1, &arrow), Ok);
  ASSERT_EQ(GdipSetPenCustomEndCap(FPen, arrow), Ok);
  EXPECT_EQ(GdipDeleteCustomLineCap(arrow), Ok);
  GpCustomLineCap* got = nullptr;
  ASSERT_EQ(GdipGetPenCustomEndCap(FPen, &got), Ok);
  INT type = -1;
  EXPECT_EQ(GdipGetCustomLineCapType(got, &type), Ok);
  EXPECT_EQ(type, CustomLineCapTypeAdjustableArrow);
  EXPECT_EQ(GdipDeleteCustomLineCap(got), Ok);
  DrawLine(FPen);  // libgdiplus draws the arrow
  // y = 40 lies outside the 10-wide stroke, which covers y 45 to 55, so only the arrow's spread
  // near the end can ink it.
  EXPECT_TRUE(Inked(70, 40));
}

// Each malformed call must return the same status for a pen with a square end cap as for the plain
// fixture pen. The malformed calls include a null graphics, a single point, null points, three
// points given to Beziers, and a null path.
TEST_F(GdiPlusLineCaps, BadArgumentsAnswerAsWithAPlainPen) {
  GpPen* capped = NewPen(kBlack);
  ASSERT_EQ(GdipSetPenEndCap(capped, LineCapSquare), Ok);
  const GpPointF one[1] = {{20, 50}};
  const std::vector<std::function<GpStatus(GpPen*)>> calls{
      [&](GpPen* pen) { return GdipDrawLine(nullptr, pen, 20, 50, 80, 50); },
      [&](GpPen* pen) { return GdipDrawLines(FGraphics, pen, one, 1); },
      [&](GpPen* pen) { return GdipDrawLines(FGraphics, pen, nullptr, 3); },
      [&](GpPen* pen) { return GdipDrawCurve(FGraphics, pen, one, 1); },
      [&](GpPen* pen) { return GdipDrawBeziers(FGraphics, pen, one, 1); },
      [&](GpPen* pen) { return GdipDrawBeziers(FGraphics, pen, kPolyline.data(), 3); },
      [&](GpPen* pen) { return GdipDrawBeziers(FGraphics, pen, nullptr, 4); },
      [&](GpPen* pen) { return GdipDrawPath(FGraphics, pen, nullptr); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i](capped), calls[i](FPen)) << "call " << i;
  }
  // Beyond matching the plain pen, a one-point polyline must be refused outright, as must a null
  // custom cap.
  EXPECT_EQ(GdipDrawLines(FGraphics, capped, one, 1), InvalidParameter);
  EXPECT_EQ(GdipSetPenCustomEndCap(capped, nullptr), InvalidParameter);
  EXPECT_EQ(GdipDeletePen(capped), Ok);
}

// Gives the round cap to a different pen, so the drawing pen stays plain while another pen has a
// special cap.
TEST_F(GdiPlusLineCaps, APenWithoutSpecialCapsGoesStraightToLibgdiplus) {
  GpPen* capped = NewPen(kBlack);  // some pen is special meanwhile
  ASSERT_EQ(GdipSetPenEndCap(capped, LineCapRound), Ok);

  TCallRecorder recorder;
  {
    // Calls are recorded only while the scope is alive, so only the DrawLine inside it is
    // expected.
    TRecordingScope scope(recorder);
    DrawLine(FPen);
  }
  // Exactly one recorded name is expected: drawing with the plain pen makes no other recorded
  // call.
  EXPECT_THAT(recorder.Names(), ElementsAre("GdipDrawLine"));
  EXPECT_TRUE(Inked(50, 50));
  EXPECT_EQ(GdipDeletePen(capped), Ok);
}

}  // namespace
