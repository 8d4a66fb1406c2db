/*
 * Brushes, pens and fonts of SVG painting: opacity is kept within 0..1 and folded into the alpha
 * byte of the color on request. Inherit flags come from a handler or else from the paint owner.
 * The pen creates its dash offset, dash-unit record and handler block only on first use. It turns
 * dash-array text into pixel dashes through the unit factors and writes them back in each dash's
 * preferred unit. The font picks the first available family from its list and writes the list
 * back, quoting names that would not read back unchanged.
 */
#include "svg/types/KxSVGTypes.Paint.h"

#include <cstdint>

#include "platform/rtl/System.Math.h"
#include "platform/rtl/System.Scopes.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Text.Internal.h"
#include "svg/types/KxSVGUtils.Writers.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::StringView;

namespace {

// Opacities are kept within 0..1; NaN counts as fully transparent.
float ClampOpacity(float Value) {
  // NaN fails the comparison and becomes 0. -0.5 becomes 0 and 1.2 becomes 1.
  if (!(Value >= 0)) return 0;
  return Value > 1 ? 1 : Value;
}

// Color with its alpha byte replaced by Round(Opacity * 255); Opacity is
// within 0..1 already.
uint32_t ColorWithOpacity(uint32_t Color, float Opacity) {
  // Only the low 24 bits of Color survive. An opacity of 0.2 gives an alpha of 51.
  return (uint32_t(System::Round(double(Opacity) * 255)) << 24) | (Color & 0x00FFFFFFu);
}

// Whether a family name reads back unchanged without quotes: a CSS
// identifier of letters, digits, '-' and '_' (and any character beyond
// ASCII) that starts with neither a digit nor '-' and a digit. An empty name
// stays empty either way.
bool IsPlainName(StringView Name) {
  // Any character outside the allowed set, such as a space, makes the name need quotes.
  for (System::Char c : Name) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
                       c == u'_' || c >= 0x80;
    if (!plain) return false;
  }
  const auto isDigit = [](System::Char c) { return c >= u'0' && c <= u'9'; };
  // "12px" is rejected, and so is "-2x"; "-x" passes.
  if (!Name.empty() && isDigit(Name[0])) return false;
  if (Name.size() >= 2 && Name[0] == u'-' && isDigit(Name[1])) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// TSVGBrush

void TSVGBrush::DeclarePublished(System::TPublished<TSVGBrush>& p) {
  p.Property(u"Color", &TSVGBrushBase::GetColor, &TSVGBrushBase::SetColor).Stored([](TSVGBrush* b) {
    // Written only when the color is its own and not the default.
    return b->GetColor() != b->GetDefaultColor() && !b->GetParentColor();
  });
  p.Property(u"Opacity", &TSVGBrush::GetOpacity, &TSVGBrush::SetOpacity).Stored([](TSVGBrush* b) {
    // Compares the raw fields: the value a reader sets first is the default it was created with.
    return b->FOpacity != b->FDefaultOpacity && !b->GetParentOpacity();
  });
  p.Property(u"Kind", &TSVGBrushBase::GetKind, &TSVGBrush::SetKind).Stored([](TSVGBrush* b) {
    return b->GetKind() != b->GetDefaultKind();
  });
  p.Property(u"URI", &TSVGBrush::GetURI, &TSVGBrush::SetURI);
}

void TSVGBrush::Assign(System::TPersistent* Source) {
  // Copied before the inherited Assign, which fires the change for the whole copy.
  if (auto* src = dynamic_cast<TSVGBrush*>(Source)) {
    FDefaultOpacity = src->FDefaultOpacity;
    FOpacity = src->FOpacity;
    FURI = src->FURI;
  }
  inherited::Assign(Source);
}

void TSVGBrush::SetKind(TSVGBrushKind Value) {
  if (Value == GetKind()) return;
  // Kinds none and solid drop any reference, so a later change of kind does not pick up an old
  // URI.
  if (Value == SVGBrushKindNone || Value == SVGBrushKindSolid) FURI = TSVGSharedText();
  inherited::SetKind(Value);
}

// Each setter fires its own change when its value differs.
void TSVGBrush::Clear() {
  SetColor(0xFF000000u);
  SetURI(String());
  SetOpacity(FDefaultOpacity);
  SetKind(SVGBrushKindSolid);
}

// Opacity 0.2 sets the color's alpha to 51 and leaves its RGB.
void TSVGBrush::UpdateColorOpacity() { SetColor(ColorWithOpacity(GetColor(), FOpacity)); }

void TSVGBrush::SetOpacity(float Value) {
  if (Value == FOpacity) return;
  // The early return compares the unclamped value, so setting 1.5 again when 1 is stored fires
  // Changed again.
  FOpacity = ClampOpacity(Value);
  Changed();
}

// The default is clamped but no change is fired.
void TSVGBrush::SetDefaultOpacity(float Value) { FDefaultOpacity = ClampOpacity(Value); }

void TSVGBrush::SetURI(const String& Value) {
  if (Value == FURI.Get()) return;
  FURI = TSVGSharedText(Value);
  Changed();
}

const TSVGIsInheritedEvent& TSVGBrush::GetOnIsInherited() const {
  static const TSVGIsInheritedEvent none;
  // A shared empty handler stands in when none was set, so callers can test it without a null
  // check.
  return FOnIsInherited ? *FOnIsInherited : none;
}

void TSVGBrush::SetOnIsInherited(TSVGIsInheritedEvent Value) {
  // An empty handler frees its holder, and an existing holder is reused.
  if (!Value)
    FOnIsInherited.reset();
  else if (FOnIsInherited)
    *FOnIsInherited = std::move(Value);
  else
    FOnIsInherited = std::make_unique<TSVGIsInheritedEvent>(std::move(Value));
}

bool TSVGBrush::GetIsInherited(TSVGStyleProperty aProperty) const {
  // A handler takes precedence over the paint owner. With neither, the property does not inherit.
  bool result = false;
  if (FOnIsInherited)
    (*FOnIsInherited)(const_cast<TSVGBrush*>(this), aProperty, result);
  else if (FPaintOwner)
    result = FPaintOwner->PaintIsInherited(aProperty);
  return result;
}

// ---------------------------------------------------------------------------
// TSVGPen

TSVGPen::~TSVGPen() { System::Free(FSVGDashOffset); }

void TSVGPen::PublishKind(System::TPublished<TSVGPen>& p) {
  p.Property(u"Kind", &TSVGPenBase::GetKind, &TSVGPen::SetKind).Stored([](TSVGPen* s) {
    return s->GetKind() != s->GetDefaultKind();
  });
}

void TSVGPen::PublishURI(System::TPublished<TSVGPen>& p) { p.Property(u"URI", &TSVGPen::GetURI, &TSVGPen::SetURI); }

void TSVGPen::PublishOpacityAndUnits(System::TPublished<TSVGPen>& p) {
  // Stored only when the pen's own opacity differs from its default.
  p.Property(u"Opacity", &TSVGPen::GetOpacity, &TSVGPen::SetOpacity).Stored([](TSVGPen* s) {
    return s->FOpacity != s->FDefaultOpacity && !s->GetParentOpacity();
  });
  p.Property(u"ThicknessIsPercent", &TSVGPen::GetThicknessIsPercent, &TSVGPen::SetThicknessIsPercent);
  p.Property(u"ThicknessPreferredUnit", &TSVGPen::GetThicknessPreferredUnit, &TSVGPen::SetThicknessPreferredUnit);
}

void TSVGPen::PublishSVGDashes(System::TPublished<TSVGPen>& p) {
  p.Property(u"SVGDashOffset", &TSVGPen::GetSVGDashOffset, &TSVGPen::SetSVGDashOffset).Stored([](TSVGPen* s) {
    // An offset never created, zero, or inherited is not written.
    return s->FSVGDashOffset && s->FSVGDashOffset->GetRaw() != 0 && !s->GetParentDashOffset();
  });
  p.Property(u"CustomDashArray", &TSVGPen::GetCustomDashArray, &TSVGPen::SetCustomDashArray).Stored([](TSVGPen* s) {
    return s->IsCustomDashArrayStored();
  });
}

void TSVGPen::PublishStrokeGeometry(System::TPublished<TSVGPen>& p) {
  // Join and Dash have defaults and are written unless inherited.
  p.Property(u"Join", &TSVGPenBase::GetJoin, &TSVGPenBase::SetJoin).Default(SVGStrokeJoinMiter).Stored([](TSVGPen* s) {
    return !s->GetParentLineJoin();
  });
  p.Property(u"Dash", &TSVGPenBase::GetDash, &TSVGPenBase::SetDash).Default(SVGStrokeDashSolid).Stored([](TSVGPen* s) {
    return !s->GetParentDasharray();
  });
  p.Property(u"MiterLimit", &TSVGPenBase::GetMiterLimit, &TSVGPenBase::SetMiterLimit).Stored([](TSVGPen* s) {
    // 4 and 1 are the values below which the miter limit and the thickness are not written.
    return s->GetMiterLimit() != 4 && !s->GetParentMiterLimit();
  });
  p.Property(u"Color", &TSVGPenBase::GetColor, &TSVGPenBase::SetColor).Stored([](TSVGPen* s) {
    return s->GetColor() != s->GetDefaultColor() && !s->GetParentColor();
  });
  p.Property(u"Thickness", &TSVGPenBase::GetThickness, &TSVGPenBase::SetThickness).Stored([](TSVGPen* s) {
    return s->GetThickness() != 1 && !s->GetParentThickness();
  });
}

TSVGPen::TDashUnits& TSVGPen::DashUnits() {
  // Created on first write, so pens without custom dashes carry no unit lists.
  if (!FDashUnits) FDashUnits = std::make_unique<TDashUnits>();
  return *FDashUnits;
}

const std::vector<bool>& TSVGPen::GetDashArrayIsPercent() const {
  static const std::vector<bool> none;
  // Returns a shared empty list when there is no record, without creating one.
  return FDashUnits ? FDashUnits->IsPercent : none;
}

void TSVGPen::SetDashArrayIsPercent(const std::vector<bool>& Value) {
  // Setting an empty list on a pen that has no record creates none.
  if (Value.empty() && !FDashUnits) return;
  DashUnits().IsPercent = Value;
}

const TSVGUnits& TSVGPen::GetDashArrayPreferredUnits() const {
  static const TSVGUnits none;
  return FDashUnits ? FDashUnits->PreferredUnits : none;
}

void TSVGPen::SetDashArrayPreferredUnits(const TSVGUnits& Value) {
  if (Value.empty() && !FDashUnits) return;
  DashUnits().PreferredUnits = Value;
}

void TSVGPen::Assign(System::TPersistent* Source) {
  if (auto* src = dynamic_cast<TSVGPen*>(Source)) {
    FDefaultOpacity = src->FDefaultOpacity;
    FOpacity = src->FOpacity;
    FURI = src->FURI;
    // An offset neither pen has made is the default on both sides: only
    // the change its copy would signal remains.
    if (FSVGDashOffset || src->FSVGDashOffset)
      GetSVGDashOffset()->Assign(src->GetSVGDashOffset());
    else
      Changed();
    FThicknessIsPercent = src->FThicknessIsPercent;
    FThicknessPreferredUnit = src->FThicknessPreferredUnit;
    // The source's dash units are copied, or this pen's are dropped so that no stale units remain.
    if (src->FDashUnits)
      DashUnits() = *src->FDashUnits;
    else
      ClearDashUnits();
  }
  inherited::Assign(Source);
}

void TSVGPen::SetKind(TSVGBrushKind Value) {
  if (Value == GetKind()) return;
  // Same rule as the brush: none and solid drop the reference.
  if (Value == SVGBrushKindNone || Value == SVGBrushKindSolid) FURI = TSVGSharedText();
  inherited::SetKind(Value);
}

TSVGPen::THandlers& TSVGPen::Handlers() {
  // Created on first use, like the dash units.
  if (!FHandlers) FHandlers = std::make_unique<THandlers>();
  return *FHandlers;
}

const TSVGUnitFactorsEvent& TSVGPen::GetOnUnitFactors() const {
  static const TSVGUnitFactorsEvent none;
  return FHandlers ? FHandlers->OnUnitFactors : none;
}

void TSVGPen::SetOnUnitFactors(TSVGUnitFactorsEvent Value) {
  // Clearing a handler on a pen that has none creates no block.
  if (!Value && !FHandlers) return;
  Handlers().OnUnitFactors = std::move(Value);
}

const TSVGIsInheritedEvent& TSVGPen::GetOnIsInherited() const {
  static const TSVGIsInheritedEvent none;
  return FHandlers ? FHandlers->OnIsInherited : none;
}

void TSVGPen::SetOnIsInherited(TSVGIsInheritedEvent Value) {
  if (!Value && !FHandlers) return;
  Handlers().OnIsInherited = std::move(Value);
}

TSVGUnitFactors TSVGPen::GetUnitFactors() {
  TSVGUnitFactors factors = SVGUnitFactors;
  // A handler takes precedence over the paint owner. Without either, the default table is used.
  if (FHandlers && FHandlers->OnUnitFactors)
    FHandlers->OnUnitFactors(this, factors);
  else if (FPaintOwner)
    FPaintOwner->PaintUnitFactors(factors);
  return factors;
}

void TSVGPen::UpdateColorOpacity() { SetColor(ColorWithOpacity(GetColor(), FOpacity)); }

void TSVGPen::SetOpacity(float Value) {
  if (Value == FOpacity) return;
  FOpacity = ClampOpacity(Value);
  Changed();
}

void TSVGPen::SetDefaultOpacity(float Value) { FDefaultOpacity = ClampOpacity(Value); }

void TSVGPen::SetURI(const String& Value) {
  if (Value == FURI.Get()) return;
  FURI = TSVGSharedText(Value);
  Changed();
}

TSVGLength* TSVGPen::GetSVGDashOffset() const {
  // Created on first read. Its OnChange forwards to the pen's Changed, so edits made through the
  // returned length reach the pen's listeners.
  if (!FSVGDashOffset) {
    FSVGDashOffset = System::New<TSVGLength>();
    auto* self = const_cast<TSVGPen*>(this);
    FSVGDashOffset->SetOnChange([self](System::TObject*) { self->Changed(); });
  }
  return FSVGDashOffset;
}

void TSVGPen::SetSVGDashOffset(TSVGLength* Value) { GetSVGDashOffset()->Assign(Value); }

// Reads 0 without creating an offset.
float TSVGPen::DashOffsetValue() const { return FSVGDashOffset ? FSVGDashOffset->GetValue() : 0.0f; }

void TSVGPen::ClearDashOffset() {
  if (FSVGDashOffset)
    FSVGDashOffset->Clear();
  else
    Changed();  // what clearing the default offset would signal
}

bool TSVGPen::IsCustomDash() const { return GetDash() == SVGStrokeDashCustom; }

// A solid pen has no dashes (the FMX stroke brush then has no dash offset
// either).
void TSVGPen::SetSolidDash() { SetDash(SVGStrokeDashSolid); }

// The build's dash styles in multiples of the width, as SVG dash arrays.
String TSVGPen::GetDashArray() {
  // Dash styles scale with the width: a thickness of 2 with a dash style writes "6 2". "0.##"
  // keeps two decimals, so 0.333 writes "0.33".
  const float w = GetThickness();
  const auto n = [](float v) { return System::FormatFloat(u"0.##", v, KxGraphics::USFormatSettings); };
  switch (GetDash()) {
    case SVGStrokeDashSolid:
      return u"none";
    case SVGStrokeDashDash:
      return n(3 * w) + u" " + n(w);
    case SVGStrokeDashDot:
      return n(w) + u" " + n(w);
    case SVGStrokeDashDashDot:
      return n(3 * w) + u" " + n(w) + u" " + n(w) + u" " + n(w);
    case SVGStrokeDashDashDotDot:
      return n(3 * w) + u" " + n(w) + u" " + n(w) + u" " + n(w) + u" " + n(w) + u" " + n(w);
    case SVGStrokeDashCustom:
      return GetCustomDashArray();
  }
  return u"none";
}

bool SVGPenDashes(std::vector<float>& Dashes) {
  // Empty lists, negative entries and NaN entries are rejected.
  if (Dashes.empty()) return false;
  for (float dash : Dashes)
    if (!(dash >= 0)) return false;
  // An odd list repeats: its gaps are every other entry of the doubled list.
  const std::size_t period = Dashes.size() % 2 ? 2 * Dashes.size() : Dashes.size();
  bool anyGap = false;
  // [5] repeats as 5 5 and has a gap. [5, 0] has none and is rejected. [0, 3] passes with its 0
  // replaced.
  for (std::size_t i = 1; i < period; i += 2) anyGap = anyGap || Dashes[i % Dashes.size()] > 0;
  if (!anyGap) return false;
  for (float& dash : Dashes)
    if (dash == 0) dash = SVGZeroDashLength;
  return true;
}

String TSVGPen::GetCustomDashArray() {
  if (!IsCustomDash()) return u"none";
  // Dashes are held in pixels and converted to each dash's preferred unit, or to no unit where the
  // list is shorter.
  const std::vector<float>& dashes = BaseDashArray();
  const TSVGUnitFactors factors = GetUnitFactors();
  String result;
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    const TSVGUnits& units = GetDashArrayPreferredUnits();
    const TSVGUnit unit = i < units.size() ? units[i] : TSVGUnit::suNone;
    // A dash too short for three decimals is written as the shortest the
    // format holds: written as "0", it would read as a dash of no length.
    float value = dashes[i] == SVGZeroDashLength ? 0 : PixelsToSVGUnit(dashes[i], unit, factors);
    if (value > 0 && value < 0.001f) value = 0.001f;
    if (i > 0) result += u' ';
    result += SVGNumberToString(value, unit, u"0.###");
  }
  return result;
}

