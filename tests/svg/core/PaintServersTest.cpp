// Drawing with gradients and patterns, checked by pixels in both builds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/types/KxSVGUtils.Colors.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using SVGTest::ExpectProbes;
using SVGTest::Near;
using SVGTest::TProbe;
using SVGTest::TSVGTestSurface;
using System::TMatrix;
using System::TObjectPtr;
using System::TPointF;
using System::TRectF;

namespace {

// Probes expect this fully transparent value wherever nothing is painted, because TRendered and
// the other tests draw onto a surface that starts transparent; the top byte is alpha, as the
// opacity checks below read it with a shift by 24.
constexpr uint32_t kNone = 0x00000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// Formats a colour as eight upper-case hex digits for failure messages; sixteen characters hold
// the eight digits and the terminator.
std::string Hex(uint32_t C) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", unsigned(C));
  return text;
}

// A document read from Text and drawn at Scale on a transparent surface.
struct TRendered {
  // Declared before Surface, so both members exist before the constructor body loads and draws.
  TObjectPtr<TSVGDocument> Doc = NewDocument();
  TSVGTestSurface Surface;
  // Loading and drawing happen at construction; the draw area is W x H device pixels while the
  // matrix scales user space by Scale, so with W = 80 and Scale = 4 a 20-unit shape fills the
  // whole surface.
  TRendered(const char16_t* Text, int W = 100, int H = 100, float Scale = 1) : Surface(W, H) {
    Doc->LoadFromText(Text);
    Doc->Draw(TMatrix::CreateScaling(Scale, Scale), Surface.Canvas(), TRectF(0, 0, float(W), float(H)));
  }
  // Returns null both for an id that is not in the document and for an element of another type, so
  // callers cannot tell the two apart.
  template <class T = TSVGElement>
  T* Get(const char16_t* Id) {
    TSVGElement* e = nullptr;
    if (!Doc->GetAllItems()->TryGetValue(Id, e)) return nullptr;
    return dynamic_cast<T*>(e);
  }
  uint32_t Pixel(int X, int Y) { return Surface.Pixel(X, Y); }
};

// Adds an overload for TRendered beside the SVGTest one brought in by the using declaration; the
// call is qualified so it reaches the surface version instead of this one.
void ExpectProbes(TRendered& R, const std::vector<TProbe>& Probes) { SVGTest::ExpectProbes(R.Surface, Probes); }

// Every opaque pixel of a grid over the surface against the colour the
// gradient model gives at the pixel's centre in the user space of shape "s"
// (its own transform undone); at least MinSamples of them.
void ExpectMatchesModel(TRendered& R, int MinSamples = 20) {
  // Every case in the gradient test names its shape "s" and its gradient "g"; a case without them
  // fails here rather than sampling nothing.
  auto* shape = R.Get<TSVGGraphicElement>(u"s");
  auto* gradient = R.Get<TSVGCustomGradient>(u"g");
  ASSERT_TRUE(shape && gradient);
  // Maps device pixel centres back into the shape's user space, where ColorAt is evaluated; this
  // matches the drawing only because TRendered draws at scale 1 with the shapes directly under the
  // root svg.
  const TMatrix toUser = shape->GetMatrix().Inverse();
  // The box passed to ColorAt for gradients in bounding-box units, taken in the same user space as
  // the mapped points.
  const TRectF bbox = shape->GetBoundsRect();
  int samples = 0, wrong = 0;
  // A grid every 3 pixels from 1 to 97, 33 x 33 = 1089 points; starting at 1 and stopping at 97
  // keeps the four neighbours read below inside the 100 x 100 surface.
  for (int y = 1; y < 100; y += 3)
    for (int x = 1; x < 100; x += 3) {
      const uint32_t actual = R.Pixel(x, y);
      // Pixels outside the shape and partly covered ones have alpha below 0xFF and are never
      // compared.
      if ((actual >> 24) != 0xFF) continue;
      // An opaque pixel next to a transparent one is an edge: skipped.
      if ((R.Pixel(x - 1, y) >> 24) != 0xFF || (R.Pixel(x + 1, y) >> 24) != 0xFF || (R.Pixel(x, y - 1) >> 24) != 0xFF ||
          (R.Pixel(x, y + 1) >> 24) != 0xFF)
        continue;
      ++samples;
      // The model is asked at the pixel centre, hence the half-pixel offsets.
      const uint32_t expected = gradient->ColorAt(TPointF(x + 0.5f, y + 0.5f) * toUser, bbox);
      // Hard stops: the neighbouring pixels may take the other side.
      const uint32_t left = gradient->ColorAt(TPointF(x - 0.5f, y + 0.5f) * toUser, bbox);
      const uint32_t right = gradient->ColorAt(TPointF(x + 1.5f, y + 0.5f) * toUser, bbox);
      const uint32_t up = gradient->ColorAt(TPointF(x + 0.5f, y - 0.5f) * toUser, bbox);
      const uint32_t down = gradient->ColorAt(TPointF(x + 0.5f, y + 1.5f) * toUser, bbox);
      // Tolerance 12 for each comparison; only a pixel that matches none of the five counts as
      // wrong.
      if (!Near(actual, expected, 12) && !Near(actual, left, 12) && !Near(actual, right, 12) && !Near(actual, up, 12) &&
          !Near(actual, down, 12)) {
        // Every mismatch is counted, but only the first five are reported, which keeps the output
        // readable when a whole case is off.
        if (++wrong <= 5)
          ADD_FAILURE() << "at (" << x << ", " << y << "): " << Hex(actual) << ", expected " << Hex(expected);
      }
    }
  // Guards against a case passing because hardly any opaque interior pixel was drawn.
  EXPECT_GE(samples, MinSamples);
  EXPECT_EQ(wrong, 0);
}

