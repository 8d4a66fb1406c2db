// The bodies of the component and property editors that both design-time
// libraries share, written once over the few types that differ between the
// builds (the image list and its dialog, the open dialog, the document
// component and the element classes). Each registration unit instantiates
// them with its own types; nothing here is compiled by itself.
#pragma once

#include <exception>
#include <utility>

#include "design/KxSVGRegShared.h"
#include "platform/ide/DesignIntf.h"
#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.Scopes.h"

namespace Kx {

// The image list editor's verb: a dialog owned by DialogOwner (and freed on
// every way out, whatever its owner) edits its own copy of List; only when
// it closes with OK does the copy replace List, and the designer hears of
// the change. A null List opens nothing.
template <class TDialog, class TList>
void EditSVGImageList(TList* List, System::TComponent* DialogOwner, DesignIntf::IDesigner* Designer) {
  if (!List) return;
  System::TObjectPtr<TDialog> dialog(System::New<TDialog>(DialogOwner));
  dialog->Initialize(List);
  if (dialog->ShowModal() != System::mrOk) return;
  List->Assign(dialog->SVGImageList1);
  if (Designer) Designer->Modified();
}

// The create-controls verb's control constructor: the form editor's new
// component of TypeName inside the form's component ParentName, which must
// be a control of the build (TControl); see CreateDesignComponent.
template <class TControl>
TControl* CreateDesignControl(DesignIntf::IOTAFormEditor* FormEditor, const System::String& ParentName,
                              const System::String& TypeName, const std::function<void()>& RegisterClasses,
                              TDesignComponentsMade* Made) {
  return static_cast<TControl*>(CreateDesignComponent(
      FormEditor, ParentName, TypeName, RegisterClasses,
      [](const System::TComponent* C) { return dynamic_cast<const TControl*>(C) != nullptr; }, Made));
}

// The create-controls verb on Panel: while the panel generates its controls,
// the element tree (TElement) makes each through Create, so that they become
// components of the designed form (each joins Made); then the panel leaves
// its document. When a control cannot be made, the components made so far
// leave the form again, the panel keeps its document and shows it as before,
// and the error goes on to the caller. The element tree's own constructor is
// back on every way out. A panel without a document has nothing to create:
// it is left alone (its generation would free the controls with SVG ids it
// holds, which after an earlier run are the designed components).
template <class TElement, class TPanel, class TCreate>
void CreateSVGControls(TPanel* Panel, TCreate Create, TDesignComponentsMade& Made) {
  if (!Panel->GetSVGDocument()) return;
  std::exception_ptr failure;
  {
    System::TRestoreScope constructor(TElement::ControlConstructor(), std::move(Create));
    try {
      Panel->GenerateControls();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (!failure) {
    Panel->ClearSVGDocument();
    return;
  }
  Made.FreeAll();
  Panel->GenerateControls();
  std::rethrow_exception(failure);
}

// The file name editor's dialog: SVG files first, a file that must exist,
// starting on the property's value, which the chosen file replaces; a
// cancel keeps it.
template <class TOpenDialog, class TOpenOption>
void EditSVGFilename(DesignIntf::TStringProperty& Property, System::TComponent* DialogOwner) {
  System::TObjectPtr<TOpenDialog> dialog(System::New<TOpenDialog>(DialogOwner));
  dialog->SetFileName(Property.GetValue());
  dialog->SetFilter(SVGFilenameFilter);
  dialog->SetFilterIndex(2);
  dialog->SetOptions(dialog->GetOptions() + decltype(dialog->GetOptions()){TOpenOption::ofShowHelp,
                                                                           TOpenOption::ofPathMustExist,
                                                                           TOpenOption::ofFileMustExist});
  if (dialog->Execute()) Property.SetValue(dialog->GetFileName());
}

// The root id editor's own attributes, added to a string property's: a
// sorted drop-down that edits several components at once.
inline DesignIntf::TPropertyAttributes SVGRootIDAttributes() {
  using DesignIntf::TPropertyAttribute;
  return DesignIntf::TPropertyAttributes{TPropertyAttribute::paValueList, TPropertyAttribute::paMultiSelect,
                                         TPropertyAttribute::paSortList, TPropertyAttribute::paRevertable};
}

// Adds to List, in the order of Document's id table, the ids of the roots
// its picture controls can show, each with its element: graphic elements
// (TGraphicElement) with an id of the document's own that draw something
// when shown as the root. The elements of the kinds TDrawsNothing draw
// nothing by themselves: containers of definitions, clip paths, paint
// servers and their parts, markers, symbols and kept unsupported elements.
// A null Document, or one without a tree, adds nothing.
template <class TGraphicElement, class... TDrawsNothing, class TDocumentComponent>
void AddSVGRootIDs(TDocumentComponent* Document, System::TStrings* List) {
  if (!Document || !Document->GetSVG()) return;
  for (const auto& pair : Document->GetSVG()->GetAllItems()->ToArray())
    if (dynamic_cast<const TGraphicElement*>(pair.Value) && !(dynamic_cast<const TDrawsNothing*>(pair.Value) || ...) &&
        IsDocumentOwnID(pair.Value->GetID()))
      List->AddObject(pair.Value->GetID(), pair.Value);
}

// Calls Proc with each value of a drop-down list editor's GetValueList.
template <class TListEditor>
void GetListedValues(TListEditor& Editor, const DesignIntf::TGetStrProc& Proc) {
  System::TObjectPtr<System::TStringList> list(System::New<System::TStringList>());
  Editor.GetValueList(list.get());
  for (int i = 0; i < list->Count(); ++i) Proc(list->GetStrings(i));
}

}  // namespace Kx
