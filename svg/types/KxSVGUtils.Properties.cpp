/*
 * Turns the text of SVG presentation attributes and CSS declarations into typed values: keywords
 * through their lookup tables, booleans, numbers, angles, font sizes, rectangles, font families
 * and decorations, and length or pen objects filled in place. Each parser trims its text first.
 * Those with an inherit flag apply the convention through InheritedOrEmpty with the caller's
 * IsInherit. The object-filling parsers instead check the ParentValue flag or Inherits set the
 * object already carries, so the flag's previous value decides whether an empty text still
 * inherits. Anonymous helpers supply number conversion, splitting at spaces or unquoted commas,
 * and the shared keyword and auto-length paths.
 */
#include "svg/types/KxSVGUtils.Properties.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "platform/rtl/System.Math.h"
#include "platform/rtl/System.Scopes.h"
#include "platform/rtl/System.SysUtils.h"
#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Text.Internal.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::StringView;

namespace {

// A number under the US settings. Texts that the platform conversion reads
// as infinite or NaN, and numbers beyond the range of Single, do not convert.
bool TryNumber(StringView S, float& Value) {
  double v;
  // Reading with USFormatSettings makes '.' the decimal separator regardless of the user's locale.
  if (!System::TryStrToFloat(S, v, KxGraphics::USFormatSettings)) return false;
  // The range check comes before the narrowing cast: a finite double such as 1e40 exceeds FLT_MAX
  // and is refused rather than converted to float.
  if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) return false;
  Value = float(v);
  return true;
}

// The pieces of S between single spaces, empty pieces included.
std::vector<StringView> SplitAtSpaces(StringView S) {
  std::vector<StringView> parts;
  std::size_t start = 0;
  for (;;) {
    // Each single space ends a piece, so "a  b" gives "a", "", "b" and an empty S gives one empty
    // piece; callers that want words drop the empty ones.
    const std::size_t end = S.find(u' ', start);
    if (end == StringView::npos) {
      parts.push_back(S.substr(start));
      return parts;
    }
    parts.push_back(S.substr(start, end - start));
    start = end + 1;
  }
}

// A keyword property with the inherit convention: the keyword's value from
// its table (ordinal 0 for a text not in it), or Default when nothing is
// parsed.
template <class E>
E ParseKeyword(StringView S, E Default, bool& IsInherit, E (*Lookup)(StringView)) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  // Lookup receives the trimmed text; "inherit" never reaches it because InheritedOrEmpty has
  // already returned true for it.
  return Lookup(s);
}

// The family names of a font-family value: split at the commas outside
// quotes, each trimmed and stripped of one pair of matching quotes. A quote
// opens a quoted part only when the same quote closes it later on.
std::vector<String> SplitFontFamilies(StringView S) {
  std::vector<String> names;
  String current;
  std::size_t i = 0;
  // Trace "'Times New Roman', serif": the quote at 0 finds its partner at 16, so the whole quoted
  // run is appended at once and any comma inside it is copied, not split on; the comma at 17 ends
  // the first name and " serif" becomes the second.
  while (i < S.size()) {
    const System::Char c = S[i];
    if (c == u',') {
      names.push_back(std::move(current));
      current.clear();
      ++i;
      continue;
    }
    if (IsQuote(c)) {
      // An unmatched quote (find gives npos) falls through and is copied as an ordinary character.
      const std::size_t close = S.find(c, i + 1);
      if (close != StringView::npos) {
        current.append(S.substr(i, close - i + 1));
        i = close + 1;
        continue;
      }
    }
    current.push_back(c);
    ++i;
  }
  // The last piece is pushed after the loop, so a trailing comma leaves an empty final name, and
  // "a,,b" gives three names with an empty one in the middle.
  names.push_back(std::move(current));
  for (String& name : names) {
    StringView trimmed = TrimView(name);
    // Quotes were kept during the split so that this step can see them; only the outer pair left
    // after trimming is removed.
    if (IsQuoted(trimmed)) trimmed = trimmed.substr(1, trimmed.size() - 2);
    name = String(trimmed);
  }
  return names;
}

