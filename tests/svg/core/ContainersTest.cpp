/*
 * These tests check the SVG core's container elements: groups, defs, clip paths, links and nested
 * documents. They check how a group unites its children's boxes and keeps that box cached, and
 * that the cache is refreshed when a descendant changes, leaves or comes back. They also check
 * reading children from XML, where the document's options decide whether an unknown element is
 * skipped or raises. Each test builds a fresh document with NewDocument, adds or loads elements
 * into it, and then queries them.
 */
#include <gtest/gtest.h>

#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "svg/core/KxSVG/Viewports.h"
#include "tests/support/Raises.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::AddTestRect;
using KxTest::NewDocument;
using KxTest::ParseXml;
using KxTest::TTestRect;
using System::New;
using System::String;
using System::TMatrix;
using System::TObjectPtr;
using System::TRectF;
using T = TSVGElementType;

TEST(SVGContainersTest, GroupBoundsUniteTheChildrensUntransformedBoxes) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  AddTestRect(g, doc.get(), 0, 0, 10, 10);
  TTestRect* second = AddTestRect(g, doc.get(), 20, 20, 10, 10);
  // With no matrix argument, the box is the union of the children's own rectangles: (0,0,10,10)
  // with (20,20,30,30) gives (0,0,30,30).
  EXPECT_EQ(g->GetBoundsRect(), (TRectF{0, 0, 30, 30}));
  second->SetMatrix(TMatrix::CreateTranslation(100, 0));
  // The child's new translation is left out of the query with no argument, so the box stays the
  // same.
  EXPECT_EQ(g->GetBoundsRect(), (TRectF{0, 0, 30, 30}));
  // With a matrix, each child's own transform counts: the second box moves to (120,20,130,30), so
  // the union reaches right 130.
  EXPECT_EQ(g->GetBoundsRect(TMatrix::Identity()), (TRectF{0, 0, 130, 30}));
  // The group's own transform applies to all of it.
  g->SetMatrix(TMatrix::CreateTranslation(0, 5));
  EXPECT_EQ(g->GetBoundsRect(TMatrix::Identity()), (TRectF{0, 5, 130, 35}));
  // Without an argument, the group's own matrix is still left out.
  EXPECT_EQ(g->GetBoundsRect(), (TRectF{0, 0, 30, 30}));
}

TEST(SVGContainersTest, GroupBoundsLeaveOutChildrenThatNeverDrawInPlace) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  AddTestRect(g, doc.get(), 0, 0, 10, 10);
  // Each of these would stretch the box to (0, 0, 100, 100).
  auto* defs = New<TSVGDefs>(doc.get());
  g->Add(defs);
  AddTestRect(defs, doc.get(), 90, 90, 10, 10);
  auto* clip = New<TSVGClipPath>(doc.get());
  g->Add(clip);
  AddTestRect(clip, doc.get(), 90, 90, 10, 10);
  // Gradients, patterns, markers and symbols get far boxes through the graphic-element cast, and
  // none of them may count.
  TSVGElement* others[] = {New<TSVGRadialGradient>(doc.get()), New<TSVGPattern>(doc.get()), New<TSVGMarker>(doc.get()),
                           New<TSVGSymbol>(doc.get())};
  for (TSVGElement* e : others) {
    g->Add(e);
    static_cast<TSVGGraphicElement*>(e)->SetBoundsRect({90, 90, 100, 100});
  }
  // This rect carries a required extension, and the expectation below shows it stays out of the
  // bounds.
  TTestRect* failing = AddTestRect(g, doc.get(), 90, 90, 10, 10);
  failing->GetRequiredExtensions()->Add(u"http://example.com/ext");
  g->Add(New<TSVGMetadata>(doc.get()));
  EXPECT_EQ(g->GetBoundsRect(), (TRectF{0, 0, 10, 10}));
  EXPECT_EQ(g->GetBoundsRect(TMatrix::Identity()), (TRectF{0, 0, 10, 10}));
  // A hidden element keeps its geometry: it counts, and the change reached
  // the group's cache.
  TTestRect* hidden = AddTestRect(g, doc.get(), 90, 90, 10, 10);
  hidden->SetVisible(false);
  // The hidden rect at (90,90,100,100) joins (0,0,10,10), so the union grows to (0,0,100,100).
  EXPECT_EQ(g->GetBoundsRect(), (TRectF{0, 0, 100, 100}));
}

