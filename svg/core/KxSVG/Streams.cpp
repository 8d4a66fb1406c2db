// The stream road: documents as binary property streams, and every element's
// children as the collection of items "ChildItems".
#include <cmath>

#include "common/KxCommon/FilerHelper.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Files.Internal.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Path.h"
#include "svg/core/KxSVG/PropertyTable.h"
#include "svg/core/KxSVG/Streams.Internal.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Transforms.h"

namespace KX_SVG_NAMESPACE {

using System::String;

namespace {

// ChildItemsName names the defined property that carries an element's children. ElementClassName
// is written ahead of each child's properties so that the reader can create the right class before
// it reads them.
constexpr char16_t ChildItemsName[] = u"ChildItems";
constexpr char16_t ElementClassName[] = u"ElementClass";
// The buffer of the readers and writers of documents.
constexpr int StreamBufferSize = 4096;

// The nesting of child items being read or written on this thread; a
// scoped count, so an exception never leaves it raised.
thread_local int ItemsDepth = 0;

// Counts how deeply ReadItems and WriteItems are nested on this thread. The limit check comes
// before the increment, and a destructor never runs for a constructor that throws, so the count
// stays balanced. With a limit of N, the call that would be level N+1 throws and leaves the count
// at N.
class TItemsDepthGuard {
public:
  // Reading picks the error class, so a stream that is too deep fails as an EReadError on load and
  // as an EWriteError on save.
  explicit TItemsDepthGuard(bool Reading) {
    if (ItemsDepth >= SVGMaxStreamDepth) {
      const String message = System::Format(SStreamTooDeep, {SVGMaxStreamDepth});
      if (Reading) throw System::EReadError(message);
      throw System::EWriteError(message);
    }
    ++ItemsDepth;
  }
  // Runs on every exit from the scope, including an exception thrown from deeper reading or
  // writing, and gives back the level taken in the constructor.
  ~TItemsDepthGuard() { --ItemsDepth; }
  // A copy would decrement a second time for only one increment, so copying is forbidden.
  TItemsDepthGuard(const TItemsDepthGuard&) = delete;
  TItemsDepthGuard& operator=(const TItemsDepthGuard&) = delete;
};

}  // namespace

// ChildItems is written only while Count() > 0, so a stream of a leaf element carries no
// ChildItems entry. Because this runs after the inherited call, ChildItems follows whatever
// properties the base classes define.
void TSVGElement::DefineProperties(System::TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty(
      ChildItemsName, [this](System::TReader* Reader) { ReadItems(Reader); },
      [this](System::TWriter* Writer) { WriteItems(Writer); }, Count() > 0);
}

// Layout: a vaCollection marker, then one list per child holding the ElementClass name and value
// followed by the child's own properties, then the collection's list end. ReadItems expects
// exactly this order.
void TSVGElement::WriteItems(System::TWriter* Writer) {
  TItemsDepthGuard depth(false);
  Writer->WriteValue(System::TValueType::vaCollection);
  // Ties the collection's closing marker to the scope. End() at the bottom finishes it there,
  // after the last child.
  System::TScopeExit listEnd([Writer] { Writer->WriteListEnd(); });
  for (int i = 0; i < Count(); ++i) {
    TSVGElement* child = GetItem(i);
    Writer->WriteListBegin();
    Writer->WritePropName(ElementClassName);
    Writer->WriteString(child->ClassName());
    {
      // The child is flagged as writing only while its own properties go out. The scope exit
      // clears the flag even if WriteProperties throws.
      child->FElementState.Include(TSVGElementStateFlag::esWriting);
      System::TScopeExit written([child] { child->FElementState.Exclude(TSVGElementStateFlag::esWriting); });
      Writer->WriteProperties(child);
    }
    Writer->WriteListEnd();
  }
  listEnd.End();
}

// Children already present are cleared first, so reading replaces the list rather than adding to
// it. A value that is not a collection fails with EReadError naming ChildItems.
void TSVGElement::ReadItems(System::TReader* Reader) {
  TItemsDepthGuard depth(true);
  GetItems()->Clear();
  if (Reader->ReadValue() != System::TValueType::vaCollection)
    throw System::EReadError(System::Format(u"Invalid property value: %s", {String(ChildItemsName)}));
  // New children belong to the document: the document itself when it is reading its top level,
  // otherwise this element's owner.
  TSVGDocument* owner = dynamic_cast<TSVGDocument*>(this);
  if (!owner) owner = GetOwner();
  while (!Reader->EndOfList()) {
    Reader->ReadListBegin();
    // The property name is read and discarded. Reading depends on WriteItems putting ElementClass
    // first in every item.
    Reader->ReadStr();  // "ElementClass"
    TSVGElementClass cls = FindSVGClass(Reader->ReadString());
    // The new element is held by the smart pointer until Add returns, so a throwing Add does not
    // leak it. After Add it is released to the parent.
    System::TObjectPtr<TSVGElement> created(cls->Create(owner));
    // The reading flag is set before Add, so whatever Add triggers already sees the child as being
    // read.
    created->FElementState.Include(TSVGElementStateFlag::esReading);
    Add(created.get());
    TSVGElement* child = created.release();
    {
      // The child's properties arrive inside an update scope. The explicit End calls close the
      // read flag first and the update second, so the update's end sees an element that is no
      // longer reading.
      TSVGUpdateScope update(child);
      System::TScopeExit read([child] { child->FElementState.Exclude(TSVGElementStateFlag::esReading); });
      while (!Reader->EndOfList()) Reader->ReadProperty(child);
      read.End();
      update.End();
    }
    // Closes this child's item. The ReadListEnd after the loop closes the whole collection.
    Reader->ReadListEnd();
  }
  Reader->ReadListEnd();
}

// The document's font-face families are kept as a plain list of strings, written only while the
// set is non-empty. On reading, each name goes through AddFontFaceFamily.
void TSVGDocument::DefineProperties(System::TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty(
      u"FontFaceFamilies",
      [this](System::TReader* Reader) {
        Reader->ReadListBegin();
        while (!Reader->EndOfList()) AddFontFaceFamily(Reader->ReadString());
        Reader->ReadListEnd();
      },
      [this](System::TWriter* Writer) {
        Writer->WriteListBegin();
        for (const String& family : FFontFaceFamilies) Writer->WriteString(family);
        Writer->WriteListEnd();
      },
      !FFontFaceFamilies.empty());
}

// The document stays flagged as writing for the whole save. The writer is declared after the scope
// exit, so it is destroyed first, and anything it does on destruction still happens under the
// flag.
void TSVGDocument::SaveToBinaryStream(System::TStream* Stream) {
  FElementState.Include(TSVGElementStateFlag::esWriting);
  System::TScopeExit written([this] { FElementState.Exclude(TSVGElementStateFlag::esWriting); });
  auto writer = System::NewOwned<System::TWriter>(Stream, StreamBufferSize);
  // WriteRootPersistent writes the document as the root object. Its defined properties, including
  // ChildItems, bring in the whole tree.
  Kx::TWriterHelper::WriteRootPersistent(writer.get(), this);
}

// One update scope spans both the Clear and the reading, so the emptied document and the half-read
// one are both inside the update. The reader is destroyed at the end of the inner block, before
// the reading flag is removed and before update.End().
void TSVGDocument::LoadFromBinaryStream(System::TStream* Stream) {
  TSVGUpdateScope update(this);
  Clear();
  {
    FElementState.Include(TSVGElementStateFlag::esReading);
    System::TScopeExit read([this] { FElementState.Exclude(TSVGElementStateFlag::esReading); });
    auto reader = System::NewOwned<System::TReader>(Stream, StreamBufferSize);
    Kx::TReaderHelper::ReadRootPersistent(reader.get(), this);
  }
  update.End();
}

// The whole stream is built in memory and handed over in one piece. If SaveToBinaryStream throws,
// ReplaceFileContent is never called.
void TSVGDocument::SaveToBinaryFile(const String& FileName) {
  System::TMemoryStream stream;
  SaveToBinaryStream(&stream);
  // Exactly GetSize() bytes of the memory stream are passed, not its capacity.
  ReplaceFileContent(FileName,
                     std::string_view(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize())));
}

