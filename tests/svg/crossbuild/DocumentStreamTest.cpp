// Documents written by one build and read by the other through binary
// streams: the same tree, ids and settings.
#include "DocumentStream.h"

#include <gtest/gtest.h>

#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"

using namespace KX_SVG_NAMESPACE;

namespace {

constexpr char16_t Sample[] =
    u"<svg><title>T</title><g id='outer' class='a'><g id='inner'/><defs id='d'><g id='x'/></defs></g>"
    u"<switch id='s'><g/></switch><svg id='nested'><g id='deep'/></svg></svg>";

std::string Tree(TSVGElement* E) {
  std::string s = System::StringToUTF8(E->ClassName()) + "#" + System::StringToUTF8(E->GetID());
  if (E->Count() == 0) return s;
  s += "[";
  for (int i = 0; i < E->Count(); ++i) s += (i ? " " : "") + Tree(E->GetItem(i));
  return s + "]";
}

}  // namespace

TEST(SVGCrossBuildTest, DocumentStreamsCrossBothWays) {
  const std::string expected = CrossBuild::FmxTreeOf(Sample);

  // FMX writes, VCL reads.
  const std::vector<uint8_t> fmxBytes = CrossBuild::SaveFmxDocumentStream(Sample);
  auto doc = System::NewOwned<TSVGDocument>(nullptr);
  auto stream = System::NewOwned<System::TPointerStream>(fmxBytes.data(), int64_t(fmxBytes.size()));
  doc->LoadFromBinaryStream(stream.get());
  EXPECT_EQ(Tree(doc.get()), expected);
  EXPECT_EQ(doc->GetTitle(), u"T");

  // VCL writes, FMX reads; the options of each build are stored by name.
  doc->SetOptions(doc->GetOptions().Exclude(TSVGOption::soSkipUnknownXML));
  System::TMemoryStream vclBytes;
  doc->SaveToBinaryStream(&vclBytes);
  EXPECT_EQ(CrossBuild::LoadFmxDocumentStream(
                std::vector<uint8_t>(vclBytes.Memory(), vclBytes.Memory() + vclBytes.GetSize())),
            expected);
}