TEST(SVGContainersTest, DefsAndClipPathsNeverDrawWhereTheyStand) {
  auto doc = NewDocument();
  auto* defs = New<TSVGDefs>(doc.get());
  doc->Add(defs);
  auto* clip = New<TSVGClipPath>(doc.get());
  doc->Add(clip);
  EXPECT_FALSE(defs->ShouldDraw());
  EXPECT_FALSE(clip->ShouldDraw());
  // SVGDrawsInPlace is false for defs and true for an ordinary group.
  EXPECT_FALSE(SVGDrawsInPlace(defs));
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  EXPECT_TRUE(SVGDrawsInPlace(g));
}

TEST(SVGContainersTest, GroupsReadTheirChildrenThroughTheFactory) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  auto xml = ParseXml(
      u"<g xmlns='http://www.w3.org/2000/svg'>"
      u"<title>T</title><desc>D</desc><g/><defs/><feGaussianBlur/><unknown/>"
      u"<style>.a { fill: red }</style>text</g>");
  // Under the default options, only three children are kept: the nested g, the defs and one
  // placeholder. Title, desc, style, the remaining unsupported or unknown element and the text
  // node are not added as children.
  g->LoadFromXML(xml.Node);
  ASSERT_EQ(g->Count(), 3);
  EXPECT_EQ(g->GetItem(0)->ClassType(), TSVGGroup::StaticClass());
  EXPECT_EQ(g->GetItem(1)->ClassType(), TSVGDefs::StaticClass());
  EXPECT_EQ(g->GetItem(2)->ClassType(), TSVGPlaceholder::StaticClass());
  EXPECT_EQ(g->GetItem(0)->GetOwner(), doc.get());
  EXPECT_EQ(g->GetTitle(), u"T");
  TSVGStyle* rule = nullptr;
  // The style element's rule goes into the document's style table, not under the group.
  EXPECT_TRUE(doc->GetStyles()->TryGetValue(u".a", rule));

  // Without skipping, unsupported and unknown elements raise.
  doc->SetOptions(doc->GetOptions() - TSVGOptions{TSVGOption::soSkipUnknownXML});
  auto blur = ParseXml(u"<g><feGaussianBlur/></g>");
  KxTest::ExpectRaises<ESVGException>([&] { g->LoadFromXML(blur.Node); },
                                      u"Unknown SVG element <feGaussianBlur> in document: ntElement");
  auto unknown = ParseXml(u"<g><unknown/></g>");
  KxTest::ExpectRaises<ESVGException>([&] { g->LoadFromXML(unknown.Node); },
                                      u"Unknown SVG element <unknown> in document: ntElement");
  // A refused child type raises and leaves nothing behind.
  auto stop = ParseXml(u"<g><stop/></g>");
  // The count is saved first, so the check below can show that the refused load added nothing.
  const int count = g->Count();
  KxTest::ExpectRaises<ESVGException>([&] { g->LoadFromXML(stop.Node); },
                                      u"SVG element <g> does not allow children of <stop> element type");
  EXPECT_EQ(g->Count(), count);
}

TEST(SVGContainersTest, ANestedSvgOwnsWhatItReads) {
  auto doc = NewDocument();
  auto xml = ParseXml(u"<svg><svg><g/></svg></svg>");
  doc->LoadFromXML(xml.Node);
  ASSERT_EQ(doc->Count(), 1);
  // The inner svg is read as a document of its own, and it becomes the owner of its children in
  // place of the outer document.
  auto* inner = dynamic_cast<TSVGDocument*>(doc->GetItem(0));
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(inner->Count(), 1);
  EXPECT_EQ(inner->GetItem(0)->GetOwner(), inner);
}

TEST(SVGContainersTest, AClipPathReadsOnlyShapesUseAndText) {
  // The scoped class makes rect elements load as TTestRect for the length of this test.
  KxTest::TScopedSVGClass rect(T::etRectangle, TTestRect::StaticClass());
  auto doc = NewDocument();
  auto* clip = New<TSVGClipPath>(doc.get());
  doc->Add(clip);
  auto xml = ParseXml(u"<clipPath><rect/><g/><desc>D</desc></clipPath>");
  clip->LoadFromXML(xml.Node);
  // Only the rect is kept; the g is dropped, and the desc becomes the clip path's description,
  // with a trailing line break.
  ASSERT_EQ(clip->Count(), 1);
  EXPECT_EQ(clip->GetItem(0)->ClassType(), TTestRect::StaticClass());
  EXPECT_EQ(clip->GetDescription()->GetText(), u"D\n");

  doc->SetOptions(doc->GetOptions() - TSVGOptions{TSVGOption::soSkipUnknownXML});
  // With skipping off, the same g that was dropped before now raises.
  KxTest::ExpectRaises<ESVGException>([&] { clip->LoadFromXML(xml.Node); },
                                      u"Unknown SVG element <g> in document: ntElement");
}

