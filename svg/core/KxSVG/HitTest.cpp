// The hit-testing road of graphic elements, shared by both builds: which
// element lies under a device point, walking the children from the topmost,
// with the element's pointer-events deciding whether its fill area or its
// stroke outline counts, and its clip path limiting both.
//
// Fill areas are tested on path data (the same test in both builds, and
// free of the graphics' side effects); stroke outlines through the build's
// outline test with the canvas pen, at least 3 px wide so thin strokes can
// be hit.
#include <algorithm>
#include <cmath>

#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/GraphicElement.h"

namespace KX_SVG_NAMESPACE {

using System::TMatrix;
using System::TPointF;
using System::TRectF;
using PE = TSVGPointerEvents;
using FO = TSVGFindOption;

namespace {

// The thinnest stroke that a hit test uses, in device pixels.
constexpr float kMinHitStrokeWidth = 3;

bool NeedsVisibility(PE Kind) {
  return Kind == PE::peVisiblePainted || Kind == PE::peVisibleFill || Kind == PE::peVisibleStroke ||
         Kind == PE::peVisible;
}
bool FillAlwaysCounts(PE Kind) {
  return Kind == PE::peVisibleFill || Kind == PE::peVisible || Kind == PE::peFill || Kind == PE::peAll;
}
bool StrokeAlwaysCounts(PE Kind) {
  return Kind == PE::peVisibleStroke || Kind == PE::peVisible || Kind == PE::peStroke || Kind == PE::peAll;
}
bool PaintCounts(PE Kind) { return Kind == PE::peVisiblePainted || Kind == PE::pePainted; }

// Path as path data mapped by M under the fill mode of Rule (frNone keeps
// the path's own).
System::TObjectPtr<TKxPathData> MappedData(TSVGPath* Path, TSVGFillRule Rule, const TMatrix& M) {
  System::TObjectPtr<TKxPathData> data(System::New<TKxPathData>());
  data->Assign(Path);
  if (Rule == TSVGFillRule::frNonZero)
    data->SetFillMode(KxGraphics::TKxFillMode::kfmNonZero);
  else if (Rule == TSVGFillRule::frEvenOdd)
    data->SetFillMode(KxGraphics::TKxFillMode::kfmEvenOdd);
  data->ApplyMatrix(M);
  return data;
}

// Whether Pt lies in the clip area that Element and its visible children
// make (each shape under its clip rule), mapped by aMatrix.
bool ClipAreaContains(TSVGGraphicElement* Element, const TMatrix& aMatrix, const TPointF& Pt) {
  if (!Element->IsEnabled()) return false;
  const TMatrix m = Element->GetMatrix() * aMatrix;
  TSVGPath* shape = Element->GetShape();
  if (shape && !SVGIsPathEmpty(shape) && MappedData(shape, Element->GetClipRule(), m)->PointInPath(Pt)) return true;
  for (int i = 0; i < Element->Count(); ++i)
    if (auto* child = dynamic_cast<TSVGGraphicElement*>(Element->GetItem(i)); child && child->GetVisible())
      if (ClipAreaContains(child, m, Pt)) return true;
  return false;
}

}  // namespace

TSVGGraphicElement* TSVGGraphicElement::ElementAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TPointF& Pt,
                                                     const TRectF& aRect, TSVGFindOptions Options) {
  const PE kind = GetPointerEvents();
  if (kind == PE::peNone) return nullptr;
  if (NeedsVisibility(kind) && !ShouldDraw() && !Options.Contains(FO::foFindHiddenElements)) return nullptr;
  if (!Options.Contains(FO::foFindDisabled) && !IsEnabled()) return nullptr;
  const TSVGUsePass pass;
  return InternalElementAtPos(aMatrix, Canvas, Pt, aRect, Options);
}

TSVGGraphicElement* TSVGGraphicElement::InternalElementAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas,
                                                             const TPointF& Pt, const TRectF& aRect,
                                                             TSVGFindOptions Options) {
  const TSVGNestingScope nesting;
  if (!nesting.Allowed()) return nullptr;
  const TMatrix m = GetMatrix() * aMatrix;
  // Outside the element's clip path nothing of it (or of its children) is
  // drawn, so nothing there is found.
  if (GetOptions().Contains(TSVGOption::soApplyClipping))
    if (TSVGClipPath* clipPath = GetClipURIElement()) {
      TMatrix cm = m;
      if (clipPath->GetUnits() == TSVGCoordinateSystemUnit::csuObjectBoundingBox) {
        const TRectF b = GetBoundsRect();
        cm = TMatrix::CreateScaling(b.Width(), b.Height()) * TMatrix::CreateTranslation(b.Left, b.Top) * m;
      }
      if (!ClipAreaContains(clipPath, cm, Pt)) return nullptr;
    }
  if (TSVGGraphicElement* found = ChildrenAtPos(m, Canvas, Pt, aRect, Options)) return found;
  return DoInternalElementAtPos(m, Canvas, Pt, aRect, Options);
}

