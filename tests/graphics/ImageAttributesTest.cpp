/*
 * Tests the image-attributes wrapper in three ways: the settings it records, the native GDI+ calls
 * it makes, and what libgdiplus draws through it. A TCallRecorder records every flat-API call made
 * while a TRecordingScope is alive and can make a named call fail with a chosen status, so most
 * tests run the action inside a small scope block. Tests then read the record back through the
 * getters, inspect the captured calls and their arguments, or draw an opaque red bitmap through
 * the object and sample the result. Parameterised suites cover every writer, a set of drawing
 * outcomes, and lifetimes in which every native object created must be disposed of exactly once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusRecorder.h"

using namespace Kx;
using namespace System;
using GdiPlus::TCallRecorder;
using GdiPlus::TRecordedCall;
using GdiPlus::TRecordingScope;
using testing::ElementsAre;

namespace {

using Cat = TKxGPColorAdjustType;
// The five categories. The comparison helpers loop over them so that every per-category setting is
// checked in each one.
constexpr Cat AllCategories[] = {Cat::catDefault, Cat::catBitmap, Cat::catBrush, Cat::catPen, Cat::catText};

// Colours are 32-bit ARGB with alpha in the top byte, so Red is fully opaque, and Transparent has
// zero alpha and zero colour.
constexpr TKxGPColor Red = 0xFFFF0000u;
constexpr TKxGPColor Blue = 0xFF0000FFu;
constexpr TKxGPColor White = 0xFFFFFFFFu;
constexpr TKxGPColor Transparent = 0x00000000u;

// Builds the matrix through its own Identity method. It is the expected default for both the
// colour and the gray-scale matrix.
TKxGPColorMatrix Identity() {
  TKxGPColorMatrix m;
  m.Identity();
  return m;
}

// Identity with alpha scaled.
TKxGPColorMatrix AlphaScale(float alpha) {
  // Starts from identity so that only alpha changes. With 0.5, opaque red drawn on a transparent
  // target comes out as about 0x7FFF0000, the value the drawing cases expect.
  TKxGPColorMatrix m = Identity();
  m.m44 = alpha;
  return m;
}

// Compares all 25 entries with exact float equality. A matrix that went through a lossy conversion
// would not match.
bool SameMatrix(const TKxGPColorMatrix& a, const TKxGPColorMatrix& b) {
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 5; ++column)
      if (a.M[row][column] != b.M[row][column]) return false;
  return true;
}

// Every setting that can be read back, compared one by one.
void ExpectSameSettings(const TKxGPImageAttributes& a, const TKxGPImageAttributes& b) {
  // The wrap settings belong to the whole object rather than to a category, so they are compared
  // once, outside the category loop.
  EXPECT_EQ(a.GetWrapMode(), b.GetWrapMode());
  EXPECT_EQ(a.GetWrapModeClamp(), b.GetWrapModeClamp());
  EXPECT_EQ(a.GetWrapModeColor(), b.GetWrapModeColor());
  for (Cat c : AllCategories) {
    // Tags any failure below with the numeric category, so the failing category shows in the test
    // output.
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_EQ(a.GetEnabled(c), b.GetEnabled(c));
    EXPECT_TRUE(SameMatrix(a.GetColorAdjustments(c), b.GetColorAdjustments(c)));
    EXPECT_TRUE(SameMatrix(a.GetGrayScaleAdjustments(c), b.GetGrayScaleAdjustments(c)));
    EXPECT_EQ(a.GetColorKeys(c).LowColor, b.GetColorKeys(c).LowColor);
    EXPECT_EQ(a.GetColorKeys(c).HighColor, b.GetColorKeys(c).HighColor);
    EXPECT_EQ(a.GetGammas(c), b.GetGammas(c));
    EXPECT_EQ(a.GetGammasEnabled(c), b.GetGammasEnabled(c));
    EXPECT_EQ(a.GetThresholds(c), b.GetThresholds(c));
    EXPECT_EQ(a.GetColorChannels(c), b.GetColorChannels(c));
    EXPECT_EQ(a.GetColorProfiles(c), b.GetColorProfiles(c));
    const TKxGPColorMaps& ma = a.GetRemapTable(c);
    const TKxGPColorMaps& mb = b.GetRemapTable(c);
    // ASSERT_EQ leaves only this helper on a size mismatch, so the later categories of that call
    // go unchecked.
    ASSERT_EQ(ma.size(), mb.size());
    for (size_t i = 0; i < ma.size(); ++i) {
      EXPECT_EQ(ma[i].OldColor, mb[i].OldColor);
      EXPECT_EQ(ma[i].NewColor, mb[i].NewColor);
    }
  }
}

// Checks the state a newly made or fully reset object must hold.
void ExpectDefaultSettings(const TKxGPImageAttributes& a) {
  EXPECT_EQ(a.GetWrapMode(), TKxGPWrapMode::wmClamp);
  EXPECT_FALSE(a.GetWrapModeClamp());
  EXPECT_EQ(a.GetWrapModeColor(), 0xFF000000u);
  for (Cat c : AllCategories) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_TRUE(a.GetEnabled(c));
    EXPECT_TRUE(SameMatrix(a.GetColorAdjustments(c), Identity()));
    EXPECT_TRUE(SameMatrix(a.GetGrayScaleAdjustments(c), Identity()));
    EXPECT_EQ(a.GetColorKeys(c).LowColor, 0u);
    EXPECT_EQ(a.GetColorKeys(c).HighColor, 0u);
    // The default gamma is 0, which is why enabling gamma without first storing one is refused in
    // the failure test.
    EXPECT_EQ(a.GetGammas(c), 0.0f);
    EXPECT_FALSE(a.GetGammasEnabled(c));
    EXPECT_EQ(a.GetThresholds(c), 1.0f);
    EXPECT_EQ(a.GetColorChannels(c), TKxGPColorChannelFlag::ccfC);
    EXPECT_TRUE(a.GetColorProfiles(c).empty());
    EXPECT_TRUE(a.GetRemapTable(c).empty());
  }
}

// Fills the object with a setting of every kind in several categories, all
// of them accepted by libgdiplus.
void ChangeEverything(TKxGPImageAttributes& a) {
  // The settings are spread over several categories so that a copy which lost any one category's
  // data would show in ExpectSameSettings. The catBitmap matrix also makes the drawing visibly
  // differ from plain red.
  a.SetColorAdjustments(Cat::catBitmap, AlphaScale(0.5f));
  TKxGPColorMatrix gray = Identity();
  gray.m11 = 0.25f;
  a.SetGrayScaleAdjustments(Cat::catPen, gray);
  a.SetRemapTable(Cat::catDefault, {{Red, Blue}, {White, Red}});
  a.SetColorKeys(Cat::catBrush, {0xFF101010u, 0xFF202020u});
  a.SetGammas(Cat::catText, 2.2f);
  a.SetGammasEnabled(Cat::catText, true);
  a.SetThresholds(Cat::catPen, 0.75f);
  a.SetColorChannels(Cat::catBrush, TKxGPColorChannelFlag::ccfY);
  // A path that exists on Linux, so libgdiplus can open it and accepts it as a profile.
  a.SetColorProfiles(Cat::catText, u"/proc/self/exe");
  // Disabling the brush category keeps its stored key and channel, so copies must still carry
  // them.
  a.SetEnabled(Cat::catBrush, false);
  a.SetWrapMode(TKxGPWrapMode::wmTileFlipX);
  a.SetWrapModeColor(0x80112233u);
  // The wrap setters come last. The clamp flag and colour are moved off their defaults so that the
  // copy and reset tests catch a lost value.
  a.SetWrapModeClamp(true);
}

// Counts the change events of a into count from now on.
void CountChanges(TKxGPImageAttributes& a, int& count) {
  // The handler captures count by reference, so the caller's int must stay alive for as long as
  // the object can still fire events.
  count = 0;
  a.SetOnChange([&count](TObject*) { ++count; });
}

// ---------------------------------------------------------------------------
// Drawing: an 8x8 opaque red image drawn onto an 8x8 target through the
// attributes, read back at the centre.

class TBitmap {
public:
  // A null scan0 with stride 0 lets the library allocate the pixels. Each pixel is then set one by
  // one. Failures are reported through EXPECT and do not stop construction.
  explicit TBitmap(TKxGPColor fill) {
    EXPECT_EQ(GdiPlus::GdipCreateBitmapFromScan0(8, 8, 0, GdiPlus::PixelFormat32bppARGB, nullptr, &FBitmap),
              GdiPlus::Ok);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(GdiPlus::GdipBitmapSetPixel(FBitmap, x, y, fill), GdiPlus::Ok);
  }
  // Copying is deleted so that each native bitmap is disposed of only once.
  ~TBitmap() { GdiPlus::GdipDisposeImage(Image()); }
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // Reinterprets the bitmap handle as an image handle, the type the image and graphics calls take.
  GdiPlus::GpImage* Image() const { return reinterpret_cast<GdiPlus::GpImage*>(FBitmap); }
  // Returns 0 if reading fails, because color is initialised before the call.
  TKxGPColor Pixel(int x, int y) const {
    GdiPlus::ARGB color = 0;
    EXPECT_EQ(GdiPlus::GdipBitmapGetPixel(FBitmap, x, y, &color), GdiPlus::Ok);
    return color;
  }

private:
  GdiPlus::GpBitmap* FBitmap = nullptr;
};

// Draws the whole 8x8 source onto the whole 8x8 target at the same size, in pixel units, so each
// target pixel is one red source pixel passed through the native attributes. The pixel is sampled
// at the centre, (4,4).
TKxGPColor DrawRedThrough(TKxGPImageAttributes* attributes, TKxGPColor background) {
  const auto* native = static_cast<GdiPlus::GpImageAttributes*>(attributes->GetHandle());
  TBitmap source(Red);
  TBitmap target(background);
  GdiPlus::GpGraphics* graphics = nullptr;
  EXPECT_EQ(GdiPlus::GdipGetImageGraphicsContext(target.Image(), &graphics), GdiPlus::Ok);
  EXPECT_EQ(GdiPlus::GdipDrawImageRectRect(graphics, source.Image(), 0, 0, 8, 8, 0, 0, 8, 8, GdiPlus::UnitPixel, native,
                                           nullptr, nullptr),
            GdiPlus::Ok);
  // The graphics context is deleted before the pixel is read and before the bitmaps are disposed
  // at scope exit. Source and target are destroyed in reverse order of declaration.
  GdiPlus::GdipDeleteGraphics(graphics);
  return target.Pixel(4, 4);
}

// Formats as a dollar sign and eight upper-case hex digits, so Red prints as $FFFF0000.
std::string Hex(TKxGPColor color) {
  char text[16];
  std::snprintf(text, sizeof text, "$%08X", color);
  return text;
}

// libgdiplus keeps premultiplied pixels, so channels of translucent colours
// come back a few units off.
testing::AssertionResult ColorNear(TKxGPColor actual, TKxGPColor expected, int tolerance = 3) {
  // Compares the four 8-bit channels separately (shifts 0, 8, 16 and 24 give blue, green, red and
  // alpha). For example, 0x80FF0000 against 0x7FFF0000 differs by 1 in alpha, which passes the
  // default tolerance of 3.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = (actual >> shift) & 0xFF;
    const int e = (expected >> shift) & 0xFF;
    if (std::abs(a - e) > tolerance)
      return testing::AssertionFailure() << Hex(actual) << " is not near " << Hex(expected);
  }
  return testing::AssertionSuccess();
}

// Counts the recorded calls with the given name, whatever status they returned.
int CallCount(const TCallRecorder& recorder, std::string_view name) {
  return static_cast<int>(recorder.CallsTo(name).size());
}

// ---------------------------------------------------------------------------
// Defaults and construction

TEST(ImageAttributes, NewObjectHoldsTheDefaultsAndCreatesOnlyItsNativeObject) {
  // The recorder outlives the scope, so the calls can be checked after the scope block has stopped
  // recording.
  TCallRecorder recorder;
  TKxGPImageAttributes* a;
  {
    // Only the construction is recorded, so the call list holds exactly what the constructor
    // itself does.
    TRecordingScope scope(recorder);
    a = New<TKxGPImageAttributes>();
  }
  // The native object starts with the defaults: nothing is pushed.
  EXPECT_THAT(recorder.Names(), ElementsAre("GdipCreateImageAttributes"));
  // A plain New gives an object with a native handle and no owner.
  EXPECT_TRUE(a->HandleAllocated());
  EXPECT_EQ(a->GetOwner(), nullptr);
  ExpectDefaultSettings(*a);
  // The source is opaque, so with default attributes the result equals Red exactly, whatever the
  // background.
  EXPECT_EQ(DrawRedThrough(a, White), Red);
  Free(a);
}

TEST(ImageAttributes, FailedNativeCreationRaisesAndLeavesNothingBehind) {
  TCallRecorder recorder;
  TRecordingScope scope(recorder);
  // The injected status makes creation fail. The object must throw rather than keep a null handle,
  // and must dispose of nothing, since nothing was created.
  recorder.InjectFailure("GdipCreateImageAttributes", GdiPlus::OutOfMemory);
  EXPECT_THROW(New<TKxGPImageAttributes>(), EGDIPException);
  EXPECT_EQ(CallCount(recorder, "GdipDisposeImageAttributes"), 0);
}

// ---------------------------------------------------------------------------
// Writers: what each stores and pushes

struct WriterCase {
  // The case name, which also becomes the suffix of the test name.
  const char* name;
  // The setter call under test.
  std::function<void(TKxGPImageAttributes&)> write;
  // Reads the value back through the getter, to prove the record was updated.
  std::function<bool(const TKxGPImageAttributes&)> stored;
  // The single flat-API function the write must call.
  std::string_view function;
  // The category expected as the second argument of the call.
  Cat category;
  // The arguments after the attributes and the category, integers and
  // floats only; a pointer argument is checked for presence with nullptr or
  // a non-null marker.
  std::vector<GdiPlus::TArgument> args;
};

// Lets googletest print a case by its name instead of dumping its bytes.
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

// A marker that is never dereferenced. Only whether it is null is compared.
const void* const NonNull = reinterpret_cast<const void*>(1);

std::vector<WriterCase> WriterCases() {
  const TKxGPColorMatrix half = AlphaScale(0.5f);
  // For most calls, the first argument after the category is the native enable flag.
  // SetEnabled(false) sends NoOp with 1, since turning the category off means turning no-op on.
  // Gamma goes with flag 0 because it is enabled separately. An empty profile or remap table sends
  // 0 and a null pointer. Floats are stored as double, so 2.2f is expected as double{2.2f}, not as
  // 2.2.
  return {
      {"EnabledFalseSetsNoOp",
       [](auto& a) { a.SetEnabled(Cat::catBrush, false); },
       [](auto& a) { return !a.GetEnabled(Cat::catBrush); },
       "GdipSetImageAttributesNoOp",
       Cat::catBrush,
       {int64_t{1}}},
      {"EnabledTrueClearsNoOp",
       [](auto& a) { a.SetEnabled(Cat::catBrush, true); },
       [](auto& a) { return a.GetEnabled(Cat::catBrush); },
       "GdipSetImageAttributesNoOp",
       Cat::catBrush,
       {int64_t{0}}},
      {"ColorMatrix",
       [half](auto& a) { a.SetColorAdjustments(Cat::catPen, half); },
       [half](auto& a) { return SameMatrix(a.GetColorAdjustments(Cat::catPen), half); },
       "GdipSetImageAttributesColorMatrix",
       Cat::catPen,
       {int64_t{1}, NonNull, NonNull, int64_t{GdiPlus::ColorMatrixFlagsDefault}}},
      {"GrayScaleMatrix",
       [half](auto& a) { a.SetGrayScaleAdjustments(Cat::catText, half); },
       [half](auto& a) { return SameMatrix(a.GetGrayScaleAdjustments(Cat::catText), half); },
       "GdipSetImageAttributesColorMatrix",
       Cat::catText,
       {int64_t{1}, NonNull, NonNull, int64_t{GdiPlus::ColorMatrixFlagsDefault}}},
      {"ColorKeys",
       [](auto& a) {
         // The keys are sent low colour first, then high colour, as integers after the enable
         // flag.
         a.SetColorKeys(Cat::catDefault, {0xFF101010u, 0xFF202020u});
       },
       [](auto& a) { return a.GetColorKeys(Cat::catDefault).HighColor == 0xFF202020u; },
       "GdipSetImageAttributesColorKeys",
       Cat::catDefault,
       {int64_t{1}, int64_t{0xFF101010}, int64_t{0xFF202020}}},
      {"GammaIsSentWithItsDisabledFlag",
       [](auto& a) { a.SetGammas(Cat::catBitmap, 2.2f); },
       [](auto& a) { return a.GetGammas(Cat::catBitmap) == 2.2f; },
       "GdipSetImageAttributesGamma",
       Cat::catBitmap,
       {int64_t{0}, double{2.2f}}},
      {"Threshold",
       [](auto& a) { a.SetThresholds(Cat::catBrush, 0.5f); },
       [](auto& a) { return a.GetThresholds(Cat::catBrush) == 0.5f; },
       "GdipSetImageAttributesThreshold",
       Cat::catBrush,
       {int64_t{1}, 0.5}},
      {"OutputChannel",
       [](auto& a) { a.SetColorChannels(Cat::catPen, TKxGPColorChannelFlag::ccfK); },
       [](auto& a) { return a.GetColorChannels(Cat::catPen) == TKxGPColorChannelFlag::ccfK; },
       "GdipSetImageAttributesOutputChannel",
       Cat::catPen,
       {int64_t{1}, int64_t{GdiPlus::ColorChannelFlagsK}}},
      {"ColorProfile",
       [](auto& a) { a.SetColorProfiles(Cat::catText, u"/proc/self/exe"); },
       [](auto& a) { return a.GetColorProfiles(Cat::catText) == u"/proc/self/exe"; },
       "GdipSetImageAttributesOutputChannelColorProfile",
       Cat::catText,
       {int64_t{1}, NonNull}},
      {"EmptyColorProfileSwitchesItOff",
       [](auto& a) { a.SetColorProfiles(Cat::catText, u""); },
       [](auto& a) { return a.GetColorProfiles(Cat::catText).empty(); },
       "GdipSetImageAttributesOutputChannelColorProfile",
       Cat::catText,
       {int64_t{0}, nullptr}},
      {"RemapTable",
       [](auto& a) {
         // Two pairs, so the call carries count 2 and a non-null table pointer.
         a.SetRemapTable(Cat::catDefault, {{Red, Blue}, {Blue, Red}});
       },
       [](auto& a) { return a.GetRemapTable(Cat::catDefault).size() == 2; },
       "GdipSetImageAttributesRemapTable",
       Cat::catDefault,
       {int64_t{1}, int64_t{2}, NonNull}},
      {"EmptyRemapTableSwitchesItOff",
       [](auto& a) { a.SetRemapTable(Cat::catDefault, {}); },
       [](auto& a) { return a.GetRemapTable(Cat::catDefault).empty(); },
       "GdipSetImageAttributesRemapTable",
       Cat::catDefault,
       {int64_t{0}, int64_t{0}, nullptr}},
  };
}

// Fixture for the writer cases. It needs no state of its own.
class ImageAttributesWriter : public testing::TestWithParam<WriterCase> {};

// For every writer case, checks that the value is stored, exactly one native call is made, and
// exactly one change event fires.
TEST_P(ImageAttributesWriter, StoresPushesOnceWithTheCategoryAndFiresChanged) {
  const WriterCase& c = GetParam();
  // The handler is installed before recording starts, so counting adds no calls to the record.
  auto* a = New<TKxGPImageAttributes>();
  int changes;
  CountChanges(*a, changes);
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    // Only the write itself runs while recording, so calls.size() must be exactly 1.
    c.write(*a);
  }
  EXPECT_TRUE(c.stored(*a));
  EXPECT_EQ(changes, 1);
  const std::vector<TRecordedCall> calls = recorder.Calls();
  ASSERT_EQ(calls.size(), 1u);
  const TRecordedCall& call = calls[0];
  EXPECT_EQ(call.Name, c.function);
  EXPECT_EQ(call.Status, GdiPlus::Ok);
  // The first argument must be this object's own native handle.
  EXPECT_EQ(call.Pointer(0), a->GetHandle());
  // The category enum must pass its numeric value straight through as the second argument.
  EXPECT_EQ(call.Int(1), static_cast<int64_t>(c.category));
  // ASSERT here stops the test before the loop could index beyond the recorded arguments.
  ASSERT_EQ(call.Args.size(), c.args.size() + 2);
  for (size_t i = 0; i < c.args.size(); ++i) {
    SCOPED_TRACE(i);
    const GdiPlus::TArgument& actual = call.Args[i + 2];
    // Pointer expectations are checked only for presence, since the real address changes from run
    // to run.
    if (const auto* expected = std::get_if<const void*>(&c.args[i])) {
      EXPECT_EQ(call.Pointer(i + 2) != nullptr, *expected != nullptr);
    } else {
      // Comparing the variants also compares the alternative held, so an int64_t 0 never matches a
      // double 0.0.
      EXPECT_EQ(actual, c.args[i]);
    }
  }
  Free(a);
}

// The test names are built from the case names, so those must stay valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, ImageAttributesWriter, testing::ValuesIn(WriterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Stores a gamma of 1.8 while gamma is disabled, then enables it. The single gamma call must carry
// flag 1 and the stored 1.8 together, since flag and value are pushed in one call.
TEST(ImageAttributes, GammaFlagIsSentWithTheStoredGamma) {
  auto* a = New<TKxGPImageAttributes>();
  a->SetGammas(Cat::catBitmap, 1.8f);
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    a->SetGammasEnabled(Cat::catBitmap, true);
  }
  const auto calls = recorder.CallsTo("GdipSetImageAttributesGamma");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Int(2), 1);
  EXPECT_EQ(calls[0].Float(3), double{1.8f});
  EXPECT_TRUE(a->GetGammasEnabled(Cat::catBitmap));
  Free(a);
}

// The matrix setters do not compare against the stored value, so writing an identical matrix
// pushes it and fires the event again. The wrap setters behave differently.
TEST(ImageAttributes, WritingTheSameColorMatrixTwicePushesAndFiresTwice) {
  auto* a = New<TKxGPImageAttributes>();
  int changes;
  CountChanges(*a, changes);
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    a->SetColorAdjustments(Cat::catBitmap, AlphaScale(0.5f));
    a->SetColorAdjustments(Cat::catBitmap, AlphaScale(0.5f));
  }
  EXPECT_EQ(CallCount(recorder, "GdipSetImageAttributesColorMatrix"), 2);
  EXPECT_EQ(changes, 2);
  Free(a);
}

// Of the six writes, three match the value already held and are skipped. The other three each fire
// once and push the wrap call. Each push sends all three current wrap values, so the last one
// carries FlipY, 0x80FF00FF and clamp 1.
TEST(ImageAttributes, WrapSettersSkipTheSameValueAndPushAllThree) {
  auto* a = New<TKxGPImageAttributes>();
  int changes;
  CountChanges(*a, changes);
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    a->SetWrapMode(TKxGPWrapMode::wmTileFlipY);
    a->SetWrapMode(TKxGPWrapMode::wmTileFlipY);
    a->SetWrapModeColor(0xFF000000u);  // the value already held
    a->SetWrapModeClamp(false);        // likewise
    a->SetWrapModeColor(0x80FF00FFu);
    a->SetWrapModeClamp(true);
  }
  EXPECT_EQ(changes, 3);
  const auto calls = recorder.CallsTo("GdipSetImageAttributesWrapMode");
  ASSERT_EQ(calls.size(), 3u);
  const TRecordedCall& last = calls[2];
  EXPECT_EQ(last.Int(1), GdiPlus::WrapModeTileFlipY);
  EXPECT_EQ(last.Int(2), 0x80FF00FF);
  EXPECT_EQ(last.Int(3), 1);
  EXPECT_EQ(a->GetWrapMode(), TKxGPWrapMode::wmTileFlipY);
  EXPECT_EQ(a->GetWrapModeColor(), 0x80FF00FFu);
  EXPECT_TRUE(a->GetWrapModeClamp());
  Free(a);
}

// ---------------------------------------------------------------------------
// Failures: the record is changed before the push, and Changed is not fired

TEST(ImageAttributes, RefusedPushRaisesWithTheRecordAlreadyChanged) {
  // The first two failures come from libgdiplus itself. The third comes from a status injected
  // through the recorder.
  auto* a = New<TKxGPImageAttributes>();
  int changes;
  CountChanges(*a, changes);

  // libgdiplus answers OutOfMemory for a profile it cannot open.
  EXPECT_THROW(a->SetColorProfiles(Cat::catDefault, u"/nonexistent/profile.icc"), EGDIPException);
  // The path is kept in the record even though the push threw.
  EXPECT_EQ(a->GetColorProfiles(Cat::catDefault), u"/nonexistent/profile.icc");

  // GDI+ refuses to enable a gamma of 0.
  EXPECT_THROW(a->SetGammasEnabled(Cat::catBitmap, true), EGDIPException);
  // The enabled flag stays true in the record even though the native call refused it.
  EXPECT_TRUE(a->GetGammasEnabled(Cat::catBitmap));

  {
    TCallRecorder recorder;
    TRecordingScope scope(recorder);
    // ObjectBusy is returned for the matrix call only, so other calls made in this scope still
    // succeed.
    recorder.InjectFailure("GdipSetImageAttributesColorMatrix", GdiPlus::ObjectBusy);
    EXPECT_THROW(a->SetColorAdjustments(Cat::catBitmap, AlphaScale(0.5f)), EGDIPException);
  }
  // The record holds the new matrix, but the drawing that follows still comes out plain red.
  EXPECT_TRUE(SameMatrix(a->GetColorAdjustments(Cat::catBitmap), AlphaScale(0.5f)));
  // ... and the native object never got it.
  EXPECT_EQ(DrawRedThrough(a, White), Red);

  // All three writes threw after updating the record, and none of them fired the change event.
  EXPECT_EQ(changes, 0);
  Free(a);
}

// ---------------------------------------------------------------------------
// Reset

TEST(ImageAttributes, ResetOfOneCategoryLeavesTheOthers) {
  // Gives both pen and brush non-default values, so the test can show that a reset of one category
  // leaves the other alone.
  auto* a = New<TKxGPImageAttributes>();
  a->SetThresholds(Cat::catPen, 0.25f);
  a->SetThresholds(Cat::catBrush, 0.5f);
  a->SetEnabled(Cat::catPen, false);
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    // A single category reset must make one native reset call, with that category's number.
    a->Reset(Cat::catPen);
  }
  const auto calls = recorder.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Name, "GdipResetImageAttributes");
  EXPECT_EQ(calls[0].Int(1), static_cast<int64_t>(Cat::catPen));
  EXPECT_EQ(a->GetThresholds(Cat::catPen), 1.0f);
  EXPECT_TRUE(a->GetEnabled(Cat::catPen));
  EXPECT_EQ(a->GetThresholds(Cat::catBrush), 0.5f);
  Free(a);
}

// Checks that a full reset restores every setting, every native call and the drawing itself.
TEST(ImageAttributes, ResetReturnsEverySettingAndTheDrawingToTheDefaults) {
  auto* a = New<TKxGPImageAttributes>();
  ChangeEverything(*a);
  // ASSERT makes sure ChangeEverything really alters the drawing, so the final equality with Red
  // shows the reset worked.
  ASSERT_NE(DrawRedThrough(a, White), Red);
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    a->Reset();
  }
  ExpectDefaultSettings(*a);
  // One native reset per category, five in all, then one wrap push. The wrap settings are not tied
  // to a category, so they are restored in a separate call.
  EXPECT_THAT(recorder.Names(),
              ElementsAre("GdipResetImageAttributes", "GdipResetImageAttributes", "GdipResetImageAttributes",
                          "GdipResetImageAttributes", "GdipResetImageAttributes", "GdipSetImageAttributesWrapMode"));
  const auto wrap = recorder.CallsTo("GdipSetImageAttributesWrapMode");
  // Compares the wrapper's wrap enum to the native integer argument, so the numeric values of the
  // two must match.
  EXPECT_EQ(wrap[0].Int(1), static_cast<int64_t>(TKxGPWrapMode::wmClamp));
  EXPECT_EQ(wrap[0].Int(2), 0xFF000000);
  EXPECT_EQ(wrap[0].Int(3), 0);
  EXPECT_EQ(DrawRedThrough(a, White), Red);
  Free(a);
}

// ---------------------------------------------------------------------------
// What the native object does to a drawn image

struct DrawCase {
  // Case name and test-name suffix.
  const char* name;
  // Configures the attributes before drawing.
  std::function<void(TKxGPImageAttributes&)> setup;
  // The fill colour of the target bitmap.
  TKxGPColor background;
  // The expected centre pixel, compared within ColorNear's tolerance.
  TKxGPColor expected;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class ImageAttributesDrawing : public testing::TestWithParam<DrawCase> {};

// Each case draws opaque red through the configured object and compares the centre pixel with a
// tolerance, because of premultiplied rounding.
TEST_P(ImageAttributesDrawing, DrawsTheRedImageAsExpected) {
  const DrawCase& c = GetParam();
  auto* a = New<TKxGPImageAttributes>();
  c.setup(*a);
  EXPECT_TRUE(ColorNear(DrawRedThrough(a, c.background), c.expected));
  Free(a);
}

// With half alpha over white, red stays 255 while green and blue become about 255 × 0.5 = 127.5,
// so the expected value is 0xFFFF8080. Over transparent, only the alpha halves, to 0x7F. Matrices
// set for the default category also reach bitmaps, while the pen category does not. Disabling a
// category, an empty remap table or a category reset all give plain red again.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageAttributesDrawing,
    testing::ValuesIn(std::vector<DrawCase>{
        {"NoAdjustment", [](auto&) {}, White, Red},
        {"HalfAlphaOnTransparent", [](auto& a) { a.SetColorAdjustments(Cat::catBitmap, AlphaScale(0.5f)); },
         Transparent, 0x7FFF0000u},
        {"HalfAlphaOnWhite", [](auto& a) { a.SetColorAdjustments(Cat::catBitmap, AlphaScale(0.5f)); }, White,
         0xFFFF8080u},
        {"DefaultCategoryMatrix", [](auto& a) { a.SetColorAdjustments(Cat::catDefault, AlphaScale(0.5f)); },
         Transparent, 0x7FFF0000u},
        {"PenCategoryLeavesImagesAlone", [](auto& a) { a.SetColorAdjustments(Cat::catPen, AlphaScale(0.5f)); }, White,
         Red},
        {"RemapRedToBlue",
         [](auto& a) {
           // Each opaque red source pixel is replaced by blue before it is blended.
           a.SetRemapTable(Cat::catBitmap, {{Red, Blue}});
         },
         White, Blue},
        {"RemapClearedByEmptyTable",
         [](auto& a) {
           a.SetRemapTable(Cat::catBitmap, {{Red, Blue}});
           // The empty table sends a disabled remap, which removes the earlier mapping.
           a.SetRemapTable(Cat::catBitmap, {});
         },
         White, Red},
        {"DisabledCategoryDrawsUnchanged",
         [](auto& a) {
           a.SetColorAdjustments(Cat::catBitmap, AlphaScale(0.5f));
           // Disabling turns native no-op on for the category, so its matrix is ignored while
           // still stored.
           a.SetEnabled(Cat::catBitmap, false);
         },
         Transparent, Red},
        {"EnabledAgainAdjusts",
         [](auto& a) {
           a.SetColorAdjustments(Cat::catBitmap, AlphaScale(0.5f));
           a.SetEnabled(Cat::catBitmap, false);
           // Enabling again clears no-op, so the stored matrix takes effect again without being
           // pushed anew.
           a.SetEnabled(Cat::catBitmap, true);
         },
         Transparent, 0x7FFF0000u},
        {"ResetCategoryDrawsUnchanged",
         [](auto& a) {
           a.SetRemapTable(Cat::catBitmap, {{Red, Blue}});
           // The category reset clears the native remap that was pushed earlier.
           a.Reset(Cat::catBitmap);
         },
         White, Red},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Copies

TEST(ImageAttributes, CloneCopiesEverySettingAndDrawsTheSame) {
  // Checks that a clone copies every setting, draws identically, and owns a separate native
  // object.
  auto* source = New<TKxGPImageAttributes>();
  ChangeEverything(*source);
  // Clone returns the base graphics-object type. The class check comes first, so the static_cast
  // below is only reached for the right class.
  TKxGPGraphicsObject* copy = source->Clone();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->ClassType(), TKxGPImageAttributes::StaticClass());
  auto* clone = static_cast<TKxGPImageAttributes*>(copy);
  EXPECT_EQ(clone->GetOwner(), nullptr);
  // A distinct handle shows the clone has a native object of its own rather than sharing the
  // source's.
  EXPECT_NE(clone->GetHandle(), source->GetHandle());
  ExpectSameSettings(*clone, *source);

  const TKxGPColor drawnBySource = DrawRedThrough(source, Transparent);
  // Makes sure the settings visibly change the drawing, so the equal drawings that follow mean
  // something.
  EXPECT_FALSE(ColorNear(drawnBySource, Red));
  EXPECT_EQ(DrawRedThrough(clone, Transparent), drawnBySource);

  // The copy has a native object of its own.
  source->Reset();
  // Resetting, and later freeing, the source must leave what the clone draws unchanged.
  EXPECT_EQ(DrawRedThrough(clone, Transparent), drawnBySource);
  Free(source);
  EXPECT_EQ(DrawRedThrough(clone, Transparent), drawnBySource);
  Free(clone);
}

// Checks that Assign copies into an existing object and fires the change event only once.
TEST(ImageAttributes, AssignCopiesIntoAnExistingObjectAndFiresChangedOnce) {
  auto* source = New<TKxGPImageAttributes>();
  auto* dest = New<TKxGPImageAttributes>();
  ChangeEverything(*source);
  // Gives dest a catBitmap remap that the source does not have. Assign must replace it rather than
  // merge it.
  dest->SetRemapTable(Cat::catBitmap, {{Red, 0xFF00FF00u}});
  int changes;
  CountChanges(*dest, changes);

  dest->Assign(source);
  // Assign copies every setting but fires the change event only once.
  EXPECT_EQ(changes, 1);
  ExpectSameSettings(*dest, *source);
  EXPECT_EQ(DrawRedThrough(dest, Transparent), DrawRedThrough(source, Transparent));

  // Assigned back and forth, and to itself, the settings stay.
  source->Assign(dest);
  // Assigning an object to itself must leave its settings as they were.
  dest->Assign(dest);
  ExpectSameSettings(*dest, *source);
  Free(dest);
  Free(source);
}

// Assign makes its native copy through the clone call. When that fails, the handle, the record and
// the drawing of dest must all be unchanged, so the copy happens before anything in dest is
// replaced.
TEST(ImageAttributes, FailedAssignLeavesTheDestinationAsItWas) {
  auto* source = New<TKxGPImageAttributes>();
  auto* dest = New<TKxGPImageAttributes>();
  source->SetRemapTable(Cat::catBitmap, {{Red, Blue}});
  void* handle = dest->GetHandle();
  {
    TCallRecorder recorder;
    TRecordingScope scope(recorder);
    recorder.InjectFailure("GdipCloneImageAttributes", GdiPlus::OutOfMemory);
    EXPECT_THROW(dest->Assign(source), EGDIPException);
  }
  EXPECT_EQ(dest->GetHandle(), handle);
  EXPECT_TRUE(dest->GetRemapTable(Cat::catBitmap).empty());
  EXPECT_EQ(DrawRedThrough(dest, White), Red);

  // Another kind of object cannot be assigned.
  TPersistent other;
  // A TPersistent that is not image attributes is rejected with EConvertError.
  EXPECT_THROW(dest->Assign(&other), EConvertError);
  Free(dest);
  Free(source);
}

// ---------------------------------------------------------------------------
// Lifetime: every native object created is disposed of once, whatever order
// the objects are freed in and whoever frees them.

struct LifetimeCase {
  // Case name and test-name suffix.
  const char* name;
  // Creates and destroys objects while the test records the calls.
  std::function<void()> run;
};

void PrintTo(const LifetimeCase& c, std::ostream* os) { *os << c.name; }

class ImageAttributesLifetime : public testing::TestWithParam<LifetimeCase> {};

// Counts every native object made by creation or cloning. Each one must be disposed of exactly
// once, and each dispose must succeed.
TEST_P(ImageAttributesLifetime, DisposesOfEveryNativeObjectOnce) {
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    GetParam().run();
  }
  const int created =
      CallCount(recorder, "GdipCreateImageAttributes") + CallCount(recorder, "GdipCloneImageAttributes");
  // Guards against a case that creates nothing and so would pass the equality check trivially.
  EXPECT_GT(created, 0);
  EXPECT_EQ(CallCount(recorder, "GdipDisposeImageAttributes"), created);
  for (const TRecordedCall& call : recorder.CallsTo("GdipDisposeImageAttributes")) EXPECT_EQ(call.Status, GdiPlus::Ok);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageAttributesLifetime,
                         testing::ValuesIn(std::vector<LifetimeCase>{
                             {"OwnedByNothing", [] { Free(New<TKxGPImageAttributes>()); }},
                             {"CloneFreedFirst",
                              [] {
                                // The clone is freed before its source.
                                auto* a = New<TKxGPImageAttributes>();
                                TKxGPGraphicsObject* b = a->Clone();
                                Free(b);
                                Free(a);
                              }},
                             {"SourceFreedFirst",
                              [] {
                                // The source is freed before its clone.
                                auto* a = New<TKxGPImageAttributes>();
                                TKxGPGraphicsObject* b = a->Clone();
                                Free(a);
                                Free(b);
                              }},
                             {"AssignedOverALiveObject",
                              [] {
                                // b already has a native object. Assign clones a's native object
                                // for b, so b's old one must be disposed of for the counts to
                                // match.
                                auto* a = New<TKxGPImageAttributes>();
                                auto* b = New<TKxGPImageAttributes>();
                                b->Assign(a);
                                Free(a);
                                Free(b);
                              }},
                             {"HeldThroughAnInterface",
                              [] {
                                // The interface pointer takes the only reference. The object must
                                // be disposed of when that pointer goes out of scope at the end of
                                // the lambda, without any Free.
                                auto* a = New<TKxGPImageAttributes>();
                                TIntfPtr<IInterface> ref(a);
                                EXPECT_EQ(a->RefCount(), 1);
                              }},
                             {"InterfaceHeldSourceAndCloneDroppedInEitherOrder",
                              [] {
                                // Source and clone are each held through an interface. Releasing
                                // them source-first, and then clone-first with a second pair, must
                                // dispose of all four native objects.
                                auto* a = New<TKxGPImageAttributes>();
                                TIntfPtr<IInterface> first(a);
                                TIntfPtr<IInterface> second(a->Clone());
                                first.Reset();
                                second.Reset();
                                auto* c = New<TKxGPImageAttributes>();
                                TIntfPtr<IInterface> third(c);
                                TIntfPtr<IInterface> fourth(c->Clone());
                                fourth.Reset();
                                third.Reset();
                              }},
                             {"RegisteredWithACanvasThatGoesFirst",
                              [] {
                                // A canvas with no owner of its own. Objects created with it as
                                // owner are registered with it.
                                auto* canvas = New<TKxGPCanvas>(nullptr);
                                auto* a = New<TKxGPImageAttributes>(canvas);
                                // Freeing only the canvas must dispose of both the registered
                                // object and its clone.
                                TKxGPGraphicsObject* b = a->Clone();  // registers with the same canvas
                                EXPECT_TRUE(canvas->OwnsGPObject(a));
                                EXPECT_TRUE(canvas->OwnsGPObject(b));
                                EXPECT_EQ(b->GetOwner(), canvas);
                                Free(canvas);
                              }},
                             {"RegisteredWithACanvasThatGoesLast",
                              [] {
                                auto* canvas = New<TKxGPCanvas>(nullptr);
                                // The count is taken first because the canvas may already hold
                                // objects of its own.
                                const int before = canvas->GPObjectCount();
                                auto* a = New<TKxGPImageAttributes>(canvas);
                                EXPECT_EQ(canvas->GPObjectCount(), before + 1);
                                // Freeing an owned object must unregister it from the canvas, so
                                // that freeing the canvas afterwards does not dispose of it a
                                // second time.
                                Free(a);
                                EXPECT_EQ(canvas->GPObjectCount(), before);
                                Free(canvas);
                              }},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