TEST(SVGContainersTest, ALinkKeepsItsReferenceAndHandCursor) {
  auto doc = NewDocument();
  auto* a = New<TSVGALinkElement>(doc.get());
  doc->Add(a);
  EXPECT_EQ(a->GetCursor(), System::crHandPoint);
  struct Case {
    const char16_t* Href;
    const char16_t* Reference;
    const char16_t* Written;
  };
  // Local references lose their '#' or url() wrapper in Reference and are written back with a '#';
  // an external address is kept and written whole.
  const Case cases[] = {
      {u"#x", u"x", u"#x"},
      {u"url(#y)", u"y", u"#y"},
      {u"http://example.com/p.svg#z", u"http://example.com/p.svg#z", u"http://example.com/p.svg#z"},
  };
  for (const Case& c : cases) {
    auto xml =
        ParseXml((String(u"<a xmlns:xlink='http://www.w3.org/1999/xlink' xlink:href='") + c.Href + u"'/>").c_str());
    a->LoadFromXML(xml.Node);
    EXPECT_EQ(a->GetReference(), c.Reference);
    const String text = a->ToString();
    EXPECT_NE(text.find(String(u"href=\"") + c.Written + u"\""), String::npos) << System::StringToUTF8(text);
  }
  // A clone taken into the same document keeps the reference.
  auto copy = TObjectPtr<TSVGElement>(a->Clone(doc.get()));
  EXPECT_EQ(static_cast<TSVGALinkElement*>(copy.get())->GetReference(), a->GetReference());
  a->SetCursor(System::crCross);
  // Clear empties the reference, returns the cursor to the hand point, and stops href from being
  // written.
  a->Clear();
  EXPECT_EQ(a->GetReference(), u"");
  EXPECT_EQ(a->GetCursor(), System::crHandPoint);
  EXPECT_EQ(a->ToString().find(u"href"), String::npos);
}

TEST(SVGContainersTest, GroupsWriteTheirGeometryUnlessCompactAndZero) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  // Only y is set, so x stays zero and width is set as a percentage, 0.5 of it, which is written
  // as "50%".
  g->SetY(5);
  g->GetWidthU()->Initialize(0.5f, true, TSVGUnit::suPercent);
  String text = g->ToString();
  EXPECT_EQ(text.find(u" x="), String::npos) << "compact export leaves out x = 0";
  EXPECT_NE(text.find(u"y=\"5\""), String::npos);
  EXPECT_NE(text.find(u"width=\"50%\""), String::npos);
  // With compact export removed, the zero x is written too.
  doc->SetOptions(doc->GetOptions() - TSVGOptions{TSVGOption::soCompactExport});
  text = g->ToString();
  EXPECT_NE(text.find(u"x=\"0\""), String::npos);
}

// ---------------------------------------------------------------------------
// Clip regions

TEST(SVGContainersTest, AClipPathsRegionUnitesItsVisibleChildren) {
  auto doc = NewDocument();
  auto* clip = New<TSVGClipPath>(doc.get());
  doc->Add(clip);
  clip->SetID(u"c");
  AddTestRect(clip, doc.get(), 0, 0, 10, 10);
  AddTestRect(clip, doc.get(), 20, 5, 10, 10);
  TTestRect* hidden = AddTestRect(clip, doc.get(), 50, 50, 10, 10);
  hidden->SetVisible(false);
  SVGTest::TSVGTestSurface surface(64, 64);
  // The hidden rect is left out: (0,0,10,10) with (20,5,30,15) gives (0,0,30,15).
  TSVGClipRegion* region = clip->GetClipPath(surface.Canvas());
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->GetBounds(), (TRectF{0, 0, 30, 15}));
  // The clip path's own transform is applied once.
  clip->SetMatrix(TMatrix::CreateTranslation(100, 0));
  // A translation of 100 moves the region to (100,0,130,15), not 200, so the clip path's own
  // transform is applied only once.
  EXPECT_EQ(clip->GetClipPath(surface.Canvas())->GetBounds(), (TRectF{100, 0, 130, 15}));

  // An element reaches the region through its reference; nothing is kept.
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  auto* child = New<TSVGGroup>(doc.get());
  g->Add(child);
  // A group with no clip URI has no region.
  EXPECT_EQ(g->GetClipPath(surface.Canvas()), nullptr);
  g->SetClipURI(u"c");
  // Through its URI, the group reaches the same region object the clip path returns.
  EXPECT_EQ(g->GetClipPath(surface.Canvas()), clip->GetClipPath(surface.Canvas()));
  child->SetInherited(TSVGStyleProperty::ipClipPath, true);
  // The child marks clip-path as inherited, so it reaches its parent's clip region.
  EXPECT_NE(child->GetClipPath(surface.Canvas()), nullptr);
  System::Free(clip);
  // Once the clip path is freed, both lookups come back empty, so the region is looked up each
  // time rather than held by the group.
  EXPECT_EQ(g->GetClipPath(surface.Canvas()), nullptr);
  EXPECT_EQ(child->GetClipPath(surface.Canvas()), nullptr);
}

