// For the platform substitutes that draw with GDI+ on pixels of their own (the
// VCL and FMX bitmaps and canvases): an owning pointer for GDI+ objects, the
// GDI+ values and objects both pass, and the conversions between straight
// colours and the premultiplied pixels of a 32bppPARGB bitmap.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/gdiplus/GdiPlusFlat.h"

namespace GdiPlus::Support {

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

using TPathPtr = TGdipPtr<GpPath, GdipDeletePath>;
using TFormatPtr = TGdipPtr<GpStringFormat, GdipDeleteStringFormat>;

// Values of the GDI+ enumerations that both substitutes pass.
inline constexpr PixelFormat kPixelFormat32bppPARGB = 0xE200B;
inline constexpr INT kUnitPixel = 2;
inline constexpr INT kFillModeAlternate = 0;
inline constexpr INT kFillModeWinding = 1;
inline constexpr INT kCombineModeIntersect = 1;
inline constexpr INT kStringFormatFlagsMeasureTrailingSpaces = 0x0800;

// An empty path that fills by the alternate (even-odd) rule; null when GDI+
// cannot make one.
inline TPathPtr NewPath() {
  GpPath* path = nullptr;
  GdipCreatePath(kFillModeAlternate, &path);
  return TPathPtr(path);
}

// The typographic format (no padding around the text, as GDI measures it),
// counting trailing spaces; null when GDI+ cannot make one.
inline TFormatPtr NewTypographicFormat() {
  GpStringFormat* format = nullptr;
  GdipStringFormatGetGenericTypographic(&format);
  if (format) GdipSetStringFormatFlags(format, kStringFormatFlagsMeasureTrailingSpaces);
  return TFormatPtr(format);
}

inline uint32_t PremultiplyChannel(uint32_t Channel, uint32_t Alpha) { return (Channel * Alpha + 127) / 255; }

// A straight colour (0xAARRGGBB) as the premultiplied word of a 32bppPARGB pixel.
inline uint32_t Premultiply(uint32_t Color) {
  const uint32_t a = Color >> 24;
  if (a == 255) return Color;
  if (a == 0) return 0;
  return (a << 24) | (PremultiplyChannel((Color >> 16) & 0xFF, a) << 16) |
         (PremultiplyChannel((Color >> 8) & 0xFF, a) << 8) | PremultiplyChannel(Color & 0xFF, a);
}

inline uint32_t UnpremultiplyChannel(uint32_t Channel, uint32_t Alpha) {
  return std::min<uint32_t>(255, (Channel * 255 + Alpha / 2) / Alpha);
}

// A premultiplied 32bppPARGB pixel as a straight colour (0xAARRGGBB); fully
// transparent pixels give 0.
inline uint32_t Unpremultiply(uint32_t Pixel) {
  const uint32_t a = Pixel >> 24;
  if (a == 255) return Pixel;
  if (a == 0) return 0;
  return (a << 24) | (UnpremultiplyChannel((Pixel >> 16) & 0xFF, a) << 16) |
         (UnpremultiplyChannel((Pixel >> 8) & 0xFF, a) << 8) | UnpremultiplyChannel(Pixel & 0xFF, a);
}

}  // namespace GdiPlus::Support
