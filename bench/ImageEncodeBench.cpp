// Writing a drawn picture as PNG: the binding's writer (libpng straight from
// the locked rows) against libgdiplus's encoder, which the binding still uses
// when a save passes encoder parameters, so one empty-valued parameter
// reaches it. Both write into memory; the pictures are 800 x 600 premultiplied
// bitmaps, one opaque (an illustration's sky and hills) and one with
// translucent edges on a transparent ground (an icon drawn large).
//
// Before anything is timed, both paths write each picture and the two files
// must decode to the same pixels, or the benchmark aborts.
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

using namespace GdiPlus;

namespace {

// Draws two 800 x 600 premultiplied bitmaps and times GdipSaveImageToStream writing them as PNG
// into memory, once with no encoder parameters and once with a one-entry parameter list holding no
// values. TFixture, built once through Fixture(), finds the PNG encoder, draws the pictures and
// fills that parameter list. Before any timing, it saves each picture both ways, reloads both
// files and exits if their pixels differ. BM_SavePng then reuses one stream and resets it before
// every save.
constexpr INT kWidth = 800;
constexpr INT kHeight = 600;

class TMemoryStream final : public IStreamAccess {
public:
  int64_t Read(void* buffer, int64_t count) override {
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, int64_t(FBytes.size()) - FPosition));
    std::memcpy(buffer, FBytes.data() + FPosition, size_t(n));
    FPosition += n;
    return n;
  }
  int64_t Write(const void* buffer, int64_t count) override {
    // Writes at the position and grows the vector when the write runs past its end, so seeking
    // back and writing again overwrites bytes in place.
    if (FPosition + count > int64_t(FBytes.size())) FBytes.resize(size_t(FPosition + count));
    std::memcpy(FBytes.data() + FPosition, buffer, size_t(count));
    FPosition += count;
    return count;
  }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    FPosition = (origin == TSeekOrigin::Beginning ? 0
                 : origin == TSeekOrigin::Current ? FPosition
                                                  : int64_t(FBytes.size())) +
                offset;
    return FPosition;
  }
  int64_t Size() override { return int64_t(FBytes.size()); }
  // Empties the bytes and rewinds, so each save starts a fresh file in the same stream.
  void Reset() {
    FBytes.clear();
    FPosition = 0;
  }

private:
  std::vector<BYTE> FBytes;
  int64_t FPosition = 0;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "ImageEncodeBench: %s\n", what.c_str());
  // Exits with status 1 instead of timing a broken setup.
  std::exit(1);
}

CLSID PngEncoder() {
  UINT count = 0, size = 0;
  if (GdipGetImageEncodersSize(&count, &size) != Ok) Fail("no encoder list");
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  if (GdipGetImageEncoders(count, size, codecs) != Ok) Fail("no encoder list");
  for (UINT i = 0; i < count; ++i)
    if (std::u16string(u"image/png") == codecs[i].MimeType) return codecs[i].Clsid;
  Fail("no PNG encoder");
}

uint32_t Premultiplied(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  // Each colour channel is scaled by alpha and rounded to nearest: alpha 128 turns 200 into (25600
  // + 127) / 255 = 100, and alpha 255 leaves every channel unchanged.
  const auto p = [a](uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | p(r) << 16 | p(g) << 8 | p(b);
}

// Sky, sun and hills, opaque.
uint32_t Landscape(INT x, INT y) {
  // The hill line lies about 295..465 rows down; below it is the ground, whose red rises with
  // depth and whose green varies by column.
  const double hill = 380 + 60 * std::sin(x / 90.0) + 25 * std::sin(x / 23.0);
  if (y > hill) return Premultiplied(255, 40 + (y - INT(hill)) / 4, 120 + x % 7, 50);
  const double sun = std::hypot(x - 600.0, y - 140.0);
  // A solid sun of radius 70 centred at (600, 140), drawn only above the hills.
  if (sun < 70) return Premultiplied(255, 255, 220, 90);
  return Premultiplied(255, 90 + y / 6, 150 + y / 8, 230);
}

// A ring with soft edges on a transparent ground.
uint32_t Ring(INT x, INT y) {
  // Distance from a circle of radius 200 around the centre (400, 300).
  const double d = std::fabs(std::hypot(x - 400.0, y - 300.0) - 200.0);
  // Full coverage within 32 of the circle, fading over the next 8: at distance 36 it is 0.5, alpha
  // 128, and beyond 40 the pixel is transparent.
  const double coverage = std::clamp(40.0 - d, 0.0, 8.0) / 8.0;
  return Premultiplied(uint32_t(std::lround(coverage * 255)), 200, 40 + x / 8, 60);
}

GpBitmap* NewPicture(uint32_t (*pixel)(INT, INT)) {
  GpBitmap* bitmap = nullptr;
  // A stride of 0 and no buffer let the library allocate the pixels.
  if (GdipCreateBitmapFromScan0(kWidth, kHeight, 0, PixelFormat32bppPARGB, nullptr, &bitmap) != Ok) Fail("no bitmap");
  const GpRect all{0, 0, kWidth, kHeight};
  BitmapData data{};
  if (GdipBitmapLockBits(bitmap, &all, ImageLockModeWrite, PixelFormat32bppPARGB, &data) != Ok) Fail("no lock");
  for (INT y = 0; y < kHeight; ++y)
    for (INT x = 0; x < kWidth; ++x)
      reinterpret_cast<uint32_t*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride)[x] = pixel(x, y);
  GdipBitmapUnlockBits(bitmap, &data);
  return bitmap;
}

