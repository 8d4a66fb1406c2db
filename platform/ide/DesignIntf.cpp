// Registration log and the editor bases.
#include "platform/ide/DesignIntf.h"

#include "platform/rtl/System.Classes.Groups.h"

namespace DesignIntf {

// ---------------------------------------------------------------------------
// Property editors

TPropertyEditor::TPropertyEditor(IDesigner* ADesigner, const TDesignerSelection& AComponents, const String& APropName)
    : FDesigner(ADesigner), FComponents(AComponents), FPropName(APropName) {}

TPersistent* TPropertyEditor::GetComponent(int Index) const {
  // PropCount is the selection's size, so with an empty selection even index 0 raises EListError,
  // and GetStrValue gets that error rather than reading an empty vector.
  if (Index < 0 || Index >= PropCount()) throw System::EListError(System::Format(System::SListIndexError, {Index}));
  return FComponents[Index];
}

const System::TPropInfo& TPropertyEditor::StringProp(TPersistent* Instance) const {
  // A null instance counts as a missing property, and the lookup uses each instance's own run-time
  // class, so every member of a mixed selection is checked separately.
  const System::TPropInfo* info = Instance ? System::GetPropInfo(Instance->ClassType(), FPropName) : nullptr;
  // A class-typed or other non-string property of that name fails the same way as a missing one.
  if (!info || info->Kind != System::TTypeKind::tkString) throw EPropertyError(u"No string property " + FPropName);
  return *info;
}

String TPropertyEditor::GetStrValue() const {
  TPersistent* first = GetComponent(0);
  return StringProp(first).GetStr(first);
}

void TPropertyEditor::SetStrValue(const String& Value) {
  // Components are written in selection order; if a later one lacks the property or it is
  // read-only, the earlier ones stay written and the designer is not told.
  for (TPersistent* c : FComponents) {
    const System::TPropInfo& info = StringProp(c);
    if (!info.SetStr) throw EPropertyError(u"Property " + FPropName + u" is read-only");
    info.SetStr(c, Value);
  }
  // Called once per call, after all writes; an empty selection skips the loop yet still reports a
  // modification.
  if (FDesigner) FDesigner->Modified();
}

System::TObject* TPropertyEditor::GetObjectPropOf(int Index, StringView Name) const {
  TPersistent* c = GetComponent(Index);
  const System::TPropInfo* info = c ? System::GetPropInfo(c->ClassType(), Name) : nullptr;
  // An out-of-range Index still raises from GetComponent; only a null component, a missing getter
  // or another kind gives null.
  if (!info || info->Kind != System::TTypeKind::tkClass || !info->GetObj) return nullptr;
  return info->GetObj(c);
}

TPropertyAttributes TStringProperty::GetAttributes() {
  return TPropertyAttributes{TPropertyAttribute::paMultiSelect, TPropertyAttribute::paRevertable};
}

// ---------------------------------------------------------------------------
// Registration

namespace {

// How many steps Cls is below Ancestor; -1 when it does not inherit from it.
int Distance(TClass Cls, TClass Ancestor) {
  int n = 0;
  // Walks Parent links counting steps: Cls itself is 0 and its parent 1; a null Cls or Ancestor
  // never matches and gives -1.
  for (TClass c = Cls; c; c = c->Parent, ++n)
    if (c == Ancestor) return n;
  return -1;
}

}  // namespace

TComponentEditorClass TRegistrationLog::EditorClassFor(TClass Cls) const {
  TComponentEditorClass best = TDefaultEditor::StaticClass();
  int bestDistance = -1;
  for (const TRegistration& r : FItems) {
    if (r.Kind != TRegistrationKind::rkComponentEditor) continue;
    int d = Distance(Cls, r.ComponentClass);
    // The <= lets a later record at the same distance replace an earlier one: for class K under P
    // with records A for P, B for K and C for P, A sets distance 1, B wins at 0, and C at 1 is
    // ignored.
    if (d >= 0 && (bestDistance < 0 || d <= bestDistance)) {
      best = r.ComponentEditor;
      bestDistance = d;
    }
  }
  return best;
}

TRegistrationLog& Registrations() {
  // Built on first use and shared by every registration call; Clear empties it for the whole
  // process.
  static TRegistrationLog log;
  return log;
}

void RegisterComponents(const String& Page, std::initializer_list<TComponentClass> Classes) {
  TRegistration r;
  r.Kind = TRegistrationKind::rkComponents;
  r.Page = Page;
  // One record per call, with the classes in the given order; an empty list still adds a record.
  r.Classes.assign(Classes.begin(), Classes.end());
  Registrations().Add(std::move(r));
}

void RegisterComponentEditor(TComponentClass ComponentClass, TComponentEditorClass EditorClass) {
  TRegistration r;
  r.Kind = TRegistrationKind::rkComponentEditor;
  r.ComponentClass = ComponentClass;
  r.ComponentEditor = EditorClass;
  Registrations().Add(std::move(r));
}

void RegisterPropertyEditor(System::TTypeKind PropertyType, TClass ComponentClass, const String& PropertyName,
                            TPropertyEditorClass EditorClass) {
  TRegistration r;
  r.Kind = TRegistrationKind::rkPropertyEditor;
  r.PropertyType = PropertyType;
  r.ComponentClass = ComponentClass;
  r.PropertyName = PropertyName;
  r.PropertyEditor = EditorClass;
  Registrations().Add(std::move(r));
}

namespace {

void AddClassGroupCall(TRegistrationKind Kind, TClass AClass, TClass AGroup) {
  TRegistration r;
  r.Kind = Kind;
  r.ComponentClass = AClass;
  // StartClassGroup and ActivateClassGroup pass the class as both fields; only
  // GroupDescendentsWith stores a separate group.
  r.GroupClass = AGroup;
  Registrations().Add(std::move(r));
}

}  // namespace

void StartClassGroup(TClass AClass) {
  // Logged before the registry acts, so the record stays even if the registry call throws.
  AddClassGroupCall(TRegistrationKind::rkStartClassGroup, AClass, AClass);
  System::StartClassGroup(AClass);
}

TClass ActivateClassGroup(TClass AClass) {
  AddClassGroupCall(TRegistrationKind::rkActivateClassGroup, AClass, AClass);
  return System::ActivateClassGroup(AClass);
}

void GroupDescendentsWith(TClass AClass, TClass AClassGroup) {
  AddClassGroupCall(TRegistrationKind::rkGroupDescendentsWith, AClass, AClassGroup);
  System::GroupDescendentsWith(AClass, AClassGroup);
}

System::TObjectPtr<TComponentEditor> EditorFor(TComponent* Component, IDesigner* Designer) {
  if (!Component) throw System::EArgumentException(u"No component to edit");
  TComponentEditorClass cls = Registrations().EditorClassFor(Component->ClassType());
  return System::TObjectPtr<TComponentEditor>(cls->Create(Component, Designer));
}

void TSplashScreenServices::AddPluginBitmap(const String& Caption, const String& ResourceName) {
  TRegistration r;
  r.Kind = TRegistrationKind::rkSplashBitmap;
  r.Caption = Caption;
  r.ResourceName = ResourceName;
  // Only the names are logged; no resource is loaded here.
  Registrations().Add(std::move(r));
}

TSplashScreenServices* SplashScreenServices() {
  // One object for the process; it has no state of its own and writes to the shared log.
  static TSplashScreenServices services;
  return &services;
}

}  // namespace DesignIntf
