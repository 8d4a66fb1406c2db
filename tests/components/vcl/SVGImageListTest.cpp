// The SVG image list: items rendered into the list's images, vector drawing
// with the disabled looks, master and dependent lists, streaming, and the
// lists and items freed in every order they allow.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "components/vcl/KxSVGImgList.h"
#include "svg/core/KxSVG/Document.h"
#include "tests/support/Raises.h"
#include "tests/support/RootStreaming.h"

namespace {

using namespace KxVcl;
using KxTest::ExpectRaises;
using System::NewOwned;
using System::String;
using System::TObjectPtr;
using Vcl::TBitmap;

constexpr uint32_t Red = 0xFFFF0000, Blue = 0xFF0000FF, White = 0xFFFFFFFF, Green = 0xFF00FF00;

String Square(const char16_t* Fill) {
  return String(u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' height='10' fill='") +
         Fill + u"'/></svg>";
}

// Red with a blue bottom-right quarter.
const String Quartered =
    u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10' shape-rendering='crispEdges'>"
    u"<rect width='10' height='10' fill='red'/><rect x='5' y='5' width='5' height='5' fill='blue'/></svg>";

// Twice as wide as high, and asking to be stretched.
const String Wide =
    u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 10' preserveAspectRatio='none'>"
    u"<rect width='20' height='10' fill='lime'/></svg>";

TSVGCollectionItem* AddItem(TKxSVGImageList* List, const String& Text) {
  TSVGCollectionItem* item = List->GetItems()->Add();
  item->GetLines()->SetText(Text);
  return item;
}

TObjectPtr<TKxSVGImageList> NewList(int32_t Size, std::initializer_list<String> Texts = {}) {
  auto list = NewOwned<TKxSVGImageList>(nullptr);
  list->SetSize(Size, Size);
  for (const String& text : Texts) AddItem(list.get(), text);
  return list;
}

TObjectPtr<TBitmap> Image(TKxSVGImageList* List, int Index) {
  auto bitmap = NewOwned<TBitmap>();
  EXPECT_TRUE(List->GetBitmap(Index, bitmap.get()));
  return bitmap;
}

TObjectPtr<TBitmap> Filled(int32_t Size, uint32_t Colour) {
  auto bitmap = NewOwned<TBitmap>(Size, Size);
  for (int32_t y = 0; y < Size; ++y) std::fill_n(bitmap->ScanLine(y), Size, Colour);
  return bitmap;
}

::testing::AssertionResult Near(uint32_t Actual, uint32_t Expected, int Tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((Actual >> shift) & 0xFF) - int((Expected >> shift) & 0xFF)) > Tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << Actual << " is not near 0x" << Expected;
  return ::testing::AssertionSuccess();
}

uint32_t Gray(uint32_t Level) { return 0xFF000000u | Level * 0x010101u; }

// Counts the bitmaps generated.
class TCountingList : public TKxSVGImageList {
  KX_CLASS_REF(TCountingList, TKxSVGImageList, System::TComponentClassRef)
public:
  explicit TCountingList(System::TComponent* AOwner) : TKxSVGImageList(AOwner) {}
  TBitmap* GenerateBitmap(TSVGCollectionItem* Item, int32_t Width, int32_t Height) override {
    ++Generated;
    return TKxSVGImageList::GenerateBitmap(Item, Width, Height);
  }
  int Generated = 0;
};

// ---------------------------------------------------------------------------
// Items and their images

TEST(SVGImageList, TheUnitRegistersTheListForStreaming) {
  EXPECT_EQ(System::GetClass(u"TKxSVGImageList"), TKxSVGImageList::StaticClass());
}

TEST(SVGImageList, ImagesFollowItemsThroughAddChangeAndDelete) {
  auto list = NewList(8, {Square(u"red"), Square(u"blue")});
  EXPECT_EQ(list->GetColorDepth(), Vcl::TColorDepth::cd32Bit);
  EXPECT_EQ(list->GetQuality(), 1);
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_TRUE(Near(Image(list.get(), 0)->Pixels(4, 4), Red));
  EXPECT_TRUE(Near(Image(list.get(), 1)->Pixels(4, 4), Blue));

  list->GetItems()->GetItem(0)->GetLines()->SetText(Square(u"lime"));
  EXPECT_TRUE(Near(Image(list.get(), 0)->Pixels(4, 4), Green));
  TSVGCollectionItem* inserted = list->GetItems()->Insert(0);
  inserted->GetLines()->SetText(Square(u"blue"));
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_TRUE(Near(Image(list.get(), 0)->Pixels(4, 4), Blue));
  EXPECT_TRUE(Near(Image(list.get(), 1)->Pixels(4, 4), Green));

  list->GetItems()->Delete(1);
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_TRUE(Near(Image(list.get(), 1)->Pixels(4, 4), Blue));
  const int id = inserted->GetID();
  EXPECT_EQ(list->GetItems()->FindItemID(id), inserted);
  System::Free(inserted);  // freed, not deleted
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetItems()->FindItemID(id), nullptr);
  EXPECT_TRUE(Near(Image(list.get(), 0)->Pixels(4, 4), Blue));
}

