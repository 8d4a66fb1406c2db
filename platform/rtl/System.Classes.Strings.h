// String lists: the abstract TStrings and the TStringList that stores its
// lines, with objects attached to lines, name=value lines, the delimited and
// comma-separated forms, sorting with a duplicates rule and change events.
#pragma once

#include <vector>

#include "platform/rtl/KxPlatformRtlExport.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Generics.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace System {

class TReader;
class TWriter;

KX_EXCEPTION(EStringListError, Exception)

inline constexpr char16_t SDuplicateString[] = u"String list does not allow duplicates";
inline constexpr char16_t SSortedListError[] = u"Operation not allowed on sorted list";

// The line break that string lists write. Reading accepts CR LF, LF and a
// lone CR alike.
inline constexpr char16_t sLineBreak[] = u"\n";

// What a sorted string list does with a string it already holds.
KX_ENUM(TDuplicates, dupIgnore, dupAccept, dupError)

// A list of strings, each with an optional object. Descendants store the
// lines; everything else is built on Get, Put, Insert, Delete and Clear.
//
// Comparisons (IndexOf, IndexOfName, sorting) ignore case unless a descendant
// says otherwise; letters beyond ASCII compare by their Unicode lower case.
class KX_RTL_API TStrings : public TPersistent {
  KX_CLASS(TStrings, TPersistent)
public:
  // "Text" is published so that reflection finds it; it is never stored,
  // because the lines are streamed as the defined property "Strings".
  static void DeclarePublished(TPublished<TStrings>& p);

  virtual int Count() const = 0;

  // Strings[Index] and Objects[Index]; an index outside [0, Count) raises
  // EStringListError "List index out of bounds (%d)".
  String GetStrings(int Index) const { return Get(Index); }
  void SetStrings(int Index, const String& S) { Put(Index, S); }
  TObject* GetObjects(int Index) const { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

  // The index of the new line.
  virtual int Add(const String& S);
  virtual int AddObject(const String& S, TObject* AObject);
  // Every line of Strings with its object, appended in order.
  virtual void AddStrings(TStrings* Strings);
  virtual void Insert(int Index, const String& S) = 0;
  virtual void InsertObject(int Index, const String& S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  // The first line equal to S (CompareStrings), or -1.
  virtual int IndexOf(const String& S) const;
  // The first line whose name (the text before its first '=') equals Name.
  virtual int IndexOfName(const String& Name) const;

  // Names[Index]: the text before the first '=' of the line; '' without one.
  String GetNames(int Index) const;
  // Values[Name]: the text after the '=' of the line named Name; '' when
  // there is no such line.
  String GetValues(const String& Name) const;
  // Replaces the line named Name by "Name=Value", or appends it; an empty
  // Value deletes the line.
  void SetValues(const String& Name, const String& Value);
  // The text after the first '=' of the line; '' without one.
  String GetValueFromIndex(int Index) const;
  // Replaces the line by "name=Value"; an empty Value deletes the line.
  void SetValueFromIndex(int Index, const String& Value);

  // Every line followed by sLineBreak. Setting splits at CR LF, LF and CR;
  // a final line break ends the last line rather than starting an empty one.
  String GetText() const;
  void SetText(const String& Value);

  // The lines separated by Delimiter. A line is put in QuoteChar (doubling
  // the quote characters inside) when it holds the delimiter, the quote
  // character or, unless StrictDelimiter, any character up to the blank; a
  // list of a single empty line is written as two quote characters.
  // Setting splits at Delimiter and, unless StrictDelimiter, at runs of
  // blanks and control characters, which are also dropped around the
  // entries; a quote character at the start of an entry opens a quoted part
  // in which a doubled quote character stands for one.
  String GetDelimitedText() const;
  void SetDelimitedText(const String& Value);
  // The delimited text with ',' and '"', not strict, whatever the list's own settings.
  String GetCommaText() const;
  void SetCommaText(const String& Value);

  Char GetDelimiter() const { return FDelimiter; }
  void SetDelimiter(Char Value) { FDelimiter = Value; }
  Char GetQuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(Char Value) { FQuoteChar = Value; }
  bool GetStrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }

  // Batches changes: the outermost BeginUpdate announces them, the matching
  // EndUpdate reports them once. An EndUpdate without BeginUpdate does nothing.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // The same lines in the same order, compared exactly (objects are not compared).
  bool Equals(TStrings* Strings);
  bool Equals(TObject* Obj) override;

  // From another string list: its delimiter settings and its lines with their
  // objects (the objects are shared, not copied).
  void Assign(TPersistent* Source) override;

  // The text in UTF-8, without a byte order mark.
  void SaveToStream(TStream* Stream) const;
  // The lines of a text in place of the list's, as one change: UTF-16
  // (little or big endian) when it starts with that byte order mark, else
  // UTF-8 (a byte order mark is skipped). A file that cannot be opened raises
  // EFOpenError and leaves the list as it was.
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const String& FileName);

protected:
  virtual String Get(int Index) const = 0;
  virtual TObject* GetObject(int Index) const;
  // Replaces the line, keeping its object.
  virtual void Put(int Index, const String& S);
  // Does nothing: a list without objects ignores them.
  virtual void PutObject(int Index, TObject* AObject);
  // Called by the outermost BeginUpdate (true) and EndUpdate (false).
  virtual void SetUpdateState(bool Updating);
  // Negative, zero or positive as S1 sorts before, with or after S2.
  virtual int CompareStrings(const String& S1, const String& S2) const;
  void DefineProperties(TFiler* Filer) override;
  [[noreturn]] static void Error(const char16_t* Msg, int Data);

