// Drawing text: the outermost text element lays out the chunks of its
// subtree into glyph outlines per element (or, when text is drawn as text,
// into glyphs filled one by one); each element then paints its own glyphs.
#include <cmath>
#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Text.Internal.h"
#include "svg/types/KxSVGUtils.Keywords.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TMatrix;
using System::TPointF;
using System::TRectF;
using System::TSizeF;

namespace {

using H = TSVGGlyphOrientationHorizontal;

void ClearGlyphs(TSVGCustomText* Text) {
  Text->GetGlyphPath()->Clear();
  Text->GetDecorationPath()->Clear();
  for (int i = 0; i < Text->Count(); ++i)
    if (auto* child = dynamic_cast<TSVGCustomText*>(Text->GetItem(i))) ClearGlyphs(child);
}

bool IsSpace(System::Char C) { return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r'; }

bool IsLowerLetter(System::Char C) { return System::Char(std::towupper(C)) != C; }

bool IsLetterOrDigit(System::Char C) { return std::iswalnum(C) != 0 || std::towupper(C) != std::towlower(C); }

// The canvas font becomes Element's font at Scale of its size, without the
// decorations (they are drawn as lines of their own).
void SetGlyphFont(TSVGCanvas* Canvas, TSVGCustomText* Element, float Scale) {
  TSVGFontBase* font = Canvas->GetFont();
  font->Assign(Element->GetTextFont());
  if (Scale != 1) font->SetSize(font->GetSize() * Scale);
  TSVGFrameworkFontStyles style = font->GetStyle();
  if (style.Contains(TSVGFrameworkFontStyle::fsUnderline) || style.Contains(TSVGFrameworkFontStyle::fsStrikeOut)) {
    style.Exclude(TSVGFrameworkFontStyle::fsUnderline);
    style.Exclude(TSVGFrameworkFontStyle::fsStrikeOut);
    font->SetStyle(style);
  }
}

// The element whose decoration line a glyph of Element extends: Element, or
// the nearest text ancestor that sets the decoration Element inherits.
TSVGCustomText* DecoratedElement(TSVGCustomText* Element) {
  if (!Element->GetTextFont()->IsDecorated()) return nullptr;
  TSVGCustomText* d = Element;
  while (d->IsInherited(TSVGStyleProperty::ipTextDecoration))
    if (auto* p = dynamic_cast<TSVGCustomText*>(d->GetParent()))
      d = p;
    else
      break;
  return d;
}

bool IsTranslation(const TMatrix& M) {
  return std::fabs(M.m11 - 1) < 0.00001f && std::fabs(M.m22 - 1) < 0.00001f && std::fabs(M.m12) < 0.00001f &&
         std::fabs(M.m21) < 0.00001f;
}

// Adds the outline of the polyline Points widened to Width: one quadrangle
// per segment, so it fills the same under either fill rule.
void AddLineOutline(TSVGPath* Path, const std::vector<TPointF>& Points, float Width) {
  for (std::size_t i = 1; i < Points.size(); ++i) {
    const TPointF a = Points[i - 1], b = Points[i];
    const float dx = b.X - a.X, dy = b.Y - a.Y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0)) continue;
    const TPointF n(-dy / len * Width / 2, dx / len * Width / 2);
    Path->MoveTo(TPointF(a.X + n.X, a.Y + n.Y));
    Path->LineTo(TPointF(b.X + n.X, b.Y + n.Y));
    Path->LineTo(TPointF(b.X - n.X, b.Y - n.Y));
    Path->LineTo(TPointF(a.X - n.X, a.Y - n.Y));
    Path->ClosePath();
  }
}

