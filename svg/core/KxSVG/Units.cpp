// Start-up and shut-down of the element tree's units.
#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Controls.Internal.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Image.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Path.h"
#include "svg/core/KxSVG/Use.h"
#include "svg/core/KxSVG/Viewports.h"

namespace KX_SVG_NAMESPACE {

void InitializeKxSVG() {
  using T = TSVGElementType;
  RegisterSVGClass(T::etDoc, TSVGDocument::StaticClass());
  RegisterSVGClass(T::etGroup, TSVGGroup::StaticClass());
  RegisterSVGClass(T::etDefs, TSVGDefs::StaticClass());
  RegisterSVGClass(T::etSwitch, TSVGSwitch::StaticClass());
  RegisterSVGClass(T::etClipPath, TSVGClipPath::StaticClass());
  RegisterSVGClass(T::etLinearGradient, TSVGLinearGradient::StaticClass());
  RegisterSVGClass(T::etRadialGradient, TSVGRadialGradient::StaticClass());
  RegisterSVGClass(T::etGradientStop, TSVGGradientStop::StaticClass());
  RegisterSVGClass(T::etMarker, TSVGMarker::StaticClass());
  RegisterSVGClass(T::etMetadata, TSVGMetadata::StaticClass());
  RegisterSVGClass(T::etScript, TSVGScript::StaticClass());
  RegisterSVGClass(T::etSymbol, TSVGSymbol::StaticClass());
  RegisterSVGClass(T::etPattern, TSVGPattern::StaticClass());
  RegisterSVGClass(T::etALink, TSVGALinkElement::StaticClass());
  RegisterSVGClass(T::etPath, TSVGPathElement::StaticClass());
  RegisterSVGClass(T::etImage, TSVGImage::StaticClass());
  RegisterSVGClass(T::etUse, TSVGUse::StaticClass());
  // The SVG elements the library keeps without supporting them.
  RegisterSVGClass(T::etView, TSVGPlaceholder::StaticClass());
  for (int t = int(T::etFont); t <= int(T::etForeignObject); ++t)
    RegisterSVGClass(static_cast<T>(t), TSVGPlaceholder::StaticClass());
  // The control classes of generated controls, and their hooks, register
  // from the components' units, which start after this one. The XML reader
  // always accepts internal DTD subsets, so there is no DOM vendor property
  // to set.
}
void FinalizeKxSVG() {}

void InitializeKxSVGBasicShapes() {
  using T = TSVGElementType;
  RegisterSVGClass(T::etCircle, TSVGCircle::StaticClass());
  RegisterSVGClass(T::etEllipse, TSVGEllipse::StaticClass());
  RegisterSVGClass(T::etLine, TSVGLine::StaticClass());
  RegisterSVGClass(T::etRectangle, TSVGRectangle::StaticClass());
  RegisterSVGClass(T::etPolyline, TSVGPolyline::StaticClass());
  RegisterSVGClass(T::etPolygon, TSVGPolygon::StaticClass());
}
void FinalizeKxSVGBasicShapes() {}

void InitializeKxSVGText() {
  using T = TSVGElementType;
  RegisterSVGClass(T::etText, TSVGText::StaticClass());
  RegisterSVGClass(T::etTSpan, TSVGTextSpan::StaticClass());
  RegisterSVGClass(T::etTRef, TSVGTextRef::StaticClass());
  RegisterSVGClass(T::etTextPath, TSVGTextPath::StaticClass());
  RegisterSVGVariantClass(TSVGTextLink::StaticClass());
}
void FinalizeKxSVGText() {}

}  // namespace KX_SVG_NAMESPACE
