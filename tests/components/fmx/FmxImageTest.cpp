// The FMX image control and the bitmap placement it shares with the thread
// image control: the draws of each wrap mode and of the nine pieces (on a
// recording canvas), the cached bitmap, hit tests, scale changes, and the
// lifetimes of the control and its document component.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "components/fmx/FMX.Kx.SVGCtrls.h"
#include "components/fmx/FMX.Kx.SVGCtrls/Image.h"
#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.Messaging.h"
#include "svg/core/KxSVG/Document.h"
#include "tests/components/fmx/FmxRecordingCanvas.h"
#include "tests/platform/fmx/FmxTestPixels.h"
#include "tests/support/ElementRemovals.h"

using namespace KxFmx;
using FmxTest::TBitmapDraw;
using FmxTest::TRecordingCanvas;
using System::TRectF;

namespace {

// 100 x 50: red on the left half, blue on the right (with a cross-hair
// cursor); a metadata element that is not graphic.
constexpr char16_t kHalves[] =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
    u"<rect id='r' x='0' y='0' width='50' height='50' fill='#FF0000'/>"
    u"<rect id='b' x='50' y='0' width='50' height='50' fill='#0000FF' cursor='crosshair'/>"
    u"<metadata id='m'/></svg>";
// 100 x 100 with one green square at (40, 20)-(60, 40); two pixel dots fix
// the bounds to the whole picture.
constexpr char16_t kSquare[] =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
    u"<rect id='dot1' x='0' y='0' width='1' height='1' fill='#000000'/>"
    u"<rect id='dot2' x='99' y='99' width='1' height='1' fill='#000000'/>"
    u"<rect id='sq' x='40' y='20' width='20' height='20' fill='#00FF00'/></svg>";
// 50 x 25.
constexpr char16_t kWide[] =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='50' height='25'>"
    u"<rect x='0' y='0' width='50' height='25' fill='#FF0000'/></svg>";

// Makes a document component and loads the SVG text into its core document. The caller frees it,
// or the given owner does.
TKxFmxSVGDocument* NewDocument(const char16_t* Text, System::TComponent* Owner = nullptr) {
  auto* doc = System::New<TKxFmxSVGDocument>(Owner);
  doc->GetSVG()->LoadFromText(Text);
  return doc;
}

// Compares each edge absolutely, within 0.01 by default. It is used for both the source and the
// destination of recorded draws.
bool SameRect(const TRectF& A, const TRectF& B, float Tolerance = 0.01f) {
  return std::fabs(A.Left - B.Left) <= Tolerance && std::fabs(A.Top - B.Top) <= Tolerance &&
         std::fabs(A.Right - B.Right) <= Tolerance && std::fabs(A.Bottom - B.Bottom) <= Tolerance;
}

// Formats a rectangle as (Left, Top, Right, Bottom) for failure messages.
std::string Show(const TRectF& R) {
  return "(" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " + std::to_string(R.Right) + ", " +
         std::to_string(R.Bottom) + ")";
}

::testing::AssertionResult IsDraw(const TBitmapDraw& D, const TRectF& Src, const TRectF& Dst) {
  // A draw matches only if both its source and its destination match. Otherwise the message shows
  // the actual mapping next to the expected one.
  if (SameRect(D.Src, Src) && SameRect(D.Dst, Dst)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Show(D.Src) << " -> " << Show(D.Dst) << ", expected " << Show(Src) << " -> "
                                       << Show(Dst);
}

// Every draw has a finite source and destination with area.
::testing::AssertionResult AllDrawsSound(const std::vector<TBitmapDraw>& Draws) {
  // One empty or non-finite rectangle anywhere in the list fails it, so the bounded-run tests also
  // catch stray or degenerate pieces.
  for (const TBitmapDraw& d : Draws) {
    for (const TRectF& r : {d.Src, d.Dst})
      if (!std::isfinite(r.Left) || !std::isfinite(r.Top) || !std::isfinite(r.Right) || !std::isfinite(r.Bottom) ||
          r.IsEmpty())
        return ::testing::AssertionFailure() << "draw " << Show(d.Src) << " -> " << Show(d.Dst);
  }
  return ::testing::AssertionSuccess();
}

// Draws a bw x bh bitmap of the given bitmap scale through DrawPlacedBitmap onto a recording
// canvas. It returns the draws in order, so tests check geometry without looking at pixels.
std::vector<TBitmapDraw> Place(int32_t bw, int32_t bh, const TSVGBitmapPlacement& P, float BitmapScale = 1) {
  System::TObjectPtr<Fmx::TBitmap> bitmap(System::New<Fmx::TBitmap>(bw, bh));
  bitmap->SetBitmapScale(BitmapScale);
  TRecordingCanvas canvas;
  DrawPlacedBitmap(&canvas, bitmap.get(), P);
  return canvas.Draws;
}

// Scale is the scene scale. At 2, one bitmap pixel per device pixel covers half a unit, as the
// Original cases below show.
TSVGBitmapPlacement Placement(float W, float H, TSVGImageWrapMode Mode, float Scale = 1) {
  TSVGBitmapPlacement p;
  p.Width = W;
  p.Height = H;
  p.WrapMode = Mode;
  p.SceneScale = Scale;
  return p;
}

// Margins cut the bitmap into corners, edges and centre, and Edges sets how the edges wrap. Centre
// is stored as the overall WrapMode, which tiles the centre only when it is iwTile; any other
// value stretches it.
TSVGBitmapPlacement NineSlice(float W, float H, TRectF Margins, TSVGImageWrapMode Edges,
                              TSVGImageWrapMode Centre = TSVGImageWrapMode::iwFit) {
  TSVGBitmapPlacement p = Placement(W, H, Centre);
  p.Margins = Margins;
  p.NineSlice = true;
  p.MarginWrapMode = Edges;
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Placement by wrap mode

TEST(FmxBitmapPlacement, EachWrapModeDrawsWhereItsRuleSays) {
  using M = TSVGImageWrapMode;
  // Worked for the fit row: 200 x 100 into 100 x 100 scales by 0.5 to 100 x 50 and is centred at y
  // 25..75. For the center row: 40 x 20 in 100 x 100 sits at (30, 40)-(70, 60).
  struct Case {
    const char* name;
    int32_t bw, bh;
    float bitmapScale;
    TSVGBitmapPlacement placement;
    TRectF src, dst;
  } cases[] = {
      // One bitmap pixel per device pixel: at scale 2 the picture covers half.
      {"original at scale 2", 100, 100, 1, Placement(100, 100, M::iwOriginal, 2), {0, 0, 100, 100}, {0, 0, 50, 50}},
      // Clipped to the control in device pixels.
      {"original clipped", 300, 300, 1, Placement(100, 80, M::iwOriginal, 2), {0, 0, 200, 160}, {0, 0, 100, 80}},
      // Fitted with the aspect kept, centred, rounded.
      {"fit", 200, 100, 1, Placement(100, 100, M::iwFit), {0, 0, 200, 100}, {0, 25, 100, 75}},
      // Ties round to even: 100 x 30 fitted in 100 x 75 lies at 22.5..52.5.
      {"fit ties to even", 100, 30, 1, Placement(100, 75, M::iwFit), {0, 0, 100, 30}, {0, 22, 100, 52}},
      {"stretch", 30, 70, 1, Placement(120, 40, M::iwStretch), {0, 0, 30, 70}, {0, 0, 120, 40}},
      {"center", 40, 20, 1, Placement(100, 100, M::iwCenter), {0, 0, 40, 20}, {30, 40, 70, 60}},
      // A bitmap of scale 2 is shown at half its pixel size.
      {"center at bitmap scale 2", 40, 20, 2, Placement(100, 100, M::iwCenter), {0, 0, 40, 20}, {40, 45, 60, 55}},
  };
  // Worked for the clipped row: the 100 x 80 control at scale 2 is 200 x 160 device pixels, so
  // only that much of the 300 x 300 bitmap is taken. For bitmap scale 2: 40 x 20 pixels become 20
  // x 10 units, centred at (40, 45)-(60, 55).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TBitmapDraw> draws = Place(c.bw, c.bh, c.placement, c.bitmapScale);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(IsDraw(draws[0], c.src, c.dst));
    // These single draws never ask for HighSpeed; only tiled pieces do, as the next tests show.
    EXPECT_FALSE(draws[0].HighSpeed);
  }
}

TEST(FmxBitmapPlacement, TilesInDevicePixelsWithoutInterpolationAndCutTheLastOnes) {
  // 40 x 40 tiles over a 100 x 60 control at scale 1: two full columns and
  // a half one, one full row and a half one; tiles beyond draw nothing.
  const std::vector<TBitmapDraw> draws = Place(40, 40, Placement(100, 60, TSVGImageWrapMode::iwTile));
  // Three columns (40, 40, 20) by two rows (40, 20) give six draws, in column order: draws[1] is
  // the half-height tile under the first, and draws[5] the 20 x 20 piece at (80, 40).
  ASSERT_EQ(draws.size(), 6u);
  EXPECT_TRUE(IsDraw(draws[0], {0, 0, 40, 40}, {0, 0, 40, 40}));
  EXPECT_TRUE(IsDraw(draws[1], {0, 0, 40, 20}, {0, 40, 40, 60}));
  EXPECT_TRUE(IsDraw(draws[5], {0, 0, 20, 20}, {80, 40, 100, 60}));
  // Every tile asks for HighSpeed drawing, which the single-draw modes above never do.
  for (const TBitmapDraw& d : draws) EXPECT_TRUE(d.HighSpeed);
  // At scale 2 the same bitmap lays device-pixel tiles of 20 units.
  const std::vector<TBitmapDraw> scaled = Place(40, 40, Placement(100, 60, TSVGImageWrapMode::iwTile, 2));
  ASSERT_FALSE(scaled.empty());
  EXPECT_TRUE(IsDraw(scaled[0], {0, 0, 40, 40}, {0, 0, 20, 20}));
  EXPECT_TRUE(IsDraw(scaled.back(), {0, 0, 40, 40}, {80, 40, 100, 60}));
}

TEST(FmxBitmapPlacement, TileRunsAreBounded) {
  // A one-pixel bitmap in a huge control: the run stops at the limit.
  const std::vector<TBitmapDraw> draws = Place(1, 1, Placement(100000, 100000, TSVGImageWrapMode::iwTile));
  EXPECT_EQ(draws.size(), size_t(PlacementMaxTiles));
  EXPECT_TRUE(AllDrawsSound(draws));
}

TEST(FmxBitmapPlacement, EmptyBitmapOrNoCanvasDrawsNothing) {
  // A zero-width bitmap gives no draw even in Stretch.
  EXPECT_TRUE(Place(0, 10, Placement(100, 100, TSVGImageWrapMode::iwStretch)).empty());
  System::TObjectPtr<Fmx::TBitmap> bitmap(System::New<Fmx::TBitmap>(10, 10));
  // A null canvas must simply return. The test passes if this call comes back without touching
  // anything.
  DrawPlacedBitmap(nullptr, bitmap.get(), Placement(100, 100, TSVGImageWrapMode::iwStretch));
}

// ---------------------------------------------------------------------------
// Nine pieces

TEST(FmxBitmapPlacement, NineSliceStretchedKeepsCornersAndStretchesEdges) {
  const std::vector<TBitmapDraw> draws =
      Place(100, 100, NineSlice(300, 200, {10, 10, 10, 10}, TSVGImageWrapMode::iwStretch));
  // Worked: the inner strip is 100 - 10 - 10 = 80 pixels. The control's inner span is 280 wide and
  // 180 high, so edges stretch 80 to 280 or 180, and the centre goes from 80 x 80 to 280 x 180.
  ASSERT_EQ(draws.size(), 9u);
  // Corners first, bottom-right first, at their own size.
  EXPECT_TRUE(IsDraw(draws[0], {90, 90, 100, 100}, {290, 190, 300, 200}));
  EXPECT_TRUE(IsDraw(draws[1], {0, 0, 10, 10}, {0, 0, 10, 10}));
  EXPECT_TRUE(IsDraw(draws[2], {90, 0, 100, 10}, {290, 0, 300, 10}));
  EXPECT_TRUE(IsDraw(draws[3], {0, 90, 10, 100}, {0, 190, 10, 200}));
  // Edges: top, left, right, bottom; then the centre.
  EXPECT_TRUE(IsDraw(draws[4], {10, 0, 90, 10}, {10, 0, 290, 10}));
  EXPECT_TRUE(IsDraw(draws[5], {0, 10, 10, 90}, {0, 10, 10, 190}));
  EXPECT_TRUE(IsDraw(draws[6], {90, 10, 100, 90}, {290, 10, 300, 190}));
  EXPECT_TRUE(IsDraw(draws[7], {10, 90, 90, 100}, {10, 190, 290, 200}));
  EXPECT_TRUE(IsDraw(draws[8], {10, 10, 90, 90}, {10, 10, 290, 190}));
  // With stretched edges and a centre that is not tiled, no piece asks for HighSpeed.
  for (const TBitmapDraw& d : draws) EXPECT_FALSE(d.HighSpeed);
}

TEST(FmxBitmapPlacement, NineSliceTiledEdgesShowTheLeadingPartOfTheStrip) {
  const std::vector<TBitmapDraw> draws =
      Place(100, 100, NineSlice(300, 200, {10, 10, 10, 10}, TSVGImageWrapMode::iwTile));
  // The top edge follows the four corners: three 80-unit tiles and the
  // strip's left half.
  ASSERT_GE(draws.size(), 8u);
  // Top edge tiles start at x 10 and step 80: 10, 90, 170, then only 40 units (250..290) remain.
  // The last draw takes the strip's first 40 pixels (10..50) instead of squeezing the whole strip.
  EXPECT_TRUE(IsDraw(draws[4], {10, 0, 90, 10}, {10, 0, 90, 10}));
  EXPECT_TRUE(IsDraw(draws[5], {10, 0, 90, 10}, {90, 0, 170, 10}));
  EXPECT_TRUE(IsDraw(draws[6], {10, 0, 90, 10}, {170, 0, 250, 10}));
  EXPECT_TRUE(IsDraw(draws[7], {10, 0, 50, 10}, {250, 0, 290, 10}));
  // Only the tiled edge pieces ask for HighSpeed.
  for (size_t i = 4; i < 8; ++i) EXPECT_TRUE(draws[i].HighSpeed);
  // The left edge tiles downwards: 80 units, then the strip's upper 20.
  EXPECT_TRUE(IsDraw(draws[8], {0, 10, 10, 90}, {0, 10, 10, 90}));
  EXPECT_TRUE(IsDraw(draws[9], {0, 10, 10, 90}, {0, 90, 10, 170}));
  EXPECT_TRUE(IsDraw(draws[10], {0, 10, 10, 30}, {0, 170, 10, 190}));
  // The centre is stretched (WrapMode is not iwTile): the last draw.
  EXPECT_TRUE(IsDraw(draws.back(), {10, 10, 90, 90}, {10, 10, 290, 190}));
  // The bottom and right edges are not checked piece by piece, but every draw, theirs included,
  // must have finite, non-empty rectangles.
  EXPECT_TRUE(AllDrawsSound(draws));
}

TEST(FmxBitmapPlacement, NineSliceTiledCentreTilesBothWays) {
  const std::vector<TBitmapDraw> draws =
      Place(100, 100, NineSlice(170, 130, {10, 10, 10, 10}, TSVGImageWrapMode::iwStretch, TSVGImageWrapMode::iwTile));
  // 4 corners, 4 stretched edges, then centre tiles over 150 x 110: columns
  // 80 + 70, rows 80 + 30.
  ASSERT_EQ(draws.size(), 12u);
  // The centre covers (10, 10)-(160, 120), 150 x 110. Columns are 80 and 70 wide (source 10..80
  // for the cut one), rows 80 and 30 high (source 10..40). draws[9] lies below draws[8], so the
  // centre is also tiled in column order.
  EXPECT_TRUE(IsDraw(draws[8], {10, 10, 90, 90}, {10, 10, 90, 90}));
  EXPECT_TRUE(IsDraw(draws[9], {10, 10, 90, 40}, {10, 90, 90, 120}));
  EXPECT_TRUE(IsDraw(draws[10], {10, 10, 80, 90}, {90, 10, 160, 90}));
  EXPECT_TRUE(IsDraw(draws[11], {10, 10, 80, 40}, {90, 90, 160, 120}));
}

TEST(FmxBitmapPlacement, NineSliceWithoutInnerStripOrTinyStripStaysBoundedAndFinite) {
  using M = TSVGImageWrapMode;
  // maxDraws is an upper bound. Every case must still draw something, and every draw must be
  // sound.
  struct Case {
    const char* name;
    TRectF margins;
    float width, height;
    size_t maxDraws;
  } cases[] = {
      // bw - L - R = 0 and bh - T - B < 0: no strip to tile; corners only.
      {"no inner strip", {50, 60, 50, 60}, 300, 200, 4},
      // A strip of a ten-thousandth of a pixel is stretched, not tiled.
      {"tiny strip", {50, 50, 49.9999f, 49.9999f}, 300, 200, 9},
      // A control smaller than its margins: pieces without area draw nothing.
      {"control smaller than margins", {30, 30, 30, 30}, 40, 40, 9},
      // A one-pixel strip over a huge area: the run is bounded.
      {"one-pixel strip, huge area", {49, 49, 50, 50}, 1.0e6f, 1.0e6f, 4 + 5 * size_t(PlacementMaxTiles)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TBitmapDraw> draws =
        Place(100, 100, NineSlice(c.width, c.height, c.margins, M::iwTile, M::iwTile));
    // Worked for the last bound, 4 + 5 x PlacementMaxTiles: four corners, plus at most one capped
    // run for each of the four edges and the centre.
    EXPECT_LE(draws.size(), c.maxDraws);
    EXPECT_GE(draws.size(), 1u);
    EXPECT_TRUE(AllDrawsSound(draws));
  }
}

// ---------------------------------------------------------------------------
// The image control: settings

TEST(FmxSVGImage, NewControlHasItsDefaultsAndSettersClamp) {
  System::TObjectPtr<TKxSVGImage> image(System::New<TKxSVGImage>(nullptr));
  // A new control is 100 x 100, a size several later tests rely on without setting one.
  EXPECT_EQ(image->GetWidth(), 100);
  EXPECT_EQ(image->GetHeight(), 100);
  EXPECT_TRUE(image->GetBuffered());
  EXPECT_EQ(image->GetQuality(), 2);
  EXPECT_EQ(image->GetWrapMode(), TSVGImageWrapMode::iwFit);
  EXPECT_EQ(image->GetMarginWrapMode(), TSVGImageWrapMode::iwStretch);
  EXPECT_TRUE(image->GetSVGMargins()->MarginEmpty());
  EXPECT_EQ(image->GetScaleOriginal(), 1);
  // A new control has no rendered bitmap yet, so it starts marked stale.
  EXPECT_TRUE(image->GetNeedBitmapUpdate());
  EXPECT_EQ(image->GetCursor(), System::crDefault);

  struct Case {
    int32_t quality, expectedQuality;
    float scale, expectedScale;
  } cases[] = {{0, 1, 0, 0.01f}, {9, 8, 150, 100}, {-3, 1, std::nanf(""), 0.01f}, {5, 5, 2.5f, 2.5f}};
  for (const Case& c : cases) {
    // Both setters run before the checks, so each row tests the two clamps on the same control
    // together.
    image->SetQuality(c.quality);
    image->SetScaleOriginal(c.scale);
    EXPECT_EQ(image->GetQuality(), c.expectedQuality);
    EXPECT_EQ(image->GetScaleOriginal(), c.expectedScale);
  }
}

TEST(FmxSVGImage, IsBufferedByOpacityTilingAndMargins) {
  System::TObjectPtr<Fmx::TLayout> parent(System::New<Fmx::TLayout>(nullptr));
  auto* image = System::New<TKxSVGImage>(nullptr);
  image->SetParent(parent.get());
  // Buffered off, at full opacity and with default settings, the control needs no bitmap. Each
  // case sets one condition that makes IsBuffered true whatever the property says, and undoing it
  // must make IsBuffered false again.
  image->SetBuffered(false);
  EXPECT_FALSE(image->IsBuffered());
  struct Case {
    const char* name;
    std::function<void()> set, reset;
  } cases[] = {
      {"opacity", [&] { image->SetOpacity(0.5f); }, [&] { image->SetOpacity(1); }},
      {"parent opacity", [&] { parent->SetOpacity(0.5f); }, [&] { parent->SetOpacity(1); }},
      {"tile", [&] { image->SetWrapMode(TSVGImageWrapMode::iwTile); },
       [&] { image->SetWrapMode(TSVGImageWrapMode::iwFit); }},
      {"margins", [&] { image->GetSVGMargins()->SetLeft(1); }, [&] { image->GetSVGMargins()->SetLeft(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    EXPECT_TRUE(image->IsBuffered());
    c.reset();
    EXPECT_FALSE(image->IsBuffered());
  }
}

TEST(FmxSVGImage, SettersThatShapeThePictureMarkItStaleOthersOnlyRepaint) {
  System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kHalves));
  System::TObjectPtr<TKxSVGImage> image(System::New<TKxSVGImage>(nullptr));
  image->SetSVGDocument(doc.get());
  struct Case {
    const char* name;
    std::function<void()> set;
    bool stale;
  } cases[] = {
      {"quality", [&] { image->SetQuality(3); }, true},
      {"wrap mode", [&] { image->SetWrapMode(TSVGImageWrapMode::iwStretch); }, true},
      {"scale", [&] { image->SetScaleOriginal(2); }, true},
      {"root id", [&] { image->SetSVGRootID(u"r"); }, true},
      {"in place", [&] { image->SetDrawElementInPlace(true); }, true},
      {"margin mode", [&] { image->SetMarginWrapMode(TSVGImageWrapMode::iwTile); }, false},
      {"opacity", [&] { image->SetOpacity(0.5f); }, false},
      {"document change", [&] { doc->GetSVG()->LoadFromText(kHalves); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // GetBitmap renders a stale bitmap and clears the mark, so every case starts from a fresh
    // bitmap.
    image->GetBitmap();
    ASSERT_FALSE(image->GetNeedBitmapUpdate());
    const int repaints = image->GetRepaintCount();
    c.set();
    // Quality, wrap mode, scale, root id, drawing in place and a document reload must mark the
    // bitmap stale. Margin wrap mode and opacity must not.
    EXPECT_EQ(image->GetNeedBitmapUpdate(), c.stale);
    // Every setter, stale or not, must raise the repaint count.
    EXPECT_GT(image->GetRepaintCount(), repaints);
  }
}

// ---------------------------------------------------------------------------
// The cached bitmap and painting

TEST(FmxSVGImage, RendersAtQualityAndPaintsFitted) {
  System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kWide));
  System::TObjectPtr<TKxSVGImage> image(System::New<TKxSVGImage>(nullptr));
  image->SetSVGDocument(doc.get());
  TRecordingCanvas canvas(100, 100);
  image->PaintTo(&canvas, image->GetLocalRect());
  // Worked: the 50 x 25 picture fitted into the default 100 x 100 control is 100 x 50 units. At
  // Quality 2 the bitmap is 200 x 100 pixels, which the single draw maps back to 100 x 50 at y
  // 25..75.
  EXPECT_EQ(image->GetBitmap()->GetWidth(), 200);
  EXPECT_EQ(image->GetBitmap()->GetHeight(), 100);
  ASSERT_EQ(canvas.Draws.size(), 1u);
  EXPECT_TRUE(IsDraw(canvas.Draws[0], {0, 0, 200, 100}, {0, 25, 100, 75}));
  // The picture is on the canvas: red inside, transparent above.
  EXPECT_TRUE(FmxTest::NearColor(FmxTest::PixelAt(canvas.GetBitmap(), 50, 50), 0xFFFF0000, 8));
  EXPECT_EQ(FmxTest::PixelAt(canvas.GetBitmap(), 50, 10) >> 24, 0u);
}

TEST(FmxSVGImage, PaintsBufferedOrDirectlyWithTheSamePicture) {
  for (bool buffered : {true, false}) {
    SCOPED_TRACE(buffered ? "buffered" : "direct");
    System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kHalves));
    System::TObjectPtr<Fmx::TScene> scene(System::New<Fmx::TScene>(nullptr));
    scene->SetSize(100, 50);
    auto* image = System::New<TKxSVGImage>(nullptr);
    image->SetParent(scene.get());
    image->SetSize(100, 50);
    image->SetBuffered(buffered);
    image->SetWrapMode(TSVGImageWrapMode::iwStretch);
    image->SetSVGDocument(doc.get());
    scene->PaintScene();
    EXPECT_TRUE(FmxTest::NearColor(FmxTest::PixelAt(scene->GetBitmap(), 25, 25), 0xFFFF0000, 8));
    EXPECT_TRUE(FmxTest::NearColor(FmxTest::PixelAt(scene->GetBitmap(), 75, 25), 0xFF0000FF, 8));
    // Buffered, the paint goes through the bitmap and clears the mark. Direct, the same picture
    // reaches the scene while the mark stays set.
    EXPECT_EQ(image->GetNeedBitmapUpdate(), !buffered);
  }
}

// A control that paints from its bitmap whatever Buffered says (opacity
// below 1, its own or a parent's, tiling, margins) shows the current
// picture after Buffered goes off: right after a document is attached, and
// after the document changed.
TEST(FmxSVGImage, BufferedOffKeepsABitmapThatIsStillPaintedUpToDate) {
  // The same two halves as kHalves with the colours swapped, so painting a bitmap left over from
  // before the reload would show the wrong colour on each side.
  constexpr char16_t kSwapped[] =
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
      u"<rect x='0' y='0' width='50' height='50' fill='#0000FF'/>"
      u"<rect x='50' y='0' width='50' height='50' fill='#FF0000'/></svg>";
  struct Case {
    const char* name;
    std::function<void(Fmx::TControl* Parent, TKxSVGImage* Image)> set;
  } cases[] = {
      {"opacity", [](Fmx::TControl*, TKxSVGImage* Image) { Image->SetOpacity(0.5f); }},
      {"parent opacity", [](Fmx::TControl* Parent, TKxSVGImage*) { Parent->SetOpacity(0.5f); }},
      {"tile", [](Fmx::TControl*, TKxSVGImage* Image) { Image->SetWrapMode(TSVGImageWrapMode::iwTile); }},
      {"margins", [](Fmx::TControl*, TKxSVGImage* Image) { Image->GetSVGMargins()->SetRect(TRectF(1, 1, 1, 1)); }},
  };
  // Which of red and blue the pixel shows; nothing when it is transparent.
  const auto hue = [](Fmx::TAlphaColor C) {
    // The top byte is alpha, so a transparent pixel counts as neither colour.
    if ((C >> 24) == 0) return "none";
    // Red, bits 16..23, is compared with blue, the low byte.
    return ((C >> 16) & 0xFF) > (C & 0xFF) ? "red" : "blue";
  };
  for (const Case& c : cases) {
    for (bool changed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (changed ? ", document changed" : ", document attached"));
      System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kHalves));
      System::TObjectPtr<Fmx::TScene> scene(System::New<Fmx::TScene>(nullptr));
      scene->SetSize(100, 50);
      auto* parent = System::New<Fmx::TLayout>(nullptr);
      parent->SetParent(scene.get());
      parent->SetSize(100, 50);
      auto* image = System::New<TKxSVGImage>(nullptr);
      image->SetParent(parent);
      image->SetSize(100, 50);
      image->SetWrapMode(TSVGImageWrapMode::iwStretch);
      // The forcing condition is in place before the document is attached. The control must then
      // have its bitmap ready without Buffered being set.
      c.set(parent, image);
      image->SetSVGDocument(doc.get());
      if (changed) {
        scene->PaintScene();
        // The first paint leaves a bitmap of the old picture. The reload must get it rendered
        // again, or the halves would show the old colours.
        doc->GetSVG()->LoadFromText(kSwapped);
      }
      image->SetBuffered(false);
      // Turning the property off must not matter while the forcing condition holds.
      ASSERT_TRUE(image->IsBuffered());
      scene->PaintScene();
      EXPECT_STREQ(hue(FmxTest::PixelAt(scene->GetBitmap(), 25, 25)), changed ? "blue" : "red");
      EXPECT_STREQ(hue(FmxTest::PixelAt(scene->GetBitmap(), 75, 25)), changed ? "red" : "blue");
    }
  }
}

