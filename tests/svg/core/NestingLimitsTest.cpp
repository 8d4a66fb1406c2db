// Documents that nest without end: chains of use elements, markers, patterns,
// nested viewports and groups, each at its limit and far beyond it, drawn,
// hit-tested and measured; tiles of DrawSVGWrapped. Each ends well inside
// the stack and draws what lies within the limits, in both builds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::Digits;
using KxTest::LoadBody;
using SVGTest::Near;
using SVGTest::TSVGTestSurface;
using System::TMatrix;
using System::TObjectPtr;
using System::TPointF;
using System::TRectF;

namespace {

constexpr uint32_t kNone = 0x00000000;
constexpr uint32_t kBlue = 0xFF0000FF;

const TRectF kArea(0, 0, 100, 100);

TSVGGraphicElement* Find(TSVGDocument* Doc, const std::u16string& Id) {
  TSVGElement* e = nullptr;
  Doc->GetAllItems()->TryGetValue(Id, e);
  return dynamic_cast<TSVGGraphicElement*>(e);
}

// A chain of Length use elements, each naming the next; the last names a
// blue 100 x 100 square. The first is drawn.
std::u16string UseChain(int Length) {
  std::u16string body = u"<defs><rect id='u" + Digits(Length) + u"' width='100' height='100' fill='blue'/>";
  for (int i = Length - 1; i >= 1; --i)
    body += u"<use id='u" + Digits(i) + u"' xlink:href='#u" + Digits(i + 1) + u"'/>";
  return body + u"</defs><use id='u0' xlink:href='#u1'/>";
}

// Draws, hit-tests and measures the whole document; none of them raises.
uint32_t DrawnCentre(TSVGDocument* Doc) {
  TSVGTestSurface surface(100, 100);
  EXPECT_NO_THROW(Doc->Draw(TMatrix::Identity(), surface.Canvas(), kArea));
  EXPECT_NO_THROW(Doc->ElementAtPos(TMatrix::Identity(), surface.Canvas(), TPointF(50, 50), kArea, {}));
  EXPECT_NO_THROW(Doc->GetBoundsRect(TMatrix::Identity()));
  return surface.Pixel(50, 50);
}

}  // namespace

// A chain of use elements draws its target while the chain is within the
// limit (the outermost use element and SVGMaxUseNesting - 1 more) and
// nothing beyond it; a chain of 20 000 ends inside the stack on every road.
TEST(SVGNestingLimitsTest, UseChains) {
  struct TCase {
    int Length;  // use elements from the drawn one to the target
    bool Drawn;
  };
  const TCase cases[] = {{SVGMaxUseNesting, true}, {SVGMaxUseNesting + 1, false}, {20000, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Length);
    auto doc = LoadBody(UseChain(c.Length));
    EXPECT_TRUE(Near(DrawnCentre(doc.get()), c.Drawn ? kBlue : kNone));
    auto* first = static_cast<TSVGUse*>(Find(doc.get(), u"u0"));
    EXPECT_EQ(first->GetBoundsRect().IsEmpty(), !c.Drawn);
    EXPECT_EQ(first->HasChild(Find(doc.get(), u"u" + Digits(c.Length))), c.Drawn);
    TSVGTestSurface surface(100, 100);
    EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), surface.Canvas(), TPointF(50, 50), kArea, {}),
              c.Drawn ? first : nullptr);
  }
}

// Markers whose content carries the next marker, patterns whose content is
// filled with the next pattern, and viewports inside viewports (far larger
// than the canvas): long chains end, draw
// what lies within the limit (the first link of each is blue) and raise
// nothing, the canvas's saved states included.
TEST(SVGNestingLimitsTest, ChainsOfMarkersPatternsAndViewports) {
  const int length = 2000;
  std::u16string markers = u"<defs>";
  for (int i = 0; i < length; ++i)
    markers += u"<marker id='m" + Digits(i) + u"' markerWidth='10' markerHeight='10' overflow='visible'>" +
               u"<path d='M0 0 L5 5' stroke='blue' marker-start='url(#m" + Digits(i + 1) + u")'/></marker>";
  markers += u"</defs><rect width='100' height='100' fill='blue'/><path d='M50 50 L60 60' marker-start='url(#m0)'/>";

  std::u16string patterns = u"<defs>";
  for (int i = 0; i < length; ++i)
    patterns += u"<pattern id='p" + Digits(i) + u"' width='10' height='10' patternUnits='userSpaceOnUse'>" +
                u"<rect width='10' height='10' fill='blue'/><rect width='5' height='5' fill='url(#p" + Digits(i + 1) +
                u")'/></pattern>";
  patterns += u"</defs><rect width='100' height='100' fill='url(#p0)'/>";

  // libxml2 reads at most 256 levels; the viewports come near.
  std::u16string viewports = u"<rect width='100' height='100' fill='blue'/>";
  for (int i = 0; i < 120; ++i) viewports += u"<svg width='10000' height='4'><g transform='translate(1 1)'>";
  for (int i = 0; i < 120; ++i) viewports += u"</g></svg>";

  struct TCase {
    const char* Name;
    std::u16string Body;
  };
  const TCase cases[] = {{"markers", markers}, {"patterns", patterns}, {"viewports", viewports}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadBody(c.Body);
    EXPECT_TRUE(Near(DrawnCentre(doc.get()), kBlue));
  }
}

