// Helpers shared by the sources of the FMX graphics unit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/fmx/FMX.Types.h"

namespace Fmx::Internal {

// An opacity as the canvas applies it: 0 to 1, NaN counting as 0.
inline float ClampOpacity(float Opacity) {
  if (!(Opacity > 0)) return 0;
  return std::min(Opacity, 1.0f);
}

// Color with its alpha multiplied by Opacity.
inline TAlphaColor ScaleAlpha(TAlphaColor Color, float Opacity) {
  const float o = ClampOpacity(Opacity);
  if (o >= 1) return Color;
  const uint32_t a = uint32_t(std::lround(float(Color >> 24) * o));
  return (a << 24) | (Color & 0x00FFFFFF);
}

}  // namespace Fmx::Internal
