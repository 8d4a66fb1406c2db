// The XML document over libxml2. libxml2 parses; the document keeps its own
// tree of nodes, built from libxml2's parse events and written back by its
// own writer.
//
// What a load accepts: a document type declaration with an internal subset,
// whose entities are expanded where they are used. What it refuses: external
// entities (raised as an error when referenced), external DTDs (never
// fetched), the network, XInclude (left as plain elements), entity expansion
// beyond a fixed number of nodes or beyond a number of bytes set by the
// document's size, and a text node longer than libxml2's own limit on text.
// libxml2's own limits on nesting depth, names, attribute values and entity
// amplification stay on (it parses without XML_PARSE_HUGE).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/KxPlatformXmlExport.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "platform/xml/Xml.XMLNode.h"
#include "platform/xml/Xml.XMLStore.h"

namespace Xml {

// Most nodes one load may reach through entity references.
inline constexpr uint64_t MaxEntityExpansionNodes = 1000000;
// Most bytes of replacement text that entity references may bring into one
// load: EntityExpansionRatio times the document's size, but at least
// MinEntityExpansionBytes and never more than MaxEntityExpansionBytes.
inline constexpr uint64_t EntityExpansionRatio = 5;
inline constexpr uint64_t MinEntityExpansionBytes = 1 << 20;
inline constexpr uint64_t MaxEntityExpansionBytes = 64 << 20;
// Longest text node a load accepts, in UTF-8 bytes: libxml2's own limit on
// attribute values, comments and CDATA sections when it parses without
// XML_PARSE_HUGE.
inline constexpr size_t MaxTextBytes = 10000000;

struct TXMLByteSource;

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
  TXMLNode* NewNode(TNodeType type, const TXMLName* name) { return FNodes.New(this, type, name); }
  TXMLNameTable& Names() { return FNames; }
  TXMLByteStore& Bytes() { return FBytes; }
  TXMLNode* DocumentNode() const { return FDocumentNode; }
  // The text that SaveToStream writes, as UTF-8 bytes.
  std::string SaveToBytes();
  // A node of this document equal to node, which may belong to another one.
  TXMLNode* Adopt(TXMLNode* node);
  // Elements (by local name) whose blank character data is content and is
  // kept by a load, in them and in their descendants; elsewhere text of
  // blanks only is layout and is dropped unless xml:space="preserve".
  void SetTextContentElements(std::vector<std::string> localNames) { FTextContentElements = std::move(localNames); }
  bool IsTextContentElement(std::string_view localName) const {
    return std::find(FTextContentElements.begin(), FTextContentElements.end(), localName) != FTextContentElements.end();
  }
  // Replaces the content by the parse of the bytes: UTF-8 whatever their
  // declaration says when forceUTF8, else in the encoding they declare.
  void Parse(const char* data, size_t size, bool forceUTF8);
  // Empties the document for another load, as a new one would be: its nodes
  // and stored bytes go; the names it has seen stay, to be found again.
  // Only for a document that nothing refers to.
  void Reset();

private:
  TXMLNode* ImportCopy(TXMLNode* node);
  void ParseSource(TXMLByteSource& source, uint64_t size, bool forceUTF8);

  TXMLNameTable FNames;
  TXMLByteStore FBytes;
  TObjectStore<TXMLNode> FNodes;
  TXMLNode* FDocumentNode;
  // The document node made with the document, the first of the store.
  TXMLNode* FFirstNode;
  std::vector<std::string> FTextContentElements;
};

}  // namespace Xml
