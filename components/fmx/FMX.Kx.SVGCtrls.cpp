#include "components/fmx/FMX.Kx.SVGCtrls.h"

namespace KxFmx {

// ---------------------------------------------------------------------------
// Unit initialization

void InitializeFmxKxSVGCtrls() {
  InitializePanelSection();
  // Whatever streams these components creates them by class name.
  System::RegisterClasses({TKxFmxSVGDocument::StaticClass()});
}

void FinalizeFmxKxSVGCtrls() { FinalizePanelSection(); }

}  // namespace KxFmx
