// The FMX SVG image list: sizes and the choice among them, item names, one
// source per item at its index, pictures at the chosen size and scale,
// destinations, reading from streams, a seeded property test of random
// edits, and items, lists and glyphs freed in every order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "components/fmx/FMX.Kx.SVGImgList.h"
#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.ImgList.h"
#include "platform/fmx/FMX.Platform.h"
#include "platform/rtl/System.Classes.Components.h"
#include "platform/rtl/System.Classes.Filer.h"
#include "svg/core/KxSVG/Document.h"
#include "tests/support/Raises.h"

namespace {

using namespace KxFmx;
using Fmx::TAlphaColor;
using System::NewOwned;
using System::String;
using System::TObjectPtr;
using System::TRectF;

constexpr TAlphaColor Red = 0xFFFF0000, Blue = 0xFF0000FF, Lime = 0xFF00FF00;

String Hex(TAlphaColor Colour) {
  static const char16_t digits[] = u"0123456789abcdef";
  String text = u"#";
  for (int shift = 20; shift >= 0; shift -= 4) text += digits[(Colour >> shift) & 0xF];
  return text;
}

// A square of Colour filling its view box.
String Square(TAlphaColor Colour) {
  return u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' height='10' fill='" +
         Hex(Colour) + u"'/></svg>";
}

// Twice as wide as high, and asking to be stretched.
const String Wide =
    u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10' preserveAspectRatio='none'>"
    u"<rect width='20' height='10' fill='lime'/></svg>";

TSVGCollectionItem* AddItem(TKxSVGImageList* List, TAlphaColor Colour, const String& Name = String()) {
  TSVGCollectionItem* item = List->GetItems()->Add();
  item->GetLines()->SetText(Square(Colour));
  if (!Name.empty()) item->SetName(Name);
  return item;
}

// The colour at (x, y), not premultiplied; 0 outside or for an empty bitmap.
TAlphaColor PixelAt(Fmx::TBitmap* Bitmap, int32_t X, int32_t Y) {
  Fmx::TBitmapData data;
  if (!Bitmap->Map(Fmx::TMapAccess::Read, data)) return 0;
  const TAlphaColor colour = data.GetPixel(X, Y);
  Bitmap->Unmap(data);
  return colour;
}

::testing::AssertionResult Near(TAlphaColor Actual, TAlphaColor Expected, int Tolerance = 3) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((Actual >> shift) & 0xFF) - int((Expected >> shift) & 0xFF)) > Tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << Actual << " is not near 0x" << Expected;
  return ::testing::AssertionSuccess();
}

// The default display's screen scale for the lifetime of the scope.
class TScreenScale {
public:
  explicit TScreenScale(float Scale) { Fmx::SetScreenScale(Scale); }
  ~TScreenScale() { Fmx::SetScreenScale(1); }
  TScreenScale(const TScreenScale&) = delete;
  TScreenScale& operator=(const TScreenScale&) = delete;
};

// Counts the bitmaps generated and records the last size asked for.
class TCountingSVGImageList : public TKxSVGImageList {
  KX_CLASS_REF(TCountingSVGImageList, TKxSVGImageList, System::TComponentClassRef)
public:
  explicit TCountingSVGImageList(System::TComponent* AOwner) : TKxSVGImageList(AOwner) {}
  Fmx::TBitmap* GenerateBitmap(TSVGCollectionItem* Item, int32_t Width, int32_t Height) override {
    ++Generated;
    return TKxSVGImageList::GenerateBitmap(Item, Width, Height);
  }
  using TKxSVGImageList::RegenerateBitmaps;
  int Generated = 0;
};

Fmx::TMultiResBitmap* Bitmaps(TKxSVGImageList* List, int Index) {
  return List->GetSource()->GetItem(Index)->GetMultiResBitmap();
}

