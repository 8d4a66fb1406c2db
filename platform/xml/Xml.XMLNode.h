// The nodes behind IXMLNode and the two lists behind IXMLNodeList. Their
// counts are their document's: holding a node or a list holds the document.
//
// A node is one object in its document's node store. Its name is shared
// through the document's name table and its value is kept as bytes (see
// Xml.XMLStore.h); both become UTF-16 only when asked for. Its two lists are
// views of the node itself, so asking for them allocates nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/KxPlatformXmlExport.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "platform/xml/Xml.XMLStore.h"

namespace Xml {

class TXMLDocument;
class TXMLNode;

// The children (Attributes false) or the attributes of the node it is part of.
template <bool Attributes>
class KX_XML_API TXMLNodeListView : public IXMLNodeList {
public:
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t GetCount() override;
  IXMLNodePtr Get(int32_t index) override;
  IXMLNodePtr FindNode(const String& name) override;
  int32_t Add(const IXMLNodePtr& node) override;
  int32_t Remove(const IXMLNodePtr& node) override;
  void Delete(const String& name) override;

protected:
  ~TXMLNodeListView() = default;

private:
  TXMLNode* Owner();
  std::vector<TXMLNode*>& Items();
};

// The node's own answer to QueryInterface, apart from its lists' answers.
class KX_XML_API TXMLNodeInterface : public IXMLNode {
public:
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;

protected:
  ~TXMLNodeInterface() = default;
};

class KX_XML_API TXMLNode final : public TXMLNodeInterface,
                                  public TXMLNodeListView<false>,
                                  public TXMLNodeListView<true> {
public:
  TXMLNode(TXMLDocument* document, TNodeType type, const TXMLName* name)
      : FDocument(document), FName(name), FType(type) {}
  TXMLNode(const TXMLNode&) = delete;
  TXMLNode& operator=(const TXMLNode&) = delete;
  ~TXMLNode() = default;

  // For the node and both its lists.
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
  IXMLNodeListPtr GetChildNodes() override { return IXMLNodeListPtr(static_cast<TXMLNodeListView<false>*>(this)); }
  IXMLNodeListPtr GetAttributeNodes() override { return IXMLNodeListPtr(static_cast<TXMLNodeListView<true>*>(this)); }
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

  IXMLNodePtr AsPtr() { return IXMLNodePtr(static_cast<IXMLNode*>(this)); }

  // Tree operations of the document, the lists and the writer; the lists
  // hold raw pointers into the document's store.
  TXMLDocument* Document() const { return FDocument; }
  TXMLNode* Parent() const { return FParent; }
  TNodeType Type() const { return FType; }
  // Null for text, CDATA, comments and the document.
  const TXMLName* Name() const { return FName; }
  StringView NameText() const { return FName ? StringView(FName->Text) : StringView(); }
  // What GetNodeName gives, without a string made for it.
  StringView NodeNameView() const;
  // The value as stored bytes.
  std::string_view Value() const { return FValue; }
  // A value that lives as long as the document (the parser's).
  void SetStoredValue(std::string_view bytes) {
    FOwnedValue.reset();
    FValue = bytes;
  }
  void SetValue(StringView value);
  void CopyValue(std::string_view bytes);
  std::vector<TXMLNode*>& Children() { return FChildren; }
  std::vector<TXMLNode*>& Attributes() { return FAttributes; }
  void AppendChild(TXMLNode* child);
  void AppendAttribute(TXMLNode* attribute);
  // Takes the node out of its parent's children or attributes.
  void Detach();
  TXMLNode* FindAttribute(StringView name) const;
  // Whether this node is other or one of its ancestors.
  bool IsSelfOrAncestorOf(const TXMLNode* other) const;

private:
  TXMLNode* FindAttributeNS(StringView localName, StringView namespaceURI);

  TXMLDocument* FDocument;
  TXMLNode* FParent = nullptr;
  const TXMLName* FName;
  std::string_view FValue;
  std::unique_ptr<char[]> FOwnedValue;
  std::vector<TXMLNode*> FChildren;
  std::vector<TXMLNode*> FAttributes;
  TNodeType FType;
};

// Namespace names every document knows without declaring them.
inline constexpr char16_t XmlNamespaceURI[] = u"http://www.w3.org/XML/1998/namespace";
inline constexpr char16_t XmlnsNamespaceURI[] = u"http://www.w3.org/2000/xmlns/";

// The text of a node as XML. With declarations, the namespaces declared on
// its ancestors are declared on it too. Indented unless xml:space says
// "preserve" or the content mixes text and elements. Raises EXMLDocError
// for a text or value that XML 1.0 cannot hold (control characters other
// than tab, line feed and carriage return, U+FFFE, U+FFFF, lone surrogates),
// so that whatever is written reads back.
struct TXMLWriteOptions {
  bool Indent = false;
  bool DeclareInScope = false;
};
KX_XML_API std::string WriteXML(TXMLNode* node, const TXMLWriteOptions& options);

}  // namespace Xml
