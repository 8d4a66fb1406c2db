// Section of KxSVG.h: paint servers (gradients with their stops, pattern)
// and markers. Declared as the classes the tree tells apart by class (the
// document's gradient, marker and pattern lists); their attributes, brushes
// and drawing are built by their own sections.
#pragma once

#include "svg/core/KxSVG/Viewports.h"

namespace KX_SVG_NAMESPACE {

// The base of linear and radial gradients; never drawn.
class KX_SVG_API TSVGCustomGradient : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGCustomGradient, TSVGGraphicElement, TSVGElementType::etNone)
public:
  using TSVGGraphicElement::TSVGGraphicElement;
  // stop and the descriptive elements.
  TSVGElementTypes ChildSVGTypes() const override;
  bool DoShouldDraw() override { return false; }
};

// linearGradient
class KX_SVG_API TSVGLinearGradient : public TSVGCustomGradient {
  KX_SVG_ELEMENT(TSVGLinearGradient, TSVGCustomGradient, TSVGElementType::etLinearGradient)
public:
  using TSVGCustomGradient::TSVGCustomGradient;
};

// radialGradient
class KX_SVG_API TSVGRadialGradient : public TSVGCustomGradient {
  KX_SVG_ELEMENT(TSVGRadialGradient, TSVGCustomGradient, TSVGElementType::etRadialGradient)
public:
  using TSVGCustomGradient::TSVGCustomGradient;
};

// stop
class KX_SVG_API TSVGGradientStop : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGGradientStop, TSVGGraphicElement, TSVGElementType::etGradientStop)
public:
  using TSVGGraphicElement::TSVGGraphicElement;
  TSVGElementTypes ChildSVGTypes() const override { return SVGDescriptiveElements; }
};

// pattern
class KX_SVG_API TSVGPattern : public TSVGCustomViewBox {
  KX_SVG_ELEMENT(TSVGPattern, TSVGCustomViewBox, TSVGElementType::etPattern)
public:
  using TSVGCustomViewBox::TSVGCustomViewBox;
  TSVGElementTypes ChildSVGTypes() const override { return SVGGroupChildTypes(); }
};

// marker: graphics drawn at the vertices of the shapes that name it. Its
// viewport (markerWidth × markerHeight, times the stroke width by default)
// has its top-left corner at the vertex; its viewBox maps into it without
// keeping the aspect ratio unless told; its reference point lands on the
// vertex, the content turned by the orient angle about it. It is never
// drawn where it stands in the tree.
class KX_SVG_API TSVGMarker : public TSVGCustomViewBox {
  KX_SVG_ELEMENT(TSVGMarker, TSVGCustomViewBox, TSVGElementType::etMarker)
public:
  explicit TSVGMarker(TSVGDocument* AOwner);
  ~TSVGMarker() override;
  // The viewport's start-up, then the aspect ratio "none".
  void AfterConstruction() override;
  TSVGElementTypes ChildSVGTypes() const override { return SVGSymbolChildTypes(); }
  bool DoShouldDraw() override { return false; }
  // The viewport's attributes, then refX, refY, markerWidth, markerHeight,
  // markerUnits and orient; x, y, width and height take the viewBox.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  void AssignProperties(System::TPersistent* Source) override;

  // Draws the content at aPoint of Referrer's user space (aMatrix maps it
  // to the device), turned by Angle (radians); the canvas pen is the
  // referrer's stroke. The canvas comes back as it was.
  void DrawAt(TSVGGraphicElement* Referrer, const System::TPointF& aPoint, float Angle, const System::TMatrix& aMatrix,
              TSVGCanvas* Canvas, const System::TRectF& aRect);
  // The angle of a marker at a start, middle or end vertex: orient="auto"
  // follows the path (the bisector in the middle); false where a
  // zero-length segment leaves no direction.
  // The element of the content at device point Pt, with the marker placed
  // as DrawAt places it; null when none.
  TSVGGraphicElement* AtPos(TSVGGraphicElement* Referrer, const System::TPointF& aPoint, float Angle,
                            const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TPointF& Pt,
                            const System::TRectF& aRect, TSVGFindOptions Options);
  bool StartAngle(const System::TPointF& aPoint, const System::TPointF& NextPoint, float& Angle) const;
  bool MidAngle(const System::TPointF& PrevPoint, const System::TPointF& aPoint, const System::TPointF& NextPoint,
                float& Angle) const;
  bool EndAngle(const System::TPointF& PrevPoint, const System::TPointF& aPoint, float& Angle) const;

  TSVGLength* GetRefX() const { return FRefX.get(); }
  TSVGLength* GetRefY() const { return FRefY.get(); }
  TSVGLength* GetMarkerWidth() const { return FMarkerWidth.get(); }
  TSVGLength* GetMarkerHeight() const { return FMarkerHeight.get(); }
  TSVGMarkerUnit GetUnits() const { return FUnits; }
  void SetUnits(TSVGMarkerUnit Value);
  // The fixed orient angle in radians.
  float GetOrientation() const { return FOrientation; }
  void SetOrientation(float Value);
  bool GetAutomaticOrientation() const { return FAutomaticOrientation; }
  void SetAutomaticOrientation(bool Value);

private:
  // Content space to device: turned about the reference point, the
  // reference point at the origin, the viewBox in the viewport at aPoint.
  System::TMatrix PlacementMatrix(TSVGGraphicElement* Referrer, const System::TPointF& aPoint, float Angle,
                                  const System::TMatrix& aMatrix);

  System::TObjectPtr<TSVGLength> FRefX;
  System::TObjectPtr<TSVGLength> FRefY;
  System::TObjectPtr<TSVGLength> FMarkerHeight;
  System::TObjectPtr<TSVGLength> FMarkerWidth;
  TSVGMarkerUnit FUnits = TSVGMarkerUnit::muStrokeWidth;
  float FOrientation = 0;
  bool FAutomaticOrientation = false;
  // Set while the marker's content is drawn or tested, so content that
  // names the marker again (directly or through other markers) stops there.
  bool FInUse = false;
};

}  // namespace KX_SVG_NAMESPACE
