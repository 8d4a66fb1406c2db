// The FMX image list: sources of several scales, destinations of layers,
// the changes that reach the list, copies, drawing by index, the glyph
// control, and lists, links and glyphs freed in every order.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "platform/fmx/FMX.ImgList.h"
#include "tests/platform/fmx/FmxTestPixels.h"

namespace {

using Fmx::TBitmap;
using Fmx::TBitmapItem;
using Fmx::TCustomImageList;
using Fmx::TGlyph;
using Fmx::TSourceItem;
using FmxTest::NearColor;
using FmxTest::PixelAt;
using System::Free;
using System::New;
using System::NewOwned;
using System::TObjectPtr;
using System::TRectF;

constexpr Fmx::TAlphaColor Red = 0xFFFF0000, Blue = 0xFF0000FF, Lime = 0xFF00FF00;

TObjectPtr<TBitmap> Filled(int32_t Width, int32_t Height, Fmx::TAlphaColor Colour) {
  auto bitmap = NewOwned<TBitmap>(Width, Height);
  bitmap->Clear(Colour);
  return bitmap;
}

// A source named Name with one bitmap item of Colour per scale, of Size
// times the scale pixels.
TSourceItem* AddSource(TCustomImageList* List, const System::String& Name, int32_t Size,
                       std::initializer_list<std::pair<float, Fmx::TAlphaColor>> Items) {
  TSourceItem* source = List->GetSource()->Add();
  source->SetName(Name);
  for (const auto& [scale, colour] : Items) {
    TBitmapItem* item = source->GetMultiResBitmap()->Add();
    item->SetScale(scale);
    const int32_t side = int32_t(std::lround(Size * scale));
    item->SetBitmap(Filled(side, side, colour).get());
  }
  return source;
}

// A destination with one layer per name, each showing (0, 0, Size, Size).
void AddDestination(TCustomImageList* List, std::initializer_list<const char16_t*> Names, float Size) {
  Fmx::TDestinationItem* destination = List->GetDestination()->Add();
  for (const char16_t* name : Names) {
    Fmx::TLayer* layer = destination->GetLayers()->Add();
    layer->SetName(name);
    layer->GetSourceRect()->SetRect(TRectF(0, 0, Size, Size));
  }
}

// Counts OnChange and OnChanged, and checks that OnChange comes first.
struct TChangeCounter {
  explicit TChangeCounter(TCustomImageList* List) {
    List->SetOnChange([this](System::TObject*) { ++Change; });
    List->SetOnChanged([this](System::TObject*) {
      EXPECT_EQ(Change, Changed + 1);
      ++Changed;
    });
  }
  int Change = 0;
  int Changed = 0;
};

TEST(FmxImageList, EveryChangeOfSourcesAndDestinationsReachesTheList) {
  auto list = NewOwned<TCustomImageList>(nullptr);
  TSourceItem* source = AddSource(list.get(), u"a", 4, {{1, Red}});
  AddDestination(list.get(), {u"a"}, 4);
  TChangeCounter counter(list.get());
  // Each step, however deep in the tree, is one change or more.
  const std::vector<std::function<void()>> steps = {
      [&] { source->SetName(u"b"); },
      [&] { source->GetMultiResBitmap()->GetItem(0)->GetBitmap()->Clear(Blue); },
      [&] { source->GetMultiResBitmap()->GetItem(0)->SetScale(2); },
      [&] { source->GetMultiResBitmap()->Add(); },
      [&] { list->GetDestination()->GetItem(0)->GetLayers()->GetItem(0)->SetName(u"b"); },
      [&] { list->GetDestination()->GetItem(0)->GetLayers()->GetItem(0)->GetSourceRect()->SetRight(2); },
      [&] { list->GetDestination()->GetItem(0)->GetLayers()->Add(); },
      [&] { list->GetDestination()->Delete(0); },
      [&] { list->GetSource()->Delete(0); },
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const int before = counter.Change;
    steps[i]();
    EXPECT_GT(counter.Change, before) << "step " << i;
  }
  EXPECT_EQ(counter.Change, counter.Changed);
  // A batch is reported once, at its end.
  const int before = counter.Change;
  list->GetSource()->BeginUpdate();
  AddSource(list.get(), u"c", 4, {{1, Red}, {2, Blue}});
  list->GetSource()->GetItem(0)->SetName(u"d");
  EXPECT_EQ(counter.Change, before);
  list->GetSource()->EndUpdate();
  EXPECT_EQ(counter.Change, before + 1);
}

TEST(FmxImageList, SourcesAreFoundByNameWithoutRegardToCase) {
  auto list = NewOwned<TCustomImageList>(nullptr);
  AddSource(list.get(), u"Star", 4, {});
  AddSource(list.get(), u"star", 4, {});
  EXPECT_EQ(list->GetSource()->IndexOf(u"STAR"), 0);
  EXPECT_EQ(list->GetSource()->IndexOf(u"moon"), -1);
  EXPECT_EQ(list->GetSource()->GetItem(1)->GetDisplayName(), u"star");
}

TEST(FmxImageList, BitmapItemsKeepAValidScaleThatTheirBitmapFollows) {
  auto list = NewOwned<TCustomImageList>(nullptr);
  TBitmapItem* item = AddSource(list.get(), u"a", 4, {{2, Red}})->GetMultiResBitmap()->GetItem(0);
  EXPECT_EQ(item->GetBitmap()->GetWidth(), 8);
  EXPECT_EQ(item->GetBitmap()->GetBitmapScale(), 2);
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    item->SetScale(bad);
    EXPECT_EQ(item->GetScale(), 1);
    EXPECT_EQ(item->GetBitmap()->GetBitmapScale(), 1);
    item->SetScale(2);
  }
  // A bitmap set later takes the item's scale, whatever its own.
  auto other = Filled(3, 3, Blue);
  other->SetBitmapScale(5);
  item->SetBitmap(other.get());
  EXPECT_EQ(item->GetBitmap()->GetBitmapScale(), 2);
}

