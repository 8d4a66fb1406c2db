// SVG path data: TKxPathData::SetPathString and GetPathString.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/rtl/System.Decimal.h"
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

namespace {

// A plain reading of path data, command by command, through the public
// drawing operations: what SetPathString must give, point for point and bit
// for bit. Numbers are scanned by the shared scanner and always converted
// with std::from_chars; an arc is appended as the reader appends a lone arc
// written out exactly from its start.
class TReferenceReader {
public:
  explicit TReferenceReader(const std::u16string& Text) : FText(Text) {}

  Points Read() {
    FPath = NewPath();
    SkipSpace();
    if (AtEnd() || (Peek() != u'M' && Peek() != u'm')) return Result();
    while (!AtEnd()) {
      Char command = FText[FPos++];
      if (std::u16string_view(u"MmLlHhVvCcSsQqTtAaZz").find(command) == std::u16string_view::npos) break;
      SkipSpace();
      if (command == u'Z' || command == u'z') {
        FPath->ClosePath();
        SetCurrent(FStartX, FStartY, 0);
        continue;
      }
      bool ok = true;
      do {
        ok = Group(command);
        if (command == u'M') command = u'L';
        if (command == u'm') command = u'l';
      } while (ok && AtNumber());
      if (!ok) break;
    }
    return Result();
  }

private:
  bool AtEnd() const { return FPos >= FText.size(); }
  Char Peek() const { return FText[FPos]; }
  void SkipSpace() {
    while (!AtEnd() && std::u16string_view(u" \t\r\n").find(Peek()) != std::u16string_view::npos) ++FPos;
  }
  bool AtNumber() const {
    return !AtEnd() && std::u16string_view(u"0123456789.-+").find(Peek()) != std::u16string_view::npos;
  }
  void SkipSeparator() {
    SkipSpace();
    if (!AtEnd() && Peek() == u',') {
      ++FPos;
      SkipSpace();
    }
  }
  bool Number(double& value) {
    const Char* first = FText.data() + FPos;
    const Char* last = FText.data() + FText.size();
    TDecimalScan scan;
    const Char* end = ScanDecimal(first, last, u'.', scan);
    if (end == first || !ConvertDecimal(first, end, u'.', scan, value)) return false;
    if (value == 0 && scan.Digits > 0) value = 0;
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return false;
    FPos += std::size_t(end - first);
    SkipSeparator();
    return true;
  }
  bool Flag(double& value) {
    if (AtEnd() || (Peek() != u'0' && Peek() != u'1')) return false;
    value = Peek() == u'1';
    ++FPos;
    SkipSeparator();
    return true;
  }
  static bool Fit(const std::vector<double>& values) {
    for (double v : values)
      if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
    return true;
  }
  static TPointF P(double x, double y) { return TPointF(float(x), float(y)); }

