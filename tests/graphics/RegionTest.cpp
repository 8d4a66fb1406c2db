/*
 * Tests the region wrapper over the flat API by painting into a 40 x 40 bitmap and reading single
 * pixels back. The fixture builds bitmap, graphics, device context and canvas in SetUp and
 * releases them in reverse order in TearDown. Each test makes regions owned by that canvas, fills
 * them with ink either directly through Paint or through the canvas clip through PaintThroughClip,
 * then checks chosen pixels with Inked. A parameterised suite checks every combine mode against
 * set operations, and other tests cover the owner rule, data round trips, change events and the
 * clip view.
 */
#include <gtest/gtest.h>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/vcl/Vcl.Consts.h"

using namespace Kx;
using namespace System;
using namespace GdiPlus;

namespace {

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kInk = 0xFF0000FF;

// A white 40 x 40 bitmap and a canvas over it.
class RegionTest : public ::testing::Test {
protected:
  // The bitmap is cleared to white before the canvas is made, so any pixel not painted later reads
  // as white and Inked returns false for it.
  void SetUp() override {
    ASSERT_EQ(GdipCreateBitmapFromScan0(40, 40, 0, PixelFormat32bppARGB, nullptr, &FBitmap), Ok);
    ASSERT_EQ(GdipGetImageGraphicsContext(FBitmap, &FSurface), Ok);
    GdipGraphicsClear(FSurface, kWhite);
    GdipGetDC(FSurface, &FDC);
    FCanvas = New<TKxGPCanvas>(FDC);
  }
  // Steps run in reverse of SetUp: the canvas goes before the DC it draws on, and the DC is
  // released before its graphics is deleted.
  void TearDown() override {
    Free(FCanvas);
    GdipReleaseDC(FSurface, FDC);
    GdipDeleteGraphics(FSurface);
    GdipDisposeImage(FBitmap);
  }
  // Fills the region with ink.
  void Paint(TKxGPRegion* region) {
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(kInk, &brush);
    GdipFillRegion(FCanvas->GetHandle(), brush, region->RegionHandle());
    GdipDeleteBrush(brush);
  }
  // Fills the whole bitmap through the canvas, so only the clip gets ink.
  void PaintThroughClip() {
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(kInk, &brush);
    GdipFillRectangle(FCanvas->GetHandle(), brush, 0, 0, 40, 40);
    GdipDeleteBrush(brush);
  }
  // The comparison is exact, so a pixel blended between ink and white counts as not inked.
  bool Inked(int x, int y) {
    ARGB c = 0;
    GdipBitmapGetPixel(FBitmap, x, y, &c);
    return c == kInk;
  }

