// Regions and clips beyond libgdiplus's reach.
//
// libgdiplus keeps a region made of rectangles as a list of them, and a region
// made from one path as that path; but once a path region is combined with
// anything (another path, rectangles, a region), it keeps the combination as
// a tree of paths together with a mask of one bit a pixel over the extent of
// the operands, and it refuses a mask over 262 144 bytes (about 2.1 million
// pixels): the call answers OutOfMemory, and a region that holds a mask
// already then writes through a null pointer. A graphics' clip is such a
// region too, on the device.
//
// The binding therefore looks at every combination before libgdiplus makes
// it. When the operands' joint extent fits a mask of that size (with a
// margin), or when libgdiplus needs no mask for it (a replacement, an empty
// or infinite region taking a path, rectangles with rectangles), the call
// goes to libgdiplus unchanged, and so draws the same pixels as before. Only
// otherwise is the combination computed here, exactly, as polygons with the
// Clipper library, and the region replaced by the one path of the result: a
// region of one path needs no mask, neither for its queries nor to clip a
// drawing (libgdiplus clips with the path itself). Paths and region trees
// are read as libgdiplus fills a region: by the nonzero rule, curves
// flattened within GDI+'s flatness, everything cut to a square twice the size
// of the infinite region first (nothing beyond can reach a device).
//
// A region that a transform or serialised data makes too large for its mask
// is replaced by its polygons in the same way. The queries that libgdiplus
// answers from a region's mask (whether a point or rectangle is in it,
// equality, scans) are answered here from the polygons of a region whose
// mask it cannot make (libgdiplus aborts the process there).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "platform/gdiplus/GdiPlusClipper.h"
#include "platform/gdiplus/GdiPlusDispatch.h"

namespace GdiPlus::Adapted {

using Detail::CallChecked;
using Detail::Table;

// ---------------------------------------------------------------------------
// Figures cut to a rectangle

TPolyline CutToRect(TPolyline figure, const GpRectF& r) {
  const double left = r.X, top = r.Y, right = double(r.X) + r.Width, bottom = double(r.Y) + r.Height;
  for (int edge = 0; edge < 4 && !figure.empty(); ++edge) {
    auto inside = [&](TVector p) {
      switch (edge) {
        case 0:
          return p.X >= left;
        case 1:
          return p.X <= right;
        case 2:
          return p.Y >= top;
        default:
          return p.Y <= bottom;
      }
    };
    auto crossing = [&](TVector a, TVector b) {
      const double bound = edge == 0 ? left : edge == 1 ? right : edge == 2 ? top : bottom;
      const bool vertical = edge < 2;
      const double from = vertical ? a.X : a.Y, to = vertical ? b.X : b.Y;
      const double k = to != from ? (bound - from) / (to - from) : 0;
      const TVector p{a.X + (b.X - a.X) * k, a.Y + (b.Y - a.Y) * k};
      return vertical ? TVector{bound, p.Y} : TVector{p.X, bound};
    };
    TPolyline cut;
    for (size_t i = 0; i < figure.size(); ++i) {
      const TVector a = figure[i], b = figure[(i + 1) % figure.size()];
      if (inside(a)) {
        cut.push_back(a);
        if (!inside(b)) cut.push_back(crossing(a, b));
      } else if (inside(b)) {
        cut.push_back(crossing(a, b));
      }
    }
    figure = std::move(cut);
  }
  return figure;
}

namespace {

using ClipperLib::Paths;

// The combine modes beyond those GdiPlusConstants.h names.
constexpr INT CombineModeXor = 3;
constexpr INT CombineModeExclude = 4;
constexpr INT CombineModeComplement = 5;

// libgdiplus's infinite region: the square of side 2^23 about the origin.
constexpr REAL kInfiniteOrigin = -4194304;
constexpr REAL kInfiniteSide = 8388608;

// Polygons are cut to this square, twice the infinite region's side.
constexpr GpRectF kPolygonReach{2 * kInfiniteOrigin, 2 * kInfiniteOrigin, 2 * kInfiniteSide, 2 * kInfiniteSide};

// The largest mask libgdiplus makes, in bytes of eight pixels, and the part
// of it the binding lets it make: its bounds are rounded out to whole pixels
// and to eight pixels across.
constexpr double kMaskBytes = 262144;
constexpr double kMaskBytesUsed = kMaskBytes * 0.9;

// The tags of libgdiplus's serialised regions.
constexpr uint32_t kDataRects = 0x10000000;
constexpr uint32_t kDataPath = 0x10000001;
constexpr uint32_t kDataEmpty = 0x10000002;
constexpr uint32_t kDataInfinite = 0x10000003;
constexpr uint32_t kTreePath = 1;
constexpr uint32_t kTreeNode = 2;
constexpr size_t kHeaderSize = 16;

enum class TKind { Empty, Infinite, Rects, Path, Tree };

// A rectangle as edges; empty until something is added.
struct TBounds {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty = true;

  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
      // Nothing fits a mask about a point that is not finite.
      x = y = HUGE_VAL;
    }
    if (Empty) {
      Left = Right = x;
      Top = Bottom = y;
      Empty = false;
      return;
    }
    Left = std::min(Left, x);
    Right = std::max(Right, x);
    Top = std::min(Top, y);
    Bottom = std::max(Bottom, y);
  }
  void Add(const GpRectF& r) {
    Add(r.X, r.Y);
    Add(double(r.X) + r.Width, double(r.Y) + r.Height);
  }
  void Add(const TBounds& b) {
    if (b.Empty) return;
    Add(b.Left, b.Top);
    Add(b.Right, b.Bottom);
  }
  // The bounds mapped by the matrix elements m (those of a GpMatrix).
  TBounds Mapped(const REAL (&m)[6]) const {
    TBounds result;
    if (Empty) return result;
    for (double x : {Left, Right})
      for (double y : {Top, Bottom}) result.Add(m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]);
    return result;
  }
  bool FitsMask() const {
    if (Empty) return true;
    const double width = std::ceil(Right - Left) + 16, height = std::ceil(Bottom - Top) + 2;
    return std::isfinite(width) && std::isfinite(height) && width / 8 * height <= kMaskBytesUsed;
  }
};

