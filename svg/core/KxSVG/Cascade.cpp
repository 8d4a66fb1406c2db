// The cascade road: selectors matched against elements, and the declaration
// sets that reach an element put in the order they apply.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/xml/Xml.XMLAttributes.h"
#include "svg/core/KxSVG/Cascade.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/PropertyTable.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "svg/core/KxSVG/StyleText.Internal.h"
#include "svg/types/KxSVGUtils.Colors.h"
#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Properties.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::StringView;
using P = TSVGStyleProperty;

namespace {

// ---------------------------------------------------------------------------
// Selectors

enum class TTestKind { Type, Id, Class, Attribute, Language, FirstChild };

struct TSimpleTest {
  TTestKind Kind;
  String Name;
  String Value;
  char16_t Operator = 0;  // of an attribute test: 0 for presence, '=', '~', '|', '^', '$', '*'
};

struct TCompound {
  std::vector<TSimpleTest> Tests;
  char16_t Combinator = 0;  // to the compound before: ' ', '>', '+', '~'; 0 for the first
};

bool IsNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
         c >= 0x80;
}

// Case-sensitive prefix test.
bool StartsWith(const String& Prefix, const String& S) { return S.compare(0, Prefix.size(), Prefix) == 0; }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }

// Whether Name is the name Literal; the lengths are compared first, so most
// other names are told apart without a look at their characters.
template <std::size_t N>
bool IsName(StringView Name, const char16_t (&Literal)[N]) {
  return Name.size() == N - 1 && std::char_traits<char16_t>::compare(Name.data(), Literal, N - 1) == 0;
}

// A selector read into compounds; nothing when it cannot be read.
class TSelectorReader {
public:
  explicit TSelectorReader(StringView S) : FS(S) {}

  std::optional<std::vector<TCompound>> Read() {
    std::vector<TCompound> compounds;
    SkipBlanks();
    char16_t combinator = 0;
    for (;;) {
      TCompound compound;
      compound.Combinator = combinator;
      if (!ReadCompound(compound)) return std::nullopt;
      compounds.push_back(std::move(compound));
      const bool blank = SkipBlanks();
      if (AtEnd()) return compounds;
      const char16_t c = FS[FPos];
      if (c == u'>' || c == u'+' || c == u'~') {
        ++FPos;
        SkipBlanks();
        combinator = c;
      } else if (blank) {
        combinator = u' ';
      } else {
        return std::nullopt;
      }
      if (AtEnd()) return std::nullopt;
    }
  }

private:
  bool AtEnd() const { return FPos >= FS.size(); }

  bool SkipBlanks() {
    const std::size_t start = FPos;
    while (!AtEnd() && IsBlank(FS[FPos])) ++FPos;
    return FPos > start;
  }

  String ReadName() {
    const std::size_t start = FPos;
    while (!AtEnd() && IsNameChar(FS[FPos])) ++FPos;
    return String(FS.substr(start, FPos - start));
  }

  bool ReadCompound(TCompound& Compound) {
    bool any = false;
    if (!AtEnd() && FS[FPos] == u'*') {
      ++FPos;
      any = true;
    } else if (!AtEnd() && IsNameChar(FS[FPos])) {
      Compound.Tests.push_back({TTestKind::Type, ReadName(), String()});
      any = true;
    }
    while (!AtEnd()) {
      const char16_t c = FS[FPos];
      if (c == u'#' || c == u'.') {
        ++FPos;
        String name = ReadName();
        if (name.empty()) return false;
        Compound.Tests.push_back({c == u'#' ? TTestKind::Id : TTestKind::Class, std::move(name), String()});
      } else if (c == u'[') {
        ++FPos;
        if (!ReadAttributeTest(Compound)) return false;
      } else if (c == u':') {
        ++FPos;
        if (!ReadPseudoClass(Compound)) return false;
      } else {
        break;
      }
      any = true;
    }
    return any;
  }

  bool ReadAttributeTest(TCompound& Compound) {
    SkipBlanks();
    TSimpleTest test{TTestKind::Attribute, ReadName(), String()};
    if (test.Name.empty()) return false;
    SkipBlanks();
    if (AtEnd()) return false;
    char16_t c = FS[FPos];
    if (c != u']') {
      if (c == u'~' || c == u'|' || c == u'^' || c == u'$' || c == u'*') {
        ++FPos;
        if (AtEnd() || FS[FPos] != u'=') return false;
      } else if (c != u'=') {
        return false;
      }
      ++FPos;
      test.Operator = c;
      SkipBlanks();
      if (AtEnd()) return false;
      if (FS[FPos] == u'"' || FS[FPos] == u'\'') {
        const char16_t quote = FS[FPos++];
        const std::size_t close = FS.find(quote, FPos);
        if (close == StringView::npos) return false;
        test.Value = String(FS.substr(FPos, close - FPos));
        FPos = close + 1;
      } else {
        test.Value = ReadName();
        if (test.Value.empty()) return false;
      }
      SkipBlanks();
      if (AtEnd() || FS[FPos] != u']') return false;
    }
    ++FPos;
    Compound.Tests.push_back(std::move(test));
    return true;
  }

  // :lang(x) and :first-child; other pseudo-classes describe states a
  // document never has, so a selector holding one matches nothing.
  bool ReadPseudoClass(TCompound& Compound) {
    const String name = ReadName();
    if (name == u"first-child") {
      Compound.Tests.push_back({TTestKind::FirstChild, name, String()});
      return true;
    }
    if (name != u"lang" || AtEnd() || FS[FPos] != u'(') return false;
    ++FPos;
    SkipBlanks();
    String language = ReadName();
    SkipBlanks();
    if (language.empty() || AtEnd() || FS[FPos] != u')') return false;
    ++FPos;
    Compound.Tests.push_back({TTestKind::Language, name, std::move(language)});
    return true;
  }

  StringView FS;
  std::size_t FPos = 0;
};

bool HasWord(StringView List, StringView Word) {
  std::size_t i = 0;
  while (i < List.size()) {
    while (i < List.size() && IsBlank(List[i])) ++i;
    std::size_t end = i;
    while (end < List.size() && !IsBlank(List[end])) ++end;
    if (end > i && List.compare(i, end - i, Word) == 0) return true;
    i = end;
  }
  return false;
}

bool AttributePasses(const TSimpleTest& Test, const String& Value) {
  const String& v = Test.Value;
  switch (Test.Operator) {
    case 0:
      return true;
    case u'=':
      return Value == v;
    case u'~':
      return HasWord(Value, v);
    case u'|':
      return Value == v || StartsWith(v + u"-", Value);
    case u'^':
      return !v.empty() && StartsWith(v, Value);
    case u'$':
      return !v.empty() && Value.size() >= v.size() && Value.compare(Value.size() - v.size(), v.size(), v) == 0;
    case u'*':
      return !v.empty() && Value.find(v) != String::npos;
    default:
      return false;
  }
}

// The language in force for an element: its own, else its nearest ancestor's.
String LanguageOf(TSVGElement* Element) {
  String language;
  for (TSVGElement* e = Element; e; e = e->GetParent())
    if (e->GetSelectorAttribute(u"lang", language) && !language.empty()) return language;
  return String();
}

// The class list of the element a cascade is ordering, read once for all
// the rules tested against it (made by the cascade, and live only while
// nothing changes the element's classes).
struct TClassMemo {
  TSVGElement* Element = nullptr;
  bool Has = false;
  StringView Value;
};

