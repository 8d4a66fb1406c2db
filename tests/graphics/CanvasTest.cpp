/*
 * Tests for TKxGPCanvas, a canvas over a GDI+ graphics that it creates only when first needed. The
 * fixture builds a 32 x 32 bitmap, a graphics over it and that graphics' device context, and each
 * canvas is made on that context. A TCallRecorder, active only inside a TRecordingScope, records
 * the GDI+ flat calls by name with their arguments and can make a named call fail with a chosen
 * status. The tests cover when settings are pushed to GDI+, which objects the canvas owns, copying
 * between canvases, and the pool of save states with what a restore reads back from GDI+.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusRecorder.h"
#include "platform/vcl/Vcl.Consts.h"
#include "platform/vcl/Vcl.Graphics.h"

using namespace Kx;
using namespace System;
using namespace GdiPlus;

namespace {

// A 32 x 32 ARGB bitmap with a graphics over it; the graphics doubles as the
// device context a canvas is created on.
class CanvasTest : public ::testing::Test {
protected:
  // Each step needs the one before it: the graphics is taken from the bitmap and the device
  // context from that graphics. A failed ASSERT ends SetUp, so the test body does not run.
  void SetUp() override {
    ASSERT_EQ(GdipCreateBitmapFromScan0(32, 32, 0, PixelFormat32bppARGB, nullptr, &FBitmap), Ok);
    ASSERT_EQ(GdipGetImageGraphicsContext(FBitmap, &FSurface), Ok);
    ASSERT_EQ(GdipGetDC(FSurface, &FDC), Ok);
  }
  // Undoes SetUp in reverse order: the context is released before its graphics is deleted, and the
  // graphics before the bitmap it draws on.
  void TearDown() override {
    GdipReleaseDC(FSurface, FDC);
    GdipDeleteGraphics(FSurface);
    GdipDisposeImage(FBitmap);
  }
  // The canvas is made on the fixture's device context and must be given to Free by the caller. It
  // calls no GDI+ until something needs its graphics.
  TKxGPCanvas* NewCanvas() { return New<TKxGPCanvas>(FDC); }

  // The pixels that a canvas on FDC ends up drawing into, read back by the drawing test.
  GpBitmap* FBitmap = nullptr;
  GpGraphics* FSurface = nullptr;
  HDC FDC = nullptr;
};

// The order in which a newly created graphics receives all eight stored settings. Any change to
// the canvas's push order has to be made here too.
const std::vector<std::string> kPushOrder = {
    "GdipSetPixelOffsetMode", "GdipSetTextRenderingHint", "GdipSetCompositingQuality", "GdipSetSmoothingMode",
    "GdipSetTextContrast",    "GdipSetCompositingMode",   "GdipSetInterpolationMode",  "GdipSetPageScale"};

// Making a canvas, storing a setting and freeing it, with no graphics ever needed, must leave the
// recorder empty.
TEST_F(CanvasTest, MakesNoCallUntilTheGraphicsIsNeeded) {
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    TKxGPCanvas* canvas = NewCanvas();
    EXPECT_FALSE(canvas->HandleAllocated());
    canvas->SetPageUnit(TKxGPUnit::uPixel);  // stored only
    Free(canvas);
  }
  EXPECT_TRUE(recorder.Names().empty());
}

// smDefault equals the stored value, so nothing happens. smAntiAlias differs, which creates the
// graphics, pushes the eight stored settings and then the setter's own value: 1 + 8 + 1 = 10
// names.
TEST_F(CanvasTest, ANewSettingCreatesTheGraphicsAndPushesAllEightInOrder) {
  TKxGPCanvas* canvas = NewCanvas();
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    canvas->SetSmoothingMode(TKxGPSmoothingMode::smDefault);  // unchanged: nothing
    EXPECT_TRUE(recorder.Names().empty());
    canvas->SetSmoothingMode(TKxGPSmoothingMode::smAntiAlias);
  }
  std::vector<std::string> expected = {"GdipCreateFromHDC"};
  expected.insert(expected.end(), kPushOrder.begin(), kPushOrder.end());
  expected.push_back("GdipSetSmoothingMode");  // the setter's own push
  EXPECT_EQ(recorder.Names(), expected);
  // Int(1) and Float(1) read the value passed after the graphics handle: the new mode, and the
  // default page scale of 1.0.
  EXPECT_EQ(recorder.CallsTo("GdipSetSmoothingMode")[0].Int(1), SmoothingModeAntiAlias);
  EXPECT_EQ(recorder.CallsTo("GdipSetPageScale")[0].Float(1), 1.0);
  Free(canvas);
}

// GdiPlus's InterpolationModeInvalid is negative, so the recorded argument only matches if the
// mode reaches GDI+ as a signed int. The injected InvalidParameter turns into an EGDIPException.
TEST_F(CanvasTest, QualityModesReachGdiPlusAsSignedValues) {
  TKxGPCanvas* canvas = NewCanvas();
  // The graphics is created before recording, so the scope sees only the setter's own call.
  canvas->GetHandle();
  TCallRecorder recorder;
  recorder.InjectFailure("GdipSetInterpolationMode", InvalidParameter);
  {
    TRecordingScope scope(recorder);
    EXPECT_THROW(canvas->SetInterpolationMode(TKxGPInterpolationMode::imInvalid), EGDIPException);
  }
  EXPECT_EQ(recorder.CallsTo("GdipSetInterpolationMode")[0].Int(1), InterpolationModeInvalid);
  // A refused setting stays in the field, to be pushed again with the next graphics.
  EXPECT_EQ(canvas->GetInterpolationMode(), TKxGPInterpolationMode::imInvalid);
  Free(canvas);
}

// TrySmoothingMode reports refusal by returning false instead of throwing. Both the canvas field
// and the real graphics must still hold AntiAlias after each refused value.
TEST_F(CanvasTest, TrySmoothingModeLeavesARefusedModeUnapplied) {
  TKxGPCanvas* canvas = NewCanvas();
  // This also creates the graphics that the refused tries are checked against.
  canvas->SetSmoothingMode(TKxGPSmoothingMode::smAntiAlias);
  for (int refused : {6, -1}) {
    EXPECT_FALSE(canvas->TrySmoothingMode(static_cast<TKxGPSmoothingMode>(refused)));
    EXPECT_EQ(canvas->GetSmoothingMode(), TKxGPSmoothingMode::smAntiAlias);
    INT actual = 0;
    // This reads the mode straight from GDI+ and not from the canvas field.
    GdipGetSmoothingMode(canvas->GetHandle(), &actual);
    EXPECT_EQ(actual, SmoothingModeAntiAlias);
  }
  EXPECT_TRUE(canvas->TrySmoothingMode(TKxGPSmoothingMode::smNone));
  EXPECT_EQ(canvas->GetSmoothingMode(), TKxGPSmoothingMode::smNone);
  Free(canvas);
}

// SaveCurrentState and RestoreCurrentState work with a raw GDI+ GraphicsState. After the restore
// the getters show what GDI+ holds, not the values set last: the matrix translates by (3, 4) and
// scales by 2.
TEST_F(CanvasTest, RestoringAStateReadsTheMatrixAndSettingsBack) {
  TKxGPCanvas* canvas = NewCanvas();
  const TMatrix saved = TMatrix::CreateTranslation(3, 4) * TMatrix::CreateScaling(2, 2);
  canvas->SetMatrix(saved);
  canvas->SetPageUnit(TKxGPUnit::uPixel);
  const GraphicsState state = canvas->SaveCurrentState();
  canvas->SetMatrix(TMatrix::CreateScaling(5, 5));
  canvas->SetSmoothingMode(TKxGPSmoothingMode::smHighQuality);
  canvas->RestoreCurrentState(state);
  EXPECT_EQ(canvas->GetMatrix(), saved);
  // The saved mode was Default, which libgdiplus reports back as None.
  EXPECT_EQ(canvas->GetSmoothingMode(), TKxGPSmoothingMode::smNone);
  // The page unit was never applied, so GDI+ reports its own.
  EXPECT_EQ(canvas->GetPageUnit(), TKxGPUnit::uDisplay);
  Free(canvas);
}

// Unlike the quality settings, SetMatrix does not compare with the current transform. Setting the
// same matrix still makes exactly one GdipSetWorldTransform call.
TEST_F(CanvasTest, TheMatrixIsSetEvenWhenUnchanged) {
  TKxGPCanvas* canvas = NewCanvas();
  canvas->GetHandle();
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    canvas->SetMatrix(canvas->GetMatrix());
  }
  EXPECT_EQ(recorder.CallsTo("GdipSetWorldTransform").size(), 1u);
  // The temporary matrix is deleted again.
  EXPECT_EQ(recorder.CallsTo("GdipCreateMatrix").size(), recorder.CallsTo("GdipDeleteMatrix").size());
  Free(canvas);
}

// The canvas's graphics draws through the fixture's context, so an opaque green 8 x 8 fill shows
// up in FBitmap at pixel (4, 4). The resolution is expected within half a dot of 96.
TEST_F(CanvasTest, DrawsIntoTheBitmapOfItsDeviceContext) {
  TKxGPCanvas* canvas = NewCanvas();
  EXPECT_NEAR(canvas->PixelsPerInchX(), 96, 0.5);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(0xFF00FF00, &brush);
  GdipFillRectangle(canvas->GetHandle(), brush, 0, 0, 8, 8);
  GdipDeleteBrush(brush);
  ARGB pixel = 0;
  GdipBitmapGetPixel(FBitmap, 4, 4, &pixel);
  EXPECT_EQ(pixel, 0xFF00FF00u);
  Free(canvas);
}

// A null context does not fail at construction. It fails only when GetHandle has to create the
// graphics, with GDI+'s out-of-memory message.
TEST(CanvasWithoutSurface, ANullDeviceContextFailsWhenTheGraphicsIsNeeded) {
  TKxGPCanvas* canvas = New<TKxGPCanvas>(static_cast<HDC>(nullptr));
  try {
    canvas->GetHandle();
    FAIL();
  } catch (const EGDIPException& e) {
    EXPECT_EQ(e.Message(), u"Out Of Memory in GDI+ layer");
  }
  Free(canvas);
}

// ---------------------------------------------------------------------------
// Construction, owned objects and copying

TEST_F(CanvasTest, ANewCanvasOwnsItsDrawingObjectsWithTheirDefaults) {
  // The canvas owns all five drawing objects it holds. It starts with an opaque white solid brush,
  // an opaque black pen 1 wide and the identity matrix. Fill and Stroke return the same objects as
  // Brush and Pen.
  TKxGPCanvas* canvas = NewCanvas();
  for (TKxGPGraphicsObject* obj : std::vector<TKxGPGraphicsObject*>{
           canvas->GetBrush(), canvas->GetPen(), canvas->GetFont(), canvas->GetStringFormat(), canvas->GetClipRegion()})
    EXPECT_TRUE(canvas->OwnsGPObject(obj));
  EXPECT_EQ(canvas->GetBrush()->GetKind(), TKxGPBrushKind::bkSolid);
  EXPECT_EQ(canvas->GetBrush()->GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(canvas->GetPen()->GetColor(), 0xFF000000u);
  EXPECT_EQ(canvas->GetPen()->GetThickness(), 1.0f);
  EXPECT_EQ(canvas->GetFill(), canvas->GetBrush());
  EXPECT_EQ(canvas->GetStroke(), canvas->GetPen());
  EXPECT_EQ(canvas->GetMatrix(), TMatrix::Identity());
  Free(canvas);
}

// A canvas made on a VCL canvas takes that canvas's device context and copies its brush, pen and
// font. VCL clRed becomes opaque ARGB 0xFFFF0000, and a fill over (0, 0, 4, 4) paints pixel (2, 2)
// of the VCL bitmap.
TEST(CanvasOverVclCanvas, TakesTheDeviceContextBrushPenAndFont) {
  Vcl::TBitmap bitmap(16, 16);
  Vcl::TCanvas* vcl = bitmap.GetCanvas();
  vcl->GetBrush()->SetColor(Vcl::clRed);
  vcl->GetPen()->SetColor(Vcl::clBlue);
  vcl->GetPen()->SetWidth(3);
  vcl->GetFont()->SetName(u"DejaVu Sans");
  TKxGPCanvas* canvas = New<TKxGPCanvas>(vcl);
  EXPECT_EQ(canvas->GetBrush()->GetColor(), 0xFFFF0000u);
  EXPECT_EQ(canvas->GetPen()->GetColor(), 0xFF0000FFu);
  EXPECT_EQ(canvas->GetPen()->GetThickness(), 3.0f);
  EXPECT_EQ(canvas->GetFont()->GetName(), u"DejaVu Sans");
  canvas->FillRect(TRectF(0, 0, 4, 4), 1.0f);
  EXPECT_EQ(bitmap.Pixels(2, 2), 0xFFFF0000u);
  Free(canvas);
}

// The bitmap makes its canvas on first request and hands back the same one afterwards. The canvas
// draws into the bitmap's pixels.
TEST(CanvasOverImage, DrawsIntoTheImageAndGoesWithIt) {
  auto* image = New<TKxGPBitmap>(8u, 8u, TKxGPPixelFormat::pf32bppARGB);
  TKxGPCanvas* canvas = image->GetCanvas();
  EXPECT_EQ(image->GetCanvas(), canvas);  // kept
  canvas->Clear(0xFF00FF00u);
  EXPECT_EQ(image->GetPixels(3, 3), 0xFF00FF00u);
  // A new native image takes the canvas with the old one.
  image->SetSize(4, 4);
  EXPECT_NE(image->GetCanvas(), nullptr);
  // Freeing the image also frees its current canvas, so the test frees no canvas itself.
  Free(image);  // frees the canvas made after the resize
}

// SetFill and SetStroke copy the kind and colour into the canvas's own brush and pen. The
// arguments therefore stay with the test, which frees them itself.
TEST_F(CanvasTest, SettersCopyAndNeverTakeTheArgument) {
  TKxGPCanvas* canvas = NewCanvas();
  auto* brush = New<TKxGPBrush>(nullptr, TKxGPBrushKind::bkHatchFill, 0xFF112233u);
  auto* pen = New<TKxGPPen>(nullptr, TKxGPBrushKind::bkSolid, 0xFF445566u);
  canvas->SetFill(brush);
  canvas->SetStroke(pen);
  EXPECT_NE(canvas->GetBrush(), brush);
  EXPECT_EQ(canvas->GetBrush()->GetKind(), TKxGPBrushKind::bkHatchFill);
  EXPECT_EQ(canvas->GetBrush()->GetColor(), 0xFF112233u);
  EXPECT_EQ(canvas->GetPen()->GetColor(), 0xFF445566u);
  // Either may go first.
  Free(canvas);
  Free(brush);
  Free(pen);
}

// The target's graphics exists before recording, so any push during Assign would show up. Assign
// copies every field and the brush and pen values, but makes no Set call.
TEST_F(CanvasTest, AssignCopiesFieldsAndObjectsWithoutPushingSettings) {
  TKxGPCanvas* source = NewCanvas();
  TKxGPCanvas* target = NewCanvas();
  source->SetSmoothingMode(TKxGPSmoothingMode::smAntiAlias);
  source->SetMatrix(TMatrix::CreateScaling(2, 3));
  source->SetPageUnit(TKxGPUnit::uPixel);
  source->SetPenPos(TPoint(7, 9));
  source->GetBrush()->SetColor(0xFF010203u);
  source->GetPen()->SetThickness(4);
  target->GetHandle();
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    target->Assign(source);
  }
  EXPECT_TRUE(recorder.CallsTo("GdipSetSmoothingMode").empty());
  EXPECT_TRUE(recorder.CallsTo("GdipSetWorldTransform").empty());
  EXPECT_EQ(target->GetSmoothingMode(), TKxGPSmoothingMode::smAntiAlias);
  EXPECT_EQ(target->GetMatrix(), TMatrix::CreateScaling(2, 3));
  EXPECT_EQ(target->GetPageUnit(), TKxGPUnit::uPixel);
  EXPECT_EQ(target->GetPenPos(), TPoint(7, 9));
  EXPECT_EQ(target->GetBrush()->GetColor(), 0xFF010203u);
  EXPECT_EQ(target->GetPen()->GetThickness(), 4.0f);
  Free(source);
  Free(target);
}

// Assigning from a raw graphics reads its smoothing, page scale and transform into the fields. It
// also sets that graphics' clip on the canvas's own graphics. The clip rectangle (4, 4, 10, 10) is
// x, y, width, height, and it reads back as left, top, right, bottom (4, 4, 14, 14).
TEST_F(CanvasTest, AssignFromAGraphicsReadsItsSettingsClipAndTransform) {
  TKxGPCanvas* canvas = NewCanvas();
  canvas->GetHandle();
  GpGraphics* other = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(FBitmap, &other), Ok);
  GdipSetSmoothingMode(other, SmoothingModeAntiAlias);
  GdipSetPageScale(other, 2);
  GdipSetClipRect(other, 4, 4, 10, 10, CombineModeReplace);
  GdipTranslateWorldTransform(other, 5, 6, MatrixOrderPrepend);
  canvas->Assign(other);
  EXPECT_EQ(canvas->GetSmoothingMode(), TKxGPSmoothingMode::smAntiAlias);
  EXPECT_EQ(canvas->GetPageScale(), 2.0f);
  EXPECT_EQ(canvas->GetMatrix(), TMatrix::CreateTranslation(5, 6));
  // The clip reached this canvas's own graphics.
  EXPECT_EQ(canvas->GetClipRect(), TRect(4, 4, 14, 14));
  // A canvas without a graphics of its own refuses and keeps its fields.
  TKxGPCanvas* unused = NewCanvas();
  // With no graphics of its own the canvas throws. It neither creates a graphics nor changes its
  // fields.
  EXPECT_THROW(unused->Assign(other), EGDIPException);
  EXPECT_EQ(unused->GetPageScale(), 1.0f);
  EXPECT_FALSE(unused->HandleAllocated());
  Free(unused);
  // Assign does not take `other`, so the test deletes it.
  GdipDeleteGraphics(other);
  Free(canvas);
}

// MakeScreenshot and KxGPPath register their results with the canvas as owner. The path built from
// a move and two lines has 3 points.
TEST_F(CanvasTest, ScreenshotsAndPathsBelongToTheCanvas) {
  TKxGPCanvas* canvas = NewCanvas();
  TKxGPBitmap* shot = canvas->MakeScreenshot(5, 7);
  EXPECT_EQ(shot->GetOwner(), canvas);
  EXPECT_EQ(shot->GetWidth(), 5u);
  EXPECT_EQ(shot->GetHeight(), 7u);
  TKxPathData data;
  data.MoveTo(TPointF(1, 2));
  data.LineTo(TPointF(10, 2));
  data.LineTo(TPointF(10, 12));
  TKxGPPath* path = canvas->KxGPPath(&data);
  EXPECT_EQ(path->GetOwner(), canvas);
  EXPECT_EQ(path->Count(), 3);
  // The path is freed by hand. The screenshot is left for the canvas to free.
  Free(path);
  Free(canvas);  // frees the screenshot left to it
}

// Objects made with the canvas as owner are counted by it. Freeing one removes it from the canvas,
// and the canvas frees whatever is still registered when it is destroyed.
TEST_F(CanvasTest, DestroyingTheCanvasFreesObjectsLeftRegisteredWithIt) {
  // The counter is static because a local class cannot use the function's automatic variables.
  static int destroyed = 0;
  struct TCountedBrush : TKxGPBrush {
    using TKxGPBrush::TKxGPBrush;
    ~TCountedBrush() override { ++destroyed; }
  };
  // The counter is reset because a static keeps its value when the test runs again.
  destroyed = 0;
  TKxGPCanvas* canvas = NewCanvas();
  const int before = canvas->GPObjectCount();
  auto* kept = New<TCountedBrush>(canvas);
  auto* freed = New<TCountedBrush>(canvas);
  EXPECT_EQ(canvas->GPObjectCount(), before + 2);
  Free(freed);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(canvas->OwnsGPObject(freed));
  EXPECT_TRUE(canvas->OwnsGPObject(kept));
  Free(canvas);
  EXPECT_EQ(destroyed, 2);
}

// The screenshot, held through an interface pointer, stays usable after its canvas is freed, and
// its owner reads as null by then.
TEST_F(CanvasTest, AnObjectHeldThroughAnInterfaceOutlivesItsCanvas) {
  TKxGPCanvas* canvas = NewCanvas();
  TIntfPtr<IKxGPImage> held(static_cast<IKxGPImage*>(canvas->MakeScreenshot(2, 2)));
  Free(canvas);
  EXPECT_EQ(held->GetWidth(), 2u);
  EXPECT_EQ(static_cast<TKxGPBitmap*>(held.Get())->GetOwner(), nullptr);
}

// These four calls all throw EInvalidOperation with SInvalidCanvasOperation.
TEST_F(CanvasTest, PixelAccessAndFloodFillAreInvalidOperations) {
  TKxGPCanvas* canvas = NewCanvas();
  const std::vector<std::function<void()>> calls = {
      [&] { canvas->GetPixel(1, 1); },
      [&] { canvas->SetPixel(1, 1, Vcl::clRed); },
      [&] { canvas->FloodFill(1, 1, Vcl::clRed, Vcl::TFillStyle::fsSurface); },
      [&] { canvas->GetCanvasOrientation(); },
  };
  for (const auto& call : calls) {
    try {
      call();
      // ADD_FAILURE is used rather than FAIL, which would return from the test and skip the
      // remaining calls.
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), Vcl::SInvalidCanvasOperation);
    }
  }
  Free(canvas);
}

// ---------------------------------------------------------------------------
// Save states

TEST_F(CanvasTest, SaveStatesAreReusedFromThePoolInPoolOrder) {
  // Each SaveState takes an entry from the pool and records the brush colour. Restoring an entry
  // marks it unassigned but keeps it in the pool. The next save then reuses the first free entry,
  // `outer`, and the count stays at 2.
  TKxGPCanvas* canvas = NewCanvas();
  canvas->GetBrush()->SetColor(0xFF0000FFu);
  TKxGPCanvasSaveState* outer = canvas->SaveState();
  canvas->GetBrush()->SetColor(0xFF00FF00u);
  TKxGPCanvasSaveState* inner = canvas->SaveState();
  EXPECT_NE(outer, inner);
  EXPECT_TRUE(outer->GetAssigned());
  canvas->GetBrush()->SetColor(0xFFFF0000u);
  canvas->RestoreState(inner);
  EXPECT_EQ(canvas->GetBrush()->GetColor(), 0xFF00FF00u);
  canvas->RestoreState(outer);
  EXPECT_EQ(canvas->GetBrush()->GetColor(), 0xFF0000FFu);
  ASSERT_EQ(canvas->SaveStateCount(), 2);
  EXPECT_FALSE(canvas->SaveStates(0)->GetAssigned());
  EXPECT_FALSE(canvas->SaveStates(1)->GetAssigned());
  EXPECT_EQ(canvas->SaveState(), outer);
  EXPECT_EQ(canvas->SaveStateCount(), 2);
  // Balances the last save before the canvas is freed.
  canvas->RestoreState(outer);
  Free(canvas);
}

// A null state and a state from another canvas are ignored without any GDI+ call. The foreign
// entry stays assigned.
TEST_F(CanvasTest, RestoringNothingOrAnotherCanvasesStateDoesNothing) {
  TKxGPCanvas* canvas = NewCanvas();
  TKxGPCanvas* other = NewCanvas();
  TKxGPCanvasSaveState* foreign = other->SaveState();
  canvas->GetHandle();
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    canvas->RestoreState(nullptr);
    canvas->RestoreState(foreign);
  }
  EXPECT_TRUE(recorder.Names().empty());
  EXPECT_TRUE(foreign->GetAssigned());
  Free(other);
  Free(canvas);
}

// The font through nested saves, reused entries and every way a font
// changes: each restore gives back the font of its save.
TEST_F(CanvasTest, RestoreStateBringsBackTheFontOfItsSave) {
  // Each round starts from a different size, so an entry reused from an earlier round would
  // restore a stale font. The changes checked are the size, name, colour, brush colour, Assign
  // from another font and style.
  TKxGPCanvas* canvas = NewCanvas();
  TKxGPFont* font = canvas->GetFont();
  auto expectFont = [&](float size, TKxGPColor color, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_FLOAT_EQ(font->GetSize(), size);
    EXPECT_EQ(font->GetColor(), color);
  };
  const TKxGPColor black = font->GetColor();
  // A new canvas's font, never changed, comes back after a change.
  const float initialSize = font->GetSize();
  const String initialName = font->GetName();
  TKxGPCanvasSaveState* first = canvas->SaveState();
  font->SetSize(40);
  font->SetName(u"serif");
  canvas->RestoreState(first);
  expectFont(initialSize, black, "first save");
  EXPECT_EQ(font->GetName(), initialName);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Changed between saves, so a reused entry must take the new font.
    font->SetSize(float(10 + round));
    TKxGPCanvasSaveState* outer = canvas->SaveState();
    TKxGPCanvasSaveState* inner = canvas->SaveState();
    font->SetSize(40);
    font->SetColor(0xFF00FF00u);
    canvas->RestoreState(inner);
    expectFont(float(10 + round), black, "inner, size and brush changed");
    // Untouched inside: nothing to bring back.
    inner = canvas->SaveState();
    canvas->RestoreState(inner);
    expectFont(float(10 + round), black, "inner, untouched");
    // Changed through its brush and by a copy from another font.
    inner = canvas->SaveState();
    font->GetBrush()->SetColor(0xFFFF0000u);
    canvas->RestoreState(inner);
    expectFont(float(10 + round), black, "inner, brush changed");
    // This font has no owner, so the test frees it after the restore.
    TKxGPFont* other = New<TKxGPFont>(nullptr);
    other->SetSize(7);
    inner = canvas->SaveState();
    font->Assign(other);
    canvas->RestoreState(inner);
    Free(other);
    expectFont(float(10 + round), black, "inner, assigned");
    font->SetStyle(Vcl::TFontStyles{Vcl::TFontStyle::fsBold});
    // Restoring `outer` also undoes the bold style set after the inner saves.
    canvas->RestoreState(outer);
    expectFont(float(10 + round), black, "outer");
    EXPECT_EQ(font->GetStyle(), Vcl::TFontStyles());
  }
  Free(canvas);
}

TEST_F(CanvasTest, RestoreStateBringsBackTheMatrixOfItsSave) {
  TKxGPCanvas* canvas = NewCanvas();
  const TMatrix saved = TMatrix::CreateTranslation(10, 20);
  canvas->SetMatrix(saved);
  TKxGPCanvasSaveState* state = canvas->SaveState();
  canvas->SetMatrix(TMatrix::CreateScaling(3, 3));
  canvas->RestoreState(state);
  EXPECT_EQ(canvas->GetMatrix(), saved);
  Free(canvas);
}

// Three states are saved with different matrices and restored from the newest to the oldest. Each
// step checks the field and also the transform read from GDI+.
TEST_F(CanvasTest, NestedRestoresEachBringBackTheMatrixOfTheirSave) {
  TKxGPCanvas* canvas = NewCanvas();
  const TMatrix matrices[] = {TMatrix::CreateTranslation(10, 20), TMatrix::CreateScaling(2, 3),
                              TMatrix::CreateRotation(0.5f) * TMatrix::CreateTranslation(-4, 7)};
  std::vector<TKxGPCanvasSaveState*> states;
  for (const TMatrix& m : matrices) {
    canvas->SetMatrix(m);
    states.push_back(canvas->SaveState());
  }
  canvas->SetMatrix(TMatrix::CreateScaling(5, 5));
  for (int i = 2; i >= 0; --i) {
    canvas->RestoreState(states[size_t(i)]);
    EXPECT_EQ(canvas->GetMatrix(), matrices[i]) << i;
    // GDI+ holds the same transform as the field.
    GpMatrix* m = nullptr;
    ASSERT_EQ(GdipCreateMatrix(&m), Ok);
    ASSERT_EQ(GdipGetWorldTransform(canvas->GetHandle(), m), Ok);
    EXPECT_EQ(ToMatrix(m), matrices[i]) << i;
    GdipDeleteMatrix(m);
  }
  Free(canvas);
}

// A transform that GDI+ refuses to take raises and leaves nothing behind;
// the canvas keeps working.
TEST_F(CanvasTest, ARefusedTransformRaisesAndTheNextOneIsSet) {
  // Each of the three GDI+ calls that SetMatrix makes fails in turn on a fresh canvas. Later
  // SetMatrix calls and a save and restore must still work, so the failure leaves nothing behind.
  for (const char* call : {"GdipCreateMatrix", "GdipSetMatrixElements", "GdipSetWorldTransform"}) {
    SCOPED_TRACE(call);
    TKxGPCanvas* canvas = NewCanvas();
    canvas->SetMatrix(TMatrix::CreateTranslation(1, 2));
    TCallRecorder recorder;
    recorder.InjectFailure(call, OutOfMemory);
    {
      TRecordingScope scope(recorder);
      EXPECT_THROW(canvas->SetMatrix(TMatrix::CreateScaling(2, 2)), EGDIPException);
    }
    const TMatrix next = TMatrix::CreateTranslation(3, 4);
    canvas->SetMatrix(next);
    TKxGPCanvasSaveState* state = canvas->SaveState();
    canvas->SetMatrix(TMatrix::CreateScaling(7, 7));
    canvas->RestoreState(state);
    EXPECT_EQ(canvas->GetMatrix(), next);
    Free(canvas);
  }
}

// A failed GdipSaveGraphics adds no entry to the pool.
TEST_F(CanvasTest, AFailedSaveLeavesNoEntryInThePool) {
  TKxGPCanvas* canvas = NewCanvas();
  canvas->GetHandle();
  TCallRecorder recorder;
  recorder.InjectFailure("GdipSaveGraphics", OutOfMemory);
  {
    TRecordingScope scope(recorder);
    EXPECT_THROW(canvas->SaveState(), EGDIPException);
  }
  EXPECT_EQ(canvas->SaveStateCount(), 0);
  // A free entry whose save fails stays free.
  canvas->RestoreState(canvas->SaveState());
  {
    TRecordingScope scope(recorder);
    // The injected failure is still set, so this save fails again. The one free entry left by the
    // earlier save and restore must stay unassigned.
    EXPECT_THROW(canvas->SaveState(), EGDIPException);
  }
  ASSERT_EQ(canvas->SaveStateCount(), 1);
  EXPECT_FALSE(canvas->SaveStates(0)->GetAssigned());
  Free(canvas);
}

// This GDI+ keeps at most 512 saved states per graphics; the save after
// them fails and leaves the pool as it was.
TEST_F(CanvasTest, SavesBeyondTheDepthOfGdiPlusRaise) {
  // 512 saves succeed, and the 513th throws GDI+'s out-of-memory message with the pool count
  // unchanged.
  TKxGPCanvas* canvas = NewCanvas();
  std::vector<TKxGPCanvasSaveState*> states;
  for (int i = 0; i < 512; ++i) states.push_back(canvas->SaveState());
  try {
    canvas->SaveState();
    FAIL();
  } catch (const EGDIPException& e) {
    EXPECT_EQ(e.Message(), u"Out Of Memory in GDI+ layer");
  }
  EXPECT_EQ(canvas->SaveStateCount(), int(states.size()));
  // The states are restored newest first to unwind them in stack order.
  for (auto it = states.rbegin(); it != states.rend(); ++it) canvas->RestoreState(*it);
  Free(canvas);
}

// The settings and transform a canvas shows.
struct TShown {
  TKxGPPixelOffsetMode PixelOffset;
  TKxGPTextRenderingHint TextHint;
  TKxGPCompositingQuality Quality;
  TKxGPSmoothingMode Smoothing;
  TKxGPTextContrast Contrast;
  TKxGPCompositingMode Mode;
  TKxGPInterpolationMode Interpolation;
  float PageScale;
  TKxGPUnit PageUnit;
  TMatrix Matrix;
  bool operator==(const TShown&) const = default;
};

TShown Shown(TKxGPCanvas* c) {
  return {c->GetPixelOffsetMode(),    c->GetTextRenderingHint(),
          c->GetCompositingQuality(), c->GetSmoothingMode(),
          c->GetTextContrast(),       c->GetCompositingMode(),
          c->GetInterpolationMode(),  c->GetPageScale(),
          c->GetPageUnit(),           c->GetMatrix()};
}

// What a restore shows must be what reading the graphics back shows, however
// the settings were given before the save: values libgdiplus reads back as
// others, a transform it makes regular, a page unit it never got, a setting
// it refused, settings copied from another canvas.
TEST_F(CanvasTest, ARestoredStateShowsWhatTheGraphicsReadsBack) {
  // Each case changes the canvas in one way before the state is saved.
  const std::vector<std::pair<const char*, std::function<void(TKxGPCanvas*)>>> cases = {
      {"high-speed smoothing", [](TKxGPCanvas* c) { c->SetSmoothingMode(TKxGPSmoothingMode::smHighSpeed); }},
      {"tried high-quality smoothing", [](TKxGPCanvas* c) { c->TrySmoothingMode(TKxGPSmoothingMode::smHighQuality); }},
      {"every setting",
       [](TKxGPCanvas* c) {
         c->SetPixelOffsetMode(TKxGPPixelOffsetMode::pomHalf);
         c->SetTextRenderingHint(TKxGPTextRenderingHint::trhAntiAlias);
         c->SetCompositingQuality(TKxGPCompositingQuality::cqGammaCorrected);
         c->SetTextContrast(7);
         c->SetCompositingMode(TKxGPCompositingMode::cmSourceCopy);
         c->SetInterpolationMode(TKxGPInterpolationMode::imNearestNeighbor);
         c->SetPageScale(2);
       }},
      {"singular matrix", [](TKxGPCanvas* c) { c->SetMatrix(TMatrix::CreateScaling(0, 2)); }},
      {"page unit", [](TKxGPCanvas* c) { c->SetPageUnit(TKxGPUnit::uPixel); }},
      {"refused setting",
       [](TKxGPCanvas* c) {
         EXPECT_THROW(c->SetInterpolationMode(TKxGPInterpolationMode::imInvalid), EGDIPException);
       }},
      {"refused smoothing", [](TKxGPCanvas* c) { c->TrySmoothingMode(static_cast<TKxGPSmoothingMode>(6)); }},
      {"copied canvas",
       [this](TKxGPCanvas* c) {
         // TObjectPtr frees the other canvas when the lambda returns. `this` is captured for
         // NewCanvas.
         TObjectPtr<TKxGPCanvas> other(NewCanvas());
         other->SetSmoothingMode(TKxGPSmoothingMode::smAntiAlias);  // never reaches c's graphics
         c->Assign(other.get());
       }},
  };
  // Every case runs both on a canvas never saved before and on one after a first save and restore.
  for (bool settingsKnown : {false, true}) {
    for (const auto& [name, change] : cases) {
      SCOPED_TRACE(std::string(name) + (settingsKnown ? ", settings known" : ""));
      TKxGPCanvas* canvas = NewCanvas();
      canvas->GetHandle();
      // A first save and restore, so that the canvas knows what its graphics holds.
      if (settingsKnown) canvas->RestoreState(canvas->SaveState());
      change(canvas);
      TKxGPCanvasSaveState* state = canvas->SaveState();
      // Three changes after the save that the restore has to undo.
      canvas->SetMatrix(TMatrix::CreateTranslation(9, 9));
      canvas->SetSmoothingMode(TKxGPSmoothingMode::smAntiAlias8x8);
      canvas->SetPageScale(3);
      canvas->RestoreState(state);
      const TShown restored = Shown(canvas);
      // InitProperties serves as the reference reading of the graphics. What the restore showed
      // must equal it.
      canvas->InitProperties();
      EXPECT_TRUE(restored == Shown(canvas));
      // And the state saved next starts from there.
      canvas->RestoreState(canvas->SaveState());
      EXPECT_TRUE(restored == Shown(canvas));
      Free(canvas);
    }
  }
}

// GDI+ discards the states saved after the one restored, so restoring one of
// those later changes nothing: the canvas then shows what the graphics holds.
TEST_F(CanvasTest, RestoringADiscardedStateShowsWhatTheGraphicsHolds) {
  // The outer state is taken either as a raw GraphicsState or as a pool entry. Restoring it makes
  // GDI+ drop `inner`, so restoring `inner` afterwards leaves the translation by (1, 2) in place.
  for (bool raw : {false, true}) {
    SCOPED_TRACE(raw ? "raw outer state" : "outer entry");
    TKxGPCanvas* canvas = NewCanvas();
    // The first save and restore lets the canvas know what its graphics holds.
    canvas->RestoreState(canvas->SaveState());
    canvas->SetMatrix(TMatrix::CreateTranslation(1, 2));
    GraphicsState rawState = 0;
    TKxGPCanvasSaveState* outer = nullptr;
    if (raw)
      rawState = canvas->SaveCurrentState();
    else
      outer = canvas->SaveState();
    canvas->SetMatrix(TMatrix::CreateScaling(4, 4));
    canvas->SetPixelOffsetMode(TKxGPPixelOffsetMode::pomHalf);
    TKxGPCanvasSaveState* inner = canvas->SaveState();
    canvas->SetMatrix(TMatrix::CreateScaling(6, 6));
    if (raw)
      canvas->RestoreCurrentState(rawState);
    else
      canvas->RestoreState(outer);
    canvas->RestoreState(inner);
    EXPECT_EQ(canvas->GetMatrix(), TMatrix::CreateTranslation(1, 2));
    const TShown restored = Shown(canvas);
    canvas->InitProperties();
    EXPECT_TRUE(restored == Shown(canvas));
    Free(canvas);
  }
}

// Saving and restoring a canvas whose settings are known asks GDI+ for none
// of them, and a smoothing mode already in force is not given again.
TEST_F(CanvasTest, KnownSettingsAreNotAskedForAgain) {
  // Only the save and the restore reach GDI+. The mode being tried is already in force, so it is
  // not set again.
  TKxGPCanvas* canvas = NewCanvas();
  canvas->TrySmoothingMode(TKxGPSmoothingMode::smAntiAlias);
  canvas->RestoreState(canvas->SaveState());
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    TKxGPCanvasSaveState* state = canvas->SaveState();
    EXPECT_TRUE(canvas->TrySmoothingMode(TKxGPSmoothingMode::smAntiAlias));
    canvas->RestoreState(state);
  }
  EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"GdipSaveGraphics", "GdipRestoreGraphics"}));
  EXPECT_EQ(canvas->GetSmoothingMode(), TKxGPSmoothingMode::smAntiAlias);
  // A setting given after the canvas was copied from another is set again.
  TObjectPtr<TKxGPCanvas> other(NewCanvas());
  canvas->Assign(other.get());
  // Empties the earlier names, so only the next scope's calls are counted.
  recorder.Clear();
  {
    TRecordingScope scope(recorder);
    EXPECT_TRUE(canvas->TrySmoothingMode(TKxGPSmoothingMode::smDefault));
  }
  EXPECT_EQ(recorder.CallsTo("GdipSetSmoothingMode").size(), 1u);
  Free(canvas);
}

// A read-back that fails leaves the settings unknown, and the restore reads
// them again instead.
TEST_F(CanvasTest, ASaveWhoseSettingsCannotBeReadStillRestores) {
  // GdipGetCompositingMode fails while the settings are read during the save. SaveState must not
  // throw, and the later restore must still bring back the translation by (5, 6).
  TKxGPCanvas* canvas = NewCanvas();
  canvas->SetMatrix(TMatrix::CreateTranslation(5, 6));
  TCallRecorder recorder;
  recorder.InjectFailure("GdipGetCompositingMode", GenericError);
  TKxGPCanvasSaveState* state = nullptr;
  {
    TRecordingScope scope(recorder);
    state = canvas->SaveState();
  }
  canvas->SetMatrix(TMatrix::CreateScaling(2, 2));
  canvas->RestoreState(state);
  EXPECT_EQ(canvas->GetMatrix(), TMatrix::CreateTranslation(5, 6));
  Free(canvas);
}

}  // namespace