// A region's serialised data as libgdiplus writes it.
struct TRegionData {
  std::vector<BYTE> Bytes;
  TKind Kind = TKind::Empty;
  TBounds Bounds;
};

template <class T>
bool ReadAt(const std::vector<BYTE>& bytes, size_t& at, size_t end, T& value) {
  if (end > bytes.size() || at > end || end - at < sizeof value) return false;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  at += sizeof value;
  return true;
}

// Combines first with second by a GDI+ combine mode into result, both read
// by the nonzero rule; false for another mode or when Clipper fails.
bool CombinePaths(const Paths& first, const Paths& second, INT mode, Paths& result) {
  const Paths* subject = &first;
  const Paths* clip = &second;
  ClipperLib::ClipType type = ClipperLib::ctUnion;
  switch (mode) {
    case CombineModeReplace:
      result = second;
      return true;
    case CombineModeIntersect:
      type = ClipperLib::ctIntersection;
      break;
    case CombineModeUnion:
      break;
    case CombineModeXor:
      type = ClipperLib::ctXor;
      break;
    case CombineModeExclude:
      type = ClipperLib::ctDifference;
      break;
    case CombineModeComplement:
      type = ClipperLib::ctDifference;
      std::swap(subject, clip);
      break;
    default:
      return false;
  }
  ClipperLib::Clipper clipper;
  clipper.AddPaths(*subject, ClipperLib::ptSubject, true);
  clipper.AddPaths(*clip, ClipperLib::ptClip, true);
  Paths combined;
  if (!clipper.Execute(type, combined, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return false;
  result = std::move(combined);
  return true;
}

// Walks the tree node in bytes [at, end): adds its points to bounds, and,
// with polygons, evaluates it (nonzero fills, combined by its modes) into
// *polygons. False when the data is not as expected.
bool WalkTree(const std::vector<BYTE>& bytes, size_t at, size_t end, TBounds& bounds, Paths* polygons);

// The polygons of a path given by its points and types, filled by the
// nonzero rule, cut to the polygons' reach. False when a coordinate is out of
// range or a call fails.
bool PolygonsOfPoints(const GpPointF* points, const BYTE* types, INT count, Paths& polygons);

bool WalkTree(const std::vector<BYTE>& bytes, size_t at, size_t end, TBounds& bounds, Paths* polygons) {
  uint32_t tag = 0;
  if (!ReadAt(bytes, at, end, tag)) return false;
  if (tag == kTreePath) {
    uint32_t count = 0, fillMode = 0;
    if (!ReadAt(bytes, at, end, count) || !ReadAt(bytes, at, end, fillMode)) return false;
    if (end - at != size_t{count} * (1 + sizeof(GpPointF))) return false;
    std::vector<GpPointF> points(count);
    if (count > 0) std::memcpy(points.data(), bytes.data() + at + count, count * sizeof(GpPointF));
    for (const GpPointF& p : points) bounds.Add(p.X, p.Y);
    return !polygons || PolygonsOfPoints(points.data(), bytes.data() + at, INT(count), *polygons);
  }
  if (tag != kTreeNode) return false;
  uint32_t mode = 0, size1 = 0, size2 = 0;
  if (!ReadAt(bytes, at, end, mode) || !ReadAt(bytes, at, end, size1) || end - at < size1) return false;
  Paths first, second;
  if (!WalkTree(bytes, at, at + size1, bounds, polygons ? &first : nullptr)) return false;
  at += size1;
  if (!ReadAt(bytes, at, end, size2) || end - at != size2) return false;
  if (!WalkTree(bytes, at, end, bounds, polygons ? &second : nullptr)) return false;
  return !polygons || CombinePaths(first, second, INT(mode), *polygons);
}

bool NonzeroUnion(Paths& polygons) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(polygons, ClipperLib::ptSubject, true);
  Paths result;
  if (!clipper.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return false;
  polygons = std::move(result);
  return true;
}

bool PolygonsOfFigures(std::vector<TFigure>& figures, Paths& polygons) {
  for (TFigure& figure : figures) {
    TPolyline& line = figure.Points;
    const bool beyond = std::any_of(line.begin(), line.end(), [](TVector p) {
      return !(std::fabs(p.X) <= -kPolygonReach.X && std::fabs(p.Y) <= -kPolygonReach.Y);
    });
    if (beyond) {
      const bool finite =
          std::all_of(line.begin(), line.end(), [](TVector p) { return std::isfinite(p.X) && std::isfinite(p.Y); });
      if (!finite) return false;
      line = CutToRect(std::move(line), kPolygonReach);
    }
    if (line.size() > 2 && !AppendClipperPath(line, polygons)) return false;
  }
  return NonzeroUnion(polygons);
}

struct TDeletePath {
  void operator()(GpPath* path) const { CallChecked(Table().GdipDeletePath, path); }
};
using TPathPtr = std::unique_ptr<GpPath, TDeletePath>;

struct TDeleteRegion {
  void operator()(GpRegion* region) const { CallChecked(Table().GdipDeleteRegion, region); }
};
using TRegionPtr = std::unique_ptr<GpRegion, TDeleteRegion>;

bool PolygonsOfPath(GpPath* path, Paths& polygons) {
  std::vector<TFigure> figures;
  if (ReadFlattenedFigures(path, nullptr, kDefaultFlatness, figures) != Ok) return false;
  return PolygonsOfFigures(figures, polygons);
}

bool PolygonsOfPoints(const GpPointF* points, const BYTE* types, INT count, Paths& polygons) {
  if (count == 0) return true;
  GpPath* path = nullptr;
  if (CallChecked(Table().GdipCreatePath2, points, types, count, INT(FillModeWinding), &path) != Ok) return false;
  const TPathPtr owned(path);
  return PolygonsOfPath(path, polygons);
}

void AddRectPolygon(const GpRectF& r, Paths& polygons) {
  TPolyline ring{{r.X, r.Y},
                 {double(r.X) + r.Width, r.Y},
                 {double(r.X) + r.Width, double(r.Y) + r.Height},
                 {r.X, double(r.Y) + r.Height}};
  std::vector<TFigure> figures{TFigure{std::move(ring), true}};
  PolygonsOfFigures(figures, polygons);
}

// Reads region's data: its kind and the bounds of its points, with
// polygons its area too. False when it cannot be read.
bool ReadRegion(GpRegion* region, TRegionData& data, Paths* polygons = nullptr) {
  UINT size = 0;
  if (CallChecked(Table().GdipGetRegionDataSize, region, &size) != Ok || size < kHeaderSize + 4) return false;
  data.Bytes.assign(size, 0);
  UINT filled = 0;
  if (CallChecked(Table().GdipGetRegionData, region, data.Bytes.data(), size, &filled) != Ok || filled > size)
    return false;
  data.Bytes.resize(filled);
  size_t at = kHeaderSize;
  uint32_t tag = 0;
  if (!ReadAt(data.Bytes, at, data.Bytes.size(), tag)) return false;
  switch (tag) {
    case kDataEmpty:
      data.Kind = TKind::Empty;
      return true;
    case kDataInfinite:
      data.Kind = TKind::Infinite;
      data.Bounds.Add(GpRectF{kInfiniteOrigin, kInfiniteOrigin, kInfiniteSide, kInfiniteSide});
      if (polygons) AddRectPolygon({kInfiniteOrigin, kInfiniteOrigin, kInfiniteSide, kInfiniteSide}, *polygons);
      return true;
    case kDataRects: {
      data.Kind = TKind::Rects;
      GpRectF r{};
      while (ReadAt(data.Bytes, at, data.Bytes.size(), r)) {
        data.Bounds.Add(r);
        if (polygons) AddRectPolygon(r, *polygons);
      }
      return !polygons || NonzeroUnion(*polygons);
    }
    case kDataPath: {
      size_t peek = at;
      uint32_t treeTag = 0;
      if (!ReadAt(data.Bytes, peek, data.Bytes.size(), treeTag)) return false;
      data.Kind = treeTag == kTreePath ? TKind::Path : TKind::Tree;
      return WalkTree(data.Bytes, at, data.Bytes.size(), data.Bounds, polygons);
    }
    default:
      return false;
  }
}

// Replaces region by the polygons (a region of one path, or an empty one).
GpStatus SetPolygons(GpRegion* region, const Paths& polygons) {
  const std::vector<TPolyline> rings = FromClipperPaths(polygons);
  if (rings.empty()) return CallChecked(Table().GdipSetEmpty, region);
  GpPath* path = nullptr;
  GpStatus status = CallChecked(Table().GdipCreatePath, INT(FillModeWinding), &path);
  if (status != Ok) return status;
  const TPathPtr owned(path);
  status = RebuildPath(path, rings, FillModeWinding);
  return status == Ok ? CallChecked(Table().GdipCombineRegionPath, region, path, INT(CombineModeReplace)) : status;
}

// Combines the polygons into region's own by mode, and puts the result in
// region.
GpStatus CombinePolygons(GpRegion* region, const Paths& operand, INT mode) {
  TRegionData data;
  Paths own;
  if (!ReadRegion(region, data, &own)) return GenericError;
  Paths result;
  if (mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
  if (!CombinePaths(own, operand, mode, result)) return GenericError;
  return SetPolygons(region, result);
}

// Runs body, answering OutOfMemory for std::bad_alloc and GenericError for
// Clipper's exceptions.
template <class Body>
GpStatus Guarded(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (const std::exception&) {
    return GenericError;
  }
}

// What is known of an operand before it is combined into a region.
struct TOperand {
  TBounds Bounds;
  bool Rects = false;  // rectangles only: libgdiplus combines them with rectangles without a mask
  bool Empty = false;
};

// Whether libgdiplus can combine the operand into a region of the given data
// by mode without a mask beyond its limit. device maps the region's
// coordinates to the mask's (null: the same).
bool WithinMask(const TRegionData& data, const TOperand& operand, INT mode, const REAL (*device)[6] = nullptr) {
  if (mode == CombineModeReplace || data.Kind == TKind::Empty) return true;
  if (data.Kind == TKind::Infinite && (mode == CombineModeIntersect || mode == CombineModeUnion)) return true;
  if (data.Kind == TKind::Rects && operand.Rects) return true;
  if (operand.Empty && (mode == CombineModeUnion || mode == CombineModeExclude || mode == CombineModeXor))
    return data.Kind != TKind::Tree || (device ? data.Bounds.Mapped(*device) : data.Bounds).FitsMask();
  TBounds joint = data.Bounds;
  joint.Add(operand.Bounds);
  return (device ? joint.Mapped(*device) : joint).FitsMask();
}

bool DescribePath(GpPath* path, TOperand& operand) {
  GpRectF bounds{};
  INT count = 0;
  if (CallChecked(Table().GdipGetPointCount, path, &count) != Ok) return false;
  operand.Empty = count == 0;
  if (operand.Empty) return true;
  if (Adapted::GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr) != Ok) return false;
  operand.Bounds.Add(bounds);
  return true;
}

bool DescribeRegion(GpRegion* region, TOperand& operand) {
  TRegionData data;
  if (!ReadRegion(region, data)) return false;
  operand.Bounds = data.Bounds;
  // libgdiplus takes the infinite region for rectangles.
  operand.Rects = data.Kind != TKind::Path && data.Kind != TKind::Tree;
  operand.Empty = data.Kind == TKind::Empty;
  return true;
}

GpRectF NormalRect(const GpRectF& r) {
  GpRectF n = r;
  if (n.Width < 0) {
    n.X += n.Width;
    n.Width = -n.Width;
  }
  if (n.Height < 0) {
    n.Y += n.Height;
    n.Height = -n.Height;
  }
  return n;
}

TOperand DescribeRect(const GpRectF& rect) {
  TOperand operand;
  const GpRectF r = NormalRect(rect);
  operand.Rects = true;
  operand.Empty = !(r.Width > 0 && r.Height > 0);
  if (!operand.Empty) operand.Bounds.Add(r);
  return operand;
}

// The operand's polygons.
bool PathPolygons(GpPath* path, Paths& polygons) { return PolygonsOfPath(path, polygons); }

bool RegionPolygons(GpRegion* region, Paths& polygons) {
  TRegionData data;
  return ReadRegion(region, data, &polygons);
}

bool RectPolygons(const GpRectF& rect, Paths& polygons) {
  const GpRectF r = NormalRect(rect);
  if (r.Width > 0 && r.Height > 0) AddRectPolygon(r, polygons);
  return true;
}

// Combines an operand into region: through libgdiplus (combine) when it can,
// else as polygons (read by polygonsOf).
template <class Combine, class PolygonsOf>
GpStatus CombineWithin(GpRegion* region, INT mode, const TOperand& operand, Combine combine, PolygonsOf polygonsOf) {
  if (!region || mode < CombineModeReplace || mode > CombineModeComplement || !Table().Started) return combine();
  return Guarded([&] {
    TRegionData data;
    if (!ReadRegion(region, data) || WithinMask(data, operand, mode)) return combine();
    Paths polygons;
    if (!polygonsOf(polygons)) return OutOfMemory;
    return CombinePolygons(region, polygons, mode);
  });
}

// A region of one tree too large for its mask becomes its polygons.
GpStatus KeepWithinMask(GpRegion* region) {
  return Guarded([&] {
    TRegionData data;
    Paths polygons;
    if (!ReadRegion(region, data) || data.Kind != TKind::Tree || data.Bounds.FitsMask()) return Ok;
    if (!ReadRegion(region, data, &polygons)) return OutOfMemory;
    return SetPolygons(region, polygons);
  });
}

}  // namespace

// ---------------------------------------------------------------------------
// Regions

GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, INT combineMode) {
  auto combine = [&] { return CallChecked(Table().GdipCombineRegionPath, region, path, combineMode); };
  TOperand operand;
  if (!path || !region || !Table().Started || !DescribePath(path, operand)) return combine();
  return CombineWithin(region, combineMode, operand, combine, [&](Paths& p) { return PathPolygons(path, p); });
}

