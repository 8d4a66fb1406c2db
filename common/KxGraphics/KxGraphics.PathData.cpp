// The path model: storage, drawing operations, shapes and measuring.
#include <algorithm>
#include <cmath>

#include "common/KxGraphics/KxGraphics.Internal.h"
#include "platform/rtl/System.Math.h"

using namespace System;

namespace KX_GRAPHICS_NAMESPACE {

using Detail::TUpdateScope;

namespace {

constexpr double Kappa = 0.5522847498307936;  // control distance of a quarter circle of radius 1
constexpr double HalfPi = Pi / 2;
// The callers sweep at most a whole turn and a little; a larger sweep is
// drawn with this many curves, not with one per quarter turn of it.
constexpr int MaxArcCurves = 8;

TPointF ToPointF(double x, double y) { return TPointF(float(x), float(y)); }

// Point of the cubic curve P0, P1, P2, P3 at parameter t.
TPointF CubicPoint(const TPointF& p0, const TPointF& p1, const TPointF& p2, const TPointF& p3, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return ToPointF(a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y);
}

// Number of equal parameter steps that keep the chords of a cubic within
// Tolerance: the chord error is at most |B''| / 8 per squared step, and
// |B''| is at most six times the larger second difference of the points.
int CurveSegments(const TPointF& p0, const TPointF& p1, const TPointF& p2, const TPointF& p3, double tolerance,
                  int minSegments) {
  const double d1 = (p0 - p1 * 2 + p2).Length();
  const double d2 = (p1 - p2 * 2 + p3).Length();
  const double n = std::ceil(std::sqrt(0.75 * std::max(d1, d2) / tolerance));
  if (!(n >= minSegments)) return minSegments;  // also for NaN
  return int(std::min(n, double(TKxPathData::MaxFlattenSegments)));
}

// Appends the points after p0 of the flattened curve (its end point last).
void FlattenCurve(const TPointF& p0, const TPointF& p1, const TPointF& p2, const TPointF& p3, double tolerance,
                  int minSegments, TKxPoints& out) {
  const int n = CurveSegments(p0, p1, p2, p3, tolerance, minSegments);
  for (int i = 1; i < n; ++i) out.push_back(CubicPoint(p0, p1, p2, p3, double(i) / n));
  out.push_back(p3);
}

// Parameters t in (0, 1) where one coordinate of a cubic has an extreme:
// the roots of its derivative a t^2 + b t + c.
template <class F>
void ForEachCubicExtreme(double p0, double p1, double p2, double p3, F&& onRoot) {
  const double a = -p0 + 3 * p1 - 3 * p2 + p3;
  const double b = 2 * (p0 - 2 * p1 + p2);
  const double c = p1 - p0;
  auto take = [&](double t) {
    if (t > 0 && t < 1) onRoot(t);
  };
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12) take(-c / b);
    return;
  }
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return;
  const double root = std::sqrt(disc);
  take((-b + root) / (2 * a));
  take((-b - root) / (2 * a));
}

// Geometric angle (the ray's) to the parameter angle of an ellipse, so that
// the arc's points lie on the rays that the caller's angles name. The
// mapping keeps whole turns and is monotonic, so sweeps keep their sign.
double EllipseParameter(double angle, double rx, double ry) {
  if (rx == ry || rx == 0 || ry == 0) return angle;
  const double turns = std::floor((angle + Pi) / (2 * Pi));
  const double r = angle - turns * 2 * Pi;  // in [-pi, pi)
  return turns * 2 * Pi + std::atan2(rx * std::sin(r), ry * std::cos(r));
}

// Corner of a rectangle with radii, drawn from A (where the straight side
// ends) to B (where the next side starts); K is the rectangle's corner.
void AddCorner(TKxPathData& path, bool shaped, TKxCornerType type, const TPointF& a, const TPointF& k,
               const TPointF& b) {
  const TPointF inner = a + b - k;  // diagonally across from the corner
  if (!shaped) {
    path.LineTo(k);
    path.LineTo(b);
    return;
  }
  switch (type) {
    case TKxCornerType::kctBevel:
      path.LineTo(b);
      break;
    case TKxCornerType::kctInnerRound:  // quarter ellipse about the corner
      path.CurveTo(a + (inner - a) * float(Kappa), b + (inner - b) * float(Kappa), b);
      break;
    case TKxCornerType::kctInnerLine:
      path.LineTo(inner);
      path.LineTo(b);
      break;
    default:  // kctRound, and any value out of range
      path.CurveTo(a + (k - a) * float(Kappa), b + (k - b) * float(Kappa), b);
      break;
  }
}

}  // namespace

