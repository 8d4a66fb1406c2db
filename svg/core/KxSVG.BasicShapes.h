// The six basic shapes of SVG 1.1 (circle, ellipse, line, rect, polyline,
// polygon) of one build: their geometry attributes, outlines and generated
// controls. Fill, stroke, opacity, transforms and clipping come from the
// graphic element of KxSVG.h.
//
// Circle, ellipse, line and rect keep their geometry in the graphic
// element's four lengths (x, y, width, height), as the table says:
//   circle   cx cy r  r (kept equal)
//   ellipse  cx cy rx ry
//   line     x1 y1 x2 y2
//   rect     x  y  width height (plus its own rx and ry)
// Assigning a length property copies the given length into the element's
// own object; the element never takes over the caller's object.
#pragma once

#include "svg/KxSVGExport.h"
#include "svg/core/KxSVG/GraphicElement.h"

namespace KX_SVG_NAMESPACE {

// circle
class KX_SVG_API TSVGCircle : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGCircle, TSVGGraphicElement, TSVGElementType::etCircle)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGCircle>& p);
  explicit TSVGCircle(TSVGDocument* AOwner);
  using TSVGGraphicElement::GetBoundsRect;
  using TSVGGraphicElement::GetShape;

  TSVGElementTypes ChildSVGTypes() const override { return SVGDescriptiveElements; }
  // To the generated path control: the outline added to its path data;
  // then the graphic element's rule.
  void AssignTo(System::TPersistent* Dest) override;
  // (cx − r, cy − r, cx + r, cy + r).
  System::TRectF GetBoundsRect() override;
  // The circle centred in Value whose diameter is the smaller side, so a
  // square gives exactly those bounds.
  void SetBoundsRect(const System::TRectF& Value) override;
  // An ellipse through the bounds when r is above 0; else empty.
  TSVGPath* GetShape() override;
  // cx, cy and r, each cleared, then read when present.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // cx, cy and r; each left out at 0 under compact export.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  // Both set the radius (pixels).
  void SetWidth(float Value) override;
  void SetHeight(float Value) override;

  TSVGLength* GetCenterX() { return GetXu(); }
  TSVGLength* GetCenterY() { return GetYu(); }
  TSVGLength* GetRadius() { return GetWidthU(); }
  void SetCenterX(TSVGLength* Value) { GetXu()->Assign(Value); }
  void SetCenterY(TSVGLength* Value) { GetYu()->Assign(Value); }
  // Sets r (both the width and the height length).
  void SetRadius(TSVGLength* Value);
};

// ellipse
class KX_SVG_API TSVGEllipse : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGEllipse, TSVGGraphicElement, TSVGElementType::etEllipse)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGEllipse>& p);
  explicit TSVGEllipse(TSVGDocument* AOwner);
  using TSVGGraphicElement::GetBoundsRect;
  using TSVGGraphicElement::GetShape;

  TSVGElementTypes ChildSVGTypes() const override { return SVGDescriptiveElements; }
  // To the generated path control: the outline added to its path data;
  // then the graphic element's rule.
  void AssignTo(System::TPersistent* Dest) override;
  // (cx − rx, cy − ry, cx + rx, cy + ry).
  System::TRectF GetBoundsRect() override;
  // The ellipse whose bounds are Value.
  void SetBoundsRect(const System::TRectF& Value) override;
  // An ellipse through the bounds when rx and ry are above 0; else empty.
  TSVGPath* GetShape() override;
  // cx, cy, rx and ry, each cleared, then read when present.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // cx, cy, rx and ry; each left out at 0 under compact export.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;

  TSVGLength* GetCenterX() { return GetXu(); }
  TSVGLength* GetCenterY() { return GetYu(); }
  TSVGLength* GetRadiusX() { return GetWidthU(); }
  TSVGLength* GetRadiusY() { return GetHeightU(); }
  void SetCenterX(TSVGLength* Value) { GetXu()->Assign(Value); }
  void SetCenterY(TSVGLength* Value) { GetYu()->Assign(Value); }
  void SetRadiusX(TSVGLength* Value) { GetWidthU()->Assign(Value); }
  void SetRadiusY(TSVGLength* Value) { GetHeightU()->Assign(Value); }
};

