// Writing numbers: FloatToStr, FloatToStrF, FormatFloat and Format.
//
// A number is first turned into decimal digits with std::to_chars, which
// rounds correctly and ignores the C locale, and the text is then laid out by
// hand with the separators of the TFormatSettings in use.
//
// Rounding. Significant digits (FloatToStr, the precision of FloatToStrF) are
// the binary value correctly rounded, an exact half going away from zero. A
// limit on the digits after the point (ffFixed, ffNumber, FormatFloat) then
// rounds those decimal digits half away from zero. FormatFloat starts from 18
// significant digits, so it rounds as the exact binary value says: 2.675 is
// 2.67499999999999982 and "0.00" gives "2.67", while
// FloatToStrF(2.675, ffFixed, 15, 2) starts from 15 digits, 2.67500000000000,
// and gives "2.68".
//
// A result that rounds to zero never carries a minus sign: "-0" is not a number
// a document should contain.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/rtl/System.SysUtils.h"

namespace System {
namespace {

constexpr int MaxPrecision = 18;
constexpr int MaxDecimals = 18;
constexpr int MaxExponentDigits = 4;
// Every double has at most 767 significant digits in its exact expansion.
constexpr int MaxExactDigits = 768;
// A limit on the digits after the point that never binds.
constexpr int NoDecimalLimit = 10000;

// ---------------------------------------------------------------------------
// Decimal digits of a number

// A non-negative number as 0.D1D2...Dn * 10^Exponent. Digits has no leading or
// trailing zeros; zero has no digits and exponent 0.
struct TDecimal {
  std::string Digits;
  int Exponent = 0;
  bool IsZero() const { return Digits.empty(); }
};

void TrimTrailingZeros(TDecimal& d) {
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Exponent = 0;
}

// The first `count` significant digits of |v| as to_chars writes them:
// correctly rounded, exact ties to even.
TDecimal ScientificDigits(double v, int count) {
  char buf[MaxExactDigits + 16];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, count - 1);
  const std::string_view text(buf, std::size_t(res.ptr - buf));
  const std::size_t e = text.find('e');
  TDecimal d;
  for (char c : text.substr(0, e))
    if (c != '.') d.Digits += c;
  const char* exponent = text.data() + e + 1;
  if (*exponent == '+') ++exponent;
  int scientificExponent = 0;
  std::from_chars(exponent, res.ptr, scientificExponent);
  d.Exponent = scientificExponent + 1;
  TrimTrailingZeros(d);
  return d;
}

// Keeps at most `keep` digits, rounding half away from zero on the digits.
void RoundDigits(TDecimal& d, int keep) {
  if (keep >= int(d.Digits.size())) return;
  if (keep < 0) {
    d = TDecimal();
    return;
  }
  const bool up = d.Digits[keep] >= '5';
  d.Digits.resize(keep);
  if (up) {
    // Trailing nines become zeros, which the number does not keep.
    while (!d.Digits.empty() && d.Digits.back() == '9') d.Digits.pop_back();
    if (d.Digits.empty()) {
      d.Digits.assign(1, '1');
      ++d.Exponent;
    } else {
      ++d.Digits.back();
    }
  }
  TrimTrailingZeros(d);
}

// |v| rounded to `precision` significant digits, halves away from zero.
// One digit more than asked decides the rounding, unless that digit is a 5:
// then the value may be an exact half, which to_chars would settle to even,
// or a shade under one, and only the exact expansion tells.
TDecimal SignificantDigits(double v, int precision) {
  TDecimal d = ScientificDigits(v, precision + 1);
  if (d.Digits.size() == std::size_t(precision) + 1 && d.Digits.back() == '5') d = ScientificDigits(v, MaxExactDigits);
  RoundDigits(d, precision);
  return d;
}

// |v| with at most `precision` significant digits and `decimals` digits after the point.
TDecimal ToDecimal(double v, int precision, int decimals = NoDecimalLimit) {
  TDecimal d = SignificantDigits(v, precision);
  if (!d.IsZero()) RoundDigits(d, d.Exponent + decimals);
  return d;
}

// The digits before and after the point; no leading zeros before it (so zero
// and pure fractions have an empty integer part), no trailing zeros after it.
void SplitAtPoint(const TDecimal& d, std::string& integer, std::string& fraction) {
  integer.clear();
  fraction.clear();
  if (d.Exponent <= 0) {
    if (!d.IsZero()) fraction.assign(std::size_t(-d.Exponent), '0');
    fraction += d.Digits;
  } else if (std::size_t(d.Exponent) >= d.Digits.size()) {
    integer = d.Digits;
    integer.resize(std::size_t(d.Exponent), '0');
  } else {
    integer = d.Digits.substr(0, std::size_t(d.Exponent));
    fraction = d.Digits.substr(std::size_t(d.Exponent));
  }
}

// ---------------------------------------------------------------------------
// Pieces of text

void AppendAscii(String& out, std::string_view s) { out.append(s.begin(), s.end()); }

Char AsciiUpper(Char c) { return c >= u'a' && c <= u'z' ? Char(c - (u'a' - u'A')) : c; }

String NonFiniteText(double v) {
  if (std::isnan(v)) return u"NAN";
  return v < 0 ? u"-INF" : u"INF";
}

// Digits of an integer part, with a separator between groups of three.
void AppendGrouped(String& out, std::string_view digits, bool grouping, const TFormatSettings& fs) {
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t left = digits.size() - i;  // digits from here to the point
    if (grouping && i > 0 && left % 3 == 0) out += fs.ThousandSeparator;
    out += Char(digits[i]);
  }
}

