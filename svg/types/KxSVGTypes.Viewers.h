// Section of KxSVGTypes.h: the interface through which a document component
// tells the controls that show its document of every change.
#pragma once

#include "platform/rtl/System.Classes.Components.h"
#include "svg/KxSVGBinding.h"
#include "svg/KxSVGExport.h"

namespace KX_SVG_NAMESPACE {

inline constexpr System::TGUID IID_ISVGViewer{
    0xD28D19B3, 0xB081, 0x4AE9, {0xBC, 0x08, 0x65, 0x1F, 0xD2, 0xF2, 0x39, 0x43}};

// A control that shows a document component's document. It joins the
// component's Viewers when it attaches and leaves them when it detaches; its
// GetComponent is the control itself. Components implement it uncounted.
class KX_SVG_API ISVGViewer : public System::IInterfaceComponentReference {
public:
  // The document changed; Sender is the document component.
  virtual void DoSVGChanged(System::TObject* Sender) = 0;

protected:
  ~ISVGViewer() = default;
};

}  // namespace KX_SVG_NAMESPACE