// Memo, when given, holds the class list of its element.
bool CompoundMatches(const TCompound& Compound, TSVGElement* Element, const TClassMemo* Memo) {
  for (const TSimpleTest& test : Compound.Tests) {
    switch (test.Kind) {
      case TTestKind::Type:
        if (Element->GetSVGTypeName() != test.Name) return false;
        break;
      case TTestKind::Id:
        if (Element->GetID() != test.Name) return false;
        break;
      case TTestKind::Class: {
        if (Memo && Memo->Element == Element) {
          if (!Memo->Has || !HasWord(Memo->Value, test.Name)) return false;
          break;
        }
        String list;
        if (!Element->GetSelectorAttribute(u"class", list) || !HasWord(list, test.Name)) return false;
        break;
      }
      case TTestKind::Attribute: {
        String value;
        if (!Element->GetSelectorAttribute(test.Name, value) || !AttributePasses(test, value)) return false;
        break;
      }
      case TTestKind::Language: {
        const String language = System::LowerCase(LanguageOf(Element));
        const String wanted = System::LowerCase(test.Value);
        if (language != wanted && !StartsWith(wanted + u"-", language)) return false;
        break;
      }
      case TTestKind::FirstChild:
        if (!Element->GetParent() || Element->GetParent()->GetItem(0) != Element) return false;
        break;
    }
  }
  return true;
}

// Matches compounds 0..Index with Element standing for compound Index,
// walking outwards through the combinators. Results are remembered per
// (compound, element), so descendant combinators never search a subtree
// twice.
class TMatcher {
public:
  TMatcher(const std::vector<TCompound>& Compounds, const TClassMemo* Memo) : FCompounds(Compounds), FClassMemo(Memo) {}

  bool Matches(std::size_t Index, TSVGElement* Element) {
    const auto key = std::make_pair(Index, Element);
    if (auto found = FMemo.find(key); found != FMemo.end()) return found->second;
    const bool result = CompoundMatches(FCompounds[Index], Element, FClassMemo) && Outwards(Index, Element);
    FMemo.emplace(key, result);
    return result;
  }

private:
  bool Outwards(std::size_t Index, TSVGElement* Element) {
    if (Index == 0) return true;
    TSVGElement* parent = Element->GetParent();
    switch (FCompounds[Index].Combinator) {
      case u'>':
        return parent && Matches(Index - 1, parent);
      case u' ':
        for (TSVGElement* e = parent; e; e = e->GetParent())
          if (Matches(Index - 1, e)) return true;
        return false;
      case u'+':
      case u'~': {
        if (!parent) return false;
        TSVGElementList* siblings = parent->GetItems();
        for (int i = siblings->IndexOf(Element) - 1; i >= 0; --i) {
          if (Matches(Index - 1, siblings->GetItem(i))) return true;
          if (FCompounds[Index].Combinator == u'+') return false;
        }
        return false;
      }
      default:
        return false;
    }
  }

  const std::vector<TCompound>& FCompounds;
  const TClassMemo* FClassMemo;
  std::map<std::pair<std::size_t, TSVGElement*>, bool> FMemo;
};

// Selectors read before, per thread, at most this many: a document matches
// each of its rules against every element, so each is read once.
constexpr std::size_t kSelectorCacheLimit = 4096;

// The compounds of Selector; null when it cannot be read. The answer lasts
// until the next call on the same thread.
const std::vector<TCompound>* ReadSelector(StringView Selector) {
  struct TEntry {
    bool Readable;
    std::vector<TCompound> Compounds;
  };
  thread_local std::unordered_map<String, TEntry> cache;
  String key(Selector);
  auto found = cache.find(key);
  if (found == cache.end()) {
    if (cache.size() >= kSelectorCacheLimit) cache.clear();
    std::optional<std::vector<TCompound>> compounds = TSelectorReader(Selector).Read();
    TEntry entry{compounds && !compounds->empty(), {}};
    if (entry.Readable) entry.Compounds = std::move(*compounds);
    found = cache.emplace(std::move(key), std::move(entry)).first;
  }
  return found->second.Readable ? &found->second.Compounds : nullptr;
}

// Whether the read selector Compounds matches Element; Memo, when given,
// holds the class list of its element.
bool CompoundsMatch(TSVGElement* Element, const std::vector<TCompound>& Compounds, const TClassMemo* Memo = nullptr) {
  // One compound needs no walk through the ancestors.
  return Compounds.size() == 1 ? CompoundMatches(Compounds.front(), Element, Memo)
                               : TMatcher(Compounds, Memo).Matches(Compounds.size() - 1, Element);
}

// The specificity of the read selector Compounds.
int SpecificityOf(const std::vector<TCompound>& Compounds) {
  int ids = 0, others = 0, types = 0;
  for (const TCompound& compound : Compounds)
    for (const TSimpleTest& test : compound.Tests) {
      if (test.Kind == TTestKind::Id)
        ++ids;
      else if (test.Kind == TTestKind::Type)
        ++types;
      else
        ++others;
    }
  const auto limit = [](int n) { return std::min(n, SVGSpecificityCountLimit); };
  return limit(ids) * 1000000 + limit(others) * 1000 + limit(types);
}

// The specificity with which the read selector Compounds matches Element;
// -1 when it does not.
int MatchCompounds(TSVGElement* Element, const std::vector<TCompound>* Compounds) {
  return CompoundsMatch(Element, *Compounds) ? SpecificityOf(*Compounds) : -1;
}

}  // namespace

int SVGMatchSelector(TSVGElement* Element, StringView Selector) {
  const std::vector<TCompound>* compounds = ReadSelector(Selector);
  return compounds ? MatchCompounds(Element, compounds) : -1;
}

int TSVGElement::Matches(const String& Selector) { return SVGMatchSelector(this, Selector); }

bool TSVGElement::GetSelectorClasses(StringView& View, String& Room) {
  if (!FClasses && IsJoinedClassText(FClassText.Get())) {
    View = FClassText.Get();
    return true;
  }
  static const String name = u"class";
  const bool has = GetSelectorAttribute(name, Room);
  View = has ? StringView(Room) : StringView();
  return has;
}

bool TSVGElement::GetSelectorAttribute(const String& Name, String& Value) {
  auto joined = [&](System::TStringList* List, const char16_t* Separator) {
    if (!List || List->Count() == 0) return false;
    Value.clear();
    for (int i = 0; i < List->Count(); ++i) {
      if (i) Value += Separator;
      Value += List->GetStrings(i);
    }
    return true;
  };
  if (IsName(Name, u"id")) {
    Value = FID;
    return !FID.empty();
  }
  if (IsName(Name, u"class")) {
    if (FClasses) return joined(FClasses.get(), u" ");
    return JoinPendingClasses(Value);
  }
  if (IsName(Name, u"lang")) {
    Value = GetLanguage();
    return !Value.empty();
  }
  if (IsName(Name, u"systemLanguage")) return joined(PeekStrings(&TRare::SystemLanguages), u", ");
  return false;
}

bool TSVGGraphicElement::GetSelectorAttribute(const String& Name, String& Value) {
  if (IsName(Name, u"id") || IsName(Name, u"class") || IsName(Name, u"systemLanguage"))
    return inherited::GetSelectorAttribute(Name, Value);
  // The language: the element's own, else that of xml:lang (the inline
  // style holds attributes by their local names).
  if (IsName(Name, u"lang") && inherited::GetSelectorAttribute(Name, Value)) return true;
  // The text as written, so [stroke-width="1.0"] never matches a width
  // written "1".
  TSVGStyle* own = Part(&TParts::Style);
  if (!own || own->Count() == 0) return false;
  return own->GetStyleValues()->TryGetValue(Name, Value);
}

// ---------------------------------------------------------------------------
// The cascade

