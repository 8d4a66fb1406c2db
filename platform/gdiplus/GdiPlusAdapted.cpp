// The flat functions whose libgdiplus form differs from GDI+, and the ones the
// binding builds itself over other libgdiplus exports.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/gdiplus/GdiPlusDispatch.h"
#include "platform/gdiplus/GdiPlusFigures.h"
#include "platform/gdiplus/GdiPlusImageDecoding.h"
#include "platform/gdiplus/GdiPlusImageEncoding.h"
#include "platform/rtl/System.h"

namespace GdiPlus::Adapted {

using Detail::CallChecked;
using Detail::Table;

// ---------------------------------------------------------------------------
// Locked bitmaps
//
// libgdiplus fills a record larger than BitmapData (84 bytes on x86-64,
// measured; it ORs flags into Reserved) and needs the same record back to
// unlock. The binding lends it a private record that starts with the
// documented fields, copies those to the caller, and keeps the private record
// in Reserved until the bitmap is unlocked.
//
// For a writable lock of a rectangle that does not start at the origin,
// libgdiplus hands out the bitmap's memory at the origin, not at the
// rectangle, and the caller's writes land in the wrong place. Such a lock gets
// a buffer of the binding instead (as ImageLockModeUserInputBuf), which
// libgdiplus fills and copies back correctly.
//
// libgdiplus also hands a straight-alpha bitmap out as premultiplied, and a
// premultiplied one as straight, without converting a pixel. Such a lock gets
// a buffer of the binding too, converted after libgdiplus fills it and before
// it copies it back; a buffer of the caller's is filled from, and read into,
// that one, so the caller's own pixels are never converted in place.

namespace {

// The two 32-bit forms of alpha that lock as each other.
enum class TAlphaForm { Other, Straight, Premultiplied };

TAlphaForm AlphaForm(PixelFormat format) {
  if (format == PixelFormat32bppARGB) return TAlphaForm::Straight;
  if (format == PixelFormat32bppPARGB) return TAlphaForm::Premultiplied;
  return TAlphaForm::Other;
}

// A colour channel times its alpha, rounded to the nearest.
inline uint32_t Premultiplied(uint32_t channel, uint32_t alpha) { return (channel * alpha + 127) / 255; }

using Encoding::Straight;

// Converts width x height pixels at scan0 in place from one alpha form to the
// other. Opaque and fully transparent pixels keep their channels.
void ConvertAlpha(void* scan0, INT stride, UINT width, UINT height, TAlphaForm to) {
  for (UINT y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(scan0) + ptrdiff_t(y) * stride);
    for (UINT x = 0; x < width; ++x) {
      const uint32_t pixel = row[x];
      const uint32_t a = pixel >> 24;
      if (a == 0 || a == 255) continue;
      const auto convert = [&](uint32_t shift) {
        const uint32_t c = (pixel >> shift) & 0xFF;
        return (to == TAlphaForm::Straight ? Straight(c, a) : Premultiplied(c, a)) << shift;
      };
      row[x] = (a << 24) | convert(16) | convert(8) | convert(0);
    }
  }
}

// Copies height rows of rowBytes bytes between buffers of different strides.
void CopyRows(void* to, INT toStride, const void* from, INT fromStride, size_t rowBytes, UINT height) {
  for (UINT y = 0; y < height; ++y)
    std::memcpy(static_cast<BYTE*>(to) + ptrdiff_t(y) * toStride,
                static_cast<const BYTE*>(from) + ptrdiff_t(y) * fromStride, rowBytes);
}

struct TNativeBitmapData {
  BitmapData Documented;
  unsigned char Private[256 - sizeof(BitmapData)];  // libgdiplus's own fields, with room to spare
  std::vector<BYTE> Pixels;                         // the binding's buffer, when it lends one
  TAlphaForm BitmapAlpha = TAlphaForm::Other;       // when a conversion is due: the bitmap's alpha
  UINT Flags = 0;                                   // the caller's lock flags
  void* CallerScan0 = nullptr;                      // the caller's buffer, under a conversion
  INT CallerStride = 0;
};

std::mutex gLocksMutex;
std::set<TNativeBitmapData*> gLiveLocks;

// The private record behind data.Reserved, taken out of the live set, or null
// when Reserved names none (the record did not come from GdipBitmapLockBits).
std::unique_ptr<TNativeBitmapData> TakeLock(const BitmapData& data) {
  std::lock_guard lock(gLocksMutex);
  auto found = gLiveLocks.find(reinterpret_cast<TNativeBitmapData*>(data.Reserved));
  if (found == gLiveLocks.end()) {
    return nullptr;
  }
  std::unique_ptr<TNativeBitmapData> record(*found);
  gLiveLocks.erase(found);
  return record;
}

void KeepLock(std::unique_ptr<TNativeBitmapData> record) {
  std::lock_guard lock(gLocksMutex);
  gLiveLocks.insert(record.release());
}

// Whether rect is a non-empty rectangle inside the bitmap that does not start
// at the origin.
bool IsOffsetRectangleOf(GpBitmap* bitmap, const GpRect& rect) {
  UINT width = 0;
  UINT height = 0;
  if (CallChecked(Table().GdipGetImageWidth, bitmap, &width) != Ok ||
      CallChecked(Table().GdipGetImageHeight, bitmap, &height) != Ok) {
    return false;
  }
  const bool inside = rect.X >= 0 && rect.Y >= 0 && rect.Width > 0 && rect.Height > 0 &&
                      int64_t{rect.X} + rect.Width <= width && int64_t{rect.Y} + rect.Height <= height;
  return inside && (rect.X != 0 || rect.Y != 0);
}

// Gives record a pixel buffer for rect in format, with rows padded to 4 bytes.
void LendPixels(TNativeBitmapData& record, const GpRect& rect, PixelFormat format) {
  const int64_t bitsPerPixel = (format >> 8) & 0xFF;
  const int64_t stride = (rect.Width * bitsPerPixel + 31) / 32 * 4;
  record.Pixels.resize(static_cast<size_t>(stride * rect.Height));
  record.Documented.Width = static_cast<UINT>(rect.Width);
  record.Documented.Height = static_cast<UINT>(rect.Height);
  record.Documented.Stride = static_cast<INT>(stride);
  record.Documented.PixelFormat = format;
  record.Documented.Scan0 = record.Pixels.data();
}

}  // namespace

GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* lockedBitmapData) {
  if (lockedBitmapData == nullptr) {
    return CallChecked(Table().GdipBitmapLockBits, bitmap, rect, flags, format, nullptr);
  }
  auto record = std::make_unique<TNativeBitmapData>();
  record->Documented = *lockedBitmapData;  // the caller's buffer, for ImageLockModeUserInputBuf
  record->Documented.Reserved = 0;
  record->Flags = flags;
  PixelFormat own = 0;
  const TAlphaForm wanted = AlphaForm(format);
  if (wanted != TAlphaForm::Other && CallChecked(Table().GdipGetImagePixelFormat, bitmap, &own) == Ok &&
      AlphaForm(own) != TAlphaForm::Other && AlphaForm(own) != wanted) {
    UINT width = 0;
    UINT height = 0;
    if (CallChecked(Table().GdipGetImageWidth, bitmap, &width) != Ok ||
        CallChecked(Table().GdipGetImageHeight, bitmap, &height) != Ok) {
      return InvalidParameter;
    }
    const GpRect area = rect != nullptr ? *rect : GpRect{0, 0, INT(width), INT(height)};
    if (area.X < 0 || area.Y < 0 || area.Width <= 0 || area.Height <= 0 || int64_t{area.X} + area.Width > width ||
        int64_t{area.Y} + area.Height > height) {
      return InvalidParameter;
    }
    if ((flags & ImageLockModeUserInputBuf) != 0) {
      if (lockedBitmapData->Scan0 == nullptr) {
        return InvalidParameter;
      }
      record->CallerScan0 = lockedBitmapData->Scan0;
      record->CallerStride = lockedBitmapData->Stride;
    }
    record->BitmapAlpha = AlphaForm(own);
    LendPixels(*record, area, format);
    flags |= ImageLockModeUserInputBuf;
  } else if (rect != nullptr && (flags & ImageLockModeWrite) != 0 && (flags & ImageLockModeUserInputBuf) == 0 &&
             IsOffsetRectangleOf(bitmap, *rect)) {
    LendPixels(*record, *rect, format);
    flags |= ImageLockModeUserInputBuf;
  }
  const GpStatus status = CallChecked(Table().GdipBitmapLockBits, bitmap, rect, flags, format, &record->Documented);
  if (status != Ok) {
    return status;
  }
  *lockedBitmapData = record->Documented;
  if (record->BitmapAlpha != TAlphaForm::Other) {
    const BitmapData& lent = record->Documented;
    if ((record->Flags & ImageLockModeRead) != 0) {
      ConvertAlpha(lent.Scan0, lent.Stride, lent.Width, lent.Height, wanted);
    }
    if (record->CallerScan0 != nullptr) {
      if ((record->Flags & ImageLockModeRead) != 0) {
        CopyRows(record->CallerScan0, record->CallerStride, lent.Scan0, lent.Stride, size_t(lent.Width) * 4,
                 lent.Height);
      }
      lockedBitmapData->Scan0 = record->CallerScan0;
      lockedBitmapData->Stride = record->CallerStride;
    }
  }
  lockedBitmapData->Reserved = reinterpret_cast<ULONG_PTR>(record.get());
  KeepLock(std::move(record));
  return Ok;
}

GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData) {
  if (lockedBitmapData == nullptr) {
    return CallChecked(Table().GdipBitmapUnlockBits, bitmap, nullptr);
  }
  // A record that no lock filled would make libgdiplus unlock whatever lock
  // the bitmap has.
  std::unique_ptr<TNativeBitmapData> record = TakeLock(*lockedBitmapData);
  if (record == nullptr) {
    return InvalidParameter;
  }
  if (record->BitmapAlpha != TAlphaForm::Other && (record->Flags & ImageLockModeWrite) != 0) {
    // What the caller wrote, in the bitmap's own form, into the lent buffer
    // libgdiplus copies back. Done once: a failed unlock keeps the record
    // without the conversion due.
    const BitmapData& lent = record->Documented;
    if (record->CallerScan0 != nullptr) {
      CopyRows(lent.Scan0, lent.Stride, record->CallerScan0, record->CallerStride, size_t(lent.Width) * 4, lent.Height);
    }
    ConvertAlpha(lent.Scan0, lent.Stride, lent.Width, lent.Height, record->BitmapAlpha);
    record->Flags &= ~UINT(ImageLockModeWrite);
  }
  const GpStatus status = CallChecked(Table().GdipBitmapUnlockBits, bitmap, &record->Documented);
  if (status != Ok) {
    KeepLock(std::move(record));  // still locked: a later unlock with this record may succeed
    return status;
  }
  lockedBitmapData->Reserved = 0;
  return Ok;
}

// ---------------------------------------------------------------------------
// Streams
//
// libgdiplus writes images, and reads the metafiles the decoders have
// checked (GdiPlusImageDecoders.cpp reads everything else), through six
// callbacks without a context argument, called on the thread of the load or
// save. The stream of the current call is therefore kept in a thread-local
// variable. An exception of the stream is caught in the callback (it must not
// cross libgdiplus), turns the callback into a failure, and is thrown again
// once libgdiplus returned.
//
// The image starts at the stream's position when the call begins: libgdiplus
// seeks as if it started at 0 (a TIFF is read and written by absolute
// offsets), so positions are translated by that origin.

namespace {

struct TStreamCall {
  explicit TStreamCall(IStreamAccess& stream) : Stream(&stream), Origin(stream.Seek(0, TSeekOrigin::Current)) {}

