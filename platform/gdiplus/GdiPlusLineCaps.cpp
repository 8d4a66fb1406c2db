// Line caps, where libgdiplus does not draw what GDI+ draws (measured):
//  - a cap made from paths (GdipCreateCustomLineCap) is accepted by a pen and
//    then ignored when drawing, and GdipGetPenCustomStartCap / EndCap answer
//    Ok without storing anything;
//  - an open figure gets the pen's start cap at both ends, so an end cap that
//    differs from the start cap is never drawn.
//
// The binding keeps two tables. One holds the shape of every cap made from
// paths through it, since libgdiplus offers no way to read a cap's paths back.
// The other holds, for each pen that needs it, the pen's custom caps (clones
// that the binding owns, from which the getters hand out new clones) and
// whether the pen's standard start and end caps differ.
//
// A pen with a cap made from paths, or with differing standard caps, is drawn
// by the binding. Its figures are stroked with a private clone of the pen
// whose ends with such a cap carry the cap's base cap. When the two ends'
// standard caps differ, the stroke is outlined by GdipWidenPath (which gives
// each end its own cap) and filled with the pen's brush, so that nothing is
// painted twice. Then each custom cap is drawn at the ends of every open
// figure, in the cap's own coordinates: the origin at the end point, y along
// the line pointing away from it, x across it, one unit being the pen width
// times the cap's width scale. A cap with a stroke path is stroked with the
// pen (solid, flat ends); otherwise its fill path is filled, winding, with the
// pen's brush: GDI+ ignores the fill path when a cap has both. All of it is
// drawn under the graphics' world transform. The base inset does not shorten
// the line.
//
// Adjustable arrow caps are left to libgdiplus, which draws them. Every other
// pen goes straight to libgdiplus; while no pen needs the binding's drawing,
// the check costs one relaxed atomic load.

#include <atomic>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdiplus/GdiPlusDispatch.h"
#include "platform/gdiplus/GdiPlusFigures.h"

