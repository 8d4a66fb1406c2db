// Section of KxSVG.h: the path element.
#pragma once

#include "svg/core/KxSVG/GraphicElement.h"

namespace KX_SVG_NAMESPACE {

// path: one SVG path held as path data (the "d" attribute), with the
// author's length of it ("pathLength"). The class is named TSVGPathElement
// because TSVGPath is the build's graphics path (the type of GetShape).
class KX_SVG_API TSVGPathElement : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGPathElement, TSVGGraphicElement, TSVGElementType::etPath)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGPathElement>& p);
  explicit TSVGPathElement(TSVGDocument* AOwner);
  ~TSVGPathElement() override;

  using TSVGGraphicElement::GetBoundsRect;
  using TSVGGraphicElement::GetShape;

  TSVGElementTypes ChildSVGTypes() const override { return SVGDescriptiveElements; }
  // To the generated path control: the outline added to its path data;
  // then the graphic element's rule.
  void AssignTo(System::TPersistent* Dest) override;
  // The graphic element's hook, then the controls of the markers.
  void DoModifyControl(TSVGControl* Control, System::TMatrix& Matrix, System::TRectF& aRect,
                       const TSVGControlElementEvent& Callback) override;
  // The bounds of the path data (curves with their extremes).
  System::TRectF GetBoundsRect() override;
  // The path data as the build's graphics path (rebuilt while stale).
  TSVGPath* GetShape() override;
  // The outline, then the markers on the path's vertices.
  bool DoInternalDraw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect) override;
  // The graphic element's test, then the markers (the path is found).
  TSVGGraphicElement* DoInternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                             const System::TPointF& Pt, const System::TRectF& aRect,
                                             TSVGFindOptions Options) override;
  // The graphic element's attributes, then "d" (replacing the path) and
  // "pathLength" (missing or unreadable: not given).
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // "d" when the path has points, in the document's number format;
  // "pathLength" only when one was given.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  // From a path element: its path data (not its pathLength); then the
  // graphic element's rule.
  void AssignProperties(System::TPersistent* Source) override;
  // Inside one update: the graphic element's Clear, no points, no
  // pathLength.
  void Clear() override;

  // The path data; every edit of it signals a change of the element.
  TKxPathData* GetData() const { return &FData; }
  // Copies Value's points into the element's path data.
  void SetData(TKxPathData* Value) { FData.Assign(Value); }
  // The pathLength given by the document, else the measured length of the
  // path data (asking never turns the measured length into a given one).
  double GetPathLength() const;
  // Whether the document gave a pathLength.
  bool HasPathLength() const { return FPathLength >= 0; }
  // Sets the author's length; a negative value means "not given".
  void SetPathLength(double Value);
  // The author's length over the measured one (1 without pathLength); 0 for
  // a path of length 0.
  double GetLengthRatio() const;

private:
  // Part of the element (one block less per path); mutable because the
  // element hands it out for editing from const access as well.
  mutable TKxPathData FData;
  double FPathLength = -1;
};

}  // namespace KX_SVG_NAMESPACE
