// Stroke cap and join keywords of the graphics layer's pens.
#include "svg/types/KxSVGUtils.Attributes.h"

namespace KX_SVG_NAMESPACE {

using Kx::TKxGPLineCap;
using Kx::TKxGPStrokeJoin;

System::String SVGStrokeCapToString(TKxGPLineCap Cap) {
  switch (Cap) {
    case TKxGPLineCap::lcFlat:
    case TKxGPLineCap::lcNoAnchor:
      return u"butt";
    case TKxGPLineCap::lcSquare:
    case TKxGPLineCap::lcSquareAnchor:
      return u"square";
    // Every cap not listed above, lcRound included, gives "round".
    default:
      return u"round";
  }
}

System::String SVGStrokeJoinToString(TKxGPStrokeJoin Join) {
  switch (Join) {
    case TKxGPStrokeJoin::sjBevel:
      return u"bevel";
    case TKxGPStrokeJoin::sjRound:
      return u"round";
    // sjMiter and every other join not listed give "miter", matching the FMX mapping.
    default:
      return u"miter";
  }
}

}  // namespace KX_SVG_NAMESPACE
