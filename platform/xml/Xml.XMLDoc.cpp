#include "platform/xml/Xml.XMLDoc.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace Xml {

using System::String;

namespace {

// ---------------------------------------------------------------------------
// libxml2 set-up

// Nothing outside the document is ever read, whoever asks: the parse
// options already keep libxml2 from asking, and a reference to an external
// entity is refused when the tree is built.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void InitLibXml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
  });
}

// No entity substitution, no DTD loading or default attributes, no XInclude,
// no network; libxml2's depth and amplification limits stay on (no HUGE).
constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct TParseErrors {
  bool HasFatal = false;
  int Line = 0;
  int Column = 0;
  std::string Message;
};

// The errors of the parse running on this thread.
thread_local TParseErrors* CurrentErrors = nullptr;

// Keeps the first fatal error for the exception and prints nothing.
void CollectError(void*, xmlErrorPtr error) {
  TParseErrors* errors = CurrentErrors;
  if (!errors || error->level != XML_ERR_FATAL || errors->HasFatal) return;
  errors->HasFatal = true;
  errors->Line = error->line;
  errors->Column = error->int2;
  errors->Message = error->message ? error->message : "";
  while (!errors->Message.empty() && (errors->Message.back() == '\n' || errors->Message.back() == ' '))
    errors->Message.pop_back();
}

[[noreturn]] void RaiseParseError(const TParseErrors& errors) {
  int line = errors.HasFatal ? errors.Line : 1;
  int column = errors.HasFatal ? errors.Column : 1;
  String message = errors.HasFatal ? System::UTF8ToString(errors.Message) : String(u"Document is empty");
  throw EXMLDocError(System::Format(u"XML parse error at line %d, column %d: %s", {line, column, message}));
}

