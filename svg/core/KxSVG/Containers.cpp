// The container road: the bounds of groups (which children count, the cache
// and what makes it stale), the container hit rule, the element factory of
// containers and clip paths, the link reference, and the clip region that a
// clip path builds from its children (the build's part in
// Containers_vcl.cpp / Containers_fmx.cpp).
#include "svg/core/KxSVG/Containers.h"
#include "platform/xml/Xml.XMLAttributes.h"
#include "platform/xml/Xml.XMLNode.h"
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Files.Internal.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Colors.h"
#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Writers.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TMatrix;
using System::TRectF;

namespace {

// The union of two rectangles in which an empty one counts for nothing.
TRectF UnionRect(const TRectF& a, const TRectF& b) {
  if (b.IsEmpty()) return a;
  if (a.IsEmpty()) return b;
  return TRectF::Union(a, b);
}

}  // namespace

bool SVGDrawsInPlace(TSVGElement* Element) {
  if (!Element) return false;
  // One walk up the class chain answers every class test (a group's bounds
  // ask this of each child).
  for (const System::TMetaClass* c = Element->ClassType(); c; c = c->Parent) {
    // Drawn only through a reference, whatever their own flags say.
    if (c == TSVGDefs::StaticClass() || c == TSVGCustomGradient::StaticClass() ||
        c == TSVGGradientStop::StaticClass() || c == TSVGPattern::StaticClass() || c == TSVGMarker::StaticClass() ||
        c == TSVGClipPath::StaticClass() || c == TSVGSymbol::StaticClass())
      return false;
    if (c == TSVGGraphicElement::StaticClass()) {
      // A hidden element keeps its geometry; one not displayed has none.
      auto* graphic = static_cast<TSVGGraphicElement*>(Element);
      return graphic->DoShouldDraw() || (!graphic->IsDisplayNone() && graphic->HasFeatures() &&
                                         graphic->HasExtensions() && graphic->HasLanguages());
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// TSVGCustomGroup

TSVGCustomGroup::TSVGCustomGroup(TSVGDocument* AOwner) : TSVGGraphicElement(AOwner) { FCachesBounds = true; }

TSVGCustomGroup::~TSVGCustomGroup() { FCachesBounds = false; }

void TSVGCustomGroup::Change(TSVGElement* Sender) {
  FCalcBR = true;
  inherited::Change(Sender);
}

void TSVGCustomGroup::Reset() {
  inherited::Reset();
  FCalcBR = true;
}

TRectF TSVGCustomGroup::GetBoundsRect() {
  if (!FCalcBR) return FBoundsRect;
  TRectF bounds = inherited::GetBoundsRect();
  for (int i = 0; i < Count(); ++i) {
    TSVGElement* child = GetItem(i);
    if (SVGDrawsInPlace(child)) bounds = UnionRect(bounds, child->GetBoundsRect());
  }
  FBoundsRect = bounds;
  FCalcBR = false;
  return bounds;
}

TRectF TSVGCustomGroup::GetBoundsRect(const TMatrix& aMatrix) {
  TRectF bounds = inherited::GetBoundsRect(aMatrix);
  const TMatrix m = GetMatrix() * aMatrix;
  for (int i = 0; i < Count(); ++i) {
    TSVGElement* child = GetItem(i);
    if (SVGDrawsInPlace(child)) bounds = UnionRect(bounds, child->GetBoundsRect(m));
  }
  FCalcBR = true;
  return bounds;
}

TSVGGraphicElement* TSVGCustomGroup::DoInternalElementAtPos(const TMatrix&, TSVGCanvas*, const System::TPointF&,
                                                            const TRectF&, TSVGFindOptions) {
  return nullptr;
}

TSVGGraphicElement* TSVGCustomGroup::InternalElementAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas,
                                                          const System::TPointF& Pt, const TRectF& aRect,
                                                          TSVGFindOptions Options) {
  TSVGGraphicElement* result = inherited::InternalElementAtPos(aMatrix, Canvas, Pt, aRect, Options);
  if (result && Options.Contains(TSVGFindOption::foFindGroups) && GetOwner()) result = DoOnElementFound(this);
  return result;
}

int SVGAddNewChild(TSVGElement* Parent, TSVGElementClass Class, TSVGDocument* Owner) {
  System::TObjectPtr<TSVGElement> child(Class->Create(Owner));
  // A refused child stays with its creator: freed here.
  const int index = Parent->Add(child.get());
  child.release();
  return index;
}

namespace {

// Whether an element made for Owner to read Node may go without its
// automatic id: Node gives an id of its own, which the element reads before
// anything outside it runs (no parsing handler, Owner and the documents
// above it batching their notifications), and which can neither meet the
// automatic one nor fail as a duplicate.
bool ReadsOwnID(TSVGDocument* Owner, const Xml::IXMLNodePtr& Node) {
  if (!Owner || Owner->GetOnParsingNode() || Owner->GetOptions().Contains(TSVGOption::soEnforceUniqueID)) return false;
  for (TSVGElement* d = Owner; d; d = d->GetOwner() != d ? d->GetOwner() : nullptr)
    if (d->GetUpdateCount() <= 0) return false;
  // An absent id reads as the empty text, which gives no id either. Told
  // from its bytes: an ASCII prefix has the same bytes in UTF-8.
  Xml::TXMLAttributeView attributes(Node);
  const std::string_view bytes = attributes.FindBytes(u"id").value_or(std::string_view());
  return !bytes.empty() && bytes.substr(0, 3) != "ID#";
}

}  // namespace

int SVGAddNewChild(TSVGElement* Parent, TSVGElementClass Class, TSVGDocument* Owner, const Xml::IXMLNodePtr& Node) {
  if (!ReadsOwnID(Owner, Node)) return SVGAddNewChild(Parent, Class, Owner);
  TSVGNoAutomaticIDScope scope(Owner);
  return SVGAddNewChild(Parent, Class, Owner);
}

// ---------------------------------------------------------------------------
// TSVGGroup

void SVGSaveGeometry(TSVGGraphicElement* Element, const Xml::IXMLNodePtr& Node) {
  const String format = Element->GetFormatStr();
  const bool compact = Element->IsCompactXML();
  // Lengths the element never made are 0, and are not made for writing.
  auto save = [&](const char16_t* Name, float Raw, TSVGLength* (TSVGGraphicElement::*Length)()) {
    const String text = Raw != 0 ? SVGLengthToString((Element->*Length)(), format, 0, 100)
                                 : SVGNumberToString(0, TSVGUnit::suNone, format);
    SaveAttrString(Node, Name, text, Raw == 0 && compact, true);
  };
  save(u"x", Element->GetXRaw(), &TSVGGraphicElement::GetXu);
  save(u"y", Element->GetYRaw(), &TSVGGraphicElement::GetYu);
  save(u"width", Element->GetWidthRaw(), &TSVGGraphicElement::GetWidthU);
  save(u"height", Element->GetHeightRaw(), &TSVGGraphicElement::GetHeightU);
}

void TSVGGroup::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  SVGSaveGeometry(this, Node);
}

// ---------------------------------------------------------------------------
// TSVGALinkElement

TSVGALinkElement::TSVGALinkElement(TSVGDocument* AOwner) : TSVGCustomGroup(AOwner) {
  SetOwnCursor(System::crHandPoint);
}

void TSVGALinkElement::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGALinkElement*>(Source)) {
    FReference = source->FReference;
    FExternal = source->FExternal;
  }
  inherited::AssignProperties(Source);
}

