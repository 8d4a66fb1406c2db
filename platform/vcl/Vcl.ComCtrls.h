// The list view of the VCL substitute, without a window: items with a
// caption and an image index, one selected item (ItemIndex), and the click
// and drag-and-drop events, which tests fire through Click, DragOver and
// DragDrop as the mouse would.
//
// In icon view the items stand in a grid of cells, row by row, as many to a
// row as the client width holds (at least one): a cell is the large images'
// size (32 x 32 without images) plus IconSpacing on both axes. GetItemAt
// answers the item whose cell holds the point.
#pragma once

#include "platform/vcl/KxPlatformVclExport.h"

#include <functional>
#include <vector>

#include "platform/rtl/System.Classes.h"
#include "platform/vcl/Vcl.Controls.h"
#include "platform/vcl/Vcl.ImgList.h"

namespace Vcl {

class TListItems;
class TListView;

enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum class TDragMode { dmManual, dmAutomatic };
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

class KX_VCL_API TListItem : public System::TPersistent {
  KX_CLASS(TListItem, System::TPersistent)
public:
  explicit TListItem(TListItems* AOwner) : FOwner(AOwner) {}

  TListItems* GetOwner() const { return FOwner; }
  // The item's place in its list.
  int GetIndex() const;
  const System::String& GetCaption() const { return FCaption; }
  void SetCaption(const System::String& Value) { FCaption = Value; }
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }

private:
  TListItems* FOwner;
  System::String FCaption;
  int FImageIndex = -1;
};

// The items of a list view, which owns them.
class KX_VCL_API TListItems : public System::TPersistent {
  KX_CLASS(TListItems, System::TPersistent)
public:
  explicit TListItems(TListView* AOwner) : FOwner(AOwner) {}
  ~TListItems() override;

  TListView* GetOwner() const { return FOwner; }
  int GetCount() const { return int(FItems.size()); }
  // Raises EListError for an index outside the list.
  TListItem* GetItem(int Index) const;
  int IndexOf(const TListItem* Item) const;
  // A new last item.
  TListItem* Add();
  // Raises EListError for an index outside the list; the view's selection
  // follows its item, or is lost with it.
  void Delete(int Index);
  // Frees every item; nothing is selected then.
  void Clear();
  // Counted only: the view shows nothing, so there is nothing to hold back.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
  }
  int GetUpdateCount() const { return FUpdateCount; }

private:
  TListView* FOwner;
  std::vector<TListItem*> FItems;  // owned
  int FUpdateCount = 0;
};

using TDragOverEvent = std::function<void(System::TObject* Sender, System::TObject* Source, int32_t X, int32_t Y,
                                          TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(System::TObject* Sender, System::TObject* Source, int32_t X, int32_t Y)>;

class KX_VCL_API TListView : public TWinControl {
  KX_CLASS_REF(TListView, TWinControl, System::TComponentClassRef)
public:
  // The spacing added to an icon's size for its cell.
  static constexpr int32_t IconSpacing = 32;

  // 250 x 150, icon view, manual drag.
  explicit TListView(System::TComponent* AOwner);
  ~TListView() override;

  TListItems* GetItems() const { return FItems; }
  TViewStyle GetViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value) { FViewStyle = Value; }
  TDragMode GetDragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  bool GetHideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { FHideSelection = Value; }
  // Not owned; the view hears when it is freed.
  TCustomImageList* GetLargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);

  // The selected item's index, -1 for none; an index outside the items
  // selects none.
  int GetItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  // The selected item, or null.
  TListItem* GetSelected() const;
  // The item whose cell holds (X, Y) in client coordinates, or null.
  TListItem* GetItemAt(int32_t X, int32_t Y) const;
  // The cell of item Index (see above).
  System::TRect GetItemRect(int Index) const;

  const System::TNotifyEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(System::TNotifyEvent Value) { FOnClick = std::move(Value); }
  const TDragOverEvent& GetOnDragOver() const { return FOnDragOver; }
  void SetOnDragOver(TDragOverEvent Value) { FOnDragOver = std::move(Value); }
  const TDragDropEvent& GetOnDragDrop() const { return FOnDragDrop; }
  void SetOnDragDrop(TDragDropEvent Value) { FOnDragDrop = std::move(Value); }

  // A click: OnClick (the selection is already the clicked item's).
  virtual void Click();
  // Whether the view takes what Source drags at (X, Y): False unless
  // OnDragOver accepts.
  virtual bool DragOver(System::TObject* Source, int32_t X, int32_t Y, TDragState State);
  // Source dropped at (X, Y): OnDragDrop.
  virtual void DragDrop(System::TObject* Source, int32_t X, int32_t Y);

protected:
  void Notification(System::TComponent* AComponent, System::TOperation Operation) override;

private:
  friend class TListItems;
  TListItems* FItems;  // owned
  TViewStyle FViewStyle = TViewStyle::vsIcon;
  TDragMode FDragMode = TDragMode::dmManual;
  bool FHideSelection = true;
  TCustomImageList* FLargeImages = nullptr;
  int FItemIndex = -1;
  System::TNotifyEvent FOnClick;
  TDragOverEvent FOnDragOver;
  TDragDropEvent FOnDragDrop;
};

}  // namespace Vcl
