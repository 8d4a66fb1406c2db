#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/rtl/System.Math.h"
#include "platform/vcl/Vcl.Consts.h"

namespace Kx {

using namespace System;

namespace {

GdiPlus::INT NativeFillMode(TKxGPFillMode Mode) { return static_cast<GdiPlus::INT>(Mode); }

TKxGPFillMode ToGPFillMode(TKxFillMode Mode) {
  return Mode == TKxFillMode::kfmNonZero ? TKxGPFillMode::fmNonZero : TKxGPFillMode::fmEvenOdd;
}

TKxFillMode ToKxFillMode(TKxGPFillMode Mode) {
  return Mode == TKxGPFillMode::fmNonZero ? TKxFillMode::kfmNonZero : TKxFillMode::kfmEvenOdd;
}

// The control-point distance of a quarter-ellipse Bezier, counted from the
// corner of its bounding box: 1 - 0.5522847498.
constexpr float CornerControlFactor = 0.4477152502f;

}  // namespace

// ---------------------------------------------------------------------------
// Construction and state

TKxGPPath::TKxGPPath(TKxGPCanvas* AOwner) : TKxGPGraphicsObject(AOwner) {}

TKxGPPath::~TKxGPPath() {
  FKindCollection.reset();
  FPointCollection.reset();
  ReleaseHandle();
}

void* TKxGPPath::GetHandle() {
  if (!FHandle) {
    GdiPlus::GpPath* path = nullptr;
    GDIPCheck(GdiPlus::GdipCreatePath(NativeFillMode(FFillMode), &path));
    FHandle = path;
    FIsModified = true;
  }
  return FHandle;
}

void TKxGPPath::ReleaseHandle() {
  // Deleting a live path cannot fail, and this runs from the destructor.
  if (FHandle) GdiPlus::GdipDeletePath(static_cast<GdiPlus::GpPath*>(FHandle));
  FBoundsValid = false;
  inherited::ReleaseHandle();
}

void TKxGPPath::Changed() {
  FIsModified = true;
  FBoundsValid = false;
  if (FUpdateCount <= 0) inherited::Changed();
}

void TKxGPPath::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) Changed();
}

int32_t TKxGPPath::Count() {
  GdiPlus::INT count = 0;
  GDIPCheck(GdiPlus::GdipGetPointCount(NativePath(), &count));
  return count;
}

void TKxGPPath::Clear() {
  GDIPCheck(GdiPlus::GdipResetPath(NativePath()));
  GDIPCheck(GdiPlus::GdipSetPathFillMode(NativePath(), NativeFillMode(FFillMode)));
  FLastPoint = TPointF();
  FNeedLastPoint = false;
  Changed();
}

void TKxGPPath::SetFillMode(TKxGPFillMode Value) {
  FFillMode = Value;
  GDIPCheck(GdiPlus::GdipSetPathFillMode(NativePath(), NativeFillMode(Value)));
  Changed();
}

TKxGPPath* TKxGPPath::Clone(TKxGPCanvas* aCanvas) {
  TKxGPGraphicsObject* copy = GPClassType()->Create(aCanvas ? aCanvas : GetOwner());
  try {
    copy->Assign(this);
  } catch (...) {
    Free(copy);
    throw;
  }
  return static_cast<TKxGPPath*>(copy);
}

TKxGPPath* TKxGPPath::FigureAppended() {
  FNeedLastPoint = true;
  Changed();
  return this;
}

void TKxGPPath::RaiseNoOwner() { throw EGDIPException(Format(Vcl::SNoOwner, {ClassName()})); }

// ---------------------------------------------------------------------------
// Pen plotter

TPointF TKxGPPath::LastPoint() {
  if (FNeedLastPoint && Count() > 0) {
    GdiPlus::GpPointF last{};
    GDIPCheck(GdiPlus::GdipGetPathLastPoint(NativePath(), &last));
    FLastPoint = TPointF(last.X, last.Y);
    FNeedLastPoint = false;
  }
  return FLastPoint;
}

TKxGPPath* TKxGPPath::StartPath() {
  GDIPCheck(GdiPlus::GdipStartPathFigure(NativePath()));
  Changed();
  return this;
}

TKxGPPath* TKxGPPath::MoveTo(const TPointF& P) {
  StartPath();
  FLastPoint = P;
  FNeedLastPoint = false;
  return this;
}

TKxGPPath* TKxGPPath::MoveToRel(const TPointF& P) { return MoveTo(LastPoint() + P); }

TKxGPPath* TKxGPPath::LineTo(const TPointF& P) {
  const TPointF from = LastPoint();
  GDIPCheck(GdiPlus::GdipAddPathLine(NativePath(), from.X, from.Y, P.X, P.Y));
  FLastPoint = P;
  FNeedLastPoint = false;
  Changed();
  return this;
}

TKxGPPath* TKxGPPath::LineToRel(const TPointF& P) { return LineTo(LastPoint() + P); }

TKxGPPath* TKxGPPath::HLineTo(float X) { return LineTo(TPointF(X, LastPoint().Y)); }

TKxGPPath* TKxGPPath::VLineTo(float Y) { return LineTo(TPointF(LastPoint().X, Y)); }

TKxGPPath* TKxGPPath::HLineToRel(float X) {
  const TPointF last = LastPoint();
  return LineTo(TPointF(last.X + X, last.Y));
}

