// The FMX element controls: their defaults, the SVG matrix folded into the
// local matrix, the path control's wrap modes (layout, painting, hit tests)
// and the text control's own copy of its element.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "components/fmx/FMX.Kx.SVGCtrls/Panel.h"
#include "platform/rtl/System.TypInfo.h"
#include "svg/core/KxSVG.Text.h"
#include "tests/platform/fmx/FmxTestPixels.h"

namespace {

using namespace KxFmx;
using FmxTest::NearColor;
using FmxTest::PixelAt;
using KxFmxCommon::TKxPathData;
using System::TMatrix;
using System::TPointF;
using System::TRectF;

::testing::AssertionResult NearRect(const TRectF& Actual, const TRectF& Expected, float Tolerance = 0.01f) {
  // Each edge is compared on its own against an absolute tolerance, 0.01 unless given, so one
  // drifting edge fails the whole rectangle.
  if (std::abs(Actual.Left - Expected.Left) <= Tolerance && std::abs(Actual.Top - Expected.Top) <= Tolerance &&
      std::abs(Actual.Right - Expected.Right) <= Tolerance && std::abs(Actual.Bottom - Expected.Bottom) <= Tolerance)
    return ::testing::AssertionSuccess();
  // The message prints both rectangles as Left, Top, Right, Bottom, so it shows which edge
  // drifted.
  return ::testing::AssertionFailure() << "(" << Actual.Left << ", " << Actual.Top << ", " << Actual.Right << ", "
                                       << Actual.Bottom << ") is not near (" << Expected.Left << ", " << Expected.Top
                                       << ", " << Expected.Right << ", " << Expected.Bottom << ")";
}

// Points multiply as row vectors, so P * M applies M to P and a product A * B applies A first,
// then B.
TPointF Apply(const TMatrix& M, TPointF P) { return P * M; }

TEST(FmxElementControls, ShapeControlsStartBlackWithoutAStrokeAndPublishTheirId) {
  // Pairs a label for SCOPED_TRACE with a factory, so one loop checks every shape class the same
  // way.
  struct TCase {
    const char* Name;
    std::function<Fmx::TShape*()> Make;
  };
  const TCase cases[] = {
      {"path", [] { return System::New<TKxSVGPath>(nullptr); }},
      {"circle", [] { return System::New<TKxSVGCircle>(nullptr); }},
      {"ellipse", [] { return System::New<TKxSVGEllipse>(nullptr); }},
      {"line", [] { return System::New<TKxSVGLine>(nullptr); }},
      {"rectangle", [] { return System::New<TKxSVGRectangle>(nullptr); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    System::TObjectPtr<Fmx::TShape> shape(c.Make());
    // The current and the default fill colours are both opaque black, so a new control already
    // sits at its default.
    EXPECT_EQ(shape->GetFill()->GetColor(), 0xFF000000u);
    EXPECT_EQ(shape->GetFill()->GetDefaultColor(), 0xFF000000u);
    EXPECT_EQ(shape->GetStroke()->GetKind(), Fmx::TBrushKind::None);
    EXPECT_EQ(shape->GetStroke()->GetDefaultKind(), Fmx::TBrushKind::None);
    // SVGID is reached through the published-property table instead of a typed setter. That proves
    // it is published and writable on each of the five classes.
    const System::TPropInfo* id = System::GetPropInfo(shape->ClassType(), u"SVGID");
    ASSERT_NE(id, nullptr);
    id->SetStr(shape.get(), u"e1");
    EXPECT_EQ(id->GetStr(shape.get()), u"e1");
  }
  // Only the path control has a wrap mode, an SVG matrix and the path interface, so it is checked
  // on its own after the loop.
  auto path = System::NewOwned<TKxSVGPath>(nullptr);
  EXPECT_EQ(path->GetWrapMode(), Fmx::TPathWrapMode::Stretch);
  EXPECT_EQ(path->GetSVGMatrix(), TMatrix::Identity());
  Fmx::IPathObject* object = nullptr;
  // The IPathObject query must succeed, and the path it returns must be the control's own path
  // data object, compared by pointer.
  ASSERT_EQ(path->QueryInterface(Fmx::IID_IPathObject, reinterpret_cast<void**>(&object)), System::S_OK);
  EXPECT_EQ(object->GetPath(), path->GetPathData());
}

TEST(FmxElementControls, SVGMatrixFoldsIntoTheLocalMatrixWithoutTurningTheControl) {
  auto layout = System::NewOwned<TKxSVGLayout>(nullptr);
  layout->SetSize(100, 100);
  // A quarter turn as a row-vector matrix: (10, 0) maps to (0, 10), the point the child's absolute
  // position is checked against below.
  const TMatrix rotate = TMatrix::CreateRotation(float(M_PI / 2));
  const int repaints = layout->GetRepaintCount();
  layout->SetSVGMatrix(rotate);
  // The SVG matrix goes into the local matrix only. RotationAngle, the framework's own property,
  // stays 0.
  EXPECT_EQ(layout->GetRotationAngle(), 0);
  // Setting the matrix must schedule a repaint, which shows as a higher count.
  EXPECT_GT(layout->GetRepaintCount(), repaints);
  auto* child = System::New<Fmx::TControl>(layout.get());
  child->SetParent(layout.get());
  // LocalToAbsolute passes through the layout's local matrix, so (10, 0) lands at (0, 10) only if
  // the SVG rotation was folded in.
  const TPointF p = child->LocalToAbsolute(TPointF(10, 0));
  EXPECT_NEAR(p.X, 0, 1e-4);
  EXPECT_NEAR(p.Y, 10, 1e-4);

  // Every later change of the placement keeps the fold: framework matrix
  // first, then the SVG matrix.
  layout->SetPosition(TPointF(5, 0));
  // The origin is first moved by the new position to (5, 0), then turned a quarter by the SVG
  // matrix to (0, 5). That is why Y is 5.
  EXPECT_EQ(Apply(layout->GetLocalMatrix(), TPointF(0, 0)).Y, 5);
  layout->SetRotationAngle(90);  // the framework's own turn about the centre, then the SVG one
  // The framework's own matrix for a 90-degree turn of a 100 x 100 control: centre to the origin,
  // turn, back by (50, 50), then the position (5, 0).
  const TMatrix framework = TMatrix::CreateTranslation(-50, -50) * TMatrix::CreateRotation(float(M_PI / 2)) *
                            TMatrix::CreateTranslation(50, 50) * TMatrix::CreateTranslation(5, 0);
  const TPointF q = Apply(layout->GetLocalMatrix(), TPointF(10, 0));
  // framework * rotate applies the framework matrix first and the SVG matrix after it, the order
  // the local matrix must keep.
  const TPointF expected = Apply(framework * rotate, TPointF(10, 0));
  EXPECT_NEAR(q.X, expected.X, 1e-3);
  EXPECT_NEAR(q.Y, expected.Y, 1e-3);
  // RotationAngle still reports only the framework's 90, not the sum with the SVG turn.
  EXPECT_EQ(layout->GetRotationAngle(), 90);
  layout->SetSVGMatrix(TMatrix::Identity());
  layout->SetRotationAngle(0);
  // With both turns cleared only the position's translation is left, so no earlier rotation
  // lingers in the local matrix.
  EXPECT_EQ(layout->GetLocalMatrix(), TMatrix::CreateTranslation(5, 0));
}

// Data in a 100 x 50 path control without a stroke (shape rectangle
// (0, 0, 100, 50)).
struct TLayoutCase {
  // Name labels the trace, Data fills an empty path data, Mode is the wrap mode under test and
  // Expected the bounds of the laid-out path.
  const char* Name;
  std::function<void(TKxPathData&)> Data;
  Fmx::TPathWrapMode Mode;
  TRectF Expected;
};

TEST(FmxElementControls, PathDataIsLaidOutByTheWrapMode) {
  using M = Fmx::TPathWrapMode;
  auto box = [](TKxPathData& d) { d.AddRectangle(TRectF(10, 10, 30, 20)); };
  auto across = [](TKxPathData& d) {
    d.MoveTo(TPointF(10, 5));
    d.LineTo(TPointF(30, 5));
  };
  auto down = [](TKxPathData& d) {
    d.MoveTo(TPointF(7, 10));
    d.LineTo(TPointF(7, 30));
  };
  auto point = [](TKxPathData& d) {
    d.MoveTo(TPointF(7, 7));
    d.LineTo(TPointF(7, 7));
  };
  // Worked: the 20 x 10 box at (10, 10) stays put in Original. Fit and Stretch both fill 100 x 50
  // because the box's 2:1 ratio matches the control's. Tile moves the box to the origin at its own
  // size.
  const TLayoutCase cases[] = {
      {"original", box, M::Original, {10, 10, 30, 20}},
      {"fit", box, M::Fit, {0, 0, 100, 50}},
      {"stretch", box, M::Stretch, {0, 0, 100, 50}},
      {"tile", box, M::Tile, {0, 0, 20, 10}},
      // An axis without extent is moved, never divided by zero.
      {"stretch horizontal line", across, M::Stretch, {0, 0, 100, 0}},
      {"stretch vertical line", down, M::Stretch, {0, 0, 0, 50}},
      {"stretch a point", point, M::Stretch, {0, 0, 0, 0}},
      {"fit horizontal line", across, M::Fit, {10, 5, 30, 5}},
  };
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto path = System::NewOwned<TKxSVGPath>(nullptr);
    path->SetSize(100, 50);
    path->SetWrapMode(c.Mode);
    TKxPathData data;
    c.Data(data);
    // SetPathData lays the data out at once. The bounds are read from GetCurrent, the laid-out
    // path, not from the source data.
    path->SetPathData(&data);
    const TRectF b = path->GetCurrent()->GetBounds();
    // The finiteness check is separate from NearRect, so a division by a zero extent shows up as
    // its own failure.
    EXPECT_TRUE(std::isfinite(b.Left) && std::isfinite(b.Top) && std::isfinite(b.Right) && std::isfinite(b.Bottom));
    EXPECT_TRUE(NearRect(b, c.Expected));
  }
  // A resize lays the data out again; emptied data leave nothing to draw.
  auto path = System::NewOwned<TKxSVGPath>(nullptr);
  path->SetSize(100, 50);
  // Filling the control's own path data, with no SetPathData call, also triggers the layout, as
  // the stretched bounds show.
  box(*path->GetPathData());
  EXPECT_TRUE(NearRect(path->GetCurrent()->GetBounds(), TRectF(0, 0, 100, 50)));
  // A resize to 40 x 40 stretches the same data again to the new size.
  path->SetSize(40, 40);
  EXPECT_TRUE(NearRect(path->GetCurrent()->GetBounds(), TRectF(0, 0, 40, 40)));
  path->GetPathData()->Clear();
  EXPECT_TRUE(path->GetCurrent()->IsEmpty());
}

TEST(FmxElementControls, TileCountsAreBounded) {
  const struct {
    float Extent, Tile;
    int Expected;
  } cases[] = {
      {100, 10, 10},
      {100, 30, 3},
      {25, 10, 2},  // halves to even
      {100, 1e-30f, TKxSVGPath::kMaxTilesPerSide},
      {0, 10, 0},
  };
  // Worked: 100 / 10 gives 10 and 100 / 30 = 3.33 gives 3. 25 / 10 = 2.5 rounds to even, 2. A
  // 1e-30 tile would need a huge count and is capped at kMaxTilesPerSide. A zero extent needs no
  // tiles.
  for (const auto& c : cases)
    EXPECT_EQ(TKxSVGPath::TileCount(c.Extent, c.Tile), c.Expected) << c.Extent << " " << c.Tile;
}

TEST(FmxElementControls, PathPaintsTilesAndDrawsDegenerateDataOnce) {
  auto bitmap = System::NewOwned<Fmx::TBitmap>(100, 50);
  auto path = System::NewOwned<TKxSVGPath>(nullptr);
  path->SetSize(100, 50);
  path->GetFill()->SetColor(Fmx::TAlphaColors::Red);
  path->SetWrapMode(Fmx::TPathWrapMode::Tile);
  // A 4 x 4 square and a speck that makes the tile 10 x 10.
  path->GetPathData()->AddRectangle(TRectF(0, 0, 4, 4));
  // The speck stretches the path bounds to (0, 0)-(10, 10), so the tile is 10 x 10 and the 4 x 4
  // square repeats every 10 units.
  path->GetPathData()->AddRectangle(TRectF(9.9f, 9.9f, 10, 10));
  path->PaintTo(bitmap->GetCanvas(), TRectF(0, 0, 100, 50));
  // Each of these pixels lies 2 units into its tile in both directions, inside that tile's square,
  // so all must be red.
  for (const auto& [x, y] : {std::pair{2, 2}, {12, 2}, {92, 42}, {52, 22}})
    EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), x, y), 0xFFFF0000)) << x << "," << y;
  // (6, 6) and (16, 16) fall 6 units into their tiles, in the gap beside the square, so both stay
  // transparent.
  EXPECT_EQ(PixelAt(bitmap.get(), 6, 6), 0u);
  EXPECT_EQ(PixelAt(bitmap.get(), 16, 16), 0u);

  // A horizontal line has no tile height: drawn once, in every wrap mode.
  for (Fmx::TPathWrapMode mode : {Fmx::TPathWrapMode::Tile, Fmx::TPathWrapMode::Stretch}) {
    SCOPED_TRACE(int(mode));
    // Clearing before each mode keeps pixels from the earlier paint out of the checks.
    bitmap->GetCanvas()->Clear(0);
    path->SetWrapMode(mode);
    path->GetStroke()->SetKind(Fmx::TBrushKind::Solid);
    path->GetStroke()->SetThickness(2);
    // The tiled squares are replaced by a single 60-unit horizontal line, stroked 2 thick so it
    // covers at least the top row.
    path->GetPathData()->Clear();
    path->GetPathData()->MoveTo(TPointF(0, 20));
    path->GetPathData()->LineTo(TPointF(60, 20));
    path->PaintTo(bitmap->GetCanvas(), TRectF(0, 0, 100, 50));
    // Moved to the top edge.
    EXPECT_GT(PixelAt(bitmap.get(), 30, 0) >> 24, 0x80u);
    // Nothing at row 30 means the line was not repeated down the control.
    EXPECT_EQ(PixelAt(bitmap.get(), 30, 30), 0u);
  }
}

