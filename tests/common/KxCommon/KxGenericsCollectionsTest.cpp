#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/KxCommon/KxGenerics.Collections.h"
#include "tests/support/Raises.h"

using namespace Kx;
using namespace System;
using KxTest::ExpectRaises;

namespace {

using N = Generics::TCollectionNotification;

// Hashes "<n>/<name>" to n - 1, so that the key's home slot is n (the table
// adds one to every hash code); other keys hash by their length.
class THomeComparer : public TInterfacedObject, public IEqualityComparer<String> {
public:
  HRESULT QueryInterface(const TGUID& iid, void** obj) override { return TInterfacedObject::QueryInterface(iid, obj); }
  int32_t _AddRef() override { return TInterfacedObject::_AddRef(); }
  int32_t _Release() override { return TInterfacedObject::_Release(); }
  bool Equals(const String& a, const String& b) override { return a == b; }
  int32_t GetHashCode(const String& key) override {
    auto slash = key.find(u'/');
    if (slash == String::npos) return int32_t(key.size());
    return StrToInt(key.substr(0, slash)) - 1;
  }
};
TIntfPtr<IEqualityComparer<String>> HomeComparer() {
  return TIntfPtr<IEqualityComparer<String>>(System::New<THomeComparer>());
}

// A table that shows its slots.
class TProbeTable : public TKxStringHashTable<int> {
public:
  using TKxStringHashTable<int>::TKxStringHashTable;
  using TKxStringHashTable<int>::TryAddQuiet;
  int Slots() const { return SlotCount(); }
  // The key in each slot, "" for a free one.
  std::vector<String> SlotKeys() const {
    std::vector<String> keys;
    for (int i = 0; i < SlotCount(); ++i) keys.push_back(SlotUsed(i) ? SlotItem(i).Key : String());
    return keys;
  }
  // Every used slot is reachable from its home slot over used slots only.
  bool ProbeChainsIntact() const {
    const int mask = SlotCount() - 1;
    for (int i = 0; i < SlotCount(); ++i) {
      if (!SlotUsed(i)) continue;
      for (int j = SlotItem(i).HashCode & mask; j != i; j = (j + 1) & mask)
        if (!SlotUsed(j)) return false;
    }
    return true;
  }
};

// Records every event of a table as text.
struct TEventLog {
  std::vector<std::string> Events;
  template <class Table>
  void Attach(Table& table) {
    table.SetOnKeyNotify([this](TObject*, const String& key, N action) { Add("key", StringToUTF8(key), action); });
    table.SetOnValueNotify(
        [this](TObject*, const int& value, N action) { Add("value", std::to_string(value), action); });
  }
  void Add(const char* what, const std::string& item, N action) {
    // "cnAdded" -> "added"
    std::string name = StringToUTF8(EnumName(action)).substr(2);
    name[0] = char(name[0] - 'A' + 'a');
    Events.push_back(std::string(what) + " " + item + " " + name);
  }
};

TEST(KxDictionary, GrowsToFourSlotsThenDoublesAtThreeQuarters) {
  TProbeTable table;
  EXPECT_EQ(table.Slots(), 0);
  EXPECT_FALSE(table.ContainsKey(u"a"));  // no slots: answered without probing
  table.Add(u"a", 1);
  EXPECT_EQ(table.Slots(), 4);
  table.Add(u"b", 2);
  table.Add(u"c", 3);
  EXPECT_EQ(table.Slots(), 4);
  table.Add(u"d", 4);
  EXPECT_EQ(table.Slots(), 8);
  for (const char16_t* key : {u"a", u"b", u"c", u"d"}) EXPECT_TRUE(table.ContainsKey(key));
  EXPECT_FALSE(table.ContainsKey(u"A"));  // ordinal, case-sensitive
}

TEST(KxDictionary, CapacityRules) {
  ExpectRaises<EArgumentOutOfRangeException>([] { TProbeTable t(-1); }, u"Argument out of range");
  TProbeTable table(5);
  EXPECT_EQ(table.Slots(), 8);
  for (int i = 0; i < 4; ++i) table.Add(String(1, Char(u'a' + i)), i);
  ExpectRaises<EArgumentOutOfRangeException>([&] { table.SetCapacity(3); }, u"Argument out of range");
  // Four items asking for four slots still get a free slot, so a miss ends.
  table.SetCapacity(4);
  EXPECT_EQ(table.Slots(), 8);
  EXPECT_FALSE(table.ContainsKey(u"zz"));
  table.TrimExcess();
  EXPECT_EQ(table.Slots(), 8);
  table.Clear();
  EXPECT_EQ(table.Slots(), 0);
  table.SetCapacity(0);
  EXPECT_EQ(table.Slots(), 0);
}

// Reserve(N) makes room for N pairs in all: the slots then hold N within
// the three-quarter limit, so filling up to N never grows the table; it
// never shrinks, and keeps what is there findable.
TEST(KxDictionary, ReserveRoomForAllPairsAtOnce) {
  auto key = [](int i) {
    String k = IntToStr(i);
    k.insert(0, 1, u'k');
    return k;
  };
  struct TCase {
    int Reserve;
    int Slots;
  };
  for (const TCase& c :
       {TCase{0, 0}, TCase{1, 4}, TCase{3, 4}, TCase{4, 8}, TCase{6, 8}, TCase{7, 16}, TCase{48, 64}, TCase{49, 128}}) {
    TProbeTable table;
    table.Reserve(c.Reserve);
    EXPECT_EQ(table.Slots(), c.Slots) << c.Reserve;
    for (int i = 0; i < c.Reserve; ++i) table.Add(key(i), i);
    EXPECT_EQ(table.Slots(), c.Slots) << c.Reserve;
    EXPECT_EQ(table.Count(), c.Reserve);
  }
  TProbeTable table;
  for (int i = 0; i < 5; ++i) table.Add(key(i), i);
  EXPECT_EQ(table.Slots(), 8);
  table.Reserve(2);  // below what it holds: nothing changes
  EXPECT_EQ(table.Slots(), 8);
  table.Reserve(100);
  EXPECT_EQ(table.Slots(), 256);
  EXPECT_TRUE(table.ProbeChainsIntact());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table.Get(key(i)), i);
  ExpectRaises<EOutOfMemory>([&] { table.Reserve(INT32_MAX); }, u"Out of memory");
  EXPECT_EQ(table.Count(), 5);
}

