#include "components/fmx/FMX.Kx.SVGCtrls.h"

#include "platform/fmx/FMX.Controls.h"

namespace KxFmx {

// ---------------------------------------------------------------------------
// Unit initialization

void InitializeFmxKxSVGCtrls() {
  // Whatever streams these components creates them by class name.
  System::RegisterClasses({TKxFmxSVGDocument::StaticClass()});
  // The controls bear the names of the VCL build's controls: they are
  // registered where FMX streams look for classes, so that both builds may
  // live in one process.
  Fmx::RegisterFmxClasses({TKxSVGImage::StaticClass(), TKxSVGThreadImage::StaticClass()});
}

void FinalizeFmxKxSVGCtrls() {}

}  // namespace KxFmx
