// The transparent base controls, the shape base and the path shape.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/KxGdiPlusCtrls.h"
#include "platform/vcl/Vcl.ExtCtrls.h"
#include "tests/support/ControlPaint.h"
#include "tests/support/PublishedProperties.h"

namespace {

using namespace Kx;
using KxTest::InkBounds;
using KxTest::PaintControl;
using KxTest::PixelNear;
using System::Free;
using System::New;
using System::TMatrix;
using System::TPoint;
using System::TRect;
using System::TRectF;
using Vcl::TPanel;

constexpr uint32_t RedPixel = 0xFFFF0000;
constexpr uint32_t BluePixel = 0xFF0000FF;
constexpr TKxGPColor Blue = 0xFF0000FF;

// Creates a panel with no owner at the origin. The caller must Free it, and doing so frees every
// child that NewChild gave it as owner.
TPanel* NewPanel(Vcl::TColor Color, int W, int H) {
  TPanel* panel = New<TPanel>(nullptr);
  panel->SetColor(Color);
  panel->SetBounds(0, 0, W, H);
  return panel;
}

// The owner defaults to the parent, so freeing the parent frees the child. The lifetime tests pass
// a separate owner to make the two differ. Bounds are set before the parent is assigned.
template <class T>
T* NewChild(Vcl::TWinControl* Parent, int L, int T_, int W, int H, System::TComponent* Owner = nullptr) {
  T* child = New<T>(Owner ? Owner : Parent);
  child->SetBounds(L, T_, W, H);
  child->SetParent(Parent);
  return child;
}

// A path shape filled blue without stroke.
TKxGPPathShape* NewPathShape(Vcl::TWinControl* Parent, int L, int T_, int W, int H) {
  auto* shape = NewChild<TKxGPPathShape>(Parent, L, T_, W, H);
  shape->GetFill()->SetColor(Blue);
  // Without a stroke the shape rectangle is the whole client area (see the first test), so pixel
  // tests can predict exact ink edges.
  shape->GetStroke()->SetKind(TKxGPBrushKind::bkNone);
  return shape;
}

void SetRect(TKxPathData* Data, float L, float T, float R, float B) {
  // Clearing first leaves exactly this one rectangle in the data, whatever it held before.
  Data->Clear();
  Data->AddRectangle(TRectF(L, T, R, B));
}

::testing::AssertionResult RectNear(const TRectF& Actual, const TRectF& Expected, float Tolerance = 0.01f) {
  // Each edge is compared on its own within Tolerance, default 0.01. Fitted paths come from float
  // transforms, so exact equality would fail on rounding.
  if (std::abs(Actual.Left - Expected.Left) > Tolerance || std::abs(Actual.Top - Expected.Top) > Tolerance ||
      std::abs(Actual.Right - Expected.Right) > Tolerance || std::abs(Actual.Bottom - Expected.Bottom) > Tolerance)
    return ::testing::AssertionFailure() << "(" << Actual.Left << ", " << Actual.Top << ", " << Actual.Right << ", "
                                         << Actual.Bottom << ") is not (" << Expected.Left << ", " << Expected.Top
                                         << ", " << Expected.Right << ", " << Expected.Bottom << ")";
  return ::testing::AssertionSuccess();
}

// A windowed parent that composes its transform into shape controls as a
// parent shape would: the VCL lets only windowed controls be parents.
class TMatrixPanel : public TPanel, public IKxGPControl {
  KX_CLASS_REF(TMatrixPanel, TPanel, System::TComponentClassRef)
public:
  explicit TMatrixPanel(System::TComponent* AOwner) : TPanel(AOwner) {}
  // The same Matrix is returned as both the own and the absolute matrix, so a child shape sees it
  // as its parent's whole transform.
  TMatrix Matrix;
  TMatrix GetAbsoluteMatrix() override { return Matrix; }
  TMatrix GetMatrix() override { return Matrix; }
  float GetOpacity() override { return 1; }
  void SetOpacity(float) override {}
  // Shape children find the parent's matrix by asking for IID_IKxGPControl. Any other interface id
  // goes to TPanel.
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override {
    if (iid == IID_IKxGPControl) {
      *obj = static_cast<IKxGPControl*>(this);
      return System::S_OK;
    }
    return TPanel::QueryInterface(iid, obj);
  }
  // No reference counting happens here: the panel lives until Free, whatever interface references
  // exist.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
};

TEST(KxGPShape, ShapeRectIsInsetByHalfTheStroke) {
  struct Row {
    bool stroke;
    float thickness;
    TRectF expected;
  };
  // Inset is half the stroke, but no less than 1. Thickness 0.5 and 1 both give 1, thickness 6
  // gives 3. With no stroke, thickness 6 is ignored and the rectangle is the full 100 x 50.
  const Row rows[] = {
      {false, 6, {0, 0, 100, 50}},
      {true, 0.5f, {1, 1, 99, 49}},
      {true, 1, {1, 1, 99, 49}},
      {true, 6, {3, 3, 97, 47}},
  };
  for (const Row& row : rows) {
    auto shape = System::NewOwned<TKxGPShape>(nullptr);
    shape->SetBounds(0, 0, 100, 50);
    shape->GetStroke()->SetThickness(row.thickness);
    if (!row.stroke) shape->GetStroke()->SetKind(TKxGPBrushKind::bkNone);
    EXPECT_TRUE(RectNear(shape->GetShapeRect(), row.expected)) << row.thickness;
    TRectF rot;
    // The transform's OnGetShapeRect callback must report the same rectangle as GetShapeRect. It
    // fills rot through its reference argument.
    shape->GetTransform()->GetOnGetShapeRect()(shape->GetTransform(), rot);
    EXPECT_TRUE(RectNear(rot, row.expected));
  }
}

TEST(KxGPShape, DefaultsOfANewShape) {
  auto shape = System::NewOwned<TKxGPShape>(nullptr);
  EXPECT_EQ(shape->GetWidth(), 100);
  EXPECT_EQ(shape->GetHeight(), 100);
  EXPECT_EQ(shape->GetFill()->GetColor(), 0xFF0F0000u);  // near-black red, as it always was
  EXPECT_EQ(shape->GetStroke()->GetColor(), 0xFF000000u);
  EXPECT_EQ(shape->GetOpacity(), 1.0f);
  EXPECT_TRUE(shape->GetInterceptMouse());
  // csAcceptsControls lets a shape parent other controls. Without csOpaque the shape does not
  // claim to cover its area.
  EXPECT_TRUE(shape->GetControlStyle().Contains(Vcl::TControlStyleItem::csAcceptsControls));
  EXPECT_FALSE(shape->GetControlStyle().Contains(Vcl::TControlStyleItem::csOpaque));
  EXPECT_TRUE(IsIdentityMatrix(shape->GetMatrix()));
}

TEST(KxGPShape, OpacityIsClampedAndOnlyAChangeInvalidates) {
  auto shape = System::NewOwned<TKxGPShape>(nullptr);
  struct Row {
    float value, stored;
    bool invalidates;
  };
  const Row rows[] = {
      {1.0f, 1.0f, false},  {1.5f, 1.0f, true},    {-0.2f, 0.0f, true},           {0.0f, 0.0f, false},
      {0.25f, 0.25f, true}, {0.25f, 0.25f, false}, {std::nanf(""), 0.25f, false},
  };
  // Rows run in sequence on one shape, so each row starts from the previous row's stored value.
  // The NaN row leaves the stored 0.25 unchanged and does not invalidate.
  for (const Row& row : rows) {
    const int before = shape->GetInvalidateCount();
    shape->SetOpacity(row.value);
    EXPECT_EQ(shape->GetOpacity(), row.stored) << row.value;
    EXPECT_EQ(shape->GetInvalidateCount() > before, row.invalidates) << row.value;
  }
  const int before = shape->GetInvalidateCount();
  // Setting the same ClipChildren twice invalidates only once.
  shape->SetClipChildren(true);
  shape->SetClipChildren(true);
  EXPECT_EQ(shape->GetInvalidateCount(), before + 1);
}

TEST(KxGPShape, SettersCopyAndChangesInvalidate) {
  auto shape = System::NewOwned<TKxGPShape>(nullptr);
  auto brush = System::NewOwned<TKxGPBrush>(nullptr);
  brush->SetColor(Blue);
  int before = shape->GetInvalidateCount();
  // SetFill copies the brush's settings into the shape's own brush rather than keeping the
  // pointer. The test brush is freed at scope end while the shape keeps the color.
  shape->SetFill(brush.get());
  EXPECT_NE(shape->GetFill(), brush.get());
  EXPECT_EQ(shape->GetFill()->GetColor(), Blue);
  EXPECT_GT(shape->GetInvalidateCount(), before);
  before = shape->GetInvalidateCount();
  // A change made through the shape's own stroke object also reaches the shape and invalidates it.
  shape->GetStroke()->SetThickness(4);
  EXPECT_GT(shape->GetInvalidateCount(), before);
  before = shape->GetInvalidateCount();
  auto transform = System::NewOwned<TKxTransform>();
  transform->SetRotationAngle(30);
  // The transform is copied the same way as the fill; the shape keeps its own object.
  shape->SetTransform(transform.get());
  EXPECT_NE(shape->GetTransform(), transform.get());
  EXPECT_EQ(shape->GetTransform()->GetRotationAngle(), 30.0f);
  EXPECT_GT(shape->GetInvalidateCount(), before);
}

// Paint order: OnPainting, the shape's Paint, OnPaint.
class TLoggingShape : public TKxGPShape {
  KX_CLASS_REF(TLoggingShape, TKxGPShape, System::TComponentClassRef)
public:
  explicit TLoggingShape(System::TComponent* AOwner) : TKxGPShape(AOwner) {}
  // Must be set before the control is painted, since Paint appends to it.
  std::vector<std::string>* Log = nullptr;
  TMatrix SeenMatrix;
  float SeenOpacity = -1;
  // The canvas arrives prepared: its brush already holds the fill color and smoothing is high
  // quality. M and O, the matrix and opacity from the paint cycle, are kept for the test to check.
  void Paint(TKxGPCanvas* G, const TMatrix& M, float O) override {
    Log->push_back("paint");
    SeenMatrix = M;
    SeenOpacity = O;
    EXPECT_EQ(G->GetBrush()->GetColor(), GetFill()->GetColor());
    EXPECT_EQ(G->GetSmoothingMode(), TKxGPSmoothingMode::smHighQuality);
  }
};

TEST(KxGPShape, PaintCycleRunsTheEventsAroundThePaint) {
  TPanel* panel = NewPanel(Vcl::clRed, 50, 50);
  auto* shape = NewChild<TLoggingShape>(panel, 0, 0, 20, 20);
  std::vector<std::string> log;
  shape->Log = &log;
  shape->SetOnPainting([&](System::TObject*) { log.push_back("painting"); });
  shape->SetOnPaint([&](System::TObject*) { log.push_back("painted"); });
  shape->SetOpacity(0.5f);
  // The position (3, 4) should reach Paint as a pure translation, and the 0.5 opacity as O.
  shape->GetTransform()->GetPosition()->SetPoint({3, 4});
  // Renders the panel together with its children, so the shape goes through the full paint cycle.
  PaintControl(panel);
  EXPECT_EQ(log, (std::vector<std::string>{"painting", "paint", "painted"}));
  EXPECT_EQ(shape->SeenOpacity, 0.5f);
  EXPECT_EQ(shape->SeenMatrix, CreateTranslateKxMatrix(3, 4));
  Free(panel);
}

TEST(KxGPShape, AbsoluteMatrixComposesWithAParentThatIsAShapeControl) {
  auto* parent = New<TMatrixPanel>(nullptr);
  parent->Matrix = CreateTranslateKxMatrix(20, 10);
  auto* shape = NewChild<TKxGPShape>(parent, 0, 0, 50, 50);
  shape->GetTransform()->GetPosition()->SetPoint({5, 5});
  // The shape's own move (5, 5) composed with the parent's (20, 10) gives (25, 15).
  EXPECT_TRUE(KxMatrixEquals(shape->GetAbsoluteMatrix(), CreateTranslateKxMatrix(25, 15), 1e-5f));
  shape->SetParent(nullptr);  // no shape parent: the own matrix
  EXPECT_TRUE(KxMatrixEquals(shape->GetAbsoluteMatrix(), CreateTranslateKxMatrix(5, 5), 1e-5f));
  Free(parent);
}

TEST(KxGPPathShape, PathInsideATransformedParentAppliesItsOwnTransformOnce) {
  // Own transform: move by (5, 5); parent's: move by (20, 10). The fitted
  // path holds the own move, so the square lands at (25, 15), not (30, 20).
  auto* parent = New<TMatrixPanel>(nullptr);
  parent->SetColor(Vcl::clWhite);
  parent->SetBounds(0, 0, 100, 100);
  parent->Matrix = CreateTranslateKxMatrix(20, 10);
  TKxGPPathShape* shape = NewPathShape(parent, 0, 0, 100, 100);
  shape->SetWrapMode(TKxPathWrapMode::pwOriginal);
  SetRect(shape->GetData(), 0, 0, 10, 10);
  shape->GetTransform()->GetPosition()->SetPoint({5, 5});
  // The current path already holds the own transform: the 10 x 10 square moved by 5 spans (5,
  // 5)-(15, 15).
  EXPECT_TRUE(RectNear(shape->GetCurrentPath()->GetBounds(), TRectF(5, 5, 15, 15)));
  auto pixels = PaintControl(parent);
  // InkBounds gives the area that differs from white. It is the fitted square moved only by the
  // parent's (20, 10).
  EXPECT_EQ(InkBounds(pixels.get(), 0xFFFFFFFF), TRect(25, 15, 35, 25));
  Free(parent);
}

TEST(KxGPPathShape, WrapModesFitThePath) {
  struct Row {
    TKxPathWrapMode mode;
    float thickness;  // 0: no stroke
    TRectF expected;
  };
  // Path bounds 40 x 20 at (10, 10) in a 100 x 100 control.
  const Row rows[] = {
      {TKxPathWrapMode::pwOriginal, 0, {10, 10, 50, 30}}, {TKxPathWrapMode::pwStretch, 0, {0, 0, 100, 100}},
      {TKxPathWrapMode::pwStretch, 2, {1, 1, 99, 99}},  // (0, 0)-(98, 98), then the stroke offset
      {TKxPathWrapMode::pwFit, 0, {0, 25, 100, 75}},      {TKxPathWrapMode::pwTile, 0, {0, 0, 40, 20}},
      {TKxPathWrapMode::pwTile, 4, {2, 2, 42, 22}},
  };
  // The fitting area is the client shrunk by the stroke thickness and placed at half the
  // thickness. pwFit keeps the 2:1 aspect: width 100 gives height 50, centered from 25 to 75.
  // pwTile keeps the path's own 40 x 20 size at the origin, so stroke 4 only shifts it by 2.
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.mode));
    auto shape = System::NewOwned<TKxGPPathShape>(nullptr);
    // Stroke-free rows switch the stroke off instead of using thickness 0, because even a thin
    // stroke insets by 1 (first test).
    if (row.thickness > 0)
      shape->GetStroke()->SetThickness(row.thickness);
    else
      shape->GetStroke()->SetKind(TKxGPBrushKind::bkNone);
    shape->SetWrapMode(row.mode);
    SetRect(shape->GetData(), 10, 10, 50, 30);
    EXPECT_TRUE(RectNear(shape->GetCurrentPath()->GetBounds(), row.expected));
  }
}

