// Actions of the VCL substitute: commands with a caption, a checked and an
// enabled state, run by the controls linked to them.
//
// An action is owned like any component (by its form) and joins an action
// list that does not own it; either may be freed first. Controls linked to
// an action (IActionClient) follow its caption, checked and enabled states
// from the moment they link; a freed action unlinks them, and a freed client
// leaves the action.
#pragma once

#include "platform/vcl/KxPlatformVclExport.h"

#include <functional>
#include <vector>

#include "platform/rtl/System.Classes.Components.h"
#include "platform/rtl/System.Classes.h"

namespace Vcl {

class TAction;
class TActionList;

// What a control linked to an action hears.
class KX_VCL_API IActionClient {
public:
  // The action's caption, checked or enabled state changed (or the link
  // was just made): copy them.
  virtual void ActionChanged(TAction* Action) = 0;
  // The action is being freed: drop the link.
  virtual void ActionFreed(TAction* Action) = 0;

protected:
  ~IActionClient() = default;
};

class KX_VCL_API TAction : public System::TComponent {
  KX_CLASS_REF(TAction, System::TComponent, System::TComponentClassRef)
public:
  // Enabled, not checked.
  explicit TAction(System::TComponent* AOwner);
  // Leaves its list and unlinks its clients.
  ~TAction() override;

  TActionList* GetActionList() const { return FActionList; }
  void SetActionList(TActionList* Value);

  const System::String& GetCaption() const { return FCaption; }
  void SetCaption(const System::String& Value);
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Execute toggles Checked before OnExecute runs.
  bool GetAutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }

  const System::TNotifyEvent& GetOnExecute() const { return FOnExecute; }
  void SetOnExecute(System::TNotifyEvent Value) { FOnExecute = std::move(Value); }
  const System::TNotifyEvent& GetOnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(System::TNotifyEvent Value) { FOnUpdate = std::move(Value); }

  // Fires OnUpdate (the handler sets Enabled and Checked); True when there
  // is a handler.
  virtual bool Update();
  // Update first; then, when the action is enabled, AutoCheck's toggle and
  // OnExecute. True when the action ran.
  virtual bool Execute();

  void AddClient(IActionClient* Client);
  void RemoveClient(IActionClient* Client);

private:
  friend class TActionList;
  void Changed();

  TActionList* FActionList = nullptr;
  System::String FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  bool FAutoCheck = false;
  System::TNotifyEvent FOnExecute;
  System::TNotifyEvent FOnUpdate;
  std::vector<IActionClient*> FClients;
};

// The actions of a form, in the order they joined.
class KX_VCL_API TActionList : public System::TComponent {
  KX_CLASS_REF(TActionList, System::TComponent, System::TComponentClassRef)
public:
  explicit TActionList(System::TComponent* AOwner) : System::TComponent(AOwner) {}
  // Its actions stay, without a list.
  ~TActionList() override;

  int GetActionCount() const { return int(FActions.size()); }
  // Raises EListError for an index outside the list.
  TAction* GetAction(int Index) const;
  // Updates every action, as an application does while it waits for input.
  void UpdateActions();

private:
  friend class TAction;
  std::vector<TAction*> FActions;  // not owned
};

}  // namespace Vcl
