// Drawing on several threads: N threads each loading and drawing a document
// of its own into a bitmap of its own (as N thread image controls or codec
// loads do), against one thread loading and drawing the same N documents one
// after the other. items_per_second counts documents; the speedup of N
// threads is their items_per_second over that of one thread. Both sides
// draw each document once before timing.
//
// Documents: "shapes" (dashed, translucent circles and paths with gradients),
// "text" (runs in several families and styles, whose fonts are made and
// measured under the binding's font lock) and "mixed" (half of each).
#include <benchmark/benchmark.h>

#include <atomic>
#include <barrier>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/GraphicElement.h"

using namespace KxVcl;

namespace {

constexpr int kSize = 400;

std::string Shapes(std::mt19937& Random, int Count) {
  auto next = [&](unsigned Below) { return unsigned(Random() % Below); };
  std::string s =
      "<defs><linearGradient id='g'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>"
      "</linearGradient></defs>";
  for (int i = 0; i < Count; ++i) {
    char shape[240];
    if (i % 2 == 0)
      std::snprintf(shape, sizeof shape,
                    "<circle cx='%u' cy='%u' r='%u' fill='#%06X' fill-opacity='0.5' stroke='url(#g)' "
                    "stroke-width='3' stroke-dasharray='4 2'/>",
                    next(400), next(400), 5 + next(60), next(0x1000000));
    else
      std::snprintf(shape, sizeof shape, "<path d='M%u %u Q%u %u %u %uT%u %u' fill='url(#g)' stroke='black'/>",
                    next(400), next(400), next(400), next(400), next(400), next(400), next(400), next(400));
    s += shape;
  }
  return s;
}

std::string Texts(std::mt19937& Random, int Count) {
  const char* families[] = {"DejaVu Sans", "serif", "Liberation Mono", "FreeSans", "Noto Sans", "Arial"};
  const char* styles[] = {"", " font-weight='bold'", " font-style='italic'", " text-decoration='underline'"};
  std::string s;
  for (int i = 0; i < Count; ++i) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "<text x='%u' y='%u' font-family='%s' font-size='%u'%s>Text %d<tspan fill='blue'>AV</tspan></text>",
                  unsigned(Random() % 300), 10 + unsigned(Random() % 390), families[i % 6], 8 + unsigned(Random() % 16),
                  styles[(i / 6) % 4], i);
    s += text;
  }
  return s;
}

// Document Index of a kind, each a little different.
System::String Document(int Kind, int Index) {
  std::mt19937 random(unsigned(Index + 1));
  std::string body = Kind == 0   ? Shapes(random, 300)
                     : Kind == 1 ? Texts(random, 150)
                                 : Shapes(random, 150) + Texts(random, 75);
  return System::UTF8ToString("<svg xmlns='http://www.w3.org/2000/svg' width='400' height='400'>" + body + "</svg>");
}

void LoadAndDraw(const System::String& Text) {
  auto doc = System::NewOwned<TSVGDocument>(nullptr);
  doc->LoadFromText(Text);
  auto bitmap = System::NewOwned<Kx::TKxGPBitmap>(uint32_t(kSize), uint32_t(kSize), Kx::TKxGPPixelFormat::pf32bppARGB);
  static_cast<TSVGGraphicElement*>(doc.get())->Draw(bitmap->GetCanvas(), System::TRectF(0, 0, kSize, kSize));
  benchmark::DoNotOptimize(bitmap->GetPixels(200, 200));
}

std::vector<System::String> Documents(const benchmark::State& State) {
  std::vector<System::String> documents;
  for (int i = 0; i < int(State.range(1)); ++i) documents.push_back(Document(int(State.range(0)), i));
  return documents;
}

const char* KindName(int64_t Kind) { return Kind == 0 ? "shapes" : Kind == 1 ? "text" : "mixed"; }

void BM_OneThread(benchmark::State& state) {
  const std::vector<System::String> documents = Documents(state);
  for (const System::String& d : documents) LoadAndDraw(d);  // fonts and faces made once before timing
  for (auto _ : state)
    for (const System::String& d : documents) LoadAndDraw(d);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(documents.size()));
  state.SetLabel(KindName(state.range(0)));
}

// The threads live as long as the benchmark, as a thread image control's
// server does: a new thread draws its first documents much slower (pango
// makes a font map per thread, and malloc an arena), which is not what is
// timed here.
void BM_Threads(benchmark::State& state) {
  const std::vector<System::String> documents = Documents(state);
  const std::ptrdiff_t count = std::ptrdiff_t(documents.size());
  std::barrier start(count + 1), done(count + 1);
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (const System::String& d : documents)
    threads.emplace_back([&] {
      LoadAndDraw(d);  // fonts, faces and the thread's own caches made before timing
      done.arrive_and_wait();
      while (true) {
        start.arrive_and_wait();
        if (stop) return;
        LoadAndDraw(d);
        done.arrive_and_wait();
      }
    });
  done.arrive_and_wait();
  for (auto _ : state) {
    start.arrive_and_wait();
    done.arrive_and_wait();
  }
  stop = true;
  start.arrive_and_wait();
  for (std::thread& t : threads) t.join();
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(documents.size()));
  state.SetLabel(KindName(state.range(0)));
}

void Arguments(benchmark::internal::Benchmark* B) {
  for (int64_t kind : {0, 1, 2})
    for (int64_t n : {1, 2, 4, 8}) B->Args({kind, n});
  B->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_OneThread)->Apply(Arguments);
BENCHMARK(BM_Threads)->Apply(Arguments);

}  // namespace
