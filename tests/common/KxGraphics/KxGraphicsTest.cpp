// Matrix, vector, point, rectangle and canvas helpers of KxGraphics.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/System.Math.h"
#include "tests/common/KxGraphics/KxGraphicsUnderTest.h"

using namespace System;
using namespace KxGraphicsUnderTest;

namespace {

// Compares each coordinate on its own, with an absolute tolerance that defaults to 1e-5.
void ExpectPointNear(const TPointF& actual, const TPointF& expected, float eps = 1e-5f) {
  EXPECT_NEAR(actual.X, expected.X, eps);
  EXPECT_NEAR(actual.Y, expected.Y, eps);
}

// Compares all four edges as given, without normalising either rectangle, so a reversed result
// fails against a normalised expectation.
void ExpectRectNear(const TRectF& actual, const TRectF& expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.Left, expected.Left, eps);
  EXPECT_NEAR(actual.Top, expected.Top, eps);
  EXPECT_NEAR(actual.Right, expected.Right, eps);
  EXPECT_NEAR(actual.Bottom, expected.Bottom, eps);
}

// The product is applied to points on the right, as point times matrix. So (1, 1) is first moved
// by 10 to (11, 1) and then doubled to (22, 2). Swapping the operands doubles first to (2, 2) and
// then moves to (12, 2).
TEST(KxMatrix, ProductAppliesTheLeftMatrixFirst) {
  const TMatrix m = KxMatrixMultiply(CreateTranslateKxMatrix(10, 0), CreateScaleKxMatrix(2, 2));
  ExpectPointNear(KxMatrixMultiply(TPointF(1, 1), m), {22, 2});
  const TMatrix reversed = KxMatrixMultiply(CreateScaleKxMatrix(2, 2), CreateTranslateKxMatrix(10, 0));
  ExpectPointNear(KxMatrixMultiply(TPointF(1, 1), reversed), {12, 2});
  // The homogeneous form gives the same point.
  const TVector v = KxMatrixTransform(m, KxVector(1, 1, 1));
  ExpectPointNear(KxPoint(v), {22, 2});
}

TEST(KxMatrix, RotationTurnsTheXAxisTowardsTheYAxis) {
  // A quarter turn maps (1, 0) to (0, 1) and (0, 1) to (-1, 0).
  ExpectPointNear(KxMatrixMultiply(TPointF(1, 0), CreateRotationKxMatrix(float(Pi / 2))), {0, 1});
  ExpectPointNear(KxMatrixMultiply(TPointF(0, 1), CreateRotationKxMatrix(float(Pi / 2))), {-1, 0});
  // About a centre: the centre stays, (6, 5) turns to (5, 6) about (5, 5).
  const TMatrix about = CreateRotationKxMatrix(TPointF(5, 5), float(Pi / 2));
  ExpectPointNear(KxMatrixMultiply(TPointF(5, 5), about), {5, 5});
  ExpectPointNear(KxMatrixMultiply(TPointF(6, 5), about), {5, 6});
}

// Each entry is compared on its own. Offsets of 1e-6 pass under 0.00001 and 1e-4 fails. A NaN
// entry never compares as near, so the matrices are unequal.
TEST(KxMatrix, EqualsWithinEpsilonEntryByEntry) {
  TMatrix nearby = KxIdentityMatrix;
  nearby.m31 += 1e-6f;
  nearby.m12 -= 1e-6f;
  EXPECT_TRUE(KxMatrixEquals(KxIdentityMatrix, nearby, 0.00001f));
  TMatrix apart = KxIdentityMatrix;
  apart.m22 += 1e-4f;
  EXPECT_FALSE(KxMatrixEquals(KxIdentityMatrix, apart, 0.00001f));
  TMatrix notANumber = KxIdentityMatrix;
  notANumber.m11 = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(KxMatrixEquals(KxIdentityMatrix, notANumber, 0.00001f));
}

// No tolerance here: a translation of 1e-6 is already not the identity, although KxMatrixEquals
// with 0.00001 would accept it.
TEST(KxMatrix, IdentityIsExact) {
  EXPECT_TRUE(IsIdentityMatrix(KxIdentityMatrix));
  EXPECT_TRUE(IsIdentityMatrix(CreateScaleKxMatrix(1, 1)));
  EXPECT_FALSE(IsIdentityMatrix(CreateTranslateKxMatrix(0, 1e-6f)));
}

