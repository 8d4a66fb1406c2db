// One view of a node's attributes, whichever implementation of IXMLNode
// holds them: the layer's own nodes are read in place, from the bytes they
// keep; any other node is asked through the interface.
#pragma once

#include <cstdint>
#include <forward_list>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/rtl/System.Generics.h"
#include "platform/xml/KxPlatformXmlExport.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "platform/xml/Xml.XMLNode.h"
#include "platform/xml/Xml.XMLStore.h"

namespace Xml {

// The node stays the caller's: a view lives within the caller's hold on it.
class KX_XML_API TXMLAttributeView {
public:
  explicit TXMLAttributeView(const IXMLNodePtr& Node)
      : FNode(Node.Get()),
        FStored(FNode && typeid(*FNode) == typeid(TXMLNode) ? static_cast<TXMLNode*>(FNode) : nullptr) {}
  TXMLAttributeView(const TXMLAttributeView&) = delete;
  TXMLAttributeView& operator=(const TXMLAttributeView&) = delete;

  // Whether the node has the attribute of that qualified name as written
  // ("xlink:href").
  bool Has(StringView Name) { return FStored ? Lookup(Name) != nullptr : HasForeign(Name); }
  // The attribute's text as GetAttribute gives it; nothing when the node
  // has no such attribute. The text lives as long as the view.
  std::optional<StringView> Find(StringView Name);
  // The same into Text, replacing what it held ('' when absent, false).
  bool Read(StringView Name, String& Text) {
    if (!FStored) return ReadForeign(Name, Text);
    Text.clear();
    const TXMLNode* attribute = Lookup(Name);
    if (attribute) AppendStoredBytesTo(Text, attribute->Value());
    return attribute != nullptr;
  }
  // The attribute's value as stored bytes (Xml.XMLStore.h); nothing when
  // absent. The bytes live as long as the view.
  std::optional<std::string_view> FindBytes(StringView Name) {
    if (!FStored) return FindForeignBytes(Name);
    const TXMLNode* attribute = Lookup(Name);
    return attribute ? std::optional<std::string_view>(attribute->Value()) : std::nullopt;
  }

  // How many attributes the node has.
  int32_t Count() { return FStored ? int32_t(FStored->Attributes().size()) : FNode->GetAttributeNodes()->GetCount(); }

  // One attribute met by ForEach.
  class TAttribute {
  public:
    // The name without prefix, and its System::HashString.
    StringView LocalName;
    int32_t LocalHash = 0;
    // Appends the value's text to Text.
    void AppendValueTo(String& Text) const {
      if (FStored)
        AppendStoredBytesTo(Text, FStored->Value());
      else
        Text += FText;
    }

  private:
    friend class TXMLAttributeView;
    const TXMLNode* FStored = nullptr;
    String FText;
  };

  // Visit(const TAttribute&) for every attribute, in document order.
  template <class F>
  void ForEach(F&& Visit) {
    TAttribute attribute;
    if (FStored) {
      for (const TXMLNode* node : FStored->Attributes()) {
        const TXMLName* name = node->Name();
        attribute.LocalName = name ? name->LocalName() : StringView();
        attribute.LocalHash = name ? name->LocalHash : System::HashString(StringView());
        attribute.FStored = node;
        Visit(static_cast<const TAttribute&>(attribute));
      }
      return;
    }
    const IXMLNodeListPtr attributes = FNode->GetAttributeNodes();
    const int32_t count = attributes->GetCount();
    for (int32_t i = 0; i < count; ++i) {
      const IXMLNodePtr node = attributes->Get(i);
      const String name = node->GetLocalName();
      attribute.LocalName = name;
      attribute.LocalHash = System::HashString(name);
      attribute.FText = node->GetText();
      Visit(static_cast<const TAttribute&>(attribute));
    }
  }

  // The XML layer's own node, or null for another implementation.
  TXMLNode* Stored() const { return FStored; }

private:
  // The attribute of the layer's own node named Name, or null (as
  // FindAttribute, written here so that a lookup costs no call).
  const TXMLNode* Lookup(StringView Name) const {
    for (const TXMLNode* attribute : FStored->Attributes())
      if (attribute->NameText() == Name) return attribute;
    return nullptr;
  }
  // The same questions asked of another implementation's node.
  bool HasForeign(StringView Name);
  bool ReadForeign(StringView Name, String& Text);
  std::optional<std::string_view> FindForeignBytes(StringView Name);

  IXMLNode* FNode;
  TXMLNode* FStored;
  // Texts made for the callers, kept where they were made.
  std::forward_list<String> FTexts;
  std::forward_list<std::string> FBytes;
};

}  // namespace Xml
