// Start-up and shut-down of the element tree's units.
#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG.Text.h"

namespace KX_SVG_NAMESPACE {

void InitializeKxSVG() {}
void FinalizeKxSVG() {}

void InitializeKxSVGBasicShapes() {}
void FinalizeKxSVGBasicShapes() {}

void InitializeKxSVGText() {}
void FinalizeKxSVGText() {}

}  // namespace KX_SVG_NAMESPACE
