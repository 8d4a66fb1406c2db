#include "platform/xml/Xml.XMLDoc.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace Xml {

using System::String;

// The bytes of one load, handed to libxml2 in pieces as from a file: a
// document handed over whole would count against libxml2's look-up limit as
// a single piece, and documents above 10,000,000 bytes would fail.
struct TXMLByteSource {
  // Bytes in memory, or a stream read from its position.
  const char* Data = nullptr;
  size_t Size = 0;
  size_t Position = 0;
  System::TStream* Stream = nullptr;
  // What the stream raised; it cannot travel through libxml2.
  std::exception_ptr Error;
  // Whether a read found nothing more.
  bool AtEnd = false;
};

namespace {

int ReadBytes(void* context, char* buffer, int length) {
  auto* source = static_cast<TXMLByteSource*>(context);
  if (source->Stream) {
    try {
      const int count = int(source->Stream->Read(buffer, length));
      source->AtEnd = count == 0;
      return count;
    } catch (...) {
      source->Error = std::current_exception();
      return -1;
    }
  }
  size_t count = std::min(size_t(length), source->Size - source->Position);
  source->AtEnd = count == 0;
  if (count == 0) return 0;
  std::memcpy(buffer, source->Data + source->Position, count);
  source->Position += count;
  return int(count);
}

// ---------------------------------------------------------------------------
// Errors

struct TParseErrors {
  bool HasFatal = false;
  int Line = 0;
  int Column = 0;
  String Message;
};

// The errors of the parse running on this thread.
thread_local TParseErrors* CurrentErrors = nullptr;

// libxml2's messages for its limits on sizes, said plainly.
struct TLimitMessage {
  int Code;
  const char* Says;
  const char16_t* Message;
};
const TLimitMessage LimitMessages[] = {
    {XML_ERR_ATTRIBUTE_NOT_FINISHED, "AttValue length too long", u"An attribute value is longer than %d bytes"},
    {XML_ERR_CDATA_NOT_FINISHED, "CData section too big", u"A CDATA section is longer than %d bytes"},
    {XML_ERR_COMMENT_NOT_FINISHED, "Comment too big", u"A comment is longer than %d bytes"},
    {XML_ERR_PI_NOT_FINISHED, " too big", u"A processing instruction is longer than %d bytes"},
};

// Keeps the first fatal error for the exception and prints nothing.
void CollectError(void*, xmlErrorPtr error) {
  TParseErrors* errors = CurrentErrors;
  if (!errors || error->level != XML_ERR_FATAL || errors->HasFatal) return;
  errors->HasFatal = true;
  errors->Line = error->line;
  errors->Column = error->int2;
  std::string message = error->message ? error->message : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  errors->Message = System::UTF8ToString(message);
  for (const TLimitMessage& limit : LimitMessages)
    if (error->code == limit.Code && message.find(limit.Says) != std::string::npos)
      errors->Message = System::Format(limit.Message, {int(MaxTextBytes)});
}

String ParseErrorText(int line, int column, const String& message) {
  return System::Format(u"XML parse error at line %d, column %d: %s", {line, column, message});
}

[[noreturn]] void RaiseParseError(const TParseErrors& errors) {
  if (!errors.HasFatal) throw EXMLDocError(ParseErrorText(1, 1, u"Document is empty"));
  throw EXMLDocError(ParseErrorText(errors.Line, errors.Column, errors.Message));
}

// ---------------------------------------------------------------------------
// libxml2 set-up

// Nothing outside the document is ever read, whoever asks: the parse
// options already keep libxml2 from asking, and a reference to an external
// entity is refused when the tree is built.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// No entity substitution, no DTD loading or default attributes, no XInclude,
// no network; libxml2's depth and amplification limits stay on (no HUGE).
constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// libxml2's own tree-building handlers, and ours.
xmlSAXHandler Defaults;
xmlSAXHandler Handlers;
void InstallHandlers(xmlSAXHandler& handlers);

void InitLibXml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
    xmlSAXVersion(&Defaults, 2);
    Handlers = Defaults;
    InstallHandlers(Handlers);
  });
}

String FromXmlChar(const xmlChar* s) { return s ? System::UTF8ToString(reinterpret_cast<const char*>(s)) : String(); }

