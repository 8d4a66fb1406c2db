// Basic types of the FMX substitute: alpha colours, text alignment and the
// exception the canvas raises when it cannot fill with a brush.
#pragma once

#include <cstdint>

#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

// A colour as 0xAARRGGBB, not premultiplied (alpha 0xFF is opaque).
using TAlphaColor = uint32_t;

// The bytes of a TAlphaColor in memory order: B is the low byte, A the high one.
struct KX_FMX_API TAlphaColorRec {
  uint8_t B = 0;
  uint8_t G = 0;
  uint8_t R = 0;
  uint8_t A = 0;
  constexpr TAlphaColorRec() = default;
  constexpr TAlphaColorRec(TAlphaColor c)
      : B(uint8_t(c & 0xFF)), G(uint8_t((c >> 8) & 0xFF)), R(uint8_t((c >> 16) & 0xFF)), A(uint8_t(c >> 24)) {}
  constexpr TAlphaColor Color() const {
    return (TAlphaColor(A) << 24) | (TAlphaColor(R) << 16) | (TAlphaColor(G) << 8) | TAlphaColor(B);
  }
  constexpr operator TAlphaColor() const { return Color(); }
};

// A few named colours.
struct TAlphaColors {
  static constexpr TAlphaColor Alpha = 0xFF000000;
  static constexpr TAlphaColor Null = 0x00000000;
  static constexpr TAlphaColor Black = 0xFF000000;
  static constexpr TAlphaColor White = 0xFFFFFFFF;
  static constexpr TAlphaColor Red = 0xFFFF0000;
  static constexpr TAlphaColor Lime = 0xFF00FF00;
  static constexpr TAlphaColor Green = 0xFF008000;
  static constexpr TAlphaColor Blue = 0xFF0000FF;
  static constexpr TAlphaColor Yellow = 0xFFFFFF00;
  static constexpr TAlphaColor Gray = 0xFF808080;
};

// Horizontal placement of text in its box; the ordinals are those of the SVG
// text alignment (center, leading, trailing).
KX_ENUM(TTextAlign, Center, Leading, Trailing)

// Raised by a canvas that cannot fill or stroke with its brush as it stands
// (a gradient whose geometry GDI+ cannot make a brush of).
KX_EXCEPTION(EInvalidCallingConditions, System::Exception)

}  // namespace Fmx
