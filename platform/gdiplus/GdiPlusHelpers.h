// For the platform substitutes that draw with GDI+ on pixels of their own (the
// VCL and FMX bitmaps and canvases): an owning pointer for GDI+ objects, the
// GDI+ objects both make, where libgdiplus lays text outlines, and the
// conversions between straight colours and the premultiplied pixels of a
// 32bppPARGB bitmap.
#pragma once

#include <algorithm>
#include <cmath>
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

// An empty path that fills by the alternate (even-odd) rule; null when GDI+
// cannot make one.
inline TPathPtr NewPath() {
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  return TPathPtr(path);
}

// The typographic format (no padding around the text, as GDI measures it),
// counting trailing spaces; null when GDI+ cannot make one.
inline TFormatPtr NewTypographicFormat() {
  GpStringFormat* format = nullptr;
  GdipStringFormatGetGenericTypographic(&format);
  if (format) GdipSetStringFormatFlags(format, StringFormatFlagsMeasureTrailingSpaces);
  return TFormatPtr(format);
}

// How far libgdiplus lays a line's outlines (GdipAddPathString) below where
// GDI+ does: it puts the baseline at the face's ascender as FreeType scales it
// to the size, rounded up to a whole unit, so text at 13 px in DejaVu Sans
// (ascent 12.07) would stand 0.93 below its baseline. Lifting the layout
// rectangle by as much puts the baseline at Ascent (the cell ascent at the
// size) again. 0 for an ascent that is not positive and finite.
inline float AddPathStringLift(float Ascent) {
  if (!(Ascent > 0) || !std::isfinite(Ascent)) return 0;
  // An ascent a float's error away from a whole unit is that unit.
  return std::max(0.0f, std::ceil(Ascent - 0.001f) - Ascent);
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
