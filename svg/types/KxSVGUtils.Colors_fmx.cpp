// The colour and picture operations of the build on the FMX substitute.
#include <cstring>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusImageDecoders.h"
#include "platform/rtl/System.Math.h"
#include "platform/rtl/System.Scopes.h"
#include "svg/types/KxSVGUtils.Colors.Internal.h"

namespace KX_SVG_NAMESPACE {

namespace {

// With the decoders' reason when they refused the picture.
[[noreturn]] void RaiseNotLoaded(const System::String& FileName, GdiPlus::GpStatus Status) {
  const std::string why = GdiPlus::LastImageLoadError();
  if (!why.empty())
    throw System::EConvertError(
        System::Format(u"Cannot load the picture \"%s\": %s", {FileName, System::UTF8ToString(why)}));
  throw System::EConvertError(
      System::Format(u"Cannot load the picture \"%s\" (GDI+ status %d)", {FileName, int(Status)}));
}

}  // namespace

uint32_t SVGColorToGrayscale(uint32_t Color) {
  const Fmx::TAlphaColorRec c(Color);
  const auto gray = uint32_t(uint8_t(System::Round(0.56 * c.R + 0.33 * c.G + 0.11 * c.B)));
  return (Color & 0xFF000000u) | (gray << 16) | (gray << 8) | gray;
}

void LoadDataURIFile(const System::String& FileName, TSVGBitmap* Bitmap) {
  using namespace GdiPlus;
  GpBitmap* decoded = nullptr;
  GpStatus status = GdipCreateBitmapFromFile(FileName.c_str(), &decoded);
  if (status != Ok || !decoded) RaiseNotLoaded(FileName, status);
  struct TDisposer {
    GpBitmap* Image;
    ~TDisposer() { GdipDisposeImage(Image); }
  } disposer{decoded};

  UINT width = 0, height = 0;
  GdipGetImageWidth(decoded, &width);
  GdipGetImageHeight(decoded, &height);
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) RaiseNotLoaded(FileName, InvalidParameter);

  const GpRect all{0, 0, INT(width), INT(height)};
  BitmapData source{};
  status = GdipBitmapLockBits(decoded, &all, ImageLockModeRead, PixelFormat32bppPARGB, &source);
  if (status != Ok) RaiseNotLoaded(FileName, status);
  System::TScopeExit unlock([&] { GdipBitmapUnlockBits(decoded, &source); });
  Bitmap->SetSize(INT(width), INT(height));
  Fmx::TBitmapData target;
  if (!Bitmap->Map(Fmx::TMapAccess::Write, target)) RaiseNotLoaded(FileName, GenericError);
  for (UINT y = 0; y < height; ++y)
    std::memcpy(target.GetScanline(INT(y)), static_cast<const uint8_t*>(source.Scan0) + ptrdiff_t(y) * source.Stride,
                size_t(width) * 4);
  Bitmap->Unmap(target);
}

}  // namespace KX_SVG_NAMESPACE