namespace GdiPlus::Adapted {

using Detail::CallChecked;
using Detail::Table;

namespace {

// Flat, square, round and triangle: the caps libgdiplus puts on both ends.
bool IsStandardCap(INT cap) { return cap >= LineCapFlat && cap <= LineCapTriangle; }

// A cap's path, as its points and point types.
struct TCapShape {
  std::vector<GpPointF> Points;
  std::vector<BYTE> Types;
  bool Filled = true;  // filled with the pen's brush, or else stroked with the pen
};

struct TPenCaps {
  GpCustomLineCap* Start = nullptr;  // clones the binding owns; null where the end has no custom cap
  GpCustomLineCap* End = nullptr;
  bool DistinctStandardCaps = false;
};

// A custom cap as the binding draws it at one end.
struct TCapDrawing {
  TCapShape Shape;
  REAL WidthScale = 1;
  INT BaseCap = LineCapFlat;
};

struct TPenDrawing {
  std::optional<TCapDrawing> Start;
  std::optional<TCapDrawing> End;
};

// Guards both tables. libgdiplus is called under it; it never calls back.
std::mutex gMutex;
std::unordered_map<const GpCustomLineCap*, TCapShape> gShapes;
std::unordered_map<const GpPen*, TPenCaps> gPens;
// Read without the lock, to pass most calls straight through.
std::atomic<size_t> gPenCount{0};   // entries of gPens
std::atomic<size_t> gDrawnPens{0};  // pens of gPens that the binding draws

// ---------------------------------------------------------------------------
// The tables; the functions named ...Locked expect gMutex held.

GpStatus ReadShape(GpPath* path, TCapShape& shape) {
  INT count = 0;
  GpStatus status = CallChecked(Table().GdipGetPointCount, path, &count);
  if (status != Ok || count <= 0) {
    return status;
  }
  shape.Points.resize(static_cast<size_t>(count));
  shape.Types.resize(static_cast<size_t>(count));
  status = CallChecked(Table().GdipGetPathPoints, path, shape.Points.data(), count);
  if (status == Ok) {
    status = CallChecked(Table().GdipGetPathTypes, path, shape.Types.data(), count);
  }
  return status;
}

// Clones cap, and the shape the binding keeps for it.
GpStatus CloneCapLocked(GpCustomLineCap* cap, GpCustomLineCap*& clone) {
  const GpStatus status = CallChecked(Table().GdipCloneCustomLineCap, cap, &clone);
  if (status != Ok) {
    clone = nullptr;
    return status;
  }
  if (auto found = gShapes.find(cap); found != gShapes.end()) {
    TCapShape shape = found->second;
    gShapes.insert_or_assign(clone, std::move(shape));
  }
  return Ok;
}

void DeleteCapLocked(GpCustomLineCap* cap) {
  if (cap != nullptr) {
    gShapes.erase(cap);
    CallChecked(Table().GdipDeleteCustomLineCap, cap);
  }
}

bool IsPathCapLocked(const GpCustomLineCap* cap) { return cap != nullptr && gShapes.contains(cap); }

bool NeedsOwnDrawingLocked(const TPenCaps& caps) {
  return caps.DistinctStandardCaps || IsPathCapLocked(caps.Start) || IsPathCapLocked(caps.End);
}

bool HasDistinctStandardCaps(GpPen* pen) {
  INT start = LineCapFlat;
  INT end = LineCapFlat;
  return CallChecked(Table().GdipGetPenStartCap, pen, &start) == Ok &&
         CallChecked(Table().GdipGetPenEndCap, pen, &end) == Ok && IsStandardCap(start) && IsStandardCap(end) &&
         start != end;
}

// Applies change to pen's entry (an empty one when it has none), keeps the
// counts, and keeps the entry only while it holds something.
template <typename F>
void UpdatePenLocked(GpPen* pen, F change) {
  auto found = gPens.find(pen);
  TPenCaps caps = found != gPens.end() ? found->second : TPenCaps{};
  const bool drawnBefore = NeedsOwnDrawingLocked(caps);
  change(caps);
  const bool drawnAfter = NeedsOwnDrawingLocked(caps);
  if (drawnBefore != drawnAfter) {
    drawnAfter ? ++gDrawnPens : --gDrawnPens;
  }
  const bool empty = caps.Start == nullptr && caps.End == nullptr && !caps.DistinctStandardCaps;
  if (found == gPens.end()) {
    if (!empty) gPens.emplace(pen, caps);
  } else if (empty) {
    gPens.erase(found);
  } else {
    found->second = caps;
  }
  gPenCount = gPens.size();
}

GpStatus SetCustomCap(GpPen* pen, GpCustomLineCap* cap, bool atStart) {
  if (pen == nullptr || cap == nullptr) {
    return InvalidParameter;
  }
  const auto setStandard = atStart ? Table().GdipSetPenStartCap : Table().GdipSetPenEndCap;
  const auto setCustom = atStart ? Table().GdipSetPenCustomStartCap : Table().GdipSetPenCustomEndCap;
  std::lock_guard lock(gMutex);
  GpStatus status = Ok;
  UpdatePenLocked(pen, [&](TPenCaps& caps) {
    GpCustomLineCap*& slot = atStart ? caps.Start : caps.End;
    if (slot != nullptr) {
      // libgdiplus loses its copy of a custom cap that another replaces, but
      // frees it for a standard cap.
      CallChecked(setStandard, pen, LineCapFlat);
      DeleteCapLocked(std::exchange(slot, nullptr));
    }
    status = CallChecked(setCustom, pen, cap);
    if (status == Ok) {
      status = CloneCapLocked(cap, slot);
    }
    caps.DistinctStandardCaps = HasDistinctStandardCaps(pen);
  });
  return status;
}

// A standard cap replaces the custom cap at its end.
GpStatus SetStandardCap(GpPen* pen, INT cap, bool atStart) {
  const GpStatus status = CallChecked(atStart ? Table().GdipSetPenStartCap : Table().GdipSetPenEndCap, pen, cap);
  if (status != Ok) {
    return status;
  }
  const bool distinct = HasDistinctStandardCaps(pen);
  if (!distinct && gPenCount.load(std::memory_order_relaxed) == 0) {
    return Ok;  // the common case: no entry to change and none to make
  }
  std::lock_guard lock(gMutex);
  UpdatePenLocked(pen, [&](TPenCaps& caps) {
    DeleteCapLocked(std::exchange(atStart ? caps.Start : caps.End, nullptr));
    caps.DistinctStandardCaps = distinct;
  });
  return Ok;
}

GpStatus GetCustomCap(GpPen* pen, GpCustomLineCap** cap, bool atStart) {
  if (pen == nullptr || cap == nullptr) {
    return InvalidParameter;
  }
  *cap = nullptr;
  if (!Table().Started) {
    return GdiplusNotInitialized;
  }
  std::lock_guard lock(gMutex);
  auto found = gPens.find(pen);
  GpCustomLineCap* own = found == gPens.end() ? nullptr : atStart ? found->second.Start : found->second.End;
  return own != nullptr ? CloneCapLocked(own, *cap) : Ok;
}

// ---------------------------------------------------------------------------
// Drawing

bool NeedsOwnDrawing(GpPen* pen) {
  if (gDrawnPens.load(std::memory_order_relaxed) == 0) [[likely]] {
    return false;
  }
  std::lock_guard lock(gMutex);
  auto found = gPens.find(pen);
  return found != gPens.end() && NeedsOwnDrawingLocked(found->second);
}

std::optional<TCapDrawing> CapDrawingLocked(GpCustomLineCap* cap) {
  auto found = cap == nullptr ? gShapes.end() : gShapes.find(cap);
  if (found == gShapes.end()) {
    return std::nullopt;
  }
  TCapDrawing drawing{found->second};
  CallChecked(Table().GdipGetCustomLineCapWidthScale, cap, &drawing.WidthScale);
  CallChecked(Table().GdipGetCustomLineCapBaseCap, cap, &drawing.BaseCap);
  return drawing;
}

// A copy, so that drawing holds no lock.
TPenDrawing ReadPenDrawing(GpPen* pen) {
  std::lock_guard lock(gMutex);
  auto found = gPens.find(pen);
  if (found == gPens.end()) {
    return {};
  }
  return {CapDrawingLocked(found->second.Start), CapDrawingLocked(found->second.End)};
}

GpStatus SetCaps(GpPen* pen, INT start, INT end) {
  GpStatus status = CallChecked(Table().GdipSetPenStartCap, pen, start);
  if (status == Ok) {
    status = CallChecked(Table().GdipSetPenEndCap, pen, end);
  }
  return status;
}

// Ends that carry a custom cap from paths are stroked with its base cap.
GpStatus SetBaseCaps(GpPen* pen, const TPenDrawing& drawing) {
  INT start = LineCapFlat;
  INT end = LineCapFlat;
  GpStatus status = CallChecked(Table().GdipGetPenStartCap, pen, &start);
  if (status == Ok) {
    status = CallChecked(Table().GdipGetPenEndCap, pen, &end);
  }
  if (status != Ok) {
    return status;
  }
  return SetCaps(pen, drawing.Start ? drawing.Start->BaseCap : start, drawing.End ? drawing.End->BaseCap : end);
}

GpStatus FillWithPenBrush(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  GpBrush* brush = nullptr;
  GpStatus status = CallChecked(Table().GdipGetPenBrushFill, pen, &brush);  // a new brush
  if (status == Ok) {
    status = CallChecked(Table().GdipFillPath, graphics, brush, path);
    CallChecked(Table().GdipDeleteBrush, brush);
  }
  return status;
}

// Strokes path with pen; standard caps that differ between the ends are drawn
// by outlining the stroke, since libgdiplus would repeat the start cap.
GpStatus StrokeFigures(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  if (!HasDistinctStandardCaps(pen)) {
    return CallChecked(Table().GdipDrawPath, graphics, pen, path);
  }
  GpPath* outline = nullptr;
  GpStatus status = CallChecked(Table().GdipClonePath, path, &outline);
  if (status != Ok) {
    return status;
  }
  status = Adapted::GdipWidenPath(outline, pen, nullptr, kDefaultFlatness);
  if (status == Ok) {
    status = FillWithPenBrush(graphics, pen, outline);
  }
  CallChecked(Table().GdipDeletePath, outline);
  return status;
}

TVector operator+(TVector a, TVector b) { return {a.X + b.X, a.Y + b.Y}; }
TVector operator-(TVector a, TVector b) { return {a.X - b.X, a.Y - b.Y}; }
TVector operator*(double k, TVector v) { return {k * v.X, k * v.Y}; }

// The unit vector leading out of a line at its last point, from the last point
// before it that differs; false when there is none.
template <typename It>
bool OutwardAt(It last, It first, TVector& outward) {
  for (It other = std::next(last); other != std::next(first); ++other) {
    const TVector along = *last - *other;
    const double length = std::hypot(along.X, along.Y);
    if (length > 0 && std::isfinite(length)) {
      outward = (1 / length) * along;
      return true;
    }
  }
  return false;
}

// Draws cap at the line end at, whose outward direction is outward.
GpStatus DrawCap(GpGraphics* graphics, GpPen* capPen, GpBrush* brush, TVector at, TVector outward, REAL penWidth,
                 const TCapDrawing& cap) {
  const TCapShape& shape = cap.Shape;
  if (shape.Points.empty()) {
    return Ok;
  }
  const double unit = double{penWidth} * cap.WidthScale;
  const TVector across{outward.Y, -outward.X};  // y turned onto outward, without mirroring
  std::vector<GpPointF> points;
  points.reserve(shape.Points.size());
  for (const GpPointF& p : shape.Points) {
    const TVector world = at + unit * (p.X * across + p.Y * outward);
    points.push_back({static_cast<REAL>(world.X), static_cast<REAL>(world.Y)});
  }
  GpPath* path = nullptr;
  GpStatus status = CallChecked(Table().GdipCreatePath2, points.data(), shape.Types.data(),
                                static_cast<INT>(points.size()), FillModeWinding, &path);
  if (status != Ok) {
    return status;
  }
  status = shape.Filled ? CallChecked(Table().GdipFillPath, graphics, brush, path)
                        : CallChecked(Table().GdipDrawPath, graphics, capPen, path);
  CallChecked(Table().GdipDeletePath, path);
  return status;
}

// Draws the custom caps at the ends of every open figure of path. capPen
// becomes solid with flat ends: the pen that strokes a cap's path.
GpStatus DrawCustomCaps(GpGraphics* graphics, GpPen* capPen, GpPath* path, const TPenDrawing& drawing) {
  std::vector<TFigure> figures;
  REAL width = 0;
  GpStatus status = ReadFlattenedFigures(path, nullptr, kDefaultFlatness, figures);
  if (status == Ok) status = CallChecked(Table().GdipGetPenWidth, capPen, &width);
  if (status == Ok) status = SetCaps(capPen, LineCapFlat, LineCapFlat);
  if (status == Ok) status = CallChecked(Table().GdipSetPenDashStyle, capPen, DashStyleSolid);
  GpBrush* brush = nullptr;
  if (status == Ok) status = CallChecked(Table().GdipGetPenBrushFill, capPen, &brush);
  for (size_t i = 0; status == Ok && i < figures.size(); ++i) {
    if (figures[i].Closed) {
      continue;
    }
    const TPolyline& line = figures[i].Points;
    TVector outward;
    if (drawing.Start && OutwardAt(line.begin(), std::prev(line.end()), outward)) {
      status = DrawCap(graphics, capPen, brush, line.front(), outward, width, *drawing.Start);
    }
    if (status == Ok && drawing.End && OutwardAt(line.rbegin(), std::prev(line.rend()), outward)) {
      status = DrawCap(graphics, capPen, brush, line.back(), outward, width, *drawing.End);
    }
  }
  if (brush != nullptr) {
    CallChecked(Table().GdipDeleteBrush, brush);
  }
  return status;
}

GpStatus DrawPathWithCaps(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  if (graphics == nullptr || path == nullptr) {
    return InvalidParameter;
  }
  const TPenDrawing drawing = ReadPenDrawing(pen);
  GpPen* stroke = nullptr;
  GpStatus status = CallChecked(Table().GdipClonePen, pen, &stroke);
  if (status != Ok) {
    return status;
  }
  status = SetBaseCaps(stroke, drawing);
  if (status == Ok) {
    status = StrokeFigures(graphics, stroke, path);
  }
  if (status == Ok && (drawing.Start || drawing.End)) {
    status = DrawCustomCaps(graphics, stroke, path, drawing);
  }
  CallChecked(Table().GdipDeletePen, stroke);
  return status;
}

// What libgdiplus answers when asked to draw fewer points than a figure needs.
GpStatus CheckPoints(const GpPointF* points, INT count, INT minimum) {
  return points != nullptr && count >= minimum ? Ok : InvalidParameter;
}

// Draws the figure that addFigure adds to an empty path, with the caps.
template <typename F>
GpStatus DrawFigureWithCaps(GpGraphics* graphics, GpPen* pen, F addFigure) {
  GpPath* path = nullptr;
  GpStatus status = CallChecked(Table().GdipCreatePath, FillModeAlternate, &path);
  if (status != Ok) {
    return status;
  }
  status = addFigure(path);
  if (status == Ok) {
    status = DrawPathWithCaps(graphics, pen, path);
  }
  CallChecked(Table().GdipDeletePath, path);
  return status;
}

// The device width of pen, drawn anti-aliased on graphics, when it is
// narrower than one device pixel but wider than nothing; 0 otherwise.
// libgdiplus paints such a pen as an opaque line one pixel wide, where GDI+
// paints the pixels the stroke covers by how much of each it covers. A pen
// of width 0 stays a one-pixel line, as in GDI+.
double SubPixelWidth(GpGraphics* graphics, GpPen* pen) {
  REAL width = 0;
  INT smoothing = SmoothingModeNone;
  if (CallChecked(Table().GdipGetPenWidth, pen, &width) != Ok || !(width > 0) || !std::isfinite(width)) {
    return 0;
  }
  if (CallChecked(Table().GdipGetSmoothingMode, graphics, &smoothing) != Ok ||
      (smoothing != SmoothingModeAntiAlias && smoothing != SmoothingModeHighQuality)) {
    return 0;
  }
  double penScale = 1;
  if (ReadPenScale(pen, penScale) != Ok) {
    return 0;
  }
  REAL m[6] = {};
  const bool read = ReadWorldTransform(graphics, m) == Ok;
  const double deviceWidth = width * penScale * std::sqrt(std::fabs(double{m[0]} * m[3] - double{m[1]} * m[2]));
  return read && deviceWidth > 0 && deviceWidth < 1 ? deviceWidth : 0;
}

// Makes pen, of device width deviceWidth under a pixel, one device pixel
// wide with its colour's alpha scaled by deviceWidth: the cover of the thin
// stroke spread over the pixel-wide line. Its dashes keep their lengths.
// False for a pen that does not paint one colour (left as it is).
bool WidenToAPixel(GpPen* pen, double deviceWidth) {
  INT type = -1;
  ARGB color = 0;
  REAL width = 0;
  INT style = DashStyleSolid;
  if (CallChecked(Table().GdipGetPenFillType, pen, &type) != Ok || type != PenTypeSolidColor ||
      CallChecked(Table().GdipGetPenColor, pen, &color) != Ok ||
      CallChecked(Table().GdipGetPenWidth, pen, &width) != Ok ||
      CallChecked(Table().GdipGetPenDashStyle, pen, &style) != Ok) {
    return false;
  }
  // Dash lengths are in pen widths: a pen made 1/deviceWidth times wider
  // needs dashes deviceWidth times as long (in widths) to keep their length.
  if (style != DashStyleSolid) {
    INT count = 0;
    REAL offset = 0;
    if (CallChecked(Table().GdipGetPenDashCount, pen, &count) != Ok || count <= 0 ||
        CallChecked(Table().GdipGetPenDashOffset, pen, &offset) != Ok) {
      return false;
    }
    std::vector<REAL> dashes(static_cast<size_t>(count));
    if (CallChecked(Table().GdipGetPenDashArray, pen, dashes.data(), count) != Ok) {
      return false;
    }
    for (REAL& dash : dashes) {
      dash = static_cast<REAL>(dash * deviceWidth);
    }
    if (CallChecked(Table().GdipSetPenDashArray, pen, dashes.data(), count) != Ok ||
        CallChecked(Table().GdipSetPenDashOffset, pen, static_cast<REAL>(offset * deviceWidth)) != Ok) {
      return false;
    }
  }
  const auto alpha = static_cast<ARGB>(std::lround((color >> 24) * deviceWidth));
  return CallChecked(Table().GdipSetPenWidth, pen, static_cast<REAL>(width / deviceWidth)) == Ok &&
         CallChecked(Table().GdipSetPenColor, pen, (color & 0x00FFFFFFu) | (alpha << 24)) == Ok;
}

}  // namespace

// ---------------------------------------------------------------------------
// Caps

GpStatus GdipCreateCustomLineCap(GpPath* fillPath, GpPath* strokePath, INT baseCap, REAL baseInset,
                                 GpCustomLineCap** customCap) {
  GpStatus status = CallChecked(Table().GdipCreateCustomLineCap, fillPath, strokePath, baseCap, baseInset, customCap);
  if (status != Ok) {
    return status;
  }
  TCapShape shape;
  shape.Filled = strokePath == nullptr;
  status = ReadShape(shape.Filled ? fillPath : strokePath, shape);
  if (status != Ok) {
    CallChecked(Table().GdipDeleteCustomLineCap, *customCap);
    *customCap = nullptr;
    return status;
  }
  std::lock_guard lock(gMutex);
  gShapes.insert_or_assign(*customCap, std::move(shape));
  return Ok;
}

GpStatus GdipCloneCustomLineCap(GpCustomLineCap* customCap, GpCustomLineCap** clonedCap) {
  if (clonedCap == nullptr) {
    return CallChecked(Table().GdipCloneCustomLineCap, customCap, clonedCap);
  }
  std::lock_guard lock(gMutex);
  return CloneCapLocked(customCap, *clonedCap);
}

GpStatus GdipDeleteCustomLineCap(GpCustomLineCap* customCap) {
  std::lock_guard lock(gMutex);
  gShapes.erase(customCap);
  return CallChecked(Table().GdipDeleteCustomLineCap, customCap);
}

// ---------------------------------------------------------------------------
// Pens

GpStatus GdipClonePen(GpPen* pen, GpPen** clonepen) {
  const GpStatus status = CallChecked(Table().GdipClonePen, pen, clonepen);
  if (status != Ok || gPenCount.load(std::memory_order_relaxed) == 0) {
    return status;
  }
  std::lock_guard lock(gMutex);
  auto found = gPens.find(pen);
  if (found == gPens.end()) {
    return Ok;
  }
  const TPenCaps source = found->second;
  GpStatus cloned = Ok;
  UpdatePenLocked(*clonepen, [&](TPenCaps& caps) {
    caps.DistinctStandardCaps = source.DistinctStandardCaps;
    if (source.Start != nullptr) cloned = CloneCapLocked(source.Start, caps.Start);
    if (cloned == Ok && source.End != nullptr) cloned = CloneCapLocked(source.End, caps.End);
  });
  if (cloned != Ok) {
    UpdatePenLocked(*clonepen, [](TPenCaps& caps) {
      DeleteCapLocked(std::exchange(caps.Start, nullptr));
      DeleteCapLocked(std::exchange(caps.End, nullptr));
      caps.DistinctStandardCaps = false;
    });
    CallChecked(Table().GdipDeletePen, *clonepen);
    *clonepen = nullptr;
  }
  return cloned;
}

GpStatus GdipDeletePen(GpPen* pen) {
  if (gPenCount.load(std::memory_order_relaxed) == 0) {
    return CallChecked(Table().GdipDeletePen, pen);
  }
  // Under the lock, so that a new pen at the same address finds no old entry.
  std::lock_guard lock(gMutex);
  const GpStatus status = CallChecked(Table().GdipDeletePen, pen);
  if (status == Ok && gPens.contains(pen)) {
    UpdatePenLocked(pen, [](TPenCaps& caps) {
      DeleteCapLocked(std::exchange(caps.Start, nullptr));
      DeleteCapLocked(std::exchange(caps.End, nullptr));
      caps.DistinctStandardCaps = false;
    });
  }
  return status;
}

GpStatus GdipSetPenStartCap(GpPen* pen, INT startCap) { return SetStandardCap(pen, startCap, true); }

GpStatus GdipSetPenEndCap(GpPen* pen, INT endCap) { return SetStandardCap(pen, endCap, false); }

GpStatus GdipSetPenCustomStartCap(GpPen* pen, GpCustomLineCap* customCap) { return SetCustomCap(pen, customCap, true); }

GpStatus GdipSetPenCustomEndCap(GpPen* pen, GpCustomLineCap* customCap) { return SetCustomCap(pen, customCap, false); }

GpStatus GdipGetPenCustomStartCap(GpPen* pen, GpCustomLineCap** customCap) {
  return GetCustomCap(pen, customCap, true);
}

GpStatus GdipGetPenCustomEndCap(GpPen* pen, GpCustomLineCap** customCap) { return GetCustomCap(pen, customCap, false); }

// ---------------------------------------------------------------------------
// Stroking open figures

GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!NeedsOwnDrawing(pen)) [[likely]] {
    return CallChecked(Table().GdipDrawLine, graphics, pen, x1, y1, x2, y2);
  }
  return DrawFigureWithCaps(graphics, pen,
                            [&](GpPath* path) { return CallChecked(Table().GdipAddPathLine, path, x1, y1, x2, y2); });
}

GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  if (!NeedsOwnDrawing(pen)) [[likely]] {
    return CallChecked(Table().GdipDrawLines, graphics, pen, points, count);
  }
  if (const GpStatus status = CheckPoints(points, count, 2); status != Ok) {
    return status;
  }
  return DrawFigureWithCaps(graphics, pen,
                            [&](GpPath* path) { return CallChecked(Table().GdipAddPathLine2, path, points, count); });
}

GpStatus GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                     REAL sweepAngle) {
  if (!NeedsOwnDrawing(pen)) [[likely]] {
    return CallChecked(Table().GdipDrawArc, graphics, pen, x, y, width, height, startAngle, sweepAngle);
  }
  return DrawFigureWithCaps(graphics, pen, [&](GpPath* path) {
    return CallChecked(Table().GdipAddPathArc, path, x, y, width, height, startAngle, sweepAngle);
  });
}

GpStatus GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  if (!NeedsOwnDrawing(pen)) [[likely]] {
    return CallChecked(Table().GdipDrawBeziers, graphics, pen, points, count);
  }
  if (points != nullptr && count > 0 && count < 4) {
    return Ok;  // too short for a curve: libgdiplus draws nothing and answers Ok
  }
  return DrawFigureWithCaps(graphics, pen,
                            [&](GpPath* path) { return CallChecked(Table().GdipAddPathBeziers, path, points, count); });
}

