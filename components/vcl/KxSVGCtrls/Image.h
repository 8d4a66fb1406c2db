// Section of KxSVGCtrls.h: the controls that show a document component's
// document, or one graphic element of it.
//
// The image control is transparent (what lies behind it shows where the
// picture is), the screen opaque (it paints its Color behind the picture).
// Both attach themselves to the document component as viewers and repaint
// when it tells them the document changed. A buffered control keeps the
// picture in a bitmap rendered at Quality times the size it is drawn at and
// renders it again only when something that shapes it changed (the
// document, the root, the wrap mode, the scale, the quality, or a growth of
// the control past the bitmap in the fitted modes); opacity and transform
// changes repaint the bitmap as it is. An unbuffered control draws the tree
// on every paint; a lower opacity or tiling makes it buffered all the same.
//
// Clicks and, with CursorTracking, mouse moves are hit-tested against the
// tree where the picture lies in the control; tiles fold the point into the
// first tile. Where the picture has no area (an empty document or root)
// nothing is hit.
#pragma once

#include "svg/KxSVGExport.h"

#include <functional>

#include "common/KxVclCommon/KxGraphics.h"
#include "components/vcl/KxSVGCtrls.h"
#include "graphics/KxGdiPlusCtrls.h"
#include "svg/core/KxSVG/Drawing.h"
#include "svg/core/KxSVG/GraphicElement.h"

namespace KxVcl {

// The body the image and the screen share, over their different bases.
template <class TBase>
class KX_SVG_API TKxSVGCustomView : public TBase, public Kx::IKxGPControl, public ISVGViewer {
public:
  // 100 x 100, buffered, Quality 1, iwFit, ScaleOriginal 1, Opacity 1; the
  // bitmap is stale until it is first rendered.
  explicit TKxSVGCustomView(System::TComponent* AOwner);
  // Leaves the document component's viewers.
  ~TKxSVGCustomView() override;

  // Changing it marks the bitmap stale exactly when the new value is True.
  bool GetBuffered() const { return FBuffered; }
  void SetBuffered(bool Value);
  // 0..1 (NaN gives 0); repaints without rendering again.
  float GetOpacity() override { return FOpacity; }
  void SetOpacity(float Value) override;
  // The supersampling factor of the bitmap, 1..8.
  int32_t GetQuality() const { return FQuality; }
  void SetQuality(int32_t Value);
  // The cursor set here is the one cursor tracking returns to off every
  // element; tracking itself changes only the control's cursor.
  System::TCursor GetCursor() const { return inherited::GetCursor(); }
  void SetCursor(System::TCursor Value);
  bool GetCursorTracking() const { return FCursorTracking; }
  void SetCursorTracking(bool Value) { FCursorTracking = Value; }
  Kx::TKxTransform* GetTransform() const { return FTransform; }
  void SetTransform(Kx::TKxTransform* Value) { FTransform->Assign(Value); }
  TKxSVGDocument* GetSVGDocument() const { return FSVGDocument; }
  void SetSVGDocument(TKxSVGDocument* Value);
  // The id of the element shown; empty for the whole document.
  const System::String& GetSVGRootID() const { return FSVGRootID; }
  void SetSVGRootID(const System::String& Value);
  TSVGImageWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TSVGImageWrapMode Value);
  // The scale of the unfitted wrap modes, 0.01..100 (NaN gives 0.01).
  float GetScaleOriginal() const { return FScaleOriginal; }
  void SetScaleOriginal(float Value);
  // Draw the root where it stands in its document rather than fitted alone.
  bool GetDrawElementInPlace() const { return FDrawElementInPlace; }
  void SetDrawElementInPlace(bool Value);
  const TSVGGraphicElementEvent& GetOnClickElement() const { return FOnClickElement; }
  void SetOnClickElement(TSVGGraphicElementEvent Value) { FOnClickElement = std::move(Value); }
  TSVGFindOptions GetFindOptions() const { return FFindOptions; }
  void SetFindOptions(TSVGFindOptions Value) { FFindOptions = Value; }

  // The element drawn, read from the document (ReadSVGRoot) whenever it is
  // asked for: an element the document has freed since is not found.
  TSVGGraphicElement* GetSVGRoot();
  // The cached picture, rendered first when stale.
  TSVGBitmap* GetBitmap();
  // Whether the bitmap waits to be rendered.
  bool GetNeedBitmapUpdate() const { return FNeedBitmapUpdate; }
  // The own transform, then the parent's absolute matrix when the parent
  // composes transforms (IKxGPControl).
  System::TMatrix GetAbsoluteMatrix() override;
  System::TMatrix GetMatrix() override { return FTransform->GetMatrix(); }
  // Buffered, or drawn with an opacity below 1, or tiled.
  virtual bool IsBuffered();