// "E" is written by the caller; this writes the sign and at least minDigits digits.
void AppendExponent(String& out, int exponent, bool alwaysSign, int minDigits) {
  if (exponent < 0)
    out += u'-';
  else if (alwaysSign)
    out += u'+';
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::abs(exponent));
  const int length = int(res.ptr - buf);
  if (minDigits > length) out.append(std::size_t(minDigits - length), u'0');
  AppendAscii(out, std::string_view(buf, std::size_t(length)));
}

// ---------------------------------------------------------------------------
// FloatToStrF

String GeneralText(double v, int precision, int exponentDigits, const TFormatSettings& fs) {
  const TDecimal d = ToDecimal(v, precision);
  if (d.IsZero()) return u"0";
  String out = v < 0 ? u"-" : u"";
  if (d.Exponent > precision || d.Exponent < -3) {
    out += Char(d.Digits[0]);
    if (d.Digits.size() > 1) {
      out += fs.DecimalSeparator;
      AppendAscii(out, std::string_view(d.Digits).substr(1));
    }
    out += u'E';
    AppendExponent(out, d.Exponent - 1, false, exponentDigits);
    return out;
  }
  std::string integer, fraction;
  SplitAtPoint(d, integer, fraction);
  AppendAscii(out, integer.empty() ? "0" : integer);
  if (!fraction.empty()) {
    out += fs.DecimalSeparator;
    AppendAscii(out, fraction);
  }
  return out;
}

String ExponentText(double v, int precision, int exponentDigits, const TFormatSettings& fs) {
  const TDecimal d = ToDecimal(v, precision);
  std::string digits = d.Digits;
  digits.resize(std::size_t(precision), '0');
  String out = v < 0 && !d.IsZero() ? u"-" : u"";
  out += Char(digits[0]);
  if (precision > 1) {
    out += fs.DecimalSeparator;
    AppendAscii(out, std::string_view(digits).substr(1));
  }
  out += u'E';
  AppendExponent(out, d.IsZero() ? 0 : d.Exponent - 1, true, exponentDigits);
  return out;
}

// ffFixed and ffNumber. More integer digits than the precision holds switch
// to the general format, which then writes the number in scientific notation.
String FixedText(double v, int precision, int decimals, bool grouping, const TFormatSettings& fs) {
  const TDecimal d = ToDecimal(v, precision, decimals);
  if (d.Exponent > precision) return GeneralText(v, precision, 0, fs);
  std::string integer, fraction;
  SplitAtPoint(d, integer, fraction);
  String out = v < 0 && !d.IsZero() ? u"-" : u"";
  AppendGrouped(out, integer.empty() ? "0" : integer, grouping, fs);
  if (decimals > 0) {
    out += fs.DecimalSeparator;
    fraction.resize(std::size_t(decimals), '0');
    AppendAscii(out, fraction);
  }
  return out;
}

}  // namespace

