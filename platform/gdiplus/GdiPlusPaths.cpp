// Path functions that the binding builds over libgdiplus's path storage,
// where libgdiplus falls short: both work on the path flattened into
// polylines.
//
// GdipIsVisiblePathPoint: libgdiplus answers for a point shifted by about a
// pixel (at y = 4.9 a band from y = -5 to 5 reads as outside, at x = -1 as
// inside; measured). The binding counts the windings of the flattened
// figures about the point and applies the path's fill mode. As in libgdiplus,
// the graphics argument is not used.
//
// GdipIsOutlineVisiblePathPoint: libgdiplus answers for a band about half
// as wide as the pen draws. The binding strokes the flattened figures as
// GdipWidenPath does and counts the windings of that outline about the
// point. The graphics argument is not used.
//
// GdipWidenPath: libgdiplus answers Ok and leaves the path as it was.
// The path is flattened (with the caller's matrix and flatness) and every
// figure is replaced by the outline of its stroke: one closed polygon round an
// open figure (or round each dash), two round a closed one. The outline may
// cross itself; it winds round each point of the stroke at least once and
// round no other point, so the path's fill mode becomes winding. A closed
// figure's stroke is thus a ring: nothing covers its inside.
//
// What the pen gives: width, line join and miter limit, start, end and dash
// caps, dash style, array and offset (dash lengths are multiples of the
// width). The pen transform scales the width by the square root of its
// determinant, which is exact for a uniform scale and an average otherwise.
// Anchor and custom caps end flat; the pen unit, alignment and compound array
// are not applied.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gdiplus/GdiPlusDispatch.h"
#include "platform/gdiplus/GdiPlusFigures.h"

