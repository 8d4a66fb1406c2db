// List boxes and combo boxes of the FMX substitute.
#include "platform/fmx/FMX.ListBox.h"

#include <algorithm>

#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

// ---------------------------------------------------------------------------
// TListBoxItem

int TListBoxItem::GetIndex() const {
  // The row's position is found by a linear search of the list box's vector; a row without a list
  // box gives -1.
  if (!FListBox) return -1;
  const auto& items = FListBox->FItems;
  return int(std::find(items.begin(), items.end(), this) - items.begin());
}

bool TListBoxItem::GetIsSelected() const { return FListBox && FListBox->GetSelected() == this; }

void TListBoxItem::SetIsSelected(bool Value) {
  // Deselecting clears ItemIndex only when this row is the selected one. With row 2 selected,
  // SetIsSelected(false) on row 0 returns early.
  if (!FListBox || Value == GetIsSelected()) return;
  FListBox->SetItemIndex(Value ? GetIndex() : -1);
}

void TListBoxItem::ParentChanged() {
  TTextControl::ParentChanged();
  auto* listBox = dynamic_cast<TListBox*>(GetParent());
  // Membership follows parenting. A move between list boxes removes the row from the old one,
  // fixing its ItemIndex, before appending it to the new one.
  if (listBox == FListBox) return;
  if (FListBox) FListBox->ItemRemoved(this);
  FListBox = listBox;
  if (listBox) listBox->ItemAdded(this);
}

void TListBoxItem::DeclarePublished(System::TPublished<TListBoxItem>& p) {
  p.Property(u"ImageIndex", &TListBoxItem::GetImageIndex, &TListBoxItem::SetImageIndex).Default(-1);
}

// ---------------------------------------------------------------------------
// TListBox

TListBox::~TListBox() {
  // Deleted without Free: rows still held forget the list box.
  for (TListBoxItem* item : FItems) item->FListBox = nullptr;
}

TListBoxItem* TListBox::GetListItem(int Index) const {
  // Out-of-range access throws EListError rather than returning null.
  if (Index < 0 || Index >= GetCount()) throw System::EListError(System::Format(System::SListIndexError, {Index}));
  return FItems[std::size_t(Index)];
}

void TListBox::Clear() {
  BeginUpdate();
  // Each row leaves the list as it goes.
  while (!FItems.empty()) System::Free(FItems.back());
  // Set directly, not through SetItemIndex, so clearing fires no OnChange.
  FItemIndex = -1;
  EndUpdate();
}

void TListBox::SetItemIndex(int Value) {
  // Any out-of-range value becomes -1; e.g. 5 in a three-row list selects nothing.
  if (Value < 0 || Value >= GetCount()) Value = -1;
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  // The handler is copied first, so a handler that replaces OnChange while running keeps its own
  // function object alive.
  if (System::TNotifyEvent handler = FOnChange) handler(this);
}

// Indexing relies on FItemIndex staying in range, which SetItemIndex and ItemRemoved maintain.
TListBoxItem* TListBox::GetSelected() const { return FItemIndex >= 0 ? FItems[std::size_t(FItemIndex)] : nullptr; }

void TListBox::SetItemHeight(float Value) {
  FItemHeight = Value;
  // The stored height is kept even when not positive, but only positive heights reach rows;
  // ItemAdded applies it to later rows.
  if (Value > 0)
    for (TListBoxItem* item : FItems) item->SetHeight(Value);
}

