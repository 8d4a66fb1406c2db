/*
 * Transparent VCL controls and the GDI+ shape base are built on them. A windowed control is marked
 * transparent, invalidates the controls beneath it before itself, and lets mouse hits fall through
 * unless designing or FInterceptMouse. The graphic control paints in three steps and stops if a
 * handler destroyed it. TKxGPShape owns a fill, a stroke and a transform whose changes repaint it,
 * and its DoPaint hands a fresh canvas and the absolute matrix to the virtual Paint.
 * TKxGPCustomPath keeps the source path FData and rebuilds the drawn copy FCurrent on each change,
 * resize, load or transform change.
 */
#include "graphics/KxGdiPlusCtrls.h"

#include <algorithm>
#include <cmath>

namespace Kx {

using System::TComponentStateItem;
using System::TMatrix;
using System::TObject;
using System::TPointF;
using System::TRectF;
using Vcl::TControlStyleItem;

namespace {

bool Designing(const System::TComponent* C) {
  return C->GetComponentState().Contains(TComponentStateItem::csDesigning);
}

}  // namespace

// ---------------------------------------------------------------------------
// TKxCustomTransparentControl

void TKxCustomTransparentControl::CreateParams(Vcl::TCreateParams& Params) {
  inherited::CreateParams(Params);
  // WS_EX_TRANSPARENT has Windows paint the sibling windows beneath this one first, so they show
  // through.
  Params.ExStyle |= Winapi::WS_EX_TRANSPARENT;
}

// The controls beneath are invalidated before this control itself.
void TKxCustomTransparentControl::Invalidate() {
  InvalidateControlsUnderneath();
  inherited::Invalidate();
}

// A control without a window is only invalidated. A windowed one redraws its frame and client with
// erasing. A container recurses into each child.
void TKxCustomTransparentControl::InvalidateUnderneath(Vcl::TControl* Control) {
  auto* window = dynamic_cast<Vcl::TWinControl*>(Control);
  if (!window) {
    Control->Invalidate();
    return;
  }
  if (window->HandleAllocated()) {
    Winapi::RedrawWindow(window->GetHandle(), nullptr, nullptr, Winapi::RDW_FRAME | Winapi::RDW_INVALIDATE);
    Winapi::InvalidateRect(window->GetHandle(), nullptr, 1);
  }
  if (window->GetControlStyle().Contains(TControlStyleItem::csAcceptsControls))
    for (int i = 0; i < window->GetControlCount(); ++i) InvalidateUnderneath(window->GetControl(i));
}

void TKxCustomTransparentControl::InvalidateControlsUnderneath() {
  // Nothing happens before this control has a window handle or a parent.
  if (!HandleAllocated()) return;
  Vcl::TWinControl* parent = GetParent();
  if (!parent) return;
  bool below = false;
  // The parent's controls are walked from the last index down. Every control at a lower index than
  // this one is invalidated, and finally the whole parent client is erased.
  for (int i = parent->GetControlCount() - 1; i >= 0; --i) {
    Vcl::TControl* control = parent->GetControl(i);
    if (!below) {
      below = control == this;
      continue;
    }
    InvalidateUnderneath(control);
  }
  Winapi::InvalidateRect(parent->GetHandle(), nullptr, 1);
}

void TKxCustomTransparentControl::SetParent(Vcl::TWinControl* AParent) {
  if (AParent == GetParent()) return;
  inherited::SetParent(AParent);
  if (!AParent) return;
  const Winapi::HWND handle = AParent->GetHandle();
  // WS_CLIPCHILDREN is cleared on the new parent, so its painting is not clipped away under this
  // control.
  Winapi::SetWindowLongPtr(handle, Winapi::GWL_STYLE,
                           Winapi::GetWindowLongPtr(handle, Winapi::GWL_STYLE) & ~Winapi::WS_CLIPCHILDREN);
}

// The background erase is reported done without painting, so whatever is beneath is not covered.
void TKxCustomTransparentControl::WMEraseBkgnd(Winapi::TWMEraseBkgnd& Message) {
  Winapi::SetBkMode(Message.DC, Winapi::TRANSPARENT);
  Message.Result = 1;
}

// HTTRANSPARENT passes the hit to the window beneath. At design time, or with FInterceptMouse, the
// normal test runs.
void TKxCustomTransparentControl::WMNCHitTest(Winapi::TWMNCHitTest& Message) {
  if (Designing(this) || FInterceptMouse)
    inherited::WMNCHitTest(Message);
  else
    Message.Result = Winapi::HTTRANSPARENT;
}

// ---------------------------------------------------------------------------
// TKxCustomTransparentGraphicControl

TKxCustomTransparentGraphicControl::TKxCustomTransparentGraphicControl(System::TComponent* AOwner)
    : Vcl::TGraphicControl(AOwner) {
  // Without csOpaque the control does not claim to cover its area, so the parent paints beneath
  // it.
  SetControlStyle(GetControlStyle() - Vcl::TControlStyle{TControlStyleItem::csOpaque});
}

TKxGPCanvas* TKxCustomTransparentGraphicControl::CreateGdiPCanvas() { return System::New<TKxGPCanvas>(GetCanvas()); }

void TKxCustomTransparentGraphicControl::Paint() {
  // The guard detects a handler that destroyed the control. The steps after that are skipped so
  // the freed object is not touched.
  Vcl::TControlGuard guard(this);
  DoPainting();
  if (guard.Destroyed()) return;
  DoPaint();
  if (guard.Destroyed()) return;
  DoPainted();
}

void TKxCustomTransparentGraphicControl::DoPainting() {
  if (FOnPainting) FOnPainting(this);
}

void TKxCustomTransparentGraphicControl::DoPainted() {
  if (FOnPaint) FOnPaint(this);
}

void TKxCustomTransparentGraphicControl::WMEraseBkgnd(Winapi::TWMEraseBkgnd& Message) {
  Winapi::SetBkMode(Message.DC, Winapi::TRANSPARENT);
  Message.Result = 1;
}

void TKxCustomTransparentGraphicControl::WMNCHitTest(Winapi::TWMNCHitTest& Message) {
  if (Designing(this) || FInterceptMouse)
    inherited::WMNCHitTest(Message);
  else
    Message.Result = Winapi::HTTRANSPARENT;
}

// ---------------------------------------------------------------------------
// TKxGPShape

TKxGPShape::TKxGPShape(System::TComponent* AOwner)
    : TKxCustomTransparentGraphicControl(AOwner),
      FFill(System::New<TKxGPBrush>(nullptr, TKxGPBrushKind::bkSolid, 0xFF0F0000)),
      FStroke(System::New<TKxGPPen>(nullptr, TKxGPBrushKind::bkSolid, 0xFF000000)),
      FTransform(System::New<TKxTransform>()) {
  FFill->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
  FStroke->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
  FTransform->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
  FTransform->SetOnGetShapeRect([this](TObject* Sender, TRectF& Rect) { GetShapeRectForRot(Sender, Rect); });
  // A new shape is 100 by 100 and takes the mouse. It accepts child controls, whose matrices then
  // chain to it through GetAbsoluteMatrix.
  SetBounds(GetLeft(), GetTop(), 100, 100);
  SetInterceptMouse(true);
  SetControlStyle(GetControlStyle() + Vcl::TControlStyle{TControlStyleItem::csAcceptsControls});
}

TKxGPShape::~TKxGPShape() {
  System::Free(FFill);
  System::Free(FStroke);
  System::Free(FTransform);
}

// The IKxGPControl interface is answered here; every other interface goes to the base.
System::HRESULT TKxGPShape::QueryInterface(const System::TGUID& iid, void** obj) {
  if (iid == IID_IKxGPControl) {
    *obj = static_cast<IKxGPControl*>(this);
    return System::S_OK;
  }
  return TKxCustomTransparentGraphicControl::QueryInterface(iid, obj);
}

TMatrix TKxGPShape::GetMatrix() { return FTransform->GetMatrix(); }

// The own matrix is multiplied by the parent's absolute matrix, recursing up while each parent
// supports IKxGPControl. A parent without it ends the chain.
TMatrix TKxGPShape::GetAbsoluteMatrix() {
  const TMatrix own = FTransform->GetMatrix();
  if (auto* parent = static_cast<IKxGPControl*>(System::Supports(GetParent(), IID_IKxGPControl)))
    return KxMatrixMultiply(own, parent->GetAbsoluteMatrix());
  return own;
}

void TKxGPShape::SetOpacity(float Value) {
  // NaN is ignored, and any other value is clamped: 1.5 becomes 1 and -2 becomes 0.
  if (std::isnan(Value) || Value == FOpacity) return;
  FOpacity = std::clamp(Value, 0.0f, 1.0f);
  Invalidate();
}

void TKxGPShape::SetClipChildren(bool Value) {
  if (Value == FClipChildren) return;
  FClipChildren = Value;
  Invalidate();
}

TRectF TKxGPShape::GetShapeRect() {
  TRectF r(GetClientRect());
  if (FStroke->GetKind() != TKxGPBrushKind::bkNone) {
    // A stroke 1 thick still insets by 1, and one 6 thick insets by 3. With no stroke the rect is
    // the full client rect.
    const float inset = std::max(1.0f, FStroke->GetThickness() / 2);
    KxInflateRect(r, -inset, -inset);
  }
  return r;
}

void TKxGPShape::GetShapeRectForRot(TObject*, TRectF& Rect) { Rect = GetShapeRect(); }

void TKxGPShape::ObjectChanged(TObject*) { Invalidate(); }

void TKxGPShape::Paint(TKxGPCanvas*, const TMatrix&, float) {}

void TKxGPShape::DoPaint() {
  // Each paint makes a canvas over the VCL canvas handle. The shape's fill and stroke become its
  // brush and pen, and high-quality smoothing is tried.
  auto canvas = System::NewOwned<TKxGPCanvas>(GetCanvas()->GetHandle());
  canvas->SetBrush(FFill);
  canvas->SetPen(FStroke);
  canvas->TrySmoothingMode(TKxGPSmoothingMode::smHighQuality);
  Paint(canvas.get(), GetAbsoluteMatrix(), FOpacity);
}

bool TKxGPShape::PointInObject(float X, float Y) {
  // Coordinates are truncated toward zero, so in a 100 wide shape -0.5 counts as 0 and is inside,
  // 99.9 is inside and 100 is outside.
  const double x = std::trunc(double(X)), y = std::trunc(double(Y));
  return x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight();
}

bool TKxGPShape::TakesMouse() const { return Designing(this) || GetInterceptMouse(); }

void TKxGPShape::CMHitTest(Vcl::TCMHitTest& Message) {
  if (TakesMouse() && PointInObject(int32_t(Message.XPos), int32_t(Message.YPos)))
    inherited::CMHitTest(Message);
  else
    Message.Result = 0;
}

void TKxGPShape::WMNCHitTest(Winapi::TWMNCHitTest& Message) {
  // The message carries a screen point; the outline is in client coordinates.
  const System::TPoint p = ScreenToClient(System::TPoint(Message.XPos, Message.YPos));
  if (TakesMouse() && PointInObject(p.X, p.Y))
    inherited::WMNCHitTest(Message);
  else
    Message.Result = Winapi::HTTRANSPARENT;
}

// ---------------------------------------------------------------------------
// TKxGPCustomPath

TKxGPCustomPath::TKxGPCustomPath(System::TComponent* AOwner) : TKxGPShape(AOwner) {
  FWrapMode = TKxPathWrapMode::pwStretch;
  FData = System::New<TKxPathData>();
  // Only FData reports changes. FCurrent is the derived copy that Paint draws.
  FData->SetOnChange([this](TObject* Sender) { DoPathChanged(Sender); });
  FCurrent = System::New<TKxPathData>();
}

TKxGPCustomPath::~TKxGPCustomPath() {
  System::FreeAndNil(FData);
  System::FreeAndNil(FCurrent);
}

void TKxGPCustomPath::SetWrapMode(TKxPathWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  UpdatePath();
  Invalidate();
}

void TKxGPCustomPath::DoPathChanged(TObject*) {
  UpdatePath();
  Invalidate();
}

void TKxGPCustomPath::Loaded() {
  inherited::Loaded();
  // The path is not rebuilt while the component is being destroyed.
  if (!GetComponentState().Contains(TComponentStateItem::csDestroying)) UpdatePath();
}

void TKxGPCustomPath::Resize() {
  inherited::Resize();
  UpdatePath();
}

void TKxGPCustomPath::ObjectChanged(TObject* Sender) {
  // The transform is baked into FCurrent, so a transform change rebuilds it before the repaint.
  if (Sender == GetTransform()) UpdatePath();
  inherited::ObjectChanged(Sender);
}

// The steps run in order: copy FData, apply the own transform, fit the copy by wrap mode, then
// shift by half the stroke.
void TKxGPCustomPath::UpdatePath() {
  if (!FData || !FCurrent) return;
  // An empty source leaves an empty FCurrent, which Paint and PointInObject treat as nothing to
  // draw.
  if (FData->IsEmpty()) {
    FCurrent->Clear();
    return;
  }
  FCurrent->BeginUpdate();
  FCurrent->Assign(FData);
  const TMatrix own = GetTransform()->GetMatrix();
  if (!IsIdentityMatrix(own)) FCurrent->ApplyMatrix(own);
  const TRectF bounds = FCurrent->GetBounds();
  const TRectF shape = GetShapeRect();
  switch (FWrapMode) {
    case TKxPathWrapMode::pwOriginal:
      break;
    case TKxPathWrapMode::pwFit: {
      TRectF r = bounds;
      FitRect(r, shape, false);
      FCurrent->FitToRect(r);
      break;
    }
    case TKxPathWrapMode::pwStretch: {
      // Example: bounds from (10,10) to (30,20) and a shape rect 98 wide and high. The path moves
      // to the origin, then scales by 4.9 on x and 9.8 on y.
      FCurrent->Translate(-bounds.Left, -bounds.Top);
      // A path without width or height (a straight line along an axis) keeps
      // its size along that axis rather than becoming infinite.
      const float bw = KxRectWidth(bounds), bh = KxRectHeight(bounds);
      FCurrent->Scale(bw != 0 ? KxRectWidth(shape) / bw : 1, bh != 0 ? KxRectHeight(shape) / bh : 1);
      break;
    }
    case TKxPathWrapMode::pwTile:
      // Tiles keep their own size and are only moved to the origin.
      FCurrent->Translate(-bounds.Left, -bounds.Top);
      break;
  }
  // With a stroke 4 thick the path moves by 2, so the outline on its left and top edges is not cut
  // off.
  if (GetStroke()->GetKind() != TKxGPBrushKind::bkNone) {
    const float half = GetStroke()->GetThickness() / 2;
    FCurrent->Translate(half, half);
  }
  FCurrent->EndUpdate();
}

namespace {

// How many more tiles than one fit along a side: Round(Side / Tile), halves
// to even; 0 for a tile without extent, whose count would be unbounded.
int TileSteps(float Side, float Tile) {
  // Example: a side of 100 and a tile of 30 give 3, and Paint draws 4 tiles. 100/40 = 2.5 rounds
  // to 2. A tile of 0, giving infinity or NaN, or a negative result gives 0. The cap keeps i <= nx
  // from overflowing.
  const double steps = std::nearbyint(double(Side) / double(Tile));
  if (!std::isfinite(steps) || steps < 0) return 0;
  return int(std::min(steps, double(INT32_MAX - 1)));
}

// Restores a saved canvas state when it goes out of scope.
class TStateGuard {
public:
  // The saved state is restored in the destructor, so a clip change lasts only for the guard's
  // scope.
  explicit TStateGuard(TKxGPCanvas* G) : FCanvas(G), FState(G->SaveState()) {}
  ~TStateGuard() { FCanvas->RestoreState(FState); }
  TStateGuard(const TStateGuard&) = delete;
  TStateGuard& operator=(const TStateGuard&) = delete;

private:
  TKxGPCanvas* FCanvas;
  TKxGPCanvasSaveState* FState;
};

}  // namespace

void TKxGPCustomPath::Paint(TKxGPCanvas* G, const TMatrix& M, float O) {
  const TMatrix own = GetTransform()->GetMatrix();
  // If M equals the own matrix, there is no parent transform and the canvas is left as it is. An
  // identity M leaves it as well.
  if (!KxMatrixEquals(M, own, 0.00001f) && !IsIdentityMatrix(M)) {
    // M is the own transform followed by the parents'; the own part is in
    // the fitted path already, so only the rest goes to the canvas.
    G->SetMatrix(KxMatrixMultiply(own.Inverse(), M));
  }
  if (!FCurrent->IsEmpty()) {
    switch (FWrapMode) {
      case TKxPathWrapMode::pwOriginal: {
        TStateGuard state(G);
        // An unscaled path may exceed the control, so it is clipped to the client rect, and the
        // guard restores the clip afterward.
        G->GetClipRegion()->Combine(GetClientRect(), TKxGPRegionCombineMode::cmReplace);
        G->FillPath(FCurrent, O, GetFill());
        G->DrawPath(FCurrent, O, GetStroke());
        break;
      }
      case TKxPathWrapMode::pwFit:
      case TKxPathWrapMode::pwStretch:
        G->FillPath(FCurrent, O, GetFill());
        G->DrawPath(FCurrent, O, GetStroke());
        break;
      case TKxPathWrapMode::pwTile: {
        TStateGuard state(G);
        G->GetClipRegion()->Combine(GetClientRect(), TKxGPRegionCombineMode::cmReplace);
        const TRectF bounds = FCurrent->GetBounds();
        const float bw = KxRectWidth(bounds), bh = KxRectHeight(bounds);
        const int nx = TileSteps(float(GetWidth()), bw), ny = TileSteps(float(GetHeight()), bh);
        const TRectF sr = GetShapeRect();
        auto tile = System::NewOwned<TKxPathData>();
        for (int i = 0; i <= nx; ++i)
          for (int j = 0; j <= ny; ++j) {
            tile->Assign(FCurrent);
            // Example: bw = 30 and sr.Left = 1 put the tile columns at x = 1, 33, 65 and 97.
            tile->Translate(sr.Left + float(i) * (bw + 2 * sr.Left), sr.Top + float(j) * (bh + 2 * sr.Top));
            G->FillPath(tile.get(), O, GetFill());
            G->DrawPath(tile.get(), O, GetStroke());
          }
        break;
      }
    }
  }
  // At design time a focus frame, inset half a pixel, marks the control's box.
  if (Designing(this)) {
    TRectF frame = RectToKxRect(GetClientRect());
    KxInflateRect(frame, -0.5f, -0.5f);
    G->DrawFocusRect(frame);
  }
}

bool TKxGPCustomPath::PointInObject(float X, float Y) {
  // At design time, without a canvas, for an empty path or in tile mode, the plain box test is
  // used. Otherwise the hit is tested against FCurrent.
  if (Designing(this) || !GetCanvas() || FCurrent->IsEmpty() || FWrapMode == TKxPathWrapMode::pwTile)
    return inherited::PointInObject(X, Y);
  return FCurrent->PointInPath(KxPoint(X, Y));
}

// ---------------------------------------------------------------------------
// TKxGPPathShape

void TKxGPPathShape::DeclarePublished(System::TPublished<TKxGPPathShape>& p) {
  p.Property(u"Data", &TKxGPCustomPath::GetData, &TKxGPCustomPath::SetData);
  // pwStretch, the constructor's mode, is the declared default of WrapMode.
  p.Property(u"WrapMode", &TKxGPCustomPath::GetWrapMode, &TKxGPCustomPath::SetWrapMode)
      .Default(TKxPathWrapMode::pwStretch);
  PublishShape(p, true);
}

}  // namespace Kx
