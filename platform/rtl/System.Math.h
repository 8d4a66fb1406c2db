// Number helpers with the platform's semantics.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace System {

constexpr double Pi = 3.1415926535897932384626433832795;

// A whole number as an integer; NaN becomes 0 and values beyond the range
// saturate (the platform raises there; drawing code must not stop on it).
inline int64_t ToInt64Saturated(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (whole <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(whole);
}
// Rounds half to even, as the platform's Round does.
inline int64_t Round(double x) { return ToInt64Saturated(std::nearbyint(x)); }
// Rounds toward zero.
inline int64_t Trunc(double x) { return ToInt64Saturated(std::trunc(x)); }

inline bool IsNan(double x) { return std::isnan(x); }
inline bool IsInfinite(double x) { return std::isinf(x); }

constexpr double DoubleResolution = 1e-15;
constexpr float SingleResolution = 1e-7f;

// Equal within Epsilon; an Epsilon of 0 picks one scaled to the operands,
// as the platform does (1000 times the type's resolution).
inline bool SameValue(double a, double b, double epsilon = 0) {
  if (epsilon == 0)
    epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * DoubleResolution * 1000, DoubleResolution * 1000);
  return a > b ? (a - b) <= epsilon : (b - a) <= epsilon;
}
inline bool SameValue(float a, float b, float epsilon = 0) {
  if (epsilon == 0)
    epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * SingleResolution * 1000, SingleResolution * 1000);
  return a > b ? (a - b) <= epsilon : (b - a) <= epsilon;
}
inline bool IsZero(double a, double epsilon = 0) {
  if (epsilon == 0) epsilon = DoubleResolution * 1000;
  return std::fabs(a) <= epsilon;
}
inline bool IsZero(float a, float epsilon = 0) {
  if (epsilon == 0) epsilon = SingleResolution * 1000;
  return std::fabs(a) <= epsilon;
}

template <class T>
constexpr T EnsureRange(T v, T lo, T hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

inline double DegToRad(double d) { return d * (Pi / 180); }
inline double RadToDeg(double r) { return r * (180 / Pi); }

}  // namespace System
