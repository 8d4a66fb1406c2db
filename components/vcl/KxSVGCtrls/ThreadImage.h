// Section of KxSVGCtrls.h: the thread image control, which never parses or
// renders on the main thread. It keeps its own source (a file name or SVG
// text) and document settings, sends load and paint jobs to a server thread
// of its own (made on first need) and paints the last bitmap that came back.
//
// The document that the server draws. The control's document is drawn by
// paint jobs on the server thread, so it is guarded by a lock of the control
// (the document lock):
//  - a paint job holds it while it applies the settings it carries to the
//    document and draws it; it releases it before the delivery, so the main
//    thread never waits for the server while the server waits for it;
//  - the main thread holds it while it frees or replaces the document and
//    while it hit-tests it; these may wait for a draw in progress;
//  - display setters (quality, wrap mode, DPI, rendering defaults, size)
//    never touch the document: the paint job carries the settings, so they
//    never wait for a draw;
//  - every document the control takes counts one generation; a paint job
//    whose document has been freed or replaced since it was made finds its
//    generation gone and draws nothing.
#pragma once

#include <cstdint>

#include "svg/KxSVGExport.h"

#include "graphics/KxGdiPlusCtrls.h"
#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.SyncObjs.h"
#include "svg/components/KxSVGSyncObjs.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/types/KxSVGTypes.ViewBox.h"

namespace KxVcl {

class KX_SVG_API TKxSVGThreadImage : public Kx::TKxCustomTransparentGraphicControl, public Kx::IKxGPControl {
  KX_CLASS_REF(TKxSVGThreadImage, Kx::TKxCustomTransparentGraphicControl, System::TComponentClassRef)
public:
  // 100 x 100, every setting at its default, no server thread.
  explicit TKxSVGThreadImage(System::TComponent* AOwner);
  // Stops and frees the server thread while the whole control exists (a
  // delivery still pending runs meanwhile: it queues nothing and starts no
  // thread), then frees the jobs left in its lists.
  void BeforeDestruction() override;
  ~TKxSVGThreadImage() override;

  // The control's own published settings; Opacity and ScaleOriginal are
  // always stored.
  static void DeclarePublished(System::TPublished<TKxSVGThreadImage>& p);

  // --- IKxGPControl -------------------------------------------------------
  // The own transform's matrix, times the parent's absolute matrix when the
  // parent is a shape control.
  System::TMatrix GetAbsoluteMatrix() override;
  System::TMatrix GetMatrix() override;
  float GetOpacity() override { return FOpacity; }
  // Stored as it is when it differs (not clamped); invalidates.
  void SetOpacity(float Value) override;
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // --- Properties ---------------------------------------------------------
  // The last rendered picture; null until one came back.
  TSVGBitmap* GetBitmap() const { return FBitmap; }
  // Guards the bitmap: it is replaced and painted only inside.
  System::TCriticalSection* GetCriticalSection() const { return FCriticalSection; }
  TSVGPreserveAspectRatio* GetDefaultAspectRatio() const { return FDefaultAspectRatio; }
  // Copied in; reloads.
  void SetDefaultAspectRatio(TSVGPreserveAspectRatio* Value) { FDefaultAspectRatio->Assign(Value); }
  TSVGColorInterpolation GetDefaultColorInterpolation() const { return FDefaultColorInterpolation; }
  void SetDefaultColorInterpolation(TSVGColorInterpolation Value);
  TSVGColorRendering GetDefaultColorRendering() const { return FDefaultColorRendering; }
  void SetDefaultColorRendering(TSVGColorRendering Value);
  TSVGShapeRendering GetDefaultShapeRendering() const { return FDefaultShapeRendering; }
  void SetDefaultShapeRendering(TSVGShapeRendering Value);
  TSVGTextRendering GetDefaultTextRendering() const { return FDefaultTextRendering; }
  void SetDefaultTextRendering(TSVGTextRendering Value);
  int32_t GetDPI() const { return FDPI; }
  // Below 10 gives 10; re-renders.
  void SetDPI(int32_t Value);
  TSVGOptions GetOptions() const { return FOptions; }
  // Reloads.
  void SetOptions(const TSVGOptions& Value);
  int32_t GetQuality() const { return FQuality; }
  // Clamped to 1..8; re-renders.
  void SetQuality(int32_t Value);
  // The cursor last set through SetCursor: cursor tracking changes the
  // control's cursor without changing this.
  System::TCursor GetCursor() const { return inherited::GetCursor(); }
  void SetCursor(System::TCursor Value);
  bool GetCursorTracking() const { return FCursorTracking; }
  void SetCursorTracking(bool Value) { FCursorTracking = Value; }
  Kx::TKxTransform* GetTransform() const { return FTransform; }
  // Copied in; reloads.
  void SetTransform(Kx::TKxTransform* Value) { FTransform->Assign(Value); }
  const System::String& GetFilename() const { return FFilename; }
  // Empties Lines (silently) when not empty, then reloads. A file that
  // cannot be opened raises EFOpenError and changes nothing.
  void SetFilename(const System::String& Value);
  const System::String& GetSVGRootID() const { return FSVGRootID; }
  // Re-renders.
  void SetSVGRootID(const System::String& Value);
  System::TStrings* GetLines() const { return FLines; }
  // Copied in; reloads.
  void SetLines(System::TStrings* Value) { FLines->Assign(Value); }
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

protected:
  using Kx::TKxCustomTransparentGraphicControl::GetCursor;

