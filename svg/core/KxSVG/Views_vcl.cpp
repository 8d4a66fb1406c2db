// The view road, VCL build: a viewport draws inside a saved canvas state
// and clips its overflow on the canvas.
#include "svg/core/KxSVG.h"
#include "svg/core/KxSVG/Draw.Internal.h"

namespace KxVcl {

using System::TMatrix;
using System::TRectF;

void TSVGCustomViewBox::Draw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  if (!ShouldDraw()) return;
  Kx::TKxGPCanvasSaveState* state = Canvas->SaveState();
  try {
    OverflowClipping(aMatrix, Canvas, aRect);
    InternalDraw(GetViewMatrix(ViewportRect()) * aMatrix, Canvas, aRect);
  } catch (...) {
    Canvas->RestoreState(state);
    throw;
  }
  Canvas->RestoreState(state);
}

void TSVGCustomViewBox::OverflowClipping(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF&) {
  if (IsOverflow() || !GetOptions().Contains(TSVGOption::soApplyClipping) || HasRelativeSize()) return;
  const TRectF clip = GetClipRect();
  if (clip.IsEmpty()) return;
  SVGClipToRect(Canvas, clip, aMatrix);
}

}  // namespace KxVcl
