// The save road of the element base: the saving veto and notification, the
// core attributes, an element as a stand-alone XML text, and documents into
// streams and files.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/System.FileWriting.h"
#include "platform/xml/Xml.XMLDoc.h"
#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Files.Internal.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/PropertyTable.h"
#include "svg/core/KxSVG/StyleText.Internal.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Transforms.h"
#include "svg/types/KxSVGUtils.Writers.h"

namespace KX_SVG_NAMESPACE {

using System::String;

void TSVGElement::SaveToXML(const Xml::IXMLNodePtr& Node) {
  if (!DoOnSavingElement(this, Node)) return;
  DoSaveToXML(Node);
  DoOnSavedElement(this, Node);
}

void TSVGElement::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  // Automatic ids are the library's own and are never written.
  SaveAttrString(Node, u"id", FID, FID.empty() || System::StartsText(u"ID#", FID), true);
  SaveAttrString(Node, u"lang", GetLanguage(), GetLanguage().empty(), true);
  SaveNodeString(Node, u"title", FTitle, FTitle.empty(), true);
  System::TStringList* descriptionList = PeekStrings(&TRare::Description);
  String description = descriptionList ? descriptionList->GetText() : String();
  while (!description.empty() && (description.back() == u'\n' || description.back() == u'\r')) description.pop_back();
  SaveNodeString(Node, u"desc", description, description.empty(), true);
  if (System::TStringList* classes = ClassList())
    SaveAttrString(Node, u"class", classes, classes->Count() == 0, true, u' ');
  else
    SaveAttrString(Node, u"class", String(), true, true);
  // A condition is written whenever it has an entry, an empty one included:
  // such an element is never drawn, and must stay so when read back.
  auto condition = [&](const char16_t* Name, System::TStringList* List) {
    String value;
    for (int i = 0; List && i < List->Count(); ++i) value += (i ? u" " : u"") + List->GetStrings(i);
    SaveAttrString(Node, Name, value, !List || List->Count() == 0, true);
  };
  condition(u"requiredFeatures", PeekStrings(&TRare::RequiredFeatures));
  condition(u"requiredExtensions", PeekStrings(&TRare::RequiredExtensions));
  condition(u"systemLanguage", PeekStrings(&TRare::SystemLanguages));
}

String TSVGElement::ToString() {
  Xml::IXMLDocumentPtr document = NewSVGXMLDocument();
  String name = SVGElementTagName(this);
  if (name.empty()) name = GetSVGTypeName();
  Xml::IXMLNodePtr node = document->CreateElement(name, String());
  document->SetDocumentElement(node);
  SaveToXML(node);
  return document->SaveToXML();
}

}  // namespace KX_SVG_NAMESPACE

// ---------------------------------------------------------------------------
// Documents and files

namespace KX_SVG_NAMESPACE {

namespace {

constexpr char16_t SVGNamespace[] = u"http://www.w3.org/2000/svg";
constexpr char16_t XLinkNamespace[] = u"http://www.w3.org/1999/xlink";

// Path data is broken into lines only above this length.
constexpr int MinSplitPathLines = 32;

}  // namespace

void ReplaceFileContent(const String& FileName, std::string_view Bytes) {
  const System::TFileWriteFailure failure = System::WriteWholeFile(System::StringToUTF8(FileName), Bytes);
  if (!failure) return;
  if (failure.Creating)
    throw System::EFCreateError(
        System::Format(u"Cannot create file \"%s\". %s", {FileName, System::SysErrorMessage(failure.Code)}));
  throw System::EWriteError(
      System::Format(u"Cannot write file \"%s\". %s", {FileName, System::SysErrorMessage(failure.Code)}));
}

void TSVGDocument::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  Node->DeclareNamespace(String(), SVGNamespace);
  Node->DeclareNamespace(u"xlink", XLinkNamespace);
  inherited::DoSaveToXML(Node);
  const bool compact = IsCompactXML();
  const String format = GetFormatStr();
  // A length the document never made is 0, and is not made for writing
  // (writing changes nothing, not even what a binary stream stores).
  auto length = [&](const char16_t* Name, TSVGLength* Length) {
    const String text = Length ? Length->ToString(format, 0, 100) : SVGNumberToString(0, TSVGUnit::suNone, format);
    SaveAttrString(Node, Name, text, compact && (!Length || Length->GetRaw() == 0), true);
  };
  const std::array<TSVGLength*, 4> made = PeekGeometry();
  length(u"x", made[0]);
  length(u"y", made[1]);
  length(u"width", made[2]);
  length(u"height", made[3]);
  Node->SetAttribute(u"version", u"1.1");
}

