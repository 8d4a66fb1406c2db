/*
 * Exercises the ownership and notification rules of TComponent through TProbe, which appends what
 * it hears and when it is destroyed to a log vector owned by the test. Each test builds probes
 * with New, optionally links them with FreeNotification or moves them between owners, then frees
 * them with Free (or delete). It compares the log against the expected order: join notices,
 * opRemove notices and destructor lines. The OnNotify hook lets one test act in the middle of a
 * broadcast. The last tests check state flags that spread to owned components and creation through
 * the class reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/System.Classes.h"

namespace {

using namespace System;

// A component that writes what it hears and when it goes into a shared log.
class TProbe : public TComponent {
  KX_CLASS_REF(TProbe, TComponent, TComponentClassRef)
public:
  // Log is borrowed: the vector must outlive the probe. In each test it is a local declared before
  // any probe and freed after them.
  TProbe(TComponent* AOwner, std::string AName, std::vector<std::string>* ALog)
      : TComponent(AOwner), Name(std::move(AName)), Log(ALog) {}
  // The " destroying" suffix shows whether csDestroying was already set when the destructor body
  // ran; every freeing path in these tests expects it to be set.
  ~TProbe() override {
    const bool destroying = GetComponentState().Contains(TComponentStateItem::csDestroying);
    Log->push_back("free " + Name + (destroying ? " destroying" : ""));
  }
  using TComponent::Notification;
  std::string Name;
  std::vector<std::string>* Log;
  // Optional hook, run after the log line and before the base Notification, so a test can react
  // while a broadcast is in progress.
  std::function<void(TComponent*, TOperation)> OnNotify;

protected:
  // Logs "<Name> +<other>" for opInsert and "<Name> -<other>" otherwise, with "?" when the other
  // is not a TProbe. The base version still runs after the log and the hook.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    auto* probe = dynamic_cast<TProbe*>(AComponent);
    Log->push_back(Name + (Operation == TOperation::opInsert ? " +" : " -") + (probe ? probe->Name : "?"));
    if (OnNotify) OnNotify(AComponent, Operation);
    TComponent::Notification(AComponent, Operation);
  }
};

TEST(Component, OwnerFreesItsComponentsLastFirstAfterTellingListeners) {
  std::vector<std::string> log;
  TProbe* owner = New<TProbe>(nullptr, "owner", &log);
  TProbe* a = New<TProbe>(owner, "a", &log);
  TProbe* b = New<TProbe>(owner, "b", &log);
  TProbe* listener = New<TProbe>(nullptr, "listener", &log);
  // The listener is not owned by owner, so it hears owner's freeing only through this link.
  owner->FreeNotification(listener);
  ASSERT_EQ(owner->GetComponentCount(), 2);
  EXPECT_EQ(owner->GetComponent(0), a);
  EXPECT_EQ(b->GetComponentIndex(), 1);
  EXPECT_EQ(a->GetOwner(), owner);
  // The owner and its components heard each join once the new component
  // was whole (the dynamic type is known), the newcomer too.
  EXPECT_EQ(log, (std::vector<std::string>{"owner +a", "a +a", "owner +b", "b +b", "a +b"}));

  // Cleared so the next comparison holds only what freeing produces.
  log.clear();
  Free(owner);
  // opRemove to the listener, then b and a go, the last first, and only then
  // the owner's destructor runs: every notification met whole objects.
  EXPECT_EQ(log, (std::vector<std::string>{"listener -owner", "free b destroying", "free a destroying",
                                           "free owner destroying"}));
  // The link is gone from the listener's side as well, so freeing the listener later sends nothing
  // to the freed owner.
  EXPECT_TRUE(listener->FreeNotifies().empty());
  Free(listener);
}

TEST(Component, ComponentFreedBeforeItsOwnerLeavesAndOthersHear) {
  std::vector<std::string> log;
  TProbe* owner = New<TProbe>(nullptr, "owner", &log);
  TProbe* a = New<TProbe>(owner, "a", &log);
  TProbe* b = New<TProbe>(owner, "b", &log);
  log.clear();
  // a goes while its owner lives, so the owner and its other components must be told before a's
  // destructor runs.
  Free(a);
  // a leaves (everyone of the owner hears, a too) before its destructor runs.
  EXPECT_EQ(log, (std::vector<std::string>{"owner -a", "b -a", "a -a", "free a destroying"}));
  ASSERT_EQ(owner->GetComponentCount(), 1);
  EXPECT_EQ(owner->GetComponent(0), b);
  // After the removal the list holds one entry, so index 1 is out of range and raises EListError.
  EXPECT_THROW(owner->GetComponent(1), EListError);
  Free(owner);
}

TEST(Component, FreeNotificationWorksBothWaysAndCanBeUndone) {
  // Runs the same checks with either side of the link freed, showing the link works both ways.
  for (bool freeFirst : {true, false}) {
    SCOPED_TRACE(freeFirst ? "the asking one freed" : "the other one freed");
    std::vector<std::string> log;
    TProbe* x = New<TProbe>(nullptr, "x", &log);
    TProbe* y = New<TProbe>(nullptr, "y", &log);
    // One call records each side in the other's list, as the next two checks show.
    x->FreeNotification(y);
    EXPECT_EQ(x->FreeNotifies(), std::vector<TComponent*>{y});
    EXPECT_EQ(y->FreeNotifies(), std::vector<TComponent*>{x});
    // Only the asking component is checked for csFreeNotification here.
    EXPECT_TRUE(x->GetComponentState().Contains(TComponentStateItem::csFreeNotification));
    TProbe* gone = freeFirst ? x : y;
    TProbe* stays = freeFirst ? y : x;
    Free(gone);
    // The survivor's opRemove line comes first, before the destructor line of the freed one.
    EXPECT_EQ(log.front(), stays->Name + " -" + (freeFirst ? "x" : "y"));
    EXPECT_TRUE(stays->FreeNotifies().empty());
    Free(stays);
  }

  std::vector<std::string> log;
  TProbe* x = New<TProbe>(nullptr, "x", &log);
  TProbe* y = New<TProbe>(nullptr, "y", &log);
  x->FreeNotification(y);
  // Undoing from the other side clears both lists, so freeing x afterwards logs only its
  // destructor.
  y->RemoveFreeNotification(x);
  EXPECT_TRUE(x->FreeNotifies().empty());
  EXPECT_TRUE(y->FreeNotifies().empty());
  Free(x);
  EXPECT_EQ(log, std::vector<std::string>{"free x destroying"});
  Free(y);
}

TEST(Component, ComponentsOfOneOwnerNeedNoDirectLink) {
  std::vector<std::string> log;
  TProbe* owner = New<TProbe>(nullptr, "owner", &log);
  TProbe* a = New<TProbe>(owner, "a", &log);
  TProbe* b = New<TProbe>(owner, "b", &log);
  // Both have the same owner, and the owner's broadcast already reaches a when b leaves.
  a->FreeNotification(b);
  EXPECT_TRUE(a->FreeNotifies().empty());  // the owner tells them anyway
  log.clear();
  Free(b);
  // a hears b's removal through the owner's broadcast, with no direct link.
  EXPECT_EQ(log, (std::vector<std::string>{"owner -b", "b -b", "a -b", "free b destroying"}));
  Free(owner);
}

TEST(Component, ListenerThatFreesAnotherComponentWhileHearing) {
  // c frees a when it hears that b left: the owner's broadcast must not
  // reach the freed a, nor skip or repeat anyone.
  std::vector<std::string> log;
  TProbe* owner = New<TProbe>(nullptr, "owner", &log);
  TProbe* a = New<TProbe>(owner, "a", &log);
  TProbe* b = New<TProbe>(owner, "b", &log);
  TProbe* c = New<TProbe>(owner, "c", &log);
  // a is captured by reference: FreeAndNil nulls the test's own variable, so the guard makes the
  // hook free a once only.
  c->OnNotify = [&](TComponent* who, TOperation op) {
    if (who == b && op == TOperation::opRemove && a) FreeAndNil(a);
  };
  // Freeing b triggers the broadcast in which c frees a. Afterwards only c remains with the owner.
  Free(b);
  EXPECT_EQ(owner->GetComponentCount(), 1);
  EXPECT_EQ(owner->GetComponent(0), c);
  Free(owner);
}

TEST(Component, FreeingAListenerFromItsOwnersDestructionIsSafe) {
  // The listener is owned by the component it listens to.
  std::vector<std::string> log;
  TProbe* outside = New<TProbe>(nullptr, "outside", &log);
  TProbe* owner = New<TProbe>(nullptr, "owner", &log);
  TProbe* inner = New<TProbe>(owner, "inner", &log);
  // inner is linked with outside, and freeing owner frees inner too.
  inner->FreeNotification(outside);
  // outside is linked with owner as well, so outside is linked to two components that go in the
  // same Free.
  outside->FreeNotification(owner);
  Free(owner);
  // Both links are dropped from outside's list, so nothing dangles when outside is freed.
  EXPECT_TRUE(outside->FreeNotifies().empty());
  Free(outside);
}

TEST(Component, OwnershipCanMoveButNeverLoop) {
  std::vector<std::string> log;
  TProbe* first = New<TProbe>(nullptr, "first", &log);
  TProbe* second = New<TProbe>(nullptr, "second", &log);
  TProbe* a = New<TProbe>(first, "a", &log);
  // Inserting into second takes a out of first; it does not keep two owners.
  second->InsertComponent(a);
  EXPECT_EQ(first->GetComponentCount(), 0);
  EXPECT_EQ(a->GetOwner(), second);
  // a inserting its own owner, or itself, would make ownership a loop, so each call raises
  // EInvalidOperation.
  EXPECT_THROW(a->InsertComponent(second), EInvalidOperation);
  EXPECT_THROW(a->InsertComponent(a), EInvalidOperation);
  // Once removed, a has no owner, so it must be freed on its own, as the last Free does.
  second->RemoveComponent(a);
  EXPECT_EQ(a->GetOwner(), nullptr);
  Free(first);
  Free(second);
  Free(a);
}

class TFailing : public TComponent {
  KX_CLASS_REF(TFailing, TComponent, TComponentClassRef)
public:
  // The base constructor has already run with AOwner when this throws.
  explicit TFailing(TComponent* AOwner) : TComponent(AOwner) { throw EInvalidOperation(u"no"); }
};

TEST(Component, ConstructorThatRaisesNeverJoinsItsOwner) {
  std::vector<std::string> log;
  TProbe* owner = New<TProbe>(nullptr, "owner", &log);
  // The failed construction leaves the owner with no component and the log empty, so no join
  // notice reached the owner.
  EXPECT_THROW(New<TFailing>(owner), EInvalidOperation);
  EXPECT_EQ(owner->GetComponentCount(), 0);
  EXPECT_EQ(log.size(), 0u);
  Free(owner);
}

TEST(Component, DeletedWithoutFreeStillLeavesItsOwner) {
  std::vector<std::string> log;
  TProbe* owner = New<TProbe>(nullptr, "owner", &log);
  TProbe* a = New<TProbe>(owner, "a", &log);
  // A plain delete, not Free, still unlinks a from its owner, as the count of zero shows.
  delete a;
  EXPECT_EQ(owner->GetComponentCount(), 0);
  Free(owner);
}

TEST(Component, StateFlagsReachOwnedComponents) {
  std::vector<std::string> log;
  TProbe* owner = New<TProbe>(nullptr, "owner", &log);
  TProbe* a = New<TProbe>(owner, "a", &log);
  owner->SetDesigning(true);
  EXPECT_TRUE(a->GetComponentState().Contains(TComponentStateItem::csDesigning));
  // The second argument false limits the change to the owner: a keeps csDesigning.
  owner->SetDesigning(false, false);
  EXPECT_FALSE(owner->GetComponentState().Contains(TComponentStateItem::csDesigning));
  EXPECT_TRUE(a->GetComponentState().Contains(TComponentStateItem::csDesigning));
  // Loading sets csLoading and Loaded clears it again.
  owner->Loading();
  EXPECT_TRUE(owner->GetComponentState().Contains(TComponentStateItem::csLoading));
  owner->Loaded();
  EXPECT_FALSE(owner->GetComponentState().Contains(TComponentStateItem::csLoading));
  // Destroying marks owned components too, as the check on a shows.
  owner->Destroying();
  EXPECT_TRUE(a->GetComponentState().Contains(TComponentStateItem::csDestroying));
  Free(owner);
}

TEST(Component, MetaclassCreatesWithOwnerAndComponentsAreNotCounted) {
  std::vector<std::string> log;
  TProbe* owner = New<TProbe>(nullptr, "owner", &log);
  // The class reference creates a plain TComponent with an owner. The owner frees it at the end of
  // the test.
  TComponent* made = TComponent::StaticClass()->Create(owner);
  EXPECT_EQ(made->GetOwner(), owner);
  EXPECT_EQ(made->ClassName(), u"TComponent");
  // The -1 from _AddRef shows components are not reference counted.
  EXPECT_EQ(made->_AddRef(), -1);
  // Supports hands back the component's own IInterface, and nullptr for a null object.
  EXPECT_EQ(Supports(made, IID_IInterface), static_cast<IInterface*>(made));
  EXPECT_EQ(Supports(nullptr, IID_IInterface), nullptr);
  Free(owner);
}

}  // namespace