// Groups built inside one another: the elements within SVGMaxDrawNesting
// are drawn and found, the deeper ones neither; a deeper tree (beyond what
// a binary stream holds) ends.
TEST(SVGNestingLimitsTest, GroupsBeyondTheDrawingLimit) {
  for (int depth : {SVGMaxDrawNesting - 2, SVGMaxDrawNesting, 600}) {
    SCOPED_TRACE(depth);
    auto doc = LoadBody(u"");
    TSVGElement* parent = doc.get();
    for (int i = 0; i < depth; ++i) {
      auto* group = System::New<TSVGGroup>(doc.get());
      parent->Add(group);
      parent = group;
    }
    auto* rect = System::New<TSVGRectangle>(doc.get());
    parent->Add(rect);
    rect->SetBoundsRect(kArea);
    rect->SetInherited(TSVGStyleProperty::ipFill, false);
    rect->GetBrush()->SetColor(TSVGColor(kBlue));
    // The document and the groups above the square are drawn inside one
    // another: the square lies within the limit in the first case only.
    const bool within = depth + 2 <= SVGMaxDrawNesting;
    EXPECT_TRUE(Near(DrawnCentre(doc.get()), within ? kBlue : kNone));
    TSVGTestSurface surface(100, 100);
    EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), surface.Canvas(), TPointF(50, 50), kArea, {}),
              within ? rect : nullptr);
    // Freed from the top while the tree is whole.
  }
}

// iwTile lays at most SVGMaxWrapTiles tiles, whatever the element's size
// beside the rectangle; an ordinary tiling keeps its count.
TEST(SVGNestingLimitsTest, WrappedTilesAreCapped) {
  struct TCase {
    float Size;  // of the element's bounds
    TRectF Rect;
    int Draws;
  };
  const TCase cases[] = {
      {30, TRectF(0, 0, 100, 100), 25},                   // (Trunc(100 / 30) + 2)²
      {0.001f, TRectF(0, 0, 200, 200), SVGMaxWrapTiles},  // 200 002² otherwise
      {1, TRectF(0, 0, 1e30f, 1e30f), SVGMaxWrapTiles},   // more than an int counts
      {30, TRectF(0, 0, -100, -100), 0},                  // a turned-over rectangle
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Draws);
    TObjectPtr<KxTest::TTestRect> element(System::New<KxTest::TTestRect>(nullptr));
    element->SetBoundsRect(TRectF(0, 0, c.Size, c.Size));
    TSVGTestSurface surface(100, 100);
    DrawSVGWrapped(surface.Canvas(), element.get(), c.Rect, TSVGImageWrapMode::iwTile, 1, false);
    EXPECT_EQ(element->Draws, c.Draws);
  }
}

// A turned clip far larger than the canvas (a nested svg of 10 000 x 4
// inside rotate(30), a marker 1e30 wide turned by 30 degrees) clips as
// drawn, without the graphics failing on its extent.
TEST(SVGNestingLimitsTest, HugeTurnedClipsDraw) {
  struct TCase {
    const char* Name;
    const char16_t* Body;
    int X, Y;  // a point of the blue content
  };
  const TCase cases[] = {
      {"nested svg",
       u"<g transform='rotate(30)'><svg width='10000' height='4'>"
       u"<rect width='10000' height='4' fill='blue'/></svg></g>",
       42, 27},
      {"marker",
       u"<defs><marker id='m' markerWidth='1e30' markerHeight='1e30' orient='30'>"
       u"<rect width='10' height='10' fill='blue'/></marker></defs>"
       u"<path d='M50 50 L60 60' stroke='black' marker-start='url(#m)'/>",
       52, 57},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = LoadBody(c.Body);
    TSVGTestSurface surface(100, 100);
    EXPECT_NO_THROW(doc->Draw(TMatrix::Identity(), surface.Canvas(), kArea));
    EXPECT_TRUE(Near(surface.Pixel(c.X, c.Y), kBlue)) << std::hex << surface.Pixel(c.X, c.Y);
    EXPECT_NO_THROW(
        doc->ElementAtPos(TMatrix::Identity(), surface.Canvas(), TPointF(float(c.X), float(c.Y)), kArea, {}));
  }
}
