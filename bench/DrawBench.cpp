// Load and draw an SVG file into a bitmap of the document's size, for each
// file of bench/corpus (icons, a detailed illustration, a map of many paths),
// against librsvg in the same run when it is built in (KX_BENCH_LIBRSVG):
// rsvg_handle_new_from_data and rsvg_handle_render_document onto a cairo
// image surface of the same size. Both start from the file's text in memory
// and end with the pixels drawn; nothing is written.
//
// The corpus folder is compiled in (KX_BENCH_CORPUS) and may be overridden
// by the environment variable KX_BENCH_CORPUS.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"

#if defined(KX_BENCH_LIBRSVG)
#include <cairo.h>
#include <librsvg/rsvg.h>
#endif

namespace {

struct TCorpusFile {
  const char* Name;
  int Width;
  int Height;
};

// Every file with the size the benchmark draws it at (its own size).
constexpr TCorpusFile kFiles[] = {
    {"icon-home.svg", 64, 64},      {"icon-search.svg", 64, 64}, {"icon-settings.svg", 64, 64},
    {"icon-calendar.svg", 64, 64},  {"icon-heart.svg", 64, 64},  {"icon-star.svg", 64, 64},
    {"icon-mail.svg", 64, 64},      {"icon-chart.svg", 64, 64},  {"illustration-landscape.svg", 800, 600},
    {"map-regions.svg", 1000, 700},
};

std::string CorpusFolder() {
  if (const char* folder = std::getenv("KX_BENCH_CORPUS")) return folder;
  return KX_BENCH_CORPUS;
}

const std::string& FileText(const char* Name) {
  static std::vector<std::pair<std::string, std::string>> cache;
  for (const auto& entry : cache)
    if (entry.first == Name) return entry.second;
  std::ifstream in(CorpusFolder() + "/" + Name, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "DrawBench: cannot read %s/%s\n", CorpusFolder().c_str(), Name);
    std::exit(1);
  }
  std::ostringstream text;
  text << in.rdbuf();
  cache.emplace_back(Name, text.str());
  return cache.back().second;
}

// Our load and draw, as svg2png does it: into a premultiplied bitmap (the
// pixels the graphics layer draws, as librsvg's cairo surface holds them),
// cleared, anti-aliased, the document stretched over the whole bitmap. The
// conversion to straight alpha that svg2png makes when it writes the picture
// is not part of it.
void KxLoadAndDraw(const TCorpusFile& File) {
  const std::string& text = FileText(File.Name);
  auto document = System::NewOwned<KxVcl::TSVGDocument>(nullptr);
  auto stream = System::NewOwned<System::TPointerStream>(text.data(), int64_t(text.size()));
  document->LoadFromStream(stream.get());
  auto bitmap = System::NewOwned<Kx::TKxGPBitmap>(uint32_t(File.Width), uint32_t(File.Height),
                                                  Kx::TKxGPPixelFormat::pf32bppPARGB);
  KxVcl::TSVGCanvas* canvas = bitmap->GetCanvas();
  canvas->Clear(0);
  canvas->TrySmoothingMode(Kx::TKxGPSmoothingMode::smAntiAlias);
  KxVcl::DrawSVGWrapped(canvas, document.get(), System::TRectF(0, 0, float(File.Width), float(File.Height)),
                        KxVcl::TSVGImageWrapMode::iwStretch, 1, false);
  benchmark::DoNotOptimize(bitmap->GetPixels(File.Width / 2, File.Height / 2));
}

void BM_KxLoadAndDraw(benchmark::State& State, TCorpusFile File) {
  for (auto _ : State) KxLoadAndDraw(File);
}

#if defined(KX_BENCH_LIBRSVG)
void RsvgLoadAndDraw(const TCorpusFile& File) {
  const std::string& text = FileText(File.Name);
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (!handle) {
    std::fprintf(stderr, "DrawBench: librsvg cannot read %s\n", File.Name);
    std::exit(1);
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, File.Width, File.Height);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, double(File.Width), double(File.Height)};
  rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_surface_flush(surface);
  benchmark::DoNotOptimize(cairo_image_surface_get_data(surface)[0]);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
}

void BM_RsvgLoadAndDraw(benchmark::State& State, TCorpusFile File) {
  for (auto _ : State) RsvgLoadAndDraw(File);
}
#endif

// Registered per file: Kx/<file> and, when built in, Rsvg/<file>.
const bool kRegistered = [] {
  for (const TCorpusFile& file : kFiles) {
    benchmark::RegisterBenchmark((std::string("Kx/") + file.Name).c_str(), BM_KxLoadAndDraw, file)
        ->Unit(benchmark::kMicrosecond);
#if defined(KX_BENCH_LIBRSVG)
    benchmark::RegisterBenchmark((std::string("Rsvg/") + file.Name).c_str(), BM_RsvgLoadAndDraw, file)
        ->Unit(benchmark::kMicrosecond);
#endif
  }
  return true;
}();

}  // namespace