std::string_view View(const xmlChar* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

bool IsExternal(xmlEntityPtr entity) {
  return entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY || entity->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY;
}

[[noreturn]] void RaiseExternal(const xmlChar* name) {
  throw EXMLDocError(u"External entity \"" + FromXmlChar(name) + u"\" is not allowed");
}

// Each thread keeps the parser context of its last load of bytes, so that
// the next one is spared making libxml2's dictionary, tables and handler
// copy again. A context is reset before it is kept: it holds nothing of the
// document it read but the names in its dictionary. One that grew large on a
// document with many names or attributes is not kept. A load while another
// runs on the same thread (from one of its handlers) makes a context of its
// own.
constexpr int MaxKeptContextNames = 4096;
constexpr int MaxKeptContextAttributes = 1024;

struct TKeptContext {
  xmlParserCtxtPtr Context = nullptr;
  ~TKeptContext() {
    if (Context) xmlFreeParserCtxt(Context);
  }
};
thread_local TKeptContext KeptContext;

void KeepContext(xmlParserCtxtPtr context) {
  xmlCtxtReset(context);
  context->_private = nullptr;
  if (KeptContext.Context || !context->dict || xmlDictSize(context->dict) > MaxKeptContextNames ||
      context->maxatts > 5 * MaxKeptContextAttributes) {
    xmlFreeParserCtxt(context);
    return;
  }
  KeptContext.Context = context;
}

// The kept context set to read source, or null when there is none (or the
// input cannot be set up, in which case it is dropped).
xmlParserCtxtPtr ReusedContext(TXMLByteSource& source) {
  xmlParserCtxtPtr context = std::exchange(KeptContext.Context, nullptr);
  if (!context) return nullptr;
  xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateIO(ReadBytes, nullptr, &source, XML_CHAR_ENCODING_NONE);
  xmlParserInputPtr input = buffer ? xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE) : nullptr;
  if (!input) {
    if (buffer) xmlFreeParserInputBuffer(buffer);
    xmlFreeParserCtxt(context);
    return nullptr;
  }
  // An input it cannot take is freed by inputPush itself.
  if (inputPush(context, input) < 0) {
    xmlFreeParserCtxt(context);
    return nullptr;
  }
  return context;
}

// ---------------------------------------------------------------------------
// From libxml2's parse to our tree

// Builds the nodes of one load from libxml2's parse events. The document's
// own content arrives as events and becomes nodes at once; libxml2 builds
// its own tree only for the content of internal entities (once per entity,
// in nested parser contexts whose events go to libxml2's tree builder), and
// each reference to an entity copies that tree under a reference node. What
// references bring in is counted, in nodes and in bytes of replacement text,
// before it is copied, so that an expansion too large fails at once.
//
// libxml2 calls the handlers from C: nothing may be thrown through it, so a
// handler's exception is kept, the parser stopped, and the exception raised
// again when libxml2 has returned.
class TLoader {
public:
  TLoader(TXMLDocument* document, uint64_t documentSize)
      : FDocument(document),
        FAllowedBytes(
            std::clamp(documentSize * EntityExpansionRatio, MinEntityExpansionBytes, MaxEntityExpansionBytes)) {}

  TXMLNode* Run(TXMLByteSource& source, bool forceUTF8) {
    InitLibXml();
    TParseErrors errors;
    CurrentErrors = &errors;
    xmlParserCtxtPtr context = forceUTF8 ? nullptr : ReusedContext(source);
    if (!context)
      context = xmlCreateIOParserCtxt(&Handlers, nullptr, ReadBytes, nullptr, &source,
                                      forceUTF8 ? XML_CHAR_ENCODING_UTF8 : XML_CHAR_ENCODING_NONE);
    // Entity nodes of our own go before the document that holds the entities.
    struct TCleanup {
      TLoader* Loader;
      xmlParserCtxtPtr Context;
      bool Reusable = false;
      ~TCleanup() {
        CurrentErrors = nullptr;
        Loader->FreeEntityNodes();
        if (!Context) return;
        if (Context->myDoc) xmlFreeDoc(Context->myDoc);
        Context->myDoc = nullptr;
        if (Reusable)
          KeepContext(Context);
        else
          xmlFreeParserCtxt(Context);
      }
    } cleanup{this, context};
    if (!context) throw EXMLDocError(u"Out of memory");
    // Text handed over as a string is UTF-8 whatever its declaration says.
    xmlCtxtUseOptions(context, ParseOptions | (forceUTF8 ? XML_PARSE_IGNORE_ENC : 0));
    context->_private = this;
    FContext = context;
    FSource = &source;
    FLevels.push_back({FDocument->NewNode(TNodeType::ntDocument, nullptr), false, false});
    xmlParseDocument(context);
    if (source.Error) std::rethrow_exception(source.Error);
    if (FFailure) std::rethrow_exception(FFailure);
    if (!context->wellFormed || errors.HasFatal) RaiseParseError(errors);
    // Only a context that read bytes as they declare themselves, to the
    // end without a fault, serves the next document.
    cleanup.Reusable = !forceUTF8;
    return FLevels.front().Node;
  }

  // Events of the document itself go to the loader; those of the nested
  // contexts libxml2 parses entities in go to its tree builder.
  static TLoader* Of(void* context) {
    auto* loader = static_cast<TLoader*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    return loader && loader->FContext == context ? loader : nullptr;
  }

