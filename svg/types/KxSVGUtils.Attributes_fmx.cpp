// Stroke cap and join keywords of the FMX stroke brushes.
#include "svg/types/KxSVGUtils.Attributes.h"

namespace KX_SVG_NAMESPACE {

using Fmx::TStrokeCap;
using Fmx::TStrokeJoin;

// The FMX stroke knows flat and round caps only.
System::String SVGStrokeCapToString(TStrokeCap Cap) { return Cap == TStrokeCap::Round ? u"round" : u"butt"; }

System::String SVGStrokeJoinToString(TStrokeJoin Join) {
  switch (Join) {
    case TStrokeJoin::Bevel:
      return u"bevel";
    case TStrokeJoin::Round:
      return u"round";
    default:
      return u"miter";
  }
}

}  // namespace KX_SVG_NAMESPACE