TSVGStylePropertyAutoLength* ParseAutoLength(StringView S, TSVGStylePropertyAutoLength* Length,
                                             StringView AutoKeyword) {
  const StringView s = TrimView(S);
  // Mirrors InheritedOrEmpty but keeps the flag on Length itself: an empty text inherits only when
  // Length already had ParentValue set.
  const bool inherit = s == u"inherit" || (Length->IsParentValue() && s.empty());
  Length->SetParentValue(inherit);
  if (s.empty() || inherit) return Length;
  const bool automatic = s == AutoKeyword;
  // Automatic is written before any length is read, so a non-auto text clears a previous auto
  // state.
  Length->SetAutomatic(automatic);
  if (!automatic) ParseLength(s, Length);
  return Length;
}

}  // namespace

// ---------------------------------------------------------------------------
// Keyword properties

TSVGAlignmentBaseline ParseAlignmentBaseline(StringView S, TSVGAlignmentBaseline Default, bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGAlignmentBaseline);
}

TSVGDominantBaseline ParseDominantBaseline(StringView S, TSVGDominantBaseline Default, bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGDominantBaseline);
}

TSVGColorInterpolation ParseColorInterpolation(StringView S, TSVGColorInterpolation Default, bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGColorInterpolation);
}

TSVGColorRendering ParseColorRendering(StringView S, TSVGColorRendering Default, bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGColorRendering);
}

TSVGShapeRendering ParseShapeRendering(StringView S, TSVGShapeRendering Default, bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGShapeRendering);
}

TSVGTextRendering ParseTextRendering(StringView S, TSVGTextRendering Default, bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGTextRendering);
}

TSVGDirection ParseDirection(StringView S, TSVGDirection Default, bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGDirection);
}

TSVGGlyphOrientationHorizontal ParseGlyphOrientationHorizontal(StringView S, TSVGGlyphOrientationHorizontal Default,
                                                               bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGGlyphOrientationHorizontal);
}

TSVGGlyphOrientationVertical ParseGlyphOrientationVertical(StringView S, TSVGGlyphOrientationVertical Default,
                                                           bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGGlyphOrientationVertical);
}

TSVGWritingMode ParseWritingMode(StringView S, TSVGWritingMode Default, bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGWritingMode);
}

TSVGPointerEvents ParsePointerEvents(StringView S, TSVGPointerEvents Default, bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGPointerEvents);
}

TSVGFillRule ParseFillRule(StringView S, TSVGFillRule Default, bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGFillRule);
}

TSVGVectorEffect ParseVectorEffect(StringView S, TSVGVectorEffect Default, bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGVectorEffect);
}

TSVGFontVariant ParseFontVariant(StringView S, TSVGFontVariant Default, bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGFontVariant);
}

TSVGFontWeight ParseFontWeight(StringView S, TSVGFontWeight Default, bool& IsInherit) {
  return ParseKeyword(S, Default, IsInherit, &GetSVGFontWeight);
}

// ---------------------------------------------------------------------------
// Keyword attributes without inheritance

TSVGTextPathMethod ParseTextPathMethod(StringView S, TSVGTextPathMethod Default) {
  const StringView s = TrimView(S);
  // Unlike the marker, unit and spread parsers below, an unknown non-empty word is not replaced by
  // Default; whatever the lookup returns is kept.
  return s.empty() ? Default : GetSVGTextPathMethod(s);
}

TSVGTextPathSpacing ParseTextPathSpacing(StringView S, TSVGTextPathSpacing Default) {
  const StringView s = TrimView(S);
  return s.empty() ? Default : GetSVGTextPathSpacing(s);
}

TSVGMarkerUnit ParseMarkerUnit(StringView S, TSVGMarkerUnit Default) {
  // No empty check here: the trimmed text, even when empty, goes to the lookup, and only a muNone
  // result is replaced by Default.
  const TSVGMarkerUnit unit = GetSVGMarkerUnit(TrimView(S));
  return unit == TSVGMarkerUnit::muNone ? Default : unit;
}

TSVGCoordinateSystemUnit ParseCoordinateSystemUnit(StringView S, TSVGCoordinateSystemUnit Default) {
  const TSVGCoordinateSystemUnit unit = GetSVGGradientUnit(TrimView(S));
  return unit == TSVGCoordinateSystemUnit::csuNone ? Default : unit;
}

TSVGGradientSpread ParseGradientSpread(StringView S, TSVGGradientSpread Default) {
  const TSVGGradientSpread spread = GetSVGGradientSpread(TrimView(S));
  return spread == TSVGGradientSpread::gsNone ? Default : spread;
}

// ---------------------------------------------------------------------------
// Properties with rules of their own