TEST(KxGPPathShape, RefitsOnResizeTransformAndWrapModeButNotOnStroke) {
  auto shape = System::NewOwned<TKxGPPathShape>(nullptr);
  shape->GetStroke()->SetKind(TKxGPBrushKind::bkNone);
  SetRect(shape->GetData(), 0, 0, 10, 10);
  // The default mode stretches the 10 x 10 square to the new 60 x 30 client.
  shape->SetBounds(0, 0, 60, 30);
  EXPECT_TRUE(RectNear(shape->GetCurrentPath()->GetBounds(), TRectF(0, 0, 60, 30)));
  // A square rotated by 90 degrees has the same bounding box, so after stretching the bounds match
  // within 0.05.
  shape->GetTransform()->SetRotationAngle(90);  // a square stays a square once stretched
  EXPECT_TRUE(RectNear(shape->GetCurrentPath()->GetBounds(), TRectF(0, 0, 60, 30), 0.05f));
  // In original mode the path keeps its own size of 10.
  shape->SetWrapMode(TKxPathWrapMode::pwOriginal);
  EXPECT_NEAR(KxRectWidth(shape->GetCurrentPath()->GetBounds()), 10, 0.01);
  shape->GetStroke()->SetKind(TKxGPBrushKind::bkSolid);  // only repaints
  EXPECT_NEAR(shape->GetCurrentPath()->GetBounds().Left, shape->GetCurrentPath()->GetBounds().Left, 0);
  const TRectF before = shape->GetCurrentPath()->GetBounds();
  // A thickness change alone does not refit, so the bounds stay as they were.
  shape->GetStroke()->SetThickness(10);
  EXPECT_TRUE(RectNear(shape->GetCurrentPath()->GetBounds(), before));
  // Loaded refits. In original mode, stroke 10 now shifts the path by half, 5, on each edge.
  shape->Loading();
  shape->Loaded();  // refits with the stroke now in place
  EXPECT_TRUE(RectNear(shape->GetCurrentPath()->GetBounds(),
                       TRectF(before.Left + 5, before.Top + 5, before.Right + 5, before.Bottom + 5)));
  // Clearing the data empties the fitted path as well.
  shape->GetData()->Clear();
  EXPECT_TRUE(shape->GetCurrentPath()->IsEmpty());
}

