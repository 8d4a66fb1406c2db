// The text content model: character data, per-character lists, mixed
// content, reading and writing, tref references and chunking.
#include "svg/core/KxSVG.Text.h"

#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/Text.Internal.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Colors.h"
#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Writers.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TPointF;

namespace {

bool IsTextNode(const Xml::IXMLNodePtr& Node) {
  const Xml::TNodeType t = Node->GetNodeType();
  return t == Xml::TNodeType::ntText || t == Xml::TNodeType::ntCData;
}

// The xml:space in force at Node: its own or its nearest ancestor's.
bool PreservesSpace(Xml::IXMLNodePtr Node) {
  // Walks from Node up through its parents, and the first element carrying xml:space decides, so
  // an inner xml:space="default" overrides an outer preserve. Non-element nodes are passed over,
  // and reaching the root without the attribute gives false.
  for (; Node; Node = Node->GetParentNode())
    if (Node->GetNodeType() == Xml::TNodeType::ntElement && Node->HasAttribute(u"xml:space"))
      return Node->GetAttribute(u"xml:space") == u"preserve";
  return false;
}

// Character data as text: line breaks removed (made spaces when Preserve),
// tabs made spaces, and without Preserve runs of spaces made one.
String SpaceText(System::StringView S, bool Preserve) {
  // Example: "a\t\tb\n" without Preserve gives "a b": the tabs become spaces, the second one is
  // dropped as a repeat, and the line break is removed. With Preserve it gives "a  b ". Leading
  // and trailing spaces are kept here and trimmed later across the whole text by CollapseSpaces.
  String result;
  result.reserve(S.size());
  for (System::Char c : S) {
    if (c == u'\n' || c == u'\r') {
      if (!Preserve) continue;
      c = u' ';
    } else if (c == u'\t') {
      c = u' ';
    }
    if (!Preserve && c == u' ' && !result.empty() && result.back() == u' ') continue;
    result += c;
  }
  return result;
}

// Whether a text written without xml:space would read back otherwise.
bool NeedsPreserve(const String& S) {
  // A tab, a line break or two adjacent spaces would be altered by SpaceText without preserve, so
  // any of them forces the attribute. For example, "a  b" returns true and "a b" returns false.
  for (std::size_t i = 0; i < S.size(); ++i) {
    const System::Char c = S[i];
    if (c == u'\t' || c == u'\n' || c == u'\r') return true;
    if (c == u' ' && i > 0 && S[i - 1] == u' ') return true;
  }
  return false;
}

// Writes a list unless it is empty, or under compact export holds a single
// zero entry.
void SaveLengths(TSVGElement* Element, const Xml::IXMLNodePtr& Node, const char16_t* Name, TSVGLengths* List,
                 bool Compact) {
  // An empty list writes nothing at all. Entries are joined with single spaces in the element's
  // number format, and under compact export a single raw 0, such as x="0", is passed as the
  // default value.
  if (List->Count() == 0) return;
  const bool isDefault = Compact && List->Count() == 1 && List->GetItem(0)->GetRaw() == 0;
  SaveAttrString(Node, Name, SVGLengthsToString(List, Element->GetFormatStr(), 0, 100, u" "), isDefault, true);
}

}  // namespace

// ---------------------------------------------------------------------------
// TSVGCustomText

TSVGCustomText::TSVGCustomText(TSVGDocument* AOwner)
    : TSVGGraphicElement(AOwner),
      FX(System::NewOwned<TSVGLengths>()),
      FY(System::NewOwned<TSVGLengths>()),
      FDX(System::NewOwned<TSVGLengths>()),
      FDY(System::NewOwned<TSVGLengths>()) {}

TSVGCustomText::~TSVGCustomText() = default;

// Lengths made for x and dx take their range from LengthRangeViewBoxWidth and their unit factors
// from this element, so they resolve like the element's other horizontal lengths.
TSVGLength* TSVGCustomText::CreateXLength() {
  return CreateLength(
      [this](TSVGLength* Sender, float& Min, float& Max, bool& DoRange) {
        LengthRangeViewBoxWidth(Sender, Min, Max, DoRange);
      },
      [this](System::TObject* Sender, TSVGUnitFactors& Factors) { UnitFactorsHandler(Sender, Factors); });
}