TEST(KxDictionary, AddFindReplaceAndErrors) {
  TProbeTable table;
  table.Add(u"x", 1);
  table.Add(u"y", 2);
  table.Add(u"z", 3);
  ASSERT_EQ(table.Slots(), 4);
  // The table grows before the duplicate test: the rejected key enlarges it.
  ExpectRaises<EListError>([&] { table.Add(u"y", 9); }, u"Duplicates not allowed");
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(table.Slots(), 8);
  EXPECT_EQ(table.GetItem(u"y"), 2);

  int value = -1;
  EXPECT_TRUE(table.TryGetValue(u"z", value));
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(table.TryGetValue(u"w", value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(table.ContainsValue(2));
  EXPECT_FALSE(table.ContainsValue(7));
  ExpectRaises<EListError>([&] { table.GetItem(u"absent"); }, u"Item not found");
  ExpectRaises<EListError>([&] { table.Get(u"absent"); }, u"Item not found");
  ExpectRaises<EListError>([&] { table.TKxDictionary::SetItem(u"absent", 1); }, u"Item not found");

  // On the hash table, writing Items[Key] and Put add an absent key.
  table.SetItem(u"w", 4);
  EXPECT_EQ(table.Put(u"w", 5), 4);
  EXPECT_EQ(table.Put(u"v", 6), 0);
  EXPECT_EQ(table.Get(u"v"), 6);
  EXPECT_TRUE(table.ContainsKey(u"w", value));
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(table.ContainsItem(6));
  EXPECT_EQ(table.Count(), 5);
}

TEST(KxDictionary, BackwardShiftMovesSuccessorsIntoTheGapAcrossTheWrap) {
  TProbeTable table(8, HomeComparer());
  // Homes 6, 6, 7, 6, 0 fill slots 6, 7, 0, 1, 2.
  for (const char16_t* key : {u"6/a", u"6/b", u"7/c", u"6/d", u"0/e"}) table.Add(key, 0);
  std::vector<String> before = {u"7/c", u"6/d", u"0/e", u"", u"", u"", u"6/a", u"6/b"};
  ASSERT_EQ(table.SlotKeys(), before);
  EXPECT_EQ(table.Remove(u"6/b"), 0);
  std::vector<String> after = {u"6/d", u"0/e", u"", u"", u"", u"", u"6/a", u"7/c"};
  EXPECT_EQ(table.SlotKeys(), after);
  // A successor whose home lies after the gap stays where it is.
  TProbeTable stays(8, HomeComparer());
  for (const char16_t* key : {u"1/a", u"1/b", u"2/c"}) stays.Add(key, 0);
  stays.Remove(u"1/a");
  EXPECT_EQ(stays.SlotKeys(), (std::vector<String>{u"", u"1/b", u"2/c", u"", u"", u"", u"", u""}));
}

TEST(KxDictionary, RemovingAnyKeyOfCollidingChainsKeepsTheOthersFindable) {
  const std::vector<String> keys = {u"7/a", u"7/b", u"0/c", u"6/d", u"7/e", u"1/f"};
  for (const String& removed : keys) {
    TProbeTable table(8, HomeComparer());
    for (const String& key : keys) table.Add(key, int(key[2]));
    EXPECT_EQ(table.Remove(removed), int(removed[2]));
    EXPECT_TRUE(table.ProbeChainsIntact()) << StringToUTF8(removed);
    EXPECT_EQ(table.Count(), 5);
    for (const String& key : keys) EXPECT_EQ(table.ContainsKey(key), key != removed) << StringToUTF8(key);
  }
}

TEST(KxDictionary, NotificationsOfEveryOperation) {
  TKxDictionary<String, int> dict;
  TEventLog log;
  log.Attach(dict);
  dict.Add(u"a", 1);
  dict.AddOrSetValue(u"a", 2);
  dict.AddOrSetValue(u"b", 3);
  EXPECT_EQ(dict.ExtractPair(u"a"), (TPair<String, int>{u"a", 2}));
  EXPECT_EQ(dict.ExtractPair(u"q"), (TPair<String, int>{u"q", 0}));
  EXPECT_EQ(dict.Remove(u"q"), 0);
  dict.Add(u"c", 4);
  dict.Remove(u"c");
  dict.Clear();
  EXPECT_EQ(log.Events, (std::vector<std::string>{"key a added", "value 1 added",          // Add
                                                  "value 1 removed", "value 2 added",      // replace
                                                  "key b added", "value 3 added",          //
                                                  "key a extracted", "value 2 extracted",  // ExtractPair
                                                  "key c added", "value 4 added",          //
                                                  "key c removed", "value 4 removed",      // Remove
                                                  "key b removed", "value 3 removed"}));   // Clear
}

// A value handed over as a temporary is moved into its pair; handlers, and a
// key handler that changes the table, still see the value as it was added.
TEST(KxDictionary, ValuesHandedOverAreStoredAndSeenAsGiven) {
  const String long1(40, u'x'), long2(40, u'y');
  for (const bool handlers : {false, true}) {
    SCOPED_TRACE(handlers ? "with handlers" : "without handlers");
    TKxStringHashTable<String> table;
    std::vector<std::string> seen;
    int changes = 0;
    table.SetOnChange([&](TObject*) { ++changes; });
    if (handlers) {
      table.SetOnKeyNotify([&](TObject*, const String& key, N action) {
        // The first pair's key handler adds another pair (the slots move).
        if (key == u"a" && action == N::cnAdded)
          for (int i = 0; i < 8; ++i) table.AddOrSetValue(u"k" + IntToStr(i), String(u"v"));
      });
      table.SetOnValueNotify([&](TObject*, const String& value, N action) {
        if (action == N::cnAdded && value.size() > 1) seen.push_back(StringToUTF8(value));
      });
    }
    String value = long1;
    table.AddOrSetValue(u"a", std::move(value));
    table.AddOrSetValue(u"b", String(long2));
    table.AddOrSetValue(u"a", String(long2));  // replacing takes the new value too
    const String kept = long1;
    table.AddOrSetValue(u"c", kept);  // a named value is copied
    EXPECT_EQ(kept, long1);
    EXPECT_EQ(table.GetItem(u"a"), long2);
    EXPECT_EQ(table.GetItem(u"b"), long2);
    EXPECT_EQ(table.GetItem(u"c"), long1);
    EXPECT_EQ(table.Count(), handlers ? 11 : 3);
    EXPECT_GE(changes, 4);
    if (handlers) {
      EXPECT_EQ(seen, (std::vector<std::string>{StringToUTF8(long1), StringToUTF8(long2), StringToUTF8(long2),
                                                StringToUTF8(long1)}));
    }
  }
}

// A pair added in place (the key's default hash code given, the value
// written into the slot) is found, replaced, told to the handlers
// and grown over as any other; a table with a comparer of its own hashes the
// key itself and never uses the code it is given.
TEST(KxDictionary, PairsAddedInPlaceBehaveAsAnyOther) {
  for (const bool ownComparer : {false, true}) {
    SCOPED_TRACE(ownComparer ? "own comparer" : "default comparer");
    TProbeTable table(0, ownComparer ? HomeComparer() : nullptr);
    TEventLog log;
    log.Attach(table);
    int changes = 0;
    table.SetOnChange([&](TObject*) { ++changes; });
    auto add = [&](const String& key, int value) {
      table.AddOrSetValueInPlace(String(key), ownComparer ? 12345 : HashString(key), [&](int& slot) { slot = value; });
    };
    add(u"a", 1);
    add(u"bb", 2);
    add(u"a", 3);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"key a added", "value 1 added", "key bb added", "value 2 added",
                                                    "value 1 removed", "value 3 added"}));
    EXPECT_EQ(changes, 3);
    table.BeginUpdate();
    for (int i = 0; i < 40; ++i) add(u"k" + IntToStr(i), i);
    table.EndUpdate();
    EXPECT_EQ(log.Events.size(), 6u);  // dropped while updating
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(table.Count(), 42);
    EXPECT_EQ(table.Slots(), 64);
    EXPECT_TRUE(table.ProbeChainsIntact());
    EXPECT_EQ(table.GetItem(u"a"), 3);
    EXPECT_EQ(table.GetItem(u"bb"), 2);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(table.GetItem(u"k" + IntToStr(i)), i);
    EXPECT_EQ(table.Remove(u"k7"), 7);
    EXPECT_TRUE(table.ProbeChainsIntact());
  }
}