String FloatToStrF(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  precision = std::clamp(precision, 1, MaxPrecision);
  switch (format) {
    case TFloatFormat::ffGeneral:
      return GeneralText(v, precision, std::clamp(digits, 0, MaxExponentDigits), fs);
    case TFloatFormat::ffExponent:
      return ExponentText(v, precision, std::clamp(digits, 0, MaxExponentDigits), fs);
    case TFloatFormat::ffFixed:
      return FixedText(v, precision, std::clamp(digits, 0, MaxDecimals), false, fs);
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency:  // written as ffNumber: no currency symbol is configured
      return FixedText(v, precision, std::clamp(digits, 0, MaxDecimals), true, fs);
  }
  return GeneralText(v, precision, 0, fs);
}

String FloatToStrF(double v, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(v, format, precision, digits, InvariantFormatSettings);
}

String FloatToStr(double v, const TFormatSettings& fs) { return FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0, fs); }

String FloatToStr(double v) { return FloatToStr(v, InvariantFormatSettings); }

// ---------------------------------------------------------------------------
// FormatFloat

namespace {

// One section of a picture format, cut into what it writes.
struct TPicture {
  enum class TKind { Literal, Digit, Point, Exponent };
  struct TPart {
    TKind Kind;
    String Text;  // of a literal
  };
  std::vector<TPart> Parts;
  int IntegerDigits = 0;      // placeholders before the point
  int MinIntegerDigits = 0;   // of those, the ones from the first '0' on
  int FractionDigits = 0;     // placeholders after the point
  int MinFractionDigits = 0;  // of those, the ones up to the last '0'
  bool Grouping = false;
  bool Scientific = false;
  Char ExponentChar = u'E';
  bool ExponentAlwaysSigned = false;
  int ExponentDigits = 0;

