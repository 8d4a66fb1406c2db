// Section of FMX.Kx.SVGCtrls.h: the thread image control, which never parses
// or renders on the main thread. It keeps its own source (a file name or SVG
// text) and document settings, sends load and paint jobs to a server thread
// of its own (made on first need) and paints the last bitmap that came
// back, laid out as the image control lays its bitmap (see Image.h).
//
// The document that the server draws is the control's own; it is guarded
// by the control's document lock (TSVGDocumentLock):
//  - a paint job holds the lock while it applies the settings it carries
//    (aspect ratio, options, DPI) to the document and draws it, and lets it
//    go before the delivery, so the main thread never waits for the server
//    while the server waits for it;
//  - the main thread holds it while it frees or replaces the document and
//    while it hit-tests it; these may wait for a draw in progress;
//  - setters never write into the document: the paint job carries the
//    settings;
//  - every document the control takes counts one generation; a paint job
//    whose document was freed or replaced since it was made draws nothing.
#pragma once

#include "svg/KxSVGExport.h"

#include <cstdint>

#include "components/fmx/FMX.Kx.SVGCtrls/Image.h"
#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.Graphics.h"
#include "platform/fmx/FMX.Types.h"
#include "platform/rtl/System.Classes.Strings.h"
#include "svg/components/KxSVGSyncObjs.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/types/KxSVGTypes.ViewBox.h"

namespace KxFmx {

class KX_SVG_API TKxSVGThreadImage : public Fmx::TControl, public Fmx::IBitmapObject {
  KX_CLASS_REF(TKxSVGThreadImage, Fmx::TControl, System::TComponentClassRef)
public:
  // 100 x 100, Quality 1, iwFit, margins iwStretch, Options the component
  // set, DPI 96; listens to scale changes; no server thread.
  explicit TKxSVGThreadImage(System::TComponent* AOwner);
  // Stops and frees the server thread while the whole control exists (a
  // delivery still pending runs meanwhile: it queues nothing and starts no
  // thread), then frees the jobs left in its lists.
  void BeforeDestruction() override;
  ~TKxSVGThreadImage() override;
  static void DeclarePublished(System::TPublished<TKxSVGThreadImage>& p);

  // --- Properties ---------------------------------------------------------
  // The last rendered picture; null until one came back, and again once a
  // change of source or document settings dropped it (IBitmapObject).
  Fmx::TBitmap* GetBitmap() override { return FBitmap; }
  TSVGPreserveAspectRatio* GetDefaultAspectRatio() const { return FDefaultAspectRatio; }
  // Copied in; reloads.
  void SetDefaultAspectRatio(TSVGPreserveAspectRatio* Value) { FDefaultAspectRatio->Assign(Value); }
  bool GetDisableInterpolation() const { return FDisableInterpolation; }
  void SetDisableInterpolation(bool Value) { FDisableInterpolation = Value; }
  int32_t GetDPI() const { return FDPI; }
  // Below 10 gives 10; re-renders.
  void SetDPI(int32_t Value);
  TSVGOptions GetOptions() const { return FOptions; }
  // Reloads.
  void SetOptions(const TSVGOptions& Value);
  int32_t GetQuality() const { return FQuality; }
  // Clamped to 1..8; re-renders.
  void SetQuality(int32_t Value);
  System::TCursor GetCursor() const { return Fmx::TControl::GetCursor(); }
  // The cursor tracking returns to off every element.
  void SetCursor(System::TCursor Value);
  bool GetCursorTracking() const { return FCursorTracking; }
  void SetCursorTracking(bool Value) { FCursorTracking = Value; }
  const System::String& GetFilename() const { return FFilename; }
  // Empties Lines (without a reload of their own) when not empty, then
  // reloads. A file that cannot be opened raises EFOpenError and changes
  // nothing.
  void SetFilename(const System::String& Value);
  const System::String& GetSVGRootID() const { return FSVGRootID; }
  // Re-renders.
  void SetSVGRootID(const System::String& Value);
  System::TStrings* GetLines() const { return FLines; }
  // Copied in; reloads (and clears Filename when there are lines).
  void SetLines(System::TStrings* Value) { FLines->Assign(Value); }
  // Copied in; a change repaints nothing by itself.
  Fmx::TBounds* GetSVGMargins() const { return FSVGMargins; }
  void SetSVGMargins(Fmx::TBounds* Value) { FSVGMargins->Assign(Value); }
  TSVGImageWrapMode GetMarginWrapMode() const { return FMarginWrapMode; }
  // Repaints.
  void SetMarginWrapMode(TSVGImageWrapMode Value);
  TSVGImageWrapMode GetWrapMode() const { return FWrapMode; }
  // Re-renders.
  void SetWrapMode(TSVGImageWrapMode Value);
  float GetScaleOriginal() const { return FScaleOriginal; }
  // Not above 0 (or not a number) gives 0.01; 100 and above give 100;
  // re-renders.
  void SetScaleOriginal(float Value);
  const TSVGGraphicElementEvent& GetOnClickElement() const { return FOnClickElement; }
  void SetOnClickElement(TSVGGraphicElementEvent Value) { FOnClickElement = std::move(Value); }
  TSVGFindOptions GetFindOptions() const { return FFindOptions; }
  void SetFindOptions(const TSVGFindOptions& Value) { FFindOptions = Value; }

