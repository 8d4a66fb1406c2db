// Styles of the FMX substitute: style books, styled controls with their
// named parts and style data, text controls, and the binding of controls to
// actions.
#include <algorithm>

#include "platform/fmx/FMX.ActnList.h"
#include "platform/fmx/FMX.Controls.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

using System::String;
using System::StringView;

namespace {

// The message of the EInvalidCast raised when a value's kind does not fit the targeted property or
// event.
inline constexpr char16_t SInvalidCast[] = u"Invalid class typecast";

// "name.A.B" as "name" and the property names "A", "B".
std::vector<String> SplitPath(StringView Index) {
  // "btn.Font.Size" gives "btn", "Font", "Size"; an empty index gives one empty name, so callers
  // may always read parts[0].
  std::vector<String> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = Index.find(u'.', start);
    parts.emplace_back(Index.substr(start, dot == StringView::npos ? StringView::npos : dot - start));
    if (dot == StringView::npos) return parts;
    start = dot + 1;
  }
}

// The object that holds the last property of the path: the part itself, or
// the object reached through the published object properties in between;
// null when one of them is missing.
System::TObject* PropertyHolder(TFmxObject* Part, const std::vector<String>& Path) {
  System::TObject* obj = Part;
  // Skips the part name and the final property: for "p.A.B" only A is followed, and for "p.A" the
  // loop does not run and the part itself holds A.
  for (std::size_t i = 1; i + 1 < Path.size() && obj; ++i) {
    const System::TPropInfo* info = System::GetPropInfo(obj->ClassType(), Path[i]);
    // A step that is not a class property, or has no getter, ends the walk with null.
    if (!info || info->Kind != System::TTypeKind::tkClass || !info->GetObj) return nullptr;
    obj = info->GetObj(obj);
  }
  return obj;
}

TValue ReadProperty(System::TObject* Obj, const System::TPropInfo& Info) {
  using System::TTypeKind;
  switch (Info.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
      return int64_t(Info.GetOrd(Obj));
    case TTypeKind::tkEnumeration:
      // Boolean enumerations read as bool, other enumerations and integers as their int64 ordinal.
      if (Info.EnumType == &System::BooleanInfo()) return Info.GetOrd(Obj) != 0;
      return int64_t(Info.GetOrd(Obj));
    case TTypeKind::tkFloat:
      return Info.GetFloat(Obj);
    case TTypeKind::tkString:
      return Info.GetStr(Obj);
    case TTypeKind::tkClass:
      return Info.GetObj(Obj);
    case TTypeKind::tkSet:
      break;
  }
  // Set properties, and any kind not handled above, read as an empty value.
  return {};
}

void WriteProperty(System::TObject* Obj, const System::TPropInfo& Info, const TValue& Value) {
  using System::TTypeKind;
  // Writing a read-only property is silently ignored, before any kind check.
  if (Info.IsReadOnly()) return;
  const auto* i = std::get_if<int64_t>(&Value);
  const auto* b = std::get_if<bool>(&Value);
  switch (Info.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
      if (i) return Info.SetOrd(Obj, *i);
      break;
    case TTypeKind::tkEnumeration:
      // Booleans take only bool values and other enumerations only int64, so true into an Integer
      // property or 1 into a Boolean one throws.
      if (Info.EnumType == &System::BooleanInfo() && b) return Info.SetOrd(Obj, *b ? 1 : 0);
      if (Info.EnumType != &System::BooleanInfo() && i) return Info.SetOrd(Obj, *i);
      break;
    case TTypeKind::tkFloat:
      if (const auto* d = std::get_if<double>(&Value)) return Info.SetFloat(Obj, *d);
      // An integer is accepted for a float: 3 is written as 3.0.
      if (i) return Info.SetFloat(Obj, double(*i));
      break;
    case TTypeKind::tkString:
      if (const auto* s = std::get_if<String>(&Value)) return Info.SetStr(Obj, *s);
      break;
    case TTypeKind::tkClass:
      if (const auto* o = std::get_if<System::TObject*>(&Value)) {
        // A class value for a property without a setter is dropped without an exception.
        if (Info.SetObj) Info.SetObj(Obj, *o);
        return;
      }
      break;
    case TTypeKind::tkSet:
      break;
  }
  // Every pairing not returned above, and every set property, ends here.
  throw System::EInvalidCast(SInvalidCast);
}

}  // namespace

