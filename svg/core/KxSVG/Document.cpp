// The document road: construction and destruction of a document, its id
// table and element lists, options, resolution and unit factors, number
// format, events, change batching, copying and clearing, conditional
// processing, and the user's preferred languages.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Lists.Internal.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Keywords.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using TNotification = TSVGElementNotification;

// ---------------------------------------------------------------------------
// Preferred languages

namespace {

// "en_US.UTF-8" -> "en-US"; the C and POSIX locales name no language.
String LanguageTag(std::string_view Locale) {
  const auto end = Locale.find_first_of(".@");
  std::string tag(Locale.substr(0, end));
  if (tag.empty() || tag == "C" || tag == "POSIX") return String();
  std::replace(tag.begin(), tag.end(), '_', '-');
  return System::UTF8ToString(tag);
}

// Whether the language tags A and B name the same language: the same tag,
// or the same primary subtag (en-GB and en-US are both English), letter
// case aside. A primary subtag of one letter (x-, i-) names no language of
// its own, so such tags match only exactly.
bool SameLanguage(System::StringView A, System::StringView B) {
  if (System::SameText(A, B)) return true;
  const System::StringView primaryA = A.substr(0, A.find(u'-')), primaryB = B.substr(0, B.find(u'-'));
  return primaryA.size() > 1 && System::SameText(primaryA, primaryB);
}

TSVGLanguagesProvider& LanguagesProvider() {
  static TSVGLanguagesProvider provider;
  return provider;
}

}  // namespace

std::vector<String> SVGLanguagesFromEnvironment(const std::function<const char*(const char*)>& GetEnv) {
  std::vector<String> result;
  if (const char* list = GetEnv("LANGUAGE"); list && *list) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      if (String tag = LanguageTag(rest.substr(0, colon)); !tag.empty()) result.push_back(std::move(tag));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
    if (!result.empty()) return result;
  }
  // The first of these that is set decides, as for the messages category.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = GetEnv(name);
    if (!value || !*value) continue;
    if (String tag = LanguageTag(value); !tag.empty()) result.push_back(std::move(tag));
    break;
  }
  return result;
}

std::vector<String> SVGPreferredUILanguages() {
  if (const TSVGLanguagesProvider& provider = LanguagesProvider()) return provider();
  // The user's languages are those the process started with: read once,
  // not for every document made and every language test.
  static const std::vector<String> fromEnvironment =
      SVGLanguagesFromEnvironment([](const char* Name) -> const char* { return std::getenv(Name); });
  return fromEnvironment;
}

TSVGLanguagesProvider SetSVGPreferredUILanguagesProvider(TSVGLanguagesProvider Provider) {
  return std::exchange(LanguagesProvider(), std::move(Provider));
}

// ---------------------------------------------------------------------------
// TSVGElementTable

bool TSVGElementTable::TryGetGraphicElement(const String& Key, TSVGGraphicElement*& Element) const {
  TSVGElement* element = nullptr;
  Element = TryGetValue(Key, element) ? dynamic_cast<TSVGGraphicElement*>(element) : nullptr;
  return Element != nullptr;
}

// ---------------------------------------------------------------------------
// TSVGStyleTable

TSVGStyleTable::~TSVGStyleTable() {
  std::vector<TSVGStyle*> rules = std::exchange(FDropped, {});
  for (const auto& entry : ToArray()) rules.push_back(entry.Value);
  std::sort(rules.begin(), rules.end());
  rules.erase(std::unique(rules.begin(), rules.end()), rules.end());
  // The inherited destructor empties the slots without looking at them.
  for (TSVGStyle* rule : rules) System::Free(rule);
}

void TSVGStyleTable::BeginUpdate() {
  ++FBatch;
  inherited::BeginUpdate();
}

void TSVGStyleTable::EndUpdate() {
  if (FBatch <= 0) return;
  --FBatch;
  System::TScopeExit freeDropped([this] {
    if (FBatch == 0) FreeDropped();
  });
  inherited::EndUpdate();
  freeDropped.End();
}