// Text written in place: long keys and values on the heap, handlers
// that change the table while they are told, and a value that fails while
// it is written, which leaves the table as it was.
TEST(KxDictionary, TextWrittenInPlaceSurvivesHandlersAndFailures) {
  const String longKey(40, u'k'), longValue(100, u'v');
  for (const bool handlers : {false, true}) {
    SCOPED_TRACE(handlers ? "with handlers" : "without handlers");
    TKxStringHashTable<String> table;
    std::vector<std::string> seen;
    if (handlers) {
      table.SetOnKeyNotify([&](TObject*, const String& key, N action) {
        if (key == longKey && action == N::cnAdded)  // the slots move under the add
          for (int i = 0; i < 8; ++i) table.AddOrSetValue(u"n" + IntToStr(i), String(u"w"));
      });
      table.SetOnValueNotify([&](TObject*, const String& value, N action) {
        if (action == N::cnAdded) seen.push_back(StringToUTF8(value));
      });
    }
    auto put = [&](const String& key, const String& value, bool fail) {
      table.AddOrSetValueInPlace(String(key), HashString(key), [&](String& slot) {
        slot += value;
        if (fail) throw EConvertError(u"bad value");
      });
    };
    put(u"a", u"1", false);
    ExpectRaises<EConvertError>([&] { put(longKey, longValue, true); }, u"bad value");
    ExpectRaises<EConvertError>([&] { put(u"a", longValue, true); }, u"bad value");
    EXPECT_EQ(table.Count(), 1);
    EXPECT_FALSE(table.ContainsKey(longKey));
    EXPECT_EQ(table.GetItem(u"a"), u"1");
    put(longKey, longValue, false);
    put(u"a", longValue, false);
    EXPECT_EQ(table.GetItem(longKey), longValue);
    EXPECT_EQ(table.GetItem(u"a"), longValue);
    EXPECT_EQ(table.Count(), handlers ? 10 : 2);
    if (handlers) {
      EXPECT_EQ(seen.front(), "1");
      EXPECT_EQ(seen.back(), StringToUTF8(longValue));
      EXPECT_EQ(std::count(seen.begin(), seen.end(), StringToUTF8(longValue)), 2);
    }
  }
}