namespace Detail {

bool AppendArcCurves(TKxPathData& Path, double CX, double CY, double RX, double RY, double Phi, double T0, double Sweep,
                     const TPointF& End) {
  // The number of curves comes from the sweep: a NaN or infinite one gives
  // no arc (and no integer to count to), a finite one at most a curve per
  // quarter turn of the turns it spans.
  if (!std::isfinite(Sweep) || !std::isfinite(T0)) return false;
  const int n = int(std::clamp(std::ceil(std::fabs(Sweep) / HalfPi - 1e-9), 1.0, double(MaxArcCurves)));
  const double step = Sweep / n;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  const double cosPhi = std::cos(Phi), sinPhi = std::sin(Phi);
  // Unit circle (x, y) onto the turned ellipse.
  auto map = [&](double x, double y) {
    x *= RX;
    y *= RY;
    return ToPointF(CX + x * cosPhi - y * sinPhi, CY + x * sinPhi + y * cosPhi);
  };
  // All curves are computed before any is appended, so that an arc with a
  // point beyond a Single appends nothing.
  TPointF points[MaxArcCurves * 3];
  double a = T0;
  for (int i = 0; i < n; ++i) {
    const double b = (i + 1 == n) ? T0 + Sweep : a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    points[3 * i] = map(ca - k * sa, sa + k * ca);
    points[3 * i + 1] = map(cb + k * sb, sb - k * cb);
    points[3 * i + 2] = (i + 1 == n) ? End : map(cb, sb);
    a = b;
  }
  for (int i = 0; i < 3 * n; ++i)
    if (!std::isfinite(points[i].X) || !std::isfinite(points[i].Y)) return false;
  for (int i = 0; i < n; ++i) Path.CurveTo(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
  return true;
}

}  // namespace Detail

// ---------------------------------------------------------------------------
// Storage and change notification

void TKxPathData::DoChange() {
  if (FUpdateCount > 0) {
    FChangedInUpdate = true;
    return;
  }
  if (FOnChange) FOnChange(this);
  NotifyStorageChanged();
}

void TKxPathData::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChangedInUpdate) {
    FChangedInUpdate = false;
    DoChange();
  }
}

std::vector<TKxPathPoint> TKxPathData::StoredPoints() const {
  std::vector<TKxPathPoint> points;
  points.reserve(std::size_t(StoredCount()));
  for (int32_t i = 0; i < StoredCount(); ++i) points.push_back(StoredPoint(i));
  return points;
}

void TKxPathData::StorePoints(const std::vector<TKxPathPoint>& Points) {
  StoreClear();
  StoreReserve(int32_t(Points.size()));
  for (std::size_t i = 0; i < Points.size(); ++i) {
    const TKxPathPoint& p = Points[i];
    switch (p.Kind) {
      case TKxPathPointKind::kpkMoveTo:
        StoreMoveTo(p.Point);
        break;
      case TKxPathPointKind::kpkLineTo:
        StoreLineTo(p.Point);
        break;
      case TKxPathPointKind::kpkCurveTo:
        if (i + 2 >= Points.size()) return;  // a well-formed list has no truncated curve
        StoreCurveTo(p.Point, Points[i + 1].Point, Points[i + 2].Point);
        i += 2;
        break;
      case TKxPathPointKind::kpkClose:
        StoreClose();
        break;
    }
  }
}

void TKxPathData::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TKxPathData*>(Source)) {
    if (source == this) return;
    StorePoints(source->StoredPoints());
    StoreFillMode(source->StoredFillMode());
    DoChange();
    return;
  }
  inherited::Assign(Source);
}

void TKxPathData::Clear() {
  const bool hadPoints = !IsEmpty();
  StoreClear();
  if (hadPoints) DoChange();
}

