// Section of KxSVG.h: the graphic element, base of every element that has
// presentation properties and can be drawn or hit-tested.
//
// Declared here with its whole set of virtual slots; this tranche fills the
// geometry (x, y, width, height and the transform) and the tree hooks, and
// leaves the presentation properties, drawing and hit testing to the
// sections that build them (their slots answer "nothing" until then).
#pragma once

#include "svg/core/KxSVG/Element.h"

namespace KX_SVG_NAMESPACE {

class KX_SVG_API TSVGGraphicElement : public TSVGElement {
  KX_SVG_ELEMENT(TSVGGraphicElement, TSVGElement, TSVGElementType::etNone)
public:
  explicit TSVGGraphicElement(TSVGDocument* AOwner);
  ~TSVGGraphicElement() override;
  // Creates the geometry lengths through the dynamic length factory.
  void AfterConstruction() override;

  // --- Overrides of the element ------------------------------------------
  using TSVGElement::Draw;
  using TSVGElement::ElementAtPos;
  using TSVGElement::GetBoundsRect;
  // Nothing when Value is the parent already; Self raises; then Reset.
  void SetParent(TSVGElement* Value) override;
  // (GetX, GetY, GetX + GetWidth, GetY + GetHeight).
  System::TRectF GetBoundsRect() override;
  // Inside one update: x, y, width and height of Value.
  void SetBoundsRect(const System::TRectF& Value) override;
  // Own transform × aMatrix applied to the bounds.
  System::TRectF GetBoundsRect(const System::TMatrix& aMatrix) override;
  // Copies the transform and the geometry lengths, then the element's rule.
  void AssignProperties(System::TPersistent* Source) override;
  // Inside one update: the element's Clear, geometry cleared, identity.
  void Clear() override;
  void Reset() override;
  // Reads the children between the attributes and the parsed notification.
  void LoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // The veto, the attributes, one node per child, the saved notification.
  void SaveToXML(const Xml::IXMLNodePtr& Node) override;
  // Draw(GetViewMatrix(aRect), Canvas, aRect).
  void Draw(TSVGCanvas* Canvas, const System::TRectF& aRect) override;
  TSVGGraphicElement* ElementAtPos(TSVGCanvas* Canvas, const System::TPointF& Pt, const System::TRectF& aRect,
                                   TSVGFindOptions Options) override;