void TSVGStyleTable::Assign(System::TPersistent* Source) {
  System::TUpdateScope update(this);
  inherited::Assign(Source);
  update.End();
}

void TSVGStyleTable::ValueNotify(TSVGStyle* const& Value, TNotification Action) {
  // The handlers see the rule alive; it is freed afterwards.
  TSVGStyle* rule = Value;
  const bool removed = Action == TNotification::cnRemoved && rule;
  // Also when a handler raises.
  System::TScopeExit drop([this, rule, removed] {
    if (removed) FDropped.push_back(rule);
    if (FBatch == 0) FreeDropped();
  });
  inherited::ValueNotify(Value, Action);
  if (removed)
    drop.End();
  else
    drop.Release();
}

void TSVGStyleTable::FreeDropped() {
  std::vector<TSVGStyle*> dropped = std::exchange(FDropped, {});
  std::sort(dropped.begin(), dropped.end());
  dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
  for (TSVGStyle* rule : dropped)
    if (!ContainsValue(rule)) System::Free(rule);
}

// ---------------------------------------------------------------------------
// Construction and destruction

TSVGDocument::TSVGDocument(TSVGDocument* AOwner) : TSVGCustomViewBox(AOwner), FOptions(SVGDefaultOptions()) {
  FAllItems.reset(System::New<TSVGElementTable>());
  FAllItems->SetOnValueNotify([this](System::TObject* Sender, TSVGElement* const& Item, TNotification Action) {
    AllItemsNotify(Sender, Item, Action);
  });
  FStyles.reset(System::New<TSVGStyleTable>());
  FStyles->SetOnValueNotify([this](System::TObject* Sender, TSVGStyle* const& Item, TNotification Action) {
    StyleNotify(Sender, Item, Action);
  });
  FPrefLanguages.reset(System::New<System::TStringList>());
  FPrefLanguages->SetOnChange([this](System::TObject* Sender) { ObjectPropChange(Sender); });
  CalcUnitFactors();
}

TSVGDocument::~TSVGDocument() { System::Free(FDefaultAspectRatio); }

void TSVGDocument::DeclarePublished(System::TPublished<TSVGDocument>& p) {
  p.Property(u"DPI", &TSVGDocument::GetDPI, &TSVGDocument::SetDPI).Default(SVGDefaultDPI);
  p.Property(u"DefaultAspectRatio", &TSVGDocument::GetDefaultAspectRatio, &TSVGDocument::SetDefaultAspectRatio);
  p.Property(u"DefaultColorInterpolation", &TSVGDocument::GetDefaultColorInterpolation,
             &TSVGDocument::SetDefaultColorInterpolation)
      .Default(TSVGColorInterpolation::sciSRGB);
  p.Property(u"DefaultColorRendering", &TSVGDocument::GetDefaultColorRendering, &TSVGDocument::SetDefaultColorRendering)
      .Default(TSVGColorRendering::clrnAuto);
  p.Property(u"DefaultShapeRendering", &TSVGDocument::GetDefaultShapeRendering, &TSVGDocument::SetDefaultShapeRendering)
      .Default(TSVGShapeRendering::srnGeometricPrecision);
  p.Property(u"DefaultTextRendering", &TSVGDocument::GetDefaultTextRendering, &TSVGDocument::SetDefaultTextRendering)
      .Default(TSVGTextRendering::txrnAuto);
  p.Property(u"FormatStr", &TSVGDocument::GetFormatStr, &TSVGDocument::SetFormatStr)
      .Stored(&TSVGDocument::IsFormatStrStored);
  p.Property(u"Options", &TSVGDocument::GetOptions, &TSVGDocument::SetOptions).Default(SVGDefaultOptions());
  p.Property(u"PreferredLanguage", &TSVGDocument::GetPreferredLanguage, &TSVGDocument::SetPreferredLanguage);
}

