// The tree road: element identity and ids, children and their notifications,
// listeners, conditions, copying and clearing; the tree hooks of graphic
// elements and containers.
#include <algorithm>
#include <exception>
#include <utility>

#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Controls.Internal.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Lists.Internal.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/PropertyTable.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Keywords.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using TNotification = TSVGElementNotification;

namespace {

constexpr char16_t kAutomaticIDPrefix[] = u"ID#";
constexpr char16_t kCopySuffix[] = u"Copy";

}  // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

TSVGElement::TSVGElement(TSVGDocument* AOwner) : FOwner(AOwner) {}

TSVGElement::~TSVGElement() { Detach(); }

// A flag of the document rather than of the thread: an element is made
// for a document only where its id table may change, on one thread at a
// time.
TSVGNoAutomaticIDScope::TSVGNoAutomaticIDScope(TSVGDocument* Owner)
    : FOwner(Owner), FPrevious(Owner->FNoAutomaticIDNext) {
  Owner->FNoAutomaticIDNext = true;
}

TSVGNoAutomaticIDScope::~TSVGNoAutomaticIDScope() { FOwner->FNoAutomaticIDNext = FPrevious; }

bool TSVGNoAutomaticIDScope::Take(TSVGDocument* Owner) {
  if (!Owner || !Owner->FNoAutomaticIDNext) return false;
  Owner->FNoAutomaticIDNext = false;
  return true;
}

void TSVGElement::AfterConstruction() {
  inherited::AfterConstruction();
  if (FOwner && FOwner != this && !TSVGNoAutomaticIDScope::Take(FOwner))
    SetID(kAutomaticIDPrefix + System::IntToStr(FOwner->GetAllItems()->Count()));
}

void TSVGElement::BeforeDestruction() {
  FElementState.Include(TSVGElementStateFlag::esDestroying);
  // Free goes on to delete the element only when this returns: what the
  // handlers raise while it leaves is dropped here, once it has left
  // everything (a child list that frees a removed child passes it on,
  // FreeRemoved).
  try {
    Detach();
  } catch (...) {
  }
  inherited::BeforeDestruction();
}

void TSVGElement::Detach() {
  if (FDetached) return;
  FDetached = true;
  FElementState.Include(TSVGElementStateFlag::esDestroying);
  // Every step is taken whatever the handlers told of it raise; the first
  // exception leaves at the end.
  std::exception_ptr raised;
  auto step = [&raised](auto&& Step) {
    try {
      Step();
    } catch (...) {
      if (!raised) raised = std::current_exception();
    }
  };
  if (FItems) {
    if (ChildListUnheard())
      step([this] { FreeChildrenUnheard(); });
    else
      step([this] { FItems->Clear(); });
    // The children a handler's exception left in the list go unheard; each
    // round frees one at least.
    while (FItems->Count() > 0) step([this] { FreeChildrenUnheard(); });
  }
  if (TSVGElement* parent = FParent) {
    if (parent->FItems) {
      step([this, parent] { parent->FItems->Extract(this); });
      // Refused by a handler before it was taken out: out unheard.
      if (parent->FItems->Contains(this)) {
        parent->Refuse(this);
        parent->MarkContainerBoundsStale();
      }
    }
    FParent = nullptr;
  }
  step([this] { NotifyListeners(); });
  DropListeners();
  StopListeningToAll();
  // A document freed whole empties its table before its tree goes; an
  // element made for it meanwhile is entered again and leaves as usual.
  if (FOwner && FOwner != this && FOwner->GetAllItems()->Count() > 0) LeaveIDTable(FOwner->GetAllItems());
  if (raised) std::rethrow_exception(raised);
}

bool TSVGElement::ChildListUnheard() const {
  // The list's notifications reach this element and its owner document
  // only; an element owned by another document passes them on to a living
  // one, which hears them.
  if (FOwner && FOwner != this) return FOwner->FTearingDown;
  return Is<TSVGDocument>() && static_cast<const TSVGDocument*>(this)->FTearingDown;
}

void TSVGElement::FreeChildrenUnheard() {
  // From the last to the first, as the list's Clear goes. Only the removal
  // of the child at hand goes unheard: a listener that a freed child tells
  // may still take its siblings out of the list, and that is heard.
  for (int n = FItems->Count(); n > 0; n = FItems->Count()) {
    TSVGElement* item = FItems->GetItem(n - 1);
    // The one after next is asked for whole while this one is freed, and
    // the text blocks of the next (whose object came a step before).
    if (n > 2) {
      const char* after = reinterpret_cast<const char*>(FItems->GetItem(n - 3));
      for (std::size_t offset = 0; offset < sizeof(TSVGGraphicElement); offset += 64)
        __builtin_prefetch(after + offset);
    }
    if (n > 1) {
      TSVGElement* next = FItems->GetItem(n - 2);
      __builtin_prefetch(next->FClassText.Storage());
      __builtin_prefetch(next->FTitle.data());
    }
    FUnheard = item;
    FItems->Delete(n - 1);
    FUnheard = nullptr;
    FreeRemoved(item);
  }
}

void TSVGElement::LeaveIDTable(TSVGElementTable* Table) {
  // An empty id is looked for only when the element was entered under it.
  if (FID.empty() && !FEmptyIDEntered) return;
  TSVGElement* holder = nullptr;
  if (Table->TryGetValue(FID, holder) && holder == this) Table->Remove(FID);
}

void TSVGElement::ForgetOwner() { FOwner = nullptr; }

void TSVGElement::ForgetOwnerBeingFreed() {
  // An element that leaves its list because it is freed ends its links
  // itself (its children are gone by then).
  if (FElementState.Contains(TSVGElementStateFlag::esDestroying)) return;
  if (!FOwner || FOwner == this || !FOwner->FTearingDown) return;
  // Taken out of a tree that is being freed whole: the document emptied its
  // id table first, so it would not find the element among those that
  // outlive it. The element and what it holds of that document leave the
  // table (an element made meanwhile is in it) and forget the document.
  std::vector<TSVGElement*> pending{this};
  while (!pending.empty()) {
    TSVGElement* element = pending.back();
    pending.pop_back();
    if (TSVGDocument* owner = element->FOwner; owner && owner != element && owner->FTearingDown) {
      if (owner->GetAllItems()->Count() > 0) element->LeaveIDTable(owner->GetAllItems());
      element->FOwner = nullptr;
    }
    for (int i = 0; i < element->Count(); ++i) pending.push_back(element->FItems->GetItem(i));
  }
}