// The vertical counterpart, used for y and dy entries and ranged by LengthRangeViewBoxHeight.
TSVGLength* TSVGCustomText::CreateYLength() {
  return CreateLength(
      [this](TSVGLength* Sender, float& Min, float& Max, bool& DoRange) {
        LengthRangeViewBoxHeight(Sender, Min, Max, DoRange);
      },
      [this](System::TObject* Sender, TSVGUnitFactors& Factors) { UnitFactorsHandler(Sender, Factors); });
}

// Null for the outermost text element, whose parent is not text; that null is what ends every
// per-character lookup and index propagation below.
TSVGCustomText* TSVGCustomText::GetTextParent() const { return dynamic_cast<TSVGCustomText*>(GetParent()); }

// Only the two top-to-bottom writing modes count as vertical, and they make y rather than x the
// coordinate that starts a new chunk.
bool TSVGCustomText::IsVertical() {
  const TSVGWritingMode m = GetWritingMode();
  return m == TSVGWritingMode::wmTopBottom_RightLeft || m == TSVGWritingMode::wmTopBottom;
}

void TSVGCustomText::Clear() {
  TSVGUpdateScope update(this);
  FText.clear();
  if (FX) {
    FX->Clear();
    FY->Clear();
    FDX->Clear();
    FDY->Clear();
  }
  FRotate.clear();
  FPreserveSpace = false;
  FTextWidth = FTextHeight = -1;
  inherited::Clear();
  update.End();
}

void TSVGCustomText::Reset() {
  // Keeps the content but drops the measured size, so the next DoMeasureText measures again
  // instead of returning the stored width.
  inherited::Reset();
  FTextWidth = FTextHeight = -1;
}

void TSVGCustomText::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  FText.clear();
  // The space mode comes from Node or its ancestors, so a tspan inside a preserving text also
  // preserves. Only when Node itself is character data does it supply FText here; an element's
  // text arrives through ReadChild.
  FPreserveSpace = PreservesSpace(Node);
  if (IsTextNode(Node)) FText = SpaceText(Node->GetText(), FPreserveSpace);
  ParseLengths(
      Node, u"x", FX.get(), [this](float) { return CreateXLength(); }, 0, 1);
  ParseLengths(
      Node, u"y", FY.get(), [this](float) { return CreateYLength(); }, 0, 1);
  ParseLengths(
      Node, u"dx", FDX.get(), [this](float) { return CreateXLength(); }, 0, 1);
  ParseLengths(
      Node, u"dy", FDY.get(), [this](float) { return CreateYLength(); }, 0, 1);
  // A missing rotate attribute leaves the list empty, which makes GetRotate defer to the enclosing
  // element.
  FRotate = ParseNumbers(Node, u"rotate", {});
}

void TSVGCustomText::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  const bool compact = IsCompactXML();
  SaveLengths(this, Node, u"x", FX.get(), compact);
  SaveLengths(this, Node, u"y", FY.get(), compact);
  SaveLengths(this, Node, u"dx", FDX.get(), compact);
  SaveLengths(this, Node, u"dy", FDY.get(), compact);
  // An empty rotate list writes nothing, and under compact export a lone 0 is passed as the
  // default.
  if (!FRotate.empty()) {
    const bool isDefault = compact && FRotate.size() == 1 && FRotate[0] == 0;
    SaveAttrString(Node, u"rotate", SVGNumbersToString(FRotate, GetFormatStr(), u" "), isDefault, true);
  }
  // The own text comes first; the child elements are written after it.
  if (!FText.empty()) {
    // The attribute is written when the element was read with preserve, or when its text holds
    // tabs, line breaks or doubled spaces that a plain reload would collapse.
    if (FPreserveSpace || NeedsPreserve(FText)) Node->SetAttribute(u"xml:space", u"preserve");
    Node->SetText(FText);
  }
}

