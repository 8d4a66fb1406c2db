// Reading pixels of FMX bitmaps back in tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/fmx/FMX.Graphics.h"

namespace FmxTest {

// Colours read back from a premultiplied surface may be off by a little per
// channel.
inline ::testing::AssertionResult NearColor(Fmx::TAlphaColor actual, Fmx::TAlphaColor expected, int tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

// The colour at (x, y), not premultiplied; 0 outside or for an empty bitmap.
inline Fmx::TAlphaColor PixelAt(Fmx::TBitmap* bitmap, int32_t x, int32_t y) {
  Fmx::TBitmapData data;
  if (!bitmap->Map(Fmx::TMapAccess::Read, data)) return 0;
  const Fmx::TAlphaColor color = data.GetPixel(x, y);
  bitmap->Unmap(data);
  return color;
}

}  // namespace FmxTest
