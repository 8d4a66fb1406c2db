// The view road, VCL build: a viewport draws inside a saved canvas state
// and clips its overflow on the canvas.
#include "svg/core/KxSVG.h"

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
  // The clip stays on the canvas until the caller restores its state; the
  // matrix is the canvas's again afterwards.
  const TMatrix old = Canvas->GetMatrix();
  const TMatrix m = aMatrix * old;
  if (m.m12 != 0 || m.m21 != 0) {
    // A turned viewport (an oriented marker) clips by the turned rectangle
    // as a path under the canvas's own matrix: libgdiplus leaks its copy of
    // a clip turned by a world transform.
    System::TObjectPtr<TSVGPath> path(System::New<TSVGPath>());
    path->AddRectangle(clip);
    path->ApplyMatrix(aMatrix);
    Canvas->GetClipRegion()->Combine(path.get(), Kx::TKxGPRegionCombineMode::cmIntersect);
    return;
  }
  Canvas->SetMatrix(m);
  try {
    Canvas->GetClipRegion()->Combine(clip, Kx::TKxGPRegionCombineMode::cmIntersect);
  } catch (...) {
    Canvas->SetMatrix(old);
    throw;
  }
  Canvas->SetMatrix(old);
}

}  // namespace KxVcl
