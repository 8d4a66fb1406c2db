// Drawing text as glyph outlines: the outermost text element lays out the
// chunks of its subtree, each element then paints its own glyphs.
#include <vector>

#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Draw.Internal.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TMatrix;
using System::TPointF;
using System::TRectF;

namespace {

void ClearGlyphs(TSVGCustomText* Text) {
  Text->GetGlyphPath()->Clear();
  for (int i = 0; i < Text->Count(); ++i)
    if (auto* child = dynamic_cast<TSVGCustomText*>(Text->GetItem(i))) ClearGlyphs(child);
}

struct TPlacedGlyph {
  TSVGCustomText* Element;
  System::Char Char;
  TPointF Position;
};

}  // namespace

TSVGPath* TSVGCustomText::GetGlyphPath() {
  if (!FGlyphs) FGlyphs.reset(System::New<TSVGPath>());
  return FGlyphs.get();
}

void TSVGCustomText::LayoutText(TSVGCanvas* Canvas) {
  ClearGlyphs(this);
  ResetTextState();
  TSVGTextChunks chunks;
  ChunkText(Canvas, TMatrix::Identity(), chunks);
  TPointF pos = GetCurrentTextPosition();
  // Measuring changes the canvas's font (and, on the GDI+ canvas, may
  // leave other state behind): the whole layout runs inside a saved state.
  System::TObject* state = SVGSaveCanvas(Canvas);
  try {
    for (const TSVGTextChunk& chunk : chunks) {
      if (chunk.Chars.empty()) continue;
      std::vector<TPlacedGlyph> glyphs;
      glyphs.reserve(chunk.Chars.size());
      if (chunk.Chars[0].XIsSpecified) pos.X = chunk.Chars[0].X;
      if (chunk.Chars[0].YIsSpecified) pos.Y = chunk.Chars[0].Y;
      const TPointF start = pos;
      for (std::size_t i = 0; i < chunk.Chars.size(); ++i) {
        const TSVGCharChunk& ch = chunk.Chars[i];
        if (i > 0 && ch.XIsSpecified) pos.X = ch.X;
        if (i > 0 && ch.YIsSpecified) pos.Y = ch.Y;
        pos.X += ch.DX;
        pos.Y += ch.DY;
        const System::Char c = chunk.Text[i];
        TSVGCustomText* e = ch.Element;
        TSVGFont* font = e->GetFont();
        Canvas->GetFont()->Assign(font);
        // A space has no ink to measure: it advances as a hyphen does.
        const float w = Canvas->TextWidth(c == u' ' ? String(u"-") : String(1, c));
        glyphs.push_back({e, c, pos});
        pos = e->NextTextPosition(pos, TPointF(w, font->GetSize()), c, e->GetKerning(),
                                  c == u' ' ? e->GetWordSpacing() : e->GetLetterSpacing());
      }
      // The anchor of the element that holds the chunk's first character
      // moves the whole chunk.
      const float width = pos.X - start.X;
      float shift = 0;
      switch (chunk.Chars[0].Element->GetTextAlign()) {
        case TSVGTextAlign::staCenter:
          shift = width / 2;
          break;
        case TSVGTextAlign::staTrailing:
          shift = width;
          break;
        default:
          break;
      }
      for (const TPlacedGlyph& g : glyphs) {
        if (g.Char == u' ') continue;
        const TPointF b = g.Element->GetBaseline(g.Element);
        SVGTextToPath(g.Element->GetGlyphPath(), String(1, g.Char),
                      TPointF(g.Position.X - shift - b.X, g.Position.Y - b.Y + 0.5f), g.Element->GetFont());
      }
      // The next chunk without a position of its own follows the anchored
      // run.
      pos.X -= shift;
    }
  } catch (...) {
    SVGRestoreCanvas(Canvas, state);
    throw;
  }
  SVGRestoreCanvas(Canvas, state);
  SetCurrentTextPosition(pos);
}

bool TSVGCustomText::DoInternalDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  if (!GetTextParent()) LayoutText(Canvas);
  TSVGPath* glyphs = GetGlyphPath();
  if (SVGIsPathEmpty(glyphs)) return false;
  DrawPath(glyphs, aMatrix, Canvas, aRect);
  return true;
}

TSVGGraphicElement* TSVGCustomText::InternalElementAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TPointF& Pt,
                                                         const TRectF& aRect, TSVGFindOptions Options) {
  if (!GetTextParent() && Canvas) LayoutText(Canvas);
  return inherited::InternalElementAtPos(aMatrix, Canvas, Pt, aRect, Options);
}

TSVGGraphicElement* TSVGCustomText::DoInternalElementAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas,
                                                           const TPointF& Pt, const TRectF& aRect,
                                                           TSVGFindOptions Options) {
  TSVGPath* glyphs = GetGlyphPath();
  if (SVGIsPathEmpty(glyphs)) return nullptr;
  if (Options.Contains(TSVGFindOption::foUseBoundingBox)) {
    System::TObjectPtr<TKxPathData> box(System::New<TKxPathData>());
    box->AddRectangle(glyphs->GetBounds());
    box->ApplyMatrix(aMatrix);
    return box->PointInPath(Pt) ? DoOnElementFound(this) : nullptr;
  }
  return PathAtPos(aMatrix, Canvas, Pt, aRect, glyphs, Options);
}

}  // namespace KX_SVG_NAMESPACE
