// Generic collections of the outside package KxCommon: open-addressing hash
// tables keyed by anything the equality comparer can hash (strings above all),
// with typed notifications, a change event with update batching, access by
// index through a cached cursor and interface iterators; and a list with
// Assign.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/KxCommon/CommonInterfaces.h"
#include "common/KxCommon/DataStructures.h"
#include "common/KxCommon/HelperFunctions.h"
#include "common/KxCommon/KxCommonExport.h"
#include "platform/rtl/System.Classes.Filer.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Generics.Collections.h"
#include "platform/rtl/System.Generics.h"
#include "platform/rtl/System.SysUtils.h"

namespace Kx {

// ---------------------------------------------------------------------------
// The building blocks come from the run-time library.

using System::DefaultEqualityComparer;
using System::IEqualityComparer;
using System::SGenericDuplicateItem;
using System::SGenericItemNotFound;
using System::SListIndexError;
using System::SOutOfMemory;
using System::TCollectionNotifyEvent;
using System::TEnumerator;
using System::TPair;

// ---------------------------------------------------------------------------
// TKxEnumerable

// A sequence that hands out enumerators; range-for walks it too.
template <class T>
class KX_COMMON_API TKxEnumerable : public System::TPersistent {
  KX_GENERIC_CLASS(TKxEnumerable, T)
public:
  using inherited = System::TPersistent;

  // A new enumerator, owned by the caller.
  std::unique_ptr<TEnumerator<T>> GetEnumerator() { return DoGetEnumerator(); }

  virtual std::vector<T> ToArray() {
    std::vector<T> result;
    result.reserve(10);
    auto e = GetEnumerator();
    while (e->MoveNext()) result.push_back(e->Current());
    return result;
  }

  // Adapts an enumerator to range-for.
  class TIterator {
  public:
    explicit TIterator(std::unique_ptr<TEnumerator<T>> e) : FEnumerator(std::move(e)) { Advance(); }
    TIterator() = default;
    T operator*() const { return FEnumerator->Current(); }
    TIterator& operator++() {
      Advance();
      return *this;
    }
    bool operator==(const TIterator& other) const { return FEnumerator == other.FEnumerator; }

  private:
    void Advance() {
      if (FEnumerator && !FEnumerator->MoveNext()) FEnumerator.reset();
    }
    std::unique_ptr<TEnumerator<T>> FEnumerator;  // null at the end
  };
  TIterator begin() { return TIterator(GetEnumerator()); }
  TIterator end() { return TIterator(); }

protected:
  virtual std::unique_ptr<TEnumerator<T>> DoGetEnumerator() = 0;
};

// ---------------------------------------------------------------------------
// TKxDictionary

// Open addressing with linear probing over a power-of-two slot array, filled
// to at most three quarters. Removal shifts the rest of a probe chain back, so
// no tombstones are needed and chains stay short.
template <class TKey, class TValue>
class KX_COMMON_API TKxDictionary : public TKxEnumerable<TPair<TKey, TValue>> {
  KX_GENERIC_CLASS(TKxDictionary, TKey, TValue)
public:
  using inherited = TKxEnumerable<TPair<TKey, TValue>>;
  using TKeyValuePair = TPair<TKey, TValue>;
  using TComparer = System::TIntfPtr<IEqualityComparer<TKey>>;

  class TKeyCollection;
  class TValueCollection;

protected:
  static constexpr int32_t kEmpty = -1;
  // A slot made free: a new slot array is default-constructed in place.
  struct TItem {
    int32_t HashCode = kEmpty;  // kEmpty marks a free slot
    TKey Key{};
    TValue Value{};
  };

public:
  explicit TKxDictionary(int ACapacity = 0, TComparer AComparer = nullptr) : FComparer(std::move(AComparer)) {
    if (ACapacity < 0) throw System::EArgumentOutOfRangeException(System::SArgumentOutOfRange);
    SetCapacity(ACapacity);
  }
  explicit TKxDictionary(TComparer AComparer) : TKxDictionary(0, std::move(AComparer)) {}
  // Every pair of Collection in its order, a later pair replacing an earlier one.
  explicit TKxDictionary(TKxEnumerable<TKeyValuePair>* Collection, TComparer AComparer = nullptr)
      : TKxDictionary(0, std::move(AComparer)) {
    for (const TKeyValuePair& pair : *Collection) AddOrSetValue(pair.Key, pair.Value);
  }

  // The pairs go with their handlers told, when there are any.
  ~TKxDictionary() override {
    if (FRareParts && (FRareParts->OnKeyNotify || FRareParts->OnValueNotify)) Clear();
  }

  int Count() const { return FCount; }

  // Raises EListError "Duplicates not allowed" when the key is present. The
  // table grows before the test, so a rejected key may still enlarge it.
  void Add(const TKey& Key, const TValue& Value) {
    if (FCount >= FGrowThreshold) Grow();
    int32_t hc = Hash(Key);
    int index = GetBucketIndex(Key, hc);
    if (index >= 0) throw System::EListError(SGenericDuplicateItem);
    DoAdd(hc, ~index, TKey(Key), TValue(Value));
  }

  void AddOrSetValue(const TKey& Key, const TValue& Value) { StoreValue(Key, Value); }
  // The same, moving Value into a new pair rather than copying it.
  void AddOrSetValue(const TKey& Key, TValue&& Value) { StoreValue(Key, std::move(Value)); }
  // The same, moving both into a new pair (a present key's value is replaced
  // and the given key dropped).
  void AddOrSetValue(TKey&& Key, TValue&& Value) { StoreValue(std::move(Key), std::move(Value)); }

