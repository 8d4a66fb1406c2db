/*
 * Shows an SVG picture whose parsing and drawing happen on a server thread; the main thread only
 * paints the bitmap that comes back. Changes of source or document settings go through
 * ObjectChanged to LoadSVG, which queues a load and drops the current bitmap. Display changes go
 * through DisplayPropertyChange to UpdateBitmap, which queues a paint job carrying a copy of the
 * settings. Deliveries arrive in JobComplete, which gives TakeDeliveredJob UpdateBitmap and
 * Repaint as follow-ups. FDocumentLock is the state shared with the server, and hit tests hold it;
 * the thread is made on first need and freed in BeforeDestruction, before the destructor frees the
 * members handed to it.
 */
#include "components/fmx/FMX.Kx.SVGCtrls/ThreadImage.h"

#include "components/fmx/FMX.Kx.SVGCtrls/Controls.Internal.h"

#include <algorithm>
#include <mutex>

#include "platform/fmx/FMX.Messaging.h"
#include "platform/rtl/System.Classes.h"
#include "svg/components/KxSVGCtrls.Panel.Internal.h"
#include "svg/components/KxSVGThreadImage.Internal.h"
#include "svg/core/KxSVG/Drawing.h"
#include "svg/types/KxSVGUtils.Images.h"

namespace KxFmx {

using System::TObject;
using System::TPointF;
using System::TRectF;

namespace {

// The document settings a paint job applies before it draws.
struct TDocumentSettings {
  TSVGAlign Align;
  bool Defer, Slice;
  TSVGOptions Options;
  int32_t DPI;

