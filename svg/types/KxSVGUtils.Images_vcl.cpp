// Wrapped bitmaps on the graphics layer's canvas.
#include "svg/types/KxSVGUtils.Images.h"

namespace KX_SVG_NAMESPACE {

void DrawBitmapWrapped(TSVGCanvas* Canvas, TSVGBitmap* Bitmap, const System::TRectF& Rect, TSVGImageWrapMode WrapMode,
                       float Opacity) {
  if (!Canvas || !Bitmap) return;
  const float width = float(Bitmap->GetWidth()), height = float(Bitmap->GetHeight());
  // Each part that WrappedImageParts yields is drawn with DrawImage, which takes Dest before
  // Source, with the source measured in pixels.
  WrappedImageParts(width, height, Rect, WrapMode, [&](const System::TRectF& Source, const System::TRectF& Dest) {
    Canvas->DrawImage(Bitmap, Dest, Source, Opacity, Kx::TKxGPUnit::uPixel);
  });
}

}  // namespace KX_SVG_NAMESPACE