bool ParseDisplay(StringView S, bool Default, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  return s != u"none";
}

bool ParseVisible(StringView S, bool Default, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  return s == u"visible";
}

bool ParseOverflow(StringView S, bool Default, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  return s == u"visible" || s == u"auto";
}

bool ParseEnableBackground(StringView S, bool Default, System::TRectF& Rect, bool& IsInherit,
                           const TSVGUnitFactors& UnitFactors) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  // StartsText also matches "NEW "; substr(3) keeps the blank after "new", so "new 0 0 100 50"
  // hands " 0 0 100 50" to ParseRect. Rect is left unchanged for every other text.
  if (System::StartsText(u"new ", s)) Rect = ParseRect(s.substr(3), UnitFactors);
  // A "new ..." text therefore also returns True.
  return s != u"accumulate";
}

float ParseMiterLimit(StringView S, float Default, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  float value;
  return TryNumber(s, value) ? value : Default;
}

TSVGTextAlign ParseTextAnchor(StringView S, TSVGTextAlign Default, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  switch (GetSVGTextAnchor(s)) {
    case TSVGTextAnchor::taMiddle:
      return TSVGTextAlign::staCenter;
    case TSVGTextAnchor::taEnd:
      return TSVGTextAlign::staTrailing;
    default:
      return TSVGTextAlign::staLeading;
  }
}

TSVGFrameworkFontStyles ParseFontStyle(StringView S, TSVGFrameworkFontStyles Default, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  // Default arrives as a copy, so the other styles it carries survive and only fsItalic changes.
  if (s == u"italic" || s == u"oblique") return Default.Include(TSVGFrameworkFontStyle::fsItalic);
  return Default.Exclude(TSVGFrameworkFontStyle::fsItalic);
}

System::TStrings* ParseFontFamily(StringView S, System::TStrings* Strings, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Strings;
  const std::vector<String> names = SplitFontFamilies(s);
  // Clear and the adds run inside one update of Strings, ended explicitly once the list is
  // complete.
  System::TUpdateScope update(Strings);
  Strings->Clear();
  for (const String& name : names) Strings->Add(name);
  update.End();
  return Strings;
}

void ParseTextDecoration(StringView S, TSVGFont* Font, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return;
  // Style starts from the font's current style, but extended starts as a new set, so the font's
  // extended styles become exactly what this list sets.
  TSVGFrameworkFontStyles style = Font->GetStyle();
  TExtendedFontStyles extended;
  // Underline and strike-out are removed first so that only the listed keywords bring them back.
  style.Exclude(TSVGFrameworkFontStyle::fsUnderline).Exclude(TSVGFrameworkFontStyle::fsStrikeOut);
  // Every keyword of the list sets its decoration.
  for (StringView rest = s; !rest.empty();) {
    // npos is clamped to the size, so the last word runs to the end; trimming the remainder below
    // skips any run of blanks, e.g. "underline  blink" gives "underline" then "blink".
    const std::size_t end = std::min(rest.find_first_of(u" \t\r\n"), rest.size());
    switch (GetSVGTextDecoration(rest.substr(0, end))) {
      case TSVGTextDecoration::tdUnderline:
        style.Include(TSVGFrameworkFontStyle::fsUnderline);
        break;
      case TSVGTextDecoration::tdOverline:
        extended.Include(TExtendedFontStyle::fsOverline);
        break;
      case TSVGTextDecoration::tdLineThrough:
        style.Include(TSVGFrameworkFontStyle::fsStrikeOut);
        break;
      case TSVGTextDecoration::tdBlink:
        style.Include(TSVGFrameworkFontStyle::fsUnderline);
        extended.Include(TExtendedFontStyle::fsBlink);
        break;
      case TSVGTextDecoration::tdNone:
        break;
    }
    rest = TrimView(rest.substr(end));
  }
  Font->SetStyle(style);
  Font->SetExtendStyles(extended);
}

System::TCursor ParseCursor(StringView S, System::TCursor Default, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  StringView keyword = s;
  if (System::StartsText(u"url(\"", s)) {
    const std::size_t comma = s.rfind(u',');
    // For 'url("a.cur"), pointer' the last comma leaves "pointer" as the keyword; without a comma
    // the whole url text is looked up.
    if (comma != StringView::npos) keyword = TrimView(s.substr(comma + 1));
  }
  // SVGCursorMapping turns the SVG cursor ordinal from the lookup into the platform cursor.
  return SVGCursorMapping[GetSVGCursor(keyword)];
}

