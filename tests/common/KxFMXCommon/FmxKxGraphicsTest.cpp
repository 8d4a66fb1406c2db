// What only the FMX helper package has: the path model as FMX path data
// (filled and stroked on an FMX canvas, with its fill mode, and copied to and
// from plain FMX path data), the canvas helper and the font list lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "common/KxFMXCommon/FMX.Kx.Graphics.h"
#include "platform/rtl/System.Math.h"

using namespace System;
using namespace KxFmxCommon;
using Fmx::TAlphaColor;
using Fmx::TAlphaColors;

namespace {

using PathPtr = TObjectPtr<TKxPathData>;
PathPtr NewPath() { return PathPtr(New<TKxPathData>()); }

using BitmapPtr = TObjectPtr<Fmx::TBitmap>;
BitmapPtr NewBitmap(int32_t Width, int32_t Height) { return BitmapPtr(New<Fmx::TBitmap>(Width, Height)); }

TAlphaColor PixelAt(Fmx::TBitmap* Bitmap, int32_t X, int32_t Y) {
  Fmx::TBitmapData data;
  if (!Bitmap->Map(Fmx::TMapAccess::Read, data)) return 0;
  const TAlphaColor color = data.GetPixel(X, Y);
  Bitmap->Unmap(data);
  return color;
}

// Every channel within Tolerance (the surface stores premultiplied pixels).
::testing::AssertionResult NearColor(TAlphaColor Actual, TAlphaColor Expected, int Tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((Actual >> shift) & 0xFF), e = int((Expected >> shift) & 0xFF);
    if (std::abs(a - e) > Tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << Actual << " is not near 0x" << Expected;
  }
  return ::testing::AssertionSuccess();
}

// A five-pointed star drawn in one figure through every second point, so
// that the pentagon in its middle is wound twice.
void AddStar(TKxPathData& Path, const TPointF& Centre, float Radius) {
  TKxPoints points;
  for (int i = 0; i < 5; ++i) {
    const double angle = DegToRad(-90.0 + 144.0 * i);
    points.push_back(TPointF(float(Centre.X + Radius * std::cos(angle)), float(Centre.Y + Radius * std::sin(angle))));
  }
  Path.AddPolygon(points);
  Path.ClosePath();
}

TEST(FmxKxPathData, FillsAndStrokesWithTheCanvasFillAndStroke) {
  auto bitmap = NewBitmap(40, 40);
  Fmx::TCanvas* canvas = bitmap->GetCanvas();
  auto path = NewPath();
  path->AddRectangle({10, 10, 30, 30});

  canvas->GetFill()->SetColor(TAlphaColors::Red);
  path->FillPath(canvas, 1);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 20, 20), TAlphaColors::Red));
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 11, 11), TAlphaColors::Red));
  EXPECT_EQ(PixelAt(bitmap.get(), 5, 20), 0u);
  EXPECT_EQ(PixelAt(bitmap.get(), 35, 20), 0u);

  canvas->GetStroke()->SetColor(TAlphaColors::Blue);
  canvas->GetStroke()->SetThickness(4);
  path->DrawPath(canvas, 1);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 9, 20), TAlphaColors::Blue));   // outside the edge
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 10, 20), TAlphaColors::Blue));  // inside it
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 20, 20), TAlphaColors::Red));   // the fill stays
  EXPECT_EQ(PixelAt(bitmap.get(), 5, 20), 0u);

  // The opacity scales what is painted; the canvas's brushes stay opaque.
  auto faint = NewBitmap(40, 40);
  faint->GetCanvas()->GetFill()->SetColor(TAlphaColors::Lime);
  path->FillPath(faint->GetCanvas(), 0.5f);
  EXPECT_TRUE(NearColor(PixelAt(faint.get(), 20, 20), 0x8000FF00u));
  EXPECT_EQ(faint->GetCanvas()->GetFill()->GetColor(), TAlphaColors::Lime);
  path->FillPath(faint->GetCanvas(), 0);
  EXPECT_TRUE(NearColor(PixelAt(faint.get(), 20, 20), 0x8000FF00u));
}

