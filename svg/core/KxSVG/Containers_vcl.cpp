// The container road, VCL build: clip regions are graphics-layer regions.
#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Containers.h"

namespace KxVcl {

void SVGAddClipShape(TSVGClipRegion* Region, TSVGPath* Shape, TSVGFillRule Rule, const System::TMatrix& M) {
  if (!Shape || Shape->Count() == 0) return;
  if (Rule == TSVGFillRule::frNonZero)
    Shape->SetFillMode(Kx::TKxGPFillMode::fmNonZero);
  else if (Rule == TSVGFillRule::frEvenOdd)
    Shape->SetFillMode(Kx::TKxGPFillMode::fmEvenOdd);
  System::TObjectPtr<Kx::TKxGPPath> copy(Shape->Clone(nullptr));
  copy->ApplyMatrix(M);
  if (Rule != TSVGFillRule::frEvenOdd) {
    Region->Combine(copy.get(), Kx::TKxGPRegionCombineMode::cmUnion);
    return;
  }
  // libgdiplus fills the region of a path by the non-zero rule whatever its
  // fill mode. A point is inside by the even-odd rule when an odd number of
  // the triangles fanned from each polygon's first corner hold it (each
  // adds one to its winding number, or takes one away), so the even-odd
  // area is the exclusive-or of those triangles.
  System::TObjectPtr<TKxPathData> data(System::New<TKxPathData>());
  data->Assign(copy.get());
  data->Flatten(0.25f);
  System::TIntfPtr<TSVGClipRegion> area(System::New<TSVGClipRegion>(Region->GetOwner()));
  area->Clear();
  System::TObjectPtr<Kx::TKxGPPath> triangle(System::New<Kx::TKxGPPath>(nullptr));
  for (const Kx::TKxPoints& polygon : data->ToPolygons()) {
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
      const System::TPointF a = polygon[0], b = polygon[i], c = polygon[i + 1];
      if ((b.X - a.X) * (c.Y - a.Y) == (c.X - a.X) * (b.Y - a.Y)) continue;  // no area
      triangle->Clear();
      triangle->MoveTo(a);
      triangle->LineTo(b);
      triangle->LineTo(c);
      triangle->ClosePath();
      area->Combine(triangle.get(), Kx::TKxGPRegionCombineMode::cmXor);
    }
  }
  Region->Combine(area.Get(), Kx::TKxGPRegionCombineMode::cmUnion);
}

TSVGClipRegion* TSVGClipPath::GetClipPath(TSVGCanvas* Canvas) {
  // A region answers its queries on the canvas it was made on: a region of
  // another canvas (or of one that is gone) is replaced. The counted
  // reference keeps a canvas that goes first from freeing it.
  if (!FRegion || FRegion->GetOwner() != Canvas) {
    FRegion.Reset();
    if (!Canvas) return nullptr;
    FRegion = System::TIntfPtr<TSVGClipRegion>(System::New<TSVGClipRegion>(Canvas));
  }
  FRegion->Clear();
  // Text clips with the outlines of its glyphs, laid out here.
  SVGLayoutClipText(this, Canvas);
  // The own transform is applied once, by BuildClipRegion.
  BuildClipRegion(FRegion.Get(), System::TMatrix::Identity(), System::TRectF(0, 0, 100, 100));
  return FRegion.Get();
}

}  // namespace KxVcl
