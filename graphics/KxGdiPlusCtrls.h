// The controls of the graphics layer (the unit KxGdiPlusCtrls): two base
// controls through which what lies behind them shows, and the shape controls
// that paint themselves through a graphics-layer canvas.
//
// What a shape promises: it owns its fill, stroke and transform (setters copy
// into them); each paint makes a temporary TKxGPCanvas over the control's
// canvas, hands it the fill and stroke and the absolute matrix (its own
// transform, then that of every parent that is a shape control), and frees
// it again; at run time the mouse reaches a shape only where its outline
// says (PointInObject), unless InterceptMouse is off, when it passes through.
#pragma once

#include "common/KxVclCommon/KxGraphics.h"
#include "graphics/KxGdiPlusGraphics.h"
#include "platform/rtl/System.Classes.h"
#include "platform/vcl/Vcl.Controls.h"

namespace Kx {

// The interface through which shape controls compose their transforms with
// their parent's (IID_IKxGPControl). Components implement it uncounted.
class IKxGPControl : public System::IInterface {
public:
  virtual System::TMatrix GetAbsoluteMatrix() = 0;
  virtual System::TMatrix GetMatrix() = 0;
  virtual float GetOpacity() = 0;
  virtual void SetOpacity(float Value) = 0;

protected:
  ~IKxGPControl() = default;
};

// A windowed control that lets what lies behind it show: its window is
// created transparent, it erases nothing, it keeps its parent from clipping
// it away, and every invalidation invalidates what lies underneath. The
// mouse passes through it at run time unless InterceptMouse.
class TKxCustomTransparentControl : public Vcl::TCustomControl {
  KX_CLASS_REF(TKxCustomTransparentControl, Vcl::TCustomControl, System::TComponentClassRef)
public:
  explicit TKxCustomTransparentControl(System::TComponent* AOwner) : Vcl::TCustomControl(AOwner) {}

  bool GetInterceptMouse() const { return FInterceptMouse; }
  void SetInterceptMouse(bool Value) { FInterceptMouse = Value; }

  // What lies underneath first, then this control.
  void Invalidate() override;
  // Nothing without a window. Otherwise every control below this one in
  // the parent's Controls (windows redrawn and invalidated, containers'
  // children likewise, graphic controls invalidated), then the parent's
  // window.
  void InvalidateControlsUnderneath();
  // After joining a parent, its window loses WS_CLIPCHILDREN.
  void SetParent(Vcl::TWinControl* AParent) override;

protected:
  // Adds WS_EX_TRANSPARENT.
  void CreateParams(Vcl::TCreateParams& Params) override;
  // Sets the transparent background mode and erases nothing.
  void WMEraseBkgnd(Winapi::TWMEraseBkgnd& Message) override;
  // HTTRANSPARENT at run time unless InterceptMouse.
  void WMNCHitTest(Winapi::TWMNCHitTest& Message) override;

private:
  void InvalidateUnderneath(Vcl::TControl* Control);
  bool FInterceptMouse = false;
};

// A graphic control that paints nothing opaque of its own: Paint runs
// DoPainting (OnPainting), DoPaint, DoPainted (OnPaint). A handler that
// frees the control ends the cycle there.
class TKxCustomTransparentGraphicControl : public Vcl::TGraphicControl {
  KX_CLASS_REF(TKxCustomTransparentGraphicControl, Vcl::TGraphicControl, System::TComponentClassRef)
public:
  // Not csOpaque.
  explicit TKxCustomTransparentGraphicControl(System::TComponent* AOwner);

  bool GetInterceptMouse() const { return FInterceptMouse; }
  void SetInterceptMouse(bool Value) { FInterceptMouse = Value; }
  // A new canvas over the control's canvas; the caller frees it.
  TKxGPCanvas* CreateGdiPCanvas();

  const System::TNotifyEvent& GetOnPainting() const { return FOnPainting; }
  void SetOnPainting(System::TNotifyEvent Value) { FOnPainting = std::move(Value); }
  const System::TNotifyEvent& GetOnPaint() const { return FOnPaint; }
  void SetOnPaint(System::TNotifyEvent Value) { FOnPaint = std::move(Value); }

protected:
  void Paint() override;
  virtual void DoPainting();
  // Nothing here.
  virtual void DoPaint() {}
  virtual void DoPainted();
  void WMEraseBkgnd(Winapi::TWMEraseBkgnd& Message) override;
  // HTTRANSPARENT at run time unless InterceptMouse; else the default.
  void WMNCHitTest(Winapi::TWMNCHitTest& Message) override;

private:
  bool FInterceptMouse = false;
  System::TNotifyEvent FOnPaint;
  System::TNotifyEvent FOnPainting;
};

// The base of the shape controls: fill, stroke, opacity and transform, and
// hit testing by the shape's outline. 100 x 100, InterceptMouse on, accepts
// controls; fill solid $FF0F0000, stroke solid black.
class TKxGPShape : public TKxCustomTransparentGraphicControl, public IKxGPControl {
  KX_CLASS_REF(TKxGPShape, TKxCustomTransparentGraphicControl, System::TComponentClassRef)
public:
  explicit TKxGPShape(System::TComponent* AOwner);
  ~TKxGPShape() override;

  // The own transform's matrix, times the parent's absolute matrix when the
  // parent is a shape control.
  System::TMatrix GetAbsoluteMatrix() override;
  System::TMatrix GetMatrix() override;
  // Only a value that differs from the stored one is clamped to [0, 1],
  // stored and invalidates; a NaN is ignored.
  float GetOpacity() override { return FOpacity; }
  void SetOpacity(float Value) override;

