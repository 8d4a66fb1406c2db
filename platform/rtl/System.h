// Base of the run-time library substitute: strings, the root object with its
// metaclass, sets of enumerations, GUIDs and reference-counted interfaces.
#pragma once

#include "platform/rtl/KxPlatformRtlExport.h"

#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace System {

// ---------------------------------------------------------------------------
// Strings: UTF-16 like the platform's, UTF-8 only at the edges.

using Char = char16_t;
using String = std::u16string;
using StringView = std::u16string_view;

KX_RTL_API String UTF8ToString(std::string_view s);
KX_RTL_API std::string StringToUTF8(StringView s);

// ---------------------------------------------------------------------------
// Sets of enumerations. E is an enumeration whose ordinals lie in [0, N).

template <class E, std::size_t N = 256>
class TSet {
  static_assert(std::is_enum_v<E>, "TSet holds enumeration values");

public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }

  static TSet FromBits(uint64_t bits) {
    TSet s;
    for (std::size_t i = 0; i < 64 && i < N; ++i)
      if (bits & (uint64_t(1) << i)) s.FBits.set(i);
    return s;
  }
  // The low 64 members as a bit mask (bit n = ordinal n).
  uint64_t ToBits() const {
    uint64_t r = 0;
    for (std::size_t i = 0; i < 64 && i < N; ++i)
      if (FBits.test(i)) r |= uint64_t(1) << i;
    return r;
  }

  TSet& Include(E e) {
    if (InRange(e)) FBits.set(Ord(e));
    return *this;
  }
  TSet& Exclude(E e) {
    if (InRange(e)) FBits.reset(Ord(e));
    return *this;
  }
  bool Contains(E e) const { return InRange(e) && FBits.test(Ord(e)); }
  bool Empty() const { return FBits.none(); }
  std::size_t Count() const { return FBits.count(); }

  friend TSet operator+(TSet a, const TSet& b) {
    a.FBits |= b.FBits;
    return a;
  }
  friend TSet operator-(TSet a, const TSet& b) {
    a.FBits &= ~b.FBits;
    return a;
  }
  friend TSet operator*(TSet a, const TSet& b) {
    a.FBits &= b.FBits;
    return a;
  }
  friend bool operator==(const TSet& a, const TSet& b) { return a.FBits == b.FBits; }
  // a <= b: every member of a is in b.
  friend bool operator<=(const TSet& a, const TSet& b) { return (a.FBits & ~b.FBits).none(); }
  TSet& operator+=(const TSet& b) {
    FBits |= b.FBits;
    return *this;
  }
  TSet& operator-=(const TSet& b) {
    FBits &= ~b.FBits;
    return *this;
  }

private:
  static std::size_t Ord(E e) { return static_cast<std::size_t>(static_cast<std::underlying_type_t<E>>(e)); }
  static bool InRange(E e) {
    auto v = static_cast<std::underlying_type_t<E>>(e);
    return v >= 0 && static_cast<std::size_t>(v) < N;
  }
  std::bitset<N> FBits;
};

// ---------------------------------------------------------------------------
// Root object and metaclass.

class TObject;

// What a class reference knows of its class: its name and its parent. A class
// hierarchy that creates objects through class references derives a
// TClassOf<> with the signature of its virtual constructor.
struct TPropInfo;
template <class T>
class TPublished;
// The published properties a class declares itself (its parents' come first).
using TOwnPublishedFn = const std::vector<TPropInfo>& (*)();

struct KX_RTL_API TMetaClass {
  const char16_t* Name;
  const TMetaClass* Parent;
  TOwnPublishedFn OwnPublished = nullptr;

  String ClassName() const { return Name; }
  bool InheritsFrom(const TMetaClass* other) const {
    for (const TMetaClass* c = this; c; c = c->Parent)
      if (c == other) return true;
    return false;
  }
};
using TClass = const TMetaClass*;

// A class reference of a hierarchy whose virtual constructor takes Args.
template <class Base, class... Args>
struct TClassOf : TMetaClass {
  Base* (*Factory)(Args...);
  // Creates an object of the referenced class; null for an abstract class.
  Base* Create(Args... args) const { return Factory ? Factory(std::forward<Args>(args)...) : nullptr; }
};

