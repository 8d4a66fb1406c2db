// The colour operations of the build on the FMX substitute.
#include "platform/rtl/System.Math.h"
#include "svg/types/KxSVGUtils.Colors.h"

namespace KX_SVG_NAMESPACE {

uint32_t SVGColorToGrayscale(uint32_t Color) {
  const Fmx::TAlphaColorRec c(Color);
  const auto gray = uint32_t(uint8_t(System::Round(0.56 * c.R + 0.33 * c.G + 0.11 * c.B)));
  return (Color & 0xFF000000u) | (gray << 16) | (gray << 8) | gray;
}

}  // namespace KX_SVG_NAMESPACE
