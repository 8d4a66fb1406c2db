/*
 * Tests the generic TList. The tested changes each send an announcement before and a report after
 * to the OnNotify handler, and out-of-range indexes raise EListError without notifying or changing
 * the list. Handlers may also change the list, or raise, while a change is under way. TNotifyLog
 * turns each notification into text, and Take drains it, so each table case sees only its own
 * events. Further tests own objects through cnRemoved, override Notify in a descendant, check
 * class names built from the type argument, and follow interface reference counts through Add,
 * Insert and Extract.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/System.Generics.Collections.h"
#include "tests/support/Raises.h"

using namespace System;
using KxTest::ExpectRaises;

namespace {

using N = Generics::TCollectionNotification;

// Records what a list announces and reports, as "cnAdded 7". A list reports
// its removals when it is destroyed, so the log must outlive it.
template <class T>
struct TNotifyLog {
  // Notifications in arrival order, each as the enum name, a space and the item.
  std::vector<std::string> Events;
  // The handler captures this log and the list by reference, and it checks that the list passes
  // itself as the sender.
  void Attach(TList<T>& list) {
    list.SetOnNotify([this, &list](TObject* sender, const T& item, N action) {
      EXPECT_EQ(sender, &list);
      // std::to_string limits T to arithmetic item types.
      Events.push_back(StringToUTF8(EnumName(action)) + " " + std::to_string(item));
    });
  }
  // Hands back what was gathered and leaves the log empty, so the next Take starts from the next
  // change.
  std::vector<std::string> Take() { return std::exchange(Events, {}); }
};

// Copies the items in iteration order, so the whole contents can be compared in one EXPECT_EQ.
std::vector<int> ItemsOf(const TList<int>& list) { return std::vector<int>(list.begin(), list.end()); }

TEST(GenericList, EveryChangeIsAnnouncedThenReported) {
  TNotifyLog<int> log;
  TList<int> list;
  log.Attach(list);
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> events;
    std::vector<int> items;  // afterwards
  };
  // The cases share one list and run in order, so each expects what the one before left. Add 1,
  // Add 2, Insert(0, 3) and Insert(3, 4) give 3,1,2,4. Delete(1) then drops the 1, and Remove(4)
  // returns 2, the index it held in 3,2,4. A miss sends nothing, and Extract returns int's default
  // 0. SetItem announces both the removal and the addition before reporting either.
  const std::vector<Case> cases = {
      {"Add", [&] { EXPECT_EQ(list.Add(1), 0); }, {"cnAdding 1", "cnAdded 1"}, {1}},
      {"Add at the end", [&] { EXPECT_EQ(list.Add(2), 1); }, {"cnAdding 2", "cnAdded 2"}, {1, 2}},
      {"Insert at the front", [&] { list.Insert(0, 3); }, {"cnAdding 3", "cnAdded 3"}, {3, 1, 2}},
      {"Insert at Count", [&] { list.Insert(3, 4); }, {"cnAdding 4", "cnAdded 4"}, {3, 1, 2, 4}},
      {"Delete", [&] { list.Delete(1); }, {"cnDeleting 1", "cnRemoved 1"}, {3, 2, 4}},
      {"Remove", [&] { EXPECT_EQ(list.Remove(4), 2); }, {"cnDeleting 4", "cnRemoved 4"}, {3, 2}},
      {"Remove of an absent item", [&] { EXPECT_EQ(list.Remove(9), -1); }, {}, {3, 2}},
      {"Extract", [&] { EXPECT_EQ(list.Extract(3), 3); }, {"cnExtracting 3", "cnExtracted 3"}, {2}},
      {"Extract of an absent item", [&] { EXPECT_EQ(list.Extract(9), 0); }, {}, {2}},
      {"SetItem", [&] { list.SetItem(0, 5); }, {"cnDeleting 2", "cnAdding 5", "cnRemoved 2", "cnAdded 5"}, {5}},
      {"Add again", [&] { list.Add(6); }, {"cnAdding 6", "cnAdded 6"}, {5, 6}},
      {"Clear, from the last item",
       [&] { list.Clear(); },
       {"cnDeleting 6", "cnRemoved 6", "cnDeleting 5", "cnRemoved 5"},
       {}},
  };
  for (const Case& c : cases) {
    c.change();
    // Take drains the log, so only this one change's events are compared.
    EXPECT_EQ(log.Take(), c.events) << c.what;
    EXPECT_EQ(ItemsOf(list), c.items) << c.what;
  }
}

TEST(GenericList, IndexesOutsideTheListRaiseAndChangeNothing) {
  TNotifyLog<int> log;
  TList<int> list;
  for (int v : {10, 20}) list.Add(v);
  // The handler is attached after the two Adds, so the log starts empty.
  log.Attach(list);
  struct Case {
    const char* what;
    std::function<void()> call;
    int index;
  };
  // Each message names the index as passed, negative or not. Insert accepts Count (2), so only
  // Count + 1 fails for it.
  const std::vector<Case> cases = {
      {"GetItem(-1)", [&] { list.GetItem(-1); }, -1},       {"Items[Count]", [&] { list[2]; }, 2},
      {"SetItem(Count)", [&] { list.SetItem(2, 0); }, 2},   {"Insert(-1)", [&] { list.Insert(-1, 0); }, -1},
      {"Insert(Count + 1)", [&] { list.Insert(3, 0); }, 3}, {"Delete(-1)", [&] { list.Delete(-1); }, -1},
      {"Delete(Count)", [&] { list.Delete(2); }, 2},
  };
  for (const Case& c : cases) {
    // ExpectRaises checks both the exception type and its message.
    ExpectRaises<EListError>(c.call, u"List index out of bounds (" + IntToStr(c.index) + u")");
    EXPECT_TRUE(log.Take().empty()) << c.what;
    EXPECT_EQ(ItemsOf(list), (std::vector<int>{10, 20})) << c.what;
  }
  // After all the failed calls, the list still reads and searches normally.
  EXPECT_EQ(list[1], 20);
  EXPECT_EQ(list.IndexOf(20), 1);
  EXPECT_TRUE(list.Contains(10));
}

// A list that refuses odd numbers the way a parent refuses a child: the
// added item is extracted again and the addition raises.
TEST(GenericList, AHandlerMayTakeTheAddedItemOutAndRaise) {
  std::vector<std::string> events;
  TList<int> list;
  list.SetOnNotify([&](TObject*, const int& item, N action) {
    events.push_back(StringToUTF8(EnumName(action)) + " " + std::to_string(item));
    // Only odd items are refused. The handler extracts the just-added item, which runs its own
    // extract pair inside the cnAdded call, then throws, and the throw leaves Add or Insert.
    if (action == N::cnAdded && item % 2 != 0) {
      list.Extract(item);
      throw EArgumentException(u"odd");
    }
  });
  list.Add(2);
  EXPECT_THROW(list.Add(3), EArgumentException);
  EXPECT_THROW(list.Insert(0, 5), EArgumentException);
  // Only 2 remains, and the refused items left through Extract, so no cnRemoved was sent for them.
  EXPECT_EQ(ItemsOf(list), (std::vector<int>{2}));
  EXPECT_EQ(events, (std::vector<std::string>{"cnAdding 2", "cnAdded 2",                                     //
                                              "cnAdding 3", "cnAdded 3", "cnExtracting 3", "cnExtracted 3",  //
                                              "cnAdding 5", "cnAdded 5", "cnExtracting 5", "cnExtracted 5"}));
}

TEST(GenericList, AHandlerMayChangeTheListWhileAChangeIsAnnounced) {
  std::vector<std::string> events;
  TList<int> list;
  for (int v : {1, 2, 3, 4}) list.Add(v);
  list.SetOnNotify([&](TObject*, const int& item, N action) {
    events.push_back(StringToUTF8(EnumName(action)) + " " + std::to_string(item));
    // Delete(2) announces 3. The handler then deletes index 0 (item 1), and that whole pair runs
    // before the outer removal is reported. The outer Delete still removes 3, although it now sits
    // at index 1.
    if (action == N::cnDeleting && item == 3) list.Delete(0);   // the announced item moves
    if (action == N::cnDeleting && item == 4) list.Extract(4);  // the announced item goes itself
  });
  list.Delete(2);
  EXPECT_EQ(ItemsOf(list), (std::vector<int>{2, 4}));
  // With 2,4 left, Delete(1) announces 4. The handler extracts 4, so the outer delete finds
  // nothing left to remove and sends no cnRemoved 4.
  list.Delete(1);
  EXPECT_EQ(ItemsOf(list), (std::vector<int>{2}));
  EXPECT_EQ(events, (std::vector<std::string>{"cnDeleting 3", "cnDeleting 1", "cnRemoved 1", "cnRemoved 3",  //
                                              "cnDeleting 4", "cnExtracting 4", "cnExtracted 4"}));
  // An insertion whose index a handler made stale raises instead of writing past the end.
  list.SetOnNotify([&](TObject*, const int&, N action) {
    // Clearing during cnAdding empties the list, so the index 1, valid for one item when Insert
    // was called, no longer fits.
    if (action == N::cnAdding) list.Clear();
  });
  ExpectRaises<EListError>([&] { list.Insert(1, 9); }, u"List index out of bounds (1)");
  // The handler's clear stays, and 9 is not inserted.
  EXPECT_EQ(list.Count(), 0);
}

// Objects owned through the notifications: a removed item is freed, an
// extracted one handed back.
class TCounted : public TObject {
  KX_CLASS(TCounted, TObject)
public:
  // Each instance shares a counter with the test, so the test can count how many were destroyed.
  explicit TCounted(int* freed) : FFreed(freed) {}
  ~TCounted() override { ++*FFreed; }

private:
  int* FFreed;
};

// Frees an item only when its removal is reported. Extraction sends cnExtracted instead, so an
// extracted item stays the caller's.
void OwnItems(TList<TCounted*>& list) {
  list.SetOnNotify([](TObject*, TCounted* const& item, N action) {
    if (action == N::cnRemoved) Free(item);
  });
}

TEST(GenericList, OwningThroughNotificationsFreesEachItemOnceInEveryOrder) {
  // Each order ends the remaining items by a different path: Delete followed by the list's
  // destructor, Clear, or Remove by value.
  for (int order = 0; order < 3; ++order) {
    int freed = 0;
    TCounted* kept = nullptr;
    {
      TList<TCounted*> list;
      OwnItems(list);
      for (int i = 0; i < 4; ++i) list.Add(System::New<TCounted>(&freed));
      // Extract hands back item 1 unfreed, which leaves three items owned by the list.
      kept = list.Extract(list[1]);
      switch (order) {
        case 0:
          list.Delete(0);
          break;  // one now, the rest with the list
        case 1:
          list.Clear();
          break;  // all now
        default:
          // After the extract the items sit at 0..2, so list[2] is the former last item.
          list.Remove(list[2]);  // the last one by value
      }
    }
    // Three are freed on every path, each once. Whatever is still in the list goes when the block
    // ends and destroys it.
    EXPECT_EQ(freed, 3) << order;
    // The list never freed the extracted item, so the test deletes it; the counter is reset on the
    // next pass.
    delete kept;
  }
}

// A descendant that hears of changes through Notify itself.
class TRecordingList : public TList<int> {
public:
  explicit TRecordingList(std::vector<std::string>* events) : FEvents(events) {}

protected:
  // Logs each notification, then hands it on to the base Notify.
  void Notify(const int& item, N action) override {
    FEvents->push_back(StringToUTF8(EnumName(action)) + " " + std::to_string(item));
    TList<int>::Notify(item, action);
  }

private:
  std::vector<std::string>* FEvents;
};

// A C++ destructor sends virtual calls to its own class. So the override can log these removals
// only if they happen before the list's destructors run, and this test requires Free to do that,
// starting from the last item.
TEST(GenericList, FreedWithFreeADescendantHearsOfEveryRemoval) {
  std::vector<std::string> events;
  auto* list = New<TRecordingList>(&events);
  list->Add(1);
  list->Add(2);
  // The two Adds were logged too, so only the removals are left to compare.
  events.clear();
  Free(list);
  EXPECT_EQ(events, (std::vector<std::string>{"cnDeleting 2", "cnRemoved 2", "cnDeleting 1", "cnRemoved 1"}));
}

TEST(GenericList, ClassNamesNameTheTypeArgument) {
  // Built-in arguments use their own names (Integer, string, Double). An object pointer gives its
  // class name, and TIntfPtr gives the interface name.
  EXPECT_EQ(TList<int>::StaticClass()->ClassName(), u"TList<Integer>");
  EXPECT_EQ(TList<String>::StaticClass()->ClassName(), u"TList<string>");
  EXPECT_EQ(TList<TCounted*>::StaticClass()->ClassName(), u"TList<TCounted>");
  EXPECT_EQ(TList<TIntfPtr<IInterface>>::StaticClass()->ClassName(), u"TList<IInterface>");
  // Every instantiation derives directly from TObject.
  EXPECT_EQ(TList<float>::StaticClass()->Parent, TObject::StaticClass());
  TList<double> list;
  EXPECT_EQ(list.ClassName(), u"TList<Double>");
}

TEST(GenericList, CountedInterfacesKeepTheirCounts) {
  auto* object = System::New<TInterfacedObject>();
  TIntfPtr<IInterface> held(object);
  {
    TList<TIntfPtr<IInterface>> list;
    list.Add(held);
    list.Insert(0, held);
    // held counts 1, and the Add and Insert copies make 3.
    EXPECT_EQ(object->RefCount(), 3);
    // Extract returns the copy it removed. Once that temporary is gone, the count is 2.
    EXPECT_EQ(list.Extract(held), held);
    EXPECT_EQ(object->RefCount(), 2);
  }
  // Destroying the list released the last copy in the list, so only held remains.
  EXPECT_EQ(object->RefCount(), 1);
}

}  // namespace
