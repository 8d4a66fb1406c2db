/*
 * Tests the element class registry: the table from element type to class, lookup of classes by
 * exact name, the type a class maps back to, and the table of control classes by type. It also
 * tests that a registered class creates elements of its own kind with the expected owner, ID and
 * type names. One test writes into the shared table and puts the old entry back, so later tests
 * see the tree's own registration.
 */
#include <gtest/gtest.h>

#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Viewports.h"
#include "tests/support/Raises.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using System::String;
using T = TSVGElementType;

namespace {

// An element class of a unit that registers later than the tree's own.
class TSVGLateShape : public TSVGGraphicElement {
  // Declared as a circle type, so registering it replaces the circle entry of the shared table.
  KX_SVG_ELEMENT(TSVGLateShape, TSVGGraphicElement, TSVGElementType::etCircle)
public:
  using TSVGGraphicElement::TSVGGraphicElement;
};

}  // namespace

TEST(SVGRegistryTest, TheTreeRegistersItsOwnClassesByType) {
  struct Case {
    T Type;
    TSVGElementClass Class;
  };
  // Types mapped to null have no class. View, font, filter and foreignObject all share the
  // placeholder class.
  const Case cases[] = {
      {T::etNone, nullptr},
      {T::etDoc, TSVGDocument::StaticClass()},
      {T::etGroup, TSVGGroup::StaticClass()},
      {T::etDefs, TSVGDefs::StaticClass()},
      {T::etSwitch, TSVGSwitch::StaticClass()},
      {T::etDesc, nullptr},
      {T::etTitle, nullptr},
      {T::etStyle, nullptr},
      {T::etComment, nullptr},
      {T::etClipPath, TSVGClipPath::StaticClass()},
      {T::etLinearGradient, TSVGLinearGradient::StaticClass()},
      {T::etRadialGradient, TSVGRadialGradient::StaticClass()},
      {T::etGradientStop, TSVGGradientStop::StaticClass()},
      {T::etMarker, TSVGMarker::StaticClass()},
      {T::etMetadata, TSVGMetadata::StaticClass()},
      {T::etScript, TSVGScript::StaticClass()},
      {T::etSymbol, TSVGSymbol::StaticClass()},
      {T::etPattern, TSVGPattern::StaticClass()},
      {T::etALink, TSVGALinkElement::StaticClass()},
      {T::etView, TSVGPlaceholder::StaticClass()},
      {T::etFont, TSVGPlaceholder::StaticClass()},
      {T::etFilter, TSVGPlaceholder::StaticClass()},
      {T::etForeignObject, TSVGPlaceholder::StaticClass()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SVGClasses()[std::size_t(c.Type)], c.Class) << System::StringToUTF8(System::EnumName(c.Type));
}

TEST(SVGRegistryTest, ClassesAreFoundByTheirExactNameOnceRegistered) {
  // A reference into the shared table, saved first so the circle entry can be restored after the
  // late class is tested.
  TSVGElementClass& entry = SVGClasses()[std::size_t(T::etCircle)];
  const TSVGElementClass saved = entry;
  EXPECT_EQ(GetSVGClass(u"TSVGLateShape"), nullptr);
  RegisterSVGClass(T::etCircle, TSVGLateShape::StaticClass());
  EXPECT_EQ(GetSVGClass(u"TSVGLateShape"), TSVGLateShape::StaticClass());
  // Name lookup is case sensitive, so the lowercase spelling finds nothing.
  EXPECT_EQ(GetSVGClass(u"tsvglateshape"), nullptr);
  EXPECT_EQ(GetElementType(TSVGLateShape::StaticClass()), T::etCircle);
  // The EXPECT checks above do not stop the test, so this restore is reached even when one of them
  // fails.
  entry = saved;

  EXPECT_EQ(FindSVGClass(u"TSVGGroup"), TSVGGroup::StaticClass());
  // FindSVGClass differs from GetSVGClass on an unknown name: it raises EClassNotFound with this
  // message instead of yielding null.
  KxTest::ExpectRaises<System::EClassNotFound>([] { FindSVGClass(u"TFoo"); }, u"Class TFoo not found");
}

TEST(SVGRegistryTest, ElementTypesOfClasses) {
  // The placeholder is registered under several types, and the lookup answers its first entry.
  EXPECT_EQ(GetElementType(TSVGPlaceholder::StaticClass()), T::etView);  // its first entry
  // Base classes with no entry of their own answer the none type.
  EXPECT_EQ(GetElementType(TSVGElement::StaticClass()), T::etNone);
  EXPECT_EQ(GetElementType(TSVGGraphicElement::StaticClass()), T::etNone);
  EXPECT_EQ(GetElementType(TSVGDocument::StaticClass()), T::etDoc);
}

TEST(SVGRegistryTest, TheControlTableNamesTheGeneratedControlClasses) {
  // Each build generates the controls of its component unit, which bear the
  // same names in both.
  struct Case {
    T Type;
    String ClassName;
  };
  const Case cases[] = {
      {T::etDoc, u"TKxSVGLayout"},     {T::etGroup, u"TKxSVGLayout"},   {T::etUse, u"TKxSVGLayout"},
      {T::etSwitch, u"TKxSVGLayout"},  {T::etMarker, u"TKxSVGLayout"},  {T::etSymbol, u"TKxSVGLayout"},
      {T::etPattern, u"TKxSVGLayout"}, {T::etImage, u"TKxSVG_Image"},   {T::etCircle, u"TKxSVGPath"},
      {T::etEllipse, u"TKxSVGPath"},   {T::etRectangle, u"TKxSVGPath"}, {T::etLine, u"TKxSVGPath"},
      {T::etPolyline, u"TKxSVGPath"},  {T::etPolygon, u"TKxSVGPath"},   {T::etPath, u"TKxSVGPath"},
      {T::etText, u"TKxSVGText"},
  };
  std::size_t named = 0;
  for (const Case& c : cases) {
    TSVGControlClass cls = SVGControlClasses()[std::size_t(c.Type)];
    EXPECT_EQ(cls ? cls->ClassName() : String(), c.ClassName) << KxTest::Utf8(SVGElementTypeNames[c.Type]);
  }
  // Every other type, defs and a among them, gets no control.
  for (TSVGControlClass cls : SVGControlClasses())
    if (cls) ++named;
  EXPECT_EQ(named, std::size(cases));
  EXPECT_EQ(SVGControlClasses()[std::size_t(T::etDefs)], nullptr);
  EXPECT_EQ(SVGControlClasses()[std::size_t(T::etALink)], nullptr);
}

TEST(SVGRegistryTest, RegisteredClassesCreateElementsOfTheirOwnClass) {
  auto doc = NewDocument();
  // Created through a class reference found by name, the element gets the document as owner and a
  // generated ID.
  System::TObjectPtr<TSVGElement> g(FindSVGClass(u"TSVGGroup")->Create(doc.get()));
  EXPECT_TRUE(g->Is<TSVGGroup>());
  EXPECT_EQ(g->GetOwner(), doc.get());
  EXPECT_EQ(g->GetID(), u"ID#0");
  EXPECT_EQ(g->GetSVGType(), T::etGroup);
  EXPECT_EQ(g->GetSVGTypeName(), u"g");
  // Created with no owner, the graphic element class answers its class name as its type name.
  EXPECT_EQ(System::TObjectPtr<TSVGElement>(TSVGGraphicElement::StaticClass()->Create(nullptr))->GetSVGTypeName(),
            u"TSVGGraphicElement");
}
