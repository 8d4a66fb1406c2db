/*
 * Implements the generation watch with a hidden listener component that receives free
 * notifications from the panel and from the control being handed to the handler. Call links the
 * control before the handler runs, unlinks it afterwards even if the handler throws, and then
 * raises TSVGGenerationStopped if the control or the panel went away meanwhile. The destructor
 * unlinks the panel only while it still exists.
 */
#include "svg/components/KxSVGCtrls.Generation.Internal.h"

#include <utility>

#include "platform/rtl/System.Scopes.h"

namespace KX_SVG_NAMESPACE {

// Hears, through free notification, when the panel or the watched control
// is freed. It has no owner, so the links are always made.
class TSVGGenerationWatch::TListener : public System::TComponent {
public:
  explicit TListener(System::TComponent* APanel) : System::TComponent(nullptr), Panel(APanel) {}

  System::TComponent* Panel;
  System::TComponent* Control = nullptr;
  bool ControlFreed = false;

protected:
  void Notification(System::TComponent* AComponent, System::TOperation Operation) override {
    if (Operation == System::TOperation::opRemove) {
      // Clearing Panel is what PanelFreed reports and what the destructor checks.
      if (AComponent == Panel) Panel = nullptr;
      if (AComponent == Control) {
        Control = nullptr;
        ControlFreed = true;
      }
    }
    System::TComponent::Notification(AComponent, Operation);
  }
};

TSVGGenerationWatch::TSVGGenerationWatch(System::TComponent* Panel) : FListener(System::New<TListener>(Panel)) {
  FListener->FreeNotification(Panel);
}

TSVGGenerationWatch::~TSVGGenerationWatch() {
  if (FListener->Panel) FListener->RemoveFreeNotification(FListener->Panel);
  System::Free(FListener);
}

bool TSVGGenerationWatch::PanelFreed() const { return !FListener->Panel; }

void TSVGGenerationWatch::Call(System::TComponent* Control, const std::function<void()>& Handler) {
  FListener->Control = Control;
  // Reset, so that a control freed during an earlier call does not stop this one.
  FListener->ControlFreed = false;
  FListener->FreeNotification(Control);
  {
    System::TScopeExit unwatch([this] {
      if (FListener->Control) FListener->RemoveFreeNotification(std::exchange(FListener->Control, nullptr));
    });
    Handler();
    unwatch.End();
  }
  if (FListener->ControlFreed || !FListener->Panel) throw TSVGGenerationStopped{};
}

}  // namespace KX_SVG_NAMESPACE