  // Runs a handler, unless the parse already failed: libxml2 goes on
  // reporting some events after its first fatal error, which stays the one
  // reported. Every event is also a point to see whether the input is read
  // to its end.
  template <class F>
  void Guard(F&& handle) {
    StopReadingAtEnd();
    if (FFailure || !FContext->wellFormed) return;
    try {
      handle();
    } catch (...) {
      FFailure = std::current_exception();
      xmlStopParser(FContext);
    }
  }

  void StartElement(const xmlChar* localName, const xmlChar* prefix, int namespaceCount, const xmlChar** namespaces,
                    int attributeCount, const xmlChar** attributes) {
    FlushText();
    TLevel parent = FLevels.back();
    TXMLNode* element = FDocument->NewNode(TNodeType::ntElement, Name(prefix, localName));
    parent.Node->AppendChild(element);
    element->Attributes().reserve(size_t(namespaceCount + attributeCount));
    for (int i = 0; i < namespaceCount; ++i) {
      const xmlChar* uri = namespaces[2 * i + 1];
      TXMLNode* declaration = FDocument->NewNode(TNodeType::ntAttribute, DeclarationName(namespaces[2 * i]));
      declaration->SetStoredValue(Value(View(uri), false));
      element->AppendAttribute(declaration);
    }
    bool preserve = parent.Preserve;
    const bool content = parent.Content || FDocument->IsTextContentElement(View(localName));
    // Five pointers per attribute: local name, prefix, URI, value, value end.
    for (const xmlChar** a = attributes; a < attributes + 5 * attributeCount; a += 5) {
      TXMLNode* attribute = FDocument->NewNode(TNodeType::ntAttribute, Name(a[1], a[0]));
      std::string_view value = Value(std::string_view(reinterpret_cast<const char*>(a[3]), size_t(a[4] - a[3])), true);
      attribute->SetStoredValue(value);
      element->AppendAttribute(attribute);
      if (a[1] && View(a[1]) == "xml" && View(a[0]) == "space") {
        if (value == "preserve") preserve = true;
        if (value == "default") preserve = false;
      }
    }
    FLevels.push_back({element, preserve, content});
  }

  void EndElement() {
    FlushText();
    FLevels.pop_back();
  }

  // Text, or a CDATA section, read in pieces: libxml2's tree joins the
  // pieces, and adjacent sections, into one node.
  void Characters(const char* text, size_t length, bool cdata) {
    if (cdata != FTextIsCData) FlushText();
    FTextIsCData = cdata;
    FHasText = FHasText || cdata || length > 0;
    FText.append(text, length);
    if (FText.size() > MaxTextBytes)
      Refuse(System::Format(u"A text node is longer than %d bytes", {int(MaxTextBytes)}));
  }

  void Leaf(TNodeType type, const TXMLName* name, std::string_view value) {
    FlushText();
    TXMLNode* node = FDocument->NewNode(type, name);
    node->SetStoredValue(FDocument->Bytes().Store(value));
    FLevels.back().Node->AppendChild(node);
  }

  const TXMLName* TargetName(const xmlChar* target) { return Name(nullptr, target); }

  void Reference(const xmlChar* name) {
    // libxml2 reports an undeclared entity in an attribute value too (when
    // the document has an external DTD); the value holds what it stands for.
    if (FContext->instate == XML_PARSER_ATTRIBUTE_VALUE) return;
    FlushText();
    TLevel level = FLevels.back();
    xmlEntityPtr entity = xmlGetDocEntity(FContext->myDoc, name);
    if (entity && IsExternal(entity)) RaiseExternal(name);
    if (entity) Spend(ExpansionNodes(entity), ExpansionBytes(entity));
    EntityReference(level.Node, name, entity, level.Preserve || level.Content);
  }

  // Once libxml2 holds every byte, it still asks its input for more at each
  // step near the end; an input without a read function is not asked. Only
  // the document's own input is changed, once its encoding is known (from
  // the start of the document on) and no byte waits for conversion.
  void StopReadingAtEnd() {
    if (FReadAll || !(FSource->Stream ? FSource->AtEnd : FSource->Position == FSource->Size)) return;
    if (FContext->inputNr != 1 || !FContext->input || !FContext->input->buf) return;
    xmlParserInputBufferPtr buffer = FContext->input->buf;
    if (buffer->encoder && buffer->raw && xmlBufUse(buffer->raw) > 0) return;
    buffer->readcallback = nullptr;
    FReadAll = true;
  }

  void FreeEntityNodes() {
    for (auto& [entity, info] : FEntities)
      if (info.TextNodes) xmlFreeNodeList(std::exchange(info.TextNodes, nullptr));
  }

private:
  // An open element (or the document) and whether its blank text is kept:
  // under xml:space="preserve", or inside an element whose character data is
  // content.
  struct TLevel {
    TXMLNode* Node;
    bool Preserve;
    bool Content;
  };