// Wraps a body in a 100 x 100 root svg that declares the SVG and xlink namespaces, so xlink:href
// attributes in the bodies are read.
std::u16string Svg(const std::u16string& Body) {
  return u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='100' "
         u"height='100'>" +
         Body + u"</svg>";
}

// Red at offset 0 and blue at offset 1, shared by most gradient and paint cases.
const std::u16string kStops = u"<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>";

}  // namespace

// ---------------------------------------------------------------------------
// Gradients

TEST(PaintGradient, DrawsWhatTheModelSaysForEverySpreadUnitAndTransform) {
  struct TCase {
    const char* Name;
    std::u16string Body;
  };
  // Each case covers one spread method, unit system, transform or stop arrangement; all are
  // checked against the same model by ExpectMatchesModel.
  const std::vector<TCase> cases = {
      {"linear pad", u"<linearGradient id='g' x1='0.3' x2='0.6'>" + kStops +
                         u"</linearGradient><rect id='s' x='5' y='5' width='90' height='90' fill='url(#g)'/>"},
      {"linear reflect", u"<linearGradient id='g' x1='0.3' x2='0.45' spreadMethod='reflect'>" + kStops +
                             u"</linearGradient><rect id='s' x='5' y='5' width='90' height='90' fill='url(#g)'/>"},
      {"linear repeat", u"<linearGradient id='g' x1='0.3' y1='0.1' x2='0.45' y2='0.3' spreadMethod='repeat'>" + kStops +
                            u"</linearGradient><rect id='s' x='5' y='5' width='90' height='90' fill='url(#g)'/>"},
      {"linear user space on a rotated shape",
       u"<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='20' y1='0' x2='60' y2='10' "
       u"gradientTransform='skewX(20)' spreadMethod='reflect'>" +
           kStops +
           u"</linearGradient><rect id='s' x='20' y='20' width='60' height='60' "
           u"transform='rotate(30 50 50)' fill='url(#g)'/>"},
      {"linear on a skewed shape", u"<linearGradient id='g' x2='0.5' y2='0.5' spreadMethod='repeat'>" + kStops +
                                       u"</linearGradient><rect id='s' x='10' y='10' width='50' height='80' "
                                       u"transform='skewX(20)' fill='url(#g)'/>"},
      {"linear vertical, the shape partly off the surface",
       u"<linearGradient id='g' x2='0' y2='0.4' spreadMethod='reflect'>" + kStops +
           u"</linearGradient><rect id='s' x='-40' y='-30' width='130' height='120' fill='url(#g)'/>"},
      {"linear vector far longer than the shape",
       u"<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='-200000' x2='200000' y2='70000'>" + kStops +
           u"</linearGradient><rect id='s' x='5' y='5' width='90' height='90' fill='url(#g)'/>"},
      {"linear stroke", u"<linearGradient id='g' x1='0.2' x2='0.5' spreadMethod='repeat'>" + kStops +
                            u"</linearGradient><rect id='s' x='20' y='20' width='60' height='50' fill='none' "
                            u"stroke='url(#g)' stroke-width='18'/>"},
      {"linear slanted stroke with three stops",
       u"<linearGradient id='g' x1='0.1' y1='0.2' x2='0.7' y2='0.9'><stop offset='0' stop-color='red'/>"
       u"<stop offset='0.4' stop-color='lime'/><stop offset='1' stop-color='blue'/></linearGradient>"
       u"<rect id='s' x='20' y='20' width='60' height='50' transform='rotate(-25 50 50)' fill='none' "
       u"stroke='url(#g)' stroke-width='18'/>"},
      {"radial pad with focus",
       u"<radialGradient id='g' r='0.3' fx='0.35' fy='0.4'>" + kStops +
           u"</radialGradient><rect id='s' x='5' y='5' width='90' height='90' fill='url(#g)'/>"},
      {"radial reflect", u"<radialGradient id='g' r='0.2' fx='0.45' spreadMethod='reflect'>" + kStops +
                             u"</radialGradient><rect id='s' x='5' y='5' width='90' height='90' fill='url(#g)'/>"},
      {"radial repeat on a skewed ellipse",
       u"<radialGradient id='g' cx='0.4' r='0.15' spreadMethod='repeat' gradientTransform='rotate(20)'>" + kStops +
           u"</radialGradient><ellipse id='s' cx='45' cy='50' rx='35' ry='45' transform='skewY(10)' fill='url(#g)'/>"},
      {"radial user space, focus outside the circle",
       u"<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='50' cy='50' r='20' fx='90' fy='50' "
       u"spreadMethod='repeat'>" +
           kStops + u"</radialGradient><rect id='s' x='5' y='5' width='90' height='90' fill='url(#g)'/>"},
      {"stops out of order",
       u"<linearGradient id='g'><stop offset='0.6' stop-color='red'/>"
       u"<stop offset='0.3' stop-color='blue'/><stop offset='1' stop-color='lime'/>"
       u"</linearGradient><rect id='s' x='5' y='5' width='90' height='90' fill='url(#g)'/>"},
      {"href chain", u"<linearGradient id='base'>" + kStops +
                         u"</linearGradient><linearGradient id='mid' xlink:href='#base' x2='0.25'/>"
                         u"<linearGradient id='g' xlink:href='#mid' spreadMethod='reflect'/>"
                         u"<rect id='s' x='5' y='5' width='90' height='90' fill='url(#g)'/>"},
      {"stroke", u"<radialGradient id='g' r='0.3' spreadMethod='reflect'>" + kStops +
                     u"</radialGradient><circle id='s' cx='50' cy='50' r='35' fill='none' stroke='url(#g)' "
                     u"stroke-width='16'/>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Holds the buffer that c_str() points into while TRendered loads it.
    const std::u16string text = Svg(c.Body);
    TRendered r(text.c_str());
    ExpectMatchesModel(r);
  }
}

TEST(PaintGradient, SpreadMethodsOutsideTheVector) {
  // The vector covers x 0..20 of a 100 wide box; x = 26.5 is t = 1.325.
  struct TCase {
    const char16_t* Spread;
    // The colour expected at pixel (26, 50), beyond the vector's end.
    uint32_t At26;
  };
  // Pad keeps the end colour; reflect and repeat give the same mix of red and blue with the two
  // channels swapped, the repeat mostly red and the reflect mostly blue; x 0 is red for all three.
  for (const TCase& c : {TCase{u"pad", kBlue}, TCase{u"reflect", 0xFF5900A6}, TCase{u"repeat", 0xFFA60059}}) {
    SCOPED_TRACE(System::StringToUTF8(c.Spread));
    const std::u16string text =
        Svg(u"<linearGradient id='g' x2='0.2' spreadMethod='" + std::u16string(c.Spread) + u"'>" + kStops +
            u"</linearGradient><rect x='0' y='0' width='100' height='100' fill='url(#g)'/>");
    TRendered r(text.c_str());
    ExpectProbes(r, {{0, 50, kRed}, {26, 50, c.At26}});
  }
}

TEST(PaintGradient, PercentagesAndUnitsOfUserSpaceCoordinates) {
  // 50% of the 100 wide viewport, and 25mm (94.5 px).
  TRendered r(Svg(u"<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='50%' x2='25mm'>" + kStops +
                  u"</linearGradient><rect width='100' height='100' fill='url(#g)'/>")
                  .c_str());
  // Before x1 = 50 the pad spread gives the first stop, so 30 and 49 are red; 97 lies past 94.5
  // and is blue.
  ExpectProbes(r, {{30, 50, kRed}, {49, 50, kRed}, {97, 50, kBlue}});
}

TEST(PaintGradient, StopColourInheritAndCurrentColor) {
  // The first stop inherits lime and opacity 0.5 from the gradient; the second takes currentColor
  // from the gradient's color; gradient h takes red from its enclosing group.
  TRendered r(Svg(u"<linearGradient id='g' stop-color='lime' stop-opacity='0.5' color='blue'>"
                  u"<stop offset='0' stop-color='inherit' stop-opacity='inherit'/>"
                  u"<stop offset='1' stop-color='currentColor'/></linearGradient>"
                  u"<g color='red'><linearGradient id='h'><stop stop-color='currentColor'/></linearGradient></g>")
                  .c_str());
  const auto stops = r.Get<TSVGCustomGradient>(u"g")->GetStops();
  ASSERT_EQ(stops.size(), 2u);
  // Half-alpha lime, compared loosely because 0.5 opacity need not round exactly to 0x80.
  EXPECT_TRUE(Near(stops[0].Color, 0x8000FF00, 1)) << Hex(stops[0].Color);
  EXPECT_EQ(stops[1].Color, kBlue);
  EXPECT_EQ(r.Get<TSVGCustomGradient>(u"h")->GetStops().at(0).Color, kRed);
}

// A single red stop under fill-opacity 0.5, a gradient without stops, an href cycle, and lines
// whose boxes decide whether the bounding-box gradient or the blue fallback paints.
TEST(PaintGradient, OpacityFillOpacityAndEmptyCases) {
  TRendered r(Svg(u"<linearGradient id='g'><stop stop-color='red'/></linearGradient>"
                  u"<linearGradient id='none'/>"
                  u"<linearGradient id='c1' xlink:href='#c2'/><linearGradient id='c2' xlink:href='#c1'/>"
                  u"<rect x='0' y='0' width='50' height='50' fill='url(#g)' fill-opacity='0.5'/>"
                  u"<rect x='50' y='0' width='50' height='50' fill='url(#none)'/>"
                  u"<rect x='0' y='50' width='50' height='50' fill='url(#c1)'/>"
                  // bounding-box units over a line without height: the
                  // fallback; a line drawn backwards has its box all the same
                  u"<line x1='55' y1='70' x2='95' y2='70' stroke='url(#g) blue' stroke-width='6'/>"
                  u"<line x1='95' y1='95' x2='55' y2='80' stroke='url(#g) blue' stroke-width='6'/>")
                  .c_str());
  // The horizontal line has a box without height and shows the blue fallback at (75, 70); the
  // slanted line passes y 87.5 at x 75, has a box with area and paints the single red stop at (75,
  // 88).
  ExpectProbes(r, {{25, 25, 0x80FF0000}, {75, 25, kNone}, {25, 75, kNone}, {75, 70, kBlue}, {75, 88, kRed}});
}

// The group fills with a gradient defined inside it, and its rectangle inherits that fill; drawing
// must still end and paint the ramp from red to blue.
TEST(PaintGradient, AnAncestorPaintingWithTheGradientEnds) {
  TRendered r(Svg(u"<g fill='url(#g)'><defs><linearGradient id='g'>" + kStops +
                  u"</linearGradient></defs><rect width='100' height='100'/></g>")
                  .c_str());
  ExpectProbes(r, {{1, 50, kRed}, {98, 50, kBlue}});
}

// ---------------------------------------------------------------------------
// Patterns

TEST(PaintPattern, TilesByUnitsOffsetAndViewBox) {
  struct TCase {
    const char* Name;
    const char16_t* Pattern;
    std::vector<TProbe> Probes;
  };
  // Every pattern is named "p" and fills a 100 x 100 rectangle; for example bounding-box units
  // make a 25 x 50 tile, so (28, 3) falls in the red corner of the second tile and (3, 43) in the
  // empty lower part of the first.
  const std::vector<TCase> cases = {
      {"user space",
       u"<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20'>"
       u"<rect width='10' height='10' fill='red'/></pattern>",
       {{5, 5, kRed}, {15, 15, kNone}, {25, 25, kRed}, {35, 5, kNone}, {85, 65, kRed}}},
      {"offset tile",
       u"<pattern id='p' patternUnits='userSpaceOnUse' x='5' y='5' width='20' height='20'>"
       u"<rect width='10' height='10' fill='red'/></pattern>",
       {{7, 7, kRed}, {3, 3, kNone}, {27, 27, kRed}, {20, 7, kNone}}},
      {"bounding box units",
       u"<pattern id='p' width='0.25' height='0.5'><rect width='10' height='10' fill='red'/></pattern>",
       {{3, 3, kRed}, {15, 15, kNone}, {28, 3, kRed}, {3, 53, kRed}, {3, 43, kNone}}},
      {"bounding box content",
       u"<pattern id='p' width='0.5' height='0.5' patternContentUnits='objectBoundingBox'>"
       u"<rect width='0.25' height='0.1' fill='red'/></pattern>",
       {{20, 5, kRed}, {30, 5, kNone}, {20, 15, kNone}, {70, 55, kRed}}},
      {"view box",
       u"<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20' viewBox='0 0 2 2'>"
       u"<rect width='1' height='1' fill='red'/></pattern>",
       {{5, 5, kRed}, {15, 5, kNone}, {45, 45, kRed}}},
      {"view box with aspect ratio",
       u"<pattern id='p' patternUnits='userSpaceOnUse' width='40' height='20' viewBox='0 0 2 2' "
       u"preserveAspectRatio='xMaxYMid meet'><rect width='1' height='1' fill='red'/></pattern>",
       {{25, 5, kRed}, {5, 5, kNone}, {35, 5, kNone}, {65, 25, kRed}}},
  };
  // In the aspect-ratio case the 2 x 2 view box meets a 40 x 20 tile at scale 10, so the content
  // is 20 wide and shifted right by 20: red at x 20..30, and (65, 25) lands at local (25, 5) of
  // the next tile.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::u16string text = Svg(std::u16string(c.Pattern) + u"<rect width='100' height='100' fill='url(#p)'/>");
    TRendered r(text.c_str());
    ExpectProbes(r, c.Probes);
  }
}

