// The use road, VCL build: the viewport of an svg or symbol target clips the
// canvas.
#include "svg/core/KxSVG.h"

namespace KxVcl {

using System::TMatrix;

void TSVGUse::ClipToViewport(TSVGCanvas* Canvas, const System::TRectF& Viewport, const TMatrix& aMatrix) {
  // The clip stays on the canvas until the caller restores its state; the
  // matrix is the canvas's again afterwards.
  const TMatrix old = Canvas->GetMatrix();
  Canvas->SetMatrix(aMatrix * old);
  try {
    Canvas->GetClipRegion()->Combine(Viewport, Kx::TKxGPRegionCombineMode::cmIntersect);
  } catch (...) {
    Canvas->SetMatrix(old);
    throw;
  }
  Canvas->SetMatrix(old);
}

}  // namespace KxVcl
