// Component streams: a root component with the components it owns, written
// and read through the class registry, references between components by
// name resolved once the whole stream is read.
#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/rtl/System.Classes.Components.h"
#include "platform/rtl/System.Classes.Filer.h"
#include "platform/rtl/System.Classes.Groups.h"

namespace System {

// ---------------------------------------------------------------------------
// Class registry

namespace {

// The message RegisterClass raises when another class of the same name is already registered in
// the same group.
inline constexpr char16_t SDuplicateClass[] = u"A class named %s already exists";

// The registered classes in the order of registration, and the leaders of
// each class group (System.Classes.Groups.h). A group is known by its index;
// a group without leaders has ended. Membership is worked out at each call.
struct TClassRegistry {
  // The group of classes with no leading ancestor; IsActive treats it as always active, and Find
  // uses it only as a fallback.
  static constexpr int DefaultGroup = -1;

  std::mutex Lock;
  // Registration order matters: among classes of one name in equally eligible groups, Find returns
  // the first registered.
  std::vector<TComponentClass> Classes;
  // Groups are indexed by position and are never removed, so an ended group keeps its index and
  // later indexes stay valid.
  std::vector<std::vector<TClass>> Groups;
  // Null means no group is active, so Find ignores grouping altogether.
  TClass Active = nullptr;

  // The group AClass leads, or DefaultGroup.
  int LedBy(TClass AClass) const {
    // Only StartClassGroup and GroupDescendentsWith add leaders, and both keep a class leading at
    // most one group, so the first hit is the only one.
    for (std::size_t g = 0; g < Groups.size(); ++g)
      if (std::find(Groups[g].begin(), Groups[g].end(), AClass) != Groups[g].end()) return int(g);
    return DefaultGroup;
  }
  // The group of AClass's nearest ancestor (or itself) that leads one.
  int GroupOf(TClass AClass) const {
    // Walks up the parent chain. Example: if TBar leads group 0 and TFoo derives from TBar,
    // GroupOf(TFoo) is 0.
    for (TClass c = AClass; c; c = c->Parent)
      if (int g = LedBy(c); g != DefaultGroup) return g;
    return DefaultGroup;
  }
  bool IsActive(int Group) const {
    if (!Active || Group == DefaultGroup) return true;
    // A group is active when the active class inherits from any of its leaders; an ended group has
    // none, so it is never active while a class is active.
    for (TClass leader : Groups[std::size_t(Group)])
      if (Active->InheritsFrom(leader)) return true;
    return false;
  }
  void Ungroup(TClass AClass) {
    for (std::vector<TClass>& leaders : Groups) std::erase(leaders, AClass);
  }

