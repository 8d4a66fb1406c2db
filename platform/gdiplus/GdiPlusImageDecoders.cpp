// The loaders of the binding: they read the bytes of a file or stream, tell
// the format by its signature and decode it with the readers of
// GdiPlusImageDecoding.h into a bitmap that libgdiplus owns.

#include "platform/gdiplus/GdiPlusImageDecoders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/gdiplus/GdiPlusDispatch.h"
#include "platform/gdiplus/GdiPlusImageDecoding.h"
#include "platform/rtl/System.h"

namespace GdiPlus {

using Detail::CallChecked;
using Detail::Table;

namespace {

thread_local std::string tLastImageLoadError;

constexpr GpGUID FormatGuid(uint32_t data1) {
  return GpGUID{data1, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
}
constexpr GpGUID kFormatBMP = FormatGuid(0xb96b3cab);
constexpr GpGUID kFormatJPEG = FormatGuid(0xb96b3cae);
constexpr GpGUID kFormatPNG = FormatGuid(0xb96b3caf);
constexpr GpGUID kFormatGIF = FormatGuid(0xb96b3cb0);
constexpr GpGUID kFormatTIFF = FormatGuid(0xb96b3cb1);
constexpr GpGUID kFormatIcon = FormatGuid(0xb96b3cb5);

std::string TooLarge(const std::string& what) {
  char text[160];
  std::snprintf(text, sizeof text, "Picture too large: %s (the limit is %llu pixels, %llu bytes)", what.c_str(),
                static_cast<unsigned long long>(MaxImagePixels), static_cast<unsigned long long>(MaxImageBytes));
  return text;
}

[[noreturn]] void RaiseTooLong(uint64_t length) {
  throw Decoding::EImageLoad(ValueOverflow, TooLarge(std::to_string(length) + " bytes"));
}

// ---------------------------------------------------------------------------
// Formats

enum class TFormat { Unknown, Png, Jpeg, Gif, Bmp, Tiff, Ico, Emf, Wmf };

bool StartsWith(Decoding::TBytes bytes, std::initializer_list<BYTE> signature) {
  if (bytes.size() < signature.size()) return false;
  return std::equal(signature.begin(), signature.end(), bytes.begin());
}

TFormat FormatOf(Decoding::TBytes b) {
  using Decoding::Le16;
  using Decoding::Le32;
  if (Decoding::IsPng(b)) return TFormat::Png;
  if (StartsWith(b, {0xFF, 0xD8, 0xFF})) return TFormat::Jpeg;
  if (StartsWith(b, {'G', 'I', 'F', '8', '7', 'a'}) || StartsWith(b, {'G', 'I', 'F', '8', '9', 'a'}))
    return TFormat::Gif;
  if (StartsWith(b, {'B', 'M'})) return TFormat::Bmp;
  if (StartsWith(b, {'I', 'I', 42, 0}) || StartsWith(b, {'M', 'M', 0, 42})) return TFormat::Tiff;
  if (StartsWith(b, {0xD7, 0xCD, 0xC6, 0x9A})) return TFormat::Wmf;  // placeable
  if (b.size() >= 44 && Le32(b.data()) == 1 && Le32(b.data() + 40) == 0x464D4520) return TFormat::Emf;
  // A plain metafile: in memory (1) or on disk (2), a header of 9 words.
  if (b.size() >= 18 && (Le16(b.data()) == 1 || Le16(b.data()) == 2) && Le16(b.data() + 2) == 9 &&
      (Le16(b.data() + 4) == 0x0100 || Le16(b.data() + 4) == 0x0300))
    return TFormat::Wmf;
  // Icons (1) and cursors (2) with at least one picture.
  if (b.size() >= 6 && Le16(b.data()) == 0 && (Le16(b.data() + 2) == 1 || Le16(b.data() + 2) == 2) &&
      Le16(b.data() + 4) > 0)
    return TFormat::Ico;
  return TFormat::Unknown;
}

// A read-only stream over bytes, for handing a checked metafile to libgdiplus.
class TByteStream final : public IStreamAccess {
public:
  explicit TByteStream(Decoding::TBytes bytes) : FBytes(bytes) {}
  int64_t Read(void* buffer, int64_t count) override {
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, int64_t(FBytes.size()) - FPosition));
    if (n > 0) std::memcpy(buffer, FBytes.data() + FPosition, size_t(n));
    FPosition += n;
    return n;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    const int64_t base = origin == TSeekOrigin::Beginning ? 0
                         : origin == TSeekOrigin::Current ? FPosition
                                                          : int64_t(FBytes.size());
    FPosition = std::clamp<int64_t>(base + offset, 0, int64_t(FBytes.size()));
    return FPosition;
  }
  int64_t Size() override { return int64_t(FBytes.size()); }

private:
  Decoding::TBytes FBytes;
  int64_t FPosition = 0;
};

GpImage* Decode(Decoding::TBytes bytes) {
  if (bytes.size() > MaxImageBytes) RaiseTooLong(bytes.size());
  Decoding::TTargetBitmap target;
  GpGUID format{};
  switch (FormatOf(bytes)) {
    case TFormat::Png:
      Decoding::ReadPng(bytes, target);
      format = kFormatPNG;
      break;
    case TFormat::Jpeg:
      Decoding::ReadJpeg(bytes, target);
      format = kFormatJPEG;
      break;
    case TFormat::Gif:
      Decoding::ReadGif(bytes, target);
      format = kFormatGIF;
      break;
    case TFormat::Bmp:
      Decoding::ReadBmp(bytes, target);
      format = kFormatBMP;
      break;
    case TFormat::Tiff:
      Decoding::ReadTiff(bytes, target);
      format = kFormatTIFF;
      break;
    case TFormat::Ico:
      Decoding::ReadIco(bytes, target);
      format = kFormatIcon;
      break;
    case TFormat::Emf:
    case TFormat::Wmf: {
      if (FormatOf(bytes) == TFormat::Emf)
        Decoding::CheckEmf(bytes);
      else
        Decoding::CheckWmf(bytes);
      TByteStream stream(bytes);
      GpImage* image = nullptr;
      const GpStatus status = Decoding::LoadNativeImage(stream, &image);
      if (status != Ok) throw Decoding::EImageLoad(status, "The metafile could not be read");
      return image;
    }
    case TFormat::Unknown:
      throw Decoding::EImageLoad(UnknownImageFormat, "Not a picture of a known format");
  }
  return target.Release(format);
}

// Runs load, which reads the bytes and decodes them into *image: the status,
// with the reason of a failure kept for LastImageLoadError.
template <class F>
GpStatus Load(GpImage** image, F load) {
  tLastImageLoadError.clear();
  if (image == nullptr) return InvalidParameter;
  *image = nullptr;
  try {
    *image = load();
    return Ok;
  } catch (const Decoding::EImageLoad& e) {
    tLastImageLoadError = e.Message;
    return e.Status;
  } catch (const std::bad_alloc&) {
    tLastImageLoadError = "Out of memory";
    return OutOfMemory;
  }
}

// Bytes read from a file or stream: a buffer that is not cleared first (the
// bytes are read over it at once) and grows as the input goes on.
class TInput {
public:
  BYTE* Reserve(size_t extra) {
    if (FCapacity - FSize < extra) {
      const size_t capacity = std::max(FSize + extra, FCapacity * 2);
      auto grown = std::make_unique_for_overwrite<BYTE[]>(capacity);
      if (FSize > 0) std::memcpy(grown.get(), FData.get(), FSize);
      FData = std::move(grown);
      FCapacity = capacity;
    }
    return FData.get() + FSize;
  }
  void Added(size_t count) { FSize += count; }
  // Empties the buffer, giving its memory back when it grew large.
  void Clear() {
    FSize = 0;
    if (FCapacity > kKeptCapacity) {
      FData.reset();
      FCapacity = 0;
    }
  }
  size_t Size() const { return FSize; }
  size_t Room() const { return FCapacity - FSize; }
  Decoding::TBytes Bytes() const { return Decoding::TBytes(FData.get(), FSize); }

private:
  static constexpr size_t kKeptCapacity = size_t(16) << 20;
  std::unique_ptr<BYTE[]> FData;
  size_t FSize = 0;
  size_t FCapacity = 0;
};

// The input buffer of this thread's loads, kept between them: a fresh buffer
// for every picture costs more in page faults than libpng spends inflating
// it. A load made while another is reading (from a stream's Read) gets a
// buffer of its own.
class TInputLease {
public:
  TInputLease() {
    if (!tCache.Busy) {
      tCache.Busy = true;
      FInput = &tCache.Input;
    } else {
      FInput = &FOwn;
    }
  }
  ~TInputLease() {
    if (FInput != &tCache.Input) return;
    tCache.Input.Clear();
    tCache.Busy = false;
  }
  TInputLease(const TInputLease&) = delete;
  TInputLease& operator=(const TInputLease&) = delete;
  TInput& operator*() { return *FInput; }

private:
  struct TCache {
    TInput Input;
    bool Busy = false;
  };
  static thread_local TCache tCache;
  TInput* FInput;
  TInput FOwn;
};

thread_local TInputLease::TCache TInputLease::tCache;

// The bytes of a regular file; FileNotFound when it cannot be opened or is
// not a regular file.
void ReadWholeFile(const WCHAR* filename, TInput& input) {
  const std::string name = System::StringToUTF8(filename);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Decoding::EImageLoad(FileNotFound, "Cannot open the picture file");
  struct TCloser {
    int Fd;
    ~TCloser() { ::close(Fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    throw Decoding::EImageLoad(FileNotFound, "The picture file is not a regular file");
  if (uint64_t(info.st_size) > MaxImageBytes) RaiseTooLong(uint64_t(info.st_size));
  const size_t size = size_t(info.st_size);
  BYTE* buffer = input.Reserve(size);
  size_t total = 0;
  while (total < size) {
    const ssize_t n = ::read(fd, buffer + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Decoding::EImageLoad(GenericError, "Cannot read the picture file");
    if (n == 0) break;
    total += size_t(n);
  }
  input.Added(total);
}

// The rest of the stream from its position, which ends at the stream's end.
// An exception of the stream reaches the caller.
void ReadRest(IStreamAccess& stream, TInput& input) {
  const int64_t remaining = stream.Size() - stream.Seek(0, TSeekOrigin::Current);
  if (remaining > int64_t(MaxImageBytes)) RaiseTooLong(uint64_t(remaining));
  input.Reserve(size_t(std::max<int64_t>(remaining, 0)));
  constexpr size_t kChunk = 1 << 16;
  for (;;) {
    // Until the stream says it ended, whatever size it announced.
    const size_t wanted = input.Room() > 0 ? input.Room() : kChunk;
    const int64_t n = stream.Read(input.Reserve(wanted), int64_t(wanted));
    if (n <= 0) break;
    input.Added(size_t(n));
    if (input.Size() > MaxImageBytes) RaiseTooLong(input.Size());
  }
}

}  // namespace

std::string ImageTooLargeMessage(uint64_t width, uint64_t height) {
  return TooLarge(std::to_string(width) + " x " + std::to_string(height) + " pixels");
}

std::string LastImageLoadError() { return tLastImageLoadError; }

GpStatus LoadImageFromMemory(const BYTE* data, size_t size, GpImage** image) {
  if (!Table().Started) return GdiplusNotInitialized;
  if (data == nullptr && size > 0) return InvalidParameter;
  return Load(image, [&] { return Decode(Decoding::TBytes(data, size)); });
}

// ---------------------------------------------------------------------------
// Shared by the readers

namespace Decoding {

void Damaged(const char* format, const std::string& why) {
  throw EImageLoad(InvalidParameter, std::string("Damaged ") + format + " picture: " + why);
}

void CheckImageSize(uint64_t width, uint64_t height) {
  if (width == 0 || height == 0) throw EImageLoad(InvalidParameter, "The picture has no pixels");
  if (width > MaxImagePixels || height > MaxImagePixels || width * height > MaxImagePixels)
    throw EImageLoad(ValueOverflow, ImageTooLargeMessage(width, height));
}

TTargetBitmap::~TTargetBitmap() {
  if (FBitmap == nullptr) return;
  if (FScan0 != nullptr) Adapted::GdipBitmapUnlockBits(FBitmap, &FLock);
  CallChecked(Table().GdipDisposeImage, static_cast<GpImage*>(FBitmap));
}

void TTargetBitmap::Create(uint32_t width, uint32_t height, PixelFormat format) {
  std::string message;
  const GpStatus status = TryCreate(width, height, format, message);
  if (status != Ok) throw EImageLoad(status, message);
}

GpStatus TTargetBitmap::TryCreate(uint32_t width, uint32_t height, PixelFormat format, std::string& Message) noexcept {
  try {
    CheckImageSize(width, height);
  } catch (const EImageLoad& e) {
    Message = e.Message;
    return e.Status;
  }
  GpBitmap* bitmap = nullptr;
  GpStatus status =
      CallChecked(Table().GdipCreateBitmapFromScan0, INT(width), INT(height), 0, format, nullptr, &bitmap);
  if (status != Ok || bitmap == nullptr) {
    Message = "Out of memory for the picture";
    return status == Ok ? OutOfMemory : status;
  }
  FBitmap = bitmap;
  FWidth = width;
  FHeight = height;
  // A lock of the whole bitmap in its own format is the bitmap's memory.
  const GpRect all{0, 0, INT(width), INT(height)};
  status = Adapted::GdipBitmapLockBits(bitmap, &all, ImageLockModeWrite, format, &FLock);
  if (status != Ok) {
    Message = "Out of memory for the picture";
    return status;
  }
  FScan0 = static_cast<BYTE*>(FLock.Scan0);
  FStride = FLock.Stride;
  return Ok;
}

void TTargetBitmap::SetResolution(float dpiX, float dpiY) {
  // Densities of no use (none, or absurd) leave the default.
  if (dpiX >= 1 && dpiY >= 1 && dpiX < 1e6f && dpiY < 1e6f) {
    FDpiX = dpiX;
    FDpiY = dpiY;
  }
}

GpBitmap* TTargetBitmap::Release(const GpGUID& rawFormat) {
  if (FScan0 != nullptr) {
    Adapted::GdipBitmapUnlockBits(FBitmap, &FLock);
    FScan0 = nullptr;
  }
  CallChecked(Table().GdipBitmapSetResolution, FBitmap, FDpiX, FDpiY);
  GpBitmap* bitmap = std::exchange(FBitmap, nullptr);
  RememberRawFormat(bitmap, rawFormat);
  return bitmap;
}

// The raw formats of the images the readers made (libgdiplus calls every
// bitmap it did not decode itself a memory bitmap). Never destroyed: images
// may be disposed of while the process ends.
namespace {
struct TRawFormats {
  std::mutex Lock;
  std::unordered_map<GpImage*, GpGUID> Formats;
};
TRawFormats& RawFormats() {
  static auto* formats = new TRawFormats;
  return *formats;
}
}  // namespace

bool RawFormatOf(GpImage* image, GpGUID& format) {
  TRawFormats& table = RawFormats();
  std::lock_guard lock(table.Lock);
  const auto found = table.Formats.find(image);
  if (found == table.Formats.end()) return false;
  format = found->second;
  return true;
}

void RememberRawFormat(GpImage* image, const GpGUID& format) {
  TRawFormats& table = RawFormats();
  std::lock_guard lock(table.Lock);
  table.Formats[image] = format;
}

void ForgetRawFormat(GpImage* image) {
  TRawFormats& table = RawFormats();
  std::lock_guard lock(table.Lock);
  table.Formats.erase(image);
}

}  // namespace Decoding

// ---------------------------------------------------------------------------
// The flat functions

namespace Adapted {

GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image) {
  if (filename == nullptr) {
    tLastImageLoadError.clear();
    if (image != nullptr) *image = nullptr;
    return InvalidParameter;
  }
  return Load(image, [&] {
    TInputLease input;
    ReadWholeFile(filename, *input);
    return Decode((*input).Bytes());
  });
}

// libgdiplus applies no colour management, so the ICM forms load alike.
GpStatus GdipLoadImageFromFileICM(const WCHAR* filename, GpImage** image) {
  return Adapted::GdipLoadImageFromFile(filename, image);
}

GpStatus GdipLoadImageFromStream(IStreamAccess* stream, GpImage** image) {
  if (stream == nullptr) {
    tLastImageLoadError.clear();
    if (image != nullptr) *image = nullptr;
    return InvalidParameter;
  }
  return Load(image, [&] {
    TInputLease input;
    ReadRest(*stream, *input);
    return Decode((*input).Bytes());
  });
}

GpStatus GdipLoadImageFromStreamICM(IStreamAccess* stream, GpImage** image) {
  return Adapted::GdipLoadImageFromStream(stream, image);
}

GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap) {
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  GpImage* image = nullptr;
  const GpStatus status = Adapted::GdipLoadImageFromFile(filename, &image);
  if (status != Ok) return status;
  return Decoding::ImageToBitmap(image, bitmap);
}

GpStatus GdipCreateBitmapFromFileICM(const WCHAR* filename, GpBitmap** bitmap) {
  return Adapted::GdipCreateBitmapFromFile(filename, bitmap);
}

GpStatus GdipGetImageRawFormat(GpImage* image, GpGUID* format) {
  if (image != nullptr && format != nullptr && Decoding::RawFormatOf(image, *format)) return Ok;
  return CallChecked(Table().GdipGetImageRawFormat, image, format);
}

GpStatus GdipDisposeImage(GpImage* image) {
  if (image != nullptr) Decoding::ForgetRawFormat(image);
  return CallChecked(Table().GdipDisposeImage, image);
}

namespace {

// A copy keeps the raw format of its original, as libgdiplus's own do.
GpStatus KeepRawFormat(GpStatus status, GpImage* original, GpImage* copy) {
  GpGUID format{};
  if (status == Ok && copy != nullptr && Decoding::RawFormatOf(original, format))
    Decoding::RememberRawFormat(copy, format);
  return status;
}

}  // namespace

GpStatus GdipCloneImage(GpImage* image, GpImage** cloneImage) {
  const GpStatus status = CallChecked(Table().GdipCloneImage, image, cloneImage);
  return KeepRawFormat(status, image, cloneImage ? *cloneImage : nullptr);
}

GpStatus GdipCloneBitmapArea(REAL x, REAL y, REAL width, REAL height, PixelFormat format, GpBitmap* srcBitmap,
                             GpBitmap** dstBitmap) {
  const GpStatus status = CallChecked(Table().GdipCloneBitmapArea, x, y, width, height, format, srcBitmap, dstBitmap);
  return KeepRawFormat(status, srcBitmap, dstBitmap ? *dstBitmap : nullptr);
}

GpStatus GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format, GpBitmap* srcBitmap,
                              GpBitmap** dstBitmap) {
  const GpStatus status = CallChecked(Table().GdipCloneBitmapAreaI, x, y, width, height, format, srcBitmap, dstBitmap);
  return KeepRawFormat(status, srcBitmap, dstBitmap ? *dstBitmap : nullptr);
}

}  // namespace Adapted
}  // namespace GdiPlus
