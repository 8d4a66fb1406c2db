// The number box of the FMX substitute: an edit that holds a number between
// Min and Max, without a window.
//
// Value is clamped to [Min, Max] and, for ValueType Integer, rounded; the
// text is the value written with '.' as decimal separator (an integer, or
// DecimalDigits digits after the point for Float). Text a user commits
// (SetText) is read as a number and becomes the value, written back in that
// form; text that is no number is refused and the box keeps its value.
// Events: a change of the value, in code or by the user, fires
// OnChangeTracking and then OnChange once each; a text that gives the same
// value fires nothing.
#pragma once

#include "platform/fmx/FMX.Edit.h"
#include "platform/fmx/KxPlatformFmxExport.h"

namespace Fmx {

KX_ENUM(TNumValueType, Integer, Float)

class KX_FMX_API TNumberBox : public TCustomEdit {
  KX_CLASS_REF(TNumberBox, TCustomEdit, System::TComponentClassRef)
public:
  // Value 0, Min 0, Max 100, Integer, two decimal digits.
  explicit TNumberBox(System::TComponent* AOwner);

  double GetValue() const { return FValue; }
  void SetValue(double Value);
  double GetMin() const { return FMin; }
  // The value is clamped again (firing the events when it changes); a Max
  // below the new Min becomes Min, and the other way round.
  void SetMin(double Value);
  double GetMax() const { return FMax; }
  void SetMax(double Value);
  TNumValueType GetValueType() const { return FValueType; }
  void SetValueType(TNumValueType Value);
  int32_t GetDecimalDigits() const { return FDecimalDigits; }
  // Negative counts as 0.
  void SetDecimalDigits(int32_t Value);

  void SetText(const System::String& Value) override;

  // Published: Value, Min, Max, ValueType, DecimalDigits.
  static void DeclarePublished(System::TPublished<TNumberBox>& p);

private:
  System::String ValueText(double Value) const;

  double FValue = 0;
  double FMin = 0;
  double FMax = 100;
  TNumValueType FValueType = TNumValueType::Integer;
  int32_t FDecimalDigits = 2;
};

}  // namespace Fmx
