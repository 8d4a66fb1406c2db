#include "svg/types/KxSVGTypes.Values.h"

namespace KX_SVG_NAMESPACE {

TSVGOptions SVGDefaultOptions() {
  return {TSVGOption::soSkipUnknownXML, TSVGOption::soUseLocaleForLanguage, TSVGOption::soApplyClipping,
          TSVGOption::soCompactExport, TSVGOption::soExportUnknownXML,
          TSVGOption::soExportOptimizedBinaryStyleProperties, TSVGOption::soFMXRadialGradientPatch};
}

TSVGOptions SVGDefaultComponentOptions() {
  TSVGOptions options = SVGDefaultOptions();
#if defined(KX_FMX)
  options.Include(TSVGOption::soApplyFillRule);
#endif
  return options;
}

}  // namespace KX_SVG_NAMESPACE
