/*
 * Implements the string-list operations on top of a descendant's Count, Get, Put, Insert, Delete
 * and Clear, plus TStringList, which keeps each line and its object in a vector. Bulk operations
 * (SetText, ReadDelimitedText, AddStrings, Assign, ReadData, Put) run inside Updating, so they
 * count as one change. In TStringList each single edit calls Changing before and Changed after it,
 * and SetUpdateState maps the outermost BeginUpdate and EndUpdate onto the same two calls. Because
 * both calls fire events only while UpdateCount is zero, a batch fires OnChanging once and
 * OnChange once. Every comparison goes through the virtual CompareStrings, which TStringList
 * switches between ordinal and case-folding order, and sorted lists stay ordered by inserting
 * where Find points.
 */
#include "platform/rtl/System.Classes.Strings.h"

#include "platform/rtl/System.Classes.Filer.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

namespace System {

namespace {

// Case mapping beyond ASCII comes from the C library's built-in UTF-8
// locale, whatever locale the process runs in.
locale_t UnicodeLocale() {
  // The locale is created once, on first use; if the C library has no "C.UTF-8" it is null, and
  // FoldCase then leaves every non-ASCII character as it is.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

Char FoldCase(Char c) {
  // ASCII needs no locale: 'A'..'Z' gain 32, e.g. u'Q' (0x51) becomes u'q' (0x71).
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? Char(c + 32) : c;
  // Surrogate halves are compared unfolded, so characters outside the BMP compare by their code
  // units and towlower_l never sees half of a pair.
  if ((c >= 0xD800 && c <= 0xDFFF) || !UnicodeLocale()) return c;
  const wint_t lower = towlower_l(wint_t(c), UnicodeLocale());
  // A lower case above 0xFFFF cannot fit one Char, so the character is kept as it is.
  return lower <= 0xFFFF ? Char(lower) : c;
}

int CompareIgnoringCase(StringView a, StringView b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The first differing folded unit decides, e.g. "ab" against "AC" gives 'b' - 'c' = -1.
    const int d = int(FoldCase(a[i])) - int(FoldCase(b[i]));
    if (d != 0) return d;
  }
  // With an equal prefix the shorter string sorts first: "ab" against "abc" gives -1.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int CompareOrdinal(StringView a, StringView b) {
  // compare may return any magnitude; it is reduced to -1, 0 or 1.
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

constexpr Char kNameValueSeparator = u'=';

// Blanks and control characters, which separate entries of delimited text
// unless the delimiter is strict.
bool IsBlank(Char c) { return c >= 1 && c <= u' '; }

}  // namespace

// ---------------------------------------------------------------------------
// TStrings

void TStrings::DeclarePublished(TPublished<TStrings>& p) {
  p.Property(u"Text", &TStrings::GetText, &TStrings::SetText).Stored(false);
}

void TStrings::Error(const char16_t* Msg, int Data) { throw EStringListError(Format(Msg, {Data})); }

TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject*) {}

void TStrings::Put(int Index, const String& S) {
  // The object is read before Delete so that the reinserted line keeps it; Updating makes Delete
  // and InsertObject count as one change.
  TObject* object = GetObject(Index);
  Updating([&] {
    Delete(Index);
    InsertObject(Index, S, object);
  });
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const String& S1, const String& S2) const { return CompareIgnoringCase(S1, S2); }

int TStrings::Add(const String& S) {
  // The new line is appended, so its index is the count before the insert.
  const int index = Count();
  Insert(index, S);
  return index;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
  const int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::AddStrings(TStrings* Strings) {
  if (!Strings) return;
  // Taken first, so that a list can append itself.
  const int n = Strings->Count();
  std::vector<std::pair<String, TObject*>> lines;
  lines.reserve(std::size_t(n));
  // Only the object pointers are copied; both lists then refer to the same objects.
  for (int i = 0; i < n; ++i) lines.emplace_back(Strings->Get(i), Strings->GetObject(i));
  Updating([&] {
    for (auto& [s, object] : lines) AddObject(s, object);
  });
}

int TStrings::IndexOf(const String& S) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const String& Name) const {
  for (int i = 0, n = Count(); i < n; ++i) {
    const String s = Get(i);
    const std::size_t p = s.find(kNameValueSeparator);
    // A line without '=' never matches, even when Name equals the whole line; an empty Name
    // matches a line that starts with '='.
    if (p != String::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

String TStrings::GetNames(int Index) const {
  const String s = Get(Index);
  const std::size_t p = s.find(kNameValueSeparator);
  return p == String::npos ? String() : s.substr(0, p);
}

String TStrings::GetValueFromIndex(int Index) const {
  const String s = Get(Index);
  const std::size_t p = s.find(kNameValueSeparator);
  // Only the first '=' splits the line: "a=b=c" gives "b=c".
  return p == String::npos ? String() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, const String& Value) {
  if (Value.empty())
    Delete(Index);
  else
    Put(Index, GetNames(Index) + kNameValueSeparator + Value);
}

String TStrings::GetValues(const String& Name) const {
  const int i = IndexOfName(Name);
  return i < 0 ? String() : GetValueFromIndex(i);
}

void TStrings::SetValues(const String& Name, const String& Value) {
  int i = IndexOfName(Name);
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  if (i < 0) {
    Add(Name + kNameValueSeparator + Value);
    return;
  }
  Put(i, Name + kNameValueSeparator + Value);
}

String TStrings::GetText() const {
  String result;
  for (int i = 0, n = Count(); i < n; ++i) {
    result += Get(i);
    // Every line, the last included, ends in a break: "a","b" gives "a\nb\n"; an empty list gives
    // "".
    result += sLineBreak;
  }
  return result;
}

void TStrings::SetText(const String& Value) {
  Updating([&] {
    Clear();
    const std::size_t n = Value.size();
    std::size_t i = 0;
    while (i < n) {
      const std::size_t start = i;
      while (i < n && Value[i] != u'\r' && Value[i] != u'\n') ++i;
      Add(Value.substr(start, i - start));
      if (i < n && Value[i] == u'\r') ++i;
      // A CR LF pair counts as one break, but LF CR counts as two: "a\n\rb" gives "a", "" and "b".
      if (i < n && Value[i] == u'\n') ++i;
    }
  });
}

String TStrings::GetDelimitedText() const { return DelimitedText(FDelimiter, FQuoteChar, FStrictDelimiter); }

void TStrings::SetDelimitedText(const String& Value) {
  ReadDelimitedText(Value, FDelimiter, FQuoteChar, FStrictDelimiter);
}

String TStrings::GetCommaText() const { return DelimitedText(u',', u'"', false); }

void TStrings::SetCommaText(const String& Value) { ReadDelimitedText(Value, u',', u'"', false); }

String TStrings::DelimitedText(Char Delimiter, Char QuoteChar, bool Strict) const {
  const int n = Count();
  // An empty list yields "" while a single empty line yields two quote characters, which
  // ReadDelimitedText reads back as one empty entry.
  if (n == 1 && Get(0).empty()) return String(2, QuoteChar);
  String result;
  for (int i = 0; i < n; ++i) {
    const String s = Get(i);
    const bool quote = std::any_of(s.begin(), s.end(),
                                   [&](Char c) { return c == QuoteChar || c == Delimiter || (!Strict && c <= u' '); });
    if (i > 0) result += Delimiter;
    if (!quote) {
      result += s;
      continue;
    }
    result += QuoteChar;
    for (Char c : s) {
      // Quote characters inside are doubled: a"b is written as "a""b".
      if (c == QuoteChar) result += QuoteChar;
      result += c;
    }
    result += QuoteChar;
  }
  return result;
}

void TStrings::ReadDelimitedText(const String& Value, Char Delimiter, Char QuoteChar, bool Strict) {
  const std::size_t n = Value.size();
  auto skipBlanks = [&](std::size_t& i) {
    if (!Strict)
      while (i < n && IsBlank(Value[i])) ++i;
  };
  Updating([&] {
    Clear();
    std::size_t i = 0;
    skipBlanks(i);
    while (i < n) {
      String s;
      // Trace of `a, "b ""c""",` read with ',' and '"': it gives "a", then `b "c"`, then an empty
      // entry for the final delimiter.
      if (Value[i] == QuoteChar) {
        // A quoted part ends at a single quote character or at the end of the text.
        ++i;
        while (i < n) {
          if (Value[i] == QuoteChar) {
            if (i + 1 < n && Value[i + 1] == QuoteChar) {
              s += QuoteChar;
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          s += Value[i++];
        }
      } else {
        const std::size_t start = i;
        while (i < n && Value[i] != Delimiter && (Strict || !IsBlank(Value[i]))) ++i;
        s.assign(Value, start, i - start);
      }
      Add(s);
      skipBlanks(i);
      // When no delimiter follows (entries separated by blanks, or text right after a closing
      // quote), the next entry starts without one: `"a"b` gives "a" and "b".
      if (i < n && Value[i] == Delimiter) {
        // A delimiter at the very end stands before one more, empty, entry.
        if (i + 1 == n) Add(String());
        ++i;
        skipBlanks(i);
      }
    }
  });
}

void TStrings::BeginUpdate() {
  // SetUpdateState runs before the increment, so TStringList's Changing still sees UpdateCount
  // zero and fires OnChanging.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount <= 0) return;
  // The count drops before SetUpdateState, so Changed sees zero and fires OnChange.
  if (--FUpdateCount == 0) SetUpdateState(false);
}

bool TStrings::Equals(TStrings* Strings) {
  if (!Strings) return false;
  const int n = Count();
  if (n != Strings->Count()) return false;
  for (int i = 0; i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

bool TStrings::Equals(TObject* Obj) {
  if (auto* strings = dynamic_cast<TStrings*>(Obj)) return Equals(strings);
  return TPersistent::Equals(Obj);
}

void TStrings::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TStrings*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  if (source == this) return;  // clearing first would lose every line
  Updating([&] {
    Clear();
    // The settings are copied only when the source is a TStrings; other sources go to
    // TPersistent::Assign above.
    FDelimiter = source->FDelimiter;
    FQuoteChar = source->FQuoteChar;
    FStrictDelimiter = source->FStrictDelimiter;
    AddStrings(source);
  });
}

void TStrings::SaveToStream(TStream* Stream) const {
  const std::string bytes = StringToUTF8(GetText());
  Stream->WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TStrings::LoadFromStream(TStream* Stream) {
  // Reads from the current position to the end, never a negative size; the buffer is cut to the
  // bytes Read actually returned.
  std::string bytes(std::size_t(std::max<int64_t>(0, Stream->GetSize() - Stream->GetPosition())), '\0');
  bytes.resize(std::size_t(Stream->Read(bytes.data(), int64_t(bytes.size()))));
  std::string_view text(bytes);
  // A UTF-16 text is told by its byte order mark; any other is UTF-8.
  const bool little = text.substr(0, 2) == "\xFF\xFE", big = text.substr(0, 2) == "\xFE\xFF";
  if (little || big) {
    String units;
    units.reserve(text.size() / 2);
    // An odd trailing byte is dropped: a 5-byte stream holds the mark and one unit, and its fifth
    // byte is ignored.
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
      // Big endian puts the high byte first in each pair.
      const auto lo = uint8_t(text[i + (big ? 1 : 0)]), hi = uint8_t(text[i + (big ? 0 : 1)]);
      units.push_back(char16_t(lo | hi << 8));
    }
    SetText(units);
    return;
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  SetText(UTF8ToString(text));
}

void TStrings::LoadFromFile(const String& FileName) {
  TMemoryStream stream;
  stream.LoadFromFile(FileName);
  LoadFromStream(&stream);
}

// The lines are streamed as "Strings": a list of strings, written only when
// there are lines. Objects are not streamed.
void TStrings::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineProperty(
      u"Strings", [this](TReader* reader) { ReadData(reader); }, [this](TWriter* writer) { WriteData(writer); },
      Count() > 0);
}

void TStrings::ReadData(TReader* Reader) {
  Reader->ReadListBegin();
  Updating([&] {
    // Clear runs inside the batch, so replacing the lines is reported as one change.
    Clear();
    while (!Reader->EndOfList()) Add(Reader->ReadString());
  });
  Reader->ReadListEnd();
}

void TStrings::WriteData(TWriter* Writer) {
  Writer->WriteListBegin();
  for (int i = 0, n = Count(); i < n; ++i) Writer->WriteString(Get(i));
  Writer->WriteListEnd();
}

// ---------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() {
  FOnChange = nullptr;
  FOnChanging = nullptr;
  // The lines leave FList before any object is freed, so the list is already empty while owned
  // objects are destroyed; no Changing or Changed is called.
  std::vector<TStringItem> items = std::move(FList);
  FList.clear();
  if (FOwnsObjects)
    for (TStringItem& item : items) Free(item.FObject);
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) Error(SListIndexError, Index);
}

String TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[std::size_t(Index)].FString;
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[std::size_t(Index)].FObject;
}

void TStringList::Put(int Index, const String& S) {
  // A sorted list refuses Put before the index is checked, so even a bad index raises the
  // sorted-list error.
  if (FSorted) Error(SSortedListError, 0);
  CheckIndex(Index);
  Changing();
  FList[std::size_t(Index)].FString = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[std::size_t(Index)].FObject = AObject;
  Changed();
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && FOnChange) FOnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && FOnChanging) FOnChanging(this);
}

int TStringList::CompareStrings(const String& S1, const String& S2) const {
  return FCaseSensitive ? CompareOrdinal(S1, S2) : CompareIgnoringCase(S1, S2);
}

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, TObject* AObject) {
  int index = Count();
  // For a sorted list Find sets index to the first equal line or to the insertion point, so an
  // accepted duplicate goes before the lines equal to it. Error does not return, so dupError never
  // reaches dupAccept. Under dupIgnore the existing index is returned and AObject is not stored.
  if (FSorted && Find(S, index)) {
    switch (FDuplicates) {
      case TDuplicates::dupIgnore:
        return index;
      case TDuplicates::dupError:
        Error(SDuplicateString, 0);
      case TDuplicates::dupAccept:
        break;
    }
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const String& S, TObject* AObject) {
  if (FSorted) Error(SSortedListError, 0);
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) Error(SListIndexError, Index);
  InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  TObject* object = FList[std::size_t(Index)].FObject;
  FList.erase(FList.begin() + Index);
  // Freed once the line is gone, so the object's destructor sees the list without it.
  if (FOwnsObjects) Free(object);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list fires no events.
  if (FList.empty()) return;
  Changing();
  std::vector<TStringItem> items = std::move(FList);
  FList.clear();
  if (FOwnsObjects)
    for (TStringItem& item : items) Free(item.FObject);
  Changed();
}

bool TStringList::Find(const String& S, int& Index) const {
  int low = 0, high = Count();
  while (low < high) {
    // A lower-bound search: in ["a","b","b","c"] for "b", mid 2 and then mid 1 move high down to
    // 1, mid 0 moves low to 1, so Index is 1, the first "b".
    const int mid = low + (high - low) / 2;
    if (CompareStrings(FList[std::size_t(mid)].FString, S) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  Index = low;
  return low < Count() && CompareStrings(FList[std::size_t(low)].FString, S) == 0;
}

int TStringList::IndexOf(const String& S) const {
  // An unsorted list falls back to TStrings' linear search, which uses the same CompareStrings.
  if (!FSorted) return TStrings::IndexOf(S);
  int index;
  return Find(S, index) ? index : -1;
}

void TStringList::Sort() {
  // SetSorted calls Sort while FSorted is still false, so turning sorting on does sort.
  if (FSorted || Count() < 2) return;
  Changing();
  std::stable_sort(FList.begin(), FList.end(), [this](const TStringItem& a, const TStringItem& b) {
    return CompareStrings(a.FString, b.FString) < 0;
  });
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (Value == FSorted) return;
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  if (FSorted) {
    // FSorted is cleared so that SetSorted gets past its equality check and sorts again with the
    // new comparison.
    FSorted = false;
    SetSorted(true);
  }
}

void TStringList::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TStringList*>(Source);
  // Self-assignment and sources that are not TStringList take the TStrings path only.
  if (!source || source == this) {
    TStrings::Assign(Source);
    return;
  }
  Updating([&] {
    FSorted = false;  // the source's order and duplicates are copied as they stand
    // With FSorted false, AddObject appends at Count without calling Find.
    TStrings::Assign(Source);
    FCaseSensitive = source->FCaseSensitive;
    FDuplicates = source->FDuplicates;
    FSorted = source->FSorted;
  });
}

}  // namespace System