  bool Group(Char command) {
    const bool relative = command >= u'a';
    const double ox = relative ? FX : 0, oy = relative ? FY : 0;
    const Char upper = relative ? Char(command - 32) : command;
    double n[7];
    const int counts[] = {2, 2, 1, 1, 6, 4, 4, 2, 7};
    const int count = counts[std::u16string_view(u"MLHVCSQTA").find(upper)];
    for (int i = 0; i < count; ++i) {
      const bool ok = upper == u'A' && (i == 3 || i == 4) ? Flag(n[i]) : Number(n[i]);
      if (!ok) return false;
    }
    const double mirror = upper == u'S' ? 1 : upper == u'T' ? 2 : 0;
    const double rx = FPrevious == mirror ? 2 * FX - FControlX : FX;
    const double ry = FPrevious == mirror ? 2 * FY - FControlY : FY;
    switch (upper) {
      case u'M':
        if (!Fit({ox + n[0], oy + n[1]})) return false;
        FPath->MoveTo(P(ox + n[0], oy + n[1]));
        SetCurrent(ox + n[0], oy + n[1], 0);
        FStartX = FX;
        FStartY = FY;
        return true;
      case u'L':
        return Line(ox + n[0], oy + n[1]);
      case u'H':
        return Line(ox + n[0], FY);
      case u'V':
        return Line(FX, oy + n[0]);
      case u'C':
        return Cubic(ox + n[0], oy + n[1], ox + n[2], oy + n[3], ox + n[4], oy + n[5]);
      case u'S':
        return Cubic(rx, ry, ox + n[0], oy + n[1], ox + n[2], oy + n[3]);
      case u'Q':
        return Quadratic(ox + n[0], oy + n[1], ox + n[2], oy + n[3]);
      case u'T':
        return Quadratic(rx, ry, ox + n[0], oy + n[1]);
      default:
        return Arc(n, ox + n[5], oy + n[6]);
    }
  }
  bool Line(double x, double y) {
    if (!Fit({x, y})) return false;
    FPath->LineTo(P(x, y));
    SetCurrent(x, y, 0);
    return true;
  }
  bool Cubic(double x1, double y1, double x2, double y2, double x, double y) {
    if (!Fit({x1, y1, x2, y2, x, y})) return false;
    FPath->CurveTo(P(x1, y1), P(x2, y2), P(x, y));
    FControlX = x2;
    FControlY = y2;
    SetCurrent(x, y, 1);
    return true;
  }
  bool Quadratic(double qx, double qy, double x, double y) {
    const double x1 = FX + 2.0 / 3 * (qx - FX), y1 = FY + 2.0 / 3 * (qy - FY);
    const double x2 = x + 2.0 / 3 * (qx - x), y2 = y + 2.0 / 3 * (qy - y);
    if (!Fit({qx, qy, x1, y1, x2, y2, x, y})) return false;
    FPath->CurveTo(P(x1, y1), P(x2, y2), P(x, y));
    FControlX = qx;
    FControlY = qy;
    SetCurrent(x, y, 2);
    return true;
  }
  bool Arc(const double* n, double x, double y) {
    if (FX == x && FY == y) {
      FPrevious = 0;
      return true;
    }
    if (n[0] == 0 || n[1] == 0) return Line(x, y);
    // Every double written as the shortest text that reads back to it.
    std::string text;
    auto add = [&](const char* before, double v) {
      char buffer[64];
      text += before;
      text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    };
    add("M", FX);
    add(" ", FY);
    add(" A", n[0]);
    for (int i = 1; i < 5; ++i) add(" ", n[i]);
    add(" ", x);
    add(" ", y);
    auto arc = NewPath();
    arc->SetPathString(std::u16string(text.begin(), text.end()));
    if (arc->GetCount() < 4) return false;
    for (int i = 1; i + 2 < arc->GetCount(); i += 3)
      FPath->CurveTo(arc->GetPoint(i).Point, arc->GetPoint(i + 1).Point, arc->GetPoint(i + 2).Point);
    SetCurrent(x, y, 0);
    return true;
  }
  void SetCurrent(double x, double y, int previous) {
    FX = x;
    FY = y;
    FPrevious = previous;
  }
  Points Result() const {
    Points points;
    for (int i = 0; i < FPath->GetCount(); ++i) points.push_back(FPath->GetPoint(i));
    return points;
  }

  const std::u16string& FText;
  std::size_t FPos = 0;
  PathPtr FPath;
  double FX = 0, FY = 0, FStartX = 0, FStartY = 0, FControlX = 0, FControlY = 0;
  int FPrevious = 0;  // 1 after a cubic, 2 after a quadratic
};

// Seeded path data of every command, absolute and relative, with numbers
// short and long, signed, with exponents, run together or apart, and now
// and then a broken token.
class TPathDataMaker {
public:
  explicit TPathDataMaker(uint64_t Seed) : FRandom(Seed), FNumbers(Seed + 1) {}

