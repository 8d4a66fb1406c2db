/*
 * Implements actions and action lists. Each setter stores a changed value and calls Changed, which
 * tells every linked client. An action keeps its list's FActions vector current as it joins or
 * leaves. The destructor of either side clears the other's link, so neither keeps a pointer to a
 * freed object.
 */
#include "platform/vcl/Vcl.ActnList.h"

#include <algorithm>

#include "platform/rtl/System.SysUtils.h"

namespace Vcl {

TAction::TAction(System::TComponent* AOwner) : System::TComponent(AOwner) {}

TAction::~TAction() {
  // Leaving the list first takes this action out of the list's vector before any client hears that
  // the action is being freed.
  SetActionList(nullptr);
  // A client may unlink itself while it hears: take the list first.
  std::vector<IActionClient*> clients;
  clients.swap(FClients);
  for (IActionClient* c : clients) c->ActionFreed(this);
}

void TAction::SetActionList(TActionList* Value) {
  // Setting the same list again does nothing, so an action is never pushed into FActions twice.
  if (Value == FActionList) return;
  if (FActionList) {
    auto& list = FActionList->FActions;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  FActionList = Value;
  if (FActionList) FActionList->FActions.push_back(this);
}

void TAction::SetCaption(const System::String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Changed();
}

void TAction::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  Changed();
}

void TAction::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Changed();
}

bool TAction::Update() {
  if (!FOnUpdate) return false;
  FOnUpdate(this);
  return true;
}

bool TAction::Execute() {
  // OnUpdate may change FEnabled, so the check comes after it. With AutoCheck, Checked flips
  // (false to true) and the clients hear of it through SetChecked before OnExecute runs.
  Update();
  if (!FEnabled) return false;
  if (FAutoCheck) SetChecked(!FChecked);
  if (FOnExecute) FOnExecute(this);
  return true;
}

void TAction::AddClient(IActionClient* Client) {
  // A null client or one already linked is ignored, so a client gets the first ActionChanged only
  // once.
  if (!Client || std::find(FClients.begin(), FClients.end(), Client) != FClients.end()) return;
  FClients.push_back(Client);
  Client->ActionChanged(this);
}

void TAction::RemoveClient(IActionClient* Client) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Client), FClients.end());
}

void TAction::Changed() {
  // By index: a client may unlink itself while it hears.
  for (std::size_t i = 0; i < FClients.size(); ++i) FClients[i]->ActionChanged(this);
}

TActionList::~TActionList() {
  // Clears each action's back link, so a later SetActionList or destructor never touches this
  // freed list.
  for (TAction* a : FActions) a->FActionList = nullptr;
}

TAction* TActionList::GetAction(int Index) const {
  if (Index < 0 || Index >= GetActionCount())
    throw System::EListError(System::Format(System::SListIndexError, {Index}));
  return FActions[std::size_t(Index)];
}

void TActionList::UpdateActions() {
  // A copy: an update handler may free an action.
  const std::vector<TAction*> actions = FActions;
  for (TAction* a : actions)
    if (std::find(FActions.begin(), FActions.end(), a) != FActions.end()) a->Update();
}

}  // namespace Vcl
