// The panel that turns a document component's document into controls:
// regeneration on change and resize, finding controls, the generation
// callback, redrawing, streaming, and the lifetimes of panel and component.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "components/vcl/KxSVGCtrls.h"
#include "svg/core/KxSVG/Document.h"
#include "tests/support/ComponentStreamNames.h"
#include "tests/support/ElementRemovals.h"

namespace {

using namespace KxVcl;
using System::Free;
using System::New;
using System::String;

const String TwoCircles =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
    u"<g id='g'><circle id='c1' cx='20' cy='20' r='10'/><circle id='c2' cx='60' cy='50' r='20'/></g></svg>";

String SVGIDOf(System::TObject* Control) {
  const System::TPropInfo* prop = System::GetPropInfo(Control->ClassType(), u"SVGID");
  return prop ? prop->GetStr(Control) : String();
}

// The generated children, in Controls order.
std::vector<Vcl::TControl*> Generated(TKxSVGPanel* Panel) {
  std::vector<Vcl::TControl*> list;
  for (int i = 0; i < Panel->GetControlCount(); ++i)
    if (System::GetPropInfo(Panel->GetControl(i)->ClassType(), u"SVGID")) list.push_back(Panel->GetControl(i));
  return list;
}

int CountOf(TKxSVGPanel* Panel, System::TClass Class) {
  int n = 0;
  for (Vcl::TControl* c : Generated(Panel)) n += c->ClassType() == Class;
  return n;
}

struct TFixture {
  System::TObjectPtr<System::TComponent> Form = System::NewOwned<System::TComponent>(nullptr);
  TKxSVGDocument* Doc = New<TKxSVGDocument>(Form.get());
  TKxSVGPanel* Panel = New<TKxSVGPanel>(Form.get());
  TFixture() {
    Doc->GetLines()->SetText(TwoCircles);
    Panel->SetSVGDocument(Doc);
  }
};

}  // namespace

TEST(SVGPanelTest, GeneratesOneControlPerElementAndKeepsPlainChildren) {
  TFixture f;
  EXPECT_EQ(f.Panel->GetWidth(), 100);
  EXPECT_EQ(f.Panel->GetWrapMode(), TSVGImageWrapMode::iwFit);
  auto* button = New<Vcl::TPanel>(f.Panel);  // placed by the application
  button->SetParent(f.Panel);
  f.Doc->GetSVG()->SetOptions(TSVGOptions{});  // a change: regeneration
  EXPECT_EQ(CountOf(f.Panel, TKxSVGLayout::StaticClass()), 2);
  EXPECT_EQ(CountOf(f.Panel, TKxSVGPath::StaticClass()), 2);
  EXPECT_EQ(button->GetParent(), f.Panel);
  EXPECT_EQ(f.Panel->GetControlCount(), 5);

  // Found by id, depth first, skipping what is not a control.
  New<System::TComponent>(f.Panel)->SetName(u"timer");
  Vcl::TControl* c2 = f.Panel->FindControl(u"c2");
  ASSERT_NE(c2, nullptr);
  EXPECT_TRUE(c2->Is<TKxSVGPath>());
  EXPECT_EQ(f.Panel->FindControl(u"nope"), nullptr);
  EXPECT_GT(c2->GetWidth(), 0);

  // Redrawing was off during generation and is on again.
  EXPECT_TRUE(f.Panel->GetRedrawEnabled());
  EXPECT_EQ(f.Panel->GetRedrawOffCount(), f.Panel->GetRedrawOnCount());
}

TEST(SVGPanelTest, ResizeRebuildsEveryGeneratedControl) {
  TFixture f;
  int made = 0;
  f.Panel->SetOnGenerateControl([&](System::TObject*, TSVGElement*, Vcl::TControl*) { ++made; });
  const std::size_t before = Generated(f.Panel).size();
  f.Panel->SetBounds(0, 0, 200, 150);
  EXPECT_EQ(made, int(before));
  EXPECT_EQ(Generated(f.Panel).size(), before);
  f.Panel->SetBounds(10, 10, 200, 150);  // moved, not resized
  EXPECT_EQ(made, int(before));
}

TEST(SVGPanelTest, ClearKeepsTheControlsDetachingRemovesThem) {
  TFixture f;
  const std::size_t count = Generated(f.Panel).size();
  f.Panel->ClearSVGDocument();
  EXPECT_EQ(f.Panel->GetSVGDocument(), nullptr);
  EXPECT_EQ(f.Doc->GetViewers()->Count(), 0);
  EXPECT_EQ(Generated(f.Panel).size(), count);
  f.Doc->GetLines()->Add(u"");  // no longer heard
  EXPECT_EQ(Generated(f.Panel).size(), count);

  f.Panel->SetSVGDocument(f.Doc);
  f.Panel->SetSVGDocument(nullptr);
  EXPECT_TRUE(Generated(f.Panel).empty());
}