int TSVGCustomText::ReadChild(const Xml::IXMLNodePtr& Node) {
  if (IsTextNode(Node)) {
    // Character data is spaced by the xml:space in force at that node, then becomes either the
    // element's own text or a new span.
    String text = SpaceText(Node->GetText(), PreservesSpace(Node));
    // Blank content of a reference is layout: its text is the one it names.
    if (dynamic_cast<TSVGTextRef*>(this) && text.find_first_not_of(u' ') == String::npos) return -1;
    // Only character data before any child element can be the element's
    // own text: it is chunked and saved before the children.
    if (FText.empty() && Count() == 0) {
      FText = std::move(text);
      // -1 tells the caller that no child element was made for this node.
      return -1;
    }
    // Later character data, like "c" in <text>a<tspan>b</tspan>c</text>, gets a new span added and
    // its index returned, while "a" stays the text's own FText.
    return SVGAddNewChild(this, TSVGTextSpan::StaticClass(), GetOwner());
  }
  const String name = Node->GetLocalName();
  const TSVGElementType type = name.empty() ? TSVGElementType::etNone : GetSVGElementType(name);
  // A link inside text is a span with a link; an "a" of another namespace
  // is kept as written and not drawn.
  if (type == TSVGElementType::etALink && ChildSVGTypes().Contains(type)) {
    const String ns = Node->GetNamespaceURI();
    // An empty namespace counts as SVG, so an a element without a namespace still becomes a link.
    const bool isSVG = ns.empty() || ns == u"http://www.w3.org/2000/svg";
    return SVGAddNewChild(this, isSVG ? TSVGTextLink::StaticClass() : TSVGPlaceholder::StaticClass(), GetOwner());
  }
  if (SVGTextContentChildElements.Contains(type) && ChildSVGTypes().Contains(type)) {
    TSVGElementClass cls = SVGClasses()[std::size_t(type)];
    // SVGClasses is indexed by the element type; a type with no registered class is skipped with
    // -1 instead of creating a child.
    return cls ? SVGAddNewChild(this, cls, GetOwner()) : -1;
  }
  return inherited::ReadChild(Node);
}

void TSVGCustomText::DoOnParsedNode(TSVGElement* Element) {
  inherited::DoOnParsedNode(Element);
  // Collapsing runs once, from the outermost text after its whole subtree is parsed; nested
  // elements return here because their outermost ancestor covers them.
  if (GetTextParent()) return;
  // AfterSpace starts true so that a leading space of the first text is removed. Example: <text> a
  // <tspan> b </tspan></text> goes from " a " to "a " and from " b " to "b ", then the final trim
  // gives "b", so the line reads "a b".
  bool afterSpace = true;
  TSVGCustomText* last = nullptr;
  CollapseSpaces(afterSpace, last);
  if (last && !last->FPreserveSpace && !last->FText.empty() && last->FText.back() == u' ') last->FText.pop_back();
}

void TSVGCustomText::CollapseSpaces(bool& AfterSpace, TSVGCustomText*& Last) {
  // A tref's text belongs to the element it names, so it is not edited. Non-empty referenced text
  // ends any pending space and clears Last, so no earlier element loses its trailing space to the
  // final trim.
  if (dynamic_cast<TSVGTextRef*>(this)) {
    // The referenced text was settled where it stands.
    if (!GetText().empty()) {
      AfterSpace = false;
      Last = nullptr;
    }
    return;
  }
  // A preserving element keeps its leading space but still reports whether it ends in one, so the
  // following element's leading space is collapsed against it.
  if (!FPreserveSpace && AfterSpace && !FText.empty() && FText.front() == u' ') FText.erase(0, 1);
  if (!FText.empty()) {
    AfterSpace = FText.back() == u' ';
    Last = this;
  }
  for (int i = 0; i < Count(); ++i)
    if (auto* child = dynamic_cast<TSVGCustomText*>(GetItem(i))) child->CollapseSpaces(AfterSpace, Last);
}

