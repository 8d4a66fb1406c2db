// Device contexts over bitmaps: the table that knows each context's bitmap
// and colours, and the bit-block transfer between such contexts.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusHelpers.h"
#include "platform/win/Winapi.Windows.h"

namespace Winapi {

using namespace GdiPlus;

namespace {

struct TBitmapDC {
  GpBitmap* Bitmap = nullptr;
  bool Monochrome = false;
  COLORREF TextColor = 0x000000;
  COLORREF BkColor = 0xFFFFFF;
  COLORREF BrushColor = 0xFFFFFF;
};

// Contexts are GDI+ graphics, whose addresses GDI+ may hand out again once
// deleted: DeleteDC forgets a context before its graphics goes.
struct TDCTable {
  std::mutex Lock;
  std::unordered_map<HDC, TBitmapDC> Contexts;
};

TDCTable& Table() {
  static TDCTable table;
  return table;
}

// The context's record copied out; false for an unknown context.
bool Lookup(HDC DC, TBitmapDC& Result) {
  TDCTable& table = Table();
  std::lock_guard guard(table.Lock);
  auto it = table.Contexts.find(DC);
  if (it == table.Contexts.end()) return false;
  Result = it->second;
  return true;
}

COLORREF Exchange(HDC DC, COLORREF TBitmapDC::*Field, COLORREF Color) {
  TDCTable& table = Table();
  std::lock_guard guard(table.Lock);
  auto it = table.Contexts.find(DC);
  if (it == table.Contexts.end()) return CLR_INVALID;
  return std::exchange(it->second.*Field, Color & 0xFFFFFF);
}

// 0x00BBGGRR as an opaque premultiplied 0xAARRGGBB pixel.
uint32_t OpaquePixel(COLORREF Color) {
  return 0xFF000000u | ((Color & 0xFF) << 16) | (Color & 0xFF00) | ((Color >> 16) & 0xFF);
}

int32_t BitmapSize(GpBitmap* Bitmap, bool Height) {
  UINT value = 0;
  if (Height)
    GdipGetImageHeight(Bitmap, &value);
  else
    GdipGetImageWidth(Bitmap, &value);
  return int32_t(value);
}

// Locks a rectangle of a bitmap as premultiplied 32-bit pixels and unlocks
// it when it goes.
class TLockedPixels {
public:
  TLockedPixels(GpBitmap* Bitmap, const GpRect& Rect, UINT Mode) : FBitmap(Bitmap) {
    FLocked = GdipBitmapLockBits(Bitmap, &Rect, Mode, PixelFormat32bppPARGB, &FData) == Ok;
  }
  ~TLockedPixels() {
    if (FLocked) GdipBitmapUnlockBits(FBitmap, &FData);
  }
  TLockedPixels(const TLockedPixels&) = delete;
  TLockedPixels& operator=(const TLockedPixels&) = delete;
  bool Locked() const { return FLocked; }
  uint32_t* Row(int32_t Y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(FData.Scan0) + ptrdiff_t(Y) * FData.Stride);
  }

private:
  GpBitmap* FBitmap;
  BitmapData FData{};
  bool FLocked = false;
};

}  // namespace

HDC CreateBitmapDC(HBITMAP Bitmap, bool Monochrome) {
  GpGraphics* graphics = nullptr;
  auto* bitmap = static_cast<GpBitmap*>(Bitmap);
  if (!bitmap || GdipGetImageGraphicsContext(bitmap, &graphics) != Ok || !graphics) return nullptr;
  TDCTable& table = Table();
  std::lock_guard guard(table.Lock);
  table.Contexts[graphics] = TBitmapDC{bitmap, Monochrome};
  return graphics;
}

BOOL DeleteBitmapDC(HDC DC) {
  {
    TDCTable& table = Table();
    std::lock_guard guard(table.Lock);
    if (table.Contexts.erase(DC) == 0) return 0;
  }
  GdipDeleteGraphics(GraphicsOfDC(DC));
  return 1;
}

COLORREF SetTextColor(HDC DC, COLORREF Color) { return Exchange(DC, &TBitmapDC::TextColor, Color); }

COLORREF SetBkColor(HDC DC, COLORREF Color) { return Exchange(DC, &TBitmapDC::BkColor, Color); }

COLORREF SetDCBrushColor(HDC DC, COLORREF Color) { return Exchange(DC, &TBitmapDC::BrushColor, Color); }

BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc, uint32_t Rop) {
  if (Rop != SRCCOPY && Rop != ROP_DSPDxax) return 0;
  TBitmapDC dest, source;
  if (!Lookup(Dest, dest) || !Lookup(Source, source)) return 0;
  // Cut to the pixels both bitmaps have.
  const int shiftX = std::max({0, -X, -XSrc}), shiftY = std::max({0, -Y, -YSrc});
  X += shiftX, XSrc += shiftX, Width -= shiftX;
  Y += shiftY, YSrc += shiftY, Height -= shiftY;
  Width = std::min({Width, BitmapSize(dest.Bitmap, false) - X, BitmapSize(source.Bitmap, false) - XSrc});
  Height = std::min({Height, BitmapSize(dest.Bitmap, true) - Y, BitmapSize(source.Bitmap, true) - YSrc});
  if (Width <= 0 || Height <= 0) return 1;

  // The source as opaque colours or pixels, read before the destination is
  // locked (the two may be one bitmap).
  std::vector<uint32_t> pixels(size_t(Width) * size_t(Height));
  {
    TLockedPixels locked(source.Bitmap, GpRect{XSrc, YSrc, Width, Height}, ImageLockModeRead);
    if (!locked.Locked()) return 0;
    for (int32_t y = 0; y < Height; ++y) {
      uint32_t* row = &pixels[size_t(y) * Width];
      std::memcpy(row, locked.Row(y), size_t(Width) * 4);
      if (source.Monochrome)
        for (int32_t x = 0; x < Width; ++x)
          row[x] = OpaquePixel(MonochromeWhite(row[x]) ? dest.BkColor : dest.TextColor);
    }
  }
  TLockedPixels locked(dest.Bitmap, GpRect{X, Y, Width, Height}, ImageLockModeRead | ImageLockModeWrite);
  if (!locked.Locked()) return 0;
  const uint32_t brush = OpaquePixel(dest.BrushColor) & 0xFFFFFF;
  for (int32_t y = 0; y < Height; ++y) {
    uint32_t* row = locked.Row(y);
    const uint32_t* from = &pixels[size_t(y) * Width];
    if (Rop == SRCCOPY) {
      std::memcpy(row, from, size_t(Width) * 4);
      continue;
    }
    for (int32_t x = 0; x < Width; ++x) {
      const uint32_t d = Support::Unpremultiply(row[x]) & 0xFFFFFF;
      const uint32_t s = Support::Unpremultiply(from[x]) & 0xFFFFFF;
      const uint32_t result = d ^ (s & (brush ^ d));
      if (result != d) row[x] = 0xFF000000u | result;
    }
  }
  return 1;
}

}  // namespace Winapi
