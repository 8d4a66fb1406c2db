// Lengths: a number with a unit, converted to pixels through unit factors, and
// the inheriting lengths of presentation properties.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/rtl/System.Classes.h"
#include "svg/KxSVGBinding.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGTypes.Keywords.h"

namespace KX_SVG_NAMESPACE {

// ---------------------------------------------------------------------------
// Units

KX_ENUM(TSVGUnit, suNone, suPixels, suPoints, suPicas, suMillimeters, suCentimeters, suInches, suFontSize,
        suFontXHeight, suPercent)
inline constexpr std::size_t SVGUnitCount = 10;

// Pixels per unit, indexed by the unit's ordinal.
using TSVGUnitFactors = std::array<float, SVGUnitCount>;
using TSVGUnits = std::vector<TSVGUnit>;

// The unit suffixes as written in SVG, indexed by the unit's ordinal.
inline constexpr std::array<const char16_t*, SVGUnitCount> SVGUnitStrings{u"",   u"px", u"pt", u"pc", u"mm",
                                                                          u"cm", u"in", u"em", u"ex", u"%"};

// The default factors at 96 pixels per inch. Font-relative units and
// percentages are 1 here; a document supplies its own factors for them.
inline constexpr TSVGUnitFactors SVGUnitFactors{1.0f, 1.0f, 1.333f, 15.996f, 3.78f, 37.8f, 96.0f, 1.0f, 1.0f, 1.0f};

// The factor of a unit in a table.
inline float UnitFactor(const TSVGUnitFactors& Factors, TSVGUnit Unit) { return Factors[std::size_t(Unit)]; }

// ---------------------------------------------------------------------------
// Event types

class TSVGLength;
class TSVGStylePropertyLength;

// Asks the owner for the reference range of a percentage (Min..Max); the owner
// may clear DoRange to have the plain fraction used.
using TSVGLengthRangeEvent = std::function<void(TSVGLength* Sender, float& Min, float& Max, bool& DoRange)>;
// Asks the owner for its unit factors (the document's, for em, ex and %).
using TSVGUnitFactorsEvent = std::function<void(System::TObject* Sender, TSVGUnitFactors& UnitFactors)>;
// Asks the owner whether the property takes its parent's value.
using TSVGLengthGetInheritedEvent = std::function<void(TSVGStylePropertyLength* Sender, bool& IsInherited)>;
// Tells the owner that the property now does (or no longer does) take its parent's value.
using TSVGLengthSetInheritedEvent = std::function<void(TSVGStylePropertyLength* Sender, bool IsInherited)>;
// Asks the owner for the same property of the parent element (null when there is none).
using TSVGLengthParentEvent = std::function<void(TSVGStylePropertyLength* Sender, TSVGStylePropertyLength*& Parent)>;
// Makes a new length for a list of lengths.
using TSVGLengthCreateEvent = std::function<TSVGLength*(float aValue)>;

// ---------------------------------------------------------------------------
// TSVGLength

using TSVGLengthClassRef = System::TClassOf<TSVGLength>;
using TSVGLengthClass = const TSVGLengthClassRef*;

// The value of an SVG length attribute: Raw in Unit, converted to pixels
// through unit factors, and for percentages to a value within the range that
// the owner supplies through OnRange.
class KX_SVG_API TSVGLength : public System::TPersistent {
  KX_CLASS_REF(TSVGLength, System::TPersistent, TSVGLengthClassRef)
public:
  // Raw 0, no unit, not a percentage.
  TSVGLength() = default;
  // Sets Raw, IsPercent, DefaultIsPercent and Unit.
  TSVGLength(float aValue, bool aPercent, TSVGUnit vUnit);

  static void DeclarePublished(System::TPublished<TSVGLength>& p);

  // From a TSVGLength: copies Raw, IsPercent, DefaultIsPercent and Unit, then
  // Change. Any other source raises EConvertError.
  void Assign(System::TPersistent* Source) override;

  // The unit. Setting another unit keeps the length in pixels: Raw and
  // IsPercent follow the new unit.
  TSVGUnit GetUnit() const { return FUnit; }
  void SetUnit(TSVGUnit Value);
  // The number as written, in Unit.
  float GetRaw() const { return FRaw; }
  void SetRaw(float Value);
  // Raw * the factor of Unit. Setting it changes Raw (not the unit); with a
  // factor of 0 the raw number is kept.
  float GetPixels();
  void SetPixels(float Value);
  bool GetIsPercent() const { return FIsPercent; }
  void SetIsPercent(bool Value);
  bool GetDefaultIsPercent() const { return FDefaultIsPercent; }
  void SetDefaultIsPercent(bool Value) { FDefaultIsPercent = Value; }

