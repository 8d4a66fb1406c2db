// The save road of the element base: the saving veto and notification, the
// core attributes, and an element as a stand-alone XML text.
#include "svg/core/KxSVG.h"

namespace KX_SVG_NAMESPACE {

using System::String;

void TSVGElement::SaveToXML(const Xml::IXMLNodePtr& Node) {
  if (!DoOnSavingElement(this, Node)) return;
  DoSaveToXML(Node);
  DoOnSavedElement(this, Node);
}

void TSVGElement::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  // Automatic ids are the library's own and are never written.
  SaveAttrString(Node, u"id", FID, FID.empty() || System::StartsText(u"ID#", FID), true);
  SaveAttrString(Node, u"lang", FLanguage, FLanguage.empty(), true);
  SaveNodeString(Node, u"title", FTitle, FTitle.empty(), true);
  String description = FDescription ? FDescription->GetText() : String();
  while (!description.empty() && (description.back() == u'\n' || description.back() == u'\r')) description.pop_back();
  SaveNodeString(Node, u"desc", description, description.empty(), true);
  auto list = [&](const char16_t* Name, System::TStringList* List) {
    if (List)
      SaveAttrString(Node, Name, List, List->Count() == 0, true, u' ');
    else
      SaveAttrString(Node, Name, String(), true, true);
  };
  list(u"class", FClasses.get());
  list(u"requiredFeatures", FRequiredFeatures.get());
  list(u"requiredExtensions", FRequiredExtensions.get());
  list(u"systemLanguage", FSystemLanguages.get());
}

String TSVGElement::ToString() {
  Xml::IXMLDocumentPtr document = Xml::NewXMLDocument();
  String name = SVGElementTypeNames[GetSVGType()];
  if (name.empty()) name = GetSVGTypeName();
  Xml::IXMLNodePtr node = document->CreateElement(name, String());
  document->SetDocumentElement(node);
  SaveToXML(node);
  return document->SaveToXML();
}

}  // namespace KX_SVG_NAMESPACE