  void AddLiteral(StringView text) {
    if (Parts.empty() || Parts.back().Kind != TKind::Literal) Parts.push_back({TKind::Literal, String()});
    Parts.back().Text += text;
  }
};

// Splits a format into its sections at each ';' outside quotes; only the
// first three count.
std::vector<StringView> SplitSections(StringView format) {
  std::vector<StringView> sections;
  std::size_t start = 0;
  Char quote = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const Char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u';') {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(format.substr(start));
  if (sections.size() > 3) sections.resize(3);
  return sections;
}

// Reads "E+00" style exponent markers at `i`; returns false when there is none.
bool ParseExponent(StringView section, std::size_t& i, TPicture& p) {
  const Char c = section[i];
  if ((c != u'E' && c != u'e') || i + 1 >= section.size()) return false;
  const Char sign = section[i + 1];
  if (sign != u'+' && sign != u'-') return false;
  p.Scientific = true;
  p.ExponentChar = c;
  p.ExponentAlwaysSigned = sign == u'+';
  i += 2;
  int zeros = 0;
  for (; i < section.size() && section[i] == u'0'; ++i) ++zeros;
  p.ExponentDigits = std::min(zeros, MaxExponentDigits);
  p.Parts.push_back({TPicture::TKind::Exponent, String()});
  return true;
}

// Only literal text may follow an exponent.
TPicture ParsePicture(StringView section) {
  TPicture p;
  bool afterPoint = false;
  std::size_t i = 0;
  while (i < section.size()) {
    const Char c = section[i];
    if (c == u'"' || c == u'\'') {
      const std::size_t close = section.find(c, i + 1);
      const std::size_t end = close == StringView::npos ? section.size() : close;
      p.AddLiteral(section.substr(i + 1, end - i - 1));
      i = std::min(end + 1, section.size());
      continue;
    }
    if (p.Scientific) {
      p.AddLiteral(section.substr(i, 1));
    } else if (ParseExponent(section, i, p)) {
      continue;
    } else if (c == u'0' || c == u'#') {
      p.Parts.push_back({TPicture::TKind::Digit, String()});
      if (afterPoint) {
        ++p.FractionDigits;
        if (c == u'0') p.MinFractionDigits = p.FractionDigits;
      } else {
        ++p.IntegerDigits;
        if (c == u'0' || p.MinIntegerDigits > 0) ++p.MinIntegerDigits;
      }
    } else if (c == u'.') {
      // The first point places the separator; any later one is ignored.
      if (!afterPoint) p.Parts.push_back({TPicture::TKind::Point, String()});
      afterPoint = true;
    } else if (c == u',') {
      p.Grouping = true;
    } else {
      p.AddLiteral(section.substr(i, 1));
    }
    ++i;
  }
  return p;
}

// The digits a picture shows for a number: the integer part with at least the
// minimum digits, the fraction without trailing zeros beyond the minimum.
struct TPictureDigits {
  std::string Integer;
  std::string Fraction;
  int Exponent = 0;
  bool IsZero = false;
  bool TooLong = false;  // more integer digits than a fixed layout writes
};

TPictureDigits PictureDigits(const TPicture& p, double magnitude) {
  TPictureDigits r;
  if (p.Scientific) {
    const int significant = std::clamp(p.IntegerDigits + p.FractionDigits, 1, MaxPrecision);
    const TDecimal d = ToDecimal(magnitude, significant);
    r.IsZero = d.IsZero();
    r.Exponent = d.IsZero() ? 0 : d.Exponent - p.IntegerDigits;
    std::string digits = d.Digits;
    digits.resize(std::max(digits.size(), std::size_t(p.IntegerDigits)), '0');
    r.Integer = digits.substr(0, std::size_t(p.IntegerDigits));
    r.Fraction = digits.substr(std::size_t(p.IntegerDigits));
    r.Integer.erase(0, std::min(r.Integer.find_first_not_of('0'), r.Integer.size()));
    while (!r.Fraction.empty() && r.Fraction.back() == '0') r.Fraction.pop_back();
  } else {
    const TDecimal d = ToDecimal(magnitude, MaxPrecision, p.FractionDigits);
    r.IsZero = d.IsZero();
    r.TooLong = d.Exponent > MaxPrecision;
    SplitAtPoint(d, r.Integer, r.Fraction);
  }
  if (int(r.Integer.size()) < p.MinIntegerDigits)
    r.Integer.insert(0, std::size_t(p.MinIntegerDigits) - r.Integer.size(), '0');
  if (int(r.Fraction.size()) < p.MinFractionDigits) r.Fraction.resize(std::size_t(p.MinFractionDigits), '0');
  return r;
}

// Writes the integer digits that the placeholder `index` (0-based, from the
// left) stands for. The first placeholder also takes every digit the picture
// has no room for.
void AppendIntegerDigits(String& out, const TPicture& p, const std::string& integer, int index,
                         const TFormatSettings& fs) {
  const int length = int(integer.size());
  // Digit at `place` counted from the point (1 = units), then its separator.
  auto appendPlace = [&](int place) {
    out += Char(integer[std::size_t(length - place)]);
    if (p.Grouping && place > 1 && (place - 1) % 3 == 0) out += fs.ThousandSeparator;
  };
  const int place = p.IntegerDigits - index;
  if (index == 0)
    for (int extra = length; extra > place; --extra) appendPlace(extra);
  if (place <= length) appendPlace(place);
}

// Lays the digits out along the picture. Without integer placeholders the
// integer digits go before the point or the exponent; a picture without any
// placeholder writes only its text, as a "zero" or "n/a" section wants.
String RenderPicture(const TPicture& p, const TPictureDigits& digits, bool minus, const TFormatSettings& fs) {
  String out = minus ? u"-" : u"";
  int digitIndex = 0;
  bool integerWritten = p.IntegerDigits > 0;
  auto appendAllIntegerDigits = [&] {
    AppendGrouped(out, digits.Integer, p.Grouping, fs);
    integerWritten = true;
  };
  for (const TPicture::TPart& part : p.Parts) {
    switch (part.Kind) {
      case TPicture::TKind::Literal:
        out += part.Text;
        break;
      case TPicture::TKind::Digit:
        if (digitIndex < p.IntegerDigits) {
          AppendIntegerDigits(out, p, digits.Integer, digitIndex, fs);
        } else {
          const std::size_t f = std::size_t(digitIndex - p.IntegerDigits);
          if (f < digits.Fraction.size()) out += Char(digits.Fraction[f]);
        }
        ++digitIndex;
        break;
      case TPicture::TKind::Point:
        if (!integerWritten) appendAllIntegerDigits();
        if (!digits.Fraction.empty()) out += fs.DecimalSeparator;
        break;
      case TPicture::TKind::Exponent:
        if (!integerWritten) appendAllIntegerDigits();
        out += p.ExponentChar;
        AppendExponent(out, digits.Exponent, p.ExponentAlwaysSigned, p.ExponentDigits);
        break;
    }
  }
  return out;
}

}  // namespace

