// The Windows handle types and the few Windows helpers the library names.
//
// A device context here is a GDI+ graphics over a memory bitmap: GDI+'s
// GdipCreateFromHDC accepts such a handle and returns a new graphics over the
// same pixels, and GdipGetDC hands the graphics back as its own context. The
// other handles are GDI+ objects as well: a bitmap or icon handle is a GDI+
// bitmap, which GdipCreateBitmapFromHBITMAP and GdipCreateBitmapFromHICON
// copy.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/gdiplus/GdiPlusTypes.h"

namespace Winapi {

using HDC = GdiPlus::HDC;
using HBITMAP = GdiPlus::HBITMAP;
using HICON = GdiPlus::HICON;
using HRGN = GdiPlus::HRGN;
using HPALETTE = GdiPlus::HPALETTE;
using HINSTANCE = GdiPlus::HINSTANCE;

using TLogFont = GdiPlus::LOGFONTW;
using TLogFontA = GdiPlus::LOGFONTA;
inline constexpr int LF_FACESIZE = GdiPlus::LF_FACESIZE;

// The graphics that a device context stands for.
inline GdiPlus::GpGraphics* GraphicsOfDC(HDC dc) { return static_cast<GdiPlus::GpGraphics*>(dc); }

// Number * Numerator / Denominator through a 64-bit product, rounded half
// away from zero; -1 when Denominator is 0 or the result does not fit.
inline int32_t MulDiv(int32_t Number, int32_t Numerator, int32_t Denominator) {
  if (Denominator == 0) return -1;
  const int64_t product = int64_t(Number) * Numerator;
  int64_t quotient = product / Denominator;
  const int64_t remainder = product % Denominator;
  if (2 * std::llabs(remainder) >= std::llabs(int64_t(Denominator)))
    quotient += ((product < 0) != (Denominator < 0)) ? -1 : 1;
  if (quotient < INT32_MIN || quotient > INT32_MAX) return -1;
  return int32_t(quotient);
}

}  // namespace Winapi