void TSVGCustomText::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGCustomText*>(Source)) {
    // The source's text is read through GetText, so copying from a tref stores the text it
    // currently names. The measured size travels too, so the copy can answer DoMeasureText without
    // a layout.
    FText = source->GetText();
    FTextWidth = source->FTextWidth;
    FTextHeight = source->FTextHeight;
    source->FX->Clone(FX.get());
    source->FY->Clone(FY.get());
    source->FDX->Clone(FDX.get());
    source->FDY->Clone(FDY.get());
    FRotate = source->FRotate;
    FPreserveSpace = source->FPreserveSpace;
  }
  inherited::AssignProperties(Source);
}

// Only the first entry counts; without an x list the position comes from the inherited getter.
float TSVGCustomText::GetX() { return FX->Count() > 0 ? FX->GetItem(0)->GetValue() : inherited::GetX(); }
float TSVGCustomText::GetY() { return FY->Count() > 0 ? FY->GetItem(0)->GetValue() : inherited::GetY(); }

void TSVGCustomText::SetX(float Value) {
  // Only the first entry is replaced, and it is created as a horizontal length when the list is
  // empty; later per-character entries stay. Setting the current value notifies nothing.
  if (Value == GetX()) return;
  if (FX->Count() > 0)
    FX->GetItem(0)->SetPixels(Value);
  else {
    FX->Add(CreateXLength());
    FX->GetItem(0)->SetPixels(Value);
  }
  Change(this);
}

void TSVGCustomText::SetY(float Value) {
  // Same as SetX, but for the first y entry, using a vertical length.
  if (Value == GetY()) return;
  if (FY->Count() > 0)
    FY->GetItem(0)->SetPixels(Value);
  else {
    FY->Add(CreateYLength());
    FY->GetItem(0)->SetPixels(Value);
  }
  Change(this);
}

// A percentage entry resolves against the nearest viewport through the
// list item's range (its viewBox when it has one, else its size), as every
// other length of the tree does.
float TSVGCustomText::ListValue(TSVGLengths* List, int Index) { return List->GetItem(Index)->GetValue(); }

// Each lookup that falls through to the enclosing element maps the local
// index through the element's start offset once.
float TSVGCustomText::GetX(int Index) {
  // Example: in <text x="10 20 30">a<tspan>bc</tspan></text> the tspan starts at the text's index
  // 1, so its GetX(0), with no own list, returns the text's GetX(1), which is 20. FTextStart is
  // set only by ChunkText, so this mapping holds during or after a chunking pass.
  if (Index >= 0 && Index < FX->Count()) return ListValue(FX.get(), Index);
  TSVGCustomText* p = GetTextParent();
  return p ? p->GetX(Index + int(FTextStart)) : 0;
}

float TSVGCustomText::GetY(int Index) {
  if (Index >= 0 && Index < FY->Count()) return ListValue(FY.get(), Index);
  TSVGCustomText* p = GetTextParent();
  return p ? p->GetY(Index + int(FTextStart)) : 0;
}

float TSVGCustomText::GetDX(int Index) {
  // dx and dy fall through the same way, and an index no level covers yields a shift of 0.
  if (Index >= 0 && Index < FDX->Count()) return ListValue(FDX.get(), Index);
  TSVGCustomText* p = GetTextParent();
  return p ? p->GetDX(Index + int(FTextStart)) : 0;
}

float TSVGCustomText::GetDY(int Index) {
  if (Index >= 0 && Index < FDY->Count()) return ListValue(FDY.get(), Index);
  TSVGCustomText* p = GetTextParent();
  return p ? p->GetDY(Index + int(FTextStart)) : 0;
}

float TSVGCustomText::GetRotate(int Index) {
  // Unlike the length lists, a non-empty rotate list answers every index: a negative index reads
  // the first value and one past the end repeats the last, so rotate="10 20" gives 20 for index 5.
  if (!FRotate.empty()) return FRotate[std::min<std::size_t>(std::size_t(std::max(Index, 0)), FRotate.size() - 1)];
  TSVGCustomText* p = GetTextParent();
  return p ? p->GetRotate(Index + int(FTextStart)) : 0;
}

