// The component units of the VCL library (components/vcl), in the order they
// start; they stop in reverse.
#include "svg/KxSVGStartupShutdown.Internal.h"

namespace KxVcl {

// The unit KxSVGCtrls: the generated controls.
void InitializeKxSVGCtrls();
void FinalizeKxSVGCtrls();
// The unit KxSVGImgList: the image list.
void InitializeKxSVGImgList();
void FinalizeKxSVGImgList();
// The unit KxImaging.SVGImage: the picture format.
void InitializeKxImagingSVGImage();
void FinalizeKxImagingSVGImage();

void InitializeSVGComponentUnits() {
  InitializeKxSVGCtrls();
  InitializeKxSVGImgList();
  InitializeKxImagingSVGImage();
}

void FinalizeSVGComponentUnits() {
  FinalizeKxImagingSVGImage();
  FinalizeKxSVGImgList();
  FinalizeKxSVGCtrls();
}

}  // namespace KxVcl