void TSVGPen::SetCustomDashArray(const String& Value) {
  // Empty text or none turns the dashes off and drops their units.
  if (Value.empty() || Value == u"none") {
    ClearDashUnits();
    SetSolidDash();
    return;
  }
  std::vector<bool> isPercent;
  TSVGUnits units;
  // Parsed with the current unit factors over a range of 0..1.
  const std::vector<float> parsed = ParseDashes(Value, isPercent, units, GetUnitFactors(), 0, 1);
  if (parsed.empty()) {
    ClearDashUnits();
    SetSolidDash();
    return;
  }
  // A list that draws no dashes leaves the dash style as it is, and with it
  // the units its dashes are written in.
  std::vector<float> dashes = parsed;
  if (!SVGPenDashes(dashes)) return;
  TDashUnits& dashUnits = DashUnits();
  dashUnits.IsPercent = std::move(isPercent);
  dashUnits.PreferredUnits = std::move(units);
  // The current offset is passed along so that changing the array keeps it.
  SetCustomDash(dashes, DashOffsetValue());
}

bool TSVGPen::IsCustomDashArrayStored() {
  // Written only for a custom dash style that yields text.
  const String text = GetCustomDashArray();
  return text != u"none" && !text.empty();
}

bool TSVGPen::GetIsInherited(TSVGStyleProperty aProperty) const {
  bool result = false;
  // Same precedence as the brush, with the handler held in the shared block.
  if (FHandlers && FHandlers->OnIsInherited)
    FHandlers->OnIsInherited(const_cast<TSVGPen*>(this), aProperty, result);
  else if (FPaintOwner)
    result = FPaintOwner->PaintIsInherited(aProperty);
  return result;
}