TEST(PaintPattern, PatternTransformTurnsTheLatticeAcrossTileEdges) {
  // Horizontal stripes 5 high every 10, turned a quarter: vertical stripes
  // at x 5..10 modulo 10, whatever y.
  TRendered r(Svg(u"<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='10' "
                  u"patternTransform='rotate(90)'><rect width='20' height='5' fill='red'/></pattern>"
                  u"<rect width='100' height='100' fill='url(#p)'/>")
                  .c_str());
  // Each x from 7 to 97 in steps of 10 lies in a red stripe and x - 5 in a gap, checked at four
  // heights.
  std::vector<TProbe> probes;
  for (int x = 7; x < 100; x += 10)
    for (int y : {3, 31, 57, 96}) {
      probes.push_back({x, y, kRed});
      probes.push_back({x - 5, y, kNone});
    }
  ExpectProbes(r, probes);
}

TEST(PaintPattern, FollowsTheShapesTransform) {
  // A skewed shape carries its tiles along: the tile's corner moves with it.
  TRendered r(Svg(u"<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20'>"
                  u"<rect width='10' height='10' fill='red'/></pattern>"
                  u"<rect width='50' height='50' transform='translate(10 10) scale(2)' fill='url(#p)'/>")
                  .c_str());
  // The shape's translate(10 10) scale(2) makes 20-unit tiles 40 pixels wide from x 10, red over
  // 10..30 and 50..70, so (35, 15) is empty and (5, 5) lies outside the shape.
  ExpectProbes(r, {{15, 15, kRed}, {25, 25, kRed}, {35, 15, kNone}, {55, 55, kRed}, {5, 5, kNone}});
}

