// The control layer of the FMX substitute.
#include "platform/fmx/FMX.Controls.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

#include "platform/fmx/FMX.Messaging.h"
#include "platform/fmx/FMX.Platform.h"
#include "platform/rtl/System.Classes.Groups.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

using System::TMatrix;
using System::TPointF;
using System::TRectF;

// ---------------------------------------------------------------------------
// TFmxObject

TFmxObject::~TFmxObject() {
  // Deleted without Free: the guards still learn of it.
  for (TFmxObjectGuard* g = FGuards; g; g = g->FNext) g->FObject = nullptr;
}

// Guards are cleared before anything else, so a walk that holds one sees the object as destroyed
// from the start of its Free. Emptying FGuards here leaves the destructor's loop nothing to do.
void TFmxObject::BeforeDestruction() {
  // Walks over the tree stop here from now on.
  for (TFmxObjectGuard* g = std::exchange(FGuards, nullptr); g; g = g->FNext) g->FObject = nullptr;
  // Each child leaves this list as it goes.
  while (!FChildren.empty()) System::Free(FChildren.back());
  // Leaving the parent happens after the children are gone, and it still calls ParentChanged.
  SetParent(nullptr);
  // The component's own steps run last, so children go before the components this object owns.
  System::TComponent::BeforeDestruction();
}