// Pairs stored in place while the table is in an update, the key given as
// a string or as a view of one: with handlers set or outside an update they
// take the ordinary road. Either way a key given twice keeps the later
// value, a value that fails leaves the table as it was, the index cursor set
// before finds every pair after, the handlers hear nothing while updating
// and the change event fires once at the end.
TEST(KxHashTable, PairsStoredInPlaceWhileUpdating) {
  for (const bool updating : {true, false})
    for (const bool handlers : {false, true})
      for (const bool ownComparer : {false, true})
        for (const bool byView : {false, true}) {
          SCOPED_TRACE(std::string(updating ? "updating" : "not updating") + (handlers ? ", handlers" : "") +
                       (ownComparer ? ", own comparer" : "") + (byView ? ", key viewed" : ""));
          TProbeTable table(0, ownComparer ? HomeComparer() : nullptr);
          TEventLog log;
          if (handlers) log.Attach(table);
          int changes = 0;
          table.SetOnChange([&](TObject*) { ++changes; });
          auto put = [&](const String& key, int value, bool fail = false) {
            auto fill = [&](int& slot) {
              slot = value;
              if (fail) throw EConvertError(u"bad value");
            };
            const int32_t code = ownComparer ? 12345 : HashString(key);
            if (byView)
              table.AddOrSetViewInPlaceUpdating(StringView(key), code, fill);
            else
              table.AddOrSetValueInPlaceUpdating(String(key), code, fill);
          };
          table.Add(u"z", -1);
          EXPECT_EQ(table.GetKeyByIndex(0), u"z");  // the cursor has a place
          const std::size_t heard = log.Events.size();
          changes = 0;
          if (updating) table.BeginUpdate();
          for (int i = 0; i <= 40; ++i) put(u"k" + IntToStr(i), i);
          put(u"k3", 300);
          put(u"z", 26);
          ExpectRaises<EConvertError>([&] { put(u"new", 1, true); }, u"bad value");
          ExpectRaises<EConvertError>([&] { put(u"k4", 1, true); }, u"bad value");
          if (updating) {
            EXPECT_EQ(log.Events.size(), heard);
            EXPECT_EQ(changes, 0);
            table.EndUpdate();
            EXPECT_EQ(changes, 1);
          } else {
            EXPECT_EQ(changes, 43);
            EXPECT_EQ(log.Events.size(), handlers ? heard + 2 * 41 + 4 : heard);
          }
          EXPECT_EQ(table.Count(), 42);
          EXPECT_FALSE(table.ContainsKey(u"new"));
          EXPECT_TRUE(table.ProbeChainsIntact());
          EXPECT_EQ(table.GetItem(u"k3"), 300);
          EXPECT_EQ(table.GetItem(u"k4"), 4);
          EXPECT_EQ(table.GetItem(u"z"), 26);
          std::vector<String> keys;
          for (int i = 0; i < table.Count(); ++i) keys.push_back(table.GetKeyByIndex(i));
          std::sort(keys.begin(), keys.end());
          EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end());
          EXPECT_EQ(keys.back(), u"z");
          EXPECT_EQ(table.Remove(u"k40"), 40);
          EXPECT_TRUE(table.ProbeChainsIntact());
          // A pair stored without growing moves the cursor's ordinals: asking
          // next for the neighbour of its place finds the right slot.
          for (const String key : {u"a", u"zz", u"k40"}) {
            SCOPED_TRACE(StringToUTF8(key));
            const int last = table.Count() - 1;
            table.GetKeyByIndex(last);
            if (updating) table.BeginUpdate();
            put(key, 1);
            if (updating) table.EndUpdate();
            std::vector<String> bySlot = table.SlotKeys();
            bySlot.erase(std::remove(bySlot.begin(), bySlot.end(), String()), bySlot.end());
            EXPECT_EQ(table.GetKeyByIndex(last + 1), bySlot.back());
            EXPECT_EQ(table.GetKeyByIndex(last), bySlot[std::size_t(last)]);
          }
        }
}