TSVGCreateControlEvent& TSVGElement::ControlConstructor() {
  static TSVGCreateControlEvent constructor;
  return constructor;
}

void TSVGElement::DeclarePublished(System::TPublished<TSVGElement>& p) {
  p.Property(u"ID", &TSVGElement::GetID, &TSVGElement::SetID).Stored([](TSVGElement* e) { return !e->FID.empty(); });
  p.Property(u"Title", &TSVGElement::GetTitle, &TSVGElement::SetTitle).Stored([](TSVGElement* e) {
    return !e->FTitle.empty();
  });
  p.Property(u"Description", &TSVGElement::GetDescription, &TSVGElement::SetDescription);
  p.Property(u"Classes", &TSVGElement::GetClasses, &TSVGElement::SetClasses);
  p.Property(u"Language", &TSVGElement::GetLanguage, &TSVGElement::SetLanguage).Stored([](TSVGElement* e) {
    return !e->GetLanguage().empty();
  });
  p.Property(u"SystemLanguages", &TSVGElement::GetSystemLanguages, &TSVGElement::SetSystemLanguages);
  p.Property(u"RequiredFeatures", &TSVGElement::GetRequiredFeatures, &TSVGElement::SetRequiredFeatures);
  p.Property(u"RequiredExtensions", &TSVGElement::GetRequiredExtensions, &TSVGElement::SetRequiredExtensions);
  p.Property(u"Enabled", &TSVGElement::GetEnabled, &TSVGElement::SetEnabled).Default(true);
  p.Property(u"Tag", &TSVGElement::GetTag, &TSVGElement::SetTag).Default(0);
}

String TSVGElement::GetSVGTypeName() const {
  TSVGElementType type = GetSVGType();
  return type == TSVGElementType::etNone ? ClassName() : String(SVGElementTypeNames[type]);
}

// ---------------------------------------------------------------------------
// Owned lists

System::TStringList* TSVGElement::NewStrings() {
  auto* list = System::New<System::TStringList>();
  list->SetOnChange([this](System::TObject* Sender) { ObjectPropChange(Sender); });
  return list;
}

System::TStringList* TSVGElement::Strings(System::TObjectPtr<System::TStringList>& List) {
  if (!List) List.reset(NewStrings());
  return List.get();
}

TSVGElement::TRare& TSVGElement::Rare() {
  if (!FRare) FRare = std::make_unique<TRare>();
  return *FRare;
}

const String& TSVGElement::GetLanguage() const {
  static const String none;
  return FRare ? FRare->Language : none;
}

System::TStrings* TSVGElement::GetDescription() { return Strings(Rare().Description); }
void TSVGElement::SetDescription(System::TStrings* Value) { GetDescription()->Assign(Value); }
System::TStrings* TSVGElement::GetClasses() {
  ClassList();
  return Strings(FClasses);
}
void TSVGElement::SetClasses(System::TStrings* Value) { GetClasses()->Assign(Value); }
System::TStrings* TSVGElement::GetSystemLanguages() { return Strings(Rare().SystemLanguages); }
void TSVGElement::SetSystemLanguages(System::TStrings* Value) { GetSystemLanguages()->Assign(Value); }
System::TStrings* TSVGElement::GetRequiredFeatures() { return Strings(Rare().RequiredFeatures); }
void TSVGElement::SetRequiredFeatures(System::TStrings* Value) { GetRequiredFeatures()->Assign(Value); }
System::TStrings* TSVGElement::GetRequiredExtensions() { return Strings(Rare().RequiredExtensions); }
void TSVGElement::SetRequiredExtensions(System::TStrings* Value) { GetRequiredExtensions()->Assign(Value); }

TSVGElementList* TSVGElement::GetItems() {
  if (!FItems) {
    FItems.reset(System::New<TSVGElementList>());
    FItems->SetOnNotify([this](System::TObject* Sender, TSVGElement* const& Item, TNotification Action) {
      ElementNotification(Sender, Item, Action);
    });
  }
  return FItems.get();
}

void TSVGElement::SetItems(const TSVGElementList& Value) {
  if (&Value == FItems.get()) return;
  TSVGElementList* items = GetItems();
  const std::vector<TSVGElement*> wanted(Value.begin(), Value.end());
  // Children that stay are taken out, not freed, before the others go.
  for (int i = items->Count() - 1; i >= 0; --i) {
    TSVGElement* child = items->GetItem(i);
    if (std::find(wanted.begin(), wanted.end(), child) != wanted.end())
      items->Extract(child);
    else
      items->Delete(i);
  }
  for (TSVGElement* child : wanted) items->Add(child);
}

TSVGElement* TSVGElement::GetItem(int Index) const {
  if (!FItems) throw System::EListError(System::Format(System::SListIndexError, {Index}));
  return FItems->GetItem(Index);
}

// ---------------------------------------------------------------------------
// Identity

void TSVGElement::SetID(const String& Value) {
  if (Value == FID) return;
  TSVGDocument* owner = GetOwner();
  if (!owner || owner == this) {
    FID = Value;
    return;
  }
  TSVGElementTable* table = owner->GetAllItems();
  // The id given, or the unique form of it when another element holds it.
  String unique;
  if (GetOptions().Contains(TSVGOption::soEnforceUniqueID)) {
    table->Add(Value, this);
  } else {
    // A free id goes in with the one probe that finds it free, the key
    // made once and handed to the table.
    TSVGElement* holder = nullptr;
    if (!table->TryAdd(String(Value), this, holder) && holder != this) {
      unique = table->GetUniqueName(Value, kCopySuffix);
      table->Add(unique, this);
    }
  }
  LeaveIDTable(table);
  if (unique.empty())
    FID = Value;
  else
    FID = std::move(unique);
  FEmptyIDEntered = FID.empty();
}

