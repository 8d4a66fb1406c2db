// Standard controls of the VCL substitute, without windows: buttons and
// check boxes (which may run an action) and the memo.
#pragma once

#include "platform/vcl/KxPlatformVclExport.h"

#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.UITypes.h"
#include "platform/vcl/Vcl.ActnList.h"
#include "platform/vcl/Vcl.Controls.h"

namespace Vcl {

// A control with a caption that may be linked to an action: linked, it
// shows the action's caption and enabled state, and a click runs the
// action (which updates itself first and runs only while enabled).
class KX_VCL_API TButtonControl : public TWinControl, public IActionClient {
  KX_CLASS_REF(TButtonControl, TWinControl, System::TComponentClassRef)
public:
  explicit TButtonControl(System::TComponent* AOwner) : TWinControl(AOwner) {}
  // Leaves its action.
  ~TButtonControl() override;

  const System::String& GetCaption() const { return FCaption; }
  void SetCaption(const System::String& Value) { FCaption = Value; }
  TAction* GetAction() const { return FAction; }
  // Leaves the old action; copies the new one's states.
  void SetAction(TAction* Value);
  const System::TNotifyEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(System::TNotifyEvent Value) { FOnClick = std::move(Value); }

  // What a click of the user does; nothing while disabled.
  virtual void Click();

  void ActionChanged(TAction* Action) override;
  void ActionFreed(TAction* Action) override;

private:
  System::String FCaption;
  TAction* FAction = nullptr;
  System::TNotifyEvent FOnClick;
};

class KX_VCL_API TButton : public TButtonControl {
  KX_CLASS_REF(TButton, TButtonControl, System::TComponentClassRef)
public:
  // 75 x 25.
  explicit TButton(System::TComponent* AOwner);

  bool GetDefault() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  bool GetCancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  System::TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(System::TModalResult Value) { FModalResult = Value; }

  // The action or OnClick; then a modal result other than mrNone becomes
  // the parent form's.
  void Click() override;

private:
  bool FDefault = false;
  bool FCancel = false;
  System::TModalResult FModalResult = System::mrNone;
};

// A check box: a click toggles Checked, or, linked to an action, runs the
// action, whose Checked the box shows.
class KX_VCL_API TCheckBox : public TButtonControl {
  KX_CLASS_REF(TCheckBox, TButtonControl, System::TComponentClassRef)
public:
  // 97 x 17.
  explicit TCheckBox(System::TComponent* AOwner);

  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }

  void Click() override;
  void ActionChanged(TAction* Action) override;

private:
  bool FChecked = false;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line text: its lines, which the memo owns.
class KX_VCL_API TMemo : public TWinControl {
  KX_CLASS_REF(TMemo, TWinControl, System::TComponentClassRef)
public:
  // 185 x 89, word wrap on, no scroll bars.
  explicit TMemo(System::TComponent* AOwner);
  ~TMemo() override;

  System::TStrings* GetLines() const { return FLines; }
  void SetLines(System::TStrings* Value) { FLines->Assign(Value); }
  void Clear() { FLines->Clear(); }
  TScrollStyle GetScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value) { FScrollBars = Value; }
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { FWordWrap = Value; }

private:
  System::TStringList* FLines;
  TScrollStyle FScrollBars = TScrollStyle::ssNone;
  bool FWordWrap = true;
};

}  // namespace Vcl
