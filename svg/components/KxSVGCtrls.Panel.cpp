/*
 * Runs the panels' generation watch through a hidden listener component that gets free
 * notifications for the panel and for the one control currently handed to the handler. Call turns
 * a freed control or panel into TSVGGenerationStopped after the handler returns, and
 * GeneratePanelControls catches it and reports whether the panel still exists. The remaining
 * functions are independent helpers: joining a document's viewers, clamping ScaleOriginal, and
 * fitting a root element into the panel's rectangle.
 */
#include "svg/components/KxSVGCtrls.Panel.Internal.h"

#include <utility>

#include "platform/rtl/System.Scopes.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/GraphicElement.h"

namespace KX_SVG_NAMESPACE {

// Hears, through free notification, when the panel or the watched control
// is freed. It has no owner, so the links are always made.
class TSVGGenerationWatch::TListener : public System::TComponent {
public:
  // With no owner the listener is freed only by the watch, and Panel is nulled by Notification
  // once the panel goes, which PanelFreed reads.
  explicit TListener(System::TComponent* APanel) : System::TComponent(nullptr), Panel(APanel) {}

  System::TComponent* Panel;
  System::TComponent* Control = nullptr;
  bool ControlFreed = false;

protected:
  // ControlFreed is kept apart from Control because the unwatch step in Call also nulls Control;
  // only this flag tells that the handler itself freed it.
  void Notification(System::TComponent* AComponent, System::TOperation Operation) override {
    if (Operation == System::TOperation::opRemove) {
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
  // The link runs both ways, so the listener hears the panel's destruction and the panel drops the
  // listener when either is freed.
  FListener->FreeNotification(Panel);
}

TSVGGenerationWatch::~TSVGGenerationWatch() {
  // A freed panel has already dropped the link and Panel is null, so only a live panel is
  // unlinked.
  if (FListener->Panel) FListener->RemoveFreeNotification(FListener->Panel);
  System::Free(FListener);
}

bool TSVGGenerationWatch::PanelFreed() const { return !FListener->Panel; }

void TSVGGenerationWatch::Call(System::TComponent* Control, const std::function<void()>& Handler) {
  // Reset for each call, so a control freed in an earlier call does not stop this one.
  FListener->Control = Control;
  FListener->ControlFreed = false;
  FListener->FreeNotification(Control);
  {
    // Unlinks the control even when the handler raises; exchange nulls Control so a later
    // notification cannot match it.
    System::TScopeExit unwatch([this] {
      if (FListener->Control) FListener->RemoveFreeNotification(std::exchange(FListener->Control, nullptr));
    });
    Handler();
    unwatch.End();
  }
  // Example: the handler frees the control, Notification sets ControlFreed, and the throw ends
  // GenerateControls before it fills the freed control's children.
  if (FListener->ControlFreed || !FListener->Panel) throw TSVGGenerationStopped{};
}

void SwitchViewerDocument(ISVGViewer* Viewer, TKxCustomSVGDocument* Old, TKxCustomSVGDocument* New) {
  // A document being destroyed is skipped, so the viewer is not removed from its viewer list.
  if (Old && !Old->GetComponentState().Contains(System::TComponentStateItem::csDestroying))
    Old->GetViewers()->Remove(Viewer);
  if (New) New->GetViewers()->Add(Viewer);
}

float ClampScaleOriginal(float Value) {
  // The negated test also catches NaN: -3 and NaN give 0.01, 250 gives 100, 2.5 stays.
  if (!(Value > 0)) return 0.01f;
  if (!(Value < 100)) return 100;
  return Value;
}

System::TMatrix FitPanelRoot(TSVGGraphicElement* Root, System::TRectF& Rect, TSVGImageWrapMode WrapMode,
                             float ScaleOriginal) {
  const System::TRectF bounds = Root->GetBoundsRect();
  const System::TSizeF size =
      ScaleSize(Rect.Width(), Rect.Height(), bounds.Width(), bounds.Height(), WrapMode, ScaleOriginal);
  // Example: Rect (10,20,200,200) with a scaled size of 50 x 30 becomes (10,20,60,50).
  Rect = System::TRectF(Rect.Left, Rect.Top, Rect.Left + size.cx, Rect.Top + size.cy);
  if (auto* document = dynamic_cast<TSVGDocument*>(Root))
    return document->GetViewMatrix(document->FitToRect(Rect, bounds), Rect);
  return Root->FitToRect(Rect);
}

bool GeneratePanelControls(TSVGGraphicElement* Root, TSVGControl* Panel, const System::TMatrix& M,
                           const System::TRectF& Rect, TSVGGenerationWatch& Watch,
                           const TSVGControlElementEvent& Callback) {
  try {
    Root->GenerateControls(Panel, M, Rect, Callback);
  } catch (const TSVGGenerationStopped&) {
    // A stop with the panel alive still returns true, so the caller keeps the controls made so
    // far.
    return !Watch.PanelFreed();
  }
  return true;
}

}  // namespace KX_SVG_NAMESPACE