void TSVGElement::SetReadID(String&& Value) {
  // Mostly an element made for its node, which holds no id and no entry of
  // the table yet, with an id that is free: it only goes in. Anything else
  // takes the rules of SetID.
  TSVGDocument* owner = GetOwner();
  TSVGElement* holder = nullptr;
  if (!FID.empty() || FEmptyIDEntered || Value.empty() || !owner || owner == this ||
      GetOptions().Contains(TSVGOption::soEnforceUniqueID) ||
      !owner->GetAllItems()->TryAddQuiet(String(Value), this, holder)) {
    SetID(Value);
    return;
  }
  FID = std::move(Value);
}

void TSVGElement::SetTitle(const String& Value) {
  if (Value == FTitle) return;
  FTitle = Value;
  Change(this);
}

void TSVGElement::SetLanguage(const String& Value) {
  if (Value == GetLanguage()) return;
  Rare().Language = Value;
  Change(this);
}

void TSVGElement::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  EnableChange();
}

TSVGOptions TSVGElement::GetOptions() {
  if (FOwner && FOwner != this) return FOwner->GetOptions();
  return SVGDefaultOptions();
}

bool TSVGElement::IsCompactXML() { return GetOptions().Contains(TSVGOption::soCompactExport); }

String TSVGElement::GetFormatStr() {
  if (FOwner && FOwner != this) return FOwner->GetFormatStr();
  return SVGDefaultFormatStr;
}

TSVGUnitFactors TSVGElement::GetUnitFactors() {
  if (FOwner && FOwner != this) return FOwner->GetUnitFactors();
  return SVGUnitFactors;
}

void TSVGElement::UnitFactorsHandler(System::TObject*, TSVGUnitFactors& UnitFactors) { UnitFactors = GetUnitFactors(); }

// ---------------------------------------------------------------------------
// Changes

void TSVGElement::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) Change(nullptr);
}

void TSVGElement::Change(TSVGElement* Sender) {
  if (FOwner && FOwner != this) FOwner->Change(Sender);
}

void TSVGElement::EnableChange() { Change(this); }

void TSVGElement::ObjectPropChange(System::TObject*) { Change(this); }

void TSVGElement::PropagateObjectPropChange(System::TObject* Sender) {
  Change(this);
  if (!FItems) return;
  for (int i = 0; i < FItems->Count(); ++i) FItems->GetItem(i)->PropagateObjectPropChange(Sender);
}

TSVGLength* TSVGElement::CreateLength(const TSVGLengthRangeEvent& aOnRange,
                                      const TSVGUnitFactorsEvent& aOnUnitFactors) {
  auto* length = System::New<TSVGLength>();
  length->SetOnChange([this](System::TObject* Sender) { ObjectPropChange(Sender); });
  length->SetOnRange(aOnRange);
  length->SetOnUnitFactors(aOnUnitFactors);
  return length;
}

TSVGLengths* TSVGElement::CreateLengths() { return System::New<TSVGLengths>(); }

// ---------------------------------------------------------------------------
// Children

void TSVGElement::HandleChildNotification(TSVGElement* Item, TNotification Action) {
  switch (Action) {
    case TNotification::cnAdding:
      if (Item == this) throw System::EInvalidOperation(SElementParentSetToSelf);
      if (Item->HasDescendant(this)) throw System::EInvalidOperation(SElementAncestorAsChild);
      // An element is in one child list at a time: adding moves it.
      if (TSVGElement* oldParent = Item->FParent) {
        if (oldParent->FItems) oldParent->FItems->Extract(Item);
        Item->FParent = nullptr;
      }
      break;
    case TNotification::cnAdded:
      if (!ChildSVGTypes().Contains(Item->GetSVGType()) && !dynamic_cast<TSVGPlaceholder*>(Item)) {
        Refuse(Item);
        throw ESVGException(System::Format(SInvalidChildType, {GetSVGTypeName(), Item->GetSVGTypeName()}));
      }
      {
        // A child that does not take this element as its parent is taken
        // out again.
        System::TScopeExit refuse([this, Item] { Refuse(Item); });
        Item->SetParent(this);
        refuse.Release();
      }
      MarkContainerBoundsStale();
      break;
    case TNotification::cnExtracted:
      Item->SetParent(nullptr);
      Item->ForgetOwnerBeingFreed();
      MarkContainerBoundsStale();
      break;
    case TNotification::cnRemoved:
      MarkContainerBoundsStale();
      break;
    default:
      break;
  }
}

void TSVGElement::MarkContainerBoundsStale() {
  for (TSVGElement* e = this; e; e = e->GetParent())
    if (e->FCachesBounds) static_cast<TSVGCustomGroup*>(e)->MarkBoundsStale();
}

void TSVGElement::Refuse(TSVGElement* Item) {
  System::TRestoreScope unheard(FUnheard, Item);
  FItems->Extract(Item);
}

void TSVGElement::ElementNotification(System::TObject*, TSVGElement* Item, TNotification Action) {
  if (Item == FUnheard) return;
  HandleChildNotification(Item, Action);
  const bool heard = FOwner && FOwner != this && !FOwner->FTearingDown;
  {
    // Passed on first, so that the document's handlers see a live element;
    // freed then even when one of them raises.
    const TRemovedChild removed(Action == TNotification::cnRemoved ? Item : nullptr);
    // While the document (and every one above it) batches its changes, the
    // announcement of an addition gives it nothing to do: it fires no event
    // then, and the report of the addition that follows signals the change.
    if (heard && (Action != TNotification::cnAdding || !FOwner->BatchesChanges()))
      FOwner->ElementNotification(this, Item, Action);
  }
  // The document signals a removal once the child is freed (it has left the
  // id table then): what its change handlers look up is there.
  if (heard && Action == TNotification::cnRemoved) FOwner->Change(this);
}