  // The document changed: the bitmap is stale.
  void DoSVGChanged(System::TObject* Sender) override;
  System::TComponent* GetComponent() override { return this; }
  using TBase::GetComponent;
  // Components are not counted.
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

protected:
  using inherited = TBase;
  // The transform turns about the client rectangle.
  virtual void GetShapeRect(System::TObject* Sender, System::TRectF& Rect);
  // The transform changed: repaint.
  virtual void ObjectChanged(System::TObject* Sender);
  // Null without a document component; the whole document without a root
  // id; else the graphic element of that id, null when there is none.
  virtual TSVGGraphicElement* ReadSVGRoot();
  // Renders the bitmap when the control is buffered, has a size and a root
  // with area; without a root the bitmap becomes empty (1 x 1).
  virtual void UpdateBitmap();
  // Fires OnClickElement (at run time, with a document component) with the
  // element at P, null where there is none.
  virtual void DoElementClick(const System::TPointF& P);
  // The element at P (client coordinates) where the picture lies; null
  // without a root or where the picture has no area.
  virtual TSVGGraphicElement* ElementAt(const System::TPointF& P, bool FitRoot);
  // The control's cursor from the element at P, or the cursor set last.
  void SetCursorFromSVG(const System::TPointF& P);

  void Notification(System::TComponent* AComponent, System::TOperation Operation) override;
  // In the fitted modes a bitmap smaller than the control is rendered again.
  void Resize() override;
  void MouseMove(Vcl::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(Vcl::TMouseButton Button, Vcl::TShiftState Shift, int32_t X, int32_t Y) override;

  // Paints the picture on the control's canvas through a temporary canvas
  // with the absolute matrix (at design time inside a dashed frame);
  // Background is the screen's opaque colour for a picture without area,
  // or null for none.
  void PaintPicture(const Kx::TKxGPColor* Background);
  // The screen's opaque colour (system colours resolved).
  Kx::TKxGPColor OpaqueColor() const;
  // The screen renders its bitmap over its colour; the image over nothing.
  virtual bool RendersOpaque() const { return false; }
  void MarkBitmapStale() { FNeedBitmapUpdate = true; }
  // The picture must be rendered again: bitmap stale, invalidate.
  void PictureChanged() {
    MarkBitmapStale();
    this->Invalidate();
  }

private:
  // Viewers of a document component stay viewers until they leave it: the
  // setter and the destructor always leave its list, since a component
  // that is still referenced was not freed (a shared owner being freed
  // marks it destroying while it still lives).
  void AttachSVGDocument(TKxSVGDocument* Value, bool LeaveOld);
  bool Designing() const;
  Kx::TKxGPCanvas* NewCanvas();

  TSVGBitmap* FBitmap = nullptr;
  System::String FSVGRootID;
  TKxSVGDocument* FSVGDocument = nullptr;
  TSVGImageWrapMode FWrapMode = TSVGImageWrapMode::iwFit;
  float FOpacity = 1;
  Kx::TKxTransform* FTransform;
  float FScaleOriginal = 1;
  bool FBuffered = true;
  TSVGGraphicElementEvent FOnClickElement;
  TSVGFindOptions FFindOptions;
  bool FCursorTracking = false;
  System::TCursor FDefaultCursor = System::crDefault;
  bool FNeedBitmapUpdate = true;
  int32_t FQuality = 1;
  bool FDrawElementInPlace = false;
};

extern template class TKxSVGCustomView<Kx::TKxCustomTransparentGraphicControl>;
extern template class TKxSVGCustomView<Vcl::TGraphicControl>;

// The transparent control: it takes the mouse, and paints between its
// OnPainting and OnPaint.
class KX_SVG_API TKxSVGImage : public TKxSVGCustomView<Kx::TKxCustomTransparentGraphicControl> {
  KX_CLASS_REF(TKxSVGImage, TKxSVGCustomView<Kx::TKxCustomTransparentGraphicControl>, System::TComponentClassRef)
public:
  explicit TKxSVGImage(System::TComponent* AOwner);
  static void DeclarePublished(System::TPublished<TKxSVGImage>& p);

protected:
  void DoPaint() override;
};

// The opaque control: its whole area is filled with Color after every
// resize, and a picture without area clears it to Color.
class KX_SVG_API TKxSVGScreen : public TKxSVGCustomView<Vcl::TGraphicControl> {
  KX_CLASS_REF(TKxSVGScreen, TKxSVGCustomView<Vcl::TGraphicControl>, System::TComponentClassRef)
public:
  explicit TKxSVGScreen(System::TComponent* AOwner);
  static void DeclarePublished(System::TPublished<TKxSVGScreen>& p);

  const System::TNotifyEvent& GetOnPainting() const { return FOnPainting; }
  void SetOnPainting(System::TNotifyEvent Value) { FOnPainting = std::move(Value); }
  const System::TNotifyEvent& GetOnPaint() const { return FOnPaint; }
  void SetOnPaint(System::TNotifyEvent Value) { FOnPaint = std::move(Value); }

protected:
  // DoPainting (OnPainting), DoPaint, DoPainted (OnPaint); a handler that
  // frees the control ends the cycle there.
  void Paint() override;
  virtual void DoPainting();
  virtual void DoPaint();
  virtual void DoPainted();
  void Resize() override;
  // The new colour reaches the whole area and the bitmap, which holds the
  // old one behind the picture.
  void CMColorChanged(Winapi::TMessage& Message) override;
  TSVGGraphicElement* ElementAt(const System::TPointF& P, bool FitRoot) override;
  bool RendersOpaque() const override { return true; }

private:
  // The constructor's sizing counts as a resize, so the first paint fills
  // the control.
  bool FResized = true;
  System::TNotifyEvent FOnPaint;
  System::TNotifyEvent FOnPainting;
};

}  // namespace KxVcl
