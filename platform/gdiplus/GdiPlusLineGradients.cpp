// Linear-gradient brushes keep their direction apart from their transform in
// GDI+: the brush transform only places the gradient that the points, or the
// rectangle and angle, describe. libgdiplus folds that direction into the
// brush transform instead (measured: a brush from a rectangle at 90 degrees
// reads back a quarter turn), so setting a transform throws the direction
// away and every gradient runs left to right.
//
// The binding therefore remembers the transform libgdiplus gives a new line
// brush, sets "built-in transform, then the caller's" whenever a transform is
// set, and answers the caller's own transform when asked. The table follows
// brushes through GdipCloneBrush and GdipDeleteBrush; while no line brush is
// alive it costs one relaxed atomic load.

#include "platform/gdiplus/GdiPlusLineGradients.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/gdiplus/GdiPlusDispatch.h"

namespace GdiPlus::Adapted {

using Detail::CallChecked;
using Detail::Table;

namespace {

// The six elements of an affine matrix in GDI+ order: m11 m12 m21 m22 dx dy.
struct TAffine {
  REAL M[6] = {1, 0, 0, 1, 0, 0};
};

// A applied first, then B (row vectors).
TAffine Multiply(const TAffine& a, const TAffine& b) {
  const REAL* x = a.M;
  const REAL* y = b.M;
  return {{x[0] * y[0] + x[1] * y[2], x[0] * y[1] + x[1] * y[3], x[2] * y[0] + x[3] * y[2], x[2] * y[1] + x[3] * y[3],
           x[4] * y[0] + x[5] * y[2] + y[4], x[4] * y[1] + x[5] * y[3] + y[5]}};
}

struct TEntry {
  TAffine BuiltIn;  // what libgdiplus made of the points or the angle
  TAffine Caller;   // what the caller set last
};

class TLineGradients {
public:
  bool Any() const { return FCount.load(std::memory_order_relaxed) != 0; }

  void Add(const void* brush, const TEntry& entry) {
    std::lock_guard lock(FMutex);
    FEntries[brush] = entry;
    FCount.store(FEntries.size(), std::memory_order_relaxed);
  }
  void Remove(const void* brush) {
    std::lock_guard lock(FMutex);
    FEntries.erase(brush);
    FCount.store(FEntries.size(), std::memory_order_relaxed);
  }
  bool Find(const void* brush, TEntry& entry) const {
    std::lock_guard lock(FMutex);
    auto it = FEntries.find(brush);
    if (it == FEntries.end()) return false;
    entry = it->second;
    return true;
  }
  void SetCaller(const void* brush, const TAffine& caller) {
    std::lock_guard lock(FMutex);
    auto it = FEntries.find(brush);
    if (it != FEntries.end()) it->second.Caller = caller;
  }

private:
  mutable std::mutex FMutex;
  std::unordered_map<const void*, TEntry> FEntries;
  std::atomic<std::size_t> FCount{0};
};

TLineGradients& LineGradients() {
  static TLineGradients table;
  return table;
}

GpStatus ReadTransform(GpLineGradient* brush, TAffine& out) {
  GpMatrix* matrix = nullptr;
  GpStatus status = CallChecked(Table().GdipCreateMatrix, &matrix);
  if (status != Ok) return status;
  status = CallChecked(Table().GdipGetLineTransform, brush, matrix);
  if (status == Ok) status = CallChecked(Table().GdipGetMatrixElements, static_cast<const GpMatrix*>(matrix), out.M);
  CallChecked(Table().GdipDeleteMatrix, matrix);
  return status;
}

GpStatus WriteTransform(GpLineGradient* brush, const TAffine& t) {
  GpMatrix* matrix = nullptr;
  GpStatus status = CallChecked(Table().GdipCreateMatrix2, t.M[0], t.M[1], t.M[2], t.M[3], t.M[4], t.M[5], &matrix);
  if (status != Ok) return status;
  status = SetRegularLineTransform(brush, matrix);
  CallChecked(Table().GdipDeleteMatrix, matrix);
  return status;
}

// Records the built-in transform of a line brush just made.
GpStatus Remember(GpStatus status, GpLineGradient** brush) {
  if (status != Ok || !brush || !*brush) return status;
  TEntry entry;
  const GpStatus read = ReadTransform(*brush, entry.BuiltIn);
  if (read != Ok) {
    CallChecked(Table().GdipDeleteBrush, static_cast<GpBrush*>(*brush));
    *brush = nullptr;
    return read;
  }
  LineGradients().Add(*brush, entry);
  return Ok;
}

}  // namespace

void CopyLineGradientEntry(const GpBrush* from, const GpBrush* to) {
  if (!LineGradients().Any()) return;
  TEntry entry;
  if (LineGradients().Find(from, entry)) LineGradients().Add(to, entry);
}

void ForgetLineGradient(const GpBrush* brush) {
  if (LineGradients().Any()) LineGradients().Remove(brush);
}

GpStatus GdipCreateLineBrush(const GpPointF* point1, const GpPointF* point2, ARGB color1, ARGB color2, INT wrapMode,
                             GpLineGradient** lineGradient) {
  return Remember(CallChecked(Table().GdipCreateLineBrush, point1, point2, color1, color2, wrapMode, lineGradient),
                  lineGradient);
}

GpStatus GdipCreateLineBrushFromRect(const GpRectF* rect, ARGB color1, ARGB color2, INT mode, INT wrapMode,
                                     GpLineGradient** lineGradient) {
  return Remember(CallChecked(Table().GdipCreateLineBrushFromRect, rect, color1, color2, mode, wrapMode, lineGradient),
                  lineGradient);
}

GpStatus GdipCreateLineBrushFromRectWithAngle(const GpRectF* rect, ARGB color1, ARGB color2, REAL angle,
                                              BOOL isAngleScalable, INT wrapMode, GpLineGradient** lineGradient) {
  return Remember(CallChecked(Table().GdipCreateLineBrushFromRectWithAngle, rect, color1, color2, angle,
                              isAngleScalable, wrapMode, lineGradient),
                  lineGradient);
}

GpStatus GdipSetLineTransform(GpLineGradient* brush, const GpMatrix* matrix) {
  TEntry entry;
  if (!matrix || !LineGradients().Any() || !LineGradients().Find(brush, entry))
    return SetRegularLineTransform(brush, matrix);
  TAffine caller;
  GpStatus status = CallChecked(Table().GdipGetMatrixElements, matrix, caller.M);
  if (status != Ok) return status;
  status = WriteTransform(brush, Multiply(entry.BuiltIn, caller));
  if (status == Ok) LineGradients().SetCaller(brush, caller);
  return status;
}

GpStatus GdipGetLineTransform(GpLineGradient* brush, GpMatrix* matrix) {
  TEntry entry;
  if (!matrix || !LineGradients().Any() || !LineGradients().Find(brush, entry))
    return CallChecked(Table().GdipGetLineTransform, brush, matrix);
  const REAL* m = entry.Caller.M;
  return CallChecked(Table().GdipSetMatrixElements, matrix, m[0], m[1], m[2], m[3], m[4], m[5]);
}

}  // namespace GdiPlus::Adapted