  // The class named Name in Group.
  TComponentClass FindIn(int Group, StringView Name) const {
    // Ignores the active group; registration and GetGroupClass want the exact group.
    for (TComponentClass c : Classes)
      if (SameText(c->Name, Name) && GroupOf(c) == Group) return c;
    return nullptr;
  }
  // The class named Name that lookups find (see the header of the groups).
  TComponentClass Find(StringView Name) const {
    // A default-group match is only held back, because a later class of the same name in an active
    // group wins. Example: TButton registered in the default group, then TButton in active group
    // 0: the second is returned.
    TComponentClass inDefault = nullptr;
    for (TComponentClass c : Classes) {
      if (!SameText(c->Name, Name)) continue;
      if (!Active) return c;
      const int g = GroupOf(c);
      if (!IsActive(g)) continue;
      if (g != DefaultGroup) return c;
      if (!inDefault) inDefault = c;
    }
    return inDefault;
  }
};

TClassRegistry& Registry() {
  // A function-local static is initialised once, even under concurrent first calls.
  static TClassRegistry registry;
  return registry;
}

}  // namespace

void RegisterClass(TComponentClass AClass) {
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  // Duplicates are checked only within AClass's own group (as it is at registration), so one name
  // may be registered once per group.
  if (TComponentClass known = r.FindIn(r.GroupOf(AClass), AClass->Name)) {
    if (known == AClass) return;
    throw EFilerError(Format(SDuplicateClass, {String(AClass->Name)}));
  }
  // Appended, so registration order decides Find among equals.
  r.Classes.push_back(AClass);
}

void RegisterClasses(std::initializer_list<TComponentClass> AClasses) {
  // A duplicate stops the loop; the classes before it stay registered.
  for (TComponentClass c : AClasses) RegisterClass(c);
}

void UnRegisterClass(TComponentClass AClass) {
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  // Only the registration goes; the group leadership lists are untouched.
  std::erase(r.Classes, AClass);
}

TComponentClass GetClass(StringView AClassName) {
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  return r.Find(AClassName);
}

TComponentClass FindClass(StringView AClassName) {
  TComponentClass c = GetClass(AClassName);
  if (!c) throw EClassNotFound(Format(SClassNotFound, {String(AClassName)}));
  return c;
}

// ---------------------------------------------------------------------------
// Class groups

void StartClassGroup(TClass AClass) {
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  // A null class, or one that already leads a group, starts nothing; otherwise the new group's
  // index is the old size of Groups.
  if (AClass && r.LedBy(AClass) == TClassRegistry::DefaultGroup) r.Groups.push_back({AClass});
}

void GroupDescendentsWith(TClass AClass, TClass AClassGroup) {
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  if (!AClass || !AClassGroup) return;
  // Resolved before Ungroup so that AClass may name its own group and rejoin it. If AClassGroup
  // lies in no group, AClass only leaves every group.
  const int group = r.GroupOf(AClassGroup);
  r.Ungroup(AClass);
  if (group != TClassRegistry::DefaultGroup) r.Groups[std::size_t(group)].push_back(AClass);
}

void UnGroupClass(TClass AClass) {
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  r.Ungroup(AClass);
}

TClass ActivateClassGroup(TClass AClass) {
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  // Returns the previous active class so the caller can restore it.
  return std::exchange(r.Active, AClass);
}

TClass ClassGroupOf(TClass AClass) {
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  const int group = r.GroupOf(AClass);
  // GroupOf only returns a group in which LedBy found a leader, so front() has an element; the
  // first leader stands for the group.
  return group == TClassRegistry::DefaultGroup ? nullptr : r.Groups[std::size_t(group)].front();
}

TComponentClass GetGroupClass(TClass AClassGroup, StringView AClassName) {
  TClassRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  // Lookup within one group, whatever group is active.
  return r.FindIn(r.GroupOf(AClassGroup), AClassName);
}

namespace {

struct TUnitNames {
  std::mutex Lock;
  std::vector<std::pair<TClass, String>> Units;
};

TUnitNames& UnitNames() {
  static TUnitNames names;
  return names;
}

}  // namespace

void RegisterUnitName(TClass AClass, StringView Unit) {
  TUnitNames& u = UnitNames();
  std::lock_guard<std::mutex> lock(u.Lock);
  // Any earlier entry for the class is dropped first, so each class has at most one entry; a null
  // class or an empty Unit only forgets.
  std::erase_if(u.Units, [&](const auto& entry) { return entry.first == AClass; });
  if (AClass && !Unit.empty()) u.Units.emplace_back(AClass, String(Unit));
}

String UnitName(TClass AClass) {
  TUnitNames& u = UnitNames();
  std::lock_guard<std::mutex> lock(u.Lock);
  for (const auto& [cls, unit] : u.Units)
    if (cls == AClass) return unit;
  return String();
}

// ---------------------------------------------------------------------------
// Writing

void TWriter::WriteRootComponent(TComponent* Root) {
  // The root must be set first: WriteComponent descends only into its owned components, and
  // ReferenceName tests against it.
  SetRoot(Root);
  WriteSignature();
  WriteComponent(Root);
  FlushBuffer();
}

void TWriter::WriteComponent(TComponent* Instance) {
  TDepthGuard guard(this, false);
  // A record is the class name, the name, the properties, a list end, then the owned components'
  // records and a second list end, which is the layout ReadComponentData reads. Only the root's
  // own components are written as children.
  WriteStr(Instance->ClassName());
  WriteStr(Instance->GetName());
  WriteProperties(Instance);
  WriteListEnd();
  if (Instance == GetRoot())
    for (int i = 0; i < Instance->GetComponentCount(); ++i) WriteComponent(Instance->GetComponent(i));
  WriteListEnd();
}

String TWriter::ReferenceName(TComponent* Component) const {
  // An unnamed component cannot be referred to, so it gives an empty name.
  if (Component->GetName().empty()) return String();
  TComponent* owner = Component->GetOwner();
  // Components of the root are written by plain name; others are written as "Owner.Name". Example:
  // Edit1 owned by Frame1, which the root owns, gives "Frame1.Edit1". The result is empty when the
  // owner has no name.
  if (Component == GetRoot() || !owner || owner == GetRoot()) return Component->GetName();
  if (owner->GetName().empty()) return String();
  return owner->GetName() + u"." + Component->GetName();
}

void TStream::WriteComponent(TComponent* Instance) {
  TWriter writer(this, 4096);
  writer.WriteRootComponent(Instance);
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// Whether Instance's class or one of its ancestors is named Name.
bool IsOfClassNamed(const TObject* Instance, StringView Name) {
  // Walks the ancestry, so a root of a class derived from the written class is accepted.
  for (TClass c = Instance->ClassType(); c; c = c->Parent)
    if (SameText(c->Name, Name)) return true;
  return false;
}

}  // namespace

void TReader::ReadRootComponent(TComponent* Root) {
  SetRoot(Root);
  // Cleared so that nothing from an earlier read through this reader is carried into this one.
  FLoaded.clear();
  FFixups.clear();
  try {
    ReadSignature();
    // The root is not created, only checked: the stream's class must be the root's class or an
    // ancestor of it. The stream's name replaces the root's name only when non-empty.
    if (!IsOfClassNamed(Root, ReadStr())) throw EReadError(SInvalidStreamFormat);
    const String name = ReadStr();
    if (!name.empty()) Root->SetName(name);
    Root->Loading();
    FLoaded.push_back(Root);
    ReadComponentData(Root);
    // Runs only after the whole stream is read, so references to components that appear later in
    // the stream resolve.
    FixupReferences();
  } catch (...) {
    // On failure, only the base Loaded runs, clearing csLoading and csReading without running
    // overrides on half-read components. Components already read stay with their owners.
    for (TComponent* c : FLoaded) c->TComponent::Loaded();
    FLoaded.clear();
    FFixups.clear();
    throw;
  }
  // The list is taken and the member cleared before any Loaded override runs.
  const std::vector<TComponent*> loaded = std::move(FLoaded);
  FLoaded.clear();
  // The order is the root first, then the components in stream order.
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    try {
      loaded[i]->Loaded();
    } catch (...) {
      // If one override throws, the components after it get only the base Loaded, so none is left
      // in csLoading; the ones before it are already loaded.
      for (std::size_t j = i + 1; j < loaded.size(); ++j) loaded[j]->TComponent::Loaded();
      throw;
    }
  }
}

