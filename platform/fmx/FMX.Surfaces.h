// Bitmap surfaces and the bitmap codec manager of the FMX substitute.
//
// A surface is a plain pixel buffer that codecs load into and save from; a
// bitmap takes a surface's pixels (TBitmap::Assign) and a surface a
// bitmap's (TBitmapSurface::Assign). The codec manager maps a file
// extension (".png", compared without regard to case) to a codec class; each
// load or save makes a codec of that class for the call.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fmx/FMX.Graphics.h"
#include "platform/fmx/FMX.Types.h"
#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Types.h"

namespace Fmx {

// Width x Height premultiplied 0xAARRGGBB words, row after row; a new
// surface is empty (0 x 0).
class KX_FMX_API TBitmapSurface : public System::TPersistent {
  KX_CLASS(TBitmapSurface, System::TPersistent)
public:
  // From a surface or a bitmap: size and pixels; null empties the surface.
  void Assign(System::TPersistent* Source) override;
  // Into a bitmap: size and pixels.
  void AssignTo(System::TPersistent* Dest) override;

  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  // Negative sizes count as 0; every pixel becomes transparent. Raises
  // EBitmapSizeTooBig for more pixels than a bitmap may hold.
  void SetSize(int32_t AWidth, int32_t AHeight);
  bool IsEmpty() const { return FWidth == 0 || FHeight == 0; }
  // The colour at (X, Y), not premultiplied; 0 outside.
  TAlphaColor GetPixel(int32_t X, int32_t Y) const;
  // Stores Color premultiplied; nothing outside.
  void SetPixel(int32_t X, int32_t Y, TAlphaColor Color);
  const std::vector<uint32_t>& GetPixels() const { return FPixels; }

private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<uint32_t> FPixels;
};

// What a codec is asked to keep when it saves (the quality of lossy formats).
struct KX_FMX_API TBitmapCodecSaveParams {
  int32_t Quality = 100;
};

class TCustomBitmapCodec;
using TBitmapCodecClassRef = System::TClassOf<TCustomBitmapCodec>;
using TCustomBitmapCodecClass = const TBitmapCodecClassRef*;

// A codec reads and writes one format. A codec class is registered with the
// manager, which makes one codec per call.
class KX_FMX_API TCustomBitmapCodec : public System::TObject {
  KX_CLASS_REF(TCustomBitmapCodec, System::TObject, TBitmapCodecClassRef)
public:
  // The size of the picture in a file, without loading it all.
  virtual System::TPointF GetImageSize(const System::String& FileName) = 0;
  // Whether the stream holds a picture of the format; it may read the
  // stream (the manager puts the position back).
  virtual bool IsValid(System::TStream* Stream) = 0;
  virtual bool LoadFromFile(const System::String& FileName, TBitmapSurface* Bitmap, uint32_t MaxSizeLimit) = 0;
  virtual bool LoadFromStream(System::TStream* Stream, TBitmapSurface* Bitmap, uint32_t MaxSizeLimit) = 0;
  virtual bool LoadThumbnailFromFile(const System::String& FileName, float FitWidth, float FitHeight, bool UseEmbedded,
                                     TBitmapSurface* Bitmap) = 0;
  virtual bool SaveToFile(const System::String& FileName, TBitmapSurface* Bitmap,
                          const TBitmapCodecSaveParams* SaveParams) = 0;
  virtual bool SaveToStream(System::TStream* Stream, TBitmapSurface* Bitmap, const System::String& Extension,
                            const TBitmapCodecSaveParams* SaveParams) = 0;
};

// The registered codecs (thread-safe; a load runs outside the registry's lock).
class KX_FMX_API TBitmapCodecManager {
public:
  // Registers CodecClass for Extension (with its dot); a registration of an
  // extension already registered replaces it.
  static void RegisterBitmapCodecClass(const System::String& Extension, const System::String& Description,
                                       TCustomBitmapCodecClass CodecClass, bool CanSave);
  // Whether a registration was removed.
  static bool UnregisterBitmapCodecClass(const System::String& Extension);
  // The class registered for Extension, or null.
  static TCustomBitmapCodecClass CodecClassOf(const System::String& Extension);
  static System::String DescriptionOf(const System::String& Extension);
  static bool IsExtensionSupported(const System::String& Extension) { return CodecClassOf(Extension) != nullptr; }

  // By the file's extension; False without a codec for it. A codec's
  // errors pass to the caller.
  static bool LoadFromFile(const System::String& FileName, TBitmapSurface* Bitmap, uint32_t MaxSizeLimit = 0);
  static bool LoadThumbnailFromFile(const System::String& FileName, float FitWidth, float FitHeight, bool UseEmbedded,
                                    TBitmapSurface* Bitmap);
  static System::TPointF GetImageSize(const System::String& FileName);
  // The first registered codec whose IsValid accepts the stream loads it;
  // the stream's position is put back after each IsValid. False when no
  // codec accepts it.
  static bool LoadFromStream(System::TStream* Stream, TBitmapSurface* Bitmap, uint32_t MaxSizeLimit = 0);
  // By Extension; False without a codec that can save.
  static bool SaveToStream(System::TStream* Stream, TBitmapSurface* Bitmap, const System::String& Extension,
                           const TBitmapCodecSaveParams* SaveParams = nullptr);
};

}  // namespace Fmx
