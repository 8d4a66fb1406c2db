// BMP and the bitmaps inside icons, read by the binding itself: every header
// field is checked, and every offset and size against the bytes present,
// before a pixel is read.
//
// Read: the OS/2 core header and the Windows headers of 40, 52, 56, 108 and 124
// bytes; 1, 4 and 8 bits a pixel with a palette, 16 and 32 bits with or
// without bit fields (alpha when a mask gives it), 24 bits; RLE8 and RLE4.
// Refused: other header sizes, planes other than 1, other depths and
// compressions (embedded JPEG or PNG among them), a palette or pixel data
// reaching past the end, and RLE codes that run outside the picture.

#include <bit>
#include <vector>

#include "platform/gdiplus/GdiPlusImageDecoding.h"

namespace GdiPlus::Decoding {

namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

[[noreturn]] void Bad(const std::string& why) { Damaged("BMP", why); }

// One colour channel given by a bit mask: the bits it covers, scaled to 0-255.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;

  static TChannel Of(uint32_t mask) {
    TChannel c;
    if (mask == 0) return c;
    c.Mask = mask;
    c.Shift = std::countr_zero(mask);
    const uint32_t bits = mask >> c.Shift;
    if ((bits & (bits + 1)) != 0) Bad("a colour mask that is not one run of bits");
    c.Max = bits;
    return c;
  }
  uint32_t Value(uint32_t pixel) const {
    return Max == 0 ? 0 : uint32_t((uint64_t((pixel & Mask) >> Shift) * 255 + Max / 2) / Max);
  }
};

struct TDib {
  uint32_t HeaderSize = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;  // of the picture, without an icon's mask
  bool TopDown = false;
  uint32_t Bits = 0;
  uint32_t Compression = kRgb;
  TChannel Red, Green, Blue, Alpha;
  bool HasAlpha = false;
  std::vector<uint32_t> Palette;  // always 256 entries: the file's, then opaque black
  float DpiX = 0, DpiY = 0;
};

uint64_t RowBytes(uint64_t width, uint32_t bits) { return (width * bits + 31) / 32 * 4; }

// Reads the header at the start of dib (which runs to the end of the input)
// and the masks and palette after it; paletteEnd is where the palette ends.
TDib ReadHeader(TBytes dib, bool icon, size_t& paletteEnd) {
  TDib h;
  if (dib.size() < 12) Bad("the header is cut short");
  h.HeaderSize = Le32(dib.data());
  const BYTE* p = dib.data();
  int64_t width = 0, height = 0;
  uint32_t colorsUsed = 0;
  size_t paletteEntry = 4;
  if (h.HeaderSize == 12) {
    width = Le16(p + 4);
    height = int16_t(Le16(p + 6));
    if (Le16(p + 8) != 1) Bad("planes other than 1");
    h.Bits = Le16(p + 10);
    paletteEntry = 3;
  } else if (h.HeaderSize == 40 || h.HeaderSize == 52 || h.HeaderSize == 56 || h.HeaderSize == 108 ||
             h.HeaderSize == 124) {
    if (dib.size() < h.HeaderSize) Bad("the header is cut short");
    width = int32_t(Le32(p + 4));
    height = int32_t(Le32(p + 8));
    if (Le16(p + 12) != 1) Bad("planes other than 1");
    h.Bits = Le16(p + 14);
    h.Compression = Le32(p + 16);
    const int32_t ppmX = int32_t(Le32(p + 24)), ppmY = int32_t(Le32(p + 28));
    if (ppmX > 0 && ppmY > 0) {
      h.DpiX = float(ppmX * 0.0254);
      h.DpiY = float(ppmY * 0.0254);
    }
    colorsUsed = Le32(p + 32);
  } else {
    Bad("a header of " + std::to_string(h.HeaderSize) + " bytes");
  }

  if (icon) {
    // An icon's height counts its AND mask too.
    if (height <= 0 || height % 2 != 0) Bad("an icon height that is not twice the picture's");
    height /= 2;
  }
  if (width <= 0) Bad("a width that is not positive");
  if (height == 0 || height == INT32_MIN) Bad("a height of no rows");
  h.TopDown = height < 0;
  h.Width = uint32_t(width);
  h.Height = uint32_t(height < 0 ? -height : height);
  if (h.Bits != 1 && h.Bits != 4 && h.Bits != 8 && h.Bits != 16 && h.Bits != 24 && h.Bits != 32)
    Bad(std::to_string(h.Bits) + " bits a pixel");
  switch (h.Compression) {
    case kRgb:
      break;
    case kRle8:
    case kRle4:
      if (h.Bits != (h.Compression == kRle8 ? 8u : 4u)) Bad("run-length coding at another depth");
      if (h.TopDown || icon) Bad("run-length coding from the top");
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (h.Bits != 16 && h.Bits != 32) Bad("bit fields at another depth");
      break;
    default:
      Bad("compression " + std::to_string(h.Compression));
  }
  CheckImageSize(h.Width, h.Height);

  // The masks: inside the larger headers, after the 40-byte one.
  size_t position = h.HeaderSize;
  if (h.Compression == kBitFields || h.Compression == kAlphaBitFields) {
    const size_t count = h.Compression == kAlphaBitFields ? 4 : 3;
    const size_t at = h.HeaderSize >= 52 ? 40 : h.HeaderSize;
    if (dib.size() < at + 4 * count) Bad("the colour masks are cut short");
    h.Red = TChannel::Of(Le32(p + at));
    h.Green = TChannel::Of(Le32(p + at + 4));
    h.Blue = TChannel::Of(Le32(p + at + 8));
    const bool alphaMask = count == 4 || h.HeaderSize >= 56;
    if (alphaMask) h.Alpha = TChannel::Of(Le32(p + at + 12));
    h.HasAlpha = h.Alpha.Mask != 0;
    if ((h.Red.Mask & h.Green.Mask) || (h.Red.Mask & h.Blue.Mask) || (h.Green.Mask & h.Blue.Mask) ||
        ((h.Red.Mask | h.Green.Mask | h.Blue.Mask) & h.Alpha.Mask))
      Bad("colour masks that overlap");
    if (h.HeaderSize == 40) position += 4 * count;
  } else if (h.Bits == 16) {
    h.Red = TChannel::Of(0x7C00);
    h.Green = TChannel::Of(0x03E0);
    h.Blue = TChannel::Of(0x001F);
  }

  // The palette.
  h.Palette.assign(256, 0xFF000000u);
  if (h.Bits <= 8) {
    const uint32_t most = 1u << h.Bits;
    if (colorsUsed > most) Bad("more palette colours than the depth holds");
    const uint32_t count = colorsUsed == 0 ? most : colorsUsed;
    if ((dib.size() - position) / paletteEntry < count) Bad("the palette reaches past the end of the file");
    for (uint32_t i = 0; i < count; ++i) {
      const BYTE* c = p + position + i * paletteEntry;
      h.Palette[i] = 0xFF000000u | (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0];
    }
    position += count * paletteEntry;
  }
  paletteEnd = position;
  return h;
}

