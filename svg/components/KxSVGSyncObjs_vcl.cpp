/*
 * Renders one graphic element of a render job into a bitmap with high-quality smoothing.
 */
#include "svg/components/KxSVGSyncObjs.h"
#include "svg/core/KxSVG/Drawing.h"

namespace KX_SVG_NAMESPACE {

void SVGRenderJobBitmap(TSVGBitmap* Bitmap, TSVGGraphicElement* Element) {
  DrawSVGToBitmap(Bitmap, Element, Kx::TKxGPSmoothingMode::smHighQuality, true, false);
}

}  // namespace KX_SVG_NAMESPACE