  // Runs Action between BeginUpdate and EndUpdate, also when it raises.
  template <class F>
  void Updating(F&& Action) {
    BeginUpdate();
    try {
      Action();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }

private:
  String DelimitedText(Char Delimiter, Char QuoteChar, bool Strict) const;
  void ReadDelimitedText(const String& Value, Char Delimiter, Char QuoteChar, bool Strict);
  void ReadData(TReader* Reader);
  void WriteData(TWriter* Writer);

  int FUpdateCount = 0;
  Char FDelimiter = u',';
  Char FQuoteChar = u'"';
  bool FStrictDelimiter = false;
};

// A string list that stores its lines. Sorted keeps the lines in order
// (Add inserts in place, Insert and Strings[i] := raise "Operation not
// allowed on sorted list") and applies Duplicates to strings it already
// holds. With OwnsObjects the list frees the objects of the lines it
// deletes, clears or holds when it is destroyed; an object that Add did not
// take (an ignored or rejected duplicate) stays the caller's.
class KX_RTL_API TStringList : public TStrings {
  KX_CLASS(TStringList, TStrings)
public:
  TStringList() = default;
  explicit TStringList(bool OwnsObjects) : FOwnsObjects(OwnsObjects) {}
  // No events; owned objects are freed.
  ~TStringList() override;

  int Count() const override { return int(FList.size()); }
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void Insert(int Index, const String& S) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  int IndexOf(const String& S) const override;

  // Binary search: true when S is in the list, with Index its first
  // occurrence; false with Index where S would be inserted. Meaningful on a
  // sorted list only.
  bool Find(const String& S, int& Index) const;
  // Sorts an unsorted list (stable, with CompareStrings); a sorted list is in order already.
  virtual void Sort();

  bool GetSorted() const { return FSorted; }
  // Turning it on sorts the list.
  void SetSorted(bool Value);
  TDuplicates GetDuplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool GetCaseSensitive() const { return FCaseSensitive; }
  // A sorted list is sorted again with the new comparison.
  void SetCaseSensitive(bool Value);
  bool GetOwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  // OnChanging fires before a change, OnChange after it; both are held back
  // while updating, when BeginUpdate and EndUpdate fire them once each.
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TNotifyEvent& GetOnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }

  // From another TStringList also CaseSensitive, Duplicates and Sorted: the
  // copy holds the source's lines as they stand, duplicates included.
  void Assign(TPersistent* Source) override;

protected:
  String Get(int Index) const override;
  TObject* GetObject(int Index) const override;
  void Put(int Index, const String& S) override;
  void PutObject(int Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const String& S1, const String& S2) const override;
  virtual void Changed();
  virtual void Changing();
  virtual void InsertItem(int Index, const String& S, TObject* AObject);

private:
  struct TStringItem {
    String FString;
    TObject* FObject = nullptr;
  };
  void CheckIndex(int Index) const;

  std::vector<TStringItem> FList;
  bool FSorted = false;
  TDuplicates FDuplicates = TDuplicates::dupIgnore;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};

}  // namespace System
