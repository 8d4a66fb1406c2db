// The drawing road, VCL build: the graphics layer's canvas with its pool of
// save states, clip regions and rendering hints.
#include <algorithm>

#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/Drawing.h"
#include "svg/core/KxSVG/GraphicElement.h"

namespace KxVcl {

using System::TMatrix;
using System::TRectF;

System::TObject* SVGSaveCanvas(TSVGCanvas* Canvas) { return Canvas->SaveState(); }

void SVGRestoreCanvas(TSVGCanvas* Canvas, System::TObject*& State) {
  auto* state = static_cast<Kx::TKxGPCanvasSaveState*>(State);
  State = nullptr;
  if (state) Canvas->RestoreState(state);
}

TSVGPath* SVGNewDrawPath(TSVGPath* Shape, TSVGFillRule Rule) {
  System::TObjectPtr<TSVGPath> path(Shape->Clone(nullptr));
  if (Rule == TSVGFillRule::frNonZero)
    path->SetFillMode(Kx::TKxGPFillMode::fmNonZero);
  else if (Rule == TSVGFillRule::frEvenOdd)
    path->SetFillMode(Kx::TKxGPFillMode::fmEvenOdd);
  return path.release();
}

bool SVGIsPathEmpty(TSVGPath* Path) { return Path->Count() == 0; }

void SVGCopyPenCaps(TSVGPenBase* Dest, const TSVGPenBase* Source) {
  Dest->SetEndCap(Source->GetEndCap());
  Dest->SetDashCap(Source->GetDashCap());
  Dest->SetStartCap(Source->GetStartCap());
}

void SVGCopyFontFace(TSVGFontBase* Dest, const TSVGFontBase* Source) {
  if (Dest->GetName() != Source->GetName()) Dest->SetName(Source->GetName());
}

void SVGFillShape(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity, const std::function<bool()>& Server) {
  if (!Server()) SVGFillShapePath(Canvas, Path, Opacity);
}

void SVGStrokeShape(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) {
  const TRectF bounds = Path->Count() > 0 ? Path->GetBounds() : TRectF();
  Kx::TKxGPPen* pen = Canvas->GetPen();
  const Kx::TKxGPLineCap cap = pen->GetStartCap();
  if (Path->Count() == 0 || bounds.Width() != 0 || bounds.Height() != 0 ||
      (cap != Kx::TKxGPLineCap::lcRound && cap != Kx::TKxGPLineCap::lcSquare) || pen->GetKind() != SVGBrushKindSolid) {
    SVGStrokePath(Canvas, Path, Opacity);
    return;
  }
  // The graphics layer skips a stroke without extent; its cap is drawn
  // here as the filled dot or square it makes.
  const float r = pen->GetThickness() / 2;
  const TRectF dot(bounds.Left - r, bounds.Top - r, bounds.Left + r, bounds.Top + r);
  System::TObjectPtr<TSVGPath> shape(System::New<TSVGPath>());
  if (cap == Kx::TKxGPLineCap::lcRound)
    shape->AddEllipse(dot);
  else
    shape->AddRectangle(dot);
  SVGFillWithPen(Canvas, shape.get(), Opacity);
}

void SVGFillWithPen(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) {
  Kx::TKxGPPen* pen = Canvas->GetPen();
  if (pen->GetKind() != SVGBrushKindSolid) {
    pen->GetHandle();  // which gives the pen's brush the pen's kind
    Canvas->FillPath(Path, Opacity, pen->GetBrush());
    return;
  }
  auto brush = System::NewOwned<Kx::TKxGPBrush>(nullptr, SVGBrushKindSolid, pen->GetColor());
  Canvas->FillPath(Path, Opacity, brush.get());
}

System::TObjectPtr<TSVGPenBase> SVGNewPenLike(TSVGPenBase* Pen) {
  auto copy = System::NewOwned<TSVGPenBase>(nullptr, Pen->GetDefaultKind(), Pen->GetDefaultColor());
  copy->Assign(Pen);
  return copy;
}

bool SVGCanvasAntialiases(TSVGCanvas* Canvas) {
  // libgdiplus draws the 8×8 mode aliased.
  const Kx::TKxGPSmoothingMode mode = Canvas->GetSmoothingMode();
  return mode == Kx::TKxGPSmoothingMode::smAntiAlias || mode == Kx::TKxGPSmoothingMode::smHighQuality;
}

namespace {

// The rectangle mapped by a matrix that does not turn it.
TRectF UnturnedRectMapped(const TRectF& Rect, const TMatrix& aMatrix) {
  const System::TPointF a = Rect.TopLeft() * aMatrix, b = Rect.BottomRight() * aMatrix;
  return TRectF(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

}  // namespace

void SVGClipToRect(TSVGCanvas* Canvas, const TRectF& Rect, const TMatrix& aMatrix) {
  const TMatrix m = aMatrix * Canvas->GetMatrix();
  if (aMatrix.m12 != 0 || aMatrix.m21 != 0 || m.m12 != 0 || m.m21 != 0) {
    // A turned rectangle clips as a path under the canvas's own matrix:
    // libgdiplus leaks its copy of a clip turned by a world transform.
    System::TObjectPtr<TSVGPath> path(System::New<TSVGPath>());
    path->AddRectangle(Rect);
    path->ApplyMatrix(aMatrix);
    Canvas->GetClipRegion()->Combine(path.get(), Kx::TKxGPRegionCombineMode::cmIntersect);
    return;
  }
  // The rectangle is mapped here, under the canvas's own matrix: setting a
  // world transform over a combined clip (a clip path's) loses a block of
  // libgdiplus's copy of that clip each time.
  Canvas->GetClipRegion()->Combine(UnturnedRectMapped(Rect, aMatrix), Kx::TKxGPRegionCombineMode::cmIntersect);
}

bool SVGClipLeavesCanvas(TSVGCanvas* Canvas, const TRectF& Rect, const TMatrix& aMatrix) {
  // Only a canvas drawing in pixels under no transform of its own: there
  // the clip's and the canvas's coordinates are the same pixels.
  const Kx::TKxGPUnit unit = Canvas->GetPageUnit();
  if (aMatrix.m12 != 0 || aMatrix.m21 != 0 || !(Canvas->GetMatrix() == TMatrix::Identity()) ||
      Canvas->GetPageScale() != 1 || (unit != Kx::TKxGPUnit::uDisplay && unit != Kx::TKxGPUnit::uPixel))
    return false;
  const TRectF r = UnturnedRectMapped(Rect, aMatrix);
  // GDI+ gives the bounds of an unclipped canvas as ±4194304 (2^22).
  constexpr float kUnclipped = 4194304;
  const TRectF clip = Canvas->GetClipRegion()->GetBounds();
  if (!(clip.Left <= -kUnclipped && clip.Top <= -kUnclipped && clip.Right >= kUnclipped && clip.Bottom >= kUnclipped))
    return false;
  const TRectF canvas = SVGCanvasBounds(Canvas);
  if (canvas.IsEmpty()) return false;
  // A pixel to spare, whatever the pixel offset mode makes of the edges.
  return r.Left <= canvas.Left - 1 && r.Top <= canvas.Top - 1 && r.Right >= canvas.Right + 1 &&
         r.Bottom >= canvas.Bottom + 1;
}

bool SVGBeginScene(TSVGCanvas*) { return true; }
void SVGEndScene(TSVGCanvas*) {}

void SVGApplyRenderingHints(TSVGGraphicElement* Element, TSVGCanvas* Canvas) {
  TSVGDocument* owner = Element->GetOwner();
  const TSVGColorRendering cr = Element->GetColorRendering();
  const TSVGColorInterpolation ci = Element->GetColorInterpolation();
  Kx::TKxGPCompositingQuality quality;
  if (cr >= TSVGColorRendering::clrnOptimizeSpeed || !owner)
    quality = Element->GetCompositingQuality(cr, ci);
  else if (ci >= TSVGColorInterpolation::sciSRGB)
    quality = Element->GetCompositingQuality(owner->GetDefaultColorRendering(), ci);
  else
    quality = Element->GetCompositingQuality(owner->GetDefaultColorRendering(), owner->GetDefaultColorInterpolation());
  Canvas->SetCompositingQuality(quality);
  TSVGShapeRendering shape = Element->GetShapeRendering();
  if (shape < TSVGShapeRendering::srnOptimizeSpeed && owner) shape = owner->GetDefaultShapeRendering();
  Canvas->TrySmoothingMode(Element->GetSmoothingMode(shape));
  TSVGTextRendering text = Element->GetTextRendering();
  if (text < TSVGTextRendering::txrnOptimizeSpeed && owner) text = owner->GetDefaultTextRendering();
  Canvas->SetTextRenderingHint(Element->GetTextRenderingHint(text));
  // SVG's pixel grid: pixel i covers [i, i + 1], for strokes as for fills
  // (GDI+ would otherwise centre pixels on whole coordinates).
  Canvas->SetPixelOffsetMode(Kx::TKxGPPixelOffsetMode::pomHalf);
}

namespace {

// The clip paths whose regions are being built, innermost first: a clip
// path met again (a cycle of clip-path references) adds nothing more.
struct TClipChain {
  const TSVGClipPath* Path;
  const TClipChain* Outer;
  bool Contains(const TSVGClipPath* aPath) const {
    for (const TClipChain* c = this; c; c = c->Outer)
      if (c->Path == aPath) return true;
    return false;
  }
};

// The region ClipPath clips an element to, the element's user space being
// mapped by aMatrix and its bounds there being Bounds: the union of the
// visible children's shapes, each cut by the clip path it names, the whole
// cut by the clip path ClipPath names. The clip path's transform acts in
// the element's user space, after the bounding box's units are mapped.
System::TIntfPtr<TSVGClipRegion> ClipPathRegion(TSVGClipPath* ClipPath, TSVGCanvas* Canvas, const TRectF& Bounds,
                                                const TMatrix& aMatrix, const TRectF& aRect, const TClipChain* Chain) {
  System::TIntfPtr<TSVGClipRegion> region(System::New<TSVGClipRegion>(Canvas));
  region->Clear();
  const TClipChain chain{ClipPath, Chain};
  SVGLayoutClipText(ClipPath, Canvas);
  TMatrix units = TMatrix::Identity();
  if (ClipPath->GetUnits() == TSVGCoordinateSystemUnit::csuObjectBoundingBox)
    units =
        TMatrix::CreateScaling(Bounds.Width(), Bounds.Height()) * TMatrix::CreateTranslation(Bounds.Left, Bounds.Top);
  const TMatrix m = units * ClipPath->GetMatrix() * aMatrix;
  for (int i = 0; i < ClipPath->Count(); ++i) {
    auto* child = dynamic_cast<TSVGGraphicElement*>(ClipPath->GetItem(i));
    if (!child || !child->GetVisible()) continue;
    TSVGClipPath* own = child->GetClipURIElement();
    if (!own || chain.Contains(own)) {
      child->BuildClipRegion(region.Get(), m, aRect);
      continue;
    }
    System::TIntfPtr<TSVGClipRegion> part(System::New<TSVGClipRegion>(Canvas));
    part->Clear();
    child->BuildClipRegion(part.Get(), m, aRect);
    part->Combine(ClipPathRegion(own, Canvas, child->GetBoundsRect(), child->GetMatrix() * m, aRect, &chain).Get(),
                  Kx::TKxGPRegionCombineMode::cmIntersect);
    region->Combine(part.Get(), Kx::TKxGPRegionCombineMode::cmUnion);
  }
  if (TSVGClipPath* outer = ClipPath->GetClipURIElement(); outer && !chain.Contains(outer))
    region->Combine(ClipPathRegion(outer, Canvas, Bounds, aMatrix, aRect, &chain).Get(),
                    Kx::TKxGPRegionCombineMode::cmIntersect);
  return region;
}

}  // namespace

void TSVGGraphicElement::PerformClipping(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  if (!GetOptions().Contains(TSVGOption::soApplyClipping)) return;
  TSVGClipPath* clipPath = GetClipURIElement();
  if (!clipPath) return;
  // A clip path with nothing visible in it clips everything away (SVG): the
  // empty region is intersected like any other.
  System::TIntfPtr<TSVGClipRegion> region = ClipPathRegion(clipPath, Canvas, GetBoundsRect(), aMatrix, aRect, nullptr);
  Canvas->GetClipRegion()->Combine(region.Get(), Kx::TKxGPRegionCombineMode::cmIntersect);
}

// Anti-aliasing unless the author asked for crisp edges or speed. The plain
// anti-alias mode: libgdiplus accepts the 8×8 mode but draws it aliased.
Kx::TKxGPSmoothingMode TSVGGraphicElement::GetSmoothingMode(TSVGShapeRendering aShapeRendering) {
  switch (aShapeRendering) {
    case TSVGShapeRendering::srnOptimizeSpeed:
    case TSVGShapeRendering::srnCrispEdges:
      return Kx::TKxGPSmoothingMode::smNone;
    default:
      return Kx::TKxGPSmoothingMode::smAntiAlias;
  }
}

Kx::TKxGPTextRenderingHint TSVGGraphicElement::GetTextRenderingHint(TSVGTextRendering aTextRendering) {
  switch (aTextRendering) {
    case TSVGTextRendering::txrnAuto:
      return Kx::TKxGPTextRenderingHint::trhSystemDefault;
    case TSVGTextRendering::txrnOptimizeSpeed:
      return Kx::TKxGPTextRenderingHint::trhSingleBitPerPixel;
    case TSVGTextRendering::txrnOptimizeLegibility:
      return Kx::TKxGPTextRenderingHint::trhAntiAlias;
    default:
      return Kx::TKxGPTextRenderingHint::trhAntiAliasGridFit;
  }
}

Kx::TKxGPCompositingQuality TSVGGraphicElement::GetCompositingQuality(TSVGColorRendering aColorRendering,
                                                                      TSVGColorInterpolation aColorInterpolation) {
  using Q = Kx::TKxGPCompositingQuality;
  if (aColorRendering == TSVGColorRendering::clrnOptimizeSpeed) return Q::cqHighSpeed;
  if (aColorRendering == TSVGColorRendering::clrnOptimizeQuality) return Q::cqHighQuality;
  if (aColorInterpolation == TSVGColorInterpolation::sciSRGB) return Q::cqGammaCorrected;
  if (aColorInterpolation == TSVGColorInterpolation::sciLinearRGB) return Q::cqAssumeLinear;
  return Q::cqDefault;
}

void DrawSVGToBitmap(TSVGBitmap* Bitmap, TSVGGraphicElement* Element, Kx::TKxGPSmoothingMode SmoothingMode, bool Clear,
                     bool DrawInPlace) {
  if (!Element || !Bitmap || Bitmap->GetWidth() == 0 || Bitmap->GetHeight() == 0) return;
  const TRectF r(0, 0, float(Bitmap->GetWidth()) - 1, float(Bitmap->GetHeight()) - 1);
  TSVGCanvas* canvas = Bitmap->GetCanvas();
  if (Clear) canvas->Clear(0);
  canvas->TrySmoothingMode(SmoothingMode);
  DrawSVGWrapped(canvas, Element, r, TSVGImageWrapMode::iwStretch, 1, DrawInPlace);
}

}  // namespace KxVcl
