// Actions and action lists of the FMX substitute.
//
// An action holds what its controls show (Text, Hint, ImageIndex, Enabled,
// Visible, Checked) and what they do (OnExecute). Every bound control
// (TStyledControl::SetAction) takes a change of that state at once. No
// application idles here, so nothing calls Update by itself: Execute calls
// it first, and a test (or a form) calls it where the idle loop would.
//
// Ownership: a form owns its actions as components; the action list only
// groups them. Freeing the list frees the actions it still holds; freeing
// an action takes it out of its list and unbinds its controls, so controls
// outlive the list safely.
#pragma once

#include <memory>
#include <vector>

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.Classes.h"

namespace Fmx {

class TActionList;

class KX_FMX_API TCustomAction : public System::TComponent {
  KX_CLASS_REF(TCustomAction, System::TComponent, System::TComponentClassRef)
public:
  explicit TCustomAction(System::TComponent* AOwner) : System::TComponent(AOwner) {}
  ~TCustomAction() override;
  // Leaves the list and unbinds every control, then the component's steps.
  void BeforeDestruction() override;

  // The list that groups the action (not its owner); null for none.
  TActionList* GetActionList() const { return FActionList; }
  void SetActionList(TActionList* Value);
  // The position in the list, -1 outside one.
  int GetIndex() const;

  // A change of each reaches the bound controls.
  const System::String& GetText() const { return FText; }
  void SetText(const System::String& Value);
  const System::String& GetHint() const { return FHint; }
  void SetHint(const System::String& Value);
  int32_t GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  // Whether Execute turns Checked over before OnExecute.
  bool GetAutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }

  // OnUpdate when set (Sender: the action); whether it was.
  virtual bool Update();
  // Update, then, when enabled: Checked turned over under AutoCheck and
  // OnExecute (Sender: the action). Whether OnExecute ran; a disabled
  // action does nothing and answers false, and so does one that its
  // OnUpdate freed.
  virtual bool Execute();

  // The bound controls, in the order they were bound.
  const std::vector<TStyledControl*>& GetClients() const { return FClients; }

  const System::TNotifyEvent& GetOnExecute() const { return FOnExecute; }
  void SetOnExecute(System::TNotifyEvent Value) { FOnExecute = std::move(Value); }
  const System::TNotifyEvent& GetOnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(System::TNotifyEvent Value) { FOnUpdate = std::move(Value); }

  // Published: Text, Hint, ImageIndex, Enabled, Visible, Checked, AutoCheck.
  static void DeclarePublished(System::TPublished<TCustomAction>& p);

private:
  friend class TStyledControl;
  friend class TActionList;
  void Changed();

  TActionList* FActionList = nullptr;
  std::vector<TStyledControl*> FClients;
  // False from the start of the action's Free on: a handler may free it.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  System::String FText;
  System::String FHint;
  int32_t FImageIndex = -1;
  bool FEnabled = true;
  bool FVisible = true;
  bool FChecked = false;
  bool FAutoCheck = false;
  System::TNotifyEvent FOnExecute;
  System::TNotifyEvent FOnUpdate;
};

class KX_FMX_API TAction : public TCustomAction {
  KX_CLASS_REF(TAction, TCustomAction, System::TComponentClassRef)
public:
  explicit TAction(System::TComponent* AOwner) : TCustomAction(AOwner) {}
};

// A group of actions, in the order they joined it.
class KX_FMX_API TActionList : public System::TComponent {
  KX_CLASS_REF(TActionList, System::TComponent, System::TComponentClassRef)
public:
  explicit TActionList(System::TComponent* AOwner) : System::TComponent(AOwner) {}
  ~TActionList() override;
  // Frees the actions still in the list, the last first.
  void BeforeDestruction() override;

  int GetActionCount() const { return int(FActions.size()); }
  // Raises EListError for an index outside the list.
  TCustomAction* GetAction(int Index) const;
  // Update of every action, in list order.
  void UpdateActions();

private:
  friend class TCustomAction;
  std::vector<TCustomAction*> FActions;
};

}  // namespace Fmx