GpStatus GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, INT combineMode) {
  auto combine = [&] { return CallChecked(Table().GdipCombineRegionRect, region, rect, combineMode); };
  if (!rect) return combine();
  return CombineWithin(region, combineMode, DescribeRect(*rect), combine,
                       [&](Paths& p) { return RectPolygons(*rect, p); });
}

GpStatus GdipCombineRegionRectI(GpRegion* region, const GpRect* rect, INT combineMode) {
  auto combine = [&] { return CallChecked(Table().GdipCombineRegionRectI, region, rect, combineMode); };
  if (!rect) return combine();
  const GpRectF r{REAL(rect->X), REAL(rect->Y), REAL(rect->Width), REAL(rect->Height)};
  return CombineWithin(region, combineMode, DescribeRect(r), combine, [&](Paths& p) { return RectPolygons(r, p); });
}

GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* region2, INT combineMode) {
  auto combine = [&] { return CallChecked(Table().GdipCombineRegionRegion, region, region2, combineMode); };
  TOperand operand;
  if (!region2 || !region || !Table().Started || !DescribeRegion(region2, operand)) return combine();
  return CombineWithin(region, combineMode, operand, combine, [&](Paths& p) { return RegionPolygons(region2, p); });
}

namespace {

// A new region of the tree node in bytes [at, end) with its paths mapped by
// matrix, combined again by libgdiplus node by node; null when the data is not
// as expected or a call fails.
GpRegion* TransformedTree(const std::vector<BYTE>& bytes, size_t at, size_t end, GpMatrix* matrix) {
  uint32_t tag = 0;
  if (!ReadAt(bytes, at, end, tag)) return nullptr;
  GpRegion* region = nullptr;
  if (tag == kTreePath) {
    uint32_t count = 0, fillMode = 0;
    if (!ReadAt(bytes, at, end, count) || !ReadAt(bytes, at, end, fillMode) || count == 0 ||
        end - at != size_t{count} * (1 + sizeof(GpPointF)))
      return nullptr;
    std::vector<GpPointF> points(count);
    std::memcpy(points.data(), bytes.data() + at + count, count * sizeof(GpPointF));
    GpPath* path = nullptr;
    if (CallChecked(Table().GdipCreatePath2, points.data(), bytes.data() + at, INT(count), INT(fillMode), &path) != Ok)
      return nullptr;
    const TPathPtr owned(path);
    if (CallChecked(Table().GdipTransformPath, path, matrix) != Ok ||
        CallChecked(Table().GdipCreateRegionPath, path, &region) != Ok)
      return nullptr;
    return region;
  }
  uint32_t mode = 0, size1 = 0, size2 = 0;
  if (tag != kTreeNode || !ReadAt(bytes, at, end, mode) || !ReadAt(bytes, at, end, size1) || end - at < size1)
    return nullptr;
  TRegionPtr first(TransformedTree(bytes, at, at + size1, matrix));
  at += size1;
  if (!first || !ReadAt(bytes, at, end, size2) || end - at != size2) return nullptr;
  const TRegionPtr second(TransformedTree(bytes, at, end, matrix));
  if (!second || Adapted::GdipCombineRegionRegion(first.get(), second.get(), INT(mode)) != Ok) return nullptr;
  return first.release();
}

}  // namespace

