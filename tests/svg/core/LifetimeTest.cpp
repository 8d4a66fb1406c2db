// Lifetimes under the sanitizers: listeners, targets, documents and elements
// freed in every order the tree allows, also while notifications run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::TProbeGroup;
using System::New;
using System::String;
using System::TObjectPtr;
using System::TRectF;

// ---------------------------------------------------------------------------
// Listeners

TEST(SVGListenerTest, ATargetTellsItsListenersOnceWhenItGoes) {
  auto doc = NewDocument();
  auto* target = New<TSVGGroup>(doc.get());
  TObjectPtr<TProbeGroup> referrer(New<TProbeGroup>(doc.get()));
  target->ChangeNotification(referrer.get());
  target->ChangeNotification(referrer.get());  // once only
  EXPECT_EQ(target->ListenerCount(), 1);
  EXPECT_EQ(referrer->GetListenedTo(), std::vector<TSVGElement*>{target});
  System::Free(target);
  EXPECT_EQ(referrer->Told, std::vector<TSVGElement*>{target});
  EXPECT_TRUE(referrer->GetListenedTo().empty());
}

TEST(SVGListenerTest, TheLinkHoldsWhateverTheIdsBecome) {
  // The target changes its id, and another element takes the old one: the
  // link is by element, so each side still finds the other.
  for (bool referrerFirst : {false, true}) {
    auto doc = NewDocument();
    auto* target = New<TSVGGroup>(doc.get());
    auto* referrer = New<TProbeGroup>(doc.get());
    auto* other = New<TSVGGroup>(doc.get());
    target->SetID(u"a");
    target->ChangeNotification(referrer);
    target->SetID(u"b");
    other->SetID(u"a");
    if (referrerFirst) {
      System::Free(referrer);
      EXPECT_EQ(target->ListenerCount(), 0);
      System::Free(target);
    } else {
      System::Free(target);
      EXPECT_EQ(referrer->Told.size(), 1u);
      System::Free(referrer);
    }
    EXPECT_EQ(other->ListenerCount(), 0);
    System::Free(other);
  }
}

