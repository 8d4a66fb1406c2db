// GdipWindingModeOutline, which libgdiplus answers with NotImplemented.
//
// As in GDI+, the path is transformed by the matrix and flattened with the
// flatness first; its figures, each taken as closed, as when the path is
// filled, are then merged under the nonzero winding rule by the Clipper
// library: the result is the boundary of the area that a winding fill of the
// path paints, as closed polygons that neither cross nor overlap. Where figures overlap only the outer boundary
// remains, a self-intersecting figure becomes its outline, and an area that the figures wind round zero times is a
// hole. Outer boundaries run clockwise on the screen (as GDI+ adds rectangles and ellipses) and holes the other way, so
// an alternate fill of the result paints what a winding fill does. The path's fill mode is kept: GDI+ documents only
// that the points are replaced, and either mode fills the outline the same.
//
// A path whose curves flatten into more than kMaxFlattenedPoints points is
// refused with OutOfMemory.
//
// Figures with no area (fewer than three distinct points, all points on one
// line, a spike out and back) vanish, and so does an empty path, which stays
// empty and succeeds.
//
// The curves are flattened here, not by libgdiplus: its GdipFlattenPath does
// not keep to the flatness it is given (measured on an ellipse of radii 50 and
// 30: with 0.05 its chords stray 0.16 from the curves, with 0.5 and 0.25 alike
// 0.25). A cubic Bezier's second derivative is at most 6 M, with M the larger
// of |P0 - 2 P1 + P2| and |P1 - 2 P2 + P3|, and the chords of n equal steps of
// its parameter stray from it by at most an eighth of that over n squared; so
// ceil(sqrt(0.75 M / flatness)) steps keep within the flatness.
//
// Clipper works in 64-bit integers: coordinates are scaled by kClipperScale and
// rounded. A coordinate that is not finite, or whose magnitude exceeds
// kClipperMaxCoordinate (also after the matrix), makes the call fail with
// InvalidParameter and leaves the path as it was: such a figure has no area
// to outline, and dropping it silently would change the picture unnoticed.

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <vector>

#include "platform/gdiplus/GdiPlusClipper.h"
#include "platform/gdiplus/GdiPlusDispatch.h"

namespace GdiPlus::Adapted {

using Detail::CallChecked;
using Detail::Table;

namespace {

// At most this many chords per curve, whatever the flatness asks for.
constexpr double kMaxCurveSteps = 4096;

// At most this many points in all, once flattened (a quarter of a gigabyte
// here, several times that inside Clipper): beyond, the call answers
// OutOfMemory rather than exhaust the memory.
constexpr size_t kMaxFlattenedPoints = size_t{1} << 24;

TVector PointOf(GpPointF point) { return {point.X, point.Y}; }

// Appends the points of the cubic Bezier from line's last point through the
// controls c1 and c2 to end, flattened within flatness.
void AppendBezier(TPolyline& line, TVector c1, TVector c2, TVector end, double flatness) {
  const TVector start = line.back();
  const double m = std::max(std::hypot(start.X - 2 * c1.X + c2.X, start.Y - 2 * c1.Y + c2.Y),
                            std::hypot(c1.X - 2 * c2.X + end.X, c1.Y - 2 * c2.Y + end.Y));
  const double wanted = std::ceil(std::sqrt(0.75 * m / flatness));
  const int steps = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 1.0, kMaxCurveSteps)) : 1;
  for (int i = 1; i < steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double u = 1 - t;
    const double a = u * u * u;
    const double b = 3 * u * u * t;
    const double c = 3 * u * t * t;
    const double d = t * t * t;
    line.push_back({a * start.X + b * c1.X + c * c2.X + d * end.X, a * start.Y + b * c1.Y + c * c2.Y + d * end.Y});
  }
  line.push_back(end);
}

// The figures of path, transformed by matrix (may be null) and flattened
// within flatness; the path itself stays unchanged.
GpStatus ReadFiguresWithinFlatness(GpPath* path, GpMatrix* matrix, double flatness, std::vector<TFigure>& figures) {
  INT count = 0;
  GpStatus status = CallChecked(Table().GdipGetPointCount, path, &count);
  if (status != Ok || count <= 0) {
    return status;
  }
  std::vector<GpPointF> points(static_cast<size_t>(count));
  std::vector<BYTE> types(points.size());
  status = CallChecked(Table().GdipGetPathPoints, path, points.data(), count);
  if (status == Ok) {
    status = CallChecked(Table().GdipGetPathTypes, path, types.data(), count);
  }
  if (status == Ok && matrix != nullptr) {
    status = CallChecked(Table().GdipTransformMatrixPoints, matrix, points.data(), count);
  }
  if (status != Ok) {
    return status;
  }
  size_t total = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const BYTE kind = types[i] & PathPointTypePathTypeMask;
    if (kind == PathPointTypeStart || figures.empty()) {
      figures.emplace_back();
    }
    TPolyline& line = figures.back().Points;
    const size_t before = line.size();
    if (kind == PathPointTypeBezier && !line.empty() && i + 2 < points.size()) {
      AppendBezier(line, PointOf(points[i]), PointOf(points[i + 1]), PointOf(points[i + 2]), flatness);
      i += 2;  // the end point, which carries the figure's close flag
    } else {
      line.push_back(PointOf(points[i]));
    }
    total += line.size() - before;
    if (total > kMaxFlattenedPoints) {
      return OutOfMemory;
    }
    if ((types[i] & PathPointTypeCloseSubpath) != 0) {
      figures.back().Closed = true;
    }
  }
  return Ok;
}

// The figures as Clipper paths; false when a coordinate is out of range.
bool ToClipperPaths(const std::vector<TFigure>& figures, ClipperLib::Paths& paths) {
  for (const TFigure& figure : figures) {
    if (!AppendClipperPath(figure.Points, paths)) {
      return false;
    }
  }
  return true;
}

// The nonzero union of the figures, or a failure status. May throw
// std::bad_alloc, and Clipper's exceptions (though the range is checked
// before).
GpStatus WindingOutline(const std::vector<TFigure>& figures, std::vector<TPolyline>& rings) {
  ClipperLib::Paths subjects;
  if (!ToClipperPaths(figures, subjects)) {
    return InvalidParameter;
  }
  ClipperLib::Clipper clipper;
  // AddPaths skips the paths without area, and answers false when no path is
  // left: then the outline is empty (Execute would answer false too).
  if (!clipper.AddPaths(subjects, ClipperLib::ptSubject, true)) {
    rings.clear();
    return Ok;
  }
  ClipperLib::Paths solution;
  if (!clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) {
    return GenericError;
  }
  rings = FromClipperPaths(solution);
  return Ok;
}

}  // namespace

GpStatus GdipWindingModeOutline(GpPath* path, GpMatrix* matrix, REAL flatness) {
  if (path == nullptr) {
    return InvalidParameter;
  }
  if (!(flatness > 0) || !std::isfinite(flatness)) {
    flatness = kDefaultFlatness;
  }
  try {
    INT fillMode = FillModeAlternate;
    std::vector<TFigure> figures;
    GpStatus status = CallChecked(Table().GdipGetPathFillMode, path, &fillMode);
    if (status == Ok) {
      status = ReadFiguresWithinFlatness(path, matrix, flatness, figures);
    }
    std::vector<TPolyline> rings;
    if (status == Ok) {
      status = WindingOutline(figures, rings);
    }
    if (status != Ok) {
      return status;
    }
    return RebuildPath(path, rings, fillMode);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (const std::exception&) {
    return GenericError;
  }
}

}  // namespace GdiPlus::Adapted
