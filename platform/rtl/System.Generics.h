// Building blocks of generic collections: pairs, enumerators, equality
// comparers with a default for every key type, and the collections' messages.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/rtl/System.h"

namespace System {

inline constexpr char16_t SGenericDuplicateItem[] = u"Duplicates not allowed";
inline constexpr char16_t SGenericItemNotFound[] = u"Item not found";
inline constexpr char16_t SListIndexError[] = u"List index out of bounds (%d)";
inline constexpr char16_t SOutOfMemory[] = u"Out of memory";

template <class TKey, class TValue>
struct TPair {
  TKey Key;
  TValue Value;
  friend bool operator==(const TPair&, const TPair&) = default;
};

// Walks a sequence: MoveNext before the first Current.
template <class T>
class TEnumerator : public TObject {
public:
  virtual T Current() const = 0;
  virtual bool MoveNext() = 0;
};

// Equality and hashing of keys.
template <class T>
class IEqualityComparer : public IInterface {
public:
  virtual bool Equals(const T& Left, const T& Right) = 0;
  virtual int32_t GetHashCode(const T& Value) = 0;

protected:
  ~IEqualityComparer() = default;
};

// FNV-1a over the UTF-16 code units, then a final mix so that every bit of
// every code unit reaches the low bits that pick a slot.
inline int32_t HashString(StringView S) {
  uint32_t h = 2166136261u;
  for (char16_t c : S) {
    h ^= c;
    h *= 16777619u;
  }
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return int32_t(h);
}

// The default comparer: ordinal, case-sensitive text for strings, operator==
// and std::hash for everything else.
template <class T>
class TDefaultEqualityComparer : public TInterfacedObject, public IEqualityComparer<T> {
public:
  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    return TInterfacedObject::QueryInterface(iid, obj);
  }
  int32_t _AddRef() override { return TInterfacedObject::_AddRef(); }
  int32_t _Release() override { return TInterfacedObject::_Release(); }

  bool Equals(const T& Left, const T& Right) override { return Left == Right; }
  int32_t GetHashCode(const T& Value) override {
    if constexpr (std::is_same_v<T, String>)
      return HashString(Value);
    else
      return int32_t(uint32_t(std::hash<T>{}(Value)));
  }
};

template <class T>
TIntfPtr<IEqualityComparer<T>> DefaultEqualityComparer() {
  return TIntfPtr<IEqualityComparer<T>>(new TDefaultEqualityComparer<T>());
}

}  // namespace System
