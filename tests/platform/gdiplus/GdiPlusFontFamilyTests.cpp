#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <unordered_set>

#include "platform/gdiplus/GdiPlusHelpers.h"
#include "platform/gdiplus/GdiPlusInstalledFonts.h"
#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;

struct TFamilyCase {
  const char* Name;
  std::u16string Family;
  GpStatus Expected;
};

void PrintTo(const TFamilyCase& test, std::ostream* out) { *out << test.Name; }

class GdiPlusFontFamilyFromName : public testing::TestWithParam<TFamilyCase> {};

TEST_P(GdiPlusFontFamilyFromName, FindsOnlyAvailableFamilies) {
  const TFamilyCase& test = GetParam();
  GpFontFamily* family = reinterpret_cast<GpFontFamily*>(&family);  // not null, to see it cleared
  ASSERT_EQ(GdipCreateFontFamilyFromName(test.Family.c_str(), nullptr, &family), test.Expected);
  if (test.Expected == Ok) {
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(GdipDeleteFontFamily(family), Ok);
  } else {
    EXPECT_EQ(family, nullptr);
  }
}

// The setup script installs DejaVu, Liberation and GNU FreeFont; fontconfig's configuration
// declares Liberation metric-compatible with the common Windows families.
INSTANTIATE_TEST_SUITE_P(Families, GdiPlusFontFamilyFromName,
                         testing::Values(TFamilyCase{"Installed", u"DejaVu Sans", Ok},
                                         TFamilyCase{"InstalledInAnyCase", u"dEJAVU sANS", Ok},
                                         TFamilyCase{"InstalledLiberation", u"Liberation Serif", Ok},
                                         TFamilyCase{"MetricAliasArial", u"Arial", Ok},
                                         TFamilyCase{"MetricAliasTimesNewRoman", u"Times New Roman", Ok},
                                         TFamilyCase{"MetricAliasCourierNew", u"Courier New", Ok},
                                         TFamilyCase{"Unknown", u"No Such Font Family 123", FontFamilyNotFound},
                                         TFamilyCase{"GenericName", u"sans-serif", FontFamilyNotFound},
                                         TFamilyCase{"Empty", u"", FontFamilyNotFound}),
                         [](const testing::TestParamInfo<TFamilyCase>& info) { return std::string(info.param.Name); });

// A configuration that binds the generic families strongly to one face (as
// test suites do to draw with known fonts) hands that face to every unknown
// name too: such a name stays unknown, and a metric alias stays an alias.
TEST(GdiPlusFontFamily, AStrongGenericBindingMakesNoUnknownNameAvailable) {
  static const char kConfig[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <alias binding="strong"><family>sans-serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
</fontconfig>)";
  FcConfig* saved = FcConfigReference(nullptr);
  FcConfig* config = FcConfigCreate();
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfig), FcTrue));
  ASSERT_TRUE(FcConfigBuildFonts(config));
  ASSERT_TRUE(FcConfigSetCurrent(config));
  FcConfigDestroy(config);  // the library holds it while it is current
  struct TCase {
    const char16_t* Family;
    GpStatus Expected;
  };
  for (const TCase& c : {TCase{u"Lucida Console 5e1", FontFamilyNotFound}, TCase{u"Courier New", Ok}}) {
    GpFontFamily* family = nullptr;
    EXPECT_EQ(GdipCreateFontFamilyFromName(c.Family, nullptr, &family), c.Expected);
    if (family) {
      EXPECT_EQ(GdipDeleteFontFamily(family), Ok);
    }
  }
  FcConfigSetCurrent(saved);
  FcConfigDestroy(saved);
}

TEST(GdiPlusFontFamily, AnAliasFamilyMakesFontsThatMeasureText) {
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(family, 20, FontStyleRegular, UnitPixel, &font), Ok);
  EXPECT_EQ(GdipDeleteFontFamily(family), Ok);  // the font keeps what it needs

  GpBitmap* bitmap = NewBitmap(4, 4);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
  const GpRectF layout{0, 0, 1000, 1000};
  GpRectF bounds{};
  ASSERT_EQ(GdipMeasureString(graphics, u"Hello", 5, font, &layout, nullptr, &bounds, nullptr, nullptr), Ok);
  EXPECT_GT(bounds.Width, 20);
  EXPECT_GT(bounds.Height, 15);

  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
  EXPECT_EQ(GdipDeleteFont(font), Ok);
}