  // --- New virtual slots, in slot order -----------------------------------
  virtual void DisableAppearance(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  // The resolved fill, stroke and font (null until resolution is built).
  virtual TSVGBrush* GetBrush();
  virtual TSVGFont* GetFont();
  virtual TSVGPen* GetPen();
  virtual float GetX();
  virtual float GetXRaw();
  virtual float GetY();
  virtual float GetYRaw();
  virtual float GetHeight();
  virtual float GetHeightRaw();
  virtual float GetWidth();
  virtual float GetWidthRaw();
  virtual void SetX(float Value);
  virtual void SetY(float Value);
  // Negative values give 0.
  virtual void SetHeight(float Value);
  virtual void SetWidth(float Value);
  virtual TSVGWritingMode GetWritingMode();
  virtual void DrawChildren(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual void DrawElementParent(System::TMatrix& aMatrix, TSVGCanvas* Canvas, System::TRectF& aRect);
  virtual System::TRectF GetClipRect();
  virtual TSVGGraphicElement* DoInternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                                     const System::TPointF& Pt, const System::TRectF& aRect,
                                                     TSVGFindOptions Options);
  virtual TSVGGraphicElement* InternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                                   const System::TPointF& Pt, const System::TRectF& aRect,
                                                   TSVGFindOptions Options);
  virtual TSVGGraphicElement* MarkersAtPos(const TSVGPointList& Points, const System::TMatrix& aMatrix,
                                           TSVGCanvas* Canvas, const System::TPointF& Pt, const System::TRectF& aRect,
                                           TSVGFindOptions Options);
  virtual void InternalDraw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual bool DoInternalDraw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  // Creates at most one child for Node; its index, or -1.
  virtual int ReadChild(const Xml::IXMLNodePtr& Node);
  virtual void ReadChildren(const Xml::IXMLNodePtr& Node);
  virtual void WriteChildren(const Xml::IXMLNodePtr& Node);
  virtual void PerformClipping(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual bool BeginDraw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual void EndDraw(TSVGCanvas* Canvas);
  // A hook for descendants; nothing here.
  virtual void FillPolygons(const System::TMatrix& aMatrix, TSVGCanvas* Canvas);
  virtual void SetCanvasPen(TSVGCanvas* Canvas, const System::TMatrix& aMatrix, bool ScaleStroke);
  virtual void DoBakeTransformation(const System::TMatrix& aMatrix);
  virtual void InternalBakeTransformation(const System::TMatrix& aMatrix);
  virtual void BakeTransformationChildren(const System::TMatrix& aMatrix);
  virtual void DrawElement(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual void ApplyStyle(TSVGStyle* aStyle);
  virtual void BakeTransformation(const System::TMatrix& aMatrix);
  virtual void Draw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual TSVGGraphicElement* ElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                           const System::TPointF& Pt, const System::TRectF& aRect,
                                           TSVGFindOptions Options);
  virtual TSVGBrush* GetBrush(const System::TMatrix& aMatrix, const System::TRectF& BoundingRect,
                              const System::TRectF& ViewportRect);
  virtual TSVGPen* GetPen(const System::TMatrix& aMatrix, const System::TRectF& aRect);
  // The slots typed with the build's path model (BuildClipRegion,
  // MarkersAtPos over path data, PathAtPos, GetShape and GetClipPath) are
  // declared with the path model's binding alias by the drawing sections.

  // --- Dynamic methods, new in this order ---------------------------------
  virtual TSVGStylePropertyAutoLength* CreateStylePropertyAutoLength(TSVGStyleProperty aStyleProperty,
                                                                     const TSVGLengthRangeEvent& aOnRange,
                                                                     const TSVGUnitFactorsEvent& aOnUnitFactors);
  virtual TSVGStylePropertyLength* CreateStylePropertyLength(TSVGStylePropertyLengthClass aClass,
                                                             TSVGStyleProperty aStyleProperty,
                                                             const TSVGLengthRangeEvent& aOnRange,
                                                             const TSVGUnitFactorsEvent& aOnUnitFactors);
  // aValue differs from the property's default text.
  virtual bool IsStored(TSVGStyleProperty aStyleProperty, const System::String& aValue);
  virtual bool DoDrawing(TSVGElement* Sender, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                         const System::TRectF& aRect);
  virtual void DoDrawn(TSVGElement* Sender, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                       const System::TRectF& aRect);
  virtual bool DoDisableAppearance(TSVGElement* Sender, System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                   System::TRectF& aRect);
#if !defined(KX_FMX)
  // Rendering-hint mappings of the graphics layer (the FMX canvas has none).
  virtual Kx::TKxGPSmoothingMode GetSmoothingMode(TSVGShapeRendering aShapeRendering);
  virtual Kx::TKxGPTextRenderingHint GetTextRenderingHint(TSVGTextRendering aTextRendering);
  virtual Kx::TKxGPCompositingQuality GetCompositingQuality(TSVGColorRendering aColorRendering,
                                                            TSVGColorInterpolation aColorInterpolation);
#endif

  // --- Non-virtual --------------------------------------------------------
  // The parent when it is a graphic element.
  TSVGGraphicElement* GetGraphicParent() const;
  const System::TMatrix& GetMatrix() const { return FMatrix; }
  void SetMatrix(const System::TMatrix& Value);
  TSVGLength* GetXu() const { return FX; }
  TSVGLength* GetYu() const { return FY; }
  TSVGLength* GetWidthU() const { return FWidth; }
  TSVGLength* GetHeightU() const { return FHeight; }

private:
  System::TMatrix FMatrix;
  // Owned; made by AfterConstruction through CreateLength.
  TSVGLength* FWidth = nullptr;
  TSVGLength* FHeight = nullptr;
  TSVGLength* FX = nullptr;
  TSVGLength* FY = nullptr;
};

}  // namespace KX_SVG_NAMESPACE
