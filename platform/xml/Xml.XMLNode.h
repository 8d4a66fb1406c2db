// The nodes and node lists behind IXMLNode and IXMLNodeList. Their counts
// are their document's: holding a node holds the document.
#pragma once

#include <vector>

#include "platform/xml/KxPlatformXmlExport.h"
#include "platform/xml/Xml.XMLIntf.h"

namespace Xml {

class TXMLDocument;
class TXMLNode;

// The children or the attributes of one node.
class KX_XML_API TXMLNodeList final : public IXMLNodeList {
public:
  TXMLNodeList(TXMLNode* owner, bool attributes) : FOwner(owner), FAttributes(attributes) {}

  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;

  int32_t GetCount() override;
  IXMLNodePtr Get(int32_t index) override;
  IXMLNodePtr FindNode(const String& name) override;
  int32_t Add(const IXMLNodePtr& node) override;
  int32_t Remove(const IXMLNodePtr& node) override;
  void Delete(const String& name) override;

private:
  std::vector<TXMLNode*>& Items();
  TXMLNode* FOwner;
  bool FAttributes;
};

class KX_XML_API TXMLNode final : public IXMLNode {
public:
  TXMLNode(TXMLDocument* document, TNodeType type, String name, String value = String());

  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;

  TNodeType GetNodeType() override { return FType; }
  String GetNodeName() override;
  String GetLocalName() override;
  String GetPrefix() override;
  String GetNamespaceURI() override;
  String GetNodeValue() override;
  String GetText() override;
  void SetText(const String& value) override;
  bool IsTextElement() override;
  IXMLNodeListPtr GetChildNodes() override { return IXMLNodeListPtr(&FChildList); }
  IXMLNodeListPtr GetAttributeNodes() override { return IXMLNodeListPtr(&FAttributeList); }
  IXMLNodePtr GetParentNode() override;
  IXMLDocumentPtr GetOwnerDocument() override;
  bool HasAttribute(const String& name) override { return FindAttribute(name) != nullptr; }
  bool HasAttribute(const String& localName, const String& namespaceURI) override;
  String GetAttribute(const String& name) override;
  String GetAttributeNS(const String& localName, const String& namespaceURI) override;
  void SetAttribute(const String& name, const String& value) override;
  String FindNamespaceURI(const String& prefix) override;
  void DeclareNamespace(const String& prefix, const String& uri) override;
  IXMLNodePtr AddChild(const String& tagName, const String& namespaceURI) override;
  String GetXML() override;

  // Tree operations of the document and the lists; the lists hold raw
  // pointers into the document's store.
  TXMLDocument* Document() const { return FDocument; }
  TXMLNode* Parent() const { return FParent; }
  const String& Name() const { return FName; }
  const String& Value() const { return FValue; }
  std::vector<TXMLNode*>& Children() { return FChildren; }
  std::vector<TXMLNode*>& Attributes() { return FAttributes; }
  void AppendChild(TXMLNode* child);
  void AppendAttribute(TXMLNode* attribute);
  // Takes the node out of its parent's children or attributes.
  void Detach();
  TXMLNode* FindAttribute(const String& name) const;
  // Whether this node is other or one of its ancestors.
  bool IsSelfOrAncestorOf(const TXMLNode* other) const;

private:
  TXMLNode* FindAttributeNS(const String& localName, const String& namespaceURI);

  TXMLDocument* FDocument;
  TNodeType FType;
  String FName;
  String FValue;
  TXMLNode* FParent = nullptr;
  std::vector<TXMLNode*> FChildren;
  std::vector<TXMLNode*> FAttributes;
  TXMLNodeList FChildList{this, false};
  TXMLNodeList FAttributeList{this, true};
};

// Namespace names every document knows without declaring them.
inline constexpr char16_t XmlNamespaceURI[] = u"http://www.w3.org/XML/1998/namespace";
inline constexpr char16_t XmlnsNamespaceURI[] = u"http://www.w3.org/2000/xmlns/";

// The text of a node as XML. With declarations, the namespaces declared on
// its ancestors are declared on it too. Indented unless xml:space says
// "preserve" or the content mixes text and elements.
struct TXMLWriteOptions {
  bool Indent = false;
  bool DeclareInScope = false;
};
KX_XML_API std::string WriteXML(TXMLNode* node, const TXMLWriteOptions& options);

}  // namespace Xml
