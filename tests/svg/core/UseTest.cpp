/*
 * Tests of the use element: it draws its target in its own place with its offset, fill and
 * transform, places and clips symbols and nested svg elements, follows the visibility and style
 * rules of the target's own position, reports hits and bounds, stops on cycles and on targets that
 * multiply, keeps a listener on its target, and survives reading and writing. Most tests load a
 * body fragment with LoadBody, draw it with Draw over kArea onto a fresh 100 x 100
 * TSVGTestSurface, and check single pixels with ExpectProbes. RunCases runs a table of such cases,
 * each with its own document and surface. MisplacedElements checks after each expansion that no
 * element of the tree has a parent other than the one listing it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Use.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::Digits;
using KxTest::LoadBody;
using KxTest::NewDocument;
using SVGTest::ExpectProbes;
using SVGTest::Near;
using SVGTest::TProbe;
using SVGTest::TSVGTestSurface;
using System::String;
using System::TMatrix;
using System::TObjectPtr;
using System::TPointF;
using System::TRectF;

namespace {

// Per build: the FMX canvas clips nothing, so a symbol's overflow shows.
constexpr bool kCanvasClips = !SVGIsFmxBuild;

// Colours with alpha in the top byte, so 0xFF0000FF is opaque blue and kNone is the transparent
// pixel a surface starts with.
constexpr uint32_t kNone = 0x00000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kLime = 0xFF00FF00;

// Matches the 100 x 100 surfaces, so with the identity matrix one document unit is one surface
// pixel and probe coordinates read straight off the markup.
const TRectF kArea(0, 0, 100, 100);

// Looks the id up in the document's table of all items; TryGetValue leaves e null when the id is
// absent, and dynamic_cast yields null too when the element is not a T, so callers can test the
// result or skip it.
template <class T = TSVGGraphicElement>
T* Find(TSVGDocument* Doc, const char16_t* Id) {
  TSVGElement* e = nullptr;
  Doc->GetAllItems()->TryGetValue(Id, e);
  return dynamic_cast<T*>(e);
}

// Draws the whole document untransformed into kArea on the surface's canvas.
void Draw(TSVGDocument* Doc, TSVGTestSurface& Surface) { Doc->Draw(TMatrix::Identity(), Surface.Canvas(), kArea); }

// Returns the topmost element under the point, or null where nothing is hit, using the same matrix
// and area as Draw so hits line up with drawn pixels.
TSVGGraphicElement* HitAt(TSVGDocument* Doc, TSVGTestSurface& Surface, float X, float Y) {
  return Doc->ElementAtPos(TMatrix::Identity(), Surface.Canvas(), TPointF(X, Y), kArea, {});
}

// One drawing case: Name labels failures through SCOPED_TRACE, Body is the markup inside the root
// svg, Probes are the expected pixels.
struct TDrawCase {
  const char* Name;
  const char16_t* Body;
  std::vector<TProbe> Probes;
};

// Each case gets its own document and surface, so nothing drawn or parsed in one case can leak
// into the next.
void RunCases(const std::vector<TDrawCase>& Cases) {
  for (const TDrawCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadBody(c.Body);
    TSVGTestSurface surface(100, 100);
    Draw(doc.get(), surface);
    ExpectProbes(surface, c.Probes);
  }
}

// Ten use elements of Name + (Level - 1) in a group of id Name + Level;
// with Axis ('x' or 'y'), ten apart along it.
std::u16string UseLevel(const char16_t* Name, int Level, char16_t Axis = 0) {
  // For example UseLevel(u"l", 1, u'x') yields a group l1 holding ten uses of #l0 at x = 0, 10,
  // ..., 90, a row of ten 10-wide squares.
  std::u16string group = u"<g id='" + std::u16string(Name) + Digits(Level) + u"'>";
  for (int i = 0; i < 10; ++i) {
    group += u"<use xlink:href='#" + std::u16string(Name) + Digits(Level - 1) + u"'";
    // Without an axis the ten uses carry no offset and all overlap, multiplying the work without
    // adding any area.
    if (Axis) group += u" " + std::u16string(1, Axis) + u"='" + Digits(10 * i) + u"'";
    group += u"/>";
  }
  return group + u"</g>";
}

// Every element whose parent is not the one whose child list holds it.
std::vector<String> MisplacedElements(TSVGElement* Element) {
  // Walks the tree depth first and collects the ids of children whose GetParent is not the element
  // they sit under, which would show that expanding a use re-parented its target.
  std::vector<String> misplaced;
  for (int i = 0; i < Element->Count(); ++i) {
    TSVGElement* child = Element->GetItem(i);
    if (child->GetParent() != Element) misplaced.push_back(child->GetID());
    for (const String& id : MisplacedElements(child)) misplaced.push_back(id);
  }
  return misplaced;
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing

TEST(SVGUseTest, DrawsItsTargetInItsPlace) {
  // Worked example for the wide use: the 10 x 10 viewBox fits 100 x 20 by scaling 2, giving a
  // 20-wide square centred at x 40 to 60, hence blue at 42 and 50 but none at 38 and 62. For the
  // nested svg, the use's width and height of 40 replace the svg's 20, and its x of 10 adds to the
  // use's 30, so the rect covers 40 to 80 by 10 to 50. Where the canvas clips nothing, probes
  // outside a viewport or clip path expect blue.
  RunCases({
      {"a rect shifted by x and y, with the use's fill",
       u"<defs><rect id='r' width='20' height='20'/></defs><use xlink:href='#r' x='10' y='20' fill='blue'/>",
       {{15, 25, kBlue}, {28, 38, kBlue}, {5, 5, kNone}, {32, 25, kNone}, {15, 42, kNone}}},
      {"the target's own fill wins",
       u"<defs><rect id='r' width='20' height='20' fill='lime'/></defs><use xlink:href='#r' fill='blue'/>",
       {{10, 10, kLime}}},
      {"a group, through the use's transform",
       u"<defs><g id='g'><rect width='10' height='10'/><rect x='20' width='10' height='10' fill='lime'/></g></defs>"
       u"<use xlink:href='#g' fill='blue' transform='translate(50 50)' x='5'/>",
       {{60, 55, kBlue}, {80, 55, kLime}, {52, 55, kNone}, {5, 5, kNone}}},
      {"a use of a use adds both offsets",
       u"<defs><rect id='r' width='10' height='10'/><use id='u1' xlink:href='#r' x='20'/></defs>"
       u"<use xlink:href='#u1' y='30' fill='blue'/>",
       {{25, 35, kBlue}, {5, 5, kNone}, {25, 5, kNone}}},
      {"a symbol scaled from its viewBox into width and height",
       u"<defs><symbol id='s' viewBox='0 0 10 10'><rect x='5' y='5' width='5' height='5'/></symbol></defs>"
       u"<use xlink:href='#s' width='100' height='100' fill='blue'/>",
       {{75, 75, kBlue}, {55, 55, kBlue}, {25, 25, kNone}, {45, 75, kNone}}},
      {"a symbol placed at x and y",
       u"<symbol id='s' viewBox='0 0 10 10'><rect width='10' height='10'/></symbol>"
       u"<use xlink:href='#s' x='20' y='30' width='40' height='40' fill='blue'/>",
       {{22, 32, kBlue}, {58, 68, kBlue}, {18, 50, kNone}, {62, 50, kNone}, {40, 28, kNone}, {40, 72, kNone}}},
      {"a symbol's aspect ratio centres it in a wide use",
       u"<symbol id='s' viewBox='0 0 10 10'><rect width='10' height='10'/></symbol>"
       u"<use xlink:href='#s' width='100' height='20' fill='blue'/>",
       {{50, 10, kBlue}, {42, 10, kBlue}, {38, 10, kNone}, {62, 10, kNone}}},
      {"a symbol clips what leaves its viewport",
       u"<symbol id='s' viewBox='0 0 10 10'><rect x='-5' y='-5' width='20' height='20'/></symbol>"
       u"<use xlink:href='#s' x='20' y='20' width='40' height='40' fill='blue'/>",
       {{40, 40, kBlue}, {15, 40, kCanvasClips ? kNone : kBlue}, {65, 40, kCanvasClips ? kNone : kBlue}}},
      {"a turned use clips its symbol by the turned viewport",
       u"<symbol id='s' viewBox='0 0 10 10'><rect x='-5' y='-5' width='20' height='20'/></symbol>"
       u"<use xlink:href='#s' x='-20' y='-20' width='40' height='40' fill='blue' transform='translate(50 50) "
       u"rotate(45)'/>",
       {{50, 50, kBlue},
        {50, 70, kBlue},
        {50, 82, kCanvasClips ? kNone : kBlue},
        {70, 70, kCanvasClips ? kNone : kBlue}}},
      {"a symbol with overflow visible is not clipped",
       u"<symbol id='s' viewBox='0 0 10 10' overflow='visible'><rect x='-5' y='-5' width='20' height='20'/></symbol>"
       u"<use xlink:href='#s' x='20' y='20' width='40' height='40' fill='blue'/>",
       {{15, 40, kBlue}, {65, 40, kBlue}}},
      {"a symbol is drawn only through a use",
       u"<symbol id='s'><rect width='50' height='50' fill='blue'/></symbol>",
       {{25, 25, kNone}}},
      {"a symbol without viewBox keeps its content's coordinates",
       u"<symbol id='s' overflow='visible'><rect x='-10' y='-10' width='20' height='20'/></symbol>"
       u"<use xlink:href='#s' x='50' y='50' fill='blue'/>",
       {{42, 42, kBlue}, {58, 58, kBlue}, {38, 50, kNone}, {62, 50, kNone}}},
      {"a nested svg: its x and y, the use's size and offset",
       u"<defs><svg id='n' x='10' y='10' width='20' height='20' viewBox='0 0 10 10'>"
       u"<rect width='10' height='10'/></svg></defs>"
       u"<use xlink:href='#n' x='30' width='40' height='40' fill='blue'/>",
       {{42, 12, kBlue}, {78, 48, kBlue}, {38, 12, kNone}, {82, 30, kNone}, {60, 52, kNone}}},
      {"a nested svg keeps its own size without the use's",
       u"<defs><svg id='n' width='20' height='20' viewBox='0 0 10 10'><rect width='10' height='10'/></svg></defs>"
       u"<use xlink:href='#n' x='50' y='50' fill='blue'/>",
       {{52, 52, kBlue}, {68, 68, kBlue}, {72, 60, kNone}}},
      {"in a clip path, the target's shape at x and y",
       u"<defs><rect id='r' width='20' height='100'/><clipPath id='c'><use xlink:href='#r' x='50'/></clipPath></defs>"
       u"<rect width='100' height='100' fill='blue' clip-path='url(#c)'/>",
       {{60, 50, kBlue}, {10, 50, kCanvasClips ? kNone : kBlue}, {80, 50, kCanvasClips ? kNone : kBlue}}},
      {"in a clip path, a target with display none adds nothing",
       u"<defs><rect id='r' width='100' height='100' display='none'/><rect id='v' width='20' height='100'/>"
       u"<clipPath id='c'><use xlink:href='#r'/><use xlink:href='#v' x='50'/></clipPath></defs>"
       u"<rect width='100' height='100' fill='blue' clip-path='url(#c)'/>",
       {{60, 50, kBlue}, {10, 50, kCanvasClips ? kNone : kBlue}}},
      {"in a clip path, a hidden target adds nothing, one that inherits follows the use",
       u"<defs><rect id='h' width='100' height='100' visibility='hidden'/><rect id='v' width='20' height='100'/>"
       u"<clipPath id='c'><use xlink:href='#h'/><use xlink:href='#v' x='50'/></clipPath></defs>"
       u"<rect width='100' height='100' fill='blue' clip-path='url(#c)'/>",
       {{60, 50, kBlue}, {10, 50, kCanvasClips ? kNone : kBlue}}},
      {"no target draws nothing", u"<use xlink:href='#missing' fill='blue'/><use fill='blue'/>", {{50, 50, kNone}}},
      {"a target outside the document's graphic elements draws nothing",
       u"<metadata id='m'/><use xlink:href='#m' fill='blue'/>",
       {{50, 50, kNone}}},
  });
}

// A target that states its own visibility keeps it against the use's; only one that inherits takes
// the use's hidden, and display none always removes the target.
TEST(SVGUseTest, VisibilityOfTheUseAndOfItsTarget) {
  RunCases({
      {"target hidden itself",
       u"<defs><rect id='r' width='20' height='20' visibility='hidden'/></defs><use xlink:href='#r' fill='blue'/>",
       {{10, 10, kNone}}},
      {"target inherits, the use is hidden",
       u"<defs><rect id='r' width='20' height='20'/></defs><use xlink:href='#r' fill='blue' visibility='hidden'/>",
       {{10, 10, kNone}}},
      {"target visible itself under a hidden use",
       u"<defs><rect id='r' width='20' height='20' visibility='visible'/></defs>"
       u"<use xlink:href='#r' fill='blue' visibility='hidden'/>",
       {{10, 10, kBlue}}},
      {"target with display none",
       u"<defs><rect id='r' width='20' height='20' display='none'/></defs><use xlink:href='#r' fill='blue'/>",
       {{10, 10, kNone}}},
  });
}

// Selectors are matched against the target where it stands in defs, so use rect and use > rect
// never match it; only inherited values, such as a fill set on the use by attribute or class, flow
// from the use.
TEST(SVGUseTest, StyleRulesMatchTheTargetWhereItStands) {
  RunCases({
      {"rules of the target's own place apply; none see it under the use",
       u"<style>#r { fill: blue } use rect { fill: red } use > rect { fill: red }</style>"
       u"<defs><rect id='r' width='20' height='20'/></defs><use xlink:href='#r' fill='red'/>",
       {{10, 10, kBlue}}},
      {"a rule for the use reaches the target by inheritance",
       u"<style>.u { fill: lime }</style>"
       u"<defs><rect id='r' width='20' height='20'/></defs><use class='u' xlink:href='#r' fill='red'/>",
       {{10, 10, kLime}}},
      {"the target inherits from the use, not from its own parent",
       u"<defs fill='red'><g id='g' fill='red'><rect id='r' width='20' height='20'/></g></defs>"
       u"<use xlink:href='#r' fill='blue'/>",
       {{10, 10, kBlue}}},
      {"a group rule of the target's own place applies",
       u"<style>g.k rect { fill: lime }</style>"
       u"<defs><g class='k'><rect id='r' width='20' height='20'/></g></defs><use xlink:href='#r' fill='red'/>",
       {{10, 10, kLime}}},
  });
}

// ---------------------------------------------------------------------------
// Hit testing and bounds

TEST(SVGUseTest, AHitInsideTheTargetReportsTheUse) {
  // Rect r is shifted by (10, 20) to cover 10..30 by 20..40. Symbol s scales its 10 x 10 viewBox
  // by 4 into 40 x 40 at (50, 50), so its rect, at 5..10 in viewBox units, covers 70..90.
  auto doc = LoadBody(
      u"<defs><rect id='r' width='20' height='20'/>"
      u"<symbol id='s' viewBox='0 0 10 10'><rect x='5' y='5' width='5' height='5'/></symbol></defs>"
      u"<use id='u' xlink:href='#r' x='10' y='20' fill='blue'/>"
      u"<use id='v' xlink:href='#s' x='50' y='50' width='40' height='40' fill='blue'/>");
  TSVGTestSurface surface(100, 100);
  auto* u = Find(doc.get(), u"u");
  auto* v = Find(doc.get(), u"v");
  // A point inside the drawn target reports the use, not the rect in defs.
  EXPECT_EQ(HitAt(doc.get(), surface, 15, 25), u);
  EXPECT_EQ(HitAt(doc.get(), surface, 5, 5), nullptr);
  EXPECT_EQ(HitAt(doc.get(), surface, 80, 80), v);
  EXPECT_EQ(HitAt(doc.get(), surface, 60, 60), nullptr);
  // Hit testing expands the uses but must leave every parent link as it was.
  EXPECT_TRUE(MisplacedElements(doc.get()).empty());
}

TEST(SVGUseTest, Bounds) {
  auto doc = LoadBody(
      u"<defs><rect id='r' x='1' y='2' width='20' height='10'/>"
      u"<symbol id='s' viewBox='0 0 30 40'><rect width='1' height='1'/></symbol></defs>"
      u"<use id='a' xlink:href='#r' x='10' y='20'/>"
      u"<use id='b' xlink:href='#s' x='5' y='6'/>"
      u"<use id='c' xlink:href='#s' x='5' y='6' width='60' height='80'/>"
      u"<use id='d' xlink:href='#missing' x='5' y='6' width='7' height='8'/>");
  // The target's own rect at (1, 2) plus the use's offset (10, 20) gives 11..31 by 22..32.
  EXPECT_EQ(Find(doc.get(), u"a")->GetBoundsRect(), TRectF(11, 22, 31, 32));
  // Without a size the symbol has 100 % of the document's 100 x 100.
  EXPECT_EQ(Find(doc.get(), u"b")->GetBoundsRect(), TRectF(5, 6, 105, 106));
  // With a size, the symbol's box is x, y plus width and height: 5 + 60 and 6 + 80.
  EXPECT_EQ(Find(doc.get(), u"c")->GetBoundsRect(), TRectF(5, 6, 65, 86));
  // Even with a missing target the use reports its own x, y, width and height as its bounds.
  EXPECT_EQ(Find(doc.get(), u"d")->GetBoundsRect(), TRectF(5, 6, 12, 14));
  // A scaling matrix scales the bounds: 11..31 by 22..32 doubled gives 22..62 by 44..64.
  EXPECT_EQ(Find(doc.get(), u"a")->GetBoundsRect(TMatrix::CreateScaling(2, 2)), TRectF(22, 44, 62, 64));
  // The use lends its target's shape rather than building one of its own.
  EXPECT_EQ(Find(doc.get(), u"a")->GetShape(), Find(doc.get(), u"r")->GetShape());
}

// ---------------------------------------------------------------------------
// Cycles

// A use element that names itself is left out; the rest of the document
// draws and hit tests, and the tree stays as it was.
TEST(SVGUseTest, ASelfReferenceShowsNothingAndLeavesTheTreeAsItWas) {
  // The self-referencing use sits inside group g so the test can check that it stays there after
  // drawing and hit testing.
  auto doc = LoadBody(
      u"<g id='g'><use id='u' xlink:href='#u' fill='blue'/></g>"
      u"<rect id='r' x='50' width='10' height='10' fill='blue'/>");
  auto* u = Find(doc.get(), u"u");
  TSVGTestSurface surface(100, 100);
  Draw(doc.get(), surface);
  ExpectProbes(surface, {{55, 5, kBlue}, {5, 5, kNone}});
  // Drawing must not move the use out of its group while trying to expand it.
  EXPECT_EQ(u->GetParent(), Find(doc.get(), u"g"));
  EXPECT_EQ(HitAt(doc.get(), surface, 55, 5), Find(doc.get(), u"r"));
  EXPECT_EQ(HitAt(doc.get(), surface, 5, 5), nullptr);
  // Checked again after the hit tests, which expand uses on their own path.
  EXPECT_EQ(u->GetParent(), Find(doc.get(), u"g"));
  // Bounds without a matrix lend nothing: the use's own.
  EXPECT_EQ(u->GetBoundsRect(), TRectF());
  // Called only to show that they return instead of recursing forever.
  u->GetBoundsRect(TMatrix::CreateScaling(2, 2));
  u->GetShape();
  // The use must not report the document as reachable below it, which a cycle through the root
  // would do.
  EXPECT_FALSE(u->HasDescendant(doc.get()));
}

TEST(SVGUseTest, CyclesEndWithoutExpandingTheRepeatedUse) {
  // Each case: a label, the markup, and the pixels expected once the cycle is cut.
  const struct {
    const char* Name;
    const char16_t* Body;
    std::vector<TProbe> Probes;
  } cases[] = {
      {"mutual, through groups",
       u"<defs><g id='g1'><rect width='10' height='10'/><use id='u1' xlink:href='#g2' x='20'/></g>"
       u"<g id='g2'><rect y='20' width='10' height='10'/><use id='u2' xlink:href='#g1' x='40'/></g></defs>"
       u"<use id='u0' xlink:href='#g1' fill='blue'/>",
       {{5, 5, kBlue}, {25, 25, kBlue}, {65, 5, kNone}, {85, 25, kNone}}},
      {"a use inside its own target",
       u"<g id='a' fill='blue'><rect width='10' height='10'/><use id='u1' xlink:href='#a' x='20'/></g>",
       {{5, 5, kBlue}, {25, 5, kNone}}},
      {"two uses naming each other",
       u"<use id='u1' xlink:href='#u2' fill='blue'/><use id='u2' xlink:href='#u1' fill='blue'/>",
       {{50, 50, kNone}}},
      {"a marker whose content uses the marked path",
       u"<defs><marker id='m' markerWidth='10' markerHeight='10'><use id='u1' xlink:href='#p'/></marker>"
       u"<clipPath id='c'><rect width='50' height='50'/></clipPath></defs>"
       u"<path id='p' d='M10 10 L20 10 L20 20 Z' fill='blue' marker-start='url(#m)' clip-path='url(#c)'/>",
       {{18, 12, kBlue}}},
  };
  // In the mutual case g1 draws its square at 0, u1 draws g2's square at (20, 20) so 25,25 is
  // blue, and the repeated expansion of g1 through u2 at x 60 is dropped, so 65,5 stays empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadBody(c.Body);
    TSVGTestSurface surface(100, 100);
    Draw(doc.get(), surface);
    ExpectProbes(surface, c.Probes);
    EXPECT_TRUE(MisplacedElements(doc.get()).empty());
    // The canvas's states came back: a later fill is drawn plainly.
    System::TObjectPtr<TSVGRectangle> probe(System::New<TSVGRectangle>(nullptr));
    probe->SetBoundsRect(TRectF(90, 90, 100, 100));
    probe->GetBrush()->SetColor(TSVGColor(kRed));
    probe->Draw(TMatrix::Identity(), surface.Canvas(), kArea);
    // Near allows for small differences in the drawn colour while still proving the red probe was
    // drawn.
    EXPECT_TRUE(Near(surface.Pixel(95, 95), kRed));
    // Hit tests, bounds, shapes and the tree tests end as well.
    for (float x : {5.0f, 25.0f, 50.0f}) HitAt(doc.get(), surface, x, x);
    // Not every case defines all three ids; Find returns null for the missing ones and they are
    // skipped.
    for (const char16_t* id : {u"u0", u"u1", u"u2"})
      if (auto* use = Find<TSVGUse>(doc.get(), id)) {
        use->GetBoundsRect();
        use->GetBoundsRect(TMatrix::CreateScaling(2, 2));
        use->GetShape();
        // A use names its target but must not make the document its descendant or child, even
        // inside a cycle.
        EXPECT_FALSE(use->HasDescendant(doc.get()));
        EXPECT_FALSE(use->HasChild(doc.get()));
      }
    // Bounds of the whole document walk every use, so this too must end.
    doc->GetBoundsRect(TMatrix::Identity());
    EXPECT_TRUE(MisplacedElements(doc.get()).empty());
  }
}

// Use elements whose targets hold use elements, ten to a level: a grid of
// 10 x 10 squares two levels deep, then seven more levels that name the
// grid ten times each (10^9 grids). One use costs a bounded number of
// expansions, so drawing, hit testing and bounds end, and the first grid,
// expanded first, is whole.
TEST(SVGUseTest, NestedUsesThatMultiplyEndWithinABudget) {
  // l1 is a row of ten squares along x, and l2 stacks ten rows along y, filling the 100 x 100
  // grid; each level from l3 to l9 names the level below ten times without offset, so all copies
  // lie on the first grid.
  std::u16string body =
      u"<defs><rect id='l0' width='10' height='10'/>" + UseLevel(u"l", 1, u'x') + UseLevel(u"l", 2, u'y');
  for (int l = 3; l <= 9; ++l) body += UseLevel(u"l", l);
  body += u"</defs><use id='top' xlink:href='#l9' fill='blue'/>";
  auto doc = LoadBody(body);
  for (int pass = 0; pass < 2; ++pass) {  // the budget is each outermost use's own
    SCOPED_TRACE(pass);
    TSVGTestSurface surface(100, 100);
    Draw(doc.get(), surface);
    // Two corners and a middle cell of the first grid, which is expanded before the budget runs
    // out.
    ExpectProbes(surface, {{5, 5, kBlue}, {95, 95, kBlue}, {55, 45, kBlue}});
    // A hit in the grid's top right cell reports the outermost use.
    EXPECT_EQ(HitAt(doc.get(), surface, 95, 5), Find(doc.get(), u"top"));
  }
  // The bounds are those of one grid, since every further copy overlaps it.
  EXPECT_EQ(Find(doc.get(), u"top")->GetBoundsRect(), TRectF(0, 0, 100, 100));
  EXPECT_TRUE(MisplacedElements(doc.get()).empty());
}

// Twenty use elements, one row apart, each naming a group of a row and of
// an empty group that five more levels name ten times each: every use
// reaches its own budget after its row, and the draw as a whole stops
// after ten of them.
TEST(SVGUseTest, UsesOfOneMultiplyingTargetShareTheDrawsBudget) {
  // Each group e1 to e5 names the level below ten times, so one expansion of e5 walks 10^5 empty
  // groups; t pairs a 5-high row with that empty tree.
  std::u16string body = u"<defs><rect id='row' width='100' height='5'/><g id='e0'/>";
  for (int l = 1; l <= 5; ++l) body += UseLevel(u"e", l);
  body += u"<g id='t'><use xlink:href='#row'/><use xlink:href='#e5'/></g></defs><g fill='blue'>";
  // Twenty uses of t, the n-th at y = 5n, would fill rows down to y 100 if each were drawn.
  for (int row = 0; row < 20; ++row) body += u"<use xlink:href='#t' y='" + Digits(5 * row) + u"'/>";
  body += u"</g>";
  auto doc = LoadBody(body);
  for (int pass = 0; pass < 2; ++pass) {  // each draw has a budget of its own
    SCOPED_TRACE(pass);
    TSVGTestSurface surface(100, 100);
    Draw(doc.get(), surface);
    // Rows 0 to 9 cover y 0 to 50 and are drawn, so 95,47 is blue; the shared budget is spent
    // before row 10, leaving 5,52 and 95,97 empty.
    ExpectProbes(surface, {{5, 2, kBlue}, {95, 47, kBlue}, {5, 52, kNone}, {95, 97, kNone}});
    // A hit test shares a budget the same way, and ends.
    HitAt(doc.get(), surface, 50, 50);
  }
}

// ---------------------------------------------------------------------------
// The reference and its listener

TEST(SVGUseTest, SetReferenceListensToTheTarget) {
  // Unlike loading, SetReference registers the use as a listener on its target.
  auto doc = LoadBody(u"<rect id='r' width='10' height='10'/><rect id='q' width='5' height='5'/>");
  auto* use = System::New<TSVGUse>(doc.get());
  doc->Add(use);
  use->SetReference(u"r");
  auto* r = Find(doc.get(), u"r");
  auto* q = Find(doc.get(), u"q");
  ASSERT_EQ(r->ListenerCount(), 1);
  EXPECT_EQ(r->GetListener(0), use);
  // The use counts its target as a child once it listens to it.
  EXPECT_TRUE(use->HasChild(r));
  // Switching the reference moves the listener: the old target loses it and the new one gains it.
  use->SetReference(u"q");
  EXPECT_EQ(r->ListenerCount(), 0);
  EXPECT_EQ(q->ListenerCount(), 1);
  // A clone names the same target and listens to it too.
  System::TObjectPtr<TSVGElement> clone(use->Clone(doc.get()));
  EXPECT_EQ(static_cast<TSVGUse*>(clone.get())->GetReference(), u"q");
  EXPECT_EQ(q->ListenerCount(), 2);
  // Destroying the clone removes its listener, leaving only the original use's.
  clone.reset();
  EXPECT_EQ(q->ListenerCount(), 1);
  // A freed target clears the reference.
  System::Free(q);
  EXPECT_EQ(use->GetReference(), u"");
  EXPECT_TRUE(use->GetListenedTo().empty());
  // Clear on a use whose reference is already gone leaves it empty.
  use->Clear();
  EXPECT_EQ(use->GetReference(), u"");
}

TEST(SVGUseTest, FreedInEveryOrder) {
  // 0 = document, 1 = target, 2 = use: every order of freeing them, with
  // a draw after each step.
  const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& order : orders) {
    SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
    // Released to a raw pointer because the loop frees the document itself at its step.
    TSVGDocument* doc = LoadBody(u"<g id='g'><rect id='r' width='10' height='10'/></g>").release();
    auto* target = Find(doc, u"g");
    auto* use = System::New<TSVGUse>(doc);
    doc->Add(use);
    use->SetReference(u"g");
    // The target is changed while the use listens.
    static_cast<TSVGGraphicElement*>(target->GetItem(0))->SetX(5);
    bool docAlive = true, targetAlive = true, useAlive = true;
    TSVGTestSurface surface(100, 100);
    for (int step : order) {
      if (step == 0 && docAlive) {
        // Freeing the document frees the target and the use it owns, so all three are marked gone.
        System::Free(doc);
        docAlive = targetAlive = useAlive = false;
      } else if (step == 1 && targetAlive) {
        System::Free(target);
        targetAlive = false;
      } else if (step == 2 && useAlive) {
        System::Free(use);
        useAlive = false;
      }
      // After every step whatever is still alive is drawn, and the use's bounds are read, so a
      // dangling link to a freed object would be touched.
      if (docAlive) Draw(doc, surface);
      if (useAlive) {
        use->GetBoundsRect();
        use->Draw(TMatrix::Identity(), surface.Canvas(), kArea);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Reading and writing

TEST(SVGUseTest, ReadAndWritten) {
  auto doc = LoadBody(
      u"<rect id='r' width='10' height='10'/>"
      u"<use id='u' xlink:href='#r' x='10' y='20' width='30' height='40%' fill='blue'/>"
      u"<use id='v' xlink:href=' #r '/>");
  auto* u = Find<TSVGUse>(doc.get(), u"u");
  auto* v = Find<TSVGUse>(doc.get(), u"v");
  ASSERT_TRUE(u && v);
  EXPECT_EQ(u->GetReference(), u"r");
  EXPECT_EQ(v->GetReference(), u"r");
  EXPECT_EQ(u->GetTarget(), Find(doc.get(), u"r"));
  EXPECT_EQ(u->GetX(), 10);
  // A height of 40% reads back as 40, while writing keeps the percent unit.
  EXPECT_EQ(u->GetHeight(), 40);
  // Loading registers no listener.
  EXPECT_EQ(Find(doc.get(), u"r")->ListenerCount(), 0);
  System::TMemoryStream stream;
  doc->SaveToStream(&stream);
  // The saved bytes are read as text to search for the written attributes.
  const std::string text(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize()));
  const std::size_t at = text.find("<use id=\"u\"");
  ASSERT_NE(at, std::string::npos) << text;
  // Cuts out just the u element, from its start up to its closing />, so the attribute search
  // cannot match another element.
  const std::string element = text.substr(at, text.find("/>", at) - at);
  for (const char* attribute : {"x=\"10\"", "y=\"20\"", "width=\"30\"", "height=\"40%\"", "xlink:href=\"#r\""})
    EXPECT_NE(element.find(attribute), std::string::npos) << attribute << " in " << element;
  // The trimmed reference is written back as #r, and v gets no attributes it did not have.
  EXPECT_NE(text.find("<use id=\"v\" xlink:href=\"#r\"/>"), std::string::npos) << text;
  auto again = NewDocument();
  // Loading the written text again must give back the same reference.
  again->LoadFromText(System::UTF8ToString(text));
  EXPECT_EQ(Find<TSVGUse>(again.get(), u"u")->GetReference(), u"r");

  // A binary stream carries the reference too.
  System::TMemoryStream binary;
  doc->SaveToBinaryStream(&binary);
  // The position goes back to the start so loading reads what was just written.
  binary.SetPosition(0);
  auto streamed = NewDocument();
  streamed->LoadFromBinaryStream(&binary);
  ASSERT_NE(Find<TSVGUse>(streamed.get(), u"u"), nullptr);
  EXPECT_EQ(Find<TSVGUse>(streamed.get(), u"u")->GetReference(), u"r");
}
