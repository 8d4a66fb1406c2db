// The style road: rules and inline styles as sets of CSS declarations, and
// the document's style sheets cut into rules.
#include <array>
#include <atomic>
#include <typeinfo>

#include "platform/xml/Xml.XMLAttributes.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Colors.h"
#include "svg/types/KxSVGUtils.Keywords.h"

namespace KX_SVG_NAMESPACE {

using System::String;

namespace {

// The index of the first '!' outside double quotes, or npos.
std::size_t ImportantMark(const String& Value) {
  bool quoted = false;
  for (std::size_t i = 0; i < Value.size(); ++i) {
    if (Value[i] == u'"')
      quoted = !quoted;
    else if (Value[i] == u'!' && !quoted)
      return i;
  }
  return String::npos;
}

// The one shorthand an inline style leaves out, its length known here.
constexpr System::StringView ShorthandName = u"marker";

// The property names as strings made once, so a lookup by property builds
// no key.
const String& StylePropertyName(TSVGStyleProperty Index) {
  static const auto names = [] {
    std::array<String, SVGEnumCount<TSVGStyleProperty>> result;
    for (std::size_t i = 0; i < result.size(); ++i)
      result[i] = SVGStylePropertyNames[static_cast<TSVGStyleProperty>(i)];
    return result;
  }();
  return names[std::size_t(Index)];
}

}  // namespace

// ---------------------------------------------------------------------------
// TSVGStyle

namespace {
std::atomic<int64_t> StyleSequence{0};
}  // namespace

TSVGStyle::TSVGStyle() : FSequence(StyleSequence.fetch_add(1)) {
  FStyleValues.SetOnChange([this](System::TObject*) { Change(); });
}

TSVGStyle::TSVGStyle(const String& aName, const String& aStyles)
    : FName(aName), FPendingStyles(aStyles), FSequence(StyleSequence.fetch_add(1)) {
  FStyleValues.SetOnChange([this](System::TObject*) { Change(); });
}

TSVGStyle::~TSVGStyle() = default;

void TSVGStyle::AfterConstruction() {
  inherited::AfterConstruction();
  if (!FPendingStyles.IsEmpty()) {
    const TSVGSharedText pending = std::move(FPendingStyles);
    SetStyle(pending.ToString());
  }
}

void TSVGStyle::DeclarePublished(System::TPublished<TSVGStyle>& p) {
  p.Property(u"Name", &TSVGStyle::GetName, &TSVGStyle::SetName);
  p.Property(u"Enabled", &TSVGStyle::GetEnabled, &TSVGStyle::SetEnabled).Default(true);
}

String TSVGStyle::GetValue(const String& Name) const {
  String value;
  FStyleValues.TryGetValue(Name, value);
  return value;
}

String TSVGStyle::GetStyleProp(TSVGStyleProperty Index) { return GetValue(StylePropertyName(Index)); }

void TSVGStyle::SetStyleProp(TSVGStyleProperty Index, const String& Value) {
  GetStyleValues()->AddOrSetValue(StylePropertyName(Index), Value);
}

void TSVGStyle::SetName(const String& Value) {
  if (Value == FName.Get()) return;
  FName = TSVGSharedText(Value);
  Change();
}

void TSVGStyle::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Change();
}

void TSVGStyle::Change() {
  if (FOnChange) FOnChange(this);
}

bool TSVGStyle::IsShorthandProperty(const String& Name) { return Name == ShorthandName; }

TSVGStyleProperties TSVGStyle::AddStyle(const String& aStyles) {
  TSVGStyleProperties result;
  String s = System::Trim(aStyles);
  if (s.empty()) return result;
  s = RemoveComments(s);
  TSVGStyleValues* values = GetStyleValues();
  System::TUpdateScope update(values);
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find(u';', start);
    if (end == String::npos) end = s.size();
    const String part = s.substr(start, end - start);
    start = end + 1;
    const std::size_t colon = part.find(u':');
    if (colon == String::npos) continue;
    String name = System::Trim(part.substr(0, colon));
    // Property names of declarations are matched without regard to case
    // (attribute names are not: they come through the node).
    if (GetSVGStyleProperty(name) == TSVGStyleProperty::ipNone)
      if (String lower = System::LowerCase(name); GetSVGStyleProperty(lower) != TSVGStyleProperty::ipNone)
        name = std::move(lower);
    String value = System::Trim(part.substr(colon + 1));
    if (const std::size_t mark = ImportantMark(value); mark != String::npos) {
      if (System::LowerCase(System::Trim(value.substr(mark + 1))) == u"important") FImportant = true;
      value = System::Trim(value.substr(0, mark));
    }
    if (name.empty()) continue;
    result.Include(GetSVGStyleProperty(name));
    values->AddOrSetValue(name, std::move(value));
  }
  update.End();
  return result;
}