TEST(FmxKxPathData, TheCanvasFillsAndStrokesItAsFmxPathData) {
  auto bitmap = NewBitmap(40, 40);
  Fmx::TCanvas* canvas = bitmap->GetCanvas();
  auto path = NewPath();
  path->SetPathString(u"M10,10 H30 V30 H10 Z");
  path->ApplyMatrix(CreateTranslateKxMatrix(5, 0));  // what the canvas reads moves too
  canvas->GetFill()->SetColor(TAlphaColors::Red);
  const Fmx::TPathData* plain = path.get();
  canvas->FillPath(plain, 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 12, 20), 0u);
  EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), 32, 20), TAlphaColors::Red));
}

TEST(FmxKxPathData, FillModeDecidesTheMiddleOfASelfOverlappingFigure) {
  const TPointF centre(30, 30), tip(30, 8);  // the star's top point is at (30, 5)
  struct Case {
    const char* name;
    TKxFillMode mode;
    bool middle;
  };
  const Case cases[] = {{"even-odd leaves a hole", TKxFillMode::kfmEvenOdd, false},
                        {"nonzero fills it", TKxFillMode::kfmNonZero, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bitmap = NewBitmap(60, 60);
    Fmx::TCanvas* canvas = bitmap->GetCanvas();
    canvas->GetFill()->SetColor(TAlphaColors::Red);
    auto path = NewPath();
    AddStar(*path, centre, 25);
    path->SetFillMode(c.mode);
    EXPECT_EQ(path->Fmx::TPathData::GetFillMode(),
              c.mode == TKxFillMode::kfmNonZero ? Fmx::TPathFillMode::NonZero : Fmx::TPathFillMode::EvenOdd);
    path->FillPath(canvas, 1);
    EXPECT_EQ(PixelAt(bitmap.get(), 30, 30) != 0, c.middle);
    EXPECT_TRUE(NearColor(PixelAt(bitmap.get(), int32_t(tip.X), int32_t(tip.Y)), TAlphaColors::Red));
    // The path's own hit test agrees with what was painted.
    EXPECT_EQ(path->PointInPath(centre), c.middle);
    EXPECT_TRUE(path->PointInPath(tip));
  }
}

TEST(FmxKxPathData, AssignsToAndFromPlainFmxPathData) {
  auto path = NewPath();
  path->SetFillMode(TKxFillMode::kfmNonZero);
  path->AddRectangle({0, 0, 10, 10});
  path->MoveTo({3, 3});

  auto plain = NewOwned<Fmx::TPathData>();
  plain->Assign(path.get());
  ASSERT_EQ(plain->GetCount(), path->GetCount());
  EXPECT_EQ(plain->GetPoint(4).Kind, Fmx::TPathPointKind::Close);
  EXPECT_EQ(plain->GetPoint(4).Point, TPointF(0, 0));
  EXPECT_EQ(plain->GetFillMode(), Fmx::TPathFillMode::NonZero);
  plain->LineTo({4, 4});  // continues the copied open figure

  auto copy = NewPath();
  int changes = 0;
  copy->SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, copy.get());
    ++changes;
  });
  copy->Assign(plain.get());
  EXPECT_EQ(changes, 1);
  plain.reset();  // the copy owns its own points
  EXPECT_EQ(copy->GetPathString(), u"M0,0 L10,0 L10,10 L0,10 Z M3,3 L4,4");
  EXPECT_EQ(copy->GetFillMode(), TKxFillMode::kfmNonZero);
  copy->LineTo({5, 5});
  EXPECT_EQ(copy->GetPoint(copy->GetCount() - 1).Point, TPointF(5, 5));
  EXPECT_EQ(copy->GetPoint(copy->GetCount() - 2).Kind, TKxPathPointKind::kpkLineTo);
  EXPECT_EQ(changes, 2);
}

