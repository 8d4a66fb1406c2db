// The VCL build's designed form for the create-controls verb: a form with a
// panel named Panel1 showing a document with a group of two circles, and the
// IDE whose current module has the form's editor.
#pragma once

#include "components/vcl/KxSVGCtrls.h"
#include "platform/vcl/Vcl.Forms.h"
#include "tests/design/DesignTestSupport.h"

namespace KxTest {

struct TVclDesignedForm : TDesignedFormOf<Vcl::TForm, KxVcl::TKxSVGDocument, KxVcl::TKxSVGPanel> {
  TVclDesignedForm() : TDesignedFormOf(u"Unit1.dfm", Place) {}
  // A control goes into its container, or beside a graphic one.
  static void Place(System::TComponent* c, System::TComponent* container, int x, int y, int w, int h) {
    auto* control = dynamic_cast<Vcl::TControl*>(c);
    if (!control) return;
    Vcl::TWinControl* parent = dynamic_cast<Vcl::TWinControl*>(container);
    if (!parent)
      if (auto* sibling = dynamic_cast<Vcl::TControl*>(container)) parent = sibling->GetParent();
    control->SetBounds(x, y, w, h);
    control->SetParent(parent);
  }
};

}  // namespace KxTest
