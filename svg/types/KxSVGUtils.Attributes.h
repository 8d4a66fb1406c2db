// Keyword writers and the XML attribute readers and writers every element
// uses: colours, stroke caps and joins as SVG keywords; attribute and child
// texts read from a node; attributes, child texts and presentation
// properties written to a node.
#pragma once

#include "platform/rtl/System.SysUtils.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGTypes.Keywords.h"
#include "svg/types/KxSVGTypes.Values.h"

namespace System {
class TStrings;
}

namespace KX_SVG_NAMESPACE {

// ---------------------------------------------------------------------------
// Keyword writers

// A colour keyword when the colour (alpha included) is one of the named
// colours, else "#rrggbb" in lower case. The alpha channel is never written:
// opacity is a property of its own. The value 0 gives "#000000".
KX_SVG_API System::String SVGColorToString(TSVGColor Color);

// The pen's cap and join types are the build's own: the graphics layer's
// line caps and joins, or the FMX stroke caps and joins.
// VCL build: Flat and NoAnchor give "butt", Square and SquareAnchor
// "square", every other cap "round". FMX build: Round gives "round", every
// other cap "butt" (there is no square cap).
KX_SVG_API System::String SVGStrokeCapToString(TSVGStrokeCap Cap);
// Bevel gives "bevel", Round "round", every other join (Miter, and
// MiterClipped in the VCL build) "miter".
KX_SVG_API System::String SVGStrokeJoinToString(TSVGStrokeJoin Join);

// ---------------------------------------------------------------------------
// Readers

// The value of the attribute Name (as written, no namespace); '' when the
// node has none.
KX_SVG_API System::String ParseAttrString(const Xml::IXMLNodePtr& Node, const System::String& Name);
// The value of the attribute Name in the namespace that NamespacePrefix
// stands for at the node (no namespace for an empty prefix); Default when
// there is none. A prefix that no declaration in scope defines is looked up
// as written ("xlink:href"), so documents that use xlink without declaring it
// still read.
KX_SVG_API System::String ParseAttrString(const Xml::IXMLNodePtr& Node, const System::String& Name,
                                          const System::String& Default, const System::String& NamespacePrefix);
// The text of the first child node named Name, else Default.
KX_SVG_API System::String ParseString(const Xml::IXMLNodePtr& Node, const System::String& Name,
                                      const System::String& Default);

// ---------------------------------------------------------------------------
// Writers: each returns True when it wrote something.

// Unless IsDefault, sets the attribute Name := Value (created or replaced).
// A default value is not written, and with RemoveDefault an attribute of
// that name that the node has is removed.
KX_SVG_API bool SaveAttrString(const Xml::IXMLNodePtr& Node, const System::String& Name, const System::String& Value,
                               bool IsDefault, bool RemoveDefault);
// The same with the delimited text of Strings (entries that hold the
// delimiter, quotes or blanks are quoted).
KX_SVG_API bool SaveAttrString(const Xml::IXMLNodePtr& Node, const System::String& Name, System::TStrings* Strings,
                               bool IsDefault, bool RemoveDefault, System::Char Delimiter);
// For child elements such as "title" and "desc": unless IsDefault, the first
// child named Name (added in the SVG namespace when there is none) gets Value
// as its text. A default value is not written, and with RemoveDefault an
// existing child of that name is removed.
KX_SVG_API bool SaveNodeString(const Xml::IXMLNodePtr& Node, const System::String& Name, const System::String& Value,
                               bool IsDefault, bool RemoveDefault);

// Writes one presentation property, as an attribute of its own or (AsStyle)
// as a declaration appended to the node's "style" attribute. An empty Value
// with the Default "none" is written as "none". With IsInherit, a property
// that is not inherited by default is written as "inherit" and an inherited
// one not at all. Otherwise, with SkipDefault, the default value of a
// property that is not inherited is left out (an inherited property's default
// is written: it stops the inheritance); an attribute is then written with
// RemoveDefault = SkipDefault.
KX_SVG_API bool SaveStyleProperty(const Xml::IXMLNodePtr& Node, TSVGStyleProperty Prop, System::String Value,
                                  const System::String& Default, bool AsStyle, bool IsInherit, bool SkipDefault);

}  // namespace KX_SVG_NAMESPACE
