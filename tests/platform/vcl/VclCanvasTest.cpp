/*
 * Tests TCanvas by drawing on a 40 x 40 TBitmap and reading the pixels back; the fixture sets a
 * red pen and a white brush, and helpers give the bounds or count of a colour. The cases check the
 * GDI-style rules the canvas keeps: exclusive right and bottom edges, clear pens and brushes, the
 * pen position after lines and arcs, point counts for polygons and Béziers, and arc direction.
 * Others check that pen, brush and font changes rebuild the GDI+ objects, and cover pixel reads,
 * flood fills and canvases with no handle or a borrowed one. The rest measure and place text, draw
 * bitmaps, icons and metafiles, and send icons and metafiles through streams.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace {

using namespace Vcl;
using System::String;
using System::TPoint;
using System::TRect;

// ARGB words as Pixels returns them for the matching colour constants.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// A bitmap with its canvas: a red one-pixel pen and a white brush.
class VclCanvas : public ::testing::Test {
protected:
  // Members are initialised at construction, before SetUp, so Canvas already belongs to the 40 x
  // 40 bitmap here.
  void SetUp() override {
    Canvas->GetPen()->SetColor(clRed);
    Canvas->GetBrush()->SetColor(clWhite);
  }
  void TearDown() override { System::Free(Bitmap); }

  // The smallest rectangle holding every pixel of the colour (empty when none).
  TRect BoundsOf(uint32_t argb) const {
    // Starts inverted so the first match sets all four edges; if nothing matches, Left stays
    // INT_MAX and an empty TRect is returned. A single match at (3, 4) gives TRect(3, 4, 4, 5).
    TRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = 0; y < Bitmap->GetHeight(); ++y)
      for (int x = 0; x < Bitmap->GetWidth(); ++x)
        if (Bitmap->Pixels(x, y) == argb)
          r = TRect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1));
    return r.Left == INT_MAX ? TRect() : r;
  }
  // Counts exact matches only, so antialiased or rounded pixels of a colour are not counted.
  int Count(uint32_t argb) const {
    int n = 0;
    for (int y = 0; y < Bitmap->GetHeight(); ++y)
      for (int x = 0; x < Bitmap->GetWidth(); ++x) n += Bitmap->Pixels(x, y) == argb;
    return n;
  }
  // Every pixel that is not transparent black (0) counts as painted.
  int CountPainted() const { return Bitmap->GetWidth() * Bitmap->GetHeight() - Count(0); }

  TBitmap* Bitmap = System::New<TBitmap>(40, 40);
  // Declared after Bitmap so it is initialised from a bitmap that already exists; the bitmap frees
  // it, so TearDown frees only Bitmap.
  TCanvas* Canvas = Bitmap->GetCanvas();
};

TEST_F(VclCanvas, RectangleFillsInsideAndOutlinesWithoutItsRightAndBottomEdges) {
  // The outline covers columns 2..11 and rows 3..9; the white fill is what lies inside, columns
  // 3..10 and rows 4..8.
  Canvas->Rectangle(2, 3, 12, 10);
  EXPECT_EQ(BoundsOf(kRed), TRect(2, 3, 12, 10));
  EXPECT_EQ(BoundsOf(kWhite), TRect(3, 4, 11, 9));
  // Given right to left, the same rectangle.
  Canvas->GetPen()->SetColor(clBlue);
  // The swapped corners are put in order, so the blue outline lands exactly on the red one and
  // covers every red pixel.
  Canvas->Rectangle(TRect(12, 10, 2, 3));
  EXPECT_EQ(BoundsOf(kBlue), TRect(2, 3, 12, 10));
  EXPECT_EQ(Count(kRed), 0);
}

TEST_F(VclCanvas, ClearPenAndBrushDrawNothingOfTheirOwn) {
  Canvas->GetPen()->SetStyle(TPenStyle::psClear);
  Canvas->Rectangle(2, 2, 10, 10);
  EXPECT_EQ(Count(kRed), 0);
  // As in GDI, the fill alone is one pixel smaller than the outline.
  EXPECT_EQ(BoundsOf(kWhite), TRect(2, 2, 9, 9));
  Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
  Canvas->GetPen()->SetStyle(TPenStyle::psSolid);
  Canvas->Rectangle(20, 20, 30, 30);
  // With bsClear the inside is left untouched while the pen still draws the edge.
  EXPECT_EQ(Bitmap->Pixels(25, 25), 0u);
  EXPECT_EQ(Bitmap->Pixels(20, 25), kRed);
  // FillRect with a clear brush paints nothing.
  Canvas->FillRect(TRect(0, 30, 10, 40));
  EXPECT_EQ(Bitmap->Pixels(5, 35), 0u);
}

// The canvas makes its GDI+ objects again after a change of brush, pen or font.
TEST_F(VclCanvas, ChangesReachTheNextDrawing) {
  Canvas->FillRect(TRect(0, 0, 4, 4));
  // Drawing builds the brush and marks it valid; a property change clears the flag so that the
  // next drawing rebuilds it.
  EXPECT_TRUE(Canvas->GetState().Contains(TCanvasState::csBrushValid));
  Canvas->GetBrush()->SetColor(clBlue);
  EXPECT_FALSE(Canvas->GetState().Contains(TCanvasState::csBrushValid));
  Canvas->FillRect(TRect(4, 0, 8, 4));
  EXPECT_EQ(Bitmap->Pixels(1, 1), kWhite);
  EXPECT_EQ(Bitmap->Pixels(5, 1), kBlue);

  auto* brush = System::New<TBrush>();
  brush->SetColor(clLime);
  Canvas->SetBrush(brush);  // copied, not taken
  // The caller's brush can be freed at once because SetBrush copied its properties.
  System::Free(brush);
  Canvas->FillRect(TRect(8, 0, 12, 4));
  EXPECT_EQ(Bitmap->Pixels(9, 1), 0xFF00FF00u);

  Canvas->MoveTo(0, 10);
  Canvas->LineTo(20, 10);
  // A width of 3 centred on y = 20 covers rows 19..21, while the one-pixel red line at y = 10
  // leaves row 9 clear.
  Canvas->GetPen()->SetWidth(3);
  Canvas->GetPen()->SetColor(clBlue);
  Canvas->MoveTo(0, 20);
  Canvas->LineTo(20, 20);
  EXPECT_EQ(Bitmap->Pixels(10, 10), kRed);
  EXPECT_EQ(Bitmap->Pixels(10, 9), 0u);
  EXPECT_EQ(Bitmap->Pixels(10, 19), kBlue);
  EXPECT_EQ(Bitmap->Pixels(10, 21), kBlue);

  // Refresh drops the cached GDI+ objects; LineTo then rebuilds the pen from its stored properties
  // and draws blue from (20, 20) to (20, 30).
  Canvas->Refresh();
  EXPECT_FALSE(Canvas->GetState().Contains(TCanvasState::csPenValid));
  Canvas->LineTo(20, 30);
  EXPECT_EQ(Bitmap->Pixels(20, 25), kBlue);
}

TEST_F(VclCanvas, LinesMoveThePenPosition) {
  Canvas->MoveTo(5, 5);
  EXPECT_EQ(Canvas->GetPenPos(), TPoint(5, 5));
  Canvas->LineTo(15, 5);
  EXPECT_EQ(Canvas->GetPenPos(), TPoint(15, 5));
  // The line starts at the pen position (5, 5), so the red run begins there.
  EXPECT_EQ(BoundsOf(kRed).Top, 5);
  EXPECT_EQ(BoundsOf(kRed).Left, 5);
  // SetPenPos moves the pen without drawing.
  Canvas->SetPenPos(TPoint(1, 2));
  EXPECT_EQ(Canvas->GetPenPos(), TPoint(1, 2));
}

TEST_F(VclCanvas, EllipseStaysInsideItsRectangle) {
  // The bounds equal the rectangle: the ellipse touches each side but stays inside the exclusive
  // right and bottom edges.
  Canvas->Ellipse(TRect(4, 4, 24, 14));
  EXPECT_EQ(BoundsOf(kRed), TRect(4, 4, 24, 14));
  EXPECT_EQ(Bitmap->Pixels(14, 9), kWhite);
  EXPECT_EQ(Bitmap->Pixels(4, 4), 0u);  // corners stay clear
}

TEST_F(VclCanvas, RoundRectRoundsOnlyTheCorners) {
  // A 12 x 12 corner ellipse rounds only the corners; (4, 17) lies on the straight left edge.
  Canvas->RoundRect(4, 4, 30, 30, 12, 12);
  EXPECT_EQ(BoundsOf(kRed), TRect(4, 4, 30, 30));
  EXPECT_EQ(Bitmap->Pixels(4, 4), 0u);
  EXPECT_EQ(Bitmap->Pixels(4, 17), kRed);
  EXPECT_EQ(Bitmap->Pixels(17, 17), kWhite);
  // No corner ellipse: a plain rectangle.
  Canvas->GetPen()->SetColor(clBlue);
  // A corner size of 0 gives square corners, so (32, 32) is on the outline.
  Canvas->RoundRect(32, 32, 38, 38, 0, 0);
  EXPECT_EQ(Bitmap->Pixels(32, 32), kBlue);
}

TEST_F(VclCanvas, PolygonsAndPolylines) {
  // The triangle is filled; (18, 18) lies beyond its hypotenuse from (20, 2) to (2, 20).
  Canvas->Polygon({{2, 2}, {20, 2}, {2, 20}});
  EXPECT_EQ(Bitmap->Pixels(6, 6), kWhite);
  EXPECT_EQ(Bitmap->Pixels(18, 18), 0u);
  EXPECT_EQ(Bitmap->Pixels(10, 2), kRed);
  Canvas->GetPen()->SetColor(clBlue);
  // A polyline draws open segments, with no closing side and no fill.
  Canvas->Polyline({{25, 25}, {35, 25}, {35, 35}});
  EXPECT_EQ(Bitmap->Pixels(30, 25), kBlue);
  EXPECT_EQ(Bitmap->Pixels(35, 30), kBlue);
  EXPECT_EQ(Bitmap->Pixels(30, 30), 0u);  // not closed, not filled
}

TEST_F(VclCanvas, FiguresWithTooFewPointsDrawNothing) {
  // Empty or one-point polygons and one-point polylines draw nothing. So do PolyBezier calls whose
  // count is not 3n + 1 with n at least 1, and PolyBezierTo calls whose count is not a multiple of
  // 3.
  Canvas->Polygon({});
  Canvas->Polygon({{3, 3}});
  Canvas->Polyline({{3, 3}});
  Canvas->PolyBezier({{0, 0}, {5, 5}, {10, 0}});                    // 3 points: no curve
  Canvas->PolyBezier({{0, 0}, {5, 5}, {10, 0}, {15, 5}, {20, 0}});  // not 3n + 1
  Canvas->PolyBezierTo({{5, 5}, {10, 0}});                          // not 3n
  EXPECT_EQ(CountPainted(), 0);
  // Each rejected call leaves the pen at its initial (0, 0), PolyBezierTo included.
  EXPECT_EQ(Canvas->GetPenPos(), TPoint(0, 0));
}

TEST_F(VclCanvas, BeziersRunThroughTheirEndPoints) {
  // Seven points are two cubic segments (3n + 1 with n = 2): the curve passes through the end
  // points (2, 20) and (30, 20), while the control points only pull it, so the middle stays clear.
  Canvas->PolyBezier({{2, 20}, {2, 2}, {30, 2}, {30, 20}, {30, 38}, {2, 38}, {2, 20}});
  EXPECT_EQ(Bitmap->Pixels(2, 20), kRed);
  EXPECT_EQ(Bitmap->Pixels(30, 20), kRed);
  EXPECT_EQ(Bitmap->Pixels(16, 20), 0u);
  Canvas->GetPen()->SetColor(clBlue);
  Canvas->MoveTo(0, 39);
  // PolyBezierTo starts at the pen position and leaves the pen on its last point.
  Canvas->PolyBezierTo({{10, 39}, {20, 39}, {39, 39}});
  EXPECT_EQ(Canvas->GetPenPos(), TPoint(39, 39));
  EXPECT_EQ(Bitmap->Pixels(20, 39), kBlue);
}

// Arcs run counter-clockwise from the first ray to the second.
TEST_F(VclCanvas, ArcsPiesAndChordsFollowTheirRays) {
  // From the right (3 o'clock) counter-clockwise to the top: the upper-right quarter.
  Canvas->Arc(0, 0, 21, 21, 20, 10, 10, 0);
  // Only the outline is drawn, so the centre stays clear; the quarter from 3 o'clock to 12 o'clock
  // lies right of x = 9 and above y = 12.
  EXPECT_EQ(Bitmap->Pixels(10, 10), 0u);
  const TRect arc = BoundsOf(kRed);
  EXPECT_GE(arc.Left, 9);
  EXPECT_LE(arc.Bottom, 12);

  Canvas->GetPen()->SetColor(clBlue);
  Canvas->Pie(20, 20, 40, 40, 40, 30, 30, 20);  // upper-right quarter, filled to the centre
  // (34, 25) is inside the filled upper-right quarter, while (25, 35) is in the lower-left quarter
  // and stays unpainted.
  EXPECT_EQ(Bitmap->Pixels(34, 25), kWhite);
  EXPECT_EQ(Bitmap->Pixels(25, 35), 0u);

  Canvas->Chord(0, 20, 20, 40, 0, 30, 20, 30);  // left to right counter-clockwise: the lower half
  EXPECT_EQ(Bitmap->Pixels(10, 36), kWhite);
  EXPECT_EQ(Bitmap->Pixels(10, 24), 0u);
}

TEST_F(VclCanvas, ArcToAndAngleArcDrawFromThePenAndMoveIt) {
  Canvas->MoveTo(0, 0);
  Canvas->AngleArc(20, 20, 10, 0, 90);  // from 3 o'clock up to 12 o'clock
  // Centre (20, 20) and radius 10, swept 90 degrees counter-clockwise from 3 o'clock, end at (20,
  // 10), where the pen is left.
  EXPECT_EQ(Canvas->GetPenPos(), TPoint(20, 10));
  EXPECT_EQ(Bitmap->Pixels(15, 10), kRed);  // the line from the pen to (30, 20)
  // (20, 30) is the 6 o'clock point, outside the swept quarter.
  EXPECT_EQ(Bitmap->Pixels(20, 30), 0u);
  Canvas->MoveTo(0, 39);
  // ArcTo also draws from the pen to the arc and leaves the pen where the second ray meets the
  // ellipse, here at (20, 10).
  Canvas->ArcTo(10, 10, 31, 31, 30, 20, 20, 10);
  EXPECT_EQ(Canvas->GetPenPos(), TPoint(20, 10));
}

TEST_F(VclCanvas, FrameRectUsesTheBrushAndFocusRectIsDotted) {
  Canvas->GetBrush()->SetColor(clBlue);
  // FrameRect draws a one-pixel border in the brush colour, not the pen's: an 8 x 8 box has 2 * 8
  // + 2 * 6 = 28 border pixels.
  Canvas->FrameRect(TRect(2, 2, 10, 10));
  EXPECT_EQ(BoundsOf(kBlue), TRect(2, 2, 10, 10));
  EXPECT_EQ(Count(kBlue), 28);
  EXPECT_EQ(Count(kRed), 0);
  // The focus rectangle's dots are black here; its bounds reach every side of the 10 x 10 box, yet
  // there are fewer dots than the 36 pixels of a full border.
  Canvas->DrawFocusRect(TRect(20, 20, 30, 30));
  const int dots = Count(kBlack);
  EXPECT_GT(dots, 8);
  EXPECT_LT(dots, 36);
  EXPECT_EQ(BoundsOf(kBlack), TRect(20, 20, 30, 30));
}

TEST_F(VclCanvas, HatchedBrushesLeaveTheGapsTransparent) {
  Canvas->GetBrush()->SetStyle(TBrushStyle::bsCross);
  Canvas->GetBrush()->SetColor(clBlue);
  // bsCross paints only the hatch lines; the gaps stay 0, so blue plus transparent pixels cover
  // the whole 40 x 40 surface.
  Canvas->FillRect(TRect(0, 0, 32, 32));
  const int hatched = Count(kBlue);
  EXPECT_GT(hatched, 32);
  EXPECT_EQ(hatched + Count(0), 40 * 40);
}

TEST_F(VclCanvas, PixelsOfABitmapCanvas) {
  Canvas->SetPixel(3, 4, clRed);
  // GetPixel returns the TColor, not the ARGB word.
  EXPECT_EQ(Canvas->GetPixel(3, 4), clRed);
  EXPECT_EQ(Bitmap->Pixels(3, 4), kRed);
  // Reads outside the bitmap return -1.
  EXPECT_EQ(Canvas->GetPixel(-1, 0), -1);
  EXPECT_EQ(Canvas->GetPixel(40, 0), -1);
  Canvas->SetPixel(40, 0, clRed);  // outside: nothing
}

TEST_F(VclCanvas, FloodFillSurfaceAndBorder) {
  Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
  Canvas->Rectangle(5, 5, 15, 15);  // a red frame
  Canvas->GetBrush()->SetStyle(TBrushStyle::bsSolid);
  Canvas->GetBrush()->SetColor(clBlue);
  // fsBorder spreads from (10, 10) until it meets red; the 10 x 10 frame leaves an 8 x 8 inside.
  Canvas->FloodFill(10, 10, clRed, TFillStyle::fsBorder);
  EXPECT_EQ(Count(kBlue), 8 * 8);
  EXPECT_EQ(Bitmap->Pixels(2, 2), 0u);

  Canvas->GetBrush()->SetColor(clLime);
  Canvas->FloodFill(1, 1, clBlack, TFillStyle::fsSurface);  // transparent black outside the frame
  // All 1600 - 100 = 1500 pixels outside the frame turned lime, and the frame kept the fill away
  // from the blue inside.
  EXPECT_EQ(Count(0xFF00FF00), 40 * 40 - 10 * 10);
  EXPECT_EQ(Count(kBlue), 64);
  // Filling a surface with its own colour ends.
  Canvas->FloodFill(1, 1, clLime, TFillStyle::fsSurface);
  // The count is unchanged, so the fill ended without spreading.
  EXPECT_EQ(Count(0xFF00FF00), 40 * 40 - 10 * 10);
}

// The bitmap canvas clips to the whole surface.
TEST_F(VclCanvas, ClipRectIsTheSurface) { EXPECT_EQ(Canvas->GetClipRect(), TRect(0, 0, 40, 40)); }

TEST(VclCanvasHandle, ACanvasWithoutHandleCannotDraw) {
  // A canvas made on its own has no handle, so drawing and asking for the handle both raise
  // EInvalidOperation.
  auto* canvas = System::New<TCanvas>();
  EXPECT_FALSE(canvas->HandleAllocated());
  try {
    canvas->FillRect(TRect(0, 0, 1, 1));
    ADD_FAILURE() << "no exception";
  } catch (const System::EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"Canvas does not allow drawing");
  }
  EXPECT_THROW(canvas->GetHandle(), System::EInvalidOperation);
  System::Free(canvas);
}

// A plain canvas on another surface's handle draws there; it cannot read pixels.
TEST(VclCanvasHandle, APlainCanvasDrawsOnTheHandleItIsGiven) {
  auto* bitmap = System::New<TBitmap>(8, 8);
  auto* canvas = System::New<TCanvas>();
  // The handle is borrowed, so the plain canvas draws into the bitmap's pixels.
  canvas->SetHandle(bitmap->GetCanvas()->GetHandle());
  EXPECT_TRUE(canvas->GetState().Contains(TCanvasState::csHandleValid));
  canvas->GetBrush()->SetColor(clRed);
  canvas->FillRect(TRect(0, 0, 2, 2));
  EXPECT_EQ(bitmap->Pixels(1, 1), kRed);
  canvas->SetPixel(5, 5, clBlue);
  EXPECT_EQ(bitmap->Pixels(5, 5), kBlue);
  // The unary + turns each captureless lambda into a plain function pointer so both share one type
  // in the initializer list; reading a pixel and a flood fill must both raise.
  for (auto read : {+[](TCanvas* c) { c->GetPixel(0, 0); },
                    +[](TCanvas* c) { c->FloodFill(0, 0, clRed, TFillStyle::fsSurface); }}) {
    try {
      read(canvas);
      ADD_FAILURE() << "no exception";
    } catch (const System::EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), u"Invalid canvas operation");
    }
  }
  // Clearing the handle detaches the canvas before the bitmap that owns the surface is freed.
  canvas->SetHandle(nullptr);
  EXPECT_FALSE(canvas->HandleAllocated());
  System::Free(canvas);
  System::Free(bitmap);
}

// ---------------------------------------------------------------------------
// Text

class VclCanvasText : public VclCanvas {
protected:
  // A fixed font name and a height of -14, which the extent test below expects to give glyphs at
  // least 14 pixels tall, keep the glyph sizes the assertions assume.
  void SetUp() override {
    VclCanvas::SetUp();
    Canvas->GetFont()->SetName(u"DejaVu Sans");
    Canvas->GetFont()->SetHeight(-14);
    Canvas->GetFont()->SetColor(clBlack);
  }
  // Pixels darker than mid grey: glyph ink of black text.
  TRect InkBounds() const {
    TRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = 0; y < Bitmap->GetHeight(); ++y)
      for (int x = 0; x < Bitmap->GetWidth(); ++x) {
        const uint32_t p = Bitmap->Pixels(x, y);
        // Opaque enough and low in blue: antialiased black glyphs pass, while the white or blue
        // brush background fails because its blue byte is 0xFF.
        if ((p >> 24) > 0x80 && (p & 0xFF) < 0x80)
          r = TRect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1));
      }
    return r.Left == INT_MAX ? TRect() : r;
  }
};

TEST_F(VclCanvasText, ExtentGrowsWithTheTextAndTheFont) {
  const System::TSize one = Canvas->TextExtent(u"W");
  const System::TSize three = Canvas->TextExtent(u"WWW");
  EXPECT_GT(one.cx, 5);
  EXPECT_GE(one.cy, 14);
  // Widths add up to within a few pixels, since glyph advances may round.
  EXPECT_NEAR(three.cx, 3 * one.cx, 3);
  EXPECT_EQ(three.cy, one.cy);
  EXPECT_EQ(Canvas->TextWidth(u"WWW"), three.cx);
  EXPECT_EQ(Canvas->TextHeight(u"WWW"), three.cy);
  EXPECT_EQ(Canvas->TextExtent(u"").cx, 0);
  Canvas->GetFont()->SetHeight(-28);
  // Doubling the height must make a W more than half again as wide.
  EXPECT_GT(Canvas->TextExtent(u"W").cx, one.cx * 3 / 2);
}

TEST_F(VclCanvasText, TextOutDrawsOnTheBrushBoxAndMovesThePen) {
  const System::TSize extent = Canvas->TextExtent(u"Hi");
  Canvas->GetBrush()->SetColor(clBlue);
  Canvas->TextOut(4, 6, u"Hi");
  // TextOut leaves the pen at the end of the text, at the same y.
  EXPECT_EQ(Canvas->GetPenPos(), TPoint(4 + extent.cx, 6));
  const TRect ink = InkBounds();
  EXPECT_GE(ink.Left, 4);
  EXPECT_GE(ink.Top, 6);
  EXPECT_LE(ink.Right, 4 + extent.cx + 1);
  EXPECT_LE(ink.Bottom, 6 + extent.cy + 1);
  EXPECT_GT(ink.Width(), 3);
  EXPECT_EQ(Bitmap->Pixels(4, 6), kBlue);  // the box behind the text
  // With a clear brush only the glyphs are drawn.
  Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
  Canvas->TextOut(4, 24, u"Hi");
  EXPECT_EQ(Bitmap->Pixels(4, 24), 0u);
}

TEST_F(VclCanvasText, TextRectClipsToItsRectangle) {
  Canvas->GetBrush()->SetColor(clBlue);
  // Text starts at (2, 4) in a box whose right edge is 12; the six Ws overflow it and are cut
  // there, and so is the brush box.
  Canvas->TextRect(TRect(2, 2, 12, 30), 2, 4, u"WWWWWW");
  EXPECT_EQ(BoundsOf(kBlue).Right, 12);
  EXPECT_LE(InkBounds().Right, 12);
  // Without the clip, the text would reach (20, 10).
  EXPECT_EQ(Bitmap->Pixels(20, 10), 0u);
  // The clip does not outlive the call.
  Canvas->FillRect(TRect(30, 30, 40, 40));
  EXPECT_EQ(Bitmap->Pixels(35, 35), kBlue);
}

TEST_F(VclCanvasText, TextRectWithAFormatAlignsWrapsAndMeasures) {
  using enum TTextFormats;
  String text = u"ab cd ef gh";
  TRect measured(0, 0, 20, 0);
  // tfCalcRect only measures and updates the rectangle in place; with tfWordBreak its bottom grows
  // for every wrapped line.
  Canvas->TextRect(measured, text, {tfWordBreak, tfCalcRect});
  EXPECT_EQ(CountPainted(), 0);  // measuring draws nothing
  TRect oneLine(0, 0, 20, 0);
  // Without tfWordBreak the text stays on one line, and the right edge grows past 20.
  Canvas->TextRect(oneLine, text, {tfCalcRect});
  EXPECT_GT(measured.Bottom, oneLine.Bottom);  // wrapped into more lines
  EXPECT_GT(oneLine.Right, 20);                // one line is wider than the box

  TRect box(0, 0, 40, 40);
  String word = u"x";
  // Right and bottom alignment place the single letter in the lower-right corner of the 40 x 40
  // box.
  Canvas->TextRect(box, word, {tfRight, tfBottom, tfSingleLine});
  const TRect ink = InkBounds();
  EXPECT_GT(ink.Left, 30);
  EXPECT_GT(ink.Top, 25);
}

// ---------------------------------------------------------------------------
// Graphics drawn on a canvas

TEST_F(VclCanvas, DrawsBitmapsPlainStretchedAndTranslucent) {
  auto* picture = System::New<TBitmap>(4, 4);
  picture->GetCanvas()->GetBrush()->SetColor(clBlue);
  picture->GetCanvas()->FillRect(TRect(0, 0, 4, 4));
  // Zeroing the raw word makes pixel (0, 0) fully transparent.
  picture->ScanLine(0)[0] = 0;  // one transparent pixel

  // Drawn at (2, 2), the 4 x 4 picture covers 2..5, and the transparent pixel leaves (2, 2)
  // untouched.
  Canvas->Draw(2, 2, picture);
  EXPECT_EQ(BoundsOf(kBlue), TRect(2, 2, 6, 6));
  EXPECT_EQ(Bitmap->Pixels(2, 2), 0u);

  // The picture is scaled five times to 20 x 20, so the transparent pixel grows over (11, 11).
  Canvas->StretchDraw(TRect(10, 10, 30, 30), picture);
  EXPECT_EQ(Bitmap->Pixels(20, 20), kBlue);
  EXPECT_EQ(Bitmap->Pixels(11, 11), 0u);  // the transparent pixel, grown
  // Column and row 30 lie past the exclusive right and bottom edges, and scaling must not bleed
  // onto them.
  for (int i = 9; i <= 30; ++i) {
    EXPECT_EQ(Bitmap->Pixels(i, 30), 0u);
    EXPECT_EQ(Bitmap->Pixels(30, i), 0u);
  }

  // Opacity 128 of 255 halves the alpha, while Pixels gives back full blue.
  Canvas->Draw(32, 32, picture, 128);
  const uint32_t half = Bitmap->Pixels(34, 34);
  EXPECT_NEAR(int(half >> 24), 128, 2);
  EXPECT_EQ(half & 0xFFFFFF, 0x0000FFu);

  auto* empty = System::New<TBitmap>();
  // Empty bitmaps and nullptr are ignored without error.
  Canvas->Draw(0, 0, empty);
  Canvas->Draw(0, 0, nullptr);
  Canvas->StretchDraw(TRect(0, 0, 5, 5), empty);
  System::Free(empty);
  System::Free(picture);
}

// An icon's handle may be a GDI+ icon or a GDI+ bitmap.
TEST_F(VclCanvas, DrawsIconsAndIgnoresMetafiles) {
  auto* source = System::New<TBitmap>(3, 3);
  source->GetCanvas()->GetBrush()->SetColor(clRed);
  source->GetCanvas()->FillRect(TRect(0, 0, 3, 3));
  Winapi::HICON gdipIcon = nullptr;
  // Two handles to the same red 3 x 3 picture, a GDI+ icon and a GDI+ bitmap, both handed to the
  // TIcon below.
  ASSERT_EQ(GdiPlus::GdipCreateHICONFromBitmap(static_cast<GdiPlus::GpBitmap*>(source->GetHandle()), &gdipIcon),
            GdiPlus::Ok);
  GdiPlus::GpBitmap* bitmapCopy = nullptr;
  ASSERT_EQ(GdiPlus::GdipCreateBitmapFromHBITMAP(source->GetHandle(), nullptr, &bitmapCopy), GdiPlus::Ok);
  // The test draws from the two copies after the source is freed.
  System::Free(source);

  auto* icon = System::New<TIcon>();
  int changes = 0;
  icon->SetOnChange([&](System::TObject*) { ++changes; });
  EXPECT_TRUE(icon->GetEmpty());
  EXPECT_EQ(icon->GetWidth(), 0);
  // Setting a handle fires OnChange and takes the size from the image.
  icon->SetHandle(gdipIcon);
  EXPECT_EQ(icon->GetWidth(), 3);
  EXPECT_EQ(icon->GetHeight(), 3);
  Canvas->Draw(5, 5, icon);
  EXPECT_EQ(BoundsOf(kRed), TRect(5, 5, 8, 8));
  icon->SetHandle(bitmapCopy);  // frees the GDI+ icon
  // One change for each SetHandle.
  EXPECT_EQ(changes, 2);
  Canvas->StretchDraw(TRect(20, 20, 26, 26), icon);
  EXPECT_EQ(Bitmap->Pixels(22, 22), kRed);
  // The stretched edges blend; nothing reaches past the rectangle.
  for (int i = 19; i <= 26; ++i) {
    EXPECT_EQ(Bitmap->Pixels(i, 26), 0u);
    EXPECT_EQ(Bitmap->Pixels(26, i), 0u);
  }
  // Remembered so the metafile draws can be shown to paint nothing.
  const int painted = CountPainted();

  auto* metafile = System::New<TMetafile>();
  // An empty metafile is drawn without error and paints nothing.
  Canvas->Draw(0, 0, metafile);
  Canvas->StretchDraw(TRect(0, 0, 40, 40), metafile);
  EXPECT_EQ(CountPainted(), painted);
  System::Free(metafile);

  // A released handle is the caller's to free.
  auto* released = static_cast<GdiPlus::GpImage*>(icon->ReleaseHandle());
  // After ReleaseHandle the icon is empty again, and the test disposes the released image itself.
  EXPECT_TRUE(icon->GetEmpty());
  EXPECT_EQ(icon->GetWidth(), 0);
  GdiPlus::GdipDisposeImage(released);
  System::Free(icon);
}

TEST_F(VclCanvas, BrushCopyShowsTheBrushWhereTheKeyColourWas) {
  auto* picture = System::New<TBitmap>(4, 4);
  picture->GetCanvas()->GetBrush()->SetColor(clRed);
  picture->GetCanvas()->FillRect(TRect(0, 0, 4, 4));
  picture->GetCanvas()->SetPixel(1, 1, clLime);
  Canvas->GetBrush()->SetColor(clBlue);
  // Copies the picture to 10..13 and shows the blue brush wherever the source holds the key colour
  // lime: source (1, 1) lands at (11, 11).
  Canvas->BrushCopy(TRect(10, 10, 14, 14), picture, TRect(0, 0, 4, 4), clLime);
  EXPECT_EQ(Bitmap->Pixels(11, 11), kBlue);
  EXPECT_EQ(Bitmap->Pixels(12, 12), kRed);
  System::Free(picture);
}

TEST(VclGraphicStreams, IconsAndMetafilesGoThroughStreams) {
  auto* bitmap = System::New<TBitmap>(2, 2);
  bitmap->ScanLine(1)[1] = 0xFF00FF00;
  auto* stream = System::New<System::TMemoryStream>();
  bitmap->SaveToStream(stream);
  stream->SetPosition(0);
  auto* icon = System::New<TIcon>();
  // A stream saved from a bitmap loads as an icon of the same width.
  icon->LoadFromStream(stream);
  EXPECT_EQ(icon->GetWidth(), 2);
  auto* saved = System::New<System::TMemoryStream>();
  icon->SaveToStream(saved);
  EXPECT_GT(saved->GetSize(), 0);

  auto* metafile = System::New<TMetafile>();
  EXPECT_TRUE(metafile->GetEmpty());
  stream->SetPosition(0);
  metafile->LoadFromStream(stream);
  EXPECT_FALSE(metafile->GetEmpty());
  auto* copy = System::New<System::TMemoryStream>();
  metafile->SaveToStream(copy);
  // A metafile writes back as many bytes as it read.
  EXPECT_EQ(copy->GetSize(), stream->GetSize());

  auto* garbage = System::New<System::TMemoryStream>();
  garbage->WriteBuffer("???", 3);
  garbage->SetPosition(0);
  // A failed load raises EInvalidGraphic and leaves the icon's previous image in place.
  EXPECT_THROW(icon->LoadFromStream(garbage), EInvalidGraphic);
  EXPECT_EQ(icon->GetWidth(), 2);  // unchanged

  // Every object is freed through a TObject pointer in one loop.
  for (System::TObject* o : {static_cast<System::TObject*>(garbage), static_cast<System::TObject*>(copy),
                             static_cast<System::TObject*>(metafile), static_cast<System::TObject*>(saved),
                             static_cast<System::TObject*>(icon), static_cast<System::TObject*>(stream),
                             static_cast<System::TObject*>(bitmap)})
    System::Free(o);
}

TEST(VclGraphic, TransparentFiresAChange) {
  auto* bitmap = System::New<TBitmap>();
  int changes = 0;
  bitmap->SetOnChange([&](System::TObject*) { ++changes; });
  // Setting the same value twice fires OnChange once; only a real change notifies.
  bitmap->SetTransparent(true);
  bitmap->SetTransparent(true);
  EXPECT_TRUE(bitmap->GetTransparent());
  EXPECT_EQ(changes, 1);
  System::Free(bitmap);
}

}  // namespace