  std::u16string Make() {
    static constexpr char letters[] = "MmLlHhVvCcSsQqTtAaZz";
    static constexpr int numbers[] = {2, 2, 1, 1, 6, 4, 4, 2, 7, 0};  // per group of each command
    std::string s = Pick(8) == 0 ? " " : "";
    for (int commands = 1 + int(Pick(16)); commands > 0; --commands) {
      const bool first = s.find_first_not_of(' ') == std::string::npos;
      const int command = first ? int(Pick(2)) : int(Pick(20));
      // Now and then the letter is left out (the last one repeats) or the
      // group has a wrong count of numbers.
      if (first || Pick(10) != 0) s += letters[command];
      if (Pick(5) == 0) s += std::string(Pick(3), " \t\n"[Pick(3)]);
      if (Pick(100) == 0) s += ',';
      const int groups = numbers[command / 2] == 0 ? 1 : 1 + int(Pick(3));
      for (int g = 0; g < groups; ++g) {
        const int count = Pick(40) == 0 ? int(Pick(8)) : numbers[command / 2];
        for (int i = 0; i < count; ++i) {
          if (g > 0 || i > 0)
            Separator(s);
          else if (Pick(3) == 0)
            s += ' ';
          const bool flag = command / 2 == 8 && (i == 3 || i == 4);  // an arc's flags
          s += flag && Pick(20) != 0 ? std::string(1, "01"[Pick(2)]) : Number();
        }
      }
      if (Pick(5) == 0) s += ' ';
      if (Pick(100) == 0) s += std::string(1, "x#e.,-+"[Pick(7)]);
    }
    return std::u16string(s.begin(), s.end());
  }

private:
  uint32_t Pick(uint32_t N) { return uint32_t(FRandom() % N); }
  void Separator(std::string& s) {
    switch (Pick(24)) {
      case 0:
        break;  // run together: only a sign or a second point separates
      case 1:
      case 2:
        s += ",";
        break;
      case 3:
        s += " , ";
        break;
      case 4:
        s += "\r\n";
        break;
      default:
        s += " ";
    }
  }
  std::string Number() {
    std::string s;
    switch (Pick(8)) {
      case 0:
        if (Pick(3) == 0) return FNumbers.Next();
        s = std::to_string(Pick(100));
        s += '.';
        s += std::to_string(Pick(1000));
        return s;
      case 1:
        s = std::to_string(int(Pick(20001)) - 10000);
        s += 'e';
        s += std::to_string(int(Pick(51)) - 30 + (Pick(50) == 0) * 20);
        return s;
      case 2:
        s = Pick(2) ? "-." : ".";
        s += std::to_string(Pick(1000));
        return s;
      case 3:
        s = std::to_string(int(Pick(2001)) - 1000);
        s += '.';
        s += std::to_string(Pick(100000));
        return s;
      default:
        if (Pick(6) == 0) s = "-";
        s += std::to_string(Pick(10000));
        return s;
    }
  }

  std::mt19937_64 FRandom;
  DecimalTexts::TGenerator FNumbers;
};

// Reads Text in both forms, each from a buffer of exactly its length (so
// that a scan running past the end is caught), and checks that both give
// Expected point for point and bit for bit.
void ExpectBothFormsRead(const std::u16string& Text, const Points& Expected) {
  const std::string bytes = StringToUTF8(Text);
  const std::unique_ptr<Char[]> units(new Char[Text.size()]);
  std::copy(Text.begin(), Text.end(), units.get());
  const std::unique_ptr<char[]> exactBytes(new char[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), exactBytes.get());
  auto path = NewPath();
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8 bytes" : "UTF-16 text");
    path->AddRectangle({0, 0, 1, 1});  // replaced by the reading
    if (utf8)
      path->SetPathString(std::string_view(exactBytes.get(), bytes.size()));
    else
      path->SetPathString(StringView(units.get(), Text.size()));
    ASSERT_EQ(path->GetCount(), int(Expected.size()));
    for (int i = 0; i < path->GetCount(); ++i) {
      const TKxPathPoint p = path->GetPoint(i);
      ASSERT_EQ(p.Kind, Expected[std::size_t(i)].Kind) << "point " << i;
      ASSERT_EQ(DecimalTexts::Bits(p.Point.X), DecimalTexts::Bits(Expected[std::size_t(i)].Point.X)) << "point " << i;
      ASSERT_EQ(DecimalTexts::Bits(p.Point.Y), DecimalTexts::Bits(Expected[std::size_t(i)].Point.Y)) << "point " << i;
    }
  }
}

