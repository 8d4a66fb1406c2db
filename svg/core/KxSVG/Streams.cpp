// The stream road: documents as binary property streams, and every element's
// children as the collection of items "ChildItems".
#include "common/KxCommon/FilerHelper.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Files.Internal.h"
#include "svg/core/KxSVG/GraphicElement.h"

namespace KX_SVG_NAMESPACE {

using System::String;

namespace {

constexpr char16_t ChildItemsName[] = u"ChildItems";
constexpr char16_t ElementClassName[] = u"ElementClass";
// The buffer of the readers and writers of documents.
constexpr int StreamBufferSize = 4096;

// The nesting of child items being read or written on this thread; a
// scoped count, so an exception never leaves it raised.
thread_local int ItemsDepth = 0;

class TItemsDepthGuard {
public:
  explicit TItemsDepthGuard(bool Reading) {
    if (ItemsDepth >= SVGMaxStreamDepth) {
      const String message = System::Format(SStreamTooDeep, {SVGMaxStreamDepth});
      if (Reading) throw System::EReadError(message);
      throw System::EWriteError(message);
    }
    ++ItemsDepth;
  }
  ~TItemsDepthGuard() { --ItemsDepth; }
  TItemsDepthGuard(const TItemsDepthGuard&) = delete;
  TItemsDepthGuard& operator=(const TItemsDepthGuard&) = delete;
};

}  // namespace

void TSVGElement::DefineProperties(System::TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty(
      ChildItemsName, [this](System::TReader* Reader) { ReadItems(Reader); },
      [this](System::TWriter* Writer) { WriteItems(Writer); }, Count() > 0);
}

void TSVGElement::WriteItems(System::TWriter* Writer) {
  TItemsDepthGuard depth(false);
  Writer->WriteValue(System::TValueType::vaCollection);
  System::TScopeExit listEnd([Writer] { Writer->WriteListEnd(); });
  for (int i = 0; i < Count(); ++i) {
    TSVGElement* child = GetItem(i);
    Writer->WriteListBegin();
    Writer->WritePropName(ElementClassName);
    Writer->WriteString(child->ClassName());
    {
      child->FElementState.Include(TSVGElementStateFlag::esWriting);
      System::TScopeExit written([child] { child->FElementState.Exclude(TSVGElementStateFlag::esWriting); });
      Writer->WriteProperties(child);
    }
    Writer->WriteListEnd();
  }
  listEnd.End();
}

void TSVGElement::ReadItems(System::TReader* Reader) {
  TItemsDepthGuard depth(true);
  GetItems()->Clear();
  if (Reader->ReadValue() != System::TValueType::vaCollection)
    throw System::EReadError(System::Format(u"Invalid property value: %s", {String(ChildItemsName)}));
  TSVGDocument* owner = dynamic_cast<TSVGDocument*>(this);
  if (!owner) owner = GetOwner();
  while (!Reader->EndOfList()) {
    Reader->ReadListBegin();
    Reader->ReadStr();  // "ElementClass"
    TSVGElementClass cls = FindSVGClass(Reader->ReadString());
    System::TObjectPtr<TSVGElement> created(cls->Create(owner));
    created->FElementState.Include(TSVGElementStateFlag::esReading);
    Add(created.get());
    TSVGElement* child = created.release();
    {
      TSVGUpdateScope update(child);
      System::TScopeExit read([child] { child->FElementState.Exclude(TSVGElementStateFlag::esReading); });
      while (!Reader->EndOfList()) Reader->ReadProperty(child);
      read.End();
      update.End();
    }
    Reader->ReadListEnd();
  }
  Reader->ReadListEnd();
}

void TSVGDocument::SaveToBinaryStream(System::TStream* Stream) {
  FElementState.Include(TSVGElementStateFlag::esWriting);
  System::TScopeExit written([this] { FElementState.Exclude(TSVGElementStateFlag::esWriting); });
  auto writer = System::NewOwned<System::TWriter>(Stream, StreamBufferSize);
  Kx::TWriterHelper::WriteRootPersistent(writer.get(), this);
}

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

void TSVGDocument::SaveToBinaryFile(const String& FileName) {
  System::TMemoryStream stream;
  SaveToBinaryStream(&stream);
  ReplaceFileContent(FileName,
                     std::string_view(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize())));
}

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
  if (Reader->NextValue() == System::TValueType::vaList) {
    Reader->ReadListBegin();
    TSVGStyleProperties value;
    while (!Reader->EndOfList()) {
      const int32_t ordinal = Reader->ReadInteger();
      if (ordinal >= 0 && std::size_t(ordinal) < SVGEnumCount<TSVGStyleProperty>)
        value.Include(TSVGStyleProperty(ordinal));
    }
    Reader->ReadListEnd();
    Properties->SetValue(value);
  } else {
    // The text names real properties only: the placeholder member stays
    // as it was.
    const bool none = Properties->GetSet(TSVGStyleProperty::ipNone);
    Properties->FromString(Reader->ReadString());
    if (none) Properties->SetSet(TSVGStyleProperty::ipNone, true);
  }
}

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

void TSVGGraphicElement::DefineProperties(System::TFiler* Filer) {
  const bool optimized = GetOptions().Contains(TSVGOption::soExportOptimizedBinaryStyleProperties);
  Filer->DefineProperty(
      u"InheritedProperties", [this](System::TReader* Reader) { ReadStyleProperties(Reader, GetInherits()); },
      [this, optimized](System::TWriter* Writer) { WriteStyleProperties(Writer, FInheritsValue, optimized); },
      !(FInheritsValue == SVGDefaultInherits()));
  // The own set is written whenever the element uses it apart from its
  // parent's, empty or not (the top element's only when not empty).
  TSVGStylePropertiesSet* own = Part(&TRareParts::PreferredStyles);
  Filer->DefineProperty(
      u"PreferredStyleProperties",
      [this](System::TReader* Reader) {
        System::TObjectPtr<TSVGStylePropertiesSet> set = System::NewOwned<TSVGStylePropertiesSet>();
        ReadStyleProperties(Reader, set.get());
        SetPreferredStyles(set.get());
      },
      [own, optimized](System::TWriter* Writer) { WriteStyleProperties(Writer, own->GetValue(), optimized); },
      own && (!FParentPreferredStyles || (!GetGraphicParent() && !own->GetValue().Empty())));
  inherited::DefineProperties(Filer);
}

}  // namespace KX_SVG_NAMESPACE
