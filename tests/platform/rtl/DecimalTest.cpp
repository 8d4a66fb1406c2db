// The shared number scanner and its quick exact conversion, checked bit for
// bit against std::from_chars, alone and through the floating point readers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/rtl/System.Decimal.h"
#include "platform/rtl/System.SysUtils.h"
#include "tests/support/DecimalTexts.h"

using namespace System;
using DecimalTexts::Bits;
using DecimalTexts::Reference;

namespace {

String Wide(const std::string& s) { return String(s.begin(), s.end()); }

// Scans Text whole; false when the scanner stops before its end.
bool ScanWhole(const String& Text, TDecimalScan& Scan) {
  const Char* first = Text.data();
  const Char* end = ScanDecimal(first, first + Text.size(), u'.', Scan);
  return end != first && end == first + Text.size();
}

TEST(Decimal, ScannerStopsWhereTheNumberEnds) {
  struct Case {
    const char16_t* Text;
    std::size_t End;  // 0: no number
  };
  const Case cases[] = {
      {u"12.5", 4}, {u".5", 2},     {u"5.", 2},   {u"+3", 2},    {u"-0", 2},   {u"1e5", 3}, {u"1E+5", 4},
      {u"1e", 1},   {u"1e+", 1},    {u"1e-x", 1}, {u"1.5.5", 3}, {u"12 3", 2}, {u"1,5", 1}, {u"", 0},
      {u".", 0},    {u"+", 0},      {u"-.", 0},   {u"e5", 0},    {u".e5", 0},  {u"--1", 0}, {u"1e5e5", 3},
      {u"0x1", 1},  {u"\u0661", 0}, {u"1-2", 1},  {u"3.e2x", 4},
  };
  for (const Case& c : cases) {
    const StringView text = c.Text;
    TDecimalScan scan;
    EXPECT_EQ(std::size_t(ScanDecimal(text.data(), text.data() + text.size(), u'.', scan) - text.data()), c.End)
        << StringToUTF8(text);
  }
}

TEST(Decimal, ScannerGathersDigitsScaleAndMagnitude) {
  struct Case {
    const char16_t* Text;
    bool Negative;
    uint64_t Mantissa;
    int64_t Digits, Scale, Point;
  };
  const Case cases[] = {
      {u"0", false, 0, 0, 0, 0},
      {u"-0.000", true, 0, 0, -3, -3},
      {u"0012.50", false, 1250, 4, -2, 2},
      {u"-0.005e2", true, 5, 1, -1, 0},
      {u"+7E-3", false, 7, 1, -3, -2},
      {u"1234567890123456789", false, 1234567890123456789u, 19, 0, 19},
      {u"12345678901234567890", false, 1234567890123456789u, 20, 0, 20},  // the 20th digit is dropped
      {u"1e99999999999999999999", false, 1, 1, TDecimalScan::ExponentCap, TDecimalScan::ExponentCap + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Text));
    TDecimalScan scan;
    ASSERT_TRUE(ScanWhole(c.Text, scan));
    EXPECT_EQ(scan.Negative, c.Negative);
    EXPECT_EQ(scan.Mantissa, c.Mantissa);
    EXPECT_EQ(scan.Digits, c.Digits);
    EXPECT_EQ(scan.Scale, c.Scale);
    EXPECT_EQ(scan.Point(), c.Point);
  }
}

