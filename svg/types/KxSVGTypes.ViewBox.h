// viewBox and preserveAspectRatio values, and the reader of
// preserveAspectRatio texts.
#pragma once

#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Types.h"
#include "svg/KxSVGBinding.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGTypes.Keywords.h"
#include "svg/types/KxSVGTypes.Lengths.h"

namespace KX_SVG_NAMESPACE {

// ---------------------------------------------------------------------------
// TSVGViewBox

class TSVGViewBox;
using TSVGViewBoxClassRef = System::TClassOf<TSVGViewBox>;
using TSVGViewBoxClass = const TSVGViewBoxClassRef*;

// The value of a viewBox attribute: four owned lengths. Any change of a
// length marks the view box as specified and fires OnChange, once per
// BeginUpdate/EndUpdate bracket.
class KX_SVG_API TSVGViewBox : public System::TPersistent {
  KX_CLASS_REF(TSVGViewBox, System::TPersistent, TSVGViewBoxClassRef)
public:
  TSVGViewBox();
  TSVGViewBox(float aLeft, float aTop, float aRight, float aBottom);
  explicit TSVGViewBox(const System::TRectF& aRect);
  ~TSVGViewBox() override;

  static void DeclarePublished(System::TPublished<TSVGViewBox>& p);

  // From a TSVGViewBox: the four lengths and Specified, with one change that
  // keeps the copied Specified (inside an enclosing update, the change that
  // closes it keeps it, unless a length changes in between). Any other
  // source raises EConvertError.
  void Assign(System::TPersistent* Source) override;

  TSVGLength* GetX() const { return FX.get(); }
  void SetX(TSVGLength* Value) { FX->Assign(Value); }
  TSVGLength* GetY() const { return FY.get(); }
  void SetY(TSVGLength* Value) { FY->Assign(Value); }
  TSVGLength* GetWidth() const { return FWidth.get(); }
  void SetWidth(TSVGLength* Value) { FWidth->Assign(Value); }
  TSVGLength* GetHeight() const { return FHeight.get(); }
  void SetHeight(TSVGLength* Value) { FHeight->Assign(Value); }

  // The values of the lengths (pixels, or the range mapping of percentages).
  float GetLeft() { return FX->GetValue(); }
  float GetTop() { return FY->GetValue(); }
  float GetRight() { return FX->GetValue() + FWidth->GetValue(); }
  float GetBottom() { return FY->GetValue() + FHeight->GetValue(); }
  System::TRectF GetRect();
  void SetLeft(float Value) { FX->SetValue(Value); }
  void SetTop(float Value) { FY->SetValue(Value); }
  // Width := |Value - Left|.
  void SetRight(float Value);
  // Height := |Value - Top|.
  void SetBottom(float Value);
  // Left, top, width and height of the rectangle, with one change.
  void SetRect(const System::TRectF& Value);

  bool GetSpecified() const { return FSpecified; }
  void SetSpecified(bool Value) { FSpecified = Value; }

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }
  // The handler of X; setting it sets the handler of all four lengths.
  const TSVGUnitFactorsEvent& GetOnUnitFactors() const { return FX->GetOnUnitFactors(); }
  void SetOnUnitFactors(const TSVGUnitFactorsEvent& Value);

  // The four lengths cleared and Specified False, with one change that keeps
  // it False (as Assign, also when an enclosing update closes).
  virtual void Clear();
  // X, Y, Width and Height written by their ToString, joined by spaces.
  virtual System::String ToString(const System::String& FormatStr, float Min, float Max) const;

  // The unit factors of X.
  virtual TSVGUnitFactors GetUnitFactors() { return FX->GetUnitFactors(); }

  void BeginUpdate() { ++FUpdateCount; }
  // The outermost EndUpdate fires one change.
  void EndUpdate();

protected:
  // Marks the view box specified and fires OnChange, unless updating.
  virtual void Change();
  // A length changed.
  virtual void Changed(System::TObject* Sender);

private:
  System::TObjectPtr<TSVGLength> FWidth;
  System::TObjectPtr<TSVGLength> FHeight;
  System::TObjectPtr<TSVGLength> FY;
  System::TObjectPtr<TSVGLength> FX;
  bool FSpecified = false;
  int FUpdateCount = 0;
  // Set by Clear and Assign: the next change that closes the update keeps
  // Specified as they left it, unless a length changes before that.
  bool FKeepSpecified = false;
  System::TNotifyEvent FOnChange;
};

// ---------------------------------------------------------------------------
// TSVGPreserveAspectRatio

class TSVGPreserveAspectRatio;
using TSVGPreserveAspectRatioClassRef = System::TClassOf<TSVGPreserveAspectRatio, TSVGAlign, bool, bool>;
using TSVGPreserveAspectRatioClass = const TSVGPreserveAspectRatioClassRef*;

// The value of a preserveAspectRatio attribute. Each value has a default
// twin given at creation; a value is stored only when it differs from it.
class KX_SVG_API TSVGPreserveAspectRatio : public System::TPersistent {
  KX_CLASS_REF(TSVGPreserveAspectRatio, System::TPersistent, TSVGPreserveAspectRatioClassRef)
public:
  TSVGPreserveAspectRatio(TSVGAlign aDefaultAlign, bool aDefaultDefer, bool aDefaultSlice);

  static void DeclarePublished(System::TPublished<TSVGPreserveAspectRatio>& p);

  // From a TSVGPreserveAspectRatio: the three values and their defaults, then
  // Change. Any other source raises EConvertError.
  void Assign(System::TPersistent* Source) override;

  TSVGAlign GetAlign() const { return FAlign; }
  void SetAlign(TSVGAlign Value);
  bool GetDefer() const { return FDefer; }
  void SetDefer(bool Value);
  // True = slice, False = meet.
  bool GetSlice() const { return FSlice; }
  void SetSlice(bool Value);

  TSVGAlign GetDefaultAlign() const { return FDefaultAlign; }
  void SetDefaultAlign(TSVGAlign Value) { FDefaultAlign = Value; }
  bool GetDefaultDefer() const { return FDefaultDefer; }
  void SetDefaultDefer(bool Value) { FDefaultDefer = Value; }
  bool GetDefaultSlice() const { return FDefaultSlice; }
  void SetDefaultSlice(bool Value) { FDefaultSlice = Value; }

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

  // The three values := their defaults; Change.
  virtual void Clear();
  // "[defer ]<align> slice", or "... meet" (nothing after the align keyword
  // when Compact).
  virtual System::String ToString(bool Compact) const;

protected:
  // Fires OnChange.
  virtual void Change();

private:
  TSVGAlign FAlign;
  bool FDefer;
  bool FSlice;
  System::TNotifyEvent FOnChange;
  bool FDefaultSlice;
  TSVGAlign FDefaultAlign;
  bool FDefaultDefer;
};

// Reads a preserveAspectRatio text ("[defer] <align> [meet|slice]") into
// Ratio through its setters. An empty text leaves Ratio unchanged; an align
// keyword that is not known gives saNone. Keywords compare case-sensitively.
KX_SVG_API void ParseAspectRatio(const System::String& S, TSVGPreserveAspectRatio* Ratio);

}  // namespace KX_SVG_NAMESPACE
