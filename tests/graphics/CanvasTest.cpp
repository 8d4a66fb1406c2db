#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusRecorder.h"

using namespace Kx;
using namespace System;
using namespace GdiPlus;

namespace {

// A 32 x 32 ARGB bitmap with a graphics over it; the graphics doubles as the
// device context a canvas is created on.
class CanvasTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(GdipCreateBitmapFromScan0(32, 32, 0, 0x0026200A, nullptr, &FBitmap), Ok);
    ASSERT_EQ(GdipGetImageGraphicsContext(FBitmap, &FSurface), Ok);
    ASSERT_EQ(GdipGetDC(FSurface, &FDC), Ok);
  }
  void TearDown() override {
    GdipReleaseDC(FSurface, FDC);
    GdipDeleteGraphics(FSurface);
    GdipDisposeImage(FBitmap);
  }
  TKxGPCanvas* NewCanvas() { return New<TKxGPCanvas>(FDC); }

  GpBitmap* FBitmap = nullptr;
  GpGraphics* FSurface = nullptr;
  HDC FDC = nullptr;
};

const std::vector<std::string> kPushOrder = {
    "GdipSetPixelOffsetMode", "GdipSetTextRenderingHint", "GdipSetCompositingQuality", "GdipSetSmoothingMode",
    "GdipSetTextContrast",    "GdipSetCompositingMode",   "GdipSetInterpolationMode",  "GdipSetPageScale"};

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
  EXPECT_EQ(recorder.CallsTo("GdipSetSmoothingMode")[0].Int(1), 4);
  EXPECT_EQ(recorder.CallsTo("GdipSetPageScale")[0].Float(1), 1.0);
  Free(canvas);
}

TEST_F(CanvasTest, QualityModesReachGdiPlusAsSignedValues) {
  TKxGPCanvas* canvas = NewCanvas();
  canvas->GetHandle();
  TCallRecorder recorder;
  recorder.InjectFailure("GdipSetInterpolationMode", InvalidParameter);
  {
    TRecordingScope scope(recorder);
    EXPECT_THROW(canvas->SetInterpolationMode(TKxGPInterpolationMode::imInvalid), EGDIPException);
  }
  EXPECT_EQ(recorder.CallsTo("GdipSetInterpolationMode")[0].Int(1), -1);
  // A refused setting stays in the field, to be pushed again with the next graphics.
  EXPECT_EQ(canvas->GetInterpolationMode(), TKxGPInterpolationMode::imInvalid);
  Free(canvas);
}

TEST_F(CanvasTest, TrySmoothingModeLeavesARefusedModeUnapplied) {
  TKxGPCanvas* canvas = NewCanvas();
  canvas->SetSmoothingMode(TKxGPSmoothingMode::smAntiAlias);
  for (int refused : {6, -1}) {
    EXPECT_FALSE(canvas->TrySmoothingMode(static_cast<TKxGPSmoothingMode>(refused)));
    EXPECT_EQ(canvas->GetSmoothingMode(), TKxGPSmoothingMode::smAntiAlias);
    INT actual = 0;
    GdipGetSmoothingMode(canvas->GetHandle(), &actual);
    EXPECT_EQ(actual, 4);
  }
  EXPECT_TRUE(canvas->TrySmoothingMode(TKxGPSmoothingMode::smNone));
  EXPECT_EQ(canvas->GetSmoothingMode(), TKxGPSmoothingMode::smNone);
  Free(canvas);
}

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

TEST(CanvasWithoutSurface, ANullDeviceContextFailsWhenTheGraphicsIsNeeded) {
  TKxGPCanvas* canvas = New<TKxGPCanvas>(nullptr);
  try {
    canvas->GetHandle();
    FAIL();
  } catch (const EGDIPException& e) {
    EXPECT_EQ(e.Message(), u"Out Of Memory in GDI+ layer");
  }
  Free(canvas);
}

}  // namespace
