// Registration of the FMX components with the IDE (the unit FMX.Kx.SVGReg),
// and their component and property editors:
//  - every component gets a "Help..." verb that opens its topic of the
//    help file ("FMX_Kx_SVGCtrls_TKxSVGImage");
//  - the panel gets "Create SVG Controls...", which turns its document into
//    ordinary components of the designed form, made through the IDE's form
//    editor, and detaches the panel from the document;
//  - the image list gets "&Edit SVG Image List...", the editor dialog, whose
//    list replaces the component's only when the dialog closes with OK;
//  - file names are chosen with an open dialog, root ids from a drop-down of
//    the ids of the document's graphic elements.
// The FMX library has no splash entry and no class groups.
#pragma once

#include "design/fmx/KxFmxSVGDclExport.h"

#include "platform/fmx/FMX.Controls.h"
#include "platform/ide/DesignIntf.h"
#include "platform/ide/ToolsAPI.h"
#include "platform/rtl/System.Classes.Strings.h"
#include "svg/core/KxSVG/Element.h"

namespace Kx {
class TDesignComponentsMade;
}

namespace KxFmx {

// A "Help..." verb whose topic is the component class's unit and name.
class KX_FMXSVGDCL_API TSVGGetHelpEditor : public DesignIntf::TDefaultEditor {
  KX_CLASS_REF(TSVGGetHelpEditor, DesignIntf::TDefaultEditor, DesignIntf::TComponentEditorClassRef)
public:
  using DesignIntf::TDefaultEditor::TDefaultEditor;

  // The index of the "Help..." verb; 0 until a descendant's GetVerbCount
  // moves it.
  int GetHelpVerb() const { return FHelpVerb; }

  int GetVerbCount() override { return 1; }
  System::String GetVerb(int Index) override;
  void ExecuteVerb(int Index) override;

protected:
  int FHelpVerb = 0;
};

// Turns a panel's document into design-time components; help at 0, the
// verb at 1.
class KX_FMXSVGDCL_API TFMXSVGCreateControlsEditor : public TSVGGetHelpEditor {
  KX_CLASS_REF(TFMXSVGCreateControlsEditor, TSVGGetHelpEditor, DesignIntf::TComponentEditorClassRef)
public:
  using TSVGGetHelpEditor::TSVGGetHelpEditor;

  int GetVerbCount() override { return 2; }
  System::String GetVerb(int Index) override;
  // Verb 1 on a panel: without a form editor in the current module, a
  // message and nothing more; else every control of the panel's document is
  // made through the form editor, and the panel leaves its document. When a
  // control cannot be made, the error goes on and the form is left as it
  // was: the components made so far leave it, and the panel keeps its
  // document. A panel without a document is left alone. The element tree's
  // control constructor is restored on every way out.
  void ExecuteVerb(int Index) override;

  // The control constructor while the verb runs: the form editor's new
  // component (of the control class of Element's type) inside Parent.
  // Raises Exception when Parent is not a component of the form or the
  // component cannot be made, even after the classes were registered again,
  // or is no control of this build.
  void CreateControl(const TSVGElement* Element, Fmx::TControl* Parent, Fmx::TControl*& Result);

private:
  System::TIntfPtr<DesignIntf::IOTAFormEditor> FormIntf;
  // What the running verb made; null outside it.
  Kx::TDesignComponentsMade* FMade = nullptr;
};

// Opens the image list editor dialog; verb 0, help at 1.
class KX_FMXSVGDCL_API TFMXSVGImageListEditor : public TSVGGetHelpEditor {
  KX_CLASS_REF(TFMXSVGImageListEditor, TSVGGetHelpEditor, DesignIntf::TComponentEditorClassRef)
public:
  using TSVGGetHelpEditor::TSVGGetHelpEditor;

  // Moves the help verb to 1.
  int GetVerbCount() override;
  System::String GetVerb(int Index) override;
  void ExecuteVerb(int Index) override;
};

// A file name chosen with an open dialog.
class KX_FMXSVGDCL_API TSVGFilenameProperty : public DesignIntf::TStringProperty {
  KX_CLASS_REF(TSVGFilenameProperty, DesignIntf::TStringProperty, DesignIntf::TPropertyEditorClassRef)
public:
  using DesignIntf::TStringProperty::TStringProperty;
  DesignIntf::TPropertyAttributes GetAttributes() override;
  void Edit() override;
};

// A root id chosen among the ids of the graphic elements of the document of
// the component's "SVGDocument" property: the ids the document holds, not
// the automatic ones ("ID#..."), and not those of gradients and their stops.
class KX_FMXSVGDCL_API TFMXSVGRootIDProperty : public DesignIntf::TStringProperty {
  KX_CLASS_REF(TFMXSVGRootIDProperty, DesignIntf::TStringProperty, DesignIntf::TPropertyEditorClassRef)
public:
  using DesignIntf::TStringProperty::TStringProperty;
  DesignIntf::TPropertyAttributes GetAttributes() override;
  void GetValues(const DesignIntf::TGetStrProc& Proc) override;
  // The ids with their elements, in the order of the document's id table.
  virtual void GetValueList(System::TStrings* List);
};

// Called by the IDE when it loads the library.
KX_FMXSVGDCL_API void Register();

}  // namespace KxFmx