class KX_RTL_API TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const TMetaClass* StaticClass();
  virtual const TMetaClass* ClassType() const { return StaticClass(); }
  String ClassName() const { return ClassType()->ClassName(); }
  bool InheritsFrom(TClass c) const { return ClassType()->InheritsFrom(c); }
  template <class T>
  bool Is() const {
    return InheritsFrom(T::StaticClass());
  }
  // Whether Obj stands for the same thing; identity unless a class knows better.
  virtual bool Equals(TObject* Obj) { return Obj == this; }

  // Two-phase life: called after the most-derived constructor has run and
  // before the destructor starts, so both may call virtual methods.
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() {}

  static void operator delete(void* Ptr) noexcept { ::operator delete(Ptr); }
  static void operator delete[](void* Ptr) noexcept { ::operator delete[](Ptr); }

private:
  // An object on the heap is made by System::New or System::NewOwned, which
  // run AfterConstruction after the constructor: `new T(...)` and
  // `std::make_unique<T>(...)` of any class derived from TObject do not
  // compile, because an object that skipped AfterConstruction is half made.
  static void* operator new(std::size_t Size) { return ::operator new(Size); }  // use System::New
  static void* operator new[](std::size_t Size) { return ::operator new[](Size); }
  template <class T, class... Args>
  friend T* New(Args&&... args);
};

// Creates an object and runs its AfterConstruction: the one way to make an
// object on the heap (TObject's operator new is private). An object whose
// AfterConstruction raises is whole: it is freed as Free does
// (BeforeDestruction first, so that what it joined it leaves while whole),
// and the exception passes on.
template <class T, class... Args>
T* New(Args&&... args) {
  T* obj = new T(std::forward<Args>(args)...);
  try {
    obj->AfterConstruction();
  } catch (...) {
    obj->BeforeDestruction();
    delete obj;
    throw;
  }
  return obj;
}

// Frees an object (null is allowed), running its BeforeDestruction first.
inline void Free(TObject* obj) {
  if (!obj) return;
  obj->BeforeDestruction();
  delete obj;
}
// Frees an object held by a std::unique_ptr.
struct KX_RTL_API TObjectDeleter {
  void operator()(TObject* obj) const { Free(obj); }
};
// Sole ownership of an object, freed with Free.
template <class T>
using TObjectPtr = std::unique_ptr<T, TObjectDeleter>;

// Creates an object (New) owned by the returned pointer, which frees it.
template <class T, class... Args>
TObjectPtr<T> NewOwned(Args&&... args) {
  return TObjectPtr<T>(New<T>(std::forward<Args>(args)...));
}

// Frees the object and sets the pointer to null.
template <class T>
void FreeAndNil(T*& obj) {
  T* p = obj;
  obj = nullptr;
  Free(p);
}

// A class publishes properties by declaring
//   static void DeclarePublished(System::TPublished<T>& p);
// (System.TypInfo.h); its metaclass then lists them after its parents'.
template <class T>
KX_RTL_API const std::vector<TPropInfo>& OwnPublishedList();  // System.TypInfo.h
template <class T>
constexpr TOwnPublishedFn PublishedOf() {
  if constexpr (requires { &T::DeclarePublished; }) {
    if constexpr (std::is_same_v<decltype(&T::DeclarePublished), void (*)(TPublished<T>&)>)
      return &OwnPublishedList<T>;
    else
      return nullptr;
  } else {
    return nullptr;
  }
}