TKxPathPoint TKxPathData::GetPoint(int32_t Index) const {
  if (Index < 0 || Index >= GetCount())
    throw EArgumentOutOfRangeException(Format(u"Point index %d out of range (0..%d)", {Index, GetCount() - 1}));
  return StoredPoint(Index);
}

bool TKxPathData::Equals(const TKxPathData* Other) const {
  if (!Other || Other->StoredCount() != StoredCount()) return false;
  for (int32_t i = 0; i < StoredCount(); ++i)
    if (!(Other->StoredPoint(i) == StoredPoint(i))) return false;
  return true;
}

void TKxPathData::SetFillMode(TKxFillMode Value) {
  if (StoredFillMode() == Value) return;
  StoreFillMode(Value);
  DoChange();
}

TPointF TKxPathData::CurrentPoint() const {
  // A close point records the start of its figure, where drawing goes on.
  return IsEmpty() ? TPointF() : StoredPoint(StoredCount() - 1).Point;
}

bool TKxPathData::FigureOpen() const {
  return !IsEmpty() && StoredPoint(StoredCount() - 1).Kind != TKxPathPointKind::kpkClose;
}

void TKxPathData::EnsureFigure() {
  if (!FigureOpen()) StoreMoveTo(CurrentPoint());
}

template <class F>
void TKxPathData::ForEachFigure(F&& Figure) const {
  const std::size_t count = std::size_t(StoredCount());
  std::size_t begin = 0;
  for (std::size_t i = 1; i <= count; ++i) {
    if (i == count || StoredPoint(int32_t(i)).Kind == TKxPathPointKind::kpkMoveTo) {
      Figure(begin, i);
      begin = i;
    }
  }
}

template <class F>
void TKxPathData::MapPoints(F&& Map) {
  if (IsEmpty()) return;
  std::vector<TKxPathPoint> points = StoredPoints();
  for (TKxPathPoint& p : points) p.Point = Map(p.Point);
  StorePoints(points);
  DoChange();
}

// ---------------------------------------------------------------------------
// Drawing

void TKxPathData::MoveTo(const TPointF& P) {
  StoreMoveTo(P);
  DoChange();
}

void TKxPathData::LineTo(const TPointF& P) {
  EnsureFigure();
  StoreLineTo(P);
  DoChange();
}

void TKxPathData::CurveTo(const TPointF& C1, const TPointF& C2, const TPointF& P) {
  EnsureFigure();
  StoreCurveTo(C1, C2, P);
  DoChange();
}

void TKxPathData::ClosePath() {
  if (!FigureOpen()) return;
  StoreClose();
  DoChange();
}

// ---------------------------------------------------------------------------
// Shapes

void TKxPathData::AddArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle) {
  const double sweep = DegToRad(std::clamp(double(SweepAngle), -360.0, 360.0));
  if (!(std::fabs(sweep) > 1e-10)) return;  // also for NaN
  const double rx = std::fabs(Radius.X), ry = std::fabs(Radius.Y);
  const double start = DegToRad(StartAngle);
  if (!std::isfinite(start)) return;
  const double t0 = EllipseParameter(start, rx, ry);
  const double t1 = EllipseParameter(start + sweep, rx, ry);
  const TPointF first = ToPointF(Center.X + rx * std::cos(t0), Center.Y + ry * std::sin(t0));
  const TPointF last = ToPointF(Center.X + rx * std::cos(t1), Center.Y + ry * std::sin(t1));

  TUpdateScope update(this);
  if (!FigureOpen())
    MoveTo(first);
  else if (!(CurrentPoint() == first))
    LineTo(first);
  Detail::AppendArcCurves(*this, Center.X, Center.Y, rx, ry, 0, t0, t1 - t0, last);
  update.End();
}

void TKxPathData::AddEllipse(const TRectF& R) {
  const TPointF centre = R.CenterPoint();
  const double rx = R.Width() / 2.0, ry = R.Height() / 2.0;
  const TPointF start = ToPointF(centre.X + rx, centre.Y);
  TUpdateScope update(this);
  MoveTo(start);
  Detail::AppendArcCurves(*this, centre.X, centre.Y, rx, ry, 0, 0, 2 * Pi, start);
  ClosePath();
  update.End();
}

