// The 3x3 affine matrix on row vectors (p' = p x M) and the homogeneous vector.
#pragma once

#include "platform/rtl/KxPlatformRtlExport.h"
#include "platform/rtl/System.Types.h"

namespace System {

struct KX_RTL_API TVector {
  float X = 0;
  float Y = 0;
  float W = 1;
  constexpr TVector() = default;
  constexpr TVector(float x, float y, float w = 1) : X(x), Y(y), W(w) {}
  constexpr TVector(TPointF p, float w = 1) : X(p.X), Y(p.Y), W(w) {}
  constexpr TPointF ToPointF() const { return {X, Y}; }
  friend constexpr bool operator==(const TVector& a, const TVector& b) {
    return a.X == b.X && a.Y == b.Y && a.W == b.W;
  }
};

struct KX_RTL_API TMatrix {
  float m11 = 1, m12 = 0, m13 = 0;
  float m21 = 0, m22 = 1, m23 = 0;
  float m31 = 0, m32 = 0, m33 = 1;

  static constexpr TMatrix Identity() { return {}; }
  static TMatrix CreateTranslation(float dx, float dy) {
    TMatrix m;
    m.m31 = dx;
    m.m32 = dy;
    return m;
  }
  static TMatrix CreateScaling(float sx, float sy) {
    TMatrix m;
    m.m11 = sx;
    m.m22 = sy;
    return m;
  }
  // Rotation by Angle radians; positive turns the x axis towards the y axis.
  static TMatrix CreateRotation(float angle);

  float Determinant() const;
  // The inverse; a singular matrix gives the identity.
  TMatrix Inverse() const;

  // A * B applies A first.
  friend KX_RTL_API TMatrix operator*(const TMatrix& a, const TMatrix& b);
  friend bool operator==(const TMatrix& a, const TMatrix& b) = default;
};

// The point mapped by the matrix (row vector times matrix).
KX_RTL_API TPointF operator*(const TPointF& p, const TMatrix& m);
KX_RTL_API TVector operator*(const TVector& v, const TMatrix& m);

}  // namespace System