// A pair added quietly is stored with only its value's handler told when
// no key handler and no change event would hear the add; otherwise it takes
// the ordinary road. Either way the handlers hear what an add tells them, a
// present key is refused with its value and leaves the table as it was,
// keys on the heap arrive whole through every growth, and the index cursor
// set before finds every pair after.
TEST(KxHashTable, PairsAddedQuietlyAreTheSameAsPairsAddedAloud) {
  enum THandlers { kNone, kValues, kBoth };
  for (const THandlers handlers : {kNone, kValues, kBoth})
    for (const bool onChange : {false, true})
      for (const bool ownComparer : {false, true}) {
        SCOPED_TRACE(std::string(handlers == kNone     ? "no handlers"
                                 : handlers == kValues ? "values heard"
                                                       : "heard") +
                     (onChange ? ", change event" : "") + (ownComparer ? ", own comparer" : ""));
        TProbeTable table(0, ownComparer ? HomeComparer() : nullptr);
        TEventLog log;
        if (handlers != kNone) log.Attach(table);
        if (handlers == kValues) table.SetOnKeyNotify(nullptr);
        int changes = 0;
        if (onChange) table.SetOnChange([&](TObject*) { ++changes; });
        table.Add(u"z", -1);
        EXPECT_EQ(table.GetKeyByIndex(0), u"z");  // the cursor has a place
        const std::size_t heard = log.Events.size();
        changes = 0;
        // Short keys in place and long ones on the heap.
        auto key = [](int i) { return (i % 2 ? String(30, u'k') : String(u"k")) + IntToStr(i); };
        for (int i = 0; i < 40; ++i) {
          int found = 0;
          EXPECT_TRUE(table.TryAddQuiet(key(i), i, found));
          EXPECT_EQ(found, 0);
        }
        int found = 0;
        EXPECT_FALSE(table.TryAddQuiet(key(7), 700, found));
        EXPECT_EQ(found, 7);
        EXPECT_FALSE(table.TryAddQuiet(String(u"z"), 26, found));
        EXPECT_EQ(found, -1);
        EXPECT_EQ(table.Count(), 41);
        EXPECT_TRUE(table.ProbeChainsIntact());
        for (int i = 0; i < 40; ++i) EXPECT_EQ(table.GetItem(key(i)), i) << i;
        EXPECT_EQ(table.GetItem(u"z"), -1);
        EXPECT_EQ(changes, onChange ? 40 : 0);
        EXPECT_EQ(log.Events.size(), heard + (handlers == kBoth ? 2 * 40 : handlers == kValues ? 40 : 0));
        if (handlers != kNone) {
          EXPECT_EQ(log.Events.back(), "value 39 added");
        }
        // Added without growing after the cursor took its place: the
        // neighbours of that place are where the slots say.
        table.GetKeyByIndex(table.Count() - 1);
        EXPECT_TRUE(table.TryAddQuiet(String(u"a"), 1, found));
        std::vector<String> bySlot = table.SlotKeys();
        bySlot.erase(std::remove(bySlot.begin(), bySlot.end(), String()), bySlot.end());
        ASSERT_EQ(bySlot.size(), std::size_t(table.Count()));
        for (int i = 0; i < table.Count(); ++i) EXPECT_EQ(table.GetKeyByIndex(i), bySlot[std::size_t(i)]) << i;
      }
}

TEST(KxDictionary, DestructionNotifiesButTheHashTableStaysSilent) {
  TEventLog log;
  int changes = 0;
  {
    TKxDictionary<String, int> dict;
    dict.Add(u"a", 1);
    log.Attach(dict);
  }
  EXPECT_EQ(log.Events, (std::vector<std::string>{"key a removed", "value 1 removed"}));
  log.Events.clear();
  {
    TKxStringHashTable<int> table;
    table.Add(u"a", 1);
    log.Attach(table);
    table.SetOnChange([&](TObject*) { ++changes; });
  }
  EXPECT_TRUE(log.Events.empty());
  EXPECT_EQ(changes, 0);
}

TEST(KxHashTable, ChangeEventsAndUpdateBatching) {
  TKxStringHashTable<int> table;
  TEventLog log;
  log.Attach(table);
  int changes = 0;
  table.SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, &table);
    ++changes;
  });
  ExpectRaises<EGHashtableError>([&] { table.Remove(u"a"); }, STableEmpty);
  EXPECT_EQ(table.ExtractPair(u"a"), (TPair<String, int>{u"a", 0}));  // looks up first: no error
  EXPECT_EQ(changes, 0);

  table.Add(u"a", 1);
  table.AddOrSetValue(u"a", 2);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(table.Remove(u"absent"), 0);  // still one change
  EXPECT_EQ(changes, 3);
  log.Events.clear();

  table.BeginUpdate();
  table.BeginUpdate();
  table.Add(u"b", 3);
  table.Remove(u"a");
  table.Put(u"b", 4);
  table.EndUpdate();
  EXPECT_EQ(changes, 3);
  table.EndUpdate();
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(log.Events.empty());  // dropped, not queued
  table.EndUpdate();                // unmatched: ignored
  table.BeginUpdate();
  table.Add(u"c", 5);
  EXPECT_EQ(changes, 4);
  table.EndUpdate();
  EXPECT_EQ(changes, 5);

  table.Clear();
  EXPECT_EQ(changes, 6);
  EXPECT_TRUE(log.Events.empty());
  table.Clear();  // an empty table still reports one change
  EXPECT_EQ(changes, 7);
  EXPECT_TRUE(table.Empty());
}

TEST(KxHashTable, HandlersCanBeSetClearedAndSetAgain) {
  TKxHashTable<String, int> table;
  EXPECT_FALSE(table.GetOnKeyNotify());
  EXPECT_FALSE(table.GetOnValueNotify());
  table.Add(u"a", 1);  // nobody listens yet
  TEventLog log;
  log.Attach(table);
  EXPECT_TRUE(table.GetOnKeyNotify());
  table.Add(u"b", 2);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"key b added", "value 2 added"}));
  table.SetOnKeyNotify(nullptr);
  table.Remove(u"b");
  EXPECT_EQ(log.Events.back(), "value 2 removed");
  EXPECT_FALSE(table.GetOnKeyNotify());
  EXPECT_TRUE(table.GetOnValueNotify());
  table.SetOnValueNotify(nullptr);
  table.Add(u"c", 3);
  EXPECT_EQ(log.Events.size(), 3u);
  // The views of a table without handlers, then handlers again.
  EXPECT_EQ(table.Keys()->Count(), 2);
  EXPECT_EQ(table.Values()->Count(), 2);
  log.Attach(table);
  table.Clear();
  EXPECT_EQ(log.Events.size(), 3u);  // a clear is one change, not items
  table.Add(u"d", 4);
  EXPECT_EQ(log.Events.back(), "value 4 added");
  EXPECT_EQ(table.Keys()->Count(), 1);
}