  // A new text or CDATA node for what was read since the last other event.
  // Blank text between elements is layout, not content.
  void FlushText() {
    if (!FHasText) return;
    if (FTextIsCData || FLevels.back().Preserve || FLevels.back().Content || !IsBlank(FText)) {
      TXMLNode* text = FDocument->NewNode(FTextIsCData ? TNodeType::ntCData : TNodeType::ntText, nullptr);
      text->SetStoredValue(FDocument->Bytes().Store(FText));
      FLevels.back().Node->AppendChild(text);
    }
    FText.clear();
    FHasText = false;
  }

  [[noreturn]] void Refuse(const String& message) {
    throw EXMLDocError(ParseErrorText(xmlSAX2GetLineNumber(FContext), xmlSAX2GetColumnNumber(FContext), message));
  }

  // --- Names

  struct TNameKey {
    const void* Prefix;
    const void* LocalName;
    bool operator==(const TNameKey&) const = default;
  };
  struct TNameKeyHash {
    // The dictionary keeps names next to each other, a few bytes apart: the
    // high bits of a product tell neighbours apart, low bits would not.
    size_t operator()(const TNameKey& key) const {
      const uint64_t mixed = uint64_t(reinterpret_cast<uintptr_t>(key.Prefix)) * 0x9E3779B97F4A7C15ull ^
                             uint64_t(reinterpret_cast<uintptr_t>(key.LocalName)) * 0xC2B2AE3D27D4EB4Full;
      return size_t(mixed * 0x9E3779B97F4A7C15ull);
    }
  };
  struct TCachedName {
    TNameKey Key{};
    const TXMLName* Name = nullptr;
  };
  static constexpr int NameCacheBits = 6;
  static constexpr size_t NameCacheSize = size_t(1) << NameCacheBits;

  // Names come from libxml2's dictionary, where one name is one pointer; a
  // small cache in front of the document's name table answers most of them.
  const TXMLName* Name(const xmlChar* prefix, const xmlChar* localName) {
    TNameKey key{prefix, localName};
    TCachedName& cached = FNameCache[TNameKeyHash()(key) >> (64 - NameCacheBits)];
    if (cached.Name && cached.Key == key) return cached.Name;
    const TXMLName* name;
    if (prefix) {
      FNameBytes.assign(View(prefix)).push_back(':');
      FNameBytes.append(View(localName));
      name = FDocument->Names().InternBytes(FNameBytes);
    } else {
      name = FDocument->Names().InternBytes(View(localName));
    }
    cached = {key, name};
    return name;
  }

  const TXMLName* DeclarationName(const xmlChar* prefix) {
    if (!prefix) return FDocument->Names().InternBytes("xmlns");
    FNameBytes.assign("xmlns:").append(View(prefix));
    return FDocument->Names().InternBytes(FNameBytes);
  }

  // --- What entity references bring in

  void Spend(uint64_t nodes, uint64_t bytes) {
    FSpentNodes = std::min(FSpentNodes + nodes, Saturated);
    FSpentBytes = std::min(FSpentBytes + bytes, Saturated);
    if (FSpentNodes > MaxEntityExpansionNodes)
      Refuse(System::Format(u"Entity expansion exceeds %d nodes", {int(MaxEntityExpansionNodes)}));
    if (FSpentBytes > FAllowedBytes)
      Refuse(System::Format(u"Entity expansion exceeds %d bytes", {int64_t(FAllowedBytes)}));
  }

  enum class TState : uint8_t { Unknown, Counting, Known };
  struct TEntityInfo {
    TState NodeState = TState::Unknown;
    TState ByteState = TState::Unknown;
    uint64_t Nodes = 0;
    uint64_t Bytes = 0;
    // The entity's text as nodes, when libxml2 kept none.
    xmlNodePtr TextNodes = nullptr;
  };
  static constexpr uint64_t Saturated = uint64_t(1) << 62;

  [[noreturn]] static void RaiseLoop(xmlEntityPtr entity) {
    throw EXMLDocError(u"Entity \"" + FromXmlChar(entity->name) + u"\" refers to itself");
  }

  // The content of entity as nodes. libxml2 keeps them from the entity's
  // first use in content; an entity used in attribute values first has
  // none, and its text (which cannot hold markup) is read as text and
  // references.
  xmlNodePtr EntityNodes(xmlEntityPtr entity) {
    if (entity->children) return entity->children;
    TEntityInfo& info = FEntities[entity];
    if (!info.TextNodes && entity->content && *entity->content)
      info.TextNodes = xmlStringGetNodeList(FContext->myDoc, entity->content);
    return info.TextNodes;
  }

