// The combo edit of the FMX substitute: an edit with a drop-down list of
// choices, without a window.
//
// Its ItemIndex is the position of the text among the choices (-1 when the
// text is none of them), so it follows the text and the choices. Choosing
// a row, as a user does in the drop-down list, is SetItemIndex: the text
// becomes the row's, which fires OnChangeTracking and OnChange once each
// when the text changes (as every change of the text does, see TCustomEdit).
// DropDown opens the list; CloseDropDown closes it and fires OnClosePopup.
#pragma once

#include "platform/fmx/FMX.Edit.h"
#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.Classes.Strings.h"

namespace Fmx {

class KX_FMX_API TComboEdit : public TCustomEdit {
  KX_CLASS_REF(TComboEdit, TCustomEdit, System::TComponentClassRef)
public:
  explicit TComboEdit(System::TComponent* AOwner);
  ~TComboEdit() override;

  // The choices, owned; changing them fires nothing.
  System::TStrings* GetItems() const { return FItems; }
  void SetItems(System::TStrings* Value) { FItems->Assign(Value); }
  int GetCount() const { return FItems->Count(); }
  int GetItemIndex() const;
  // The text becomes the choice's; -1 empties it; an index outside the
  // choices does nothing.
  void SetItemIndex(int Value);

  bool GetDroppedDown() const { return FDroppedDown; }
  void DropDown() { FDroppedDown = true; }
  // Closes an open list and fires OnClosePopup; nothing when it is closed.
  void CloseDropDown();

  // "OnClosePopup" by name, then the inherited ones.
  bool GetNotifyEvent(System::StringView Name, System::TNotifyEvent& Value) const override;
  bool SetNotifyEvent(System::StringView Name, System::TNotifyEvent Value) override;
  const System::TNotifyEvent& GetOnClosePopup() const { return FOnClosePopup; }
  void SetOnClosePopup(System::TNotifyEvent Value) { FOnClosePopup = std::move(Value); }

  // Published: Items, ItemIndex.
  static void DeclarePublished(System::TPublished<TComboEdit>& p);

private:
  System::TStringList* FItems;
  bool FDroppedDown = false;
  System::TNotifyEvent FOnClosePopup;
};

}  // namespace Fmx