namespace {

// The rules of a document while its tree is being styled: taken once for
// the whole tree (applying declarations never changes the rules).

// A rule with its selector read (no compounds when it cannot be read) and
// the specificity of a match.
struct TSheetRule {
  TSVGStyle* Style;
  std::vector<TCompound> Compounds;
  int Specificity = -1;
  // The test by which the index files the rule is its only one: every
  // element the index offers the rule to matches it.
  bool Proven = false;
};

// The rules in the order they apply, first applied first: by specificity,
// then in the order they were made (the later wins a tie). A cascade takes
// the rules that match an element in this order, with no sorting of its
// own.
std::vector<TSheetRule> TakeRules(TSVGDocument* Sheets) {
  std::vector<TSheetRule> rules;
  for (const auto& entry : Sheets->GetStyles()->ToArray()) {
    std::optional<std::vector<TCompound>> compounds = TSelectorReader(entry.Value->GetName()).Read();
    rules.push_back({entry.Value, compounds ? std::move(*compounds) : std::vector<TCompound>()});
    if (!rules.back().Compounds.empty()) rules.back().Specificity = SpecificityOf(rules.back().Compounds);
  }
  std::stable_sort(rules.begin(), rules.end(), [](const TSheetRule& a, const TSheetRule& b) {
    return a.Specificity != b.Specificity ? a.Specificity < b.Specificity
                                          : a.Style->GetSequence() < b.Style->GetSequence();
  });
  return rules;
}

// Rules by a test of the compound at their right end that an element must
// pass for them to match it: its id, else a class, else an element name;
// rules with none of these (universal, attribute tests only) are tried on
// every element. An element is matched against the rules under its id, its
// classes, its element name and the universal ones only.
class TRuleIndex {
public:
  // Files Rules, and marks those that a match under their key proves.
  explicit TRuleIndex(std::vector<TSheetRule>& Rules) {
    for (uint32_t i = 0; i < Rules.size(); ++i) {
      if (Rules[i].Compounds.empty()) continue;  // never matches
      const std::vector<TSimpleTest>& tests = Rules[i].Compounds.back().Tests;
      auto first = [&](TTestKind Kind) -> const TSimpleTest* {
        for (const TSimpleTest& test : tests)
          if (test.Kind == Kind) return &test;
        return nullptr;
      };
      // The id, the class word and the element name are found in the index
      // by the same comparisons the tests make.
      Rules[i].Proven = Rules[i].Compounds.size() == 1 && tests.size() == 1;
      if (const TSimpleTest* id = first(TTestKind::Id)) {
        FById[id->Name].push_back(i);
      } else if (const TSimpleTest* cls = first(TTestKind::Class)) {
        FByClass[cls->Name].push_back(i);
      } else if (const TSimpleTest* type = first(TTestKind::Type)) {
        FByType[type->Name].push_back(i);
      } else {
        FUniversal.push_back(i);
        Rules[i].Proven = false;
      }
    }
  }

  // The rules that may match Element, in the order of the pass (the
  // order they apply); Classes is its class list as the selector tests read
  // it. The answer is Room or a list of the index, lasting until the next
  // call.
  const std::vector<uint32_t>& Candidates(TSVGElement* Element, const StringView* Classes,
                                          std::vector<uint32_t>& Room) {
    // Up to four lists, each in ascending order.
    std::array<const std::vector<uint32_t>*, 4> lists;
    std::size_t count = 0;
    auto take = [&](const std::vector<uint32_t>* List) {
      if (List && !List->empty()) lists[count++] = List;
    };
    take(&FUniversal);
    if (!FById.empty() && !Element->GetID().empty()) take(Find(FById, Element->GetID()));
    if (Classes && !FByClass.empty()) take(&ClassRules(*Classes));
    if (!FByType.empty()) take(Find(FByType, Element->GetSVGTypeName()));
    if (count == 1) return *lists[0];
    Room.clear();
    for (std::size_t i = 0; i < count; ++i) Room.insert(Room.end(), lists[i]->begin(), lists[i]->end());
    if (count > 1) Merge(Room);
    return Room;
  }

private:
  // Keys are short names: four characters at a time (FNV-1a over words,
  // the rest one at a time) is quicker for them than the library's hash of
  // the bytes.
  struct THash {
    using is_transparent = void;
    std::size_t operator()(StringView S) const {
      uint64_t h = 14695981039346656037ull;
      std::size_t i = 0;
      for (; i + 4 <= S.size(); i += 4) {
        uint64_t word;
        std::memcpy(&word, S.data() + i, sizeof(word));
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
      }
      for (; i < S.size(); ++i) h = (h ^ S[i]) * 1099511628211ull;
      return std::size_t(h ^ (h >> 32));
    }
  };
  // The keys compared as bytes once their lengths agree.
  struct TEqual {
    using is_transparent = void;
    bool operator()(StringView A, StringView B) const {
      return A.size() == B.size() && std::memcmp(A.data(), B.data(), A.size() * sizeof(char16_t)) == 0;
    }
  };
  using TBuckets = std::unordered_map<String, std::vector<uint32_t>, THash, TEqual>;

  static const std::vector<uint32_t>* Find(const TBuckets& Buckets, StringView Key) {
    auto found = Buckets.find(Key);
    return found == Buckets.end() ? nullptr : &found->second;
  }

  // Sorted, each rule once (a class given twice finds its rules twice).
  static void Merge(std::vector<uint32_t>& List) {
    std::sort(List.begin(), List.end());
    List.erase(std::unique(List.begin(), List.end()), List.end());
  }

  // The rules filed under the words of the class list List, in ascending
  // order. Many elements share a class list: the answer is kept for the
  // list's text (a class rule tests nothing but the words), up to a limit
  // of lists, past which it is worked out again each time.
  const std::vector<uint32_t>& ClassRules(StringView List) {
    if (auto found = FClassLists.find(List); found != FClassLists.end()) return found->second;
    std::vector<uint32_t>& room = FClassRoom;
    room.clear();
    // The words of the list, split as the class test splits them.
    std::size_t i = 0;
    while (i < List.size()) {
      while (i < List.size() && IsBlank(List[i])) ++i;
      std::size_t end = i;
      while (end < List.size() && !IsBlank(List[end])) ++end;
      if (end > i)
        if (const std::vector<uint32_t>* rules = Find(FByClass, List.substr(i, end - i)))
          room.insert(room.end(), rules->begin(), rules->end());
      i = end;
    }
    Merge(room);
    if (FClassLists.size() >= kClassListLimit) return room;
    return FClassLists.emplace(String(List), room).first->second;
  }

  static constexpr std::size_t kClassListLimit = 1024;

  TBuckets FById, FByClass, FByType;
  std::vector<uint32_t> FUniversal;
  // The rules of the class lists seen in the pass, by the list's text.
  TBuckets FClassLists;
  std::vector<uint32_t> FClassRoom;
};

static_assert(SVGEnumCount<P> <= 64, "a property set fits one word");

// The properties of Properties as one bit each.
constexpr uint64_t Bits(std::initializer_list<P> Properties) {
  uint64_t mask = 0;
  for (P property : Properties) mask |= uint64_t(1) << unsigned(property);
  return mask;
}

// A fill or stroke value worked out once for every element it reaches,
// when what it gives does not depend on the element (a plain colour). It
// pays: DocumentLoadBench's map styled twice (the load's pass and one of
// BM_StylePass) takes 162 M instructions with it, 294 M without (callgrind).
struct TPaintMemo {
  enum class TState : uint8_t { Unknown, Fixed, Varies };
  TState State = TState::Unknown;
  // Whether the value may name a paint server (or holds only blanks): the
  // reference is then worked out for each element.
  bool Reference = true;
  bool IsNone = false;
  bool IsInherit = false;
  TSVGColor Color{};
};
}  // namespace

// The declarations of one set by property, copied from its table (the
// handlers that a change reaches may edit the table meanwhile). Only the
// properties given take room.
struct TSVGDeclarations {
  std::array<int8_t, SVGEnumCount<P>> Slots;
  // One bit per property given (Slots at a glance).
  uint64_t Mask = 0;
  std::vector<String> Values;
  // The "marker" shorthand; empty when not given.
  String Marker;
  // The mask, which is kept as text; empty when not given.
  String MaskText;
  // The paints of a rule, worked out once for every element the rule
  // reaches (only a rule's declarations are shared).
  bool Shared = false;
  TPaintMemo Fill, Stroke;
  // The next room of the pass's spare list (see TSVGStylePass::TRoom).
  std::unique_ptr<TSVGDeclarations> NextSpare;

  // Empty, with room for Count declarations.
  void Clear(int Count) {
    Slots.fill(-1);
    Mask = 0;
    Values.clear();
    Values.reserve(std::size_t(Count));
    Marker.clear();
    MaskText.clear();
    Fill = Stroke = TPaintMemo();
  }

