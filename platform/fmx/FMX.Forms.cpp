// Forms of the FMX substitute.
#include "platform/fmx/FMX.Forms.h"

#include <mutex>

#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

namespace {

struct TModalHookSlot {
  std::mutex Lock;
  TShowModalHook Hook;
};

TModalHookSlot& ModalHookSlot() {
  static TModalHookSlot slot;
  return slot;
}

// The application component has no owner; its one instance is made by Application().
class TApplication final : public System::TComponent {
public:
  TApplication() : System::TComponent(nullptr) {}
};

// Hands out a copy taken under the lock, so ShowModal calls the hook unlocked and the hook may
// replace itself through SetShowModalHook.
TShowModalHook CurrentModalHook() {
  TModalHookSlot& slot = ModalHookSlot();
  std::lock_guard lock(slot.Lock);
  return slot.Hook;
}

}  // namespace

TShowModalHook SetShowModalHook(TShowModalHook Hook) {
  TModalHookSlot& slot = ModalHookSlot();
  std::lock_guard lock(slot.Lock);
  return std::exchange(slot.Hook, std::move(Hook));
}

void TForm::AfterConstruction() {
  TScene::AfterConstruction();
  // The handler is copied before the call, so it runs to its end even if it reassigns OnCreate.
  if (System::TNotifyEvent handler = FOnCreate) handler(this);
}

System::TModalResult TForm::ShowModal() {
  TFmxObjectGuard self(this);
  // Each show starts from mrNone, so a result left from an earlier show does not decide this one.
  FModalResult = System::mrNone;
  FVisible = true;
  if (System::TNotifyEvent handler = FOnShow) handler(this);
  // A destroyed form returns at once, before any member is touched again.
  if (self.Destroyed()) return System::mrCancel;
  System::TModalResult result = System::mrNone;
  if (TShowModalHook hook = CurrentModalHook()) result = hook(this);
  if (self.Destroyed()) return System::mrCancel;
  // Example: a hook that sets ModalResult to mrOk and answers mrNone gives mrOk; one that does
  // neither gives mrCancel.
  if (result != System::mrNone) FModalResult = result;
  if (FModalResult == System::mrNone) FModalResult = System::mrCancel;
  FVisible = false;
  return FModalResult;
}

void TForm::DeclarePublished(System::TPublished<TForm>& p) {
  p.Property(u"Caption", &TForm::GetCaption, &TForm::SetCaption);
  p.Property(u"ClientWidth", &TForm::GetClientWidth, &TForm::SetClientWidth);
  p.Property(u"ClientHeight", &TForm::GetClientHeight, &TForm::SetClientHeight);
  p.Property(u"BorderStyle", &TForm::GetBorderStyle, &TForm::SetBorderStyle).Default(TFmxFormBorderStyle::Sizeable);
}

System::TComponent* Application() {
  // Built on the first call; the static TObjectPtr frees the application, and what it owns, when
  // the process ends.
  static System::TObjectPtr<TApplication> application(System::New<TApplication>());
  return application.get();
}

}  // namespace Fmx