  // A running server of lower priority whose deliveries go to JobComplete.
  virtual TSVGServerThread* CreateServerThread();
  // The client rectangle.
  virtual void GetShapeRect(System::TObject* Sender, System::TRectF& Rect);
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
  // OnClickElement with the element under P (or null).
  virtual void DoElementClick(const System::TPointF& P);
  // Paints the bitmap wrapped and at the opacity; never renders.
  void DoPaint() override;
  // A fitted picture grown past its bitmap asks for a new one.
  void Resize() override;
  void MouseMove(Vcl::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(Vcl::TMouseButton Button, Vcl::TShiftState Shift, int32_t X, int32_t Y) override;

  // Under the lock of Jobs: drops the queued jobs from the last one
  // back, while they are of Item's class (all of them without Item), then
  // adds Item.
  void ClearPendingJobs(TSVGServerJob* Item);
  // The control's cursor from the element under P; the last cursor set
  // through SetCursor when there is none.
  void SetCursorFromSVG(const System::TPointF& P);

private:
  // The element of the whole document under P (control coordinates), or
  // null; under the document lock.
  TSVGGraphicElement* ElementAt(System::TPointF P);
  bool Destroying() const;

  TSVGBitmap* FBitmap = nullptr;
  TSVGServerThread* FThread = nullptr;
  TSVGDocument* FSVG = nullptr;
  TSVGImageWrapMode FWrapMode = TSVGImageWrapMode::iwFit;
  float FOpacity = 1;
  Kx::TKxTransform* FTransform;
  float FScaleOriginal = 1;
  System::String FFilename;
  System::TStringList* FLines;
  System::String FSVGRootID;
  TSVGPreserveAspectRatio* FDefaultAspectRatio;
  TSVGShapeRendering FDefaultShapeRendering = TSVGShapeRendering::srnAuto;
  TSVGColorRendering FDefaultColorRendering = TSVGColorRendering::clrnAuto;
  int32_t FDPI = SVGDefaultDPI;
  TSVGTextRendering FDefaultTextRendering = TSVGTextRendering::txrnAuto;
  TSVGColorInterpolation FDefaultColorInterpolation = TSVGColorInterpolation::sciSRGB;
  TSVGOptions FOptions;
  TSVGGraphicElementEvent FOnClickElement;
  TSVGFindOptions FFindOptions;
  bool FCursorTracking = false;
  System::TCursor FDefaultCursor = System::crDefault;
  System::TCriticalSection* FCriticalSection;
  int32_t FQuality = 1;
  TSVGDocumentLock FDocumentLock;
};

}  // namespace KxVcl