TEST(KxHashTable, IndexAccessFollowsSlotOrderInBothDirections) {
  TKxStringHashTable<int> table;
  for (int i = 0; i < 20; ++i) table.Add(u"k" + IntToStr(i), i);
  const auto pairs = table.ToArray();
  ASSERT_EQ(pairs.size(), 20u);
  auto expectAt = [&](int index) {
    EXPECT_EQ(table.GetKeyByIndex(index), pairs[std::size_t(index)].Key) << index;
    EXPECT_EQ(table.GetItemByIndex(index), pairs[std::size_t(index)].Value) << index;
  };
  for (int i : {0, 1, 2, 1, 0, 0, 19, 18, 5, 6, 4}) expectAt(i);
  for (int i = 19; i >= 0; --i) expectAt(i);
  for (int bad : {-1, 20})
    ExpectRaises<EListError>([&] { table.GetItemByIndex(bad); }, u"List index out of bounds (" + IntToStr(bad) + u")");

  // Anything that moves items drops the cursor.
  expectAt(3);
  table.SetCapacity(256);
  const auto moved = table.ToArray();
  ASSERT_NE(moved[3].Key, pairs[3].Key);  // the cursor's slot now holds another item
  for (int i = 3; i < 23; ++i) EXPECT_EQ(table.GetKeyByIndex(i % 20), moved[std::size_t(i % 20)].Key);
  table.Remove(moved[0].Key);
  EXPECT_EQ(table.GetKeyByIndex(0), moved[1].Key);
}

// A table that records the steps of its index cursor.
class TCursorTable : public TKxStringHashTable<int> {
public:
  using TKxStringHashTable<int>::TKxStringHashTable;
  std::vector<std::pair<int, int>> Moves;  // (from slot, to slot)
  std::vector<int> UsedSlots() const {
    std::vector<int> used;
    for (int i = NextUsedSlot(-1); i < SlotCount(); i = NextUsedSlot(i)) used.push_back(i);
    return used;
  }

protected:
  void CursorMoved(int FromSlot, int ToSlot) override { Moves.emplace_back(FromSlot, ToSlot); }
};

TEST(KxHashTable, IndexCursorStepsToNeighboursAndRestartsForOthers) {
  TCursorTable table(8, HomeComparer());
  for (const char16_t* key : {u"1/a", u"3/b", u"6/c", u"7/d"}) table.Add(key, 0);
  ASSERT_EQ(table.UsedSlots(), (std::vector<int>{1, 3, 6, 7}));  // free slots between them
  using TMoves = std::vector<std::pair<int, int>>;
  struct Step {
    int Index;
    const char16_t* Key;
    TMoves Moves;  // the cursor's steps for this read
  };
  const Step steps[] = {
      {0, u"1/a", {}},                        // a new cursor starts at the first used slot
      {1, u"3/b", {{1, 3}}},                  // one step forward
      {2, u"6/c", {{3, 6}}},                  // another one, over the free slots 4 and 5
      {1, u"3/b", {{6, 3}}},                  // one step back
      {1, u"3/b", {}},                        // the same index: no step
      {3, u"7/d", {{1, 3}, {3, 6}, {6, 7}}},  // not a neighbour: from the start again
  };
  for (const Step& step : steps) {
    table.Moves.clear();
    EXPECT_EQ(table.GetKeyByIndex(step.Index), step.Key) << step.Index;
    EXPECT_EQ(table.Moves, step.Moves) << step.Index;
  }
}

TEST(KxStringHashTable, GetUniqueName) {
  TKxStringHashTable<int> table;
  for (const char16_t* name : {u"a", u"a copy", u"a copy (1)", u"b copy"}) table.Add(name, 0);
  struct Case {
    const char16_t* Name;
    const char16_t* Append;
    const char16_t* Expected;
  };
  for (const Case& c : {Case{u"a", u"copy", u"a copy (2)"}, Case{u"z", u"copy", u"z"},
                        Case{u"b copy", u"copy", u"b copy (1)"}, Case{u"a copy", u"copy", u"a copy (2)"}}) {
    EXPECT_EQ(table.GetUniqueName(c.Name, c.Append), c.Expected) << StringToUTF8(c.Name);
  }
}

TEST(KxStringHashTable, IndicesWalksTheKeysInSlotOrder) {
  TKxStringHashTable<String> table;
  auto empty = table.Indices();
  EXPECT_FALSE(empty->HasMoreElements());
  EXPECT_EQ(empty->CurrentElement(), u"");
  for (const char16_t* key : {u"fill", u"stroke", u"opacity"}) table.Add(key, u"v");
  EXPECT_EQ(table.Put(u"fill", u"red"), u"v");
  EXPECT_EQ(table.Put(u"font", u"x"), u"");
  EXPECT_EQ(table.Remove(u"absent"), u"");

  TIntfPtr<IStringIterator> it = table.Indices();
  EXPECT_EQ(it->Count(), 4);
  EXPECT_EQ(it->CurrentElement(), u"");  // before the first step
  std::vector<String> walked;
  while (it->HasMoreElements()) {
    walked.push_back(it->NextElement());
    EXPECT_EQ(it->CurrentElement(), walked.back());
  }
  EXPECT_EQ(walked, table.Keys()->ToArray());
  it->Reset();
  EXPECT_EQ(it->NextElement(), walked[0]);

  void* raw = nullptr;
  ASSERT_EQ(it->QueryInterface(IID_IStringIterator, &raw), S_OK);
  TIntfPtr<IStringIterator> same(static_cast<IStringIterator*>(raw));
  static_cast<IStringIterator*>(raw)->_Release();  // the query's own count
  EXPECT_EQ(same->Count(), 4);
  EXPECT_EQ(it->QueryInterface(IID_IObjectIterator, &raw), E_NOINTERFACE);
}

