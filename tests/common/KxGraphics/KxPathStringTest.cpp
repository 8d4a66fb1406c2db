// SVG path data: TKxPathData::SetPathString and GetPathString.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/common/KxGraphics/KxGraphicsUnderTest.h"
#include "tests/support/DecimalTexts.h"

using namespace System;
using namespace KxGraphicsUnderTest;

namespace {

using Kind = TKxPathPointKind;
using Points = std::vector<TKxPathPoint>;

using PathPtr = TObjectPtr<TKxPathData>;
PathPtr NewPath() { return PathPtr(New<TKxPathData>()); }

// Expected points, written like the commands that make them.
Points M(float x, float y) { return {{{x, y}, Kind::kpkMoveTo}}; }
Points L(float x, float y) { return {{{x, y}, Kind::kpkLineTo}}; }
Points C(float x1, float y1, float x2, float y2, float x, float y) {
  return {{{x1, y1}, Kind::kpkCurveTo}, {{x2, y2}, Kind::kpkCurveTo}, {{x, y}, Kind::kpkCurveTo}};
}
Points Z(float x, float y) { return {{{x, y}, Kind::kpkClose}}; }
Points operator+(Points a, const Points& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Points Read(StringView text) {
  auto path = NewPath();
  path->SetPathString(text);
  Points points;
  for (int i = 0; i < path->GetCount(); ++i) points.push_back(path->GetPoint(i));
  return points;
}

void ExpectPoints(const Points& actual, const Points& expected, float eps = 1e-4f) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actual[i].Kind, expected[i].Kind);
    EXPECT_NEAR(actual[i].Point.X, expected[i].Point.X, eps);
    EXPECT_NEAR(actual[i].Point.Y, expected[i].Point.Y, eps);
  }
}

struct ReadCase {
  const char* name;
  const char16_t* text;
  Points expected;
};

void CheckCases(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPoints(Read(c.text), c.expected);
  }
}

constexpr float K = 0.55228475f;  // control distance of a unit quarter circle

TEST(KxPathString, ReadsNumbersInEveryWrittenForm) {
  CheckCases({
      {"sign separates", u"M10-20", M(10, -20)},
      {"second point separates", u"M.5.5", M(0.5f, 0.5f)},
      {"exponent then sign", u"M1e-5-2", M(1e-5f, -2)},
      {"signed exponent", u"M1.5e+3,2E2", M(1500, 200)},
      {"plus sign", u"M+1 +.5", M(1, 0.5f)},
      {"trailing point", u"M1. 2.", M(1, 2)},
      {"any white space", u"M\t1\n2\r\nL 3 , 4 ", M(1, 2) + L(3, 4)},
      {"leading white space", u"  \n M1 2", M(1, 2)},
      {"below a double reads as zero", u"M1e-400 2", M(0, 2)},
  });
}

