/*
 * Tests the FMX bitmap and canvas of the platform layer by drawing onto small bitmaps and reading
 * single pixels back with PixelAt and NearColor. Each test makes its own bitmap through NewBitmap;
 * the bitmap owns the canvas it hands out, and the canvas keeps its fill, stroke, font, matrix,
 * clip and scene count between calls. The last group wraps the base canvas in TLoggingCanvas. It
 * checks which overridable primitive each public call reaches, and with what first coordinate and
 * opacity, while still drawing as the base does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/fmx/FMX.Graphics.h"
#include "tests/platform/fmx/FmxTestPixels.h"

namespace {

using namespace Fmx;
using System::TMatrix;
using System::TPointF;
using System::TRectF;

using FmxTest::NearColor;
using FmxTest::PixelAt;

using TBitmapPtr = System::TObjectPtr<TBitmap>;

// Makes a width x height bitmap that the returned pointer owns. It clears only when a colour is
// given: a new bitmap's pixels are already transparent, so a colour of 0 needs no clear.
TBitmapPtr NewBitmap(int32_t width, int32_t height, TAlphaColor color = 0) {
  TBitmapPtr bitmap(System::New<TBitmap>(width, height));
  if (color) bitmap->Clear(color);
  return bitmap;
}

// Covers the empty state, size clamping, change notifications, pixel access through a mapping, and
// Assign. The change counter counts only real changes, so repeating a size or mapping for reading
// must leave it alone.
TEST(FmxBitmap, SizesPixelsAndMapping) {
  TBitmapPtr bitmap(System::New<TBitmap>());
  EXPECT_TRUE(bitmap->IsEmpty());
  TBitmapData data;
  // An empty bitmap has no pixels to map, so Map fails and leaves data unused.
  EXPECT_FALSE(bitmap->Map(TMapAccess::Read, data));
  int changes = 0;
  bitmap->SetOnChange([&](System::TObject*) { ++changes; });
  // A negative width is clamped to 0 while the height is kept. It still counts as a change because
  // the height moves from 0 to 4.
  bitmap->SetSize(-3, 4);
  EXPECT_EQ(bitmap->GetWidth(), 0);
  EXPECT_EQ(bitmap->GetHeight(), 4);
  bitmap->SetSize(8, 6);
  EXPECT_EQ(changes, 2);
  // Setting the same 8 x 6 size again is not a change, so the counter stays at 2.
  bitmap->SetSize(8, 6);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(PixelAt(bitmap.get(), 3, 3), 0u);  // new pixels are transparent

  ASSERT_TRUE(bitmap->Map(TMapAccess::Write, data));
  EXPECT_EQ(data.Width, 8);
  // Pitch is the bytes per row: 8 pixels x 4 bytes = 32.
  EXPECT_EQ(data.Pitch, 32);
  // 0x80FF0000 is half-transparent red. Premultiplied, the red channel becomes 0xFF x 0x80 / 0xFF
  // = 0x80, hence the stored 0x80800000 checked below.
  data.SetPixel(1, 2, 0x80FF0000);
  data.SetPixel(99, 2, 0xFFFFFFFF);  // outside: ignored
  // Stored premultiplied, read back straight.
  EXPECT_EQ(static_cast<uint32_t*>(data.GetScanline(2))[1], 0x80800000u);
  // Reading back divides by the alpha again, so rounding may shift a channel by a step; NearColor
  // allows for it.
  EXPECT_TRUE(NearColor(data.GetPixel(1, 2), 0x80FF0000));
  // Reads outside the bitmap give transparent black rather than failing.
  EXPECT_EQ(data.GetPixel(-1, 2), 0u);
  // Row 6 is one past the last row of a 6-high bitmap, so no scanline exists for it.
  EXPECT_EQ(data.GetScanline(6), nullptr);
  // Unmapping a write mapping raises one change notification, which brings the count to 3.
  bitmap->Unmap(data);
  EXPECT_EQ(changes, 3);

  bitmap->Clear(TAlphaColors::Blue);
  EXPECT_EQ(PixelAt(bitmap.get(), 7, 5), TAlphaColors::Blue);
  EXPECT_EQ(changes, 4);  // the clear, and nothing for the read-only mapping

  TBitmapPtr copy(System::New<TBitmap>());
  copy->Assign(bitmap.get());
  EXPECT_EQ(copy->GetWidth(), 8);
  EXPECT_EQ(PixelAt(copy.get(), 0, 0), TAlphaColors::Blue);
  // Assigning null empties the copy instead of keeping its old pixels.
  copy->Assign(nullptr);
  EXPECT_TRUE(copy->IsEmpty());
}

// The bitmap scale travels with Assign. Any value that is not a positive number falls back to 1.
TEST(FmxBitmap, BitmapScaleIsKeptAndCopied) {
  TBitmapPtr bitmap = NewBitmap(2, 2);
  EXPECT_EQ(bitmap->GetBitmapScale(), 1.0f);
  bitmap->SetBitmapScale(2);
  TBitmapPtr copy = NewBitmap(1, 1);
  copy->Assign(bitmap.get());
  EXPECT_EQ(copy->GetBitmapScale(), 2.0f);
  // 0, -1 and NaN are each rejected in turn, and each leaves the scale at 1 even though the copy
  // held 2 before.
  for (float bad : {0.0f, -1.0f, NAN}) {
    copy->SetBitmapScale(bad);
    EXPECT_EQ(copy->GetBitmapScale(), 1.0f);
  }
}

// A refused resize must leave the bitmap exactly as it was: same size, same pixels, and a canvas
// that still draws.
TEST(FmxBitmap, TooManyPixelsRaiseAndChangeNothing) {
  TBitmapPtr bitmap = NewBitmap(4, 4, TAlphaColors::Red);
  // 2^20 x 2^20 is 2^40 pixels, far more than the bitmap accepts.
  EXPECT_THROW(bitmap->SetSize(1 << 20, 1 << 20), EBitmapSizeTooBig);
  // A width of 2147483647 is also refused, even with a height of 1.
  EXPECT_THROW(bitmap->SetSize(2147483647, 1), EBitmapSizeTooBig);
  EXPECT_EQ(bitmap->GetWidth(), 4);
  EXPECT_EQ(PixelAt(bitmap.get(), 3, 3), TAlphaColors::Red);
  // The canvas still draws on the pixels it had.
  bitmap->GetCanvas()->GetFill()->SetColor(TAlphaColors::Lime);
  // The canvas was made before the failed resize and must still reach the old 4 x 4 pixels.
  bitmap->GetCanvas()->FillRect(TRectF(0, 0, 1, 1), 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 0, 0), TAlphaColors::Lime);
}

// Rectangle edges fall on pixel boundaries. TRectF(2, 3, 6, 7) fills columns 2..5 and rows 3..6,
// so the right and bottom edges are exclusive, as the checks on 6 and 7 show.
TEST(FmxCanvas, FillRectCoversExactlyItsPixels) {
  TBitmapPtr bitmap = NewBitmap(20, 20);
  TCanvas* canvas = bitmap->GetCanvas();
  // Canvas() and GetCanvas() return the same object, owned by the bitmap.
  EXPECT_EQ(bitmap->Canvas(), canvas);
  EXPECT_EQ(canvas->GetWidth(), 20);
  ASSERT_TRUE(canvas->BeginScene());
  canvas->GetFill()->SetColor(TAlphaColors::Red);
  canvas->FillRect(TRectF(2, 3, 6, 7), 1);
  canvas->EndScene();
  EXPECT_EQ(PixelAt(bitmap.get(), 2, 3), TAlphaColors::Red);
  EXPECT_EQ(PixelAt(bitmap.get(), 5, 6), TAlphaColors::Red);
  EXPECT_EQ(PixelAt(bitmap.get(), 6, 6), 0u);
  EXPECT_EQ(PixelAt(bitmap.get(), 5, 7), 0u);
  EXPECT_EQ(PixelAt(bitmap.get(), 1, 3), 0u);
  // A rectangle given right to left fills the same pixels.
  canvas->GetFill()->SetColor(TAlphaColors::Blue);
  // The rectangle is given with right < left and bottom < top. It is normalised to (12, 13)-(16,
  // 17), so it covers columns 12..15 and rows 13..16.
  canvas->FillRect(TRectF(16, 17, 12, 13), 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 12, 13), TAlphaColors::Blue);
  EXPECT_EQ(PixelAt(bitmap.get(), 15, 16), TAlphaColors::Blue);
  EXPECT_EQ(PixelAt(bitmap.get(), 16, 16), 0u);
}

// FillRect's opacity scales the colour's alpha, clamped to the range 0..1. The brush's own colour
// is not changed by this.
TEST(FmxCanvas, OpacityMultipliesTheAlphaAndLeavesTheBrushAlone) {
  struct TCase {
    TAlphaColor Color;
    float Opacity;
    TAlphaColor Expected;  // over transparent black
  };
  // Worked cases over transparent black: 0xFF alpha x 0.5 gives 0x80; 0x80 x 0.5 gives 0x40; 1.7
  // clamps to 1; 0 and negative opacity paint nothing.
  const TCase cases[] = {
      {0xFFFF0000, 0.5f, 0x80FF0000},
      {0x80FF0000, 0.5f, 0x40FF0000},
      {0xFF00FF00, 1.7f, 0xFF00FF00},  // above 1 counts as 1
      {0xFF0000FF, 0, 0},
      {0xFF0000FF, -1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Opacity));
    TBitmapPtr bitmap = NewBitmap(4, 4);
    TCanvas* canvas = bitmap->GetCanvas();
    canvas->GetFill()->SetColor(c.Color);
    canvas->FillRect(TRectF(0, 0, 4, 4), c.Opacity);
    EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 1, 1), c.Expected));
    // The opacity is applied per call, so the fill keeps its original colour afterwards.
    EXPECT_EQ(canvas->GetFill()->GetColor(), c.Color);
  }
}

// None, Bitmap and Resource brushes leave the pixels untouched for both fills and strokes on this
// canvas.
TEST(FmxCanvas, BrushKindsThatPaintNothing) {
  for (TBrushKind kind : {TBrushKind::None, TBrushKind::Bitmap, TBrushKind::Resource}) {
    TBitmapPtr bitmap = NewBitmap(4, 4);
    TCanvas* canvas = bitmap->GetCanvas();
    canvas->GetFill()->SetKind(kind);
    canvas->GetStroke()->SetKind(kind);
    canvas->FillRect(TRectF(0, 0, 4, 4), 1);
    canvas->DrawRect(TRectF(1, 1, 3, 3), 1);
    EXPECT_EQ(PixelAt(bitmap.get(), 1, 1), 0u);
  }
}

TEST(FmxCanvas, DrawRectStrokesTheOutline) {
  TBitmapPtr bitmap = NewBitmap(20, 20);
  TCanvas* canvas = bitmap->GetCanvas();
  canvas->GetStroke()->SetColor(TAlphaColors::Blue);
  canvas->GetStroke()->SetThickness(2);
  canvas->DrawRect(TRectF(4, 4, 16, 16), 1);
  // The 2-pixel line is centred on the edge: pixels 3 and 4 at the left.
  EXPECT_EQ(PixelAt(bitmap.get(), 3, 10), TAlphaColors::Blue);
  EXPECT_EQ(PixelAt(bitmap.get(), 4, 10), TAlphaColors::Blue);
  EXPECT_EQ(PixelAt(bitmap.get(), 10, 15), TAlphaColors::Blue);
  EXPECT_EQ(PixelAt(bitmap.get(), 10, 10), 0u);
  EXPECT_EQ(PixelAt(bitmap.get(), 1, 10), 0u);
  // A thickness that is not positive draws nothing.
  TBitmapPtr other = NewBitmap(20, 20);
  // Thickness 0 and thickness -2 both skip the stroke entirely.
  other->GetCanvas()->GetStroke()->SetThickness(0);
  other->GetCanvas()->DrawRect(TRectF(4, 4, 16, 16), 1);
  other->GetCanvas()->GetStroke()->SetThickness(-2);
  other->GetCanvas()->DrawRect(TRectF(4, 4, 16, 16), 1);
  EXPECT_EQ(PixelAt(other.get(), 4, 10), 0u);
}

TEST(FmxCanvas, DashedStrokeLeavesGaps) {
  TBitmapPtr bitmap = NewBitmap(40, 10);
  TCanvas* canvas = bitmap->GetCanvas();
  canvas->GetStroke()->SetThickness(2);
  // The dash lengths are multiples of the thickness: {2, 2} x 2 gives 4 on and 4 off. Pixel 1 lies
  // in the first dash (0..4), pixel 6 in the gap (4..8), and pixel 9 in the second dash (8..12).
  // The default stroke is solid black.
  canvas->GetStroke()->SetCustomDash({2, 2}, 0);  // 4 on, 4 off
  auto line = System::NewOwned<TPathData>();
  line->MoveTo(TPointF(0, 5));
  line->LineTo(TPointF(40, 5));
  canvas->DrawPath(line.get(), 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 1, 5), TAlphaColors::Black);
  EXPECT_EQ(PixelAt(bitmap.get(), 6, 5), 0u);
  EXPECT_EQ(PixelAt(bitmap.get(), 9, 5), TAlphaColors::Black);
  // Dashes GDI+ refuses leave the line solid.
  for (const TDashArray& refused : {TDashArray{2, 0}, TDashArray{2, NAN}}) {
    bitmap->Clear(0);
    canvas->GetStroke()->SetCustomDash(refused, 0);
    canvas->DrawPath(line.get(), 1);
    EXPECT_EQ(PixelAt(bitmap.get(), 6, 5), TAlphaColors::Black);
  }
}

// The default fill rule of a path is even-odd, so the inner figure cuts a hole in the outer
// square. The inner figure includes a curve whose control points lie on its right edge.
TEST(FmxCanvas, FillPathFillsItsFiguresEvenOdd) {
  TBitmapPtr bitmap = NewBitmap(30, 30);
  TCanvas* canvas = bitmap->GetCanvas();
  canvas->GetFill()->SetColor(TAlphaColors::Red);
  auto path = System::NewOwned<TPathData>();
  path->MoveTo(TPointF(0, 0));
  path->LineTo(TPointF(30, 0));
  path->LineTo(TPointF(30, 30));
  path->LineTo(TPointF(0, 30));
  path->ClosePath();
  path->MoveTo(TPointF(10, 10));
  path->LineTo(TPointF(20, 10));
  path->CurveTo(TPointF(20, 15), TPointF(20, 15), TPointF(20, 20));
  path->LineTo(TPointF(10, 20));
  path->ClosePath();
  canvas->FillPath(path.get(), 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 5, 5), TAlphaColors::Red);
  EXPECT_EQ(PixelAt(bitmap.get(), 15, 15), 0u);  // the hole
  EXPECT_EQ(PixelAt(bitmap.get(), 25, 15), TAlphaColors::Red);
  // A null path and an empty path are only called here, with nothing checked beyond the calls
  // returning.
  canvas->FillPath(nullptr, 1);
  auto empty = System::NewOwned<TPathData>();
  canvas->FillPath(empty.get(), 1);
  canvas->DrawPath(empty.get(), 1);
}

// Both squares wind the same way. Under non-zero the centre has winding 2 and is filled; under
// even-odd it is crossed twice and stays empty.
TEST(FmxCanvas, FillPathFollowsThePathsFillMode) {
  // Two squares drawn the same way round: the inner one is a hole only by
  // the even-odd rule.
  auto path = System::NewOwned<TPathData>();
  for (const float inset : {0.0f, 10.0f}) {
    path->MoveTo(TPointF(inset, inset));
    path->LineTo(TPointF(30 - inset, inset));
    path->LineTo(TPointF(30 - inset, 30 - inset));
    path->LineTo(TPointF(inset, 30 - inset));
    path->ClosePath();
  }
  // A new path starts with the even-odd rule.
  EXPECT_EQ(path->GetFillMode(), TPathFillMode::EvenOdd);
  for (const TPathFillMode mode : {TPathFillMode::EvenOdd, TPathFillMode::NonZero}) {
    path->SetFillMode(mode);
    TBitmapPtr bitmap = NewBitmap(30, 30);
    bitmap->GetCanvas()->GetFill()->SetColor(TAlphaColors::Red);
    bitmap->GetCanvas()->FillPath(path.get(), 1);
    EXPECT_EQ(PixelAt(bitmap.get(), 5, 5), TAlphaColors::Red);
    EXPECT_EQ(PixelAt(bitmap.get(), 15, 15), mode == TPathFillMode::NonZero ? TAlphaColors::Red : 0u);
  }
  // The fill mode is copied with the figures and outlives Clear.
  auto copy = System::NewOwned<TPathData>();
  // Assign copies the fill mode along with the figures. The mode was left as NonZero by the last
  // loop pass.
  copy->Assign(path.get());
  EXPECT_EQ(copy->GetFillMode(), TPathFillMode::NonZero);
  copy->Clear();
  EXPECT_EQ(copy->GetFillMode(), TPathFillMode::NonZero);
}

TEST(FmxCanvas, MatrixMovesTheDrawingButNotTheClear) {
  TBitmapPtr bitmap = NewBitmap(20, 20);
  TCanvas* canvas = bitmap->GetCanvas();
  // The product scales first and then translates. The rect (0, 0, 2, 2) lands on (10, 0)-(14, 4),
  // which is columns 10..13; column 14 and pixel (1, 1) stay empty.
  canvas->SetMatrix(TMatrix::CreateScaling(2, 2) * TMatrix::CreateTranslation(10, 0));
  EXPECT_EQ(canvas->GetMatrix().m31, 10);
  canvas->GetFill()->SetColor(TAlphaColors::Lime);
  canvas->FillRect(TRectF(0, 0, 2, 2), 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 10, 0), TAlphaColors::Lime);
  EXPECT_EQ(PixelAt(bitmap.get(), 13, 3), TAlphaColors::Lime);
  EXPECT_EQ(PixelAt(bitmap.get(), 14, 3), 0u);
  EXPECT_EQ(PixelAt(bitmap.get(), 1, 1), 0u);
  // Clear ignores the matrix and fills the whole surface.
  canvas->Clear(TAlphaColors::Yellow);
  EXPECT_EQ(PixelAt(bitmap.get(), 0, 0), TAlphaColors::Yellow);
  EXPECT_EQ(PixelAt(bitmap.get(), 19, 19), TAlphaColors::Yellow);
  // The matrix survives a resize, which makes a new surface.
  bitmap->SetSize(30, 30);
  canvas->FillRect(TRectF(0, 0, 1, 1), 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 11, 1), TAlphaColors::Lime);
  EXPECT_EQ(PixelAt(bitmap.get(), 0, 0), 0u);
}

// Start and stop positions are fractions of the filled rectangle. Here they give x = 25 to x = 75.
// Before 25 the first stop's colour holds, after 75 the last holds, and at x = 50 the mix is half,
// about 0x80 grey.
TEST(FmxCanvas, LinearGradientRunsBetweenItsPositionsAndHoldsItsEnds) {
  TBitmapPtr bitmap = NewBitmap(100, 10);
  TCanvas* canvas = bitmap->GetCanvas();
  TBrush* fill = canvas->GetFill();
  fill->SetKind(TBrushKind::Gradient);
  fill->GetGradient()->SetPoints({{TAlphaColors::Black, 0}, {TAlphaColors::White, 1}});
  fill->GetGradient()->SetStartPosition(TPointF(0.25f, 0));
  fill->GetGradient()->SetStopPosition(TPointF(0.75f, 0));
  canvas->FillRect(TRectF(0, 0, 100, 10), 1);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 5, 5), TAlphaColors::Black));
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 50, 5), 0xFF808080, 6));
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 95, 5), TAlphaColors::White));
  // At half opacity every colour keeps its tone at half the alpha.
  bitmap->Clear(0);
  // Half opacity halves the alpha of every gradient colour. White becomes 0x80FFFFFF rather than a
  // darker grey.
  canvas->FillRect(TRectF(0, 0, 100, 10), 0.5f);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 95, 5), 0x80FFFFFF));
  // Without a direction the last colour fills.
  fill->GetGradient()->SetStopPosition(TPointF(0.25f, 0));
  canvas->FillRect(TRectF(0, 0, 100, 10), 1);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 5, 5), TAlphaColors::White));
}

// A radial gradient is centred on the rectangle and reaches its last stop on the inscribed
// ellipse, which for 40 x 40 has radius 20 about (20, 20). Pixel (30, 20) is halfway out, so red
// and blue are each near 128; the corner lies beyond the ellipse and holds blue.
TEST(FmxCanvas, RadialGradientRunsFromTheCentreToTheInscribedEllipse) {
  TBitmapPtr bitmap = NewBitmap(40, 40);
  TCanvas* canvas = bitmap->GetCanvas();
  TBrush* fill = canvas->GetFill();
  fill->SetKind(TBrushKind::Gradient);
  fill->GetGradient()->SetStyle(TGradientStyle::Radial);
  fill->GetGradient()->SetPoints({{TAlphaColors::Red, 0}, {TAlphaColors::Blue, 1}});
  canvas->FillRect(TRectF(0, 0, 40, 40), 1);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 20, 20), TAlphaColors::Red, 16));
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 0, 0), TAlphaColors::Blue));       // beyond the ellipse
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 20, 0), TAlphaColors::Blue, 16));  // on it
  const TAlphaColorRec halfway(PixelAt(bitmap.get(), 30, 20));
  EXPECT_NEAR(halfway.R, 128, 20);
  EXPECT_NEAR(halfway.B, 128, 20);
  // A stroke paints with the gradient too, corners included.
  bitmap->Clear(0);
  // Assigning the gradient brush to the stroke makes the outline use the same gradient. The corner
  // (1, 1) lies outside the ellipse, so it is blue.
  canvas->GetStroke()->Assign(fill);
  canvas->GetStroke()->SetThickness(2);
  canvas->DrawRect(TRectF(1, 1, 39, 39), 1);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 1, 1), TAlphaColors::Blue));
  // A gradient without stops paints nothing.
  bitmap->Clear(0);
  // With no stops left, the gradient fill paints nothing at all.
  fill->GetGradient()->ClearPoints();
  canvas->FillRect(TRectF(0, 0, 40, 40), 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 20, 20), 0u);
}

// Drawing at opacity 0.5 blends the picture over what is already there. Blue over white gives red
// and green of about 255 x 0.5 = 0x7F with blue kept at 0xFF. The destination (5, 5)-(15, 15)
// covers pixels 5..14 only.
TEST(FmxCanvas, DrawBitmapAtOpacityBlendsOverWhatIsThere) {
  TBitmapPtr source = NewBitmap(10, 10, TAlphaColors::Blue);
  TBitmapPtr target = NewBitmap(30, 30, TAlphaColors::White);
  TCanvas* canvas = target->GetCanvas();
  canvas->BeginScene();
  canvas->DrawBitmap(source.get(), TRectF(0, 0, 10, 10), TRectF(5, 5, 15, 15), 0.5f);
  canvas->EndScene();
  EXPECT_TRUE(NearColor(PixelAt(target.get(), 5, 5), 0xFF7F7FFF));
  EXPECT_TRUE(NearColor(PixelAt(target.get(), 14, 14), 0xFF7F7FFF));
  EXPECT_EQ(PixelAt(target.get(), 4, 5), TAlphaColors::White);
  EXPECT_EQ(PixelAt(target.get(), 15, 14), TAlphaColors::White);
  // Opaque and stretched: the border pixels keep the picture's colour.
  canvas->DrawBitmap(source.get(), TRectF(0, 0, 10, 10), TRectF(0, 20, 30, 30), 1);
  EXPECT_EQ(PixelAt(target.get(), 0, 20), TAlphaColors::Blue);
  EXPECT_EQ(PixelAt(target.get(), 29, 29), TAlphaColors::Blue);
  EXPECT_EQ(PixelAt(target.get(), 0, 19), TAlphaColors::White);
  // Nothing for an empty bitmap, a null one, no opacity or an empty
  // rectangle; huge rectangles draw what falls on the surface.
  TBitmapPtr empty(System::New<TBitmap>());
  canvas->DrawBitmap(empty.get(), TRectF(0, 0, 1, 1), TRectF(0, 0, 30, 30), 1);
  canvas->DrawBitmap(nullptr, TRectF(0, 0, 1, 1), TRectF(0, 0, 30, 30), 1);
  // Opacity 0 and a zero-width source rectangle each draw nothing.
  canvas->DrawBitmap(source.get(), TRectF(0, 0, 10, 10), TRectF(0, 0, 30, 30), 0);
  canvas->DrawBitmap(source.get(), TRectF(0, 0, 0, 10), TRectF(0, 0, 30, 30), 1);
  // This source rectangle lies entirely outside the 10 x 10 bitmap, so it draws nothing.
  canvas->DrawBitmap(source.get(), TRectF(20, 20, 30, 30), TRectF(0, 0, 30, 30), 1);  // outside the bitmap
  EXPECT_EQ(PixelAt(target.get(), 2, 2), TAlphaColors::White);
  // Huge coordinates must not overflow into nothing. The part that falls on the surface is drawn,
  // so (2, 2) turns blue.
  canvas->DrawBitmap(source.get(), TRectF(0, 0, 1e30f, 1e30f), TRectF(-1e30f, -1e30f, 1e30f, 1e30f), 1);
  EXPECT_EQ(PixelAt(target.get(), 2, 2), TAlphaColors::Blue);
}

// With high speed on, each destination pixel takes the nearest source pixel. 2 x 2 stretched to 20
// x 20 gives 10 x 10 blocks: (9, 9) is still red and (10, 9) already lime.
TEST(FmxCanvas, DrawBitmapHighSpeedPicksTheNearestPixel) {
  TBitmapPtr checker = NewBitmap(2, 2);
  TBitmapData data;
  ASSERT_TRUE(checker->Map(TMapAccess::Write, data));
  data.SetPixel(0, 0, TAlphaColors::Red);
  data.SetPixel(1, 0, TAlphaColors::Lime);
  data.SetPixel(0, 1, TAlphaColors::Blue);
  data.SetPixel(1, 1, TAlphaColors::White);
  checker->Unmap(data);
  TBitmapPtr target = NewBitmap(20, 20);
  target->GetCanvas()->DrawBitmap(checker.get(), TRectF(0, 0, 2, 2), TRectF(0, 0, 20, 20), 1, true);
  EXPECT_EQ(PixelAt(target.get(), 0, 0), TAlphaColors::Red);
  EXPECT_EQ(PixelAt(target.get(), 9, 9), TAlphaColors::Red);
  EXPECT_EQ(PixelAt(target.get(), 10, 9), TAlphaColors::Lime);
  EXPECT_EQ(PixelAt(target.get(), 9, 10), TAlphaColors::Blue);
  EXPECT_EQ(PixelAt(target.get(), 19, 19), TAlphaColors::White);
  // Interpolated, the middle mixes the neighbours.
  target->GetCanvas()->DrawBitmap(checker.get(), TRectF(0, 0, 2, 2), TRectF(0, 0, 20, 20), 1, false);
  const TAlphaColorRec middle(PixelAt(target.get(), 10, 10));
  EXPECT_GT(middle.R, 40);
  EXPECT_GT(middle.B, 40);
  EXPECT_EQ(PixelAt(target.get(), 0, 0), TAlphaColors::Red);
}

// Bitmaps follow the canvas matrix as rectangles do. Scale 2 then +10 maps the 2 x 2 destination
// to (10, 0)-(14, 4).
TEST(FmxCanvas, DrawBitmapFollowsTheMatrixAndCoversPartPixels) {
  TBitmapPtr source = NewBitmap(2, 2, TAlphaColors::Blue);
  TBitmapPtr target = NewBitmap(20, 20);
  TCanvas* canvas = target->GetCanvas();
  canvas->SetMatrix(TMatrix::CreateScaling(2, 2) * TMatrix::CreateTranslation(10, 0));
  canvas->DrawBitmap(source.get(), TRectF(0, 0, 2, 2), TRectF(0, 0, 2, 2), 1);
  EXPECT_EQ(PixelAt(target.get(), 10, 0), TAlphaColors::Blue);
  EXPECT_EQ(PixelAt(target.get(), 13, 3), TAlphaColors::Blue);
  EXPECT_EQ(PixelAt(target.get(), 14, 3), 0u);
  EXPECT_EQ(PixelAt(target.get(), 9, 0), 0u);
  // A destination edge in the middle of a pixel covers half of it.
  canvas->SetMatrix(TMatrix::Identity());
  // The destination spans x = 0.5 to 4.5. Pixel 0 and pixel 4 are each half covered, giving alpha
  // about 0x80, while pixel 2 is fully blue and pixel 5 is untouched.
  canvas->DrawBitmap(source.get(), TRectF(0, 0, 2, 2), TRectF(0.5f, 10, 4.5f, 14), 1);
  EXPECT_TRUE(NearColor(PixelAt(target.get(), 0, 11), 0x800000FF, 3));
  EXPECT_EQ(PixelAt(target.get(), 2, 11), TAlphaColors::Blue);
  EXPECT_TRUE(NearColor(PixelAt(target.get(), 4, 11), 0x800000FF, 3));
  EXPECT_EQ(PixelAt(target.get(), 5, 11), 0u);
  // Drawn past the surface's edges, the part inside shows.
  canvas->DrawBitmap(source.get(), TRectF(0, 0, 2, 2), TRectF(15, 15, 25, 25), 1);
  EXPECT_EQ(PixelAt(target.get(), 19, 19), TAlphaColors::Blue);
  // A singular matrix draws nothing.
  canvas->SetMatrix(TMatrix::CreateScaling(0, 1));
  canvas->DrawBitmap(source.get(), TRectF(0, 0, 2, 2), TRectF(0, 16, 4, 20), 1);
  EXPECT_EQ(PixelAt(target.get(), 1, 17), 0u);
}

// Stroke thickness is scaled by the matrix just like the geometry. Every case should produce a
// device outline from 4 to 16 two pixels thick, lying on columns and rows 3..4 and 15..16.
TEST(FmxCanvas, StrokesLieOnTheirGeometryWhateverTheMatrix) {
  // The same device outline three ways: no matrix, a translation, a scale.
  struct TCase {
    const char* Name;
    TMatrix Matrix;
    TRectF Rect;
    float Thickness;
  };
  // Translation: (2, 2, 14, 14) + 2 = (4, 4, 16, 16). Scale: (2, 2, 8, 8) x 2 = (4, 4, 16, 16),
  // and thickness 1 x 2 = 2.
  const TCase cases[] = {
      {"identity", TMatrix::Identity(), TRectF(4, 4, 16, 16), 2},
      {"translation", TMatrix::CreateTranslation(2, 2), TRectF(2, 2, 14, 14), 2},
      {"scale", TMatrix::CreateScaling(2, 2), TRectF(2, 2, 8, 8), 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmapPtr bitmap = NewBitmap(20, 20);
    TCanvas* canvas = bitmap->GetCanvas();
    canvas->SetMatrix(c.Matrix);
    canvas->GetStroke()->SetThickness(c.Thickness);
    canvas->DrawRect(c.Rect, 1);
    EXPECT_EQ(PixelAt(bitmap.get(), 2, 10), 0u);
    EXPECT_EQ(PixelAt(bitmap.get(), 3, 10), TAlphaColors::Black);
    EXPECT_EQ(PixelAt(bitmap.get(), 4, 10), TAlphaColors::Black);
    EXPECT_EQ(PixelAt(bitmap.get(), 5, 10), 0u);
    EXPECT_EQ(PixelAt(bitmap.get(), 10, 14), 0u);
    EXPECT_EQ(PixelAt(bitmap.get(), 10, 15), TAlphaColors::Black);
    EXPECT_EQ(PixelAt(bitmap.get(), 10, 16), TAlphaColors::Black);
    EXPECT_EQ(PixelAt(bitmap.get(), 10, 17), 0u);
  }
}

// The source pixels are read before any are written. Copying the red left half onto the right half
// therefore yields red on both sides, with the left half unchanged.
TEST(FmxCanvas, DrawBitmapOntoItselfReadsThePixelsBeforeDrawing) {
  TBitmapPtr bitmap = NewBitmap(10, 10);
  TCanvas* canvas = bitmap->GetCanvas();
  canvas->GetFill()->SetColor(TAlphaColors::Red);
  canvas->FillRect(TRectF(0, 0, 5, 10), 1);
  canvas->DrawBitmap(bitmap.get(), TRectF(0, 0, 5, 10), TRectF(5, 0, 10, 10), 1, true);
  EXPECT_EQ(PixelAt(bitmap.get(), 7, 5), TAlphaColors::Red);
  EXPECT_EQ(PixelAt(bitmap.get(), 2, 5), TAlphaColors::Red);
}

// Text width depends on the font family and size but not on the matrix. It counts trailing spaces
// and is 0 for empty text.
TEST(FmxCanvas, TextWidthFollowsTheFont) {
  TBitmapPtr bitmap = NewBitmap(10, 10);
  TCanvas* canvas = bitmap->GetCanvas();
  canvas->GetFont()->SetFamily(u"DejaVu Sans");
  canvas->GetFont()->SetSize(20);
  const float hello = canvas->TextWidth(u"Hello");
  EXPECT_GT(hello, 30);
  EXPECT_LT(hello, 80);
  EXPECT_GT(canvas->TextWidth(u"Hello, world"), hello);
  EXPECT_GT(canvas->TextWidth(u"Hello "), hello);  // trailing spaces count
  EXPECT_EQ(canvas->TextWidth(u""), 0);
  // The matrix does not change the measure.
  canvas->SetMatrix(TMatrix::CreateScaling(3, 3));
  EXPECT_NEAR(canvas->TextWidth(u"Hello"), hello, 0.5);
  // Twice the size, about twice the width.
  canvas->GetFont()->SetSize(40);
  EXPECT_NEAR(canvas->TextWidth(u"Hello"), 2 * hello, hello * 0.1);
  // A family that is not installed still measures; a size that is not
  // positive measures nothing.
  canvas->GetFont()->SetFamily(u"No Such Family Anywhere");
  // An unknown family still measures with some font, so the width is positive; a size of 0
  // measures 0.
  EXPECT_GT(canvas->TextWidth(u"Hello"), 0);
  canvas->GetFont()->SetSize(0);
  EXPECT_EQ(canvas->TextWidth(u"Hello"), 0);
}

// Scenes nest through a counter. Only the end of the outermost scene tells the bitmap it changed,
// and an EndScene with no scene open does nothing.
TEST(FmxCanvas, OuterSceneEndTellsTheBitmapOnce) {
  TBitmapPtr bitmap = NewBitmap(4, 4);
  int changes = 0;
  bitmap->SetOnChange([&](System::TObject*) { ++changes; });
  TCanvas* canvas = bitmap->GetCanvas();
  canvas->EndScene();  // no scene: nothing
  EXPECT_TRUE(canvas->BeginScene());
  EXPECT_TRUE(canvas->BeginScene());
  EXPECT_EQ(canvas->GetBeginSceneCount(), 2);
  canvas->FillRect(TRectF(0, 0, 4, 4), 1);
  canvas->EndScene();
  EXPECT_EQ(changes, 0);
  canvas->EndScene();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(canvas->GetBeginSceneCount(), 0);
}

// The setters copy the given brush, pen and font into the canvas's own objects. The copies outlive
// the originals freed at the end of the block. GetBrush and GetPen are the same objects as GetFill
// and GetStroke.
TEST(FmxCanvas, FillStrokeAndFontSettersCopy) {
  TBitmapPtr bitmap = NewBitmap(4, 4);
  TCanvas* canvas = bitmap->GetCanvas();
  EXPECT_EQ(canvas->GetBrush(), canvas->GetFill());
  EXPECT_EQ(canvas->GetPen(), canvas->GetStroke());
  {
    auto stroke = System::NewOwned<TStrokeBrush>(TBrushKind::Solid, TAlphaColors::Red);
    stroke->SetThickness(5);
    canvas->SetPen(stroke.get());
    auto fill = System::NewOwned<TBrush>(TBrushKind::None, TAlphaColors::Red);
    canvas->SetBrush(fill.get());
    auto font = System::NewOwned<TFont>();
    font->SetSize(30);
    canvas->SetFont(font.get());
  }  // the originals are gone; the canvas keeps its copies
  EXPECT_EQ(canvas->GetStroke()->GetThickness(), 5);
  EXPECT_EQ(canvas->GetFill()->GetKind(), TBrushKind::None);
  EXPECT_EQ(canvas->GetFont()->GetSize(), 30);
}

TEST(FmxCanvas, ClipHoldsEveryDrawingUntilTheStateIsRestored) {
  TBitmapPtr bitmap = NewBitmap(20, 20);
  TCanvas* canvas = bitmap->GetCanvas();
  TBitmapPtr picture = NewBitmap(4, 4, TAlphaColors::Blue);
  canvas->GetFill()->SetColor(TAlphaColors::Red);
  // The saved state holds the fill, matrix and clip as they are now: red, identity, and no clip.
  // It is restored at the end.
  System::TObjectPtr<TCanvasSaveState> state(canvas->SaveState());
  canvas->SetMatrix(TMatrix::CreateTranslation(5, 5));
  // The clip is given in user space and turned into device space once. Under +5 it becomes (5,
  // 5)-(10, 10) and stays there when the matrix changes afterwards.
  canvas->IntersectClipRect(TRectF(0, 0, 5, 5));  // device (5, 5) to (10, 10)
  EXPECT_EQ(canvas->GetClipRect(), TRectF(5, 5, 10, 10));
  canvas->GetFill()->SetColor(TAlphaColors::Lime);
  canvas->SetMatrix(TMatrix::Identity());  // the clip stays where it is
  canvas->FillRect(TRectF(0, 0, 20, 20), 1);
  // The picture is clipped to x 8..10 inside the clip, so (9, 9) shows blue, while (12, 12)
  // outside the clip stays empty.
  canvas->DrawBitmap(picture.get(), TRectF(0, 0, 4, 4), TRectF(8, 0, 20, 20), 1);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 6, 6), TAlphaColors::Lime));
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 9, 9), TAlphaColors::Blue));
  EXPECT_EQ(PixelAt(bitmap.get(), 12, 12), 0u);
  EXPECT_EQ(PixelAt(bitmap.get(), 4, 6), 0u);
  // Clips only narrow; an empty one clips everything.
  canvas->IntersectClipRect(TRectF(100, 100, 120, 120));
  canvas->FillRect(TRectF(0, 0, 20, 20), 1);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 6, 6), TAlphaColors::Lime));
  // Restoring brings back the red fill and identity matrix and also removes the clip, which is why
  // (15, 15) can be filled.
  canvas->RestoreState(state.get());
  EXPECT_EQ(canvas->GetFill()->GetColor(), TAlphaColors::Red);
  EXPECT_EQ(canvas->GetMatrix(), TMatrix::Identity());
  canvas->FillRect(TRectF(14, 14, 16, 16), 1);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 15, 15), TAlphaColors::Red));
  // Clear ignores the clip.
  canvas->IntersectClipRect(TRectF(0, 0, 1, 1));
  canvas->Clear(TAlphaColors::White);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 15, 15), TAlphaColors::White));
}

// PtInPath uses the path's own fill rule. The outer square is 0..10 and the inner 3..7, both
// clockwise, so (5, 5) is out under even-odd and in under non-zero. A point beyond the outer
// square, or a null path, gives false.
TEST(FmxCanvas, PtInPathFollowsTheFillMode) {
  TBitmapPtr bitmap = NewBitmap(1, 1);
  TPathData path;
  for (float size : {10.0f, 4.0f}) {  // a square with a hole, both clockwise
    const float a = 5 - size / 2, b = 5 + size / 2;
    path.MoveTo(TPointF(a, a));
    path.LineTo(TPointF(b, a));
    path.LineTo(TPointF(b, b));
    path.LineTo(TPointF(a, b));
    path.ClosePath();
  }
  TCanvas* canvas = bitmap->GetCanvas();
  EXPECT_TRUE(canvas->PtInPath(TPointF(1, 1), &path));
  EXPECT_FALSE(canvas->PtInPath(TPointF(5, 5), &path));
  path.SetFillMode(TPathFillMode::NonZero);
  EXPECT_TRUE(canvas->PtInPath(TPointF(5, 5), &path));
  EXPECT_FALSE(canvas->PtInPath(TPointF(11, 5), &path));
  EXPECT_FALSE(canvas->PtInPath(TPointF(5, 5), nullptr));
}

// ---------------------------------------------------------------------------
// Routing of the public calls into the primitives

// A bitmap canvas that logs each primitive it reaches (with its first
// coordinate and the opacity) and then draws as the base does; a polygon
// primitive may take the polygon itself.
class TLoggingCanvas : public TCanvas {
public:
  // The canvas draws on the given bitmap while logging. Log, TakePolygons and AcceptScene are
  // public so that tests can read them or switch behaviour.
  explicit TLoggingCanvas(TBitmap* ABitmap) : TCanvas(ABitmap) {}
  std::string Log;
  bool TakePolygons = false;
  bool AcceptScene = true;

protected:
  // Each entry is the name followed by (int(X), int(Opacity x 10)), with entries separated by
  // spaces. For example, FillRect at left 2 with opacity 0.5 logs FillRect(2,5).
  void Note(const char* Name, float X, float Opacity) {
    if (!Log.empty()) Log += ' ';
    Log += Name;
    Log += '(' + std::to_string(int(X)) + ',' + std::to_string(int(Opacity * 10)) + ')';
  }
  // The number of clip rectangles, or -1 when none are given, stands in the X slot. The context
  // handle goes in the opacity slot, so handle 7 shows as 70. Because of the &&, the base is not
  // reached when the scene is refused.
  bool DoBeginScene(const TClipRects* AClipRects, uintptr_t AContextHandle) override {
    Note("BeginScene", AClipRects ? float(AClipRects->size()) : -1, float(AContextHandle));
    return AcceptScene && TCanvas::DoBeginScene(AClipRects, AContextHandle);
  }
  void DoEndScene() override {
    Note("EndScene", 0, 0);
    TCanvas::DoEndScene();
  }
  void DoFillRect(const TRectF& R, float O, const TBrush& B) override {
    Note("FillRect", R.Left, O);
    TCanvas::DoFillRect(R, O, B);
  }
  void DoDrawRect(const TRectF& R, float O, const TStrokeBrush& B) override {
    Note("DrawRect", R.Left, O);
    TCanvas::DoDrawRect(R, O, B);
  }
  void DoFillEllipse(const TRectF& R, float O, const TBrush& B) override {
    Note("FillEllipse", R.Left, O);
    TCanvas::DoFillEllipse(R, O, B);
  }
  void DoDrawEllipse(const TRectF& R, float O, const TStrokeBrush& B) override {
    Note("DrawEllipse", R.Left, O);
    TCanvas::DoDrawEllipse(R, O, B);
  }
  void DoDrawLine(const TPointF& P1, const TPointF& P2, float O, const TStrokeBrush& B) override {
    Note("DrawLine", P1.X, O);
    TCanvas::DoDrawLine(P1, P2, O, B);
  }
  void DoFillPath(const TPathData& P, float O, const TBrush& B) override {
    // Logs the x of the path's first point. FillPath is expected to filter out empty paths before
    // reaching here.
    Note("FillPath", P.GetPoint(0).Point.X, O);
    TCanvas::DoFillPath(P, O, B);
  }
  void DoDrawPath(const TPathData& P, float O, const TStrokeBrush& B) override {
    Note("DrawPath", P.GetPoint(0).Point.X, O);
    TCanvas::DoDrawPath(P, O, B);
  }
  // Returning true tells the caller that the polygon was painted. Otherwise the base's result
  // decides, and the expected logs show that the public call then paints the polygon once more as
  // a path.
  bool DoFillPolygon(const TPolygon& P, float O, const TBrush& B) override {
    Note("FillPolygon", P.empty() ? -1 : P[0].X, O);
    if (!TakePolygons) return TCanvas::DoFillPolygon(P, O, B);
    TPathData path;
    // The first point starts the figure and each later point adds a line. The path is filled by
    // the base primitive directly, so no FillPath entry is logged.
    for (const TPointF& p : P) path.GetCount() ? path.LineTo(p) : path.MoveTo(p);
    TCanvas::DoFillPath(path, O, B);
    return true;
  }
  bool DoDrawPolygon(const TPolygon& P, float O, const TStrokeBrush& B) override {
    Note("DrawPolygon", P.empty() ? -1 : P[0].X, O);
    return TCanvas::DoDrawPolygon(P, O, B);
  }
  void DoDrawBitmap(const TBitmap& Bitmap, const TRectF& S, const TRectF& D, float O, bool H) override {
    Note("DrawBitmap", D.Left, O);
    TCanvas::DoDrawBitmap(Bitmap, S, D, O, H);
  }
};

// Adds a figure starting at (Left, 2), so the logged first coordinate equals Left.
void AddSquare(TPathData& path, float Left) {
  path.MoveTo(TPointF(Left, 2));
  path.LineTo(TPointF(Left + 4, 2));
  path.LineTo(TPointF(Left + 4, 6));
  path.ClosePath();
}

// Each public call reaches the primitive of its kind once, with the
// canvas's fill or stroke, after its arguments are checked; a polygon the
// primitive leaves becomes one path.
TEST(FmxCanvasPrimitives, PublicCallsReachThePrimitiveOfTheirKindOnce) {
  TBitmapPtr image = NewBitmap(4, 4, TAlphaColors::Red);
  TBitmapPtr empty(System::New<TBitmap>());
  TPathData square;
  AddSquare(square, 3);
  const TPathData none;
  const TPolygon triangle{TPointF(5, 1), TPointF(9, 1), TPointF(5, 5)};
  struct TCase {
    const char* Name;
    std::function<void(TCanvas*)> Call;
    const char* Log;
  };
  // The expected log shows the primitive reached and its arguments. A normalised FillRect(9, 1, 2,
  // 5) arrives with left 2 and opacity 5; empty, non-finite or infinite input reaches no
  // primitive. A polygon is handed on as a path only when its primitive does not take it, and an
  // empty polygon stops after the polygon primitive.
  const TCase cases[] = {
      {"fill rect (normalized)", [](TCanvas* c) { c->FillRect(TRectF(9, 1, 2, 5), 0.5f); }, "FillRect(2,5)"},
      {"empty fill rect", [](TCanvas* c) { c->FillRect(TRectF(2, 2, 2, 9), 1); }, ""},
      {"non-finite rect", [](TCanvas* c) { c->FillRect(TRectF(NAN, 0, 4, 4), 1); }, ""},
      {"draw rect", [](TCanvas* c) { c->DrawRect(TRectF(3, 3, 8, 8), 1); }, "DrawRect(3,10)"},
      {"fill ellipse", [](TCanvas* c) { c->FillEllipse(TRectF(4, 1, 9, 6), 0.3f); }, "FillEllipse(4,3)"},
      {"empty ellipse", [](TCanvas* c) { c->FillEllipse(TRectF(4, 1, 4, 6), 1); }, ""},
      {"draw ellipse", [](TCanvas* c) { c->DrawEllipse(TRectF(6, 1, 9, 6), 1); }, "DrawEllipse(6,10)"},
      {"line", [](TCanvas* c) { c->DrawLine(TPointF(7, 1), TPointF(1, 7), 1); }, "DrawLine(7,10)"},
      {"line to infinity", [](TCanvas* c) { c->DrawLine(TPointF(7, 1), TPointF(INFINITY, 7), 1); }, ""},
      {"fill path", [&](TCanvas* c) { c->FillPath(&square, 1); }, "FillPath(3,10)"},
      {"draw path", [&](TCanvas* c) { c->DrawPath(&square, 1); }, "DrawPath(3,10)"},
      {"empty and null paths", [&](TCanvas* c) { c->FillPath(&none, 1), c->DrawPath(nullptr, 1); }, ""},
      {"fill polygon", [&](TCanvas* c) { c->FillPolygon(triangle, 1); }, "FillPolygon(5,10) FillPath(5,10)"},
      {"draw polygon", [&](TCanvas* c) { c->DrawPolygon(triangle, 1); }, "DrawPolygon(5,10) DrawPath(5,10)"},
      {"empty polygon", [](TCanvas* c) { c->FillPolygon({}, 1); }, "FillPolygon(-1,10)"},
      {"bitmap", [&](TCanvas* c) { c->DrawBitmap(image.get(), TRectF(0, 0, 4, 4), TRectF(1, 1, 5, 5), 1); },
       "DrawBitmap(1,10)"},
      {"empty bitmap", [&](TCanvas* c) { c->DrawBitmap(empty.get(), TRectF(0, 0, 4, 4), TRectF(1, 1, 5, 5), 1); }, ""},
      {"dash rect", [](TCanvas* c) { c->DrawDashRect(TRectF(2, 2, 8, 8), 0, 0, 1, TAlphaColors::Red); },
       "DrawRect(2,10)"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TBitmapPtr bitmap = NewBitmap(10, 10);
    // A fresh bitmap and logging canvas per case keep each log to that case's calls.
    TLoggingCanvas canvas(bitmap.get());
    test.Call(&canvas);
    EXPECT_EQ(canvas.Log, test.Log);
  }
}

// A polygon that the primitive fills itself is not filled again as a path:
// a translucent polygon is painted once.
TEST(FmxCanvasPrimitives, PolygonTakenByThePrimitiveIsPaintedOnce) {
  // Half-transparent black over white gives about 0x80 grey in one pass. A second pass as a path
  // would darken it to about 0x40, and the log would then show a FillPath entry too.
  TBitmapPtr bitmap = NewBitmap(10, 10, TAlphaColors::White);
  TLoggingCanvas canvas(bitmap.get());
  canvas.TakePolygons = true;
  canvas.GetFill()->SetColor(TAlphaColors::Black);
  canvas.FillPolygon({TPointF(0, 0), TPointF(10, 0), TPointF(10, 10), TPointF(0, 10)}, 0.5f);
  EXPECT_EQ(canvas.Log, "FillPolygon(0,5)");
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 5, 5), 0xFF808080));
}

TEST(FmxCanvasPrimitives, NewShapesPaintWhereTheirGeometrySays) {
  TBitmapPtr bitmap = NewBitmap(20, 20, TAlphaColors::White);
  TCanvas* canvas = bitmap->GetCanvas();
  canvas->GetFill()->SetColor(TAlphaColors::Blue);
  canvas->FillEllipse(TRectF(0, 0, 10, 10), 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 5, 5), TAlphaColors::Blue);
  EXPECT_EQ(PixelAt(bitmap.get(), 0, 0), TAlphaColors::White);  // the corner lies outside the ellipse
  canvas->GetStroke()->SetColor(TAlphaColors::Red);
  canvas->GetStroke()->SetThickness(2);
  canvas->DrawLine(TPointF(12, 15), TPointF(20, 15), 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 16, 14), TAlphaColors::Red);
  EXPECT_EQ(PixelAt(bitmap.get(), 16, 12), TAlphaColors::White);
  canvas->FillPolygon({TPointF(10, 0), TPointF(20, 0), TPointF(20, 10)}, 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 18, 2), TAlphaColors::Blue);
  EXPECT_EQ(PixelAt(bitmap.get(), 11, 8), TAlphaColors::White);
  canvas->DrawEllipse(TRectF(0, 10, 10, 20), 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 5, 15), TAlphaColors::White);  // the inside stays
  EXPECT_EQ(PixelAt(bitmap.get(), 0, 15), TAlphaColors::Red);
}

// ClearRect copies its colour into the rectangle under the matrix, without
// blending, and leaves the rest.
TEST(FmxCanvasPrimitives, ClearRectCopiesTheColourIntoTheRectangle) {
  TBitmapPtr bitmap = NewBitmap(10, 10, TAlphaColors::White);
  TCanvas* canvas = bitmap->GetCanvas();
  canvas->SetMatrix(TMatrix::CreateTranslation(2, 0));
  // Under +2 the rectangle covers x 2..6, so (3, 2) changes while (1, 2) and (7, 2) stay white.
  // The colour replaces the white instead of blending with it, which is why the pixel keeps alpha
  // 0x80.
  canvas->ClearRect(TRectF(0, 0, 4, 4), 0x80FF0000);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 3, 2), 0x80FF0000));
  EXPECT_EQ(PixelAt(bitmap.get(), 1, 2), TAlphaColors::White);
  EXPECT_EQ(PixelAt(bitmap.get(), 7, 2), TAlphaColors::White);
  canvas->ClearRect(TRectF(0, 6, 4, 10));  // transparent by default
  EXPECT_EQ(PixelAt(bitmap.get(), 3, 8), 0u);
  // Drawing blends again afterwards.
  canvas->SetMatrix(TMatrix::Identity());
  canvas->GetFill()->SetColor(0x80000000);
  // (8, 8) lay outside both cleared rectangles and is still white. Half black over white gives
  // about 0x7F grey, showing that ordinary drawing blends again.
  canvas->FillRect(TRectF(6, 6, 10, 10), 1);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 8, 8), 0xFF7F7F7F));
}

// Only the outermost scene reaches the primitives; a refused scene is not
// begun, and its EndScene is one without a scene.
TEST(FmxCanvasPrimitives, OutermostSceneReachesThePrimitives) {
  TBitmapPtr bitmap = NewBitmap(4, 4);
  TLoggingCanvas canvas(bitmap.get());
  const TClipRects clips{TRectF(0, 0, 2, 2), TRectF(2, 2, 4, 4)};
  // Two clip rectangles and handle 7 log as BeginScene(2,70). The nested BeginScene and the inner
  // EndScene reach no primitive, and the third EndScene has no scene to end.
  EXPECT_TRUE(canvas.BeginScene(&clips, 7));
  EXPECT_TRUE(canvas.BeginScene());
  canvas.EndScene();
  canvas.EndScene();
  canvas.EndScene();
  EXPECT_EQ(canvas.Log, "BeginScene(2,70) EndScene(0,0)");
  canvas.Log.clear();
  canvas.AcceptScene = false;
  // The refused begin is still logged, as BeginScene(-1,0) for no clips and handle 0. The counter
  // stays 0, so the EndScene after it is ignored.
  EXPECT_FALSE(canvas.BeginScene());
  EXPECT_EQ(canvas.GetBeginSceneCount(), 0);
  canvas.EndScene();
  EXPECT_EQ(canvas.Log, "BeginScene(-1,0)");
}

}  // namespace