  // Nodes one reference to entity brings in, counting nested references.
  uint64_t ExpansionNodes(xmlEntityPtr entity) {
    TEntityInfo& info = FEntities[entity];
    if (info.NodeState == TState::Counting) RaiseLoop(entity);
    if (info.NodeState == TState::Unknown) {
      info.NodeState = TState::Counting;
      uint64_t nodes = 1 + ListSize(EntityNodes(entity));
      TEntityInfo& done = FEntities[entity];
      done.Nodes = nodes;
      done.NodeState = TState::Known;
    }
    return FEntities[entity].Nodes;
  }

  // The nodes under first, all of them inside an entity; stops counting
  // past the limit.
  uint64_t ListSize(xmlNodePtr first) {
    uint64_t size = 0;
    for (xmlNodePtr n = first; n && size <= MaxEntityExpansionNodes; n = n->next) {
      ++size;
      if (n->type == XML_ENTITY_REF_NODE) {
        xmlEntityPtr entity = xmlGetDocEntity(FContext->myDoc, n->name);
        if (entity && IsExternal(entity)) RaiseExternal(n->name);
        if (entity) size += ExpansionNodes(entity);
      } else if (n->type == XML_ELEMENT_NODE) {
        size += ListSize(n->children);
      }
    }
    return size;
  }

  // Bytes of replacement text one reference to entity brings in: its text
  // with the references in it replaced, markup included.
  uint64_t ExpansionBytes(xmlEntityPtr entity) {
    TEntityInfo& info = FEntities[entity];
    if (info.ByteState == TState::Counting) RaiseLoop(entity);
    if (info.ByteState == TState::Unknown) {
      info.ByteState = TState::Counting;
      uint64_t bytes = 0;
      std::string_view text = View(entity->content);
      while (!text.empty() && bytes < Saturated) {
        size_t at = text.find('&');
        size_t end = at == std::string_view::npos ? at : text.find(';', at);
        if (end == std::string_view::npos) {
          bytes += text.size();
          break;
        }
        bytes += at;
        std::string name(text.substr(at + 1, end - at - 1));
        xmlEntityPtr inner = name.starts_with('#') ? nullptr : xmlGetDocEntity(FContext->myDoc, BAD_CAST name.c_str());
        bool expands = inner && !IsExternal(inner) && inner->etype != XML_INTERNAL_PREDEFINED_ENTITY;
        bytes += expands ? ExpansionBytes(inner) : end + 1 - at;
        text.remove_prefix(end + 1);
      }
      TEntityInfo& done = FEntities[entity];
      done.Bytes = std::min(bytes, Saturated);
      done.ByteState = TState::Known;
    }
    return FEntities[entity].Bytes;
  }

  // --- Copies of entity content

  struct TContext {
    bool PreserveSpace;
    // libxml2 parses an entity's text apart from where it is used and may
    // add namespace declarations of its own to it; those are not the
    // document's, and only an entity whose text declares namespaces keeps them.
    bool KeepDeclarations;
  };

  void EntityReference(TXMLNode* parent, const xmlChar* name, xmlEntityPtr entity, bool preserveSpace) {
    TXMLNode* reference = Add(parent, TNodeType::ntEntityRef, Name(nullptr, name));
    if (!entity) return;  // undeclared, where libxml2 lets that pass
    bool declares = entity->content && xmlStrstr(entity->content, BAD_CAST "xmlns");
    Children(reference, EntityNodes(entity), {preserveSpace, declares});
  }

  void Children(TXMLNode* parent, xmlNodePtr first, TContext context) {
    for (xmlNodePtr n = first; n; n = n->next) Child(parent, n, context);
  }

  void Child(TXMLNode* parent, xmlNodePtr n, TContext context) {
    switch (n->type) {
      case XML_ELEMENT_NODE:
        Element(parent, n, context);
        break;
      case XML_TEXT_NODE:
        if (context.PreserveSpace || !IsBlank(View(n->content)))
          AddValue(parent, TNodeType::ntText, nullptr, n->content);
        break;
      case XML_CDATA_SECTION_NODE:
        AddValue(parent, TNodeType::ntCData, nullptr, n->content);
        break;
      case XML_COMMENT_NODE:
        AddValue(parent, TNodeType::ntComment, nullptr, n->content);
        break;
      case XML_PI_NODE:
        AddValue(parent, TNodeType::ntProcessingInstr, Name(nullptr, n->name), n->content);
        break;
      case XML_ENTITY_REF_NODE: {
        xmlEntityPtr entity = xmlGetDocEntity(FContext->myDoc, n->name);
        if (entity && IsExternal(entity)) RaiseExternal(n->name);
        EntityReference(parent, n->name, entity, context.PreserveSpace);
        break;
      }
      default:
        break;  // document type, XInclude markers
    }
  }

