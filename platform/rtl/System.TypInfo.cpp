/*
 * Builds the identifier tables of enumerations and the merged property lists of classes. TEnumInfo
 * splits a comma list into names by ordinal. TPropInfo decides read-only and stored from which
 * accessors are present and from the declared default. GetPropList merges a class's properties
 * with its parents' once per class and caches the result, and GetPropInfo searches that list.
 */
#include "platform/rtl/System.TypInfo.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/rtl/System.SysUtils.h"

namespace System {

TEnumInfo::TEnumInfo(const char16_t* typeName, const char* identifiers) : FTypeName(typeName) {
  std::string_view rest(identifiers);
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    // When no comma is left, the whole remainder is the last item and rest becomes empty, which
    // ends the loop.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\n' || item.front() == '\t'))
      item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\n' || item.back() == '\t')) item.remove_suffix(1);
    if (item.empty()) continue;  // a trailing comma
    FNames.push_back(UTF8ToString(item));
  }
}

TEnumInfo::TEnumInfo(const char16_t* typeName, std::initializer_list<const char16_t*> identifiers)
    : FTypeName(typeName) {
  for (const char16_t* id : identifiers) FNames.emplace_back(id);
}

const String& TEnumInfo::Name(int ordinal) const {
  static const String empty;
  // An out-of-range ordinal gets a reference to one shared empty string, so the reference returned
  // stays valid.
  return ordinal >= 0 && ordinal < Count() ? FNames[std::size_t(ordinal)] : empty;
}

int TEnumInfo::Ordinal(StringView name) const {
  for (std::size_t i = 0; i < FNames.size(); ++i)
    if (FNames[i] == name) return int(i);
  return -1;
}

const TEnumInfo& BooleanInfo() {
  static const TEnumInfo info(u"Boolean", {u"False", u"True"});
  return info;
}

bool TPropInfo::IsReadOnly() const {
  switch (Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkEnumeration:
      return !SetOrd;
    case TTypeKind::tkFloat:
      return !SetFloat;
    case TTypeKind::tkString:
      return !SetStr;
    case TTypeKind::tkSet:
      return !SetSet;
    case TTypeKind::tkClass:
      return !SetObj;
  }
  return true;
}

bool TPropInfo::ShouldStore(TObject* instance) const {
  if (IsStored && !IsStored(instance)) return false;
  if (!Default) return true;
  switch (Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkEnumeration:
      return GetOrd(instance) != *Default;
    case TTypeKind::tkSet: {
      int64_t mask = 0;
      for (int m : GetSet(instance)) {
        if (m >= 64) return true;  // beyond what a mask can say
        mask |= int64_t(1) << m;
      }
      // For example, members 0 and 2 give mask 5, and the property is written only when Default is
      // not 5.
      return mask != *Default;
    }
    default:
      return true;
  }
}

const std::vector<const TPropInfo*>& GetPropList(TClass cls) {
  static std::mutex lock;
  static std::map<TClass, std::vector<const TPropInfo*>> lists;
  std::lock_guard guard(lock);
  auto found = lists.find(cls);
  // Each list is built once under the lock and returned by reference; std::map never moves its
  // elements, so references handed out earlier stay valid.
  if (found != lists.end()) return found->second;
  std::vector<const TMetaClass*> chain;
  // The chain runs from cls up to the root, so walking it backwards puts parents' properties
  // first.
  for (TClass c = cls; c; c = c->Parent) chain.push_back(c);
  std::vector<const TPropInfo*> props;
  // A class that publishes a property of its parent's name again (with its
  // own accessors or default) takes the parent's place in the list.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if ((*it)->OwnPublished)
      for (const TPropInfo& p : (*it)->OwnPublished()) {
        // Names match without regard to case, so a parent's Color at index 2 is replaced in place
        // by a child's color.
        auto same =
            std::find_if(props.begin(), props.end(), [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
        if (same != props.end())
          *same = &p;
        else
          props.push_back(&p);
      }
  return lists.emplace(cls, std::move(props)).first->second;
}

const TPropInfo* GetPropInfo(TClass cls, StringView name) {
  // The first lookup for a class builds its cached list.
  for (const TPropInfo* p : GetPropList(cls))
    if (SameText(p->Name, name)) return p;
  return nullptr;
}

}  // namespace System