TEST(FmxImageList, AssignCopiesSourcesAndDestinationsDeeply) {
  auto source = NewOwned<TCustomImageList>(nullptr);
  AddSource(source.get(), u"a", 4, {{1, Red}, {2, Blue}});
  AddDestination(source.get(), {u"a", u"b"}, 3);
  auto target = NewOwned<TCustomImageList>(nullptr);
  AddSource(target.get(), u"old", 4, {{1, Lime}});
  TChangeCounter counter(target.get());
  target->Assign(source.get());
  EXPECT_GT(counter.Change, 0);
  source.reset();  // the copy owns everything it holds
  ASSERT_EQ(target->GetSource()->Count(), 1);
  TSourceItem* copied = target->GetSource()->GetItem(0);
  EXPECT_EQ(copied->GetName(), u"a");
  ASSERT_EQ(copied->GetMultiResBitmap()->Count(), 2);
  TBitmapItem* two = copied->GetMultiResBitmap()->GetItem(1);
  EXPECT_EQ(two->GetScale(), 2);
  EXPECT_EQ(two->GetBitmap()->GetWidth(), 8);
  EXPECT_TRUE(NearColor(PixelAt(two->GetBitmap(), 4, 4), Blue));
  ASSERT_EQ(target->GetCount(), 1);
  Fmx::TLayers* layers = target->GetDestination()->GetItem(0)->GetLayers();
  ASSERT_EQ(layers->Count(), 2);
  EXPECT_EQ(layers->GetItem(1)->GetName(), u"b");
  EXPECT_EQ(layers->GetItem(1)->GetSourceRect()->GetRect(), TRectF(0, 0, 3, 3));
  // Assigning a list to itself keeps what it has.
  target->Assign(target.get());
  EXPECT_EQ(target->GetSource()->Count(), 1);
}

TEST(FmxImageList, DrawsTheLayersOfAnImageFromTheBitmapThatFitsTheScale) {
  auto list = NewOwned<TCustomImageList>(nullptr);
  AddSource(list.get(), u"back", 8, {{1, Red}, {2, Blue}});
  // Half of it transparent: the right half of an 8-unit picture.
  TSourceItem* half = AddSource(list.get(), u"half", 8, {{1, Lime}});
  TBitmap* pixels = half->GetMultiResBitmap()->GetItem(0)->GetBitmap();
  Fmx::TBitmapData data;
  ASSERT_TRUE(pixels->Map(Fmx::TMapAccess::Write, data));
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) data.SetPixel(x, y, 0);
  pixels->Unmap(data);
  AddDestination(list.get(), {u"BACK", u"half"}, 8);
  AddDestination(list.get(), {u"missing"}, 8);

  struct TCase {
    float Side;              // drawn at Side x Side pixels
    Fmx::TAlphaColor Left;   // the left half: the upper layer
    Fmx::TAlphaColor Right;  // the right half: the back layer, of the bitmap for the scale
  };
  for (const TCase& c : {TCase{8, Lime, Red}, TCase{16, Lime, Blue}, TCase{32, Lime, Blue}, TCase{4, Lime, Red}}) {
    SCOPED_TRACE(c.Side);
    auto target = NewOwned<TBitmap>(32, 32);
    target->GetCanvas()->BeginScene();
    EXPECT_TRUE(list->Draw(target->GetCanvas(), TRectF(0, 0, c.Side, c.Side), 0));
    target->GetCanvas()->EndScene();
    const int32_t quarter = int32_t(c.Side / 4);
    EXPECT_TRUE(NearColor(PixelAt(target.get(), quarter, quarter), c.Left));
    EXPECT_TRUE(NearColor(PixelAt(target.get(), 3 * quarter, quarter), c.Right));
  }
  auto target = NewOwned<TBitmap>(8, 8);
  EXPECT_FALSE(list->Draw(target->GetCanvas(), TRectF(0, 0, 8, 8), 1));  // names no source
  EXPECT_FALSE(list->Draw(target->GetCanvas(), TRectF(0, 0, 8, 8), 2));
  EXPECT_FALSE(list->Draw(target->GetCanvas(), TRectF(0, 0, 8, 8), -1));
  EXPECT_FALSE(list->Draw(nullptr, TRectF(0, 0, 8, 8), 0));
  EXPECT_EQ(PixelAt(target.get(), 4, 4), 0u);
}

