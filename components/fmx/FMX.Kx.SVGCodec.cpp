#include "components/fmx/FMX.Kx.SVGCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Math.h"
#include "platform/rtl/System.Scopes.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"
#include "svg/types/KxSVGTypes.Values.h"
#include "svg/types/KxSVGUtils.Images.h"

namespace KxFmx {

using System::String;

namespace {

inline constexpr char16_t SVGExtension[] = u".svg";

// A side of a bitmap for Value pixels: rounded half to even, no more than
// Limit; 0 for a value that is not positive (or not a number).
int32_t BitmapSide(float Value, int32_t Limit) {
  if (!(Value > 0)) return 0;
  const double side = std::min<double>(Value, double(std::max(Limit, 0)));
  return int32_t(std::clamp<int64_t>(System::Round(side), 0, INT32_MAX));
}

System::TObjectPtr<TSVGDocument> NewDocument() { return System::NewOwned<TSVGDocument>(nullptr); }

// The document drawn into a new bitmap of Width x Height, fitted into all of
// it on transparent pixels, and the bitmap then copied into Surface.
void RenderInto(TSVGDocument* Document, int32_t Width, int32_t Height, Fmx::TBitmapSurface* Surface) {
  System::TObjectPtr<TSVGBitmap> bitmap = System::NewOwned<TSVGBitmap>(1, 1);
  bitmap->SetSize(Width, Height);
  DrawSVGToBitmap(bitmap.get(), Document, true, false);
  Surface->Assign(bitmap.get());
}

}  // namespace

System::TPointF SVGDocumentSize(TSVGDocument* Document) {
  TSVGViewBox* viewBox = Document->GetViewBox();
  const bool useViewBox = viewBox->GetSpecified();
  const float width =
      useViewBox && Document->GetWidthRaw() == 0 ? viewBox->GetWidth()->GetValue() : Document->GetWidth();
  const float height =
      useViewBox && Document->GetHeightRaw() == 0 ? viewBox->GetHeight()->GetValue() : Document->GetHeight();
  return System::TPointF(width, height);
}

// ---------------------------------------------------------------------------
// TKxSVGCodec

System::TPointF TKxSVGCodec::GetImageSize(const String& FileName) {
  System::TObjectPtr<TSVGDocument> document = NewDocument();
  document->LoadFromFile(FileName);
  return SVGDocumentSize(document.get());
}

bool TKxSVGCodec::IsValid(System::TStream* Stream) {
  if (!Stream) return false;
  const int64_t position = Stream->GetPosition();
  System::TScopeExit rewind([&] { Stream->SetPosition(position); });
  const bool valid = TSVGDocument::IsValidSVG(Stream, false);
  rewind.End();
  return valid;
}

bool TKxSVGCodec::LoadFromFile(const String& FileName, Fmx::TBitmapSurface* Bitmap, uint32_t MaxSizeLimit) {
  System::TFileStream stream(FileName, System::fmOpenRead | System::fmShareDenyWrite);
  return LoadFromStream(&stream, Bitmap, MaxSizeLimit);
}

bool TKxSVGCodec::LoadFromStream(System::TStream* Stream, Fmx::TBitmapSurface* Bitmap, uint32_t) {
  System::TObjectPtr<TSVGDocument> document = NewDocument();
  document->LoadFromStream(Stream);
  const System::TPointF size = SVGDocumentSize(document.get());
  // Each side is cut to the limit on its own, so a very long picture is
  // squeezed along that side rather than scaled down whole.
  const int32_t width = BitmapSide(size.X, MAX_SVGIMAGE_SIZE);
  const int32_t height = BitmapSide(size.Y, MAX_SVGIMAGE_SIZE);
  if (width == 0 || height == 0) return false;
  RenderInto(document.get(), width, height, Bitmap);
  return true;
}

bool TKxSVGCodec::LoadThumbnailFromFile(const String& FileName, float FitWidth, float FitHeight, bool,
                                        Fmx::TBitmapSurface* Bitmap) {
  System::TObjectPtr<TSVGDocument> document = NewDocument();
  document->LoadFromFile(FileName);
  RenderInto(document.get(), BitmapSide(FitWidth, INT32_MAX), BitmapSide(FitHeight, INT32_MAX), Bitmap);
  return true;
}

bool TKxSVGCodec::SaveToFile(const String&, Fmx::TBitmapSurface*, const Fmx::TBitmapCodecSaveParams*) {
  throw ESVGException(sSVGUnsupportedOperation);
}

bool TKxSVGCodec::SaveToStream(System::TStream*, Fmx::TBitmapSurface*, const String&,
                               const Fmx::TBitmapCodecSaveParams*) {
  throw ESVGException(sSVGUnsupportedOperation);
}

// ---------------------------------------------------------------------------
// Registration

void RegisterSVGCodec() {
  Fmx::TBitmapCodecManager::RegisterBitmapCodecClass(SVGExtension, sSVGImageFile, TKxSVGCodec::StaticClass(), false);
}

void UnregisterSVGCodec() {
  if (Fmx::TBitmapCodecManager::CodecClassOf(SVGExtension) == TKxSVGCodec::StaticClass())
    Fmx::TBitmapCodecManager::UnregisterBitmapCodecClass(SVGExtension);
}

// ---------------------------------------------------------------------------
// Unit initialization

void InitializeFmxKxSVGCodec() { RegisterSVGCodec(); }

void FinalizeFmxKxSVGCodec() { UnregisterSVGCodec(); }

}  // namespace KxFmx
