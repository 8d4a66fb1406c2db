#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "svg/types/KxSVGTypes.h"
#include "svg/types/KxSVGUtils.h"
#include "tests/support/PublishedProperties.h"
#include "tests/support/RootStreaming.h"
#include "tests/support/StringLines.h"
#include "tests/svg/types/PaintTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::IsStored;
using KxTest::LinesOf;
using KxTest::PublishedNames;
using KxTest::StreamInto;
using KxTest::TInheritAnswer;
using System::String;
using System::TObjectPtr;

namespace {

// The build's brush kinds and dash styles under one set of names, the plain
// values the SVG values derive from, and the values with the defaults an
// element gives them.
using TKind = TSVGBrushKind;
constexpr TKind KindNone = SVGBrushKindNone, KindSolid = SVGBrushKindSolid, KindGradient = SVGBrushKindGradient,
                KindBitmap = SVGBrushKindBitmap;
using TDash = TSVGStrokeDash;
constexpr TDash DashSolid = SVGStrokeDashSolid, DashDash = SVGStrokeDashDash, DashDot = SVGStrokeDashDot,
                DashDashDot = SVGStrokeDashDashDot, DashDashDotDot = SVGStrokeDashDashDotDot,
                DashCustom = SVGStrokeDashCustom;
using TPlainBrush = TSVGBrushBase;
using TPlainPen = TSVGPenBase;
using TPlainFont = TSVGFontBase;
using TStyle = TSVGFrameworkFontStyle;
using TStyles = TSVGFrameworkFontStyles;

TSVGBrush* NewBrush() { return KxTest::NewSVGBrush(); }
TSVGPen* NewPen() { return KxTest::NewSVGPen(); }
TSVGFont* NewFont() { return KxTest::NewSVGFont(); }

// ---------------------------------------------------------------------------
// What differs between the builds: the plain values' constructors, the name
// of the font's family, the pen's caps (one in the FMX build; start, end and
// dash cap in the VCL build), the published properties, a new font, and the
// weight a font takes from a plain one.

#if defined(KX_FMX)
TPlainBrush* NewPlainBrush() { return System::New<TPlainBrush>(KindSolid, 0xFFFFFFFFu); }
TPlainPen* NewPlainPen() { return System::New<TPlainPen>(KindSolid, 0xFF000000u); }
TPlainFont* NewPlainFont() { return System::New<TPlainFont>(); }
String FamilyOf(TSVGFont* Font) { return Font->GetFamily(); }
void SetFamilyOf(TSVGFont* Font, const String& Family) { Font->SetFamily(Family); }

using TCaps = TSVGStrokeCap;
TCaps CapsOf(TSVGPen* Pen) { return Pen->GetCap(); }
void SetCaps(TSVGPen* Pen, TCaps Caps) { Pen->SetCap(Caps); }
#else
TPlainBrush* NewPlainBrush() { return System::New<TPlainBrush>(nullptr); }
TPlainPen* NewPlainPen() { return System::New<TPlainPen>(nullptr); }
TPlainFont* NewPlainFont() { return System::New<TPlainFont>(nullptr); }
String FamilyOf(TSVGFont* Font) { return Font->GetName(); }
void SetFamilyOf(TSVGFont* Font, const String& Family) { Font->SetName(Family); }

// Start, end and dash cap.
using TCaps = std::tuple<Kx::TKxGPLineCap, Kx::TKxGPLineCap, Kx::TKxGPDashCap>;
TCaps CapsOf(TSVGPen* Pen) { return {Pen->GetStartCap(), Pen->GetEndCap(), Pen->GetDashCap()}; }
void SetCaps(TSVGPen* Pen, const TCaps& Caps) {
  Pen->SetStartCap(std::get<0>(Caps));
  Pen->SetEndCap(std::get<1>(Caps));
  Pen->SetDashCap(std::get<2>(Caps));
}
#endif

struct TBuildExpectations {
  TCaps FlatCaps;      // the caps of a cleared pen
  TCaps OtherCaps;     // caps other than flat, which Clear resets
  TCaps RoundEndCaps;  // a round cap at the end of the line, the others flat
  std::vector<String> PenProperties;
  std::vector<String> FontProperties;
  const char16_t* FamilyProperty;
  // The family and size of a new font.
  String NewFontFamily;
  float NewFontSize;
  // The weight of an SVG font of weight 800 assigned from a plain italic
  // font, and then from a plain bold one. The FMX font is the platform's
  // font, whose bold style gives the weight; the graphics layer's font
  // leaves the weight as it is (the VCL font gives it).
  TSVGFontWeight WeightFromItalicFont;
  TSVGFontWeight WeightFromBoldFont;
};

#if defined(KX_FMX)
const TBuildExpectations Expect{
    SVGStrokeCapFlat,
    SVGStrokeCapRound,
    SVGStrokeCapRound,
    {u"Kind", u"Cap", u"Join", u"Dash", u"MiterLimit", u"Color", u"Thickness", u"Opacity", u"ThicknessIsPercent",
     u"ThicknessPreferredUnit", u"URI", u"SVGDashOffset", u"CustomDashArray"},
    {u"ExtendStyles", u"SizePreferredUnit", u"FontVariant", u"Families", u"Family", u"Size", u"Style", u"Weight"},
    u"Family",
    TPlainFont().GetDefaultFamily(),
    TPlainFont::DefaultSize,
    TSVGFontWeight::fwNormal,
    TSVGFontWeight::fwBold,
};
#else
const TBuildExpectations Expect{
    {Kx::TKxGPLineCap::lcFlat, Kx::TKxGPLineCap::lcFlat, Kx::TKxGPDashCap::dcFlat},
    {Kx::TKxGPLineCap::lcRound, Kx::TKxGPLineCap::lcSquare, Kx::TKxGPDashCap::dcRound},
    {Kx::TKxGPLineCap::lcFlat, Kx::TKxGPLineCap::lcRound, Kx::TKxGPDashCap::dcFlat},
    {u"Opacity", u"ThicknessIsPercent", u"ThicknessPreferredUnit", u"SVGDashOffset", u"CustomDashArray", u"Kind",
     u"URI", u"StartCap", u"EndCap", u"DashCap", u"Join", u"Dash", u"MiterLimit", u"Color", u"Thickness"},
    {u"ExtendStyles", u"SizePreferredUnit", u"FontVariant", u"Families", u"Name", u"Size", u"Style", u"Weight"},
    u"Name",
    u"Tahoma",
    11,
    TSVGFontWeight::fw800,
    TSVGFontWeight::fw800,
};
#endif

// ---------------------------------------------------------------------------

// The dashes and offset of the base pen, in pixels.
std::vector<float> Dashes(TSVGPen* Pen) { return Pen->TSVGPenBase::GetDashArray(); }

// Counts the change notifications of a value.
template <class T>
int* CountChanges(T* Value) {
  auto* count = new int(0);
  Value->SetOnChanged([count](System::TObject*) { ++*count; });
  return count;
}

}  // namespace

// ---------------------------------------------------------------------------
// TSVGBrush