TEST(PaintPattern, TileIsRenderedAtDeviceResolution) {
  // Half a user unit of content, drawn four times larger: sharp, not blurred.
  TRendered r(Svg(u"<pattern id='p' patternUnits='userSpaceOnUse' width='4' height='4'>"
                  u"<rect x='1' y='1' width='0.5' height='0.5' fill='red'/></pattern>"
                  u"<rect width='20' height='20' fill='url(#p)'/>")
                  .c_str(),
              80, 80, 4);
  // At scale 4 a tile is 16 pixels and its content covers pixels 4..6, so 4 and 5 are red and 3
  // and 6 empty; the next tile repeats it at 20..22.
  ExpectProbes(r, {{5, 5, kRed}, {4, 4, kRed}, {6, 6, kNone}, {3, 3, kNone}, {21, 21, kRed}, {22, 22, kNone}});
}

TEST(PaintPattern, HrefChainsGiveAttributesAndContent) {
  // p takes units, size and content from base and overrides only x, so red runs over x 10..20
  // modulo 20 and y 0..10 modulo 20.
  TRendered r(Svg(u"<pattern id='base' patternUnits='userSpaceOnUse' width='20' height='20'>"
                  u"<rect width='10' height='10' fill='red'/></pattern>"
                  u"<pattern id='p' xlink:href='#base' x='10'/>"
                  u"<rect width='100' height='100' fill='url(#p)'/>")
                  .c_str());
  ExpectProbes(r, {{15, 5, kRed}, {5, 5, kNone}, {35, 25, kRed}});
}

