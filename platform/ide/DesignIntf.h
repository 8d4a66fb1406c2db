// The design-time interface of the IDE without an IDE: registration calls
// recorded in order, and the bases of component and property editors.
//
// Registration. Each call of RegisterComponents, RegisterComponentEditor,
// RegisterPropertyEditor, the class-group calls and the splash service's
// AddPluginBitmap appends one record to the process-wide log
// (Registrations()), so a test compares a package's Register with the order
// it expects. EditorFor creates the editor the IDE would pick for a
// component: among the registrations for its class and its ancestors, the
// nearest class wins, and of several for one class the last one.
//
// Editors hold their component, designer and selection without owning them:
// an editor may be freed before or after the components it edits, as long as
// it is not used once they are gone.
#pragma once

#include <functional>
#include <vector>

#include "platform/ide/KxPlatformIdeExport.h"
#include "platform/rtl/System.Classes.Components.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace DesignIntf {

using System::String;
using System::StringView;
using System::TClass;
using System::TComponent;
using System::TComponentClass;
using System::TPersistent;

KX_EXCEPTION(EPropertyError, System::Exception)

// What the designer is told when an editor changed the designed form. The
// fake counts the calls.
class KX_IDE_API IDesigner {
public:
  virtual void Modified() = 0;

protected:
  ~IDesigner() = default;
};

class KX_IDE_API TDesigner : public IDesigner {
public:
  void Modified() override { ++FModifiedCount; }
  int GetModifiedCount() const { return FModifiedCount; }

private:
  int FModifiedCount = 0;
};

// ---------------------------------------------------------------------------
// Component editors

class TComponentEditor;
using TComponentEditorClassRef = System::TClassOf<TComponentEditor, TComponent*, IDesigner*>;
using TComponentEditorClass = const TComponentEditorClassRef*;

// The verbs of a component's context menu. The base has none.
class KX_IDE_API TComponentEditor : public System::TObject {
  KX_CLASS_REF(TComponentEditor, System::TObject, TComponentEditorClassRef)
public:
  TComponentEditor(TComponent* AComponent, IDesigner* ADesigner) : FComponent(AComponent), FDesigner(ADesigner) {}

  TComponent* GetComponent() const { return FComponent; }
  IDesigner* GetDesigner() const { return FDesigner; }

  virtual int GetVerbCount() { return 0; }
  virtual String GetVerb(int) { return String(); }
  virtual void ExecuteVerb(int) {}

private:
  TComponent* FComponent;
  IDesigner* FDesigner;
};

// The editor of components that register none.
class KX_IDE_API TDefaultEditor : public TComponentEditor {
  KX_CLASS_REF(TDefaultEditor, TComponentEditor, TComponentEditorClassRef)
public:
  using TComponentEditor::TComponentEditor;
};

// ---------------------------------------------------------------------------
// Property editors

enum class TPropertyAttribute { paValueList, paDialog, paMultiSelect, paSortList, paRevertable };
using TPropertyAttributes = System::TSet<TPropertyAttribute, 8>;

using TGetStrProc = std::function<void(const String&)>;
// The selected components whose property one editor edits.
using TDesignerSelection = std::vector<TPersistent*>;

class TPropertyEditor;
using TPropertyEditorClassRef = System::TClassOf<TPropertyEditor, IDesigner*, const TDesignerSelection&, const String&>;
using TPropertyEditorClass = const TPropertyEditorClassRef*;

// One published property (PropName) of the selected components. The value
// is read from the first component and written to all of them.
class KX_IDE_API TPropertyEditor : public System::TObject {
  KX_CLASS_REF(TPropertyEditor, System::TObject, TPropertyEditorClassRef)
public:
  TPropertyEditor(IDesigner* ADesigner, const TDesignerSelection& AComponents, const String& APropName);

  IDesigner* GetDesigner() const { return FDesigner; }
  int PropCount() const { return int(FComponents.size()); }
  // Raises EListError for an index outside the selection.
  TPersistent* GetComponent(int Index) const;
  const String& GetName() const { return FPropName; }