TEST(SVGListenerTest, EveryOrderOfFreeingDocumentTargetAndReferrer) {
  // The three are freed in each of the six orders; target and referrer are
  // held by the test, outside the tree, so each may go at any time.
  std::array<int, 3> order{0, 1, 2};
  do {
    TSVGDocument* doc = New<TSVGDocument>(nullptr);
    TSVGElement* target = New<TSVGGroup>(doc);
    TSVGElement* referrer = New<TProbeGroup>(doc);
    target->SetID(u"t");
    target->ChangeNotification(referrer);
    referrer->ChangeNotification(target);  // both ways
    std::array<TSVGElement*, 3> objects{doc, target, referrer};
    for (int i : order) System::Free(objects[std::size_t(i)]);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SVGListenerTest, EveryOrderWithinTheTree) {
  // Target and referrer in the tree: freeing one, then the document.
  for (bool targetFirst : {false, true}) {
    auto doc = NewDocument();
    auto* target = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
    auto* referrer = doc->GetItem(doc->Add(New<TProbeGroup>(doc.get())));
    target->ChangeNotification(referrer);
    System::Free(targetFirst ? target : referrer);
    EXPECT_EQ(doc->Count(), 1);
  }
  // Or the document alone, with links across the tree.
  auto doc = NewDocument();
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* a = g->GetItem(g->Add(New<TProbeGroup>(doc.get())));
  auto* b = doc->GetItem(doc->Add(New<TProbeGroup>(doc.get())));
  a->ChangeNotification(b);
  b->ChangeNotification(a);
  g->ChangeNotification(b);
  doc->ChangeNotification(a);
}

TEST(SVGListenerTest, ListenersFreedOrRemovedWhileTheyAreTold) {
  auto doc = NewDocument();
  auto* target = New<TSVGGroup>(doc.get());
  auto* first = New<TProbeGroup>(doc.get());
  auto* second = New<TProbeGroup>(doc.get());
  auto* third = New<TProbeGroup>(doc.get());
  for (TSVGElement* listener :
       {static_cast<TSVGElement*>(first), static_cast<TSVGElement*>(second), static_cast<TSVGElement*>(third)})
    target->ChangeNotification(listener);
  // The first frees the second; the third stops listening on its own.
  first->OnTold = [&](TProbeGroup*, TSVGElement*) {
    System::Free(second);
    second = nullptr;
  };
  third->OnTold = [&](TProbeGroup* Self, TSVGElement* Sender) { Sender->RemoveChangeNotification(Self); };
  target->NotifyListeners();
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(first->Told.size(), 1u);
  EXPECT_EQ(third->Told.size(), 1u);
  EXPECT_EQ(target->ListenerCount(), 1);
  System::Free(target);
  EXPECT_EQ(first->Told.size(), 2u);
  System::Free(first);
  System::Free(third);
}

TEST(SVGListenerTest, ClearAndRetargetingKeepBothSidesConsistent) {
  auto doc = NewDocument();
  auto* target = New<TSVGGroup>(doc.get());
  auto* next = New<TSVGGroup>(doc.get());
  auto* referrer = New<TProbeGroup>(doc.get());
  target->ChangeNotification(referrer);
  target->Clear();
  EXPECT_EQ(target->ListenerCount(), 0);
  EXPECT_TRUE(referrer->GetListenedTo().empty());
  target->ChangeNotification(referrer);
  referrer->StopListeningTo(target);  // retargeted
  next->ChangeNotification(referrer);
  EXPECT_EQ(target->ListenerCount(), 0);
  System::Free(target);
  EXPECT_TRUE(referrer->Told.empty());
  System::Free(referrer);
  EXPECT_EQ(next->ListenerCount(), 0);
  System::Free(next);
}

TEST(SVGListenerTest, SelfChainedAndMutualLinksInEveryOrder) {
  // a listens to itself and to b, b to c, c to a: three elements, each both
  // a target and a listener, freed in each of the six orders, in the tree
  // or outside it; the document goes last.
  for (bool inTree : {false, true}) {
    std::array<int, 3> order{0, 1, 2};
    do {
      auto doc = NewDocument();
      std::array<TProbeGroup*, 3> e{};
      for (auto*& element : e) {
        element = New<TProbeGroup>(doc.get());
        if (inTree) doc->Add(element);
      }
      e[0]->ChangeNotification(e[0]);
      e[1]->ChangeNotification(e[0]);
      e[2]->ChangeNotification(e[1]);
      e[0]->ChangeNotification(e[2]);
      EXPECT_EQ(e[0]->GetListenedTo(), (std::vector<TSVGElement*>{e[0], e[1]}));
      EXPECT_EQ(e[0]->ListenerCount(), 2);
      std::vector<TSVGElement*> freed;
      for (int i : order) {
        TProbeGroup* going = e[std::size_t(i)];
        e[std::size_t(i)] = nullptr;
        // Those still alive hear of it exactly when they listened to it.
        std::array<bool, 3> listened{};
        for (std::size_t k = 0; k < e.size(); ++k) {
          if (!e[k]) continue;
          const auto& targets = e[k]->GetListenedTo();
          listened[k] = std::find(targets.begin(), targets.end(), going) != targets.end();
          e[k]->Told.clear();
        }
        System::Free(going);
        freed.push_back(going);
        for (std::size_t k = 0; k < e.size(); ++k) {
          TProbeGroup* other = e[k];
          if (!other) continue;
          EXPECT_EQ(other->Told, listened[k] ? std::vector<TSVGElement*>{going} : std::vector<TSVGElement*>{});
          for (TSVGElement* target : other->GetListenedTo())
            EXPECT_EQ(std::find(freed.begin(), freed.end(), target), freed.end());
          for (int l = 0; l < other->ListenerCount(); ++l)
            EXPECT_EQ(std::find(freed.begin(), freed.end(), other->GetListener(l)), freed.end());
        }
      }
      EXPECT_EQ(doc->Count(), 0);
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

TEST(SVGListenerTest, ListenersAreReadOnlyWithinTheirCount) {
  auto doc = NewDocument();
  TObjectPtr<TSVGGroup> target(New<TSVGGroup>(doc.get()));
  TObjectPtr<TSVGGroup> referrer(New<TSVGGroup>(doc.get()));
  EXPECT_THROW(target->GetListener(0), System::EListError);
  EXPECT_TRUE(target->GetListenedTo().empty());
  target->ChangeNotification(referrer.get());
  target->ChangeNotification(nullptr);
  target->RemoveChangeNotification(nullptr);
  EXPECT_EQ(target->GetListener(0), referrer.get());
  EXPECT_THROW(target->GetListener(1), System::EListError);
  EXPECT_THROW(target->GetListener(-1), System::EListError);
  // Removing one that never listened changes nothing on either side.
  target->RemoveChangeNotification(target.get());
  EXPECT_EQ(target->ListenerCount(), 1);
  EXPECT_EQ(referrer->GetListenedTo(), std::vector<TSVGElement*>{target.get()});
}

// ---------------------------------------------------------------------------
// Elements and documents

TEST(SVGLifetimeTest, ElementsOutsideTheTreeMayOutliveTheirDocument) {
  TSVGDocument* doc = New<TSVGDocument>(nullptr);
  TSVGElement* held = New<TSVGGroup>(doc);
  TSVGElement* stop = New<TSVGGradientStop>(doc);
  TSVGElement* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc)));
  EXPECT_THROW(g->Add(stop), ESVGException);  // refused: the creator keeps it
  // Moved into another document's tree.
  auto other = NewDocument();
  TSVGElement* moved = New<TSVGGroup>(doc);
  other->Add(moved);
  System::Free(doc);
  EXPECT_EQ(held->GetOwner(), nullptr);
  EXPECT_EQ(stop->GetOwner(), nullptr);
  EXPECT_EQ(moved->GetOwner(), nullptr);
  System::Free(held);
  System::Free(stop);
  other->SetTitle(u"still whole");
}

TEST(SVGLifetimeTest, InlineStylesGoWithTheirElementsInEveryOrder) {
  const String text =
      u"<svg><style>.a{fill:red;stroke:blue}</style><g class=\"a\" style=\"opacity:.5\">"
      u"<rect id=\"r\" class=\"a\" width=\"1\" height=\"1\"/><circle r=\"2\" fill=\"green\"/></g></svg>";
  for (int order = 0; order < 4; ++order) {
    SCOPED_TRACE(order);
    TSVGDocument* doc = New<TSVGDocument>(nullptr);
    doc->LoadFromText(text);
    auto* g = static_cast<TSVGGraphicElement*>(doc->GetItem(0));
    auto* rect = static_cast<TSVGGraphicElement*>(g->GetItem(0));
    TSVGStyle* style = rect->GetStyle();
    EXPECT_EQ(rect->GetStyle(), style);  // made once, kept by the element
    EXPECT_EQ(style->GetValue(u"class"), u"a");
    EXPECT_EQ(g->GetStyle()->GetValue(u"opacity"), u".5");
    // The style's changes still reach its element.
    int changes = 0;
    doc->SetOnChange([&](System::TObject*) { ++changes; });
    style->SetStyleProp(TSVGStyleProperty::ipStroke, u"black");
    EXPECT_GT(changes, 0);
    doc->SetOnChange(nullptr);
    switch (order) {
      case 0:  // the document frees everything
        System::Free(doc);
        break;
      case 1:  // an element first, then the document
        System::Free(rect);
        System::Free(doc);
        break;
      case 2:  // the group taken out of the tree outlives the document
        doc->GetItems()->Extract(g);
        System::Free(doc);
        EXPECT_EQ(g->GetStyle()->GetValue(u"opacity"), u".5");
        System::Free(g);
        break;
      case 3:  // cleared, styled again, then freed
        rect->Clear();
        EXPECT_EQ(rect->GetStyle(), style);
        EXPECT_EQ(style->Count(), 0);
        doc->LoadFromText(text);
        System::Free(doc);
        break;
    }
  }
}

TEST(SVGLifetimeTest, DocumentsWithIdsInEveryOrder) {
  // Elements with ids in the tree, held outside it, removed from it, made
  // by another document, and a nested document: the document goes first,
  // after one of them, or after one was taken out of the tree.
  for (int variant = 0; variant < 5; ++variant) {
    SCOPED_TRACE(variant);
    TSVGDocument* doc = New<TSVGDocument>(nullptr);
    auto other = NewDocument();
    TSVGElement* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc)));
    TSVGElement* a = g->GetItem(g->Add(New<TSVGGroup>(doc)));
    TSVGElement* b = g->GetItem(g->Add(New<TProbeGroup>(doc)));
    TSVGElement* held = New<TSVGGroup>(doc);
    TSVGElement* foreign = g->GetItem(g->Add(New<TSVGGroup>(other.get())));
    auto* inner = static_cast<TSVGDocument*>(doc->GetItem(doc->Add(New<TSVGDocument>(doc))));
    TSVGElement* leaf = inner->GetItem(inner->Add(New<TSVGGroup>(inner)));
    g->SetID(u"g");
    a->SetID(u"a");
    b->SetID(u"b");
    held->SetID(u"held");
    foreign->SetID(u"foreign");
    inner->SetID(u"inner");
    leaf->SetID(u"leaf");
    // While the tree goes, b looks up every id: whatever it finds is alive.
    a->ChangeNotification(b);
    static_cast<TProbeGroup*>(b)->OnTold = [doc](TProbeGroup*, TSVGElement*) {
      for (const char16_t* id : {u"g", u"a", u"b", u"held", u"inner"}) {
        TSVGElement* found = nullptr;
        if (doc->GetAllItems()->TryGetValue(id, found)) {
          EXPECT_EQ(found->GetID(), id);
        }
      }
    };
    TSVGElement* taken = nullptr;
    TSVGElement* found = nullptr;
    switch (variant) {
      case 1:
        System::Free(a);
        EXPECT_FALSE(doc->GetAllItems()->TryGetValue(u"a", found));
        EXPECT_TRUE(doc->GetAllItems()->TryGetValue(u"b", found));
        break;
      case 2:
        taken = g->GetItems()->Extract(b);
        break;
      case 3:
        System::Free(inner);
        EXPECT_FALSE(doc->GetAllItems()->TryGetValue(u"inner", found));
        break;
      case 4:
        System::Free(foreign);
        EXPECT_FALSE(other->GetAllItems()->TryGetValue(u"foreign", found));
        break;
      default:
        break;
    }
    System::Free(doc);
    // The foreign element went with the tree and left its own document's table.
    EXPECT_FALSE(other->GetAllItems()->TryGetValue(u"foreign", found));
    EXPECT_EQ(held->GetOwner(), nullptr);
    EXPECT_EQ(held->GetID(), u"held");
    System::Free(held);
    if (taken) {
      EXPECT_EQ(taken->GetOwner(), nullptr);
      System::Free(taken);
    }
    // The other document is whole and takes the freed id again.
    TSVGElement* again = other->GetItem(other->Add(New<TSVGGroup>(other.get())));
    again->SetID(u"foreign");
    EXPECT_EQ(again->GetID(), u"foreign");
  }
}