struct TFixture {
  // Members initialise in declaration order, so the encoder and both pictures exist before the
  // constructor body runs the checks.
  CLSID Png = PngEncoder();
  GpBitmap* Pictures[2] = {NewPicture(Landscape), NewPicture(Ring)};
  int32_t Unused = 0;
  EncoderParameters ToLibgdiplus{};

  TFixture() {
    ToLibgdiplus.Count = 1;
    // One parameter with no values is enough for a non-null parameter list, which sends the save
    // to libgdiplus's encoder.
    ToLibgdiplus.Parameter[0].NumberOfValues = 0;
    ToLibgdiplus.Parameter[0].Type = EncoderParameterValueTypeLong;
    ToLibgdiplus.Parameter[0].Value = &Unused;
    for (GpBitmap* picture : Pictures) CheckSamePixels(picture);
  }

  GpStatus Save(GpBitmap* picture, bool binding, TMemoryStream& stream) {
    stream.Reset();
    // Null parameters pick the binding's writer.
    return GdipSaveImageToStream(picture, &stream, &Png, binding ? nullptr : &ToLibgdiplus);
  }

  void CheckSamePixels(GpBitmap* picture) {
    std::vector<uint32_t> decoded[2];
    for (int path = 0; path < 2; ++path) {
      TMemoryStream stream;
      if (Save(picture, path == 0, stream) != Ok) Fail("a save failed");
      // Rewinds so the loader reads the file from its start.
      stream.Seek(0, TSeekOrigin::Beginning);
      GpBitmap* loaded = nullptr;
      if (GdipCreateBitmapFromStream(&stream, &loaded) != Ok) Fail("a saved picture does not load");
      const GpRect all{0, 0, kWidth, kHeight};
      BitmapData data{};
      // Locking as non-premultiplied ARGB compares the pixels as a reader of the file sees them.
      if (GdipBitmapLockBits(loaded, &all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) Fail("no lock");
      for (INT y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
        decoded[path].insert(decoded[path].end(), row, row + kWidth);
      }
      GdipBitmapUnlockBits(loaded, &data);
      GdipDisposeImage(loaded);
    }
    // Requires exact equality over every pixel of both decodes.
    if (decoded[0] != decoded[1]) Fail("the two writers' pictures differ");
  }
};

TFixture& Fixture() {
  // Built on the first call, so the checks run before the first timed save.
  static TFixture fixture;
  return fixture;
}

// range(0): 0 the opaque picture, 1 the translucent one; range(1): 1 the
// binding's writer, 0 libgdiplus's.
void BM_SavePng(benchmark::State& state) {
  TFixture& fixture = Fixture();
  GpBitmap* picture = fixture.Pictures[state.range(0)];
  const bool binding = state.range(1) != 0;
  TMemoryStream stream;
  for (auto _ : state) {
    if (fixture.Save(picture, binding, stream) != Ok) state.SkipWithError("save failed");
    benchmark::DoNotOptimize(stream.Size());
  }
  state.SetLabel(std::string(state.range(0) == 0 ? "opaque" : "translucent") + (binding ? " binding" : " libgdiplus"));
  // Reports the size of the file from the last save.
  state.counters["bytes"] = double(stream.Size());
}
// All four combinations of picture and writer.
BENCHMARK(BM_SavePng)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);

}  // namespace
