/*
 * Tests TKxGPBrush, a brush that builds its native GDI+ brush lazily from its kind, colours,
 * gradient, bitmap, wrap mode and matrix. The brush colour and back colour are tied to the first
 * two stops of its gradient, and the gradient itself is created on first use. Prepare scales the
 * alpha and fits gradients to a rectangle. Results are checked on TPixelSurface pixels and,
 * through a TCallRecorder active inside a TRecordingScope, as the exact sequence of GDI+ calls a
 * setter, Assign or Prepare makes on a live brush. Ownership tests cover images shared between
 * clones and brushes owned by a canvas.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusRecorder.h"
#include "tests/graphics/PixelSurface.h"

using namespace Kx;
using namespace System;
using KxTest::ColorNear;
using KxTest::TPixelSurface;

namespace {

// Colours are 32-bit ARGB with alpha in the top byte; all five are opaque.
constexpr TKxGPColor Red = 0xFFFF0000u;
constexpr TKxGPColor Green = 0xFF00FF00u;
constexpr TKxGPColor Blue = 0xFF0000FFu;
constexpr TKxGPColor Black = 0xFF000000u;
constexpr TKxGPColor White = 0xFFFFFFFFu;

// With a null owner, the returned TObjectPtr is what frees the brush.
System::TObjectPtr<TKxGPBrush> NewBrush() { return System::NewOwned<TKxGPBrush>(nullptr); }

// Replaces the gradient's stops.
void SetStops(TKxGPGradient* Gradient, const std::vector<std::pair<TKxGPColor, float>>& Stops) {
  // Clearing first makes the call replace the stops rather than append to them. An empty Stops
  // leaves the gradient with no points at all.
  Gradient->GetPoints()->Clear();
  for (const auto& [color, offset] : Stops) {
    TKxGPGradientPoint* point = Gradient->GetPoints()->Add();
    point->SetColor(color);
    point->SetOffset(offset);
  }
}

// A 2x2 image in one colour, enough for a texture to paint solid. It is returned through TIntfPtr,
// which the ownership test shares between a brush and its clone.
TIntfPtr<IKxGPImage> NewImage(TKxGPColor Color) {
  auto* bitmap = New<TKxGPBitmap>(2u, 2u, TKxGPPixelFormat::pf32bppARGB);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) bitmap->SetPixels(x, y, Color);
  return TIntfPtr<IKxGPImage>(static_cast<IKxGPImage*>(bitmap));
}

// Names come back in the order the calls were recorded.
std::vector<std::string> CallNames(const GdiPlus::TCallRecorder& Recorder) { return Recorder.Names(); }

// ---------------------------------------------------------------------------
// Construction, colours and kinds

TEST(BrushTest, NewBrushIsSolidWhiteWithItsGradientOutOfStep) {
  // A new brush's gradient starts with stop 0 black, while the brush colour is white, which is why
  // the two are out of step.
  System::TObjectPtr<TKxGPBrush> brush = NewBrush();
  EXPECT_EQ(brush->GetKind(), TKxGPBrushKind::bkSolid);
  EXPECT_EQ(brush->GetColor(), White);
  EXPECT_EQ(brush->GetBackColor(), Black);
  EXPECT_EQ(brush->GetWrapMode(), TKxGPWrapMode::wmTile);
  EXPECT_EQ(brush->GetGradient()->GetColor(), Black);
  // Colour and kind equal their defaults, so neither is stored.
  EXPECT_FALSE(brush->IsColorStored());
  EXPECT_FALSE(brush->IsKindStored());
  // Nothing native exists until GetHandle or Prepare asks for it.
  EXPECT_FALSE(brush->HandleAllocated());

  // The kind and colour passed to the constructor also become the defaults, which keeps them
  // unstored.
  auto hatch = System::NewOwned<TKxGPBrush>(nullptr, TKxGPBrushKind::bkHatchFill, Red);
  EXPECT_EQ(hatch->GetKind(), TKxGPBrushKind::bkHatchFill);
  EXPECT_EQ(hatch->GetDefaultKind(), TKxGPBrushKind::bkHatchFill);
  EXPECT_EQ(hatch->GetColor(), Red);
  EXPECT_EQ(hatch->GetDefaultColor(), Red);
}

TEST(BrushTest, ColoursFollowTheFirstTwoStopsBothWays) {
  System::TObjectPtr<TKxGPBrush> brush = NewBrush();
  int changes = 0;
  // Counting the changes shows that a gradient edit reaches the brush's OnChange.
  brush->SetOnChange([&](TObject*) { ++changes; });
  // Once the gradient's colour is set, the brush colours read from stops 0 and 1. Stop 1 starts
  // white, which is why the back colour becomes White.
  brush->GetGradient()->SetColor(Red);
  EXPECT_EQ(brush->GetColor(), Red);
  EXPECT_EQ(brush->GetBackColor(), White);  // stop 1, now in step
  EXPECT_GT(changes, 0);

  // From here on, the brush setters write into stops 0 and 1.
  brush->SetColor(Green);
  brush->SetBackColor(Blue);
  EXPECT_EQ(brush->GetGradient()->GetColor(), Green);
  EXPECT_EQ(brush->GetGradient()->GetColor1(), Blue);

  // Writing one colour leaves the other, in step or not.
  auto hatch = System::NewOwned<TKxGPBrush>(nullptr, TKxGPBrushKind::bkHatchFill, Blue);
  // The back colour goes into stop 1, and the brush colour stays Blue.
  hatch->SetBackColor(Green);
  EXPECT_EQ(hatch->GetColor(), Blue);
  EXPECT_EQ(hatch->GetGradient()->GetColor1(), Green);

  // Without stops the colours stand alone.
  brush->GetGradient()->GetPoints()->Clear();
  // With the point list empty there are no stops to write into, yet the brush still keeps the
  // colour it is given.
  brush->SetColor(Red);
  EXPECT_EQ(brush->GetColor(), Red);
}

// The gradient is made on first use: a brush that makes it late ends with
// the same stops, colours and number of change events as one that made it
// at once, whatever was done to it meanwhile.
TEST(BrushTest, AGradientMadeLateMatchesOneMadeAtOnce) {
  using TSteps = void (*)(TKxGPBrush * Brush, TKxGPBrush * Other);
  // Each case runs the same steps on a brush whose gradient was made at once and on one where it
  // was made late, and the two results must agree.
  struct TCase {
    const char* Name;
    TSteps Steps;
  } cases[] = {
      {"nothing", [](TKxGPBrush*, TKxGPBrush*) {}},
      {"colours",
       [](TKxGPBrush* b, TKxGPBrush*) {
         b->SetColor(Red);
         b->SetBackColor(Blue);
         b->SetColor(Red);
         b->SetBackColor(Black);
       }},
      {"the same colours as the new stops",
       [](TKxGPBrush* b, TKxGPBrush*) {
         // Black and White are the colours of a fresh gradient's two stops, so these writes change
         // nothing in either run.
         b->SetColor(Black);
         b->SetBackColor(White);
       }},
      {"copy of a new brush", [](TKxGPBrush* b, TKxGPBrush* o) { b->Assign(o); }},
      {"copy of a coloured brush",
       [](TKxGPBrush* b, TKxGPBrush* o) {
         o->SetColor(Green);
         o->SetBackColor(Red);
         b->SetColor(Blue);
         b->Assign(o);
       }},
      {"copy of itself",
       [](TKxGPBrush* b, TKxGPBrush*) {
         b->SetColor(Green);
         // Assigning a brush to itself must keep the green it was given.
         b->Assign(b);
       }},
      {"copy of a brush with its gradient",
       [](TKxGPBrush* b, TKxGPBrush* o) {
         o->GetGradient()->SetColor1(Green);
         b->Assign(o);
       }},
      {"VCL brush",
       [](TKxGPBrush* b, TKxGPBrush*) {
         auto vcl = System::NewOwned<Vcl::TBrush>();
         vcl->SetColor(Vcl::clRed);
         b->Assign(vcl.get());
       }},
      {"prepared half transparent", [](TKxGPBrush* b, TKxGPBrush*) { b->Prepare(TRectF(0, 0, 4, 4), 0.5f); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    struct TRun {
      TKxGPColor Stops[2];
      TKxGPColor Color, BackColor;
      int Changes;
    };
    // MadeAtOnce forces both gradients into existence before OnChange is hooked, so only the late
    // run creates its gradient during the steps or the reads.
    const auto run = [&](bool MadeAtOnce) {
      System::TObjectPtr<TKxGPBrush> brush = NewBrush(), other = NewBrush();
      if (MadeAtOnce) {
        brush->GetGradient();
        other->GetGradient();
      }
      int changes = 0;
      brush->SetOnChange([&](TObject*) { ++changes; });
      c.Steps(brush.get(), other.get());
      // The colours and the change count are captured before the gradient is read, because in the
      // late run that read is what creates the gradient.
      TRun result{{}, brush->GetColor(), brush->GetBackColor(), changes};
      result.Stops[0] = brush->GetGradient()->GetColor();
      result.Stops[1] = brush->GetGradient()->GetColor1();
      // By now the late run has made its gradient. Any change event from that would make the count
      // differ from the one captured above.
      EXPECT_EQ(changes, result.Changes) << "making the gradient tells nobody";
      return result;
    };
    // The late run is made first. Both runs start from new brushes, so its order does not affect
    // the early run.
    const TRun late = run(false), early = run(true);
    EXPECT_EQ(late.Stops[0], early.Stops[0]);
    EXPECT_EQ(late.Stops[1], early.Stops[1]);
    EXPECT_EQ(late.Color, early.Color);
    EXPECT_EQ(late.BackColor, early.BackColor);
    EXPECT_EQ(late.Changes, early.Changes);
  }
}

TEST(BrushTest, GradientKindClampsTheWrapModeAndNoImageMeansNoKind) {
  System::TObjectPtr<TKxGPBrush> brush = NewBrush();
  brush->SetWrapMode(TKxGPWrapMode::wmTile);
  // A gradient brush moves a tile wrap mode to clamp.
  brush->SetKind(TKxGPBrushKind::bkGradient);
  EXPECT_EQ(brush->GetWrapMode(), TKxGPWrapMode::wmClamp);

  brush->SetBitmap(NewImage(Red));
  brush->SetKind(TKxGPBrushKind::bkBitmap);
  // Dropping the image of a bitmap brush leaves nothing to paint, so the kind becomes bkNone and
  // GetHandle returns null.
  brush->SetBitmap(nullptr);
  EXPECT_EQ(brush->GetKind(), TKxGPBrushKind::bkNone);
  EXPECT_EQ(brush->GetHandle(), nullptr);
}

TEST(BrushTest, AssignFromVclBrushTakesOpaqueColourAndKind) {
  auto vcl = System::NewOwned<Vcl::TBrush>();
  // clRed becomes opaque Red, with alpha 0xFF added.
  vcl->SetColor(Vcl::clRed);
  vcl->SetStyle(Vcl::TBrushStyle::bsCross);
  System::TObjectPtr<TKxGPBrush> brush = NewBrush();
  brush->Assign(vcl.get());
  EXPECT_EQ(brush->GetColor(), Red);
  // A VCL assign also sets the defaults, so the copied colour and kind count as unstored.
  EXPECT_EQ(brush->GetDefaultColor(), Red);
  EXPECT_EQ(brush->GetKind(), TKxGPBrushKind::bkHatchFill);
  EXPECT_EQ(brush->GetDefaultKind(), TKxGPBrushKind::bkHatchFill);
  EXPECT_EQ(brush->GetHatchStyle(), TKxGPHatchStyle::hsCross);

  // bsClear maps to bkNone.
  vcl->SetStyle(Vcl::TBrushStyle::bsClear);
  brush->Assign(vcl.get());
  EXPECT_EQ(brush->GetKind(), TKxGPBrushKind::bkNone);
}

// A copy paints what its original paints, wrap mode included.
TEST(BrushTest, CloneKeepsKindColoursGradientAndWrapMode) {
  auto brush = System::NewOwned<TKxGPBrush>(nullptr, TKxGPBrushKind::bkGradient, Red);
  // Stop 1 is Green, which is why the clone's back colour below is Green.
  SetStops(brush->GetGradient(), {{Red, 0}, {Green, 0.5f}, {Blue, 1}});
  brush->SetWrapMode(TKxGPWrapMode::wmTileFlipX);
  brush->SetMatrix(TMatrix::CreateTranslation(3, 4));
  brush->SetHatchStyle(TKxGPHatchStyle::hsWeave);
  // Clone returns the base type, so the result is cast. The check after it makes sure it is
  // exactly a TKxGPBrush.
  System::TObjectPtr<TKxGPBrush> copy(static_cast<TKxGPBrush*>(brush->Clone()));
  EXPECT_EQ(copy->ClassType(), TKxGPBrush::StaticClass());
  EXPECT_EQ(copy->GetKind(), TKxGPBrushKind::bkGradient);
  EXPECT_EQ(copy->GetWrapMode(), TKxGPWrapMode::wmTileFlipX);
  EXPECT_EQ(copy->GetColor(), Red);
  EXPECT_EQ(copy->GetBackColor(), Green);
  EXPECT_TRUE(copy->GetGradient()->Equal(brush->GetGradient()));
  EXPECT_EQ(copy->GetMatrix(), brush->GetMatrix());
  EXPECT_EQ(copy->GetHatchStyle(), TKxGPHatchStyle::hsWeave);
  EXPECT_EQ(copy->GetDefaultKind(), TKxGPBrushKind::bkGradient);
}

// ---------------------------------------------------------------------------
// Prepare

TEST(BrushTest, PrepareScalesAlphaCumulatively) {
  // Prepare returns the brush it is called on here, so it can be chained into GetHandle.
  System::TObjectPtr<TKxGPBrush> brush = NewBrush();
  brush->SetColor(Green);
  const TRectF r(0, 0, 10, 10);
  EXPECT_EQ(brush->Prepare(r, 0.5f), brush.get());
  // Alpha is scaled: 0xFF times 0.5 is 127.5, which becomes 0x7F.
  EXPECT_EQ(brush->GetColor(), 0x7F00FF00u);
  brush->Prepare(r, 0.5f);
  // The second call scales the already scaled alpha: 0x7F times 0.5 is 63.5, which becomes 0x3F. A
  // factor of 1 then leaves it unchanged.
  EXPECT_EQ(brush->GetColor(), 0x3F00FF00u);
  brush->Prepare(r, 1);
  EXPECT_EQ(brush->GetColor(), 0x3F00FF00u);
}

TEST(BrushTest, PrepareScalesEveryStopOfAGradientOnce) {
  auto brush = System::NewOwned<TKxGPBrush>(nullptr, TKxGPBrushKind::bkGradient, Red);
  SetStops(brush->GetGradient(), {{Red, 0}, {Green, 0.5f}, {Blue, 1}});
  // Each stop's alpha goes from 0xFF to 0x7F exactly once, not once per stop.
  brush->Prepare(TRectF(0, 0, 10, 10), 0.5f);
  TKxGPGradientPoints* stops = brush->GetGradient()->GetPoints();
  EXPECT_EQ(stops->GetPoint(0)->GetColor(), 0x7FFF0000u);
  EXPECT_EQ(stops->GetPoint(1)->GetColor(), 0x7F00FF00u);
  EXPECT_EQ(stops->GetPoint(2)->GetColor(), 0x7F0000FFu);
  // Prepare also builds the native brush.
  EXPECT_TRUE(brush->HandleAllocated());
}

// ---------------------------------------------------------------------------
// Preset blend

TEST(BrushTest, PresetBlendMapsStopsOntoTheDirection) {
  // Each case lists the stops, the start and stop points of the direction, and the colours and
  // positions KxGPPresetBlend must produce. Positions 0 and 1 are the ends of the unit span.
  const TKxGPColor C0 = Red, C1 = Blue;
  struct Case {
    const char* Name;
    std::vector<std::pair<TKxGPColor, float>> Stops;
    TPointF Start, Stop;
    TKxGPColors Colors;
    std::vector<float> Positions;
  } cases[] = {
      {"unit direction", {{C0, 0}, {C1, 1}}, {0, 0}, {1, 0}, {C0, C1}, {0, 1}},
      {"long direction", {{C0, 0}, {C1, 1}}, {0, 0}, {100, 0}, {C0, InterpolateColor(C0, C1, 0.01f)}, {0, 1}},
      {"vertical direction", {{C0, 0}, {C1, 1}}, {0, 0}, {0, 1}, {C0, C1}, {0, 1}},
      {"slanted direction", {{C0, 0}, {C1, 1}}, {0, 0}, {0.5f, 0.5f}, {C0, C1, C1}, {0, 0.5f, 1}},
      {"inner stops", {{C0, 0.2f}, {C1, 0.8f}}, {0, 0}, {1, 0}, {C0, C0, C1, C1}, {0, 0.2f, 0.8f, 1}},
      {"reversed direction", {{C0, 0}, {C1, 1}}, {0, 0}, {0, -1}, {C0, C0}, {0, 1}},
      {"start beyond the origin", {{C0, 0}, {C1, 1}}, {-1, 0}, {1, 0}, {InterpolateColor(C0, C1, 0.5f), C1}, {0, 1}},
      {"every position below 0", {{C0, 0}, {C1, 1}}, {-3, 0}, {-2, 0}, {C0, C0}, {0, 1}},
      {"no stops", {}, {0, 0}, {1, 0}, {Green, Green}, {0, 1}},
  };
  for (const Case& c : cases) {
    auto gradient = System::NewOwned<TKxGPGradient>();
    SetStops(gradient.get(), c.Stops);
    gradient->GetStartPosition()->SetPoint(c.Start);
    gradient->GetStopPosition()->SetPoint(c.Stop);
    const TKxGPPresetBlend blend = KxGPPresetBlend(*gradient, Green);
    EXPECT_EQ(blend.Colors, c.Colors) << c.Name;
    ASSERT_EQ(blend.Positions.size(), c.Positions.size()) << c.Name;
    for (std::size_t i = 0; i < c.Positions.size(); ++i)
      EXPECT_NEAR(blend.Positions[i], c.Positions[i], 1e-6) << c.Name << " at " << i;
  }
}

// ---------------------------------------------------------------------------
// Pixels

TEST(BrushTest, SolidAndHatchFillsPaintTheirColours) {
  TPixelSurface surface(20, 20);
  System::TObjectPtr<TKxGPBrush> solid = NewBrush();
  solid->SetColor(Red);
  // GdiPlus::Ok is asserted so that a refused fill stops the test before any pixel is read.
  ASSERT_EQ(surface.FillRect(solid->GetHandle(), 0, 0, 10, 20), GdiPlus::Ok);
  EXPECT_TRUE(ColorNear(surface.Pixel(5, 5), Red));

  auto hatch = System::NewOwned<TKxGPBrush>(nullptr, TKxGPBrushKind::bkHatchFill, Blue);
  hatch->SetBackColor(Green);
  hatch->SetHatchStyle(TKxGPHatchStyle::hsHorizontal);
  // The hatch fills the right half of the surface.
  ASSERT_EQ(surface.FillRect(hatch->GetHandle(), 10, 0, 10, 20), GdiPlus::Ok);
  int fore = 0, back = 0;
  // Column 15 crosses the horizontal hatch lines. Every pixel is either a line in the fore colour
  // or background, and the background is the larger share.
  for (int y = 0; y < 20; ++y) {
    const TKxGPColor pixel = surface.Pixel(15, y);
    fore += ColorNear(pixel, Blue) ? 1 : 0;
    back += ColorNear(pixel, Green) ? 1 : 0;
  }
  EXPECT_GT(fore, 0);
  EXPECT_GT(back, fore);
  EXPECT_EQ(fore + back, 20);
}

TEST(BrushTest, LinearGradientSpansTheBoundsInClampMode) {
  TPixelSurface surface(100, 10);
  System::TObjectPtr<TKxGPBrush> brush = NewBrush();
  brush->SetKind(TKxGPBrushKind::bkGradient);
  SetStops(brush->GetGradient(), {{Red, 0}, {Blue, 1}});
  // A stop at (1,0) spans the unit width, which Prepare then fits across the 100-pixel bounds.
  brush->GetGradient()->GetStopPosition()->SetPoint({1, 0});
  brush->Prepare(TRectF(0, 0, 100, 10), 1);
  ASSERT_EQ(surface.FillRect(brush->GetHandle(), 0, 0, 100, 10), GdiPlus::Ok);
  EXPECT_TRUE(ColorNear(surface.Pixel(5, 5), Red, 16));
  EXPECT_TRUE(ColorNear(surface.Pixel(95, 5), Blue, 16));
  // The midpoint sits halfway along the rectangle, so it is compared with the midpoint colour at a
  // tighter tolerance than the ends.
  EXPECT_TRUE(ColorNear(surface.Pixel(50, 5), InterpolateColor(Red, Blue, 0.5f), 8));
}

// With another wrap mode the positions are drawing coordinates; a copy made
// for opacity keeps that, so both paint the same picture.
TEST(BrushTest, CloneOfATiledGradientPaintsLikeItsOriginal) {
  auto brush = System::NewOwned<TKxGPBrush>(nullptr, TKxGPBrushKind::bkGradient, Red);
  SetStops(brush->GetGradient(), {{Red, 0}, {Blue, 1}});
  // With wmTile, the stop at (20,0) is in drawing coordinates, so the gradient repeats every 20
  // pixels across the 100-pixel fill.
  brush->GetGradient()->GetStopPosition()->SetPoint({20, 0});
  brush->SetWrapMode(TKxGPWrapMode::wmTile);
  System::TObjectPtr<TKxGPBrush> copy(static_cast<TKxGPBrush*>(brush->Clone()));

  const TRectF bounds(0, 0, 100, 10);
  TPixelSurface original(100, 10), copied(100, 10);
  ASSERT_EQ(original.FillRect(brush->Prepare(bounds, 1)->GetHandle(), 0, 0, 100, 10), GdiPlus::Ok);
  ASSERT_EQ(copied.FillRect(copy->Prepare(bounds, 1)->GetHandle(), 0, 0, 100, 10), GdiPlus::Ok);
  // Sample points on both sides of the repeat at 20 and 40.
  for (int x : {1, 19, 21, 39, 70}) EXPECT_TRUE(ColorNear(copied.Pixel(x, 5), original.Pixel(x, 5), 2)) << "x = " << x;
  EXPECT_TRUE(ColorNear(original.Pixel(21, 5), Red, 32));  // tiled: starts again at 20
}

TEST(BrushTest, RadialGradientHasTheLastStopAtItsCentre) {
  TPixelSurface surface(100, 100);
  auto brush = System::NewOwned<TKxGPBrush>(nullptr, TKxGPBrushKind::bkGradient, Red);
  // Radial gradients are path gradients fitted by Prepare to an ellipse in the bounds, with stop 0
  // at the rim and the last stop at the centre.
  brush->GetGradient()->SetStyle(TKxGPGradientStyle::gsRadial);
  SetStops(brush->GetGradient(), {{Red, 0}, {Blue, 1}});
  brush->Prepare(TRectF(0, 0, 100, 100), 1);
  ASSERT_EQ(surface.FillRect(brush->GetHandle(), 0, 0, 100, 100), GdiPlus::Ok);
  EXPECT_TRUE(ColorNear(surface.Pixel(50, 50), Blue, 16));
  EXPECT_TRUE(ColorNear(surface.Pixel(50, 2), Red, 40));
  // Outside the ellipse a path gradient paints nothing.
  EXPECT_EQ(surface.Pixel(1, 1), 0u);

  // Before it is fitted, a radial brush stands on a placeholder.
  System::TObjectPtr<TKxGPBrush> unfitted = NewBrush();
  unfitted->GetGradient()->SetStyle(TKxGPGradientStyle::gsRadial);
  unfitted->SetKind(TKxGPBrushKind::bkGradient);
  // Without Prepare there is no fitted ellipse, yet GetHandle still returns a brush.
  EXPECT_NE(unfitted->GetHandle(), nullptr);

  // Fitting again replaces the ellipse instead of adding one.
  brush->Prepare(TRectF(0, 0, 50, 50), 1);
  TKxGPPath* path = brush->GetGradient()->GetPath();
  ASSERT_NE(path, nullptr);
  // The path has no owner.
  EXPECT_EQ(path->GetOwner(), nullptr);
  EXPECT_EQ(path->GetBounds(), TRectF(0, 0, 50, 50));
}

TEST(BrushTest, TextureFillsWithItsImageAndWithoutOneWithTheColour) {
  TPixelSurface surface(20, 10);
  auto brush = System::NewOwned<TKxGPBrush>(nullptr, TKxGPBrushKind::bkBitmap, Red);
  // A bitmap brush with no image falls back to painting its colour.
  ASSERT_EQ(surface.FillRect(brush->GetHandle(), 0, 0, 10, 10), GdiPlus::Ok);
  EXPECT_TRUE(ColorNear(surface.Pixel(5, 5), Red));

  brush->SetBitmap(NewImage(Green));
  // Setting an image drops the native brush, and the next GetHandle rebuilds it as a texture.
  EXPECT_FALSE(brush->HandleAllocated());
  ASSERT_EQ(surface.FillRect(brush->GetHandle(), 10, 0, 10, 10), GdiPlus::Ok);
  EXPECT_TRUE(ColorNear(surface.Pixel(15, 5), Green));
  // Wrap mode and matrix reach a live texture.
  brush->SetWrapMode(TKxGPWrapMode::wmTileFlipXY);
  brush->SetMatrix(TMatrix::CreateScaling(2, 2));
  // Both setters are pushed into the live texture instead of dropping it.
  EXPECT_TRUE(brush->HandleAllocated());
}

TEST(BrushTest, TransformAndImageRectangleGoBothWaysThroughAssign) {
  // A brush with a transform and an image rectangle and one without, copied
  // into each other, and back to the defaults by their setters.
  const TMatrix scaled = TMatrix::CreateScaling(2, 3);
  const TRectF part(1, 2, 5, 6);
  auto plain = NewBrush();
  auto rich = NewBrush();
  rich->SetMatrix(scaled);
  rich->SetBitmapSrcRect(part);
  EXPECT_EQ(plain->GetMatrix(), TMatrix::Identity());
  EXPECT_EQ(plain->GetBitmapSrcRect(), TRectF());
  auto copy = NewBrush();
  // Two rounds show that assigning works in both directions repeatedly, and that the second round
  // starts from a copy already holding plain values.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    copy->Assign(rich.get());
    EXPECT_EQ(copy->GetMatrix(), scaled);
    EXPECT_EQ(copy->GetBitmapSrcRect(), part);
    copy->Assign(plain.get());
    EXPECT_EQ(copy->GetMatrix(), TMatrix::Identity());
    EXPECT_EQ(copy->GetBitmapSrcRect(), TRectF());
  }
  // Resetting the matrix leaves the image rectangle as it was.
  rich->SetMatrix(TMatrix::Identity());
  EXPECT_EQ(rich->GetMatrix(), TMatrix::Identity());
  EXPECT_EQ(rich->GetBitmapSrcRect(), part);
  // Setting the whole image still drops a live texture.
  auto texture = System::NewOwned<TKxGPBrush>(nullptr, TKxGPBrushKind::bkBitmap, Red);
  texture->SetBitmap(NewImage(Green));
  ASSERT_NE(texture->GetHandle(), nullptr);
  // An empty rectangle means the whole image, and changing the rectangle drops the live texture.
  texture->SetBitmapSrcRect(TRectF());
  EXPECT_FALSE(texture->HandleAllocated());
}

// The canvas's path at opacity below 1: a prepared copy, the caller's brush
// left as it was.
TEST(BrushTest, PreparedCopyPaintsHalfTransparentAndLeavesTheOriginal) {
  TPixelSurface surface(10, 10);
  System::TObjectPtr<TKxGPBrush> brush = NewBrush();
  brush->SetColor(Red);
  System::TObjectPtr<TKxGPBrush> copy(static_cast<TKxGPBrush*>(brush->Clone()));
  // Prepare works on the copy, so only the copy's alpha is scaled to 0x7F.
  ASSERT_EQ(surface.FillRect(copy->Prepare(TRectF(0, 0, 10, 10), 0.5f)->GetHandle(), 0, 0, 10, 10), GdiPlus::Ok);
  EXPECT_TRUE(ColorNear(surface.Pixel(5, 5), 0x7FFF0000u));
  EXPECT_EQ(brush->GetColor(), Red);
}

// ---------------------------------------------------------------------------
// Calls made on a live brush

TEST(BrushTest, SettersPushIntoALiveBrushOrDropIt) {
  System::TObjectPtr<TKxGPBrush> brush = NewBrush();
  // The native brush is made before recording starts, so its creation is not among the recorded
  // calls.
  brush->GetHandle();
  GdiPlus::TCallRecorder recorder;
  GdiPlus::TRecordingScope scope(recorder);

  // A setter that does not change the value makes no GDI+ call.
  brush->SetColor(White);  // unchanged
  EXPECT_TRUE(recorder.Calls().empty());
  brush->SetColor(Red);
  ASSERT_EQ(recorder.CallsTo("GdipSetSolidFillColor").size(), 1u);
  // Argument 1 of GdipSetSolidFillColor is the new ARGB colour.
  EXPECT_EQ(recorder.CallsTo("GdipSetSolidFillColor")[0].Int(1), int64_t(Red));

  recorder.Clear();
  // A hatch style cannot be changed on a live native brush, so the brush is deleted and rebuilt on
  // next use.
  brush->SetHatchStyle(TKxGPHatchStyle::hsCross);
  EXPECT_EQ(CallNames(recorder), std::vector<std::string>{"GdipDeleteBrush"});
  EXPECT_FALSE(brush->HandleAllocated());

  brush->SetKind(TKxGPBrushKind::bkGradient);
  brush->GetHandle();
  recorder.Clear();
  // On a live gradient, the transform goes through a temporary GDI+ matrix that is deleted after
  // it is applied.
  brush->SetMatrix(TMatrix::CreateScaling(2, 2));
  const std::vector<std::string> transform = {"GdipCreateMatrix", "GdipSetMatrixElements", "GdipSetLineTransform",
                                              "GdipDeleteMatrix"};
  EXPECT_EQ(CallNames(recorder), transform);
}

TEST(BrushTest, FittedLinearGradientGetsItsSettingsInOrder) {
  System::TObjectPtr<TKxGPBrush> brush = NewBrush();
  brush->SetKind(TKxGPBrushKind::bkGradient);
  // The bell shape is what brings GdipSetLineSigmaBlend into the sequence.
  brush->GetGradient()->SetShape(TKxGPLinearGradientShape::lgsBell);
  const auto namesOfPrepare = [&] {
    GdiPlus::TCallRecorder recorder;
    GdiPlus::TRecordingScope scope(recorder);
    brush->Prepare(TRectF(0, 0, 10, 10), 1);
    return recorder.Names();
  };
  // Clamped: the rectangle stands in for the missing clamp mode.
  const std::vector<std::string> clamped = {
      "GdipCreateLineBrushFromRectWithAngle", "GdipCreateMatrix",       "GdipSetMatrixElements", "GdipSetLineTransform",
      "GdipSetLineGammaCorrection",           "GdipSetLinePresetBlend", "GdipSetLineSigmaBlend", "GdipDeleteMatrix"};
  EXPECT_EQ(namesOfPrepare(), clamped);

  // Changing the wrap mode does not delete the brush at once; the next Prepare replaces it, which
  // is why GdipDeleteBrush opens that sequence.
  brush->SetWrapMode(TKxGPWrapMode::wmTileFlipY);
  const std::vector<std::string> tiled = {"GdipDeleteBrush",        "GdipCreateLineBrush",
                                          "GdipCreateMatrix",       "GdipSetMatrixElements",
                                          "GdipSetLineTransform",   "GdipSetLineGammaCorrection",
                                          "GdipSetLinePresetBlend", "GdipSetLineSigmaBlend",
                                          "GdipSetLineWrapMode",    "GdipDeleteMatrix"};
  // A tiled gradient is rebuilt from its two points and then given its wrap mode.
  EXPECT_EQ(namesOfPrepare(), tiled);
}

TEST(BrushTest, FailedPrepareLeavesNoNativeBrush) {
  auto brush = System::NewOwned<TKxGPBrush>(nullptr, TKxGPBrushKind::bkSolid, Red);
  brush->SetKind(TKxGPBrushKind::bkGradient);
  // A live brush exists before the failing Prepare.
  brush->GetHandle();
  GdiPlus::TCallRecorder recorder;
  GdiPlus::TRecordingScope scope(recorder);
  // The recorder makes the next rectangle-based creation return OutOfMemory, which Prepare raises
  // as EGDIPException.
  recorder.InjectFailure("GdipCreateLineBrushFromRectWithAngle", GdiPlus::OutOfMemory);
  try {
    brush->Prepare(TRectF(0, 0, 10, 10), 0.5f);
    FAIL() << "Prepare did not raise";
  } catch (const EGDIPException& e) {
    EXPECT_STREQ(e.what(), "Out Of Memory in GDI+ layer");
  }
  // After the failure the old native brush is gone and no new one was kept.
  EXPECT_FALSE(brush->HandleAllocated());
  // Alpha scaling happens before the native call, so the 0.5 factor stays applied after the error.
  EXPECT_EQ(brush->GetColor(), 0x7FFF0000u);  // scaled before the failure
}

TEST(BrushTest, TiledGradientWithoutLengthIsRefusedByGDIPlus) {
  System::TObjectPtr<TKxGPBrush> brush = NewBrush();
  brush->SetKind(TKxGPBrushKind::bkGradient);
  brush->SetWrapMode(TKxGPWrapMode::wmTile);
  // Start and stop now coincide, so the tiled line has zero length.
  brush->GetGradient()->GetStopPosition()->SetPoint({0, 0});
  try {
    brush->Prepare(TRectF(0, 0, 10, 10), 1);
    FAIL() << "Prepare did not raise";
  } catch (const EGDIPException& e) {
    // GDI+ refuses the zero-length line, and the exception carries the OutOfMemory text.
    EXPECT_STREQ(e.what(), "Out Of Memory in GDI+ layer");
  }
  EXPECT_FALSE(brush->HandleAllocated());
}

// ---------------------------------------------------------------------------
// Ownership

// A copy shares the image; whichever brush goes last lets it go.
TEST(BrushTest, TextureImageLivesAsLongAsTheLastBrushHoldingIt) {
  // Raw New and Free are used so that the order of freeing can be chosen: the original first in
  // one pass, the clone first in the other.
  for (bool originalFirst : {true, false}) {
    auto* brush = New<TKxGPBrush>(nullptr, TKxGPBrushKind::bkBitmap, Red);
    brush->SetBitmap(NewImage(Blue));
    auto* copy = static_cast<TKxGPBrush*>(brush->Clone());
    // The clone points at the same image object rather than a copy.
    EXPECT_EQ(copy->GetBitmap(), brush->GetBitmap());
    TKxGPBrush* survivor = originalFirst ? copy : brush;
    Free(originalFirst ? brush : copy);
    TPixelSurface surface(4, 4);
    // The survivor still paints blue, so the image outlived the first brush that was freed.
    ASSERT_EQ(surface.FillRect(survivor->GetHandle(), 0, 0, 4, 4), GdiPlus::Ok);
    EXPECT_TRUE(ColorNear(surface.Pixel(1, 1), Blue));
    Free(survivor);
  }
}

TEST(BrushTest, OwnedBrushIsFreedWithItsCanvasInEitherOrder) {
  for (bool brushFirst : {true, false}) {
    // A canvas with a null HDC is enough to own brushes and count registered objects.
    auto* canvas = New<TKxGPCanvas>(GdiPlus::HDC(nullptr));
    const int registered = canvas->GPObjectCount();
    auto* brush = New<TKxGPBrush>(canvas);
    brush->GetGradient()->SetStyle(TKxGPGradientStyle::gsRadial);
    brush->SetKind(TKxGPBrushKind::bkGradient);
    // Fitting a radial gradient creates its path, which registers one more object with the canvas.
    brush->Prepare(TRectF(0, 0, 10, 10), 0.5f);  // makes the gradient's path
    EXPECT_EQ(canvas->GPObjectCount(), registered + 1);
    auto* copy = brush->Clone();
    // A clone takes the same owner as its original.
    EXPECT_EQ(copy->GetOwner(), canvas);
    if (brushFirst) {
      Free(brush);
      Free(copy);
    }
    // When brushFirst is false, the canvas frees the brush and the clone itself.
    Free(canvas);  // frees what is left; the sanitizer reports a double free or a leak
  }
}

// A solid brush with a native brush keeps it when a solid brush is assigned,
// taking only the new colour; any other brush makes a new native brush.
TEST(BrushTest, ASolidNativeBrushTakesAnAssignedSolidColourInPlace) {
  System::TObjectPtr<TKxGPBrush> brush = NewBrush();
  brush->SetColor(Red);
  brush->GetHandle();
  System::TObjectPtr<TKxGPBrush> source = NewBrush();
  source->SetColor(Red);
  GdiPlus::TCallRecorder recorder;
  {
    GdiPlus::TRecordingScope scope(recorder);
    // The colour is the same, so nothing is sent to GDI+.
    brush->Assign(source.get());  // the same colour: nothing to do
  }
  EXPECT_TRUE(recorder.Calls().empty());
  source->SetColor(Blue);
  {
    GdiPlus::TRecordingScope scope(recorder);
    // A different solid colour is written into the existing native brush with one call.
    brush->Assign(source.get());
  }
  EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"GdipSetSolidFillColor"}));
  ASSERT_TRUE(brush->HandleAllocated());
  TPixelSurface surface(8, 8);
  ASSERT_EQ(surface.FillRect(brush->GetHandle(), 0, 0, 8, 8), GdiPlus::Ok);
  EXPECT_TRUE(ColorNear(surface.Pixel(4, 4), Blue));

  source->SetKind(TKxGPBrushKind::bkGradient);
  recorder.Clear();
  {
    GdiPlus::TRecordingScope scope(recorder);
    // A source with another kind cannot be taken in place, so the native brush is deleted and the
    // kind is copied.
    brush->Assign(source.get());
  }
  EXPECT_EQ(recorder.CallsTo("GdipDeleteBrush").size(), 1u);
  EXPECT_FALSE(brush->HandleAllocated());
  EXPECT_EQ(brush->GetKind(), TKxGPBrushKind::bkGradient);
}

}  // namespace