// Every item has its source at its index, with its name; the source holds
// the item's picture at the size chosen for the screen scale, as one bitmap
// item of that size's scale (none when no size fits); names are unique.
// With Colours, the middle of each picture has its item's colour.
::testing::AssertionResult SourcesFollowItems(TKxSVGImageList* List,
                                              const std::map<TSVGCollectionItem*, TAlphaColor>* Colours = nullptr) {
  TSVGCollection* items = List->GetItems();
  Fmx::TSourceCollection* sources = List->GetSource();
  if (sources->Count() != items->Count())
    return ::testing::AssertionFailure() << sources->Count() << " sources for " << items->Count() << " items";
  const float screen = Fmx::GetDisplayMetrics().ScreenScale;
  for (int i = 0; i < items->Count(); ++i) {
    TSVGCollectionItem* item = items->GetItem(i);
    Fmx::TSourceItem* source = sources->GetItem(i);
    if (source->GetName() != item->GetName())
      return ::testing::AssertionFailure() << "source " << i << " is named " << System::StringToUTF8(source->GetName())
                                           << ", its item " << System::StringToUTF8(item->GetName());
    for (int j = 0; j < i; ++j)
      if (items->GetItem(j)->GetName() == item->GetName())
        return ::testing::AssertionFailure() << "items " << j << " and " << i << " have one name";
    const int chosen = item->GetSizes()->ChooseSize(screen);
    Fmx::TMultiResBitmap* bitmaps = source->GetMultiResBitmap();
    if (bitmaps->Count() != (chosen < 0 ? 0 : 1))
      return ::testing::AssertionFailure() << "source " << i << " has " << bitmaps->Count() << " bitmap items";
    if (chosen < 0) continue;
    TSVGSize* size = item->GetSizes()->GetItem(chosen);
    Fmx::TBitmapItem* picture = bitmaps->GetItem(0);
    Fmx::TBitmap* bitmap = picture->GetBitmap();
    if (bitmap->GetWidth() != size->GetWidth() || bitmap->GetHeight() != size->GetHeight() ||
        picture->GetScale() != size->GetScale() || bitmap->GetBitmapScale() != size->GetScale())
      return ::testing::AssertionFailure()
             << "source " << i << " is " << bitmap->GetWidth() << " x " << bitmap->GetHeight() << " at scale "
             << picture->GetScale() << ", not " << size->GetWidth() << " x " << size->GetHeight() << " at "
             << size->GetScale();
    if (Colours) {
      const TAlphaColor middle = PixelAt(bitmap, bitmap->GetWidth() / 2, bitmap->GetHeight() / 2);
      const auto expected = Colours->find(item);
      if (expected != Colours->end() && !Near(middle, expected->second))
        return ::testing::AssertionFailure()
               << "source " << i << " shows " << std::hex << middle << ", not " << expected->second;
    }
  }
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Sizes

TEST(FmxSVGImageList, NewSizesTakeTheNextScaleAndSettersKeepTheLimits) {
  TSVGSizes sizes(nullptr);
  TSVGSize* first = sizes.Add();
  EXPECT_EQ(first->GetScale(), 1);
  EXPECT_EQ(first->GetWidth(), 32);
  EXPECT_EQ(first->GetHeight(), 32);
  EXPECT_EQ(first->GetDisplayName(), u"32, 32");
  sizes.Add();
  TSVGSize* third = sizes.Add();
  EXPECT_EQ(third->GetScale(), 3);
  EXPECT_EQ(third->GetWidth(), 96);
  EXPECT_EQ(third->GetHeight(), 96);
  // After a scale of 1.4 the next is 2.4, at Round(76.8).
  third->SetScale(1.4f);
  EXPECT_EQ(sizes.Add()->GetWidth(), 77);

  first->SetWidth(8);
  EXPECT_EQ(first->GetWidth(), 16);
  for (auto [set, stored] : {std::pair{0.5f, 1.0f}, {250.0f, 100.0f}, {std::nanf(""), 1.0f}, {2.5f, 2.5f}}) {
    first->SetScale(set);
    EXPECT_EQ(first->GetScale(), stored) << set;
  }
  first->SetSize(4, 40);
  EXPECT_EQ(first->GetWidth(), 16);
  EXPECT_EQ(first->GetHeight(), 40);
  EXPECT_EQ(first->GetDisplayName(), u"16, 40");

  // Assign copies the values as they are.
  TSVGSizes other(nullptr);
  other.Add()->Assign(first);
  TSVGSize raw(nullptr);
  raw.Assign(first);
  EXPECT_EQ(other.GetItem(0)->GetHeight(), 40);
  EXPECT_EQ(other.GetItem(0)->GetScale(), 2.5f);
}

TEST(FmxSVGImageList, ChooseSizePicksTheMatchingOrTheNearestLargerScale) {
  struct TCase {
    float Wanted;
    std::vector<float> Scales;
    int Chosen;
  };
  const TCase cases[] = {
      {1.0f, {2, 1}, 1},
      {1.5f, {1, 2, 3}, 0},  // only the first of the smaller scales can win
      {1.5f, {3, 2}, 1},
      {1.5f, {1, 1.4f}, 0},
      {1.00004f, {2, 1}, 1},           // rounded to 1.0: a match
      {2.0f, {1, 3, 2.5f}, 2},         // larger and nearer than the first
      {1.0625f, {1.063f, 1.062f}, 1},  // three decimals, ties to even
      {1.0f, {}, -1},
  };
  for (const TCase& c : cases) {
    TSVGSizes sizes(nullptr);
    for (float scale : c.Scales) sizes.Add()->SetScale(scale);
    EXPECT_EQ(sizes.ChooseSize(c.Wanted), c.Chosen) << c.Wanted << " among " << c.Scales.size();
  }
}

TEST(FmxSVGImageList, ScaleSizeScalesTheSizesOfAScaleOrRaisesBeforeAnyChange) {
  auto list = NewOwned<TKxSVGImageList>(nullptr);
  for (int i = 0; i < 2; ++i) {
    TSVGCollectionItem* item = AddItem(list.get(), Red);
    item->GetSizes()->Add()->SetSize(20, 30);  // scale 2
  }
  list->GetItems()->ScaleSize(1, 1.5f, 0.25f);
  TSVGSizes* sizes = list->GetItems()->GetItem(1)->GetSizes();
  EXPECT_EQ(sizes->GetItem(0)->GetWidth(), 48);
  EXPECT_EQ(sizes->GetItem(0)->GetHeight(), 16);  // 8, limited
  EXPECT_EQ(sizes->GetItem(1)->GetWidth(), 20);
  list->GetItems()->ScaleSize(-1, 2.0f, 2.0f);
  EXPECT_EQ(sizes->GetItem(0)->GetWidth(), 96);
  EXPECT_EQ(sizes->GetItem(1)->GetHeight(), 60);
  list->GetItems()->ScaleSize(2, 24, 24);
  EXPECT_EQ(sizes->GetItem(1)->GetWidth(), 24);
  EXPECT_EQ(sizes->GetItem(0)->GetWidth(), 96);

  KxTest::ExpectRaises<ESVGException>([&] { list->GetItems()->ScaleSize(1, 0.0f, 2.0f); },
                                      u"Invalid scaling values: 0.00 and 2.00");
  KxTest::ExpectRaises<ESVGException>([&] { sizes->ScaleSize(-1, 2.0f, -1.5f); },
                                      u"Invalid scaling values: 2.00 and -1.50");
  EXPECT_EQ(sizes->GetItem(0)->GetWidth(), 96);
  EXPECT_EQ(sizes->GetItem(1)->GetWidth(), 24);
  EXPECT_TRUE(SourcesFollowItems(list.get()));
}

// ---------------------------------------------------------------------------
// Names

TEST(FmxSVGImageList, ItemsGetFreeNamesAndRenamesStayUnique) {
  auto list = NewOwned<TKxSVGImageList>(nullptr);
  for (int i = 0; i < 3; ++i) AddItem(list.get(), Red);
  EXPECT_EQ(list->GetItems()->GetItem(2)->GetName(), u"Item 2");
  TSVGCollectionItem* star = AddItem(list.get(), Blue, u"Star");
  TSVGCollectionItem* copy = list->GetItems()->Add();
  copy->Assign(star);
  EXPECT_EQ(copy->GetName(), u"Star1");
  // Names differ with case.
  copy->SetName(u"star");
  EXPECT_EQ(copy->GetName(), u"star");

  TSVGCollectionItem* icon = list->GetItems()->GetItem(0);
  icon->SetName(u"Icon 007");
  EXPECT_EQ(icon->GetName(), u"Icon 7");
  TSVGCollectionItem* other = list->GetItems()->GetItem(1);
  KxTest::ExpectRaises<ESVGException>([&] { other->SetName(u"Icon 07"); }, u"Name <Icon 7> is not unique");
  EXPECT_EQ(other->GetName(), u"Item 1");
  EXPECT_EQ(list->GetItems()->IndexOf(u"Icon 7"), 0);
  EXPECT_EQ(list->GetItems()->IndexOf(u"STAR"), -1);
  EXPECT_EQ(list->GetItems()->GetItem(3)->GetDisplayName(), u"Star");
  EXPECT_TRUE(SourcesFollowItems(list.get()));

  // Without a collection a name is only trimmed.
  TSVGCollectionItem alone(nullptr);
  EXPECT_EQ(alone.GetName(), u"Item 0");
}

TEST(FmxSVGImageList, SeparateNameIndexSplitsOneToFiveTrailingDigits) {
  struct TCase {
    const char16_t* Name;
    const char16_t* Base;
    int Index;
  };
  for (const TCase& c : {TCase{u"Item 00012", u"Item ", 12}, TCase{u"A123456", u"A123456", -1}, TCase{u"12", u"12", -1},
                         TCase{u"x1", u"x", 1}, TCase{u"Star", u"Star", -1}, TCase{u"", u"", -1},
                         TCase{u"Item 99999", u"Item ", 99999}}) {
    String name = c.Name;
    int index = 7;
    TSVGCollectionItem::SeparateNameIndex(name, index);
    EXPECT_EQ(name, c.Base) << System::StringToUTF8(c.Name);
    EXPECT_EQ(index, c.Index) << System::StringToUTF8(c.Name);
  }
}

// ---------------------------------------------------------------------------
// Sources

TEST(FmxSVGImageList, EachItemHasItsSourceThroughAddInsertMoveRenameAndDelete) {
  auto list = NewOwned<TKxSVGImageList>(nullptr);
  std::map<TSVGCollectionItem*, TAlphaColor> colours;
  TSVGCollectionItem* red = AddItem(list.get(), Red, u"red");
  colours[red] = Red;
  // An item without sizes has a source without picture; the items after it
  // keep theirs.
  TSVGCollectionItem* bare = list->GetItems()->Add();
  bare->GetSizes()->Clear();
  TSVGCollectionItem* blue = AddItem(list.get(), Blue, u"blue");
  colours[blue] = Blue;
  EXPECT_TRUE(SourcesFollowItems(list.get(), &colours));
  EXPECT_EQ(Bitmaps(list.get(), 1)->Count(), 0);
  blue->SetName(u"navy");
  EXPECT_EQ(list->GetSource()->GetItem(2)->GetName(), u"navy");
  EXPECT_EQ(list->GetSource()->GetItem(1)->GetName(), bare->GetName());

  TSVGCollectionItem* lime = list->GetItems()->Insert(0);
  lime->GetLines()->SetText(Square(Lime));
  colours[lime] = Lime;
  EXPECT_TRUE(SourcesFollowItems(list.get(), &colours));
  blue->SetIndex(0);
  EXPECT_TRUE(SourcesFollowItems(list.get(), &colours));
  blue->GetLines()->SetText(Square(Red));
  colours[blue] = Red;
  EXPECT_TRUE(SourcesFollowItems(list.get(), &colours));
  // An empty text is an empty picture.
  red->GetLines()->Clear();
  EXPECT_EQ(red->GetSVG()->Count(), 0);
  EXPECT_EQ(PixelAt(Bitmaps(list.get(), 2)->GetItem(0)->GetBitmap(), 16, 16), 0u);
  list->GetItems()->Delete(2);  // red
  colours.erase(red);
  EXPECT_TRUE(SourcesFollowItems(list.get(), &colours));
  System::Free(lime);  // freed, not deleted
  colours.erase(lime);
  EXPECT_TRUE(SourcesFollowItems(list.get(), &colours));
  list->GetItems()->Clear();
  EXPECT_EQ(list->GetSource()->Count(), 0);
}

TEST(FmxSVGImageList, ARemovedItemTakesTheSourceAtItsIndexWhateverTheCaseOfNames) {
  // Inside an update batch of the items nothing makes the sources again, so
  // the source removed is the one the removal chose.
  auto list = NewOwned<TKxSVGImageList>(nullptr);
  AddItem(list.get(), Red, u"star");
  AddItem(list.get(), Blue, u"Star");
  list->GetItems()->BeginUpdate();
  list->GetItems()->Delete(1);
  ASSERT_EQ(list->GetSource()->Count(), 1);
  EXPECT_EQ(list->GetSource()->GetItem(0)->GetName(), u"star");
  EXPECT_TRUE(Near(PixelAt(Bitmaps(list.get(), 0)->GetItem(0)->GetBitmap(), 16, 16), Red));
  list->GetItems()->EndUpdate();
  EXPECT_TRUE(SourcesFollowItems(list.get()));
}

TEST(FmxSVGImageList, APictureTakesTheScaleOfTheChosenSize) {
  TScreenScale screen(2);
  auto list = NewOwned<TKxSVGImageList>(nullptr);
  TSVGCollectionItem* item = AddItem(list.get(), Red);
  // Only the default size (scale 1): chosen for want of a better one.
  EXPECT_EQ(Bitmaps(list.get(), 0)->GetItem(0)->GetScale(), 1);
  TSVGSize* two = item->GetSizes()->Add();
  ASSERT_EQ(two->GetScale(), 2);
  EXPECT_EQ(Bitmaps(list.get(), 0)->GetItem(0)->GetScale(), 2);
  EXPECT_EQ(Bitmaps(list.get(), 0)->GetItem(0)->GetBitmap()->GetWidth(), 64);
  two->SetScale(3);  // back to the size of scale 1
  EXPECT_TRUE(SourcesFollowItems(list.get()));
  EXPECT_EQ(Bitmaps(list.get(), 0)->GetItem(0)->GetScale(), 1);
  // Without sizes the picture goes; with a size again it comes back.
  item->GetSizes()->Clear();
  EXPECT_EQ(Bitmaps(list.get(), 0)->Count(), 0);
  item->GetSizes()->Add()->SetSize(20, 24);
  EXPECT_TRUE(SourcesFollowItems(list.get()));
  EXPECT_EQ(Bitmaps(list.get(), 0)->GetItem(0)->GetBitmap()->GetHeight(), 24);
  // A source of two bitmap items gets the picture in its second.
  Fmx::TBitmapItem* second = Bitmaps(list.get(), 0)->Add();
  item->GetSizes()->GetItem(0)->SetWidth(40);
  EXPECT_EQ(second->GetBitmap()->GetWidth(), 40);
  EXPECT_EQ(Bitmaps(list.get(), 0)->GetItem(0)->GetBitmap()->GetWidth(), 20);
}

TEST(FmxSVGImageList, QualitySupersamplesAndEveryNewQualityMakesAllSources) {
  auto list = NewOwned<TCountingSVGImageList>(nullptr);
  EXPECT_EQ(list->GetQuality(), 1);
  TSVGCollectionItem* item = AddItem(list.get(), Red);
  AddItem(list.get(), Blue);
  TRectF drawn;
  item->GetSVG()->SetOnDrawing(
      [&](System::TObject*, System::TMatrix, TSVGCanvas*, TRectF aRect, bool&) { drawn = aRect; });
  list->Generated = 0;
  list->SetQuality(4);
  EXPECT_EQ(list->Generated, 2);
  EXPECT_EQ(drawn, TRectF(0, 0, 127, 127));
  Fmx::TBitmap* bitmap = Bitmaps(list.get(), 0)->GetItem(0)->GetBitmap();
  EXPECT_EQ(bitmap->GetWidth(), 32);
  EXPECT_TRUE(Near(PixelAt(bitmap, 16, 16), Red));
  TObjectPtr<Fmx::TBitmap> made(list->GenerateBitmap(item, 20, 10));
  EXPECT_EQ(made->GetWidth(), 20);
  EXPECT_EQ(made->GetHeight(), 10);
  EXPECT_EQ(drawn, TRectF(0, 0, 79, 39));

  for (auto [set, stored] : {std::pair{0, 1}, {9, 8}, {-3, 1}}) {
    list->Generated = 0;
    list->SetQuality(set);
    EXPECT_EQ(list->GetQuality(), stored);
    EXPECT_EQ(list->Generated, 2) << set;
  }
  list->Generated = 0;
  list->SetQuality(1);  // the same: nothing
  EXPECT_EQ(list->Generated, 0);
}

TEST(FmxSVGImageList, ProportionalCentresAndOtherwiseStretches) {
  auto list = NewOwned<TKxSVGImageList>(nullptr);
  TSVGCollectionItem* item = list->GetItems()->Add();
  item->GetLines()->SetText(Wide);  // asks to be stretched: the item decides
  Fmx::TBitmap* bitmap = Bitmaps(list.get(), 0)->GetItem(0)->GetBitmap();
  EXPECT_EQ(PixelAt(bitmap, 16, 2) >> 24, 0u);  // above the centred picture
  EXPECT_TRUE(Near(PixelAt(bitmap, 16, 16), Lime));
  item->SetProportional(false);
  bitmap = Bitmaps(list.get(), 0)->GetItem(0)->GetBitmap();
  EXPECT_TRUE(Near(PixelAt(bitmap, 16, 2), Lime));
}

TEST(FmxSVGImageList, ItemsDeletedWhileThePicturesAreMade) {
  for (int victim : {0, 2}) {
    SCOPED_TRACE(victim);
    auto list = NewOwned<TKxSVGImageList>(nullptr);
    std::map<TSVGCollectionItem*, TAlphaColor> colours;
    for (TAlphaColor colour : {Red, Lime, Blue}) colours[AddItem(list.get(), colour)] = colour;
    bool done = false;
    // Item 1, while it is drawn, deletes another item once.
    list->GetItems()->GetItem(1)->GetSVG()->SetOnDrawing(
        [&](System::TObject*, System::TMatrix, TSVGCanvas*, TRectF, bool&) {
          if (std::exchange(done, true)) return;
          colours.erase(list->GetItems()->GetItem(victim));
          list->GetItems()->Delete(victim);
        });
    list->RegenerateBitmaps();
    EXPECT_TRUE(done);
    ASSERT_EQ(list->GetItems()->Count(), 2);
    EXPECT_TRUE(SourcesFollowItems(list.get(), &colours));
  }
}

// Runs Hook as the list makes the picture of item HookedItem (before drawing
// it, or after): once, or on every picture with Every.
class THookedSVGImageList : public TKxSVGImageList {
  KX_CLASS_REF(THookedSVGImageList, TKxSVGImageList, System::TComponentClassRef)
public:
  explicit THookedSVGImageList(System::TComponent* AOwner) : TKxSVGImageList(AOwner) {}
  Fmx::TBitmap* GenerateBitmap(TSVGCollectionItem* Item, int32_t Width, int32_t Height) override {
    const bool hooked = Hook && Item->GetIndex() == HookedItem;
    if (hooked && !After) RunHook();
    TObjectPtr<Fmx::TBitmap> result(TKxSVGImageList::GenerateBitmap(Item, Width, Height));
    if (hooked && After) RunHook();
    return result.release();
  }
  std::function<void()> Hook;
  int HookedItem = 0;
  bool After = false;
  bool Every = false;

private:
  void RunHook() {
    if (Every)
      Hook();
    else
      std::exchange(Hook, nullptr)();
  }
};

TEST(FmxSVGImageList, ItemsChangedWhileThePicturesAreMade) {
  // The sources are made again (a new Quality) or one of them (an item's
  // change); meanwhile the list's own hook, or an item's drawing event,
  // changes an item (made already, being made, or still to come) or the
  // quality. Every source ends with one picture of its item as it is now.
  enum TWhere { Before, After, Drawing };
  const struct {
    const char* Name;
    bool Regenerate;  // all sources made again, else item 1 changed
    int HookedItem;
    TWhere Where;
    int Changed;  // the item changed; -1: the quality changes again
  } cases[] = {
      {"a later item", true, 0, Before, 2},
      {"the item being made", true, 1, After, 1},
      {"an item made", true, 2, After, 0},
      {"a later item, from a drawing event", true, 1, Drawing, 3},
      {"the quality, from a drawing event", true, 1, Drawing, -1},
      {"the item whose picture is made again", false, 1, After, 1},
  };
  constexpr TAlphaColor Yellow = 0xFFFFFF00;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto list = NewOwned<THookedSVGImageList>(nullptr);
    std::map<TSVGCollectionItem*, TAlphaColor> colours;
    for (TAlphaColor colour : {Red, Lime, Blue, TAlphaColor(0xFFFFFFFF)}) colours[AddItem(list.get(), colour)] = colour;
    bool done = false;
    std::function<void()> action = [&] {
      done = true;
      if (c.Changed < 0) return list->SetQuality(3);
      TSVGCollectionItem* item = list->GetItems()->GetItem(c.Changed);
      item->GetLines()->SetText(Square(Yellow));
      colours[item] = Yellow;
    };
    if (c.Where == Drawing) {
      list->GetItems()
          ->GetItem(c.HookedItem)
          ->GetSVG()
          ->SetOnDrawing([&](System::TObject*, System::TMatrix, TSVGCanvas*, TRectF, bool&) {
            if (action) std::exchange(action, nullptr)();
          });
    } else {
      list->Hook = action;
      list->HookedItem = c.HookedItem;
      list->After = c.Where == After;
    }
    if (c.Regenerate) {
      list->SetQuality(2);
    } else {
      TSVGCollectionItem* item = list->GetItems()->GetItem(1);
      item->GetLines()->SetText(Square(Blue));
      if (colours[item] != Yellow) colours[item] = Blue;
    }
    ASSERT_TRUE(done);
    EXPECT_TRUE(SourcesFollowItems(list.get(), &colours));
  }
}