void TSVGElement::FreeRemoved(TSVGElement* Item) {
  // It has left the list already: it need not look for itself there.
  Item->FParent = nullptr;
  // It leaves everything and is freed whatever the handlers told of its
  // own children raise; the first exception passes on after.
  // (No handler hears a tree that is freed whole.)
  std::exception_ptr raised;
  if (!Item->ChildListUnheard()) {
    try {
      Item->FElementState.Include(TSVGElementStateFlag::esDestroying);
      Item->Detach();
    } catch (...) {
      raised = std::current_exception();
    }
  }
  System::Free(Item);
  if (raised) std::rethrow_exception(raised);
}

void TSVGElement::SetParent(TSVGElement* Value) {
  if (Value == this) throw System::EInvalidOperation(SElementParentSetToSelf);
  FParent = Value;
}

bool TSVGElement::HasChild(const TSVGElement* aElement) const { return aElement && aElement->FParent == this; }

bool TSVGElement::HasDescendant(const TSVGElement* aElement) const {
  if (!aElement) return false;
  // Walking up from aElement finds the same answer as the depth-first walk
  // down, in the depth of aElement rather than the size of the subtree.
  for (const TSVGElement* e = aElement->FParent; e; e = e->FParent)
    if (e == this) return true;
  return false;
}

bool TSVGElement::HasAncestor(const TSVGElement* aElement) const { return aElement && aElement->HasDescendant(this); }

bool TSVGElement::HasSibling(const TSVGElement* aElement) const {
  return FParent && aElement && aElement != this && FParent->HasChild(aElement);
}

bool TSVGElement::HasPreceding(const TSVGElement* aElement) const {
  if (!HasSibling(aElement)) return false;
  return FParent->FItems->IndexOf(const_cast<TSVGElement*>(this)) <
         FParent->FItems->IndexOf(const_cast<TSVGElement*>(aElement));
}

bool TSVGElement::HasFollowing(const TSVGElement* aElement) const {
  return HasSibling(aElement) && aElement->HasPreceding(this);
}

TSVGElementTypes TSVGElement::ChildSVGTypes() const {
  return SVGAllElements + TSVGElementTypes{TSVGElementType::etNone};
}

bool TSVGElement::IsEnabled() const { return FEnabled && (!FParent || FParent->IsEnabled()); }

void TSVGElement::Reset() {
  if (!FItems) return;
  for (int i = 0; i < FItems->Count(); ++i) FItems->GetItem(i)->Reset();
}

void TSVGElement::ApplyStyles() {
  if (!FItems) return;
  for (int i = 0; i < FItems->Count(); ++i) FItems->GetItem(i)->ApplyStyles();
}

// ---------------------------------------------------------------------------
// Listeners

TSVGElement* TSVGElement::GetListener(int Index) const {
  if (Index < 0 || Index >= ListenerCount()) throw System::EListError(System::Format(System::SListIndexError, {Index}));
  return FRare->Listeners[std::size_t(Index)];
}

const std::vector<TSVGElement*>& TSVGElement::GetListenedTo() const {
  static const std::vector<TSVGElement*> none;
  return FRare ? FRare->ListenedTo : none;
}

void TSVGElement::ChangeNotification(TSVGElement* aListener) {
  if (!aListener) return;
  std::vector<TSVGElement*>& listeners = Rare().Listeners;
  if (std::find(listeners.begin(), listeners.end(), aListener) != listeners.end()) return;
  listeners.push_back(aListener);
  aListener->Rare().ListenedTo.push_back(this);
}

void TSVGElement::RemoveChangeNotification(TSVGElement* aListener) {
  if (!FRare || !aListener) return;
  std::vector<TSVGElement*>& listeners = FRare->Listeners;
  const auto at = std::find(listeners.begin(), listeners.end(), aListener);
  if (at == listeners.end()) return;
  listeners.erase(at);
  // A listener on the list has its back link.
  std::vector<TSVGElement*>& back = aListener->FRare->ListenedTo;
  back.erase(std::find(back.begin(), back.end(), this));
}

void TSVGElement::NotifyListener(TSVGElement*) { Change(this); }

void TSVGElement::NotifyListeners() {
  if (!FRare || FRare->Listeners.empty()) return;
  // A listener may stop listening, or free another listener, while it is
  // told: each one is called only while it is still on the list. The links
  // stay while the element lives. Every listener is told, whatever one of
  // them raises (each drops what it refers to); the first exception leaves
  // at the end.
  const std::vector<TSVGElement*> listeners = FRare->Listeners;
  const std::vector<TSVGElement*>& current = FRare->Listeners;
  std::exception_ptr raised;
  for (TSVGElement* listener : listeners) {
    if (std::find(current.begin(), current.end(), listener) == current.end()) continue;
    try {
      listener->NotifyListener(this);
    } catch (...) {
      if (!raised) raised = std::current_exception();
    }
  }
  if (raised) std::rethrow_exception(raised);
}

void TSVGElement::DropListeners() {
  if (!FRare) return;
  while (!FRare->Listeners.empty()) RemoveChangeNotification(FRare->Listeners.back());
}

void TSVGElement::StopListeningToAll() {
  if (!FRare) return;
  while (!FRare->ListenedTo.empty()) FRare->ListenedTo.back()->RemoveChangeNotification(this);
}

// ---------------------------------------------------------------------------
// Conditions

bool TSVGElement::HasExtensions() { return StringsCount(PeekStrings(&TRare::RequiredExtensions)) == 0; }

bool TSVGElement::HasFeatures() {
  TSVGDocument* owner = GetOwner();
  System::TStringList* features = PeekStrings(&TRare::RequiredFeatures);
  if (!owner || !features) return true;
  for (int i = 0; i < features->Count(); ++i)
    if (!owner->SupportsFeature(features->GetStrings(i))) return false;
  return true;
}

