// Actions and action lists of the FMX substitute.
#include "platform/fmx/FMX.ActnList.h"

#include <algorithm>

#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

// ---------------------------------------------------------------------------
// TCustomAction

TCustomAction::~TCustomAction() {
  // Deleted without Free: the list and the controls still forget it.
  *FAlive = false;
  SetActionList(nullptr);
  while (!FClients.empty()) FClients.back()->SetAction(nullptr);
}

void TCustomAction::BeforeDestruction() {
  *FAlive = false;
  SetActionList(nullptr);
  while (!FClients.empty()) FClients.back()->SetAction(nullptr);
  System::TComponent::BeforeDestruction();
}

void TCustomAction::SetActionList(TActionList* Value) {
  if (Value == FActionList) return;
  if (FActionList) std::erase(FActionList->FActions, this);
  FActionList = Value;
  if (Value) Value->FActions.push_back(this);
}

int TCustomAction::GetIndex() const {
  if (!FActionList) return -1;
  const auto& actions = FActionList->FActions;
  return int(std::find(actions.begin(), actions.end(), this) - actions.begin());
}

void TCustomAction::Changed() {
  // A control's handler may unbind controls, or free the action: walk over
  // a copy, skipping those no longer bound.
  const std::shared_ptr<bool> alive = FAlive;
  const std::vector<TStyledControl*> clients = FClients;
  for (TStyledControl* client : clients) {
    if (!*alive) return;
    if (std::find(FClients.begin(), FClients.end(), client) != FClients.end()) client->ActionChange(this);
  }
}

void TCustomAction::SetText(const System::String& Value) {
  if (Value == FText) return;
  FText = Value;
  Changed();
}

void TCustomAction::SetHint(const System::String& Value) {
  if (Value == FHint) return;
  FHint = Value;
  Changed();
}

void TCustomAction::SetImageIndex(int32_t Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed();
}

void TCustomAction::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Changed();
}

void TCustomAction::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed();
}

void TCustomAction::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  Changed();
}

// Handlers are called through copies, so that they may free the action.
bool TCustomAction::Update() {
  System::TNotifyEvent handler = FOnUpdate;
  if (!handler) return false;
  handler(this);
  return true;
}

bool TCustomAction::Execute() {
  const std::shared_ptr<bool> alive = FAlive;
  Update();
  if (!*alive || !FEnabled) return false;
  if (FAutoCheck) SetChecked(!FChecked);
  System::TNotifyEvent handler = FOnExecute;
  if (!handler) return false;
  handler(this);
  return true;
}

void TCustomAction::DeclarePublished(System::TPublished<TCustomAction>& p) {
  p.Property(u"Text", &TCustomAction::GetText, &TCustomAction::SetText);
  p.Property(u"Hint", &TCustomAction::GetHint, &TCustomAction::SetHint);
  p.Property(u"ImageIndex", &TCustomAction::GetImageIndex, &TCustomAction::SetImageIndex).Default(-1);
  p.Property(u"Enabled", &TCustomAction::GetEnabled, &TCustomAction::SetEnabled).Default(true);
  p.Property(u"Visible", &TCustomAction::GetVisible, &TCustomAction::SetVisible).Default(true);
  p.Property(u"Checked", &TCustomAction::GetChecked, &TCustomAction::SetChecked).Default(false);
  p.Property(u"AutoCheck", &TCustomAction::GetAutoCheck, &TCustomAction::SetAutoCheck).Default(false);
}

// ---------------------------------------------------------------------------
// TActionList

TActionList::~TActionList() {
  // Deleted without Free: the actions stay with their owners, outside a list.
  for (TCustomAction* action : FActions) action->FActionList = nullptr;
}

void TActionList::BeforeDestruction() {
  // Each action leaves the list as it goes.
  while (!FActions.empty()) System::Free(FActions.back());
  System::TComponent::BeforeDestruction();
}

TCustomAction* TActionList::GetAction(int Index) const {
  if (Index < 0 || Index >= GetActionCount())
    throw System::EListError(System::Format(System::SListIndexError, {Index}));
  return FActions[std::size_t(Index)];
}

void TActionList::UpdateActions() {
  // An update handler may free actions: walk over a copy, skipping those
  // that left the list.
  const std::vector<TCustomAction*> actions = FActions;
  for (TCustomAction* action : actions)
    if (std::find(FActions.begin(), FActions.end(), action) != FActions.end()) action->Update();
}

}  // namespace Fmx