TKxGPPath* TKxGPPath::VLineToRel(float Y) {
  const TPointF last = LastPoint();
  return LineTo(TPointF(last.X, last.Y + Y));
}

TKxGPPath* TKxGPPath::CurveTo(const TPointF& ControlPoint1, const TPointF& ControlPoint2, const TPointF& EndPoint) {
  return AddBezier(LastPoint(), ControlPoint1, ControlPoint2, EndPoint);
}

TKxGPPath* TKxGPPath::CurveToRel(const TPointF& ControlPoint1, const TPointF& ControlPoint2, const TPointF& EndPoint) {
  const TPointF last = LastPoint();
  return CurveTo(last + ControlPoint1, last + ControlPoint2, last + EndPoint);
}

TKxGPPath* TKxGPPath::SmoothCurveTo(const TPointF& ControlPoint2, const TPointF& EndPoint) {
  const TPointF last = LastPoint();
  const int32_t count = Count();
  const TPointF control1 = count < 3 ? ControlPoint2 : last + (last - GetPoints(count - 2).Point);
  return CurveTo(control1, ControlPoint2, EndPoint);
}

TKxGPPath* TKxGPPath::SmoothCurveToRel(const TPointF& ControlPoint2, const TPointF& EndPoint) {
  const TPointF last = LastPoint();
  const int32_t count = Count();
  const TPointF control1 = count < 3 ? ControlPoint2 : last - GetPoints(count - 2).Point;
  return CurveToRel(control1, ControlPoint2, EndPoint);
}

TKxGPPath* TKxGPPath::ClosePath() {
  GDIPCheck(GdiPlus::GdipClosePathFigure(NativePath()));
  return FigureAppended();
}

// ---------------------------------------------------------------------------
// Whole figures

TKxGPPath* TKxGPPath::AddArc(float x, float y, float width, float height, float StartAngle, float SweepAngle) {
  GDIPCheck(GdiPlus::GdipAddPathArc(NativePath(), x, y, width, height, StartAngle, SweepAngle));
  return FigureAppended();
}

TKxGPPath* TKxGPPath::AddPie(float x, float y, float width, float height, float StartAngle, float SweepAngle) {
  GDIPCheck(GdiPlus::GdipAddPathPie(NativePath(), x, y, width, height, StartAngle, SweepAngle));
  return FigureAppended();
}