// libgdiplus loses a block of a region of several paths that it transforms:
// such a region is built again here from its paths, transformed, and
// combined as before.
GpStatus GdipTransformRegion(GpRegion* region, GpMatrix* matrix) {
  const GpStatus status = Guarded([&] {
    TRegionData data;
    if (!region || !matrix || !Table().Started || !ReadRegion(region, data) || data.Kind != TKind::Tree)
      return CallChecked(Table().GdipTransformRegion, region, matrix);
    const TRegionPtr transformed(TransformedTree(data.Bytes, kHeaderSize + 4, data.Bytes.size(), matrix));
    if (!transformed) return CallChecked(Table().GdipTransformRegion, region, matrix);
    return CallChecked(Table().GdipCombineRegionRegion, region, transformed.get(), INT(CombineModeReplace));
  });
  return status == Ok ? KeepWithinMask(region) : status;
}

GpStatus KeepRegionWithinMask(GpRegion* region) { return KeepWithinMask(region); }

// ---------------------------------------------------------------------------
// Queries that libgdiplus answers from the mask

namespace {

// At most this many rows of scans are made here (a region of one path may
// reach the polygons' whole reach); beyond, the scans answer OutOfMemory.
constexpr double kMaxScanRows = 1 << 20;

// The polygons of a region whose mask libgdiplus cannot make (a region of
// paths beyond the mask's size), as in the region's coordinates mapped by
// matrix (may be null); false for a region libgdiplus answers for itself.
bool PolygonsBeyondMask(GpRegion* region, GpMatrix* matrix, Paths& polygons) {
  TRegionData data;
  if (!region || !Table().Started || !ReadRegion(region, data)) return false;
  if (data.Kind != TKind::Path && data.Kind != TKind::Tree) return false;
  if (!matrix) return !data.Bounds.FitsMask() && ReadRegion(region, data, &polygons);
  REAL m[6] = {};
  if (CallChecked(Table().GdipGetMatrixElements, static_cast<const GpMatrix*>(matrix), m) != Ok ||
      data.Bounds.Mapped(m).FitsMask())
    return false;
  GpRegion* native = nullptr;
  if (CallChecked(Table().GdipCloneRegion, region, &native) != Ok) return false;
  const TRegionPtr copy(native);
  return CallChecked(Table().GdipTransformRegion, copy.get(), matrix) == Ok && ReadRegion(copy.get(), data, &polygons);
}

// Whether the point lies in the area of the polygons (which neither cross
// nor overlap, holes inside their outer boundaries).
bool InsidePolygons(const Paths& polygons, double x, double y) {
  ClipperLib::IntPoint p;
  if (!ToClipper(x, p.X) || !ToClipper(y, p.Y)) return false;
  int count = 0;
  for (const ClipperLib::Path& polygon : polygons) count += ClipperLib::PointInPolygon(p, polygon) != 0;
  return count % 2 == 1;
}

bool RectTouchesPolygons(const Paths& polygons, const GpRectF& rect) {
  Paths box, common;
  return RectPolygons(rect, box) && !box.empty() && CombinePaths(polygons, box, CombineModeIntersect, common) &&
         !common.empty();
}

// The pixels whose centres lie in the polygons, as rectangles: the spans of
// each row, rows of equal spans merged. False when there are too many rows.
bool ScansOf(const Paths& polygons, std::vector<GpRectF>& scans) {
  scans.clear();
  double top = HUGE_VAL, bottom = -HUGE_VAL;
  for (const ClipperLib::Path& polygon : polygons)
    for (const ClipperLib::IntPoint& p : polygon) {
      top = std::min(top, p.Y / kClipperScale);
      bottom = std::max(bottom, p.Y / kClipperScale);
    }
  if (polygons.empty() || !(bottom > top)) return true;
  const double first = std::floor(top), last = std::ceil(bottom);
  if (last - first > kMaxScanRows) return false;
  std::vector<double> crossings;
  std::vector<std::pair<double, double>> spans, previous;
  size_t rowStart = 0;
  for (double y = first; y < last; ++y) {
    const double centre = (y + 0.5) * kClipperScale;
    crossings.clear();
    for (const ClipperLib::Path& polygon : polygons)
      for (size_t i = 0; i < polygon.size(); ++i) {
        const ClipperLib::IntPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        if ((a.Y <= centre) == (b.Y <= centre)) continue;
        const double x = a.X + (centre - a.Y) * double(b.X - a.X) / double(b.Y - a.Y);
        crossings.push_back(x / kClipperScale);
      }
    std::sort(crossings.begin(), crossings.end());
    spans.clear();
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const double from = std::ceil(crossings[i] - 0.5), to = std::ceil(crossings[i + 1] - 0.5);
      if (to > from) spans.emplace_back(from, to);
    }
    if (spans == previous && !spans.empty()) {
      for (size_t i = rowStart; i < scans.size(); ++i) scans[i].Height += 1;
      continue;
    }
    rowStart = scans.size();
    for (const auto& [from, to] : spans) scans.push_back({REAL(from), REAL(y), REAL(to - from), 1});
    previous = spans;
  }
  return true;
}

}  // namespace

