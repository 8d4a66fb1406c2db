// Images: raster and metafile pictures loaded from files and streams, the
// bitmaps the library renders into, and the tables of installed codecs.
#pragma once

#include <functional>

#include "graphics/KxGdiPlusGraphics.Object.h"
#include "graphics/KxGrafixExport.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace Kx {

inline constexpr System::TGUID IID_IKxGPImage{
    0xAC77F750, 0xB708, 0x49FA, {0x96, 0x40, 0x4E, 0x22, 0xB7, 0x4F, 0xB1, 0xEC}};

// Called now and then while a thumbnail is made; returning nonzero aborts it.
using TKxGPThumbnailAbort = GdiPlus::GetThumbnailImageAbort;

// An image as the drawing operations and the bitmap brush take it. It is
// reference-counted: hold it through System::TIntfPtr<IKxGPImage>; the image
// frees itself when the last reference goes. A raw IKxGPImage* argument is
// borrowed, never counted.
class KX_GRAFIX_API IKxGPImage : public System::IInterface {
public:
  // A new VCL bitmap (the caller frees it) holding the picture, or the part
  // of it inside aRect.
  virtual Vcl::TBitmap* CreateBitmap() = 0;
  virtual Vcl::TBitmap* CreateBitmap(const System::TRectF& aRect) = 0;
  virtual bool GetEmbeddedColorManagement() const = 0;
  virtual void SetEmbeddedColorManagement(bool Value) = 0;
  // The image's own canvas, made on first request and kept with the image.
  virtual TKxGPCanvas* GetCanvas() = 0;
  // The native image, or null.
  virtual void* GetHandle() = 0;
  virtual int32_t GetBitsPerPixel() const = 0;
  virtual TKxGPImageFlags GetFlags() const = 0;
  virtual uint32_t GetHeight() const = 0;
  virtual TKxGPImageType GetImageType() const = 0;
  virtual TKxGPPixelFormat GetPixelFormat() const = 0;
  virtual TKxGPPixelFormatFlags GetPixelFormatFlags() const = 0;
  virtual float GetHorizontalResolution() const = 0;
  virtual float GetVerticalResolution() const = 0;
  virtual System::TGUID GetRawFormat() const = 0;
  virtual uint32_t GetWidth() const = 0;
  virtual void Assign(System::TPersistent* Source) = 0;
  virtual void Assign(IKxGPImage* Source) = 0;
  virtual System::TIntfPtr<IKxGPImage> CloneI() = 0;
  virtual System::TIntfPtr<IKxGPImage> GetThumbnailI(uint32_t Width, uint32_t Height) = 0;
  virtual System::TIntfPtr<IKxGPImage> GetThumbnailAbort(uint32_t Width, uint32_t Height,
                                                         TKxGPThumbnailAbort AbortFunction, void* AbortData) = 0;
  virtual void RotateFlip(int32_t Value) = 0;
  virtual void LoadFromFile(const System::String& Filename) = 0;
  virtual void LoadFromStream(System::TStream* Stream) = 0;
  virtual void SaveToFile(const System::String& Filename) = 0;
  virtual void SaveToFile(const System::String& Filename, const System::TGUID& Clsid,
                          PGPEncoderParameters Params = nullptr) = 0;
  virtual void SaveToStream(System::TStream* Stream, const System::TGUID& Clsid,
                            PGPEncoderParameters Params = nullptr) = 0;
  virtual System::TRect GetBounds() const = 0;

protected:
  ~IKxGPImage() = default;
};

// A native GDI+ image, raster or metafile. It starts empty or loads a file
// or stream; every load or resize first lets the previous native image go,
// so a load that fails leaves the image empty (an assign that fails leaves
// it as it was). An image with no native image raises the GDI+ status of
// every query.
//
// An image has no owner canvas, except the bitmaps a canvas makes for its
// own use. Free one with System::Free, or hand it out as IKxGPImage: its
// count starts at 0, so the last TIntfPtr to let it go frees it. Overloads
// taking a TKxGPImage* never take a count.
//
// The codec tables are read from GDI+ once per process, on first use.
class KX_GRAFIX_API TKxGPImage : public TKxGPGraphicsObject, public IKxGPImage {
  KX_CLASS_REF(TKxGPImage, TKxGPGraphicsObject, TKxGPGraphicsObjectClassRef)
public:
  // Empty: no native image.
  explicit TKxGPImage(TKxGPCanvas* AOwner);
  // Loads the file once constructed (through the loader of the class made).
  explicit TKxGPImage(const System::String& Filename, bool useEmbeddedColorManagement = false);
  // Loads the stream once constructed; with a null stream the image is empty.
  TKxGPImage(System::TStream* Stream, bool useEmbeddedColorManagement);
  ~TKxGPImage() override;

  void AfterConstruction() override;

