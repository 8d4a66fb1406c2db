/*
 * Maps the stroke-linecap and stroke-linejoin texts onto the TKxGPLineCap and TKxGPStrokeJoin
 * enums, keeping "square" as a cap of its own. Empty or "inherit" text returns Default, with
 * IsInherit set by InheritedOrEmpty, so an empty text keeps an earlier true; an unknown keyword
 * gives lcFlat or sjMiter.
 */
#include "svg/types/KxSVGUtils.Properties.h"

#include "svg/types/KxSVGUtils.Text.Internal.h"

namespace KX_SVG_NAMESPACE {

using Kx::TKxGPLineCap;
using Kx::TKxGPStrokeJoin;
using System::StringView;

TKxGPLineCap ParseLineCap(StringView S, TKxGPLineCap Default, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  if (s == u"round") return TKxGPLineCap::lcRound;
  if (s == u"square") return TKxGPLineCap::lcSquare;
  return TKxGPLineCap::lcFlat;
}

TKxGPStrokeJoin ParseLineJoin(StringView S, TKxGPStrokeJoin Default, bool& IsInherit) {
  const StringView s = TrimView(S);
  if (InheritedOrEmpty(s, IsInherit)) return Default;
  if (s == u"bevel") return TKxGPStrokeJoin::sjBevel;
  if (s == u"round") return TKxGPStrokeJoin::sjRound;
  return TKxGPStrokeJoin::sjMiter;
}

}  // namespace KX_SVG_NAMESPACE