GpStatus GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics* graphics, BOOL* result) {
  return Guarded([&] {
    Paths polygons;
    if (!result || !PolygonsBeyondMask(region, nullptr, polygons))
      return CallChecked(Table().GdipIsVisibleRegionPoint, region, x, y, graphics, result);
    *result = InsidePolygons(polygons, x, y);
    return Ok;
  });
}

GpStatus GdipIsVisibleRegionPointI(GpRegion* region, INT x, INT y, GpGraphics* graphics, BOOL* result) {
  return Adapted::GdipIsVisibleRegionPoint(region, REAL(x), REAL(y), graphics, result);
}

GpStatus GdipIsVisibleRegionRect(GpRegion* region, REAL x, REAL y, REAL width, REAL height, GpGraphics* graphics,
                                 BOOL* result) {
  return Guarded([&] {
    Paths polygons;
    if (!result || width == 0 || height == 0 || !PolygonsBeyondMask(region, nullptr, polygons))
      return CallChecked(Table().GdipIsVisibleRegionRect, region, x, y, width, height, graphics, result);
    *result = RectTouchesPolygons(polygons, {x, y, width, height});
    return Ok;
  });
}

GpStatus GdipIsVisibleRegionRectI(GpRegion* region, INT x, INT y, INT width, INT height, GpGraphics* graphics,
                                  BOOL* result) {
  return Adapted::GdipIsVisibleRegionRect(region, REAL(x), REAL(y), REAL(width), REAL(height), graphics, result);
}

