/*
 * Keeps an SVG source (a file name or the Lines text) and its settings, and shows a bitmap that a
 * server thread renders, so the main thread only queues work and paints the result. Changes to the
 * source or to options go through ObjectChanged and LoadSVG, which queue a load and drop the
 * current bitmap. Display changes go through DisplayPropertyChange and UpdateBitmap, which queue a
 * paint job carrying a copy of the settings. Deliveries come back through JobComplete under
 * FCriticalSection, the same section DoPaint holds while it draws FBitmap. Hit tests in ElementAt
 * hold FDocumentLock, so they read the document only while no job is drawing it.
 */
#include "components/vcl/KxSVGCtrls/ThreadImage.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/rtl/System.Classes.h"
#include "svg/components/KxSVGCtrls.Panel.Internal.h"
#include "svg/components/KxSVGThreadImage.Internal.h"
#include "svg/core/KxSVG/Drawing.h"
#include "svg/types/KxSVGUtils.Images.h"

namespace KxVcl {

using System::TObject;
using System::TPointF;
using System::TRectF;

namespace {

// True while the component is in the designer; DoPaint then draws a dashed outline, and clicks and
// cursor tracking are ignored.
bool Designing(const System::TComponent* C) {
  return C->GetComponentState().Contains(System::TComponentStateItem::csDesigning);
}

// The document settings a paint job applies before it draws.
struct TDocumentSettings {
  // These are copied by value into the paint job's lambda, so the job applies the settings that
  // were current when UpdateBitmap ran, even if a setter changes the fields before the job draws.
  TSVGAlign Align;
  bool Defer, Slice;
  TSVGColorInterpolation ColorInterpolation;
  TSVGColorRendering ColorRendering;
  TSVGShapeRendering ShapeRendering;
  TSVGTextRendering TextRendering;
  TSVGOptions Options;
  int32_t DPI;