TEST(FmxSVGImage, ShowsOneElementOrNothingForAnIdOfNoGraphicElement) {
  System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kHalves));
  System::TObjectPtr<TKxSVGImage> image(System::New<TKxSVGImage>(nullptr));
  image->SetSVGDocument(doc.get());
  image->SetWrapMode(TSVGImageWrapMode::iwStretch);
  // Root id "b" names the blue rect alone. Stretched over the 100 x 100 control, it covers (10,
  // 90), a pixel that would be red in the whole picture.
  image->SetSVGRootID(u"b");
  ASSERT_NE(image->GetSVGRoot(), nullptr);
  TRecordingCanvas canvas(100, 100);
  image->PaintTo(&canvas, image->GetLocalRect());
  EXPECT_TRUE(FmxTest::NearColor(FmxTest::PixelAt(canvas.GetBitmap(), 10, 90), 0xFF0000FF, 8));
  // "m" names a metadata element, which is not graphic, and "nothing" names no element. Both must
  // leave no root, an empty bitmap and no draws.
  for (const char16_t* id : {u"m", u"nothing"}) {
    image->SetSVGRootID(id);
    EXPECT_EQ(image->GetSVGRoot(), nullptr);
    EXPECT_TRUE(image->GetBitmap()->IsEmpty());
    TRecordingCanvas empty(100, 100);
    image->PaintTo(&empty, image->GetLocalRect());
    EXPECT_TRUE(empty.Draws.empty());
  }
}