  // AddOrSetValue for a reader that has the key's default hash code
  // (System::DefaultHashCode of the key) at hand, with the value written by
  // Fill(TValue&) straight into the new pair's slot, where the key is moved
  // too: no pair is built and moved, and DoAdd gets the slot's own key and
  // value. A present key takes the value Fill writes through DoSetValue (and
  // Key is left as it was). A table with a comparer of its own hashes the key
  // itself. Fill must not change the table; should it raise, the table is
  // left as it was (it may have grown).
  template <class F>
  void AddOrSetValueInPlace(TKey&& Key, int32_t KeyHashCode, F&& Fill) {
    if (FComparer) {
      TValue value{};
      Fill(value);
      StoreValue(std::move(Key), std::move(value));
      return;
    }
    const int32_t hc = HashOfCode(KeyHashCode);
    const int index = FillFreeSlot(Key, hc, Fill);
    if (index >= 0) {
      TValue value{};
      Fill(value);
      DoSetValue(index, value);
      return;
    }
    TItem& item = FItems[std::size_t(~index)];
    if (HasNotifyHandlers()) {  // handlers see copies, as with any other add
      DoAdd(hc, ~index, std::move(Key), TValue(item.Value));
      return;
    }
    PlaceKey(item, std::move(Key));
    DoAdd(hc, ~index, std::move(item.Key), std::move(item.Value));
  }

private:
  // The common start of the in-place stores: the table grows when full and
  // Key is looked for. A present key's slot is returned untouched; for an
  // absent one Fill writes the value into the free slot (left empty should
  // it raise) and the slot's complement (~slot) is returned. Key is a TKey,
  // or a view of one where no comparer is set (see FindSlot).
  template <class K, class F>
  int FillFreeSlot(const K& Key, int32_t HashCode, F& Fill) {
    if (FCount >= FGrowThreshold) Grow();
    const int index = FindSlot(Key, HashCode);
    if (index >= 0) return index;
    TItem& item = FItems[std::size_t(~index)];
    try {
      Fill(item.Value);
    } catch (...) {
      item.Value = TValue();
      throw;
    }
    return index;
  }
  // A free slot's key is empty: made anew rather than assigned to.
  static void PlaceKey(TItem& Item, TKey&& Key) {
    std::destroy_at(&Item.Key);
    std::construct_at(&Item.Key, std::move(Key));
  }

  // The argument itself when it is a temporary of type T the caller gave
  // up, else a copy of it as T.
  template <class T, class U>
  static decltype(auto) Handed(U&& Argument) {
    if constexpr (std::is_same_v<U, T>)
      return static_cast<T&&>(Argument);
    else
      return T(Argument);
  }

  template <typename K, typename V>
  void StoreValue(K&& Key, V&& Value) {
    if (FCount >= FGrowThreshold) Grow();
    int32_t hc = Hash(Key);
    int index = GetBucketIndex(Key, hc);
    if (index >= 0)
      DoSetValue(index, Value);
    else
      DoAdd(hc, ~index, Handed<TKey>(std::forward<K>(Key)), Handed<TValue>(std::forward<V>(Value)));
  }

public:
  // The removed value, or the default value when the key is absent.
  TValue Remove(const TKey& Key) {
    return DoRemove(Key, Hash(Key), System::Generics::TCollectionNotification::cnRemoved);
  }

  // Takes the pair out with cnExtracted; (Key, default value) when absent.
  TKeyValuePair ExtractPair(const TKey& Key) {
    int32_t hc = Hash(Key);
    if (GetBucketIndex(Key, hc) < 0) return {Key, TValue()};
    TKey key = Key;  // Key may refer into the slot that goes
    TValue value = DoRemove(key, hc, System::Generics::TCollectionNotification::cnExtracted);
    return {std::move(key), std::move(value)};
  }

  virtual void Clear() {
    std::vector<TItem> old = std::move(FItems);
    FItems.clear();
    FCount = 0;
    FGrowThreshold = 0;
    for (const TItem& item : old) {
      if (item.HashCode == kEmpty) continue;
      KeyNotify(item.Key, System::Generics::TCollectionNotification::cnRemoved);
      ValueNotify(item.Value, System::Generics::TCollectionNotification::cnRemoved);
    }
  }

  bool TryGetValue(const TKey& Key, TValue& Value) const {
    int index = GetBucketIndex(Key, Hash(Key));
    if (index < 0) {
      Value = TValue();
      return false;
    }
    Value = FItems[std::size_t(index)].Value;
    return true;
  }
  bool ContainsKey(const TKey& Key) const { return GetBucketIndex(Key, Hash(Key)) >= 0; }
  // Object identity for pointers, ordinal text for strings.
  bool ContainsValue(const TValue& Value) const {
    for (const TItem& item : FItems)
      if (item.HashCode != kEmpty && item.Value == Value) return true;
    return false;
  }

  // Items[Key]; both raise EListError "Item not found" for an absent key.
  TValue GetItem(const TKey& Key) const {
    int index = GetBucketIndex(Key, Hash(Key));
    if (index < 0) throw System::EListError(SGenericItemNotFound);
    return FItems[std::size_t(index)].Value;
  }
  void SetItem(const TKey& Key, const TValue& Value) {
    int index = GetBucketIndex(Key, Hash(Key));
    if (index < 0) throw System::EListError(SGenericItemNotFound);
    DoSetValue(index, Value);
  }

