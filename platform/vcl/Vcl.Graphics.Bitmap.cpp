// The graphic classes: TGraphic, TBitmap with the canvas over its pixels,
// TIcon and TMetafile.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusHelpers.h"
#include "platform/vcl/Vcl.Consts.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace Vcl {

using namespace GdiPlus;
using namespace GdiPlus::Support;
using System::TPersistent;
using System::TRect;
using System::TStream;

namespace {

using TImagePtr = TGdipPtr<GpImage, GdipDisposeImage>;
using TAttributesPtr = TGdipPtr<GpImageAttributes, GdipDisposeImageAttributes>;

// A VCL stream as GDI+ reads and writes it (GDI+ itself starts at the current
// position, so a picture may sit anywhere in a larger stream).
class TStreamAccess : public IStreamAccess {
public:
  // Does not own the stream, so the stream must outlive this object.
  explicit TStreamAccess(TStream* Stream) : FStream(Stream) {}
  int64_t Read(void* buffer, int64_t count) override { return FStream->Read(buffer, count); }
  int64_t Write(const void* buffer, int64_t count) override { return FStream->Write(buffer, count); }
  int64_t Seek(int64_t offset, GdiPlus::TSeekOrigin origin) override {
    switch (origin) {
      case GdiPlus::TSeekOrigin::Beginning:
        return FStream->Seek(offset, System::TSeekOrigin::soBeginning);
      case GdiPlus::TSeekOrigin::Current:
        return FStream->Seek(offset, System::TSeekOrigin::soCurrent);
      case GdiPlus::TSeekOrigin::End:
        return FStream->Seek(offset, System::TSeekOrigin::soEnd);
    }
    // Reached only for an origin value outside the three that are handled.
    return -1;
  }
  int64_t Size() override { return FStream->GetSize(); }

private:
  TStream* FStream;
};

// The installed encoder for a MIME type; false when there is none.
bool FindEncoder(const char16_t* MimeType, CLSID& Clsid) {
  UINT count = 0, size = 0;
  if (GdipGetImageEncodersSize(&count, &size) != Ok || size == 0) return false;
  // The size is rounded up to whole uint64_t units so the codec array, which holds pointers, is
  // aligned. For example, 100 bytes gives 13 elements, which is 104 bytes.
  std::vector<uint64_t> buffer((size + sizeof(uint64_t) - 1) / sizeof(uint64_t));
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  if (GdipGetImageEncoders(count, size, codecs) != Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    // Exact, case-sensitive comparison of the MIME type.
    if (std::u16string_view(codecs[i].MimeType) == MimeType) {
      Clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

// Raises EInvalidGraphicOperation with Error when GDI+ cannot write the image.
void SaveImage(GpImage* Image, TStream* Stream, const char16_t* MimeType, const char16_t* Error) {
  CLSID clsid{};
  // A missing encoder and a failed write raise the same exception, with Error as its message.
  if (!FindEncoder(MimeType, clsid)) throw EInvalidGraphicOperation(Error);
  TStreamAccess access(Stream);
  if (GdipSaveImageToStream(Image, &access, &clsid, nullptr) != Ok) throw EInvalidGraphicOperation(Error);
}

// The bitmap GDI+ decodes from the rest of the stream; null when it cannot.
TImagePtr DecodeImage(TStream* Stream) {
  TStreamAccess access(Stream);
  GpBitmap* bitmap = nullptr;
  // Decoding starts at the stream's current position. On failure, the stream position is not put
  // back here.
  if (GdipCreateBitmapFromStream(&access, &bitmap) != Ok) return nullptr;
  return TImagePtr(bitmap);
}

// Draws Image's SourceWidth x SourceHeight pixels stretched over Rect of the
// canvas. GDI+ blends a stretched picture's edge pixels with their neighbours,
// which may reach past Rect: the clip keeps the picture inside, as GDI does.
void DrawImage(TCanvas* ACanvas, GpImage* Image, int32_t SourceWidth, int32_t SourceHeight, const TRect& Rect,
               GpImageAttributes* Attributes) {
  GpGraphics* graphics = Winapi::GraphicsOfDC(ACanvas->GetHandle());
  GraphicsState state = 0;
  // The save and restore pair undoes the clip, so later drawing on the canvas is not limited to
  // Rect.
  GdipSaveGraphics(graphics, &state);
  GdipSetClipRectI(graphics, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), CombineModeIntersect);
  GdipDrawImageRectRectI(graphics, Image, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), 0, 0, SourceWidth,
                         SourceHeight, UnitPixel, Attributes, nullptr, nullptr);
  GdipRestoreGraphics(graphics, state);
}

// Swaps the red and blue bytes and drops alpha, so 0xAARRGGBB becomes 0x00BBGGRR. For example,
// 0xFF102030 gives 0x302010.
TColor ToColor(uint32_t Argb) { return TColor(((Argb >> 16) & 0xFF) | (Argb & 0xFF00) | ((Argb & 0xFF) << 16)); }

}  // namespace

// ---------------------------------------------------------------------------
// TGraphic

void TGraphic::SetTransparent(bool Value) {
  // Setting the same value fires no OnChange.
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

// The base class ignores Opacity and draws opaque. TBitmap has its own DrawTransparent that
// applies Opacity.
void TGraphic::DrawTransparent(TCanvas* ACanvas, const TRect& Rect, uint8_t) { Draw(ACanvas, Rect); }

void TGraphic::Changed() {
  if (FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------
// The canvas of a bitmap: its handle is a GDI+ graphics over the bitmap's
// surface, made when first needed and dropped when the surface is rebuilt.

class TBitmapCanvas : public TCanvas {
  KX_CLASS(TBitmapCanvas, TCanvas)
public:
  // A non-owning back pointer. TBitmap frees its canvas before it disposes its surface.
  explicit TBitmapCanvas(TBitmap* Bitmap) : FBitmap(Bitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }

  void FreeContext() {
    if (!FGraphics) return;
    // The handle is cleared first, which drops csHandleValid, so the next drawing call runs
    // CreateHandle over the current surface.
    SetHandle(nullptr);
    Winapi::DeleteBitmapDC(std::exchange(FGraphics, nullptr));
  }

  // Outside the bitmap: -1, as GDI answers.
  TColor GetPixel(int32_t X, int32_t Y) override {
    // The surface is built over FPixels, so reading FPixels sees what GDI+ drew. Pixels returns
    // straight, not premultiplied, ARGB.
    if (!Contains(X, Y)) return -1;
    return ToColor(FBitmap->Pixels(X, Y));
  }

  void SetPixel(int32_t X, int32_t Y, TColor Value) override {
    // Writes directly into the buffer the surface draws on. Points outside the bitmap are ignored.
    if (Contains(X, Y)) FBitmap->ScanLine(Y)[X] = ColorToARGB(Value);
  }

  // Paints with the brush colour the area around (X, Y) that has Color
  // (fsSurface) or that Color bounds (fsBorder), colours compared without alpha.
  void FloodFill(int32_t X, int32_t Y, TColor Color, TFillStyle FillStyle) override {
    // A clear brush paints nothing, so the fill stops before any work.
    if (!Contains(X, Y) || GetBrush()->GetStyle() == TBrushStyle::bsClear) return;
    const TColor target = ColorToRGB(Color);
    const uint32_t paint = ColorToARGB(GetBrush()->GetColor());
    const int32_t width = FBitmap->GetWidth(), height = FBitmap->GetHeight();
    // One flag per pixel means each pixel is examined at most once. This also ends the fill when
    // the paint colour equals the target colour.
    std::vector<bool> visited(size_t(width) * height);
    // Uses an explicit stack instead of recursion, so large areas cannot overflow the call stack.
    std::vector<System::TPoint> pending{{X, Y}};
    while (!pending.empty()) {
      const System::TPoint p = pending.back();
      pending.pop_back();
      if (!Contains(p.X, p.Y) || visited[size_t(p.Y) * width + p.X]) continue;
      visited[size_t(p.Y) * width + p.X] = true;
      const bool same = ToColor(FBitmap->Pixels(p.X, p.Y)) == target;
      // fsSurface spreads through pixels equal to the target. fsBorder spreads through pixels that
      // differ from it and stops at the border colour.
      if (same != (FillStyle == TFillStyle::fsSurface)) continue;
      FBitmap->ScanLine(p.Y)[p.X] = paint;
      // The fill is 4-connected: diagonals are not followed, and neighbours outside the bitmap are
      // dropped when popped.
      pending.insert(pending.end(), {{p.X + 1, p.Y}, {p.X - 1, p.Y}, {p.X, p.Y + 1}, {p.X, p.Y - 1}});
    }
  }

protected:
  void CreateHandle() override {
    // Rebuild and SetMonochrome free this context, so the next GetHandle makes a new one over the
    // current surface and monochrome flag.
    FGraphics = Winapi::CreateBitmapDC(FBitmap->Surface(), FBitmap->GetMonochrome());
    SetHandle(FGraphics);
  }

private:
  bool Contains(int32_t X, int32_t Y) const {
    return X >= 0 && Y >= 0 && X < FBitmap->GetWidth() && Y < FBitmap->GetHeight();
  }

  TBitmap* FBitmap;
  Winapi::HDC FGraphics = nullptr;
};

// ---------------------------------------------------------------------------
// TBitmap

TBitmap::TBitmap(int32_t AWidth, int32_t AHeight) { Rebuild(AWidth, AHeight, nullptr, 0, 0); }

TBitmap::~TBitmap() {
  // The canvas's graphics draws on the surface, which draws on the pixels.
  System::Free(FCanvas);
  if (FSurface) GdipDisposeImage(FSurface);
}

void TBitmap::Assign(TPersistent* Source) {
  // Assigning null empties the bitmap and fires Changed through SetSize.
  if (!Source) {
    SetSize(0, 0);
    return;
  }
  auto* bitmap = dynamic_cast<TBitmap*>(Source);
  // Sources that are not bitmaps go to the inherited Assign.
  if (!bitmap) return inherited::Assign(Source);
  // Self-assignment does nothing and fires no change.
  if (bitmap == this) return;
  // Rebuild copies the source pixels into a new buffer, so the source bitmap is left untouched.
  Rebuild(bitmap->FWidth, bitmap->FHeight, bitmap->FPixels.data(), bitmap->FWidth, bitmap->FHeight);
  Changed();
}

void TBitmap::SetSize(int32_t AWidth, int32_t AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // Same size with an existing surface does nothing. A missing surface forces a rebuild even at
  // the same size.
  if (AWidth == FWidth && AHeight == FHeight && FSurface) return;
  // Keeps the overlapping top-left part of the old pixels. For example, going from 10 x 10 to 5 x
  // 20 keeps 5 columns of the first 10 rows, and the rest is zero.
  Rebuild(AWidth, AHeight, FPixels.data(), FWidth, FHeight);
  Changed();
}

void TBitmap::Rebuild(int32_t AWidth, int32_t AHeight, const uint32_t* Source, int32_t SourceWidth,
                      int32_t SourceHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // GDI+ always gets at least 1 x 1, while FWidth and FHeight keep the real size. So a 0 x 0
  // bitmap has a 1 x 1 surface.
  const int32_t surfaceWidth = std::max(AWidth, 1), surfaceHeight = std::max(AHeight, 1);
  // The stride is surfaceWidth * 4 held in an INT, so wider bitmaps are refused before it could
  // overflow.
  if (surfaceWidth > std::numeric_limits<INT>::max() / 4) throw EOutOfResources(SOutOfResources);
  std::vector<uint32_t> pixels;
  try {
    // Zero-filled, which is transparent black in premultiplied ARGB. Both allocation failures
    // become EOutOfResources.
    pixels.assign(size_t(surfaceWidth) * size_t(surfaceHeight), 0);
  } catch (const std::bad_alloc&) {
    throw EOutOfResources(SOutOfResources);
  } catch (const std::length_error&) {
    throw EOutOfResources(SOutOfResources);
  }
  if (Source) {
    const int32_t columns = std::min(AWidth, SourceWidth), rows = std::min(AHeight, SourceHeight);
    for (int32_t y = 0; y < rows; ++y)
      std::memcpy(&pixels[size_t(y) * surfaceWidth], Source + size_t(y) * SourceWidth, size_t(columns) * 4);
  }
  GpBitmap* surface = nullptr;
  // The surface draws directly on this buffer. After the swap below, FPixels holds the same
  // buffer, so FPixels must never be reallocated without rebuilding the surface.
  GdipCreateBitmapFromScan0(surfaceWidth, surfaceHeight, surfaceWidth * 4, PixelFormat32bppPARGB,
                            reinterpret_cast<BYTE*>(pixels.data()), &surface);
  // On failure, the old surface, pixels and size stay as they were.
  if (!surface) throw EOutOfResources(SOutOfResources);
  // Only now that the new surface exists do the old one and its graphics go.
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas)->FreeContext();
  if (FSurface) GdipDisposeImage(FSurface);
  FSurface = surface;
  FPixels.swap(pixels);
  FWidth = AWidth;
  FHeight = AHeight;
}

GpBitmap* TBitmap::Surface() {
  // A missing surface is made at FWidth x FHeight from zeroed pixels.
  if (!FSurface) Rebuild(FWidth, FHeight, nullptr, 0, 0);
  return FSurface;
}

TCanvas* TBitmap::GetCanvas() {
  // Made on first use. The bitmap owns the canvas and frees it in its destructor.
  if (!FCanvas) FCanvas = System::New<TBitmapCanvas>(this);
  return FCanvas;
}

uint32_t* TBitmap::ScanLine(int32_t Row) {
  // Raises for rows outside 0..Height-1, and for zero-width bitmaps, whose 1-pixel surface row is
  // not part of the image.
  if (Row < 0 || Row >= FHeight || FWidth == 0) throw EInvalidGraphicOperation(SScanLine);
  // Here FWidth is at least 1, so it equals the surface stride in pixels.
  return &FPixels[size_t(Row) * FWidth];
}

uint32_t TBitmap::Pixels(int32_t X, int32_t Y) const {
  // Out-of-range coordinates return 0 instead of raising.
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return 0;
  const uint32_t pixel = FPixels[size_t(Y) * FWidth + X];
  // Monochrome pixels read only as opaque white or opaque black.
  if (FMonochrome) return Winapi::MonochromeWhite(pixel) ? 0xFFFFFFFFu : 0xFF000000u;
  // Stored pixels are premultiplied (PARGB), and callers get straight ARGB.
  return Unpremultiply(pixel);
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value == FMonochrome) return;
  // The context knows whether its bitmap is monochrome: a new one is made.
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas)->FreeContext();
  FMonochrome = Value;
  // Turning monochrome on converts every pixel to opaque white or black. Turning it off leaves the
  // pixels as they are.
  if (Value)
    for (uint32_t& pixel : FPixels) pixel = Winapi::MonochromeWhite(pixel) ? 0xFFFFFFFFu : 0xFF000000u;
  Changed();
}

void TBitmap::DrawWith(TCanvas* ACanvas, const TRect& Rect, GpImageAttributes* Attributes) {
  // Surface() makes sure a surface exists. The source size is FWidth x FHeight, not the padded
  // surface.
  DrawImage(ACanvas, Surface(), FWidth, FHeight, Rect, Attributes);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) { DrawWith(ACanvas, Rect, nullptr); }

void TBitmap::DrawTransparent(TCanvas* ACanvas, const TRect& Rect, uint8_t Opacity) {
  GpImageAttributes* attributes = nullptr;
  GdipCreateImageAttributes(&attributes);
  // The owner disposes the attributes on every exit, including when drawing throws.
  TAttributesPtr owner(attributes);
  ColorMatrix matrix{};
  // An identity colour matrix with alpha scaled: Opacity 128 multiplies alpha by 128 / 255, about
  // 0.502.
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1;
  matrix.m[3][3] = Opacity / 255.0f;
  // If the attributes could not be made, the bitmap is drawn opaque.
  if (attributes)
    GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, 1, &matrix, nullptr, ColorMatrixFlagsDefault);
  DrawWith(ACanvas, Rect, attributes);
}