struct TFreeDoc {
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct TFreeCtxt {
  void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using TDocHandle = std::unique_ptr<xmlDoc, TFreeDoc>;

// libxml2 reads the bytes in pieces, as from a file: a document handed over
// whole would count against libxml2's look-up limit as a single piece, and
// documents above 10,000,000 bytes would fail.
struct TByteSource {
  const char* Data;
  size_t Size;
  size_t Position = 0;
};

int ReadBytes(void* context, char* buffer, int length) {
  auto* source = static_cast<TByteSource*>(context);
  size_t count = std::min(size_t(length), source->Size - source->Position);
  std::memcpy(buffer, source->Data + source->Position, count);
  source->Position += count;
  return int(count);
}

TDocHandle ParseBytes(const char* data, size_t size, bool forceUTF8) {
  InitLibXml();
  std::unique_ptr<xmlParserCtxt, TFreeCtxt> ctxt(xmlNewParserCtxt());
  if (!ctxt) throw EXMLDocError(u"Out of memory");
  TParseErrors errors;
  CurrentErrors = &errors;
  ctxt->sax->serror = CollectError;
  // Text handed over as a string is UTF-8 whatever its declaration says.
  int options = ParseOptions | (forceUTF8 ? XML_PARSE_IGNORE_ENC : 0);
  TByteSource source{data, size};
  TDocHandle doc(
      xmlCtxtReadIO(ctxt.get(), ReadBytes, nullptr, &source, nullptr, forceUTF8 ? "UTF-8" : nullptr, options));
  CurrentErrors = nullptr;
  if (!doc || !ctxt->wellFormed || errors.HasFatal) RaiseParseError(errors);
  return doc;
}

String FromXmlChar(const xmlChar* s) { return s ? System::UTF8ToString(reinterpret_cast<const char*>(s)) : String(); }

bool IsBlank(const xmlChar* s) {
  for (; s && *s; ++s)
    if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
  return true;
}

bool IsExternal(xmlEntityPtr entity) {
  return entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY || entity->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY;
}

[[noreturn]] void RaiseExternal(const xmlChar* name) {
  throw EXMLDocError(u"External entity \"" + FromXmlChar(name) + u"\" is not allowed");
}

// ---------------------------------------------------------------------------
// From libxml2's tree to ours

// Builds the nodes of one parse. Entity references are expanded by copying
// the entity's nodes under each reference, so the nodes reached through them
// are counted (and their number known before any is copied).
class TTreeBuilder {
public:
  TTreeBuilder(TXMLDocument* document, xmlDocPtr doc) : FDocument(document), FDoc(doc) {}

  TXMLNode* Build() {
    // Counted before anything is copied, so that an expansion too large
    // fails at once rather than after a million nodes were built.
    if (ListSize(FDoc->children, false) > MaxEntityExpansionNodes) RaiseTooManyNodes();
    TXMLNode* root = FDocument->NewNode(TNodeType::ntDocument, String());
    Children(root, FDoc->children, {false, true});
    return root;
  }

private:
  struct TContext {
    bool PreserveSpace;
    // libxml2 parses an entity's text apart from where it is used and may
    // add namespace declarations of its own to it; those are not the
    // document's, and only an entity whose text declares namespaces keeps them.
    bool KeepDeclarations;
  };

  void Children(TXMLNode* parent, xmlNodePtr first, TContext context) {
    for (xmlNodePtr n = first; n; n = n->next) Child(parent, n, context);
  }

  void Child(TXMLNode* parent, xmlNodePtr n, TContext context) {
    bool preserveSpace = context.PreserveSpace;
    switch (n->type) {
      case XML_ELEMENT_NODE:
        Element(parent, n, context);
        break;
      case XML_TEXT_NODE:
        // Blank text between elements is layout, not content.
        if (preserveSpace || !IsBlank(n->content)) Add(parent, TNodeType::ntText, String(), FromXmlChar(n->content));
        break;
      case XML_CDATA_SECTION_NODE:
        Add(parent, TNodeType::ntCData, String(), FromXmlChar(n->content));
        break;
      case XML_COMMENT_NODE:
        Add(parent, TNodeType::ntComment, String(), FromXmlChar(n->content));
        break;
      case XML_PI_NODE:
        Add(parent, TNodeType::ntProcessingInstr, FromXmlChar(n->name), FromXmlChar(n->content));
        break;
      case XML_ENTITY_REF_NODE:
        EntityReference(parent, n, preserveSpace);
        break;
      default:
        break;  // document type, XInclude markers
    }
  }

  TXMLNode* Add(TXMLNode* parent, TNodeType type, String name, String value) {
    TXMLNode* node = FDocument->NewNode(type, std::move(name), std::move(value));
    parent->AppendChild(node);
    return node;
  }

  void Element(TXMLNode* parent, xmlNodePtr n, TContext context) {
    TXMLNode* element = Add(parent, TNodeType::ntElement, QualifiedName(n->ns, n->name), String());
    for (xmlNsPtr ns = context.KeepDeclarations ? n->nsDef : nullptr; ns; ns = ns->next) {
      String name = ns->prefix ? u"xmlns:" + FromXmlChar(ns->prefix) : String(u"xmlns");
      element->AppendAttribute(FDocument->NewNode(TNodeType::ntAttribute, name, ExpandText(ns->href, 0)));
    }
    for (xmlAttrPtr a = n->properties; a; a = a->next)
      element->AppendAttribute(
          FDocument->NewNode(TNodeType::ntAttribute, QualifiedName(a->ns, a->name), AttributeValue(a)));
    if (TXMLNode* space = element->FindAttribute(u"xml:space")) {
      if (space->Value() == u"preserve") context.PreserveSpace = true;
      if (space->Value() == u"default") context.PreserveSpace = false;
    }
    Children(element, n->children, context);
  }

  static String QualifiedName(xmlNsPtr ns, const xmlChar* name) {
    if (ns && ns->prefix) return FromXmlChar(ns->prefix) + u":" + FromXmlChar(name);
    return FromXmlChar(name);
  }

  void EntityReference(TXMLNode* parent, xmlNodePtr n, bool preserveSpace) {
    xmlEntityPtr entity = xmlGetDocEntity(FDoc, n->name);
    if (entity && IsExternal(entity)) RaiseExternal(n->name);
    TXMLNode* reference = Add(parent, TNodeType::ntEntityRef, FromXmlChar(n->name), String());
    if (!entity) return;
    bool declares = entity->content && xmlStrstr(entity->content, BAD_CAST "xmlns");
    Children(reference, entity->children, {preserveSpace, declares});
  }

  // Nodes one reference to entity brings in, counting nested references;
  // saturates above the limit.
  uint64_t ExpansionSize(xmlEntityPtr entity) {
    auto [it, isNew] = FSizes.try_emplace(entity, 0);
    if (!isNew) {
      if (it->second == 0) throw EXMLDocError(u"Entity \"" + FromXmlChar(entity->name) + u"\" refers to itself");
      return it->second;
    }
    uint64_t size = 1 + ListSize(entity->children, true);
    FSizes[entity] = size;
    return size;
  }

  // The nodes under first that lie inside entity expansions (all of them
  // when inEntity); stops counting past the limit.
  uint64_t ListSize(xmlNodePtr first, bool inEntity) {
    uint64_t size = 0;
    for (xmlNodePtr n = first; n && size <= MaxEntityExpansionNodes; n = n->next) {
      size += inEntity ? 1 : 0;
      if (n->type == XML_ENTITY_REF_NODE) {
        xmlEntityPtr entity = xmlGetDocEntity(FDoc, n->name);
        if (entity && IsExternal(entity)) RaiseExternal(n->name);
        if (entity) size += ExpansionSize(entity);
      } else if (n->type == XML_ELEMENT_NODE) {
        size += ListSize(n->children, inEntity);
      }
    }
    return size;
  }

  [[noreturn]] static void RaiseTooManyNodes() {
    throw EXMLDocError(System::Format(u"Entity expansion exceeds %d nodes", {int(MaxEntityExpansionNodes)}));
  }

  void SpendNodes(uint64_t count) {
    FSpent += count;
    if (FSpent > MaxEntityExpansionNodes) RaiseTooManyNodes();
  }

  // An attribute's value with its entity references replaced.
  String AttributeValue(xmlAttrPtr attribute) {
    std::string value;
    for (xmlNodePtr n = attribute->children; n; n = n->next) {
      if (n->type == XML_TEXT_NODE && n->content) {
        value += reinterpret_cast<const char*>(n->content);
      } else if (n->type == XML_ENTITY_REF_NODE) {
        std::string expansion = ExpandEntity(n->name, 0);
        // Attribute-value normalisation: white space becomes blanks.
        for (char& c : expansion)
          if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        value += expansion;
      }
    }
    return System::UTF8ToString(value);
  }

  String ExpandText(const xmlChar* text, int depth) { return System::UTF8ToString(Expand(text, depth)); }

  // Text with entity and character references replaced, as libxml2 keeps it
  // for entity values and namespace names.
  std::string Expand(const xmlChar* text, int depth) {
    std::string out;
    const char* s = reinterpret_cast<const char*>(text ? text : BAD_CAST "");
    while (*s) {
      const char* semicolon = *s == '&' ? std::strchr(s, ';') : nullptr;
      if (!semicolon) {
        out += *s++;
        continue;
      }
      std::string name(s + 1, semicolon);
      out += name.starts_with('#') ? CharacterReference(name) : ExpandEntity(BAD_CAST name.c_str(), depth);
      s = semicolon + 1;
    }
    return out;
  }

  static std::string CharacterReference(const std::string& name) {
    bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    unsigned long code = std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
    xmlChar buffer[8] = {};
    int length = code > 0 && code <= 0x10FFFF ? xmlCopyChar(0, buffer, int(code)) : 0;
    return std::string(reinterpret_cast<const char*>(buffer), size_t(length));
  }

  std::string ExpandEntity(const xmlChar* name, int depth) {
    // libxml2 keeps nesting of entities far below this.
    constexpr int MaxEntityDepth = 40;
    if (depth > MaxEntityDepth) throw EXMLDocError(u"Entities nested too deeply");
    xmlEntityPtr entity = xmlGetDocEntity(FDoc, name);
    if (!entity) {  // an undeclared name stays as written
      std::string reference(1, '&');
      reference.append(reinterpret_cast<const char*>(name)).push_back(';');
      return reference;
    }
    if (IsExternal(entity)) RaiseExternal(name);
    if (entity->etype == XML_INTERNAL_PREDEFINED_ENTITY) return reinterpret_cast<const char*>(entity->content);
    SpendNodes(1);
    return Expand(entity->content, depth + 1);
  }

  TXMLDocument* FDocument;
  xmlDocPtr FDoc;
  std::unordered_map<xmlEntityPtr, uint64_t> FSizes;
  uint64_t FSpent = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Document

IXMLDocumentPtr NewXMLDocument() { return IXMLDocumentPtr(new TXMLDocument()); }

TXMLDocument::TXMLDocument() : FDocumentNode(NewNode(TNodeType::ntDocument, String())) {}

TXMLDocument::~TXMLDocument() = default;

System::HRESULT TXMLDocument::QueryInterface(const System::TGUID& iid, void** obj) {
  return TInterfacedObject::QueryInterface(iid, obj);
}

TXMLNode* TXMLDocument::NewNode(TNodeType type, String name, String value) {
  FNodes.push_back(std::make_unique<TXMLNode>(this, type, std::move(name), std::move(value)));
  return FNodes.back().get();
}

IXMLNodePtr TXMLDocument::GetDocumentElement() {
  for (TXMLNode* child : FDocumentNode->Children())
    if (child->GetNodeType() == TNodeType::ntElement) return IXMLNodePtr(child);
  return nullptr;
}

void TXMLDocument::SetDocumentElement(const IXMLNodePtr& node) {
  if (!node || node->GetNodeType() != TNodeType::ntElement)
    throw EXMLDocError(u"The document element must be an element");
  TXMLNode* element = Adopt(static_cast<TXMLNode*>(node.Get()));
  if (IXMLNodePtr old = GetDocumentElement()) static_cast<TXMLNode*>(old.Get())->Detach();
  FDocumentNode->AppendChild(element);
}

IXMLNodePtr TXMLDocument::CreateElement(const String& tagName, const String& namespaceURI) {
  TXMLNode* element = NewNode(TNodeType::ntElement, tagName);
  if (!namespaceURI.empty()) element->DeclareNamespace(element->GetPrefix(), namespaceURI);
  return IXMLNodePtr(element);
}

TXMLNode* TXMLDocument::Adopt(TXMLNode* node) { return node->Document() == this ? node : ImportCopy(node); }

TXMLNode* TXMLDocument::ImportCopy(TXMLNode* node) {
  TXMLNode* copy = NewNode(node->GetNodeType(), node->Name(), node->Value());
  for (TXMLNode* attribute : node->Attributes()) copy->AppendAttribute(ImportCopy(attribute));
  for (TXMLNode* child : node->Children()) copy->AppendChild(ImportCopy(child));
  return copy;
}

void TXMLDocument::Parse(const char* data, size_t size, bool forceUTF8) {
  TDocHandle doc = ParseBytes(data, size, forceUTF8);
  // Built aside, so that a refused document leaves this one as it was.
  std::vector<std::unique_ptr<TXMLNode>> kept;
  kept.swap(FNodes);
  try {
    TXMLNode* root = TTreeBuilder(this, doc.get()).Build();
    FDocumentNode = root;
    for (auto& node : FNodes) kept.push_back(std::move(node));
    FNodes.swap(kept);
  } catch (...) {
    FNodes.swap(kept);
    throw;
  }
}

void TXMLDocument::LoadFromStream(System::TStream* stream) {
  std::string bytes;
  char buffer[65536];
  while (int64_t count = stream->Read(buffer, sizeof buffer)) bytes.append(buffer, size_t(count));
  Parse(bytes.data(), bytes.size(), false);
}

void TXMLDocument::LoadFromFile(const String& fileName) {
  System::TFileStream stream(fileName, System::fmOpenRead | System::fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TXMLDocument::LoadFromXML(const String& xml) {
  std::string bytes = System::StringToUTF8(xml);
  Parse(bytes.data(), bytes.size(), true);
}

void TXMLDocument::SaveToStream(System::TStream* stream) {
  std::string text = WriteXML(FDocumentNode, {true, false});
  stream->WriteBuffer(text.data(), int64_t(text.size()));
}

void TXMLDocument::SaveToFile(const String& fileName) {
  System::TFileStream stream(fileName, System::fmCreate);
  SaveToStream(&stream);
}

String TXMLDocument::SaveToXML() { return System::UTF8ToString(WriteXML(FDocumentNode, {true, false})); }

}  // namespace Xml