  // N below Count raises EArgumentOutOfRangeException; 0 drops every slot of
  // an empty table. The slot count is a power of two of at least 4 and always
  // leaves a slot free, so a probe for an absent key ends.
  void SetCapacity(int N) {
    if (N < FCount) throw System::EArgumentOutOfRangeException(System::SArgumentOutOfRange);
    if (N == 0) {
      Rehash(0);
      return;
    }
    int length = 4;
    while (length < N || length <= FCount) {
      if (length > (INT32_MAX >> 1)) throw System::EOutOfMemory(SOutOfMemory);
      length *= 2;
    }
    Rehash(length);
  }
  void TrimExcess() { SetCapacity(FCount + 1); }
  // Room for N pairs in all without growing: the slots are enlarged (to a
  // power of two, never reduced) only when N would pass the fill limit.
  void Reserve(int N) {
    if (N <= FGrowThreshold) return;
    if (N > (INT32_MAX >> 2)) throw System::EOutOfMemory(SOutOfMemory);
    int length = SlotCount() < 4 ? 4 : SlotCount();
    while (length / 2 + length / 4 < N) length *= 2;
    Rehash(length);
  }

  void Assign(System::TPersistent* Source) override {
    auto* source = dynamic_cast<TKxDictionary*>(Source);
    if (!source) {
      inherited::Assign(Source);
      return;
    }
    if (source == this) return;  // clearing first would lose every pair
    Clear();
    for (const TKeyValuePair& pair : *source) Add(pair.Key, pair.Value);
  }

  // Visit(Key, Value) for every pair in slot order, without copies; Visit
  // must not change the dictionary.
  template <class F>
  void ForEachPair(F&& Visit) const {
    for (const TItem& item : FItems)
      if (item.HashCode != kEmpty) Visit(item.Key, item.Value);
  }

  std::vector<TKeyValuePair> ToArray() override {
    std::vector<TKeyValuePair> result;
    result.reserve(std::size_t(FCount));
    for (const TItem& item : FItems)
      if (item.HashCode != kEmpty) result.push_back({item.Key, item.Value});
    return result;
  }

  TKeyCollection* Keys() {
    TRareParts& rare = RareParts();
    if (!rare.KeyCollection) rare.KeyCollection.reset(System::New<TKeyCollection>(this));
    return rare.KeyCollection.get();
  }
  TValueCollection* Values() {
    TRareParts& rare = RareParts();
    if (!rare.ValueCollection) rare.ValueCollection.reset(System::New<TValueCollection>(this));
    return rare.ValueCollection.get();
  }

  const TCollectionNotifyEvent<TKey>& GetOnKeyNotify() const {
    static const TCollectionNotifyEvent<TKey> none;
    return FRareParts ? FRareParts->OnKeyNotify : none;
  }
  void SetOnKeyNotify(TCollectionNotifyEvent<TKey> Value) {
    if (Value || FRareParts) RareParts().OnKeyNotify = std::move(Value);
  }
  const TCollectionNotifyEvent<TValue>& GetOnValueNotify() const {
    static const TCollectionNotifyEvent<TValue> none;
    return FRareParts ? FRareParts->OnValueNotify : none;
  }
  void SetOnValueNotify(TCollectionNotifyEvent<TValue> Value) {
    if (Value || FRareParts) RareParts().OnValueNotify = std::move(Value);
  }

  // -------------------------------------------------------------------------
  // Enumerators walk the slots from 0 upwards and yield the used ones. They
  // are valid until the table changes; a table that shrank ends them early.

  template <class T>
  class TSlotEnumerator : public TEnumerator<T> {
  public:
    explicit TSlotEnumerator(TKxDictionary* ADictionary) : FDictionary(ADictionary) {}
    bool MoveNext() override {
      FIndex = FDictionary->NextUsedSlot(FIndex);
      return FIndex < FDictionary->SlotCount();
    }

  protected:
    const TItem& Slot() const { return FDictionary->FItems[std::size_t(FIndex)]; }
    TKxDictionary* FDictionary;
    int FIndex = -1;
  };
  class TPairEnumerator : public TSlotEnumerator<TKeyValuePair> {
  public:
    using TSlotEnumerator<TKeyValuePair>::TSlotEnumerator;
    TKeyValuePair Current() const override { return {this->Slot().Key, this->Slot().Value}; }
  };
  class TKeyEnumerator : public TSlotEnumerator<TKey> {
  public:
    using TSlotEnumerator<TKey>::TSlotEnumerator;
    TKey Current() const override { return this->Slot().Key; }
  };
  class TValueEnumerator : public TSlotEnumerator<TValue> {
  public:
    using TSlotEnumerator<TValue>::TSlotEnumerator;
    TValue Current() const override { return this->Slot().Value; }
  };

  // The keys or values of the dictionary as a sequence of their own.
  template <class T, class TItemEnumerator>
  class TItemCollection : public TKxEnumerable<T> {
  public:
    explicit TItemCollection(TKxDictionary* ADictionary) : FDictionary(ADictionary) {}
    int Count() const { return FDictionary->Count(); }
    std::vector<T> ToArray() override {
      std::vector<T> result;
      result.reserve(std::size_t(Count()));
      TItemEnumerator e(FDictionary);
      while (e.MoveNext()) result.push_back(e.Current());
      return result;
    }

  protected:
    std::unique_ptr<TEnumerator<T>> DoGetEnumerator() override {
      return std::unique_ptr<TEnumerator<T>>(System::New<TItemEnumerator>(FDictionary));
    }

  private:
    TKxDictionary* FDictionary;
  };
  class TKeyCollection : public TItemCollection<TKey, TKeyEnumerator> {
  public:
    using TItemCollection<TKey, TKeyEnumerator>::TItemCollection;
  };
  class TValueCollection : public TItemCollection<TValue, TValueEnumerator> {
  public:
    using TItemCollection<TValue, TValueEnumerator>::TItemCollection;
  };

protected:
  std::unique_ptr<TEnumerator<TKeyValuePair>> DoGetEnumerator() override {
    return std::unique_ptr<TEnumerator<TKeyValuePair>>(System::New<TPairEnumerator>(this));
  }