TKxGPPath* TKxGPPath::AddEllipse(const TRectF& ARect) {
  GDIPCheck(GdiPlus::GdipAddPathEllipse(NativePath(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height()));
  return FigureAppended();
}

TKxGPPath* TKxGPPath::AddRectangle(const TRectF& ARect) {
  GDIPCheck(GdiPlus::GdipAddPathRectangle(NativePath(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height()));
  return FigureAppended();
}

TKxGPPath* TKxGPPath::AddRectangle(const TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners,
                                   TKxCornerType ACornerType) {
  const float L = ARect.Left, T = ARect.Top, R = ARect.Right, B = ARect.Bottom;
  const float width = ARect.Width(), height = ARect.Height();
  const float xr = width - 2 * XRadius < 0 ? width / 2 : XRadius;
  const float yr = height - 2 * YRadius < 0 ? height / 2 : YRadius;
  // The control offsets keep the radii as given, also when they were cut.
  const float cx = CornerControlFactor * XRadius;
  const float cy = CornerControlFactor * YRadius;

  // One corner from where the previous edge ends (implicit) to End. Corner is
  // the rectangle's corner point; the remaining points are those of the
  // round, inner-round and inner-line shapes.
  struct TCornerShape {
    TKxCorner Corner;
    TPointF Vertex;
    TPointF RoundC1, RoundC2;
    TPointF InnerC1, InnerC2;
    TPointF Notch1, Notch2;
    TPointF End;
  };
  const TCornerShape corners[] = {
      {TKxCorner::kcTopLeft,
       {L, T},
       {L, T + cy},
       {L + cx, T},
       {L + cx, T + yr},
       {L + xr, T + cy},
       {L + cx, T + yr},
       {L + xr, T + cy},
       {L + xr, T}},
      {TKxCorner::kcTopRight,
       {R, T},
       {R - cx, T},
       {R, T + cy},
       {R - xr, T + cy},
       {R - cx, T + yr},
       {R - xr, T + cy},
       {R - cx, T + yr},
       {R, T + yr}},
      {TKxCorner::kcBottomRight,
       {R, B},
       {R, B - cy},
       {R - cx, B},
       {R - cx, B - yr},
       {R - xr, B - cy},
       {R - cx, B - yr},
       {R - xr, B - cy},
       {R - xr, B}},
      {TKxCorner::kcBottomLeft,
       {L, B},
       {L + cx, B},
       {L, B - cy},
       {L + xr, B - cy},
       {L + cx, B - yr},
       {L + xr, B - cy},
       {L + cx, B - yr},
       {L, B - yr}},
  };
  // The edge drawn after each corner, to where the next corner begins.
  const TPointF edgeEnds[] = {{R - xr, T}, {R, B - yr}, {L + xr, B}};

  BeginUpdate();
  try {
    MoveTo(TPointF(L, T + yr));
    for (int i = 0; i < 4; ++i) {
      const TCornerShape& c = corners[i];
      if (!ACorners.Contains(c.Corner)) {
        LineTo(c.Vertex);
        LineTo(c.End);
      } else {
        switch (ACornerType) {
          case TKxCornerType::kctBevel:
            LineTo(c.End);
            break;
          case TKxCornerType::kctInnerRound:
            CurveTo(c.InnerC1, c.InnerC2, c.End);
            break;
          case TKxCornerType::kctInnerLine:
            LineTo(c.Notch1);
            LineTo(c.Notch2);
            LineTo(c.End);
            break;
          default:
            CurveTo(c.RoundC1, c.RoundC2, c.End);
            break;
        }
      }
      if (i < 3) LineTo(edgeEnds[i]);
    }
    ClosePath();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return this;
}

TKxGPPath* TKxGPPath::AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  GDIPCheck(GdiPlus::GdipAddPathBezier(NativePath(), x1, y1, x2, y2, x3, y3, x4, y4));
  FLastPoint = TPointF(x4, y4);
  Changed();
  return this;
}

TKxGPPath* TKxGPPath::AddBezier(const TPointF& Pt1, const TPointF& Pt2, const TPointF& Pt3, const TPointF& Pt4) {
  return AddBezier(Pt1.X, Pt1.Y, Pt2.X, Pt2.Y, Pt3.X, Pt3.Y, Pt4.X, Pt4.Y);
}

TKxGPPath* TKxGPPath::AddLine(float x1, float y1, float x2, float y2) {
  GDIPCheck(GdiPlus::GdipAddPathLine(NativePath(), x1, y1, x2, y2));
  FLastPoint = TPointF(x2, y2);
  FNeedLastPoint = false;
  Changed();
  return this;
}

TKxGPPath* TKxGPPath::AddLine(const TPointF& Pt1, const TPointF& Pt2) { return AddLine(Pt1.X, Pt1.Y, Pt2.X, Pt2.Y); }

TKxGPPath* TKxGPPath::AddPolygon(const TKxGPPoints& Points) {
  if (Points.size() < 3) return this;
  static_assert(sizeof(TPointF) == sizeof(GdiPlus::GpPointF));
  GDIPCheck(GdiPlus::GdipAddPathPolygon(NativePath(), reinterpret_cast<const GdiPlus::GpPointF*>(Points.data()),
                                        static_cast<GdiPlus::INT>(Points.size())));
  FLastPoint = Points.back();
  Changed();
  return this;
}

TKxGPPath* TKxGPPath::AddText(const TRectF& aRect, const String& Text, TKxGPFont* Font,
                              TKxGPStringFormat* StringFormat) {
  const GdiPlus::GpRectF layout = GPRectF(aRect);
  GDIPCheck(GdiPlus::GdipAddPathString(
      NativePath(), Text.c_str(), static_cast<GdiPlus::INT>(Text.size()), Font->GetFontFamily(),
      TKxGPFont::GetFontStyle(Font->GetStyle()), Font->GetSize(), &layout,
      StringFormat ? static_cast<GdiPlus::GpStringFormat*>(StringFormat->GetHandle()) : nullptr));
  return FigureAppended();
}

TKxGPPath* TKxGPPath::AddText(const TPointF& Pt, const String& Text, TKxGPFont* Font, TKxGPStringFormat* StringFormat) {
  TRectF layout(Pt, Pt);
  if (TKxGPCanvas* canvas = GetOwner() ? GetOwner() : Font->GetOwner()) {
    canvas->MeasureText(layout, Text, StringFormat, Font);
  } else {
    layout.SetWidth(Font->GetSize() * static_cast<float>(Text.size()));
    layout.SetHeight(Font->GetHeight());
  }
  return AddText(layout, Text, Font, StringFormat);
}

TKxGPPath* TKxGPPath::Append(TKxGPPath* Path, bool Connect) {
  GDIPCheck(GdiPlus::GdipAddPathPath(NativePath(), Path->NativePath(), Connect));
  return FigureAppended();
}

TKxGPPath* TKxGPPath::AddMarker() {
  GDIPCheck(GdiPlus::GdipSetPathMarker(NativePath()));
  Modified();
  return this;
}

TKxGPPath* TKxGPPath::ClearMarkers() {
  GDIPCheck(GdiPlus::GdipClearPathMarkers(NativePath()));
  Changed();
  return this;
}

// ---------------------------------------------------------------------------
// Points

TKxGPPathData TKxGPPath::GetPathData() {
  TKxGPPathData result;
  const int32_t count = Count();
  if (count == 0) return result;
  result.Points.resize(count);
  result.Kinds.resize(count);
  static_assert(sizeof(TKxGPPathPointKind) == sizeof(GdiPlus::BYTE));
  GDIPCheck(
      GdiPlus::GdipGetPathPoints(NativePath(), reinterpret_cast<GdiPlus::GpPointF*>(result.Points.data()), count));
  GDIPCheck(GdiPlus::GdipGetPathTypes(NativePath(), reinterpret_cast<GdiPlus::BYTE*>(result.Kinds.data()), count));
  return result;
}

void TKxGPPath::SetPathData(const TKxGPPathData& Data) {
  if (Data.Points.size() != Data.Kinds.size()) throw EGDIPException(Status::InvalidParameter);
  // GDI+ builds no path from an empty list, so empty data gives an empty path.
  GdiPlus::GpPath* path = nullptr;
  if (Data.Points.empty())
    GDIPCheck(GdiPlus::GdipCreatePath(NativeFillMode(FFillMode), &path));
  else
    GDIPCheck(GdiPlus::GdipCreatePath2(reinterpret_cast<const GdiPlus::GpPointF*>(Data.Points.data()),
                                       reinterpret_cast<const GdiPlus::BYTE*>(Data.Kinds.data()),
                                       static_cast<GdiPlus::INT>(Data.Points.size()), NativeFillMode(FFillMode),
                                       &path));
  // The new path is built before the old one goes, so a failure keeps the path.
  ReleaseHandle();
  FHandle = path;
  FLastPoint = Data.Points.empty() ? TPointF() : Data.Points.back();
  FNeedLastPoint = false;
  Changed();
}

void TKxGPPath::Reload() {
  if (!FIsModified) return;
  FPoints = GetPathData();
  FIsModified = false;
}

TKxGPPathPoint TKxGPPath::GetPoints(int32_t Index) {
  Reload();
  return {FPoints.Kinds[Index], FPoints.Points[Index]};
}

TKxGPPath::TPathPointEnumerator TKxGPPath::GetEnumerator() {
  Reload();
  return TPathPointEnumerator(FPoints);
}

TKxGPPath::TKindCollection* TKxGPPath::Kinds() {
  Reload();
  if (!FKindCollection) FKindCollection = std::make_unique<TKindCollection>(this);
  return FKindCollection.get();
}

TKxGPPath::TPointCollection* TKxGPPath::Values() {
  Reload();
  if (!FPointCollection) FPointCollection = std::make_unique<TPointCollection>(this);
  return FPointCollection.get();
}

int32_t TKxGPPath::TKindCollection::Count() const { return FPath->Count(); }

TKxGPPath::TKindEnumerator TKxGPPath::TKindCollection::GetEnumerator() const {
  return TKindEnumerator(FPath->FPoints.Kinds);
}

TKxGPPathPointKindArray TKxGPPath::TKindCollection::ToArray() const {
  // Refreshed first, so the array's size and contents agree.
  FPath->Reload();
  return FPath->FPoints.Kinds;
}

int32_t TKxGPPath::TPointCollection::Count() const { return FPath->Count(); }

TKxGPPath::TPointEnumerator TKxGPPath::TPointCollection::GetEnumerator() const {
  return TPointEnumerator(FPath->FPoints.Points);
}

TKxGPPoints TKxGPPath::TPointCollection::ToArray() const {
  FPath->Reload();
  return FPath->FPoints.Points;
}

// ---------------------------------------------------------------------------
// Transformations and derived paths

namespace {

// The GDI+ matrix of the calling thread that carries transforms into paths:
// every shape drawn is transformed once, and a matrix made and deleted for
// each cost about as much as the transform. Deleted when the thread ends.
GdiPlus::GpMatrix* PathTransform(const TMatrix& M) {
  struct TScratch {
    GdiPlus::GpMatrix* Matrix = nullptr;
    ~TScratch() {
      if (Matrix) GdiPlus::GdipDeleteMatrix(Matrix);
    }
  };
  thread_local TScratch scratch;
  if (!scratch.Matrix) {
    GdiPlus::GpMatrix* created = nullptr;
    GDIPCheck(GdiPlus::GdipCreateMatrix(&created));
    scratch.Matrix = created;
  }
  GDIPCheck(GdiPlus::GdipSetMatrixElements(scratch.Matrix, M.m11, M.m12, M.m21, M.m22, M.m31, M.m32));
  return scratch.Matrix;
}

}  // namespace

TKxGPPath* TKxGPPath::ApplyMatrix(const TMatrix& M) {
  GDIPCheck(GdiPlus::GdipTransformPath(NativePath(), PathTransform(M)));
  return FigureAppended();
}

void TKxGPPath::Scale(float dX, float dY) { ApplyMatrix(CreateScaleKxMatrix(dX, dY)); }

void TKxGPPath::Translate(float dX, float dY) { ApplyMatrix(CreateTranslateKxMatrix(dX, dY)); }

void TKxGPPath::FitToRect(const TRectF& aRect) {
  const TRectF bounds = GetBounds();
  if (bounds.Width() == 0 || bounds.Height() == 0) return;
  TMatrix m = CreateTranslateKxMatrix(-bounds.Left, -bounds.Top);
  m = KxMatrixMultiply(m, CreateScaleKxMatrix(aRect.Width() / bounds.Width(), aRect.Height() / bounds.Height()));
  m = KxMatrixMultiply(m, CreateTranslateKxMatrix(aRect.Left, aRect.Top));
  ApplyMatrix(m);
}

TKxGPPath* TKxGPPath::Flatten(float Flatness) {
  GDIPCheck(GdiPlus::GdipFlattenPath(NativePath(), nullptr, Flatness));
  return FigureAppended();
}

TKxGPPath* TKxGPPath::Widen(float Flatness) {
  if (!GetOwner()) RaiseNoOwner();
  return Widen(GetOwner()->GetPen(), Flatness);
}

TKxGPPath* TKxGPPath::Widen(TKxGPPen* aPen, float Flatness) {
  auto* pen = static_cast<GdiPlus::GpPen*>(aPen->GetHandle());
  GDIPCheck(GdiPlus::GdipWidenPath(NativePath(), pen, nullptr, Flatness));
  return FigureAppended();
}

TKxGPPath* TKxGPPath::Outline(float Flatness) {
  if (!GetOwner()) RaiseNoOwner();
  GDIPCheck(GdiPlus::GdipWindingModeOutline(NativePath(), nullptr, Flatness));
  return FigureAppended();
}

TKxGPPath* TKxGPPath::Reverse() {
  GDIPCheck(GdiPlus::GdipReversePath(NativePath()));
  return FigureAppended();
}

TRectF TKxGPPath::GetBounds() {
  // Kept until the path changes: drawing asks for them once per fill and
  // twice per stroke, and GDI+ flattens a copy of the path each time.
  if (FBoundsValid) return FBounds;
  GdiPlus::GpRectF bounds{};
  GDIPCheck(GdiPlus::GdipGetPathWorldBounds(NativePath(), &bounds, nullptr, nullptr));
  FBounds = RectF(bounds);
  FBoundsValid = true;
  return FBounds;
}

// ---------------------------------------------------------------------------
// Hit tests

bool TKxGPPath::IsVisiblePathPoint(float x, float y) {
  if (!GetOwner()) RaiseNoOwner();
  return IsVisiblePathPoint(x, y, GetOwner());
}

bool TKxGPPath::IsVisiblePathPoint(float x, float y, TKxGPCanvas* aCanvas) {
  GdiPlus::BOOL result = 0;
  GDIPCheck(GdiPlus::GdipIsVisiblePathPoint(NativePath(), x, y, aCanvas ? aCanvas->GetHandle() : nullptr, &result));
  return result != 0;
}

bool TKxGPPath::IsOutlineVisiblePathPoint(float x, float y) {
  if (!GetOwner()) RaiseNoOwner();
  return IsOutlineVisiblePathPoint(x, y, GetOwner()->GetPen(), GetOwner());
}

bool TKxGPPath::IsOutlineVisiblePathPoint(float x, float y, TKxGPPen* aPen, TKxGPCanvas* aCanvas) {
  if (aPen->GetKind() == TKxGPBrushKind::bkNone) return false;
  GdiPlus::BOOL result = 0;
  GDIPCheck(GdiPlus::GdipIsOutlineVisiblePathPoint(NativePath(), x, y, static_cast<GdiPlus::GpPen*>(aPen->GetHandle()),
                                                   aCanvas ? aCanvas->GetHandle() : nullptr, &result));
  return result != 0;
}

// ---------------------------------------------------------------------------
// Conversions

// Adds the figures of Source as MoveTo, LineTo, CurveTo and ClosePath
// would, but hands each run of lines or of curves to GDI+ in one call: the
// first point of a run is the current point, which GDI+ drops when it ends
// the figure already, as it drops the start of every single line or curve.
void TKxGPPath::AppendFigures(const TKxPathData* Source) {
  static_assert(sizeof(TPointF) == sizeof(GdiPlus::GpPointF));
  enum class TRun { None, Lines, Curves };
  TRun kind = TRun::None;
  // The run being gathered: the current point, then the run's points.
  std::vector<TPointF> run;
  auto flush = [&] {
    if (kind != TRun::None && run.size() > 1) {
      const auto* points = reinterpret_cast<const GdiPlus::GpPointF*>(run.data());
      const auto count = static_cast<GdiPlus::INT>(run.size());
      if (kind == TRun::Lines)
        GDIPCheck(GdiPlus::GdipAddPathLine2(NativePath(), points, count));
      else
        GDIPCheck(GdiPlus::GdipAddPathBeziers(NativePath(), points, count));
    }
    kind = TRun::None;
    run.clear();
  };
  auto begin = [&](TRun Kind) {
    if (kind == Kind) return;
    flush();
    kind = Kind;
    run.push_back(LastPoint());
  };
  const int32_t count = Source->GetCount();
  run.reserve(std::size_t(count) + 1);
  for (int32_t i = 0; i < count; ++i) {
    const TKxPathPoint point = Source->GetPoint(i);
    switch (point.Kind) {
      case TKxPathPointKind::kpkMoveTo:
        flush();
        MoveTo(point.Point);
        break;
      case TKxPathPointKind::kpkLineTo:
        begin(TRun::Lines);
        run.push_back(point.Point);
        FLastPoint = point.Point;
        FNeedLastPoint = false;
        break;
      case TKxPathPointKind::kpkCurveTo:
        begin(TRun::Curves);
        run.push_back(point.Point);
        run.push_back(Source->GetPoint(i + 1).Point);
        FLastPoint = Source->GetPoint(i + 2).Point;
        run.push_back(FLastPoint);
        i += 2;
        break;
      case TKxPathPointKind::kpkClose:
        flush();
        ClosePath();
        break;
    }
  }
  flush();
}

void TKxGPPath::Assign(TPersistent* Source) {
  if (auto* source = KxGPObjectAs<TKxGPPath>(Source)) {
    if (source == this) return;
    GdiPlus::GpPath* copy = nullptr;
    GDIPCheck(GdiPlus::GdipClonePath(source->NativePath(), &copy));
    ReleaseHandle();
    FHandle = copy;
    FFillMode = source->FFillMode;
    FNeedLastPoint = true;
    Changed();
    return;
  }
  if (auto* source = dynamic_cast<TKxPathData*>(Source)) {
    ReleaseHandle();
    FFillMode = ToGPFillMode(source->GetFillMode());
    // The figures start afresh, not from the old path's current point.
    FLastPoint = TPointF();
    FNeedLastPoint = false;
    if (!GetOnChange()) {
      // No one watches the single steps: the runs go to GDI+ whole.
      AppendFigures(source);
      Changed();
      return;
    }
    const int32_t count = source->GetCount();
    for (int32_t i = 0; i < count; ++i) {
      const TKxPathPoint point = source->GetPoint(i);
      switch (point.Kind) {
        case TKxPathPointKind::kpkMoveTo:
          MoveTo(point.Point);
          break;
        case TKxPathPointKind::kpkLineTo:
          LineTo(point.Point);
          break;
        case TKxPathPointKind::kpkCurveTo:
          CurveTo(point.Point, source->GetPoint(i + 1).Point, source->GetPoint(i + 2).Point);
          i += 2;
          break;
        case TKxPathPointKind::kpkClose:
          ClosePath();
          break;
      }
    }
    // Emptied by an empty source: no step has told the observers.
    if (count == 0) Changed();
    return;
  }
  inherited::Assign(Source);
}

namespace {

// Draws the figures of GDI+ path data into a path model, curves as curves.
void CopyFigures(const TKxGPPathData& Data, TKxPathData* Dest) {
  const auto count = static_cast<int32_t>(Data.Points.size());
  for (int32_t i = 0; i < count; ++i) {
    switch (Data.Kinds[i].GetKind()) {
      case TKxGPPathPointMoveKind::ppMoveTo:
        Dest->MoveTo(Data.Points[i]);
        break;
      case TKxGPPathPointMoveKind::ppLineTo:
        Dest->LineTo(Data.Points[i]);
        break;
      default:
        if (i + 2 >= count) return;  // a truncated curve ends the copy
        Dest->CurveTo(Data.Points[i], Data.Points[i + 1], Data.Points[i + 2]);
        i += 2;
        break;
    }
    if (Data.Kinds[i].GetFlags().Contains(TKxGPPathPointFlag::pfClose)) Dest->ClosePath();
  }
}

}  // namespace

void TKxGPPath::AssignTo(TPersistent* Dest) {
  auto* dest = dynamic_cast<TKxPathData*>(Dest);
  if (!dest) {
    inherited::AssignTo(Dest);
    return;
  }
  dest->BeginUpdate();
  try {
    dest->SetFillMode(ToKxFillMode(FFillMode));
    dest->Clear();
    Reload();
    CopyFigures(FPoints, dest);
  } catch (...) {
    dest->EndUpdate();
    throw;
  }
  dest->EndUpdate();
}

// ---------------------------------------------------------------------------
// SVG elliptical arc

namespace {

constexpr double HalfPi = 1.5707963267948966;
constexpr double TwoPi = 6.283185307179586;
// Whole turns are removed from a start angle with the single-precision pi.
constexpr double SinglePrecisionTwoPi = 2 * double(float(Pi));

// The angle of (x, y) seen from the positive x axis through the arccosine of
// a clamped cosine; negative below the axis.
double SignedAngle(double cosine, bool negative) {
  const double angle = std::acos(std::clamp(cosine, -1.0, 1.0));
  return negative ? -angle : angle;
}

bool IsFinitePoint(const TPointF& P) { return std::isfinite(P.X) && std::isfinite(P.Y); }

}  // namespace

void TKxGPPath::AddArcSvg(const TPointF& P1, TPointF Radius, float XAxisRotation, bool LargeArc, bool Sweep,
                          const TPointF& P2) {
  if (P1 == P2) return;
  // An arc with an infinite or NaN parameter has no centre: it is left out,
  // as is one whose conversion below overflows.
  if (!IsFinitePoint(P1) || !IsFinitePoint(P2) || !IsFinitePoint(Radius) || !std::isfinite(XAxisRotation)) return;
  // SVG draws a straight line when a radius is zero; the conversion below
  // would divide by it.
  if (Radius.X == 0 || Radius.Y == 0) {
    LineTo(P2);
    return;
  }
  const double phi = DegToRad(XAxisRotation);
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  double rx = std::fabs(Radius.X), ry = std::fabs(Radius.Y);

  const double dx = (double(P1.X) - P2.X) / 2, dy = (double(P1.Y) - P2.Y) / 2;
  const double x1 = cosPhi * dx + sinPhi * dy;
  const double y1 = -sinPhi * dx + cosPhi * dy;

  // Radii too small to reach the end point grow until they just do.
  const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }

  const double sign = LargeArc == Sweep ? -1 : 1;
  const double rx2 = rx * rx, ry2 = ry * ry;
  double q = (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / (rx2 * y1 * y1 + ry2 * x1 * x1);
  if (q < 0) q = 0;
  const double c = sign * std::sqrt(q);
  const double cx1 = c * rx * y1 / ry;
  const double cy1 = -c * ry * x1 / rx;

  const double cx = (double(P1.X) + P2.X) / 2 + cosPhi * cx1 - sinPhi * cy1;
  const double cy = (double(P1.Y) + P2.Y) / 2 + sinPhi * cx1 + cosPhi * cy1;

  const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
  const double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
  const double uLength = std::hypot(ux, uy), vLength = std::hypot(vx, vy);
  const double theta1 = SignedAngle(ux / uLength, uy < 0);
  double delta = SignedAngle((ux * vx + uy * vy) / (uLength * vLength), ux * vy - uy * vx < 0);
  if (!Sweep && delta > 0) delta -= TwoPi;
  if (Sweep && delta < 0) delta += TwoPi;
  if (!std::isfinite(float(cx)) || !std::isfinite(float(cy)) || !std::isfinite(float(rx)) ||
      !std::isfinite(float(ry)) || !std::isfinite(theta1) || !std::isfinite(delta))
    return;

  // The arc is computed around the origin and each point is moved onto the
  // ellipse as it is appended. (Rebuilding the path from moved points would
  // end the figure on libgdiplus: a path made from point data starts a new
  // figure with its next segment.)
  const TMatrix m = KxMatrixMultiply(CreateRotationKxMatrix(float(phi)), CreateTranslateKxMatrix(float(cx), float(cy)));
  AddArcSvgPart(TPointF(0, 0), TPointF(float(rx), float(ry)), float(RadToDeg(theta1)), float(RadToDeg(delta)), m);
}

void TKxGPPath::AddArcSvgPart(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle,
                              const TMatrix& M) {
  double start = DegToRad(StartAngle);
  start -= double(Trunc(start / SinglePrecisionTwoPi)) * SinglePrecisionTwoPi;
  const double sweep = std::clamp(DegToRad(SweepAngle), -TwoPi, TwoPi);
  // The loop below ends after at most five quarter turns of a finite sweep;
  // a NaN sweep would never reach its end, and an infinite start has no
  // points.
  if (!(std::fabs(sweep) >= 1e-10) || !std::isfinite(start)) return;

  // Quarter turns from the start; the last segment takes the rest, and a rest
  // within 0.01 rad of a quarter boundary joins the segment before it.
  double total = 0;
  bool last = false;
  do {
    const double previous = total;
    double segment;
    if (sweep < 0) {
      total -= HalfPi;
      segment = -HalfPi;
      last = sweep + 0.01 >= total;
    } else {
      total += HalfPi;
      segment = HalfPi;
      last = total >= sweep - 0.01;
    }
    if (last) segment = sweep - previous;

    // The unit arc from -h to +h, turned to the segment's middle and scaled.
    const double h = segment / 2;
    const double k = 4.0 / 3.0 * (1 - std::cos(h));
    const double y1 = std::sin(h) - k * std::cos(h) / std::sin(h);
    const double middle = start + h;
    const double cosM = std::cos(middle), sinM = std::sin(middle);
    auto place = [&](double x, double y) {
      const TPointF onEllipse(float(Center.X + Radius.X * (x * cosM - y * sinM)),
                              float(Center.Y + Radius.Y * (x * sinM + y * cosM)));
      return KxMatrixMultiply(onEllipse, M);
    };
    CurveTo(place(std::cos(h) + k, -y1), place(std::cos(h) + k, y1), place(std::cos(h), std::sin(h)));
    start += segment;
  } while (!last);
}

// ---------------------------------------------------------------------------
// Path data

// Reads SVG-style path data into a path, one command letter at a time.
class TKxGPPathDataReader {
public:
  TKxGPPathDataReader(TKxGPPath& Path, String Text) : FPath(Path), FText(std::move(Text)) {}

  void Run() {
    Char previous = 0;
    while (!AtEnd()) {
      const std::size_t start = FPos;
      const String token = ReadCommandToken();
      if (!token.empty()) {
        for (const Char letter : token) {
          previous = letter;
          ExecuteGuarded(letter);
        }
      } else if (!AtEnd() && previous != 0) {
        // Numbers without a letter repeat the previous command.
        ExecuteGuarded(previous);
      }
      if (FPos == start) break;
    }
  }

private:
  static bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }
  static bool IsCommandLetter(Char c) { return StringView(u"zmlchvsqtaZMLCHVSQTA").find(c) != StringView::npos; }

  bool AtEnd() const { return FPos >= FText.size(); }
  Char Current() const { return FText[FPos]; }

  void SkipSpaces() {
    while (!AtEnd() && Current() == u' ') ++FPos;
  }
  void SkipSeparators() {
    while (!AtEnd() && (Current() == u' ' || Current() == u',')) ++FPos;
  }

  String ReadCommandToken() {
    SkipSpaces();
    const std::size_t begin = FPos;
    while (!AtEnd() && IsCommandLetter(Current())) ++FPos;
    return FText.substr(begin, FPos - begin);
  }

  // Digits, ".", "e" and "E", and "-" only first or after an exponent
  // letter; a "+" is never part of a number.
  float ReadNumber() {
    SkipSpaces();
    const std::size_t begin = FPos;
    while (!AtEnd()) {
      const Char c = Current();
      const bool exponentSign = c == u'-' && FPos > begin && (FText[FPos - 1] == u'e' || FText[FPos - 1] == u'E');
      const bool leadingSign = c == u'-' && FPos == begin;
      if (!IsDigit(c) && c != u'.' && c != u'e' && c != u'E' && !leadingSign && !exponentSign) break;
      ++FPos;
    }
    const String text = FText.substr(begin, FPos - begin);
    SkipSpaces();
    // A value that a Single cannot hold fails like a malformed number, so
    // that no infinity enters the path.
    const double value = StrToFloat(text, USFormatSettings);
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
      throw EConvertError(u"'" + text + u"' is out of the range of a Single");
    return float(value);
  }

  // (0, 0) at the end of the text.
  TPointF ReadPair() {
    if (AtEnd()) return TPointF();
    SkipSeparators();
    const float x = ReadNumber();
    SkipSeparators();
    const float y = ReadNumber();
    SkipSeparators();
    return TPointF(x, y);
  }

  // A further coordinate group of the same command starts with a digit or
  // "-" (so not with ".").
  bool GroupFollows() const { return !AtEnd() && (IsDigit(Current()) || Current() == u'-'); }

  void ExecuteGuarded(Char Command) {
    try {
      Execute(Command);
    } catch (const std::exception&) {
      // A bad command is dropped; reading goes on from where it stopped.
    }
  }

  void Execute(Char Command) {
    const bool relative = Command >= u'a' && Command <= u'z';
    switch (Command) {
      case u'M':
      case u'm':
        relative ? FPath.MoveToRel(ReadPair()) : FPath.MoveTo(ReadPair());
        while (GroupFollows()) relative ? FPath.LineToRel(ReadPair()) : FPath.LineTo(ReadPair());
        break;
      case u'L':
      case u'l':
        do relative ? FPath.LineToRel(ReadPair()) : FPath.LineTo(ReadPair());
        while (GroupFollows());
        break;
      case u'H':
        FPath.HLineTo(ReadNumber());
        break;
      case u'h':
        FPath.HLineToRel(ReadNumber());
        break;
      case u'V':
        FPath.VLineTo(ReadNumber());
        break;
      case u'v':
        FPath.VLineToRel(ReadNumber());
        break;
      case u'C':
      case u'c':
        do {
          const TPointF c1 = ReadPair();
          const TPointF c2 = ReadPair();
          const TPointF end = ReadPair();
          relative ? FPath.CurveToRel(c1, c2, end) : FPath.CurveTo(c1, c2, end);
        } while (GroupFollows());
        break;
      case u'S':
      case u's':
        do {
          const TPointF c2 = ReadPair();
          const TPointF end = ReadPair();
          relative ? FPath.SmoothCurveToRel(c2, end) : FPath.SmoothCurveTo(c2, end);
        } while (GroupFollows());
        break;
      case u'Q':
      case u'q':
        // Quadratic curves are read past but not drawn.
        ReadPair();
        ReadPair();
        break;
      case u'T':
      case u't':
        ReadPair();
        break;
      case u'A':
      case u'a':
        ReadArc(relative);
        break;
      case u'Z':
      case u'z':
        FPath.ClosePath();
        break;
    }
  }

  void ReadArc(bool Relative) {
    const TPointF radius = ReadPair();
    const float rotation = ReadNumber();
    const TPointF flags = ReadPair();
    TPointF end = ReadPair();
    const TPointF start = FPath.LastPoint();
    if (Relative) end = start + end;
    FPath.AddArcSvg(start, radius, rotation, flags.X == 1, flags.Y == 1, end);
  }

  TKxGPPath& FPath;
  String FText;
  std::size_t FPos = 0;
};

void TKxGPPath::SetPathString(const String& Value) {
  String text = Value;
  std::replace_if(
      text.begin(), text.end(), [](Char c) { return c == 9 || c == 10 || c == 13; }, u' ');
  BeginUpdate();
  try {
    Clear();
    TKxGPPathDataReader(*this, std::move(text)).Run();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

namespace {

// Appends a command letter and its points: "L10,20 " or "C1,2 3,4 5,6 ".
void AppendCommand(String& out, Char letter, std::initializer_list<TPointF> points) {
  out += letter;
  bool first = true;
  for (const TPointF& p : points) {
    if (!first) out += u' ';
    first = false;
    out += FloatToStr(double(p.X), USFormatSettings);
    out += u',';
    out += FloatToStr(double(p.Y), USFormatSettings);
  }
  out += u' ';
}

}  // namespace

String TKxGPPath::GetPathString() {
  Reload();
  const TKxGPPathData& data = FPoints;
  const auto count = static_cast<int32_t>(data.Points.size());
  String result;
  for (int32_t i = 0; i < count; ++i) {
    switch (data.Kinds[i].GetKind()) {
      case TKxGPPathPointMoveKind::ppMoveTo:
        AppendCommand(result, u'M', {data.Points[i]});
        break;
      case TKxGPPathPointMoveKind::ppLineTo:
        AppendCommand(result, u'L', {data.Points[i]});
        break;
      case TKxGPPathPointMoveKind::ppCurveTo:
        if (i + 2 >= count) return result;  // a truncated curve ends the text
        AppendCommand(result, u'C', {data.Points[i], data.Points[i + 1], data.Points[i + 2]});
        i += 2;
        break;
      case TKxGPPathPointMoveKind::ppUnused:
        continue;
    }
    if (data.Kinds[i].GetFlags().Contains(TKxGPPathPointFlag::pfClose)) result += u"Z ";
  }
  return result;
}

}  // namespace Kx
