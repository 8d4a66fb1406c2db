// The SVG image list: making the images of 200 varied icons at 32 x 32 with
// Quality 4 (one SetSize, which generates every item once), against drawing
// the same documents with DrawSVGToBitmap into bitmaps of the size the list
// draws them at (128 x 128) and of the icon size (32 x 32).
//
// The icons are those of BenchIcons.h.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchIcons.h"
#include "components/vcl/KxSVGImgList.h"
#include "graphics/KxGdiPlusGraphics.Image.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"

namespace {

constexpr int kIcons = 200;
constexpr int32_t kSize = 32;
constexpr int32_t kQuality = 4;

// A list that counts the bitmaps it generates.
class TCountingList : public KxVcl::TKxSVGImageList {
  KX_CLASS_REF(TCountingList, KxVcl::TKxSVGImageList, System::TComponentClassRef)
public:
  explicit TCountingList(System::TComponent* AOwner) : TKxSVGImageList(AOwner) {}
  Vcl::TBitmap* GenerateBitmap(KxVcl::TSVGCollectionItem* Item, int32_t Width, int32_t Height) override {
    ++Generated;
    return TKxSVGImageList::GenerateBitmap(Item, Width, Height);
  }
  int64_t Generated = 0;
};

void BM_ImageListSetSize(benchmark::State& State) {
  auto list = System::NewOwned<TCountingList>(nullptr);
  list->SetQuality(kQuality);
  list->GetItems()->BeginUpdate();
  for (int i = 0; i < kIcons; ++i) list->GetItems()->Add()->GetLines()->SetText(KxBench::Icon(i));
  list->GetItems()->EndUpdate();
  list->Generated = 0;
  int64_t sizes = 0;
  for (auto _ : State) {
    list->SetSize(kSize, kSize);
    ++sizes;
  }
  if (list->GetCount() != kIcons) State.SkipWithError("the list lost images");
  State.counters["generated_per_item_per_SetSize"] = double(list->Generated) / double(sizes * kIcons);
}
BENCHMARK(BM_ImageListSetSize)->Unit(benchmark::kMillisecond);

void BM_DrawSVGToBitmap(benchmark::State& State) {
  const int32_t size = int32_t(State.range(0));
  std::vector<System::TObjectPtr<KxVcl::TSVGDocument>> documents;
  for (int i = 0; i < kIcons; ++i) {
    documents.push_back(System::NewOwned<KxVcl::TSVGDocument>(nullptr));
    documents.back()->LoadFromText(KxBench::Icon(i));
  }
  for (auto _ : State)
    for (auto& document : documents) {
      auto bitmap =
          System::NewOwned<Kx::TKxGPBitmap>(uint32_t(size), uint32_t(size), Kx::TKxGPPixelFormat::pf32bppPARGB);
      KxVcl::DrawSVGToBitmap(bitmap.get(), document.get(), Kx::TKxGPSmoothingMode::smAntiAlias, true, false);
      benchmark::DoNotOptimize(bitmap.get());
    }
}
BENCHMARK(BM_DrawSVGToBitmap)->Arg(kSize* kQuality)->Arg(kSize)->Unit(benchmark::kMillisecond);

}  // namespace
