// The generic list with notifications, and the actions its notifications and
// those of the other generic collections report.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/KxPlatformRtlExport.h"
#include "platform/rtl/System.Generics.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace System {

// The generic collections' actions have a scope of their own, because
// System::TCollectionNotification already names the three actions of
// TCollection.
namespace Generics {

// What happens to an item of a generic collection. cnAdding, cnExtracting and
// cnDeleting announce a change before the collection makes it; cnAdded,
// cnExtracted and cnRemoved report it afterwards. An extracted item goes back
// to the caller; a removed one is gone from the collection for good.
KX_ENUM(TCollectionNotification, cnAdding, cnAdded, cnExtracting, cnExtracted, cnDeleting, cnRemoved)

}  // namespace Generics

// The handler of a generic collection's notifications.
template <class T>
using TCollectionNotifyEvent =
    std::function<void(TObject* Sender, const T& Item, Generics::TCollectionNotification Action)>;

// A list of values that announces and reports every insertion and removal
// through Notify, which calls OnNotify. A handler may change the list, also
// while a change is announced: the list then looks its item up again, and an
// index that no longer exists raises the list index error. An index outside
// the list raises EListError "List index out of bounds (%d)".
template <class T>
class KX_RTL_API TList : public TObject {
  KX_GENERIC_CLASS(TList, T)
public:
  using inherited = TObject;

  TList() = default;
  // Freed with System::Free, the list clears itself before any destructor
  // runs, so a descendant's Notify hears of every removal; the destructor
  // clears what is left, reporting to OnNotify.
  void BeforeDestruction() override { Clear(); }
  ~TList() override { Clear(); }

  int Count() const { return int(FItems.size()); }

  // Items[Index].
  T GetItem(int Index) const { return FItems[CheckIndex(Index)]; }
  T operator[](int Index) const { return GetItem(Index); }
  // Replaces an item: the old one is announced deleted and the new one added,
  // then, once replaced, the old one is reported removed and the new one added.
  void SetItem(int Index, const T& Value) {
    T old = FItems[CheckIndex(Index)];
    T item = Value;
    Notify(old, TNotification::cnDeleting);
    Notify(item, TNotification::cnAdding);
    FItems[CheckIndex(Index)] = item;
    Notify(old, TNotification::cnRemoved);
    Notify(item, TNotification::cnAdded);
  }

  // The index the item went to.
  int Add(const T& Value) {
    T item = Value;
    Notify(item, TNotification::cnAdding);
    const int index = Count();
    FItems.push_back(item);
    Notify(item, TNotification::cnAdded);
    return index;
  }
  // Index may be Count (the end).
  void Insert(int Index, const T& Value) {
    CheckInsertIndex(Index);
    T item = Value;
    Notify(item, TNotification::cnAdding);
    CheckInsertIndex(Index);
    FItems.insert(FItems.begin() + Index, item);
    Notify(item, TNotification::cnAdded);
  }

  // Takes the item at Index out: cnDeleting, then cnRemoved.
  void Delete(int Index) {
    T item = FItems[CheckIndex(Index)];
    Notify(item, TNotification::cnDeleting);
    if (!TakeOut(Index, item)) return;
    Notify(item, TNotification::cnRemoved);
  }
  // Deletes the first occurrence of the item; its index, or -1 when absent.
  int Remove(const T& Value) {
    const int index = IndexOf(Value);
    if (index >= 0) Delete(index);
    return index;
  }
  // Takes the first occurrence of the item out and hands it back with
  // cnExtracting, then cnExtracted; the default value when absent.
  T Extract(const T& Value) {
    T item = Value;
    const int index = IndexOf(item);
    if (index < 0) return T();
    Notify(item, TNotification::cnExtracting);
    if (!TakeOut(index, item)) return T();
    Notify(item, TNotification::cnExtracted);
    return item;
  }
  // Deletes every item, from the last to the first, so an item that a
  // handler takes out meanwhile is never reported twice.
  void Clear() {
    while (!FItems.empty()) Delete(Count() - 1);
  }

  int IndexOf(const T& Value) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i] == Value) return int(i);
    return -1;
  }
  bool Contains(const T& Value) const { return IndexOf(Value) >= 0; }

  // Valid until the list changes.
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

  const TCollectionNotifyEvent<T>& GetOnNotify() const { return FOnNotify; }
  void SetOnNotify(TCollectionNotifyEvent<T> Value) { FOnNotify = std::move(Value); }

protected:
  using TNotification = Generics::TCollectionNotification;

  virtual void Notify(const T& Item, Generics::TCollectionNotification Action) {
    if (FOnNotify) FOnNotify(this, Item, Action);
  }

private:
  std::size_t CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(Format(SListIndexError, {Index}));
    return std::size_t(Index);
  }
  void CheckInsertIndex(int Index) const {
    if (Index < 0 || Index > Count()) throw EListError(Format(SListIndexError, {Index}));
  }
  // Erases the item announced at Index, which a handler may have moved or
  // taken out meanwhile; false when it is no longer in the list.
  bool TakeOut(int Index, const T& Item) {
    if (Index >= Count() || !(FItems[std::size_t(Index)] == Item)) Index = IndexOf(Item);
    if (Index < 0) return false;
    FItems.erase(FItems.begin() + Index);
    return true;
  }

  std::vector<T> FItems;
  TCollectionNotifyEvent<T> FOnNotify;
};

}  // namespace System
