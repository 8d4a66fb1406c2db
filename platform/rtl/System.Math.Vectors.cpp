/*
 * Rounds float points and rectangles to integer ones and builds, multiplies, inverts and applies
 * the 3x3 row-vector matrices of the header, doing the sensitive sums in double before narrowing
 * back to float.
 */
#include "platform/rtl/System.Math.Vectors.h"

#include <cmath>

#include "platform/rtl/System.Math.h"

namespace System {

// Each coordinate rounds half to even through System::Round, so 2.5 becomes 2 and 3.5 becomes 4.
TPoint TPointF::Round() const { return {int32_t(System::Round(X)), int32_t(System::Round(Y))}; }

TRect TRectF::Round() const {
  return {int32_t(System::Round(Left)), int32_t(System::Round(Top)), int32_t(System::Round(Right)),
          int32_t(System::Round(Bottom))};
}

TMatrix TMatrix::CreateRotation(float angle) {
  TMatrix m;
  // Cosine and sine are taken in double and only narrowed when stored.
  const double c = std::cos(double(angle)), s = std::sin(double(angle));
  m.m11 = float(c);
  m.m12 = float(s);
  m.m21 = float(-s);
  m.m22 = float(c);
  return m;
}

float TMatrix::Determinant() const {
  // Cofactor expansion along the first row, in double to limit float cancellation.
  return float(double(m11) * (double(m22) * m33 - double(m23) * m32) -
               double(m12) * (double(m21) * m33 - double(m23) * m31) +
               double(m13) * (double(m21) * m32 - double(m22) * m31));
}

TMatrix TMatrix::Inverse() const {
  const double det = Determinant();
  // A zero, infinite or NaN determinant returns the identity instead of dividing.
  if (det == 0 || !std::isfinite(det)) return Identity();
  const double d = 1.0 / det;
  TMatrix r;
  // Each entry is a transposed cofactor (the adjugate) times 1/det.
  r.m11 = float((double(m22) * m33 - double(m23) * m32) * d);
  r.m12 = float((double(m13) * m32 - double(m12) * m33) * d);
  r.m13 = float((double(m12) * m23 - double(m13) * m22) * d);
  r.m21 = float((double(m23) * m31 - double(m21) * m33) * d);
  r.m22 = float((double(m11) * m33 - double(m13) * m31) * d);
  r.m23 = float((double(m13) * m21 - double(m11) * m23) * d);
  r.m31 = float((double(m21) * m32 - double(m22) * m31) * d);
  r.m32 = float((double(m12) * m31 - double(m11) * m32) * d);
  r.m33 = float((double(m11) * m22 - double(m12) * m21) * d);
  return r;
}

TMatrix operator*(const TMatrix& a, const TMatrix& b) {
  TMatrix r;
  r.m11 = a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31;
  r.m12 = a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32;
  r.m13 = a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33;
  r.m21 = a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31;
  r.m22 = a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32;
  r.m23 = a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33;
  r.m31 = a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31;
  r.m32 = a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32;
  r.m33 = a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33;
  return r;
}

TPointF operator*(const TPointF& p, const TMatrix& m) {
  // The point is taken with W = 1, so the third row translates; the third column is ignored and
  // nothing is divided by W.
  return {p.X * m.m11 + p.Y * m.m21 + m.m31, p.X * m.m12 + p.Y * m.m22 + m.m32};
}

TVector operator*(const TVector& v, const TMatrix& m) {
  // The third result column carries the new W.
  return {v.X * m.m11 + v.Y * m.m21 + v.W * m.m31, v.X * m.m12 + v.Y * m.m22 + v.W * m.m32,
          v.X * m.m13 + v.Y * m.m23 + v.W * m.m33};
}

}  // namespace System