TEST(SVGLifetimeTest, DestroyingADocumentFiresNoEvents) {
  TSVGDocument* doc = New<TSVGDocument>(nullptr);
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc)));
  g->Add(New<TSVGGroup>(doc));
  int events = 0;
  doc->SetOnChange([&](System::TObject*) { ++events; });
  doc->SetOnRemoveElement([&](System::TObject*, TSVGElement*) { ++events; });
  System::Free(doc);
  EXPECT_EQ(events, 0);
}

TEST(SVGLifetimeTest, ListenersChangeTheTreeWhileTheWholeDocumentGoes) {
  // A freed document frees a group's children from the last to the first.
  // The listener of one of them, told as it goes, frees a sibling that is
  // still in the list, takes one out (to outlive the document), moves one
  // into another document's tree, or makes elements for the document.
  enum class TDo { kFree, kTake, kMove, kMake };
  struct TCase {
    const char* name;
    int target, listener, other;
    TDo action;
  };
  const TCase cases[] = {
      {"the first told frees an earlier sibling", 4, 0, 2, TDo::kFree},
      {"frees the next to go", 4, 1, 3, TDo::kFree},
      {"frees the one before the told", 2, 0, 1, TDo::kFree},
      {"takes a sibling out", 4, 2, 1, TDo::kTake},
      {"takes itself out with its child", 4, 0, 0, TDo::kTake},
      {"moves a sibling into another tree", 3, 0, 1, TDo::kMove},
      {"makes elements for the document", 4, 0, 0, TDo::kMake},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSVGDocument* doc = New<TSVGDocument>(nullptr);
    auto other = NewDocument();
    auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc)));
    std::vector<TProbeGroup*> children;
    for (int i = 0; i < 5; ++i) {
      children.push_back(static_cast<TProbeGroup*>(g->GetItem(g->Add(New<TProbeGroup>(doc)))));
      children.back()->SetID(u"c" + System::IntToStr(i));
      children.back()->Add(New<TSVGGroup>(doc));
    }
    TProbeGroup* listener = children[std::size_t(c.listener)];
    TSVGElement* victim = children[std::size_t(c.other)];
    children[std::size_t(c.target)]->ChangeNotification(listener);
    TSVGElement* taken = nullptr;
    listener->OnTold = [&](TProbeGroup*, TSVGElement*) {
      switch (c.action) {
        case TDo::kFree:
          System::Free(victim);
          break;
        case TDo::kTake:
          taken = g->GetItems()->Extract(victim);
          break;
        case TDo::kMove:
          other->Add(victim);
          break;
        case TDo::kMake: {
          // One freed at once (after taking another's id), one given to the
          // tree, one freed from the tree, one given to the tree and taken
          // out again to be kept.
          auto* made = New<TSVGGroup>(doc);
          made->SetID(u"c1");
          System::Free(made);
          g->Add(New<TSVGGroup>(doc));
          System::Free(g->GetItem(g->Add(New<TSVGGroup>(doc))));
          taken = New<TSVGGroup>(doc);
          taken->SetID(u"c2");
          taken->Add(New<TSVGGroup>(doc));
          g->Add(taken);
          g->GetItems()->Extract(taken);
          break;
        }
      }
    };
    int events = 0;
    doc->SetOnChange([&](System::TObject*) { ++events; });
    doc->SetOnRemoveElement([&](System::TObject*, TSVGElement*) { ++events; });
    System::Free(doc);
    EXPECT_EQ(events, 0);
    if (taken) {
      // It outlives its document with its children, which forget it too.
      EXPECT_EQ(taken->GetOwner(), nullptr);
      ASSERT_EQ(taken->Count(), 1);
      EXPECT_EQ(taken->GetItem(0)->GetOwner(), nullptr);
      taken->SetTitle(u"whole");
      System::Free(taken);
    }
    if (c.action == TDo::kMove) {
      ASSERT_EQ(other->Count(), 1);
      EXPECT_EQ(other->GetItem(0), victim);
      EXPECT_EQ(victim->GetOwner(), nullptr);
      victim->SetTitle(u"whole");
    }
  }
}