// ---------------------------------------------------------------------------
// TScene's style book

TStyleBook* TScene::GetStyleBook() const {
  return FStyleBook ? static_cast<TStyleBook*>(FStyleBook->GetObject()) : nullptr;
}

void TScene::SetStyleBook(TStyleBook* Value) {
  FStyleBook = Value ? std::make_unique<TFmxObjectGuard>(Value) : nullptr;
}

// ---------------------------------------------------------------------------
// TStyleBook

void TStyleBook::AddStyle(const String& StyleName, TStyleBuilder Builder) {
  // Names compare with SameText, so adding "Button" after "button" replaces that builder in place
  // and keeps its position.
  for (auto& style : FStyles)
    if (System::SameText(style.first, StyleName)) {
      style.second = std::move(Builder);
      return;
    }
  FStyles.emplace_back(StyleName, std::move(Builder));
}

const TStyleBuilder* TStyleBook::FindStyle(StringView StyleName) const {
  for (const auto& style : FStyles)
    if (System::SameText(style.first, StyleName)) return &style.second;
  return nullptr;
}

// ---------------------------------------------------------------------------
// TStyledControl

TStyledControl::~TStyledControl() {
  // Deleted without Free: the action still forgets the control.
  SetAction(nullptr);
}

void TStyledControl::BeforeDestruction() {
  // The action is left before TControl's own steps, so its client list never names a control being
  // freed.
  SetAction(nullptr);
  TControl::BeforeDestruction();
}

void TStyledControl::SetStyleLookup(const String& Value) {
  if (Value == FStyleLookup) return;
  // Dropping the current resource makes the next ApplyStyleLookup build one for the new name.
  NeedStyleLookup();
  FStyleLookup = Value;
}

TFmxObject* TStyledControl::GetResourceLink() const {
  // A resource already destroyed, or whose guard is gone, counts as no style.
  if (!FResource || FResource->Destroyed()) return nullptr;
  TFmxObject* resource = FResource->GetObject();
  // A resource the application moved elsewhere is no longer the style.
  return resource->GetParent() == this ? resource : nullptr;
}

bool TStyledControl::ApplyStyleLookup() {
  // A resource still parented here is reused; otherwise the stale guard is dropped before a new
  // one is built.
  if (GetResourceLink()) return true;
  FResource.reset();
  if (FStyleLookup.empty()) return false;
  TScene* scene = GetScene();
  TStyleBook* book = scene ? scene->GetStyleBook() : nullptr;
  const TStyleBuilder* found = book ? book->FindStyle(FStyleLookup) : nullptr;
  // No lookup name, scene, style book, matching style or callable builder all end with false and
  // no resource.
  if (!found || !*found) return false;
  // A copy: the builder may change the book.
  const TStyleBuilder builder = *found;
  System::TObjectPtr<TLayout> resource(System::New<TLayout>(nullptr));
  resource->SetStyleName(FStyleLookup);
  builder(resource.get());
  TLayout* root = resource.release();
  // Parenting to this control is what GetResourceLink later checks to accept the resource.
  root->SetParent(this);
  FResource = std::make_unique<TFmxObjectGuard>(root);
  return true;
}

void TStyledControl::NeedStyleLookup() {
  // Only a resource still parented here is freed; one moved elsewhere is forgotten but left alive.
  TFmxObject* resource = GetResourceLink();
  FResource.reset();
  System::Free(resource);
}

TFmxObject* TStyledControl::FindStyleResource(StringView AStyleLookup) {
  if (!ApplyStyleLookup()) return nullptr;
  // Depth first below the root, each object before its children.
  std::vector<TFmxObject*> pending{GetResourceLink()};
  while (!pending.empty()) {
    TFmxObject* obj = pending.back();
    pending.pop_back();
    // The root never matches, even though its style name equals FStyleLookup, so only its
    // descendants are found.
    if (obj != GetResourceLink() && System::SameText(obj->GetStyleName(), AStyleLookup)) return obj;
    // Children are pushed last to first so child 0 is popped first: with children A and B, A and
    // all below it come before B.
    for (int i = obj->GetChildrenCount() - 1; i >= 0; --i) pending.push_back(obj->GetChild(i));
  }
  return nullptr;
}

