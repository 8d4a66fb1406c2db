// Small pictures written from code with the reference encoders (libpng,
// libjpeg-turbo, giflib) and by hand (BMP, ICO), for the decoder tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ImageFixtures {

using TBytes = std::vector<uint8_t>;

// PNG of the given colour type (PNG_COLOR_TYPE_*) and depth; Samples holds the
// rows packed as PNG stores them (16-bit samples big-endian). Palette is RGB
// triples, Alpha the tRNS entries of a palette. A positive Gamma is written
// as a gAMA chunk; Srgb writes an sRGB chunk (with its gAMA).
TBytes Png(uint32_t width, uint32_t height, int colorType, int bitDepth, bool interlaced, const TBytes& samples,
           const TBytes& palette = {}, const TBytes& alpha = {}, double gamma = 0, bool srgb = false);

// JPEG of Components samples a pixel (1 grey, 3 RGB, 4 CMYK as stored, which
// libjpeg marks with Adobe's marker), baseline or progressive.
TBytes Jpeg(uint32_t width, uint32_t height, int components, bool progressive, const TBytes& samples, int quality = 95);

struct TGifFrame {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Interlaced = false;
  int Transparent = -1;
  TBytes Indices;  // Width x Height, row by row from the top
};
// GIF of a logical screen with a global palette of RGB triples (a power of two
// entries) and the frames in order.
TBytes Gif(int width, int height, const TBytes& palette, const std::vector<TGifFrame>& frames);

// Little-endian fields appended to bytes.
void Put16(TBytes& bytes, uint32_t value);
void Put32(TBytes& bytes, uint32_t value);

// A BMP: the 14-byte file header (pixel data at DataOffset, or right after
// the header, masks and palette when 0) over a 40-byte info header, then masks
// (when given), palette (BGRA quads) and Pixels as stored.
struct TBmp {
  int32_t Width = 0, Height = 0;
  uint16_t Bits = 24;
  uint32_t Compression = 0;
  std::vector<uint32_t> Masks;
  std::vector<uint32_t> Palette;  // 0x00RRGGBB
  uint32_t DataOffset = 0;
  TBytes Pixels;
};
TBytes Bmp(const TBmp& bmp);

}  // namespace ImageFixtures
