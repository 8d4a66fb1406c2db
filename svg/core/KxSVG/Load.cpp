// The load road of the element base: one element's core attributes (id,
// language, title, description, classes and the conditional lists).
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <typeinfo>
#include <unordered_map>

#include "platform/xml/Xml.XMLAttributes.h"
#include "platform/xml/Xml.XMLDoc.h"
#include "platform/xml/Xml.XMLNode.h"
#include "platform/xml/Xml.XMLStore.h"
#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Files.Internal.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Properties.h"
#include "svg/types/KxSVGUtils.Transforms.h"

namespace KX_SVG_NAMESPACE {

Xml::IXMLDocumentPtr NewSVGXMLDocument() {
  auto* document = System::New<Xml::TXMLDocument>();
  Xml::IXMLDocumentPtr result(document);
  document->SetTextContentElements({"text", "tspan", "tref", "textPath"});
  return result;
}

namespace {

// One XML document per thread serves load after load, emptied in between,
// with the blocks and names it has: a small document then costs no set-up
// of its own. One that has seen more names than this is not kept.
constexpr std::size_t kMostSpareNames = 4096;

Xml::IXMLDocumentPtr& SpareXMLDocument() {
  thread_local Xml::IXMLDocumentPtr spare;
  return spare;
}

// The spare document, or a new one when it is in use.
Xml::IXMLDocumentPtr TakeSVGXMLDocument() {
  if (Xml::IXMLDocumentPtr& spare = SpareXMLDocument()) return std::move(spare);
  return NewSVGXMLDocument();
}

// Keeps Document as the spare, emptied, when nothing else refers to it
// (a node kept by a handler holds its document) and no spare is there.
void GiveBackSVGXMLDocument(Xml::IXMLDocumentPtr Document) {
  auto* document = static_cast<Xml::TXMLDocument*>(Document.Get());
  Xml::IXMLDocumentPtr& spare = SpareXMLDocument();
  if (spare || document->RefCount() != 1 || document->Names().Count() > kMostSpareNames) return;
  document->Reset();
  spare = std::move(Document);
}

}  // namespace

using System::String;

// ---------------------------------------------------------------------------
// Texts read and dropped

namespace {

// A spare buffer above this many units is freed rather than kept.
constexpr std::size_t kLargestSpareText = 1 << 14;

String& SpareText() {
  thread_local String spare;
  return spare;
}

}  // namespace

Xml::TXMLNode* StoredNode(const Xml::IXMLNodePtr& Node) {
  Xml::IXMLNode* node = Node.Get();
  return node && typeid(*node) == typeid(Xml::TXMLNode) ? static_cast<Xml::TXMLNode*>(node) : nullptr;
}

TSVGScratchText::TSVGScratchText() : FText(std::move(SpareText())) { FText.clear(); }

TSVGScratchText::~TSVGScratchText() {
  if (FText.capacity() <= kLargestSpareText) SpareText() = std::move(FText);
}

namespace {

// The text of a node of the XML layer as GetText gives it, appended; an
// element's text straight from its text children.
void AppendNodeText(const Xml::TXMLNode* Node, String& Text) {
  auto* node = const_cast<Xml::TXMLNode*>(Node);
  if (node->Type() != Xml::TNodeType::ntElement) {
    Text += node->GetText();
    return;
  }
  for (const Xml::TXMLNode* child : node->Children())
    if (child->Type() == Xml::TNodeType::ntText || child->Type() == Xml::TNodeType::ntCData)
      Xml::AppendStoredBytesTo(Text, child->Value());
}

}  // namespace

System::TMatrix ReadTransformAttribute(System::StringView Text) {
  try {
    return ParseTransformation(Text);
  } catch (const System::EConvertError&) {
  } catch (const ESVGException&) {
  }
  return System::TMatrix::Identity();
}

void ReadTextInto(const Xml::IXMLNodePtr& Node, String& Text) {
  Text.clear();
  if (const Xml::TXMLNode* node = StoredNode(Node))
    AppendNodeText(node, Text);
  else
    Text = Node->GetText();
}

namespace {

// Lists of classes and conditions are split at commas and white space.
constexpr char16_t kListSeparators[] = u", \t\r\n";

}  // namespace

void TSVGElement::LoadFromXML(const Xml::IXMLNodePtr& Node) {
  TSVGUpdateScope update(this);
  // What was read is kept when reading fails, and reads no more: it
  // inherits from now on.
  System::TScopeExit stopReading([this] { FElementState.Exclude(TSVGElementStateFlag::esReading); });
  DoOnParsingNode(this, Node);
  DoLoadFromXML(Node);
  DoOnParsedNode(this);
  stopReading.Release();
  update.End();
}

namespace {

// The class texts read in one load of a document, by their stored bytes,
// so that the elements with the same class attribute share one copy of it. A load inside another one
// (a handler's) has a pool of its own. Past a number of texts no more are
// kept: a document whose classes hardly repeat gains nothing from them.
class TClassTextPool {
public:
  TClassTextPool() : FPrevious(Current()) { Current() = this; }
  ~TClassTextPool() { Current() = FPrevious; }
  TClassTextPool(const TClassTextPool&) = delete;
  TClassTextPool& operator=(const TClassTextPool&) = delete;