  // Key and Value are the pair's own copies: they move into the slot unless
  // a handler may look at them, which then sees them as they were added even
  // when the key's handler changes the table.
  // They may be the slot's own key and value (AddOrSetValueInPlace), which
  // then stay where they are.
  virtual void DoAdd(int32_t HashCode, int Index, TKey&& Key, TValue&& Value) {
    TItem& item = FItems[std::size_t(Index)];
    item.HashCode = HashCode;
    const bool keyObserved = FRareParts && FRareParts->OnKeyNotify;
    const bool observed = std::is_trivially_copyable_v<TValue> || HasNotifyHandlers();
    if (&item.Key != &Key) {
      if (keyObserved)
        item.Key = Key;
      else
        item.Key = std::move(Key);
    }
    if (&item.Value != &Value) {
      if (observed)
        item.Value = Value;
      else
        item.Value = std::move(Value);
    }
    ++FCount;
    KeyNotify(keyObserved ? Key : item.Key, System::Generics::TCollectionNotification::cnAdded);
    ValueNotify(observed ? Value : FItems[std::size_t(Index)].Value,
                System::Generics::TCollectionNotification::cnAdded);
  }

  virtual void DoSetValue(int Index, const TValue& Value) {
    TValue old = std::exchange(FItems[std::size_t(Index)].Value, Value);
    ValueNotify(old, System::Generics::TCollectionNotification::cnRemoved);
    ValueNotify(Value, System::Generics::TCollectionNotification::cnAdded);
  }

  // Backward-shift deletion: every item after the gap that could live in it
  // (its home slot is not in the range after the gap up to itself) moves back.
  virtual TValue DoRemove(const TKey& Key, int32_t HashCode, System::Generics::TCollectionNotification Notification) {
    int index = GetBucketIndex(Key, HashCode);
    if (index < 0) return TValue();
    TKey key = std::move(FItems[std::size_t(index)].Key);
    TValue value = std::move(FItems[std::size_t(index)].Value);
    FItems[std::size_t(index)].HashCode = kEmpty;
    const int mask = SlotCount() - 1;
    int gap = index;
    for (int i = (gap + 1) & mask; FItems[std::size_t(i)].HashCode != kEmpty; i = (i + 1) & mask) {
      TItem& item = FItems[std::size_t(i)];
      if (InCircularRange(gap, item.HashCode & mask, i)) continue;
      FItems[std::size_t(gap)] = std::move(item);
      item.HashCode = kEmpty;
      gap = i;
    }
    FItems[std::size_t(gap)].Key = TKey();
    FItems[std::size_t(gap)].Value = TValue();
    --FCount;
    KeyNotify(key, Notification);
    ValueNotify(value, Notification);
    return value;
  }

  virtual void KeyNotify(const TKey& Key, System::Generics::TCollectionNotification Action) {
    if (FRareParts && FRareParts->OnKeyNotify) FRareParts->OnKeyNotify(this, Key, Action);
  }
  virtual void ValueNotify(const TValue& Value, System::Generics::TCollectionNotification Action) {
    if (FRareParts && FRareParts->OnValueNotify) FRareParts->OnValueNotify(this, Value, Action);
  }
  // Called after the items moved to other slots without notifications.
  virtual void Rehashed() {}
  bool HasNotifyHandlers() const { return FRareParts && (FRareParts->OnKeyNotify || FRareParts->OnValueNotify); }

  // Add with one probe for a key that is mostly new: true when the pair went
  // in; false, with the present value in Found, when the key is there, and
  // then the table is left as it was (it does not grow).
  bool TryAdd(const TKey& Key, const TValue& Value, TValue& Found) { return StoreNew(Key, Value, Found); }
  // The same, moving Key into the new pair (it is left as it was when the
  // key is there).
  bool TryAdd(TKey&& Key, const TValue& Value, TValue& Found) { return StoreNew(std::move(Key), Value, Found); }
  // TryAdd without DoAdd, for a derived table whose add would do no more
  // than store (nobody is told and no change event fires): a new pair is
  // only stored.
  bool TryAddUntold(TKey&& Key, const TValue& Value, TValue& Found) {
    return StoreNew<TKey, false>(std::move(Key), Value, Found);
  }

private:
  template <typename K, bool Told = true>
  bool StoreNew(K&& Key, const TValue& Value, TValue& Found) {
    int32_t hc = Hash(Key);
    int index = GetBucketIndex(Key, hc);
    if (index >= 0) {
      Found = FItems[std::size_t(index)].Value;
      return false;
    }
    if (FCount >= FGrowThreshold) {
      Grow();
      index = GetBucketIndex(Key, hc);
    }
    if constexpr (Told) {
      DoAdd(hc, ~index, Handed<TKey>(std::forward<K>(Key)), TValue(Value));
    } else {
      TItem& item = FItems[std::size_t(~index)];
      PlaceKey(item, std::move(Key));
      item.Value = Value;
      item.HashCode = hc;
      ++FCount;
    }
    return true;
  }

protected:
  // AddOrSetValueInPlace without DoAdd and DoSetValue, for a derived table
  // whose add and replace would do no more than store (nobody is told and no
  // change event fires): true when the key was new. The caller sees that no
  // notification handler is set; a table with a comparer of its own takes
  // the ordinary road.
  template <class F>
  bool StoreInPlaceUntold(TKey&& Key, int32_t KeyHashCode, F&& Fill) {
    if (FComparer) {
      const int count = FCount;
      AddOrSetValueInPlace(std::move(Key), KeyHashCode, std::forward<F>(Fill));
      return FCount != count;
    }
    return StoreUntold(std::move(Key), HashOfCode(KeyHashCode), Fill);
  }

