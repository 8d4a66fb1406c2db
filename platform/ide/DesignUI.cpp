// User-interface hooks and resources.
#include "platform/ide/DesignUI.h"

#include <algorithm>

#include "platform/rtl/System.SysUtils.h"

namespace DesignIntf {

TModalResult TDesignUI::ShowModal(System::TObject* Form) { return FOnShowModal ? FOnShowModal(Form) : mrCancel; }

void TDesignUI::ShowMessage(const String& Text) {
  // Recorded before the hook runs, so a hook that throws still leaves the message in the record.
  FMessages.push_back(Text);
  if (FOnShowMessage) FOnShowMessage(Text);
}

std::optional<String> TDesignUI::OpenDialogExecute(System::TObject* Dialog) {
  return FOnOpenDialog ? FOnOpenDialog(Dialog) : std::nullopt;
}

bool TDesignUI::InputQuery(const String& Caption, const String& Prompt, String& Value) {
  FInputQueries.push_back({Caption, Prompt, Value});
  if (!FOnInputQuery) return false;
  // The hook edits a copy, so Value keeps its old text when the hook answers False, even if the
  // hook changed its argument.
  String answer = Value;
  if (!FOnInputQuery(Caption, Prompt, answer)) return false;
  Value = answer;
  return true;
}

void TDesignUI::SetCursor(System::TCursor Cursor) { FCursors.push_back(Cursor); }

// SetCursor only appends, so the last one set is current; with none set the answer is crDefault.
System::TCursor TDesignUI::GetCursor() const { return FCursors.empty() ? System::crDefault : FCursors.back(); }

void TDesignUI::AddResource(const String& Name) {
  // Duplicates are judged ignoring case: after Icon, ICON is not added and the first spelling
  // stays.
  if (!HasResource(Name)) FResources.push_back(Name);
}

bool TDesignUI::HasResource(StringView Name) const {
  return std::any_of(FResources.begin(), FResources.end(), [&](const String& r) { return System::SameText(r, Name); });
}

void TDesignUI::Reset() { *this = TDesignUI(); }

TDesignUI& DesignUI() {
  static TDesignUI ui;
  return ui;
}

}  // namespace DesignIntf