bool TSVGCustomText::IsXSpecified(int Index) {
  // Tells whether an explicit x exists at Index here or at the mapped index of any text ancestor;
  // ChunkText uses it to break chunks.
  if (Index >= 0 && Index < FX->Count()) return true;
  TSVGCustomText* p = GetTextParent();
  return p ? p->IsXSpecified(Index + int(FTextStart)) : false;
}

bool TSVGCustomText::IsYSpecified(int Index) {
  if (Index >= 0 && Index < FY->Count()) return true;
  TSVGCustomText* p = GetTextParent();
  return p ? p->IsYSpecified(Index + int(FTextStart)) : false;
}

// No character is reported clipped here, so every record ChunkText builds through this method has
// IsClipped false.
bool TSVGCustomText::IsCharClipped(int) { return false; }

bool TSVGCustomText::IsFillingText() {
  // Glyphs are filled as text either when the document option asks for it or when the canvas
  // cannot produce outlines.
  return GetOptions().Contains(TSVGOption::soUseFillText) || !SVGCanvasOutlinesText();
}

String TSVGCustomText::GetText() { return FText; }

void TSVGCustomText::SetText(const String& Value) {
  if (Value == GetText()) return;
  FText = Value;
  // Changing the text drops the measured width and height to -1, so the next measure recomputes
  // them.
  FTextWidth = FTextHeight = -1;
  Change(this);
}

String TSVGCustomText::GetLineText() {
  // Joins this element's text with each text child's, depth first, which is the order in which
  // ChunkText indexes the characters.
  String s = GetText();
  for (int i = 0; i < Count(); ++i)
    if (auto* child = dynamic_cast<TSVGCustomText*>(GetItem(i))) s += child->GetLineText();
  return s;
}

void TSVGCustomText::SetX(TSVGLengths* Value) {
  // The list is cloned into the element's own, so Value stays with the caller.
  Value->Clone(FX.get());
  Change(this);
}
void TSVGCustomText::SetY(TSVGLengths* Value) {
  Value->Clone(FY.get());
  Change(this);
}
void TSVGCustomText::SetDX(TSVGLengths* Value) {
  Value->Clone(FDX.get());
  Change(this);
}
void TSVGCustomText::SetDY(TSVGLengths* Value) {
  Value->Clone(FDY.get());
  Change(this);
}
void TSVGCustomText::SetRotate(const std::vector<float>& Value) {
  FRotate = Value;
  Change(this);
}

// These use the document's number format, unlike the published properties below, which use the
// general format.
String TSVGCustomText::GetXStr() { return SVGLengthsToString(FX.get(), GetFormatStr(), 0, 100, u" "); }
String TSVGCustomText::GetYStr() { return SVGLengthsToString(FY.get(), GetFormatStr(), 0, 100, u" "); }
String TSVGCustomText::GetDXStr() { return SVGLengthsToString(FDX.get(), GetFormatStr(), 0, 100, u" "); }
String TSVGCustomText::GetDYStr() { return SVGLengthsToString(FDY.get(), GetFormatStr(), 0, 100, u" "); }
String TSVGCustomText::GetRotateStr() { return SVGNumbersToString(FRotate, GetFormatStr(), u" "); }

void TSVGCustomText::SetXStr(const String& Value) {
  ParseLengths(
      Value, FX.get(), [this](float) { return CreateXLength(); }, 0, 1);
  Change(this);
}
void TSVGCustomText::SetYStr(const String& Value) {
  ParseLengths(
      Value, FY.get(), [this](float) { return CreateYLength(); }, 0, 1);
  Change(this);
}
void TSVGCustomText::SetDXStr(const String& Value) {
  ParseLengths(
      Value, FDX.get(), [this](float) { return CreateXLength(); }, 0, 1);
  Change(this);
}
void TSVGCustomText::SetDYStr(const String& Value) {
  ParseLengths(
      Value, FDY.get(), [this](float) { return CreateYLength(); }, 0, 1);
  Change(this);
}
void TSVGCustomText::SetRotateStr(const String& Value) {
  FRotate = ParseNumbers(Value, {});
  Change(this);
}