namespace GdiPlus::Adapted {

using Detail::CallChecked;
using Detail::Table;

namespace {

TVector operator+(TVector a, TVector b) { return {a.X + b.X, a.Y + b.Y}; }
TVector operator-(TVector a, TVector b) { return {a.X - b.X, a.Y - b.Y}; }
TVector operator*(double k, TVector v) { return {k * v.X, k * v.Y}; }
double Dot(TVector a, TVector b) { return a.X * b.X + a.Y * b.Y; }
double Cross(TVector a, TVector b) { return a.X * b.Y - a.Y * b.X; }
double Length(TVector v) { return std::hypot(v.X, v.Y); }
// The vector turned a quarter from v towards the positive y axis's side.
TVector Normal(TVector v) { return {-v.Y, v.X}; }
TVector Rotated(TVector v, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {v.X * c - v.Y * s, v.X * s + v.Y * c};
}

// A unit vector along b - a, or nothing for a zero-length or non-finite segment.
bool DirectionOf(TVector a, TVector b, TVector& direction) {
  const double length = Length(b - a);
  if (!(length > 0) || !std::isfinite(length)) {
    return false;
  }
  direction = (1 / length) * (b - a);
  return true;
}

// Beyond this many repeats of the dash pattern along one figure (a pen of
// almost no width), the figure is stroked solid rather than cut into millions
// of dashes.
constexpr double kMaxDashRepeats = 100000;

// Round joins and caps use at most this many steps per full turn.
constexpr double kMaxArcStepsPerTurn = 256;

struct TPenShape {
  double HalfWidth = 0;
  GpLineJoin Join = LineJoinMiter;
  double MiterLimit = 10;
  GpLineCap StartCap = LineCapFlat;
  GpLineCap EndCap = LineCapFlat;
  GpLineCap DashCap = LineCapFlat;
  std::vector<double> Dashes;  // on and off lengths in world units; empty when solid
  double DashOffset = 0;       // in world units
};

GpLineCap CapOf(INT value) {
  switch (value) {
    case LineCapSquare:
    case LineCapRound:
    case LineCapTriangle:
      return static_cast<GpLineCap>(value);
    default:
      return LineCapFlat;  // flat, and the anchor and custom caps
  }
}

GpLineJoin JoinOf(INT value) {
  return value == LineJoinBevel || value == LineJoinRound || value == LineJoinMiterClipped
             ? static_cast<GpLineJoin>(value)
             : LineJoinMiter;
}

GpStatus ReadDashes(GpPen* pen, double width, TPenShape& shape) {
  INT style = DashStyleSolid;
  INT count = 0;
  GpStatus status = CallChecked(Table().GdipGetPenDashStyle, pen, &style);
  if (status == Ok && style != DashStyleSolid) {
    status = CallChecked(Table().GdipGetPenDashCount, pen, &count);
  }
  if (status != Ok || count <= 0) {
    return status;
  }
  std::vector<REAL> dashes(static_cast<size_t>(count));
  REAL offset = 0;
  status = CallChecked(Table().GdipGetPenDashArray, pen, dashes.data(), count);
  if (status == Ok) {
    status = CallChecked(Table().GdipGetPenDashOffset, pen, &offset);
  }
  if (status != Ok) {
    return status;
  }
  double total = 0;
  for (REAL dash : dashes) {
    shape.Dashes.push_back(std::max(0.0, dash * width));
    total += shape.Dashes.back();
  }
  // A pattern without length (or one that overflows) cannot be walked: solid.
  if (!(total > 0) || !std::isfinite(total)) {
    shape.Dashes.clear();
  }
  shape.DashOffset = std::isfinite(offset) ? offset * width : 0;
  return Ok;
}

GpStatus ReadPen(GpPen* pen, TPenShape& shape) {
  REAL width = 0;
  REAL miterLimit = 0;
  INT join = LineJoinMiter;
  INT startCap = LineCapFlat;
  INT endCap = LineCapFlat;
  INT dashCap = DashCapFlat;
  double scale = 1;
  GpStatus status = CallChecked(Table().GdipGetPenWidth, pen, &width);
  if (status == Ok) status = CallChecked(Table().GdipGetPenLineJoin, pen, &join);
  if (status == Ok) status = CallChecked(Table().GdipGetPenMiterLimit, pen, &miterLimit);
  if (status == Ok) status = CallChecked(Table().GdipGetPenStartCap, pen, &startCap);
  if (status == Ok) status = CallChecked(Table().GdipGetPenEndCap, pen, &endCap);
  if (status == Ok) status = CallChecked(Table().GdipGetPenDashCap197819, pen, &dashCap);
  if (status == Ok) status = ReadPenScale(pen, scale);
  if (status != Ok) {
    return status;
  }
  const double effectiveWidth = width * scale;
  shape.HalfWidth = std::isfinite(effectiveWidth) && effectiveWidth > 0 ? effectiveWidth / 2 : 0;
  shape.Join = JoinOf(join);
  shape.MiterLimit = std::isfinite(miterLimit) ? miterLimit : 10;
  shape.StartCap = CapOf(startCap);
  shape.EndCap = CapOf(endCap);
  shape.DashCap = CapOf(dashCap);
  return shape.HalfWidth > 0 ? ReadDashes(pen, 2 * shape.HalfWidth, shape) : Ok;
}

// The finite points of line without repeats (a closed line also loses a last
// point equal to its first).
TPolyline WithoutRepeats(const TPolyline& line, bool closed) {
  TPolyline result;
  for (TVector point : line) {
    if (!std::isfinite(point.X) || !std::isfinite(point.Y)) {
      continue;
    }
    if (result.empty() || point.X != result.back().X || point.Y != result.back().Y) {
      result.push_back(point);
    }
  }
  if (closed && result.size() > 1 && result.front().X == result.back().X && result.front().Y == result.back().Y) {
    result.pop_back();
  }
  return result;
}

// How often the figures wind round point, each turn counted with its sense.
// Every figure counts as closed, as when it is filled. A point exactly on an
// edge may count as inside or outside.
int WindingNumber(const std::vector<TFigure>& figures, TVector point) {
  int winding = 0;
  for (const TFigure& figure : figures) {
    const TPolyline& ring = figure.Points;
    for (size_t i = 0; i < ring.size(); ++i) {
      const TVector a = ring[i];
      const TVector b = ring[(i + 1) % ring.size()];
      const double side = Cross(b - a, point - a);
      if (a.Y <= point.Y && b.Y > point.Y && side > 0) {
        ++winding;
      } else if (a.Y > point.Y && b.Y <= point.Y && side < 0) {
        --winding;
      }
    }
  }
  return winding;
}

// ---------------------------------------------------------------------------
// Dashes

struct TDash {
  TPolyline Points;
  TVector Direction;  // along the line where the dash starts: orients the caps of a dash without length
  bool AtStart = false;
  bool AtEnd = false;
};

// Cuts a line (a closed one already ends at its first point) into the dashes
// of pattern, starting offset into it.
class TDasher {
public:
  TDasher(const std::vector<double>& pattern, double offset) : FPattern(pattern) {
    double total = 0;
    for (double dash : pattern) total += dash;
    double phase = std::fmod(offset, total);
    if (phase < 0) phase += total;
    // Skip the entries the offset passes; at most one round, whatever rounding does.
    for (size_t step = 0; step < FPattern.size() && phase > 0 && phase >= FPattern[FIndex]; ++step) {
      phase -= FPattern[FIndex];
      Advance();
    }
    FRemaining = std::max(0.0, FPattern[FIndex] - std::max(0.0, phase));
  }

