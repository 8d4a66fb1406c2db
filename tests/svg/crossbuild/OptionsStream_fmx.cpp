// The FMX side: compiled with KX_FMX, so KX_SVG_NAMESPACE is KxFmx.
#include "OptionsStream.h"

#include "platform/rtl/System.Classes.Filer.h"
#include "svg/types/KxSVGTypes.h"

using namespace KX_SVG_NAMESPACE;

namespace {

// An object with a published option set, as a document component has.
class TFmxOptionsHolder : public System::TPersistent {
  KX_CLASS(TFmxOptionsHolder, System::TPersistent)
public:
  static void DeclarePublished(System::TPublished<TFmxOptionsHolder>& p) {
    p.Property(u"Options", &TFmxOptionsHolder::GetOptions, &TFmxOptionsHolder::SetOptions);
  }
  TSVGOptions GetOptions() const { return FOptions; }
  void SetOptions(TSVGOptions value) { FOptions = value; }

private:
  // No default set is given here; WriteFmxOptionsStream replaces the whole value before writing.
  TSVGOptions FOptions;
};

// Writes the published properties, then the end marker that the reader's EndOfList loop stops at.
// FlushBuffer moves the writer's buffered bytes into the stream, and the writer's scope ends
// before the memory is copied.
std::vector<uint8_t> WriteProperties(System::TPersistent* instance) {
  auto stream = System::NewOwned<System::TMemoryStream>();
  {
    auto writer = System::NewOwned<System::TWriter>(stream.get(), 4096);
    writer->WriteProperties(instance);
    writer->WriteListEnd();
    writer->FlushBuffer();
  }
  const uint8_t* bytes = stream->Memory();
  return std::vector<uint8_t>(bytes, bytes + stream->GetSize());
}

}  // namespace

namespace CrossBuild {

std::vector<uint8_t> WriteFmxOptionsStream() {
  auto holder = System::NewOwned<TFmxOptionsHolder>();
  holder->SetOptions(
      {TSVGOption::soApplyFillRule, TSVGOption::soNoOptimizeFillSimpleText, TSVGOption::soApplyClipping});
  return WriteProperties(holder.get());
}

// Every published Boolean of the set is written, so a reader clears the members this stream does
// not hold.
std::vector<uint8_t> WriteFmxStylePropertiesStream() {
  auto set = System::NewOwned<TSVGStylePropertiesSet>();
  set->SetValue({TSVGStyleProperty::ipFill, TSVGStyleProperty::ipStroke, TSVGStyleProperty::ipWritingMode});
  return WriteProperties(set.get());
}

// Gives -1 for a name this build's enumeration lacks. The tests compare the result with the other
// build's ordinals.
int FmxOptionOrdinal(const std::u16string& name) {
  auto option = System::EnumValue<TSVGOption>(name);
  return option ? int(*option) : -1;
}

}  // namespace CrossBuild
