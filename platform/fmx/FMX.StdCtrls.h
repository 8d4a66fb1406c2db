// Standard controls of the FMX substitute, without a window: labels,
// buttons, switches, group boxes and panels.
//
// A label, button or group box shows a text (from its bound action when it
// has one, see TStyledControl). A click (SendClick) fires OnClick, or
// executes the bound action when the control has no OnClick.
#pragma once

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/KxPlatformFmxExport.h"

namespace Fmx {

class KX_FMX_API TLabel : public TTextControl {
  KX_CLASS_REF(TLabel, TTextControl, System::TComponentClassRef)
public:
  explicit TLabel(System::TComponent* AOwner) : TTextControl(AOwner) {}
};

// A push button; a bound action also gives it its ImageIndex.
class KX_FMX_API TButton : public TTextControl {
  KX_CLASS_REF(TButton, TTextControl, System::TComponentClassRef)
public:
  explicit TButton(System::TComponent* AOwner) : TTextControl(AOwner) {}
  // The image in the image list of the button's action list (stored only).
  int32_t GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value) { FImageIndex = Value; }

  // Published: ImageIndex.
  static void DeclarePublished(System::TPublished<TButton>& p);

protected:
  void ActionChange(TCustomAction* Sender) override;

private:
  int32_t FImageIndex = -1;
};

// An on/off switch. A change of IsChecked, in code, through the bound
// action's Checked or by a click, fires OnSwitch once. A click turns the
// switch over and then fires OnClick or executes the bound action (whose
// Checked, under AutoCheck, turns over with it and so agrees again).
class KX_FMX_API TSwitch : public TStyledControl {
  KX_CLASS_REF(TSwitch, TStyledControl, System::TComponentClassRef)
public:
  explicit TSwitch(System::TComponent* AOwner) : TStyledControl(AOwner) {}
  bool GetIsChecked() const { return FIsChecked; }
  void SetIsChecked(bool Value);

  TValue GetData() const override { return FIsChecked; }
  // A Boolean sets IsChecked; other values are ignored.
  void SetData(const TValue& Value) override;
  // "OnSwitch" by name, then the inherited ones.
  bool GetNotifyEvent(System::StringView Name, System::TNotifyEvent& Value) const override;
  bool SetNotifyEvent(System::StringView Name, System::TNotifyEvent Value) override;
  const System::TNotifyEvent& GetOnSwitch() const { return FOnSwitch; }
  void SetOnSwitch(System::TNotifyEvent Value) { FOnSwitch = std::move(Value); }

  // Published: IsChecked.
  static void DeclarePublished(System::TPublished<TSwitch>& p);

protected:
  // Takes the action's Checked as IsChecked.
  void ActionChange(TCustomAction* Sender) override;
  void Click() override;

private:
  bool FIsChecked = false;
  System::TNotifyEvent FOnSwitch;
};

class KX_FMX_API TGroupBox : public TTextControl {
  KX_CLASS_REF(TGroupBox, TTextControl, System::TComponentClassRef)
public:
  explicit TGroupBox(System::TComponent* AOwner) : TTextControl(AOwner) {}
};

class KX_FMX_API TPanel : public TStyledControl {
  KX_CLASS_REF(TPanel, TStyledControl, System::TComponentClassRef)
public:
  explicit TPanel(System::TComponent* AOwner) : TStyledControl(AOwner) {}
};

}  // namespace Fmx
