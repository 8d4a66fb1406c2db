// The VCL side: reads by name what the FMX build wrote.
#include <gtest/gtest.h>

#include <algorithm>

#include "OptionsStream.h"
#include "platform/rtl/System.Classes.Filer.h"
#include "svg/types/KxSVGTypes.h"

using namespace KX_SVG_NAMESPACE;

namespace {

class TVclOptionsHolder : public System::TPersistent {
  KX_CLASS(TVclOptionsHolder, System::TPersistent)
public:
  static void DeclarePublished(System::TPublished<TVclOptionsHolder>& p) {
    p.Property(u"Options", &TVclOptionsHolder::GetOptions, &TVclOptionsHolder::SetOptions);
  }
  TSVGOptions GetOptions() const { return FOptions; }
  void SetOptions(TSVGOptions value) { FOptions = value; }

private:
  TSVGOptions FOptions = SVGDefaultOptions();
};

void ReadProperties(const std::vector<uint8_t>& bytes, System::TPersistent* instance) {
  auto stream = System::NewOwned<System::TPointerStream>(bytes.data(), int64_t(bytes.size()));
  auto reader = System::NewOwned<System::TReader>(stream.get(), 4096);
  while (!reader->EndOfList()) reader->ReadProperty(instance);
  reader->ReadListEnd();
}

bool Contains(const std::vector<uint8_t>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

}  // namespace

TEST(SVGCrossBuildTest, OptionsCrossByName) {
  // The same option has another ordinal in each build.
  EXPECT_EQ(CrossBuild::FmxOptionOrdinal(u"soNoOptimizeFillSimpleText"), 11);
  EXPECT_EQ(int(TSVGOption::soNoOptimizeFillSimpleText), 10);
  EXPECT_EQ(CrossBuild::FmxOptionOrdinal(u"soApplyFillRule"), 10);
  EXPECT_FALSE(System::EnumValue<TSVGOption>(u"soApplyFillRule").has_value());
  // Ordinal 11 is another option in the VCL build, and ordinal 12 none at
  // all: a set carried as bits would change or lose its members.
  EXPECT_EQ(System::EnumInfoOf<TSVGOption>().Name(11), u"soRefuseFileReferences");
  EXPECT_EQ(System::EnumInfoOf<TSVGOption>().Name(12), u"");
  EXPECT_TRUE(TSVGOptions::FromBits(uint64_t(1) << 12).Empty());

  const std::vector<uint8_t> bytes = CrossBuild::WriteFmxOptionsStream();
  // The stream holds the members by identifier.
  EXPECT_TRUE(Contains(bytes, "soApplyFillRule"));
  EXPECT_TRUE(Contains(bytes, "soNoOptimizeFillSimpleText"));

  auto holder = System::NewOwned<TVclOptionsHolder>();
  ReadProperties(bytes, holder.get());
  // soApplyFillRule is unknown here and left out; the rest arrive by name.
  EXPECT_EQ(holder->GetOptions(), (TSVGOptions{TSVGOption::soNoOptimizeFillSimpleText, TSVGOption::soApplyClipping}));
  EXPECT_EQ(holder->GetOptions().ToBits(), (uint64_t(1) << 10) | (uint64_t(1) << 3));
}

TEST(SVGCrossBuildTest, StylePropertySetStreamsAcrossBuilds) {
  auto set = System::NewOwned<TSVGStylePropertiesSet>();
  set->SetSet(TSVGStyleProperty::ipClip, true);
  int changes = 0;
  set->SetOnChange([&changes](System::TObject*) { ++changes; });
  ReadProperties(CrossBuild::WriteFmxStylePropertiesStream(), set.get());
  // Every published Boolean is written, so members the stream does not hold
  // are cleared.
  EXPECT_EQ(set->GetValue(), (TSVGStyleProperties{TSVGStyleProperty::ipFill, TSVGStyleProperty::ipStroke,
                                                  TSVGStyleProperty::ipWritingMode}));
  EXPECT_EQ(changes, 4);
}