// A control showing one element of its document (SVGRootID), buffered or
// not, while that element leaves the document and is freed in each way the
// tree allows: the control shows nothing more, and painting, resizing,
// clicking and cursor tracking follow nothing freed.
TEST(FmxSVGImage, ShownElementThatLeavesTheDocumentIsNotFollowed) {
  // Each way an element can leave the tree is run twice, once with the control buffered and once
  // direct.
  for (const KxTest::TElementRemoval& road : KxTest::ElementRemovals)
    for (bool buffered : {true, false}) {
      SCOPED_TRACE(std::string(road.Name) + (buffered ? ", buffered" : ", direct"));
      System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(KxTest::RemovableRect()));
      System::TObjectPtr<Fmx::TScene> scene(System::New<Fmx::TScene>(nullptr));
      scene->SetSize(120, 120);
      auto* image = System::New<TKxSVGImage>(nullptr);
      image->SetParent(scene.get());
      image->SetSize(100, 100);
      image->SetBuffered(buffered);
      image->SetSVGDocument(doc.get());
      image->SetSVGRootID(u"r");
      image->SetCursorTracking(true);
      int clicks = 0;
      image->SetOnClickElement([&](System::TObject*, TSVGGraphicElement*) { ++clicks; });
      ASSERT_NE(image->GetSVGRoot(), nullptr);
      scene->PaintScene();
      EXPECT_TRUE(FmxTest::NearColor(FmxTest::PixelAt(scene->GetBitmap(), 50, 50), 0xFFFF0000, 8));
      // The callback lets the removal paint the scene while it runs, so a paint in the middle of
      // the removal must not reach the leaving element either.
      road.Remove(doc->GetSVG(), [&] { scene->PaintScene(); });
      EXPECT_EQ(image->GetSVGRoot(), nullptr);
      // A resize after the removal lays the control out again without the element.
      image->SetSize(120, 120);
      scene->PaintScene();
      // The wide tolerance of 64 checks that not even a near-red remains where the element was.
      EXPECT_FALSE(FmxTest::NearColor(FmxTest::PixelAt(scene->GetBitmap(), 50, 50), 0xFFFF0000, 64));
      // With tracking on, the move would look up an element for the cursor and the mouse-up would
      // test for a click. Both must find no root.
      Fmx::SendMouseMove(image, {}, 50, 50);
      Fmx::SendMouseUp(image, Fmx::TMouseButton::mbLeft, {}, 50, 50);
      EXPECT_EQ(clicks, 0);  // no root: nothing to test
    }
}

