// Inside the binding: a path read back as the polylines of its flattened
// figures, for the functions the binding builds over libgdiplus's paths.
#pragma once

#include <vector>

#include "platform/gdiplus/GdiPlusTypes.h"

namespace GdiPlus::Adapted {

// Values of the GDI+ enumerations that the binding's own code passes or reads.
enum TCap : INT { CapFlat = 0, CapSquare = 1, CapRound = 2, CapTriangle = 3 };
enum TJoin : INT { JoinMiter = 0, JoinBevel = 1, JoinRound = 2, JoinMiterClipped = 3 };
inline constexpr INT kDashStyleSolid = 0;
inline constexpr INT kFillModeAlternate = 0;
inline constexpr INT kFillModeWinding = 1;
inline constexpr INT kCombineModeIntersect = 1;
inline constexpr BYTE kPathPointTypeStart = 0x00;
inline constexpr BYTE kPathPointTypeLine = 0x01;
inline constexpr BYTE kPathPointTypeBezier = 0x03;
inline constexpr BYTE kPathPointTypeMask = 0x07;
inline constexpr BYTE kPathPointTypeCloseSubpath = 0x80;

struct TVector {
  double X = 0;
  double Y = 0;
};

using TPolyline = std::vector<TVector>;

struct TFigure {
  TPolyline Points;
  bool Closed = false;
};

// The flatness GDI+ uses when a caller gives none.
inline constexpr REAL kDefaultFlatness = 0.25f;

// Reads the figures of path, flattened with matrix (may be null) and flatness;
// the path itself stays unchanged.
GpStatus ReadFlattenedFigures(GpPath* path, GpMatrix* matrix, REAL flatness, std::vector<TFigure>& figures);

// Replaces the figures of path with rings, each added as a closed polygon, and
// sets the path's fill mode to fillMode (resetting a path resets its mode).
GpStatus RebuildPath(GpPath* path, const std::vector<TPolyline>& rings, INT fillMode);

}  // namespace GdiPlus::Adapted
