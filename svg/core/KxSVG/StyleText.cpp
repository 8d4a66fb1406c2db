// The style-text road of graphic elements: an element's own presentation
// values written into a style rule as CSS text (AssignTo a TSVGStyle), so
// that a rule made from an element reads back as the element's values.
#include <vector>

#include "svg/core/KxSVG/Controls.Internal.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "svg/core/KxSVG/StyleText.Internal.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Keywords.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using P = TSVGStyleProperty;

namespace {

// Numbers as the platform writes them, with '.' as the decimal separator.
String Number(float Value) { return System::FloatToStr(Value, System::InvariantFormatSettings); }

// Numbers joined by Separator.
String Numbers(const std::vector<float>& Values, const char16_t* Separator) {
  // Builds the list left to right. For example, {1, 2.5} with "," gives "1,2.5", and an empty
  // vector gives an empty string.
  String text;
  for (std::size_t i = 0; i < Values.size(); ++i) {
    // The separator goes only between numbers, never before the first.
    if (i > 0) text.append(Separator);
    text.append(Number(Values[i]));
  }
  return text;
}

// For example, Id "g" gives "url(#g)". The id is used as given, with no check for emptiness.
String Url(const String& Id) { return u"url(#" + Id + u")"; }

}  // namespace

// The none kind wins over any URI or colour. With a URI, Kind other than none, URI "g" and Color 0
// give "url(#g)". Without a URI, only the colour is written.
String SVGPaintToString(TSVGBrushKind Kind, const String& URI, TSVGColor Color) {
  if (Kind == SVGBrushKindNone) return u"none";
  // A reference's colour is its fallback; none was given where it is 0.
  if (!URI.empty()) return Color == 0 ? Url(URI) : Url(URI) + u" " + SVGColorToString(Color);
  return SVGColorToString(Color);
}