TPointF TSVGCustomText::GetCurrentTextPosition() {
  // The pen stored by the last layout is returned first, then an ancestor's. At the outermost
  // element with none stored, the result is the first x and y entries, each 0 when its list is
  // empty.
  if (FCurrentTextPositionSpecified) return FCurrentTextPosition;
  if (TSVGCustomText* p = GetTextParent()) return p->GetCurrentTextPosition();
  return TPointF(FX->Count() > 0 ? FX->GetItem(0)->GetValue() : 0, FY->Count() > 0 ? FY->GetItem(0)->GetValue() : 0);
}

void TSVGCustomText::SetCurrentTextPosition(const TPointF& P) {
  // The position is stored on this element and every text ancestor, so the outermost element's
  // GetCurrentTextPosition returns wherever the latest run left the pen.
  for (TSVGCustomText* t = this; t; t = t->GetTextParent()) {
    t->FCurrentTextPosition = P;
    t->FCurrentTextPositionSpecified = true;
  }
}

// Each ancestor advances by the increment, never by the child's absolute
// count, so deeper nesting does not count characters twice.
void TSVGCustomText::SetCurrentTextIndex(unsigned Value) {
  // Unsigned subtraction and addition wrap consistently, so the ancestor still receives the exact
  // difference. Example: a tspan moving from 0 to 3 inside a text at 5 moves the text to 8, and
  // the text passes the same 3 on up.
  const unsigned delta = Value - FCurrentTextIndex;
  FCurrentTextIndex = Value;
  if (TSVGCustomText* p = GetTextParent()) p->SetCurrentTextIndex(p->FCurrentTextIndex + delta);
}

void TSVGCustomText::ResetTextState() {
  // Clears the pen, the running index and the start offset of the whole subtree, so that indices
  // from an earlier pass do not leak into the next chunking.
  FCurrentTextPositionSpecified = false;
  FCurrentTextIndex = 0;
  FTextStart = 0;
  for (int i = 0; i < Count(); ++i)
    if (auto* child = dynamic_cast<TSVGCustomText*>(GetItem(i))) child->ResetTextState();
}

// In vertical text a given y, not x, is what places a character absolutely.
bool TSVGCustomText::IsAbsolute(int Index) { return IsVertical() ? IsYSpecified(Index) : IsXSpecified(Index); }

void TSVGCustomText::ChunkText(TSVGCanvas* Canvas, const System::TMatrix& aMatrix, TSVGTextChunks& Chunks) {
  // The element's characters start at the enclosing element's running
  // index; its own index counts from 0 in every pass.
  TSVGCustomText* parent = GetTextParent();
  // Example: for a text "ab" with a tspan "cd", the text's index is 2 after its own text, so the
  // tspan gets FTextStart 2 and its character 0 reads the text's entry at index 2.
  FTextStart = parent ? parent->FCurrentTextIndex : 0;
  FCurrentTextIndex = 0;
  const String T = GetText();
  if (!T.empty()) {
    auto record = [&](int i) {
      return TSVGCharChunk{GetX(i),      IsXSpecified(i),  GetY(i), IsYSpecified(i), GetDX(i), GetDY(i),
                           GetRotate(i), IsCharClipped(i), this};
    };
    // A character without an absolute position continues the last chunk, even one started by an
    // earlier element. <text x="0">ab<tspan>cd</tspan></text> makes the single chunk "abcd", while
    // x="0 50" on "abc" makes "a" and "bc".
    const bool startsNew = Chunks.empty() || IsAbsolute(0);
    bool continuing = !startsNew;
    TSVGTextChunk C;
    // The continued chunk is copied out and written back over Chunks.back() when it is closed;
    // every chunk opened later within this element is appended instead.
    if (continuing) C = Chunks.back();
    C.Text += T[0];
    C.Chars.push_back(record(0));
    auto close = [&] {
      if (continuing)
        Chunks.back() = std::move(C);
      else
        Chunks.push_back(std::move(C));
      continuing = false;
      C = TSVGTextChunk();
    };
    for (int i = 1; i < int(T.size()); ++i) {
      if (IsAbsolute(i)) close();
      C.Text += T[i];
      C.Chars.push_back(record(i));
    }
    close();
  }
  // This runs even for empty text, so the ancestors' running indices count this element's own
  // characters before its children are chunked.
  SetCurrentTextIndex(FCurrentTextIndex + unsigned(T.size()));
  ChunkChildrenText(Canvas, aMatrix, Chunks);
}

