// The SVG image list: making the images of 200 varied icons at 32 x 32 with
// Quality 4 (one SetSize, which generates every item once), against drawing
// the same documents with DrawSVGToBitmap into bitmaps of the size the list
// draws them at (128 x 128) and of the icon size (32 x 32).
//
// The icons are made here: a background shape, a few strokes, a star path and,
// for every third one, a gradient, each with its own sizes, colours and angle.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "components/vcl/KxSVGImgList.h"
#include "graphics/KxGdiPlusGraphics.Image.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"

namespace {

constexpr int kIcons = 200;
constexpr int32_t kSize = 32;
constexpr int32_t kQuality = 4;

std::string Colour(int Seed) {
  static const char* colours[] = {"#d32f2f", "#1976d2", "#388e3c", "#fbc02d", "#7b1fa2", "#455a64", "#f57c00"};
  return colours[Seed % 7];
}

std::u16string Icon(int I) {
  const int r = 8 + I % 12, angle = (I * 37) % 360;
  std::string text = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 64 64'>";
  if (I % 3 == 0)
    text += "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='" + Colour(I) +
            "'/><stop offset='1' stop-color='" + Colour(I + 3) + "'/></linearGradient></defs>";
  const std::string fill = I % 3 == 0 ? "url(#g)" : Colour(I);
  text += "<rect x='4' y='4' width='56' height='56' rx='" + std::to_string(I % 16) + "' fill='" + fill + "'/>";
  text += "<g transform='rotate(" + std::to_string(angle) + " 32 32)' stroke='" + Colour(I + 1) + "' stroke-width='" +
          std::to_string(2 + I % 4) + "' fill='none'>";
  text += "<circle cx='32' cy='32' r='" + std::to_string(r) + "'/>";
  text += "<path d='M32 10 L38 26 L54 26 L41 36 L46 52 L32 42 L18 52 L23 36 L10 26 L26 26 Z' fill='" + Colour(I + 2) +
          "' fill-opacity='0.8'/>";
  text += "<polyline points='12,50 " + std::to_string(20 + I % 10) + ",40 32,48 44,38 52,50'/></g></svg>";
  return std::u16string(text.begin(), text.end());
}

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
  for (int i = 0; i < kIcons; ++i) list->GetItems()->Add()->GetLines()->SetText(Icon(i));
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
    documents.back()->LoadFromText(Icon(i));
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
