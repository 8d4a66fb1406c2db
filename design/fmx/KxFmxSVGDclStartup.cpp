// Start-up and shut-down of the FMX design-time library. While it is loaded,
// the IDE shows its forms and dialogs: the FMX modal forms, open dialogs and
// messages go to the IDE's user-interface hooks. At unload the hooks the
// library replaced come back.
#include <optional>
#include <utility>

#include "platform/fmx/FMX.Dialogs.h"
#include "platform/fmx/FMX.Forms.h"
#include "platform/ide/DesignUI.h"

namespace KxFmx {

namespace {

class TFmxSVGDclUnits {
public:
  TFmxSVGDclUnits() {
    using DesignIntf::DesignUI;
    FShowModal = Fmx::SetShowModalHook([](Fmx::TForm* Form) { return DesignUI().ShowModal(Form); });
    FOpenDialog = Fmx::SetOpenDialogHook([](Fmx::TOpenDialog* Dialog) {
      const std::optional<System::String> file = DesignUI().OpenDialogExecute(Dialog);
      if (file) Dialog->SetFileName(*file);
      return file.has_value();
    });
    FShowMessage = Fmx::SetShowMessageHook([](const System::String& Text) { DesignUI().ShowMessage(Text); });
  }
  ~TFmxSVGDclUnits() {
    Fmx::SetShowModalHook(std::move(FShowModal));
    Fmx::SetOpenDialogHook(std::move(FOpenDialog));
    Fmx::SetShowMessageHook(std::move(FShowMessage));
  }
  TFmxSVGDclUnits(const TFmxSVGDclUnits&) = delete;
  TFmxSVGDclUnits& operator=(const TFmxSVGDclUnits&) = delete;

private:
  Fmx::TShowModalHook FShowModal;
  Fmx::TOpenDialogHook FOpenDialog;
  Fmx::TShowMessageHook FShowMessage;
};

const TFmxSVGDclUnits GFmxSVGDclUnits;

}  // namespace

}  // namespace KxFmx