TEST(SVGPanelTest, CallbackSeesPairsInOrderAndItsExceptionPassesAfterRedraw) {
  TFixture f;
  std::vector<std::pair<String, String>> pairs;
  f.Panel->SetOnGenerateControl([&](System::TObject* Sender, TSVGElement* Element, Vcl::TControl* Control) {
    EXPECT_EQ(Sender, f.Panel);
    pairs.emplace_back(Element->GetID(), SVGIDOf(Control));
  });
  f.Panel->GenerateControls();
  ASSERT_EQ(pairs.size(), 4u);
  for (std::size_t i = 1; i < pairs.size(); ++i) EXPECT_EQ(pairs[i].first, pairs[i].second);
  EXPECT_EQ(pairs[1].first, u"g");
  EXPECT_EQ(pairs[2].first, u"c1");
  EXPECT_EQ(pairs[3].first, u"c2");

  int calls = 0;
  f.Panel->SetOnGenerateControl([&](System::TObject*, TSVGElement*, Vcl::TControl*) {
    if (++calls == 2) throw std::runtime_error("handler");
  });
  EXPECT_THROW(f.Panel->GenerateControls(), std::runtime_error);
  EXPECT_TRUE(f.Panel->GetRedrawEnabled());
  EXPECT_EQ(f.Panel->GetRedrawOffCount(), f.Panel->GetRedrawOnCount());
  // Through a document change too; the panel still works afterwards.
  calls = 0;
  EXPECT_THROW(f.Doc->GetSVG()->SetOptions(TSVGOptions{}), std::runtime_error);
  EXPECT_TRUE(f.Panel->GetRedrawEnabled());
  f.Panel->SetOnGenerateControl(nullptr);
  f.Panel->GenerateControls();
  EXPECT_EQ(Generated(f.Panel).size(), 4u);
}

// A handler that frees the control it is handed, or the panel, stops the
// generation there: the controls made before stay, nothing freed is touched
// again (the sanitizers watch), and the panel generates again afterwards.
TEST(SVGPanelTest, HandlerThatFreesItsControlOrThePanelStopsTheGeneration) {
  // The handler sees the document's layout (""), then g, c1 and c2.
  const String order[] = {u"", u"g", u"c1", u"c2"};
  const struct {
    bool FreePanel;
    int At;  // index in order
    // The generation runs: 0 when asked for, 1 on a change of the
    // document, 2 on a resize.
    int Trigger;
  } cases[] = {{false, 0, 0}, {false, 1, 2}, {false, 2, 1}, {false, 3, 0},
               {true, 0, 0},  {true, 1, 1},  {true, 2, 2},  {true, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.FreePanel << " " << c.At << " " << c.Trigger);
    TFixture f;
    int calls = 0;
    f.Panel->SetOnGenerateControl([&](System::TObject*, TSVGElement*, Vcl::TControl* Control) {
      if (calls++ != c.At) return;
      if (c.FreePanel)
        Free(f.Panel);
      else
        Free(Control);
    });
    if (c.Trigger == 1)
      f.Doc->GetSVG()->SetOptions(TSVGOptions{});
    else if (c.Trigger == 2)
      f.Panel->SetBounds(0, 0, 200, 150);
    else
      f.Panel->GenerateControls();
    EXPECT_EQ(calls, c.At + 1);
    if (c.FreePanel) {
      EXPECT_EQ(f.Doc->GetViewers()->Count(), 0);
      EXPECT_EQ(f.Form->GetComponentCount(), 1);
      f.Doc->GetSVG()->SetOptions(TSVGOptions{});  // no viewer left to hear it
      continue;
    }
    std::vector<String> ids;
    for (Vcl::TControl* control : Generated(f.Panel)) ids.push_back(SVGIDOf(control));
    EXPECT_EQ(ids, std::vector<String>(order, order + c.At));
    EXPECT_TRUE(f.Panel->GetRedrawEnabled());
    EXPECT_EQ(f.Panel->GetRedrawOffCount(), f.Panel->GetRedrawOnCount());
    f.Panel->SetOnGenerateControl(nullptr);
    f.Panel->GenerateControls();
    EXPECT_EQ(Generated(f.Panel).size(), 4u);
  }
  // A handler that frees the panel and then raises: the exception passes
  // on, and the freed panel is not touched on the way out.
  TFixture f;
  f.Panel->SetOnGenerateControl([&](System::TObject*, TSVGElement*, Vcl::TControl*) {
    Free(f.Panel);
    throw std::runtime_error("after");
  });
  EXPECT_THROW(f.Panel->GenerateControls(), std::runtime_error);
  EXPECT_EQ(f.Doc->GetViewers()->Count(), 0);
}