// For a style, each presentation property the element holds itself is written under its CSS name.
// SetStyleProp replaces any value the rule already had for that name. Other properties of the rule
// stay as they were.
void TSVGGraphicElement::AssignTo(System::TPersistent* Dest) {
  auto* style = dynamic_cast<TSVGStyle*>(Dest);
  if (!style) {
    // A control gets the element's values and then still goes on to the inherited AssignTo.
    if (TSVGControl* control = SVGAsControl(Dest)) AssignToControl(control);
    inherited::AssignTo(Dest);
    return;
  }
  // Only what the element holds itself: an inherited property is the
  // parent's to write.
  auto put = [&](P Property, const String& Text) {
    if (!IsInherited(Property)) style->SetStyleProp(Property, Text);
  };
  auto putUrl = [&](P Property, const String& Id) {
    // An empty id writes nothing, so an element without that reference leaves the rule's existing
    // value in place.
    if (!IsInherited(Property) && !Id.empty()) style->SetStyleProp(Property, Url(Id));
  };
  put(P::ipAlignmentBaseline, SVGAlignmentBaselines[GetAlignmentBaseline()]);
  // A baseline shift is written only when the element holds one. A percentage is stored as a
  // fraction, so a raw 0.5 gives "50%". Otherwise a length gives its pixels, and any other shift
  // gives its keyword.
  if (TSVGBaselineShiftLength* shift = Part(&TRareParts::BaselineShift)) {
    if (shift->GetIsPercent())
      put(P::ipBaselineShift, Number(shift->GetRaw() * 100.0f) + u"%");
    else if (shift->GetShift() == TSVGBaselineShift::bsLength)
      put(P::ipBaselineShift, Number(shift->GetPixels()));
    else
      put(P::ipBaselineShift, SVGBaselineShifts[shift->GetShift()]);
  }
  put(P::ipDominantBaseline, SVGDominantBaselines[GetDominantBaseline()]);
  // The clip offsets as "rect(top right bottom left)", which the clip
  // reader takes back; nothing for auto.
  if (const System::TRectF& clip = GetClipOffsets(); clip != System::TRectF())
    put(P::ipClip, u"rect(" + Numbers({clip.Top, clip.Right, clip.Bottom, clip.Left}, u" ") + u")");
  putUrl(P::ipClipPath, GetClipURI());
  put(P::ipClipRule, SVGFillRules[GetClipRule()]);
  put(P::ipColor, SVGColorToString(GetColor()));
  put(P::ipColorInterpolation, SVGColorInterpolationNames[FColorInterpolation]);
  put(P::ipColorRendering, SVGColorRenderingNames[FColorRendering]);
  put(P::ipCursor, SVGCursorNames[GetSVGCursor(GetCursor())]);
  put(P::ipDirection, SVGDirections[GetDirection()]);
  // Display follows visibility: a visible element writes "inline", a hidden one "none".
  if (!IsInherited(P::ipDisplay)) style->SetStyleProp(P::ipDisplay, GetVisible() ? u"inline" : u"none");
  put(P::ipEnableBackground, SVGEnableBackgrounds[FEnableBackground]);
  TSVGBrush* brush = GetBrush();
  put(P::ipFill, SVGPaintToString(brush->GetKind(), brush->GetURI(), brush->GetColor()));
  put(P::ipFillOpacity, Number(brush->GetOpacity()));
  put(P::ipFillRule, SVGFillRules[GetFillRule()]);
  putUrl(P::ipFilter, GetFilterURI());
  TSVGFont* font = GetFont();
  put(P::ipFontFamily, font->FamiliesToString());
  const float size = font->GetSize();
  const TSVGFontAbsSize absolute = GetSVGFontAbsSize(size);
  // A size that matches an absolute keyword writes that keyword first. Otherwise the size is
  // compared with the parent's by exact float equality. With a parent size of 10, a size of 12
  // gives "larger", and 10 / 1.2 gives "smaller". Any other size is written as a number.
  TSVGGraphicElement* parent = GetGraphicParent();
  if (absolute != TSVGFontAbsSize::fabNone)
    put(P::ipFontSize, SVGFontAbsSizes[absolute]);
  else if (parent && size == parent->GetFontSize() * 1.2f)
    put(P::ipFontSize, u"larger");
  else if (parent && size == parent->GetFontSize() / 1.2f)
    put(P::ipFontSize, u"smaller");
  else
    put(P::ipFontSize, Number(size));
  // Only italic is written, so a non-italic font leaves the rule's font-style untouched.
  if (font->GetStyle().Contains(TSVGFrameworkFontStyle::fsItalic)) put(P::ipFontStyle, u"italic");
  put(P::ipFontVariant, SVGFontVariants[font->GetFontVariant()]);
  put(P::ipFontWeight, SVGFontWeights[font->GetWeight()]);
  put(P::ipGlyphOrientationHorizontal, SVGGlyphOrientationHorizontals[GetGlyphOrientationHorizontal()]);
  put(P::ipGlyphOrientationVertical, SVGGlyphOrientationVerticals[GetGlyphOrientationVertical()]);
  // Writes only when the element holds that length. An automatic length writes the given keyword,
  // anything else its number.
  auto spacing = [&](P Property, TSVGStylePropertyAutoLength* Length, const char16_t* Automatic) {
    if (Length) put(Property, Length->GetAutomatic() ? String(Automatic) : Number(Length->GetValue()));
  };
  spacing(P::ipLetterSpacing, Part(&TRareParts::LetterSpacing), u"normal");
  spacing(P::ipKerning, Part(&TRareParts::Kerning), u"auto");
  // Markers are written only when the element holds references. Each one then goes through putUrl,
  // so empty ones are skipped.
  if (TReferences* references = PeekReferences()) {
    putUrl(P::ipMarkerStart, references->MarkerStart);
    putUrl(P::ipMarkerMid, references->MarkerMid);
    putUrl(P::ipMarkerEnd, references->MarkerEnd);
  }
  // The element's own opacity.
  put(P::ipOpacity, Number(GetOpacity()));
  put(P::ipOverflow, SVGVisibility[IsOverflow()]);
  put(P::ipPointerEvents, SVGPointerEvents[GetPointerEvents()]);
  put(P::ipShapeRendering, SVGShapeRenderingNames[GetShapeRendering()]);
  TSVGPen* pen = GetPen();
  put(P::ipStroke, SVGPaintToString(pen->GetKind(), pen->GetURI(), pen->GetColor()));
  // Dashes equal to SVGZeroDashLength are written as 0. For example, {5, SVGZeroDashLength} gives
  // "5,0". An empty array writes an empty value.
  const auto& dashes = pen->TSVGPenBase::GetDashArray();
  std::vector<float> dashText(dashes.begin(), dashes.end());
  for (float& dash : dashText)
    if (dash == SVGZeroDashLength) dash = 0;
  put(P::ipStrokeDasharray, Numbers(dashText, u","));
  put(P::ipStrokeDashOffset, Number(pen->GetDashOffset()));
  put(P::ipStrokeLinecap, SVGPenCapText(pen));
  put(P::ipStrokeLineJoin, SVGStrokeJoinToString(pen->GetJoin()));
  put(P::ipStrokeMiterLimit, Number(pen->GetMiterLimit()));
  put(P::ipStrokeOpacity, Number(pen->GetOpacity()));
  // A percentage width holds its fraction: times 100 in Single, so 10%
  // comes back as 10.
  if (pen->GetThicknessIsPercent())
    put(P::ipStrokeWidth, Number(pen->GetThickness() * 100.0f) + u"%");
  else
    put(P::ipStrokeWidth, Number(pen->GetThickness()));
  // The text anchor comes from the element's text alignment through GetSVGTextAnchor.
  put(P::ipTextAnchor, SVGTextAnchors[GetSVGTextAnchor(FTextAlign)]);
  const TSVGFrameworkFontStyles fontStyles = font->GetStyle();
  const TExtendedFontStyles extended = font->GetExtendStyles();
  // Only one decoration is written, checked in this order: overline, blink, underline, then
  // line-through. With none of them set, nothing is written.
  if (extended.Contains(TExtendedFontStyle::fsOverline))
    put(P::ipTextDecoration, u"overline");
  else if (extended.Contains(TExtendedFontStyle::fsBlink))
    put(P::ipTextDecoration, u"blink");
  else if (fontStyles.Contains(TSVGFrameworkFontStyle::fsUnderline))
    put(P::ipTextDecoration, u"underline");
  else if (fontStyles.Contains(TSVGFrameworkFontStyle::fsStrikeOut))
    put(P::ipTextDecoration, u"line-through");
  spacing(P::ipWordSpacing, Part(&TRareParts::WordSpacing), u"normal");
  put(P::ipWritingMode, SVGWritingModes[GetWritingMode()]);
  // The mask text is stored as the element holds it, under the name "mask" and without url(). It
  // does not pass the IsInherited test.
  if (const String& mask = GetMask(); !mask.empty()) style->GetStyleValues()->AddOrSetValue(u"mask", mask);
  // Notifies even when every property was inherited and nothing was written.
  style->Change();
}

}  // namespace KX_SVG_NAMESPACE