bool TSVGElement::HasLanguages() {
  TSVGDocument* owner = GetOwner();
  if (!owner) return true;
  const String& language = GetLanguage();
  if (!language.empty() && owner->SupportsLanguage(language)) return true;
  System::TStringList* languages = PeekStrings(&TRare::SystemLanguages);
  const int count = StringsCount(languages);
  for (int i = 0; i < count; ++i)
    if (owner->SupportsLanguage(languages->GetStrings(i))) return true;
  return language.empty() && count == 0;
}

bool TSVGElement::HasLanguage(const String& aLanguage) {
  for (const String& entry : SplitSVGList(GetLanguage(), u", "))
    if (System::StartsText(aLanguage, entry)) return true;
  return false;
}

bool TSVGElement::DoShouldDraw() { return HasFeatures() && HasExtensions() && HasLanguages(); }

bool TSVGElement::ShouldDraw() {
  bool result = DoShouldDraw();
  if (TSVGDocument* owner = GetOwner(); owner && owner != this) result = owner->DoShouldDraw(this, result);
  return result;
}

// ---------------------------------------------------------------------------
// Copying and clearing

void TSVGElement::AssignProperties(System::TPersistent* Source) {
  auto* source = dynamic_cast<TSVGElement*>(Source);
  if (!source) return;
  SetID(source->FID);
  FTitle = source->FTitle;
  if (FRare || !source->GetLanguage().empty()) Rare().Language = source->GetLanguage();
  FAttributes = source->FAttributes;
  auto copy = [this](System::TStringList* Own, System::TStringList* From, auto Make) {
    if (From)
      Make()->Assign(From);
    else if (Own)
      Own->Clear();
  };
  auto copyRare = [&](TRareStrings List) {
    copy(PeekStrings(List), source->PeekStrings(List), [&] { return Strings(Rare().*List); });
  };
  copyRare(&TRare::Description);
  source->ClassList();
  ClassList();
  copy(FClasses.get(), source->FClasses.get(), [this] { return Strings(FClasses); });
  copyRare(&TRare::SystemLanguages);
  copyRare(&TRare::RequiredFeatures);
  copyRare(&TRare::RequiredExtensions);
}

void TSVGElement::Assign(System::TPersistent* Source) {
  auto* source = dynamic_cast<TSVGElement*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  if (source == this) return;
  if (HasDescendant(source)) {
    // Clearing would free the source: copy it from a clone instead.
    System::TObjectPtr<TSVGElement> copy(source->Clone(source->GetOwner()));
    Assign(copy.get());
    return;
  }
  TSVGUpdateScope update(this);
  Clear();
  AssignProperties(source);
  for (int i = 0; i < source->Count(); ++i) {
    System::TObjectPtr<TSVGElement> child(source->GetItem(i)->Clone(GetChildOwner()));
    Add(child.get());
    child.release();
  }
  update.End();
}

TSVGElement* TSVGElement::Clone(TSVGDocument* aOwner) {
  auto cls = static_cast<TSVGElementClass>(ClassType());
  System::TObjectPtr<TSVGElement> clone(cls->Create(aOwner));
  if (!clone) throw System::EAbstractError(u"Abstract Error");
  TSVGUpdateScope update(clone.get());
  clone->AssignProperties(this);
  for (int i = 0; i < Count(); ++i) {
    System::TObjectPtr<TSVGElement> child(GetItem(i)->Clone(aOwner));
    clone->Add(child.get());
    child.release();
  }
  update.End();
  return clone.release();
}

void TSVGElement::Clear() {
  TSVGUpdateScope update(this);
  FTitle.clear();
  FEnabled = true;
  ClassList();
  for (auto* list : {PeekStrings(&TRare::Description), FClasses.get(), PeekStrings(&TRare::SystemLanguages),
                     PeekStrings(&TRare::RequiredFeatures), PeekStrings(&TRare::RequiredExtensions)})
    if (list) list->Clear();
  if (FRare) FRare->Language.clear();
  if (FItems) FItems->Clear();
  DropListeners();
  update.End();
}

// ---------------------------------------------------------------------------
// Parsing and saving hooks

void TSVGElement::DoOnParsingNode(TSVGElement* Element, const Xml::IXMLNodePtr& Node) {
  if (FOwner && FOwner != this) FOwner->DoOnParsingNode(Element, Node);
  FElementState.Include(TSVGElementStateFlag::esReading);
}

void TSVGElement::DoOnParsedNode(TSVGElement* Element) {
  if (FOwner && FOwner != this) FOwner->DoOnParsedNode(Element);
  FElementState.Exclude(TSVGElementStateFlag::esReading);
}

TSVGGraphicElement* TSVGElement::DoOnElementFound(TSVGGraphicElement* Element) {
  if (FOwner && FOwner != this) return FOwner->DoOnElementFound(Element);
  return Element;
}

bool TSVGElement::DoOnSavingElement(TSVGElement* Element, const Xml::IXMLNodePtr& Node) {
  bool result;
  if (!FOwner || FOwner == this)
    result = IsEnabled();
  else if (GetOptions().Contains(TSVGOption::soExportDisabled) || IsEnabled())
    result = FOwner->DoOnSavingElement(Element, Node);
  else
    result = false;
  if (result) FElementState.Include(TSVGElementStateFlag::esWriting);
  return result;
}

void TSVGElement::DoOnSavedElement(TSVGElement* Element, const Xml::IXMLNodePtr& Node) {
  if (FOwner && FOwner != this) FOwner->DoOnSavedElement(Element, Node);
  FElementState.Exclude(TSVGElementStateFlag::esWriting);
}

// ---------------------------------------------------------------------------
// Drawing, hit testing and control generation entry points

void TSVGElement::Draw(TSVGCanvas*, const System::TRectF&) { throw System::EAbstractError(u"Abstract Error"); }

TSVGGraphicElement* TSVGElement::ElementAtPos(TSVGCanvas*, const System::TPointF&, const System::TRectF&,
                                              TSVGFindOptions) {
  return nullptr;
}

void TSVGElement::DoModifyControl(TSVGControl*, System::TMatrix&, System::TRectF&, const TSVGControlElementEvent&) {}