TEST(PaintPattern, NestedPatternsAndStrokes) {
  TRendered r(Svg(u"<pattern id='inner' patternUnits='userSpaceOnUse' width='4' height='4'>"
                  u"<rect width='2' height='4' fill='blue'/></pattern>"
                  u"<pattern id='p' patternUnits='userSpaceOnUse' width='40' height='40'>"
                  u"<rect width='20' height='20' fill='url(#inner)'/></pattern>"
                  u"<rect width='100' height='60' fill='url(#p)'/>"
                  u"<line x1='0' y1='80' x2='100' y2='80' stroke='url(#inner)' stroke-width='10'/>")
                  .c_str());
  // Stripes 2 wide every 4 from the inner pattern fill the 20 x 20 corner of each 40-unit tile;
  // (41, 41) is local (1, 1) in the next tile; the stroke covers y 75..85, so y 90 is empty.
  ExpectProbes(r, {{1, 1, kBlue},
                   {3, 1, kNone},
                   {25, 5, kNone},
                   {41, 41, kBlue},
                   {43, 41, kNone},
                   {1, 80, kBlue},
                   {3, 80, kNone},
                   {1, 90, kNone}});
}

TEST(PaintPattern, FailureCasesEndWithoutACrash) {
  // A pattern whose content paints with the pattern itself, a cycle of
  // hrefs (no tile: the fallback), a huge tile, a tile without area (the
  // fallback), an href to a non-pattern.
  TRendered r(Svg(u"<pattern id='self' patternUnits='userSpaceOnUse' width='20' height='20'>"
                  u"<rect width='10' height='10' fill='url(#self)'/><rect x='10' width='10' height='10' "
                  u"fill='red'/></pattern>"
                  u"<pattern id='c1' xlink:href='#c2'/><pattern id='c2' xlink:href='#c1'/>"
                  u"<pattern id='huge' patternUnits='userSpaceOnUse' width='100000' height='100000'>"
                  u"<rect width='100000' height='100000' fill='red'/></pattern>"
                  u"<pattern id='flat' width='0' height='0.5'><rect width='10' height='10' fill='red'/></pattern>"
                  u"<pattern id='odd' xlink:href='#t' width='1' height='1'/><title id='t'>x</title>"
                  u"<rect width='40' height='40' fill='url(#self)'/>"
                  u"<rect x='50' width='40' height='40' fill='url(#c1) blue'/>"
                  u"<rect y='50' width='40' height='40' fill='url(#huge)'/>"
                  u"<rect x='50' y='50' width='20' height='40' fill='url(#flat) blue'/>"
                  u"<rect x='70' y='50' width='20' height='40' fill='url(#odd)'/>")
                  .c_str());
  // The self-referencing half of the tile paints nothing while its red half shows; the cycle and
  // the flat tile give the blue fallback; the huge tile paints red; the href to a title paints
  // nothing.
  ExpectProbes(r, {{15, 5, kRed}, {5, 5, kNone}, {60, 20, kBlue}, {20, 70, kRed}, {60, 70, kBlue}, {80, 70, kNone}});
}

