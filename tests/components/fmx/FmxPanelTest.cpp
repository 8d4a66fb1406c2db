// The FMX panel: generation of a document into element controls (bounds,
// matrices, fill), regeneration on every change, finding controls, the
// registration of the unit's classes, streaming, and the lifetimes of panel,
// document component and generated controls in every order the application
// may free them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "components/fmx/FMX.Kx.SVGCtrls.h"
#include "svg/core/KxSVG/Controls.h"
#include "svg/core/KxSVG/Document.h"
#include "tests/platform/fmx/FmxTestPixels.h"
#include "tests/support/ComponentStreamNames.h"
#include "tests/support/ElementRemovals.h"

namespace {

using namespace KxFmx;
using System::Free;
using System::New;
using System::String;
using System::TPointF;
using System::TRectF;

const String TwoCircles =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
    u"<g id='g'><circle id='c1' cx='20' cy='20' r='10'/><circle id='c2' cx='60' cy='50' r='20' fill='red'/></g>"
    u"</svg>";

String SVGIDOf(System::TObject* Object) {
  const System::TPropInfo* prop = System::GetPropInfo(Object->ClassType(), u"SVGID");
  return prop ? prop->GetStr(Object) : String();
}

// The panel's direct children that publish SVGID, in child order.
std::vector<Fmx::TControl*> Generated(Fmx::TControl* Panel) {
  std::vector<Fmx::TControl*> list;
  for (int i = 0; i < Panel->GetChildrenCount(); ++i)
    if (System::IsPublishedProp(Panel->GetChild(i), u"SVGID"))
      list.push_back(static_cast<Fmx::TControl*>(Panel->GetChild(i)));
  return list;
}

// Every control below Control, depth first.
int CountBelow(Fmx::TFmxObject* Object) {
  int n = 0;
  for (int i = 0; i < Object->GetChildrenCount(); ++i) n += 1 + CountBelow(Object->GetChild(i));
  return n;
}

struct TFixture {
  System::TObjectPtr<System::TComponent> Form = System::NewOwned<System::TComponent>(nullptr);
  TKxFmxSVGDocument* Doc = New<TKxFmxSVGDocument>(Form.get());
  TKxSVGPanel* Panel = New<TKxSVGPanel>(Form.get());
  explicit TFixture(const String& Text = TwoCircles) {
    Doc->GetLines()->SetText(Text);
    Panel->SetSVGDocument(Doc);
  }
};

// A component of the application that keeps a generated control and hears
// of its end.
class TKeeper : public System::TComponent {
public:
  TKeeper() : System::TComponent(nullptr) {}
  void Keep(Fmx::TControl* Control) {
    FKept = Control;
    Control->FreeNotification(this);
  }
  Fmx::TControl* Kept() const { return FKept; }

protected:
  void Notification(System::TComponent* AComponent, System::TOperation Operation) override {
    System::TComponent::Notification(AComponent, Operation);
    if (Operation == System::TOperation::opRemove && AComponent == FKept) FKept = nullptr;
  }

private:
  Fmx::TControl* FKept = nullptr;
};

TEST(FmxSVGPanel, NewPanelDefaults) {
  auto panel = System::NewOwned<TKxSVGPanel>(nullptr);
  EXPECT_EQ(panel->GetWidth(), 100);
  EXPECT_EQ(panel->GetHeight(), 100);
  EXPECT_TRUE(panel->GetClipChildren());
  EXPECT_EQ(panel->GetWrapMode(), TSVGImageWrapMode::iwFit);
  EXPECT_EQ(panel->GetScaleOriginal(), 1);
  EXPECT_EQ(panel->GetSVGDocument(), nullptr);
  EXPECT_EQ(panel->SVGRoot(), nullptr);
  panel->GenerateControls();  // no root: nothing
  EXPECT_EQ(panel->GetChildrenCount(), 0);
}

TEST(FmxSVGPanel, UnitRegistersItsClassesAndFillsTheControlTable) {
  for (System::TComponentClass cls :
       {TKxFmxSVGDocument::StaticClass(), TKxSVGText::StaticClass(), TKxSVGPath::StaticClass(),
        TKxSVGRectangle::StaticClass(), TKxSVGLine::StaticClass(), TKxSVGEllipse::StaticClass(),
        TKxSVG_Image::StaticClass(), TKxSVGCircle::StaticClass(), TKxSVGLayout::StaticClass(),
        TKxSVGPanel::StaticClass()}) {
    EXPECT_EQ(Fmx::GetFmxClass(cls->Name), cls) << System::StringToUTF8(cls->Name);
    EXPECT_EQ(System::GetClass(cls->Name), cls) << System::StringToUTF8(cls->Name);
  }
  using T = TSVGElementType;
  const std::pair<T, System::TComponentClass> table[] = {
      {T::etDoc, TKxSVGLayout::StaticClass()},
      {T::etGroup, TKxSVGLayout::StaticClass()},
      {T::etUse, TKxSVGLayout::StaticClass()},
      {T::etSwitch, TKxSVGLayout::StaticClass()},
      {T::etSymbol, TKxSVGLayout::StaticClass()},
      {T::etMarker, TKxSVGLayout::StaticClass()},
      {T::etPattern, TKxSVGLayout::StaticClass()},
      {T::etCircle, TKxSVGPath::StaticClass()},
      {T::etEllipse, TKxSVGPath::StaticClass()},
      {T::etRectangle, TKxSVGPath::StaticClass()},
      {T::etLine, TKxSVGPath::StaticClass()},
      {T::etPolyline, TKxSVGPath::StaticClass()},
      {T::etPolygon, TKxSVGPath::StaticClass()},
      {T::etPath, TKxSVGPath::StaticClass()},
      {T::etText, TKxSVGText::StaticClass()},
      {T::etImage, TKxSVG_Image::StaticClass()},
      {T::etClipPath, nullptr},
      {T::etLinearGradient, nullptr},
  };
  for (const auto& [type, cls] : table)
    EXPECT_EQ(SVGControlClasses()[std::size_t(type)], cls) << System::StringToUTF8(System::EnumName(type));

  // The registries outlive the library: its finalization takes its classes
  // out again.
  // The unit's name goes with its classes (help topics are made of it).
  EXPECT_EQ(System::UnitName(TKxSVGCircle::StaticClass()), u"FMX.Kx.SVGCtrls");
  FinalizeFmxKxSVGCtrls();
  EXPECT_EQ(Fmx::GetFmxClass(u"TKxSVGPanel"), nullptr);
  EXPECT_EQ(System::GetClass(u"TKxSVGPanel"), nullptr);
  EXPECT_EQ(System::GetClass(u"TKxSVGCircle"), nullptr);
  EXPECT_EQ(System::UnitName(TKxSVGCircle::StaticClass()), u"");
  InitializeFmxKxSVGCtrls();
  EXPECT_EQ(Fmx::GetFmxClass(u"TKxSVGPanel"), TKxSVGPanel::StaticClass());
  EXPECT_EQ(System::GetClass(u"TKxSVGPanel"), TKxSVGPanel::StaticClass());
  EXPECT_EQ(System::UnitName(TKxSVGPanel::StaticClass()), u"FMX.Kx.SVGCtrls");
}

TEST(FmxSVGPanel, GeneratesOneControlPerElementPlacedWhereItIsDrawn) {
  TFixture f;
  f.Panel->SetSize(200, 200);  // the 100 x 100 picture fitted: scale 2
  const std::vector<Fmx::TControl*> top = Generated(f.Panel);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_TRUE(top[0]->Is<TKxSVGLayout>());
  EXPECT_EQ(top[0]->GetOwner(), f.Panel);
  EXPECT_EQ(CountBelow(f.Panel), 4);  // svg, g, c1, c2

  auto* c2 = dynamic_cast<TKxSVGPath*>(f.Panel->FindControl(u"c2"));
  ASSERT_NE(c2, nullptr);
  EXPECT_TRUE(c2->GetLocked());
  EXPECT_EQ(c2->GetWrapMode(), Fmx::TPathWrapMode::Original);
  // The outline in device coordinates, inside a control from the origin to
  // its far corner.
  const TRectF b = c2->GetCurrent()->GetBounds();
  EXPECT_NEAR(b.Left, 80, 0.5);
  EXPECT_NEAR(b.Top, 60, 0.5);
  EXPECT_NEAR(b.Right, 160, 0.5);
  EXPECT_NEAR(b.Bottom, 140, 0.5);
  EXPECT_EQ(c2->GetPosition(), TPointF(0, 0));
  EXPECT_GE(c2->GetWidth(), 160);
  EXPECT_GE(c2->GetHeight(), 140);
  EXPECT_EQ(c2->GetFill()->GetColor(), 0xFFFF0000u);
  TSVGGraphicElement* element = nullptr;
  ASSERT_TRUE(f.Doc->GetSVG()->GetAllItems()->TryGetGraphicElement(u"c2", element));
  EXPECT_EQ(c2->GetTagObject(), element);
  auto* c1 = dynamic_cast<TKxSVGPath*>(f.Panel->FindControl(u"c1"));
  ASSERT_NE(c1, nullptr);
  EXPECT_EQ(c1->GetFill()->GetColor(), 0xFF000000u);
  EXPECT_EQ(f.Panel->FindControl(u"nope"), nullptr);

  // Objects that are not controls are searched through, never found.
  auto* holder = New<Fmx::TFmxObject>(f.Form.get());
  f.Panel->AddObject(holder);
  auto* marked = New<TKxSVGCircle>(f.Form.get());
  marked->SetSVGID(u"m");
  holder->AddObject(marked);
  EXPECT_EQ(f.Panel->FindControl(u"m"), marked);
}

TEST(FmxSVGPanel, ShapeControlsTakeTheElementsPaintAndDeviceStrokeWidth) {
  TFixture f(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      u"<circle id='c' cx='50' cy='50' r='20' fill='#ff0000' fill-opacity='0.5' stroke='#0000ff' stroke-width='4' "
      u"stroke-opacity='0.25' opacity='0.8'/></svg>");
  f.Panel->SetSize(200, 200);  // scale 2
  auto* c = dynamic_cast<TKxSVGPath*>(f.Panel->FindControl(u"c"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetFill()->GetKind(), Fmx::TBrushKind::Solid);
  EXPECT_NEAR(double(c->GetFill()->GetColor() >> 24), 0x80, 1);
  EXPECT_EQ(c->GetFill()->GetColor() & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(c->GetStroke()->GetColor() & 0xFFFFFF, 0x0000FFu);
  EXPECT_NEAR(double(c->GetStroke()->GetColor() >> 24), 0x40, 1);
  EXPECT_FLOAT_EQ(c->GetStroke()->GetThickness(), 8);
  EXPECT_FLOAT_EQ(c->GetOpacity(), 0.8f);
  EXPECT_FALSE(c->GetClipChildren());
  // From the origin to the far corner of the outline (140), and the stroke.
  EXPECT_EQ(c->GetBoundsRect(), TRectF(0, 0, 148, 148));
}

TEST(FmxSVGPanel, StretchLaysThePictureOverThePanel) {
  TFixture f(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100' "
      u"preserveAspectRatio='none'><rect id='r' width='100' height='100'/></svg>");
  f.Panel->SetSize(200, 100);
  f.Panel->SetWrapMode(TSVGImageWrapMode::iwStretch);
  auto* r = dynamic_cast<TKxSVGPath*>(f.Panel->FindControl(u"r"));
  ASSERT_NE(r, nullptr);
  const TRectF b = r->GetCurrent()->GetBounds();
  EXPECT_NEAR(b.Width(), 200, 0.5);
  EXPECT_NEAR(b.Height(), 100, 0.5);
}

TEST(FmxSVGPanel, ImageControlCarriesItsElementsMatrix) {
  TFixture f(
      u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='100' height='100'>"
      u"<image id='i' x='10' y='10' width='20' height='20' transform='translate(5,0)' "
      u"xlink:href='data:image/png;base64,"
      u"iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAYAAAB/qH1jAAAAE0lEQVR4nGP8z8DwnwEJMDGgAQA/JwIC6pw8sQAAAABJRU5ErkJggg=='/>"
      u"</svg>");
  f.Panel->SetSize(200, 200);
  auto* image = dynamic_cast<TKxSVG_Image*>(f.Panel->FindControl(u"i"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetBitmap()->GetWidth(), 4);
  EXPECT_EQ(image->GetBoundsRect(), TRectF(10, 10, 30, 30));
  // Own transform, then the fit (scale 2).
  const System::TMatrix& m = image->GetSVGMatrix();
  EXPECT_FLOAT_EQ(m.m11, 2);
  EXPECT_FLOAT_EQ(m.m31, 10);
  EXPECT_FLOAT_EQ(m.m32, 0);
  // Its corner lands where the element's is drawn: (10 + 5, 10) x 2.
  const TPointF corner = image->LocalToAbsolute(TPointF(0, 0)) - f.Panel->LocalToAbsolute(TPointF(0, 0));
  EXPECT_NEAR(corner.X, 30, 1e-3);
  EXPECT_NEAR(corner.Y, 20, 1e-3);
}

TEST(FmxSVGPanel, RegenerationFreesEveryChildWithAnIdAndKeepsTheOthers) {
  TFixture f;
  auto* plain = New<Fmx::TLayout>(f.Panel);  // placed by the application
  plain->SetParent(f.Panel);
  auto* placed = New<TKxSVGCircle>(f.Form.get());  // has an SVGID: goes with the next generation
  placed->SetParent(f.Panel);
  TKeeper keeper;
  keeper.Keep(placed);
  f.Panel->GenerateControls();
  EXPECT_EQ(plain->GetParent(), f.Panel);
  EXPECT_EQ(keeper.Kept(), nullptr);
  EXPECT_EQ(Generated(f.Panel).size(), 1u);
  EXPECT_EQ(f.Panel->GetChildrenCount(), 2);
}

TEST(FmxSVGPanel, SettersClampAndRegenerateOnce) {
  TFixture f;
  int made = 0;
  f.Panel->SetOnGenerateControl([&](System::TObject* Sender, TSVGElement* Element, Fmx::TControl* Control) {
    EXPECT_EQ(Sender, f.Panel);
    EXPECT_EQ(SVGIDOf(Control), Element->GetID());
    ++made;
  });
  f.Panel->SetScaleOriginal(0);
  EXPECT_FLOAT_EQ(f.Panel->GetScaleOriginal(), 0.01f);
  EXPECT_EQ(made, 4);  // one generation
  const struct { float Value, Expected; } cases[] = {{-1, 0.01f}, {NAN, 0.01f}, {150, 100}, {100, 100}, {2.5f, 2.5f}};
  for (const auto& c : cases) {
    f.Panel->SetScaleOriginal(c.Value);
    EXPECT_FLOAT_EQ(f.Panel->GetScaleOriginal(), c.Expected) << c.Value;
  }
  made = 0;
  f.Panel->SetScaleOriginal(2.5f);  // unchanged: nothing
  f.Panel->SetWrapMode(TSVGImageWrapMode::iwFit);
  f.Panel->SetPosition(TPointF(3, 3));  // moved, not resized
  EXPECT_EQ(made, 0);
  f.Panel->SetSize(50, 60);
  EXPECT_EQ(made, 4);

  f.Panel->SetSVGRootID(u"c1");
  ASSERT_EQ(Generated(f.Panel).size(), 1u);
  EXPECT_EQ(SVGIDOf(Generated(f.Panel)[0]), u"c1");
  f.Panel->SetSVGRootID(u"unknown");  // no root: nothing
  EXPECT_TRUE(Generated(f.Panel).empty());
  EXPECT_EQ(f.Panel->SVGRoot(), nullptr);
  f.Panel->SetSVGRootID(u"");
  f.Panel->SetSize(0, 60);  // no area: nothing
  EXPECT_TRUE(Generated(f.Panel).empty());
  f.Panel->SetSize(50, 60);
  f.Doc->GetLines()->SetText(u"<svg xmlns='http://www.w3.org/2000/svg'/>");  // an empty document: nothing
  EXPECT_TRUE(Generated(f.Panel).empty());
}

TEST(FmxSVGPanel, ClearKeepsTheControlsAndStopsListening) {
  TFixture f;
  const std::size_t count = Generated(f.Panel).size();
  ASSERT_EQ(count, 1u);
  Fmx::TControl* kept = Generated(f.Panel)[0];
  f.Panel->ClearSVGDocument();
  EXPECT_EQ(f.Panel->GetSVGDocument(), nullptr);
  EXPECT_EQ(f.Doc->GetViewers()->Count(), 0);
  f.Doc->GetLines()->SetText(TwoCircles);  // no longer heard
  ASSERT_EQ(Generated(f.Panel).size(), count);
  EXPECT_EQ(Generated(f.Panel)[0], kept);
  f.Panel->SetSVGDocument(f.Doc);
  f.Panel->SetSVGDocument(nullptr);
  EXPECT_TRUE(Generated(f.Panel).empty());
}

TEST(FmxSVGPanel, CallbackExceptionPassesAndLeavesAPanelThatStillWorks) {
  TFixture f;
  int calls = 0;
  f.Panel->SetOnGenerateControl([&](System::TObject*, TSVGElement*, Fmx::TControl*) {
    if (++calls == 3) throw std::runtime_error("handler");
  });
  EXPECT_THROW(f.Panel->GenerateControls(), std::runtime_error);
  EXPECT_EQ(CountBelow(f.Panel), 3);  // what was made so far stays
  calls = 0;
  EXPECT_THROW(f.Doc->GetLines()->SetText(TwoCircles), std::runtime_error);  // through a change too
  f.Panel->SetOnGenerateControl(nullptr);
  f.Panel->GenerateControls();
  EXPECT_EQ(CountBelow(f.Panel), 4);
  // The next throw comes while the form frees everything: nothing leaks.
  f.Panel->SetOnGenerateControl([](System::TObject*, TSVGElement*, Fmx::TControl*) { throw std::runtime_error("x"); });
}

// A handler that frees the control it is handed, or the panel, stops the
// generation there: the controls made before stay, nothing freed is touched
// again (the sanitizers watch), and the panel generates again afterwards.
TEST(FmxSVGPanel, HandlerThatFreesItsControlOrThePanelStopsTheGeneration) {
  // The handler sees the document's layout, then g inside it, then c1 and c2
  // inside g: freeing the one at an index leaves as many below the panel.
  const struct {
    bool FreePanel;
    int At;
    // The generation runs: 0 when asked for, 1 on a change of the
    // document, 2 on a resize.
    int Trigger;
  } cases[] = {{false, 0, 0}, {false, 1, 2}, {false, 2, 1}, {false, 3, 0},
               {true, 0, 0},  {true, 1, 1},  {true, 2, 2},  {true, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.FreePanel << " " << c.At << " " << c.Trigger);
    TFixture f;
    int calls = 0;
    bool inside = false;
    f.Panel->SetOnGenerateControl([&](System::TObject*, TSVGElement*, Fmx::TControl* Control) {
      if (calls++ != c.At) return;
      // A request from inside as well: it must not run on a freed panel.
      if (!c.FreePanel) f.Panel->GenerateControls();
      inside = true;
      if (c.FreePanel)
        Free(f.Panel);
      else
        Free(Control);
    });
    if (c.Trigger == 1)
      f.Doc->GetLines()->SetText(TwoCircles);
    else if (c.Trigger == 2)
      f.Panel->SetSize(150, 150);
    else
      f.Panel->GenerateControls();
    EXPECT_TRUE(inside);
    if (c.FreePanel) {
      EXPECT_EQ(calls, c.At + 1);
      EXPECT_EQ(f.Doc->GetViewers()->Count(), 0);
      EXPECT_EQ(f.Form->GetComponentCount(), 1);
      f.Doc->GetLines()->SetText(TwoCircles);  // no viewer left to hear it
      continue;
    }
    // The pending request ran a whole generation after the stopped one.
    EXPECT_EQ(calls, c.At + 1 + 4);
    EXPECT_EQ(CountBelow(f.Panel), 4);
    f.Panel->SetOnGenerateControl([&](System::TObject*, TSVGElement*, Fmx::TControl* Control) {
      if (calls++ == c.At) Free(Control);
    });
    calls = 0;
    f.Panel->GenerateControls();
    EXPECT_EQ(CountBelow(f.Panel), c.At);
    f.Panel->SetOnGenerateControl(nullptr);
    f.Panel->GenerateControls();
    EXPECT_EQ(CountBelow(f.Panel), 4);
  }
  // A handler that frees the panel and then raises: the exception passes
  // on, and the freed panel is not touched on the way out.
  TFixture f;
  f.Panel->SetOnGenerateControl([&](System::TObject*, TSVGElement*, Fmx::TControl*) {
    Free(f.Panel);
    throw std::runtime_error("after");
  });
  EXPECT_THROW(f.Panel->GenerateControls(), std::runtime_error);
  EXPECT_EQ(f.Doc->GetViewers()->Count(), 0);
}

TEST(FmxSVGPanel, RequestsFromInsideAGenerationRunAfterIt) {
  TFixture f;
  int made = 0;
  bool resized = false;
  f.Panel->SetOnGenerateControl([&](System::TObject*, TSVGElement* Element, Fmx::TControl*) {
    ++made;
    // A resize, a change of the document and a direct call, all from
    // inside: the controls being filled must not be freed under the
    // element tree.
    if (Element->GetID() == u"g" && !resized) {
      resized = true;
      f.Panel->SetSize(150, 150);
      f.Doc->GetSVG()->SetOptions(f.Doc->GetSVG()->GetOptions());
      f.Panel->GenerateControls();
    }
  });
  f.Panel->GenerateControls();
  EXPECT_EQ(made, 8);  // the running generation, then one more
  EXPECT_EQ(Generated(f.Panel).size(), 1u);
  EXPECT_EQ(CountBelow(f.Panel), 4);
  auto* c2 = dynamic_cast<TKxSVGPath*>(f.Panel->FindControl(u"c2"));
  ASSERT_NE(c2, nullptr);
  EXPECT_NEAR(c2->GetCurrent()->GetBounds().Right, 120, 0.5);  // for the new size

  // A handler that asks every time is stopped after a bounded number of passes.
  made = 0;
  f.Panel->SetOnGenerateControl([&](System::TObject*, TSVGElement*, Fmx::TControl*) {
    ++made;
    f.Panel->GenerateControls();
  });
  f.Panel->GenerateControls();
  EXPECT_EQ(made, 4 * TKxSVGPanel::kMaxGenerationPasses);
  EXPECT_EQ(CountBelow(f.Panel), 4);
}

TEST(FmxSVGPanel, ControlsFreedOrKeptByTheApplicationAroundRegeneration) {
  TFixture f;
  // Kept by the application: it hears of their end at the next generation.
  TKeeper keepLayout, keepPath;
  keepLayout.Keep(f.Panel->FindControl(u"g"));
  keepPath.Keep(f.Panel->FindControl(u"c1"));
  f.Doc->GetLines()->SetText(TwoCircles);
  EXPECT_EQ(keepLayout.Kept(), nullptr);
  EXPECT_EQ(keepPath.Kept(), nullptr);
  // Freed by the application, nested and at the top, before the next one.
  Free(f.Panel->FindControl(u"c2"));
  EXPECT_EQ(CountBelow(f.Panel), 3);
  f.Panel->SetSize(120, 120);
  EXPECT_EQ(CountBelow(f.Panel), 4);
  Free(Generated(f.Panel)[0]);
  EXPECT_EQ(f.Panel->GetChildrenCount(), 0);
  f.Panel->GenerateControls();
  EXPECT_EQ(CountBelow(f.Panel), 4);
  // A child the application placed inside a generated control goes with it.
  auto* inner = New<Fmx::TLayout>(f.Form.get());
  inner->SetParent(f.Panel->FindControl(u"g"));
  TKeeper keepInner;
  keepInner.Keep(inner);
  f.Panel->GenerateControls();
  EXPECT_EQ(keepInner.Kept(), nullptr);
}

// Panel and component freed in every order, alone or by their owner.
TEST(FmxSVGPanel, PanelAndComponentFreedInAnyOrder) {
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
      f.Doc->GetLines()->SetText(TwoCircles);  // nobody to tell
    }
    f.Form.reset();
  }
  // Not sharing an owner: free notification both ways.
  for (bool documentFirst : {true, false}) {
    SCOPED_TRACE(documentFirst);
    auto* doc = New<TKxFmxSVGDocument>(nullptr);
    auto* panel = New<TKxSVGPanel>(nullptr);
    doc->GetLines()->SetText(TwoCircles);
    panel->SetSVGDocument(doc);
    TKeeper keeper;
    keeper.Keep(panel->FindControl(u"c1"));
    if (documentFirst) {
      Free(doc);
      EXPECT_EQ(panel->GetSVGDocument(), nullptr);
      EXPECT_EQ(keeper.Kept(), nullptr);
      Free(panel);
    } else {
      Free(panel);
      EXPECT_EQ(keeper.Kept(), nullptr);
      EXPECT_EQ(doc->GetViewers()->Count(), 0);
      Free(doc);
    }
  }
  // Two panels on one component; one goes while the other keeps listening.
  TFixture f;
  auto* second = New<TKxSVGPanel>(f.Form.get());
  second->SetSVGDocument(f.Doc);
  Free(f.Panel);
  f.Doc->GetLines()->SetText(TwoCircles);
  EXPECT_EQ(CountBelow(second), 4);
}

TEST(FmxSVGPanel, StreamRoundTripLinksTheComponentAndGeneratesAfterLoading) {
  System::TMemoryStream stream;
  {
    TFixture f;
    f.Form->SetName(u"Form");
    f.Doc->SetName(u"Doc");
    f.Panel->SetName(u"Panel");
    f.Panel->SetWrapMode(TSVGImageWrapMode::iwStretch);
    f.Panel->SetSVGRootID(u"g");
    stream.WriteComponent(f.Form.get());
  }
  const auto names = KxTest::StreamPropertyNames(&stream);
  // The generated controls belong to the panel: not stored.
  EXPECT_EQ(names.size(), 3u);
  const std::vector<std::string>& panelNames = names.at("Panel");
  for (const char* stored : {"SVGDocument", "SVGRootID", "ScaleOriginal", "WrapMode"})
    EXPECT_NE(std::find(panelNames.begin(), panelNames.end(), stored), panelNames.end()) << stored;

  System::TObjectPtr<System::TComponent> form = System::NewOwned<System::TComponent>(nullptr);
  stream.SetPosition(0);
  stream.ReadComponent(form.get());
  auto* doc = dynamic_cast<TKxFmxSVGDocument*>(form->FindComponent(u"Doc"));
  auto* panel = dynamic_cast<TKxSVGPanel*>(form->FindComponent(u"Panel"));
  ASSERT_TRUE(doc && panel);
  EXPECT_EQ(panel->GetSVGDocument(), doc);
  EXPECT_EQ(panel->GetWrapMode(), TSVGImageWrapMode::iwStretch);
  EXPECT_EQ(panel->GetSVGRootID(), u"g");
  EXPECT_EQ(panel->GetScaleOriginal(), 1);
  // One set of controls, made once loading was over.
  ASSERT_EQ(Generated(panel).size(), 1u);
  EXPECT_EQ(SVGIDOf(Generated(panel)[0]), u"g");
  EXPECT_EQ(CountBelow(panel), 3);
}

TEST(FmxSVGPanel, PathControlStreamsItsIdAndNotItsDefaults) {
  System::TMemoryStream stream;
  {
    auto owner = System::NewOwned<System::TComponent>(nullptr);
    owner->SetName(u"Form");
    auto* path = New<TKxSVGPath>(owner.get());
    path->SetName(u"Path");
    path->SetSVGID(u"p");
    path->SetSize(50, 50);
    // Placed by hand beside it.
    New<TKxSVGCircle>(owner.get())->SetName(u"Circle");
    auto* text = New<TKxSVGText>(owner.get());
    text->SetName(u"Text");
    text->SetSVGID(u"t");
    stream.WriteComponent(owner.get());
  }
  const auto names = KxTest::StreamPropertyNames(&stream);
  for (const char* component : {"Path", "Circle"})
    for (const std::string& name : names.at(component)) {
      EXPECT_NE(name, "WrapMode");
      EXPECT_EQ(name.rfind("Fill", 0), std::string::npos) << component << " " << name;
      EXPECT_EQ(name.rfind("Stroke", 0), std::string::npos) << component << " " << name;
    }
  auto owner = System::NewOwned<System::TComponent>(nullptr);
  stream.SetPosition(0);
  stream.ReadComponent(owner.get());
  auto* path = dynamic_cast<TKxSVGPath*>(owner->FindComponent(u"Path"));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetSVGID(), u"p");
  EXPECT_TRUE(dynamic_cast<TKxSVGCircle*>(owner->FindComponent(u"Circle")));
  auto* text = dynamic_cast<TKxSVGText*>(owner->FindComponent(u"Text"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetSVGID(), u"t");
  EXPECT_EQ(path->GetWrapMode(), Fmx::TPathWrapMode::Stretch);
  EXPECT_EQ(path->GetFill()->GetColor(), 0xFF000000u);
  EXPECT_EQ(path->GetStroke()->GetKind(), Fmx::TBrushKind::None);
  // Laid out once loaded.
  path->GetPathData()->AddRectangle(TRectF(0, 0, 10, 5));
  path->Loaded();
  EXPECT_NEAR(path->GetCurrent()->GetBounds().Right, 50, 0.01);
}

}  // namespace

namespace {

TEST(FmxSVGPanel, GeneratedControlsPaintInTheScene) {
  auto scene = System::NewOwned<Fmx::TScene>(nullptr);
  scene->SetSceneScale(1);
  scene->SetSize(100, 100);
  auto* doc = New<TKxFmxSVGDocument>(scene.get());
  auto* panel = New<TKxSVGPanel>(scene.get());
  panel->SetParent(scene.get());
  doc->GetLines()->SetText(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      u"<rect id='r' x='10' y='10' width='30' height='30' fill='#00ff00'/>"
      u"<text id='t' x='10' y='80' font-family='sans-serif' font-size='30' fill='red'>HH</text></svg>");
  panel->SetSVGDocument(doc);
  ASSERT_NE(panel->FindControl(u"t"), nullptr);
  EXPECT_TRUE(panel->FindControl(u"t")->Is<TKxSVGText>());
  scene->PaintScene();
  Fmx::TBitmap* bitmap = scene->GetBitmap();
  EXPECT_TRUE(FmxTest::NearColor(FmxTest::PixelAt(bitmap, 25, 25), 0xFF00FF00));
  int red = 0;
  for (int y = 50; y < 85; ++y)
    for (int x = 0; x < 100; ++x) red += FmxTest::NearColor(FmxTest::PixelAt(bitmap, x, y), 0xFFFF0000, 8) ? 1 : 0;
  EXPECT_GT(red, 20);

  // A painted control changes the document: the panel frees every control
  // it made, the one painting among them, in the middle of the paint.
  const String text = doc->GetLines()->GetText();
  bool changed = false;
  panel->FindControl(u"r")->SetOnPaint([&](System::TObject*) {
    if (!std::exchange(changed, true)) doc->GetLines()->SetText(text);
  });
  scene->PaintScene();
  EXPECT_TRUE(changed);
  scene->PaintScene();
  EXPECT_TRUE(FmxTest::NearColor(FmxTest::PixelAt(bitmap, 25, 25), 0xFF00FF00));
  // The document goes first: the panel drops its controls.
  Free(doc);
  EXPECT_EQ(panel->GetChildrenCount(), 0);
  scene->PaintScene();
  EXPECT_EQ(FmxTest::PixelAt(bitmap, 25, 25), 0u);
}

}  // namespace

// An element leaves the document in each way the tree allows while the
// panel generates for it (root id "r") or for the whole document: once the
// document tells of it, its controls are gone; a resize afterwards follows
// nothing freed.
TEST(FmxSVGPanel, ElementThatLeavesTheDocumentTakesItsControlsAlong) {
  for (const KxTest::TElementRemoval& road : KxTest::ElementRemovals)
    for (const char16_t* root : {u"r", u""}) {
      SCOPED_TRACE(std::string(road.Name) + (*root ? ", root r" : ", whole document"));
      TFixture f(KxTest::RemovableRect());
      f.Panel->SetSVGRootID(root);
      ASSERT_NE(f.Panel->FindControl(u"r"), nullptr);
      road.Remove(f.Doc->GetSVG(), [] {});
      if (*root) {
        EXPECT_EQ(f.Panel->SVGRoot(), nullptr);
      }
      if (road.Told) {
        EXPECT_EQ(f.Panel->FindControl(u"r"), nullptr);
      }
      f.Panel->SetSize(150, 120);
      if (road.Told) {
        EXPECT_EQ(f.Panel->FindControl(u"r"), nullptr);
      }
    }
}
