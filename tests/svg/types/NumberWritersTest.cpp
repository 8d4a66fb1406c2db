/*
 * Tests the writers that turn SVG numbers, lengths, point lists and rectangles into text, and the
 * conversion from pixels into a unit. Each check passes a value, a unit and a format pattern to
 * one writer and compares the text it returns. The pixel checks use the unit factor table
 * SVGUnitFactors, or a copy of it with an em size set. The loop at the end ties PixelsToSVGUnit to
 * TSVGLength::GetPixels, so a change to the factors on either side fails here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "svg/types/KxSVGTypes.h"
#include "svg/types/KxSVGUtils.h"

using namespace KX_SVG_NAMESPACE;
using System::String;
using System::TObjectPtr;
using System::TPointF;
using System::TRectF;

TEST(SVGNumberWritersTest, NumberToString) {
  struct Case {
    float Value;
    TSVGUnit Unit;
    const char16_t* Format;
    const char16_t* Expected;
  };
  // Each row gives the value, unit, pattern and expected text; pixels and suNone write no unit
  // suffix.
  const Case cases[] = {
      {1.23456f, TSVGUnit::suMillimeters, u"0.###", u"1.235mm"},
      {1.23456f, TSVGUnit::suPixels, u"0.###", u"1.235"},
      {1.23456f, TSVGUnit::suNone, u"0.###", u"1.235"},
      {50, TSVGUnit::suPercent, u"0.###", u"50%"},
      {2, TSVGUnit::suPoints, u"0.###", u"2pt"},
      {2, TSVGUnit::suPicas, u"0.###", u"2pc"},
      {2, TSVGUnit::suCentimeters, u"0.###", u"2cm"},
      {2, TSVGUnit::suInches, u"0.###", u"2in"},
      {1.5f, TSVGUnit::suFontSize, u"0.###", u"1.5em"},
      {1.5f, TSVGUnit::suFontXHeight, u"0.###", u"1.5ex"},
      {-12.5f, TSVGUnit::suNone, u"0.###", u"-12.5"},
      {0.5f, TSVGUnit::suNone, u"0.###", u"0.5"},  // '.' whatever the locale, a leading zero
      {0.5f, TSVGUnit::suNone, u"#.###", u".5"},
      {1234567, TSVGUnit::suNone, u"0.###", u"1234567"},  // no digit grouping
      {1.5f, TSVGUnit::suNone, u"0.00", u"1.50"},
      {2.5f, TSVGUnit::suNone, u"0", u"3"},  // the format rounds half away from zero
      // Never "-0": a negative number that rounds away, and negative zero.
      {-0.0001f, TSVGUnit::suNone, u"0.###", u"0"},
      {-0.0f, TSVGUnit::suNone, u"0.###", u"0"},
      {-0.0004f, TSVGUnit::suMillimeters, u"0.###", u"0mm"},
      // The Single is widened before it is rounded: 0.0005f lies just above 0.0005.
      {0.0005f, TSVGUnit::suNone, u"0.###", u"0.001"},
  };
  for (const Case& c : cases) {
    // Labels a failure with the expected text, so the failing row of the table can be found.
    SCOPED_TRACE(System::StringToUTF8(c.Expected));
    EXPECT_EQ(SVGNumberToString(c.Value, c.Unit, c.Format), c.Expected);
  }
}

TEST(SVGNumberWritersTest, NumbersToString) {
  // Entries are joined by the separator; the empty list below gives empty text, with no separator
  // at all.
  EXPECT_EQ(SVGNumbersToString({1, 2.5f, -3.25f}, u"0.###", u", "), u"1, 2.5, -3.25");
  EXPECT_EQ(SVGNumbersToString({7}, u"0.###", u" "), u"7");
  EXPECT_EQ(SVGNumbersToString({}, u"0.###", u" "), u"");
}

TEST(SVGNumberWritersTest, LengthToString) {
  // With the flag true the value is a fraction of the range given by the last two arguments; the
  // next line traces 10 + 0.5 × (20 − 10) = 15.
  EXPECT_EQ(SVGLengthToString(0.5f, true, TSVGUnit::suPercent, u"0.###", 0, 100), u"50%");
  EXPECT_EQ(SVGLengthToString(0.5f, true, TSVGUnit::suNone, u"0.###", 10, 20), u"15");
  // With the flag false the value is written as it stands, with the unit's suffix.
  EXPECT_EQ(SVGLengthToString(0.5f, false, TSVGUnit::suPercent, u"0.###", 0, 100), u"0.5%");
  EXPECT_EQ(SVGLengthToString(3, false, TSVGUnit::suInches, u"0.###", 0, 100), u"3in");

  auto l = System::NewOwned<TSVGLength>(0.25f, true, TSVGUnit::suPercent);
  EXPECT_EQ(SVGLengthToString(l.get(), u"0.###", 0, 100), u"25%");
  // Initialize resets the same object, so the second call must see its new value, flag and unit.
  l->Initialize(10, false, TSVGUnit::suMillimeters);
  EXPECT_EQ(SVGLengthToString(l.get(), u"0.###", 0, 100), u"10mm");
}

TEST(SVGNumberWritersTest, LengthsToString) {
  auto list = System::NewOwned<TSVGLengths>();
  EXPECT_EQ(SVGLengthsToString(list.get(), u"0.###", 0, 100, u" "), u"");
  list->Add(System::New<TSVGLength>(1.0f, false, TSVGUnit::suNone));
  list->Add(System::New<TSVGLength>(0.5f, true, TSVGUnit::suPercent));
  list->Add(System::New<TSVGLength>(2.0f, false, TSVGUnit::suFontSize));
  EXPECT_EQ(SVGLengthsToString(list.get(), u"0.###", 0, 100, u" "), u"1 50% 2em");
  // With a range of 0 to 1, the percent entry's 0.5 becomes 0.5 × (1 − 0) = 0.5%, while the other
  // entries keep their text.
  EXPECT_EQ(SVGLengthsToString(list.get(), u"0.###", 0, 1, u","), u"1,0.5%,2em");
}

TEST(SVGNumberWritersTest, PixelsToUnit) {
  const TSVGUnitFactors& f = SVGUnitFactors;
  // 37.8 pixels make 10 mm; the tolerance allows for the factor not being exact in a float.
  EXPECT_NEAR(PixelsToSVGUnit(37.8f, TSVGUnit::suMillimeters, f), 10.0f, 1e-5);
  // A percent is written from a fraction, so 0.5 becomes 50.
  EXPECT_EQ(PixelsToSVGUnit(0.5f, TSVGUnit::suPercent, f), 50.0f);
  EXPECT_EQ(PixelsToSVGUnit(12, TSVGUnit::suNone, f), 12.0f);
  EXPECT_EQ(PixelsToSVGUnit(12, TSVGUnit::suPixels, f), 12.0f);
  // 192 pixels make 2 inches, so the inch factor is 96.
  EXPECT_EQ(PixelsToSVGUnit(192, TSVGUnit::suInches, f), 2.0f);
  TSVGUnitFactors doc = SVGUnitFactors;
  // Only the copy gets em 16, showing that the function uses the table it is given: 24 / 16 = 1.5.
  doc[std::size_t(TSVGUnit::suFontSize)] = 16;
  EXPECT_EQ(PixelsToSVGUnit(24, TSVGUnit::suFontSize, doc), 1.5f);
  // The inverse of the length's conversion, for every unit with a factor.
  for (std::size_t u = 2; u < SVGUnitCount - 1; ++u) {
    TSVGUnit unit = static_cast<TSVGUnit>(u);
    auto l = System::NewOwned<TSVGLength>(3.0f, false, unit);
    // The length turns 3 units into pixels and PixelsToSVGUnit turns them back; on failure the
    // ordinal u is printed.
    EXPECT_FLOAT_EQ(PixelsToSVGUnit(l->GetPixels(), unit, f), 3.0f) << u;
  }
}

TEST(SVGNumberWritersTest, PointsAndRectangles) {
  EXPECT_EQ(SVGPointToString(TPointF(1.5f, -2), TSVGUnit::suNone, u"0.###"), u"1.5,-2");
  EXPECT_EQ(SVGPointToString(TPointF(1, 2), TSVGUnit::suMillimeters, u"0.###"), u"1mm,2mm");
  const std::vector<TPointF> points{{0, 0}, {10, 20.25f}, {-1, 3}};
  // The pattern "0.#" keeps one decimal, so 20.25 rounds half away from zero to 20.3; points are
  // separated by spaces and coordinates by commas.
  EXPECT_EQ(SVGPointsToString(points, TSVGUnit::suNone, u"0.#"), u"0,0 10,20.3 -1,3");
  EXPECT_EQ(SVGPointsToString({}, TSVGUnit::suNone, u"0.#"), u"");
  // TRectF takes left, top, right and bottom, but the writer gives width and height: 110 − 10 =
  // 100 and 70 − 20 = 50.
  EXPECT_EQ(SVGRectToString(TRectF(10, 20, 110, 70), TSVGUnit::suNone, u"0.###"), u"10 20 100 50");
  EXPECT_EQ(SVGRectToString(TRectF(0, 0, 1, 2), TSVGUnit::suCentimeters, u"0.###"), u"0cm 0cm 1cm 2cm");
}
