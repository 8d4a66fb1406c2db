// The component units of the FMX library (components/fmx), in the order they
// start; they stop in reverse.
#include "svg/KxSVGStartupShutdown.Internal.h"

namespace KxFmx {

// The unit FMX.Kx.SVGCtrls: the document component and the controls.
void InitializeFmxKxSVGCtrls();
void FinalizeFmxKxSVGCtrls();
// The unit FMX.Kx.SVGImgList: the image list.
void InitializeFmxKxSVGImgList();
void FinalizeFmxKxSVGImgList();

void InitializeSVGComponentUnits() {
  InitializeFmxKxSVGCtrls();
  InitializeFmxKxSVGImgList();
}

void FinalizeSVGComponentUnits() {
  FinalizeFmxKxSVGImgList();
  FinalizeFmxKxSVGCtrls();
}

}  // namespace KxFmx