TEST(FmxSVGImage, ZeroSizeOrEmptyBoundsKeepTheStaleMark) {
  System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kHalves));
  System::TObjectPtr<TKxSVGImage> image(System::New<TKxSVGImage>(nullptr));
  image->SetSVGDocument(doc.get());
  // A zero-width control has nothing to render, so GetBitmap leaves the mark set instead of
  // clearing it over an empty bitmap.
  image->SetSize(0, 100);
  image->GetBitmap();
  EXPECT_TRUE(image->GetNeedBitmapUpdate());
  image->SetSize(100, 100);
  // A 0 x 0 picture gives empty bounds, with the same outcome at a normal size.
  doc->GetSVG()->LoadFromText(u"<svg xmlns='http://www.w3.org/2000/svg' width='0' height='0'/>");
  image->GetBitmap();
  EXPECT_TRUE(image->GetNeedBitmapUpdate());
}

TEST(FmxSVGImage, GrowingPastTheBitmapInFittedModesMarksItStale) {
  System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kHalves));
  System::TObjectPtr<TKxSVGImage> image(System::New<TKxSVGImage>(nullptr));
  image->SetSVGDocument(doc.get());
  image->SetQuality(1);
  image->SetWrapMode(TSVGImageWrapMode::iwStretch);
  // Quality 1 and Stretch on the default 100 x 100 control give a 100 x 100 pixel bitmap.
  image->GetBitmap();  // 100 x 100
  image->SetSize(90, 90);
  // 90 x 90 fits within the bitmap's 100 pixels, so no new render is needed. 120 wide exceeds it
  // and must set the mark.
  EXPECT_FALSE(image->GetNeedBitmapUpdate());
  image->SetSize(120, 90);
  EXPECT_TRUE(image->GetNeedBitmapUpdate());
  image->SetWrapMode(TSVGImageWrapMode::iwOriginal);
  image->GetBitmap();
  image->SetSize(500, 500);
  // In Original the picture keeps its own size, so even 500 x 500 does not mark the bitmap stale.
  EXPECT_FALSE(image->GetNeedBitmapUpdate());
}

