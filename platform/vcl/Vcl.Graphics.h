// Graphic value types of the VCL substitute: colours and the styles of
// brushes, pens and fonts.
#pragma once

#include <cstdint>

#include "platform/rtl/System.h"

namespace Vcl {

// A colour as 0x00BBGGRR; values with the top byte set name system colours.
using TColor = int32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;

// The bytes of a TColor: R is the low byte.
struct TColorRec {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 0;
  constexpr TColorRec() = default;
  constexpr TColorRec(TColor c)
      : R(uint8_t(c & 0xFF)), G(uint8_t((c >> 8) & 0xFF)), B(uint8_t((c >> 16) & 0xFF)), A(uint8_t((uint32_t(c) >> 24) & 0xFF)) {}
  constexpr operator TColor() const { return TColor(uint32_t(R) | (uint32_t(G) << 8) | (uint32_t(B) << 16) | (uint32_t(A) << 24)); }
};

enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
enum class TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural };
enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = System::TSet<TFontStyle, 4>;

}  // namespace Vcl
