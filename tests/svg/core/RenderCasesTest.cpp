// Whole documents drawn and probed: values that do not read, colour from the
// cascade, the outermost viewport, clipping and structure, each a table of
// (SVG text, probes) run in both builds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/System.Math.h"
#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Drawing.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Images.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using SVGTest::ExpectProbes;
using SVGTest::TProbe;
using SVGTest::TSVGTestSurface;
using System::String;
using System::TMatrix;
using System::TRectF;

namespace {

// Per build: the FMX canvas clips nothing, so what a viewport would clip
// shows there.
constexpr bool kCanvasClips = !SVGIsFmxBuild;
// Per build: the FMX canvas anti-aliases whatever the shape rendering.
constexpr bool kCanvasAntialiases = SVGIsFmxBuild;

constexpr uint32_t kNone = 0x00000000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kGreen = 0xFF008000;
constexpr uint32_t kBlue = 0xFF0000FF;

struct TRenderCase {
  const char* Name;
  const char16_t* Text;  // a whole document
  std::vector<TProbe> Probes;
};

// Text loaded and drawn into the whole of a Size x Size surface, stretched
// as a picture is drawn into a rectangle.
void DrawInto(const char16_t* Text, TSVGTestSurface& Surface, int Size) {
  auto doc = NewDocument();
  doc->LoadFromText(Text);
  DrawSVGWrapped(Surface.Canvas(), doc.get(), TRectF(0, 0, float(Size), float(Size)), TSVGImageWrapMode::iwStretch, 1,
                 false);
}

void RunCases(const std::vector<TRenderCase>& Cases, int Size = 100) {
  for (const TRenderCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TSVGTestSurface surface(Size, Size);
    ASSERT_NO_THROW(DrawInto(c.Text, surface, Size));
    ExpectProbes(surface, c.Probes);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Values that do not read

// An attribute or declaration whose value does not read is ignored: the
// element draws as it would without it, and the rest of the document draws.
TEST(SVGRenderCasesTest, AValueThatDoesNotReadIsIgnored) {
  RunCases({
      {"a colour with a letter that is no digit",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
       u"<rect width='100' height='100' fill='#aaz'/><rect x='50' width='50' height='50' fill='green'/></svg>",
       {{25, 75, kBlack}, {75, 25, kGreen}}},
      {"a fill inherited past a bad value",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><g fill='blue'>"
       u"<rect width='50' height='50' fill='#qqq'/><rect x='50' width='50' height='50' fill='rgb(0.8, 127.5, 14.2)'/>"
       u"<rect y='50' width='50' height='50' fill='#'/><rect x='50' y='50' width='50' height='50' "
       u"style='fill:rgb(0, 127, 0, 0.5)'/></g></svg>",
       {{25, 25, kBlue}, {75, 25, kBlue}, {25, 75, kBlue}, {75, 75, kBlue}}},
      {"a bad stroke leaves no stroke; a bad colour keeps currentColor's source",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' color='green'>"
       u"<rect x='20' y='20' width='60' height='60' fill='currentColor' color='#12g456' stroke='#0A0A' "
       u"stroke-width='20'/></svg>",
       {{50, 50, kGreen}, {12, 50, kNone}}},
      {"a style sheet rule's bad value",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><style>.a{fill:#00800080}"
       u"</style><rect class='a' width='100' height='100' fill='blue'/></svg>",
       {{50, 50, kBlue}}},
      {"a transform that does not read is none",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
       u"<rect width='50' height='50' fill='blue' transform='translate(10px)'/>"
       u"<rect x='50' width='50' height='50' fill='blue' transform='bogus(1)'/></svg>",
       {{5, 5, kBlue}, {55, 5, kBlue}}},
      {"points up to the first error",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
       u"<polygon points='0 0 100 0 100 100 text 0 100' fill='blue'/></svg>",
       {{90, 10, kBlue}, {10, 90, kNone}}},
      {"path data up to the first error",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
       u"<path d='M0 0 H100 V100 Z M0 50 L x' fill='blue'/></svg>",
       {{90, 10, kBlue}, {10, 90, kNone}}},
      {"a text span outside a text element is left out",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><tspan x='10' y='50'>Hi</tspan>"
       u"<rect width='50' height='50' fill='blue'/></svg>",
       {{25, 25, kBlue}}},
  });
}

// Errors of the XML itself still refuse the document, and the document can
// load another one afterwards.
TEST(SVGRenderCasesTest, MalformedXmlStillRaises) {
  auto doc = NewDocument();
  EXPECT_ANY_THROW(doc->LoadFromText(u"<svg xmlns='http://www.w3.org/2000/svg'><rect fill='#aaz'></svg>"));
  doc->LoadFromText(u"<svg xmlns='http://www.w3.org/2000/svg'><rect fill='#aaz'/></svg>");
  EXPECT_EQ(doc->Count(), 1);
}

// ---------------------------------------------------------------------------
// currentColor

// currentColor paints with the color the element has where it is drawn:
// from a style sheet rule, from a use element that instantiates it, and
// black where nothing sets one.
TEST(SVGRenderCasesTest, CurrentColorTakesTheColorWhereTheElementIsDrawn) {
  RunCases({
      {"no color anywhere: black",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
       u"<rect width='100' height='100' fill='currentColor'/></svg>",
       {{50, 50, kBlack}}},
      {"a style sheet rule gives color",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><style>.T{color:green}</style>"
       u"<rect class='T' fill='currentColor' width='100' height='100'/></svg>",
       {{50, 50, kGreen}}},
      {"a rule on the parent, the stroke of the child",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><style>g{color:#0000ff}</style>"
       u"<g><rect x='20' y='20' width='60' height='60' fill='none' stroke='currentColor' stroke-width='10'/></g>"
       u"</svg>",
       {{20, 50, kBlue}, {50, 50, kNone}}},
      {"a use lends its color to what it instantiates",
       u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='100' "
       u"height='100' color='green'><defs><rect id='r' width='50' height='50' fill='currentColor'/></defs>"
       u"<use xlink:href='#r'/><use xlink:href='#r' x='50' color='blue'/></svg>",
       {{25, 25, kGreen}, {75, 25, kBlue}}},
      {"a later fill replaces currentColor",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' color='green'><style>rect{fill:blue}"
       u"</style><rect fill='currentColor' width='100' height='100'/></svg>",
       {{50, 50, kBlue}}},
  });
}

// ---------------------------------------------------------------------------
// The outermost viewport

// The outermost svg clips to the rectangle it is drawn into, not near its
// viewBox: content beside the viewBox inside that rectangle shows.
TEST(SVGRenderCasesTest, TheOutermostSvgClipsToTheRectangleItIsDrawnInto) {
  TSVGTestSurface surface(100, 100);
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='50' height='50' viewBox='0 0 10 10'>"
      u"<rect x='-10' width='40' height='10' fill='blue'/></svg>");
  DrawSVGWrapped(surface.Canvas(), doc.get(), TRectF(0, 0, 50, 50), TSVGImageWrapMode::iwStretch, 1, false);
  ExpectProbes(surface, {{2, 25, kBlue}, {25, 25, kBlue}, {48, 48, kBlue}, {75, 25, kCanvasClips ? kNone : kBlue}});
  // Without clipping applied, nothing is clipped.
  TSVGTestSurface unclipped(100, 100);
  TSVGOptions options = doc->GetOptions();
  options.Exclude(TSVGOption::soApplyClipping);
  doc->SetOptions(options);
  DrawSVGWrapped(unclipped.Canvas(), doc.get(), TRectF(0, 0, 50, 50), TSVGImageWrapMode::iwStretch, 1, false);
  ExpectProbes(unclipped, {{75, 25, kBlue}});
}

// ---------------------------------------------------------------------------
// Clipping

// Clip paths as SVG combines them: the clip-path of a clipPath and of its
// children cut its region, a use inside one adds only shapes and text, the
// even-odd rule leaves the middle of a self-intersecting path out, the root
// svg clips, and a clip path's transform acts in the clipped element's user
// space. (What the canvas does not clip shows in full.)
TEST(SVGRenderCasesTest, ClipPathsCombineAsSvgSays) {
  const uint32_t kCut = kCanvasClips ? kNone : kGreen;
  RunCases({
      {"clip-path on the clipPath",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
       u"<clipPath id='left'><rect width='50' height='100'/></clipPath>"
       u"<clipPath id='disc' clip-path='url(#left)'><circle cx='50' cy='50' r='40'/></clipPath>"
       u"<rect width='100' height='100' fill='green' clip-path='url(#disc)'/></svg>",
       {{30, 50, kGreen}, {70, 50, kCut}, {5, 5, kCut}}},
      {"clip-path on a child of the clipPath",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
       u"<clipPath id='top'><rect width='100' height='50'/></clipPath>"
       u"<clipPath id='c'><rect width='50' height='100' clip-path='url(#top)'/>"
       u"<rect x='50' y='50' width='50' height='50'/></clipPath>"
       u"<rect width='100' height='100' fill='green' clip-path='url(#c)'/></svg>",
       {{25, 25, kGreen}, {25, 75, kCut}, {75, 25, kCut}, {75, 75, kGreen}}},
      {"clip paths that name each other end",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
       u"<clipPath id='a' clip-path='url(#b)'><rect width='50' height='100' clip-path='url(#a)'/></clipPath>"
       u"<clipPath id='b' clip-path='url(#a)'><rect width='100' height='50'/></clipPath>"
       u"<rect width='100' height='100' fill='green' clip-path='url(#a)'/></svg>",
       {{25, 25, kGreen}, {25, 75, kCut}, {75, 25, kCut}}},
      {"a use of a symbol or a group clips everything away; of a shape it clips",
       u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='100' "
       u"height='100'><defs><symbol id='s'><rect width='100' height='100'/></symbol><g id='g'><rect id='r' "
       u"width='50' height='50'/></g></defs><clipPath id='c1'><use xlink:href='#s'/><use xlink:href='#g'/></clipPath>"
       u"<clipPath id='c2'><use xlink:href='#r' x='50' y='50'/></clipPath>"
       u"<rect width='100' height='100' fill='green' clip-path='url(#c1)'/>"
       u"<rect width='100' height='100' fill='green' clip-path='url(#c2)'/></svg>",
       {{25, 25, kCut}, {75, 75, kGreen}}},
      {"even-odd on one self-intersecting path",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><clipPath id='c'>"
       u"<path d='M50 7 l25 80 l-65 -50 l80 0 l-65 50 z' clip-rule='evenodd'/></clipPath>"
       u"<rect width='100' height='100' fill='green' clip-path='url(#c)'/></svg>",
       {{50, 50, kCut}, {50, 25, kGreen}, {5, 95, kCut}}},
      {"clip-path on the root svg",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' clip-path='url(#c)'>"
       u"<clipPath id='c'><rect width='50' height='100'/></clipPath>"
       u"<rect width='100' height='100' fill='green'/></svg>",
       {{25, 50, kGreen}, {75, 50, kCut}}},
      {"a transform of a bounding-box clip path moves it in user units",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
       u"<clipPath id='c' clipPathUnits='objectBoundingBox' transform='translate(50 0)'>"
       u"<rect width='0.25' height='0.5'/></clipPath>"
       u"<rect width='100' height='100' fill='green' clip-path='url(#c)'/></svg>",
       {{10, 25, kCut}, {60, 25, kGreen}, {60, 75, kCut}, {90, 25, kCut}}},
  });
}

// ---------------------------------------------------------------------------
// Gradients and shapes

TEST(SVGRenderCasesTest, GradientStopsAndRoundedOutlines) {
  RunCases({
      {"of several stops at one offset the last holds past the vector",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><linearGradient id='g' x2='0.5'>"
       u"<stop offset='0' stop-color='#fff'/><stop offset='1' stop-color='#fff'/><stop offset='1' "
       u"stop-color='#00f'/></linearGradient><rect width='100' height='100' fill='url(#g)'/></svg>",
       {{10, 50, 0xFFFFFFFF}, {75, 50, kBlue}, {95, 50, kBlue}}},
      {"a rounded rectangle's outline starts at (x + rx, y)",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><rect x='10' y='10' width='80' "
       u"height='80' rx='10' fill='none' stroke='blue' stroke-width='4' stroke-dasharray='10 10'/></svg>",
       {{25, 10, kBlue}, {35, 10, kNone}, {45, 10, kBlue}}},
  });
}

// A stop offset is a number or a percentage; with any other unit it is
// invalid and reads as 0.
TEST(SVGRenderCasesTest, AStopOffsetWithAUnitOtherThanPercentReadsAsZero) {
  const struct {
    const char16_t* Offset;
    float Expected;
  } cases[] = {{u"0.5", 0.5f}, {u"50%", 0.5f}, {u"5mm", 0}, {u"0.5px", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(KxTest::Utf8(c.Offset));
    auto doc = NewDocument();
    doc->LoadFromText(String(u"<svg xmlns='http://www.w3.org/2000/svg'><linearGradient><stop id='s' offset='") +
                      c.Offset + u"'/></linearGradient></svg>");
    TSVGElement* stop = nullptr;
    ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"s", stop));
    EXPECT_FLOAT_EQ(static_cast<TSVGGradientStop*>(stop)->GetOffset(), c.Expected);
  }
}

// ---------------------------------------------------------------------------
// Markers and style sheets

// The start marker of a path whose first points coincide points towards
// the first point that differs.
TEST(SVGRenderCasesTest, AStartMarkerPointsPastCoincidentFirstPoints) {
  RunCases({
      {"a path",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><marker id='m' markerWidth='20' "
       u"markerHeight='20' refY='10' orient='auto' markerUnits='userSpaceOnUse'><rect width='20' height='20' "
       u"fill='blue'/></marker><path d='M50 10 L50 10 L50 90' fill='none' marker-start='url(#m)'/></svg>",
       {{45, 20, kBlue}, {45, 5, kNone}}},
      {"a polyline",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><marker id='m' markerWidth='20' "
       u"markerHeight='20' refY='10' orient='auto' markerUnits='userSpaceOnUse'><rect width='20' height='20' "
       u"fill='blue'/></marker><polyline points='10 50 10 50 10 50 90 50' fill='none' marker-start='url(#m)'/>"
       u"</svg>",
       {{20, 45, kBlue}, {5, 45, kNone}}},
  });
}

// An orient with a unit on the number is that angle, and a save keeps it.
TEST(SVGRenderCasesTest, AMarkerOrientWithAUnitIsReadAndSaved) {
  const double pi = System::Pi;
  const struct {
    const char16_t* Orient;
    double Radians;
  } cases[] = {{u"90deg", pi / 2}, {u"1.5rad", 1.5}, {u"100grad", pi / 2}, {u"45", pi / 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(KxTest::Utf8(c.Orient));
    auto doc = NewDocument();
    doc->LoadFromText(String(u"<svg xmlns='http://www.w3.org/2000/svg'><marker id='m' orient='") + c.Orient +
                      u"'/></svg>");
    TSVGElement* marker = nullptr;
    ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"m", marker));
    EXPECT_NEAR(static_cast<TSVGMarker*>(marker)->GetOrientation(), c.Radians, 1e-5);
    System::TMemoryStream stream;
    doc->SaveToStream(&stream);
    stream.SetPosition(0);
    auto again = NewDocument();
    again->LoadFromStream(&stream);
    ASSERT_TRUE(again->GetAllItems()->TryGetValue(u"m", marker));
    EXPECT_NEAR(static_cast<TSVGMarker*>(marker)->GetOrientation(), c.Radians, 1e-4);
  }
}

// A style element of another language than CSS is not read.
TEST(SVGRenderCasesTest, AStyleSheetOfAnotherTypeIsNotRead) {
  RunCases({
      {"text/css and no type apply",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><style type=' TEXT/CSS '>.a{fill:blue}"
       u"</style><style>.b{fill:blue}</style><rect class='a' width='50' height='100'/>"
       u"<rect class='b' x='50' width='50' height='100'/></svg>",
       {{25, 50, kBlue}, {75, 50, kBlue}}},
      {"another type does not",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><style type='text/x-other'>"
       u".a{fill:blue}</style><rect class='a' width='100' height='100'/></svg>",
       {{50, 50, kBlack}}},
  });
}

// An svg element with a width or height of 0 draws nothing (the outermost
// one and a nested one); a negative one is an error of the document.
TEST(SVGRenderCasesTest, AnSvgOfSizeZeroDrawsNothingAndANegativeOneRaises) {
  RunCases({
      {"outermost, width 0",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='0' height='100' viewBox='0 0 10 10'>"
       u"<rect width='10' height='10' fill='blue'/></svg>",
       {{50, 50, kNone}}},
      {"nested, height 0",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><svg width='100' height='0'>"
       u"<rect width='50' height='50' fill='blue'/></svg><rect x='50' width='50' height='50' fill='blue'/></svg>",
       {{25, 25, kNone}, {75, 25, kBlue}}},
  });
  for (const char16_t* text :
       {u"<svg xmlns='http://www.w3.org/2000/svg' width='-1' height='100'><rect width='5' height='5'/></svg>",
        u"<svg xmlns='http://www.w3.org/2000/svg'><svg height='-5%'/></svg>"}) {
    auto doc = NewDocument();
    EXPECT_THROW(doc->LoadFromText(text), ESVGException);
    EXPECT_EQ(doc->GetUpdateCount(), 0);
    doc->LoadFromText(u"<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect/></svg>");
    EXPECT_EQ(doc->Count(), 1);
  }
}

// ---------------------------------------------------------------------------
// use

// A use without a size gives a symbol with a viewBox 100 % of its viewport;
// a size given to an svg without a viewBox resizes its viewport only.
TEST(SVGRenderCasesTest, AUseSizesSymbolsAndSvgViewports) {
  const uint32_t kCut = kCanvasClips ? kNone : kGreen;
  RunCases(
      {
          {"a symbol with a viewBox, used without a size",
           u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' viewBox='0 0 200 "
           u"200'><symbol id='s' viewBox='0 0 400 400'><rect x='20' y='20' width='160' height='160' "
           u"fill='green'/></symbol>"
           u"<use xlink:href='#s'/></svg>",
           {{50, 50, kGreen}, {95, 95, kNone}}},
          {"an svg without a viewBox, used with a size",
           u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='200' "
           u"height='200'><defs><svg id='inner' width='80' height='80'><circle cx='100' cy='100' r='60' "
           u"fill='green'/></svg></defs><use xlink:href='#inner' x='20' y='20' width='100' height='150'/></svg>",
           {{70, 120, kGreen}, {100, 100, kGreen}, {150, 120, kCut}}},
      },
      200);
}

// A stroke-width percentage on an svg with a size and no viewBox is of
// that size's normalised diagonal (10 % of 100 x 100 is 10 units).
TEST(SVGRenderCasesTest, AStrokeWidthPercentageMeasuresTheSvgWithoutViewBox) {
  RunCases({
      {"on the outermost svg",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' stroke-width='10%'>"
       u"<line x1='0' y1='50' x2='100' y2='50' stroke='blue'/></svg>",
       {{50, 46, kBlue}, {50, 54, kBlue}, {50, 42, kNone}}},
      {"on a nested svg, under a viewBox of its parent",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 1000 1000'>"
       u"<svg width='200' height='200' overflow='visible'><line x1='0' y1='500' x2='1000' y2='500' stroke='blue' "
       u"stroke-width='10%'/></svg></svg>",
       {{50, 49, kBlue}, {50, 50, kBlue}, {50, 46, kNone}}},
  });
}

// Percentages of stroke-dasharray and stroke-dashoffset are of the
// viewport's normalised diagonal (20 % of 100 x 100 is 20 units).
TEST(SVGRenderCasesTest, DashPercentagesMeasureTheViewport) {
  RunCases({
      {"dashes",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><line x1='0' y1='50' x2='100' y2='50' "
       u"stroke='blue' stroke-width='10' stroke-dasharray='20%'/></svg>",
       {{10, 50, kBlue}, {30, 50, kNone}, {50, 50, kBlue}}},
      {"dashes and offset",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 200 200'>"
       u"<line x1='0' y1='100' x2='200' y2='100' stroke='blue' stroke-width='20' stroke-dasharray='20% 20%' "
       u"stroke-dashoffset='10%'/></svg>",
       {{5, 50, kBlue}, {15, 50, kNone}, {25, 50, kNone}, {35, 50, kBlue}}},
  });
}

// A dash of no length draws its caps alone: a dot with round caps, a square
// turned along the line with square caps, nothing with butt caps. Saved, it
// stays 0.
TEST(SVGRenderCasesTest, ZeroLengthDashesDrawTheirCapsAlone) {
  // The FMX stroke has no square cap: square ends there are flat.
  const uint32_t kSquare = SVGIsFmxBuild ? kNone : kBlue;
  RunCases({
      {"round caps: dots, nothing between",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><line x1='10' y1='50' x2='90' y2='50' "
       u"stroke='blue' stroke-width='10' stroke-linecap='round' stroke-dasharray='0 20'/></svg>",
       {{10, 50, kBlue}, {30, 50, kBlue}, {50, 52, kBlue}, {90, 50, kBlue}, {20, 50, kNone}, {30, 44, kNone}}},
      {"square caps turned along a diagonal",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><line x1='20' y1='20' x2='80' y2='80' "
       u"stroke='blue' stroke-width='20' stroke-linecap='square' stroke-dasharray='0 100'/></svg>",
       // The square's corners lie on the axes through (20, 20), 14 away.
       {{20, 20, kSquare}, {20, 8, kSquare}, {8, 20, kSquare}, {10, 10, kNone}, {30, 30, kNone}}},
      {"butt caps: nothing",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><line x1='10' y1='50' x2='90' y2='50' "
       u"stroke='blue' stroke-width='10' stroke-dasharray='0 20'/></svg>",
       {{10, 50, kNone}, {30, 50, kNone}, {50, 50, kNone}}},
      {"dashes and dots of one pattern",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><line x1='10' y1='50' x2='90' y2='50' "
       u"stroke='blue' stroke-width='6' stroke-linecap='round' stroke-dasharray='10 10 0 10'/></svg>",
       {{15, 50, kBlue}, {25, 50, kNone}, {30, 50, kBlue}, {35, 50, kNone}, {45, 50, kBlue}}},
      {"no gaps: solid",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><line x1='10' y1='50' x2='90' y2='50' "
       u"stroke='blue' stroke-width='10' stroke-dasharray='0 0'/></svg>",
       {{20, 50, kBlue}, {50, 50, kBlue}}},
  });
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg xmlns='http://www.w3.org/2000/svg'><line id='l' x2='9' stroke-dasharray='0,4 2,4'/></svg>");
  System::TMemoryStream stream;
  doc->SaveToStream(&stream);
  const std::string text(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize()));
  EXPECT_NE(text.find("stroke-dasharray=\"0 4 2 4\""), std::string::npos) << text;
}

// ---------------------------------------------------------------------------
// Strokes under transforms that stretch some directions more than others

namespace {

// One row (Row) or column of a surface, and the lengths of the runs of
// pixels painted at least half opaque along it, in order.
struct TScan {
  bool Row;
  int At;
  std::vector<int> Runs;
};

struct TStrokeCase {
  const char* Name;
  const char16_t* Text;  // a whole 100 x 100 document
  std::vector<TScan> Scans;
};

std::vector<int> PaintedRuns(TSVGTestSurface& Surface, const TScan& Scan, int Size) {
  std::vector<int> runs;
  int run = 0;
  for (int i = 0; i <= Size; ++i) {
    if (i < Size && (Scan.Row ? Surface.Pixel(i, Scan.At) : Surface.Pixel(Scan.At, i)) >> 24 >= 128) {
      ++run;
      continue;
    }
    if (run > 0) runs.push_back(run);
    run = 0;
  }
  return runs;
}

// How many pixels' worth of paint lie along a row or column: the sum of
// its alphas, in whole pixels.
float PaintAlong(TSVGTestSurface& Surface, bool Row, int At, int From, int To) {
  float sum = 0;
  for (int i = From; i < To; ++i) sum += float((Row ? Surface.Pixel(i, At) : Surface.Pixel(At, i)) >> 24) / 255;
  return sum;
}

}  // namespace

// A stroke's outline and its dashes are made in the element's user space and
// then mapped with it: under scale(1 4) a side along x is four times as wide
// as a side along y, and dashes are as long as their own direction is
// stretched. Each run is measured to a pixel.
TEST(SVGRenderCasesTest, AStrokeIsMadeInUserSpaceUnderANonUniformTransform) {
  constexpr int kSize = 100;
  const std::vector<TStrokeCase> cases = {
      {"a non-uniform scale: 16 px along x, 4 px along y",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><g transform='scale(1 4)'>"
       u"<rect x='20' y='5' width='60' height='15' fill='none' stroke='blue' stroke-width='4'/></g></svg>",
       {{false, 50, {16, 16}}, {true, 50, {4, 4}}}},
      {"a paint server's stroke has the same outline",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><linearGradient id='g'>"
       u"<stop stop-color='blue'/><stop offset='1' stop-color='blue'/></linearGradient><g transform='scale(1 4)'>"
       u"<rect x='20' y='5' width='60' height='15' fill='none' stroke='url(#g)' stroke-width='4'/></g></svg>",
       {{false, 50, {16, 16}}, {true, 50, {4, 4}}}},
      {"dashes along the direction scaled by 2, the width along the one scaled by 1",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><g transform='scale(2 1)'>"
       u"<line x1='5' y1='50' x2='45' y2='50' stroke='blue' stroke-width='4' stroke-dasharray='5 5'/></g></svg>",
       {{true, 50, {10, 10, 10, 10}}, {false, 15, {4}}}},
      {"a dash offset is in user units too",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><g transform='scale(2 1)'>"
       u"<line x1='5' y1='50' x2='45' y2='50' stroke='blue' stroke-width='4' stroke-dasharray='5 5' "
       u"stroke-dashoffset='2.5'/></g></svg>",
       {{true, 50, {5, 10, 10, 10, 5}}}},
      {"a skew: the slanted line's flat caps and sides stay 10 px apart across x",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><g transform='skewX(45)'>"
       u"<line x1='10' y1='10' x2='10' y2='60' stroke='blue' stroke-width='10'/>"
       u"<line x1='0' y1='85' x2='10' y2='85' stroke='blue' stroke-width='6'/></g></svg>",
       {{true, 35, {10}}, {false, 90, {6}}}},
      {"a rotation with a scale: the line upright, its dashes three times their length",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
       u"<g transform='translate(50 50) rotate(90) scale(3 1)'>"
       u"<line x1='-10' y1='0' x2='10' y2='0' stroke='blue' stroke-width='4' stroke-dasharray='2 2'/></g></svg>",
       {{false, 50, {6, 6, 6, 6, 6}}, {true, 23, {4}}}},
      {"a lone point's round caps: an ellipse",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><g transform='scale(1 4)'>"
       u"<path d='M50 12.5 L50 12.5' stroke='blue' stroke-width='8' stroke-linecap='round'/></g></svg>",
       {{false, 50, {32}}, {true, 50, {8}}}},
      {"a marker's content under its referrer's scale",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
       u"<marker id='m' markerUnits='userSpaceOnUse' overflow='visible'>"
       u"<line x1='0' y1='-20' x2='0' y2='20' stroke='blue' stroke-width='2'/></marker>"
       u"<g transform='scale(4 1)'><polyline points='5 50 20 50' fill='none' marker-start='url(#m)'/></g></svg>",
       {{true, 50, {8}}, {false, 20, {40}}}},
      {"a uniform scale: every side alike",
       u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><g transform='scale(2)'>"
       u"<rect x='10' y='10' width='30' height='30' fill='none' stroke='blue' stroke-width='4'/></g></svg>",
       {{false, 50, {8, 8}}, {true, 50, {8, 8}}}},
  };
  for (const TStrokeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSVGTestSurface surface(kSize, kSize);
    ASSERT_NO_THROW(DrawInto(c.Text, surface, kSize));
    for (const TScan& scan : c.Scans) {
      const std::vector<int> runs = PaintedRuns(surface, scan, kSize);
      EXPECT_EQ(runs.size(), scan.Runs.size()) << (scan.Row ? "row " : "column ") << scan.At;
      if (runs.size() != scan.Runs.size()) continue;
      for (std::size_t i = 0; i < runs.size(); ++i)
        EXPECT_NEAR(runs[i], scan.Runs[i], 1) << (scan.Row ? "row " : "column ") << scan.At << ", run " << i;
    }
  }
}

// A stroke thinner than a pixel on some side paints as much as it covers
// there, as a thin stroke under a uniform scale does: under scale(1 4) a
// stroke 0.5 wide paints half a pixel across its upright sides and two
// pixels across its level ones.
TEST(SVGRenderCasesTest, AThinStrokeUnderANonUniformTransformPaintsWhatItCovers) {
  TSVGTestSurface surface(100, 100);
  ASSERT_NO_THROW(
      DrawInto(u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
               u"<g transform='scale(1 4)'><rect x='20' y='5' width='60' height='15' fill='none' "
               u"stroke='blue' stroke-width='0.5'/></g></svg>",
               surface, 100));
  EXPECT_NEAR(PaintAlong(surface, true, 50, 10, 30), 0.5f, 0.2f);
  EXPECT_NEAR(PaintAlong(surface, false, 50, 10, 30), 2.0f, 0.3f);

  // Without anti-aliasing such a side is a pixel wide, as a thin pen is
  // under a uniform scale; it does not vanish.
  TSVGTestSurface crisp(100, 100);
  ASSERT_NO_THROW(
      DrawInto(u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' "
               u"shape-rendering='crispEdges'><g transform='scale(1 4)'><rect x='20' y='5' width='60' "
               u"height='15' fill='none' stroke='blue' stroke-width='0.5'/></g></svg>",
               crisp, 100));
  EXPECT_NEAR(PaintAlong(crisp, true, 50, 10, 30), kCanvasAntialiases ? 0.5f : 1.0f, 0.2f);
}

// ---------------------------------------------------------------------------
// Bounding boxes

// A hidden element keeps its geometry in its group's bounds; an element not
// displayed has none, whichever road sets the two.
TEST(SVGRenderCasesTest, AHiddenElementCountsInItsGroupsBoundsAndAnUndisplayedOneDoesNot) {
  struct TCase {
    const char* Name;
    const char16_t* Sheet;
    const char16_t* Extra;  // the attributes of the big rectangle
    float Left;             // of the group's bounds
  } cases[] = {
      {"visible", u"", u"", 10},
      {"hidden", u"", u"visibility='hidden'", 10},
      {"hidden by a rule", u"#big{visibility:hidden}", u"", 10},
      {"hidden in the style attribute", u"", u"style='visibility:hidden'", 10},
      {"not displayed", u"", u"display='none'", 40},
      {"not displayed by a rule", u"#big{display:none}", u"", 40},
      {"not displayed, then displayed by a rule", u"#big{display:inline}", u"display='none'", 10},
      {"hidden and not displayed", u"", u"visibility='hidden' display='none'", 40},
      {"display inherited from a displayed group", u"", u"display='inherit'", 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = NewDocument();
    doc->LoadFromText(String(u"<svg xmlns='http://www.w3.org/2000/svg'><style>") + c.Sheet +
                      u"</style><g id='g'><rect id='big' x='10' y='10' width='180' height='180' " + c.Extra +
                      u"/><rect x='40' y='40' width='120' height='120'/></g></svg>");
    TSVGElement* g = nullptr;
    ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"g", g));
    const TRectF bounds = static_cast<TSVGGraphicElement*>(g)->GetBoundsRect();
    EXPECT_FLOAT_EQ(bounds.Left, c.Left);
    EXPECT_FLOAT_EQ(bounds.Right, c.Left == 10 ? 190 : 160);
  }
  // Made visible through the API, an element not displayed counts again; a
  // copy keeps what it was.
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns='http://www.w3.org/2000/svg'><g id='g'><rect id='big' x='10' y='10' width='180' height='180' "
      u"display='none'/><rect x='40' y='40' width='120' height='120'/></g></svg>");
  TSVGElement *g = nullptr, *big = nullptr;
  ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"g", g));
  ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"big", big));
  auto* group = static_cast<TSVGGraphicElement*>(g);
  auto* rect = static_cast<TSVGGraphicElement*>(big);
  auto copy = NewDocument();
  copy->Assign(doc.get());
  TSVGElement* copied = nullptr;
  ASSERT_TRUE(copy->GetAllItems()->TryGetValue(u"g", copied));
  EXPECT_FLOAT_EQ(static_cast<TSVGGraphicElement*>(copied)->GetBoundsRect().Left, 40);
  EXPECT_FLOAT_EQ(group->GetBoundsRect().Left, 40);
  rect->SetVisible(true);
  EXPECT_FLOAT_EQ(group->GetBoundsRect().Left, 10);
  rect->SetVisible(false);
  EXPECT_FLOAT_EQ(group->GetBoundsRect().Left, 10);
}

