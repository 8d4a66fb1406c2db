// Integer and single-precision points, sizes and rectangles.
#pragma once

#include "platform/rtl/KxPlatformRtlExport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace System {

// An integer point whose + and - act on each coordinate separately, e.g. {3,4} - {1,1} gives
// {2,3}.
struct KX_RTL_API TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int32_t x, int32_t y) : X(x), Y(y) {}
  friend constexpr bool operator==(const TPoint& a, const TPoint& b) { return a.X == b.X && a.Y == b.Y; }
  friend constexpr TPoint operator+(TPoint a, TPoint b) { return {a.X + b.X, a.Y + b.Y}; }
  friend constexpr TPoint operator-(TPoint a, TPoint b) { return {a.X - b.X, a.Y - b.Y}; }
};

// An integer extent in cx and cy. It has no constructors, so it is built with braces, e.g.
// TSize{640, 480}.
struct KX_RTL_API TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend constexpr bool operator==(const TSize& a, const TSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};

// Kept as four edges, not as an origin plus a size. Right and Bottom lie just outside the area, so
// Width is Right - Left and the column at Right is not covered.
struct KX_RTL_API TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int32_t l, int32_t t, int32_t r, int32_t b) : Left(l), Top(t), Right(r), Bottom(b) {}
  constexpr TRect(TPoint tl, TPoint br) : Left(tl.X), Top(tl.Y), Right(br.X), Bottom(br.Y) {}
  constexpr int32_t Width() const { return Right - Left; }
  constexpr int32_t Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  // Empty when either extent is zero or negative: {5,0,5,10} has width 0, and an inverted
  // rectangle also counts.
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  // A half-open test: {0,0,10,10} contains (0,0) and (9,9) but not (10,5).
  constexpr bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  // Moves all four edges by the same amount, so Width and Height stay the same.
  void Offset(int32_t dx, int32_t dy) {
    Left += dx;
    Right += dx;
    Top += dy;
    Bottom += dy;
  }
  // Moves each side outward, so each extent grows by twice the amount: {10,10,20,20} inflated by
  // (2,3) becomes {8,7,22,23}, and its width goes from 10 to 14. Negative amounts shrink it.
  void Inflate(int32_t dx, int32_t dy) {
    Left -= dx;
    Right += dx;
    Top -= dy;
    Bottom += dy;
  }
  friend constexpr bool operator==(const TRect& a, const TRect& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
  }
};

struct KX_RTL_API TPointF {
  float X = 0;
  float Y = 0;
  constexpr TPointF() = default;
  constexpr TPointF(float x, float y) : X(x), Y(y) {}
  // Not explicit, so a TPoint converts wherever a TPointF is taken, e.g. as the argument of
  // Distance or of the TRectF point constructor.
  constexpr TPointF(const TPoint& p) : X(float(p.X)), Y(float(p.Y)) {}

  friend constexpr bool operator==(const TPointF& a, const TPointF& b) { return a.X == b.X && a.Y == b.Y; }
  friend constexpr TPointF operator+(TPointF a, TPointF b) { return {a.X + b.X, a.Y + b.Y}; }
  friend constexpr TPointF operator-(TPointF a, TPointF b) { return {a.X - b.X, a.Y - b.Y}; }
  friend constexpr TPointF operator-(TPointF a) { return {-a.X, -a.Y}; }
  friend constexpr TPointF operator*(TPointF a, float f) { return {a.X * f, a.Y * f}; }
  friend constexpr TPointF operator*(float f, TPointF a) { return {a.X * f, a.Y * f}; }
  // Dividing by zero follows IEEE float rules and gives infinities or NaN rather than raising.
  friend constexpr TPointF operator/(TPointF a, float f) { return {a.X / f, a.Y / f}; }
  TPointF& operator+=(TPointF b) {
    X += b.X;
    Y += b.Y;
    return *this;
  }
  TPointF& operator-=(TPointF b) {
    X -= b.X;
    Y -= b.Y;
    return *this;
  }

