// Colours and the brush, pen and font value objects.
#include "platform/vcl/Vcl.Graphics.h"

#include <cstdlib>

namespace Vcl {

using System::String;
using System::TPersistent;

TColor ColorToRGB(TColor Color) {
  // Plain RGB values are non-negative. System colours have the sign bit set, so only they reach
  // the table, and clNone and clDefault are returned unchanged.
  if (Color >= 0) return Color;
  // The low byte is the system colour index. For example, clBtnFace (0x8000000F) matches case 15
  // and gives 0xF0F0F0, while clWindowText and any unlisted index fall to black.
  switch (Color & 0xFF) {
    case clWindow & 0xFF:
      return clWhite;
    case clBtnFace & 0xFF:
      return TColor(0xF0F0F0);
    case clBtnShadow & 0xFF:
      return TColor(0xA0A0A0);
    case clBtnHighlight & 0xFF:
      return clWhite;
    default:
      return clBlack;
  }
}

uint32_t ColorToARGB(TColor Color) {
  // GDI reads only the low three bytes of an RGB colour.
  const TColorRec c(ColorToRGB(Color));
  // The byte order is swapped, with R moved from the low byte to bits 16 to 23. For example, clRed
  // 0x0000FF gives 0xFFFF0000.
  return 0xFF000000u | (uint32_t(c.R) << 16) | (uint32_t(c.G) << 8) | c.B;
}

void TGraphicsObject::Changed() {
  if (FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------

void TBrush::Assign(TPersistent* Source) {
  auto* brush = dynamic_cast<TBrush*>(Source);
  if (!brush) return inherited::Assign(Source);
  // Unlike the setters, Assign always calls Changed once, even when no field differs.
  FColor = brush->FColor;
  FStyle = brush->FStyle;
  Changed();
}

void TBrush::SetColor(TColor Value) {
  // Each setter returns early on an equal value, so OnChange fires only on a real change.
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

// ---------------------------------------------------------------------------

void TPen::Assign(TPersistent* Source) {
  auto* pen = dynamic_cast<TPen*>(Source);
  if (!pen) return inherited::Assign(Source);
  FColor = pen->FColor;
  FStyle = pen->FStyle;
  FWidth = pen->FWidth;
  Changed();
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TPen::SetWidth(int32_t Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

// ---------------------------------------------------------------------------

void TFont::Assign(TPersistent* Source) {
  auto* font = dynamic_cast<TFont*>(Source);
  if (!font) return inherited::Assign(Source);
  FName = font->FName;
  FStyle = font->FStyle;
  FColor = font->FColor;
  FQuality = font->FQuality;
  // At another resolution the font keeps the source's point size.
  FHeight =
      font->FPixelsPerInch == FPixelsPerInch ? font->FHeight : -Winapi::MulDiv(font->GetSize(), FPixelsPerInch, 72);
  Changed();
}

void TFont::SetName(const String& Value) {
  if (Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetHeight(int32_t Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

// MulDiv rounds to the nearest value. The default height -11 at 96 dpi gives -MulDiv(-11, 72, 96)
// = -(-8) = 8 points.
int32_t TFont::GetSize() const { return -Winapi::MulDiv(FHeight, 72, FPixelsPerInch); }

// For example, size 10 at 96 dpi gives a height of -MulDiv(10, 96, 72) = -13. This goes through
// SetHeight, so an unchanged height fires nothing.
void TFont::SetSize(int32_t Value) { SetHeight(-Winapi::MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetStyle(const TFontStyles& Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetQuality(TFontQuality Value) {
  if (Value == FQuality) return;
  FQuality = Value;
  Changed();
}

void TFont::SetPixelsPerInch(int32_t Value) {
  // Zero and negative values are ignored, which keeps FPixelsPerInch positive as the divisor in
  // GetSize.
  if (Value == FPixelsPerInch || Value <= 0) return;
  FPixelsPerInch = Value;
  Changed();
}

}  // namespace Vcl
