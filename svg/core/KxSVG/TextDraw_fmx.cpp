// Text helpers of the FMX build: the canvas has no text output of its own,
// so text is filled as its outline.
#include "svg/core/KxSVG/Text.Internal.h"

namespace KX_SVG_NAMESPACE {

void SVGAppendPath(TSVGPath* Dest, TSVGPath* Source) {
  Dest->BeginUpdate();
  try {
    for (int32_t i = 0; i < Source->GetCount(); ++i) {
      const KxFmxCommon::TKxPathPoint p = Source->GetPoint(i);
      switch (p.Kind) {
        case KxFmxCommon::TKxPathPointKind::kpkMoveTo:
          Dest->MoveTo(p.Point);
          break;
        case KxFmxCommon::TKxPathPointKind::kpkLineTo:
          Dest->LineTo(p.Point);
          break;
        case KxFmxCommon::TKxPathPointKind::kpkCurveTo: {
          const KxFmxCommon::TKxPathPoint c2 = Source->GetPoint(i + 1);
          const KxFmxCommon::TKxPathPoint end = Source->GetPoint(i + 2);
          Dest->CurveTo(p.Point, c2.Point, end.Point);
          i += 2;
          break;
        }
        case KxFmxCommon::TKxPathPointKind::kpkClose:
          Dest->ClosePath();
          break;
      }
    }
  } catch (...) {
    Dest->EndUpdate();
    throw;
  }
  Dest->EndUpdate();
}

void SVGFillTextAt(TSVGCanvas* Canvas, const System::String& Text, const System::TMatrix& M, float Opacity) {
  if (Text.empty()) return;
  System::TObjectPtr<TSVGPath> path(System::NewOwned<TSVGPath>());
  SVGTextToPath(path.get(), Text, System::TPointF(0, 0), Canvas->GetFont());
  path->SetFillMode(KxFmxCommon::TKxFillMode::kfmNonZero);
  path->ApplyMatrix(M);
  SVGFillPath(Canvas, path.get(), Opacity);
}

System::TSizeF SVGTextExtent(TSVGCanvas* Canvas, const System::String& Text) {
  // The line of the canvas font: its size and a fifth for the descent and
  // gap, as the layout class of the framework measures a line.
  return System::TSizeF(Canvas->TextWidth(Text), Text.empty() ? 0 : Canvas->GetFont()->GetSize() * 1.2f);
}

}  // namespace KX_SVG_NAMESPACE
