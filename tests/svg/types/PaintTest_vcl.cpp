// The paint value tests of the VCL build alone: a font takes its weight from
// the VCL font as well, and values can be owned by a graphics-layer canvas,
// which frees them, and cloned through their class reference.
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/Vcl.Graphics.h"
#include "svg/types/KxSVGTypes.h"
#include "tests/support/StringLines.h"
#include "tests/svg/types/PaintTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::LinesOf;
using System::String;
using System::TObjectPtr;

namespace {

constexpr TSVGBrushKind KindNone = SVGBrushKindNone;

TSVGPen* NewPen() { return KxTest::NewSVGPen(); }
TSVGFont* NewFont() { return KxTest::NewSVGFont(); }

}  // namespace

// ---------------------------------------------------------------------------
// TSVGFont

// The platform's VCL font tells the weight through its bold style too.
TEST(SVGFontTest, AssignFromAVclFontTakesTheWeightFromItsStyle) {
  auto vcl = System::NewOwned<Vcl::TFont>();
  vcl->SetName(u"DejaVu Serif");
  vcl->SetStyle({Vcl::TFontStyle::fsBold});
  TObjectPtr<TSVGFont> font(NewFont());
  font->Assign(vcl.get());
  EXPECT_EQ(font->GetWeight(), TSVGFontWeight::fwBold);
  EXPECT_TRUE(font->GetStyle().Contains(Vcl::TFontStyle::fsBold));
  vcl->SetStyle({});
  font->Assign(vcl.get());
  EXPECT_EQ(font->GetWeight(), TSVGFontWeight::fwNormal);
}

// ---------------------------------------------------------------------------
// Ownership

// Values made with an owner canvas are freed by it unless freed first; a
// clone has the same owner and class. The sanitizer reports a leak or a
// double free.
TEST(SVGPaintOwnershipTest, ValuesAndClonesAreFreedWithTheirCanvasInEitherOrder) {
  for (bool valuesFirst : {true, false}) {
    auto* canvas = System::New<Kx::TKxGPCanvas>(nullptr);
    auto* brush = System::New<TSVGBrush>(canvas, KindNone, 0xFF000000u);
    auto* pen = System::New<TSVGPen>(canvas, KindNone, 0xFF000000u);
    auto* font = System::New<TSVGFont>(canvas);
    brush->SetURI(u"b");
    brush->SetOpacity(0.5f);
    pen->SetCustomDashArray(u"2mm 1mm");
    pen->GetSVGDashOffset()->SetRaw(3);
    font->GetFamilies()->Add(u"DejaVu Sans");
    font->SetWeight(TSVGFontWeight::fwBold);

    auto* brushCopy = dynamic_cast<TSVGBrush*>(brush->Clone());
    auto* penCopy = dynamic_cast<TSVGPen*>(pen->Clone());
    auto* fontCopy = dynamic_cast<TSVGFont*>(font->Clone());
    ASSERT_NE(brushCopy, nullptr);
    ASSERT_NE(penCopy, nullptr);
    ASSERT_NE(fontCopy, nullptr);
    EXPECT_EQ(brushCopy->GetOwner(), canvas);
    EXPECT_EQ(brushCopy->GetURI(), u"b");
    EXPECT_EQ(brushCopy->GetOpacity(), 0.5f);
    EXPECT_EQ(penCopy->GetCustomDashArray(), u"2mm 1mm");
    EXPECT_EQ(penCopy->GetSVGDashOffset()->GetRaw(), 3.0f);
    EXPECT_NE(penCopy->GetSVGDashOffset(), pen->GetSVGDashOffset());
    EXPECT_EQ(LinesOf(fontCopy->GetFamilies()), (std::vector<String>{u"DejaVu Sans"}));
    EXPECT_EQ(fontCopy->GetWeight(), TSVGFontWeight::fwBold);

    if (valuesFirst) {
      System::Free(pen);
      System::Free(fontCopy);
      System::Free(brush);
      System::Free(penCopy);
    }
    System::Free(canvas);  // frees whatever is left
  }
}

// A clone without an owner belongs to the caller.
TEST(SVGPaintOwnershipTest, CloneWithoutOwner) {
  TObjectPtr<TSVGPen> pen(NewPen());
  pen->SetCustomDashArray(u"1 2 3");
  TObjectPtr<Kx::TKxGPGraphicsObject> copy(pen->Clone());
  auto* penCopy = dynamic_cast<TSVGPen*>(copy.get());
  ASSERT_NE(penCopy, nullptr);
  EXPECT_EQ(penCopy->GetOwner(), nullptr);
  EXPECT_EQ(penCopy->GetCustomDashArray(), u"1 2 3 1 2 3");
  EXPECT_EQ(penCopy->GetMiterLimit(), 4.0f);
}
