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

#include "graphics/KxGrafixExport.h"

#include "common/KxVclCommon/KxGraphics.h"
#include "graphics/KxGdiPlusGraphics.h"
#include "platform/rtl/System.Classes.h"
#include "platform/vcl/Vcl.Controls.h"

namespace Kx {

// The interface through which shape controls compose their transforms with
// their parent's (IID_IKxGPControl). Components implement it uncounted.
class KX_GRAFIX_API IKxGPControl : public System::IInterface {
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
class KX_GRAFIX_API TKxCustomTransparentControl : public Vcl::TCustomControl {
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
class KX_GRAFIX_API TKxCustomTransparentGraphicControl : public Vcl::TGraphicControl {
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
class KX_GRAFIX_API TKxGPShape : public TKxCustomTransparentGraphicControl, public IKxGPControl {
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
class KX_GRAFIX_API TKxGPCustomPath : public TKxGPShape {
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
class KX_GRAFIX_API TKxGPPathShape : public TKxGPCustomPath {
  KX_CLASS_REF(TKxGPPathShape, TKxGPCustomPath, System::TComponentClassRef)
public:
  explicit TKxGPPathShape(System::TComponent* AOwner) : TKxGPCustomPath(AOwner) {}
  static void DeclarePublished(System::TPublished<TKxGPPathShape>& p);
};

// ---------------------------------------------------------------------------
// Concrete shapes. Each paints with the canvas's fill and stroke, the shape's
// opacity and absolute matrix. Except for the pie and the text, the matrix
// goes to the canvas (when it is not the identity).

KX_ENUM(TKxGPLineType, ltDiagonal, ltTop, ltLeft)
KX_ENUM(TKxGPCalloutPosition, cpTop, cpLeft, cpBottom, cpRight)

// A line across the shape rectangle: from its top-left corner to the
// bottom-right one, the top-right one (ltTop) or the bottom-left one (ltLeft).
class KX_GRAFIX_API TKxGPLine : public TKxGPShape {
  KX_CLASS_REF(TKxGPLine, TKxGPShape, System::TComponentClassRef)
public:
  explicit TKxGPLine(System::TComponent* AOwner) : TKxGPShape(AOwner) {}
  TKxGPLineType GetLineType() const { return FLineType; }
  void SetLineType(TKxGPLineType Value);
  void Paint(TKxGPCanvas* G, const System::TMatrix& M, float O) override;
  static void DeclarePublished(System::TPublished<TKxGPLine>& p);

protected:
  using TKxGPShape::Paint;

private:
  TKxGPLineType FLineType = TKxGPLineType::ltDiagonal;
};

// A rectangle with radii, chosen corners and a corner type, of which only
// the sides in Sides are stroked; towards a side left out the fill reaches
// the control's edge.
class KX_GRAFIX_API TKxGPRectangle : public TKxGPShape {
  KX_CLASS_REF(TKxGPRectangle, TKxGPShape, System::TComponentClassRef)
public:
  // All four corners and sides, round corners, radii 0.
  explicit TKxGPRectangle(System::TComponent* AOwner);

  TKxSides GetSides() const { return FSides; }
  void SetSides(TKxSides Value);
  TKxCornerType GetCornerType() const { return FCornerType; }
  void SetCornerType(TKxCornerType Value);
  TKxCorners GetCorners() const { return FCorners; }
  void SetCorners(TKxCorners Value);
  // A new radius is cut to half the smaller side at the time it is set (a
  // later resize does not cut again); a negative one is kept as it is.
  float GetXRadius() const { return FXRadius; }
  void SetXRadius(float Value);
  float GetYRadius() const { return FYRadius; }
  void SetYRadius(float Value);

  void Paint(TKxGPCanvas* G, const System::TMatrix& M, float O) override;
  static void DeclarePublished(System::TPublished<TKxGPRectangle>& p);

protected:
  using TKxGPShape::Paint;

private:
  TKxSides FSides;
  TKxCornerType FCornerType = TKxCornerType::kctRound;
  TKxCorners FCorners;
  float FXRadius = 0;
  float FYRadius = 0;
};

// A rectangle with a triangular pointer of CalloutWidth at its base and
// CalloutLength long on one side, placed by CalloutOffset (0: centred;
// positive: from the start of the side; negative: from its end). The outline
// is built at the first paint, on every resize and on every change of a
// callout property; other changes (radii, corners, sides, stroke) show at
// the next of these.
class KX_GRAFIX_API TKxGPCalloutRectangle : public TKxGPRectangle {
  KX_CLASS_REF(TKxGPCalloutRectangle, TKxGPRectangle, System::TComponentClassRef)
public:
  // Width 23, length 11, on top, offset 0.
  explicit TKxGPCalloutRectangle(System::TComponent* AOwner);
  ~TKxGPCalloutRectangle() override;

  // Negative widths and lengths count as 0.
  float GetCalloutWidth() const { return FCalloutWidth; }
  void SetCalloutWidth(float Value);
  float GetCalloutLength() const { return FCalloutLength; }
  void SetCalloutLength(float Value);
  float GetCalloutOffset() const { return FCalloutOffset; }
  void SetCalloutOffset(float Value);
  TKxGPCalloutPosition GetCalloutPosition() const { return FCalloutPosition; }
  void SetCalloutPosition(TKxGPCalloutPosition Value);
  // The outline as last built: one open figure.
  TKxPathData* GetPath() const { return FPath; }