  // The pool of the load running on this thread; null outside loads.
  static TClassTextPool*& Current() {
    thread_local TClassTextPool* current = nullptr;
    return current;
  }
  const TSVGSharedText* Find(std::string_view Bytes) const {
    const auto at = FTexts.find(Bytes);
    return at == FTexts.end() ? nullptr : &at->second;
  }
  void Add(std::string_view Bytes, const TSVGSharedText& Text) {
    if (FTexts.size() < kMostTexts) FTexts.emplace(std::string(Bytes), Text);
  }

private:
  static constexpr std::size_t kMostTexts = 1024;
  // Looked up by the bytes in place.
  struct TBytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view Bytes) const { return std::hash<std::string_view>()(Bytes); }
  };
  std::unordered_map<std::string, TSVGSharedText, TBytesHash, std::equal_to<>> FTexts;
  TClassTextPool* FPrevious;
};

// The class attribute's text, none when it is absent or blank: the load's
// copy when an element read it before.
TSVGSharedText ReadClassText(Xml::TXMLAttributeView& Attributes) {
  const std::optional<std::string_view> bytes = Attributes.FindBytes(u"class");
  if (!bytes) return TSVGSharedText();
  TClassTextPool* pool = TClassTextPool::Current();
  if (pool)
    if (const TSVGSharedText* known = pool->Find(*bytes)) return *known;
  TSVGScratchText text;
  Xml::AppendStoredBytesTo(text.Text(), *bytes);
  const String& classes = text.Text();
  if (std::all_of(classes.begin(), classes.end(), [](char16_t c) { return c <= u' '; })) return TSVGSharedText();
  TSVGSharedText shared(classes);
  if (pool) pool->Add(*bytes, shared);
  return shared;
}

}  // namespace

void TSVGElement::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  Xml::TXMLAttributeView attributes(Node);
  ReadCoreAttributes(Node, attributes);
}

