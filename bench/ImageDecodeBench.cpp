// Decoding ordinary pictures: the binding's loader (which reads the stream and
// decodes with libpng and libjpeg-turbo) against libgdiplus's own decoders,
// reached through its stream callbacks as the binding called them before.
//
// The pictures are made once in the setup and written with libgdiplus's own
// encoders: a photo-like one (smooth gradients with grain) and a flat one
// (solid rectangles), each as PNG and JPEG. Before anything is timed, both
// paths decode each picture and must agree on its size and, within the JPEG
// rounding, on its pixels, or the benchmark aborts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusImageDecoders.h"

using namespace GdiPlus;

namespace {

// Builds two 1024 x 768 pictures in memory, encodes each as PNG and JPEG through libgdiplus, and
// times decoding those bytes by two routes: GdipLoadImageFromStream over a TMemoryStream, and
// GdipLoadImageFromDelegate_linux fed by the Old* callbacks reading the global gOldBytes.
// Pictures() makes the encoded bytes once, and Run checks once, on first use by any benchmark,
// that both routes agree before it times one route. The Old* callbacks share one global cursor, so
// only one delegate load can be in progress at a time. These sizes fix both the pictures and the
// bytes-processed figure.
constexpr INT kWidth = 1024;
constexpr INT kHeight = 768;

// A stream over bytes in memory.
class TMemoryStream final : public IStreamAccess {
public:
  // Reads the borrowed vector when one is given, otherwise the bytes it has written itself; a
  // borrowed vector must outlive the stream.
  explicit TMemoryStream(const std::vector<BYTE>* bytes = nullptr) : FRead(bytes) {}
  int64_t Read(void* buffer, int64_t count) override {
    const std::vector<BYTE>& bytes = FRead ? *FRead : FBytes;
    // Clamped to zero, so a position at or past the end reads nothing and reports 0 bytes, the end
    // of the data.
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, int64_t(bytes.size()) - FPosition));
    std::memcpy(buffer, bytes.data() + FPosition, size_t(n));
    FPosition += n;
    return n;
  }
  int64_t Write(const void* buffer, int64_t count) override {
    const auto* p = static_cast<const BYTE*>(buffer);
    // Appends at the end of the vector while advancing the position; Encode only writes in
    // sequence, so the two stay equal there.
    FBytes.insert(FBytes.end(), p, p + count);
    FPosition += count;
    return count;
  }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    const int64_t size = int64_t(FRead ? FRead->size() : FBytes.size());
    // The new position is not clamped, and End counts from the size of whichever vector is in use.
    FPosition = (origin == TSeekOrigin::Beginning ? 0 : origin == TSeekOrigin::Current ? FPosition : size) + offset;
    return FPosition;
  }
  int64_t Size() override { return int64_t(FRead ? FRead->size() : FBytes.size()); }
  std::vector<BYTE>& Bytes() { return FBytes; }

private:
  const std::vector<BYTE>* FRead;
  std::vector<BYTE> FBytes;
  int64_t FPosition = 0;
};

[[noreturn]] void Abort(const char* what) {
  std::fprintf(stderr, "ImageDecodeBench: %s\n", what);
  std::abort();
}

// Deterministic grain.
uint32_t Next(uint32_t& state) { return state = state * 1664525u + 1013904223u; }

std::vector<uint32_t> PhotoPixels() {
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
  uint32_t state = 7;
  for (INT y = 0; y < kHeight; ++y)
    for (INT x = 0; x < kWidth; ++x) {
      // The top four bits give 0..15, so the grain is -8..7; it is added to every colour channel
      // of the pixel, then clamped into 0..255.
      const int grain = int(Next(state) >> 28) - 8;
      const auto channel = [&](int v) { return uint32_t(std::clamp(v + grain, 0, 255)); };
      // Red swings 28..228 in a sine-cosine wave, green rises from 40 toward 230 across and down,
      // and blue falls from 200 to 51 down the picture; at (0, 0) this gives 128, 40, 200 before
      // grain.
      const int r = 128 + int(100 * std::sin(x * 0.013) * std::cos(y * 0.017));
      const int g = (x * 255 / kWidth + y * 128 / kHeight) / 2 + 40;
      const int b = 200 - y * 150 / kHeight;
      // Packed as alpha, red, green, blue from the high byte down and always opaque, matching
      // PixelFormat32bppARGB in Encode.
      pixels[size_t(y) * kWidth + x] = 0xFF000000u | (channel(r) << 16) | (channel(g) << 8) | channel(b);
    }
  return pixels;
}

