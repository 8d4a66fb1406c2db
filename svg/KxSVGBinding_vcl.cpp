// The neutral drawing helpers of the VCL build: through the graphics layer.
#include <cmath>

#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TPointF;

void SVGFillPath(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) { Canvas->FillPath(Path, Opacity); }

void SVGStrokePath(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) { Canvas->DrawPath(Path, Opacity); }

void SVGWidenPath(TSVGPath* Path, TSVGPenBase* Pen, float Flatness) {
  const float width = Pen->GetThickness();
  if (Pen->GetKind() == SVGBrushKindNone || !(width > 0) || !std::isfinite(width)) {
    Path->Clear();
    return;
  }
  Path->Widen(Pen, Flatness);
}

void SVGTextToPath(TSVGPath* Path, const String& Text, const TPointF& Origin, TSVGFontBase* Font) {
  if (Text.empty()) return;
  System::TObjectPtr<Kx::TKxGPStringFormat> format(Kx::TKxGPStringFormat::GenericTypographic());
  // An empty layout rectangle sets no bounds: the text stays on one line.
  Path->AddText(System::TRectF(Origin, Origin), Text, Font, format.get());
}

float SVGFontAscent(TSVGFontBase* Font) {
  const int32_t em = Font->GetEmHeight();
  if (em <= 0) return 0;
  return Font->GetSize() * float(Font->GetCellAscent()) / float(em);
}

bool SVGIsPointOnStroke(TSVGPath* Path, TSVGPenBase* Pen, const TPointF& P) {
  return Path->IsOutlineVisiblePathPoint(P, Pen, nullptr);
}

}  // namespace KX_SVG_NAMESPACE
