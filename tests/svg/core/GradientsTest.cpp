/*
 * Tests for gradient paint servers loaded from SVG text. They cover attribute defaults and
 * parsing, stop offsets and colours, href inheritance with its cycles, the matrix from gradient
 * space to user space, save and reload, lifetime when a referenced gradient is freed, and colours
 * sampled through ColorAt. Each test parses a string through TDoc, looks elements up by id and
 * compares getters with expected values. Colour checks allow a small per-channel difference
 * through Near. Colours are 32-bit ARGB with alpha in the top byte, as 0x80FF0000 for red at half
 * opacity shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::SavedXML;
using System::TMatrix;
using System::TObjectPtr;
using System::TPointF;
using System::TRectF;

namespace {

// Owns a new document loaded from the given text at construction. Get returns null when the id is
// missing from the item map or the element is not a T, so tests assert non-null before using the
// result.
struct TDoc {
  TObjectPtr<TSVGDocument> Doc = NewDocument();
  explicit TDoc(const char16_t* Text) { Doc->LoadFromText(Text); }
  // The default T is the shared gradient base, so Get(u"a") serves both linear and radial
  // gradients when only common members are needed.
  template <class T = TSVGCustomGradient>
  T* Get(const char16_t* Id) {
    TSVGElement* e = nullptr;
    if (!Doc->GetAllItems()->TryGetValue(Id, e)) return nullptr;
    return dynamic_cast<T*>(e);
  }
};

// Flattens the stops into (offset, colour) pairs so a whole stop list compares with one EXPECT_EQ
// against a TStops literal.
std::vector<std::pair<float, uint32_t>> Stops(TSVGCustomGradient* G) {
  std::vector<std::pair<float, uint32_t>> out;
  for (const auto& s : G->GetStops()) out.push_back({s.Offset, s.Color});
  return out;
}

using TStops = std::vector<std::pair<float, uint32_t>>;

}  // namespace

// A bare linear gradient must give the vector (0,0) to (1,0), bounding-box units, pad spread and
// the identity transform. In b, x1='10%' reads as 0.1, while plain numbers, including negative
// ones, are taken as written.
TEST(GradientAttributes, LinearDefaultsAndValues) {
  TDoc d(
      u"<svg><linearGradient id='a'/>"
      u"<linearGradient id='b' x1='10%' y1='0.2' x2='30' y2='-4' gradientUnits='userSpaceOnUse'"
      u" spreadMethod='reflect' gradientTransform='translate(5 6)'/></svg>");
  auto* a = d.Get<TSVGLinearGradient>(u"a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetX1(), 0);
  EXPECT_EQ(a->GetY1(), 0);
  EXPECT_EQ(a->GetX2(), 1);
  EXPECT_EQ(a->GetY2(), 0);
  EXPECT_TRUE(a->GetBoundingBoxUnits());
  EXPECT_EQ(a->GetSpreadMethod(), TSVGSpreadMethod::smPad);
  EXPECT_EQ(a->GetGradientTransform(), TMatrix::Identity());
  auto* b = d.Get<TSVGLinearGradient>(u"b");
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->GetX1(), 0.1f);
  EXPECT_FLOAT_EQ(b->GetY1(), 0.2f);
  EXPECT_FLOAT_EQ(b->GetX2(), 30);
  EXPECT_FLOAT_EQ(b->GetY2(), -4);
  EXPECT_FALSE(b->GetBoundingBoxUnits());
  EXPECT_EQ(b->GetSpreadMethod(), TSVGSpreadMethod::smReflect);
  EXPECT_EQ(b->GetGradientTransform(), TMatrix::CreateTranslation(5, 6));
}

// b sets only fy and href, so cx, cy, r and spread come from a. fx is set nowhere, so it follows
// the resolved cx of 0.25 rather than the default of 0.5. c shows the plain defaults of 0.5.
TEST(GradientAttributes, RadialFocalDefaultsToResolvedCentre) {
  TDoc d(
      u"<svg><radialGradient id='a' cx='0.25' cy='30%' r='2' spreadMethod='repeat'/>"
      u"<radialGradient id='b' href='#a' fy='0.9'/><radialGradient id='c'/></svg>");
  auto* b = d.Get<TSVGRadialGradient>(u"b");
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->GetCX(), 0.25f);
  EXPECT_FLOAT_EQ(b->GetCY(), 0.3f);
  EXPECT_FLOAT_EQ(b->GetR(), 2);
  EXPECT_FLOAT_EQ(b->GetFX(), 0.25f);  // not given anywhere: the centre
  EXPECT_FLOAT_EQ(b->GetFY(), 0.9f);
  EXPECT_EQ(b->GetSpreadMethod(), TSVGSpreadMethod::smRepeat);
  auto* c = d.Get<TSVGRadialGradient>(u"c");
  EXPECT_FLOAT_EQ(c->GetCX(), 0.5f);
  EXPECT_FLOAT_EQ(c->GetR(), 0.5f);
  EXPECT_FLOAT_EQ(c->GetFY(), 0.5f);
}

// Each value that fails to parse leaves its default in place instead of becoming zero.
TEST(GradientAttributes, UnparsableValuesKeepDefaults) {
  TDoc d(u"<svg><linearGradient id='a' x2='abc' spreadMethod='bogus' gradientUnits='x'/></svg>");
  auto* a = d.Get<TSVGLinearGradient>(u"a");
  EXPECT_EQ(a->GetX2(), 1);
  EXPECT_EQ(a->GetSpreadMethod(), TSVGSpreadMethod::smPad);
  EXPECT_TRUE(a->GetBoundingBoxUnits());
}

// Each offset is clamped to [0,1] and then raised to at least the previous stop's offset. In row
// 2, 0.2 becomes 0.6 and 0.7 becomes 0.8. In row 4, 'x' and the empty string give 0, and 120%
// clamps to 1.
TEST(GradientStops, OffsetsClampedNonDecreasing) {
  struct TCase {
    const char16_t* Offsets[4];
    float Expected[4];
  } cases[] = {
      {{u"0", u"0.5", u"1", u"1"}, {0, 0.5f, 1, 1}},
      {{u"0.6", u"0.2", u"0.8", u"0.7"}, {0.6f, 0.6f, 0.8f, 0.8f}},
      {{u"-1", u"50%", u"2", u"0"}, {0, 0.5f, 1, 1}},
      {{u"x", u"", u"0.3", u"120%"}, {0, 0, 0.3f, 1}},
  };
  // Each case builds a fresh document holding one gradient with four stops in document order.
  for (const auto& c : cases) {
    std::u16string text = u"<svg><linearGradient id='a'>";
    for (const char16_t* o : c.Offsets) text += std::u16string(u"<stop offset='") + o + u"'/>";
    text += u"</linearGradient></svg>";
    TDoc d(text.c_str());
    const auto stops = d.Get(u"a")->GetStops();
    ASSERT_EQ(stops.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(stops[i].Offset, c.Expected[i]) << i;
  }
}

TEST(GradientStops, ColourAndOpacityAsAttributesAndStyle) {
  TDoc d(
      u"<svg><linearGradient id='a'>"
      u"<stop offset='0'/>"
      u"<stop offset='0.1' stop-color='red' stop-opacity='0.5'/>"
      u"<stop offset='0.2' stop-color='blue' style='stop-color: #00ff00; stop-opacity:0.25'/>"
      u"<stop offset='0.3' stop-color='none'/>"
      u"<stop offset='0.4' stop-color='#0000ff' stop-opacity='7'/>"
      u"<stop offset='0.5' stop-color='rgb(1,2' stop-opacity='-1'/>"
      u"</linearGradient></svg>");
  // A stop with no colour is opaque black, and stop-opacity 0.5 scales alpha to 0x80. The style
  // properties replace the attributes, so #00ff00 at 0.25 gives 0x40. 'none' gives zero, opacity 7
  // clamps to full alpha, and the last stop, with unparsable colour 'rgb(1,2' and opacity -1, also
  // gives zero.
  EXPECT_EQ(Stops(d.Get(u"a")), (TStops{{0, 0xFF000000},
                                        {0.1f, 0x80FF0000},
                                        {0.2f, 0x4000FF00},
                                        {0.3f, 0x00000000},
                                        {0.4f, 0xFF0000FF},
                                        {0.5f, 0x00000000}}));
}

// Builds the tree by hand and reads GetStops after each setter. Restoring opacity 1 must bring
// alpha back to 0xFF, which fails if the 0.5 had been multiplied into the stored colour.
TEST(GradientStops, OpacityIsNotFoldedTwice) {
  auto doc = NewDocument();
  auto* g = System::New<TSVGLinearGradient>(doc.get());
  doc->Add(g);
  auto* s = System::New<TSVGGradientStop>(doc.get());
  g->Add(s);
  s->SetStopColor(0xFFFF0000);
  s->SetStopOpacity(0.5f);
  EXPECT_EQ(g->GetStops().at(0).Color, 0x80FF0000u);
  s->SetStopOpacity(1);
  EXPECT_EQ(g->GetStops().at(0).Color, 0xFFFF0000u);
}

// Chain top → mid → base, read through both href and xlink:href. Each attribute comes from the
// nearest gradient in the chain that sets it. Stops come from the first gradient that has any, so
// top's one lime stop replaces base's two. A missing id or a non-gradient target resolves to null
// and contributes nothing.
TEST(GradientHref, ChainsGiveAttributesAndStops) {
  TDoc d(
      u"<svg>"
      u"<linearGradient id='base' x1='0.3' spreadMethod='repeat'><stop offset='0' stop-color='red'/>"
      u"<stop offset='1' stop-color='blue'/></linearGradient>"
      u"<linearGradient id='mid' xlink:href='#base' x2='0.7' gradientUnits='userSpaceOnUse'/>"
      u"<linearGradient id='top' href='#mid' spreadMethod='reflect'><stop offset='0.5' stop-color='lime'/>"
      u"</linearGradient>"
      u"<radialGradient id='r' href='#base'/>"
      u"<linearGradient id='bad' href='#nothing'/><linearGradient id='notgrad' href='#g'/><g id='g'/>"
      u"</svg>");
  auto* mid = d.Get<TSVGLinearGradient>(u"mid");
  EXPECT_FLOAT_EQ(mid->GetX1(), 0.3f);
  EXPECT_FLOAT_EQ(mid->GetX2(), 0.7f);
  EXPECT_EQ(mid->GetSpreadMethod(), TSVGSpreadMethod::smRepeat);
  EXPECT_EQ(Stops(mid), (TStops{{0, 0xFFFF0000}, {1, 0xFF0000FF}}));
  auto* top = d.Get<TSVGLinearGradient>(u"top");
  EXPECT_FALSE(top->GetBoundingBoxUnits());
  EXPECT_EQ(top->GetSpreadMethod(), TSVGSpreadMethod::smReflect);
  EXPECT_FLOAT_EQ(top->GetX1(), 0.3f);
  EXPECT_EQ(Stops(top), (TStops{{0.5f, 0xFF00FF00}}));  // its own stops win
  // A radial gradient takes stops and common attributes from a linear one,
  // not coordinates.
  auto* r = d.Get<TSVGRadialGradient>(u"r");
  EXPECT_EQ(Stops(r).size(), 2u);
  EXPECT_EQ(r->GetSpreadMethod(), TSVGSpreadMethod::smRepeat);
  EXPECT_FLOAT_EQ(r->GetCX(), 0.5f);
  EXPECT_TRUE(Stops(d.Get(u"bad")).empty());
  EXPECT_EQ(d.Get(u"bad")->GetReferencedGradient(), nullptr);
  EXPECT_EQ(d.Get(u"notgrad")->GetReferencedGradient(), nullptr);
}

// The a → b → c → a cycle and the self-reference must end the lookup. Every gradient involved then
// reports defaults and no stops, and the self-referencing radial gradient's fx follows the default
// cx of 0.5.
TEST(GradientHref, CyclesEnd) {
  TDoc d(
      u"<svg><linearGradient id='a' href='#b'/><linearGradient id='b' href='#c'/>"
      u"<linearGradient id='c' href='#a'/><radialGradient id='self' href='#self'/></svg>");
  for (const char16_t* id : {u"a", u"b", u"c", u"self"}) {
    auto* g = d.Get(id);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->GetStops().empty());
    EXPECT_EQ(g->GetSpreadMethod(), TSVGSpreadMethod::smPad);
    EXPECT_TRUE(g->GetBoundingBoxUnits());
  }
  EXPECT_FLOAT_EQ(d.Get<TSVGRadialGradient>(u"self")->GetFX(), 0.5f);
}

// GetGradientMatrix folds units and gradientTransform into one matrix, and points multiply on the
// left as row vectors. TRectF takes left, top, right and bottom, so this box is 100 wide and 50
// high, and (1,0) rotated to (0,1) lands at (10, 20 + 50) = (10, 70).
TEST(GradientSpace, UnitsAndTransformMapThroughOneMatrix) {
  TDoc d(
      u"<svg><linearGradient id='bb' gradientTransform='rotate(90)'/>"
      u"<linearGradient id='us' gradientUnits='userSpaceOnUse' gradientTransform='translate(3 4)'/></svg>");
  const TRectF box(10, 20, 110, 70);
  auto map = [](const TMatrix& M, float X, float Y) { return TPointF(X, Y) * M; };
  // Bounding-box units: the rotated vector (1, 0) → (0, 1) runs down the box.
  const TMatrix bb = d.Get(u"bb")->GetGradientMatrix(box);
  EXPECT_NEAR(map(bb, 0, 0).X, 10, 1e-4);
  EXPECT_NEAR(map(bb, 0, 0).Y, 20, 1e-4);
  EXPECT_NEAR(map(bb, 1, 0).X, 10, 1e-4);
  EXPECT_NEAR(map(bb, 1, 0).Y, 70, 1e-4);
  // With user-space units the box is ignored: (1,1) translated by (3,4) gives (4,5).
  const TMatrix us = d.Get(u"us")->GetGradientMatrix(box);
  EXPECT_NEAR(map(us, 1, 1).X, 4, 1e-4);
  EXPECT_NEAR(map(us, 1, 1).Y, 5, 1e-4);
}

// Saves, reparses the text in a new document and checks r again. r's href points to 'l', which
// appears later in the text. fy is never written, so after reload it follows cy's default of 0.5,
// not fx's 0.1.
TEST(GradientSave, RoundTripKeepsWhatWasGiven) {
  TDoc d(
      u"<svg><radialGradient id='r' cx='0.25' fx='0.1' gradientUnits='userSpaceOnUse' spreadMethod='reflect'"
      u" gradientTransform='scale(2)' href='#l'>"
      u"<stop offset='0.5' stop-color='red' stop-opacity='0.5'/></radialGradient>"
      u"<linearGradient id='l' y2='1'/></svg>");
  const std::string text = SavedXML(d.Doc.get());
  auto again = NewDocument();
  again->LoadFromText(System::UTF8ToString(text));
  TSVGElement* e = nullptr;
  ASSERT_TRUE(again->GetAllItems()->TryGetValue(u"r", e)) << text;
  auto* r = dynamic_cast<TSVGRadialGradient*>(e);
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->GetCX(), 0.25f);
  EXPECT_FLOAT_EQ(r->GetFX(), 0.1f);
  EXPECT_FLOAT_EQ(r->GetFY(), 0.5f);
  EXPECT_FALSE(r->GetBoundingBoxUnits());
  EXPECT_EQ(r->GetSpreadMethod(), TSVGSpreadMethod::smReflect);
  EXPECT_EQ(r->GetGradientTransform(), TMatrix::CreateScaling(2, 2));
  // GetHref holds the id without the leading '#'.
  EXPECT_EQ(r->GetHref(), u"l");
  EXPECT_EQ(Stops(r), (TStops{{0.5f, 0x80FF0000}}));
  // Attributes not given are not written.
  EXPECT_EQ(text.find("x1="), std::string::npos) << text;
  EXPECT_EQ(text.find("fy="), std::string::npos) << text;
  // A given value is written back in double quotes with its parsed value.
  EXPECT_NE(text.find("y2=\"1\""), std::string::npos) << text;
}

// Runs once for each freeing order. With a freed first, b's chain no longer reaches a and b
// reports no stops. With b freed first, a keeps its own single stop.
TEST(GradientLifetime, FreeingReferencedGradientFirstLeavesNoDanglingChain) {
  for (int order = 0; order < 2; ++order) {
    TDoc d(
        u"<svg><linearGradient id='a'><stop offset='0' stop-color='red'/></linearGradient>"
        u"<linearGradient id='b' href='#a'/></svg>");
    auto* a = d.Get(u"a");
    auto* b = d.Get(u"b");
    if (order == 0) {
      System::Free(a);
      EXPECT_TRUE(b->GetStops().empty());
      System::Free(b);
    } else {
      System::Free(b);
      EXPECT_EQ(a->GetStops().size(), 1u);
      System::Free(a);
    }
  }
}

namespace {

// Opaque ARGB red, blue and lime, shared by the colour tests below.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kLime = 0xFF00FF00;

// Checks the four 8-bit channels at shifts 0, 8, 16 and 24, and fails if any differs by more than
// Tolerance. The default of 3 absorbs interpolation rounding, such as 0x80 against 0x7F.
bool Near(uint32_t Actual, uint32_t Expected, int Tolerance = 3) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((Actual >> shift) & 0xFF) - int((Expected >> shift) & 0xFF)) > Tolerance) return false;
  return true;
}

// Half red, half blue.
constexpr uint32_t kPurple = 0xFF800080;
// A quarter and three quarters of the way from red to blue.
constexpr uint32_t kQuarter = 0xFFBF0040, kThreeQ = 0xFF4000BF;

}  // namespace

// The vector runs from x=0 to x=100 in user units, so t = X/100 and the y value plays no part. Pad
// clamps t, so 1e6 stays blue. Repeat keeps the fraction: 125 gives 0.25, and -25 gives 0.75.
// Reflect mirrors every other period: 125 gives 0.75, 250 gives 0.5, and -175 gives |−1.75| folded
// as 2 − 1.75 = 0.25.
TEST(GradientColour, SpreadMethodsActOutsideTheVector) {
  struct TCase {
    const char16_t* Spread;
    float X;
    uint32_t Expected;
  } cases[] = {
      {u"pad", -30, kRed},         {u"pad", 50, kPurple},      {u"pad", 130, kBlue},
      {u"pad", 1e6f, kBlue},       {u"repeat", 125, kQuarter}, {u"repeat", 150, kPurple},
      {u"repeat", -25, kThreeQ},   {u"reflect", 125, kThreeQ}, {u"reflect", 175, kQuarter},
      {u"reflect", -25, kQuarter}, {u"reflect", 250, kPurple}, {u"reflect", -175, kQuarter},
  };
  for (const auto& c : cases) {
    std::u16string text = u"<svg><linearGradient id='g' gradientUnits='userSpaceOnUse' x1='0' x2='100' spreadMethod='";
    text += c.Spread;
    text += u"'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient></svg>";
    TDoc d(text.c_str());
    // The box is required by the signature but has no effect with user-space units.
    const uint32_t got = d.Get(u"g")->ColorAt(TPointF(c.X, 7), TRectF(0, 0, 1, 1));
    EXPECT_TRUE(Near(got, c.Expected)) << std::hex << got << " at " << std::dec << c.X;
  }
}

// In bounding-box units rotated by 90°, t is the fraction down the box from y=200 to y=240. The x
// value has no effect, so (300,200) is red like (100,200), and (200,220) is halfway and purple. A
// box of zero width must give colour 0.
TEST(GradientColour, BoundingBoxUnitsAndTransformFollowTheBox) {
  // Vertical after rotate(90): colour changes down the box, not across it.
  TDoc d(
      u"<svg><linearGradient id='g' gradientTransform='rotate(90)'><stop offset='0' stop-color='red'/>"
      u"<stop offset='1' stop-color='blue'/></linearGradient>"
      u"<linearGradient id='skew' gradientUnits='userSpaceOnUse' x2='10' gradientTransform='skewX(45)'>"
      u"<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></linearGradient></svg>");
  const TRectF box(100, 200, 300, 240);
  auto* g = d.Get(u"g");
  EXPECT_TRUE(Near(g->ColorAt(TPointF(100, 200), box), kRed));
  EXPECT_TRUE(Near(g->ColorAt(TPointF(300, 200), box), kRed));
  EXPECT_TRUE(Near(g->ColorAt(TPointF(200, 220), box), kPurple));
  EXPECT_TRUE(Near(g->ColorAt(TPointF(250, 240), box), kBlue));
  // An empty box paints nothing with bounding-box units.
  EXPECT_EQ(g->ColorAt(TPointF(100, 200), TRectF(100, 200, 100, 240)), 0u);
  // skewX(45): the colour at (x, y) is the one at (x − y, 0).
  auto* skew = d.Get(u"skew");
  // With x2=10, (15,10) maps to 15 − 10 = 5, so t=0.5 and the colour is purple. (10,10) maps to 0,
  // so it is red.
  EXPECT_TRUE(Near(skew->ColorAt(TPointF(15, 10), box), kPurple));
  EXPECT_TRUE(Near(skew->ColorAt(TPointF(10, 10), box), kRed));
}

// bb's circle in box units is centred at the box's top-left corner with radii of the box's 100 by
// 50, so (60,10) is halfway along x. us is centred at (1,1) with r 10, so (11,1) is on the rim.
// For focal, the rim meets the x-axis at 10 and 90 and the focus sits at 30. The tolerance of 40
// in the 'out' test leaves the exact colour near the moved focus loose.
TEST(GradientColour, RadialUnitsAndFocalPoint) {
  TDoc d(
      u"<svg>"
      u"<radialGradient id='bb' cx='0' cy='0' r='1'><stop offset='0' stop-color='red'/>"
      u"<stop offset='1' stop-color='blue'/></radialGradient>"
      u"<radialGradient id='us' gradientUnits='userSpaceOnUse' cx='1' cy='1' r='10' href='#bb'/>"
      u"<radialGradient id='focal' gradientUnits='userSpaceOnUse' cx='50' cy='50' r='40' fx='30' fy='50' href='#bb'/>"
      u"<radialGradient id='out' gradientUnits='userSpaceOnUse' cx='50' cy='50' r='40' fx='200' fy='50' href='#bb'/>"
      u"<radialGradient id='zero' r='0' href='#bb'/>"
      u"</svg>");
  const TRectF box(10, 10, 110, 60);
  // Bounding-box units: cx = 0 is the box's left edge, whatever the value.
  EXPECT_TRUE(Near(d.Get(u"bb")->ColorAt(TPointF(10, 10), box), kRed));
  EXPECT_TRUE(Near(d.Get(u"bb")->ColorAt(TPointF(60, 10), box), kPurple));
  // User units: cx = 1 is x = 1, not the box's right edge.
  EXPECT_TRUE(Near(d.Get(u"us")->ColorAt(TPointF(1, 1), box), kRed));
  EXPECT_TRUE(Near(d.Get(u"us")->ColorAt(TPointF(11, 1), box), kBlue));
  // The focal point has the first stop; the circle the last.
  auto* focal = d.Get(u"focal");
  EXPECT_TRUE(Near(focal->ColorAt(TPointF(30, 50), box), kRed));
  EXPECT_TRUE(Near(focal->ColorAt(TPointF(20, 50), box), kPurple));  // halfway from focus to rim at 10
  EXPECT_TRUE(Near(focal->ColorAt(TPointF(60, 50), box), kPurple));  // halfway from focus to rim at 90
  EXPECT_TRUE(Near(focal->ColorAt(TPointF(50, 10), box), kBlue));
  // A focal point outside the circle moves onto it; no crash, no NaN.
  EXPECT_TRUE(Near(d.Get(u"out")->ColorAt(TPointF(89, 50), box), kRed, 40));
  EXPECT_TRUE(Near(d.Get(u"out")->ColorAt(TPointF(10, 50), box), kBlue));
  // Radius 0 must give the last stop even at the box centre (60,35).
  EXPECT_TRUE(Near(d.Get(u"zero")->ColorAt(TPointF(60, 35), box), kBlue));
}

// No stops gives colour 0, and a single stop paints its colour at every point. x1 equal to x2
// makes a vector of no length.
TEST(GradientColour, StopsDecideTheColour) {
  TDoc d(
      u"<svg><linearGradient id='none' gradientUnits='userSpaceOnUse'/>"
      u"<linearGradient id='one' gradientUnits='userSpaceOnUse'><stop offset='0.5' stop-color='lime'/>"
      u"</linearGradient>"
      u"<linearGradient id='hard' gradientUnits='userSpaceOnUse' x2='100'><stop offset='0' stop-color='red'/>"
      u"<stop offset='0.5' stop-color='red'/><stop offset='0.2' stop-color='lime'/>"
      u"<stop offset='1' stop-color='lime'/></linearGradient>"
      u"<linearGradient id='flat' gradientUnits='userSpaceOnUse' x1='5' x2='5'><stop offset='0' stop-color='red'/>"
      u"<stop offset='1' stop-color='blue'/></linearGradient></svg>");
  const TRectF box(0, 0, 100, 100);
  EXPECT_EQ(d.Get(u"none")->ColorAt(TPointF(3, 3), box), 0u);
  EXPECT_EQ(d.Get(u"one")->ColorAt(TPointF(0, 3), box), kLime);
  EXPECT_EQ(d.Get(u"one")->ColorAt(TPointF(90, 3), box), kLime);
  // The out-of-order stop takes the offset 0.5: a hard edge there.
  EXPECT_EQ(d.Get(u"hard")->ColorAt(TPointF(45, 0), box), kRed);
  EXPECT_EQ(d.Get(u"hard")->ColorAt(TPointF(55, 0), box), kLime);
  // A vector of no length paints its last stop.
  EXPECT_EQ(d.Get(u"flat")->ColorAt(TPointF(0, 0), box), kBlue);
}