TSVGStyleProperties TSVGStyle::AddStyle(const Xml::IXMLNodePtr& Node) {
  TSVGStyleProperties result;
  TSVGStyleValues* values = GetStyleValues();
  Xml::TXMLAttributeView attributes(Node);
  // The shorthand test is this class's own unless a descendant changes it.
  const bool ownShorthand = typeid(*this) == typeid(TSVGStyle);
  // Room for them all at once, so the table never grows while it is filled.
  values->Reserve(values->Count() + attributes.Count());
  System::TUpdateScope update(values);
  // The view gives each local name with its hash, so no name is hashed
  // here; the value is written straight into its slot, and the key is
  // made there from the name when it is new. One local name twice (a
  // prefixed and a plain "x") keeps the last value.
  attributes.ForEach([&](const Xml::TXMLAttributeView::TAttribute& Attribute) {
    const System::StringView name = Attribute.LocalName;
    if (ownShorthand ? name == ShorthandName : IsShorthandProperty(String(name))) return;
    result.Include(GetSVGStyleProperty(name));
    values->AddOrSetViewInPlaceUpdating(name, Attribute.LocalHash,
                                        [&](String& Value) { Attribute.AppendValueTo(Value); });
  });
  update.End();
  return result;
}

void TSVGStyle::SetStyle(const String& aStyles) {
  TSVGStyleValues* values = GetStyleValues();
  System::TUpdateScope update(values);
  values->Clear();
  AddStyle(aStyles);
  update.End();
}

TSVGStyleProperties TSVGStyle::LoadFromXML(const Xml::IXMLNodePtr& Node) {
  TSVGStyleValues* values = GetStyleValues();
  TSVGStyleProperties result;
  System::TUpdateScope update(values);
  if (values->Count() > 0) values->Clear();
  result = AddStyle(Node);
  update.End();
  return result;
}

String TSVGStyle::StylesToString() {
  String result;
  for (const auto& entry : FStyleValues.ToArray()) result += entry.Key + u"=" + entry.Value + System::sLineBreak;
  return System::TrimRight(result);
}

String TSVGStyle::ToString() { return FName.ToString() + u" { " + StylesToString() + u" }"; }

void TSVGStyle::Assign(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGStyle*>(Source)) {
    if (source == this) return;
    FName = source->FName;
    FImportant = source->FImportant;
    TSVGStyleValues* values = GetStyleValues();
    System::TUpdateScope update(values);  // one change for the whole copy
    values->Assign(&source->FStyleValues);
    update.End();
    return;
  }
  if (auto* lines = dynamic_cast<System::TStrings*>(Source)) {
    TSVGStyleValues* values = GetStyleValues();
    System::TUpdateScope update(values);
    values->Clear();
    for (int i = 0; i < lines->Count(); ++i) values->AddOrSetValue(lines->GetNames(i), lines->GetValueFromIndex(i));
    update.End();
    return;
  }
  inherited::Assign(Source);
}

void TSVGStyle::AssignTo(System::TPersistent* Dest) {
  if (auto* lines = dynamic_cast<System::TStrings*>(Dest)) {
    lines->SetText(StylesToString());
    return;
  }
  inherited::AssignTo(Dest);
}

// ---------------------------------------------------------------------------
// Style sheets of a document

void TSVGDocument::ReadStyles(const Xml::IXMLNodePtr& Node) {
  // A style sheet of another language than CSS is not read (a missing or
  // empty type is CSS).
  if (const String type = System::Trim(ParseAttrString(Node, u"type"));
      !type.empty() && !System::SameText(type, u"text/css"))
    return;
  const Xml::IXMLNodeListPtr children = Node->GetChildNodes();
  for (int i = 0; i < children->GetCount(); ++i) {
    const Xml::IXMLNodePtr child = children->Get(i);
    if (child->GetNodeType() == Xml::TNodeType::ntCData) ReadStyles(child->GetText());
  }
  if (Node->IsTextElement()) ReadStyles(Node->GetText());
}

void TSVGDocument::ReadStyles(const String& Text) {
  const String s = RemoveComments(Text);
  std::size_t position = 0;
  for (;;) {
    const std::size_t open = s.find(u'{', position);
    if (open == String::npos) break;
    const std::size_t close = s.find(u'}', open);
    if (close == String::npos) break;
    const String declarations = s.substr(open + 1, close - open - 1);
    const String selectors = System::Trim(s.substr(position, open - position));
    std::size_t start = 0;
    while (start <= selectors.size()) {
      std::size_t comma = selectors.find(u',', start);
      if (comma == String::npos) comma = selectors.size();
      const String selector = System::Trim(selectors.substr(start, comma - start));
      if (!selector.empty()) DoAddStyle(selector, declarations);
      start = comma + 1;
    }
    position = close + 1;
  }
}

TSVGStyle* TSVGDocument::DoAddStyle(const String& Selector, const String& Declarations) {
  TSVGStyle* rule = nullptr;
  if (FStyles->TryGetValue(Selector, rule)) {
    rule->AddStyle(Declarations);
    return rule;
  }
  // The table holds the rule before it tells of the addition, so the rule
  // is the table's from here, also when a handler told of it raises (the
  // selector is not in the table: Add raises for nothing else than memory).
  rule = System::New<TSVGStyle>(Selector, Declarations);
  FStyles->Add(Selector, rule);
  return rule;
}

}  // namespace KX_SVG_NAMESPACE