TEST(KxPathString, ReadsEveryCommand) {
  CheckCases({
      {"implicit lines after M", u"M 1 2 3 4 5 6", M(1, 2) + L(3, 4) + L(5, 6)},
      {"implicit relative lines after m", u"m 1 2 3 4", M(1, 2) + L(4, 6)},
      {"horizontal and vertical", u"M0 0 H10 V5 h-2 v-1 H1 2",
       M(0, 0) + L(10, 0) + L(10, 5) + L(8, 5) + L(8, 4) + L(1, 4) + L(2, 4)},
      {"close", u"M0,0 L10,0 l0,10 z", M(0, 0) + L(10, 0) + L(10, 10) + Z(0, 0)},
      {"letters run together", u"M0 0L10 0ZM5 5", M(0, 0) + L(10, 0) + Z(0, 0) + M(5, 5)},
      {"cubic", u"M0 0 C1 2 3 4 5 6", M(0, 0) + C(1, 2, 3, 4, 5, 6)},
      {"relative cubic repeated", u"M1 1 c1 2 3 4 5 6 1 1 1 1 1 1",
       M(1, 1) + C(2, 3, 4, 5, 6, 7) + C(7, 8, 7, 8, 7, 8)},
      {"smooth cubic mirrors the last control point", u"M0 0 C0 10 10 10 10 0 S20 -10 20 0",
       M(0, 0) + C(0, 10, 10, 10, 10, 0) + C(10, -10, 20, -10, 20, 0)},
      {"smooth cubic after a line starts at the current point", u"M0 0 L10 0 S20 10 30 0",
       M(0, 0) + L(10, 0) + C(10, 0, 20, 10, 30, 0)},
      {"smooth cubic after a quadratic does not mirror", u"M0 0 Q5 5 10 0 s10 10 20 0",
       M(0, 0) + C(10 / 3.f, 10 / 3.f, 20 / 3.f, 10 / 3.f, 10, 0) + C(10, 0, 20, 10, 30, 0)},
      {"quadratic as the same cubic", u"M0 0 Q30 30 60 0", M(0, 0) + C(20, 20, 40, 20, 60, 0)},
      {"smooth quadratic mirrors", u"M0 0 Q30 30 60 0 T120 0",
       M(0, 0) + C(20, 20, 40, 20, 60, 0) + C(80, -20, 100, -20, 120, 0)},
      {"smooth quadratic alone is a line-like curve", u"M0 0 t30 0", M(0, 0) + C(0, 0, 10, 0, 30, 0)},
      {"relative quadratic", u"M10 10 q30 30 60 0", M(10, 10) + C(30, 30, 50, 30, 70, 10)},
      {"arc flags without separators", u"M0 0 a1 1 0 00 1 1", M(0, 0) + C(0, K, 1 - K, 1, 1, 1)},
      {"arc with commas", u"M0 0 a1,1,0,0,1,1,1", M(0, 0) + C(K, 0, 1, 1 - K, 1, 1)},
      {"arc flags run into the end point", u"M0 0 A1 1 0 012 0",
       M(0, 0) + C(0, -K, 1 - K, -1, 1, -1) + C(1 + K, -1, 2, -K, 2, 0)},
      {"arc with a zero radius is a line", u"M0 0 A0 5 0 0 1 10 10", M(0, 0) + L(10, 10)},
      {"arc to its own start is left out", u"M5 5 A10 10 0 0 1 5 5 L6 6", M(5, 5) + L(6, 6)},
      {"relative move after close starts at the figure's start", u"M10 10 l10 0 l0 10 z m5 5 l1 1",
       M(10, 10) + L(20, 10) + L(20, 20) + Z(10, 10) + M(15, 15) + L(16, 16)},
      {"drawing after close starts a figure at the same start", u"M10 10 L20 10 Z L 30 30",
       M(10, 10) + L(20, 10) + Z(10, 10) + M(10, 10) + L(30, 30)},
      {"first relative move is absolute", u"m10 10", M(10, 10)},
      {"comma before the next command", u"M1,2,L3,4", M(1, 2) + L(3, 4)},
  });
}

TEST(KxPathString, ArcRadiiThatCannotReachAreScaledUp) {
  // Radius 1 between points 10 apart: a half circle of radius 5 about (5, 0),
  // through (5, -5) for the positive sweep.
  const Points points = Read(u"M0 0 A1 1 0 0 1 10 0");
  ASSERT_EQ(points.size(), 7u);
  EXPECT_NEAR(points[3].Point.X, 5, 1e-4);
  EXPECT_NEAR(points[3].Point.Y, -5, 1e-4);
  EXPECT_NEAR(points[6].Point.X, 10, 1e-6);
  EXPECT_NEAR(points[6].Point.Y, 0, 1e-6);
  // The other sweep bends the other way.
  EXPECT_NEAR(Read(u"M0 0 A1 1 0 0 0 10 0")[3].Point.Y, 5, 1e-4);
}

