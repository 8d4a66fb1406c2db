// The FMX control layer: the parent-child tree beside component ownership,
// placement matrices, opacity, the paint cycle of a scene, mouse entry
// points, and what may be freed while the tree is walked.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.Messaging.h"
#include "platform/fmx/FMX.Objects.h"
#include "platform/fmx/FMX.Platform.h"
#include "platform/rtl/System.TypInfo.h"
#include "tests/platform/fmx/FmxTestPixels.h"

namespace {

using Fmx::TControl;
using Fmx::TFmxObject;
using FmxTest::NearColor;
using FmxTest::PixelAt;
using System::Free;
using System::New;
using System::TMatrix;
using System::TPointF;
using System::TRectF;

// The owner keeps `a` in its component list even though `a` is parented to root. Freeing root
// frees all three: `a` is removed from the owner's list, and `c`, which has no owner, goes with
// its parent `b`. That is why the owner's count drops to 0 before the owner itself is freed.
TEST(FmxControls, ParentsFreeTheirChildrenWhoeverOwnsThem) {
  auto* owner = New<System::TComponent>(nullptr);
  auto* root = New<TControl>(nullptr);
  auto* a = New<TControl>(owner);  // owned elsewhere
  auto* b = New<TControl>(root);   // owned by its parent
  auto* c = New<TControl>(nullptr);
  a->SetParent(root);
  b->SetParent(root);
  c->SetParent(b);
  EXPECT_EQ(root->GetChildrenCount(), 2);
  EXPECT_EQ(root->GetChild(1), b);
  EXPECT_EQ(c->GetParent(), b);
  // Root has exactly two children, so index 2 is past the end and raises EListError instead of
  // returning null.
  EXPECT_THROW(root->GetChild(2), System::EListError);
  Free(root);  // a, b and c go with it; a leaves its owner
  EXPECT_EQ(owner->GetComponentCount(), 0);
  Free(owner);
}

TEST(FmxControls, ChildrenFreedFirstLeaveTheirParent) {
  auto* root = New<TControl>(nullptr);
  auto* a = New<TControl>(root);
  auto* b = New<TControl>(root);
  a->SetParent(root);
  b->SetParent(root);
  // `a` is both owned and parented by root, so freeing it must take it out of both lists: each
  // count goes from 2 to 1.
  Free(a);
  EXPECT_EQ(root->GetChildrenCount(), 1);
  EXPECT_EQ(root->GetComponentCount(), 1);
  // An owner freed before the parent takes its components out of the tree.
  auto* owner = New<System::TComponent>(nullptr);
  auto* d = New<TControl>(owner);
  d->SetParent(b);
  // `d` dies with its owner while still parented to `b`, and its destruction removes it from `b`'s
  // children. Root later frees only what is still in its tree.
  Free(owner);
  EXPECT_EQ(b->GetChildrenCount(), 0);
  Free(root);
}

TEST(FmxControls, NoObjectLiesBelowItself) {
  auto* root = New<TControl>(nullptr);
  auto* child = New<TControl>(root);
  child->SetParent(root);
  // Making root its own parent, or parenting it under its own child, would make a cycle. Both
  // attempts throw and leave root's parent unchanged.
  EXPECT_THROW(root->SetParent(root), System::EInvalidOperation);
  EXPECT_THROW(root->SetParent(child), System::EInvalidOperation);
  EXPECT_EQ(root->GetParent(), nullptr);
  child->SetParent(nullptr);  // out of the tree, still owned
  EXPECT_EQ(root->GetChildrenCount(), 0);
  EXPECT_EQ(child->GetOwner(), root);
  Free(root);
}

TEST(FmxControls, BoundsAndStoredProperties) {
  auto control = System::NewOwned<TControl>(nullptr);
  // TRectF takes left, top, right, bottom. Right 5 is less than left 10, so it is raised to 10,
  // giving width 0. The height is 60 - 20 = 40.
  control->SetBoundsRect(System::TRectF(10, 20, 5, 60));
  EXPECT_EQ(control->GetBoundsRect(), System::TRectF(10, 20, 10, 60));  // no negative width
  EXPECT_EQ(control->GetPosition(), TPointF(10, 20));
  EXPECT_EQ(control->GetHeight(), 40.0f);
  EXPECT_TRUE(control->GetVisible());
  EXPECT_FALSE(control->GetLocked());
  control->SetTagObject(control.get());
  EXPECT_EQ(control->GetTagObject(), control.get());
  // Locked must be found through the runtime property lookup, not only through its getter.
  EXPECT_NE(System::GetPropInfo(control->ClassType(), u"Locked"), nullptr);
}

}  // namespace

