// The style-text road, VCL build: the graphics pen has a cap per end.
#include "svg/core/KxSVG/StyleText.Internal.h"

namespace KxVcl {

System::String SVGPenCapText(TSVGPen* Pen) {
  switch (Pen->GetEndCap()) {
    case Kx::TKxGPLineCap::lcSquare:
      return u"square";
    case Kx::TKxGPLineCap::lcRound:
      return u"round";
    default:
      return u"butt";
  }
}

TSVGStrokeCap SVGPenCap(TSVGPen* Pen) { return Pen->GetEndCap(); }

void SVGSetPenCap(TSVGPen* Pen, TSVGStrokeCap Cap) {
  Pen->SetStartCap(Cap);
  Pen->SetEndCap(Cap);
  Pen->SetDashCap(Cap == Kx::TKxGPLineCap::lcRound      ? Kx::TKxGPDashCap::dcRound
                  : Cap == Kx::TKxGPLineCap::lcTriangle ? Kx::TKxGPDashCap::dcTriangle
                                                        : Kx::TKxGPDashCap::dcFlat);
}

}  // namespace KxVcl