  // StoreInPlaceUntold for a key given as a view of it (a text the key
  // compares equal with and is made from): the key itself is made only in
  // a new pair's slot, and a present key keeps its own.
  template <class K, class F>
  bool StoreViewInPlaceUntold(const K& KeyView, int32_t KeyHashCode, F&& Fill) {
    if (FComparer) return StoreInPlaceUntold(TKey(KeyView), KeyHashCode, std::forward<F>(Fill));
    return StoreUntold(KeyView, HashOfCode(KeyHashCode), Fill);
  }

private:
  // The body of the untold stores, for a table without a comparer of its
  // own. Key is a TKey given up by the caller, or a view from which a new
  // pair's key is made in its slot (the slot stays free should that raise).
  template <class K, class F>
  bool StoreUntold(K&& Key, int32_t HashCode, F& Fill) {
    const int index = FillFreeSlot(Key, HashCode, Fill);
    if (index >= 0) {
      TValue value{};
      Fill(value);
      FItems[std::size_t(index)].Value = std::move(value);
      return false;
    }
    TItem& item = FItems[std::size_t(~index)];
    if constexpr (std::is_same_v<std::remove_cvref_t<K>, TKey>) {
      PlaceKey(item, std::move(Key));
    } else {
      std::destroy_at(&item.Key);
      try {
        std::construct_at(&item.Key, Key);
      } catch (...) {
        std::construct_at(&item.Key);
        item.Value = TValue();
        throw;
      }
    }
    item.HashCode = HashCode;
    ++FCount;
    return true;
  }

protected:
  // The slot array, for walks in slot order.
  int SlotCount() const { return int(FItems.size()); }
  bool SlotUsed(int Index) const { return FItems[std::size_t(Index)].HashCode != kEmpty; }
  const TItem& SlotItem(int Index) const { return FItems[std::size_t(Index)]; }
  // The first used slot after Index, or SlotCount() when there is none.
  int NextUsedSlot(int Index) const {
    int n = SlotCount();
    for (++Index; Index < n; ++Index)
      if (FItems[std::size_t(Index)].HashCode != kEmpty) return Index;
    return n;
  }

private:
  // Never -1, so a hash code never looks like a free slot.
  int32_t Hash(const TKey& Key) const {
    return HashOfCode(FComparer ? FComparer->GetHashCode(Key) : System::DefaultHashCode(Key));
  }
  static int32_t HashOfCode(int32_t Code) { return int32_t(((uint32_t(Code) & 0x7FFFFFFFu) + 1) & 0x7FFFFFFFu); }

  // The key's slot, or the complement (negative) of the free slot where it
  // would go; -1 when there are no slots at all.
  int GetBucketIndex(const TKey& Key, int32_t HashCode) const { return FindSlot(Key, HashCode); }
  // The same for a TKey, or for a view of one (a text the key compares
  // equal with) in a table without a comparer of its own.
  template <class K>
  int FindSlot(const K& Key, int32_t HashCode) const {
    if (FItems.empty()) return ~0;
    const int mask = SlotCount() - 1;
    int index = HashCode & mask;
    for (;;) {
      const TItem& item = FItems[std::size_t(index)];
      if (item.HashCode == kEmpty) return ~index;
      if (item.HashCode == HashCode && SameKey(item.Key, Key)) return index;
      index = (index + 1) & mask;
    }
  }
  template <class K>
  bool SameKey(const TKey& A, const K& B) const {
    if constexpr (std::is_same_v<K, TKey>)
      return FComparer ? FComparer->Equals(A, B) : A == B;
    else
      return A == B;
  }

  void Rehash(int N) {
    if (N == SlotCount()) return;
    if (N < 0) throw System::EOutOfMemory(SOutOfMemory);
    std::vector<TItem> old = std::exchange(FItems, std::vector<TItem>(std::size_t(N)));
    FGrowThreshold = N / 2 + N / 4;
    const int mask = N - 1;
    for (TItem& item : old) {
      if (item.HashCode == kEmpty) continue;
      int index = item.HashCode & mask;
      while (FItems[std::size_t(index)].HashCode != kEmpty) index = (index + 1) & mask;
      FItems[std::size_t(index)] = std::move(item);
    }
    Rehashed();
  }

  void Grow() {
    int length = SlotCount();
    if (length > (INT32_MAX >> 1)) throw System::EOutOfMemory(SOutOfMemory);
    Rehash(length == 0 ? 4 : length * 2);
  }

  // The notification handlers and the key and value views: made when
  // first set or asked for, so a table nobody observes (every style's
  // declarations) carries one pointer for them.
  struct TRareParts {
    TCollectionNotifyEvent<TKey> OnKeyNotify;
    TCollectionNotifyEvent<TValue> OnValueNotify;
    System::TObjectPtr<TKeyCollection> KeyCollection;
    System::TObjectPtr<TValueCollection> ValueCollection;
  };
  TRareParts& RareParts() {
    if (!FRareParts) FRareParts = std::make_unique<TRareParts>();
    return *FRareParts;
  }