// Characters outside ASCII of every UTF-8 length, some of them letters,
// digits or blanks of other scripts.
const std::u16string& OtherCharacters() {
  static const std::u16string characters = u"\u00A0\u00E9\u00C4\u0660\u2009\u2212\u4E00\uFF11\U0001F600";
  return characters;
}

}  // namespace

TEST(KxPathString, ReadsLikeAPlainReadingOfTheCommands) {
  TPathDataMaker maker(20261213);
  for (int round = 0; round < 10000; ++round) {
    const std::u16string text = maker.Make();
    SCOPED_TRACE(StringToUTF8(text));
    ExpectBothFormsRead(text, TReferenceReader(text).Read());
    if (HasFatalFailure()) return;
  }
}

// A character outside ASCII anywhere is an error where it stands, in the
// bytes as in the text: what was read before it is kept.
TEST(KxPathString, OtherCharactersStopBothFormsAtTheSamePlace) {
  TPathDataMaker maker(20261214);
  std::mt19937_64 random(7);
  const std::u16string& others = OtherCharacters();
  for (int round = 0; round < 3000; ++round) {
    std::u16string text = maker.Make();
    // One character, or the two units of the one beyond the first plane.
    const std::size_t pick = std::size_t(random() % (others.size() - 1));
    const std::u16string other = others.substr(pick, others[pick] >= 0xD800 ? 2 : 1);
    text.insert(std::size_t(random() % (text.size() + 1)), other);
    SCOPED_TRACE(StringToUTF8(text));
    ExpectBothFormsRead(text, TReferenceReader(text).Read());
    if (HasFatalFailure()) return;
  }
}

TEST(KxPathString, BothFormsReadTheSameTable) {
  const std::u16string digits = u"123456789012345678901234567890";
  std::vector<std::u16string> texts = {
      u"M1 2 L3 4",
      u"M.5.5",
      u"M1e 5",
      u"M1e",
      u"M-.1e-3 2",
      u"M1e400 2",
      u"M1e-400 2",
      u"M1e39 2",
      u"M3.4028235e38 -3.4028235e38",
      u"M1e99999999999999999999 2",
      u"",
      u" \t\r\n",
      u"M",
      u"M1 2 L",
      u"M1 2 Z Z",
      u"M1 2 C",
      u"M1 2 A",
      u"M0 0 A5 5 0 1 0 10 0",
      u"M1 2 L3 4 \u00E9 5 6",
      u"\u00E9M1 2",
      u"M\u00E91 2",
      u"M1\u00E92 3 4",
      u"M1\u00A02",
      u"M1e\u00E92",
      u"M1 2 L3 45\u00E9",
      u"M1 2Z\u20AC",
      u"M1 2 L\U0001F6003 4",
      u"M\uFF11 2",
  };
  // Numbers of 1 to 30 digits, whole, with a fraction and with exponents.
  for (std::size_t n = 1; n <= digits.size(); ++n) {
    const std::u16string d = digits.substr(0, n);
    texts.push_back(u"M" + d + u" -" + d + u"L." + d + u"-." + d);
    texts.push_back(u"M" + d + u"." + d + u"," + d.substr(0, n / 2) + u"." + d.substr(n / 2));
    texts.push_back(u"M" + d + u"e-" + d.substr(0, 2) + u" 1e" + d.substr(0, n % 3 + 1) + u"Z");
  }
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(StringToUTF8(text));
    ExpectBothFormsRead(text, TReferenceReader(text).Read());
  }
  // A few of them spelled out, so that the plain reading is checked too.
  EXPECT_EQ(Read(u"M.5.5"), M(0.5f, 0.5f));
  EXPECT_EQ(Read(u"M-.1e-3 2"), M(float(-1e-4), 2));
  EXPECT_EQ(Read(u"M1\u00E92 3 4"), Points());
  EXPECT_EQ(Read(u"M1 2 L3 4 \u00E9 5 6"), M(1, 2) + L(3, 4));
}

