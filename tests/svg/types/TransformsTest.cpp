/*
 * Tests the parsing of SVG transform lists into a TMatrix and the writing of a matrix back as
 * text. Points are multiplied as row vectors, point × matrix, so the item written last in a list
 * acts first. Malformed items, wrong argument counts and unknown names raise ESVGException.
 * Numbers that do not convert raise System::EConvertError, with the offending token in the
 * message. SVGTransformationToString chooses the shortest of the empty, scale, translate and
 * matrix forms. Its output reads back to the same matrix.
 */
#include <gtest/gtest.h>

#include "platform/rtl/System.SysUtils.h"
#include "svg/types/KxSVGUtils.Transforms.h"

using namespace KX_SVG_NAMESPACE;
using System::String;
using System::TMatrix;
using System::TPointF;

namespace {

std::string Utf8(const String& S) { return System::StringToUTF8(S); }

// ---------------------------------------------------------------------------
// Reading

struct TMappingCase {
  const char16_t* Text;
  TPointF Point;
  TPointF Expected;
};

// Each row gives a point and where the parsed matrix must take it. The result is compared within
// 1e-4 because rotations and skews go through trigonometry in Single precision.
TEST(ParseTransformationTest, ListsMapPointsAsSVGDoes) {
  const TMappingCase cases[] = {
      // The item written last acts first.
      {u"translate(10) rotate(90)", {1, 0}, {10, 1}},
      {u"rotate(90) translate(10)", {1, 0}, {0, 11}},
      {u"rotate(90 10 10)", {10, 0}, {20, 10}},
      {u"scale(2),translate(5,5)", {0, 0}, {10, 10}},
      // Separators and blanks around items do not matter.
      {u" , scale(2) ,, ", {1, 1}, {2, 2}},
      {u"translate(1)translate(2)", {0, 0}, {3, 0}},
      {u"translate(1)\n\r\t scale( 3 )", {1, 1}, {4, 3}},
      // Numbers separated by commas, blanks or the next sign.
      {u"translate(10,20)", {0, 0}, {10, 20}},
      {u"translate(10 20)", {0, 0}, {10, 20}},
      {u"translate(10-20)", {0, 0}, {10, -20}},
      {u"translate( 1e1 , .5e1 )", {0, 0}, {10, 5}},
      {u"translate(7)", {1, 1}, {8, 1}},
      {u"scale(2 3)", {1, 1}, {2, 3}},
      {u"scale(-1)", {2, 3}, {-2, -3}},
      {u"matrix(1 2 3 4 5 6)", {1, 1}, {9, 12}},
      {u"matrix(1,2,3,4,5,6)", {2, 0}, {7, 10}},
      {u"rotate(90)", {1, 0}, {0, 1}},
      {u"rotate(-90)", {1, 0}, {0, -1}},
      {u"skewX(45)", {0, 1}, {1, 1}},
      {u"skewY(45)", {1, 0}, {1, 1}},
      {u"skewX(45 99 99)", {0, 2}, {2, 2}},  // only the first number counts
      // No list at all, or text that is not one, is the identity.
      {u"", {3, 4}, {3, 4}},
      {u"   ", {3, 4}, {3, 4}},
      {u"rotate", {3, 4}, {3, 4}},
      {u"translate(10", {3, 4}, {3, 4}},
      {u"skewX()", {3, 4}, {3, 4}},
      {u"skewY( )", {3, 4}, {3, 4}},
      {u"skewX(x)", {3, 4}, {3, 4}},  // a lone last character that is no digit is no number
      // Text after the last ")" is ignored.
      {u"translate(10) and so on", {0, 0}, {10, 0}},
      {u"translate(10) scale(2", {0, 0}, {10, 0}},
  };
  for (const TMappingCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Text));
    // The point is multiplied on the left, matching the row-vector layout checked in the next
    // test.
    const TPointF p = c.Point * ParseTransformation(c.Text);
    EXPECT_NEAR(p.X, c.Expected.X, 1e-4);
    EXPECT_NEAR(p.Y, c.Expected.Y, 1e-4);
  }
}