// The length is scaled by the square root of the absolute determinant. For Scale(2, 2) the
// determinant is 4, the factor 2 and the result 6. For Scale(-2, 2) it is |-4| with the same
// result, and for Scale(4, 1) it is sqrt(4) = 2. Rotations and translations have determinant 1.
TEST(KxMatrix, LengthScalesByTheAreaFactor) {
  EXPECT_FLOAT_EQ(KxMatrixMultiply(3.0f, CreateScaleKxMatrix(2, 2)), 6);
  EXPECT_FLOAT_EQ(KxMatrixMultiply(3.0f, CreateScaleKxMatrix(-2, 2)), 6);  // a mirror does not shrink
  EXPECT_NEAR(KxMatrixMultiply(3.0f, CreateRotationKxMatrix(0.7f)), 3, 1e-5);
  EXPECT_FLOAT_EQ(KxMatrixMultiply(3.0f, CreateScaleKxMatrix(4, 1)), 6);  // geometric mean
  EXPECT_FLOAT_EQ(KxMatrixMultiply(3.0f, CreateTranslateKxMatrix(50, 50)), 3);
}

// a has W 1 and b has W 0. The sums of W, 1 and 1, and the dot product 3·1 + 4·2 = 11 hold whether
// or not W counts. A length of 5 rather than sqrt(26) shows that only X and Y are measured, while
// normalising keeps W.
TEST(KxVectors, ArithmeticLengthAndNormalisation) {
  const TVector a = KxVector(3, 4, 1), b = KxVector(TPointF(1, 2), 0);
  EXPECT_EQ(KxVectorAdd(a, b), TVector(4, 6, 1));
  EXPECT_EQ(KxVectorSubtract(a, b), TVector(2, 2, 1));
  EXPECT_FLOAT_EQ(KxVectorDotProduct(a, b), 11);
  EXPECT_FLOAT_EQ(KxVectorLength(a), 5);
  EXPECT_FLOAT_EQ(KxVectorNorm(a), 25);  // squared
  const TVector n = KxVectorNormalize(a);
  EXPECT_FLOAT_EQ(n.X, 0.6f);
  EXPECT_FLOAT_EQ(n.Y, 0.8f);
  EXPECT_FLOAT_EQ(n.W, 1);
  EXPECT_EQ(KxVectorNormalize(KxVector(0, 0, 1)), TVector(0, 0, 1));  // zero stays zero
}

// PointsEqual accepts a difference of 1e-5 at 100 but not 0.1. KxCenterPoint interpolates linearly
// from the first point by the fraction: 0.25 of (10, 20) gives (2.5, 5), and 1.5 runs past the end
// to (15, 30).
TEST(KxPoints, ConstructionComparisonAndInterpolation) {
  EXPECT_EQ(KxPoint(1.5f, 2), TPointF(1.5f, 2));
  EXPECT_EQ(KxPoint(TVector(3, 4, 1)), TPointF(3, 4));
  EXPECT_TRUE(PointsEqual(TPointF(100, 100), TPointF(100.00001f, 100)));
  EXPECT_FALSE(PointsEqual(TPointF(100, 100), TPointF(100.1f, 100)));
  ExpectPointNear(KxCenterPoint(TPointF(0, 0), TPointF(10, 20), 0.25f), {2.5f, 5});
  ExpectPointNear(KxCenterPoint(TPointF(0, 0), TPointF(10, 20), 1.5f), {15, 30});
}

// Width is Right minus Left, so 4 - 10 = -6 for a reversed rectangle.
TEST(KxRects, ConstructionAndConversion) {
  EXPECT_EQ(KxRect(1, 2, 3, 4), TRectF(1, 2, 3, 4));
  EXPECT_EQ(KxRect(TPointF(1, 2), TPointF(3, 4)), TRectF(1, 2, 3, 4));
  EXPECT_FLOAT_EQ(KxRectWidth(TRectF(10, 0, 4, 5)), -6);  // not normalised
  EXPECT_FLOAT_EQ(KxRectHeight(TRectF(0, 2, 4, 5)), 3);
}

// FixRect returns a sorted copy, while KxNormalizeRect sorts in place. Offset adds to both edges
// of an axis. Inflate pushes the edges outwards: (1, 4, 11, 19) with (1, 2) gives (0, 2, 12, 21),
// and negative amounts shrink.
TEST(KxRects, NormaliseOffsetAndInflate) {
  TRectF r(10, 20, 0, 5);
  EXPECT_EQ(FixRect(r), TRectF(0, 5, 10, 20));
  EXPECT_EQ(r, TRectF(10, 20, 0, 5));  // the copy form leaves R alone
  KxNormalizeRect(r);
  EXPECT_EQ(r, TRectF(0, 5, 10, 20));
  OffsetKxRect(r, 1, -1);
  EXPECT_EQ(r, TRectF(1, 4, 11, 19));
  KxInflateRect(r, 1, 2);
  EXPECT_EQ(r, TRectF(0, 2, 12, 21));
  KxInflateRect(r, -0.5f, -0.5f);
  EXPECT_EQ(r, TRectF(0.5f, 2.5f, 11.5f, 20.5f));
}