void TSVGElement::ReadCoreAttributes(const Xml::IXMLNodePtr& Node, Xml::TXMLAttributeView& Attributes) {
  if (String id; Attributes.Read(u"id", id)) SetReadID(std::move(id));
  String language;
  Attributes.Read(u"lang", language);
  if (FRare || !language.empty()) Rare().Language = std::move(language);
  // The first title and desc children, found in one pass over the children
  // where the XML layer's own node holds them.
  String description;
  if (Xml::TXMLNode* node = Attributes.Stored()) {
    const Xml::TXMLNode* title = nullptr;
    const Xml::TXMLNode* desc = nullptr;
    for (const Xml::TXMLNode* child : node->Children()) {
      // Text and comments go by names beginning with '#'; any other node by
      // its own name.
      const Xml::TNodeType type = child->Type();
      if (type == Xml::TNodeType::ntText || type == Xml::TNodeType::ntCData || type == Xml::TNodeType::ntComment)
        continue;
      const System::StringView name = child->NameText();
      if (!title && name == u"title")
        title = child;
      else if (!desc && name == u"desc")
        desc = child;
      if (title && desc) break;
    }
    FTitle.clear();
    if (title)
      AppendNodeText(title, FTitle);
    else
      Attributes.Read(u"title", FTitle);
    if (desc) AppendNodeText(desc, description);
  } else {
    static const String titleName = u"title", descName = u"desc";
    String title;
    Attributes.Read(titleName, title);
    FTitle = ParseString(Node, titleName, title);
    description = ParseString(Node, descName, String());
  }
  if (PeekStrings(&TRare::Description) || !description.empty()) GetDescription()->SetText(description);
  // The classes are replaced, not appended to: loading an element again
  // keeps one copy of each.
  if (FClasses) {
    String classes;
    Attributes.Read(u"class", classes);
    System::TStringList* list = FClasses.get();
    System::TUpdateScope update(list);
    list->Clear();
    ParseStringList(list, classes, kListSeparators);
    update.End();
  } else {
    // The list is split when first asked for; the change is the one its
    // filling would have signalled.
    const bool hadClasses = !FClassText.IsEmpty();
    FClassText = ReadClassText(Attributes);
    if (!FClassText.IsEmpty() || hadClasses) Change(this);
  }
  // A condition present but blank gives one empty entry, which no test
  // accepts, so the element is not drawn.
  auto condition = [&](System::StringView Name, TRareStrings List) {
    if (!PeekStrings(List) && !Attributes.Has(Name)) return;
    const std::optional<System::StringView> text = Attributes.Find(Name);
    ParseRequiredStringList(text ? &*text : nullptr, Strings(Rare().*List), kListSeparators);
  };
  condition(u"requiredFeatures", &TRare::RequiredFeatures);
  condition(u"requiredExtensions", &TRare::RequiredExtensions);
  condition(u"systemLanguage", &TRare::SystemLanguages);
}

System::TStringList* TSVGElement::ClassList() {
  if (!FClassText.IsEmpty()) {
    // Filled before it reports changes: the element has held these classes
    // since it read them.
    System::TObjectPtr<System::TStringList> list(System::New<System::TStringList>());
    ParseStringList(list.get(), FClassText.Get(), kListSeparators);
    list->SetOnChange([this](System::TObject* Sender) { ObjectPropChange(Sender); });
    FClasses = std::move(list);
    FClassText = TSVGSharedText();
  }
  return FClasses.get();
}

bool TSVGElement::IsJoinedClassText(System::StringView Text) {
  if (Text.empty() || Text.front() == u' ' || Text.back() == u' ') return false;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char16_t c = Text[i];
    // Most characters are letters or digits, told apart by one comparison.
    if (c > u',') continue;
    if (c == u' ' ? Text[i + 1] == u' ' : std::u16string_view(kListSeparators).find(c) != String::npos) return false;
  }
  return true;
}

bool TSVGElement::JoinPendingClasses(String& Value) const {
  // Mostly the text is its words with one blank between each two, as the
  // join would write them: it is taken as it stands.
  const System::StringView text = FClassText.Get();
  if (IsJoinedClassText(text)) {
    Value = String(text);
    return true;
  }
  return JoinStringListPieces(text, kListSeparators, u' ', Value);
}

}  // namespace KX_SVG_NAMESPACE

// ---------------------------------------------------------------------------
// The element factory
//
// Each reading element creates at most one child per child node; the child
// then reads that node itself. Elements are created with the reading
// element's owner document, so that a nested svg document owns what it reads.