// Numbers where their scan can end: before each kind of separator, and at
// the very end of the data (which is read from a buffer of exactly its
// length, so that a scan running past it is caught), with and without a
// command after them, each compared bit for bit with the plain reading, in
// both forms.
TEST(KxPathString, NumbersReadAlikeBeforeEverySeparatorAndAtTheEnd) {
  const std::u16string numbers[] = {u"7",
                                    u"-12",
                                    u"+3.25",
                                    u"0.5",
                                    u".5",
                                    u"-.75",
                                    u"5.",
                                    u"1e2",
                                    u"2E-1",
                                    u"3e",
                                    u"4e+",
                                    u"1234567890.12345",
                                    u"-0",
                                    u"00012",
                                    u"9.999999999999999",
                                    u"12345678901234567890"};
  const std::u16string separators[] = {u" ",    u",",   u", ", u" ,", u",,", u" , ", u"  ", u"\t",    u"\n",
                                       u"\r\n", u",\t", u"-",  u".",  u"",   u"e",   u"x",  u"\u00E9"};
  for (const std::u16string& number : numbers)
    for (const std::u16string& separator : separators)
      for (const std::u16string& tail : {std::u16string(), std::u16string(u"9"), std::u16string(u"9 Z"),
                                         std::u16string(u"Z"), std::u16string(u".5")}) {
        const std::u16string text = u"M1 2L" + number + separator + tail + u"," + number + separator + tail;
        SCOPED_TRACE(StringToUTF8(text));
        ExpectBothFormsRead(text, TReferenceReader(text).Read());
        if (HasFatalFailure()) return;
      }
}

// One change for each reading that leaves or finds points, none for one
// that neither finds nor removes any.
TEST(KxPathString, AReadingIsOneChangeWhenItChangesThePath) {
  struct Case {
    const char* name;
    bool startEmpty;
    const char16_t* text;
    int changes;
  } cases[] = {
      {"points into an empty path", true, u"M1 2 L3 4 Z m1 1 1 1", 1},
      {"an arc into an empty path", true, u"M0 0 A5 5 0 0 1 10 0", 1},
      {"nothing into an empty path", true, u"L1 2", 0},
      {"an error after the first move", true, u"M1 2 L x", 1},
      {"nothing into a full path", false, u"x", 1},
      {"points into a full path", false, u"M1 2", 1},
  };
  for (const Case& c : cases)
    for (const bool utf8 : {false, true}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(utf8 ? "UTF-8 bytes" : "UTF-16 text");
      auto path = NewPath();
      if (!c.startEmpty) path->AddRectangle({0, 0, 1, 1});
      int changes = 0;
      path->SetOnChange([&](TObject*) { ++changes; });
      if (utf8)
        path->SetPathString(StringToUTF8(c.text));
      else
        path->SetPathString(c.text);
      EXPECT_EQ(changes, c.changes);
    }
}

// Numbers of every length of whole part and fraction, with and without a
// sign, before every kind of end and at every distance from the end of the
// data, compared bit for bit with the plain reading in both forms.
TEST(KxPathString, NumbersOfEveryLengthReadAlikeWhereverTheDataEnds) {
  const std::u16string digits = u"9876543210";
  const std::u16string tails[] = {u"", u" ", u",", u" 7", u"e", u"e2", u"Z", u".5", u"-1", u"\u00E9"};
  for (std::size_t whole = 0; whole <= digits.size(); ++whole)
    for (int fraction = -1; fraction <= int(digits.size()); ++fraction) {  // -1: no point
      if (whole == 0 && fraction <= 0) continue;
      std::u16string number = digits.substr(0, whole);
      if (fraction >= 0) number += u"." + digits.substr(digits.size() - std::size_t(fraction));
      for (const std::u16string sign : {u"", u"-"})
        for (const std::u16string& tail : tails)
          for (std::size_t blanks = 0; blanks <= 8; ++blanks) {
            const std::u16string text =
                u"M" + sign + number + u"," + sign + number + tail + std::u16string(blanks, u' ');
            SCOPED_TRACE(StringToUTF8(text));
            ExpectBothFormsRead(text, TReferenceReader(text).Read());
            if (HasFatalFailure()) return;
          }
    }
}