void TSVGDocument::AfterConstruction() {
  inherited::AfterConstruction();
  FDefaultAspectRatio = CreateAspectRatio();
  FDefaultAspectRatio->SetOnChange([this](System::TObject* Sender) { ObjectPropChange(Sender); });
  SetHeight(100);
  SetWidth(100);
  // A document that was never loaded maps its 100 x 100 user space.
  GetViewBox()->SetRect({0, 0, 100, 100});
  System::TUpdateScope languages(FPrefLanguages.get());
  for (const String& language : SVGPreferredUILanguages()) FPrefLanguages->Add(language);
  languages.End();
}

void TSVGDocument::BeforeDestruction() {
  FTearingDown = !FOwner || FOwner == this || FOwner->FTearingDown;
  if (FTearingDown) {
    // Registered elements outside the tree outlive the document and forget
    // it now; the table is emptied before the tree is freed, so that no
    // element can be found through it while the tree goes.
    // The table lists the elements in no order of their memory: each is
    // asked for a while before its test, so the tests do not wait for them
    // one at a time.
    std::vector<TSVGElement*> registered;
    registered.reserve(std::size_t(FAllItems->Count()));
    FAllItems->ForEachPair([&registered](const String&, TSVGElement* Element) { registered.push_back(Element); });
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < registered.size(); ++i) {
      if (i + kAhead < registered.size()) {
        __builtin_prefetch(registered[i + kAhead]);
        __builtin_prefetch(&registered[i + kAhead]->FParent);
      }
      if (!HasDescendant(registered[i])) registered[i]->ForgetOwner();
    }
    FAllItems->Clear();
  }
  inherited::BeforeDestruction();
  // Elements made for this document that are not in its tree (held by the
  // application, refused by a parent, or moved into another tree) outlive
  // it: they forget it, so that freeing them later never reaches it.
  FAllItems->ForEachPair([](const String&, TSVGElement* Element) { Element->ForgetOwner(); });
  FAllItems->Clear();
  FreeStyles();
}

void TSVGDocument::FreeStyles() {
  FStyles->Clear();  // silent; the table frees the rules
}

// ---------------------------------------------------------------------------
// Changes and notifications

void TSVGDocument::Change(TSVGElement* Sender) {
  ++FChangeStamp;
  inherited::Change(Sender);
  if (GetUpdateCount() <= 0 && !FElementState.Contains(TSVGElementStateFlag::esDestroying) && FOnChange)
    FOnChange(Sender);
}

void TSVGDocument::ElementNotification(System::TObject* Sender, TSVGElement* Item, TNotification Action) {
  // An element reporting a child it has just linked is known without a
  // class test; otherwise the class reference answers as dynamic_cast
  // would, without its walk through the type information.
  TSVGElement* source = nullptr;
  if (Sender && Item && Sender == Item->FParent)
    source = Item->FParent;
  else if (Sender && Sender->Is<TSVGElement>())
    source = static_cast<TSVGElement*>(Sender);
  const bool ownList = !source;
  if (ownList && Item == FUnheard) return;
  {
    // A child of the own list that the list has removed is freed last, also
    // when a handler raises.
    const TRemovedChild removed(ownList && Action == TNotification::cnRemoved ? Item : nullptr);
    if (ownList) {
      // The document's own child list: the element's handling first.
      HandleChildNotification(Item, Action);
      if (FOwner && FOwner != this) FOwner->ElementNotification(this, Item, Action);
      source = this;
    }
    if (GetUpdateCount() == 0 && !FElementState.Contains(TSVGElementStateFlag::esDestroying)) {
      if ((Action == TNotification::cnRemoved || Action == TNotification::cnExtracted) && FOnRemoveElement)
        FOnRemoveElement(source, Item);
      else if (Action == TNotification::cnAdded && FOnAddElement)
        FOnAddElement(source, Item);
    }
    // A removal from an element's list is signalled by that element once
    // the child is freed (see TSVGElement::ElementNotification).
    if (Action == TNotification::cnRemoved && !ownList) return;
  }
  // An announced addition is signalled by its report while changes are
  // batched (see TSVGElement::ElementNotification); a removal once the
  // child is freed, so that the change handlers no longer find it.
  if (Action != TNotification::cnAdding || !BatchesChanges()) Change(source);
}

void TSVGDocument::AllItemsNotify(System::TObject*, TSVGElement*, TNotification) { FAllItemsModified = true; }