  TXMLNode* Add(TXMLNode* parent, TNodeType type, const TXMLName* name) {
    TXMLNode* node = FDocument->NewNode(type, name);
    parent->AppendChild(node);
    return node;
  }

  void AddValue(TXMLNode* parent, TNodeType type, const TXMLName* name, const xmlChar* value) {
    Add(parent, type, name)->SetStoredValue(FDocument->Bytes().Store(View(value)));
  }

  void Element(TXMLNode* parent, xmlNodePtr n, TContext context) {
    TXMLNode* element = Add(parent, TNodeType::ntElement, Name(n->ns ? n->ns->prefix : nullptr, n->name));
    for (xmlNsPtr ns = context.KeepDeclarations ? n->nsDef : nullptr; ns; ns = ns->next) {
      TXMLNode* declaration = FDocument->NewNode(TNodeType::ntAttribute, DeclarationName(ns->prefix));
      declaration->SetStoredValue(FDocument->Bytes().Store(Expand(View(ns->href), 0)));
      element->AppendAttribute(declaration);
    }
    for (xmlAttrPtr a = n->properties; a; a = a->next) {
      TXMLNode* attribute = FDocument->NewNode(TNodeType::ntAttribute, Name(a->ns ? a->ns->prefix : nullptr, a->name));
      attribute->SetStoredValue(FDocument->Bytes().Store(AttributeValue(a)));
      element->AppendAttribute(attribute);
    }
    if (TXMLNode* space = element->FindAttribute(u"xml:space")) {
      if (space->Value() == "preserve") context.PreserveSpace = true;
      if (space->Value() == "default") context.PreserveSpace = false;
    }
    if (FDocument->IsTextContentElement(View(n->name))) context.PreserveSpace = true;
    Children(element, n->children, context);
  }

  // An attribute's value (of an element inside an entity) with its entity
  // references replaced.
  std::string AttributeValue(xmlAttrPtr attribute) {
    std::string value;
    for (xmlNodePtr n = attribute->children; n; n = n->next) {
      if (n->type == XML_TEXT_NODE && n->content) {
        value += View(n->content);
      } else if (n->type == XML_ENTITY_REF_NODE) {
        value += Normalized(ExpandEntity(View(n->name), 0));
      }
    }
    return value;
  }

  // --- Text with references replaced

  // Attribute-value normalisation of an entity's text: white space becomes
  // blanks.
  static std::string Normalized(std::string text) {
    for (char& c : text)
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
  }

  // An attribute value (normalized) or namespace name of the document as
  // libxml2 hands it over: character references replaced except "&#38;",
  // entity references kept.
  std::string_view Value(std::string_view raw, bool normalize) {
    if (raw.find('&') == std::string_view::npos) return FDocument->Bytes().Store(raw);
    std::string value;
    while (!raw.empty()) {
      size_t at = raw.find('&');
      size_t end = at == std::string_view::npos ? at : raw.find(';', at);
      if (end == std::string_view::npos) {
        value += raw;
        break;
      }
      value += raw.substr(0, at);
      std::string_view name = raw.substr(at + 1, end - at - 1);
      if (name.starts_with('#')) {
        value += CharacterReference(name);
      } else {
        std::string key(name);
        xmlEntityPtr entity = xmlGetDocEntity(FContext->myDoc, BAD_CAST key.c_str());
        if (entity && !IsExternal(entity) && entity->etype != XML_INTERNAL_PREDEFINED_ENTITY)
          Spend(0, ExpansionBytes(entity));
        std::string expansion = ExpandEntity(name, 0);
        value += normalize ? Normalized(std::move(expansion)) : expansion;
      }
      raw.remove_prefix(end + 1);
    }
    return FDocument->Bytes().Store(value);
  }

  // Text with entity and character references replaced, as libxml2 keeps it
  // for entity values and namespace names.
  std::string Expand(std::string_view text, int depth) {
    std::string out;
    while (!text.empty()) {
      size_t at = text.find('&');
      size_t end = at == std::string_view::npos ? at : text.find(';', at);
      if (end == std::string_view::npos) {
        out += text;
        break;
      }
      out += text.substr(0, at);
      std::string_view name = text.substr(at + 1, end - at - 1);
      out += name.starts_with('#') ? CharacterReference(name) : ExpandEntity(name, depth);
      text.remove_prefix(end + 1);
    }
    return out;
  }

  static std::string CharacterReference(std::string_view name) {
    bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    std::string digits(name.substr(hex ? 2 : 1));
    unsigned long code = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    xmlChar buffer[8] = {};
    int length = code > 0 && code <= 0x10FFFF ? xmlCopyChar(0, buffer, int(code)) : 0;
    return std::string(reinterpret_cast<const char*>(buffer), size_t(length));
  }

