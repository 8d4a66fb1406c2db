// The view road, FMX build: the FMX canvas keeps no states and clips to
// nothing, so a viewport draws its content through its view matrix alone.
#include "svg/core/KxSVG/Viewports.h"

namespace KxFmx {

using System::TMatrix;
using System::TRectF;

void TSVGCustomViewBox::Draw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  if (!ShouldDraw()) return;
  TDrawnViewScope drawing(this);
  OverflowClipping(aMatrix, Canvas, aRect);
  InternalDraw(GetViewMatrix(ViewportRect()) * aMatrix, Canvas, aRect);
}

void TSVGCustomViewBox::OverflowClipping(const TMatrix&, TSVGCanvas*, const TRectF&) {}

}  // namespace KxFmx