// ---------------------------------------------------------------------------
// TSVGFont

TSVGFont::~TSVGFont() { System::Free(FFamilies); }

void TSVGFont::Assign(System::TPersistent* Source) {
  if (auto* src = dynamic_cast<TSVGFont*>(Source)) {
    FExtendStyles = src->FExtendStyles;
    FFontVariant = src->FFontVariant;
    FWeight = src->FWeight;
    FSizePreferredUnit = src->FSizePreferredUnit;
    FFamilies->Assign(src->FFamilies);
  } else if (auto* font = dynamic_cast<TSVGFrameworkFont*>(Source)) {
    // A framework font brings only its bold flag: bold maps to fwBold and anything else to
    // fwNormal.
    FWeight =
        font->GetStyle().Contains(TSVGFrameworkFontStyle::fsBold) ? TSVGFontWeight::fwBold : TSVGFontWeight::fwNormal;
  }
  inherited::Assign(Source);
}

void TSVGFont::FamiliesChanged(System::TObject*) {
  // The first available family wins. When none is available, the font keeps its current family.
  for (int i = 0; i < FFamilies->Count(); ++i) {
    const String family = FFamilies->GetStrings(i);
    if (FamilyAvailable(family)) {
      UseFamily(family);
      return;
    }
  }
}

