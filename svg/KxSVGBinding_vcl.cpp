// The neutral drawing helpers of the VCL build: through the graphics layer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusHelpers.h"
#include "platform/rtl/System.Scopes.h"
#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TMatrix;
using System::TPointF;
using System::TRectF;

void SVGFillPath(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) { Canvas->FillPath(Path, Opacity); }

// This build has no gradient fallback, so it fills just as SVGFillPath does.
void SVGFillShapePath(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) { SVGFillPath(Canvas, Path, Opacity); }

void SVGStrokePath(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) { Canvas->DrawPath(Path, Opacity); }

void SVGWidenPath(TSVGPath* Path, TSVGPenBase* Pen, float Flatness) {
  const float width = Pen->GetThickness();
  // A NaN width fails !(width > 0) because comparisons with NaN are false, and infinity fails
  // std::isfinite. Both clear Path, as kind none does.
  if (Pen->GetKind() == SVGBrushKindNone || !(width > 0) || !std::isfinite(width)) {
    Path->Clear();
    return;
  }
  // Path is replaced in place by the outline of its stroke.
  Path->Widen(Pen, Flatness);
}

void SVGTextToPath(TSVGPath* Path, const String& Text, const TPointF& Origin, TSVGFontBase* Font) {
  if (Text.empty()) return;
  // The format is held by the object pointer and freed when the function returns.
  System::TObjectPtr<Kx::TKxGPStringFormat> format(Kx::TKxGPStringFormat::GenericTypographic());
  const TPointF origin(Origin.X, Origin.Y - GdiPlus::Support::AddPathStringLift(SVGFontAscent(Font)));
  // An empty layout rectangle sets no bounds: the text stays on one line.
  Path->AddText(System::TRectF(origin, origin), Text, Font, format.get());
}

float SVGFontAscent(TSVGFontBase* Font) {
  const int32_t em = Font->GetEmHeight();
  // An em height of 0 or below gives 0 instead of dividing by it.
  if (em <= 0) return 0;
  return Font->GetSize() * float(Font->GetCellAscent()) / float(em);
}

bool SVGIsPointOnStroke(TSVGPath* Path, TSVGPenBase* Pen, const TPointF& P) {
  // With no graphics passed, P is tested in path coordinates.
  return Path->IsOutlineVisiblePathPoint(P, Pen, nullptr);
}

TRectF SVGCanvasBounds(TSVGCanvas* Canvas) {
  GdiPlus::GpRectF r{0, 0, 0, 0};
  // A failed query gives an empty rectangle.
  if (GdiPlus::GdipGetVisibleClipBounds(Canvas->GetHandle(), &r) != GdiPlus::Ok) return TRectF();
  // GDI+ gives x, y, width and height. For example, (10, 20, 100, 50) becomes left 10, top 20,
  // right 110, bottom 70.
  return TRectF(r.X, r.Y, r.X + r.Width, r.Y + r.Height);
}

namespace {

using TTexturePtr = GdiPlus::Support::TGdipPtr<GdiPlus::GpTexture, GdiPlus::GdipDeleteBrush>;
using TPenPtr = GdiPlus::Support::TGdipPtr<GdiPlus::GpPen, GdiPlus::GdipDeletePen>;

// Runs Body over the locked ARGB (not premultiplied) rows of Bitmap.
template <class F>
void WithPixels(TSVGBitmap* Bitmap, bool Read, F&& Body) {
  // Read locks for read and write, so existing pixels come in and edits go back. A write-only lock
  // suits a bitmap that is being filled from scratch.
  const Kx::TKxGPImageLockFlags flags =
      Read ? Kx::TKxGPImageLockFlags{Kx::TKxGPImageLockFlag::ilfRead, Kx::TKxGPImageLockFlag::ilfWrite}
           : Kx::TKxGPImageLockFlags{Kx::TKxGPImageLockFlag::ilfWrite};
  Kx::TKxGPBitmapData data;
  Bitmap->LockBits(TRectF(0, 0, float(Bitmap->GetWidth()), float(Bitmap->GetHeight())), flags,
                   Kx::TKxGPPixelFormatRec(Kx::TKxGPPixelFormat::pf32bppARGB), data);
  // The unlock runs even when Body throws.
  System::TScopeExit unlock([&] { Bitmap->UnlockBits(data); });
  for (uint32_t y = 0; y < data.Height; ++y)
    Body(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + ptrdiff_t(y) * data.Stride), y, data.Width);
  unlock.End();
}

// A tiling texture of Image under ImageToDevice; null when GDI+ cannot make
// one (a matrix it cannot invert).
TTexturePtr NewTexture(TSVGBitmap* Image, const TMatrix& ImageToDevice) {
  GdiPlus::GpTexture* texture = nullptr;
  if (GdiPlus::GdipCreateTexture(static_cast<GdiPlus::GpImage*>(Image->GetHandle()), GdiPlus::WrapModeTile, &texture) !=
      GdiPlus::Ok)
    return nullptr;
  // The texture is owned before its transform is set, so a failure there frees it.
  TTexturePtr result(texture);
  Kx::TKxGPNativeMatrix matrix(ImageToDevice);
  if (GdiPlus::GdipSetTextureTransform(texture, matrix.Get()) != GdiPlus::Ok) return nullptr;
  return result;
}

}  // namespace

