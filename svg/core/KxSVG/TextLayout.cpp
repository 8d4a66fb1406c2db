// Text layout helpers shared by both builds: alignment, glyph advance,
// baseline, decoration line, glyph orientation and the choice between
// filling a run as a whole and glyph by glyph.
#include <cmath>
#include <mutex>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "svg/KxSVGFaces.h"
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Text.Internal.h"
#include "svg/types/KxSVGUtils.Keywords.h"

namespace KX_SVG_NAMESPACE {

using System::TMatrix;
using System::TPointF;

namespace {

using H = TSVGGlyphOrientationHorizontal;
using V = TSVGGlyphOrientationVertical;

TMatrix RotationAbout(float Degrees, const TPointF& Center) {
  return TMatrix::CreateTranslation(-Center.X, -Center.Y) *
         TMatrix::CreateRotation(Degrees * std::numbers::pi_v<float> / 180) *
         TMatrix::CreateTranslation(Center.X, Center.Y);
}

// The cell ascent of Font in pixels. The ratio of a face's ascent to its
// em height does not change with the size: it is kept per face, families
// and style for the process, so laying out many elements does not make a
// native font for each of them to read it.
float FaceAscent(TSVGFont* Font) {
  const float size = Font->GetSize();
  if (!(size > 0) || !std::isfinite(size)) return SVGFontAscent(Font);
  static std::mutex lock;
  static std::unordered_map<System::String, float> ratios;
  const System::String key =
      SVGFontFace(Font) + u"|" + Font->FamiliesToString() + u"|" + System::IntToStr(int64_t(Font->GetStyle().ToBits()));
  {
    std::lock_guard<std::mutex> guard(lock);
    auto it = ratios.find(key);
    if (it != ratios.end()) return it->second * size;
  }
  const float ratio = SVGFontAscent(Font) / size;
  std::lock_guard<std::mutex> guard(lock);
  if (ratios.size() >= 4096) ratios.clear();
  ratios[key] = ratio;
  return ratio * size;
}

}  // namespace

TSVGTextAlign TSVGCustomText::GetTextAlign() { return TSVGGraphicElement::GetTextAlign(); }

TSVGTextAlign TSVGText::GetTextAlign() {
  const TSVGTextAlign a = TSVGGraphicElement::GetTextAlign();
  if (GetDirection() != TSVGDirection::dirRightToLeft) return a;
  if (a == TSVGTextAlign::staLeading) return TSVGTextAlign::staTrailing;
  if (a == TSVGTextAlign::staTrailing) return TSVGTextAlign::staLeading;
  return a;
}

System::TRectF TSVGText::GetBoundsRect() {
  if (FTextBoxValid && FTextWidth >= 0) return FTextBox;
  const float x = GetX(0), y = GetY(0);
  if (FTextWidth >= 0 && FTextHeight >= 0) return System::TRectF(x, y - FTextHeight, x + FTextWidth, y);
  const float size = GetFont()->GetSize();
  const TMatrix& m = GetMatrix();
  return System::TRectF(x, y - size * m.m22 * 1.1f, x + float(GetText().size()) * size * m.m11, y);
}

TSVGTextAlign TSVGCustomTextContentChild::GetTextAlign() { return TSVGGraphicElement::GetTextAlign(); }

System::TRectF TSVGCustomTextContentChild::GetBoundsRect() {
  TSVGCustomText* text = this;
  while (auto* p = dynamic_cast<TSVGCustomText*>(text->GetParent())) text = p;
  if (text == this) return TSVGCustomText::GetBoundsRect();
  return text->GetBoundsRect();
}

const Kx::TKxFace* SVGTextFace(TSVGFontBase* Font) {
  const TSVGFrameworkFontStyles style = Font->GetStyle();
  return Kx::KxFindFace(SVGFontFace(Font), style.Contains(TSVGFrameworkFontStyle::fsBold),
                        style.Contains(TSVGFrameworkFontStyle::fsItalic));
}

namespace {

// The index of the first available family of Families (their count when
// none is) and whether fontconfig's face for it in the style is of that
// family. Kept per list and style for the process: the answer asks
// fontconfig.
std::pair<int, bool> FirstAvailableFamily(System::TStrings* Families, bool Bold, bool Italic) {
  static std::mutex lock;
  static std::unordered_map<System::String, std::pair<int, bool>> known;
  System::String key = Bold ? u"b" : u"-";
  key += Italic ? u"i" : u"-";
  for (int i = 0; i < Families->Count(); ++i) {
    key += u'\n';
    key += Families->GetStrings(i);
  }
  {
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = known.find(key); it != known.end()) return it->second;
  }
  std::pair<int, bool> result{Families->Count(), false};
  for (int i = 0; i < Families->Count(); ++i) {
    const System::String family = Families->GetStrings(i);
    if (!TSVGFont::IsFontFamilyAvailable(family)) continue;
    const Kx::TKxFace* face = Kx::KxFindFace(family, Bold, Italic);
    result = {i, face && Kx::KxFaceMetrics(face).Named};
    break;
  }
  std::lock_guard<std::mutex> guard(lock);
  if (known.size() >= 4096) known.clear();
  known[key] = result;
  return result;
}

}  // namespace