// Arc parameters beyond a Single end the reading like any number out of
// range, and so do points that reach beyond a Single on the way: relative
// coordinates, reflected control points, arcs whose radii grew past what
// their squares can hold. No infinity enters the path (it would be written
// as text that does not read back).
TEST(KxPathString, PointsBeyondASingleEndTheReading) {
  CheckCases({
      {"relative line", u"M3e38 0 l3e38 0 L1 1", M(3e38f, 0)},
      {"relative arc end", u"M3e38 0 a1 1 0 0 1 3e38 0 L1 1", M(3e38f, 0)},
      {"reflected control point", u"M0 0 C0 0 -3e38 0 3e38 0 S0 0 1 1", M(0, 0) + C(0, 0, -3e38f, 0, 3e38f, 0)},
      {"reflected quadratic control point", u"M3e38 0 Q-3e38 0 3e38 0 T0 0",
       M(3e38f, 0) + C(-1e38f, 0, -1e38f, 0, 3e38f, 0)},
      {"infinite radius", u"M0 0 A1e39 1 0 0 1 10 10 L5 5", M(0, 0)},
      {"infinite rotation", u"M0 0 A1 1 1e39 0 1 10 10 L5 5", M(0, 0)},
      {"infinite end point", u"M0 0 A1 1 0 0 1 1e39 10 L5 5", M(0, 0)},
      {"grown radii", u"M0 0 A3e38 1e-45 0 0 1 3e38 3e38 L1 1", M(0, 0)},
      {"grown radii turned", u"M0 0 A1e-45 3e38 90 1 0 -3e38 3e38 L1 1", M(0, 0)},
      {"largest circle", u"M0 0 A3e38 3e38 0 1 1 1 0 L1 1", M(0, 0)},
      {"large arc that fits", u"M0 0 A1e30 1e30 0 0 1 1e30 1e30 L1 1",
       M(0, 0) + C(5.5228475e29f, 0, 1e30f, 4.4771525e29f, 1e30f, 1e30f) + L(1, 1)},
  });
}

TEST(KxPathString, ArcsFollowTheRotatedEllipse) {
  // Large arc of a 2:1 ellipse turned by 30 degrees.
  auto path = NewPath();
  path->SetPathString(u"M10 10 A20 10 30 1 1 30 20");
  ASSERT_GT(path->GetCount(), 4);
  const TPointF end = path->GetPoint(path->GetCount() - 1).Point;
  EXPECT_NEAR(end.X, 30, 1e-5);
  EXPECT_NEAR(end.Y, 20, 1e-5);

  // The centre as the SVG implementation notes give it (F.6.5); equal flags
  // take the negative root.
  const double phi = 30 * 3.141592653589793 / 180, rx = 20, ry = 10;
  const double c = std::cos(phi), s = std::sin(phi);
  const double x1p = c * -10 + s * -5, y1p = -s * -10 + c * -5;
  const double root = -std::sqrt((rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p) /
                                 (rx * rx * y1p * y1p + ry * ry * x1p * x1p));
  const double cxp = root * rx * y1p / ry, cyp = -root * ry * x1p / rx;
  const double cx = c * cxp - s * cyp + 20, cy = s * cxp + c * cyp + 15;

  path->Flatten(0.01f);  // every point of the flattened arc lies on that ellipse
  for (int i = 0; i < path->GetCount(); ++i) {
    const TPointF p = path->GetPoint(i).Point;
    const double u = c * (p.X - cx) + s * (p.Y - cy);
    const double v = -s * (p.X - cx) + c * (p.Y - cy);
    EXPECT_NEAR(u * u / (rx * rx) + v * v / (ry * ry), 1, 3e-3) << i;
  }
}

