// The tab control of the FMX substitute.
#include "platform/fmx/FMX.TabControl.h"

#include <algorithm>

#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

int TTabItem::GetIndex() const {
  if (!FTabControl) return -1;
  const auto& tabs = FTabControl->FTabs;
  // With three tabs and this one second, the result is 1; FTabControl is set only while the tab is
  // in FTabs, so the search finds it.
  return int(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

bool TTabItem::GetIsSelected() const { return FTabControl && FTabControl->GetActiveTab() == this; }

void TTabItem::ParentChanged() {
  TTextControl::ParentChanged();
  auto* tabControl = dynamic_cast<TTabControl*>(GetParent());
  // Moving among children of the same control changes nothing, so the tab keeps its index.
  if (tabControl == FTabControl) return;
  // The tab leaves its old control before joining the new one, where it is appended as the last
  // tab.
  if (FTabControl) FTabControl->TabRemoved(this);
  FTabControl = tabControl;
  if (tabControl) tabControl->TabAdded(this);
}

TTabControl::~TTabControl() {
  // Deleted without Free: tabs still held forget the control.
  for (TTabItem* tab : FTabs) tab->FTabControl = nullptr;
}

TTabItem* TTabControl::GetTab(int Index) const {
  if (Index < 0 || Index >= GetTabCount()) throw System::EListError(System::Format(System::SListIndexError, {Index}));
  return FTabs[std::size_t(Index)];
}

void TTabControl::SetTabIndex(int Value) {
  // Any index outside the tabs becomes -1; for example 5 with three tabs leaves no tab active.
  if (Value < 0 || Value >= GetTabCount()) Value = -1;
  if (Value == FTabIndex) return;
  FTabIndex = Value;
  if (System::TNotifyEvent handler = FOnChange) handler(this);
}

void TTabControl::SetActiveTab(TTabItem* Value) {
  // A null tab or a tab of another control gives -1.
  SetTabIndex(Value && Value->GetTabControl() == this ? Value->GetIndex() : -1);
}

void TTabControl::TabRemoved(TTabItem* Tab) {
  const int index = int(std::find(FTabs.begin(), FTabs.end(), Tab) - FTabs.begin());
  // A tab not in the list leaves the list and TabIndex unchanged.
  if (index >= GetTabCount()) return;
  FTabs.erase(FTabs.begin() + index);
  // With tabs A B C and C active (2), removing A gives index 1, still C; removing the active tab
  // leaves none. OnChange is not fired here.
  if (index == FTabIndex)
    FTabIndex = -1;
  else if (index < FTabIndex)
    --FTabIndex;
}

void TTabControl::DeclarePublished(System::TPublished<TTabControl>& p) {
  p.Property(u"TabIndex", &TTabControl::GetTabIndex, &TTabControl::SetTabIndex).Default(-1);
}

}  // namespace Fmx