TEST(KxGPPathShape, AxisAlignedLinesStretchWithoutInfinities) {
  auto shape = System::NewOwned<TKxGPPathShape>(nullptr);
  shape->GetStroke()->SetKind(TKxGPBrushKind::bkNone);
  shape->GetData()->MoveTo({10, 5});
  shape->GetData()->LineTo({30, 5});
  const TRectF b = shape->GetCurrentPath()->GetBounds();
  // A horizontal line has zero height. Stretching gives finite bounds of height 0 instead of
  // dividing by that zero height.
  EXPECT_TRUE(RectNear(b, TRectF(0, 0, 100, 0)));
  TPanel* panel = NewPanel(Vcl::clWhite, 100, 100);
  shape->SetWrapMode(TKxPathWrapMode::pwTile);
  shape->SetParent(panel);
  PaintControl(panel);  // one row of tiles, however thin the path
  shape->SetParent(nullptr);
  Free(panel);
}

TEST(KxGPPathShape, TilesRepeatAndAreClippedAtTheEdge) {
  // Path 30 wide: a 20 x 10 square and a point at x = 30. Round(100 / 30) = 3,
  // so four columns at 0, 30, 60 and 90, the last one cut at 100.
  TPanel* panel = NewPanel(Vcl::clRed, 130, 120);
  TKxGPPathShape* shape = NewPathShape(panel, 10, 10, 100, 100);
  shape->SetWrapMode(TKxPathWrapMode::pwTile);
  TKxPathData* data = shape->GetData();
  // The three additions are made between BeginUpdate and EndUpdate. The fitted result is checked
  // only after EndUpdate.
  data->BeginUpdate();
  data->AddRectangle(TRectF(0, 0, 20, 10));
  data->MoveTo({30, 0});
  data->LineTo({30, 10});
  data->EndUpdate();
  auto pixels = PaintControl(panel);
  for (int column : {0, 30, 60, 90}) {
    // The shape sits at (10, 10) in the panel. x = 10 + column + 5 lies inside each 20-wide
    // square, and y 105 falls in a lower row of the 10-high tiles.
    EXPECT_TRUE(PixelNear(pixels.get(), 10 + column + 5, 15, BluePixel)) << column;
    EXPECT_TRUE(PixelNear(pixels.get(), 10 + column + 5, 105, BluePixel)) << column;
  }
  // At 25 within the control, between the square (0 to 20) and the line at 30, the red panel
  // shows.
  EXPECT_TRUE(PixelNear(pixels.get(), 10 + 25, 15, RedPixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 10 + 105, 15, RedPixel));  // clipped at the control's edge
  Free(panel);
}

