// Matrix, vector, point and rectangle helpers.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/KxGraphics/KxGraphics.Internal.h"
#include "platform/rtl/System.Math.h"

using namespace System;

namespace KX_GRAPHICS_NAMESPACE {

// ---------------------------------------------------------------------------
// Matrices

TMatrix KxMatrixMultiply(const TMatrix& A, const TMatrix& B) { return A * B; }

TPointF KxMatrixMultiply(const TPointF& P, const TMatrix& M) { return P * M; }

// Scales a length by the square root of the absolute determinant of the matrix's 2x2 part, so
// translation has no effect; scaling by 2 and 3 gives determinant 6, and a length of 10 becomes
// about 24.5, while any rotation leaves it unchanged.
float KxMatrixMultiply(float L, const TMatrix& M) {
  double det = double(M.m11) * M.m22 - double(M.m12) * M.m21;
  return float(L * std::sqrt(std::fabs(det)));
}

TVector KxMatrixTransform(const TMatrix& M, const TVector& V) { return V * M; }

// Written as !(difference <= Epsilon), so a NaN in either matrix makes the result false, as does a
// negative Epsilon.
bool KxMatrixEquals(const TMatrix& A, const TMatrix& B, float Epsilon) {
  const float a[] = {A.m11, A.m12, A.m13, A.m21, A.m22, A.m23, A.m31, A.m32, A.m33};
  const float b[] = {B.m11, B.m12, B.m13, B.m21, B.m22, B.m23, B.m31, B.m32, B.m33};
  for (int i = 0; i < 9; ++i)
    if (!(std::fabs(a[i] - b[i]) <= Epsilon)) return false;
  return true;
}

// An exact comparison with no tolerance; KxMatrixEquals is the one that allows for rounding.
bool IsIdentityMatrix(const TMatrix& M) { return M == KxIdentityMatrix; }

TMatrix CreateTranslateKxMatrix(float DX, float DY) { return TMatrix::CreateTranslation(DX, DY); }

TMatrix CreateScaleKxMatrix(float SX, float SY) { return TMatrix::CreateScaling(SX, SY); }

// Angle is in radians, as std::cos and std::sin take it, and the sine and cosine are computed in
// double before being narrowed.
TMatrix CreateRotationKxMatrix(float Angle) {
  // Row vectors: x' = x cos - y sin, y' = x sin + y cos.
  const double c = std::cos(double(Angle));
  const double s = std::sin(double(Angle));
  TMatrix m;
  m.m11 = float(c);
  m.m12 = float(s);
  m.m21 = float(-s);
  m.m22 = float(c);
  return m;
}

// With row vectors the leftmost matrix applies first: the centre is moved to the origin, the point
// rotated, then moved back; for centre (10,0) and a quarter turn, (11,0) goes to (1,0), then
// (0,1), then (10,1).
TMatrix CreateRotationKxMatrix(const TPointF& Center, float Angle) {
  return CreateTranslateKxMatrix(-Center.X, -Center.Y) * CreateRotationKxMatrix(Angle) *
         CreateTranslateKxMatrix(Center.X, Center.Y);
}

// ---------------------------------------------------------------------------
// Vectors

TVector KxVector(float X, float Y, float W) { return TVector(X, Y, W); }

TVector KxVector(const TPointF& P, float W) { return TVector(P, W); }

TVector KxVectorAdd(const TVector& A, const TVector& B) { return TVector(A.X + B.X, A.Y + B.Y, A.W + B.W); }

TVector KxVectorSubtract(const TVector& A, const TVector& B) { return TVector(A.X - B.X, A.Y - B.Y, A.W - B.W); }

// Only X and Y take part, so W never affects the product; the sum is formed in double.
float KxVectorDotProduct(const TVector& A, const TVector& B) { return float(double(A.X) * B.X + double(A.Y) * B.Y); }

// A length that is zero or NaN fails the test below and gives a zero vector; W is carried over
// unchanged in both cases.
TVector KxVectorNormalize(const TVector& V) {
  const double length = std::sqrt(double(V.X) * V.X + double(V.Y) * V.Y);
  if (!(length > 0)) return TVector(0, 0, V.W);
  return TVector(float(V.X / length), float(V.Y / length), V.W);
}

float KxVectorLength(const TVector& V) { return float(std::sqrt(double(V.X) * V.X + double(V.Y) * V.Y)); }

// The squared length: (3,4) gives 25 here and 5 from KxVectorLength.
float KxVectorNorm(const TVector& V) { return float(double(V.X) * V.X + double(V.Y) * V.Y); }

// ---------------------------------------------------------------------------
// Points

TPointF KxPoint(float X, float Y) { return TPointF(X, Y); }

TPointF KxPoint(const TVector& V) { return V.ToPointF(); }

// Each coordinate is compared with SameValue's default tolerance rather than exactly.
bool PointsEqual(const TPointF& P1, const TPointF& P2) { return SameValue(P1.X, P2.X) && SameValue(P1.Y, P2.Y); }

// F interpolates from P1 (F = 0) to P2 (F = 1), and values outside that range extrapolate; for P1
// (0,0), P2 (10,20) and F 0.25 the result is (2.5,5).
TPointF KxCenterPoint(const TPointF& P1, const TPointF& P2, float F) { return P1 + (P2 - P1) * F; }

// ---------------------------------------------------------------------------
// Rectangles

TRectF KxRect(float L, float T, float R, float B) { return TRectF(L, T, R, B); }

TRectF KxRect(const TPointF& TopLeft, const TPointF& BottomRight) { return TRectF(TopLeft, BottomRight); }

// Not normalized first, so an inverted rectangle gives a negative width; the same holds for the
// height.
float KxRectWidth(const TRectF& R) { return R.Right - R.Left; }

float KxRectHeight(const TRectF& R) { return R.Bottom - R.Top; }

void KxNormalizeRect(TRectF& R) { R = R.Normalize(); }

TRectF FixRect(const TRectF& R) { return R.Normalize(); }

void OffsetKxRect(TRectF& R, float DX, float DY) { R.Offset(DX, DY); }

void KxInflateRect(TRectF& R, float DX, float DY) { R.Inflate(DX, DY); }

// Scales R uniformly, up or down, to the largest size that fits Bounds, and centres it there; for
// R (0,0,100,50) in Bounds (0,0,200,200) the ratios are 2 and 4, so R becomes (0,50,200,150).
void FitRect(TRectF& R, const TRectF& Bounds, bool SnapToPixels) {
  const TRectF source = R.Normalize();
  const TRectF target = Bounds.Normalize();
  const double w = source.Width();
  const double h = source.Height();
  // The scale of each side that has a length; the smaller one fits both.
  double scale = std::numeric_limits<double>::infinity();
  if (w > 0) scale = std::min(scale, target.Width() / w);
  if (h > 0) scale = std::min(scale, target.Height() / h);
  // Both sides of zero length leave the scale infinite; it becomes 0, so R collapses to the centre
  // point of Bounds.
  if (std::isinf(scale)) scale = 0;

  const TPointF centre = target.CenterPoint();
  const float halfW = float(w * scale / 2);
  const float halfH = float(h * scale / 2);
  R = TRectF(centre.X - halfW, centre.Y - halfH, centre.X + halfW, centre.Y + halfH);
  // Each edge is rounded on its own, so the snapped width can differ by one pixel from the rounded
  // width.
  if (SnapToPixels) R = TRectF(CanvasRound(R.Left), CanvasRound(R.Top), CanvasRound(R.Right), CanvasRound(R.Bottom));
}

// ---------------------------------------------------------------------------
// Canvas values

namespace Detail {

// NaN gives 0, and values beyond the int32 range clamp to its ends; the final cast truncates any
// fraction, which is why callers round or truncate first.
int32_t ClampToInt32(double Value) {
  if (std::isnan(Value)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  return int32_t(std::clamp(Value, lo, hi));
}

}  // namespace Detail

// Under the default rounding mode, nearbyint rounds halves to even, so 2.5 gives 2 and 3.5 gives
// 4; infinities clamp through ClampToInt32.
int32_t CanvasRound(float Value) { return Detail::ClampToInt32(std::nearbyint(double(Value))); }

}  // namespace KX_GRAPHICS_NAMESPACE
