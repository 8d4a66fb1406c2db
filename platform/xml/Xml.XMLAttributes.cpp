#include "platform/xml/Xml.XMLAttributes.h"

#include <typeinfo>

namespace Xml {

namespace {

TXMLNode* OwnNode(IXMLNode* Node) {
  return Node && typeid(*Node) == typeid(TXMLNode) ? static_cast<TXMLNode*>(Node) : nullptr;
}

}  // namespace

TXMLAttributeView::TXMLAttributeView(const IXMLNodePtr& Node) : FNode(Node.Get()), FStored(OwnNode(Node.Get())) {}

const TXMLNode* TXMLAttributeView::Lookup(StringView Name) { return FStored->FindAttribute(Name); }

bool TXMLAttributeView::Has(StringView Name) {
  if (FStored) return Lookup(Name) != nullptr;
  return FNode->HasAttribute(String(Name));
}

bool TXMLAttributeView::Read(StringView Name, String& Text) {
  Text.clear();
  if (FStored) {
    const TXMLNode* attribute = Lookup(Name);
    if (attribute) AppendStoredBytesTo(Text, attribute->Value());
    return attribute != nullptr;
  }
  const String name(Name);
  if (!FNode->HasAttribute(name)) return false;
  Text = FNode->GetAttribute(name);
  return true;
}

std::optional<StringView> TXMLAttributeView::Find(StringView Name) {
  String text;
  if (!Read(Name, text)) return std::nullopt;
  FTexts.push_front(std::move(text));
  return StringView(FTexts.front());
}

std::optional<std::string_view> TXMLAttributeView::FindBytes(StringView Name) {
  if (FStored) {
    const TXMLNode* attribute = Lookup(Name);
    if (!attribute) return std::nullopt;
    return attribute->Value();
  }
  const String name(Name);
  if (!FNode->HasAttribute(name)) return std::nullopt;
  std::string bytes;
  AppendStoredBytes(bytes, FNode->GetAttribute(name));
  FBytes.push_front(std::move(bytes));
  return std::string_view(FBytes.front());
}

}  // namespace Xml
