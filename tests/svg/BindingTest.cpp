// The neutral drawing helpers of the binding (fill, stroke, widen, text to
// path, font ascent, outline hit test), run once per build on the build's own
// canvas, path, pen and font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "svg/KxSVGBinding.h"
#include "tests/support/SVGTestSurface.h"

using namespace KX_SVG_NAMESPACE;
using System::String;
using System::TObjectPtr;
using System::TPointF;
using System::TRectF;

namespace {

using TSurface = SVGTest::TSVGTestSurface;

// ---------------------------------------------------------------------------
// The build's objects, made and read the same way for both builds.

#if defined(KX_FMX)
TObjectPtr<TSVGPath> NewPath() { return System::NewOwned<TSVGPath>(); }
TObjectPtr<TSVGPenBase> NewPen(float Thickness) {
  auto pen = System::NewOwned<TSVGPenBase>(SVGBrushKindSolid, 0xFF000000u);
  pen->SetThickness(Thickness);
  return pen;
}
TObjectPtr<TSVGFontBase> NewFont(const String& Family, float Size) {
  auto font = System::NewOwned<TSVGFontBase>();
  font->SetFamily(Family);
  font->SetSize(Size);
  return font;
}
int32_t PointCount(TSVGPath* Path) { return Path->GetCount(); }
TRectF Bounds(TSVGPath* Path) { return Path->GetBounds(); }
bool Inside(TSVGPath* Path, const TPointF& P) { return Path->PointInPath(P); }
#else
TObjectPtr<TSVGPath> NewPath() { return System::NewOwned<TSVGPath>(nullptr); }
TObjectPtr<TSVGPenBase> NewPen(float Thickness) {
  auto pen = System::NewOwned<TSVGPenBase>(nullptr, SVGBrushKindSolid, 0xFF000000u);
  pen->SetThickness(Thickness);
  return pen;
}
TObjectPtr<TSVGFontBase> NewFont(const String& Family, float Size) {
  auto font = System::NewOwned<TSVGFontBase>(nullptr);
  font->SetName(Family);
  font->SetSize(Size);
  return font;
}
int32_t PointCount(TSVGPath* Path) { return Path->Count(); }
TRectF Bounds(TSVGPath* Path) { return Path->GetBounds(); }
bool Inside(TSVGPath* Path, const TPointF& P) { return Path->IsVisiblePathPoint(P, nullptr); }
#endif

// ---------------------------------------------------------------------------

constexpr uint32_t Red = 0xFFFF0000u;
constexpr uint32_t Blue = 0xFF0000FFu;

// Every channel within Tolerance (surfaces store premultiplied pixels).
::testing::AssertionResult NearColor(uint32_t Actual, uint32_t Expected, int Tolerance = 3) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((Actual >> shift) & 0xFF), e = int((Expected >> shift) & 0xFF);
    if (std::abs(a - e) > Tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << Actual << " is not near 0x" << Expected;
  }
  return ::testing::AssertionSuccess();
}

void ExpectRectNear(const TRectF& Actual, const TRectF& Expected, float Tolerance) {
  EXPECT_NEAR(Actual.Left, Expected.Left, Tolerance);
  EXPECT_NEAR(Actual.Top, Expected.Top, Tolerance);
  EXPECT_NEAR(Actual.Right, Expected.Right, Tolerance);
  EXPECT_NEAR(Actual.Bottom, Expected.Bottom, Tolerance);
}

// A horizontal line from (10, 20) to (90, 20).
TObjectPtr<TSVGPath> Line() {
  auto path = NewPath();
  path->MoveTo(TPointF(10, 20));
  path->LineTo(TPointF(90, 20));
  return path;
}

constexpr float Flatness = 0.25f;
const String TextFamily = u"DejaVu Sans";  // installed by scripts/setup

TEST(SVGBinding, FillPathPaintsTheInteriorWithTheCanvasBrush) {
  TSurface surface(40, 40);
  surface.Canvas()->GetBrush()->SetColor(Red);
  auto path = NewPath();
  path->AddRectangle(TRectF(10, 10, 30, 30));
  SVGFillPath(surface.Canvas(), path.get(), 1);
  EXPECT_TRUE(NearColor(surface.Pixel(20, 20), Red));
  EXPECT_TRUE(NearColor(surface.Pixel(11, 28), Red));
  EXPECT_EQ(surface.Pixel(5, 20), 0u);
  EXPECT_EQ(surface.Pixel(34, 34), 0u);

  TSurface faint(40, 40);
  faint.Canvas()->GetBrush()->SetColor(Red);
  SVGFillPath(faint.Canvas(), path.get(), 0.5f);
  EXPECT_TRUE(NearColor(faint.Pixel(20, 20), 0x80FF0000u));
  EXPECT_EQ(faint.Canvas()->GetBrush()->GetColor(), Red);  // the brush itself stays opaque
}