GpStatus GdipIsEqualRegion(GpRegion* region, GpRegion* region2, GpGraphics* graphics, BOOL* result) {
  return Guarded([&] {
    Paths first, second;
    const bool beyond = region != region2 && graphics && result &&
                        (PolygonsBeyondMask(region, nullptr, first) || PolygonsBeyondMask(region2, nullptr, second));
    if (!beyond) return CallChecked(Table().GdipIsEqualRegion, region, region2, graphics, result);
    if ((first.empty() && !RegionPolygons(region, first)) || (second.empty() && !RegionPolygons(region2, second)))
      return OutOfMemory;
    Paths difference;
    if (!CombinePaths(first, second, CombineModeXor, difference)) return GenericError;
    *result = difference.empty();
    return Ok;
  });
}

GpStatus GdipGetRegionScans(GpRegion* region, GpRectF* rects, INT* count, GpMatrix* matrix) {
  return Guarded([&] {
    Paths polygons;
    if (!count || !matrix || !PolygonsBeyondMask(region, matrix, polygons))
      return CallChecked(Table().GdipGetRegionScans, region, rects, count, matrix);
    std::vector<GpRectF> scans;
    if (!ScansOf(polygons, scans)) return OutOfMemory;
    if (rects) std::copy(scans.begin(), scans.end(), rects);
    *count = INT(scans.size());
    return Ok;
  });
}