std::vector<uint32_t> FlatPixels() {
  // A light grey ground, 0xF0 in each colour channel, with 40 rectangles drawn over it in order,
  // later ones covering earlier ones.
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, 0xFFF0F0F0u);
  uint32_t state = 11;
  for (int i = 0; i < 40; ++i) {
    const INT x0 = INT(Next(state) % kWidth), y0 = INT(Next(state) % kHeight);
    // Rectangles are 40..339 wide and 40..239 tall, cut off at the right and bottom edges, so
    // those starting near an edge are only slivers.
    const INT x1 = std::min(kWidth, x0 + 40 + INT(Next(state) % 300)),
              y1 = std::min(kHeight, y0 + 40 + INT(Next(state) % 200));
    // The top 24 bits of the state become the colour, made opaque.
    const uint32_t color = 0xFF000000u | (Next(state) >> 8);
    for (INT y = y0; y < y1; ++y)
      for (INT x = x0; x < x1; ++x) pixels[size_t(y) * kWidth + x] = color;
  }
  return pixels;
}

CLSID EncoderFor(const std::u16string& mimeType) {
  UINT count = 0, size = 0;
  GdipGetImageEncodersSize(&count, &size);
  // Whole uint64_t words keep the codec array aligned; the byte count is rounded up, so 100 bytes
  // take 13 words.
  std::vector<uint64_t> buffer((size + 7) / 8);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  GdipGetImageEncoders(count, size, codecs);
  // Matched on the exact MIME string; no match ends the process.
  for (UINT i = 0; i < count; ++i)
    if (mimeType == codecs[i].MimeType) return codecs[i].Clsid;
  Abort("no encoder");
}

// Pixels are taken by value so the bitmap can point into this copy, which lives until the bitmap
// is disposed below.
std::vector<BYTE> Encode(std::vector<uint32_t> pixels, const std::u16string& mimeType) {
  GpBitmap* bitmap = nullptr;
  // The stride is 4096 bytes, one row of four-byte pixels.
  GdipCreateBitmapFromScan0(kWidth, kHeight, kWidth * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()),
                            &bitmap);
  TMemoryStream stream;
  const CLSID encoder = EncoderFor(mimeType);
  // A failed bitmap creation or save aborts instead of timing an empty picture.
  if (!bitmap || GdipSaveImageToStream(bitmap, &stream, &encoder, nullptr) != Ok) Abort("cannot encode");
  GdipDisposeImage(bitmap);
  return stream.Bytes();
}

struct TPictures {
  std::vector<BYTE> PhotoPng, FlatPng, PhotoJpeg, FlatJpeg;
};

const TPictures& Pictures() {
  // Built on the first call only and kept for the process; the sizes go to stderr so the timings
  // can be read against the file sizes.
  static const TPictures pictures = [] {
    const std::vector<uint32_t> photo = PhotoPixels(), flat = FlatPixels();
    TPictures p{Encode(photo, u"image/png"), Encode(flat, u"image/png"), Encode(photo, u"image/jpeg"),
                Encode(flat, u"image/jpeg")};
    std::fprintf(stderr, "pictures of %d x %d: photo PNG %zu bytes, flat PNG %zu, photo JPEG %zu, flat JPEG %zu\n",
                 kWidth, kHeight, p.PhotoPng.size(), p.FlatPng.size(), p.PhotoJpeg.size(), p.FlatJpeg.size());
    return p;
  }();
  return pictures;
}

// libgdiplus's callbacks over the bytes of the current old-path load.
const std::vector<BYTE>* gOldBytes = nullptr;
int64_t gOldPosition = 0;

// Copies from the shared cursor, clamped to the bytes left; a peek leaves the cursor in place.
INT OldGetBytes(BYTE* buffer, INT size, BOOL peek) {
  const INT n = INT(std::max<int64_t>(0, std::min<int64_t>(size, int64_t(gOldBytes->size()) - gOldPosition)));
  std::memcpy(buffer, gOldBytes->data() + gOldPosition, size_t(n));
  if (!peek) gOldPosition += n;
  return n;
}
// Header reads are always peeks.
INT OldGetHeader(BYTE* buffer, INT size) { return OldGetBytes(buffer, size, 1); }
// The decode route needs no writing, so nothing is accepted.
INT OldPutBytes(BYTE*, INT) { return 0; }
int64_t OldSeek(INT offset, INT whence) {
  // Whence 0 counts from the start, 1 from the cursor and any other value from the end.
  gOldPosition = (whence == 0 ? 0 : whence == 1 ? gOldPosition : int64_t(gOldBytes->size())) + offset;
  return gOldPosition;
}
// The bytes belong to the caller, so closing frees nothing.
void OldClose() {}
int64_t OldSize() { return int64_t(gOldBytes->size()); }