// Runs of lines made of short numbers, whole and with decimals, as maps
// hold them, with every kind of break at the start, the middle and the end
// of the run and of the batches in which their points are stored, compared
// bit for bit with the plain reading in both forms.
TEST(KxPathString, RunsOfShortNumberLinesReadAlikeWhereverTheyBreak) {
  const std::u16string starts[] = {u"M", u"m5,5 ", u"M1,1 L", u"M1,1 l", u"M1 1Z L", u"M1 1z l-3-4 ", u"M-0.0-0.5 l"};
  const std::u16string breaks[] = {
      u"",    u" ",     u",",      u"  ",          u" ,",    u",,",     u"\t",         u".5 ",         u"e1 ",
      u"-",   u"-0 ",   u"Z",      u"L",           u"l",     u"x",      u"12345678 ",  u"9999999,",    u"\u00E9",
      u"1. ", u".5.5 ", u"1.5.5 ", u"2.12345678 ", u"-0.0 ", u"7.5e1 ", u"3.1234567,", u"12345678.5 ", u"0.0501 "};
  // Pair i: numbers of 1 to 7 digits, some negative, some with 1 to 7
  // decimals, apart by a blank, a comma or only the minus of the next.
  auto run = [](int Pairs, int BreakAt, const std::u16string& Break) {
    std::u16string text;
    for (int i = 0; i < Pairs; ++i) {
      if (i == BreakAt) text += Break;
      for (int k = 0; k < 2; ++k) {
        const int n = 2 * i + k;
        if (n % 5 == 3)
          text += u'-';
        else if (n > 0 && text.back() != u' ' && text.back() != u',')
          text += n % 3 == 0 ? u',' : u' ';
        std::string digits = std::to_string((n * 7919 + 3) % int(std::pow(10, 1 + n % 7)));
        if (n % 4 == 1) digits += "." + std::to_string(n * 104729 % 10000000).substr(0, std::size_t(1 + n % 7));
        text.append(digits.begin(), digits.end());
      }
    }
    if (BreakAt == Pairs) text += Break;
    return text;
  };
  for (const std::u16string& start : starts)
    for (const int pairs : {1, 2, 31, 32, 33, 65})
      for (const std::u16string& brk : breaks)
        for (const int at : {0, pairs / 2, pairs - 1, pairs}) {
          const std::u16string text = start + run(pairs, at, brk);
          SCOPED_TRACE(StringToUTF8(text));
          ExpectBothFormsRead(text, TReferenceReader(text).Read());
          if (HasFatalFailure()) return;
        }
}

namespace {

// "M0 0" and Count - 1 lines, as many points as Count.
std::u16string ManyLines(int Count) {
  std::u16string text = u"M0 0";
  for (int i = 1; i < Count; ++i) {
    const std::string n = std::to_string(i);
    text += u" ";
    text.append(n.begin(), n.end());
    text += u",1";
  }
  return text;
}

Points PointsOf(const TKxPathData& Path) {
  Points points;
  for (int i = 0; i < Path.GetCount(); ++i) points.push_back(Path.GetPoint(i));
  return points;
}

}  // namespace

// Paths of as many points as the block a thread keeps for its readings
// holds, and one fewer or more, read in both forms after a shorter and
// after a longer one.
TEST(KxPathString, PathsAroundTheKeptBlockSizeReadInFull) {
  for (const int count : {8191, 8192, 8193, 100, 8193, 8192, 20000, 8191})
    for (const std::u16string& text : {ManyLines(count), ManyLines(count) + u" Z"}) {
      SCOPED_TRACE(count);
      const Points expected = TReferenceReader(text).Read();
      ASSERT_EQ(expected.size(), std::size_t(count) + (text.back() == u'Z'));
      ExpectBothFormsRead(text, expected);
    }
}