  // Null for the default comparer (ordinal text, operator==), which is then
  // applied inline: most tables use it, and each then holds no count on it.
  TComparer FComparer;
  std::vector<TItem> FItems;
  std::unique_ptr<TRareParts> FRareParts;
  int FCount = 0;
  int FGrowThreshold = 0;
};

// ---------------------------------------------------------------------------
// TKxHashTable

// A dictionary with a change event batched by BeginUpdate/EndUpdate and access
// by index through a cursor that makes ordered walks by index linear.
template <class TKey, class TValue>
class KX_COMMON_API TKxHashTable : public TKxDictionary<TKey, TValue> {
  KX_GENERIC_CLASS(TKxHashTable, TKey, TValue)
public:
  using inherited = TKxDictionary<TKey, TValue>;
  using typename inherited::TComparer;
  using typename inherited::TKeyValuePair;

  explicit TKxHashTable(int ACapacity = 0, TComparer AComparer = nullptr)
      : inherited(ACapacity, std::move(AComparer)) {}
  explicit TKxHashTable(TComparer AComparer) : inherited(std::move(AComparer)) {}

  // Destruction sends no events. A table with notification handlers empties
  // itself while updating, so that the dictionary's destructor finds nothing
  // to tell them; any other table leaves its pairs to the slot array.
  ~TKxHashTable() override {
    ++FUpdating;
    if (this->HasNotifyHandlers()) Clear();
  }

  virtual void BeginUpdate() { ++FUpdating; }
  // The outermost EndUpdate fires OnChange once; an unmatched one does nothing.
  virtual void EndUpdate() {
    if (FUpdating <= 0) return;
    if (--FUpdating == 0) Change();
  }

  // One OnChange, and no per-item notification reaches the handlers.
  void Clear() override {
    BeginUpdate();
    inherited::Clear();
    EndUpdate();
  }

  // AddOrSetValueInPlace for a table filled inside an update of its own:
  // with no notification handlers set, every step of the add but the store
  // would be held back or dropped, so the pair is only stored (the index
  // cursor forgets its place). Not for a table whose class changes DoAdd,
  // DoSetValue or the notifications: those are passed over here.
  template <class F>
  void AddOrSetValueInPlaceUpdating(TKey&& Key, int32_t KeyHashCode, F&& Fill) {
    if (FUpdating <= 0 || this->HasNotifyHandlers()) {
      this->AddOrSetValueInPlace(std::move(Key), KeyHashCode, std::forward<F>(Fill));
      return;
    }
    if (this->StoreInPlaceUntold(std::move(Key), KeyHashCode, std::forward<F>(Fill))) FCachedIndex = -1;
  }

  // The same for a key given as a view of it (see StoreViewInPlaceUntold):
  // the key is made once, in its slot, when it is new.
  template <class K, class F>
  void AddOrSetViewInPlaceUpdating(const K& KeyView, int32_t KeyHashCode, F&& Fill) {
    if (FUpdating <= 0 || this->HasNotifyHandlers()) {
      this->AddOrSetValueInPlace(TKey(KeyView), KeyHashCode, std::forward<F>(Fill));
      return;
    }
    if (this->StoreViewInPlaceUntold(KeyView, KeyHashCode, std::forward<F>(Fill))) FCachedIndex = -1;
  }

protected:
  // TryAdd moving Key in: with no key handler and no change event set, a new
  // pair is stored and only the value's notification runs, which is all an
  // add does then (the index cursor forgets its place). Not for a table
  // whose class changes DoAdd or KeyNotify: those are passed over then.
  bool TryAddQuiet(TKey&& Key, const TValue& Value, TValue& Found) {
    if (FOnChange || this->GetOnKeyNotify()) return this->TryAdd(std::move(Key), Value, Found);
    if (!this->TryAddUntold(std::move(Key), Value, Found)) return false;
    FCachedIndex = -1;
    ValueNotify(Value, System::Generics::TCollectionNotification::cnAdded);
    return true;
  }

public:
  bool Empty() const { return this->Count() == 0; }
  bool ContainsItem(const TValue& Value) const { return this->ContainsValue(Value); }
  using inherited::ContainsKey;
  bool ContainsKey(const TKey& Key, TValue& FoundItem) const { return this->TryGetValue(Key, FoundItem); }
  // Raises EListError "Item not found" when absent.
  TValue Get(const TKey& Key) const { return this->GetItem(Key); }
  // The previous value (default when absent), then the new one is stored.
  TValue Put(const TKey& Key, const TValue& Value) {
    TValue previous;
    this->TryGetValue(Key, previous);
    this->AddOrSetValue(Key, Value);
    return previous;
  }
  // Writing Items[Key] adds an absent key.
  void SetItem(const TKey& Key, const TValue& Value) { this->AddOrSetValue(Key, Value); }

  // The Index-th value and key in slot order; raise EListError
  // "List index out of bounds (%d)" outside [0, Count).
  TValue GetItemByIndex(int Index) { return SlotAtIndex(Index).Value; }
  TKey GetKeyByIndex(int Index) { return SlotAtIndex(Index).Key; }

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

protected:
  using typename inherited::TItem;

  virtual void Change() {
    if (FUpdating <= 0 && FOnChange) FOnChange(this);
  }

  void DoAdd(int32_t HashCode, int Index, TKey&& Key, TValue&& Value) override {
    inherited::DoAdd(HashCode, Index, std::move(Key), std::move(Value));
    Change();
  }
  void DoSetValue(int Index, const TValue& Value) override {
    inherited::DoSetValue(Index, Value);
    Change();
  }
  // Raises EGHashtableError on an empty table; an absent key still fires OnChange.
  TValue DoRemove(const TKey& Key, int32_t HashCode, System::Generics::TCollectionNotification Notification) override {
    if (this->Count() == 0) throw EGHashtableError(STableEmpty);
    TValue value = inherited::DoRemove(Key, HashCode, Notification);
    Change();
    return value;
  }
  // While updating, notifications are dropped, not queued.
  void KeyNotify(const TKey& Key, System::Generics::TCollectionNotification Action) override {
    FCachedIndex = -1;
    if (FUpdating <= 0) inherited::KeyNotify(Key, Action);
  }
  void ValueNotify(const TValue& Value, System::Generics::TCollectionNotification Action) override {
    if (FUpdating <= 0) inherited::ValueNotify(Value, Action);
  }
  void Rehashed() override { FCachedIndex = -1; }
  // Called each time index access moves its cursor one used slot forward or
  // back, with the slots it moves from and to.
  virtual void CursorMoved(int FromSlot, int ToSlot) {
    (void)FromSlot;
    (void)ToSlot;
  }