void TSVGFont::Clear() {
  // Resets to no extended styles, no style and size 11. Each setter fires its own change.
  SetExtendStyles({});
  SetStyle({});
  SetSize(11);
  SetFontVariant(TSVGFontVariant::fvNormal);
  FSizePreferredUnit = TSVGUnit::suNone;
  // Emptying the list must not choose a family: the font keeps its own.
  System::TSilentScope silent(FFamilies);
  FFamilies->Clear();
}

String TSVGFont::FamiliesToString() {
  String result;
  for (int i = 0; i < FFamilies->Count(); ++i) {
    const String family = FFamilies->GetStrings(i);
    if (i > 0) result += u", ";
    if (IsQuoted(family) || IsPlainName(family)) {
      result += family;
    } else {
      // A name holding a single quote is wrapped in double quotes: [Arial, Times New Roman] writes
      // "Arial, 'Times New Roman'".
      const System::Char quote = family.find(u'\'') == String::npos ? u'\'' : u'"';
      result += quote;
      result += family;
      result += quote;
    }
  }
  return result;
}

void TSVGFont::SetExtendStyles(const TExtendedFontStyles& Value) {
  if (Value == FExtendStyles) return;
  FExtendStyles = Value;
  Changed();
}

void TSVGFont::SetFamilies(System::TStrings* Value) { FFamilies->Assign(Value); }