void TSVGDocument::SaveToXML(const Xml::IXMLDocumentPtr& XML) {
  Xml::IXMLNodePtr root = XML->CreateElement(u"svg", String());
  XML->SetDocumentElement(root);
  SaveToXML(root);
}

void TSVGDocument::SaveToStream(System::TStream* Stream, int SplitPathLines) {
  Xml::IXMLDocumentPtr xml = NewSVGXMLDocument();
  SaveToXML(xml);
  std::string bytes;
  // The text of our own DOM is taken as it is written, without a copy
  // through a stream.
  if (auto* document = dynamic_cast<Xml::TXMLDocument*>(xml.Get())) {
    bytes = document->SaveToBytes();
  } else {
    System::TMemoryStream text;
    xml->SaveToStream(&text);
    bytes.assign(reinterpret_cast<const char*>(text.Memory()), std::size_t(text.GetSize()));
  }
  xml = nullptr;  // the tree goes before the text is written on
  if (SplitPathLines > MinSplitPathLines) {
    auto lines = System::NewOwned<System::TStringList>();
    lines->SetText(System::UTF8ToString(bytes));
    SVGSplitLines(lines.get(), SplitPathLines);
    bytes = System::StringToUTF8(lines->GetText());
  }
  Stream->WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TSVGDocument::SaveToFile(const String& FileName, int SplitPathLines) {
  System::TMemoryStream stream;
  SaveToStream(&stream, SplitPathLines);
  ReplaceFileContent(FileName,
                     std::string_view(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize())));
}

// ---------------------------------------------------------------------------
// Elements kept as XML

namespace {

// Adds the prefixes that Node and its descendants name their elements and
// attributes with (declarations aside) to Prefixes.
void AddUsedPrefixes(const Xml::IXMLNodePtr& Node, std::vector<String>& Prefixes) {
  auto add = [&](const String& Prefix) {
    if (!Prefix.empty() && std::find(Prefixes.begin(), Prefixes.end(), Prefix) == Prefixes.end())
      Prefixes.push_back(Prefix);
  };
  add(Node->GetPrefix());
  Xml::IXMLNodeListPtr attributes = Node->GetAttributeNodes();
  for (int32_t i = 0; i < attributes->GetCount(); ++i)
    if (const String prefix = attributes->Get(i)->GetPrefix(); prefix != u"xmlns") add(prefix);
  Xml::IXMLNodeListPtr children = Node->GetChildNodes();
  for (int32_t i = 0; i < children->GetCount(); ++i)
    if (Xml::IXMLNodePtr child = children->Get(i); child->GetNodeType() == Xml::TNodeType::ntElement)
      AddUsedPrefixes(child, Prefixes);
}

// Writes a kept node onto Node, the element the writer made for it: the
// node's attributes with the namespace declarations its content needs (it
// was read with every declaration in force; the writer leaves out those in
// force where Node stands), then a copy of all it holds, elements, text,
// CDATA sections, comments and processing instructions alike. So every
// prefix the kept content uses stays declared, and text between its
// elements comes back as it was read.
void WriteKeptXML(const String& XMLText, const Xml::IXMLNodePtr& Node) {
  if (XMLText.empty()) return;
  Xml::IXMLDocumentPtr kept = Xml::NewXMLDocument();
  kept->LoadFromXML(XMLText);
  Xml::IXMLNodePtr root = kept->GetDocumentElement();
  std::vector<String> used;
  AddUsedPrefixes(root, used);
  Xml::IXMLNodeListPtr attributes = root->GetAttributeNodes();
  for (int32_t i = 0; i < attributes->GetCount(); ++i) {
    Xml::IXMLNodePtr attribute = attributes->Get(i);
    const String name = attribute->GetNodeName();
    if (System::StartsText(u"xmlns:", name) && std::find(used.begin(), used.end(), name.substr(6)) == used.end())
      continue;
    Node->SetAttribute(name, attribute->GetNodeValue());
  }
  // Adding a node of another document adds a copy of it.
  Xml::IXMLNodeListPtr content = Node->GetChildNodes();
  Xml::IXMLNodeListPtr children = root->GetChildNodes();
  for (int32_t i = 0; i < children->GetCount(); ++i) content->Add(children->Get(i));
}

}  // namespace