TEST(SVGPanelTest, SettersClampAndRegenerate) {
  TFixture f;
  const struct {
    float Value;
    float Expected;
  } cases[] = {{0, 0.01f}, {-1, 0.01f}, {NAN, 0.01f}, {150, 100}, {100, 100}, {2.5f, 2.5f}};
  for (const auto& c : cases) {
    f.Panel->SetScaleOriginal(c.Value);
    EXPECT_FLOAT_EQ(f.Panel->GetScaleOriginal(), c.Expected) << c.Value;
  }
  f.Panel->SetSVGRootID(u"c1");
  ASSERT_EQ(Generated(f.Panel).size(), 1u);
  EXPECT_EQ(SVGIDOf(Generated(f.Panel)[0]), u"c1");
  f.Panel->SetSVGRootID(u"unknown");  // no root: nothing generated
  EXPECT_TRUE(Generated(f.Panel).empty());
  EXPECT_EQ(f.Panel->SVGRoot(), nullptr);
}

// Panel and component freed in every order, alone or by their owner.
TEST(SVGPanelTest, PanelAndComponentFreedInAnyOrder) {
  for (int order = 0; order < 3; ++order) {
    SCOPED_TRACE(order);
    TFixture f;
    if (order == 0) {
      Free(f.Doc);
      EXPECT_EQ(f.Panel->GetSVGDocument(), nullptr);
      EXPECT_TRUE(Generated(f.Panel).empty());
    } else if (order == 1) {
      Free(f.Panel);
      EXPECT_EQ(f.Doc->GetViewers()->Count(), 0);
      f.Doc->GetLines()->Add(u"");  // nobody to tell
    }
    f.Form.reset();
  }
  // Not sharing an owner: free notification both ways.
  auto* doc = New<TKxSVGDocument>(nullptr);
  auto* panel = New<TKxSVGPanel>(nullptr);
  doc->GetLines()->SetText(TwoCircles);
  panel->SetSVGDocument(doc);
  Free(doc);
  EXPECT_EQ(panel->GetSVGDocument(), nullptr);
  Free(panel);
}

// An element leaves the document in each way the tree allows while the
// panel generates for it (root id "r") or for the whole document: once the
// document tells of it, its controls are gone; a resize afterwards follows
// nothing freed.
TEST(SVGPanelTest, ElementThatLeavesTheDocumentTakesItsControlsAlong) {
  for (const KxTest::TElementRemoval& road : KxTest::ElementRemovals)
    for (const char16_t* root : {u"r", u""}) {
      SCOPED_TRACE(std::string(road.Name) + (*root ? ", root r" : ", whole document"));
      TFixture f;
      f.Doc->GetLines()->SetText(KxTest::RemovableRect());
      f.Panel->SetSVGRootID(root);
      ASSERT_NE(f.Panel->FindControl(u"r"), nullptr);
      road.Remove(f.Doc->GetSVG(), [] {});
      if (*root) {
        EXPECT_EQ(f.Panel->SVGRoot(), nullptr);
      }
      if (road.Told) {
        EXPECT_EQ(f.Panel->FindControl(u"r"), nullptr);
      }
      f.Panel->SetBounds(0, 0, 150, 120);
      if (road.Told) {
        EXPECT_EQ(f.Panel->FindControl(u"r"), nullptr);
      }
    }
}

TEST(SVGPanelTest, StreamRoundTripLinksAndGeneratesOnce) {
  System::TMemoryStream stream;
  {
    TFixture f;
    f.Form->SetName(u"Form");
    f.Doc->SetName(u"Doc");
    f.Panel->SetName(u"Panel");
    f.Panel->SetWrapMode(TSVGImageWrapMode::iwStretch);
    stream.WriteComponent(f.Form.get());
  }
  const auto names = KxTest::StreamPropertyNames(&stream);
  // The generated controls belong to the panel: not stored.
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(names.at("Panel"), (std::vector<std::string>{"SVGDocument", "WrapMode"}));

  System::TObjectPtr<System::TComponent> form = System::NewOwned<System::TComponent>(nullptr);
  stream.SetPosition(0);
  stream.ReadComponent(form.get());
  auto* doc = dynamic_cast<TKxSVGDocument*>(form->FindComponent(u"Doc"));
  auto* panel = dynamic_cast<TKxSVGPanel*>(form->FindComponent(u"Panel"));
  ASSERT_TRUE(doc && panel);
  EXPECT_EQ(panel->GetSVGDocument(), doc);
  EXPECT_EQ(panel->GetWrapMode(), TSVGImageWrapMode::iwStretch);
  EXPECT_EQ(Generated(panel).size(), 4u);
  // Generated once, by Loaded: the changes while reading did not regenerate.
  EXPECT_EQ(panel->GetRedrawOffCount(), 1);
}
