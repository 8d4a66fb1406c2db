// Cost of the canvas over the flat GDI+ calls it makes: 3000 triangles and
// ellipses filled with a linear gradient and stroked, both at opacity 0.5, on
// a 1000 x 1000 bitmap. The canvas clones, prepares and frees its brush and
// pen for every shape; the flat version makes the same native brush and pen
// per shape by hand: a gradient from the top of the shape's bounds to the
// bottom (the canvas gradient's default direction, from (0, 0) to (0, 1)),
// both colours at half alpha, with the brush transform set as the canvas sets
// it (an identity; setting any transform places the gradient a rounding
// apart, which shows on a few pixels), and a 2-unit pen at half alpha. Before
// either is timed, both draw the shapes once and their pictures must be equal
// pixel for pixel, or the benchmark aborts.
//
// BM_IconCanvas times what drawing an icon pays before its first shape and
// after its last: a 64 x 64 bitmap made, its canvas opened, cleared and set
// to anti-alias, and both freed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"

using namespace System;
using namespace Kx;
using namespace GdiPlus;

namespace {

constexpr int kShapes = 3000;
constexpr float kSize = 1000;
constexpr TKxGPColor kFrom = 0xFFFF0000u;
constexpr TKxGPColor kTo = 0xFF0000FFu;
constexpr TKxGPColor kStroke = 0xFF000000u;
constexpr float kOpacity = 0.5f;
constexpr UINT kLockRead = 1;

// Deterministic, so every run draws the same shapes.
class TRandom {
public:
  float Next(float lo, float hi) {
    FState = FState * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * float(FState >> 40) / float(1ull << 24);
  }

private:
  uint64_t FState = 42;
};

using TPathList = std::vector<System::TObjectPtr<TKxGPPath>>;

TPathList MakeShapes() {
  TRandom random;
  TPathList paths;
  for (int i = 0; i < kShapes; ++i) {
    auto path = System::NewOwned<TKxGPPath>();
    const float x = random.Next(0, kSize - 60), y = random.Next(0, kSize - 60);
    if (i % 2 == 0) {
      path->MoveTo(x, y)->LineTo(x + random.Next(10, 60), y + random.Next(0, 60))->LineTo(x, y + random.Next(10, 60));
      path->ClosePath();
    } else {
      path->AddEllipse(TRectF(x, y, x + random.Next(10, 60), y + random.Next(10, 60)));
    }
    path->GetHandle();  // the native path exists before timing
    paths.push_back(std::move(path));
  }
  return paths;
}

const TPathList& Shapes() {
  static const TPathList paths = MakeShapes();
  return paths;
}

// The canvas set up as the benchmark draws with it.
void SetUpCanvas(TKxGPCanvas* canvas) {
  TKxGPBrush* brush = canvas->GetBrush();
  brush->SetKind(TKxGPBrushKind::bkGradient);
  brush->GetGradient()->SetColor(kFrom);
  brush->GetGradient()->SetColor1(kTo);
  canvas->GetPen()->SetColor(kStroke);
  canvas->GetPen()->SetThickness(2);
}

void DrawWithCanvas(TKxGPCanvas* canvas) {
  for (const auto& path : Shapes()) {
    canvas->FillPath(path.get(), kOpacity);
    canvas->DrawPath(path.get(), kOpacity);
  }
}

void DrawWithFlatApi(GpGraphics* graphics) {
  const TKxGPColor from = KxGPScaleAlpha(kFrom, kOpacity), to = KxGPScaleAlpha(kTo, kOpacity);
  const TKxGPColor stroke = KxGPScaleAlpha(kStroke, kOpacity);
  constexpr REAL kTopToBottom = 90;  // degrees, clockwise from the x axis
  GpMatrix* identity = nullptr;
  GdipCreateMatrix(&identity);
  for (const auto& path : Shapes()) {
    auto* native = static_cast<GpPath*>(path->GetHandle());
    GpRectF bounds{};
    GdipGetPathWorldBounds(native, &bounds, nullptr, nullptr);
    GpLineGradient* fill = nullptr;
    GdipCreateLineBrushFromRectWithAngle(&bounds, from, to, kTopToBottom, 0, WrapModeTile, &fill);
    GdipSetLineTransform(fill, identity);
    GdipFillPath(graphics, fill, native);
    GdipDeleteBrush(fill);
    GpPen* pen = nullptr;
    GdipCreatePen1(stroke, 2, 0, &pen);
    GdipDrawPath(graphics, pen, native);
    GdipDeletePen(pen);
  }
  GdipDeleteMatrix(identity);
}

GpBitmap* NewFlatBitmap() {
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromScan0(int(kSize), int(kSize), 0, PixelFormat32bppARGB, nullptr, &bitmap);
  return bitmap;
}

std::vector<uint32_t> PixelsOf(GpBitmap* bitmap) {
  const GpRect all{0, 0, int(kSize), int(kSize)};
  BitmapData data{};
  std::vector<uint32_t> pixels;
  if (GdipBitmapLockBits(bitmap, &all, kLockRead, PixelFormat32bppARGB, &data) != Ok) return pixels;
  for (UINT y = 0; y < data.Height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data.Scan0) + y * data.Stride);
    pixels.insert(pixels.end(), row, row + data.Width);
  }
  GdipBitmapUnlockBits(bitmap, &data);
  return pixels;
}

