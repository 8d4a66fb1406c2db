// Singles written with FormatFloat pictures: AppendFormattedSingle gives
// FormatFloat's text to the character, for the pictures it writes itself
// and for those it hands over.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/common/KxGraphics/KxGraphicsUnderTest.h"

using namespace System;
using namespace KxGraphicsUnderTest;

namespace {

// The double nearest the shortest decimal that reads back to V.
double Shortest(float V) {
  // Infinities and NaN are returned unchanged. to_chars without a precision writes the shortest
  // text that reads back to V, and reading it as a double gives, for 0.1f, the double nearest 0.1
  // rather than V's exact binary value.
  if (!std::isfinite(V)) return V;
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, V);
  double d = 0;
  std::from_chars(text, written.ptr, d);
  return d;
}

// The leading "<" makes the check fail if AppendFormattedSingle overwrites the string rather than
// appending to it. substr(1) drops it again.
String Written(float V, StringView Format, bool ShortestForm) {
  String out = u"<";
  AppendFormattedSingle(out, V, Format, ShortestForm);
  return out.substr(1);
}

// FormatFloat gets the float's exact value widened to double, or the shortest-decimal double when
// ShortestForm is set.
String Expected(float V, StringView Format, bool ShortestForm) {
  return FormatFloat(Format, ShortestForm ? Shortest(V) : double(V), USFormatSettings);
}

// Copying the bits with memcpy reinterprets them without breaking aliasing rules, so any pattern,
// NaNs and subnormals included, can be made.
float FromBits(uint32_t Bits) {
  float f;
  std::memcpy(&f, &Bits, sizeof f);
  return f;
}

// Covers fixed and optional decimals, grouping, an exponent, the empty picture and a separate
// negative section.
const char16_t* const Pictures[] = {u"0",        u"0.#",         u"0.##",         u"0.###", u"0.#####",
                                    u"0.######", u"0.#########", u"0.##########", u"0.00",  u"#.##",
                                    u"0.0##",    u"#,##0.###",   u"0.###E+00",    u"",      u"0.###;(0.###)"};

}  // namespace

TEST(KxNumberText, HalvesAndNearHalvesRoundAsFormatFloatDoes) {
  // Halves in decimal that no Single holds, Singles that are halves, and
  // their neighbours; signs, zeros, the extremes and the non-finite.
  const float values[] = {1.0005f,
                          1000.0005f,
                          2.675f,
                          0.0005f,
                          -0.0005f,
                          0.0015f,
                          0.0025f,
                          999.9995f,
                          9999.9995f,
                          0.9995f,
                          -0.9995f,
                          1.5f,
                          2.5f,
                          -2.5f,
                          0.125f,
                          0.0625f,
                          0.5f,
                          0.05f,
                          0.00049999f,
                          0.00050001f,
                          4.0005f,
                          0.1f,
                          0.2f,
                          0.3f,
                          1e-7f,
                          -1e-7f,
                          0.0f,
                          -0.0f,
                          1.4e-45f,
                          1.17549435e-38f,
                          16777216.f,
                          16777217.f,
                          123456789.f,
                          1e12f,
                          1e15f,
                          9.99e17f,
                          1e18f,
                          1.5e19f,
                          -3.4e38f,
                          3.4028235e38f,
                          65504.5f,
                          8388607.5f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  // Every picture is checked against every value in both modes.
  for (const char16_t* picture : Pictures)
    for (float v : values)
      for (bool shortest : {true, false}) {
        // The trace names the value and mode of a failure.
        SCOPED_TRACE(::testing::Message() << v << " " << shortest);
        EXPECT_EQ(Written(v, picture, shortest), Expected(v, picture, shortest));
      }
}

// A seeded sweep: random bit patterns, short decimals (many of them halves
// at some number of places), and whole numbers of every size.
TEST(KxNumberText, ASweepOfSinglesGivesFormatFloatsText) {
  // A fixed seed gives the same values on every run, so a failure can be reproduced.
  std::mt19937 random(20261213);
  std::vector<float> values;
  for (int i = 0; i < 3000; ++i) values.push_back(FromBits(uint32_t(random())));
  for (int i = 0; i < 3000; ++i) {
    // Takes 1 to 9 leading digits of a random integer with an exponent of -point, from 3 down to
    // -12. For example, 3 digits "123" with point 5 gives "123e-5" = 0.00123. A shorter integer
    // keeps all its digits.
    const int digits = 1 + int(random() % 9);
    const int point = int(random() % 16) - 3;
    std::string text =
        std::to_string(random() % 1000000000u).substr(0, std::size_t(digits)) + "e" + std::to_string(-point);
    float v = 0;
    // from_chars reads the text into the nearest float.
    std::from_chars(text.data(), text.data() + text.size(), v);
    values.push_back(random() % 2 ? -v : v);
  }
  // Multiples of 1/8 between -125000000 and 125000000. Above 2^24 the float conversion rounds them
  // to coarser steps.
  for (int i = 0; i < 1000; ++i) values.push_back(float(int64_t(random() % 2000000000u) - 1000000000) / 8);
  const char16_t* const pictures[] = {u"0", u"0.#", u"0.###", u"0.#####", u"0.#########"};
  for (const char16_t* picture : pictures)
    for (float v : values)
      for (bool shortest : {true, false})
        ASSERT_EQ(Written(v, picture, shortest), Expected(v, picture, shortest))
            << v << " " << shortest << " " << std::u16string_view(picture).size();
}