GpStatus GdipGetRegionScansCount(GpRegion* region, UINT* count, GpMatrix* matrix) {
  INT scans = 0;
  if (!count) return CallChecked(Table().GdipGetRegionScansCount, region, count, matrix);
  const GpStatus status = Adapted::GdipGetRegionScans(region, nullptr, &scans, matrix);
  if (status == Ok) *count = UINT(scans);
  return status;
}

// ---------------------------------------------------------------------------
// The clip of a graphics

namespace {

// Sets graphics' clip by mode with an operand: through libgdiplus (set) when
// it can, else by combining a copy of the clip, in world coordinates, as
// polygons and setting that copy in its place.
template <class Set, class PolygonsOf>
GpStatus SetClipWithin(GpGraphics* graphics, INT mode, const TOperand& operand, Set set, PolygonsOf polygonsOf) {
  if (!graphics || mode < CombineModeReplace || mode > CombineModeComplement || mode == CombineModeReplace ||
      !Table().Started)
    return set();
  return Guarded([&] {
    GpRegion* native = nullptr;
    if (CallChecked(Table().GdipCreateRegion, &native) != Ok) return set();
    const TRegionPtr clip(native);
    REAL world[6] = {};
    TRegionData data;
    if (CallChecked(Table().GdipGetClip, graphics, clip.get()) != Ok || ReadWorldTransform(graphics, world) != Ok ||
        !ReadRegion(clip.get(), data) || WithinMask(data, operand, mode, &world))
      return set();
    Paths polygons;
    if (!polygonsOf(polygons)) return OutOfMemory;
    const GpStatus status = CombinePolygons(clip.get(), polygons, mode);
    return status == Ok ? CallChecked(Table().GdipSetClipRegion, graphics, clip.get(), INT(CombineModeReplace))
                        : status;
  });
}

}  // namespace