TEST(PaintPattern, FallbackColourWhereTheServerGivesNothing) {
  // A missing server or a tile without area paints the fallback colour, or
  // nothing without one.
  TRendered r(Svg(u"<pattern id='empty' width='0' height='1'><rect width='1' height='1' fill='red'/></pattern>"
                  u"<rect width='50' height='50' fill='url(#missing) blue'/>"
                  u"<rect x='50' width='50' height='50' fill='url(#empty) blue'/>"
                  u"<rect y='50' width='50' height='50' fill='none' stroke='url(#empty) blue' stroke-width='4'/>"
                  // without a fallback: nothing
                  u"<rect x='50' y='50' width='25' height='50' fill='url(#missing)'/>"
                  u"<rect x='75' y='50' width='25' height='50' fill='url(#empty)'/>")
                  .c_str());
  // The stroke 4 wide on the left edge covers x -2..2, so (0, 75) is blue while the interior at
  // (25, 75), with fill none, stays empty.
  ExpectProbes(r,
               {{25, 25, kBlue}, {75, 25, kBlue}, {0, 75, kBlue}, {25, 75, kNone}, {60, 75, kNone}, {90, 75, kNone}});
}

TEST(PaintServers, ADisabledElementPaintsItsGradientInGrey) {
  // Fill and stroke gradients turn grey as solid paint does, unless the
  // handler keeps the colours; a pattern tile keeps its colours.
  const auto grey = [](uint32_t C) { return SVGColorToGrayscale(C); };
  // Each document is drawn once without a disable handler and once with one that clears DoDefault.
  for (bool handled : {false, true}) {
    SCOPED_TRACE(handled);
    auto doc = NewDocument();
    doc->LoadFromText(Svg(u"<linearGradient id='g'>" + kStops +
                          u"</linearGradient>"
                          u"<pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse'>"
                          u"<rect width='10' height='10' fill='red'/></pattern>"
                          u"<rect id='a' width='100' height='40' fill='url(#g)'/>"
                          u"<rect id='b' x='10' y='55' width='80' height='10' fill='none' stroke='url(#g)' "
                          u"stroke-width='10'/>"
                          u"<rect id='c' y='80' width='100' height='20' fill='url(#p)'/>"));
    for (const char16_t* id : {u"a", u"b", u"c"}) {
      TSVGElement* e = nullptr;
      ASSERT_TRUE(doc->GetAllItems()->TryGetValue(id, e));
      // All three rectangles are disabled before drawing, so the gradient fill, the gradient
      // stroke and the pattern fill all go the disabled way.
      e->SetEnabled(false);
    }
    if (handled)
      doc->SetOnDisableAppearance(
          [](System::TObject*, TMatrix&, TSVGCanvas*, TRectF&, bool& DoDefault) { DoDefault = false; });
    TSVGTestSurface surface(100, 100);
    doc->Draw(TMatrix::Identity(), surface.Canvas(), TRectF(0, 0, 100, 100));
    // The gradient ends at x 2 and 97, on the fill and on the stroke, are grey unless handled; the
    // pattern probe is red in both rounds.
    const std::vector<TProbe> probes = {{2, 20, handled ? kRed : grey(kRed)},
                                        {97, 20, handled ? kBlue : grey(kBlue)},
                                        {7, 60, handled ? kRed : grey(kRed)},
                                        {93, 60, handled ? kBlue : grey(kBlue)},
                                        {50, 90, kRed}};
    for (const TProbe& p : probes)
      EXPECT_TRUE(Near(surface.Pixel(p.X, p.Y), p.Color))
          << "at (" << p.X << ", " << p.Y << "): " << Hex(surface.Pixel(p.X, p.Y)) << ", expected " << Hex(p.Color);
  }
}

