// Control generation reaches the generated controls through the control
// table and the hooks beside it alone: a control class and hooks entered for
// the length of a test stand for a path control and a text control, in both
// builds.
#include <gtest/gtest.h>

#include <vector>

#if defined(KX_FMX)  // the build's control base, TSVGControl
#include "platform/fmx/FMX.Controls.h"
#else
#include "platform/vcl/Vcl.Controls.h"
#endif
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Controls.h"
#include "tests/svg/core/CoreTestSupport.h"

namespace {

using namespace KX_SVG_NAMESPACE;
using System::Free;
using System::New;
using System::String;
using System::TRectF;
using T = TSVGElementType;

// A control with path data of its own, which records what the hooks did.
class TTestPathControl : public TSVGControl {
  KX_CLASS_REF(TTestPathControl, TSVGControl, System::TComponentClassRef)
public:
  explicit TTestPathControl(System::TComponent* AOwner) : TSVGControl(AOwner) {}
  TKxPathData Data;
  bool Original = false;
  TSVGText* Text = nullptr;
};

// A control of no kind the hooks know, for the document: it is placed, not
// filled.
class TTestLayout : public TSVGControl {
  KX_CLASS_REF(TTestLayout, TSVGControl, System::TComponentClassRef)
public:
  explicit TTestLayout(System::TComponent* AOwner) : TSVGControl(AOwner) {}
};

TKxPathData* TestPathData(System::TPersistent* Control) {
  auto* c = dynamic_cast<TTestPathControl*>(Control);
  return c ? &c->Data : nullptr;
}

void TestSetPathOriginal(TSVGControl* Control) {
  if (auto* c = dynamic_cast<TTestPathControl*>(Control)) c->Original = true;
}

bool TestSetText(System::TPersistent* Control, TSVGText* Text) {
  auto* c = dynamic_cast<TTestPathControl*>(Control);
  if (c) c->Text = Text;
  return c;
}

// The table's entries and the hooks as they were, back after each test.
class SVGControlHooksTest : public ::testing::Test {
protected:
  void SetUp() override {
    FTable = SVGControlClasses();
    FHooks = SVGControlHooks();
    SVGControlClasses()[std::size_t(T::etDoc)] = TTestLayout::StaticClass();
    for (T t : {T::etCircle, T::etPolygon, T::etText})
      SVGControlClasses()[std::size_t(t)] = TTestPathControl::StaticClass();
  }
  void TearDown() override {
    SVGControlClasses() = FTable;
    SVGControlHooks() = FHooks;
  }

private:
  TSVGControlTypeClasses FTable;
  TSVGControlHooks FHooks;
};

const String Shapes =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
    u"<circle id='c' cx='20' cy='20' r='10'/>"
    u"<polygon id='p' points='50,50 90,50 70,90' fill-rule='evenodd'/>"
    u"<text id='t' x='5' y='95'>Hi</text></svg>";

TEST_F(SVGControlHooksTest, GeneratedControlsAreFilledThroughTheHooks) {
  struct Case {
    const char* Trace;
    bool Hooked;
    bool DocumentFirst;  // which goes first: the document or the controls
  };
  for (const Case& c : {Case{"hooks", true, true}, Case{"hooks", true, false}, Case{"no hooks", false, true}}) {
    SCOPED_TRACE(c.Trace);
    SVGControlHooks() =
        c.Hooked ? TSVGControlHooks{TestPathData, TestSetPathOriginal, TestSetText, nullptr} : TSVGControlHooks{};
    auto doc = KxTest::NewDocument();
    doc->LoadFromText(Shapes);
    auto* root = New<TSVGControl>(nullptr);
    std::vector<TTestPathControl*> made;
    doc->GenerateControls(root, TRectF(0, 0, 100, 100), [&](TSVGElement*, TSVGControl* control) {
      made.push_back(dynamic_cast<TTestPathControl*>(control));
    });
    ASSERT_EQ(made.size(), 4u);  // svg, circle, polygon, text
    EXPECT_EQ(made[0], nullptr);
    TTestPathControl* circle = made[1];
    TTestPathControl* polygon = made[2];
    TTestPathControl* text = made[3];
    ASSERT_TRUE(circle && polygon && text);
    if (c.Hooked) {
      // The outline in device coordinates, at the control's own.
      const TRectF b = circle->Data.GetBounds();
      EXPECT_NEAR(b.Left, 10, 0.01f);
      EXPECT_NEAR(b.Top, 10, 0.01f);
      EXPECT_NEAR(b.Right, 30, 0.01f);
      EXPECT_NEAR(b.Bottom, 30, 0.01f);
      EXPECT_TRUE(circle->Original);
      EXPECT_EQ(polygon->Data.GetFillMode(), KxGraphics::TKxFillMode::kfmEvenOdd);
      TSVGElement* t = nullptr;
      ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"t", t));
      EXPECT_EQ(text->Text, t);
    } else {
      // A control of no such kind: nothing assigned, nothing laid out.
      EXPECT_EQ(circle->Data.GetCount(), 0);
      EXPECT_FALSE(circle->Original);
      EXPECT_EQ(text->Text, nullptr);
    }
    if (c.DocumentFirst) {
      doc.reset();
      Free(root);
    } else {
      Free(root);
      doc.reset();
    }
  }
}

}  // namespace