  // IInterface, from the graphics object, also answering IID_IKxGPImage.
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return TKxGPGraphicsObject::_AddRef(); }
  int32_t _Release() override { return TKxGPGraphicsObject::_Release(); }

  void* GetHandle() override { return FHandle; }

  // From another image: its colour-management flag and a copy of its native
  // image. From a VCL graphic: the picture it writes to a stream. Anything
  // else goes to the inherited Assign.
  void Assign(System::TPersistent* Source) override;
  void Assign(IKxGPImage* Source) override;
  // An image passes as a persistent (a TKxGPImage* would match both of the
  // overloads above).
  void Assign(TKxGPImage* Source) { Assign(static_cast<System::TPersistent*>(Source)); }

  // A new TKxGPImage holding a copy of the native image; the caller frees
  // it. A bitmap answers with a bitmap (TKxGPBitmap::Clone).
  TKxGPImage* Clone() override;
  // A new TKxGPImage, also for a bitmap, counted.
  System::TIntfPtr<IKxGPImage> CloneI() override;
  // A new image (the caller frees it) holding the native thumbnail.
  TKxGPImage* GetThumbnail(uint32_t Width, uint32_t Height);
  TKxGPImage* GetThumbnail(uint32_t Width, uint32_t Height, TKxGPThumbnailAbort AbortFunction, void* AbortData);
  System::TIntfPtr<IKxGPImage> GetThumbnailI(uint32_t Width, uint32_t Height) override;
  System::TIntfPtr<IKxGPImage> GetThumbnailAbort(uint32_t Width, uint32_t Height, TKxGPThumbnailAbort AbortFunction,
                                                 void* AbortData) override;

  // The GDI+ RotateFlipType: 0 none, 1-3 rotate by 90, 180, 270 degrees
  // clockwise, 4-7 the same followed by a horizontal flip.
  void RotateFlip(int32_t Value) override;

  // A canvas that draws into the image, made on first use and kept. It goes
  // with the native image: a load, resize or release frees it.
  TKxGPCanvas* GetCanvas() override;

  // Decode with the binding's decoders (GdiPlusImageDecoders.h: PNG, JPEG,
  // GIF, BMP, TIFF, ICO; EMF and WMF checked, then played by libgdiplus). The
  // previous image goes first; a picture that does not load raises
  // EGDIPException with the decoders' reason (a damaged file, a size over
  // MaxImagePixels), or the status's message when there is none. A stream is
  // read from its position to its end.
  void LoadFromFile(const System::String& Filename) override;
  void LoadFromStream(System::TStream* Stream) override;
  // Saves with the first encoder whose extension list contains the file
  // name's extension (case-insensitive); raises 'No codec found for file
  // ext "%s"' when none does, an empty extension included.
  void SaveToFile(const System::String& Filename) override;
  void SaveToFile(const System::String& Filename, const System::TGUID& Clsid,
                  PGPEncoderParameters Params = nullptr) override;
  // Writes at the stream's position; the stream stays the caller's.
  void SaveToStream(System::TStream* Stream, const System::TGUID& Clsid,
                    PGPEncoderParameters Params = nullptr) override;

  // The picture saved as BMP and read back, so without alpha.
  Vcl::TBitmap* CreateBitmap() override;
  // CreateBitmap, then the pixels of aRect (edges truncated) moved to the
  // top-left corner and the bitmap cut to the rounded size of aRect.
  Vcl::TBitmap* CreateBitmap(const System::TRectF& aRect) override;

  // The native bounds, truncated: (x, y, x + width, y + height).
  System::TRect GetBounds() const override;

  bool GetEmbeddedColorManagement() const override { return FEmbeddedColorManagement; }
  // Takes effect at the next load; a loaded image is not reloaded.
  void SetEmbeddedColorManagement(bool Value) override;

  uint32_t GetWidth() const override;
  uint32_t GetHeight() const override;
  TKxGPImageType GetImageType() const override;
  float GetHorizontalResolution() const override;
  float GetVerticalResolution() const override;
  System::TGUID GetRawFormat() const override;
  TKxGPImageFlags GetFlags() const override;
  TKxGPPixelFormat GetPixelFormat() const override;
  TKxGPPixelFormatFlags GetPixelFormatFlags() const override;
  int32_t GetBitsPerPixel() const override;

  // The installed encoders and decoders in the order GDI+ lists them.
  static const TKxGPImageCodecInfos& GetEncoders();
  static const TKxGPImageCodecInfos& GetDecoders();
  // Reads both tables from GDI+ unless they are read already.
  static void InitializeCodecs();
  // The index of the first codec of the format aCodec, or -1.
  static int IndexOfCodec(const TKxGPImageCodecInfos& Codecs, const System::TGUID& aCodec);
  // The encoder of BMP (0), JPEG (1), GIF (2), TIFF (3) or PNG (4); raises
  // "Invalid codec specified" for another index or an absent encoder.
  static TKxGPImageCodecInfo GetCodec(int Index);