TEST(SVGImageList, BackgroundAndQualityShapeTheBitmap) {
  auto list = NewList(8, {u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                          u"<circle cx='5' cy='5' r='3' fill='blue'/></svg>"});
  EXPECT_EQ(Image(list.get(), 0)->Pixels(0, 0), 0u);  // clNone: transparent
  list->SetBkColor(Vcl::clRed);
  list->RegenerateBitmaps();
  EXPECT_EQ(Image(list.get(), 0)->Pixels(0, 0), Red);
  EXPECT_TRUE(Near(Image(list.get(), 0)->Pixels(4, 4), Blue));
  // Supersampled, the edge pixels blend towards the background.
  for (int32_t quality : {1, 4}) {
    list->SetQuality(quality);
    TObjectPtr<TBitmap> image = Image(list.get(), 0);
    EXPECT_EQ(image->GetWidth(), 8);
    EXPECT_EQ(image->Pixels(0, 0), Red) << quality;
    EXPECT_TRUE(Near(image->Pixels(4, 4), Blue)) << quality;
  }
}

TEST(SVGImageList, QualityIsKeptBetweenOneAndEight) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {-3, 1}, {12, 8}, {8, 8}, {3, 3}};
  for (auto [given, kept] : cases) {
    auto list = NewList(4, {Square(u"red")});
    list->SetQuality(given);
    EXPECT_EQ(list->GetQuality(), kept) << given;
    EXPECT_EQ(list->GetCount(), 1);
  }
}

TEST(SVGImageList, ProportionalCentresAndOtherwiseStretches) {
  auto list = NewList(16, {Wide});
  TSVGCollectionItem* item = list->GetItems()->GetItem(0);
  // Centred: the 2:1 picture leaves the top and bottom rows empty, whatever
  // its preserveAspectRatio says.
  EXPECT_EQ(item->GetSVG()->GetAspectRatio()->GetAlign(), TSVGAlign::saXMidYMid);
  EXPECT_EQ(Image(list.get(), 0)->Pixels(0, 0), 0u);
  EXPECT_TRUE(Near(Image(list.get(), 0)->Pixels(8, 8), Green));
  item->SetProportional(false);
  EXPECT_TRUE(Near(Image(list.get(), 0)->Pixels(0, 0), Green));
  EXPECT_TRUE(Near(Image(list.get(), 0)->Pixels(14, 14), Green));
  item->SetProportional(true);
  EXPECT_EQ(Image(list.get(), 0)->Pixels(0, 0), 0u);
}

TEST(SVGImageList, OneSizeOrQualityChangeGeneratesEachItemOnce) {
  auto list = NewOwned<TCountingList>(nullptr);
  for (int i = 0; i < 5; ++i) AddItem(list.get(), Square(u"red"));
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"SetSize", [&] { list->SetSize(24, 24); }},
      {"SetWidth", [&] { list->SetWidth(20); }},
      {"SetQuality", [&] { list->SetQuality(2); }},
      {"RegenerateBitmaps", [&] { list->RegenerateBitmaps(); }},
  };
  for (const auto& [name, change] : changes) {
    list->Generated = 0;
    change();
    EXPECT_EQ(list->Generated, 5) << name;
    EXPECT_EQ(list->GetCount(), 5) << name;
  }
}

TEST(SVGImageList, EmptyLinesClearTheDocument) {
  auto list = NewList(8, {Square(u"red")});
  TSVGCollectionItem* item = list->GetItems()->GetItem(0);
  ASSERT_GT(item->GetSVG()->Count(), 0);
  item->GetLines()->Clear();
  EXPECT_EQ(item->GetSVG()->Count(), 0);
  EXPECT_EQ(Image(list.get(), 0)->Pixels(4, 4), 0u);

  // An embedded document without text copies over an item with text.
  auto source = NewList(8, {});
  TSVGCollectionItem* embedded = source->GetItems()->Add();
  embedded->SetEmbedSVGAsBinary(true);
  embedded->GetSVG()->LoadFromText(Square(u"blue"));
  item->GetLines()->SetText(Square(u"red"));
  item->Assign(embedded);
  EXPECT_TRUE(item->GetEmbedSVGAsBinary());
  EXPECT_EQ(item->GetLines()->Count(), 0);
  EXPECT_TRUE(Near(Image(list.get(), 0)->Pixels(4, 4), Blue));

  // Bad text still raises from the change.
  EXPECT_ANY_THROW(item->GetLines()->SetText(u"<svg"));
}

TEST(SVGImageList, ItemsOutsideAListChangeAndMoveIn) {
  auto* item = System::New<TSVGCollectionItem>(nullptr);
  item->GetLines()->SetText(Square(u"blue"));
  item->SetProportional(false);
  EXPECT_EQ(item->GetSVG()->GetAspectRatio()->GetAlign(), TSVGAlign::saNone);
  auto list = NewList(8);
  item->SetCollection(list->GetItems());
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_TRUE(Near(Image(list.get(), 0)->Pixels(4, 4), Blue));
  item->SetCollection(nullptr);
  EXPECT_EQ(list->GetCount(), 0);
  System::Free(item);
}

