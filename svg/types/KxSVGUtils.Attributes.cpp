// Keyword writers and the XML attribute readers and writers.
#include "svg/types/KxSVGUtils.Attributes.h"

#include <array>

#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Scopes.h"
#include "platform/rtl/System.UIConsts.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using Xml::IXMLNodePtr;

namespace {

// Where new child elements such as "title" go.
constexpr char16_t SVGNamespaceURI[] = u"http://www.w3.org/2000/svg";

// Appends one declaration to the node's "style" attribute.
void AppendStyleDeclaration(const IXMLNodePtr& Node, const String& Declaration) {
  // Repeated calls only add declarations and never replace one: "fill:red" followed by
  // "stroke:none" gives "fill:red; stroke:none", and a second "fill" is appended after the first.
  if (Node->HasAttribute(u"style"))
    Node->SetAttribute(u"style", Node->GetAttribute(u"style") + u"; " + Declaration);
  else
    Node->SetAttribute(u"style", Declaration);
}

}  // namespace

// ---------------------------------------------------------------------------
// Keyword writers

String SVGColorToString(TSVGColor Color) {
  // This return must come before the cache. A fresh slot holds Color 0 with empty Text, and 0
  // picks slot 0, so without it 0 would come back as ''.
  if (Color == 0) return u"#000000";
  // A document uses few colours many times over: the texts made last are
  // kept, by colour.
  struct TRecent {
    TSVGColor Color = 0;
    String Text;
  };
  // thread_local gives each thread its own 64 slots, so the cache needs no lock.
  thread_local std::array<TRecent, 64> recent;
  // The low six bits of the XOR of the four bytes pick the slot. For example, 0xFF0000FF gives
  // FF^00^00^FF = 0, which is slot 0. Colours that share a slot replace each other.
  TRecent& slot = recent[(Color ^ (Color >> 8) ^ (Color >> 16) ^ (Color >> 24)) % recent.size()];
  // A slot remembers one colour only, so a hit needs the whole 32-bit value to match.
  if (slot.Color == Color) return slot.Text;
  String text = System::LowerCase(System::AlphaColorToString(Color));
  // "#aarrggbb": the alpha digits go.
  if (!text.empty() && text[0] == u'#') text.erase(1, 2);
  slot.Text = text;
  slot.Color = Color;
  return text;
}

// ---------------------------------------------------------------------------
// Readers

// An absent attribute reads as empty.
String ParseAttrString(const IXMLNodePtr& Node, const String& Name) { return Node->GetAttribute(Name); }

String ParseAttrString(const IXMLNodePtr& Node, const String& Name, const String& Default,
                       const String& NamespacePrefix) {
  String namespaceURI;
  if (!NamespacePrefix.empty()) {
    namespaceURI = Node->FindNamespaceURI(NamespacePrefix);
    // The prefix has no declaration in scope.
    if (namespaceURI.empty()) {
      const String qualified = NamespacePrefix + u":" + Name;
      return Node->HasAttribute(qualified) ? Node->GetAttribute(qualified) : Default;
    }
  }
  // With an empty prefix, namespaceURI stays empty, so Name is looked up in no namespace.
  return Node->HasAttribute(Name, namespaceURI) ? Node->GetAttributeNS(Name, namespaceURI) : Default;
}

String ParseString(const IXMLNodePtr& Node, const String& Name, const String& Default) {
  // Only the first child with that name counts; a null result means there is none.
  const IXMLNodePtr child = Node->GetChildNodes()->FindNode(Name);
  return child ? child->GetText() : Default;
}

// ---------------------------------------------------------------------------
// Writers

bool SaveAttrString(const IXMLNodePtr& Node, const String& Name, const String& Value, bool IsDefault,
                    bool RemoveDefault) {
  if (!IsDefault) {
    Node->SetAttribute(Name, Value);
    return true;
  }
  // The return is false even when an attribute was removed: the result reports writing only.
  if (RemoveDefault && Node->HasAttribute(Name)) Node->GetAttributeNodes()->Delete(Name);
  return false;
}

bool SaveAttrString(const IXMLNodePtr& Node, const String& Name, System::TStrings* Strings, bool IsDefault,
                    bool RemoveDefault, System::Char Delimiter) {
  String value;
  if (!IsDefault) {
    // Joined with Delimiter for the time of the call: the caller's list
    // keeps its own.
    const System::Char own = Strings->GetDelimiter();
    Strings->SetDelimiter(Delimiter);
    // The scope exit puts the caller's delimiter back even if GetDelimitedText raises.
    System::TScopeExit restore([Strings, own] { Strings->SetDelimiter(own); });
    value = Strings->GetDelimitedText();
  }
  // For a default, value stays empty and only serves the removal path.
  return SaveAttrString(Node, Name, value, IsDefault, RemoveDefault);
}

bool SaveNodeString(const IXMLNodePtr& Node, const String& Name, const String& Value, bool IsDefault,
                    bool RemoveDefault) {
  const Xml::IXMLNodeListPtr children = Node->GetChildNodes();
  if (!IsDefault) {
    IXMLNodePtr child = children->FindNode(Name);
    // A new child is put in the SVG namespace, not in the namespace of the node.
    if (!child) child = Node->AddChild(Name, SVGNamespaceURI);
    child->SetText(Value);
    return true;
  }
  if (RemoveDefault)
    if (const IXMLNodePtr child = children->FindNode(Name)) children->Remove(child);
  return false;
}

bool SaveStyleProperty(const IXMLNodePtr& Node, TSVGStyleProperty Prop, String Value, const String& Default,
                       bool AsStyle, bool IsInherit, bool SkipDefault) {
  const bool notInherited = SVGNonInheritedStyleProperties.Contains(Prop);
  if (IsInherit) {
    // An inherited property inherits without being told.
    if (!notInherited) return false;
    const String name = SVGStylePropertyNames[Prop];
    if (AsStyle)
      AppendStyleDeclaration(Node, name + u":inherit");
    else
      Node->SetAttribute(name, u"inherit");
    return true;
  }
  // After this, an empty fill-like value compares equal to Default, so the next line can skip it.
  if (Default == u"none" && Value.empty()) Value = u"none";
  // An inherited property's default is still written, because writing it stops inheritance from
  // the parent.
  if (SkipDefault && notInherited && Value == Default) return false;
  const String name = SVGStylePropertyNames[Prop];
  if (AsStyle)
    AppendStyleDeclaration(Node, name + u":" + Value);
  else
    SaveAttrString(Node, name, Value, false, SkipDefault);
  return true;
}

}  // namespace KX_SVG_NAMESPACE
