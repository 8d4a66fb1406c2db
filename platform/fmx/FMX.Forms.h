// Forms of the FMX substitute, without a window: a form is the scene its
// controls belong to (TScene), sized by its client size.
//
// OnCreate fires once the form is built (System::New runs AfterConstruction
// after the most derived constructor, so a descendant's handler set there
// fires). ShowModal fires OnShow, then runs the process's modal hook, which
// stands for the modal message loop: a test sets it, and it acts on the
// form (setting ModalResult, executing actions) and may answer a result.
// ShowModal answers the hook's result when it is not mrNone, else the
// form's ModalResult, else mrCancel (the form was closed); without a hook,
// as a user who closes the form at once. The form's ModalResult holds the
// answer afterwards.
#pragma once

#include <functional>

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.UITypes.h"

namespace Fmx {

KX_ENUM(TFmxFormBorderStyle, None, Single, Sizeable, ToolWindow, SizeToolWin)

class TForm;

// The modal message loop of a form shown modally.
using TShowModalHook = std::function<System::TModalResult(TForm* Form)>;
// Sets the hook of every form of the process (null for none); answers the
// hook it replaces, so a test can put it back.
KX_FMX_API TShowModalHook SetShowModalHook(TShowModalHook Hook);

class KX_FMX_API TForm : public TScene {
  KX_CLASS_REF(TForm, TScene, System::TComponentClassRef)
public:
  explicit TForm(System::TComponent* AOwner) : TScene(AOwner) {}
  // Fires OnCreate.
  void AfterConstruction() override;

  const System::String& GetCaption() const { return FCaption; }
  void SetCaption(const System::String& Value) { FCaption = Value; }
  // The client size is the scene's size.
  int32_t GetClientWidth() const { return int32_t(GetSize().cx); }
  void SetClientWidth(int32_t Value) { SetSize(float(Value), GetSize().cy); }
  int32_t GetClientHeight() const { return int32_t(GetSize().cy); }
  void SetClientHeight(int32_t Value) { SetSize(GetSize().cx, float(Value)); }
  // Stored only.
  TFmxFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFmxFormBorderStyle Value) { FBorderStyle = Value; }
  // True while the form is shown.
  bool GetVisible() const { return FVisible; }

  System::TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(System::TModalResult Value) { FModalResult = Value; }
  // See above. A form that an OnShow handler or the hook frees answers
  // mrCancel.
  System::TModalResult ShowModal();

  const System::TNotifyEvent& GetOnCreate() const { return FOnCreate; }
  void SetOnCreate(System::TNotifyEvent Value) { FOnCreate = std::move(Value); }
  const System::TNotifyEvent& GetOnShow() const { return FOnShow; }
  void SetOnShow(System::TNotifyEvent Value) { FOnShow = std::move(Value); }

  // Published: Caption, ClientWidth, ClientHeight, BorderStyle.
  static void DeclarePublished(System::TPublished<TForm>& p);

private:
  System::String FCaption;
  TFmxFormBorderStyle FBorderStyle = TFmxFormBorderStyle::Sizeable;
  bool FVisible = false;
  System::TModalResult FModalResult = System::mrNone;
  System::TNotifyEvent FOnCreate;
  System::TNotifyEvent FOnShow;
};

// The application object, owner of forms and dialogs that belong to no
// other component. It lives until the process ends and frees what it still
// owns then.
KX_FMX_API System::TComponent* Application();

}  // namespace Fmx
