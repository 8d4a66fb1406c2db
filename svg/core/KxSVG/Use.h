// Section of KxSVG.h: the use element, which draws another element of the
// same document in its own place.
//
// The target is looked up by id at every use. While it is drawn, hit-tested,
// measured or turned into controls, its parent pointer is set to the use
// element (it stays in its own parent's child list), so that it inherits
// from the use; the parent is put back on every exit. A use element that is
// reached again while it is expanding its target (use1 → g2 ∋ use2 → g1 ∋
// use1), or whose target is one of its ancestors at that moment, expands
// nothing, so reference cycles end. Nor does one reached inside
// SVGMaxUseNesting expansions under way, so that a chain of use elements,
// each naming the next, ends well inside the stack whatever its length.
#pragma once

#include "svg/core/KxSVG/GraphicElement.h"

namespace KX_SVG_NAMESPACE {

// The most expansions of use elements under way inside one another (a use
// element whose target holds the next); a deeper one expands nothing.
inline constexpr int SVGMaxUseNesting = 64;

class KX_SVG_API TSVGUse : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGUse, TSVGGraphicElement, TSVGElementType::etUse)
public:
  using TSVGGraphicElement::TSVGGraphicElement;

  static void DeclarePublished(System::TPublished<TSVGUse>& p);

  using TSVGGraphicElement::Draw;
  using TSVGGraphicElement::ElementAtPos;
  using TSVGGraphicElement::GenerateControls;
  using TSVGGraphicElement::GetBoundsRect;

  TSVGElementTypes ChildSVGTypes() const override { return SVGDescriptiveElements; }
  // The target drawn in the use element's place: an svg or symbol target
  // mapped through its viewBox into the use element's rectangle (its width
  // and height, else the target's), clipped there unless its overflow is
  // visible; any other target shifted by x and y. False without a target.
  bool DoInternalDraw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect) override;
  // A hit inside the target reports the use element.
  TSVGGraphicElement* DoInternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                             const System::TPointF& Pt, const System::TRectF& aRect,
                                             TSVGFindOptions Options) override;
  // The use element's control (assigned, handed to Callback), sized to the
  // use element's bounds under aMatrix; then the target's controls, lent
  // to the use element and placed as drawn: an svg or symbol target mapped
  // into the use element's viewport (where the control then stands), any
  // other shifted by x and y. Nothing more without a target.
  TSVGControl* GenerateControls(TSVGControl* Parent, const System::TMatrix& aMatrix, const System::TRectF& aRect,
                                const TSVGControlElementEvent& Callback) override;
  // For an svg or symbol target, the viewport rectangle (x, y, and the use
  // element's width and height, each taken from the target when 0); for
  // another target its bounds moved by x and y; without a target the
  // graphic element's.
  System::TRectF GetBoundsRect() override;
  // The bounds under own transform × aMatrix; when they are empty, the
  // target's under translate(x, y) × own transform × aMatrix.
  System::TRectF GetBoundsRect(const System::TMatrix& aMatrix) override;
  // The target's shape; else the graphic element's (empty) one.
  TSVGPath* GetShape() override;
  // In a clip path: the target's shapes under translate(x, y) × own
  // transform × aMatrix.
  void BuildClipRegion(TSVGClipRegion* aRegion, const System::TMatrix& aMatrix, const System::TRectF& aRect) override;
  // The target, a child of the target, or an own child.
  bool HasChild(const TSVGElement* aElement) const override;
  // An own descendant, or one of the target.
  bool HasDescendant(const TSVGElement* aElement) const override;
  // The element's handling; when Sender (the target) is being destroyed,
  // the reference is cleared without a change.
  void NotifyListener(TSVGElement* Sender) override;
  // The conditions; then with a target: the use element's visibility while
  // the target inherits its visibility, else the target's own.
  bool DoShouldDraw() override;
  // The graphic element's attributes, then xlink:href straight into the
  // reference (no listener is registered).
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // The graphic element's attributes, x, y, width and height (each left out
  // at 0 under compact export) and xlink:href as "#id".
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  // From a use element: its reference (SetReference); then the graphic
  // element's rule.
  void AssignProperties(System::TPersistent* Source) override;
  // No reference (the listener dropped), then the graphic element's Clear.
  // Freeing the element drops the listener with every other link.
  void Clear() override;

  // The target's id, without "#".
  const System::String& GetReference() const { return FReference; }
  // Nothing when equal; otherwise stops listening to the old target,
  // stores the id, listens to the new target (a graphic element) and
  // signals Change.
  void SetReference(const System::String& Value);
  // The graphic element that Reference names in the owner's id table; null
  // without owner or when the id names no graphic element.
  TSVGGraphicElement* GetTarget() const;

private:
  class TExpansion;
  // The target's rectangle in the use element's user space: for an svg or
  // symbol target its viewport, else its bounds moved by x and y.
  System::TRectF TargetRect(TSVGGraphicElement* Target);
  // The matrix from the target's parent space to the use element's parent
  // space (own transform × aMatrix in aMatrix): an svg or symbol target's
  // view matrix into its viewport, else translate(x, y).
  System::TMatrix TargetMatrix(TSVGGraphicElement* Target, const System::TMatrix& aMatrix);

  System::String FReference;
  // Set while the use element expands its target.
  mutable bool FExpanding = false;
};

}  // namespace KX_SVG_NAMESPACE