void TFmxObject::SetParent(TFmxObject* Value) {
  if (Value == FParent) return;
  // Walks up from the new parent. Example: for A > B > C, C->SetParent(A) passes, but
  // A->SetParent(C) meets A on the way up and raises.
  for (TFmxObject* p = Value; p; p = p->FParent)
    if (p == this) throw System::EInvalidOperation(u"An object cannot be its own parent or lie below itself");
  if (FParent) {
    auto& siblings = FParent->FChildren;
    // Only SetParent changes FParent and the children lists, so the object sits exactly once in
    // its parent's list.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  }
  FParent = Value;
  // Appending puts the object at the top of its new siblings' z-order; it paints last.
  if (Value) Value->FChildren.push_back(this);
  // ParentChanged runs for every real change, leaving a parent included, and never when Value is
  // the current parent.
  ParentChanged();
}

TFmxObject* TFmxObject::GetChild(int Index) const {
  // Both ends are checked: with 3 children, -1 and 3 raise EListError and 0 to 2 are answered.
  if (Index < 0 || Index >= GetChildrenCount())
    throw System::EListError(System::Format(System::SListIndexError, {Index}));
  return FChildren[std::size_t(Index)];
}

void TFmxObject::AddObject(TFmxObject* AObject) {
  if (AObject) AObject->SetParent(this);
}

void TFmxObject::RemoveObject(TFmxObject* AObject) {
  if (AObject && AObject->FParent == this) AObject->SetParent(nullptr);
}

TFmxObjectGuard::TFmxObjectGuard(TFmxObject* AObject) : FObject(AObject), FNext(nullptr) {
  if (!AObject) return;
  // The new guard goes to the front of the object's singly linked list of guards.
  FNext = AObject->FGuards;
  AObject->FGuards = this;
}

TFmxObjectGuard::~TFmxObjectGuard() {
  // A guard whose object was freed has nothing to unlink: the object already detached the whole
  // list.
  if (!FObject) return;
  // Walks the links by address, so a guard in the middle or at the head unlinks alike and guards
  // may end in any order.
  for (TFmxObjectGuard** link = &FObject->FGuards; *link; link = &(*link)->FNext)
    if (*link == this) {
      *link = FNext;
      break;
    }
}

// ---------------------------------------------------------------------------
// TScene

TScene::TScene(System::TComponent* AOwner)
    : TFmxObject(AOwner), FScale(GetDisplayMetrics().ScreenScale), FBitmap(System::New<TBitmap>()) {}

TScene::~TScene() { System::Free(FBitmap); }

void TScene::SetSceneScale(float Value) {
  // !(Value > 0) turns away 0, negatives and NaN; isfinite turns away infinity. An unchanged value
  // sends no message.
  if (!(Value > 0) || !std::isfinite(Value) || Value == FScale) return;
  FScale = Value;
  TMessageManager::DefaultManager().SendMessage(this, System::New<TScaleChangedMessage>(Value));
}

void TScene::SetSize(float AWidth, float AHeight) {
  FSize = System::TSizeF(std::max(AWidth, 0.0f), std::max(AHeight, 0.0f));
}

void TScene::PaintScene() {
  // Example: a 100.3 x 50 scene at scale 1.5 gives 150.45 x 75, rounded to a 150 x 75 bitmap.
  FBitmap->SetSize(int32_t(std::nearbyint(FSize.cx * FScale)), int32_t(std::nearbyint(FSize.cy * FScale)));
  TCanvas* canvas = FBitmap->GetCanvas();
  // When the scene cannot begin, nothing is cleared or painted.
  if (!canvas->BeginScene()) return;
  System::TObjectPtr<TCanvasSaveState> state(canvas->SaveState());
  canvas->Clear(0);
  const TMatrix scale = TMatrix::CreateScaling(FScale, FScale);
  // Guards the scene itself, since a control's Paint or handler may free it.
  TFmxObjectGuard self(this);
  // Guards over a copy of the list: a control may free others while it paints.
  std::deque<TFmxObjectGuard> children;
  for (int i = 0; i < GetChildrenCount(); ++i) children.emplace_back(GetChild(i));
  for (TFmxObjectGuard& child : children) {
    // A control that freed the scene freed the canvas with it.
    if (self.Destroyed()) return;
    // A freed child's guard gives null, which dynamic_cast passes on, so freed children are
    // skipped.
    auto* control = dynamic_cast<TControl*>(child.GetObject());
    // A child moved out of the scene during the cycle is skipped. With row vectors the child's
    // local matrix applies first and the scene scale second.
    if (control && control->GetParent() == this) control->PaintTree(canvas, control->GetLocalMatrix() * scale);
  }
  if (self.Destroyed()) return;
  // The state is restored before EndScene, and only while the canvas still exists.
  canvas->RestoreState(state.get());
  canvas->EndScene();
}

// ---------------------------------------------------------------------------
// TControl: placement

void TControl::SetPosition(const TPointF& Value) {
  // An unchanged value leaves the matrix alone and counts no repaint.
  if (Value == FPosition) return;
  FPosition = Value;
  DoMatrixChanged(this);
}

void TControl::SetSize(float AWidth, float AHeight) {
  const System::TSizeF size(std::max(AWidth, 0.0f), std::max(AHeight, 0.0f));
  // The comparison uses the clamped size, so SetSize(-5, h) on a control already 0 wide with
  // height h does nothing.
  if (size.cx == FSize.cx && size.cy == FSize.cy) return;
  FSize = size;
  // The matrix is recomputed first because the rotation centre depends on the size; OnResize then
  // sees the new matrix.
  DoMatrixChanged(this);
  Resize();
}

void TControl::SetBounds(float X, float Y, float AWidth, float AHeight) {
  // Each half checks for change on its own, so a call that changes both position and size
  // recomputes and repaints twice.
  SetPosition(TPointF(X, Y));
  SetSize(AWidth, AHeight);
}

TRectF TControl::GetBoundsRect() const {
  return TRectF(FPosition.X, FPosition.Y, FPosition.X + FSize.cx, FPosition.Y + FSize.cy);
}

// A negative width or height from the rectangle counts as 0 in SetSize.
void TControl::SetBoundsRect(const TRectF& Value) { SetBounds(Value.Left, Value.Top, Value.Width(), Value.Height()); }

void TControl::SetScale(const TPointF& Value) {
  if (Value == FScale) return;
  FScale = Value;
  DoMatrixChanged(this);
}

void TControl::SetRotationAngle(float Value) {
  if (Value == FRotationAngle) return;
  FRotationAngle = Value;
  DoMatrixChanged(this);
}

void TControl::SetRotationCenter(const TPointF& Value) {
  if (Value == FRotationCenter) return;
  FRotationCenter = Value;
  DoMatrixChanged(this);
}

void TControl::RecalcLocalMatrix() {
  TMatrix m = TMatrix::CreateScaling(FScale.X, FScale.Y);
  // Whole turns are no turn at all (exactly, so that adding 360 degrees and
  // taking them away again leaves the same matrix).
  const double angle = std::fmod(double(FRotationAngle), 360.0);
  if (angle != 0 && std::isfinite(angle)) {
    // The centre lies in scaled coordinates. Example: centre (0.5, 0.5), size 100 x 40, scale (2,
    // 1) gives c = (100, 20).
    const TPointF c(FRotationCenter.X * FSize.cx * FScale.X, FRotationCenter.Y * FSize.cy * FScale.Y);
    m = m * TMatrix::CreateTranslation(-c.X, -c.Y) * TMatrix::CreateRotation(float(angle * std::numbers::pi / 180)) *
        TMatrix::CreateTranslation(c.X, c.Y);
  }
  // The translation comes last, so Position is in the parent's coordinates, untouched by this
  // control's scale or rotation.
  FLocalMatrix = m * TMatrix::CreateTranslation(FPosition.X, FPosition.Y);
}

void TControl::DoMatrixChanged(System::TObject*) {
  // Sender is ignored here; the matrix always comes from the control's own fields.
  RecalcLocalMatrix();
  Repaint();
}

TMatrix TControl::GetAbsoluteMatrix() const {
  TMatrix m = FLocalMatrix;
  // Multiplies by each ancestor control's local matrix on the way up and stops at the first
  // ancestor that is not a control, such as the scene.
  for (const TFmxObject* p = GetParent(); p; p = p->GetParent())
    if (const auto* control = dynamic_cast<const TControl*>(p))
      m = m * control->FLocalMatrix;
    else
      break;
  return m;
}

TPointF TControl::LocalToAbsolute(const TPointF& P) const { return P * GetAbsoluteMatrix(); }

TPointF TControl::AbsoluteToLocal(const TPointF& P) const { return P * GetAbsoluteMatrix().Inverse(); }

bool TControl::PointInObject(float X, float Y) {
  const TPointF p = AbsoluteToLocal(TPointF(X, Y));
  // Example: a 100 x 40 control at (10, 10) with no turn or scale contains (110, 50), on the
  // corner, but not (111, 50).
  return p.X >= 0 && p.X <= FSize.cx && p.Y >= 0 && p.Y <= FSize.cy;
}

void TControl::SetOpacity(float Value) {
  // Example: 1.7 gives 1, -0.2 gives 0, and NaN fails Value > 0 and gives 0.
  const float opacity = Value > 0 ? std::min(Value, 1.0f) : 0.0f;
  if (opacity == FOpacity) return;
  FOpacity = opacity;
  Repaint();
}

float TControl::GetAbsoluteOpacity() const {
  float opacity = FOpacity;
  // As with the matrix, only the unbroken chain of parent controls counts.
  for (const TFmxObject* p = GetParent(); p; p = p->GetParent())
    if (const auto* control = dynamic_cast<const TControl*>(p))
      opacity *= control->FOpacity;
    else
      break;
  return opacity;
}

void TControl::Resize() {
  if (FOnResize) FOnResize(this);
}

// ---------------------------------------------------------------------------
// TControl: painting

TScene* TControl::GetScene() const {
  const TFmxObject* top = this;
  while (top->GetParent()) top = top->GetParent();
  // A tree whose root is not a scene, or a lone control, gives null.
  return dynamic_cast<TScene*>(const_cast<TFmxObject*>(top));
}

TCanvas* TControl::GetCanvas() const {
  // Set only while PaintTree runs this control's subtree, so a PaintTo into another canvas wins
  // over the scene's canvas.
  if (FPaintCanvas) return FPaintCanvas;
  TScene* scene = GetScene();
  return scene ? scene->GetCanvas() : nullptr;
}

void TControl::PaintTree(TCanvas* Canvas, const TMatrix& M) {
  // An invisible control hides its whole subtree, visible children included.
  if (!FVisible) return;
  TFmxObjectGuard self(this);
  // The canvas this control paints on until its subtree is done.
  struct TPaintScope {
    TControl* Control;
    TFmxObjectGuard& Self;
    TCanvas* Saved;
    // Restores the canvas the control had before, on every exit including exceptions, so nested
    // paints unwind correctly. It writes nothing once the control is freed.
    ~TPaintScope() {
      if (!Self.Destroyed()) Control->FPaintCanvas = Saved;
    }
  } scope{this, self, std::exchange(FPaintCanvas, Canvas)};
  Canvas->SetMatrix(M);
  Paint();
  if (self.Destroyed()) return;
  if (FOnPaint) FOnPaint(this);
  // A control without children takes no save state or clip.
  if (self.Destroyed() || GetChildrenCount() == 0) return;
  System::TObjectPtr<TCanvasSaveState> state;
  if (FClipChildren) {
    state.reset(Canvas->SaveState());
    // The matrix is set again because Paint or OnPaint may have changed it; the clip rectangle is
    // then taken in local coordinates.
    Canvas->SetMatrix(M);
    Canvas->IntersectClipRect(GetLocalRect());
  }
  std::deque<TFmxObjectGuard> children;
  for (int i = 0; i < GetChildrenCount(); ++i) children.emplace_back(GetChild(i));
  for (TFmxObjectGuard& child : children) {
    if (self.Destroyed()) break;
    auto* control = dynamic_cast<TControl*>(child.GetObject());
    // The child's matrix is its local matrix followed by this control's full matrix M.
    if (control && control->GetParent() == this) control->PaintTree(Canvas, control->FLocalMatrix * M);
  }
  // Below a freed control the canvas may have gone with its scene; whoever
  // started the paint restores the canvas.
  if (state && !self.Destroyed()) Canvas->RestoreState(state.get());
}

void TControl::PaintTo(TCanvas* ACanvas, const TRectF& ARect) {
  if (!ACanvas) return;
  System::TObjectPtr<TCanvasSaveState> state(ACanvas->SaveState());
  // Example: a 200 x 100 control painted into (10, 10, 110, 60) gets sx = sy = 0.5. A side of size
  // 0 keeps scale 1, which avoids a division by zero.
  const float sx = FSize.cx > 0 ? ARect.Width() / FSize.cx : 1;
  const float sy = FSize.cy > 0 ? ARect.Height() / FSize.cy : 1;
  const TMatrix placement =
      TMatrix::CreateScaling(sx, sy) * TMatrix::CreateTranslation(ARect.Left, ARect.Top) * ACanvas->GetMatrix();
  TFmxObjectGuard self(this);
  // The former flag is kept so that a nested PaintTo leaves the outer one's flag standing.
  const bool saved = std::exchange(FInPaintTo, true);
  PaintTree(ACanvas, placement);
  if (!self.Destroyed()) FInPaintTo = saved;
  // The caller's canvas is restored even when the control freed itself, since the canvas is not
  // the control's.
  ACanvas->RestoreState(state.get());
}

// ---------------------------------------------------------------------------
// TControl: mouse

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, float X, float Y) {
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click() {
  if (FOnClick) FOnClick(this);
}

void SendMouseDown(TControl* Control, TMouseButton Button, TShiftState Shift, float X, float Y) {
  // The Send functions check FEnabled on the control only, not on its parents.
  if (Control && Control->FEnabled) Control->MouseDown(Button, Shift, X, Y);
}

void SendMouseMove(TControl* Control, TShiftState Shift, float X, float Y) {
  if (Control && Control->FEnabled) Control->MouseMove(Shift, X, Y);
}

void SendMouseUp(TControl* Control, TMouseButton Button, TShiftState Shift, float X, float Y) {
  if (Control && Control->FEnabled) Control->MouseUp(Button, Shift, X, Y);
}

void SendClick(TControl* Control, float X, float Y) {
  if (!Control || !Control->FEnabled) return;
  TFmxObjectGuard guard(Control);
  // The press reports the left button held; the release reports no buttons.
  const TShiftState left{TShiftStateItem::ssLeft};
  Control->MouseDown(TMouseButton::mbLeft, left, X, Y);
  if (guard.Destroyed()) return;
  Control->MouseUp(TMouseButton::mbLeft, TShiftState(), X, Y);
  if (guard.Destroyed()) return;
  Control->Click();
}

void TControl::DeclarePublished(System::TPublished<TControl>& p) {
  p.Property(u"Visible", &TControl::GetVisible, &TControl::SetVisible).Default(true);
  p.Property(u"Locked", &TControl::GetLocked, &TControl::SetLocked).Default(false);
  p.Property(u"Hint", &TControl::GetHint, &TControl::SetHint);
  p.Property(u"Enabled", &TControl::GetEnabled, &TControl::SetEnabled).Default(true);
  p.Property(u"HitTest", &TControl::GetHitTest, &TControl::SetHitTest).Default(true);
  p.Property(u"ClipChildren", &TControl::GetClipChildren, &TControl::SetClipChildren).Default(false);
  // Opacity and RotationAngle are stored only when they differ from 1 and 0.
  p.Property(u"Opacity", &TControl::GetOpacity, &TControl::SetOpacity).Stored([](TControl* c) {
    return c->GetOpacity() != 1;
  });
  p.Property(u"RotationAngle", &TControl::GetRotationAngle, &TControl::SetRotationAngle).Stored([](TControl* c) {
    return c->GetRotationAngle() != 0;
  });
  p.Property(u"Width", &TControl::GetWidth, &TControl::SetWidth);
  p.Property(u"Height", &TControl::GetHeight, &TControl::SetHeight);
  p.Property(u"Align", &TControl::GetAlign, &TControl::SetAlign).Default(TAlignLayout::None);
  p.Property(u"Anchors", &TControl::GetAnchors, &TControl::SetAnchors)
      .Default(TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop});
  p.Property(u"DragMode", &TControl::GetDragMode, &TControl::SetDragMode).Default(TDragMode::dmManual);
  p.Property(u"EnableDragHighlight", &TControl::GetEnableDragHighlight, &TControl::SetEnableDragHighlight)
      .Default(true);
  p.Property(u"ClipParent", &TControl::GetClipParent, &TControl::SetClipParent).Default(false);
  p.Property(u"ShowHint", &TControl::GetShowHint, &TControl::SetShowHint).Default(false);
  p.Property(u"ParentShowHint", &TControl::GetParentShowHint, &TControl::SetParentShowHint).Default(true);
  p.Property(u"Margins", &TControl::GetMargins, &TControl::SetMargins);
  p.Property(u"Padding", &TControl::GetPadding, &TControl::SetPadding);
}

