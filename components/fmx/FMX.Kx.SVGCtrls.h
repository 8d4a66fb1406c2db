// The FMX components (the unit FMX.Kx.SVGCtrls): the document component of
// the FMX build, and the controls that show SVG documents in FMX forms.
//
// The document component has the body of the VCL one (see
// KxSVGCtrls.Document.h) and publishes the same properties but the four
// rendering defaults, which FMX canvases have no settings for; its options
// default to the FMX set (SVGDefaultComponentOptions). The unit's
// initialization registers its classes for streaming by name and records
// their unit, "FMX.Kx.SVGCtrls".
#pragma once

#include "svg/KxSVGExport.h"

#include "platform/rtl/System.Classes.h"
#include "svg/components/KxSVGCtrls.Document.h"

// The unit's sections.
#include "components/fmx/FMX.Kx.SVGCtrls/Panel.h"

namespace KxFmx {

// The document component of the FMX build.
class KX_SVG_API TKxFmxSVGDocument : public TKxCustomSVGDocument {
  KX_CLASS_REF(TKxFmxSVGDocument, TKxCustomSVGDocument, System::TComponentClassRef)
public:
  explicit TKxFmxSVGDocument(System::TComponent* AOwner) : TKxCustomSVGDocument(AOwner) {}
  static void DeclarePublished(System::TPublished<TKxFmxSVGDocument>& p) { PublishDocument(p, false); }
};

// The unit's initialization and finalization, called by the library's
// start-up with the element tree's units (exported for the tests).
KX_SVG_API void InitializeFmxKxSVGCtrls();
KX_SVG_API void FinalizeFmxKxSVGCtrls();

}  // namespace KxFmx

#include "components/fmx/FMX.Kx.SVGCtrls/Image.h"
#include "components/fmx/FMX.Kx.SVGCtrls/ThreadImage.h"