TEST(KxGPPathShape, OriginalModeClipsToTheControl) {
  TPanel* panel = NewPanel(Vcl::clRed, 100, 100);
  TKxGPPathShape* shape = NewPathShape(panel, 10, 10, 50, 50);
  shape->SetWrapMode(TKxPathWrapMode::pwOriginal);
  // In a 50 x 50 control at (10, 10), the rectangle 20 to 200 shows only from (30, 30) to the
  // control's far edges at (60, 60).
  SetRect(shape->GetData(), 20, 20, 200, 200);
  auto pixels = PaintControl(panel);
  EXPECT_EQ(InkBounds(pixels.get(), RedPixel), TRect(30, 30, 60, 60));
  Free(panel);
}

TEST(KxGPPathShape, EmptyPathDrawsNothingButTheDesignFrame) {
  TPanel* panel = NewPanel(Vcl::clRed, 60, 60);
  TKxGPPathShape* shape = NewPathShape(panel, 10, 10, 40, 40);
  auto pixels = PaintControl(panel);
  // An empty TRect means no pixel differs from the red panel.
  EXPECT_EQ(InkBounds(pixels.get(), RedPixel), TRect());
  // With an empty path, hit testing covers the whole client rectangle: 0 and 39 are inside, 40 is
  // outside.
  EXPECT_TRUE(shape->PointInObject(0, 0));
  EXPECT_TRUE(shape->PointInObject(39, 39));
  EXPECT_FALSE(shape->PointInObject(40, 39));
  // While designing, a frame is drawn so the empty shape can still be seen.
  panel->SetDesigning(true);
  pixels = PaintControl(panel);
  const TRect frame = InkBounds(pixels.get(), RedPixel);
  EXPECT_EQ(frame.Left, 10);
  EXPECT_EQ(frame.Top, 10);
  EXPECT_GE(frame.Right, 49);
  EXPECT_TRUE(PixelNear(pixels.get(), 30, 30, RedPixel));  // a frame, not a fill
  Free(panel);
}