void TListBox::SetImages(System::TComponent* Value) {
  if (Value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  // Registering for free notification makes Notification hear when the image component is freed.
  if (Value) Value->FreeNotification(this);
}

void TListBox::Notification(System::TComponent* AComponent, System::TOperation Operation) {
  TStyledControl::Notification(AComponent, Operation);
  // On opRemove the reference is dropped without RemoveFreeNotification, since that component is
  // going away.
  if (Operation == System::TOperation::opRemove && AComponent == FImages) FImages = nullptr;
}

void TListBox::ItemAdded(TListBoxItem* Item) {
  FItems.push_back(Item);
  if (FItemHeight > 0) Item->SetHeight(FItemHeight);
}

void TListBox::ItemRemoved(TListBoxItem* Item) {
  const int index = int(std::find(FItems.begin(), FItems.end(), Item) - FItems.begin());
  // A row that is not in the vector gives an index equal to the count and is ignored.
  if (index >= GetCount()) return;
  FItems.erase(FItems.begin() + index);
  // Rows after the removed one shift down. With ItemIndex 3, removing row 1 makes it 2; removing
  // row 3 clears it. No OnChange fires.
  if (index == FItemIndex)
    FItemIndex = -1;
  else if (index < FItemIndex)
    --FItemIndex;
}

bool TListBox::GetNotifyEvent(System::StringView Name, System::TNotifyEvent& Value) const {
  // Only OnChange is handled by name, compared without regard to case; other names go to the base
  // class.
  if (!System::SameText(Name, u"OnChange")) return TStyledControl::GetNotifyEvent(Name, Value);
  Value = FOnChange;
  return true;
}

bool TListBox::SetNotifyEvent(System::StringView Name, System::TNotifyEvent Value) {
  if (!System::SameText(Name, u"OnChange")) return TStyledControl::SetNotifyEvent(Name, std::move(Value));
  FOnChange = std::move(Value);
  return true;
}

void TListBox::DeclarePublished(System::TPublished<TListBox>& p) {
  p.Property(u"ItemHeight", &TListBox::GetItemHeight, &TListBox::SetItemHeight);
  p.Property(u"ItemIndex", &TListBox::GetItemIndex, &TListBox::SetItemIndex).Stored(false);
}

// ---------------------------------------------------------------------------
// TComboBox

TComboBox::TComboBox(System::TComponent* AOwner) : TStyledControl(AOwner), FItems(System::New<System::TStringList>()) {
  // Every change of the strings goes to ItemsChanged.
  FItems->SetOnChange([this](System::TObject* Sender) { ItemsChanged(Sender); });
}

TComboBox::~TComboBox() { System::Free(FItems); }

void TComboBox::ItemsChanged(System::TObject*) {
  // Only an index past the new count is cleared, without OnChange; e.g. index 4 becomes -1 when
  // three strings remain.
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
}

void TComboBox::SetItemIndex(int Value) {
  // Out-of-range values become -1, and the handler is copied before the call, as in TListBox.
  if (Value < 0 || Value >= GetCount()) Value = -1;
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  if (System::TNotifyEvent handler = FOnChange) handler(this);
}

System::String TComboBox::GetText() const {
  // No selection gives an empty string.
  return FItemIndex >= 0 ? FItems->GetStrings(FItemIndex) : System::String();
}

System::TObject* TComboBox::GetSelectedObject() const {
  return FItemIndex >= 0 ? FItems->GetObjects(FItemIndex) : nullptr;
}

void TComboBox::SetData(const TValue& Value) {
  // Only int64 values are taken. They are clamped to -1..Count, and Count then maps to -1; e.g.
  // 10000000000 with 3 items becomes 3, then -1.
  if (const auto* i = std::get_if<int64_t>(&Value)) SetItemIndex(int(std::clamp<int64_t>(*i, -1, GetCount())));
}

bool TComboBox::GetNotifyEvent(System::StringView Name, System::TNotifyEvent& Value) const {
  if (!System::SameText(Name, u"OnChange")) return TStyledControl::GetNotifyEvent(Name, Value);
  Value = FOnChange;
  return true;
}

bool TComboBox::SetNotifyEvent(System::StringView Name, System::TNotifyEvent Value) {
  if (!System::SameText(Name, u"OnChange")) return TStyledControl::SetNotifyEvent(Name, std::move(Value));
  FOnChange = std::move(Value);
  return true;
}

void TComboBox::DeclarePublished(System::TPublished<TComboBox>& p) {
  p.Property(u"Items", &TComboBox::GetItems, &TComboBox::SetItems);
  // The default -1 keeps an unselected index from being stored.
  p.Property(u"ItemIndex", &TComboBox::GetItemIndex, &TComboBox::SetItemIndex).Default(-1);
}

}  // namespace Fmx
