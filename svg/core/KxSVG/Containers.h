// Section of KxSVG.h: containers (group, defs, a, clipPath) and their base.
#pragma once

#include "svg/core/KxSVG/GraphicElement.h"

namespace KX_SVG_NAMESPACE {

// The base of every container: it caches the union of its children's
// bounds, makes its children while reading, and can report itself in place
// of a child it holds when hit testing looks for groups.
class KX_SVG_API TSVGCustomGroup : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGCustomGroup, TSVGGraphicElement, TSVGElementType::etNone)
public:
  using TSVGGraphicElement::GetBoundsRect;
  explicit TSVGCustomGroup(TSVGDocument* AOwner);
  ~TSVGCustomGroup() override;

  // Marks the cached bounds stale, then the graphic element's change.
  void Change(TSVGElement* Sender) override;
  void Reset() override;
  // The own rectangle (empty for a plain g) united with the untransformed
  // bounds of every child that draws where it stands (not defs, gradients,
  // patterns, markers, clip paths, symbols, hidden or failing children);
  // cached until a change of the group or of anything below it.
  System::TRectF GetBoundsRect() override;
  // The own bounds under own transform × aMatrix, united with every drawn
  // child's bounds under the same product.
  System::TRectF GetBoundsRect(const System::TMatrix& aMatrix) override;
  // A group has no shape of its own.
  TSVGGraphicElement* DoInternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                             const System::TPointF& Pt, const System::TRectF& aRect,
                                             TSVGFindOptions Options) override;
  // The children's hit; with foFindGroups the group reports itself instead.
  TSVGGraphicElement* InternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                           const System::TPointF& Pt, const System::TRectF& aRect,
                                           TSVGFindOptions Options) override;
  // The container's element factory: a style element goes to the document's
  // style sheets, an unsupported element raises unless skipped, a registered
  // type becomes a new element of the children's document, an entity
  // reference a group; anything else the graphic element's rule.
  int ReadChild(const Xml::IXMLNodePtr& Node) override;

  // The cached bounds must be computed again.
  void MarkBoundsStale() { FCalcBR = true; }

private:
  bool FCalcBR = true;
  System::TRectF FBoundsRect{};
};

// Whether Element stands where it is in the tree, so that it counts in its
// container's bounds: not a class that is drawn only by reference, displayed
// (visible or only hidden) with its conditions passing.
KX_SVG_API bool SVGDrawsInPlace(TSVGElement* Element);

// The element types a group and a link accept.
KX_SVG_API const TSVGElementTypes& SVGGroupChildTypes();

// g
class KX_SVG_API TSVGGroup : public TSVGCustomGroup {
  KX_SVG_ELEMENT(TSVGGroup, TSVGCustomGroup, TSVGElementType::etGroup)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGGroup>& p);
  using TSVGCustomGroup::TSVGCustomGroup;
  TSVGElementTypes ChildSVGTypes() const override { return SVGGroupChildTypes(); }
  // The graphic element's attributes, then x, y, width and height (each
  // left out at 0 under compact export).
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
};

// defs: its content is drawn only through references.
class KX_SVG_API TSVGDefs : public TSVGCustomGroup {
  KX_SVG_ELEMENT(TSVGDefs, TSVGCustomGroup, TSVGElementType::etDefs)
public:
  using TSVGCustomGroup::TSVGCustomGroup;
  TSVGElementTypes ChildSVGTypes() const override;
  bool DoShouldDraw() override { return false; }
};

// a: a group with a link. The link is not followed; the application reads
// Reference (for example of a hit found with foFindGroups).
class KX_SVG_API TSVGALinkElement : public TSVGCustomGroup {
  KX_SVG_ELEMENT(TSVGALinkElement, TSVGCustomGroup, TSVGElementType::etALink)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGALinkElement>& p);
  // The hand-point cursor.
  explicit TSVGALinkElement(TSVGDocument* AOwner);
  TSVGElementTypes ChildSVGTypes() const override { return SVGGroupChildTypes(); }
  // From a link: its reference; then the graphic element's rule.
  void AssignProperties(System::TPersistent* Source) override;
  // Inside one update: the graphic element's Clear, no reference, the
  // hand-point cursor.
  void Clear() override;
  // xlink:href: "#id", "url(#id)" and "uri(#id)" give the id; any other
  // text is kept as written.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // xlink:href as "#id" for an id read so; any other reference as written.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;

  const System::String& GetReference() const { return FReference; }
  // Stores the text; no change is signalled.
  void SetReference(const System::String& Value) { FReference = Value; }

private:
  System::String FReference;
  // The reference was read or set as an external link, written as it is.
  bool FExternal = false;
};

// clipPath: never drawn where it stands; its children's shapes make the
// clip region of the elements that name it. It owns its region alone.
class KX_SVG_API TSVGClipPath : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGClipPath, TSVGGraphicElement, TSVGElementType::etClipPath)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGClipPath>& p);
  using TSVGGraphicElement::TSVGGraphicElement;
  ~TSVGClipPath() override;
  TSVGElementTypes ChildSVGTypes() const override;
  bool DoShouldDraw() override { return false; }
  // use, text and the shapes become children; anything else goes to the
  // graphic element's rule.
  int ReadChild(const Xml::IXMLNodePtr& Node) override;
  // The region of the children's shapes under the own transform, built
  // anew on every call; it stays the clip path's. In the VCL build it is
  // made on the asking canvas and made again for another canvas; the
  // canvas never frees it. In the FMX build it is path data, flattened.
  TSVGClipRegion* GetClipPath(TSVGCanvas* Canvas) override;
  // The graphic element's attributes, then clipPathUnits (userSpaceOnUse
  // when missing or unknown).
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // clipPathUnits when objectBoundingBox.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  // From a clip path: its units; then the graphic element's rule.
  void AssignProperties(System::TPersistent* Source) override;

  // The coordinate system of the children: the user space of the element
  // clipped, or its bounding box (0..1 across it).
  TSVGCoordinateSystemUnit GetUnits() const { return FUnits; }
  void SetUnits(TSVGCoordinateSystemUnit Value);

private:
  TSVGCoordinateSystemUnit FUnits = TSVGCoordinateSystemUnit::csuUserSpaceOnUse;
  // The build's holder of the region.
#if defined(KX_FMX)
  System::TObjectPtr<TSVGClipRegion> FRegion;
#else
  System::TIntfPtr<TSVGClipRegion> FRegion;
#endif
};

}  // namespace KX_SVG_NAMESPACE