void TKxPathData::AddRectangle(const TRectF& R) {
  const TRectF r = R.Normalize();
  TUpdateScope update(this);
  MoveTo({r.Left, r.Top});
  LineTo({r.Right, r.Top});
  LineTo({r.Right, r.Bottom});
  LineTo({r.Left, r.Bottom});
  ClosePath();
  update.End();
}

void TKxPathData::AddRectangle(const TRectF& R, float XRadius, float YRadius, TKxCorners Corners,
                               TKxCornerType CornerType) {
  const TRectF r = R.Normalize();
  // A NaN radius stays NaN here and fails the test below.
  const float xr = std::min(std::max(XRadius, 0.0f), r.Width() / 2);
  const float yr = std::min(std::max(YRadius, 0.0f), r.Height() / 2);
  if (!(xr > 0 && yr > 0) || Corners.Empty()) {
    AddRectangle(r);
    return;
  }
  const float L = r.Left, T = r.Top, Rt = r.Right, B = r.Bottom;
  auto side = [this](const TPointF& p) {
    if (!(CurrentPoint() == p)) LineTo(p);
  };
  auto corner = [&](TKxCorner c, const TPointF& a, const TPointF& k, const TPointF& b) {
    AddCorner(*this, Corners.Contains(c), CornerType, a, k, b);
  };

  TUpdateScope update(this);
  MoveTo({L, T + yr});
  corner(TKxCorner::kcTopLeft, {L, T + yr}, {L, T}, {L + xr, T});
  side({Rt - xr, T});
  corner(TKxCorner::kcTopRight, {Rt - xr, T}, {Rt, T}, {Rt, T + yr});
  side({Rt, B - yr});
  corner(TKxCorner::kcBottomRight, {Rt, B - yr}, {Rt, B}, {Rt - xr, B});
  side({L + xr, B});
  corner(TKxCorner::kcBottomLeft, {L + xr, B}, {L, B}, {L, B - yr});
  ClosePath();
  update.End();
}

void TKxPathData::AddPolygon(const TKxPoints& Points) {
  if (Points.empty()) return;
  TUpdateScope update(this);
  MoveTo(Points.front());
  for (std::size_t i = 1; i < Points.size(); ++i) LineTo(Points[i]);
  update.End();
}

// ---------------------------------------------------------------------------
// Geometry

TRectF TKxPathData::GetBounds() const {
  if (IsEmpty()) return TRectF();
  const std::size_t count = std::size_t(StoredCount());
  auto at = [this](std::size_t i) { return StoredPoint(int32_t(i)); };
  double left = at(0).Point.X, right = left;
  double top = at(0).Point.Y, bottom = top;
  auto include = [&](const TPointF& p) {
    left = std::min(left, double(p.X));
    right = std::max(right, double(p.X));
    top = std::min(top, double(p.Y));
    bottom = std::max(bottom, double(p.Y));
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (at(i).Kind != TKxPathPointKind::kpkCurveTo || i == 0 || i + 2 >= count) {
      include(at(i).Point);
      continue;
    }
    const TPointF p0 = at(i - 1).Point;
    const TPointF p1 = at(i).Point;
    const TPointF p2 = at(i + 1).Point;
    const TPointF p3 = at(i + 2).Point;
    include(p3);
    auto extreme = [&](double t) { include(CubicPoint(p0, p1, p2, p3, t)); };
    ForEachCubicExtreme(p0.X, p1.X, p2.X, p3.X, extreme);
    ForEachCubicExtreme(p0.Y, p1.Y, p2.Y, p3.Y, extreme);
    i += 2;
  }
  return TRectF(float(left), float(top), float(right), float(bottom));
}

void TKxPathData::FitToRect(const TRectF& R) {
  const TRectF b = GetBounds();
  const float w = b.Width(), h = b.Height();
  if (!(w != 0 && h != 0) || std::isnan(w) || std::isnan(h)) return;
  ApplyMatrix(CreateTranslateKxMatrix(-b.Left, -b.Top) * CreateScaleKxMatrix(R.Width() / w, R.Height() / h) *
              CreateTranslateKxMatrix(R.Left, R.Top));
}

void TKxPathData::ApplyMatrix(const TMatrix& M) {
  MapPoints([&M](const TPointF& p) { return p * M; });
}