TValue TStyledControl::GetStylesData(StringView Index) {
  const std::vector<String> path = SplitPath(Index);
  TFmxObject* part = FindStyleResource(path[0]);
  if (!part) return {};
  // An index without dots reads the part's own data rather than a property.
  if (path.size() == 1) return part->GetData();
  System::TObject* holder = PropertyHolder(part, path);
  if (!holder) return {};
  if (const System::TPropInfo* info = System::GetPropInfo(holder->ClassType(), path.back()))
    return ReadProperty(holder, *info);
  System::TNotifyEvent event;
  // An unknown name is tried as an event only on the part itself, as in "button.OnClick", which
  // returns the handler.
  if (path.size() == 2 && part->GetNotifyEvent(path.back(), event)) return event;
  return {};
}

void TStyledControl::SetStylesData(StringView Index, const TValue& Value) {
  const std::vector<String> path = SplitPath(Index);
  TFmxObject* part = FindStyleResource(path[0]);
  if (!part) return;
  // An index without dots writes the part's own data.
  if (path.size() == 1) return part->SetData(Value);
  System::TObject* holder = PropertyHolder(part, path);
  if (!holder) return;
  if (const System::TPropInfo* info = System::GetPropInfo(holder->ClassType(), path.back()))
    return WriteProperty(holder, *info, Value);
  // Beyond the part itself, an unknown property name is ignored.
  if (path.size() != 2) return;
  // A handler sets the event, an empty value clears it, and any other value throws, but only when
  // the part knows that event name; otherwise nothing happens.
  if (const auto* event = std::get_if<System::TNotifyEvent>(&Value))
    part->SetNotifyEvent(path.back(), *event);
  else if (std::holds_alternative<std::monostate>(Value))
    part->SetNotifyEvent(path.back(), nullptr);
  else {
    System::TNotifyEvent probe;
    if (part->GetNotifyEvent(path.back(), probe)) throw System::EInvalidCast(SInvalidCast);
  }
}

void TStyledControl::SetAction(TCustomAction* Value) {
  if (Value == FAction) return;
  // The control leaves the old action's clients before joining the new one, so it is in at most
  // one action's client list.
  if (FAction) std::erase(FAction->FClients, this);
  FAction = Value;
  if (!Value) return;
  Value->FClients.push_back(this);
  // Applied at once, so a freshly bound control already shows the action's state.
  ActionChange(Value);
}

bool TStyledControl::GetNotifyEvent(StringView Name, System::TNotifyEvent& Value) const {
  // Only OnClick is known here; derived controls such as TComboEdit answer their own names first
  // and fall back to this.
  if (!System::SameText(Name, u"OnClick")) return false;
  Value = GetOnClick();
  return true;
}

bool TStyledControl::SetNotifyEvent(StringView Name, System::TNotifyEvent Value) {
  if (!System::SameText(Name, u"OnClick")) return false;
  SetOnClick(std::move(Value));
  return true;
}

void TStyledControl::ActionChange(TCustomAction* Sender) {
  // Only Enabled, Visible and Hint are applied here; TTextControl adds Text, and ImageIndex and
  // Checked are not applied.
  SetEnabled(Sender->GetEnabled());
  SetVisible(Sender->GetVisible());
  SetHint(Sender->GetHint());
}

// A set OnClick wins; the action executes only when the control has no OnClick of its own.
void TStyledControl::Click() {
  // Through a copy, so that the handler may free the control.
  if (System::TNotifyEvent handler = GetOnClick())
    handler(this);
  else if (FAction)
    FAction->Execute();
}

// ---------------------------------------------------------------------------
// TTextControl

void TTextControl::SetData(const TValue& Value) {
  // Values other than strings are ignored.
  if (const auto* s = std::get_if<String>(&Value)) SetText(*s);
}

void TTextControl::ActionChange(TCustomAction* Sender) {
  TStyledControl::ActionChange(Sender);
  SetText(Sender->GetText());
}

void TTextControl::DeclarePublished(System::TPublished<TTextControl>& p) {
  p.Property(u"Text", &TTextControl::GetText, &TTextControl::SetText);
}

}  // namespace Fmx