TEST(SVGImageList, DisplayNameIsTheTitle) {
  auto list = NewList(8, {Square(u"red")});
  TSVGCollectionItem* item = list->GetItems()->GetItem(0);
  EXPECT_EQ(item->GetDisplayName(), u"TSVGCollectionItem");
  item->GetLines()->SetText(u"<svg xmlns='http://www.w3.org/2000/svg'><title>Home</title></svg>");
  EXPECT_EQ(item->GetDisplayName(), u"Home");
}

// ---------------------------------------------------------------------------
// Grayscale

TEST(SVGImageList, GrayscaleIsTheRoundedLuminance) {
  const struct {
    uint32_t Pixel, Expected;
  } cases[] = {
      {0xFFFF0000, Gray(76)},  {0xFF00FF00, Gray(150)},  {0xFF0000FF, Gray(29)},
      {0xFFFFFFFF, Gray(255)}, {0x80800000, 0x80262626}, {0, 0},
  };
  auto bitmap = NewOwned<TBitmap>(int32_t(std::size(cases)), 1);
  for (size_t i = 0; i < std::size(cases); ++i) bitmap->ScanLine(0)[i] = cases[i].Pixel;
  MakeGrayscaleBitmap(bitmap.get(), 255);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(bitmap->ScanLine(0)[i], cases[i].Expected) << i;
  bitmap->ScanLine(0)[0] = 0xFFFFFFFF;
  MakeGrayscaleBitmap(bitmap.get(), 128);
  EXPECT_EQ(bitmap->ScanLine(0)[0], Gray(128));
  MakeGrayscaleBitmap(nullptr, 255);
  auto empty = NewOwned<TBitmap>(0, 3);
  MakeGrayscaleBitmap(empty.get(), 255);
}

// ---------------------------------------------------------------------------
// Drawing

TEST(SVGImageList, DrawsEnabledAsVectorsAndDisabledGray) {
  auto list = NewList(16, {Square(u"red"), Square(u"blue")});
  auto target = Filled(40, White);
  list->Draw(target->GetCanvas(), 10, 10, 0);
  EXPECT_TRUE(Near(target->Pixels(12, 12), Red));
  EXPECT_TRUE(Near(target->Pixels(24, 24), Red));
  EXPECT_EQ(target->Pixels(9, 9), White);
  EXPECT_EQ(target->Pixels(27, 27), White);

  // Two different disabled icons, one after the other, each its own gray.
  list->Draw(target->GetCanvas(), 0, 0, 0, false);
  list->Draw(target->GetCanvas(), 20, 20, 1, false);
  EXPECT_TRUE(Near(target->Pixels(8, 8), Gray(76)));
  EXPECT_TRUE(Near(target->Pixels(28, 28), Gray(29)));
  EXPECT_TRUE(Near(target->Pixels(18, 18), Red));  // the enabled one, not covered

  EXPECT_ANY_THROW(list->Draw(target->GetCanvas(), 0, 0, 2));
}

TEST(SVGImageList, EmbossedShowsHighlightBelowRightAndShadowOnEachBlackPixel) {
  // One black pixel at (5, 6) of a 16 x 16 icon.
  auto list = NewList(16, {u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16' "
                           u"shape-rendering='crispEdges'><rect x='5' y='6' width='1' height='1'/></svg>"});
  list->SetGrayscaleFactor(0);
  auto target = Filled(30, Blue);
  list->Draw(target->GetCanvas(), 4, 3, 0, false);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
      const uint32_t expected = x == 10 && y == 10 ? White : x == 9 && y == 9 ? 0xFFA0A0A0 : Blue;
      EXPECT_EQ(target->Pixels(x, y), expected);
    }
}

// A dependent list draws through its master at its own size: the disabled
// caches take each size they are drawn at.
TEST(SVGImageList, DisabledDrawingsAtEverySizeOfMasterAndDependents) {
  auto master = NewList(16, {Quartered});
  auto dependent = NewList(32);
  dependent->SetMasterImageList(master.get());
  for (uint8_t factor : {uint8_t(255), uint8_t(0)}) {
    SCOPED_TRACE(int(factor));
    master->SetGrayscaleFactor(factor);
    dependent->SetGrayscaleFactor(factor);
    for (TKxSVGImageList* list : {master.get(), dependent.get(), master.get()}) {
      const int32_t size = list->GetWidth();
      auto target = Filled(40, White);
      list->Draw(target->GetCanvas(), 0, 0, 0, false);
      // The blue quarter reaches the far corner of the icon's own size.
      const uint32_t corner = target->Pixels(size - 2, size - 2), inside = target->Pixels(1, 1);
      if (factor != 0) {
        EXPECT_TRUE(Near(corner, Gray(29))) << size;
        EXPECT_TRUE(Near(inside, Gray(76))) << size;
      } else {
        // Red and blue are both black in monochrome: the shadow covers the icon.
        EXPECT_EQ(corner, 0xFFA0A0A0u) << size;
        EXPECT_EQ(inside, 0xFFA0A0A0u) << size;
      }
      EXPECT_EQ(target->Pixels(size + 2, size + 2), White) << size;
    }
  }
}