  IStreamAccess* Stream;
  int64_t Origin;
  std::exception_ptr Error;
};

thread_local TStreamCall* tStreamCall = nullptr;

// Makes call the current stream call of this thread for its lifetime.
class TStreamCallScope {
public:
  explicit TStreamCallScope(TStreamCall& call) : FPrevious(tStreamCall) { tStreamCall = &call; }
  ~TStreamCallScope() { tStreamCall = FPrevious; }
  TStreamCallScope(const TStreamCallScope&) = delete;
  TStreamCallScope& operator=(const TStreamCallScope&) = delete;

private:
  TStreamCall* FPrevious;
};

// Runs action on the current stream call; failure when there is none, when an
// earlier callback failed, or when the action throws.
template <typename T, typename F>
T WithStream(T failure, F action) {
  TStreamCall* call = tStreamCall;
  if (call == nullptr || call->Error) {
    return failure;
  }
  try {
    return action(*call->Stream, call->Origin);
  } catch (...) {
    call->Error = std::current_exception();
    return failure;
  }
}

// Reads until size bytes are read or the stream ends.
INT ReadFully(IStreamAccess& stream, BYTE* buffer, INT size) {
  INT total = 0;
  while (total < size) {
    const int64_t read = stream.Read(buffer + total, size - total);
    if (read <= 0) {
      break;
    }
    total += static_cast<INT>(read);
  }
  return total;
}

// The bytes from the current position, which stays where it was: libgdiplus
// reads them to tell the format and then reads the image from the same place.
INT StreamGetHeader(BYTE* buffer, INT size) {
  return WithStream<INT>(0, [&](IStreamAccess& stream, int64_t) {
    if (size <= 0) {
      return 0;
    }
    const int64_t start = stream.Seek(0, TSeekOrigin::Current);
    const INT read = ReadFully(stream, buffer, size);
    stream.Seek(start, TSeekOrigin::Beginning);
    return read;
  });
}

INT StreamGetBytes(BYTE* buffer, INT size, BOOL peek) {
  return WithStream<INT>(0, [&](IStreamAccess& stream, int64_t) {
    if (size <= 0) {
      return 0;
    }
    const INT read = ReadFully(stream, buffer, size);
    if (peek) {
      stream.Seek(-static_cast<int64_t>(read), TSeekOrigin::Current);
    }
    return read;
  });
}

INT StreamPutBytes(BYTE* buffer, INT size) {
  return WithStream<INT>(0, [&](IStreamAccess& stream, int64_t) {
    if (size <= 0) {
      return 0;
    }
    return static_cast<INT>(stream.Write(buffer, size));
  });
}

int64_t StreamSeek(INT offset, INT whence) {
  return WithStream<int64_t>(-1, [&](IStreamAccess& stream, int64_t origin) -> int64_t {
    switch (static_cast<TSeekOrigin>(whence)) {
      case TSeekOrigin::Beginning:
        return stream.Seek(origin + offset, TSeekOrigin::Beginning) - origin;
      case TSeekOrigin::Current:
      case TSeekOrigin::End:
        return stream.Seek(offset, static_cast<TSeekOrigin>(whence)) - origin;
    }
    return -1;
  });
}

void StreamClose() {
  // The stream belongs to the caller; nothing to close.
}

int64_t StreamSize() {
  return WithStream<int64_t>(-1, [](IStreamAccess& stream, int64_t origin) { return stream.Size() - origin; });
}

void DisposeQuietly(GpImage* image) { Adapted::GdipDisposeImage(image); }

// A bitmap of the image's size with the image drawn into it: what a bitmap
// made from a metafile is in GDI+. The size is checked against the limit of
// decoded pictures first.
GpStatus RenderToBitmap(GpImage* image, GpBitmap** bitmap) {
  UINT width = 0;
  UINT height = 0;
  GpStatus status = CallChecked(Table().GdipGetImageWidth, image, &width);
  if (status == Ok) {
    status = CallChecked(Table().GdipGetImageHeight, image, &height);
  }
  if (status == Ok && (width == 0 || height == 0 || uint64_t{width} * height > MaxImagePixels)) {
    status = ValueOverflow;
  }
  if (status == Ok) {
    status = CallChecked(Table().GdipCreateBitmapFromScan0, static_cast<INT>(width), static_cast<INT>(height), 0,
                         PixelFormat32bppARGB, nullptr, bitmap);
  }
  if (status != Ok) {
    return status;
  }
  GpGraphics* graphics = nullptr;
  status = CallChecked(Table().GdipGetImageGraphicsContext, *bitmap, &graphics);
  if (status == Ok) {
    status = CallChecked(Table().GdipDrawImageRectI, graphics, image, 0, 0, static_cast<INT>(width),
                         static_cast<INT>(height));
    CallChecked(Table().GdipDeleteGraphics, graphics);
  }
  if (status != Ok) {
    DisposeQuietly(*bitmap);
    *bitmap = nullptr;
  }
  return status;
}

GpStatus LoadNative(IStreamAccess& stream, GpImage** image) {
  *image = nullptr;
  TStreamCall call(stream);
  GpStatus status;
  {
    TStreamCallScope scope(call);
    status = CallChecked(Table().GdipLoadImageFromDelegate_linux, StreamGetHeader, StreamGetBytes, StreamPutBytes,
                         StreamSeek, StreamClose, StreamSize, image);
  }
  if (call.Error) {
    if (*image != nullptr) {
      DisposeQuietly(*image);
      *image = nullptr;
    }
    std::rethrow_exception(call.Error);
  }
  return status;
}

GpStatus ToBitmap(GpImage* image, GpBitmap** bitmap) {
  INT type = ImageTypeUnknown;
  GpStatus status = CallChecked(Table().GdipGetImageType, image, &type);
  if (status == Ok && type == ImageTypeBitmap) {
    *bitmap = static_cast<GpBitmap*>(image);
    return Ok;
  }
  if (status == Ok) {
    status = RenderToBitmap(image, bitmap);
  }
  DisposeQuietly(image);
  return status;
}

}  // namespace

GpStatus GdipCreateBitmapFromStream(IStreamAccess* stream, GpBitmap** bitmap) {
  if (bitmap == nullptr) {
    return InvalidParameter;
  }
  *bitmap = nullptr;
  GpImage* image = nullptr;
  const GpStatus status = Adapted::GdipLoadImageFromStream(stream, &image);
  if (status != Ok) {
    return status;
  }
  return ToBitmap(image, bitmap);
}

