/*
 * Wraps GDI+ images and bitmaps in TKxGPImage and TKxGPBitmap. They load from files, streams,
 * handles and resources, save through encoders found by format or file extension, and convert to
 * and from VCL bitmaps and icons. Each object keeps one native image in FHandle: each loader calls
 * ReleaseHandle, which frees the canvas and disposes of the old image, before it stores the new
 * one. Streams reach GDI+ only through a TStreamAccess adapter that lives for a single call. The
 * encoder and decoder lists are read once into shared tables, and GetCodec maps five fixed indices
 * to formats.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "common/KxVclCommon/KxGraphics.h"
#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusImageDecoders.h"
#include "platform/rtl/System.Math.h"

namespace Kx {

using namespace System;

namespace {

// Copies the library's lock record field by field into the GDI+ layout, turning Reserved into the
// integer GDI+ keeps there; LockBits and UnlockBits both pass the caller's record through it.
GdiPlus::BitmapData ToGPBitmapData(const TKxGPBitmapData& Data) {
  return {Data.Width,  Data.Height,
          Data.Stride, Data.PixelFormat.PixelFormat,
          Data.Scan0,  reinterpret_cast<GdiPlus::ULONG_PTR>(Data.Reserved)};
}

// A native image that is disposed of unless released.
struct TImageDisposer {
  // Deleter of TImageHolder, which guards a freshly created native image until AttachNative takes
  // it, so an exception in between (from New, say) disposes of the image instead of losing it.
  void operator()(GdiPlus::GpImage* Image) const { GdiPlus::GdipDisposeImage(Image); }
};
using TImageHolder = std::unique_ptr<GdiPlus::GpImage, TImageDisposer>;

// bit_cast needs both GUID types to have the same size and reuses their bytes unchanged in both
// directions.
GdiPlus::GpGUID ToGPGUID(const TGUID& G) { return std::bit_cast<GdiPlus::GpGUID>(G); }
TGUID FromGPGUID(const GdiPlus::GpGUID& G) { return std::bit_cast<TGUID>(G); }

// The library's parameter block is handed to GDI+ as is. The static_asserts check that one entry
// has the GDI+ size and that the array sits at the same offset, which is what lets the cast read
// the same fields. A null Params stays null.
const GdiPlus::EncoderParameters* ToGPEncoderParameters(PGPEncoderParameters Params) {
  static_assert(sizeof(TKxGPEncoderParameter) == sizeof(GdiPlus::EncoderParameter));
  static_assert(offsetof(TGPEncoderParameters, Parameter) == offsetof(GdiPlus::EncoderParameters, Parameter));
  return reinterpret_cast<const GdiPlus::EncoderParameters*>(Params);
}

// The extension of a file name with its dot, as the platform extracts it:
// empty when the last name has no dot.
String ExtractFileExt(const String& FileName) {
  // Searching for '.' and '/' together stops at whichever comes last, so "a/b.png" gives ".png"
  // and "x.tar.gz" gives ".gz", while "dir.v2/name" gives an empty string instead of ".v2/name".
  const size_t i = FileName.find_last_of(u"./");
  if (i == String::npos || FileName[i] != u'.') return {};
  return FileName.substr(i);
}

// The library's stream as GDI+ reads and writes it. The stream stays the
// caller's.
class TStreamAccess final : public GdiPlus::IStreamAccess {
public:
  // Holds only a reference, so the adapter must not outlive the stream; WithStreamAccess keeps it
  // on its own frame for one call.
  explicit TStreamAccess(TStream& Stream) : FStream(Stream) {}

  int64_t Read(void* buffer, int64_t count) override { return FStream.Read(buffer, count); }
  int64_t Write(const void* buffer, int64_t count) override { return FStream.Write(buffer, count); }
  int64_t Seek(int64_t offset, GdiPlus::TSeekOrigin origin) override {
    return FStream.Seek(offset, ToSeekOrigin(origin));
  }
  int64_t Size() override { return FStream.GetSize(); }

private:
  // Each of the three GDI+ origins has a case; any other value falls back to the beginning.
  static TSeekOrigin ToSeekOrigin(GdiPlus::TSeekOrigin origin) {
    switch (origin) {
      case GdiPlus::TSeekOrigin::Beginning:
        return TSeekOrigin::soBeginning;
      case GdiPlus::TSeekOrigin::Current:
        return TSeekOrigin::soCurrent;
      case GdiPlus::TSeekOrigin::End:
        return TSeekOrigin::soEnd;
    }
    return TSeekOrigin::soBeginning;
  }

  TStream& FStream;
};

// Calls a GDI+ stream function on Stream through an adapter, or with no
// stream (which GDI+ refuses) when Stream is null.
template <class F>
Status WithStreamAccess(TStream* Stream, F call) {
  if (!Stream) return call(nullptr);
  // The adapter is destroyed when call returns, so the GDI+ function must not keep its pointer.
  TStreamAccess access(*Stream);
  return call(&access);
}

// Checks the status of a load from a file or stream as GDIPCheck does, but a
// picture the decoders refused raises their reason (a damaged file, a size
// over the limit) instead of the bare status.
void CheckLoad(Status S) {
  // Success and statuses in GDIPIgnoreStatus skip the decoder's reason; an empty reason falls
  // through to GDIPCheck, which then raises on the status alone.
  if (S != Status::Ok && !GDIPIgnoreStatus.Contains(S)) {
    const std::string why = GdiPlus::LastImageLoadError();
    if (!why.empty()) throw EGDIPException(UTF8ToString(why));
  }
  GDIPCheck(S);
}

// ---------------------------------------------------------------------------
// VCL bitmaps

// Resizes Target to the size of Source and copies Source's pixels into it.
void CopyPixels(GdiPlus::GpBitmap* Source, Vcl::TBitmap& Target) {
  GdiPlus::UINT width = 0;
  GdiPlus::UINT height = 0;
  GDIPCheck(GdiPlus::GdipGetImageWidth(Source, &width));
  GDIPCheck(GdiPlus::GdipGetImageHeight(Source, &height));
  // The target is sized before the lock so each ScanLine row already holds width * 4 bytes to
  // receive.
  Target.SetSize(int32_t(width), int32_t(height));
  // The VCL bitmap holds premultiplied ARGB words.
  const GdiPlus::GpRect all{0, 0, GdiPlus::INT(width), GdiPlus::INT(height)};
  GdiPlus::BitmapData data{};
  // Locking in 32bppPARGB makes GDI+ convert whatever format the source has, so each locked row is
  // width * 4 bytes, matching a VCL row.
  GDIPCheck(GdiPlus::GdipBitmapLockBits(Source, &all, GdiPlus::ImageLockModeRead,
                                        TKxGPPixelFormatRec(TKxGPPixelFormat::pf32bppPARGB).PixelFormat, &data));
  // Rows are copied one at a time, stepping the source by data.Stride, so any padding GDI+ puts at
  // row ends is skipped.
  for (GdiPlus::UINT y = 0; y < height; ++y)
    std::memcpy(Target.ScanLine(int32_t(y)), static_cast<const uint8_t*>(data.Scan0) + ptrdiff_t(y) * data.Stride,
                size_t(width) * 4);
  GDIPCheck(GdiPlus::GdipBitmapUnlockBits(Source, &data));
}

// Copies the pixels of Source (which may reach outside the bitmap) to the
// top-left corner of the same bitmap; pixels from outside are transparent.
void MoveToTopLeft(Vcl::TBitmap& Bitmap, const TRect& Source) {
  // An empty bitmap has no rows to move.
  if (Bitmap.GetEmpty()) return;
  const int32_t width = Bitmap.GetWidth();
  const int32_t height = Bitmap.GetHeight();
  // The rectangles may overlap either way, so the copy reads a snapshot.
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y) std::memcpy(&pixels[size_t(y) * width], Bitmap.ScanLine(y), size_t(width) * 4);
  const auto inside = [&](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < width && y < height; };
  // Only the part of Source that fits the bitmap is written. For example, a 100 x 80 bitmap with
  // Source (90, 10)-(110, 30) fills a 20 x 20 block: columns 0..9 take pixels 90..99 and columns
  // 10..19 become 0. Pixels beyond that block keep their old values, which CreateBitmap(TRectF)
  // then cuts off by resizing.
  for (int32_t y = 0; y < std::min(Source.Height(), height); ++y) {
    uint32_t* row = Bitmap.ScanLine(y);
    for (int32_t x = 0; x < std::min(Source.Width(), width); ++x) {
      const int32_t sx = Source.Left + x;
      const int32_t sy = Source.Top + y;
      row[x] = inside(sx, sy) ? pixels[size_t(sy) * width + size_t(sx)] : 0;
    }
  }
}

// ---------------------------------------------------------------------------
// Codec tables

using TCodecsSizeFunction = GdiPlus::GpStatus (*)(GdiPlus::UINT*, GdiPlus::UINT*);
using TCodecsFunction = GdiPlus::GpStatus (*)(GdiPlus::UINT, GdiPlus::UINT, GdiPlus::ImageCodecInfo*);

// The codecs one pair of GDI+ functions lists. Their records and the strings
// they point at share one buffer of the size GDI+ asks for.
TKxGPImageCodecInfos ReadCodecs(TCodecsSizeFunction getSize, TCodecsFunction getCodecs) {
  GdiPlus::UINT count = 0;
  GdiPlus::UINT size = 0;
  GDIPCheck(getSize(&count, &size));
  // With no codecs the second GDI+ call is not made and the list is empty.
  if (count == 0) return {};
  // The byte size is rounded up to whole records, which keeps the records aligned and leaves room
  // for the strings after them; a 1000-byte size with 100-byte records gives 10 records.
  std::vector<GdiPlus::ImageCodecInfo> buffer((size + sizeof(GdiPlus::ImageCodecInfo) - 1) /
                                              sizeof(GdiPlus::ImageCodecInfo));
  GDIPCheck(getCodecs(count, size, buffer.data()));
  TKxGPImageCodecInfos result;
  result.reserve(count);
  // Only the first count entries are records; the rest of the buffer holds the strings they point
  // at.
  for (GdiPlus::UINT i = 0; i < count; ++i) result.emplace_back(buffer[i]);
  return result;
}

// One once_flag guards both lists, so they are always filled in the same attempt.
struct TCodecTables {
  std::once_flag Filled;
  TKxGPImageCodecInfos Encoders;
  TKxGPImageCodecInfos Decoders;
};

// Filled once per process (again after a failed attempt) and kept until
// the library is unloaded.
TCodecTables& CodecTables() {
  // A function-local static is initialised once, even with concurrent callers.
  static TCodecTables tables;
  return tables;
}

// The format of each encoder index of GetCodec.
constexpr TGUID CodecFormats[] = {ImageFormatBMP, ImageFormatJPEG, ImageFormatGIF, ImageFormatTIFF, ImageFormatPNG};

}  // namespace

// ===========================================================================
// TKxGPImage

TKxGPImage::TKxGPImage(TKxGPCanvas* AOwner) : TKxGPGraphicsObject(AOwner) {}

// The load is not run here: it is stored and run by AfterConstruction once the object is fully
// built. The lambda holds its own copy of Filename.
TKxGPImage::TKxGPImage(const String& Filename, bool useEmbeddedColorManagement)
    : TKxGPImage(static_cast<TKxGPCanvas*>(nullptr)) {
  FEmbeddedColorManagement = useEmbeddedColorManagement;
  FInitialLoad = [this, Filename] { LoadFromFile(Filename); };
}

// With a null stream nothing is loaded and the image has no handle; Clone and GetThumbnail build
// their results this way.
TKxGPImage::TKxGPImage(TStream* Stream, bool useEmbeddedColorManagement)
    : TKxGPImage(static_cast<TKxGPCanvas*>(nullptr)) {
  FEmbeddedColorManagement = useEmbeddedColorManagement;
  if (Stream) FInitialLoad = [this, Stream] { LoadFromStream(Stream); };
}

TKxGPImage::~TKxGPImage() { ReleaseHandle(); }

// The stored load is moved out and the field cleared before it runs, so it runs at most once, even
// when it throws.
void TKxGPImage::AfterConstruction() {
  inherited::AfterConstruction();
  if (FInitialLoad) {
    auto load = std::move(FInitialLoad);
    FInitialLoad = nullptr;
    load();
  }
}

// Answers IID_IKxGPImage with this object's IKxGPImage view and adds a reference, as COM requires;
// every other interface goes to the base class.
HRESULT TKxGPImage::QueryInterface(const TGUID& iid, void** obj) {
  if (iid == IID_IKxGPImage) {
    *obj = static_cast<IKxGPImage*>(this);
    _AddRef();
    return S_OK;
  }
  return TKxGPGraphicsObject::QueryInterface(iid, obj);
}

void TKxGPImage::ReleaseHandle() {
  // The canvas draws into the native image, so it goes first.
  FreeAndNil(FCanvas);
  // Disposing of a live image cannot fail, and this runs from the
  // destructor, so the status is not checked.
  if (FHandle) GdiPlus::GdipDisposeImage(Native());
  inherited::ReleaseHandle();
}

// The canvas is made on first use and freed by ReleaseHandle, so a canvas pointer taken before a
// reload or assignment is invalid afterwards.
TKxGPCanvas* TKxGPImage::GetCanvas() {
  if (!FCanvas) FCanvas = New<TKxGPCanvas>(this);
  return FCanvas;
}

// Takes ownership of Image after releasing the previous image and its canvas.
void TKxGPImage::AttachNative(GdiPlus::GpImage* Image) {
  ReleaseHandle();
  FHandle = Image;
}

// ---------------------------------------------------------------------------
// Copies

void TKxGPImage::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TKxGPImage*>(Source)) {
    Assign(static_cast<IKxGPImage*>(source));
    return;
  }
  if (auto* graphic = dynamic_cast<Vcl::TGraphic*>(Source)) {
    // Any other VCL graphic is saved in its own stream format and decoded again by GDI+; the
    // position is reset so the decoder reads from the first byte.
    TMemoryStream stream;
    graphic->SaveToStream(&stream);
    stream.SetPosition(0);
    LoadFromStream(&stream);
    return;
  }
  inherited::Assign(Source);
}

void TKxGPImage::Assign(IKxGPImage* Source) {
  // The copy is made before the current image goes, so that an image can be
  // assigned to itself and a failed copy leaves the image as it was.
  GdiPlus::GpImage* copy = nullptr;
  // A null Source clones nothing: GDI+ returns an error, GDIPCheck raises, and neither the image
  // nor its colour-management flag changes.
  GDIPCheck(GdiPlus::GdipCloneImage(Source ? static_cast<GdiPlus::GpImage*>(Source->GetHandle()) : nullptr, &copy));
  if (Source) FEmbeddedColorManagement = Source->GetEmbeddedColorManagement();
  AttachNative(copy);
}

// The caller owns the result; a failed copy frees it before the exception goes on.
TKxGPImage* TKxGPImage::Clone() {
  auto* result = New<TKxGPImage>(static_cast<TStream*>(nullptr), false);
  try {
    result->Assign(static_cast<IKxGPImage*>(this));
  } catch (...) {
    Free(result);
    throw;
  }
  return result;
}

TIntfPtr<IKxGPImage> TKxGPImage::CloneI() { return TIntfPtr<IKxGPImage>(TKxGPImage::Clone()); }

TKxGPImage* TKxGPImage::GetThumbnail(uint32_t Width, uint32_t Height) {
  return GetThumbnail(Width, Height, nullptr, nullptr);
}

TKxGPImage* TKxGPImage::GetThumbnail(uint32_t Width, uint32_t Height, TKxGPThumbnailAbort AbortFunction,
                                     void* AbortData) {
  GdiPlus::GpImage* thumbnail = nullptr;
  GDIPCheck(GdiPlus::GdipGetImageThumbnail(Native(), Width, Height, &thumbnail, AbortFunction, AbortData));
  // The holder disposes of the thumbnail if creating the wrapper throws; the thumbnail keeps this
  // image's colour-management flag.
  TImageHolder holder(thumbnail);
  auto* result = New<TKxGPImage>(static_cast<TStream*>(nullptr), FEmbeddedColorManagement);
  result->AttachNative(holder.release());
  return result;
}

TIntfPtr<IKxGPImage> TKxGPImage::GetThumbnailI(uint32_t Width, uint32_t Height) {
  return TIntfPtr<IKxGPImage>(GetThumbnail(Width, Height));
}

TIntfPtr<IKxGPImage> TKxGPImage::GetThumbnailAbort(uint32_t Width, uint32_t Height, TKxGPThumbnailAbort AbortFunction,
                                                   void* AbortData) {
  return TIntfPtr<IKxGPImage>(GetThumbnail(Width, Height, AbortFunction, AbortData));
}

void TKxGPImage::RotateFlip(int32_t Value) { GDIPCheck(GdiPlus::GdipImageRotateFlip(Native(), Value)); }

// ---------------------------------------------------------------------------
// Loading and saving

void TKxGPImage::LoadFromFile(const String& Filename) {
  // The flag chooses the ICM loader, so it must be set before loading; changing it later does not
  // reload.
  ReleaseHandle();
  GdiPlus::GpImage* image = nullptr;
  CheckLoad(FEmbeddedColorManagement ? GdiPlus::GdipLoadImageFromFileICM(Filename.c_str(), &image)
                                     : GdiPlus::GdipLoadImageFromFile(Filename.c_str(), &image));
  FHandle = image;
}

void TKxGPImage::LoadFromStream(TStream* Stream) {
  ReleaseHandle();
  GdiPlus::GpImage* image = nullptr;
  CheckLoad(WithStreamAccess(Stream, [&](GdiPlus::IStreamAccess* access) {
    return FEmbeddedColorManagement ? GdiPlus::GdipLoadImageFromStreamICM(access, &image)
                                    : GdiPlus::GdipLoadImageFromStream(access, &image);
  }));
  FHandle = image;
}

void TKxGPImage::SaveToFile(const String& Filename) {
  // Matching is a substring test on the upper-cased extension list of each encoder in table order,
  // and the first hit wins. ".PNG" finds a list such as "*.PNG", and ".JP" would match "*.JPG".
  // The error message shows the extension in its original case.
  const String ext = UpperCase(ExtractFileExt(Filename));
  for (const TKxGPImageCodecInfo& encoder : GetEncoders()) {
    // Pos never finds an empty extension, so a name without one matches no
    // encoder.
    if (Pos(ext, UpperCase(encoder.FilenameExtension)) > 0) {
      SaveToFile(Filename, encoder.Clsid);
      return;
    }
  }
  throw EGDIPException(Format(SGDIPNoCodecFoundExt, {ExtractFileExt(Filename)}));
}

void TKxGPImage::SaveToFile(const String& Filename, const TGUID& Clsid, PGPEncoderParameters Params) {
  // The GUID is copied into a local so GDI+ can take its address.
  const GdiPlus::CLSID clsid = ToGPGUID(Clsid);
  GDIPCheck(GdiPlus::GdipSaveImageToFile(Native(), Filename.c_str(), &clsid, ToGPEncoderParameters(Params)));
}

void TKxGPImage::SaveToStream(TStream* Stream, const TGUID& Clsid, PGPEncoderParameters Params) {
  const GdiPlus::CLSID clsid = ToGPGUID(Clsid);
  // A null Stream reaches GDI+ as a null adapter, and GDIPCheck raises on the status it returns.
  GDIPCheck(WithStreamAccess(Stream, [&](GdiPlus::IStreamAccess* access) {
    return GdiPlus::GdipSaveImageToStream(Native(), access, &clsid, ToGPEncoderParameters(Params));
  }));
}

// ---------------------------------------------------------------------------
// VCL bitmaps

Vcl::TBitmap* TKxGPImage::CreateBitmap() {
  // Round-trips through the BMP encoder; GetCodec raises when no BMP encoder is installed.
  TMemoryStream stream;
  SaveToStream(&stream, GetCodec(0).Clsid);
  stream.SetPosition(0);
  auto* bitmap = New<Vcl::TBitmap>();
  try {
    bitmap->LoadFromStream(&stream);
  } catch (...) {
    Free(bitmap);
    throw;
  }
  return bitmap;
}

// Crops: the pixels at aRect move to the top-left corner, then the bitmap shrinks to the rounded
// size. A rect (10, 20)-(60, 50) gives a 50 x 30 bitmap starting at pixel (10, 20).
Vcl::TBitmap* TKxGPImage::CreateBitmap(const TRectF& aRect) {
  Vcl::TBitmap* bitmap = CreateBitmap();
  try {
    MoveToTopLeft(*bitmap, KxRectToRect(aRect));
    bitmap->SetSize(int32_t(Round(aRect.Width())), int32_t(Round(aRect.Height())));
  } catch (...) {
    Free(bitmap);
    throw;
  }
  return bitmap;
}

// ---------------------------------------------------------------------------
// Properties

void TKxGPImage::SetEmbeddedColorManagement(bool Value) {
  // Only the flag changes and listeners are told; the image already loaded stays as it is until
  // the next load.
  if (Value == FEmbeddedColorManagement) return;
  FEmbeddedColorManagement = Value;
  Changed();
}

TRect TKxGPImage::GetBounds() const {
  GdiPlus::GpRectF bounds{};
  GdiPlus::INT unit = 0;
  GDIPCheck(GdiPlus::GdipGetImageBounds(Native(), &bounds, &unit));
  // Each edge is truncated toward zero, so X 0.5 and Width 10.7 give Left 0 and Right 11; the unit
  // GDI+ reports is dropped.
  return TRect(int32_t(std::trunc(bounds.X)), int32_t(std::trunc(bounds.Y)),
               int32_t(std::trunc(bounds.X + bounds.Width)), int32_t(std::trunc(bounds.Y + bounds.Height)));
}

uint32_t TKxGPImage::GetWidth() const {
  GdiPlus::UINT width = 0;
  GDIPCheck(GdiPlus::GdipGetImageWidth(Native(), &width));
  return width;
}

uint32_t TKxGPImage::GetHeight() const {
  GdiPlus::UINT height = 0;
  GDIPCheck(GdiPlus::GdipGetImageHeight(Native(), &height));
  return height;
}

TKxGPImageType TKxGPImage::GetImageType() const {
  GdiPlus::INT type = 0;
  GDIPCheck(GdiPlus::GdipGetImageType(Native(), &type));
  return static_cast<TKxGPImageType>(type);
}

float TKxGPImage::GetHorizontalResolution() const {
  GdiPlus::REAL resolution = 0;
  GDIPCheck(GdiPlus::GdipGetImageHorizontalResolution(Native(), &resolution));
  return resolution;
}

float TKxGPImage::GetVerticalResolution() const {
  GdiPlus::REAL resolution = 0;
  GDIPCheck(GdiPlus::GdipGetImageVerticalResolution(Native(), &resolution));
  return resolution;
}

TGUID TKxGPImage::GetRawFormat() const {
  GdiPlus::GpGUID format{};
  GDIPCheck(GdiPlus::GdipGetImageRawFormat(Native(), &format));
  return FromGPGUID(format);
}

TKxGPImageFlags TKxGPImage::GetFlags() const {
  GdiPlus::UINT flags = 0;
  GDIPCheck(GdiPlus::GdipGetImageFlags(Native(), &flags));
  return TKxGPImageFlags::FromBits(flags);
}

namespace {

// Each of the three pixel-format getters asks GDI+ again; nothing is cached.
TKxGPPixelFormatRec PixelFormatOf(GdiPlus::GpImage* Image) {
  TKxGPPixelFormatRec format;
  GDIPCheck(GdiPlus::GdipGetImagePixelFormat(Image, &format.PixelFormat));
  return format;
}

}  // namespace

TKxGPPixelFormat TKxGPImage::GetPixelFormat() const { return PixelFormatOf(Native()).GetFormat(); }

TKxGPPixelFormatFlags TKxGPImage::GetPixelFormatFlags() const { return PixelFormatOf(Native()).GetFlags(); }

int32_t TKxGPImage::GetBitsPerPixel() const { return PixelFormatOf(Native()).GetBitsPerPixel(); }

// ---------------------------------------------------------------------------
// Codecs

void TKxGPImage::InitializeCodecs() {
  TCodecTables& tables = CodecTables();
  // If the decoder read throws after the encoders were read, the flag stays unset and the next
  // call reads both lists again.
  std::call_once(tables.Filled, [&] {
    tables.Encoders = ReadCodecs(GdiPlus::GdipGetImageEncodersSize, GdiPlus::GdipGetImageEncoders);
    tables.Decoders = ReadCodecs(GdiPlus::GdipGetImageDecodersSize, GdiPlus::GdipGetImageDecoders);
  });
}

// The reference points into the process-wide table, which is not refilled after a successful read.
const TKxGPImageCodecInfos& TKxGPImage::GetEncoders() {
  InitializeCodecs();
  return CodecTables().Encoders;
}

const TKxGPImageCodecInfos& TKxGPImage::GetDecoders() {
  InitializeCodecs();
  return CodecTables().Decoders;
}

// Returns the first codec whose FormatID matches, or -1.
int TKxGPImage::IndexOfCodec(const TKxGPImageCodecInfos& Codecs, const TGUID& aCodec) {
  for (size_t i = 0; i < Codecs.size(); ++i)
    if (Codecs[i].FormatID == aCodec) return int(i);
  return -1;
}

TKxGPImageCodecInfo TKxGPImage::GetCodec(int Index) {
  // An index outside 0..4, or a format with no installed encoder, raises EGDIPException.
  if (Index >= 0 && Index < int(std::size(CodecFormats))) {
    const TKxGPImageCodecInfos& encoders = GetEncoders();
    const int i = IndexOfCodec(encoders, CodecFormats[Index]);
    if (i >= 0) return encoders[size_t(i)];
  }
  throw EGDIPException(String(SGDIPInvalidCodec));
}

// ===========================================================================
// TKxGPBitmap

TKxGPBitmap::TKxGPBitmap(TKxGPCanvas* AOwner) : TKxGPImage(AOwner) { SetSize(0, 0); }

TKxGPBitmap::TKxGPBitmap(uint32_t aWidth, uint32_t aHeight, TKxGPPixelFormat aFormat)
    : TKxGPImage(static_cast<TKxGPCanvas*>(nullptr)) {
  GdiPlus::GpBitmap* bitmap = nullptr;
  // Stride 0 with no pixel buffer lets GDI+ allocate and own the pixel memory.
  GDIPCheck(GdiPlus::GdipCreateBitmapFromScan0(GdiPlus::INT(aWidth), GdiPlus::INT(aHeight), 0,
                                               TKxGPPixelFormatRec(aFormat).PixelFormat, nullptr, &bitmap));
  FHandle = bitmap;
}

GdiPlus::GpBitmap* TKxGPBitmap::NativeBitmap() const { return static_cast<GdiPlus::GpBitmap*>(Native()); }

TKxGPBitmap* TKxGPBitmap::Clone() {
  GdiPlus::GpBitmap* copy = nullptr;
  const TKxGPPixelFormatRec format = PixelFormatOf(Native());
  // Copies the whole area in the same pixel format, giving a bitmap with its own pixels.
  GDIPCheck(GdiPlus::GdipCloneBitmapAreaI(0, 0, GdiPlus::INT(GetWidth()), GdiPlus::INT(GetHeight()), format.PixelFormat,
                                          NativeBitmap(), &copy));
  TImageHolder holder(copy);
  auto* result = New<TKxGPBitmap>();
  result->SetEmbeddedColorManagement(GetEmbeddedColorManagement());
  // The flag is set before the native bitmap is attached, since SetEmbeddedColorManagement does
  // not reload.
  result->AttachNative(holder.release());
  return result;
}

void TKxGPBitmap::Assign(TPersistent* Source) {
  // A VCL bitmap is read through its handle and palette; anything else goes to the image's Assign.
  if (auto* bitmap = dynamic_cast<Vcl::TBitmap*>(Source)) {
    LoadFromBitmap(bitmap);
    return;
  }
  inherited::Assign(Source);
}

void TKxGPBitmap::AssignTo(TPersistent* Dest) {
  if (auto* bitmap = dynamic_cast<Vcl::TBitmap*>(Dest)) {
    // Writes into the existing VCL bitmap with background colour 0.
    SaveToBitmap(0, bitmap);
    return;
  }
  inherited::AssignTo(Dest);
}

Vcl::TBitmap* TKxGPBitmap::CreateBitmap() {
  // A null reference makes SaveToBitmap create the VCL bitmap, which the caller then owns; no BMP
  // stream round trip is made.
  Vcl::TBitmap* bitmap = nullptr;
  return SaveToBitmap(0, bitmap);
}

void TKxGPBitmap::LoadFromFile(const String& Filename) {
  ReleaseHandle();
  GdiPlus::GpBitmap* bitmap = nullptr;
  // Bitmap loaders create a GDI+ bitmap rather than a plain image, which the static_cast in
  // NativeBitmap needs.
  CheckLoad(GetEmbeddedColorManagement() ? GdiPlus::GdipCreateBitmapFromFileICM(Filename.c_str(), &bitmap)
                                         : GdiPlus::GdipCreateBitmapFromFile(Filename.c_str(), &bitmap));
  FHandle = bitmap;
}

void TKxGPBitmap::LoadFromStream(TStream* Stream) {
  ReleaseHandle();
  GdiPlus::GpBitmap* bitmap = nullptr;
  CheckLoad(WithStreamAccess(Stream, [&](GdiPlus::IStreamAccess* access) {
    return GetEmbeddedColorManagement() ? GdiPlus::GdipCreateBitmapFromStreamICM(access, &bitmap)
                                        : GdiPlus::GdipCreateBitmapFromStream(access, &bitmap);
  }));
  FHandle = bitmap;
}

void TKxGPBitmap::LoadFromBitmap(GdiPlus::HBITMAP Bitmap, GdiPlus::HPALETTE Palette) {
  ReleaseHandle();
  GdiPlus::GpBitmap* bitmap = nullptr;
  // A new GDI+ bitmap is built from the handle; the HBITMAP and palette stay the caller's.
  GDIPCheck(GdiPlus::GdipCreateBitmapFromHBITMAP(Bitmap, Palette, &bitmap));
  FHandle = bitmap;
}

// The VCL bitmap keeps its handle and palette.
void TKxGPBitmap::LoadFromBitmap(Vcl::TBitmap* Bitmap) { LoadFromBitmap(Bitmap->GetHandle(), Bitmap->GetPalette()); }

void TKxGPBitmap::LoadFromIcon(Vcl::TIcon* Icon) { LoadFromIcon(Icon->GetHandle()); }

void TKxGPBitmap::LoadFromIcon(GdiPlus::HICON Icon) {
  ReleaseHandle();
  GdiPlus::GpBitmap* bitmap = nullptr;
  // The icon handle stays the caller's.
  GDIPCheck(GdiPlus::GdipCreateBitmapFromHICON(Icon, &bitmap));
  FHandle = bitmap;
}

void TKxGPBitmap::LoadFromResourceName(GdiPlus::HINSTANCE Instance, const String& ResName) {
  ReleaseHandle();
  GdiPlus::GpBitmap* bitmap = nullptr;
  GDIPCheck(GdiPlus::GdipCreateBitmapFromResource(Instance, ResName.c_str(), &bitmap));
  FHandle = bitmap;
}

void TKxGPBitmap::LoadFromDirectDrawSurface(void* Surface) {
  ReleaseHandle();
  GdiPlus::GpBitmap* bitmap = nullptr;
  GDIPCheck(GdiPlus::GdipCreateBitmapFromDirectDrawSurface(Surface, &bitmap));
  FHandle = bitmap;
}

GdiPlus::HBITMAP TKxGPBitmap::SaveToBitmap(TKxGPColor BackgroundColor) {
  GdiPlus::HBITMAP result = nullptr;
  // Each call returns a new handle.
  GDIPCheck(GdiPlus::GdipCreateHBITMAPFromBitmap(NativeBitmap(), &result, BackgroundColor));
  return result;
}

GdiPlus::HICON TKxGPBitmap::SaveToIcon() {
  GdiPlus::HICON result = nullptr;
  GDIPCheck(GdiPlus::GdipCreateHICONFromBitmap(NativeBitmap(), &result));
  return result;
}

Vcl::TBitmap* TKxGPBitmap::SaveToBitmap(TKxGPColor BackgroundColor, Vcl::TBitmap*& Bitmap) {
  // This platform's VCL bitmap cannot adopt a bitmap handle: it takes a copy
  // of the handle's pixels.
  TImageHolder handle(static_cast<GdiPlus::GpImage*>(SaveToBitmap(BackgroundColor)));
  // A bitmap passed in is reused, and otherwise one is created; only a created one is freed on
  // failure, so the caller's bitmap survives.
  Vcl::TBitmap* target = Bitmap ? Bitmap : New<Vcl::TBitmap>();
  try {
    CopyPixels(static_cast<GdiPlus::GpBitmap*>(handle.get()), *target);
  } catch (...) {
    if (target != Bitmap) Free(target);
    throw;
  }
  // The reference is set only after the copy succeeded.
  Bitmap = target;
  return target;
}

Vcl::TIcon* TKxGPBitmap::SaveToIcon(Vcl::TIcon*& Icon) {
  TImageHolder handle(static_cast<GdiPlus::GpImage*>(SaveToIcon()));
  // A null Icon gets a new TIcon; the icon handle is released to it.
  if (!Icon) Icon = New<Vcl::TIcon>();
  Icon->SetHandle(handle.release());
  return Icon;
}

void TKxGPBitmap::SetSize(uint32_t aWidth, uint32_t aHeight) {
  // A zero in either dimension gives 1 x 1: (0, 50) becomes 1 x 1, not 1 x 50.
  if (aWidth == 0 || aHeight == 0) {
    aWidth = 1;
    aHeight = 1;
  }
  // The old image is discarded, not scaled; the new bitmap is always 32bppARGB.
  ReleaseHandle();
  GdiPlus::GpBitmap* bitmap = nullptr;
  GDIPCheck(GdiPlus::GdipCreateBitmapFromScan0(GdiPlus::INT(aWidth), GdiPlus::INT(aHeight), 0,
                                               GdiPlus::PixelFormat32bppARGB, nullptr, &bitmap));
  FHandle = bitmap;
}

void TKxGPBitmap::SetWidth(uint32_t Value) {
  // A changed width rebuilds the bitmap through SetSize, which clears every pixel.
  if (Value != GetWidth()) SetSize(Value, GetHeight());
}

void TKxGPBitmap::SetHeight(uint32_t Value) {
  if (Value != GetHeight()) SetSize(GetWidth(), Value);
}

TKxGPColor TKxGPBitmap::GetPixels(int32_t X, int32_t Y) const {
  GdiPlus::ARGB color = 0;
  // GDI+ rejects coordinates outside the bitmap, and GDIPCheck then raises.
  GDIPCheck(GdiPlus::GdipBitmapGetPixel(NativeBitmap(), X, Y, &color));
  return color;
}

void TKxGPBitmap::SetPixels(int32_t X, int32_t Y, TKxGPColor Value) {
  GDIPCheck(GdiPlus::GdipBitmapSetPixel(NativeBitmap(), X, Y, Value));
}

void TKxGPBitmap::LockBits(const TRectF& aRect, TKxGPImageLockFlags Flags, TKxGPPixelFormatRec aFormat,
                           TKxGPBitmapData& Data) {
  // Each value is truncated: Left 1.7 and Width 3.9 lock from column 1 for 3 columns.
  const GdiPlus::GpRect rect{GdiPlus::INT(std::trunc(aRect.Left)), GdiPlus::INT(std::trunc(aRect.Top)),
                             GdiPlus::INT(std::trunc(aRect.Width())), GdiPlus::INT(std::trunc(aRect.Height()))};
  // With ilfUserInputBuf the record brings the caller's buffer in.
  GdiPlus::BitmapData locked = ToGPBitmapData(Data);
  GDIPCheck(
      GdiPlus::GdipBitmapLockBits(NativeBitmap(), &rect, GdiPlus::UINT(Flags.ToBits()), aFormat.PixelFormat, &locked));
  // Data must later go unchanged to UnlockBits, which converts it back; Reserved carries the value
  // GDI+ wrote into it.
  Data.Width = locked.Width;
  Data.Height = locked.Height;
  Data.Stride = locked.Stride;
  Data.PixelFormat.PixelFormat = locked.PixelFormat;
  Data.Scan0 = locked.Scan0;
  Data.Reserved = reinterpret_cast<void*>(locked.Reserved);
}

void TKxGPBitmap::UnlockBits(TKxGPBitmapData& Data) {
  GdiPlus::BitmapData locked = ToGPBitmapData(Data);
  GDIPCheck(GdiPlus::GdipBitmapUnlockBits(NativeBitmap(), &locked));
}

void TKxGPBitmap::SetDPIResolution(float DPIx, float DPIy) {
  GDIPCheck(GdiPlus::GdipBitmapSetResolution(NativeBitmap(), DPIx, DPIy));
}

// The current vertical resolution is kept; SetVerticalResolution likewise keeps the horizontal
// one.
void TKxGPBitmap::SetHorizontalResolution(float Value) { SetDPIResolution(Value, GetVerticalResolution()); }

void TKxGPBitmap::SetVerticalResolution(float Value) { SetDPIResolution(GetHorizontalResolution(), Value); }

}  // namespace Kx
