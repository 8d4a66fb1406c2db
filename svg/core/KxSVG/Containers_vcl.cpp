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
  // fill mode; the even-odd area is the exclusive-or of the figures.
  System::TObjectPtr<TKxPathData> data(System::New<TKxPathData>());
  data->Assign(copy.get());
  System::TIntfPtr<TSVGClipRegion> area(System::New<TSVGClipRegion>(Region->GetOwner()));
  area->Clear();
  System::TObjectPtr<Kx::TKxGPPath> figure(System::New<Kx::TKxGPPath>(nullptr));
  auto flush = [&] {
    if (figure->Count() > 0) area->Combine(figure.get(), Kx::TKxGPRegionCombineMode::cmXor);
    figure->Clear();
  };
  for (int32_t i = 0; i < data->GetCount(); ++i) {
    const Kx::TKxPathPoint p = data->GetPoint(i);
    switch (p.Kind) {
      case Kx::TKxPathPointKind::kpkMoveTo:
        flush();
        figure->MoveTo(p.Point);
        break;
      case Kx::TKxPathPointKind::kpkLineTo:
        figure->LineTo(p.Point);
        break;
      case Kx::TKxPathPointKind::kpkCurveTo:
        if (i + 2 < data->GetCount())
          figure->CurveTo(p.Point, data->GetPoint(i + 1).Point, data->GetPoint(i + 2).Point);
        i += 2;
        break;
      case Kx::TKxPathPointKind::kpkClose:
        figure->ClosePath();
        break;
    }
  }
  flush();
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
