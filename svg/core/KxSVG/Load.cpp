// The load road of the element base: one element's core attributes (id,
// language, title, description, classes and the conditional lists).
#include "svg/core/KxSVG.h"

namespace KX_SVG_NAMESPACE {

using System::String;

namespace {

// Lists of classes and conditions are split at commas and white space.
constexpr char16_t kListSeparators[] = u", \t\r\n";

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
  const String classes = ParseAttrString(Node, u"class");
  if (FClasses || !System::Trim(classes).empty()) {
    System::TStringList* list = Strings(FClasses);
    list->BeginUpdate();
    list->Clear();
    ParseStringList(list, classes, kListSeparators);
    list->EndUpdate();
  }
  // A condition present but blank gives one empty entry, which no test
  // accepts, so the element is not drawn.
  auto condition = [&](const char16_t* Name, System::TObjectPtr<System::TStringList>& List) {
    if (!List && !Node->HasAttribute(Name)) return;
    ParseRequiredStringList(Node, Name, Strings(List), kListSeparators);
  };
  condition(u"requiredFeatures", FRequiredFeatures);
  condition(u"requiredExtensions", FRequiredExtensions);
  condition(u"systemLanguage", FSystemLanguages);
}

}  // namespace KX_SVG_NAMESPACE
