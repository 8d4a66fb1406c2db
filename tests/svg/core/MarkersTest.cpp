/*
 * Tests how shape markers are drawn, oriented, scaled, clipped, hit-tested, read from XML, written
 * back and copied. TMarkerScene builds one document holding a blue marker "m" and a shape with a
 * fully transparent stroke, so any blue pixel can only come from marker content. Most tests set
 * marker URIs on the shape, draw it onto a 100 × 100 TSVGTestSurface and probe pixel colours.
 * Where content spills past the marker viewport, kCanvasClips decides whether the spilled pixels
 * are expected blue or empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/PaintServers.h"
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

// Per build: the FMX canvas clips nothing, so marker overflow shows.
constexpr bool kCanvasClips = !SVGIsFmxBuild;

// Colour expected wherever no marker paints: the shape's own stroke uses this same fully
// transparent value, so it never shows up in a probe.
constexpr uint32_t kNone = 0x00000000;
// Opaque blue given to the marker's brush, so it is what marker content paints with in every
// drawing test.
constexpr uint32_t kBlue = 0xFF0000FF;

// A document with a marker "m" read from MarkerXml (its content blue) and a
// shape read from ShapeXml that names it at StartEnd and mid vertices as
// the flags say; the shape has no fill and a stroke of width StrokeWidth
// that paints nothing visible (fully transparent).
struct TMarkerScene {
  // Marker and Shape are plain pointers to elements added to Doc, which is held by the TObjectPtr.
  TObjectPtr<TSVGDocument> Doc = NewDocument();
  TSVGMarker* Marker = nullptr;
  TSVGGraphicElement* Shape = nullptr;
  // The marker is added to the document before the group, so it is document item 0;
  // AMarkerNeverDrawsWhereItStands relies on that. Its ID is set after loading, so the marker XML
  // needs no id.
  TMarkerScene(const char16_t* MarkerXml, const char16_t* ShapeXml, float StrokeWidth = 1) {
    Marker = New<TSVGMarker>(Doc.get());
    Doc->Add(Marker);
    auto mxml = ParseXml(MarkerXml);
    Marker->LoadFromXML(mxml.Node);
    Marker->SetID(u"m");
    // Fill inheritance is switched off before the colour is set, so the marker's own blue brush is
    // what its content paints with.
    Marker->SetInherited(P::ipFill, false);
    Marker->GetBrush()->SetColor(TSVGColor(kBlue));
    auto* group = New<TSVGGroup>(Doc.get());
    Doc->Add(group);
    auto sxml = ParseXml(ShapeXml);
    group->LoadFromXML(sxml.Node);
    // ShapeXml wraps the shape in a <g>, so the group reads that <g> and the shape is its first
    // child; the cast assumes that child is a graphic element.
    Shape = static_cast<TSVGGraphicElement*>(group->GetItem(0));
    Shape->SetInherited(P::ipFill, false);
    Shape->GetBrush()->SetKind(SVGBrushKindNone);
    // Stroke and stroke width come from the shape itself, so the pen settings below apply; the
    // width still drives strokeWidth marker units.
    for (P p : {P::ipStroke, P::ipStrokeWidth}) Shape->SetInherited(p, false);
    Shape->GetPen()->SetKind(SVGBrushKindSolid);
    Shape->GetPen()->SetColor(TSVGColor(0x00000000));
    Shape->GetPen()->SetThickness(StrokeWidth);
  }
  // The shape is drawn directly with no transform and a full 100 × 100 clip, so its markers are
  // painted as part of the shape.
  void Draw(TSVGTestSurface& Surface) { Shape->Draw(TMatrix::Identity(), Surface.Canvas(), TRectF(0, 0, 100, 100)); }
};

// A square of 4 around the reference point (2, 2), in user units.
const char16_t* kDot =
    u"<marker refX='2' refY='2' markerWidth='4' markerHeight='4' markerUnits='userSpaceOnUse'>"
    u"<path d='M0 0 H4 V4 H0 Z'/></marker>";
// A bar from the reference point along +x: 8 long, 2 wide.
const char16_t* kBar =
    u"<marker refX='0' refY='1' markerWidth='8' markerHeight='2' markerUnits='userSpaceOnUse' orient='auto'>"
    u"<path d='M0 0 H8 V2 H0 Z'/></marker>";

}  // namespace

// With kDot's 4 × 4 square centred on each vertex, vertex probes are blue, while probes midway
// along segments, such as (35, 50) on the polyline, lie far outside any square and stay empty.
TEST(SVGMarkersTest, StartMidAndEndMarkersSitOnTheVertices) {
  const struct {
    const char* Name;
    const char16_t* Shape;
    std::vector<TProbe> Probes;
  } cases[] = {
      {"polyline",
       u"<g><polyline points='20,50 50,50 50,80'/></g>",
       {{20, 50, kBlue}, {50, 50, kBlue}, {50, 80, kBlue}, {35, 50, kNone}, {50, 65, kNone}}},
      {"path with a curve",
       u"<g><path d='M20 20 C40 20 60 40 60 60 L90 60'/></g>",
       {{20, 20, kBlue}, {60, 60, kBlue}, {90, 60, kBlue}, {40, 20, kNone}, {60, 40, kNone}}},
      {"line", u"<g><line x1='10' y1='90' x2='90' y2='90'/></g>", {{10, 90, kBlue}, {90, 90, kBlue}, {50, 90, kNone}}},
      {"polygon",
       u"<g><polygon points='10,10 40,10 40,40'/></g>",
       {{10, 10, kBlue}, {40, 10, kBlue}, {40, 40, kBlue}, {25, 25, kNone}}},
  };
  // Each case gets its own scene and surface, so no pixels carry over between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMarkerScene scene(kDot, c.Shape);
    scene.Shape->SetMarkerStartURI(u"m");
    scene.Shape->SetMarkerMidURI(u"m");
    scene.Shape->SetMarkerEndURI(u"m");
    TSVGTestSurface surface(100, 100);
    scene.Draw(surface);
    ExpectProbes(surface, c.Probes);
  }
}

// The kBar bar is 8 long and spans y ±1 around the vertex (50, 80). Turned 90° it covers (50, 84);
// at 0 it covers (54, 80); at π it covers (46, 80).
TEST(SVGMarkersTest, OrientTurnsTheContentAboutTheReferencePoint) {
  const struct {
    const char* Name;
    bool Auto;
    float Angle;
    std::vector<TProbe> Probes;
  } cases[] = {
      // A downward segment: auto turns the bar to point down from (50, 80).
      {"auto", true, 0, {{50, 84, kBlue}, {54, 80, kNone}}},
      {"fixed 0", false, 0, {{54, 80, kBlue}, {50, 84, kNone}}},
      {"fixed 180", false, float(M_PI), {{46, 80, kBlue}, {54, 80, kNone}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMarkerScene scene(kBar, u"<g><path d='M50 20 L50 80'/></g>");
    // This overrides the orient='auto' read from kBar; the Angle, in radians, only matters when
    // Auto is false.
    scene.Marker->SetAutomaticOrientation(c.Auto);
    scene.Marker->SetOrientation(c.Angle);
    scene.Shape->SetMarkerEndURI(u"m");
    TSVGTestSurface surface(100, 100);
    scene.Draw(surface);
    ExpectProbes(surface, c.Probes);
  }
}

// A start marker looks past the points that coincide with the first one.
TEST(SVGMarkersTest, AutoOrientedMarkersSkipSegmentsWithoutDirection) {
  // The first segment has zero length, so the start direction must come from the next distinct
  // point, which is +x: the bar then covers (52, 50), whereas a downward bar would cover (50, 52).
  TMarkerScene scene(kBar, u"<g><path d='M50 50 L50 50 L90 50'/></g>");
  scene.Shape->SetMarkerStartURI(u"m");
  TSVGTestSurface surface(100, 100);
  scene.Draw(surface);
  ExpectProbes(surface, {{52, 50, kBlue}, {50, 52, kNone}});
}

TEST(SVGMarkersTest, StrokeWidthUnitsScaleTheViewportAndTheViewBoxMapsIntoIt) {
  // viewBox 0 0 10 10 into markerWidth 3 × stroke width 4: a 12 × 12
  // viewport at the vertex (80, 50); the content overflows to 20 × 20.
  const char16_t* marker =
      u"<marker viewBox='0 0 10 10' markerWidth='3' markerHeight='3'><path d='M0 0 H20 V20 H0 Z'/></marker>";
  // Stroke width 4 makes the viewport 12 × 12, and the 10-unit viewBox maps into it at a scale of
  // 1.2. The 20-unit square therefore reaches (104, 74), and (96, 56) lies past the viewport edge
  // at x 92.
  TMarkerScene scene(marker, u"<g><path d='M20 50 L80 50'/></g>", 4);
  scene.Shape->SetMarkerEndURI(u"m");
  TSVGTestSurface surface(100, 100);
  scene.Draw(surface);
  ExpectProbes(surface, {{82, 52, kBlue}, {90, 60, kBlue}, {78, 52, kNone}, {96, 56, kCanvasClips ? kNone : kBlue}});
}

TEST(SVGMarkersTest, WithoutViewBoxStrokeWidthUnitsScaleTheContent) {
  // markerWidth 3 x stroke width 4: a 12 x 12 viewport, and the content's
  // units scaled by 4 as well. The 5 x 5 square becomes 20 x 20, its
  // reference point (1, 1) lands on the vertex (50, 50), so it spans
  // (46, 46)-(66, 66) and is cut at the viewport (46, 46)-(58, 58).
  const char16_t* marker =
      u"<marker refX='1' refY='1' markerWidth='3' markerHeight='3'><path d='M0 0 H5 V5 H0 Z'/></marker>";
  // Probes inside the content but outside the viewport are blue only where the canvas does not
  // clip.
  const uint32_t overflow = kCanvasClips ? kNone : kBlue;
  const struct {
    const char* Name;
    TSVGMarkerUnit Units;
    std::vector<TProbe> Probes;
  } cases[] = {
      {"strokeWidth",
       TSVGMarkerUnit::muStrokeWidth,
       {{47, 47, kBlue}, {56, 56, kBlue}, {44, 50, kNone}, {62, 52, overflow}}},
      // In user units neither the viewport nor the content scales: the
      // square spans (49, 49)-(54, 54), cut at the viewport (49, 49)-(52, 52).
      {"userSpaceOnUse",
       TSVGMarkerUnit::muUserSpaceOnUse,
       {{50, 50, kBlue}, {51, 51, kBlue}, {47, 47, kNone}, {53, 53, overflow}, {56, 56, kNone}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMarkerScene scene(marker, u"<g><path d='M20 50 L50 50'/></g>", 4);
    // This replaces the default muStrokeWidth units, the same default that
    // AttributesAreReadWrittenAndCopied checks.
    scene.Marker->SetUnits(c.Units);
    scene.Shape->SetMarkerEndURI(u"m");
    TSVGTestSurface surface(100, 100);
    scene.Draw(surface);
    ExpectProbes(surface, c.Probes);
  }
}

// The content reaches (80, 80), so (65, 55) and (55, 70) are inside the square but beyond the
// viewport edge at 60.
TEST(SVGMarkersTest, WithoutViewBoxTheOverflowIsCutAtMarkerWidthAndHeight) {
  // A 10 × 10 viewport at the vertex (50, 50); the content reaches 30 × 30.
  const char16_t* marker =
      u"<marker markerWidth='10' markerHeight='10' markerUnits='userSpaceOnUse'><path d='M0 0 H30 V30 H0 Z'/></marker>";
  TMarkerScene scene(marker, u"<g><path d='M20 50 L50 50'/></g>");
  scene.Shape->SetMarkerEndURI(u"m");
  TSVGTestSurface surface(100, 100);
  scene.Draw(surface);
  const uint32_t overflow = kCanvasClips ? kNone : kBlue;
  ExpectProbes(surface, {{52, 52, kBlue}, {58, 58, kBlue}, {48, 52, kNone}, {65, 55, overflow}, {55, 70, overflow}});
}

TEST(SVGMarkersTest, AnOrientedMarkerIsCutAtItsTurnedViewport) {
  // A bar 30 long and 4 wide along the line's direction from the end
  // vertex (50, 50), cut at the 10 × 4 viewport, turned by 45 degrees.
  const char16_t* marker =
      u"<marker markerWidth='10' markerHeight='4' refY='2' orient='auto' markerUnits='userSpaceOnUse'>"
      u"<path d='M0 0 H30 V4 H0 Z'/></marker>";
  // The segment runs at 45°, so the bar starts at (50, 50) along y = x. The viewport ends about
  // 7.07 units down each axis, around (57, 57), so (66, 66) is on the bar but past it. (60, 50) is
  // about 7.07 from the line, well beyond the half-width of 2.
  TMarkerScene scene(marker, u"<g><path d='M20 20 L50 50'/></g>");
  scene.Shape->SetMarkerEndURI(u"m");
  TSVGTestSurface surface(100, 100);
  scene.Draw(surface);
  ExpectProbes(surface, {{53, 53, kBlue}, {56, 56, kBlue}, {66, 66, kCanvasClips ? kNone : kBlue}, {60, 50, kNone}});
}

// The marker element itself is drawn twice, once as a document item and once with a (10, 10)
// translation. Neither draw may paint: (2, 2) and (12, 12) are where kDot's content would land in
// each case.
TEST(SVGMarkersTest, AMarkerNeverDrawsWhereItStands) {
  TMarkerScene scene(kDot, u"<g><path d='M20 50 L80 50'/></g>");
  TSVGTestSurface surface(100, 100);
  scene.Doc->GetItem(0)->Draw(surface.Canvas(), TRectF(0, 0, 100, 100));
  static_cast<TSVGGraphicElement*>(scene.Doc->GetItem(0))
      ->Draw(TMatrix::CreateTranslation(10, 10), surface.Canvas(), TRectF(0, 0, 100, 100));
  ExpectProbes(surface, {{12, 12, kNone}, {2, 2, kNone}});
}

// A new marker starts with markerWidth 3, strokeWidth units and no aspect-ratio alignment.
// orient='45' is read as degrees and held as π/4 radians, and ToString writes it back as degrees.
TEST(SVGMarkersTest, AttributesAreReadWrittenAndCopied) {
  auto doc = NewDocument();
  TObjectPtr<TSVGMarker> marker(New<TSVGMarker>(doc.get()));
  EXPECT_EQ(marker->GetMarkerWidth()->GetValue(), 3);
  EXPECT_EQ(marker->GetUnits(), TSVGMarkerUnit::muStrokeWidth);
  EXPECT_EQ(marker->GetAspectRatio()->GetAlign(), TSVGAlign::saNone);
  auto xml = ParseXml(
      u"<marker refX='5' refY='6' markerWidth='7' markerHeight='8' markerUnits='userSpaceOnUse' orient='45'/>");
  marker->LoadFromXML(xml.Node);
  EXPECT_EQ(marker->GetRefX()->GetValue(), 5);
  EXPECT_EQ(marker->GetRefY()->GetValue(), 6);
  EXPECT_EQ(marker->GetMarkerWidth()->GetValue(), 7);
  EXPECT_EQ(marker->GetMarkerHeight()->GetValue(), 8);
  EXPECT_EQ(marker->GetUnits(), TSVGMarkerUnit::muUserSpaceOnUse);
  EXPECT_FALSE(marker->GetAutomaticOrientation());
  EXPECT_NEAR(marker->GetOrientation(), M_PI / 4, 1e-5);
  const std::string text = System::StringToUTF8(marker->ToString());
  EXPECT_NE(text.find("orient=\"45\""), std::string::npos) << text;
  EXPECT_NE(text.find("markerUnits=\"userSpaceOnUse\""), std::string::npos) << text;
  TObjectPtr<TSVGMarker> copy(New<TSVGMarker>(doc.get()));
  copy->Assign(marker.get());
  EXPECT_EQ(copy->GetRefY()->GetValue(), 6);
  EXPECT_NEAR(copy->GetOrientation(), M_PI / 4, 1e-5);
  auto automatic = ParseXml(u"<marker orient='auto'/>");
  // Reloading a marker that held a fixed angle must switch it to automatic orientation and write
  // "auto" back.
  copy->LoadFromXML(automatic.Node);
  EXPECT_TRUE(copy->GetAutomaticOrientation());
  EXPECT_NE(System::StringToUTF8(copy->ToString()).find("orient=\"auto\""), std::string::npos);
}

// (18.5, 51.7) lies inside the start dot, spanning (18, 48) to (22, 52), but off the path's
// width-1 stroke, so it only hits once a marker is named. (51.7, 81.7) is in the end dot, and (30,
// 58) is near neither dot.
TEST(SVGMarkersTest, AHitOnAMarkerFindsTheShapeThatNamesIt) {
  for (const char16_t* shape :
       {u"<g><polyline points='20,50 50,50 50,80'/></g>", u"<g><path d='M20 50 H50 V80'/></g>"}) {
    SCOPED_TRACE(System::StringToUTF8(shape));
    TMarkerScene scene(kDot, shape);
    TSVGTestSurface surface(100, 100);
    auto at = [&](float X, float Y) {
      return scene.Shape->ElementAtPos(TMatrix::Identity(), surface.Canvas(), System::TPointF(X, Y),
                                       TRectF(0, 0, 100, 100), {});
    };
    EXPECT_EQ(at(18.5f, 51.7f), nullptr);
    scene.Shape->SetMarkerStartURI(u"m");
    scene.Shape->SetMarkerEndURI(u"m");
    EXPECT_EQ(at(18.5f, 51.7f), scene.Shape);
    EXPECT_EQ(at(51.7f, 81.7f), scene.Shape);
    EXPECT_EQ(at(30, 58), nullptr);
  }
}

TEST(SVGMarkersTest, AMarkerWhoseContentNamesItselfIsDrawnOnce) {
  TMarkerScene scene(kDot, u"<g><path d='M20 50 L80 50'/></g>");
  // The content is the marker's first child, the kDot square path; it is made to name its own
  // marker at both ends.
  auto* content = static_cast<TSVGGraphicElement*>(scene.Marker->GetItem(0));
  content->SetMarkerStartURI(u"m");
  content->SetMarkerEndURI(u"m");
  scene.Shape->SetMarkerStartURI(u"m");
  TSVGTestSurface surface(100, 100);
  scene.Draw(surface);
  // Only a start marker is set on the shape, so (80, 50) stays empty. The draw must finish despite
  // the marker naming itself, and its start square is still painted and still hit-tested to the
  // shape.
  ExpectProbes(surface, {{20, 50, kBlue}, {80, 50, kNone}});
  EXPECT_EQ(scene.Shape->ElementAtPos(TMatrix::Identity(), surface.Canvas(), System::TPointF(18.5f, 51.7f),
                                      TRectF(0, 0, 100, 100), {}),
            scene.Shape);
}