TEST(SVGLifetimeTest, ALivingDocumentHearsOfItsElementsInAFreedTree) {
  // A group of one document in the tree of another, with children of
  // both: freeing the tree it is in, it reports its children's removal to
  // its own document, which stays whole; the other order frees the moved
  // group with its own document's tree.
  for (bool treeFirst : {true, false}) {
    SCOPED_TRACE(treeFirst);
    TSVGDocument* home = New<TSVGDocument>(nullptr);
    TSVGDocument* host = New<TSVGDocument>(nullptr);
    auto* guest = New<TSVGGroup>(home);
    guest->SetID(u"same");
    auto* hostGroup = host->GetItem(host->Add(New<TSVGGroup>(host)));
    hostGroup->SetID(u"same");  // the ids of two documents do not meet
    hostGroup->Add(guest);
    TSVGElement* ownChild = guest->GetItem(guest->Add(New<TSVGGroup>(home)));
    ownChild->SetID(u"same");  // a duplicate: renamed in its document
    EXPECT_NE(ownChild->GetID(), u"same");
    guest->Add(New<TSVGGroup>(host));
    std::vector<TSVGElement*> removed;
    int changes = 0;
    home->SetOnRemoveElement([&](System::TObject* Sender, TSVGElement* Element) {
      EXPECT_EQ(Sender, guest);
      removed.push_back(Element);
    });
    home->SetOnChange([&](System::TObject*) { ++changes; });
    TSVGElement* found = nullptr;
    if (treeFirst) {
      System::Free(host);
      EXPECT_EQ(removed.size(), 2u);
      EXPECT_GT(changes, 0);
      EXPECT_FALSE(home->GetAllItems()->TryGetValue(u"same", found));
      EXPECT_EQ(home->GetAllItems()->Count(), 0);
      System::Free(home);
    } else {
      System::Free(home);
      EXPECT_EQ(guest->GetOwner(), nullptr);
      EXPECT_EQ(hostGroup->Count(), 1);
      System::Free(host);
    }
  }
}

TEST(SVGLifetimeTest, PaintAndStylePartsGoWithTheirElementInEveryOrder) {
  // A fill, a stroke and an inline style live in the element's parts: they
  // tell their element of changes, are copied by clones and go with it,
  // whichever of element, clone and documents is freed first.
  const String text =
      u"<svg><g id=\"g\" style=\"opacity:.5\"><rect id=\"r\" fill=\"red\" stroke=\"blue\" stroke-width=\"2\" "
      u"width=\"4\" height=\"4\"/></g></svg>";
  for (int order = 0; order < 4; ++order) {
    SCOPED_TRACE(order);
    TSVGDocument* doc = New<TSVGDocument>(nullptr);
    doc->LoadFromText(text);
    TSVGGraphicElement* rect = nullptr;
    ASSERT_TRUE(doc->GetAllItems()->TryGetGraphicElement(u"r", rect));
    // Opacities of its own, which copies take (inherited ones they resolve).
    rect->SetInherited(TSVGStyleProperty::ipStrokeOpacity, false);
    rect->SetInherited(TSVGStyleProperty::ipFillOpacity, false);
    int changes = 0;
    doc->SetOnChange([&](System::TObject*) { ++changes; });
    rect->GetPen()->SetOpacity(0.25f);
    EXPECT_GT(changes, 0);
    const int afterPen = changes;
    rect->GetBrush()->SetOpacity(0.5f);
    EXPECT_GT(changes, afterPen);
    doc->SetOnChange(nullptr);
    TSVGDocument* copyDoc = New<TSVGDocument>(nullptr);
    auto* copy = static_cast<TSVGGraphicElement*>(rect->Clone(copyDoc));
    EXPECT_FLOAT_EQ(copy->GetPen()->GetOpacity(), 0.25f);
    EXPECT_FLOAT_EQ(copy->GetBrush()->GetOpacity(), 0.5f);
    switch (order) {
      case 0:  // the copy, then both documents
        System::Free(copy);
        System::Free(copyDoc);
        System::Free(doc);
        break;
      case 1:  // the element alone, then the documents, then the copy
        System::Free(rect);
        System::Free(doc);
        System::Free(copyDoc);
        System::Free(copy);
        break;
      case 2:  // cleared, then the tree goes with the element
        rect->Clear();
        EXPECT_FLOAT_EQ(rect->GetPen()->GetOpacity(), 1.0f);
        copyDoc->Add(copy);
        System::Free(doc);
        System::Free(copyDoc);
        break;
      case 3:  // the element moved under the copy's document, freed with it
        copyDoc->Add(rect);
        copyDoc->Add(copy);
        System::Free(copyDoc);
        EXPECT_EQ(doc->GetItem(0)->Count(), 0);
        System::Free(doc);
        break;
    }
  }
}

