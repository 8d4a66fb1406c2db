// The XML document over libxml2. libxml2 parses; the document keeps its own
// tree of nodes, built from libxml2's and written back by its own writer.
//
// What a load accepts: a document type declaration with an internal subset,
// whose entities are expanded where they are used. What it refuses: external
// entities (raised as an error when referenced), external DTDs (never
// fetched), the network, XInclude (left as plain elements), and entity
// expansion beyond a fixed number of nodes. libxml2's own limits on nesting
// depth and entity amplification stay on.
#pragma once

#include <memory>
#include <vector>

#include "platform/xml/KxPlatformXmlExport.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "platform/xml/Xml.XMLNode.h"

namespace Xml {

// Most nodes one load may reach through entity references.
inline constexpr uint64_t MaxEntityExpansionNodes = 1000000;

class KX_XML_API TXMLDocument : public System::TInterfacedObject, public IXMLDocument {
  KX_CLASS(TXMLDocument, System::TInterfacedObject)
public:
  TXMLDocument();
  ~TXMLDocument() override;

  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return TInterfacedObject::_AddRef(); }
  int32_t _Release() override { return TInterfacedObject::_Release(); }

  IXMLNodePtr GetDocumentElement() override;
  void SetDocumentElement(const IXMLNodePtr& node) override;
  IXMLNodePtr CreateElement(const String& tagName, const String& namespaceURI) override;
  void LoadFromStream(System::TStream* stream) override;
  void LoadFromFile(const String& fileName) override;
  void LoadFromXML(const String& xml) override;
  void SaveToStream(System::TStream* stream) override;
  void SaveToFile(const String& fileName) override;
  String SaveToXML() override;

  // The node store: every node of the document, in or out of its tree,
  // lives until the document goes.
  TXMLNode* NewNode(TNodeType type, String name, String value = String());
  TXMLNode* DocumentNode() const { return FDocumentNode; }
  // A node of this document equal to node, which may belong to another one.
  TXMLNode* Adopt(TXMLNode* node);
  // Replaces the content by the parse of UTF-8 (or detected) bytes.
  void Parse(const char* data, size_t size, bool forceUTF8);

private:
  TXMLNode* ImportCopy(TXMLNode* node);
  std::vector<std::unique_ptr<TXMLNode>> FNodes;
  TXMLNode* FDocumentNode;
};

}  // namespace Xml