  // Takes the declaration Name: Value, Property being Name's.
  void Add(const String& Name, P Property, const String& Value) {
    if (Property == P::ipMarker || (Property == P::ipNone && IsName(Name, u"marker"))) {
      Marker = Value;
    } else if (Property == P::ipNone && IsName(Name, u"mask")) {
      MaskText = Value;
    } else if (Property == P::ipFont) {
      AddFont(Value);
    } else if (Property != P::ipNone) {
      int8_t& slot = Slots[std::size_t(Property)];
      if (slot < 0) {
        slot = int8_t(Values.size());
        Mask |= Bits({Property});
        Values.push_back(Value);
      } else {
        Values[std::size_t(slot)] = Value;
      }
    }
  }

  // The "font" shorthand: the font properties it names, each as if given
  // on its own (style, variant and weight in any order, then the size with
  // an optional line height, then the family). A value that does not read
  // that way, or a system font keyword, gives nothing. A set keeps its
  // declarations by name, not in the order written: a longhand the set also
  // gives wins over the shorthand, wherever it stands.
  void AddFont(const String& Value) {
    const String text = System::Trim(Value);
    if (text == u"inherit") {
      for (P property : {P::ipFontStyle, P::ipFontVariant, P::ipFontWeight, P::ipFontSize, P::ipFontFamily})
        if (Slots[std::size_t(property)] < 0) Add(String(), property, text);
      return;
    }
    String style, variant, weight, size;
    std::size_t i = 0;
    const auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; };
    while (i < text.size() && size.empty()) {
      std::size_t end = i;
      while (end < text.size() && !isBlank(text[end])) ++end;
      const String word = text.substr(i, end - i);
      i = end;
      while (i < text.size() && isBlank(text[i])) ++i;
      if (word == u"normal") continue;
      if (word == u"italic" || word == u"oblique") {
        if (!style.empty()) return;
        style = word;
      } else if (word == u"small-caps") {
        if (!variant.empty()) return;
        variant = word;
      } else if (word == u"bold" || word == u"bolder" || word == u"lighter" ||
                 (word.size() == 3 && word[0] >= u'1' && word[0] <= u'9' && word[1] == u'0' && word[2] == u'0')) {
        if (!weight.empty()) return;
        weight = word;
      } else {
        size = word;
      }
    }
    // The size ends at a slash; the line height after it is not kept.
    const std::size_t slash = size.find(u'/');
    const bool lineHeightFollows = slash == String::npos && i < text.size() && text[i] == u'/';
    if (slash != String::npos) {
      if (slash + 1 == size.size() && !SkipWord(text, i)) return;
      size.resize(slash);
    } else if (lineHeightFollows) {
      ++i;
      while (i < text.size() && isBlank(text[i])) ++i;
      if (!SkipWord(text, i)) return;
    }
    const bool sizeReads =
        !size.empty() && ((size[0] >= u'0' && size[0] <= u'9') || size[0] == u'.' || size == u"xx-small" ||
                          size == u"x-small" || size == u"small" || size == u"medium" || size == u"large" ||
                          size == u"x-large" || size == u"xx-large" || size == u"larger" || size == u"smaller");
    const String family = System::Trim(StringView(text).substr(std::min(i, text.size())));
    if (!sizeReads || family.empty()) return;
    const auto give = [this](P Property, const String& Text) {
      if (!Text.empty() && Slots[std::size_t(Property)] < 0) Add(String(), Property, Text);
    };
    give(P::ipFontStyle, style);
    give(P::ipFontVariant, variant);
    give(P::ipFontWeight, weight);
    give(P::ipFontSize, size);
    give(P::ipFontFamily, family);
  }

  // Moves At past the word there and the blanks after it; false when there
  // is no word.
  static bool SkipWord(const String& Text, std::size_t& At) {
    const std::size_t start = At;
    while (At < Text.size() && Text[At] > u' ') ++At;
    const bool word = At > start;
    while (At < Text.size() && Text[At] <= u' ') ++At;
    return word;
  }

  void Read(TSVGStyle* Style) {
    Clear(Style->Count());
    Style->GetStyleValues()->ForEachPair(
        [&](const String& Name, const String& Value) { Add(Name, GetSVGStyleProperty(Name), Value); });
  }

  // Whether any of the properties of Properties (Bits) is given.
  bool GivesAny(uint64_t Properties) const { return (Mask & Properties) != 0; }

  // The value given for Property; empty when none is.
  const String& Given(P Property) const {
    const int8_t slot = Slots[std::size_t(Property)];
    return slot < 0 ? NoValue : Values[std::size_t(slot)];
  }

  static const String NoValue;
};

const String TSVGDeclarations::NoValue;

// One style pass: the rules of one document taken once for every element
// the pass styles (applying declarations never changes the rules, and the
// document waits in an update, so no handler alters them meanwhile), the
// rooms the cascade of each element reuses, and the element whose owned
// objects' changes wait until its current declaration set is applied.
// While it runs, the document holds it (GetStylePass), so that those
// changes find it.
class TSVGStylePass {
public:
  // A pass over the elements whose rules are Sheets' (no rules when null).
  explicit TSVGStylePass(TSVGDocument* Sheets);
  ~TSVGStylePass();
  TSVGStylePass(const TSVGStylePass&) = delete;
  TSVGStylePass& operator=(const TSVGStylePass&) = delete;

  // ApplyStyles of Element: inside an update of Sheets, a pass styles it
  // and its subtree.
  static void Run(TSVGElement* Element);
  // The document whose rules style Element: its owner, or itself for a
  // document without one; null otherwise.
  static TSVGDocument* SheetsOf(TSVGElement* Element);
  // Whether a change of Element's owned objects waits for its declaration
  // set to be applied (and is noted for then).
  static bool HoldsChangeOf(TSVGGraphicElement* Element);

  TSVGDocument* Sheets() const { return FSheets; }
  // Element's own part, then its children's, in document order; an element
  // of another document is styled by a pass of its own.
  void Style(TSVGElement* Element);
  // The declaration sets that reach Element, in the order they apply, into
  // Result (emptied first).
  void Cascade(TSVGElement* Element, TSVGStyle* PresentationAttributes, TSVGStyle* StyleAttribute,
               std::vector<TSVGStyle*>& Result);
  // The declarations of Style when it is one of the rules (read once for
  // the pass); null otherwise.
  TSVGDeclarations* RuleDeclarations(TSVGStyle* Style);

  // Room for one declaration set, lent for a scope: a set applied from a
  // handler meanwhile takes another.
  class TRoom {
  public:
    explicit TRoom(TSVGStylePass& Pass) : FPass(Pass), FDeclarations(Pass.TakeRoom()) {}
    ~TRoom() { FPass.GiveBack(std::move(FDeclarations)); }
    TRoom(const TRoom&) = delete;
    TRoom& operator=(const TRoom&) = delete;
    TSVGDeclarations& operator*() const { return *FDeclarations; }
    TSVGDeclarations* operator->() const { return FDeclarations.get(); }

  private:
    TSVGStylePass& FPass;
    std::unique_ptr<TSVGDeclarations> FDeclarations;
  };

  // The list of one element's declaration sets, lent for a scope as TRoom.
  class TListRoom {
  public:
    explicit TListRoom(TSVGStylePass& Pass) : FPass(Pass), FList(std::move(Pass.FStyleList)) {}
    ~TListRoom() { FPass.FStyleList = std::move(FList); }
    TListRoom(const TListRoom&) = delete;
    TListRoom& operator=(const TListRoom&) = delete;
    std::vector<TSVGStyle*>& List() { return FList; }

  private:
    TSVGStylePass& FPass;
    std::vector<TSVGStyle*> FList;
  };

