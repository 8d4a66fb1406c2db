// Exceptions, string helpers, integer conversions and reading numbers.
// Writing numbers (Format, FloatToStr, FormatFloat) lives in System.Format.cpp.
//
// Numbers are scanned and converted by System.Decimal.h: the exact quick way
// or std::from_chars, neither of which consults the C locale, so "1.5" reads
// the same in every process.

#include "platform/rtl/System.SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/rtl/System.Decimal.h"

namespace System {

const TFormatSettings InvariantFormatSettings{};

// ---------------------------------------------------------------------------
// Exceptions

const char* Exception::what() const noexcept {
  // An empty cache is refilled each time; that costs nothing for an empty message.
  if (FUtf8.empty() && !FMessage.empty()) {
    try {
      FUtf8 = StringToUTF8(FMessage);
    } catch (...) {
      return "Exception";  // out of memory while converting: what() must not throw
    }
  }
  return FUtf8.c_str();
}

// ---------------------------------------------------------------------------
// String helpers

namespace {

bool IsBlank(Char c) { return c <= u' '; }

Char AsciiUpper(Char c) { return c >= u'a' && c <= u'z' ? Char(c - (u'a' - u'A')) : c; }
Char AsciiLower(Char c) { return c >= u'A' && c <= u'Z' ? Char(c + (u'a' - u'A')) : c; }

bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }

String FromAscii(std::string_view s) { return String(s.begin(), s.end()); }

}  // namespace

String Trim(StringView s) { return TrimRight(TrimLeft(s)); }

String TrimLeft(StringView s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return String(s.substr(i));
}

String TrimRight(StringView s) {
  std::size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return String(s.substr(0, n));
}

String UpperCase(StringView s) {
  String r(s);
  for (Char& c : r) c = AsciiUpper(c);
  return r;
}

String LowerCase(StringView s) {
  String r(s);
  for (Char& c : r) c = AsciiLower(c);
  return r;
}

