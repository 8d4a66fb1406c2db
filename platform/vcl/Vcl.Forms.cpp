/*
 * Builds windowless forms: OnCreate fires from AfterConstruction, and ShowModal takes its result
 * from the process-wide modal handler. GetParentForm walks the parent chain, and Application
 * returns a root owner that is created on first use.
 */
#include "platform/vcl/Vcl.Forms.h"

namespace Vcl {

namespace {

TShowModalHandler& ModalHandler() {
  static TShowModalHandler handler;
  return handler;
}

class TApplication final : public System::TComponent {
public:
  TApplication() : System::TComponent(nullptr) {}
};

}  // namespace

TCustomForm::TCustomForm(System::TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(GetControlStyle() + TControlStyle{TControlStyleItem::csAcceptsControls});
}

void TCustomForm::AfterConstruction() {
  TWinControl::AfterConstruction();
  DoCreate();
}

TModalResult TCustomForm::ShowModal() {
  // Resetting first keeps a ModalResult left over from an earlier ShowModal from being taken as
  // this call's answer.
  FModalResult = mrNone;
  DoShow();
  // A copy: the handler may install another one while it runs.
  const TShowModalHandler handler = ModalHandler();
  TModalResult result = handler ? handler(this) : mrCancel;
  // If the handler returns mrNone after a button has set ModalResult to mrOk, the result is mrOk.
  // If nothing set ModalResult, the result is mrCancel.
  if (result == mrNone) result = FModalResult != mrNone ? FModalResult : mrCancel;
  FModalResult = result;
  return result;
}

void TCustomForm::DoCreate() {
  if (FOnCreate) FOnCreate(this);
}

void TCustomForm::DoShow() {
  if (FOnShow) FOnShow(this);
}

TCustomForm* GetParentForm(TControl* Control) {
  for (TControl* c = Control; c; c = c->GetParent())
    if (auto* form = dynamic_cast<TCustomForm*>(c)) return form;
  return nullptr;
}

void SetShowModalHandler(TShowModalHandler Handler) { ModalHandler() = std::move(Handler); }

System::TComponent* Application() {
  static System::TObjectPtr<TApplication> application(System::New<TApplication>());
  return application.get();
}

}  // namespace Vcl