void TSVGCustomText::ChunkChildrenText(TSVGCanvas* Canvas, const System::TMatrix& aMatrix, TSVGTextChunks& Chunks) {
  for (int i = 0; i < Count(); ++i)
    if (auto* child = dynamic_cast<TSVGCustomText*>(GetItem(i))) child->ChunkText(Canvas, aMatrix, Chunks);
}

// ---------------------------------------------------------------------------
// text, tspan

TSVGElementTypes TSVGText::ChildSVGTypes() const {
  // Only the text element accepts textPath; spans and links inside text allow tspan, tref and a
  // besides the descriptive elements.
  return SVGDescriptiveElements + TSVGElementTypes{TSVGElementType::etTSpan, TSVGElementType::etTextPath,
                                                   TSVGElementType::etTRef, TSVGElementType::etALink};
}

TSVGElementTypes TSVGTextSpan::ChildSVGTypes() const {
  return SVGDescriptiveElements +
         TSVGElementTypes{TSVGElementType::etTSpan, TSVGElementType::etTRef, TSVGElementType::etALink};
}

// ---------------------------------------------------------------------------
// a inside text

TSVGTextLink::TSVGTextLink(TSVGDocument* AOwner) : TSVGCustomTextContentChild(AOwner) {
  SetOwnCursor(System::crHandPoint);
}

TSVGElementTypes TSVGTextLink::ChildSVGTypes() const {
  return SVGDescriptiveElements +
         TSVGElementTypes{TSVGElementType::etTSpan, TSVGElementType::etTRef, TSVGElementType::etALink};
}

void TSVGTextLink::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  // The link target and its external flag are read by the shared link loader and written back by
  // its saver.
  SVGLoadLinkReference(Node, FReference, FExternal);
}

void TSVGTextLink::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  SVGSaveLinkReference(Node, FReference, FExternal);
}

void TSVGTextLink::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGTextLink*>(Source)) {
    FReference = source->FReference;
    FExternal = source->FExternal;
  }
  inherited::AssignProperties(Source);
}

void TSVGTextLink::Clear() {
  TSVGUpdateScope update(this);
  inherited::Clear();
  FReference.clear();
  FExternal = false;
  // Restores the constructor's hand cursor after everything else is cleared.
  SetOwnCursor(System::crHandPoint);
  update.End();
}

// ---------------------------------------------------------------------------
// tref

TSVGGraphicElement* TSVGTextRef::FindReferenced() const {
  TSVGGraphicElement* e = nullptr;
  // The result is null when no id is set, when there is no owning document, or when no graphic
  // element of the document has that id.
  if (FReference.empty() || !GetOwner()) return nullptr;
  if (!GetOwner()->GetAllItems()->TryGetGraphicElement(FReference, e)) return nullptr;
  return e;
}

String TSVGTextRef::GetText() {
  // Only a referenced text element supplies the text; for any other target, or none, the tref's
  // own character data is used.
  if (auto* text = dynamic_cast<TSVGText*>(FindReferenced())) return text->GetText();
  return FText;
}

void TSVGTextRef::SetReference(const String& Value) {
  if (Value == FReference) return;
  // The change notification moves from the old target to the new one, and a tref naming itself is
  // not registered with itself.
  if (TSVGGraphicElement* old = FindReferenced()) old->RemoveChangeNotification(this);
  FReference = Value;
  if (TSVGGraphicElement* now = FindReferenced(); now && now != this) now->ChangeNotification(this);
  Change(this);
}

void TSVGTextRef::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  // The href is read in the xlink namespace, trimmed, and then reduced to an element id by
  // ParseElementReference.
  FReference = ParseElementReference(System::Trim(ParseAttrString(Node, u"href", String(), u"xlink")));
}