TEST(KxPathString, MalformedDataKeepsWhatCameBeforeTheError) {
  CheckCases({
      {"letter in a number", u"M 0 0 L 1,x L 5 5", M(0, 0)},
      {"odd coordinate", u"M 0 0 L 10 10 20", M(0, 0) + L(10, 10)},
      {"does not start with a move", u"L 10 10", {}},
      {"unknown letter", u"M 0 0 L 10 10 # L 5 5", M(0, 0) + L(10, 10)},
      {"unfinished curve", u"M 0 0 C 1 1 2 2", M(0, 0)},
      {"unfinished command group", u"M 0 0 C 1 1 2 2 3 3 4 4", M(0, 0) + C(1, 1, 2, 2, 3, 3)},
      {"arc flag out of range", u"M 0 0 A 1 1 0 2 1 5 5", M(0, 0)},
      {"exponent without digits", u"M 0 0 L 1e 5", M(0, 0)},
      {"number beyond a Single", u"M 0 0 L 1e39 0 L 1 1", M(0, 0)},
      {"double comma", u"M 0 0 L 1,,2", M(0, 0)},
      {"comma after a command letter", u"M 0 0 L,1 2", M(0, 0)},
      {"number after close", u"M 0 0 L 1 1 Z 5 5", M(0, 0) + L(1, 1) + Z(0, 0)},
      {"lone sign", u"M 0 0 L - 5", M(0, 0)},
      {"command without numbers at the end", u"M 0 0 L 1 2 M", M(0, 0) + L(1, 2)},
      {"non-ASCII letter", u"M 0 0 L 1 2 \u00C4 3 4", M(0, 0) + L(1, 2)},
      {"move alone", u"M", {}},
      {"empty", u"", {}},
      {"white space only", u" \t\r\n", {}},
  });
}

TEST(KxPathString, ReadingReplacesThePathWithOneChange) {
  auto path = NewPath();
  path->AddRectangle({0, 0, 5, 5});
  path->SetFillMode(TKxFillMode::kfmNonZero);
  int changes = 0;
  path->SetOnChange([&](TObject*) { ++changes; });
  path->SetPathString(u"M1 2 L3 4 L5 6 C1 1 1 1 1 1 Z");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(path->GetCount(), 7);
  EXPECT_EQ(path->GetFillMode(), TKxFillMode::kfmNonZero);  // the fill mode is not path data
  path->SetPathString(u"garbage");
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(path->IsEmpty());
}

TEST(KxPathString, HugeInputIsReadInFullOrUpToItsError) {
  std::u16string text = u"M0 0";
  for (int i = 0; i < 200000; ++i) text += u"l1 1";
  auto path = NewPath();
  path->SetPathString(text);
  ASSERT_EQ(path->GetCount(), 200001);
  EXPECT_EQ(path->GetPoint(200000).Point, TPointF(200000, 200000));

  // A number of 100000 digits is beyond any Single: the reading stops there.
  path->SetPathString(u"M1 2 L" + std::u16string(100000, u'9'));
  EXPECT_EQ(path->GetCount(), 1);
  // A very long fraction is still one number.
  path->SetPathString(u"M0." + std::u16string(100000, u'0') + u"1 2");
  ASSERT_EQ(path->GetCount(), 1);
  EXPECT_EQ(path->GetPoint(0).Point, TPointF(0, 2));
}

TEST(KxPathString, WritesAbsoluteCommands) {
  auto path = NewPath();
  EXPECT_EQ(path->GetPathString(), u"");
  path->SetPathString(u"M0 0 L10 0 Z");
  EXPECT_EQ(path->GetPathString(), u"M0,0 L10,0 Z");
  path->SetPathString(u"m0.1 -2.5 c1 1 2 2 3 3 m 1e-7 0");
  EXPECT_EQ(path->GetPathString(), u"M0.1,-2.5 C1.1,-1.5 2.1,-0.5 3.1,0.5 M3.1000001,0.5");
  path->SetFormatStr(u"#");  // writes nothing for 0 on its own
  path->SetPathString(u"M0 0 L4 5");
  EXPECT_EQ(path->GetPathString(), u"M0,0 L4,5");
}

// A path with every kind of point and some awkward numbers.
PathPtr SamplePath() {
  auto path = NewPath();
  path->AddEllipse({-3.3f, 1e-6f, 123456.78f, 0.3f});
  path->AddRectangle({0, 0, 10, 10}, 2.5f, 1.25f, {TKxCorner::kcTopLeft, TKxCorner::kcBottomRight},
                     TKxCornerType::kctInnerRound);
  path->MoveTo({1.0f / 3, -2.0f / 3});
  path->MoveTo({7, 7});
  path->LineTo({-0.0001234f, 98765.43f});
  path->ClosePath();
  path->LineTo({5, 5});
  return path;
}

