// Path-gradient brushes paint only inside their boundary path in GDI+; the
// rest of a filled shape stays as it was. libgdiplus paints the whole shape,
// the part outside the boundary in the surround colour (measured), so a caller
// that fills the outside of a gradient itself would see it painted twice.
//
// The binding therefore keeps, for every path-gradient brush it creates, a
// copy of the brush's boundary path (built from the points, or cloned from the
// path), follows it through GdipCloneBrush and drops it in GdipDeleteBrush.
// A fill with such a brush runs inside GdipSaveGraphics, with the clip
// intersected with the boundary placed by the brush transform, and
// GdipRestoreGraphics afterwards, also when the fill fails; the restore gives
// back the clip exactly and leaves the world transform untouched. While no
// path gradient is alive, a fill pays one relaxed atomic load.
//
// A graphics holds at most 512 saved states (GdiPlusGraphicsStates.cpp). When
// the caller has used them all the state cannot be saved, and such a fill
// paints as libgdiplus does, unclipped, rather than fail.

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gdiplus/GdiPlusDispatch.h"
#include "platform/gdiplus/GdiPlusFigures.h"
#include "platform/gdiplus/GdiPlusFills.h"
#include "platform/gdiplus/GdiPlusLineGradients.h"

namespace GdiPlus::Adapted {

using Detail::CallChecked;
using Detail::Table;

namespace {

// Deletes a path or matrix of libgdiplus when its owner goes.
struct TDeleteNative {
  void operator()(GpPath* path) const { CallChecked(Table().GdipDeletePath, path); }
  void operator()(GpMatrix* matrix) const { CallChecked(Table().GdipDeleteMatrix, matrix); }
};

template <typename T>
using TNative = std::unique_ptr<T, TDeleteNative>;

// The boundary paths of the live path-gradient brushes, by brush.
class TBoundaries {
public:
  // False while no path gradient is alive; then no brush has a boundary.
  bool Any() const { return FCount.load(std::memory_order_relaxed) != 0; }

  void Add(GpBrush* brush, TNative<GpPath> boundary) {
    std::lock_guard lock(FMutex);
    FPaths[brush] = std::move(boundary);
    FCount.store(FPaths.size(), std::memory_order_relaxed);
  }

  void Remove(GpBrush* brush) {
    TNative<GpPath> dropped;  // deleted once the lock is released
    std::lock_guard lock(FMutex);
    auto found = FPaths.find(brush);
    if (found == FPaths.end()) return;
    dropped = std::move(found->second);
    FPaths.erase(found);
    FCount.store(FPaths.size(), std::memory_order_relaxed);
  }

