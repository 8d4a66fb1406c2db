// Start-up and shut-down of the design-time library. While it is loaded, the
// IDE shows its forms and dialogs: the VCL's modal forms, open dialogs and
// messages go to the IDE's user-interface hooks, and the library's bitmap
// resources (palette bitmaps and splash) are known by name. At unload the
// hooks are let go again.
#include "platform/ide/DesignUI.h"
#include "platform/vcl/Vcl.Dialogs.h"
#include "platform/vcl/Vcl.Forms.h"

namespace KxVcl {

namespace {

void InitializeKxSVGDcl() {
  using DesignIntf::DesignUI;
  Vcl::SetShowModalHandler([](Vcl::TCustomForm* Form) { return DesignUI().ShowModal(Form); });
  Vcl::SetOpenDialogHandler([](Vcl::TOpenDialog* Dialog) { return DesignUI().OpenDialogExecute(Dialog); });
  Vcl::SetShowMessageHandler([](const System::String& Text) { DesignUI().ShowMessage(Text); });
  for (const char16_t* name :
       {u"TKXSVGDOCUMENT", u"TKXSVGIMAGE", u"TKXSVGPANEL", u"TKXSVGTHREADIMAGE", u"TKXFMXSVGDOCUMENT", u"KXSVGSPLASH"})
    DesignUI().AddResource(name);
}

void FinalizeKxSVGDcl() {
  Vcl::SetShowModalHandler(nullptr);
  Vcl::SetOpenDialogHandler(nullptr);
  Vcl::SetShowMessageHandler(nullptr);
}

struct TSVGDclUnits {
  TSVGDclUnits() { InitializeKxSVGDcl(); }
  ~TSVGDclUnits() { FinalizeKxSVGDcl(); }
  TSVGDclUnits(const TSVGDclUnits&) = delete;
  TSVGDclUnits& operator=(const TSVGDclUnits&) = delete;
};

const TSVGDclUnits GSVGDclUnits;

}  // namespace

}  // namespace KxVcl