  // Holds the changes of Element's owned objects while one declaration set
  // is applied in Pass (nothing outside a pass over Element's document, or
  // while an outer hold holds them); Release tells them once, to the
  // element and its descendants, as the end of the scope does. It pays
  // even on a flat tree (the map styled twice: 162 M instructions, 178 M
  // with each change told as it comes); under a styled group each change
  // would reach every descendant.
  class TChangeHold {
  public:
    TChangeHold(TSVGStylePass* Pass, TSVGGraphicElement* Element);
    ~TChangeHold();
    TChangeHold(const TChangeHold&) = delete;
    TChangeHold& operator=(const TChangeHold&) = delete;
    void Release();

  private:
    TSVGStylePass* FPass = nullptr;
    TSVGGraphicElement* FElement = nullptr;
    TSVGGraphicElement* FOuter = nullptr;
    bool FOuterChanged = false;
  };

private:
  std::unique_ptr<TSVGDeclarations> TakeRoom();
  void GiveBack(std::unique_ptr<TSVGDeclarations> Room) noexcept;

  TSVGDocument* const FSheets;
  // The pass the document held before this one (a pass started from a
  // handler of another's), held again when this one ends.
  TSVGStylePass* const FOuterPass;
  std::vector<TSheetRule> FRules;
  std::optional<TRuleIndex> FIndex;
  // The declarations of the rules, read when a rule first applies in the
  // pass: a rule reaches many elements, and its values are read once.
  std::unordered_map<const TSVGStyle*, std::unique_ptr<TSVGDeclarations>> FRuleDeclarations;
  // Rooms of the cascade of one element: nothing between their filling and
  // the building of its list runs code of the application.
  std::vector<TSVGStyle*> FImportant;
  std::vector<uint32_t> FCandidates;
  String FClassText;
  std::vector<TSVGStyle*> FStyleList;
  std::unique_ptr<TSVGDeclarations> FSpare;
  // The element whose owned objects' changes are held, and whether one came.
  TSVGGraphicElement* FHeld = nullptr;
  bool FChanged = false;
};

TSVGStylePass::TSVGStylePass(TSVGDocument* Sheets)
    : FSheets(Sheets), FOuterPass(Sheets ? Sheets->FStylePass : nullptr) {
  if (!Sheets) return;
  FRules = TakeRules(Sheets);
  FIndex.emplace(FRules);
  for (const TSheetRule& rule : FRules) FRuleDeclarations.emplace(rule.Style, nullptr);
  Sheets->FStylePass = this;
}

TSVGStylePass::~TSVGStylePass() {
  if (FSheets) FSheets->FStylePass = FOuterPass;
}

TSVGDocument* TSVGStylePass::SheetsOf(TSVGElement* Element) {
  if (TSVGDocument* owner = Element->GetOwner()) return owner;
  return dynamic_cast<TSVGDocument*>(Element);
}

void TSVGStylePass::Run(TSVGElement* Element) {
  TSVGDocument* sheets = SheetsOf(Element);
  if (!sheets) {
    TSVGStylePass(nullptr).Style(Element);
    return;
  }
  // The document's changes wait for the end of the pass, so no handler can
  // alter the rules meanwhile.
  TSVGUpdateScope update(sheets);
  TSVGStylePass(sheets).Style(Element);
  update.End();
}

bool TSVGStylePass::HoldsChangeOf(TSVGGraphicElement* Element) {
  TSVGDocument* sheets = SheetsOf(Element);
  TSVGStylePass* pass = sheets ? sheets->FStylePass : nullptr;
  if (!pass || pass->FHeld != Element) return false;
  pass->FChanged = true;
  return true;
}

void TSVGStylePass::Style(TSVGElement* Element) {
  if (Element->FGraphic) {
    auto* graphic = static_cast<TSVGGraphicElement*>(Element);
    if (SheetsOf(graphic) != FSheets) {
      Run(graphic);
      return;
    }
    graphic->ApplyOwnStyles(*this);
  }
  TSVGElementList* items = Element->FItems.get();
  if (!items) return;
  // After loading, the children have long left the caches: while one is
  // styled, the one after next is asked for, and the class text of the next
  // one (whose object was asked for a step before).
  const auto ask = [](const void* Start, std::size_t Size) {
    for (std::size_t offset = 0; offset < Size; offset += 64)
      __builtin_prefetch(static_cast<const char*>(Start) + offset);
  };
  for (int i = 0; i < 2 && i < items->Count(); ++i) ask(items->GetItem(i), sizeof(TSVGGraphicElement));
  for (int i = 0; i < items->Count(); ++i) {
    if (i + 2 < items->Count()) ask(items->GetItem(i + 2), sizeof(TSVGGraphicElement));
    if (i + 1 < items->Count()) __builtin_prefetch(items->GetItem(i + 1)->FClassText.Storage());
    Style(items->GetItem(i));
  }
}

void TSVGStylePass::Cascade(TSVGElement* Element, TSVGStyle* PresentationAttributes, TSVGStyle* StyleAttribute,
                            std::vector<TSVGStyle*>& Result) {
  std::vector<TSVGStyle*>& important = FImportant;
  important.clear();
  // The presentation attributes, the rules that are not important in the
  // order they apply, the style attribute, then the important ones.
  std::vector<TSVGStyle*>& result = Result;
  result.clear();
  if (PresentationAttributes) result.push_back(PresentationAttributes);
  TClassMemo memo;
  if (FSheets && !FRules.empty()) {
    memo.Element = Element;
    memo.Has = Element->GetSelectorClasses(memo.Value, FClassText);
    // In the order the rules apply.
    for (uint32_t i : FIndex->Candidates(Element, memo.Has ? &memo.Value : nullptr, FCandidates)) {
      const TSheetRule& sheetRule = FRules[i];
      TSVGStyle* rule = sheetRule.Style;
      if (!rule->GetEnabled()) continue;
      if (!sheetRule.Proven && !CompoundsMatch(Element, sheetRule.Compounds, &memo)) continue;
      (rule->GetImportant() ? important : result).push_back(rule);
    }
  }
  if (StyleAttribute && !StyleAttribute->GetImportant()) result.push_back(StyleAttribute);
  if (!important.empty()) result.insert(result.end(), important.begin(), important.end());
  if (StyleAttribute && StyleAttribute->GetImportant()) result.push_back(StyleAttribute);
}

TSVGDeclarations* TSVGStylePass::RuleDeclarations(TSVGStyle* Style) {
  auto found = FRuleDeclarations.find(Style);
  if (found == FRuleDeclarations.end()) return nullptr;
  if (!found->second) {
    found->second = std::make_unique<TSVGDeclarations>();
    found->second->Read(Style);
    found->second->Shared = true;
  }
  return found->second.get();
}

std::unique_ptr<TSVGDeclarations> TSVGStylePass::TakeRoom() {
  if (!FSpare) return std::make_unique<TSVGDeclarations>();
  std::unique_ptr<TSVGDeclarations> room = std::move(FSpare);
  FSpare = std::move(room->NextSpare);
  return room;
}

void TSVGStylePass::GiveBack(std::unique_ptr<TSVGDeclarations> Room) noexcept {
  Room->NextSpare = std::move(FSpare);
  FSpare = std::move(Room);
}

TSVGStylePass::TChangeHold::TChangeHold(TSVGStylePass* Pass, TSVGGraphicElement* Element) {
  // Only a pass the element's document holds hears its objects' changes.
  if (!Pass || !Pass->FSheets || Pass->FSheets->FStylePass != Pass || Pass->FHeld == Element) return;
  FPass = Pass;
  FElement = Element;
  FOuter = std::exchange(Pass->FHeld, Element);
  FOuterChanged = std::exchange(Pass->FChanged, false);
}

void TSVGStylePass::TChangeHold::Release() {
  if (!FPass) return;
  TSVGStylePass* pass = std::exchange(FPass, nullptr);
  pass->FHeld = FOuter;
  if (std::exchange(pass->FChanged, FOuterChanged)) FElement->PropagateObjectPropChange(FElement);
}

TSVGStylePass::TChangeHold::~TChangeHold() {
  // Left by an exception: what changed is told all the same.
  try {
    Release();
  } catch (...) {
  }
}