TEST(FmxImageList, ALayerShowsItsPartOfTheSource) {
  auto list = NewOwned<TCustomImageList>(nullptr);
  TSourceItem* source = AddSource(list.get(), u"a", 8, {{2, Red}});
  // The scale-2 bitmap: its top-left quarter (4 x 4 units, 8 x 8 pixels) blue.
  Fmx::TBrush blue(Fmx::TBrushKind::Solid, Blue);
  TBitmap* bitmap = source->GetMultiResBitmap()->GetItem(0)->GetBitmap();
  bitmap->GetCanvas()->SetFill(&blue);
  bitmap->GetCanvas()->FillRect(TRectF(0, 0, 8, 8), 1);
  AddDestination(list.get(), {u"a"}, 4);
  auto target = NewOwned<TBitmap>(16, 16);
  EXPECT_TRUE(list->Draw(target->GetCanvas(), TRectF(0, 0, 16, 16), 0));
  EXPECT_TRUE(NearColor(PixelAt(target.get(), 12, 12), Blue));
  // A part beyond the bitmap is cut at its edge.
  list->GetDestination()->GetItem(0)->GetLayers()->GetItem(0)->GetSourceRect()->SetRect(TRectF(4, 4, 40, 40));
  target->Clear(0);
  EXPECT_TRUE(list->Draw(target->GetCanvas(), TRectF(0, 0, 16, 16), 0));
  EXPECT_TRUE(NearColor(PixelAt(target.get(), 8, 8), Red));
}

TEST(FmxImageList, AGlyphShowsItsImageAndRepaintsOnChanges) {
  auto list = NewOwned<TCustomImageList>(nullptr);
  AddSource(list.get(), u"a", 8, {{1, Red}});
  AddSource(list.get(), u"b", 8, {{1, Blue}});
  AddDestination(list.get(), {u"a"}, 8);
  AddDestination(list.get(), {u"b"}, 8);
  auto glyph = NewOwned<TGlyph>(nullptr);
  EXPECT_EQ(glyph->GetImageIndex(), -1);
  glyph->SetSize(8, 8);
  glyph->SetImages(list.get());
  glyph->SetImageIndex(1);
  auto paint = [&] {
    auto target = NewOwned<TBitmap>(8, 8);
    target->GetCanvas()->BeginScene();
    glyph->PaintTo(target->GetCanvas(), TRectF(0, 0, 8, 8));
    target->GetCanvas()->EndScene();
    return PixelAt(target.get(), 4, 4);
  };
  EXPECT_TRUE(NearColor(paint(), Blue));
  const int repaints = glyph->GetRepaintCount();
  list->GetSource()->GetItem(1)->GetMultiResBitmap()->GetItem(0)->GetBitmap()->Clear(Lime);
  EXPECT_GT(glyph->GetRepaintCount(), repaints);
  EXPECT_TRUE(NearColor(paint(), Lime));
  glyph->SetImageIndex(5);
  EXPECT_EQ(paint(), 0u);
}

TEST(FmxImageList, ListsLinksAndGlyphsFreedInEveryOrder) {
  for (int order = 0; order < 4; ++order) {
    SCOPED_TRACE(order);
    auto* owner = New<System::TComponent>(nullptr);
    auto* list = New<TCustomImageList>(owner);
    AddSource(list, u"a", 4, {{1, Red}});
    AddDestination(list, {u"a"}, 4);
    auto* glyph = New<TGlyph>(nullptr);
    glyph->SetImages(list);
    auto* link = new Fmx::TImageLink;
    int told = 0;
    link->SetOnChange([&](System::TObject*) { ++told; });
    link->SetImages(list);
    switch (order) {
      case 0:  // the list first: everything linked to it hears
        Free(list);
        EXPECT_EQ(glyph->GetImages(), nullptr);
        EXPECT_EQ(link->GetImages(), nullptr);
        EXPECT_EQ(told, 1);
        delete link;
        Free(glyph);
        break;
      case 1:  // the glyph and the link first: the list forgets them
        Free(glyph);
        delete link;
        list->GetSource()->GetItem(0)->SetName(u"b");
        Free(list);
        break;
      case 2:  // a link whose handler frees the glyph while the list goes
        link->SetOnChange([&](System::TObject*) { Free(std::exchange(glyph, nullptr)); });
        Free(owner);  // frees the list
        owner = nullptr;
        EXPECT_EQ(glyph, nullptr);
        delete link;
        break;
      case 3:  // a change whose handler frees a glyph linked after it
        glyph->SetImages(nullptr);
        glyph->SetImages(list);
        link->SetOnChange([&](System::TObject*) {
          if (glyph) Free(std::exchange(glyph, nullptr));
        });
        list->GetSource()->GetItem(0)->SetName(u"b");
        EXPECT_EQ(glyph, nullptr);
        delete link;
        break;
    }
    Free(owner);
  }
}

}  // namespace