uint32_t Index(const BYTE* row, uint32_t x, uint32_t bits) {
  switch (bits) {
    case 1:
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
      return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    default:
      return row[x];
  }
}

// The uncompressed pixels at pixels (checked to hold every row).
void ReadRows(const TDib& h, const BYTE* pixels, bool bmpAlpha, TTargetBitmap& target) {
  const uint64_t stride = RowBytes(h.Width, h.Bits);
  for (uint32_t y = 0; y < h.Height; ++y) {
    const BYTE* src = pixels + y * stride;
    auto* dst = reinterpret_cast<uint32_t*>(target.Row(h.TopDown ? y : h.Height - 1 - y));
    for (uint32_t x = 0; x < h.Width; ++x) {
      uint32_t argb;
      if (h.Bits <= 8) {
        argb = h.Palette[Index(src, x, h.Bits)];
      } else if (h.Bits == 24) {
        const BYTE* s = src + x * 3;
        argb = 0xFF000000u | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
      } else if (h.Compression == kRgb && h.Bits == 32) {
        const BYTE* s = src + x * 4;
        const uint32_t a = bmpAlpha ? s[3] : 0xFF;
        argb = (a << 24) | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
      } else {
        const uint32_t v = h.Bits == 16 ? Le16(src + x * 2) : Le32(src + x * 4);
        const uint32_t a = h.HasAlpha ? h.Alpha.Value(v) : 0xFF;
        argb = (a << 24) | (h.Red.Value(v) << 16) | (h.Green.Value(v) << 8) | h.Blue.Value(v);
      }
      dst[x] = argb;
    }
  }
}