  // The server thread; null until first needed.
  TSVGServerThread* GetServerThread() const { return FThread; }

  // Components are not counted.
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

protected:
  // A running server of lower priority whose deliveries go to JobComplete.
  virtual TSVGServerThread* CreateServerThread();
  // OnClickElement with the element of the whole document under P (or null).
  virtual void DoElementClick(const System::TPointF& P);
  // A source or document setting changed: text wins over a file name, the
  // document is loaded again, the bitmap goes (a source that cannot be read
  // raises before either).
  virtual void ObjectChanged(System::TObject* Sender);
  // A display setting changed: UpdateBitmap.
  virtual void DisplayPropertyChange();
  // A job came back (main thread): a load gives the control its document
  // and asks for a picture; a paint gives it its bitmap.
  virtual void JobComplete(System::TObject* Sender);
  // Drops every queued job and the document, and queues a load of the
  // source into a new document; nothing without a source.
  virtual void LoadSVG();
  // Queues a paint job for the document (a load first when there is none
  // yet); nothing without a source.
  virtual void UpdateBitmap();

  // Under the lock of Jobs: drops the queued jobs from the last one back,
  // while they are of Item's class (all of them without Item), then adds
  // Item.
  void ClearPendingJobs(TSVGServerJob* Item);
  // The control's cursor from the element under P; the last cursor set
  // through SetCursor when there is none.
  void SetCursorFromSVG(const System::TPointF& P);

  void MouseMove(Fmx::TShiftState Shift, float X, float Y) override;
  void MouseUp(Fmx::TMouseButton Button, Fmx::TShiftState Shift, float X, float Y) override;
  // Paints the bitmap laid out; never renders.
  void Paint() override;
  // A fitted picture grown past its bitmap asks for a new one.
  void Resize() override;

private:
  // The element of the whole document under P, or null; under the
  // document lock.
  TSVGGraphicElement* ElementAt(System::TPointF P);
  bool Destroying() const;
  bool Designing() const;

  Fmx::TBitmap* FBitmap = nullptr;
  bool FDisableInterpolation = false;
  TSVGImageWrapMode FMarginWrapMode = TSVGImageWrapMode::iwStretch;
  TSVGServerThread* FThread = nullptr;
  TSVGDocument* FSVG = nullptr;
  TSVGImageWrapMode FWrapMode = TSVGImageWrapMode::iwFit;
  float FScaleOriginal = 1;
  System::String FFilename;
  System::TStringList* FLines;
  Fmx::TBounds* FSVGMargins;
  System::String FSVGRootID;
  TSVGPreserveAspectRatio* FDefaultAspectRatio;
  TSVGOptions FOptions;
  int32_t FDPI = SVGDefaultDPI;
  TSVGGraphicElementEvent FOnClickElement;
  TSVGFindOptions FFindOptions;
  System::TCursor FDefaultCursor = System::crDefault;
  bool FCursorTracking = false;
  int32_t FQuality = 1;
  int32_t FScaleChangedId = 0;
  TSVGDocumentLock FDocumentLock;
};

}  // namespace KxFmx
