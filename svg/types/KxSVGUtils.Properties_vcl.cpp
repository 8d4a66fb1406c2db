#include "svg/types/KxSVGUtils.Properties.h"

#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Properties.Internal.h"

namespace KX_SVG_NAMESPACE {

using Kx::TKxGPLineCap;
using Kx::TKxGPStrokeJoin;
using System::StringView;
using Vcl::TFontStyle;

TKxGPLineCap ParseLineCap(StringView S, TKxGPLineCap Default, bool& IsInherit) {
  const StringView s = TrimPropertyText(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  if (s == u"round") return TKxGPLineCap::lcRound;
  if (s == u"square") return TKxGPLineCap::lcSquare;
  return TKxGPLineCap::lcFlat;
}

TKxGPStrokeJoin ParseLineJoin(StringView S, TKxGPStrokeJoin Default, bool& IsInherit) {
  const StringView s = TrimPropertyText(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  if (s == u"bevel") return TKxGPStrokeJoin::sjBevel;
  if (s == u"round") return TKxGPStrokeJoin::sjRound;
  return TKxGPStrokeJoin::sjMiter;
}

Vcl::TFontStyles ParseFontStyle(StringView S, Vcl::TFontStyles Default, bool& IsInherit) {
  const StringView s = TrimPropertyText(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  if (s == u"italic" || s == u"oblique") return Default.Include(TFontStyle::fsItalic);
  return Default.Exclude(TFontStyle::fsItalic);
}

void ParseTextDecoration(StringView S, TSVGFont* Font, bool& IsInherit) {
  const StringView s = TrimPropertyText(S);
  if (InheritedOrEmpty(s, IsInherit)) return;
  Vcl::TFontStyles style = Font->GetStyle();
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
