// Cost of the canvas over the flat GDI+ calls it makes: 3000 triangles and
// ellipses filled with a linear gradient and stroked, both at opacity 0.5, on
// a 1000 x 1000 bitmap. The canvas clones, prepares and frees its brush and
// pen for every shape; the flat version makes the same native brush and pen
// per shape by hand.
#include <benchmark/benchmark.h>

#include <cstdint>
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

void BM_Canvas(benchmark::State& state) {
  auto bitmap = System::NewOwned<TKxGPBitmap>(uint32_t(kSize), uint32_t(kSize), TKxGPPixelFormat::pf32bppARGB);
  TKxGPCanvas* canvas = bitmap->GetCanvas();
  TKxGPBrush* brush = canvas->GetBrush();
  brush->SetKind(TKxGPBrushKind::bkGradient);
  brush->GetGradient()->SetColor(kFrom);
  brush->GetGradient()->SetColor1(kTo);
  canvas->GetPen()->SetColor(kStroke);
  canvas->GetPen()->SetThickness(2);
  for (auto _ : state) {
    for (const auto& path : Shapes()) {
      canvas->FillPath(path.get(), kOpacity);
      canvas->DrawPath(path.get(), kOpacity);
    }
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_Canvas)->Unit(benchmark::kMillisecond);

void BM_FlatApi(benchmark::State& state) {
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromScan0(int(kSize), int(kSize), 0, PixelFormat32bppARGB, nullptr, &bitmap);
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(bitmap, &graphics);
  const TKxGPColor from = KxGPScaleAlpha(kFrom, kOpacity), to = KxGPScaleAlpha(kTo, kOpacity);
  const TKxGPColor stroke = KxGPScaleAlpha(kStroke, kOpacity);
  for (auto _ : state) {
    for (const auto& path : Shapes()) {
      auto* native = static_cast<GpPath*>(path->GetHandle());
      GpRectF bounds{};
      GdipGetPathWorldBounds(native, &bounds, nullptr, nullptr);
      GpLineGradient* fill = nullptr;
      GdipCreateLineBrushFromRectWithAngle(&bounds, from, to, 0, 0, WrapModeTile, &fill);
      GdipFillPath(graphics, fill, native);
      GdipDeleteBrush(fill);
      GpPen* pen = nullptr;
      GdipCreatePen1(stroke, 2, UnitWorld, &pen);
      GdipDrawPath(graphics, pen, native);
      GdipDeletePen(pen);
    }
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(bitmap);
}
BENCHMARK(BM_FlatApi)->Unit(benchmark::kMillisecond);

}  // namespace
