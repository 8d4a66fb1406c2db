// Text of one build: text, tspan, tref and textPath elements, their content
// model and chunks, layout, drawing, measuring and conversion to outlines.
#pragma once

#include "svg/KxSVGExport.h"
#include "svg/core/KxSVG.h"

namespace KX_SVG_NAMESPACE {

// Enters the text classes into the element-type registry at load (entries
// are never taken out).
KX_SVG_API void InitializeKxSVGText();
KX_SVG_API void FinalizeKxSVGText();

}  // namespace KX_SVG_NAMESPACE
