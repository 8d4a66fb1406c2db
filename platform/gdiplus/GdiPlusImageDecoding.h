// Inside the binding: what the picture readers share (the bytes they read, the
// error they raise, the bitmap they fill) and the readers themselves. Not for
// callers of the flat API (GdiPlusImageDecoders.h is theirs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "platform/gdiplus/GdiPlusImageDecoders.h"

namespace GdiPlus::Decoding {

using TBytes = std::span<const BYTE>;

// A picture that cannot be read. Readers throw it only from their own frames,
// never through a C library's (libpng and libjpeg report through longjmp).
class EImageLoad {
public:
  EImageLoad(GpStatus status, std::string message) : Status(status), Message(std::move(message)) {}
  GpStatus Status;
  std::string Message;
};

// Raises EImageLoad: InvalidParameter with "Damaged <format> picture: <why>".
[[noreturn]] void Damaged(const char* format, const std::string& why);

// Raises EImageLoad unless width x height is a picture that may be allocated:
// both sides at least 1 and no more than MaxImagePixels in all.
void CheckImageSize(uint64_t width, uint64_t height);

// Little-endian and big-endian fields of the bytes, read without bounds
// checks: the callers check the range first.
inline uint16_t Le16(const BYTE* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const BYTE* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t Be16(const BYTE* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t Be32(const BYTE* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The bitmap a reader fills: made by Create, once the size is checked, with
// its pixels locked for writing in place (libgdiplus owns and frees them), and
// handed over by Release. Dropped unreleased, it is unlocked and disposed of.
class TTargetBitmap {
public:
  TTargetBitmap() = default;
  ~TTargetBitmap();
  TTargetBitmap(const TTargetBitmap&) = delete;
  TTargetBitmap& operator=(const TTargetBitmap&) = delete;

  // Checks the size (CheckImageSize) and makes the bitmap in format
  // (PixelFormat32bppARGB: B, G, R, A bytes in memory, which libgdiplus hands
  // out and takes back as they are). The pixels start at 0.
  void Create(uint32_t width, uint32_t height, PixelFormat format);
  // As Create, but reports a failure as a status (with the message in
  // Message) instead of raising: for the readers that run under setjmp.
  GpStatus TryCreate(uint32_t width, uint32_t height, PixelFormat format, std::string& Message) noexcept;

  bool Created() const { return FBitmap != nullptr; }
  uint32_t Width() const { return FWidth; }
  uint32_t Height() const { return FHeight; }
  BYTE* Row(uint32_t y) const { return FScan0 + ptrdiff_t(y) * FStride; }
  // Dots per inch stored with the bitmap; 96 unless set.
  void SetResolution(float dpiX, float dpiY);
  // Unlocks the pixels and gives the bitmap, with RawFormat as its raw format.
  GpBitmap* Release(const GpGUID& rawFormat);

private:
  GpBitmap* FBitmap = nullptr;
  BitmapData FLock{};
  BYTE* FScan0 = nullptr;
  ptrdiff_t FStride = 0;
  uint32_t FWidth = 0;
  uint32_t FHeight = 0;
  float FDpiX = 96;
  float FDpiY = 96;
};

// The readers: each decodes a whole picture of its format into Target, or
// raises EImageLoad.
void ReadPng(TBytes bytes, TTargetBitmap& target);
void ReadJpeg(TBytes bytes, TTargetBitmap& target);
void ReadGif(TBytes bytes, TTargetBitmap& target);
void ReadTiff(TBytes bytes, TTargetBitmap& target);
void ReadBmp(TBytes bytes, TTargetBitmap& target);
void ReadIco(TBytes bytes, TTargetBitmap& target);
// A device-independent bitmap without its file header (as in an icon):
// Height counts the XOR image and the AND mask when WithMask.
void ReadDib(TBytes dib, bool withMask, TTargetBitmap& target);
// Raises EImageLoad unless the metafile's header, size and records are sound.
void CheckEmf(TBytes bytes);
void CheckWmf(TBytes bytes);

// Whether the bytes start with a format's signature.
bool IsPng(TBytes bytes);

// libgdiplus's own loader, for the metafiles once they are checked
// (GdiPlusAdapted.cpp): reads the image from the stream's position.
GpStatus LoadNativeImage(IStreamAccess& stream, GpImage** image);
// Image as a bitmap: itself when it is one, else (a metafile) a bitmap of its
// size with it drawn in, the metafile then disposed of. Takes Image over,
// whatever the outcome.
GpStatus ImageToBitmap(GpImage* image, GpBitmap** bitmap);

// The raw format of an image the readers made; false for any other image.
bool RawFormatOf(GpImage* image, GpGUID& format);
void RememberRawFormat(GpImage* image, const GpGUID& format);
void ForgetRawFormat(GpImage* image);

}  // namespace GdiPlus::Decoding