// Run-length coded pixels in [data, end). Each code is checked to stay inside
// the data and the picture; pixels a code skips stay transparent. Data that
// ends before its end code ends the picture there.
void ReadRle(const TDib& h, const BYTE* data, const BYTE* end, TTargetBitmap& target) {
  const bool four = h.Compression == kRle4;
  uint32_t x = 0, y = 0;  // y counts rows from the bottom
  const auto put = [&](uint32_t index) {
    if (x >= h.Width || y >= h.Height) Bad("run-length codes run outside the picture");
    reinterpret_cast<uint32_t*>(target.Row(h.Height - 1 - y))[x++] = h.Palette[index];
  };
  while (end - data >= 2) {
    const uint32_t count = data[0], value = data[1];
    data += 2;
    if (count > 0) {
      for (uint32_t i = 0; i < count; ++i) put(four ? (i % 2 ? value & 0xF : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      return;
    } else if (value == 2) {  // move right and up
      if (end - data < 2) return;
      x += data[0];
      y += data[1];
      data += 2;
    } else {  // value pixels as they are, padded to a whole word
      const size_t bytes = four ? (value + 1) / 2 : value;
      const size_t padded = (bytes + 1) & ~size_t(1);
      if (size_t(end - data) < bytes) Bad("run-length data cut short");
      for (uint32_t i = 0; i < value; ++i) put(four ? (i % 2 ? data[i / 2] & 0xF : data[i / 2] >> 4) : data[i]);
      data += std::min(padded, size_t(end - data));
    }
    if (y > h.Height) Bad("run-length codes run outside the picture");
  }
}

}  // namespace

void ReadBmp(TBytes bytes, TTargetBitmap& target) {
  constexpr size_t kFileHeader = 14;
  if (bytes.size() < kFileHeader) Bad("the file header is cut short");
  const uint64_t offset = Le32(bytes.data() + 10);
  size_t paletteEnd = 0;
  const TDib h = ReadHeader(bytes.subspan(kFileHeader), false, paletteEnd);
  if (offset < kFileHeader + h.HeaderSize) Bad("pixel data inside the header");
  if (offset > bytes.size()) Bad("pixel data past the end of the file");
  const bool rle = h.Compression == kRle8 || h.Compression == kRle4;
  if (!rle && RowBytes(h.Width, h.Bits) * h.Height > bytes.size() - offset) Bad("pixel data past the end of the file");

  // Opaque pictures too: libgdiplus converts a 32bppRGB bitmap's pixels when
  // they are unlocked.
  target.Create(h.Width, h.Height, PixelFormat32bppARGB);
  if (h.DpiX > 0) target.SetResolution(h.DpiX, h.DpiY);
  if (rle)
    ReadRle(h, bytes.data() + offset, bytes.data() + bytes.size(), target);
  else
    ReadRows(h, bytes.data() + offset, false, target);
}

void ReadDib(TBytes dib, bool withMask, TTargetBitmap& target) {
  size_t pixels = 0;
  const TDib h = ReadHeader(dib, withMask, pixels);
  if (h.Compression == kRle8 || h.Compression == kRle4) Bad("run-length coding in an icon");
  const uint64_t xorBytes = RowBytes(h.Width, h.Bits) * h.Height;
  const uint64_t maskStride = RowBytes(h.Width, 1);
  const uint64_t maskBytes = withMask ? maskStride * h.Height : 0;
  if (xorBytes + maskBytes > dib.size() - pixels) Bad("pixel data past the end of the icon");

  target.Create(h.Width, h.Height, PixelFormat32bppARGB);
  // A 32-bit icon carries its alpha; one whose alpha is all 0 has none.
  bool alpha = h.Bits == 32 && h.Compression == kRgb;
  if (alpha) {
    alpha = false;
    for (uint64_t i = 3; i < xorBytes && !alpha; i += 4) alpha = dib[pixels + i] != 0;
  }
  ReadRows(h, dib.data() + pixels, alpha, target);
  if (!withMask || alpha) return;
  const BYTE* mask = dib.data() + pixels + xorBytes;
  for (uint32_t y = 0; y < h.Height; ++y) {
    const BYTE* src = mask + y * maskStride;
    auto* dst = reinterpret_cast<uint32_t*>(target.Row(h.TopDown ? y : h.Height - 1 - y));
    for (uint32_t x = 0; x < h.Width; ++x)
      if (Index(src, x, 1)) dst[x] = 0;
  }
}

// Icons and cursors: the largest picture of the directory (the deepest among
// equals), a PNG or a bitmap without its file header.
void ReadIco(TBytes bytes, TTargetBitmap& target) {
  const size_t count = Le16(bytes.data() + 4);
  constexpr size_t kEntry = 16;
  if (bytes.size() < 6 + count * kEntry) Damaged("ICO", "the directory is cut short");
  size_t best = count;
  uint64_t bestArea = 0;
  uint32_t bestBits = 0;
  for (size_t i = 0; i < count; ++i) {
    const BYTE* e = bytes.data() + 6 + i * kEntry;
    const uint64_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    const uint32_t bits = Le16(e + 6);
    if (w * h > bestArea || (w * h == bestArea && bits > bestBits)) {
      best = i;
      bestArea = w * h;
      bestBits = bits;
    }
  }
  const BYTE* e = bytes.data() + 6 + best * kEntry;
  const uint64_t size = Le32(e + 8), offset = Le32(e + 12);
  if (offset > bytes.size() || size > bytes.size() - offset || size == 0)
    Damaged("ICO", "a picture past the end of the file");
  const TBytes picture = bytes.subspan(size_t(offset), size_t(size));
  if (IsPng(picture))
    ReadPng(picture, target);
  else
    ReadDib(picture, true, target);
}

}  // namespace GdiPlus::Decoding