  void Paint(TKxGPCanvas* G, const System::TMatrix& M, float O) override;
  // Builds the outline (nothing before the path exists) and invalidates.
  virtual void UpdateShape();
  static void DeclarePublished(System::TPublished<TKxGPCalloutRectangle>& p);

protected:
  using TKxGPShape::Paint;
  void Resize() override;
  TKxPathData* FPath = nullptr;

private:
  float FCalloutWidth = 0;
  float FCalloutOffset = 0;
  TKxGPCalloutPosition FCalloutPosition = TKxGPCalloutPosition::cpTop;
  float FCalloutLength = 0;
  bool FNeedUpdate = false;
};

// The ellipse of the shape rectangle; hit where it lies inside the ellipse
// inscribed in the whole client rectangle.
class KX_GRAFIX_API TKxGPEllipse : public TKxGPShape {
  KX_CLASS_REF(TKxGPEllipse, TKxGPShape, System::TComponentClassRef)
public:
  explicit TKxGPEllipse(System::TComponent* AOwner) : TKxGPShape(AOwner) {}
  void Paint(TKxGPCanvas* G, const System::TMatrix& M, float O) override;
  bool PointInObject(float X, float Y) override;
  using TKxGPShape::PointInObject;
  static void DeclarePublished(System::TPublished<TKxGPEllipse>& p);

protected:
  using TKxGPShape::Paint;
};

// The largest circle that fits the shape rectangle, centred in it.
class KX_GRAFIX_API TKxGPCircle : public TKxGPEllipse {
  KX_CLASS_REF(TKxGPCircle, TKxGPEllipse, System::TComponentClassRef)
public:
  explicit TKxGPCircle(System::TComponent* AOwner) : TKxGPEllipse(AOwner) {}
  void Paint(TKxGPCanvas* G, const System::TMatrix& M, float O) override;

protected:
  using TKxGPShape::Paint;
};

// A wedge of the ellipse inset by half the stroke, from StartAngle sweeping
// to EndAngle (degrees, clockwise as GDI+ arcs run), closed through the
// centre; hit inside the wedge.
class KX_GRAFIX_API TKxGPPie : public TKxGPEllipse {
  KX_CLASS_REF(TKxGPPie, TKxGPEllipse, System::TComponentClassRef)
public:
  // Start 0, end -90: the upper right quarter.
  explicit TKxGPPie(System::TComponent* AOwner);
  float GetStartAngle() const { return FStartAngle; }
  void SetStartAngle(float Value);
  float GetEndAngle() const { return FEndAngle; }
  void SetEndAngle(float Value);
  void Paint(TKxGPCanvas* G, const System::TMatrix& M, float O) override;
  bool PointInObject(float X, float Y) override;
  using TKxGPShape::PointInObject;
  static void DeclarePublished(System::TPublished<TKxGPPie>& p);

protected:
  using TKxGPShape::Paint;

private:
  void AddWedge(TKxGPPath* P);
  float FStartAngle = 0;
  float FEndAngle = -90;
};

// An arc of the ellipse inset by half the stroke, drawn with the canvas's
// arc operations; its fill is off (kind none) from the start.
class KX_GRAFIX_API TKxGPArc : public TKxGPEllipse {
  KX_CLASS_REF(TKxGPArc, TKxGPEllipse, System::TComponentClassRef)
public:
  explicit TKxGPArc(System::TComponent* AOwner);
  float GetStartAngle() const { return FStartAngle; }
  void SetStartAngle(float Value);
  float GetEndAngle() const { return FEndAngle; }
  void SetEndAngle(float Value);
  void Paint(TKxGPCanvas* G, const System::TMatrix& M, float O) override;
  static void DeclarePublished(System::TPublished<TKxGPArc>& p);

protected:
  using TKxGPShape::Paint;

private:
  float FStartAngle = 0;
  float FEndAngle = -90;
};

// Text drawn as its outline path: laid out by Format in a rectangle as wide
// as the text and as high as the font's ascent and descent, then filled and
// stroked. A new text shape shows its class name without the leading "T".
class KX_GRAFIX_API TKxGPText : public TKxGPShape {
  KX_CLASS_REF(TKxGPText, TKxGPShape, System::TComponentClassRef)
public:
  explicit TKxGPText(System::TComponent* AOwner);
  ~TKxGPText() override;
  // Sets the default text from the class name of the object made.
  void AfterConstruction() override;

  const System::String& GetText() const { return FText; }
  void SetText(const System::String& Value);
  TKxGPFont* GetFont() const { return FFont; }
  void SetFont(TKxGPFont* Value) { FFont->Assign(Value); }
  TKxGPStringFormat* GetFormat() const { return FFormat; }
  void SetFormat(TKxGPStringFormat* Value) { FFormat->Assign(Value); }

  void Paint(TKxGPCanvas* G, const System::TMatrix& M, float O) override;
  static void DeclarePublished(System::TPublished<TKxGPText>& p);

protected:
  using TKxGPShape::Paint;

private:
  TKxGPStringFormat* FFormat;
  System::String FText;
  TKxGPFont* FFont;
};

}  // namespace Kx