void TSVGDocument::StyleNotify(System::TObject*, TSVGStyle* Item, TNotification Action) {
  switch (Action) {
    case TNotification::cnAdded:
      if (FOnAddStyle) FOnAddStyle(this, Item);
      break;
    case TNotification::cnExtracted:
      if (FOnRemoveStyle) FOnRemoveStyle(this, Item);
      break;
    case TNotification::cnRemoved:
      // The table frees the rule once the handlers have seen it.
      if (FOnRemoveStyle) FOnRemoveStyle(this, Item);
      break;
    default:
      break;
  }
  Change(this);
}

// ---------------------------------------------------------------------------
// Element lists

void TSVGDocument::UpdateElementLists() {
  FAllItemsModified = false;
  FGradients.clear();
  FMarkers.clear();
  FPatterns.clear();
  for (const auto& entry : FAllItems->ToArray()) {
    if (auto* gradient = dynamic_cast<TSVGCustomGradient*>(entry.Value))
      FGradients.push_back(gradient);
    else if (auto* marker = dynamic_cast<TSVGMarker*>(entry.Value))
      FMarkers.push_back(marker);
    else if (auto* pattern = dynamic_cast<TSVGPattern*>(entry.Value))
      FPatterns.push_back(pattern);
  }
}

const std::vector<TSVGCustomGradient*>& TSVGDocument::GetGradients() {
  if (FAllItemsModified) UpdateElementLists();
  return FGradients;
}

const std::vector<TSVGMarker*>& TSVGDocument::GetMarkers() {
  if (FAllItemsModified) UpdateElementLists();
  return FMarkers;
}

const std::vector<TSVGPattern*>& TSVGDocument::GetPatterns() {
  if (FAllItemsModified) UpdateElementLists();
  return FPatterns;
}

// ---------------------------------------------------------------------------
// Options, resolution, units and number format

TSVGOptions TSVGDocument::GetOptions() {
  if (FOwner && FOwner != this) return FOwner->GetOptions();
  return FOptions;
}

void TSVGDocument::SetOptions(const TSVGOptions& Value) {
  if (Value == GetOptions()) return;
  FOptions = Value;
  Reset();
  Change(this);
}

bool TSVGDocument::IsCompactXML() { return GetOptions().Contains(TSVGOption::soCompactExport); }

void TSVGDocument::SetDPI(int32_t Value) {
  if (Value == FDPI) return;
  FDPI = std::max(Value, SVGMinimumDPI);
  CalcUnitFactors();
}

void TSVGDocument::CalcUnitFactors() {
  ++FChangeStamp;
  const double dpi = FDPI;
  auto set = [this](TSVGUnit Unit, double Factor) { FUnitFactors[std::size_t(Unit)] = float(Factor); };
  set(TSVGUnit::suNone, 1);
  set(TSVGUnit::suPixels, 1);
  set(TSVGUnit::suPoints, dpi / 72);
  set(TSVGUnit::suPicas, dpi / 72 * 12);
  set(TSVGUnit::suMillimeters, dpi / 2.54 / 10);
  set(TSVGUnit::suCentimeters, dpi / 2.54);
  set(TSVGUnit::suInches, dpi);
  set(TSVGUnit::suFontSize, 1);
  set(TSVGUnit::suFontXHeight, 1);
  set(TSVGUnit::suPercent, 1);
}

TSVGUnitFactors TSVGDocument::GetUnitFactors() {
  TSVGUnitFactors factors = FUnitFactors;
  // em and ex follow the document's font.
  const float size = GetFontSize();
  factors[std::size_t(TSVGUnit::suFontSize)] *= size;
  factors[std::size_t(TSVGUnit::suFontXHeight)] *= size * 0.5f;
  return factors;
}

void TSVGDocument::SetFormatStr(const String& Value) {
  if (Value == FFormatStr) return;
  // The format writes every number of the document, so what it makes of a
  // number must read back as one.
  const String probe = System::FormatFloat(Value, 123.45, System::InvariantFormatSettings);
  double number = 0;
  if (!System::TryStrToFloat(probe, number, System::InvariantFormatSettings))
    throw System::EConvertError(System::Format(SInvalidFormatStr, {Value}));
  FFormatStr = Value;
}