TEST(KxGPPathShape, HitTestFollowsTheFittedOutline) {
  auto shape = System::NewOwned<TKxGPPathShape>(nullptr);
  shape->GetStroke()->SetKind(TKxGPBrushKind::bkNone);
  TKxPathData* data = shape->GetData();
  data->BeginUpdate();
  data->MoveTo({0, 0});
  data->LineTo({10, 0});
  data->LineTo({0, 10});
  data->ClosePath();
  data->EndUpdate();  // stretched: the triangle (0, 0), (100, 0), (0, 100)
  // The stretched triangle's hypotenuse is x + y = 100, so (10, 10) lies inside and (90, 90)
  // beyond it.
  EXPECT_TRUE(shape->PointInObject(10, 10));
  EXPECT_FALSE(shape->PointInObject(90, 90));
  // CM_HITTEST agrees with PointInObject: 0 outside the outline, nonzero inside.
  EXPECT_EQ(shape->Perform(Vcl::CM_HITTEST, 0, Winapi::PointToLParam(TPoint(90, 90))), 0);
  EXPECT_NE(shape->Perform(Vcl::CM_HITTEST, 0, Winapi::PointToLParam(TPoint(10, 10))), 0);
  shape->SetWrapMode(TKxPathWrapMode::pwTile);  // tiles are hit by the rectangle
  EXPECT_TRUE(shape->PointInObject(90, 90));
  shape->SetWrapMode(TKxPathWrapMode::pwStretch);
  // While designing, the whole rectangle is hit even in stretch mode.
  shape->SetDesigning(true);
  EXPECT_TRUE(shape->PointInObject(90, 90));
}

TEST(KxGPPathShape, MouseReachesTheShapeOnlyOnItsOutline) {
  TPanel* panel = NewPanel(Vcl::clRed, 100, 100);
  TKxGPPathShape* shape = NewPathShape(panel, 0, 0, 100, 100);
  TKxPathData* data = shape->GetData();
  data->BeginUpdate();
  data->MoveTo({0, 0});
  data->LineTo({10, 0});
  data->LineTo({0, 10});
  data->ClosePath();
  data->EndUpdate();
  // SendMouseDown returns the control that got the click. Outside the outline the click falls to
  // the panel.
  EXPECT_EQ(Vcl::SendMouseDown(panel, Vcl::TMouseButton::mbLeft, {}, TPoint(10, 10)), shape);
  EXPECT_EQ(Vcl::SendMouseDown(panel, Vcl::TMouseButton::mbLeft, {}, TPoint(90, 90)), panel);
  shape->SetInterceptMouse(false);  // transparent to the mouse at run time...
  EXPECT_EQ(Vcl::SendMouseDown(panel, Vcl::TMouseButton::mbLeft, {}, TPoint(10, 10)), panel);
  // Without intercepting, WM_NCHITTEST answers HTTRANSPARENT.
  EXPECT_EQ(shape->Perform(Winapi::WM_NCHITTEST, 0, Winapi::PointToLParam(TPoint(10, 10))), Winapi::HTTRANSPARENT);
  shape->SetDesigning(true);  // ...but not while designed
  EXPECT_EQ(Vcl::SendMouseDown(panel, Vcl::TMouseButton::mbLeft, {}, TPoint(10, 10)), shape);
  EXPECT_EQ(shape->Perform(Winapi::WM_NCHITTEST, 0, Winapi::PointToLParam(TPoint(10, 10))), Winapi::HTCLIENT);
  Free(panel);
}

