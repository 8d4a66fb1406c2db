// The number box of the FMX substitute.
#include "platform/fmx/FMX.NumberBox.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

// Only the text is written here; TextChanged, which SetValue calls on a change, is not called for
// the starting value.
TNumberBox::TNumberBox(System::TComponent* AOwner) : TCustomEdit(AOwner) { StoreText(ValueText(FValue)); }

System::String TNumberBox::ValueText(double Value) const {
  // Whole numbers beyond the 64-bit range are written as floats with no digits.
  if (FValueType == TNumValueType::Integer && std::fabs(Value) < 9e18) return System::IntToStr(int64_t(Value));
  if (FValueType == TNumValueType::Integer) return System::FloatToStrF(Value, System::TFloatFormat::ffFixed, 15, 0);
  return System::FloatToStrF(Value, System::TFloatFormat::ffFixed, 15, FDecimalDigits);
}

void TNumberBox::SetValue(double Value) {
  // NaN would pass std::clamp unchanged, because every comparison with it is false.
  if (std::isnan(Value)) return;
  Value = std::clamp(Value, FMin, FMax);
  // Rounding uses the current rounding mode: under the default, 3.6 becomes 4 and 2.5 becomes 2.
  if (FValueType == TNumValueType::Integer) Value = std::nearbyint(Value);
  const System::String text = ValueText(Value);
  // An unchanged value still rewrites the text, so SetText of "007" shows "7" without firing any
  // event.
  if (Value == FValue) {
    StoreText(text);
    return;
  }
  FValue = Value;
  StoreText(text);
  TextChanged();
}

void TNumberBox::SetMin(double Value) {
  FMin = Value;
  // Example: with Max 100, SetMin(150) raises Max to 150 and then re-clamps the value to 150.
  FMax = std::max(FMax, FMin);
  SetValue(FValue);
}

void TNumberBox::SetMax(double Value) {
  FMax = Value;
  FMin = std::min(FMin, FMax);
  SetValue(FValue);
}

void TNumberBox::SetValueType(TNumValueType Value) {
  FValueType = Value;
  // Re-running SetValue rewrites the text in the new form; switching to Integer also rounds a
  // fractional value.
  SetValue(FValue);
}

void TNumberBox::SetDecimalDigits(int32_t Value) {
  FDecimalDigits = std::max(Value, 0);
  SetValue(FValue);
}

void TNumberBox::SetText(const System::String& Value) {
  double number;
  // Surrounding blanks are trimmed first; a text that does not parse returns before SetValue, so
  // both the value and the text stay as they were.
  if (!System::TryStrToFloat(System::Trim(Value), number)) return;
  SetValue(number);
}

void TNumberBox::DeclarePublished(System::TPublished<TNumberBox>& p) {
  p.Property(u"Min", &TNumberBox::GetMin, &TNumberBox::SetMin);
  p.Property(u"Max", &TNumberBox::GetMax, &TNumberBox::SetMax);
  p.Property(u"ValueType", &TNumberBox::GetValueType, &TNumberBox::SetValueType).Default(TNumValueType::Integer);
  p.Property(u"DecimalDigits", &TNumberBox::GetDecimalDigits, &TNumberBox::SetDecimalDigits).Default(2);
  p.Property(u"Value", &TNumberBox::GetValue, &TNumberBox::SetValue);
}

}  // namespace Fmx
