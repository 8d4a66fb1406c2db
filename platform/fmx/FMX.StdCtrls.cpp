// Standard controls of the FMX substitute.
#include "platform/fmx/FMX.StdCtrls.h"

#include "platform/fmx/FMX.ActnList.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

// Runs the inherited action handling first, then copies the action's ImageIndex, so a bound action
// also sets the button's image.
void TButton::ActionChange(TCustomAction* Sender) {
  TTextControl::ActionChange(Sender);
  SetImageIndex(Sender->GetImageIndex());
}

void TButton::DeclarePublished(System::TPublished<TButton>& p) {
  p.Property(u"ImageIndex", &TButton::GetImageIndex, &TButton::SetImageIndex).Default(-1);
}

void TSwitch::SetIsChecked(bool Value) {
  // Returns early on an unchanged value, so OnSwitch fires only on a real change.
  if (Value == FIsChecked) return;
  FIsChecked = Value;
  // Calls a copy of the handler, so the call goes on even if the handler replaces OnSwitch.
  if (System::TNotifyEvent handler = FOnSwitch) handler(this);
}

void TSwitch::SetData(const TValue& Value) {
  // Only a bool held by the variant is taken; any other alternative leaves IsChecked as it is.
  if (const auto* b = std::get_if<bool>(&Value)) SetIsChecked(*b);
}

void TSwitch::ActionChange(TCustomAction* Sender) {
  TStyledControl::ActionChange(Sender);
  SetIsChecked(Sender->GetChecked());
}

void TSwitch::Click() {
  // The OnSwitch handler may free the switch; the guard reports that, and the inherited Click
  // (OnClick or the action) is then skipped.
  TFmxObjectGuard self(this);
  SetIsChecked(!FIsChecked);
  if (!self.Destroyed()) TStyledControl::Click();
}

bool TSwitch::GetNotifyEvent(System::StringView Name, System::TNotifyEvent& Value) const {
  // SameText compares without regard to case, so "onswitch" also names this event.
  if (!System::SameText(Name, u"OnSwitch")) return TStyledControl::GetNotifyEvent(Name, Value);
  Value = FOnSwitch;
  return true;
}

bool TSwitch::SetNotifyEvent(System::StringView Name, System::TNotifyEvent Value) {
  if (!System::SameText(Name, u"OnSwitch")) return TStyledControl::SetNotifyEvent(Name, std::move(Value));
  FOnSwitch = std::move(Value);
  return true;
}

void TSwitch::DeclarePublished(System::TPublished<TSwitch>& p) {
  p.Property(u"IsChecked", &TSwitch::GetIsChecked, &TSwitch::SetIsChecked).Default(false);
}

}  // namespace Fmx