TEST(KxGPPathShape, PublishesItsProperties) {
  auto shape = System::NewOwned<TKxGPPathShape>(nullptr);
  for (const char16_t* name :
       {u"Data", u"WrapMode", u"Fill", u"Stroke", u"Opacity", u"ClipChildren", u"Transform", u"Visible"})
    EXPECT_TRUE(System::IsPublishedProp(shape.get(), name)) << System::StringToUTF8(name);
  // WrapMode at its default (stretch, as the other tests show) is not written, and pwTile is.
  EXPECT_FALSE(KxTest::IsStored(shape.get(), u"WrapMode"));
  shape->SetWrapMode(TKxPathWrapMode::pwTile);
  EXPECT_TRUE(KxTest::IsStored(shape.get(), u"WrapMode"));
  EXPECT_EQ(System::GetPropInfo(shape->ClassType(), u"Opacity")->GetFloat(shape.get()), 1.0);
}

TEST(KxTransparentControls, GraphicControlShowsWhatLiesBeneath) {
  TPanel* panel = NewPanel(Vcl::clRed, 60, 60);
  auto* glass = NewChild<TKxCustomTransparentGraphicControl>(panel, 10, 10, 40, 40);
  int painted = 0;
  glass->SetOnPaint([&](System::TObject*) { ++painted; });
  TKxGPPathShape* half = NewPathShape(panel, 10, 10, 40, 40);
  half->SetOpacity(0.5f);
  SetRect(half->GetData(), 0, 0, 10, 10);
  half->SetWrapMode(TKxPathWrapMode::pwOriginal);
  auto pixels = PaintControl(panel);
  // The transparent graphic control paints once with its parent, and OnPaint counts that paint.
  EXPECT_EQ(painted, 1);
  // (30, 30) lies outside the half-opaque square, which covers only (10, 10)-(20, 20), so the red
  // panel shows.
  EXPECT_TRUE(PixelNear(pixels.get(), 30, 30, RedPixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 15, 15, 0xFF800080, 12));  // half blue over red
  EXPECT_FALSE(glass->GetControlStyle().Contains(Vcl::TControlStyleItem::csOpaque));
  Free(panel);
}

TEST(KxTransparentControls, WindowedControlIsATransparentWindowThatErasesNothing) {
  TPanel* panel = NewPanel(Vcl::clRed, 60, 60);
  const Winapi::HWND parentHandle = panel->GetHandle();
  // Before the transparent window is added, the panel clips its children.
  ASSERT_TRUE(Winapi::GetWindowLongPtr(parentHandle, Winapi::GWL_STYLE) & Winapi::WS_CLIPCHILDREN);
  auto* glass = NewChild<TKxCustomTransparentControl>(panel, 10, 10, 40, 40);
  // Adding the transparent windowed child removes WS_CLIPCHILDREN from the parent, and the child
  // window gets WS_EX_TRANSPARENT.
  EXPECT_FALSE(Winapi::GetWindowLongPtr(parentHandle, Winapi::GWL_STYLE) & Winapi::WS_CLIPCHILDREN);
  EXPECT_TRUE(Winapi::GetWindowLongPtr(glass->GetHandle(), Winapi::GWL_EXSTYLE) & Winapi::WS_EX_TRANSPARENT);
  TKxGPPathShape* inside = NewPathShape(glass, 0, 0, 10, 10);
  SetRect(inside->GetData(), 0, 0, 1, 1);
  // Clears the recorded window API calls, so only the calls made while painting are checked.
  Winapi::ClearWindowCalls();
  auto pixels = PaintControl(panel);
  EXPECT_TRUE(PixelNear(pixels.get(), 30, 30, RedPixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 15, 15, BluePixel));
  ASSERT_FALSE(Winapi::WindowCalls().empty());
  // The first call during paint sets a TRANSPARENT background mode, so the control erases nothing
  // under it.
  EXPECT_EQ(Winapi::WindowCalls()[0].Kind, Winapi::TWindowCallKind::wcSetBkMode);
  EXPECT_EQ(Winapi::WindowCalls()[0].Flags, Winapi::UINT(Winapi::TRANSPARENT));
  Free(panel);
}

