/*
 * Implements the node side of the document model and the writer that turns nodes back into UTF-8
 * XML. TXMLNodeListView shows a node's children or attributes as an IXMLNodeList by treating
 * itself as the owning TXMLNode. TXMLNode answers the IXMLNode queries from its type, interned
 * name, stored UTF-8 value and parent pointer, and hands reference counting to its document. Tree
 * edits go through AppendChild, AppendAttribute and Detach, which keep each parent pointer and the
 * parent's lists in step. WriteXML drives TWriter, which tracks namespace declarations in a scope
 * stack, escapes markup and raises EXMLDocError for characters XML 1.0 cannot hold.
 */
#include "platform/xml/Xml.XMLNode.h"

#include <algorithm>
#include <cstring>

#include "platform/xml/Xml.XMLDoc.h"

namespace Xml {

using System::HRESULT;
using System::TGUID;

namespace {

// Only IID_IInterface is answered. The reference added on success belongs to the caller; any other
// iid yields a null pointer and E_NOINTERFACE.
HRESULT AnswerIInterface(System::IInterface* self, const TGUID& iid, void** obj) {
  if (iid == System::IID_IInterface) {
    *obj = self;
    self->_AddRef();
    return System::S_OK;
  }
  *obj = nullptr;
  return System::E_NOINTERFACE;
}

bool HasName(TNodeType type) { return type == TNodeType::ntElement || type == TNodeType::ntAttribute; }

bool IsText(TNodeType type) { return type == TNodeType::ntText || type == TNodeType::ntCData; }

// The prefix a namespace declaration declares: "" for "xmlns", "p" for
// "xmlns:p"; false when the name declares nothing.
bool DeclaredPrefix(StringView attributeName, StringView& prefix) {
  if (attributeName == u"xmlns") {
    prefix = StringView();
    return true;
  }
  // substr(6) skips the six characters of "xmlns:", so "xmlns:xlink" gives "xlink". A name such as
  // "xmlnsfoo" declares nothing.
  if (attributeName.starts_with(u"xmlns:")) {
    prefix = attributeName.substr(6);
    return true;
  }
  return false;
}

// The inverse of DeclaredPrefix: "" gives "xmlns" and "p" gives "xmlns:p".
String DeclarationName(StringView prefix) { return prefix.empty() ? String(u"xmlns") : u"xmlns:" + String(prefix); }

}  // namespace

// Indexed by the enumerators' integer values, so the order must follow TNodeType exactly.
const char16_t* const NodeTypeNames[] = {
    u"ntReserved",        u"ntElement", u"ntAttribute", u"ntText",    u"ntCData",       u"ntEntityRef", u"ntEntity",
    u"ntProcessingInstr", u"ntComment", u"ntDocument",  u"ntDocType", u"ntDocFragment", u"ntNotation"};

// ntElement (value 1) picks the second entry, "ntElement".
String NodeTypeName(TNodeType type) { return NodeTypeNames[static_cast<int>(type)]; }

// ---------------------------------------------------------------------------
// Node lists

template <bool Attributes>
TXMLNode* TXMLNodeListView<Attributes>::Owner() {
  // The view is a base of TXMLNode and has no storage of its own, so the cast reaches the node
  // that owns the list.
  return static_cast<TXMLNode*>(this);
}

template <bool Attributes>
std::vector<TXMLNode*>& TXMLNodeListView<Attributes>::Items() {
  // Both instantiations sit on the same node; the template argument chooses which of its two
  // vectors is shown.
  return Attributes ? Owner()->Attributes() : Owner()->Children();
}

template <bool Attributes>
HRESULT TXMLNodeListView<Attributes>::QueryInterface(const TGUID& iid, void** obj) {
  return AnswerIInterface(this, iid, obj);
}

template <bool Attributes>
int32_t TXMLNodeListView<Attributes>::GetCount() {
  return int32_t(Items().size());
}

template <bool Attributes>
IXMLNodePtr TXMLNodeListView<Attributes>::Get(int32_t index) {
  auto& items = Items();
  // With three items, index 3 or -1 raises.
  if (index < 0 || size_t(index) >= items.size())
    throw EXMLDocError(System::Format(u"List index out of bounds (%d)", {index}));
  return items[size_t(index)]->AsPtr();
}

template <bool Attributes>
IXMLNodePtr TXMLNodeListView<Attributes>::FindNode(const String& name) {
  // Compares NodeNameView, which is the qualified name for elements and attributes, and returns
  // the first match in document order.
  for (TXMLNode* node : Items())
    if (node->NodeNameView() == name) return node->AsPtr();
  return nullptr;
}

template <bool Attributes>
int32_t TXMLNodeListView<Attributes>::Add(const IXMLNodePtr& node) {
  if (!node) throw EXMLDocError(u"Cannot add a nil node");
  // Adopt returns either the same node or a copy made in this document, so item may differ from
  // node.
  TXMLNode* owner = Owner();
  // Every IXMLNode is one of ours.
  TXMLNode* item = owner->Document()->Adopt(static_cast<TXMLNode*>(node.Get()));
  bool isAttribute = item->Type() == TNodeType::ntAttribute;
  // The attribute list takes only attributes; the child list takes neither attributes nor document
  // nodes.
  if (isAttribute != Attributes || item->Type() == TNodeType::ntDocument)
    throw EXMLDocError(u"Cannot add a " + NodeTypeName(item->Type()) + u" node here");
  if (Attributes) {
    // An attribute with the same qualified name is taken out first, and the new one goes at the
    // end rather than into its place.
    if (TXMLNode* old = owner->FindAttribute(item->NameText())) old->Detach();
    owner->AppendAttribute(item);
  } else {
    // Adding owner itself or one of its ancestors would make a cycle in the parent chain.
    if (item->IsSelfOrAncestorOf(owner)) throw EXMLDocError(u"Cannot add a node to its own subtree");
    owner->AppendChild(item);
  }
  // Both append paths put the item last, so its index is Count-1.
  return GetCount() - 1;
}

template <bool Attributes>
int32_t TXMLNodeListView<Attributes>::Remove(const IXMLNodePtr& node) {
  auto& items = Items();
  // Compares pointers, so a node of another document is never found here and the result is -1.
  auto it = std::find(items.begin(), items.end(), static_cast<TXMLNode*>(node.Get()));
  if (it == items.end()) return -1;
  // The index is taken before Detach, because Detach erases the entry from this same vector.
  int32_t index = int32_t(it - items.begin());
  (*it)->Detach();
  return index;
}

template <bool Attributes>
void TXMLNodeListView<Attributes>::Delete(const String& name) {
  for (TXMLNode* node : Items())
    if (node->NodeNameView() == name) {
      // Stops at the first match: Detach erases from the vector being iterated, which invalidates
      // the loop's iterators.
      node->Detach();
      return;
    }
}

// The members are defined only in this file, so both list kinds are instantiated here.
template class TXMLNodeListView<false>;
template class TXMLNodeListView<true>;

// ---------------------------------------------------------------------------
// Nodes

HRESULT TXMLNodeInterface::QueryInterface(const TGUID& iid, void** obj) { return AnswerIInterface(this, iid, obj); }

// Every reference to a node counts on its document, so a held node keeps the whole store and tree
// alive.
int32_t TXMLNode::_AddRef() { return FDocument->TXMLDocument::_AddRef(); }
int32_t TXMLNode::_Release() { return FDocument->TXMLDocument::_Release(); }

// The four kinds below have fixed names. Elements, attributes, entity references and processing
// instructions report their name's text.
StringView TXMLNode::NodeNameView() const {
  switch (FType) {
    case TNodeType::ntText:
      return u"#text";
    case TNodeType::ntCData:
      return u"#cdata-section";
    case TNodeType::ntComment:
      return u"#comment";
    case TNodeType::ntDocument:
      return u"#document";
    default:
      return NameText();
  }
}

String TXMLNode::GetNodeName() { return String(NodeNameView()); }

// A processing-instruction target is a name too, but only elements and attributes report a local
// name or prefix.
String TXMLNode::GetLocalName() { return HasName(FType) && FName ? String(FName->LocalName()) : String(); }

String TXMLNode::GetPrefix() { return HasName(FType) && FName ? String(FName->Prefix()) : String(); }

String TXMLNode::GetNamespaceURI() {
  // An element resolves its own prefix, where an empty prefix means the default namespace.
  if (FType == TNodeType::ntElement) return FindNamespaceURI(GetPrefix());
  if (FType != TNodeType::ntAttribute) return String();
  StringView prefix = FName->Prefix();
  // "xmlns" and any "xmlns:p" are declarations, placed in the xmlns namespace.
  if (FName->Text == u"xmlns" || prefix == u"xmlns") return XmlnsNamespaceURI;
  // An unprefixed attribute takes no default namespace; an attribute that is not on an element has
  // nothing to look up.
  if (prefix.empty() || !FParent) return String();
  // For "xlink:href" on an element whose ancestor declares xmlns:xlink="U", this gives "U".
  return FParent->FindNamespaceURI(String(prefix));
}

String TXMLNode::GetNodeValue() {
  bool hasValue = FType == TNodeType::ntAttribute || IsText(FType) || FType == TNodeType::ntComment ||
                  FType == TNodeType::ntProcessingInstr;
  return hasValue ? StoredBytesToString(FValue) : String();
}

String TXMLNode::GetText() {
  if (FType != TNodeType::ntElement) return GetNodeValue();
  String text;
  // Only direct text and CDATA children count; text inside child elements or entity references is
  // left out.
  for (TXMLNode* child : FChildren)
    if (IsText(child->FType)) AppendStoredBytesTo(text, child->FValue);
  return text;
}

// ORing every code unit gives a value below 0x80 only when all units are ASCII, each of which is
// also its own UTF-8 byte; for "abc" the OR is 0x63. An empty value takes the general path, where
// CopyValue clears the storage.
void TXMLNode::SetValue(StringView value) {
  // Most values are ASCII: narrowed straight into their own storage.
  char16_t high = 0;
  for (char16_t c : value) high |= c;
  if (high < 0x80 && !value.empty()) {
    auto owned = std::make_unique_for_overwrite<char[]>(value.size());
    for (size_t i = 0; i < value.size(); ++i) owned[i] = char(value[i]);
    // FValue is set before the move, but moving the unique_ptr leaves its buffer where it is, so
    // the view stays valid.
    FValue = std::string_view(owned.get(), value.size());
    FOwnedValue = std::move(owned);
    return;
  }
  std::string bytes;
  // Non-ASCII text is encoded to UTF-8 first and then copied into storage owned by the node.
  AppendStoredBytes(bytes, value);
  CopyValue(bytes);
}

void TXMLNode::CopyValue(std::string_view bytes) {
  // An empty value releases any owned buffer and leaves an empty view.
  if (bytes.empty()) {
    FOwnedValue.reset();
    FValue = std::string_view();
    return;
  }
  auto owned = std::make_unique_for_overwrite<char[]>(bytes.size());
  std::memcpy(owned.get(), bytes.data(), bytes.size());
  FValue = std::string_view(owned.get(), bytes.size());
  FOwnedValue = std::move(owned);
}

void TXMLNode::SetText(const String& value) {
  // A node that is not an element simply takes the value.
  if (FType != TNodeType::ntElement) {
    SetValue(value);
    return;
  }
  while (!FChildren.empty()) FChildren.back()->Detach();
  // An empty value leaves the element with no children at all, not with an empty text node.
  if (!value.empty()) {
    TXMLNode* text = FDocument->NewNode(TNodeType::ntText, nullptr);
    text->SetValue(value);
    AppendChild(text);
  }
}

bool TXMLNode::IsTextElement() {
  return FType == TNodeType::ntElement && FChildren.size() == 1 && IsText(FChildren[0]->FType);
}

IXMLNodePtr TXMLNode::GetParentNode() {
  // AppendAttribute sets FParent on attributes too, but per the interface they report no parent.
  if (FType == TNodeType::ntAttribute || !FParent) return nullptr;
  return FParent->AsPtr();
}

IXMLDocumentPtr TXMLNode::GetOwnerDocument() { return IXMLDocumentPtr(FDocument); }

TXMLNode* TXMLNode::FindAttribute(StringView name) const {
  for (TXMLNode* attribute : FAttributes)
    if (attribute->NameText() == name) return attribute;
  return nullptr;
}

TXMLNode* TXMLNode::FindAttributeNS(StringView localName, StringView namespaceURI) {
  for (TXMLNode* attribute : FAttributes)
    if (attribute->FName->LocalName() == localName && attribute->GetNamespaceURI() == namespaceURI) return attribute;
  return nullptr;
}

bool TXMLNode::HasAttribute(const String& localName, const String& namespaceURI) {
  return FindAttributeNS(localName, namespaceURI) != nullptr;
}

String TXMLNode::GetAttribute(const String& name) {
  TXMLNode* attribute = FindAttribute(name);
  return attribute ? StoredBytesToString(attribute->FValue) : String();
}

String TXMLNode::GetAttributeNS(const String& localName, const String& namespaceURI) {
  TXMLNode* attribute = FindAttributeNS(localName, namespaceURI);
  return attribute ? StoredBytesToString(attribute->FValue) : String();
}

void TXMLNode::SetAttribute(const String& name, const String& value) {
  if (FType != TNodeType::ntElement) throw EXMLDocError(u"Only elements have attributes");
  // An existing attribute keeps its position and only its value changes; a new one is interned and
  // appended last.
  TXMLNode* attribute = FindAttribute(name);
  if (!attribute) {
    attribute = FDocument->NewNode(TNodeType::ntAttribute, FDocument->Names().Intern(name));
    AppendAttribute(attribute);
  }
  attribute->SetValue(value);
}

String TXMLNode::FindNamespaceURI(const String& prefix) {
  // The xml and xmlns prefixes are bound by XML Namespaces and are never looked up.
  if (prefix == u"xml") return XmlNamespaceURI;
  if (prefix == u"xmlns") return XmlnsNamespaceURI;
  String name = DeclarationName(prefix);
  // The nearest node up the parent chain that carries the declaration wins. Its value is returned
  // even when empty, as with xmlns="".
  for (TXMLNode* node = this; node; node = node->FParent)
    if (TXMLNode* declaration = node->FindAttribute(name)) return StoredBytesToString(declaration->FValue);
  return String();
}

// A declaration is stored as an ordinary attribute, so it replaces an earlier declaration of the
// same prefix on this element.
void TXMLNode::DeclareNamespace(const String& prefix, const String& uri) { SetAttribute(DeclarationName(prefix), uri); }

IXMLNodePtr TXMLNode::AddChild(const String& tagName, const String& namespaceURI) {
  if (FType != TNodeType::ntElement && FType != TNodeType::ntDocument)
    throw EXMLDocError(u"Cannot add a child to a " + NodeTypeName(FType) + u" node");
  TXMLNode* child = FDocument->NewNode(TNodeType::ntElement, FDocument->Names().Intern(tagName));
  // The child is appended before the lookup so that it sees its new ancestors' declarations.
  AppendChild(child);
  String prefix = child->GetPrefix();
  // An unprefixed element without namespace under a default namespace must
  // say so, or it would be read back in that namespace.
  if (child->FindNamespaceURI(prefix) != namespaceURI && !(namespaceURI.empty() && !prefix.empty()))
    child->DeclareNamespace(prefix, namespaceURI);
  return child->AsPtr();
}

String TXMLNode::GetXML() { return System::UTF8ToString(WriteXML(this, {false, true})); }

void TXMLNode::AppendChild(TXMLNode* child) {
  // Detaching first keeps a node in at most one list; a child already here moves to the end.
  child->Detach();
  child->FParent = this;
  FChildren.push_back(child);
}

void TXMLNode::AppendAttribute(TXMLNode* attribute) {
  attribute->Detach();
  attribute->FParent = this;
  FAttributes.push_back(attribute);
}

void TXMLNode::Detach() {
  if (!FParent) return;
  // Attributes and children share FParent, so the node's type chooses the list. A set FParent
  // means the node is in that list, so find reaches it.
  auto& list = FType == TNodeType::ntAttribute ? FParent->FAttributes : FParent->FChildren;
  list.erase(std::find(list.begin(), list.end(), this));
  FParent = nullptr;
}

bool TXMLNode::IsSelfOrAncestorOf(const TXMLNode* other) const {
  // Walks up from other, so the cost is the depth of other.
  for (const TXMLNode* node = other; node; node = node->FParent)
    if (node == this) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Writer

namespace {

using TScope = std::vector<std::pair<String, std::string_view>>;  // prefix, URI; the last entry for a prefix wins

// Searches from the end so the innermost declaration of a prefix is found.
const std::string_view* ScopeURI(const TScope& scope, StringView prefix) {
  for (auto it = scope.rbegin(); it != scope.rend(); ++it)
    if (it->first == prefix) return &it->second;
  return nullptr;
}

// What holds a value the writer refuses, for its message.
String Holder(TXMLNode* node, StringView attributeName) {
  if (!attributeName.empty()) return u"The value of attribute \"" + String(attributeName) + u"\"";
  switch (node->Type()) {
    case TNodeType::ntComment:
      return u"A comment";
    case TNodeType::ntProcessingInstr:
      return u"A processing instruction";
    case TNodeType::ntCData:
      return u"A CDATA section";
    default:
      return u"A text node";
  }
}

[[noreturn]] void RaiseUnwritable(TXMLNode* node, StringView attributeName, int32_t code) {
  // %.4X pads to at least four hex digits, so code 1 prints as U+0001.
  String what = code >= 0xD800 && code <= 0xDFFF ? String(u"a lone surrogate") : String(u"the character");
  throw EXMLDocError(
      System::Format(u"%s holds %s U+%.4X, which XML 1.0 cannot hold", {Holder(node, attributeName), what, int(code)}));
}

// Bytes that may need a look: markup, control characters, and the lead
// bytes of U+D000..U+DFFF and U+F000..U+FFFF.
constexpr bool NeedsLook(uint8_t c, bool inAttribute) {
  // In UTF-8, 0xED leads the three-byte forms of U+D000..U+DFFF (surrogates included) and 0xEF
  // those of U+F000..U+FFFF (U+FFFE and U+FFFF included). Attributes are written in double quotes,
  // so only '"' needs escaping there.
  return c < 0x20 || c == '&' || c == '<' || c == '>' || c == 0xED || c == 0xEF || (inAttribute && c == '"');
}

// NeedsLook as tables, for text and for attribute values.
struct TLookTables {
  bool Text[256];
  bool Attribute[256];
};

// Built at compile time so Escaped needs one table lookup per byte.
constexpr TLookTables LookTables = [] {
  TLookTables tables{};
  for (int c = 0; c < 256; ++c) {
    tables.Text[c] = NeedsLook(uint8_t(c), false);
    tables.Attribute[c] = NeedsLook(uint8_t(c), true);
  }
  return tables;
}();

// The code of a character XML cannot hold that starts at bytes[i] (a
// control character, a surrogate, U+FFFE or U+FFFF), or -1.
int32_t Unwritable(std::string_view bytes, size_t i) {
  auto c = uint8_t(bytes[i]);
  // Tab, LF and CR are allowed; any other C0 control is returned as its own code.
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r' ? -1 : c;
  if ((c == 0xED || c == 0xEF) && i + 2 < bytes.size()) {
    // ED A0 80 decodes to 0xD800, a surrogate; EF BF BE decodes to 0xFFFE. A sequence cut short
    // before two continuation bytes gives -1.
    int32_t code = ((c & 0x0F) << 12) | ((uint8_t(bytes[i + 1]) & 0x3F) << 6) | (uint8_t(bytes[i + 2]) & 0x3F);
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) return code;
  }
  return -1;
}

class TWriter {
public:
  void Node(TXMLNode* node, int level, TScope& scope, bool indent) {
    // Document types, entities and the other kinds write nothing.
    switch (node->Type()) {
      case TNodeType::ntElement:
        Element(node, level, scope, indent);
        break;
      case TNodeType::ntText:
        Escaped(node->Value(), node, StringView());
        break;
      case TNodeType::ntCData:
        CData(node);
        break;
      case TNodeType::ntComment:
        FOut += "<!--";
        // "a--b" is written as "a- -b", and a trailing "-" gains a blank so that it does not run
        // into "-->".
        Checked(Separated(node->Value(), '-', '-', true), node);
        FOut += "-->";
        break;
      case TNodeType::ntProcessingInstr:
        FOut += "<?";
        FOut += node->Name()->Bytes;
        if (!node->Value().empty()) {
          FOut += ' ';
          // "a?>b" becomes "a? >b". A trailing "?" needs no blank, because the closing "?>" still
          // ends the instruction where it should.
          Checked(Separated(node->Value(), '?', '>', false), node);
        }
        FOut += "?>";
        break;
      case TNodeType::ntEntityRef:  // written as its expansion
        // Children of an entity reference are written without indentation, since layout added
        // there would become text.
        for (TXMLNode* child : node->Children()) Node(child, level, scope, false);
        break;
      default:
        break;
    }
  }

  // Declarations in force above node that it does not make itself.
  void Declare(TScope inherited) { FExtra = std::move(inherited); }

  std::string& Out() { return FOut; }

private:
  void Element(TXMLNode* node, int level, TScope& scope, bool indent) {
    size_t scopeSize = scope.size();
    const std::string_view name = node->Name()->Bytes;
    FOut += '<';
    FOut += name;
    for (auto& [prefix, uri] : std::exchange(FExtra, {})) {
      String declaration = DeclarationName(prefix);
      // A declaration the element makes itself takes precedence over the inherited one.
      if (node->FindAttribute(declaration)) continue;
      std::string bytes;
      AppendStoredBytes(bytes, declaration);
      Attribute(node, declaration, bytes, uri);
      scope.emplace_back(prefix, uri);
    }
    for (TXMLNode* attribute : node->Attributes()) {
      StringView prefix;
      if (DeclaredPrefix(attribute->NameText(), prefix)) {
        const std::string_view* inForce = ScopeURI(scope, prefix);
        // When a parent declares xmlns:a="U", a child repeating xmlns:a="U" is dropped. So is
        // xmlns="" when no default namespace is in force.
        if (inForce ? *inForce == attribute->Value() : attribute->Value().empty()) continue;  // repeated
        scope.emplace_back(String(prefix), attribute->Value());
      }
      Attribute(node, attribute->NameText(), attribute->Name()->Bytes, attribute->Value());
    }
    auto& children = node->Children();
    if (children.empty()) {
      FOut += "/>";
    } else {
      FOut += '>';
      // Inside an element whose blank text is content, added layout would
      // read back as content.
      bool indentChildren = indent && !PreservesSpace(node) && OnlyMarkup(children) &&
                            !node->Document()->IsTextContentElement(name.substr(name.find(':') + 1));
      for (TXMLNode* child : children) {
        if (indentChildren) NewLine(level + 1);
        Node(child, level + 1, scope, indentChildren);
      }
      if (indentChildren) NewLine(level);
      FOut += "</";
      FOut += name;
      FOut += '>';
    }
    // Declarations made in this element go out of scope, so siblings do not see them.
    scope.resize(scopeSize);
  }

  static bool OnlyMarkup(const std::vector<TXMLNode*>& children) {
    return std::all_of(children.begin(), children.end(), [](TXMLNode* c) {
      TNodeType t = c->Type();
      return t == TNodeType::ntElement || t == TNodeType::ntComment || t == TNodeType::ntProcessingInstr;
    });
  }

  static bool PreservesSpace(TXMLNode* node) {
    TXMLNode* attribute = node->FindAttribute(u"xml:space");
    return attribute && attribute->Value() == "preserve";
  }

  void NewLine(int level) {
    FOut += '\n';
    // Two spaces per level.
    FOut.append(size_t(level) * 2, ' ');
  }

  void Attribute(TXMLNode* element, StringView name, std::string_view nameBytes, std::string_view value) {
    FOut += ' ';
    FOut += nameBytes;
    FOut += "=\"";
    Escaped(value, element, name);
    FOut += '"';
  }

  void CData(TXMLNode* node) {
    // "]]>" cannot stand inside a section: it is split over two.
    std::string_view value = node->Value();
    FOut += "<![CDATA[";
    // "a]]>b" is written as "<![CDATA[a]]]]><![CDATA[>b]]>": the first section holds "a]]" and the
    // second ">b".
    for (size_t at; (at = value.find("]]>")) != std::string_view::npos; value.remove_prefix(at + 3)) {
      Checked(value.substr(0, at), node);
      FOut += "]]]]><![CDATA[>";
    }
    Checked(value, node);
    FOut += "]]>";
  }

  // Value with a blank between every First and a Second that follows it
  // (and after a First at the end when AtEnd), so that text read back from
  // a comment ("--") or a processing instruction ("?>") cannot end it
  // early: the saved document always reads again.
  static std::string Separated(std::string_view value, char First, char Second, bool AtEnd) {
    std::string mended;
    mended.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
      mended += value[i];
      if (value[i] == First && (i + 1 < value.size() ? value[i + 1] == Second : AtEnd)) mended += ' ';
    }
    return mended;
  }

  // Text that stands as written (comments, processing instructions, CDATA):
  // only its characters are checked.
  void Checked(std::string_view value, TXMLNode* node) {
    // Markup characters are not escaped here; only the bytes NeedsLook flags are decoded and
    // checked.
    for (size_t i = 0; i < value.size(); ++i)
      if (NeedsLook(uint8_t(value[i]), false))
        if (int32_t code = Unwritable(value, i); code >= 0) RaiseUnwritable(node, StringView(), code);
    FOut += value;
  }

  // Text (attributeName empty) or the value of an attribute of node, with
  // markup and the characters that attribute-value normalisation would
  // change escaped.
  void Escaped(std::string_view value, TXMLNode* node, StringView attributeName) {
    bool inAttribute = !attributeName.empty();
    const bool* needsLook = inAttribute ? LookTables.Attribute : LookTables.Text;
    size_t run = 0;
    // Unflagged runs are copied in bulk. Valid multibyte characters are written through the
    // default branch, and their continuation bytes follow in later runs.
    for (size_t i = 0, n = value.size(); i < n; ++i) {
      char c = value[i];
      if (!needsLook[uint8_t(c)]) continue;
      FOut.append(value.data() + run, i - run);
      run = i + 1;
      switch (c) {
        case '&':
          FOut += "&amp;";
          break;
        case '<':
          FOut += "&lt;";
          break;
        case '>':
          FOut += "&gt;";
          break;
        case '"':
          FOut += "&quot;";
          break;
        case '\r':
          // Parsers turn a literal CR into LF, so CR is kept as a character reference in text and
          // in attributes.
          FOut += "&#13;";
          break;
        case '\n':
          // In attributes, normalisation would turn LF and tab into spaces, so they are escaped
          // there.
          FOut += inAttribute ? "&#10;" : "\n";
          break;
        case '\t':
          FOut += inAttribute ? "&#9;" : "\t";
          break;
        default:
          if (int32_t code = Unwritable(value, i); code >= 0) RaiseUnwritable(node, attributeName, code);
          FOut += c;
      }
    }
    FOut.append(value.data() + run, value.size() - run);
  }

  TScope FExtra;
  std::string FOut;
};

// The declarations in force at node from its ancestors, nearest last.
TScope InheritedDeclarations(TXMLNode* node) {
  std::vector<TXMLNode*> ancestors;
  for (TXMLNode* a = node->Parent(); a; a = a->Parent()) ancestors.push_back(a);
  TScope scope;
  // Runs from the root down, erasing the older entry for a prefix, so nearer declarations win.
  // With xmlns:a="U" on the root and xmlns:a="V" on the parent, the scope holds a="V".
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
    for (TXMLNode* attribute : (*it)->Attributes()) {
      StringView prefix;
      if (!DeclaredPrefix(attribute->NameText(), prefix)) continue;
      std::erase_if(scope, [&](auto& entry) { return entry.first == prefix; });
      // xmlns="" takes the default namespace away rather than declaring one.
      if (!attribute->Value().empty() || !prefix.empty()) scope.emplace_back(String(prefix), attribute->Value());
    }
  return scope;
}

}  // namespace

std::string WriteXML(TXMLNode* node, const TXMLWriteOptions& options) {
  TWriter writer;
  TScope scope;
  // A document gets the XML declaration, each top-level child on its own line at level 0, and a
  // final newline; DeclareInScope plays no part here.
  if (node->Type() == TNodeType::ntDocument) {
    writer.Out() = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    for (TXMLNode* child : node->Children()) {
      writer.Out() += '\n';
      writer.Node(child, 0, scope, options.Indent);
    }
    writer.Out() += '\n';
    return std::move(writer.Out());
  }
  // Only a lone element gets its inherited declarations, so that it parses again on its own.
  if (options.DeclareInScope && node->Type() == TNodeType::ntElement) writer.Declare(InheritedDeclarations(node));
  writer.Node(node, 0, scope, options.Indent);
  return std::move(writer.Out());
}

}  // namespace Xml