namespace {

::testing::AssertionResult NearPoint(TPointF actual, TPointF expected) {
  // Each axis is compared on its own with a tolerance of 1e-3, which absorbs float error from the
  // sine and cosine of the rotation matrices.
  if (std::abs(actual.X - expected.X) <= 1e-3f && std::abs(actual.Y - expected.Y) <= 1e-3f)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.X << ", " << actual.Y << ") is not near (" << expected.X << ", "
                                       << expected.Y << ")";
}

// A rectangle control of one colour, without a stroke.
Fmx::TRectangle* NewBox(TFmxObject* parent, TRectF bounds, Fmx::TAlphaColor color) {
  // The box is made without an owner, so its lifetime comes from its parent, which frees its
  // children when it is freed.
  auto* box = New<Fmx::TRectangle>(nullptr);
  box->SetParent(parent);
  box->SetBoundsRect(bounds);
  box->GetFill()->SetColor(color);
  box->GetStroke()->SetKind(Fmx::TBrushKind::None);
  return box;
}

// Each test holds its scene through this pointer and sets its size and scale once at creation.
struct TScenePtr : System::TObjectPtr<Fmx::TScene> {
  // Scale 0 keeps the screen scale the scene starts with.
  TScenePtr(float width, float height, float scale = 1) : System::TObjectPtr<Fmx::TScene>(New<Fmx::TScene>(nullptr)) {
    get()->SetSize(width, height);
    get()->SetSceneScale(scale);
  }
  // Coordinates here are bitmap pixels. At a scene scale above 1, callers must multiply scene
  // units by the scale first.
  Fmx::TAlphaColor Pixel(int32_t x, int32_t y) const { return PixelAt(get()->GetBitmap(), x, y); }
};

}  // namespace