  std::vector<TDash> Cut(const TPolyline& line) {
    if (IsOn()) {
      StartDash(line.front(), line.size() > 1 ? line[1] : line.front());
      FDashes.back().AtStart = true;
    }
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      CutSegment(line[i], line[i + 1]);
    }
    if (IsOn() && !FDashes.empty() && FDashOpen) {
      FDashes.back().AtEnd = true;
    }
    return std::move(FDashes);
  }

private:
  static constexpr double kSnap = 1e-9;

  bool IsOn() const { return FIndex % 2 == 0; }
  void Advance() { FIndex = (FIndex + 1) % FPattern.size(); }

  void StartDash(TVector at, TVector toward) {
    TDash dash;
    dash.Points.push_back(at);
    DirectionOf(at, toward, dash.Direction);
    FDashes.push_back(std::move(dash));
    FDashOpen = true;
  }

  void CutSegment(TVector a, TVector b) {
    const double length = Length(b - a);
    double position = 0;
    while (position < length) {
      double step = std::min(FRemaining, length - position);
      if (length - (position + step) <= kSnap * length) {
        step = length - position;  // no sliver of a segment, whose direction rounding would spoil
      }
      position += step;
      FRemaining -= step;
      const TVector point = position >= length ? b : a + (position / length) * (b - a);
      if (IsOn()) {
        FDashes.back().Points.push_back(point);
      }
      if (FRemaining <= 0) {
        Toggle(point, b);
      }
    }
  }

  void Toggle(TVector at, TVector toward) {
    FDashOpen = false;
    Advance();
    FRemaining = FPattern[FIndex];
    if (IsOn()) {
      StartDash(at, toward);
    }
  }

  const std::vector<double>& FPattern;
  size_t FIndex = 0;
  double FRemaining = 0;
  bool FDashOpen = false;
  std::vector<TDash> FDashes;
};

double LengthOf(const TPolyline& line) {
  double length = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) length += Length(line[i + 1] - line[i]);
  return length;
}

// ---------------------------------------------------------------------------
// Stroking
//
// A line's outline is its left side walked forward and its right side walked
// back, joined by the caps; a closed line has two loops, one per side. Think of
// the stroke as pieces, all turned the same way round: a quadrilateral per
// segment, a join piece on the outer side of each corner, a cap piece per end.
// The sum of the pieces' boundaries is the outline when the inner side of each
// corner passes through the vertex (the edges between pieces cancel), so the
// outline winds round every point as often as pieces cover it: the winding fill
// rule fills exactly the stroke. Where the corner's two inner edges meet within
// both segments, the inner side cuts across at their meeting point instead;
// that drops a small loop lying where both segments' pieces overlap, and the
// point there is still wound round.

using TOutline = std::vector<TPolyline>;

class TStroker {
public:
  TStroker(const TPenShape& pen, double flatness, TOutline& outline)
      : FPen(pen), FHalf(pen.HalfWidth), FOutline(outline) {
    // The angle of an arc step whose chord stays within flatness of the circle.
    const double ratio = std::clamp(1 - flatness / FHalf, -1.0, 1.0);
    FArcStep = std::clamp(2 * std::acos(ratio), 2 * std::numbers::pi / kMaxArcStepsPerTurn, std::numbers::pi / 2);
  }

