// Text helpers of the VCL build: through the graphics layer's canvas.
#include "svg/core/KxSVG/Text.Internal.h"

namespace KX_SVG_NAMESPACE {

void SVGAppendPath(TSVGPath* Dest, TSVGPath* Source) { Dest->AddPath(Source); }

void SVGFillTextAt(TSVGCanvas* Canvas, const System::String& Text, const System::TMatrix& M, float Opacity) {
  if (Text.empty()) return;
  // A format of this call's own: the typographic format is a copy, so no
  // other thread's drawing changes its alignment.
  System::TObjectPtr<Kx::TKxGPStringFormat> format(Kx::TKxGPStringFormat::GenericTypographic());
  format->SetFlags({Kx::TKxGPStringFormatFlag::sffMeasureTrailingSpaces, Kx::TKxGPStringFormatFlag::sffNoClip});
  Kx::TKxGPFont* font = Canvas->GetFont();
  font->GetBrush()->Assign(Canvas->GetBrush());
  const System::TMatrix saved = Canvas->GetMatrix();
  Canvas->SetMatrix(M * saved);
  try {
    Canvas->FillText(System::TRectF(0, 0, 0, 0), Text, format.get(), font, Opacity);
  } catch (...) {
    Canvas->SetMatrix(saved);
    throw;
  }
  Canvas->SetMatrix(saved);
}

System::TSizeF SVGTextExtent(TSVGCanvas* Canvas, const System::String& Text) { return Canvas->TextExtentF(Text); }

}  // namespace KX_SVG_NAMESPACE
