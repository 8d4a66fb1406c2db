/*
 * Makes an SVG document usable as a VCL graphic. Each TSVGImageFile holds one reference to a
 * TSVGSharedImage, which carries the document and its size, so copies made with Assign share a
 * load until one of them loads or clears; NewImage then swaps in a fresh shared image. Width and
 * Height read and write the loaded size, or a kept size while no document exists. GetBitmap
 * renders once at that size and caches the result until the shared image is replaced, while Draw
 * renders the vectors straight onto a canvas. The two unit functions register and unregister the
 * class with TPicture.
 */
#include "components/vcl/KxImaging.SVGImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "graphics/KxGdiPlusGraphics.Canvas.h"
#include "graphics/KxGdiPlusGraphics.Region.h"
#include "platform/rtl/System.Math.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"

namespace KxVcl {

using System::TPersistent;

namespace {

// A form stream stores a picture after its graphic's class name as a short
// string: a length byte, then the name.
constexpr char ClassNamePrefix[] = "\x0DTSVGImageFile";
// sizeof counts the terminating zero, which a stream does not hold, so the length is the length
// byte plus 13 characters, 14 bytes.
constexpr int64_t ClassNamePrefixLength = sizeof(ClassNamePrefix) - 1;

// The platform's rounding of a size (half to even), within the range of a size.
int32_t RoundSize(float Value) { return int32_t(std::clamp<int64_t>(System::Round(Value), INT32_MIN, INT32_MAX)); }

}  // namespace

// ---------------------------------------------------------------------------
// TSVGSharedImage

TSVGSharedImage::~TSVGSharedImage() { System::Free(FSVG); }

// FreeAndNil clears FSVG as it frees it, so GetSVG afterwards reports no document.
void TSVGSharedImage::FreeHandle() { System::FreeAndNil(FSVG); }

// ---------------------------------------------------------------------------
// TSVGImageFile

TSVGImageFile::~TSVGImageFile() {
  // Drops only this picture's reference; copies sharing the image keep theirs.
  if (FImage) FImage->Release();
  FreeBitmap();
}

// FImage is mutable because this const reader may create the shared image, so reading Width or
// Height of an empty picture makes GetEmpty false.
TSVGSharedImage* TSVGImageFile::Image() const {
  if (!FImage) {
    FImage = System::New<TSVGSharedImage>();
    FImage->Reference();
  }
  return FImage;
}

void TSVGImageFile::FreeBitmap() { System::FreeAndNil(FBitmap); }

// The new image gets its reference before the old one is released. The cached bitmap goes because
// it was rendered from the old document.
void TSVGImageFile::NewImage() {
  auto* image = System::New<TSVGSharedImage>();
  image->Reference();
  if (TSVGSharedImage* old = std::exchange(FImage, image)) old->Release();
  FreeBitmap();
}

void TSVGImageFile::Clear() {
  NewImage();
  Changed();
}

void TSVGImageFile::Assign(TPersistent* Source) {
  auto* picture = dynamic_cast<TSVGImageFile*>(Source);
  // A non-null source of another class goes to TGraphic's Assign, so only a null source reaches
  // Clear.
  if (Source && !picture) return inherited::Assign(Source);
  if (!picture) return Clear();
  // The new image is referenced before the old one is released, so that a
  // picture assigned to itself keeps its image.
  TSVGSharedImage* image = picture->FImage;
  if (image) image->Reference();
  if (TSVGSharedImage* old = std::exchange(FImage, image)) old->Release();
  // On self-assignment the bitmap is kept, since it was rendered from the same shared image.
  if (picture != this) FreeBitmap();
  Changed();
}

void TSVGImageFile::AssignTo(TPersistent* Dest) {
  // For a TBitmap destination, errors from its Assign are not caught here.
  if (dynamic_cast<Vcl::TBitmap*>(Dest)) return Dest->Assign(GetBitmap());
  try {
    Dest->Assign(GetBitmap());
  } catch (const System::EConvertError&) {
    inherited::AssignTo(Dest);
  }
}

int32_t TSVGImageFile::GetWidth() const {
  TSVGSharedImage* image = Image();
  // With a document the loaded size is read, else the one set earlier; for example, 99.5 rounds to
  // 100 and 100.5 also rounds to 100.
  return RoundSize(image->FSVG ? image->FWidth : image->FTempWidth);
}

int32_t TSVGImageFile::GetHeight() const {
  TSVGSharedImage* image = Image();
  return RoundSize(image->FSVG ? image->FHeight : image->FTempHeight);
}

void TSVGImageFile::SetWidth(int32_t Value) {
  // The same test as in GetWidth picks the field, so a size set before loading is lost, because
  // LoadFromStream starts a new shared image.
  TSVGSharedImage* image = Image();
  (image->FSVG ? image->FWidth : image->FTempWidth) = float(Value);
}

void TSVGImageFile::SetHeight(int32_t Value) {
  TSVGSharedImage* image = Image();
  (image->FSVG ? image->FHeight : image->FTempHeight) = float(Value);
}

void TSVGImageFile::SetSize(int32_t AWidth, int32_t AHeight) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

void TSVGImageFile::LoadFromStream(System::TStream* Stream) {
  // NewImage comes first, so copies that shared the old image keep the old document.
  NewImage();
  TSVGSharedImage* image = FImage;
  image->FSVG = System::New<TSVGDocument>(nullptr);
  // The whole stream, as bytes: the document reads them in the encoding they
  // name.
  auto data = System::NewOwned<System::TMemoryStream>();
  Stream->SetPosition(0);
  // A count of 0 copies the whole source stream.
  data->CopyFrom(Stream, 0);
  // The size test keeps memcmp inside the buffer; a stream shorter than 14 bytes is read from its
  // start.
  const bool prefixed = data->GetSize() >= ClassNamePrefixLength &&
                        std::memcmp(data->Memory(), ClassNamePrefix, size_t(ClassNamePrefixLength)) == 0;
  data->SetPosition(prefixed ? ClassNamePrefixLength : 0);
  TSVGDocument* svg = image->FSVG;
  svg->LoadFromStream(data.get());
  // An svg whose width or height is 0 takes that side from its viewBox.
  TSVGViewBox* viewBox = svg->GetViewBox();
  const bool useViewBox = viewBox->GetSpecified();
  // For example, width="0" with viewBox "0 0 48 24" gives FWidth 48. Without a specified viewBox,
  // the document's width is used even when it is 0.
  image->FWidth = useViewBox && svg->GetWidthRaw() == 0 ? viewBox->GetWidth()->GetValue() : svg->GetWidth();
  image->FHeight = useViewBox && svg->GetHeightRaw() == 0 ? viewBox->GetHeight()->GetValue() : svg->GetHeight();
  Changed();
}

void TSVGImageFile::SaveToStream(System::TStream* Stream) {
  if (TSVGDocument* svg = GetSVG()) svg->SaveToStream(Stream, 256);
}

void TSVGImageFile::LoadFromClipboardFormat(uint16_t, uintptr_t, Winapi::HPALETTE) {
  throw Vcl::EInvalidGraphicOperation(SSVGUnsupportedOperation);
}

void TSVGImageFile::SaveToClipboardFormat(uint16_t&, uintptr_t&, Winapi::HPALETTE&) {
  throw Vcl::EInvalidGraphicOperation(SSVGUnsupportedOperation);
}

Vcl::TBitmap* TSVGImageFile::GetBitmap() {
  if (GetEmpty()) return nullptr;
  if (FBitmap) return FBitmap;
  System::TObjectPtr<TSVGBitmap> rendered(SVGNewBitmap(GetWidth(), GetHeight()));
  DrawSVGToBitmap(rendered.get(), GetSVG(), Kx::TKxGPSmoothingMode::smHighQuality, true, false);
  System::TObjectPtr<Vcl::TBitmap> bitmap(System::New<Vcl::TBitmap>());
  bitmap->Assign(rendered.get());
  bitmap->SetOnChange([this](System::TObject*) { Changed(); });
  // Ownership moves to FBitmap only after rendering and assignment succeeded; an earlier exception
  // frees both temporaries.
  FBitmap = bitmap.release();
  return FBitmap;
}

void TSVGImageFile::Draw(Vcl::TCanvas* ACanvas, const System::TRect& Rect) {
  TSVGDocument* svg = GetSVG();
  if (!svg) return;
  try {
    auto canvas = System::NewOwned<Kx::TKxGPCanvas>(ACanvas);
    System::TRectF r(float(Rect.Left), float(Rect.Top), float(Rect.Right), float(Rect.Bottom));
    // A printer's GDI+ graphics measures in hundredths of an inch.
    if (Winapi::GetDeviceCaps(ACanvas->GetHandle(), Winapi::TECHNOLOGY) != Winapi::DT_RASDISPLAY) {
      const float dpiX = canvas->PixelsPerInchX(), dpiY = canvas->PixelsPerInchY();
      // For example, a 96 DPI document on a 600 DPI printer: a Rect 600 pixels wide becomes 100
      // hundredths, one inch.
      if (float(svg->GetDPI()) / dpiX != 1) {
        r.Left *= 100 / dpiX;
        r.Right *= 100 / dpiX;
        r.Top *= 100 / dpiY;
        r.Bottom *= 100 / dpiY;
      }
    }
    System::TRectF clip = r;
    // For r (0,0,100,50) the clip is (-1,-1,101,51).
    clip.Inflate(1, 1);
    canvas->GetClipRegion()->SetBounds(clip);
    DrawSVGWrapped(canvas.get(), svg, r, TSVGImageWrapMode::iwStretch, 1, false);
  } catch (...) {
    // A picture that cannot be drawn shows nothing.
  }
}

// ---------------------------------------------------------------------------
// Unit initialization

namespace {

bool GRegistered = false;

}  // namespace

void InitializeKxImagingSVGImage() {
  // GRegistered makes repeated calls do nothing and lets finalization unregister only after a
  // registration.
  if (GRegistered) return;
  Vcl::TPicture::RegisterFileFormat(u"svg", SSVGImageFileDescription, TSVGImageFile::StaticClass());
  GRegistered = true;
}

void FinalizeKxImagingSVGImage() {
  if (!GRegistered) return;
  Vcl::TPicture::UnregisterGraphicClass(TSVGImageFile::StaticClass());
  GRegistered = false;
}

}  // namespace KxVcl
