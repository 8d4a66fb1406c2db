// What only the FMX helper package has: the path model's storage in FMX path
// data and its drawing on an FMX canvas, the canvas helper and the font list
// lookup.
#include "common/KxFMXCommon/FMX.Kx.Graphics.h"

#include "platform/fmx/FMX.Platform.h"

using System::TPointF;
using System::TRectF;

namespace KxFmxCommon {

// ---------------------------------------------------------------------------
// TKxCustomPathData

namespace {

// Translates an FMX point kind to the matching Kx kind, one case per kind; a value outside the
// four listed cases falls through to kpkMoveTo.
TKxPathPointKind ToKxKind(Fmx::TPathPointKind Kind) {
  switch (Kind) {
    case Fmx::TPathPointKind::MoveTo:
      return TKxPathPointKind::kpkMoveTo;
    case Fmx::TPathPointKind::LineTo:
      return TKxPathPointKind::kpkLineTo;
    case Fmx::TPathPointKind::CurveTo:
      return TKxPathPointKind::kpkCurveTo;
    case Fmx::TPathPointKind::Close:
      return TKxPathPointKind::kpkClose;
  }
  return TKxPathPointKind::kpkMoveTo;
}

}  // namespace

// Reads the point straight from the FMX base storage and converts only its kind, so stored points
// and FMX path data share one list.
TKxPathPoint TKxCustomPathData::StoredPoint(int32_t Index) const {
  const Fmx::TPathPoint& p = Fmx::TPathData::GetPoint(Index);
  return {p.Point, ToKxKind(p.Kind)};
}

void TKxCustomPathData::StoreMoveTo(const TPointF& P) {
  // Each Store method holds a TStoreScope for exactly the duration of the base FMX call it wraps.
  TStoreScope store(*this);
  Fmx::TPathData::MoveTo(P);
}

void TKxCustomPathData::StoreLineTo(const TPointF& P) {
  TStoreScope store(*this);
  Fmx::TPathData::LineTo(P);
}

// All points are appended inside one store scope; a Count of zero or less appends nothing.
void TKxCustomPathData::StoreLinesTo(const TPointF* P, int32_t Count) {
  TStoreScope store(*this);
  for (int32_t i = 0; i < Count; ++i) Fmx::TPathData::LineTo(P[i]);
}

void TKxCustomPathData::StoreCurveTo(const TPointF& C1, const TPointF& C2, const TPointF& P) {
  TStoreScope store(*this);
  Fmx::TPathData::CurveTo(C1, C2, P);
}

void TKxCustomPathData::StoreClose() {
  TStoreScope store(*this);
  Fmx::TPathData::ClosePath();
}

void TKxCustomPathData::StoreClear() {
  TStoreScope store(*this);
  Fmx::TPathData::Clear();
}

// Any FMX fill mode other than NonZero is reported as even-odd.
TKxFillMode TKxCustomPathData::StoredFillMode() const {
  return GetFillMode() == Fmx::TPathFillMode::NonZero ? TKxFillMode::kfmNonZero : TKxFillMode::kfmEvenOdd;
}

void TKxCustomPathData::StoreFillMode(TKxFillMode Value) {
  TStoreScope store(*this);
  SetFillMode(Value == TKxFillMode::kfmNonZero ? Fmx::TPathFillMode::NonZero : Fmx::TPathFillMode::EvenOdd);
}

// Change notifications reach DoChange only while FStoring is zero.
void TKxCustomPathData::Changed() {
  if (FStoring == 0) DoChange();
}

// The object itself is handed to the canvas as FMX path data, so no conversion step is needed
// before filling or stroking.
void TKxCustomPathData::FillPath(Fmx::TCanvas* Canvas, float Opacity) const { Canvas->FillPath(this, Opacity); }

void TKxCustomPathData::DrawPath(Fmx::TCanvas* Canvas, float Opacity) const { Canvas->DrawPath(this, Opacity); }

// ---------------------------------------------------------------------------
// TFMXCanvasHelper

namespace {

// Puts a canvas's Stroke back as it was when the scope began.
class TStrokeRestorer {
public:
  // The saved brush starts as a solid brush of colour 0 and then takes over the canvas stroke's
  // settings through Assign, so later edits to the canvas stroke leave it unchanged.
  explicit TStrokeRestorer(Fmx::TCanvas* Canvas)
      : FCanvas(Canvas), FSaved(System::NewOwned<Fmx::TStrokeBrush>(Fmx::TBrushKind::Solid, 0u)) {
    FSaved->Assign(Canvas->GetStroke());
  }
  // Restoring in the destructor puts the stroke back on every exit from the scope, including an
  // exception from drawing.
  ~TStrokeRestorer() { FCanvas->SetStroke(FSaved.get()); }
  TStrokeRestorer(const TStrokeRestorer&) = delete;
  TStrokeRestorer& operator=(const TStrokeRestorer&) = delete;

private:
  Fmx::TCanvas* FCanvas;
  System::TObjectPtr<Fmx::TStrokeBrush> FSaved;
};

}  // namespace

void TFMXCanvasHelper::DrawFocusRect(const TRectF& R, float Opacity) {
  constexpr Fmx::TAlphaColor FocusColor = Fmx::TAlphaColors::Gray;
  // The restorer is created before any stroke setting changes, so it captures the caller's
  // original stroke.
  TStrokeRestorer restorer(FCanvas);
  Fmx::TStrokeBrush* stroke = FCanvas->GetStroke();
  stroke->SetKind(Fmx::TBrushKind::Solid);
  stroke->SetColor(FocusColor);
  stroke->SetThickness(1);
  stroke->SetDash(Fmx::TStrokeDash::Dash);
  FCanvas->DrawRect(R, Opacity);
}

// ---------------------------------------------------------------------------
// Installed fonts

int32_t FontListIndexOf(System::StringView Family) { return Fmx::FontFamilyList().IndexOf(Family); }

}  // namespace KxFmxCommon