// A bounding-box clip path on a group measures the hidden element too.
TEST(SVGRenderCasesTest, ABoundingBoxClipMeasuresHiddenElements) {
  const uint32_t kClipped = kCanvasClips ? kNone : kGreen;
  RunCases(
      {
          {"the disc fitted to the hidden square cuts the corners only",
           u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 200 200'><clipPath id='c' "
           u"clipPathUnits='objectBoundingBox'><circle cx='0.5' cy='0.5' r='0.45'/></clipPath><g clip-path='url(#c)'>"
           u"<rect x='10' y='10' width='180' height='180' visibility='hidden'/>"
           u"<rect x='40' y='40' width='120' height='120' fill='green'/></g></svg>",
           {{100, 45, kGreen}, {45, 100, kGreen}, {50, 50, kGreen}, {41, 41, kClipped}, {100, 100, kGreen}}},
      },
      200);
}

// ---------------------------------------------------------------------------
// The outermost svg of relative size

// Percentages in an outermost svg whose size is a percentage (and which has
// no viewBox) measure the rectangle it is drawn into, drawn after drawn.
TEST(SVGRenderCasesTest, ARelativeOutermostSvgMeasuresTheRectangleItIsDrawnInto) {
  RunCases(
      {
          {"a rectangle of 50 %",
           u"<svg xmlns='http://www.w3.org/2000/svg' width='100%' height='100%'>"
           u"<rect width='50%' height='50%' fill='blue'/></svg>",
           {{1, 1, kBlue}, {18, 18, kBlue}, {22, 22, kNone}, {30, 10, kNone}}},
          {"a stroke width of 10 % (of the normalised diagonal)",
           u"<svg xmlns='http://www.w3.org/2000/svg' width='100%' height='100%'>"
           u"<line x1='0' y1='20' x2='40' y2='20' stroke='blue' stroke-width='10%'/></svg>",
           {{20, 18, kBlue}, {20, 21, kBlue}, {20, 16, kNone}, {20, 24, kNone}}},
          {"an svg of half the width",
           u"<svg xmlns='http://www.w3.org/2000/svg' width='50%' height='100%'>"
           u"<rect width='100%' height='25%' fill='blue'/></svg>",
           {{18, 8, kBlue}, {22, 8, kNone}, {10, 12, kNone}}},
          {"a size in pixels is not relative",
           u"<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
           u"<rect width='50%' height='50%' fill='blue'/></svg>",
           // 20 x 20 stretched into 40 x 40: the rectangle of 10 is 20.
           {{18, 18, kBlue}, {22, 22, kNone}}},
      },
      40);
  // One document drawn into rectangles of other sizes follows each.
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100%' height='100%'>"
      u"<g><rect width='50%' height='50%' fill='blue'/></g></svg>");
  for (int size : {40, 80, 40}) {
    SCOPED_TRACE(size);
    TSVGTestSurface surface(size, size);
    DrawSVGWrapped(surface.Canvas(), doc.get(), TRectF(0, 0, float(size), float(size)), TSVGImageWrapMode::iwStretch, 1,
                   false);
    ExpectProbes(surface, {{size / 2 - 2, size / 2 - 2, kBlue}, {size / 2 + 2, size / 2 + 2, kNone}});
  }
}

