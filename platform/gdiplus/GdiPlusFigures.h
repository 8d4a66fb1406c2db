// Inside the binding: a path read back as the polylines of its flattened
// figures, for the functions the binding builds over libgdiplus's paths.
#pragma once

#include <vector>

#include "platform/gdiplus/GdiPlusConstants.h"
#include "platform/gdiplus/GdiPlusTypes.h"

namespace GdiPlus::Adapted {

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

// The points and point types of a flattened path.
struct TFlatPoints {
  std::vector<GpPointF> Points;
  std::vector<BYTE> Types;
};

// Whether a point of the given type starts a figure.
inline bool IsFigureStart(BYTE type) { return (type & PathPointTypePathTypeMask) == PathPointTypeStart; }

// Reads the points of path flattened with matrix (may be null) and flatness
// into flat, replacing what it held; the path itself stays unchanged.
GpStatus ReadFlattenedPoints(GpPath* path, GpMatrix* matrix, REAL flatness, TFlatPoints& flat);

// Reads the figures of path, flattened with matrix (may be null) and flatness;
// the path itself stays unchanged.
GpStatus ReadFlattenedFigures(GpPath* path, GpMatrix* matrix, REAL flatness, std::vector<TFigure>& figures);

// Replaces the figures of path with rings, each added as a closed polygon, and
// sets the path's fill mode to fillMode (resetting a path resets its mode).
GpStatus RebuildPath(GpPath* path, const std::vector<TPolyline>& rings, INT fillMode);

// The scale of pen's transform: the square root of its determinant.
GpStatus ReadPenScale(GpPen* pen, double& scale);

// The six elements of graphics' world transform.
GpStatus ReadWorldTransform(GpGraphics* graphics, REAL (&m)[6]);

// The figure cut to the inside of the rectangle (Sutherland-Hodgman, one edge
// after the other): inside the rectangle every point keeps its winding.
TPolyline CutToRect(TPolyline figure, const GpRectF& r);

// GdipSetClipPath as libgdiplus can take it (GdiPlusRegions.cpp): a clip that
// libgdiplus cannot combine within the size of its region masks is combined
// as polygons.
GpStatus SetClipPathWithin(GpGraphics* graphics, GpPath* path, INT combineMode);

// Replaces a region that libgdiplus could not mask by its polygons.
GpStatus KeepRegionWithinMask(GpRegion* region);

// A matrix of the calling thread's own, made on its first use and deleted
// when the thread ends, for transforms read or applied at once (a stroke
// reads several): the caller sets what it needs and is done with it before
// calling anything else that takes it. Null when none could be made.
GpMatrix* ScratchMatrix();

}  // namespace GdiPlus::Adapted