  // Streams of an earlier format hold "LoadFactor" (a float), "HashType" and
  // "Capacity" (integers): they are read and dropped, and never written.
  void DefineProperties(System::TFiler* Filer) override {
    inherited::DefineProperties(Filer);
    Filer->DefineProperty(
        u"LoadFactor", [](System::TReader* Reader) { Reader->ReadFloat(); }, nullptr, false);
    Filer->DefineProperty(
        u"HashType", [](System::TReader* Reader) { Reader->ReadInteger(); }, nullptr, false);
    Filer->DefineProperty(
        u"Capacity", [](System::TReader* Reader) { Reader->ReadInteger(); }, nullptr, false);
  }

private:
  // The cursor is (ordinal among used slots, slot). Neighbouring indices step
  // it one used slot forward or back; any other index walks from the start.
  const TItem& SlotAtIndex(int Index) {
    if (Index < 0 || Index >= this->Count()) throw System::EListError(System::Format(SListIndexError, {Index}));
    if (FCachedIndex < 0 || Index < FCachedIndex - 1 || Index > FCachedIndex + 1) {
      FCachedIndex = 0;
      FCachedItemIndex = this->NextUsedSlot(-1);
    }
    if (Index < FCachedIndex) {
      const int from = FCachedItemIndex;
      do --FCachedItemIndex;
      while (!this->SlotUsed(FCachedItemIndex));
      FCachedIndex = Index;
      CursorMoved(from, FCachedItemIndex);
    }
    while (FCachedIndex < Index) {
      const int from = FCachedItemIndex;
      FCachedItemIndex = this->NextUsedSlot(FCachedItemIndex);
      ++FCachedIndex;
      CursorMoved(from, FCachedItemIndex);
    }
    return this->SlotItem(FCachedItemIndex);
  }

  System::TNotifyEvent FOnChange;
  int FUpdating = 0;
  int FCachedIndex = -1;
  int FCachedItemIndex = 0;
};

// ---------------------------------------------------------------------------
// String-keyed tables

template <class TValue>
class KX_COMMON_API TKxStringHashTable : public TKxHashTable<System::String, TValue> {
  KX_GENERIC_CLASS(TKxStringHashTable, TValue)
public:
  using inherited = TKxHashTable<System::String, TValue>;
  using inherited::inherited;

  // aName, or the first name not in the table of: "aName Append",
  // "aName Append (1)", "aName Append (2)", ...
  System::String GetUniqueName(const System::String& aName, const System::String& Append) const {
    System::String result = aName;
    int i = 0;
    while (this->ContainsKey(result)) {
      int p = System::Pos(Append, result);
      if (p > 0) {
        ++i;
        result = System::Copy(result, 1, p - 1) + Append + u" (" + System::IntToStr(i) + u")";
      } else {
        result += u" " + Append;
      }
    }
    return result;
  }

  // A new iterator over the keys in slot order.
  System::TIntfPtr<IStringIterator> Indices() {
    return System::TIntfPtr<IStringIterator>(System::New<TStringIterator>(this));
  }

  // From a string list: its lines become the keys, with default values; a
  // repeated line raises EListError "Duplicates not allowed" and leaves the
  // lines before it. Other sources as the dictionary.
  void Assign(System::TPersistent* Source) override {
    if (auto* lines = dynamic_cast<System::TStrings*>(Source)) {
      AssignLines(lines, [](System::TStrings*, int) { return TValue(); });
      return;
    }
    inherited::Assign(Source);
  }

protected:
  // A string list receives the keys in slot order; any other Dest with a
  // published string property "Text" receives them as text, one per line.
  void AssignTo(System::TPersistent* Dest) override {
    if (AssignKeysTo(Dest, &NoObject)) return;
    inherited::AssignTo(Dest);
  }

  // Clear, then Add(line, ValueOf(Lines, index)) for every line, as one update.
  template <class F>
  void AssignLines(System::TStrings* Lines, F ValueOf) {
    this->BeginUpdate();
    try {
      this->Clear();
      for (int i = 0; i < Lines->Count(); ++i) this->Add(Lines->GetStrings(i), ValueOf(Lines, i));
    } catch (...) {
      this->EndUpdate();
      throw;
    }
    this->EndUpdate();
  }

