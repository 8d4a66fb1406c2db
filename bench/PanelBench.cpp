// Regeneration of the panel's controls for documents of many shapes: the
// time should grow linearly with the number of shapes.
#include <benchmark/benchmark.h>

#include <string>

#include "components/vcl/KxSVGCtrls.h"

namespace {

using namespace KxVcl;

// A grid of N circles in one group.
System::String Shapes(int N) {
  std::string text = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1000 1000'><g id='g'>";
  for (int i = 0; i < N; ++i)
    text += "<circle id='c" + std::to_string(i) + "' cx='" + std::to_string(i % 100 * 10 + 5) + "' cy='" +
            std::to_string(i / 100 % 100 * 10 + 5) + "' r='4'/>";
  text += "</g></svg>";
  return System::UTF8ToString(text);
}

void BM_PanelRegeneration(benchmark::State& state) {
  const int n = int(state.range(0));
  System::TObjectPtr<System::TComponent> form = System::NewOwned<System::TComponent>(nullptr);
  auto* doc = System::New<TKxSVGDocument>(form.get());
  auto* panel = System::New<TKxSVGPanel>(form.get());
  panel->SetBounds(0, 0, 500, 500);
  doc->GetLines()->SetText(Shapes(n));
  panel->SetSVGDocument(doc);
  for (auto _ : state) panel->GenerateControls();
  state.SetComplexityN(n);
  state.counters["controls"] = double(panel->GetControlCount());
}
BENCHMARK(BM_PanelRegeneration)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