TEST(SVGBrushTest, OpacityIsClampedAndNotifiesOncePerSetting) {
  TObjectPtr<TSVGBrush> brush(NewBrush());
  std::unique_ptr<int> changes(CountChanges(brush.get()));
  EXPECT_EQ(brush->GetOpacity(), 1.0f);
  EXPECT_EQ(brush->GetDefaultOpacity(), 1.0f);

  struct Case {
    float Value;
    float Stored;
    int Changes;  // notifications of this setting
  };
  const Case cases[] = {
      {1.0f, 1.0f, 0},  // unchanged
      {1.5f, 1.0f, 1},  // differs before clamping: one change
      {-0.2f, 0.0f, 1}, {0.25f, 0.25f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1}, {0.0f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    const int before = *changes;
    brush->SetOpacity(c.Value);
    EXPECT_EQ(brush->GetOpacity(), c.Stored) << c.Value;
    EXPECT_EQ(*changes - before, c.Changes) << c.Value;
  }

  // The default opacity clamps the same way without a notification.
  const int before = *changes;
  brush->SetDefaultOpacity(7);
  EXPECT_EQ(brush->GetDefaultOpacity(), 1.0f);
  brush->SetDefaultOpacity(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(brush->GetDefaultOpacity(), 0.0f);
  brush->SetDefaultOpacity(0.4f);
  EXPECT_EQ(brush->GetDefaultOpacity(), 0.4f);
  EXPECT_EQ(*changes, before);
}

TEST(SVGBrushTest, UpdateColorOpacityPutsTheOpacityIntoTheAlphaByte) {
  struct Case {
    float Opacity;
    uint32_t Color;
  };
  const Case cases[] = {{0.5f, 0x80336699u}, {1.0f, 0xFF336699u}, {0.0f, 0x00336699u}, {0.2f, 0x33336699u}};
  for (const Case& c : cases) {
    TObjectPtr<TSVGBrush> brush(NewBrush());
    brush->SetColor(0x11336699u);
    brush->SetOpacity(c.Opacity);
    brush->UpdateColorOpacity();
    EXPECT_EQ(brush->GetColor(), c.Color) << c.Opacity;
    EXPECT_EQ(brush->GetOpacity(), c.Opacity);  // the opacity itself stays
  }
}

TEST(SVGBrushTest, KindNoneAndSolidDropTheURI) {
  TObjectPtr<TSVGBrush> brush(NewBrush());
  std::unique_ptr<int> changes(CountChanges(brush.get()));
  brush->SetURI(u"grad1");
  EXPECT_EQ(*changes, 1);
  brush->SetURI(u"grad1");
  EXPECT_EQ(*changes, 1);
  brush->SetKind(KindGradient);
  EXPECT_EQ(brush->GetURI(), u"grad1");
  brush->SetKind(KindBitmap);
  EXPECT_EQ(brush->GetURI(), u"grad1");
  brush->SetKind(KindSolid);
  EXPECT_EQ(brush->GetURI(), u"");
  brush->SetURI(u"pattern");
  brush->SetKind(KindNone);
  EXPECT_EQ(brush->GetURI(), u"");
  // Setting the kind it has keeps the URI.
  brush->SetURI(u"again");
  const int before = *changes;
  brush->SetKind(KindNone);
  EXPECT_EQ(brush->GetURI(), u"again");
  EXPECT_EQ(*changes, before);
}

TEST(SVGBrushTest, ClearGivesOpaqueBlackSolidAtTheDefaultOpacity) {
  TObjectPtr<TSVGBrush> brush(NewBrush());
  brush->SetDefaultOpacity(0.5f);
  brush->SetKind(KindGradient);
  brush->SetURI(u"g");
  brush->SetColor(0x80FF0000u);
  brush->SetOpacity(0.1f);
  brush->Clear();
  EXPECT_EQ(brush->GetColor(), 0xFF000000u);
  EXPECT_EQ(brush->GetURI(), u"");
  EXPECT_EQ(brush->GetOpacity(), 0.5f);
  EXPECT_EQ(brush->GetKind(), KindSolid);
}

TEST(SVGBrushTest, AssignCopiesBetweenSVGAndPlainBrushesBothWays) {
  TObjectPtr<TSVGBrush> src(NewBrush());
  src->SetDefaultOpacity(0.75f);
  src->SetOpacity(0.3f);
  src->SetKind(KindGradient);
  src->SetURI(u"lg");
  src->SetColor(0xFF00FF00u);

  TObjectPtr<TSVGBrush> dst(NewBrush());
  dst->Assign(src.get());
  EXPECT_EQ(dst->GetDefaultOpacity(), 0.75f);
  EXPECT_EQ(dst->GetOpacity(), 0.3f);
  EXPECT_EQ(dst->GetURI(), u"lg");
  EXPECT_EQ(dst->GetKind(), KindGradient);
  EXPECT_EQ(dst->GetColor(), 0xFF00FF00u);

  // Into a plain brush: colour and kind.
  TObjectPtr<TPlainBrush> plain(NewPlainBrush());
  plain->Assign(src.get());
  EXPECT_EQ(plain->GetColor(), 0xFF00FF00u);
  EXPECT_EQ(plain->GetKind(), KindGradient);

  // From a plain brush: its colour and kind; the SVG additions stay.
  plain->SetColor(0xFF0000FFu);
  plain->SetKind(KindBitmap);
  dst->Assign(plain.get());
  EXPECT_EQ(dst->GetColor(), 0xFF0000FFu);
  EXPECT_EQ(dst->GetKind(), KindBitmap);
  EXPECT_EQ(dst->GetOpacity(), 0.3f);
  EXPECT_EQ(dst->GetURI(), u"lg");

  // A value of another kind is refused with a conversion error.
  TObjectPtr<TSVGFont> font(NewFont());
  EXPECT_THROW(dst->Assign(font.get()), System::EConvertError);
}

TEST(SVGBrushTest, InheritQuestionsGoToTheOwner) {
  TObjectPtr<TSVGBrush> brush(NewBrush());
  EXPECT_FALSE(brush->GetParentColor());  // no handler: not inherited
  EXPECT_FALSE(brush->GetParentOpacity());
  TInheritAnswer owner;
  owner.Inherited = {TSVGStyleProperty::ipFill};
  brush->SetOnIsInherited(owner.Handler());
  EXPECT_TRUE(brush->GetParentColor());
  EXPECT_FALSE(brush->GetParentOpacity());
  EXPECT_EQ(owner.LastSender, brush.get());
  owner.Inherited = {TSVGStyleProperty::ipFillOpacity};
  EXPECT_FALSE(brush->GetParentColor());
  EXPECT_TRUE(brush->GetParentOpacity());
  EXPECT_TRUE(brush->GetIsInherited(TSVGStyleProperty::ipFillOpacity));
}

TEST(SVGBrushTest, PublishedPropertiesAndTheirStoredRules) {
  TObjectPtr<TSVGBrush> brush(NewBrush());
  EXPECT_EQ(PublishedNames(brush.get()), (std::vector<String>{u"Color", u"Opacity", u"Kind", u"URI"}));
  EXPECT_FALSE(IsStored(brush.get(), u"Color"));
  EXPECT_FALSE(IsStored(brush.get(), u"Opacity"));
  EXPECT_FALSE(IsStored(brush.get(), u"Kind"));
  brush->SetColor(0xFFFF0000u);
  brush->SetOpacity(0.5f);
  brush->SetKind(KindSolid);
  EXPECT_TRUE(IsStored(brush.get(), u"Color"));
  EXPECT_TRUE(IsStored(brush.get(), u"Opacity"));
  EXPECT_TRUE(IsStored(brush.get(), u"Kind"));
  // Inherited fill and fill-opacity are not written.
  TInheritAnswer owner;
  owner.Inherited = {TSVGStyleProperty::ipFill, TSVGStyleProperty::ipFillOpacity};
  brush->SetOnIsInherited(owner.Handler());
  EXPECT_FALSE(IsStored(brush.get(), u"Color"));
  EXPECT_FALSE(IsStored(brush.get(), u"Opacity"));
  EXPECT_TRUE(IsStored(brush.get(), u"Kind"));
}

TEST(SVGBrushTest, StreamsThroughThePublishedProperties) {
  for (TKind kind : {KindGradient, KindSolid}) {
    TObjectPtr<TSVGBrush> src(NewBrush());
    src->SetKind(kind);
    src->SetURI(u"grad \u00e9");  // a solid brush may keep the URI of its paint server
    src->SetColor(0xFF123456u);
    src->SetOpacity(0.625f);
    TObjectPtr<TSVGBrush> dst(NewBrush());
    StreamInto(src.get(), dst.get());
    EXPECT_EQ(dst->GetKind(), kind);
    EXPECT_EQ(dst->GetURI(), u"grad \u00e9");
    EXPECT_EQ(dst->GetColor(), 0xFF123456u);
    EXPECT_EQ(dst->GetOpacity(), 0.625f);
  }
}

// ---------------------------------------------------------------------------
// TSVGPen

TEST(SVGPenTest, StartsWithTheSVGInitialValues) {
  TObjectPtr<TSVGPen> pen(NewPen());
  EXPECT_EQ(pen->GetThickness(), 1.0f);
  EXPECT_EQ(pen->GetMiterLimit(), 4.0f);
  EXPECT_EQ(pen->GetOpacity(), 1.0f);
  EXPECT_EQ(pen->GetDefaultOpacity(), 1.0f);
  EXPECT_EQ(pen->GetKind(), KindNone);
  EXPECT_EQ(pen->GetDash(), DashSolid);
  ASSERT_NE(pen->GetSVGDashOffset(), nullptr);
  EXPECT_EQ(pen->GetSVGDashOffset()->GetRaw(), 0.0f);
  EXPECT_EQ(pen->GetCustomDashArray(), u"none");
  EXPECT_EQ(pen->GetDashArray(), u"none");
  EXPECT_EQ(pen->GetUnitFactors(), SVGUnitFactors);
}

TEST(SVGPenTest, CustomDashArrayReadsAndWritesDashLists) {
  struct Case {
    const char16_t* Text;
    std::vector<float> Pixels;  // the dashes in pixels
    const char16_t* ReadBack;
  };
  const Case cases[] = {
      {u"5, 10", {5, 10}, u"5 10"},
      {u"5mm 2mm", {18.9f, 7.56f}, u"5mm 2mm"},
      {u"1in,0.5in", {96, 48}, u"1in 0.5in"},
      {u"50% 25%", {0.5f, 0.25f}, u"50% 25%"},
      // An odd list is doubled; the units keep one entry per written value.
      {u"5 10 15", {5, 10, 15, 5, 10, 15}, u"5 10 15 5 10 15"},
      {u"2pt", {2.666f, 2.666f}, u"2pt 2.666"},
      // A dash too short for the format is written as its shortest dash,
      // which reads back as a dash (a "0" would be refused).
      {u"0.0001 5", {0.0001f, 5}, u"0.001 5"},
      {u"1e-20mm 1mm", {0, 3.78f}, u"0.001mm 1mm"},
  };
  for (const Case& c : cases) {
    TObjectPtr<TSVGPen> pen(NewPen());
    pen->SetCustomDashArray(c.Text);
    EXPECT_EQ(pen->GetDash(), DashCustom) << System::StringToUTF8(c.Text);
    const std::vector<float> dashes = Dashes(pen.get());
    ASSERT_EQ(dashes.size(), c.Pixels.size()) << System::StringToUTF8(c.Text);
    for (std::size_t i = 0; i < dashes.size(); ++i) EXPECT_NEAR(dashes[i], c.Pixels[i], 1e-4f);
    EXPECT_EQ(pen->GetCustomDashArray(), c.ReadBack) << System::StringToUTF8(c.Text);
    EXPECT_EQ(pen->GetDashArray(), c.ReadBack);
    // What is written reads back to the same dashes' text.
    TObjectPtr<TSVGPen> again(NewPen());
    again->SetCustomDashArray(pen->GetCustomDashArray());
    EXPECT_EQ(again->GetCustomDashArray(), c.ReadBack) << System::StringToUTF8(c.Text);
  }
}

TEST(SVGPenTest, CustomDashArrayNoneEmptyAndUnusableLists) {
  TObjectPtr<TSVGPen> pen(NewPen());
  pen->SetCustomDashArray(u"4 2");
  ASSERT_EQ(pen->GetDash(), DashCustom);

  // A list with an entry that is not positive keeps the dash style and
  // dashes it had.
  for (const char16_t* text : {u"5 0", u"-1 2", u"0"}) {
    pen->SetCustomDashArray(text);
    EXPECT_EQ(pen->GetDash(), DashCustom) << System::StringToUTF8(text);
    EXPECT_EQ(Dashes(pen.get()), (std::vector<float>{4, 2}));
  }
  // A rejected list leaves the units the dashes are written in as well.
  pen->SetCustomDashArray(u"5mm 2mm");
  pen->SetCustomDashArray(u"3px 0");
  EXPECT_EQ(pen->GetCustomDashArray(), u"5mm 2mm");
  EXPECT_EQ(pen->GetDashArrayPreferredUnits(), (TSVGUnits{TSVGUnit::suMillimeters, TSVGUnit::suMillimeters}));
  // "none", an empty text and a list without values make it solid.
  for (const char16_t* text : {u"none", u"", u" , "}) {
    pen->SetCustomDashArray(u"4 2");
    pen->SetCustomDashArray(text);
    EXPECT_EQ(pen->GetDash(), DashSolid) << System::StringToUTF8(text);
    EXPECT_EQ(pen->GetCustomDashArray(), u"none");
    EXPECT_TRUE(pen->GetDashArrayPreferredUnits().empty());
  }
}

TEST(SVGPenTest, CustomDashArrayUsesTheOwnersUnitFactorsAndTheDashOffset) {
  TObjectPtr<TSVGPen> pen(NewPen());
  pen->SetOnUnitFactors(
      [](System::TObject*, TSVGUnitFactors& Factors) { Factors[std::size_t(TSVGUnit::suFontSize)] = 16; });
  pen->GetSVGDashOffset()->SetRaw(3);
  pen->SetCustomDashArray(u"1em 0.5em");
  EXPECT_EQ(Dashes(pen.get()), (std::vector<float>{16, 8}));
  EXPECT_EQ(pen->GetDashOffset(), 3.0f);
  EXPECT_EQ(pen->GetCustomDashArray(), u"1em 0.5em");
  EXPECT_EQ(pen->GetDashArrayPreferredUnits(), (TSVGUnits{TSVGUnit::suFontSize, TSVGUnit::suFontSize}));
  EXPECT_EQ(pen->GetDashArrayIsPercent(), (std::vector<bool>{false, false}));
}

TEST(SVGPenTest, GetDashArrayWritesTheStandardStylesInMultiplesOfTheThickness) {
  struct Case {
    TDash Dash;
    float Thickness;
    const char16_t* Text;
  };
  const Case cases[] = {
      {DashSolid, 2, u"none"},
      {DashDash, 2, u"6 2"},
      {DashDot, 2, u"2 2"},
      {DashDashDot, 2, u"6 2 2 2"},
      {DashDashDotDot, 2, u"6 2 2 2 2 2"},
      {DashDot, 1.5f, u"1.5 1.5"},
      {DashDash, 1.1f, u"3.3 1.1"},
      {DashDot, 0.333f, u"0.33 0.33"},
  };
  for (const Case& c : cases) {
    TObjectPtr<TSVGPen> pen(NewPen());
    pen->SetThickness(c.Thickness);
    pen->SetDash(c.Dash);
    EXPECT_EQ(pen->GetDashArray(), c.Text) << int(c.Dash) << " " << c.Thickness;
  }
}

TEST(SVGPenTest, OpacityKindURIAndColorOpacity) {
  TObjectPtr<TSVGPen> pen(NewPen());
  std::unique_ptr<int> changes(CountChanges(pen.get()));
  pen->SetOpacity(2);
  EXPECT_EQ(pen->GetOpacity(), 1.0f);
  EXPECT_EQ(*changes, 1);
  pen->SetOpacity(-1);
  EXPECT_EQ(pen->GetOpacity(), 0.0f);
  pen->SetOpacity(0.5f);
  pen->SetColor(0xFF336699u);
  pen->UpdateColorOpacity();
  EXPECT_EQ(pen->GetColor(), 0x80336699u);
  pen->SetURI(u"g");
  pen->SetKind(KindGradient);
  EXPECT_EQ(pen->GetURI(), u"g");
  pen->SetKind(KindSolid);
  EXPECT_EQ(pen->GetURI(), u"");
}

TEST(SVGPenTest, TheDashOffsetIsOwnedAndItsChangesAreThePens) {
  TObjectPtr<TSVGPen> pen(NewPen());
  std::unique_ptr<int> changes(CountChanges(pen.get()));
  pen->GetSVGDashOffset()->SetRaw(2);
  EXPECT_EQ(*changes, 1);
  // The setter assigns: the pen keeps its own length.
  auto other = System::NewOwned<TSVGLength>(5.0f, false, TSVGUnit::suMillimeters);
  TSVGLength* own = pen->GetSVGDashOffset();
  pen->SetSVGDashOffset(other.get());
  EXPECT_EQ(pen->GetSVGDashOffset(), own);
  EXPECT_EQ(own->GetRaw(), 5.0f);
  EXPECT_EQ(own->GetUnit(), TSVGUnit::suMillimeters);
  EXPECT_EQ(*changes, 2);
  other->SetRaw(9);
  EXPECT_EQ(own->GetRaw(), 5.0f);
  // Nothing to assign is an error, not a crash.
  EXPECT_THROW(pen->SetSVGDashOffset(nullptr), System::EConvertError);
}

// A pen makes its dash offset when it is first asked for; until then every
// operation answers and signals as it does with the default offset made.
TEST(SVGPenTest, AnOffsetNotYetMadeActsAsTheDefaultOne) {
  struct Case {
    const char* Name;
    std::function<void(TSVGPen* Pen, TSVGPen* Other)> Run;
  };
  const Case cases[] = {
      {"assign from a pen without one", [](TSVGPen* Pen, TSVGPen* Other) { Pen->Assign(Other); }},
      {"clear", [](TSVGPen* Pen, TSVGPen*) { Pen->Clear(); }},
      {"dash list", [](TSVGPen* Pen, TSVGPen*) { Pen->SetCustomDashArray(u"2 1"); }},
      {"nothing", [](TSVGPen*, TSVGPen*) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto run = [&](bool Made) {
      TObjectPtr<TSVGPen> pen(NewPen()), other(NewPen());
      if (Made) pen->GetSVGDashOffset();
      std::unique_ptr<int> changes(CountChanges(pen.get()));
      c.Run(pen.get(), other.get());
      const bool stored = IsStored(pen.get(), u"SVGDashOffset");
      return std::make_tuple(*changes, stored, pen->GetDashOffset(), pen->GetCustomDashArray(),
                             pen->GetSVGDashOffset()->GetRaw(), pen->GetSVGDashOffset()->GetValue());
    };
    EXPECT_EQ(run(false), run(true));
  }
  // An offset made later still belongs to the pen: its changes are the pen's.
  TObjectPtr<TSVGPen> pen(NewPen());
  std::unique_ptr<int> changes(CountChanges(pen.get()));
  pen->GetSVGDashOffset()->SetRaw(3);
  EXPECT_EQ(*changes, 1);
}

TEST(SVGPenTest, ClearResetsEveryStrokeSetting) {
  TObjectPtr<TSVGPen> pen(NewPen());
  pen->SetDefaultOpacity(0.8f);
  pen->SetKind(KindGradient);
  pen->SetURI(u"g");
  pen->SetColor(0xFFFF0000u);
  pen->SetThickness(3);
  pen->SetThicknessIsPercent(true);
  pen->SetThicknessPreferredUnit(TSVGUnit::suPercent);
  pen->GetSVGDashOffset()->SetRaw(4);
  pen->SetCustomDashArray(u"2mm 50%");
  pen->SetMiterLimit(9);
  pen->SetOpacity(0.2f);
  SetCaps(pen.get(), Expect.OtherCaps);
  pen->SetJoin(SVGStrokeJoinBevel);
  pen->Clear();

  EXPECT_EQ(pen->GetKind(), KindNone);
  EXPECT_EQ(pen->GetURI(), u"");
  EXPECT_EQ(pen->GetColor(), 0xFF000000u);
  EXPECT_EQ(pen->GetDash(), DashSolid);
  EXPECT_EQ(pen->GetDashOffset(), 0.0f);
  EXPECT_EQ(pen->GetThickness(), 1.0f);
  EXPECT_FALSE(pen->GetThicknessIsPercent());
  EXPECT_EQ(pen->GetThicknessPreferredUnit(), TSVGUnit::suNone);
  EXPECT_EQ(pen->GetSVGDashOffset()->GetRaw(), 0.0f);
  EXPECT_TRUE(pen->GetDashArrayIsPercent().empty());
  EXPECT_TRUE(pen->GetDashArrayPreferredUnits().empty());
  EXPECT_EQ(pen->GetMiterLimit(), 4.0f);
  EXPECT_EQ(pen->GetOpacity(), 0.8f);
  EXPECT_EQ(CapsOf(pen.get()), Expect.FlatCaps);
  EXPECT_EQ(pen->GetJoin(), SVGStrokeJoinMiter);
}

TEST(SVGPenTest, AssignCopiesBetweenSVGAndPlainPensBothWays) {
  TObjectPtr<TSVGPen> src(NewPen());
  src->SetDefaultOpacity(0.6f);
  src->SetOpacity(0.4f);
  src->SetKind(KindGradient);
  src->SetURI(u"stroke");
  src->SetThickness(2);
  src->SetThicknessIsPercent(true);
  src->SetThicknessPreferredUnit(TSVGUnit::suPercent);
  src->GetSVGDashOffset()->Initialize(1, false, TSVGUnit::suMillimeters);
  src->SetCustomDashArray(u"5mm 10%");

  TObjectPtr<TSVGPen> dst(NewPen());
  dst->Assign(src.get());
  EXPECT_EQ(dst->GetDefaultOpacity(), 0.6f);
  EXPECT_EQ(dst->GetOpacity(), 0.4f);
  EXPECT_EQ(dst->GetURI(), u"stroke");
  EXPECT_EQ(dst->GetKind(), KindGradient);
  EXPECT_EQ(dst->GetThickness(), 2.0f);
  EXPECT_TRUE(dst->GetThicknessIsPercent());
  EXPECT_EQ(dst->GetThicknessPreferredUnit(), TSVGUnit::suPercent);
  EXPECT_NE(dst->GetSVGDashOffset(), src->GetSVGDashOffset());
  EXPECT_EQ(dst->GetSVGDashOffset()->GetUnit(), TSVGUnit::suMillimeters);
  EXPECT_EQ(dst->GetDashArrayIsPercent(), (std::vector<bool>{false, true}));
  EXPECT_EQ(dst->GetCustomDashArray(), u"5mm 10%");
  // The copy is independent of the source.
  src->GetSVGDashOffset()->SetRaw(7);
  src->SetCustomDashArray(u"none");
  EXPECT_EQ(dst->GetSVGDashOffset()->GetRaw(), 1.0f);
  EXPECT_EQ(dst->GetCustomDashArray(), u"5mm 10%");

  // Into a plain pen: the stroke settings, dashes in pixels.
  TObjectPtr<TPlainPen> plain(NewPlainPen());
  plain->Assign(dst.get());
  EXPECT_EQ(plain->GetThickness(), 2.0f);
  EXPECT_EQ(plain->GetDash(), DashCustom);
  EXPECT_EQ(plain->GetDashArray().size(), 2u);

  // From a plain pen: its settings; the SVG additions stay.
  plain->SetThickness(5);
  plain->SetDash(DashDot);
  dst->Assign(plain.get());
  EXPECT_EQ(dst->GetThickness(), 5.0f);
  EXPECT_EQ(dst->GetDash(), DashDot);
  EXPECT_EQ(dst->GetURI(), u"stroke");
  EXPECT_EQ(dst->GetOpacity(), 0.4f);
  EXPECT_EQ(dst->GetDashArray(), u"5 5");
}

TEST(SVGPaintTest, ServerReferencesCopyClearAndChangeOnce) {
  // The same for the fill and the stroke: set, copied, replaced, emptied.
  TObjectPtr<TSVGBrush> brush(NewBrush()), brushCopy(NewBrush());
  TObjectPtr<TSVGPen> pen(NewPen()), penCopy(NewPen());
  int changes = 0;
  brush->SetOnChanged([&](System::TObject*) { ++changes; });
  pen->SetOnChanged([&](System::TObject*) { ++changes; });
  EXPECT_EQ(brush->GetURI(), u"");
  EXPECT_EQ(pen->GetURI(), u"");
  brush->SetKind(KindGradient);
  pen->SetKind(KindGradient);
  changes = 0;
  brush->SetURI(u"g1");
  pen->SetURI(u"g1");
  brush->SetURI(u"g1");  // the same text: no change
  pen->SetURI(u"g1");
  EXPECT_EQ(changes, 2);
  brushCopy->Assign(brush.get());
  penCopy->Assign(pen.get());
  brush->SetURI(u"g2");
  pen->SetURI(u"g2");
  EXPECT_EQ(brushCopy->GetURI(), u"g1");
  EXPECT_EQ(penCopy->GetURI(), u"g1");
  EXPECT_EQ(brush->GetURI(), u"g2");
  changes = 0;
  brush->SetURI(u"");
  pen->SetURI(u"");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(brush->GetURI(), u"");
  // Solid paint drops the reference; a copy from a paint without one empties it.
  brushCopy->SetKind(KindSolid);
  EXPECT_EQ(brushCopy->GetURI(), u"");
  penCopy->Assign(pen.get());
  EXPECT_EQ(penCopy->GetURI(), u"");
  brush->SetURI(u"g3");
  brush->Assign(brush.get());
  EXPECT_EQ(brush->GetURI(), u"g3");
}

// An owner link of a test: inherits what its set holds and measures em
// with its own size.
struct TLinkOwner final : TSVGPaintOwner {
  TSVGStyleProperties Inherited;
  float Em = 1;
  bool PaintIsInherited(TSVGStyleProperty aProperty) override { return Inherited.Contains(aProperty); }
  void PaintUnitFactors(TSVGUnitFactors& Factors) override { Factors[std::size_t(TSVGUnit::suFontSize)] = Em; }
};

float EmOf(TSVGPen* Pen) { return Pen->GetUnitFactors()[std::size_t(TSVGUnit::suFontSize)]; }

TEST(SVGPaintTest, TheOwnerLinkAnswersWhileNoHandlerIsSet) {
  using P = TSVGStyleProperty;
  TLinkOwner owner;
  owner.Inherited = {P::ipFill, P::ipStroke};
  owner.Em = 10;
  TObjectPtr<TSVGBrush> brush(NewBrush());
  TObjectPtr<TSVGPen> pen(NewPen());
  brush->SetPaintOwner(&owner);
  pen->SetPaintOwner(&owner);
  EXPECT_TRUE(brush->GetParentColor());
  EXPECT_FALSE(brush->GetParentOpacity());
  EXPECT_TRUE(pen->GetParentColor());
  EXPECT_FALSE(pen->GetParentThickness());
  EXPECT_EQ(EmOf(pen.get()), 10.0f);
  pen->SetCustomDashArray(u"1em 2em");
  EXPECT_EQ(Dashes(pen.get()), (std::vector<float>{10, 20}));
  // The link is no handler.
  EXPECT_FALSE(brush->GetOnIsInherited());
  EXPECT_FALSE(pen->GetOnIsInherited());
  EXPECT_FALSE(pen->GetOnUnitFactors());

  // A handler answers before the link, each question on its own: the pen's
  // factors still come from the link while only its inherit handler is set.
  TInheritAnswer handler;
  handler.Inherited = {P::ipFillOpacity, P::ipStrokeOpacity};
  brush->SetOnIsInherited(handler.Handler());
  pen->SetOnIsInherited(handler.Handler());
  EXPECT_FALSE(brush->GetParentColor());
  EXPECT_TRUE(brush->GetParentOpacity());
  EXPECT_FALSE(pen->GetParentColor());
  EXPECT_TRUE(pen->GetParentOpacity());
  EXPECT_EQ(handler.LastSender, pen.get());
  EXPECT_EQ(EmOf(pen.get()), 10.0f);
  pen->SetOnUnitFactors(
      [](System::TObject*, TSVGUnitFactors& Factors) { Factors[std::size_t(TSVGUnit::suFontSize)] = 3; });
  EXPECT_EQ(EmOf(pen.get()), 3.0f);
  EXPECT_TRUE(brush->GetOnIsInherited());
  EXPECT_TRUE(pen->GetOnUnitFactors());

  // Taking the handlers away gives the questions back to the link.
  brush->SetOnIsInherited(nullptr);
  pen->SetOnIsInherited(nullptr);
  pen->SetOnUnitFactors(nullptr);
  EXPECT_TRUE(brush->GetParentColor());
  EXPECT_TRUE(pen->GetParentColor());
  EXPECT_EQ(EmOf(pen.get()), 10.0f);

  // Copies keep their own owner: the link and the handlers are not copied.
  TObjectPtr<TSVGBrush> brushCopy(NewBrush());
  TObjectPtr<TSVGPen> penCopy(NewPen());
  brush->SetOnIsInherited(handler.Handler());
  pen->SetOnIsInherited(handler.Handler());
  brushCopy->Assign(brush.get());
  penCopy->Assign(pen.get());
  EXPECT_EQ(brushCopy->GetPaintOwner(), nullptr);
  EXPECT_EQ(penCopy->GetPaintOwner(), nullptr);
  EXPECT_FALSE(brushCopy->GetOnIsInherited());
  EXPECT_FALSE(penCopy->GetOnIsInherited());
  EXPECT_FALSE(brushCopy->GetParentOpacity());
  EXPECT_FALSE(penCopy->GetParentColor());
  EXPECT_EQ(EmOf(penCopy.get()), SVGUnitFactors[std::size_t(TSVGUnit::suFontSize)]);
  // The same pixels, written back with the copy's own factors (em 1).
  EXPECT_EQ(Dashes(penCopy.get()), (std::vector<float>{10, 20}));
  EXPECT_EQ(penCopy->GetCustomDashArray(), u"10em 20em");
}

TEST(SVGPenTest, DashUnitsFollowEveryAssignmentAndClear) {
  // A solid pen keeps no units; a pen with dashes keeps them until it is
  // cleared, made solid or given another pen's (none included).
  TObjectPtr<TSVGPen> plain(NewPen());
  TObjectPtr<TSVGPen> dashed(NewPen());
  dashed->SetCustomDashArray(u"2mm 3%");
  const std::vector<bool> percent{false, true};
  const TSVGUnits units{TSVGUnit::suMillimeters, TSVGUnit::suPercent};
  ASSERT_EQ(dashed->GetDashArrayIsPercent(), percent);
  ASSERT_EQ(dashed->GetDashArrayPreferredUnits(), units);

  TObjectPtr<TSVGPen> copy(NewPen());
  copy->Assign(dashed.get());
  EXPECT_EQ(copy->GetDashArrayPreferredUnits(), units);
  copy->Assign(plain.get());
  EXPECT_TRUE(copy->GetDashArrayIsPercent().empty());
  EXPECT_TRUE(copy->GetDashArrayPreferredUnits().empty());
  EXPECT_EQ(plain->GetDashArrayPreferredUnits(), TSVGUnits());

  // Set one way and read back; empty arrays on a pen without units stay so.
  plain->SetDashArrayIsPercent({});
  plain->SetDashArrayPreferredUnits({});
  EXPECT_TRUE(plain->GetDashArrayPreferredUnits().empty());
  plain->SetDashArrayPreferredUnits(units);
  EXPECT_EQ(plain->GetDashArrayPreferredUnits(), units);
  EXPECT_TRUE(plain->GetDashArrayIsPercent().empty());
  plain->SetDashArrayIsPercent(percent);
  EXPECT_EQ(plain->GetDashArrayIsPercent(), percent);

  dashed->SetCustomDashArray(u"none");
  EXPECT_TRUE(dashed->GetDashArrayPreferredUnits().empty());
  plain->Clear();
  EXPECT_TRUE(plain->GetDashArrayIsPercent().empty());
  EXPECT_TRUE(plain->GetDashArrayPreferredUnits().empty());
  // A pen assigned to itself keeps its units.
  copy->SetCustomDashArray(u"1in 2in");
  copy->Assign(copy.get());
  EXPECT_EQ(copy->GetCustomDashArray(), u"1in 2in");
}

TEST(SVGPenTest, InheritQuestionsGoToTheOwner) {
  struct Case {
    bool (TSVGPen::*Parent)() const;
    TSVGStyleProperty Property;
  };
  const Case cases[] = {
      {&TSVGPen::GetParentColor, TSVGStyleProperty::ipStroke},
      {&TSVGPen::GetParentOpacity, TSVGStyleProperty::ipStrokeOpacity},
      {&TSVGPen::GetParentDasharray, TSVGStyleProperty::ipStrokeDasharray},
      {&TSVGPen::GetParentDashOffset, TSVGStyleProperty::ipStrokeDashOffset},
      {&TSVGPen::GetParentLinecap, TSVGStyleProperty::ipStrokeLinecap},
      {&TSVGPen::GetParentLineJoin, TSVGStyleProperty::ipStrokeLineJoin},
      {&TSVGPen::GetParentMiterLimit, TSVGStyleProperty::ipStrokeMiterLimit},
      {&TSVGPen::GetParentThickness, TSVGStyleProperty::ipStrokeWidth},
  };
  TObjectPtr<TSVGPen> pen(NewPen());
  TInheritAnswer owner;
  for (const Case& c : cases) {
    EXPECT_FALSE((pen.get()->*c.Parent)());  // no handler yet
  }
  pen->SetOnIsInherited(owner.Handler());
  for (const Case& c : cases) {
    owner.Inherited = {c.Property};
    for (const Case& other : cases)
      EXPECT_EQ((pen.get()->*other.Parent)(), other.Property == c.Property) << int(c.Property);
  }
  EXPECT_EQ(owner.LastSender, pen.get());
}

TEST(SVGPenTest, PublishedPropertiesAndTheirStoredRules) {
  TObjectPtr<TSVGPen> pen(NewPen());
  EXPECT_EQ(PublishedNames(pen.get()), Expect.PenProperties);
  for (const char16_t* name :
       {u"Opacity", u"SVGDashOffset", u"CustomDashArray", u"Kind", u"Dash", u"MiterLimit", u"Color", u"Thickness"})
    EXPECT_FALSE(IsStored(pen.get(), name)) << System::StringToUTF8(name);
  pen->SetOpacity(0.5f);
  pen->GetSVGDashOffset()->SetRaw(1);
  pen->SetCustomDashArray(u"3 1");
  pen->SetKind(KindSolid);
  pen->SetMiterLimit(10);
  pen->SetColor(0xFF00FF00u);
  pen->SetThickness(2);
  for (const char16_t* name :
       {u"Opacity", u"SVGDashOffset", u"CustomDashArray", u"Kind", u"Dash", u"MiterLimit", u"Color", u"Thickness"})
    EXPECT_TRUE(IsStored(pen.get(), name)) << System::StringToUTF8(name);
  // What the element inherits is not written.
  TInheritAnswer owner;
  owner.Inherited = {TSVGStyleProperty::ipStrokeOpacity,   TSVGStyleProperty::ipStrokeDashOffset,
                     TSVGStyleProperty::ipStrokeDasharray, TSVGStyleProperty::ipStrokeMiterLimit,
                     TSVGStyleProperty::ipStroke,          TSVGStyleProperty::ipStrokeWidth};
  pen->SetOnIsInherited(owner.Handler());
  for (const char16_t* name : {u"Opacity", u"SVGDashOffset", u"Dash", u"MiterLimit", u"Color", u"Thickness"})
    EXPECT_FALSE(IsStored(pen.get(), name)) << System::StringToUTF8(name);
  EXPECT_TRUE(IsStored(pen.get(), u"CustomDashArray"));
  EXPECT_TRUE(IsStored(pen.get(), u"Kind"));
}

// A solid pen that keeps a paint server's URI, as an element leaves it until
// the stroke is resolved again, keeps it through the stream.
TEST(SVGPenTest, StreamsThroughThePublishedProperties) {
  TObjectPtr<TSVGPen> src(NewPen());
  src->SetKind(KindSolid);
  src->SetColor(0xFF102030u);
  src->SetThickness(2.5f);
  src->SetOpacity(0.75f);
  src->SetURI(u"u1");
  src->SetThicknessPreferredUnit(TSVGUnit::suMillimeters);
  src->GetSVGDashOffset()->Initialize(2, false, TSVGUnit::suPixels);
  src->SetCustomDashArray(u"5mm 2mm");
  src->SetMiterLimit(7);
  SetCaps(src.get(), Expect.RoundEndCaps);
  src->SetJoin(SVGStrokeJoinRound);
  TObjectPtr<TSVGPen> dst(NewPen());
  StreamInto(src.get(), dst.get());
  EXPECT_EQ(dst->GetKind(), KindSolid);
  EXPECT_EQ(dst->GetColor(), 0xFF102030u);
  EXPECT_EQ(dst->GetThickness(), 2.5f);
  EXPECT_EQ(dst->GetOpacity(), 0.75f);
  EXPECT_EQ(dst->GetURI(), u"u1");
  EXPECT_EQ(dst->GetThicknessPreferredUnit(), TSVGUnit::suMillimeters);
  EXPECT_EQ(dst->GetSVGDashOffset()->GetRaw(), 2.0f);
  EXPECT_EQ(dst->GetDash(), DashCustom);
  EXPECT_EQ(dst->GetCustomDashArray(), u"5mm 2mm");
  EXPECT_EQ(dst->GetDashOffset(), 2.0f);
  EXPECT_EQ(dst->GetMiterLimit(), 7.0f);
  EXPECT_EQ(CapsOf(dst.get()), Expect.RoundEndCaps);
  EXPECT_EQ(dst->GetJoin(), SVGStrokeJoinRound);
}

// A stream may hold a custom dash style without dashes: the style alone,
// with a dash list the pen rejects or with an empty one, in either order.
// What is read writes back to a stream that reads as the same pen.
TEST(SVGPenTest, ACustomDashWithoutDashesStreamsBackToTheSamePen) {
  const String custom = System::EnumName(DashCustom);
  struct Step {
    const char16_t* Property;
    String Value;  // an identifier for Dash, a string for CustomDashArray
  };
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
    TDash Dash;  // the dash style read
  };
  const Case cases[] = {
      {"custom style alone", {{u"Dash", custom}}, DashCustom},
      {"rejected list after the style", {{u"Dash", custom}, {u"CustomDashArray", u"0 0"}}, DashCustom},
      {"rejected list before the style", {{u"CustomDashArray", u"-1"}, {u"Dash", custom}}, DashCustom},
      {"empty list before the style", {{u"CustomDashArray", u""}, {u"Dash", custom}}, DashCustom},
      {"empty list after the style", {{u"Dash", custom}, {u"CustomDashArray", u""}}, DashSolid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const KxTest::Bytes stream = KxTest::Written([&](System::TWriter& w) {
      w.WriteSignature();
      w.WriteStr(u"TSVGPen");
      w.WriteStr(String());
      for (const Step& step : c.Steps) {
        w.WritePropName(step.Property);
        if (String(step.Property) == u"Dash")
          w.WriteIdent(step.Value);
        else
          w.WriteString(step.Value);
      }
      w.WriteListEnd();
    });
    TObjectPtr<TSVGPen> read(NewPen());
    KxTest::ReadRoot(stream, read.get());
    EXPECT_EQ(read->GetDash(), c.Dash);
    EXPECT_TRUE(Dashes(read.get()).empty());

    const KxTest::Bytes written = KxTest::WriteRoot(read.get());
    TObjectPtr<TSVGPen> again(NewPen());
    KxTest::ReadRoot(written, again.get());
    EXPECT_EQ(again->GetDash(), read->GetDash());
    EXPECT_EQ(Dashes(again.get()), Dashes(read.get()));
    EXPECT_EQ(again->GetDashArray(), read->GetDashArray());
    EXPECT_EQ(KxTest::WriteRoot(again.get()), written);
  }
}

// ---------------------------------------------------------------------------
// TSVGFont

TEST(SVGFontTest, StartsNormalWithoutFamilies) {
  TObjectPtr<TSVGFont> font(NewFont());
  EXPECT_EQ(font->GetFontVariant(), TSVGFontVariant::fvNormal);
  EXPECT_EQ(font->GetWeight(), TSVGFontWeight::fwNormal);
  EXPECT_TRUE(font->GetExtendStyles().Empty());
  EXPECT_EQ(font->GetSizePreferredUnit(), TSVGUnit::suNone);
  ASSERT_NE(font->GetFamilies(), nullptr);
  EXPECT_EQ(font->GetFamilies()->Count(), 0);
  EXPECT_FALSE(font->IsDecorated());
  EXPECT_EQ(FamilyOf(font.get()), Expect.NewFontFamily);
  EXPECT_EQ(font->GetSize(), Expect.NewFontSize);
}

TEST(SVGFontTest, FamiliesChooseTheFirstAvailableFamily) {
  TObjectPtr<TSVGFont> font(NewFont());
  font->GetFamilies()->SetCommaText(u"\"Nonexistent Face\",\"DejaVu Sans\",sans-serif");
  EXPECT_EQ(FamilyOf(font.get()), u"DejaVu Sans");
  EXPECT_EQ(font->FamiliesToString(), u"'Nonexistent Face', 'DejaVu Sans', sans-serif");

  // No family available: the font keeps the one it has.
  const String before = FamilyOf(font.get());
  font->GetFamilies()->SetCommaText(u"\"No Such Face\",\"Nor This\"");
  EXPECT_EQ(FamilyOf(font.get()), before);

  // Setting Families copies the list, which chooses again.
  auto list = System::NewOwned<System::TStringList>();
  list->Add(u"Missing");
  list->Add(u"Liberation Serif");
  font->SetFamilies(list.get());
  EXPECT_EQ(LinesOf(font->GetFamilies()), (std::vector<String>{u"Missing", u"Liberation Serif"}));
  EXPECT_EQ(FamilyOf(font.get()), u"Liberation Serif");
}

TEST(SVGFontTest, FamiliesToStringQuotesOnlyWhatNeedsIt) {
  struct Case {
    std::vector<String> Families;
    const char16_t* Text;
  };
  const Case cases[] = {
      {{u"Times New Roman", u"serif"}, u"'Times New Roman', serif"},
      {{u"Arial"}, u"Arial"},
      {{u"x,y", u"a"}, u"'x,y', a"},
      {{u"O'Neil Sans"}, u"\"O'Neil Sans\""},
      {{u"'Already Quoted'", u"\"Also\""}, u"'Already Quoted', \"Also\""},
      {{u"3D Font"}, u"'3D Font'"},
      {{u"-2x"}, u"'-2x'"},
      {{u"my_font-2"}, u"my_font-2"},
      {{}, u""},
  };
  for (const Case& c : cases) {
    TObjectPtr<TSVGFont> font(NewFont());
    for (const String& f : c.Families) font->GetFamilies()->Add(f);
    EXPECT_EQ(font->FamiliesToString(), c.Text);
  }
}

// The family list written and read back again and again stays the same: no
// quotes are added on any pass.
TEST(SVGFontTest, FamiliesSurviveRepeatedWritingAndReading) {
  TObjectPtr<TSVGFont> font(NewFont());
  bool inherit = false;
  ParseFontFamily(u"'Times New Roman', \"x,y\", O'Neil, serif", font->GetFamilies(), inherit);
  const std::vector<String> expected{u"Times New Roman", u"x,y", u"O'Neil", u"serif"};
  EXPECT_EQ(LinesOf(font->GetFamilies()), expected);
  for (int pass = 0; pass < 3; ++pass) {
    const String text = font->FamiliesToString();
    ParseFontFamily(text, font->GetFamilies(), inherit);
    EXPECT_EQ(LinesOf(font->GetFamilies()), expected) << pass << " " << System::StringToUTF8(text);
  }
  EXPECT_EQ(font->FamiliesToString(), u"'Times New Roman', 'x,y', \"O'Neil\", serif");
}

TEST(SVGFontTest, WeightKeepsTheBoldStyleInStep) {
  struct Case {
    TSVGFontWeight Weight;
    bool StartsBold;
    bool Bold;
  };
  const Case cases[] = {
      {TSVGFontWeight::fw700, false, true},    {TSVGFontWeight::fwBold, false, true},
      {TSVGFontWeight::fwBolder, false, true}, {TSVGFontWeight::fw600, false, true},
      {TSVGFontWeight::fw900, false, true},    {TSVGFontWeight::fw300, true, false},
      {TSVGFontWeight::fw500, true, false},    {TSVGFontWeight::fwLighter, true, false},
      {TSVGFontWeight::fwNone, true, true},    {TSVGFontWeight::fwNone, false, false},
  };
  for (const Case& c : cases) {
    TObjectPtr<TSVGFont> font(NewFont());
    font->SetStyle(c.StartsBold ? TStyles{TStyle::fsBold, TStyle::fsItalic} : TStyles{TStyle::fsItalic});
    std::unique_ptr<int> changes(CountChanges(font.get()));
    font->SetWeight(c.Weight);
    EXPECT_EQ(font->GetWeight(), c.Weight);
    EXPECT_EQ(font->GetStyle().Contains(TStyle::fsBold), c.Bold) << System::StringToUTF8(System::EnumName(c.Weight));
    EXPECT_TRUE(font->GetStyle().Contains(TStyle::fsItalic));
    EXPECT_GE(*changes, 1);
  }
  // The weight it has: nothing happens.
  TObjectPtr<TSVGFont> font(NewFont());
  std::unique_ptr<int> changes(CountChanges(font.get()));
  font->SetWeight(TSVGFontWeight::fwNormal);
  EXPECT_EQ(*changes, 0);
}

TEST(SVGFontTest, DecorationAndStyleSetters) {
  struct Case {
    TStyles Style;
    TExtendedFontStyles Extended;
    bool Decorated;
  };
  const Case cases[] = {
      {{TStyle::fsUnderline}, {}, true},
      {{TStyle::fsStrikeOut}, {}, true},
      {{}, {TExtendedFontStyle::fsOverline}, true},
      {{}, {TExtendedFontStyle::fsBlink}, false},
      {{TStyle::fsBold, TStyle::fsItalic}, {}, false},
      {{}, {}, false},
  };
  for (const Case& c : cases) {
    TObjectPtr<TSVGFont> font(NewFont());
    font->SetStyle(c.Style);
    font->SetExtendStyles(c.Extended);
    EXPECT_EQ(font->IsDecorated(), c.Decorated);
  }

  TObjectPtr<TSVGFont> font(NewFont());
  std::unique_ptr<int> changes(CountChanges(font.get()));
  font->SetExtendStyles({TExtendedFontStyle::fsOverline});
  font->SetExtendStyles({TExtendedFontStyle::fsOverline});
  font->SetFontVariant(TSVGFontVariant::fvSmallCaps);
  font->SetFontVariant(TSVGFontVariant::fvSmallCaps);
  EXPECT_EQ(*changes, 2);
}

TEST(SVGFontTest, ClearKeepsTheFamilyAndTheWeight) {
  TObjectPtr<TSVGFont> font(NewFont());
  bool inherit = false;
  ParseFontFamily(u"'DejaVu Serif', serif", font->GetFamilies(), inherit);
  ASSERT_EQ(FamilyOf(font.get()), u"DejaVu Serif");
  font->SetWeight(TSVGFontWeight::fwBold);
  font->SetStyle({TStyle::fsBold, TStyle::fsUnderline});
  font->SetExtendStyles({TExtendedFontStyle::fsBlink});
  font->SetSize(30);
  font->SetFontVariant(TSVGFontVariant::fvUpperCase);
  font->SetSizePreferredUnit(TSVGUnit::suPoints);
  font->Clear();
  EXPECT_TRUE(font->GetExtendStyles().Empty());
  EXPECT_TRUE(font->GetStyle().Empty());
  EXPECT_EQ(font->GetSize(), 11.0f);
  EXPECT_EQ(font->GetFontVariant(), TSVGFontVariant::fvNormal);
  EXPECT_EQ(font->GetSizePreferredUnit(), TSVGUnit::suNone);
  EXPECT_EQ(font->GetFamilies()->Count(), 0);
  EXPECT_EQ(FamilyOf(font.get()), u"DejaVu Serif");
  EXPECT_EQ(font->GetWeight(), TSVGFontWeight::fwBold);
  // The list still chooses the family after Clear.
  font->GetFamilies()->Add(u"Liberation Mono");
  EXPECT_EQ(FamilyOf(font.get()), u"Liberation Mono");
}

TEST(SVGFontTest, AssignCopiesBetweenSVGAndPlainFontsBothWays) {
  TObjectPtr<TSVGFont> src(NewFont());
  src->GetFamilies()->Add(u"DejaVu Sans Mono");
  src->SetExtendStyles({TExtendedFontStyle::fsOverline});
  src->SetFontVariant(TSVGFontVariant::fvSmallCaps);
  src->SetWeight(TSVGFontWeight::fw800);
  src->SetSizePreferredUnit(TSVGUnit::suFontSize);
  src->SetSize(20);

  TObjectPtr<TSVGFont> dst(NewFont());
  dst->Assign(src.get());
  EXPECT_EQ(LinesOf(dst->GetFamilies()), (std::vector<String>{u"DejaVu Sans Mono"}));
  EXPECT_NE(dst->GetFamilies(), src->GetFamilies());
  EXPECT_EQ(dst->GetExtendStyles(), src->GetExtendStyles());
  EXPECT_EQ(dst->GetFontVariant(), TSVGFontVariant::fvSmallCaps);
  EXPECT_EQ(dst->GetWeight(), TSVGFontWeight::fw800);
  EXPECT_EQ(dst->GetSizePreferredUnit(), TSVGUnit::suFontSize);
  EXPECT_EQ(dst->GetSize(), 20.0f);
  EXPECT_TRUE(dst->GetStyle().Contains(TStyle::fsBold));
  EXPECT_EQ(FamilyOf(dst.get()), u"DejaVu Sans Mono");

  // Into a plain font: family, size and style.
  TObjectPtr<TPlainFont> plain(NewPlainFont());
  plain->Assign(dst.get());
  EXPECT_EQ(plain->GetSize(), 20.0f);
  EXPECT_TRUE(plain->GetStyle().Contains(TStyle::fsBold));

  // From a plain font: its family, size and style; the SVG additions stay.
  // The FMX font is the platform's font, whose bold style gives the weight;
  // the graphics layer's font leaves the weight as it is (the VCL font gives
  // it, see below).
  plain->SetStyle({TStyle::fsItalic});
  plain->SetSize(9);
  dst->Assign(plain.get());
  EXPECT_EQ(dst->GetSize(), 9.0f);
  EXPECT_EQ(dst->GetStyle(), TStyles{TStyle::fsItalic});
  EXPECT_EQ(dst->GetFontVariant(), TSVGFontVariant::fvSmallCaps);
  EXPECT_EQ(LinesOf(dst->GetFamilies()), (std::vector<String>{u"DejaVu Sans Mono"}));
  EXPECT_EQ(dst->GetWeight(), Expect.WeightFromItalicFont);
  plain->SetStyle({TStyle::fsBold});
  dst->Assign(plain.get());
  EXPECT_EQ(dst->GetWeight(), Expect.WeightFromBoldFont);
}

TEST(SVGFontTest, InheritQuestionsGoToTheOwner) {
  struct Case {
    bool (TSVGFont::*Parent)() const;
    TSVGStyleProperty Property;
  };
  const Case cases[] = {
      {&TSVGFont::GetParentFamily, TSVGStyleProperty::ipFontFamily},
      {&TSVGFont::GetParentFontVariant, TSVGStyleProperty::ipFontVariant},
      {&TSVGFont::GetParentSize, TSVGStyleProperty::ipFontSize},
      {&TSVGFont::GetParentStyle, TSVGStyleProperty::ipFontStyle},
      {&TSVGFont::GetParentDecorated, TSVGStyleProperty::ipTextDecoration},
      {&TSVGFont::GetParentWeight, TSVGStyleProperty::ipFontWeight},
  };
  TObjectPtr<TSVGFont> font(NewFont());
  TInheritAnswer owner;
  for (const Case& c : cases) EXPECT_FALSE((font.get()->*c.Parent)());
  font->SetOnIsInherited(owner.Handler());
  for (const Case& c : cases) {
    owner.Inherited = {c.Property};
    for (const Case& other : cases) EXPECT_EQ((font.get()->*other.Parent)(), other.Property == c.Property);
  }
  EXPECT_EQ(owner.LastSender, font.get());
}

TEST(SVGFontTest, IsFontFamilyAvailable) {
  for (const char16_t* name :
       {u"monospace", u"MONOSPACE", u"serif", u"Sans-Serif", u"cursive", u"Fantasy", u"DejaVu Sans"})
    EXPECT_TRUE(TSVGFont::IsFontFamilyAvailable(name)) << System::StringToUTF8(name);
  for (const char16_t* name : {u"No Such Family 4711", u""})
    EXPECT_FALSE(TSVGFont::IsFontFamilyAvailable(name)) << System::StringToUTF8(name);
}

TEST(SVGFontTest, PublishedPropertiesAndTheirStoredRules) {
  TObjectPtr<TSVGFont> font(NewFont());
  const char16_t* familyName = Expect.FamilyProperty;
  EXPECT_EQ(PublishedNames(font.get()), Expect.FontProperties);
  for (const char16_t* name : {familyName, u"Size", u"Style", u"Weight", u"FontVariant"})
    EXPECT_FALSE(IsStored(font.get(), name)) << System::StringToUTF8(name);
  font->GetFamilies()->Add(u"Liberation Sans");
  font->SetSize(11);
  font->SetSize(13);
  font->SetStyle({TStyle::fsUnderline});
  font->SetWeight(TSVGFontWeight::fw300);
  font->SetFontVariant(TSVGFontVariant::fvSmallCaps);
  for (const char16_t* name : {familyName, u"Size", u"Style", u"Weight", u"FontVariant"})
    EXPECT_TRUE(IsStored(font.get(), name)) << System::StringToUTF8(name);
  TInheritAnswer owner;
  owner.Inherited = {TSVGStyleProperty::ipFontFamily, TSVGStyleProperty::ipFontSize, TSVGStyleProperty::ipFontWeight,
                     TSVGStyleProperty::ipFontVariant, TSVGStyleProperty::ipFontStyle};
  font->SetOnIsInherited(owner.Handler());
  for (const char16_t* name : {familyName, u"Size", u"Weight", u"FontVariant"})
    EXPECT_FALSE(IsStored(font.get(), name)) << System::StringToUTF8(name);
  // The style is left out only when both font-style and text-decoration are inherited.
  EXPECT_TRUE(IsStored(font.get(), u"Style"));
  owner.Inherited.Include(TSVGStyleProperty::ipTextDecoration);
  EXPECT_FALSE(IsStored(font.get(), u"Style"));
}

TEST(SVGFontTest, StreamsThroughThePublishedProperties) {
  TObjectPtr<TSVGFont> src(NewFont());
  bool inherit = false;
  ParseFontFamily(u"Missing, 'DejaVu Serif'", src->GetFamilies(), inherit);
  src->SetExtendStyles({TExtendedFontStyle::fsOverline, TExtendedFontStyle::fsBlink});
  src->SetSizePreferredUnit(TSVGUnit::suPoints);
  src->SetFontVariant(TSVGFontVariant::fvSmallCaps);
  src->SetSize(11);  // the size of a new VCL font, not of a new FMX font
  src->SetStyle({TStyle::fsItalic});
  src->SetWeight(TSVGFontWeight::fw900);
  TObjectPtr<TSVGFont> dst(NewFont());
  StreamInto(src.get(), dst.get());
  EXPECT_EQ(LinesOf(dst->GetFamilies()), (std::vector<String>{u"Missing", u"DejaVu Serif"}));
  EXPECT_EQ(FamilyOf(dst.get()), u"DejaVu Serif");
  EXPECT_EQ(dst->GetExtendStyles(), src->GetExtendStyles());
  EXPECT_EQ(dst->GetSizePreferredUnit(), TSVGUnit::suPoints);
  EXPECT_EQ(dst->GetFontVariant(), TSVGFontVariant::fvSmallCaps);
  EXPECT_EQ(dst->GetSize(), 11.0f);
  EXPECT_EQ(dst->GetStyle(), (TStyles{TStyle::fsItalic, TStyle::fsBold}));
  EXPECT_EQ(dst->GetWeight(), TSVGFontWeight::fw900);
}

// A family set after the list (as Assign from a framework font does) is not
// the list's choice: it is read after the list, so the list does not choose
// over it again.
TEST(SVGFontTest, AFamilyOtherThanTheListsChoiceSurvivesTheStream) {
  TObjectPtr<TSVGFont> src(NewFont());
  src->GetFamilies()->SetCommaText(u"Missing,\"DejaVu Serif\"");
  ASSERT_EQ(FamilyOf(src.get()), u"DejaVu Serif");
  SetFamilyOf(src.get(), u"Liberation Mono");
  TObjectPtr<TSVGFont> dst(NewFont());
  StreamInto(src.get(), dst.get());
  EXPECT_EQ(LinesOf(dst->GetFamilies()), (std::vector<String>{u"Missing", u"DejaVu Serif"}));
  EXPECT_EQ(FamilyOf(dst.get()), u"Liberation Mono");
}
