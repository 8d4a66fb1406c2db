// Control generation in the FMX build: each control is created with its
// parent as owner, placed in it and locked; the element goes into its
// object tag; an image element hands a copy of its picture to the
// framework's image control, and its placed transform to a generated
// picture control. The FMX build has no generated control classes of its
// own, so the tests enter one for the length of each test.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.Objects.h"
#include "svg/core/KxSVG/Controls.Internal.h"
#include "svg/core/KxSVG/Controls.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Image.h"
#include "tests/svg/core/CoreTestSupport.h"

namespace {

using namespace KxFmx;
using System::Free;
using System::New;
using System::String;
using System::TRectF;
using T = TSVGElementType;

// A control that publishes the id of its element, as generated controls do.
class TTestSVGControl : public Fmx::TControl {
  KX_CLASS_REF(TTestSVGControl, Fmx::TControl, System::TComponentClassRef)
public:
  explicit TTestSVGControl(System::TComponent* AOwner) : Fmx::TControl(AOwner) {}
  const String& GetSVGID() const { return FSVGID; }
  void SetSVGID(const String& Value) { FSVGID = Value; }
  static void DeclarePublished(System::TPublished<TTestSVGControl>& p) {
    p.Property(u"SVGID", &TTestSVGControl::GetSVGID, &TTestSVGControl::SetSVGID);
  }

private:
  String FSVGID;
};

class FmxControlGeneration : public ::testing::Test {
protected:
  void SetUp() override {
    for (T t : {T::etDoc, T::etGroup, T::etCircle, T::etRectangle, T::etImage}) {
      FSaved.emplace_back(t, SVGControlClasses()[std::size_t(t)]);
      SVGControlClasses()[std::size_t(t)] = TTestSVGControl::StaticClass();
    }
  }
  void TearDown() override {
    for (const auto& [t, cls] : FSaved) SVGControlClasses()[std::size_t(t)] = cls;
    SVGControlHooks() = FHooks;
  }

private:
  std::vector<std::pair<T, TSVGControlClass>> FSaved;
  TSVGControlHooks FHooks = SVGControlHooks();
};

System::TObjectPtr<TSVGDocument> Load(const String& Text) {
  auto doc = KxTest::NewDocument();
  doc->LoadFromText(Text);
  return doc;
}

const String Nested =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
    u"<g id='g'><title>Group</title><circle id='c' cx='20' cy='20' "
    u"r='10'><title>T</title><desc>Circle</desc></circle></g>"
    u"<rect id='r' width='10' height='10' display='none'/><defs><rect id='d' width='5' height='5'/></defs>"
    u"</svg>";

TEST_F(FmxControlGeneration, ControlsNestAsTheElementsDo) {
  auto doc = Load(Nested);
  auto* root = New<Fmx::TControl>(nullptr);
  std::vector<std::pair<TSVGElement*, TSVGControl*>> made;
  TSVGControl* top = doc->GenerateControls(root, TRectF(0, 0, 100, 100),
                                           [&](TSVGElement* e, TSVGControl* c) { made.emplace_back(e, c); });
  ASSERT_EQ(made.size(), 4u);  // svg, g, circle, rect; nothing below defs
  EXPECT_EQ(made[0].second, top);
  EXPECT_EQ(top->GetParent(), root);
  EXPECT_EQ(top->GetOwner(), root);
  auto* group = static_cast<TTestSVGControl*>(made[1].second);
  auto* circle = static_cast<TTestSVGControl*>(made[2].second);
  EXPECT_EQ(group->GetParent(), top);
  EXPECT_EQ(group->GetOwner(), top);
  EXPECT_EQ(circle->GetParent(), group);
  EXPECT_EQ(circle->GetOwner(), group);
  for (const auto& [e, c] : made) {
    EXPECT_TRUE(c->GetLocked());
    EXPECT_EQ(c->GetTagObject(), e);
    EXPECT_EQ(static_cast<TTestSVGControl*>(c)->GetSVGID(), e->GetID());
  }
  EXPECT_EQ(group->GetHint(), u"Group");
  // The description (its text, line break and all) before the title.
  EXPECT_EQ(circle->GetHint(), u"Circle\n");
  EXPECT_FALSE(made[3].second->GetVisible());  // display none
  EXPECT_TRUE(circle->GetVisible());
  // The document goes first; the controls never look back at it.
  doc.reset();
  Free(root);
}

TEST_F(FmxControlGeneration, DesignedControlsKeepTheirTagAndTheConstructorTakesOver) {
  auto doc = Load(Nested);
  auto* root = New<Fmx::TControl>(nullptr);
  auto* designed = New<TTestSVGControl>(root);
  designed->SetDesigning(true);
  designed->Assign(doc.get());
  EXPECT_EQ(designed->GetTagObject(), nullptr);
  EXPECT_EQ(designed->GetSVGID(), doc->GetID());

  int asked = 0;
  TSVGElement::ControlConstructor() = [&](const TSVGElement*, TSVGControl*, TSVGControl*& Result) {
    ++asked;
    Result = nullptr;  // no control: the subtree gets none
  };
  EXPECT_EQ(doc->GenerateControls(root, TRectF(0, 0, 10, 10), nullptr), nullptr);
  TSVGElement::ControlConstructor() = nullptr;
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(root->GetChildrenCount(), 0);
  Free(root);
}

TEST_F(FmxControlGeneration, ControlsFreedBeforeTheirParentAndDocument) {
  auto doc = Load(Nested);
  auto* root = New<Fmx::TControl>(nullptr);
  TSVGControl* top = doc->GenerateControls(root, TRectF(0, 0, 100, 100), nullptr);
  ASSERT_NE(top, nullptr);
  Free(static_cast<Fmx::TControl*>(top->GetChild(0)));  // the group's control and its circle's
  EXPECT_EQ(top->GetChildrenCount(), 1);
  Free(top);
  EXPECT_EQ(root->GetComponentCount(), 0);
  Free(root);
}

TEST_F(FmxControlGeneration, AClassThatMakesNoControlIsRefused) {
  auto doc = Load(Nested);
  SVGControlClasses()[std::size_t(T::etDoc)] = System::TComponent::StaticClass();
  auto* root = New<Fmx::TControl>(nullptr);
  EXPECT_THROW(doc->GenerateControls(root, TRectF(0, 0, 100, 100), nullptr), ESVGException);
  EXPECT_EQ(root->GetComponentCount(), 0);
  Free(root);
}

// A 3 x 2 PNG.
const String PictureBody =
    u"<image id='i' x='5' y='6' width='30' height='20' transform='translate(10 0)' xlink:href='data:image/png;base64,"
    u"iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAGElEQVR42mP4z8DwHwwZ/gNJIGAACQABAKB5CvaVBSMtAAAAAElFTkSuQmCC'/>";

TEST_F(FmxControlGeneration, AnImageElementGivesFrameworkImagesACopyOfItsPicture) {
  auto doc = KxTest::LoadBody(PictureBody);
  auto* element = dynamic_cast<TSVGImage*>(doc->GetItem(0));
  ASSERT_NE(element, nullptr);
  ASSERT_NE(element->GetBitmap(), nullptr);
  auto* image = New<Fmx::TImage>(nullptr);
  image->Assign(element);
  EXPECT_EQ(image->GetBitmap()->GetWidth(), 3);
  EXPECT_EQ(image->GetBitmap()->GetHeight(), 2);
  EXPECT_NE(image->GetBitmap(), element->GetBitmap());
  EXPECT_EQ(image->GetTagObject(), element);
  // Any other control takes no picture; neither does anything without one.
  auto* plain = New<Fmx::TControl>(nullptr);
  EXPECT_FALSE(SVGSetPictureControlBitmap(plain, element->GetBitmap()));
  EXPECT_FALSE(SVGSetPictureControlBitmap(image, nullptr));
  Free(plain);
  // The copy outlives the element.
  doc.reset();
  EXPECT_EQ(image->GetBitmap()->GetWidth(), 3);
  Free(image);
}

// What the picture-matrix hook was handed.
std::vector<std::pair<TSVGControl*, System::TMatrix>> PictureMatrices;

TEST_F(FmxControlGeneration, AGeneratedPictureControlTakesTheImagesPlacedTransform) {
  PictureMatrices.clear();
  SVGControlHooks().SetPictureMatrix = [](TSVGControl* Control, const System::TMatrix& M) {
    PictureMatrices.emplace_back(Control, M);
  };
  auto doc = KxTest::LoadBody(PictureBody);
  auto* root = New<Fmx::TControl>(nullptr);
  std::vector<std::pair<TSVGElement*, TSVGControl*>> made;
  doc->GenerateControls(root, TRectF(0, 0, 100, 100), [&](TSVGElement* e, TSVGControl* c) { made.emplace_back(e, c); });
  ASSERT_EQ(made.size(), 2u);
  ASSERT_EQ(PictureMatrices.size(), 1u);
  EXPECT_EQ(PictureMatrices[0].first, made[1].second);
  // The image's own transform, then its place in the document (none here).
  const System::TMatrix& m = PictureMatrices[0].second;
  EXPECT_FLOAT_EQ(m.m31, 10);
  EXPECT_FLOAT_EQ(m.m32, 0);
  EXPECT_FLOAT_EQ(m.m11, 1);
  EXPECT_FLOAT_EQ(m.m22, 1);
  Free(root);
}

}  // namespace
