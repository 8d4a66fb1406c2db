// The open dialog of the FMX substitute, without a window: Execute runs the
// process's open-dialog hook, which a test sets and which stands for the
// user: it may read the dialog's settings, set FileName and answer whether
// a file was chosen. Without a hook, Execute answers false (cancelled).
// ShowMessage passes its text to the process's message hook (none: the
// message is dropped).
#pragma once

#include <functional>

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/KxPlatformFmxExport.h"

namespace Fmx {

KX_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
        ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware,
        ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog,
        ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden)
using TOpenOptions = System::TSet<TOpenOption, 32>;

class TOpenDialog;

// The user of an open dialog: whether a file was chosen.
using TOpenDialogHook = std::function<bool(TOpenDialog* Dialog)>;
// Sets the hook of every open dialog of the process (null for none);
// answers the hook it replaces.
KX_FMX_API TOpenDialogHook SetOpenDialogHook(TOpenDialogHook Hook);

class KX_FMX_API TOpenDialog : public TFmxObject {
  KX_CLASS_REF(TOpenDialog, TFmxObject, System::TComponentClassRef)
public:
  explicit TOpenDialog(System::TComponent* AOwner) : TFmxObject(AOwner) {}

  const System::String& GetDefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const System::String& Value) { FDefaultExt = Value; }
  // "Description|pattern|Description|pattern...".
  const System::String& GetFilter() const { return FFilter; }
  void SetFilter(const System::String& Value) { FFilter = Value; }
  // The chosen filter, from 1.
  int32_t GetFilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int32_t Value) { FFilterIndex = Value; }
  const System::String& GetTitle() const { return FTitle; }
  void SetTitle(const System::String& Value) { FTitle = Value; }
  const System::String& GetFileName() const { return FFileName; }
  void SetFileName(const System::String& Value) { FFileName = Value; }
  TOpenOptions GetOptions() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }

  // The hook's answer; false without a hook.
  bool Execute();

  // Published: DefaultExt, FileName, Filter, FilterIndex, Options, Title.
  static void DeclarePublished(System::TPublished<TOpenDialog>& p);

private:
  System::String FDefaultExt;
  System::String FFilter;
  int32_t FFilterIndex = 1;
  System::String FTitle;
  System::String FFileName;
  TOpenOptions FOptions{TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing};
};

// The user who reads a message box.
using TShowMessageHook = std::function<void(const System::String& Text)>;
// Sets the message hook of the process (null for none); answers the hook it
// replaces.
KX_FMX_API TShowMessageHook SetShowMessageHook(TShowMessageHook Hook);
KX_FMX_API void ShowMessage(const System::String& Text);

}  // namespace Fmx