GpStatus GdipCreateBitmapFromStreamICM(IStreamAccess* stream, GpBitmap** bitmap) {
  return Adapted::GdipCreateBitmapFromStream(stream, bitmap);
}

namespace {

// libgdiplus's encoders write a bitmap's own words, so a premultiplied bitmap
// would be saved with its colours darkened by their alpha. Such a bitmap is
// saved from a straight-alpha copy (its pixels read as straight ARGB, at its
// resolution); copy is null for every other image.
struct TImageToSave {
  GpImage* Image = nullptr;
  GpBitmap* Copy = nullptr;
  ~TImageToSave() {
    if (Copy != nullptr) CallChecked(Table().GdipDisposeImage, Copy);
  }
};

GpStatus PrepareToSave(GpImage* image, TImageToSave& toSave) {
  toSave.Image = image;
  INT type = 0;
  PixelFormat format = 0;
  if (image == nullptr || CallChecked(Table().GdipGetImageType, image, &type) != Ok || type != ImageTypeBitmap ||
      CallChecked(Table().GdipGetImagePixelFormat, image, &format) != Ok || format != PixelFormat32bppPARGB) {
    return Ok;
  }
  auto* source = static_cast<GpBitmap*>(image);
  UINT width = 0;
  UINT height = 0;
  REAL dpiX = 0;
  REAL dpiY = 0;
  GpStatus status = CallChecked(Table().GdipGetImageWidth, image, &width);
  if (status == Ok) status = CallChecked(Table().GdipGetImageHeight, image, &height);
  if (status == Ok) status = CallChecked(Table().GdipGetImageHorizontalResolution, image, &dpiX);
  if (status == Ok) status = CallChecked(Table().GdipGetImageVerticalResolution, image, &dpiY);
  if (status == Ok) {
    status = CallChecked(Table().GdipCreateBitmapFromScan0, INT(width), INT(height), 0, PixelFormat32bppARGB, nullptr,
                         &toSave.Copy);
  }
  if (status == Ok && dpiX > 0 && dpiY > 0) {
    status = CallChecked(Table().GdipBitmapSetResolution, toSave.Copy, dpiX, dpiY);
  }
  if (status != Ok) return status;
  const GpRect all{0, 0, INT(width), INT(height)};
  BitmapData to{};
  status = Adapted::GdipBitmapLockBits(toSave.Copy, &all, ImageLockModeWrite, PixelFormat32bppARGB, &to);
  if (status != Ok) return status;
  BitmapData from = to;
  status = Adapted::GdipBitmapLockBits(source, &all, ImageLockModeRead | ImageLockModeUserInputBuf,
                                       PixelFormat32bppARGB, &from);
  if (status == Ok) status = Adapted::GdipBitmapUnlockBits(source, &from);
  const GpStatus unlocked = Adapted::GdipBitmapUnlockBits(toSave.Copy, &to);
  if (status != Ok) return status;
  if (unlocked != Ok) return unlocked;
  toSave.Image = toSave.Copy;
  return Ok;
}

// PNG of 32-bit bitmaps
//
// libgdiplus's PNG encoder needs a straight-alpha copy of a premultiplied
// bitmap (PrepareToSave) and always writes alpha, so an opaque picture has a
// third more bytes to filter and compress than it needs. The binding writes
// such a bitmap itself, straight from its locked rows: the same pixels, in
// less time.

// Whether the binding writes image itself: a bitmap of 32-bit ARGB or PARGB
// pixels saved with the PNG encoder and no encoder parameters. premultiplied
// says which of the two.
bool WritesPngItself(GpImage* image, const CLSID* clsidEncoder, const EncoderParameters* encoderParams,
                     bool& premultiplied) {
  if (image == nullptr || clsidEncoder == nullptr || (encoderParams != nullptr && encoderParams->Count != 0) ||
      std::memcmp(clsidEncoder, &Encoding::kPngEncoder, sizeof(CLSID)) != 0) {
    return false;
  }
  INT type = 0;
  PixelFormat format = 0;
  if (CallChecked(Table().GdipGetImageType, image, &type) != Ok || type != ImageTypeBitmap ||
      CallChecked(Table().GdipGetImagePixelFormat, image, &format) != Ok) {
    return false;
  }
  premultiplied = format == PixelFormat32bppPARGB;
  return premultiplied || format == PixelFormat32bppARGB;
}

// The whole of a bitmap's pixels, locked for reading in the bitmap's own
// format (so nothing is converted) for the object's lifetime.
class TLockedPixels {
public:
  TLockedPixels(GpImage* image, bool premultiplied) : FBitmap(static_cast<GpBitmap*>(image)) {
    UINT width = 0;
    UINT height = 0;
    Status = CallChecked(Table().GdipGetImageWidth, image, &width);
    if (Status == Ok) Status = CallChecked(Table().GdipGetImageHeight, image, &height);
    const GpRect all{0, 0, INT(width), INT(height)};
    if (Status == Ok) {
      Status = Adapted::GdipBitmapLockBits(FBitmap, &all, ImageLockModeRead,
                                           premultiplied ? PixelFormat32bppPARGB : PixelFormat32bppARGB, &Data);
    }
  }
  ~TLockedPixels() {
    if (Status == Ok) Adapted::GdipBitmapUnlockBits(FBitmap, &Data);
  }
  TLockedPixels(const TLockedPixels&) = delete;
  TLockedPixels& operator=(const TLockedPixels&) = delete;