  std::string ExpandEntity(std::string_view name, int depth) {
    // libxml2 keeps nesting of entities far below this.
    constexpr int MaxEntityDepth = 40;
    if (depth > MaxEntityDepth) throw EXMLDocError(u"Entities nested too deeply");
    std::string key(name);
    xmlEntityPtr entity = xmlGetDocEntity(FContext->myDoc, BAD_CAST key.c_str());
    if (!entity) return "&" + key + ";";  // an undeclared name stays as written
    if (IsExternal(entity)) RaiseExternal(entity->name);
    if (entity->etype == XML_INTERNAL_PREDEFINED_ENTITY) return std::string(View(entity->content));
    return Expand(View(entity->content), depth + 1);
  }

  TXMLDocument* FDocument;
  xmlParserCtxtPtr FContext = nullptr;
  TXMLByteSource* FSource = nullptr;
  bool FReadAll = false;
  std::vector<TLevel> FLevels;
  // Text (or a CDATA section) read since the last other event.
  std::string FText;
  bool FTextIsCData = false;
  bool FHasText = false;
  std::exception_ptr FFailure;
  std::string FNameBytes;
  TCachedName FNameCache[NameCacheSize];
  std::unordered_map<xmlEntityPtr, TEntityInfo> FEntities;
  uint64_t FAllowedBytes;
  uint64_t FSpentNodes = 0;
  uint64_t FSpentBytes = 0;
};

// --- Handlers

void OnStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                    int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                    const xmlChar** attributes) {
  TLoader* loader = TLoader::Of(context);
  if (!loader)
    return Defaults.startElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                                   defaultedCount, attributes);
  // Attributes defaulted by the document type are not the document's.
  loader->Guard([&] {
    loader->StartElement(localName, prefix, namespaceCount, namespaces, attributeCount - defaultedCount, attributes);
  });
}

// libxml2's own document is where a document type keeps its declarations;
// the load makes it only when a document type begins, so that a document
// without one costs none.
void OnStartDocument(void* context) {
  TLoader* loader = TLoader::Of(context);
  if (!loader) return Defaults.startDocument(context);
  loader->StopReadingAtEnd();
}

void OnInternalSubset(void* context, const xmlChar* name, const xmlChar* externalID, const xmlChar* systemID) {
  if (!static_cast<xmlParserCtxtPtr>(context)->myDoc) Defaults.startDocument(context);
  Defaults.internalSubset(context, name, externalID, systemID);
}

void OnEndElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
  TLoader* loader = TLoader::Of(context);
  if (!loader) return Defaults.endElementNs(context, localName, prefix, uri);
  loader->Guard([&] { loader->EndElement(); });
}

void OnCharacters(void* context, const xmlChar* text, int length) {
  TLoader* loader = TLoader::Of(context);
  if (!loader) return Defaults.characters(context, text, length);
  loader->Guard([&] { loader->Characters(reinterpret_cast<const char*>(text), size_t(length), false); });
}

void OnIgnorableWhitespace(void* context, const xmlChar* text, int length) {
  TLoader* loader = TLoader::Of(context);
  if (!loader) return Defaults.ignorableWhitespace(context, text, length);
  loader->Guard([&] { loader->Characters(reinterpret_cast<const char*>(text), size_t(length), false); });
}

void OnCData(void* context, const xmlChar* text, int length) {
  TLoader* loader = TLoader::Of(context);
  if (!loader) return Defaults.cdataBlock(context, text, length);
  loader->Guard([&] { loader->Characters(reinterpret_cast<const char*>(text), size_t(length), true); });
}

// Comments and processing instructions of the document type declaration
// belong to it, not to the document.
bool InDocumentType(void* context) { return static_cast<xmlParserCtxtPtr>(context)->inSubset != 0; }

void OnComment(void* context, const xmlChar* text) {
  TLoader* loader = TLoader::Of(context);
  if (!loader || InDocumentType(context)) return Defaults.comment(context, text);
  loader->Guard([&] { loader->Leaf(TNodeType::ntComment, nullptr, View(text)); });
}

void OnProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data) {
  TLoader* loader = TLoader::Of(context);
  if (!loader || InDocumentType(context)) return Defaults.processingInstruction(context, target, data);
  loader->Guard([&] { loader->Leaf(TNodeType::ntProcessingInstr, loader->TargetName(target), View(data)); });
}

void OnReference(void* context, const xmlChar* name) {
  TLoader* loader = TLoader::Of(context);
  if (!loader) return Defaults.reference(context, name);
  loader->Guard([&] { loader->Reference(name); });
}

void InstallHandlers(xmlSAXHandler& handlers) {
  handlers.startDocument = OnStartDocument;
  handlers.internalSubset = OnInternalSubset;
  handlers.startElementNs = OnStartElement;
  handlers.endElementNs = OnEndElement;
  handlers.characters = OnCharacters;
  handlers.ignorableWhitespace = OnIgnorableWhitespace;
  handlers.cdataBlock = OnCData;
  handlers.comment = OnComment;
  handlers.processingInstruction = OnProcessingInstruction;
  handlers.reference = OnReference;
  handlers.serror = CollectError;
}

}  // namespace