TEST(FmxSVGImageList, ItemsGoneWhileThePicturesAreMade) {
  // The list's hook, as it makes the picture of an item, deletes that item
  // or clears the items inside an update of the items that ends only after
  // the list is done, or clears the item's sizes; the hook runs as the
  // picture is made for a change of the item, for a new quality, or for a
  // new item. The list never touches the item (or the size) again, and ends
  // with one source per remaining item.
  enum TTrigger { ItemChange, NewQuality, NewItem };
  enum TAction { DeleteIt, ClearAll, ClearSizes };
  const struct {
    const char* Name;
    TTrigger Trigger;
    TAction Action;
  } cases[] = {
      {"deleted as it changes", ItemChange, DeleteIt},
      {"deleted as the quality changes", NewQuality, DeleteIt},
      {"deleted as it arrives", NewItem, DeleteIt},
      {"cleared as it changes", ItemChange, ClearAll},
      {"cleared as the quality changes", NewQuality, ClearAll},
      {"cleared as it arrives", NewItem, ClearAll},
      {"its sizes cleared as it changes", ItemChange, ClearSizes},
  };
  constexpr TAlphaColor White = 0xFFFFFFFF;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto list = NewOwned<THookedSVGImageList>(nullptr);
    TSVGCollection* items = list->GetItems();
    std::map<TSVGCollectionItem*, TAlphaColor> colours;
    for (TAlphaColor colour : {Red, Lime, Blue}) colours[AddItem(list.get(), colour)] = colour;
    const int hooked = c.Trigger == NewItem ? 3 : 1;
    bool updating = false;
    list->HookedItem = hooked;
    list->After = true;
    list->Hook = [&] {
      if (c.Action == ClearSizes) {
        // Made again for the change of its sizes: then no size fits.
        list->Every = true;
        return items->GetItem(hooked)->GetSizes()->Clear();
      }
      items->BeginUpdate();
      updating = true;
      if (c.Action == ClearAll) {
        colours.clear();
        return items->Clear();
      }
      colours.erase(items->GetItem(hooked));
      items->Delete(hooked);
    };
    if (c.Trigger == ItemChange) {
      colours[items->GetItem(1)] = White;
      items->GetItem(1)->GetLines()->SetText(Square(White));
    } else if (c.Trigger == NewQuality) {
      list->SetQuality(2);
    } else {
      // The hook may free the new item before Add returns it.
      static_cast<System::TCollection*>(items)->Add();
    }
    list->Hook = nullptr;
    EXPECT_FALSE(list->Every && c.Action != ClearSizes) << "the hook did not run";
    if (updating) items->EndUpdate();
    EXPECT_EQ(items->Count(), int(colours.size()) + (c.Trigger == NewItem && c.Action == ClearSizes));
    EXPECT_TRUE(SourcesFollowItems(list.get(), &colours));
  }
}

