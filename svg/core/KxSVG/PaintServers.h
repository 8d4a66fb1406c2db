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

// marker
class KX_SVG_API TSVGMarker : public TSVGCustomViewBox {
  KX_SVG_ELEMENT(TSVGMarker, TSVGCustomViewBox, TSVGElementType::etMarker)
public:
  using TSVGCustomViewBox::TSVGCustomViewBox;
  TSVGElementTypes ChildSVGTypes() const override { return SVGSymbolChildTypes(); }
};

}  // namespace KX_SVG_NAMESPACE
