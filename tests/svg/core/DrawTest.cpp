/*
 * Draws small SVG trees onto an in-memory test surface and checks chosen pixels, covering shape
 * outlines, arcs, fill rules, strokes with caps, joins and dashes, opacity and transform
 * composition, clip paths, nested viewports, drawing events, and the bitmap and wrap-mode entry
 * points. TScene reads a group from XML into a fresh document and gives it a fill that its shapes
 * inherit. RunCases builds one scene and one 100 by 100 surface per case, applies the case's
 * setup, draws and compares the probes. Expectations that differ per build go through the k
 * constants and small templates that pick the call each build offers. Several tests make a handler
 * raise mid-draw and then check that the canvas brush, font and save-state pool come back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Path.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Colors.h"
#include "svg/types/KxSVGUtils.Transforms.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::ParseXml;
using SVGTest::ExpectProbes;
using SVGTest::Near;
using SVGTest::TProbe;
using SVGTest::TSVGTestSurface;
using System::New;
using System::TMatrix;
using System::TObjectPtr;
using System::TRectF;
using P = TSVGStyleProperty;

namespace {

// Per build: the FMX canvas clips to no region and always anti-aliases.
constexpr bool kCanvasClips = !SVGIsFmxBuild;
// Only the non-FMX canvas turns anti-aliasing off for crisp edges, so on FMX both rendering modes
// give a partly covered edge pixel.
constexpr bool kCrispEdges = !SVGIsFmxBuild;
// Per build: the FMX canvas keeps its own pixel grid for strokes.
constexpr bool kSVGPixelGrid = !SVGIsFmxBuild;

// Fully transparent: the colour a probe reads wherever nothing was drawn.
constexpr uint32_t kNone = 0x00000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// Per build: line caps (the FMX stroke has one cap for both ends).
template <class Pen>
void SetRoundCaps(Pen* Stroke) {
  // Chosen at compile time: a pen type with SetCap gets one call for both ends, and otherwise
  // start and end caps are set separately.
  if constexpr (requires { Stroke->SetCap(SVGStrokeCapRound); })
    Stroke->SetCap(SVGStrokeCapRound);
  else {
    Stroke->SetStartCap(SVGStrokeCapRound);
    Stroke->SetEndCap(SVGStrokeCapRound);
  }
}

// A group read from Xml (shapes read their own geometry), inside a new
// document; its fill is Fill and its stroke none, which the shapes inherit.
struct TScene {
  // Every scene owns a fresh document. Root joins it before loading, so the shapes read from the
  // XML belong to that document.
  TObjectPtr<TSVGDocument> Doc = NewDocument();
  TSVGGroup* Root = nullptr;
  explicit TScene(const char16_t* Xml, uint32_t Fill = kRed) {
    Root = New<TSVGGroup>(Doc.get());
    Doc->Add(Root);
    // The fixture keeps the XML document alive alongside its node until Root has finished loading.
    auto xml = ParseXml(Xml);
    Root->LoadFromXML(xml.Node);
    // The fill is set on the group after loading, so shapes without their own fill inherit it when
    // they draw.
    SetFill(Root, Fill);
  }
  TSVGGraphicElement* Item(int I) { return static_cast<TSVGGraphicElement*>(Root->GetItem(I)); }
  static void SetFill(TSVGGraphicElement* E, uint32_t Color) {
    // Marking fill as not inherited makes the brush set here the element's own; kNone selects the
    // none brush kind, and any other colour a solid one.
    E->SetInherited(P::ipFill, false);
    E->GetBrush()->SetKind(Color == kNone ? SVGBrushKindNone : SVGBrushKindSolid);
    E->GetBrush()->SetColor(TSVGColor(Color));
  }
  static TSVGPen* SetStroke(TSVGGraphicElement* E, uint32_t Color, float Width) {
    // The element's own stroke values, as the cascade leaves them.
    for (P p : {P::ipStroke, P::ipStrokeWidth, P::ipStrokeLinecap, P::ipStrokeLineJoin, P::ipStrokeDasharray,
                P::ipStrokeDashOffset})
      E->SetInherited(p, false);
    // Returns the pen so that cases can go on to set joins, caps or dashes on it.
    TSVGPen* pen = E->GetPen();
    pen->SetKind(SVGBrushKindSolid);
    pen->SetColor(TSVGColor(Color));
    pen->SetThickness(Width);
    return pen;
  }
  // Draws with the identity matrix into the surface's whole 100 by 100 area.
  void Draw(TSVGTestSurface& Surface) { Root->Draw(TMatrix::Identity(), Surface.Canvas(), TRectF(0, 0, 100, 100)); }
};

struct TDrawCase {
  const char* Name;
  const char16_t* Xml;
  // Runs after loading and before drawing; a null function means the case needs no setup.
  std::function<void(TScene&)> Setup;
  std::vector<TProbe> Probes;
};

void RunCases(const std::vector<TDrawCase>& Cases) {
  for (const TDrawCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own scene and surface, so no state carries over from one case to the
    // next.
    TScene scene(c.Xml);
    if (c.Setup) c.Setup(scene);
    TSVGTestSurface surface(100, 100);
    scene.Draw(surface);
    ExpectProbes(surface, c.Probes);
  }
}

}  // namespace

namespace {

// Per build: DrawSVGToBitmap (the VCL form takes a smoothing mode).
template <class B>
void DrawToBitmap(B* Bitmap, TSVGGraphicElement* Element, bool Clear) {
  // Both forms end with the clear flag and false. The VCL form puts a smoothing mode in front of
  // them, cast to the type the bitmap canvas's GetSmoothingMode returns.
  if constexpr (requires { DrawSVGToBitmap(Bitmap, Element, Clear, false); })
    DrawSVGToBitmap(Bitmap, Element, Clear, false);
  else
    DrawSVGToBitmap(Bitmap, Element, decltype(Bitmap->GetCanvas()->GetSmoothingMode())(4), Clear, false);
}

// Per build: every save state of the canvas's pool given back (the FMX
// canvas has no pool).
template <class C>
bool PoolIsFree(C* Canvas) {
  // Only canvases that expose SaveStateCount have a pool. A state that is still assigned after
  // drawing means some draw did not give it back.
  if constexpr (requires { Canvas->SaveStateCount(); }) {
    for (int i = 0; i < Canvas->SaveStateCount(); ++i)
      if (Canvas->SaveStates(i)->GetAssigned()) return false;
  }
  return true;
}

}  // namespace

TEST(SVGDrawTest, EveryShapeFillsItsOutline) {
  // Probes sit just inside and just outside each outline: (50, 68) is 18 from the circle's centre
  // and (50, 72) is 22, while (34, 34) is about 22.6 away. In relative lines, the m20 20 after z
  // starts a subpath with no segments, which adds no area.
  RunCases({
      {"circle",
       u"<g><circle cx='50' cy='50' r='20'/></g>",
       nullptr,
       {{50, 50, kRed}, {50, 68, kRed}, {50, 72, kNone}, {34, 34, kNone}}},
      {"ellipse",
       u"<g><ellipse cx='50' cy='50' rx='40' ry='10'/></g>",
       nullptr,
       {{85, 50, kRed}, {50, 58, kRed}, {50, 62, kNone}}},
      {"rect",
       u"<g><rect/></g>",
       [](TScene& s) {
         // A rect read without geometry gets its bounds here: x 10 to 60 and y 20 to 40, so (62,
         // 30) and (30, 42) lie just outside.
         s.Item(0)->SetBoundsRect({10, 20, 60, 40});
       },
       {{12, 22, kRed}, {58, 38, kRed}, {62, 30, kNone}, {30, 42, kNone}}},
      {"rounded rect",
       u"<g><rect rx='15'/></g>",
       [](TScene& s) {
         s.Item(0)->SetBoundsRect({10, 10, 90, 90});
         // One length object serves as both radii. The corner at (12, 12) is about 18.4 from the
         // rounding centre (25, 25), outside the 15-unit radius, and (87, 87) sits the same way
         // against (75, 75).
         TObjectPtr<TSVGLength> r(New<TSVGLength>());
         r->SetPixels(15);
         static_cast<TSVGRectangle*>(s.Item(0))->SetRX(r.get());
         static_cast<TSVGRectangle*>(s.Item(0))->SetRY(r.get());
       },
       {{12, 12, kNone}, {50, 12, kRed}, {12, 50, kRed}, {87, 87, kNone}}},
      {"polygon", u"<g><polygon points='10,10 90,10 10,90'/></g>", nullptr, {{20, 20, kRed}, {80, 80, kNone}}},
      // An open polyline is filled as if closed.
      {"polyline", u"<g><polyline points='10,10 90,10 10,90'/></g>", nullptr, {{20, 20, kRed}, {80, 80, kNone}}},
      {"absolute lines", u"<g><path d='M10 10 L90 10 L90 90 Z'/></g>", nullptr, {{80, 20, kRed}, {20, 80, kNone}}},
      {"relative lines",
       u"<g><path d='m10 10 h80 v80 h-80 z m20 20'/></g>",
       nullptr,
       {{50, 50, kRed}, {95, 50, kNone}}},
      {"horizontal and vertical",
       u"<g><path d='M10 10 H90 V50 H10 Z'/></g>",
       nullptr,
       {{50, 45, kRed}, {50, 55, kNone}}},
      // Cubic and smooth cubic: the second curve mirrors the first control.
      {"smooth cubic",
       u"<g><path d='M10 50 C10 10 40 10 40 50 S70 90 70 50 Z'/></g>",
       nullptr,
       {{25, 30, kRed}, {55, 70, kRed}, {25, 70, kNone}}},
      {"relative smooth cubic",
       u"<g><path d='M10 50 c0 -40 30 -40 30 0 s30 40 30 0 z'/></g>",
       nullptr,
       {{25, 30, kRed}, {55, 70, kRed}, {25, 70, kNone}}},
      {"quadratic and smooth quadratic",
       u"<g><path d='M10 50 Q25 10 40 50 T70 50 Z'/></g>",
       nullptr,
       {{25, 40, kRed}, {55, 60, kRed}, {55, 40, kNone}}},
      {"relative quadratic",
       u"<g><path d='M10 50 q15 -40 30 0 t30 0 z'/></g>",
       nullptr,
       {{25, 40, kRed}, {55, 60, kRed}, {55, 40, kNone}}},
  });
}

// Each large arc reaches past the centre of the far circle, so (50, 20) or (50, 80) is filled.
// Each small arc only bulges to one side of the chord, which the probes at 45 and 55 tell apart.
TEST(SVGDrawTest, ArcsFollowTheirLargeArcAndSweepFlags) {
  // A chord from (30, 50) to (70, 50) with radius 25: the two circles are
  // centred at (50, 35) and (50, 65).
  RunCases({
      {"small, clockwise",
       u"<g><path d='M30 50 A25 25 0 0 1 70 50 Z'/></g>",
       nullptr,
       {{50, 45, kRed}, {50, 55, kNone}, {50, 20, kNone}}},
      {"large, clockwise",
       u"<g><path d='M30 50 A25 25 0 1 1 70 50 Z'/></g>",
       nullptr,
       {{50, 20, kRed}, {50, 45, kRed}, {50, 55, kNone}}},
      {"small, counter-clockwise",
       u"<g><path d='M30 50 A25 25 0 0 0 70 50 Z'/></g>",
       nullptr,
       {{50, 55, kRed}, {50, 45, kNone}, {50, 80, kNone}}},
      {"large, counter-clockwise",
       u"<g><path d='M30 50 A25 25 0 1 0 70 50 Z'/></g>",
       nullptr,
       {{50, 80, kRed}, {50, 55, kRed}, {50, 45, kNone}}},
      {"relative", u"<g><path d='M30 50 a25 25 0 1 0 40 0 z'/></g>", nullptr, {{50, 80, kRed}, {50, 45, kNone}}},
  });
}

TEST(SVGDrawTest, FillRulesDecideTheInnerSquare) {
  // Both squares run clockwise, so nonzero fills the inner one and even-odd leaves it empty; (20,
  // 20) lies only in the outer square.
  const char16_t* squares = u"<g><path d='M10 10 H90 V90 H10 Z M30 30 H70 V70 H30 Z'/></g>";
  RunCases({
      {"nonzero", squares, nullptr, {{50, 50, kRed}, {20, 20, kRed}}},
      {"evenodd",
       squares,
       [](TScene& s) { s.Item(0)->SetFillRule(TSVGFillRule::frEvenOdd); },
       {{50, 50, kNone}, {20, 20, kRed}}},
      // Inherited from the group.
      {"evenodd inherited",
       squares,
       [](TScene& s) { s.Root->SetFillRule(TSVGFillRule::frEvenOdd); },
       {{50, 50, kNone}, {20, 20, kRed}}},
  });
}

TEST(SVGDrawTest, StrokesWithCapsJoinsAndDashes) {
  const char16_t* line = u"<g><line x1='20' y1='50' x2='80' y2='50'/></g>";
  const char16_t* apex = u"<g><polyline points='20,80 50,20 80,80'/></g>";
  // Width 10 along y 50 covers y 45 to 55. Flat caps stop at x 20 and 80, so 16 and 84 stay empty,
  // while round caps reach 5 beyond each end. (15, 45) is about 7.1 from the end point and stays
  // empty.
  RunCases({
      {"flat caps",
       line,
       [](TScene& s) { TScene::SetStroke(s.Item(0), kBlue, 10); },
       {{50, 47, kBlue}, {50, 53, kBlue}, {50, 57, kNone}, {16, 50, kNone}, {84, 50, kNone}}},
      {"round caps",
       line,
       [](TScene& s) { SetRoundCaps(TScene::SetStroke(s.Item(0), kBlue, 10)); },
       {{16, 50, kBlue}, {84, 50, kBlue}, {15, 45, kNone}}},
      // The stroke lies over the fill; with fill none only the stroke.
      {"miter join",
       apex,
       [](TScene& s) {
         TScene::SetFill(s.Item(0), kNone);
         // The apex at (50, 20) is sharp. A miter extends the outline up past y 12, a round join
         // reaches only y 15, and a bevel cuts across just above the apex, so (50, 16) stays empty
         // there.
         TScene::SetStroke(s.Item(0), kBlue, 10)->SetJoin(SVGStrokeJoinMiter);
       },
       {{50, 12, kBlue}, {50, 16, kBlue}, {50, 50, kNone}}},
      {"round join",
       apex,
       [](TScene& s) {
         TScene::SetFill(s.Item(0), kNone);
         TScene::SetStroke(s.Item(0), kBlue, 10)->SetJoin(SVGStrokeJoinRound);
       },
       {{50, 12, kNone}, {50, 17, kBlue}}},
      {"bevel join",
       apex,
       [](TScene& s) {
         TScene::SetFill(s.Item(0), kNone);
         TScene::SetStroke(s.Item(0), kBlue, 10)->SetJoin(SVGStrokeJoinBevel);
       },
       {{50, 12, kNone}, {50, 16, kNone}, {50, 20, kBlue}}},
      {"stroke over fill",
       u"<g><rect/></g>",
       [](TScene& s) {
         // The stroke is 10 wide on the rect's edge at x 20 and covers x 15 to 25: (22, 50) is
         // painted over the fill, (18, 50) outside it, and (14, 50) is left empty.
         s.Item(0)->SetBoundsRect({20, 20, 80, 80});
         TScene::SetStroke(s.Item(0), kBlue, 10);
       },
       {{50, 50, kRed}, {22, 50, kBlue}, {18, 50, kBlue}, {14, 50, kNone}}},
      {"dashes",
       u"<g><line x1='0' y1='50' x2='100' y2='50'/></g>",
       [](TScene& s) { TScene::SetStroke(s.Item(0), kBlue, 4)->SetCustomDashArray(u"10 10"); },
       {{5, 50, kBlue}, {15, 50, kNone}, {25, 50, kBlue}, {35, 50, kNone}}},
      {"dashes with offset",
       u"<g><line x1='0' y1='50' x2='100' y2='50'/></g>",
       [](TScene& s) {
         TSVGPen* pen = TScene::SetStroke(s.Item(0), kBlue, 4);
         pen->SetCustomDashArray(u"10 10");
         // An offset of 5 pulls the 10-on, 10-off pattern back by 5: dashes at 0 to 5, 15 to 25,
         // 35 to 45, and so on.
         pen->GetSVGDashOffset()->SetPixels(5);
       },
       {{2, 50, kBlue}, {8, 50, kNone}, {18, 50, kBlue}, {28, 50, kNone}}},
      // Dashes scale with the drawing: under scale 2 each dash is 20 px.
      {"dashes scaled",
       u"<g><line x1='0' y1='25' x2='50' y2='25'/></g>",
       [](TScene& s) {
         // Under scale(2) the line at y 25 lands on device y 50 and its width 2 becomes 4,
         // covering y 48 to 52. The dashes become 20 on, 20 off, so x 10 and 50 are painted and x
         // 30 is not.
         s.Root->SetTransformMatrix(u"scale(2)");
         TScene::SetStroke(s.Item(0), kBlue, 2)->SetCustomDashArray(u"10 10");
       },
       {{10, 50, kBlue}, {30, 50, kNone}, {50, 50, kBlue}, {50, 53, kNone}}},
  });
}

TEST(SVGDrawTest, AStrokeOfWidthZeroOrLessDrawsNothing) {
  for (float width : {0.0f, -2.0f}) {
    SCOPED_TRACE(width);
    // The rect's fill is set to none and the line encloses no area, so with no stroke every probe
    // must stay empty.
    TScene scene(u"<g><rect/><line x1='10' y1='90' x2='90' y2='90'/></g>");
    scene.Item(0)->SetBoundsRect({20, 20, 80, 80});
    TScene::SetFill(scene.Item(0), kNone);
    TScene::SetStroke(scene.Item(0), kBlue, width);
    TScene::SetStroke(scene.Item(1), kBlue, width);
    TSVGTestSurface surface(100, 100);
    scene.Draw(surface);
    ExpectProbes(surface, {{20, 50, kNone}, {50, 20, kNone}, {50, 90, kNone}});
  }
}

// Pixel i covers [i, i + 1] for strokes as for fills: a one-unit stroke
// along a half coordinate paints one row or column, opaque, and the edge of
// a stroke meets the edge of a fill of the same outline.
TEST(SVGDrawTest, StrokesLieOnThePixelGridOfFills) {
  if (!kSVGPixelGrid) GTEST_SKIP() << "the FMX canvas strokes on its own pixel grid";
  // Width 1 centred on y 50.5 covers y 50 to 51, which is exactly row 50; likewise x 30.5 covers
  // column 30.
  TScene scene(u"<g><line x1='10' y1='50.5' x2='90' y2='50.5'/><line x1='30.5' y1='10' x2='30.5' y2='40'/><rect/></g>");
  TScene::SetStroke(scene.Item(0), kBlue, 1);
  TScene::SetStroke(scene.Item(1), kBlue, 1);
  scene.Item(2)->SetBoundsRect({60, 10, 80, 30});
  TScene::SetStroke(scene.Item(2), kBlue, 2);
  TSVGTestSurface surface(100, 100);
  scene.Draw(surface);
  ExpectProbes(surface, {{50, 50, kBlue},
                         {50, 49, kNone},
                         {50, 51, kNone},
                         {30, 20, kBlue},
                         {29, 20, kNone},
                         {31, 20, kNone},
                         // The 2-unit stroke covers [59, 61] around the fill's edge at 60.
                         {58, 20, kNone},
                         {59, 20, kBlue},
                         {60, 20, kBlue},
                         {61, 20, kRed},
                         {79, 20, kBlue},
                         {80, 20, kBlue},
                         {81, 20, kNone}});
}

// Each path holds a zero-length subpath at (50, 50), alone or after a non-empty one. Round caps of
// width 10 make it a disc of radius 5, so (53, 50) is inside and (50, 57) outside.
TEST(SVGDrawTest, AZeroLengthSubpathWithRoundCapsDrawsADot) {
  for (const char16_t* xml :
       {u"<g><line x1='50' y1='50' x2='50' y2='50'/></g>", u"<g><path d='M50 50 L50 50'/></g>",
        u"<g><path d='M50 50 h0'/></g>", u"<g><path d='M50 50 Z'/></g>", u"<g><path d='M10 10 H30 M50 50 L50 50'/></g>",
        u"<g><path d='M10 10 H30 Z M50 50 Z'/></g>"}) {
    SCOPED_TRACE(System::StringToUTF8(xml));
    TScene scene(xml);
    SetRoundCaps(TScene::SetStroke(scene.Item(0), kBlue, 10));
    TSVGTestSurface surface(100, 100);
    scene.Draw(surface);
    ExpectProbes(surface, {{50, 50, kBlue}, {53, 50, kBlue}, {50, 57, kNone}});
  }
}

TEST(SVGDrawTest, OpacitiesMultiplyDownTheTree) {
  TScene scene(u"<g><rect/></g>");
  TSVGGraphicElement* rect = scene.Item(0);
  rect->SetBoundsRect({20, 20, 80, 80});
  scene.Root->SetOpacity(0.5f);
  rect->SetOpacity(0.5f);
  rect->SetInherited(P::ipFillOpacity, false);
  rect->GetBrush()->SetOpacity(0.5f);
  TScene::SetStroke(rect, kBlue, 10);
  TSVGTestSurface surface(100, 100);
  scene.Draw(surface);
  // Fill: 0.5 × 0.5 × 0.5; stroke: 0.5 × 0.5 (over the fill inside).
  EXPECT_TRUE(Near(surface.Pixel(50, 50), 0x20FF0000, 6));
  // The stroke's 0.5 × 0.5 = 0.25 of 255 is about 64, or 0x40, and the fill's 0.125 is about 32,
  // or 0x20, each within a tolerance of 6. x 16 lies in the stroke's outer half, outside the fill.
  EXPECT_TRUE(Near(surface.Pixel(16, 50), 0x400000FF, 6));
}

TEST(SVGDrawTest, TransformsComposeFromTheElementUp) {
  TScene scene(u"<g><rect/></g>");
  scene.Item(0)->SetBoundsRect({0, 0, 10, 10});
  // The rect's scale(2) is applied first and the group's translate after it, so the 0 to 10 square
  // becomes 40 to 60 on both axes.
  scene.Item(0)->SetTransformMatrix(u"scale(2)");
  scene.Root->SetTransformMatrix(u"translate(40 40)");
  TSVGTestSurface surface(100, 100);
  scene.Draw(surface);
  ExpectProbes(surface, {{42, 42, kRed}, {58, 58, kRed}, {62, 50, kNone}, {38, 50, kNone}});
}

TEST(SVGDrawTest, FillAndStrokeFollowTheGroupAtTheNextDraw) {
  TScene scene(u"<g><circle cx='50' cy='50' r='20'/></g>");
  TSVGTestSurface first(100, 100);
  scene.Draw(first);
  EXPECT_TRUE(Near(first.Pixel(50, 50), kRed));
  // Inherited fill is resolved again at each draw, so the group's new brush shows without
  // reloading anything.
  TScene::SetFill(scene.Root, kBlue);
  TSVGTestSurface second(100, 100);
  scene.Draw(second);
  EXPECT_TRUE(Near(second.Pixel(50, 50), kBlue));
  // The child's own fill wins over the group's.
  TScene::SetFill(scene.Item(0), kRed);
  TSVGTestSurface third(100, 100);
  scene.Draw(third);
  EXPECT_TRUE(Near(third.Pixel(50, 50), kRed));
}

TEST(SVGDrawTest, NonScalingStrokeKeepsItsDeviceWidth) {
  TScene scene(u"<g><line x1='0' y1='10' x2='25' y2='10'/></g>");
  scene.Root->SetTransformMatrix(u"scale(4)");
  TScene::SetStroke(scene.Item(0), kBlue, 2);
  // Under scale(4) the line at y 10 lands at y 40, but its stroke stays 2 device pixels wide,
  // covering y 39 to 41; y 37 and 43 stay empty.
  scene.Item(0)->SetVectorEffect(TSVGVectorEffect::veNonScalingStroke);
  TSVGTestSurface surface(100, 100);
  scene.Draw(surface);
  ExpectProbes(surface, {{50, 40, kBlue}, {50, 43, kNone}, {50, 37, kNone}});
}

TEST(SVGDrawTest, ClipPathsClipInUserSpace) {
  // The FMX canvas does not clip, so on that build points outside the clip still show the fill.
  const uint32_t outside = kCanvasClips ? kNone : kRed;
  const struct {
    const char* Name;
    const char16_t* Clip;
    uint32_t Left, Right;
  } cases[] = {
      {"half", u"<clipPath><rect/></clipPath>", kRed, outside},
      // Nothing to clip with hides the element.
      {"empty", u"<clipPath/>", outside, outside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScene scene(u"<g><rect/></g>");
    scene.Item(0)->SetBoundsRect({0, 0, 100, 100});
    auto* clip = New<TSVGClipPath>(scene.Doc.get());
    scene.Doc->Add(clip);
    auto xml = ParseXml(c.Clip);
    clip->LoadFromXML(xml.Node);
    clip->SetID(u"c");
    // Only the half case has a child rect, whose bounds are set after loading to the left half of
    // the element.
    if (clip->Count() > 0) static_cast<TSVGGraphicElement*>(clip->GetItem(0))->SetBoundsRect({0, 0, 50, 100});
    scene.Item(0)->SetClipURI(u"c");
    TSVGTestSurface surface(100, 100);
    scene.Draw(surface);
    ExpectProbes(surface, {{25, 50, c.Left}, {75, 50, c.Right}});
  }
}

TEST(SVGDrawTest, AClipPathWithOnlyHiddenChildrenHidesTheElement) {
  TScene scene(u"<g><rect/></g>");
  scene.Item(0)->SetBoundsRect({0, 0, 100, 100});
  auto* clip = New<TSVGClipPath>(scene.Doc.get());
  scene.Doc->Add(clip);
  auto xml = ParseXml(u"<clipPath><rect/></clipPath>");
  clip->LoadFromXML(xml.Node);
  clip->SetID(u"c");
  auto* shape = static_cast<TSVGGraphicElement*>(clip->GetItem(0));
  shape->SetBoundsRect({0, 0, 50, 100});
  // The clip's only shape is hidden, which leaves nothing to clip with, so the element is hidden
  // just as with an empty clip path.
  shape->SetVisible(false);
  scene.Item(0)->SetClipURI(u"c");
  TSVGTestSurface surface(100, 100);
  scene.Draw(surface);
  const uint32_t hidden = kCanvasClips ? kNone : kRed;
  ExpectProbes(surface, {{25, 50, hidden}, {75, 50, hidden}});
}

TEST(SVGDrawTest, CrispEdgesDrawWithoutAntiAliasing) {
  for (TSVGShapeRendering rendering : {TSVGShapeRendering::srnCrispEdges, TSVGShapeRendering::srnGeometricPrecision}) {
    TScene scene(u"<g><rect/></g>");
    // The left edge at 10.5 half covers pixel 10. Anti-aliasing gives that pixel a partial alpha,
    // and crisp edges give it none or full.
    scene.Item(0)->SetBoundsRect({10.5f, 10, 50, 50});
    scene.Item(0)->SetShapeRendering(rendering);
    TSVGTestSurface surface(100, 100);
    scene.Draw(surface);
    const uint32_t alpha = surface.Pixel(10, 30) >> 24;
    // Partial means an alpha strictly between 20 and 235 out of 255.
    const bool partial = alpha > 20 && alpha < 235;
    const bool crisp = kCrispEdges && rendering == TSVGShapeRendering::srnCrispEdges;
    EXPECT_EQ(partial, !crisp) << "alpha " << alpha;
  }
}

TEST(SVGDrawTest, TheCanvasStateComesBackOnEveryExit) {
  TScene scene(u"<g><circle cx='50' cy='50' r='20'/><circle cx='10' cy='10' r='5'/></g>");
  TSVGTestSurface surface(100, 100);
  TSVGCanvas* canvas = surface.Canvas();
  // A green brush set before drawing marks the canvas state that the draw must restore.
  canvas->GetBrush()->SetColor(TSVGColor(0xFF00FF00));
  // A drawing handler that raises inside BeginDraw of the second circle.
  scene.Doc->SetOnDrawing([&](System::TObject* Sender, TMatrix, TSVGCanvas*, TRectF, bool& DoDraw) {
    // Raising at the second circle means the first circle has already been drawn.
    if (Sender == scene.Item(1)) throw std::runtime_error("stop");
    DoDraw = true;
  });
  EXPECT_THROW(scene.Draw(surface), std::runtime_error);
  EXPECT_EQ(canvas->GetBrush()->GetColor(), TSVGColor(0xFF00FF00));
  EXPECT_TRUE(PoolIsFree(canvas));
  // The first circle was drawn before the failure.
  EXPECT_TRUE(Near(surface.Pixel(50, 50), kRed));
  // An answer of False suppresses only the element's own geometry.
  scene.Doc->SetOnDrawing(
      [&](System::TObject* Sender, TMatrix, TSVGCanvas*, TRectF, bool& DoDraw) { DoDraw = Sender != scene.Item(0); });
  TSVGTestSurface second(100, 100);
  scene.Draw(second);
  // DoDraw false for the first circle skips only its geometry; the second circle still draws in
  // red.
  ExpectProbes(second, {{50, 50, kNone}, {10, 10, kRed}});
  // The same canvas draws on cleanly afterwards.
  scene.Doc->SetOnDrawing(nullptr);
  // Drawing again on the same canvas after the failure leaves the brush exactly as it was before.
  scene.Draw(surface);
  EXPECT_EQ(canvas->GetBrush()->GetColor(), TSVGColor(0xFF00FF00));
}

// A drawn handler raises after an element's children were drawn, while its
// saved state and those of its ancestors are still open: every one of them
// comes back, and the tree draws as before afterwards.
TEST(SVGDrawTest, TheCanvasStateComesBackWhenTheDrawnEventRaises) {
  for (int raiser : {0, -1}) {  // the first circle, the group
    SCOPED_TRACE(raiser);
    TScene scene(u"<g><circle cx='50' cy='50' r='20'/><circle cx='10' cy='10' r='5'/></g>");
    // −1 picks the group, so the exception comes after its children were drawn; 0 picks the first
    // circle.
    System::TObject* const sender = raiser < 0 ? static_cast<System::TObject*>(scene.Root) : scene.Item(raiser);
    TSVGTestSurface surface(100, 100);
    TSVGCanvas* canvas = surface.Canvas();
    canvas->GetBrush()->SetColor(TSVGColor(0xFF00FF00));
    scene.Doc->SetOnDrawn([&](System::TObject* Sender, TMatrix, TSVGCanvas*, TRectF) {
      if (Sender == sender) throw std::runtime_error("drawn");
    });
    EXPECT_THROW(scene.Draw(surface), std::runtime_error);
    EXPECT_EQ(canvas->GetBrush()->GetColor(), TSVGColor(0xFF00FF00));
    EXPECT_TRUE(PoolIsFree(canvas));
    scene.Doc->SetOnDrawn(nullptr);
    TSVGTestSurface second(100, 100);
    scene.Draw(second);
    ExpectProbes(second, {{50, 50, kRed}, {10, 10, kRed}});
    EXPECT_TRUE(PoolIsFree(second.Canvas()));
  }
}

// The drawing events see the canvas as the element left it, its font
// included, and what a handler changes lasts until the element's drawing
// ends.
TEST(SVGDrawTest, DrawingEventsSeeTheElementsFontAndMayChangeThePaint) {
  TScene scene(u"<g><rect x='0' y='0' width='40' height='40'/><rect x='50' y='50' width='40' height='40'/></g>");
  // The group sets font size 20 and the second rect its own 30. The first rect inherits 20, while
  // the canvas itself starts at 9.
  scene.Root->SetInherited(P::ipFontSize, false);
  scene.Root->GetFont()->SetSize(20);
  scene.Item(1)->SetInherited(P::ipFontSize, false);
  scene.Item(1)->GetFont()->SetSize(30);
  TSVGTestSurface surface(100, 100);
  TSVGCanvas* canvas = surface.Canvas();
  canvas->GetFont()->SetSize(9);
  canvas->GetBrush()->SetColor(TSVGColor(0xFF00FF00));
  std::vector<std::pair<System::TObject*, float>> seen, seenAfter;
  scene.Doc->SetOnDrawing([&](System::TObject* Sender, TMatrix, TSVGCanvas* Canvas, TRectF, bool& DoDraw) {
    seen.push_back({Sender, Canvas->GetFont()->GetSize()});
    if (Sender == scene.Item(0)) {
      // The handler's font size 55 and blue brush last through the first rect's drawing: its drawn
      // event sees 55 and it fills blue. The second rect starts again from its own state.
      Canvas->GetFont()->SetSize(55);
      Canvas->GetBrush()->SetColor(TSVGColor(kBlue));
    }
    DoDraw = true;
  });
  scene.Doc->SetOnDrawn([&](System::TObject* Sender, TMatrix, TSVGCanvas* Canvas, TRectF) {
    seenAfter.push_back({Sender, Canvas->GetFont()->GetSize()});
  });
  scene.Draw(surface);
  const std::vector<std::pair<System::TObject*, float>> expected = {
      {scene.Root, 20}, {scene.Item(0), 20}, {scene.Item(1), 30}};
  EXPECT_EQ(seen, expected);
  // Drawn events come children first and the group last, each seeing the state its element left.
  const std::vector<std::pair<System::TObject*, float>> expectedAfter = {
      {scene.Item(0), 55}, {scene.Item(1), 30}, {scene.Root, 20}};
  EXPECT_EQ(seenAfter, expectedAfter);
  // The handler's brush filled the first rect; the second has its own.
  ExpectProbes(surface, {{20, 20, kBlue}, {70, 70, kRed}});
  // After the draw the canvas font and brush are back to the values they had before it.
  EXPECT_FLOAT_EQ(canvas->GetFont()->GetSize(), 9);
  EXPECT_EQ(canvas->GetBrush()->GetColor(), TSVGColor(0xFF00FF00));
  EXPECT_TRUE(PoolIsFree(canvas));
  // Without handlers the canvas font is left as it was as well.
  scene.Doc->SetOnDrawing(nullptr);
  scene.Doc->SetOnDrawn(nullptr);
  scene.Draw(surface);
  EXPECT_FLOAT_EQ(canvas->GetFont()->GetSize(), 9);
  EXPECT_TRUE(PoolIsFree(canvas));
}

// The circle's 10 by 10 bounds are stretched over the whole 100 by 50 bitmap, making an ellipse
// that reaches all four sides. The corner pixel (1, 1) lies outside it and shows whether the
// bitmap was cleared first.
TEST(SVGDrawEntryTest, DrawSVGToBitmapStretchesOverTheWholeBitmap) {
  for (bool clear : {true, false}) {
    SCOPED_TRACE(clear);
    TScene scene(u"<g><circle cx='5' cy='5' r='5'/></g>");
    TSVGTestSurface surface(100, 50);
    surface.Fill(kBlue);
    DrawToBitmap(surface.Bitmap(), scene.Root, clear);
    ExpectProbes(surface, {{50, 25, kRed}, {5, 25, kRed}, {94, 25, kRed}, {1, 1, clear ? kNone : kBlue}});
  }
  // Nothing for no element.
  TSVGTestSurface surface(10, 10);
  // With a null element nothing is drawn, so the new surface stays transparent.
  DrawToBitmap(surface.Bitmap(), static_cast<TSVGGraphicElement*>(nullptr), true);
  EXPECT_EQ(surface.Pixel(5, 5), kNone);
}

TEST(SVGDrawEntryTest, ADocumentIsPlacedByItsViewBoxAndAspectRatio) {
  auto doc = NewDocument();
  doc->GetViewBox()->SetRect({0, 0, 10, 10});
  doc->GetViewBox()->SetSpecified(true);
  auto xml = ParseXml(u"<svg><circle cx='5' cy='5' r='5'/></svg>");
  doc->LoadFromXML(xml.Node);
  // The 10 by 10 view box is set again after loading, so drawing uses it whatever the load left in
  // place.
  doc->GetViewBox()->SetRect({0, 0, 10, 10});
  doc->GetViewBox()->SetSpecified(true);
  TScene::SetFill(doc.get(), kRed);
  TSVGTestSurface surface(100, 50);
  // The scale is min(100/10, 50/10) = 5, so the 10-unit box becomes 50 by 50, centred at x 25 to
  // 75 over the full 50 rows.
  DrawToBitmap(surface.Bitmap(), doc.get(), true);
  // xMidYMid meet: a circle of diameter 49 in the middle.
  ExpectProbes(surface, {{50, 25, kRed}, {30, 25, kRed}, {20, 25, kNone}, {80, 25, kNone}});
}

TEST(SVGDrawEntryTest, WrapModesPlaceTheElement) {
  using M = TSVGImageWrapMode;
  const struct {
    const char* Name;
    M Mode;
    float Scale;
    TRectF Rect;
    std::vector<TProbe> Probes;
  } cases[] = {
      {"original, scale 2", M::iwOriginal, 2, {20, 20, 90, 90}, {{22, 22, kRed}, {38, 38, kRed}, {42, 42, kNone}}},
      {"stretch", M::iwStretch, 1, {10, 10, 50, 90}, {{12, 12, kRed}, {48, 88, kRed}, {52, 50, kNone}}},
      {"fit", M::iwFit, 1, {0, 0, 100, 40}, {{50, 20, kRed}, {31, 20, kRed}, {25, 20, kNone}}},
      {"center", M::iwCenter, 1, {50, 50, 150, 150}, {{50, 50, kRed}, {46, 46, kRed}, {56, 56, kNone}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScene scene(u"<g><rect/></g>");
    scene.Item(0)->SetBoundsRect({0, 0, 10, 10});
    TSVGTestSurface surface(100, 100);
    // Stretch maps the 10 by 10 rect onto x 10 to 50 and y 10 to 90. Fit scales by min(100/10,
    // 40/10) = 4 into a 40 by 40 square centred at x 30 to 70, so x 31 is red and x 25 is not.
    DrawSVGWrapped(surface.Canvas(), scene.Root, c.Rect, c.Mode, c.Scale, false);
    ExpectProbes(surface, c.Probes);
  }
}

TEST(SVGDrawEntryTest, TilesAreLaidFromTheCanvasOrigin) {
  // Bounds 30 × 30 with a red square in the top-left tenth.
  TScene scene(u"<g><rect/><rect/></g>");
  scene.Item(0)->SetBoundsRect({0, 0, 30, 30});
  TScene::SetFill(scene.Item(0), kNone);
  scene.Item(1)->SetBoundsRect({0, 0, 10, 10});
  TSVGTestSurface surface(100, 100);
  DrawSVGWrapped(surface.Canvas(), scene.Root, {0, 0, 100, 100}, TSVGImageWrapMode::iwTile, 1, false);
  // The unfilled rect makes the tile 30 by 30, repeated from (0, 0), so red squares sit at 0 to
  // 10, 30 to 40, 60 to 70 and 90 to 100 on each axis. (15, 15) and (75, 75) fall between them.
  ExpectProbes(surface, {{5, 5, kRed}, {35, 65, kRed}, {95, 95, kRed}, {15, 15, kNone}, {75, 75, kNone}});
}

TEST(SVGDrawEntryTest, GetWrapModeRectTellsThePlacement) {
  TScene scene(u"<g><rect/></g>");
  scene.Item(0)->SetBoundsRect({5, 5, 25, 15});
  using M = TSVGImageWrapMode;
  const TRectF area(50, 50, 150, 150);
  // With no element the area is returned unchanged.
  EXPECT_EQ(GetWrapModeRect(nullptr, area, M::iwFit, 1), area);
  EXPECT_EQ(GetWrapModeRect(scene.Root, area, M::iwStretch, 1), area);
  EXPECT_EQ(GetWrapModeRect(scene.Root, area, M::iwOriginal, 2), TRectF(5, 5, 45, 25));
  EXPECT_EQ(GetWrapModeRect(scene.Root, area, M::iwCenter, 1), TRectF(40, 45, 60, 55));
  // Fit scales the 20 by 10 bounds by min(100/20, 100/10) = 5, giving 100 by 50 within a tolerance
  // of one.
  const TRectF fit = GetWrapModeRect(scene.Root, area, M::iwFit, 1);
  EXPECT_NEAR(fit.Width(), 100, 1);
  EXPECT_NEAR(fit.Height(), 50, 1);
}

TEST(SVGDrawEntryTest, TheCanvasComesBackWhenDrawingRaises) {
  TScene scene(u"<g><rect/></g>");
  scene.Item(0)->SetBoundsRect({0, 0, 10, 10});
  // The drawing handler raises at once, and the wrapped draw must still put the brush and the pool
  // back.
  scene.Doc->SetOnDrawing([](System::TObject*, TMatrix, TSVGCanvas*, TRectF, bool&) { throw std::runtime_error("x"); });
  TSVGTestSurface surface(20, 20);
  TSVGCanvas* canvas = surface.Canvas();
  canvas->GetBrush()->SetColor(TSVGColor(0xFF00FF00));
  EXPECT_THROW(DrawSVGWrapped(canvas, scene.Root, {0, 0, 20, 20}, TSVGImageWrapMode::iwStretch, 1, false),
               std::runtime_error);
  EXPECT_EQ(canvas->GetBrush()->GetColor(), TSVGColor(0xFF00FF00));
  EXPECT_TRUE(PoolIsFree(canvas));
}

TEST(SVGDrawTest, ClipPathsInBoundingBoxUnitsAndUnderTheirClipRule) {
  const uint32_t clipped = kCanvasClips ? kNone : kRed;
  const struct {
    const char* Name;
    const char16_t* Clip;
    std::vector<TProbe> Probes;
  } cases[] = {
      // The left half of the element's bounds (20..80).
      {"bounding box",
       u"<clipPath clipPathUnits='objectBoundingBox'><path d='M0 0 H0.5 V1 H0 Z'/></clipPath>",
       {{30, 50, kRed}, {45, 50, kRed}, {60, 50, clipped}, {10, 50, kNone}}},
      {"user space",
       u"<clipPath clipPathUnits='userSpaceOnUse'><path d='M0 0 H50 V100 H0 Z'/></clipPath>",
       {{30, 50, kRed}, {45, 50, kRed}, {60, 50, clipped}}},
      // Two nested squares of one direction: even-odd leaves a hole.
      {"evenodd clip rule",
       u"<clipPath><path d='M0 0 H100 V100 H0 Z M40 40 H60 V60 H40 Z'/></clipPath>",
       {{30, 30, kRed}, {50, 50, clipped}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScene scene(u"<g><rect/></g>");
    // The element's bounds are 20 to 80. In objectBoundingBox units the clip's 0 to 0.5 maps to x
    // 20 to 50, the same as the user-space path to 50, so x 45 shows and x 60 is clipped.
    scene.Item(0)->SetBoundsRect({20, 20, 80, 80});
    auto* clip = New<TSVGClipPath>(scene.Doc.get());
    scene.Doc->Add(clip);
    auto xml = ParseXml(c.Clip);
    clip->LoadFromXML(xml.Node);
    clip->SetID(u"c");
    // Every case sets even-odd on the clip's first shape; only the third has a hole for the rule
    // to act on.
    static_cast<TSVGGraphicElement*>(clip->GetItem(0))->SetClipRule(TSVGFillRule::frEvenOdd);
    scene.Item(0)->SetClipURI(u"c");
    TSVGTestSurface surface(100, 100);
    scene.Draw(surface);
    ExpectProbes(surface, c.Probes);
  }
}

TEST(SVGDrawTest, ClipPathUnitsAreReadWrittenAndCopied) {
  auto doc = NewDocument();
  TObjectPtr<TSVGClipPath> clip(New<TSVGClipPath>(doc.get()));
  // A new clip path starts in user-space units.
  EXPECT_EQ(clip->GetUnits(), TSVGCoordinateSystemUnit::csuUserSpaceOnUse);
  auto xml = ParseXml(u"<clipPath clipPathUnits='objectBoundingBox'/>");
  clip->LoadFromXML(xml.Node);
  EXPECT_EQ(clip->GetUnits(), TSVGCoordinateSystemUnit::csuObjectBoundingBox);
  EXPECT_NE(System::StringToUTF8(clip->ToString()).find("clipPathUnits=\"objectBoundingBox\""), std::string::npos);
  TObjectPtr<TSVGClipPath> copy(New<TSVGClipPath>(doc.get()));
  copy->Assign(clip.get());
  EXPECT_EQ(copy->GetUnits(), TSVGCoordinateSystemUnit::csuObjectBoundingBox);
  auto unknown = ParseXml(u"<clipPath clipPathUnits='bogus'/>");
  // An unknown value falls back to user space, the default, which ToString then leaves out.
  copy->LoadFromXML(unknown.Node);
  EXPECT_EQ(copy->GetUnits(), TSVGCoordinateSystemUnit::csuUserSpaceOnUse);
  EXPECT_EQ(System::StringToUTF8(copy->ToString()).find("clipPathUnits"), std::string::npos);
}

TEST(SVGDrawTest, TheCanvasPenTakesTheDeviceWidthAndDashes) {
  // What the canvas pen holds when the element's drawing event fires.
  const struct {
    const char* Name;
    const char16_t* Transform;
    std::function<void(TSVGPen*, TSVGGraphicElement*)> Setup;
    float Width;
    std::vector<float> Dashes;
  } cases[] = {
      {"percentage of the viewBox diagonal",
       u"scale(2)",
       [](TSVGPen* Pen, TSVGGraphicElement*) {
         // 0.1 of the view box's normalised diagonal, √((300² + 400²) / 2) ≈ 353.553, is 35.3553,
         // and scale(2) doubles it.
         Pen->SetThickness(0.1f);
         Pen->SetThicknessIsPercent(true);
       },
       2 * 35.3553f,
       {}},
      {"dashes in pen widths",
       u"scale(2)",
       [](TSVGPen* Pen, TSVGGraphicElement*) { Pen->SetCustomDashArray(u"4 2"); },
       2,
       {4, 2}},
      {"non-scaling stroke",
       u"scale(4)",
       [](TSVGPen* Pen, TSVGGraphicElement* E) {
         Pen->SetThickness(3);
         E->SetVectorEffect(TSVGVectorEffect::veNonScalingStroke);
       },
       3,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = NewDocument();
    doc->GetViewBox()->SetRect({0, 0, 300, 400});
    doc->GetViewBox()->SetSpecified(true);
    auto* line = New<TSVGLine>(doc.get());
    doc->Add(line);
    line->SetWidth(10);
    // SetStroke gives width 1 before each setup. Under scale(2) that is 2 device pixels, and the 4
    // 2 dashes become 8 and 4 pixels, which the canvas holds as 4 and 2 pen widths. Non-scaling
    // keeps 3 under scale(4).
    c.Setup(TScene::SetStroke(line, kBlue, 1), line);
    float width = -1;
    std::vector<float> dashes;
    doc->SetOnDrawing([&](System::TObject* Sender, TMatrix, TSVGCanvas* Canvas, TRectF, bool& DoDraw) {
      if (Sender != line) return;
      width = Canvas->GetPen()->GetThickness();
      dashes.assign(Canvas->GetPen()->GetDashArray().begin(), Canvas->GetPen()->GetDashArray().end());
      // DoDraw false skips the geometry, since only the pen state at this point is of interest.
      DoDraw = false;
    });
    TSVGTestSurface surface(10, 10);
    // The line is drawn directly with the parsed transform rather than through the document's
    // Draw.
    line->Draw(ParseTransformation(c.Transform), surface.Canvas(), TRectF(0, 0, 10, 10));
    EXPECT_NEAR(width, c.Width, 1e-3) << c.Name;
    if (!c.Dashes.empty()) {
      EXPECT_EQ(dashes, c.Dashes);
    }
  }
}

TEST(SVGDrawTest, NestedViewportsPlaceTheirContentByTheAspectRatio) {
  // An inner svg at (0, 0, 100, 50) with viewBox 0 0 10 10 around a circle
  // filling the view box.
  using A = TSVGAlign;
  // Meet scales by min(100/10, 50/10) = 5 and slice by the larger, 10. None scales x by 10 and y
  // by 5, turning the circle into an ellipse that fills the viewport, so the corner probe (8, 5)
  // lies outside it.
  const struct {
    const char* Name;
    A Align;
    bool Slice;
    std::vector<TProbe> Probes;
  } cases[] = {
      {"xMidYMid meet", A::saXMidYMid, false, {{50, 25, kRed}, {30, 25, kRed}, {20, 25, kNone}, {80, 25, kNone}}},
      {"xMinYMin meet", A::saXMinYMin, false, {{25, 25, kRed}, {5, 25, kRed}, {55, 25, kNone}}},
      {"none", A::saNone, false, {{50, 25, kRed}, {8, 25, kRed}, {92, 25, kRed}, {8, 5, kNone}}},
      // Slice: the circle of diameter 100 is cut to the viewport's 50 rows.
      {"xMidYMid slice", A::saXMidYMid, true, {{50, 25, kRed}, {1, 49, kNone}, {50, 60, kCanvasClips ? kNone : kRed}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = NewDocument();
    auto xml = ParseXml(u"<svg><svg><circle cx='5' cy='5' r='5'/></svg></svg>");
    doc->LoadFromXML(xml.Node);
    doc->GetViewBox()->SetRect({0, 0, 100, 100});
    doc->GetViewBox()->SetSpecified(true);
    TScene::SetFill(doc.get(), kRed);
    // The first child read is the inner svg; its bounds, view box and aspect ratio are set after
    // loading.
    auto* inner = static_cast<TSVGCustomViewBox*>(doc->GetItem(0));
    inner->SetBoundsRect({0, 0, 100, 50});
    inner->GetViewBox()->SetRect({0, 0, 10, 10});
    inner->GetViewBox()->SetSpecified(true);
    inner->GetAspectRatio()->SetAlign(c.Align);
    inner->GetAspectRatio()->SetSlice(c.Slice);
    TSVGTestSurface surface(100, 100);
    DrawToBitmap(surface.Bitmap(), doc.get(), true);
    ExpectProbes(surface, c.Probes);
  }
}

TEST(SVGDrawTest, DisabledElementsAreDrawnInGreyUnlessTheHandlerSaysNo) {
  for (bool handled : {false, true}) {
    SCOPED_TRACE(handled);
    TScene scene(u"<g><rect/></g>");
    scene.Item(0)->SetBoundsRect({20, 20, 80, 80});
    scene.Root->SetEnabled(false);
    // A handler that sets DoDefault to false lets the disabled group draw in its own colours
    // instead of grey.
    if (handled)
      scene.Doc->SetOnDisableAppearance(
          [](System::TObject*, TMatrix&, TSVGCanvas*, TRectF&, bool& DoDefault) { DoDefault = false; });
    TSVGTestSurface surface(100, 100);
    scene.Draw(surface);
    // The grey keeps full alpha and takes its colour channels from SVGColorToGrayscale of red.
    const uint32_t grey = 0xFF000000 | (SVGColorToGrayscale(kRed) & 0xFFFFFF);
    EXPECT_TRUE(Near(surface.Pixel(50, 50), handled ? kRed : grey));
  }
}

namespace {

// A path that records the bounds its stroke is resolved with.
class TPenBoundsPath : public TSVGPathElement {
public:
  using TSVGPathElement::TSVGPathElement;
  // Records the bounds before delegating, so the pen it returns is the base class's.
  TSVGPen* GetPen(const TMatrix& aMatrix, const TRectF& aRect) override {
    PenBounds.push_back(aRect);
    return TSVGPathElement::GetPen(aMatrix, aRect);
  }
  std::vector<TRectF> PenBounds;
};

}  // namespace

TEST(SVGDrawTest, TheStrokeIsResolvedWithTheBoundsOfTheGeometryAsDrawn) {
  auto doc = NewDocument();
  auto* path = New<TPenBoundsPath>(doc.get());
  doc->Add(path);
  TSVGTestSurface surface(100, 100);
  auto draw = [&] {
    path->PenBounds.clear();
    doc->Draw(TMatrix::Identity(), surface.Canvas(), TRectF{0, 0, 100, 100});
    // Reports the bounds of the last pen resolution in the draw, or all −1 when no pen was
    // resolved.
    return path->PenBounds.empty() ? TRectF{-1, -1, -1, -1} : path->PenBounds.back();
  };
  path->GetData()->SetPathString(u"M0 0 L10 10");
  EXPECT_EQ(draw(), (TRectF{0, 0, 10, 10}));
  // Edited inside an update that is still open when it draws.
  path->BeginUpdate();
  // The path is edited while its own update is still open, and the draw must still use the new
  // geometry's bounds.
  path->GetData()->SetPathString(u"M5 5 L30 20");
  EXPECT_EQ(draw(), (TRectF{5, 5, 30, 20}));
  path->EndUpdate();
  // Outside a drawing the stroke is resolved with the bounds measured then.
  path->PenBounds.clear();
  path->GetData()->SetPathString(u"M1 2 L3 4");
  // Outside a drawing, SetCanvasPen resolves the stroke with the bounds of the current path data,
  // (1, 2) to (3, 4).
  path->SetCanvasPen(surface.Canvas(), TMatrix::Identity(), true);
  ASSERT_FALSE(path->PenBounds.empty());
  EXPECT_EQ(path->PenBounds.front(), (TRectF{1, 2, 3, 4}));
}

TEST(SVGDrawTest, FillInheritsThroughADeepNestingOfGroups) {
  // Each level resolves its parent's fill once: with fill and fill-opacity
  // both inherited, a level that asked twice would make this never end.
  struct Case {
    const char* Name;
    int OverrideAt;  // the level that sets its own fill, -1 for none
    uint32_t Color;
  };
  const Case cases[] = {{"inherited from the top", -1, kBlue}, {"overridden halfway", 30, kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    System::String text = u"<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'><g fill='#0000ff'>";
    // Sixty nested groups sit inside the blue one. In the override case the group at level 30 sets
    // red, which the rect below it inherits.
    for (int i = 0; i < 60; ++i) text += i == c.OverrideAt ? u"<g fill='#ff0000'>" : u"<g>";
    text += u"<rect width='20' height='20'/>";
    // Sixty-one closings: the sixty inner groups and the blue outer one.
    for (int i = 0; i < 61; ++i) text += u"</g>";
    text += u"</svg>";
    auto doc = NewDocument();
    doc->LoadFromText(text);
    TSVGTestSurface surface(20, 20);
    // Draws the whole document into the 20 by 20 area, so the rect covers the probe at (10, 10).
    doc->Draw(surface.Canvas(), TRectF{0, 0, 20, 20});
    EXPECT_TRUE(Near(surface.Pixel(10, 10), c.Color));
  }
}