  GpBitmap* FBitmap = nullptr;
  GpGraphics* FSurface = nullptr;
  HDC FDC = nullptr;
  TKxGPCanvas* FCanvas = nullptr;
};

// Rectangles are half-open. For example, [10,20) covers pixels 10 to 19, so (19,19) is inked and
// (20,20) is not, while the bounds still report the edge 20.
TEST_F(RegionTest, IntegerAndFloatRectanglesCoverTheSameSquare) {
  auto* a = New<TKxGPRegion>(FCanvas, TRect(10, 10, 20, 20));
  auto* b = New<TKxGPRegion>(FCanvas, TRectF(10, 10, 20, 20));
  EXPECT_TRUE(a->Equals(b));
  Paint(a);
  EXPECT_TRUE(Inked(10, 10));
  EXPECT_TRUE(Inked(19, 19));
  EXPECT_FALSE(Inked(20, 20));
  EXPECT_FALSE(Inked(9, 15));
  EXPECT_EQ(a->GetBounds(), TRectF(10, 10, 20, 20));
  Free(a);
  Free(b);
}

// Each flag is the expected ink at one probe point in one of four zones: only in A, only in B, in
// both, or in neither.
struct CombineCase {
  TKxGPRegionCombineMode Mode;
  bool InAOnly, InBOnly, InBoth, InNeither;
};

class RegionCombineTest : public RegionTest, public ::testing::WithParamInterface<CombineCase> {};

TEST_P(RegionCombineTest, CombinesLikeSetOperations) {
  const CombineCase& c = GetParam();
  // A = [0,20) x [0,20), B = [10,30) x [10,30).
  auto* region = New<TKxGPRegion>(FCanvas, TRectF(0, 0, 20, 20));
  // The combine modes act as set operations. For example, cmExclude keeps A minus B, so only (5,5)
  // is inked. cmComplement keeps B minus A, so only (25,25) is inked.
  region->Combine(TRectF(10, 10, 30, 30), c.Mode);
  Paint(region);
  EXPECT_EQ(Inked(5, 5), c.InAOnly);
  EXPECT_EQ(Inked(25, 25), c.InBOnly);
  EXPECT_EQ(Inked(15, 15), c.InBoth);
  // (35,5) lies outside both squares, so every mode must leave it white.
  EXPECT_EQ(Inked(35, 5), c.InNeither);
  Free(region);
}

INSTANTIATE_TEST_SUITE_P(Modes, RegionCombineTest,
                         ::testing::Values(CombineCase{TKxGPRegionCombineMode::cmReplace, false, true, true, false},
                                           CombineCase{TKxGPRegionCombineMode::cmIntersect, false, false, true, false},
                                           CombineCase{TKxGPRegionCombineMode::cmUnion, true, true, true, false},
                                           CombineCase{TKxGPRegionCombineMode::cmXor, true, true, false, false},
                                           CombineCase{TKxGPRegionCombineMode::cmExclude, true, false, false, false},
                                           CombineCase{TKxGPRegionCombineMode::cmComplement, false, true, false,
                                                       false}));

TEST_F(RegionTest, RegionsNeedAnOwnerCanvas) {
  try {
    // The constructor raises before it returns, so FAIL is reached only if no exception is thrown.
    New<TKxGPRegion>(nullptr, TRectF(0, 0, 1, 1));
    FAIL();
  } catch (const EGDIPException& e) {
    EXPECT_EQ(e.Message(), u"TKxGPRegion has no owner");
  }
}

TEST_F(RegionTest, QueriesAfterTheCanvasIsGoneRaiseButEditsStillWork) {
  // A region held through an interface outlives its canvas, without owner.
  auto* region = New<TKxGPRegion>(FCanvas, TRectF(0, 0, 10, 10));
  TIntfPtr<IInterface> keep(region);
  // FCanvas is set to null after the free, so TearDown does not free the canvas a second time.
  Free(FCanvas);
  FCanvas = nullptr;
  EXPECT_EQ(region->GetOwner(), nullptr);
  // Edits still succeed without an owner, and Clone yields a copy that also has no owner.
  region->Translate(5.0f, 5.0f);
  region->Combine(TRectF(0, 0, 1, 1), TKxGPRegionCombineMode::cmUnion);
  EXPECT_FALSE(region->GetData().empty());
  TKxGPRegion* copy = region->Clone();
  EXPECT_EQ(copy->GetOwner(), nullptr);
  // Each lambda runs one query. Every one of them must raise the same no-owner message.
  for (auto query : std::initializer_list<void (*)(TKxGPRegion*)>{
           [](TKxGPRegion* r) { r->GetBounds(); }, [](TKxGPRegion* r) { r->IsEmpty(); },
           [](TKxGPRegion* r) { r->IsVisible(TPointF(1, 1)); }, [](TKxGPRegion* r) { r->GetHRGN(); },
           [](TKxGPRegion* r) { r->GetRegionScans(); }}) {
    try {
      query(region);
      FAIL() << "a query without canvas must raise";
    } catch (const EGDIPException& e) {
      EXPECT_EQ(e.Message(), u"TKxGPRegion has no owner");
    }
  }
  Free(copy);
  keep.Reset();
  // A fresh canvas over the same DC gives TearDown a canvas to free.
  FCanvas = New<TKxGPCanvas>(FDC);
}

TEST_F(RegionTest, DataRoundTripsAndBoundsAreEdges) {
  auto* region = New<TKxGPRegion>(FCanvas, TRectF(1, 2, 11, 22));
  // Joining two separate rectangles gives a region that reports two scans, as checked below.
  region->Combine(TRect(30, 30, 35, 35), TKxGPRegionCombineMode::cmUnion);
  auto* copy = New<TKxGPRegion>(FCanvas, region->GetData());
  EXPECT_TRUE(copy->Equals(region));
  auto* box = New<TKxGPRegion>(FCanvas, TRectF(1, 2, 11, 22));
  EXPECT_EQ(box->GetBounds(), TRectF(1, 2, 11, 22));
  Free(box);
  EXPECT_EQ(region->GetRegionScans().size(), 2u);
  // Clear leaves the region empty, and MakeInfinite then sets it back to infinite.
  region->Clear();
  EXPECT_TRUE(region->IsEmpty());
  region->MakeInfinite();
  EXPECT_TRUE(region->IsInfinite());
  Free(copy);
  Free(region);
}

TEST_F(RegionTest, ChangesFireTheChangeEvent) {
  auto* region = New<TKxGPRegion>(FCanvas);
  int changes = 0;
  region->SetOnChange([&](TObject*) { ++changes; });
  region->Combine(TRectF(0, 0, 5, 5), TKxGPRegionCombineMode::cmReplace);
  region->Translate(1, 1);
  // There are three edits, so the event fires three times. The bounds go from [0,5) to [1,6) after
  // the translate, then to [2,12) after scaling by 2.
  region->ApplyMatrix(TMatrix::CreateScaling(2, 2));
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(region->GetBounds(), TRectF(2, 2, 12, 12));
  Free(region);
}

TEST_F(RegionTest, TheCanvasClipIsARegionView) {
  TKxGPRegion* clip = FCanvas->GetClipRegion();
  EXPECT_FALSE(clip->IsInfinite());  // never reported, even without clipping
  clip->SetBounds(TRectF(0, 0, 10, 10));
  EXPECT_EQ(FCanvas->GetClipRect(), TRect(0, 0, 10, 10));
  EXPECT_TRUE(clip->IsVisible(TPointF(5, 5)));
  EXPECT_FALSE(clip->IsVisible(TPoint(15, 15)));

  // Saving and restoring the graphics state restores the clip.
  const GraphicsState state = FCanvas->SaveCurrentState();
  // Intersecting [0,10) with [5,20) on each axis leaves [5,10).
  clip->Combine(TRectF(5, 5, 20, 20), TKxGPRegionCombineMode::cmIntersect);
  EXPECT_EQ(FCanvas->GetClipRect(), TRect(5, 5, 10, 10));
  FCanvas->RestoreCurrentState(state);
  EXPECT_EQ(FCanvas->GetClipRect(), TRect(0, 0, 10, 10));

  PaintThroughClip();
  EXPECT_TRUE(Inked(9, 9));
  // (10,10) is outside the [0,10) clip, so the full-bitmap fill does not reach it.
  EXPECT_FALSE(Inked(10, 10));

  // A copy of the clip is a plain region of the same area.
  TKxGPRegion* copy = clip->Clone();
  // The clone is a plain TKxGPRegion and not the clip's own class.
  EXPECT_EQ(copy->ClassType(), TKxGPRegion::StaticClass());
  EXPECT_TRUE(clip->Equals(copy));
  EXPECT_EQ(clip->GetRegionScans().size(), 1u);

  clip->Clear();  // removes clipping
  // Once clipping is removed, the whole surface is visible, so the clip is not empty and (30,30)
  // is visible.
  EXPECT_FALSE(clip->IsEmpty());
  EXPECT_TRUE(clip->IsVisible(TPointF(30, 30)));
  clip->Assign(copy);  // the clip becomes the region again
  EXPECT_FALSE(clip->IsVisible(TPointF(30, 30)));
  // The clip view refuses MakeInfinite with EInvalidOperation.
  EXPECT_THROW(clip->MakeInfinite(), EInvalidOperation);
  Free(copy);
}

}  // namespace

namespace {

TEST(RegionWithoutGraphics, AFailedCopyOfTheClipLeavesNothingBehind) {
  // A canvas whose graphics cannot be made: copying its clip fails.
  TKxGPCanvas* canvas = New<TKxGPCanvas>(nullptr);
  // Building a region from a null region handle raises EGDIPException.
  EXPECT_THROW(New<TKxGPRegion>(canvas, static_cast<GpRegion*>(nullptr)), EGDIPException);
  EXPECT_THROW(canvas->GetClipRegion()->GetData(), EGDIPException);
  Free(canvas);
}

}  // namespace
