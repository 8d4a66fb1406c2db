#include "components/fmx/FMX.Kx.SVGCtrls.h"

namespace KxFmx {

// ---------------------------------------------------------------------------
// Unit initialization

void InitializeFmxKxSVGCtrls() {
  // Whatever streams these components creates them by class name.
  System::RegisterClasses({TKxFmxSVGDocument::StaticClass()});
  System::RegisterClasses({TKxSVGImage::StaticClass(), TKxSVGThreadImage::StaticClass()});
}

void FinalizeFmxKxSVGCtrls() {}

}  // namespace KxFmx
