#include "platform/xml/Xml.XMLNode.h"

#include <algorithm>

#include "platform/xml/Xml.XMLDoc.h"

namespace Xml {

using System::HRESULT;
using System::TGUID;

namespace {

HRESULT AnswerIInterface(System::IInterface* self, const TGUID& iid, void** obj) {
  if (iid == System::IID_IInterface) {
    *obj = self;
    self->_AddRef();
    return System::S_OK;
  }
  *obj = nullptr;
  return System::E_NOINTERFACE;
}

// "p:name" splits into "p" and "name"; a name without colon has no prefix.
size_t PrefixEnd(const String& name) {
  size_t colon = name.find(u':');
  return colon == String::npos ? 0 : colon;
}

bool HasName(TNodeType type) { return type == TNodeType::ntElement || type == TNodeType::ntAttribute; }

// The prefix a namespace declaration declares: "" for "xmlns", "p" for
// "xmlns:p"; false when the name declares nothing.
bool DeclaredPrefix(const String& attributeName, String& prefix) {
  if (attributeName == u"xmlns") {
    prefix.clear();
    return true;
  }
  if (attributeName.starts_with(u"xmlns:")) {
    prefix = attributeName.substr(6);
    return true;
  }
  return false;
}

String DeclarationName(const String& prefix) { return prefix.empty() ? String(u"xmlns") : u"xmlns:" + prefix; }

}  // namespace

const char16_t* const NodeTypeNames[] = {
    u"ntReserved",        u"ntElement", u"ntAttribute", u"ntText",    u"ntCData",       u"ntEntityRef", u"ntEntity",
    u"ntProcessingInstr", u"ntComment", u"ntDocument",  u"ntDocType", u"ntDocFragment", u"ntNotation"};

String NodeTypeName(TNodeType type) { return NodeTypeNames[static_cast<int>(type)]; }

// ---------------------------------------------------------------------------
// Node lists

HRESULT TXMLNodeList::QueryInterface(const TGUID& iid, void** obj) { return AnswerIInterface(this, iid, obj); }
int32_t TXMLNodeList::_AddRef() { return FOwner->Document()->_AddRef(); }
int32_t TXMLNodeList::_Release() { return FOwner->Document()->_Release(); }

std::vector<TXMLNode*>& TXMLNodeList::Items() { return FAttributes ? FOwner->Attributes() : FOwner->Children(); }

int32_t TXMLNodeList::GetCount() { return int32_t(Items().size()); }

IXMLNodePtr TXMLNodeList::Get(int32_t index) {
  if (index < 0 || index >= GetCount()) throw EXMLDocError(System::Format(u"List index out of bounds (%d)", {index}));
  return IXMLNodePtr(Items()[size_t(index)]);
}

IXMLNodePtr TXMLNodeList::FindNode(const String& name) {
  for (TXMLNode* node : Items())
    if (node->GetNodeName() == name) return IXMLNodePtr(node);
  return nullptr;
}

int32_t TXMLNodeList::Add(const IXMLNodePtr& node) {
  if (!node) throw EXMLDocError(u"Cannot add a nil node");
  // Every IXMLNode is one of ours.
  TXMLNode* item = FOwner->Document()->Adopt(static_cast<TXMLNode*>(node.Get()));
  bool isAttribute = item->GetNodeType() == TNodeType::ntAttribute;
  if (isAttribute != FAttributes || item->GetNodeType() == TNodeType::ntDocument)
    throw EXMLDocError(u"Cannot add a " + NodeTypeName(item->GetNodeType()) + u" node here");
  if (FAttributes) {
    if (TXMLNode* old = FOwner->FindAttribute(item->Name())) old->Detach();
    FOwner->AppendAttribute(item);
  } else {
    if (item->IsSelfOrAncestorOf(FOwner)) throw EXMLDocError(u"Cannot add a node to its own subtree");
    FOwner->AppendChild(item);
  }
  return GetCount() - 1;
}

int32_t TXMLNodeList::Remove(const IXMLNodePtr& node) {
  auto& items = Items();
  auto it = std::find(items.begin(), items.end(), static_cast<TXMLNode*>(node.Get()));
  if (it == items.end()) return -1;
  int32_t index = int32_t(it - items.begin());
  (*it)->Detach();
  return index;
}

void TXMLNodeList::Delete(const String& name) {
  for (TXMLNode* node : Items())
    if (node->GetNodeName() == name) {
      node->Detach();
      return;
    }
}

// ---------------------------------------------------------------------------
// Nodes

TXMLNode::TXMLNode(TXMLDocument* document, TNodeType type, String name, String value)
    : FDocument(document), FType(type), FName(std::move(name)), FValue(std::move(value)) {}

HRESULT TXMLNode::QueryInterface(const TGUID& iid, void** obj) { return AnswerIInterface(this, iid, obj); }
int32_t TXMLNode::_AddRef() { return FDocument->_AddRef(); }
int32_t TXMLNode::_Release() { return FDocument->_Release(); }

String TXMLNode::GetNodeName() {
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
      return FName;
  }
}