namespace KX_SVG_NAMESPACE {

namespace {

[[noreturn]] void RaiseUnknownElement(const Xml::IXMLNodePtr& Node) {
  throw ESVGException(
      System::Format(SUnknownSVGElement, {Node->GetLocalName(), Xml::NodeTypeName(Node->GetNodeType())}));
}

// The local name as GetLocalName gives it, read in place where the XML
// layer's own node holds it; Keep holds the text otherwise.
System::StringView LocalNameOf(const Xml::IXMLNodePtr& Node, String& Keep) {
  if (const Xml::TXMLNode* node = StoredNode(Node)) {
    const Xml::TXMLName* name = node->Name();
    const bool named = node->Type() == Xml::TNodeType::ntElement || node->Type() == Xml::TNodeType::ntAttribute;
    return named && name ? name->LocalName() : System::StringView();
  }
  Keep = Node->GetLocalName();
  return Keep;
}

// Whether the node's text, as GetText gives it, is Text; compared in place,
// without the text made, where the XML layer's own node holds an element
// whose text is ASCII. False when it cannot tell.
bool StoredTextIs(const Xml::IXMLNodePtr& Node, System::StringView Text) {
  const Xml::TXMLNode* node = StoredNode(Node);
  if (!node || node->Type() != Xml::TNodeType::ntElement) return false;
  std::size_t at = 0;
  for (const Xml::TXMLNode* child : const_cast<Xml::TXMLNode*>(node)->Children()) {
    if (child->Type() != Xml::TNodeType::ntText && child->Type() != Xml::TNodeType::ntCData) continue;
    const std::string_view bytes = child->Value();
    if (bytes.size() > Text.size() - at) return false;
    for (const char c : bytes) {
      if (static_cast<unsigned char>(c) >= 0x80 || char16_t(c) != Text[at]) return false;
      ++at;
    }
  }
  return at == Text.size();
}

// Whether Name is the literal Text: a comparison of known length, with
// neither text measured nor walked unit by unit.
template <std::size_t N>
bool NameIs(System::StringView Name, const char16_t (&Text)[N]) {
  return Name.size() == N - 1 && std::memcmp(Name.data(), Text, (N - 1) * sizeof(char16_t)) == 0;
}

// The SVG 1.1 elements that have no element type: read and written back as
// placeholders, as the unsupported types are, content and all.
bool IsKeptElementName(System::StringView Name) {
  static constexpr System::StringView names[] = {u"mask",    u"color-profile", u"cursor",  u"mpath",      u"feFuncA",
                                                 u"feFuncB", u"feFuncG",       u"feFuncR", u"feMergeNode"};
  return std::find(std::begin(names), std::end(names), Name) != std::end(names);
}

// The rule shared by documents and groups. Style sheets go to aStyleSheets
// (nothing when null); the base rule of the graphic element takes what the
// registry does not name.
template <class TBaseRule>
int ReadContainerChild(TSVGGraphicElement* Parent, TSVGDocument* aOwner, TSVGDocument* aStyleSheets,
                       const Xml::IXMLNodePtr& Node, const TBaseRule& BaseRule) {
  String keep;
  const System::StringView name = LocalNameOf(Node, keep);
  const TSVGElementType type = name.empty() ? TSVGElementType::etNone : GetSVGElementType(name);
  if (type == TSVGElementType::etStyle) {
    if (aStyleSheets) aStyleSheets->ReadStyles(Node);
    return -1;
  }
  const bool kept = type == TSVGElementType::etNone && !name.empty() && IsKeptElementName(name);
  if ((kept || SVGUnsupportedElements.Contains(type)) && !Parent->GetOptions().Contains(TSVGOption::soSkipUnknownXML))
    RaiseUnknownElement(Node);
  if (kept) return SVGAddNewChild(Parent, TSVGPlaceholder::StaticClass(), aOwner, Node);
  // Fonts are not read; the families they declare are noted (an SVG font
  // declares its family in a font-face child).
  if (aOwner && type == TSVGElementType::etFontFace) aOwner->AddFontFaceFamily(ParseAttrString(Node, u"font-family"));
  if (aOwner && type == TSVGElementType::etFont) {
    Xml::IXMLNodeListPtr nodes = Node->GetChildNodes();
    for (int32_t i = 0; i < nodes->GetCount(); ++i)
      if (Xml::IXMLNodePtr child = nodes->Get(i); child->GetLocalName() == u"font-face")
        aOwner->AddFontFaceFamily(ParseAttrString(child, u"font-family"));
  }
  // A text span outside a text element has no text to lay out in: it is
  // left out, and the rest of the document is read.
  if (type == TSVGElementType::etTSpan && !Parent->ChildSVGTypes().Contains(type)) return -1;
  if (type != TSVGElementType::etNone) {
    TSVGElementClass cls = SVGClasses()[std::size_t(type)];
    return cls ? SVGAddNewChild(Parent, cls, aOwner, Node) : -1;
  }
  // The expansion of an entity reference is read as the content of a group.
  if (Node->GetNodeType() == Xml::TNodeType::ntEntityRef)
    return SVGAddNewChild(Parent, TSVGGroup::StaticClass(), aOwner, Node);
  return BaseRule();
}

// Whether the content of Node holds an element the registry knows (searched
// down to a bounded depth).
bool HoldsKnownElement(const Xml::IXMLNodePtr& Node, int Depth = 0) {
  constexpr int kMaxDepth = 64;
  if (Depth >= kMaxDepth) return false;
  Xml::IXMLNodeListPtr nodes = Node->GetChildNodes();
  for (int32_t i = 0; i < nodes->GetCount(); ++i) {
    Xml::IXMLNodePtr child = nodes->Get(i);
    if (child->GetNodeType() != Xml::TNodeType::ntElement) continue;
    String keep;
    const System::StringView name = LocalNameOf(child, keep);
    if (!name.empty() && GetSVGElementType(name) != TSVGElementType::etNone) return true;
    if (HoldsKnownElement(child, Depth + 1)) return true;
  }
  return false;
}

}  // namespace

int TSVGGraphicElement::ReadChild(const Xml::IXMLNodePtr& Node) {
  String keep;
  const System::StringView name = LocalNameOf(Node, keep);
  if (name.empty()) return -1;
  if (NameIs(name, u"desc")) {
    GetDescription()->SetText(Node->GetText());
    return -1;
  }
  if (NameIs(name, u"title")) {
    // Mostly the title read with the element's attributes: compared in
    // place, made and copied only when it may differ.
    if (StoredTextIs(Node, FTitle)) return -1;
    TSVGScratchText title;
    ReadTextInto(Node, title.Text());
    SetTitle(title.Text());
    return -1;
  }
  // Elements of drawing editors carry nothing to draw.
  if (NameIs(name, u"namedview") || NameIs(name, u"perspective")) return -1;
  if (GetOptions().Contains(TSVGOption::soSkipUnknownXML)) {
    // An unknown element is not drawn, but what it holds may be referenced
    // (a use of an element inside it): content the registry knows is read
    // as the content of a defs in its place.
    if (Node->GetNodeType() == Xml::TNodeType::ntElement && ChildSVGTypes().Contains(TSVGElementType::etDefs) &&
        HoldsKnownElement(Node)) {
      TSVGDocument* owner = GetOwner();
      if (!owner) owner = dynamic_cast<TSVGDocument*>(this);
      return SVGAddNewChild(this, TSVGDefs::StaticClass(), owner, Node);
    }
    return -1;
  }
  RaiseUnknownElement(Node);
}

void TSVGGraphicElement::ReadChildren(const Xml::IXMLNodePtr& Node) {
  Xml::IXMLNodeListPtr nodes = Node->GetChildNodes();
  const int32_t count = nodes->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    Xml::IXMLNodePtr child = nodes->Get(i);
    const int index = ReadChild(child);
    if (index >= 0) GetItem(index)->LoadFromXML(child);
  }
}

