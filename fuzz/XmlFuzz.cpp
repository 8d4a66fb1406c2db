// XML documents read by the XML layer (TXMLDocument::LoadFromStream): the
// tree is walked as the element tree walks it, written, and the text read
// again.
#include "fuzz/FuzzSupport.h"
#include "platform/rtl/System.Classes.h"
#include "platform/xml/Xml.XMLIntf.h"

using namespace System;

namespace {

// Nodes visited at most, so that a deep or wide document costs linear time.
constexpr int MaxNodes = 10000;

void Walk(const Xml::IXMLNodePtr& Node, int& Budget) {
  if (!Node || --Budget < 0) return;
  (void)Node->GetNodeName();
  (void)Node->GetLocalName();
  (void)Node->GetNamespaceURI();
  (void)Node->GetNodeValue();
  (void)Node->FindNamespaceURI(String());
  if (Node->GetNodeType() != Xml::TNodeType::ntElement) return;
  (void)Node->GetText();
  const Xml::IXMLNodeListPtr attributes = Node->GetAttributeNodes();
  for (int32_t i = 0; attributes && i < attributes->GetCount(); ++i) {
    const Xml::IXMLNodePtr attribute = attributes->Get(i);
    (void)Node->GetAttribute(attribute->GetNodeName());
    (void)Node->GetAttributeNS(attribute->GetLocalName(), attribute->GetNamespaceURI());
  }
  const Xml::IXMLNodeListPtr children = Node->GetChildNodes();
  for (int32_t i = 0; children && i < children->GetCount() && Budget > 0; ++i) Walk(children->Get(i), Budget);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  const Xml::IXMLDocumentPtr document = Xml::NewXMLDocument();
  KxFuzz::Survives("LoadFromStream", [&] {
    TPointerStream stream(Data, int64_t(Size));
    document->LoadFromStream(&stream);
  });
  KxFuzz::Survives("walk and write", [&] {
    int budget = MaxNodes;
    const Xml::IXMLNodePtr root = document->GetDocumentElement();
    Walk(root, budget);
    if (root) (void)root->GetXML();
    const String written = document->SaveToXML();
    Xml::NewXMLDocument()->LoadFromXML(written);
  });
  return 0;
}
