// The container road, FMX build: clip regions are path data.
#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Containers.h"

namespace KxFmx {

void SVGAddClipShape(TSVGClipRegion* Region, TSVGPath* Shape, TSVGFillRule Rule, const System::TMatrix& M) {
  if (!Shape || Shape->IsEmpty()) return;
  if (Rule == TSVGFillRule::frNonZero)
    Shape->SetFillMode(KxFmxCommon::TKxFillMode::kfmNonZero);
  else if (Rule == TSVGFillRule::frEvenOdd)
    Shape->SetFillMode(KxFmxCommon::TKxFillMode::kfmEvenOdd);
  System::TObjectPtr<TKxPathData> copy(System::New<TKxPathData>());
  copy->Assign(Shape);
  copy->ApplyMatrix(M);
  // The figures are appended to the region's.
  System::TUpdateScope update(Region);
  for (int32_t i = 0; i < copy->GetCount(); ++i) {
    const KxFmxCommon::TKxPathPoint p = copy->GetPoint(i);
    switch (p.Kind) {
      case KxFmxCommon::TKxPathPointKind::kpkMoveTo:
        Region->MoveTo(p.Point);
        break;
      case KxFmxCommon::TKxPathPointKind::kpkLineTo:
        Region->LineTo(p.Point);
        break;
      case KxFmxCommon::TKxPathPointKind::kpkCurveTo:
        Region->CurveTo(p.Point, copy->GetPoint(i + 1).Point, copy->GetPoint(i + 2).Point);
        i += 2;
        break;
      case KxFmxCommon::TKxPathPointKind::kpkClose:
        Region->ClosePath();
        break;
    }
  }
  update.End();
}

TSVGClipRegion* TSVGClipPath::GetClipPath(TSVGCanvas* Canvas) {
  if (!FRegion) FRegion.reset(System::New<TSVGClipRegion>());
  FRegion->Clear();
  // Text clips with the outlines of its glyphs, laid out here.
  SVGLayoutClipText(this, Canvas);
  // The own transform is applied once, by BuildClipRegion.
  BuildClipRegion(FRegion.get(), System::TMatrix::Identity(), System::TRectF(0, 0, 100, 100));
  FRegion->Flatten(0.25f);
  return FRegion.get();
}

}  // namespace KxFmx
