/*
 * Implements component ownership, names, free notification and state flags. A constructed
 * component only remembers its owner and joins the owner's list in AfterConstruction. Freeing runs
 * Destroying and TearDown from BeforeDestruction; the destructor calls TearDown again.
 * Notification carries news of joining and leaving components down the whole owned tree.
 */
#include "platform/rtl/System.Classes.Components.h"

#include <algorithm>

namespace System {

// FOwner stays null until AfterConstruction, so the owner never lists a half-built component.
TComponent::TComponent(TComponent* AOwner) : FOwner(nullptr), FPendingOwner(AOwner) {}

// After BeforeDestruction, this call finds no listeners, no owned components and no owner, so it
// does nothing more.
TComponent::~TComponent() { TearDown(); }

void TComponent::AfterConstruction() {
  TPersistent::AfterConstruction();
  // The pending owner is cleared, so a second call joins nothing.
  if (TComponent* owner = std::exchange(FPendingOwner, nullptr)) owner->InsertComponent(this);
}

void TComponent::BeforeDestruction() {
  Destroying();
  TearDown();
  TPersistent::BeforeDestruction();
}

void TComponent::TearDown() {
  // A component freed before AfterConstruction never joins its owner.
  FPendingOwner = nullptr;
  // Each listener drops its link to this component when it hears opRemove
  // (the base Notification does); a listener that does not is dropped here.
  while (!FFreeNotifies.empty()) {
    TComponent* listener = FFreeNotifies.back();
    listener->Notification(this, TOperation::opRemove);
    // The loop shrinks the list by one each turn, whether the listener's Notification removed the
    // link or this step does.
    if (!FFreeNotifies.empty() && FFreeNotifies.back() == listener) {
      FFreeNotifies.pop_back();
      listener->RemoveNotification(this);
    }
  }
  DestroyComponents();
  // The owner's remaining components hear opRemove before the link is cut.
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::GetComponent(int Index) const {
  if (Index < 0 || Index >= GetComponentCount()) throw EListError(Format(SListIndexError, {Index}));
  return FComponents[std::size_t(Index)];
}

int TComponent::GetComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

namespace {

bool IsValidIdent(StringView Name) {
  auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
  // ASCII only, with no leading digit: "_1a" is valid, while "1a" and "Ä" are not.
  if (Name.empty() || !letter(Name[0])) return false;
  return std::all_of(Name.begin() + 1, Name.end(), [&](char16_t c) { return letter(c) || (c >= u'0' && c <= u'9'); });
}

}  // namespace

void TComponent::SetName(const String& NewName) {
  // Exact comparison: a change only of case, "edit1" to "Edit1", goes on, and passes the duplicate
  // check because the match is this component.
  if (NewName == FName) return;
  if (!NewName.empty()) {
    if (!IsValidIdent(NewName)) throw EComponentError(Format(SInvalidName, {NewName}));
    // Uniqueness is checked only among the owner's components, so an ownerless component may take
    // any valid name.
    if (FOwner) {
      TComponent* other = FOwner->FindComponent(NewName);
      if (other && other != this) throw EComponentError(Format(SDuplicateName, {NewName}));
    }
  }
  FName = NewName;
}

TComponent* TComponent::FindComponent(StringView AName) const {
  // Unnamed components are never found.
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  AComponent->FOwner = nullptr;
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // Inserting into the current owner is a no-op with no notification.
  if (!AComponent || AComponent->FOwner == this) return;
  if (AComponent == this) throw EInvalidOperation(u"A component cannot own itself");
  // Rejects cycles. Example: if A owns B, B->InsertComponent(A) meets A in B's owner chain and
  // raises.
  for (TComponent* o = this; o; o = o->FOwner)
    if (o == AComponent) throw EInvalidOperation(u"A component cannot own its owner");
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  Notification(AComponent, TOperation::opRemove);
  Remove(AComponent);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    // Taken from the back, so owned components are freed last first.
    TComponent* instance = FComponents.back();
    // The owner's other components hear of it only when it asked for free
    // notification, as the owner's own list is going away anyway.
    if (instance->FComponentState.Contains(TComponentStateItem::csFreeNotification))
      RemoveComponent(instance);
    else
      Remove(instance);
    // Freed after unlinking, so its own TearDown finds no owner to leave.
    Free(instance);
  }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Drops the link both ways, so the leaving component does not call back into this one.
  if (Operation == TOperation::opRemove && AComponent) RemoveFreeNotification(AComponent);
  // A component may leave or free others while it hears the news: walk down
  // and clamp the index to what is left.
  int i = GetComponentCount() - 1;
  while (i >= 0) {
    FComponents[std::size_t(i)]->Notification(AComponent, Operation);
    --i;
    if (i >= GetComponentCount()) i = GetComponentCount() - 1;
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // With the same owner no link is stored, since the owner's opRemove reaches both. The link is
  // mutual: the nested call adds the reverse entry, and the find check ends the recursion.
  if (!FOwner || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  // Set even when no link is stored, so DestroyComponents uses RemoveComponent and the owner's
  // other components hear of this one's removal.
  FComponentState.Include(TComponentStateItem::csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::Destroying() {
  // Already-marked subtrees are not walked again.
  if (FComponentState.Contains(TComponentStateItem::csDestroying)) return;
  FComponentState.Include(TComponentStateItem::csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::Loading() {
  FComponentState.Include(TComponentStateItem::csLoading);
  FComponentState.Include(TComponentStateItem::csReading);
}

void TComponent::Loaded() {
  FComponentState.Exclude(TComponentStateItem::csLoading);
  FComponentState.Exclude(TComponentStateItem::csReading);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value)
    FComponentState.Include(TComponentStateItem::csDesigning);
  else
    FComponentState.Exclude(TComponentStateItem::csDesigning);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

HRESULT TComponent::QueryInterface(const TGUID& iid, void** obj) {
  if (iid == IID_IInterface) {
    *obj = static_cast<IInterface*>(this);
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

void* Supports(TComponent* Instance, const TGUID& iid) {
  void* result = nullptr;
  // The pointer is uncounted; the result is null for a null instance or an interface it does not
  // support.
  if (Instance && Instance->QueryInterface(iid, &result) == S_OK) return result;
  return nullptr;
}

}  // namespace System
