// Numbers, lengths and lists: parsing attribute and property texts.
#include "svg/types/KxSVGUtils.Numbers.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/KxCommon/HelperFunctions.h"
#include "platform/rtl/System.Decimal.h"
#include "svg/types/KxSVGUtils.Text.Internal.h"

namespace KX_SVG_NAMESPACE {

using System::Char;
using System::String;
using System::StringView;

namespace {

// Trim's notion of a blank: every character up to and including the space.
inline bool IsBlank(Char C) { return C <= u' '; }
// ASCII letters folded to lower case; every other character as it is.
inline Char AsciiLower(Char C) { return C >= u'A' && C <= u'Z' ? Char(C + (u'a' - u'A')) : C; }

// Whether S equals Lower (lower-case ASCII) when ASCII letters are folded.
bool SameAscii(StringView S, StringView Lower) {
  if (S.size() != Lower.size()) return false;
  for (std::size_t i = 0; i < S.size(); ++i)
    if (AsciiLower(S[i]) != Lower[i]) return false;
  return true;
}

// The number of a number text: [blanks][sign](digits[.[digits]] | .digits)
// [(e|E)[sign]digits][blanks], with '.' as the decimal separator. Nothing
// else converts: no digit grouping, no "inf" or "nan", no hexadecimal.
// Values beyond the range of Single do not convert; values too small for it
// become zero. Does not allocate for texts of ordinary length.
bool TryParseNumber(StringView S, float& Value) {
  std::size_t i = 0;
  const std::size_t n = S.size();
  while (i < n && IsBlank(S[i])) ++i;
  std::size_t last = n;
  while (last > i && IsBlank(S[last - 1])) --last;

  const Char* const first = S.data() + i;
  const Char* const end = S.data() + last;
  System::TDecimalScan scan;
  const Char* const stop = System::ScanDecimal(first, end, u'.', scan);
  if (stop == first || stop != end) return false;
  if (scan.Digits == 0) {
    Value = scan.Negative ? -0.0f : 0.0f;
    return true;
  }
  return System::TryFastDecimal(scan, Value) || System::ConvertDecimal(first, end, u'.', scan, Value);
}

// "Infinity" and "-Infinity" in any case: +-1e8, a large finite number.
bool TryInfinity(StringView S, float& Value) {
  if (S.size() == 8 && SameAscii(S, u"infinity")) {
    Value = 1e8f;
    return true;
  }
  if (S.size() == 9 && S[0] == u'-' && SameAscii(S.substr(1), u"infinity")) {
    Value = -1e8f;
    return true;
  }
  return false;
}

// The unit of a trimmed, non-empty value and the number text before it.
inline TSVGUnit SplitUnit(StringView Trimmed, StringView& Number) {
  const TSVGUnit unit = Trimmed.size() < 2 ? TSVGUnit::suNone : GetSVGUnit(Trimmed.substr(Trimmed.size() - 2));
  Number = Trimmed.substr(0, Trimmed.size() - StringView(SVGUnitStrings[std::size_t(unit)]).size());
  return unit;
}

// The delimiters of number lists: comma, space, line feed and carriage return.
constexpr StringView ListDelimiters = u", \n\r";

inline bool IsListDelimiter(Char C) { return C == u' ' || C == u',' || C == u'\n' || C == u'\r'; }

// Calls F with each token of Values (see SplitNumbers), as views into Values.
template <class IsDelimiter, class F>
void ForEachNumberToken(StringView Values, IsDelimiter Delimiter, F&& Token) {
  const std::size_t n = Values.size();
  std::size_t i = 0;
  while (true) {
    while (i < n && Delimiter(Values[i])) ++i;
    if (i >= n) break;
    const std::size_t start = i;
    bool hasPoint = Values[i] == u'.';
    ++i;  // the first character always belongs to the token
    for (; i < n; ++i) {
      const Char c = Values[i];
      if (Delimiter(c)) break;
      const bool afterExponent = Values[i - 1] == u'e' || Values[i - 1] == u'E';
      if (c == u'+' || c == u'-') {
        if (!afterExponent) break;
      } else if (c == u'.') {
        if (!afterExponent && hasPoint) break;
        hasPoint = true;
      }
    }
    // A single character at the very end counts only when it is a digit, so a
    // trailing sign or point is dropped.
    if (start + 1 < n || Kx::KxIsDigit(Values[start])) Token(Values.substr(start, i - start));
  }
}

// Calls F with each cleaned (trimmed, non-empty) token of a number list.
template <class F>
void ForEachListToken(StringView S, F&& Token) {
  ForEachNumberToken(TrimView(S), IsListDelimiter, [&](StringView token) {
    const StringView cleaned = TrimView(token);
    if (!cleaned.empty()) Token(cleaned);
  });
}

// Splits S at every character of Separators (each one splits) and calls F
// with each trimmed, non-empty piece.
template <class F>
void ForEachSeparated(StringView S, StringView Separators, F&& Piece) {
  std::size_t start = 0;
  while (start <= S.size()) {
    std::size_t end = start;
    while (end < S.size() && Separators.find(S[end]) == StringView::npos) ++end;
    const StringView piece = TrimView(S.substr(start, end - start));
    if (!piece.empty()) Piece(piece);
    start = end + 1;
  }
}

// Min + (Max - Min) * V / 100.
inline float PercentOf(float V, float Min, float Max) { return float(Min + double(Max - Min) * V / 100.0); }

// The attribute's value when the node has it.
bool ReadAttribute(const Xml::IXMLNodePtr& Node, const String& Name, String& Value) {
  if (!Node || !Node->HasAttribute(Name)) return false;
  Value = Node->GetAttribute(Name);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Numbers

float ParseNumber(StringView S, float Default, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  float v;
  if (TryInfinity(s, v) || TryParseNumber(s, v)) return v;
  return Default;
}

std::vector<float> ParseNumbers(StringView S, const std::vector<float>& Defaults) {
  std::vector<float> result;
  ForEachListToken(S, [&](StringView token) {
    const std::size_t i = result.size();
    bool isInherit = false;
    result.push_back(ParseNumber(token, i < Defaults.size() ? Defaults[i] : 0.0f, isInherit));
  });
  return result;
}

std::vector<float> ParseNumbers(const Xml::IXMLNodePtr& Node, const String& Name, const std::vector<float>& Defaults) {
  String value;
  if (!ReadAttribute(Node, Name, value)) return {};
  return ParseNumbers(value, Defaults);
}

// ---------------------------------------------------------------------------
// Lengths

namespace {

// A number whose pixels overflow a Single is as unconvertible as one beyond
// the Single range itself: the Default takes its place.
float ToPixels(float Value, float Default, float Factor) {
  const float pixels = Value * Factor;
  return std::isfinite(pixels) ? pixels : Default * Factor;
}

}  // namespace

float ParseLength(StringView S, float Default, TSVGUnit& Unit, const TSVGUnitFactors& UnitFactors) {
  const StringView s = TrimView(S);
  if (s.empty()) return Default;
  StringView number;
  Unit = SplitUnit(s, number);
  float v;
  if (!TryInfinity(number, v) && !TryParseNumber(number, v)) v = Default;
  return ToPixels(v, Default, UnitFactor(UnitFactors, Unit));
}

float ParseLength(StringView S, float Default, bool& IsInherit, TSVGUnit& Unit, const TSVGUnitFactors& UnitFactors) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  StringView number;
  Unit = SplitUnit(s, number);
  float v;
  if (!TryParseNumber(number, v)) v = Default;
  return ToPixels(v, Default, UnitFactor(UnitFactors, Unit));
}

TSVGLength* ParseLength(StringView S, TSVGLength* Length) {
  const StringView s = TrimView(S);
  if (s.empty()) return Length;
  StringView number;
  const TSVGUnit unit = SplitUnit(s, number);
  Length->SetUnit(unit);
  float v;
  if (TryInfinity(number, v) || TryParseNumber(number, v)) Length->SetRaw(v);
  Length->SetIsPercent(unit == TSVGUnit::suPercent);
  return Length;
}

float ParseLength(const Xml::IXMLNodePtr& Node, const String& Name, float Default, TSVGUnit& Unit,
                  const TSVGUnitFactors& UnitFactors) {
  String value;
  if (!ReadAttribute(Node, Name, value)) return Default;
  return ParseLength(value, Default, Unit, UnitFactors);
}

float ParseLength(const Xml::IXMLNodePtr& Node, const String& Name, float Default, bool& IsInherit, TSVGUnit& Unit,
                  const TSVGUnitFactors& UnitFactors) {
  String value;
  if (!ReadAttribute(Node, Name, value)) return Default;
  return ParseLength(value, Default, IsInherit, Unit, UnitFactors);
}

// ---------------------------------------------------------------------------
// Percentages

float ParsePercent(StringView S, float Default, TSVGUnit& Unit, const TSVGUnitFactors& UnitFactors) {
  const float result = ParseLength(S, Default, Unit, UnitFactors);
  const StringView s = TrimView(S);
  if (s.empty() || Unit != TSVGUnit::suPercent) return result;
  float v;
  return TryParseNumber(s.substr(0, s.size() - 1), v) ? v / 100.0f : Default;
}

float ParsePercent(StringView S, float Default, TSVGUnit& Unit, const TSVGUnitFactors& UnitFactors, float Min,
                   float Max) {
  const float result = ParseLength(S, Default, Unit, UnitFactors);
  const StringView s = TrimView(S);
  if (s.empty() || Unit != TSVGUnit::suPercent) return result;
  float v;
  return TryParseNumber(s.substr(0, s.size() - 1), v) ? PercentOf(v, Min, Max) : Default;
}

float ParsePercent(StringView S, float Default, bool& IsInherit, TSVGUnit& Unit, const TSVGUnitFactors& UnitFactors,
                   float Min, float Max) {
  const float result = ParseLength(S, Default, IsInherit, Unit, UnitFactors);
  const StringView s = TrimView(S);
  if (IsInherit || s.empty() || Unit != TSVGUnit::suPercent) return result;
  float v;
  return TryParseNumber(s.substr(0, s.size() - 1), v) ? PercentOf(v, Min, Max) : Default;
}

TSVGLength* ParsePercent(StringView S, TSVGLength* Length, float Min, float Max) {
  const StringView s = TrimView(S);
  if (s.empty()) return Length;
  ParseLength(s, Length);
  float v;
  if (Length->GetUnit() == TSVGUnit::suPercent && TryParseNumber(s.substr(0, s.size() - 1), v))
    Length->SetRaw(PercentOf(Length->GetRaw(), Min, Max));
  return Length;
}

TSVGLength* ParsePercent(StringView S, TSVGLength* Length, bool& IsInherit, float Min, float Max) {
  if (InheritedOrEmpty(TrimView(S), IsInherit)) return Length;
  return ParsePercent(S, Length, Min, Max);
}

float ParsePercent(const Xml::IXMLNodePtr& Node, const String& Name, float Default, TSVGUnit& Unit,
                   const TSVGUnitFactors& UnitFactors, float Min, float Max) {
  String value;
  if (!ReadAttribute(Node, Name, value)) return Default;
  return ParsePercent(value, Default, Unit, UnitFactors, Min, Max);
}

float ParsePercent(const Xml::IXMLNodePtr& Node, const String& Name, float Default, bool& IsInherit, TSVGUnit& Unit,
                   const TSVGUnitFactors& UnitFactors, float Min, float Max) {
  String value;
  if (!ReadAttribute(Node, Name, value)) return Default;
  return ParsePercent(value, Default, IsInherit, Unit, UnitFactors, Min, Max);
}

TSVGLength* ParsePercent(const Xml::IXMLNodePtr& Node, const String& Name, TSVGLength* Length, float Min, float Max) {
  String value;
  if (!ReadAttribute(Node, Name, value)) return Length;
  return ParsePercent(value, Length, Min, Max);
}

TSVGLength* ParsePercent(const Xml::IXMLNodePtr& Node, const String& Name, TSVGLength* Length, bool& IsInherit,
                         float Min, float Max) {
  String value;
  if (!ReadAttribute(Node, Name, value)) return Length;
  return ParsePercent(value, Length, IsInherit, Min, Max);
}

// ---------------------------------------------------------------------------
// Lists

std::vector<String> SplitNumbers(StringView Values, StringView Delimiters) {
  std::vector<String> result;
  const auto token = [&](StringView t) { result.emplace_back(t); };
  if (Delimiters == ListDelimiters)
    ForEachNumberToken(Values, IsListDelimiter, token);
  else
    ForEachNumberToken(
        Values, [Delimiters](Char c) { return Delimiters.find(c) != StringView::npos; }, token);
  return result;
}

std::vector<float> ParseDashes(StringView S, std::vector<bool>& IsPercent, TSVGUnits& Units,
                               const TSVGUnitFactors& UnitFactors, float Min, float Max) {
  std::vector<float> result;
  IsPercent.clear();
  Units.clear();
  ForEachListToken(S, [&](StringView token) {
    TSVGUnit unit = TSVGUnit::suNone;
    result.push_back(ParsePercent(token, 0.0f, unit, UnitFactors, Min, Max));
    Units.push_back(unit);
    IsPercent.push_back(unit == TSVGUnit::suPercent);
  });
  // A dash array of an odd number of values repeats to make it even.
  if (result.size() % 2 != 0) result.insert(result.end(), result.begin(), result.end());
  return result;
}

TSVGLengths* ParseLengths(StringView S, TSVGLengths* Lengths, const TSVGLengthCreateEvent& OnCreate, float Min,
                          float Max) {
  std::vector<StringView> tokens;
  ForEachListToken(S, [&](StringView token) { tokens.push_back(token); });
  while (Lengths->Count() > int(tokens.size())) Lengths->Delete(Lengths->Count() - 1);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (int(i) < Lengths->Count()) {
      ParsePercent(tokens[i], Lengths->GetItem(int(i)), Min, Max);
      continue;
    }
    // Without a factory the list still gets every value, as plain lengths.
    TSVGLength* length = OnCreate ? OnCreate(0.0f) : System::New<TSVGLength>();
    if (!length) continue;
    Lengths->Add(length);
    ParsePercent(tokens[i], length, Min, Max);
  }
  return Lengths;
}

TSVGLengths* ParseLengths(const Xml::IXMLNodePtr& Node, const String& Name, TSVGLengths* Lengths,
                          const TSVGLengthCreateEvent& OnCreate, float Min, float Max) {
  String value;
  if (!ReadAttribute(Node, Name, value)) {
    Lengths->Clear();
    return Lengths;
  }
  return ParseLengths(value, Lengths, OnCreate, Min, Max);
}

KxGraphics::TKxPoints ParsePoints(StringView S) {
  KxGraphics::TKxPoints result;
  float x = 0;
  bool haveX = false;
  ForEachListToken(S, [&](StringView token) {
    float v;
    if (!TryParseNumber(token, v))
      throw System::EConvertError(u"'" + String(token) + u"' is not a valid floating point value");
    if (!haveX) {
      x = v;
      haveX = true;
    } else {
      result.emplace_back(x, v);
      haveX = false;
    }
  });
  return result;
}

KxGraphics::TKxPoints ParsePoints(const Xml::IXMLNodePtr& Node, const String& Name) {
  String value;
  if (!ReadAttribute(Node, Name, value)) return {};
  return ParsePoints(value);
}

System::TRectF ParseRect(StringView S, const TSVGUnitFactors& UnitFactors) {
  StringView entries[4];
  int count = 0;
  ForEachSeparated(TrimView(S), ListDelimiters, [&](StringView piece) {
    if (count < 4) entries[count] = piece;
    ++count;
  });
  if (count != 4) return System::TRectF(0, 0, 0, 0);
  TSVGUnit unit = TSVGUnit::suNone;
  System::TRectF result;
  result.Left = ParseLength(entries[0], 0.0f, unit, UnitFactors);
  result.Top = ParseLength(entries[1], 0.0f, unit, UnitFactors);
  result.SetWidth(ParseLength(entries[2], 0.0f, unit, UnitFactors));
  result.SetHeight(ParseLength(entries[3], 0.0f, unit, UnitFactors));
  return result;
}

TSVGViewBox* ParseRect(StringView S, TSVGViewBox* ViewBox) {
  TSVGLength* const lengths[4] = {ViewBox->GetX(), ViewBox->GetY(), ViewBox->GetWidth(), ViewBox->GetHeight()};
  int count = 0;
  ForEachSeparated(TrimView(S), ListDelimiters, [&](StringView piece) {
    if (count < 4) ParseLength(piece, lengths[count]);
    ++count;
  });
  if (count == 0) ViewBox->Clear();
  return ViewBox;
}

// ---------------------------------------------------------------------------
// String lists

namespace {

// BeginUpdate now, EndUpdate when the scope ends (also by an exception).
class TStringsUpdate {
public:
  explicit TStringsUpdate(System::TStrings* Strings) : FStrings(Strings) { FStrings->BeginUpdate(); }
  ~TStringsUpdate() { FStrings->EndUpdate(); }
  TStringsUpdate(const TStringsUpdate&) = delete;
  TStringsUpdate& operator=(const TStringsUpdate&) = delete;

private:
  System::TStrings* FStrings;
};

}  // namespace

void ParseStringList(System::TStrings* Strings, StringView S, StringView Separators) {
  const StringView s = TrimView(S);
  if (s.empty()) {
    Strings->Clear();
    return;
  }
  TStringsUpdate update(Strings);
  ForEachSeparated(s, Separators, [&](StringView piece) { Strings->Add(String(piece)); });
}

bool JoinStringListPieces(StringView S, StringView Separators, Char Joiner, String& Value) {
  bool any = false;
  ForEachSeparated(S, Separators, [&](StringView piece) {
    if (any)
      Value += Joiner;
    else
      Value.clear();
    Value += piece;
    any = true;
  });
  return any;
}

void ParseRequiredStringList(const Xml::IXMLNodePtr& Node, const String& Name, System::TStrings* Strings,
                             StringView Separators) {
  String value;
  const bool present = ReadAttribute(Node, Name, value);
  const StringView text = value;
  ParseRequiredStringList(present ? &text : nullptr, Strings, Separators);
}

void ParseRequiredStringList(const StringView* Value, System::TStrings* Strings, StringView Separators) {
  Strings->Clear();
  if (!Value) return;
  const StringView s = TrimView(*Value);
  if (s.empty()) {
    // Present but empty: conditional processing tells it from an absent one.
    Strings->Add(String());
    return;
  }
  ForEachSeparated(s, Separators, [&](StringView piece) { Strings->Add(String(piece)); });
}

// ---------------------------------------------------------------------------
// Splitting long path lines

namespace {

// The 1-based position of Sub in Line from Start on, 0 when absent or when
// Start is not within 1..Length(Line) - 1. Text between double quotes is not
// searched (each quote toggles), and after a partial match the search goes
// on after the mismatching character.
std::size_t FindOutsideQuotes(StringView Sub, StringView Line, std::size_t Start) {
  if (Sub.empty() || Start < 1 || Start + 1 > Line.size()) return 0;
  bool quoted = false;
  std::size_t matched = 0;
  for (std::size_t p = Start - 1; p < Line.size(); ++p) {
    const Char c = Line[p];
    if (c == u'"') {
      quoted = !quoted;
      matched = 0;
    } else if (!quoted) {
      if (c == Sub[matched]) {
        if (++matched == Sub.size()) return p + 2 - matched;
      } else {
        matched = 0;
      }
    }
  }
  return 0;
}

// The segments of Line (1-based positions below, as in the line's text), or
// none when the line stays whole.
std::vector<String> SplitPathLine(StringView Line, std::size_t MaxLength) {
  const std::size_t len = Line.size();
  const auto at = [Line](std::size_t p) { return Line[p - 1]; };
  // Text from position First to Last, both included.
  const auto part = [Line](std::size_t First, std::size_t Last) {
    return String(Line.substr(First - 1, Last + 1 - First));
  };

  const std::size_t path = FindOutsideQuotes(u"<path ", Line, 1);
  if (path == 0) return {};
  std::size_t from = path + 5;  // the space after "<path"
  std::size_t hit;
  while (true) {
    hit = FindOutsideQuotes(u" d", Line, from);
    if (hit == 0) return {};
    if (hit + 2 <= len && (at(hit + 2) == u' ' || at(hit + 2) == u'=')) break;
    from = hit + 2;
  }
  const std::size_t d = hit + 2;  // the position after the d
  std::size_t q = d;
  while (q <= len && at(q) == u' ') ++q;
  if (q > len || at(q) != u'=') return {};
  ++q;
  while (q <= len && at(q) == u' ') ++q;
  if (q > len || at(q) != u'"') return {};

  std::vector<String> segments;
  std::size_t start = 1;
  if (d >= MaxLength) {
    // The element's head up to the space before the d is a line of its own.
    segments.push_back(part(1, d - 2));
    start = d - 1;
  }
  std::size_t run = q - start;
  std::size_t pos = q;
  while (true) {
    ++pos;
    ++run;
    if (pos > len) return {};  // the value goes on after this line
    if (at(pos) == u'"') {
      segments.push_back(part(start, len));
      return segments;
    }
    if (run >= MaxLength) {
      std::size_t p = pos;
      while (p <= len && at(p) != u' ' && at(p) != u',' && at(p) != u'"') ++p;
      if (p > len) return {};  // the value goes on after this line
      // Keep one value character before the closing quote.
      if (at(p) == u'"') --p;
      segments.push_back(part(start, p - 1));
      run = 0;
      start = p;
      pos = p;
    }
  }
}

// A line that splits: its index and its segments.
struct TSplitLine {
  int Index;
  std::vector<String> Segments;
};

// Replaces each split line of Lines by its segments (Splits in the order of
// the lines, Extra segments beyond one per line in all). The list grows at
// its end first, then every line is written once to where it ends up, from
// the last one back: inserting each segment in place would move the whole
// rest of the list every time, which takes time in the square of its length.
// The first segment keeps the line's object; the others have none.
void WriteSplitLines(System::TStrings* Lines, const std::vector<TSplitLine>& Splits, std::size_t Extra) {
  if (Splits.empty()) return;
  const int count = Lines->Count();
  // A list that takes no insertions (a sorted one) refuses the first, before
  // anything has changed.
  for (std::size_t k = 0; k < Extra; ++k) Lines->Insert(count + int(k), String());
  int line = count;                 // lines from here on are in place
  int target = count + int(Extra);  // and take the list from here on
  for (auto split = Splits.rbegin(); split != Splits.rend(); ++split) {
    while (line > split->Index + 1) {
      --line;
      --target;
      Lines->SetStrings(target, Lines->GetStrings(line));
      Lines->SetObjects(target, Lines->GetObjects(line));
    }
    line = split->Index;
    System::TObject* const object = Lines->GetObjects(line);
    for (std::size_t k = split->Segments.size(); k-- > 0;) {
      --target;
      Lines->SetStrings(target, split->Segments[k]);
      Lines->SetObjects(target, k == 0 ? object : nullptr);
    }
  }
  // The lines before the first split line have not moved.
}

}  // namespace

void SVGSplitLines(System::TStrings* Lines, int MaxLength) {
  TStringsUpdate update(Lines);
  const std::size_t maxLength = MaxLength > 0 ? std::size_t(MaxLength) : 0;
  std::vector<TSplitLine> splits;
  std::size_t extra = 0;
  bool failed = false;
  const int count = Lines->Count();
  for (int i = 0; i < count; ++i) {
    const String line = Lines->GetStrings(i);
    if (line.size() <= maxLength) continue;
    std::vector<String> segments = SplitPathLine(line, maxLength);
    if (segments.size() <= 1) continue;
    String joined;
    joined.reserve(line.size());
    for (const String& segment : segments) joined += segment;
    // A split that does not add up stops the work at that line: the lines
    // before it are split, it and the lines after it stay as they are.
    failed = joined != line;
    if (failed) break;
    extra += segments.size() - 1;
    splits.push_back(TSplitLine{i, std::move(segments)});
  }
  WriteSplitLines(Lines, splits, extra);
  if (failed) throw EAssertionFailed(u"SVGSplitLines Failed");
}

// ---------------------------------------------------------------------------
// Text cleaning

std::vector<String> CleanArray(const std::vector<String>& Values) {
  std::vector<String> result;
  result.reserve(Values.size());
  for (const String& value : Values) {
    const StringView trimmed = TrimView(value);
    if (!trimmed.empty()) result.emplace_back(trimmed);
  }
  return result;
}

String CleanText(StringView S) {
  String result;
  // The words between spaces, trimmed; empty ones dropped.
  std::size_t start = 0;
  while (start <= S.size()) {
    std::size_t end = S.find(u' ', start);
    if (end == StringView::npos) end = S.size();
    const StringView word = TrimView(S.substr(start, end - start));
    if (!word.empty()) {
      if (!result.empty()) result += u' ';
      result += word;
    }
    start = end + 1;
  }
  if (!S.empty()) {
    std::size_t first = 0, last = S.size();
    while (first < last && (S[first] == u'\r' || S[first] == u'\n')) ++first;
    while (last > first && (S[last - 1] == u'\r' || S[last - 1] == u'\n')) --last;
    if (first < last) {
      if (Kx::KxIsWhiteSpace(S[first])) result.insert(result.begin(), u' ');
      if (Kx::KxIsWhiteSpace(S[last - 1])) result += u' ';
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// Units

TSVGUnit GetSVGUnit(StringView S) {
  if (S.empty()) return TSVGUnit::suNone;
  for (std::size_t u = std::size_t(TSVGUnit::suPixels); u < SVGUnitCount; ++u)
    if (SameAscii(S, SVGUnitStrings[u])) return TSVGUnit(u);
  return S.back() == u'%' ? TSVGUnit::suPercent : TSVGUnit::suNone;
}

}  // namespace KX_SVG_NAMESPACE