TEST(ParseTransformationTest, ItemReadersFillTheRowVectorMatrix) {
  // The six values fill the first two columns row by row, with the translation in the third row.
  // The third column stays 0, 0, 1.
  const TMatrix m = ParseMatrix(u" 1 2 3 4 5 6 ");
  EXPECT_EQ(m.m11, 1);
  EXPECT_EQ(m.m12, 2);
  EXPECT_EQ(m.m21, 3);
  EXPECT_EQ(m.m22, 4);
  EXPECT_EQ(m.m31, 5);
  EXPECT_EQ(m.m32, 6);
  EXPECT_EQ(m.m13, 0);
  EXPECT_EQ(m.m23, 0);
  EXPECT_EQ(m.m33, 1);

  EXPECT_EQ(ParseTranslateMatrix(u"5"), TMatrix::CreateTranslation(5, 0));
  EXPECT_EQ(ParseTranslateMatrix(u"5 6"), TMatrix::CreateTranslation(5, 6));
  EXPECT_EQ(ParseScaleMatrix(u"3"), TMatrix::CreateScaling(3, 3));
  EXPECT_EQ(ParseScaleMatrix(u"3,4"), TMatrix::CreateScaling(3, 4));

  // skewX puts tan(45°) = 1 in m21, so (0,1) is moved to (1,1), as in the table above.
  const TMatrix skewX = ParseSkewXMatrix(u"45");
  EXPECT_NEAR(skewX.m21, 1, 1e-6);
  EXPECT_EQ(skewX.m12, 0);
  EXPECT_EQ(skewX.m11, 1);
  const TMatrix skewY = ParseSkewYMatrix(u"-45");
  EXPECT_NEAR(skewY.m12, -1, 1e-6);
  EXPECT_EQ(skewY.m21, 0);
  EXPECT_EQ(ParseSkewXMatrix(u""), TMatrix::Identity());

  const TMatrix rotation = ParseRotateMatrix(u"30");
  // m11 and m22 hold cos 30°, m12 holds sin 30°, and m21 holds -sin 30°.
  EXPECT_NEAR(rotation.m11, 0.8660254, 1e-6);
  EXPECT_NEAR(rotation.m12, 0.5, 1e-6);
  EXPECT_NEAR(rotation.m21, -0.5, 1e-6);
  EXPECT_NEAR(rotation.m22, 0.8660254, 1e-6);
}

struct TErrorCase {
  const char16_t* Text;
  const char16_t* Message;
};

TEST(ParseTransformationTest, WrongItemsRaiseTheirMessage) {
  // The argument counts accepted are: 6 for matrix, 1 or 3 for rotate, and 1 or 2 for translate
  // and scale. Any other count raises ESVGException, whose message repeats the argument text
  // exactly as written.
  const TErrorCase cases[] = {
      {u"matrix(1 0 0 1 5)", u"Invalid matrix: 1 0 0 1 5"},
      {u"matrix(1 0 0 1 5 6 7)", u"Invalid matrix: 1 0 0 1 5 6 7"},
      {u"matrix()", u"Invalid matrix: "},
      {u"rotate(1 2)", u"Invalid rotation transformation matrix: 1 2"},
      {u"rotate(1 2 3 4)", u"Invalid rotation transformation matrix: 1 2 3 4"},
      {u"rotate()", u"Invalid rotation transformation matrix: "},
      {u"translate(1 2 3)", u"Invalid translate transformation matrix: 1 2 3"},
      {u"translate( )", u"Invalid translate transformation matrix: "},
      {u"scale(1,2,3)", u"Invalid scale transformation matrix: 1,2,3"},
      {u"scale()", u"Invalid scale transformation matrix: "},
      // A lone last character that is no digit is no number at all.
      {u"scale(a)", u"Invalid scale transformation matrix: a"},
      {u"foo(1)", u"Invalid transformation: foo"},
      {u"Scale(2)", u"Invalid transformation: Scale"},  // names are case-sensitive
      {u"skewx(2)", u"Invalid transformation: skewx"},
      {u"(1)", u"Invalid transformation: "},
      {u"translate scale(2)", u"Invalid transformation: translate scale"},
      // The first failing item ends the parse, good ones before it or not.
      {u"translate(1) bogus(2) scale(1 2 3)", u"Invalid transformation: bogus"},
      {u"scale(1 2 3) bogus(2)", u"Invalid scale transformation matrix: 1 2 3"},
      // Finite items whose product overflows a Single make no transformation.
      {u" scale(3e38) scale(3e38) ", u"Invalid transformation: scale(3e38) scale(3e38)"},
      {u"scale(10) translate(3e38)", u"Invalid transformation: scale(10) translate(3e38)"},
  };
  // Only ESVGException is caught, so a conversion error escaping here fails the test.
  for (const TErrorCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Text));
    try {
      ParseTransformation(c.Text);
      ADD_FAILURE() << "no exception";
    } catch (const ESVGException& e) {
      EXPECT_EQ(Utf8(e.Message()), Utf8(c.Message));
    }
  }
}

