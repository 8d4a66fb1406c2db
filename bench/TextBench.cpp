// Laying out and drawing a document of 10 000 text runs (spans with their
// own paint, per-character position lists, anchors) against librsvg drawing
// the same bytes on a cairo surface of the same size in the same run.
#include <benchmark/benchmark.h>
#if defined(KX_BENCH_LIBRSVG)
#include "LibrsvgDraw.h"
#endif

#include <string>

#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/GraphicElement.h"

using namespace KxVcl;

namespace {

constexpr int kSize = 1000;

const std::string& TextDocument() {
  static const std::string text = [] {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" "
        "height=\"1000\" font-family=\"DejaVu Sans\" font-size=\"9\">\n";
    const char* anchors[] = {"start", "middle", "end"};
    for (int n = 0; n < 10000; ++n) {
      const int x = 20 + (n % 40) * 24, y = 10 + (n / 40) * 4;
      s += "<text x=\"" + std::to_string(x) + " " + std::to_string(x + 7) + "\" y=\"" + std::to_string(y) +
           "\" text-anchor=\"" + anchors[n % 3] + "\">A" + std::to_string(n % 97) + "<tspan fill=\"#" +
           std::to_string(100000 + n % 800000) + "\" dy=\"1 -1\">xy</tspan>z</text>\n";
    }
    s += "</svg>\n";
    return s;
  }();
  return text;
}

void BM_KxTextLayoutAndDraw(benchmark::State& state) {
  const std::string& text = TextDocument();
  auto doc = System::NewOwned<TSVGDocument>(nullptr);
  doc->LoadFromText(System::UTF8ToString(text));
  auto bitmap = System::NewOwned<Kx::TKxGPBitmap>(uint32_t(kSize), uint32_t(kSize), Kx::TKxGPPixelFormat::pf32bppARGB);
  for (auto _ : state) {
    static_cast<TSVGGraphicElement*>(doc.get())->Draw(bitmap->GetCanvas(), System::TRectF(0, 0, kSize, kSize));
    benchmark::DoNotOptimize(bitmap->GetPixels(500, 500));
  }
}
BENCHMARK(BM_KxTextLayoutAndDraw)->Unit(benchmark::kMillisecond);

#if defined(KX_BENCH_LIBRSVG)
void BM_LibrsvgTextDraw(benchmark::State& state) { LibrsvgDraw(state, TextDocument(), kSize, kSize, false); }
BENCHMARK(BM_LibrsvgTextDraw)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
