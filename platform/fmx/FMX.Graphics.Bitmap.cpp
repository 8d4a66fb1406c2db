// TBitmap: pixels in a buffer that a GDI+ bitmap shares, and their mapping.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "platform/fmx/FMX.Graphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusHelpers.h"

namespace Fmx {

using namespace GdiPlus;
using namespace GdiPlus::Support;
using System::TPersistent;

namespace {

// The most pixels a bitmap holds (1 GiB of pixels).
constexpr int64_t kMaxPixels = int64_t(1) << 28;

}  // namespace

// ---------------------------------------------------------------------------
// TBitmapData

void* TBitmapData::GetScanline(int32_t Row) const {
  // Null for a missing buffer or a row outside 0 to Height-1; rows lie Pitch bytes apart, so row 3
  // of a 10-pixel-wide map starts 3 * 40 = 120 bytes in.
  if (!Data || Row < 0 || Row >= Height) return nullptr;
  return static_cast<uint8_t*>(Data) + ptrdiff_t(Row) * Pitch;
}

TAlphaColor TBitmapData::GetPixel(int32_t X, int32_t Y) const {
  // An X or Y outside the map reads 0; the stored pixel is premultiplied and is returned
  // unpremultiplied.
  if (X < 0 || X >= Width) return 0;
  const auto* row = static_cast<const uint32_t*>(GetScanline(Y));
  return row ? Unpremultiply(row[X]) : 0;
}

void TBitmapData::SetPixel(int32_t X, int32_t Y, TAlphaColor Color) {
  if (X < 0 || X >= Width) return;
  // The colour is stored premultiplied; coordinates outside the map are ignored.
  if (auto* row = static_cast<uint32_t*>(GetScanline(Y))) row[X] = Premultiply(Color);
}

// ---------------------------------------------------------------------------
// TBitmap

TBitmap::TBitmap(int32_t AWidth, int32_t AHeight) { Rebuild(AWidth, AHeight, nullptr); }

TBitmap::~TBitmap() {
  // The canvas's graphics draws on the surface, which draws on the pixels.
  System::Free(FCanvas);
  if (FSurface) GdipDisposeImage(FSurface);
}

void TBitmap::Changed() {
  if (FOnChange) FOnChange(this);
}

void TBitmap::Assign(TPersistent* Source) {
  // A null source empties the bitmap, which fires Changed unless it already was 0 x 0 with a
  // surface.
  if (!Source) {
    SetSize(0, 0);
    return;
  }
  auto* bitmap = dynamic_cast<TBitmap*>(Source);
  if (!bitmap) return inherited::Assign(Source);
  if (bitmap == this) return;
  // A bitmap that is not a TBitmap goes to the inherited Assign, and assigning a bitmap to itself
  // does nothing; otherwise the source's pixels are copied into a new surface of its size.
  Rebuild(bitmap->FWidth, bitmap->FHeight, bitmap->FPixels.empty() ? nullptr : bitmap->FPixels.data());
  FBitmapScale = bitmap->FBitmapScale;
  Changed();
}

// A non-positive, NaN or infinite scale becomes 1.
void TBitmap::SetBitmapScale(float Value) { FBitmapScale = Value > 0 && std::isfinite(Value) ? Value : 1.0f; }

void TBitmap::SetSize(int32_t AWidth, int32_t AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // Negative sizes count as 0; the same size with an existing surface skips both the rebuild and
  // Changed.
  if (AWidth == FWidth && AHeight == FHeight && FSurface) return;
  Rebuild(AWidth, AHeight, nullptr);
  Changed();
}

void TBitmap::Rebuild(int32_t AWidth, int32_t AHeight, const uint32_t* Source) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // The surface is at least 1 x 1, so GDI+ always gets positive sizes, while FWidth and FHeight
  // keep the clamped values: 0 x 5 makes a 1 x 5 surface and a width of 0.
  const int32_t surfaceWidth = std::max(AWidth, 1), surfaceHeight = std::max(AHeight, 1);
  // The limit is 2^28 pixels: 16384 x 16384 passes and 16385 x 16384 throws.
  if (int64_t(surfaceWidth) * surfaceHeight > kMaxPixels) throw EBitmapSizeTooBig(u"Bitmap size too big");
  std::vector<uint32_t> pixels;
  try {
    pixels.assign(size_t(surfaceWidth) * size_t(surfaceHeight), 0);
  } catch (const std::bad_alloc&) {
    throw EBitmapSizeTooBig(u"Bitmap size too big");
  }
  // Copies Width * Height pixels; this is only valid because Source comes from a bitmap of exactly
  // this size, whose rows have no padding.
  if (Source) std::memcpy(pixels.data(), Source, size_t(AWidth) * size_t(AHeight) * 4);
  GpBitmap* surface = nullptr;
  // The GDI+ bitmap draws straight on the vector's buffer; the later swap moves that buffer into
  // FPixels without reallocating it, so the surface keeps pointing at live memory.
  GdipCreateBitmapFromScan0(surfaceWidth, surfaceHeight, surfaceWidth * 4, PixelFormat32bppPARGB,
                            reinterpret_cast<BYTE*>(pixels.data()), &surface);
  // Every failure throws before any field changes, so the bitmap keeps its old surface and pixels.
  if (!surface) throw EBitmapSizeTooBig(u"Bitmap size too big");
  // Only now that the new surface exists do the old one and its graphics go.
  if (FCanvas) FCanvas->FreeGraphics();
  if (FSurface) GdipDisposeImage(FSurface);
  FSurface = surface;
  FPixels.swap(pixels);
  FWidth = AWidth;
  FHeight = AHeight;
}

GpBitmap* TBitmap::Surface() {
  // Builds the surface lazily when there is none.
  if (!FSurface) Rebuild(FWidth, FHeight, nullptr);
  return FSurface;
}

void TBitmap::Clear(TAlphaColor Color) {
  Surface();
  // Fills every surface pixel, including the single pixel of an empty bitmap's surface.
  std::fill(FPixels.begin(), FPixels.end(), Premultiply(Color));
  Changed();
}

TCanvas* TBitmap::GetCanvas() {
  if (!FCanvas) FCanvas = CreateCanvas();
  return FCanvas;
}

TCanvas* TBitmap::CreateCanvas() { return System::New<TCanvas>(this); }

bool TBitmap::Map(TMapAccess Access, TBitmapData& Data) {
  Data = TBitmapData();
  // An empty bitmap does not map and leaves Data reset.
  if (IsEmpty()) return false;
  Surface();
  Data.Width = FWidth;
  Data.Height = FHeight;
  // Rows lie Width * 4 bytes apart, as the surface was created.
  Data.Pitch = FWidth * 4;
  Data.Data = FPixels.data();
  Data.FAccess = Access;
  return true;
}

void TBitmap::Unmap(TBitmapData& Data) {
  // Only a mapping for writing fires Changed; unmapping a Data that holds nothing fires nothing.
  const bool written = Data.Data && Data.FAccess != TMapAccess::Read;
  Data = TBitmapData();
  if (written) Changed();
}

}  // namespace Fmx