float SVGSpaceAdvance(TSVGCustomText* Element, const Kx::TKxFace* Face) {
  if (!Face) return -1;
  // The list of the element that sets the families; a font named by the
  // face alone (no list) is its own.
  TSVGGraphicElement* setter = Element;
  while (setter->IsInherited(TSVGStyleProperty::ipFontFamily))
    if (TSVGGraphicElement* parent = setter->GetGraphicParent())
      setter = parent;
    else
      break;
  System::TStrings* families = (setter == Element ? Element->GetTextFont() : setter->GetFont())->GetFamilies();
  if (families->Count() == 0) return Kx::KxFaceMetrics(Face).SpaceAdvance;
  // The list is tried in order: the first available family is drawn with,
  // and is its own when fontconfig's face for it is of that family (with
  // none available the generic face stands in). A family before it, or it,
  // that the document supplies a font for is that font's stand-in.
  const TSVGFrameworkFontStyles style = Element->GetTextFont()->GetStyle();
  const auto [chosen, own] = FirstAvailableFamily(families, style.Contains(TSVGFrameworkFontStyle::fsBold),
                                                  style.Contains(TSVGFrameworkFontStyle::fsItalic));
  for (int i = 0; i <= chosen && i < families->Count(); ++i)
    for (TSVGDocument* d = Element->GetOwner(); d; d = d->GetOwner())
      for (const System::String& declared : d->GetFontFaceFamilies())
        if (System::SameText(declared, families->GetStrings(i))) return -1;
  return own ? Kx::KxFaceMetrics(Face).SpaceAdvance : -1;
}

TPointF TSVGCustomText::NextTextPosition(const TPointF& Old, const TPointF& K, System::Char aChar,
                                         TSVGStylePropertyAutoLength* aKerning, TSVGStylePropertyAutoLength* aSpacing) {
  TPointF p = Old;
  float advance = 0;
  if (!IsVertical()) {
    const H h = GetGlyphOrientationHorizontal();
    advance = (h == H::oh90Deg || h == H::oh270Deg) ? K.Y : K.X;
  } else {
    switch (GetGlyphOrientationVertical()) {
      case V::ov0Deg:
      case V::ov180Deg:
        advance = K.Y;
        break;
      case V::ov90Deg:
      case V::ov270Deg:
        advance = K.X;
        break;
      default:
        advance = aChar < 255 ? K.X : K.Y;
        break;
    }
  }
  // A kerning length adjusts the advance (SVG 1.1 10.11): 0 is none.
  if (aKerning && !aKerning->GetAutomatic()) advance += aKerning->GetValue();
  if (aSpacing && !aSpacing->GetAutomatic()) advance += aSpacing->GetValue();
  (IsVertical() ? p.Y : p.X) += advance;
  return p;
}

TPointF TSVGCustomText::GetBaseline(TSVGCustomText* aText) {
  TSVGFont* font = aText->GetTextFont();
  const float size = font->GetSize();
  TPointF b(0, FaceAscent(font) + 0.5f);
  // Only horizontal shifts move the baseline here: vertical text is laid
  // out glyph by glyph with the canvas.
  if (aText->IsVertical()) return b;
  TSVGBaselineShiftLength* shift = aText->GetBaselineShift();
  switch (shift->GetShift()) {
    case TSVGBaselineShift::bsSubscript:
      b.Y -= 0.4f * size;
      break;
    case TSVGBaselineShift::bsSuperscript:
      b.Y += 0.4f * size;
      break;
    case TSVGBaselineShift::bsPercentage:
      b.Y += shift->GetValue() * size;
      break;
    case TSVGBaselineShift::bsLength:
      b.Y += shift->GetValue();
      break;
    default:
      break;
  }
  return b;
}