TEST(FmxControlMatrices, LocalMatrixFromPositionScaleAndRotationAboutTheCentre) {
  struct TCase {
    const char* Name;
    TPointF Position, Scale;
    float Width, Height, Angle;
    TPointF Local, Expected;
  };
  // Worked corner case: rotation is about the centre (50, 25), so corner (0, 0) is (-50, -25) from
  // it. A 90-degree turn maps (x, y) to (-y, x), giving (25, -50). Adding back the centre gives
  // (75, -25), and adding the position (10, 20) gives (85, -5). In the scale case, (5, 5) times
  // (2, 3) plus (10, 20) gives (20, 35).
  const TCase cases[] = {
      {"position", {10, 20}, {1, 1}, 100, 50, 0, {5, 5}, {15, 25}},
      {"scale", {10, 20}, {2, 3}, 100, 50, 0, {5, 5}, {20, 35}},
      {"centre stays", {10, 20}, {1, 1}, 100, 50, 90, {50, 25}, {60, 45}},
      {"corner turns", {10, 20}, {1, 1}, 100, 50, 90, {0, 0}, {85, -5}},
      {"scaled centre stays", {0, 0}, {2, 2}, 100, 50, 180, {50, 25}, {100, 50}},
      {"whole turn", {10, 20}, {1, 1}, 100, 50, 720, {5, 5}, {15, 25}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto control = System::NewOwned<TControl>(nullptr);
    control->SetBounds(c.Position.X, c.Position.Y, c.Width, c.Height);
    control->SetScale(c.Scale);
    control->SetRotationAngle(c.Angle);
    // Points are row vectors multiplied on the left of the matrix. The next line checks that
    // AbsoluteToLocal inverts the same mapping.
    EXPECT_TRUE(NearPoint(c.Local * control->GetLocalMatrix(), c.Expected));
    EXPECT_TRUE(NearPoint(control->AbsoluteToLocal(c.Expected), c.Local));
  }
}

// The scale applies to what lies inside `parent`. Child (0, 0) sits at (5, 5) in parent space, is
// scaled to (10, 10), moved by (10, 10) to (20, 20), then by root's (100, 0) to (120, 20).
TEST(FmxControlMatrices, AbsoluteMatrixThroughParentsFollowsReparenting) {
  auto* root = New<TControl>(nullptr);
  auto* parent = New<TControl>(nullptr);
  auto* child = New<TControl>(nullptr);
  parent->SetParent(root);
  child->SetParent(parent);
  root->SetPosition(TPointF(100, 0));
  parent->SetPosition(TPointF(10, 10));
  parent->SetScale(TPointF(2, 2));
  child->SetBounds(5, 5, 10, 10);
  EXPECT_TRUE(NearPoint(child->LocalToAbsolute(TPointF(0, 0)), TPointF(120, 20)));
  EXPECT_TRUE(NearPoint(child->AbsoluteToLocal(TPointF(120, 20)), TPointF(0, 0)));
  // Moving an ancestor or changing the parent needs no notice.
  root->SetPosition(TPointF(0, 0));
  EXPECT_TRUE(NearPoint(child->LocalToAbsolute(TPointF(0, 0)), TPointF(20, 20)));
  child->SetParent(root);
  EXPECT_TRUE(NearPoint(child->LocalToAbsolute(TPointF(0, 0)), TPointF(5, 5)));
  // Hit testing takes absolute points.
  EXPECT_TRUE(child->PointInObject(15, 15));
  EXPECT_FALSE(child->PointInObject(15.5f, 15));
  Free(root);
}

namespace {

// Folds an extra matrix into the local one as element controls do: a turn
// by 360 degrees forces the base to recompute, then the extra matrix goes
// after it.
class TFoldingControl : public TControl {
public:
  explicit TFoldingControl(System::TComponent* AOwner) : TControl(AOwner) {}
  TMatrix Extra = TMatrix::Identity();
  int Folds = 0;

protected:
  // Setting the angle and the local matrix below both come back into this method. The flag makes
  // those nested calls return at once, so they neither recurse nor count as folds.
  void DoMatrixChanged(System::TObject* Sender) override {
    if (FUpdating) return;
    FUpdating = true;
    SetRotationAngle(GetRotationAngle() + 360);
    TControl::DoMatrixChanged(Sender);
    // Restoring the angle keeps GetRotationAngle reading the value the caller set; the test checks
    // it is still 0.
    SetRotationAngle(GetRotationAngle() - 360);
    // Extra goes after the base matrix, so it also turns the control's translation, not only its
    // contents.
    SetLocalMatrix(GetLocalMatrix() * Extra);
    FUpdating = false;
    ++Folds;
  }

private:
  bool FUpdating = false;
};

}  // namespace

TEST(FmxControlMatrices, AnOverrideOfDoMatrixChangedReplacesTheLocalMatrix) {
  auto* layout = New<TFoldingControl>(nullptr);
  auto* child = New<TControl>(nullptr);
  child->SetParent(layout);
  layout->SetSize(100, 100);
  // Setting Extra by itself changes nothing; it takes effect at the next position or size change.
  layout->Extra = TMatrix::CreateRotation(float(M_PI / 2));
  layout->SetPosition(TPointF(0, 0.5f));  // any change folds the matrix in
  layout->SetPosition(TPointF(0, 0));
  EXPECT_EQ(layout->GetRotationAngle(), 0.0f);
  // With the layout at the origin, child point (10, 0) turned a quarter by Extra lands on (0, 10).
  EXPECT_TRUE(NearPoint(child->LocalToAbsolute(TPointF(10, 0)), TPointF(0, 10)));
  // The next change starts again from the placement: folded once, not twice.
  layout->SetPosition(TPointF(5, 0));
  // Position (5, 0) moves the point to (15, 0) before Extra turns it, giving (0, 15). A second
  // fold on top of the first would have turned it again.
  EXPECT_TRUE(NearPoint(child->LocalToAbsolute(TPointF(10, 0)), TPointF(0, 15)));
  EXPECT_EQ(layout->Folds, 4);  // the size and three positions
  Free(layout);
}

TEST(FmxControlOpacity, AbsoluteOpacityMultipliesTheParentsAndValuesAreClamped) {
  auto* parent = New<TControl>(nullptr);
  auto* child = New<TControl>(nullptr);
  child->SetParent(parent);
  parent->SetOpacity(0.5f);
  child->SetOpacity(0.5f);
  // Absolute opacity is the product along the parent chain: 0.5 times 0.5 is 0.25.
  EXPECT_FLOAT_EQ(child->GetAbsoluteOpacity(), 0.25f);
  // Values below 0 become 0, values above 1 become 1, and NaN becomes 0. In-range values are kept
  // as set.
  const std::pair<float, float> clamps[] = {
      {-1, 0}, {2, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0.3f, 0.3f}};
  for (auto [value, expected] : clamps) {
    child->SetOpacity(value);
    EXPECT_FLOAT_EQ(child->GetOpacity(), expected);
  }
  Free(parent);
}

TEST(FmxScenePaint, ControlsPaintWithTheirMatricesAndOpacitiesAtTheSceneScale) {
  // The same scene in scene units must give the same picture at scale 1 and at scale 2. Only the
  // bitmap is larger, 80 pixels wide at scale 2.
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    TScenePtr scene(40, 20, scale);
    NewBox(scene.get(), TRectF(0, 0, 20, 20), Fmx::TAlphaColors::Red);
    auto* layout = New<Fmx::TLayout>(nullptr);
    layout->SetParent(scene.get());
    layout->SetBounds(20, 0, 20, 20);
    layout->SetOpacity(0.5f);
    NewBox(layout, TRectF(0, 0, 10, 20), Fmx::TAlphaColors::Blue);
    scene->PaintScene();
    ASSERT_EQ(scene->GetBitmap()->GetWidth(), int32_t(40 * scale));
    // Converts scene units to bitmap pixels before reading, so (25, 10) reads pixel (50, 20) at
    // scale 2.
    auto at = [&](float x, float y) { return scene.Pixel(int32_t(x * scale), int32_t(y * scale)); };
    EXPECT_TRUE(NearColor(at(10, 10), Fmx::TAlphaColors::Red));
    EXPECT_TRUE(NearColor(at(25, 10), 0x800000FF, 3));  // half transparent through its parent
    // The layout's blue box covers x from 20 to 30 only, so x 35 is left empty.
    EXPECT_EQ(at(35, 10), 0u);
  }
}