  GpStatus Status = Ok;
  BitmapData Data{};

private:
  GpBitmap* FBitmap;
};

// A file written through a buffer, so that the writer's small pieces (chunk
// headers, checksums) do not each cost a system call. The file is closed by
// Close, or when the sink goes.
class TFileSink final : public Encoding::TByteSink {
public:
  explicit TFileSink(int fd) : FFd(fd) { FBuffer.reserve(kBufferSize); }
  ~TFileSink() {
    if (FFd >= 0) ::close(FFd);
  }
  TFileSink(const TFileSink&) = delete;
  TFileSink& operator=(const TFileSink&) = delete;

  // The errno of the first failure, 0 while there was none.
  int Error = 0;

  bool Put(const BYTE* data, size_t size) override {
    if (FBuffer.size() + size > kBufferSize && !Flush()) return false;
    if (size >= kBufferSize) return WriteAll(data, size);
    FBuffer.insert(FBuffer.end(), data, data + size);
    return true;
  }

  // Writes what is buffered and closes the file; false when any of it failed.
  bool Close() {
    const bool flushed = Flush();
    const int closed = ::close(FFd);
    if (closed != 0 && Error == 0) Error = errno;
    FFd = -1;
    return flushed && closed == 0;
  }

private:
  static constexpr size_t kBufferSize = 1 << 16;

  bool Flush() {
    const bool written = WriteAll(FBuffer.data(), FBuffer.size());
    FBuffer.clear();
    return written;
  }

  bool WriteAll(const BYTE* data, size_t size) {
    while (size > 0) {
      const ssize_t n = ::write(FFd, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (Error == 0) Error = n < 0 ? errno : EIO;
        return false;
      }
      data += n;
      size -= size_t(n);
    }
    return true;
  }

  int FFd;
  std::vector<BYTE> FBuffer;
};

// A caller's stream. An exception of the stream is kept, so that it crosses
// no frame of libpng, and thrown again by the caller once libpng returned.
class TStreamSink final : public Encoding::TByteSink {
public:
  explicit TStreamSink(IStreamAccess& stream) : FStream(stream) {}

  bool Put(const BYTE* data, size_t size) override {
    try {
      return FStream.Write(data, int64_t(size)) == int64_t(size);
    } catch (...) {
      Error = std::current_exception();
      return false;
    }
  }

  std::exception_ptr Error;

private:
  IStreamAccess& FStream;
};

// A file that cannot be opened is a GenericError, as libgdiplus answers it; a
// file that cannot be written in full is a Win32Error with errno telling why.
GpStatus SavePngToFile(GpImage* image, const WCHAR* filename, bool premultiplied) {
  int error = 0;
  GpStatus status = Ok;
  {
    TLockedPixels pixels(image, premultiplied);
    if (pixels.Status != Ok) return pixels.Status;
    const int fd = ::open(System::StringToUTF8(filename).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return GenericError;
    TFileSink sink(fd);
    status = Encoding::WritePng(pixels.Data, premultiplied, sink);
    const bool closed = sink.Close();
    if (status == Ok && !closed) status = Win32Error;
    error = sink.Error;
  }
  if (status == Win32Error) errno = error;  // after the unlock, which may set errno
  return status;
}

GpStatus SavePngToStream(GpImage* image, IStreamAccess& stream, bool premultiplied) {
  TLockedPixels pixels(image, premultiplied);
  if (pixels.Status != Ok) return pixels.Status;
  TStreamSink sink(stream);
  const GpStatus status = Encoding::WritePng(pixels.Data, premultiplied, sink);
  if (sink.Error) std::rethrow_exception(sink.Error);
  return status;
}

}  // namespace

GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* clsidEncoder,
                             const EncoderParameters* encoderParams) {
  bool premultiplied = false;
  if (filename != nullptr && WritesPngItself(image, clsidEncoder, encoderParams, premultiplied)) {
    return SavePngToFile(image, filename, premultiplied);
  }
  TImageToSave toSave;
  const GpStatus prepared = PrepareToSave(image, toSave);
  if (prepared != Ok) return prepared;
  return CallChecked(Table().GdipSaveImageToFile, toSave.Image, filename, clsidEncoder, encoderParams);
}