TEST(PaintPattern, AFallbackColourSurvivesSaving) {
  // Written back after its reference, in attributes and in style
  // declarations alike, so the saved file paints as the first did.
  auto doc = NewDocument();
  doc->LoadFromText(
      Svg(u"<rect id='a' width='50' height='50' fill='url(#missing) blue'/>"
          u"<rect id='b' x='50' width='50' height='50' style='fill:url(#gone) blue'/>"
          u"<rect id='c' y='50' width='50' height='50' fill='none' stroke='url(#nil) blue' "
          u"stroke-width='4'/>"
          u"<rect id='d' x='50' y='50' width='50' height='50' fill='url(#missing)'/>"));
  System::TMemoryStream stream;
  doc->SaveToStream(&stream);
  // The saved stream is read back as its raw bytes, which the loader below takes as UTF-8.
  const std::string text(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize()));
  // The closing quote in the last string tells d's value apart from a's, which carries a fallback:
  // d must be written back without one.
  for (const char* written :
       {"fill=\"url(#missing) blue\"", "fill:url(#gone) blue", "stroke=\"url(#nil) blue\"", "fill=\"url(#missing)\" x"})
    EXPECT_NE(text.find(written), std::string::npos) << written << " in " << text;
  // Reloaded from the saved text, the same probes must hold, with d still painting nothing at (75,
  // 75).
  TRendered r(System::UTF8ToString(text).c_str());
  ExpectProbes(r, {{25, 25, kBlue}, {75, 25, kBlue}, {0, 75, kBlue}, {25, 75, kNone}, {75, 75, kNone}});
}

