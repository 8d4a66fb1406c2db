// The value objects of the FMX graphics unit: gradient, brush, stroke brush,
// font and path data.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/fmx/FMX.Graphics.h"

namespace Fmx {

using System::String;
using System::TPersistent;
using System::TPointF;
using System::TRectF;

// ---------------------------------------------------------------------------
// TGradient

TGradient::TGradient() : FPoints{{TAlphaColors::Black, 0}, {TAlphaColors::White, 1}} {}

// Virtual, so a subclass can react as well; TBrush hooks FOnChanged to forward the gradient's
// changes as its own.
void TGradient::Changed() {
  if (FOnChanged) FOnChanged(this);
}

void TGradient::Assign(TPersistent* Source) {
  auto* gradient = dynamic_cast<TGradient*>(Source);
  if (!gradient) return inherited::Assign(Source);
  // Assigning a gradient to itself returns before Changed, so it fires no event.
  if (gradient == this) return;
  FStyle = gradient->FStyle;
  FPoints = gradient->FPoints;
  FStartPosition = gradient->FStartPosition;
  FStopPosition = gradient->FStopPosition;
  Changed();
}

void TGradient::SetStyle(TGradientStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TGradient::SetPoints(const std::vector<TGradientPoint>& Value) {
  // The whole vector is compared, order included: the same stops in another order count as a
  // change and fire.
  if (Value == FPoints) return;
  FPoints = Value;
  Changed();
}

// Fires on every call, even for a stop that repeats an existing colour and offset.
void TGradient::AddPoint(TAlphaColor Color, float Offset) {
  FPoints.push_back({Color, Offset});
  Changed();
}

void TGradient::ClearPoints() {
  if (FPoints.empty()) return;
  FPoints.clear();
  Changed();
}

void TGradient::SetStartPosition(const TPointF& Value) {
  if (Value == FStartPosition) return;
  FStartPosition = Value;
  Changed();
}

void TGradient::SetStopPosition(const TPointF& Value) {
  if (Value == FStopPosition) return;
  FStopPosition = Value;
  Changed();
}

// Sorts a copy, so FPoints keeps the caller's order; stable_sort keeps stops of equal offset in
// insertion order. With Black at 0 and White at 1, Offset 0.5 gives t = 0.5 and 0xFF808080.
TAlphaColor TGradient::InterpolateColor(float Offset) const {
  if (FPoints.empty()) return 0;
  std::vector<TGradientPoint> points = FPoints;
  std::stable_sort(points.begin(), points.end(),
                   [](const TGradientPoint& a, const TGradientPoint& b) { return a.Offset < b.Offset; });
  // The negated test also sends a NaN Offset to the first stop's colour.
  if (!(Offset > points.front().Offset)) return points.front().Color;
  if (Offset >= points.back().Offset) return points.back().Color;
  size_t i = 1;
  while (points[i].Offset < Offset) ++i;
  const TGradientPoint& a = points[i - 1];
  const TGradientPoint& b = points[i];
  const float span = b.Offset - a.Offset;
  const float t = span > 0 ? (Offset - a.Offset) / span : 1;
  TAlphaColor result = 0;
  // Shifts 0, 8, 16 and 24 take blue, green, red and alpha in turn, each blended on its own. Black
  // to white at t = 0.5 gives 127.5 per colour channel, which lround makes 128 (0x80), while alpha
  // stays 0xFF.
  for (int shift = 0; shift < 32; shift += 8) {
    const float ca = float((a.Color >> shift) & 0xFF), cb = float((b.Color >> shift) & 0xFF);
    result |= TAlphaColor(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return result;
}

// ---------------------------------------------------------------------------
// TBrushBitmap

TBrushBitmap::TBrushBitmap() : FBitmap(System::New<TBitmap>()) {}

// FBitmap is created in the constructor and owned here, so it is freed with the brush bitmap.
TBrushBitmap::~TBrushBitmap() { System::Free(FBitmap); }

void TBrushBitmap::Changed() {
  if (FOnChanged) FOnChanged(this);
}

void TBrushBitmap::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TBrushBitmap*>(Source);
  if (!source) return inherited::Assign(Source);
  if (source == this) return;
  // Copies the source's pixels into this object's own bitmap; the two never share a TBitmap.
  FBitmap->Assign(source->FBitmap);
  FMatrix = source->FMatrix;
  Changed();
}

// Fires a change on every call, with no equality test; a null Value empties the pixels through
// TBitmap::Assign.
void TBrushBitmap::SetBitmap(TBitmap* Value) {
  FBitmap->Assign(Value);
  Changed();
}

void TBrushBitmap::SetMatrix(const System::TMatrix& Value) {
  FMatrix = Value;
  Changed();
}

// ---------------------------------------------------------------------------
// TBrush

TBrush::TBrush(TBrushKind ADefaultKind, TAlphaColor ADefaultColor)
    : FKind(ADefaultKind), FColor(ADefaultColor), FDefaultKind(ADefaultKind), FDefaultColor(ADefaultColor) {
  FGradient = System::New<TGradient>();
  // Edits made straight on GetGradient() notify the brush's listeners; during Assign, FAssigning
  // holds them back so Assign fires once.
  FGradient->SetOnChanged([this](System::TObject*) {
    if (!FAssigning) Changed();
  });
}

TBrush::~TBrush() {
  System::Free(FBitmap);
  System::Free(FGradient);
}

TBrushBitmap* TBrush::GetBitmap() {
  // Made on first use only; FindBitmap never creates it, so a brush that never used a bitmap
  // reports null.
  if (!FBitmap) {
    FBitmap = System::New<TBrushBitmap>();
    FBitmap->SetOnChanged([this](System::TObject*) {
      if (!FAssigning) Changed();
    });
  }
  return FBitmap;
}

void TBrush::Changed() {
  if (FOnChanged) FOnChanged(this);
}

void TBrush::Assign(TPersistent* Source) {
  auto* brush = dynamic_cast<TBrush*>(Source);
  if (!brush) return inherited::Assign(Source);
  if (brush == this) return;
  FKind = brush->FKind;
  FColor = brush->FColor;
  // Set after kind and colour are copied, so the gradient's and bitmap's own change events are
  // swallowed; the catch clears it before rethrowing so later edits notify again. The default kind
  // and colour are not copied.
  FAssigning = true;
  try {
    FGradient->Assign(brush->FGradient);
    if (brush->FBitmap)
      GetBitmap()->Assign(brush->FBitmap);
    else if (FBitmap) {
      System::Free(FBitmap);
      FBitmap = nullptr;
    }
  } catch (...) {
    FAssigning = false;
    throw;
  }
  FAssigning = false;
  Changed();
}

void TBrush::SetKind(TBrushKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  Changed();
}

void TBrush::SetColor(TAlphaColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

// No Changed here: it arrives through the gradient's OnChanged hook, and only if the gradient
// actually fired.
void TBrush::SetGradient(TGradient* Value) { FGradient->Assign(Value); }

// ---------------------------------------------------------------------------
// TStrokeBrush

namespace {

// Lengths are in multiples of the stroke thickness. Solid and Custom get an empty array.
TDashArray StandardDashes(TStrokeDash Dash) {
  switch (Dash) {
    case TStrokeDash::Dash:
      return {3, 1};
    case TStrokeDash::Dot:
      return {1, 1};
    case TStrokeDash::DashDot:
      return {3, 1, 1, 1};
    case TStrokeDash::DashDotDot:
      return {3, 1, 1, 1, 1, 1};
    default:
      return {};
  }
}

}  // namespace

TStrokeBrush::TStrokeBrush(TBrushKind ADefaultKind, TAlphaColor ADefaultColor) : TBrush(ADefaultKind, ADefaultColor) {}

void TStrokeBrush::Assign(TPersistent* Source) {
  // Stroke fields are copied first and inherited::Assign fires the single change afterwards. A
  // plain TBrush source leaves these fields as they were; a self-assign copies nothing, and the
  // base returns early.
  if (auto* stroke = dynamic_cast<TStrokeBrush*>(Source); stroke && stroke != this) {
    FThickness = stroke->FThickness;
    FCap = stroke->FCap;
    FJoin = stroke->FJoin;
    FDash = stroke->FDash;
    FMiterLimit = stroke->FMiterLimit;
    FDashArray = stroke->FDashArray;
    FDashOffset = stroke->FDashOffset;
  }
  inherited::Assign(Source);  // the brush's own part, and the one change
}

void TStrokeBrush::SetThickness(float Value) {
  if (Value == FThickness) return;
  FThickness = Value;
  Changed();
}

void TStrokeBrush::SetCap(TStrokeCap Value) {
  if (Value == FCap) return;
  FCap = Value;
  Changed();
}

void TStrokeBrush::SetJoin(TStrokeJoin Value) {
  if (Value == FJoin) return;
  FJoin = Value;
  Changed();
}

void TStrokeBrush::SetDash(TStrokeDash Value) {
  if (Value == FDash) return;
  FDash = Value;
  // A standard style overwrites the array and resets the offset. Choosing Custom keeps whatever
  // array is there, which stays empty when coming from Solid.
  if (Value != TStrokeDash::Custom) {
    FDashArray = StandardDashes(Value);
    FDashOffset = 0;
  }
  Changed();
}

void TStrokeBrush::SetMiterLimit(float Value) {
  if (Value == FMiterLimit) return;
  FMiterLimit = Value;
  Changed();
}

void TStrokeBrush::SetCustomDash(const TDashArray& Dash, float Offset) {
  // An empty Dash means Solid whatever the Offset. The early return fires nothing when the stroke
  // is already Solid.
  if (Dash.empty()) {
    if (FDash == TStrokeDash::Solid) return;
    FDash = TStrokeDash::Solid;
    FDashArray.clear();
    FDashOffset = 0;
  } else {
    // Offset counts as well: {2, 2} at offset 0 followed by {2, 2} at offset 1 is a change.
    if (FDash == TStrokeDash::Custom && FDashArray == Dash && FDashOffset == Offset) return;
    FDash = TStrokeDash::Custom;
    FDashArray = Dash;
    FDashOffset = Offset;
  }
  Changed();
}

// ---------------------------------------------------------------------------
// TFont

namespace {
const TFontName& PlatformDefaultFamily() {
  // A function-local static, built on the first call and shared by the constructor and
  // GetDefaultFamily.
  static const TFontName family = u"DejaVu Sans";
  return family;
}
}  // namespace

TFont::TFont() : FFamily(PlatformDefaultFamily()) {}

const TFontName& TFont::GetDefaultFamily() const { return PlatformDefaultFamily(); }

void TFont::Changed() {
  if (FOnChanged) FOnChanged(this);
}

void TFont::Assign(TPersistent* Source) {
  auto* font = dynamic_cast<TFont*>(Source);
  if (!font) return inherited::Assign(Source);
  if (font == this) return;
  FFamily = font->FFamily;
  FSize = font->FSize;
  FStyle = font->FStyle;
  Changed();
}

void TFont::SetFamily(const TFontName& Value) {
  if (Value == FFamily) return;
  FFamily = Value;
  Changed();
}

void TFont::SetSize(float Value) {
  if (Value == FSize) return;
  FSize = Value;
  Changed();
}

void TFont::SetStyle(const TFontStyles& Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

// ---------------------------------------------------------------------------
// TPathData

void TPathData::Changed() {
  if (FOnChanged) FOnChanged(this);
}

void TPathData::Assign(TPersistent* Source) {
  auto* path = dynamic_cast<TPathData*>(Source);
  if (!path) return inherited::Assign(Source);
  if (path == this) return;
  FPoints = path->FPoints;
  FStart = path->FStart;
  FFigureOpen = path->FFigureOpen;
  FFillMode = path->FFillMode;
  Changed();
}

void TPathData::SetFillMode(TPathFillMode Value) {
  if (FFillMode == Value) return;
  FFillMode = Value;
  Changed();
}

// Always appends, even while a figure is open; that figure is left without a Close point.
void TPathData::MoveTo(const TPointF& P) {
  FPoints.push_back({TPathPointKind::MoveTo, P});
  FStart = P;
  FFigureOpen = true;
  Changed();
}

// Fires no change itself; LineTo and CurveTo call it and then fire once.
void TPathData::OpenFigure() {
  if (FFigureOpen) return;
  FPoints.push_back({TPathPointKind::MoveTo, FStart});
  FFigureOpen = true;
}

void TPathData::LineTo(const TPointF& P) {
  // MoveTo(1, 1), LineTo(2, 1), ClosePath, LineTo(3, 3) yields M(1, 1) L(2, 1) Close(1, 1) M(1, 1)
  // L(3, 3), because FStart survives the close.
  OpenFigure();
  FPoints.push_back({TPathPointKind::LineTo, P});
  Changed();
}

void TPathData::CurveTo(const TPointF& C1, const TPointF& C2, const TPointF& P) {
  OpenFigure();
  FPoints.push_back({TPathPointKind::CurveTo, C1});
  FPoints.push_back({TPathPointKind::CurveTo, C2});
  FPoints.push_back({TPathPointKind::CurveTo, P});
  Changed();
}

void TPathData::ClosePath() {
  // Close records FStart; the figure is then marked shut, so a second ClosePath adds nothing.
  if (!FFigureOpen) return;
  FPoints.push_back({TPathPointKind::Close, FStart});
  FFigureOpen = false;
  Changed();
}

void TPathData::Clear() {
  // Nothing to reset means no event; FFillMode is not touched.
  if (FPoints.empty() && !FFigureOpen && FStart.IsZero()) return;
  FPoints.clear();
  FStart = {};
  FFigureOpen = false;
  Changed();
}

TRectF TPathData::GetBounds() const {
  if (FPoints.empty()) return {};
  // Seeding with the first point avoids sentinel values. Points (1, 2) and (5, -1) give Left 1,
  // Top -1, Right 5, Bottom 2; Close and control points count too.
  TRectF r(FPoints[0].Point.X, FPoints[0].Point.Y, FPoints[0].Point.X, FPoints[0].Point.Y);
  for (const TPathPoint& p : FPoints) {
    r.Left = std::min(r.Left, p.Point.X);
    r.Top = std::min(r.Top, p.Point.Y);
    r.Right = std::max(r.Right, p.Point.X);
    r.Bottom = std::max(r.Bottom, p.Point.Y);
  }
  return r;
}

}  // namespace Fmx