GpStatus GdipSaveImageToStream(GpImage* image, IStreamAccess* stream, const CLSID* clsidEncoder,
                               const EncoderParameters* encoderParams) {
  if (stream == nullptr) {
    return InvalidParameter;
  }
  bool premultiplied = false;
  if (WritesPngItself(image, clsidEncoder, encoderParams, premultiplied)) {
    return SavePngToStream(image, *stream, premultiplied);
  }
  TImageToSave toSave;
  const GpStatus prepared = PrepareToSave(image, toSave);
  if (prepared != Ok) return prepared;
  TStreamCall call(*stream);
  GpStatus status;
  {
    TStreamCallScope scope(call);
    status = CallChecked(Table().GdipSaveImageToDelegate_linux, toSave.Image, StreamGetBytes, StreamPutBytes,
                         StreamSeek, StreamClose, StreamSize, clsidEncoder, encoderParams);
  }
  if (call.Error) {
    std::rethrow_exception(call.Error);
  }
  return status;
}

}  // namespace GdiPlus::Adapted

namespace GdiPlus::Decoding {

GpStatus LoadNativeImage(IStreamAccess& stream, GpImage** image) { return Adapted::LoadNative(stream, image); }

GpStatus ImageToBitmap(GpImage* image, GpBitmap** bitmap) { return Adapted::ToBitmap(image, bitmap); }

}  // namespace GdiPlus::Decoding

namespace GdiPlus::Adapted {

// ---------------------------------------------------------------------------
// String formats

namespace {

// libgdiplus returns the same object on every call; callers change and delete
// their format, so each gets its own copy.
GpStatus CloneShared(GpStatus (*getShared)(GpStringFormat**), GpStringFormat** format) {
  if (format == nullptr) {
    return InvalidParameter;
  }
  *format = nullptr;
  GpStringFormat* shared = nullptr;
  const GpStatus status = CallChecked(getShared, &shared);
  if (status != Ok) {
    return status;
  }
  return CallChecked(Table().GdipCloneStringFormat, shared, format);
}

// libgdiplus rejects an empty list passed without an array; it gets this one.
const REAL kNoTabStops[1] = {};
const CharacterRange kNoRanges[1] = {};

}  // namespace

GpStatus GdipStringFormatGetGenericDefault(GpStringFormat** format) {
  return CloneShared(Table().GdipStringFormatGetGenericDefault, format);
}

GpStatus GdipStringFormatGetGenericTypographic(GpStringFormat** format) {
  return CloneShared(Table().GdipStringFormatGetGenericTypographic, format);
}

GpStatus GdipSetStringFormatTabStops(GpStringFormat* format, REAL firstTabOffset, INT count, const REAL* tabStops) {
  if (count == 0 && tabStops == nullptr) {
    tabStops = kNoTabStops;
  }
  return CallChecked(Table().GdipSetStringFormatTabStops, format, firstTabOffset, count, tabStops);
}

GpStatus GdipGetStringFormatTabStops(const GpStringFormat* format, INT count, REAL* firstTabOffset, REAL* tabStops) {
  REAL none[1] = {};
  if (count == 0 && tabStops == nullptr) {
    tabStops = none;
  }
  return CallChecked(Table().GdipGetStringFormatTabStops, format, count, firstTabOffset, tabStops);
}

GpStatus GdipSetStringFormatMeasurableCharacterRanges(GpStringFormat* format, INT rangeCount,
                                                      const CharacterRange* ranges) {
  if (rangeCount == 0) {
    // libgdiplus loses a block when a format that has no ranges is given none.
    INT current = 0;
    if (CallChecked(Table().GdipGetStringFormatMeasurableCharacterRangeCount, format, &current) == Ok && current == 0)
      return Ok;
    if (ranges == nullptr) ranges = kNoRanges;
  }
  return CallChecked(Table().GdipSetStringFormatMeasurableCharacterRanges, format, rangeCount, ranges);
}

// ---------------------------------------------------------------------------
// Region data: libgdiplus serialises a region made of several rectangles as
// its header followed by the rectangles, one after another, but reads only
// the first of them back. Such data is rebuilt here as the union of all.

namespace {

constexpr uint32_t kRegionDataRects = 0x10000000;
constexpr INT kRegionHeaderSize = 16;  // size, checksum, version, element count
constexpr INT kRegionRectSize = 16;    // x, y, width, height as REAL

}  // namespace

GpStatus GdipCreateRegionRgnData(const BYTE* regionData, INT size, GpRegion** region) {
  const INT rectsStart = kRegionHeaderSize + 4;
  uint32_t tag = 0;
  if (regionData && size >= rectsStart + 2 * kRegionRectSize)
    std::memcpy(&tag, regionData + kRegionHeaderSize, sizeof tag);
  if (tag != kRegionDataRects || (size - rectsStart) % kRegionRectSize != 0) {
    const GpStatus status = CallChecked(Table().GdipCreateRegionRgnData, regionData, size, region);
    return status == Ok ? KeepRegionWithinMask(*region) : status;
  }

  auto rectAt = [&](INT offset) {
    GpRectF r;
    std::memcpy(&r, regionData + offset, sizeof r);
    return r;
  };
  const GpRectF first = rectAt(rectsStart);
  GpStatus status = CallChecked(Table().GdipCreateRegionRect, &first, region);
  for (INT offset = rectsStart + kRegionRectSize; status == Ok && offset < size; offset += kRegionRectSize) {
    const GpRectF r = rectAt(offset);
    status = CallChecked(Table().GdipCombineRegionRect, *region, &r, CombineModeUnion);
  }
  if (status != Ok && *region) {
    CallChecked(Table().GdipDeleteRegion, *region);
    *region = nullptr;
  }
  return status;
}

}  // namespace GdiPlus::Adapted