  // Pixels, or for a percentage Min + (Max - Min) * Pixels over the range
  // that OnRange supplies (0..1 without a handler).
  virtual float GetValue();
  // Sets Pixels (no range mapping back).
  virtual void SetValue(float Value);

  // Raw 0, IsPercent := DefaultIsPercent, no unit; Change.
  virtual void Clear();
  // A new TSVGLength (always the base class) with this length's values.
  virtual TSVGLength* Clone();
  // Sets Raw, IsPercent, DefaultIsPercent and Unit; Change.
  virtual void Initialize(float aValue, bool aPercent, TSVGUnit vUnit);
  // The number as written back: a stored fraction mapped to Min..Max, then
  // formatted with FormatStr and the unit suffix.
  virtual System::String ToString(const System::String& FormatStr, float Min, float Max) const;

  // Min + (Max - Min) * Raw for a percentage, else Raw.
  float GetPercentValue(float Min, float Max) const;

  // The unit factors: the owner's through OnUnitFactors, else SVGUnitFactors.
  virtual TSVGUnitFactors GetUnitFactors();

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TSVGLengthRangeEvent& GetOnRange() const { return FOnRange; }
  void SetOnRange(TSVGLengthRangeEvent Value) { FOnRange = std::move(Value); }
  const TSVGUnitFactorsEvent& GetOnUnitFactors() const { return FOnUnitFactors; }
  void SetOnUnitFactors(TSVGUnitFactorsEvent Value) { FOnUnitFactors = std::move(Value); }

protected:
  // Fires OnChange.
  virtual void Change();

private:
  // The same length expressed in unit U.
  float GetAsUnit(TSVGUnit U);
  // Unit := U, Raw := v, IsPercent := (U = suPercent); Change.
  void SetAsUnit(TSVGUnit U, float v);

  System::TNotifyEvent FOnChange;
  TSVGLengthRangeEvent FOnRange;
  TSVGUnitFactorsEvent FOnUnitFactors;
  bool FDefaultIsPercent = false;
  float FRaw = 0;
  bool FIsPercent = false;
  TSVGUnit FUnit = TSVGUnit::suNone;
};

// ---------------------------------------------------------------------------
// Lengths of presentation properties

using TSVGStylePropertyLengthClassRef = System::TClassOf<TSVGStylePropertyLength, TSVGStyleProperty>;
using TSVGStylePropertyLengthClass = const TSVGStylePropertyLengthClassRef*;

// A length of a presentation property, which may take its parent element's
// value (CSS inheritance). The owner keeps the inherit flag and answers
// OnGetInherited, OnSetInherited and OnGetParent; the parent length is looked
// up on every read and never owned.
class KX_SVG_API TSVGStylePropertyLength : public TSVGLength {
  KX_CLASS_REF(TSVGStylePropertyLength, TSVGLength, TSVGStylePropertyLengthClassRef)
public:
  explicit TSVGStylePropertyLength(TSVGStyleProperty aStyleProperty);

  static void DeclarePublished(System::TPublished<TSVGStylePropertyLength>& p);

  // From a TSVGStylePropertyLength: copies ParentValue first; then the
  // TSVGLength assignment.
  void Assign(System::TPersistent* Source) override;

  TSVGStyleProperty GetStyleProperty() const { return FStyleProperty; }

  // Whether the length takes its parent's value; refreshed from the owner
  // when it answers both OnGetInherited and OnGetParent.
  bool IsParentValue();
  void SetParentValue(bool Value);
  // The same property of the parent element, or null.
  virtual TSVGStylePropertyLength* GetParentValue();

  // The parent's value while the length takes it, else the own value.
  float GetValue() override;
  // A value that differs from what the length holds or yields ends the
  // inheritance and becomes the own pixels.
  void SetValue(float Value) override;
  // The TSVGLength clear, then ParentValue False.
  void Clear() override;
  // A new TSVGStylePropertyLength of the same style property with these values.
  TSVGStylePropertyLength* Clone() override;