TEST(FmxSVGImage, OriginalAtSceneScaleTwoCoversHalfTheUnits) {
  System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kSquare));
  System::TObjectPtr<Fmx::TScene> scene(System::New<Fmx::TScene>(nullptr));
  scene->SetSceneScale(2);
  auto* image = System::New<TKxSVGImage>(nullptr);
  image->SetParent(scene.get());
  image->SetQuality(1);
  image->SetWrapMode(TSVGImageWrapMode::iwOriginal);
  image->SetSVGDocument(doc.get());
  TRecordingCanvas canvas(100, 100);
  image->PaintTo(&canvas, image->GetLocalRect());
  ASSERT_EQ(canvas.Draws.size(), 1u);
  // The dots pin the bounds to the full 100 x 100, so at Quality 1 the bitmap is 100 x 100 pixels.
  // At scene scale 2 it covers 50 x 50 units.
  EXPECT_TRUE(IsDraw(canvas.Draws[0], {0, 0, 100, 100}, {0, 0, 50, 50}));
}

TEST(FmxSVGImage, DesignFrameOnlyAtDesignTimeUnlockedAndNotIntoAnotherCanvas) {
  System::TObjectPtr<Fmx::TScene> scene(System::New<Fmx::TScene>(nullptr));
  scene->SetSize(100, 100);
  auto* image = System::New<TKxSVGImage>(nullptr);
  image->SetParent(scene.get());
  image->SetDesigning(true);
  scene->PaintScene();
  // The dashed frame is grey on the scene; inside there is nothing.
  EXPECT_NE(FmxTest::PixelAt(scene->GetBitmap(), 50, 0) >> 24, 0u);
  TRecordingCanvas into(100, 100);
  image->PaintTo(&into, image->GetLocalRect());
  // Painting into a canvas other than the scene records no frame.
  EXPECT_TRUE(into.Frames.empty());
  image->SetLocked(true);
  scene->PaintScene();
  // Once locked, the scene paint leaves the top edge transparent.
  EXPECT_EQ(FmxTest::PixelAt(scene->GetBitmap(), 50, 0) >> 24, 0u);
}

