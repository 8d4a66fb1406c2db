/*
 * Tests for the graphic-element layer of the SVG model. They cover how presentation properties
 * inherit through groups, the inherit-set object, opacity, visibility, clip-path lookup, bounds
 * and unit resolution, Clear, cloning and assignment of lazily made parts, preferred styles,
 * graphic parents, style export, font resolution, fill and stroke after loading, and transform
 * baking. Each test builds a fresh document with NewDocument, creates elements with New and links
 * them with Add, then checks results only through public getters. A table of PropertyCase entries
 * drives one loop that runs the same inheritance checks for each listed property.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Properties.h"
#include "tests/support/Raises.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using System::New;
using System::String;
using System::TMatrix;
using System::TObjectPtr;
using System::TRectF;
using P = TSVGStyleProperty;

namespace {

// Property values as text, so that one table holds every type.
template <class E>
String Text(E Value) {
  // Enums go through int, bools become "true" or "false", floats go through FloatToStr and strings
  // pass unchanged. Anything else goes through int64_t, so an unsigned 32-bit value such as
  // 0xFFFF0000 keeps its size instead of wrapping as int would. Expected and read values both pass
  // through this function, so two strings match exactly when the values convert alike.
  if constexpr (std::is_enum_v<E>)
    return System::IntToStr(int(Value));
  else if constexpr (std::is_same_v<E, bool>)
    return Value ? u"true" : u"false";
  else if constexpr (std::is_floating_point_v<E>)
    return System::FloatToStr(Value);
  else if constexpr (std::is_convertible_v<E, String>)
    return String(Value);
  else
    return System::IntToStr(int64_t(Value));
}

// One inheritable property: the flags that make it inherit, its default,
// two other values (A for the parent, B for the child), a setter and a
// getter.
struct PropertyCase {
  // Shown by SCOPED_TRACE, so a failing expectation names the property it came from.
  const char* Name;
  // Every flag here must be set for the property to inherit; display and visibility together carry
  // one value.
  std::vector<P> Flags;
  // A must differ from Default so the two-level check can tell inheritance from the default, and B
  // must differ from A so setting B on an inheriting child is visible; B may equal Default.
  String Default, A, B;
  // UseA picks A when true and B when false.
  std::function<void(TSVGGraphicElement*, bool UseA)> Set;
  std::function<String(TSVGGraphicElement*)> Get;
};

// The setter lambda captures nothing and names VA and VB directly, so both must be constant
// expressions. A Flags list with a comma must be wrapped in parentheses, as the
// display-and-visibility entry is, because braces do not shield commas in macro arguments.
#define KX_CASE(Name, Flags, Getter, Setter, D, VA, VB)                                                            \
  PropertyCase {                                                                                                   \
    Name, Flags, Text(D), Text(VA), Text(VB), [](TSVGGraphicElement* e, bool UseA) { e->Setter(UseA ? VA : VB); }, \
        [](TSVGGraphicElement* e) { return Text(e->Getter()); }                                                    \
  }

// Builds a fresh table on each call, so no case can carry state into the next loop.
std::vector<PropertyCase> PropertyCases() {
  using A = TSVGAlignmentBaseline;
  using D = TSVGDominantBaseline;
  return {
      KX_CASE("direction", {P::ipDirection}, GetDirection, SetDirection, TSVGDirection::dirLeftToRight,
              TSVGDirection::dirRightToLeft, TSVGDirection::dirNone),
      KX_CASE("alignment-baseline", {P::ipAlignmentBaseline}, GetAlignmentBaseline, SetAlignmentBaseline, A::abAuto,
              A::abMiddle, A::abHanging),
      KX_CASE("dominant-baseline", {P::ipDominantBaseline}, GetDominantBaseline, SetDominantBaseline, D::dbAuto,
              D::dbCentral, D::dbHanging),
      KX_CASE("glyph-orientation-horizontal", {P::ipGlyphOrientationHorizontal}, GetGlyphOrientationHorizontal,
              SetGlyphOrientationHorizontal, TSVGGlyphOrientationHorizontal::oh0Deg,
              TSVGGlyphOrientationHorizontal::oh90Deg, TSVGGlyphOrientationHorizontal::oh180Deg),
      KX_CASE("glyph-orientation-vertical", {P::ipGlyphOrientationVertical}, GetGlyphOrientationVertical,
              SetGlyphOrientationVertical, TSVGGlyphOrientationVertical::ovAuto, TSVGGlyphOrientationVertical::ov90Deg,
              TSVGGlyphOrientationVertical::ov0Deg),
      KX_CASE("writing-mode", {P::ipWritingMode}, GetWritingMode, SetWritingMode,
              TSVGWritingMode::wmLeftRight_TopBottom, TSVGWritingMode::wmTopBottom, TSVGWritingMode::wmRightLeft),
      KX_CASE("clip-rule", {P::ipClipRule}, GetClipRule, SetClipRule, TSVGFillRule::frNonZero, TSVGFillRule::frEvenOdd,
              TSVGFillRule::frNone),
      KX_CASE("fill-rule", {P::ipFillRule}, GetFillRule, SetFillRule, TSVGFillRule::frNonZero, TSVGFillRule::frEvenOdd,
              TSVGFillRule::frNone),
      KX_CASE("color", {P::ipColor}, GetColor, SetColor, TSVGColor(0), TSVGColor(0xFFFF0000u), TSVGColor(0xFF00FF00u)),
      KX_CASE("color-interpolation", {P::ipColorInterpolation}, GetColorInterpolation, SetColorInterpolation,
              TSVGColorInterpolation::sciSRGB, TSVGColorInterpolation::sciLinearRGB, TSVGColorInterpolation::sciAuto),
      KX_CASE("color-rendering", {P::ipColorRendering}, GetColorRendering, SetColorRendering,
              TSVGColorRendering::clrnAuto, TSVGColorRendering::clrnOptimizeSpeed,
              TSVGColorRendering::clrnOptimizeQuality),
      KX_CASE("cursor", {P::ipCursor}, GetCursor, SetCursor, System::TCursor(0), System::crHandPoint, System::crCross),
      KX_CASE("pointer-events", {P::ipPointerEvents}, GetPointerEvents, SetPointerEvents,
              TSVGPointerEvents::peVisiblePainted, TSVGPointerEvents::peNone, TSVGPointerEvents::peAll),
      KX_CASE("text-anchor", {P::ipTextAnchor}, GetTextAlign, SetTextAlign, TSVGTextAlign::staLeading,
              TSVGTextAlign::staCenter, TSVGTextAlign::staTrailing),
      KX_CASE("opacity", {P::ipOpacity}, GetOpacity, SetOpacity, 1.0f, 0.5f, 0.25f),
      KX_CASE("overflow", {P::ipOverflow}, IsOverflow, SetOverflow, true, false, true),
      KX_CASE("enable-background", {P::ipEnableBackground}, IsEnableBackground, SetEnableBackground, false, true,
              false),
      KX_CASE("vector-effect", {P::ipVectorEffect}, GetVectorEffect, SetVectorEffect, TSVGVectorEffect::veNone,
              TSVGVectorEffect::veNonScalingStroke, TSVGVectorEffect::veNone),
      KX_CASE("display and visibility", (std::vector<P>{P::ipDisplay, P::ipVisibility}), GetVisible, SetVisible, true,
              false, true),
      KX_CASE("filter", {P::ipFilter}, GetFilterURI, SetFilterURI, String(), String(u"f1"), String(u"f2")),
      KX_CASE("marker-start", {P::ipMarkerStart}, GetMarkerStartURI, SetMarkerStartURI, String(), String(u"m1"),
              String(u"m2")),
      KX_CASE("marker-mid", {P::ipMarkerMid}, GetMarkerMidURI, SetMarkerMidURI, String(), String(u"m1"), String(u"m2")),
      KX_CASE("marker-end", {P::ipMarkerEnd}, GetMarkerEndURI, SetMarkerEndURI, String(), String(u"m1"), String(u"m2")),
      KX_CASE("shape-rendering", {P::ipShapeRendering}, GetShapeRendering, SetShapeRendering,
              TSVGShapeRendering::srnAuto, TSVGShapeRendering::srnCrispEdges, TSVGShapeRendering::srnOptimizeSpeed),
      KX_CASE("text-rendering", {P::ipTextRendering}, GetTextRendering, SetTextRendering, TSVGTextRendering::txrnAuto,
              TSVGTextRendering::txrnOptimizeLegibility, TSVGTextRendering::txrnOptimizeSpeed),
  };
}

#undef KX_CASE

// True for an empty list, since there is no flag to miss.
bool AllIn(const TSVGStyleProperties& Set, const std::vector<P>& Flags) {
  for (P p : Flags)
    if (!Set.Contains(p)) return false;
  return true;
}

// Also true for an empty list.
bool NoneIn(const TSVGStyleProperties& Set, const std::vector<P>& Flags) {
  for (P p : Flags)
    if (Set.Contains(p)) return false;
  return true;
}

}  // namespace

// The loop makes a new document and a three-level chain group, middle, child for each property, so
// every case starts from the default inherit set.
TEST(SVGGraphicElementTest, EveryPresentationPropertyInheritsThroughGroups) {
  for (const PropertyCase& c : PropertyCases()) {
    SCOPED_TRACE(c.Name);
    auto doc = NewDocument();
    auto* group = New<TSVGGroup>(doc.get());
    doc->Add(group);
    auto* middle = New<TSVGGroup>(doc.get());
    group->Add(middle);
    auto* child = New<TSVGGroup>(doc.get());
    middle->Add(child);
    int changes = 0;
    // Counts change notifications, so the test can check that a real change signals and a repeated
    // value does not.
    doc->SetOnChange([&](System::TObject*) { ++changes; });

    // Before any set, the child reads the default through whatever inheritance it has by default.
    EXPECT_EQ(c.Get(child), c.Default);
    c.Set(group, true);
    EXPECT_EQ(c.Get(group), c.A);
    // Setting a value on the group clears the group's own inherit flags for that property.
    EXPECT_TRUE(NoneIn(group->GetInheritsValue(), c.Flags)) << "a set property stops inheriting";
    // Through two levels, when every level inherits by default.
    const bool byDefault = AllIn(SVGDefaultInherits(), c.Flags);
    EXPECT_EQ(c.Get(child), byDefault ? c.A : c.Default);
    // Turning on inheritance explicitly at both lower levels makes A reach the child for every
    // case.
    for (P p : c.Flags) {
      middle->SetInherited(p, true);
      child->SetInherited(p, true);
    }
    EXPECT_EQ(c.Get(child), c.A);

    // Setting the own value ends the inheritance, even when the field held
    // that value already; other flags stay.
    const TSVGStyleProperties before = child->GetInheritsValue();
    const int changesBefore = changes;
    // Sets B while the child still inherits A, so the getter must switch from the inherited value
    // to the element's own.
    c.Set(child, false);
    EXPECT_EQ(c.Get(child), c.B);
    EXPECT_TRUE(NoneIn(child->GetInheritsValue(), c.Flags));
    TSVGStyleProperties others = before;
    for (P p : c.Flags) others.Exclude(p);
    // Removing this case's flags from the saved set must give exactly the new set, so no unrelated
    // flag was touched.
    EXPECT_EQ(child->GetInheritsValue(), others);
    EXPECT_GT(changes, changesBefore);
    // The same value again: nothing happens.
    const int changesAfter = changes;
    // Writing the same B again on a non-inheriting child must not fire OnChange.
    c.Set(child, false);
    EXPECT_EQ(changes, changesAfter);
    // Changes on the child never travel up to the group.
    EXPECT_EQ(c.Get(group), c.A);
  }
}

// Packs the default inherit set into seven bytes, ordinal n at bit n % 8 of byte n / 8, and
// compares it with a fixed table. The vector has room for ordinals 0 to 55.
TEST(SVGGraphicElementTest, TheDefaultInheritSetIsTheNonInheritedComplement) {
  // Bit n for ordinal n, least significant first, byte by byte.
  std::vector<int> bytes(7, 0);
  const TSVGStyleProperties inherits = SVGDefaultInherits();
  for (int n = 0; n < int(SVGEnumCount<P>); ++n)
    if (inherits.Contains(P(n))) bytes[n / 8] |= 1 << (n % 8);
  EXPECT_EQ(bytes, (std::vector<int>{0xE1, 0xC7, 0xF1, 0xFF, 0x33, 0xFF, 0x77}));

  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  // A group just added to a document starts with the default set, read either as a value or
  // through the set object.
  EXPECT_EQ(g->GetInheritsValue(), inherits);
  EXPECT_EQ(g->GetInherits()->GetValue(), inherits);
  // Every style property counts as an attribute of a graphic element.
  EXPECT_EQ(g->GetAttributes(), SVGAllStyleProperties());
}

TEST(SVGGraphicElementTest, TheInheritSetObjectAndTheFlagsStayInStep) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  auto* child = New<TSVGGroup>(doc.get());
  g->Add(child);
  g->SetFillRule(TSVGFillRule::frEvenOdd);
  // Through the set object: the getters follow at once.
  child->GetInherits()->SetSet(P::ipFillRule, false);
  EXPECT_EQ(child->GetFillRule(), TSVGFillRule::frNonZero);
  // SetInherited and the set object hold the same state, so a write through one is read back
  // through the other.
  child->SetInherited(P::ipFillRule, true);
  EXPECT_TRUE(child->GetInherits()->GetSet(P::ipFillRule));
  EXPECT_EQ(child->GetFillRule(), TSVGFillRule::frEvenOdd);
  // Assigning a set.
  auto other = System::NewOwned<TSVGStylePropertiesSet>();
  // An empty set means nothing inherits, so fill-rule reads the child's own default again.
  child->SetInherits(other.get());
  EXPECT_TRUE(child->GetInheritsValue().Empty());
  EXPECT_EQ(child->GetFillRule(), TSVGFillRule::frNonZero);
}

TEST(SVGGraphicElementTest, OpacityClampsAndMultipliesAlongTheChain) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  auto* child = New<TSVGGroup>(doc.get());
  g->Add(child);
  // The child does not inherit opacity by default: its own value stays 1, and the absolute value
  // multiplies along the chain, 1 × 0.5 = 0.5.
  g->SetOpacity(0.5f);
  EXPECT_FLOAT_EQ(child->GetOpacity(), 1);
  EXPECT_FLOAT_EQ(child->GetAbsoluteOpacity(), 0.5f);
  // An inheriting element contributes its parent's opacity once more.
  child->SetInherited(P::ipOpacity, true);
  EXPECT_FLOAT_EQ(child->GetOpacity(), 0.5f);
  EXPECT_FLOAT_EQ(child->GetAbsoluteOpacity(), 0.25f);

  const struct {
    float Value, Stored;
  } cases[] = {{1.7f, 1}, {-3, 0}, {0.3f, 0.3f}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    g->SetOpacity(c.Value);
    // The input value is streamed into the failure message so the failing row is visible; NaN
    // prints as such.
    EXPECT_FLOAT_EQ(g->GetOpacity(), c.Stored) << c.Value;
  }
}

// Visible stands for display and visibility together. The child inherits visibility by default but
// not display, so a hidden group alone does not hide it. Only when display inherits too does the
// child read false and stop drawing.
TEST(SVGGraphicElementTest, VisibleInheritsOnlyWithDisplayAndVisibility) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  auto* child = New<TSVGGroup>(doc.get());
  g->Add(child);
  g->SetVisible(false);
  ASSERT_TRUE(child->IsInherited(P::ipVisibility));
  ASSERT_FALSE(child->IsInherited(P::ipDisplay));
  EXPECT_TRUE(child->GetVisible());
  EXPECT_TRUE(child->ShouldDraw());
  child->SetInherited(P::ipDisplay, true);
  EXPECT_FALSE(child->GetVisible());
  EXPECT_FALSE(child->ShouldDraw());
}

// The clip reference is resolved by id to a clip-path element in the document.
TEST(SVGGraphicElementTest, ClipPathIsLookedUpAndInheritedByTheLookup) {
  auto doc = NewDocument();
  auto* clip = New<TSVGClipPath>(doc.get());
  doc->Add(clip);
  clip->SetID(u"c");
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  auto* child = New<TSVGGroup>(doc.get());
  g->Add(child);
  g->SetClipURI(u"c");
  EXPECT_EQ(g->GetClipURIElement(), clip);
  // clip-path is not inherited by default; the reference field has no
  // inheriting getter.
  EXPECT_EQ(child->GetClipURIElement(), nullptr);
  // With clip-path inheriting, the lookup walks up to the group's reference, while the child's own
  // reference text stays empty.
  child->SetInherited(P::ipClipPath, true);
  EXPECT_EQ(child->GetClipURIElement(), clip);
  EXPECT_EQ(child->GetClipURI(), u"");
  // An id of another kind of element is no clip path.
  g->SetClipURI(g->GetID());
  EXPECT_EQ(g->GetClipURIElement(), nullptr);
}

TEST(SVGGraphicElementTest, BoundsFromTheGeometryWithAndWithoutTransform) {
  auto doc = NewDocument();
  auto* g = New<KxTest::TTestRect>(doc.get());
  doc->Add(g);
  // The rectangle is Left, Top, Right, Bottom: {10, 20, 40, 60} gives X 10, Y 20, width 30 and
  // height 40.
  g->SetBoundsRect({10, 20, 40, 60});
  EXPECT_EQ(g->GetBoundsRect(), (TRectF{10, 20, 40, 60}));
  EXPECT_FLOAT_EQ(g->GetX(), 10);
  EXPECT_FLOAT_EQ(g->GetHeight(), 40);
  // rotate(90) maps (x, y) to (−y, x): corner (10, 20) goes to (−20, 10) and corner (40, 60) goes
  // to (−60, 40), so the bounds under the element's own transform span −60..−20 across and 10..40
  // down.
  g->SetTransformMatrix(u"rotate(90)");
  const TRectF r = g->GetBoundsRect(TMatrix::Identity());
  EXPECT_NEAR(r.Left, -60, 1e-3);
  EXPECT_NEAR(r.Top, 10, 1e-3);
  EXPECT_NEAR(r.Right, -20, 1e-3);
  EXPECT_NEAR(r.Bottom, 40, 1e-3);
  // Negative sizes become 0.
  g->SetWidth(-5);
  EXPECT_FLOAT_EQ(g->GetWidth(), 0);
}

TEST(SVGGraphicElementTest, PercentagesResolveAgainstTheNearestViewport) {
  auto doc = NewDocument();
  doc->SetWidth(200);
  doc->SetHeight(100);
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  // Percent lengths are given as fractions, so 1 means 100% and 0.5 means 50%.
  g->GetWidthU()->Initialize(1, true, TSVGUnit::suPercent);
  g->GetHeightU()->Initialize(0.5f, true, TSVGUnit::suPercent);
  g->GetLetterSpacing()->Initialize(0.1f, true, TSVGUnit::suPercent);
  // Without this, letter spacing stays automatic and the percentage is not read as a length.
  g->GetLetterSpacing()->SetAutomatic(false);
  struct Case {
    bool ViewBox;
    float Width, Height, Spacing;
  };
  // With the viewBox the new document has, and without one: then the
  // document's own size counts, not the raw fraction.
  for (const Case& c : {Case{true, 100, 50, 10}, Case{false, 200, 50, 20}}) {
    doc->GetViewBox()->SetSpecified(c.ViewBox);
    EXPECT_FLOAT_EQ(g->GetWidth(), c.Width) << c.ViewBox;
    EXPECT_FLOAT_EQ(g->GetHeight(), c.Height) << c.ViewBox;
    EXPECT_FLOAT_EQ(g->GetLetterSpacing()->GetValue(), c.Spacing) << c.ViewBox;
  }
  // A nested viewport without viewBox: its own size; it resolves its own
  // percentages against the one above.
  auto* inner = New<TSVGDocument>(doc.get());
  doc->Add(inner);
  inner->GetViewBox()->SetSpecified(false);
  // The inner viewport's own width is 25% of the outer 200, which is 50.
  inner->GetWidthU()->Initialize(0.25f, true, TSVGUnit::suPercent);
  inner->SetHeight(40);
  auto* nested = New<TSVGGroup>(doc.get());
  inner->Add(nested);
  nested->GetWidthU()->Initialize(1, true, TSVGUnit::suPercent);
  nested->GetHeightU()->Initialize(1, true, TSVGUnit::suPercent);
  // With no viewBox of its own, the inner viewport passes its size 50 by 40 to its content, so
  // 100% of each gives 50 and 40.
  EXPECT_FLOAT_EQ(inner->GetWidth(), 50);
  EXPECT_FLOAT_EQ(nested->GetWidth(), 50);
  EXPECT_FLOAT_EQ(nested->GetHeight(), 40);
  // With a viewBox, the content refers to it; the viewport's own size
  // still refers to the viewport above.
  inner->GetViewBox()->SetRect({0, 0, 10, 10});
  EXPECT_FLOAT_EQ(nested->GetWidth(), 10);
  EXPECT_FLOAT_EQ(inner->GetWidth(), 50);
}

TEST(SVGGraphicElementTest, EmMeasuresTheElementsFontSizeOnce) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  auto* child = New<TSVGGroup>(doc.get());
  g->Add(child);
  // Reads the factor that turns one em into user units for the given element.
  const auto em = [](TSVGElement* e) { return UnitFactor(e->GetUnitFactors(), TSVGUnit::suFontSize); };
  EXPECT_FLOAT_EQ(em(doc.get()), SVGDefaultFontSize);
  EXPECT_FLOAT_EQ(em(child), SVGDefaultFontSize);
  // Making the font object changes nothing.
  EXPECT_FLOAT_EQ(child->GetFont()->GetSize(), SVGDefaultFontSize);
  g->GetFont()->SetSize(20);
  // The group gets its own size 20 and no longer inherits; its child inherits font-size by
  // default, so it measures em as 20 too.
  g->SetInherited(P::ipFontSize, false);
  EXPECT_FLOAT_EQ(em(g), 20);
  EXPECT_FLOAT_EQ(em(child), 20) << "font-size is inherited";
  // With em at 20 the x-height factor is 10, half of the em.
  EXPECT_FLOAT_EQ(UnitFactor(child->GetUnitFactors(), TSVGUnit::suFontXHeight), 10);
  child->SetInherited(P::ipFontSize, false);
  EXPECT_FLOAT_EQ(em(child), SVGDefaultFontSize);
  // X is given as 2 em on a child whose font size is back to the default, so it resolves to twice
  // the default size.
  child->GetXu()->Initialize(2, false, TSVGUnit::suFontSize);
  EXPECT_FLOAT_EQ(child->GetX(), 2 * SVGDefaultFontSize);
}

TEST(SVGGraphicElementTest, InheritingLengthsReadTheParentsLength) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  auto* child = New<TSVGGroup>(doc.get());
  g->Add(child);
  // Setting a value on the group clears its own inherit flag; the child, which inherits letter
  // spacing by default, reads the group's 5.
  g->GetLetterSpacing()->SetValue(5);
  EXPECT_FALSE(g->IsInherited(P::ipLetterSpacing));
  EXPECT_FLOAT_EQ(child->GetLetterSpacing()->GetValue(), 5);
  // Setting the child's own value ends its inheritance just as it did on the group.
  child->GetLetterSpacing()->SetValue(2);
  EXPECT_FALSE(child->IsInherited(P::ipLetterSpacing));
  EXPECT_FLOAT_EQ(child->GetLetterSpacing()->GetValue(), 2);
  // baseline-shift is not inherited by default.
  g->GetBaselineShift()->SetValue(3);
  EXPECT_FLOAT_EQ(child->GetBaselineShift()->GetValue(), 0);
  // SetParentValue on the length object sets the element's inherit flag, so the child now reads
  // the group's 3.
  child->GetBaselineShift()->SetParentValue(true);
  EXPECT_TRUE(child->IsInherited(P::ipBaselineShift));
  EXPECT_FLOAT_EQ(child->GetBaselineShift()->GetValue(), 3);
}

namespace {

// A group whose clip offsets a test can set.
class TClipGroup : public TSVGGroup {
public:
  using TSVGGroup::TSVGGroup;
  // Exposes the protected setter so tests can give a group clip offsets.
  void SetClipOffsets(const TRectF& Value) { TSVGGraphicElement::SetClipOffsets(Value); }
};

}  // namespace

TEST(SVGGraphicElementTest, ClearRestoresDefaultsButKeepsPreferredStylesAndClip) {
  auto doc = NewDocument();
  auto* g = New<TClipGroup>(doc.get());
  doc->Add(g);
  // With bounds 0..10, zero offsets would give a clip rectangle of {−1, −1, 11, 11}.
  g->SetBoundsRect({0, 0, 10, 10});
  // Offsets given as Left, Top, Right, Bottom; against the zero-offset rectangle they move left
  // and top outward by 1 and 2 and right and bottom inward by 3 and 4, giving {−2, −3, 8, 7}.
  g->SetClipOffsets({1, 2, 3, 4});
  auto preferred = System::NewOwned<TSVGStylePropertiesSet>();
  preferred->SetSet(P::ipFill, true);
  g->SetPreferredStyles(preferred.get());
  g->SetFillRule(TSVGFillRule::frEvenOdd);
  g->SetOpacity(0.5f);
  g->SetMarkerEndURI(u"m");
  g->SetTransformMatrix(u"translate(5,5)");
  g->GetStyle()->SetStyle(u"fill:red");
  g->GetLetterSpacing()->SetValue(4);
  g->GetBackgroundRect()->SetRect({1, 1, 2, 2});
  // Each value set above must return to its default, except the preferred styles and the clip
  // offsets.
  g->Clear();
  EXPECT_EQ(g->GetFillRule(), TSVGFillRule::frNonZero);
  EXPECT_FLOAT_EQ(g->GetOpacity(), 1);
  EXPECT_EQ(g->GetMarkerEndURI(), u"");
  EXPECT_EQ(g->GetMatrix(), TMatrix::Identity());
  EXPECT_EQ(g->GetStyle()->Count(), 0);
  EXPECT_TRUE(g->GetLetterSpacing()->GetAutomatic());
  EXPECT_EQ(g->GetBackgroundRect()->GetRect(), TRectF());
  // The inherit flags return to the default set, not to an empty one.
  EXPECT_EQ(g->GetInheritsValue(), SVGDefaultInherits());
  EXPECT_EQ(g->GetBoundsRect(), TRectF());
  // Kept: the preferred styles and the clip offsets.
  EXPECT_FALSE(g->GetParentPreferredStyles());
  EXPECT_TRUE(g->GetPreferredStyles()->GetSet(P::ipFill));
  // Bounds are given again because Clear emptied them; the rectangle that follows proves the
  // offsets survived.
  g->SetBoundsRect({0, 0, 10, 10});
  EXPECT_EQ(g->GetClipRect(), (TRectF{-2, -3, 8, 7}));
}

// The seldom used objects and values (inherit set object, spacing and
// baseline lengths, background rectangle, clip offsets, referenced ids)
// are copied by a
// clone and freed with their element, whichever of the element, its clone
// and the documents goes first.
TEST(SVGGraphicElementTest, SeldomUsedPartsAreClonedAndFreedInEveryOrder) {
  enum class First { Source, Clone, SourceDocument, CloneDocument };
  // Four freeing orders times two document layouts give eight runs; the trace number int(first) *
  // 2 + sameDocument runs from 0 to 7.
  for (const First first : {First::Source, First::Clone, First::SourceDocument, First::CloneDocument}) {
    for (const bool sameDocument : {true, false}) {
      SCOPED_TRACE(int(first) * 2 + sameDocument);
      auto doc = NewDocument();
      auto other = NewDocument();
      // When sameDocument is false the clone lives in a second document, so freeing one document
      // must not reach into the other.
      TSVGDocument* target = sameDocument ? doc.get() : other.get();
      auto* g = New<TClipGroup>(doc.get());
      doc->Add(g);
      g->SetClipOffsets({1, 2, 3, 4});
      g->GetLetterSpacing()->SetValue(4);
      g->GetBaselineShift()->SetValue(3);
      g->GetBackgroundRect()->SetRect({1, 1, 2, 2});
      g->GetInherits()->SetSet(P::ipFillRule, false);
      g->SetBoundsRect({0, 0, 10, 10});
      g->SetMarkerMidURI(u"m");
      g->SetFilterURI(u"f");
      // The mask text is stored trimmed of its outer spaces, so the clone reads "url(#k)".
      g->SetMask(u" url(#k) ");
      auto* clone = static_cast<TSVGGraphicElement*>(g->Clone(target));
      target->Add(clone);
      // Same bounds and offsets as the source, so the same {−2, −3, 8, 7} rectangle proves the
      // offsets were copied.
      EXPECT_EQ(clone->GetClipRect(), (TRectF{-2, -3, 8, 7}));
      EXPECT_FLOAT_EQ(clone->GetLetterSpacing()->GetValue(), 4);
      EXPECT_FLOAT_EQ(clone->GetBaselineShift()->GetValue(), 3);
      EXPECT_EQ(clone->GetBackgroundRect()->GetRect(), (TRectF{1, 1, 2, 2}));
      EXPECT_FALSE(clone->IsInherited(P::ipFillRule));
      EXPECT_EQ(clone->GetMarkerMidURI(), u"m");
      EXPECT_EQ(clone->GetFilterURI(), u"f");
      EXPECT_EQ(clone->GetMask(), u"url(#k)");
      // A clone of an element without them has none: its clip offsets are
      // 0 and its parts are made only when asked for.
      auto* plain = New<TSVGGroup>(doc.get());
      doc->Add(plain);
      plain->SetBoundsRect({0, 0, 10, 10});
      auto* plainClone = static_cast<TSVGGraphicElement*>(plain->Clone(target));
      target->Add(plainClone);
      // Zero offsets with bounds 0..10 give the plain one-unit margin {−1, −1, 11, 11}.
      EXPECT_EQ(plainClone->GetClipRect(), (TRectF{-1, -1, 11, 11}));
      EXPECT_EQ(plainClone->GetMarkerMidURI(), u"");
      EXPECT_EQ(plainClone->GetFilterURI(), u"");
      EXPECT_EQ(plainClone->GetMask(), u"");
      switch (first) {
        case First::Source:
          // After the source is freed the clone's values are still readable, so the clone does not
          // read its data through the source.
          System::Free(g);
          EXPECT_FLOAT_EQ(clone->GetLetterSpacing()->GetValue(), 4);
          EXPECT_EQ(clone->GetMarkerMidURI(), u"m");
          break;
        case First::Clone:
          // After the clone is freed the source keeps its own offsets and filter reference.
          System::Free(clone);
          EXPECT_EQ(g->GetClipRect(), (TRectF{-2, -3, 8, 7}));
          EXPECT_EQ(g->GetFilterURI(), u"f");
          break;
        case First::SourceDocument:
          // Resetting the source document frees everything it holds; in the shared layout that
          // includes the clone, so the clone is only read when it lives elsewhere.
          doc.reset();
          if (!sameDocument) {
            EXPECT_EQ(clone->GetBackgroundRect()->GetRect(), (TRectF{1, 1, 2, 2}));
          }
          break;
        case First::CloneDocument:
          // When both share one document this second document is empty, and in either layout the
          // source keeps its values.
          other.reset();
          EXPECT_FLOAT_EQ(g->GetBaselineShift()->GetValue(), 3);
          break;
      }
    }
  }
}

// Geometry lengths, referenced ids and the transform live in blocks made
// on first write:
// an assignment makes, keeps or empties them whichever side has them, and
// a Clear or a reference read leaves an element without them as it was.
TEST(SVGGraphicElementTest, GeometryReferencesAndTransformAssignedWhicheverSideHasThem) {
  struct Case {
    const char* Name;
    bool SourceHas, TargetHas;
  };
  const Case cases[] = {
      {"neither", false, false},
      {"source only", true, false},
      {"target only", false, true},
      {"both", true, true},
  };
  // Offset 0 gives the source X 1, width 2 and translation 3; offset 10 gives the target 11, 12
  // and 13, so values that survive from the target can be spotted.
  auto give = [](TSVGGraphicElement* e, float Offset) {
    e->SetX(1 + Offset);
    e->SetWidth(2 + Offset);
    e->SetClipURI(u"c");
    e->SetMarkerEndURI(u"e");
    e->SetMatrix(TMatrix::CreateTranslation(3 + Offset, 0));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = NewDocument();
    auto* source = New<TSVGGroup>(doc.get());
    doc->Add(source);
    auto* target = New<TSVGGroup>(doc.get());
    doc->Add(target);
    if (c.SourceHas) give(source, 0);
    if (c.TargetHas) give(target, 10);
    // Writing the identity to an element without a transform keeps it so.
    source->SetMatrix(c.SourceHas ? source->GetMatrix() : TMatrix::Identity());
    EXPECT_EQ(source->GetMatrix(), c.SourceHas ? TMatrix::CreateTranslation(3, 0) : TMatrix::Identity());
    // Assign makes the target match the source in all four cases: it takes the source's values or
    // loses its own when the source has none.
    target->Assign(source);
    EXPECT_FLOAT_EQ(target->GetXRaw(), c.SourceHas ? 1 : 0);
    EXPECT_FLOAT_EQ(target->GetWidthRaw(), c.SourceHas ? 2 : 0);
    EXPECT_EQ(target->GetClipURI(), c.SourceHas ? u"c" : u"");
    EXPECT_EQ(target->GetMarkerEndURI(), c.SourceHas ? u"e" : u"");
    EXPECT_EQ(target->GetMatrix(), c.SourceHas ? TMatrix::CreateTranslation(3, 0) : TMatrix::Identity());
    // The source is left as it was.
    EXPECT_FLOAT_EQ(source->GetXRaw(), c.SourceHas ? 1 : 0);
    EXPECT_EQ(source->GetMarkerEndURI(), c.SourceHas ? u"e" : u"");
    // Clear empties the blocks in every case, including a target that never had them.
    target->Clear();
    EXPECT_FLOAT_EQ(target->GetXRaw(), 0);
    EXPECT_FLOAT_EQ(target->GetWidth(), 0);
    EXPECT_EQ(target->GetClipURI(), u"");
    EXPECT_EQ(target->GetMarkerEndURI(), u"");
    EXPECT_EQ(target->GetMatrix(), TMatrix::Identity());
    // Set again after the Clear: the blocks serve again.
    target->SetY(3);
    target->SetMarkerStartURI(u"s");
    target->SetTransformMatrix(u"scale(2)");
    EXPECT_EQ(target->GetMatrix(), TMatrix::CreateScaling(2, 2));
    target->SetMatrix(TMatrix::Identity());
    EXPECT_EQ(target->GetMatrix(), TMatrix::Identity());
    EXPECT_FLOAT_EQ(target->GetYRaw(), 3);
    EXPECT_EQ(target->GetMarkerStartURI(), u"s");
    // X was never set again after the Clear, so it reads 0 while Y keeps 3.
    EXPECT_FLOAT_EQ(target->GetX(), 0);
    // Frees the source when it holds blocks, otherwise the target, before the document frees the
    // rest, so both a freed element with blocks and one without are covered.
    System::Free(c.SourceHas ? static_cast<TSVGElement*>(source) : target);
  }
}

TEST(SVGGraphicElementTest, PreferredStylesComeFromTheParentUntilSet) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  auto* child = New<TSVGGroup>(doc.get());
  g->Add(child);
  // With no set of its own, the child hands back the document's set object itself, not a copy.
  EXPECT_EQ(child->GetPreferredStyles(), doc->GetPreferredStyles());
  auto own = System::NewOwned<TSVGStylePropertiesSet>();
  own->SetSet(P::ipStroke, true);
  // An own set replaces the inherited one for this element only; the document's set does not gain
  // stroke.
  child->SetPreferredStyles(own.get());
  EXPECT_NE(child->GetPreferredStyles(), doc->GetPreferredStyles());
  EXPECT_TRUE(child->GetPreferredStyles()->GetSet(P::ipStroke));
  EXPECT_FALSE(doc->GetPreferredStyles()->GetSet(P::ipStroke));
}

// Only a graphic element above is a graphic parent: under a placeholder or
// metadata an element has none. Each parent is freed with what it holds.
TEST(SVGGraphicElementTest, TheGraphicParentIsAGraphicElementAbove) {
  auto doc = NewDocument();
  struct Case {
    const char* Name;
    TSVGElement* Parent;
    bool Graphic;
  } cases[] = {
      {"group", New<TSVGGroup>(doc.get()), true},
      {"nested svg", New<TSVGDocument>(doc.get()), true},
      {"placeholder", New<TSVGPlaceholder>(doc.get()), false},
      {"metadata", New<TSVGMetadata>(doc.get()), false},
      {"document", doc.get(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Parent != doc.get()) doc->Add(c.Parent);
    auto* g = New<TSVGGroup>(doc.get());
    c.Parent->Add(g);
    // Under a placeholder or metadata element, the graphic parent is null even though the element
    // has a parent.
    EXPECT_EQ(g->GetGraphicParent(), c.Graphic ? static_cast<TSVGGraphicElement*>(c.Parent) : nullptr);
    auto* inner = New<TSVGGroup>(doc.get());
    g->Add(inner);
    // A group is a graphic element, so the inner group's graphic parent is always the group just
    // above it.
    EXPECT_EQ(inner->GetGraphicParent(), g);
    if (c.Parent != doc.get()) {
      // Freeing the parent frees the group and inner group it holds, so the document is empty
      // again for the next case.
      System::Free(c.Parent);
      EXPECT_EQ(doc->Count(), 0);
    }
  }
}

TEST(SVGGraphicElementTest, AssignPropertiesCopiesEffectiveValues) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  auto* child = New<TSVGGroup>(doc.get());
  g->Add(child);
  g->SetFillRule(TSVGFillRule::frEvenOdd);
  g->SetMarkerStartURI(u"m");
  child->SetOpacity(0.5f);
  child->SetBoundsRect({1, 2, 3, 4});
  child->GetStyle()->SetStyle(u"stroke:blue");
  auto other = NewDocument();
  // Cloned into another document and not added anywhere, so the clone has no parent to inherit
  // from.
  TObjectPtr<TSVGElement> copy(child->Clone(other.get()));
  auto* clone = static_cast<TSVGGraphicElement*>(copy.get());
  // Inherited values arrive resolved, as the element's own.
  EXPECT_EQ(clone->GetFillRule(), TSVGFillRule::frEvenOdd);
  EXPECT_EQ(clone->GetMarkerStartURI(), u"m");
  EXPECT_FLOAT_EQ(clone->GetOpacity(), 0.5f);
  EXPECT_EQ(clone->GetBoundsRect(), (TRectF{1, 2, 3, 4}));
  EXPECT_EQ(clone->GetStyle()->GetValue(u"stroke"), u"blue");
  // The inherit flags are copied unchanged, even though the values they would inherit were already
  // copied over.
  EXPECT_EQ(clone->GetInheritsValue(), child->GetInheritsValue());
}

TEST(SVGGraphicElementTest, SetParentToSelfRaisesAndTheSameParentDoesNothing) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  auto* probe = New<KxTest::TProbeGroup>(doc.get());
  g->Add(probe);
  // The probe counts its resets; setting the parent it already has must not add one.
  const int resets = probe->Resets;
  probe->SetParent(g);
  EXPECT_EQ(probe->Resets, resets);
  // Making an element its own parent raises with this exact message and leaves the old parent in
  // place.
  KxTest::ExpectRaises<System::EInvalidOperation>([&] { probe->SetParent(probe); },
                                                  u"An svg element cannot have itself as its parent");
  EXPECT_EQ(probe->GetParent(), g);
}

TEST(SVGGraphicElementTest, AChildsChangeMakesItsAncestorsBoundsStale) {
  auto doc = NewDocument();
  auto* outer = New<TSVGGroup>(doc.get());
  doc->Add(outer);
  auto* inner = New<TSVGGroup>(doc.get());
  outer->Add(inner);
  auto* leaf = New<TSVGGroup>(doc.get());
  inner->Add(leaf);
  leaf->SetBoundsRect({0, 0, 10, 10});
  // The outer group's bounds are the union of what it holds, here only the leaf's rectangle.
  EXPECT_EQ(outer->GetBoundsRect(), (TRectF{0, 0, 10, 10}));
  // Widening the leaf must refresh every ancestor, not only the direct parent.
  leaf->SetWidth(50);
  EXPECT_EQ(inner->GetBoundsRect(), (TRectF{0, 0, 50, 10}));
  EXPECT_EQ(outer->GetBoundsRect(), (TRectF{0, 0, 50, 10}));
  leaf->SetTransformMatrix(u"translate(5,0)");
  leaf->SetX(20);
  // The expected rectangle is X 20 plus width 50, running 20..70, with no shift of 5 from the
  // translation.
  EXPECT_EQ(outer->GetBoundsRect(), (TRectF{20, 0, 70, 10}));
}

TEST(SVGGraphicElementTest, AStyleRuleTakesTheElementsOwnValuesAsText) {
  auto doc = NewDocument();
  auto* g = New<TSVGGroup>(doc.get());
  doc->Add(g);
  auto* rect = New<KxTest::TTestRect>(doc.get());
  g->Add(rect);
  g->SetFillRule(TSVGFillRule::frEvenOdd);
  // The rect gets its own fill kind none and its own percent stroke width, and both inherit flags
  // are cleared so the values count as its own.
  KxTest::OwnBrush(rect)->SetKind(SVGBrushKindNone);
  rect->SetInherited(P::ipFill, false);
  KxTest::OwnPen(rect)->SetThicknessIsPercent(true);
  KxTest::OwnPen(rect)->SetThickness(0.1f);
  rect->SetInherited(P::ipStrokeWidth, false);
  rect->SetMarkerEndURI(u"m");
  rect->SetMask(u"url(#k)");
  auto style = System::NewOwned<TSVGStyle>();
  // A value already in the style is overwritten by Assign: the element's none replaces red.
  style->SetStyleProp(P::ipFill, u"red");
  style->Assign(rect);
  EXPECT_EQ(style->GetStyleProp(P::ipFill), u"none");
  // A percent thickness is stored as a fraction, so 0.1 is written as "10%".
  EXPECT_EQ(style->GetStyleProp(P::ipStrokeWidth), u"10%");
  // A marker reference is stored as a bare id and written wrapped as url(#...).
  EXPECT_EQ(style->GetStyleProp(P::ipMarkerEnd), u"url(#m)");
  EXPECT_EQ(style->GetValue(u"mask"), u"url(#k)");
  // Defaults of properties that do not inherit by default are still written as text.
  EXPECT_EQ(style->GetStyleProp(P::ipOpacity), u"1");
  EXPECT_EQ(style->GetStyleProp(P::ipDisplay), u"inline");
  EXPECT_EQ(style->GetStyleProp(P::ipOverflow), u"visible");
  // Inherited properties are the parent's to write; auto clip is not
  // written.
  EXPECT_EQ(style->GetStyleProp(P::ipFillRule), u"");
  EXPECT_EQ(style->GetStyleProp(P::ipMarkerStart), u"");
  EXPECT_EQ(style->GetStyleProp(P::ipClip), u"");
  // The clip offsets are written so that the clip reader takes them back.
  rect->SetClipOffsets({4, 1, 2, 3});
  style->Assign(rect);
  const String clip = style->GetStyleProp(P::ipClip);
  EXPECT_EQ(clip, u"rect(1 2 3 4)");
  bool inherit = false;
  EXPECT_EQ(ParseClipRect(clip, TRectF(), inherit, SVGUnitFactors), (TRectF{4, 1, 2, 3}));
}

TEST(SVGGraphicElementTest, TheResolvedFontTakesEveryInheritedPartFromTheParent) {
  auto doc = NewDocument();
  doc->LoadFromText(
      uR"(<svg xmlns="http://www.w3.org/2000/svg"><g id="g" font-size="32" font-style="italic" font-weight="bold"
      text-decoration="underline" font-variant="small-caps"><g id="inner"/><g id="own" font-size="10"
      font-style="normal" font-weight="normal" text-decoration="none" font-variant="normal"/></g>
      <g id="top" font-size="32"/></svg>)");
  // Looks up a graphic element by id and returns its resolved font; the lookup is expected to
  // succeed for each id used.
  auto font = [&](const char16_t* id) {
    TSVGGraphicElement* e = nullptr;
    EXPECT_TRUE(doc->GetAllItems()->TryGetGraphicElement(id, e));
    return e->GetFont();
  };
  // The inner group sets no font attribute, so size, italic, underline, weight and variant all
  // come from the outer group.
  TSVGFont* inner = font(u"inner");
  EXPECT_FLOAT_EQ(inner->GetSize(), 32);
  EXPECT_TRUE(inner->GetStyle().Contains(TSVGFrameworkFontStyle::fsItalic));
  EXPECT_TRUE(inner->GetStyle().Contains(TSVGFrameworkFontStyle::fsUnderline));
  EXPECT_EQ(inner->GetWeight(), TSVGFontWeight::fwBold);
  EXPECT_EQ(inner->GetFontVariant(), TSVGFontVariant::fvSmallCaps);
  // The own group gives every part itself, with normal and none values, so none of the outer
  // group's italic, bold, underline or small caps remains.
  TSVGFont* own = font(u"own");
  EXPECT_FLOAT_EQ(own->GetSize(), 10);
  EXPECT_FALSE(own->GetStyle().Contains(TSVGFrameworkFontStyle::fsItalic));
  EXPECT_FALSE(own->GetStyle().Contains(TSVGFrameworkFontStyle::fsUnderline));
  EXPECT_EQ(own->GetWeight(), TSVGFontWeight::fwNormal);
  EXPECT_EQ(own->GetFontVariant(), TSVGFontVariant::fvNormal);
  // A top-level group with the same size as the outer group shares nothing else with it; only its
  // own size is checked.
  EXPECT_FLOAT_EQ(font(u"top")->GetSize(), 32);

  // A change of the parent reaches the child on its next resolution.
  TSVGGraphicElement* g = nullptr;
  ASSERT_TRUE(doc->GetAllItems()->TryGetGraphicElement(u"g", g));
  // The font is resolved again on each request, so the inner group sees 20 while the own group
  // keeps 10.
  g->GetFont()->SetSize(20);
  EXPECT_FLOAT_EQ(font(u"inner")->GetSize(), 20);
  EXPECT_FLOAT_EQ(font(u"own")->GetSize(), 10);
}

TEST(SVGGraphicElementTest, TheOwnFillAndStrokeAfterLoading) {
  // Fill and stroke given by attribute, rule, style, inherit, none and a
  // paint-server reference, or not given at all; the inherit questions of
  // the element's own fill and stroke are the element's.
  auto doc = NewDocument();
  doc->LoadFromText(
      uR"svg(<svg xmlns="http://www.w3.org/2000/svg"><style>.r{fill:#00ff00;stroke:inherit}</style>
      <linearGradient id="g1"/>
      <g id="g" fill="red" stroke="blue" font-size="20">
        <rect id="attr" fill="#0000ff" stroke="none"/>
        <rect id="rule" class="r"/>
        <rect id="style" style="fill:none;stroke:#ff0000"/>
        <rect id="inherit" fill="inherit" stroke="inherit"/>
        <rect id="url" fill="url(#g1) #00ff00" stroke="url(#g1)"/>
        <rect id="bare"/>
      </g></svg>)svg");
  struct Case {
    const char16_t* Id;
    // The Fill and Stroke fields describe the element's own brush and pen; the Inherited flags say
    // whether each takes its colour from the parent.
    TSVGBrushKind FillKind;
    uint32_t FillColor;
    String FillURI;
    bool FillInherited;
    TSVGBrushKind StrokeKind;
    uint32_t StrokeColor;
    String StrokeURI;
    bool StrokeInherited;
    // Resolved against the group (red fill, blue stroke).
    uint32_t ResolvedFill, ResolvedStroke;
  };
  const TSVGBrushKind none = SVGBrushKindNone, solid = SVGBrushKindSolid;
  const Case cases[] = {
      {u"attr", solid, 0xFF0000FF, u"", false, none, 0xFF000000, u"", false, 0xFF0000FF, 0xFF000000},
      {u"rule", solid, 0xFF00FF00, u"", false, none, 0xFF000000, u"", true, 0xFF00FF00, 0xFF0000FF},
      {u"style", none, 0xFF000000, u"", false, solid, 0xFFFF0000, u"", false, 0xFF000000, 0xFFFF0000},
      {u"inherit", solid, 0xFF000000, u"", true, none, 0xFF000000, u"", true, 0xFFFF0000, 0xFF0000FF},
      {u"url", solid, 0xFF00FF00, u"g1", false, solid, 0x00000000, u"g1", false, 0xFF00FF00, 0x00000000},
      {u"bare", solid, 0xFF000000, u"", true, none, 0xFF000000, u"", true, 0xFFFF0000, 0xFF0000FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KxTest::Utf8(c.Id));
    TSVGGraphicElement* e = nullptr;
    ASSERT_TRUE(doc->GetAllItems()->TryGetGraphicElement(c.Id, e));
    TSVGBrush* brush = KxTest::OwnBrush(e);
    TSVGPen* pen = KxTest::OwnPen(e);
    EXPECT_EQ(brush->GetKind(), c.FillKind);
    EXPECT_EQ(uint32_t(brush->GetColor()), c.FillColor);
    EXPECT_EQ(brush->GetURI(), c.FillURI);
    EXPECT_EQ(brush->GetParentColor(), c.FillInherited);
    EXPECT_EQ(pen->GetKind(), c.StrokeKind);
    EXPECT_EQ(uint32_t(pen->GetColor()), c.StrokeColor);
    EXPECT_EQ(pen->GetURI(), c.StrokeURI);
    EXPECT_EQ(pen->GetParentColor(), c.StrokeInherited);
    // The pen measures em with its element's font size (20, inherited).
    EXPECT_FLOAT_EQ(pen->GetUnitFactors()[std::size_t(TSVGUnit::suFontSize)], 20);
    const TRectF bounds = e->GetBoundsRect();
    // GetBrush and GetPen with a matrix and bounds give the paint used to draw, resolved against
    // the group.
    EXPECT_EQ(uint32_t(e->GetBrush(TMatrix::Identity(), bounds, bounds)->GetColor()), c.ResolvedFill);
    EXPECT_EQ(uint32_t(e->GetPen(TMatrix::Identity(), bounds)->GetColor()), c.ResolvedStroke);
  }
}

TEST(SVGGraphicElementTest, AHandlerSetOnTheOwnFillOrStrokeAnswersBeforeTheElement) {
  auto doc = NewDocument();
  doc->LoadFromText(uR"(<svg xmlns="http://www.w3.org/2000/svg"><rect id="r" fill="red" stroke="blue"/></svg>)");
  TSVGGraphicElement* r = nullptr;
  ASSERT_TRUE(doc->GetAllItems()->TryGetGraphicElement(u"r", r));
  TSVGBrush* brush = r->GetBrush();
  TSVGPen* pen = r->GetPen();
  EXPECT_FALSE(brush->GetParentColor());
  EXPECT_FALSE(pen->GetParentColor());
  // stroke-width inherits by default, even when the stroke colour itself is set.
  EXPECT_TRUE(pen->GetParentThickness());  // stroke-width inherits by default
  int asked = 0;
  // A handler that always answers inherited and counts how often it is asked.
  const TSVGIsInheritedEvent always = [&](System::TObject*, TSVGStyleProperty, bool& IsInherited) {
    ++asked;
    IsInherited = true;
  };
  brush->SetOnIsInherited(always);
  pen->SetOnIsInherited(always);
  pen->SetOnUnitFactors([](System::TObject*, TSVGUnitFactors& Factors) { Factors.fill(2); });
  // Clearing the element keeps the handlers: they are the user's.
  r->Clear();
  EXPECT_TRUE(brush->GetParentColor());
  EXPECT_TRUE(pen->GetParentColor());
  // One question each from the brush's and the pen's GetParentColor, so the handler answers two
  // times in all.
  EXPECT_EQ(asked, 2);
  // The unit-factor handler fills every entry with 2, so em reads 2 in place of the element's font
  // size.
  EXPECT_FLOAT_EQ(pen->GetUnitFactors()[std::size_t(TSVGUnit::suFontSize)], 2);
  // Without them the element answers again.
  brush->SetOnIsInherited(nullptr);
  pen->SetOnIsInherited(nullptr);
  pen->SetOnUnitFactors(nullptr);
  // Only fill stops inheriting; stroke is still in the default set restored by Clear, so the pen
  // inherits.
  r->SetInherited(P::ipFill, false);
  EXPECT_FALSE(brush->GetParentColor());
  EXPECT_TRUE(pen->GetParentColor());  // Clear gave back the default inherit set
  // With no handler, the pen takes its factors from its element again.
  EXPECT_FLOAT_EQ(pen->GetUnitFactors()[std::size_t(TSVGUnit::suFontSize)],
                  r->GetUnitFactors()[std::size_t(TSVGUnit::suFontSize)]);
}

// The getters of Brush and Pen answer the resolved fill and stroke: what an
// element inherits from its group; copies and controls take those values.
TEST(SVGGraphicElementTest, BrushAndPenAnswerTheResolvedPaint) {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns='http://www.w3.org/2000/svg'><g fill='#0000ff' fill-opacity='0.5' stroke='#00ff00' "
      u"stroke-width='3'><rect id='r' width='10' height='10'/></g></svg>");
  TSVGElement* found = nullptr;
  ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"r", found));
  auto* rect = static_cast<TSVGGraphicElement*>(found);
  // The rect sets no paint itself, so these getters show the values taken from the group: blue at
  // half opacity, and a green stroke 3 wide.
  EXPECT_EQ(rect->GetBrush()->GetColor(), TSVGColor(0xFF0000FF));
  EXPECT_FLOAT_EQ(rect->GetBrush()->GetOpacity(), 0.5f);
  EXPECT_EQ(rect->GetPen()->GetColor(), TSVGColor(0xFF00FF00));
  EXPECT_FLOAT_EQ(rect->GetPen()->GetThickness(), 3);
  // A copy outside the group keeps the values it was given.
  TObjectPtr<TSVGRectangle> copy(New<TSVGRectangle>(nullptr));
  copy->AssignProperties(rect);
  EXPECT_EQ(copy->GetBrush()->GetColor(), TSVGColor(0xFF0000FF));
  EXPECT_FLOAT_EQ(copy->GetPen()->GetThickness(), 3);
}

// Baking pushes the transforms down the subtree and leaves every transform
// the identity and the geometry as it was; each baked element signals one
// change when its update ends.
TEST(SVGGraphicElementTest, BakeTransformationResetsTheTransforms) {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns='http://www.w3.org/2000/svg'><g id='g' transform='translate(10 10)'>"
      u"<rect id='r' x='1' y='2' width='3' height='4' transform='scale(2)'/></g></svg>");
  TSVGElement* g = nullptr;
  TSVGElement* r = nullptr;
  ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"g", g));
  ASSERT_TRUE(doc->GetAllItems()->TryGetValue(u"r", r));
  int changes = 0;
  doc->SetOnChange([&](System::TObject*) { ++changes; });
  // Baking starts from the identity and runs through the group and its rect.
  static_cast<TSVGGraphicElement*>(g)->BakeTransformation(TMatrix::Identity());
  // Two baked elements, and each signals once when its update ends, so two changes in all.
  EXPECT_EQ(changes, 2);
  for (TSVGElement* e : {g, r}) EXPECT_EQ(static_cast<TSVGGraphicElement*>(e)->GetMatrix(), TMatrix::Identity());
  // The rect's rectangle 1..4 by 2..6 is its original x, y, width and height.
  EXPECT_EQ(static_cast<TSVGGraphicElement*>(r)->GetBoundsRect(), TRectF(1, 2, 4, 6));
  // Every update begun during baking was ended, so the count is back to 0.
  EXPECT_EQ(g->GetUpdateCount(), 0);
}