String FormatFloat(StringView format, double v, const TFormatSettings& fs) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  const std::vector<StringView> sections = SplitSections(format);
  auto general = [&] { return FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0, fs); };
  if (sections[0].empty()) return general();

  auto sectionOr = [&](std::size_t n) {
    return n < sections.size() && !sections[n].empty() ? sections[n] : sections[0];
  };
  // A negative number written with the first section gets a minus sign; its
  // own section, when there is one, writes whatever sign it likes.
  const bool negative = v < 0;
  const bool ownNegative = negative && sections.size() > 1 && !sections[1].empty();
  const TPicture picture = ParsePicture(v == 0 ? sectionOr(2) : negative ? sectionOr(1) : sections[0]);
  const TPictureDigits digits = PictureDigits(picture, std::fabs(v));
  if (digits.TooLong) return general();
  if (digits.IsZero && v != 0) {
    // Rounded away to nothing: written as zero, without a sign.
    const TPicture zero = ParsePicture(sectionOr(2));
    return RenderPicture(zero, PictureDigits(zero, 0.0), false, fs);
  }
  return RenderPicture(picture, digits, negative && !ownNegative, fs);
}

String FormatFloat(StringView format, double v) { return FormatFloat(format, v, InvariantFormatSettings); }

// ---------------------------------------------------------------------------
// Format

namespace {

// One conversion of a format string: %[index:][-][width][.precision]type.
struct TFormatSpec {
  bool LeftAlign = false;
  int Width = -1;
  int Precision = -1;
  Char Type = 0;  // upper case
};

class TFormatter {
public:
  TFormatter(StringView format, std::initializer_list<TVarRec> args, const TFormatSettings& fs)
      : FFormat(format), FArgs(args.begin()), FArgCount(args.size()), FSettings(fs) {}

  String Run() {
    String out;
    std::size_t i = 0;
    while (i < FFormat.size()) {
      const std::size_t percent = FFormat.find(u'%', i);
      out.append(FFormat.substr(i, percent == StringView::npos ? StringView::npos : percent - i));
      if (percent == StringView::npos) break;
      FPos = percent + 1;
      if (FPos < FFormat.size() && FFormat[FPos] == u'%') {
        out += u'%';
        ++FPos;
      } else {
        out += Convert(ParseSpec());
      }
      i = FPos;
    }
    return out;
  }

private:
  [[noreturn]] void RaiseInvalid() const {
    throw EConvertError(u"Format '" + String(FFormat) + u"' invalid or incompatible with argument");
  }

  const TVarRec& NextArg() {
    if (FArgIndex >= FArgCount) throw EConvertError(u"No argument for format '" + String(FFormat) + u"'");
    return FArgs[FArgIndex++];
  }

  Char Peek() const { return FPos < FFormat.size() ? FFormat[FPos] : Char(0); }

  // A count written as digits or as '*' taking an integer argument; -1 when absent.
  int ParseCount() {
    if (Peek() == u'*') {
      ++FPos;
      const auto* v = std::get_if<int64_t>(&NextArg().Value());
      if (!v || *v > std::numeric_limits<int>::max()) RaiseInvalid();
      return *v < 0 ? -1 : int(*v);
    }
    if (Peek() < u'0' || Peek() > u'9') return -1;
    int64_t n = 0;
    for (; Peek() >= u'0' && Peek() <= u'9'; ++FPos) {
      n = n * 10 + (Peek() - u'0');
      if (n > std::numeric_limits<int>::max()) RaiseInvalid();
    }
    return int(n);
  }

  TFormatSpec ParseSpec() {
    TFormatSpec spec;
    int count = ParseCount();
    if (Peek() == u':') {
      // An index sets the argument of this and the following conversions.
      ++FPos;
      if (count < 0) RaiseInvalid();
      FArgIndex = std::size_t(count);
      count = -1;
    }
    if (count < 0) {
      if (Peek() == u'-') {
        spec.LeftAlign = true;
        ++FPos;
      }
      count = ParseCount();
    }
    spec.Width = count;
    if (Peek() == u'.') {
      ++FPos;
      spec.Precision = ParseCount();
    }
    spec.Type = AsciiUpper(Peek());
    if (FPos < FFormat.size()) ++FPos;
    return spec;
  }