std::vector<TSVGStyle*> SVGCascade(TSVGElement* Element, TSVGStyle* PresentationAttributes, TSVGStyle* StyleAttribute) {
  std::vector<TSVGStyle*> result;
  TSVGStylePass(TSVGStylePass::SheetsOf(Element)).Cascade(Element, PresentationAttributes, StyleAttribute, result);
  return result;
}

String SVGCascadedValue(const std::vector<TSVGStyle*>& Declarations, const String& Name) {
  for (auto it = Declarations.rbegin(); it != Declarations.rend(); ++it) {
    const String value = (*it)->GetValue(Name);
    if (!value.empty()) return value;
  }
  return String();
}

namespace {

// Whether Value, blanks aside, begins with "url(" (in any case); Blank is
// set when it holds nothing but blanks. Most paints are colours, which this
// answers without a trimmed copy.
bool IsPaintReference(const String& Value, bool& Blank) {
  std::size_t start = 0;
  while (start < Value.size() && Value[start] <= u' ') ++start;
  Blank = start == Value.size();
  return !Blank && System::StartsText(u"url(", StringView(Value).substr(start));
}

}  // namespace

String SVGPaintURIAfter(const String& Value, const String& Current) {
  bool blank = false;
  if (!IsPaintReference(Value, blank)) return blank ? Current : String();
  const String value = System::Trim(Value);
  // "url(#g) red": the reference with its fallback colour.
  String reference = value;
  if (System::StartsText(u"url(", value)) {
    const std::size_t close = value.find(u')');
    if (close != String::npos) reference = value.substr(0, close + 1);
  }
  return System::StartsText(u"url(", reference) ? ParseLocalURI(reference) : String();
}

namespace {

// ParseColor for a paint: "currentColor" paints with the current colour.
// (ParseColor leaves the none flag as it finds it, so a stroke, none by
// default, would stay unpainted.)
TSVGColor PaintKeywordColor(const String& Text, TSVGColor Current, bool& IsNone, bool& IsInherit,
                            TSVGColor CurrentColor) {
  const TSVGColor color = ParseColor(Text, Current, IsNone, IsInherit, CurrentColor);
  if (Text.find(u"currentColor") != String::npos && System::Trim(Text) == u"currentColor") IsNone = false;
  return color;
}

// The colour of a fill or stroke value: that of a paint-server reference
// is its fallback colour when it gives one.
TSVGColor PaintColor(const String& Value, TSVGColor Current, bool& IsNone, bool& IsInherit, TSVGColor CurrentColor) {
  bool blank = false;
  if (IsPaintReference(Value, blank)) {
    const String value = System::Trim(Value);
    const std::size_t close = value.find(u')');
    const String fallback = close == String::npos ? String() : System::Trim(value.substr(close + 1));
    if (!fallback.empty() && !System::SameText(fallback, u"none"))
      return PaintKeywordColor(fallback, Current, IsNone, IsInherit, CurrentColor);
    // Without a fallback the reference alone paints: nothing where it
    // fails.
    ParseColor(Value, Current, IsNone, IsInherit, CurrentColor);
    if (!IsInherit) return TSVGColor(0);
  }
  return PaintKeywordColor(Value, Current, IsNone, IsInherit, CurrentColor);
}

// Settles Memo for the paint Value: fixed when two unlike elements get the
// same colour, none and inherit flags from it.
void SettlePaint(TPaintMemo& Memo, const String& Value) {
  if (Memo.State != TPaintMemo::TState::Unknown) return;
  bool blank = false;
  Memo.Reference = IsPaintReference(Value, blank) || blank;
  bool none1 = false, inherit1 = false, none2 = true, inherit2 = true;
  TSVGColor color1{}, color2{};
  // A value that does not read is left to each element's step, which
  // ignores it.
  try {
    color1 = PaintColor(Value, TSVGColor(0), none1, inherit1, TSVGColor(0));
    color2 = PaintColor(Value, TSVGColor(0xFFFFFFFF), none2, inherit2, TSVGColor(0x7F3F1F0F));
  } catch (const System::EConvertError&) {
    Memo.State = TPaintMemo::TState::Varies;
    return;
  }
  if (!(color1 == color2) || none1 != none2 || inherit1 != inherit2) {
    Memo.State = TPaintMemo::TState::Varies;
    return;
  }
  Memo.State = TPaintMemo::TState::Fixed;
  Memo.Color = color1;
  Memo.IsNone = none1;
  Memo.IsInherit = inherit1;
}

}  // namespace

void SVGReadOwnDeclarations(const Xml::IXMLNodePtr& Node, TSVGStyle* PresentationAttributes,
                            TSVGStyle* StyleAttribute) {
  Xml::TXMLAttributeView attributes(Node);
  attributes.ForEach([&](const Xml::TXMLAttributeView::TAttribute& Attribute) {
    const P property = GetSVGStyleProperty(Attribute.LocalName);
    if (IsName(Attribute.LocalName, u"style") || property == P::ipNone) return;
    String value;
    Attribute.AppendValueTo(value);
    PresentationAttributes->SetStyleProp(property, value);
  });
  if (const std::optional<StringView> text = attributes.Find(u"style")) StyleAttribute->AddStyle(String(*text));
}

// ---------------------------------------------------------------------------
// The cascade applied

namespace {

// A length written with its unit in capitals ("10PX"): valid in a
// declaration, invalid in a presentation attribute. An exponent ("1E3") is
// no unit.
bool HasCapitalUnit(const String& Value) {
  for (std::size_t i = 1; i < Value.size(); ++i) {
    const char16_t c = Value[i], before = Value[i - 1];
    if (c < u'A' || c > u'Z') continue;
    const bool afterNumber = (before >= u'0' && before <= u'9') || before == u'.';
    if (!afterNumber) continue;
    const char16_t next = i + 1 < Value.size() ? Value[i + 1] : u'\0';
    if (c == u'E' && ((next >= u'0' && next <= u'9') || next == u'+' || next == u'-')) continue;
    return true;
  }
  return false;
}

// Own (the attributes with the style attribute's declarations on top)
// without the lengths that an attribute writes with a unit in capitals;
// null when there are none. The style attribute is applied again after the
// rules, so a declaration left out here still takes effect. StyleText takes
// the style attribute's text, found on the same walk ('' when absent), and
// Prepared, when given, Own's declarations (left as they are when Own is
// empty).
System::TObjectPtr<TSVGStyle> WithoutCapitalUnits(TSVGStyle* Own, String& StyleText, TSVGDeclarations* Prepared) {
  StyleText.clear();
  if (!Own || Own->Count() == 0) return nullptr;
  auto isLength = [](P Property) {
    switch (Property) {
      case P::ipStrokeWidth:
      case P::ipStrokeDashOffset:
      case P::ipStrokeDasharray:
      case P::ipFontSize:
      case P::ipLetterSpacing:
      case P::ipWordSpacing:
      case P::ipKerning:
      case P::ipBaselineShift:
        return true;
      default:
        return false;
    }
  };
  if (Prepared) Prepared->Clear(Own->Count());
  std::vector<String> invalid;
  Own->GetStyleValues()->ForEachPair([&](const String& Name, const String& Value) {
    if (IsName(Name, u"style")) StyleText = Value;
    const P property = GetSVGStyleProperty(Name);
    if (isLength(property) && HasCapitalUnit(Value)) invalid.push_back(Name);
    if (Prepared) Prepared->Add(Name, property, Value);
  });
  if (invalid.empty()) return nullptr;
  System::TObjectPtr<TSVGStyle> result = System::NewOwned<TSVGStyle>();
  Own->GetStyleValues()->ForEachPair(
      [&](const String& Name, const String& Value) { result->GetStyleValues()->AddOrSetValue(Name, Value); });
  for (const String& name : invalid) result->GetStyleValues()->Remove(name);
  return result;
}

}  // namespace

void TSVGGraphicElement::ApplyStyles() { TSVGStylePass::Run(this); }