void TSVGMetadata::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  if (FXML.empty())
    inherited::DoSaveToXML(Node);
  else
    WriteKeptXML(FXML, Node);
}

void TSVGPlaceholder::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  if (FXML.empty())
    inherited::DoSaveToXML(Node);
  else
    WriteKeptXML(FXML, Node);
}

}  // namespace KX_SVG_NAMESPACE

// ---------------------------------------------------------------------------
// Graphic elements

namespace KX_SVG_NAMESPACE {

namespace {

// The default value of each style property as a string, made once: every
// element asks for most of them.
const String& DefaultStyleValue(TSVGStyleProperty Property) {
  static const std::vector<String> values(DefaultSVGStylePropertyValues.begin(), DefaultSVGStylePropertyValues.end());
  return values[std::size_t(Property)];
}

}  // namespace

void TSVGGraphicElement::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  using P = TSVGStyleProperty;
  inherited::DoSaveToXML(Node);
  const String format = GetFormatStr();
  const TSVGUnitFactors factors = GetUnitFactors();
  TSVGStylePropertiesSet* preferred = PeekPreferredStyles();
  auto write = [&](P Property, const String& Value, bool SkipDefault = true) {
    SaveStyleProperty(Node, Property, Value, DefaultStyleValue(Property), preferred && preferred->GetSet(Property),
                      IsInherited(Property), SkipDefault);
  };
  // A property the element inherits is written by the writer's rule
  // ("inherit" where it is not inherited by default, else nothing); its own
  // value is not looked at. Otherwise the element's IsStored decides: where
  // its own default differs from the property's (a viewport's overflow is
  // hidden), the property's default is written too.
  auto put = [&](P Property, auto&& Text) {
    if (IsInherited(Property)) {
      write(Property, DefaultStyleValue(Property));
      return;
    }
    const String value = Text();
    if (IsStored(Property, value)) write(Property, value, value != DefaultStyleValue(Property));
  };
  auto number = [&](float Value) { return SVGNumberToString(Value, TSVGUnit::suNone, format); };
  auto url = [&](P Property, const String& Id) {
    if (!Id.empty() || IsInherited(Property)) put(Property, [&] { return u"url(#" + Id + u")"; });
  };
  auto paint = [&](P Property, TSVGBrushKind Kind, TSVGColor Color, const String& URI) {
    if (IsInherited(Property)) {
      write(Property, DefaultStyleValue(Property));
      return;
    }
    write(Property, SVGPaintToString(Kind, URI, Color));
  };