void TSVGFont::SetFontVariant(TSVGFontVariant Value) {
  if (Value == FFontVariant) return;
  FFontVariant = Value;
  Changed();
}

void TSVGFont::SetWeight(TSVGFontWeight Value) {
  if (Value == FWeight) return;
  FWeight = Value;
  // Weights of 600 and above, bold and bolder set the bold flag; the lighter ones clear it. fwNone
  // leaves the style as it is.
  TSVGFrameworkFontStyles style = GetStyle();
  switch (Value) {
    case TSVGFontWeight::fwBold:
    case TSVGFontWeight::fwBolder:
    case TSVGFontWeight::fw600:
    case TSVGFontWeight::fw700:
    case TSVGFontWeight::fw800:
    case TSVGFontWeight::fw900:
      style.Include(TSVGFrameworkFontStyle::fsBold);
      break;
    case TSVGFontWeight::fwNormal:
    case TSVGFontWeight::fwLighter:
    case TSVGFontWeight::fw100:
    case TSVGFontWeight::fw200:
    case TSVGFontWeight::fw300:
    case TSVGFontWeight::fw400:
    case TSVGFontWeight::fw500:
      style.Exclude(TSVGFrameworkFontStyle::fsBold);
      break;
    case TSVGFontWeight::fwNone:
      break;
  }
  SetStyle(style);
  Changed();
}

bool TSVGFont::IsDecorated() const {
  const TSVGFrameworkFontStyles style = GetStyle();
  // Overline lives in the extended styles, since the framework style has no such flag.
  return style.Contains(TSVGFrameworkFontStyle::fsUnderline) || style.Contains(TSVGFrameworkFontStyle::fsStrikeOut) ||
         FExtendStyles.Contains(TExtendedFontStyle::fsOverline);
}

bool TSVGFont::GetIsInherited(TSVGStyleProperty aProperty) const {
  // Unlike the brush and pen, the font has no paint-owner fallback: without a handler, nothing
  // inherits.
  bool result = false;
  if (FOnIsInherited) FOnIsInherited(const_cast<TSVGFont*>(this), aProperty, result);
  return result;
}

}  // namespace KX_SVG_NAMESPACE