  void StrokeFigure(const TFigure& figure) {
    TPolyline line = WithoutRepeats(figure.Points, figure.Closed);
    if (line.empty()) {
      return;
    }
    if (FPen.Dashes.empty() || LengthOf(line) > kMaxDashRepeats * PatternLength()) {
      StrokeLine(line, figure.Closed, FPen.StartCap, FPen.EndCap, TVector{});
      return;
    }
    if (figure.Closed) {
      line.push_back(line.front());
    }
    StrokeDashes(TDasher(FPen.Dashes, FPen.DashOffset).Cut(line), figure.Closed);
  }

private:
  // A line's segments, and the turn at each vertex from the segment before to
  // the segment after (0 at the ends of an open line).
  struct TSegments {
    std::vector<TVector> Directions;
    std::vector<double> Lengths;
    std::vector<double> Turns;
  };

  double PatternLength() const {
    double total = 0;
    for (double dash : FPen.Dashes) total += dash;
    return total;
  }

  void StrokeDashes(std::vector<TDash> dashes, bool closed) {
    if (closed && !dashes.empty() && dashes.front().AtStart && dashes.back().AtEnd) {
      if (dashes.size() == 1) {
        StrokeLine(WithoutRepeats(dashes.front().Points, true), true, LineCapFlat, LineCapFlat,
                   TVector{});  // all round
        return;
      }
      // The dash over the figure's first point is one dash, not two.
      TDash& last = dashes.back();
      last.Points.insert(last.Points.end(), dashes.front().Points.begin() + 1, dashes.front().Points.end());
      last.AtEnd = false;
      dashes.erase(dashes.begin());
    }
    for (const TDash& dash : dashes) {
      const GpLineCap startCap = dash.AtStart && !closed ? FPen.StartCap : FPen.DashCap;
      const GpLineCap endCap = dash.AtEnd && !closed ? FPen.EndCap : FPen.DashCap;
      StrokeLine(WithoutRepeats(dash.Points, false), false, startCap, endCap, dash.Direction);
    }
  }

  static TSegments SegmentsOf(const TPolyline& line, bool closed) {
    const size_t count = line.size();
    const size_t segments = closed ? count : count - 1;
    TSegments result;
    result.Directions.resize(segments);
    result.Lengths.resize(segments);
    result.Turns.assign(count, 0);
    for (size_t i = 0; i < segments; ++i) {
      const TVector next = line[(i + 1) % count];
      DirectionOf(line[i], next, result.Directions[i]);
      result.Lengths[i] = Length(next - line[i]);
    }
    for (size_t i = closed ? 0 : 1; i < segments; ++i) {
      const TVector in = result.Directions[(i + segments - 1) % segments];
      const TVector out = result.Directions[i];
      result.Turns[i] = std::atan2(Cross(in, out), Dot(in, out));
    }
    return result;
  }

  // Strokes a line without repeated points. A single point is a dash without
  // length: only its caps show, along direction.
  void StrokeLine(const TPolyline& line, bool closed, GpLineCap startCap, GpLineCap endCap, TVector direction) {
    if (line.size() == 1) {
      if (Length(direction) > 0) {
        TPolyline ring{line[0] + FHalf * Normal(direction)};
        AppendCap(ring, line[0], direction, endCap);
        ring.push_back(line[0] - FHalf * Normal(direction));
        AppendCap(ring, line[0], -1 * direction, startCap);
        Emit(std::move(ring));
      }
      return;
    }
    const TSegments segments = SegmentsOf(line, closed);
    if (closed) {
      TPolyline left;
      TPolyline right;
      AppendSide(left, line, segments, true, true);
      AppendSide(right, line, segments, true, false);
      Emit(std::move(left));
      Emit(std::move(right));
      return;
    }
    TPolyline ring;
    AppendSide(ring, line, segments, false, true);
    AppendCap(ring, line.back(), segments.Directions.back(), endCap);
    AppendSide(ring, line, segments, false, false);
    AppendCap(ring, line.front(), -1 * segments.Directions.front(), startCap);
    Emit(std::move(ring));
  }

