// Forms of the VCL substitute, without windows: a form is a control with a
// caption, a client size, creation and show events and a modal result.
//
// ShowModal cannot run a message loop: it fires OnShow and asks the
// process's modal handler (SetShowModalHandler) how the form was closed. The
// handler stands for the user: it may work the form's controls (a button
// with a modal result sets the form's) and returns a result; mrNone leaves
// the form's own ModalResult, and without any the form counts as cancelled.
// Without a handler every modal form is cancelled.
#pragma once

#include "platform/vcl/KxPlatformVclExport.h"

#include <functional>

#include "platform/rtl/System.Classes.Components.h"
#include "platform/rtl/System.UITypes.h"
#include "platform/vcl/Vcl.Controls.h"

namespace Vcl {

using System::mrCancel;
using System::mrNone;
using System::mrOk;
using System::TModalResult;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter };

class KX_VCL_API TCustomForm : public TWinControl {
  KX_CLASS_REF(TCustomForm, TWinControl, System::TComponentClassRef)
public:
  explicit TCustomForm(System::TComponent* AOwner);
  // Fires OnCreate once the form is built (a descendant's constructor has
  // made its components and set the handler by then).
  void AfterConstruction() override;

  const System::String& GetCaption() const { return FCaption; }
  void SetCaption(const System::String& Value) { FCaption = Value; }
  TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value) { FBorderStyle = Value; }
  TPosition GetPosition() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  bool GetParentFont() const { return FParentFont; }
  void SetParentFont(bool Value) { FParentFont = Value; }
  // A form has no frame here: the client area is the whole form.
  void SetClientWidth(int32_t Value) { SetWidth(Value); }
  void SetClientHeight(int32_t Value) { SetHeight(Value); }

  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // ModalResult := mrNone, OnShow, then the handler's answer (see above),
  // which becomes ModalResult and is returned.
  virtual TModalResult ShowModal();

  const System::TNotifyEvent& GetOnCreate() const { return FOnCreate; }
  void SetOnCreate(System::TNotifyEvent Value) { FOnCreate = std::move(Value); }
  const System::TNotifyEvent& GetOnShow() const { return FOnShow; }
  void SetOnShow(System::TNotifyEvent Value) { FOnShow = std::move(Value); }

protected:
  virtual void DoCreate();
  virtual void DoShow();

private:
  System::String FCaption;
  TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
  TPosition FPosition = TPosition::poDefaultPosOnly;
  bool FParentFont = false;
  TModalResult FModalResult = mrNone;
  System::TNotifyEvent FOnCreate;
  System::TNotifyEvent FOnShow;
};

class KX_VCL_API TForm : public TCustomForm {
  KX_CLASS_REF(TForm, TCustomForm, System::TComponentClassRef)
public:
  using TCustomForm::TCustomForm;
};

// The form Control lies on (Control itself when it is one), or null.
KX_VCL_API TCustomForm* GetParentForm(TControl* Control);

using TShowModalHandler = std::function<TModalResult(TCustomForm* Form)>;
// The process's modal handler; an empty one cancels every modal form.
KX_VCL_API void SetShowModalHandler(TShowModalHandler Handler);

// The application object, owner of forms and dialogs that belong to no
// other component. It lives until the process ends and frees what it still
// owns then.
KX_VCL_API System::TComponent* Application();

}  // namespace Vcl