bool TSVGGraphicElement::StylePassHoldsChanges() { return TSVGStylePass::HoldsChangeOf(this); }

void TSVGGraphicElement::ApplyOwnStyles(TSVGStylePass& Pass) {
  // The owned objects are asked for now, to be at hand when the cascade
  // reaches them.
  __builtin_prefetch(&FParts);
  __builtin_prefetch(reinterpret_cast<const char*>(&FParts) + sizeof(TParts) - 1);
  TSVGUpdateScope update(this);
  {
    // The inline style holds the attributes with the style attribute's
    // declarations on top; the style attribute is read again on its own so
    // that it comes after the rules. A style known to give nothing is not
    // looked at (the map styled twice, as above: 162 M instructions, 198 M
    // when every style is looked at).
    TSVGStyle* own = FOwnStyleBare ? nullptr : Part(&TParts::Style);
    String text;
    // The walk also reads the own declarations for their application below
    // (unless a copy without some of them applies).
    TSVGStylePass::TRoom ownDeclarations(Pass);
    System::TObjectPtr<TSVGStyle> attributes = WithoutCapitalUnits(own, text, &*ownDeclarations);
    TSVGStyle* const ownRead = own && own->Count() > 0 && !attributes ? own : nullptr;
    System::TObjectPtr<TSVGStyle> styleAttribute;
    if (!text.empty() && !System::Trim(text).empty()) {
      styleAttribute = System::NewOwned<TSVGStyle>();
      styleAttribute->AddStyle(text);
    }
    TSVGStylePass::TListRoom list(Pass);
    Pass.Cascade(this, attributes ? attributes.get() : own, styleAttribute.get(), list.List());
    for (TSVGStyle* declarations : list.List()) {
      if (!declarations || declarations->Count() == 0) continue;
      if (declarations == ownRead) {
        ApplyDeclarations(*ownDeclarations, &Pass);
      } else if (TSVGDeclarations* rule = Pass.RuleDeclarations(declarations)) {
        ApplyDeclarations(*rule, &Pass);
      } else {
        TSVGStylePass::TRoom room(Pass);
        room->Read(declarations);
        ApplyDeclarations(*room, &Pass);
      }
    }
  }
  update.End();
}

void TSVGGraphicElement::ApplyStyle(TSVGStyle* aStyle) {
  if (!aStyle || aStyle->Count() == 0) return;
  TSVGDeclarations declarations;
  declarations.Read(aStyle);
  ApplyDeclarations(declarations, nullptr);
}

