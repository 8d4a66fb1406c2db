/*
 * Models an SVG length as a raw number, a unit and a percent flag, and turns it into pixels
 * through a unit-factor table that the owner can replace through OnUnitFactors on every read.
 * Percentages are then mapped onto a range the owner supplies through OnRange. The style-property
 * subclasses ask their owner, on each access, whether they inherit and which length is the parent.
 * While inheriting they read the parent's value, and any setter that stores a new own value ends
 * the inheritance. TSVGLengths owns a list of lengths and builds deep copies of it.
 */
#include "svg/types/KxSVGTypes.Lengths.h"

#include "svg/types/KxSVGUtils.Writers.h"

namespace KX_SVG_NAMESPACE {

// ---------------------------------------------------------------------------
// TSVGLength

TSVGLength::TSVGLength(float aValue, bool aPercent, TSVGUnit vUnit)
    : FDefaultIsPercent(aPercent), FRaw(aValue), FIsPercent(aPercent), FUnit(vUnit) {}

void TSVGLength::DeclarePublished(System::TPublished<TSVGLength>& p) {
  // A length's first value is its owner's (a marker's width starts at 3, a
  // document's at 100): the number is always written, and the unit unless
  // none, so that a reader gets them back whatever it starts from.
  p.Property(u"aUnit", &TSVGLength::GetUnit, &TSVGLength::SetUnit).Default(TSVGUnit::suNone);
  p.Property(u"Raw", &TSVGLength::GetRaw, &TSVGLength::SetRaw);
  // Pixels is derived from Raw and the unit, so storing it as well would only duplicate Raw.
  p.Property(u"Pixels", &TSVGLength::GetPixels, &TSVGLength::SetPixels).Stored(false);
  // IsPercent is written only where it differs from the default that the constructor or Initialize
  // set, so a reader with the same default restores it.
  p.Property(u"IsPercent", &TSVGLength::GetIsPercent, &TSVGLength::SetIsPercent).Stored([](TSVGLength* l) {
    return l->FIsPercent != l->FDefaultIsPercent;
  });
}

void TSVGLength::Assign(System::TPersistent* Source) {
  // Fields are copied directly rather than through the setters, so one Assign fires exactly one
  // Change.
  if (auto* src = dynamic_cast<TSVGLength*>(Source)) {
    FRaw = src->FRaw;
    FIsPercent = src->FIsPercent;
    FDefaultIsPercent = src->FDefaultIsPercent;
    FUnit = src->FUnit;
    Change();
    return;
  }
  inherited::Assign(Source);
}

// The table is rebuilt on every call, so a changed font size or viewport reaches em, ex and %
// conversions without any cached state.
TSVGUnitFactors TSVGLength::GetUnitFactors() {
  TSVGUnitFactors factors = SVGUnitFactors;
  if (FOnUnitFactors) FOnUnitFactors(this, factors);
  return factors;
}

// Converts through pixels: 1 in to mm is 96 * 1 / 3.78, about 25.4.
float TSVGLength::GetAsUnit(TSVGUnit U) {
  const TSVGUnitFactors factors = GetUnitFactors();
  const float target = UnitFactor(factors, U);
  // A unit without a factor cannot express the length: the number stays.
  if (target == 0) return FRaw;
  return UnitFactor(factors, FUnit) * FRaw / target;
}

void TSVGLength::SetAsUnit(TSVGUnit U, float v) {
  FUnit = U;
  FRaw = v;
  FIsPercent = U == TSVGUnit::suPercent;
  Change();
}

// 2 pt set to px becomes 1.333 * 2 / 1 = 2.666 px. IsPercent turns false unless the new unit is
// suPercent.
void TSVGLength::SetUnit(TSVGUnit Value) {
  if (Value != FUnit) SetAsUnit(Value, GetAsUnit(Value));
}

void TSVGLength::SetRaw(float Value) {
  if (Value == FRaw) return;
  FRaw = Value;
  Change();
}

// With no unit the factor is 1, so pixels equal Raw. With a document em factor of 16, Raw 2 in em
// gives 32.
float TSVGLength::GetPixels() { return FRaw * UnitFactor(GetUnitFactors(), FUnit); }

void TSVGLength::SetPixels(float Value) {
  const float factor = UnitFactor(GetUnitFactors(), FUnit);
  // A unit whose factor is 0 (em with a font size of 0) has no raw number for
  // any pixel value: keep the one the length has rather than store inf or NaN.
  if (factor == 0) return;
  // 24 pixels in em at a factor of 16 store Raw 1.5.
  const float raw = Value / factor;
  if (raw == FRaw) return;  // NaN is never equal, so it is stored
  FRaw = raw;
  Change();
}

void TSVGLength::SetIsPercent(bool Value) {
  if (Value == FIsPercent) return;
  FIsPercent = Value;
  Change();
}

// A percentage keeps its fraction in Pixels (the % factor is 1 by default). Raw 0.5 over a range
// of 0..200 gives 100, or 0.5 when the handler clears doRange.
float TSVGLength::GetValue() {
  const float pixels = GetPixels();
  if (!FIsPercent) return pixels;
  float min = 0, max = 1;
  bool doRange = true;
  if (FOnRange) FOnRange(this, min, max, doRange);
  return doRange ? min + (max - min) * pixels : pixels;
}

void TSVGLength::SetValue(float Value) { SetPixels(Value); }

// Handlers and DefaultIsPercent survive, so a cleared length still reaches its owner and stores no
// IsPercent.
void TSVGLength::Clear() {
  FRaw = 0;
  FIsPercent = FDefaultIsPercent;
  FUnit = TSVGUnit::suNone;
  Change();
}

TSVGLength* TSVGLength::Clone() {
  // The owned pointer frees the new length if Assign raises; release hands it to the caller. Only
  // values are copied, not handlers.
  auto result = System::NewOwned<TSVGLength>();
  result->Assign(this);
  return result.release();
}

// Also resets the default, so right after this IsPercent is not written.
void TSVGLength::Initialize(float aValue, bool aPercent, TSVGUnit vUnit) {
  FRaw = aValue;
  FIsPercent = aPercent;
  FDefaultIsPercent = aPercent;
  FUnit = vUnit;
  Change();
}

// Uses Raw and the caller's range, not the owner's: Raw 0.25 over 0..100 writes 25 with the %
// suffix.
float TSVGLength::GetPercentValue(float Min, float Max) const { return FIsPercent ? Min + (Max - Min) * FRaw : FRaw; }

System::String TSVGLength::ToString(const System::String& FormatStr, float Min, float Max) const {
  return SVGNumberToString(GetPercentValue(Min, Max), FUnit, FormatStr);
}

void TSVGLength::Change() {
  if (FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------
// TSVGStylePropertyLength

TSVGStylePropertyLength::TSVGStylePropertyLength(TSVGStyleProperty aStyleProperty) : FStyleProperty(aStyleProperty) {}

void TSVGStylePropertyLength::DeclarePublished(System::TPublished<TSVGStylePropertyLength>& p) {
  // The inherit flag lives with the owner, which writes the inherit keyword itself, so it is not
  // stored here.
  p.Property(u"ParentValue", &TSVGStylePropertyLength::IsParentValue, &TSVGStylePropertyLength::SetParentValue)
      .Stored(false);
}

void TSVGStylePropertyLength::Assign(System::TPersistent* Source) {
  // The flag is set first, so the Change that the base Assign fires already sees the copied
  // inheritance.
  if (auto* src = dynamic_cast<TSVGStylePropertyLength*>(Source)) SetParentValue(src->IsParentValue());
  inherited::Assign(Source);
}

bool TSVGStylePropertyLength::IsParentValue() {
  // With either handler missing, the last flag set here is returned.
  if (FOnGetInherited && FOnGetParent) FOnGetInherited(this, FInherited);
  return FInherited;
}

void TSVGStylePropertyLength::SetParentValue(bool Value) {
  // Compares with the refreshed flag so that the owner is told only of a real change.
  if (Value == IsParentValue()) return;
  FInherited = Value;
  if (FOnSetInherited) FOnSetInherited(this, Value);
  Change();
}

TSVGStylePropertyLength* TSVGStylePropertyLength::GetParentValue() {
  TSVGStylePropertyLength* parent = nullptr;
  if (FOnGetParent) FOnGetParent(this, parent);
  return parent;
}

float TSVGStylePropertyLength::GetValue() {
  // Follows the chain of inheriting parents. When no parent is returned, the own value is used
  // even while inheriting.
  if (IsParentValue())
    if (TSVGStylePropertyLength* parent = GetParentValue()) return parent->GetValue();
  return inherited::GetValue();
}

void TSVGStylePropertyLength::SetValue(float Value) {
  // Nothing to do when the value is the own one and the length either holds
  // it or already yields it from its parent.
  if (Value == GetPixels() && !(IsParentValue() && Value != GetValue())) return;
  SetParentValue(false);
  SetPixels(Value);
}

void TSVGStylePropertyLength::Clear() {
  // The base Clear fires Change first; ending the inheritance may then fire a second one.
  inherited::Clear();
  SetParentValue(false);
}

TSVGStylePropertyLength* TSVGStylePropertyLength::Clone() {
  // The constructor needs the style property, so the clone is built with this length's property.
  auto result = System::NewOwned<TSVGStylePropertyLength>(FStyleProperty);
  result->Assign(this);
  return result.release();
}

// ---------------------------------------------------------------------------
// TSVGStylePropertyAutoLength

TSVGStylePropertyAutoLength::TSVGStylePropertyAutoLength(TSVGStyleProperty aStyleProperty)
    : TSVGStylePropertyLength(aStyleProperty) {}

void TSVGStylePropertyAutoLength::DeclarePublished(System::TPublished<TSVGStylePropertyAutoLength>& p) {
  p.Property(u"Automatic", &TSVGStylePropertyAutoLength::GetAutomatic, &TSVGStylePropertyAutoLength::SetAutomatic)
      .Default(true);
}

void TSVGStylePropertyAutoLength::Assign(System::TPersistent* Source) {
  // Copied before the inherited Assign, so its Change reports the new flag.
  if (auto* src = dynamic_cast<TSVGStylePropertyAutoLength*>(Source)) FAutomatic = src->FAutomatic;
  inherited::Assign(Source);
}

void TSVGStylePropertyAutoLength::Clear() {
  // Set before the inherited Clear, so the Change that Clear fires already sees True.
  FAutomatic = true;
  inherited::Clear();
}

TSVGStylePropertyAutoLength* TSVGStylePropertyAutoLength::Clone() {
  auto result = System::NewOwned<TSVGStylePropertyAutoLength>(GetStyleProperty());
  result->Assign(this);
  return result.release();
}

bool TSVGStylePropertyAutoLength::GetAutomatic() {
  if (IsParentValue())
    if (auto* parent = dynamic_cast<TSVGStylePropertyAutoLength*>(GetParentValue())) return parent->GetAutomatic();
  return FAutomatic;
}

void TSVGStylePropertyAutoLength::SetAutomatic(bool Value) {
  // Returns early only when the own flag matches and nothing different is being inherited.
  // Otherwise the own flag is kept and the inheritance ends.
  if (Value == FAutomatic && !(IsParentValue() && Value != GetAutomatic())) return;
  FAutomatic = Value;
  SetParentValue(false);
  Change();
}

// ---------------------------------------------------------------------------
// TSVGBaselineShiftLength

TSVGBaselineShiftLength::TSVGBaselineShiftLength(TSVGStyleProperty aStyleProperty)
    : TSVGStylePropertyLength(aStyleProperty) {}

void TSVGBaselineShiftLength::DeclarePublished(System::TPublished<TSVGBaselineShiftLength>& p) {
  p.Property(u"Shift", &TSVGBaselineShiftLength::GetShift, &TSVGBaselineShiftLength::SetShift)
      .Default(TSVGBaselineShift::bsBaseline);
}

void TSVGBaselineShiftLength::Assign(System::TPersistent* Source) {
  if (auto* src = dynamic_cast<TSVGBaselineShiftLength*>(Source)) FShift = src->FShift;
  inherited::Assign(Source);
}

void TSVGBaselineShiftLength::Clear() {
  FShift = TSVGBaselineShift::bsBaseline;
  inherited::Clear();
}

TSVGBaselineShiftLength* TSVGBaselineShiftLength::Clone() {
  auto result = System::NewOwned<TSVGBaselineShiftLength>(GetStyleProperty());
  result->Assign(this);
  return result.release();
}

TSVGBaselineShift TSVGBaselineShiftLength::GetShift() {
  if (IsParentValue())
    if (auto* parent = dynamic_cast<TSVGBaselineShiftLength*>(GetParentValue())) return parent->GetShift();
  return FShift;
}

void TSVGBaselineShiftLength::SetShift(TSVGBaselineShift Value) {
  // Same rule as SetAutomatic: an unchanged keyword still ends an inheritance that yields a
  // different one.
  if (Value == FShift && !(IsParentValue() && Value != GetShift())) return;
  FShift = Value;
  SetParentValue(false);
  Change();
}

// ---------------------------------------------------------------------------
// TSVGLengths

int TSVGLengths::Add(TSVGLength* Item) {
  try {
    // The rethrow keeps the list's own exception for the caller after the item is freed.
    return FItems.Add(Item);
  } catch (...) {
    System::Free(Item);
    throw;
  }
}

void TSVGLengths::Insert(int Index, TSVGLength* Item) {
  try {
    FItems.Insert(Index, Item);
  } catch (...) {
    System::Free(Item);
    throw;
  }
}

TSVGLengths* TSVGLengths::Clone(TSVGLengths* Dest) {
  // Without this check, clearing Dest would free the very items about to be cloned.
  if (Dest == this) return Dest;
  System::TObjectPtr<TSVGLengths> created;
  if (!Dest) {
    // created owns a new list until the end, so an exception from Clone or Add frees it. For a
    // passed Dest it stays empty and release does nothing.
    created.reset(System::New<TSVGLengths>());
    Dest = created.get();
  } else if (Dest->Count() > 0) {
    Dest->Clear();
  }
  for (TSVGLength* item : FItems) Dest->Add(item->Clone());
  created.release();
  return Dest;
}

}  // namespace KX_SVG_NAMESPACE
