// The container road, VCL build: clip regions are graphics-layer regions.
#include "svg/core/KxSVG/Containers.Internal.h"

namespace KxVcl {

void SVGAddClipShape(TSVGClipRegion* Region, TSVGPath* Shape, TSVGFillRule Rule, const System::TMatrix& M) {
  if (!Shape || Shape->Count() == 0) return;
  if (Rule == TSVGFillRule::frNonZero)
    Shape->SetFillMode(Kx::TKxGPFillMode::fmNonZero);
  else if (Rule == TSVGFillRule::frEvenOdd)
    Shape->SetFillMode(Kx::TKxGPFillMode::fmEvenOdd);
  System::TObjectPtr<Kx::TKxGPPath> copy(Shape->Clone(nullptr));
  copy->ApplyMatrix(M);
  Region->Combine(copy.get(), Kx::TKxGPRegionCombineMode::cmUnion);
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
  // The own transform is applied once, by BuildClipRegion.
  BuildClipRegion(FRegion.Get(), System::TMatrix::Identity(), System::TRectF(0, 0, 100, 100));
  return FRegion.Get();
}

}  // namespace KxVcl
