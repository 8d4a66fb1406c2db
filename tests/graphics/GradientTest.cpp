/*
 * Checks the gradient type end to end: its default stops and geometry, the per-channel colour mix,
 * colour lookup by offset and by point in the linear and radial styles, clamped shape settings,
 * change notification, Assign and Equal, and the gradient's own path. Most tests build a gradient
 * with MakeGradient, which replaces the two default stops with a chosen list, and then read
 * colours back through InterpolateColor. Expected colours are written either as literals worked
 * out from the mix rule or as a call to the free InterpolateColor, so lookups are checked against
 * the same mix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"

using namespace Kx;
using namespace System;

namespace {

// Opaque ARGB values with alpha in the top byte, used as stop colours and as expected results.
constexpr TKxGPColor Red = 0xFFFF0000u;
constexpr TKxGPColor Green = 0xFF00FF00u;
constexpr TKxGPColor Blue = 0xFF0000FFu;
constexpr TKxGPColor Black = 0xFF000000u;
constexpr TKxGPColor White = 0xFFFFFFFFu;

using TGradientPtr = System::TObjectPtr<TKxGPGradient>;

// One colour stop as given to MakeGradient; the stops keep the order of the vector, not the order
// of their offsets.
struct TStop {
  TKxGPColor Color;
  float Offset;
};

// Clearing first drops the two stops a new gradient starts with, so the result holds exactly the
// given stops in the given order, and an empty list leaves no stops at all.
TGradientPtr MakeGradient(const std::vector<TStop>& Stops) {
  TGradientPtr gradient(New<TKxGPGradient>());
  gradient->GetPoints()->Clear();
  for (const TStop& stop : Stops) {
    TKxGPGradientPoint* point = gradient->GetPoints()->Add();
    point->SetColor(stop.Color);
    point->SetOffset(stop.Offset);
  }
  return gradient;
}

// A new gradient has stop 0 black at offset 0 and stop 1 white at offset 1, and runs from (0,0)
// down to (0,1) in the linear style with no path.
TEST(GradientTest, NewGradientRunsFromBlackToWhiteDownwards) {
  TGradientPtr gradient(New<TKxGPGradient>());
  ASSERT_EQ(gradient->GetPoints()->Count(), 2);
  EXPECT_EQ(gradient->GetColor(), Black);
  EXPECT_EQ(gradient->GetPoints()->GetPoint(0)->GetOffset(), 0.0f);
  EXPECT_EQ(gradient->GetColor1(), White);
  EXPECT_EQ(gradient->GetPoints()->GetPoint(1)->GetOffset(), 1.0f);
  EXPECT_EQ(gradient->GetStartPosition()->GetPoint(), TPointF(0, 0));
  EXPECT_EQ(gradient->GetStopPosition()->GetPoint(), TPointF(0, 1));
  EXPECT_EQ(gradient->GetStyle(), TKxGPGradientStyle::gsLinear);
  EXPECT_EQ(gradient->GetShapeScale(), 1.0f);
  EXPECT_EQ(gradient->GetShapeFocus(), 1.0f);
  EXPECT_EQ(gradient->GetPath(), nullptr);
  // Each channel is 0 + Trunc(255 * 0.5) = Trunc(127.5) = 127, hence 7F, with alpha FF at both
  // ends and so in the result.
  EXPECT_EQ(gradient->InterpolateColor(0.5f), 0xFF7F7F7Fu);
}

// Each channel becomes C1 + Trunc((C2 - C1) * T), keeping only the low byte. The mix is therefore
// not symmetric: from White to Black the difference of -127.5 truncates towards zero to -127,
// giving 128. T is not clamped either: 0 + 255 * 2 = 510 = 0x1FE leaves FE.
TEST(GradientTest, ColourMixTruncatesEachSignedDifferenceAndKeepsTheLowByte) {
  struct Case {
    TKxGPColor C1, C2;
    float T;
    TKxGPColor Expected;
  } cases[] = {
      {Black, White, 0.5f, 0xFF7F7F7Fu},
      {White, Black, 0.5f, 0xFF808080u},  // 255 + Trunc(-127.5) = 128
      {Red, Blue, 0.0f, Red},
      {Red, Blue, 1.0f, Blue},
      {0x00000000u, 0x000000FFu, 2.0f, 0x000000FEu},  // not clamped: 510 and $FF
      {0x80102030u, 0x80102030u, 0.7f, 0x80102030u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InterpolateColor(c.C1, c.C2, c.T), c.Expected) << std::hex << c.C1 << " " << c.C2 << " " << c.T;
}

// Offsets outside 0..1 are clamped first, then the stops are searched in collection order. With B
// and C sharing offset 0.5, the last pair whose span holds 0.5 is C..D, and at its start the
// colour is C. Stops given as 1 then 0 put 0.5 before the first stop, which yields that stop's
// colour, Red. Fewer than two stops give 0 in every channel, alpha included.
TEST(GradientTest, ColourAtOffsetFollowsTheStopsInCollectionOrder) {
  constexpr TKxGPColor A = 0xFF000001u, B = 0xFF000002u, C = 0xFF000003u, D = 0xFF000004u;
  struct Case {
    const char* Name;
    std::vector<TStop> Stops;
    float Offset;
    TKxGPColor Expected;
  } cases[] = {
      {"below the range clamps to 0", {{Red, 0}, {Blue, 1}}, -3, Red},
      {"above the range clamps to 1", {{Red, 0}, {Blue, 1}}, 7, Blue},
      {"halfway", {{Black, 0}, {White, 1}}, 0.5f, 0xFF7F7F7Fu},
      {"last pair holding the offset wins", {{A, 0}, {B, 0.5f}, {C, 0.5f}, {D, 1}}, 0.5f, C},
      {"stops out of order: before the first", {{Red, 1}, {Blue, 0}}, 0.5f, Red},
      {"before the first stop", {{Red, 0.4f}, {Blue, 1}}, 0.2f, Red},
      {"after the last stop", {{Red, 0}, {Blue, 0.6f}}, 0.8f, Blue},
      {"a single stop", {{Red, 0}}, 0.5f, 0},
      {"no stops", {}, 0.5f, 0},
  };
  for (const Case& c : cases) {
    TGradientPtr gradient = MakeGradient(c.Stops);
    EXPECT_EQ(gradient->InterpolateColor(c.Offset), c.Expected) << c.Name;
  }
}

// The point is projected onto the line from the start to the stop position. With start (10,0) and
// stop (20,0), x = 15 is offset 0.5 whatever y is, and x = 0 projects to -1, which clamps to
// offset 0 and gives Red.
TEST(GradientTest, ColourAtPointAlongTheLinearDirection) {
  TGradientPtr gradient = MakeGradient({{Red, 0}, {Blue, 1}});
  gradient->GetStartPosition()->SetPoint({10, 0});
  gradient->GetStopPosition()->SetPoint({20, 0});
  EXPECT_EQ(gradient->InterpolateColor(10, 5), Red);
  EXPECT_EQ(gradient->InterpolateColor(20, -3), Blue);
  EXPECT_EQ(gradient->InterpolateColor(15, 0), InterpolateColor(Red, Blue, 0.5f));
  EXPECT_EQ(gradient->InterpolateColor(0, 0), Red);
}

// With start and stop at the same point there is no direction to project onto, so every point
// reads the colour at offset 0.
TEST(GradientTest, LinearGradientWithoutLengthGivesTheColourAtOffsetZero) {
  TGradientPtr gradient = MakeGradient({{Red, 0}, {Blue, 1}});
  gradient->GetStartPosition()->SetPoint({4, 4});
  gradient->GetStopPosition()->SetPoint({4, 4});
  EXPECT_EQ(gradient->InterpolateColor(4, 4), Red);
  EXPECT_EQ(gradient->InterpolateColor(9, -2), Red);
}

// In the radial style the offset runs the other way, from 1 at the rotation centre down to 0 at
// the edge. A distance of 0.5 from the centre is the edge and gives Red, and 0.25 is halfway,
// giving the mix at 0.5.
TEST(GradientTest, RadialColourAtTheCentreIsThatOfOffsetOne) {
  TGradientPtr gradient = MakeGradient({{Red, 0}, {Blue, 1}});
  gradient->SetStyle(TKxGPGradientStyle::gsRadial);
  const TPointF c = gradient->GetRadialTransform()->GetRotationCenter()->GetPoint();
  EXPECT_EQ(gradient->InterpolateColor(c.X, c.Y), Blue);
  EXPECT_EQ(gradient->InterpolateColor(c.X + 0.5f, c.Y), Red);  // the edge of the bounds
  EXPECT_EQ(gradient->InterpolateColor(c.X, c.Y + 0.25f), InterpolateColor(Red, Blue, 0.5f));
}

// Out of range values are clamped. 1.5 becomes 1, the default, so the scale does not count as
// stored, while -2 becomes 0, which does. The count of three includes the call with 1.5, even
// though the held value stays 1.
TEST(GradientTest, ShapeScaleAndFocusAreClampedToTheUnitRange) {
  TGradientPtr gradient(New<TKxGPGradient>());
  int changes = 0;
  gradient->SetOnChanged([&](TObject*) { ++changes; });
  gradient->SetShapeScale(1.5f);
  EXPECT_EQ(gradient->GetShapeScale(), 1.0f);
  EXPECT_FALSE(gradient->IsShapeScaleStored());
  gradient->SetShapeFocus(-2);
  EXPECT_EQ(gradient->GetShapeFocus(), 0.0f);
  EXPECT_TRUE(gradient->IsShapeFocusStored());
  gradient->SetShapeFocus(0.25f);
  EXPECT_EQ(gradient->GetShapeFocus(), 0.25f);
  EXPECT_EQ(changes, 3);
}

// changesOf resets the counter, runs one action and returns how many OnChanged calls it caused;
// each call must name the gradient itself as sender. Stop index 2 is the one Add creates beside
// the two defaults, and setting a NaN offset also counts as a change.
TEST(GradientTest, EveryKindOfChangeReachesOnChanged) {
  TGradientPtr gradient(New<TKxGPGradient>());
  int changes = 0;
  gradient->SetOnChanged([&](TObject* sender) {
    EXPECT_EQ(sender, gradient.get());
    ++changes;
  });
  const auto changesOf = [&](auto action) {
    changes = 0;
    action();
    return changes;
  };
  EXPECT_GT(changesOf([&] { gradient->GetPoints()->Add(); }), 0);
  EXPECT_GT(changesOf([&] { gradient->GetPoints()->GetPoint(2)->SetColor(Red); }), 0);
  EXPECT_GT(changesOf([&] { gradient->GetPoints()->GetPoint(2)->SetOffset(0.5f); }), 0);
  EXPECT_GT(changesOf([&] { gradient->GetPoints()->GetPoint(2)->SetOffset(std::nanf("")); }), 0);
  EXPECT_GT(changesOf([&] { gradient->GetPoints()->Delete(2); }), 0);
  EXPECT_GT(changesOf([&] { gradient->GetStartPosition()->SetX(3); }), 0);
  EXPECT_GT(changesOf([&] { gradient->GetRadialTransform()->SetRotationAngle(30); }), 0);
  EXPECT_GT(changesOf([&] { gradient->SetStyle(TKxGPGradientStyle::gsRadial); }), 0);
  EXPECT_GT(changesOf([&] { gradient->SetGammaCorrection(true); }), 0);
  EXPECT_GT(changesOf([&] { gradient->SetShape(TKxGPLinearGradientShape::lgsBell); }), 0);
  EXPECT_GT(changesOf([&] { gradient->SetColor1(Red); }), 0);

  // Values already held change nothing.
  EXPECT_EQ(changesOf([&] { gradient->GetPoints()->GetPoint(0)->SetColor(Black); }), 0);
  // Red is already stop 1's colour from the SetColor1 call above, and radial is already the style
  // from the SetStyle call above.
  EXPECT_EQ(changesOf([&] { gradient->SetColor1(Red); }), 0);
  EXPECT_EQ(changesOf([&] { gradient->SetStyle(TKxGPGradientStyle::gsRadial); }), 0);
  EXPECT_EQ(changesOf([&] { gradient->SetShapeScale(1); }), 0);
}

// GetColor reads stop 0, while GetColor1 and SetColor1 use stop 1. An index past the existing
// stops raises for reading and writing alike.
TEST(GradientTest, StopColourOutsideTheStopsRaises) {
  TGradientPtr gradient = MakeGradient({{Red, 0}});
  EXPECT_EQ(gradient->GetColor(), Red);
  EXPECT_THROW(gradient->GetColor1(), EArgumentOutOfRangeException);
  EXPECT_THROW(gradient->SetColor1(Blue), EArgumentOutOfRangeException);
  gradient->GetPoints()->Clear();
  EXPECT_THROW(gradient->GetColor(), EArgumentOutOfRangeException);
}

// Assign copies the stops, positions, gamma correction, shape, scale and focus as one change, so
// OnChanged fires once, not once per field.
TEST(GradientTest, AssignCopiesStopsAndSettingsAndFiresOnce) {
  TGradientPtr source = MakeGradient({{Red, 0.1f}, {Green, 0.4f}, {Blue, 0.9f}});
  source->GetStartPosition()->SetPoint({1, 2});
  source->GetStopPosition()->SetPoint({3, 4});
  source->SetGammaCorrection(true);
  source->SetShape(TKxGPLinearGradientShape::lgsTriangular);
  source->SetShapeScale(0.5f);
  source->SetShapeFocus(0.25f);

  TGradientPtr target(New<TKxGPGradient>());
  int changes = 0;
  target->SetOnChanged([&](TObject*) { ++changes; });
  target->Assign(source.get());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(target->Equal(source.get()));
  EXPECT_TRUE(target->Equals(source.get()));
  EXPECT_EQ(target->GetPoints()->Count(), 3);
  EXPECT_EQ(target->GetStartPosition()->GetPoint(), TPointF(1, 2));
  EXPECT_EQ(target->GetStopPosition()->GetPoint(), TPointF(3, 4));
  EXPECT_TRUE(target->GetGammaCorrection());
  EXPECT_EQ(target->GetShape(), TKxGPLinearGradientShape::lgsTriangular);
  EXPECT_EQ(target->GetShapeScale(), 0.5f);
  EXPECT_EQ(target->GetShapeFocus(), 0.25f);

  // Assigning a gradient to itself keeps its three stops and settings, so it still equals the
  // source.
  target->Assign(target.get());
  EXPECT_TRUE(target->Equal(source.get()));
}

// From a radial source, Assign takes the style and the radial transform but neither position. The
// target's start stays at its default (0,0), not the source's (7,7), and its stop keeps (5,6).
TEST(GradientTest, AssignFromRadialTakesTheTransformAndLeavesThePositions) {
  TGradientPtr source(New<TKxGPGradient>());
  source->SetStyle(TKxGPGradientStyle::gsRadial);
  source->GetStartPosition()->SetPoint({7, 7});
  source->GetRadialTransform()->GetScale()->SetPoint({2, 3});

  TGradientPtr target(New<TKxGPGradient>());
  target->GetStopPosition()->SetPoint({5, 6});
  target->Assign(source.get());
  EXPECT_EQ(target->GetStyle(), TKxGPGradientStyle::gsRadial);
  EXPECT_EQ(target->GetRadialTransform()->GetScale()->GetPoint(), TPointF(2, 3));
  EXPECT_EQ(target->GetStartPosition()->GetPoint(), TPointF(0, 0));
  EXPECT_EQ(target->GetStopPosition()->GetPoint(), TPointF(5, 6));
}

// Equal looks only at the stops and the two positions, so a differing style and gamma correction
// still compare equal. One changed offset, a moved stop position, a different stop count or
// nullptr do not. Equals with an object of another class is false.
TEST(GradientTest, EqualComparesStopsAndPositionsOnly) {
  TGradientPtr a = MakeGradient({{Red, 0}, {Blue, 1}});
  TGradientPtr b = MakeGradient({{Red, 0}, {Blue, 1}});
  b->SetStyle(TKxGPGradientStyle::gsRadial);
  b->SetGammaCorrection(true);
  EXPECT_TRUE(a->Equal(b.get()));

  b->GetPoints()->GetPoint(1)->SetOffset(0.999f);
  EXPECT_FALSE(a->Equal(b.get()));
  b->GetPoints()->GetPoint(1)->SetOffset(1);
  b->GetStopPosition()->SetY(2);
  EXPECT_FALSE(a->Equal(b.get()));
  EXPECT_FALSE(a->Equal(MakeGradient({{Red, 0}}).get()));
  EXPECT_FALSE(a->Equal(nullptr));

  TKxPosition other;
  EXPECT_FALSE(a->Equals(&other));
  EXPECT_TRUE(a->Equals(a.get()));
}

// NeedPath makes the path on its first call and returns the same one afterwards. The path has no
// owner and is not registered with any canvas, so only the gradient frees it.
TEST(GradientTest, PathBelongsToTheGradientAlone) {
  // A canvas over no device context makes no GDI+ call.
  auto canvas = System::NewOwned<TKxGPCanvas>(GdiPlus::HDC(nullptr));
  // The canvas's own objects are counted first, so that only objects registered later would change
  // the count.
  const int registered = canvas->GPObjectCount();
  TGradientPtr gradient(New<TKxGPGradient>());
  TKxGPPath* path = gradient->NeedPath();
  EXPECT_EQ(gradient->NeedPath(), path);
  EXPECT_EQ(path->GetOwner(), nullptr);
  EXPECT_EQ(canvas->GPObjectCount(), registered);
  gradient.reset();  // frees the path; the sanitizer reports a leak otherwise
}

}  // namespace