int TSVGCustomGroup::ReadChild(const Xml::IXMLNodePtr& Node) {
  TSVGDocument* owner = GetOwner();
  return ReadContainerChild(this, owner, owner, Node, [&] { return inherited::ReadChild(Node); });
}

int TSVGDocument::ReadChild(const Xml::IXMLNodePtr& Node) {
  return ReadContainerChild(this, this, this, Node, [&] { return TSVGGraphicElement::ReadChild(Node); });
}

void TSVGMetadata::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  FXML = Node->GetXML();
}

void TSVGPlaceholder::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  FPlaceholderTag = Node->GetLocalName();
  FXML = Node->GetXML();
}

// ---------------------------------------------------------------------------
// Documents

void TSVGDocument::LoadFromXML(const Xml::IXMLNodePtr& Node) {
  if (Node->GetLocalName() != u"svg") return;
  TSVGUpdateScope update(this);
  Clear();
  DoLoading();
  System::TScopeExit loaded([this] { DoLoaded(); });
  {
    TClassTextPool classTexts;
    inherited::LoadFromXML(Node);
  }
  ApplyStyles();
  loaded.End();
  update.End();
}

void TSVGDocument::LoadFromXML(const Xml::IXMLDocumentPtr& XML) {
  Xml::IXMLNodePtr root = XML->GetDocumentElement();
  if (!root) throw ESVGException(SDocEmpty);
  if (root->GetLocalName() != u"svg") throw ESVGException(SDocNotSVG);
  LoadFromXML(root);
}

