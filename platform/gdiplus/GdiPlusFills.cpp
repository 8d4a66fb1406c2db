// libgdiplus paints the pixels along the top and left edges of a filled path
// twice (measured: a 0x80 red rectangle path reads 0xC0 there, 0xA0 with
// anti-aliasing), which shows as seams on every translucent shape. Filling a
// polygon paints each pixel once. A path is therefore filled as one polygon:
// its figures, flattened on the device (libgdiplus's flattening measures its
// tolerance in device units only when flattening there) and brought back
// into path space, joined by edges that run from the first point to each
// figure and back, which add nothing to the winding number or the even-odd
// count.

#include "platform/gdiplus/GdiPlusFills.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdiplus/GdiPlusDispatch.h"
#include "platform/gdiplus/GdiPlusFigures.h"

namespace GdiPlus::Adapted {

using Detail::CallChecked;
using Detail::Table;

namespace {

// How far a flattened curve may stray from the true one, in device pixels.
constexpr REAL kDeviceFlatness = 0.1f;

// The world transform of a graphics as its six elements.
GpStatus WorldTransform(GpGraphics* graphics, REAL (&m)[6]) {
  GpMatrix* world = nullptr;
  GpStatus status = CallChecked(Table().GdipCreateMatrix, &world);
  if (status != Ok) return status;
  status = CallChecked(Table().GdipGetWorldTransform, graphics, world);
  if (status == Ok) status = CallChecked(Table().GdipGetMatrixElements, static_cast<const GpMatrix*>(world), m);
  CallChecked(Table().GdipDeleteMatrix, world);
  return status;
}

// The figures of the path flattened on the device, where the flatness is
// honoured, and brought back into path space.
GpStatus DeviceFlattenedFigures(GpPath* path, const REAL (&m)[6], std::vector<TFigure>& figures) {
  const double det = double(m[0]) * m[3] - double(m[1]) * m[2];
  GpMatrix* world = nullptr;
  GpStatus status = CallChecked(Table().GdipCreateMatrix2, m[0], m[1], m[2], m[3], m[4], m[5], &world);
  if (status != Ok) return status;
  status = ReadFlattenedFigures(path, world, kDeviceFlatness, figures);
  CallChecked(Table().GdipDeleteMatrix, world);
  if (status != Ok) return status;
  for (TFigure& figure : figures)
    for (TVector& v : figure.Points) {
      const double x = v.X - m[4], y = v.Y - m[5];
      v = {(x * m[3] - y * m[2]) / det, (y * m[0] - x * m[1]) / det};
    }
  return Ok;
}

}  // namespace

GpStatus FillPathOnce(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  if (!graphics || !brush || !path) return CallChecked(Table().GdipFillPath, graphics, brush, path);
  INT fillMode = FillModeAlternate;
  GpStatus status = CallChecked(Table().GdipGetPathFillMode, path, &fillMode);
  REAL m[6] = {1, 0, 0, 1, 0, 0};
  if (status == Ok) status = WorldTransform(graphics, m);
  if (status != Ok) return status;
  const double det = double(m[0]) * m[3] - double(m[1]) * m[2];
  if (det == 0 || !std::isfinite(det)) return Ok;  // the shape has no area on the device
  std::vector<TFigure> figures;
  status = DeviceFlattenedFigures(path, m, figures);
  if (status != Ok) return status;

  // The polygon starts and ends at the first figure's first point; every other
  // figure is reached from there and left back to it.
  std::vector<GpPointF> polygon;
  auto add = [&](const TVector& v) { polygon.push_back({REAL(v.X), REAL(v.Y)}); };
  for (const TFigure& figure : figures) {
    if (figure.Points.size() < 2) continue;
    const bool first = polygon.empty();
    for (const TVector& v : figure.Points) add(v);
    add(figure.Points.front());  // every figure is filled as if closed
    if (!first) polygon.push_back(polygon.front());
  }
  if (polygon.size() < 3) return Ok;  // nothing with an area
  return CallChecked(Table().GdipFillPolygon, graphics, brush, static_cast<const GpPointF*>(polygon.data()),
                     INT(polygon.size()), fillMode);
}

}  // namespace GdiPlus::Adapted
