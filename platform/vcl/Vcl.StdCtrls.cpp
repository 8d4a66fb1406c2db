/*
 * A click on a button control runs its linked action if it has one, and otherwise runs OnClick.
 * Each subclass adds its own step around that click: a button passes its modal result to its form,
 * and an unlinked check box toggles itself first. Action links are kept on both sides: the control
 * registers as a client of the action, and it drops its pointer when told the action is freed.
 */
#include "platform/vcl/Vcl.StdCtrls.h"

#include "platform/vcl/Vcl.Forms.h"

namespace Vcl {

// ---------------------------------------------------------------------------
// TButtonControl

TButtonControl::~TButtonControl() {
  if (FAction) FAction->RemoveClient(this);
}

void TButtonControl::SetAction(TAction* Value) {
  // Setting the same action again returns early, so the control is never added as a client twice.
  if (Value == FAction) return;
  if (FAction) FAction->RemoveClient(this);
  FAction = Value;
  if (FAction) FAction->AddClient(this);
}

void TButtonControl::Click() {
  if (!GetEnabled()) return;
  if (FAction)
    FAction->Execute();
  else if (FOnClick)
    FOnClick(this);
}

void TButtonControl::ActionChanged(TAction* Action) {
  FCaption = Action->GetCaption();
  SetEnabled(Action->GetEnabled());
}

void TButtonControl::ActionFreed(TAction* Action) {
  // Only the linked action clears the pointer; a notice from any other action is ignored.
  if (Action == FAction) FAction = nullptr;
}

// ---------------------------------------------------------------------------
// TButton

TButton::TButton(System::TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::Click() {
  if (!GetEnabled()) return;
  // The action may free the button (and its form).
  TControlGuard guard(this);
  TButtonControl::Click();
  // The guard is checked before FModalResult is read. With mrNone, the form's result is left
  // alone.
  if (guard.Destroyed() || FModalResult == System::mrNone) return;
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
}

// ---------------------------------------------------------------------------
// TCheckBox

TCheckBox::TCheckBox(System::TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::Click() {
  if (!GetEnabled()) return;
  // A check box linked to an action does not toggle itself; its Checked value follows the action
  // through ActionChanged.
  if (GetAction()) {
    TButtonControl::Click();
    return;
  }
  // The box is toggled before OnClick runs, so the handler sees the new state.
  FChecked = !FChecked;
  TButtonControl::Click();
}

void TCheckBox::ActionChanged(TAction* Action) {
  TButtonControl::ActionChanged(Action);
  FChecked = Action->GetChecked();
}

// ---------------------------------------------------------------------------
// TMemo

TMemo::TMemo(System::TComponent* AOwner) : TWinControl(AOwner), FLines(System::New<System::TStringList>()) {
  SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() { System::Free(FLines); }

}  // namespace Vcl
