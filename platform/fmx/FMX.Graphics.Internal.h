// Helpers shared by the sources of the FMX graphics unit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/fmx/FMX.Types.h"

namespace Fmx::Internal {

// Owns a GDI+ object and releases it with the GDI+ function Release.
template <auto Release>
struct TGdipRelease {
  template <class T>
  void operator()(T* object) const {
    Release(object);
  }
};
template <class T, auto Release>
using TGdipPtr = std::unique_ptr<T, TGdipRelease<Release>>;

inline uint32_t PremultiplyChannel(uint32_t Channel, uint32_t Alpha) { return (Channel * Alpha + 127) / 255; }

// A straight colour as the premultiplied word of a 32bppPARGB pixel.
inline uint32_t Premultiply(TAlphaColor Color) {
  const uint32_t a = Color >> 24;
  if (a == 255) return Color;
  if (a == 0) return 0;
  return (a << 24) | (PremultiplyChannel((Color >> 16) & 0xFF, a) << 16) |
         (PremultiplyChannel((Color >> 8) & 0xFF, a) << 8) | PremultiplyChannel(Color & 0xFF, a);
}

inline uint32_t UnpremultiplyChannel(uint32_t Channel, uint32_t Alpha) {
  return std::min<uint32_t>(255, (Channel * 255 + Alpha / 2) / Alpha);
}

// A premultiplied pixel as a straight colour.
inline TAlphaColor Unpremultiply(uint32_t Pixel) {
  const uint32_t a = Pixel >> 24;
  if (a == 255) return Pixel;
  if (a == 0) return 0;
  return (a << 24) | (UnpremultiplyChannel((Pixel >> 16) & 0xFF, a) << 16) |
         (UnpremultiplyChannel((Pixel >> 8) & 0xFF, a) << 8) | UnpremultiplyChannel(Pixel & 0xFF, a);
}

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
