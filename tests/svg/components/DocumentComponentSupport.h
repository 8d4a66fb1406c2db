// A document component of the build under test and a viewer that records
// what it hears, attaching and detaching as the image control does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "svg/components/KxSVGCtrls.Document.h"
#include "tests/svg/core/CoreTestSupport.h"

namespace KxTest {

using namespace KX_SVG_NAMESPACE;

// The build's published properties (rendering defaults only where the
// build's component has them).
class TTestDocument : public TKxCustomSVGDocument {
  KX_CLASS_REF(TTestDocument, TKxCustomSVGDocument, System::TComponentClassRef)
public:
  explicit TTestDocument(System::TComponent* AOwner) : TKxCustomSVGDocument(AOwner) {}
  static void DeclarePublished(System::TPublished<TTestDocument>& p) { PublishDocument(p, !SVGIsFmxBuild); }
};

// Whether the component's document holds an element of that id.
inline bool HasElement(TKxCustomSVGDocument* Doc, const System::String& ID) {
  return Doc->GetSVG()->GetAllItems()->ContainsKey(ID);
}

class TTestViewer : public System::TComponent, public ISVGViewer {
  KX_CLASS_REF(TTestViewer, System::TComponent, System::TComponentClassRef)
public:
  explicit TTestViewer(System::TComponent* AOwner) : TTestViewer(AOwner, "", nullptr) {}
  TTestViewer(System::TComponent* AOwner, std::string Name, std::vector<std::string>* Trace)
      : System::TComponent(AOwner), FName(std::move(Name)), FTrace(Trace) {}
  ~TTestViewer() override = default;
  void BeforeDestruction() override {
    SetSVGDocument(nullptr);
    System::TComponent::BeforeDestruction();
  }

  TKxCustomSVGDocument* GetSVGDocument() const { return FSVGDocument; }
  // Leaves the old component's viewers unless it is being freed, joins the
  // new one's.
  void SetSVGDocument(TKxCustomSVGDocument* Value) {
    if (Value == FSVGDocument) return;
    if (FSVGDocument && !FSVGDocument->GetComponentState().Contains(System::TComponentStateItem::csDestroying))
      FSVGDocument->GetViewers()->Remove(this);
    FSVGDocument = Value;
    if (FSVGDocument) FSVGDocument->GetViewers()->Add(this);
  }
  static void DeclarePublished(System::TPublished<TTestViewer>& p) {
    p.Property(u"SVGDocument", &TTestViewer::GetSVGDocument, &TTestViewer::SetSVGDocument);
  }

  void DoSVGChanged(System::TObject* Sender) override {
    EXPECT_EQ(Sender, FSVGDocument);
    if (FTrace) FTrace->push_back(FName);
    if (OnChanged) OnChanged();
  }
  using System::TComponent::GetComponent;
  System::TComponent* GetComponent() override { return this; }
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override {
    if (iid == IID_ISVGViewer) {
      *obj = static_cast<ISVGViewer*>(this);
      return System::S_OK;
    }
    return System::TComponent::QueryInterface(iid, obj);
  }
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  std::function<void()> OnChanged;

protected:
  void Notification(System::TComponent* AComponent, System::TOperation Operation) override {
    System::TComponent::Notification(AComponent, Operation);
    if (Operation == System::TOperation::opRemove && AComponent == FSVGDocument) SetSVGDocument(nullptr);
  }

private:
  std::string FName;
  std::vector<std::string>* FTrace;
  TKxCustomSVGDocument* FSVGDocument = nullptr;
};

}  // namespace KxTest