System::TRectF ParseClipRect(StringView S, const System::TRectF& Default, bool& IsInherit,
                             const TSVGUnitFactors& UnitFactors) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  // "auto" gives an all-zero rectangle, not Default.
  if (s == u"auto") return System::TRectF(0, 0, 0, 0);
  // Six characters is the shortest possible "rect()"; for "rect(1 2 3 4)" (size 13) the inside is
  // substr(5, 7), i.e. "1 2 3 4".
  if (s.size() < 6 || !System::StartsText(u"rect(", s) || s.back() != u')') return Default;
  // Blanks only separate: those around the edges and the empty pieces
  // between several blanks are dropped.
  std::vector<StringView> parts;
  for (StringView part : SplitAtSpaces(TrimView(s.substr(5, s.size() - 6))))
    if (!part.empty()) parts.push_back(part);
  float edges[4] = {0, 0, 0, 0};  // top, right, bottom, left
  // Entries past the fourth are ignored and missing ones stay 0; the unit ParseLength reports is
  // discarded.
  for (std::size_t i = 0; i < 4 && i < parts.size(); ++i) {
    TSVGUnit unit = TSVGUnit::suNone;
    edges[i] = ParseLength(parts[i], 0, unit, UnitFactors);
  }
  // TRectF takes left, top, right, bottom, so the CSS order is rotated: "rect(1 2 3 4)" gives left
  // 4, top 1, right 2, bottom 3.
  return System::TRectF(edges[3], edges[0], edges[1], edges[2]);
}

float ParseAngle(StringView S, float Default, bool& IsAuto) {
  const StringView s = TrimView(S);
  // An empty text returns before IsAuto is written, so the caller's flag survives.
  if (s.empty()) return Default;
  IsAuto = s == u"auto";
  if (IsAuto) return Default;
  std::vector<StringView> parts;
  for (StringView part : SplitAtSpaces(s))
    if (!part.empty()) parts.push_back(part);
  // A unit written on the number, as CSS writes angles ("90deg", "1.5rad",
  // "100grad"), counts as one written apart.
  if (parts.size() == 1)
    for (const StringView unit : {StringView(u"grad"), StringView(u"rad"), StringView(u"deg")})
      if (parts[0].size() > unit.size() && System::SameText(parts[0].substr(parts[0].size() - unit.size()), unit)) {
        // grad is tested before rad because "100grad" also ends in "rad", and splitting it there
        // would leave "100g", which does not convert. The length test keeps a bare "deg" from
        // splitting into an empty number.
        parts = {parts[0].substr(0, parts[0].size() - unit.size()), unit};
        break;
      }
  float number;
  if (parts.empty() || !TryNumber(parts[0], number)) return Default;
  if (parts.size() > 1) {
    // 100 grad gives 100 * Pi / 200 = Pi/2; the unit tests ignore case.
    if (System::SameText(parts[1], u"grad")) return float(number * System::Pi / 200);
    if (System::SameText(parts[1], u"rad")) return number;
  }
  // Any other second entry, or none, means degrees: "90" and "90 deg" both give Pi/2.
  return float(System::DegToRad(number));
}

float ParseFontSize(StringView S, float Default, float ParentSize, bool& IsInherit,
                    const TSVGUnitFactors& UnitFactors) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  // The unit is looked up from the last two characters; the size guard keeps a one-character text
  // such as "5" from reaching before the start.
  const TSVGUnit unit = GetSVGUnit(s.size() >= 2 ? s.substr(s.size() - 2) : StringView());
  // The text of the unit that was found is cut off the end, leaving the number or keyword in text.
  const StringView text = s.substr(0, s.size() - StringView(SVGUnitStrings[std::size_t(unit)]).size());
  double size;
  float number;
  // Size becomes a keyword size from SVGFontSizes, a multiple of ParentSize, the number, or
  // Default; e.g. "larger" with ParentSize 12 gives 14.4.
  if (const TSVGFontAbsSize absolute = GetSVGFontAbsSize(text); absolute != TSVGFontAbsSize::fabNone)
    size = SVGFontSizes[absolute];
  else if (text == u"larger")
    size = double(ParentSize) * 1.2;
  else if (text == u"smaller")
    size = double(ParentSize) / 1.2;
  else if (TryNumber(text, number))
    size = number;
  else
    size = Default;
  // A negative size is invalid: the property stays unset and inherits.
  if (size < 0) {
    // IsInherit is forced true even though the text was not "inherit", so the caller treats the
    // property as unset.
    IsInherit = true;
    return Default;
  }
  // The relative units refer to the parent's size (x-height: half of it).
  switch (unit) {
    // With ParentSize 16, "2em" gives 32 and "2ex" gives 16; units outside these three cases
    // multiply by their factor from UnitFactors.
    case TSVGUnit::suFontSize:
      return float(double(ParentSize) * size);
    case TSVGUnit::suFontXHeight:
      return float(double(ParentSize) * 0.5 * size);
    case TSVGUnit::suPercent:
      return float(double(ParentSize) * size / 100);
    default:
      return float(size * UnitFactor(UnitFactors, unit));
  }
}

