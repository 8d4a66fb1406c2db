// The memo of the FMX substitute: lines of text, without a window. It fires
// no events: changes of its lines, in code or by the user, are not
// reported.
#pragma once

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.Classes.Strings.h"

namespace Fmx {

class KX_FMX_API TMemo : public TStyledControl {
  KX_CLASS_REF(TMemo, TStyledControl, System::TComponentClassRef)
public:
  explicit TMemo(System::TComponent* AOwner);
  ~TMemo() override;

  // Owned; the setter copies.
  System::TStrings* GetLines() const { return FLines; }
  void SetLines(System::TStrings* Value) { FLines->Assign(Value); }
  // The lines as one text (TStrings::Text).
  System::String GetText() const { return FLines->GetText(); }
  void SetText(const System::String& Value) { FLines->SetText(Value); }
  void Clear() { FLines->Clear(); }

  TValue GetData() const override { return GetText(); }
  // A string becomes the text; other values are ignored.
  void SetData(const TValue& Value) override;

  // Published: Lines.
  static void DeclarePublished(System::TPublished<TMemo>& p);

private:
  System::TStringList* FLines;
};

}  // namespace Fmx
