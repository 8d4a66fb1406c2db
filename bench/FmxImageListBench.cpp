// The FMX SVG image list: making the sources of 100 varied icons
// (BenchIcons.h) at one screen scale, each item with the default sizes of
// scale 1 (32 x 32) and 2 (64 x 64), by Quality and screen scale.
#include <benchmark/benchmark.h>

#include "bench/BenchIcons.h"
#include "components/fmx/FMX.Kx.SVGImgList.h"
#include "platform/fmx/FMX.Platform.h"

namespace {

constexpr int kIcons = 100;

// Arguments: Quality, screen scale.
void BM_FmxImageListRegenerate(benchmark::State& State) {
  Fmx::SetScreenScale(float(State.range(1)));
  auto list = System::NewOwned<KxFmx::TKxSVGImageList>(nullptr);
  list->GetDefaultSizes()->Add();  // scale 2, 64 x 64
  list->SetQuality(int32_t(State.range(0)));
  list->GetItems()->BeginUpdate();
  for (int i = 0; i < kIcons; ++i) list->GetItems()->Add()->GetLines()->SetText(KxBench::Icon(i));
  list->GetItems()->EndUpdate();
  for (auto _ : State) list->RegenerateBitmaps();
  if (list->GetSource()->Count() != kIcons) State.SkipWithError("the list lost sources");
  State.SetItemsProcessed(State.iterations() * kIcons);
  Fmx::SetScreenScale(1);
}
BENCHMARK(BM_FmxImageListRegenerate)
    ->ArgNames({"quality", "scale"})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