// A change deep in the tree reaches the cached bounds of every container
// above it, whatever kind of container (group, link, the document), and the
// caches are made again on the next question.
TEST(SVGContainersTest, ChangeBelowRefreshesTheCachedBoundsOfEveryContainerAbove) {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"outer\"><a id=\"link\"><g id=\"inner\">"
      u"<rect id=\"r\" x=\"1\" y=\"2\" width=\"10\" height=\"10\"/></g></a></g></svg>");
  TSVGElement* outer = nullptr;
  TSVGElement* link = nullptr;
  TSVGElement* inner = nullptr;
  TSVGElement* rect = nullptr;
  ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"outer", outer));
  ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"link", link));
  ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"inner", inner));
  ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"r", rect));
  // The document is a container too, so it is checked alongside the group, link and inner group.
  const std::vector<TSVGCustomGroup*> containers{static_cast<TSVGCustomGroup*>(outer),
                                                 static_cast<TSVGCustomGroup*>(link),
                                                 static_cast<TSVGCustomGroup*>(inner), doc.get()};
  for (TSVGCustomGroup* c : containers) {
    ASSERT_TRUE(c->Is<TSVGCustomGroup>());
    EXPECT_EQ(c->GetBoundsRect(), (TRectF{1, 2, 11, 12})) << System::StringToUTF8(c->GetID());
  }
  // Changing the rect's box updates the cached bounds of all four containers on their next query.
  static_cast<TSVGGraphicElement*>(rect)->SetBoundsRect({5, 5, 45, 25});
  for (TSVGCustomGroup* c : containers)
    EXPECT_EQ(c->GetBoundsRect(), (TRectF{5, 5, 45, 25})) << System::StringToUTF8(c->GetID());
  // Taken out of the tree, the rectangle leaves the containers' bounds, and
  // its changes reach no container.
  auto* taken = static_cast<TSVGGraphicElement*>(inner->GetItems()->Extract(rect));
  TObjectPtr<TSVGGraphicElement> owned(taken);
  // With no children left, every container's box is the empty TRectF.
  for (TSVGCustomGroup* c : containers) EXPECT_EQ(c->GetBoundsRect(), TRectF()) << System::StringToUTF8(c->GetID());
  taken->SetBoundsRect({0, 0, 100, 100});
  // The detached rect's change does not reach its former parent's cache.
  EXPECT_EQ(static_cast<TSVGCustomGroup*>(inner)->GetBoundsRect(), TRectF());
}

// A group's cached bounds follow a child that leaves it, however it leaves:
// deleted, removed or extracted (the extracted child then freed by its
// taker, after the group, and before it).
TEST(SVGContainersTest, BoundsFollowAChildThatLeaves) {
  // Way 0 deletes the child by index and way 1 removes it. Way 2 extracts it and adds it back; way
  // 3 extracts it and frees it before any re-add.
  for (int way = 0; way < 4; ++way) {
    SCOPED_TRACE(way);
    auto doc = NewDocument();
    auto* group = New<TSVGGroup>(doc.get());
    doc->Add(group);
    AddTestRect(group, doc.get(), 0, 0, 10, 10);
    TTestRect* far = AddTestRect(group, doc.get(), 50, 50, 10, 10);
    // (0,0,10,10) with (50,50,60,60) gives (0,0,60,60).
    EXPECT_EQ(group->GetBoundsRect(), TRectF(0, 0, 60, 60));
    TObjectPtr<TSVGElement> taken;
    if (way == 0)
      group->GetItems()->Delete(1);
    else if (way == 1)
      group->GetItems()->Remove(far);
    else
      taken.reset(group->GetItems()->Extract(far));
    EXPECT_EQ(group->GetBoundsRect(), TRectF(0, 0, 10, 10));
    // In way 3 the taker frees the extracted child, so nothing is re-added.
    if (way == 3) taken.reset();
    // Added again, the child counts again.
    if (taken) group->Add(taken.release());
    // Only way 2 brings the far rect back, restoring (0,0,60,60); the other ways stay at the near
    // rect's box.
    EXPECT_EQ(group->GetBoundsRect(), way == 2 ? TRectF(0, 0, 60, 60) : TRectF(0, 0, 10, 10));
  }
}