  const TSVGLengthGetInheritedEvent& GetOnGetInherited() const { return FOnGetInherited; }
  void SetOnGetInherited(TSVGLengthGetInheritedEvent Value) { FOnGetInherited = std::move(Value); }
  const TSVGLengthSetInheritedEvent& GetOnSetInherited() const { return FOnSetInherited; }
  void SetOnSetInherited(TSVGLengthSetInheritedEvent Value) { FOnSetInherited = std::move(Value); }
  const TSVGLengthParentEvent& GetOnGetParent() const { return FOnGetParent; }
  void SetOnGetParent(TSVGLengthParentEvent Value) { FOnGetParent = std::move(Value); }

private:
  TSVGLengthGetInheritedEvent FOnGetInherited;
  TSVGLengthSetInheritedEvent FOnSetInherited;
  TSVGStyleProperty FStyleProperty;
  TSVGLengthParentEvent FOnGetParent;
  bool FInherited = false;
};

// A length that may be "auto" or "normal" (no explicit length): kerning,
// letter-spacing and word-spacing.
class KX_SVG_API TSVGStylePropertyAutoLength : public TSVGStylePropertyLength {
  KX_CLASS_REF(TSVGStylePropertyAutoLength, TSVGStylePropertyLength, TSVGStylePropertyLengthClassRef)
public:
  explicit TSVGStylePropertyAutoLength(TSVGStyleProperty aStyleProperty);

  static void DeclarePublished(System::TPublished<TSVGStylePropertyAutoLength>& p);

  // From the same class: copies Automatic first; then the inherited assignment.
  void Assign(System::TPersistent* Source) override;
  // Also resets Automatic to True.
  void Clear() override;
  TSVGStylePropertyAutoLength* Clone() override;

  // The parent's Automatic while the length takes its parent's value.
  bool GetAutomatic();
  // A new value ends the inheritance.
  void SetAutomatic(bool Value);

private:
  bool FAutomatic = true;
};

// The length of baseline-shift with its keyword.
class KX_SVG_API TSVGBaselineShiftLength : public TSVGStylePropertyLength {
  KX_CLASS_REF(TSVGBaselineShiftLength, TSVGStylePropertyLength, TSVGStylePropertyLengthClassRef)
public:
  explicit TSVGBaselineShiftLength(TSVGStyleProperty aStyleProperty);

  static void DeclarePublished(System::TPublished<TSVGBaselineShiftLength>& p);

  // From the same class: copies Shift first; then the inherited assignment.
  void Assign(System::TPersistent* Source) override;
  // Also resets Shift to bsBaseline.
  void Clear() override;
  TSVGBaselineShiftLength* Clone() override;

  // The parent's Shift while the length takes its parent's value.
  TSVGBaselineShift GetShift();
  // A new value ends the inheritance.
  void SetShift(TSVGBaselineShift Value);

private:
  TSVGBaselineShift FShift = TSVGBaselineShift::bsBaseline;
};

// ---------------------------------------------------------------------------
// TSVGLengths

// A list of lengths that it owns (the x, y, dx and dy lists of text):
// removing a length frees it. An index outside the list raises EListError
// "List index out of bounds (%d)".
class KX_SVG_API TSVGLengths : public System::TObject {
  KX_CLASS(TSVGLengths, System::TObject)
public:
  int Count() const { return FItems.Count(); }
  TSVGLength* operator[](int Index) const { return FItems[Index]; }
  TSVGLength* GetItem(int Index) const { return FItems[Index]; }
  // Both take ownership of Item whatever happens: when they raise, Item is
  // freed, so a new length can be handed in directly.
  int Add(TSVGLength* Item);
  void Insert(int Index, TSVGLength* Item);
  // Removes and frees.
  void Delete(int Index) { FItems.Delete(Index); }
  int Remove(TSVGLength* Item) { return FItems.Remove(Item); }
  // Removes without freeing; the caller owns the result.
  TSVGLength* Extract(TSVGLength* Item) { return FItems.Extract(Item); }
  int IndexOf(const TSVGLength* Item) const { return FItems.IndexOf(Item); }
  // Frees every length.
  void Clear() { FItems.Clear(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

  // Fills Dest (a new list when null; emptied first otherwise) with clones of
  // the lengths, in order, and returns it. Cloning into the list itself
  // leaves it as it is.
  virtual TSVGLengths* Clone(TSVGLengths* Dest);

private:
  System::TObjectList<TSVGLength> FItems;
};

}  // namespace KX_SVG_NAMESPACE