// A bitmap drawn from the caller's words paints, through an image brush,
// exactly what a bitmap holding a copy of them paints, translucent words
// included; the words stay the caller's to free after the bitmap.
TEST(SVGBinding, ABitmapOverTheCallersPixelsPaintsAsACopyDoes) {
  constexpr int32_t W = 4, H = 3;
  const uint32_t words[W * H] = {0xFFFF0000u, 0x80FF0000u, 0x01FFFFFFu, 0x00000000u, 0x7F123456u, 0xFE0000FFu,
                                 0x40FFFFFFu, 0xC0808080u, 0xFF00FF00u, 0x10FF00FFu, 0x80FFFFFFu, 0xFFFFFFFFu};
  auto path = NewPath();
  path->AddRectangle(TRectF(0, 0, 24, 18));
  // Each image pixel covers 6 x 6 device pixels.
  const System::TMatrix toDevice = System::TMatrix::CreateScaling(6, 6);
  TSurface copied(24, 18), over(24, 18);
  {
    TObjectPtr<TSVGBitmap> image(SVGNewBitmap(W, H, words));
    SVGFillPathWithImage(copied.Canvas(), path.get(), image.get(), toDevice);
  }
  {
    auto pixels = std::make_unique<uint32_t[]>(W * H);
    std::copy(words, words + W * H, pixels.get());
    TObjectPtr<TSVGBitmap> image(SVGNewBitmapOver(W, H, pixels.get()));
    SVGFillPathWithImage(over.Canvas(), path.get(), image.get(), toDevice);
    image.reset();
  }
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      SCOPED_TRACE(testing::Message() << "image pixel " << x << ", " << y);
      EXPECT_EQ(over.Pixel(x * 6 + 3, y * 6 + 3), copied.Pixel(x * 6 + 3, y * 6 + 3));
    }
  // Smoothed by the brush towards the translucent neighbour, but red.
  EXPECT_TRUE(NearColor(over.Pixel(3, 3), Red, 24));
}

TEST(SVGBinding, StrokePathPaintsTheOutlineWithTheCanvasPen) {
  TSurface surface(40, 40);
  surface.Canvas()->GetPen()->SetColor(Blue);
  surface.Canvas()->GetPen()->SetThickness(4);
  auto path = NewPath();
  path->AddRectangle(TRectF(10, 10, 30, 30));
  SVGStrokePath(surface.Canvas(), path.get(), 1);
  EXPECT_TRUE(NearColor(surface.Pixel(9, 20), Blue));
  EXPECT_TRUE(NearColor(surface.Pixel(10, 20), Blue));
  EXPECT_TRUE(NearColor(surface.Pixel(20, 30), Blue));
  EXPECT_EQ(surface.Pixel(20, 20), 0u);  // strokes do not fill
  EXPECT_EQ(surface.Pixel(5, 20), 0u);

  TSurface faint(40, 40);
  faint.Canvas()->GetPen()->SetColor(Blue);
  faint.Canvas()->GetPen()->SetThickness(4);
  SVGStrokePath(faint.Canvas(), path.get(), 0.5f);
  EXPECT_TRUE(NearColor(faint.Pixel(10, 20), 0x800000FFu));
}

TEST(SVGBinding, WidenGivesTheAreaThePenPaints) {
  auto path = Line();
  auto pen = NewPen(6);
  SVGWidenPath(path.get(), pen.get(), Flatness);
  ExpectRectNear(Bounds(path.get()), TRectF(10, 17, 90, 23), 0.05f);  // flat caps end at the ends
  for (const float y : {17.5f, 20.0f, 22.5f}) EXPECT_TRUE(Inside(path.get(), TPointF(50, y))) << y;
  for (const float y : {16.5f, 23.5f}) EXPECT_FALSE(Inside(path.get(), TPointF(50, y))) << y;
  EXPECT_FALSE(Inside(path.get(), TPointF(5, 20)));
}

