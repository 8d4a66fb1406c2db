// Painting a control tree without a screen, and probing the pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/rtl/System.Types.h"
#include "platform/vcl/Vcl.Controls.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace KxTest {

// A bitmap of the control's size filled with Background (0xAARRGGBB, 0 for
// transparent), the control painted into it at (0, 0).
inline System::TObjectPtr<Vcl::TBitmap> PaintControl(Vcl::TControl* Control, uint32_t Background = 0xFFFFFFFF) {
  auto bitmap = System::NewOwned<Vcl::TBitmap>(Control->GetWidth(), Control->GetHeight());
  const uint32_t a = Background >> 24;
  auto premultiply = [a](uint32_t c, int shift) { return (((c >> shift) & 0xFF) * a + 127) / 255 << shift; };
  const uint32_t stored =
      (a << 24) | premultiply(Background, 16) | premultiply(Background, 8) | premultiply(Background, 0);
  for (int32_t y = 0; y < bitmap->GetHeight(); ++y)
    for (int32_t x = 0; x < bitmap->GetWidth(); ++x) bitmap->ScanLine(y)[x] = stored;
  Control->PaintTo(bitmap.get(), 0, 0);
  return bitmap;
}

// Every channel of straight 0xAARRGGBB colours within Tolerance.
inline ::testing::AssertionResult PixelNear(const Vcl::TBitmap* Bitmap, int X, int Y, uint32_t Expected,
                                            int Tolerance = 8) {
  const uint32_t actual = Bitmap->Pixels(X, Y);
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(int((actual >> shift) & 0xFF) - int((Expected >> shift) & 0xFF)) > Tolerance) {
      char text[96];
      std::snprintf(text, sizeof text, "pixel (%d, %d) is 0x%08X, not near 0x%08X", X, Y, actual, Expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

// The box of the pixels that differ from Background by more than Tolerance
// in any channel; empty when none does.
inline System::TRect InkBounds(const Vcl::TBitmap* Bitmap, uint32_t Background, int Tolerance = 32) {
  System::TRect r(Bitmap->GetWidth(), Bitmap->GetHeight(), 0, 0);
  for (int y = 0; y < Bitmap->GetHeight(); ++y)
    for (int x = 0; x < Bitmap->GetWidth(); ++x) {
      const uint32_t c = Bitmap->Pixels(x, y);
      bool ink = false;
      for (int shift = 0; shift < 32 && !ink; shift += 8)
        ink = std::abs(int((c >> shift) & 0xFF) - int((Background >> shift) & 0xFF)) > Tolerance;
      if (!ink) continue;
      r.Left = std::min(r.Left, x);
      r.Top = std::min(r.Top, y);
      r.Right = std::max(r.Right, x + 1);
      r.Bottom = std::max(r.Bottom, y + 1);
    }
  if (r.Right <= r.Left) return {};
  return r;
}

}  // namespace KxTest
