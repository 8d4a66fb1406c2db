/*
 * Implements the FMX design-time editors and their registration. The help editor offers one verb,
 * at FHelpVerb, that opens help for the component's class. The create-controls editor runs verb 1
 * on a panel: for that run only, it holds the current form editor, the framework's class group and
 * a record of the components made, while Kx::CreateSVGControls calls CreateControl once per
 * element. The image-list editor puts its dialog verb at 0 and help at 1. Register puts every
 * component on one palette page and attaches these editors and the file-name and root-id property
 * editors.
 */
#include "design/fmx/FMX.Kx.SVGReg.h"

#include "components/fmx/FMX.Kx.SVGCtrls.h"
#include "components/fmx/FMX.Kx.SVGImgList.h"
#include "design/KxSVGRegEditors.h"
#include "design/KxSVGRegShared.h"
#include "design/fmx/FMX.Kx.SVGImgListEditor.h"
#include "platform/fmx/FMX.Dialogs.h"
#include "platform/fmx/FMX.Forms.h"
#include "platform/rtl/System.Classes.Groups.h"
#include "platform/rtl/System.Scopes.h"
#include "platform/rtl/System.SysUtils.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Viewports.h"

namespace KxFmx {

using namespace DesignIntf;
using System::String;

// ---------------------------------------------------------------------------
// TSVGGetHelpEditor

String TSVGGetHelpEditor::GetVerb(int Index) { return Index == FHelpVerb ? String(Kx::SVGHelpVerb) : String(); }

// Any index other than FHelpVerb, or a call with no component, does nothing.
void TSVGGetHelpEditor::ExecuteVerb(int Index) {
  if (Index == FHelpVerb && GetComponent()) Kx::DisplaySVGHelp(GetComponent()->ClassType());
}

// ---------------------------------------------------------------------------
// TFMXSVGCreateControlsEditor

String TFMXSVGCreateControlsEditor::GetVerb(int Index) {
  // Index 0 goes to the base, where FHelpVerb is still 0, so help stays at 0 here.
  return Index == 1 ? String(Kx::SVGCreateControlsVerb) : TSVGGetHelpEditor::GetVerb(Index);
}

void TFMXSVGCreateControlsEditor::ExecuteVerb(int Index) {
  if (Index != 1) {
    TSVGGetHelpEditor::ExecuteVerb(Index);
    return;
  }
  // Any component that is not a panel is ignored without a message.
  auto* panel = dynamic_cast<TKxSVGPanel*>(GetComponent());
  if (!panel) return;
  // The form editor serves this run of the verb only.
  System::TRestoreScope formEditor(FormIntf, Kx::CurrentFormEditor());
  // Without a form editor nothing could be made: stop before the element
  // tree's constructor is replaced.
  if (!FormIntf) {
    Fmx::ShowMessage(Kx::SVGNoFormEditor);
    return;
  }
  // The form editor makes its components by class name, and the names of
  // this build's controls are those of the framework's class group (the
  // other build has controls of the same names).
  System::TScopeExit group([previous = System::ActivateClassGroup(Fmx::TFmxObject::StaticClass())] {
    // Restores the previous group whenever the scope ends, including when a control cannot be made
    // and the error goes on.
    System::ActivateClassGroup(previous);
  });
  // Collects the components this run makes, so the shared code can remove them from the form if a
  // later control fails.
  Kx::TDesignComponentsMade made;
  // FMade points at the local record only while the verb runs, so CreateControl can pass it on;
  // afterwards it is null again.
  System::TRestoreScope<Kx::TDesignComponentsMade*> tracking(FMade, &made);
  // For each element, the shared walk asks for a control under its parent control through this
  // callback, which sets Result.
  Kx::CreateSVGControls<TSVGElement>(
      panel,
      [this](const TSVGElement* Element, TSVGControl* Parent, TSVGControl*& Result) {
        CreateControl(Element, Parent, Result);
      },
      made);
}

void TFMXSVGCreateControlsEditor::CreateControl(const TSVGElement* Element, Fmx::TControl* Parent,
                                                Fmx::TControl*& Result) {
  // Result is cleared first, so every early return below gives the caller null.
  Result = nullptr;
  if (!Parent) {
    Fmx::ShowMessage(Kx::SVGParentIsNil);
    return;
  }
  if (!FormIntf || !Element) return;
  // An index past the control table names no class.
  const std::size_t index = std::size_t(Element->GetSVGType());
  const TSVGControlTypeClasses& classes = SVGControlClasses();
  const TSVGControlClass cls = index < classes.size() ? classes[index] : nullptr;
  const String typeName = cls ? String(cls->ClassName()) : String();
  // The framework's registry is the class group that the form editor reads
  // while the verb runs.
  Result = Kx::CreateDesignControl<Fmx::TControl>(
      FormIntf.Get(), Parent->GetName(), typeName,
      [] {
        // Registers this build's control classes with the framework, so the form editor can find
        // them by name when it tries again.
        Fmx::RegisterFmxClasses({TKxFmxSVGDocument::StaticClass(), TKxSVGText::StaticClass(), TKxSVGPath::StaticClass(),
                                 TKxSVGRectangle::StaticClass(), TKxSVGLine::StaticClass(),
                                 TKxSVGEllipse::StaticClass(), TKxSVG_Image::StaticClass(), TKxSVGCircle::StaticClass(),
                                 TKxSVGLayout::StaticClass(), TKxSVGPanel::StaticClass(),
                                 TKxSVGImageList::StaticClass(), TKxSVGImage::StaticClass(),
                                 TKxSVGThreadImage::StaticClass()});
      },
      FMade);
}

// ---------------------------------------------------------------------------
// TFMXSVGImageListEditor

int TFMXSVGImageListEditor::GetVerbCount() {
  // This sets FHelpVerb to 1. Until GetVerbCount has run, GetVerb(1) falls to a base whose help
  // index is still 0 and returns an empty string.
  FHelpVerb = 1;
  return 2;
}

String TFMXSVGImageListEditor::GetVerb(int Index) {
  return Index == 0 ? String(Kx::SVGEditImageListVerb) : TSVGGetHelpEditor::GetVerb(Index);
}

void TFMXSVGImageListEditor::ExecuteVerb(int Index) {
  if (Index != 0) {
    TSVGGetHelpEditor::ExecuteVerb(Index);
    return;
  }
  // dynamic_cast gives null when the component is not a TKxSVGImageList. The dialog class is the
  // template argument, and the dialog is owned by the application.
  Kx::EditSVGImageList<TSVGImageListDlg>(dynamic_cast<TKxSVGImageList*>(GetComponent()), Fmx::Application(),
                                         GetDesigner());
}

// ---------------------------------------------------------------------------
// Property editors

TPropertyAttributes TSVGFilenameProperty::GetAttributes() {
  // paDialog shows the ellipsis button that calls Edit, and paRevertable allows the value to be
  // reverted.
  return TPropertyAttributes{TPropertyAttribute::paDialog, TPropertyAttribute::paRevertable};
}

void TSVGFilenameProperty::Edit() {
  Kx::EditSVGFilename<Fmx::TOpenDialog, Fmx::TOpenOption>(*this, Fmx::Application());
}

TPropertyAttributes TFMXSVGRootIDProperty::GetAttributes() {
  // The attributes of the base string editor plus those the shared root-id code adds.
  return TStringProperty::GetAttributes() + Kx::SVGRootIDAttributes();
}

void TFMXSVGRootIDProperty::GetValueList(System::TStrings* List) {
  // With no edited component, the list is left empty.
  if (PropCount() == 0 || !GetComponent(0)) return;
  // Reads the first component's "SVGDocument" property. The casts give null when that object is
  // not an FMX SVG document.
  Kx::AddSVGRootIDs<TSVGGraphicElement, TSVGDefs, TSVGClipPath, TSVGCustomGradient, TSVGGradientStop, TSVGPattern,
                    TSVGMarker, TSVGSymbol, TSVGPlaceholder>(
      dynamic_cast<TKxFmxSVGDocument*>(dynamic_cast<System::TPersistent*>(GetObjectPropOf(0, u"SVGDocument"))), List);
}

// The drop-down values come from GetValueList through the shared helper.
void TFMXSVGRootIDProperty::GetValues(const TGetStrProc& Proc) { Kx::GetListedValues(*this, Proc); }

// ---------------------------------------------------------------------------
// Registration

void Register() {
  // Every component goes on the same palette page.
  const String page = Kx::SVGPalettePage;
  RegisterComponents(page, {TKxSVGImage::StaticClass(), TKxSVGThreadImage::StaticClass()});
  RegisterComponents(page, {TKxSVGText::StaticClass()});
  RegisterComponents(page, {TKxSVGPath::StaticClass()});
  RegisterComponents(page, {TKxSVGPanel::StaticClass()});
  RegisterComponents(page, {TKxSVGLayout::StaticClass()});
  RegisterComponents(page, {TKxSVGImageList::StaticClass()});

  // The panel and the image list get their own editors below and at 403; the other components get
  // only the help verb.
  RegisterComponentEditor(TKxSVGImage::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGThreadImage::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGText::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGPath::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGLayout::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGImageList::StaticClass(), TFMXSVGImageListEditor::StaticClass());

  using System::TTypeKind;
  // File names are edited for the thread image here and for the document at 405.
  RegisterPropertyEditor(TTypeKind::tkString, TKxSVGThreadImage::StaticClass(), u"Filename",
                         TSVGFilenameProperty::StaticClass());

  RegisterComponents(page, {TKxFmxSVGDocument::StaticClass()});
  RegisterComponents(page, {TKxSVGRectangle::StaticClass()});
  RegisterComponents(page, {TKxSVGLine::StaticClass()});
  RegisterComponents(page, {TKxSVGEllipse::StaticClass()});
  RegisterComponents(page, {TKxSVGCircle::StaticClass()});

  RegisterComponentEditor(TKxFmxSVGDocument::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGRectangle::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGLine::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGEllipse::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGCircle::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGPanel::StaticClass(), TFMXSVGCreateControlsEditor::StaticClass());

  RegisterPropertyEditor(TTypeKind::tkString, TKxFmxSVGDocument::StaticClass(), u"Filename",
                         TSVGFilenameProperty::StaticClass());
  // The root-id drop-down is registered only for the image and the panel.
  RegisterPropertyEditor(TTypeKind::tkString, TKxSVGImage::StaticClass(), u"SVGRootID",
                         TFMXSVGRootIDProperty::StaticClass());
  RegisterPropertyEditor(TTypeKind::tkString, TKxSVGPanel::StaticClass(), u"SVGRootID",
                         TFMXSVGRootIDProperty::StaticClass());
}

}  // namespace KxFmx