// Text laid out at the top of a layout rectangle has its baseline one cell
// ascent below that top, as in GDI+: the capital H's ink ends there. GNU
// FreeFont is where libgdiplus's own answer (the Windows ascent, 900 of 1000)
// is a tenth of an em off the ascent it draws with (800).
TEST(GdiPlusFontFamily, TextSitsOneCellAscentBelowTheLayoutTop) {
  struct Face {
    const char* Trace;
    const char16_t* Name;
  };
  for (const Face face : {Face{"DejaVu Sans", u"DejaVu Sans"}, Face{"Liberation Serif", u"Liberation Serif"},
                          Face{"FreeSans", u"FreeSans"}, Face{"FreeSerif", u"FreeSerif"}}) {
    SCOPED_TRACE(face.Trace);
    const char16_t* name = face.Name;
    GpFontFamily* family = nullptr;
    ASSERT_EQ(GdipCreateFontFamilyFromName(name, nullptr, &family), Ok);
    for (INT style : {INT(FontStyleRegular), INT(FontStyleBold)}) {
      UINT16 ascent = 0, descent = 0, em = 0;
      ASSERT_EQ(GdipGetCellAscent(family, style, &ascent), Ok);
      ASSERT_EQ(GdipGetCellDescent(family, style, &descent), Ok);
      ASSERT_EQ(GdipGetEmHeight(family, style, &em), Ok);
      ASSERT_GT(em, 0);
      EXPECT_GT(descent, 0);
      GpPath* path = nullptr;
      ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
      GpStringFormat* format = nullptr;
      ASSERT_EQ(GdipStringFormatGetGenericTypographic(&format), Ok);
      const GpRectF layout{0, 0, 0, 0};
      ASSERT_EQ(GdipAddPathString(path, u"H", 1, family, style, 100, &layout, format), Ok);
      GpRectF ink{};
      ASSERT_EQ(GdipGetPathWorldBounds(path, &ink, nullptr, nullptr), Ok);
      // Within the rounding of the ascent to whole pixels and the serifs.
      EXPECT_NEAR(ink.Y + ink.Height, 100.0 * ascent / em, 1.5);
      EXPECT_EQ(GdipDeleteStringFormat(format), Ok);
      EXPECT_EQ(GdipDeletePath(path), Ok);
    }
    EXPECT_EQ(GdipDeleteFontFamily(family), Ok);
  }
}

// The metrics of a family are kept per name and style: every family object
// of the name, the first and the later ones, answers the face's own values
// (DejaVu Sans: 2048 units to the em, line spacing 2384; FreeSans drawn with
// the ascent 800 and descent 200 of 1000, and a line spacing of 1100).
// The lift that puts a line's outlines back on the cell ascent: up to the
// next whole unit, none for a whole ascent (within a float's error) and for
// an ascent that is no length.
TEST(GdiPlusFontFamily, OutlinesAreLiftedByTheAscentsRoundingUp) {
  struct Case {
    float Ascent;
    float Lift;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {{12.07f, 0.93f},   {37.13f, 0.87f}, {12.0f, 0}, {12.0005f, 0}, {11.9995f, 0.0005f},
                        {0.25f, 0.75f},    {0, 0},          {-3.5f, 0}, {inf, 0},      {-inf, 0},
                        {std::nanf(""), 0}};
  for (const Case& c : cases) EXPECT_NEAR(GdiPlus::Support::AddPathStringLift(c.Ascent), c.Lift, 1e-4f) << c.Ascent;
}

TEST(GdiPlusFontFamily, EveryFamilyOfANameAnswersTheSameMetrics) {
  struct Face {
    const char16_t* Name;
    INT Style;
    UINT16 Em, Ascent, Descent, LineSpacing;
  };
  for (const Face& face : {Face{u"DejaVu Sans", FontStyleRegular, 2048, 1901, 483, 2384},
                           Face{u"FreeSans", FontStyleRegular, 1000, 800, 200, 1100},
                           Face{u"FreeSans", FontStyleBold, 1000, 800, 200, 1100}}) {
    SCOPED_TRACE(std::string(face.Name, face.Name + std::char_traits<char16_t>::length(face.Name)));
    for (int round = 0; round < 2; ++round) {
      GpFontFamily* family = nullptr;
      ASSERT_EQ(GdipCreateFontFamilyFromName(face.Name, nullptr, &family), Ok);
      UINT16 em = 0, ascent = 0, descent = 0, spacing = 0;
      EXPECT_EQ(GdipGetEmHeight(family, face.Style, &em), Ok);
      EXPECT_EQ(GdipGetCellAscent(family, face.Style, &ascent), Ok);
      EXPECT_EQ(GdipGetCellDescent(family, face.Style, &descent), Ok);
      EXPECT_EQ(GdipGetLineSpacing(family, face.Style, &spacing), Ok);
      EXPECT_EQ(em, face.Em);
      EXPECT_EQ(ascent, face.Ascent);
      EXPECT_EQ(descent, face.Descent);
      EXPECT_EQ(spacing, face.LineSpacing);
      EXPECT_EQ(GdipDeleteFontFamily(family), Ok);
    }
  }
}

TEST(GdiPlusFontFamily, MissingArgumentsAreRefused) {
  GpFontFamily* family = nullptr;
  EXPECT_EQ(GdipCreateFontFamilyFromName(nullptr, nullptr, &family), InvalidParameter);
  EXPECT_EQ(GdipCreateFontFamilyFromName(u"DejaVu Sans", nullptr, nullptr), InvalidParameter);
}

// The list both the lookup above and the FMX substitute's family list read.
TEST(GdiPlusFontFamily, InstalledFamiliesAreListedOnceEach) {
  const std::vector<std::string> families = GdiPlus::Support::InstalledFontFamilies();
  std::unordered_set<std::string> seen;
  for (const std::string& name : families) {
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(seen.insert(name).second) << name << " listed twice";
  }
  EXPECT_TRUE(seen.contains("DejaVu Sans"));
  EXPECT_TRUE(seen.contains("Liberation Serif"));
}

// A process that defers fontconfig's configuration starts libgdiplus on an
// empty one and reads the real one at the first family it asks for, through
// each function that makes a family from nothing. Each case runs in a fresh
// process, where nothing has loaded the library yet.
int FontsIn(FcConfig* config) {
  const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
  return fonts != nullptr ? fonts->nfont : 0;
}

struct TDeferredCase {
  const char* Name;
  GpStatus (*MakeFamily)();
};

void PrintTo(const TDeferredCase& test, std::ostream* out) { *out << test.Name; }

class GdiPlusDeferredFonts : public testing::TestWithParam<TDeferredCase> {};

TEST_P(GdiPlusDeferredFonts, ConfigurationIsReadAtTheFirstFamily) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!GdiPlus::DeferFontConfiguration() || !GdiPlus::DeferFontConfiguration()) std::_Exit(10);
        GpBitmap* bitmap = nullptr;
        if (GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap) != Ok) std::_Exit(11);
        if (GdiPlus::DeferFontConfiguration()) std::_Exit(12);  // too late once loaded
        if (FontsIn(nullptr) != 0) std::_Exit(13);              // started without reading fonts
        if (GetParam().MakeFamily() != Ok) std::_Exit(14);
        if (FontsIn(nullptr) == 0) std::_Exit(15);
        GpFontFamily* family = nullptr;
        if (GdipCreateFontFamilyFromName(u"DejaVu Sans", nullptr, &family) != Ok) std::_Exit(16);
        GdipDeleteFontFamily(family);
        GdipDisposeImage(bitmap);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

