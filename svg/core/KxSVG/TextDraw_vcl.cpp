// Text helpers of the VCL build: through the graphics layer's canvas.
#include <algorithm>

#include "platform/rtl/System.Scopes.h"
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
  System::TScopeExit restore([Canvas, &saved] { Canvas->SetMatrix(saved); });
  Canvas->FillText(System::TRectF(0, 0, 0, 0), Text, format.get(), font, Opacity);
  restore.End();
}

System::String SVGFontFace(TSVGFontBase* Font) { return Font->GetName(); }

// A line is as high as the font's line spacing, as GDI+ measures it; the
// binding on Linux measures only the face's ascender and descender, less
// than the line spacing in some faces (GNU FreeFont: 1000 against 1100
// units).
System::TSizeF SVGTextExtent(TSVGCanvas* Canvas, const System::String& Text) {
  System::TSizeF size = Canvas->TextExtentF(Text);
  if (Text.empty()) return size;
  Kx::TKxGPFont* font = Canvas->GetFont();
  const int32_t em = font->GetEmHeight();
  if (em > 0) size.cy = std::max(size.cy, font->GetSize() * float(font->GetLineSpacing()) / float(em));
  return size;
}

// Underline 0.06 to 0.1 and line-through a third of the size (± 0.02)
// from the baseline, overline from 0.11 to 0.15 of the measured height; the
// baseline is half a pixel below the outline's.
float SVGAddDecorationBars(TSVGPath* Glyphs, TSVGFont* Font, float Baseline, float TextHeight) {
  const float a = Baseline + 0.5f;
  if (!Font->IsDecorated()) return a;
  const System::TRectF b = Glyphs->GetBounds();
  const float size = Font->GetSize();
  auto bar = [&](float Top, float Bottom) { Glyphs->AddRectangle(System::TRectF(b.Left, Top, b.Right, Bottom)); };
  const TSVGFrameworkFontStyles style = Font->GetStyle();
  if (style.Contains(TSVGFrameworkFontStyle::fsUnderline)) bar(a + 0.06f * size, a + 0.1f * size);
  if (style.Contains(TSVGFrameworkFontStyle::fsStrikeOut))
    bar(a - size / 3 - 0.02f * size, a - size / 3 + 0.02f * size);
  if (Font->GetExtendStyles().Contains(TExtendedFontStyle::fsOverline)) {
    const float h = TextHeight > 0 ? TextHeight : size;
    bar(0.11f * h, 0.15f * h);
  }
  return a;
}

bool SVGCanvasOutlinesText() { return true; }

}  // namespace KX_SVG_NAMESPACE