TSVGGraphicElement* TSVGGraphicElement::ChildrenAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TPointF& Pt,
                                                      const TRectF& aRect, TSVGFindOptions Options) {
  for (int i = Count() - 1; i >= 0; --i)
    if (auto* child = dynamic_cast<TSVGGraphicElement*>(GetItem(i)))
      if (TSVGGraphicElement* found = child->ElementAtPos(aMatrix, Canvas, Pt, aRect, Options)) return found;
  return nullptr;
}

TSVGGraphicElement* TSVGGraphicElement::DoInternalElementAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas,
                                                               const TPointF& Pt, const TRectF& aRect,
                                                               TSVGFindOptions Options) {
  const PE kind = GetPointerEvents();
  TRectF b = GetBoundsRect();
  if (StrokeAlwaysCounts(kind) ||
      (PaintCounts(kind) && GetPen(TMatrix::Identity(), b)->GetKind() != SVGBrushKindNone)) {
    float w = GetOwnPen()->GetThickness();
    // The exact test widens a thin stroke to kMinHitStrokeWidth device
    // pixels, also where aMatrix shrinks lengths most, so the box takes in
    // at least that much (in user units).
    double largest = 0, smallest = 0;
    SVGStretchRange(aMatrix, largest, smallest);
    if (smallest > 0) w = std::max(w, float(kMinHitStrokeWidth / smallest));
    if (w > 0) b = TRectF(b.Left - w, b.Top - w, b.Right + w, b.Bottom + w);
  }
  System::TObjectPtr<TKxPathData> box(System::New<TKxPathData>());
  box->AddRectangle(b);
  box->ApplyMatrix(aMatrix);
  if (!box->PointInPath(Pt)) return nullptr;
  TSVGPath* shape = Options.Contains(FO::foUseBoundingBox) ? nullptr : GetShape();
  if (shape && !SVGIsPathEmpty(shape)) return PathAtPos(aMatrix, Canvas, Pt, aRect, shape, Options);
  return DoOnElementFound(this);
}

TSVGGraphicElement* TSVGGraphicElement::PathAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TPointF& Pt,
                                                  const TRectF& aRect, TSVGPath* aPath, TSVGFindOptions Options) {
  const PE kind = GetPointerEvents();
  System::TObjectPtr<TKxPathData> area(MappedData(aPath, GetFillRule(), aMatrix));
  const TRectF bounds = GetBoundsRect();
  const bool fillCounts =
      Options.Contains(FO::foFindNonFilled) || FillAlwaysCounts(kind) ||
      (PaintCounts(kind) && GetBrush(aMatrix, bounds, GetNearestViewport(aRect))->GetKind() != SVGBrushKindNone);
  if (fillCounts && area->GetCount() > 2 && area->PointInPath(Pt)) return DoOnElementFound(this);
  if (!StrokeAlwaysCounts(kind) && !PaintCounts(kind)) return nullptr;
  // The stroke is measured with the canvas pen; the canvas comes back as
  // it was.
  TSVGCanvasStateScope state(Canvas);
  bool onStroke = false;
  SetCanvasPen(Canvas, aMatrix, GetVectorEffect() == TSVGVectorEffect::veNone);
  TSVGPenBase* pen = Canvas->GetPen();
  // A stroke that paints nothing (none, or no width) counts only where
  // pointer-events asks for the stroke whatever it is.
  const bool painted = pen->GetKind() != SVGBrushKindNone;
  if (!painted && StrokeAlwaysCounts(kind)) pen->SetKind(SVGBrushKindSolid);
  if (painted || StrokeAlwaysCounts(kind)) {
    if (!(pen->GetThickness() >= kMinHitStrokeWidth)) pen->SetThickness(kMinHitStrokeWidth);
    // The band the stroke paints, as drawing makes it (see DrawPath).
    System::TObjectPtr<TSVGPath> outline(GetVectorEffect() == TSVGVectorEffect::veNone
                                             ? SVGNewStrokeOutline(aPath, aMatrix, pen, kMinHitStrokeWidth)
                                             : nullptr);
    if (outline) {
      onStroke = MappedData(outline.get(), TSVGFillRule::frNonZero, TMatrix::Identity())->PointInPath(Pt);
    } else {
      System::TObjectPtr<TSVGPath> path(SVGNewDrawPath(aPath, GetFillRule()));
      path->ApplyMatrix(aMatrix);
      onStroke = SVGIsPointOnStroke(path.get(), pen, Pt);
    }
  }
  state.Restore();
  return onStroke ? DoOnElementFound(this) : nullptr;
}

// A line has no area: only its stroke outline is tested.
TSVGGraphicElement* TSVGLine::DoInternalElementAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TPointF& Pt,
                                                     const TRectF& aRect, TSVGFindOptions Options) {
  TSVGPath* shape = GetShape();
  if (!shape || SVGIsPathEmpty(shape)) return nullptr;
  return PathAtPos(aMatrix, Canvas, Pt, aRect, shape, Options);
}

}  // namespace KX_SVG_NAMESPACE
