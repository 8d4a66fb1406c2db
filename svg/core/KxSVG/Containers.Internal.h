// Internal helpers of the element tree's container sections: the element
// factory's last step, the tag an element is written under, and the
// build's way of adding a shape to a clip region (Containers_vcl.cpp,
// Containers_fmx.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "svg/core/KxSVG/Element.h"

namespace KX_SVG_NAMESPACE {

// A new element of Class owned by Owner, appended to Parent; its index. A
// child the parent refuses is freed before the error leaves.
int SVGAddNewChild(TSVGElement* Parent, TSVGElementClass Class, TSVGDocument* Owner);
// The same for an element that reads Node next. When nothing can see the
// element before it reads the id Node gives (Owner loading, no parsing
// handler, ids not enforced unique), it is made without the automatic id
// that the id read would replace at once.
int SVGAddNewChild(TSVGElement* Parent, TSVGElementClass Class, TSVGDocument* Owner, const Xml::IXMLNodePtr& Node);

// The tag an element is written under: its type's name, or the tag a
// placeholder was read with ('' for an element of no type).
System::String SVGElementTagName(const TSVGElement* Element);

// While it lives, the next element made for Owner takes no automatic id.
class TSVGNoAutomaticIDScope {
public:
  // Owner is not null.
  explicit TSVGNoAutomaticIDScope(TSVGDocument* Owner);
  ~TSVGNoAutomaticIDScope();
  TSVGNoAutomaticIDScope(const TSVGNoAutomaticIDScope&) = delete;
  TSVGNoAutomaticIDScope& operator=(const TSVGNoAutomaticIDScope&) = delete;
  // True once for an element of Owner made while a scope for Owner lives.
  static bool Take(TSVGDocument* Owner);

private:
  TSVGDocument* FOwner;
  bool FPrevious;
};

// Writes x, y, width and height from the element's lengths (percentages
// on the scale 0 to 100), each left out at 0 under compact export.
void SVGSaveGeometry(TSVGGraphicElement* Element, const Xml::IXMLNodePtr& Node);

// A link's xlink:href: Reference is the id of the element it names, or the
// text unchanged when it names none of the document (a file, a web
// address), External then set; written back as it was read.
void SVGLoadLinkReference(const Xml::IXMLNodePtr& Node, System::String& Reference, bool& External);
void SVGSaveLinkReference(const Xml::IXMLNodePtr& Node, const System::String& Reference, bool External);

// The first paint server of the href chain from Start (Next gives each
// one's referenced server) for which Test holds; null when none does, or
// when the chain comes back to a server it has passed.
template <class TServer, class FNext, class FTest>
TServer* SVGFindInServerChain(TServer* Start, FNext Next, FTest Test) {
  std::vector<const TServer*> visited;
  for (TServer* server = Start; server; server = Next(server)) {
    if (std::find(visited.begin(), visited.end(), server) != visited.end()) return nullptr;
    if (Test(server)) return server;
    visited.push_back(server);
  }
  return nullptr;
}

// A paint server's coordinate or offset: a number, with a unit suffix
// converted to user units, or a percentage read as a fraction (IsPercent
// set). False (Value and IsPercent untouched) when Text is empty or not a
// number.
bool SVGParseServerCoordinate(const System::String& Text, float& Value, bool& IsPercent);

// One coordinate attribute of a paint server: its name, where its value goes
// and its bit among the server's specified and percentage bits.
struct TSVGServerCoordinate {
  const char16_t* Name;
  float* Value;
  uint32_t Bit;
};
// Reads each coordinate that Node gives (SVGParseServerCoordinate): its bit
// joins Specified, and joins or leaves Percent as the value is written.
void SVGLoadServerCoordinates(const Xml::IXMLNodePtr& Node, std::initializer_list<TSVGServerCoordinate> Items,
                              uint32_t& Specified, uint32_t& Percent);
// Writes each coordinate whose bit is in Specified, as a percentage when its
// bit is in Percent, in the number format Format.
void SVGSaveServerCoordinates(const Xml::IXMLNodePtr& Node, std::initializer_list<TSVGServerCoordinate> Items,
                              uint32_t Specified, uint32_t Percent, const System::String& Format);

// Adds Shape (when it has points), under the fill mode of Rule and mapped
// by M, to Region. Shape gets the fill mode; its points stay as they are.
void SVGAddClipShape(TSVGClipRegion* Region, TSVGPath* Shape, TSVGFillRule Rule, const System::TMatrix& M);
// Lays out, with Canvas, the text elements among ClipPath's children, so
// their glyph outlines are there to clip with (nothing without a canvas:
// the last layout stays).
void SVGLayoutClipText(TSVGElement* ClipPath, TSVGCanvas* Canvas);

}  // namespace KX_SVG_NAMESPACE
