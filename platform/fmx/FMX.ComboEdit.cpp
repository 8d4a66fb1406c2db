// The combo edit of the FMX substitute.
#include "platform/fmx/FMX.ComboEdit.h"

#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

// The edit creates its choice list here and owns it; the destructor frees it, and SetItems copies
// into it with Assign rather than taking the given list.
TComboEdit::TComboEdit(System::TComponent* AOwner) : TCustomEdit(AOwner), FItems(System::New<System::TStringList>()) {}

TComboEdit::~TComboEdit() { System::Free(FItems); }

// ItemIndex is never stored but looked up from the text each time: with choices "a", "b" and text
// "b" it is 1, and any other text gives -1.
int TComboEdit::GetItemIndex() const { return FItems->IndexOf(GetText()); }

void TComboEdit::SetItemIndex(int Value) {
  // Only -1 through Count-1 pass: with three choices, 3 or -2 return without touching the text.
  if (Value < -1 || Value >= FItems->Count()) return;
  SetText(Value < 0 ? System::String() : FItems->GetStrings(Value));
}

void TComboEdit::CloseDropDown() {
  // An already closed list fires no OnClosePopup.
  if (!FDroppedDown) return;
  FDroppedDown = false;
  if (System::TNotifyEvent handler = FOnClosePopup) handler(this);
}

bool TComboEdit::GetNotifyEvent(System::StringView Name, System::TNotifyEvent& Value) const {
  if (!System::SameText(Name, u"OnClosePopup")) return TCustomEdit::GetNotifyEvent(Name, Value);
  Value = FOnClosePopup;
  return true;
}

bool TComboEdit::SetNotifyEvent(System::StringView Name, System::TNotifyEvent Value) {
  if (!System::SameText(Name, u"OnClosePopup")) return TCustomEdit::SetNotifyEvent(Name, std::move(Value));
  FOnClosePopup = std::move(Value);
  return true;
}

void TComboEdit::DeclarePublished(System::TPublished<TComboEdit>& p) {
  p.Property(u"Items", &TComboEdit::GetItems, &TComboEdit::SetItems);
  // Not stored, because ItemIndex is derived from Text and Items, which are stored.
  p.Property(u"ItemIndex", &TComboEdit::GetItemIndex, &TComboEdit::SetItemIndex).Stored(false);
}

}  // namespace Fmx
