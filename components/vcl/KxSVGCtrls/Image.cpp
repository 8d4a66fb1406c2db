/*
 * Implements the body that the SVG image and screen controls share, and the two controls built on
 * it. Setters clamp their values. Opacity and transform changes only repaint, while the properties
 * that shape the picture mark the cached bitmap stale and repaint through PictureChanged.
 * PaintPicture takes a temporary canvas carrying the absolute matrix, then either draws the
 * bitmap, which GetBitmap renders lazily through UpdateBitmap, or draws the tree directly. Mouse
 * moves and releases are hit-tested through ElementAt, which maps the point into the wrap-mode
 * rectangle. The screen fills its Color after resizes and colour changes and brackets painting
 * with OnPainting and OnPaint.
 */
#include "components/vcl/KxSVGCtrls/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/System.Math.h"

namespace KxVcl {

using System::TComponentStateItem;
using System::TMatrix;
using System::TObject;
using System::TPointF;
using System::TRectF;

namespace {

// The frame that shows a control's area at design time.
constexpr Kx::TKxGPColor DesignFrameColor = 0xA0909090;
const Kx::TKxCorners AllCorners{Kx::TKxCorner::kcTopLeft, Kx::TKxCorner::kcTopRight, Kx::TKxCorner::kcBottomLeft,
                                Kx::TKxCorner::kcBottomRight};

TRectF ClientRectF(const Vcl::TControl* Control) {
  return TRectF(0, 0, float(Control->GetWidth()), float(Control->GetHeight()));
}

// The test is written with negations, so a NaN width or height also counts as no area.
bool HasNoArea(const TRectF& R) { return !(R.Width() > 0) || !(R.Height() > 0); }

}  // namespace

// ---------------------------------------------------------------------------
// TKxSVGCustomView

template <class TBase>
TKxSVGCustomView<TBase>::TKxSVGCustomView(System::TComponent* AOwner)
    : TBase(AOwner), FTransform(System::New<Kx::TKxTransform>()) {
  // A transform change only repaints; the client rectangle serves as the shape the transform works
  // about.
  FTransform->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
  FTransform->SetOnGetShapeRect([this](TObject* Sender, TRectF& Rect) { GetShapeRect(Sender, Rect); });
  // The starting size is 100 x 100 at the current position.
  this->SetBounds(this->GetLeft(), this->GetTop(), 100, 100);
}

template <class TBase>
TKxSVGCustomView<TBase>::~TKxSVGCustomView() {
  // The control leaves the document component's viewer list before its own objects are freed.
  SetSVGDocument(nullptr);
  System::Free(FTransform);
  System::Free(FBitmap);
}

template <class TBase>
bool TKxSVGCustomView<TBase>::Designing() const {
  return this->GetComponentState().Contains(TComponentStateItem::csDesigning);
}

// The two interfaces the control implements itself are answered here; every other id goes to the
// base.
template <class TBase>
System::HRESULT TKxSVGCustomView<TBase>::QueryInterface(const System::TGUID& iid, void** obj) {
  if (iid == Kx::IID_IKxGPControl) {
    *obj = static_cast<Kx::IKxGPControl*>(this);
    return System::S_OK;
  }
  if (iid == IID_ISVGViewer) {
    *obj = static_cast<ISVGViewer*>(this);
    return System::S_OK;
  }
  return TBase::QueryInterface(iid, obj);
}

template <class TBase>
void TKxSVGCustomView<TBase>::SetBuffered(bool Value) {
  // Returning early on an equal value keeps a redundant assignment from repainting.
  if (Value == FBuffered) return;
  FBuffered = Value;
  // Only switching buffering on marks the bitmap stale. Switching it off keeps the bitmap, which
  // IsBuffered may still use for a lower opacity or for tiling.
  if (Value) MarkBitmapStale();
  this->Invalidate();
}

template <class TBase>
void TKxSVGCustomView<TBase>::SetOpacity(float Value) {
  if (Value == FOpacity) return;
  // For example, 1.5 becomes 1, while -0.2 and NaN become 0.
  FOpacity = std::isnan(Value) || Value < 0 ? 0 : std::min(Value, 1.0f);
  this->Invalidate();
}

template <class TBase>
void TKxSVGCustomView<TBase>::SetQuality(int32_t Value) {
  if (Value == FQuality) return;
  // For example, 0 becomes 1 and 12 becomes 8.
  FQuality = std::clamp(Value, 1, 8);
  PictureChanged();
}

template <class TBase>
void TKxSVGCustomView<TBase>::SetCursor(System::TCursor Value) {
  inherited::SetCursor(Value);
  // The cursor is remembered so that tracking can return to it off every element. SetCursorFromSVG
  // calls the inherited setter, so tracking never overwrites this value.
  FDefaultCursor = Value;
}

template <class TBase>
void TKxSVGCustomView<TBase>::SetSVGDocument(TKxSVGDocument* Value) {
  AttachSVGDocument(Value, true);
}

template <class TBase>
void TKxSVGCustomView<TBase>::AttachSVGDocument(TKxSVGDocument* Value, bool LeaveOld) {
  if (Value == FSVGDocument) return;
  // When LeaveOld is false, the old component's list is left untouched.
  if (FSVGDocument && LeaveOld) FSVGDocument->GetViewers()->Remove(static_cast<ISVGViewer*>(this));
  FSVGDocument = Value;
  // Adding the viewer makes the document component register a free notification for this control.
  if (Value) Value->GetViewers()->Add(static_cast<ISVGViewer*>(this));
  PictureChanged();
}

template <class TBase>
void TKxSVGCustomView<TBase>::SetSVGRootID(const System::String& Value) {
  if (Value == FSVGRootID) return;
  FSVGRootID = Value;
  PictureChanged();
}

template <class TBase>
void TKxSVGCustomView<TBase>::SetWrapMode(TSVGImageWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  PictureChanged();
}

template <class TBase>
void TKxSVGCustomView<TBase>::SetScaleOriginal(float Value) {
  if (Value == FScaleOriginal) return;
  // The test `!(Value > 0)` sends NaN, zero and negative values to 0.01; 250 becomes 100.
  FScaleOriginal = !(Value > 0) ? 0.01f : std::min(Value, 100.0f);
  PictureChanged();
}

template <class TBase>
void TKxSVGCustomView<TBase>::SetDrawElementInPlace(bool Value) {
  if (Value == FDrawElementInPlace) return;
  FDrawElementInPlace = Value;
  PictureChanged();
}

template <class TBase>
bool TKxSVGCustomView<TBase>::IsBuffered() {
  // A lower opacity and tiling both need the bitmap, whatever Buffered says.
  return FBuffered || FOpacity < 1 || FWrapMode == TSVGImageWrapMode::iwTile;
}

template <class TBase>
TSVGBitmap* TKxSVGCustomView<TBase>::GetBitmap() {
  if (FNeedBitmapUpdate) UpdateBitmap();
  return FBitmap;
}

template <class TBase>
TMatrix TKxSVGCustomView<TBase>::GetAbsoluteMatrix() {
  const TMatrix own = FTransform->GetMatrix();
  // The own matrix is applied first and then the parent's absolute matrix, which for a parent of
  // this kind repeats the walk upward.
  if (auto* parent = static_cast<Kx::IKxGPControl*>(System::Supports(this->GetParent(), Kx::IID_IKxGPControl)))
    return Kx::KxMatrixMultiply(own, parent->GetAbsoluteMatrix());
  return own;
}

template <class TBase>
void TKxSVGCustomView<TBase>::DoSVGChanged(TObject*) {
  PictureChanged();
}

template <class TBase>
void TKxSVGCustomView<TBase>::GetShapeRect(TObject*, TRectF& Rect) {
  Rect = ClientRectF(this);
}

template <class TBase>
void TKxSVGCustomView<TBase>::ObjectChanged(TObject*) {
  this->Invalidate();
}

template <class TBase>
TSVGGraphicElement* TKxSVGCustomView<TBase>::GetSVGRoot() {
  return ReadSVGRoot();
}

template <class TBase>
TSVGGraphicElement* TKxSVGCustomView<TBase>::ReadSVGRoot() {
  // With no document component, FindSVGRoot receives a null document.
  return FindSVGRoot(FSVGDocument ? FSVGDocument->GetSVG() : nullptr, FSVGRootID);
}

template <class TBase>
void TKxSVGCustomView<TBase>::UpdateBitmap() {
  if (!FBitmap) FBitmap = System::New<TSVGBitmap>();
  TSVGGraphicElement* root = ReadSVGRoot();
  if (!root) {
    // Without a root the bitmap is emptied, and the stale flag stays set, so the next GetBitmap
    // tries again.
    FBitmap->SetSize(0, 0);
    return;
  }
  TSVGDocument* owner = root->GetOwner();
  // With DrawElementInPlace, the bounds of the whole owner document give the size, so the root
  // keeps its place in the document.
  const TRectF bounds = (FDrawElementInPlace && owner ? static_cast<TSVGGraphicElement*>(owner) : root)
                            ->GetBoundsRect(TMatrix::Identity());
  const int32_t width = this->GetWidth(), height = this->GetHeight();
  // These cases return before the stale flag is cleared, so rendering is retried once the control
  // or the picture gains a size.
  if (!IsBuffered() || width == 0 || height == 0 || bounds.Width() == 0 || bounds.Height() == 0) return;
  FNeedBitmapUpdate = false;
  // For example, a 200 x 100 control at Quality 2 passes 400 x 200 to ScaleSize, together with the
  // root's bounds, the wrap mode and the scale.
  const System::TSizeF size = ScaleSize(float(width) * float(FQuality), float(height) * float(FQuality), bounds.Width(),
                                        bounds.Height(), FWrapMode, FScaleOriginal);
  FBitmap->SetSize(uint32_t(System::Round(size.cx)), uint32_t(System::Round(size.cy)));
  // The screen fills the bitmap with its colour and renders without transparency; the image keeps
  // a transparent background.
  if (RendersOpaque()) FBitmap->GetCanvas()->Clear(OpaqueColor());
  DrawSVGToBitmap(FBitmap, root, Kx::TKxGPSmoothingMode::smHighQuality, !RendersOpaque(), FDrawElementInPlace);
}

template <class TBase>
Kx::TKxGPCanvas* TKxSVGCustomView<TBase>::NewCanvas() {
  // The caller owns the returned canvas.
  auto* canvas = System::New<Kx::TKxGPCanvas>(this->GetCanvas());
  const TMatrix m = GetAbsoluteMatrix();
  // An identity matrix is not set on the canvas.
  if (!Kx::IsIdentityMatrix(m)) canvas->SetMatrix(m);
  return canvas;
}

template <class TBase>
TSVGGraphicElement* TKxSVGCustomView<TBase>::ElementAt(const TPointF& P, bool FitRoot) {
  TSVGGraphicElement* root = ReadSVGRoot();
  if (!root) return nullptr;
  System::TObjectPtr<Kx::TKxGPCanvas> canvas(NewCanvas());
  // This rectangle is where the picture lies in the client area for the current wrap mode.
  const TRectF r = GetWrapModeRect(root, ClientRectF(this), FWrapMode, FScaleOriginal);
  TPointF p = P;
  // WrapModeHitPoint may move p, folding it into the first tile, and returns false when the point
  // misses the picture.
  if (!WrapModeHitPoint(r, FWrapMode, p)) return nullptr;
  if (!FitRoot) return root->ElementAtPos(canvas.get(), p, r, FFindOptions);
  // With FitRoot, the fitting matrix is built explicitly; a whole-document root also gets its view
  // matrix.
  TMatrix m = root->FitToRect(r);
  if (auto* document = dynamic_cast<TSVGDocument*>(root)) m = document->GetViewMatrix(m, r);
  return root->ElementAtPos(m, canvas.get(), p, r, FFindOptions);
}

template <class TBase>
void TKxSVGCustomView<TBase>::DoElementClick(const TPointF& P) {
  // Nothing fires at design time, without a document component or without a handler.
  if (Designing() || !FSVGDocument || !FOnClickElement) return;
  // The handler runs after the temporary canvas is gone: it may free the control.
  TSVGGraphicElement* element = ElementAt(P, true);
  // The element is null where nothing was hit.
  FOnClickElement(this, element);
}

template <class TBase>
void TKxSVGCustomView<TBase>::SetCursorFromSVG(const TPointF& P) {
  if (Designing() || !FSVGDocument) return;
  TSVGGraphicElement* element = ElementAt(P, false);
  // A miss restores the cursor set last through SetCursor.
  inherited::SetCursor(element ? element->GetCursor() : FDefaultCursor);
}

template <class TBase>
void TKxSVGCustomView<TBase>::Notification(System::TComponent* AComponent, System::TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // A document component that is being freed tells its viewers before it
  // frees its list of them: they leave it alone.
  if (Operation == System::TOperation::opRemove && AComponent == FSVGDocument)
    AttachSVGDocument(nullptr, !AComponent->GetComponentState().Contains(TComponentStateItem::csDestroying));
}

template <class TBase>
void TKxSVGCustomView<TBase>::Resize() {
  inherited::Resize();
  const bool fitted = FWrapMode == TSVGImageWrapMode::iwFit || FWrapMode == TSVGImageWrapMode::iwStretch;
  // Only growth past the bitmap triggers a new render. For example, a 200 x 100 bitmap with the
  // control widened to 250 renders again, while shrinking reuses the bitmap.
  if (fitted && !FNeedBitmapUpdate && FBitmap &&
      (int64_t(FBitmap->GetWidth()) < this->GetWidth() || int64_t(FBitmap->GetHeight()) < this->GetHeight()))
    PictureChanged();
}

template <class TBase>
void TKxSVGCustomView<TBase>::MouseMove(Vcl::TShiftState Shift, int32_t X, int32_t Y) {
  // The guard detects whether the inherited handler freed the control, so the code after it does
  // not touch a freed object.
  Vcl::TControlGuard guard(this);
  inherited::MouseMove(Shift, X, Y);
  if (!guard.Destroyed() && FCursorTracking) SetCursorFromSVG(TPointF(float(X), float(Y)));
}

template <class TBase>
void TKxSVGCustomView<TBase>::MouseUp(Vcl::TMouseButton Button, Vcl::TShiftState Shift, int32_t X, int32_t Y) {
  Vcl::TControlGuard guard(this);
  inherited::MouseUp(Button, Shift, X, Y);
  if (!guard.Destroyed()) DoElementClick(TPointF(float(X), float(Y)));
}

template <class TBase>
Kx::TKxGPColor TKxSVGCustomView<TBase>::OpaqueColor() const {
  // System colours are resolved to RGB before conversion.
  return Kx::TKxGPColorRec::FromColor(Vcl::ColorToRGB(this->GetColor())).Color;
}

template <class TBase>
void TKxSVGCustomView<TBase>::PaintPicture(const Kx::TKxGPColor* Background) {
  System::TObjectPtr<Kx::TKxGPCanvas> canvas(NewCanvas());
  if (Designing()) {
    TRectF frame = ClientRectF(this);
    // The half-pixel inset keeps the one-pixel dashed frame inside the control's edges.
    frame.Inflate(-0.5f, -0.5f);
    canvas->DrawDashRect(frame, 0, 0, AllCorners, FOpacity, DesignFrameColor);
  }
  const TRectF r = ClientRectF(this);
  // Where a picture without area would leave the screen unpainted, it
  // clears it to its colour.
  TSVGGraphicElement* root = ReadSVGRoot();
  // Only the screen passes a Background, so the image never clears.
  const bool clear = Background && root && HasNoArea(root->GetBoundsRect(TMatrix::Identity()));
  if (clear) {
    canvas->Clear(*Background);
  } else if (IsBuffered()) {
    // Bicubic interpolation smooths a supersampled bitmap being drawn at a smaller size.
    if (FQuality > 1) canvas->SetInterpolationMode(Kx::TKxGPInterpolationMode::imHighQualityBicubic);
    DrawBitmapWrapped(canvas.get(), GetBitmap(), r, FWrapMode, FOpacity);
  } else if (root) {
    // Opacity is 1 here: any lower value makes the control buffered.
    DrawSVGWrapped(canvas.get(), root, r, FWrapMode, FScaleOriginal, FDrawElementInPlace);
  }
}

// The explicit instantiations provide both bases the header declares as extern templates.
template class TKxSVGCustomView<Kx::TKxCustomTransparentGraphicControl>;
template class TKxSVGCustomView<Vcl::TGraphicControl>;

// ---------------------------------------------------------------------------
// Published properties of both controls

namespace {

template <class T>
void PublishView(System::TPublished<T>& p) {
  // Each published property is registered with its getter and setter, and some with a stream
  // default; Opacity and the others without Default record none.
  p.Property(u"Buffered", &T::GetBuffered, &T::SetBuffered).Default(true);
  p.Property(u"Cursor", &T::GetCursor, &T::SetCursor).Default(System::crDefault);
  p.Property(u"CursorTracking", &T::GetCursorTracking, &T::SetCursorTracking).Default(false);
  p.Property(u"FindOptions", &T::GetFindOptions, &T::SetFindOptions).Default(TSVGFindOptions());
  p.Property(
      u"Opacity", [](T* c) { return c->GetOpacity(); }, [](T* c, float v) { c->SetOpacity(v); });
  p.Property(u"Quality", &T::GetQuality, &T::SetQuality).Default(1);
  p.Property(u"ScaleOriginal", &T::GetScaleOriginal, &T::SetScaleOriginal);
  p.Property(u"SVGDocument", &T::GetSVGDocument, &T::SetSVGDocument);
  p.Property(u"SVGRootID", &T::GetSVGRootID, &T::SetSVGRootID);
  p.Property(u"Transform", &T::GetTransform, &T::SetTransform);
  p.Property(u"WrapMode", &T::GetWrapMode, &T::SetWrapMode).Default(TSVGImageWrapMode::iwFit);
}

}  // namespace

// ---------------------------------------------------------------------------
// TKxSVGImage

TKxSVGImage::TKxSVGImage(System::TComponent* AOwner) : inherited(AOwner) { SetInterceptMouse(true); }

void TKxSVGImage::DeclarePublished(System::TPublished<TKxSVGImage>& p) { PublishView(p); }

// The transparent image paints with no background colour.
void TKxSVGImage::DoPaint() { PaintPicture(nullptr); }

// ---------------------------------------------------------------------------
// TKxSVGScreen

TKxSVGScreen::TKxSVGScreen(System::TComponent* AOwner) : inherited(AOwner) {
  // csOpaque tells the framework that the control covers its whole area.
  SetControlStyle(GetControlStyle() + Vcl::TControlStyle{Vcl::TControlStyleItem::csOpaque});
}

void TKxSVGScreen::DeclarePublished(System::TPublished<TKxSVGScreen>& p) { PublishView(p); }

void TKxSVGScreen::Paint() {
  Vcl::TControlGuard guard(this);
  // The guard is checked after each handler, since either handler may free the control.
  DoPainting();
  if (guard.Destroyed()) return;
  DoPaint();
  if (guard.Destroyed()) return;
  DoPainted();
}

void TKxSVGScreen::DoPainting() {
  if (FOnPainting) FOnPainting(this);
}

void TKxSVGScreen::DoPaint() {
  // After a resize or a colour change, the whole area is filled with Color once before the picture
  // is drawn.
  if (FResized) {
    FResized = false;
    Vcl::TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(System::TRect(0, 0, GetWidth(), GetHeight()));
  }
  const Kx::TKxGPColor background = OpaqueColor();
  PaintPicture(&background);
}

void TKxSVGScreen::DoPainted() {
  if (FOnPaint) FOnPaint(this);
}

void TKxSVGScreen::Resize() {
  FResized = true;
  inherited::Resize();
}

// The bitmap holds the old colour behind the picture, so it must be rendered again.
void TKxSVGScreen::CMColorChanged(Winapi::TMessage& Message) {
  inherited::CMColorChanged(Message);
  FResized = true;
  PictureChanged();
}

// The screen ignores FitRoot and always hit-tests without the fitting matrix, even though
// DoElementClick passes true.
TSVGGraphicElement* TKxSVGScreen::ElementAt(const TPointF& P, bool) { return inherited::ElementAt(P, false); }

}  // namespace KxVcl