  TSVGBrush* brush = PeekOwnBrush();
  TSVGPen* pen = PeekOwnPen();
  TSVGFont* font = Part(&TParts::Font);
  TReferences* references = PeekReferences();
  // A keyword property writes the keyword of its field; the others have
  // their rules below.
  auto keyword = [&](const TSVGPresentationProperty& Row) {
    put(Row.Property, [&] { return String(Row.Keyword(Row.Field(*this))); });
  };
  auto spacing = [&](P Property, TSVGStylePropertyAutoLength* Length) {
    if (Length && !Length->GetAutomatic()) put(Property, [&] { return SVGLengthToString(Length, format, 0, 1); });
  };
  auto paintOf = [&](P Property, auto* Paint) {
    if (Paint)
      paint(Property, Paint->GetKind(), Paint->GetColor(), Paint->GetURI());
    else if (IsInherited(Property))
      write(Property, DefaultStyleValue(Property));
  };
  for (const TSVGPresentationProperty& row : SVGPresentationProperties()) {
    if (row.Handling == TSVGPropertyHandling::phKeyword && row.Keyword) {
      keyword(row);
      continue;
    }
    switch (row.Property) {
      case P::ipDisplay:
        if (!FVisible && !IsInherited(P::ipDisplay)) write(P::ipDisplay, u"none");
        break;
      case P::ipBaselineShift:
        if (TSVGBaselineShiftLength* shift = Part(&TRareParts::BaselineShift)) {
          const TSVGBaselineShift kind = shift->GetShift();
          if (kind == TSVGBaselineShift::bsPercentage || kind == TSVGBaselineShift::bsLength)
            // A percentage is held as a fraction of the line height.
            put(P::ipBaselineShift, [&] { return SVGLengthToString(shift, format, 0, 100); });
          else
            put(P::ipBaselineShift, [&] { return String(SVGBaselineShifts[kind]); });
        }
        break;
      case P::ipEnableBackground:
        put(P::ipEnableBackground, [&] { return String(SVGEnableBackgrounds[FEnableBackground]); });
        break;
      case P::ipFilter:
        url(P::ipFilter, references ? references->Filter : String());
        break;
      case P::ipKerning:
        spacing(P::ipKerning, Part(&TRareParts::Kerning));
        break;
      case P::ipLetterSpacing:
        spacing(P::ipLetterSpacing, Part(&TRareParts::LetterSpacing));
        break;
      case P::ipWordSpacing:
        spacing(P::ipWordSpacing, Part(&TRareParts::WordSpacing));
        break;
      case P::ipFill:
        paintOf(P::ipFill, brush);
        break;
      case P::ipStroke:
        paintOf(P::ipStroke, pen);
        break;
      case P::ipFillOpacity:
        if (brush) put(P::ipFillOpacity, [&] { return number(brush->GetOpacity()); });
        break;
      case P::ipStrokeLinecap:
        if (pen) put(P::ipStrokeLinecap, [&] { return SVGStrokeCapToString(SVGPenCap(pen)); });
        break;
      case P::ipStrokeMiterLimit:
        if (pen) put(P::ipStrokeMiterLimit, [&] { return number(pen->GetMiterLimit()); });
        break;
      case P::ipStrokeDashOffset:
        if (pen) put(P::ipStrokeDashOffset, [&] { return SVGLengthToString(pen->GetSVGDashOffset(), format, 0, 1); });
        break;
      case P::ipStrokeDasharray:
        if (pen) put(P::ipStrokeDasharray, [&] { return pen->GetDashArray(); });
        break;
      case P::ipStrokeLineJoin:
        if (pen) put(P::ipStrokeLineJoin, [&] { return SVGStrokeJoinToString(pen->GetJoin()); });
        break;
      case P::ipStrokeWidth:
        // The width in the unit it was given in: a percentage is held as its
        // fraction, other units as pixels.
        if (pen)
          put(P::ipStrokeWidth, [&] {
            const TSVGUnit unit = pen->GetThicknessPreferredUnit();
            return SVGNumberToString(PixelsToSVGUnit(pen->GetThickness(), unit, factors), unit, format);
          });
        break;
      case P::ipStrokeOpacity:
        if (pen) put(P::ipStrokeOpacity, [&] { return number(pen->GetOpacity()); });
        break;
      case P::ipOpacity:
        put(P::ipOpacity, [&] { return number(FOpacity); });
        break;
      case P::ipFontFamily:
        // The family list as given, so fallback families survive a round trip.
        if (font) put(P::ipFontFamily, [&] { return font->FamiliesToString(); });
        break;
      case P::ipFontSize:
        // The size is held in pixels: written as pixels, or converted back to
        // the unit it was given in (em against the parent's size), so reading
        // it again gives the same size.
        if (font)
          put(P::ipFontSize, [&] {
            const TSVGUnit unit = font->GetSizePreferredUnit();
            float size = font->GetSize();
            if (unit == TSVGUnit::suFontSize) {
              TSVGGraphicElement* parent = GetGraphicParent();
              const float parentSize = parent ? parent->GetFontSize() : SVGDefaultFontSize;
              size = parentSize > 0 ? size / parentSize : size;
            } else if (unit != TSVGUnit::suNone && unit != TSVGUnit::suPixels && unit != TSVGUnit::suFontXHeight) {
              size = PixelsToSVGUnit(size, unit, factors);
            }
            return SVGNumberToString(size, unit == TSVGUnit::suFontXHeight ? TSVGUnit::suNone : unit, format);
          });
        break;
      case P::ipFontStyle:
        if (font)
          put(P::ipFontStyle, [&] {
            return String(font->GetStyle().Contains(TSVGFrameworkFontStyle::fsItalic) ? u"italic" : u"normal");
          });
        break;
      case P::ipFontWeight:
        if (font) put(P::ipFontWeight, [&] { return String(SVGFontWeights[font->GetWeight()]); });
        break;
      case P::ipFontVariant:
        if (font) put(P::ipFontVariant, [&] { return String(SVGFontVariants[font->GetFontVariant()]); });
        break;
      case P::ipTextDecoration:
        if (font)
          put(P::ipTextDecoration, [&] {
            const TSVGFrameworkFontStyles styles = font->GetStyle();
            const TExtendedFontStyles extended = font->GetExtendStyles();
            if (styles.Contains(TSVGFrameworkFontStyle::fsUnderline)) return String(u"underline");
            if (styles.Contains(TSVGFrameworkFontStyle::fsStrikeOut)) return String(u"line-through");
            if (extended.Contains(TExtendedFontStyle::fsOverline)) return String(u"overline");
            if (extended.Contains(TExtendedFontStyle::fsBlink)) return String(u"blink");
            return String(u"none");
          });
        break;
      case P::ipClipPath:
        // A clip path is written only while the document holds it.
        if (const String& clip = GetClipURI(); !clip.empty()) {
          TSVGDocument* owner = GetOwner();
          TSVGGraphicElement* target = nullptr;
          if (owner && owner->GetAllItems()->TryGetGraphicElement(clip, target)) url(P::ipClipPath, clip);
        } else if (IsInherited(P::ipClipPath)) {
          write(P::ipClipPath, DefaultStyleValue(P::ipClipPath));
        }
        break;
      case P::ipClip:
        if (const System::TRectF& clip = GetClipOffsets(); !(clip == System::TRectF()))
          put(P::ipClip, [&] {
            return u"rect(" + SVGNumbersToString({clip.Top, clip.Right, clip.Bottom, clip.Left}, format, u" ") + u")";
          });
        break;
      case P::ipMarkerStart:
        if (references) url(P::ipMarkerStart, references->MarkerStart);
        break;
      case P::ipMarkerMid:
        if (references) url(P::ipMarkerMid, references->MarkerMid);
        break;
      case P::ipMarkerEnd:
        if (references) url(P::ipMarkerEnd, references->MarkerEnd);
        break;
      default:
        // The colour is not written (what it gave the paints is); the rest
        // are not the graphic element's.
        break;
    }
  }
  // The mask is not drawn; it is written back as it was given, as an
  // attribute (none, its initial value, is left out of compact text).
  const String& mask = GetMask();
  SaveAttrString(Node, u"mask", mask, mask.empty() || (mask == u"none" && IsCompactXML()), true);
  const System::TMatrix identity;
  const float* m = &GetMatrix().m11;
  const float* i = &identity.m11;
  bool isIdentity = true;
  for (int k = 0; k < 9; ++k)
    if (std::abs(m[k] - i[k]) > 0.00001f) isIdentity = false;
  SaveAttrString(Node, u"transform", isIdentity ? String() : SVGTransformationToString(GetMatrix()), isIdentity, true);
}

}  // namespace KX_SVG_NAMESPACE