  // Walks the left side of the line (forward) or its right side (backward,
  // which is the left side of the line reversed).
  void AppendSide(TPolyline& ring, const TPolyline& line, const TSegments& segments, bool closed, bool forward) const {
    const size_t count = line.size();
    const size_t last = count - 1;
    const auto& directions = segments.Directions;
    const auto& lengths = segments.Lengths;
    auto segmentBefore = [&](size_t vertex) { return (vertex + directions.size() - 1) % directions.size(); };
    for (size_t step = 0; step < count; ++step) {
      const size_t vertex = forward ? step : last - step;
      const TVector point = line[vertex];
      const bool isEnd = !closed && (vertex == 0 || vertex == last);
      if (isEnd) {
        // Either end of an open line: the side starts or stops beside it.
        const TVector along = vertex == 0 ? directions.front() : directions.back();
        ring.push_back(point + (forward ? FHalf : -FHalf) * Normal(along));
        continue;
      }
      const size_t before = segmentBefore(vertex);
      if (forward) {
        AppendCorner(ring, point, directions[before], directions[vertex], segments.Turns[vertex], lengths[before],
                     lengths[vertex]);
      } else {
        AppendCorner(ring, point, -1 * directions[vertex], -1 * directions[before], -segments.Turns[vertex],
                     lengths[vertex], lengths[before]);
      }
    }
  }

  // The left side of a corner at point, walking from the segment along in to
  // the one along out; turn is positive to the left.
  void AppendCorner(TPolyline& ring, TVector point, TVector in, TVector out, double turn, double inLength,
                    double outLength) const {
    const TVector a = point + FHalf * Normal(in);
    const TVector b = point + FHalf * Normal(out);
    if (std::fabs(turn) < 1e-9) {
      ring.push_back(a);
      ring.push_back(b);
    } else if (turn < 0) {
      ring.push_back(a);
      AppendJoin(ring, point, a, b, in, out, turn);
      ring.push_back(b);
    } else if (InnerEdgesMeetWithin(turn, std::min(inLength, outLength))) {
      ring.push_back(a - FHalf * std::tan(turn / 2) * in);
    } else {
      ring.push_back(a);
      ring.push_back(point);
      ring.push_back(b);
    }
  }

  // Whether the inner edges of a corner meet, and the loop cut off there ends,
  // within half of each segment: then the loops of neighbouring corners never
  // overlap.
  bool InnerEdgesMeetWithin(double turn, double shorterLength) const {
    const double reach = FHalf * std::max(std::tan(turn / 2), std::sin(turn));
    return turn <= std::numbers::pi / 2 && reach <= shorterLength / 2;
  }

  // The points of the join between a and b, on the outer side of a corner.
  void AppendJoin(TPolyline& ring, TVector point, TVector a, TVector b, TVector in, TVector out, double turn) const {
    switch (FPen.Join) {
      case LineJoinBevel:
        return;
      case LineJoinRound:
        AppendArc(ring, point, a - point, turn);
        return;
      case LineJoinMiter:
      case LineJoinMiterClipped:
        AppendMiter(ring, point, a, b, in, out, turn);
        return;
    }
  }

  // A miter reaches 1 / cos(turn / 2) half widths out. GDI+ cuts a longer
  // one at the miter limit (miter) or bevels it (miter clipped).
  void AppendMiter(TPolyline& ring, TVector point, TVector a, TVector b, TVector in, TVector out, double turn) const {
    const double cosHalf = std::cos(turn / 2);
    const TVector bisector = Normalized(in - out);
    if (cosHalf * FPen.MiterLimit >= 1) {
      ring.push_back(point + (FHalf / cosHalf) * bisector);
      return;
    }
    const double reach = FPen.MiterLimit * FHalf;  // from the vertex along the bisector
    const double along = (reach - FHalf * cosHalf) / Dot(in, bisector);
    if (FPen.Join == LineJoinMiter && along > 0) {
      ring.push_back(a + along * in);
      ring.push_back(b - along * out);
    }
  }

  static TVector Normalized(TVector v) { return (1 / Length(v)) * v; }

  // The points of a cap round the end at point, from its left side (already in
  // ring) to its right; outward leads away from the line.
  void AppendCap(TPolyline& ring, TVector point, TVector outward, GpLineCap cap) const {
    const TVector side = FHalf * Normal(outward);
    const TVector ahead = FHalf * outward;
    switch (cap) {
      case LineCapFlat:
      default:  // CapOf leaves no other cap
        return;
      case LineCapSquare:
        ring.push_back(point + side + ahead);
        ring.push_back(point - side + ahead);
        return;
      case LineCapTriangle:
        ring.push_back(point + ahead);
        return;
      case LineCapRound:
        AppendArc(ring, point, side, -std::numbers::pi);  // round the front
        return;
    }
  }

