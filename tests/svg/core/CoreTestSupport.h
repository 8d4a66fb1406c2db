// Shared pieces of the element tree's tests: documents, elements that record
// what reaches them, fixed preferred languages and XML nodes from text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xml/Xml.XMLDoc.h"
#include "svg/core/KxSVG.h"

namespace KxTest {

using namespace KX_SVG_NAMESPACE;

// A new document owned by the test.
inline System::TObjectPtr<TSVGDocument> NewDocument() { return System::NewOwned<TSVGDocument>(nullptr); }

// Replaces the user's preferred languages for the life of the object.
class TFixedLanguages {
public:
  explicit TFixedLanguages(std::vector<System::String> Languages)
      : FPrevious(SetSVGPreferredUILanguagesProvider([Languages] { return Languages; })) {}
  ~TFixedLanguages() { SetSVGPreferredUILanguagesProvider(std::move(FPrevious)); }
  TFixedLanguages(const TFixedLanguages&) = delete;
  TFixedLanguages& operator=(const TFixedLanguages&) = delete;

private:
  TSVGLanguagesProvider FPrevious;
};

// The document element of an XML text (the document stays alive with it).
struct TXmlFixture {
  Xml::IXMLDocumentPtr Document;
  Xml::IXMLNodePtr Node;
};
inline TXmlFixture ParseXml(const char16_t* Text) {
  TXmlFixture f{Xml::NewXMLDocument(), nullptr};
  f.Document->LoadFromXML(Text);
  f.Node = f.Document->GetDocumentElement();
  return f;
}

// A group that records the notifications it receives as a listener, and the
// resets of its caches.
class TProbeGroup : public TSVGGroup {
public:
  using TSVGGroup::TSVGGroup;
  void NotifyListener(TSVGElement* Sender) override {
    Told.push_back(Sender);
    if (OnTold) OnTold(this, Sender);
    TSVGGroup::NotifyListener(Sender);
  }
  void Reset() override {
    ++Resets;
    TSVGGroup::Reset();
  }
  std::vector<TSVGElement*> Told;
  std::function<void(TProbeGroup* Self, TSVGElement* Sender)> OnTold;
  int Resets = 0;
};

}  // namespace KxTest
