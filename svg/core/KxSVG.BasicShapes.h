// The six basic shapes of SVG 1.1 (circle, ellipse, line, rect, polyline,
// polygon) of one build: their geometry attributes, outlines and generated
// controls. Fill, stroke, opacity, transforms and clipping come from the
// graphic element of KxSVG.h.
#pragma once

#include "svg/KxSVGExport.h"
#include "svg/core/KxSVG.h"

namespace KX_SVG_NAMESPACE {

// Enters the basic-shape classes into the element-type registry at load
// (entries are never taken out).
KX_SVG_API void InitializeKxSVGBasicShapes();
KX_SVG_API void FinalizeKxSVGBasicShapes();

}  // namespace KX_SVG_NAMESPACE