  // The inner points of the arc about centre from centre + from, turning by sweep.
  void AppendArc(TPolyline& ring, TVector centre, TVector from, double sweep) const {
    // A sweep or step that is not finite (a point at infinity) gives no inner
    // points; the ring is dropped when emitted.
    const double turns = std::fabs(sweep) / FArcStep;
    const int steps =
        std::isfinite(turns) ? static_cast<int>(std::clamp(std::ceil(turns), 1.0, double(kMaxArcStepsPerTurn))) : 1;
    for (int i = 1; i < steps; ++i) {
      ring.push_back(centre + Rotated(from, sweep * i / steps));
    }
  }

  // Keeps a ring that can be filled. Its turning direction is never changed:
  // the winding of the outline depends on it.
  void Emit(TPolyline ring) {
    const bool finite =
        std::all_of(ring.begin(), ring.end(), [](TVector p) { return std::isfinite(p.X) && std::isfinite(p.Y); });
    if (ring.size() >= 3 && finite) {
      FOutline.push_back(std::move(ring));
    }
  }

  const TPenShape& FPen;
  double FHalf;
  double FArcStep = 0;
  TOutline& FOutline;
};

}  // namespace

GpMatrix* ScratchMatrix() {
  struct TScratch {
    GpMatrix* Matrix = nullptr;
    ~TScratch() {
      if (Matrix) CallChecked(Table().GdipDeleteMatrix, Matrix);
    }
  };
  thread_local TScratch scratch;
  if (!scratch.Matrix && CallChecked(Table().GdipCreateMatrix, &scratch.Matrix) != Ok) scratch.Matrix = nullptr;
  return scratch.Matrix;
}

// The pen transform's scale: the square root of its determinant.
GpStatus ReadPenScale(GpPen* pen, double& scale) {
  GpMatrix* matrix = ScratchMatrix();
  if (!matrix) return OutOfMemory;
  REAL elements[6] = {};
  GpStatus status = CallChecked(Table().GdipGetPenTransform, pen, matrix);
  if (status == Ok) {
    status = CallChecked(Table().GdipGetMatrixElements, matrix, elements);
  }
  scale = std::sqrt(std::fabs(double{elements[0]} * elements[3] - double{elements[1]} * elements[2]));
  return status;
}

GpStatus ReadWorldTransform(GpGraphics* graphics, REAL (&m)[6]) {
  GpMatrix* matrix = ScratchMatrix();
  if (!matrix) return OutOfMemory;
  const GpStatus status = CallChecked(Table().GdipGetWorldTransform, graphics, matrix);
  return status == Ok ? CallChecked(Table().GdipGetMatrixElements, static_cast<const GpMatrix*>(matrix), m) : status;
}

GpStatus RebuildPath(GpPath* path, const std::vector<TPolyline>& rings, INT fillMode) {
  GpStatus status = CallChecked(Table().GdipResetPath, path);
  std::vector<GpPointF> points;
  for (size_t i = 0; status == Ok && i < rings.size(); ++i) {
    points.clear();
    for (TVector point : rings[i]) {
      points.push_back({static_cast<REAL>(point.X), static_cast<REAL>(point.Y)});
    }
    status = CallChecked(Table().GdipAddPathPolygon, path, points.data(), static_cast<INT>(points.size()));
  }
  if (status == Ok) {
    status = CallChecked(Table().GdipSetPathFillMode, path, fillMode);
  }
  return status;
}

// ---------------------------------------------------------------------------
// The figures of the flattened path

