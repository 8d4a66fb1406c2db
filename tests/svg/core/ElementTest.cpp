/*
 * Tests of the SVG element core: ids and the document's id table, which children an element takes
 * and who owns them, the document's add, remove and change events under batching, the enabled
 * state and drawing conditions, loading and writing the core attributes, copying and clearing, and
 * view geometry. Nearly every test starts from a fresh document made by NewDocument. Elements made
 * with that document as owner are entered in its id table (GetAllItems) when constructed and leave
 * it when freed, whichever tree they end up in. Registered checks that a table entry points at one
 * particular element, so a key held by some other element does not count.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Path.h"
#include "svg/core/KxSVG/Viewports.h"
#include "tests/support/Raises.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::ParseXml;
using System::New;
using System::NewOwned;
using System::String;
using System::TMatrix;
using System::TObjectPtr;
using System::TRectF;

namespace {

// True only when the id is a key of the table and maps to this exact element; a key taken over by
// another element, or an absent key, gives false.
bool Registered(TSVGDocument* Doc, const String& Id, TSVGElement* Element) {
  TSVGElement* found = nullptr;
  return Doc->GetAllItems()->TryGetValue(Id, found) && found == Element;
}

}  // namespace

// ---------------------------------------------------------------------------
// Ids

TEST(SVGElementIdTest, AutomaticIdsCountTheTableAndTakeTheCopyFormWhenHeld) {
  // Each new owned element takes "ID#" plus the table's size at construction: the three groups
  // become ID#0, ID#1 and ID#2 while the table holds 0, 1 and 2 entries.
  auto doc = NewDocument();
  auto* a = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* b = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* c = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  EXPECT_EQ(a->GetID(), u"ID#0");
  EXPECT_EQ(b->GetID(), u"ID#1");
  EXPECT_EQ(c->GetID(), u"ID#2");
  EXPECT_EQ(doc->GetID(), u"");  // a document without owner has none
  // Freeing b takes its entry out of the table, so the table is back to two entries.
  System::Free(b);
  EXPECT_FALSE(doc->GetAllItems()->ContainsKey(u"ID#1"));
  // With two entries the next automatic id would be ID#2, which c still holds, so d takes the copy
  // form "ID#2 Copy" and c keeps its entry.
  auto* d = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  EXPECT_EQ(d->GetID(), u"ID#2 Copy");
  EXPECT_TRUE(Registered(doc.get(), u"ID#2", c));
  EXPECT_TRUE(Registered(doc.get(), u"ID#2 Copy", d));
}

// With soEnforceUniqueID a taken id is an error rather than being turned into a copy id.
TEST(SVGElementIdTest, EnforcedUniqueIdsRaiseFromTheConstructorAndLeaveTheTableAlone) {
  auto doc = NewDocument();
  TSVGOptions options = doc->GetOptions();
  doc->SetOptions(options.Include(TSVGOption::soEnforceUniqueID));
  auto* a = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* b = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* c = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  System::Free(b);
  // After b is freed the table holds two entries, so the new group would be ID#2, which c holds;
  // the constructor raises before anything is entered, so nothing has to be undone.
  KxTest::ExpectRaises<System::EListError>([&] { New<TSVGGroup>(doc.get()); }, u"Duplicates not allowed");
  EXPECT_EQ(doc->GetAllItems()->Count(), 2);
  EXPECT_TRUE(Registered(doc.get(), u"ID#0", a));
  EXPECT_TRUE(Registered(doc.get(), u"ID#2", c));
  // A duplicate set later keeps the old id.
  KxTest::ExpectRaises<System::EListError>([&] { a->SetID(u"ID#2"); }, u"Duplicates not allowed");
  // The failed rename leaves a with its old id and its old entry, so the table still maps ID#0 to
  // a.
  EXPECT_EQ(a->GetID(), u"ID#0");
  EXPECT_TRUE(Registered(doc.get(), u"ID#0", a));
}

TEST(SVGElementIdTest, SettingIdsMovesTheTableEntry) {
  auto doc = NewDocument();
  TObjectPtr<TSVGGroup> a(New<TSVGGroup>(doc.get()));
  TObjectPtr<TSVGGroup> b(New<TSVGGroup>(doc.get()));
  // Setting an id moves the element's entry: the new key is added and the automatic ID#0 key is
  // removed.
  a->SetID(u"x");
  EXPECT_TRUE(Registered(doc.get(), u"x", a.get()));
  EXPECT_FALSE(doc->GetAllItems()->ContainsKey(u"ID#0"));
  // Without enforcement a taken id does not raise; b is entered as "x Copy" and a keeps "x".
  b->SetID(u"x");
  EXPECT_EQ(b->GetID(), u"x Copy");
  // The table's size is recorded so that setting a's own id again can be shown to add and remove
  // nothing.
  const int count = doc->GetAllItems()->Count();
  (void)doc->GetGradients();  // the lists are fresh now
  a->SetID(u"x");             // its own id: nothing changes
  EXPECT_EQ(doc->GetAllItems()->Count(), count);
  EXPECT_TRUE(Registered(doc.get(), u"x", a.get()));
  // An element without owner just stores its id.
  TObjectPtr<TSVGGroup> loose(New<TSVGGroup>(nullptr));
  // An element made without an owner has no table to draw a count from, so it starts with an empty
  // id.
  EXPECT_EQ(loose->GetID(), u"");
  loose->SetID(u"x");
  EXPECT_EQ(loose->GetID(), u"x");
}

// Each id change, as the table's key events see it: the new entry first
// (none when the element holds the key already or the add fails), then the
// old one leaves.
TEST(SVGElementIdTest, IdChangesTouchTheTableOnceForEachEntry) {
  // One id change: the enforcement option, an optional key that exists before the change and who
  // holds it, the value set, the id the element must end with, and the key events the table must
  // report, in order.
  struct Case {
    const char* name;
    bool enforce;
    const char16_t* held;  // a key in the table before the change, or null
    bool heldBySelf;       // held by the element itself, else by another
    const char16_t* value;
    const char16_t* id;  // the id the element ends with
    std::vector<String> events;
  };
  // The events list the added key before the removed one. Example, "taken id": another element
  // holds x, so e is entered as "x Copy" ("+x Copy") and then its automatic ID#0 leaves ("-ID#0").
  // Under enforcement a taken id raises, no event fires, and e keeps ID#0.
  const std::vector<Case> cases = {
      {"free id", false, nullptr, false, u"x", u"x", {u"+x", u"-ID#0"}},
      {"taken id", false, u"x", false, u"x", u"x Copy", {u"+x Copy", u"-ID#0"}},
      {"key the element holds", false, u"x", true, u"x", u"x", {u"-ID#0"}},
      {"empty id", false, nullptr, false, u"", u"", {u"+", u"-ID#0"}},
      {"taken empty id", false, u"", false, u"", u" Copy", {u"+ Copy", u"-ID#0"}},
      {"enforced free id", true, nullptr, false, u"x", u"x", {u"+x", u"-ID#0"}},
      {"enforced taken id", true, u"x", false, u"x", u"ID#0", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = NewDocument();
    TObjectPtr<TSVGGroup> e(New<TSVGGroup>(doc.get()));
    TObjectPtr<TSVGGroup> other(New<TSVGGroup>(doc.get()));
    TSVGElementTable* table = doc->GetAllItems();
    // The key is put straight into the table under e, so when e asks for x it finds it already
    // holds it, and the only event is its old key leaving.
    if (c.held && c.heldBySelf) table->Add(c.held, e.get());
    // Another element takes the key through SetID, so the table maps it to that element.
    if (c.held && !c.heldBySelf) other->SetID(c.held);
    // Enforcement is switched on only after the setup, so giving the key to other is not itself
    // refused.
    if (c.enforce) doc->SetOptions(doc->GetOptions().Include(TSVGOption::soEnforceUniqueID));
    std::vector<String> events;
    // Installed after the setup, so only e's own change is recorded; a "+" marks an added key and
    // a "-" a removed one.
    table->SetOnKeyNotify([&](System::TObject*, const String& Key, System::Generics::TCollectionNotification A) {
      events.push_back((A == System::Generics::TCollectionNotification::cnAdded ? u"+" : u"-") + Key);
    });
    if (c.enforce && c.held)
      KxTest::ExpectRaises<System::EListError>([&] { e->SetID(c.value); }, u"Duplicates not allowed");
    else
      e->SetID(c.value);
    EXPECT_EQ(e->GetID(), String(c.id));
    EXPECT_EQ(events, c.events);
    // Whatever path was taken, the id e ends with maps to e in the table.
    EXPECT_TRUE(Registered(doc.get(), c.id, e.get()));
    // The handler writes into events, which is declared after doc, e and other and so is destroyed
    // before them; freeing those elements removes table entries, and the handler must be gone by
    // then.
    table->SetOnKeyNotify(nullptr);
  }
}

// An empty id is an entry like any other: it moves with renames and leaves
// when its element goes, and only its own element takes it out.
TEST(SVGElementIdTest, EmptyIdsAreEnteredAndLeaveWithTheirElement) {
  auto doc = NewDocument();
  TSVGElementTable* table = doc->GetAllItems();
  auto* a = New<TSVGGroup>(doc.get());
  auto* b = New<TSVGGroup>(doc.get());
  // An empty id is entered under the empty key like any other.
  a->SetID(u"");
  EXPECT_TRUE(Registered(doc.get(), u"", a));
  // A second element asking for the empty key gets the copy form, " Copy".
  b->SetID(u"");
  EXPECT_EQ(b->GetID(), u" Copy");
  // Renamed, the element takes its empty entry along.
  a->SetID(u"named");
  EXPECT_FALSE(table->ContainsKey(u""));
  a->SetID(u"");
  EXPECT_TRUE(Registered(doc.get(), u"", a));
  // The entry taken away behind its back and given to another: freeing
  // the first leaves the other's entry alone.
  table->Remove(u"");
  auto* c = New<TSVGGroup>(doc.get());
  // c now holds the empty key, although a still carries the same id.
  c->SetID(u"");
  EXPECT_TRUE(Registered(doc.get(), u"", c));
  // Freeing a must not remove the empty key, because the table maps it to c and not to a.
  System::Free(a);
  EXPECT_TRUE(Registered(doc.get(), u"", c));
  System::Free(c);
  EXPECT_FALSE(table->ContainsKey(u""));
  EXPECT_TRUE(Registered(doc.get(), u" Copy", b));
  System::Free(b);
  // Once a, b and c are freed, nothing they entered is left in the table.
  EXPECT_EQ(table->Count(), 0);
  // Moved into another document's tree, it leaves its own document's table
  // when that tree goes.
  TSVGDocument* host = New<TSVGDocument>(nullptr);
  // The group is owned by doc but added into host's tree.
  TSVGElement* moved = host->GetItem(host->Add(New<TSVGGroup>(doc.get())));
  moved->SetID(u"");
  // Its entry goes into its owner's table, not into that of the document whose tree it is in.
  EXPECT_TRUE(Registered(doc.get(), u"", moved));
  // Freeing host frees the tree it holds, the moved group included, and the group's entry leaves
  // doc's table.
  System::Free(host);
  EXPECT_EQ(table->Count(), 0);
}

// ---------------------------------------------------------------------------
// Children

TEST(SVGElementChildrenTest, RefusedTypesRaiseAndStayWithTheirCreator) {
  auto doc = NewDocument();
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  // The stop is kept by a smart pointer because a refused Add leaves it with its creator, which
  // must free it.
  TObjectPtr<TSVGGradientStop> stop(New<TSVGGradientStop>(doc.get()));
  int added = 0, removed = 0;
  doc->SetOnAddElement([&](System::TObject*, TSVGElement*) { ++added; });
  doc->SetOnRemoveElement([&](System::TObject*, TSVGElement*) { ++removed; });
  // A group's accepted child types leave out <stop>, so Add raises with a message naming both
  // tags.
  KxTest::ExpectRaises<ESVGException>([&] { g->Add(stop.get()); },
                                      u"SVG element <g> does not allow children of <stop> element type");
  // The refusal leaves no trace: no parent, nothing in the list, and neither add nor remove events
  // fire.
  EXPECT_EQ(stop->GetParent(), nullptr);
  EXPECT_EQ(g->Count(), 0);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(removed, 0);
  // A placeholder goes anywhere, under a stop too.
  auto* placeholder = New<TSVGPlaceholder>(doc.get());
  // The placeholder tag sets the element's SVG type, here etAnimate; a stop refuses other
  // children, yet it takes this one.
  placeholder->SetPlaceholderTag(u"animate");
  stop->Add(placeholder);
  EXPECT_EQ(placeholder->GetParent(), stop.get());
  EXPECT_EQ(placeholder->GetSVGType(), TSVGElementType::etAnimate);
}

TEST(SVGElementChildrenTest, AcceptedChildTypesByClass) {
  struct Case {
    TSVGElementClass Parent;
    TSVGElementClass Child;
    bool Accepted;
  };
  // Each row pairs a parent class with a child class and says whether the parent's ChildSVGTypes
  // contains the child's type. Two rows show where the type sets are wide: a bare graphic element
  // has type etNone, which defs takes but a group does not, and metadata takes even a stop.
  const Case cases[] = {
      {TSVGDocument::StaticClass(), TSVGGroup::StaticClass(), true},
      {TSVGDocument::StaticClass(), TSVGGradientStop::StaticClass(), false},
      {TSVGGroup::StaticClass(), TSVGLinearGradient::StaticClass(), true},
      {TSVGDefs::StaticClass(), TSVGGraphicElement::StaticClass(), true},  // defs takes etNone too
      {TSVGGroup::StaticClass(), TSVGGraphicElement::StaticClass(), false},
      {TSVGClipPath::StaticClass(), TSVGGroup::StaticClass(), false},
      {TSVGClipPath::StaticClass(), TSVGMetadata::StaticClass(), true},
      {TSVGSwitch::StaticClass(), TSVGDefs::StaticClass(), false},
      {TSVGSwitch::StaticClass(), TSVGDocument::StaticClass(), true},
      {TSVGLinearGradient::StaticClass(), TSVGGradientStop::StaticClass(), true},
      {TSVGRadialGradient::StaticClass(), TSVGGroup::StaticClass(), false},
      {TSVGSymbol::StaticClass(), TSVGMarker::StaticClass(), true},
      {TSVGMarker::StaticClass(), TSVGALinkElement::StaticClass(), true},
      {TSVGPattern::StaticClass(), TSVGSymbol::StaticClass(), true},
      {TSVGMetadata::StaticClass(), TSVGGradientStop::StaticClass(), true},  // the element base takes all
  };
  auto doc = NewDocument();
  for (const Case& c : cases) {
    // Create through the class reference gives an element of that exact class, owned by doc.
    TObjectPtr<TSVGElement> parent(c.Parent->Create(doc.get()));
    TObjectPtr<TSVGElement> child(c.Child->Create(doc.get()));
    SCOPED_TRACE(System::StringToUTF8(parent->ClassName() + u" > " + child->ClassName()));
    // The type set and Add must agree: a type in the set is linked and a type outside it raises.
    EXPECT_EQ(parent->ChildSVGTypes().Contains(child->GetSVGType()), c.Accepted);
    if (c.Accepted) {
      parent->Add(child.get());
      EXPECT_EQ(child->GetParent(), parent.get());
      // Once linked, the child belongs to its parent, which frees it along with itself, so the
      // smart pointer must let go of it to avoid a second free.
      child.release();
    } else {
      // A refused child keeps no parent, and its smart pointer frees it at the end of the
      // iteration.
      EXPECT_THROW(parent->Add(child.get()), ESVGException);
      EXPECT_EQ(child->GetParent(), nullptr);
    }
  }
}

TEST(SVGElementChildrenTest, AnElementCannotBeItsOwnParentOrContainItsAncestor) {
  auto doc = NewDocument();
  auto* outer = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* inner = outer->GetItem(outer->Add(New<TSVGGroup>(doc.get())));
  // Both Add and SetParent refuse to make an element its own parent, with the same message.
  KxTest::ExpectRaises<System::EInvalidOperation>([&] { inner->Add(inner); },
                                                  u"An svg element cannot have itself as its parent");
  KxTest::ExpectRaises<System::EInvalidOperation>([&] { inner->SetParent(inner); },
                                                  u"An svg element cannot have itself as its parent");
  // Adding an ancestor would make a cycle; this is refused with the SElementAncestorAsChild
  // message.
  KxTest::ExpectRaises<System::EInvalidOperation>([&] { inner->Add(outer); }, SElementAncestorAsChild);
  // After the three refusals the tree is as it was: inner is empty and both parents are unchanged.
  EXPECT_EQ(inner->Count(), 0);
  EXPECT_EQ(outer->GetParent(), doc.get());
  EXPECT_EQ(inner->GetParent(), outer);
}

TEST(SVGElementChildrenTest, AddingAChildOfAnotherElementMovesIt) {
  auto doc = NewDocument();
  auto* g1 = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* g2 = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* child = g1->GetItem(g1->Add(New<TSVGGroup>(doc.get())));
  // Adding a child that has another parent moves it: it leaves g1's list, so it is never in two
  // lists at once.
  g2->Add(child);
  EXPECT_EQ(g1->Count(), 0);
  EXPECT_EQ(g2->Count(), 1);
  EXPECT_EQ(child->GetParent(), g2);
  g2->Add(child);  // once in a list, however often it is added
  EXPECT_EQ(g2->Count(), 1);
  EXPECT_EQ(g2->GetItem(0), child);
}

TEST(SVGElementChildrenTest, ExtractedChildrenBelongToTheCallerAndDeletedOnesAreFreed) {
  auto doc = NewDocument();
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* a = g->GetItem(g->Add(New<TSVGGroup>(doc.get())));
  auto* b = g->GetItem(g->Add(New<TSVGGroup>(doc.get())));
  // Extract unlinks the child without freeing it and gives ownership to the caller, here the smart
  // pointer.
  TObjectPtr<TSVGElement> extracted(g->GetItems()->Extract(a));
  EXPECT_EQ(extracted->GetParent(), nullptr);
  const String id = b->GetID();
  String seen;
  // The remove handler runs while the element is still alive and while its id is still in the
  // table.
  doc->SetOnRemoveElement([&](System::TObject* Sender, TSVGElement* Element) {
    EXPECT_EQ(Sender, g);
    seen = Element->GetID();  // still alive here
    EXPECT_TRUE(doc->GetAllItems()->ContainsKey(id));
  });
  // Delete, unlike Extract, frees the element after the remove event.
  g->GetItems()->Delete(0);
  EXPECT_EQ(seen, id);
  EXPECT_FALSE(doc->GetAllItems()->ContainsKey(id));  // freed: its id left the table
}

// The document signals a removal once the element is freed (from the
// document's own list or a descendant's): a change handler that looks it up
// by id no longer finds it, while the removal event still sees it.
TEST(SVGElementChildrenTest, ARemovalIsSignalledOnceTheElementIsFreed) {
  // The same removal is checked once from the document's own list and once from a group's list.
  for (bool own : {true, false}) {
    SCOPED_TRACE(own ? "document's list" : "group's list");
    auto doc = NewDocument();
    auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
    TSVGElement* parent = own ? static_cast<TSVGElement*>(doc.get()) : g;
    // The removed element gets id "r" so that the handlers can test whether the table still holds
    // it.
    parent->GetItem(parent->Add(New<TSVGGroup>(doc.get())))->SetID(u"r");
    std::vector<std::string> events;
    // Gives " r" while "r" is still in the table, so each recorded event shows whether the element
    // was still registered when it ran.
    auto held = [&] { return doc->GetAllItems()->ContainsKey(u"r") ? " r" : ""; };
    doc->SetOnRemoveElement([&](System::TObject*, TSVGElement*) { events.push_back(std::string("remove") + held()); });
    doc->SetOnChange([&](System::TObject* Sender) {
      EXPECT_EQ(Sender, parent);
      events.push_back(std::string("change") + held());
    });
    parent->GetItems()->Delete(parent->Count() - 1);
    // The order is a change with the element still entered, then the remove event with it still
    // entered, then a final change once it is freed and its key has gone.
    EXPECT_EQ(events, (std::vector<std::string>{"change r", "remove r", "change"}));
  }
}

TEST(SVGElementChildrenTest, DocumentEventsComeInTheOrderOfTheChange) {
  auto doc = NewDocument();
  std::vector<std::string> events;
  doc->SetOnAddElement([&](System::TObject* Sender, TSVGElement* Element) {
    // The child's parent is set before the add event, so the handler sees it linked.
    EXPECT_EQ(Element->GetParent(), Sender);  // linked before the event
    events.push_back("add");
  });
  doc->SetOnRemoveElement([&](System::TObject*, TSVGElement*) { events.push_back("remove"); });
  doc->SetOnChange([&](System::TObject*) { events.push_back("change"); });
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  // One addition gives a change, the add event, and a second change.
  EXPECT_EQ(events, (std::vector<std::string>{"change", "add", "change"}));
  events.clear();
  g->Add(New<TSVGGroup>(doc.get()));  // a descendant's list reports too
  EXPECT_EQ(events, (std::vector<std::string>{"change", "add", "change"}));
  events.clear();
  // Between BeginUpdate and EndUpdate the add and the delete fire no element events; the document
  // reports a single change when the batch ends.
  doc->BeginUpdate();
  g->Add(New<TSVGGroup>(doc.get()));
  doc->GetItems()->Delete(0);
  doc->EndUpdate();
  EXPECT_EQ(events, (std::vector<std::string>{"change"}));  // one change, no element events
}

// An addition reaches the document once it is made, whoever batches: the
// outer document hears each step while only the nested one batches, and one
// change at the end when it batches too.
TEST(SVGElementChildrenTest, AdditionsUnderANestedDocumentReachTheOuterOneAsItBatches) {
  struct Case {
    bool OuterBatches;
    bool NestedBatches;
    // With the outer document not batching, each addition reaches it as two changes; with the
    // outer document batching, none do until its EndUpdate.
    int StepChanges;  // OnChange calls of the outer document per addition, before EndUpdate
  };
  // All four combinations of outer and nested batching.
  const Case cases[] = {{false, false, 2}, {false, true, 2}, {true, false, 0}, {true, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.OuterBatches << c.NestedBatches);
    auto outer = NewDocument();
    // The nested document is owned by the outer one and is a child in its tree.
    auto* nested = static_cast<TSVGDocument*>(outer->GetItem(outer->Add(New<TSVGDocument>(outer.get()))));
    // The elements below are owned by the nested document, so their add events belong to it.
    auto* g = nested->GetItem(nested->Add(New<TSVGGroup>(nested)));
    std::vector<System::TObject*> changes;
    int added = 0, nestedAdded = 0;
    outer->SetOnChange([&](System::TObject* Sender) { changes.push_back(Sender); });
    outer->SetOnAddElement([&](System::TObject*, TSVGElement*) { ++added; });
    nested->SetOnAddElement([&](System::TObject*, TSVGElement*) { ++nestedAdded; });
    if (c.OuterBatches) outer->BeginUpdate();
    if (c.NestedBatches) nested->BeginUpdate();
    // Two additions follow, child then grandchild; their changes are counted before any batch
    // ends.
    auto* child = g->GetItem(g->Add(New<TSVGGroup>(nested)));
    auto* grandchild = child->GetItem(child->Add(New<TSVGPathElement>(nested)));
    // Two additions times StepChanges: four changes when the outer document does not batch,
    // whether or not the nested one does, and none when it does.
    EXPECT_EQ(changes.size(), std::size_t(2 * c.StepChanges));
    // Each change names the element whose list changed: g for the child and child for the
    // grandchild.
    for (System::TObject* sender : changes) EXPECT_TRUE(sender == g || sender == child);
    EXPECT_EQ(grandchild->GetParent(), child);
    EXPECT_EQ(child->GetParent(), g);
    changes.clear();
    if (c.NestedBatches) nested->EndUpdate();
    if (c.OuterBatches) outer->EndUpdate();
    // Ending the batches gives one change with no sender if either document batched, and nothing
    // otherwise.
    EXPECT_EQ(changes, std::vector<System::TObject*>(c.OuterBatches || c.NestedBatches ? 1 : 0, nullptr));
    // Additions below a nested document are its own events, held back by
    // its own batch only.
    EXPECT_EQ(added, 0);
    // The nested document's own batch holds its add events back, and ending that batch does not
    // replay them; without a batch it hears both additions.
    EXPECT_EQ(nestedAdded, c.NestedBatches ? 0 : 2);
  }
}

// The child list's handler is the element's, and an application may take
// it over: its own handler then hears every change of the list and may
// pass each on to the element's.
TEST(SVGElementChildrenTest, AnApplicationHandlerOnAChildListPassesOnOrNot) {
  for (const bool passOn : {true, false}) {
    SCOPED_TRACE(passOn);
    auto doc = NewDocument();
    auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
    TSVGElementList* items = g->GetItems();
    // The list's current handler is the one that links children to the element, and it is kept so
    // that it can be passed on to and restored.
    auto elements = items->GetOnNotify();
    ASSERT_TRUE(elements);
    std::vector<TSVGElementNotification> heard;
    // The new handler records every action on the list and forwards it to the element's handler
    // only when passOn is set.
    items->SetOnNotify(
        [&, elements](System::TObject* Sender, TSVGElement* const& Item, TSVGElementNotification Action) {
          EXPECT_EQ(Sender, items);
          heard.push_back(Action);
          if (passOn) elements(Sender, Item, Action);
        });
    int added = 0;
    doc->SetOnAddElement([&](System::TObject*, TSVGElement*) { ++added; });
    TObjectPtr<TSVGElement> kept;
    auto* rect = New<TSVGPathElement>(doc.get());
    g->Add(rect);
    // Without forwarding, the element never links the rectangle: it gets no parent and the
    // document hears no add event, although the rectangle is in the list.
    EXPECT_EQ(rect->GetParent(), passOn ? g : nullptr);
    EXPECT_EQ(added, passOn ? 1 : 0);
    if (passOn) {
      // A refused child is still refused, and leaves the list.
      TObjectPtr<TSVGGradientStop> stop(New<TSVGGradientStop>(doc.get()));
      // With forwarding the type check still runs; the refused stop is raised on and taken back
      // out of the list, which holds only the rectangle.
      EXPECT_THROW(g->Add(stop.get()), ESVGException);
      EXPECT_EQ(g->Count(), 1);
      EXPECT_EQ(stop->GetParent(), nullptr);
      // With forwarding, extracting the rectangle unlinks it and gives it to the smart pointer.
      kept.reset(items->Extract(rect));
      EXPECT_EQ(rect->GetParent(), nullptr);
    } else {
      // Nothing linked the rectangle: take it out unheard by the element,
      // and free it as its creator.
      items->Extract(rect);
      // Nothing linked it, so it still belongs to the test, which frees it as its creator.
      kept.reset(rect);
    }
    EXPECT_EQ(g->Count(), 0);
    // The replaced handler saw at least the adding and the taking out of the rectangle, with
    // whatever other actions the list reports.
    EXPECT_GE(heard.size(), 4u);
    // Once the element's handler is back, the same rectangle is added, linked and owned by g.
    items->SetOnNotify(elements);
    g->Add(kept.release());
    EXPECT_EQ(g->GetItem(0)->GetParent(), g);
  }
}

// Elements made for one document and moved into the tree of another, inside
// and outside updates of either, then everything freed in every order.
TEST(SVGElementChildrenTest, ElementsMovedBetweenDocumentsGoInEveryOrder) {
  // Bit 1 of batches makes a batch, bit 2 makes b batch; order picks which of three ways the whole
  // is freed.
  for (int batches = 0; batches < 4; ++batches)
    for (int order = 0; order < 3; ++order) {
      SCOPED_TRACE(testing::Message() << batches << " " << order);
      TObjectPtr<TSVGDocument> a(New<TSVGDocument>(nullptr));
      TObjectPtr<TSVGDocument> b(New<TSVGDocument>(nullptr));
      auto* ga = a->GetItem(a->Add(New<TSVGGroup>(a.get())));
      auto* gb = b->GetItem(b->Add(New<TSVGGroup>(b.get())));
      if (batches & 1) a->BeginUpdate();
      if (batches & 2) b->BeginUpdate();
      auto* moved = ga->GetItem(ga->Add(New<TSVGGroup>(a.get())));
      moved->Add(New<TSVGPathElement>(a.get()));
      // The group keeps a as its owner, so its id stays in a's table while it sits in b's tree.
      gb->Add(moved);  // still owned by a, now in b's tree
      EXPECT_EQ(ga->Count(), 0);
      EXPECT_EQ(moved->GetParent(), gb);
      EXPECT_EQ(moved->GetOwner(), a.get());
      // Document-level additions of elements owned by the other document, made inside whichever
      // batches are open.
      b->Add(New<TSVGPathElement>(a.get()));
      a->Add(New<TSVGPathElement>(b.get()));
      if (batches & 2) b->EndUpdate();
      if (batches & 1) a->EndUpdate();
      // Each EndUpdate must bring its own document's count back to zero, whatever the other
      // document did.
      EXPECT_EQ(a->GetUpdateCount(), 0);
      EXPECT_EQ(b->GetUpdateCount(), 0);
      const String movedID = moved->GetID();
      TSVGElement* found = nullptr;
      // The moved group is still found in its owner's table after the move.
      EXPECT_TRUE(a->GetAllItems()->TryGetValue(movedID, found));
      EXPECT_EQ(found, moved);
      switch (order) {
        case 0:
          a.reset();
          b.reset();
          break;
        case 1:
          b.reset();
          a.reset();
          break;
        default:
          // Freeing gb frees the group moved into it, and that takes the group's id out of a's
          // table while a is still alive.
          System::Free(gb);  // the moved group goes with the tree it is in
          EXPECT_FALSE(a->GetAllItems()->TryGetValue(movedID, found));
          a.reset();
          b.reset();
          break;
      }
    }
}

TEST(SVGElementChildrenTest, SettingTheChildListKeepsTheChildrenThatStay) {
  auto doc = NewDocument();
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* a = g->GetItem(g->Add(New<TSVGGroup>(doc.get())));
  auto* b = g->GetItem(g->Add(New<TSVGGroup>(doc.get())));
  const String gone = b->GetID();
  // The wanted list gives the children g must end with, in order: a new defs and the existing a.
  TSVGElementList wanted;
  wanted.Add(New<TSVGDefs>(doc.get()));
  wanted.Add(a);
  // Children in both lists stay linked; b is not wanted, so it is freed and its id leaves the
  // table.
  g->SetItems(wanted);
  ASSERT_EQ(g->Count(), 2);
  EXPECT_TRUE(g->GetItem(0)->Is<TSVGDefs>());
  EXPECT_EQ(g->GetItem(1), a);
  EXPECT_EQ(a->GetParent(), g);
  EXPECT_FALSE(doc->GetAllItems()->ContainsKey(gone));
}

TEST(SVGElementChildrenTest, SiblingRelations) {
  auto doc = NewDocument();
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* a = g->GetItem(g->Add(New<TSVGGroup>(doc.get())));
  auto* b = g->GetItem(g->Add(New<TSVGGroup>(doc.get())));
  auto* inner = a->GetItem(a->Add(New<TSVGGroup>(doc.get())));
  struct Case {
    TSVGElement* Self;
    TSVGElement* Other;
    bool Sibling, Preceding, Following;
  };
  // Rows give the siblings, preceding and following answers for Self asked about Other. With a at
  // index 0 and b at index 1 of g, a->HasPreceding(b) holds and a->HasFollowing(b) does not, and b
  // gives the reverse. An element is not its own sibling, and neither a nested child nor a parent
  // counts as one.
  const Case cases[] = {
      {a, b, true, true, false},       {b, a, true, false, true},       {a, a, false, false, false},
      {a, inner, false, false, false}, {inner, b, false, false, false}, {g, a, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Self->HasSibling(c.Other), c.Sibling);
    EXPECT_EQ(c.Self->HasPreceding(c.Other), c.Preceding);
    EXPECT_EQ(c.Self->HasFollowing(c.Other), c.Following);
  }
  EXPECT_TRUE(g->HasChild(a));
  // HasChild looks at direct children only; HasDescendant and HasAncestor follow the whole tree.
  EXPECT_FALSE(g->HasChild(inner));
  EXPECT_TRUE(g->HasDescendant(inner));
  EXPECT_TRUE(inner->HasAncestor(doc.get()));
  EXPECT_FALSE(a->HasDescendant(b));
}

// ---------------------------------------------------------------------------
// Enabled state and conditions

TEST(SVGElementConditionTest, AnElementIsEnabledOnlyWithItsAncestors) {
  auto doc = NewDocument();
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* child = g->GetItem(g->Add(New<TSVGGroup>(doc.get())));
  int changes = 0;
  doc->SetOnChange([&](System::TObject*) { ++changes; });
  // Disabling fires one change; setting the same value again fires none.
  g->SetEnabled(false);
  EXPECT_EQ(changes, 1);
  g->SetEnabled(false);
  EXPECT_EQ(changes, 1);
  // GetEnabled gives the element's own flag, while IsEnabled also asks its ancestors, so a
  // disabled group disables its child.
  EXPECT_TRUE(child->GetEnabled());
  EXPECT_FALSE(child->IsEnabled());
}

TEST(SVGElementConditionTest, LanguagesArePrefixesOfTheLangEntries) {
  TObjectPtr<TSVGGroup> g(New<TSVGGroup>(nullptr));
  struct Case {
    const char16_t* Lang;
    const char16_t* Asked;
    bool Expected;
  };
  // The lang value is split at commas and spaces, and a match needs the asked language only as a
  // prefix of an entry, in any case: "en" matches "en-US", "FR" matches "fr", and "de en" holds
  // "en". An empty lang matches nothing.
  const Case cases[] = {{u"en-US, fr", u"en", true},
                        {u"en-US, fr", u"FR", true},
                        {u"fr", u"en", false},
                        {u"", u"en", false},
                        {u"de en", u"en", true}};
  for (const Case& c : cases) {
    g->SetLanguage(c.Lang);
    EXPECT_EQ(g->HasLanguage(c.Asked), c.Expected) << System::StringToUTF8(c.Lang);
  }
}

TEST(SVGElementConditionTest, RequiredFeaturesAndExtensionsAsRead) {
  auto doc = NewDocument();
  struct Case {
    const char16_t* Xml;
    bool Features, Extensions;
  };
  // An absent requiredFeatures passes, but one that is present and empty fails. One listed feature
  // passes, while two features, where the second is the Font feature, fail. Any requiredExtensions
  // value here fails, and ShouldDraw needs both tests to pass.
  const Case cases[] = {
      {u"<g/>", true, true},
      {u"<g requiredFeatures=''/>", false, true},
      {u"<g requiredFeatures='http://www.w3.org/TR/SVG11/feature#Shape'/>", true, true},
      {u"<g requiredFeatures='http://www.w3.org/TR/SVG11/feature#Shape http://www.w3.org/TR/SVG11/feature#Font'/>",
       false, true},
      {u"<g requiredExtensions='http://example.org/ext'/>", true, false},
  };
  for (const Case& c : cases) {
    TObjectPtr<TSVGGroup> g(New<TSVGGroup>(doc.get()));
    // A fresh group is loaded for each row so that no attribute from an earlier row stays behind.
    auto xml = ParseXml(c.Xml);
    g->LoadFromXML(xml.Node);
    EXPECT_EQ(g->HasFeatures(), c.Features) << System::StringToUTF8(c.Xml);
    EXPECT_EQ(g->HasExtensions(), c.Extensions) << System::StringToUTF8(c.Xml);
    EXPECT_EQ(g->ShouldDraw(), c.Features && c.Extensions);
  }
}

TEST(SVGElementConditionTest, LanguagesOfElementsAskTheDocument) {
  // The fixed language list here holds only de-DE.
  KxTest::TFixedLanguages languages({u"de-DE"});
  auto doc = NewDocument();
  TObjectPtr<TSVGGroup> g(New<TSVGGroup>(doc.get()));
  // With neither lang nor systemLanguage set, the condition passes.
  EXPECT_TRUE(g->HasLanguages());  // no language and no systemLanguage
  g->GetSystemLanguages()->Add(u"fr");
  // A systemLanguage list passes once any entry matches: "fr" alone fails, and adding "de" passes
  // against de-DE.
  EXPECT_FALSE(g->HasLanguages());
  g->GetSystemLanguages()->Add(u"de");
  EXPECT_TRUE(g->HasLanguages());
  g->GetSystemLanguages()->Clear();
  // With systemLanguage cleared, lang is matched against the same fixed list.
  g->SetLanguage(u"de");
  EXPECT_TRUE(g->HasLanguages());
  g->SetLanguage(u"fr");
  EXPECT_FALSE(g->HasLanguages());
}

// ---------------------------------------------------------------------------
// Loading and writing the core attributes

TEST(SVGElementXmlTest, LoadingTwiceKeepsOneCopyOfTheClasses) {
  auto doc = NewDocument();
  TObjectPtr<TSVGGroup> g(New<TSVGGroup>(doc.get()));
  auto xml = ParseXml(u"<g id='a' class='big, red  round' lang='en' title='t'><desc>d</desc></g>");
  // Loading twice must replace the class list, not append to it; commas and runs of spaces both
  // separate names.
  g->LoadFromXML(xml.Node);
  g->LoadFromXML(xml.Node);
  EXPECT_EQ(g->GetClasses()->GetCommaText(), u"big,red,round");
  EXPECT_EQ(g->GetID(), u"a");
  EXPECT_EQ(g->GetLanguage(), u"en");
  EXPECT_EQ(g->GetTitle(), u"t");
  EXPECT_EQ(System::Trim(g->GetDescription()->GetText()), u"d");
  auto blank = ParseXml(u"<g class='  '/>");
  // A class value of only blanks leaves the list empty.
  g->LoadFromXML(blank.Node);
  EXPECT_EQ(g->GetClasses()->Count(), 0);
}

// A loaded element splits its class attribute into the list only when the
// list is first asked for; until then selectors, saving, cloning and
// clearing answer as they do with the list made at once.
TEST(SVGElementXmlTest, ClassesReadButNotYetListedAnswerAsTheList) {
  const char16_t* texts[] = {u"big, red  round", u" a ", u",,,", u"a,,b", u"a\tb", u"x", u"one two,three"};
  for (const char16_t* text : texts) {
    SCOPED_TRACE(KxTest::Utf8(text));
    auto doc = NewDocument();
    int changes = 0;
    doc->SetOnChange([&](System::TObject*) { ++changes; });
    const String source = String(u"<g class='") + text + u"'/>";
    auto xml = ParseXml(source.c_str());
    // Each call makes a fresh group; ListFirst forces the class list to exist before loading, and
    // only the changes fired by the load itself are counted.
    auto load = [&](bool ListFirst) {
      TObjectPtr<TSVGGroup> g(New<TSVGGroup>(doc.get()));
      if (ListFirst) g->GetClasses();
      changes = 0;
      g->LoadFromXML(xml.Node);
      return std::make_pair(std::move(g), changes);
    };
    auto [listed, listedChanges] = load(true);
    auto [pending, pendingChanges] = load(false);
    // Splitting later must not change how many change events the load fires.
    EXPECT_EQ(pendingChanges, listedChanges);

    String listedValue, pendingValue;
    // The selector attribute is read from the pending text on one side and from the list on the
    // other; presence and value must agree.
    const bool listedHas = listed->GetSelectorAttribute(u"class", listedValue);
    EXPECT_EQ(pending->GetSelectorAttribute(u"class", pendingValue), listedHas);
    EXPECT_EQ(pendingValue, listedValue);

    // Saved, cloned and cleared before anything asked for the list.
    auto saved = load(false).first;
    // Saving, cloning and clearing each use a fresh element whose text has never been split, so
    // none of them can rely on a list made earlier.
    EXPECT_EQ(saved->ToString(), listed->ToString());
    auto cloned = load(false).first;
    TObjectPtr<TSVGElement> clone(cloned->Clone(doc.get()));
    EXPECT_EQ(clone->GetClasses()->GetCommaText(), listed->GetClasses()->GetCommaText());
    auto cleared = load(false).first;
    changes = 0;
    // Clear must drop the unsplit text too, or the selector would still find a class.
    cleared->Clear();
    EXPECT_EQ(cleared->GetClasses()->Count(), 0);
    String none;
    EXPECT_FALSE(cleared->GetSelectorAttribute(u"class", none));

    // Made on demand, the list holds what the text gave, and the selector
    // still agrees.
    EXPECT_EQ(pending->GetClasses()->GetCommaText(), listed->GetClasses()->GetCommaText());
    pendingValue.clear();
    // After the list has been made on demand, the selector agrees with the listed element as
    // before.
    EXPECT_EQ(pending->GetSelectorAttribute(u"class", pendingValue), listedHas);
    EXPECT_EQ(pendingValue, listedValue);

    // An element whose text was never split outlives its document.
    auto survivor = load(false).first;
    // The document is freed first, and the element still holding unsplit text is freed after it.
    doc.reset();
    survivor.reset();
  }
}

TEST(SVGElementXmlTest, ToStringWritesTheElementAlone) {
  auto doc = NewDocument();
  TObjectPtr<TSVGGroup> g(New<TSVGGroup>(doc.get()));
  const std::string automatic = System::StringToUTF8(g->ToString());
  EXPECT_NE(automatic.find("<g"), std::string::npos);
  // An automatic id such as ID#0 is left out of the output.
  EXPECT_EQ(automatic.find("id="), std::string::npos);  // automatic ids are not written
  g->SetID(u"main");
  g->GetClasses()->Add(u"a");
  g->GetClasses()->Add(u"b");
  g->SetTitle(u"Title");
  const std::string text = System::StringToUTF8(g->ToString());
  EXPECT_NE(text.find("id=\"main\""), std::string::npos) << text;
  // Classes are written as one attribute, separated by spaces, in list order.
  EXPECT_NE(text.find("class=\"a b\""), std::string::npos) << text;
  EXPECT_NE(text.find(">Title</title>"), std::string::npos) << text;
}

TEST(SVGElementXmlTest, DisabledElementsAreWrittenOnlyWhenTheOptionsSaySo) {
  auto doc = NewDocument();
  TObjectPtr<TSVGGroup> g(New<TSVGGroup>(doc.get()));
  g->SetID(u"off");
  g->SetEnabled(false);
  // A disabled element writes nothing, not even its id.
  EXPECT_EQ(System::StringToUTF8(g->ToString()).find("off"), std::string::npos);
  TSVGOptions options = doc->GetOptions();
  // With soExportDisabled the disabled element is written with its id.
  doc->SetOptions(options.Include(TSVGOption::soExportDisabled));
  EXPECT_NE(System::StringToUTF8(g->ToString()).find("id=\"off\""), std::string::npos);
  // The document's saving event has the last word.
  doc->SetOnSavingElement(
      [](System::TObject*, TSVGElement*, const Xml::IXMLNodePtr&, bool& DoSave) { DoSave = false; });
  // A saving handler that clears DoSave suppresses the element even with soExportDisabled.
  EXPECT_EQ(System::StringToUTF8(g->ToString()).find("off"), std::string::npos);
  // The esWriting flag is cleared after writing, including when the handler stopped it.
  EXPECT_FALSE(g->GetElementState().Contains(TSVGElementStateFlag::esWriting));
}

TEST(SVGElementXmlTest, ParsingHooksReachTheDocumentAndMarkTheElementReading) {
  auto doc = NewDocument();
  TObjectPtr<TSVGGroup> g(New<TSVGGroup>(doc.get()));
  std::vector<std::string> events;
  doc->SetOnParsingNode([&](System::TObject* Sender, const Xml::IXMLNodePtr& Node) {
    // The parsing hook is called with the element as sender and the XML node it is about to read.
    EXPECT_EQ(Sender, g.get());
    EXPECT_EQ(Node->GetLocalName(), u"g");
    events.push_back("parsing");
  });
  doc->SetOnParsedNode([&](System::TObject* Sender, TSVGElement* Element) {
    // The parsed hook is called with the document as sender and the element, which is still marked
    // as reading.
    EXPECT_EQ(Sender, doc.get());
    EXPECT_EQ(Element, g.get());
    EXPECT_TRUE(Element->GetElementState().Contains(TSVGElementStateFlag::esReading));
    events.push_back("parsed");
  });
  auto xml = ParseXml(u"<g id='a'/>");
  g->LoadFromXML(xml.Node);
  EXPECT_EQ(events, (std::vector<std::string>{"parsing", "parsed"}));
  // The esReading flag is cleared once LoadFromXML returns.
  EXPECT_FALSE(g->GetElementState().Contains(TSVGElementStateFlag::esReading));
}

// ---------------------------------------------------------------------------
// Copying and clearing

TEST(SVGElementCopyTest, ClonesInTheSameDocumentTakeCopyIds) {
  auto doc = NewDocument();
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  g->SetID(u"g");
  g->SetTitle(u"T");
  g->GetClasses()->Add(u"c");
  g->SetEnabled(false);
  g->SetTag(7);
  auto* child = g->GetItem(g->Add(New<TSVGGroup>(doc.get())));
  child->SetID(u"child");

  // A clone in the same document cannot take the ids it copies, so each one, children included,
  // gets the " Copy" form; the clone has no parent and its children are linked to it.
  TObjectPtr<TSVGElement> clone(g->Clone(doc.get()));
  EXPECT_TRUE(clone->Is<TSVGGroup>());
  EXPECT_EQ(clone->GetParent(), nullptr);
  EXPECT_EQ(clone->GetID(), u"g Copy");
  EXPECT_EQ(clone->GetTitle(), u"T");
  EXPECT_EQ(clone->GetClasses()->GetCommaText(), u"c");
  // Enabled comes back as true and Tag as 0 even though the source set both.
  EXPECT_TRUE(clone->GetEnabled());  // neither Enabled nor Tag is copied
  EXPECT_EQ(clone->GetTag(), 0);
  ASSERT_EQ(clone->Count(), 1);
  EXPECT_EQ(clone->GetItem(0)->GetID(), u"child Copy");
  EXPECT_EQ(clone->GetItem(0)->GetParent(), clone.get());

  auto other = NewDocument();
  // Cloned into another document, the ids are free there, so they are kept unchanged and entered
  // in that document's table.
  TObjectPtr<TSVGElement> moved(g->Clone(other.get()));
  EXPECT_EQ(moved->GetID(), u"g");
  EXPECT_EQ(moved->GetItem(0)->GetID(), u"child");
  EXPECT_TRUE(Registered(other.get(), u"child", moved->GetItem(0)));
}

TEST(SVGElementCopyTest, AssignReplacesPropertiesAndChildren) {
  auto doc = NewDocument();
  auto* source = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  source->SetTitle(u"S");
  source->Add(New<TSVGGroup>(doc.get()));
  source->Add(New<TSVGDefs>(doc.get()));
  auto* target = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  target->Add(New<TSVGGroup>(doc.get()));
  // The element's batch does not hold the document's events back; it ends
  // with a change of nothing in particular.
  System::TObject* last = target;
  // The last sender of a change is recorded; it starts as target so that a null at the end means a
  // change was reported.
  doc->SetOnChange([&](System::TObject* Sender) { last = Sender; });
  target->Assign(source);
  // The last change reported has no sender.
  EXPECT_EQ(last, nullptr);
  // Assign replaces the title and the child list: target's one group gives way to copies of
  // source's group and defs.
  EXPECT_EQ(target->GetTitle(), u"S");
  ASSERT_EQ(target->Count(), 2);
  EXPECT_TRUE(target->GetItem(1)->Is<TSVGDefs>());
  doc->SetOnChange(nullptr);
  // From its own descendant: copied before the children go.
  auto* inner = target->GetItem(0);
  inner->SetTitle(u"inner");
  // Assigning from its own child: the child's properties are copied before target's children are
  // freed, the child among them, and the child had no children to copy.
  target->Assign(inner);
  EXPECT_EQ(target->GetTitle(), u"inner");
  EXPECT_EQ(target->Count(), 0);
}

TEST(SVGElementCopyTest, SeldomUsedPropertiesCopyBothWaysAndTravelThroughXml) {
  // Language, description, the three conditions and the tag, between an
  // element that has them all and one that never had any, in both
  // directions; then through XML and back.
  auto doc = NewDocument();
  // Packs lang, description, the counts and texts of requiredFeatures, requiredExtensions and
  // systemLanguage, and the tag into one string; an element with none of them gives
  // "||0:|0:|0:|0".
  auto state = [](TSVGElement* e) {
    String s = e->GetLanguage() + u"|" + System::Trim(e->GetDescription()->GetText()) + u"|";
    for (System::TStrings* list : {e->GetRequiredFeatures(), e->GetRequiredExtensions(), e->GetSystemLanguages()})
      s += System::IntToStr(list->Count()) + u":" + System::Trim(list->GetText()) + u"|";
    return s + System::IntToStr(int(e->GetTag()));
  };
  auto full = [&] {
    auto* e = New<TSVGGroup>(doc.get());
    e->SetLanguage(u"en, fr");
    e->GetDescription()->SetText(u"About");
    e->GetRequiredFeatures()->Add(u"http://www.w3.org/TR/SVG11/feature#Shape");
    e->GetRequiredExtensions()->Add(u"urn:x");
    e->GetSystemLanguages()->Add(u"de");
    e->SetTag(5);
    return e;
  };
  const String fullState = u"en, fr|About|1:http://www.w3.org/TR/SVG11/feature#Shape|1:urn:x|1:de|5";
  const String emptyState = u"||0:|0:|0:|0";
  TObjectPtr<TSVGElement> withAll(full());
  TObjectPtr<TSVGElement> plain(New<TSVGGroup>(doc.get()));
  EXPECT_EQ(state(plain.get()), emptyState);
  EXPECT_EQ(state(withAll.get()), fullState);
  // Tag and Enabled are not copied; everything else is, both ways.
  TObjectPtr<TSVGElement> copy(New<TSVGGroup>(doc.get()));
  // AssignProperties copies everything in the string except the tag, which stays 0.
  copy->AssignProperties(withAll.get());
  EXPECT_EQ(state(copy.get()), u"en, fr|About|1:http://www.w3.org/TR/SVG11/feature#Shape|1:urn:x|1:de|0");
  TObjectPtr<TSVGElement> emptied(full());
  // Assigning from a blank element empties every copied value but leaves the tag at 5.
  emptied->AssignProperties(TObjectPtr<TSVGElement>(New<TSVGGroup>(doc.get())).get());
  EXPECT_EQ(state(emptied.get()), u"||0:|0:|0:|5");
  TObjectPtr<TSVGElement> cleared(full());
  // Clear empties the same values and also keeps the tag.
  cleared->Clear();
  EXPECT_EQ(state(cleared.get()), u"||0:|0:|0:|5");
  cleared->SetTag(0);
  EXPECT_EQ(cleared->GetTag(), 0);
  // Written and read back; an element that gives none reads as none.
  auto xml = Xml::NewXMLDocument();
  xml->LoadFromXML(u"<g/>");
  Xml::IXMLNodePtr root = xml->GetDocumentElement();
  // The tag is not written, so the element read back has tag 0 and everything else.
  withAll->SaveToXML(root);
  TObjectPtr<TSVGElement> read(New<TSVGGroup>(doc.get()));
  read->LoadFromXML(root);
  EXPECT_EQ(state(read.get()), u"en, fr|About|1:http://www.w3.org/TR/SVG11/feature#Shape|1:urn:x|1:de|0");
  auto blank = Xml::NewXMLDocument();
  blank->LoadFromXML(u"<g/>");
  // Loading a node that gives none of these attributes resets them all instead of keeping the
  // earlier values.
  read->LoadFromXML(blank->GetDocumentElement());
  EXPECT_EQ(state(read.get()), u"||0:|0:|0:|0");
  // Selector attributes see the same values.
  String value;
  // The selector reads lang and systemLanguage from the stored values and reports them as absent
  // when empty.
  EXPECT_TRUE(withAll->GetSelectorAttribute(u"lang", value));
  EXPECT_EQ(value, u"en, fr");
  EXPECT_TRUE(withAll->GetSelectorAttribute(u"systemLanguage", value));
  EXPECT_EQ(value, u"de");
  EXPECT_FALSE(plain->GetSelectorAttribute(u"lang", value));
  EXPECT_FALSE(plain->GetSelectorAttribute(u"systemLanguage", value));
}

TEST(SVGElementCopyTest, ClearKeepsTheIdAndEmptiesTheRest) {
  auto doc = NewDocument();
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  g->SetID(u"kept");
  g->SetTitle(u"T");
  g->SetLanguage(u"en");
  g->SetEnabled(false);
  g->GetRequiredFeatures()->Add(u"x");
  g->Add(New<TSVGGroup>(doc.get()));
  // Clear keeps the id but resets the title, lang and features, sets Enabled back to true, and
  // frees the children.
  g->Clear();
  EXPECT_EQ(g->GetID(), u"kept");
  EXPECT_EQ(g->GetTitle(), u"");
  EXPECT_EQ(g->GetLanguage(), u"");
  EXPECT_TRUE(g->GetEnabled());
  EXPECT_EQ(g->GetRequiredFeatures()->Count(), 0);
  EXPECT_EQ(g->Count(), 0);
  // Only g's entry remains: the freed child's id has left, and the owner-less document has none.
  EXPECT_EQ(doc->GetAllItems()->Count(), 1);
}

// ---------------------------------------------------------------------------
// Geometry

TEST(SVGElementGeometryTest, EmptyBoundsGiveTheIdentityViewAndFittingStretches) {
  TObjectPtr<TSVGMetadata> m(New<TSVGMetadata>(nullptr));
  // With empty bounds the view matrix falls back to the identity.
  EXPECT_EQ(m->GetViewMatrix(TRectF(0, 0, 100, 50)), TMatrix::Identity());
  TObjectPtr<TSVGGroup> g(New<TSVGGroup>(nullptr));
  g->SetBoundsRect(TRectF(10, 20, 40, 60));
  EXPECT_EQ(g->GetBoundsRect(), TRectF(10, 20, 40, 60));
  // FitToRect stretches each axis on its own: the bounds 30 wide and 40 high go onto 60 by 20,
  // giving a scale of 60/30 = 2 and 20/40 = 0.5, so the corner (40, 60) lands on ((40 - 10) * 2,
  // (60 - 20) * 0.5) = (60, 20).
  const TMatrix m2 = g->FitToRect(TRectF(0, 0, 60, 20));
  const System::TPointF corner = System::TPointF{40, 60} * m2;
  EXPECT_FLOAT_EQ(corner.X, 60);
  EXPECT_FLOAT_EQ(corner.Y, 20);
  EXPECT_FLOAT_EQ(m2.m11, 2);
  EXPECT_FLOAT_EQ(m2.m22, 0.5f);
  g->SetMatrix(TMatrix::CreateTranslation(100, 0));
  // With the identity passed as the outer matrix, only the element's own translation applies,
  // moving the bounds 100 to the right.
  EXPECT_EQ(g->GetBoundsRect(TMatrix::Identity()), TRectF(110, 20, 140, 60));
}

TEST(SVGElementGeometryTest, TheNearestViewBoxMapsScreenPoints) {
  auto doc = NewDocument();  // viewBox (0, 0, 100, 100)
  auto* symbol = New<TSVGSymbol>(doc.get());
  doc->Add(symbol);
  auto* inner = symbol->GetItem(symbol->Add(New<TSVGGroup>(doc.get())));
  EXPECT_EQ(inner->GetNearestViewBox(), doc.get());  // the symbol's viewBox is not specified
  // Once the symbol has a view box, it is nearer than the document's.
  symbol->GetViewBox()->SetRect(TRectF(10, 20, 60, 120));
  EXPECT_EQ(inner->GetNearestViewBox(), symbol);
  // The nearest viewport is that view box; the rectangle passed in is not used for it.
  EXPECT_EQ(inner->GetNearestViewport(TRectF(0, 0, 1, 1)), TRectF(10, 20, 60, 120));
  // The point is scaled from the 200 x 400 screen rectangle onto the 50 x 100 view box and then
  // offset by the view box's origin.
  const System::TPointF p = inner->ScreenToLocal({100, 100}, TRectF(0, 0, 200, 400));
  EXPECT_FLOAT_EQ(p.X, 35);  // 100 / 200 * 50 + 10
  EXPECT_FLOAT_EQ(p.Y, 45);  // 100 / 400 * 100 + 20
  TObjectPtr<TSVGGroup> loose(New<TSVGGroup>(nullptr));
  // With no owner there is no view box, so the viewport is the rectangle passed in and screen
  // points map unchanged.
  EXPECT_EQ(loose->GetNearestViewBox(), nullptr);
  EXPECT_EQ(loose->GetNearestViewport(TRectF(1, 2, 3, 4)), TRectF(1, 2, 3, 4));
  EXPECT_FLOAT_EQ(loose->ScreenToLocal({7, 8}, TRectF(0, 0, 10, 10)).X, 7);
}
