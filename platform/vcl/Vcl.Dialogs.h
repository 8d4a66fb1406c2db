// Dialogs of the VCL substitute: the open dialog and the message box.
//
// Nothing is shown: the open dialog asks the process's open-dialog handler
// for the file the user picks (none: cancelled), and ShowMessage passes its
// text to the message handler. Without handlers every dialog is cancelled
// and messages go nowhere.
#pragma once

#include "platform/vcl/KxPlatformVclExport.h"

#include <functional>
#include <optional>

#include "platform/rtl/System.Classes.Components.h"
#include "platform/rtl/System.Classes.h"

namespace Vcl {

// The ordinals are the platform's, which editors add by number.
enum class TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden
};
using TOpenOptions = System::TSet<TOpenOption, 32>;

class KX_VCL_API TOpenDialog : public System::TComponent {
  KX_CLASS_REF(TOpenDialog, System::TComponent, System::TComponentClassRef)
public:
  // Options [ofHideReadOnly, ofEnableSizing], FilterIndex 1.
  explicit TOpenDialog(System::TComponent* AOwner) : System::TComponent(AOwner) {}

  const System::String& GetFileName() const { return FFileName; }
  void SetFileName(const System::String& Value) { FFileName = Value; }
  const System::String& GetFilter() const { return FFilter; }
  void SetFilter(const System::String& Value) { FFilter = Value; }
  int32_t GetFilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int32_t Value) { FFilterIndex = Value; }
  const System::String& GetDefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const System::String& Value) { FDefaultExt = Value; }
  TOpenOptions GetOptions() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }

  // True, with FileName set to the pick, when the handler picks a file;
  // False (FileName untouched) when it cancels.
  virtual bool Execute();

private:
  System::String FFileName;
  System::String FFilter;
  int32_t FFilterIndex = 1;
  System::String FDefaultExt;
  TOpenOptions FOptions{TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing};
};

using TOpenDialogHandler = std::function<std::optional<System::String>(TOpenDialog* Dialog)>;
using TShowMessageHandler = std::function<void(const System::String& Text)>;
// The process's handlers; empty ones cancel dialogs and drop messages.
KX_VCL_API void SetOpenDialogHandler(TOpenDialogHandler Handler);
KX_VCL_API void SetShowMessageHandler(TShowMessageHandler Handler);

KX_VCL_API void ShowMessage(const System::String& Text);

}  // namespace Vcl