  TKxGPBrush* GetFill() const { return FFill; }
  void SetFill(TKxGPBrush* Value) { FFill->Assign(Value); }
  TKxGPPen* GetStroke() const { return FStroke; }
  void SetStroke(TKxGPPen* Value) { FStroke->Assign(Value); }
  TKxTransform* GetTransform() const { return FTransform; }
  void SetTransform(TKxTransform* Value) { FTransform->Assign(Value); }
  // Stored only; painting does not read it.
  bool GetClipChildren() const { return FClipChildren; }
  void SetClipChildren(bool Value);
  // The client rectangle, inset by max(1, stroke thickness / 2) on every
  // side unless the stroke is of kind none.
  System::TRectF GetShapeRect();

  // Paints the shape on G with the absolute matrix M and opacity O; G's
  // brush and pen are the fill and stroke. Nothing here.
  virtual void Paint(TKxGPCanvas* G, const System::TMatrix& M, float O);
  // Whether the point (client coordinates) lies on the shape; here: in the
  // client rectangle (left and top edges in, right and bottom out).
  virtual bool PointInObject(float X, float Y);
  bool PointInObject(int32_t X, int32_t Y) { return PointInObject(float(X), float(Y)); }

  // Components are not counted.
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

protected:
  using TKxCustomTransparentGraphicControl::Paint;
  // The published properties every published shape shares: Fill and Stroke
  // (unless not wanted), Opacity, ClipChildren, Transform.
  template <class T>
  static void PublishShape(System::TPublished<T>& p, bool FillAndStroke) {
    if (FillAndStroke) {
      p.Property(u"Fill", &TKxGPShape::GetFill, &TKxGPShape::SetFill);
      p.Property(u"Stroke", &TKxGPShape::GetStroke, &TKxGPShape::SetStroke);
    }
    p.Property(u"Opacity", &TKxGPShape::GetOpacity, &TKxGPShape::SetOpacity);
    p.Property(u"ClipChildren", &TKxGPShape::GetClipChildren, &TKxGPShape::SetClipChildren).Default(false);
    p.Property(u"Transform", &TKxGPShape::GetTransform, &TKxGPShape::SetTransform);
  }
  // Invalidates.
  virtual void ObjectChanged(System::TObject* Sender);
  // The transform turns about the shape rectangle.
  virtual void GetShapeRectForRot(System::TObject* Sender, System::TRectF& Rect);
  // A temporary canvas on the control's canvas, with fill, stroke and high
  // quality smoothing, handed to Paint with the absolute matrix.
  void DoPaint() override;
  // A hit (the inherited answer) only where PointInObject says, and at run
  // time only with InterceptMouse.
  void CMHitTest(Vcl::TCMHitTest& Message) override;
  void WMNCHitTest(Winapi::TWMNCHitTest& Message) override;

private:
  bool TakesMouse() const;
  TKxGPBrush* FFill;
  TKxGPPen* FStroke;
  float FOpacity = 1;
  bool FClipChildren = false;
  TKxTransform* FTransform;
};

// How a path is fitted into its control: at its own coordinates (clipped to
// the control), scaled to fit the shape rectangle keeping its aspect ratio,
// stretched over it, or tiled.
KX_ENUM(TKxPathWrapMode, pwOriginal, pwFit, pwStretch, pwTile)

// A shape that draws a path data object fitted into the control. The fitted
// copy is made again on every change of the data, the wrap mode or the
// transform, on every resize and after loading; a change of the fill or the
// stroke only repaints.
class TKxGPCustomPath : public TKxGPShape {
  KX_CLASS_REF(TKxGPCustomPath, TKxGPShape, System::TComponentClassRef)
public:
  // Wrap mode pwStretch, empty data.
  explicit TKxGPCustomPath(System::TComponent* AOwner);
  ~TKxGPCustomPath() override;

  TKxPathData* GetData() const { return FData; }
  // Copies Value in; the data's change refits and repaints.
  void SetData(TKxPathData* Value) { FData->Assign(Value); }
  // The path as fitted: what is drawn and hit-tested.
  TKxPathData* GetCurrentPath() const { return FCurrent; }
  TKxPathWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TKxPathWrapMode Value);

  void Loaded() override;
  // The control's own transform is inside the fitted path already, so only
  // what lies outside it (the parents' transforms) goes to the canvas.
  void Paint(TKxGPCanvas* G, const System::TMatrix& M, float O) override;
  // At design time, with an empty path or when tiled: the client rectangle;
  // otherwise the fitted path's filled interior.
  bool PointInObject(float X, float Y) override;
  using TKxGPShape::PointInObject;

protected:
  using TKxGPShape::Paint;
  void Resize() override;
  void ObjectChanged(System::TObject* Sender) override;

private:
  void DoPathChanged(System::TObject* Sender);
  void UpdatePath();
  TKxPathData* FData = nullptr;
  TKxPathData* FCurrent = nullptr;
  TKxPathWrapMode FWrapMode = TKxPathWrapMode::pwStretch;
};

// The path shape with its properties published.
class TKxGPPathShape : public TKxGPCustomPath {
  KX_CLASS_REF(TKxGPPathShape, TKxGPCustomPath, System::TComponentClassRef)
public:
  explicit TKxGPPathShape(System::TComponent* AOwner) : TKxGPCustomPath(AOwner) {}
  static void DeclarePublished(System::TPublished<TKxGPPathShape>& p);
};

}  // namespace Kx