protected:
  // Disposes of the native image.
  void ReleaseHandle() override;
  // Lets the current native image go and holds Image in its place.
  void AttachNative(GdiPlus::GpImage* Image);
  GdiPlus::GpImage* Native() const { return static_cast<GdiPlus::GpImage*>(FHandle); }

private:
  // The canvas reaches the native image of the images it makes.
  friend class TKxGPCanvas;

  bool FEmbeddedColorManagement = false;
  TKxGPCanvas* FCanvas = nullptr;
  // What the constructor was asked to load; run by AfterConstruction, where
  // the loader of the class made is reached.
  std::function<void()> FInitialLoad;
};

// A raster image of 32-bit ARGB pixels by default, which the library renders
// into, read and written by pixel or by locked rectangles.
class KX_GRAFIX_API TKxGPBitmap : public TKxGPImage {
  KX_CLASS_REF(TKxGPBitmap, TKxGPImage, TKxGPGraphicsObjectClassRef)
public:
  // A 1 x 1 bitmap.
  TKxGPBitmap() : TKxGPBitmap(static_cast<TKxGPCanvas*>(nullptr)) {}
  explicit TKxGPBitmap(TKxGPCanvas* AOwner);
  // A bitmap of that size and pixel format; GDI+ refuses a size of 0.
  TKxGPBitmap(uint32_t aWidth, uint32_t aHeight, TKxGPPixelFormat aFormat);
  // A bitmap loaded from a file or stream.
  using TKxGPImage::TKxGPImage;

  // A VCL bitmap is taken through its handle (LoadFromBitmap); anything else
  // as the image takes it.
  void Assign(System::TPersistent* Source) override;
  using TKxGPImage::Assign;

  // The picture over transparent black (SaveToBitmap).
  Vcl::TBitmap* CreateBitmap() override;
  using TKxGPImage::CreateBitmap;

  // A new bitmap (the caller frees it) with a copy of the whole pixel area
  // in the same pixel format.
  TKxGPBitmap* Clone() override;

  void LoadFromFile(const System::String& Filename) override;
  void LoadFromStream(System::TStream* Stream) override;
  // From a Windows bitmap or icon handle (the handle stays the caller's).
  void LoadFromBitmap(GdiPlus::HBITMAP Bitmap, GdiPlus::HPALETTE Palette);
  void LoadFromBitmap(Vcl::TBitmap* Bitmap);
  void LoadFromIcon(GdiPlus::HICON Icon);
  void LoadFromIcon(Vcl::TIcon* Icon);
  void LoadFromResourceName(GdiPlus::HINSTANCE Instance, const System::String& ResName);
  void LoadFromDirectDrawSurface(void* Surface);
  // A new Windows bitmap of the picture over BackgroundColor, or a new icon;
  // the caller owns it.
  GdiPlus::HBITMAP SaveToBitmap(TKxGPColor BackgroundColor);
  GdiPlus::HICON SaveToIcon();
  // The same into a VCL bitmap or icon, made when null; returns it.
  Vcl::TBitmap* SaveToBitmap(TKxGPColor BackgroundColor, Vcl::TBitmap*& Bitmap);
  Vcl::TIcon* SaveToIcon(Vcl::TIcon*& Icon);

  // A new 32-bit ARGB bitmap of that size, 1 x 1 when either is 0; the
  // picture is lost.
  void SetSize(uint32_t aWidth, uint32_t aHeight);
  // SetSize with the other dimension kept, when the value differs.
  void SetWidth(uint32_t Value);
  void SetHeight(uint32_t Value);

  TKxGPColor GetPixels(int32_t X, int32_t Y) const;
  void SetPixels(int32_t X, int32_t Y, TKxGPColor Value);

  // Locks the rectangle (Trunc(Left), Trunc(Top), Trunc(Width), Trunc(Height))
  // in aFormat and fills Data, which UnlockBits takes back unchanged.
  virtual void LockBits(const System::TRectF& aRect, TKxGPImageLockFlags Flags, TKxGPPixelFormatRec aFormat,
                        TKxGPBitmapData& Data);
  virtual void UnlockBits(TKxGPBitmapData& Data);

  void SetDPIResolution(float DPIx, float DPIy);
  // Sets one resolution and keeps the other.
  void SetHorizontalResolution(float Value);
  void SetVerticalResolution(float Value);

protected:
  // Into a VCL bitmap through SaveToBitmap over transparent black; anything
  // else as inherited.
  void AssignTo(System::TPersistent* Dest) override;

private:
  GdiPlus::GpBitmap* NativeBitmap() const;
};

}  // namespace Kx