TEST(ParseTransformationTest, TokensThatAreNoNumbersRaiseTheConversionError) {
  // Only commas, blanks and signs split numbers. A unit suffix or a tab leaves one token that does
  // not convert, and that token is quoted in the message.
  const TErrorCase cases[] = {
      {u"translate(10px)", u"'10px' is not a valid floating point value"},
      {u"rotate(45deg)", u"'45deg' is not a valid floating point value"},
      {u"scale(ab)", u"'ab' is not a valid floating point value"},
      {u"translate(1\t2)", u"'1\t2' is not a valid floating point value"},  // a tab separates nothing
      {u"skewX(xy)", u"'xy' is not a valid floating point value"},
      // Infinities, NaN and numbers beyond the Single range are no numbers either.
      {u"translate(1e39)", u"'1e39' is not a valid floating point value"},
      {u"scale(INF)", u"'INF' is not a valid floating point value"},
      {u"rotate(NAN)", u"'NAN' is not a valid floating point value"},
      {u"matrix(1 0 0 1 0 1e300)", u"'1e300' is not a valid floating point value"},
  };
  for (const TErrorCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Text));
    try {
      ParseTransformation(c.Text);
      ADD_FAILURE() << "no exception";
    } catch (const System::EConvertError& e) {
      EXPECT_EQ(Utf8(e.Message()), Utf8(c.Message));
    }
  }
}

// ---------------------------------------------------------------------------
// Writing

TMatrix Matrix(float a, float b, float c, float d, float e, float f) {
  // Sets the six affine entries in SVG's a–f order. The other entries keep what the default
  // constructor gives them.
  TMatrix m;
  m.m11 = a;
  m.m12 = b;
  m.m21 = c;
  m.m22 = d;
  m.m31 = e;
  m.m32 = f;
  return m;
}

TEST(SVGTransformationToStringTest, ShortestOfThreeForms) {
  // Every component within 0.00001 of the identity gives the empty text. A pure scale or a pure
  // translation is written as that item with both numbers. Anything else is written as a matrix.
  struct TCase {
    TMatrix M;
    const char16_t* Expected;
  } cases[] = {
      {TMatrix::Identity(), u""},
      {Matrix(1.000005f, 0, 0, 0.999995f, 0.000005f, -0.000005f), u""},  // within 0.00001
      {TMatrix::CreateScaling(2, 3), u"scale(2 3)"},
      {TMatrix::CreateScaling(2, 2), u"scale(2 2)"},  // both factors, also when equal
      {TMatrix::CreateScaling(-1, 0.5f), u"scale(-1 0.5)"},
      {TMatrix::CreateTranslation(5, 6), u"translate(5 6)"},
      {TMatrix::CreateTranslation(-5, 0), u"translate(-5 0)"},
      {TMatrix::CreateTranslation(1e20f, 0), u"translate(1.00000002004088E20 0)"},
      // Singles written with 15 significant digits.
      {TMatrix::CreateTranslation(0.1f, 0), u"translate(0.100000001490116 0)"},
      {TMatrix::CreateTranslation(1.5e-7f, 2), u"translate(1.50000005305628E-7 2)"},
      // A negative zero is written as 0.
      {TMatrix::CreateTranslation(-0.0f, 5), u"translate(0 5)"},
      {Matrix(2, -0.0f, 0, 3, 0, 0), u"scale(2 3)"},
      {Matrix(2, 0, 0, 3, 4, 5), u"matrix(2 0 0 3 4 5)"},
      {Matrix(1, 2, 3, 4, 5, 6), u"matrix(1 2 3 4 5 6)"},
      {Matrix(0, 1, -1, 0, 0, 0), u"matrix(0 1 -1 0 0 0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.Expected));
    EXPECT_EQ(Utf8(SVGTransformationToString(c.M)), Utf8(c.Expected));
  }
  // A matrix that is no plain affine one is written as a matrix too (its
  // third column is lost).
  TMatrix projective = TMatrix::CreateScaling(2, 3);
  // m33 is not written, so a scale with m33 = 2 still comes out in matrix form, as "matrix(2 0 0 3
  // 0 0)".
  projective.m33 = 2;
  EXPECT_EQ(Utf8(SVGTransformationToString(projective)), "matrix(2 0 0 3 0 0)");
  projective = TMatrix::CreateTranslation(5, 6);
  projective.m13 = 0.5f;
  EXPECT_EQ(Utf8(SVGTransformationToString(projective)), "matrix(1 0 0 1 5 6)");
}

TEST(SVGTransformationToStringTest, RotationsComeOutAsMatricesThatReadBack) {
  // In Single precision, cos 90° is about -4.37e-8 rather than 0, so a parsed rotate(90) does not
  // match a simpler form.
  const TMatrix m = ParseTransformation(u"rotate(90)");
  const String text = SVGTransformationToString(m);
  EXPECT_EQ(Utf8(text), "matrix(-4.37113882867379E-8 1 -1 -4.37113882867379E-8 0 0)");
  // 15 digits are enough for every Single to read back exactly, so the text parses to a matrix
  // equal to the one written.
  EXPECT_EQ(ParseTransformation(text), m);
  // Each form, once written and parsed again, gives the same matrix as the original text.
  for (const char16_t* s : {u"scale(2 3)", u"translate(5 6)", u"matrix(1 2 3 4 5 6)", u"translate(0.1 -7.25)"})
    EXPECT_EQ(ParseTransformation(SVGTransformationToString(ParseTransformation(s))), ParseTransformation(s));
}

}  // namespace