  virtual TPropertyAttributes GetAttributes() { return TPropertyAttributes{TPropertyAttribute::paRevertable}; }
  virtual String GetValue() { return String(); }
  virtual void SetValue(const String&) {}
  // Calls Proc with each value a drop-down offers; the base offers none.
  virtual void GetValues(const TGetStrProc&) {}
  // The dialog of a paDialog property; the base has none.
  virtual void Edit() {}

protected:
  // The string property of the first component; EPropertyError when the
  // component publishes no string property of that name.
  String GetStrValue() const;
  // Writes every selected component, then tells the designer once.
  void SetStrValue(const String& Value);
  // The object of the published class-typed property Name of component
  // Index; null when the property is missing or of another kind.
  System::TObject* GetObjectPropOf(int Index, StringView Name) const;

private:
  const System::TPropInfo& StringProp(TPersistent* Instance) const;

  IDesigner* FDesigner;
  TDesignerSelection FComponents;
  String FPropName;
};

class KX_IDE_API TStringProperty : public TPropertyEditor {
  KX_CLASS_REF(TStringProperty, TPropertyEditor, TPropertyEditorClassRef)
public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override { return GetStrValue(); }
  void SetValue(const String& Value) override { SetStrValue(Value); }
};

// ---------------------------------------------------------------------------
// The registration log

enum class TRegistrationKind {
  rkSplashBitmap,
  rkComponents,
  rkComponentEditor,
  rkPropertyEditor,
  rkStartClassGroup,
  rkActivateClassGroup,
  rkGroupDescendentsWith
};

// One call. Fields a kind does not use stay empty.
struct KX_IDE_API TRegistration {
  TRegistrationKind Kind = TRegistrationKind::rkComponents;
  // rkComponents: the palette page and the classes of one call.
  String Page;
  std::vector<TClass> Classes;
  // The component class of an editor; the class of a class-group call
  // (GroupDescendentsWith: the grouped class).
  TClass ComponentClass = nullptr;
  // GroupDescendentsWith: the group's class.
  TClass GroupClass = nullptr;
  TComponentEditorClass ComponentEditor = nullptr;
  // rkPropertyEditor: the property's type kind and name.
  System::TTypeKind PropertyType = System::TTypeKind::tkString;
  String PropertyName;
  TPropertyEditorClass PropertyEditor = nullptr;
  // rkSplashBitmap: the caption and the bitmap's resource name.
  String Caption;
  String ResourceName;
};

class KX_IDE_API TRegistrationLog {
public:
  const std::vector<TRegistration>& GetItems() const { return FItems; }
  void Add(TRegistration Item) { FItems.push_back(std::move(Item)); }
  void Clear() { FItems.clear(); }
  // The editor class the IDE picks for a component of class Cls: the
  // registration for the nearest class among Cls and its ancestors, the last
  // of several for that class; TDefaultEditor when none fits.
  TComponentEditorClass EditorClassFor(TClass Cls) const;

private:
  std::vector<TRegistration> FItems;
};

KX_IDE_API TRegistrationLog& Registrations();

KX_IDE_API void RegisterComponents(const String& Page, std::initializer_list<TComponentClass> Classes);
KX_IDE_API void RegisterComponentEditor(TComponentClass ComponentClass, TComponentEditorClass EditorClass);
// ComponentClass null: the editor serves the property in every class.
KX_IDE_API void RegisterPropertyEditor(System::TTypeKind PropertyType, TClass ComponentClass,
                                       const String& PropertyName, TPropertyEditorClass EditorClass);
// The class-group calls join the log and act on the run-time library's class
// registry (System.Classes.Groups.h), whose lookups by name (and so the
// form editor's creation) honour the active group. ActivateClassGroup
// answers the class activated before.
KX_IDE_API void StartClassGroup(TClass AClass);
KX_IDE_API TClass ActivateClassGroup(TClass AClass);
KX_IDE_API void GroupDescendentsWith(TClass AClass, TClass AClassGroup);

// The editor of Component (EditorClassFor its class), owned by the caller.
KX_IDE_API System::TObjectPtr<TComponentEditor> EditorFor(TComponent* Component, IDesigner* Designer);

// The splash screen: the plug-in's bitmap (a resource name, see
// DesignUI.h) and caption join the registration log.
class KX_IDE_API TSplashScreenServices {
public:
  void AddPluginBitmap(const String& Caption, const String& ResourceName);
};
KX_IDE_API TSplashScreenServices* SplashScreenServices();

}  // namespace DesignIntf
