// Reading decimal numbers without the C locale: one scanner for the number
// grammar that every reader of numbers in the library shares, and a quick,
// exact conversion of the numbers that most texts hold.
//
// The scanner checks the text against
//   [sign](digits[sep[digits]] | sep digits)[(e|E)[sign]digits]
// and gathers the significant digits and the power of ten on the way. A
// number whose significant digits fit the floating point type exactly, and
// whose power of ten is exact in it as well, is one multiplication or one
// division of two exact values, which IEEE arithmetic rounds correctly: the
// same value std::from_chars gives (Clinger's fast path). For every other
// number TryFastDecimal declines, and ConvertDecimal converts the text with
// std::from_chars, so the two ways always agree to the bit.
#pragma once

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include "platform/rtl/System.h"

namespace System {

// What ScanDecimal read of a number.
struct TDecimalScan {
  bool Negative = false;
  // The significant digits (from the first non-zero one on) as an integer,
  // when there are at most MaxDigits of them; then the value is
  // Mantissa * 10^Scale.
  uint64_t Mantissa = 0;
  // How many significant digits the number has (0 for a zero).
  int64_t Digits = 0;
  // The power of ten of the last digit: the exponent less the number of
  // digits after the separator (saturated far beyond any floating point
  // range).
  int64_t Scale = 0;

  static constexpr int64_t MaxDigits = 19;  // any 19 digits fit a uint64_t
  static constexpr int64_t ExponentCap = 1'000'000'000'000LL;

  // The value is 0.ddd * 10^Point with d the significant digits: positive
  // for a number of at least 1, so that a value beyond a type's range can be
  // told apart as too large or too small.
  int64_t Point() const { return Digits + Scale; }
};

// Scans the longest number at the start of [First, Last) with Separator as
// the decimal separator and returns where it ends; First when there is no
// number (no digit before the exponent). An exponent letter without digits
// after it (and its sign) is not part of the number. The text is UTF-16
// units or bytes (UTF-8: the number grammar is ASCII, and no byte of a
// longer character is taken for one).
template <class TChar>
inline const TChar* ScanDecimal(const TChar* First, const TChar* Last, std::type_identity_t<TChar> Separator,
                                TDecimalScan& Scan) {
  const auto isDigit = [](TChar c) { return c >= u'0' && c <= u'9'; };
  Scan = TDecimalScan();
  const TChar* p = First;
  if (p < Last && (*p == u'+' || *p == u'-')) Scan.Negative = *p++ == u'-';
  uint64_t mantissa = 0;
  int64_t digits = 0, fraction = 0;
  const TChar* start = p;
  const auto digit = [&](TChar c) {
    if (digits == 0 && c == u'0') return;  // a leading zero
    if (digits < TDecimalScan::MaxDigits) mantissa = mantissa * 10 + uint64_t(c - u'0');
    ++digits;
  };
  for (; p < Last && isDigit(*p); ++p) digit(*p);
  bool hasDigits = p > start;
  if (p < Last && *p == Separator) {
    start = ++p;
    for (; p < Last && isDigit(*p); ++p) digit(*p);
    fraction = p - start;
    hasDigits = hasDigits || p > start;
  }
  if (!hasDigits) return First;
  int64_t exponent = 0;
  if (p < Last && (*p == u'e' || *p == u'E')) {
    const TChar* e = p + 1;
    bool negative = false;
    if (e < Last && (*e == u'+' || *e == u'-')) negative = *e++ == u'-';
    if (e < Last && isDigit(*e)) {
      for (p = e; p < Last && isDigit(*p); ++p)
        exponent = std::min(exponent * 10 + (*p - u'0'), TDecimalScan::ExponentCap);
      if (negative) exponent = -exponent;
    }
  }
  Scan.Mantissa = mantissa;
  Scan.Digits = digits;
  Scan.Scale = exponent - fraction;
  return p;
}

// Whether a float or double operation rounds once, in its own format: the
// quick conversions below rely on it and decline every number otherwise.
constexpr bool DecimalArithmeticExact = FLT_EVAL_METHOD == 0;

// The powers of ten 10^0 to 10^22 in Float; those up to 10^22 are exact in a
// double (5^22 < 2^53), those up to 10^10 in a float (5^10 < 2^24).
template <class Float>
inline constexpr Float DecimalPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of a scanned number when a single correctly rounded operation
// gives it; false (Value untouched) when the caller has to convert the text
// the slow way. Float is float or double; a float is computed in float, never
// through a double, which would round twice.
template <class Float>
inline bool TryFastDecimal(const TDecimalScan& Scan, Float& Value) {
  static_assert(std::is_same_v<Float, float> || std::is_same_v<Float, double>);
  // Arithmetic in a wider format would round twice.
  if constexpr (!DecimalArithmeticExact) return false;
  // The largest integer below which every integer is exact, and the largest
  // exact power of ten.
  constexpr uint64_t maxMantissa = uint64_t(1) << std::numeric_limits<Float>::digits;
  constexpr int64_t maxScale = std::is_same_v<Float, double> ? 22 : 10;
  constexpr const Float* powers = DecimalPowers<Float>;
  if (Scan.Digits > TDecimalScan::MaxDigits || Scan.Mantissa > maxMantissa) return false;
  if (Scan.Scale > maxScale || Scan.Scale < -maxScale) return false;
  Float v = Float(Scan.Mantissa);
  if (Scan.Scale >= 0)
    v = v * powers[Scan.Scale];
  else
    v = v / powers[-Scan.Scale];
  Value = Scan.Negative ? -v : v;
  return true;
}

// The value of the number ScanDecimal read from [First, Last), converted
// with std::from_chars, which rounds every number correctly whatever the C
// locale. A value too large for Float fails (Value untouched); one too small
// for it becomes a zero of its sign.
template <class Float, class TChar>
inline bool ConvertDecimal(const TChar* First, const TChar* Last, std::type_identity_t<TChar> Separator,
                           const TDecimalScan& Scan, Float& Value) {
  // from_chars takes no '+' and only '.' as the separator; a '0' before a
  // leading separator keeps ".5" in its grammar.
  char small[96];
  std::string large;
  const std::size_t room = std::size_t(Last - First) + 1;
  char* const text = room <= sizeof small ? small : (large.resize(room), large.data());
  char* out = text;
  const TChar* p = First;
  if (p < Last && (*p == u'+' || *p == u'-')) {
    if (*p == u'-') *out++ = '-';
    ++p;
  }
  if (p < Last && *p == Separator) *out++ = '0';
  for (; p < Last; ++p) *out++ = *p == Separator ? '.' : char(*p);
  Float v{};
  const auto result = std::from_chars(text, out, v);
  if (result.ec == std::errc::result_out_of_range) {
    if (Scan.Point() > 0) return false;
    Value = Scan.Negative ? -Float(0) : Float(0);
    return true;
  }
  if (result.ec != std::errc() || result.ptr != out) return false;
  Value = v;
  return true;
}

}  // namespace System
