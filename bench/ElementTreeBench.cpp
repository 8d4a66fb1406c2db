// Building an element tree of 100,000 groups programmatically, nested 10
// deep (10,000 chains of 10 under the document), and tearing it down with
// the document: plain elements (automatic ids only), and elements that each
// get an id, two classes and an inline style declaration.
//
// Reported per element: the time of one build and teardown, the heap bytes
// in use while the tree stands (mallinfo2), and the growth of the peak RSS
// that the first build of the process caused.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <string>

#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"

using namespace KxVcl;

namespace {

constexpr int kElements = 100000;
constexpr int kDepth = 10;

// VmHWM of /proc/self/status in bytes.
double PeakRss() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024;
  return 0;
}

double HeapInUse() { return double(mallinfo2().uordblks); }

void Build(TSVGDocument* Doc, bool Decorated) {
  Doc->BeginUpdate();
  TSVGElement* parent = Doc;
  for (int i = 0; i < kElements; ++i) {
    if (i % kDepth == 0) parent = Doc;
    auto* g = System::New<TSVGGroup>(Doc);
    parent->Add(g);
    if (Decorated) {
      g->SetID(u"g" + System::IntToStr(i));
      System::TStrings* classes = g->GetClasses();
      classes->Add(u"layer");
      classes->Add(u"c" + System::IntToStr(i % 16));
      g->GetStyle()->SetStyle(u"fill:red");
    }
    parent = g;
  }
  Doc->EndUpdate();
}

void BuildAndFree(benchmark::State& State, bool Decorated) {
  // The first build of the process measures the peak RSS growth.
  static bool measured[2] = {false, false};
  static double peakGrowth[2] = {0, 0};
  double heap = 0;
  for (auto _ : State) {
    const double peakBefore = PeakRss();
    const double heapBefore = HeapInUse();
    System::TObjectPtr<TSVGDocument> doc(System::New<TSVGDocument>(nullptr));
    Build(doc.get(), Decorated);
    heap = HeapInUse() - heapBefore;
    if (!measured[Decorated]) {
      peakGrowth[Decorated] = PeakRss() - peakBefore;
      measured[Decorated] = true;
    }
    doc.reset();
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * kElements);
  State.counters["time_per_element"] = benchmark::Counter(double(State.iterations()) * kElements,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  State.counters["heap_bytes_per_element"] = heap / kElements;
  State.counters["peak_rss_bytes_per_element"] = peakGrowth[Decorated] / kElements;
}

void BM_PlainElements(benchmark::State& State) { BuildAndFree(State, false); }
void BM_DecoratedElements(benchmark::State& State) { BuildAndFree(State, true); }

}  // namespace

BENCHMARK(BM_PlainElements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecoratedElements)->Unit(benchmark::kMillisecond);
