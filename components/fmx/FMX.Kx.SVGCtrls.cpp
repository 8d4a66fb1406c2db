#include "components/fmx/FMX.Kx.SVGCtrls.h"

namespace KxFmx {

// ---------------------------------------------------------------------------
// Unit initialization

void InitializeFmxKxSVGCtrls() {
  // Whatever streams these components creates them by class name.
  System::RegisterClasses({TKxFmxSVGDocument::StaticClass()});
  System::RegisterClasses({TKxSVGText::StaticClass(), TKxSVGPath::StaticClass(), TKxSVGRectangle::StaticClass(),
                           TKxSVGLine::StaticClass(), TKxSVGEllipse::StaticClass(), TKxSVG_Image::StaticClass(),
                           TKxSVGCircle::StaticClass(), TKxSVGLayout::StaticClass(), TKxSVGPanel::StaticClass()});
  // The framework's own registry, in the unit's order; the image controls
  // follow the panel.
  Fmx::RegisterFmxClasses({TKxFmxSVGDocument::StaticClass(), TKxSVGText::StaticClass(), TKxSVGPath::StaticClass(),
                           TKxSVGRectangle::StaticClass(), TKxSVGLine::StaticClass(), TKxSVGEllipse::StaticClass(),
                           TKxSVG_Image::StaticClass(), TKxSVGCircle::StaticClass(), TKxSVGLayout::StaticClass(),
                           TKxSVGPanel::StaticClass()});
  RegisterSVGElementControls();
}

void FinalizeFmxKxSVGCtrls() {}

}  // namespace KxFmx