TEST(KxDictionary, EnumeratorsCollectionsAndRangeFor) {
  TKxDictionary<String, int> dict;
  for (int i = 0; i < 50; ++i) dict.Add(u"e" + IntToStr(i), i);
  std::map<String, int> seen;
  for (const auto& pair : dict) seen[pair.Key] = pair.Value;
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(seen[u"e17"], 17);

  const auto pairs = dict.ToArray();
  const auto keys = dict.Keys()->ToArray();
  const auto values = dict.Values()->ToArray();
  ASSERT_EQ(keys.size(), 50u);
  ASSERT_EQ(values.size(), 50u);
  EXPECT_EQ(dict.Keys()->Count(), 50);
  EXPECT_EQ(dict.Keys(), dict.Keys());  // made once
  std::vector<String> rangeKeys;
  for (const String& key : *dict.Keys()) rangeKeys.push_back(key);
  EXPECT_EQ(rangeKeys, keys);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(pairs[i].Key, keys[i]);
    EXPECT_EQ(pairs[i].Value, values[i]);
  }
  // The base ToArray (through an enumerator) agrees with the direct one.
  using TBase = TKxEnumerable<TPair<String, int>>;
  EXPECT_EQ(dict.TBase::ToArray(), pairs);

  TKxDictionary<String, int> copy(&dict);
  EXPECT_EQ(copy.Count(), 50);
  EXPECT_EQ(copy.GetItem(u"e49"), 49);

  // An enumerator over a table that was cleared ends instead of reading freed slots.
  auto e = dict.GetEnumerator();
  ASSERT_TRUE(e->MoveNext());
  dict.Clear();
  EXPECT_FALSE(e->MoveNext());
}

TEST(KxDictionary, AssignCopiesPairsOfTheSameKind) {
  TKxStringHashTable<int> source;
  for (int i = 0; i < 10; ++i) source.Add(u"s" + IntToStr(i), i);
  TKxStringHashTable<int> dest;
  dest.Add(u"old", 1);
  int changes = 0;
  dest.SetOnChange([&](TObject*) { ++changes; });
  dest.Assign(&source);
  EXPECT_EQ(dest.Count(), 10);
  EXPECT_FALSE(dest.ContainsKey(u"old"));
  EXPECT_EQ(dest.Get(u"s3"), 3);
  EXPECT_GT(changes, 0);
  dest.Assign(&dest);  // onto itself: keeps everything
  EXPECT_EQ(dest.Count(), 10);

  TKxStringHashTable<String> other;
  EXPECT_THROW(dest.Assign(&other), EConvertError);
  EXPECT_EQ(dest.Count(), 10);
}

class TTracked : public TObject {
public:
  explicit TTracked(int* freed) : FFreed(freed) {}
  ~TTracked() override { ++*FFreed; }

private:
  int* FFreed;
};

TEST(KxStringObjectHashTable, NeverOwnsItsObjects) {
  using TTable = TKxStringObjectHashTable<TTracked>;
  // Free the table and its objects in every order, with iterators and
  // collections alive around them.
  for (int order = 0; order < 3; ++order) {
    int freed = 0;
    std::vector<TTracked*> items;
    for (int i = 0; i < 6; ++i) items.push_back(System::New<TTracked>(&freed));
    auto* table = System::New<TTable>();
    for (int i = 0; i < 6; ++i) table->Add(u"id" + IntToStr(i), items[std::size_t(i)]);
    table->Values()->ToArray();
    TIntfPtr<IObjectIterator> elements = table->Elements();
    TIntfPtr<IStringIterator> indices = table->Indices();
    std::vector<TObject*> walked;
    while (elements->HasMoreElements()) walked.push_back(elements->NextElement());
    EXPECT_EQ(walked.size(), 6u);
    EXPECT_TRUE(std::is_permutation(walked.begin(), walked.end(), items.begin()));
    EXPECT_EQ(table->ExtractPair(u"id0").Value, items[0]);
    EXPECT_EQ(table->Remove(u"id1"), items[1]);
    switch (order) {
      case 0:  // table first, iterators outlive it
        delete table;
        EXPECT_EQ(freed, 0);
        for (TTracked* item : items) delete item;
        elements.Reset();
        indices.Reset();
        break;
      case 1:  // objects first: the table never touches its values again
        for (TTracked* item : items) delete item;
        elements.Reset();
        table->Clear();
        delete table;
        indices.Reset();
        break;
      default: {  // a copy of the table, freed before the original
        auto* copy = System::New<TTable>();
        copy->Assign(table);
        EXPECT_EQ(copy->Get(u"id5"), items[5]);
        delete copy;
        indices.Reset();
        delete table;
        elements.Reset();
        for (TTracked* item : items) delete item;
      }
    }
    EXPECT_EQ(freed, 6) << order;
  }
}

TEST(KxAssignList, AssignCopiesItemsAndCountsInterfaces) {
  TKxAssignList<TIntfPtr<IInterface>> source;
  auto* object = System::New<TInterfacedObject>();
  source.Add(TIntfPtr<IInterface>(object));
  source.Add(nullptr);
  {
    TKxAssignList<TIntfPtr<IInterface>> dest;
    dest.Add(nullptr);
    dest.Assign(source);
    EXPECT_EQ(dest.Count(), 2);
    EXPECT_EQ(dest[0].Get(), object);
    EXPECT_EQ(object->RefCount(), 2);
    dest.Assign(dest);
    EXPECT_EQ(dest.Count(), 2);
    source.Clear();
    EXPECT_EQ(object->RefCount(), 1);
  }  // the last reference goes with dest

  TKxAssignList<int> list;
  for (int v : {3, 1, 2}) list.Add(v);
  list.Insert(0, 9);
  EXPECT_EQ(list.Remove(1), 2);
  list.Delete(0);
  EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{3, 2}));
  EXPECT_EQ(list.IndexOf(7), -1);
  ExpectRaises<EListError>([&] { list.GetItem(2); }, u"List index out of bounds (2)");
  ExpectRaises<EListError>([&] { list.Insert(3, 0); }, u"List index out of bounds (3)");
}

