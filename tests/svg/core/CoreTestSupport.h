// Shared pieces of the element tree's tests: documents, elements that record
// what reaches them, fixed preferred languages and XML nodes from text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xml/Xml.XMLDoc.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"

namespace KxTest {

using namespace KX_SVG_NAMESPACE;

// The build a test program runs, for file names and traces.
inline constexpr const char* BuildName = SVGIsFmxBuild ? "fmx" : "vcl";

inline std::string Utf8(const System::String& s) { return System::StringToUTF8(s); }

// A new document owned by the test.
inline System::TObjectPtr<TSVGDocument> NewDocument() { return System::NewOwned<TSVGDocument>(nullptr); }

// A 100 x 100 document of Body (the xlink namespace declared).
inline System::TObjectPtr<TSVGDocument> LoadBody(const std::u16string& Body) {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
      u"width='100' height='100'>" +
      Body + u"</svg>");
  return doc;
}

// The document saved as XML text (UTF-8).
inline std::string SavedXML(TSVGDocument* Doc) {
  System::TMemoryStream stream;
  Doc->SaveToStream(&stream);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize()));
}

// The decimal digits of N, for building ids and attribute values.
inline std::u16string Digits(int N) {
  const std::string digits = std::to_string(N);
  return std::u16string(digits.begin(), digits.end());
}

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

// A shape whose outline is the rectangle of its x, y, width and height, and
// which records the draws that reach it.
class TTestRect : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TTestRect, TSVGGraphicElement, TSVGElementType::etRectangle)
public:
  using TSVGGraphicElement::TSVGGraphicElement;
  TSVGPath* GetShape() override {
    TSVGPath* path = TSVGGraphicElement::GetShape();
    path->Clear();
    path->AddRectangle(GetBoundsRect());
    return path;
  }
  void Draw(const System::TMatrix& aMatrix, TSVGCanvas*, const System::TRectF&) override {
    ++Draws;
    LastMatrix = aMatrix;
  }
  // The clip offsets (top, right, bottom, left) as the cascade sets them.
  void SetClipOffsets(const System::TRectF& Value) { TSVGGraphicElement::SetClipOffsets(Value); }
  int Draws = 0;
  System::TMatrix LastMatrix;
};

// An element's own fill and stroke as it holds them, not resolved against
// its parent (the getters of Brush and Pen resolve): reached through the
// protected getters.
struct TOwnPaints : TSVGGraphicElement {
  static TSVGBrush* Brush(TSVGGraphicElement* E) { return (E->*&TOwnPaints::GetOwnBrush)(); }
  static TSVGPen* Pen(TSVGGraphicElement* E) { return (E->*&TOwnPaints::GetOwnPen)(); }
};
inline TSVGBrush* OwnBrush(TSVGGraphicElement* E) { return TOwnPaints::Brush(E); }
inline TSVGPen* OwnPen(TSVGGraphicElement* E) { return TOwnPaints::Pen(E); }

// A new rectangle of the test class in Parent at (x, y, x + w, y + h).
inline TTestRect* AddTestRect(TSVGElement* Parent, TSVGDocument* Owner, float x, float y, float w, float h) {
  auto* rect = System::New<TTestRect>(Owner);
  Parent->Add(rect);
  rect->SetBoundsRect({x, y, x + w, y + h});
  return rect;
}

// Enters a class for an element type for the life of the object, then puts
// the previous entry back.
class TScopedSVGClass {
public:
  TScopedSVGClass(TSVGElementType Type, TSVGElementClass Class) : FType(Type), FPrevious(SVGClasses()[size_t(Type)]) {
    RegisterSVGClass(Type, Class);
  }
  ~TScopedSVGClass() { RegisterSVGClass(FType, FPrevious); }
  TScopedSVGClass(const TScopedSVGClass&) = delete;
  TScopedSVGClass& operator=(const TScopedSVGClass&) = delete;

private:
  TSVGElementType FType;
  TSVGElementClass FPrevious;
};

}  // namespace KxTest