void TSVGTextRef::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  // Written back as a fragment, "#" followed by the id, only when an id is set.
  if (!FReference.empty()) SaveAttrString(Node, u"xlink:href", u"#" + FReference, false, false);
}

void TSVGTextRef::AssignProperties(System::TPersistent* Source) {
  // This goes through SetReference rather than assigning the field, so the copy registers with its
  // target.
  if (auto* source = dynamic_cast<TSVGTextRef*>(Source)) SetReference(source->FReference);
  inherited::AssignProperties(Source);
}

void TSVGTextRef::Clear() {
  FReference.clear();
  inherited::Clear();
}

// ---------------------------------------------------------------------------
// Published properties (what a binary stream stores)

void TSVGCustomText::DeclarePublished(System::TPublished<TSVGCustomText>& p) {
  using C = TSVGCustomText;
  // The position lists in the general number format, whatever the
  // document's, so that they read back as they were.
  using TList = TSVGLengths* (C::*)() const;
  using TSet = void (C::*)(const String&);
  // Each list is stored only when it has entries, so an empty list is left out of the stream.
  auto lengths = [&p](const char16_t* Name, TList List, TSet Set) {
    p.Property(
         Name, [List](C* e) { return SVGLengthsToString((e->*List)(), String(), 0, 100, u" "); }, Set)
        .Stored([List](C* e) { return (e->*List)()->Count() > 0; });
  };
  lengths(u"XStr", &C::GetXList, &C::SetXStr);
  lengths(u"YStr", &C::GetYList, &C::SetYStr);
  lengths(u"DXStr", &C::GetDXList, &C::SetDXStr);
  lengths(u"DYStr", &C::GetDYList, &C::SetDYStr);
  p.Property(
       u"RotateStr", [](C* e) { return SVGNumbersToString(e->FRotate, String(), u" "); }, &C::SetRotateStr)
      .Stored([](C* e) { return !e->FRotate.empty(); });
  // The own text (a reference's text is the one it names).
  p.Property(
       u"Text", [](C* e) { return e->FText; }, &C::SetText)
      .Stored([](C* e) { return !e->FText.empty(); });
  // The setter writes the flag directly, without calling Change, so setting it sends no change
  // notification.
  p.Property(
       u"PreserveSpace", [](C* e) { return e->FPreserveSpace; }, [](C* e, bool v) { e->FPreserveSpace = v; })
      .Default(false);
}

void TSVGTextLink::DeclarePublished(System::TPublished<TSVGTextLink>& p) {
  p.Property(u"Reference", &TSVGTextLink::GetReference, &TSVGTextLink::SetReference).Stored([](TSVGTextLink* e) {
    return !e->GetReference().empty();
  });
  p.Property(
       u"External", [](TSVGTextLink* e) { return e->FExternal; }, [](TSVGTextLink* e, bool v) { e->FExternal = v; })
      .Default(false);
}

void TSVGTextRef::DeclarePublished(System::TPublished<TSVGTextRef>& p) {
  p.Property(u"Reference", &TSVGTextRef::GetReference, &TSVGTextRef::SetReference).Stored([](TSVGTextRef* e) {
    return !e->GetReference().empty();
  });
}

void TSVGTextPath::DeclarePublished(System::TPublished<TSVGTextPath>& p) {
  using C = TSVGTextPath;
  // Method defaults to align and Spacing defaults to exact; Reference is stored only when set.
  p.Property(u"Method", &C::GetMethod, &C::SetMethod).Default(TSVGTextPathMethod::tpmAlign);
  p.Property(u"Reference", &C::GetReference, &C::SetReference).Stored([](C* e) { return !e->GetReference().empty(); });
  p.Property(u"StartOffset", &C::GetStartOffset, &C::SetStartOffset);
  p.Property(u"Spacing", &C::GetSpacing, &C::SetSpacing).Default(TSVGTextPathSpacing::tpsExact);
}

}  // namespace KX_SVG_NAMESPACE