TEST(SVGLifetimeTest, OwnFillAndStrokeMadeOrNotInEveryOrder) {
  // Each element has made none, its fill, its stroke or both; one is copied
  // into the other and cloned, and all go in three orders. The copies answer
  // for their own element whoever made the values they copied.
  enum { kFill = 1, kStroke = 2 };
  using P = TSVGStyleProperty;
  // Values of its own (not inherited), which copies take.
  auto make = [](TSVGGraphicElement* e, int made) {
    if (made & kFill) {
      e->SetInherited(P::ipFill, false);
      e->GetBrush()->SetColor(0xFF112233u);
    }
    if (made & kStroke) {
      e->SetInherited(P::ipStrokeWidth, false);
      e->GetPen()->SetThickness(3);
    }
  };
  for (int sourceMade = 0; sourceMade < 4; ++sourceMade)
    for (int destMade = 0; destMade < 4; ++destMade)
      for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(testing::Message() << "source " << sourceMade << " dest " << destMade << " order " << order);
        TSVGDocument* doc = New<TSVGDocument>(nullptr);
        TSVGElement* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc)));
        auto* source = New<KxTest::TTestRect>(doc);
        g->Add(source);
        auto* dest = New<KxTest::TTestRect>(doc);
        doc->Add(dest);
        make(source, sourceMade);
        make(dest, destMade);
        dest->AssignProperties(source);
        if (sourceMade & kFill) {
          EXPECT_EQ(uint32_t(dest->GetBrush()->GetColor()), 0xFF112233u);
        }
        if (sourceMade & kStroke) {
          EXPECT_FLOAT_EQ(dest->GetPen()->GetThickness(), 3);
        }
        auto* clone = static_cast<TSVGGraphicElement*>(source->Clone(doc));
        source->SetInherited(P::ipFill, true);
        source->SetInherited(P::ipStroke, true);
        for (TSVGGraphicElement* e : std::array<TSVGGraphicElement*, 2>{dest, clone}) {
          e->SetInherited(P::ipFill, false);
          e->SetInherited(P::ipStroke, false);
          EXPECT_FALSE(e->GetBrush()->GetParentColor());
          EXPECT_FALSE(e->GetPen()->GetParentColor());
        }
        switch (order) {
          case 0:  // the source, then the clone, then the document
            System::Free(source);
            EXPECT_FALSE(dest->GetPen()->GetParentColor());
            System::Free(clone);
            System::Free(doc);
            break;
          case 1:  // the document with source and copy, then the clone
            System::Free(doc);
            EXPECT_FALSE(clone->GetBrush()->GetParentColor());
            System::Free(clone);
            break;
          case 2:  // the clone, the source's group, the document
            System::Free(clone);
            System::Free(g);
            EXPECT_EQ(doc->Count(), 1);
            System::Free(doc);
            break;
        }
      }
}

TEST(SVGLifetimeTest, NestedDocumentsInEveryOrder) {
  for (int variant = 0; variant < 3; ++variant) {
    TSVGDocument* outer = New<TSVGDocument>(nullptr);
    auto* inner = New<TSVGDocument>(outer);
    EXPECT_EQ(inner->GetID(), u"ID#0");  // registered with the outer document
    outer->Add(inner);
    auto* leaf = inner->GetItem(inner->Add(New<TSVGGroup>(inner)));
    EXPECT_EQ(leaf->GetID(), u"ID#0");  // inner ids are the inner document's
    int changes = 0;
    outer->SetOnChange([&](System::TObject*) { ++changes; });
    leaf->SetTitle(u"t");
    EXPECT_EQ(changes, 1);  // forwarded to the outer document
    // Each document's style sheets are its own; one rule is taken out.
    outer->ReadStyles(u"g{fill:red} .a{stroke:blue}");
    inner->ReadStyles(u"g{fill:blue} .b{stroke:red}");
    outer->ApplyStyles();
    TObjectPtr<TSVGStyle> taken(inner->GetStyles()->ExtractPair(u".b").Value);
    if (variant == 1) System::Free(inner);
    if (variant == 2) {
      outer->GetItems()->Extract(inner);
      System::Free(outer);
      outer = nullptr;
      EXPECT_EQ(inner->GetOwner(), nullptr);
      inner->GetStyles()->Clear();
      System::Free(inner);
    }
    System::Free(outer);
    EXPECT_EQ(taken->GetValue(u"stroke"), u"red");
  }
}

TEST(SVGLifetimeTest, AWideMixedChildListGoesInEveryOrder) {
  // A long child list of elements of every size (gradients with their stops,
  // unknown elements read as placeholders, a nested document, text, a use
  // that listens to a sibling path) goes with its document, or after parts
  // of it went, or outlives it.
  String text = u"<svg xmlns:xlink='http://www.w3.org/1999/xlink'><style>.c{fill:red}</style><g id='wide'>";
  for (int i = 0; i < 12; ++i) {
    const String n = System::IntToStr(i);
    text += u"<path id='p" + n + u"' class='c long-class-name' d='M0 0L" + n + u" 9Z'><title>Area " + n +
            u"</title></path>";
    text +=
        u"<linearGradient id='lg" + n + u"'><stop offset='0'/><stop offset='1' stop-color='blue'/></linearGradient>";
    text += u"<unknown" + n + u" a='1'/>";
    if (i % 4 == 0) text += u"<svg id='n" + n + u"' width='5' height='5'><rect width='1' height='1'/></svg>";
    if (i % 3 == 0) text += u"<text id='t" + n + u"'>x<tspan>y</tspan></text>";
    if (i > 0) text += u"<use id='u" + n + u"' xlink:href='#p" + System::IntToStr(i - 1) + u"'/>";
  }
  text += u"</g><rect id='after' width='1' height='1'/></svg>";
  enum class TOrder { kWhole, kMiddleFirst, kTargetsFirst, kGroupOutlives, kGroupFirst, kCleared };
  const std::pair<const char*, TOrder> orders[] = {
      {"the document whole", TOrder::kWhole},
      {"children from the middle of the list first", TOrder::kMiddleFirst},
      {"the paths that uses refer to first", TOrder::kTargetsFirst},
      {"the group taken out outlives the document", TOrder::kGroupOutlives},
      {"the group taken out and freed first", TOrder::kGroupFirst},
      {"the document cleared, then freed", TOrder::kCleared},
  };
  for (const auto& [name, order] : orders) {
    SCOPED_TRACE(name);
    TSVGDocument* doc = New<TSVGDocument>(nullptr);
    doc->LoadFromText(text);
    TSVGElement* g = nullptr;
    ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"wide", g));
    const int count = g->Count();
    EXPECT_GE(count, 40);
    TSVGElement* found = nullptr;
    switch (order) {
      case TOrder::kWhole:
        System::Free(doc);
        break;
      case TOrder::kMiddleFirst:
        for (int i = 0; i < 5; ++i) System::Free(g->GetItem(g->Count() / 2));
        EXPECT_EQ(g->Count(), count - 5);
        System::Free(doc);
        break;
      case TOrder::kTargetsFirst:
        for (int i = 0; i < 11; i += 2) {
          ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"p" + System::IntToStr(i), found));
          System::Free(found);
        }
        EXPECT_FALSE(doc->GetAllItems()->TryGetValue(u"p0", found));
        EXPECT_TRUE(doc->GetAllItems()->TryGetValue(u"u1", found));
        System::Free(doc);
        break;
      case TOrder::kGroupOutlives:
        doc->GetItems()->Extract(g);
        System::Free(doc);
        EXPECT_EQ(g->GetOwner(), nullptr);
        EXPECT_EQ(g->Count(), count);
        EXPECT_EQ(g->GetItem(count - 1)->GetOwner(), nullptr);
        System::Free(g);
        break;
      case TOrder::kGroupFirst:
        doc->GetItems()->Extract(g);
        System::Free(g);
        EXPECT_FALSE(doc->GetAllItems()->TryGetValue(u"p3", found));
        EXPECT_TRUE(doc->GetAllItems()->TryGetValue(u"after", found));
        System::Free(doc);
        break;
      case TOrder::kCleared:
        doc->Clear();
        EXPECT_EQ(doc->Count(), 0);
        EXPECT_EQ(doc->GetAllItems()->Count(), 0);
        System::Free(doc);
        break;
    }
  }
}