// ---------------------------------------------------------------------------
// Hit tests

TEST(FmxSVGImage, ClicksReportTheElementFoldedIntoTheFirstTileOrNull) {
  System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kSquare));
  System::TObjectPtr<TKxSVGImage> image(System::New<TKxSVGImage>(nullptr));
  image->SetSVGDocument(doc.get());
  image->SetSize(300, 100);
  // 300 x 100 in Tile repeats kSquare's 100 x 100 picture three times across.
  image->SetWrapMode(TSVGImageWrapMode::iwTile);
  std::vector<TSVGGraphicElement*> hits;
  image->SetOnClickElement([&](System::TObject* Sender, TSVGGraphicElement* E) {
    EXPECT_EQ(Sender, image.get());
    hits.push_back(E);
  });
  // (250, 30) folds to (50, 30), inside the square (40..60, 20..40). (210, 80) folds to (10, 80),
  // which hits no rect. The right button counts as a click too.
  Fmx::SendMouseUp(image.get(), Fmx::TMouseButton::mbRight, {}, 250, 30);  // (50, 30) of the first tile
  Fmx::SendMouseUp(image.get(), Fmx::TMouseButton::mbLeft, {}, 210, 80);   // (10, 80): nothing
  // A click on empty space still calls the handler, with a null element.
  ASSERT_EQ(hits.size(), 2u);
  ASSERT_NE(hits[0], nullptr);
  EXPECT_EQ(hits[0]->GetID(), u"sq");
  EXPECT_EQ(hits[1], nullptr);
}

