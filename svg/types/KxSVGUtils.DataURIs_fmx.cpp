// The data: URI operations of the build on the FMX substitute.
#include <cstring>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusImageDecoders.h"
#include "platform/rtl/System.Scopes.h"
#include "svg/types/KxSVGUtils.DataURIs.Internal.h"

namespace KX_SVG_NAMESPACE {

namespace {

// With the decoders' reason when they refused the picture.
[[noreturn]] void RaiseNotLoaded(const System::String& FileName, GdiPlus::GpStatus Status) {
  // The decoders' own reason, when they left one, is preferred; only without it does the message
  // fall back to the bare status number.
  const std::string why = GdiPlus::LastImageLoadError();
  if (!why.empty())
    throw System::EConvertError(
        System::Format(u"Cannot load the picture \"%s\": %s", {FileName, System::UTF8ToString(why)}));
  throw System::EConvertError(
      System::Format(u"Cannot load the picture \"%s\" (GDI+ status %d)", {FileName, int(Status)}));
}

}  // namespace

// Decodes the file, locks all of its pixels as 32-bit premultiplied ARGB, sizes Bitmap to match
// and copies the rows across; any failure raises through RaiseNotLoaded.
void LoadDataURIFile(const System::String& FileName, TSVGBitmap* Bitmap) {
  using namespace GdiPlus;
  GpBitmap* decoded = nullptr;
  GpStatus status = GdipCreateBitmapFromFile(FileName.c_str(), &decoded);
  if (status != Ok || !decoded) RaiseNotLoaded(FileName, status);
  // Frees the decoded image on every exit, the raises below included.
  struct TDisposer {
    GpBitmap* Image;
    ~TDisposer() { GdipDisposeImage(Image); }
  } disposer{decoded};

  UINT width = 0, height = 0;
  GdipGetImageWidth(decoded, &width);
  GdipGetImageHeight(decoded, &height);
  // A side above INT32_MAX would not survive the INT casts in the lock rectangle and in SetSize.
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) RaiseNotLoaded(FileName, InvalidParameter);

  const GpRect all{0, 0, INT(width), INT(height)};
  BitmapData source{};
  status = GdipBitmapLockBits(decoded, &all, ImageLockModeRead, PixelFormat32bppPARGB, &source);
  if (status != Ok) RaiseNotLoaded(FileName, status);
  // Declared after the disposer, so on any exit the bits are unlocked before the image is
  // disposed.
  System::TScopeExit unlock([&] { GdipBitmapUnlockBits(decoded, &source); });
  Bitmap->SetSize(INT(width), INT(height));
  Fmx::TBitmapData target;
  if (!Bitmap->Map(Fmx::TMapAccess::Write, target)) RaiseNotLoaded(FileName, GenericError);
  // Rows are copied one at a time because the source steps by its own Stride and the target hands
  // out each scanline separately.
  for (UINT y = 0; y < height; ++y)
    std::memcpy(target.GetScanline(INT(y)), static_cast<const uint8_t*>(source.Scan0) + ptrdiff_t(y) * source.Stride,
                size_t(width) * 4);
  Bitmap->Unmap(target);
}

}  // namespace KX_SVG_NAMESPACE
