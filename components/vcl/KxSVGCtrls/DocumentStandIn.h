// A stand-in for the document component until it lands: the few members the
// image and screen controls use, with the same names.
#pragma once

#include "common/KxCommon/KxGenerics.Collections.h"
#include "platform/rtl/System.Classes.Components.h"
#include "svg/core/KxSVG/Document.h"

namespace KxVcl {

// Interface a viewer control implements so the document component can reach it as a component, to
// register free notification, and can tell it that the document changed.
class ISVGViewer : public System::IInterface {
public:
  virtual System::TComponent* GetComponent() = 0;
  virtual void DoSVGChanged(System::TObject* Sender) = 0;

protected:
  // The destructor is protected and non-virtual, so a viewer cannot be deleted through this
  // interface.
  ~ISVGViewer() = default;
};

inline constexpr System::TGUID IID_ISVGViewer{
    0xD28D19B3, 0xB081, 0x4AE9, {0xBC, 0x08, 0x65, 0x1F, 0xD2, 0xF2, 0x39, 0x43}};

class TKxSVGDocument : public System::TComponent {
  KX_CLASS_REF(TKxSVGDocument, System::TComponent, System::TComponentClassRef)
public:
  explicit TKxSVGDocument(System::TComponent* AOwner)
      : System::TComponent(AOwner),
        FSVG(System::New<TSVGDocument>(nullptr)),
        FViewers(System::New<Kx::TKxAssignList<ISVGViewer*>>()) {
    // Every change of the wrapped document is passed on through Change to each viewer in the list.
    FSVG->SetOnChange([this](System::TObject*) { Change(); });
    FViewers->SetOnNotify(
        [this](System::TObject*, ISVGViewer* const& Item, System::Generics::TCollectionNotification Action) {
          // Adding a viewer asks for a free notification from its component, so that Notification
          // can drop it when that component is freed. Removing or extracting the viewer cancels
          // that request.
          if (Action == System::Generics::TCollectionNotification::cnAdded) FreeNotification(Item->GetComponent());
          if (Action == System::Generics::TCollectionNotification::cnRemoved ||
              Action == System::Generics::TCollectionNotification::cnExtracted)
            RemoveFreeNotification(Item->GetComponent());
        });
  }
  ~TKxSVGDocument() override {
    System::Free(FSVG);
    System::Free(FViewers);
  }
  TSVGDocument* GetSVG() const { return FSVG; }
  Kx::TKxAssignList<ISVGViewer*>* GetViewers() const { return FViewers; }
  virtual void Change() {
    // The loop runs over a copy, so a viewer that changes the list from DoSVGChanged does not
    // disturb the iteration.
    std::vector<ISVGViewer*> viewers(FViewers->begin(), FViewers->end());
    for (ISVGViewer* v : viewers) v->DoSVGChanged(this);
  }

protected:
  void Notification(System::TComponent* AComponent, System::TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    if (Operation != System::TOperation::opRemove) return;
    // Removing the freed viewer also fires the list's cnRemoved notify, which cancels its free
    // notification.
    if (auto* viewer = static_cast<ISVGViewer*>(System::Supports(AComponent, IID_ISVGViewer))) FViewers->Remove(viewer);
  }

private:
  TSVGDocument* FSVG;
  Kx::TKxAssignList<ISVGViewer*>* FViewers;
};

}  // namespace KxVcl