// The file is opened for reading and denies other writers while the document loads from it.
void TSVGDocument::LoadFromBinaryFile(const String& FileName) {
  System::TFileStream stream(FileName, System::fmOpenRead | System::fmShareDenyWrite);
  LoadFromBinaryStream(&stream);
}

}  // namespace KX_SVG_NAMESPACE

// ---------------------------------------------------------------------------
// The graphic element's sets

namespace KX_SVG_NAMESPACE {

namespace {

// A set of presentation properties: a list of member ordinals or the set's
// text. Ordinals beyond the set are skipped.
void ReadStyleProperties(System::TReader* Reader, TSVGStylePropertiesSet* Properties) {
  // NextValue only peeks at the value, which picks the form: a list of ordinals (the optimized
  // writer's form) or the set's text. Either form written by WriteStyleProperties reads back here.
  if (Reader->NextValue() == System::TValueType::vaList) {
    Reader->ReadListBegin();
    TSVGStyleProperties value;
    while (!Reader->EndOfList()) {
      const int32_t ordinal = Reader->ReadInteger();
      // Out-of-range ordinals are dropped without error. For example, -1, or the value
      // SVGEnumCount itself, leaves the set unchanged.
      if (ordinal >= 0 && std::size_t(ordinal) < SVGEnumCount<TSVGStyleProperty>)
        value.Include(TSVGStyleProperty(ordinal));
    }
    Reader->ReadListEnd();
    // The whole set is replaced by what was listed. Members that were not listed end up excluded.
    Properties->SetValue(value);
  } else {
    // The text names real properties only: the placeholder member stays
    // as it was.
    const bool none = Properties->GetSet(TSVGStyleProperty::ipNone);
    Properties->FromString(Reader->ReadString());
    // Puts back the placeholder member if the text just parsed cleared it.
    if (none) Properties->SetSet(TSVGStyleProperty::ipNone, true);
  }
}

// Optimized output lists the ordinals of the set's members in ascending order; otherwise the set
// is written as its text. The reader tells the two apart by value type.
void WriteStyleProperties(System::TWriter* Writer, const TSVGStyleProperties& Value, bool Optimized) {
  if (!Optimized) {
    Writer->WriteString(TSVGStylePropertiesSet::ToString(Value));
    return;
  }
  Writer->WriteListBegin();
  for (std::size_t i = 0; i < SVGEnumCount<TSVGStyleProperty>; ++i)
    if (Value.Contains(TSVGStyleProperty(i))) Writer->WriteInteger(int32_t(i));
  Writer->WriteListEnd();
}

}  // namespace

// Whether sets are written as ordinals is decided per element from its options at the moment the
// filer asks.
void TSVGGraphicElement::DefineProperties(System::TFiler* Filer) {
  const bool optimized = GetOptions().Contains(TSVGOption::soExportOptimizedBinaryStyleProperties);
  // Also written whenever a hidden element's visibility is: reading it takes
  // display and visibility both out of inheritance, where the element may
  // have had only one (display="none" alone).
  const bool hiddenStored =
      !FVisible && !(IsInherited(TSVGStyleProperty::ipVisibility) && IsInherited(TSVGStyleProperty::ipDisplay));
  // Written when the flags differ from SVGDefaultInherits() or when hiddenStored holds. Reading
  // fills the element's own set through GetInherits().
  Filer->DefineProperty(
      u"InheritedProperties", [this](System::TReader* Reader) { ReadStyleProperties(Reader, GetInherits()); },
      [this, optimized](System::TWriter* Writer) { WriteStyleProperties(Writer, FInheritsValue, optimized); },
      !(FInheritsValue == SVGDefaultInherits()) || hiddenStored);
  // The own set is written whenever the element uses it apart from its
  // parent's, empty or not (the top element's only when not empty).
  TSVGStylePropertiesSet* own = Part(&TRareParts::PreferredStyles);
  // Reading builds a temporary set that the lambda owns, passes it to SetPreferredStyles, and
  // frees it on return.
  Filer->DefineProperty(
      u"PreferredStyleProperties",
      [this](System::TReader* Reader) {
        System::TObjectPtr<TSVGStylePropertiesSet> set = System::NewOwned<TSVGStylePropertiesSet>();
        ReadStyleProperties(Reader, set.get());
        SetPreferredStyles(set.get());
      },
      [own, optimized](System::TWriter* Writer) { WriteStyleProperties(Writer, own->GetValue(), optimized); },
      own && (!FParentPreferredStyles || (!GetGraphicParent() && !own->GetValue().Empty())));
  // The base definitions, which end with ChildItems, come after these two. An element's
  // inheritance flags and preferred styles therefore precede its children in the stream.
  inherited::DefineProperties(Filer);
}

}  // namespace KX_SVG_NAMESPACE