// ---------------------------------------------------------------------------
// Master and dependent lists

TEST(SVGImageList, DependentsShowTheMasterItemsAtTheirOwnSize) {
  auto master = NewList(32, {Square(u"red"), Quartered});
  auto dependent = NewList(16, {Square(u"lime")});
  dependent->SetMasterImageList(master.get());
  EXPECT_EQ(dependent->GetItems()->Count(), 0);  // its own items are given up
  EXPECT_EQ(master->GetDependentImageListCount(), 1);
  EXPECT_EQ(master->GetDependentImageList(0), dependent.get());
  auto check = [&](int Count) {
    ASSERT_EQ(master->GetCount(), Count);
    ASSERT_EQ(dependent->GetCount(), Count);
    for (int i = 0; i < Count; ++i) {
      TObjectPtr<TBitmap> image = Image(dependent.get(), i), original = Image(master.get(), i);
      EXPECT_EQ(image->GetWidth(), 16);
      const int32_t m = master->GetWidth();
      EXPECT_TRUE(Near(image->Pixels(2, 2), original->Pixels(m / 8, m / 8))) << i;
      EXPECT_TRUE(Near(image->Pixels(13, 13), original->Pixels(m * 13 / 16, m * 13 / 16))) << i;
    }
  };
  check(2);
  AddItem(master.get(), Square(u"blue"));
  check(3);
  master->GetItems()->GetItem(0)->GetLines()->SetText(Square(u"blue"));
  check(3);
  master->SetSize(24, 24);
  master->SetQuality(2);
  master->GetItems()->Delete(1);
  check(2);
  dependent->SetQuality(3);
  check(2);

  // Drawing goes through the master at the dependent's size.
  auto target = Filled(40, White);
  dependent->Draw(target->GetCanvas(), 0, 0, 0);
  EXPECT_TRUE(Near(target->Pixels(14, 14), Blue));
  EXPECT_EQ(target->Pixels(17, 17), White);

  // An own item makes a dependent independent again.
  AddItem(dependent.get(), Square(u"red"));
  EXPECT_EQ(dependent->GetMasterImageList(), nullptr);
  EXPECT_EQ(master->GetDependentImageListCount(), 0);
  EXPECT_EQ(dependent->GetCount(), 1);
}

TEST(SVGImageList, CircularMastersRaiseAndChangeNothing) {
  auto a = NewList(16, {Square(u"red")});
  auto b = NewList(16);
  auto c = NewList(16);
  b->SetMasterImageList(a.get());
  c->SetMasterImageList(b.get());
  const std::pair<TKxSVGImageList*, TKxSVGImageList*> cases[] = {
      {a.get(), a.get()}, {a.get(), b.get()}, {a.get(), c.get()}, {b.get(), c.get()}, {c.get(), c.get()}};
  for (auto [list, master] : cases) {
    ExpectRaises<ESVGException>([&] { list->SetMasterImageList(master); }, u"Circular reference detected");
    EXPECT_EQ(a->GetMasterImageList(), nullptr);
    EXPECT_EQ(b->GetMasterImageList(), a.get());
    EXPECT_EQ(c->GetMasterImageList(), b.get());
    EXPECT_EQ(a->GetItems()->Count(), 1);
    EXPECT_EQ(a->GetCount(), 1);
    EXPECT_EQ(c->GetCount(), 1);
  }
  // The same master again changes nothing.
  b->SetMasterImageList(a.get());
  EXPECT_EQ(a->GetDependentImageListCount(), 1);
}

