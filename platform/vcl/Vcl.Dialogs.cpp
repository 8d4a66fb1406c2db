/*
 * Keeps one open-dialog handler and one message handler per process in function-local statics,
 * which the setters replace and TOpenDialog::Execute and ShowMessage read. An empty handler makes
 * Execute return false and ShowMessage do nothing.
 */
#include "platform/vcl/Vcl.Dialogs.h"

namespace Vcl {

namespace {

TOpenDialogHandler& OpenHandler() {
  // A function-local static is built on first use, so the setters also work when called during the
  // static initialisation of other files.
  static TOpenDialogHandler handler;
  return handler;
}

TShowMessageHandler& MessageHandler() {
  static TShowMessageHandler handler;
  return handler;
}

}  // namespace

bool TOpenDialog::Execute() {
  // Copies: a handler may install another one while it runs.
  const TOpenDialogHandler handler = OpenHandler();
  if (!handler) return false;
  std::optional<System::String> picked = handler(this);
  // An empty optional means the handler cancelled, so FFileName is not touched.
  if (!picked) return false;
  FFileName = *picked;
  return true;
}

void SetOpenDialogHandler(TOpenDialogHandler Handler) { OpenHandler() = std::move(Handler); }
void SetShowMessageHandler(TShowMessageHandler Handler) { MessageHandler() = std::move(Handler); }

void ShowMessage(const System::String& Text) {
  if (const TShowMessageHandler handler = MessageHandler()) handler(Text);
}

}  // namespace Vcl