TEST(SVGLifetimeTest, AChildFreedDirectlyLeavesItsParent) {
  auto doc = NewDocument();
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* child = g->GetItem(g->Add(New<TSVGGroup>(doc.get())));
  TSVGElement* seen = nullptr;
  doc->SetOnRemoveElement([&](System::TObject*, TSVGElement* Element) {
    seen = Element;
    EXPECT_EQ(Element->GetSVGType(), TSVGElementType::etGroup);  // whole while told
  });
  System::Free(child);
  EXPECT_EQ(seen, child);
  EXPECT_EQ(g->Count(), 0);
  System::Free(g);
  EXPECT_EQ(doc->Count(), 0);
}

TEST(SVGLifetimeTest, ElementsFreedByHandlersWhileChildrenAreRemoved) {
  // While a group clears its children, the document's handler frees
  // another child of it, then an element elsewhere in the tree.
  auto doc = NewDocument();
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  auto* elsewhere = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  std::vector<TSVGElement*> children;
  for (int i = 0; i < 4; ++i) children.push_back(g->GetItem(g->Add(New<TSVGGroup>(doc.get()))));
  int removals = 0;
  doc->SetOnRemoveElement([&](System::TObject* Sender, TSVGElement* Element) {
    ++removals;
    if (Sender != g) return;
    if (Element == children[3]) System::Free(children[0]);
    if (Element == children[2] && elsewhere) System::Free(std::exchange(elsewhere, nullptr));
  });
  g->Clear();
  EXPECT_EQ(g->Count(), 0);
  EXPECT_EQ(doc->Count(), 1);
  EXPECT_EQ(removals, 5);
}

TEST(SVGLifetimeTest, ExtractedRulesOutliveTheirDocument) {
  TSVGDocument* doc = New<TSVGDocument>(nullptr);
  doc->ReadStyles(u"a{fill:red} b{fill:blue}");
  TSVGStyle* rule = doc->GetStyles()->ExtractPair(u"a").Value;
  System::Free(doc);
  EXPECT_EQ(rule->GetValue(u"fill"), u"red");
  System::Free(rule);
}

// A rule that counts how often it is freed (the sanitizers catch a second
// time; the count shows the first).
class TCountedRule : public TSVGStyle {
public:
  TCountedRule(const String& Name, const String& Declarations, int* Freed)
      : TSVGStyle(Name, Declarations), FFreed(Freed) {}
  ~TCountedRule() override { ++*FFreed; }

private:
  int* FFreed;
};