// How far the baseline of outlines added at a line top lies above the
// font's cell ascent, in pixels of the canvas font (0 where the two agree).
// Advances and outlines of characters by face, style and size, shared by
// every layout of the process (outlines at the line top's origin). The
// cache is emptied when it reaches its limit.
class TGlyphCache {
public:
  static constexpr std::size_t MaxEntries = 16384;
  struct TEntry {
    float Advance = -1;
    System::TObjectPtr<TKxPathData> Outline;
  };
  // Copies the entry for Key into Advance / Outline when it has them.
  bool FindAdvance(const String& Key, float& Advance) {
    std::lock_guard<std::mutex> guard(FLock);
    auto it = FEntries.find(Key);
    if (it == FEntries.end() || it->second.Advance < 0) return false;
    Advance = it->second.Advance;
    return true;
  }
  bool FindOutline(const String& Key, TKxPathData* Outline) {
    std::lock_guard<std::mutex> guard(FLock);
    auto it = FEntries.find(Key);
    if (it == FEntries.end() || !it->second.Outline) return false;
    Outline->Assign(it->second.Outline.get());
    return true;
  }
  void StoreAdvance(const String& Key, float Advance) {
    std::lock_guard<std::mutex> guard(FLock);
    Room();
    FEntries[Key].Advance = Advance;
  }
  void StoreOutline(const String& Key, TKxPathData* Outline) {
    System::TObjectPtr<TKxPathData> copy(System::NewOwned<TKxPathData>());
    copy->Assign(Outline);
    std::lock_guard<std::mutex> guard(FLock);
    Room();
    FEntries[Key].Outline = std::move(copy);
  }

private:
  void Room() {
    if (FEntries.size() >= MaxEntries) FEntries.clear();
  }
  std::mutex FLock;
  std::unordered_map<String, TEntry> FEntries;
};

TGlyphCache& GlyphCache() {
  static TGlyphCache cache;
  return cache;
}

}  // namespace

float SVGTextAdvance(TSVGCanvas* Canvas, const String& Text) {
  constexpr float measureSize = 256;
  TSVGFontBase* font = Canvas->GetFont();
  const float size = font->GetSize();
  if (Text.empty() || !(size > 0) || !std::isfinite(size)) return 0;
  if (size >= measureSize) return SVGTextExtent(Canvas, Text).cx;
  font->SetSize(measureSize);
  System::TScopeExit restore([font, size] { font->SetSize(size); });
  const float w = SVGTextExtent(Canvas, Text).cx * size / measureSize;
  restore.End();
  return w;
}

float SVGTextLineHeight(TSVGCanvas* Canvas) {
  constexpr float measureSize = 256;
  TSVGFontBase* font = Canvas->GetFont();
  const float size = font->GetSize();
  if (!(size > 0) || !std::isfinite(size)) return 0;
  font->SetSize(measureSize);
  System::TScopeExit restore([font, size] { font->SetSize(size); });
  const float h = SVGTextExtent(Canvas, u"-").cy * size / measureSize;
  restore.End();
  return h;
}

namespace {

struct TPlacedGlyph {
  TSVGCustomText* Element;
  System::Char Char;
  float Scale;
  TPointF Position;
  TPointF Baseline;
  float Rotate;
  bool Clipped;
};

// The decoration of one element over one chunk: polylines (a new one after
// every jump of the pen).
using TDecorationLines = std::vector<std::vector<TPointF>>;

}  // namespace

TSVGPath* TSVGCustomText::GetGlyphPath() {
  if (!FGlyphs) FGlyphs.reset(System::New<TSVGPath>());
  return FGlyphs.get();
}

TSVGPath* TSVGCustomText::GetDecorationPath() {
  if (!FDecorations) FDecorations.reset(System::New<TSVGPath>());
  return FDecorations.get();
}

TSVGPath* TSVGCustomText::GetShape() { return GetGlyphPath(); }

TSVGFont* TSVGCustomText::GetTextFont() {
  if (!FTextFont) FTextFont.reset(System::New<TSVGFont>());
  if (!FTextFontValid) FTextFont->Assign(GetFont());
  return FTextFont.get();
}

bool TSVGCustomText::IsOnPath() {
  TSVGCustomText* p = GetTextParent();
  return p && p->IsOnPath();
}

