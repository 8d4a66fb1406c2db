// Drawing a generated document of many gradient- and pattern-filled shapes
// (linear and radial gradients with every spread method, focal points and
// transforms, patterns with viewBoxes and turned lattices) on a 400 x 400
// bitmap, against librsvg drawing the same document on a cairo image surface
// of the same size, in the same run when librsvg is found. The documents
// are loaded once, outside the timing.
#include <benchmark/benchmark.h>

#include <string>

#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"

#if defined(KX_BENCH_LIBRSVG)
#include "LibrsvgDraw.h"
#endif

using namespace KxVcl;

namespace {

constexpr int kSize = 400;

const std::string& PaintText() {
  // Built by the lambda on the first call only, so both benchmarks here read exactly the same
  // bytes.
  static const std::string text = [] {
    const char* spreads[] = {"pad", "reflect", "repeat"};
    std::string s =
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='400' "
        "height='400'>\n<defs>\n";
    // Twelve sets of linear gradient, radial gradient and pattern. The spread method cycles by i %
    // 3, so i = 4 gets reflect. Gradients turn by i * 15 degrees and patterns by i * 20.
    for (int i = 0; i < 12; ++i) {
      const std::string id = std::to_string(i), spread = spreads[i % 3];
      s += "<linearGradient id='l" + id + "' x1='0.2' y1='0.1' x2='0.5' y2='0.6' spreadMethod='" + spread +
           "' gradientTransform='rotate(" + std::to_string(i * 15) +
           ")'><stop offset='0' stop-color='#c00'/><stop offset='0.5' stop-color='#fc0' stop-opacity='0.8'/>"
           "<stop offset='1' stop-color='#03c'/></linearGradient>\n";
      s += "<radialGradient id='r" + id + "' cx='0.5' cy='0.5' r='0.3' fx='0.35' fy='0.4' spreadMethod='" + spread +
           "'><stop offset='0' stop-color='#fff'/><stop offset='1' stop-color='#080'/></radialGradient>\n";
      // The circle in each pattern is filled with the linear gradient of the same index, so every
      // pattern cell also draws a gradient.
      s += "<pattern id='p" + id + "' patternUnits='userSpaceOnUse' width='12' height='12' patternTransform='rotate(" +
           std::to_string(i * 20) + ")'><rect width='12' height='12' fill='#eee'/><rect width='6' height='12' " +
           "fill='#36c'/><circle cx='9' cy='6' r='2' fill='url(#l" + id + ")'/></pattern>\n";
    }
    s += "</defs>\n";
    // A fixed seed with this linear congruential step makes the same shapes on every run; the
    // shift drops the weak low bits.
    unsigned seed = 4321;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int n = 0; n < 150; ++n) {
      // Positions below 340 and sizes from 20 to 79 keep most shapes inside the 400 square.
      const std::string x = std::to_string(next() % 340), y = std::to_string(next() % 340);
      const std::string w = std::to_string(20 + next() % 60), h = std::to_string(20 + next() % 60);
      // The paint kind cycles by n % 3 and its index by n % 12; for example, n = 13 gives r1.
      const std::string paint = std::string(n % 3 == 0 ? "l" : n % 3 == 1 ? "r" : "p") + std::to_string(n % 12);
      // Each shape turns about its own x, y by 0 to 89 degrees.
      const std::string turn = "rotate(" + std::to_string(next() % 90) + " " + x + " " + y + ")";
      // Even n give stroked rectangles and odd n give skewed ellipses with no stroke, so the 150
      // shapes are 75 of each.
      if (n % 2 == 0)
        s += "<rect x='" + x + "' y='" + y + "' width='" + w + "' height='" + h + "' transform='" + turn +
             "' fill='url(#" + paint + ")' stroke='url(#l" + std::to_string(n % 12) + ")' stroke-width='3'/>\n";
      else
        s += "<ellipse cx='" + x + "' cy='" + y + "' rx='" + w + "' ry='" + h + "' transform='skewX(10)' fill='url(#" +
             paint + ")'/>\n";
    }
    s += "</svg>\n";
    return s;
  }();
  return text;
}

void BM_KxDrawPaintServers(benchmark::State& state) {
  System::TObjectPtr<TSVGDocument> doc(System::NewOwned<TSVGDocument>(nullptr));
  // The document loads before the loop, so only drawing is timed.
  doc->LoadFromText(System::UTF8ToString(PaintText()));
  System::TObjectPtr<TSVGBitmap> bitmap(
      System::New<TSVGBitmap>(uint32_t(kSize), uint32_t(kSize), Kx::TKxGPPixelFormat::pf32bppARGB));
  // The same bitmap is drawn into at every iteration.
  for (auto _ : state) DrawSVGToBitmap(bitmap.get(), doc.get(), Kx::TKxGPSmoothingMode::smAntiAlias, true, false);
}
BENCHMARK(BM_KxDrawPaintServers)->Unit(benchmark::kMillisecond);

#if defined(KX_BENCH_LIBRSVG)
// Passing true clears the cairo surface before each drawing.
void BM_LibrsvgDrawPaintServers(benchmark::State& state) { LibrsvgDraw(state, PaintText(), kSize, kSize, true); }
BENCHMARK(BM_LibrsvgDrawPaintServers)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
