// Style property sets, the SVG exception and its messages, the option set,
// selector tokens and other small shared types.
#pragma once

#include "platform/rtl/System.Classes.h"
#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

// Document options. The FMX build has one more (soApplyFillRule), so every
// option after it has another ordinal there: options cross between the builds
// by name, never by ordinal.
#if defined(KX_FMX)
KX_ENUM(TSVGOption, soSkipUnknownXML, soUseLocaleForLanguage, soEnforceUniqueID, soApplyClipping, soCompactExport,
        soExportUnknownXML, soExportDisabled, soExportOptimizedBinaryStyleProperties, soFMXRadialGradientPatch,
        soUseFillText, soApplyFillRule, soNoOptimizeFillSimpleText)
constexpr std::size_t SVGOptionCount = 12;
#else
KX_ENUM(TSVGOption, soSkipUnknownXML, soUseLocaleForLanguage, soEnforceUniqueID, soApplyClipping, soCompactExport,
        soExportUnknownXML, soExportDisabled, soExportOptimizedBinaryStyleProperties, soFMXRadialGradientPatch,
        soUseFillText, soNoOptimizeFillSimpleText)
constexpr std::size_t SVGOptionCount = 11;
#endif
using TSVGOptions = System::TSet<TSVGOption, SVGOptionCount>;

// The options of a new document: 443 = skip unknown XML, locale for language,
// apply clipping, compact export, export unknown XML, optimized binary style
// properties, FMX radial gradient patch.
TSVGOptions SVGDefaultOptions();
// The default options of the build's document components: 443 in the VCL
// build; 1467 (the same plus soApplyFillRule) in the FMX build.
TSVGOptions SVGDefaultComponentOptions();

}  // namespace KX_SVG_NAMESPACE