TEST(KxPathString, WrittenTextReadsBackToTheSamePoints) {
  auto source = SamplePath();
  auto copy = NewPath();
  copy->SetPathString(source->GetPathString());
  EXPECT_TRUE(copy->Equals(source.get())) << StringToUTF8(source->GetPathString());
}

TEST(KxPathString, FormattedTextReadsBackWithinItsRounding) {
  auto source = SamplePath();
  source->SetFormatStr(u"0.###");
  auto copy = NewPath();
  copy->SetPathString(source->GetPathString());
  ASSERT_EQ(copy->GetCount(), source->GetCount());
  for (int i = 0; i < source->GetCount(); ++i) {
    SCOPED_TRACE(i);
    const TKxPathPoint a = source->GetPoint(i), b = copy->GetPoint(i);
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_NEAR(a.Point.X, b.Point.X, 0.0005 + std::fabs(a.Point.X) * 1e-7);
    EXPECT_NEAR(a.Point.Y, b.Point.Y, 0.0005 + std::fabs(a.Point.Y) * 1e-7);
  }
}

TEST(KxPathString, NumbersIgnoreTheUsersLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  auto path = NewPath();
  path->SetPathString(u"M1.5,2.25 L1e-1 3");
  const String written = path->GetPathString();
  path->SetFormatStr(u"0.00");
  const String formatted = path->GetPathString();
  std::setlocale(LC_ALL, saved.c_str());

  EXPECT_EQ(written, u"M1.5,2.25 L0.1,3");
  EXPECT_EQ(formatted, u"M1.50,2.25 L0.10,3.00");
}

}  // namespace

// Coordinates read to the Single nearest the double std::from_chars gives,
// for tricky texts and a seeded sweep of generated ones; a number that no
// Single holds ends the reading.
TEST(KxPathString, NumbersReadToTheBitsOfFromChars) {
  DecimalTexts::TGenerator generator(20261213);
  std::vector<std::string> texts = DecimalTexts::Tricky();
  for (int i = 0; i < 300000; ++i) texts.push_back(generator.Next());
  auto path = NewPath();
  for (const std::string& text : texts) {
    double expected;
    if (!DecimalTexts::Reference(text, expected)) continue;  // range errors: see the cases above
    std::u16string data = u"M";
    data.append(text.begin(), text.end());
    data += u",1";
    path->SetPathString(data);
    if (std::fabs(expected) > std::numeric_limits<float>::max()) {
      ASSERT_EQ(path->GetCount(), 0) << text;
      continue;
    }
    ASSERT_EQ(path->GetCount(), 1) << text;
    // A point is the origin (0 for a move to an absolute point) plus the
    // number, so -0 reads as 0.
    ASSERT_EQ(DecimalTexts::Bits(path->GetPoint(0).Point.X), DecimalTexts::Bits(float(0.0 + expected))) << text;
  }
}

// Seeded random path data: whatever is read holds only finite points, and
// what the writer makes of it reads back to the same number of points.
TEST(KxPathString, RandomDataReadsSafelyAndRoundTrips) {
  static constexpr char16_t alphabet[] = u"MmLlHhVvCcSsQqTtAaZz0123456789012345.-+eE,  \t\n";
  std::mt19937 random(20261212);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 2);
  std::uniform_int_distribution<int> length(0, 80);
  auto path = NewPath();
  auto again = NewPath();
  for (int round = 0; round < 20000; ++round) {
    std::u16string text = u"M";
    for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
    SCOPED_TRACE(StringToUTF8(text));
    path->SetPathString(text);
    for (int i = 0; i < path->GetCount(); ++i) {
      const TPointF p = path->GetPoint(i).Point;
      ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y)) << "point " << i;
    }
    again->SetPathString(path->GetPathString());
    ASSERT_EQ(again->GetCount(), path->GetCount());
  }
}