// Each case is scaled uniformly to fill the bounds along its limiting axis and then centred. For
// "tall", 50 x 200 at scale 0.5 becomes 25 x 100 and starts at 10 + (100 - 25) / 2 = 47.5. A zero
// width scales by the height alone, 50 / 10, and a zero size collapses to the centre of the
// bounds.
TEST(KxRects, FitRectKeepsTheAspectAndCentres) {
  struct Case {
    const char* name;
    TRectF r, bounds, expected;
  };
  const Case cases[] = {
      {"wide shrinks", {0, 0, 200, 100}, {0, 0, 100, 100}, {0, 25, 100, 75}},
      {"tall shrinks", {0, 0, 50, 200}, {10, 10, 110, 110}, {47.5f, 10, 72.5f, 110}},
      {"small grows", {5, 5, 7, 6}, {0, 0, 100, 100}, {0, 25, 100, 75}},
      {"reversed inputs", {200, 100, 0, 0}, {100, 100, 0, 0}, {0, 25, 100, 75}},
      {"zero width follows height", {3, 0, 3, 10}, {0, 0, 100, 50}, {50, 0, 50, 50}},
      {"zero size goes to the centre", {3, 3, 3, 3}, {0, 0, 100, 50}, {50, 25, 50, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRectF r = c.r;
    // false asks for the exact float result, without snapping.
    FitRect(r, c.bounds, false);
    ExpectRectNear(r, c.expected);
  }
}

// 30 x 10 is scaled by 3.3 to 99 x 33 and centred at top (99 - 33) / 2 = 33, which is whole in
// both modes. For 10 x 1 in 10 x 4 the edges 1.5 and 2.5 both round to 2, leaving zero height.
TEST(KxRects, FitRectSnapsToWholePixelsOnRequest) {
  TRectF exact(0, 0, 30, 10), snapped(0, 0, 30, 10);
  FitRect(exact, TRectF(0, 0, 99, 99), false);
  FitRect(snapped, TRectF(0, 0, 99, 99), true);
  ExpectRectNear(exact, {0, 33, 99, 66});
  EXPECT_EQ(snapped, TRectF(0, 33, 99, 66));
  TRectF half(0, 0, 10, 1);
  FitRect(half, TRectF(0, 0, 10, 4), true);  // (0, 1.5, 10, 2.5) rounds halves to even
  EXPECT_EQ(half, TRectF(0, 2, 10, 2));
}

// Halves go to the even neighbour, values beyond int32 saturate at its limits, and NaN gives 0.
TEST(KxCanvas, RoundsHalvesToEvenAndClamps) {
  EXPECT_EQ(CanvasRound(2.5f), 2);
  EXPECT_EQ(CanvasRound(3.5f), 4);
  EXPECT_EQ(CanvasRound(-2.5f), -2);
  EXPECT_EQ(CanvasRound(1e20f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(CanvasRound(-1e20f), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(CanvasRound(std::numeric_limits<float>::quiet_NaN()), 0);
}

// The decimal point stays '.' whatever the locale, so 1.5 is written as "1.5".
TEST(KxConstants, UsFormatSettingsUseAPoint) {
  EXPECT_EQ(USFormatSettings.DecimalSeparator, u'.');
  EXPECT_EQ(FloatToStr(1.5, USFormatSettings), u"1.5");
  EXPECT_TRUE(IsIdentityMatrix(KxIdentityMatrix));
}

// The bits follow the declaration order: TopLeft 1, TopRight 2, BottomLeft 4, BottomRight 8, for
// 15 in all. ksLeft is bit value 2.
TEST(KxCorners, SetBitsFollowTheCornerOrder) {
  const TKxCorners all{TKxCorner::kcTopLeft, TKxCorner::kcTopRight, TKxCorner::kcBottomLeft, TKxCorner::kcBottomRight};
  EXPECT_EQ(all.ToBits(), 15u);
  EXPECT_EQ(TKxCorners{TKxCorner::kcBottomLeft}.ToBits(), 4u);
  EXPECT_EQ(TKxSides{TKxSide::ksLeft}.ToBits(), 2u);
}

}  // namespace
