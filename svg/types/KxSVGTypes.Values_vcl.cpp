// The option set of the graphics-layer build's document components.
#include "svg/types/KxSVGTypes.Values.h"

namespace KX_SVG_NAMESPACE {

TSVGOptions SVGDefaultComponentOptions() { return SVGDefaultOptions(); }

}  // namespace KX_SVG_NAMESPACE
