// The image element's pictures, VCL build: graphics-layer bitmaps, drawn
// on the canvas through the points of their destination corners, so that
// the canvas's own transform and clip stay as the caller set them.
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusHelpers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Image.h"

namespace KxVcl {

using System::TMatrix;
using System::TRectF;

namespace {

using TTexturePtr = GdiPlus::Support::TGdipPtr<GdiPlus::GpTexture, GdiPlus::GdipDeleteBrush>;

// Fills Area (device coordinates) with Bitmap placed by ImageToDevice and
// mirrored beyond its edges: where an enlarged picture is sampled at its
// edge, the pixels beyond are the edge's own, so an opaque picture stays
// opaque up to its edge (drawn as an image, it would fade into the
// transparent outside). False when GDI+ cannot make the fill.
bool FillWithEdgesClamped(TSVGCanvas* Canvas, TSVGBitmap* Bitmap, TSVGPath* Area, const TMatrix& ImageToDevice) {
  GdiPlus::GpTexture* native = nullptr;
  if (GdiPlus::GdipCreateTexture(static_cast<GdiPlus::GpImage*>(Bitmap->GetHandle()), GdiPlus::WrapModeTileFlipXY,
                                 &native) != GdiPlus::Ok)
    return false;
  const TTexturePtr texture(native);
  Kx::TKxGPNativeMatrix matrix(ImageToDevice);
  return GdiPlus::GdipSetTextureTransform(texture.get(), matrix.Get()) == GdiPlus::Ok &&
         GdiPlus::GdipFillPath(Canvas->GetHandle(), texture.get(), static_cast<GdiPlus::GpPath*>(Area->GetHandle())) ==
             GdiPlus::Ok;
}

}  // namespace

System::TSize SVGBitmapSize(TSVGBitmap* Bitmap) {
  // A bitmap whose load failed holds no native picture: its queries raise.
  if (!Bitmap || !Bitmap->GetHandle()) return System::TSize{0, 0};
  try {
    return System::TSize{int32_t(Bitmap->GetWidth()), int32_t(Bitmap->GetHeight())};
  } catch (const std::exception&) {
    return System::TSize{0, 0};
  }
}

bool SVGDrawBitmapPart(TSVGCanvas* Canvas, TSVGBitmap* Bitmap, const TRectF& Dest, const TRectF& Visible,
                       const TMatrix& aMatrix, float Opacity) {
  const System::TSize size = SVGBitmapSize(Bitmap);
  const TRectF source(0, 0, float(size.cx), float(size.cy));
  const Kx::TKxGPPoints points{System::TPointF(Dest.Left, Dest.Top) * aMatrix,
                               System::TPointF(Dest.Right, Dest.Top) * aMatrix,
                               System::TPointF(Dest.Left, Dest.Bottom) * aMatrix};
  // An opaque picture drawn larger than its size is painted as a fill of
  // the visible part, its edges sampled by clamping.
  const bool enlarged = size.cx > 0 && size.cy > 0 && (Dest.Width() > float(size.cx) || Dest.Height() > float(size.cy));
  if (Opacity >= 1 && enlarged) {
    System::TObjectPtr<TSVGPath> area(System::New<TSVGPath>());
    area->AddRectangle(Visible);
    area->ApplyMatrix(aMatrix);
    const TMatrix imageToDevice =
        TMatrix::CreateScaling(Dest.Width() / float(size.cx), Dest.Height() / float(size.cy)) *
        TMatrix::CreateTranslation(Dest.Left, Dest.Top) * aMatrix;
    if (FillWithEdgesClamped(Canvas, Bitmap, area.get(), imageToDevice)) return true;
  }
  // The whole picture is drawn (libgdiplus places a part of a picture
  // wrongly when drawing to corner points), the rest cut by the clip.
  const bool clipped = !(Visible == Dest);
  Kx::TKxGPCanvasSaveState* state = clipped ? Canvas->SaveState() : nullptr;
  bool drawn = true;
  try {
    if (clipped) {
      System::TObjectPtr<TSVGPath> area(System::New<TSVGPath>());
      area->AddRectangle(Visible);
      area->ApplyMatrix(aMatrix);
      Canvas->GetClipRegion()->Combine(area.get(), Kx::TKxGPRegionCombineMode::cmIntersect);
    }
    Canvas->DrawImage(Bitmap, points, source, Opacity, Kx::TKxGPUnit::uPixel);
  } catch (const std::exception&) {
    drawn = false;
  }
  if (state) Canvas->RestoreState(state);
  return drawn;
}

void SVGRenderDocument(TSVGDocument* Document, TSVGBitmap* Bitmap, int32_t Width, int32_t Height,
                       const TMatrix& aMatrix, const TRectF& Target) {
  Bitmap->SetSize(uint32_t(Width), uint32_t(Height));
  TSVGCanvas* canvas = Bitmap->GetCanvas();
  canvas->Clear(0);
  canvas->TrySmoothingMode(Kx::TKxGPSmoothingMode::smHighQuality);
  Document->Draw(aMatrix, canvas, Target);
}

}  // namespace KxVcl
