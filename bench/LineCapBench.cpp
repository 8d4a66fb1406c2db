// Cost of the binding's line caps: a 10-wide line drawn with a plain pen, with
// a plain pen while some other pen has a cap the binding draws (the side
// table is then looked up), and with a pen whose end cap is a filled triangle
// (drawn by the binding).
#include <benchmark/benchmark.h>

#include "platform/gdiplus/GdiPlusFlat.h"

using namespace GdiPlus;

namespace {

class TSurface {
public:
  TSurface() {
    GdipCreateBitmapFromScan0(100, 100, 0, PixelFormat32bppARGB, nullptr, &FBitmap);
    GdipGetImageGraphicsContext(FBitmap, &FGraphics);
  }
  ~TSurface() {
    GdipDeleteGraphics(FGraphics);
    GdipDisposeImage(FBitmap);
  }
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  void Draw(benchmark::State& state, GpPen* pen) {
    for (auto _ : state) {
      benchmark::DoNotOptimize(GdipDrawLine(FGraphics, pen, 20, 50, 80, 50));
    }
  }

private:
  GpBitmap* FBitmap = nullptr;
  GpGraphics* FGraphics = nullptr;
};

GpPen* NewPen() {
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF000000, 10, UnitWorld, &pen);
  return pen;
}

void PlainPen(benchmark::State& state) {
  TSurface surface;
  GpPen* pen = NewPen();
  surface.Draw(state, pen);
  GdipDeletePen(pen);
}
BENCHMARK(PlainPen);

void PlainPenWhileAnotherIsCapped(benchmark::State& state) {
  TSurface surface;
  GpPen* pen = NewPen();
  GpPen* capped = NewPen();
  GdipSetPenEndCap(capped, LineCapRound);
  surface.Draw(state, pen);
  GdipDeletePen(capped);
  GdipDeletePen(pen);
}
BENCHMARK(PlainPenWhileAnotherIsCapped);

void CustomEndCap(benchmark::State& state) {
  TSurface surface;
  GpPen* pen = NewPen();
  GpPath* triangle = nullptr;
  GdipCreatePath(FillModeAlternate, &triangle);
  const GpPointF points[3] = {{-1, 0}, {1, 0}, {0, 1}};
  GdipAddPathPolygon(triangle, points, 3);
  GpCustomLineCap* cap = nullptr;
  GdipCreateCustomLineCap(triangle, nullptr, LineCapFlat, 0, &cap);
  GdipSetPenCustomEndCap(pen, cap);
  surface.Draw(state, pen);
  GdipDeleteCustomLineCap(cap);
  GdipDeletePath(triangle);
  GdipDeletePen(pen);
}
BENCHMARK(CustomEndCap);

}  // namespace