TEST(FmxSVGImage, NoRootStopsClicksAndCursorTrackingAsWithoutADocument) {
  System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kHalves));
  System::TObjectPtr<TKxSVGImage> image(System::New<TKxSVGImage>(nullptr));
  int clicks = 0;
  image->SetOnClickElement([&](System::TObject*, TSVGGraphicElement*) { ++clicks; });
  image->SetCursorTracking(true);
  image->SetCursor(System::crHandPoint);
  // No document component, then a root id that names a metadata element.
  Fmx::SendMouseUp(image.get(), Fmx::TMouseButton::mbLeft, {}, 75, 25);
  image->SetSVGDocument(doc.get());
  image->SetSVGRootID(u"m");
  // Root "m" is metadata, so there is no root. The tracked move leaves the cursor that was set,
  // and the click calls nothing.
  Fmx::SendMouseMove(image.get(), {}, 75, 25);
  Fmx::SendMouseUp(image.get(), Fmx::TMouseButton::mbLeft, {}, 75, 25);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(image->GetCursor(), System::crHandPoint);
}

TEST(FmxSVGImage, CursorFollowsTheElementAndReturnsToTheOneSet) {
  System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kHalves));
  System::TObjectPtr<TKxSVGImage> image(System::New<TKxSVGImage>(nullptr));
  image->SetSVGDocument(doc.get());
  image->SetWrapMode(TSVGImageWrapMode::iwStretch);
  image->SetSize(100, 50);
  image->SetCursor(System::crHandPoint);
  // kHalves stretched to 100 x 50 puts (75, 25) on the blue rect, whose cursor attribute is
  // crosshair.
  Fmx::SendMouseMove(image.get(), {}, 75, 25);
  EXPECT_EQ(image->GetCursor(), System::crHandPoint);  // tracking is off
  image->SetCursorTracking(true);
  Fmx::SendMouseMove(image.get(), {}, 75, 25);
  // With tracking on, the blue rect's crosshair appears as crCross.
  EXPECT_EQ(image->GetCursor(), System::crCross);
  Fmx::SendMouseMove(image.get(), {}, 25, 25);  // an element without a cursor
  // The red rect has no cursor attribute, so tracking shows crDefault instead of going back to
  // crHandPoint.
  EXPECT_EQ(image->GetCursor(), System::crDefault);
  image->SetCursorTracking(false);
  image->SetCursor(System::crHandPoint);
  // With tracking off, a cursor set by hand stays.
  EXPECT_EQ(image->GetCursor(), System::crHandPoint);
}

TEST(FmxSVGImage, NothingIsTestedAtDesignTime) {
  System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kHalves));
  System::TObjectPtr<TKxSVGImage> image(System::New<TKxSVGImage>(nullptr));
  image->SetSVGDocument(doc.get());
  image->SetDesigning(true);
  int clicks = 0;
  image->SetOnClickElement([&](System::TObject*, TSVGGraphicElement*) { ++clicks; });
  // At design time a mouse-up does not hit-test elements, so the handler never runs.
  Fmx::SendMouseUp(image.get(), Fmx::TMouseButton::mbLeft, {}, 75, 25);
  EXPECT_EQ(clicks, 0);
}

// ---------------------------------------------------------------------------
// Platform interfaces

TEST(FmxSVGImage, GivesItsBitmapThroughIBitmapObject) {
  System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kHalves));
  System::TObjectPtr<TKxSVGImage> image(System::New<TKxSVGImage>(nullptr));
  image->SetSVGDocument(doc.get());
  auto* object = static_cast<Fmx::IBitmapObject*>(System::Supports(image.get(), Fmx::IID_IBitmapObject));
  ASSERT_NE(object, nullptr);
  // The bitmap was stale, and the interface call renders it.
  Fmx::TBitmap* bitmap = object->GetBitmap();  // renders the stale bitmap
  // The interface hands out the same bitmap object as GetBitmap.
  EXPECT_EQ(bitmap, image->GetBitmap());
  EXPECT_FALSE(bitmap->IsEmpty());
  // The control also answers the ISVGViewer interface.
  EXPECT_NE(System::Supports(image.get(), IID_ISVGViewer), nullptr);
}