void TSVGDocument::LoadFromFile(const String& FileName) {
  System::TFileStream stream(FileName, System::fmOpenRead | System::fmShareDenyWrite);
  // Known before anything is read: images read their files while loading.
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(System::StringToUTF8(FileName), error);
  FFileName = error ? FileName : System::UTF8ToString(path.lexically_normal().string());
  System::TRestoreScope loadingFile(FLoadingFile, true);
  LoadFromStream(&stream);
}

void TSVGDocument::LoadFromStream(System::TStream* Stream) {
  if (!FLoadingFile) FFileName.clear();
  Xml::IXMLDocumentPtr xml = TakeSVGXMLDocument();
  xml->LoadFromStream(Stream);
  LoadFromXML(xml);
  GiveBackSVGXMLDocument(std::move(xml));
}

// The text is parsed as the characters it holds: an encoding named by its
// XML declaration cannot change them.
void TSVGDocument::LoadFromText(const String& Text) {
  FFileName.clear();
  Xml::IXMLDocumentPtr xml = TakeSVGXMLDocument();
  xml->LoadFromXML(Text);
  LoadFromXML(xml);
  GiveBackSVGXMLDocument(std::move(xml));
}

bool TSVGDocument::IsValidSVG(const Xml::IXMLDocumentPtr& XML, bool StrictVerification) {
  if (!StrictVerification) {
    Xml::IXMLNodePtr root = XML->GetDocumentElement();
    return root && root->GetLocalName() == u"svg";
  }
  try {
    System::TObjectPtr<TSVGDocument> document = System::NewOwned<TSVGDocument>(nullptr);
    document->LoadFromXML(XML);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TSVGDocument::IsValidSVG(const String& FileName, bool StrictVerification) {
  try {
    Xml::IXMLDocumentPtr xml = NewSVGXMLDocument();
    xml->LoadFromFile(FileName);
    return IsValidSVG(xml, StrictVerification);
  } catch (const std::exception&) {
    return false;
  }
}

bool TSVGDocument::IsValidSVG(System::TStream* Stream, bool StrictVerification) {
  try {
    Xml::IXMLDocumentPtr xml = NewSVGXMLDocument();
    xml->LoadFromStream(Stream);
    return IsValidSVG(xml, StrictVerification);
  } catch (const std::exception&) {
    return false;
  }
}

bool TSVGDocument::IsValidSVG(bool StrictVerification, const String& Text) {
  try {
    Xml::IXMLDocumentPtr xml = NewSVGXMLDocument();
    xml->LoadFromXML(Text);
    return IsValidSVG(xml, StrictVerification);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace KX_SVG_NAMESPACE

// ---------------------------------------------------------------------------
// Graphic elements

namespace KX_SVG_NAMESPACE {

void TSVGGraphicElement::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  Xml::TXMLAttributeView view(Node);
  ReadCoreAttributes(Node, view);
  // Every attribute, then the style attribute's declarations on top.
  TSVGStyle* style = GetStyle();
  TSVGStyleProperties attributes = style->LoadFromXML(Node);
  attributes.Exclude(TSVGStyleProperty::ipNone);
  // Without a presentation attribute, a mask or a style attribute (under
  // any prefix: the style keeps local names) the style gives the cascade
  // nothing to apply.
  static const String styleName = u"style", maskName = u"mask";
  const bool bare = attributes.Empty() && !style->GetStyleValues()->ContainsKey(styleName) &&
                    !style->GetStyleValues()->ContainsKey(maskName);
  TSVGStyleProperties named;
  if (String text; view.Read(styleName, text)) named = style->AddStyle(text);
  named.Exclude(TSVGStyleProperty::ipNone);
  // What the style attribute named is written back there. The set is the
  // element's own whenever it differs from the one it would share: a
  // declaration of the style attribute outranks the style sheet while an
  // attribute does not, so one element's set must not decide another's.
  TSVGStylePropertiesSet* shared = PeekPreferredStyles();
  if (!named.Empty() || (shared && !shared->GetValue().Empty())) {
    System::TObjectPtr<TSVGStylePropertiesSet> set = System::NewOwned<TSVGStylePropertiesSet>();
    set->SetValue(named);
    SetPreferredStyles(set.get());
  }
  // The font size before any length, so em lengths measure against it. The
  // style holds one only when an attribute or a declaration named it.
  if (attributes.Contains(TSVGStyleProperty::ipFontSize) || named.Contains(TSVGStyleProperty::ipFontSize)) {
    const String fontSize = style->GetStyleProp(TSVGStyleProperty::ipFontSize);
    if (!fontSize.empty()) {
      bool isInherit = IsInherited(TSVGStyleProperty::ipFontSize);
      TSVGGraphicElement* parent = GetGraphicParent();
      TSVGFont* font = GetOwnFont();
      const float parentSize = parent ? parent->GetFontSize() : SVGDefaultFontSize;
      font->SetSize(ParseFontSize(fontSize, font->GetSize(), parentSize, isInherit, GetUnitFactors()));
      SetInherited(TSVGStyleProperty::ipFontSize, isInherit);
    }
  }
  TSVGScratchText text;
  auto length = [&](System::StringView Name, TSVGLength* (TSVGGraphicElement::*Get)()) {
    if (view.Read(Name, text.Text())) ParsePercent(System::StringView(text.Text()), (this->*Get)(), 0, 1);
  };
  length(u"x", &TSVGGraphicElement::GetXu);
  length(u"y", &TSVGGraphicElement::GetYu);
  length(u"width", &TSVGGraphicElement::GetWidthU);
  length(u"height", &TSVGGraphicElement::GetHeightU);
  view.Read(u"transform", text.Text());
  const System::StringView transform = text.Text();
  const bool none = std::all_of(transform.begin(), transform.end(), [](char16_t c) { return c <= u' '; });
  SetMatrix(none ? System::TMatrix::Identity() : ReadTransformAttribute(transform));
  FOwnStyleBare = bare;
}

}  // namespace KX_SVG_NAMESPACE