GpStatus ReadFlattenedPoints(GpPath* path, GpMatrix* matrix, REAL flatness, TFlatPoints& flat) {
  flat.Points.clear();
  flat.Types.clear();
  GpPath* copy = nullptr;
  GpStatus status = CallChecked(Table().GdipClonePath, path, &copy);
  if (status != Ok) {
    return status;
  }
  INT count = 0;
  status = CallChecked(Table().GdipFlattenPath, copy, matrix, flatness);
  if (status == Ok) {
    status = CallChecked(Table().GdipGetPointCount, copy, &count);
  }
  if (status == Ok && count > 0) {
    flat.Points.resize(static_cast<size_t>(count));
    flat.Types.resize(static_cast<size_t>(count));
    status = CallChecked(Table().GdipGetPathPoints, copy, flat.Points.data(), count);
    if (status == Ok) {
      status = CallChecked(Table().GdipGetPathTypes, copy, flat.Types.data(), count);
    }
  }
  CallChecked(Table().GdipDeletePath, copy);
  return status;
}

GpStatus ReadFlattenedFigures(GpPath* path, GpMatrix* matrix, REAL flatness, std::vector<TFigure>& figures) {
  TFlatPoints flat;
  GpStatus status = ReadFlattenedPoints(path, matrix, flatness, flat);
  if (status != Ok) {
    return status;
  }
  for (size_t i = 0; i < flat.Points.size(); ++i) {
    if (IsFigureStart(flat.Types[i]) || figures.empty()) {
      figures.emplace_back();
    }
    figures.back().Points.push_back({flat.Points[i].X, flat.Points[i].Y});
    if ((flat.Types[i] & PathPointTypeCloseSubpath) != 0) {
      figures.back().Closed = true;
    }
  }
  // libgdiplus drops the close mark of a figure that ends in a Bezier curve
  // when it flattens (a rounded rectangle's last corner): which figures are
  // closed is read from the path itself.
  INT count = 0;
  status = CallChecked(Table().GdipGetPointCount, path, &count);
  std::vector<BYTE> types(static_cast<size_t>(std::max(count, INT(0))));
  if (status == Ok && count > 0) {
    status = CallChecked(Table().GdipGetPathTypes, path, types.data(), count);
  }
  if (status != Ok) {
    return status;
  }
  size_t figure = 0;
  for (size_t i = 0; i < types.size(); ++i) {
    if (IsFigureStart(types[i]) && i > 0) {
      ++figure;
    }
    if ((types[i] & PathPointTypeCloseSubpath) != 0 && figure < figures.size()) {
      figures[figure].Closed = true;
    }
  }
  return Ok;
}

namespace {

// The point at parameter t of the ellipse in (x, y, width, height), and its
// derivative.
struct TEllipse {
  double CX, CY, RX, RY;
  GpPointF At(double t) const { return {REAL(CX + RX * std::cos(t)), REAL(CY + RY * std::sin(t))}; }
  GpPointF Tangent(double t, double k) const { return {REAL(-RX * std::sin(t) * k), REAL(RY * std::cos(t) * k)}; }
};

// A whole turn of the ellipse as four Bezier curves (13 points), starting at
// the GDI+ angle startAngle (degrees; the angle of the ray from the centre,
// not the ellipse parameter) and running clockwise on the screen, or
// counter-clockwise when backwards.
void WholeEllipseCurves(REAL x, REAL y, REAL width, REAL height, double startAngle, bool backwards,
                        GpPointF (&points)[13]) {
  constexpr double kappa = 0.5522847498307936;  // 4/3 (sqrt 2 - 1): a quarter turn as one Bezier
  const TEllipse e{x + width / 2.0, y + height / 2.0, width / 2.0, height / 2.0};
  const double a = startAngle * M_PI / 180.0;
  // The parameter whose point lies on the ray at angle a.
  const double t0 = std::atan2(std::sin(a) * std::fabs(e.RX), std::cos(a) * std::fabs(e.RY));
  const double step = backwards ? -M_PI / 2 : M_PI / 2;
  const double k = backwards ? -kappa : kappa;
  points[0] = e.At(t0);
  for (int i = 0; i < 4; ++i) {
    const double t1 = t0 + step * i, t2 = t1 + step;
    const GpPointF p1 = e.At(t1), d1 = e.Tangent(t1, k), p2 = e.At(t2), d2 = e.Tangent(t2, k);
    points[1 + 3 * i] = {p1.X + d1.X, p1.Y + d1.Y};
    points[2 + 3 * i] = {p2.X - d2.X, p2.Y - d2.Y};
    points[3 + 3 * i] = p2;
  }
  points[12] = points[0];  // exactly closed
}

}  // namespace

