// Wrapped bitmaps on the FMX canvas.
#include "svg/types/KxSVGUtils.Images.h"

namespace KX_SVG_NAMESPACE {

void DrawBitmapWrapped(TSVGCanvas* Canvas, TSVGBitmap* Bitmap, const System::TRectF& Rect, TSVGImageWrapMode WrapMode,
                       float Opacity) {
  if (!Canvas || !Bitmap) return;
  const float width = float(Bitmap->GetWidth()), height = float(Bitmap->GetHeight());
  // Interpolated, never the nearest pixel.
  WrappedImageParts(width, height, Rect, WrapMode, [&](const System::TRectF& Source, const System::TRectF& Dest) {
    Canvas->DrawBitmap(Bitmap, Source, Dest, Opacity, false);
  });
}

}  // namespace KX_SVG_NAMESPACE