TComponent* TReader::ReadComponent(TComponent* Owner) {
  TDepthGuard guard(this, true);
  const String className = ReadStr();
  const String name = ReadStr();
  // Raises EClassNotFound for a class that is unregistered or registered only in an inactive
  // group.
  TComponentClass cls = FindClass(className);
  TComponent* instance = cls->Create(Owner);
  if (!instance) throw EReadError(SInvalidStreamFormat);  // an abstract class
  // The mark is the size of FLoaded before this component, so on failure the instance and every
  // component read beneath it leave the list. SetName can fail too, for example with a name the
  // owner already holds.
  const std::size_t mark = FLoaded.size();
  try {
    instance->SetName(name);
    instance->Loading();
    FLoaded.push_back(instance);
    ReadComponentData(instance);
  } catch (...) {
    // What it holds goes with it.
    FLoaded.resize(mark);
    Free(instance);
    throw;
  }
  return instance;
}

void TReader::ReadComponentData(TComponent* Instance) {
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  while (!EndOfList()) ReadComponent(Instance);
  ReadListEnd();
}

TComponent* TReader::FindReference(const String& Name) const {
  // Without a component root nothing can be resolved.
  auto* root = dynamic_cast<TComponent*>(GetRoot());
  if (!root) return nullptr;
  const std::size_t dot = Name.find(u'.');
  const StringView first = StringView(Name).substr(0, dot);
  // The part before the first dot matches the root's own name or one of its components; with no
  // dot the whole name is that part. Example: "Frame1.Edit1" finds Frame1, then Edit1 among
  // Frame1's components.
  TComponent* found = SameText(root->GetName(), first) ? root : root->FindComponent(first);
  if (!found || dot == String::npos) return found;
  return found->FindComponent(StringView(Name).substr(dot + 1));
}

void TReader::FixupReferences() {
  // Taken out and cleared before resolving.
  const std::vector<TFixup> fixups = std::move(FFixups);
  FFixups.clear();
  for (const TFixup& f : fixups) {
    TComponent* target = FindReference(f.Name);
    // A name that resolves to nothing, or to a component of the wrong class, is skipped and leaves
    // the property as it was.
    if (target && target->InheritsFrom(f.Prop->ClassType)) f.Prop->SetObj(f.Instance, target);
  }
}

void TStream::ReadComponent(TComponent* Instance) {
  TReader reader(this, 4096);
  reader.ReadRootComponent(Instance);
}

}  // namespace System