TEST(SVGLifetimeTest, RulesLeavingTheStyleTableInEveryWay) {
  // Two rules "a" and "b" in the table; each case takes them out its own way
  // and says which of them must be gone before the document goes.
  struct Case {
    const char* Name;
    std::function<void(TSVGDocument*, TSVGStyle*, TSVGStyle*)> Act;
    bool AFreed, BFreed;
  };
  TObjectPtr<TSVGStyle> kept;  // a rule the case took out of the table
  const Case cases[] = {
      {"the table cleared", [](TSVGDocument* D, TSVGStyle*, TSVGStyle*) { D->GetStyles()->Clear(); }, true, true},
      {"cleared in a batch",
       [](TSVGDocument* D, TSVGStyle*, TSVGStyle*) {
         D->GetStyles()->BeginUpdate();
         D->GetStyles()->Clear();
         D->GetStyles()->EndUpdate();
       },
       true, true},
      {"removed in a batch",
       [](TSVGDocument* D, TSVGStyle*, TSVGStyle*) {
         D->GetStyles()->BeginUpdate();
         D->GetStyles()->Remove(u"a");
         D->GetStyles()->EndUpdate();
       },
       true, false},
      {"extracted in a batch",
       [&](TSVGDocument* D, TSVGStyle*, TSVGStyle*) {
         D->GetStyles()->BeginUpdate();
         kept.reset(D->GetStyles()->ExtractPair(u"a").Value);
         D->GetStyles()->EndUpdate();
       },
       false, false},
      {"replaced by another rule",
       [](TSVGDocument* D, TSVGStyle*, TSVGStyle* B) { D->GetStyles()->AddOrSetValue(u"a", B); }, true, false},
      {"set again to itself", [](TSVGDocument* D, TSVGStyle* A, TSVGStyle*) { D->GetStyles()->AddOrSetValue(u"a", A); },
       false, false},
      {"removed and added back in one batch",
       [](TSVGDocument* D, TSVGStyle* A, TSVGStyle*) {
         D->GetStyles()->BeginUpdate();
         D->GetStyles()->Remove(u"a");
         D->GetStyles()->Add(u"a", A);
         D->GetStyles()->EndUpdate();
       },
       false, false},
      {"held under a second key, one removed",
       [](TSVGDocument* D, TSVGStyle* A, TSVGStyle*) {
         D->GetStyles()->Add(u"c", A);
         D->GetStyles()->Remove(u"a");
       },
       false, false},
      {"its own rules assigned back from a list",
       [](TSVGDocument* D, TSVGStyle*, TSVGStyle*) {
         System::TStringList lines;
         lines.Assign(D->GetStyles());
         D->GetStyles()->Assign(&lines);
       },
       false, false},
      {"the document cleared", [](TSVGDocument* D, TSVGStyle*, TSVGStyle*) { D->Clear(); }, true, true},
      {"another document loaded", [](TSVGDocument* D, TSVGStyle*, TSVGStyle*) { D->LoadFromText(u"<svg/>"); }, true,
       true},
      {"a batch left open", [](TSVGDocument* D, TSVGStyle*, TSVGStyle*) { D->GetStyles()->BeginUpdate(); }, false,
       false},
      {"removed while open, freed with the document",
       [](TSVGDocument* D, TSVGStyle*, TSVGStyle*) {
         D->GetStyles()->BeginUpdate();
         D->GetStyles()->Remove(u"a");
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    int aFreed = 0, bFreed = 0;
    TSVGDocument* doc = New<TSVGDocument>(nullptr);
    doc->LoadFromText(u"<svg><rect class=\"x\" width=\"1\" height=\"1\"/></svg>");
    auto* a = New<TCountedRule>(u".x", u"fill:red", &aFreed);
    auto* b = New<TCountedRule>(u"rect", u"stroke:blue", &bFreed);
    doc->GetStyles()->Add(u"a", a);
    doc->GetStyles()->Add(u"b", b);
    c.Act(doc, a, b);
    EXPECT_EQ(aFreed, c.AFreed ? 1 : 0);
    EXPECT_EQ(bFreed, c.BFreed ? 1 : 0);
    // What is left still styles the tree.
    if (doc->GetStyles()->Count() > 0 && doc->Count() > 0) doc->ApplyStyles();
    System::Free(doc);
    EXPECT_EQ(aFreed, kept ? 0 : 1);
    EXPECT_EQ(bFreed, 1);
    if (kept) {
      EXPECT_EQ(kept->GetValue(u"fill"), u"red");
      kept.reset();
      EXPECT_EQ(aFreed, 1);
    }
  }
}

TEST(SVGLifetimeTest, RulesRemovedByTheRemovalHandler) {
  // The handler of one removal removes, extracts and clears in turn; every
  // rule goes exactly once.
  int freed[3] = {0, 0, 0};
  TObjectPtr<TSVGStyle> extracted;
  TSVGDocument* doc = New<TSVGDocument>(nullptr);
  for (int i = 0; i < 3; ++i) {
    const String name = String(1, char16_t(u'a' + i));
    doc->GetStyles()->Add(name, New<TCountedRule>(name, u"fill:red", &freed[i]));
  }
  int removals = 0;
  doc->SetOnRemoveStyle([&](System::TObject*, TSVGStyle* Rule) {
    ++removals;
    EXPECT_EQ(Rule->GetValue(u"fill"), u"red");  // alive while it is told
    if (Rule->GetName() == u"a") extracted.reset(doc->GetStyles()->ExtractPair(u"b").Value);
    if (Rule->GetName() == u"b") doc->GetStyles()->Clear();
  });
  doc->GetStyles()->Remove(u"a");
  EXPECT_EQ(removals, 2);
  EXPECT_EQ(freed[0], 1);
  EXPECT_EQ(freed[1], 0);
  EXPECT_EQ(freed[2], 1);
  EXPECT_EQ(doc->GetStyles()->Count(), 0);
  System::Free(doc);
  EXPECT_EQ(freed[1], 0);
  extracted.reset();
  EXPECT_EQ(freed[1], 1);
}

TEST(SVGLifetimeTest, ClipRegionsCanvasesAndClipPathsInEveryOrder) {
  // 0: canvas, 1: clip path, 2: document.
  const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& order : orders) {
    SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
    auto surface = std::make_unique<SVGTest::TSVGTestSurface>(16, 16);
    auto doc = NewDocument();
    auto* clip = New<TSVGClipPath>(doc.get());
    doc->Add(clip);
    clip->SetID(u"c");
    KxTest::AddTestRect(clip, doc.get(), 0, 0, 4, 4);
    // A referrer outside the tree, which outlives the document.
    TObjectPtr<TSVGGroup> referrer(New<TSVGGroup>(doc.get()));
    referrer->SetClipURI(u"c");
    ASSERT_NE(referrer->GetClipPath(surface->Canvas()), nullptr);
    for (int step : order) {
      if (step == 0) surface.reset();
      if (step == 1 && clip) System::Free(std::exchange(clip, nullptr));
      if (step == 2) {
        clip = nullptr;  // freed with its document
        doc.reset();
      }
      // Whatever is gone, asking again never reaches freed memory.
      if (surface && doc) {
        TSVGClipRegion* region = referrer->GetClipPath(surface->Canvas());
        EXPECT_EQ(region != nullptr, clip != nullptr);
        if (region) {
          EXPECT_EQ(region->GetBounds(), (TRectF{0, 0, 4, 4}));
        }
      }
      if (!surface && clip) {
        // Another canvas: the region is made on it.
        SVGTest::TSVGTestSurface other(8, 8);
        EXPECT_NE(clip->GetClipPath(other.Canvas()), nullptr);
      }
    }
  }
}

// An OnAddStyle handler that raises, for a rule read from a style sheet or
// from a style element while loading: the rule is the table's (found there,
// merged into), and the table frees it once, at the next load and when the
// document goes.
TEST(SVGLifetimeTest, AnAddStyleHandlerThatRaisesLeavesTheRuleWithTheTable) {
  for (int road = 0; road < 2; ++road) {
    SCOPED_TRACE(road);
    auto doc = NewDocument();
    doc->SetOnAddStyle([](System::TObject*, TSVGStyle*) { throw System::Exception(u"refused"); });
    if (road == 0) {
      EXPECT_THROW(doc->ReadStyles(u"rect { fill: red }"), System::Exception);
    } else {
      try {
        doc->LoadFromText(u"<svg xmlns='http://www.w3.org/2000/svg'><style>rect { fill: red }</style><rect/></svg>");
      } catch (const std::exception&) {
      }
    }
    doc->SetOnAddStyle(nullptr);
    TSVGStyle* rule = nullptr;
    EXPECT_TRUE(doc->GetStyles()->TryGetValue(u"rect", rule));
    doc->ReadStyles(u"rect { stroke: blue }");
    doc->LoadFromText(u"<svg xmlns='http://www.w3.org/2000/svg'><style>g { fill: red }</style><rect/></svg>");
  }
}

// An OnRemoveElement handler that raises when a child is deleted (from a
// group, from the document, or by Clear): the child is freed all the same,
// with its id, which the next element may take.
TEST(SVGLifetimeTest, ARemoveHandlerThatRaisesStillFreesTheChild) {
  for (int road = 0; road < 3; ++road) {
    SCOPED_TRACE(road);
    auto doc = NewDocument();
    doc->LoadFromText(u"<svg xmlns='http://www.w3.org/2000/svg'><g id='g'><rect id='r'/><rect id='s'/></g></svg>");
    TSVGElement* g = nullptr;
    ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"g", g));
    // The first element told of is refused (Clear goes from the last).
    String refused;
    doc->SetOnRemoveElement([&](System::TObject*, TSVGElement* Element) {
      if (!refused.empty()) return;
      refused = Element->GetID();
      throw System::Exception(u"refused");
    });
    if (road == 0)
      EXPECT_THROW(g->GetItems()->Delete(0), System::Exception);
    else if (road == 1)
      EXPECT_THROW(doc->GetItems()->Delete(0), System::Exception);
    else
      EXPECT_THROW(g->Clear(), System::Exception);
    doc->SetOnRemoveElement(nullptr);
    EXPECT_EQ(refused, road == 1 ? u"g" : road == 0 ? u"r" : u"s");
    TSVGElement* found = nullptr;
    EXPECT_FALSE(doc->GetAllItems()->TryGetValue(refused, found));
    // r goes itself, or with its group; Clear stopped before it.
    EXPECT_EQ(doc->GetAllItems()->TryGetValue(u"r", found), road == 2);
    auto* group = New<TSVGGroup>(doc.get());
    doc->Add(group);
    group->SetID(refused);
    EXPECT_EQ(group->GetID(), refused);
  }
}