// ---------------------------------------------------------------------------
// Class registry

// The framework's classes are the class group of TFmxObject in the run-time
// library's class registry: the registry that component streams and the
// IDE's form editor read. A class that does not descend from TFmxObject
// (an image list) joins the group by name of its own.
void RegisterFmxClasses(std::initializer_list<System::TComponentClass> Classes) {
  const System::TClass group = TFmxObject::StaticClass();
  System::StartClassGroup(group);
  for (System::TComponentClass cls : Classes) {
    // Null entries in the list are skipped.
    if (!cls) continue;
    // A class of another group joins the TFmxObject group before it is registered.
    if (System::ClassGroupOf(cls) != group) System::GroupDescendentsWith(cls, group);
    // The first class of a name stays.
    if (!System::GetGroupClass(group, cls->Name)) System::RegisterClass(cls);
  }
}

void UnRegisterFmxClasses(std::initializer_list<System::TComponentClass> Classes) {
  const System::TClass group = TFmxObject::StaticClass();
  for (System::TComponentClass cls : Classes) {
    if (!cls) continue;
    // Unregisters only when the name resolves to this very class, so a second class of the same
    // name that was never registered leaves the first in place.
    if (System::GetGroupClass(group, cls->Name) == cls) System::UnRegisterClass(cls);
    // A class that joined the group by name leaves it: its library may go.
    if (!cls->InheritsFrom(group)) System::UnGroupClass(cls);
  }
}

System::TComponentClass GetFmxClass(System::StringView ClassName) {
  // Looks up only the TFmxObject group, so classes of other groups are not found.
  return System::GetGroupClass(TFmxObject::StaticClass(), ClassName);
}

}  // namespace Fmx
