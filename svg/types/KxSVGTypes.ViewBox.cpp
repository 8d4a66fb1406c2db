/*
 * Implements viewBox and preserveAspectRatio values and the reader of preserveAspectRatio text.
 * The view box owns four lengths whose change events all go to Changed and then to Change. An
 * update scope holds back notifications, so a bulk edit fires one OnChange when it closes. That
 * change marks the box specified, unless Clear or Assign has just set FKeepSpecified. The aspect
 * ratio keeps align, defer and slice with a default twin for each and fires OnChange on every real
 * edit. ParseAspectRatio fills it through its setters.
 */
#include "svg/types/KxSVGTypes.ViewBox.h"

#include <cmath>
#include <vector>

#include "platform/rtl/System.Scopes.h"
#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Numbers.h"

namespace KX_SVG_NAMESPACE {

// ---------------------------------------------------------------------------
// TSVGViewBox

TSVGViewBox::TSVGViewBox()
    : FWidth(System::New<TSVGLength>()),
      FHeight(System::New<TSVGLength>()),
      FY(System::New<TSVGLength>()),
      FX(System::New<TSVGLength>()) {
  // One shared handler, so a change to any of the four lengths goes through Changed.
  auto changed = [this](System::TObject* sender) { Changed(sender); };
  FWidth->SetOnChange(changed);
  FHeight->SetOnChange(changed);
  FY->SetOnChange(changed);
  FX->SetOnChange(changed);
}

// The width comes from the corners: (10, 20, 110, 70) gives X 10, Y 20, Width 100 and Height 50.
TSVGViewBox::TSVGViewBox(float aLeft, float aTop, float aRight, float aBottom) : TSVGViewBox() {
  SetRect(System::TRectF(aLeft, aTop, aRight, aBottom));
}

TSVGViewBox::TSVGViewBox(const System::TRectF& aRect) : TSVGViewBox() { SetRect(aRect); }

TSVGViewBox::~TSVGViewBox() = default;

void TSVGViewBox::DeclarePublished(System::TPublished<TSVGViewBox>& p) {
  p.Property(u"X", &TSVGViewBox::GetX, &TSVGViewBox::SetX);
  p.Property(u"Y", &TSVGViewBox::GetY, &TSVGViewBox::SetY);
  p.Property(u"Width", &TSVGViewBox::GetWidth, &TSVGViewBox::SetWidth);
  p.Property(u"Height", &TSVGViewBox::GetHeight, &TSVGViewBox::SetHeight);
}

void TSVGViewBox::Assign(System::TPersistent* Source) {
  auto* src = dynamic_cast<TSVGViewBox*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  System::TUpdateScope update(this);
  // Each length's Assign fires Changed, which clears FKeepSpecified. The flag must therefore be
  // set after the lengths, or the closing change would mark the box specified.
  FX->Assign(src->FX.get());
  FY->Assign(src->FY.get());
  FWidth->Assign(src->FWidth.get());
  FHeight->Assign(src->FHeight.get());
  FSpecified = src->FSpecified;
  FKeepSpecified = true;
  update.End();
}

System::TRectF TSVGViewBox::GetRect() { return System::TRectF(GetLeft(), GetTop(), GetRight(), GetBottom()); }

// fabs keeps the width positive while X stays put. With X at 10, SetRight(5) gives a width of 5,
// not -5.
void TSVGViewBox::SetRight(float Value) { FWidth->SetValue(std::fabs(Value - FX->GetValue())); }

void TSVGViewBox::SetBottom(float Value) { FHeight->SetValue(std::fabs(Value - FY->GetValue())); }

void TSVGViewBox::SetRect(const System::TRectF& Value) {
  System::TUpdateScope update(this);
  FX->SetValue(Value.Left);
  FY->SetValue(Value.Top);
  FWidth->SetValue(Value.Width());
  FHeight->SetValue(Value.Height());
  update.End();
}

void TSVGViewBox::SetOnUnitFactors(const TSVGUnitFactorsEvent& Value) {
  // All four lengths get the handler, while GetOnUnitFactors reads it back from X only.
  FX->SetOnUnitFactors(Value);
  FY->SetOnUnitFactors(Value);
  FWidth->SetOnUnitFactors(Value);
  FHeight->SetOnUnitFactors(Value);
}

void TSVGViewBox::Clear() {
  System::TUpdateScope update(this);
  FX->Clear();
  FY->Clear();
  FWidth->Clear();
  FHeight->Clear();
  FSpecified = false;
  FKeepSpecified = true;
  update.End();
}

System::String TSVGViewBox::ToString(const System::String& FormatStr, float Min, float Max) const {
  // For example, "0 0 100 50".
  return FX->ToString(FormatStr, Min, Max) + u' ' + FY->ToString(FormatStr, Min, Max) + u' ' +
         FWidth->ToString(FormatStr, Min, Max) + u' ' + FHeight->ToString(FormatStr, Min, Max);
}

void TSVGViewBox::EndUpdate() {
  // Guards against an unmatched EndUpdate, so the count never goes negative.
  if (FUpdateCount <= 0) return;  // unmatched: nothing to end
  if (--FUpdateCount == 0) Change();
}

void TSVGViewBox::Change() {
  // Worked example, Clear: the lengths' changes return here while updating. Clear then sets
  // FSpecified to false and FKeepSpecified to true. At End the count reaches 0, this change keeps
  // FSpecified false, resets the flag and fires OnChange.
  if (FUpdateCount > 0) return;
  if (!FKeepSpecified) FSpecified = true;
  // Consumed after one use, so later edits mark the box specified again.
  FKeepSpecified = false;
  if (FOnChange) FOnChange(this);
}

void TSVGViewBox::Changed(System::TObject*) {
  FKeepSpecified = false;  // a length changed after Clear or Assign: the box is specified again
  Change();
}

// ---------------------------------------------------------------------------
// TSVGPreserveAspectRatio

TSVGPreserveAspectRatio::TSVGPreserveAspectRatio(TSVGAlign aDefaultAlign, bool aDefaultDefer, bool aDefaultSlice)
    : FAlign(aDefaultAlign),
      FDefer(aDefaultDefer),
      FSlice(aDefaultSlice),
      FDefaultSlice(aDefaultSlice),
      FDefaultAlign(aDefaultAlign),
      FDefaultDefer(aDefaultDefer) {}

void TSVGPreserveAspectRatio::DeclarePublished(System::TPublished<TSVGPreserveAspectRatio>& p) {
  // Each value is stored only when it differs from its default twin.
  p.Property(u"Align", &TSVGPreserveAspectRatio::GetAlign, &TSVGPreserveAspectRatio::SetAlign)
      .Stored([](TSVGPreserveAspectRatio* r) { return r->FAlign != r->FDefaultAlign; });
  p.Property(u"Defer", &TSVGPreserveAspectRatio::GetDefer, &TSVGPreserveAspectRatio::SetDefer)
      .Stored([](TSVGPreserveAspectRatio* r) { return r->FDefer != r->FDefaultDefer; });
  p.Property(u"Slice", &TSVGPreserveAspectRatio::GetSlice, &TSVGPreserveAspectRatio::SetSlice)
      .Stored([](TSVGPreserveAspectRatio* r) { return r->FSlice != r->FDefaultSlice; });
}

void TSVGPreserveAspectRatio::Assign(System::TPersistent* Source) {
  auto* src = dynamic_cast<TSVGPreserveAspectRatio*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  FAlign = src->FAlign;
  FDefer = src->FDefer;
  FSlice = src->FSlice;
  // The defaults are copied as well, so the copy's Stored tests match the source's. Change fires
  // even when nothing differed.
  FDefaultAlign = src->FDefaultAlign;
  FDefaultDefer = src->FDefaultDefer;
  FDefaultSlice = src->FDefaultSlice;
  Change();
}

void TSVGPreserveAspectRatio::SetAlign(TSVGAlign Value) {
  // The three setters fire Change only on a real change. Clear and Assign fire it unconditionally.
  if (Value == FAlign) return;
  FAlign = Value;
  Change();
}

void TSVGPreserveAspectRatio::SetDefer(bool Value) {
  if (Value == FDefer) return;
  FDefer = Value;
  Change();
}

void TSVGPreserveAspectRatio::SetSlice(bool Value) {
  if (Value == FSlice) return;
  FSlice = Value;
  Change();
}

void TSVGPreserveAspectRatio::Clear() {
  FAlign = FDefaultAlign;
  FDefer = FDefaultDefer;
  FSlice = FDefaultSlice;
  Change();
}

System::String TSVGPreserveAspectRatio::ToString(bool Compact) const {
  System::String result;
  // Worked example: with defer, xMidYMid and no slice, the result is "defer xMidYMid meet", or
  // "defer xMidYMid" when Compact.
  if (FDefer) result = u"defer ";
  result += SVGAlignNames[FAlign];
  if (FSlice)
    result += u" slice";
  else if (!Compact)
    result += u" meet";
  return result;
}

void TSVGPreserveAspectRatio::Change() {
  if (FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------
// Reading preserveAspectRatio

namespace {

// The pieces of S between spaces.
std::vector<System::String> SplitAtSpaces(const System::String& S) {
  std::vector<System::String> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t space = S.find(u' ', start);
    // Empty pieces are kept: "a  b" gives "a", "", "b", and "" gives one empty piece.
    pieces.push_back(S.substr(start, space == System::String::npos ? System::String::npos : space - start));
    if (space == System::String::npos) break;
    start = space + 1;
  }
  return pieces;
}

}  // namespace

void ParseAspectRatio(const System::String& S, TSVGPreserveAspectRatio* Ratio) {
  const std::vector<System::String> words = CleanArray(SplitAtSpaces(System::Trim(S)));
  if (words.empty()) return;
  // A lone "defer" is not read as the defer keyword; it is read as the align word.
  const bool defer = words.size() >= 2 && words[0] == u"defer";
  // Always set, so a defer left over from before is cleared when the text has none.
  Ratio->SetDefer(defer);
  if (defer) {
    Ratio->SetAlign(GetSVGAlign(words[1]));
    // Any word other than "slice", including "meet" or no word at all, gives meet. For example,
    // "defer xMinYMin slice" gives defer, xMinYMin and slice.
    Ratio->SetSlice(words.size() >= 3 && words[2] == u"slice");
  } else {
    Ratio->SetAlign(GetSVGAlign(words[0]));
    Ratio->SetSlice(words.size() >= 2 && words[1] == u"slice");
  }
}

}  // namespace KX_SVG_NAMESPACE