TEST(FmxKxPathData, ChangesThroughTheFmxPathDataAreChangesOfThePath) {
  auto path = NewPath();
  int changes = 0, fmxChanges = 0;
  path->SetOnChange([&](TObject*) { ++changes; });
  path->SetOnChanged([&](TObject* sender) {
    EXPECT_EQ(sender, path.get());
    ++fmxChanges;
  });
  path->AddEllipse({0, 0, 10, 10});  // a compound operation: one change of each
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(fmxChanges, 1);

  // Drawn as plain FMX path data: the path model sees the points and goes on
  // from them.
  Fmx::TPathData& plain = *path;
  plain.LineTo({20, 20});  // after the ellipse's close a figure opens at its start
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(fmxChanges, 2);
  EXPECT_EQ(path->GetPoint(path->GetCount() - 2), (TKxPathPoint{{10, 5}, TKxPathPointKind::kpkMoveTo}));
  path->ClosePath();
  EXPECT_EQ(path->GetPoint(path->GetCount() - 1), (TKxPathPoint{{10, 5}, TKxPathPointKind::kpkClose}));
  plain.SetFillMode(Fmx::TPathFillMode::NonZero);
  EXPECT_EQ(path->GetFillMode(), TKxFillMode::kfmNonZero);
  plain.Clear();
  EXPECT_TRUE(path->IsEmpty());
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(fmxChanges, 5);
}

TEST(FmxCanvasHelper, BrushAndPenAreTheCanvasFillAndStroke) {
  auto bitmap = NewBitmap(10, 10);
  TFMXCanvasHelper helper(bitmap->GetCanvas());
  EXPECT_EQ(helper.GetBrush(), bitmap->GetCanvas()->GetFill());
  EXPECT_EQ(helper.GetPen(), bitmap->GetCanvas()->GetStroke());

  auto brush = NewOwned<Fmx::TBrush>(Fmx::TBrushKind::Solid, TAlphaColors::Green);
  helper.SetBrush(brush.get());  // copied in
  brush.reset();
  EXPECT_EQ(bitmap->GetCanvas()->GetFill()->GetColor(), TAlphaColors::Green);
  auto pen = NewOwned<Fmx::TStrokeBrush>(Fmx::TBrushKind::Solid, TAlphaColors::Blue);
  pen->SetThickness(3);
  helper.SetPen(pen.get());
  pen.reset();
  EXPECT_EQ(bitmap->GetCanvas()->GetStroke()->GetColor(), TAlphaColors::Blue);
  EXPECT_EQ(bitmap->GetCanvas()->GetStroke()->GetThickness(), 3);
}

TEST(FmxCanvasHelper, FocusRectIsAGreyDashedFrameThatLeavesTheStrokeAlone) {
  auto bitmap = NewBitmap(60, 20);
  Fmx::TCanvas* canvas = bitmap->GetCanvas();
  Fmx::TStrokeBrush* stroke = canvas->GetStroke();
  stroke->SetColor(TAlphaColors::Red);
  stroke->SetThickness(5);
  stroke->SetCustomDash({2, 1}, 0.5f);
  TFMXCanvasHelper(canvas).DrawFocusRect({5.5f, 5.5f, 55.5f, 15.5f}, 1);

  // Along the top edge: grey dashes with (antialiased) gaps, nothing inside.
  int grey = 0, gaps = 0;
  for (int x = 6; x < 55; ++x) {
    const TAlphaColor c = PixelAt(bitmap.get(), x, 5);
    if (NearColor(c, TAlphaColors::Gray, 8)) ++grey;
    if ((c >> 24) < 0xA0) ++gaps;
  }
  EXPECT_GT(grey, 10);
  EXPECT_GT(gaps, 10);
  EXPECT_EQ(PixelAt(bitmap.get(), 30, 10), 0u);
  EXPECT_EQ(PixelAt(bitmap.get(), 30, 8), 0u);  // one unit wide, not the stroke's five

  EXPECT_EQ(stroke->GetColor(), TAlphaColors::Red);
  EXPECT_EQ(stroke->GetThickness(), 5);
  EXPECT_EQ(stroke->GetDash(), Fmx::TStrokeDash::Custom);
  EXPECT_EQ(stroke->GetDashArray(), (Fmx::TDashArray{2, 1}));
  EXPECT_EQ(stroke->GetDashOffset(), 0.5f);
}

TEST(FmxFontList, IndexOfAnInstalledFamilyOrMinusOne) {
  const int32_t index = FontListIndexOf(u"DejaVu Sans");
  ASSERT_GE(index, 0);
  EXPECT_EQ(FontListIndexOf(u"dejavu sans"), index);
  EXPECT_EQ(FontListIndexOf(u"No Such Family Anywhere"), -1);
  EXPECT_EQ(FontListIndexOf(u""), -1);
}

}  // namespace