GpStatus GenericFamily(GpStatus (*get)(GpFontFamily**)) {
  GpFontFamily* family = nullptr;
  const GpStatus status = get(&family);
  if (family != nullptr) GdipDeleteFontFamily(family);
  return status;
}

INSTANTIATE_TEST_SUITE_P(
    Functions, GdiPlusDeferredFonts,
    testing::Values(TDeferredCase{"FromName",
                                  [] {
                                    GpFontFamily* family = nullptr;
                                    const GpStatus status =
                                        GdipCreateFontFamilyFromName(u"Liberation Serif", nullptr, &family);
                                    if (family != nullptr) GdipDeleteFontFamily(family);
                                    return status;
                                  }},
                    TDeferredCase{"InstalledList",
                                  [] { return GdiPlus::Support::InstalledFontFamilies().empty() ? GenericError : Ok; }},
                    TDeferredCase{"GenericSansSerif", [] { return GenericFamily(GdipGetGenericFontFamilySansSerif); }},
                    TDeferredCase{"GenericSerif", [] { return GenericFamily(GdipGetGenericFontFamilySerif); }},
                    TDeferredCase{"GenericMonospace", [] { return GenericFamily(GdipGetGenericFontFamilyMonospace); }},
                    TDeferredCase{"FromLogfont",
                                  [] {
                                    LOGFONTW logfont{};
                                    logfont.lfHeight = -12;
                                    std::char_traits<char16_t>::copy(logfont.lfFaceName, u"DejaVu Sans", 12);
                                    GpFont* font = nullptr;
                                    // libgdiplus only asks that the device context is not null.
                                    const GpStatus status =
                                        GdipCreateFontFromLogfontW(reinterpret_cast<HDC>(1), &logfont, &font);
                                    if (font != nullptr) GdipDeleteFont(font);
                                    return status;
                                  }}),
    [](const testing::TestParamInfo<TDeferredCase>& info) { return std::string(info.param.Name); });

// Once the library is loaded the configuration is fontconfig's own and stays.
TEST(GdiPlusFontFamily, DeferringAfterStartChangesNothing) {
  GpBitmap* bitmap = NewBitmap(1, 1);
  EXPECT_FALSE(GdiPlus::DeferFontConfiguration());
  EXPECT_GT(FontsIn(nullptr), 0);
  GdipDisposeImage(bitmap);
}

}  // namespace