void TKxPathData::Scale(float SX, float SY) {
  MapPoints([=](const TPointF& p) { return TPointF(p.X * SX, p.Y * SY); });
}

void TKxPathData::Translate(float DX, float DY) {
  MapPoints([=](const TPointF& p) { return TPointF(p.X + DX, p.Y + DY); });
}

void TKxPathData::Flatten(float Tolerance) {
  const std::vector<TKxPathPoint> points = StoredPoints();
  const bool hasCurves = std::any_of(points.begin(), points.end(),
                                     [](const TKxPathPoint& p) { return p.Kind == TKxPathPointKind::kpkCurveTo; });
  if (!hasCurves) return;
  const double tolerance = Tolerance > 0 ? Tolerance : DefaultFlatness;

  std::vector<TKxPathPoint> flat;
  flat.reserve(points.size() * 4);
  TKxPoints line;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].Kind != TKxPathPointKind::kpkCurveTo) {
      flat.push_back(points[i]);
      continue;
    }
    line.clear();
    FlattenCurve(flat.back().Point, points[i].Point, points[i + 1].Point, points[i + 2].Point, tolerance, 1, line);
    for (const TPointF& p : line) flat.push_back({p, TKxPathPointKind::kpkLineTo});
    i += 2;
  }
  StorePoints(flat);
  DoChange();
}

std::vector<TKxPoints> TKxPathData::ToPolygons() const {
  std::vector<TKxPoints> polygons;
  auto at = [this](std::size_t i) { return StoredPoint(int32_t(i)); };
  ForEachFigure([&](std::size_t begin, std::size_t end) {
    TKxPoints polygon;
    for (std::size_t i = begin; i < end; ++i) {
      const TKxPathPoint p = at(i);
      switch (p.Kind) {
        case TKxPathPointKind::kpkCurveTo: {
          const TPointF start = polygon.back();  // a copy: FlattenCurve appends to polygon
          FlattenCurve(start, p.Point, at(i + 1).Point, at(i + 2).Point, DefaultFlatness, MeasureSegments, polygon);
          i += 2;
          break;
        }
        case TKxPathPointKind::kpkClose:
          if (!(polygon.back() == p.Point)) polygon.push_back(p.Point);
          break;
        default:
          polygon.push_back(p.Point);
          break;
      }
    }
    polygons.push_back(std::move(polygon));
  });
  return polygons;
}

namespace {

// Fills distances (when given) and returns the total length.
double MeasurePolygons(const std::vector<TKxPoints>& polygons, std::vector<std::vector<float>>* distances) {
  double total = 0;  // runs on across polygons: a move adds nothing
  for (const TKxPoints& polygon : polygons) {
    std::vector<float> d;
    d.reserve(polygon.size());
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      if (i > 0) total += polygon[i - 1].Distance(polygon[i]);
      d.push_back(float(total));
    }
    if (distances) distances->push_back(std::move(d));
  }
  return total;
}

}  // namespace

std::vector<std::vector<float>> TKxPathData::GetDistances() const {
  std::vector<std::vector<float>> distances;
  MeasurePolygons(ToPolygons(), &distances);
  return distances;
}

double TKxPathData::GetLength() const { return MeasurePolygons(ToPolygons(), nullptr); }

bool TKxPathData::PointInPath(const TPointF& P) const {
  // Winding number and crossing count of a ray to the right of P.
  int winding = 0, crossings = 0;
  const double px = P.X, py = P.Y;
  for (const TKxPoints& polygon : ToPolygons()) {
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const TPointF& a = polygon[i];
      const TPointF& b = polygon[(i + 1) % polygon.size()];
      const double side = (double(b.X) - a.X) * (py - a.Y) - (px - a.X) * (double(b.Y) - a.Y);
      if (a.Y <= py && b.Y > py && side > 0) {  // crosses the ray one way
        ++winding;
        ++crossings;
      } else if (a.Y > py && b.Y <= py && side < 0) {  // and the other way
        --winding;
        ++crossings;
      }
    }
  }
  return GetFillMode() == TKxFillMode::kfmEvenOdd ? (crossings % 2) != 0 : winding != 0;
}

}  // namespace KX_GRAPHICS_NAMESPACE
