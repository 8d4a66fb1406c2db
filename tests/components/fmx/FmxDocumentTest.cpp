// The FMX document component: the FMX build's published properties and
// defaults, and a component stream round trip by class name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "components/fmx/FMX.Kx.SVGCtrls.h"
#include "platform/rtl/System.TypInfo.h"
#include "svg/core/KxSVG/Containers.h"

using namespace KxFmx;

namespace {

// A single rect with id "r" in a 40 x 20 root. The round trip looks that id up after reading,
// which shows the picture itself was rebuilt and not only the properties.
const char16_t* const OneRect =
    u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\"><rect id=\"r\" width=\"10\" "
    u"height=\"10\"/></svg>";

// Collects the UTF-8 name of every property GetPropList reports for the class, so the tests can
// look a name up with std::find.
std::vector<std::string> PublishedNames(System::TClass cls) {
  std::vector<std::string> names;
  for (const System::TPropInfo* info : System::GetPropList(cls)) names.push_back(System::StringToUTF8(info->Name));
  return names;
}

}  // namespace

TEST(FmxDocumentComponent, NewComponentHasTheFmxDefaults) {
  System::TObjectPtr<TKxFmxSVGDocument> doc = System::NewOwned<TKxFmxSVGDocument>(nullptr);
  // Comparing the packed bits checks the whole default option set at once. The two Contains checks
  // then name one option that must be in the set and one that must not.
  EXPECT_EQ(doc->GetOptions().ToBits(), 1467u);  // {0,1,3,4,5,7,8,10}
  EXPECT_TRUE(doc->GetOptions().Contains(TSVGOption::soApplyFillRule));
  EXPECT_FALSE(doc->GetOptions().Contains(TSVGOption::soNoOptimizeFillSimpleText));
  EXPECT_EQ(doc->GetDPI(), 96);
  EXPECT_FALSE(doc->GetEmbedSVGAsBinary());
}

TEST(FmxDocumentComponent, PublishesNoRenderingDefaults) {
  const std::vector<std::string> names = PublishedNames(TKxFmxSVGDocument::StaticClass());
  // Each name must be missing from the published list and each listed name below must be present;
  // streaming `<< absent` makes a failure name the property.
  for (const char* absent :
       {"DefaultColorInterpolation", "DefaultColorRendering", "DefaultShapeRendering", "DefaultTextRendering"})
    EXPECT_EQ(std::find(names.begin(), names.end(), absent), names.end()) << absent;
  for (const char* present :
       {"DefaultAspectRatio", "DPI", "EmbedSVGAsBinary", "Filename", "Lines", "Options", "PreferredLanguage"})
    EXPECT_NE(std::find(names.begin(), names.end(), present), names.end()) << present;
}

TEST(FmxDocumentComponent, StreamsByClassNameWithEachSource) {
  // Reading a component back finds its class by name through the registry, so the test stops here
  // if the name does not resolve to this class.
  ASSERT_EQ(System::GetClass(u"TKxFmxSVGDocument"), TKxFmxSVGDocument::StaticClass());
  // Both sources of the picture are written: the text in Lines, and, with EmbedSVGAsBinary set,
  // the binary form.
  for (bool embedded : {false, true}) {
    SCOPED_TRACE(embedded);
    System::TMemoryStream stream;
    {
      // The writing scope frees this owner and its child before the read, so whatever comes back
      // can only have come from the stream.
      System::TObjectPtr<System::TComponent> owner = System::NewOwned<System::TComponent>(nullptr);
      owner->SetName(u"Owner");
      // The owner owns the document, so streaming the owner writes the document as its child.
      auto* doc = System::New<TKxFmxSVGDocument>(owner.get());
      doc->SetName(u"Doc");
      doc->GetLines()->SetText(OneRect);
      doc->SetEmbedSVGAsBinary(embedded);
      doc->SetDPI(120);
      stream.WriteComponent(owner.get());
    }
    // Rewinds so ReadComponent starts at the written data and not at its end.
    stream.SetPosition(0);
    System::TObjectPtr<System::TComponent> owner = System::NewOwned<System::TComponent>(nullptr);
    stream.ReadComponent(owner.get());
    // FindComponent looks the child up by the name set before writing; dynamic_cast gives null for
    // a component of another class, which the next assertion stops on.
    auto* doc = dynamic_cast<TKxFmxSVGDocument*>(owner->FindComponent(u"Doc"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetDPI(), 120);
    EXPECT_EQ(doc->GetEmbedSVGAsBinary(), embedded);
    // Embedded binary reads back with Lines empty and text reads back with Lines filled; in both
    // cases the rect id must be found, so the picture came back either way.
    EXPECT_EQ(doc->GetLines()->Count() > 0, !embedded);
    // The options were never touched before writing, so they must read back as the defaults.
    EXPECT_EQ(doc->GetOptions().ToBits(), 1467u);
    EXPECT_TRUE(doc->GetSVG()->GetAllItems()->ContainsKey(u"r"));
  }
}
