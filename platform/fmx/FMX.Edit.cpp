// Single-line edits of the FMX substitute.
#include "platform/fmx/FMX.Edit.h"

#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

void TCustomEdit::SetText(const System::String& Value) {
  // Equal text returns before storing or firing, so setting the same text twice fires the handlers
  // only for the first change.
  if (Value == FText) return;
  FText = Value;
  TextChanged();
}

void TCustomEdit::SetData(const TValue& Value) {
  // Only a TValue that holds a System::String reaches SetText; any other alternative leaves the
  // text and the events untouched.
  if (const auto* s = std::get_if<System::String>(&Value)) SetText(*s);
}

void TCustomEdit::TextChanged() {
  // Each handler is called through a copy, so that it may free the edit.
  TFmxObjectGuard self(this);
  if (System::TNotifyEvent tracking = FOnChangeTracking) tracking(this);
  if (self.Destroyed()) return;
  if (System::TNotifyEvent change = FOnChange) change(this);
}

bool TCustomEdit::GetNotifyEvent(System::StringView Name, System::TNotifyEvent& Value) const {
  // Names compare without regard to case; known names answer true, and unknown names take
  // TStyledControl's answer.
  if (System::SameText(Name, u"OnChange"))
    Value = FOnChange;
  else if (System::SameText(Name, u"OnChangeTracking"))
    Value = FOnChangeTracking;
  else
    return TStyledControl::GetNotifyEvent(Name, Value);
  return true;
}

bool TCustomEdit::SetNotifyEvent(System::StringView Name, System::TNotifyEvent Value) {
  if (System::SameText(Name, u"OnChange"))
    FOnChange = std::move(Value);
  else if (System::SameText(Name, u"OnChangeTracking"))
    FOnChangeTracking = std::move(Value);
  else
    return TStyledControl::SetNotifyEvent(Name, std::move(Value));
  return true;
}

void TCustomEdit::DeclarePublished(System::TPublished<TCustomEdit>& p) {
  p.Property(u"Text", &TCustomEdit::GetText, &TCustomEdit::SetText);
  p.Property(u"TextPrompt", &TCustomEdit::GetTextPrompt, &TCustomEdit::SetTextPrompt);
}

}  // namespace Fmx
