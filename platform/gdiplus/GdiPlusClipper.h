// Inside the binding: figures to and from the Clipper library's integer
// polygons, for the functions the binding builds on its set operations.
#pragma once

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

#include "platform/gdiplus/GdiPlusFigures.h"

namespace GdiPlus::Adapted {

// Clipper works in 64-bit integers: coordinates are scaled by kClipperScale
// and rounded. A millionth of a unit (2^-20): finer than a float's own step
// for every coordinate of magnitude 8 or more, so such coordinates come back
// exactly.
inline constexpr double kClipperScale = 1048576.0;

// 2^32: scaled, a coordinate stays within 2^52, where a double (which Clipper
// uses for its intersections) still holds every integer, and far inside
// Clipper's own limit of 2^62.
inline constexpr double kClipperMaxCoordinate = 4294967296.0;

inline bool ToClipper(double value, ClipperLib::cInt& result) {
  if (!std::isfinite(value) || std::fabs(value) > kClipperMaxCoordinate) {
    return false;
  }
  result = static_cast<ClipperLib::cInt>(std::llround(value * kClipperScale));
  return true;
}

// The polyline as a Clipper path, appended to paths; false when a coordinate
// is out of range.
inline bool AppendClipperPath(const TPolyline& line, ClipperLib::Paths& paths) {
  ClipperLib::Path path;
  path.reserve(line.size());
  for (TVector point : line) {
    ClipperLib::IntPoint converted;
    if (!ToClipper(point.X, converted.X) || !ToClipper(point.Y, converted.Y)) {
      return false;
    }
    path.push_back(converted);
  }
  paths.push_back(std::move(path));
  return true;
}

// The polygons that have an area, back in path units.
inline std::vector<TPolyline> FromClipperPaths(const ClipperLib::Paths& paths) {
  std::vector<TPolyline> rings;
  for (const ClipperLib::Path& path : paths) {
    if (path.size() < 3 || ClipperLib::Area(path) == 0) {
      continue;
    }
    TPolyline ring;
    ring.reserve(path.size());
    for (const ClipperLib::IntPoint& point : path) {
      ring.push_back({static_cast<double>(point.X) / kClipperScale, static_cast<double>(point.Y) / kClipperScale});
    }
    rings.push_back(std::move(ring));
  }
  return rings;
}

}  // namespace GdiPlus::Adapted