// A remove handler that raises for every element while a removed element's
// own children are told of (by Delete, Clear of the element or of its list,
// or freeing their group): the element and its children are freed whole all
// the same, their ids free for new elements. The exception reaches the
// caller of Delete and Clear; freeing drops it.
TEST(SVGLifetimeTest, ARemoveHandlerThatRaisesForItsChildrenStillFreesTheRemovedElementWhole) {
  struct TRoad {
    const char* Name;
    std::function<void(TSVGElement* Group)> Remove;
    bool Raises;
  } roads[] = {
      {"delete", [](TSVGElement* g) { g->GetItems()->Delete(1); }, true},
      {"clear", [](TSVGElement* g) { g->Clear(); }, true},
      {"clear of the list", [](TSVGElement* g) { g->GetItems()->Clear(); }, true},
      {"group freed", [](TSVGElement* g) { System::Free(g); }, false},
  };
  for (const TRoad& road : roads) {
    SCOPED_TRACE(road.Name);
    auto doc = NewDocument();
    doc->LoadFromText(
        u"<svg xmlns='http://www.w3.org/2000/svg'><g id='g'><rect id='s'/><g id='r'><rect id='q'/></g></g></svg>");
    TSVGElement* g = nullptr;
    ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"g", g));
    int told = 0;
    doc->SetOnRemoveElement([&](System::TObject*, TSVGElement*) {
      ++told;
      throw System::Exception(u"refused");
    });
    if (road.Raises)
      EXPECT_THROW(road.Remove(g), System::Exception);
    else
      EXPECT_NO_THROW(road.Remove(g));
    doc->SetOnRemoveElement(nullptr);
    EXPECT_GE(told, 2);  // r, then q as r is freed
    for (const char16_t* id : {u"r", u"q"}) EXPECT_FALSE(doc->GetAllItems()->ContainsKey(id));
    auto* group = New<TSVGGroup>(doc.get());
    doc->Add(group);
    group->SetID(u"r");
    EXPECT_EQ(group->GetID(), u"r");
  }
}

// Elements kept after a load that failed read no more: each inherits its
// font from its group, which in turn inherits from the document.
TEST(SVGLifetimeTest, ElementsKeptAfterAFailedLoadInheritTheirFont) {
  auto doc = NewDocument();
  doc->SetOnParsedNode([](System::TObject*, TSVGElement* Element) {
    if (Element->GetID() == u"stop") throw System::Exception(u"stop");
  });
  try {
    doc->LoadFromText(
        u"<svg xmlns='http://www.w3.org/2000/svg'><g id='g'><g><rect id='r'/><rect id='stop'/>"
        u"</g></g></svg>");
  } catch (const std::exception&) {
  }
  doc->SetOnParsedNode(nullptr);
  TSVGElement* r = nullptr;
  ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"r", r));
  for (TSVGElement* e = r; e; e = e->GetParent())
    EXPECT_FALSE(e->GetElementState().Contains(TSVGElementStateFlag::esReading));
  // The cascade did not run: the document's size is set here.
  doc->GetFont()->SetSize(30);
  EXPECT_FLOAT_EQ(static_cast<TSVGGraphicElement*>(r)->GetFont()->GetSize(), 30);
}