TEST(KxAssignList, AssignIsClearThenAddOfEachItem) {
  std::vector<std::string> events;  // outlives dest, which reports its removals when destroyed
  TKxAssignList<int> source;
  for (int v : {7, 8}) source.Add(v);
  TKxAssignList<int> dest;
  for (int v : {1, 2}) dest.Add(v);
  dest.SetOnNotify([&](TObject* sender, const int& item, N action) {
    EXPECT_EQ(sender, &dest);
    events.push_back(StringToUTF8(EnumName(action)) + " " + std::to_string(item));
  });
  dest.Assign(source);
  EXPECT_EQ(events, (std::vector<std::string>{"cnDeleting 2", "cnRemoved 2", "cnDeleting 1", "cnRemoved 1",  // Clear
                                              "cnAdding 7", "cnAdded 7", "cnAdding 8", "cnAdded 8"}));
  EXPECT_EQ(std::vector<int>(dest.begin(), dest.end()), (std::vector<int>{7, 8}));
  events.clear();
  dest.Assign(dest);  // onto itself: nothing happens
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(dest.Count(), 2);
  EXPECT_EQ(dest.ClassName(), u"TKxAssignList<Integer>");
  EXPECT_TRUE(dest.InheritsFrom(TList<int>::StaticClass()));
}

// A length-like value that knows nothing of tables.
class TPlain : public TPersistent {
  KX_CLASS(TPlain, TPersistent)
};

TEST(KxDictionary, ClassNamesNameTheInstantiation) {
  TKxStringHashTable<String> strings;
  TKxStringObjectHashTable<TPlain> objects;
  TKxDictionary<String, int> dict;
  TKxHashTable<int, TPlain*> byNumber;
  EXPECT_EQ(strings.ClassName(), u"TKxStringHashTable<string>");
  EXPECT_EQ(objects.ClassName(), u"TKxStringObjectHashTable<TPlain>");
  EXPECT_EQ(dict.ClassName(), u"TKxDictionary<string,Integer>");
  EXPECT_EQ(byNumber.ClassName(), u"TKxHashTable<Integer,TPlain>");
  EXPECT_EQ(dict.ClassType()->Parent->ClassName(), u"TKxEnumerable<TPair<string,Integer>>");
  EXPECT_TRUE(objects.InheritsFrom(TKxStringHashTable<TPlain*>::StaticClass()));
  EXPECT_TRUE(objects.InheritsFrom(TPersistent::StaticClass()));
  EXPECT_EQ(TKxStringHashTable<String>::StaticClass(), strings.ClassType());  // one metaclass per instantiation

  // The assignment error names both classes, in either direction.
  auto plain = NewOwned<TPlain>();
  ExpectRaises<EConvertError>([&] { plain->Assign(&strings); },
                              u"Cannot assign a TKxStringHashTable<string> to a TPlain");
  ExpectRaises<EConvertError>([&] { strings.Assign(plain.get()); },
                              u"Cannot assign a TPlain to a TKxStringHashTable<string>");
  ExpectRaises<EConvertError>([&] { dict.Assign(&strings); },
                              u"Cannot assign a TKxStringHashTable<string> to a TKxDictionary<string,Integer>");
}

// Thousands of random operations against std::unordered_map, with the real
// hash and with one that puts every key into few chains.
TEST(KxDictionary, AgreesWithUnorderedMapUnderRandomOperations) {
  for (bool crowded : {false, true}) {
    TProbeTable table(0, crowded ? HomeComparer() : nullptr);
    std::unordered_map<String, int> model;
    std::mt19937 random(12345);
    for (int step = 0; step < 20000; ++step) {
      String key = u"path" + IntToStr(int(random() % 300));
      int value = int(random() % 1000);
      switch (random() % 6) {
        case 0:
          if (model.count(key)) {
            EXPECT_THROW(table.Add(key, value), EListError);
          } else {
            table.Add(key, value);
            model[key] = value;
          }
          break;
        case 1:
          table.AddOrSetValue(key, value);
          model[key] = value;
          break;
        case 2:
          if (model.empty()) {
            EXPECT_THROW(table.Remove(key), EGHashtableError);
          } else {
            int expected = model.count(key) ? model[key] : 0;
            EXPECT_EQ(table.Remove(key), expected);
            model.erase(key);
          }
          break;
        case 3: {
          auto pair = table.ExtractPair(key);
          EXPECT_EQ(pair.Value, model.count(key) ? model[key] : 0);
          model.erase(key);
          break;
        }
        default: {
          int found = -1;
          EXPECT_EQ(table.TryGetValue(key, found), model.count(key) == 1);
          if (model.count(key)) {
            EXPECT_EQ(found, model[key]);
          }
        }
      }
      ASSERT_EQ(table.Count(), int(model.size())) << step;
      if (step % 997 == 0) {
        ASSERT_TRUE(table.ProbeChainsIntact()) << step;
        for (const auto& [k, v] : model) ASSERT_EQ(table.GetItem(k), v);
        if (step % 3 == 0) table.TrimExcess();
      }
    }
  }
}

}  // namespace
