// The path model TKxPathData: drawing, shapes, measuring, changes, copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/rtl/System.Math.h"
#include "tests/common/KxGraphics/KxGraphicsUnderTest.h"

using namespace System;
using namespace KxGraphicsUnderTest;

namespace {

using Kind = TKxPathPointKind;

using PathPtr = TObjectPtr<TKxPathData>;
PathPtr NewPath() { return PathPtr(New<TKxPathData>()); }

void ExpectPointNear(const TPointF& actual, const TPointF& expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.X, expected.X, eps);
  EXPECT_NEAR(actual.Y, expected.Y, eps);
}

std::vector<Kind> Kinds(const TKxPathData& path) {
  std::vector<Kind> kinds;
  for (int i = 0; i < path.GetCount(); ++i) kinds.push_back(path.GetPoint(i).Kind);
  return kinds;
}

// Counts the change events of a path.
struct ChangeCounter {
  int count = 0;
  void Attach(TKxPathData& path) {
    path.SetOnChange([this, &path](TObject* sender) {
      EXPECT_EQ(sender, &path);
      ++count;
    });
  }
};

TEST(KxPathData, DrawingFollowsSvgFigures) {
  auto path = NewPath();
  EXPECT_TRUE(path->IsEmpty());
  path->LineTo({10, 0});  // no figure yet: starts one at the current point (0, 0)
  path->LineTo({10, 10});
  path->ClosePath();
  path->ClosePath();       // nothing left to close
  path->LineTo({20, 20});  // after a close the next figure starts at the closed one's start
  path->MoveTo({5, 5});
  path->CurveTo({6, 6}, {7, 7}, {8, 8});
  EXPECT_EQ(Kinds(*path), (std::vector<Kind>{Kind::kpkMoveTo, Kind::kpkLineTo, Kind::kpkLineTo, Kind::kpkClose,
                                             Kind::kpkMoveTo, Kind::kpkLineTo, Kind::kpkMoveTo, Kind::kpkCurveTo,
                                             Kind::kpkCurveTo, Kind::kpkCurveTo}));
  EXPECT_EQ(path->GetPoint(3).Point, TPointF(0, 0));  // the close point records the figure's start
  EXPECT_EQ(path->GetPoint(4).Point, TPointF(0, 0));
  EXPECT_EQ(path->GetPoint(9).Point, TPointF(8, 8));
  EXPECT_FALSE(path->IsEmpty());

  path->Clear();
  EXPECT_TRUE(path->IsEmpty());
  path->LineTo({1, 1});  // Clear also resets the current point
  EXPECT_EQ(path->GetPoint(0).Point, TPointF(0, 0));
}

TEST(KxPathData, GetPointChecksItsIndex) {
  auto path = NewPath();
  path->MoveTo({1, 2});
  EXPECT_EQ(path->GetPoint(0), (TKxPathPoint{{1, 2}, Kind::kpkMoveTo}));
  EXPECT_THROW(path->GetPoint(1), EArgumentOutOfRangeException);
  EXPECT_THROW(path->GetPoint(-1), EArgumentOutOfRangeException);
}

TEST(KxPathData, ChangesFireOncePerOutermostUpdate) {
  auto path = NewPath();
  ChangeCounter changes;
  changes.Attach(*path);

  path->MoveTo({0, 0});
  path->LineTo({1, 0});
  EXPECT_EQ(changes.count, 2);

  path->BeginUpdate();
  path->BeginUpdate();
  path->LineTo({2, 0});
  path->AddRectangle({0, 0, 5, 5});
  path->EndUpdate();
  EXPECT_EQ(changes.count, 2);  // still inside the outer bracket
  path->EndUpdate();
  EXPECT_EQ(changes.count, 3);

  path->BeginUpdate();
  path->EndUpdate();  // nothing changed: no event
  path->EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(changes.count, 3);

  path->AddEllipse({0, 0, 10, 10});  // a compound operation fires once
  path->SetFillMode(TKxFillMode::kfmNonZero);
  path->SetFillMode(TKxFillMode::kfmNonZero);  // unchanged: no event
  EXPECT_EQ(changes.count, 5);

  path->Clear();
  path->Clear();          // already empty: no event
  path->Translate(1, 1);  // nothing to move: no event
  EXPECT_EQ(changes.count, 6);
}

