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
// The unit FMX.Kx.SVGCodec: the ".svg" codec of the codec manager.
void InitializeFmxKxSVGCodec();
void FinalizeFmxKxSVGCodec();

void InitializeSVGComponentUnits() {
  InitializeFmxKxSVGCtrls();
  InitializeFmxKxSVGImgList();
  InitializeFmxKxSVGCodec();
}

void FinalizeSVGComponentUnits() {
  FinalizeFmxKxSVGCodec();
  FinalizeFmxKxSVGImgList();
  FinalizeFmxKxSVGCtrls();
}

}  // namespace KxFmx
