// Basic types of the FMX substitute: alpha colours, text alignment, the
// exception the canvas raises when it cannot fill with a brush, mouse
// buttons and shift states, bounds (four margins) and the fitting and
// centring of rectangles.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"
#include "platform/rtl/System.Types.h"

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

// Whether the application draws with the GPU canvas, which makes no outlines
// of text; False unless an application (or a test) sets it, before drawing.
extern KX_FMX_API bool GlobalUseGPUCanvas;

KX_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)
KX_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
using TShiftState = System::TSet<TShiftStateItem, 16>;

// Four distances (margins, paddings): Left, Top, Right and Bottom. Every
// change fires OnChange (Assign once).
class KX_FMX_API TBounds : public System::TPersistent {
  KX_CLASS(TBounds, System::TPersistent)
public:
  // The four values, and the default that Empty compares with, from the
  // rectangle's Left, Top, Right and Bottom.
  explicit TBounds(const System::TRectF& ADefaultValue = System::TRectF());

  // From bounds: the four values; one change.
  void Assign(System::TPersistent* Source) override;

  float GetLeft() const { return FRect.Left; }
  void SetLeft(float Value) { SetRect(System::TRectF(Value, FRect.Top, FRect.Right, FRect.Bottom)); }
  float GetTop() const { return FRect.Top; }
  void SetTop(float Value) { SetRect(System::TRectF(FRect.Left, Value, FRect.Right, FRect.Bottom)); }
  float GetRight() const { return FRect.Right; }
  void SetRight(float Value) { SetRect(System::TRectF(FRect.Left, FRect.Top, Value, FRect.Bottom)); }
  float GetBottom() const { return FRect.Bottom; }
  void SetBottom(float Value) { SetRect(System::TRectF(FRect.Left, FRect.Top, FRect.Right, Value)); }
  // The four values as a rectangle's Left, Top, Right and Bottom.
  const System::TRectF& GetRect() const { return FRect; }
  void SetRect(const System::TRectF& Value);
  const System::TRectF& GetDefaultValue() const { return FDefaultValue; }

  // Whether all four values are (about) 0.
  bool MarginEmpty() const;
  // Whether the values are (about) the default.
  bool Empty() const;

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

  // Published: Left, Top, Right, Bottom.
  static void DeclarePublished(System::TPublished<TBounds>& p);

private:
  System::TNotifyEvent FOnChange;
  System::TRectF FRect;
  System::TRectF FDefaultValue;
};

// Fits R into BoundsRect, keeping R's aspect and centring it, scaling up or
// down; answers the ratio R's size was divided by. A rectangle without
// width or height (or an empty BoundsRect) becomes BoundsRect's centre
// point, with ratio 1. (The platform's TRectF.Fit.)
KX_FMX_API float RectFit(System::TRectF& R, const System::TRectF& BoundsRect);
// R's size centred in BoundsRect (R keeps its size).
KX_FMX_API System::TRectF RectCenter(const System::TRectF& R, const System::TRectF& BoundsRect);

}  // namespace Fmx