TEST(FmxScenePaint, RotationAndClipChildren) {
  TScenePtr scene(40, 40);
  auto* holder = New<Fmx::TLayout>(nullptr);
  holder->SetParent(scene.get());
  holder->SetBounds(0, 0, 10, 10);
  // The lime box is 20 x 20 inside a 10 x 10 holder. Without clipping, it spills out past the
  // holder's bounds.
  NewBox(holder, TRectF(0, 0, 20, 20), Fmx::TAlphaColors::Lime);
  // A bar 30 x 4 at (5, 28), turned upright about its centre (20, 30).
  auto* bar = NewBox(scene.get(), TRectF(5, 28, 35, 32), Fmx::TAlphaColors::Blue);
  // Turned upright, the bar covers x 18 to 22 and y 15 to 45. Point (20, 20) falls inside it, and
  // (8, 30), which the flat bar covered, falls outside.
  bar->SetRotationAngle(90);
  scene->PaintScene();
  EXPECT_TRUE(NearColor(scene.Pixel(15, 5), Fmx::TAlphaColors::Lime));
  EXPECT_TRUE(NearColor(scene.Pixel(20, 20), Fmx::TAlphaColors::Blue));
  EXPECT_EQ(scene.Pixel(8, 30), 0u);
  holder->SetClipChildren(true);
  scene->PaintScene();
  // Once clipping is on, only the holder's own 10 x 10 area keeps the lime, so (15, 5) is empty.
  EXPECT_EQ(scene.Pixel(15, 5), 0u);
  EXPECT_TRUE(NearColor(scene.Pixel(5, 5), Fmx::TAlphaColors::Lime));
  // The clip ends with the holder: the bar still paints.
  EXPECT_TRUE(NearColor(scene.Pixel(20, 20), Fmx::TAlphaColors::Blue));
  // Invisible controls paint nothing, children included.
  holder->SetVisible(false);
  scene->PaintScene();
  EXPECT_EQ(scene.Pixel(5, 5), 0u);
}