TEST(SVGBinding, WidenWithAPenThatPaintsNothingEmptiesThePath) {
  auto none = NewPen(6);
  none->SetKind(SVGBrushKindNone);
  auto hairless = NewPen(0);
  for (TSVGPenBase* pen : {none.get(), hairless.get()}) {
    auto path = Line();
    SVGWidenPath(path.get(), pen, Flatness);
    EXPECT_EQ(PointCount(path.get()), 0);
  }
}

TEST(SVGBinding, OutlineHitTestFollowsTheStroke) {
  auto path = NewPath();
  path->AddRectangle(TRectF(10, 10, 90, 90));
  auto pen = NewPen(6);
  struct Case {
    TPointF P;
    bool OnStroke;
  };
  const Case cases[] = {
      {{10, 50}, true},                         // on the left edge
      {{12.5f, 50}, true}, {{7.5f, 50}, true},  // within half the width on each side
      {{14, 50}, false},   {{6, 50}, false},    // beyond it
      {{50, 50}, false},                        // the interior is not the stroke
      {{50, 90}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(SVGIsPointOnStroke(path.get(), pen.get(), c.P), c.OnStroke) << c.P.X;

  auto line = Line();
  EXPECT_TRUE(SVGIsPointOnStroke(line.get(), pen.get(), TPointF(50, 22)));
  EXPECT_FALSE(SVGIsPointOnStroke(line.get(), pen.get(), TPointF(5, 20)));  // past the flat cap
  pen->SetKind(SVGBrushKindNone);
  EXPECT_FALSE(SVGIsPointOnStroke(line.get(), pen.get(), TPointF(50, 20)));
}

TEST(SVGBinding, FontAscentScalesWithTheSize) {
  auto font = NewFont(TextFamily, 40);
  const float ascent = SVGFontAscent(font.get());
  // DejaVu Sans: cell ascent 1901 of an em of 2048 units.
  EXPECT_NEAR(ascent, 40 * 1901.0f / 2048, 0.05f);
  font->SetSize(80);
  EXPECT_NEAR(SVGFontAscent(font.get()), 2 * ascent, 0.05f);
}

TEST(SVGBinding, TextToPathSitsOnTheBaselineBelowTheOrigin) {
  auto font = NewFont(TextFamily, 40);
  const float baseline = 20 + SVGFontAscent(font.get());
  auto path = NewPath();
  SVGTextToPath(path.get(), u"H", TPointF(10, 20), font.get());
  ASSERT_GT(PointCount(path.get()), 0);
  const TRectF box = Bounds(path.get());
  // "H" stands on the baseline, a cap height (1493 of 2048 units) tall,
  // after a small side bearing.
  EXPECT_NEAR(box.Bottom, baseline, 0.05f);
  EXPECT_NEAR(box.Top, baseline - 40 * 1493.0f / 2048, 1);
  EXPECT_GT(box.Left, 10);
  EXPECT_LT(box.Left, 16);
  EXPECT_TRUE(Inside(path.get(), TPointF(box.Left + 2, (box.Top + box.Bottom) / 2)));  // in the left stem

  // Another origin moves the outlines by as much; text is added to what is there.
  auto moved = NewPath();
  moved->AddRectangle(TRectF(0, 0, 1, 1));
  const int32_t before = PointCount(moved.get());
  SVGTextToPath(moved.get(), u"H", TPointF(40, 25), font.get());
  EXPECT_EQ(PointCount(moved.get()), before + PointCount(path.get()));
  const TRectF movedBox = Bounds(moved.get());
  EXPECT_NEAR(movedBox.Right, box.Right + 30, 0.01f);
  EXPECT_NEAR(movedBox.Bottom, box.Bottom + 5, 0.01f);

  SVGTextToPath(moved.get(), u"", TPointF(0, 0), font.get());
  EXPECT_EQ(PointCount(moved.get()), before + PointCount(path.get()));
}

TEST(SVGBinding, TextToPathBaselineAtEverySize) {
  // Sizes whose ascent (1901 of 2048 units) falls at many fractions of a
  // pixel, a fractional size among them.
  for (const float size : {10.0f, 13.0f, 18.0f, 25.0f, 37.0f, 50.0f, 12.5f}) {
    SCOPED_TRACE(size);
    auto font = NewFont(TextFamily, size);
    auto path = NewPath();
    SVGTextToPath(path.get(), u"H", TPointF(0, 100), font.get());
    ASSERT_GT(PointCount(path.get()), 0);
    EXPECT_NEAR(Bounds(path.get()).Bottom, 100 + SVGFontAscent(font.get()), 0.05f);
  }
}

}  // namespace
