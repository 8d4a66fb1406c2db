// Inside the binding: the PNG writer the binding uses in place of
// libgdiplus's for 32-bit bitmaps, and the division of premultiplied colours
// it shares with the locks that convert between the two forms of alpha. Not
// for callers of the flat API.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/GdiPlusTypes.h"

namespace GdiPlus::Encoding {

// 65536 x 255 / A for each alpha A > 0, truncated.
inline constexpr std::array<uint32_t, 256> kStraightScales = [] {
  std::array<uint32_t, 256> scales{};
  for (uint32_t a = 1; a < 256; ++a) scales[a] = (255u << 16) / a;
  return scales;
}();

// A premultiplied colour channel divided by its alpha A (0 < A < 255), as
// libgdiplus divides when it reads its own premultiplied pixels: a 16.16
// reciprocal, truncated, at most 255.
inline uint32_t Straight(uint32_t channel, uint32_t alpha) {
  const uint32_t value = (channel * kStraightScales[alpha]) >> 16;
  return value > 255 ? 255 : value;
}

// Where the bytes of a picture go. Put answers false when it could not take
// them all; the writer then stops.
class TByteSink {
public:
  virtual bool Put(const BYTE* data, size_t size) = 0;

protected:
  ~TByteSink() = default;
};

// The PNG encoder's CLSID, the one libgdiplus lists for image/png.
inline constexpr CLSID kPngEncoder{0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Writes the locked pixels (32-bit words 0xAARRGGBB, straight or
// premultiplied alpha) as an 8-bit PNG with the colour chunks libgdiplus
// writes (sRGB, with its gamma and chromaticities) and libpng's default
// compression and filters. Premultiplied colours are written divided by
// their alpha as Straight divides them; fully transparent pixels keep their
// colour. A picture whose pixels are all opaque is written without alpha.
// Ok; Win32Error when the sink refused bytes; OutOfMemory when libpng could
// not start or allocate.
GpStatus WritePng(const BitmapData& pixels, bool premultiplied, TByteSink& sink);

}  // namespace GdiPlus::Encoding