void TBitmap::LoadFromStream(TStream* Stream) {
  // When nothing is left to read, the bitmap is emptied instead of raising.
  if (Stream->GetPosition() >= Stream->GetSize()) {
    SetSize(0, 0);
    return;
  }
  TImagePtr decoded = DecodeImage(Stream);
  UINT width = 0, height = 0;
  if (decoded) {
    GdipGetImageWidth(decoded.get(), &width);
    GdipGetImageHeight(decoded.get(), &height);
  }
  // An undecodable image or one with a zero size raises, leaving the bitmap unchanged.
  if (!decoded || width == 0 || height == 0) throw EInvalidGraphic(SInvalidBitmap);
  const GpRect all{0, 0, INT(width), INT(height)};
  BitmapData data{};
  auto* bitmap = static_cast<GpBitmap*>(decoded.get());
  // Locking as 32bpp PARGB converts any decoded format to the layout FPixels uses.
  if (GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat32bppPARGB, &data) != Ok)
    throw EInvalidGraphic(SInvalidBitmap);
  try {
    std::vector<uint32_t> rows(size_t(width) * height);
    // Source rows are Stride bytes apart, which may be more than width * 4.
    for (UINT y = 0; y < height; ++y)
      std::memcpy(&rows[size_t(y) * width], static_cast<const uint8_t*>(data.Scan0) + ptrdiff_t(y) * data.Stride,
                  size_t(width) * 4);
    Rebuild(INT(width), INT(height), rows.data(), INT(width), INT(height));
  } catch (...) {
    // Unlocks before rethrowing, so a failed Rebuild does not leave the decoded bitmap locked.
    GdipBitmapUnlockBits(bitmap, &data);
    throw;
  }
  GdipBitmapUnlockBits(bitmap, &data);
  Changed();
}