String TXMLNode::GetLocalName() {
  if (!HasName(FType)) return String();
  size_t end = PrefixEnd(FName);
  return end == 0 ? FName : FName.substr(end + 1);
}

String TXMLNode::GetPrefix() { return HasName(FType) ? FName.substr(0, PrefixEnd(FName)) : String(); }

String TXMLNode::GetNamespaceURI() {
  if (FType == TNodeType::ntElement) return FindNamespaceURI(GetPrefix());
  if (FType != TNodeType::ntAttribute) return String();
  String prefix = GetPrefix();
  if (FName == u"xmlns" || prefix == u"xmlns") return XmlnsNamespaceURI;
  if (prefix.empty() || !FParent) return String();
  return FParent->FindNamespaceURI(prefix);
}

String TXMLNode::GetNodeValue() {
  bool hasValue = FType == TNodeType::ntAttribute || FType == TNodeType::ntText || FType == TNodeType::ntCData ||
                  FType == TNodeType::ntComment || FType == TNodeType::ntProcessingInstr;
  return hasValue ? FValue : String();
}

String TXMLNode::GetText() {
  if (FType != TNodeType::ntElement) return GetNodeValue();
  String text;
  for (TXMLNode* child : FChildren)
    if (child->FType == TNodeType::ntText || child->FType == TNodeType::ntCData) text += child->FValue;
  return text;
}

void TXMLNode::SetText(const String& value) {
  if (FType != TNodeType::ntElement) {
    FValue = value;
    return;
  }
  while (!FChildren.empty()) FChildren.back()->Detach();
  if (!value.empty()) AppendChild(FDocument->NewNode(TNodeType::ntText, String(), value));
}

bool TXMLNode::IsTextElement() {
  return FType == TNodeType::ntElement && FChildren.size() == 1 &&
         (FChildren[0]->FType == TNodeType::ntText || FChildren[0]->FType == TNodeType::ntCData);
}

IXMLNodePtr TXMLNode::GetParentNode() {
  if (FType == TNodeType::ntAttribute) return nullptr;
  return IXMLNodePtr(FParent);
}

IXMLDocumentPtr TXMLNode::GetOwnerDocument() { return IXMLDocumentPtr(FDocument); }

TXMLNode* TXMLNode::FindAttribute(const String& name) const {
  for (TXMLNode* attribute : FAttributes)
    if (attribute->FName == name) return attribute;
  return nullptr;
}

TXMLNode* TXMLNode::FindAttributeNS(const String& localName, const String& namespaceURI) {
  for (TXMLNode* attribute : FAttributes)
    if (attribute->GetLocalName() == localName && attribute->GetNamespaceURI() == namespaceURI) return attribute;
  return nullptr;
}

bool TXMLNode::HasAttribute(const String& localName, const String& namespaceURI) {
  return FindAttributeNS(localName, namespaceURI) != nullptr;
}

String TXMLNode::GetAttribute(const String& name) {
  TXMLNode* attribute = FindAttribute(name);
  return attribute ? attribute->FValue : String();
}

String TXMLNode::GetAttributeNS(const String& localName, const String& namespaceURI) {
  TXMLNode* attribute = FindAttributeNS(localName, namespaceURI);
  return attribute ? attribute->FValue : String();
}