// Readings one after another on one path, with more, fewer and as many
// points as before, each followed by drawing: a reading replaces the points
// whole, and drawing goes on from what it left.
TEST(KxPathString, ReadingsReplaceThePointsAndDrawingGoesOn) {
  const std::u16string texts[] = {u"M1 2 L3 4 Z",
                                  ManyLines(20000),
                                  u"M5 6 7 8 9 10",
                                  u"M5 6 7 8 9 10",
                                  u"M1 1 2 2",
                                  u"",
                                  u"M1 2 L3 x",
                                  ManyLines(300),
                                  u"M0 0 A5 5 0 1 0 10 0",
                                  u"x",
                                  u"M1 2 L3 4 Z"};
  auto path = NewPath();
  for (const std::u16string& text : texts)
    for (const bool utf8 : {false, true}) {
      SCOPED_TRACE(StringToUTF8(text.substr(0, 40)));
      SCOPED_TRACE(utf8 ? "UTF-8 bytes" : "UTF-16 text");
      if (utf8)
        path->SetPathString(StringToUTF8(text));
      else
        path->SetPathString(text);
      const Points expected = TReferenceReader(text).Read();
      ASSERT_EQ(PointsOf(*path), expected);
      const TPointF last = expected.empty() ? TPointF() : expected.back().Point;
      path->CurveTo({1, 1}, {2, 2}, {3, 3});
      path->LineTo({4, 4});
      path->ClosePath();
      const Points drawn = PointsOf(*path);
      ASSERT_EQ(drawn.size(), expected.size() + (path->GetPoint(int(expected.size())).Kind == Kind::kpkMoveTo) + 5);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), drawn.begin()));
      EXPECT_EQ(drawn.back().Kind, Kind::kpkClose);
      if (drawn.size() == expected.size() + 6) {  // a figure started where the reading left off
        EXPECT_EQ(drawn[expected.size()], M(last.X, last.Y)[0]);
      }
    }
}

// Paths read on this thread and on others that have ended, with few and
// with many points, freed in every order: each path owns its points,
// whichever thread read them.
TEST(KxPathString, PathsReadOnAnyThreadAreFreedInAnyOrder) {
  const std::u16string texts[] = {u"M1 2 L3 4 Z", ManyLines(9000),    u"M0 0 A5 5 0 1 0 10 0", u"",
                                  u"x",           u"M1 2 3 4 5 6 7 8"};
  enum class Order { Forward, Backward, OddThenEven };
  for (const Order order : {Order::Forward, Order::Backward, Order::OddThenEven}) {
    std::vector<PathPtr> paths;
    std::vector<Points> expected;
    auto read = [&] {
      for (const std::u16string& text : texts) {
        paths.push_back(NewPath());
        paths.back()->SetPathString(StringToUTF8(text));
        expected.push_back(TReferenceReader(text).Read());
      }
    };
    read();
    std::thread(read).join();
    std::thread([&] {  // and reads again into paths made here
      for (std::size_t i = 0; i < std::size(texts); ++i) paths[i]->SetPathString(texts[std::size(texts) - 1 - i]);
    })
        .join();
    for (std::size_t i = 0; i < std::size(texts); ++i)
      expected[i] = TReferenceReader(texts[std::size(texts) - 1 - i]).Read();
    for (std::size_t i = 0; i < paths.size(); ++i) ASSERT_EQ(PointsOf(*paths[i]), expected[i]) << i;
    switch (order) {
      case Order::Forward:
        for (PathPtr& path : paths) path.reset();
        break;
      case Order::Backward:
        for (std::size_t i = paths.size(); i-- > 0;) paths[i].reset();
        break;
      case Order::OddThenEven:
        for (std::size_t i = 1; i < paths.size(); i += 2) paths[i].reset();
        for (std::size_t i = 0; i < paths.size(); i += 2) paths[i].reset();
        break;
    }
  }
}