GpImage* DecodeOld(const std::vector<BYTE>& bytes) {
  // Points the callbacks at these bytes and rewinds the shared cursor; the bytes must stay alive
  // for the whole load.
  gOldBytes = &bytes;
  gOldPosition = 0;
  GpImage* image = nullptr;
  if (GdipLoadImageFromDelegate_linux(OldGetHeader, OldGetBytes, OldPutBytes, OldSeek, OldClose, OldSize, &image) != Ok)
    Abort("libgdiplus cannot decode");
  return image;
}

GpImage* DecodeNew(const std::vector<BYTE>& bytes) {
  // The stream borrows the bytes; a failure aborts with the loader's own message.
  TMemoryStream stream(&bytes);
  GpImage* image = nullptr;
  if (GdipLoadImageFromStream(&stream, &image) != Ok) Abort(LastImageLoadError().c_str());
  return image;
}

ARGB PixelOf(GpImage* image, INT x, INT y) {
  ARGB color = 0;
  // The image is treated as a bitmap; if the read fails, the pixel reports 0.
  GdipBitmapGetPixel(static_cast<GpBitmap*>(image), x, y, &color);
  return color;
}

// Both paths give the same picture.
void CheckSame(const std::vector<BYTE>& bytes, int meanTolerance) {
  GpImage* old = DecodeOld(bytes);
  GpImage* fresh = DecodeNew(bytes);
  UINT w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  GdipGetImageWidth(old, &w1);
  GdipGetImageHeight(old, &h1);
  GdipGetImageWidth(fresh, &w2);
  GdipGetImageHeight(fresh, &h2);
  if (w1 != w2 || h1 != h2) Abort("the paths disagree on the size");
  // JPEG decoders may round and upsample colour differently, which shows at
  // sharp edges: their mean difference is what is held to the tolerance.
  int64_t difference = 0, samples = 0;
  // Every 7th row and 5th column: 110 x 205 = 22,550 pixels, each of four channels one sample, so
  // 90,200 samples in all.
  for (INT y = 0; y < kHeight; y += 7)
    for (INT x = 0; x < kWidth; x += 5) {
      const ARGB a = PixelOf(old, x, y), b = PixelOf(fresh, x, y);
      for (int shift = 0; shift < 32; shift += 8, ++samples)
        difference += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    }
  // The tolerance is a mean per channel: 0 demands identical PNG pixels, and 1 lets the JPEG total
  // reach the sample count of 90,200.
  if (difference > meanTolerance * samples) Abort("the paths disagree on the pixels");
  // Reached only when both checks pass, since any disagreement has already aborted.
  GdipDisposeImage(old);
  GdipDisposeImage(fresh);
}

void Run(benchmark::State& state, const std::vector<BYTE>& bytes, bool fresh) {
  // Shared by every benchmark in the file, so the four checks run once, before the first timed
  // loop.
  static bool checked = false;
  if (!checked) {
    const TPictures& p = Pictures();
    CheckSame(p.PhotoPng, 0);
    CheckSame(p.FlatPng, 0);
    CheckSame(p.PhotoJpeg, 1);
    CheckSame(p.FlatJpeg, 1);
    checked = true;
  }
  for (auto _ : state) {
    // Each iteration decodes and disposes one image, so the time includes freeing it.
    GpImage* image = fresh ? DecodeNew(bytes) : DecodeOld(bytes);
    benchmark::DoNotOptimize(image);
    GdipDisposeImage(image);
  }
  // Counts decoded pixels at four bytes each, 3,145,728 per iteration, not the encoded size, so
  // PNG and JPEG rates compare on output.
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

// The _Libgdiplus variants take the callback route, and the _Decoders variants take the binding's
// stream loader.
void BM_PhotoPng_Libgdiplus(benchmark::State& state) { Run(state, Pictures().PhotoPng, false); }
void BM_PhotoPng_Decoders(benchmark::State& state) { Run(state, Pictures().PhotoPng, true); }
void BM_FlatPng_Libgdiplus(benchmark::State& state) { Run(state, Pictures().FlatPng, false); }
void BM_FlatPng_Decoders(benchmark::State& state) { Run(state, Pictures().FlatPng, true); }
void BM_PhotoJpeg_Libgdiplus(benchmark::State& state) { Run(state, Pictures().PhotoJpeg, false); }
void BM_PhotoJpeg_Decoders(benchmark::State& state) { Run(state, Pictures().PhotoJpeg, true); }
void BM_FlatJpeg_Libgdiplus(benchmark::State& state) { Run(state, Pictures().FlatJpeg, false); }
void BM_FlatJpeg_Decoders(benchmark::State& state) { Run(state, Pictures().FlatJpeg, true); }

BENCHMARK(BM_PhotoPng_Libgdiplus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoPng_Decoders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatPng_Libgdiplus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatPng_Decoders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoJpeg_Libgdiplus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoJpeg_Decoders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatJpeg_Libgdiplus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatJpeg_Decoders)->Unit(benchmark::kMillisecond);

}  // namespace