System::Char TSVGCustomText::VariantChar(TSVGFontVariant Variant, System::Char C, bool& Title, float& Scale) {
  Scale = 1;
  switch (Variant) {
    case TSVGFontVariant::fvSmallCaps:
      if (IsLowerLetter(C)) {
        Scale = 0.66f;
        return System::Char(std::towupper(C));
      }
      return C;
    case TSVGFontVariant::fvUpperCase:
      return System::Char(std::towupper(C));
    case TSVGFontVariant::fvLowerCase:
      return System::Char(std::towlower(C));
    case TSVGFontVariant::fvTitleCase:
      if (IsSpace(C)) {
        Title = true;
        return C;
      }
      if (Title && IsLetterOrDigit(C)) {
        Title = false;
        return System::Char(std::towupper(C));
      }
      return System::Char(std::towlower(C));
    default:
      return C;
  }
}

void TSVGCustomText::LayoutText(TSVGCanvas* Canvas) {
  ClearGlyphs(this);
  ResetTextState();
  std::vector<TSVGCustomText*> elements;
  auto collect = [&](auto&& Self, TSVGCustomText* E) -> void {
    E->FFilledGlyphs.clear();
    E->FTextFontValid = false;
    E->GetTextFont();
    E->FTextFontValid = true;
    elements.push_back(E);
    for (int i = 0; i < E->Count(); ++i)
      if (auto* child = dynamic_cast<TSVGCustomText*>(E->GetItem(i))) Self(Self, child);
  };
  collect(collect, this);
  const bool filling = IsFillingText();
  const bool vertical = IsVertical();
  // Measuring changes the canvas's font (and, on the GDI+ canvas, may
  // leave other state behind): the whole layout runs inside a saved state.
  TSVGCanvasStateScope state(Canvas);
  // However the layout ends, the text fonts it resolved are resolved afresh
  // next time.
  System::TScopeExit fontsStale([&elements] {
    for (TSVGCustomText* e : elements) e->FTextFontValid = false;
  });
  TSVGTextChunks chunks;
  ChunkText(Canvas, TMatrix::Identity(), chunks);
  TPointF pos = GetCurrentTextPosition();
  bool title = true;
  System::TObjectPtr<TSVGPath> scratch(System::New<TSVGPath>());
  // The canvas font is set only when the glyph's element or scale
  // changes; advances are measured once per
  // font and character in this layout.
  TSVGCustomText* fontElement = nullptr;
  float fontScale = 0;
  auto useFont = [&](TSVGCustomText* E, float Scale) {
    if (E == fontElement && Scale == fontScale) return;
    SetGlyphFont(Canvas, E, Scale);
    fontElement = E;
    fontScale = Scale;
  };
  // The key of a glyph in the process's cache: face, style and size of
  // the element's font at Scale, then the character.
  std::map<std::pair<TSVGCustomText*, float>, String> faces;
  auto glyphKey = [&](TSVGCustomText* E, float Scale, System::Char C) {
    auto it = faces.find({E, Scale});
    if (it == faces.end()) {
      useFont(E, Scale);
      TSVGFontBase* font = Canvas->GetFont();
      float size = font->GetSize();
      uint32_t sizeBits = 0;
      std::memcpy(&sizeBits, &size, sizeof sizeBits);
      it = faces
               .emplace(std::pair{E, Scale}, SVGFontFace(font) + u"|" + E->GetTextFont()->FamiliesToString() + u"|" +
                                                 System::IntToStr(int64_t(font->GetStyle().ToBits())) + u"|" +
                                                 System::IntToStr(int64_t(sizeBits)) + u"|")
               .first;
    }
    return it->second + String(1, C);
  };
  auto advanceOf = [&](TSVGCustomText* E, float Scale, System::Char C) {
    const String key = glyphKey(E, Scale, C);
    float w = 0;
    if (GlyphCache().FindAdvance(key, w)) return w;
    useFont(E, Scale);
    w = SVGTextAdvance(Canvas, String(1, C));
    GlyphCache().StoreAdvance(key, w);
    return w;
  };
  // The height of the glyph box: the line of the font (kept under a
  // character no text holds).
  auto lineHeightOf = [&](TSVGCustomText* E, float Scale) {
    const String key = glyphKey(E, Scale, u'\uFFFF');
    float h = 0;
    if (GlyphCache().FindAdvance(key, h)) return h;
    useFont(E, Scale);
    h = SVGTextLineHeight(Canvas);
    GlyphCache().StoreAdvance(key, h);
    return h;
  };
  System::TObjectPtr<TKxPathData> outline(System::NewOwned<TKxPathData>());
  // The outline of C in E's font at Scale, at the origin, into outline.
  auto outlineOf = [&](TSVGCustomText* E, float Scale, System::Char C) {
    const String key = glyphKey(E, Scale, C);
    if (GlyphCache().FindOutline(key, outline.get())) return;
    useFont(E, Scale);
    scratch->Clear();
    SVGTextToPath(scratch.get(), String(1, C), TPointF(0, 0), Canvas->GetFont());
    outline->Assign(scratch.get());
    GlyphCache().StoreOutline(key, outline.get());
  };
  std::map<TSVGCustomText*, bool> onPath;
  for (TSVGCustomText* e : elements) onPath[e] = !vertical && e->IsOnPath();
  for (const TSVGTextChunk& chunk : chunks) {
    if (chunk.Chars.empty()) continue;
    std::vector<TPlacedGlyph> glyphs;
    glyphs.reserve(chunk.Chars.size());
    std::map<TSVGCustomText*, TDecorationLines> decorations;
    TPointF start;
    for (std::size_t i = 0; i < chunk.Chars.size(); ++i) {
      const TSVGCharChunk& ch = chunk.Chars[i];
      TSVGCustomText* e = ch.Element;
      float scale = 1;
      const System::Char c = VariantChar(e->GetTextFont()->GetFontVariant(), chunk.Text[i], title, scale);
      TPointF b = e->GetBaseline(e);
      if (scale != 1) b.Y *= scale;
      // On a path a glyph's point is its centre: the glyph is drawn half
      // its width (a space: a hyphen's) before it.
      if (onPath[e]) b.X = advanceOf(e, scale, c == u' ' ? u'-' : c) / 2;
      // An upright glyph of a vertical line stands centred across the
      // line, its cell's top at the pen.
      const H orientation = e->GetGlyphOrientation(c);
      const bool upright = orientation == H::ohNone || orientation == H::oh0Deg || orientation == H::oh180Deg;
      if (vertical && upright) b.X += advanceOf(e, scale, c == u' ' ? u'-' : c) / 2;
      if (vertical) {
        // Across a vertical line the shift is measured in widths of "*".
        TSVGBaselineShiftLength* shift = e->GetBaselineShift();
        switch (shift->GetShift()) {
          case TSVGBaselineShift::bsSubscript:
            b.X += 0.4f * advanceOf(e, 1, u'*');
            break;
          case TSVGBaselineShift::bsSuperscript:
            b.X -= 0.4f * advanceOf(e, 1, u'*');
            break;
          case TSVGBaselineShift::bsPercentage:
            b.X -= shift->GetValue() * advanceOf(e, 1, u'*');
            break;
          case TSVGBaselineShift::bsLength:
            b.X -= shift->GetValue();
            break;
          default:
            break;
        }
      }
      if (ch.XIsSpecified) pos.X = ch.X;
      if (ch.YIsSpecified) pos.Y = ch.Y;
      pos.X += ch.DX;
      pos.Y += ch.DY;
      if (i == 0) start = pos;
      TSVGCustomText* d = DecoratedElement(e);
      if (d) {
        TDecorationLines& lines = decorations[d];
        const TPointF p = d->GetDecorationPoint(vertical ? TPointF(pos.X - b.X, pos.Y - b.Y) : pos);
        const bool jump = ch.XIsSpecified || ch.YIsSpecified || (vertical ? ch.DX != 0 : ch.DY != 0);
        if (lines.empty() || jump) lines.emplace_back();
        lines.back().push_back(p);
      }
      glyphs.push_back({e, c, scale, pos, b, ch.Rotate, ch.IsClipped});
      // A space has no ink to measure: it advances as a hyphen does.
      const bool space = c == u' ';
      const TSizeF box(advanceOf(e, scale, space ? u'-' : c), 0);
      pos = e->NextTextPosition(pos, TPointF(box.cx, lineHeightOf(e, scale)), c, e->GetKerning(),
                                space ? e->GetWordSpacing() : e->GetLetterSpacing());
      const bool runEnds = i + 1 == chunk.Chars.size() || chunk.Chars[i + 1].Element != e;
      if (runEnds) {
        if (d) decorations[d].back().push_back(d->GetDecorationPoint(vertical ? TPointF(pos.X - b.X, pos.Y) : pos));
        // The stored position runs one space ahead of the pen at the end
        // of every element's run.
        const TSizeF dash(advanceOf(e, 1, u'-'), 0);
        e->SetCurrentTextPosition(
            e->NextTextPosition(pos, TPointF(dash.cx, lineHeightOf(e, 1)), u' ', e->GetKerning(), e->GetWordSpacing()));
      }
    }
    // The anchor of the element that holds the chunk's first character
    // moves the whole chunk along the inline axis; on a path the
    // placement has anchored the glyphs already.
    float shift = 0;
    TSVGCustomText* first = chunk.Chars[0].Element;
    if (!first->IsOnPath()) {
      const float extent = vertical ? pos.Y - start.Y : pos.X - start.X;
      switch (first->GetTextAlign()) {
        case TSVGTextAlign::staCenter:
          shift = -extent / 2;
          break;
        case TSVGTextAlign::staTrailing:
          shift = -extent;
          break;
        default:
          break;
      }
    }
    const TPointF offset = vertical ? TPointF(0, shift) : TPointF(shift, 0);
    for (const TPlacedGlyph& g : glyphs) {
      if (g.Clipped || IsSpace(g.Char)) continue;
      const TPointF p(g.Position.X + offset.X, g.Position.Y + offset.Y);
      const H orientation = g.Element->GetGlyphOrientation(g.Char);
      const bool upright = orientation == H::ohNone || orientation == H::oh0Deg || orientation == H::oh180Deg;
      const TPointF t = upright ? p : TPointF(p.X - g.Baseline.X, p.Y - g.Baseline.Y);
      // The glyph's line box has its top at 0; the baseline lies half a
      // pixel above the box's baseline offset. Upright in a vertical line
      // the box's top stays at the pen.
      const float top = vertical && upright ? 0 : -g.Baseline.Y + 0.5f;
      const TMatrix m = g.Element->GetGlyphRotationMatrix(g.Char, g.Rotate, g.Baseline) *
                        TMatrix::CreateTranslation(-g.Baseline.X, top) * TMatrix::CreateTranslation(t.X, t.Y);
      if (filling) {
        g.Element->FFilledGlyphs.push_back({g.Char, Canvas->GetFont()->GetSize(), m});
      } else {
        outlineOf(g.Element, g.Scale, g.Char);
        if (outline->IsEmpty()) continue;
        if (IsTranslation(m))
          outline->Translate(m.m31, m.m32);
        else
          outline->ApplyMatrix(m);
        scratch->Assign(outline.get());
        SVGAppendPath(g.Element->GetGlyphPath(), scratch.get());
      }
    }
    for (auto& [d, lines] : decorations) {
      const float width = d->GetTextFont()->GetSize() * 0.04f;
      for (std::vector<TPointF>& line : lines) {
        for (TPointF& p : line) p = TPointF(p.X + offset.X, p.Y + offset.Y);
        AddLineOutline(d->GetDecorationPath(), line, width);
      }
    }
    // The next chunk without a position of its own follows the anchored
    // run; the stored position moves with the run.
    pos = TPointF(pos.X + offset.X, pos.Y + offset.Y);
    const TPointF stored = chunk.Chars.back().Element->GetCurrentTextPosition();
    chunk.Chars.back().Element->SetCurrentTextPosition(TPointF(stored.X + offset.X, stored.Y + offset.Y));
  }
  state.Restore();
  for (TSVGCustomText* e : elements) {
    e->FTextFontValid = false;
    TSVGPath* decoration = e->GetDecorationPath();
    if (!filling && !SVGIsPathEmpty(decoration)) SVGAppendPath(e->GetGlyphPath(), decoration);
    if (!filling) {
      const TRectF r = e->GetGlyphPath()->GetBounds();
      e->FTextWidth = r.Width();
      e->FTextHeight = r.Height();
    }
  }
}

