// Text helpers of the FMX build: the canvas has no text output of its own,
// so text is filled as its outline.
#include "platform/fmx/FMX.Types.h"
#include "platform/rtl/System.Scopes.h"
#include "svg/core/KxSVG/Text.Internal.h"

namespace KX_SVG_NAMESPACE {

void SVGAppendPath(TSVGPath* Dest, TSVGPath* Source) {
  System::TUpdateScope update(Dest);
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
  update.End();
}

void SVGFillTextAt(TSVGCanvas* Canvas, const System::String& Text, const System::TMatrix& M, float Opacity) {
  if (Text.empty()) return;
  System::TObjectPtr<TSVGPath> path(System::NewOwned<TSVGPath>());
  SVGTextToPath(path.get(), Text, System::TPointF(0, 0), Canvas->GetFont());
  path->SetFillMode(KxFmxCommon::TKxFillMode::kfmNonZero);
  path->ApplyMatrix(M);
  SVGFillPath(Canvas, path.get(), Opacity);
}

System::String SVGFontFace(TSVGFontBase* Font) { return Font->GetFamily(); }

System::TSizeF SVGTextExtent(TSVGCanvas* Canvas, const System::String& Text) {
  // The line of the canvas font: its size and a fifth for the descent and
  // gap, as the layout class of the framework measures a line.
  return System::TSizeF(Canvas->TextWidth(Text), Text.empty() ? 0 : Canvas->GetFont()->GetSize() * 1.2f);
}

// Each bar takes the outline's bounds anew: line-through two pixels high
// through the middle of the bounds, underline from the baseline to 0.88 of
// the measured height, overline from 0.2 to 0.23 of it.
float SVGAddDecorationBars(TSVGPath* Glyphs, TSVGFont* Font, float Baseline, float TextHeight) {
  if (!Font->IsDecorated()) return Baseline;
  const float th = TextHeight > 0 ? TextHeight : Font->GetSize();
  auto bar = [&](float Top, float Bottom) {
    const System::TRectF b = Glyphs->GetBounds();
    Glyphs->AddRectangle(System::TRectF(b.Left, Top, b.Right, Bottom));
  };
  const TSVGFrameworkFontStyles style = Font->GetStyle();
  if (style.Contains(TSVGFrameworkFontStyle::fsStrikeOut)) {
    const System::TRectF b = Glyphs->GetBounds();
    const float m = b.Top + b.Height() / 2;
    bar(m - 1, m + 1);
  }
  if (style.Contains(TSVGFrameworkFontStyle::fsUnderline)) bar(Baseline, 0.88f * th);
  if (Font->GetExtendStyles().Contains(TExtendedFontStyle::fsOverline)) bar(0.2f * th, 0.23f * th);
  return Baseline;
}

bool SVGCanvasOutlinesText() { return !Fmx::GlobalUseGPUCanvas; }

}  // namespace KX_SVG_NAMESPACE
