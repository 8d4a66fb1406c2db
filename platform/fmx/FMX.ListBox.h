// List boxes and combo boxes of the FMX substitute, without a window.
//
// A list box's rows are the TListBoxItem children it holds, in the order
// they joined it (AddObject, or SetParent on the item). A row freed by the
// application, or moved elsewhere, leaves the list, and the selection
// follows: the rows after it move up, and a selected row that leaves takes
// the selection with it. Rows are styled controls: with a StyleLookup their
// named parts are built from the form's style book, and the parts reach the
// row by walking up their parents.
//
// Events: a change of ItemIndex, in code or by the user, fires OnChange
// once; Clear and rows that leave change the selection without firing it.
// A combo box fires OnChange once for each change of its ItemIndex, in code
// or by the user; a change of its choices that drops the selected one
// clears the selection without firing it.
#pragma once

#include <vector>

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.Classes.Strings.h"

namespace Fmx {

class TListBox;

class KX_FMX_API TListBoxItem : public TTextControl {
  KX_CLASS_REF(TListBoxItem, TTextControl, System::TComponentClassRef)
public:
  explicit TListBoxItem(System::TComponent* AOwner) : TTextControl(AOwner) {}

  // The list box the row belongs to, or null.
  TListBox* GetListBox() const { return FListBox; }
  // The row's position in its list box, -1 outside one.
  int GetIndex() const;
  bool GetIsSelected() const;
  // Selecting makes the row the list box's ItemIndex; unselecting a
  // selected row clears the selection (both fire OnChange).
  void SetIsSelected(bool Value);
  // The image of the row in the list box's image list (stored only).
  int32_t GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value) { FImageIndex = Value; }
  // A value kept with the row for the application; any value.
  TValue GetData() const override { return FData; }
  void SetData(const TValue& Value) override { FData = Value; }

  // Published: ImageIndex.
  static void DeclarePublished(System::TPublished<TListBoxItem>& p);

protected:
  void ParentChanged() override;

private:
  friend class TListBox;
  TListBox* FListBox = nullptr;
  int32_t FImageIndex = -1;
  TValue FData;
};

class KX_FMX_API TListBox : public TStyledControl {
  KX_CLASS_REF(TListBox, TStyledControl, System::TComponentClassRef)
public:
  explicit TListBox(System::TComponent* AOwner) : TStyledControl(AOwner) {}
  ~TListBox() override;

  int GetCount() const { return int(FItems.size()); }
  // Raises EListError for an index outside the rows.
  TListBoxItem* GetListItem(int Index) const;
  // Frees every row (the last first); the selection is cleared without
  // firing OnChange.
  void Clear();

  int GetItemIndex() const { return FItemIndex; }
  // An index outside the rows clears the selection. Fires OnChange when the
  // selection changes.
  void SetItemIndex(int Value);
  // The selected row, or null.
  TListBoxItem* GetSelected() const;

  // A height above 0 is given to every row, now and as rows join.
  float GetItemHeight() const { return FItemHeight; }
  void SetItemHeight(float Value);
  // The image list (a TCustomImageList) whose images the rows show; not
  // owned, stored only, and null again once it is freed.
  System::TComponent* GetImages() const { return FImages; }
  void SetImages(System::TComponent* Value);

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }
  // "OnChange" by name, then the inherited ones.
  bool GetNotifyEvent(System::StringView Name, System::TNotifyEvent& Value) const override;
  bool SetNotifyEvent(System::StringView Name, System::TNotifyEvent Value) override;

  // Published: ItemIndex, ItemHeight.
  static void DeclarePublished(System::TPublished<TListBox>& p);

protected:
  void Notification(System::TComponent* AComponent, System::TOperation Operation) override;

private:
  friend class TListBoxItem;
  void ItemAdded(TListBoxItem* Item);
  void ItemRemoved(TListBoxItem* Item);

  std::vector<TListBoxItem*> FItems;
  int FItemIndex = -1;
  float FItemHeight = 0;
  System::TComponent* FImages = nullptr;
  System::TNotifyEvent FOnChange;
};

class KX_FMX_API TComboBox : public TStyledControl {
  KX_CLASS_REF(TComboBox, TStyledControl, System::TComponentClassRef)
public:
  explicit TComboBox(System::TComponent* AOwner);
  ~TComboBox() override;

  // The choices (with their objects), owned.
  System::TStrings* GetItems() const { return FItems; }
  void SetItems(System::TStrings* Value) { FItems->Assign(Value); }
  int GetCount() const { return FItems->Count(); }
  int GetItemIndex() const { return FItemIndex; }
  // An index outside the choices clears the selection. Fires OnChange when
  // the selection changes.
  void SetItemIndex(int Value);

  // The selected choice's text and object; empty and null without one.
  System::String GetText() const;
  System::TObject* GetSelectedObject() const;
  // The selected index; an integer selects (as SetItemIndex).
  TValue GetData() const override { return int64_t(FItemIndex); }
  void SetData(const TValue& Value) override;

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }
  // "OnChange" by name, then the inherited ones.
  bool GetNotifyEvent(System::StringView Name, System::TNotifyEvent& Value) const override;
  bool SetNotifyEvent(System::StringView Name, System::TNotifyEvent Value) override;

  // Published: Items, ItemIndex.
  static void DeclarePublished(System::TPublished<TComboBox>& p);

private:
  void ItemsChanged(System::TObject*);

  System::TStringList* FItems;
  int FItemIndex = -1;
  System::TNotifyEvent FOnChange;
};

}  // namespace Fmx