  String Convert(const TFormatSpec& spec) {
    if (spec.Type == 0 || StringView(u"DUXEFGNMPS").find(spec.Type) == StringView::npos) RaiseInvalid();
    const TVarRec& arg = NextArg();
    String text;
    switch (spec.Type) {
      case u'D':
        text = DecimalText(IntArg(arg), spec.Precision);
        break;
      case u'U':
        text = DigitsText(AsUnsigned(IntArg(arg)), 10, spec.Precision);
        break;
      case u'X':
        text = DigitsText(AsUnsigned(IntArg(arg)), 16, spec.Precision);
        break;
      case u'P':
        text = DigitsText(reinterpret_cast<uintptr_t>(PointerArg(arg)), 16, int(sizeof(void*) * 2));
        break;
      case u'S':
        text = StringArg(arg, spec.Precision);
        break;
      default:
        text = FloatText(spec.Type, FloatArg(arg), spec.Precision);
        break;
    }
    return Pad(std::move(text), spec);
  }

  int64_t IntArg(const TVarRec& arg) const {
    const auto* v = std::get_if<int64_t>(&arg.Value());
    if (!v) RaiseInvalid();
    return *v;
  }
  double FloatArg(const TVarRec& arg) const {
    const auto* v = std::get_if<double>(&arg.Value());
    if (!v) RaiseInvalid();
    return *v;
  }
  const void* PointerArg(const TVarRec& arg) const {
    const auto* v = std::get_if<const void*>(&arg.Value());
    if (!v) RaiseInvalid();
    return *v;
  }
  String StringArg(const TVarRec& arg, int precision) const {
    const auto* v = std::get_if<String>(&arg.Value());
    if (!v) RaiseInvalid();
    return precision >= 0 ? v->substr(0, std::size_t(precision)) : *v;
  }

  // The argument keeps no record of its C++ type, so a negative value that
  // fits 32 bits is taken for a 32-bit integer: %x of -1 is "FFFFFFFF", as
  // the platform writes its Integer and HRESULT values.
  static uint64_t AsUnsigned(int64_t v) {
    if (v < 0 && v >= std::numeric_limits<int32_t>::min()) return uint32_t(v);
    return uint64_t(v);
  }

  static String DigitsText(uint64_t v, int base, int minDigits) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, base);
    String text;
    if (minDigits > res.ptr - buf) text.assign(std::size_t(minDigits - (res.ptr - buf)), u'0');
    for (const char* c = buf; c != res.ptr; ++c) text += AsciiUpper(Char(*c));
    return text;
  }

  static String DecimalText(int64_t v, int minDigits) {
    const uint64_t magnitude = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    return (v < 0 ? u"-" : u"") + DigitsText(magnitude, 10, minDigits);
  }

  String FloatText(Char type, double v, int precision) const {
    switch (type) {
      case u'E':
        return FloatToStrF(v, TFloatFormat::ffExponent, precision < 0 ? 15 : precision, 3, FSettings);
      case u'G':
        return FloatToStrF(v, TFloatFormat::ffGeneral, precision < 0 ? 15 : precision, 0, FSettings);
      case u'F':
        return FloatToStrF(v, TFloatFormat::ffFixed, MaxPrecision, precision < 0 ? 2 : precision, FSettings);
      default:  // N and M; M has no currency symbol
        return FloatToStrF(v, TFloatFormat::ffNumber, MaxPrecision, precision < 0 ? 2 : precision, FSettings);
    }
  }

  static String Pad(String text, const TFormatSpec& spec) {
    if (spec.Width <= int(text.size())) return text;
    const std::size_t fill = std::size_t(spec.Width) - text.size();
    if (spec.LeftAlign)
      text.append(fill, u' ');
    else
      text.insert(0, fill, u' ');
    return text;
  }

  StringView FFormat;
  const TVarRec* FArgs;
  std::size_t FArgCount;
  const TFormatSettings& FSettings;
  std::size_t FPos = 0;
  std::size_t FArgIndex = 0;
};

}  // namespace

String Format(StringView fmt, std::initializer_list<TVarRec> args, const TFormatSettings& fs) {
  return TFormatter(fmt, args, fs).Run();
}

String Format(StringView fmt, std::initializer_list<TVarRec> args) {
  return Format(fmt, args, InvariantFormatSettings);
}

}  // namespace System
