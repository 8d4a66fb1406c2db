// Small components with published properties for the IDE substitute's tests.
#pragma once

#include "platform/rtl/System.Classes.Components.h"
#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.TypInfo.h"

namespace IdeTest {

using System::String;

// A component with a file name, a read-only title, a count and a list.
class TGadget : public System::TComponent {
  KX_CLASS_REF(TGadget, System::TComponent, System::TComponentClassRef)
public:
  explicit TGadget(System::TComponent* AOwner) : System::TComponent(AOwner) {}
  ~TGadget() override { System::Free(FLines); }
  static void DeclarePublished(System::TPublished<TGadget>& p) {
    p.Property(u"Filename", &TGadget::GetFilename, &TGadget::SetFilename);
    p.Property(u"Title", &TGadget::GetTitle);
    p.Property(u"Count", &TGadget::GetCount, &TGadget::SetCount);
    p.Property(u"Lines", &TGadget::GetLines);
  }
  const String& GetFilename() const { return FFilename; }
  void SetFilename(const String& Value) { FFilename = Value; }
  String GetTitle() const { return u"Gadget"; }
  int32_t GetCount() const { return FCount; }
  void SetCount(int32_t Value) { FCount = Value; }
  System::TStringList* GetLines() const { return FLines; }

private:
  String FFilename;
  int32_t FCount = 0;
  System::TStringList* FLines = System::New<System::TStringList>();
};

// A gadget of a derived class, to test the nearest registration.
class TSmallGadget : public TGadget {
  KX_CLASS_REF(TSmallGadget, TGadget, System::TComponentClassRef)
public:
  using TGadget::TGadget;
};

// A form-like owner.
class TDesignForm : public System::TComponent {
  KX_CLASS_REF(TDesignForm, System::TComponent, System::TComponentClassRef)
public:
  explicit TDesignForm(System::TComponent* AOwner) : System::TComponent(AOwner) {}
};

}  // namespace IdeTest