TSVGControl* TSVGElement::GenerateControls(TSVGControl* Parent, const System::TMatrix& aMatrix,
                                           const System::TRectF& aRect, const TSVGControlElementEvent& Callback) {
  TSVGControl* control = CreateControl(Parent);
  if (!control) return nullptr;
  AssignTo(SVGControlPersistent(control));
  System::TMatrix matrix = aMatrix;
  System::TRectF rect = aRect;
  DoModifyControl(control, matrix, rect, Callback);
  if (Callback) Callback(this, control);
  GenerateChildControls(control, matrix, rect, Callback);
  return control;
}

TSVGControl* TSVGElement::GenerateControls(TSVGControl* Parent, const System::TRectF& aRect,
                                           const TSVGControlElementEvent& Callback) {
  return GenerateControls(Parent, GetViewMatrix(aRect), aRect, Callback);
}

void TSVGElement::GenerateChildControls(TSVGControl* Control, const System::TMatrix& Matrix,
                                        const System::TRectF& aRect, const TSVGControlElementEvent& Callback) {
  for (int i = 0; i < Count(); ++i)
    if (auto* child = dynamic_cast<TSVGGraphicElement*>(GetItem(i)))
      child->GenerateControls(Control, Matrix, aRect, Callback);
}

// ---------------------------------------------------------------------------
// TSVGGraphicElement: the tree hooks

// The fields start at the defaults ResetPresentation restores: the scalar
// ones by their initializers, the rest here (nothing is made yet that it
// would reset).
TSVGGraphicElement::TSVGGraphicElement(TSVGDocument* AOwner)
    : TSVGElement(AOwner), FInheritsValue(SVGDefaultInherits()) {
  ResetKeywordProperties();
  FAttributes = SVGAllStyleProperties();
  FGraphic = true;
}

TSVGGraphicElement::~TSVGGraphicElement() { FGraphic = false; }

TSVGGraphicElement* TSVGGraphicElement::GetGraphicParent() const {
  // The flag answers as dynamic_cast would, without a walk through the
  // class references.
  TSVGElement* parent = GetParent();
  return parent && parent->FGraphic ? static_cast<TSVGGraphicElement*>(parent) : nullptr;
}

void TSVGGraphicElement::SetParent(TSVGElement* Value) {
  if (Value == GetParent()) return;
  inherited::SetParent(Value);
  Reset();
}

void TSVGGraphicElement::Change(TSVGElement* Sender) {
  FShapeCacheChanged = true;
  // The containers above cache bounds that take this element in (the flag
  // answers the class test without a call per ancestor).
  if (TSVGElement* parent = GetParent()) parent->MarkContainerBoundsStale();
  inherited::Change(Sender);
}

void TSVGGraphicElement::PropagateObjectPropChange(System::TObject* Sender) {
  if (StylePassHoldsChanges()) return;
  inherited::PropagateObjectPropChange(Sender);
}

bool TSVGGraphicElement::DoShouldDraw() { return GetVisible() && inherited::DoShouldDraw(); }

System::TRectF TSVGGraphicElement::GetBoundsRect() {
  const float x = GetX(), y = GetY();
  return {x, y, x + GetWidth(), y + GetHeight()};
}

void TSVGGraphicElement::SetBoundsRect(const System::TRectF& Value) {
  TSVGUpdateScope update(this);
  SetX(Value.Left);
  SetY(Value.Top);
  SetWidth(Value.Width());
  SetHeight(Value.Height());
  update.End();
}

System::TRectF TSVGGraphicElement::GetBoundsRect(const System::TMatrix& aMatrix) {
  return inherited::GetBoundsRect(GetMatrix() * aMatrix);
}

void TSVGGraphicElement::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGGraphicElement*>(Source); source && source != this) {
    // Effective values: what the source inherits arrives resolved.
    for (const TSVGPresentationProperty* row : SVGKeywordProperties()) row->SetField(*this, row->Get(*source));
    FDisplayNone = source->FDisplayNone;
    FInheritsValue = source->FInheritsValue;
    if (TSVGStylePropertiesSet* inherits = Part(&TRareParts::Inherits)) inherits->SetValue(FInheritsValue);
    FColor = source->GetColor();
    if (TSVGStyle* style = source->Part(&TParts::Style))
      GetStyle()->Assign(style);
    else if (TSVGStyle* own = Part(&TParts::Style))
      own->SetStyle(String());
    PutMatrix(source->GetMatrix());
    SetClipOffsets(source->GetClipOffsets());
    FOpacity = source->GetOpacity();
    FEnableBackground = source->IsEnableBackground();
    if (KxGraphics::TKxObjectKxRect* rect = source->Part(&TRareParts::BackgroundRect))
      GetBackgroundRect()->Assign(rect);
    else if (KxGraphics::TKxObjectKxRect* own = Part(&TRareParts::BackgroundRect))
      own->SetRect({});
    // Lengths that neither side has made stay unmade.
    auto copy = [](auto* Own, auto* From, auto Make) {
      if (From)
        Make()->Assign(From);
      else if (Own)
        Own->Clear();
    };
    copy(Geometry(&TGeometry::X), source->Geometry(&TGeometry::X), [this] { return GetXu(); });
    copy(Geometry(&TGeometry::Y), source->Geometry(&TGeometry::Y), [this] { return GetYu(); });
    copy(Geometry(&TGeometry::Width), source->Geometry(&TGeometry::Width), [this] { return GetWidthU(); });
    copy(Geometry(&TGeometry::Height), source->Geometry(&TGeometry::Height), [this] { return GetHeightU(); });
    copy(Part(&TRareParts::BaselineShift), source->Part(&TRareParts::BaselineShift),
         [this] { return GetBaselineShift(); });
    copy(Part(&TRareParts::LetterSpacing), source->Part(&TRareParts::LetterSpacing),
         [this] { return GetLetterSpacing(); });
    copy(Part(&TRareParts::Kerning), source->Part(&TRareParts::Kerning), [this] { return GetKerning(); });
    copy(Part(&TRareParts::WordSpacing), source->Part(&TRareParts::WordSpacing), [this] { return GetWordSpacing(); });
    const String clip = source->GetClipURI();
    const String filter = source->GetFilterURI();
    const String markerStart = source->GetMarkerStartURI();
    const String markerMid = source->GetMarkerMidURI();
    const String markerEnd = source->GetMarkerEndURI();
    const String mask = source->GetMask();
    if (clip.empty() && filter.empty() && markerStart.empty() && markerMid.empty() && markerEnd.empty() &&
        mask.empty()) {
      if (FParts.Rare) FParts.Rare->References.reset();
    } else {
      RareParts().References.reset(new TReferences{clip, filter, markerStart, markerMid, markerEnd, mask});
    }
    // The source's effective preferred-style set becomes the own one (an
    // empty set needs no object).
    TSVGStylePropertiesSet* from = source->PeekPreferredStyles();
    FParentPreferredStyles = false;
    if (from && from != Part(&TRareParts::PreferredStyles))
      GetPreferredStyles()->Assign(from);
    else if (!from && Part(&TRareParts::PreferredStyles))
      Part(&TRareParts::PreferredStyles)->SetValue({});
    FParentPreferredStyles = source->FParentPreferredStyles;
    if (source->PeekOwnPen()) GetOwnPen()->Assign(source->GetPen());
    if (source->Part(&TParts::Font)) GetOwnFont()->Assign(source->GetFont());
    if (source->PeekOwnBrush()) GetOwnBrush()->Assign(source->GetBrush());
    if (TSVGPath* shape = Part(&TParts::Shape)) shape->Clear();
    MarkCachesStale();
  }
  inherited::AssignProperties(Source);
}

