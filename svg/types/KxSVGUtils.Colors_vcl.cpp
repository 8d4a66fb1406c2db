// The colour operations of the build on the graphics layer.
#include "svg/types/KxSVGUtils.Colors.h"

namespace KX_SVG_NAMESPACE {

uint32_t SVGColorToGrayscale(uint32_t Color) { return Kx::TKxGPColorRec::ToGrayScale(Color).Color; }

}  // namespace KX_SVG_NAMESPACE
