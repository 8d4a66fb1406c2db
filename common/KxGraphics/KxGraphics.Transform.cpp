// The persistent geometry objects: position, transform and rectangle.
#include "common/KxGraphics/KxGraphics.Unit.h"
#include "platform/rtl/System.Math.h"

using namespace System;

namespace KX_GRAPHICS_NAMESPACE {

// ---------------------------------------------------------------------------
// TKxPosition

void TKxPosition::Assign(TPersistent* Source) {
  // Another position's point is copied through SetPoint, so a change is reported only when the
  // value differs; any other source goes to the inherited Assign.
  if (auto* source = dynamic_cast<TKxPosition*>(Source)) {
    SetPoint(source->FPoint);
    return;
  }
  inherited::Assign(Source);
}

void TKxPosition::SetPoint(const TPointF& Value) {
  if (FPoint == Value) return;
  FPoint = Value;
  DoChange();
}

void TKxPosition::DoChange() {
  if (FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------
// TKxTransform

TKxTransform::TKxTransform()
    : FRotationCenter(NewPosition({0.5f, 0.5f})), FScale(NewPosition({1, 1})), FPosition(NewPosition({0, 0})) {}

System::TObjectPtr<TKxPosition> TKxTransform::NewPosition(const TPointF& P) {
  auto position = System::NewOwned<TKxPosition>(P);
  // Each part's change is forwarded to this transform's DoChange, so moving the rotation centre,
  // scale or position counts as a change of the transform.
  position->SetOnChange([this](TObject*) { DoChange(); });
  return position;
}

void TKxTransform::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TKxTransform*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // Assigning a transform to itself changes nothing and reports nothing.
  if (source == this) return;
  // Neither the setters nor the parts' handlers (ours) call out, so nothing
  // can leave this block early.
  FAssigning = true;
  // While FAssigning is set, DoChange only records a change; if the angle and the scale both
  // differ, one OnChange fires at the end instead of two.
  FChangedWhileAssigning = false;
  SetRotationAngle(source->FRotationAngle);
  FRotationCenter->Assign(source->FRotationCenter.get());
  FScale->Assign(source->FScale.get());
  FPosition->Assign(source->FPosition.get());
  FAssigning = false;
  if (FChangedWhileAssigning) DoChange();
}

TMatrix TKxTransform::GetMatrix() const {
  const TRectF shape = DoGetShapeRect();
  // The rotation centre is a fraction of the shape rectangle: with Left 10, width 100 and X 0.5,
  // the centre's X is 60.
  const TPointF centre(shape.Left + FRotationCenter->GetX() * shape.Width(),
                       shape.Top + FRotationCenter->GetY() * shape.Height());
  const TPointF scale = FScale->GetPoint();
  const TPointF position = FPosition->GetPoint();
  // The product runs: translate by minus the centre, scale, rotate by the angle in radians,
  // translate back by the centre, then translate by the position.
  return CreateTranslateKxMatrix(-centre.X, -centre.Y) * CreateScaleKxMatrix(scale.X, scale.Y) *
         CreateRotationKxMatrix(float(DegToRad(FRotationAngle))) * CreateTranslateKxMatrix(centre.X, centre.Y) *
         CreateTranslateKxMatrix(position.X, position.Y);
}

void TKxTransform::SetRotationAngle(float Value) {
  if (FRotationAngle == Value) return;
  FRotationAngle = Value;
  DoChange();
}

void TKxTransform::DoChange() {
  if (FAssigning) {
    FChangedWhileAssigning = true;
    return;
  }
  if (FOnChange) FOnChange(this);
}

TRectF TKxTransform::DoGetShapeRect() const {
  // With no OnGetShapeRect handler, the rectangle stays as default-constructed.
  TRectF rect;
  // The event's sender is a plain object pointer; asking for the rectangle
  // does not change the transform.
  if (FOnGetShapeRect) FOnGetShapeRect(const_cast<TKxTransform*>(this), rect);
  return rect;
}

// ---------------------------------------------------------------------------
// TKxObjectKxRect

void TKxObjectKxRect::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TKxObjectKxRect*>(Source)) {
    // The rectangle is copied directly, and no change is reported here.
    FRect = source->FRect;
    return;
  }
  inherited::Assign(Source);
}

}  // namespace KX_GRAPHICS_NAMESPACE
