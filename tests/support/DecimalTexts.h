// Decimal number texts for the tests of the number readers: a table of
// tricky ones, a seeded generator of many more, and the reference value of
// each, straight from std::from_chars.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace DecimalTexts {

// Texts around the limits of exact conversion: mantissas at 2^24 and 2^53,
// more digits than a uint64_t holds, long runs of zeros, exponents at and
// beyond the exact powers of ten, and forms with a lone point or a sign.
inline std::vector<std::string> Tricky() {
  const std::string zeros(40, '0');
  return {"0", "-0", "+0", "0.0", "-0.0", "-0e-400", "0e400", ".5", "5.", "+3", "-.5", "+.5e1", "00000.00001",
          // 2^24 and its neighbours, in several spellings
          "16777216", "16777217", "16777215", "16777218", "1677721.7", "16777217e-7", "1.6777217e7", "33554431",
          "33554433", "16777216e10", "16777217e10", "16777216e-10", "16777217e-10",
          // 2^53 and its neighbours
          "9007199254740992", "9007199254740993", "9007199254740991", "9007199254740994", "900719925474099.3",
          "9007199254740993e-22", "9007199254740992e22", "9007199254740991e22", "9007199254740991e-22",
          "9007199254740991e23", "9007199254740991e-23", "18014398509481985",
          // 19 and 20 digits, and more
          "9999999999999999999", "18446744073709551615", "18446744073709551616", "99999999999999999999",
          "1234567890123456789012345678901234567890", "0.1234567890123456789012345678901234567890",
          // exponents at and beyond the exact powers of ten
          "1e10", "1e11", "1e-10", "1e-11", "3e10", "3e-10", "1e22", "1e23", "1e-22", "1e-23", "7e22", "7e-22",
          "123e20", "123e-25", "1.5e22", "1.5e-21",
          // long runs of zeros on either side
          "0." + zeros + "1", "1" + zeros, "1" + zeros + "e-40", "0." + zeros + "1e40", zeros + "1.5", "1.5" + zeros,
          "1." + zeros + "1",
          // the classic halfway and hard cases
          "0.1", "0.2", "0.3", "2.2250738585072011e-308", "2.2250738585072014e-308", "4.9e-324", "1e-400", "-1e-400",
          "1.7976931348623157e308", "1.7976931348623159e308", "1e400", "3.4028234e38", "3.4028236e38", "1.17549435e-38",
          "1.4e-45", "7.0e-46", "8.5e-46", "0.000000000000000000000000000000000000000000001",
          "9007199254740993.0000000000000000000000000001", "1.00000005960464477539062500001",
          "1.000000059604644775390625", "3.14159265358979323846264338327950288", "2.7182818284590452354e0",
          "123.456e-3", "4503599627370497.5",
          // within half a double's step of a point halfway between two floats:
          // rounded to a double first, they would round to the wrong float
          "38.45816612243652", "47.53610038757324", "40.16805076599121", "59.89546775817871", "5.089510202407837",
          "63.18557548522949",
          // exponents with many digits
          "1e0000000000000000000000000001", "1e-0000000000000000000000000001", "1e99999999999999999999",
          "1e-99999999999999999999"};
}

// Reproducible random number texts: plain integers, fixed and scientific
// forms with up to 25 digits and exponents around the exact range, shortest
// spellings of random floats and doubles, and integers next to 2^24 and
// 2^53 with the point moved.
class TGenerator {
public:
  explicit TGenerator(uint64_t Seed) : FRandom(Seed) {}

  std::string Next() {
    switch (Pick(6)) {
      case 0:
        return Digits(1 + Pick(20), Pick(3) == 0);
      case 1:
        return Scientific();
      case 2:
        return Shortest(true);
      case 3:
        return Shortest(false);
      case 4:
        return NearPowerOfTwo();
      default:
        return Fixed();
    }
  }

private:
  uint32_t Pick(uint32_t N) { return uint32_t(FRandom() % N); }

  std::string Sign() {
    switch (Pick(4)) {
      case 0:
        return "-";
      case 1:
        return "+";
      default:
        return "";
    }
  }
  std::string Digits(uint32_t Count, bool LeadingZeros) {
    std::string s;
    if (LeadingZeros) s.append(Pick(5), '0');
    for (uint32_t i = 0; i < Count; ++i) s += char('0' + Pick(10));
    return s;
  }
  // Digits with the point somewhere among them, or before or after them.
  std::string Fixed() {
    std::string digits = Digits(1 + Pick(25), Pick(4) == 0);
    digits.insert(digits.begin() + Pick(uint32_t(digits.size()) + 1), '.');
    return Sign() + digits;
  }
  std::string Scientific() {
    std::string mantissa = Pick(2) == 0 ? Digits(1 + Pick(20), Pick(4) == 0) : Fixed();
    if (!mantissa.empty() && (mantissa[0] == '-' || mantissa[0] == '+')) mantissa.erase(0, 1);
    const int exponent = Pick(8) == 0 ? int(Pick(700)) - 350 : int(Pick(61)) - 30;
    std::string e = Pick(2) == 0 ? "e" : "E";
    if (exponent >= 0 && Pick(3) == 0) e += '+';
    return Sign() + mantissa + e + std::to_string(exponent);
  }
  // The shortest text that reads back to a random value, as the writers of
  // the library and of other programs produce them.
  std::string Shortest(bool Single) {
    char text[64];
    const auto bits = FRandom();
    char* end;
    if (Single) {
      float v;
      const uint32_t b = uint32_t(bits);
      std::memcpy(&v, &b, sizeof v);
      if (!(v == v) || v - v != 0) v = 1.5f;  // NaN or infinity
      // Mostly the magnitudes of drawings, sometimes anything.
      if (Pick(4) != 0) v = float(double(bits % 2000000) / double(1 + Pick(10000)));
      end = std::to_chars(text, text + sizeof text, v).ptr;
    } else {
      double v;
      std::memcpy(&v, &bits, sizeof v);
      if (!(v == v) || v - v != 0) v = 1.5;
      if (Pick(4) != 0) v = double(bits % 200000000) / double(1 + Pick(100000));
      end = std::to_chars(text, text + sizeof text, v).ptr;
    }
    return std::string(text, end);
  }
  std::string NearPowerOfTwo() {
    const uint64_t base = Pick(2) == 0 ? (uint64_t(1) << 24) : (uint64_t(1) << 53);
    const uint64_t value = base - 3 + Pick(7) + (Pick(2) == 0 ? base : 0);
    std::string digits = std::to_string(value);
    if (Pick(2) == 0) digits.insert(digits.begin() + Pick(uint32_t(digits.size()) + 1), '.');
    if (Pick(2) == 0) {
      digits += 'e';
      digits += std::to_string(int(Pick(51)) - 25);
    }
    return Sign() + digits;
  }

  std::mt19937_64 FRandom;
};

// What std::from_chars makes of Text (a leading '+' dropped, which it does
// not take): the value and whether it converted without a range error.
template <class Float>
bool Reference(const std::string& Text, Float& Value) {
  const char* first = Text.data();
  if (*first == '+') ++first;
  Value = 0;
  const auto result = std::from_chars(first, Text.data() + Text.size(), Value);
  return result.ec == std::errc() && result.ptr == Text.data() + Text.size();
}

// The bits of a value, so that -0 and 0 differ and NaNs compare.
template <class Float>
auto Bits(Float Value) {
  using TInt = std::conditional_t<sizeof(Float) == 4, uint32_t, uint64_t>;
  TInt bits;
  std::memcpy(&bits, &Value, sizeof bits);
  return bits;
}

}  // namespace DecimalTexts
