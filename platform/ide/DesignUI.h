// What the design-time editors ask of the user and of the machine, as hooks
// a test drives: modal forms, messages, open dialogs, input queries and the
// cursor; and the package's bitmap resources as names. (Help requests go
// through the helper package's DisplayHelpWindow, which records them.)
//
// A hook that a test leaves unset answers as a user who cancels: ShowModal
// gives mrCancel, an open dialog no file, an input query False. Messages,
// queries and cursors are recorded whether a hook is set or not.
// Reset clears hooks, records and resources.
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

using System::mrCancel;
using System::mrNone;
using System::mrOk;
using System::TModalResult;

struct KX_IDE_API TInputQueryCall {
  String Caption;
  String Prompt;
  String Default;  // the value before the query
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

  // Bitmap resources of the design package, by name (ignoring case).
  void AddResource(const String& Name);
  bool HasResource(StringView Name) const;

  void Reset();

private:
  TShowModalEvent FOnShowModal;
  TShowMessageEvent FOnShowMessage;
  TOpenDialogEvent FOnOpenDialog;
  TInputQueryEvent FOnInputQuery;
  std::vector<String> FMessages;
  std::vector<TInputQueryCall> FInputQueries;
  std::vector<System::TCursor> FCursors;
  std::vector<String> FResources;
};

// The process's hooks.
KX_IDE_API TDesignUI& DesignUI();

}  // namespace DesignIntf
