// The paint value tests of the FMX build alone: the font's family setter
// takes the generic families' faces, and the family is stored unless it is
// the framework's default or inherited.
#include <gtest/gtest.h>

#include "platform/gdiplus/GdiPlusInstalledFonts.h"
#include "svg/types/KxSVGTypes.h"
#include "tests/svg/types/PaintTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::TInheritAnswer;
using System::String;
using System::TObjectPtr;

namespace {

TSVGFont* NewFont() { return KxTest::NewSVGFont(); }

}  // namespace

TEST(SVGFontTest, FmxFamilyTakesTheGenericFaces) {
  struct Case {
    const char16_t* Value;
    String Stored;
  };
  const Case cases[] = {
      // The generic names reach fontconfig as its own (its configuration
      // picks the face).
      {u"SERIF", GdiPlus::Support::GenericFontFamilyFace(u"serif")},
      {u"serif", GdiPlus::Support::GenericFontFamilyFace(u"serif")},
      {u"Sans-Serif", GdiPlus::Support::GenericFontFamilyFace(u"sans-serif")},
      {u"monospace", GdiPlus::Support::GenericFontFamilyFace(u"monospace")},
      {u"cursive", GdiPlus::Support::GenericFontFamilyFace(u"cursive")},
      {u"Tahoma", u"Tahoma"},
  };
  // monospace is a fixed-pitch face of the setup's, not a proportional
  // fallback.
  const String mono = GdiPlus::Support::GenericFontFamilyFace(u"monospace");
  EXPECT_TRUE(mono == u"DejaVu Sans Mono" || mono == u"Liberation Mono" || mono == u"FreeMono")
      << System::StringToUTF8(mono);
  for (const Case& c : cases) {
    TObjectPtr<TSVGFont> font(NewFont());
    font->SetFamily(c.Value);
    EXPECT_EQ(font->GetFamily(), c.Stored) << System::StringToUTF8(c.Value);
  }
  // The family is written unless it is the framework's default or inherited.
  TObjectPtr<TSVGFont> font(NewFont());
  EXPECT_FALSE(font->IsFamilyStored());
  font->SetFamily(u"Liberation Sans");
  EXPECT_TRUE(font->IsFamilyStored());
  TInheritAnswer owner;
  owner.Inherited = {TSVGStyleProperty::ipFontFamily};
  font->SetOnIsInherited(owner.Handler());
  EXPECT_FALSE(font->IsFamilyStored());
  // A generic family in the list is always available and gives its face.
  font->GetFamilies()->SetCommaText(u"Nowhere,monospace");
  EXPECT_EQ(font->GetFamily(), mono);
}