  // Fills a string list (as one update) with the keys in slot order, each with
  // ObjectOf(value), or sets the "Text" property of Dest to the keys, one per
  // line. False when Dest is neither.
  template <class F>
  bool AssignKeysTo(System::TPersistent* Dest, F ObjectOf) {
    if (auto* lines = dynamic_cast<System::TStrings*>(Dest)) {
      FillKeys(lines, ObjectOf);
      return true;
    }
    const System::TPropInfo* text = Dest ? System::GetPropInfo(Dest->ClassType(), u"Text") : nullptr;
    if (!text || text->Kind != System::TTypeKind::tkString || !text->SetStr) return false;
    System::TStringList keys;
    FillKeys(&keys, &NoObject);
    text->SetStr(Dest, keys.GetText());
    return true;
  }
  static System::TObject* NoObject(const TValue&) { return nullptr; }

private:
  template <class F>
  void FillKeys(System::TStrings* Lines, F ObjectOf) {
    Lines->BeginUpdate();
    try {
      Lines->Clear();
      for (int i = this->NextUsedSlot(-1); i < this->SlotCount(); i = this->NextUsedSlot(i))
        Lines->AddObject(this->SlotItem(i).Key, ObjectOf(this->SlotItem(i).Value));
    } catch (...) {
      Lines->EndUpdate();
      throw;
    }
    Lines->EndUpdate();
  }

protected:
  // Shared walk of the interface iterators: FIndex is the slot last given,
  // FElementCount how many were given.
  template <class TTable, class TIntf>
  class TSlotIterator : public System::TInterfacedObject, public TIntf {
  public:
    System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override {
      if (iid == IntfGUID()) {
        *obj = static_cast<TIntf*>(this);
        _AddRef();
        return System::S_OK;
      }
      return TInterfacedObject::QueryInterface(iid, obj);
    }
    int32_t _AddRef() override { return TInterfacedObject::_AddRef(); }
    int32_t _Release() override { return TInterfacedObject::_Release(); }

    int GetCount() override { return FTable->Count(); }
    bool HasMoreElements() override { return FElementCount < FTable->Count(); }
    void Reset() override {
      FIndex = -1;
      FElementCount = 0;
    }

  protected:
    explicit TSlotIterator(TTable* ATable) : FTable(ATable) {}
    static const System::TGUID& IntfGUID() {
      if constexpr (std::is_same_v<TIntf, IStringIterator>)
        return IID_IStringIterator;
      else
        return IID_IObjectIterator;
    }
    // Steps to the next used slot, or to the last slot when there is none.
    void Step() {
      int n = FTable->SlotCount();
      int next = FTable->NextUsedSlot(FIndex);
      FIndex = next < n ? next : n - 1;
      ++FElementCount;
    }
    // The item at FIndex; null before the first step or on a free slot.
    const typename TTable::TItem* Current() const {
      if (FIndex < 0 || FIndex >= FTable->SlotCount() || !FTable->SlotUsed(FIndex)) return nullptr;
      return &FTable->SlotItem(FIndex);
    }
    TTable* FTable;
    int FIndex = -1;
    int FElementCount = 0;
  };

  class TStringIterator : public TSlotIterator<TKxStringHashTable, IStringIterator> {
  public:
    explicit TStringIterator(TKxStringHashTable* ATable) : TSlotIterator<TKxStringHashTable, IStringIterator>(ATable) {}
    System::String CurrentElement() override {
      auto* item = this->Current();
      return item ? item->Key : System::String();
    }
    System::String NextElement() override {
      this->Step();
      return CurrentElement();
    }
  };
};

// A string table of objects it does not own: removing or clearing never frees
// a value.
template <class T>
class KX_COMMON_API TKxStringObjectHashTable : public TKxStringHashTable<T*> {
  KX_GENERIC_CLASS(TKxStringObjectHashTable, T)
public:
  using inherited = TKxStringHashTable<T*>;
  using inherited::inherited;

  // A new iterator over the values in slot order.
  System::TIntfPtr<IObjectIterator> Elements() {
    return System::TIntfPtr<IObjectIterator>(System::New<TObjectIterator>(this));
  }

  // As the string table, with each line's object as its value. An object that
  // is not a T raises EConvertError "Invalid class typecast".
  void Assign(System::TPersistent* Source) override {
    auto* lines = dynamic_cast<System::TStrings*>(Source);
    if (!lines) {
      inherited::Assign(Source);
      return;
    }
    this->AssignLines(lines, [](System::TStrings* Lines, int Index) -> T* {
      System::TObject* object = Lines->GetObjects(Index);
      T* value = dynamic_cast<T*>(object);
      if (object && !value) throw System::EConvertError(u"Invalid class typecast");
      return value;
    });
  }

protected:
  // As the string table; a string list also receives the values as its objects.
  void AssignTo(System::TPersistent* Dest) override {
    if (this->AssignKeysTo(Dest, [](T* Value) -> System::TObject* { return Value; })) return;
    inherited::AssignTo(Dest);
  }

  class TObjectIterator : public inherited::template TSlotIterator<TKxStringObjectHashTable, IObjectIterator> {
    using TBase = typename inherited::template TSlotIterator<TKxStringObjectHashTable, IObjectIterator>;

  public:
    explicit TObjectIterator(TKxStringObjectHashTable* ATable) : TBase(ATable) {}
    System::TObject* CurrentElement() override {
      static_assert(std::is_base_of_v<System::TObject, T>, "the values are objects");
      auto* item = this->Current();
      return item ? item->Value : nullptr;
    }
    System::TObject* NextElement() override {
      this->Step();
      return CurrentElement();
    }
  };
};

// ---------------------------------------------------------------------------
// TKxAssignList

// The run-time library's generic list plus Assign.
template <class T>
class KX_COMMON_API TKxAssignList : public System::TList<T> {
  KX_GENERIC_CLASS(TKxAssignList, T)
public:
  using inherited = System::TList<T>;

  // Clear, then Add of every item of Source in its order, so that the list
  // notifies each removal and each addition. Assigning a list to itself
  // keeps it. Copying a counted interface pointer takes a count.
  void Assign(const System::TList<T>& Source) {
    if (&Source == this) return;
    std::vector<T> items(Source.begin(), Source.end());  // Source may change while this list notifies
    this->Clear();
    for (const T& item : items) this->Add(item);
  }
};

}  // namespace Kx