TEST(FmxSVGImageList, AChangeHandlerThatDeletesTheItemItHearsOf) {
  // The list's change handler deletes the item whose source is being added
  // or given its new picture, inside an update of the items that ends only
  // after the list is done: the list never touches the item or its source
  // again, and ends with one source per remaining item.
  for (bool arriving : {true, false}) {
    SCOPED_TRACE(arriving ? "as it arrives" : "as it changes");
    auto list = NewOwned<TKxSVGImageList>(nullptr);
    TSVGCollection* items = list->GetItems();
    std::map<TSVGCollectionItem*, TAlphaColor> colours;
    for (TAlphaColor colour : {Red, Lime, Blue}) colours[AddItem(list.get(), colour)] = colour;
    const int victim = arriving ? 3 : 1;
    bool armed = true, updating = false;
    list->SetOnChange([&](System::TObject*) {
      if (!armed || items->Count() <= victim) return;
      armed = false;
      items->BeginUpdate();
      updating = true;
      colours.erase(items->GetItem(victim));
      items->Delete(victim);
    });
    if (arriving)
      static_cast<System::TCollection*>(items)->Add();  // freed before Add returns it
    else
      items->GetItem(victim)->GetLines()->SetText(Square(Lime));
    EXPECT_FALSE(armed);
    if (updating) items->EndUpdate();
    EXPECT_EQ(items->Count(), 2 + arriving);
    EXPECT_TRUE(SourcesFollowItems(list.get(), &colours));
  }
}