TPointF TSVGCustomTextContentChild::GetBaseline(TSVGCustomText* aText) {
  if (TSVGCustomText* p = GetTextParent()) return p->GetBaseline(aText);
  return TSVGCustomText::GetBaseline(aText);
}

namespace {

// Where the Kind line of Font's face lies (its centre, upwards from the
// baseline) and how thick it is, in ems. Without a readable face: underline
// 0.06 em below the baseline, line-through a third of an em above it,
// overline at 0.85 em, each 0.04 em thick.
void DecorationLine(TSVGFont* Font, TSVGTextDecoration Kind, float& Position, float& Thickness) {
  const Kx::TKxFace* face = SVGTextFace(Font);
  if (!face) {
    Thickness = 0.04f;
    Position = Kind == TSVGTextDecoration::tdUnderline  ? -0.06f
               : Kind == TSVGTextDecoration::tdOverline ? 0.85f
                                                        : 1.0f / 3;
    return;
  }
  const Kx::TKxFaceMetrics& m = Kx::KxFaceMetrics(face);
  switch (Kind) {
    case TSVGTextDecoration::tdLineThrough:
      Position = m.StrikeoutPosition;
      Thickness = m.StrikeoutThickness;
      break;
    case TSVGTextDecoration::tdOverline:
      Position = m.Ascender;
      Thickness = m.UnderlineThickness;
      break;
    default:
      Position = m.UnderlinePosition;
      Thickness = m.UnderlineThickness;
      break;
  }
}

}  // namespace

TPointF TSVGCustomText::GetDecorationPoint(const TPointF& P, TSVGTextDecoration Kind) {
  TSVGFont* font = GetTextFont();
  float position = 0, thickness = 0;
  DecorationLine(font, Kind, position, thickness);
  const float offset = position * font->GetSize();
  // Across a vertical line "up" is to the right.
  return IsVertical() ? TPointF(P.X + offset, P.Y) : TPointF(P.X, P.Y - offset);
}

float TSVGCustomText::GetDecorationThickness(TSVGTextDecoration Kind) {
  TSVGFont* font = GetTextFont();
  float position = 0, thickness = 0;
  DecorationLine(font, Kind, position, thickness);
  return thickness * font->GetSize();
}

TSVGGlyphOrientationHorizontal TSVGCustomText::GetGlyphOrientation(System::Char aChar) {
  if (!IsVertical()) return GetGlyphOrientationHorizontal();
  switch (GetGlyphOrientationVertical()) {
    case V::ov0Deg:
      return H::oh0Deg;
    case V::ov90Deg:
      return H::oh90Deg;
    case V::ov180Deg:
      return H::oh180Deg;
    case V::ov270Deg:
      return H::oh270Deg;
    default:
      return aChar > 254 ? H::oh0Deg : H::oh90Deg;
  }
}

TMatrix TSVGCustomText::GetGlyphRotationMatrix(System::Char aChar, float Angle, const TPointF& Center) {
  TMatrix m = TMatrix::Identity();
  switch (GetGlyphOrientation(aChar)) {
    case H::oh90Deg:
      m = RotationAbout(90, Center);
      break;
    case H::oh270Deg:
      m = RotationAbout(270, Center);
      break;
    default:  // none, 0 and 180 degrees draw upright
      break;
  }
  if (Angle != 0) m = RotationAbout(Angle, Center) * m;
  return m;
}

bool TSVGCustomText::ShouldDrawTextAllAtOnce() {
  if (GetOptions().Contains(TSVGOption::soNoOptimizeFillSimpleText)) return false;
  for (TSVGLengths* list : {FX.get(), FY.get(), FDX.get(), FDY.get()})
    if (list->Count() > 1) return false;
  if (!FRotate.empty()) return false;
  if (GetGlyphOrientationVertical() != V::ovAuto) return false;
  const TSVGFontVariant variant = GetTextFont()->GetFontVariant();
  if (variant == TSVGFontVariant::fvSmallCaps || variant == TSVGFontVariant::fvTitleCase) return false;
  return !IsVertical();
}

bool TSVGCustomTextContentChild::ShouldDrawTextAllAtOnce() {
  if (!TSVGCustomText::ShouldDrawTextAllAtOnce()) return false;
  TSVGCustomText* p = GetTextParent();
  return !p || p->ShouldDrawTextAllAtOnce();
}

}  // namespace KX_SVG_NAMESPACE
