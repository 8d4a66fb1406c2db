// A small 32-bit ARGB bitmap to fill and stroke through the flat API, and
// colour comparisons that allow for libgdiplus's premultiplied storage.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gdiplus/GdiPlusFlat.h"

namespace KxTest {

class TPixelSurface {
public:
  // Transparent, without antialiasing so that edges are sharp.
  TPixelSurface(int Width, int Height) {
    // Failures are nonfatal expectations, so construction continues and later calls may see null
    // handles. With a null scan0 and a stride of 0, GDI+ allocates the pixel memory itself.
    EXPECT_EQ(GdiPlus::GdipCreateBitmapFromScan0(Width, Height, 0, GdiPlus::PixelFormat32bppARGB, nullptr, &FBitmap),
              GdiPlus::Ok);
    EXPECT_EQ(GdiPlus::GdipGetImageGraphicsContext(FBitmap, &FGraphics), GdiPlus::Ok);
    EXPECT_EQ(GdiPlus::GdipSetSmoothingMode(FGraphics, GdiPlus::SmoothingModeNone), GdiPlus::Ok);
  }
  // The graphics is deleted before the image it draws into.
  ~TPixelSurface() {
    GdiPlus::GdipDeleteGraphics(FGraphics);
    GdiPlus::GdipDisposeImage(FBitmap);
  }
  // Copying is deleted so that two instances never release the same handles.
  TPixelSurface(const TPixelSurface&) = delete;
  TPixelSurface& operator=(const TPixelSurface&) = delete;

  // Brushes and pens are passed untyped and cast here. The status is returned so the caller can
  // assert on it.
  GdiPlus::GpStatus FillRect(void* Brush, float X, float Y, float W, float H) {
    return GdiPlus::GdipFillRectangle(FGraphics, static_cast<GdiPlus::GpBrush*>(Brush), X, Y, W, H);
  }
  GdiPlus::GpStatus DrawLine(void* Pen, float X1, float Y1, float X2, float Y2) {
    return GdiPlus::GdipDrawLine(FGraphics, static_cast<GdiPlus::GpPen*>(Pen), X1, Y1, X2, Y2);
  }
  GdiPlus::GpStatus DrawLines(void* Pen, const GdiPlus::GpPointF* Points, int Count) {
    return GdiPlus::GdipDrawLines(FGraphics, static_cast<GdiPlus::GpPen*>(Pen), Points, Count);
  }
  uint32_t Pixel(int X, int Y) const {
    // The colour starts at 0 and is returned even when the read fails.
    GdiPlus::ARGB color = 0;
    EXPECT_EQ(GdiPlus::GdipBitmapGetPixel(FBitmap, X, Y, &color), GdiPlus::Ok);
    return color;
  }

private:
  GdiPlus::GpBitmap* FBitmap = nullptr;
  GdiPlus::GpGraphics* FGraphics = nullptr;
};

// Every channel within Tolerance.
inline ::testing::AssertionResult ColorNear(uint32_t Actual, uint32_t Expected, int Tolerance = 2) {
  // Shifts of 0, 8, 16 and 24 pick out blue, green, red and alpha. For example, 0xFF0000FD against
  // 0xFF0000FF differs by 2 in blue and passes, while 0xFF0000FC fails.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((Actual >> shift) & 0xFF);
    const int e = int((Expected >> shift) & 0xFF);
    if (std::abs(a - e) > Tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "0x%08X is not near 0x%08X", Actual, Expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace KxTest
