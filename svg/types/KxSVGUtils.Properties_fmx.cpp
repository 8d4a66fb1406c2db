/*
 * Maps the stroke-linecap and stroke-linejoin texts onto the Fmx stroke enums. Each parser trims
 * the text and returns Default when InheritedOrEmpty reports empty or "inherit" text; a keyword it
 * does not know gives the flat cap or the miter join.
 */
#include "svg/types/KxSVGUtils.Properties.h"

#include "svg/types/KxSVGUtils.Text.Internal.h"

namespace KX_SVG_NAMESPACE {

using Fmx::TStrokeCap;
using Fmx::TStrokeJoin;
using System::StringView;

// The stroke brush has no square cap: "square" is drawn flat.
TStrokeCap ParseLineCap(StringView S, TStrokeCap Default, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  return s == u"round" ? TStrokeCap::Round : TStrokeCap::Flat;
}

TStrokeJoin ParseLineJoin(StringView S, TStrokeJoin Default, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  if (s == u"bevel") return TStrokeJoin::Bevel;
  if (s == u"round") return TStrokeJoin::Round;
  return TStrokeJoin::Miter;
}

}  // namespace KX_SVG_NAMESPACE