void TSVGDocument::SetDefaultShapeRendering(TSVGShapeRendering Value) {
  if (Value == FDefaultShapeRendering) return;
  FDefaultShapeRendering = Value;
  Change(this);
}

void TSVGDocument::SetDefaultColorRendering(TSVGColorRendering Value) {
  if (Value == FDefaultColorRendering) return;
  FDefaultColorRendering = Value;
  Change(this);
}

void TSVGDocument::SetDefaultTextRendering(TSVGTextRendering Value) {
  if (Value == FDefaultTextRendering) return;
  FDefaultTextRendering = Value;
  Change(this);
}

void TSVGDocument::SetDefaultColorInterpolation(TSVGColorInterpolation Value) {
  if (Value == FDefaultColorInterpolation) return;
  FDefaultColorInterpolation = Value;
  Change(this);
}

// ---------------------------------------------------------------------------
// Conditional processing

String TSVGDocument::GetPreferredLanguage() const { return FPrefLanguages->GetCommaText(); }

void TSVGDocument::SetPreferredLanguage(const String& Value) { FPrefLanguages->SetCommaText(Value); }

bool TSVGDocument::SupportsFeature(const String& Feature) { return SVGFeatureSupport[GetSVGFeatureSupport(Feature)]; }

bool TSVGDocument::SupportsLanguage(const String& Language) {
  const std::vector<String> parts = SplitSVGList(Language, u", \t\r\n");
  if (parts.empty()) return false;
  std::vector<String> candidates;
  if (GetOptions().Contains(TSVGOption::soUseLocaleForLanguage)) {
    candidates = SVGPreferredUILanguages();
  } else {
    for (int i = 0; i < FPrefLanguages->Count(); ++i) candidates.push_back(FPrefLanguages->GetStrings(i));
  }
  for (const String& candidate : candidates)
    for (const String& p : parts)
      if (SameLanguage(p, candidate)) return true;
  return false;
}

bool TSVGDocument::DoShouldDraw(TSVGElement* Element, bool Value) {
  bool doDraw = Value;
  if (FOnShouldDraw) FOnShouldDraw(Element, doDraw);
  return doDraw;
}

// ---------------------------------------------------------------------------
// Copying and clearing

TSVGElementTypes TSVGDocument::ChildSVGTypes() const { return SVGGroupChildTypes(); }

void TSVGDocument::Clear() {
  TSVGUpdateScope update(this);
  inherited::Clear();
  // The tree's elements left the id table as they were freed; elements
  // made for this document that live outside its tree stay registered,
  // so that the document can still release them when it goes.
  FAllItemsModified = true;
  FreeStyles();
  FDefaultShapeRendering = TSVGShapeRendering::srnGeometricPrecision;
  FDefaultColorRendering = TSVGColorRendering::clrnAuto;
  FDefaultTextRendering = TSVGTextRendering::txrnAuto;
  FDefaultColorInterpolation = TSVGColorInterpolation::sciSRGB;
  FFontFaceFamilies.clear();
  update.End();
}

void TSVGDocument::AddFontFaceFamily(const String& Family) {
  String family = System::Trim(Family);
  if (family.size() >= 2 && (family.front() == u'\'' || family.front() == u'"') && family.back() == family.front())
    family = System::Trim(System::StringView(family).substr(1, family.size() - 2));
  if (family.empty() ||
      std::find(FFontFaceFamilies.begin(), FFontFaceFamilies.end(), family) != FFontFaceFamilies.end())
    return;
  FFontFaceFamilies.push_back(family);
}