void TSVGGraphicElement::Clear() {
  TSVGUpdateScope update(this);
  inherited::Clear();
  for (TSVGLength* length :
       {Geometry(&TGeometry::X), Geometry(&TGeometry::Y), Geometry(&TGeometry::Width), Geometry(&TGeometry::Height)})
    if (length) length->Clear();
  ResetPresentation();
  if (FParts.Style) FParts.Style->SetStyle(String());
  if (TSVGBrush* brush = PeekOwnBrush()) brush->Clear();
  if (TSVGPen* pen = PeekOwnPen()) pen->Clear();
  if (FParts.Font) FParts.Font->Clear();
  if (TRareParts* rare = FParts.Rare.get()) {
    if (rare->BaselineShift) rare->BaselineShift->Clear();
    if (rare->LetterSpacing) rare->LetterSpacing->Clear();
    if (rare->Kerning) rare->Kerning->Clear();
    if (rare->WordSpacing) rare->WordSpacing->Clear();
    if (rare->BackgroundRect) rare->BackgroundRect->SetRect({});
  }
  // The lengths cleared above took themselves out of the inherit set.
  FInheritsValue = SVGDefaultInherits();
  if (TSVGStylePropertiesSet* inherits = Part(&TRareParts::Inherits)) inherits->SetValue(FInheritsValue);
  MarkCachesStale();
  update.End();
}

void TSVGGraphicElement::Reset() {
  inherited::Reset();
  MarkCachesStale();
}

void TSVGGraphicElement::LoadFromXML(const Xml::IXMLNodePtr& Node) {
  TSVGUpdateScope update(this);
  // What was read is kept when reading fails, and reads no more: it
  // inherits from now on.
  System::TScopeExit stopReading([this] { FElementState.Exclude(TSVGElementStateFlag::esReading); });
  DoOnParsingNode(this, Node);
  DoLoadFromXML(Node);
  ReadChildren(Node);
  DoOnParsedNode(this);
  stopReading.Release();
  update.End();
}

void TSVGGraphicElement::SaveToXML(const Xml::IXMLNodePtr& Node) {
  if (!DoOnSavingElement(this, Node)) return;
  DoSaveToXML(Node);
  WriteChildren(Node);
  DoOnSavedElement(this, Node);
}

void TSVGGraphicElement::WriteChildren(const Xml::IXMLNodePtr& Node) {
  for (int i = 0; i < Count(); ++i) {
    TSVGElement* child = GetItem(i);
    Xml::IXMLNodePtr childNode = Node->AddChild(SVGElementTagName(child), Node->GetNamespaceURI());
    child->SaveToXML(childNode);
  }
}

void TSVGGraphicElement::Draw(TSVGCanvas* Canvas, const System::TRectF& aRect) {
  Draw(GetViewMatrix(aRect), Canvas, aRect);
}

TSVGGraphicElement* TSVGGraphicElement::ElementAtPos(TSVGCanvas* Canvas, const System::TPointF& Pt,
                                                     const System::TRectF& aRect, TSVGFindOptions Options) {
  return ElementAtPos(GetViewMatrix(aRect), Canvas, Pt, aRect, Options);
}

System::TRectF TSVGGraphicElement::GetClipRect() {
  if (IsInherited(TSVGStyleProperty::ipClip))
    if (TSVGGraphicElement* parent = GetGraphicParent()) return parent->GetClipRect();
  const System::TRectF b = GetBoundsRect();
  const System::TRectF& offsets = GetClipOffsets();
  return {b.Left - offsets.Left - 1, b.Top - offsets.Top - 1, b.Right - offsets.Right + 1,
          b.Bottom - offsets.Bottom + 1};
}

TSVGClipRegion* TSVGGraphicElement::GetClipPath(TSVGCanvas* Canvas) {
  // The region belongs to the clip path; it is looked up on every call and
  // never kept here, so a freed clip path leaves nothing behind.
  if (IsInherited(TSVGStyleProperty::ipClipPath))
    if (TSVGGraphicElement* parent = GetGraphicParent()) return parent->GetClipPath(Canvas);
  TSVGClipPath* clipPath = GetClipURIElement();
  FClippingChanged = false;
  return clipPath && clipPath != this ? clipPath->GetClipPath(Canvas) : nullptr;
}

// Slots that the drawing and hit-testing sections fill.
void TSVGGraphicElement::FillPolygons(const System::TMatrix&, TSVGCanvas*) {}