GpStatus GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  if (!NeedsOwnDrawing(pen)) [[likely]] {
    return CallChecked(Table().GdipDrawCurve, graphics, pen, points, count);
  }
  if (const GpStatus status = CheckPoints(points, count, 2); status != Ok) {
    return status;
  }
  return DrawFigureWithCaps(graphics, pen,
                            [&](GpPath* path) { return CallChecked(Table().GdipAddPathCurve, path, points, count); });
}

namespace {

// Strokes path with pen, mending the width of thin pens and the caps.
GpStatus StrokePath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  // A thin pen with caps of the binding's own keeps them at their width.
  if (graphics != nullptr && pen != nullptr && path != nullptr && !NeedsOwnDrawing(pen)) {
    if (const double deviceWidth = SubPixelWidth(graphics, pen); deviceWidth > 0) {
      GpPen* thin = nullptr;
      GpStatus status = CallChecked(Table().GdipClonePen, pen, &thin);
      if (status != Ok) {
        return status;
      }
      if (WidenToAPixel(thin, deviceWidth)) {
        status = CallChecked(Table().GdipDrawPath, graphics, thin, path);
        CallChecked(Table().GdipDeletePen, thin);
        return status;
      }
      CallChecked(Table().GdipDeletePen, thin);
    }
  }
  if (!NeedsOwnDrawing(pen)) [[likely]] {
    return CallChecked(Table().GdipDrawPath, graphics, pen, path);
  }
  return DrawPathWithCaps(graphics, pen, path);
}