// ---------------------------------------------------------------------------
// Empty paths: libgdiplus crashes when an empty path is added to another, and
// leaves the bounds of an empty path unset.

namespace GdiPlus::Adapted {

namespace {

bool IsEmptyPath(const GpPath* path) {
  INT count = 0;
  return path && CallChecked(Table().GdipGetPointCount, const_cast<GpPath*>(path), &count) == Ok && count == 0;
}

}  // namespace

GpStatus GdipAddPathPath(GpPath* path, const GpPath* addingPath, BOOL connect) {
  if (path && IsEmptyPath(addingPath)) return Ok;
  return CallChecked(Table().GdipAddPathPath, path, addingPath, connect);
}

GpStatus GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix, const GpPen* pen) {
  if (bounds && IsEmptyPath(path)) {
    *bounds = GpRectF{0, 0, 0, 0};
    return Ok;
  }
  return CallChecked(Table().GdipGetPathWorldBounds, path, bounds, matrix, pen);
}

}  // namespace GdiPlus::Adapted

// ---------------------------------------------------------------------------
// New graphics: libgdiplus selects cairo's toy font face "serif:12" (upright,
// normal weight) into every graphics it makes. cairo keeps a toy face only
// while something holds it, so each graphics built the face anew (a fontconfig
// pattern and the face's records) and freed it with the graphics: about a
// fifth of what a graphics on a small bitmap costs. Once a graphics exists,
// the binding takes a reference of its own to that face for the life of the
// process, and every later graphics finds it made. The face names no font
// file: cairo matches it against the font configuration in force when text is
// drawn with it, so holding it changes no picture.

namespace GdiPlus::Adapted {

namespace {

// Never released; reachable here so that nothing reads it as a leak.
void* gHeldFontFace = nullptr;

void HoldDefaultFontFace() {
  static std::once_flag held;
  std::call_once(held, [] {
    // The cairo libgdiplus loaded, and only when it did; the handle is kept
    // with the face.
    void* cairo = dlopen("libcairo.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (cairo == nullptr) return;
    using TCreateToyFace = void* (*)(const char* family, int slant, int weight);
    auto create = reinterpret_cast<TCreateToyFace>(dlsym(cairo, "cairo_toy_font_face_create"));
    if (create != nullptr) gHeldFontFace = create("serif:12", 0, 0);
  });
}

GpStatus HoldingFontFace(GpStatus status) {
  if (status == Ok) HoldDefaultFontFace();
  return status;
}

}  // namespace

GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
  return HoldingFontFace(CallChecked(Table().GdipCreateFromHDC, hdc, graphics));
}

GpStatus GdipCreateFromHWND(HWND hwnd, GpGraphics** graphics) {
  return HoldingFontFace(CallChecked(Table().GdipCreateFromHWND, hwnd, graphics));
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  return HoldingFontFace(CallChecked(Table().GdipGetImageGraphicsContext, image, graphics));
}

}  // namespace GdiPlus::Adapted
