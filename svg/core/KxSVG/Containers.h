// Section of KxSVG.h: containers (group, defs, a, clipPath) and their base.
//
// Declared with their slots; the group bounds, the container hit test, the
// link reference and the clip region are built by the containers' own
// section (their slots answer with the graphic element's rule until then).
#pragma once

#include "svg/core/KxSVG/GraphicElement.h"

namespace KX_SVG_NAMESPACE {

// The base of every container.
class KX_SVG_API TSVGCustomGroup : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGCustomGroup, TSVGGraphicElement, TSVGElementType::etNone)
public:
  using TSVGGraphicElement::GetBoundsRect;
  using TSVGGraphicElement::TSVGGraphicElement;

  void Change(TSVGElement* Sender) override;
  void Reset() override;
  System::TRectF GetBoundsRect() override;
  System::TRectF GetBoundsRect(const System::TMatrix& aMatrix) override;
  TSVGGraphicElement* DoInternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                             const System::TPointF& Pt, const System::TRectF& aRect,
                                             TSVGFindOptions Options) override;
  TSVGGraphicElement* InternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                           const System::TPointF& Pt, const System::TRectF& aRect,
                                           TSVGFindOptions Options) override;
  int ReadChild(const Xml::IXMLNodePtr& Node) override;
};

// The element types a group and a link accept.
KX_SVG_API const TSVGElementTypes& SVGGroupChildTypes();

// g
class KX_SVG_API TSVGGroup : public TSVGCustomGroup {
  KX_SVG_ELEMENT(TSVGGroup, TSVGCustomGroup, TSVGElementType::etGroup)
public:
  using TSVGCustomGroup::TSVGCustomGroup;
  TSVGElementTypes ChildSVGTypes() const override { return SVGGroupChildTypes(); }
};

// defs: its content is drawn only through references.
class KX_SVG_API TSVGDefs : public TSVGCustomGroup {
  KX_SVG_ELEMENT(TSVGDefs, TSVGCustomGroup, TSVGElementType::etDefs)
public:
  using TSVGCustomGroup::TSVGCustomGroup;
  TSVGElementTypes ChildSVGTypes() const override;
  bool DoShouldDraw() override { return false; }
};

// a
class KX_SVG_API TSVGALinkElement : public TSVGCustomGroup {
  KX_SVG_ELEMENT(TSVGALinkElement, TSVGCustomGroup, TSVGElementType::etALink)
public:
  using TSVGCustomGroup::TSVGCustomGroup;
  TSVGElementTypes ChildSVGTypes() const override { return SVGGroupChildTypes(); }
};

// clipPath: never drawn where it stands.
class KX_SVG_API TSVGClipPath : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGClipPath, TSVGGraphicElement, TSVGElementType::etClipPath)
public:
  using TSVGGraphicElement::TSVGGraphicElement;
  TSVGElementTypes ChildSVGTypes() const override;
  bool DoShouldDraw() override { return false; }
};

}  // namespace KX_SVG_NAMESPACE
