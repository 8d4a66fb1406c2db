/*
 * Tests the core runtime library pieces. These are UTF-8 conversion, enum sets, class references
 * with virtual construction, Assign errors, owning object lists, memory and file streams,
 * matrices, GUID text, owned collections with their hooks, and rounding. Compile-time concepts
 * check that TObject descendants cannot be made with plain or array new. Each test builds its own
 * objects, and the collection tests log every hook call so the exact order can be compared.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Math.Vectors.h"
#include "platform/rtl/System.Math.h"
#include "tests/support/Raises.h"

using namespace System;
using KxTest::ExpectRaises;

namespace {

TEST(StringConversion, RoundTripsEveryPlane) {
  const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  const String s = UTF8ToString(utf8);
  // U+1F600 lies outside the basic plane, so in UTF-16 it is a surrogate pair. Converting back
  // must join the pair into one four-byte sequence.
  EXPECT_EQ(s, u"a\u00E9\u20AC\U0001F600z");
  EXPECT_EQ(StringToUTF8(s), utf8);
}

TEST(StringConversion, BadInputBecomesReplacementCharacters) {
  EXPECT_EQ(UTF8ToString("\xC3"), u"\uFFFD");                        // cut short
  EXPECT_EQ(UTF8ToString("\xC0\xAF"), u"\uFFFD");                    // overlong form of '/'
  EXPECT_EQ(UTF8ToString("\xAFx"), u"\uFFFDx");                      // stray continuation byte
  EXPECT_EQ(StringToUTF8(String(1, Char(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
}

enum class TColour { Red, Green, Blue };
using TColours = TSet<TColour, 3>;

// TSet over three members. ToBits puts member i at bit i, so {Red, Blue} is 0b101 and 0b010 is
// {Green}. The operator - is difference, * is intersection, + is union and <= is subset.
TEST(Sets, BehaveLikeTheLanguagesSets) {
  TColours a{TColour::Red, TColour::Blue};
  TColours b{TColour::Blue};
  EXPECT_TRUE(a.Contains(TColour::Red));
  EXPECT_FALSE(a.Contains(TColour::Green));
  EXPECT_EQ(a - b, TColours{TColour::Red});
  EXPECT_EQ(a * b, b);
  EXPECT_EQ(b + TColours{TColour::Green}, (TColours{TColour::Green, TColour::Blue}));
  EXPECT_TRUE(b <= a);
  EXPECT_FALSE(a <= b);
  EXPECT_EQ(a.ToBits(), 0b101u);
  EXPECT_EQ(TColours::FromBits(0b010), TColours{TColour::Green});
  // Exclude returns the set, so the calls chain and both members go.
  a.Exclude(TColour::Red).Exclude(TColour::Blue);
  EXPECT_TRUE(a.Empty());
}

// A small class tree created through a class reference.
class TAnimal;
using TAnimalClassRef = TClassOf<TAnimal, int>;
// TAnimalClassRef is a class reference whose Create takes an int, passed on to the constructor.
class TAnimal : public TPersistent {
  KX_CLASS_REF(TAnimal, TPersistent, TAnimalClassRef)
public:
  explicit TAnimal(int legs) : Legs(legs) {}
  // Stores what the virtual Describe returns, so the test can see which override was in effect.
  void AfterConstruction() override { Constructed = Describe(); }
  virtual String Describe() const { return u"animal"; }
  int Legs;
  String Constructed;
};
class TDog : public TAnimal {
  KX_CLASS_REF(TDog, TAnimal, TAnimalClassRef)
public:
  using TAnimal::TAnimal;
  String Describe() const override { return u"dog"; }
};

TEST(MetaClass, NamesInheritanceAndVirtualConstruction) {
  const TAnimalClassRef* ref = TDog::StaticClass();
  EXPECT_EQ(ref->ClassName(), u"TDog");
  EXPECT_TRUE(ref->InheritsFrom(TAnimal::StaticClass()));
  EXPECT_TRUE(ref->InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(TAnimal::StaticClass()->InheritsFrom(ref));

  // Create through a TDog reference makes a TDog and passes 4 as legs.
  TAnimal* a = ref->Create(4);
  EXPECT_EQ(a->ClassName(), u"TDog");
  EXPECT_EQ(a->Legs, 4);
  // AfterConstruction runs once the whole object exists, so it sees the override.
  EXPECT_EQ(a->Constructed, u"dog");
  EXPECT_TRUE(a->Is<TAnimal>());
  Free(a);
}

// An object on the heap is made by New, which completes it: `new T` (and so
// std::make_unique<T>) of any class derived from TObject does not compile.
template <class T, class... Args>
concept MadeByPlainNew = requires(Args... args) {
  // Satisfied only when new T(args...) is well formed. The static_asserts below fail the build if
  // plain or array new ever works for a TObject descendant, and std::string shows the concepts can
  // hold.
  new T(args...);
};
template <class T>
concept MadeByArrayNew = requires {
  new T[2];
};
static_assert(MadeByPlainNew<std::string, const char*> && MadeByArrayNew<std::string>);
static_assert(!MadeByPlainNew<TObject> && !MadeByArrayNew<TObject>);
static_assert(!MadeByPlainNew<TDog, int> && !MadeByArrayNew<TPersistent>);

TEST(Persistent, AssignWithoutSupportRaisesWithBothClassNames) {
  TDog dog(4);
  TAnimal animal(2);
  try {
    // TAnimal does not override Assign, so the call raises EConvertError naming the source class
    // first and the destination second.
    animal.Assign(&dog);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TDog to a TAnimal");
    EXPECT_STREQ(e.what(), "Cannot assign a TDog to a TAnimal");
  }
  EXPECT_THROW(animal.Assign(nullptr), EConvertError);
}

// An item that takes other items out of the list when it is freed.
struct Tracker {
  std::vector<int> freed;
};
class TItem : public TObject {
public:
  TItem(int id, Tracker& t, TObjectList<TItem>* list) : Id(id), FTracker(t), FList(list) {}
  // Runs during Clear and edits the list while Clear is still walking it.
  ~TItem() override {
    FTracker.freed.push_back(Id);
    if (FList) {
      FList->Extract(this);               // taking itself out is harmless
      if (Victim) FList->Remove(Victim);  // and freeing another one frees it once
    }
  }
  int Id;
  TItem* Victim = nullptr;

private:
  Tracker& FTracker;
  TObjectList<TItem>* FList;
};

TEST(ObjectList, ClearingSurvivesRemovalsByTheFreedItems) {
  Tracker t;
  {
    TObjectList<TItem> list;
    auto* a = System::New<TItem>(1, t, &list);
    auto* b = System::New<TItem>(2, t, &list);
    auto* c = System::New<TItem>(3, t, &list);
    list.Add(a);
    list.Add(b);
    list.Add(c);
    c->Victim = a;  // c goes first and frees a on its way out
    // Clear starts at the last item: c is freed first, c's destructor removes and frees a, then b
    // goes. That gives {3, 1, 2}, with each item freed once.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
  }
  EXPECT_EQ(t.freed, (std::vector<int>{3, 1, 2}));
}

TEST(ObjectList, ExtractHandsBackWithoutFreeing) {
  Tracker t;
  TObjectList<TItem> list;
  auto* a = System::New<TItem>(1, t, nullptr);
  list.Add(a);
  EXPECT_EQ(list.Extract(a), a);
  // a is no longer in the list, so the second Extract finds nothing.
  EXPECT_EQ(list.Extract(a), nullptr);
  EXPECT_TRUE(t.freed.empty());
  // After Extract the list no longer owns a, so the test frees it itself.
  delete a;
}

TEST(ObjectList, IndexesOutsideTheListRaiseTheListIndexError) {
  Tracker t;
  TObjectList<TItem> list;
  auto* a = System::New<TItem>(1, t, nullptr);
  list.Add(a);
  auto* b = System::New<TItem>(2, t, nullptr);
  // Insert accepts 0 through Count. With one item, -1 and 2 are out of range, and 1 is valid.
  for (int bad : {-1, 2}) {
    ExpectRaises<EListError>([&] { list.Insert(bad, b); }, u"List index out of bounds (" + IntToStr(bad) + u")");
  }
  // Reading and deleting accept 0 through Count-1, so index 1 is already out of range.
  for (int bad : {-1, 1}) {
    ExpectRaises<EListError>([&] { list[bad]; }, u"List index out of bounds (" + IntToStr(bad) + u")");
    ExpectRaises<EListError>([&] { list.Delete(bad); }, u"List index out of bounds (" + IntToStr(bad) + u")");
  }
  ASSERT_EQ(list.Count(), 1);  // nothing taken, nothing freed
  EXPECT_TRUE(t.freed.empty());
  list.Insert(1, b);  // Count itself is the end
  EXPECT_EQ(list[1], b);
}

TEST(Streams, MemoryStreamReadsWritesAndSeeks) {
  TMemoryStream m;
  const char text[] = "hello, stream";
  // Writes 5 bytes, so both size and position become 5.
  m.WriteBuffer(text, 5);
  EXPECT_EQ(m.GetSize(), 5);
  m.SetPosition(0);
  char buf[8] = {};
  // Read returns the bytes actually read, 5 of the 8 asked for. buf was zeroed, so "hello" ends
  // with a terminator.
  EXPECT_EQ(m.Read(buf, 8), 5);
  EXPECT_STREQ(buf, "hello");
  m.SetPosition(0);
  // ReadBuffer raises when fewer bytes are left than requested: 6 asked for, 5 present.
  EXPECT_THROW(m.ReadBuffer(buf, 6), EReadError);
  // Two bytes back from the end of 5 bytes is position 3.
  m.Seek(-2, TSeekOrigin::soEnd);
  EXPECT_EQ(m.GetPosition(), 3);
  m.Clear();
  EXPECT_EQ(m.GetSize(), 0);
}

TEST(Streams, FileStreamWritesAndReadsBackAndReportsMissingFiles) {
  // The process id in the file name keeps parallel runs from sharing the file.
  const auto path = std::filesystem::temp_directory_path() / ("kxrtl-" + std::to_string(::getpid()) + ".bin");
  const String name = UTF8ToString(path.string());
  {
    // Each stream sits in its own scope so the file is closed before it is reopened.
    TFileStream f(name, fmCreate);
    f.WriteBuffer("abcdef", 6);
  }
  {
    TFileStream f(name, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(f.GetSize(), 6);
    TMemoryStream m;
    // With a count of 0, the six bytes compared below show the whole file was copied.
    m.CopyFrom(&f, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), 6), "abcdef");
  }
  std::filesystem::remove(path);
  try {
    TFileStream f(name, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    // rfind at position 0 is a starts-with test: the message begins with the quoted file name
    // followed by ". ".
    EXPECT_EQ(e.Message().rfind(u"Cannot open file \"" + name + u"\". ", 0), 0u) << StringToUTF8(e.Message());
  }
}

TEST(Matrix, ProductAppliesTheLeftOperandFirst) {
  const TMatrix a = TMatrix::CreateTranslation(10, 0);
  const TMatrix b = TMatrix::CreateScaling(2, 2);
  // Points are row vectors multiplied on the left, so a applies first. (1, 1) is moved to (11, 1),
  // then scaled to (22, 2).
  EXPECT_EQ(TPointF(1, 1) * (a * b), TPointF(22, 2));
  // A quarter turn takes (1, 0) to (0, 1).
  const TPointF r = TPointF(1, 0) * TMatrix::CreateRotation(float(Pi / 2));
  EXPECT_NEAR(r.X, 0, 1e-6);
  EXPECT_NEAR(r.Y, 1, 1e-6);
  const TMatrix m = a * TMatrix::CreateRotation(0.3f) * b;
  const TPointF back = (TPointF(3, 4) * m) * m.Inverse();
  EXPECT_NEAR(back.X, 3, 1e-4);
  EXPECT_NEAR(back.Y, 4, 1e-4);
  // A scaling by 0 has no inverse, and Inverse then returns the identity.
  EXPECT_EQ(TMatrix::CreateScaling(0, 1).Inverse(), TMatrix::Identity());
}

TEST(Guids, TextRoundTripAndErrors) {
  const String text = u"{29B77605-60C2-4986-96FD-FA0C806464DA}";
  EXPECT_EQ(GUIDToString(StringToGUID(text)), text);
  // The last group is one digit short; the next string has '+' in place of a '-'.
  EXPECT_THROW(StringToGUID(u"{29B77605-60C2-4986-96FD-FA0C806464D}"), EConvertError);
  EXPECT_THROW(StringToGUID(u"{29B77605+60C2-4986-96FD-FA0C806464DA}"), EConvertError);
  EXPECT_FALSE(NewGUID() == NewGUID());
}

}  // namespace

namespace {

// A collection that logs its hooks, with items that carry a value.
class TLogItem : public TCollectionItem {
  KX_CLASS_REF(TLogItem, TCollectionItem, TCollectionItemClassRef)
public:
  using TCollectionItem::TCollectionItem;
  int Value = 7;  // set before the collection hears of the item
  void SetValue(int v) {
    Value = v;
    // Changed(false) reports this item alone, which reaches Update with the item and logs "update
    // 3".
    Changed(false);
  }
  // Copies Value from another TLogItem, so assigning one collection to another carries the values
  // over.
  void Assign(TPersistent* source) override {
    if (auto* s = dynamic_cast<TLogItem*>(source))
      Value = s->Value;
    else
      TCollectionItem::Assign(source);
  }
};

class TLogCollection : public TOwnedCollection {
public:
  // Passes the item class, so Add makes TLogItem objects.
  explicit TLogCollection(TPersistent* owner) : TOwnedCollection(owner, TLogItem::StaticClass()) {}
  std::vector<std::string> Log;

protected:
  void Update(TCollectionItem* item) override {
    // A null item means the whole collection changed.
    Log.push_back(item ? "update " + std::to_string(static_cast<TLogItem*>(item)->Value) : "update all");
  }
  void Notify(TCollectionItem* item, TCollectionNotification action) override {
    // Indexed by the notification's ordinal. The expected logs bear out the order added,
    // extracting, deleting.
    static const char* names[] = {"added", "extracting", "deleting"};
    Log.push_back(std::string(names[int(action)]) + " " + std::to_string(static_cast<TLogItem*>(item)->Value));
  }
};

TEST(Collections, HooksSeeWholeItemsAndBatchesFireOnce) {
  TPersistent owner;
  TLogCollection c(&owner);
  EXPECT_EQ(c.GetOwner(), &owner);
  auto* a = static_cast<TLogItem*>(c.Add());
  // The hook sees the item's default value before the collection's update.
  EXPECT_EQ(c.Log, (std::vector<std::string>{"added 7", "update all"}));
  a->SetValue(3);
  EXPECT_EQ(c.Log.back(), "update 3");

  c.Log.clear();
  // Between BeginUpdate and EndUpdate the item update for SetValue(4) is not logged. EndUpdate
  // fires a single "update all".
  c.BeginUpdate();
  c.Add();
  c.Add();
  a->SetValue(4);
  c.EndUpdate();
  EXPECT_EQ(c.Log, (std::vector<std::string>{"added 7", "added 7", "update all"}));

  c.Log.clear();
  c.Delete(0);
  // Delete notifies deleting, then extracting, then the whole-collection update.
  EXPECT_EQ(c.Log, (std::vector<std::string>{"deleting 4", "extracting 4", "update all"}));
  EXPECT_EQ(c.Count(), 2);
  // Two items are left, so index 2 is out of range.
  EXPECT_THROW(c.GetItem(2), EArgumentOutOfRangeException);
}

TEST(Collections, AnItemWhoseArrivalRaisesLeavesWholeAndTheErrorPassesOn) {
  // The collection hears of the item as it joins (in AfterConstruction) and
  // raises: the item leaves again, still whole (its hook sees its value),
  // and Add passes the error on.
  class TRaisingCollection : public TLogCollection {
  public:
    using TLogCollection::TLogCollection;

  protected:
    void Notify(TCollectionItem* item, TCollectionNotification action) override {
      TLogCollection::Notify(item, action);
      // Only the added notification raises; extracting still goes through, so the item can leave.
      if (action == TCollectionNotification::cnAdded) throw Exception(u"refused");
    }
  };
  TRaisingCollection c(nullptr);
  EXPECT_THROW(c.Add(), Exception);
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.Log, (std::vector<std::string>{"added 7", "extracting 7", "update all"}));
}

TEST(Collections, ItemsLeaveWhenFreedOrMovedAndAssignCopies) {
  TLogCollection a(nullptr), b(nullptr);
  auto* x = static_cast<TLogItem*>(a.Add());
  auto* y = static_cast<TLogItem*>(a.Add());
  y->SetValue(9);
  Free(x);  // an item freed by hand leaves its collection
  EXPECT_EQ(a.Count(), 1);
  // Moving y to b takes it out of a.
  y->SetCollection(&b);
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(b.GetItem(0), y);

  a.Assign(&b);
  ASSERT_EQ(a.Count(), 1);
  EXPECT_EQ(static_cast<TLogItem*>(a.GetItem(0))->Value, 9);
  // Assign makes new items holding copies of the values, not the same items.
  EXPECT_NE(a.GetItem(0), y);
  // Insert(0) puts the new item at the front, and FindItemID finds it by its ID.
  auto* z = static_cast<TLogItem*>(b.Insert(0));
  EXPECT_EQ(z->GetIndex(), 0);
  EXPECT_EQ(b.FindItemID(z->GetID()), z);
  // Both collections free what is left in them.
}

}  // namespace

namespace {

TEST(Rounding, HalvesGoToEvenAndOddValuesSaturate) {
  // Ties go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and -2.5 gives -2.
  EXPECT_EQ(Round(0.5), 0);
  EXPECT_EQ(Round(1.5), 2);
  EXPECT_EQ(Round(-2.5), -2);
  EXPECT_EQ(Trunc(-2.7), -2);
  // NaN truncates to 0, and values beyond the int64 range give its maximum or minimum.
  EXPECT_EQ(Trunc(std::nan("")), 0);
  EXPECT_EQ(Round(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Trunc(-1e300), std::numeric_limits<int64_t>::min());
}

}  // namespace