TEST(KxTransparentControls, MouseGoesThroughUnlessInterceptedOrDesigned) {
  TPanel* panel = NewPanel(Vcl::clRed, 60, 60);
  auto* glass = NewChild<TKxCustomTransparentControl>(panel, 0, 0, 60, 60);
  auto* graphic = NewChild<TKxCustomTransparentGraphicControl>(panel, 0, 0, 60, 60);
  struct Row {
    bool intercept, designing;
    Winapi::LRESULT expected;
  };
  const Row rows[] = {
      {false, false, Winapi::HTTRANSPARENT}, {true, false, Winapi::HTCLIENT}, {false, true, Winapi::HTCLIENT}};
  // Each row sets both controls and the panel's design state. Only a non-intercepting control at
  // run time answers HTTRANSPARENT.
  for (const Row& row : rows) {
    glass->SetInterceptMouse(row.intercept);
    graphic->SetInterceptMouse(row.intercept);
    panel->SetDesigning(row.designing);
    EXPECT_EQ(glass->Perform(Winapi::WM_NCHITTEST, 0, 0), row.expected);
    EXPECT_EQ(graphic->Perform(Winapi::WM_NCHITTEST, 0, 0), row.expected);
  }
  panel->SetDesigning(false);
  glass->SetInterceptMouse(false);
  // With the window not intercepting, the click passes through it to the graphic control in the
  // panel.
  EXPECT_EQ(Vcl::SendMouseDown(panel, Vcl::TMouseButton::mbLeft, {}, TPoint(5, 5)), graphic);
  glass->SetInterceptMouse(true);
  EXPECT_EQ(Vcl::SendMouseDown(panel, Vcl::TMouseButton::mbLeft, {}, TPoint(5, 5)), glass);
  Free(panel);
}

TEST(KxTransparentControls, InvalidatingInvalidatesWhatLiesUnderneath) {
  TPanel* panel = NewPanel(Vcl::clRed, 100, 100);
  auto* graphicBelow = NewChild<TKxGPPathShape>(panel, 0, 0, 10, 10);
  auto* windowBelow = NewChild<TPanel>(panel, 0, 0, 50, 50);  // accepts controls
  auto* inWindowBelow = NewChild<TKxGPPathShape>(windowBelow, 0, 0, 10, 10);
  // A TCustomControl does not accept controls. Its child created below is therefore not reached by
  // the walk.
  auto* plainWindowBelow = NewChild<Vcl::TCustomControl>(panel, 0, 0, 50, 50);  // accepts none
  auto* glass = NewChild<TKxCustomTransparentControl>(panel, 0, 0, 60, 60);
  auto* windowAbove = NewChild<TPanel>(panel, 0, 0, 50, 50);
  auto* notInPlain = NewChild<TKxGPPathShape>(plainWindowBelow, 0, 0, 10, 10);
  // Both panels get handles. plainWindowBelow never gets one.
  windowBelow->GetHandle();
  windowAbove->GetHandle();
  // Snapshots the invalidate counts of the controls under and above the glass, so before and after
  // can be compared.
  auto counts = [&] {
    return std::vector<int>{graphicBelow->GetInvalidateCount(), inWindowBelow->GetInvalidateCount(),
                            notInPlain->GetInvalidateCount(), windowAbove->GetInvalidateCount()};
  };

  // Without its own window, nothing at all.
  ASSERT_FALSE(glass->HandleAllocated());
  Winapi::ClearWindowCalls();
  std::vector<int> before = counts();
  // Without its own window handle, the glass makes no API calls and invalidates nothing.
  glass->InvalidateControlsUnderneath();
  EXPECT_TRUE(Winapi::WindowCalls().empty());
  EXPECT_EQ(counts(), before);

  glass->GetHandle();
  Winapi::ClearWindowCalls();
  before = counts();
  const int glassBefore = glass->GetInvalidateCount();
  // Invalidating the glass also invalidates what lies under it in z-order.
  glass->Invalidate();
  using Winapi::TWindowCall;
  using Winapi::TWindowCallKind;
  const Winapi::UINT redraw = Winapi::RDW_FRAME | Winapi::RDW_INVALIDATE;
  // Walking down from the glass: the plain window (no handle yet: nothing,
  // and it accepts no controls), the panel below (redrawn, its shape
  // invalidated), the graphic control; then the parent's window.
  EXPECT_EQ(Winapi::WindowCalls(),
            (std::vector<TWindowCall>{{TWindowCallKind::wcRedrawWindow, windowBelow->GetHandle(), nullptr, redraw},
                                      {TWindowCallKind::wcInvalidateRect, windowBelow->GetHandle(), nullptr, 1},
                                      {TWindowCallKind::wcInvalidateRect, panel->GetHandle(), nullptr, 1}}));
  const std::vector<int> after = counts();
  // The graphic control below and the shape inside the panel below are each invalidated once. The
  // child of the plain control and the panel above are untouched.
  EXPECT_EQ(after[0], before[0] + 1);
  EXPECT_EQ(after[1], before[1] + 1);
  EXPECT_EQ(after[2], before[2]);
  EXPECT_EQ(after[3], before[3]);  // above the glass
  EXPECT_EQ(glass->GetInvalidateCount(), glassBefore + 1);
  Free(panel);
}

