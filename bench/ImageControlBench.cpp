// The buffered image control at 400 x 400: repainting a picture that did not
// change (one draw of the cached bitmap) against one drawing of the same
// document into a bitmap of that size, and resizes that keep the bitmap
// large enough. Two documents: one rectangle (the cheapest drawing, so the
// strictest comparison) and 200 stroked circles.
//
// Reported: the time per repaint, draw or resize, and "renders", the
// renders of the cached bitmap per iteration (0 once the picture is cached).
#include <benchmark/benchmark.h>

#include <string>

#include "components/vcl/KxSVGCtrls/Image.h"
#include "svg/core/KxSVG/Document.h"

using namespace KxVcl;

namespace {

constexpr int kSize = 400;

// The image control, counting the renders of its bitmap.
class TCountingImage : public TKxSVGImage {
public:
  using TKxSVGImage::TKxSVGImage;
  int Renders = 0;

protected:
  void UpdateBitmap() override {
    const bool stale = GetNeedBitmapUpdate();
    TKxSVGImage::UpdateBitmap();
    if (stale && !GetNeedBitmapUpdate()) ++Renders;
  }
};

System::String Document(int Shapes) {
  std::u16string text = u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 400 400'>";
  if (Shapes == 0) text += u"<rect x='20' y='20' width='200' height='300' fill='red'/>";
  for (int i = 0; i < Shapes; ++i) {
    const std::string c = "<circle cx='" + std::to_string(20 + (i * 37) % 360) + "' cy='" +
                          std::to_string(20 + (i * 53) % 360) + "' r='" + std::to_string(5 + i % 30) + "' fill='#" +
                          std::to_string(100000 + i * 3001 % 800000) + "' stroke='black' stroke-width='2'/>";
    text += std::u16string(c.begin(), c.end());
  }
  return text + u"</svg>";
}

struct TFixture {
  explicit TFixture(int Shapes)
      : Doc(System::New<TKxSVGDocument>(nullptr)),
        Image(System::New<TCountingImage>(nullptr)),
        Surface(System::NewOwned<Vcl::TBitmap>(kSize, kSize)) {
    Doc->GetSVG()->LoadFromText(Document(Shapes));
    Image->SetBounds(0, 0, kSize, kSize);
    Image->SetSVGDocument(Doc);
    Image->PaintTo(Surface.get(), 0, 0);  // renders the bitmap once
  }
  ~TFixture() {
    System::Free(Image);
    System::Free(Doc);
  }
  TKxSVGDocument* Doc;
  TCountingImage* Image;
  System::TObjectPtr<Vcl::TBitmap> Surface;
};

void ReportRenders(benchmark::State& State, const TFixture& F, int Before) {
  State.counters["renders"] = benchmark::Counter(double(F.Image->Renders - Before), benchmark::Counter::kAvgIterations);
}

void BM_RepaintUnchanged(benchmark::State& State) {
  TFixture f(int(State.range(0)));
  const int before = f.Image->Renders;
  for (auto _ : State) {
    f.Image->Invalidate();
    f.Image->PaintTo(f.Surface.get(), 0, 0);
  }
  ReportRenders(State, f, before);
}

void BM_DrawSVGToBitmap(benchmark::State& State) {
  TFixture f(int(State.range(0)));
  Kx::TKxGPBitmap bitmap(kSize, kSize, Kx::TKxGPPixelFormat::pf32bppARGB);
  for (auto _ : State) DrawSVGToBitmap(&bitmap, f.Doc->GetSVG(), Kx::TKxGPSmoothingMode::smHighQuality, true, false);
}

// One draw of a 400 x 400 bitmap (the control's cached one) onto a surface
// of that size: what a repaint cannot do without.
void BM_DrawBitmap(benchmark::State& State) {
  TFixture f(int(State.range(0)));
  TSVGBitmap* cached = f.Image->GetBitmap();
  for (auto _ : State) {
    Kx::TKxGPCanvas canvas(f.Surface->GetCanvas());
    DrawBitmapWrapped(&canvas, cached, System::TRectF(0, 0, kSize, kSize), TSVGImageWrapMode::iwFit, 1);
  }
}

// Shrinking and growing back within the bitmap's size.
void BM_ResizeKeepingBitmap(benchmark::State& State) {
  TFixture f(int(State.range(0)));
  const int before = f.Image->Renders;
  int i = 0;
  for (auto _ : State) {
    const int size = kSize - 1 - (i++ % 50);
    f.Image->SetBounds(0, 0, size, size);
    f.Image->PaintTo(f.Surface.get(), 0, 0);
  }
  ReportRenders(State, f, before);
}

}  // namespace

BENCHMARK(BM_RepaintUnchanged)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawBitmap)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawSVGToBitmap)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResizeKeepingBitmap)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);