// ---------------------------------------------------------------------------
// The published properties of the element classes
//
// A property is left out at the value a fresh element of the class starts
// from, so that what a stream leaves out reads back as it was. Presentation
// properties the element inherits are left out (their values are the
// parent's; "InheritedProperties" brings the flags back), and so are the
// objects an element has not made.

namespace KX_SVG_NAMESPACE {

// Widening a Single to double is exact, and the double's text carries more digits than a Single
// needs, so the text reads back to the same Single.
String SVGExactNumber(float Value) { return System::FloatToStr(double(Value)); }

// Entries go out in the order m11 m12 m21 m22 m31 m32. These are the six values of an SVG matrix(a
// b c d e f), with the last two as the translation.
String SVGExactTransform(const System::TMatrix& M) {
  return u"matrix(" + SVGExactNumber(M.m11) + u" " + SVGExactNumber(M.m12) + u" " + SVGExactNumber(M.m21) + u" " +
         SVGExactNumber(M.m22) + u" " + SVGExactNumber(M.m31) + u" " + SVGExactNumber(M.m32) + u")";
}

namespace {

using P = TSVGStyleProperty;

// A coordinate of a paint server as its attribute text ("" while it is not
// given), and back: a percentage is the stored fraction times 100.
String ServerCoordinateText(float Value, uint32_t Bit, uint32_t Specified, uint32_t Percent) {
  // An unspecified coordinate gives "". A percentage is written from the stored fraction, so 0.5
  // with its Percent bit set becomes "50%", and with the bit clear becomes "0.5".
  if (!(Specified & Bit)) return String();
  if (!(Percent & Bit)) return SVGExactNumber(Value);
  return System::FloatToStr(double(Value) * 100) + u"%";
}

// Surrounding blanks are trimmed, then a single trailing % is stripped before parsing. "50%"
// stores 0.5 and sets both bits. "", "abc" or a non-finite number only clears the Specified bit;
// Value and the Percent bit are left as they were.
void SetServerCoordinateText(const String& Text, float& Value, uint32_t Bit, uint32_t& Specified, uint32_t& Percent) {
  String s = System::Trim(Text);
  const bool percent = !s.empty() && s.back() == u'%';
  if (percent) s.pop_back();
  double v = 0;
  if (s.empty() || !System::TryStrToFloat(s, v) || !std::isfinite(v)) {
    Specified &= ~Bit;
    return;
  }
  Value = percent ? float(v / 100) : float(v);
  Specified |= Bit;
  if (percent)
    Percent |= Bit;
  else
    Percent &= ~Bit;
}

// A paint server's units or spread: the first identifier (csuNone, gsNone)
// stands for "not given".
TSVGCoordinateSystemUnit UnitsOf(bool Specified, bool BoundingBox) {
  // A Specified flag that is false gives csuNone whatever the stored units are. Otherwise the flag
  // for bounding-box units picks between the two real values.
  if (!Specified) return TSVGCoordinateSystemUnit::csuNone;
  return BoundingBox ? TSVGCoordinateSystemUnit::csuObjectBoundingBox : TSVGCoordinateSystemUnit::csuUserSpaceOnUse;
}

// The transform of a paint server C held in Field, given while Bit is in
// Specified: as text ("" while not given), and back.
template <class C>
void PublishServerTransform(System::TPublished<C>& p, const char16_t* Name, uint32_t C::*Specified, uint32_t Bit,
                            System::TMatrix C::*Field, void (C::*Set)(const System::TMatrix&)) {
  // Stored purely by the bit, so a transform that was given as the identity is still written.
  // Writing "" clears the bit and resets the matrix to the identity. Any other text is parsed and
  // passed to Set.
  p.Property(
       Name, [=](C* e) { return (e->*Specified & Bit) ? SVGExactTransform(e->*Field) : String(); },
       [=](C* e, const String& v) {
         if (!v.empty()) {
           (e->*Set)(ParseTransformation(v));
           return;
         }
         e->*Specified &= ~Bit;
         e->*Field = System::TMatrix::Identity();
       })
      .Stored([=](C* e) { return (e->*Specified & Bit) != 0; });
}

}  // namespace

void TSVGGraphicElement::DeclarePublished(System::TPublished<TSVGGraphicElement>& p) {
  using G = TSVGGraphicElement;
  // Defaults to true, so only an element that has been separated from its parent's preferred
  // styles writes it.
  p.Property(u"ParentPreferredStyles", &G::GetParentPreferredStyles, &G::SetParentPreferredStyles).Default(true);
  // The spacing and baseline lengths, while made and not inherited.
  using TSpacing = System::TObjectPtr<TSVGStylePropertyAutoLength> TRareParts::*;
  // Builds the stored test for one spacing part: the part has been made and its property is not
  // inherited.
  auto spacingStored = [](TSpacing Member, P Property) {
    return [Member, Property](G* e) { return e->Part(Member) && !e->IsInherited(Property); };
  };
  p.Property(u"LetterSpacing", &G::GetLetterSpacing, &G::SetLetterSpacing)
      .Stored(spacingStored(&TRareParts::LetterSpacing, P::ipLetterSpacing));
  p.Property(u"Kerning", &G::GetKerning, &G::SetKerning).Stored(spacingStored(&TRareParts::Kerning, P::ipKerning));
  p.Property(u"WordSpacing", &G::GetWordSpacing, &G::SetWordSpacing)
      .Stored(spacingStored(&TRareParts::WordSpacing, P::ipWordSpacing));
  // Same rule as the spacing lengths, written out directly for the baseline shift.
  p.Property(u"BaselineShift", &G::GetBaselineShift, &G::SetBaselineShift).Stored([](G* e) {
    return e->Part(&TRareParts::BaselineShift) && !e->IsInherited(P::ipBaselineShift);
  });
  // Stored only while a clip reference is set.
  p.Property(u"ClipURI", &G::GetClipURI, &G::SetClipURI).Stored([](G* e) { return !e->GetClipURI().empty(); });
  // Fill, stroke and font: the element's own objects (never the resolved
  // ones), while made; each leaves out what the element inherits.
  p.Property(u"Brush", &G::GetOwnBrush, &G::SetBrush).Stored([](G* e) { return e->PeekOwnBrush() != nullptr; });
  // The getter reads the raw field, not a resolved color. It is stored when non-zero and the
  // element's own.
  p.Property(
       u"Color", [](G* e) { return e->FColor; }, &G::SetColor)
      .Stored([](G* e) { return e->FColor != TSVGColor(0) && !e->IsInherited(P::ipColor); });
  // The font is stored whenever the element has made its own font part. Inheritance is not checked
  // here.
  p.Property(u"Font", &G::GetOwnFont, &G::SetFont).Stored([](G* e) { return e->Part(&TParts::Font) != nullptr; });
  // An opacity of 1 is left out, as is one the element inherits.
  p.Property(
       u"Opacity", [](G* e) { return e->FOpacity; }, &G::SetOpacity)
      .Stored([](G* e) { return e->FOpacity != 1 && !e->IsInherited(P::ipOpacity); });
  // The unit is stored only when it is not suNone.
  p.Property(u"OpacityPreferredUnit", &G::GetOpacityPreferredUnit, &G::SetOpacityPreferredUnit)
      .Default(TSVGUnit::suNone);
  // Stored only while enabled and not inherited.
  p.Property(
       u"EnableBackground", [](G* e) { return e->FEnableBackground; }, &G::SetEnableBackground)
      .Stored([](G* e) { return e->FEnableBackground && !e->IsInherited(P::ipEnableBackground); });
  // Like Brush: written only when the element has made its own pen.
  p.Property(u"Pen", &G::GetOwnPen, &G::SetPen).Stored([](G* e) { return e->PeekOwnPen() != nullptr; });
  // The ids the element names.
  auto reference = [&p](const char16_t* Name, String TReferences::*Field, void (G::*Set)(const String&), P Property) {
    // The getter gives "" while the references block has not been made. Stored needs the block, a
    // non-empty id, and the property not being inherited.
    p.Property(
         Name,
         [Field](G* e) {
           const TReferences* references = e->PeekReferences();
           return references ? references->*Field : String();
         },
         Set)
        .Stored([Field, Property](G* e) {
          const TReferences* references = e->PeekReferences();
          return references && !(references->*Field).empty() && !e->IsInherited(Property);
        });
  };
  // Each marker and filter reference is paired with the presentation property whose inheritance
  // hides it.
  reference(u"FilterURI", &TReferences::Filter, &G::SetFilterURI, P::ipFilter);
  reference(u"MarkerStartURI", &TReferences::MarkerStart, &G::SetMarkerStartURI, P::ipMarkerStart);
  reference(u"MarkerMidURI", &TReferences::MarkerMid, &G::SetMarkerMidURI, P::ipMarkerMid);
  reference(u"MarkerEndURI", &TReferences::MarkerEnd, &G::SetMarkerEndURI, P::ipMarkerEnd);
  // The mask, kept as text.
  p.Property(u"Mask", &G::GetMask, &G::SetMask).Stored([](G* e) { return !e->GetMask().empty(); });
  // The keyword properties, as their rows publish them: the own value,
  // left out at the row's default and while inherited (visibility while
  // both display and visibility are).
  for (const TSVGPresentationProperty* row : SVGKeywordProperties()) {
    // Rows with no published name stay out of the stream.
    if (!row->PublishedName) continue;
    // Visibility uses the same two-flag rule as hiddenStored in DefineProperties, so an element
    // hidden only through display still writes its visibility.
    const bool visible = row->Property == P::ipVisibility;
    // Values travel widened to int64 and are narrowed to int32 on the way back into the row. Type
    // information is passed only when the row has one.
    p.OrdinalProperty(
         row->PublishedName, row->PublishedType ? &row->PublishedType() : nullptr,
         [row](G* e) { return int64_t(row->Field(*e)); }, [row](G* e, int64_t v) { row->Set(*e, int32_t(v)); })
        .Default(row->Default)
        .Stored([row, visible](G* e) {
          if (visible) return !(e->IsInherited(P::ipVisibility) && e->IsInherited(P::ipDisplay));
          return !e->IsInherited(row->Property);
        });
  }
  // The transform, exactly.
  p.Property(
       u"TransformMatrix", [](G* e) { return e->FTransform ? SVGExactTransform(*e->FTransform) : String(); },
       &G::SetTransformMatrix)
      .Stored([](G* e) { return e->FTransform != nullptr; });
  // What the cascade keeps beside the properties: a fill or stroke of
  // currentColor, and the offsets of clip.
  p.Property(
       u"FillCurrentColor", [](G* e) { return bool(e->FFillCurrentColor); },
       [](G* e, bool v) { e->FFillCurrentColor = v; })
      .Default(false);
  // Stored only while true, like FillCurrentColor.
  p.Property(
       u"StrokeCurrentColor", [](G* e) { return bool(e->FStrokeCurrentColor); },
       [](G* e, bool v) { e->FStrokeCurrentColor = v; })
      .Default(false);
  p.Property(
       u"ClipOffsets",
       [](G* e) {
         // Written as four exact numbers separated by spaces, in the order Left, Top, Right,
         // Bottom.
         const System::TRectF& r = e->GetClipOffsets();
         return SVGExactNumber(r.Left) + u" " + SVGExactNumber(r.Top) + u" " + SVGExactNumber(r.Right) + u" " +
                SVGExactNumber(r.Bottom);
       },
       [](G* e, const String& v) {
         // Text is applied only when exactly four numbers come back. Change is raised only when
         // SetClipOffsets returns true.
         const std::vector<float> n = ParseNumbers(v, {0, 0, 0, 0});
         if (n.size() == 4 && e->SetClipOffsets(System::TRectF(n[0], n[1], n[2], n[3]))) e->Change(e);
       })
      .Stored([](G* e) { return !(e->GetClipOffsets() == System::TRectF()); });
}

// A group publishes the shared geometry under the usual names: numbers as X..Height, length
// objects as Xu..HeightU.
void TSVGGroup::DeclarePublished(System::TPublished<TSVGGroup>& p) {
  SVGPublishGeometry(p, {u"X", u"Y", u"Width", u"Height"}, {u"Xu", u"Yu", u"WidthU", u"HeightU"});
}

// The reference is stored only while non-empty.
void TSVGALinkElement::DeclarePublished(System::TPublished<TSVGALinkElement>& p) {
  p.Property(u"Reference", &TSVGALinkElement::GetReference, &TSVGALinkElement::SetReference)
      .Stored([](TSVGALinkElement* e) { return !e->GetReference().empty(); });
  // Whether the reference is a file or address rather than an id.
  p.Property(
       u"External", [](TSVGALinkElement* e) { return e->FExternal; },
       [](TSVGALinkElement* e, bool v) { e->FExternal = v; })
      .Default(false);
  // The cursor again, with the link's own default (the hand point).
  p.OrdinalProperty(
       u"Cursor", nullptr, [](TSVGALinkElement* e) { return int64_t(e->GetCursor()); },
       [](TSVGALinkElement* e, int64_t v) { e->SetCursor(System::TCursor(v)); })
      .Default(System::crHandPoint)
      .Stored([](TSVGALinkElement* e) { return !e->IsInherited(P::ipCursor); });
}

// Units are left out at user-space-on-use.
void TSVGClipPath::DeclarePublished(System::TPublished<TSVGClipPath>& p) {
  p.Property(u"Units", &TSVGClipPath::GetUnits, &TSVGClipPath::SetUnits)
      .Default(TSVGCoordinateSystemUnit::csuUserSpaceOnUse);
}

// The viewport rectangle is published through the shared geometry helper.
void TSVGCustomViewBox::DeclarePublished(System::TPublished<TSVGCustomViewBox>& p) {
  using V = TSVGCustomViewBox;
  // Every viewport's own rectangle (a marker's and a pattern's bounds too).
  SVGPublishGeometry(p, {u"X", u"Y", u"Width", u"Height"}, {u"Xu", u"Yu", u"WidthU", u"HeightU"});
  p.Property(u"AspectRatio", &V::GetAspectRatio, &V::SetAspectRatio);
  // The view box is written only while it has been given.
  p.Property(u"ViewBox", &V::GetViewBox, &V::SetViewBox).Stored([](V* e) { return e->FViewBox->GetSpecified(); });
  // Overflow again, with the viewport's own default (hidden): a visible
  // one is written here.
  p.Property(u"Overflow", &V::IsOverflow, &V::SetOverflow).Default(false).Stored([](V* e) {
    // Stored whenever the element's own, whichever value it has.
    return !e->IsInherited(P::ipOverflow);
  });
}

// A gradient reference is stored only while FHref is non-empty.
void TSVGCustomGradient::DeclarePublished(System::TPublished<TSVGCustomGradient>& p) {
  using C = TSVGCustomGradient;
  p.Property(u"Reference", &C::GetHref, &C::SetHref).Stored([](C* e) { return !e->FHref.empty(); });
  // Writing csuNone clears the gaUnits bit and resets the flag to bounding-box units. Any other
  // value goes through SetBoundingBoxUnits.
  p.Property(
       u"Units", [](C* e) { return UnitsOf(e->FSpecified & gaUnits, e->FBoundingBoxUnits); },
       [](C* e, TSVGCoordinateSystemUnit v) {
         if (v == TSVGCoordinateSystemUnit::csuNone) {
           e->FSpecified &= ~uint32_t(gaUnits);
           e->FBoundingBoxUnits = true;
         } else {
           e->SetBoundingBoxUnits(v == TSVGCoordinateSystemUnit::csuObjectBoundingBox);
         }
       })
      .Default(TSVGCoordinateSystemUnit::csuNone);
  // The published spread sits one past the spread method, leaving gsNone for "not given". A method
  // of ordinal 2 reads as spread ordinal 3 and is set back as 3 - 1.
  p.Property(
       u"Spread",
       [](C* e) {
         return (e->FSpecified & gaSpread) ? TSVGGradientSpread(int(e->FSpreadMethod) + 1) : TSVGGradientSpread::gsNone;
       },
       [](C* e, TSVGGradientSpread v) {
         if (v == TSVGGradientSpread::gsNone) {
           e->FSpecified &= ~uint32_t(gaSpread);
           e->FSpreadMethod = TSVGSpreadMethod::smPad;
         } else {
           e->SetSpreadMethod(TSVGSpreadMethod(int(v) - 1));
         }
       })
      .Default(TSVGGradientSpread::gsNone);
  // The gradient transform is stored by its gaTransform bit.
  PublishServerTransform(p, u"GradientTransformMatrix", &C::FSpecified, gaTransform, &C::FGradientTransform,
                         &C::SetGradientTransform);
}

// A coordinate of a gradient, by its bit.
#define KX_SERVER_COORDINATE(Class, Name, Field, Bit)                                                            \
  p.Property(                                                                                                    \
       Name, [](Class* e) { return ServerCoordinateText(e->Field, Bit, e->FSpecified, e->FPercent); },           \
       [](Class* e, const String& v) { SetServerCoordinateText(v, e->Field, Bit, e->FSpecified, e->FPercent); }) \
      .Stored([](Class* e) { return (e->FSpecified & Bit) != 0; })

// Each coordinate is text, stored by its own bit and kept as a percentage where its Percent bit is
// set.
void TSVGLinearGradient::DeclarePublished(System::TPublished<TSVGLinearGradient>& p) {
  KX_SERVER_COORDINATE(TSVGLinearGradient, u"X1", FX1, gaX1);
  KX_SERVER_COORDINATE(TSVGLinearGradient, u"Y1", FY1, gaY1);
  KX_SERVER_COORDINATE(TSVGLinearGradient, u"X2", FX2, gaX2);
  KX_SERVER_COORDINATE(TSVGLinearGradient, u"Y2", FY2, gaY2);
}

// The radial center, radius and focus follow the same coordinate rules as the linear ends.
void TSVGRadialGradient::DeclarePublished(System::TPublished<TSVGRadialGradient>& p) {
  KX_SERVER_COORDINATE(TSVGRadialGradient, u"CenterX", FCX, gaCX);
  KX_SERVER_COORDINATE(TSVGRadialGradient, u"CenterY", FCY, gaCY);
  KX_SERVER_COORDINATE(TSVGRadialGradient, u"Radius", FR, gaR);
  KX_SERVER_COORDINATE(TSVGRadialGradient, u"FocalX", FFX, gaFX);
  KX_SERVER_COORDINATE(TSVGRadialGradient, u"FocalY", FFY, gaFY);
}

// The tile rectangle uses the paint-server coordinate rules, so "50%" keeps 0.5 with its percent
// bit.
void TSVGPattern::DeclarePublished(System::TPublished<TSVGPattern>& p) {
  using C = TSVGPattern;
  KX_SERVER_COORDINATE(TSVGPattern, u"TileX", FTileX, paX);
  KX_SERVER_COORDINATE(TSVGPattern, u"TileY", FTileY, paY);
  KX_SERVER_COORDINATE(TSVGPattern, u"TileWidth", FTileWidth, paWidth);
  KX_SERVER_COORDINATE(TSVGPattern, u"TileHeight", FTileHeight, paHeight);
  p.Property(u"Reference", &C::GetHref, &C::SetHref).Stored([](C* e) { return !e->FHref.empty(); });
  // Writing csuNone clears the bit and puts the field back to the Default passed in: true for
  // Units, false for ContentUnits.
  auto units = [&p](const char16_t* Name, uint32_t Bit, bool C::*Field, void (C::*Set)(bool), bool Default) {
    p.Property(
         Name, [=](C* e) { return UnitsOf(e->FSpecified & Bit, e->*Field); },
         [=](C* e, TSVGCoordinateSystemUnit v) {
           if (v == TSVGCoordinateSystemUnit::csuNone) {
             e->FSpecified &= ~Bit;
             e->*Field = Default;
           } else {
             (e->*Set)(v == TSVGCoordinateSystemUnit::csuObjectBoundingBox);
           }
         })
        .Default(TSVGCoordinateSystemUnit::csuNone);
  };
  units(u"Units", paUnits, &C::FBoundingBoxUnits, &C::SetBoundingBoxUnits, true);
  units(u"ContentUnits", paContentUnits, &C::FContentBoundingBoxUnits, &C::SetContentBoundingBoxUnits, false);
  // The pattern transform is stored by its paTransform bit.
  PublishServerTransform(p, u"PatternTransformMatrix", &C::FSpecified, paTransform, &C::FPatternTransform,
                         &C::SetPatternTransform);
}

#undef KX_SERVER_COORDINATE

// The offset is stored when non-zero, the stop color when it differs from 0xFF000000u, and the
// stop opacity when not 1.
void TSVGGradientStop::DeclarePublished(System::TPublished<TSVGGradientStop>& p) {
  using C = TSVGGradientStop;
  p.Property(u"Offset", &C::GetOffset, &C::SetOffset).Stored([](C* e) { return e->FOffset != 0; });
  p.Property(u"StopColor", &C::GetStopColor, &C::SetStopColor).Stored([](C* e) {
    return e->FStopColor != 0xFF000000u;
  });
  p.Property(u"StopOpacity", &C::GetStopOpacity, &C::SetStopOpacity).Stored([](C* e) { return e->FStopOpacity != 1; });
}

// RefX, RefY, MarkerHeight and MarkerWidth are registered with a getter only.
void TSVGMarker::DeclarePublished(System::TPublished<TSVGMarker>& p) {
  using C = TSVGMarker;
  p.Property(u"AutomaticOrientation", &C::GetAutomaticOrientation, &C::SetAutomaticOrientation).Default(false);
  p.Property(u"RefX", &C::GetRefX);
  p.Property(u"RefY", &C::GetRefY);
  p.Property(u"Units", &C::GetUnits, &C::SetUnits).Default(TSVGMarkerUnit::muStrokeWidth);
  p.Property(u"MarkerHeight", &C::GetMarkerHeight);
  p.Property(u"MarkerWidth", &C::GetMarkerWidth);
  p.Property(u"Orientation", &C::GetOrientation, &C::SetOrientation).Stored([](C* e) { return e->FOrientation != 0; });
}

// Path data is stored only when the path is non-empty.
void TSVGPathElement::DeclarePublished(System::TPublished<TSVGPathElement>& p) {
  using C = TSVGPathElement;
  // The path data in the general number format, whatever the document's.
  p.Property(
       u"Data",
       [](C* e) {
         // The format string is saved, cleared for the duration of GetPathString, then restored,
         // so the stream text does not depend on the document's number format.
         const String format = e->FData.GetFormatStr();
         e->FData.SetFormatStr(String());
         String text = e->FData.GetPathString();
         e->FData.SetFormatStr(format);
         return text;
       },
       [](C* e, const String& v) { e->FData.SetPathString(System::StringView(v)); })
      .Stored([](C* e) { return !e->FData.IsEmpty(); });
  // PathLength is stored only while HasPathLength reports one.
  p.Property(
       u"PathLength", [](C* e) { return e->FPathLength; }, &C::SetPathLength)
      .Stored([](C* e) { return e->HasPathLength(); });
}

// Metadata XML is stored only while non-empty.
void TSVGMetadata::DeclarePublished(System::TPublished<TSVGMetadata>& p) {
  p.Property(u"XML", &TSVGMetadata::GetXML, &TSVGMetadata::SetXML).Stored([](TSVGMetadata* e) {
    return !e->GetXML().empty();
  });
}

// A placeholder's XML and tag are each stored only while non-empty.
void TSVGPlaceholder::DeclarePublished(System::TPublished<TSVGPlaceholder>& p) {
  using C = TSVGPlaceholder;
  p.Property(u"XML", &C::GetXML, &C::SetXML).Stored([](C* e) { return !e->GetXML().empty(); });
  // The tag the placeholder is written back under.
  p.Property(u"PlaceholderTag", &C::GetPlaceholderTag, &C::SetPlaceholderTag).Stored([](C* e) {
    return !e->GetPlaceholderTag().empty();
  });
}

}  // namespace KX_SVG_NAMESPACE