// True when a path stroked on graphics must be moved back by half a unit
// left and up. GDI+ puts pixel centres on whole coordinates unless the pixel
// offset mode is half (or high quality), which puts them on halves. libgdiplus
// keeps the mode without using it: it always moves the points of a stroke by
// half a unit right and down (its stand-in for pixel centres on whole
// coordinates; fills are never moved), and only while its drawing matrix does
// not scale: page units of pixels at scale 1 and a world transform whose m11
// and m22 are 1.
bool StrokeMovedByHalf(GpGraphics* graphics) {
  INT offsetMode = PixelOffsetModeDefault;
  INT unit = UnitWorld;
  REAL scale = 0;
  if (CallChecked(Table().GdipGetPixelOffsetMode, graphics, &offsetMode) != Ok ||
      (offsetMode != PixelOffsetModeHalf && offsetMode != PixelOffsetModeHighQuality) ||
      CallChecked(Table().GdipGetPageUnit, graphics, &unit) != Ok || (unit != UnitDisplay && unit != UnitPixel) ||
      CallChecked(Table().GdipGetPageScale, graphics, &scale) != Ok || scale != 1) {
    return false;
  }
  REAL m[6] = {};
  return ReadWorldTransform(graphics, m) == Ok && m[0] == 1 && m[3] == 1;
}

}  // namespace

// Under a half pixel offset mode a stroke lies on the pixel grid of GDI+
// (pixel i covers [i, i + 1]), where fills already lie: a copy of the path,
// moved back by the half pixel libgdiplus adds, is stroked.
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  if (graphics == nullptr || pen == nullptr || path == nullptr || !StrokeMovedByHalf(graphics)) {
    return StrokePath(graphics, pen, path);
  }
  GpPath* moved = nullptr;
  GpStatus status = CallChecked(Table().GdipClonePath, path, &moved);
  if (status != Ok) {
    return status;
  }
  GpMatrix* back = ScratchMatrix();
  status = back ? CallChecked(Table().GdipSetMatrixElements, back, REAL(1), REAL(0), REAL(0), REAL(1), REAL(-0.5),
                              REAL(-0.5))
                : OutOfMemory;
  if (status == Ok) {
    status = CallChecked(Table().GdipTransformPath, moved, back);
  }
  if (status == Ok) {
    status = StrokePath(graphics, pen, moved);
  }
  CallChecked(Table().GdipDeletePath, moved);
  return status;
}

}  // namespace GdiPlus::Adapted
