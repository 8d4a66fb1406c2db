// The FMX build's designed form for the create-controls verb: a form with a
// panel named Panel1 showing a document with a group of two circles, and the
// IDE whose current module has the form's editor, which puts every
// component it makes into its container.
#pragma once

#include "components/fmx/FMX.Kx.SVGCtrls.h"
#include "platform/fmx/FMX.Forms.h"
#include "tests/design/DesignTestSupport.h"

namespace KxTest {

struct TFmxDesignedForm : TDesignedFormOf<Fmx::TForm, KxFmx::TKxFmxSVGDocument, KxFmx::TKxSVGPanel> {
  TFmxDesignedForm() : TDesignedFormOf(u"Unit1.fmx", Place) {}
  static void Place(System::TComponent* c, System::TComponent* container, int x, int y, int w, int h) {
    auto* control = dynamic_cast<Fmx::TControl*>(c);
    if (!control) return;
    control->SetBounds(float(x), float(y), float(w), float(h));
    control->SetParent(dynamic_cast<Fmx::TFmxObject*>(container));
  }
};

}  // namespace KxTest