void TSVGGraphicElement::ApplyDeclarations(TSVGDeclarations& Declarations, TSVGStylePass* Pass) {
  // The unit factors as they are before this set applies, taken when a
  // step first needs them (the font-size step takes them before it changes
  // the size they measure em with).
  std::optional<TSVGUnitFactors> taken;
  auto factors = [&]() -> const TSVGUnitFactors& {
    if (!taken) taken = GetUnitFactors();
    return *taken;
  };
  TSVGDeclarations& declarations = Declarations;
  const String& marker = declarations.Marker;
  // Attributes that are no presentation property (id, class, geometry)
  // leave nothing to apply.
  if (declarations.Values.empty() && marker.empty() && declarations.MaskText.empty()) return;
  auto given = [&](P Property) -> const String& { return declarations.Given(Property); };
  // In a pass, the changes of the owned objects are told once, after the
  // set.
  TSVGStylePass::TChangeHold hold(Pass, this);
  // Each step runs only for a property the declarations give; Parse takes
  // the value and the property's inherit flag, which is stored afterwards.
  auto step = [&](P Property, auto&& Parse) {
    const String& value = given(Property);
    if (value.empty()) return;
    bool isInherit = IsInherited(Property);
    // A value that does not read is ignored, as CSS ignores an invalid
    // declaration: the element keeps what it had without it.
    try {
      Parse(value, isInherit);
    } catch (const System::EConvertError&) {
      return;
    }
    SetInherited(Property, isInherit);
  };
  bool changed = false;
  auto field = [&](auto& Field, auto Value) {
    if (!(Field == Value)) {
      Field = Value;
      changed = true;
    }
  };

  // Paint-server references: a later colour or none removes an earlier one.
  // The fill and stroke objects are made only when a declaration reaches
  // them.
  TSVGBrush* brushObject = nullptr;
  TSVGPen* penObject = nullptr;
  auto brush = [&] { return brushObject ? brushObject : (brushObject = GetOwnBrush()); };
  auto pen = [&] { return penObject ? penObject : (penObject = GetOwnPen()); };
  const String& fill = given(P::ipFill);
  const String& stroke = given(P::ipStroke);
  // A rule's paints are settled once for the pass.
  const TPaintMemo* fillMemo = nullptr;
  const TPaintMemo* strokeMemo = nullptr;
  if (declarations.Shared) {
    if (!fill.empty()) SettlePaint(declarations.Fill, fill), fillMemo = &declarations.Fill;
    if (!stroke.empty()) SettlePaint(declarations.Stroke, stroke), strokeMemo = &declarations.Stroke;
  }
  const auto fixed = [](const TPaintMemo* Memo) { return Memo && Memo->State == TPaintMemo::TState::Fixed; };
  // A value that names no paint server leaves no reference (mostly there
  // is none to remove).
  const auto settleURI = [](auto* Paint, const TPaintMemo* Memo, const String& Value) {
    if (!Memo || Memo->Reference)
      Paint->SetURI(SVGPaintURIAfter(Value, Paint->GetURI()));
    else if (Paint->HasURI())
      Paint->SetURI(String());
  };
  if (!fill.empty()) settleURI(brush(), fillMemo, fill);
  if (!stroke.empty()) settleURI(pen(), strokeMemo, stroke);

  // The keyword properties, each by its row of the property table.
  for (const TSVGPresentationProperty* row : SVGKeywordProperties())
    step(row->Property, [&](const String& v, bool& i) {
      const int32_t current = row->Field(*this);
      const int32_t value = row->Parse(v, current, i);
      if (value != current) row->SetField(*this, value), changed = true;
    });
  // Display none apart from hidden (both clear the one Visible field).
  if (const String& v = given(P::ipDisplay); !v.empty()) {
    bool isInherit = false;
    bool none = !ParseDisplay(v, true, isInherit);
    if (isInherit)
      if (TSVGGraphicElement* parent = GetGraphicParent()) none = parent->FDisplayNone;
    field(FDisplayNone, none);
  }
  // The other steps come in groups, each passed over as a whole when the
  // set gives none of its properties (a rule mostly gives a few paints).
  constexpr uint64_t kBeforePaints = Bits({P::ipBaselineShift, P::ipEnableBackground, P::ipFilter, P::ipColor});
  if (declarations.GivesAny(kBeforePaints)) {
    if (const String& v = given(P::ipBaselineShift); !v.empty()) ParseBaselineShift(v, GetBaselineShift());
    step(P::ipEnableBackground, [&](const String& v, bool& i) {
      System::TRectF rect = GetBackgroundRect()->GetRect();
      field(FEnableBackground, ParseEnableBackground(v, FEnableBackground, rect, i, factors()));
      GetBackgroundRect()->SetRect(rect);
    });
    step(P::ipFilter, [&](const String& v, bool& i) {
      const String uri = ParseURI(v, GetFilterURI(), i);
      if (uri != GetFilterURI()) References().Filter = uri, changed = true;
    });
    step(P::ipColor, [&](const String& v, bool& i) {
      bool isNone = false;
      const TSVGColor c = ParseColor(v, FColor, isNone, i, GetColor());
      field(FColor, isNone ? TSVGColor{} : c);
    });
  }
  // fill and stroke: the colour and the kind (a paint server's kind is the
  // resolution's); the reference was settled above.
  // The current colour is asked for (up the inheritance) only when a paint
  // can name it: no other paint reads it.
  auto currentColor = [&](const String& v) {
    return v.find(u"currentColor") != String::npos ? GetColor() : TSVGColor{};
  };
  // The colour of a paint with its none and inherit flags.
  const auto paint = [&](const TPaintMemo* Memo, const String& v, TSVGColor Current, bool& isNone, bool& i) {
    if (!fixed(Memo)) return PaintColor(v, Current, isNone, i, currentColor(v));
    isNone = Memo->IsNone;
    i = Memo->IsInherit;
    return Memo->Color;
  };
  // A solid or no paint; a change of kind clears the reference, so it is
  // kept across it.
  const auto setKind = [](auto* Paint, bool isNone) {
    const TSVGBrushKind kind = isNone ? SVGBrushKindNone : SVGBrushKindSolid;
    if (!Paint->HasURI()) {
      Paint->SetKind(kind);
      return;
    }
    const String uri = Paint->GetURI();
    Paint->SetKind(kind);
    Paint->SetURI(uri);
  };
  // A paint of currentColor takes the color the element has where it is
  // drawn (the cascade may give color later, a use element lends its own).
  const auto namesCurrentColor = [](const String& v) {
    const String value = System::Trim(v);
    return value.size() >= 12 && value.compare(value.size() - 12, 12, u"currentColor") == 0;
  };
  step(P::ipFill, [&](const String& v, bool& i) {
    bool isNone = brush()->GetKind() == SVGBrushKindNone;
    brush()->SetColor(paint(fillMemo, v, brush()->GetColor(), isNone, i));
    setKind(brush(), isNone);
    FFillCurrentColor = !i && namesCurrentColor(v);
  });
  step(P::ipStroke, [&](const String& v, bool& i) {
    bool isNone = pen()->GetKind() == SVGBrushKindNone;
    pen()->SetColor(paint(strokeMemo, v, pen()->GetColor(), isNone, i));
    setKind(pen(), isNone);
    FStrokeCurrentColor = !i && namesCurrentColor(v);
  });
  constexpr uint64_t kStrokeAndOpacity =
      Bits({P::ipFillOpacity, P::ipStrokeLinecap, P::ipStrokeMiterLimit, P::ipStrokeLineJoin, P::ipStrokeWidth,
            P::ipStrokeDasharray, P::ipStrokeDashOffset, P::ipStrokeOpacity, P::ipOpacity});
  if (declarations.GivesAny(kStrokeAndOpacity)) {
    step(P::ipFillOpacity,
         [&](const String& v, bool& i) { brush()->SetOpacity(ParseNumber(v, brush()->GetOpacity(), i)); });
    step(P::ipStrokeLinecap,
         [&](const String& v, bool& i) { SVGSetPenCap(pen(), ParseLineCap(v, SVGPenCap(pen()), i)); });
    step(P::ipStrokeMiterLimit,
         [&](const String& v, bool& i) { pen()->SetMiterLimit(ParseMiterLimit(v, pen()->GetMiterLimit(), i)); });
    step(P::ipStrokeLineJoin, [&](const String& v, bool& i) { pen()->SetJoin(ParseLineJoin(v, pen()->GetJoin(), i)); });
    step(P::ipStrokeWidth, [&](const String& v, bool& i) {
      TSVGUnit unit = pen()->GetThicknessPreferredUnit();
      pen()->SetThickness(ParsePercent(v, pen()->GetThickness(), i, unit, factors(), 0, 1));
      pen()->SetThicknessPreferredUnit(unit);
      pen()->SetThicknessIsPercent(unit == TSVGUnit::suPercent);
    });
    {
      const String& dashes = given(P::ipStrokeDasharray);
      const String& offset = given(P::ipStrokeDashOffset);
      if (!dashes.empty() || !offset.empty()) ParseDashArray(dashes, offset, pen(), GetInherits(), factors());
    }
    step(P::ipStrokeOpacity,
         [&](const String& v, bool& i) { pen()->SetOpacity(ParseNumber(v, pen()->GetOpacity(), i)); });
    step(P::ipOpacity, [&](const String& v, bool& i) {
      const float o = ParseNumber(v, FOpacity, i);
      field(FOpacity, o >= 0 ? (o > 1 ? 1.0f : o) : 0.0f);
    });
  }
  constexpr uint64_t kTextAndClip =
      Bits({P::ipFontFamily, P::ipFontSize, P::ipFontStyle, P::ipFontVariant, P::ipFontWeight, P::ipTextDecoration,
            P::ipLetterSpacing, P::ipKerning, P::ipWordSpacing, P::ipClipPath, P::ipClip});
  if (declarations.GivesAny(kTextAndClip)) {
    TSVGFont* font = nullptr;
    auto ownFont = [&] { return font ? font : (font = GetOwnFont()); };
    step(P::ipFontFamily, [&](const String& v, bool& i) {
      System::TObjectPtr<System::TStringList> families = System::NewOwned<System::TStringList>();
      families->Assign(ownFont()->GetFamilies());
      ParseFontFamily(v, families.get(), i);
      ownFont()->SetFamilies(families.get());
    });
    step(P::ipFontSize, [&](const String& v, bool& i) {
      TSVGGraphicElement* parent = GetGraphicParent();
      const float parentSize = parent ? parent->GetFontSize() : SVGDefaultFontSize;
      ownFont()->SetSize(ParseFontSize(v, ownFont()->GetSize(), parentSize, i, factors()));
    });
    step(P::ipFontStyle,
         [&](const String& v, bool& i) { ownFont()->SetStyle(ParseFontStyle(v, ownFont()->GetStyle(), i)); });
    step(P::ipFontVariant, [&](const String& v, bool& i) {
      ownFont()->SetFontVariant(ParseFontVariant(v, ownFont()->GetFontVariant(), i));
    });
    step(P::ipFontWeight,
         [&](const String& v, bool& i) { ownFont()->SetWeight(ParseFontWeight(v, ownFont()->GetWeight(), i)); });
    step(P::ipTextDecoration, [&](const String& v, bool& i) { ParseTextDecoration(v, ownFont(), i); });
    if (const String& v = given(P::ipLetterSpacing); !v.empty()) ParseSpacing(v, GetLetterSpacing(), factors());
    if (const String& v = given(P::ipKerning); !v.empty()) ParseKerning(v, GetKerning(), factors());
    if (const String& v = given(P::ipWordSpacing); !v.empty()) ParseSpacing(v, GetWordSpacing(), factors());
    step(P::ipClipPath, [&](const String& v, bool& i) {
      const String uri = ParseURI(v, GetClipURI(), i);
      if (uri != GetClipURI()) References().Clip = uri, changed = true, FClippingChanged = true;
    });
    step(P::ipClip, [&](const String& v, bool& i) {
      changed |= SetClipOffsets(ParseClipRect(v, GetClipOffsets(), i, factors()));
    });
  }
  // The "marker" shorthand (only declarations give it) sets all three.
  auto markerStep = [&](P Property, String TReferences::*Field) {
    const String& text = marker.empty() ? given(Property) : marker;
    if (text.empty()) return;
    bool isInherit = IsInherited(Property);
    TReferences* references = PeekReferences();
    const String current = references ? references->*Field : String();
    const String uri = ParseURI(text, current, isInherit);
    if (uri != current) References().*Field = uri, changed = true;
    SetInherited(Property, isInherit);
  };
  if (!marker.empty() || declarations.GivesAny(Bits({P::ipMarkerStart, P::ipMarkerMid, P::ipMarkerEnd}))) {
    markerStep(P::ipMarkerStart, &TReferences::MarkerStart);
    markerStep(P::ipMarkerMid, &TReferences::MarkerMid);
    markerStep(P::ipMarkerEnd, &TReferences::MarkerEnd);
  }
  // The mask is kept as given, blanks aside; a blank value gives nothing.
  if (!declarations.MaskText.empty()) {
    const String mask = System::Trim(declarations.MaskText);
    if (!mask.empty() && mask != GetMask()) References().Mask = mask, changed = true;
  }
  hold.Release();
  if (changed) Change(this);
}

}  // namespace KX_SVG_NAMESPACE