TEST(PaintPattern, AttributesRoundTrip) {
  auto doc = NewDocument();
  doc->LoadFromText(
      Svg(u"<pattern id='p' x='10%' y='2' width='0.5' height='3mm' patternUnits='userSpaceOnUse' "
          u"patternContentUnits='objectBoundingBox' patternTransform='translate(1 2)' "
          u"xlink:href='#q'/>"));
  System::TMemoryStream stream;
  doc->SaveToStream(&stream);
  const std::string text(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize()));
  auto copy = NewDocument();
  copy->LoadFromText(System::UTF8ToString(text));
  TSVGElement* e = nullptr;
  ASSERT_TRUE(copy->GetAllItems()->TryGetValue(u"p", e));
  auto* p = dynamic_cast<TSVGPattern*>(e);
  ASSERT_NE(p, nullptr) << text;
  // patternUnits userSpaceOnUse and patternContentUnits objectBoundingBox must both survive the
  // round trip.
  EXPECT_FALSE(p->GetBoundingBoxUnits());
  EXPECT_TRUE(p->GetContentBoundingBoxUnits());
  EXPECT_EQ(p->GetPatternTransform(), TMatrix::CreateTranslation(1, 2));
  // The stored reference has no leading '#'.
  EXPECT_EQ(p->GetHref(), u"q");
  // With user-space units the tile ignores the 10 x 10 box: x is 10% of the 200-wide viewport, 20;
  // y is 2; width 0.5 user units; height 3mm, about 3 x 3.78 = 11.34.
  const TRectF tile = p->GetTileRect(TRectF(0, 0, 10, 10), TRectF(0, 0, 200, 100));
  EXPECT_NEAR(tile.Left, 20, 1e-3);
  EXPECT_NEAR(tile.Top, 2, 1e-3);
  EXPECT_NEAR(tile.Width(), 0.5, 1e-3);
  EXPECT_NEAR(tile.Height(), 3 * 3.78, 1e-2);
}
