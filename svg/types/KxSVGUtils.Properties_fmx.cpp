#include "svg/types/KxSVGUtils.Properties.h"

#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Properties.Internal.h"

namespace KX_SVG_NAMESPACE {

using Fmx::TFontStyle;
using Fmx::TStrokeCap;
using Fmx::TStrokeJoin;
using System::StringView;

// The stroke brush has no square cap: "square" is drawn flat.
TStrokeCap ParseLineCap(StringView S, TStrokeCap Default, bool& IsInherit) {
  const StringView s = TrimPropertyText(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  return s == u"round" ? TStrokeCap::Round : TStrokeCap::Flat;
}

TStrokeJoin ParseLineJoin(StringView S, TStrokeJoin Default, bool& IsInherit) {
  const StringView s = TrimPropertyText(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  if (s == u"bevel") return TStrokeJoin::Bevel;
  if (s == u"round") return TStrokeJoin::Round;
  return TStrokeJoin::Miter;
}

Fmx::TFontStyles ParseFontStyle(StringView S, Fmx::TFontStyles Default, bool& IsInherit) {
  const StringView s = TrimPropertyText(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  if (s == u"italic" || s == u"oblique") return Default.Include(TFontStyle::fsItalic);
  return Default.Exclude(TFontStyle::fsItalic);
}

void ParseTextDecoration(StringView S, TSVGFont* Font, bool& IsInherit) {
  const StringView s = TrimPropertyText(S);
  if (InheritedOrEmpty(s, IsInherit)) return;
  Fmx::TFontStyles style = Font->GetStyle();
  TExtendedFontStyles extended;
  style.Exclude(TFontStyle::fsUnderline).Exclude(TFontStyle::fsStrikeOut);
  switch (GetSVGTextDecoration(s)) {
    case TSVGTextDecoration::tdUnderline: style.Include(TFontStyle::fsUnderline); break;
    case TSVGTextDecoration::tdOverline: extended.Include(TExtendedFontStyle::fsOverline); break;
    case TSVGTextDecoration::tdLineThrough: style.Include(TFontStyle::fsStrikeOut); break;
    case TSVGTextDecoration::tdBlink:
      style.Include(TFontStyle::fsUnderline);
      extended.Include(TExtendedFontStyle::fsBlink);
      break;
    case TSVGTextDecoration::tdNone: break;
  }
  Font->SetStyle(style);
  Font->SetExtendStyles(extended);
}

}  // namespace KX_SVG_NAMESPACE
