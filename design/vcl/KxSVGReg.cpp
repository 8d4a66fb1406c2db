/*
 * Registers the SVG components, their component editors and their property editors with the IDE,
 * and implements those editors. The help editor maps the verb at FHelpVerb to help for the
 * component's class. The image list editor puts its edit verb at index 0 and help at 1, and opens
 * the list in the editor dialog. The panel editor's verb at index 1 builds design-time controls
 * from the panel's element tree through CreateControl. The property editors give Filename a file
 * dialog and give SVGRootID a list of element IDs from the component's SVGDocument.
 */
#include "design/vcl/KxSVGReg.h"

#include "components/vcl/KxSVGCtrls.h"
#include "components/vcl/KxSVGImgList.h"
#include "design/KxSVGRegEditors.h"
#include "design/KxSVGRegShared.h"
#include "design/vcl/KxSVGImgListEditor.h"
#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.Scopes.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/vcl/Vcl.Dialogs.h"
#include "platform/vcl/Vcl.Forms.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Viewports.h"

namespace KxVcl {

using namespace DesignIntf;
using System::String;

// ---------------------------------------------------------------------------
// TSVGGetHelpEditor

String TSVGGetHelpEditor::GetVerb(int Index) { return Index == FHelpVerb ? String(Kx::SVGHelpVerb) : String(); }

// Acts only on the help verb and only when there is a component; help is chosen by the component's
// class.
void TSVGGetHelpEditor::ExecuteVerb(int Index) {
  if (Index == FHelpVerb && GetComponent()) Kx::DisplaySVGHelp(GetComponent()->ClassType());
}

// ---------------------------------------------------------------------------
// TSVGImageListEditor

int TSVGImageListEditor::GetVerbCount() {
  // Verb 0 edits the list and verb 1 is help, so the base class's help verb is moved to index 1.
  FHelpVerb = 1;
  return 2;
}

String TSVGImageListEditor::GetVerb(int Index) {
  // Every index other than 0 goes to the help editor, which gives an empty string unless the index
  // is the help verb.
  return Index == 0 ? String(Kx::SVGEditImageListVerb) : TSVGGetHelpEditor::GetVerb(Index);
}

void TSVGImageListEditor::ExecuteVerb(int Index) {
  if (Index != 0) {
    TSVGGetHelpEditor::ExecuteVerb(Index);
    return;
  }
  // The edit runs through the shared helper, with TSVGImageListDlg as the dialog, the application
  // and the component's designer.
  Kx::EditSVGImageList<TSVGImageListDlg>(dynamic_cast<TKxSVGImageList*>(GetComponent()), Vcl::Application(),
                                         GetDesigner());
}

// ---------------------------------------------------------------------------
// TSVGCreateControlsEditor

String TSVGCreateControlsEditor::GetVerb(int Index) {
  // Only index 1 is this editor's own verb; every other index goes to the help editor.
  return Index == 1 ? String(Kx::SVGCreateControlsVerb) : TSVGGetHelpEditor::GetVerb(Index);
}

void TSVGCreateControlsEditor::ExecuteVerb(int Index) {
  if (Index != 1) {
    TSVGGetHelpEditor::ExecuteVerb(Index);
    return;
  }
  // Only a TKxSVGPanel can be turned into controls; any other component does nothing.
  auto* panel = dynamic_cast<TKxSVGPanel*>(GetComponent());
  if (!panel) return;
  FormIntf = Kx::CurrentFormEditor();
  // The VCL control class group is made active before any control is made by class name.
  ActivateClassGroup(Vcl::TControl::StaticClass());
  // Without a form editor nothing could be made: stop before the element
  // tree's constructor is replaced.
  if (!FormIntf) {
    Vcl::ShowMessage(Kx::SVGNoFormEditor);
    return;
  }
  Kx::TDesignComponentsMade made;
  // The scope exit clears FormIntf and FMade on every way out, exceptions included, so FMade never
  // outlives the local made it points to.
  System::TScopeExit done([&] {
    FormIntf = nullptr;
    FMade = nullptr;
  });
  FMade = &made;
  // The helper walks the panel's element tree, calls CreateControl for each element and collects
  // what is made in made.
  Kx::CreateSVGControls<TSVGElement>(
      panel,
      [this](const TSVGElement* Element, TSVGControl* Parent, TSVGControl*& Result) {
        CreateControl(Element, Parent, Result);
      },
      made);
}

void TSVGCreateControlsEditor::CreateControl(const TSVGElement* Element, Vcl::TControl* Parent,
                                             Vcl::TControl*& Result) {
  // Result starts null, so every early return reports that no control was made.
  Result = nullptr;
  if (!Parent) {
    Vcl::ShowMessage(Kx::SVGParentIsNil);
    return;
  }
  // Without a form editor or an element, nothing is made and no message is shown.
  if (!FormIntf || !Element) return;
  // The control table is indexed by the type's ordinal in its low seven
  // bits; an index past the table names no class.
  const std::size_t index = std::size_t(Element->GetSVGType()) & 0x7F;
  const TSVGControlTypeClasses& classes = SVGControlClasses();
  const TSVGControlClass cls = index < classes.size() ? classes[index] : nullptr;
  // An index with no class gives an empty type name.
  const String typeName = cls ? String(cls->ClassName()) : String();
  // The control is made in the form editor under the parent's name. The lambda registers the SVG
  // classes so they can be found by name, and FMade collects what is made.
  Result = Kx::CreateDesignControl<Vcl::TControl>(
      FormIntf.Get(), Parent->GetName(), typeName,
      [] {
        System::RegisterClasses({TKxSVGDocument::StaticClass(), TKxSVGText::StaticClass(), TKxSVGPath::StaticClass(),
                                 TKxSVG_Image::StaticClass(), TKxSVGLayout::StaticClass(), TKxSVGPanel::StaticClass(),
                                 TKxSVGImageList::StaticClass(), TKxSVGImage::StaticClass(),
                                 TKxSVGThreadImage::StaticClass(), TKxSVGScreen::StaticClass()});
      },
      FMade);
}

// ---------------------------------------------------------------------------
// Property editors

TPropertyAttributes TSVGFilenameProperty::GetAttributes() {
  // paDialog gives the property a button that calls Edit, and paRevertable lets its value be
  // reverted.
  return TPropertyAttributes{TPropertyAttribute::paDialog, TPropertyAttribute::paRevertable};
}

void TSVGFilenameProperty::Edit() {
  Kx::EditSVGFilename<Vcl::TOpenDialog, Vcl::TOpenOption>(*this, Vcl::Application());
}

TPropertyAttributes TSVGRootIDProperty::GetAttributes() {
  // Adds the shared SVGRootID attributes to those of a plain string property.
  return TStringProperty::GetAttributes() + Kx::SVGRootIDAttributes();
}

void TSVGRootIDProperty::GetValueList(System::TStrings* List) {
  // With no component there is no document to take IDs from.
  if (PropCount() == 0 || !GetComponent(0)) return;
  // IDs of elements of these types are listed from the document named by the first component's
  // SVGDocument property; the casts give null when that is not a TKxSVGDocument.
  Kx::AddSVGRootIDs<TSVGGraphicElement, TSVGDefs, TSVGClipPath, TSVGCustomGradient, TSVGGradientStop, TSVGPattern,
                    TSVGMarker, TSVGSymbol, TSVGPlaceholder>(
      dynamic_cast<TKxSVGDocument*>(dynamic_cast<System::TPersistent*>(GetObjectPropOf(0, u"SVGDocument"))), List);
}

void TSVGRootIDProperty::GetValues(const TGetStrProc& Proc) { Kx::GetListedValues(*this, Proc); }

// ---------------------------------------------------------------------------
// Registration

void Register() {
  SplashScreenServices()->AddPluginBitmap(SVGSplashCaption, SVGSplashResource);

  RegisterComponents(Kx::SVGPalettePage, {TKxSVGImage::StaticClass(), TKxSVGThreadImage::StaticClass()});
  RegisterComponents(Kx::SVGPalettePage, {TKxSVGText::StaticClass()});
  RegisterComponents(Kx::SVGPalettePage, {TKxSVGPath::StaticClass()});
  RegisterComponents(Kx::SVGPalettePage, {TKxSVGPanel::StaticClass()});
  RegisterComponents(Kx::SVGPalettePage, {TKxSVGLayout::StaticClass()});
  RegisterComponents(Kx::SVGPalettePage, {TKxSVGImageList::StaticClass()});

  RegisterComponentEditor(TKxSVGImage::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGThreadImage::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGText::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGPath::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGLayout::StaticClass(), TSVGGetHelpEditor::StaticClass());
  // The image list gets the edit verb in place of the help editor; the panel's editor is
  // registered below.
  RegisterComponentEditor(TKxSVGImageList::StaticClass(), TSVGImageListEditor::StaticClass());

  using System::TTypeKind;
  RegisterPropertyEditor(TTypeKind::tkString, TKxSVGThreadImage::StaticClass(), u"Filename",
                         TSVGFilenameProperty::StaticClass());

  RegisterComponents(Kx::SVGPalettePage, {TKxSVGDocument::StaticClass()});
  RegisterComponents(Kx::SVGPalettePage, {TKxSVGScreen::StaticClass()});

  RegisterComponentEditor(TKxSVGDocument::StaticClass(), TSVGGetHelpEditor::StaticClass());
  RegisterComponentEditor(TKxSVGPanel::StaticClass(), TSVGCreateControlsEditor::StaticClass());
  RegisterComponentEditor(TKxSVGLayout::StaticClass(), TSVGGetHelpEditor::StaticClass());

  RegisterPropertyEditor(TTypeKind::tkString, TKxSVGDocument::StaticClass(), u"Filename",
                         TSVGFilenameProperty::StaticClass());
  // SVGRootID gets the ID list only on these three classes.
  RegisterPropertyEditor(TTypeKind::tkString, TKxSVGImage::StaticClass(), u"SVGRootID",
                         TSVGRootIDProperty::StaticClass());
  RegisterPropertyEditor(TTypeKind::tkString, TKxSVGScreen::StaticClass(), u"SVGRootID",
                         TSVGRootIDProperty::StaticClass());
  RegisterPropertyEditor(TTypeKind::tkString, TKxSVGPanel::StaticClass(), u"SVGRootID",
                         TSVGRootIDProperty::StaticClass());

  // The group is started and made active, then each SVG class is grouped with the VCL control
  // class.
  const System::TClass group = Vcl::TControl::StaticClass();
  StartClassGroup(group);
  ActivateClassGroup(group);
  for (System::TClass c : {System::TClass(TKxSVGImage::StaticClass()), System::TClass(TKxSVGScreen::StaticClass()),
                           System::TClass(TKxSVGPanel::StaticClass()), System::TClass(TKxSVGThreadImage::StaticClass()),
                           System::TClass(TKxSVGLayout::StaticClass()), System::TClass(TKxSVGImageList::StaticClass()),
                           System::TClass(TKxSVGText::StaticClass()), System::TClass(TKxSVGPath::StaticClass())})
    GroupDescendentsWith(c, group);
}

}  // namespace KxVcl