bool TSVGCustomText::DoInternalDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  if (!GetTextParent()) LayoutText(Canvas);
  if (IsFillingText()) {
    // Text drawn as text: each glyph filled in the element's font with the
    // canvas brush, then the decoration lines.
    if (FFilledGlyphs.empty() && SVGIsPathEmpty(GetDecorationPath())) return false;
    if (Canvas->GetBrush()->GetKind() == SVGBrushKindNone) return true;
    const float opacity = GetAbsoluteOpacity();
    TSVGFontBase* font = Canvas->GetFont();
    TSVGCanvasStateScope state(Canvas);
    for (const TFilledGlyph& g : FFilledGlyphs) {
      SetGlyphFont(Canvas, this, 1);
      font->SetSize(g.Size);
      SVGFillTextAt(Canvas, String(1, g.Char), g.Matrix * aMatrix, opacity);
    }
    TSVGPath* decoration = GetDecorationPath();
    if (!SVGIsPathEmpty(decoration)) {
      System::TObjectPtr<TSVGPath> path(SVGNewDrawPath(decoration, TSVGFillRule::frNonZero));
      path->ApplyMatrix(aMatrix);
      SVGFillPath(Canvas, path.get(), opacity);
    }
    state.Restore();
    return true;
  }
  TSVGPath* glyphs = GetGlyphPath();
  if (SVGIsPathEmpty(glyphs)) return false;
  DrawPath(glyphs, aMatrix, Canvas, aRect);
  return true;
}

