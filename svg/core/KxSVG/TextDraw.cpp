// Drawing text: the outermost text element lays out the chunks of its
// subtree into glyph outlines per element (or, when text is drawn as text,
// into glyphs filled one by one); each element then paints its own glyphs.
#include <algorithm>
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

// A decoration line: the text element that draws it and its kind.
using TDecoration = std::pair<TSVGCustomText*, TSVGTextDecoration>;

// The decorations a glyph of Element has: each one that Element or an
// ancestor sets itself (decorations add up, CSS 2 16.3.1), drawn by the
// element that sets it, or by Outermost for an ancestor that is no text
// element. A kind set at several levels is drawn once, by the nearest.
std::vector<TDecoration> Decorations(TSVGCustomText* Element, TSVGCustomText* Outermost) {
  std::vector<TDecoration> result;
  for (auto* a = static_cast<TSVGElement*>(Element); a; a = a->GetParent()) {
    auto* g = dynamic_cast<TSVGGraphicElement*>(a);
    if (!g || g->IsInherited(TSVGStyleProperty::ipTextDecoration)) continue;
    auto* text = dynamic_cast<TSVGCustomText*>(g);
    TSVGFont* font = text ? text->GetTextFont() : g->GetFont();
    TSVGCustomText* owner = text ? text : Outermost;
    auto add = [&](TSVGTextDecoration Kind, bool Set) {
      if (!Set) return;
      for (const TDecoration& d : result)
        if (d.second == Kind) return;
      result.emplace_back(owner, Kind);
    };
    const TSVGFrameworkFontStyles style = font->GetStyle();
    add(TSVGTextDecoration::tdUnderline, style.Contains(TSVGFrameworkFontStyle::fsUnderline));
    add(TSVGTextDecoration::tdOverline, font->GetExtendStyles().Contains(TExtendedFontStyle::fsOverline));
    add(TSVGTextDecoration::tdLineThrough, style.Contains(TSVGFrameworkFontStyle::fsStrikeOut));
  }
  return result;
}

// The sizes glyph outlines are made at: the drawn size within these bounds.
constexpr float kSmallestOutlineSize = 1;
constexpr float kLargestOutlineSize = 2048;

// How much M enlarges areas' sides on average (1 for a degenerate or
// undefined matrix).
float DeviceScaleOf(const TMatrix& M) {
  const float s = std::sqrt(std::fabs(M.m11 * M.m22 - M.m12 * M.m21));
  return s > 0 && std::isfinite(s) ? s : 1;
}

bool IsTranslation(const TMatrix& M) {
  return std::fabs(M.m11 - 1) < 0.00001f && std::fabs(M.m22 - 1) < 0.00001f && std::fabs(M.m12) < 0.00001f &&
         std::fabs(M.m21) < 0.00001f;
}

String SizeKey(float Size) {
  uint32_t bits = 0;
  std::memcpy(&bits, &Size, sizeof bits);
  return System::IntToStr(int64_t(bits)) + u"|";
}

// Sets a font's size for the life of the scope.
class TFontSizeScope {
public:
  TFontSizeScope(TSVGFontBase* Font, float Size) : FFont(Font), FSize(Font->GetSize()) { Font->SetSize(Size); }
  ~TFontSizeScope() { FFont->SetSize(FSize); }
  TFontSizeScope(const TFontSizeScope&) = delete;
  TFontSizeScope& operator=(const TFontSizeScope&) = delete;

private:
  TSVGFontBase* FFont;
  float FSize;
};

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

