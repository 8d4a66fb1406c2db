/*
 * These tests cover the runtime's SysUtils layer: exception classes whose what() gives a UTF-8
 * copy of a UTF-16 message, string helpers with 1-based positions and ASCII-only case folding,
 * integer and floating point readers, and errno access. Each reader comes in three forms: Try*
 * returns false, *Def returns a default, and the plain form raises EConvertError. The table-driven
 * tests push every text through all three forms, which must agree. Failed reads must leave the
 * output variable as it was.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/rtl/System.SysUtils.h"

using namespace System;

namespace {

// gtest streams narrow strings, so UTF-16 texts are converted before they go into failure
// messages.
std::string Utf8(StringView s) { return StringToUTF8(s); }

// ---------------------------------------------------------------------------
// Exceptions

TEST(Exception, WhatIsTheMessageInUtf8AndFollowsChanges) {
  // é takes two UTF-8 bytes. The emoji lies outside the BMP, so it is a surrogate pair in UTF-16
  // and must come out as one four-byte sequence, not two encoded halves.
  EConvertError e(u"caf\u00E9 \U0001F600");
  EXPECT_STREQ(e.what(), "caf\xC3\xA9 \xF0\x9F\x98\x80");
  // what() must follow SetMessage, so any UTF-8 text filled earlier has to be replaced when the
  // message changes.
  e.SetMessage(u"other");
  EXPECT_STREQ(e.what(), "other");
  EXPECT_STREQ(Exception(u"").what(), "");
  EXPECT_EQ(String(e.ClassName()), u"EConvertError");
  EXPECT_EQ(String(EFOpenError(u"x").ClassName()), u"EFOpenError");
}

// Each copy must own its UTF-8 buffer. Destroying the original, or changing a copy, must not
// affect what() of the other.
TEST(Exception, CopiesOwnTheirTextWhicheverDiesFirst) {
  auto original = std::make_unique<EConvertError>(u"first");
  (void)original->what();  // fill the cache before copying it
  EConvertError copy(*original);
  original.reset();
  EXPECT_STREQ(copy.what(), "first");

  auto second = std::make_unique<EConvertError>(copy);
  copy.SetMessage(u"changed");
  EXPECT_STREQ(second->what(), "first");
  EXPECT_STREQ(copy.what(), "changed");
}

// EFCreateError is caught as EStreamError, and EConvertError as std::exception, whose what() still
// gives the UTF-8 message.
TEST(Exception, CaughtThroughItsBases) {
  try {
    throw EFCreateError(u"cannot create");
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), u"cannot create");
  }
  try {
    throw EConvertError(u"bad");
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "bad");
  }
}

// ---------------------------------------------------------------------------
// String helpers

TEST(Strings, TrimStripsControlCharactersAndBlanksOnly) {
  // The length argument keeps the leading NUL, which a plain literal would end at. The nine code
  // units are NUL, tab, newline, blank, a, blank, b, blank, CR, and one more blank is appended.
  const String padded = String(u"\0\t\n a b \r", 9) + u" ";
  EXPECT_EQ(Trim(padded), u"a b");
  EXPECT_EQ(TrimLeft(padded), u"a b \r ");
  // TrimRight keeps the leading NUL, so the expected value is also built with an explicit length
  // of 7.
  EXPECT_EQ(TrimRight(padded), String(u"\0\t\n a b", 7));
  EXPECT_EQ(Trim(u"\u00A0x\u00A0"), u"\u00A0x\u00A0");  // no-break space is text
  EXPECT_EQ(Trim(u" \t "), u"");
  EXPECT_EQ(Trim(u""), u"");
}

// Non-ASCII letters such as ä and Ä pass through unchanged.
TEST(Strings, CaseChangesTouchAsciiLettersOnly) {
  EXPECT_EQ(UpperCase(u"abc\u00E4z1"), u"ABC\u00E4Z1");
  EXPECT_EQ(LowerCase(u"ABC\u00C4Z1"), u"abc\u00C4z1");
}

// Only ASCII case is folded, so ä and Ä still differ. A string that is a prefix of the other sorts
// first. StartsText and EndsText take the affix first and the text second, and an empty prefix
// always matches.
TEST(Strings, ComparisonIgnoresAsciiCase) {
  EXPECT_EQ(CompareText(u"abc", u"ABC"), 0);
  EXPECT_LT(CompareText(u"abc", u"ABD"), 0);
  EXPECT_GT(CompareText(u"b", u"A"), 0);
  EXPECT_LT(CompareText(u"ab", u"ABC"), 0);
  EXPECT_GT(CompareText(u"abc", u"AB"), 0);
  EXPECT_NE(CompareText(u"\u00E4", u"\u00C4"), 0);
  EXPECT_TRUE(SameText(u"Fill-Rule", u"fill-rule"));
  EXPECT_FALSE(SameText(u"fill", u"fill-rule"));
  EXPECT_TRUE(SameStr(u"a", u"a"));
  EXPECT_FALSE(SameStr(u"a", u"A"));
  EXPECT_TRUE(StartsText(u"URL(", u"url(#a)"));
  EXPECT_TRUE(StartsText(u"", u"x"));
  EXPECT_FALSE(StartsText(u"abcd", u"abc"));
  EXPECT_TRUE(EndsText(u".SVG", u"a.svg"));
  EXPECT_FALSE(EndsText(u"x.svg", u"svg"));
}

// Pos returns the 1-based index of the first match at or after Offset, or 0. An empty Sub, an
// Offset below 1 and an Offset past the end all give 0. For example, "a" in "aba" from offset 2 is
// found at 3.
TEST(Strings, Pos) {
  struct {
    const char16_t* Sub;
    const char16_t* S;
    int Offset;
    int Expected;
  } cases[] = {
      {u"b", u"abc", 1, 2}, {u"", u"abc", 1, 0},   {u"x", u"abc", 1, 0},  {u"a", u"aba", 2, 3}, {u"a", u"aba", 4, 0},
      {u"a", u"aba", 0, 0}, {u"a", u"aba", -3, 0}, {u"abc", u"ab", 1, 0}, {u"ab", u"ab", 1, 1}, {u"a", u"", 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Pos(c.Sub, c.S, c.Offset), c.Expected) << Utf8(c.Sub) << " in " << Utf8(c.S);
}

// Copy takes a 1-based Index: anything below 1 acts as 1, so (-5, 2) gives "ab". Count is cut at
// the end, so (5, 10) gives "ef". The INT_MAX and INT_MIN cases need the clamping to give the
// whole string or nothing instead of wrapping.
TEST(Strings, CopyIsClampedToTheString) {
  struct {
    int Index;
    int Count;
    const char16_t* Expected;
  } cases[] = {
      {2, 3, u"bcd"}, {0, 2, u"ab"}, {-5, 2, u"ab"},          {5, 10, u"ef"},    {7, 1, u""},
      {2, 0, u""},    {2, -1, u""},  {1, INT_MAX, u"abcdef"}, {INT_MAX, 1, u""}, {INT_MIN, INT_MAX, u"abcdef"},
  };
  for (const auto& c : cases) EXPECT_EQ(Copy(u"abcdef", c.Index, c.Count), c.Expected) << c.Index << ", " << c.Count;
}

// Each search resumes after the previous match, so "aaa" with "aa" yields "ba". A false fourth
// argument replaces only the first match, and a true fifth one ignores case. An empty pattern
// leaves the text as it is.
TEST(Strings, StringReplace) {
  EXPECT_EQ(StringReplace(u"aaa", u"aa", u"b"), u"ba");
  EXPECT_EQ(StringReplace(u"a.b.c", u".", u"-"), u"a-b-c");
  EXPECT_EQ(StringReplace(u"a.b.c", u".", u"-", false), u"a-b.c");
  EXPECT_EQ(StringReplace(u"Hello hello", u"HELLO", u"x", true, true), u"x x");
  EXPECT_EQ(StringReplace(u"Hello hello", u"HELLO", u"x"), u"Hello hello");
  EXPECT_EQ(StringReplace(u"abc", u"", u"x"), u"abc");
  EXPECT_EQ(StringReplace(u"abc", u"b", u""), u"ac");
  EXPECT_EQ(StringReplace(u"aa", u"a", u"aa"), u"aaaa");  // the replacement is not searched again
  EXPECT_EQ(StringReplace(u"", u"a", u"b"), u"");
}

// The text is wrapped in single quotes and each inner quote is doubled, so two quotes become six.
TEST(Strings, QuotedStrDoublesQuotes) {
  EXPECT_EQ(QuotedStr(u"it's"), u"'it''s'");
  EXPECT_EQ(QuotedStr(u""), u"''");
  EXPECT_EQ(QuotedStr(u"''"), u"''''''");
}

// ---------------------------------------------------------------------------
// Integers

TEST(Integers, ToText) {
  // The int64 minimum must print without overflowing a negation. IntToHex pads to at least the
  // given digits in upper case but never truncates. BoolToStr gives "-1" or "0" unless its second
  // argument asks for words.
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-42), u"-42");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
  EXPECT_EQ(IntToHex(255, 4), u"00FF");
  EXPECT_EQ(IntToHex(0xABCDEF, 2), u"ABCDEF");
  EXPECT_EQ(IntToHex(0, 0), u"0");
  EXPECT_EQ(IntToHex(UINT64_MAX, 1), u"FFFFFFFFFFFFFFFF");
  EXPECT_EQ(BoolToStr(true), u"-1");
  EXPECT_EQ(BoolToStr(false), u"0");
  EXPECT_EQ(BoolToStr(true, true), u"True");
  EXPECT_EQ(BoolToStr(false, true), u"False");
}

// The accepted forms are leading blanks, a sign, leading zeros, and the hex prefixes $, 0x and x
// in either case. Hex text wraps within 32 bits, so $FFFFFFFF reads as -1, while decimal
// 2147483648 is rejected below.
TEST(Integers, ReadDecimalAndHexadecimal) {
  struct {
    const char16_t* Text;
    int32_t Expected;
  } cases[] = {
      {u"0", 0},
      {u"123", 123},
      {u"-123", -123},
      {u"+5", 5},
      {u"   42", 42},
      {u"007", 7},
      {u"$FF", 255},
      {u"0x1f", 31},
      {u"0X1F", 31},
      {u"x10", 16},
      {u"X10", 16},
      {u"-$10", -16},
      {u"2147483647", INT32_MAX},
      {u"-2147483648", INT32_MIN},
      {u"$FFFFFFFF", -1},
      {u"$80000000", INT32_MIN},
  };
  for (const auto& c : cases) {
    int32_t v = 0;
    EXPECT_TRUE(TryStrToInt(c.Text, v)) << Utf8(c.Text);
    EXPECT_EQ(v, c.Expected) << Utf8(c.Text);
    EXPECT_EQ(StrToInt(c.Text), c.Expected);
    EXPECT_EQ(StrToIntDef(c.Text, 99), c.Expected);
  }
}

TEST(Integers, RejectMalformedAndOutOfRangeText) {
  // Trailing blanks, doubled signs, a sign after a hex prefix, an exponent and the non-ASCII digit
  // U+0661 are all refused.
  const char16_t* cases[] = {u"",           u" ",   u"42 ", u"1.5",  u"2147483648", u"-2147483649",
                             u"$100000000", u"$",   u"0x",  u"$G",   u"--1",        u"+-1",
                             u"1e3",        u"abc", u"4 2", u"0x-1", u"\u0661"};
  for (const char16_t* text : cases) {
    int32_t v = 7;
    EXPECT_FALSE(TryStrToInt(text, v)) << Utf8(text);
    // v starts at 7 so that any write by a failed read would show.
    EXPECT_EQ(v, 7) << "a failed read leaves the value alone";
    EXPECT_EQ(StrToIntDef(text, -99), -99);
    try {
      StrToInt(text);
      ADD_FAILURE() << "no error for " << Utf8(text);
    } catch (const EConvertError& e) {
      // The message quotes the text exactly as given.
      EXPECT_EQ(e.Message(), u"'" + String(text) + u"' is not a valid integer value");
    }
  }
}

// The same rules apply at 64 bits: sixteen hex F digits wrap to -1, and a seventeenth digit is out
// of range.
TEST(Integers, SixtyFourBitLimits) {
  EXPECT_EQ(StrToInt64(u"9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64(u"-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64(u"$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64(u"4294967296"), 4294967296LL);
  EXPECT_THROW(StrToInt64(u"9223372036854775808"), EConvertError);
  EXPECT_THROW(StrToInt64(u"$10000000000000000"), EConvertError);
}

// ---------------------------------------------------------------------------
// Reading floating point numbers

TEST(Floats, ReadWellFormedText) {
  // 400 zeros after the point followed by 1e400 is 1e-401 times 1e400, which is 0.1. The reader
  // must combine the digit position with the exponent before scaling. With 800 zeros the result is
  // 1e-501, which underflows to 0.
  const String manyZeros(400, u'0');
  struct {
    String Text;
    double Expected;
  } cases[] = {
      {u"1.5", 1.5},
      {u" 1.5 ", 1.5},
      {u"\t-2.5e3\n", -2500},
      {u".5", 0.5},
      {u"5.", 5},
      {u"+7", 7},
      {u"1E-2", 0.01},
      {u"1e+2", 100},
      {u"0.1", 0.1},
      {u"007.50", 7.5},
      {u"123456789012345678901234567890", 1.2345678901234568e29},
      {u"1e-400", 0},  // too small: zero
      {u"-1e-400", 0},
      {u"0." + manyZeros + u"1e400", 0.1},            // huge exponent, tiny mantissa
      {u"0." + manyZeros + manyZeros + u"1e300", 0},  // underflow despite a positive exponent
      {u"1.7976931348623157e308", 1.7976931348623157e308},
      {u"4.9e-324", 4.9e-324},
      {u"1e0000000000000000000000000001", 10},
  };
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_TRUE(TryStrToFloat(c.Text, v)) << Utf8(c.Text);
    // Exact equality requires the reader to round to the same double as the compiler's literal.
    EXPECT_EQ(v, c.Expected) << Utf8(c.Text);
    EXPECT_EQ(StrToFloat(c.Text), c.Expected);
    EXPECT_EQ(StrToFloatDef(c.Text, 99), c.Expected);
  }
}

// Infinity and NaN are read in any case and between blanks, but the spelling INFINITY is refused.
TEST(Floats, ReadInfinityAndNaNInAnyCase) {
  EXPECT_EQ(StrToFloat(u"INF"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(StrToFloat(u" inf "), std::numeric_limits<double>::infinity());
  EXPECT_EQ(StrToFloat(u"-Inf"), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(StrToFloat(u"NaN")));
  float f = 0;
  EXPECT_TRUE(TryStrToFloat(u"-INF", f));
  EXPECT_EQ(f, -std::numeric_limits<float>::infinity());
}

// Overflow fails while underflow gives 0. For example, 500 nines with e-100 is about 1e400 and
// fails.
TEST(Floats, RejectMalformedAndOverflowingText) {
  const String manyDigits(500, u'9');
  const String cases[] = {u"",
                          u" ",
                          u".",
                          u"1e",
                          u"e5",
                          u"1.2.3",
                          u"0x10",
                          u"1,5",
                          u"--1",
                          u"1 2",
                          u"+",
                          u"-",
                          u"1e+",
                          u"INFINITY",
                          u"1.5x",
                          u".e1",
                          u"1e400",
                          u"-1e400",
                          manyDigits + u"e-100",
                          u"1e99999999999999999999",
                          u"\u0661"};
  for (const String& text : cases) {
    double v = 7;
    EXPECT_FALSE(TryStrToFloat(text, v)) << Utf8(text);
    EXPECT_EQ(v, 7) << "a failed read leaves the value alone";
    EXPECT_EQ(StrToFloatDef(text, -1), -1);
    try {
      StrToFloat(text);
      ADD_FAILURE() << "no error for " << Utf8(text);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"'" + text + u"' is not a valid floating point value");
    }
  }
}

// The float form fails when the value exceeds the float range, as 3.5e38 does, even though it is a
// valid double. 1e-46 lies below the smallest float and becomes 0.
TEST(Floats, SinglePrecisionNarrowsAndChecksItsOwnRange) {
  float f = 0;
  EXPECT_TRUE(TryStrToFloat(u"1.5", f));
  EXPECT_EQ(f, 1.5f);
  EXPECT_TRUE(TryStrToFloat(u"0.1", f));
  EXPECT_EQ(f, 0.1f);
  EXPECT_TRUE(TryStrToFloat(u"1e38", f));
  EXPECT_EQ(f, 1e38f);
  EXPECT_TRUE(TryStrToFloat(u"1e-46", f));
  EXPECT_EQ(f, 0.0f);
  f = 7;
  EXPECT_FALSE(TryStrToFloat(u"3.5e38", f));
  EXPECT_FALSE(TryStrToFloat(u"abc", f));
  EXPECT_EQ(f, 7);
}

// The settings are given as decimal then thousand separator. Thousand separators are not accepted
// when reading, so "1.000,5" fails.
TEST(Floats, ReadWithTheSeparatorOfTheSettings) {
  const TFormatSettings comma{u',', u'.'};
  EXPECT_EQ(StrToFloat(u"1,5", comma), 1.5);
  EXPECT_EQ(StrToFloat(u"-,25e1", comma), -2.5);
  double v;
  EXPECT_FALSE(TryStrToFloat(u"1.5", v, comma));
  EXPECT_FALSE(TryStrToFloat(u"1.000,5", v, comma));
  EXPECT_EQ(InvariantFormatSettings.DecimalSeparator, u'.');
  EXPECT_EQ(InvariantFormatSettings.ThousandSeparator, u',');
}

// ---------------------------------------------------------------------------
// System errors

TEST(SystemErrors, LastErrorAndItsText) {
  // GetLastError reports errno. SysErrorMessage gives the system text, which is never empty, even
  // for an unknown code.
  errno = EACCES;
  EXPECT_EQ(GetLastError(), EACCES);
  EXPECT_EQ(SysErrorMessage(ENOENT), u"No such file or directory");
  EXPECT_FALSE(SysErrorMessage(-12345).empty());
}

}  // namespace