TSizeF TSVGCustomText::MeasureText(TSVGCanvas* Canvas) {
  TSVGCanvasStateScope state(Canvas);
  TSizeF size;
  size = DoMeasureText(Canvas);
  state.Restore();
  return size;
}

TSizeF TSVGCustomText::DoMeasureText(TSVGCanvas* Canvas) {
  if (FTextWidth != -1 && !IsFillingText()) return TSizeF(FTextWidth, FTextHeight);
  Canvas->GetFont()->Assign(GetTextFont());
  String text = GetText();
  bool title = true;
  float scale = 1;
  const TSVGFontVariant variant = GetTextFont()->GetFontVariant();
  if (variant != TSVGFontVariant::fvSmallCaps)
    for (System::Char& c : text) c = VariantChar(variant, c, title, scale);
  TSizeF size = text.empty() ? TSizeF(0, 0) : SVGTextExtent(Canvas, text);
  size.cx = SVGTextAdvance(Canvas, text);
  for (int i = 0; i < Count(); ++i)
    if (auto* child = dynamic_cast<TSVGCustomText*>(GetItem(i))) {
      const TSizeF s = child->DoMeasureText(Canvas);
      size.cx += s.cx;
      size.cy = std::max(size.cy, s.cy);
    }
  return size;
}

