// The image element's pictures, FMX build: FMX bitmaps, drawn through the
// canvas matrix (the FMX canvas draws a bitmap into a rectangle only).
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/Image.h"

namespace KxFmx {

using System::TMatrix;
using System::TRectF;

System::TSize SVGBitmapSize(TSVGBitmap* Bitmap) {
  if (!Bitmap) return System::TSize{0, 0};
  return System::TSize{Bitmap->GetWidth(), Bitmap->GetHeight()};
}

bool SVGDrawBitmapPart(TSVGCanvas* Canvas, TSVGBitmap* Bitmap, const TRectF& Dest, const TRectF& Visible,
                       const TMatrix& aMatrix, float Opacity) {
  // The part of the picture inside Visible, in its pixels.
  const float kx = float(Bitmap->GetWidth()) / Dest.Width(), ky = float(Bitmap->GetHeight()) / Dest.Height();
  const TRectF source((Visible.Left - Dest.Left) * kx, (Visible.Top - Dest.Top) * ky, (Visible.Right - Dest.Left) * kx,
                      (Visible.Bottom - Dest.Top) * ky);
  const TMatrix old = Canvas->GetMatrix();
  bool drawn = true;
  try {
    Canvas->SetMatrix(aMatrix * old);
    Canvas->DrawBitmap(Bitmap, source, Visible, Opacity, false);
  } catch (const std::exception&) {
    drawn = false;
  }
  Canvas->SetMatrix(old);
  return drawn;
}

void SVGRenderDocument(TSVGDocument* Document, TSVGBitmap* Bitmap, int32_t Width, int32_t Height,
                       const TMatrix& aMatrix, const TRectF& Target) {
  Bitmap->SetSize(Width, Height);
  Bitmap->Clear(0);
  TSVGCanvas* canvas = Bitmap->GetCanvas();
  if (!SVGBeginScene(canvas)) return;
  System::TScopeExit endScene([canvas] { SVGEndScene(canvas); });
  Document->Draw(aMatrix, canvas, Target);
  endScene.End();
}

}  // namespace KxFmx