int CompareText(StringView a, StringView b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int d = int(AsciiUpper(a[i])) - int(AsciiUpper(b[i]));
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(StringView a, StringView b) { return a.size() == b.size() && CompareText(a, b) == 0; }

bool SameStr(StringView a, StringView b) { return a == b; }

int Pos(StringView sub, StringView s, int offset) {
  if (sub.empty() || offset < 1 || std::size_t(offset) > s.size()) return 0;
  const std::size_t at = s.find(sub, std::size_t(offset) - 1);
  return at == StringView::npos ? 0 : int(at) + 1;
}

String Copy(StringView s, int index, int count) {
  // An index before the start counts as the first character; the count is kept.
  const std::size_t start = index < 1 ? 0 : std::size_t(index) - 1;
  if (count <= 0 || start >= s.size()) return String();
  return String(s.substr(start, std::size_t(count)));
}

String StringReplace(StringView s, StringView oldPattern, StringView newPattern, bool all, bool ignoreCase) {
  if (oldPattern.empty()) return String(s);
  // Case folding is ASCII only, so the folded text keeps every index of the original.
  const String haystack = ignoreCase ? UpperCase(s) : String(s);
  const String needle = ignoreCase ? UpperCase(oldPattern) : String(oldPattern);
  String out;
  std::size_t from = 0;
  while (from <= s.size()) {
    const std::size_t at = haystack.find(needle, from);
    if (at == String::npos) break;
    out.append(s.substr(from, at - from));
    out.append(newPattern);
    from = at + needle.size();
    if (!all) break;
  }
  out.append(s.substr(from));
  return out;
}

bool StartsText(StringView prefix, StringView s) {
  return prefix.size() <= s.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsText(StringView suffix, StringView s) {
  return suffix.size() <= s.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

String QuotedStr(StringView s) {
  String out = u"'";
  for (Char c : s) {
    out.push_back(c);
    if (c == u'\'') out.push_back(c);
  }
  out.push_back(u'\'');
  return out;
}

// ---------------------------------------------------------------------------
// Integers

String IntToStr(int64_t v) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return FromAscii(std::string_view(buf, res.ptr - buf));
}

String IntToHex(uint64_t v, int digits) {
  char buf[20];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, 16);
  String hex = UpperCase(FromAscii(std::string_view(buf, res.ptr - buf)));
  if (digits > int(hex.size())) hex.insert(0, std::size_t(digits) - hex.size(), u'0');
  return hex;
}

String BoolToStr(bool b, bool useBoolStrs) {
  if (useBoolStrs) return b ? u"True" : u"False";
  return b ? u"-1" : u"0";
}

namespace {

int HexDigitValue(Char c) {
  if (IsDigit(c)) return c - u'0';
  const Char u = AsciiUpper(c);
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// Reads [spaces][sign](digits | ('$' | "0x" | "0X" | 'x' | 'X') hexdigits) with
// nothing after it. A hexadecimal number may use every bit of the type, so
// "$FFFFFFFF" is -1 for a 32-bit result; a decimal one must be in range.
template <class Int>
bool ParseInt(StringView s, Int& value) {
  using UInt = std::make_unsigned_t<Int>;
  std::size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';

  bool hex = false;
  if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i == s.size()) return false;

  const unsigned base = hex ? 16 : 10;
  const UInt limit =
      hex ? std::numeric_limits<UInt>::max() : UInt(std::numeric_limits<Int>::max()) + (negative ? 1 : 0);
  UInt magnitude = 0;
  for (; i < s.size(); ++i) {
    const int digit = hex ? HexDigitValue(s[i]) : (IsDigit(s[i]) ? s[i] - u'0' : -1);
    if (digit < 0) return false;
    if (magnitude > (limit - UInt(digit)) / base) return false;
    magnitude = UInt(magnitude * base + UInt(digit));
  }
  value = Int(negative ? UInt(UInt(0) - magnitude) : magnitude);
  return true;
}

[[noreturn]] void RaiseNotInteger(StringView s) {
  throw EConvertError(u"'" + String(s) + u"' is not a valid integer value");
}

}  // namespace

bool TryStrToInt(StringView s, int32_t& value) { return ParseInt(s, value); }

int32_t StrToInt(StringView s) {
  int32_t v;
  if (!ParseInt(s, v)) RaiseNotInteger(s);
  return v;
}

int64_t StrToInt64(StringView s) {
  int64_t v;
  if (!ParseInt(s, v)) RaiseNotInteger(s);
  return v;
}

int32_t StrToIntDef(StringView s, int32_t def) {
  int32_t v;
  return ParseInt(s, v) ? v : def;
}

// ---------------------------------------------------------------------------
// Reading floating point numbers

namespace {

// Converts trimmed text to Float. Values too large for the type fail; values
// too small for it become zero.
template <class Float>
bool ParseFloat(StringView text, Float& value, Char decimalSeparator) {
  StringView s = text;
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  const bool negative = !s.empty() && s[0] == u'-';
  const StringView body = !s.empty() && (s[0] == u'-' || s[0] == u'+') ? s.substr(1) : s;
  if (SameText(body, u"INF")) {
    value = negative ? -std::numeric_limits<Float>::infinity() : std::numeric_limits<Float>::infinity();
    return true;
  }
  if (SameText(body, u"NAN")) {
    value = std::numeric_limits<Float>::quiet_NaN();
    return true;
  }

  // Most numbers convert with one exact operation; the others through
  // from_chars, which gives the same value.
  TDecimalScan scan;
  const Char* const start = s.data();
  const Char* const stop = ScanDecimal(start, start + s.size(), decimalSeparator, scan);
  if (stop == start || stop != start + s.size()) return false;
  return TryFastDecimal(scan, value) || ConvertDecimal(start, stop, decimalSeparator, scan, value);
}

[[noreturn]] void RaiseNotFloat(StringView s) {
  throw EConvertError(u"'" + String(s) + u"' is not a valid floating point value");
}

}  // namespace

bool TryStrToFloat(StringView s, double& value, const TFormatSettings& fs) {
  return ParseFloat(s, value, fs.DecimalSeparator);
}

bool TryStrToFloat(StringView s, double& value) { return TryStrToFloat(s, value, InvariantFormatSettings); }

bool TryStrToFloat(StringView s, float& value) {
  return ParseFloat(s, value, InvariantFormatSettings.DecimalSeparator);
}

double StrToFloat(StringView s, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(s, v, fs)) RaiseNotFloat(s);
  return v;
}

double StrToFloat(StringView s) { return StrToFloat(s, InvariantFormatSettings); }

double StrToFloatDef(StringView s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

// ---------------------------------------------------------------------------
// System errors

int GetLastError() { return errno; }

namespace {

// strerror_r comes in two flavours: the GNU one returns the text (which may or
// may not be in the buffer), the XSI one fills the buffer and returns 0.
[[maybe_unused]] const char* ErrorText(const char* gnuResult, const char*) { return gnuResult; }
[[maybe_unused]] const char* ErrorText(int xsiResult, const char* buffer) { return xsiResult == 0 ? buffer : nullptr; }

}  // namespace

String SysErrorMessage(int code) {
  char buffer[256] = {};
  const char* text = ErrorText(strerror_r(code, buffer, sizeof buffer), buffer);
  if (!text || !*text) return u"Unknown error " + IntToStr(code);
  return UTF8ToString(text);
}

}  // namespace System