void TSVGCustomText::ConvertToPath(TSVGPath* Path, TSVGCanvas* Canvas, const String& Text, float X, float Y,
                                   TSVGTextAlign Align) {
  if (Text.empty()) return;
  TSVGCanvasStateScope state(Canvas);
  TSVGFontBase* font = Canvas->GetFont();
  font->Assign(GetTextFont());
  const float w = SVGTextAdvance(Canvas, Text);
  // The baseline of the outline added at the line top.
  const float baseline = SVGFontAscent(font);
  float left = 0;
  if (Align == TSVGTextAlign::staCenter)
    left = -w / 2;
  else if (Align == TSVGTextAlign::staTrailing)
    left = -w;
  System::TObjectPtr<TSVGPath> glyphs(System::New<TSVGPath>());
  SetGlyphFont(Canvas, this, 1);
  SVGTextToPath(glyphs.get(), Text, TPointF(0, 0), font);
  const float a = SVGAddDecorationBars(glyphs.get(), GetTextFont(), baseline,
                                       FTextHeight > 0 ? FTextHeight : SVGTextExtent(Canvas, Text).cy);
  if (X != 0 || Y != 0 || left != 0 || a != 0) glyphs->ApplyMatrix(TMatrix::CreateTranslation(X + left, Y - a));
  SVGAppendPath(Path, glyphs.get());
  state.Restore();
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