TEST(FmxScenePaint, PaintToPlacesTheControlInARectangleOfAnyCanvas) {
  auto box = System::NewOwned<Fmx::TRectangle>(nullptr);
  // PaintTo places the control in the target rectangle given by the caller, so its own position of
  // (50, 50) plays no part.
  box->SetBounds(50, 50, 10, 10);  // the position is not used
  box->GetFill()->SetColor(Fmx::TAlphaColors::Red);
  box->GetStroke()->SetKind(Fmx::TBrushKind::None);
  bool inPaintTo = false;
  box->SetOnPaint([&](System::TObject*) { inPaintTo = box->IsInPaintTo(); });
  auto bitmap = System::NewOwned<Fmx::TBitmap>(40, 40);
  // The rectangle runs from (10, 10) to (30, 20). Pixel (28, 12) lies inside it and (28, 22) lies
  // below it.
  box->PaintTo(bitmap->GetCanvas(), TRectF(10, 10, 30, 20));
  EXPECT_TRUE(inPaintTo);
  EXPECT_FALSE(box->IsInPaintTo());
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 28, 12), Fmx::TAlphaColors::Red));
  EXPECT_EQ(PixelAt(bitmap.get(), 28, 22), 0u);
  // The canvas matrix must be put back after PaintTo, so later drawing on the same bitmap is not
  // moved or scaled.
  EXPECT_EQ(bitmap->GetCanvas()->GetMatrix(), TMatrix::Identity());
  // Outside a scene and a paint there is no canvas.
  EXPECT_EQ(box->GetCanvas(), nullptr);
}