// Both ways draw the shapes once; their pictures must be the same, or the
// timings compare different work.
bool CheckSamePicture() {
  auto canvasBitmap = System::NewOwned<TKxGPBitmap>(uint32_t(kSize), uint32_t(kSize), TKxGPPixelFormat::pf32bppARGB);
  TKxGPCanvas* canvas = canvasBitmap->GetCanvas();
  SetUpCanvas(canvas);
  DrawWithCanvas(canvas);
  const std::vector<uint32_t> expected = PixelsOf(static_cast<GpBitmap*>(canvasBitmap->GetHandle()));

  GpBitmap* flatBitmap = NewFlatBitmap();
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(flatBitmap, &graphics);
  DrawWithFlatApi(graphics);
  GdipDeleteGraphics(graphics);
  const std::vector<uint32_t> actual = PixelsOf(flatBitmap);
  GdipDisposeImage(flatBitmap);

  size_t differing = 0;
  size_t first = 0;
  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
    if (expected[i] != actual[i] && differing++ == 0) first = i;
  }
  if (expected.empty() || expected.size() != actual.size() || differing > 0) {
    std::fprintf(stderr, "CanvasBench: the canvas and the flat calls draw different pictures (%zu of %zu pixels differ",
                 differing, expected.size());
    if (differing > 0) {
      std::fprintf(stderr, "; the first at (%zu, %zu): 0x%08X against 0x%08X", first % size_t(kSize),
                   first / size_t(kSize), expected[first], actual[first]);
    }
    std::fprintf(stderr, ")\n");
    std::abort();
  }
  return true;
}

void ExpectSamePicture() {
  static const bool checked = CheckSamePicture();
  benchmark::DoNotOptimize(checked);
}

void BM_Canvas(benchmark::State& state) {
  ExpectSamePicture();
  auto bitmap = System::NewOwned<TKxGPBitmap>(uint32_t(kSize), uint32_t(kSize), TKxGPPixelFormat::pf32bppARGB);
  TKxGPCanvas* canvas = bitmap->GetCanvas();
  SetUpCanvas(canvas);
  for (auto _ : state) {
    DrawWithCanvas(canvas);
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_Canvas)->Unit(benchmark::kMillisecond);

void BM_FlatApi(benchmark::State& state) {
  ExpectSamePicture();
  GpBitmap* bitmap = NewFlatBitmap();
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(bitmap, &graphics);
  for (auto _ : state) {
    DrawWithFlatApi(graphics);
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(bitmap);
}
BENCHMARK(BM_FlatApi)->Unit(benchmark::kMillisecond);

void BM_IconCanvas(benchmark::State& state) {
  for (auto _ : state) {
    auto bitmap = System::NewOwned<TKxGPBitmap>(uint32_t(64), uint32_t(64), TKxGPPixelFormat::pf32bppPARGB);
    TKxGPCanvas* canvas = bitmap->GetCanvas();
    canvas->Clear(0);
    canvas->TrySmoothingMode(TKxGPSmoothingMode::smAntiAlias);
    benchmark::DoNotOptimize(canvas);
  }
}
BENCHMARK(BM_IconCanvas)->Unit(benchmark::kMicrosecond);

}  // namespace