// A change handler may raise: every compound operation lets the exception
// reach its caller (it used to end the update bracket in a destructor, where
// a raise ends the process) and leaves the bracket closed.
TEST(KxPathData, ARaisingChangeHandlerReachesTheCallerOfACompoundOperation) {
  const std::vector<std::pair<const char*, std::function<void(TKxPathData&)>>> operations = {
      {"AddArc",
       [](TKxPathData& p) {
         p.AddArc({5, 5}, {5, 5}, 0, 90);
       }},
      {"AddEllipse",
       [](TKxPathData& p) {
         p.AddEllipse({0, 0, 10, 10});
       }},
      {"AddRectangle",
       [](TKxPathData& p) {
         p.AddRectangle({0, 0, 10, 10});
       }},
      {"AddRoundRectangle",
       [](TKxPathData& p) {
         p.AddRectangle({0, 0, 10, 10}, 2, 2, TKxCorners{TKxCorner::kcTopLeft}, TKxCornerType::kctRound);
       }},
      {"AddPolygon",
       [](TKxPathData& p) {
         p.AddPolygon({{0, 0}, {5, 0}, {5, 5}});
       }},
      {"SetPathString", [](TKxPathData& p) { p.SetPathString(u"M0 0 L10 10 Z"); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    auto path = NewPath();
    int calls = 0;
    path->SetOnChange([&](TObject*) {
      ++calls;
      throw EAbort(u"handler");
    });
    EXPECT_THROW(operation(*path), EAbort);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(path->IsEmpty());
    path->SetOnChange(nullptr);
    int later = 0;
    path->SetOnChange([&](TObject*) { ++later; });
    path->LineTo({1, 2});  // the bracket was closed: the next change fires at once
    EXPECT_EQ(later, 1);
  }
}

TEST(KxPathData, AddArcUsesClockwiseDegrees) {
  auto path = NewPath();
  path->AddArc({0, 0}, {10, 10}, 0, 90);
  ASSERT_EQ(path->GetCount(), 4);  // a move and one quarter curve
  ExpectPointNear(path->GetPoint(0).Point, {10, 0});
  ExpectPointNear(path->GetPoint(3).Point, {0, 10});

  path->Clear();
  path->AddArc({5, 5}, {10, 10}, 180, -90);
  ExpectPointNear(path->GetPoint(0).Point, {-5, 5});
  ExpectPointNear(path->GetPoint(path->GetCount() - 1).Point, {5, 15});  // 90 degrees: down the page
}

TEST(KxPathData, AddArcStaysOnTheEllipse) {
  auto path = NewPath();
  path->AddArc({10, 20}, {40, 20}, 30, 300);
  const TPointF first = path->GetPoint(0).Point;
  const TPointF last = path->GetPoint(path->GetCount() - 1).Point;
  // The angles name the rays through the end points, as GDI+ measures them.
  EXPECT_NEAR(std::atan2(first.Y - 20, first.X - 10), DegToRad(30), 1e-5);
  EXPECT_NEAR(std::atan2(last.Y - 20, last.X - 10), DegToRad(330 - 360), 1e-5);
  path->Flatten(0.01f);
  for (const TKxPoints& polygon : path->ToPolygons())
    for (const TPointF& p : polygon) {
      const double e = std::pow((p.X - 10) / 40.0, 2) + std::pow((p.Y - 20) / 20.0, 2);
      EXPECT_NEAR(e, 1, 3e-3);
    }
}

TEST(KxPathData, AddArcClampsTheSweepAndJoinsOpenFigures) {
  auto path = NewPath();
  path->AddArc({0, 0}, {10, 10}, 0, 720);  // one turn, in four quarter curves
  ASSERT_EQ(path->GetCount(), 13);
  ExpectPointNear(path->GetPoint(12).Point, {10, 0});

  path->Clear();
  path->MoveTo({0, 0});
  path->AddArc({0, 0}, {10, 10}, 0, 45);  // a pie: the arc continues the open figure
  EXPECT_EQ(Kinds(*path), (std::vector<Kind>{Kind::kpkMoveTo, Kind::kpkLineTo, Kind::kpkCurveTo, Kind::kpkCurveTo,
                                             Kind::kpkCurveTo}));

  path->Clear();
  path->AddArc({0, 0}, {10, 10}, 0, 0);  // no sweep: nothing
  EXPECT_TRUE(path->IsEmpty());
}

TEST(KxPathData, AddEllipseIsAClosedFigureInItsRectangle) {
  auto path = NewPath();
  path->AddEllipse({0, 0, 100, 50});
  EXPECT_EQ(path->GetCount(), 14);
  EXPECT_EQ(path->GetPoint(13).Kind, Kind::kpkClose);
  const TRectF b = path->GetBounds();
  EXPECT_NEAR(b.Left, 0, 1e-3);
  EXPECT_NEAR(b.Top, 0, 1e-3);
  EXPECT_NEAR(b.Right, 100, 1e-3);
  EXPECT_NEAR(b.Bottom, 50, 1e-3);
  EXPECT_TRUE(path->PointInPath({50, 25}));
  EXPECT_FALSE(path->PointInPath({3, 3}));
}

TEST(KxPathData, RectangleCornerTypes) {
  // A 100 x 60 rectangle with radii 10; probes near the top-left corner.
  const TPointF deep{1, 1}, middle{6, 6}, edge{9, 9}, beside{11, 1};
  struct Case {
    const char* name;
    TKxCornerType type;
    bool deep, middle, edge;
  };
  const Case cases[] = {
      {"round", TKxCornerType::kctRound, false, true, true},
      {"bevel", TKxCornerType::kctBevel, false, true, true},
      {"inner round", TKxCornerType::kctInnerRound, false, false, true},
      {"inner line", TKxCornerType::kctInnerLine, false, false, false},
      {"out of range draws round", TKxCornerType(7), false, true, true},
  };
  const TKxCorners topLeft{TKxCorner::kcTopLeft};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = NewPath();
    path->AddRectangle({0, 0, 100, 60}, 10, 10, topLeft, c.type);
    EXPECT_EQ(path->PointInPath(deep), c.deep);
    EXPECT_EQ(path->PointInPath(middle), c.middle);
    EXPECT_EQ(path->PointInPath(edge), c.edge);
    EXPECT_TRUE(path->PointInPath(beside));
    EXPECT_TRUE(path->PointInPath({99, 1}));  // corners outside the set stay square
    EXPECT_TRUE(path->PointInPath({99, 59}));
    EXPECT_TRUE(path->PointInPath({1, 59}));
    EXPECT_EQ(path->GetPoint(path->GetCount() - 1).Kind, Kind::kpkClose);
    EXPECT_EQ(path->GetBounds(), TRectF(0, 0, 100, 60));
  }
}

TEST(KxPathData, RectangleRadiiAreLimitedToHalfTheSides) {
  auto path = NewPath();
  const TKxCorners all{TKxCorner::kcTopLeft, TKxCorner::kcTopRight, TKxCorner::kcBottomLeft, TKxCorner::kcBottomRight};
  path->AddRectangle({0, 0, 40, 10}, 50, 50, all, TKxCornerType::kctRound);
  for (int i = 0; i < path->GetCount(); ++i) {  // control points too stay inside
    const TPointF p = path->GetPoint(i).Point;
    EXPECT_TRUE(p.X >= 0 && p.X <= 40 && p.Y >= 0 && p.Y <= 10) << i;
  }
  EXPECT_FALSE(path->PointInPath({0.5f, 0.5f}));
  EXPECT_TRUE(path->PointInPath({20, 5}));

  // Without radii, or without corners, a plain rectangle.
  for (auto [rx, corners] : {std::pair{0.0f, all}, std::pair{-5.0f, all}, std::pair{5.0f, TKxCorners{}}}) {
    auto plain = NewPath();
    plain->AddRectangle({40, 10, 0, 0}, rx, 5, corners, TKxCornerType::kctRound);
    auto expected = NewPath();
    expected->AddRectangle({0, 0, 40, 10});
    EXPECT_TRUE(plain->Equals(expected.get()));
  }
}

TEST(KxPathData, AddPolygonAddsAnOpenFigure) {
  auto path = NewPath();
  ChangeCounter changes;
  changes.Attach(*path);
  path->AddPolygon({});
  EXPECT_EQ(changes.count, 0);
  path->AddPolygon({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(Kinds(*path), (std::vector<Kind>{Kind::kpkMoveTo, Kind::kpkLineTo, Kind::kpkLineTo}));
  path->ClosePath();
  EXPECT_EQ(path->GetPoint(3).Point, TPointF(0, 0));
}

TEST(KxPathData, BoundsOfARotatedRectangleAreTheBoxOfItsCorners) {
  auto path = NewPath();
  const TRectF r(10, 20, 50, 40);
  path->AddRectangle(r);
  const TMatrix m = CreateRotationKxMatrix(r.CenterPoint(), float(Pi / 4));
  path->ApplyMatrix(m);
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  for (TPointF corner : {r.TopLeft(), TPointF(r.Right, r.Top), r.BottomRight(), TPointF(r.Left, r.Bottom)}) {
    const TPointF p = KxMatrixMultiply(corner, m);
    left = std::min(left, p.X);
    top = std::min(top, p.Y);
    right = std::max(right, p.X);
    bottom = std::max(bottom, p.Y);
  }
  const TRectF b = path->GetBounds();
  EXPECT_FLOAT_EQ(b.Left, left);
  EXPECT_FLOAT_EQ(b.Top, top);
  EXPECT_FLOAT_EQ(b.Right, right);
  EXPECT_FLOAT_EQ(b.Bottom, bottom);
}

TEST(KxPathData, BoundsFollowTheCurveNotItsControlPoints) {
  auto path = NewPath();
  EXPECT_EQ(path->GetBounds(), TRectF());
  path->MoveTo({0, 0});
  path->CurveTo({0, 10}, {10, 10}, {10, 0});
  const TRectF b = path->GetBounds();
  EXPECT_FLOAT_EQ(b.Left, 0);
  EXPECT_FLOAT_EQ(b.Right, 10);
  EXPECT_FLOAT_EQ(b.Top, 0);
  EXPECT_NEAR(b.Bottom, 7.5, 1e-5);  // the curve's lowest point, not the control points' 10
}

TEST(KxPathData, TransformsMoveEveryPointAndTheCurrentPoint) {
  auto path = NewPath();
  path->AddRectangle({10, 10, 20, 30});
  path->Translate(-10, -10);
  path->Scale(2, 3);
  EXPECT_EQ(path->GetBounds(), TRectF(0, 0, 20, 60));
  path->LineTo({1, 1});  // after the close the figure restarts at the moved start
  EXPECT_EQ(path->GetPoint(path->GetCount() - 2).Point, TPointF(0, 0));

  path->Clear();
  path->AddRectangle({10, 10, 20, 30});
  path->FitToRect({0, 0, 100, 100});
  EXPECT_EQ(path->GetBounds(), TRectF(0, 0, 100, 100));

  path->Clear();
  path->MoveTo({0, 5});
  path->LineTo({10, 5});  // no height: FitToRect leaves it
  path->FitToRect({0, 0, 100, 100});
  EXPECT_EQ(path->GetBounds(), TRectF(0, 5, 10, 5));
}

TEST(KxPathData, FlattenLeavesOnlyLinesCloseToTheCurve) {
  auto path = NewPath();
  path->AddEllipse({-100, -100, 100, 100});
  path->MoveTo({0, 0});
  path->LineTo({5, 5});
  ChangeCounter changes;
  changes.Attach(*path);
  path->Flatten(0.25f);
  EXPECT_EQ(changes.count, 1);
  for (int i = 0; i < path->GetCount(); ++i) {
    const TKxPathPoint p = path->GetPoint(i);
    EXPECT_NE(p.Kind, Kind::kpkCurveTo);
    if (i < path->GetCount() - 3) {
      EXPECT_NEAR(p.Point.Length(), 100, 0.3);
    }
  }
  // Chord midpoints too lie within the tolerance (plus the Bezier circle's own error).
  for (int i = 1; i < path->GetCount() - 3; ++i) {
    const TPointF mid = (path->GetPoint(i - 1).Point + path->GetPoint(i).Point) * 0.5f;
    EXPECT_GT(mid.Length(), 100 - 0.3);
  }
  EXPECT_EQ(path->GetPoint(path->GetCount() - 1).Point, TPointF(5, 5));

  path->Flatten(0.25f);  // nothing left to flatten: no change
  EXPECT_EQ(changes.count, 1);

  auto tiny = NewPath();
  tiny->MoveTo({0, 0});
  tiny->CurveTo({0, 1e30f}, {1e30f, 1e30f}, {1e30f, 0});
  tiny->Flatten(0);  // a tolerance of 0 falls back to the default; segments are capped
  EXPECT_LE(tiny->GetCount(), 1 + TKxPathData::MaxFlattenSegments);
}

TEST(KxPathData, PolygonsAndDistances) {
  auto path = NewPath();
  path->MoveTo({0, 0});
  path->LineTo({10, 0});
  path->LineTo({10, 10});
  path->ClosePath();
  path->MoveTo({20, 20});
  path->LineTo({30, 20});

  const std::vector<TKxPoints> polygons = path->ToPolygons();
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[0], (TKxPoints{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));  // closed: back to the start
  EXPECT_EQ(polygons[1], (TKxPoints{{20, 20}, {30, 20}}));

  const auto distances = path->GetDistances();
  ASSERT_EQ(distances.size(), 2u);
  const float diagonal = std::sqrt(200.0f);
  ASSERT_EQ(distances[0].size(), 4u);
  EXPECT_FLOAT_EQ(distances[0][0], 0);
  EXPECT_FLOAT_EQ(distances[0][1], 10);
  EXPECT_FLOAT_EQ(distances[0][2], 20);
  EXPECT_FLOAT_EQ(distances[0][3], 20 + diagonal);
  // The move between the figures adds nothing: the second runs on.
  ASSERT_EQ(distances[1].size(), 2u);
  EXPECT_FLOAT_EQ(distances[1][0], 20 + diagonal);
  EXPECT_FLOAT_EQ(distances[1][1], 30 + diagonal);
  EXPECT_NEAR(path->GetLength(), 30 + diagonal, 1e-5);
}

TEST(KxPathData, LengthOfCurvesIsMeasuredAlongThem) {
  auto path = NewPath();
  // Within 0.2 %, for small curves (which still get several segments each) and large ones.
  path->AddEllipse({0, 0, 2, 2});
  EXPECT_NEAR(path->GetLength(), 2 * Pi, 2 * Pi * 0.002);
  path->Clear();
  path->AddEllipse({0, 0, 200, 200});
  EXPECT_NEAR(path->GetLength(), 200 * Pi, 200 * Pi * 0.002);
  auto empty = NewPath();
  EXPECT_EQ(empty->GetLength(), 0);
  EXPECT_TRUE(empty->GetDistances().empty());
}

TEST(KxPathData, PointInPathHonoursTheFillMode) {
  auto path = NewPath();
  path->AddRectangle({0, 0, 100, 100});
  path->AddRectangle({25, 25, 75, 75});  // same direction: a hole only under even-odd
  path->SetFillMode(TKxFillMode::kfmEvenOdd);
  EXPECT_FALSE(path->PointInPath({50, 50}));
  EXPECT_TRUE(path->PointInPath({10, 50}));
  EXPECT_FALSE(path->PointInPath({150, 50}));
  path->SetFillMode(TKxFillMode::kfmNonZero);
  EXPECT_TRUE(path->PointInPath({50, 50}));
  EXPECT_TRUE(path->PointInPath({10, 50}));
  EXPECT_FALSE(path->PointInPath({150, 50}));

  auto open = NewPath();  // an open figure fills as if closed
  open->AddPolygon({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_TRUE(open->PointInPath({8, 2}));
  EXPECT_FALSE(open->PointInPath({2, 8}));
  EXPECT_FALSE(NewPath()->PointInPath({0, 0}));
}

TEST(KxPathData, AssignCopiesFiguresAndFillModeDeeply) {
  auto source = NewPath();
  source->SetFillMode(TKxFillMode::kfmNonZero);
  source->AddRectangle({0, 0, 10, 10});
  source->MoveTo({3, 3});
  auto copy = NewPath();
  ChangeCounter changes;
  changes.Attach(*copy);
  copy->Assign(source.get());
  EXPECT_EQ(changes.count, 1);
  EXPECT_TRUE(copy->Equals(source.get()));
  EXPECT_EQ(copy->GetFillMode(), TKxFillMode::kfmNonZero);
  source.reset();        // the copy owns its own points
  copy->LineTo({4, 4});  // and continues the copied open figure
  EXPECT_EQ(copy->GetPoint(copy->GetCount() - 2).Point, TPointF(3, 3));
  copy->Assign(copy.get());  // self-assignment changes nothing
  EXPECT_EQ(changes.count, 2);
}

TEST(KxPathData, AssignFromOtherClassesRaises) {
  auto path = NewPath();
  auto position = System::NewOwned<TKxPosition>();
  EXPECT_THROW(path->Assign(position.get()), EConvertError);
  EXPECT_THROW(path->Assign(nullptr), EConvertError);
}

TEST(KxPathData, EqualsComparesFiguresOnly) {
  auto a = NewPath(), b = NewPath();
  EXPECT_TRUE(a->Equals(b.get()));
  EXPECT_FALSE(a->Equals(nullptr));
  a->AddRectangle({0, 0, 1, 1});
  b->AddRectangle({0, 0, 1, 1});
  b->SetFillMode(TKxFillMode::kfmNonZero);
  EXPECT_TRUE(a->Equals(b.get()));
  b->Translate(0, 1e-3f);
  EXPECT_FALSE(a->Equals(b.get()));
}

}  // namespace