// line
class KX_SVG_API TSVGLine : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGLine, TSVGGraphicElement, TSVGElementType::etLine)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGLine>& p);
  explicit TSVGLine(TSVGDocument* AOwner);
  using TSVGGraphicElement::GetBoundsRect;
  using TSVGGraphicElement::GetShape;

  TSVGElementTypes ChildSVGTypes() const override { return SVGDescriptiveElements; }
  // To the generated path control: the outline added to its path data;
  // then the graphic element's rule.
  void AssignTo(System::TPersistent* Dest) override;
  // The graphic element's hook, then the controls of the markers.
  void DoModifyControl(TSVGControl* Control, System::TMatrix& Matrix, System::TRectF& aRect,
                       const TSVGControlElementEvent& Callback) override;
  // The smallest rectangle holding both points (left ≤ right, top ≤
  // bottom); a zero width or height is made 1 (right or bottom edge moved
  // by +1).
  System::TRectF GetBoundsRect() override;
  // Each point to the corner of Value on its side, so the line keeps its
  // direction; a horizontal or vertical line stays so while Value is at
  // most one unit thick there (the bounds it gave).
  void SetBoundsRect(const System::TRectF& Value) override;
  // MoveTo (x1, y1), LineTo (x2, y2). Equal points keep their zero-length
  // segment, so that round and square caps draw their dot or square.
  TSVGPath* GetShape() override;
  // The outline, then the markers on the two points when they differ.
  bool DoInternalDraw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect) override;
  // x1, y1, x2 and y2, each cleared, then read when present.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // The stroke outline alone (a line has no area); nothing for an empty
  // outline.
  TSVGGraphicElement* DoInternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                             const System::TPointF& Pt, const System::TRectF& aRect,
                                             TSVGFindOptions Options) override;
  // x1, y1, x2 and y2; each left out whenever it is 0.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  // |x2 − x1| and |y2 − y1|.
  float GetWidth() override;
  float GetHeight() override;
  // x2 := x1 + Value, y2 := y1 + Value (negative values allowed).
  void SetWidth(float Value) override;
  void SetHeight(float Value) override;

  TSVGLength* GetStartX() { return GetXu(); }
  TSVGLength* GetStartY() { return GetYu(); }
  TSVGLength* GetEndX() { return GetWidthU(); }
  TSVGLength* GetEndY() { return GetHeightU(); }
  void SetStartX(TSVGLength* Value) { GetXu()->Assign(Value); }
  void SetStartY(TSVGLength* Value) { GetYu()->Assign(Value); }
  void SetEndX(TSVGLength* Value) { GetWidthU()->Assign(Value); }
  void SetEndY(TSVGLength* Value) { GetHeightU()->Assign(Value); }
  // The two end points in pixels.
  System::TPointF GetStartPoint();
  System::TPointF GetEndPoint();
};

// rect
class KX_SVG_API TSVGRectangle : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGRectangle, TSVGGraphicElement, TSVGElementType::etRectangle)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGRectangle>& p);
  explicit TSVGRectangle(TSVGDocument* AOwner);
  ~TSVGRectangle() override;
  using TSVGGraphicElement::GetShape;

  TSVGElementTypes ChildSVGTypes() const override { return SVGDescriptiveElements; }
  // To the generated path control: the outline added to its path data;
  // then the graphic element's rule.
  void AssignTo(System::TPersistent* Dest) override;
  // A rectangle through the bounds with every corner rounded by rx and ry
  // (square at 0); empty when the width or height is 0 or less.
  TSVGPath* GetShape() override;
  // (x, y, width and height come from the graphic element.) Without rx and
  // ry the radii stay; otherwise each present one is read (negative or
  // unreadable gives 0), a missing one copies the other, then rx is
  // limited to width / 2 and ry to height / 2.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // x, y, width, height, rx and ry; each left out at 0 under compact
  // export.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  // From a rectangle: rx and ry; then the graphic element's rule.
  void AssignProperties(System::TPersistent* Source) override;
  // Inside one update: the graphic element's Clear, rx and ry cleared.
  void Clear() override;

  TSVGLength* GetRX() const { return FRX.get(); }
  TSVGLength* GetRY() const { return FRY.get(); }
  // Copies Value, then a negative or NaN radius becomes 0 and one above
  // half the side becomes half the side.
  void SetRX(TSVGLength* Value);
  void SetRY(TSVGLength* Value);

