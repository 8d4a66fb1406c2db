// The option set of the FMX build's document components.
#include "svg/types/KxSVGTypes.Values.h"

namespace KX_SVG_NAMESPACE {

// The FMX components also fill by the element's fill rule.
TSVGOptions SVGDefaultComponentOptions() {
  TSVGOptions options = SVGDefaultOptions();
  options.Include(TSVGOption::soApplyFillRule);
  return options;
}

}  // namespace KX_SVG_NAMESPACE