// An empty bitmap writes nothing to the stream.
void TBitmap::SaveToStream(TStream* Stream) {
  // PNG, not BMP: this GDI+'s BMP encoder drops the alpha channel.
  if (!GetEmpty()) SaveImage(FSurface, Stream, u"image/png", SInvalidBitmap);
}

// ---------------------------------------------------------------------------
// TIcon

TIcon::~TIcon() {
  FreeImage();
  // The handle is disposed as a GDI+ image, the same way SetHandle treats it.
  if (FHandle) GdipDisposeImage(static_cast<GpImage*>(FHandle));
}

void TIcon::FreeImage() {
  if (FImage) GdipDisposeImage(std::exchange(FImage, nullptr));
  FWidth = FHeight = 0;
}

void TIcon::SetHandle(Winapi::HICON Value) {
  if (Value == FHandle) return;
  // GDI+ reports no size for its own icon handles: the icon measures and
  // draws a bitmap made from the handle.
  GpBitmap* image = nullptr;
  // On a failed conversion the new handle is disposed, because the icon has taken it over, and the
  // icon keeps its old state.
  if (Value && (GdipCreateBitmapFromHICON(Value, &image) != Ok || !image)) {
    GdipDisposeImage(static_cast<GpImage*>(Value));
    throw EInvalidGraphic(SInvalidIcon);
  }
  FreeImage();
  if (FHandle) GdipDisposeImage(static_cast<GpImage*>(FHandle));
  FHandle = Value;
  FImage = image;
  // A null handle leaves the 0 x 0 size set by FreeImage.
  if (image) {
    UINT width = 0, height = 0;
    GdipGetImageWidth(image, &width);
    GdipGetImageHeight(image, &height);
    FWidth = int32_t(width);
    FHeight = int32_t(height);
  }
  Changed();
}