void TSVGDocument::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGDocument*>(Source); source && source != this) {
    FDPI = source->FDPI;
    FUnitFactors = source->FUnitFactors;
    FOptions = source->GetOptions();
    FFormatStr = source->FFormatStr;
    FFileName = source->FFileName;
    FDefaultShapeRendering = source->FDefaultShapeRendering;
    FDefaultColorRendering = source->FDefaultColorRendering;
    FDefaultTextRendering = source->FDefaultTextRendering;
    FDefaultColorInterpolation = source->FDefaultColorInterpolation;
    FFontFaceFamilies = source->FFontFaceFamilies;
    FPrefLanguages->Assign(source->FPrefLanguages.get());
    // Each document frees its own rules: copies, never shared objects.
    FreeStyles();
    // In the source's creation order, so the copies keep their order.
    auto entries = source->FStyles->ToArray();
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.Value->GetSequence() < b.Value->GetSequence(); });
    for (const auto& entry : entries) {
      System::TObjectPtr<TSVGStyle> rule(System::New<TSVGStyle>());
      rule->Assign(entry.Value);
      rule->SetEnabled(entry.Value->GetEnabled());
      // The table's before it tells of the addition (a handler may raise).
      FStyles->Add(entry.Key, rule.release());
    }
    FDefaultAspectRatio->Assign(source->FDefaultAspectRatio);
  }
  inherited::AssignProperties(Source);
}

TSVGElement* TSVGDocument::Clone(TSVGDocument* aOwner) {
  auto cls = static_cast<TSVGElementClass>(ClassType());
  System::TObjectPtr<TSVGElement> clone(cls->Create(aOwner));
  auto* document = static_cast<TSVGDocument*>(clone.get());
  TSVGUpdateScope update(document);
  document->AssignProperties(this);
  for (int i = 0; i < Count(); ++i) {
    System::TObjectPtr<TSVGElement> child(GetItem(i)->Clone(document));
    document->Add(child.get());
    child.release();
  }
  update.End();
  return clone.release();
}

// ---------------------------------------------------------------------------
// Events

void TSVGDocument::Draw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect) {
  if (!ShouldDraw() || FEmptyViewport) return;
  if (!GetOwner() || GetOwner() == this) NoteDrawnTarget(aRect);
  const TSVGUsePass pass;
  inherited::Draw(aMatrix, Canvas, aRect);
}

void TSVGDocument::DoOnParsingNode(TSVGElement* Element, const Xml::IXMLNodePtr& Node) {
  if (FOnParsingNode) FOnParsingNode(Element, Node);
}

void TSVGDocument::DoOnParsedNode(TSVGElement* Element) {
  if (FOnParsedNode) FOnParsedNode(this, Element);
}

TSVGGraphicElement* TSVGDocument::DoOnElementFound(TSVGGraphicElement* Element) {
  if (FOnElementFound) FOnElementFound(this, Element);
  return Element;
}

bool TSVGDocument::DoOnSavingElement(TSVGElement* Element, const Xml::IXMLNodePtr& Node) {
  bool doSave = true;
  if (FOnSavingElement) FOnSavingElement(this, Element, Node, doSave);
  return doSave;
}

void TSVGDocument::DoOnSavedElement(TSVGElement* Element, const Xml::IXMLNodePtr& Node) {
  if (FOnSavedElement) FOnSavedElement(this, Element, Node);
}

bool TSVGDocument::DoDrawing(TSVGElement* Sender, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                             const System::TRectF& aRect) {
  bool doDraw = true;
  if (FOnDrawing) FOnDrawing(Sender, aMatrix, Canvas, aRect, doDraw);
  return doDraw;
}

void TSVGDocument::DoDrawn(TSVGElement* Sender, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                           const System::TRectF& aRect) {
  if (FOnDrawn) FOnDrawn(Sender, aMatrix, Canvas, aRect);
}

bool TSVGDocument::DoDisableAppearance(TSVGElement* Sender, System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                       System::TRectF& aRect) {
  bool doDefault = true;
  if (FOnDisableAppearance) FOnDisableAppearance(Sender, aMatrix, Canvas, aRect, doDefault);
  return doDefault;
}

void TSVGDocument::DoLoading() {
  if (FOnLoading) FOnLoading(this);
}

void TSVGDocument::DoLoaded() {
  if (FOnLoaded) FOnLoaded(this);
}

}  // namespace KX_SVG_NAMESPACE
