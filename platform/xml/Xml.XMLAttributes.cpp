/*
 * Answers attribute questions through the IXMLNode interface for nodes of another implementation,
 * and keeps every text or byte string it hands out in a list owned by the view.
 */
#include "platform/xml/Xml.XMLAttributes.h"

namespace Xml {

bool TXMLAttributeView::HasForeign(StringView Name) { return FNode->HasAttribute(String(Name)); }

bool TXMLAttributeView::ReadForeign(StringView Name, String& Text) {
  Text.clear();
  const String name(Name);
  if (!FNode->HasAttribute(name)) return false;
  Text = FNode->GetAttribute(name);
  return true;
}

std::optional<StringView> TXMLAttributeView::Find(StringView Name) {
  String text;
  if (!Read(Name, text)) return std::nullopt;
  // A forward_list never moves its elements, so views returned by earlier calls stay valid.
  FTexts.push_front(std::move(text));
  return StringView(FTexts.front());
}

std::optional<std::string_view> TXMLAttributeView::FindForeignBytes(StringView Name) {
  const String name(Name);
  if (!FNode->HasAttribute(name)) return std::nullopt;
  std::string bytes;
  AppendStoredBytes(bytes, FNode->GetAttribute(name));
  FBytes.push_front(std::move(bytes));
  return std::string_view(FBytes.front());
}

}  // namespace Xml