void TXMLNode::SetAttribute(const String& name, const String& value) {
  if (FType != TNodeType::ntElement) throw EXMLDocError(u"Only elements have attributes");
  if (TXMLNode* attribute = FindAttribute(name))
    attribute->FValue = value;
  else
    AppendAttribute(FDocument->NewNode(TNodeType::ntAttribute, name, value));
}

String TXMLNode::FindNamespaceURI(const String& prefix) {
  if (prefix == u"xml") return XmlNamespaceURI;
  if (prefix == u"xmlns") return XmlnsNamespaceURI;
  String name = DeclarationName(prefix);
  for (TXMLNode* node = this; node; node = node->FParent)
    if (TXMLNode* declaration = node->FindAttribute(name)) return declaration->FValue;
  return String();
}

void TXMLNode::DeclareNamespace(const String& prefix, const String& uri) { SetAttribute(DeclarationName(prefix), uri); }

IXMLNodePtr TXMLNode::AddChild(const String& tagName, const String& namespaceURI) {
  if (FType != TNodeType::ntElement && FType != TNodeType::ntDocument)
    throw EXMLDocError(u"Cannot add a child to a " + NodeTypeName(FType) + u" node");
  TXMLNode* child = FDocument->NewNode(TNodeType::ntElement, tagName);
  AppendChild(child);
  String prefix = child->GetPrefix();
  // An unprefixed element without namespace under a default namespace must
  // say so, or it would be read back in that namespace.
  if (child->FindNamespaceURI(prefix) != namespaceURI && !(namespaceURI.empty() && !prefix.empty()))
    child->DeclareNamespace(prefix, namespaceURI);
  return IXMLNodePtr(child);
}

String TXMLNode::GetXML() { return System::UTF8ToString(WriteXML(this, {false, true})); }

void TXMLNode::AppendChild(TXMLNode* child) {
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
  auto& list = FType == TNodeType::ntAttribute ? FParent->FAttributes : FParent->FChildren;
  list.erase(std::find(list.begin(), list.end(), this));
  FParent = nullptr;
}

