/*
 * Implements the shared design-time helpers: help topics and their window, lookup of the current
 * module's form editor, and creation of designed components through it. TDesignComponentsMade
 * keeps its list inside a hidden watcher component that takes a free notification from each added
 * component. A component freed elsewhere therefore drops out of the list before FreeAll could free
 * it again. CreateDesignComponent fills the list, and FreeAll empties it from the back.
 */
#include "design/KxSVGRegShared.h"

#include <vector>

#include "common/KxVclCommon/KxVclHelperFunctions.h"
#include "platform/rtl/System.Classes.Components.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/win/Winapi.Windows.h"

namespace Kx {

using namespace DesignIntf;
using System::String;

namespace {

constexpr char16_t SUnableToFindComponent[] = u"Unable to find component: ";
constexpr char16_t SUnableToCreateComponent[] = u"Unable to create component: ";

}  // namespace

String SVGHelpTopic(System::TClass Cls) {
  String topic = System::StringReplace(System::UnitName(Cls), u".", u"_");
  topic += u"_";
  topic += Cls->ClassName();
  return topic;
}

void DisplaySVGHelp(System::TClass Cls) {
  // The help folder is read from the current user's registry hive.
  DisplayHelpWindow(SVGHelpRegistryKey, SVGHelpFile, SVGHelpValueName, SVGHelpTopic(Cls), Winapi::HKEY_CURRENT_USER);
}

TIntfPtr<IOTAFormEditor> CurrentFormEditor() {
  TIntfPtr<IOTAModuleServices> services = Supports<IOTAModuleServices>(BorlandIDEServices.Get());
  TIntfPtr<IOTAModule> module = services ? services->CurrentModule() : nullptr;
  if (!module) return nullptr;
  // The first of the module's file editors that supports the form editor interface wins.
  for (int i = 0; i < module->GetModuleFileCount(); ++i)
    if (TIntfPtr<IOTAFormEditor> form = Supports<IOTAFormEditor>(module->GetModuleFileEditor(i).Get())) return form;
  return nullptr;
}

System::TComponent* CreateDesignComponent(IOTAFormEditor* FormEditor, const String& ParentName, const String& TypeName,
                                          const std::function<void()>& RegisterClasses,
                                          const std::function<bool(const System::TComponent*)>& Accepts,
                                          TDesignComponentsMade* Made) {
  TIntfPtr<IOTAComponent> container = FormEditor->FindComponent(ParentName);
  if (!container) throw System::Exception(SUnableToFindComponent + ParentName);
  // RegisterClasses runs only when this first try makes nothing.
  TIntfPtr<IOTAComponent> made = FormEditor->CreateComponent(container.Get(), TypeName, 0, 0, 10, 10);
  if (!made) {
    if (RegisterClasses) RegisterClasses();
    made = FormEditor->CreateComponent(container.Get(), TypeName, 0, 0, 10, 10);
    if (!made) throw System::Exception(SUnableToCreateComponent + TypeName);
  }
  System::TComponent* component = made->GetComponentHandle();
  // The rejected component is freed before raising, so it does not stay on the designed form.
  if (!component || (Accepts && !Accepts(component))) {
    System::Free(component);
    throw System::Exception(SUnableToCreateComponent + TypeName);
  }
  // It is added only after acceptance, so Made never holds a component freed here.
  if (Made) Made->Add(component);
  return component;
}

// ---------------------------------------------------------------------------
// TDesignComponentsMade

class TDesignComponentsMade::TWatcher final : public System::TComponent {
public:
  TWatcher() : TComponent(nullptr) {}
  std::vector<System::TComponent*> Made;

protected:
  void Notification(System::TComponent* AComponent, System::TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Erases every entry for the freed component, so FreeAll never frees it a second time.
    if (Operation == System::TOperation::opRemove) std::erase(Made, AComponent);
  }
};

TDesignComponentsMade::TDesignComponentsMade() : FWatcher(System::New<TWatcher>()) {}

// Freeing the watcher drops its links to the components still alive.
TDesignComponentsMade::~TDesignComponentsMade() { System::Free(FWatcher); }

void TDesignComponentsMade::Add(System::TComponent* Component) {
  // Registering first means a component freed by its owner or parent still reaches Notification.
  FWatcher->FreeNotification(Component);
  FWatcher->Made.push_back(Component);
}

void TDesignComponentsMade::FreeAll() {
  // Freeing one may free others (those it holds): they leave the list by
  // notification.
  while (!FWatcher->Made.empty()) {
    System::TComponent* last = FWatcher->Made.back();
    // Popped before freeing, so the component's own notification erases nothing, and components it
    // frees leave through Notification, keeping back() valid.
    FWatcher->Made.pop_back();
    System::Free(last);
  }
}

String SVGImageListCaption(const System::TComponent* List) {
  String caption;
  if (const System::TComponent* owner = List->GetOwner()) caption = owner->GetName() + u".";
  return caption + List->GetName() + u" SVG Image List";
}

// StartsText ignores case, so "id#3" counts as automatic too.
bool IsDocumentOwnID(const System::String& ID) { return !ID.empty() && !System::StartsText(u"ID#", ID); }

}  // namespace Kx
