// Components: objects with an owner that frees them, free notification
// between components, and the component state flags.
//
// Lifetime. A component joins its owner's list once it is fully built
// (AfterConstruction, so create components with System::New) and is freed
// with System::Free. Freeing runs, while the whole object still exists:
//   1. Destroying: csDestroying on the component and on everything it owns;
//   2. opRemove to every component that asked for free notification;
//   3. the owned components are freed, the last one first;
//   4. the component leaves its owner, which tells its other components.
// Every notification therefore reaches whole objects. A component deleted
// without Free still runs steps 2 to 4 from its destructor.
//
// Components implement IInterface without reference counting: their life is
// their owner's, so _AddRef and _Release only answer -1.
#pragma once

#include "platform/rtl/KxPlatformRtlExport.h"

#include <initializer_list>
#include <vector>

#include "platform/rtl/System.Classes.h"

namespace System {

enum class TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using TComponentState = TSet<TComponentStateItem, 16>;

using TComponentClassRef = TClassOf<TComponent, TComponent*>;
using TComponentClass = const TComponentClassRef*;

KX_EXCEPTION(EComponentError, Exception)
inline constexpr char16_t SDuplicateName[] = u"A component named %s already exists";
inline constexpr char16_t SInvalidName[] = u"'%s' is not a valid component name";

class KX_RTL_API TComponent : public TPersistent, public IInterface {
  KX_CLASS_REF(TComponent, TPersistent, TComponentClassRef)
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  // Joins the owner given to the constructor.
  void AfterConstruction() override;
  // Steps 1 to 4 above.
  void BeforeDestruction() override;

  TComponent* GetOwner() const { return FOwner; }
  int GetComponentCount() const { return int(FComponents.size()); }
  // Raises EListError for an index outside the list.
  TComponent* GetComponent(int Index) const;
  int GetComponentIndex() const;
  TComponentState GetComponentState() const { return FComponentState; }

  // The name by which component streams refer to the component: empty, or
  // an identifier (a letter or '_', then letters, digits or '_') that no
  // other component of the owner bears, ignoring case; else EComponentError.
  const String& GetName() const { return FName; }
  void SetName(const String& NewName);
  // The owned component of that name (ignoring case), or null.
  TComponent* FindComponent(StringView AName) const;

  // Takes AComponent from its current owner (if any) into this one's list;
  // every component of the new owner hears opInsert.
  void InsertComponent(TComponent* AComponent);
  // Takes AComponent out of this one's list without freeing it; every
  // component of the owner hears opRemove.
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component, the last one first.
  void DestroyComponents();

  // Both components hear when the other is freed (unless they share an
  // owner, which tells them anyway).
  void FreeNotification(TComponent* AComponent);
  // Undoes FreeNotification in both directions.
  void RemoveFreeNotification(TComponent* AComponent);
  // The components that hear when this one is freed.
  const std::vector<TComponent*>& FreeNotifies() const { return FFreeNotifies; }

  // The state flags that the designer, the reader and tests set. Destroying
  // sets csDestroying here and on every owned component; Loading sets
  // csLoading and csReading; Loaded (virtual, called once a stream has been
  // read) clears csLoading and csReading; SetDesigning sets or clears
  // csDesigning, on the owned components too when SetChildren.
  void Destroying();
  void Loading();
  virtual void Loaded();
  void SetDesigning(bool Value, bool SetChildren = true);

  // IInterface without counting.
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

protected:
  // Told of components joining (opInsert) or leaving (opRemove) this one's
  // owner, and of freed components this one asked to hear about. The base
  // drops the free-notification link of a leaving component and passes the
  // news on to the owned components.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);
  // Steps 2 to 4, each only once.
  void TearDown();

  TComponent* FOwner;
  TComponent* FPendingOwner;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
  String FName;
};

// What an interface implemented by a component gives back: the component.
inline constexpr TGUID IID_IInterfaceComponentReference{
    0xE28B1858, 0xEC86, 0x4559, {0x8F, 0xCD, 0x6B, 0x4F, 0x82, 0x4B, 0x4F, 0x18}};
class KX_RTL_API IInterfaceComponentReference : public IInterface {
public:
  virtual TComponent* GetComponent() = 0;

protected:
  ~IInterfaceComponentReference() = default;
};

// The component's interface iid (uncounted, as components are), or null.
KX_RTL_API void* Supports(TComponent* Instance, const TGUID& iid);

// The class registry through which component streams create the components
// they hold, by class name (ignoring case). Registering a class again does
// nothing; another class of a registered name raises EFilerError "A class
// named %s already exists". FindClass raises EClassNotFound "Class %s not
// found" where GetClass answers null.
KX_RTL_API void RegisterClass(TComponentClass AClass);
KX_RTL_API void RegisterClasses(std::initializer_list<TComponentClass> AClasses);
KX_RTL_API void UnRegisterClass(TComponentClass AClass);
KX_RTL_API TComponentClass GetClass(StringView AClassName);
KX_RTL_API TComponentClass FindClass(StringView AClassName);

// The name of the unit that declares a class, as that unit's initialization
// records it (an empty Unit forgets it); empty for a class none recorded.
KX_RTL_API void RegisterUnitName(TClass AClass, StringView Unit);
KX_RTL_API String UnitName(TClass AClass);

}  // namespace System
