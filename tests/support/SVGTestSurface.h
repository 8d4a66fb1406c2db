// A transparent bitmap of the build's own type and the canvas that draws on
// it, for drawing tests that run in both builds of the SVG core. Pixels are
// read back as ARGB, not premultiplied.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/rtl/System.Types.h"
#include "platform/rtl/System.h"
#include "svg/KxSVGBinding.h"

namespace SVGTest {

class TSVGTestSurface {
public:
  TSVGTestSurface(int32_t Width, int32_t Height);
  TSVGTestSurface(const TSVGTestSurface&) = delete;
  TSVGTestSurface& operator=(const TSVGTestSurface&) = delete;

  KX_SVG_NAMESPACE::TSVGBitmap* Bitmap() { return FBitmap.get(); }
  KX_SVG_NAMESPACE::TSVGCanvas* Canvas() { return FBitmap->GetCanvas(); }
  // Every pixel set to Color.
  void Fill(uint32_t Color);
  uint32_t Pixel(int32_t X, int32_t Y);

private:
  System::TObjectPtr<KX_SVG_NAMESPACE::TSVGBitmap> FBitmap;
};

#if defined(KX_FMX)

inline TSVGTestSurface::TSVGTestSurface(int32_t Width, int32_t Height)
    : FBitmap(System::NewOwned<Fmx::TBitmap>(Width, Height)) {}

inline void TSVGTestSurface::Fill(uint32_t Color) { FBitmap->Clear(Color); }

inline uint32_t TSVGTestSurface::Pixel(int32_t X, int32_t Y) {
  Fmx::TBitmapData data;
  if (!FBitmap->Map(Fmx::TMapAccess::Read, data)) return 0;
  const uint32_t color = data.GetPixel(X, Y);
  FBitmap->Unmap(data);
  return color;
}

inline uint32_t BitmapPixel(Fmx::TBitmap* Bitmap, int32_t X, int32_t Y) {
  Fmx::TBitmapData data;
  if (!Bitmap->Map(Fmx::TMapAccess::Read, data)) return 0;
  const uint32_t color = data.GetPixel(X, Y);
  Bitmap->Unmap(data);
  return color;
}

#else

inline TSVGTestSurface::TSVGTestSurface(int32_t Width, int32_t Height)
    : FBitmap(System::NewOwned<Kx::TKxGPBitmap>(uint32_t(Width), uint32_t(Height), Kx::TKxGPPixelFormat::pf32bppARGB)) {
}

inline void TSVGTestSurface::Fill(uint32_t Color) {
  for (uint32_t y = 0; y < FBitmap->GetHeight(); ++y)
    for (uint32_t x = 0; x < FBitmap->GetWidth(); ++x) FBitmap->SetPixels(int32_t(x), int32_t(y), Color);
}

inline uint32_t TSVGTestSurface::Pixel(int32_t X, int32_t Y) { return FBitmap->GetPixels(X, Y); }

inline uint32_t BitmapPixel(Kx::TKxGPBitmap* Bitmap, int32_t X, int32_t Y) { return Bitmap->GetPixels(X, Y); }

#endif

// The size of a bitmap of the build, in pixels.
inline System::TSize BitmapSize(KX_SVG_NAMESPACE::TSVGBitmap* Bitmap) {
  return {int32_t(Bitmap->GetWidth()), int32_t(Bitmap->GetHeight())};
}

// Each channel of Actual within Tolerance of Expected; a failure names both
// colours.
inline ::testing::AssertionResult Near(uint32_t Actual, uint32_t Expected, int Tolerance = 24) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((Actual >> shift) & 0xFF) - int((Expected >> shift) & 0xFF)) > Tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "%08X is not near %08X", unsigned(Actual), unsigned(Expected));
      return ::testing::AssertionFailure() << text;
    }
  return ::testing::AssertionSuccess();
}

// The colour expected at a pixel.
struct TProbe {
  int X, Y;
  uint32_t Color;
};

// Every probe's pixel near its colour.
inline void ExpectProbes(TSVGTestSurface& Surface, const std::vector<TProbe>& Probes) {
  for (const TProbe& p : Probes)
    EXPECT_TRUE(Near(Surface.Pixel(p.X, p.Y), p.Color)) << "at (" << p.X << ", " << p.Y << ")";
}

}  // namespace SVGTest