// Declares the metaclass of a class that has no virtual constructor.
#define KX_CLASS(T, ParentT)                                                                            \
public:                                                                                                 \
  using inherited = ParentT;                                                                            \
  static const ::System::TMetaClass* StaticClass() {                                                    \
    static const ::System::TMetaClass meta{u## #T, ParentT::StaticClass(), ::System::PublishedOf<T>()}; \
    return &meta;                                                                                       \
  }                                                                                                     \
  const ::System::TMetaClass* ClassType() const override { return StaticClass(); }                      \
                                                                                                        \
private:

// Declares the metaclass of a class created through a class reference of type
// RefT (a TClassOf<Base, Args...>): the reference's factory constructs T with
// the constructor's arguments and runs AfterConstruction.
#define KX_CLASS_REF(T, ParentT, RefT)                                                        \
public:                                                                                       \
  using inherited = ParentT;                                                                  \
  static const RefT* StaticClass() {                                                          \
    static const RefT meta = ::System::MakeClassRef<T, RefT>(u## #T, ParentT::StaticClass()); \
    return &meta;                                                                             \
  }                                                                                           \
  const ::System::TMetaClass* ClassType() const override { return StaticClass(); }            \
                                                                                              \
private:

template <class T, class Base, class... Args>
TClassOf<Base, Args...> MakeClassRefImpl(const char16_t* name, const TMetaClass* parent,
                                         const TClassOf<Base, Args...>*) {
  TClassOf<Base, Args...> ref{};
  ref.Name = name;
  ref.Parent = parent;
  ref.OwnPublished = PublishedOf<T>();
  if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, Args...>)
    ref.Factory = [](Args... args) -> Base* { return New<T>(std::forward<Args>(args)...); };
  else
    ref.Factory = nullptr;
  return ref;
}
template <class T, class RefT>
RefT MakeClassRef(const char16_t* name, const TMetaClass* parent) {
  return MakeClassRefImpl<T>(name, parent, static_cast<const RefT*>(nullptr));
}

// ---------------------------------------------------------------------------
// GUIDs and reference-counted interfaces.

struct KX_RTL_API TGUID {
  uint32_t D1;
  uint16_t D2;
  uint16_t D3;
  uint8_t D4[8];
  friend KX_RTL_API bool operator==(const TGUID& a, const TGUID& b);
};
// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; raises EConvertError on bad text.
KX_RTL_API TGUID StringToGUID(StringView s);
KX_RTL_API String GUIDToString(const TGUID& g);
KX_RTL_API TGUID NewGUID();

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

class KX_RTL_API IInterface {
public:
  virtual HRESULT QueryInterface(const TGUID& iid, void** obj) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

protected:
  ~IInterface() = default;
};

// Smart pointer over an intrusive count: takes a count while it holds the
// object and drops it when it lets go.
template <class I>
class TIntfPtr {
public:
  TIntfPtr() = default;
  TIntfPtr(std::nullptr_t) {}
  // Takes a count on the object: an object whose count was 0 is then freed
  // by the last pointer that lets it go, so the conversion is never implicit.
  explicit TIntfPtr(I* p) : FPtr(p) {
    if (FPtr) FPtr->_AddRef();
  }
  TIntfPtr(const TIntfPtr& o) : FPtr(o.FPtr) {
    if (FPtr) FPtr->_AddRef();
  }
  TIntfPtr(TIntfPtr&& o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
  template <class J, class = std::enable_if_t<std::is_convertible_v<J*, I*>>>
  TIntfPtr(const TIntfPtr<J>& o) : TIntfPtr(static_cast<I*>(o.Get())) {}
  ~TIntfPtr() { Reset(); }

  TIntfPtr& operator=(TIntfPtr o) noexcept {
    std::swap(FPtr, o.FPtr);
    return *this;
  }
  void Reset() {
    if (I* p = std::exchange(FPtr, nullptr)) p->_Release();
  }
  I* Get() const { return FPtr; }
  I* operator->() const { return FPtr; }
  I& operator*() const { return *FPtr; }
  explicit operator bool() const { return FPtr != nullptr; }
  friend bool operator==(const TIntfPtr& a, const TIntfPtr& b) { return a.FPtr == b.FPtr; }
  friend bool operator==(const TIntfPtr& a, std::nullptr_t) { return a.FPtr == nullptr; }

private:
  I* FPtr = nullptr;
};

// Base of objects whose lifetime is their reference count: the count starts
// at 0 and the object destroys itself when the last reference goes.
class KX_RTL_API TInterfacedObject : public TObject, public IInterface {
  KX_CLASS(TInterfacedObject, TObject)
public:
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return ++FRefCount; }
  int32_t _Release() override {
    int32_t n = --FRefCount;
    if (n == 0) Free(this);
    return n;
  }
  int32_t RefCount() const { return FRefCount; }

protected:
  std::atomic<int32_t> FRefCount{0};
};

extern KX_RTL_API const TGUID IID_IInterface;

}  // namespace System