bool TXMLNode::IsSelfOrAncestorOf(const TXMLNode* other) const {
  for (const TXMLNode* node = other; node; node = node->FParent)
    if (node == this) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Writer

namespace {

using TScope = std::vector<std::pair<String, String>>;  // prefix, URI; the last entry for a prefix wins

const String* ScopeURI(const TScope& scope, const String& prefix) {
  for (auto it = scope.rbegin(); it != scope.rend(); ++it)
    if (it->first == prefix) return &it->second;
  return nullptr;
}

class TWriter {
public:
  void Node(TXMLNode* node, int level, TScope& scope, bool indent) {
    switch (node->GetNodeType()) {
      case TNodeType::ntElement:
        Element(node, level, scope, indent);
        break;
      case TNodeType::ntText:
        Escaped(node->Value(), false);
        break;
      case TNodeType::ntCData:
        CData(node->Value());
        break;
      case TNodeType::ntComment:
        Text(u"<!--" + node->Value() + u"-->");
        break;
      case TNodeType::ntProcessingInstr:
        Text(u"<?" + node->Name() + (node->Value().empty() ? u"" : u" " + node->Value()) + u"?>");
        break;
      case TNodeType::ntEntityRef:  // written as its expansion
        for (TXMLNode* child : node->Children()) Node(child, level, scope, false);
        break;
      default:
        break;
    }
  }

  // Declarations in force above node that it does not make itself.
  void Declare(const TScope& inherited) { FExtra = inherited; }

  std::string& Out() { return FOut; }

private:
  void Element(TXMLNode* node, int level, TScope& scope, bool indent) {
    size_t scopeSize = scope.size();
    Text(u"<" + node->Name());
    for (auto& [prefix, uri] : std::exchange(FExtra, {})) {
      if (node->FindAttribute(DeclarationName(prefix))) continue;
      Attribute(DeclarationName(prefix), uri);
      scope.emplace_back(prefix, uri);
    }
    for (TXMLNode* attribute : node->Attributes()) {
      String prefix;
      if (DeclaredPrefix(attribute->Name(), prefix)) {
        const String* inForce = ScopeURI(scope, prefix);
        if (inForce ? *inForce == attribute->Value() : attribute->Value().empty()) continue;  // repeated
        scope.emplace_back(prefix, attribute->Value());
      }
      Attribute(attribute->Name(), attribute->Value());
    }
    auto& children = node->Children();
    if (children.empty()) {
      Text(u"/>");
    } else {
      Text(u">");
      bool indentChildren = indent && !PreservesSpace(node) && OnlyMarkup(children);
      for (TXMLNode* child : children) {
        if (indentChildren) NewLine(level + 1);
        Node(child, level + 1, scope, indentChildren);
      }
      if (indentChildren) NewLine(level);
      Text(u"</" + node->Name() + u">");
    }
    scope.resize(scopeSize);
  }

  static bool OnlyMarkup(const std::vector<TXMLNode*>& children) {
    return std::all_of(children.begin(), children.end(), [](TXMLNode* c) {
      TNodeType t = c->GetNodeType();
      return t == TNodeType::ntElement || t == TNodeType::ntComment || t == TNodeType::ntProcessingInstr;
    });
  }

  static bool PreservesSpace(TXMLNode* node) {
    TXMLNode* attribute = node->FindAttribute(u"xml:space");
    return attribute && attribute->Value() == u"preserve";
  }

  void NewLine(int level) {
    FOut += '\n';
    FOut.append(size_t(level) * 2, ' ');
  }

  void Attribute(const String& name, const String& value) {
    Text(u" " + name + u"=\"");
    Escaped(value, true);
    FOut += '"';
  }

  void CData(const String& value) {
    // "]]>" cannot stand inside a section: it is split over two.
    String text = value;
    for (size_t at = 0; (at = text.find(u"]]>", at)) != String::npos; at += 15) text.replace(at, 3, u"]]]]><![CDATA[>");
    Text(u"<![CDATA[" + text + u"]]>");
  }

  void Escaped(const String& value, bool inAttribute) {
    String text;
    for (char16_t c : value) {
      switch (c) {
        case u'&':
          text += u"&amp;";
          break;
        case u'<':
          text += u"&lt;";
          break;
        case u'>':
          text += u"&gt;";
          break;
        case u'"':
          text += inAttribute ? u"&quot;" : u"\"";
          break;
        case u'\r':
          text += u"&#13;";
          break;
        case u'\n':
          text += inAttribute ? u"&#10;" : u"\n";
          break;
        case u'\t':
          text += inAttribute ? u"&#9;" : u"\t";
          break;
        default:
          text += c;
      }
    }
    Text(text);
  }

  void Text(const String& text) { FOut += System::StringToUTF8(text); }

  TScope FExtra;
  std::string FOut;
};

// The declarations in force at node from its ancestors, nearest last.
TScope InheritedDeclarations(TXMLNode* node) {
  std::vector<TXMLNode*> ancestors;
  for (TXMLNode* a = node->Parent(); a; a = a->Parent()) ancestors.push_back(a);
  TScope scope;
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
    for (TXMLNode* attribute : (*it)->Attributes()) {
      String prefix;
      if (!DeclaredPrefix(attribute->Name(), prefix)) continue;
      std::erase_if(scope, [&](auto& entry) { return entry.first == prefix; });
      // xmlns="" takes the default namespace away rather than declaring one.
      if (!attribute->Value().empty() || !prefix.empty()) scope.emplace_back(prefix, attribute->Value());
    }
  return scope;
}

}  // namespace

std::string WriteXML(TXMLNode* node, const TXMLWriteOptions& options) {
  TWriter writer;
  TScope scope;
  if (node->GetNodeType() == TNodeType::ntDocument) {
    writer.Out() = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    for (TXMLNode* child : node->Children()) {
      writer.Out() += '\n';
      writer.Node(child, 0, scope, options.Indent);
    }
    writer.Out() += '\n';
    return std::move(writer.Out());
  }
  if (options.DeclareInScope && node->GetNodeType() == TNodeType::ntElement)
    writer.Declare(InheritedDeclarations(node));
  writer.Node(node, 0, scope, options.Indent);
  return std::move(writer.Out());
}

}  // namespace Xml
