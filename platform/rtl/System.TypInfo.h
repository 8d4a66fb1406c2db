// Run-time type information: identifier names of enumerations and the
// published properties of classes, which the component streaming of
// System.Classes reads and writes by name.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/rtl/KxPlatformRtlExport.h"
#include "platform/rtl/System.h"

namespace System {

// ---------------------------------------------------------------------------
// Enumerations

// The identifiers of an enumeration, by ordinal (0, 1, 2, ... without gaps).
class KX_RTL_API TEnumInfo {
public:
  // Identifiers: the enumerators as written in the declaration, separated
  // by commas ("suNone, suPixels"). Explicit values are not allowed.
  TEnumInfo(const char16_t* typeName, const char* identifiers);
  TEnumInfo(const char16_t* typeName, std::initializer_list<const char16_t*> identifiers);

  const String& TypeName() const { return FTypeName; }
  int Count() const { return int(FNames.size()); }
  // The identifier of an ordinal; empty for an ordinal out of range.
  const String& Name(int ordinal) const;
  // The ordinal of an identifier (compared exactly); -1 when absent.
  int Ordinal(StringView name) const;

private:
  String FTypeName;
  std::vector<String> FNames;
};

// The identifiers False and True of Boolean.
KX_RTL_API const TEnumInfo& BooleanInfo();

// Declares an enumeration class at namespace scope together with its
// identifiers: KX_ENUM(TSVGUnit, suNone, suPixels, ...). EnumInfo(E{}) finds
// them through argument-dependent lookup. The function is exported by whichever
// library declares the enumeration, so the process holds one set of identifiers.
#define KX_ENUM(Name, ...)                                          \
  enum class Name { __VA_ARGS__ };                                  \
  inline KX_RTL_API const ::System::TEnumInfo& EnumInfo(Name) {     \
    static const ::System::TEnumInfo info(u## #Name, #__VA_ARGS__); \
    return info;                                                    \
  }

template <class E>
concept HasEnumInfo = std::is_enum_v<E> && requires(E e) {
  { EnumInfo(e) } -> std::same_as<const TEnumInfo&>;
};

template <HasEnumInfo E>
const TEnumInfo& EnumInfoOf() {
  return EnumInfo(E{});
}

// The identifier of a value ("suPixels").
template <HasEnumInfo E>
const String& EnumName(E value) {
  return EnumInfoOf<E>().Name(int(value));
}

// The value of an identifier, or nothing when the enumeration has none such.
template <HasEnumInfo E>
std::optional<E> EnumValue(StringView name) {
  int ord = EnumInfoOf<E>().Ordinal(name);
  if (ord < 0) return std::nullopt;
  return static_cast<E>(ord);
}

// ---------------------------------------------------------------------------
// Published properties

enum class TTypeKind { tkInteger, tkInt64, tkFloat, tkEnumeration, tkSet, tkString, tkClass };
enum class TFloatType { ftSingle, ftDouble };

// One published property: its name and type, and type-erased accessors on an
// instance of the declaring class. Which accessors are set depends on Kind:
// ordinals (integers, enumerations, Booleans) use GetOrd/SetOrd, sets the
// ordinals of their members, floats GetFloat/SetFloat, strings GetStr/SetStr,
// class-typed properties GetObj (and SetObj, which assigns, when declared).
struct KX_RTL_API TPropInfo {
  String Name;
  TTypeKind Kind = TTypeKind::tkInteger;
  TFloatType FloatType = TFloatType::ftDouble;
  const TEnumInfo* EnumType = nullptr;  // enumerations, Booleans, and the members of sets
  TClass ClassType = nullptr;           // the declared class of a class-typed property

  std::function<int64_t(TObject*)> GetOrd;
  std::function<void(TObject*, int64_t)> SetOrd;
  std::function<double(TObject*)> GetFloat;
  std::function<void(TObject*, double)> SetFloat;
  std::function<String(TObject*)> GetStr;
  std::function<void(TObject*, const String&)> SetStr;
  std::function<std::vector<int>(TObject*)> GetSet;
  std::function<void(TObject*, const std::vector<int>&)> SetSet;
  std::function<TObject*(TObject*)> GetObj;
  std::function<void(TObject*, TObject*)> SetObj;

  // The stored rule; none means always stored.
  std::function<bool(TObject*)> IsStored;
  // The declared default of an ordinal or set property (a set's default is
  // its member mask); a property at its default is not written.
  std::optional<int64_t> Default;
  // The values an integer property takes, as a reader checks them. A
  // Cardinal takes the Integers as well, which stand for its bit patterns.
  int64_t MinValue = std::numeric_limits<int64_t>::min();
  int64_t MaxValue = std::numeric_limits<int64_t>::max();

  bool IsReadOnly() const;
  // Whether a writer writes the property of Instance (stored and not at its default).
  bool ShouldStore(TObject* instance) const;
};

// The published properties of a class and its parents, parents' first, in
// declaration order; a property that a class publishes again under a
// parent's name stands in the parent's place.
KX_RTL_API const std::vector<const TPropInfo*>& GetPropList(TClass cls);
inline const std::vector<const TPropInfo*>& GetPropList(const TObject* obj) { return GetPropList(obj->ClassType()); }
// The property of that name (compared without regard to case), or null.
KX_RTL_API const TPropInfo* GetPropInfo(TClass cls, StringView name);
// Whether the object's class publishes a property of that name.
inline bool IsPublishedProp(const TObject* obj, StringView name) {
  return GetPropInfo(obj->ClassType(), name) != nullptr;
}

namespace detail {
template <class V>
struct IsTSet : std::false_type {};
template <class E, std::size_t N>
struct IsTSet<TSet<E, N>> : std::true_type {
  using Enum = E;
  static constexpr std::size_t Size = N;
};
template <class V>
using Bare = std::remove_cvref_t<V>;
}  // namespace detail

// What one declaration returns: a handle to refine the property just declared.
template <class T>
class TPropDecl {
public:
  explicit TPropDecl(TPropInfo& info) : FInfo(info) {}
  // The declared default (ordinals; for sets pass the member mask).
  template <class V>
  TPropDecl& Default(V value) {
    if constexpr (std::is_enum_v<V>)
      FInfo.Default = int64_t(value);
    else if constexpr (detail::IsTSet<V>::value)
      FInfo.Default = int64_t(value.ToBits());
    else
      FInfo.Default = int64_t(value);
    return *this;
  }
  // Stored only when the predicate says so.
  TPropDecl& Stored(bool (T::*pred)() const) {
    FInfo.IsStored = [pred](TObject* o) { return (static_cast<T*>(o)->*pred)(); };
    return *this;
  }
  template <class F>
  requires std::is_invocable_r_v<bool, F, T*> TPropDecl& Stored(F pred) {
    FInfo.IsStored = [pred](TObject* o) { return pred(static_cast<T*>(o)); };
    return *this;
  }
  TPropDecl& Stored(bool value) {
    FInfo.IsStored = [value](TObject*) { return value; };
    return *this;
  }

private:
  TPropInfo& FInfo;
};

// The declarations of one class. Property takes a getter and a setter, each
// a member function or a callable on T*; a null setter makes a read-only
// property (only class-typed read-only properties are streamed: their
// object is written and read in place).
template <class T>
class TPublished {
public:
  explicit TPublished(std::vector<TPropInfo>& list) : FList(list) {}

  template <class Get, class Set>
  TPropDecl<T> Property(const char16_t* name, Get get, Set set) {
    using V = detail::Bare<decltype(Call(get, static_cast<T*>(nullptr)))>;
    TPropInfo& info = FList.emplace_back();
    info.Name = name;
    Describe<V>(info, get, set);
    return TPropDecl<T>(info);
  }
  template <class Get>
  TPropDecl<T> Property(const char16_t* name, Get get) {
    return Property(name, get, nullptr);
  }
  // An ordinal property whose type is known only at run time (a table of
  // properties declares its rows this way): an enumeration or Boolean of
  // the identifiers Type, or an Integer when Type is null.
  TPropDecl<T> OrdinalProperty(const char16_t* name, const TEnumInfo* type, std::function<int64_t(T*)> get,
                               std::function<void(T*, int64_t)> set) {
    TPropInfo& info = FList.emplace_back();
    info.Name = name;
    info.Kind = type ? TTypeKind::tkEnumeration : TTypeKind::tkInteger;
    info.EnumType = type;
    if (!type) {
      info.MinValue = std::numeric_limits<int32_t>::min();
      info.MaxValue = std::numeric_limits<int32_t>::max();
    }
    info.GetOrd = [get = std::move(get)](TObject* o) { return get(static_cast<T*>(o)); };
    info.SetOrd = [set = std::move(set)](TObject* o, int64_t v) { set(static_cast<T*>(o), v); };
    return TPropDecl<T>(info);
  }

private:
  template <class F>
  static decltype(auto) Call(F f, T* self) {
    if constexpr (std::is_member_function_pointer_v<F>)
      return (self->*f)();
    else
      return f(self);
  }
  template <class V, class F>
  static void Put(F f, T* self, V value) {
    if constexpr (std::is_member_function_pointer_v<F>)
      (self->*f)(value);
    else
      f(self, value);
  }
  template <class V, class Get, class Set>
  static void Describe(TPropInfo& info, Get get, Set set) {
    constexpr bool writable = !std::is_null_pointer_v<Set>;
    if constexpr (std::is_same_v<V, bool>) {
      info.Kind = TTypeKind::tkEnumeration;
      info.EnumType = &BooleanInfo();
      info.GetOrd = [get](TObject* o) { return int64_t(Call(get, static_cast<T*>(o)) ? 1 : 0); };
      if constexpr (writable)
        info.SetOrd = [set](TObject* o, int64_t v) { Put<bool>(set, static_cast<T*>(o), v != 0); };
    } else if constexpr (std::is_enum_v<V>) {
      static_assert(HasEnumInfo<V>, "declare the enumeration with KX_ENUM to publish it");
      info.Kind = TTypeKind::tkEnumeration;
      info.EnumType = &EnumInfoOf<V>();
      info.GetOrd = [get](TObject* o) { return int64_t(Call(get, static_cast<T*>(o))); };
      if constexpr (writable)
        info.SetOrd = [set](TObject* o, int64_t v) { Put<V>(set, static_cast<T*>(o), static_cast<V>(v)); };
    } else if constexpr (std::is_integral_v<V>) {
      info.Kind = sizeof(V) > 4 ? TTypeKind::tkInt64 : TTypeKind::tkInteger;
      if constexpr (sizeof(V) < sizeof(int64_t)) {
        info.MinValue = std::is_same_v<V, uint32_t> ? int64_t(std::numeric_limits<int32_t>::min())
                                                    : int64_t(std::numeric_limits<V>::min());
        info.MaxValue = int64_t(std::numeric_limits<V>::max());
      }
      info.GetOrd = [get](TObject* o) { return int64_t(Call(get, static_cast<T*>(o))); };
      if constexpr (writable)
        info.SetOrd = [set](TObject* o, int64_t v) { Put<V>(set, static_cast<T*>(o), static_cast<V>(v)); };
    } else if constexpr (std::is_floating_point_v<V>) {
      info.Kind = TTypeKind::tkFloat;
      info.FloatType = std::is_same_v<V, float> ? TFloatType::ftSingle : TFloatType::ftDouble;
      info.GetFloat = [get](TObject* o) { return double(Call(get, static_cast<T*>(o))); };
      if constexpr (writable)
        info.SetFloat = [set](TObject* o, double v) { Put<V>(set, static_cast<T*>(o), static_cast<V>(v)); };
    } else if constexpr (std::is_same_v<V, String>) {
      info.Kind = TTypeKind::tkString;
      info.GetStr = [get](TObject* o) { return String(Call(get, static_cast<T*>(o))); };
      if constexpr (writable)
        info.SetStr = [set](TObject* o, const String& v) { Put<const String&>(set, static_cast<T*>(o), v); };
    } else if constexpr (detail::IsTSet<V>::value) {
      using E = typename detail::IsTSet<V>::Enum;
      static_assert(HasEnumInfo<E>, "declare the set's enumeration with KX_ENUM to publish it");
      info.Kind = TTypeKind::tkSet;
      info.EnumType = &EnumInfoOf<E>();
      info.GetSet = [get](TObject* o) {
        V s = Call(get, static_cast<T*>(o));
        std::vector<int> members;
        for (std::size_t i = 0; i < detail::IsTSet<V>::Size; ++i)
          if (s.Contains(static_cast<E>(i))) members.push_back(int(i));
        return members;
      };
      if constexpr (writable)
        info.SetSet = [set](TObject* o, const std::vector<int>& members) {
          V s;
          for (int m : members) s.Include(static_cast<E>(m));
          Put<V>(set, static_cast<T*>(o), s);
        };
    } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TObject, std::remove_pointer_t<V>>) {
      using C = std::remove_pointer_t<V>;
      info.Kind = TTypeKind::tkClass;
      info.ClassType = C::StaticClass();
      info.GetObj = [get](TObject* o) -> TObject* { return Call(get, static_cast<T*>(o)); };
      if constexpr (writable)
        info.SetObj = [set](TObject* o, TObject* v) { Put<C*>(set, static_cast<T*>(o), static_cast<C*>(v)); };
    } else {
      static_assert(sizeof(V) == 0, "this property type cannot be published");
    }
  }

  std::vector<TPropInfo>& FList;
};

template <class T>
KX_RTL_API const std::vector<TPropInfo>& OwnPublishedList() {
  static const std::vector<TPropInfo> list = [] {
    std::vector<TPropInfo> l;
    TPublished<T> p(l);
    T::DeclarePublished(p);
    return l;
  }();
  return list;
}

}  // namespace System