TSVGStylePropertyAutoLength* ParseKerning(StringView S, TSVGStylePropertyAutoLength* Length, const TSVGUnitFactors&) {
  return ParseAutoLength(S, Length, u"auto");
}

TSVGStylePropertyAutoLength* ParseSpacing(StringView S, TSVGStylePropertyAutoLength* Length, const TSVGUnitFactors&) {
  return ParseAutoLength(S, Length, u"normal");
}

TSVGBaselineShiftLength* ParseBaselineShift(StringView S, TSVGBaselineShiftLength* Length) {
  const StringView s = TrimView(S);
  const bool inherit = s == u"inherit" || (Length->IsParentValue() && s.empty());
  Length->SetParentValue(inherit);
  if (s.empty() || inherit) return Length;
  // The shift comes from the keyword table first; for baseline, sub and super that is the final
  // result.
  const TSVGBaselineShift shift = GetSVGBaselineShift(s);
  Length->SetShift(shift);
  if (shift == TSVGBaselineShift::bsBaseline || shift == TSVGBaselineShift::bsSubscript ||
      shift == TSVGBaselineShift::bsSuperscript)
    return Length;
  // Any other text is read by ParsePercent with range 0..1, and the shift is then overwritten
  // according to whether a percentage was found.
  ParsePercent(s, Length, 0, 1);
  Length->SetShift(Length->GetIsPercent() ? TSVGBaselineShift::bsPercentage : TSVGBaselineShift::bsLength);
  return Length;
}

TSVGPen* ParseDashArray(StringView S, StringView OffsetS, TSVGPen* Pen, TSVGStylePropertiesSet* Inherits,
                        const TSVGUnitFactors& UnitFactors) {
  // The offset is read first, whatever S holds; its inherit flag is copied out of Inherits, handed
  // to ParsePercent, and written back.
  bool offsetInherit = Inherits->GetSet(TSVGStyleProperty::ipStrokeDashOffset);
  ParsePercent(OffsetS, Pen->GetSVGDashOffset(), offsetInherit, 0, 1);
  Inherits->SetSet(TSVGStyleProperty::ipStrokeDashOffset, offsetInherit);

  const StringView s = TrimView(S);
  // The dash array keeps its own flag in Inherits: an empty S inherits only if that flag was
  // already set.
  const bool inherit = s == u"inherit" || (Inherits->GetSet(TSVGStyleProperty::ipStrokeDasharray) && s.empty());
  Inherits->SetSet(TSVGStyleProperty::ipStrokeDasharray, inherit);
  if (s.empty() || inherit) return Pen;
  if (s == u"none") {
    Pen->SetSolidDash();
    return Pen;
  }
  std::vector<bool> isPercent;
  TSVGUnits units;
  std::vector<float> dashes = ParseDashes(s, isPercent, units, UnitFactors, 0, 1);
  // The pen is made solid before the check, so a list that SVGPenDashes rejects leaves a solid pen
  // with no units or percent flags applied.
  Pen->SetSolidDash();
  if (!SVGPenDashes(dashes)) return Pen;
  // The dashes take the offset value read at the top of this function, so the offset step must
  // stay ahead of this one.
  Pen->SetCustomDash(dashes, Pen->GetSVGDashOffset()->GetValue());
  Pen->SetDashArrayPreferredUnits(units);
  Pen->SetDashArrayIsPercent(isPercent);
  return Pen;
}

}  // namespace KX_SVG_NAMESPACE