// ---------------------------------------------------------------------------
// Unknown elements

// An unknown element is not drawn, but a use may reference what it holds,
// nested in further unknown elements too; the content a save keeps (as a
// defs) draws the same when read again. An unknown element that holds
// nothing known adds nothing.
TEST(SVGRenderCasesTest, AUseReferencesAnElementInsideAnUnknownElement) {
  const char16_t* texts[] = {
      u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='40' height='40'>"
      u"<foo><rect id='r' width='20' height='20' fill='blue'/></foo><use xlink:href='#r' x='10' y='10'/></svg>",
      u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='40' height='40'>"
      u"<g><foo><bar x='1'><rect id='r' width='20' height='20' fill='blue'/></bar></foo></g>"
      u"<use xlink:href='#r' x='10' y='10'/></svg>",
  };
  for (const char16_t* text : texts) {
    auto doc = NewDocument();
    doc->LoadFromText(text);
    System::TMemoryStream stream;
    doc->SaveToStream(&stream);
    stream.SetPosition(0);
    auto again = NewDocument();
    again->LoadFromStream(&stream);
    for (TSVGDocument* d : {doc.get(), again.get()}) {
      TSVGTestSurface surface(40, 40);
      DrawSVGWrapped(surface.Canvas(), d, TRectF(0, 0, 40, 40), TSVGImageWrapMode::iwStretch, 1, false);
      ExpectProbes(surface, {{5, 5, kNone}, {15, 15, kBlue}, {28, 28, kBlue}, {35, 35, kNone}});
    }
  }
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg xmlns='http://www.w3.org/2000/svg'><foo><bar/>text</foo><rect/></svg>");
  EXPECT_EQ(doc->Count(), 1);
}