  // Runs inside the paint job's callback. The job captured a copy of these values when it was
  // made, so a setter called later reaches only the next job, never one already queued.
  void ApplyTo(TSVGDocument* Document) const {
    TSVGPreserveAspectRatio* ratio = Document->GetDefaultAspectRatio();
    ratio->SetAlign(Align);
    ratio->SetDefer(Defer);
    ratio->SetSlice(Slice);
    Document->SetOptions(Options);
    Document->SetDPI(DPI);
  }
};

}  // namespace

TKxSVGThreadImage::TKxSVGThreadImage(System::TComponent* AOwner)
    : Fmx::TControl(AOwner),
      FLines(System::New<System::TStringList>()),
      FSVGMargins(System::New<Fmx::TBounds>(TRectF(0, 0, 0, 0))),
      FDefaultAspectRatio(System::New<TSVGPreserveAspectRatio>(TSVGAlign::saXMidYMid, false, false)),
      FOptions(SVGDefaultComponentOptions()) {
  // The defaults are set by field: a setter would start the server.
  FLines->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
  // Both change events lead to ObjectChanged, so editing Lines or the aspect ratio reloads the
  // document rather than only re-rendering it.
  FDefaultAspectRatio->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
  // No source is set yet, so if this size change reaches UpdateBitmap it finds no document and no
  // source, and starts no thread.
  SetSize(100, 100);
  // A scale change only repaints: the existing bitmap is laid out again at paint time and no new
  // render is queued.
  FScaleChangedId = Fmx::TMessageManager::DefaultManager().SubscribeToMessage(
      Fmx::TScaleChangedMessage::StaticClass(), [this](TObject*, Fmx::TMessageBase*) { Repaint(); });
}

void TKxSVGThreadImage::BeforeDestruction() {
  // Called first so that Destroying() already reports true while the thread is waited for below;
  // LoadSVG and UpdateBitmap then return at once.
  Fmx::TControl::BeforeDestruction();
  // Unsubscribed before the thread goes, so no scale message can call Repaint on a control being
  // torn down.
  Fmx::TMessageManager::DefaultManager().Unsubscribe(Fmx::TScaleChangedMessage::StaticClass(), FScaleChangedId);
  FScaleChangedId = 0;
  // A delivery that is pending runs while the thread is waited for: it
  // finds the control whole and, since it is being destroyed, asks for
  // nothing more.
  FreeThreadImageServer(FThread);
}

TKxSVGThreadImage::~TKxSVGThreadImage() {
  // The handlers are detached first, so freeing these members cannot call back into ObjectChanged.
  FLines->SetOnChange(nullptr);
  FDefaultAspectRatio->SetOnChange(nullptr);
  System::Free(FDefaultAspectRatio);
  System::Free(FLines);
  System::Free(FBitmap);
  System::Free(FSVGMargins);
  // The document goes last; the server thread is already gone, so no job can still be drawing it.
  System::Free(FSVG);
}

void TKxSVGThreadImage::DeclarePublished(System::TPublished<TKxSVGThreadImage>& p) {
  using T = TKxSVGThreadImage;
  // Each Default matches the constructor's starting value, so a streamed control stores only the
  // properties that differ.
  p.Property(u"Cursor", &T::GetCursor, &T::SetCursor).Default(System::crDefault);
  p.Property(u"CursorTracking", &T::GetCursorTracking, &T::SetCursorTracking).Default(false);
  p.Property(u"DefaultAspectRatio", &T::GetDefaultAspectRatio, &T::SetDefaultAspectRatio);
  p.Property(u"DisableInterpolation", &T::GetDisableInterpolation, &T::SetDisableInterpolation).Default(false);
  p.Property(u"DPI", &T::GetDPI, &T::SetDPI).Default(SVGDefaultDPI);
  p.Property(u"Filename", &T::GetFilename, &T::SetFilename);
  p.Property(u"FindOptions", &T::GetFindOptions, &T::SetFindOptions).Default(TSVGFindOptions());
  p.Property(u"Lines", &T::GetLines, &T::SetLines);
  p.Property(u"MarginWrapMode", &T::GetMarginWrapMode, &T::SetMarginWrapMode).Default(TSVGImageWrapMode::iwStretch);
  p.Property(u"Options", &T::GetOptions, &T::SetOptions).Default(SVGDefaultComponentOptions());
  p.Property(u"Quality", &T::GetQuality, &T::SetQuality).Default(1);
  p.Property(u"ScaleOriginal", &T::GetScaleOriginal, &T::SetScaleOriginal);
  p.Property(u"SVGMargins", &T::GetSVGMargins, &T::SetSVGMargins);
  p.Property(u"SVGRootID", &T::GetSVGRootID, &T::SetSVGRootID);
  p.Property(u"WrapMode", &T::GetWrapMode, &T::SetWrapMode).Default(TSVGImageWrapMode::iwFit);
}

System::HRESULT TKxSVGThreadImage::QueryInterface(const System::TGUID& iid, void** obj) {
  // Answers IBitmapObject with this control so a caller can reach GetBitmap; every other interface
  // is left to the base.
  if (iid == Fmx::IID_IBitmapObject) {
    *obj = static_cast<Fmx::IBitmapObject*>(this);
    return System::S_OK;
  }
  return Fmx::TControl::QueryInterface(iid, obj);
}

bool TKxSVGThreadImage::Destroying() const {
  return GetComponentState().Contains(System::TComponentStateItem::csDestroying);
}

bool TKxSVGThreadImage::Designing() const {
  return GetComponentState().Contains(System::TComponentStateItem::csDesigning);
}

// ---------------------------------------------------------------------------
// Setters

void TKxSVGThreadImage::SetDPI(int32_t Value) {
  // Compared before the clamp, so a value below SVGMinimumDPI still passes and stores the minimum.
  // DPI travels with the paint job, so a change re-renders without a reload.
  if (Value == FDPI) return;
  FDPI = std::max(Value, SVGMinimumDPI);
  DisplayPropertyChange();
}

void TKxSVGThreadImage::SetOptions(const TSVGOptions& Value) {
  // Unlike DPI, options go through ObjectChanged: the document is loaded again and the bitmap
  // dropped.
  if (Value == FOptions) return;
  FOptions = Value;
  ObjectChanged(nullptr);
}

void TKxSVGThreadImage::SetQuality(int32_t Value) {
  if (Value == FQuality) return;
  // Example: 12 becomes 8, and UpdateBitmap then renders at eight times the control's size.
  FQuality = std::clamp(Value, 1, 8);
  DisplayPropertyChange();
}

void TKxSVGThreadImage::SetCursor(System::TCursor Value) {
  // Remembered so SetCursorFromSVG can fall back to it when the pointer is over no element.
  FDefaultCursor = Value;
  Fmx::TControl::SetCursor(Value);
}

void TKxSVGThreadImage::SetFilename(const System::String& Value) {
  if (Value == FFilename) return;
  // Before the control lets go of its text, document or picture.
  if (!Value.empty()) CheckThreadImageFile(Value);
  FFilename = Value;
  // Lines are emptied before ObjectChanged, which would otherwise see lines and clear the new file
  // name again.
  if (!FFilename.empty()) ClearLinesQuietly(FLines);
  ObjectChanged(nullptr);
}

void TKxSVGThreadImage::SetSVGRootID(const System::String& Value) {
  if (Value == FSVGRootID) return;
  FSVGRootID = Value;
  DisplayPropertyChange();
}

void TKxSVGThreadImage::SetMarginWrapMode(TSVGImageWrapMode Value) {
  if (Value == FMarginWrapMode) return;
  FMarginWrapMode = Value;
  // Margins are applied at paint time to the existing bitmap, so no new render is needed.
  Repaint();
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
  return NewThreadImageServer([this](TObject* Sender) { JobComplete(Sender); });
}

void TKxSVGThreadImage::ObjectChanged(TObject*) {
  // Text wins: with any lines, the file name is dropped before the load is queued.
  if (FLines->Count() > 0) FFilename.clear();
  // A source that cannot be read raises first and leaves the picture.
  LoadSVG();
  // Painting tests for a bitmap: the freed one leaves none.
  System::FreeAndNil(FBitmap);
}

void TKxSVGThreadImage::DisplayPropertyChange() { UpdateBitmap(); }

void TKxSVGThreadImage::LoadSVG() {
  // With neither a file name nor lines nothing is queued, so the thread is created only at the
  // first real load.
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
  const TDocumentSettings settings{FDefaultAspectRatio->GetAlign(), FDefaultAspectRatio->GetDefer(),
                                   FDefaultAspectRatio->GetSlice(), FOptions, FDPI};
  // Rendered at Quality times the control size: a 100 x 100 control at Quality 2 asks for a 200 x
  // 200 picture.
  TSVGServerJob* job = NewThreadImagePaintJob(
      FSVG, GetWidth() * float(FQuality), GetHeight() * float(FQuality), &FDocumentLock,
      {FScaleOriginal, FWrapMode, FSVGRootID, [settings](TSVGDocument* Document) { settings.ApplyTo(Document); }});
  ClearPendingJobs(job);
}

void TKxSVGThreadImage::ClearPendingJobs(TSVGServerJob* Item) { ClearPendingServerJobs(FThread, Item); }

void TKxSVGThreadImage::JobComplete(TObject* Sender) {
  // Runs on the main thread. TakeDeliveredJob is given the lock and the two fields it may replace,
  // and UpdateBitmap and Repaint as the follow-ups.
  TakeDeliveredJob(
      Sender, FDocumentLock, FSVG, FBitmap, [this] { UpdateBitmap(); }, [this] { Repaint(); });
}

// ---------------------------------------------------------------------------
// Painting and size

void TKxSVGThreadImage::Paint() {
  Fmx::TCanvas* canvas = GetCanvas();
  if (!canvas) return;
  // The design frame is drawn even without a bitmap, so the control stays visible in the designer
  // before the first picture comes back.
  DrawDesignFrame(this, canvas);
  if (!FBitmap || FBitmap->IsEmpty()) return;
  DrawPlacedBitmap(canvas, FBitmap,
                   ControlPlacement(this, FWrapMode, FMarginWrapMode, FSVGMargins, FDisableInterpolation));
}

void TKxSVGThreadImage::Resize() {
  Fmx::TControl::Resize();
  // Shrinking keeps the current bitmap, laid out smaller at paint time; only a size that
  // GrownPastBitmap accepts queues a new render.
  if (GrownPastBitmap(this, FWrapMode, FBitmap)) DisplayPropertyChange();
}

// ---------------------------------------------------------------------------
// Mouse

TSVGGraphicElement* TKxSVGThreadImage::ElementAt(TPointF P) {
  // The rectangle the document occupies under the current wrap mode and ScaleOriginal; a point
  // outside it returns null without any hit test.
  const TRectF r = GetWrapModeRect(FSVG, GetLocalRect(), FWrapMode, FScaleOriginal);
  if (!WrapModeHitPoint(r, FWrapMode, P)) return nullptr;
  // scratch is owned by this scope, so whatever HitTestCanvas puts there is freed on return.
  System::TObjectPtr<Fmx::TBitmap> scratch;
  Fmx::TCanvas* canvas = HitTestCanvas(this, scratch);
  return FSVG->ElementAtPos(canvas, P, r, FFindOptions);
}

void TKxSVGThreadImage::DoElementClick(const TPointF& P) {
  if (Designing() || !FSVG || !FOnClickElement) return;
  // Held through the handler, which may read the element.
  std::lock_guard<std::recursive_mutex> lock(FDocumentLock.Lock);
  // The lock is recursive, so a handler on this thread that reaches SetCursorFromSVG or another
  // hit test locks again without blocking.
  FOnClickElement(this, ElementAt(P));
}

void TKxSVGThreadImage::SetCursorFromSVG(const TPointF& P) {
  if (Designing() || !FSVG) return;
  std::lock_guard<std::recursive_mutex> lock(FDocumentLock.Lock);
  TSVGGraphicElement* element = ElementAt(P);
  // The base setter is called directly, so FDefaultCursor keeps the value set through SetCursor.
  Fmx::TControl::SetCursor(element ? element->GetCursor() : FDefaultCursor);
}

void TKxSVGThreadImage::MouseMove(Fmx::TShiftState Shift, float X, float Y) {
  // The guard notices if the base handler's events free the control, so nothing touches the
  // control afterwards.
  Fmx::TFmxObjectGuard guard(this);
  Fmx::TControl::MouseMove(Shift, X, Y);
  // Hit-tests on every move, but only when CursorTracking is on.
  if (!guard.Destroyed() && FCursorTracking) SetCursorFromSVG(TPointF(X, Y));
}

void TKxSVGThreadImage::MouseUp(Fmx::TMouseButton Button, Fmx::TShiftState Shift, float X, float Y) {
  Fmx::TFmxObjectGuard guard(this);
  Fmx::TControl::MouseUp(Button, Shift, X, Y);
  if (!guard.Destroyed()) DoElementClick(TPointF(X, Y));
}

}  // namespace KxFmx
