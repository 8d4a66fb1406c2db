// Path data of the FMX build: a polygon's shape ends in one close point and
// a polyline's in none; a clip path's data is flat (no curves), the same
// object on every call, and keeps the clip rule of each child.
#include <gtest/gtest.h>

#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Containers.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

namespace {

using namespace KxFmx;
using KxFmxCommon::TKxPathPointKind;

int CountOf(TKxPathData* Path, TKxPathPointKind Kind) {
  int n = 0;
  for (int32_t i = 0; i < Path->GetCount(); ++i) n += Path->GetPoint(i).Kind == Kind;
  return n;
}

TEST(FmxShapePaths, APolygonClosesOnceAndAPolylineNever) {
  struct Case {
    const char16_t* Body;
    int Points, Closes;
  };
  const Case cases[] = {
      {u"<polygon points='0,0 10,0 10,10'/>", 4, 1},
      {u"<polyline points='0,0 10,0 10,10'/>", 3, 0},
      {u"<polygon points='0,0 10,0 10,10 0,0'/>", 5, 1},  // ends where it began: still one close
      {u"<polygon points='5,5'/>", 2, 1},
      {u"<polygon/>", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KxTest::Utf8(c.Body));
    auto doc = KxTest::LoadBody(c.Body);
    auto* shape = dynamic_cast<TSVGPolyline*>(doc->GetItem(0));
    ASSERT_NE(shape, nullptr);
    for (int pass = 0; pass < 2; ++pass) {  // rebuilt after a change, not closed twice
      TKxPathData* path = shape->GetShape();
      EXPECT_EQ(path->GetCount(), c.Points);
      EXPECT_EQ(CountOf(path, TKxPathPointKind::kpkClose), c.Closes);
      if (c.Closes) {
        EXPECT_EQ(path->GetPoint(path->GetCount() - 1).Kind, TKxPathPointKind::kpkClose);
      }
      shape->SetPoints(TSVGPointList(shape->GetPoints()));
    }
  }
}

TEST(FmxClipPaths, TheClipPathIsFlatAndKeptByTheClipPath) {
  auto doc = KxTest::LoadBody(
      u"<clipPath id='c'><circle cx='50' cy='50' r='20'/>"
      u"<rect x='0' y='0' width='10' height='10' clip-rule='evenodd'/></clipPath>");
  auto* clip = dynamic_cast<TSVGClipPath*>(doc->GetItem(0));
  ASSERT_NE(clip, nullptr);
  SVGTest::TSVGTestSurface surface(100, 100);
  TSVGClipRegion* region = clip->GetClipPath(surface.Canvas());
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(CountOf(region, TKxPathPointKind::kpkCurveTo), 0);
  EXPECT_GT(region->GetCount(), 16);  // the circle as many short lines
  const System::TRectF b = region->GetBounds();
  EXPECT_NEAR(b.Left, 0, 0.5);
  EXPECT_NEAR(b.Right, 70, 0.5);
  EXPECT_NEAR(b.Bottom, 70, 0.5);
  // Built anew in the same object.
  EXPECT_EQ(clip->GetClipPath(surface.Canvas()), region);
  EXPECT_EQ(region->GetBounds(), b);
  doc.reset();  // the clip path frees its data
}

}  // namespace
