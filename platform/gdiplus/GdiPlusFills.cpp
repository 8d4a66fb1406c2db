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

// The world transform of a graphics as its six elements, and as a matrix
// built from those elements (the caller deletes it): the graphics keeps its
// transform in double precision, and the fill works with the single
// precision elements throughout.
GpStatus WorldTransform(GpGraphics* graphics, REAL (&m)[6], GpMatrix*& world) {
  world = nullptr;
  GpStatus status = CallChecked(Table().GdipCreateMatrix, &world);
  if (status != Ok) return status;
  status = CallChecked(Table().GdipGetWorldTransform, graphics, world);
  if (status == Ok) status = CallChecked(Table().GdipGetMatrixElements, static_cast<const GpMatrix*>(world), m);
  if (status == Ok) status = CallChecked(Table().GdipSetMatrixElements, world, m[0], m[1], m[2], m[3], m[4], m[5]);
  if (status != Ok) {
    CallChecked(Table().GdipDeleteMatrix, world);
    world = nullptr;
  }
  return status;
}

// Scratch storage of the fills of one thread, kept between fills.
struct TFillScratch {
  TFlatPoints Flat;
  std::vector<GpPointF> Polygon;
};

TFillScratch& Scratch() {
  thread_local TFillScratch scratch;
  return scratch;
}

// Gives the scratch storage back after a fill of a very large path, so that
// one such fill does not hold its memory for the rest of the thread.
struct TScratchTrim {
  static constexpr size_t kKeptPoints = size_t{1} << 16;
  ~TScratchTrim() {
    TFillScratch& scratch = Scratch();
    if (scratch.Polygon.capacity() > kKeptPoints) std::vector<GpPointF>().swap(scratch.Polygon);
    if (scratch.Flat.Points.capacity() > kKeptPoints) {
      std::vector<GpPointF>().swap(scratch.Flat.Points);
      std::vector<BYTE>().swap(scratch.Flat.Types);
    }
  }
};

}  // namespace

GpStatus FillPathOnce(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  if (!graphics || !brush || !path) return CallChecked(Table().GdipFillPath, graphics, brush, path);
  INT fillMode = FillModeAlternate;
  GpStatus status = CallChecked(Table().GdipGetPathFillMode, path, &fillMode);
  REAL m[6] = {1, 0, 0, 1, 0, 0};
  GpMatrix* world = nullptr;
  if (status == Ok) status = WorldTransform(graphics, m, world);
  if (status != Ok) return status;
  const double det = double(m[0]) * m[3] - double(m[1]) * m[2];
  if (det == 0 || !std::isfinite(det)) {  // the shape has no area on the device
    CallChecked(Table().GdipDeleteMatrix, world);
    return Ok;
  }
  // The figures are flattened on the device, where the flatness is honoured.
  const TScratchTrim trim;
  TFillScratch& scratch = Scratch();
  const TFlatPoints& flat = scratch.Flat;
  status = ReadFlattenedPoints(path, world, kDeviceFlatness, scratch.Flat);
  CallChecked(Table().GdipDeleteMatrix, world);
  if (status != Ok) return status;

  // Each point is brought back into path space. The polygon starts and ends
  // at the first figure's first point; every other figure is reached from
  // there and left back to it.
  std::vector<GpPointF>& polygon = scratch.Polygon;
  polygon.clear();
  auto add = [&](GpPointF p) {
    const double x = double(p.X) - m[4], y = double(p.Y) - m[5];
    polygon.push_back({REAL((x * m[3] - y * m[2]) / det), REAL((y * m[0] - x * m[1]) / det)});
  };
  const size_t count = flat.Points.size();
  for (size_t begin = 0, end = 0; begin < count; begin = end) {
    end = begin + 1;
    while (end < count && !IsFigureStart(flat.Types[end])) ++end;
    if (end - begin < 2) continue;
    const bool first = polygon.empty();
    const size_t figureStart = polygon.size();
    for (size_t i = begin; i < end; ++i) add(flat.Points[i]);
    polygon.push_back(polygon[figureStart]);  // every figure is filled as if closed
    if (!first) polygon.push_back(polygon.front());
  }
  if (polygon.size() < 3) return Ok;  // nothing with an area
  return CallChecked(Table().GdipFillPolygon, graphics, brush, static_cast<const GpPointF*>(polygon.data()),
                     INT(polygon.size()), fillMode);
}

}  // namespace GdiPlus::Adapted