// GDI+ adds an ellipse as a closed figure of four Bezier curves that starts at
// the rightmost point and runs clockwise on the screen, as arcs of positive
// sweep do. libgdiplus runs it the other way, so a nonzero fill of an ellipse
// over another clockwise figure left a hole where they overlap.
GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  if (path == nullptr) {
    return InvalidParameter;
  }
  GpPointF points[13];
  WholeEllipseCurves(x, y, width, height, 0, false, points);
  GpStatus status = CallChecked(Table().GdipStartPathFigure, path);
  if (status == Ok) {
    status = CallChecked(Table().GdipAddPathBeziers, path, points, INT(13));
  }
  if (status == Ok) {
    status = CallChecked(Table().GdipClosePathFigure, path);
  }
  return status;
}

// An arc of a whole turn or more is the whole ellipse from the start angle in
// the sweep's direction, as in GDI+; libgdiplus adds its ellipse instead,
// from angle 0 and counter-clockwise whatever the start and sign.
GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  if (path == nullptr || !(std::fabs(sweepAngle) >= 360) || !std::isfinite(startAngle) || width <= 0 || height <= 0) {
    return CallChecked(Table().GdipAddPathArc, path, x, y, width, height, startAngle, sweepAngle);
  }
  GpPointF points[13];
  WholeEllipseCurves(x, y, width, height, startAngle, sweepAngle < 0, points);
  return CallChecked(Table().GdipAddPathBeziers, path, points, INT(13));
}

GpStatus GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y, GpGraphics*, BOOL* result) {
  if (path == nullptr || result == nullptr) {
    return InvalidParameter;
  }
  INT fillMode = FillModeAlternate;
  std::vector<TFigure> figures;
  GpStatus status = CallChecked(Table().GdipGetPathFillMode, path, &fillMode);
  if (status == Ok) {
    status = ReadFlattenedFigures(path, nullptr, kDefaultFlatness, figures);
  }
  if (status != Ok) {
    return status;
  }
  const int winding = WindingNumber(figures, {x, y});
  *result = fillMode == FillModeWinding ? winding != 0 : winding % 2 != 0;
  return Ok;
}

namespace {

// The outline of the stroke pen draws along path flattened with matrix (may
// be null) and flatness: closed rings that wind round each point of the
// stroke at least once and round no other point.
GpStatus StrokeOutline(GpPath* path, GpPen* pen, GpMatrix* matrix, REAL flatness, TOutline& outline) {
  TPenShape shape;
  GpStatus status = ReadPen(pen, shape);
  std::vector<TFigure> figures;
  if (status == Ok) {
    status = ReadFlattenedFigures(path, matrix, flatness, figures);
  }
  if (status != Ok || !(shape.HalfWidth > 0)) {
    return status;
  }
  TStroker stroker(shape, flatness, outline);
  for (const TFigure& figure : figures) {
    stroker.StrokeFigure(figure);
  }
  return Ok;
}

}  // namespace

GpStatus GdipIsOutlineVisiblePathPoint(GpPath* path, REAL x, REAL y, GpPen* pen, GpGraphics*, BOOL* result) {
  if (path == nullptr || pen == nullptr || result == nullptr) {
    return InvalidParameter;
  }
  TOutline outline;
  const GpStatus status = StrokeOutline(path, pen, nullptr, kDefaultFlatness, outline);
  if (status != Ok) {
    return status;
  }
  std::vector<TFigure> rings;
  rings.reserve(outline.size());
  for (TPolyline& ring : outline) {
    rings.push_back(TFigure{std::move(ring), true});
  }
  *result = WindingNumber(rings, {x, y}) != 0;
  return Ok;
}

GpStatus GdipWidenPath(GpPath* nativePath, GpPen* pen, GpMatrix* matrix, REAL flatness) {
  if (nativePath == nullptr || pen == nullptr) {
    return InvalidParameter;
  }
  if (!(flatness > 0) || !std::isfinite(flatness)) {
    flatness = kDefaultFlatness;
  }
  TOutline outline;
  const GpStatus status = StrokeOutline(nativePath, pen, matrix, flatness, outline);
  if (status != Ok) {
    return status;
  }
  return RebuildPath(nativePath, outline, FillModeWinding);
}

}  // namespace GdiPlus::Adapted