// Three lists in a chain (b depends on a, c on b) freed in every order.
TEST(SVGImageList, ListsFreedInEveryOrder) {
  std::array<int, 3> order = {0, 1, 2};
  do {
    SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
    std::array<TKxSVGImageList*, 3> lists = {NewList(16, {Square(u"red"), Square(u"blue")}).release(),
                                             NewList(8).release(), NewList(4).release()};
    lists[1]->SetMasterImageList(lists[0]);
    lists[2]->SetMasterImageList(lists[1]);
    for (int k : order) {
      System::Free(lists[size_t(k)]);
      lists[size_t(k)] = nullptr;
      for (TKxSVGImageList* list : lists) {
        if (!list) continue;
        TKxSVGImageList* master = list->GetMasterImageList();
        // A list that lost its master has nothing to show.
        if (list != lists[0] && !master) {
          EXPECT_EQ(list->GetCount(), 0);
        }
        if (master) {
          EXPECT_EQ(list->GetCount(), 2);
        }
        for (int d = 0; d < list->GetDependentImageListCount(); ++d)
          EXPECT_EQ(list->GetDependentImageList(d)->GetMasterImageList(), list);
      }
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SVGImageList, ListsOwnedByOneComponentAreFreedTogether) {
  auto owner = NewOwned<System::TComponent>(nullptr);
  auto* master = System::New<TKxSVGImageList>(owner.get());
  auto* dependent = System::New<TKxSVGImageList>(owner.get());
  AddItem(master, Square(u"red"));
  dependent->SetMasterImageList(master);
  auto* second = System::New<TKxSVGImageList>(owner.get());
  second->SetMasterImageList(dependent);
  EXPECT_EQ(second->GetCount(), 1);
  owner.reset();  // the last one first
}

TEST(SVGImageList, ItemsDeletedWhileTheImagesAreMade) {
  for (int victim : {0, 2}) {
    SCOPED_TRACE(victim);
    auto list = NewList(8, {Square(u"red"), Square(u"lime"), Square(u"blue")});
    bool done = false;
    // Item 1, while it is drawn, deletes another item once.
    list->GetItems()->GetItem(1)->GetSVG()->SetOnDrawing(
        [&](System::TObject*, System::TMatrix, TSVGCanvas*, System::TRectF, bool&) {
          if (std::exchange(done, true)) return;
          list->GetItems()->Delete(victim);
        });
    list->RegenerateBitmaps();
    EXPECT_TRUE(done);
    ASSERT_EQ(list->GetItems()->Count(), 2);
    ASSERT_EQ(list->GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
      auto expected = NewList(8, {});
      TObjectPtr<TBitmap> image = Image(list.get(), i);
      TObjectPtr<TBitmap> own(list->GenerateBitmap(list->GetItems()->GetItem(i), 0, 0));
      EXPECT_EQ(image->Pixels(4, 4), own->Pixels(4, 4)) << i;
    }
  }
}

// Runs Hook as the list makes the bitmap of item HookedItem (before drawing
// it, or after): once, or on every bitmap with Every.
class THookedList : public TKxSVGImageList {
  KX_CLASS_REF(THookedList, TKxSVGImageList, System::TComponentClassRef)
public:
  explicit THookedList(System::TComponent* AOwner) : TKxSVGImageList(AOwner) {}
  TBitmap* GenerateBitmap(TSVGCollectionItem* Item, int32_t Width, int32_t Height) override {
    const bool hooked = Hook && Item->GetIndex() == HookedItem;
    if (hooked && !After) RunHook();
    TObjectPtr<TBitmap> result(TKxSVGImageList::GenerateBitmap(Item, Width, Height));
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

TEST(SVGImageList, ItemsChangedWhileTheImagesAreMade) {
  // A master and its dependent, both supersampled, make their images again
  // at a new size (or one image, for an item's change); meanwhile the list's
  // own hook, or an item's drawing event, changes an item (made already,
  // being made, or still to come) or resizes the list once more. Both lists
  // end with one image per item at their size, each showing its item as it
  // is now.
  enum TWhere { Before, After, Drawing };
  enum TTrigger { MasterSize, DependentSize, ItemChange };
  const struct {
    const char* Name;
    TTrigger Trigger;
    int HookedItem;
    TWhere Where;
    int Changed;  // the item changed; -1: the list is resized again
  } cases[] = {
      {"a later item", MasterSize, 0, Before, 2},
      {"the item being made", MasterSize, 1, After, 1},
      {"an item made", MasterSize, 2, After, 0},
      {"a later item, as the dependent makes its images", DependentSize, 0, Before, 3},
      {"a later item, from a drawing event", MasterSize, 1, Drawing, 3},
      {"the size, from a drawing event", MasterSize, 1, Drawing, -1},
      {"the dependent's size, from a drawing event", DependentSize, 0, Drawing, -1},
      {"the item whose image is made again", ItemChange, 1, After, 1},
  };
  constexpr uint32_t Yellow = 0xFFFFFF00;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto master = NewOwned<THookedList>(nullptr);
    auto dependent = NewOwned<THookedList>(nullptr);
    std::vector<uint32_t> colours = {Red, Green, Blue, White};
    for (const char16_t* fill : {u"red", u"lime", u"blue", u"white"}) AddItem(master.get(), Square(fill));
    master->SetSize(8, 8);
    dependent->SetSize(16, 16);
    master->SetQuality(2);
    dependent->SetQuality(2);
    dependent->SetMasterImageList(master.get());
    THookedList* resized = c.Trigger == DependentSize ? dependent.get() : master.get();
    bool done = false;
    std::function<void()> action = [&] {
      done = true;
      if (c.Changed < 0) return resized->SetSize(20, 20);
      master->GetItems()->GetItem(c.Changed)->GetLines()->SetText(Square(u"yellow"));
      colours[size_t(c.Changed)] = Yellow;
    };
    if (c.Where == Drawing) {
      master->GetItems()
          ->GetItem(c.HookedItem)
          ->GetSVG()
          ->SetOnDrawing([&](System::TObject*, System::TMatrix, TSVGCanvas*, System::TRectF, bool&) {
            if (action) std::exchange(action, nullptr)();
          });
    } else {
      resized->Hook = action;
      resized->HookedItem = c.HookedItem;
      resized->After = c.Where == After;
    }
    if (c.Trigger == ItemChange) {
      master->GetItems()->GetItem(1)->GetLines()->SetText(Square(u"blue"));
      if (colours[1] != Yellow) colours[1] = Blue;
    } else {
      resized->SetSize(12, 12);
    }
    ASSERT_TRUE(done);
    for (TKxSVGImageList* list :
         {static_cast<TKxSVGImageList*>(master.get()), static_cast<TKxSVGImageList*>(dependent.get())}) {
      ASSERT_EQ(list->GetCount(), 4) << (list == master.get() ? "master" : "dependent");
      for (int i = 0; i < 4; ++i) {
        TObjectPtr<TBitmap> image = Image(list, i);
        EXPECT_EQ(image->GetWidth(), list->GetWidth());
        EXPECT_TRUE(Near(image->Pixels(image->GetWidth() / 2, image->GetHeight() / 2), colours[size_t(i)]))
            << (list == master.get() ? "master " : "dependent ") << i;
      }
    }
  }
}

TEST(SVGImageList, ItemsGoneWhileTheirImagesAreMade) {
  // The master's hook, as it makes the image of an item, deletes that item
  // or clears the items inside an update of the items that ends only after
  // the list is done, or frees the dependent list; the hook runs as the
  // item's image is made for a change of the item, for a new size, or for a
  // new item. The lists never touch the item again, and end with one image
  // per remaining item.
  enum TTrigger { ItemChange, NewSize, NewItem };
  enum TAction { DeleteIt, ClearAll, FreeDependent };
  const struct {
    const char* Name;
    TTrigger Trigger;
    TAction Action;
  } cases[] = {
      {"deleted as it changes", ItemChange, DeleteIt},
      {"deleted as the list is resized", NewSize, DeleteIt},
      {"deleted as it arrives", NewItem, DeleteIt},
      {"cleared as it changes", ItemChange, ClearAll},
      {"cleared as the list is resized", NewSize, ClearAll},
      {"cleared as it arrives", NewItem, ClearAll},
      {"the dependent freed as it changes", ItemChange, FreeDependent},
      {"the dependent freed as the list is resized", NewSize, FreeDependent},
      {"the dependent freed as it arrives", NewItem, FreeDependent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto master = NewOwned<THookedList>(nullptr);
    TObjectPtr<TKxSVGImageList> dependent = NewList(16);
    std::vector<uint32_t> colours = {Red, Green, Blue};
    for (const char16_t* fill : {u"red", u"lime", u"blue"}) AddItem(master.get(), Square(fill));
    master->SetSize(8, 8);
    dependent->SetMasterImageList(master.get());
    TSVGCollection* items = master->GetItems();
    const int hooked = c.Trigger == NewItem ? 3 : 1;
    bool updating = false;
    master->HookedItem = hooked;
    master->After = true;
    master->Hook = [&] {
      if (c.Action == FreeDependent) return dependent.reset();
      items->BeginUpdate();
      updating = true;
      if (c.Action == ClearAll) {
        colours.clear();
        return items->Clear();
      }
      colours.erase(colours.begin() + hooked);
      items->Delete(hooked);
    };
    if (c.Trigger == ItemChange) {
      colours[1] = White;
      items->GetItem(1)->GetLines()->SetText(Square(u"white"));
    } else if (c.Trigger == NewSize) {
      master->SetSize(12, 12);
    } else {
      colours.push_back(0);  // an empty item: nothing drawn
      // The hook may free the new item before Add returns it.
      static_cast<System::TCollection*>(items)->Add();
    }
    EXPECT_FALSE(master->Hook) << "the hook did not run";
    if (updating) items->EndUpdate();
    ASSERT_EQ(items->Count(), int(colours.size()));
    for (TKxSVGImageList* list : {static_cast<TKxSVGImageList*>(master.get()), dependent.get()}) {
      if (!list) continue;
      ASSERT_EQ(list->GetCount(), items->Count()) << (list == master.get() ? "master" : "dependent");
      for (int i = 0; i < list->GetCount(); ++i)
        EXPECT_TRUE(Near(Image(list, i)->Pixels(list->GetWidth() / 2, list->GetHeight() / 2), colours[size_t(i)])) << i;
    }
  }
}

TEST(SVGImageList, AChangeHandlerThatDeletesTheItemItHearsOf) {
  // The master's change handler deletes the item whose image was just added
  // or replaced, inside an update of the items that ends only after the
  // lists are done: neither list touches the item again, and both end with
  // one image per remaining item.
  for (bool arriving : {true, false}) {
    SCOPED_TRACE(arriving ? "as it arrives" : "as it changes");
    TObjectPtr<TKxSVGImageList> master = NewList(8, {Square(u"red"), Square(u"lime"), Square(u"blue")});
    TObjectPtr<TKxSVGImageList> dependent = NewList(16);
    dependent->SetMasterImageList(master.get());
    TSVGCollection* items = master->GetItems();
    const int victim = arriving ? 3 : 1;
    bool armed = true, updating = false;
    master->SetOnChange([&](System::TObject*) {
      if (!armed || items->Count() <= victim) return;
      armed = false;
      items->BeginUpdate();
      updating = true;
      items->Delete(victim);
    });
    if (arriving)
      static_cast<System::TCollection*>(items)->Add();  // freed before Add returns it
    else
      items->GetItem(victim)->GetLines()->SetText(Square(u"white"));
    EXPECT_FALSE(armed);
    if (updating) items->EndUpdate();
    const std::vector<uint32_t> colours = arriving ? std::vector{Red, Green, Blue} : std::vector{Red, Blue};
    for (TKxSVGImageList* list : {master.get(), dependent.get()}) {
      ASSERT_EQ(list->GetCount(), int(colours.size()));
      for (int i = 0; i < list->GetCount(); ++i)
        EXPECT_TRUE(Near(Image(list, i)->Pixels(list->GetWidth() / 2, list->GetHeight() / 2), colours[size_t(i)])) << i;
    }
  }
}

TEST(SVGImageList, AHookThatChangesAnItemOnEveryImageEnds) {
  // The master's hook changes an item (the one being made, one made
  // already, or one still to come) every time it makes an image: the
  // images are made again a few times only, and both lists end with one
  // image per item, each of its item in one of the colours it had.
  constexpr int Limit = 200;  // far more images than any bound of remakes
  const struct {
    const char* Name;
    bool Regenerate;  // a new size, else a change of item 1
    int Changed;
  } cases[] = {
      {"the item being made, as it changes", false, 1},
      {"the item being made, as the list is resized", true, 1},
      {"an item made, as the list is resized", true, 0},
      {"an item still to come, as the list is resized", true, 2},
  };
  constexpr uint32_t Yellow = 0xFFFFFF00;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto master = NewOwned<THookedList>(nullptr);
    TObjectPtr<TKxSVGImageList> dependent = NewList(16);
    for (const char16_t* fill : {u"red", u"lime", u"blue"}) AddItem(master.get(), Square(fill));
    master->SetSize(8, 8);
    dependent->SetMasterImageList(master.get());
    int generations = 0;
    bool yellow = false;
    master->HookedItem = 1;
    master->Every = true;
    master->Hook = [&] {
      // Past the limit the hook stops changing, so that a list that never
      // stops making images still ends and fails here.
      if (++generations > Limit) return;
      yellow = !yellow;
      master->GetItems()->GetItem(c.Changed)->GetLines()->SetText(Square(yellow ? u"yellow" : u"white"));
    };
    if (c.Regenerate)
      master->SetSize(12, 12);
    else
      master->GetItems()->GetItem(1)->GetLines()->SetText(Square(u"white"));
    master->Hook = nullptr;
    EXPECT_LE(generations, Limit);
    std::vector<std::vector<uint32_t>> colours = {{Red}, {Green}, {Blue}};
    colours[size_t(c.Changed)] = {Yellow, White};
    if (!c.Regenerate) colours[1] = {Yellow, White};
    for (TKxSVGImageList* list : {static_cast<TKxSVGImageList*>(master.get()), dependent.get()}) {
      ASSERT_EQ(list->GetCount(), 3) << (list == master.get() ? "master" : "dependent");
      for (int i = 0; i < 3; ++i) {
        TObjectPtr<TBitmap> image = Image(list, i);
        const uint32_t middle = image->Pixels(image->GetWidth() / 2, image->GetHeight() / 2);
        const std::vector<uint32_t>& expected = colours[size_t(i)];
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](uint32_t e) { return bool(Near(middle, e)); }))
            << (list == master.get() ? "master " : "dependent ") << i << std::hex << " shows 0x" << middle;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Assign and streaming

TEST(SVGImageList, AssignCopiesQualitySizeAndItems) {
  auto source = NewList(12, {Square(u"red"), Square(u"blue")});
  source->SetQuality(3);
  auto target = NewList(16, {Square(u"lime")});
  auto master = NewList(16, {Square(u"lime")});
  target->SetMasterImageList(master.get());
  target->Assign(source.get());
  source.reset();
  EXPECT_EQ(target->GetMasterImageList(), nullptr);
  EXPECT_EQ(master->GetDependentImageListCount(), 0);
  EXPECT_EQ(target->GetQuality(), 3);
  EXPECT_EQ(target->GetWidth(), 12);
  ASSERT_EQ(target->GetItems()->Count(), 2);
  ASSERT_EQ(target->GetCount(), 2);
  EXPECT_TRUE(Near(Image(target.get(), 1)->Pixels(6, 6), Blue));
}

TEST(SVGImageList, StreamsItemsWithoutBitmapsAndRegeneratesAfterReading) {
  auto source = NewList(12, {Square(u"red")});
  source->SetQuality(2);
  TSVGCollectionItem* embedded = source->GetItems()->Add();
  embedded->SetEmbedSVGAsBinary(true);
  embedded->SetProportional(false);
  embedded->GetSVG()->LoadFromText(Wide);
  const KxTest::Bytes data = KxTest::WriteRoot(source.get());
  const std::string text(data.begin(), data.end());
  EXPECT_NE(text.find("SVGX"), std::string::npos);
  const size_t at = KxTest::BinaryPropertyLengthAt(data, "Bitmap");
  ASSERT_NE(at, std::string::npos);
  int32_t length = -1;
  std::memcpy(&length, &data[at], 4);
  EXPECT_EQ(length, 0);  // no image data

  auto target = NewOwned<TCountingList>(nullptr);
  int changes = 0;
  target->SetOnChange([&](System::TObject*) { ++changes; });
  KxTest::ReadRoot(data, target.get());
  EXPECT_GT(changes, 0);
  EXPECT_EQ(target->GetQuality(), 2);
  EXPECT_EQ(target->GetWidth(), 12);
  ASSERT_EQ(target->GetItems()->Count(), 2);
  ASSERT_EQ(target->GetCount(), 2);
  EXPECT_TRUE(target->GetItems()->GetItem(1)->GetEmbedSVGAsBinary());
  EXPECT_FALSE(target->GetItems()->GetItem(1)->GetProportional());
  EXPECT_TRUE(Near(Image(target.get(), 0)->Pixels(6, 6), Red));
  // The embedded document comes back through its binary form, and its
  // image is made from what was read.
  TSVGDocument* read = target->GetItems()->GetItem(1)->GetSVG();
  ASSERT_EQ(read->Count(), 1);
  EXPECT_EQ(read->GetItem(0)->ClassName(), u"TSVGRectangle");
  TObjectPtr<TBitmap> made(target->GenerateBitmap(target->GetItems()->GetItem(1), 0, 0));
  EXPECT_EQ(Image(target.get(), 1)->Pixels(6, 6), made->Pixels(6, 6));
}

TEST(SVGImageList, AChangeHandlerThatRaisesAsAnItemArrivesAddsNothing) {
  // The new item's image is made and the list reports the change, which
  // raises: the item leaves again with its image, and Add passes the error on.
  auto list = NewList(8, {Square(u"red")});
  bool raise = true;
  list->SetOnChange([&](System::TObject*) {
    if (std::exchange(raise, false)) throw System::Exception(u"refused");
  });
  EXPECT_THROW(list->GetItems()->Add(), System::Exception);
  EXPECT_FALSE(raise);
  EXPECT_EQ(list->GetItems()->Count(), 1);
  EXPECT_EQ(list->GetCount(), 1);
  AddItem(list.get(), Square(u"blue"));
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_TRUE(Near(Image(list.get(), 1)->Pixels(4, 4), Blue));
}

TEST(SVGImageList, AMasterIsStoredByNameAndFoundAgainWhenTheFormIsRead) {
  // A form with a master of two items and a dependent of another size,
  // written and read back in either creation order: the dependent takes the
  // master read with it, has no items of its own, and shows the master's.
  for (bool dependentFirst : {false, true}) {
    SCOPED_TRACE(dependentFirst);
    System::TMemoryStream stream;
    {
      TObjectPtr<System::TComponent> form = NewOwned<System::TComponent>(nullptr);
      form->SetName(u"Form");
      TKxSVGImageList* dependent = nullptr;
      if (dependentFirst) dependent = System::New<TKxSVGImageList>(form.get());
      auto* master = System::New<TKxSVGImageList>(form.get());
      if (!dependentFirst) dependent = System::New<TKxSVGImageList>(form.get());
      master->SetName(u"Master");
      master->SetSize(8, 8);
      AddItem(master, Square(u"red"));
      AddItem(master, Square(u"blue"));
      dependent->SetName(u"Dependent");
      dependent->SetSize(20, 20);
      dependent->SetMasterImageList(master);
      stream.WriteComponent(form.get());
    }
    stream.SetPosition(0);
    TObjectPtr<System::TComponent> form = NewOwned<System::TComponent>(nullptr);
    stream.ReadComponent(form.get());
    auto* master = dynamic_cast<TKxSVGImageList*>(form->FindComponent(u"Master"));
    auto* dependent = dynamic_cast<TKxSVGImageList*>(form->FindComponent(u"Dependent"));
    ASSERT_TRUE(master && dependent);
    EXPECT_EQ(dependent->GetMasterImageList(), master);
    ASSERT_EQ(master->GetDependentImageListCount(), 1);
    EXPECT_EQ(master->GetDependentImageList(0), dependent);
    EXPECT_EQ(dependent->GetItems()->Count(), 0);
    ASSERT_EQ(dependent->GetCount(), 2);
    EXPECT_EQ(dependent->GetWidth(), 20);
    EXPECT_TRUE(Near(Image(dependent, 1)->Pixels(10, 10), Blue));
    // Freeing the master first leaves the dependent without one.
    System::Free(master);
    EXPECT_EQ(dependent->GetMasterImageList(), nullptr);
  }
}

}  // namespace
