/*
 * Implements the item list and the windowless list view. TListItems owns its items and, as a
 * friend, adjusts the view's FItemIndex when items go. The view owns its TListItems and watches
 * its large image list through free notification. It lays the items out in a grid, which
 * GetItemRect and GetItemAt use for hit testing; the event methods only forward to their handlers.
 */
#include "platform/vcl/Vcl.ComCtrls.h"

#include <algorithm>

#include "platform/rtl/System.SysUtils.h"

namespace Vcl {

// ---------------------------------------------------------------------------
// TListItem, TListItems

int TListItem::GetIndex() const { return FOwner ? FOwner->IndexOf(this) : -1; }

TListItems::~TListItems() {
  for (TListItem* item : FItems) System::Free(item);
}

TListItem* TListItems::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount()) throw System::EListError(System::Format(System::SListIndexError, {Index}));
  return FItems[std::size_t(Index)];
}

int TListItems::IndexOf(const TListItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

TListItem* TListItems::Add() {
  TListItem* item = System::New<TListItem>(this);
  FItems.push_back(item);
  return item;
}

void TListItems::Delete(int Index) {
  TListItem* item = GetItem(Index);
  // The item leaves the vector before it is freed. The selection then shifts: with item 3
  // selected, deleting item 1 selects 2, and deleting item 3 selects none.
  FItems.erase(FItems.begin() + Index);
  System::Free(item);
  if (!FOwner) return;
  int& selected = FOwner->FItemIndex;
  if (selected == Index)
    selected = -1;
  else if (selected > Index)
    --selected;
}

void TListItems::Clear() {
  // Swapping first leaves FItems empty while the items are freed, so nothing sees a freed item
  // through the list.
  std::vector<TListItem*> items;
  items.swap(FItems);
  for (TListItem* item : items) System::Free(item);
  if (FOwner) FOwner->FItemIndex = -1;
}

// ---------------------------------------------------------------------------
// TListView

TListView::TListView(System::TComponent* AOwner) : TWinControl(AOwner), FItems(System::New<TListItems>(this)) {
  SetBounds(0, 0, 250, 150);
}

TListView::~TListView() {
  // Dropping the image list also removes the free notification, so the list never tells a view
  // that is already gone.
  SetLargeImages(nullptr);
  System::Free(FItems);
}

void TListView::SetLargeImages(TCustomImageList* Value) {
  if (Value == FLargeImages) return;
  // Asked of the list, so that its owner tells the view when it frees the
  // list, also when the two share that owner.
  if (FLargeImages) FLargeImages->RemoveFreeNotification(this);
  FLargeImages = Value;
  if (FLargeImages) FLargeImages->FreeNotification(this);
}

void TListView::Notification(System::TComponent* AComponent, System::TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // The image list is being freed: forget it, so that cells fall back to 32 x 32.
  if (Operation == System::TOperation::opRemove && AComponent == FLargeImages) FLargeImages = nullptr;
}

// With 5 items, SetItemIndex(7) and SetItemIndex(-3) both give -1.
void TListView::SetItemIndex(int Value) { FItemIndex = Value >= 0 && Value < FItems->GetCount() ? Value : -1; }

TListItem* TListView::GetSelected() const { return FItemIndex >= 0 ? FItems->GetItem(FItemIndex) : nullptr; }

System::TRect TListView::GetItemRect(int Index) const {
  const int32_t w = (FLargeImages ? FLargeImages->GetWidth() : 32) + IconSpacing;
  const int32_t h = (FLargeImages ? FLargeImages->GetHeight() : 32) + IconSpacing;
  // For example, without images a cell is 64 wide; a client width of 250 holds 3 columns, so Index
  // 4 gets {64, 64, 128, 128}. The max keeps the column count at 1 or more when the client is
  // narrower than one cell, which avoids a division by zero.
  const int columns = std::max(1, GetClientWidth() / w);
  const int32_t left = (Index % columns) * w, top = (Index / columns) * h;
  return {left, top, left + w, top + h};
}

TListItem* TListView::GetItemAt(int32_t X, int32_t Y) const {
  // A linear scan that answers the first cell holding the point; cells do not overlap.
  for (int i = 0; i < FItems->GetCount(); ++i) {
    const System::TRect r = GetItemRect(i);
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return FItems->GetItem(i);
  }
  return nullptr;
}

void TListView::Click() {
  if (FOnClick) FOnClick(this);
}

bool TListView::DragOver(System::TObject* Source, int32_t X, int32_t Y, TDragState State) {
  // Starts false, so the view accepts only when a handler sets Accept to true.
  bool accept = false;
  if (FOnDragOver) FOnDragOver(this, Source, X, Y, State, accept);
  return accept;
}

void TListView::DragDrop(System::TObject* Source, int32_t X, int32_t Y) {
  if (FOnDragDrop) FOnDragDrop(this, Source, X, Y);
}

}  // namespace Vcl