  // A copy of brush's boundary for the caller to change, or null when brush
  // is no path gradient (or the copy failed: status says why).
  TNative<GpPath> CopyOf(GpBrush* brush, GpStatus& status) {
    status = Ok;
    std::lock_guard lock(FMutex);
    auto found = FPaths.find(brush);
    if (found == FPaths.end()) return nullptr;
    GpPath* copy = nullptr;
    status = CallChecked(Table().GdipClonePath, found->second.get(), &copy);
    return TNative<GpPath>(copy);
  }

private:
  std::mutex FMutex;
  std::unordered_map<GpBrush*, TNative<GpPath>> FPaths;
  std::atomic<size_t> FCount{0};
};

// Never destroyed: brushes may still be filled and deleted while the process
// exits.
TBoundaries& Boundaries() {
  static TBoundaries& boundaries = *new TBoundaries;
  return boundaries;
}

// The closed polygon through count points.
GpStatus NewPolygonPath(const GpPointF* points, INT count, TNative<GpPath>& path) {
  std::vector<BYTE> types(static_cast<size_t>(count), PathPointTypeLine);
  types.front() = PathPointTypeStart;
  types.back() |= PathPointTypeCloseSubpath;
  GpPath* created = nullptr;
  const GpStatus status =
      CallChecked(Table().GdipCreatePath2, points, types.data(), count, FillModeAlternate, &created);
  path.reset(created);
  return status;
}

// Keeps boundary as the new brush's, or deletes the brush when the boundary
// could not be made: a brush that paints beyond it is not handed out.
GpStatus Register(GpStatus boundaryStatus, TNative<GpPath> boundary, GpBrush** brush) {
  if (boundaryStatus != Ok) {
    CallChecked(Table().GdipDeleteBrush, *brush);
    *brush = nullptr;
    return boundaryStatus;
  }
  Boundaries().Add(*brush, std::move(boundary));
  return Ok;
}

// Moves path where the brush transform puts the brush's boundary.
GpStatus PlaceByBrushTransform(GpBrush* brush, GpPath* path) {
  GpMatrix* created = nullptr;
  GpStatus status = CallChecked(Table().GdipCreateMatrix, &created);
  TNative<GpMatrix> matrix(created);
  if (status == Ok)
    status = CallChecked(Table().GdipGetPathGradientTransform, static_cast<GpPathGradient*>(brush), matrix.get());
  if (status == Ok) status = CallChecked(Table().GdipTransformPath, path, matrix.get());
  return status;
}

// Runs fill, which fills with brush on graphics; a path gradient's fill is
// clipped to the gradient's boundary, and the graphics' state comes back
// whether the fill succeeds or not.
template <typename F>
GpStatus FillWithin(GpGraphics* graphics, GpBrush* brush, F fill) {
  if (!Boundaries().Any()) [[likely]]
    return fill();
  GpStatus status = Ok;
  TNative<GpPath> boundary = Boundaries().CopyOf(brush, status);
  if (status != Ok) return status;
  if (!boundary) return fill();
  status = PlaceByBrushTransform(brush, boundary.get());
  if (status != Ok) return status;
  GraphicsState state = 0;
  // No saved state left (see the top of this file), or no graphics: the fill
  // runs unclipped and answers for itself.
  if (Adapted::GdipSaveGraphics(graphics, &state) != Ok) return fill();
  Detail::NoteClipMayMove();
  status = CallChecked(Table().GdipSetClipPath, graphics, boundary.get(), CombineModeIntersect);
  if (status == Ok) status = fill();
  const GpStatus restored = Adapted::GdipRestoreGraphics(graphics, state);
  return status != Ok ? status : restored;
}

}  // namespace

GpStatus GdipCreatePathGradient(const GpPointF* points, INT count, INT wrapMode, GpPathGradient** polyGradient) {
  const GpStatus status = CallChecked(Table().GdipCreatePathGradient, points, count, wrapMode, polyGradient);
  if (status != Ok) return status;
  TNative<GpPath> boundary;
  const GpStatus boundaryStatus = NewPolygonPath(points, count, boundary);
  GpBrush* brush = *polyGradient;
  const GpStatus registered = Register(boundaryStatus, std::move(boundary), &brush);
  *polyGradient = static_cast<GpPathGradient*>(brush);
  return registered;
}

GpStatus GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** polyGradient) {
  const GpStatus status = CallChecked(Table().GdipCreatePathGradientFromPath, path, polyGradient);
  if (status != Ok) return status;
  GpPath* copy = nullptr;
  const GpStatus boundaryStatus = CallChecked(Table().GdipClonePath, const_cast<GpPath*>(path), &copy);
  GpBrush* brush = *polyGradient;
  const GpStatus registered = Register(boundaryStatus, TNative<GpPath>(copy), &brush);
  *polyGradient = static_cast<GpPathGradient*>(brush);
  return registered;
}

GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** cloneBrush) {
  const GpStatus status = CallChecked(Table().GdipCloneBrush, brush, cloneBrush);
  if (status == Ok && cloneBrush) CopyLineGradientEntry(brush, *cloneBrush);
  if (status != Ok || !Boundaries().Any()) return status;
  GpStatus boundaryStatus = Ok;
  TNative<GpPath> boundary = Boundaries().CopyOf(brush, boundaryStatus);
  if (boundaryStatus == Ok && !boundary) return Ok;  // not a path gradient
  return Register(boundaryStatus, std::move(boundary), cloneBrush);
}

GpStatus GdipDeleteBrush(GpBrush* brush) {
  // Forgotten first: once libgdiplus frees the brush, a new one may take its
  // address.
  if (Boundaries().Any()) Boundaries().Remove(brush);
  ForgetLineGradient(brush);
  return CallChecked(Table().GdipDeleteBrush, brush);
}

GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  return FillWithin(graphics, brush,
                    [&] { return CallChecked(Table().GdipFillRectangle, graphics, brush, x, y, width, height); });
}

GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count, INT fillMode) {
  return FillWithin(graphics, brush,
                    [&] { return CallChecked(Table().GdipFillPolygon, graphics, brush, points, count, fillMode); });
}

GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  return FillWithin(graphics, brush,
                    [&] { return CallChecked(Table().GdipFillEllipse, graphics, brush, x, y, width, height); });
}

GpStatus GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                     REAL sweepAngle) {
  return FillWithin(graphics, brush, [&] {
    return CallChecked(Table().GdipFillPie, graphics, brush, x, y, width, height, startAngle, sweepAngle);
  });
}

GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  return FillWithin(graphics, brush, [&] { return FillPathOnce(graphics, brush, path); });
}

GpStatus GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region) {
  return FillWithin(graphics, brush, [&] { return CallChecked(Table().GdipFillRegion, graphics, brush, region); });
}

}  // namespace GdiPlus::Adapted