void TSVGCustomText::LayoutText(TSVGCanvas* Canvas, float DeviceScale) {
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
  // the element's font at Scale (or the outline size), then the
  // character.
  std::map<std::pair<TSVGCustomText*, float>, std::pair<String, String>> keys;
  const float deviceScale = DeviceScale > 0 && std::isfinite(DeviceScale) ? DeviceScale : 1;
  // The size E's glyphs at Scale are outlined at.
  auto outlineSize = [&](TSVGCustomText* E, float Scale) {
    return std::clamp(E->GetTextFont()->GetSize() * Scale * deviceScale, kSmallestOutlineSize, kLargestOutlineSize);
  };
  auto glyphKey = [&](TSVGCustomText* E, float Scale, System::Char C, bool AtOutlineSize = false) {
    auto it = keys.find({E, Scale});
    if (it == keys.end()) {
      useFont(E, Scale);
      TSVGFontBase* font = Canvas->GetFont();
      const String face = SVGFontFace(font) + u"|" + E->GetTextFont()->FamiliesToString() + u"|" +
                          System::IntToStr(int64_t(font->GetStyle().ToBits())) + u"|";
      it = keys.emplace(std::pair{E, Scale}, std::pair{face, SizeKey(font->GetSize())}).first;
    }
    return it->second.first + (AtOutlineSize ? SizeKey(outlineSize(E, Scale)) : it->second.second) + String(1, C);
  };
  // The face of each element's font, read once per layout.
  std::map<TSVGCustomText*, const Kx::TKxFace*> faces;
  auto faceOf = [&](TSVGCustomText* E) {
    auto it = faces.find(E);
    if (it == faces.end()) {
      useFont(E, 1);
      it = faces.emplace(E, SVGTextFace(Canvas->GetFont())).first;
    }
    return it->second;
  };
  // The advance of C measured on the canvas.
  auto measuredAdvanceOf = [&](TSVGCustomText* E, float Scale, System::Char C) {
    const String key = glyphKey(E, Scale, C);
    float w = 0;
    if (GlyphCache().FindAdvance(key, w)) return w;
    useFont(E, Scale);
    w = SVGTextAdvance(Canvas, String(1, C));
    GlyphCache().StoreAdvance(key, w);
    return w;
  };
  // A glyph advances by its design advance in the face (measured on the
  // canvas where the face has no glyph for it, so another face shows it).
  auto advanceOf = [&](TSVGCustomText* E, float Scale, System::Char C) {
    if (const Kx::TKxFace* face = faceOf(E))
      if (const float a = Kx::KxFaceAdvance(face, C); a >= 0) return a * E->GetTextFont()->GetSize() * Scale;
    return measuredAdvanceOf(E, Scale, C);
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
    const String key = glyphKey(E, Scale, C, true);
    if (GlyphCache().FindOutline(key, outline.get())) return;
    useFont(E, Scale);
    scratch->Clear();
    {
      TFontSizeScope size(Canvas->GetFont(), outlineSize(E, Scale));
      SVGTextToPath(scratch.get(), String(1, C), TPointF(0, 0), Canvas->GetFont());
    }
    outline->Assign(scratch.get());
    GlyphCache().StoreOutline(key, outline.get());
  };
  std::map<TSVGCustomText*, bool> onPath;
  for (TSVGCustomText* e : elements) onPath[e] = !vertical && e->IsOnPath();
  // A space advances by the face's own space, else by a hyphen's width.
  std::map<TSVGCustomText*, float> spaces;
  auto spaceOf = [&](TSVGCustomText* E, float Scale) {
    auto it = spaces.find(E);
    if (it == spaces.end()) it = spaces.emplace(E, SVGSpaceAdvance(E, faceOf(E))).first;
    if (it->second >= 0) return it->second * E->GetTextFont()->GetSize() * Scale;
    return measuredAdvanceOf(E, Scale, u'-');
  };
  std::map<TSVGCustomText*, std::vector<TDecoration>> decorationsOf;
  for (TSVGCustomText* e : elements) decorationsOf[e] = Decorations(e, this);
  for (const TSVGTextChunk& chunk : chunks) {
    if (chunk.Chars.empty()) continue;
    std::vector<TPlacedGlyph> glyphs;
    glyphs.reserve(chunk.Chars.size());
    std::map<TDecoration, TDecorationLines> decorations;
    TPointF start;
    // The glyph before, for the font's pair kerning.
    TSVGCustomText* previous = nullptr;
    System::Char previousChar = 0;
    float previousScale = 0;
    // The spacing added after the last glyph: letter-spacing goes between
    // characters, so the anchor does not count it after the last one.
    float trailingSpacing = 0;
    for (std::size_t i = 0; i < chunk.Chars.size(); ++i) {
      const TSVGCharChunk& ch = chunk.Chars[i];
      TSVGCustomText* e = ch.Element;
      float scale = 1;
      const System::Char c = VariantChar(e->GetTextFont()->GetFontVariant(), chunk.Text[i], title, scale);
      const float size = e->GetTextFont()->GetSize();
      // A font size of 0 shows nothing and does not advance.
      const bool shown = size > 0 && std::isfinite(size);
      if (shown && previous == e && previousScale == scale && !vertical && !onPath[e] &&
          e->GetKerning()->GetAutomatic())
        if (const Kx::TKxFace* face = faceOf(e)) pos.X += Kx::KxFaceKerning(face, previousChar, c) * size * scale;
      const bool jump = ch.XIsSpecified || ch.YIsSpecified || (vertical ? ch.DX != 0 : ch.DY != 0);
      if (ch.XIsSpecified) pos.X = ch.X;
      if (ch.YIsSpecified) pos.Y = ch.Y;
      pos.X += ch.DX;
      pos.Y += ch.DY;
      if (i == 0) start = pos;
      previous = shown ? e : nullptr;
      previousChar = c;
      previousScale = scale;
      if (!shown) continue;
      TPointF b = e->GetBaseline(e);
      if (scale != 1) b.Y *= scale;
      // A space has no ink to measure: it advances by the face's space.
      const bool space = c == u' ';
      const float advance = space ? spaceOf(e, scale) : advanceOf(e, scale, c);
      // On a path a glyph's point is its centre: the glyph is drawn half
      // its width before it.
      if (onPath[e]) b.X = advance / 2;
      // An upright glyph of a vertical line stands centred across the
      // line, its cell's top at the pen.
      const H orientation = e->GetGlyphOrientation(c);
      const bool upright = orientation == H::ohNone || orientation == H::oh0Deg || orientation == H::oh180Deg;
      if (vertical && upright) b.X += advance / 2;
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
      const std::vector<TDecoration>& own = decorationsOf[e];
      for (const TDecoration& d : own) {
        TDecorationLines& lines = decorations[d];
        if (lines.empty() || jump) lines.emplace_back();
        lines.back().push_back(vertical ? TPointF(pos.X - b.X, pos.Y - b.Y) : pos);
      }
      glyphs.push_back({e, c, scale, pos, b, ch.Rotate, ch.IsClipped});
      TSVGStylePropertyAutoLength* spacing = space ? e->GetWordSpacing() : e->GetLetterSpacing();
      pos = e->NextTextPosition(pos, TPointF(advance, lineHeightOf(e, scale)), c, e->GetKerning(), spacing);
      trailingSpacing = !space && !spacing->GetAutomatic() ? spacing->GetValue() : 0;
      // Every glyph extends the lines to its advance, so a line runs
      // under glyphs that dy moves too.
      for (const TDecoration& d : own) decorations[d].back().push_back(vertical ? TPointF(pos.X - b.X, pos.Y) : pos);
      const bool runEnds = i + 1 == chunk.Chars.size() || chunk.Chars[i + 1].Element != e;
      if (runEnds) {
        // The stored position runs one space ahead of the pen at the end
        // of every element's run.
        e->SetCurrentTextPosition(e->NextTextPosition(pos, TPointF(spaceOf(e, 1), lineHeightOf(e, 1)), u' ',
                                                      e->GetKerning(), e->GetWordSpacing()));
      }
    }
    // The anchor of the element that holds the chunk's first character
    // moves the whole chunk along the inline axis; on a path the
    // placement has anchored the glyphs already.
    float shift = 0;
    TSVGCustomText* first = chunk.Chars[0].Element;
    if (!first->IsOnPath()) {
      const float extent = (vertical ? pos.Y - start.Y : pos.X - start.X) - trailingSpacing;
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
        useFont(g.Element, g.Scale);
        g.Element->FFilledGlyphs.push_back({g.Char, Canvas->GetFont()->GetSize(), m});
      } else {
        // Outlines are made at the drawn size and scaled to the user
        // space's.
        outlineOf(g.Element, g.Scale, g.Char);
        if (outline->IsEmpty()) continue;
        const float size = g.Element->GetTextFont()->GetSize() * g.Scale;
        const float s = size / outlineSize(g.Element, g.Scale);
        if (s != 1)
          outline->ApplyMatrix(TMatrix::CreateScaling(s, s) * m);
        else if (IsTranslation(m))
          outline->Translate(m.m31, m.m32);
        else
          outline->ApplyMatrix(m);
        scratch->Assign(outline.get());
        SVGAppendPath(g.Element->GetGlyphPath(), scratch.get());
      }
    }
    for (auto& [d, lines] : decorations) {
      const float width = d.first->GetDecorationThickness(d.second);
      const TPointF line = d.first->GetDecorationPoint(TPointF(0, 0), d.second);
      for (std::vector<TPointF>& points : lines) {
        for (TPointF& p : points) p = TPointF(p.X + offset.X + line.X, p.Y + offset.Y + line.Y);
        AddLineOutline(d.first->GetDecorationPath(), points, width);
      }
    }
    // The next chunk without a position of its own follows the anchored
    // run; the stored position moves with the run.
    pos = TPointF(pos.X + offset.X, pos.Y + offset.Y);
    const TPointF stored = chunk.Chars.back().Element->GetCurrentTextPosition();
    chunk.Chars.back().Element->SetCurrentTextPosition(TPointF(stored.X + offset.X, stored.Y + offset.Y));
  }
  state.Restore();
  FTextBoxValid = false;
  for (TSVGCustomText* e : elements) {
    e->FTextFontValid = false;
    TSVGPath* decoration = e->GetDecorationPath();
    if (!filling && !SVGIsPathEmpty(decoration)) SVGAppendPath(e->GetGlyphPath(), decoration);
    if (!filling) {
      const TRectF r = e->GetGlyphPath()->GetBounds();
      e->FTextWidth = r.Width();
      e->FTextHeight = r.Height();
      if (!SVGIsPathEmpty(e->GetGlyphPath())) {
        FTextBox = FTextBoxValid ? TRectF::Union(FTextBox, r) : r;
        FTextBoxValid = true;
      }
    }
  }
}

bool TSVGCustomText::DoInternalDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  if (!GetTextParent()) LayoutText(Canvas, DeviceScaleOf(aMatrix));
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
  if (Text.empty() || !SVGCanvasOutlinesText()) return;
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
  if (!GetTextParent() && Canvas) LayoutText(Canvas, DeviceScaleOf(aMatrix));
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