void TSVGALinkElement::Clear() {
  TSVGUpdateScope update(this);
  inherited::Clear();
  FReference.clear();
  FExternal = false;
  SetOwnCursor(System::crHandPoint);
  update.End();
}

void TSVGALinkElement::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  SVGLoadLinkReference(Node, FReference, FExternal);
}

void TSVGALinkElement::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  SVGSaveLinkReference(Node, FReference, FExternal);
}

void SVGLoadLinkReference(const Xml::IXMLNodePtr& Node, String& Reference, bool& External) {
  const String text = System::Trim(ParseAttrString(Node, u"href", String(), u"xlink"));
  Reference = ParseElementReference(text);
  External = !text.empty() && Reference == text;
}

void SVGSaveLinkReference(const Xml::IXMLNodePtr& Node, const String& Reference, bool External) {
  if (Reference.empty()) return;
  SaveAttrString(Node, u"xlink:href", External ? Reference : ElementReferenceToString(Reference), false, false);
}

// ---------------------------------------------------------------------------
// TSVGClipPath

TSVGClipPath::~TSVGClipPath() = default;

int TSVGClipPath::ReadChild(const Xml::IXMLNodePtr& Node) {
  if (Node->GetNodeType() != Xml::TNodeType::ntElement) return inherited::ReadChild(Node);
  static const TSVGElementTypes accepted =
      TSVGElementTypes{TSVGElementType::etUse, TSVGElementType::etText} + SVGShapeElements;
  const TSVGElementType type = GetSVGElementType(Node->GetLocalName());
  if (!accepted.Contains(type)) return inherited::ReadChild(Node);
  TSVGElementClass cls = SVGClasses()[std::size_t(type)];
  if (!cls) return -1;
  return SVGAddNewChild(this, cls, GetOwner());
}

void TSVGClipPath::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  FUnits = GetSVGGradientUnit(ParseAttrString(Node, u"clipPathUnits")) == TSVGCoordinateSystemUnit::csuObjectBoundingBox
               ? TSVGCoordinateSystemUnit::csuObjectBoundingBox
               : TSVGCoordinateSystemUnit::csuUserSpaceOnUse;
}

void TSVGClipPath::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  if (FUnits == TSVGCoordinateSystemUnit::csuObjectBoundingBox)
    SaveAttrString(Node, u"clipPathUnits", SVGCoordinateSystemUnits[FUnits], false, true);
}

void TSVGClipPath::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGClipPath*>(Source)) FUnits = source->FUnits;
  inherited::AssignProperties(Source);
}

void TSVGClipPath::SetUnits(TSVGCoordinateSystemUnit Value) {
  if (Value == FUnits) return;
  FUnits = Value;
  Change(this);
}

// ---------------------------------------------------------------------------
// Clip regions: the part both builds share

void SVGLayoutClipText(TSVGElement* ClipPath, TSVGCanvas* Canvas) {
  if (!Canvas) return;
  for (int i = 0; i < ClipPath->Count(); ++i)
    if (auto* text = dynamic_cast<TSVGText*>(ClipPath->GetItem(i)); text && text->IsEnabled()) text->LayoutText(Canvas);
}

void TSVGGraphicElement::BuildClipRegion(TSVGClipRegion* aRegion, const TMatrix& aMatrix, const TRectF& aRect) {
  if (!IsEnabled()) return;
  const TMatrix m = GetMatrix() * aMatrix;
  SVGAddClipShape(aRegion, GetShape(), GetClipRule(), m);
  for (int i = 0; i < Count(); ++i)
    if (auto* child = dynamic_cast<TSVGGraphicElement*>(GetItem(i)); child && child->GetVisible())
      child->BuildClipRegion(aRegion, m, aRect);
}

}  // namespace KX_SVG_NAMESPACE
