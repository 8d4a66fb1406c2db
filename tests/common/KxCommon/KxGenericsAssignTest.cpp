/*
 * Checks how the string hash tables copy to and from other persistent objects, and what they read
 * and write when streamed. Assigning a string list clears the table and adds each line as a key
 * inside one update, so change fires once and key notifications are dropped. Copying out fills a
 * string list with keys (and objects, for the object table) in slot order, or writes all keys as
 * one text into a published string "Text". The streaming tests feed hand-built property bytes
 * through a TReader and check what is accepted, dropped or refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/KxCommon/KxGenerics.Collections.h"
#include "platform/rtl/System.Classes.Filer.h"
#include "tests/support/StringLines.h"

using namespace Kx;
using namespace System;
using KxTest::Fill;
using KxTest::Lines;
using KxTest::LinesOf;

namespace {

// Keys come back in the table's slot order, which the copy-out tests compare against.
template <class Table>
Lines KeysOf(Table& table) {
  return table.Keys()->ToArray();
}

class TItem : public TObject {
  KX_CLASS(TItem, TObject)
};
class TOther : public TObject {
  KX_CLASS(TOther, TObject)
};

// Counts what a table reports.
template <class Table>
struct TTableLog {
  int Changes = 0;
  int KeyNotifications = 0;
  // Both handlers capture this, so the log must live as long as the table raises events.
  explicit TTableLog(Table& table) {
    table.SetOnChange([this](TObject*) { ++Changes; });
    table.SetOnKeyNotify([this](TObject*, const String&, Generics::TCollectionNotification) { ++KeyNotifications; });
  }
};

// A destination that knows nothing of tables or string lists, only a
// published text.
class TMemo : public TPersistent {
  KX_CLASS(TMemo, TPersistent)
public:
  // The setter counts its calls, letting a test prove the whole key list arrives in a single
  // write.
  static void DeclarePublished(TPublished<TMemo>& p) {
    p.Property(
        u"Text", [](TMemo* m) { return m->FText; },
        [](TMemo* m, const String& v) {
          m->FText = v;
          ++m->FWrites;
        });
  }
  String FText;
  int FWrites = 0;
};

// A published "Text" that cannot take the keys.
class TReadOnlyMemo : public TPersistent {
  KX_CLASS(TReadOnlyMemo, TPersistent)
public:
  static void DeclarePublished(TPublished<TReadOnlyMemo>& p) {
    // With a getter only, the table has nowhere to write the keys, and the copy must raise
    // EConvertError.
    p.Property(u"Text", [](TReadOnlyMemo*) { return String(u"fixed"); });
  }
};
class TNumberText : public TPersistent {
  KX_CLASS(TNumberText, TPersistent)
public:
  static void DeclarePublished(TPublished<TNumberText>& p) {
    // This "Text" is typed int, so the string key list cannot be stored.
    p.Property(
        u"Text", [](TNumberText* t) { return t->FValue; }, [](TNumberText* t, int v) { t->FValue = v; });
  }
  int FValue = 0;
};

// ---------------------------------------------------------------------------
// From string lists

TEST(KxStringHashTableAssign, LinesBecomeKeysInOneUpdate) {
  TKxStringHashTable<String> table;
  table.Add(u"old", u"value");
  TTableLog log(table);
  TStringList lines;
  // "fill" and "Fill" stay distinct, and the empty line also becomes a key, giving a count of 4.
  Fill(&lines, {u"fill", u"stroke", u"Fill", u""});  // keys compare exactly
  table.Assign(&lines);
  EXPECT_EQ(table.Count(), 4);
  EXPECT_FALSE(table.ContainsKey(u"old"));
  for (const String& key : LinesOf(&lines)) EXPECT_EQ(table.Get(key), u"") << StringToUTF8(key);
  // One change covers the clear and all four adds.
  EXPECT_EQ(log.Changes, 1);
  EXPECT_EQ(log.KeyNotifications, 0);  // dropped while updating
}

TEST(KxStringHashTableAssign, ARepeatedLineRaisesAndKeepsTheLinesBeforeIt) {
  TKxStringHashTable<int> table;
  TTableLog log(table);
  TStringList lines;
  Fill(&lines, {u"a", u"b", u"a", u"c"});
  try {
    table.Assign(&lines);
    ADD_FAILURE() << "no exception";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Duplicates not allowed");
  }
  // Only "a" and "b" were added before the repeated "a" raised, so "c" was never reached.
  EXPECT_EQ(table.Count(), 2);
  EXPECT_TRUE(table.ContainsKey(u"b"));
  EXPECT_FALSE(table.ContainsKey(u"c"));
  // The update still ends after the exception, giving its one change and re-enabling events for
  // the next Add.
  EXPECT_EQ(log.Changes, 1);
  table.Add(u"c", 3);  // the update is over: events flow again
  EXPECT_EQ(log.Changes, 2);
  EXPECT_EQ(log.KeyNotifications, 1);
}

TEST(KxStringObjectHashTableAssign, LinesBringTheirObjects) {
  TItem first, second;
  TStringList lines;
  lines.AddObject(u"first", &first);
  lines.AddObject(u"second", &second);
  lines.Add(u"none");
  TKxStringObjectHashTable<TItem> table;
  table.Assign(&lines);
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(table.Get(u"first"), &first);
  EXPECT_EQ(table.Get(u"second"), &second);
  // A line without an object stores a null value.
  EXPECT_EQ(table.Get(u"none"), nullptr);

  TOther stranger;
  // A TOther on the third line fails the typed table's class check during the next Assign.
  lines.SetObjects(2, &stranger);
  try {
    table.Assign(&lines);
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Invalid class typecast");
  }
  // The first two lines were re-added before the third failed, so the earlier null value for
  // "none" is gone.
  EXPECT_FALSE(table.ContainsItem(nullptr));
}

// ---------------------------------------------------------------------------
// To string lists and other destinations

TEST(KxStringHashTableAssignTo, AStringListReceivesTheKeysInSlotOrder) {
  TKxStringHashTable<String> table;
  for (const char16_t* key : {u"id1", u"id2", u"rect", u"circle", u"g", u"text", u"tspan"}) table.Add(key, u"v");
  TStringList lines;
  lines.Add(u"old");
  int changing = 0, changed = 0;
  lines.SetOnChanging([&](TObject*) { ++changing; });
  lines.SetOnChange([&](TObject*) { ++changed; });
  // The old line is replaced, and the list signals changing and change once each for the whole
  // copy, not once per key.
  lines.Assign(&table);
  EXPECT_EQ(LinesOf(&lines), KeysOf(table));
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  for (int i = 0; i < lines.Count(); ++i) EXPECT_EQ(lines.GetObjects(i), nullptr);

  // And back: the same keys.
  TKxStringHashTable<String> copy;
  copy.Assign(&lines);
  Lines copied = KeysOf(copy), original = KeysOf(table);
  // The copy has its own slot order, so only the sorted key sets are compared.
  std::sort(copied.begin(), copied.end());
  std::sort(original.begin(), original.end());
  EXPECT_EQ(copied, original);
}

TEST(KxStringObjectHashTableAssignTo, AStringListReceivesKeysWithTheirObjects) {
  TItem a, b;
  TKxStringObjectHashTable<TItem> table;
  table.Add(u"a", &a);
  table.Add(u"b", &b);
  table.Add(u"nil", nullptr);
  TStringList lines;
  lines.Assign(&table);
  ASSERT_EQ(LinesOf(&lines), KeysOf(table));
  // Each line carries the value stored under its key, null for "nil".
  for (int i = 0; i < lines.Count(); ++i)
    EXPECT_EQ(lines.GetObjects(i), table.Get(lines.GetStrings(i))) << StringToUTF8(lines.GetStrings(i));

  // A sorted destination puts the keys in its own order.
  TStringList sorted;
  // A sorted list places each key by its own ordering, so index 1 is "b" and carries b's object.
  sorted.SetSorted(true);
  sorted.Assign(&table);
  EXPECT_EQ(LinesOf(&sorted), (Lines{u"a", u"b", u"nil"}));
  EXPECT_EQ(sorted.GetObjects(1), &b);
}

TEST(KxStringHashTableAssignTo, APublishedTextPropertyReceivesTheKeyList) {
  TKxStringObjectHashTable<TItem> table;
  table.Add(u"x", nullptr);
  table.Add(u"y", nullptr);
  TMemo memo;
  memo.Assign(&table);
  EXPECT_EQ(memo.FWrites, 1);
  const Lines keys = KeysOf(table);
  // Every key, including the last, is followed by a newline, in slot order.
  EXPECT_EQ(memo.FText, keys[0] + u"\n" + keys[1] + u"\n");

  TKxStringHashTable<String> empty;
  memo.Assign(&empty);
  // An empty table writes an empty string over the earlier text.
  EXPECT_EQ(memo.FText, u"");
}

TEST(KxStringHashTableAssignTo, OtherDestinationsRefuse) {
  TKxStringHashTable<String> table;
  table.Add(u"x", u"1");
  TReadOnlyMemo readOnly;
  EXPECT_THROW(readOnly.Assign(&table), EConvertError);
  TNumberText number;
  EXPECT_THROW(number.Assign(&table), EConvertError);
  // The failed copy leaves the int property unchanged.
  EXPECT_EQ(number.FValue, 0);
  // A table of another kind is no source either; one of the same kind is.
  TKxStringObjectHashTable<TItem> objects;
  // A table of a different instantiation is refused even though the key type is the same.
  EXPECT_THROW(objects.Assign(&table), EConvertError);
  TKxStringHashTable<String> same;
  same.Assign(&table);
  EXPECT_EQ(same.Get(u"x"), u"1");
}

// ---------------------------------------------------------------------------
// Streaming

// Writes a property name as the streams do: a length byte and the bytes.
void PutName(std::string& bytes, const char* name) {
  // The length takes one byte, which is enough for the short names written here.
  bytes += char(std::strlen(name));
  bytes += name;
}

TEST(KxHashTableStreaming, LegacyPropertiesAreReadAndDropped) {
  // LoadFactor 0.75 as an extended float, HashType 1 as Int8, Capacity 1024 as
  // Int16, then the same with a double and an Int32, and the end of the list.
  std::string bytes;
  PutName(bytes, "LoadFactor");
  bytes += std::string("\x05\x00\x00\x00\x00\x00\x00\x00\xC0\xFE\x3F", 11);
  PutName(bytes, "HashType");
  bytes += std::string("\x02\x01", 2);
  PutName(bytes, "Capacity");
  bytes += std::string("\x03\x00\x04", 3);
  // The lowercase name is still accepted, so legacy names match regardless of case.
  PutName(bytes, "loadfactor");
  bytes += '\x15';
  const double half = 0.5;
  bytes += std::string(reinterpret_cast<const char*>(&half), 8);
  PutName(bytes, "Capacity");
  bytes += std::string("\x04\x00\x00\x01\x00", 5);
  // The zero byte ends the property list for ReadListEnd.
  bytes += '\0';

  TKxStringHashTable<String> table;
  table.Add(u"kept", u"value");
  int changes = 0;
  table.SetOnChange([&](TObject*) { ++changes; });
  TPointerStream stream(bytes.data(), int64_t(bytes.size()));
  {
    // The reader lives in its own scope so it is finished before the stream position is checked.
    TReader reader(&stream, 4096);
    while (!reader.EndOfList()) reader.ReadProperty(&table);
    reader.ReadListEnd();
  }
  // Every byte was consumed, so each legacy value was read in full.
  EXPECT_EQ(stream.GetPosition(), int64_t(bytes.size()));
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Get(u"kept"), u"value");
  // Dropped properties leave the table untouched, and no change event fires.
  EXPECT_EQ(changes, 0);
}

TEST(KxHashTableStreaming, LegacyPropertiesOfTheWrongKindOrUnknownNamesRaise) {
  const struct {
    const char* Name;
    std::string Value;
  } cases[] = {
      {"Capacity", std::string("\x06\x01x", 3)},                             // a string where an integer belongs
      {"HashType", std::string("\x13\x00\x00\x00\x00\x01\x00\x00\x00", 9)},  // too large for an Integer
      {"LoadFactors", std::string("\x02\x01", 2)},
  };
  // Each case gets a fresh table, stream and reader, so one failure cannot affect the next.
  for (const auto& c : cases) {
    std::string bytes;
    PutName(bytes, c.Name);
    bytes += c.Value;
    bytes += '\0';
    TKxStringObjectHashTable<TItem> table;
    TPointerStream stream(bytes.data(), int64_t(bytes.size()));
    TReader reader(&stream, 4096);
    // The third case shows that an unknown name close to a legacy one, "LoadFactors", raises as
    // well.
    EXPECT_THROW(reader.ReadProperty(&table), EReadError) << c.Name;
  }
}

TEST(KxHashTableStreaming, NothingOfATableIsWritten) {
  // The capacity given to the constructor is not streamed either.
  TKxStringObjectHashTable<TItem> table(64);
  table.Add(u"a", nullptr);
  TMemoryStream stream;
  {
    TWriter writer(&stream, 4096);
    writer.WriteProperties(&table);
    writer.WriteListEnd();
  }
  // The only byte written is the zero that ends the list.
  ASSERT_EQ(stream.GetSize(), 1);
  EXPECT_EQ(stream.Memory()[0], 0);
}

}  // namespace
