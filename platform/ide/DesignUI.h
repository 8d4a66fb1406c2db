// What the design-time editors ask of the user and of the machine, as hooks
// a test drives: modal forms, messages, open dialogs, input queries and the
// cursor; the help display with an in-memory registry; and the package's
// bitmap resources as names.
//
// A hook that a test leaves unset answers as a user who cancels: ShowModal
// gives mrCancel, an open dialog no file, an input query False. Messages,
// queries, cursors and help calls are recorded whether a hook is set or not.
// Reset clears hooks, records, registry values and resources.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ide/KxPlatformIdeExport.h"
#include "platform/rtl/System.UITypes.h"
#include "platform/rtl/System.h"

namespace DesignIntf {

using System::String;
using System::StringView;

using TModalResult = int32_t;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;

// The registry root of the current user.
inline constexpr uintptr_t HKEY_CURRENT_USER = 0x80000001u;

struct KX_IDE_API TInputQueryCall {
  String Caption;
  String Prompt;
  String Default;  // the value before the query
};

struct KX_IDE_API THelpCall {
  String RegistryKey;
  String HelpFile;
  String ValueName;
  String Topic;
  uintptr_t RootKey = 0;
  // The registry value followed by HelpFile, backslashes as given; empty
  // when the registry holds no such value.
  String Path;
};

class KX_IDE_API TDesignUI {
public:
  using TShowModalEvent = std::function<TModalResult(System::TObject* Form)>;
  using TShowMessageEvent = std::function<void(const String& Text)>;
  using TOpenDialogEvent = std::function<std::optional<String>(System::TObject* Dialog)>;
  using TInputQueryEvent = std::function<bool(const String& Caption, const String& Prompt, String& Value)>;

  TModalResult ShowModal(System::TObject* Form);
  void ShowMessage(const String& Text);
  // The chosen file name, or nothing when the dialog was cancelled.
  std::optional<String> OpenDialogExecute(System::TObject* Dialog);
  // Value is changed only when the query answers True.
  bool InputQuery(const String& Caption, const String& Prompt, String& Value);
  void SetCursor(System::TCursor Cursor);
  System::TCursor GetCursor() const;

  void SetOnShowModal(TShowModalEvent Value) { FOnShowModal = std::move(Value); }
  void SetOnShowMessage(TShowMessageEvent Value) { FOnShowMessage = std::move(Value); }
  void SetOnOpenDialog(TOpenDialogEvent Value) { FOnOpenDialog = std::move(Value); }
  void SetOnInputQuery(TInputQueryEvent Value) { FOnInputQuery = std::move(Value); }

  const std::vector<String>& GetMessages() const { return FMessages; }
  const std::vector<TInputQueryCall>& GetInputQueries() const { return FInputQueries; }
  // Every cursor set, in order.
  const std::vector<System::TCursor>& GetCursors() const { return FCursors; }

  // The registry: values by root, key and value name (keys and names
  // ignoring case).
  void SetRegistryValue(uintptr_t RootKey, const String& Key, const String& ValueName, const String& Value);
  std::optional<String> ReadRegistryValue(uintptr_t RootKey, StringView Key, StringView ValueName) const;

  // Would show Topic of the help file found under the registry value; there
  // is no viewer, so the call is recorded with the resolved path.
  void DisplayHelp(const String& RegistryKey, const String& HelpFile, const String& ValueName, const String& Topic,
                   uintptr_t RootKey);
  const std::vector<THelpCall>& GetHelpCalls() const { return FHelpCalls; }

  // Bitmap resources of the design package, by name (ignoring case).
  void AddResource(const String& Name);
  bool HasResource(StringView Name) const;

  void Reset();

private:
  struct TRegistryValue {
    uintptr_t RootKey;
    String Key;
    String ValueName;
    String Value;
  };

  TShowModalEvent FOnShowModal;
  TShowMessageEvent FOnShowMessage;
  TOpenDialogEvent FOnOpenDialog;
  TInputQueryEvent FOnInputQuery;
  std::vector<String> FMessages;
  std::vector<TInputQueryCall> FInputQueries;
  std::vector<System::TCursor> FCursors;
  std::vector<TRegistryValue> FRegistry;
  std::vector<THelpCall> FHelpCalls;
  std::vector<String> FResources;
};

// The process's hooks.
KX_IDE_API TDesignUI& DesignUI();

}  // namespace DesignIntf