  // Called only through the lambda built in UpdateBitmap, so the document gets these defaults
  // right before the paint job draws it, not when a setter runs.
  void ApplyTo(TSVGDocument* Document) const {
    TSVGPreserveAspectRatio* ratio = Document->GetDefaultAspectRatio();
    ratio->SetAlign(Align);
    ratio->SetDefer(Defer);
    ratio->SetSlice(Slice);
    Document->SetDefaultColorInterpolation(ColorInterpolation);
    Document->SetDefaultColorRendering(ColorRendering);
    Document->SetDefaultShapeRendering(ShapeRendering);
    Document->SetDefaultTextRendering(TextRendering);
    Document->SetOptions(Options);
    Document->SetDPI(DPI);
  }
};

}  // namespace

TKxSVGThreadImage::TKxSVGThreadImage(System::TComponent* AOwner)
    : Kx::TKxCustomTransparentGraphicControl(AOwner),
      FTransform(System::New<Kx::TKxTransform>()),
      FLines(System::New<System::TStringList>()),
      FDefaultAspectRatio(System::New<TSVGPreserveAspectRatio>(TSVGAlign::saXMidYMid, false, false)),
      FOptions(SVGDefaultOptions()),
      FCriticalSection(System::New<System::TCriticalSection>()) {
  // The defaults are set by field: a setter would start the server.
  FLines->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
  // A change to the transform reloads the document, just as a change to Lines or the aspect ratio
  // does.
  FTransform->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
  // The transform asks this control for its shape rectangle, and GetShapeRect answers with the
  // client rectangle.
  FTransform->SetOnGetShapeRect([this](TObject* Sender, TRectF& Rect) { GetShapeRect(Sender, Rect); });
  FDefaultAspectRatio->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
  // Keeps the current position and sets the default 100 x 100 size.
  SetBounds(GetLeft(), GetTop(), 100, 100);
  SetInterceptMouse(true);
}

void TKxSVGThreadImage::BeforeDestruction() {
  // Runs first so that the component state reports csDestroying, which makes LoadSVG and
  // UpdateBitmap return at once while the server is freed.
  inherited::BeforeDestruction();
  // A delivery that is pending runs while the thread is waited for: it
  // finds the control whole and, since it is being destroyed, asks for
  // nothing more.
  FreeThreadImageServer(FThread);
}

TKxSVGThreadImage::~TKxSVGThreadImage() {
  // The change handlers are detached before the objects are freed, so nothing freed here can call
  // ObjectChanged on a control that is half destroyed.
  FLines->SetOnChange(nullptr);
  FTransform->SetOnChange(nullptr);
  FDefaultAspectRatio->SetOnChange(nullptr);
  System::Free(FDefaultAspectRatio);
  System::Free(FLines);
  System::Free(FTransform);
  System::Free(FBitmap);
  System::Free(FSVG);
  System::Free(FCriticalSection);
}

// Each Default value matches the initial value of its field; for example Quality defaults to 1, as
// FQuality does.
void TKxSVGThreadImage::DeclarePublished(System::TPublished<TKxSVGThreadImage>& p) {
  using T = TKxSVGThreadImage;
  p.Property(u"Cursor", &T::GetCursor, &T::SetCursor).Default(System::crDefault);
  p.Property(u"CursorTracking", &T::GetCursorTracking, &T::SetCursorTracking).Default(false);
  p.Property(u"DefaultAspectRatio", &T::GetDefaultAspectRatio, &T::SetDefaultAspectRatio);
  p.Property(u"DefaultColorInterpolation", &T::GetDefaultColorInterpolation, &T::SetDefaultColorInterpolation)
      .Default(TSVGColorInterpolation::sciSRGB);
  p.Property(u"DefaultColorRendering", &T::GetDefaultColorRendering, &T::SetDefaultColorRendering)
      .Default(TSVGColorRendering::clrnAuto);
  p.Property(u"DefaultShapeRendering", &T::GetDefaultShapeRendering, &T::SetDefaultShapeRendering)
      .Default(TSVGShapeRendering::srnAuto);
  p.Property(u"DefaultTextRendering", &T::GetDefaultTextRendering, &T::SetDefaultTextRendering)
      .Default(TSVGTextRendering::txrnAuto);
  p.Property(u"DPI", &T::GetDPI, &T::SetDPI).Default(SVGDefaultDPI);
  p.Property(u"Filename", &T::GetFilename, &T::SetFilename);
  p.Property(u"Lines", &T::GetLines, &T::SetLines);
  p.Property(u"Opacity", &T::GetOpacity, &T::SetOpacity);
  p.Property(u"Options", &T::GetOptions, &T::SetOptions).Default(SVGDefaultOptions());
  p.Property(u"Quality", &T::GetQuality, &T::SetQuality).Default(1);
  p.Property(u"ScaleOriginal", &T::GetScaleOriginal, &T::SetScaleOriginal);
  p.Property(u"SVGRootID", &T::GetSVGRootID, &T::SetSVGRootID);
  p.Property(u"Transform", &T::GetTransform, &T::SetTransform);
  p.Property(u"WrapMode", &T::GetWrapMode, &T::SetWrapMode).Default(TSVGImageWrapMode::iwFit);
}

bool TKxSVGThreadImage::Destroying() const {
  return GetComponentState().Contains(System::TComponentStateItem::csDestroying);
}

// ---------------------------------------------------------------------------
// IKxGPControl

System::HRESULT TKxSVGThreadImage::QueryInterface(const System::TGUID& iid, void** obj) {
  // Answers IKxGPControl with this object, so that child controls can chain their matrices to it;
  // any other interface goes to the base class.
  if (iid == Kx::IID_IKxGPControl) {
    *obj = static_cast<Kx::IKxGPControl*>(this);
    return System::S_OK;
  }
  return Kx::TKxCustomTransparentGraphicControl::QueryInterface(iid, obj);
}

// Recursive: each ancestor that supports IKxGPControl adds its own absolute matrix, and the chain
// stops at the first parent that does not support it.
System::TMatrix TKxSVGThreadImage::GetAbsoluteMatrix() {
  const System::TMatrix own = FTransform->GetMatrix();
  if (auto* parent = static_cast<Kx::IKxGPControl*>(System::Supports(GetParent(), Kx::IID_IKxGPControl)))
    return Kx::KxMatrixMultiply(own, parent->GetAbsoluteMatrix());
  return own;
}

System::TMatrix TKxSVGThreadImage::GetMatrix() { return FTransform->GetMatrix(); }

void TKxSVGThreadImage::SetOpacity(float Value) {
  // Opacity is applied only when the bitmap is painted, so a change repaints without rendering
  // again.
  if (Value == FOpacity) return;
  FOpacity = Value;
  Invalidate();
}

// ---------------------------------------------------------------------------
// Setters

void TKxSVGThreadImage::SetDefaultColorInterpolation(TSVGColorInterpolation Value) {
  // An equal value returns early and queues no paint job; the same holds for the other display
  // setters.
  if (Value == FDefaultColorInterpolation) return;
  FDefaultColorInterpolation = Value;
  DisplayPropertyChange();
}

void TKxSVGThreadImage::SetDefaultColorRendering(TSVGColorRendering Value) {
  if (Value == FDefaultColorRendering) return;
  FDefaultColorRendering = Value;
  DisplayPropertyChange();
}

void TKxSVGThreadImage::SetDefaultShapeRendering(TSVGShapeRendering Value) {
  if (Value == FDefaultShapeRendering) return;
  FDefaultShapeRendering = Value;
  DisplayPropertyChange();
}

void TKxSVGThreadImage::SetDefaultTextRendering(TSVGTextRendering Value) {
  if (Value == FDefaultTextRendering) return;
  FDefaultTextRendering = Value;
  DisplayPropertyChange();
}

void TKxSVGThreadImage::SetDPI(int32_t Value) {
  if (Value == FDPI) return;
  // Values below SVGMinimumDPI are raised to it.
  FDPI = std::max(Value, SVGMinimumDPI);
  DisplayPropertyChange();
}

void TKxSVGThreadImage::SetOptions(const TSVGOptions& Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  // Options go to the load job, so a change reloads the document rather than only repainting.
  ObjectChanged(nullptr);
}

void TKxSVGThreadImage::SetQuality(int32_t Value) {
  if (Value == FQuality) return;
  // Quality multiplies the render size: a 200 x 100 control at quality 3 asks for a 600 x 300
  // bitmap, which DoPaint scales down.
  FQuality = std::clamp(Value, 1, 8);
  DisplayPropertyChange();
}

void TKxSVGThreadImage::SetCursor(System::TCursor Value) {
  // Remembered so that cursor tracking can fall back to this cursor when no element is under the
  // mouse.
  FDefaultCursor = Value;
  inherited::SetCursor(Value);
}

void TKxSVGThreadImage::SetFilename(const System::String& Value) {
  if (Value == FFilename) return;
  // Before the control lets go of its text, document or picture.
  if (!Value.empty()) CheckThreadImageFile(Value);
  FFilename = Value;
  // Clearing the lines quietly avoids a second ObjectChanged; the single call below does the
  // reload.
  if (!FFilename.empty()) ClearLinesQuietly(FLines);
  ObjectChanged(nullptr);
}

void TKxSVGThreadImage::SetSVGRootID(const System::String& Value) {
  if (Value == FSVGRootID) return;
  FSVGRootID = Value;
  DisplayPropertyChange();
}

void TKxSVGThreadImage::SetWrapMode(TSVGImageWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  DisplayPropertyChange();
}

void TKxSVGThreadImage::SetScaleOriginal(float Value) {
  if (Value == FScaleOriginal) return;
  FScaleOriginal = ClampScaleOriginal(Value);
  DisplayPropertyChange();
}

// ---------------------------------------------------------------------------
// Jobs

TSVGServerThread* TKxSVGThreadImage::CreateServerThread() {
  // Each delivery the server sends comes back to JobComplete.
  return NewThreadImageServer([this](TObject* Sender) { JobComplete(Sender); });
}

void TKxSVGThreadImage::GetShapeRect(TObject*, TRectF& Rect) { Rect = TRectF(GetClientRect()); }

void TKxSVGThreadImage::ObjectChanged(TObject*) {
  // Text wins: when Lines has content the file name is cleared, so a later load never reads both
  // sources.
  if (FLines->Count() > 0) FFilename.clear();
  // A source that cannot be read raises first and leaves the picture.
  LoadSVG();
  // FBitmap is freed inside the same section that DoPaint and JobComplete hold, so a paint never
  // draws a bitmap that is being freed.
  System::TCriticalSectionScope scope(*FCriticalSection);
  System::FreeAndNil(FBitmap);
}

void TKxSVGThreadImage::DisplayPropertyChange() { UpdateBitmap(); }

void TKxSVGThreadImage::LoadSVG() {
  // With no source, no thread is created and nothing is queued.
  if (Destroying() || (FFilename.empty() && FLines->Count() == 0)) return;
  if (!FThread) FThread = CreateServerThread();
  QueueThreadImageLoad(FThread, FDocumentLock, FSVG, FFilename, FLines, FDefaultAspectRatio, FOptions, FDPI);
}

void TKxSVGThreadImage::UpdateBitmap() {
  if (Destroying()) return;
  // Without a document yet: a load, when there is a source; its return asks
  // for the picture. So a control without a source starts no thread.
  if (!FSVG) {
    LoadSVG();
    return;
  }
  if (!FThread) FThread = CreateServerThread();
  // The settings are captured now, so the job does not read the control's fields from the server
  // thread.
  const TDocumentSettings settings{FDefaultAspectRatio->GetAlign(),
                                   FDefaultAspectRatio->GetDefer(),
                                   FDefaultAspectRatio->GetSlice(),
                                   FDefaultColorInterpolation,
                                   FDefaultColorRendering,
                                   FDefaultShapeRendering,
                                   FDefaultTextRendering,
                                   FOptions,
                                   FDPI};
  // The target size is the control size times the quality.
  TSVGServerJob* job = NewThreadImagePaintJob(
      FSVG, float(GetWidth() * FQuality), float(GetHeight() * FQuality), &FDocumentLock,
      {FScaleOriginal, FWrapMode, FSVGRootID, [settings](TSVGDocument* Document) { settings.ApplyTo(Document); }});
  // Queued jobs of the same class are dropped before this job is added, so only the newest paint
  // waits in the queue.
  ClearPendingJobs(job);
}

void TKxSVGThreadImage::ClearPendingJobs(TSVGServerJob* Item) { ClearPendingServerJobs(FThread, Item); }

void TKxSVGThreadImage::JobComplete(TObject* Sender) {
  // A delivered bitmap replaces FBitmap, so the handover happens inside the section that guards
  // the bitmap.
  System::TCriticalSectionScope section(*FCriticalSection);
  TakeDeliveredJob(
      Sender, FDocumentLock, FSVG, FBitmap, [this] { UpdateBitmap(); }, [this] { Invalidate(); });
}

// ---------------------------------------------------------------------------
// Painting and size

void TKxSVGThreadImage::DoPaint() {
  // The section is held for the whole paint, so FBitmap cannot be replaced or freed while it is
  // being drawn.
  System::TCriticalSectionScope section(*FCriticalSection);
  System::TObjectPtr<Kx::TKxGPCanvas> canvas(CreateGdiPCanvas());
  const System::TMatrix m = GetAbsoluteMatrix();
  // The matrix is set only when it is not the identity, so an untransformed control keeps the
  // canvas's own mapping.
  if (!(m == System::TMatrix::Identity())) canvas->SetMatrix(m);
  if (Designing(this)) {
    const TRectF r{GetClientRect()};
    const Kx::TKxCorners all{Kx::TKxCorner::kcTopLeft, Kx::TKxCorner::kcTopRight, Kx::TKxCorner::kcBottomLeft,
                             Kx::TKxCorner::kcBottomRight};
    // The half-pixel inset places the dashed line on pixel centres inside the client rectangle.
    canvas->DrawDashRect(TRectF(r.Left + 0.5f, r.Top + 0.5f, r.Right - 0.5f, r.Bottom - 0.5f), 0, 0, all, FOpacity,
                         0xA0909090u);
  }
  if (!FBitmap) return;
  // Bicubic sampling is used only when the bitmap is larger than the control and must be scaled
  // down.
  if (FQuality > 1) canvas->SetInterpolationMode(Kx::TKxGPInterpolationMode::imHighQualityBicubic);
  DrawBitmapWrapped(canvas.get(), FBitmap, TRectF(0, 0, float(GetWidth()), float(GetHeight())), FWrapMode, FOpacity);
}

void TKxSVGThreadImage::Resize() {
  inherited::Resize();
  // Only fitted and stretched pictures re-render, and only when the bitmap is smaller in either
  // dimension. For example, a 100 x 100 bitmap at quality 1 re-renders when the control grows to
  // 150 x 100; at quality 2 the bitmap is 200 x 200 and is reused.
  if ((FWrapMode == TSVGImageWrapMode::iwFit || FWrapMode == TSVGImageWrapMode::iwStretch) && FBitmap &&
      (int64_t(FBitmap->GetWidth()) < GetWidth() || int64_t(FBitmap->GetHeight()) < GetHeight()))
    DisplayPropertyChange();
  Invalidate();
}

// ---------------------------------------------------------------------------
// Mouse

void TKxSVGThreadImage::MouseMove(Vcl::TShiftState Shift, int32_t X, int32_t Y) {
  inherited::MouseMove(Shift, X, Y);
  // The element under the mouse sets the cursor only when tracking is on.
  if (FCursorTracking) SetCursorFromSVG(TPointF(float(X), float(Y)));
}

void TKxSVGThreadImage::MouseUp(Vcl::TMouseButton Button, Vcl::TShiftState Shift, int32_t X, int32_t Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  DoElementClick(TPointF(float(X), float(Y)));
}

TSVGGraphicElement* TKxSVGThreadImage::ElementAt(TPointF P) {
  // Hit testing starts from the same wrap-mode rectangle the picture fills, so a point outside it
  // never reaches the document.
  const TRectF r =
      GetWrapModeRect(FSVG, TRectF(0, 0, float(GetWidth()), float(GetHeight())), FWrapMode, FScaleOriginal);
  if (!WrapModeHitPoint(r, FWrapMode, P)) return nullptr;
  // A canvas carrying the absolute matrix makes the hit test use the same transform as painting.
  System::TObjectPtr<Kx::TKxGPCanvas> canvas(CreateGdiPCanvas());
  const System::TMatrix m = GetAbsoluteMatrix();
  if (!(m == System::TMatrix::Identity())) canvas->SetMatrix(m);
  return FSVG->ElementAtPos(canvas.get(), P, r, FFindOptions);
}

void TKxSVGThreadImage::DoElementClick(const TPointF& P) {
  if (Designing(this) || !FSVG || !FOnClickElement) return;
  // Held through the handler, which may read the element.
  std::lock_guard<std::recursive_mutex> lock(FDocumentLock.Lock);
  FOnClickElement(this, ElementAt(P));
}

void TKxSVGThreadImage::SetCursorFromSVG(const TPointF& P) {
  if (Designing(this) || !FSVG) return;
  // The document lock is held because ElementAt walks the document, which a paint job may be
  // drawing.
  std::lock_guard<std::recursive_mutex> lock(FDocumentLock.Lock);
  TSVGGraphicElement* element = ElementAt(P);
  // With no element under the point, the cursor falls back to the one last set through SetCursor.
  inherited::SetCursor(element ? element->GetCursor() : FDefaultCursor);
}

}  // namespace KxVcl