// ---------------------------------------------------------------------------
// Transformation baking: the matrix goes down the subtree, each element's
// own transform multiplied in, and the transforms become the identity. An
// element class applies the matrix to its geometry in DoBakeTransformation;
// none does here, so baking resets the transforms and keeps the geometry.

void TSVGGraphicElement::DoBakeTransformation(const System::TMatrix&) {}

void TSVGGraphicElement::InternalBakeTransformation(const System::TMatrix& aMatrix) {
  const System::TMatrix m = GetMatrix() * aMatrix;
  DoBakeTransformation(m);
  BakeTransformationChildren(m);
  // No notification of its own: the closing update of BakeTransformation
  // signals the change.
  PutMatrix(System::TMatrix::Identity());
}

void TSVGGraphicElement::BakeTransformationChildren(const System::TMatrix& aMatrix) {
  for (int i = 0; i < Count(); ++i)
    if (auto* child = dynamic_cast<TSVGGraphicElement*>(GetItem(i))) child->BakeTransformation(aMatrix);
}

void TSVGGraphicElement::BakeTransformation(const System::TMatrix& aMatrix) {
  TSVGUpdateScope update(this);
  InternalBakeTransformation(aMatrix);
  update.End();
}

bool TSVGGraphicElement::IsStored(TSVGStyleProperty aStyleProperty, const String& aValue) {
  return aValue != DefaultSVGStylePropertyValues[aStyleProperty];
}

bool TSVGGraphicElement::DoDrawing(TSVGElement* Sender, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                   const System::TRectF& aRect) {
  if (TSVGDocument* owner = GetOwner(); owner && owner != this) return owner->DoDrawing(Sender, aMatrix, Canvas, aRect);
  return true;
}

void TSVGGraphicElement::DoDrawn(TSVGElement* Sender, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                 const System::TRectF& aRect) {
  if (TSVGDocument* owner = GetOwner(); owner && owner != this) owner->DoDrawn(Sender, aMatrix, Canvas, aRect);
}

bool TSVGGraphicElement::DoDisableAppearance(TSVGElement* Sender, System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                             System::TRectF& aRect) {
  if (TSVGDocument* owner = GetOwner(); owner && owner != this)
    return owner->DoDisableAppearance(Sender, aMatrix, Canvas, aRect);
  return true;
}

// ---------------------------------------------------------------------------
// Containers

const TSVGElementTypes& SVGGroupChildTypes() {
  static const TSVGElementTypes types =
      TSVGElementTypes{TSVGElementType::etImage,  TSVGElementType::etText,     TSVGElementType::etSwitch,
                       TSVGElementType::etStyle,  TSVGElementType::etClipPath, TSVGElementType::etMarker,
                       TSVGElementType::etScript, TSVGElementType::etPattern} +
      SVGGradientElements + SVGStructuralElements + SVGDescriptiveElements + SVGShapeElements;
  return types;
}

TSVGElementTypes TSVGDefs::ChildSVGTypes() const {
  static const TSVGElementTypes types = SVGGroupChildTypes() + TSVGElementTypes{TSVGElementType::etNone};
  return types;
}

TSVGElementTypes TSVGClipPath::ChildSVGTypes() const {
  static const TSVGElementTypes types =
      TSVGElementTypes{TSVGElementType::etUse, TSVGElementType::etText} + SVGShapeElements + SVGDescriptiveElements;
  return types;
}

const TSVGElementTypes& SVGSymbolChildTypes() {
  static const TSVGElementTypes types = TSVGElementTypes{TSVGElementType::etDoc,
                                                         TSVGElementType::etGroup,
                                                         TSVGElementType::etImage,
                                                         TSVGElementType::etDefs,
                                                         TSVGElementType::etUse,
                                                         TSVGElementType::etText,
                                                         TSVGElementType::etSwitch,
                                                         TSVGElementType::etStyle,
                                                         TSVGElementType::etClipPath,
                                                         TSVGElementType::etLinearGradient,
                                                         TSVGElementType::etRadialGradient,
                                                         TSVGElementType::etMarker,
                                                         TSVGElementType::etScript,
                                                         TSVGElementType::etSymbol,
                                                         TSVGElementType::etPattern,
                                                         TSVGElementType::etALink} +
                                        SVGShapeElements + SVGDescriptiveElements;
  return types;
}

TSVGElementTypes TSVGSwitch::ChildSVGTypes() const {
  static const TSVGElementTypes types =
      TSVGElementTypes{TSVGElementType::etDoc, TSVGElementType::etGroup, TSVGElementType::etImage,
                       TSVGElementType::etUse, TSVGElementType::etText,  TSVGElementType::etSwitch} +
      SVGShapeElements + SVGDescriptiveElements;
  return types;
}

TSVGElementTypes TSVGCustomGradient::ChildSVGTypes() const {
  static const TSVGElementTypes types = TSVGElementTypes{TSVGElementType::etGradientStop} + SVGDescriptiveElements;
  return types;
}

TSVGElementType TSVGPlaceholder::GetSVGType() const { return GetSVGElementType(FPlaceholderTag); }

String SVGElementTagName(const TSVGElement* Element) {
  // A placeholder's tag may name an element that has no type (mask).
  if (auto* kept = dynamic_cast<const TSVGPlaceholder*>(Element); kept && !kept->GetPlaceholderTag().empty())
    return kept->GetPlaceholderTag();
  return SVGElementTypeNames[Element->GetSVGType()];
}

void TSVGMetadata::AssignProperties(System::TPersistent* Source) {
  inherited::AssignProperties(Source);
  if (auto* source = dynamic_cast<TSVGMetadata*>(Source)) FXML = source->FXML;
}

void TSVGPlaceholder::AssignProperties(System::TPersistent* Source) {
  inherited::AssignProperties(Source);
  if (auto* source = dynamic_cast<TSVGPlaceholder*>(Source)) {
    FPlaceholderTag = source->FPlaceholderTag;
    FXML = source->FXML;
  }
}

}  // namespace KX_SVG_NAMESPACE