TEST(FmxSVGImageList, AHookThatChangesAnItemOnEveryPictureEnds) {
  // The list's hook changes an item (the one being made, one made already,
  // or one still to come) every time it makes a picture: the pictures are
  // made again a few times only, and every source ends with a picture of its
  // item in one of the colours it had.
  constexpr int Limit = 200;  // far more pictures than any bound of remakes
  const struct {
    const char* Name;
    bool Regenerate;  // a new quality, else a change of item 1
    int Changed;
  } cases[] = {
      {"the item being made, as it changes", false, 1},
      {"the item being made, as the quality changes", true, 1},
      {"an item made, as the quality changes", true, 0},
      {"an item still to come, as the quality changes", true, 2},
  };
  constexpr TAlphaColor Yellow = 0xFFFFFF00, White = 0xFFFFFFFF;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto list = NewOwned<THookedSVGImageList>(nullptr);
    std::map<TSVGCollectionItem*, TAlphaColor> colours;
    for (TAlphaColor colour : {Red, Lime, Blue}) colours[AddItem(list.get(), colour)] = colour;
    TSVGCollectionItem* changed = list->GetItems()->GetItem(c.Changed);
    colours.erase(changed);
    if (!c.Regenerate) colours.erase(list->GetItems()->GetItem(1));
    int generations = 0;
    bool yellow = false;
    list->HookedItem = 1;
    list->Every = true;
    list->Hook = [&] {
      // Past the limit the hook stops changing, so that a list that never
      // stops making pictures still ends and fails here.
      if (++generations > Limit) return;
      yellow = !yellow;
      changed->GetLines()->SetText(Square(yellow ? Yellow : White));
    };
    if (c.Regenerate)
      list->SetQuality(2);
    else
      list->GetItems()->GetItem(1)->GetLines()->SetText(Square(White));
    list->Hook = nullptr;
    EXPECT_LE(generations, Limit);
    EXPECT_TRUE(SourcesFollowItems(list.get(), &colours));
    for (TSVGCollectionItem* item : {changed, list->GetItems()->GetItem(1)}) {
      if (c.Regenerate && item != changed) continue;
      Fmx::TBitmap* picture = Bitmaps(list.get(), item->GetIndex())->GetItem(0)->GetBitmap();
      const TAlphaColor middle = PixelAt(picture, picture->GetWidth() / 2, picture->GetHeight() / 2);
      EXPECT_TRUE(Near(middle, Yellow) || Near(middle, White)) << item->GetIndex() << std::hex << ": 0x" << middle;
    }
  }
}

