/*
 * Tests for TKxGPPath, a wrapper over a GDI+ path. It adds pen-plotter building with a current
 * point, an SVG-like path-data reader and writer, rounded rectangles, SVG arcs, transforms,
 * bounds, hit tests, ownership by a canvas, and conversion to and from the TKxPathData model. Most
 * tests build a path from text, act on it and compare GetData, which writes each figure as
 * commands with comma-separated coordinates and a trailing space. A counter hooked to OnChange
 * checks how many notifications each operation fires, and a TCallRecorder scope checks or fails
 * chosen flat-API calls. Hit tests that need an owner canvas run on a canvas over a 32 by 32
 * bitmap.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusRecorder.h"
#include "platform/rtl/System.Math.h"

using namespace Kx;
using namespace System;

namespace {

using Kind = TKxGPPathPointMoveKind;

std::string Utf8(const String& s) { return StringToUTF8(s); }

// Frees a graphics object at the end of a scope.
template <class T>
struct TOwned {
  T* Obj;
  explicit TOwned(T* obj) : Obj(obj) {}
  ~TOwned() { Free(Obj); }
  T* operator->() const { return Obj; }
  T* get() const { return Obj; }
  T& operator*() const { return *Obj; }
};

// With no data the path stays empty; otherwise the text goes through SetData, the path-data
// reader.
TOwned<TKxGPPath> NewPath(const char16_t* data = nullptr) {
  TOwned<TKxGPPath> path(New<TKxGPPath>(nullptr));
  if (data) path->SetData(data);
  return path;
}

// Coordinates are compared within a tolerance, 1e-3 by default, since arc, curve and corner points
// come from float arithmetic.
void ExpectPoint(const TPointF& actual, float x, float y, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.X, x, tolerance);
  EXPECT_NEAR(actual.Y, y, tolerance);
}

// Keeps only the move kind of each point, dropping flags such as close or marker, by walking the
// path's point enumerator.
std::vector<Kind> MoveKinds(TKxGPPath* path) {
  std::vector<Kind> result;
  for (const TKxGPPathPoint& p : *path) result.push_back(p.Kind.GetKind());
  return result;
}

// ---------------------------------------------------------------------------
// Building

TEST(PathBuilding, PenPlotterStoresFiguresAndKeepsTheCurrentPoint) {
  auto path = NewPath();
  path->MoveTo(10, 10);
  EXPECT_EQ(path->Count(), 0) << "a move alone appends nothing";
  ExpectPoint(path->LastPoint(), 10, 10);
  EXPECT_EQ(Utf8(path->GetData()), "");

  // Each builder returns the path, so calls chain. Relative forms add to the current point:
  // HLineToRel(-10) from (20,20) gives (10,20), and VLineToRel(-5) then gives (10,15).
  path->LineTo(20, 10)->VLineTo(20)->HLineToRel(-10)->VLineToRel(-5)->ClosePath();
  EXPECT_EQ(Utf8(path->GetData()), "M10,10 L20,10 L20,20 L10,20 L10,15 Z ");
  // After ClosePath the current point is the figure's last vertex.
  ExpectPoint(path->LastPoint(), 10, 15);
  // MoveToRel starts from the kept current point (10,15), so the new figure begins at (11,16), and
  // LineToRel(0,4) reaches (11,20).
  path->MoveToRel({1, 1})->LineToRel({0, 4});
  EXPECT_EQ(Utf8(path->GetData()), "M10,10 L20,10 L20,20 L10,20 L10,15 Z M11,16 L11,20 ");
}

TEST(PathBuilding, SmoothCurvesReflectThePointBeforeTheLast) {
  auto path = NewPath();
  // The smooth curve's first control point mirrors the previous second control point (10,10) about
  // the end point (10,0), giving (10,-10).
  path->MoveTo(0, 0)->CurveTo({0, 10}, {10, 10}, {10, 0})->SmoothCurveTo({20, -10}, {20, 0});
  EXPECT_EQ(Utf8(path->GetData()), "M0,0 C0,10 10,10 10,0 C10,-10 20,-10 20,0 ");
  path->SmoothCurveToRel({10, 10}, {10, 0});
  // Index 7 is the first control point of the third curve: points 1 to 3 and 4 to 6 belong to the
  // first two curves.
  EXPECT_EQ(path->GetPoints(7).Point, TPointF(20, 10)) << "reflection of (20,-10) about (20,0)";

  // With fewer than three points the first control point is ControlPoint2.
  auto fresh = NewPath();
  fresh->MoveTo(0, 0)->SmoothCurveTo({5, 5}, {10, 0});
  EXPECT_EQ(Utf8(fresh->GetData()), "M0,0 C5,5 5,5 10,0 ");
}

TEST(PathBuilding, ChangesFireOncePerOperationOrBracket) {
  auto path = NewPath();
  int changes = 0;
  path->SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, path.get());
    ++changes;
  });
  // Each builder call fires once, so the move and the line give two changes.
  path->MoveTo(0, 0)->LineTo(1, 0);
  EXPECT_EQ(changes, 2);

  changes = 0;
  path->AddPolygon({{0, 0}, {1, 1}});
  EXPECT_EQ(changes, 0) << "two points make no polygon";
  EXPECT_EQ(path->Count(), 2);
  // AddMarker fires no change; the following ClearMarkers fires once and clears the flag again.
  path->AddMarker();
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(path->GetPoints(1).Kind.GetFlags().Contains(TKxGPPathPointFlag::pfMarker)) << "the cache is stale";
  path->ClearMarkers();
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(path->GetPoints(1).Kind.GetFlags().Contains(TKxGPPathPointFlag::pfMarker));
  changes = 0;

  // Update brackets nest: only the outermost EndUpdate fires, and then just once for every change
  // inside.
  path->BeginUpdate();
  path->BeginUpdate();
  path->LineTo(2, 0)->LineTo(3, 0);
  path->EndUpdate();
  EXPECT_EQ(changes, 0);
  path->EndUpdate();
  EXPECT_EQ(changes, 1);

  changes = 0;
  path->SetData(u"M0 0 L1 1 L2 2 C 1 1 2 2 3 3 Z");
  EXPECT_EQ(changes, 1) << "the reader brackets its run";
}

TEST(PathBuilding, WholeFiguresLeaveTheCurrentPointToTheNativePath) {
  auto path = NewPath();
  // An arc from 0 to 90 degrees in the 20 by 20 box ends at the bottom of the circle, (10,20);
  // whole figures take their current point from the native path's last point.
  path->AddArc(0, 0, 20, 20, 0, 90);
  ExpectPoint(path->LastPoint(), 10, 20);

  path->AddPolygon({{0, 0}, {10, 0}, {10, 10}});
  // AddPolygon closes its figure, so the last point carries only the close flag.
  EXPECT_EQ(path->GetPoints(path->Count() - 1).Kind.GetFlags(), TKxGPPathPointFlags{TKxGPPathPointFlag::pfClose});
  ExpectPoint(path->LastPoint(), 10, 10);

  path->AddEllipse(TRectF(0, 0, 10, 10));
  path->AddPie(0, 0, 10, 10, 0, 45);
  path->AddRectangle(TRectF(1, 2, 5, 7));
  // The rectangle's figure ends at its fourth corner, the left bottom of the box from (1,2) to
  // (5,7).
  ExpectPoint(path->LastPoint(), 1, 7);
  path->AddLine(TPointF(3, 3), TPointF(4, 4));
  ExpectPoint(path->LastPoint(), 4, 4);
  path->AddBezier({4, 4}, {5, 5}, {6, 6}, {7, 8});
  ExpectPoint(path->LastPoint(), 7, 8);

  path->Clear();
  EXPECT_EQ(path->Count(), 0);
  // Clear also resets the current point to the origin.
  ExpectPoint(path->LastPoint(), 0, 0);
}

TEST(PathBuilding, AppendCopiesFiguresAndConnectsOnRequest) {
  auto path = NewPath(u"M0 0 L10 0");
  auto other = NewPath(u"M20 0 L30 0");
  auto empty = NewPath();
  // With connect true the appended figure's first point becomes a line from the current figure; an
  // empty source adds nothing either way.
  path->Append(empty.get(), true);
  EXPECT_EQ(path->Count(), 2) << "an empty path adds nothing";
  path->AddPath(other.get());
  EXPECT_EQ(Utf8(path->GetData()), "M0,0 L10,0 M20,0 L30,0 ");
  path->Append(other.get(), true);
  // Append with connect turns the source's move into a line, so its two points continue the last
  // figure, while AddPath began a new one.
  EXPECT_EQ(Utf8(path->GetData()), "M0,0 L10,0 M20,0 L30,0 L20,0 L30,0 ");
  EXPECT_EQ(Utf8(other->GetData()), "M20,0 L30,0 ");
}

TEST(PathBuilding, TextOutlinesLieInsideTheLayoutRectangle) {
  auto path = NewPath();
  TOwned<TKxGPFont> font(New<TKxGPFont>(nullptr));
  font->SetName(u"DejaVu Sans");
  font->SetSize(20);
  // The outlines are checked only against the layout box, since glyph shapes depend on the
  // installed font.
  path->AddText(TRectF(10, 10, 200, 60), u"Hi", font.get(), nullptr);
  ASSERT_GT(path->Count(), 0);
  const TRectF bounds = path->GetBounds();
  EXPECT_GE(bounds.Left, 10);
  EXPECT_GE(bounds.Top, 10);
  EXPECT_LE(bounds.Bottom, 60);
  EXPECT_LT(bounds.Right, 60) << "two glyphs of 20 units";
}

// ---------------------------------------------------------------------------
// Rectangles with corners

struct CornerCase {
  const char* Name;
  TKxCornerType Type;
  std::vector<TPointF> TopLeft;  // points after the start (0, 10) up to (10, 0)
};

class PathRoundedRectangle : public testing::TestWithParam<CornerCase> {};

TEST_P(PathRoundedRectangle, ShapesOnlyTheCornersInTheSet) {
  const CornerCase& c = GetParam();
  auto path = NewPath();
  // Only the top-left corner is shaped, with radii 10 by 10. The expected points start at (0,10),
  // where the left side meets the corner, and run clockwise.
  path->AddRectangle(TRectF(0, 0, 100, 50), 10, 10, TKxCorners{TKxCorner::kcTopLeft}, c.Type);
  std::vector<TPointF> expected{{0, 10}};
  expected.insert(expected.end(), c.TopLeft.begin(), c.TopLeft.end());
  // The other corners are square: to the vertex and on along the next side.
  const std::vector<TPointF> rest = {{90, 0},  {100, 0}, {100, 10}, {100, 40}, {100, 50},
                                     {90, 50}, {10, 50}, {0, 50},   {0, 40}};
  expected.insert(expected.end(), rest.begin(), rest.end());

  // Values() gives the cached points as an array. Matching each point, count included, also checks
  // that every square corner adds its vertex between the side points.
  const TKxGPPoints points = path->Values()->ToArray();
  ASSERT_EQ(points.size(), expected.size());
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectPoint(points[i], expected[i].X, expected[i].Y);
  }
  EXPECT_TRUE(path->GetPoints(path->Count() - 1).Kind.GetFlags().Contains(TKxGPPathPointFlag::pfClose));
}

// The radius minus the quarter-circle control distance: 10 - 10 * 0.5522847 = 4.477153, so round
// control points lie k from the corner vertex along each side.
constexpr float k = 4.477152502f;  // the control offset of a radius of 10

// Round control points lie near the vertex, the inner kinds bend around (10,10) with control
// points k from it, Bevel goes straight to (10,0), and a type value past the named ones draws as
// round.
INSTANTIATE_TEST_SUITE_P(
    CornerTypes, PathRoundedRectangle,
    testing::Values(CornerCase{"Round", TKxCornerType::kctRound, {{0, k}, {k, 0}, {10, 0}}},
                    CornerCase{"Bevel", TKxCornerType::kctBevel, {{10, 0}}},
                    CornerCase{"InnerRound", TKxCornerType::kctInnerRound, {{k, 10}, {10, k}, {10, 0}}},
                    CornerCase{"InnerLine", TKxCornerType::kctInnerLine, {{k, 10}, {10, k}, {10, 0}}},
                    CornerCase{"OutOfRangeIsRound", static_cast<TKxCornerType>(7), {{0, k}, {k, 0}, {10, 0}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PathRectangle, RadiusBeyondHalfTheSideKeepsItsControlOffset) {
  auto path = NewPath();
  // Radii of 8 and 2 on a box 10 wide and 20 high: the first point is yr = 2 below the top.
  path->AddRectangle(TRectF(0, 0, 10, 20), 8, 2, TKxCorners{TKxCorner::kcTopLeft}, TKxCornerType::kctRound);
  ExpectPoint(path->GetPoints(0).Point, 0, 2);
  // Each control offset is 0.4477 times its own radius as given: 0.895 for yr = 2 and 3.58 for xr
  // = 8.
  ExpectPoint(path->GetPoints(1).Point, 0, 0.4477152502f * 2);
  ExpectPoint(path->GetPoints(2).Point, 0.4477152502f * 8, 0);
  // xr is cut to half the width, so the top edge has no length left.
  ExpectPoint(path->GetPoints(3).Point, 5, 0);
  ExpectPoint(path->GetPoints(4).Point, 5, 0);
}

// ---------------------------------------------------------------------------
// Path-data reader and writer

struct DataCase {
  const char* Name;
  const char16_t* Input;
  const char* Expected;
};

class PathDataReader : public testing::TestWithParam<DataCase> {};

// Each case's input goes through SetData and the text written back is compared.
TEST_P(PathDataReader, ReadsAsTheLayerAlwaysHas) {
  auto path = NewPath(GetParam().Input);
  EXPECT_EQ(Utf8(path->GetData()), GetParam().Expected);
}

// A move alone writes nothing; extra pairs after M draw lines, but a pair starting with a dot
// moves again; H repeats for each number; a malformed number or unknown character ends reading and
// keeps what came before; Q and T are read but add nothing; a plus sign in an exponent fails the
// number; a minus sign starts a new number. After z the current point is the last vertex (10,10),
// so m 5 5 lands on (15,15).
INSTANTIATE_TEST_SUITE_P(
    Cases, PathDataReader,
    testing::Values(
        DataCase{"MoveAlone", u"M 10 10", ""}, DataCase{"Closed", u"M0 0 L10 0 Z", "M0,0 L10,0 Z "},
        DataCase{"HorizontalRepeats", u"M 0 0 H 10 20", "M0,0 L10,0 L20,0 "},
        DataCase{"HorizontalRepeatsSingleDigit", u"M 0 0 H 10 5", "M0,0 L10,0 L5,0 "},
        DataCase{"MoveGroupsDrawLines", u"M 0 0 5 5", "M0,0 L5,5 "},
        DataCase{"DotGroupStartsNewFigure", u"M 0 0 .5 .5 L 1 1", "M0.5,0.5 L1,1 "},
        DataCase{"QuadraticsAreDropped", u"M 0 0 Q 1 1 2 2 L 5 5", "M0,0 L5,5 "},
        DataCase{"SmoothQuadraticIsDropped", u"M 0 0 T 3 3", ""},
        DataCase{"MalformedNumberStopsReading", u"M 0 0 L 1 1 L 2,x L 5 5", "M0,0 L1,1 "},
        DataCase{"PlusIsNoPartOfANumber", u"M 0 0 L 1e+5 0", ""},
        DataCase{"UnknownCharacterStops", u"M 0 0 L 1 1 # L 5 5", "M0,0 L1,1 "},
        DataCase{"MinusSeparates", u"M0-5L10-5", "M0,-5 L10,-5 "},
        DataCase{"ControlCharactersAreSpaces", u"M0\t0\nL10\r0", "M0,0 L10,0 "},
        DataCase{"RelativeCommands", u"m 1 1 l 2 0 v 3 h -2 z", "M1,1 L3,1 L3,4 L1,4 Z "},
        DataCase{"LettersInARowRunInTurn", u"M 0 0 L 10 0 L 10 10 zm 5 5 L 6 6", "M0,0 L10,0 L10,10 Z M15,15 L6,6 "},
        DataCase{"CurveGroupsRepeat", u"M0 0 C 0 1 1 1 1 0 1 -1 2 -1 2 0", "M0,0 C0,1 1,1 1,0 C1,-1 2,-1 2,0 "},
        DataCase{"SmoothCurveReflects", u"M0 0 C 0 10 10 10 10 0 S 20 -10 20 0",
                 "M0,0 C0,10 10,10 10,0 C10,-10 20,-10 20,0 "},
        DataCase{"ZeroRadiusArcIsALine", u"M 0 0 A 0 5 0 0 1 10 0", "M0,0 L10,0 "},
        DataCase{"ArcToItsStartIsNothing", u"M 5 5 A 10 10 0 0 1 5 5", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PathDataReader, ReadsExponentsAndWritesNumbersInGeneralFormat) {
  auto path = NewPath(u"M 0 0 L 1e-5 2.5");
  // An exponent with a minus sign is read, unlike the plus sign in the cases above.
  EXPECT_NEAR(path->GetPoints(1).Point.X, 1e-5f, 1e-12f);
  EXPECT_EQ(path->GetPoints(1).Point.Y, 2.5f);

  path->Clear();
  path->MoveTo(0.5f, 10)->LineTo(std::ldexp(1.0f, -20), 123456);
  // 2 to the power -20 is written in full, 9.5367431640625E-7, with an upper-case exponent; whole
  // and short values keep no trailing zeros.
  EXPECT_EQ(Utf8(path->GetData()), "M0.5,10 L9.5367431640625E-7,123456 ");
}

TEST(PathDataReader, ADroppedCommandStillClosesTheBracket) {
  GdiPlus::TCallRecorder recorder;
  auto path = NewPath();
  int changes = 0;
  path->SetOnChange([&](TObject*) { ++changes; });
  {
    GdiPlus::TRecordingScope scope(recorder);
    // The failed line is dropped, yet the curve after it is still read, and the reader's bracket
    // around the whole run still fires a single change.
    recorder.InjectFailure("GdipAddPathLine", GdiPlus::GenericError);
    path->SetData(u"M 0 0 L 5 5 C 1 1 2 2 3 3");
  }
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Utf8(path->GetData()), "M0,0 C1,1 2,2 3,3 ") << "the curve after the failed line is read";
}

// ---------------------------------------------------------------------------
// SVG arcs

// The semicircle over (0,0)-(20,0) with its centre at (10,0).
TEST(PathSvgArc, SweepFlagChoosesTheSideAndSegmentsAreQuarterTurns) {
  // A semicircle of radius 10 splits into two quarter turns of three cubic points each after the
  // move: 1 + 2 * 3 = 7 points. Sweep 1 passes (10,-10), above the chord in these y-down
  // coordinates.
  auto up = NewPath(u"M 0 0 A 10 10 0 0 1 20 0");
  ASSERT_EQ(up->Count(), 7);
  EXPECT_THAT(MoveKinds(up.get()),
              testing::ElementsAre(Kind::ppMoveTo, Kind::ppCurveTo, Kind::ppCurveTo, Kind::ppCurveTo, Kind::ppCurveTo,
                                   Kind::ppCurveTo, Kind::ppCurveTo));
  const float c = 10 * 0.5522847f;  // quarter-circle control distance
  ExpectPoint(up->GetPoints(1).Point, 0, -c);
  ExpectPoint(up->GetPoints(2).Point, 10 - c, -10);
  ExpectPoint(up->GetPoints(3).Point, 10, -10);
  ExpectPoint(up->GetPoints(6).Point, 20, 0);
  ExpectPoint(up->LastPoint(), 20, 0);

  auto down = NewPath(u"M 0 0 A 10 10 0 0 0 20 0");
  ExpectPoint(down->GetPoints(3).Point, 10, 10);
  auto flagTwo = NewPath(u"M 0 0 A 10 10 0 0 2 20 0");
  EXPECT_EQ(Utf8(flagTwo->GetData()), Utf8(down->GetData())) << "a flag counts only when it is 1";
  // The lower-case a adds the end point to the current point (0,0), which gives the same arc.
  auto relative = NewPath(u"M 0 0 a 10 10 0 0 1 20 0");
  EXPECT_EQ(Utf8(relative->GetData()), Utf8(up->GetData()));
}

TEST(PathSvgArc, RadiiTooSmallAreScaledUpToReachTheEnd) {
  // A radius of 1 cannot span 20 units, so the radii grow to the smallest that reaches, 10 here,
  // and give the same semicircle as radius 10.
  auto small = NewPath(u"M 0 0 A 1 1 0 0 1 20 0");
  ExpectPoint(small->GetPoints(3).Point, 10, -10);
  ExpectPoint(small->GetPoints(6).Point, 20, 0);
}

TEST(PathSvgArc, LargeArcAndRotation) {
  // Quarter circle of radius 10 from (0,0) to (10,10): the large arc takes
  // the three other quarters around the centre (0,10).
  auto large = NewPath(u"M 0 0 A 10 10 0 1 0 10 10");
  // Three quarter turns after the move: 1 + 3 * 3 = 10 points, passing (-10,10) and (0,20) on the
  // way round the centre.
  ASSERT_EQ(large->Count(), 10);
  ExpectPoint(large->GetPoints(3).Point, -10, 10);
  ExpectPoint(large->GetPoints(6).Point, 0, 20);
  ExpectPoint(large->GetPoints(9).Point, 10, 10);

  // An ellipse with its long axis turned upright: half of it from (0,0) to
  // (0,40) passes (10,20) on the side of the sweep.
  auto rotated = NewPath(u"M 0 0 A 20 10 90 0 1 0 40");
  // Turned 90 degrees, the 20-unit radius lies along y, so the chord of 40 is a full axis and the
  // arc is half the ellipse: 1 + 2 * 3 = 7 points, passing (10,20).
  ASSERT_EQ(rotated->Count(), 7);
  ExpectPoint(rotated->GetPoints(3).Point, 10, 20);
  ExpectPoint(rotated->GetPoints(6).Point, 0, 40);
}

TEST(PathSvgArc, ContinuesTheFigureAfterALineAndBeforeTheNextSegment) {
  // GDI+ does not store the arc's start again after the line, and the line
  // after the arc belongs to the same figure.
  auto path = NewPath(u"M -10 0 L 0 0 A 10 10 0 0 1 20 0 L 20 10 Z");
  // One move, one line, six curve points for two quarter turns, then the line to (20,10), which
  // carries the close flag.
  EXPECT_THAT(MoveKinds(path.get()),
              testing::ElementsAre(Kind::ppMoveTo, Kind::ppLineTo, Kind::ppCurveTo, Kind::ppCurveTo, Kind::ppCurveTo,
                                   Kind::ppCurveTo, Kind::ppCurveTo, Kind::ppCurveTo, Kind::ppLineTo));
  ExpectPoint(path->GetPoints(2).Point, 0, -10 * 0.5522847f);
  ExpectPoint(path->GetPoints(4).Point, 10, -10);
  EXPECT_TRUE(path->GetPoints(8).Kind.GetFlags().Contains(TKxGPPathPointFlag::pfClose));
}

// Arcs whose parameters are infinite, or become so on the way to the centre,
// are left out; they once looped forever appending curves. A number beyond
// a Single fails like a malformed one.
TEST(PathSvgArc, NonFiniteParametersLeaveTheArcOut) {
  struct Case {
    const char* Name;
    const char16_t* Input;
    const char* Expected;
  };
  const Case cases[] = {
      {"infinite radius", u"M0 0 A1e39 1 0 0 1 10 10", ""},
      {"infinite rotation", u"M0 0 A1 1 1e39 0 1 10 10", ""},
      {"infinite end point", u"M0 0 A1 1 0 0 1 1e39 10", ""},
      {"end point beyond a Single by adding", u"M0 0 L3e38 0 a1 1 0 0 1 3e38 0 L1 1",
       "M0,0 L3.00000000549776E38,0 L1,1 "},
      {"start point beyond a Single by adding", u"M3e38 0 l3e38 0 A1 1 0 0 1 10 10 L1 1",
       "M3.00000000549776E38,0 LINF,0 L1,1 "},
      {"radii whose squares overflow", u"M0 0 A3e38 1e-45 0 0 1 3e38 3e38 L1 1", "M0,0 L1,1 "},
      {"the reading goes on after the arc", u"M0 0 A1e39 1 0 0 1 10 10 L5 5", "M0,0 L5,5 "},
  };
  // An empty expectation means nothing was drawn. In the overflow case by adding, 3e38 + 3e38
  // exceeds a Single, is written as INF, and the arc from that point is left out while the last
  // line is kept.
  for (const Case& c : cases) {
    auto path = NewPath(c.Input);
    EXPECT_EQ(Utf8(path->GetData()), c.Expected) << c.Name;
  }
}

// ---------------------------------------------------------------------------
// Transformations, bounds and hit tests

TEST(PathTransform, MatricesMoveEveryPoint) {
  auto path = NewPath(u"M0 0 L10 0 L10 5");
  // Translating by (1,2) and then scaling by (2,3) maps (11,7) to (22,21); LastPoint follows the
  // moved points.
  path->Translate(1, 2);
  EXPECT_EQ(Utf8(path->GetData()), "M1,2 L11,2 L11,7 ");
  path->Scale(2, 3);
  EXPECT_EQ(Utf8(path->GetData()), "M2,6 L22,6 L22,21 ");
  ExpectPoint(path->LastPoint(), 22, 21);
  path->ApplyMatrix(CreateRotationKxMatrix(float(Pi / 2)));
  // A quarter turn maps (x,y) to (-y,x): (22,6) becomes (-6,22).
  ExpectPoint(path->GetPoints(1).Point, -6, 22);

  path->SetData(u"M0 0 L10 0 L10 5");
  // Each axis is scaled apart: the 10 by 5 bounds become 20 by 20, so x doubles and y is
  // multiplied by 4.
  path->FitToRect(TRectF(100, 100, 120, 120));
  EXPECT_EQ(Utf8(path->GetData()), "M100,100 L120,100 L120,120 ");

  auto flat = NewPath(u"M0 5 L10 5");
  flat->FitToRect(TRectF(0, 0, 50, 50));
  EXPECT_EQ(Utf8(flat->GetData()), "M0,5 L10,5 ") << "a path without height is left alone";

  path->Reverse();
  // Reverse only reverses the point order of the figure; the coordinates stay.
  EXPECT_EQ(Utf8(path->GetData()), "M120,120 L120,100 L100,100 ");
}

TEST(PathTransform, TransformsReuseOneMatrixAlsoAfterAFailure) {
  auto path = NewPath(u"M0 0 L10 0");
  GdiPlus::TCallRecorder recorder;
  GdiPlus::TRecordingScope scope(recorder);
  // The transform fails while the injected result stands; after RemoveFailure the same path
  // transforms normally.
  recorder.InjectFailure("GdipTransformPath", GdiPlus::ObjectBusy);
  EXPECT_THROW(path->Translate(1, 1), EGDIPException);
  recorder.RemoveFailure("GdipTransformPath");
  EXPECT_EQ(Utf8(path->GetData()), "M0,0 L10,0 ") << "a failed transform moves nothing";
  path->Translate(1, 1);
  path->Scale(2, 2);
  EXPECT_EQ(Utf8(path->GetData()), "M2,2 L22,2 ");
  // At most the thread's first transform makes a matrix; none is deleted.
  EXPECT_LE(recorder.CallsTo("GdipCreateMatrix").size(), 1u);
  EXPECT_TRUE(recorder.CallsTo("GdipDeleteMatrix").empty());
}

// Each thread builds, translates and measures its own paths 50 times and counts mismatches in its
// own slot, so the threads share no counter; every count must stay zero.
TEST(PathTransform, PathsOnSeveralThreadsTransformApart) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int round = 0; round < 50; ++round) {
        auto path = NewPath(u"M0 0 L10 0");
        path->Translate(float(t), float(round));
        const TRectF bounds = path->GetBounds();
        if (bounds.Left != float(t) || bounds.Top != float(round) || bounds.Right != float(t + 10)) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(PathTransform, FlattenLeavesLinesCloseToTheCurve) {
  auto path = NewPath();
  path->AddEllipse(TRectF(-50, -50, 50, 50));
  // Flattening with 0.25 replaces every curve by lines whose points stay within 0.3 of the
  // radius-50 circle.
  path->Flatten(0.25f);
  ASSERT_GT(path->Count(), 8);
  for (const TKxGPPathPoint& p : *path) {
    EXPECT_NE(p.Kind.GetKind(), Kind::ppCurveTo);
    EXPECT_NEAR(p.Point.Length(), 50, 0.3f);
  }
}

TEST(PathBounds, AreTightAroundCurvesAndEmptyForNoPoints) {
  auto empty = NewPath();
  EXPECT_EQ(empty->GetBounds(), TRectF());

  auto curve = NewPath(u"M0 0 C 0 100 100 100 100 0");
  const TRectF bounds = curve->GetBounds();
  EXPECT_NEAR(bounds.Left, 0, 0.01);
  EXPECT_NEAR(bounds.Right, 100, 0.01);
  // At t = 0.5 the cubic reaches three quarters of its control height: 0.75 * 100 = 75, while the
  // control points stand at 100.
  EXPECT_NEAR(bounds.Bottom, 75, 0.5) << "the curve's extreme, not its control points";

  auto rect = NewPath();
  rect->AddRectangle(TRectF(1, 2, 11, 22));
  EXPECT_EQ(rect->GetBounds(), TRectF(1, 2, 11, 22));
}

// The bounds are kept between changes; every kind of change must renew them
// (a fresh copy of the path is the yardstick).
TEST(PathBounds, FollowEveryChangeOfThePath) {
  TKxPathData model;
  model.SetPathString(u"M-5 -5 L40 3");
  TOwned<TKxGPPen> pen(New<TKxGPPen>(nullptr));
  pen->SetThickness(6);
  const std::pair<const char*, std::function<void(TKxGPPath*)>> changes[] = {
      {"LineTo", [](TKxGPPath* p) { p->LineTo(TPointF(50, 60)); }},
      {"CurveTo", [](TKxGPPath* p) { p->CurveTo(TPointF(0, 90), TPointF(90, 90), TPointF(90, 0)); }},
      {"AddEllipse", [](TKxGPPath* p) { p->AddEllipse(TRectF(-20, -20, 0, 0)); }},
      {"Translate", [](TKxGPPath* p) { p->Translate(7, -3); }},
      {"Scale", [](TKxGPPath* p) { p->Scale(2, 3); }},
      {"Clear", [](TKxGPPath* p) { p->Clear(); }},
      {"Assign a model", [&](TKxGPPath* p) { p->Assign(&model); }},
      {"Assign a path",
       [](TKxGPPath* p) {
         auto other = NewPath(u"M100 100 L120 130");
         p->Assign(other.get());
       }},
      {"SetPathData",
       [](TKxGPPath* p) {
         auto other = NewPath(u"M-30 0 L0 -40");
         p->SetPathData(other->GetPathData());
       }},
      {"SetData", [](TKxGPPath* p) { p->SetData(u"M1 2 L3 4"); }},
      {"Widen", [&](TKxGPPath* p) { p->Widen(pen.get(), 0.25f); }},
      {"Append",
       [](TKxGPPath* p) {
         auto other = NewPath(u"M200 0 L210 10");
         p->Append(other.get(), false);
       }},
  };
  // Each change starts from a fresh square whose bounds are read first, so a kept value would go
  // stale; the clone computes its bounds anew, and reading twice checks the kept value stays put.
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    auto path = NewPath(u"M0 0 L10 0 L10 10 Z");
    EXPECT_EQ(path->GetBounds(), TRectF(0, 0, 10, 10));
    change(path.get());
    TOwned<TKxGPPath> fresh(path->Clone(nullptr));
    EXPECT_EQ(path->GetBounds(), fresh->GetBounds());
    EXPECT_EQ(path->GetBounds(), path->GetBounds());
  }
}

TEST(PathHitTest, FillFollowsTheFillRule) {
  // Two squares, one inside the other, drawn the same way round.
  auto path = NewPath(u"M0 0 L30 0 L30 30 L0 30 Z M10 10 L20 10 L20 20 L10 20 Z");
  // The default fill rule is even-odd.
  EXPECT_TRUE(path->IsVisiblePathPoint(5, 5, nullptr));
  EXPECT_FALSE(path->IsVisiblePathPoint(15, 15, nullptr)) << "even-odd leaves a hole";
  EXPECT_FALSE(path->IsVisiblePathPoint(TPointF(40, 5), nullptr));
  path->SetFillMode(TKxGPFillMode::fmNonZero);
  EXPECT_TRUE(path->IsVisiblePathPoint(15, 15, nullptr));
}

TEST(PathHitTest, OutlineFollowsThePenWidthAndKind) {
  auto path = NewPath(u"M0 0 L100 0");
  TOwned<TKxGPPen> pen(New<TKxGPPen>(nullptr));
  pen->SetThickness(4);
  // A pen of thickness 4 reaches 2 units either side of the line: y = 1.5 is on the outline, y = 3
  // is not, and a pen of kind bkNone hits nothing.
  EXPECT_TRUE(path->IsOutlineVisiblePathPoint(50, 1.5f, pen.get(), nullptr));
  EXPECT_FALSE(path->IsOutlineVisiblePathPoint(TPointF(50, 3), pen.get(), nullptr));
  pen->SetKind(TKxGPBrushKind::bkNone);
  EXPECT_FALSE(path->IsOutlineVisiblePathPoint(50, 0, pen.get(), nullptr));
}

// The forms without a canvas or pen use the owner canvas; with no owner they raise and leave the
// path as it was.
TEST(PathHitTest, WithoutOwnerTheOwnerFormsRaise) {
  auto path = NewPath(u"M0 0 L10 0 L10 10 Z");
  try {
    path->IsVisiblePathPoint(5, 1);
    FAIL() << "no exception";
  } catch (const EGDIPException& e) {
    EXPECT_EQ(Utf8(e.Message()), "TKxGPPath has no owner");
  }
  EXPECT_THROW(path->IsOutlineVisiblePathPoint(5, 0), EGDIPException);
  EXPECT_THROW(path->Widen(0.25f), EGDIPException);
  EXPECT_THROW(path->Outline(0.25f), EGDIPException);
  EXPECT_EQ(path->Count(), 3) << "the path is unchanged";
}

// A canvas over a bitmap, for the hit tests that use the owner canvas.
class PathCanvasTest : public testing::Test {
protected:
  void SetUp() override {
    using namespace GdiPlus;
    // A 32 by 32 ARGB bitmap, its graphics context and a DC from it; TearDown releases them in
    // reverse order.
    ASSERT_EQ(GdipCreateBitmapFromScan0(32, 32, 0, PixelFormat32bppARGB, nullptr, &FBitmap), Ok);
    ASSERT_EQ(GdipGetImageGraphicsContext(FBitmap, &FSurface), Ok);
    ASSERT_EQ(GdipGetDC(FSurface, &FDC), Ok);
  }
  void TearDown() override {
    GdiPlus::GdipReleaseDC(FSurface, FDC);
    GdiPlus::GdipDeleteGraphics(FSurface);
    GdiPlus::GdipDisposeImage(FBitmap);
  }
  GdiPlus::GpBitmap* FBitmap = nullptr;
  GdiPlus::GpGraphics* FSurface = nullptr;
  GdiPlus::HDC FDC = nullptr;
};

TEST_F(PathCanvasTest, OwnerFormsTestWithTheOwnerCanvas) {
  TKxGPCanvas* canvas = New<TKxGPCanvas>(FDC);
  auto* path = New<TKxGPPath>(canvas);
  path->AddRectangle(TRectF(0, 0, 10, 10));
  EXPECT_TRUE(path->IsVisiblePathPoint(5, 5));
  EXPECT_FALSE(path->IsVisiblePathPoint(TPointF(15, 5)));
  EXPECT_TRUE(path->IsVisiblePathPoint(5, 5, canvas));
  Free(canvas);  // frees the path with it
}

TEST_F(PathCanvasTest, OutlineHitTestUsesTheOwnerCanvasPen) {
  TKxGPCanvas* canvas = New<TKxGPCanvas>(FDC);
  auto* path = New<TKxGPPath>(canvas);
  path->SetData(u"M0 0 L100 0");
  canvas->GetPen()->SetThickness(4);
  // The owner canvas's pen of thickness 4 decides the hit, as an explicit pen did above.
  EXPECT_TRUE(path->IsOutlineVisiblePathPoint(50, 1.5f));
  EXPECT_FALSE(path->IsOutlineVisiblePathPoint(TPointF(50, 3)));
  canvas->GetPen()->SetKind(TKxGPBrushKind::bkNone);
  EXPECT_FALSE(path->IsOutlineVisiblePathPoint(50, 0));
  Free(path);
  Free(canvas);
}

TEST_F(PathCanvasTest, WidenReplacesThePathByTheOutlineOfTheOwnerPenStroke) {
  TKxGPCanvas* canvas = New<TKxGPCanvas>(FDC);
  auto* path = New<TKxGPPath>(canvas);
  path->SetData(u"M0 0 L100 0");
  canvas->GetPen()->SetThickness(10);
  // Widening with a 10-thick owner pen replaces the line by its stroke outline, a band from y = -5
  // to 5 that fills at y = 0.
  path->Widen(0.25f);
  const TRectF bounds = path->GetBounds();
  EXPECT_NEAR(bounds.Top, -5, 0.01);
  EXPECT_NEAR(bounds.Bottom, 5, 0.01);
  EXPECT_NEAR(bounds.Left, 0, 0.01);
  EXPECT_NEAR(bounds.Right, 100, 0.01);
  for (const float y : {-4.5f, 0.0f, 4.5f}) EXPECT_TRUE(path->IsVisiblePathPoint(50, y, nullptr)) << y;
  for (const float y : {-5.5f, 5.5f}) EXPECT_FALSE(path->IsVisiblePathPoint(50, y, nullptr)) << y;
  // LastPoint is refreshed to the new last point of the widened path.
  ExpectPoint(path->LastPoint(), path->GetPoints(path->Count() - 1).Point.X,
              path->GetPoints(path->Count() - 1).Point.Y);
  Free(canvas);  // frees the path with it
}

TEST_F(PathCanvasTest, OutlineMergesOverlapsAndKeepsTheFillRule) {
  TKxGPCanvas* canvas = New<TKxGPCanvas>(FDC);
  auto* path = New<TKxGPPath>(canvas);
  // Two squares overlapping from 10 to 20 and a flat triangle whose vertices lie on one line.
  path->SetData(u"M0 0 H20 V20 H0 Z M10 10 H30 V30 H10 Z M40 40 L50 50 L60 60 Z");
  EXPECT_FALSE(path->IsVisiblePathPoint(15, 15, nullptr)) << "even-odd leaves the overlap out";
  int changes = 0;
  path->SetOnChange([&changes](TObject*) { ++changes; });

  // Outline replaces the figures by their merged outline in a single change, so the overlap is
  // inside now; the flat triangle encloses nothing and is gone.
  path->Outline(0.25f);

  EXPECT_EQ(changes, 1);
  EXPECT_EQ(path->GetFillMode(), TKxGPFillMode::fmEvenOdd);
  EXPECT_TRUE(path->IsVisiblePathPoint(15, 15, nullptr)) << "the overlap is inside the outline";
  EXPECT_TRUE(path->IsVisiblePathPoint(5, 5, nullptr));
  EXPECT_FALSE(path->IsVisiblePathPoint(25, 5, nullptr));
  const std::vector<Kind> kinds = MoveKinds(path);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::ppMoveTo), 1) << "one figure; the flat one is gone";
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::ppCurveTo), 0);
  EXPECT_EQ(path->GetBounds(), TRectF(0, 0, 30, 30));
  const TPointF last = path->GetPoints(path->Count() - 1).Point;
  ExpectPoint(path->LastPoint(), last.X, last.Y);
  Free(canvas);  // frees the path with it
}

TEST_F(PathCanvasTest, OutlineOfPointsItCannotTakeRaisesAndLeavesThePath) {
  TKxGPCanvas* canvas = New<TKxGPCanvas>(FDC);
  auto* path = New<TKxGPPath>(canvas);
  // A vertex at 1e20 is more than the outline can take: the call raises and the three points stay.
  path->AddPolygon({TPointF(0, 0), TPointF(1e20f, 0), TPointF(0, 10)});
  EXPECT_THROW(path->Outline(0.25f), EGDIPException);
  EXPECT_EQ(path->Count(), 3);
  Free(path);
  Free(canvas);
}

TEST(PathTest, WidenWithAPenNeedsNoOwner) {
  auto path = NewOwned<TKxGPPath>(nullptr);
  path->SetData(u"M0 0 L100 0");
  auto pen = NewOwned<TKxGPPen>(nullptr);
  pen->SetThickness(6);
  // An explicit pen works without an owner: thickness 6 gives a band from y = -3 to 3.
  path->Widen(pen.get(), 0.25f);
  const TRectF bounds = path->GetBounds();
  EXPECT_NEAR(bounds.Top, -3, 0.01);
  EXPECT_NEAR(bounds.Bottom, 3, 0.01);
  EXPECT_NEAR(bounds.Right, 100, 0.01);
  pen->SetKind(TKxGPBrushKind::bkNone);  // no GDI+ pen to widen with
  EXPECT_THROW(path->Widen(pen.get(), 0.25f), EGDIPException);
}

TEST_F(PathCanvasTest, TextAtAPointIsLaidOutInTheMeasuredRectangle) {
  TKxGPCanvas* canvas = New<TKxGPCanvas>(FDC);
  auto* font = New<TKxGPFont>(nullptr);
  font->SetName(u"DejaVu Sans");
  font->SetSize(20);

  // Measured by the owner canvas.
  auto* measured = New<TKxGPPath>(canvas);
  measured->AddText(TPointF(10, 10), u"Hi", font, nullptr);
  TRectF expected(10, 10, 10, 10);
  canvas->MeasureText(expected, u"Hi", nullptr, font);
  ASSERT_GT(measured->Count(), 0);
  TRectF bounds = measured->GetBounds();
  EXPECT_GE(bounds.Left, expected.Left);
  EXPECT_GE(bounds.Top, expected.Top);
  EXPECT_LE(bounds.Right, expected.Right);
  EXPECT_LE(bounds.Bottom, expected.Bottom);

  // Without any canvas: Size per character wide, the font's height high.
  auto* estimated = New<TKxGPPath>(nullptr);
  estimated->AddText(TPointF(10, 10), u"Hi", font, nullptr);
  ASSERT_GT(estimated->Count(), 0);
  bounds = estimated->GetBounds();
  EXPECT_GE(bounds.Left, 10);
  EXPECT_GE(bounds.Top, 10);
  // Two characters of size 20 give at most 40 units of width, so the right edge is at most 50.
  EXPECT_LE(bounds.Right, 50);
  EXPECT_LE(bounds.Bottom, 10 + font->GetHeight());

  Free(estimated);
  Free(font);
  Free(canvas);  // frees the measured path
}

// ---------------------------------------------------------------------------
// Ownership, copies and conversions

TEST(PathOwnership, ClonesBelongToTheGivenCanvasOrTheSourceOwner) {
  TKxGPCanvas* canvas = New<TKxGPCanvas>(nullptr);
  TKxGPCanvas* other = New<TKxGPCanvas>(nullptr);
  auto* path = New<TKxGPPath>(canvas);
  path->SetData(u"M0 0 L10 0 L10 10 Z");
  path->SetFillMode(TKxGPFillMode::fmNonZero);

  // Clone with nullptr keeps the source's owner; Clone with a canvas hands the copy to it, along
  // with the fill mode and figures.
  TKxGPPath* sameOwner = path->Clone(nullptr);
  TKxGPPath* moved = path->Clone(other);
  EXPECT_EQ(sameOwner->GetOwner(), canvas);
  EXPECT_EQ(moved->GetOwner(), other);
  EXPECT_EQ(moved->GetFillMode(), TKxGPFillMode::fmNonZero);
  EXPECT_EQ(Utf8(moved->GetData()), "M0,0 L10,0 L10,10 Z ");
  // The base-class Clone also copies the figures.
  auto* base = static_cast<TKxGPPath*>(path->TKxGPGraphicsObject::Clone());
  EXPECT_EQ(Utf8(base->GetData()), Utf8(path->GetData()));

  // Freed in every order: by hand before the canvas, with the canvas, and a
  // canvas freed while its objects' copies live elsewhere.
  Free(sameOwner);
  Free(canvas);  // frees path and base
  // moved belongs to other, so freeing canvas leaves it intact.
  EXPECT_TRUE(other->OwnsGPObject(moved));
  EXPECT_EQ(Utf8(moved->GetData()), "M0,0 L10,0 L10,10 Z ");
  Free(other);
}

TEST(PathOwnership, AssignCopiesFiguresAndFillRule) {
  auto source = NewPath(u"M0 0 L10 0 L10 10 Z");
  source->SetFillMode(TKxGPFillMode::fmNonZero);
  auto copy = NewPath(u"M5 5 L6 6");
  // Assign copies the figures, the fill mode and the current point, and the copy keeps them after
  // the source is cleared.
  copy->Assign(source.get());
  EXPECT_EQ(copy->GetFillMode(), TKxGPFillMode::fmNonZero);
  source->Clear();
  EXPECT_EQ(Utf8(copy->GetData()), "M0,0 L10,0 L10,10 Z ") << "the copy is independent";
  ExpectPoint(copy->LastPoint(), 10, 10);
  // Assigning a path to itself leaves its points as they were.
  copy->Assign(copy.get());
  EXPECT_EQ(copy->Count(), 3);

  TKxPosition position;
  // An unrelated type raises EConvertError.
  EXPECT_THROW(copy->Assign(&position), EConvertError);
}

TEST(PathConversion, ToAndFromThePathModel) {
  TKxPathData model;
  model.SetPathString(u"M0 0 L10 0 C 10 5 5 10 0 10 Z M20 20 L30 20");
  model.SetFillMode(TKxFillMode::kfmNonZero);

  auto path = NewPath(u"M1 1 L2 2");
  int changes = 0;
  path->SetOnChange([&](TObject*) { ++changes; });
  // With OnChange hooked, the model's figures are applied step by step, each step firing.
  path->Assign(&model);
  EXPECT_GT(changes, 1) << "each step is notified";
  EXPECT_EQ(path->GetFillMode(), TKxGPFillMode::fmNonZero);
  EXPECT_EQ(Utf8(path->GetData()), "M0,0 L10,0 C10,5 5,10 0,10 Z M20,20 L30,20 ");

  // Back through the model's fallback to the path's AssignTo.
  TKxPathData back;
  int modelChanges = 0;
  back.SetOnChange([&](TObject*) { ++modelChanges; });
  back.Assign(path.get());
  EXPECT_EQ(modelChanges, 1) << "one bracket";
  EXPECT_EQ(back.GetFillMode(), TKxFillMode::kfmNonZero);
  EXPECT_TRUE(back.Equals(&model));

  TKxPathData empty;
  changes = 0;
  // An empty model clears the path with one notification.
  path->Assign(&empty);
  EXPECT_EQ(path->Count(), 0);
  EXPECT_EQ(changes, 1) << "emptying is notified";
}

// A path with no one watching its change event takes the model's figures in
// whole runs; the result must be the native path the single steps build.
TEST(PathConversion, UnwatchedCopyOfTheModelEqualsTheStepByStepCopy) {
  const char16_t* cases[] = {
      u"",
      u"M0 0 L10 0 L10 10 Z",
      u"M0 0 C1 2 3 4 5 6 C7 8 9 10 11 12 L0 0 L3 3 C1 1 2 2 3 3 Z",
      u"M5 5 Z M1 1 L2 2",
      u"M0 0 L10 0 Z L5 5 C6 6 7 7 8 8",
      u"M0 0 L0 0 L0 0 C0 0 0 0 0 0",
      u"M0 0 L5 5 M5 5 L6 6 M6 6 C7 7 8 8 9 9",
      u"M0 0 Z Z M1 1 M2 2 M3 3 L4 4",
      u"M1.5 2.25 l3 4 c1 1 2 2 3 3 s4 4 5 5 q1 1 2 2 t3 3 a5 5 0 0 1 10 0 h5 v5 z m2 2 z",
  };
  for (const char16_t* text : cases) {
    SCOPED_TRACE(Utf8(text));
    TKxPathData model;
    model.SetPathString(text);
    auto stepped = NewPath(u"M1 1 L2 2 Z");
    int changes = 0;
    // Hooking OnChange sends stepped down the step-by-step route, while the unwatched batched path
    // takes whole runs. Points, kinds and close flags must then match one by one.
    stepped->SetOnChange([&](TObject*) { ++changes; });
    stepped->Assign(&model);
    auto batched = NewPath(u"M1 1 L2 2 Z");
    batched->Assign(&model);

    // The cases cover an empty model, repeated closes, moves with no drawing, drawing after a
    // close, zero-length segments, and a mix of relative commands with dropped quadratics and an
    // arc.
    const TKxGPPathData a = stepped->GetPathData(), b = batched->GetPathData();
    ASSERT_EQ(a.Points.size(), b.Points.size());
    for (size_t i = 0; i < a.Points.size(); ++i) {
      EXPECT_EQ(a.Points[i].X, b.Points[i].X) << i;
      EXPECT_EQ(a.Points[i].Y, b.Points[i].Y) << i;
      EXPECT_EQ(static_cast<int>(a.Kinds[i].GetKind()), static_cast<int>(b.Kinds[i].GetKind())) << i;
      EXPECT_EQ(a.Kinds[i].GetFlags().Contains(TKxGPPathPointFlag::pfClose),
                b.Kinds[i].GetFlags().Contains(TKxGPPathPointFlag::pfClose))
          << i;
    }
    EXPECT_EQ(stepped->LastPoint(), batched->LastPoint());
    // Both go on from the same current point.
    stepped->LineToRel(TPointF(1, 1));
    batched->LineToRel(TPointF(1, 1));
    EXPECT_EQ(Utf8(stepped->GetData()), Utf8(batched->GetData()));
    EXPECT_GE(changes, 1);
  }
}

TEST(PathPoints, PathDataRoundTripsAndEmptyDataEmptiesThePath) {
  auto path = NewPath(u"M0 0 L10 0 C 10 5 5 10 0 10 Z");
  const TKxGPPathData data = path->GetPathData();
  auto copy = NewPath();
  copy->SetPathData(data);
  EXPECT_EQ(Utf8(copy->GetData()), Utf8(path->GetData()));
  ExpectPoint(copy->LastPoint(), 0, 10);

  copy->SetPathData(TKxGPPathData());
  EXPECT_EQ(copy->Count(), 0);

  TKxGPPathData uneven = data;
  uneven.Kinds.pop_back();
  // Kinds one shorter than Points is rejected with EGDIPException.
  EXPECT_THROW(copy->SetPathData(uneven), EGDIPException);
}

// ---------------------------------------------------------------------------
// Point views

TEST(PathViews, EmptyPathEnumeratesNothing) {
  auto path = NewPath();
  EXPECT_TRUE(MoveKinds(path.get()).empty());
  EXPECT_EQ(path->Kinds()->Count(), 0);
  EXPECT_EQ(path->Values()->Count(), 0);
  EXPECT_TRUE(path->Kinds()->ToArray().empty());
  EXPECT_TRUE(path->Values()->ToArray().empty());
}

TEST(PathViews, EnumerateKindsAndPointsOfTheCache) {
  auto path = NewPath();
  path->MoveTo(0, 0)->LineTo(10, 0);
  EXPECT_THAT(MoveKinds(path.get()), testing::ElementsAre(Kind::ppMoveTo, Kind::ppLineTo));
  // Kinds() and Values() hand out the same collection object on each call.
  EXPECT_EQ(path->Kinds(), path->Kinds());
  EXPECT_EQ(path->Values(), path->Values());

  std::vector<TPointF> points;
  for (const TPointF& p : *path->Values()) points.push_back(p);
  EXPECT_THAT(points, testing::ElementsAre(TPointF(0, 0), TPointF(10, 0)));
  std::vector<Kind> kinds;
  for (const TKxGPPathPointKind k : *path->Kinds()) kinds.push_back(k.GetKind());
  EXPECT_THAT(kinds, testing::ElementsAre(Kind::ppMoveTo, Kind::ppLineTo));
}

TEST(PathViews, EnumeratorsKeepTheirSnapshotAndToArrayIsCurrent) {
  auto path = NewPath(u"M0 0 L10 0");
  // The enumerator taken before LineTo keeps the two points it saw, while ToArray on the
  // collection taken earlier reads the refreshed cache and sees three.
  TKxGPPath::TPathPointEnumerator before = path->GetEnumerator();
  TKxGPPath::TPointCollection* values = path->Values();
  path->LineTo(20, 0);
  EXPECT_EQ(values->ToArray().size(), 3u) << "sized and filled from the same refreshed cache";

  int seen = 0;
  while (before.MoveNext()) ++seen;
  EXPECT_EQ(seen, 2);
}

}  // namespace