Winapi::HICON TIcon::ReleaseHandle() {
  // Hands the handle back without disposing it, and frees the drawing copy, so the size becomes 0
  // x 0.
  FreeImage();
  return std::exchange(FHandle, nullptr);
}

void TIcon::LoadFromStream(TStream* Stream) {
  TImagePtr decoded = DecodeImage(Stream);
  if (!decoded) throw EInvalidGraphic(SInvalidIcon);
  // release passes the decoded image to SetHandle, which owns it from then on, even when SetHandle
  // raises.
  SetHandle(decoded.release());
}

void TIcon::SaveToStream(TStream* Stream) {
  // Saves the drawing copy as PNG. An icon without one writes nothing.
  if (FImage) SaveImage(FImage, Stream, u"image/png", SInvalidIcon);
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) { DrawImage(ACanvas, FImage, FWidth, FHeight, Rect, nullptr); }

// ---------------------------------------------------------------------------
// TMetafile

void TMetafile::LoadFromStream(TStream* Stream) {
  // Reads everything from the current position to the end. A position past the end gives empty
  // data.
  FData.resize(size_t(std::max<int64_t>(0, Stream->GetSize() - Stream->GetPosition())));
  if (!FData.empty()) Stream->ReadBuffer(FData.data(), int64_t(FData.size()));
  Changed();
}

void TMetafile::SaveToStream(TStream* Stream) {
  // Writes back the raw bytes as they were read, and nothing for empty data.
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), int64_t(FData.size()));
}

}  // namespace Vcl
