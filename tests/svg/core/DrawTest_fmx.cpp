// Drawing in the FMX build: filling a shape with a gradient brush the
// framework makes leaves the brush as it is, and one it refuses falls back
// to the gradient's first colour; the drawing entry functions draw inside
// one scene of the canvas, and draw nothing (and end no scene) when the
// canvas cannot begin one.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/fmx/FMX.Graphics.h"
#include "platform/fmx/FMX.Types.h"
#include "svg/core/KxSVG/Drawing.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

namespace {

using namespace KxFmx;
using SVGTest::TSVGTestSurface;
using System::TRectF;

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// A canvas that records its scenes and fills, and fails where a device might:
// it refuses scenes while Refuse is set, and its first fill runs FirstFill
// (which may raise) in place of filling.
class TRecordingCanvas : public Fmx::TCanvas {
public:
  explicit TRecordingCanvas(Fmx::TBitmap* ABitmap) : Fmx::TCanvas(ABitmap) {}

  struct TFill {
    Fmx::TBrushKind Kind;
    Fmx::TAlphaColor Color;
    float Opacity;
  };
  bool Refuse = false;
  int Begun = 0, Ended = 0;
  std::vector<TFill> Fills;
  std::function<void()> FirstFill;

protected:
  bool DoBeginScene(const Fmx::TClipRects* AClipRects, uintptr_t AContextHandle) override {
    ++Begun;
    return !Refuse && Fmx::TCanvas::DoBeginScene(AClipRects, AContextHandle);
  }
  void DoEndScene() override {
    ++Ended;
    Fmx::TCanvas::DoEndScene();
  }
  void DoFillPath(const Fmx::TPathData& APath, float AOpacity, const Fmx::TBrush& ABrush) override {
    Fills.push_back({ABrush.GetKind(), ABrush.GetColor(), AOpacity});
    if (Fills.size() == 1 && FirstFill) return FirstFill();
    Fmx::TCanvas::DoFillPath(APath, AOpacity, ABrush);
  }
};

// A bitmap whose canvas is a recording canvas.
class TRecordingBitmap : public Fmx::TBitmap {
public:
  TRecordingBitmap(int32_t AWidth, int32_t AHeight) : Fmx::TBitmap(AWidth, AHeight) {}
  TRecordingCanvas* Recorder() { return static_cast<TRecordingCanvas*>(GetCanvas()); }
  uint32_t Pixel(int32_t X, int32_t Y) {
    Fmx::TBitmapData data;
    if (!Map(Fmx::TMapAccess::Read, data)) return 0;
    const uint32_t color = data.GetPixel(X, Y);
    Unmap(data);
    return color;
  }

protected:
  Fmx::TCanvas* CreateCanvas() override { return System::New<TRecordingCanvas>(this); }
};

System::TObjectPtr<TSVGPath> Square() {
  System::TObjectPtr<TSVGPath> path(System::New<TSVGPath>());
  path->AddRectangle(TRectF(0, 0, 20, 10));
  return path;
}

TEST(FmxShapeFill, AGradientTheFrameworkMakesFillsAsAGradient) {
  System::TObjectPtr<TSVGPath> path = Square();
  TSVGTestSurface surface(20, 10);
  TSVGCanvas* canvas = surface.Canvas();
  Fmx::TBrush* fill = canvas->GetFill();
  fill->SetKind(Fmx::TBrushKind::Gradient);
  fill->GetGradient()->SetPoints({{0xFF00FF00, 0}, {0xFF0000FF, 1}});
  fill->GetGradient()->SetStartPosition({0, 0});
  fill->GetGradient()->SetStopPosition({1, 0});
  canvas->BeginScene();
  SVGFillShapePath(canvas, path.get(), 1);
  canvas->EndScene();
  EXPECT_EQ(fill->GetKind(), Fmx::TBrushKind::Gradient);
  const uint32_t left = surface.Pixel(0, 5), right = surface.Pixel(19, 5);
  EXPECT_GT((left >> 8) & 0xFF, 0xC0u) << std::hex << left;  // green at the start
  EXPECT_GT(right & 0xFF, 0xC0u) << std::hex << right;       // blue at the end
}

TEST(FmxShapeFill, ARefusedGradientFillsOnceMoreInItsFirstColour) {
  System::TObjectPtr<TSVGPath> path = Square();
  TRecordingBitmap bitmap(20, 10);
  TRecordingCanvas* canvas = bitmap.Recorder();
  canvas->FirstFill = [] { throw Fmx::EInvalidCallingConditions(u"no gradient"); };
  Fmx::TBrush* fill = canvas->GetFill();
  fill->SetKind(Fmx::TBrushKind::Gradient);
  fill->GetGradient()->SetPoints({{kRed, 0}, {kBlue, 1}});
  SVGFillShapePath(canvas, path.get(), 0.5f);
  ASSERT_EQ(canvas->Fills.size(), 2u);
  EXPECT_EQ(canvas->Fills[1].Kind, Fmx::TBrushKind::Solid);
  EXPECT_EQ(canvas->Fills[1].Color, kRed);
  EXPECT_EQ(canvas->Fills[1].Opacity, 0.5f);
  // The canvas's brush stays solid.
  EXPECT_EQ(fill->GetKind(), Fmx::TBrushKind::Solid);
  EXPECT_EQ(fill->GetColor(), kRed);
  EXPECT_EQ(bitmap.Pixel(10, 5) & 0xFFFFFF, kRed & 0xFFFFFF);

  // A refused fill of any other brush is dropped.
  TRecordingBitmap solid(20, 10);
  solid.Recorder()->FirstFill = [] { throw Fmx::EInvalidCallingConditions(u"no brush"); };
  solid.Recorder()->GetFill()->SetColor(kBlue);
  SVGFillShapePath(solid.Recorder(), path.get(), 1);
  EXPECT_EQ(solid.Recorder()->Fills.size(), 1u);
  EXPECT_EQ(solid.Pixel(10, 5), 0u);

  // Other errors pass on.
  TRecordingBitmap failing(20, 10);
  failing.Recorder()->FirstFill = [] { throw Fmx::EBitmapSizeTooBig(u"other"); };
  failing.Recorder()->GetFill()->SetKind(Fmx::TBrushKind::Gradient);
  EXPECT_THROW(SVGFillShapePath(failing.Recorder(), path.get(), 1), Fmx::EBitmapSizeTooBig);
  EXPECT_EQ(failing.Recorder()->Fills.size(), 1u);
}

// A gradient or pattern fill is painted through a bitmap brush; a canvas
// that refuses that brush loses this one fill, not the rest of the drawing.
TEST(FmxShapeFill, ARefusedPaintServerFillIsDroppedAndTheDrawingGoesOn) {
  const std::u16string servers[] = {
      u"<linearGradient id='p'><stop offset='0' stop-color='lime'/><stop offset='1' stop-color='lime'/>"
      u"</linearGradient>",
      u"<pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse'>"
      u"<rect width='10' height='10' fill='lime'/></pattern>",
  };
  for (const std::u16string& server : servers) {
    SCOPED_TRACE(System::StringToUTF8(server.substr(0, 16)));
    auto doc = KxTest::LoadBody(u"<defs>" + server +
                                u"</defs><rect width='40' height='100' fill='url(#p)'/>"
                                u"<rect x='60' width='40' height='100' fill='blue'/>");
    TRecordingBitmap bitmap(100, 100);
    TRecordingCanvas* canvas = bitmap.Recorder();
    canvas->FirstFill = [] { throw Fmx::EInvalidCallingConditions(u"no bitmap brush"); };
    EXPECT_NO_THROW(DrawSVGToBitmap(&bitmap, doc.get(), true, false));
    ASSERT_EQ(canvas->Fills.size(), 2u);
    EXPECT_EQ(canvas->Fills[0].Kind, Fmx::TBrushKind::Bitmap);
    EXPECT_EQ(bitmap.Pixel(20, 50), 0u) << "the refused fill is dropped";
    EXPECT_EQ(bitmap.Pixel(80, 50), kBlue);
    EXPECT_EQ(canvas->Ended, canvas->Begun);

    // Without the refusal the server paints.
    TRecordingBitmap drawn(100, 100);
    DrawSVGToBitmap(&drawn, doc.get(), true, false);
    EXPECT_EQ(drawn.Pixel(20, 50), 0xFF00FF00u);
  }
}

const std::u16string RedSquare = u"<rect x='20' y='20' width='60' height='60' fill='red'/>";

TEST(FmxDrawScenes, DrawingIsOneSceneOfTheCanvas) {
  auto doc = KxTest::LoadBody(RedSquare);
  TRecordingBitmap bitmap(100, 50);
  bitmap.Clear(kBlue);
  DrawSVGToBitmap(&bitmap, doc.get(), true, false);
  TRecordingCanvas* canvas = bitmap.Recorder();
  EXPECT_GE(canvas->Begun, 1);
  EXPECT_EQ(canvas->Ended, canvas->Begun);
  EXPECT_EQ(canvas->GetBeginSceneCount(), 0);
  EXPECT_EQ(bitmap.Pixel(50, 25), kRed);
  EXPECT_EQ(bitmap.Pixel(2, 25), 0u);  // cleared outside the picture

  // No element: no scene, the pixels as they were.
  TRecordingBitmap untouched(10, 10);
  untouched.Clear(kBlue);
  DrawSVGToBitmap(&untouched, nullptr, true, false);
  EXPECT_EQ(untouched.Recorder()->Begun, 0);
  EXPECT_EQ(untouched.Pixel(5, 5), kBlue);
}

TEST(FmxDrawScenes, ARefusedSceneDrawsNothingAndEndsNothing) {
  auto doc = KxTest::LoadBody(RedSquare);
  TRecordingBitmap bitmap(100, 50);
  bitmap.Clear(kBlue);
  TRecordingCanvas* canvas = bitmap.Recorder();
  canvas->Refuse = true;
  DrawSVGToBitmap(&bitmap, doc.get(), true, false);
  DrawSVGWrapped(canvas, doc.get(), TRectF(0, 0, 100, 50), TSVGImageWrapMode::iwStretch, 1, false);
  DrawSVGWrapped(canvas, doc->GetItem(0) ? static_cast<TSVGGraphicElement*>(doc->GetItem(0)) : nullptr,
                 TRectF(0, 0, 100, 50), TSVGImageWrapMode::iwFit, 1, true);
  EXPECT_EQ(canvas->Begun, 3);
  EXPECT_EQ(canvas->Ended, 0);
  EXPECT_EQ(canvas->GetBeginSceneCount(), 0);
  EXPECT_TRUE(canvas->Fills.empty());
  EXPECT_EQ(bitmap.Pixel(50, 25), kBlue);  // neither cleared nor drawn
  EXPECT_EQ(bitmap.Pixel(2, 2), kBlue);
  // Once the canvas takes scenes again, the same calls draw.
  canvas->Refuse = false;
  DrawSVGToBitmap(&bitmap, doc.get(), true, false);
  EXPECT_EQ(bitmap.Pixel(50, 25), kRed);
  EXPECT_EQ(canvas->Ended, canvas->Begun - 3);
}

}  // namespace