TEST(FmxSVGImage, RepaintsWhenTheScaleChangesAndListensNoMoreOnceFreed) {
  const System::TClass message = Fmx::TScaleChangedMessage::StaticClass();
  // The count is read before, instead of assuming zero, so other live subscribers do not upset the
  // check.
  const int32_t before = Fmx::TMessageManager::DefaultManager().SubscriptionCount(message);
  System::TObjectPtr<Fmx::TScene> scene(System::New<Fmx::TScene>(nullptr));
  auto* image = System::New<TKxSVGImage>(nullptr);
  image->SetParent(scene.get());
  // Once the control sits in the scene, there is exactly one more scale-change subscription.
  EXPECT_EQ(Fmx::TMessageManager::DefaultManager().SubscriptionCount(message), before + 1);
  const int repaints = image->GetRepaintCount();
  scene->SetSceneScale(1.5f);
  // One scale change gives exactly one repaint.
  EXPECT_EQ(image->GetRepaintCount(), repaints + 1);
  System::Free(image);
  // Freeing the control removes its subscription, so the next scale change cannot reach a freed
  // object.
  EXPECT_EQ(Fmx::TMessageManager::DefaultManager().SubscriptionCount(message), before);
  scene->SetSceneScale(2);  // nobody left to hear it
}

TEST(FmxSVGImage, IsRegisteredAndPublishesItsSettings) {
  // Registered by the library's start-up.
  EXPECT_EQ(Fmx::GetFmxClass(u"TKxSVGImage"), TKxSVGImage::StaticClass());
  // The name is looked up in lower case here, so the registry lookup ignores case.
  EXPECT_EQ(Fmx::GetFmxClass(u"tkxsvgthreadimage"), TKxSVGThreadImage::StaticClass());
  // Inherited names such as Width and Opacity must be published on the image class as well as its
  // own settings.
  for (const char16_t* name :
       {u"Buffered", u"Quality", u"SVGDocument", u"SVGRootID", u"SVGMargins", u"MarginWrapMode", u"WrapMode",
        u"DisableInterpolation", u"ScaleOriginal", u"Cursor", u"CursorTracking", u"FindOptions", u"Width", u"Opacity"})
    EXPECT_NE(System::GetPropInfo(TKxSVGImage::StaticClass(), name), nullptr) << System::StringToUTF8(name);
}

// ---------------------------------------------------------------------------
// Lifetimes

TEST(FmxSVGImage, DocumentComponentAndControlMayBeFreedInEitherOrder) {
  for (bool documentFirst : {true, false}) {
    SCOPED_TRACE(documentFirst ? "document first" : "control first");
    auto* doc = NewDocument(kHalves);
    auto* image = System::New<TKxSVGImage>(nullptr);
    image->SetSVGDocument(doc);
    image->GetBitmap();
    if (documentFirst) {
      // Freeing the document first must clear the control's link, its root and its bitmap, leaving
      // the control usable and later freed normally.
      System::Free(doc);
      EXPECT_EQ(image->GetSVGDocument(), nullptr);
      EXPECT_EQ(image->GetSVGRoot(), nullptr);
      EXPECT_TRUE(image->GetBitmap()->IsEmpty());
      System::Free(image);
    } else {
      System::Free(image);
      // Freeing the control removes it from the document's viewers, so the reload below has nobody
      // left to notify.
      EXPECT_EQ(doc->GetViewers()->Count(), 0);
      doc->GetSVG()->LoadFromText(kWide);  // tells no one
      System::Free(doc);
    }
  }
}

// The document and the control share one owner and are made in either order. Freeing the owner
// frees both with the link between them still set, whichever of the two goes first.
TEST(FmxSVGImage, OneOwnerFreesBothInEitherCreationOrder) {
  for (bool documentFirst : {true, false}) {
    SCOPED_TRACE(documentFirst ? "document made first" : "control made first");
    auto* owner = System::New<System::TComponent>(nullptr);
    TKxFmxSVGDocument* doc = documentFirst ? NewDocument(kHalves, owner) : nullptr;
    auto* image = System::New<TKxSVGImage>(owner);
    if (!doc) doc = NewDocument(kHalves, owner);
    image->SetSVGDocument(doc);
    image->GetBitmap();
    System::Free(owner);
  }
}

TEST(FmxSVGImage, AHandlerMayFreeTheControlDuringAPaintOrAClick) {
  System::TObjectPtr<TKxFmxSVGDocument> doc(NewDocument(kHalves));
  System::TObjectPtr<Fmx::TScene> scene(System::New<Fmx::TScene>(nullptr));
  auto* first = System::New<TKxSVGImage>(nullptr);
  auto* second = System::New<TKxSVGImage>(nullptr);
  first->SetParent(scene.get());
  second->SetParent(scene.get());
  first->SetSVGDocument(doc.get());
  second->SetSVGDocument(doc.get());
  // The first frees itself and the second once it has painted.
  first->SetOnPaint([&](System::TObject*) {
    System::Free(second);
    System::Free(first);
  });
  scene->PaintScene();
  // Both freed controls left the document's viewer list.
  EXPECT_EQ(doc->GetViewers()->Count(), 0);

  auto* clicked = System::New<TKxSVGImage>(nullptr);
  clicked->SetSVGDocument(doc.get());
  clicked->SetCursorTracking(true);
  // The mouse-up handler frees the control. The element test would come after it, so
  // OnClickElement fails the test if a freed control is still tested.
  clicked->SetOnMouseUp(
      [&](System::TObject*, Fmx::TMouseButton, Fmx::TShiftState, float, float) { System::Free(clicked); });
  clicked->SetOnClickElement([](System::TObject*, TSVGGraphicElement*) { FAIL() << "freed control was tested"; });
  Fmx::SendMouseUp(clicked, Fmx::TMouseButton::mbLeft, {}, 10, 10);
  EXPECT_EQ(doc->GetViewers()->Count(), 0);
}
