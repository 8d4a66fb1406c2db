// The XML document object model: documents, nodes and node lists, held
// through counted interface pointers.
//
// Lifetime: every node and node list belongs to its document, and a counted
// reference to any of them keeps the whole document alive. A node therefore
// stays valid while it is held, even after the document pointer was dropped,
// and a node taken out of its tree lives on until its document goes.
#pragma once

#include <cstdint>

#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/xml/KxPlatformXmlExport.h"

namespace Xml {

using System::String;

// Parse errors (with line and column), refused content and misuse of the tree.
KX_EXCEPTION(EXMLDocError, System::Exception)

enum class TNodeType {
  ntReserved,
  ntElement,
  ntAttribute,
  ntText,
  ntCData,
  ntEntityRef,
  ntEntity,
  ntProcessingInstr,
  ntComment,
  ntDocument,
  ntDocType,
  ntDocFragment,
  ntNotation
};

// The enumeration's own name of a node kind, "ntElement" for example.
KX_XML_API String NodeTypeName(TNodeType type);

class IXMLNode;
class IXMLNodeList;
class IXMLDocument;
using IXMLNodePtr = System::TIntfPtr<IXMLNode>;
using IXMLNodeListPtr = System::TIntfPtr<IXMLNodeList>;
using IXMLDocumentPtr = System::TIntfPtr<IXMLDocument>;

// The children or the attributes of a node, in document order.
class KX_XML_API IXMLNodeList : public System::IInterface {
public:
  virtual int32_t GetCount() = 0;
  // Raises EXMLDocError when index is outside 0..Count-1.
  virtual IXMLNodePtr Get(int32_t index) = 0;
  // The first node whose NodeName is name; null when none.
  virtual IXMLNodePtr FindNode(const String& name) = 0;
  // Appends a node and returns its index. A node of the same document moves
  // here from where it was; a node of another document is copied.
  virtual int32_t Add(const IXMLNodePtr& node) = 0;
  // Takes the node out of the list; its index, or -1 when it was not there.
  virtual int32_t Remove(const IXMLNodePtr& node) = 0;
  // Takes out the first node whose NodeName is name, when there is one.
  virtual void Delete(const String& name) = 0;

protected:
  ~IXMLNodeList() = default;
};

class KX_XML_API IXMLNode : public System::IInterface {
public:
  virtual TNodeType GetNodeType() = 0;
  // Qualified name of an element or attribute ("xlink:href"); "#text",
  // "#cdata-section", "#comment", "#document"; the entity's name for an
  // entity reference and the target for a processing instruction.
  virtual String GetNodeName() = 0;
  // Name without prefix for elements and attributes, empty for every other kind.
  virtual String GetLocalName() = 0;
  virtual String GetPrefix() = 0;
  // The namespace the prefix stands for where the node is; empty for an
  // unprefixed attribute and for an undeclared prefix.
  virtual String GetNamespaceURI() = 0;
  // The value of an attribute, text, CDATA section, comment or processing
  // instruction; empty for the other kinds.
  virtual String GetNodeValue() = 0;
  // An element's text is the concatenation of its text and CDATA children;
  // any other node's text is its value. Setting an element's text replaces
  // its children by one text node.
  virtual String GetText() = 0;
  virtual void SetText(const String& value) = 0;
  // An element whose only child is a text or CDATA node.
  virtual bool IsTextElement() = 0;

  virtual IXMLNodeListPtr GetChildNodes() = 0;
  // The attributes, namespace declarations ("xmlns", "xmlns:p") included.
  virtual IXMLNodeListPtr GetAttributeNodes() = 0;
  // Null for the document node, attributes and nodes taken out of a tree.
  virtual IXMLNodePtr GetParentNode() = 0;
  virtual IXMLDocumentPtr GetOwnerDocument() = 0;

  // By qualified name as written.
  virtual bool HasAttribute(const String& name) = 0;
  // By local name and namespace URI.
  virtual bool HasAttribute(const String& localName, const String& namespaceURI) = 0;
  // The value, or empty when there is no such attribute.
  virtual String GetAttribute(const String& name) = 0;
  virtual String GetAttributeNS(const String& localName, const String& namespaceURI) = 0;
  // Sets (or replaces) the attribute of that qualified name; a new attribute
  // goes after the others.
  virtual void SetAttribute(const String& name, const String& value) = 0;

  // The URI that prefix ("" for the default namespace) is declared for on
  // this node or its nearest ancestor that declares it; empty when none.
  virtual String FindNamespaceURI(const String& prefix) = 0;
  // Declares prefix ("" for the default namespace) for uri on this element.
  virtual void DeclareNamespace(const String& prefix, const String& uri) = 0;
  // Appends a new element. A non-empty namespaceURI is declared on the new
  // element only when its prefix does not already stand for it there.
  virtual IXMLNodePtr AddChild(const String& tagName, const String& namespaceURI) = 0;

  // The node written as XML on its own: entity references expanded and the
  // namespace declarations in force added, so that it parses again alone.
  virtual String GetXML() = 0;

protected:
  ~IXMLNode() = default;
};

class KX_XML_API IXMLDocument : public System::IInterface {
public:
  // The root element; null when the document has none.
  virtual IXMLNodePtr GetDocumentElement() = 0;
  // Makes node (an element) the root, in place of the old one.
  virtual void SetDocumentElement(const IXMLNodePtr& node) = 0;
  // A new element of this document, not yet in its tree.
  virtual IXMLNodePtr CreateElement(const String& tagName, const String& namespaceURI) = 0;

  // Loading replaces the document's content; a malformed document raises
  // EXMLDocError naming line and column, and leaves the document as it was.
  // Bytes from the stream's current position to its end; the encoding is
  // detected from the byte order mark or the XML declaration.
  virtual void LoadFromStream(System::TStream* stream) = 0;
  virtual void LoadFromFile(const String& fileName) = 0;
  // The text itself; an encoding named in its declaration is ignored.
  virtual void LoadFromXML(const String& xml) = 0;

  // Written as UTF-8 with an XML declaration, indented.
  virtual void SaveToStream(System::TStream* stream) = 0;
  virtual void SaveToFile(const String& fileName) = 0;
  virtual String SaveToXML() = 0;

protected:
  ~IXMLDocument() = default;
};

// A new, empty document.
KX_XML_API IXMLDocumentPtr NewXMLDocument();

}  // namespace Xml