TSVGBitmap* SVGNewBitmap(int32_t Width, int32_t Height, const uint32_t* Pixels) {
  // Each side is at least 1, as in the FMX build.
  const uint32_t w = uint32_t(std::max(Width, 1)), h = uint32_t(std::max(Height, 1));
  System::TObjectPtr<TSVGBitmap> bitmap(System::New<TSVGBitmap>(w, h, Kx::TKxGPPixelFormat::pf32bppARGB));
  WithPixels(bitmap.get(), false, [&](uint32_t* Row, uint32_t Y, uint32_t W) {
    // With Pixels given, W equals Width and row Y is copied from word Y * W. Otherwise the row is
    // zeroed, which makes it transparent.
    if (Pixels && Width > 0 && Height > 0)
      std::memcpy(Row, Pixels + std::size_t(Y) * W, std::size_t(W) * 4);
    else
      std::memset(Row, 0, std::size_t(W) * 4);
  });
  return bitmap.release();
}

namespace {

// A bitmap holding a native image made here.
class TNativeBitmap final : public TSVGBitmap {
public:
  explicit TNativeBitmap(GdiPlus::GpImage* Image) { AttachNative(Image); }
};

}  // namespace

TSVGBitmap* SVGNewBitmapOver(int32_t Width, int32_t Height, uint32_t* Pixels) {
  // A missing buffer, a size of 0 or below, or a Width whose stride Width * 4 would overflow int
  // falls back to a copy. For example, a Width of 600000000 is above INT32_MAX / 4.
  if (!Pixels || Width <= 0 || Height <= 0 || Width > INT32_MAX / 4) return SVGNewBitmap(Width, Height, Pixels);
  // Premultiplied as GDI+ premultiplies a straight bitmap to draw from it,
  // so that an image brush paints the same pixels without converting a
  // copy of its own.
  const std::size_t count = std::size_t(Width) * std::size_t(Height);
  // The caller's words are converted in place, so after this Pixels holds premultiplied values.
  for (std::size_t i = 0; i < count; ++i) Pixels[i] = GdiPlus::Support::Premultiply(Pixels[i]);
  GdiPlus::GpBitmap* native = nullptr;
  // The bitmap draws straight from Pixels with a stride of Width * 4 bytes, which is why Pixels
  // must outlive it.
  Kx::GDIPCheck(GdiPlus::GdipCreateBitmapFromScan0(Width, Height, Width * 4, GdiPlus::PixelFormat32bppPARGB,
                                                   reinterpret_cast<GdiPlus::BYTE*>(Pixels), &native));
  // If wrapping fails, the native image is disposed here and the exception passes on.
  try {
    return System::New<TNativeBitmap>(native);
  } catch (...) {
    GdiPlus::GdipDisposeImage(native);
    throw;
  }
}

void SVGScaleBitmapAlpha(TSVGBitmap* Bitmap, float Opacity) {
  if (Opacity >= 1) return;
  const uint32_t scale = uint32_t(std::lround(std::clamp(Opacity, 0.0f, 1.0f) * 256));
  WithPixels(Bitmap, true, [&](uint32_t* Row, uint32_t, uint32_t W) {
    // The locked rows are straight ARGB, so only the alpha byte scales. With opacity 0.25 the
    // scale is 64, and alpha 255 becomes 255 * 64 >> 8 = 63.
    for (uint32_t x = 0; x < W; ++x) Row[x] = (Row[x] & 0x00FFFFFFu) | (((Row[x] >> 24) * scale >> 8) << 24);
  });
}

void SVGFillPathWithImage(TSVGCanvas* Canvas, TSVGPath* Path, TSVGBitmap* Image, const TMatrix& ImageToDevice) {
  // An empty path paints nothing, and so does a failed texture.
  if (Path->Count() == 0) return;
  TTexturePtr texture = NewTexture(Image, ImageToDevice);
  if (texture)
    GdiPlus::GdipFillPath(Canvas->GetHandle(), texture.get(), static_cast<GdiPlus::GpPath*>(Path->GetHandle()));
}

void SVGStrokePathWithImage(TSVGCanvas* Canvas, TSVGPath* Path, TSVGBitmap* Image, const TMatrix& ImageToDevice) {
  Kx::TKxGPPen* canvasPen = Canvas->GetPen();
  if (Path->Count() == 0 || canvasPen->GetKind() == SVGBrushKindNone) return;
  const TRectF bounds = Path->GetBounds();
  // A path whose bounds are zero in both directions, such as a single point, draws nothing.
  if (bounds.Width() == 0 && bounds.Height() == 0) return;
  TTexturePtr texture = NewTexture(Image, ImageToDevice);
  GdiPlus::GpPen* pen = nullptr;
  // The prepared canvas pen is cloned, so setting the texture fill leaves the canvas's pen as it
  // was. A missing texture or a failed clone draws nothing.
  if (!texture || GdiPlus::GdipClonePen(static_cast<GdiPlus::GpPen*>(canvasPen->Prepare(bounds, 1)->GetHandle()),
                                        &pen) != GdiPlus::Ok)
    return;
  // The pen uses the texture without copying it: the pen goes first.
  TPenPtr owned(pen);
  if (GdiPlus::GdipSetPenBrushFill(pen, texture.get()) == GdiPlus::Ok)
    GdiPlus::GdipDrawPath(Canvas->GetHandle(), pen, static_cast<GdiPlus::GpPath*>(Path->GetHandle()));
  owned.reset();
}

}  // namespace KX_SVG_NAMESPACE
