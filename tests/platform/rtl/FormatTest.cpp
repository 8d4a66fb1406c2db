/*
 * Tests the runtime library's conversions between doubles and UTF-16 text: FloatToStr,
 * FloatToStrF, FormatFloat, Format, StrToFloat and TryStrToFloat. Most tests walk a table of
 * inputs and expected strings and compare both sides as UTF-8. A comma-decimal TFormatSettings
 * checks that the separators come from the settings. ScopedLocale switches the process C locale to
 * show that it never changes a result. A seeded random round trip checks that FloatToStr text
 * parses back to a value that prints the same.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/rtl/System.SysUtils.h"

using namespace System;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The expectations show the first character acting as the decimal separator and the second as the
// thousands separator: 1234.5 in ffNumber becomes "1.234,50".
const TFormatSettings CommaDecimal{u',', u'.'};

// Converting both sides to std::string gives EXPECT_EQ one type to compare and lets a failure
// message print the two texts.
std::string Utf8(const String& s) { return StringToUTF8(s); }

// ---------------------------------------------------------------------------
// FloatToStr

struct TFloatCase {
  double Value;
  const char16_t* Expected;
};

// Fixed notation is expected only while the decimal exponent stays between -5 and 14. 0.0001 stays
// fixed but 0.00001 becomes "1E-5", and a 15-digit integer stays fixed while 1e15 does not.
// Rounding works on the stored binary value, not on the literal, as the two half-way rows show.
TEST(FloatToStr, GeneralFormatWithFifteenDigits) {
  const TFloatCase cases[] = {
      {0.0, u"0"},
      {-0.0, u"0"},
      {1.0, u"1"},
      {-0.25, u"-0.25"},
      {12.5, u"12.5"},
      {0.1, u"0.1"},
      {0.0001, u"0.0001"},
      {0.000123456, u"0.000123456"},
      {0.00001, u"1E-5"},
      {1e-6, u"1E-6"},
      {-1e-10, u"-1E-10"},
      {1.5e20, u"1.5E20"},
      {1e15, u"1E15"},
      {123456789012345.0, u"123456789012345"},
      {999999999999999.9, u"1E15"},  // rounding adds a digit
      {double(0.1f), u"0.100000001490116"},
      {1.0 / 3.0, u"0.333333333333333"},
      {2.0 / 3.0, u"0.666666666666667"},
      {0.1234567890123455, u"0.123456789012345"},  // a shade under the half: ...454997
      {0.5000000000000006, u"0.500000000000001"},  // a shade over it: ...0555
      {1.7976931348623157e308, u"1.79769313486232E308"},
      {5e-324, u"4.94065645841247E-324"},
      {NaN, u"NAN"},
      {Inf, u"INF"},
      {-Inf, u"-INF"},
  };
  // Streaming the input value names the failing row, since the loop otherwise reports only the two
  // strings.
  for (const auto& c : cases) EXPECT_EQ(Utf8(FloatToStr(c.Value)), Utf8(c.Expected)) << c.Value;
}

TEST(FloatToStr, UsesTheDecimalSeparatorOfTheSettings) {
  EXPECT_EQ(FloatToStr(-1.25, CommaDecimal), u"-1,25");
  EXPECT_EQ(FloatToStr(2.5e-7, CommaDecimal), u"2,5E-7");
}

// ---------------------------------------------------------------------------
// FloatToStrF

struct TFloatFCase {
  double Value;
  TFloatFormat Format;
  // Precision counts significant digits. Digits is the minimum number of exponent digits for
  // ffExponent and ffGeneral, and the number of decimals for ffFixed, ffNumber and ffCurrency.
  int Precision;
  int Digits;
  const char16_t* Expected;
};

// 2.675 is stored as 2.67499999999999982, which is 2.67500000000000 at 15 significant digits. The
// expected "2.68" therefore means ffFixed rounds to the precision before rounding to the decimals,
// while FormatFloat below expects "2.67". With precision 3, 0.001234 keeps only "123" and is
// zero-padded to six decimals.
TEST(FloatToStrF, EachFormat) {
  using enum TFloatFormat;
  const TFloatFCase cases[] = {
      {100, ffExponent, 15, 3, u"1.00000000000000E+002"},
      {-0.00123, ffExponent, 3, 2, u"-1.23E-03"},
      {0, ffExponent, 4, 0, u"0.000E+0"},
      {5, ffExponent, 1, 2, u"5E+00"},
      {1.5e300, ffExponent, 2, 1, u"1.5E+300"},
      {12345, ffGeneral, 4, 0, u"1.235E4"},  // an exact half goes away from zero
      {0.125, ffGeneral, 2, 0, u"0.13"},
      {123.456, ffGeneral, 4, 0, u"123.5"},
      {1e-5, ffGeneral, 15, 3, u"1E-005"},
      {1.5e20, ffGeneral, 15, 2, u"1.5E20"},
      {1234.5678, ffFixed, 15, 2, u"1234.57"},
      {2.675, ffFixed, 15, 2, u"2.68"},
      {0.5, ffFixed, 15, 0, u"1"},
      {-0.001, ffFixed, 15, 2, u"0.00"},  // no "-0.00"
      {0.001234, ffFixed, 3, 6, u"0.001230"},
      {123456, ffFixed, 3, 2, u"1.23E5"},  // more integer digits than the precision
      {1234567.891, ffNumber, 15, 2, u"1,234,567.89"},
      {-999.999, ffNumber, 15, 2, u"-1,000.00"},
      {123, ffNumber, 15, 0, u"123"},
      {1234.5, ffCurrency, 15, 2, u"1,234.50"},
      {NaN, ffFixed, 15, 2, u"NAN"},
      {-Inf, ffNumber, 15, 2, u"-INF"},
  };
  // The message lists all four inputs, because the format prints only as its integer value.
  for (const auto& c : cases)
    EXPECT_EQ(Utf8(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits)), Utf8(c.Expected))
        << c.Value << " format " << int(c.Format) << " precision " << c.Precision << " digits " << c.Digits;
}

// The rows show the clamping ranges: precision 0 becomes 1, 99 becomes 18 (exposing 0.1's binary
// error), negative Digits becomes 0 so 1.5 rounds to "2", and nine exponent digits are cut to
// four.
TEST(FloatToStrF, OutOfRangeArgumentsAreClamped) {
  EXPECT_EQ(FloatToStrF(0.1, TFloatFormat::ffGeneral, 0, 0), u"0.1");                    // precision 1
  EXPECT_EQ(FloatToStrF(0.1, TFloatFormat::ffGeneral, 99, 0), u"0.100000000000000006");  // 18 digits
  EXPECT_EQ(FloatToStrF(1.5, TFloatFormat::ffFixed, 15, -3), u"2");
  EXPECT_EQ(FloatToStrF(1e-5, TFloatFormat::ffExponent, 2, 9), u"1.0E-0005");
}

TEST(FloatToStrF, UsesBothSeparatorsOfTheSettings) {
  EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffNumber, 15, 2, CommaDecimal), u"1.234,50");
  EXPECT_EQ(FloatToStrF(1.5, TFloatFormat::ffExponent, 3, 1, CommaDecimal), u"1,50E+0");
}

// ---------------------------------------------------------------------------
// FormatFloat

struct TPictureCase {
  const char16_t* Format;
  double Value;
  const char16_t* Expected;
};

// '0' forces a digit and '#' prints one only when needed, so 0 under "#" gives an empty string. A
// ',' anywhere turns on grouping. Quoted text is copied as it stands. "E-" omits the plus on
// positive exponents. Up to three ';' sections select positive, negative and zero; zero is judged
// after rounding, and an empty section falls back to the positive one.
TEST(FormatFloat, Pictures) {
  const TPictureCase cases[] = {
      // placeholders and rounding
      {u"0.###", 1.23456, u"1.235"},
      {u"0.###", 2, u"2"},
      {u"0.###", -0.0004, u"0"},
      {u"0.###", 1e21, u"1E21"},  // more than 18 integer digits: general format
      {u"0", 1e17, u"100000000000000000"},
      {u"0", 2.5, u"3"},
      {u"0", -2.5, u"-3"},
      {u"0.00", 2.675, u"2.67"},  // 2.67499999999999982
      {u"0.00", 0.125, u"0.13"},
      {u"0.0", 99.96, u"100.0"},
      {u"0.0", 1e-10, u"0.0"},
      {u"0.000", 123.4, u"123.400"},
      {u"0.##", 1.999, u"2"},
      {u"#", 0, u""},
      {u"#.##", 0.5, u".5"},
      {u".00", 12.5, u"12.50"},
      {u"00000", 42, u"00042"},
      {u"0#", 5, u"05"},
      {u"#.###", 1000000, u"1000000"},
      // thousands
      {u"#,##0.00", 1234567.891, u"1,234,567.89"},
      {u"#,##0", 1000, u"1,000"},
      {u"#,##0", 999, u"999"},
      {u"#,##0", -1234567, u"-1,234,567"},
      {u"0,0", 1234, u"1,234"},
      {u"0.00,", 1234, u"1,234.00"},  // a ',' anywhere asks for separators
      // literals
      {u"00-00", 1234, u"12-34"},
      {u"\"$\"#,##0.00", 5.5, u"$5.50"},
      {u"'x'0", 1, u"x1"},
      {u"\"a;b\"0", 5, u"a;b5"},
      {u"0 \"m\"", -3, u"-3 m"},
      {u"\"n=\"", 7.4, u"n="},  // no placeholder, no digits
      // scientific
      {u"0.00E+00", 12345, u"1.23E+04"},
      {u"0.00E+00", 0.00012345, u"1.23E-04"},
      {u"0.00E+00", 0, u"0.00E+00"},
      {u"0.0E-0", 12345, u"1.2E4"},
      {u"0.0e+000", 0.5, u"5.0e-001"},
      {u"0.###E+0", 0, u"0E+0"},
      {u"00.0E+0", 12345, u"12.3E+3"},
      {u"0.00E+00", 1e21, u"1.00E+21"},
      {u"0.0E+0 \"V\"", 1500, u"1.5E+3 V"},
      // sections
      {u"0.00;(0.00)", -5.5, u"(5.50)"},
      {u"0.00;(0.00)", 5.5, u"5.50"},
      {u"0.00;(0.00);\"zero\"", 0, u"zero"},
      {u"0.00;(0.00);\"zero\"", -0.001, u"zero"},  // rounds to zero
      {u"0.00;;\"zero\"", -5, u"-5.00"},           // empty negative section
      {u"0;-0;", 0, u"0"},
      {u"0;\"neg\";\"zero\";\"ignored\"", -1, u"neg"},
      // general format
      {u"", 1.5, u"1.5"},
      {u";0", -1.5, u"-1.5"},
      {u"0.00", NaN, u"NAN"},
      {u"0.00", Inf, u"INF"},
      {u"0.00", -Inf, u"-INF"},
  };
  // The failing picture and value are both streamed, since the picture decides which rule applies.
  for (const auto& c : cases)
    EXPECT_EQ(Utf8(FormatFloat(c.Format, c.Value)), Utf8(c.Expected)) << Utf8(c.Format) << " of " << c.Value;
}

// The ',' and '.' in a picture only mark positions; the characters printed there come from the
// settings.
TEST(FormatFloat, UsesBothSeparatorsOfTheSettings) {
  EXPECT_EQ(FormatFloat(u"#,##0.00", 1234567.891, CommaDecimal), u"1.234.567,89");
  EXPECT_EQ(FormatFloat(u"0.0E+0", 1500, CommaDecimal), u"1,5E+3");
}

// ---------------------------------------------------------------------------
// Format

struct TFormatCase {
  const char16_t* Expected;
  // Each Actual is computed while the array is built, so an unexpected exception ends the whole
  // test rather than one row.
  String Actual;
};

// The rows show %u and %x reading an integer as 32 bits ("-1" gives "4294967295"), while 64-bit
// arguments keep every digit. %e defaults to 15 digits and a three-digit exponent, %f and %n to
// two decimals, and %m prints no currency symbol here. An explicit index moves the argument
// position, so the %s after "%0:s" takes argument 1.
TEST(Format, Conversions) {
  // The pointer is only printed as hex and never dereferenced.
  const void* pointer = reinterpret_cast<const void*>(uintptr_t(0x1234abcd));
  const TFormatCase cases[] = {
      {u"abc", Format(u"%s", {u"abc"})},
      {u"   ab|cd   |", Format(u"%5s|%-5s|", {u"ab", String(u"cd")})},
      {u"ab", Format(u"%.2s", {u"abcdef"})},
      {u"x", Format(u"%s", {u'x'})},
      {u"a", Format(u"%S", {u"a"})},
      {u"-42", Format(u"%d", {-42})},
      {u"   42", Format(u"%5d", {42})},
      {u"-00012", Format(u"%.5d", {-12})},
      {u"7   |", Format(u"%-4d|", {7})},
      {u"-9223372036854775808", Format(u"%d", {std::numeric_limits<int64_t>::min()})},
      {u"42", Format(u"%u", {42u})},
      {u"4294967295", Format(u"%u", {-1})},
      {u"FF", Format(u"%x", {255})},
      {u"00FF", Format(u"%.4x", {255})},
      {u"FFFFFFFF", Format(u"%x", {-1})},
      {u"80004002", Format(u"%x", {int32_t(0x80004002u)})},
      {u"123456789A", Format(u"%X", {0x123456789All})},
      {u"1.50000000000000E+000", Format(u"%e", {1.5})},
      {u"-1.23E+004", Format(u"%.3e", {-12345.0})},
      {u"3.14", Format(u"%f", {3.14159})},
      {u"3", Format(u"%.0f", {2.5})},
      {u"0.000", Format(u"%.3f", {-0.0001})},
      {u"1.5", Format(u"%f", {1.5f}).substr(0, 3)},
      {u"0.1", Format(u"%g", {0.1})},
      {u"1E20", Format(u"%g", {1e20})},
      {u"3.14", Format(u"%.3g", {3.14159})},
      {u"1,234,567.89", Format(u"%n", {1234567.891})},
      {u"1,235", Format(u"%.0n", {1234.5})},
      {u"1,234.50", Format(u"%m", {1234.5})},
      {u"000000001234ABCD", Format(u"%p", {pointer})},
      {u"%", Format(u"%%", {})},
      {u"50%", Format(u"%d%%", {50})},
      {u"b a b", Format(u"%1:s %0:s %s", {u"a", u"b"})},
      {u"   42", Format(u"%*d", {5, 42})},
      {u"2.3     |", Format(u"%-*.*f|", {8, 1, 2.25})},
      {u"a", Format(u"%*:s", {1, u"a"})},  // index from the arguments, then the next one
      {u"no conversions", Format(u"no conversions", {1})},
      {u"12", Format(u"%-1d", {12})},  // width below the length does nothing
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(c.Actual), Utf8(c.Expected));
}

TEST(Format, UsesTheSeparatorsOfTheSettings) {
  EXPECT_EQ(Format(u"%.2f|%n|%e", {1.5, 1234.5, 2.0}, CommaDecimal), u"1,50|1.234,50|2,00000000000000E+000");
}

// The first table covers type mismatches (no int-to-float or float-to-int conversion), unknown or
// truncated specifiers, an overflowing width and misordered flags. All of these must raise
// EConvertError with the "invalid or incompatible" text. The second table refers past the end of
// the argument list, which must raise the "No argument" text instead.
TEST(Format, BadFormatsAndArgumentsRaise) {
  struct TCase {
    const char16_t* Format;
    std::initializer_list<TVarRec> Args;
  };
  // local only supplies an address, so that %s can be shown rejecting a pointer argument.
  int local = 0;
  const TCase invalid[] = {
      {u"%d", {1.5}},
      {u"%u", {u"1"}},
      {u"%x", {2.0}},
      {u"%f", {1}},
      {u"%e", {u"1"}},
      {u"%g", {1}},
      {u"%n", {1}},
      {u"%m", {1}},
      {u"%s", {1}},
      {u"%s", {1.5}},
      {u"%s", {static_cast<const void*>(&local)}},
      {u"%p", {1}},
      {u"%y", {1}},
      {u"%", {1}},
      {u"abc%5", {1}},
      {u"%*d", {u"5", 1}},
      {u"%*d", {1.0, 1}},
      {u"%99999999999d", {1}},
      {u"%5-d", {1}},
      {u"%-:d", {1}},
  };
  for (const auto& c : invalid) {
    try {
      Format(c.Format, c.Args);
      // ADD_FAILURE records a failure without stopping, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << Utf8(c.Format);
    } catch (const EConvertError& e) {
      EXPECT_EQ(Utf8(e.Message()), "Format '" + Utf8(c.Format) + "' invalid or incompatible with argument");
    }
  }
  // In "%0:d %s" the index resets the position to 0, so %s asks for argument 1, which does not
  // exist.
  const TCase missing[] = {{u"%d", {}}, {u"%d %d", {1}}, {u"%2:d", {1, 2}}, {u"%*d", {5}}, {u"%0:d %s", {1}}};
  for (const auto& c : missing) {
    try {
      Format(c.Format, c.Args);
      ADD_FAILURE() << "no error for " << Utf8(c.Format);
    } catch (const EConvertError& e) {
      EXPECT_EQ(Utf8(e.Message()), "No argument for format '" + Utf8(c.Format) + "'");
    }
  }
}

// ---------------------------------------------------------------------------
// The C locale never changes a result.

class ScopedLocale {
public:
  // The current locale name is copied into a std::string because the next setlocale call may
  // overwrite the buffer it returned.
  explicit ScopedLocale(const char* name) : FSaved(std::setlocale(LC_ALL, nullptr)) {
    // On an unknown name setlocale returns null and leaves the locale unchanged, so FActive lets
    // the test skip instead of testing the wrong locale.
    FActive = std::setlocale(LC_ALL, name) != nullptr;
  }
  // Restoring the saved locale keeps the switch from leaking into later tests in the same process.
  ~ScopedLocale() { std::setlocale(LC_ALL, FSaved.c_str()); }
  bool Active() const { return FActive; }

private:
  std::string FSaved;
  bool FActive = false;
};

TEST(NumberText, IgnoresACommaDecimalLocale) {
  ScopedLocale german("de_DE.UTF-8");
  if (!german.Active()) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  // Checking localeconv proves the comma-decimal locale really took effect before the expectations
  // rely on it.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");

  EXPECT_EQ(FloatToStr(1.5), u"1.5");
  EXPECT_EQ(FloatToStr(1.5e20), u"1.5E20");
  EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffNumber, 15, 2), u"1,234.50");
  EXPECT_EQ(FormatFloat(u"#,##0.00", 1234.5), u"1,234.50");
  EXPECT_EQ(Format(u"%.2f %e %g", {1.5, 1.5, 0.25}), u"1.50 1.50000000000000E+000 0.25");
  EXPECT_EQ(StrToFloat(u"1.5"), 1.5);
  EXPECT_EQ(StrToFloat(u"-2.5e-3"), -2.5e-3);
  double v = 0;
  // A comma is not accepted as the decimal point even though the C locale now uses one.
  EXPECT_FALSE(TryStrToFloat(u"1,5", v));
  float f = 0;
  EXPECT_TRUE(TryStrToFloat(u"0.75", f));
  EXPECT_EQ(f, 0.75f);
}

// ---------------------------------------------------------------------------
// Round trips

TEST(NumberText, FloatToStrRoundTripsWithinFifteenDigits) {
  // A fixed seed makes every run test the same 600 values.
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> moderate(-1e6, 1e6);
  for (int i = 0; i < 600; ++i) {
    double v;
    if (i % 2 == 0) {
      // Any finite double, every exponent equally likely.
      do {
        // Raw 64-bit patterns spread the values evenly over exponents. The loop rejects infinities
        // and NaNs, whose text would not round-trip through this check.
        const uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
      } while (!std::isfinite(v));
    } else {
      v = moderate(random);
    }
    const String text = FloatToStr(v);
    const double back = StrToFloat(text);
    // Printing the parsed value must reproduce the text exactly, so a second pass can never drift.
    EXPECT_EQ(FloatToStr(back), text) << v;
    if (std::isnormal(v)) {
      // Fifteen significant digits err by at most half a unit in the 15th digit:
      // 1.23456789012345678 prints as 1.23456789012346, which is 3.2e-15 away. That is within
      // 5e-15 times the value. Subnormals are skipped because they carry fewer significant digits.
      EXPECT_LE(std::fabs(back - v), std::fabs(v) * 5e-15) << Utf8(text);
    }
  }
}

}  // namespace
