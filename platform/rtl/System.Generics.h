// Building blocks of generic collections: pairs, enumerators, equality
// comparers with a default for every key type, the collections' messages, and
// the names of generic classes.
#pragma once

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>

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

// The hash code of the default comparer: ordinal text for strings, std::hash
// for everything else.
template <class T>
int32_t DefaultHashCode(const T& Value) {
  if constexpr (std::is_same_v<T, String>)
    return HashString(Value);
  else
    return int32_t(uint32_t(std::hash<T>{}(Value)));
}

// The default comparer: ordinal, case-sensitive text for strings, operator==
// and std::hash for everything else.
template <class T>
class TDefaultEqualityComparer : public TInterfacedObject, public IEqualityComparer<T> {
public:
  HRESULT QueryInterface(const TGUID& iid, void** obj) override { return TInterfacedObject::QueryInterface(iid, obj); }
  int32_t _AddRef() override { return TInterfacedObject::_AddRef(); }
  int32_t _Release() override { return TInterfacedObject::_Release(); }

  bool Equals(const T& Left, const T& Right) override { return Left == Right; }
  int32_t GetHashCode(const T& Value) override { return DefaultHashCode(Value); }
};

// One comparer per type, shared: it holds no state, and a table made for
// every element then costs no comparer of its own.
template <class T>
TIntfPtr<IEqualityComparer<T>> DefaultEqualityComparer() {
  static const TIntfPtr<IEqualityComparer<T>> shared(New<TDefaultEqualityComparer<T>>());
  return shared;
}

// ---------------------------------------------------------------------------
// Names of generic classes

namespace detail {
template <class T>
struct IsIntfPtr : std::false_type {};
template <class I>
struct IsIntfPtr<TIntfPtr<I>> : std::true_type {
  using Intf = I;
};
template <class T>
struct IsPair : std::false_type {};
template <class K, class V>
struct IsPair<TPair<K, V>> : std::true_type {
  using Key = K;
  using Value = V;
};

// The C++ name of a type without its namespace and class qualifiers.
inline String UnqualifiedTypeName(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  std::string result;
  std::size_t start = 0;  // where the identifier being copied began in result
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, 2, "::") == 0) {
      result.erase(start);
      ++i;
      continue;
    }
    const char c = name[i];
    const bool ident = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ident) start = result.size() + 1;
    result += c;
  }
  return UTF8ToString(result);
}
}  // namespace detail

// The name of a type argument as a generic class's name shows it: the
// language's names of the simple types ("string", "Integer", "Single"), the
// class name of a class or of a pointer to one, the interface of a counted
// interface pointer, and otherwise the C++ name without qualifiers.
template <class T>
String GenericTypeName() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, String>)
    return u"string";
  else if constexpr (std::is_same_v<U, bool>)
    return u"Boolean";
  else if constexpr (std::is_same_v<U, char16_t>)
    return u"Char";
  else if constexpr (std::is_same_v<U, int8_t>)
    return u"ShortInt";
  else if constexpr (std::is_same_v<U, uint8_t>)
    return u"Byte";
  else if constexpr (std::is_same_v<U, int16_t>)
    return u"SmallInt";
  else if constexpr (std::is_same_v<U, uint16_t>)
    return u"Word";
  else if constexpr (std::is_same_v<U, int32_t>)
    return u"Integer";
  else if constexpr (std::is_same_v<U, uint32_t>)
    return u"Cardinal";
  else if constexpr (std::is_same_v<U, int64_t>)
    return u"Int64";
  else if constexpr (std::is_same_v<U, uint64_t>)
    return u"UInt64";
  else if constexpr (std::is_same_v<U, float>)
    return u"Single";
  else if constexpr (std::is_same_v<U, double>)
    return u"Double";
  else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<U>>>)
    return GenericTypeName<std::remove_pointer_t<U>>();
  else if constexpr (std::is_base_of_v<TObject, U>)
    return U::StaticClass()->ClassName();
  else if constexpr (detail::IsIntfPtr<U>::value)
    return GenericTypeName<typename detail::IsIntfPtr<U>::Intf>();
  else if constexpr (detail::IsPair<U>::value)
    return u"TPair<" + GenericTypeName<typename detail::IsPair<U>::Key>() + u"," +
           GenericTypeName<typename detail::IsPair<U>::Value>() + u">";
  else
    return detail::UnqualifiedTypeName(typeid(U).name());
}

// "Name<Arg1,Arg2>": the class name of an instantiation of a generic class.
template <class... Args>
String GenericClassName(const char16_t* Name) {
  String result = Name;
  result += u'<';
  bool first = true;
  ((result += (first ? u"" : u","), result += GenericTypeName<Args>(), first = false), ...);
  result += u'>';
  return result;
}

// Declares the metaclass of each instantiation of a generic class, named
// after its type arguments ("TList<Integer>"); the class declares its parent
// as `inherited` itself. Name is the template's name, the rest its parameters.
#define KX_GENERIC_CLASS(Name, ...)                                                                                \
public:                                                                                                            \
  static const ::System::TMetaClass* StaticClass() {                                                               \
    static const ::System::String name = ::System::GenericClassName<__VA_ARGS__>(u## #Name);                       \
    static const ::System::TMetaClass meta{name.c_str(), inherited::StaticClass(), ::System::PublishedOf<Name>()}; \
    return &meta;                                                                                                  \
  }                                                                                                                \
  const ::System::TMetaClass* ClassType() const override { return StaticClass(); }                                 \
                                                                                                                   \
private:

}  // namespace System