TEST(FmxScene, ScaleChangesAreSentAndNewScenesTakeTheScreenScale) {
  Fmx::SetScreenScale(1.5f);
  // Scale 0 takes the screen scale at creation, 1.5. Setting the screen scale back to 1 afterwards
  // does not change the scene.
  TScenePtr scene(10, 10, 0);
  Fmx::SetScreenScale(1);
  EXPECT_FLOAT_EQ(Fmx::GetDisplayMetrics().ScreenScale, 1.0f);
  EXPECT_FLOAT_EQ(scene->GetSceneScale(), 1.5f);
  std::vector<float> heard;
  Fmx::TMessageManager& manager = Fmx::TMessageManager::DefaultManager();
  const int32_t id = manager.SubscribeToMessage(
      Fmx::TScaleChangedMessage::StaticClass(), [&](System::TObject* Sender, Fmx::TMessageBase* M) {
        EXPECT_EQ(Sender, scene.get());
        heard.push_back(static_cast<Fmx::TScaleChangedMessage*>(M)->GetValue());
      });
  // Only real changes are sent: the repeated 2 sends nothing. Of the last four values, only one
  // change, to 1, is heard, so 0, -1 and infinity do not each reach the subscriber.
  for (float value : {2.0f, 2.0f, 0.0f, -1.0f, std::numeric_limits<float>::infinity(), 1.0f})
    scene->SetSceneScale(value);
  // The handler captures locals by reference, so it must be unsubscribed before they go out of
  // scope.
  manager.Unsubscribe(Fmx::TScaleChangedMessage::StaticClass(), id);
  EXPECT_EQ(heard, (std::vector<float>{2, 1}));
  auto* control = New<TControl>(nullptr);
  control->SetParent(scene.get());
  EXPECT_EQ(control->GetScene(), scene.get());
  // A control placed in a scene has no canvas of its own; it reports the scene's canvas.
  EXPECT_EQ(control->GetCanvas(), scene->GetCanvas());
}

TEST(FmxControlMouse, EntryPointsReachTheHandlersAndStopAtAFreedControl) {
  auto* control = New<TControl>(nullptr);
  std::vector<std::string> calls;
  control->SetOnMouseDown([&](System::TObject*, Fmx::TMouseButton b, Fmx::TShiftState, float x, float y) {
    calls.push_back("down " + std::to_string(int(b)) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  });
  control->SetOnMouseMove([&](System::TObject*, Fmx::TShiftState, float, float) { calls.push_back("move"); });
  control->SetOnMouseUp(
      [&](System::TObject*, Fmx::TMouseButton, Fmx::TShiftState, float, float) { calls.push_back("up"); });
  control->SetOnClick([&](System::TObject*) { calls.push_back("click"); });
  Fmx::SendMouseMove(control, {}, 1, 1);
  Fmx::SendClick(control, 3, 4);
  // A click is sent as down, then up, then click, in that order. The down handler gets button 0
  // and the coordinates passed in. The earlier move reaches only the move handler.
  EXPECT_EQ(calls, (std::vector<std::string>{"move", "down 0 3,4", "up", "click"}));
  calls.clear();
  control->SetEnabled(false);
  Fmx::SendClick(control, 3, 4);
  // A disabled control gets none of the three events, and no click.
  EXPECT_TRUE(calls.empty());
  control->SetEnabled(true);
  // A handler that frees the control ends the click there.
  control->SetOnMouseDown([&](System::TObject* Sender, Fmx::TMouseButton, Fmx::TShiftState, float, float) {
    calls.push_back("down");
    Free(Sender);
  });
  // The handler frees the control during the down event, so up and click are never sent. The
  // control is not freed again at the end of the test.
  Fmx::SendClick(control, 0, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"down"}));
  // A null control is accepted, and no handler runs.
  Fmx::SendClick(nullptr, 0, 0);
}