TEST(Decimal, QuickWayTakesExactlyTheNumbersItCanRoundOnce) {
  struct Case {
    const char16_t* Text;
    bool AsDouble, AsFloat;
  };
  const Case cases[] = {
      {u"16777216", true, true},
      {u"16777217", true, false},
      {u"1677721.7", true, false},
      {u"9007199254740992", true, false},
      {u"9007199254740993", false, false},
      {u"1e10", true, true},
      {u"1e11", true, false},
      {u"1e-10", true, true},
      {u"1e-11", true, false},
      {u"1e22", true, false},
      {u"1e23", false, false},
      {u"1e-22", true, false},
      {u"1e-23", false, false},
      {u"0.1", true, true},
      {u"-0", true, true},
      {u"0e23", false, false},  // zero too, beyond the exact powers: from_chars decides
      {u"00000000000000000000000000012.5", true, true},
      {u"1.0000000000000000000", false, false},  // 20 significant digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Text));
    TDecimalScan scan;
    ASSERT_TRUE(ScanWhole(c.Text, scan));
    double d = 7;
    float f = 7;
    EXPECT_EQ(TryFastDecimal(scan, d), c.AsDouble);
    EXPECT_EQ(TryFastDecimal(scan, f), c.AsFloat);
    if (!c.AsDouble) {
      EXPECT_EQ(d, 7) << "a declined number leaves the value alone";
    }
    if (!c.AsFloat) {
      EXPECT_EQ(f, 7);
    }
  }
}

// Every way of reading Text gives from_chars' bits: the quick way when it
// takes the number, and TryStrToFloat in both precisions. Returns how many of
// the two precisions the quick way took.
template <class Float>
int ExpectSameBits(const std::string& Text) {
  SCOPED_TRACE(Text);
  Float expected;
  const bool converts = Reference(Text, expected);
  const String wide = Wide(Text);
  TDecimalScan scan;
  EXPECT_TRUE(ScanWhole(wide, scan));
  Float quick;
  const bool fast = TryFastDecimal(scan, quick);
  if (fast) {
    EXPECT_TRUE(converts);
    EXPECT_EQ(Bits(quick), Bits(expected));
  }
  // A range error is the readers' own affair (failure or zero), checked
  // elsewhere; every other text reads to the same bits.
  if (converts) {
    Float read = 7;
    EXPECT_TRUE(TryStrToFloat(wide, read));
    EXPECT_EQ(Bits(read), Bits(expected));
  }
  return fast ? 1 : 0;
}

TEST(Decimal, TrickyTextsReadToTheBitsOfFromChars) {
  for (const std::string& text : DecimalTexts::Tricky()) {
    ExpectSameBits<double>(text);
    ExpectSameBits<float>(text);
  }
}

TEST(Decimal, RandomTextsReadToTheBitsOfFromChars) {
  DecimalTexts::TGenerator generator(20261213);
  constexpr int count = 300000;
  int quickDoubles = 0, quickFloats = 0;
  for (int i = 0; i < count; ++i) {
    const std::string text = generator.Next();
    quickDoubles += ExpectSameBits<double>(text);
    quickFloats += ExpectSameBits<float>(text);
    if (HasFailure()) break;  // one text is enough to show a fault
  }
  // The sweep exercises both ways in both precisions.
  EXPECT_GT(quickDoubles, count / 4);
  EXPECT_LT(quickDoubles, count * 3 / 4);
  EXPECT_GT(quickFloats, count / 8);
  EXPECT_LT(quickFloats, count * 3 / 4);
}

TEST(Decimal, ReadersKeepTheirRangeRules) {
  // Too small: a signed zero; too large: an error. Both precisions decide
  // by their own range.
  double d = 7;
  float f = 7;
  EXPECT_TRUE(TryStrToFloat(u"-1e-400", d));
  EXPECT_EQ(Bits(d), Bits(-0.0));
  EXPECT_TRUE(TryStrToFloat(u"1e-50", f));
  EXPECT_EQ(Bits(f), Bits(0.0f));
  EXPECT_FALSE(TryStrToFloat(u"1e39", f));
  EXPECT_TRUE(TryStrToFloat(u"1e39", d));
  EXPECT_EQ(d, 1e39);
  EXPECT_TRUE(TryStrToFloat(u" 2,5 ", d, [] {
    TFormatSettings fs;
    fs.DecimalSeparator = u',';
    return fs;
  }()));
  EXPECT_EQ(d, 2.5);
}

}  // namespace