// ---------------------------------------------------------------------------
// Destinations

TEST(FmxSVGImageList, DestinationsAreMadeOnRequestAndShownByGlyphs) {
  TScreenScale screen(2);
  auto list = NewOwned<TKxSVGImageList>(nullptr);
  list->GetDefaultSizes()->Add()->SetSize(40, 40);  // scale 2
  AddItem(list.get(), Red, u"red");
  list->GetItems()->Add()->GetSizes()->Clear();
  AddItem(list.get(), Blue, u"blue");
  EXPECT_EQ(list->GetCount(), 0);  // not made with the sources
  list->GenerateDestinations();
  ASSERT_EQ(list->GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    Fmx::TLayers* layers = list->GetDestination()->GetItem(i)->GetLayers();
    ASSERT_EQ(layers->Count(), 1);
    EXPECT_EQ(layers->GetItem(0)->GetName(), list->GetSource()->GetItem(i)->GetName());
    EXPECT_EQ(layers->GetItem(0)->GetSourceRect()->GetRect(), i == 1 ? TRectF() : TRectF(0, 0, 40, 40));
  }
  EXPECT_EQ(list->FindDestination(list->GetSource()->GetItem(2)), list->GetDestination()->GetItem(2));
  list->GetDestination()->GetItem(2)->GetLayers()->GetItem(0)->SetName(u"BLUE");
  EXPECT_EQ(list->FindDestination(list->GetSource()->GetItem(2)), list->GetDestination()->GetItem(2));
  list->GetDestination()->GetItem(2)->GetLayers()->GetItem(0)->SetName(u"sky");
  EXPECT_EQ(list->FindDestination(list->GetSource()->GetItem(2)), nullptr);
  EXPECT_EQ(list->FindDestination(nullptr), nullptr);

  // A glyph shows the red icon, and the new colour once the item changes.
  auto glyph = NewOwned<Fmx::TGlyph>(nullptr);
  glyph->SetSize(20, 20);
  glyph->SetImages(list.get());
  glyph->SetImageIndex(0);
  auto paint = [&] {
    auto target = NewOwned<Fmx::TBitmap>(20, 20);
    glyph->PaintTo(target->GetCanvas(), TRectF(0, 0, 20, 20));
    return PixelAt(target.get(), 10, 10);
  };
  EXPECT_TRUE(Near(paint(), Red));
  const int repaints = glyph->GetRepaintCount();
  list->GetItems()->GetItem(0)->GetLines()->SetText(Square(Lime));
  EXPECT_GT(glyph->GetRepaintCount(), repaints);
  EXPECT_TRUE(Near(paint(), Lime));
}

// ---------------------------------------------------------------------------
// Copies, reading and the registration

TEST(FmxSVGImageList, TheUnitRegistersTheListWithTheFmxClasses) {
  EXPECT_EQ(Fmx::GetFmxClass(u"TKxSVGImageList"), TKxSVGImageList::StaticClass());
  EXPECT_EQ(System::UnitName(TKxSVGImageList::StaticClass()), u"FMX.Kx.SVGImgList");
}

TEST(FmxSVGImageList, AssignCopiesQualitySizesItemsAndDestinations) {
  auto source = NewOwned<TKxSVGImageList>(nullptr);
  source->SetQuality(3);
  source->GetDefaultSizes()->GetItem(0)->SetSize(20, 20);
  AddItem(source.get(), Red, u"red");
  TSVGCollectionItem* embedded = source->GetItems()->Add();
  embedded->SetEmbedSVGAsBinary(true);
  embedded->GetSVG()->LoadFromText(Square(Blue));  // no Lines
  source->GenerateDestinations();
  auto target = NewOwned<TKxSVGImageList>(nullptr);
  AddItem(target.get(), Lime, u"old");
  target->Assign(source.get());
  source.reset();
  EXPECT_EQ(target->GetQuality(), 3);
  EXPECT_EQ(target->GetDefaultSizes()->GetItem(0)->GetWidth(), 20);
  ASSERT_EQ(target->GetItems()->Count(), 2);
  EXPECT_EQ(target->GetItems()->GetItem(0)->GetName(), u"red");
  EXPECT_EQ(target->GetCount(), 2);
  std::map<TSVGCollectionItem*, TAlphaColor> colours{{target->GetItems()->GetItem(0), Red},
                                                     {target->GetItems()->GetItem(1), Blue}};
  EXPECT_TRUE(SourcesFollowItems(target.get(), &colours));
  // A list given itself keeps what it has.
  target->Assign(target.get());
  EXPECT_TRUE(SourcesFollowItems(target.get(), &colours));
}