private:
  // Keeps a radius within 0 and half of Side.
  static void LimitRadius(TSVGLength* Radius, float Side);

  System::TObjectPtr<TSVGLength> FRX;
  System::TObjectPtr<TSVGLength> FRY;
};

// polyline: an open figure through its points.
class KX_SVG_API TSVGPolyline : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGPolyline, TSVGGraphicElement, TSVGElementType::etPolyline)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGPolyline>& p);
  explicit TSVGPolyline(TSVGDocument* AOwner);
  using TSVGGraphicElement::GetBoundsRect;
  using TSVGGraphicElement::GetShape;

  TSVGElementTypes ChildSVGTypes() const override { return SVGDescriptiveElements; }
  // To the generated path control: the outline added to its path data;
  // then the graphic element's rule.
  void AssignTo(System::TPersistent* Dest) override;
  // The graphic element's hook, then the controls of the markers.
  void DoModifyControl(TSVGControl* Control, System::TMatrix& Matrix, System::TRectF& aRect,
                       const TSVGControlElementEvent& Callback) override;
  // The smallest rectangle holding every point; (0, 0, 0, 0) without points.
  System::TRectF GetBoundsRect() override;
  // CreatePath(IsClosed()) as the build's graphics path.
  TSVGPath* GetShape() override;
  // The outline, then the markers on the points (a polygon's first point
  // is not repeated at its end).
  bool DoInternalDraw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect) override;
  // The graphic element's test, then the markers (the shape is found).
  TSVGGraphicElement* DoInternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                             const System::TPointF& Pt, const System::TRectF& aRect,
                                             TSVGFindOptions Options) override;
  // "points".
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // "points" in the document's number format, left out when empty.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  // From a polyline or polygon: its points; then the graphic element's rule.
  void AssignProperties(System::TPersistent* Source) override;
  // Inside one update: the graphic element's Clear, no points.
  void Clear() override;

  // Stores a copy of the points and signals a change.
  virtual void SetPoints(const TSVGPointList& Value);
  const TSVGPointList& GetPoints() const { return FPoints; }
  // The points as text in the document's number format.
  System::String GetPolygon();
  // SetPoints with the points of Text.
  void SetPolygon(const System::String& Value);
  // A new path: MoveTo the first point, LineTo each further one, closed
  // when Closed; empty without points. The caller frees it.
  TKxPathData* CreatePath(bool Closed) const;

protected:
  // Whether the figure is closed (a polygon).
  virtual bool IsClosed() const { return false; }

private:
  TSVGPointList FPoints;
};

// polygon: a closed figure through its points.
class KX_SVG_API TSVGPolygon : public TSVGPolyline {
  KX_SVG_ELEMENT(TSVGPolygon, TSVGPolyline, TSVGElementType::etPolygon)
public:
  using TSVGPolyline::TSVGPolyline;

protected:
  bool IsClosed() const override { return true; }
};

// Enters the basic-shape classes into the element-type registry at load
// (entries are never taken out).
KX_SVG_API void InitializeKxSVGBasicShapes();
KX_SVG_API void FinalizeKxSVGBasicShapes();

}  // namespace KX_SVG_NAMESPACE
