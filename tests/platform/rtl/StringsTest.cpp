/*
 * Tests TStringList: delimited and comma text both ways, whole-text loading and saving, name=value
 * lines, searching, sorting under the duplicate rules, change events and update batching,
 * ownership of attached objects, Assign and Equals, the reflected Text property, and streaming
 * through a published property. Fill and LinesOf move lines in and out, and TEventLog counts
 * OnChanging and OnChange calls. TTracked logs when an object is freed, with its list's line count
 * at that moment. Write and Read pass a TLinesHolder through TWriter and TReader, so a test can
 * inspect or cut the bytes between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/System.Classes.Filer.h"
#include "platform/rtl/System.Classes.h"
#include "tests/support/Raises.h"
#include "tests/support/StringLines.h"

using namespace System;
using KxTest::ExpectRaises;
using KxTest::Fill;
using KxTest::Lines;
using KxTest::LinesOf;

namespace {

// Counts the events of a list.
struct TEventLog {
  int Changing = 0;
  int Changed = 0;
  // Replaces both handlers. A later SetOnChange replaces this one, as UpdatesBatchTheEvents does
  // while still counting into Changed.
  void Attach(TStringList* list) {
    list->SetOnChanging([this](TObject*) { ++Changing; });
    list->SetOnChange([this](TObject*) { ++Changed; });
  }
};

// An object that writes into a log when it is freed, with the number of
// lines its list holds at that moment.
class TTracked : public TObject {
  KX_CLASS(TTracked, TObject)
public:
  // list is optional and only read in the destructor, so it must still exist when the object is
  // freed.
  TTracked(String name, std::vector<String>& log, TStrings* list = nullptr)
      : FName(std::move(name)), FLog(log), FList(list) {}
  // Logs "name@count", such as "b@4" when freed while four lines remain, or just the name without
  // a list.
  ~TTracked() override { FLog.push_back(FList ? FName + u"@" + IntToStr(FList->Count()) : FName); }

private:
  String FName;
  std::vector<String>& FLog;
  TStrings* FList;
};

// ---------------------------------------------------------------------------
// Delimited text

struct TDelimitedCase {
  // The same shape serves both directions: writing turns Entries into Text, and reading turns Text
  // into Entries, under the given delimiter, quote character and strictness.
  Lines Entries;
  Char Delimiter;
  Char Quote;
  bool Strict;
  String Text;
};

TEST(StringListDelimitedText, WritingQuotesWhatWouldNotReadBack) {
  // Quoting follows what would read back. A lone empty entry needs quotes, or it would read as no
  // entries. Blanks and control characters need quotes only when not strict. A delimiter inside an
  // entry always needs them, and the quote character inside is doubled.
  const TDelimitedCase cases[] = {
      {{u"a", u"b"}, u',', u'"', false, u"a,b"},
      {{}, u',', u'"', false, u""},
      {{u""}, u',', u'"', false, u"\"\""},  // a single empty entry is visible
      {{u""}, u',', u'"', true, u"\"\""},
      {{u"a", u""}, u',', u'"', false, u"a,"},
      {{u"", u""}, u',', u'"', false, u","},
      {{u"a b", u"c"}, u',', u'"', false, u"\"a b\",c"},
      {{u"a b", u"c"}, u',', u'"', true, u"a b,c"},  // blanks are ordinary when strict
      {{u"x,y"}, u',', u'"', true, u"\"x,y\""},
      {{u"say \"hi\""}, u',', u'"', true, u"\"say \"\"hi\"\"\""},
      {{u"tab\there"}, u',', u'"', false, u"\"tab\there\""},
      {{u"ctl\x01"}, u',', u'"', false, u"\"ctl\x01\""},
      {{u"a;b", u"c,d"}, u';', u'"', true, u"\"a;b\";c,d"},
      {{u"it's", u"x"}, u',', u'\'', false, u"'it''s',x"},
      {{u"\"q"}, u',', u'\'', true, u"\"q"},  // only the list's own quote character counts
  };
  for (const TDelimitedCase& c : cases) {
    TStringList list;
    Fill(&list, c.Entries);
    list.SetDelimiter(c.Delimiter);
    list.SetQuoteChar(c.Quote);
    list.SetStrictDelimiter(c.Strict);
    EXPECT_EQ(list.GetDelimitedText(), c.Text) << StringToUTF8(c.Text);
  }
}

TEST(StringListDelimitedText, ReadingSplitsAtDelimitersAndUnquotes) {
  // Unless strict, blanks and control characters split like the delimiter and are trimmed around
  // entries, so "   " reads as no entries. Strict splits only at the delimiter and keeps the
  // spaces. An unterminated quote takes the rest of the text.
  const TDelimitedCase cases[] = {
      {{u"a", u"b"}, u',', u'"', false, u"a,b"},
      {{u"a", u"b"}, u',', u'"', false, u"  a ,  b  "},
      {{u"a", u"b", u"c"}, u',', u'"', false, u"a b\r\n\tc"},  // blanks and controls split too
      {{u"a b"}, u',', u'"', true, u"a b"},
      {{u"a", u"", u"b"}, u',', u'"', false, u"a,,b"},
      {{u"a", u""}, u',', u'"', false, u"a,"},
      {{u"", u""}, u',', u'"', false, u","},
      {{}, u',', u'"', false, u""},
      {{}, u',', u'"', false, u"   "},
      {{u"   "}, u',', u'"', true, u"   "},
      {{u""}, u',', u'"', false, u"\"\""},
      {{u"a,b", u"c"}, u',', u'"', false, u"\"a,b\",c"},
      {{u"say \"hi\""}, u',', u'"', false, u"\"say \"\"hi\"\"\""},
      {{u"unterminated, still"}, u',', u'"', false, u"\"unterminated, still"},
      {{u"a", u"b"}, u',', u'"', false, u"\"a\"b"},  // text after a closing quote is the next entry
      {{u"a\"b"}, u',', u'"', false, u"a\"b"},       // a quote inside an entry is kept
      {{u"Times New Roman", u" serif"}, u',', u'"', true, u"\"Times New Roman\", serif"},
      {{u"a", u" \"b\""}, u',', u'"', true, u"a, \"b\""},  // strict: unquoted only right after the delimiter
      {{u"a", u"b"}, u';', u'\'', false, u"'a';b"},
      {{u"a", u"b"}, u' ', u'"', false, u"a   b"},  // a blank delimiter in a run of blanks
  };
  for (const TDelimitedCase& c : cases) {
    TStringList list;
    // The "old" line checks that setting the text replaces the lines instead of appending.
    list.Add(u"old");
    list.SetDelimiter(c.Delimiter);
    list.SetQuoteChar(c.Quote);
    list.SetStrictDelimiter(c.Strict);
    list.SetDelimitedText(c.Text);
    EXPECT_EQ(LinesOf(&list), c.Entries) << StringToUTF8(c.Text);
  }
}

TEST(StringListDelimitedText, WhatIsWrittenReadsBackUnchanged) {
  // Each list needs some care to round-trip: empty entries, edge blanks, quotes, delimiters, line
  // breaks, an embedded NUL and a non-BMP character.
  const Lines lists[] = {
      {u""},
      {u"", u"a", u""},
      {u" lead", u"trail ", u"in side"},
      {u"\"", u"\"\"", u"a\"", u"\"a"},
      {u",", u",,", u"a,"},
      {u"line\nbreak", u"cr\r", u"tab\t"},
      {String(u"nul\0inside", 10), u"x"},
      {u"\u00E9t\u00E9", u"\U0001F600"},
  };
  for (bool strict : {false, true}) {
    for (const Lines& lines : lists) {
      TStringList source, copy;
      Fill(&source, lines);
      source.SetStrictDelimiter(strict);
      copy.SetStrictDelimiter(strict);
      // Each list goes through the list's own delimited text and through comma text, under both
      // strictness settings.
      copy.SetDelimitedText(source.GetDelimitedText());
      EXPECT_EQ(LinesOf(&copy), lines) << StringToUTF8(source.GetDelimitedText()) << " strict " << strict;
      copy.SetCommaText(source.GetCommaText());
      EXPECT_EQ(LinesOf(&copy), lines) << StringToUTF8(source.GetCommaText());
    }
  }
}

TEST(StringListDelimitedText, CommaTextUsesCommaAndDoubleQuoteAndKeepsTheListsSettings) {
  TStringList list;
  list.SetDelimiter(u';');
  list.SetQuoteChar(u'\'');
  list.SetStrictDelimiter(true);
  // Comma text ignores the list's ';' and single quote here. The double quotes around a;b are
  // removed, and 'd' keeps its single quotes as ordinary characters.
  list.SetCommaText(u"\"a;b\" c,'d'");
  EXPECT_EQ(LinesOf(&list), (Lines{u"a;b", u"c", u"'d'"}));
  // Written as comma text, a;b needs no quotes, since ';' is not the delimiter there.
  EXPECT_EQ(list.GetCommaText(), u"a;b,c,'d'");
  EXPECT_EQ(list.GetDelimiter(), u';');
  EXPECT_EQ(list.GetQuoteChar(), u'\'');
  EXPECT_TRUE(list.GetStrictDelimiter());
  // Back under the list's settings, a;b is quoted with single quotes, and each quote inside 'd' is
  // doubled.
  EXPECT_EQ(list.GetDelimitedText(), u"'a;b';c;'''d'''");
}

// ---------------------------------------------------------------------------
// Text

TEST(StringListText, LoadsUtf8WithOrWithoutAByteOrderMarkAndUtf16WithOneInOneChange) {
  // The same three lines in four encodings: UTF-8 with and without a byte order mark, and UTF-16
  // little- and big-endian, each built after its mark.
  const std::string text = "<svg>\r\n  \xC3\xA9t\xC3\xA9\n</svg>";
  const std::u16string wide = u"<svg>\r\n  \u00e9t\u00e9\n</svg>";
  std::string little = "\xFF\xFE", big = "\xFE\xFF";
  for (char16_t c : wide) {
    // Each UTF-16 unit is split into its low and high byte, written in the order of that byte
    // order.
    little += {char(c & 0xFF), char(c >> 8)};
    big += {char(c >> 8), char(c & 0xFF)};
  }
  for (const std::string& bytes : {text, "\xEF\xBB\xBF" + text, little, big}) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    TStringList list;
    list.Add(u"old");
    int changes = 0;
    list.SetOnChange([&](TObject*) { ++changes; });
    list.LoadFromStream(&stream);
    // CRLF and LF both come back as LF, and GetText ends the last line with one.
    EXPECT_EQ(list.GetText(), u"<svg>\n  \u00e9t\u00e9\n</svg>\n");
    // Loading replaces the "old" line with a single change report.
    EXPECT_EQ(changes, 1);
  }
  // A missing file raises and leaves the lines.
  TStringList list;
  list.Add(u"kept");
  EXPECT_THROW(list.LoadFromFile(u"/nonexistent/dir/file.svg"), EFOpenError);
  EXPECT_EQ(list.Count(), 1);
}

TEST(StringListText, ReadsEveryLineBreakAndWritesLineFeeds) {
  // Each case starts from a list holding "old", which SetText must replace. CR, LF and CRLF each
  // end a line, a final break adds no empty line, and a NUL stays inside its line.
  const struct {
    String Text;
    Lines Expected;
  } cases[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\r\nb", {u"a", u"b"}},
      {u"a\nb\n", {u"a", u"b"}},
      {u"a\rb\r", {u"a", u"b"}},
      {u"\n", {u""}},
      {u"a\n\nb", {u"a", u"", u"b"}},
      {u"a\n\r", {u"a", u""}},  // LF then CR: the CR ends an empty line
      {u"a\r\n\r\n", {u"a", u""}},
      {u" x \t", {u" x \t"}},
      {String(u"n\0l", 3), {String(u"n\0l", 3)}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.Add(u"old");
    list.SetText(c.Text);
    EXPECT_EQ(LinesOf(&list), c.Expected) << StringToUTF8(c.Text);
  }
  TStringList list;
  // An empty list gives empty text, not a lone line feed.
  EXPECT_EQ(list.GetText(), u"");
  Fill(&list, {u"a", u"", u"b"});
  EXPECT_EQ(list.GetText(), u"a\n\nb\n");
}

TEST(StringListText, SaveToStreamWritesTheTextInUtf8) {
  TStringList list;
  Fill(&list, {u"<svg/>", u"\u00E9"});
  TMemoryStream stream;
  // The text goes out as UTF-8 with no byte order mark and LF after every line, so é appears as
  // its two UTF-8 bytes.
  list.SaveToStream(&stream);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize())),
            "<svg/>\n\xC3\xA9\n");
}

// ---------------------------------------------------------------------------
// Names and values, searching

TEST(StringListNames, NameValueLines) {
  TStringList list;
  // "Stroke=a=b" splits at its first '=', so its value keeps the second. "=empty name" has an
  // empty name.
  Fill(&list, {u"fill=red", u"Stroke=a=b", u"plain", u"=empty name"});
  EXPECT_EQ(list.GetNames(0), u"fill");
  EXPECT_EQ(list.GetNames(2), u"");
  EXPECT_EQ(list.GetNames(3), u"");
  EXPECT_EQ(list.GetValueFromIndex(1), u"a=b");
  EXPECT_EQ(list.GetValueFromIndex(2), u"");
  EXPECT_EQ(list.GetValues(u"stroke"), u"a=b");  // names ignore case
  EXPECT_EQ(list.GetValues(u"plain"), u"");      // a line without '=' has no name
  EXPECT_EQ(list.GetValues(u""), u"empty name");
  EXPECT_EQ(list.IndexOfName(u"FILL"), 0);
  EXPECT_EQ(list.IndexOfName(u"absent"), -1);

  // SetValues rewrites a found line with the name as passed, so fill=red becomes FILL=blue. It
  // appends a missing name, and an empty value deletes the line.
  list.SetValues(u"FILL", u"blue");
  list.SetValues(u"opacity", u"0.5");
  list.SetValues(u"plain", u"");  // no such name: nothing to delete
  list.SetValues(u"stroke", u"");
  EXPECT_EQ(LinesOf(&list), (Lines{u"FILL=blue", u"plain", u"=empty name", u"opacity=0.5"}));
  list.SetValueFromIndex(1, u"v");
  list.SetValueFromIndex(0, u"");
  EXPECT_EQ(LinesOf(&list), (Lines{u"=v", u"=empty name", u"opacity=0.5"}));
}

TEST(StringListSearch, IndexOfIgnoresCaseUnlessCaseSensitive) {
  TStringList list;
  Fill(&list, {u"Alpha", u"\u00C9mile", u"alpha"});
  EXPECT_EQ(list.IndexOf(u"ALPHA"), 0);
  EXPECT_EQ(list.IndexOf(u"\u00E9MILE"), 1);  // beyond ASCII too
  EXPECT_EQ(list.IndexOf(u"Alph"), -1);
  list.SetCaseSensitive(true);
  // With case sensitivity on, "alpha" matches only the third line.
  EXPECT_EQ(list.IndexOf(u"alpha"), 2);
  EXPECT_EQ(list.IndexOf(u"\u00E9mile"), -1);
}

TEST(StringListSearch, IndexErrorsNameTheIndex) {
  TStringList list;
  Fill(&list, {u"a", u"b"});
  // Each message names the index exactly as passed.
  ExpectRaises<EStringListError>([&] { list.GetStrings(2); }, u"List index out of bounds (2)");
  ExpectRaises<EStringListError>([&] { list.GetObjects(-1); }, u"List index out of bounds (-1)");
  ExpectRaises<EStringListError>([&] { list.SetStrings(5, u"x"); }, u"List index out of bounds (5)");
  ExpectRaises<EStringListError>([&] { list.Delete(2); }, u"List index out of bounds (2)");
  ExpectRaises<EStringListError>([&] { list.Insert(3, u"x"); }, u"List index out of bounds (3)");
  ExpectRaises<EStringListError>([&] { list.GetNames(-1); }, u"List index out of bounds (-1)");
  list.Insert(2, u"c");  // at the end is allowed
  list.Insert(0, u"z");
  EXPECT_EQ(LinesOf(&list), (Lines{u"z", u"a", u"b", u"c"}));
}

// ---------------------------------------------------------------------------
// Sorting and duplicates

TEST(StringListSorted, DuplicatesRule) {
  // Each list adds c, b and a, then B, which equals b when case is ignored. Under dupIgnore, Add
  // returns the existing b's index 1. Under dupAccept, B is inserted at 1.
  const struct {
    TDuplicates Duplicates;
    Lines Expected;
    int IndexOfSecondB;
  } cases[] = {
      {TDuplicates::dupIgnore, {u"a", u"b", u"c"}, 1},
      {TDuplicates::dupAccept, {u"a", u"B", u"b", u"c"}, 1},  // a duplicate goes before its equals
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.Duplicates);
    list.Add(u"c");
    list.Add(u"b");
    list.Add(u"a");
    EXPECT_EQ(list.Add(u"B"), c.IndexOfSecondB);
    EXPECT_EQ(LinesOf(&list), c.Expected);
    // Case-insensitive search finds the first equal line at 1 in both lists.
    EXPECT_EQ(list.IndexOf(u"b"), 1);
  }
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::dupError);
  list.Add(u"b");
  ExpectRaises<EStringListError>([&] { list.Add(u"B"); }, u"String list does not allow duplicates");
  // dupError raises and leaves the list as it was.
  EXPECT_EQ(list.Count(), 1);
  // Case-sensitive, B no longer equals b and sorts before it by code.
  list.SetCaseSensitive(true);
  list.Add(u"B");
  EXPECT_EQ(LinesOf(&list), (Lines{u"B", u"b"}));
}

TEST(StringListSorted, SortedListsRefuseInsertAndPut) {
  TStringList list;
  list.SetSorted(true);
  list.Add(u"b");
  ExpectRaises<EStringListError>([&] { list.Insert(0, u"a"); }, u"Operation not allowed on sorted list");
  ExpectRaises<EStringListError>([&] { list.SetStrings(0, u"a"); }, u"Operation not allowed on sorted list");
  list.SetValues(u"b", u"1");  // appending goes through Add
  // The line "b" has no name "b", so SetValues adds "b=1", which sorts after b.
  EXPECT_EQ(LinesOf(&list), (Lines{u"b", u"b=1"}));
}

TEST(StringListSorted, SortingFindAndCaseSensitivity) {
  TStringList list;
  Fill(&list, {u"pear", u"Apple", u"banana", u"apple", u"\u00C9clair", u"zebra"});
  list.Sort();
  // Stable and case-insensitive; letters beyond ASCII sort by code after folding.
  EXPECT_EQ(LinesOf(&list), (Lines{u"Apple", u"apple", u"banana", u"pear", u"zebra", u"\u00C9clair"}));
  list.SetSorted(true);
  int index = -1;
  EXPECT_TRUE(list.Find(u"APPLE", index));
  EXPECT_EQ(index, 0);  // the first of equal strings
  EXPECT_FALSE(list.Find(u"cherry", index));
  // On a miss, Find sets index to where the string would go: cherry goes after banana, at 3.
  EXPECT_EQ(index, 3);
  list.SetCaseSensitive(true);  // sorted again, ordinally
  // The ordinal order happens to be the same, since 'A' precedes 'a' and É's code is above 'z'.
  EXPECT_EQ(LinesOf(&list), (Lines{u"Apple", u"apple", u"banana", u"pear", u"zebra", u"\u00C9clair"}));
  EXPECT_EQ(list.IndexOf(u"APPLE"), -1);
  list.SetCaseSensitive(false);
  // Turning Sorted off keeps the order. Turning it back on re-sorts and moves "0" to the front.
  list.SetSorted(false);
  list.Add(u"0");
  EXPECT_EQ(list.GetStrings(6), u"0");  // unsorted again: Add appends
  list.SetSorted(true);
  EXPECT_EQ(list.GetStrings(0), u"0");
}

// ---------------------------------------------------------------------------
// Events

TEST(StringListEvents, EveryChangeIsAnnouncedAndReported) {
  TStringList list;
  TEventLog log;
  log.Attach(&list);
  list.Clear();  // nothing to clear
  EXPECT_EQ(log.Changing + log.Changed, 0);
  list.Add(u"a");
  list.Insert(0, u"b");
  list.SetStrings(0, u"c");
  list.SetObjects(0, nullptr);
  list.Delete(0);
  list.Clear();
  // Six changes, each with one OnChanging and one OnChange; SetObjects counts as a change too.
  EXPECT_EQ(log.Changing, 6);
  EXPECT_EQ(log.Changed, 6);
}

TEST(StringListEvents, UpdatesBatchTheEvents) {
  TStringList list;
  TEventLog log;
  log.Attach(&list);
  int countSeenByOnChange = -1;
  // Replaces the TEventLog handler but still counts into log.Changed, and records the line count
  // the handler sees.
  list.SetOnChange([&](TObject* sender) {
    ++log.Changed;
    EXPECT_EQ(sender, &list);
    countSeenByOnChange = list.Count();
  });
  list.BeginUpdate();
  list.BeginUpdate();
  EXPECT_EQ(list.UpdateCount(), 2);
  list.Add(u"a");
  list.Add(u"b");
  list.EndUpdate();
  EXPECT_EQ(log.Changed, 0);
  // Only the outer EndUpdate reports, once for both Adds, and the handler already sees both lines.
  list.EndUpdate();
  EXPECT_EQ(log.Changing, 1);
  EXPECT_EQ(log.Changed, 1);
  EXPECT_EQ(countSeenByOnChange, 2);

  list.EndUpdate();  // unmatched: ignored, and events still flow afterwards
  EXPECT_EQ(list.UpdateCount(), 0);
  list.BeginUpdate();
  list.EndUpdate();  // an empty update still reports once
  EXPECT_EQ(log.Changed, 2);
  // SetText, SetCommaText and SetSorted each report once, although SetText adds three lines. The
  // handler last sees p,q, two lines.
  list.SetText(u"x\ny\nz");
  list.SetCommaText(u"p,q");
  list.SetSorted(true);
  EXPECT_EQ(log.Changing, 5);
  EXPECT_EQ(log.Changed, 5);
  EXPECT_EQ(countSeenByOnChange, 2);
}

TEST(StringListEvents, ARaisingHandlerLeavesNoUpdatePending) {
  TStringList list;
  bool raise = true;
  int changes = 0;
  list.SetOnChange([&](TObject*) {
    ++changes;
    if (raise) throw EConvertError(u"handler");
  });
  EXPECT_THROW(list.SetText(u"a\nb"), EConvertError);
  // The update count is back at zero and the lines are in place, although the handler threw at the
  // end of SetText's update.
  EXPECT_EQ(list.UpdateCount(), 0);
  EXPECT_EQ(list.Count(), 2);
  raise = false;
  list.Add(u"c");
  // Two calls: the one that raised and the one for Add.
  EXPECT_EQ(changes, 2);
}

// ---------------------------------------------------------------------------
// Objects and ownership

TEST(StringListObjects, AnOwningListFreesWhatItDropsAndNothingElse) {
  std::vector<String> freed;
  {
    // true makes the list own its objects.
    TStringList list(true);
    list.AddObject(u"a", System::New<TTracked>(u"a", freed, &list));
    list.AddObject(u"b", System::New<TTracked>(u"b", freed, &list));
    list.AddObject(u"c", System::New<TTracked>(u"c", freed, &list));
    list.AddObject(u"d", System::New<TTracked>(u"d", freed, &list));
    list.Add(u"no object");
    list.Delete(1);  // freed after its line has gone
    // b is logged with 4 lines: five lines, less its own, already gone.
    EXPECT_EQ(freed, (std::vector<String>{u"b@4"}));
    TObject* c = list.GetObjects(1);
    list.SetObjects(1, nullptr);  // replacing hands the object back
    Free(c);
    list.Clear();  // the list is empty when the objects go
    // c was taken back and freed by the test while 4 lines remained. Clear freed a and d with the
    // list already empty.
    EXPECT_EQ(freed, (std::vector<String>{u"b@4", u"c@4", u"a@0", u"d@0"}));
    list.AddObject(u"e", System::New<TTracked>(u"e", freed, &list));
    list.AddObject(u"f", System::New<TTracked>(u"f", freed, &list));
  }
  // The destructor frees the rest, in order, from an empty list.
  EXPECT_EQ(freed, (std::vector<String>{u"b@4", u"c@4", u"a@0", u"d@0", u"e@0", u"f@0"}));
  {
    TStringList list;  // not owning
    TTracked kept(u"kept", freed);
    list.AddObject(u"k", &kept);
    list.Delete(0);
    list.AddObject(u"k", &kept);
  }
  // kept is logged once, by its own destructor, so neither Delete nor the list's destruction freed
  // it.
  EXPECT_EQ(freed.size(), 7u);
  EXPECT_EQ(freed.back(), u"kept");
}

TEST(StringListObjects, AnObjectThatWasNotAddedStaysTheCallers) {
  std::vector<String> freed;
  TStringList list(true);
  list.SetSorted(true);
  // "first" is made without a list, so it would log only its name.
  list.AddObject(u"a", System::New<TTracked>(u"first", freed));
  TTracked ignored(u"ignored", freed);
  EXPECT_EQ(list.AddObject(u"A", &ignored), 0);  // dupIgnore: the list keeps its own
  list.SetDuplicates(TDuplicates::dupError);
  TTracked rejected(u"rejected", freed);
  // Rejected by dupError, the object stays the caller's, and the owning list frees neither it nor
  // ignored.
  EXPECT_THROW(list.AddObject(u"a", &rejected), EStringListError);
  EXPECT_EQ(list.Count(), 1);
  // Nothing has been freed yet: "first" is still in the list, and ignored and rejected were not
  // taken.
  EXPECT_TRUE(freed.empty());
}

TEST(StringListObjects, ObjectsTravelWithTheirLines) {
  TStringList source;
  TObject x, y;
  source.AddObject(u"y", &y);
  source.AddObject(u"x", &x);
  // Sort moves each object with its line, so x and its object come first.
  source.Sort();
  EXPECT_EQ(source.GetObjects(0), &x);
  TStringList copy;
  copy.AddStrings(&source);
  copy.AddStrings(&copy);  // a list may append itself
  EXPECT_EQ(LinesOf(&copy), (Lines{u"x", u"y", u"x", u"y"}));
  EXPECT_EQ(copy.GetObjects(3), &y);
  copy.SetStrings(3, u"w");  // the object stays with the replaced line
  EXPECT_EQ(copy.GetObjects(3), &y);
}

// ---------------------------------------------------------------------------
// Assign and comparison

class TNotAList : public TPersistent {
  // A persistent class that is not a string list, for the refused Assign cases.
  KX_CLASS(TNotAList, TPersistent)
};

TEST(StringListAssign, CopiesLinesObjectsAndSettings) {
  TObject shared;
  TStringList source;
  source.SetDuplicates(TDuplicates::dupAccept);
  source.SetCaseSensitive(true);
  source.SetSorted(true);
  source.AddObject(u"b", &shared);
  source.Add(u"a");
  source.Add(u"a");
  source.SetDelimiter(u';');
  source.SetQuoteChar(u'\'');
  source.SetStrictDelimiter(true);

  TStringList copy;
  copy.SetSorted(true);  // dupIgnore would have dropped the second "a"
  copy.Add(u"old");
  TEventLog log;
  log.Attach(&copy);
  // Assign replaces "old" and copies the lines, objects and settings with a single change report.
  copy.Assign(&source);
  EXPECT_EQ(LinesOf(&copy), (Lines{u"a", u"a", u"b"}));
  EXPECT_EQ(copy.GetObjects(2), &shared);
  EXPECT_TRUE(copy.GetSorted());
  EXPECT_TRUE(copy.GetCaseSensitive());
  EXPECT_EQ(copy.GetDuplicates(), TDuplicates::dupAccept);
  // The copy writes with the source's ';' and strictness.
  EXPECT_EQ(copy.GetDelimitedText(), u"a;a;b");
  EXPECT_EQ(copy.GetQuoteChar(), u'\'');
  EXPECT_TRUE(copy.GetStrictDelimiter());
  EXPECT_EQ(log.Changing, 1);
  EXPECT_EQ(log.Changed, 1);
  EXPECT_TRUE(copy.Equals(&source));
  // Equals gives the same answer through the TObject overload.
  EXPECT_TRUE(copy.Equals(static_cast<TObject*>(&source)));

  copy.Assign(&copy);  // assigning itself keeps everything
  EXPECT_EQ(copy.Count(), 3);
  ExpectRaises<EConvertError>(
      [&] {
        TNotAList other;
        copy.Assign(&other);
      },
      u"Cannot assign a TNotAList to a TStringList");
  TNotAList other;
  // The refusal works both ways; the message names the source class, then the target.
  ExpectRaises<EConvertError>([&] { other.Assign(&copy); }, u"Cannot assign a TStringList to a TNotAList");
}

TEST(StringListAssign, EqualsComparesLinesExactly) {
  TStringList a, b;
  Fill(&a, {u"x", u"y"});
  Fill(&b, {u"x", u"Y"});
  // Equals compares lines exactly, although searches in these lists ignore case.
  EXPECT_FALSE(a.Equals(&b));
  b.SetStrings(1, u"y");
  EXPECT_TRUE(a.Equals(&b));
  b.Add(u"");
  EXPECT_FALSE(a.Equals(&b));
  // A null list, or an object that is not a string list, compares unequal.
  EXPECT_FALSE(a.Equals(static_cast<TStrings*>(nullptr)));
  TNotAList other;
  EXPECT_FALSE(a.Equals(static_cast<TObject*>(&other)));
}

TEST(StringListReflection, TextIsPublishedButNotStored) {
  const TPropInfo* text = GetPropInfo(TStringList::StaticClass(), u"Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Kind, TTypeKind::tkString);
  TStringList list;
  // Setting Text through the property info splits at CRLF, and reading gives LF-ended lines.
  text->SetStr(&list, u"a\r\nb");
  EXPECT_EQ(text->GetStr(&list), u"a\nb\n");
  // ShouldStore is false, which is why streamed bytes never contain "Text".
  EXPECT_FALSE(text->ShouldStore(&list));
  EXPECT_EQ(EnumName(TDuplicates::dupError), u"dupError");
}

// ---------------------------------------------------------------------------
// Streaming

// An object with a string list as a published property, as components hold
// their lines.
class TLinesHolder : public TPersistent {
  KX_CLASS(TLinesHolder, TPersistent)
public:
  // Only a getter is published, so reading the property fills the list the holder already owns.
  static void DeclarePublished(TPublished<TLinesHolder>& p) { p.Property(u"Lines", &TLinesHolder::GetLines); }
  TStringList* GetLines() const { return FLines.get(); }

private:
  TObjectPtr<TStringList> FLines{New<TStringList>()};
};

// Writes the holder's published properties and an end-of-list marker. The inner block ends the
// writer's life before the stream's memory is read.
std::string Write(TPersistent* instance) {
  TMemoryStream stream;
  {
    TWriter writer(&stream, 4096);
    writer.WriteProperties(instance);
    writer.WriteListEnd();
  }
  return std::string(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize()));
}

// Reads properties until the end-of-list marker, then consumes it.
void Read(const std::string& bytes, TPersistent* instance) {
  TPointerStream stream(bytes.data(), int64_t(bytes.size()));
  TReader reader(&stream, 4096);
  while (!reader.EndOfList()) reader.ReadProperty(instance);
  reader.ReadListEnd();
}

TEST(StringListStreaming, LinesTravelAsTheStringsProperty) {
  TLinesHolder source;
  // The lines include an empty one, a non-BMP character and a 300-character line.
  Fill(source.GetLines(), {u"<svg>", u"", u"\u00E9\U0001F600", String(300, u'x'), u"</svg>"});
  const std::string bytes = Write(&source);
  EXPECT_NE(bytes.find("\x0DLines.Strings\x01"), std::string::npos);
  EXPECT_EQ(bytes.find("Text"), std::string::npos);  // the published text is never stored

  TLinesHolder copy;
  Fill(copy.GetLines(), {u"old"});
  int changes = 0;
  copy.GetLines()->SetOnChange([&](TObject*) { ++changes; });
  Read(bytes, &copy);
  EXPECT_EQ(LinesOf(copy.GetLines()), LinesOf(source.GetLines()));
  // Reading replaces "old" with the source lines in a single change.
  EXPECT_EQ(changes, 1);
}

TEST(StringListStreaming, AnEmptyListWritesNothing) {
  TLinesHolder empty;
  // A holder with no lines writes a single zero byte, and reading that leaves the target's lines
  // alone.
  EXPECT_EQ(Write(&empty), std::string(1, '\0'));
  TLinesHolder copy;
  Fill(copy.GetLines(), {u"kept"});
  Read(Write(&empty), &copy);
  EXPECT_EQ(LinesOf(copy.GetLines()), Lines{u"kept"});
}

TEST(StringListStreaming, ACutStreamRaisesAndLeavesNoUpdatePending) {
  TLinesHolder source;
  Fill(source.GetLines(), {u"one", u"two", u"three"});
  const std::string bytes = Write(&source);
  // Every prefix, from empty to one byte short, must raise EReadError and still leave the update
  // count at zero.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    TLinesHolder copy;
    EXPECT_THROW(Read(bytes.substr(0, cut), &copy), EReadError) << cut;
    EXPECT_EQ(copy.GetLines()->UpdateCount(), 0) << cut;
  }
  // A line that is not a string.
  std::string bad = bytes;
  bad[bad.find("one") - 2] = '\x09';  // vaTrue in place of the first string's tag
  TLinesHolder copy;
  // All bytes are present, but the wrong tag alone makes reading raise.
  EXPECT_THROW(Read(bad, &copy), EReadError);
}

}  // namespace