  // The squares are summed in double, so coordinates near the float limit do not overflow before
  // the square root. (3,4) gives 5.
  float Length() const { return float(std::sqrt(double(X) * X + double(Y) * Y)); }
  float Distance(TPointF p) const { return (p - *this).Length(); }
  // Exact comparison: 1e-30 is not zero, while -0.0 equals 0 and counts as zero.
  bool IsZero() const { return X == 0 && Y == 0; }
  TPoint Round() const;  // banker's rounding of each coordinate
  // The conversion to int32_t drops the fraction toward zero: (1.7, -1.7) gives (1, -1).
  TPoint Truncate() const { return {int32_t(X), int32_t(Y)}; }
};

struct KX_RTL_API TSizeF {
  float cx = 0;
  float cy = 0;
  constexpr TSizeF() = default;
  constexpr TSizeF(float w, float h) : cx(w), cy(h) {}
  constexpr float Width() const { return cx; }
  constexpr float Height() const { return cy; }
  friend constexpr bool operator==(const TSizeF& a, const TSizeF& b) { return a.cx == b.cx && a.cy == b.cy; }
};

// Uses the same edge layout and half-open Contains as TRect, with float edges.
struct KX_RTL_API TRectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  constexpr TRectF() = default;
  constexpr TRectF(float l, float t, float r, float b) : Left(l), Top(t), Right(r), Bottom(b) {}
  constexpr TRectF(TPointF tl, TPointF br) : Left(tl.X), Top(tl.Y), Right(br.X), Bottom(br.Y) {}
  // Each int32_t edge becomes a float, which holds integers exactly only up to 2^24 in magnitude.
  constexpr TRectF(const TRect& r)
      : Left(float(r.Left)), Top(float(r.Top)), Right(float(r.Right)), Bottom(float(r.Bottom)) {}

  constexpr float Width() const { return Right - Left; }
  constexpr float Height() const { return Bottom - Top; }
  // Moves only Right, keeping Left fixed; SetHeight likewise moves only Bottom.
  void SetWidth(float w) { Right = Left + w; }
  void SetHeight(float h) { Bottom = Top + h; }
  constexpr TSizeF Size() const { return {Width(), Height()}; }
  constexpr TPointF TopLeft() const { return {Left, Top}; }
  constexpr TPointF BottomRight() const { return {Right, Bottom}; }
  // The midpoint of opposite edges: {0,0,10,4} gives (5,2).
  constexpr TPointF CenterPoint() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
  // Written with negated comparisons so that a NaN edge makes the test true and the rectangle
  // counts as empty.
  constexpr bool IsEmpty() const { return !(Right > Left) || !(Bottom > Top); }
  constexpr bool Contains(TPointF p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  void Offset(float dx, float dy) {
    Left += dx;
    Right += dx;
    Top += dy;
    Bottom += dy;
  }
  void Inflate(float dx, float dy) {
    Left -= dx;
    Right += dx;
    Top -= dy;
    Bottom += dy;
  }
  // Left <= Right and Top <= Bottom.
  TRectF Normalize() const {
    return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
  }
  TRect Round() const;  // banker's rounding of each coordinate
  // The smallest box spanning both. Empty inputs are not skipped, so a default {0,0,0,0} stretches
  // the result to include the origin.
  static TRectF Union(const TRectF& a, const TRectF& b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
  }
  // The overlap of the two. When they only touch or lie apart, e.g. {0,0,5,5} and {5,0,9,5} (width
  // 0), the result is a default-constructed rectangle rather than the inverted edges.
  static TRectF Intersect(const TRectF& a, const TRectF& b) {
    TRectF r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
             std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty()) return {};
    return r;
  }
  friend constexpr bool operator==(const TRectF& a, const TRectF& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
  }
};

}  // namespace System