TEST(FmxElementControls, PathHitTestFollowsTheShapeButNotInTileMode) {
  auto scene = System::NewOwned<Fmx::TScene>(nullptr);
  auto* path = System::New<TKxSVGPath>(scene.get());
  path->SetParent(scene.get());
  path->SetWrapMode(Fmx::TPathWrapMode::Original);
  path->SetBounds(10, 10, 100, 100);
  // A triangle over the top-left half.
  path->GetPathData()->MoveTo(TPointF(0, 0));
  path->GetPathData()->LineTo(TPointF(100, 0));
  path->GetPathData()->LineTo(TPointF(0, 100));
  path->GetPathData()->ClosePath();
  EXPECT_TRUE(path->PointInObject(20, 20));
  // At (100, 100) the point is inside the control's rectangle but past the triangle's hypotenuse,
  // so in Original mode the shape test rejects it.
  EXPECT_FALSE(path->PointInObject(100, 100));  // inside the rectangle, outside the shape
  path->SetWrapMode(Fmx::TPathWrapMode::Tile);
  // In Tile mode the shape is not tested and the whole rectangle counts, so the same point now
  // hits.
  EXPECT_TRUE(path->PointInObject(100, 100));
  path->SetWrapMode(Fmx::TPathWrapMode::Original);
  path->SetDesigning(true);
  path->SetLocked(false);
  // At design time an unlocked control is hit-tested by its rectangle. Once locked it goes back to
  // the shape test, which rejects the point again.
  EXPECT_TRUE(path->PointInObject(100, 100));  // designed: by its rectangle
  path->SetLocked(true);
  EXPECT_FALSE(path->PointInObject(100, 100));

  // Without a scene there is no canvas to test the shape with.
  auto loose = System::NewOwned<TKxSVGPath>(nullptr);
  loose->SetWrapMode(Fmx::TPathWrapMode::Original);
  loose->SetSize(100, 100);
  loose->SetPathData(path->GetPathData());
  // (90, 90) lies outside the triangle, since 90 + 90 > 100. The hit shows that a control without
  // a scene falls back to its rectangle.
  EXPECT_TRUE(loose->PointInObject(90, 90));

  // Designed and free to move, the control shows its frame.
  path->SetLocked(false);
  path->GetPathData()->Clear();
  scene->SetSceneScale(1);
  scene->SetSize(120, 120);
  scene->PaintScene();
  int frame = 0;
  // Counts the non-transparent pixels along row 10, the control's top edge. With the path data
  // cleared, only the design frame can put colour there, dashed or not.
  for (int x = 10; x < 110; ++x) frame += PixelAt(scene->GetBitmap(), x, 10) != 0;
  EXPECT_GT(frame, 20);
  path->SetLocked(true);
  scene->PaintScene();
  // Once the control is locked, no frame is drawn at the same spot.
  EXPECT_EQ(PixelAt(scene->GetBitmap(), 50, 10), 0u);
}

TEST(FmxElementControls, TextControlOwnsACopyOfItsElement) {
  auto text = System::NewOwned<TKxSVGText>(nullptr);
  {
    TSVGText source(nullptr);
    source.SetID(u"t");
    // The source element lives only inside this block. The checks after the block still read a
    // valid element, so the control must hold a copy of its own.
    text->SetSVGText(&source);
  }  // the source goes first
  EXPECT_EQ(text->GetSVGText()->GetID(), u"t");
  // The copy has no owner, unlike an element inside a document tree.
  EXPECT_EQ(text->GetSVGText()->GetOwner(), nullptr);
  auto bitmap = System::NewOwned<Fmx::TBitmap>(20, 20);
  text->SetSize(20, 20);
  // The text element has no content, so painting leaves the bitmap untouched, as the pixel check
  // shows.
  text->PaintTo(bitmap->GetCanvas(), TRectF(0, 0, 20, 20));  // an empty text draws nothing
  EXPECT_EQ(PixelAt(bitmap.get(), 10, 10), 0u);
}

}  // namespace
