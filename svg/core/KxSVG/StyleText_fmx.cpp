// The style-text road, FMX build: one cap, flat or round.
#include "svg/core/KxSVG/StyleText.Internal.h"

namespace KxFmx {

System::String SVGPenCapText(TSVGPen* Pen) { return Pen->GetCap() == Fmx::TStrokeCap::Round ? u"round" : u"butt"; }

TSVGStrokeCap SVGPenCap(TSVGPen* Pen) { return Pen->GetCap(); }

void SVGSetPenCap(TSVGPen* Pen, TSVGStrokeCap Cap) { Pen->SetCap(Cap); }

}  // namespace KxFmx