// ---------------------------------------------------------------------------
// Conditional processing

// A systemLanguage names the user's language when it is the same tag or has
// the same primary subtag (en, en-US and en-GB are all English), in a switch
// and on an element alike; a user of another language, or of none, gets the
// switch's fallback and not the element.
TEST(SVGRenderCasesTest, SystemLanguageMatchesTheUsersLanguageByItsPrimaryTag) {
  constexpr uint32_t kRed = 0xFFFF0000;
  struct TCase {
    std::vector<String> User;
    const char16_t* Language;  // of the switch's first child and of the element
    uint32_t Top, Bottom;
  };
  const TCase cases[] = {
      {{u"en-US"}, u"en", kGreen, kBlue},
      {{u"en-US"}, u"en-US", kGreen, kBlue},
      {{u"en-US"}, u"en-GB", kGreen, kBlue},
      {{u"en-GB"}, u"en-US", kGreen, kBlue},
      {{u"en"}, u"en-GB", kGreen, kBlue},
      {{u"EN-us"}, u"en-gb", kGreen, kBlue},
      {{u"fr", u"en-AU"}, u"de, en", kGreen, kBlue},
      {{u"en-US"}, u"fr", kRed, kNone},
      {{u"en-US"}, u"e", kRed, kNone},
      {{u"x-en"}, u"x-fr", kRed, kNone},
      {{}, u"en", kRed, kNone},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(KxTest::Utf8(c.Language) + " for " + std::to_string(c.User.size()) + " user language(s), the first " +
                 (c.User.empty() ? std::string() : KxTest::Utf8(c.User[0])));
    KxTest::TFixedLanguages user(c.User);
    const String text = String(
                            u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><switch>"
                            u"<rect width='100' height='50' fill='green' systemLanguage='") +
                        c.Language +
                        u"'/><rect width='100' height='50' fill='red'/></switch>"
                        u"<rect y='50' width='100' height='50' fill='blue' systemLanguage='" +
                        c.Language + u"'/></svg>";
    TSVGTestSurface surface(100, 100);
    ASSERT_NO_THROW(DrawInto(text.c_str(), surface, 100));
    ExpectProbes(surface, {{50, 25, c.Top}, {50, 75, c.Bottom}});
  }
}
