// The load road of the element base: one element's core attributes (id,
// language, title, description, classes and the conditional lists).
#include "svg/core/KxSVG.h"

namespace KX_SVG_NAMESPACE {

using System::String;

namespace {

// Fills List with the parts of Text split at commas and blanks (empty parts
// dropped), as one change.
void SplitInto(System::TStrings* List, const String& Text) {
  List->BeginUpdate();
  try {
    List->Clear();
    String part;
    for (char16_t c : Text) {
      if (c == u',' || c <= u' ') {
        if (!part.empty()) List->Add(part);
        part.clear();
      } else {
        part += c;
      }
    }
    if (!part.empty()) List->Add(part);
  } catch (...) {
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
}

}  // namespace

void TSVGElement::LoadFromXML(const Xml::IXMLNodePtr& Node) {
  BeginUpdate();
  try {
    DoOnParsingNode(this, Node);
    DoLoadFromXML(Node);
    DoOnParsedNode(this);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TSVGElement::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  if (Node->HasAttribute(u"id")) SetID(ParseAttrString(Node, u"id"));
  FLanguage = ParseAttrString(Node, u"lang");
  FTitle = ParseString(Node, u"title", ParseAttrString(Node, u"title"));
  const String description = ParseString(Node, u"desc", String());
  if (FDescription || !description.empty()) GetDescription()->SetText(description);
  // The classes are replaced, not appended to: loading an element again
  // keeps one copy of each.
  const String classes = System::Trim(ParseAttrString(Node, u"class"));
  if (FClasses || !classes.empty()) SplitInto(GetClasses(), classes);
  // A condition present but blank gives one empty entry, which no test
  // accepts, so the element is not drawn.
  auto condition = [&](const char16_t* Name, System::TObjectPtr<System::TStringList>& List) {
    if (!Node->HasAttribute(Name)) {
      if (List) List->Clear();
      return;
    }
    const String value = System::Trim(ParseAttrString(Node, Name));
    System::TStringList* list = Strings(List);
    if (value.empty()) {
      list->BeginUpdate();
      list->Clear();
      list->Add(String());
      list->EndUpdate();
    } else {
      SplitInto(list, value);
    }
  };
  condition(u"requiredFeatures", FRequiredFeatures);
  condition(u"requiredExtensions", FRequiredExtensions);
  condition(u"systemLanguage", FSystemLanguages);
}

}  // namespace KX_SVG_NAMESPACE
