/*
 * Tests partial drawing of a document: drawing only the elements before or after a target, with or
 * without the target, or the target alone, onto a 100 by 100 test surface. Each case then reads
 * which of five squares received paint. A second test checks that the application's draw handlers
 * still fire during partial drawing and are back in place afterwards, even when one throws. A
 * third builds the draw event wrapper directly and checks that freeing it restores the handlers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/PartialDrawing.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using SVGTest::TSVGTestSurface;
using System::TMatrix;
using System::TObject;
using System::TObjectPtr;
using System::TRectF;

namespace {

// The drawing area passed to every call; it matches the document's width and height of 100.
const TRectF kArea(0, 0, 100, 100);

// Five blue squares in a row, r1 to r5; Third is the third one's extra
// attributes.
TObjectPtr<TSVGDocument> FiveSquares(const char16_t* Third = u"") {
  // The root's fill='blue' is inherited by every rect, and r3 sits inside group g, so a case can
  // target either the square or its group.
  auto doc = NewDocument();
  // Third is spliced into r3's open tag just before "/>", for example "visibility='hidden'"; the
  // default empty text leaves the tag as it is.
  doc->LoadFromText(std::u16string(u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' fill='blue'>"
                                   u"<rect id='r1' x='0' width='15' height='15'/>"
                                   u"<rect id='r2' x='20' width='15' height='15'/>"
                                   u"<g id='g'><rect id='r3' x='40' width='15' height='15' ") +
                    Third +
                    u"/></g>"
                    u"<rect id='r4' x='60' width='15' height='15'/>"
                    u"<rect id='r5' x='80' width='15' height='15'/></svg>");
  return doc;
}

// Yields null when no graphic element has the id, and each caller asserts on that.
TSVGGraphicElement* Find(TSVGDocument* Doc, const char16_t* Id) {
  TSVGGraphicElement* e = nullptr;
  Doc->GetAllItems()->TryGetGraphicElement(Id, e);
  return e;
}

// Which squares are painted, as "12345" with '-' for an empty one.
std::string Painted(TSVGTestSurface& Surface) {
  std::string s;
  // The squares start at x = 0, 20, 40, 60 and 80 and are 15 wide, so the point (20*i+7, 7) lies
  // inside square i+1; for i = 2 that is x = 47, inside r3. A square counts as painted when the
  // top byte of that pixel exceeds 0x80, so drawing only r1 and r2 gives "12---".
  for (int i = 0; i < 5; ++i) s += (Surface.Pixel(20 * i + 7, 7) >> 24) > 0x80 ? char('1' + i) : '-';
  return s;
}

}  // namespace

TEST(SVGPartialDrawingTest, BeforeAndAfterAnElement) {
  enum TMode { mBefore, mAfter, mElement };
  // Include decides whether the target itself is drawn as well, Third goes to FiveSquares, and
  // Expected uses Painted's form.
  const struct {
    const char* Name;
    TMode Mode;
    const char16_t* Target;
    bool Include;
    const char16_t* Third;
    const char* Expected;
  } cases[] = {
      {"before the third", mBefore, u"r3", false, u"", "12---"},
      {"up to the third", mBefore, u"r3", true, u"", "123--"},
      {"after the third", mAfter, u"r3", false, u"", "---45"},
      {"from the third", mAfter, u"r3", true, u"", "--345"},
      {"before a group", mBefore, u"g", false, u"", "12---"},
      {"up to a group", mBefore, u"g", true, u"", "123--"},
      {"before a hidden third", mBefore, u"r3", false, u"visibility='hidden'", "12---"},
      {"up to a hidden third", mBefore, u"r3", true, u"visibility='hidden'", "12---"},
      {"after a hidden third", mAfter, u"r3", false, u"visibility='hidden'", "---45"},
      {"before the document itself", mBefore, nullptr, false, u"", "-----"},
      {"the whole document", mBefore, nullptr, true, u"", "12345"},
      {"the third alone", mElement, u"r3", false, u"", "--3--"},
      {"a hidden element alone", mElement, u"r3", false, u"visibility='hidden'", "-----"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = FiveSquares(c.Third);
    // A null Target makes the document itself the target, so drawing before it paints nothing and
    // including it paints everything. Including a hidden r3 still leaves it blank, because its
    // visibility is honoured.
    TSVGGraphicElement* target = c.Target ? Find(doc.get(), c.Target) : doc.get();
    ASSERT_NE(target, nullptr);
    TSVGTestSurface surface(100, 100);
    switch (c.Mode) {
      case mBefore:
        doc->DrawBeforeElement(target, TMatrix::Identity(), surface.Canvas(), kArea, c.Include);
        break;
      case mAfter:
        doc->DrawAfterElement(target, TMatrix::Identity(), surface.Canvas(), kArea, c.Include);
        break;
      case mElement:
        doc->DrawElement(target, TMatrix::Identity(), surface.Canvas(), kArea);
        break;
    }
    EXPECT_EQ(Painted(surface), c.Expected);
  }
}

TEST(SVGPartialDrawingTest, TheApplicationsHandlersAreCalledAndComeBack) {
  auto doc = FiveSquares();
  std::vector<TObject*> drawing, drawn, asked;
  TSVGGraphicElement* failAt = nullptr;
  doc->SetOnDrawing([&](TObject* Sender, TMatrix, TSVGCanvas*, TRectF, bool&) {
    drawing.push_back(Sender);
    if (Sender == failAt) throw std::runtime_error("handler");
  });
  doc->SetOnDrawn([&](TObject* Sender, TMatrix, TSVGCanvas*, TRectF) { drawn.push_back(Sender); });
  doc->SetOnShouldDraw([&](TObject* Sender, bool&) { asked.push_back(Sender); });
  TSVGTestSurface surface(100, 100);
  auto* r2 = Find(doc.get(), u"r2");
  auto* r3 = Find(doc.get(), u"r3");

  // All seven elements raise drawing events, including those that drawing after r3 skips.
  doc->DrawAfterElement(r3, TMatrix::Identity(), surface.Canvas(), kArea, false);
  // The wrapper passes every element's drawing events on, but not the
  // should-draw question.
  EXPECT_EQ(drawing.size(), 7u);  // the document, r1, r2, g, r3, r4 and r5
  // Every drawing event is paired with a drawn event, including those for elements that were
  // skipped.
  EXPECT_EQ(drawn.size(), drawing.size());
  EXPECT_TRUE(asked.empty());

  // An exception of the application's handler leaves; the handlers are the
  // application's again.
  failAt = r2;
  // r2 comes before r3, so the handler throws partway through drawing, and the exception must
  // reach the caller.
  EXPECT_THROW(doc->DrawBeforeElement(r3, TMatrix::Identity(), surface.Canvas(), kArea, false), std::runtime_error);
  failAt = nullptr;
  drawing.clear();
  drawn.clear();
  // A full Draw after the failure reaches the lambdas directly: there are seven drawing and drawn
  // calls, and should-draw is now asked, which the wrapper never passed on.
  doc->Draw(TMatrix::Identity(), surface.Canvas(), kArea);
  EXPECT_EQ(drawing.size(), 7u);
  EXPECT_EQ(drawn.size(), 7u);
  EXPECT_FALSE(asked.empty());
}

TEST(SVGPartialDrawingTest, TheWrapperPutsTheHandlersBackWhenFreed) {
  auto doc = FiveSquares();
  int calls = 0;
  doc->SetOnDrawing([&](TObject*, TMatrix, TSVGCanvas*, TRectF, bool&) { ++calls; });
  {
    TObjectPtr<TSVGDrawEventWrapper> wrapper(
        System::New<TSVGDrawEventWrapper>(nullptr, false, Find(doc.get(), u"r3"), doc.get(), TDrawEvent::deDraw));
    EXPECT_EQ(wrapper->GetDrawEvent(), TDrawEvent::deDraw);
    // Switching to after mode changes how the installed drawing handler answers, without
    // rebuilding the wrapper.
    wrapper->SetDrawEvent(TDrawEvent::deDrawAfter);
    bool doDraw = true;
    // Calling the document's handler here goes through the wrapper. r1 precedes r3, so DoDraw is
    // cleared, and the application's handler still runs once.
    doc->GetOnDrawing()(Find(doc.get(), u"r1"), TMatrix::Identity(), nullptr, kArea, doDraw);
    EXPECT_FALSE(doDraw);  // after mode, before the target
    EXPECT_EQ(calls, 1);
  }
  bool doDraw = true;
  // With the wrapper freed, the handler is the application's own again: DoDraw stays true and the
  // call count reaches 2.
  doc->GetOnDrawing()(Find(doc.get(), u"r1"), TMatrix::Identity(), nullptr, kArea, doDraw);
  EXPECT_TRUE(doDraw);
  EXPECT_EQ(calls, 2);
  // Neither of these handlers was set by the application, so both are empty again after the
  // wrapper is freed.
  EXPECT_FALSE(doc->GetOnShouldDraw());
  EXPECT_FALSE(doc->GetOnDrawn());
}