// What a control may free while the scene paints: itself, a sibling not yet
// painted, its parent, or the sibling moved elsewhere; the cycle goes on
// with what is left and leaves no canvas behind.
TEST(FmxControlLifetime, ControlsFreedOrMovedWhileTheScenePaints) {
  enum class TAction { FreeSelf, FreeNextSibling, FreeParent, MoveNextSibling };
  const std::pair<TAction, Fmx::TAlphaColor> cases[] = {{TAction::FreeSelf, Fmx::TAlphaColors::Blue},
                                                        {TAction::FreeNextSibling, 0},
                                                        {TAction::FreeParent, 0},
                                                        {TAction::MoveNextSibling, 0}};
  // The colour expected at (15, 5) tells whether `second` still painted. It does only when `first`
  // freed itself, because `second` was untouched. When `second` was freed, freed with its parent,
  // or moved to `other`, which is outside the scene, that spot stays empty.
  for (auto [action, secondColor] : cases) {
    SCOPED_TRACE(int(action));
    TScenePtr scene(30, 10);
    auto* parent = New<Fmx::TLayout>(nullptr);
    parent->SetParent(scene.get());
    parent->SetSize(20, 10);
    auto* first = NewBox(parent, TRectF(0, 0, 10, 10), Fmx::TAlphaColors::Red);
    auto* second = NewBox(parent, TRectF(10, 0, 20, 10), Fmx::TAlphaColors::Blue);
    auto* other = New<Fmx::TLayout>(nullptr);  // where a sibling may move
    auto* last = NewBox(scene.get(), TRectF(20, 0, 30, 10), Fmx::TAlphaColors::Lime);
    int paints = 0;
    // The action is copied in through an init-capture because a structured binding cannot be named
    // in a capture list before C++20.
    first->SetOnPaint([&, action = action](System::TObject*) {
      // Only the first paint acts, so a control that survives cannot free or move things again on
      // a later call.
      if (paints++ > 0) return;
      switch (action) {
        case TAction::FreeSelf:
          Free(first);
          break;
        case TAction::FreeNextSibling:
          Free(second);
          break;
        case TAction::FreeParent:
          Free(parent);
          break;
        case TAction::MoveNextSibling:
          second->SetParent(other);
          break;
      }
    });
    scene->PaintScene();
    EXPECT_TRUE(NearColor(scene.Pixel(5, 5), Fmx::TAlphaColors::Red));  // painted before the handler ran
    EXPECT_TRUE(NearColor(scene.Pixel(15, 5), secondColor));
    EXPECT_TRUE(NearColor(scene.Pixel(25, 5), Fmx::TAlphaColors::Lime));
    // `last` follows the disturbed branch in the scene, yet it still paints lime and still reaches
    // the scene's canvas.
    EXPECT_EQ(last->GetCanvas(), scene->GetCanvas());
    // In the move case, `second` now belongs to `other`'s tree and is freed with it. In every
    // other case, `other` is empty.
    Free(other);
  }
}

TEST(FmxControlLifetime, AControlMayFreeItsSceneWhileItPaints) {
  auto* scene = New<Fmx::TScene>(nullptr);
  scene->SetSize(20, 10);
  auto* layout = New<Fmx::TLayout>(nullptr);
  layout->SetParent(scene);
  // Clipping on the layout keeps a clip active when the scene is freed, so the freeing happens in
  // the middle of nested paint state.
  layout->SetClipChildren(true);
  auto* box = NewBox(layout, TRectF(0, 0, 10, 10), Fmx::TAlphaColors::Red);
  NewBox(scene, TRectF(10, 0, 20, 10), Fmx::TAlphaColors::Blue);
  // The scene pointer is captured by value. The blue box after the layout must not be painted from
  // the freed scene.
  box->SetOnPaint([scene](System::TObject*) { Free(scene); });
  scene->PaintScene();  // under ASan: nothing touched after the scene went
}

TEST(FmxControlLifetime, GuardsEndInAnyOrderAndOutliveTheirObject) {
  auto* a = New<TControl>(nullptr);
  auto* b = New<TControl>(nullptr);
  b->SetParent(a);
  auto* g1 = new Fmx::TFmxObjectGuard(a);
  auto* g2 = new Fmx::TFmxObjectGuard(a);
  auto* g3 = new Fmx::TFmxObjectGuard(b);
  // Guards may end in any order, not only last-made first. `g2` still reports `a` alive.
  delete g1;  // not the last one made
  EXPECT_FALSE(g2->Destroyed());
  // `b` dies as `a`'s child, so `g3` sees it destroyed as well. Both guards are deleted only after
  // their objects are gone.
  Free(a);  // b goes with it
  EXPECT_TRUE(g2->Destroyed());
  EXPECT_TRUE(g3->Destroyed());
  delete g3;
  delete g2;
}

