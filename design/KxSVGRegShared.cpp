#include "design/KxSVGRegShared.h"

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
  DisplayHelpWindow(SVGHelpRegistryKey, SVGHelpFile, SVGHelpValueName, SVGHelpTopic(Cls), Winapi::HKEY_CURRENT_USER);
}

TIntfPtr<IOTAFormEditor> CurrentFormEditor() {
  TIntfPtr<IOTAModuleServices> services = Supports<IOTAModuleServices>(BorlandIDEServices.Get());
  TIntfPtr<IOTAModule> module = services ? services->CurrentModule() : nullptr;
  if (!module) return nullptr;
  for (int i = 0; i < module->GetModuleFileCount(); ++i)
    if (TIntfPtr<IOTAFormEditor> form = Supports<IOTAFormEditor>(module->GetModuleFileEditor(i).Get())) return form;
  return nullptr;
}

System::TComponent* CreateDesignComponent(IOTAFormEditor* FormEditor, const String& ParentName, const String& TypeName,
                                          const std::function<void()>& RegisterClasses) {
  TIntfPtr<IOTAComponent> container = FormEditor->FindComponent(ParentName);
  if (!container) throw System::Exception(SUnableToFindComponent + ParentName);
  TIntfPtr<IOTAComponent> made = FormEditor->CreateComponent(container.Get(), TypeName, 0, 0, 10, 10);
  if (!made) {
    if (RegisterClasses) RegisterClasses();
    made = FormEditor->CreateComponent(container.Get(), TypeName, 0, 0, 10, 10);
    if (!made) throw System::Exception(SUnableToCreateComponent + TypeName);
  }
  return made->GetComponentHandle();
}

String SVGImageListCaption(const System::TComponent* List) {
  String caption;
  if (const System::TComponent* owner = List->GetOwner()) caption = owner->GetName() + u".";
  return caption + List->GetName() + u" SVG Image List";
}

bool IsDocumentOwnID(const System::String& ID) { return !ID.empty() && !System::StartsText(u"ID#", ID); }

}  // namespace Kx