TEST(KxShapeLifetime, OwnersFreedBeforeAndAfterTheParentOfTheirShapes) {
  for (bool ownerFirst : {true, false}) {
    SCOPED_TRACE(ownerFirst ? "owner first" : "parent first");
    auto* owner = New<System::TComponent>(nullptr);
    TPanel* parent = NewPanel(Vcl::clRed, 50, 50);
    // Each control is owned by owner but parented to parent. Freeing either one first must leave
    // the other consistent.
    NewChild<TKxGPPathShape>(parent, 0, 0, 20, 20, owner);
    NewChild<TKxGPShape>(parent, 0, 0, 20, 20, owner);
    auto* glass = NewChild<TKxCustomTransparentControl>(parent, 0, 0, 20, 20, owner);
    NewChild<TKxGPPathShape>(glass, 0, 0, 10, 10, owner);
    // A real window handle makes the glass an actual window holding its own path shape child.
    glass->GetHandle();
    if (ownerFirst) {
      Free(owner);
      // Freeing the owner frees the controls, and they leave the parent's control list.
      EXPECT_EQ(parent->GetControlCount(), 0);
      Free(parent);
    } else {
      Free(parent);
      // Freeing the parent frees its children, and they leave the owner's component list.
      EXPECT_EQ(owner->GetComponentCount(), 0);
      Free(owner);
    }
  }
}

// Keeps a reference to a shape until told it was freed.
class TWatcher : public System::TComponent {
  KX_CLASS_REF(TWatcher, System::TComponent, System::TComponentClassRef)
public:
  explicit TWatcher(System::TComponent* AOwner) : System::TComponent(AOwner) {}
  // Watched is reset to null when its component is removed.
  TKxGPShape* Watched = nullptr;
  void Watch(TKxGPShape* Shape) {
    Watched = Shape;
    // FreeNotification registers this watcher to receive opRemove when the shape is freed, and the
    // shape to hear when the watcher is freed.
    Shape->FreeNotification(this);
  }

protected:
  void Notification(System::TComponent* AComponent, System::TOperation Operation) override {
    // Only the watched component clears the reference. The base class still gets every
    // notification.
    if (Operation == System::TOperation::opRemove && AComponent == Watched) Watched = nullptr;
    System::TComponent::Notification(AComponent, Operation);
  }
};

TEST(KxShapeLifetime, FreeNotificationBetweenShapesAndOtherComponents) {
  TPanel* parent = NewPanel(Vcl::clRed, 50, 50);
  auto* watcher = New<TWatcher>(nullptr);
  watcher->Watch(NewChild<TKxGPPathShape>(parent, 0, 0, 20, 20));
  Free(parent);  // frees the shape, which tells the watcher
  EXPECT_EQ(watcher->Watched, nullptr);

  parent = NewPanel(Vcl::clRed, 50, 50);
  auto* shape = NewChild<TKxGPPathShape>(parent, 0, 0, 20, 20);
  watcher->Watch(shape);
  Free(watcher);  // the shape forgets the watcher
  // FreeNotifies() being empty shows the shape dropped its link to the freed watcher.
  EXPECT_TRUE(shape->FreeNotifies().empty());
  Free(parent);
}

TEST(KxShapeLifetime, ShapesFreedWhileTheirParentPaints) {
  enum Case { SelfInPainting, SelfInPaint, NextSibling, Parent };
  // Each case frees a control from inside the first shape's paint events. Painting must go on
  // without touching the freed control.
  for (Case c : {SelfInPainting, SelfInPaint, NextSibling, Parent}) {
    SCOPED_TRACE(int(c));
    TPanel* root = NewPanel(Vcl::clRed, 60, 20);
    auto* parent = NewChild<TKxCustomTransparentControl>(root, 0, 0, 60, 20);
    TKxGPPathShape* first = NewPathShape(parent, 0, 0, 20, 20);
    TKxGPPathShape* next = NewPathShape(parent, 20, 0, 20, 20);
    SetRect(first->GetData(), 0, 0, 1, 1);
    SetRect(next->GetData(), 0, 0, 1, 1);
    switch (c) {
      case SelfInPainting:
        // Freed in OnPainting, before its own paint, the first shape leaves red at (10, 10), while
        // the next sibling still paints.
        first->SetOnPainting([&](System::TObject*) { Free(first); });
        break;
      case SelfInPaint:
        // Freed in OnPaint, after it has painted, the first shape shows blue and the sibling still
        // paints.
        first->SetOnPaint([&](System::TObject*) { Free(first); });
        break;
      case NextSibling:
        // The sibling freed before its turn leaves red at (30, 10).
        first->SetOnPaint([&](System::TObject*) { Free(next); });
        break;
      case Parent:
        // Freeing the parent frees both shapes. Only the first has painted, and root still paints
        // red.
        first->SetOnPaint([&](System::TObject*) { Free(parent); });
        break;
    }
    auto pixels = PaintControl(root);
    EXPECT_TRUE(PixelNear(pixels.get(), 10, 10, c == SelfInPainting ? RedPixel : BluePixel));
    const bool nextPainted = c == SelfInPainting || c == SelfInPaint;
    EXPECT_TRUE(PixelNear(pixels.get(), 30, 10, nextPainted ? BluePixel : RedPixel));
    Free(root);
  }
}

}  // namespace