namespace {

class TBitmapControl : public TControl, public Fmx::IBitmapObject {
public:
  explicit TBitmapControl(System::TComponent* AOwner) : TControl(AOwner) {}
  Fmx::TBitmap* GetBitmap() override { return &Bitmap; }
  // Hands out the IBitmapObject view of this control, and passes every other interface ID to the
  // base class.
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override {
    if (iid == Fmx::IID_IBitmapObject) {
      *obj = static_cast<Fmx::IBitmapObject*>(this);
      return System::S_OK;
    }
    return TControl::QueryInterface(iid, obj);
  }
  // Returning -1 leaves no reference count to drive lifetime. The object lives as long as its
  // owning pointer.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  // A member bitmap of 2 x 2, returned by address, so the test can compare pointers.
  Fmx::TBitmap Bitmap{2, 2};
};

}  // namespace

TEST(FmxControls, ABitmapObjectIsFoundThroughItsInterface) {
  auto control = System::NewOwned<TBitmapControl>(nullptr);
  // Supports yields the interface pointer, or null when the object does not offer the interface
  // (as the plain control below shows).
  auto* found = static_cast<Fmx::IBitmapObject*>(System::Supports(control.get(), Fmx::IID_IBitmapObject));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetBitmap(), &control->Bitmap);
  auto plain = System::NewOwned<TControl>(nullptr);
  EXPECT_EQ(System::Supports(plain.get(), Fmx::IID_IBitmapObject), nullptr);
}

TEST(FmxClassRegistry, RegisteredClassesAreFoundByNameAndPublishedPropertiesByTheirs) {
  Fmx::RegisterFmxClasses({Fmx::TRectangle::StaticClass(), Fmx::TLayout::StaticClass()});
  // Registering a class twice adds nothing, so the single unregister below is enough to remove
  // TRectangle.
  Fmx::RegisterFmxClasses({Fmx::TRectangle::StaticClass()});  // again: nothing
  // Class names are matched without regard to case, and classes that were never registered give
  // null.
  EXPECT_EQ(Fmx::GetFmxClass(u"trectangle"), Fmx::TRectangle::StaticClass());
  EXPECT_EQ(Fmx::GetFmxClass(u"TCircle"), nullptr);
  // The class found by name can create an instance without naming the type in code.
  auto made = System::TObjectPtr<System::TComponent>(Fmx::GetFmxClass(u"TLayout")->Create(nullptr));
  EXPECT_TRUE(made->Is<Fmx::TLayout>());
  Fmx::UnRegisterFmxClasses({Fmx::TRectangle::StaticClass(), Fmx::TLayout::StaticClass()});
  EXPECT_EQ(Fmx::GetFmxClass(u"TRectangle"), nullptr);
  // The published-property lookup that finds controls by their properties.
  EXPECT_TRUE(System::IsPublishedProp(made.get(), u"ClipChildren"));
  // Property names are looked up without regard to case as well.
  EXPECT_TRUE(System::IsPublishedProp(made.get(), u"locked"));
  EXPECT_FALSE(System::IsPublishedProp(made.get(), u"SVGID"));
  auto shape = System::NewOwned<Fmx::TCircle>(nullptr);
  EXPECT_NE(System::GetPropInfo(shape->ClassType(), u"Fill"), nullptr);
  // Stored-only properties are written only away from their defaults.
  const System::TPropInfo* anchors = System::GetPropInfo(shape->ClassType(), u"Anchors");
  ASSERT_NE(anchors, nullptr);
  // ShouldStore is false while Anchors holds its default, and turns true once a non-default set
  // such as akRight is assigned.
  EXPECT_FALSE(anchors->ShouldStore(shape.get()));
  shape->SetAnchors({Fmx::TAnchorKind::akRight});
  EXPECT_TRUE(anchors->ShouldStore(shape.get()));
  EXPECT_NE(System::GetPropInfo(shape->ClassType(), u"Margins"), nullptr);
}
