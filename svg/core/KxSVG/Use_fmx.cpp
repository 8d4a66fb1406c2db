// The use road, FMX build: the FMX canvas clips to nothing, so the viewport
// of an svg or symbol target does not clip.
#include "svg/core/KxSVG.h"

namespace KxFmx {

void TSVGUse::ClipToViewport(TSVGCanvas*, const System::TRectF&, const System::TMatrix&) {}

}  // namespace KxFmx