// ---------------------------------------------------------------------------
// Document

IXMLDocumentPtr NewXMLDocument() { return IXMLDocumentPtr(System::New<TXMLDocument>()); }

TXMLDocument::TXMLDocument() : FDocumentNode(NewNode(TNodeType::ntDocument, nullptr)), FFirstNode(FDocumentNode) {}

void TXMLDocument::Reset() {
  // A load builds a document node of its own, leaving the first one bare,
  // which then serves again with the store's first block.
  if (FFirstNode->Children().empty() && FFirstNode->Attributes().empty()) {
    FNodes.Rollback(1);
  } else {
    FNodes.Rollback(0);
    FFirstNode = NewNode(TNodeType::ntDocument, nullptr);
  }
  FDocumentNode = FFirstNode;
  FBytes.Reset();
}

TXMLDocument::~TXMLDocument() = default;

System::HRESULT TXMLDocument::QueryInterface(const System::TGUID& iid, void** obj) {
  return TInterfacedObject::QueryInterface(iid, obj);
}

IXMLNodePtr TXMLDocument::GetDocumentElement() {
  for (TXMLNode* child : FDocumentNode->Children())
    if (child->Type() == TNodeType::ntElement) return child->AsPtr();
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
  TXMLNode* element = NewNode(TNodeType::ntElement, FNames.Intern(tagName));
  if (!namespaceURI.empty()) element->DeclareNamespace(element->GetPrefix(), namespaceURI);
  return element->AsPtr();
}

TXMLNode* TXMLDocument::Adopt(TXMLNode* node) { return node->Document() == this ? node : ImportCopy(node); }

TXMLNode* TXMLDocument::ImportCopy(TXMLNode* node) {
  TXMLNode* copy = NewNode(node->Type(), node->Name() ? FNames.Intern(node->Name()->Text) : nullptr);
  copy->SetStoredValue(FBytes.Store(node->Value()));
  for (TXMLNode* attribute : node->Attributes()) copy->AppendAttribute(ImportCopy(attribute));
  for (TXMLNode* child : node->Children()) copy->AppendChild(ImportCopy(child));
  return copy;
}

void TXMLDocument::ParseSource(TXMLByteSource& source, uint64_t size, bool forceUTF8) {
  // Built aside, so that a refused document leaves this one as it was.
  size_t nodes = FNodes.Count();
  TXMLByteStore::TMark bytes = FBytes.Mark();
  try {
    FDocumentNode = TLoader(this, size).Run(source, forceUTF8);
  } catch (...) {
    FNodes.Rollback(nodes);
    FBytes.Rollback(bytes);
    throw;
  }
}

void TXMLDocument::Parse(const char* data, size_t size, bool forceUTF8) {
  TXMLByteSource source;
  source.Data = data;
  source.Size = size;
  ParseSource(source, size, forceUTF8);
}

void TXMLDocument::LoadFromStream(System::TStream* stream) {
  int64_t position = stream->GetPosition();
  int64_t size = std::max<int64_t>(0, stream->GetSize() - position);
  // Bytes in memory are parsed where they are.
  if (auto* memory = dynamic_cast<System::TCustomMemoryStream*>(stream)) {
    stream->Seek(0, System::TSeekOrigin::soEnd);
    Parse(reinterpret_cast<const char*>(memory->Memory()) + position, size_t(size), false);
    return;
  }
  TXMLByteSource source;
  source.Stream = stream;
  ParseSource(source, uint64_t(size), false);
}

void TXMLDocument::LoadFromFile(const String& fileName) {
  System::TFileStream stream(fileName, System::fmOpenRead | System::fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TXMLDocument::LoadFromXML(const String& xml) {
  std::string bytes = System::StringToUTF8(xml);
  Parse(bytes.data(), bytes.size(), true);
}

std::string TXMLDocument::SaveToBytes() { return WriteXML(FDocumentNode, {true, false}); }

void TXMLDocument::SaveToStream(System::TStream* stream) {
  std::string text = SaveToBytes();
  stream->WriteBuffer(text.data(), int64_t(text.size()));
}

void TXMLDocument::SaveToFile(const String& fileName) {
  // Written out before the file is opened: a refused document leaves the
  // file as it was.
  std::string text = SaveToBytes();
  System::TFileStream stream(fileName, System::fmCreate);
  stream.WriteBuffer(text.data(), int64_t(text.size()));
}

String TXMLDocument::SaveToXML() { return System::UTF8ToString(SaveToBytes()); }

}  // namespace Xml