GpStatus SetClipPathWithin(GpGraphics* graphics, GpPath* path, INT combineMode) {
  auto set = [&] { return CallChecked(Table().GdipSetClipPath, graphics, path, combineMode); };
  TOperand operand;
  if (!path || !graphics || !Table().Started || !DescribePath(path, operand)) return set();
  return SetClipWithin(graphics, combineMode, operand, set, [&](Paths& p) { return PathPolygons(path, p); });
}

GpStatus GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, INT combineMode) {
  Detail::NoteClipMayMove();
  auto set = [&] { return CallChecked(Table().GdipSetClipRect, graphics, x, y, width, height, combineMode); };
  const GpRectF r{x, y, width, height};
  return SetClipWithin(graphics, combineMode, DescribeRect(r), set, [&](Paths& p) { return RectPolygons(r, p); });
}

GpStatus GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, INT combineMode) {
  Detail::NoteClipMayMove();
  auto set = [&] { return CallChecked(Table().GdipSetClipRectI, graphics, x, y, width, height, combineMode); };
  const GpRectF r{REAL(x), REAL(y), REAL(width), REAL(height)};
  return SetClipWithin(graphics, combineMode, DescribeRect(r), set, [&](Paths& p) { return RectPolygons(r, p); });
}

GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, INT combineMode) {
  Detail::NoteClipMayMove();
  auto set = [&] { return CallChecked(Table().GdipSetClipRegion, graphics, region, combineMode); };
  TOperand operand;
  if (!region || !graphics || !Table().Started || !DescribeRegion(region, operand)) return set();
  return SetClipWithin(graphics, combineMode, operand, set, [&](Paths& p) { return RegionPolygons(region, p); });
}

// A Windows region here is a region (libgdiplus's handles are its regions).
GpStatus GdipSetClipHrgn(GpGraphics* graphics, HRGN hRgn, INT combineMode) {
  Detail::NoteClipMayMove();
  auto set = [&] { return CallChecked(Table().GdipSetClipHrgn, graphics, hRgn, combineMode); };
  auto* region = reinterpret_cast<GpRegion*>(hRgn);
  TOperand operand;
  if (!region || !graphics || !Table().Started || !DescribeRegion(region, operand)) return set();
  return SetClipWithin(graphics, combineMode, operand, set, [&](Paths& p) { return RegionPolygons(region, p); });
}

// The other graphics' clip is taken as it lies on its device; under world
// transforms other than the identity it goes to libgdiplus as it is.
GpStatus GdipSetClipGraphics(GpGraphics* graphics, GpGraphics* srcgraphics, INT combineMode) {
  Detail::NoteClipMayMove();
  auto set = [&] { return CallChecked(Table().GdipSetClipGraphics, graphics, srcgraphics, combineMode); };
  if (!graphics || !srcgraphics || !Table().Started) return set();
  constexpr REAL identity[6] = {1, 0, 0, 1, 0, 0};
  REAL m[6] = {}, n[6] = {};
  if (ReadWorldTransform(graphics, m) != Ok || ReadWorldTransform(srcgraphics, n) != Ok ||
      !std::equal(m, m + 6, identity) || !std::equal(n, n + 6, identity))
    return set();
  GpRegion* native = nullptr;
  if (CallChecked(Table().GdipCreateRegion, &native) != Ok) return set();
  const TRegionPtr source(native);
  if (CallChecked(Table().GdipGetClip, srcgraphics, source.get()) != Ok) return set();
  return Adapted::GdipSetClipRegion(graphics, source.get(), combineMode);
}

}  // namespace GdiPlus::Adapted
