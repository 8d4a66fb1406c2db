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

}  // namespace KxVcl