// A test's own class in the registry that component streams are read with,
// for one test.
class TRegisteredClass {
public:
  explicit TRegisteredClass(System::TComponentClass Class) : FClass(Class) { System::RegisterClass(Class); }
  ~TRegisteredClass() { System::UnRegisterClass(FClass); }
  TRegisteredClass(const TRegisteredClass&) = delete;
  TRegisteredClass& operator=(const TRegisteredClass&) = delete;

private:
  System::TComponentClass FClass;
};

size_t Occurrences(const std::string& Text, const std::string& Word) {
  size_t count = 0;
  for (size_t at = Text.find(Word); at != std::string::npos; at = Text.find(Word, at + 1)) ++count;
  return count;
}

TEST(FmxSVGImageList, AFormStreamKeepsItemsSizesAndDestinationsAndMakesTheSourcesOnce) {
  TRegisteredClass registered(TCountingSVGImageList::StaticClass());
  System::TMemoryStream stream;
  {
    TObjectPtr<System::TComponent> form = NewOwned<System::TComponent>(nullptr);
    form->SetName(u"Form");
    auto* list = System::New<TCountingSVGImageList>(form.get());
    list->SetName(u"Icons");
    list->SetQuality(2);
    // A size of scale 2 at 32 x 32, where a new size of scale 2 is 64 x 64.
    list->GetDefaultSizes()->GetItem(0)->SetSize(16, 16);
    list->GetDefaultSizes()->Add()->SetSize(32, 32);
    AddItem(list, Red, u"red");
    TSVGCollectionItem* embedded = list->GetItems()->Add();
    embedded->SetEmbedSVGAsBinary(true);
    embedded->SetProportional(false);
    embedded->SetName(u"wide");
    embedded->GetSVG()->LoadFromText(Wide);
    TSVGCollectionItem* bare = AddItem(list, Blue, u"bare");
    bare->GetSizes()->Clear();
    list->GenerateDestinations();
    stream.WriteComponent(form.get());
  }
  const std::string bytes(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
  EXPECT_EQ(Occurrences(bytes, "SVGX"), 1u);
  EXPECT_EQ(Occurrences(bytes, "Lines"), 2u);  // the two items that are not embedded

  stream.SetPosition(0);
  TObjectPtr<System::TComponent> form = NewOwned<System::TComponent>(nullptr);
  stream.ReadComponent(form.get());
  auto* list = dynamic_cast<TCountingSVGImageList*>(form->FindComponent(u"Icons"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Generated, 2);  // the two items with sizes, once each, once read
  EXPECT_EQ(list->GetQuality(), 2);
  ASSERT_EQ(list->GetDefaultSizes()->Count(), 2);
  EXPECT_EQ(list->GetDefaultSizes()->GetItem(1)->GetScale(), 2);
  EXPECT_EQ(list->GetDefaultSizes()->GetItem(1)->GetWidth(), 32);
  ASSERT_EQ(list->GetItems()->Count(), 3);
  TSVGCollectionItem* wide = list->GetItems()->GetItem(1);
  EXPECT_EQ(wide->GetName(), u"wide");
  EXPECT_TRUE(wide->GetEmbedSVGAsBinary());
  EXPECT_FALSE(wide->GetProportional());
  EXPECT_EQ(wide->GetLines()->Count(), 0);
  ASSERT_EQ(wide->GetSVG()->Count(), 1);
  EXPECT_EQ(wide->GetSVG()->GetItem(0)->ClassName(), u"TSVGRectangle");
  EXPECT_EQ(wide->GetSizes()->GetItem(1)->GetWidth(), 32);
  EXPECT_EQ(list->GetItems()->GetItem(2)->GetSizes()->Count(), 0);
  std::map<TSVGCollectionItem*, TAlphaColor> colours{{list->GetItems()->GetItem(0), Red}, {wide, Lime}};
  EXPECT_TRUE(SourcesFollowItems(list, &colours));
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetDestination()->GetItem(1)->GetLayers()->GetItem(0)->GetName(), u"wide");
  EXPECT_EQ(list->GetDestination()->GetItem(1)->GetLayers()->GetItem(0)->GetSourceRect()->GetRect(),
            TRectF(0, 0, 16, 16));
}

TEST(FmxSVGImageList, WhileLoadingItemsAreLeftAloneAndLoadedMakesEverySourceOnce) {
  auto list = NewOwned<TCountingSVGImageList>(nullptr);
  list->Loading();
  AddItem(list.get(), Red, u"a");
  AddItem(list.get(), Blue, u"b")->GetSizes()->GetItem(0)->SetWidth(40);
  list->GetItems()->GetItem(0)->SetIndex(1);
  EXPECT_EQ(list->GetSource()->Count(), 0);
  EXPECT_EQ(list->Generated, 0);
  int changes = 0;
  list->SetOnChange([&](System::TObject*) { ++changes; });
  list->Loaded();
  EXPECT_EQ(list->Generated, 2);
  EXPECT_GT(changes, 0);
  EXPECT_TRUE(SourcesFollowItems(list.get()));
}

// ---------------------------------------------------------------------------
// Random edits

// Random sequences of additions, renames, deletions, moves, size, scale and
// quality changes; after every step each item has its source at its index,
// with its name and its picture at the chosen size and scale.
TEST(FmxSVGImageList, RandomEditsKeepEverySourceInStepWithItsItem) {
  const std::array<TAlphaColor, 6> palette{Red, Lime, Blue, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
  const std::array<const char16_t*, 8> names{u"star",   u"Star",    u"Icon 007", u"Icon 7",
                                             u"Item 1", u"A123456", u"moon",     u" moon "};
  const std::array<float, 6> scales{0.5f, 1, 1.5f, 2, 2.5f, 3};
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto pick = [&](int Count) { return int(random() % uint32_t(Count)); };
    TScreenScale screen(1);
    auto list = NewOwned<TKxSVGImageList>(nullptr);
    std::map<TSVGCollectionItem*, TAlphaColor> colours;
    TSVGCollection* items = list->GetItems();
    auto anyItem = [&]() -> TSVGCollectionItem* {
      return items->Count() ? items->GetItem(pick(items->Count())) : nullptr;
    };
    for (int step = 0; step < 50; ++step) {
      std::ostringstream what;
      TSVGCollectionItem* item = anyItem();
      switch (pick(9)) {
        case 0:
        case 1: {  // add, at the end or at an index
          TSVGCollectionItem* added = items->Count() && pick(2) ? items->Insert(pick(items->Count())) : items->Add();
          const TAlphaColor colour = palette[size_t(pick(int(palette.size())))];
          added->GetLines()->SetText(Square(colour));
          colours[added] = colour;
          if (pick(4) == 0) added->GetSizes()->Clear();
          what << "add at " << added->GetIndex();
          break;
        }
        case 2: {  // rename
          if (!item) break;
          const String wanted = names[size_t(pick(int(names.size())))];
          String expected = wanted;
          int index = -1;
          TSVGCollectionItem::SeparateNameIndex(expected, index);
          if (index >= 0) expected += System::IntToStr(index);
          const bool taken = wanted != item->GetName() && items->IndexOf(expected) >= 0 &&
                             items->GetItem(items->IndexOf(expected)) != item;
          const String before = item->GetName();
          what << "rename " << item->GetIndex() << " to " << System::StringToUTF8(wanted);
          if (taken) {
            EXPECT_THROW(item->SetName(wanted), ESVGException) << what.str();
            EXPECT_EQ(item->GetName(), before);
          } else {
            item->SetName(wanted);
            EXPECT_EQ(item->GetName(), wanted == before ? before : expected);
          }
          break;
        }
        case 3: {  // delete, or free
          if (!item) break;
          what << "delete " << item->GetIndex();
          colours.erase(item);
          if (pick(2))
            items->Delete(item->GetIndex());
          else
            System::Free(item);
          break;
        }
        case 4: {  // move
          if (!item) break;
          const int to = pick(items->Count());
          what << "move " << item->GetIndex() << " to " << to;
          item->SetIndex(to);
          break;
        }
        case 5: {  // size changes
          if (!item) break;
          TSVGSizes* sizes = item->GetSizes();
          const int choice = pick(6);
          what << "size change " << choice << " of " << item->GetIndex();
          if (choice == 0 || sizes->Count() == 0) {
            sizes->Add();
          } else if (choice == 1) {
            sizes->Delete(pick(sizes->Count()));
          } else if (choice == 2) {
            sizes->GetItem(pick(sizes->Count()))->SetWidth(8 + pick(40));
          } else if (choice == 3) {
            sizes->GetItem(pick(sizes->Count()))->SetSize(8 + pick(40), 8 + pick(40));
          } else if (choice == 4) {
            items->ScaleSize(scales[size_t(pick(int(scales.size())))], 0.75f, 1.25f);
          } else {
            sizes->Clear();
          }
          break;
        }
        case 6: {  // scale changes: of a size, or of the screen (which the application answers)
          if (item && item->GetSizes()->Count() && pick(3)) {
            TSVGSizes* sizes = item->GetSizes();
            what << "size scale of " << item->GetIndex();
            sizes->GetItem(pick(sizes->Count()))->SetScale(scales[size_t(pick(int(scales.size())))]);
          } else {
            const float scale = scales[size_t(pick(int(scales.size())))];
            what << "screen scale " << scale;
            Fmx::SetScreenScale(scale);
            list->RegenerateBitmaps();
          }
          break;
        }
        case 7: {  // quality changes
          const int quality = pick(10);
          what << "quality " << quality;
          list->SetQuality(quality);
          break;
        }
        case 8: {  // a new picture
          if (!item) break;
          const TAlphaColor colour = palette[size_t(pick(int(palette.size())))];
          what << "colour of " << item->GetIndex();
          item->GetLines()->SetText(Square(colour));
          colours[item] = colour;
          break;
        }
      }
      const ::testing::AssertionResult ok = SourcesFollowItems(list.get(), &colours);
      ASSERT_TRUE(ok) << "step " << step << ": " << what.str();
    }
  }
}

// ---------------------------------------------------------------------------
// Lifetimes

TEST(FmxSVGImageList, ItemsFreedInEveryOrder) {
  std::array<int, 3> order{0, 1, 2};
  do {
    auto list = NewOwned<TKxSVGImageList>(nullptr);
    std::vector<TSVGCollectionItem*> items;
    for (TAlphaColor colour : {Red, Lime, Blue}) items.push_back(AddItem(list.get(), colour));
    list->GenerateDestinations();
    for (int i : order) {
      System::Free(items[size_t(i)]);
      ASSERT_TRUE(SourcesFollowItems(list.get()));
    }
  } while (std::next_permutation(order.begin(), order.end()));

  // Freed inside an update batch, taken out of the list, moved to another.
  auto list = NewOwned<TKxSVGImageList>(nullptr);
  auto other = NewOwned<TKxSVGImageList>(nullptr);
  std::vector<TSVGCollectionItem*> items;
  for (TAlphaColor colour : {Red, Lime, Blue, Red}) items.push_back(AddItem(list.get(), colour));
  list->GetItems()->BeginUpdate();
  System::Free(items[1]);
  System::Free(items[3]);
  list->GetItems()->EndUpdate();
  EXPECT_TRUE(SourcesFollowItems(list.get()));
  items[0]->SetCollection(nullptr);
  EXPECT_TRUE(SourcesFollowItems(list.get()));
  items[2]->SetCollection(other->GetItems());
  EXPECT_TRUE(SourcesFollowItems(list.get()));
  EXPECT_TRUE(SourcesFollowItems(other.get()));
  items[0]->GetLines()->SetText(Square(Blue));  // an item of no list changes alone
  System::Free(items[0]);
  list.reset();
  other.reset();  // with the moved item
}

TEST(FmxSVGImageList, ListsFreedWithDestinationsAndGlyphsInEveryOrder) {
  for (int order = 0; order < 3; ++order) {
    SCOPED_TRACE(order);
    auto* form = System::New<System::TComponent>(nullptr);
    auto* list = System::New<TKxSVGImageList>(form);
    AddItem(list, Red);
    AddItem(list, Blue)->SetEmbedSVGAsBinary(true);
    list->GenerateDestinations();
    list->GetDestination()->GetItem(0)->GetLayers()->Add()->SetName(u"Item 1");
    auto* glyph = System::New<Fmx::TGlyph>(form);
    glyph->SetImages(list);
    glyph->SetImageIndex(0);
    switch (order) {
      case 0:
        System::Free(list);
        EXPECT_EQ(glyph->GetImages(), nullptr);
        break;
      case 1:
        System::Free(glyph);
        list->GetItems()->Delete(0);
        break;
      case 2:  // the form frees both, the glyph (created last) first
        break;
    }
    System::Free(form);
  }
}

}  // namespace
