/*
 * Tests the GDI+ wrappers for fonts and string formats, then draws and measures real text with
 * them on bitmaps. TKxGPFont and TKxGPStringFormat keep their settings in fields and make the
 * native object lazily on Handle(). The tests check which setters drop that native object, which
 * push a setting into a live one, and that change notifications fire only on real changes. A call
 * recorder active inside a TRecordingScope captures flat-API calls and can inject failures, which
 * shows call order and cleanup after errors. Canvases act as owners that register and free these
 * objects, and the last group checks that alignment and size reach the pixels.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusInstalledFonts.h"
#include "platform/gdiplus/GdiPlusRecorder.h"

using namespace Kx;
using namespace System;
using testing::ElementsAre;

namespace {

using Vcl::TFontStyle;

// Counts the change notifications of a graphics object.
struct ChangeCounter {
  // Incremented by every OnChange notification the watched object sends; the tests compare it with
  // the number of real changes.
  int count = 0;
  // The lambda captures this, so obj must not send notifications after the counter has gone out of
  // scope.
  void Watch(TKxGPGraphicsObject* obj) {
    obj->SetOnChange([this](TObject*) { ++count; });
  }
};

// A canvas over no device context, freed at the end of the scope. Registered()
// leaves out the canvas's own tools.
struct TCanvasScope {
  // Declared before OwnObjects so the canvas exists when OwnObjects is initialised from it;
  // members are initialised in declaration order.
  TKxGPCanvas* Canvas = New<TKxGPCanvas>(nullptr);
  // Whatever the canvas registers for itself on construction, so Registered() counts only the
  // objects a test adds.
  const int OwnObjects = Canvas->GPObjectCount();
  ~TCanvasScope() { Free(Canvas); }
  int Registered() const { return Canvas->GPObjectCount() - OwnObjects; }
  // Lets a scope be passed directly where New expects an owner canvas.
  operator TKxGPCanvas*() const { return Canvas; }
};

// Asks GDI+ for a generic family through getter and returns its name. The native family is deleted
// before returning, so only the String outlives the call.
String GenericFamilyName(GdiPlus::GpStatus (*getter)(GdiPlus::GpFontFamily**)) {
  GdiPlus::GpFontFamily* family = nullptr;
  EXPECT_EQ(getter(&family), GdiPlus::Ok);
  // Zero-filled so that the name read into it is terminated.
  GdiPlus::WCHAR name[33] = {};
  // The trailing 0 is the language argument of GdipGetFamilyName.
  EXPECT_EQ(GdiPlus::GdipGetFamilyName(family, name, 0), GdiPlus::Ok);
  GdiPlus::GdipDeleteFontFamily(family);
  return String(name);
}

// The face a font falls back to when its family is not installed, as the fallback test expects.
String SansSerifName() { return GenericFamilyName(GdiPlus::GdipGetGenericFontFamilySansSerif); }

// ===========================================================================
// Fonts: defaults, family resolution, metrics

TEST(FontTest, StartsAsTahomaOfSizeElevenInWorldUnitsPaintedInOpaqueBlack) {
  auto* font = New<TKxGPFont>(nullptr);
  EXPECT_EQ(font->GetName(), u"Tahoma");
  EXPECT_EQ(font->GetSize(), 11.0f);
  // 11 is the default, so the size is not stored until a different value is set, as the next two
  // lines show.
  EXPECT_FALSE(font->IsSizeStored());
  EXPECT_TRUE(font->GetStyle().Empty());
  EXPECT_EQ(font->GetFontUnit(), TKxGPUnit::uWorld);
  EXPECT_EQ(font->GetQuality(), Vcl::TFontQuality::fqDefault);
  EXPECT_FALSE(font->HandleAllocated()) << "the native font is made on first use";

  // Any size other than the default marks the size as stored.
  font->SetSize(11.5f);
  EXPECT_TRUE(font->IsSizeStored());
  Free(font);
}

TEST(FontTest, GenericNamesInAnyLetterCaseResolveToFontconfigsFaces) {
  // fontconfig picks each generic family's face by its own generic name.
  const struct {
    const char16_t* name;
    const char16_t* generic;
  } cases[] = {
      {u"SERIF", u"serif"},         {u"serif", u"serif"},     {u"Sans-Serif", u"sans-serif"},
      {u"monospace", u"monospace"}, {u"cursive", u"cursive"}, {u"FANTASY", u"fantasy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.name));
    // The lookup ignores letter case: SERIF and serif give the same face, and that face must not
    // be empty.
    const String face = GdiPlus::Support::GenericFontFamilyFace(c.name);
    EXPECT_EQ(face, GdiPlus::Support::GenericFontFamilyFace(c.generic));
    EXPECT_FALSE(face.empty());
    auto* font = New<TKxGPFont>(nullptr);
    font->SetName(c.name);
    EXPECT_TRUE(font->HandleAllocated()) << "a new name is resolved at once";
    EXPECT_EQ(font->GetName(), face);
    // A generic name counts as available even though it is not itself an installed family.
    EXPECT_TRUE(TKxGPFont::IsFontFamilyAvailable(c.name));
    Free(font);
  }
  // monospace is one of the setup's fixed-pitch faces (the platform's
  // generic monospace family asks for one that is not installed).
  const String mono = GdiPlus::Support::GenericFontFamilyFace(u"monospace");
  // Any of the three fixed-pitch faces the setup installs is accepted, because which one
  // fontconfig picks may differ.
  EXPECT_TRUE(mono == u"DejaVu Sans Mono" || mono == u"Liberation Mono" || mono == u"FreeMono") << StringToUTF8(mono);
  // A concrete family name is not generic, so the lookup gives an empty face.
  EXPECT_TRUE(GdiPlus::Support::GenericFontFamilyFace(u"Arial").empty());
  // A font of size 0 resolves its name without a native font.
  auto* empty = New<TKxGPFont>(nullptr);
  // The size is set to 0 before the name so that resolving the name cannot build a native font.
  empty->SetSize(0);
  empty->SetName(u"monospace");
  EXPECT_EQ(empty->GetName(), mono);
  EXPECT_FALSE(empty->HandleAllocated());
  Free(empty);
}

TEST(FontTest, InstalledFamiliesAreAvailableAndKeepTheirName) {
  for (const char16_t* name : {u"DejaVu Sans", u"DejaVu Serif", u"Liberation Sans", u"Liberation Mono"}) {
    SCOPED_TRACE(StringToUTF8(name));
    EXPECT_TRUE(TKxGPFont::IsFontFamilyAvailable(name));
    auto* font = New<TKxGPFont>(nullptr);
    font->SetName(name);
    // An installed family keeps its exact name instead of being replaced by a generic face.
    EXPECT_EQ(font->GetName(), name);
    Free(font);
  }
}

TEST(FontTest, FamilyThatIsNotInstalledFallsBackToSansSerifAndIsNotAvailable) {
  EXPECT_FALSE(TKxGPFont::IsFontFamilyAvailable(u"No Such Family 7a31"));
  // An empty name is not available either.
  EXPECT_FALSE(TKxGPFont::IsFontFamilyAvailable(u""));

  auto* font = New<TKxGPFont>(nullptr);
  font->SetName(u"No Such Family 7a31");
  // An unknown family resolves to the generic sans-serif face, and Handle() still succeeds with
  // it.
  EXPECT_EQ(font->GetName(), SansSerifName());
  EXPECT_NE(font->Handle(), nullptr);
  Free(font);
}

// Design-unit metrics of the installed faces as libgdiplus reports them; a
// small tolerance covers other releases of the same faces.
TEST(FontTest, MetricsAreThoseOfTheResolvedFamily) {
  const struct {
    const char16_t* name;
    int ascent, descent, em, lineSpacing;
  } cases[] = {
      {u"DejaVu Sans", 1901, 483, 2048, 2384},
      {u"Liberation Sans", 1854, 434, 2048, 2355},
      {u"Liberation Serif", 1825, 443, 2048, 2355},
      {u"Liberation Mono", 1705, 615, 2048, 2320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.name));
    auto* font = New<TKxGPFont>(nullptr);
    font->SetName(c.name);
    // SetStyle after SetName drops the native font that the name made, so the next check finds
    // none.
    font->SetStyle({TFontStyle::fsBold});
    EXPECT_FALSE(font->HandleAllocated());
    // The tolerance is 40 design units on an em of 2048.
    EXPECT_NEAR(font->GetCellAscent(), c.ascent, 40);
    EXPECT_TRUE(font->HandleAllocated()) << "reading a metric creates the native font";
    EXPECT_NEAR(font->GetCellDescent(), c.descent, 40);
    // The em height is compared exactly: 2048 for every face listed.
    EXPECT_EQ(font->GetEmHeight(), c.em);
    EXPECT_NEAR(font->GetLineSpacing(), c.lineSpacing, 40);
    EXPECT_NE(font->GetFontFamily(), nullptr);
    Free(font);
  }
}

// The line height of a size-12 DejaVu Sans at 96 DPI is the em in pixels
// times line spacing over em height (2384 / 2048).
TEST(FontTest, SizeIsMeasuredInTheFontUnit) {
  const struct {
    TKxGPUnit unit;
    // Pixels per unit at 96 DPI: a point is 1/72 inch, a document unit 1/300 inch, a millimetre
    // 1/25.4 inch; world and pixel units count as 1.
    float pixelsPerUnit;
  } cases[] = {
      {TKxGPUnit::uWorld, 1.0f}, {TKxGPUnit::uPixel, 1.0f},           {TKxGPUnit::uPoint, 96.0f / 72},
      {TKxGPUnit::uInch, 96.0f}, {TKxGPUnit::uDocument, 96.0f / 300}, {TKxGPUnit::uMillimeter, 96.0f / 25.4f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.unit));
    auto* font = New<TKxGPFont>(nullptr);
    font->SetName(u"DejaVu Sans");
    font->SetSize(12);
    font->SetFontUnit(c.unit);
    // For uPoint: 12 * 96/72 gives 16 pixels of em, and 16 * 2384/2048 gives about 18.6 pixels of
    // line height.
    const float expected = 12 * c.pixelsPerUnit * font->GetLineSpacing() / font->GetEmHeight();
    // The tolerance is 1% of the expected height.
    EXPECT_NEAR(font->GetHeight(), expected, expected * 0.01f) << "measured at 96 DPI without a canvas";
    Free(font);
  }
}

TEST(FontTest, DisplayUnitIsRefusedByGdiPlusAndTheFontRecovers) {
  auto* font = New<TKxGPFont>(nullptr);
  font->SetFontUnit(TKxGPUnit::uDisplay);
  // GDI+ refuses uDisplay as a font unit, so building the native font raises.
  EXPECT_THROW(font->Handle(), EGDIPException);
  // The failed attempt leaves no partly made native font.
  EXPECT_FALSE(font->HandleAllocated());
  // Changing the unit is enough to recover; the next Handle() builds normally.
  font->SetFontUnit(TKxGPUnit::uPixel);
  EXPECT_NE(font->Handle(), nullptr);
  Free(font);
}

// ===========================================================================
// Fonts: styles

TEST(FontTest, StyleSetsAndGdiPlusStyleFlagsConvertBothWays) {
  const struct {
    Vcl::TFontStyles styles;
    // The GDI+ style bits: bold 1, italic 2, underline 4, strikeout 8, so all four together give
    // 15.
    int32_t flags;
  } cases[] = {
      {{}, 0},
      {{TFontStyle::fsBold}, 1},
      {{TFontStyle::fsItalic}, 2},
      {{TFontStyle::fsUnderline}, 4},
      {{TFontStyle::fsStrikeOut}, 8},
      {{TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut}, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(TKxGPFont::GetFontStyle(c.styles), c.flags);
    EXPECT_EQ(TKxGPFont::GetFontStyle(c.flags), c.styles);
    // 0x30 sets two bits above strikeout's 8; the conversion drops them.
    EXPECT_EQ(TKxGPFont::GetFontStyle(c.flags | 0x30), c.styles) << "bits above strikeout are ignored";
  }
}

TEST(FontTest, NativeFontCarriesStyleSizeAndUnitAndCanBeReadBack) {
  auto* font = New<TKxGPFont>(nullptr);
  font->SetName(u"DejaVu Serif");
  font->SetStyle({TFontStyle::fsItalic, TFontStyle::fsUnderline});
  font->SetSize(17.5f);
  font->SetFontUnit(TKxGPUnit::uPoint);

  auto* copy = New<TKxGPFont>(nullptr);
  ChangeCounter changes;
  changes.Watch(copy);
  // Assign from a native font reads its style, size and unit.
  copy->Assign(static_cast<GdiPlus::GpFont*>(font->Handle()));
  EXPECT_EQ(copy->GetStyle(), (Vcl::TFontStyles{TFontStyle::fsItalic, TFontStyle::fsUnderline}));
  EXPECT_EQ(copy->GetSize(), 17.5f);
  EXPECT_EQ(copy->GetFontUnit(), TKxGPUnit::uPoint);
  EXPECT_EQ(copy->GetName(), u"Tahoma") << "the name is not taken from a native font";
  // Reading a native font sends no notification, unlike Assign from another TKxGPFont, which does.
  EXPECT_EQ(changes.count, 0);
  Free(copy);
  Free(font);
}

// ===========================================================================
// Fonts: change notification and the native font's life

TEST(FontTest, SettersNotifyOnlyRealChangesAndDropTheNativeFontWhenItIsStale) {
  const struct {
    const char* what;
    std::function<void(TKxGPFont*)> set;
    // Only quality leaves the native font alive. Size, style and unit are built into the native
    // font, so changing them makes it stale.
    bool keepsNativeFont;
  } cases[] = {
      {"size", [](TKxGPFont* f) { f->SetSize(30); }, false},
      {"style", [](TKxGPFont* f) { f->SetStyle({TFontStyle::fsBold}); }, false},
      {"unit", [](TKxGPFont* f) { f->SetFontUnit(TKxGPUnit::uPoint); }, false},
      {"quality", [](TKxGPFont* f) { f->SetQuality(Vcl::TFontQuality::fqClearType); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* font = New<TKxGPFont>(nullptr);
    ChangeCounter changes;
    changes.Watch(font);
    // A native font is made first so the test can see whether the setter drops it.
    font->Handle();
    c.set(font);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(font->HandleAllocated(), c.keepsNativeFont);
    // The native font is rebuilt so the repeated call can be seen not to drop it again.
    font->Handle();
    c.set(font);
    EXPECT_EQ(changes.count, 1) << "the same value again changes nothing";
    EXPECT_TRUE(font->HandleAllocated());
    Free(font);
  }
}

TEST(FontTest, SettingTheCurrentNameDoesNothing) {
  auto* font = New<TKxGPFont>(nullptr);
  font->SetName(u"DejaVu Sans");
  ChangeCounter changes;
  changes.Watch(font);
  // The native font made by SetName, kept for comparison after the repeated name.
  void* handle = font->Handle();
  font->SetName(u"DejaVu Sans");
  EXPECT_EQ(changes.count, 0);
  // Same handle: the native font was neither dropped nor rebuilt.
  EXPECT_EQ(font->Handle(), handle);

  // A different name is a real change and notifies once.
  font->SetName(u"Liberation Serif");
  EXPECT_EQ(changes.count, 1);
  Free(font);
}

TEST(FontTest, NativeObjectsAreDeletedOnReleaseAndAtDestruction) {
  GdiPlus::TCallRecorder recorder;
  {
    GdiPlus::TRecordingScope scope(recorder);
    auto* font = New<TKxGPFont>(nullptr);
    font->SetName(u"DejaVu Sans");  // creates the native font at once
    font->SetSize(20);              // drops it
    font->Handle();
    Free(font);
  }
  // Two creations: one by SetName and one by Handle() after SetSize dropped the first. Each of
  // them needs a matching delete.
  const auto created = recorder.CallsTo("GdipCreateFont");
  const auto deleted = recorder.CallsTo("GdipDeleteFont");
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(deleted.size(), 2u);
  // Family objects made during name lookups must be balanced by deletes, whatever their number.
  EXPECT_EQ(recorder.CallsTo("GdipCreateFontFamilyFromName").size(), recorder.CallsTo("GdipDeleteFontFamily").size());
}

TEST(FontTest, FailedCreationLeavesNoNativeObjectBehind) {
  GdiPlus::TCallRecorder recorder;
  auto* font = New<TKxGPFont>(nullptr);
  {
    GdiPlus::TRecordingScope scope(recorder);
    // Creation calls GdipGetLineSpacing, so failing it aborts creation after the font has been
    // made.
    recorder.InjectFailure("GdipGetLineSpacing", GdiPlus::GenericError);
    EXPECT_THROW(font->Handle(), EGDIPException);
    EXPECT_FALSE(font->HandleAllocated());
    // GetFontFamily also needs the native font, so it fails the same way.
    EXPECT_THROW(font->GetFontFamily(), EGDIPException);
    recorder.RemoveFailure("GdipGetLineSpacing");
  }
  // Two aborted attempts, each deleting the font and the family it had made.
  EXPECT_EQ(recorder.CallsTo("GdipDeleteFont").size(), 2u);
  EXPECT_EQ(recorder.CallsTo("GdipDeleteFontFamily").size(), 2u);
  // Once the injected failure is removed, the same object builds normally.
  EXPECT_NE(font->GetFontFamily(), nullptr);
  Free(font);
}

TEST(FontTest, WithoutTheGenericFallbackTheLookupRaises) {
  GdiPlus::TCallRecorder recorder;
  GdiPlus::TRecordingScope scope(recorder);
  // With both the named lookup and the sans-serif fallback failing, no family is left to build a
  // font from.
  recorder.InjectFailure("GdipCreateFontFamilyFromName", GdiPlus::FontFamilyNotFound);
  recorder.InjectFailure("GdipGetGenericFontFamilySansSerif", GdiPlus::FontFamilyNotFound);
  auto* font = New<TKxGPFont>(nullptr);
  EXPECT_THROW(font->Handle(), EGDIPException);
  // Availability reports false where Handle() raises.
  EXPECT_FALSE(TKxGPFont::IsFontFamilyAvailable(u"DejaVu Sans")) << "never raises";
  Free(font);
}

// ===========================================================================
// Fonts: copying and ownership

TEST(FontTest, AssignCopiesEverySettingAndTheResolvedName) {
  auto* source = New<TKxGPFont>(nullptr);
  source->SetName(u"serif");
  source->SetSize(21);
  source->SetStyle({TFontStyle::fsBold});
  source->SetFontUnit(TKxGPUnit::uPixel);
  source->SetQuality(Vcl::TFontQuality::fqAntialiased);

  auto* copy = New<TKxGPFont>(nullptr);
  // The copy already has its own native font before Assign; Assign must drop it.
  copy->Handle();
  copy->Assign(source);
  // The resolved face is copied, not the generic name serif that the source was given.
  EXPECT_EQ(copy->GetName(), GdiPlus::Support::GenericFontFamilyFace(u"serif"));
  EXPECT_EQ(copy->GetSize(), 21.0f);
  EXPECT_EQ(copy->GetStyle(), Vcl::TFontStyles{TFontStyle::fsBold});
  EXPECT_EQ(copy->GetFontUnit(), TKxGPUnit::uPixel);
  EXPECT_EQ(copy->GetQuality(), Vcl::TFontQuality::fqAntialiased);
  EXPECT_FALSE(copy->HandleAllocated()) << "the copy makes its own native font when needed";
  // The same settings give the same metrics, even though each font builds its own native font.
  EXPECT_EQ(copy->GetLineSpacing(), source->GetLineSpacing());
  EXPECT_NE(copy->Handle(), source->Handle());

  auto* format = New<TKxGPStringFormat>(nullptr);
  // Assign from a different kind of object raises EConvertError.
  EXPECT_THROW(copy->Assign(format), EConvertError);
  Free(format);
  Free(copy);
  Free(source);
}

TEST(FontTest, FreesInEveryOrderWithOrWithoutItsCanvas) {
  {  // the canvas frees what is left of its fonts; a clone registers too
    TCanvasScope canvas;
    auto* font = New<TKxGPFont>(canvas);
    font->Handle();
    // The clone gets the source's owner, so the canvas now holds two fonts.
    auto* clone = font->Clone();
    EXPECT_EQ(clone->GetOwner(), canvas.Canvas);
    EXPECT_EQ(canvas.Registered(), 2) << "only the fonts are registered, not their brushes";
    // The font's brush is made without an owner.
    EXPECT_EQ(font->GetBrush()->GetOwner(), nullptr);
  }
  {  // fonts freed before their canvas
    TCanvasScope canvas;
    auto* font = New<TKxGPFont>(canvas);
    auto* clone = static_cast<TKxGPFont*>(font->Clone());
    clone->Handle();
    // Freeing each font unregisters it from the canvas, so nothing is left for the canvas to free.
    Free(font);
    Free(clone);
    EXPECT_EQ(canvas.Registered(), 0);
  }
  {  // a clone outlives its source
    auto* font = New<TKxGPFont>(nullptr);
    font->SetName(u"monospace");
    auto* clone = static_cast<TKxGPFont*>(font->Clone());
    // The clone keeps its own settings, so freeing the source does not stop it from building a
    // native font.
    Free(font);
    EXPECT_NE(clone->Handle(), nullptr);
    Free(clone);
  }
}

// ===========================================================================
// Fonts: the brush

TEST(FontTest, BrushPaintsInOpaqueBlackAndReportsItsChangesAsTheFonts) {
  auto* font = New<TKxGPFont>(nullptr);
  EXPECT_EQ(font->GetColor(), 0xFF000000u);
  EXPECT_EQ(font->GetBrush()->GetKind(), TKxGPBrushKind::bkSolid);
  // The colour is stored only once it differs from that default.
  EXPECT_FALSE(font->IsColorStored()) << "opaque black is the brush's default";

  ChangeCounter changes;
  changes.Watch(font);
  // Kept so the test can show that a colour change keeps the native font.
  void* handle = font->Handle();
  font->SetColor(0xFF112233u);
  EXPECT_EQ(font->GetColor(), 0xFF112233u);
  EXPECT_TRUE(font->IsColorStored());
  // At least one notification: how many the brush sends for one colour change is not fixed here.
  EXPECT_GE(changes.count, 1) << "the brush's notifications reach the font's listeners";
  EXPECT_EQ(font->Handle(), handle) << "a colour is no reason for a new native font";

  auto* brush = New<TKxGPBrush>(nullptr);
  brush->SetColor(0xFF00FF00u);
  const int before = changes.count;
  // The given brush's settings are copied into the font's own brush, which notifies the font's
  // listeners.
  font->SetBrush(brush);
  EXPECT_GT(changes.count, before);
  EXPECT_EQ(font->GetColor(), 0xFF00FF00u);
  EXPECT_NE(font->GetBrush(), brush) << "the brush is copied, never taken";
  // Freeing the passed brush leaves the font's colour unchanged, because the font holds a copy.
  Free(brush);
  EXPECT_EQ(font->GetColor(), 0xFF00FF00u);
  Free(font);
}

TEST(FontTest, PrepareScalesTheBrushAndDrawsWithTheFontItself) {
  auto* font = New<TKxGPFont>(nullptr);
  font->SetColor(0xFF0000FFu);
  // Prepare returns the font itself and scales the brush's alpha by the factor: 0xFF * 0.5 gives
  // 0x7F, and the colour channels stay the same.
  EXPECT_EQ(font->Prepare(TRectF(0, 0, 10, 10), 0.5f), font);
  EXPECT_EQ(font->GetColor(), 0x7F0000FFu);
  // A factor of 1.0 applies to the current alpha, so the 0x7F from before stays.
  EXPECT_EQ(font->Prepare(TRectF(0, 0, 10, 10), 1.0f), font);
  EXPECT_EQ(font->GetColor(), 0x7F0000FFu);
  Free(font);
}

TEST(FontTest, AssignCopiesTheBrush) {
  auto* source = New<TKxGPFont>(nullptr);
  source->SetColor(0x80FF0000u);
  auto* copy = New<TKxGPFont>(nullptr);
  ChangeCounter changes;
  changes.Watch(copy);
  copy->Assign(source);
  EXPECT_EQ(copy->GetColor(), 0x80FF0000u);
  // Each font has a brush of its own; only the settings are shared.
  EXPECT_NE(copy->GetBrush(), source->GetBrush());
  EXPECT_GE(changes.count, 1);
  // Freeing the source leaves the copy's colour intact.
  Free(source);
  EXPECT_EQ(copy->GetColor(), 0x80FF0000u);
  Free(copy);
}

// ===========================================================================
// Fonts: VCL fonts

TEST(FontTest, AssignFromAVclFontTakesItsSizeAsAPositiveNumberButNotItsColour) {
  Vcl::TFont vcl;
  vcl.SetName(u"Liberation Serif");
  // The VCL size is negative; the font takes its absolute value, 12.
  vcl.SetSize(-12);
  vcl.SetStyle({TFontStyle::fsBold, TFontStyle::fsStrikeOut});
  vcl.SetQuality(Vcl::TFontQuality::fqProof);
  // Red is set on the VCL font so the test can show the colour is not taken.
  vcl.SetColor(Vcl::clRed);

  auto* font = New<TKxGPFont>(nullptr);
  // A native font exists before Assign so the test can check that Assign drops it.
  font->Handle();
  ChangeCounter changes;
  changes.Watch(font);
  font->Assign(&vcl);
  EXPECT_EQ(font->GetName(), u"Liberation Serif");
  EXPECT_EQ(font->GetSize(), 12.0f);
  EXPECT_EQ(font->GetStyle(), (Vcl::TFontStyles{TFontStyle::fsBold, TFontStyle::fsStrikeOut}));
  EXPECT_EQ(font->GetQuality(), Vcl::TFontQuality::fqProof);
  EXPECT_EQ(font->GetColor(), 0xFF000000u);
  // All the settings arrive with one notification, not one per setting.
  EXPECT_EQ(changes.count, 1);
  EXPECT_FALSE(font->HandleAllocated());
  Free(font);
}

TEST(FontTest, AssignToAVclFontRoundsTheSizeHalfToEvenAndConvertsTheColour) {
  const struct {
    float size;
    // Sizes halfway between two integers round to the even one: 10.5 to 10 and 11.5 to 12. 11.4
    // rounds down to 11, and 9.0 stays 9.
    int32_t vclSize;
  } cases[] = {{10.5f, 10}, {11.5f, 12}, {11.4f, 11}, {9.0f, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    auto* font = New<TKxGPFont>(nullptr);
    font->SetName(u"DejaVu Sans");
    font->SetSize(c.size);
    font->SetStyle({TFontStyle::fsUnderline});
    Vcl::TFont vcl;
    vcl.Assign(font);
    EXPECT_EQ(vcl.GetSize(), c.vclSize);
    EXPECT_EQ(vcl.GetName(), u"DejaVu Sans");
    EXPECT_EQ(vcl.GetStyle(), Vcl::TFontStyles{TFontStyle::fsUnderline});
    // The default opaque black brush becomes clBlack.
    EXPECT_EQ(vcl.GetColor(), Vcl::clBlack);
    Free(font);
  }
  auto* font = New<TKxGPFont>(nullptr);
  // In ARGB, 0xFF0000FF is opaque with only the blue channel set, so the VCL colour is expected to
  // be clBlue.
  font->SetColor(0xFF0000FFu);
  Vcl::TFont vcl;
  vcl.Assign(font);
  EXPECT_EQ(vcl.GetColor(), Vcl::clBlue);
  Free(font);
}

// ===========================================================================
// Fonts: height and logical font

// A canvas over a GDI+ graphics of a bitmap, which is what a device context is here.
class TBitmapCanvas {
public:
  // A 16 x 16 ARGB bitmap. The GDI+ graphics over it is passed to the canvas in the HDC role.
  TBitmapCanvas() {
    EXPECT_EQ(GdiPlus::GdipCreateBitmapFromScan0(16, 16, 0, GdiPlus::PixelFormat32bppARGB, nullptr, &FBitmap),
              GdiPlus::Ok);
    EXPECT_EQ(GdiPlus::GdipGetImageGraphicsContext(FBitmap, &FDC), GdiPlus::Ok);
    Canvas = New<TKxGPCanvas>(static_cast<GdiPlus::HDC>(FDC));
  }
  // The canvas is freed first, while the graphics it was built on still exists; then the graphics,
  // then the bitmap.
  ~TBitmapCanvas() {
    Free(Canvas);
    GdiPlus::GdipDeleteGraphics(FDC);
    GdiPlus::GdipDisposeImage(FBitmap);
  }
  TKxGPCanvas* Canvas = nullptr;

private:
  GdiPlus::GpBitmap* FBitmap = nullptr;
  GdiPlus::GpGraphics* FDC = nullptr;
};

TEST(FontTest, HeightIsMeasuredOnTheOwnerCanvasOrAt96Dpi) {
  auto* loose = New<TKxGPFont>(nullptr);
  loose->SetName(u"DejaVu Sans");
  loose->SetSize(12);
  loose->SetFontUnit(TKxGPUnit::uPoint);
  // Without an owner the height uses 96 DPI: 12 pt is 16 pixels, and 16 * 2384/2048 is about
  // 18.63.
  EXPECT_NEAR(loose->GetHeight(), 16 * 2384.0 / 2048, 0.2);

  TBitmapCanvas canvas;
  auto* owned = New<TKxGPFont>(canvas.Canvas);
  // Copies the loose font's name, size and point unit onto a font owned by the canvas.
  owned->Assign(loose);
  float dpi = 0;
  // The canvas's vertical DPI replaces 96 in the same formula.
  ASSERT_EQ(GdiPlus::GdipGetDpiY(canvas.Canvas->Handle(), &dpi), GdiPlus::Ok);
  EXPECT_NEAR(owned->GetHeight(), 12 * dpi / 72 * 2384 / 2048, 0.2);
  // owned is not freed here; its canvas frees what is left of its fonts when TBitmapCanvas is
  // destroyed.
  Free(loose);
}

TEST(FontTest, LogicalFontNeedsAnOwnerCanvas) {
  auto* loose = New<TKxGPFont>(nullptr);
  try {
    // Both the wide and narrow logical font need an owner canvas, and both raise without one.
    loose->GetLogFontW();
    ADD_FAILURE() << "no exception";
  } catch (const EGDIPException& e) {
    EXPECT_EQ(e.Message(), u"TKxGPFont has no owner");
  }
  EXPECT_THROW(loose->GetLogFontA(), EGDIPException);
  Free(loose);

  TBitmapCanvas canvas;
  auto* font = New<TKxGPFont>(canvas.Canvas);
  font->SetName(u"Liberation Sans");
  font->SetStyle({TFontStyle::fsItalic});
  const GdiPlus::LOGFONTW wide = font->GetLogFontW();
  // The face name comes from the resolved family, and the italic style sets lfItalic.
  EXPECT_EQ(String(wide.lfFaceName), u"Liberation Sans");
  EXPECT_NE(wide.lfItalic, 0);
  EXPECT_LT(wide.lfHeight, 0) << "an em height";
  const GdiPlus::LOGFONTA narrow = font->GetLogFontA();
  // The narrow variant gives the same face name in single-byte characters.
  EXPECT_STREQ(narrow.lfFaceName, "Liberation Sans");
}

// ===========================================================================
// String formats

using TStringFormatSetter = std::function<void(TKxGPStringFormat*)>;

TEST(StringFormatTest, StartsTrimmingByCharacterWithEveryOtherSettingZero) {
  auto* format = New<TKxGPStringFormat>(nullptr);
  EXPECT_TRUE(format->GetFlags().Empty());
  EXPECT_EQ(format->GetAlign(), TKxGPStringAlignment::saLeading);
  EXPECT_EQ(format->GetLineAlign(), TKxGPStringAlignment::saLeading);
  EXPECT_EQ(format->GetHotkeyPrefix(), TKxGPHotkeyPrefix::hpNone);
  EXPECT_EQ(format->GetDigitSubstitutionLanguage(), 0);
  // sdsUser is what the default digit substitution method maps to.
  EXPECT_EQ(format->GetDigitSubstitutionMethod(), TKxGPStringDigitSubstitute::sdsUser);
  // Character trimming is the only setting that does not start at zero or empty.
  EXPECT_EQ(format->GetTrimming(), TKxGPStringTrimming::stCharacter);
  EXPECT_EQ(format->GetFirstTabOffset(), 0.0f);
  EXPECT_EQ(format->GetTabStopCount(), 0);
  EXPECT_EQ(format->GetMeasurableCharacterRangeCount(), 0);
  EXPECT_FALSE(format->HandleAllocated());

  GdiPlus::TCallRecorder recorder;
  {
    GdiPlus::TRecordingScope scope(recorder);
    // The native format is built while the recorder is active, so every call it makes is captured.
    format->Handle();
  }
  // The native format starts as the generic default, and then each setting is pushed in this fixed
  // order, ending with trimming.
  EXPECT_THAT(
      recorder.Names(),
      ElementsAre("GdipStringFormatGetGenericDefault", "GdipSetStringFormatMeasurableCharacterRanges",
                  "GdipSetStringFormatTabStops", "GdipSetStringFormatAlign", "GdipSetStringFormatDigitSubstitution",
                  "GdipSetStringFormatFlags", "GdipSetStringFormatHotkeyPrefix", "GdipSetStringFormatLineAlign",
                  "GdipSetStringFormatTrimming"));
  // Argument 1 of the trimming call is the mode; argument 0 is the format.
  EXPECT_EQ(recorder.Calls().back().Int(1), GdiPlus::StringTrimmingCharacter);
  Free(format);
}

TEST(StringFormatTest, NewNativeFormatReceivesEverySettingInOrder) {
  auto* format = New<TKxGPStringFormat>(nullptr);
  format->SetAlign(TKxGPStringAlignment::saCenter);
  format->SetLineAlign(TKxGPStringAlignment::saTrailing);
  format->SetFlags({TKxGPStringFormatFlag::sffNoWrap, TKxGPStringFormatFlag::sffNoClip});
  format->SetHotkeyPrefix(TKxGPHotkeyPrefix::hpShow);
  format->SetDigitSubstitutionLanguage(0x0409);
  format->SetDigitSubstitutionMethod(TKxGPStringDigitSubstitute::sdsNational);
  format->SetFirstTabOffset(4);
  // AddTabStop returns the format, so calls can be chained.
  format->AddTabStop(10)->AddTabStop(25);
  format->AddMeasurableCharacterRange({1, 2});

  GdiPlus::TCallRecorder recorder;
  {
    GdiPlus::TRecordingScope scope(recorder);
    format->Handle();
  }
  EXPECT_THAT(
      recorder.Names(),
      ElementsAre("GdipStringFormatGetGenericDefault", "GdipSetStringFormatMeasurableCharacterRanges",
                  "GdipSetStringFormatTabStops", "GdipSetStringFormatAlign", "GdipSetStringFormatDigitSubstitution",
                  "GdipSetStringFormatFlags", "GdipSetStringFormatHotkeyPrefix", "GdipSetStringFormatLineAlign",
                  "GdipSetStringFormatTrimming"));
  const auto calls = recorder.Calls();
  // Argument 0 of each recorded call is the format pointer, so counts and values start at index 1.
  EXPECT_EQ(calls[1].Int(1), 1);      // one range
  EXPECT_EQ(calls[2].Float(1), 4.0);  // first tab offset
  EXPECT_EQ(calls[2].Int(2), 2);      // two stops
  // calls[8] is the ninth call in the list, the trimming call.
  EXPECT_EQ(calls[8].Int(1), GdiPlus::StringTrimmingCharacter);

  // What GDI+ reports back is what was set.
  const TKxGPStringFormatRec native(static_cast<GdiPlus::GpStringFormat*>(format->Handle()));
  EXPECT_EQ(native.Align, TKxGPStringAlignment::saCenter);
  EXPECT_EQ(native.LineAlign, TKxGPStringAlignment::saTrailing);
  EXPECT_EQ(native.Flags, format->GetFlags());
  EXPECT_EQ(native.HotkeyPrefix, TKxGPHotkeyPrefix::hpShow);
  EXPECT_EQ(native.DigitSubstitutionLanguage, 0x0409);
  EXPECT_EQ(native.DigitSubstitutionMethod, TKxGPStringDigitSubstitute::sdsNational);
  EXPECT_EQ(native.Trimming, TKxGPStringTrimming::stCharacter);
  EXPECT_EQ(native.FirstTabOffset, 4.0f);
  EXPECT_EQ(native.TabStops, (TKxGPTabStops{10, 25}));
  EXPECT_EQ(native.MeasurableCharacterRanges.size(), 1u);
  Free(format);
}

TEST(StringFormatTest, SettersPushOnlyTheirOwnSettingToALiveNativeFormat) {
  const struct {
    const char* function;
    TStringFormatSetter set;
    // Compared with the call's last argument, whatever the number of arguments.
    int64_t pushed;  // the last argument sent
  } cases[] = {
      {"GdipSetStringFormatFlags", [](auto* f) { f->SetFlags({TKxGPStringFormatFlag::sffNoWrap}); },
       GdiPlus::StringFormatFlagsNoWrap},
      {"GdipSetStringFormatAlign", [](auto* f) { f->SetAlign(TKxGPStringAlignment::saTrailing); },
       GdiPlus::StringAlignmentFar},
      {"GdipSetStringFormatLineAlign", [](auto* f) { f->SetLineAlign(TKxGPStringAlignment::saCenter); },
       GdiPlus::StringAlignmentCenter},
      {"GdipSetStringFormatHotkeyPrefix", [](auto* f) { f->SetHotkeyPrefix(TKxGPHotkeyPrefix::hpHide); },
       GdiPlus::HotkeyPrefixHide},
      {"GdipSetStringFormatDigitSubstitution", [](auto* f) { f->SetDigitSubstitutionLanguage(7); },
       GdiPlus::StringDigitSubstituteUser},
      {"GdipSetStringFormatDigitSubstitution",
       [](auto* f) { f->SetDigitSubstitutionMethod(TKxGPStringDigitSubstitute::sdsTraditional); },
       GdiPlus::StringDigitSubstituteTraditional},
      {"GdipSetStringFormatTrimming", [](auto* f) { f->SetTrimming(TKxGPStringTrimming::stEllipsisPath); },
       GdiPlus::StringTrimmingEllipsisPath},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    auto* format = New<TKxGPStringFormat>(nullptr);
    ChangeCounter changes;
    changes.Watch(format);
    // A live native format exists before the setter runs, so the setter must push into it.
    void* handle = format->Handle();
    GdiPlus::TCallRecorder recorder;
    {
      GdiPlus::TRecordingScope scope(recorder);
      c.set(format);
      c.set(format);  // the same value again: no call, no change
    }
    // Exactly one call: only the changed setting is pushed, and the repeated value sends nothing.
    ASSERT_THAT(recorder.Names(), ElementsAre(c.function));
    const GdiPlus::TRecordedCall call = recorder.Calls()[0];
    EXPECT_EQ(call.Pointer(0), handle);
    // The last argument carries the pushed value. Setting the language resends the method too, so
    // the last argument there is the default user substitution.
    EXPECT_EQ(call.Int(call.Args.size() - 1), c.pushed);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(format->Handle(), handle) << "the live format is kept";
    Free(format);
  }
}

TEST(StringFormatTest, SettersWithoutNativeFormatOnlyStore) {
  auto* format = New<TKxGPStringFormat>(nullptr);
  GdiPlus::TCallRecorder recorder;
  {
    GdiPlus::TRecordingScope scope(recorder);
    format->SetAlign(TKxGPStringAlignment::saCenter);
    format->SetTrimming(TKxGPStringTrimming::stWord);
    format->SetDigitSubstitutionLanguage(9);
  }
  // With no native format, nothing is sent; the values wait for the first Handle().
  EXPECT_TRUE(recorder.Names().empty());
  EXPECT_FALSE(format->HandleAllocated());
  Free(format);
}

TEST(StringFormatTest, ArrayChangesDropTheNativeFormatAndNotify) {
  const struct {
    const char* what;
    TStringFormatSetter change;
  } cases[] = {
      {"first tab offset", [](auto* f) { f->SetFirstTabOffset(3); }},
      {"add tab stop", [](auto* f) { f->AddTabStop(8); }},
      {"clear tab stops", [](auto* f) { f->ClearTabStops(); }},
      {"delete tab stop", [](auto* f) { f->DeleteTabStop(0); }},
      {"add range",
       [](auto* f) {
         f->AddMeasurableCharacterRange({0, 1});
       }},
      {"clear ranges", [](auto* f) { f->ClearMeasurableCharacterRanges(); }},
      {"delete range", [](auto* f) { f->DeleteMeasurableCharacterRange(1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* format = New<TKxGPStringFormat>(nullptr);
    // One tab stop and two ranges, so deleting stop 0 and range 1 are in range, and the clears
    // have something to clear.
    format->AddTabStop(5);
    format->AddMeasurableCharacterRange({0, 3})->AddMeasurableCharacterRange({4, 2});
    ChangeCounter changes;
    changes.Watch(format);
    format->Handle();
    c.change(format);
    EXPECT_EQ(changes.count, 1);
    // Array settings are not pushed into the native format; it is dropped and rebuilt on the next
    // Handle().
    EXPECT_FALSE(format->HandleAllocated());
    Free(format);
  }
}

TEST(StringFormatTest, ClearingEmptyArraysChangesNothing) {
  auto* format = New<TKxGPStringFormat>(nullptr);
  ChangeCounter changes;
  changes.Watch(format);
  format->Handle();
  format->ClearTabStops();
  format->ClearMeasurableCharacterRanges();
  // Setting the offset to its current value of 0 is no change either.
  format->SetFirstTabOffset(0);
  EXPECT_EQ(changes.count, 0);
  EXPECT_TRUE(format->HandleAllocated());
  Free(format);
}

TEST(StringFormatTest, DeletingMovesLaterElementsDownAndIndicesOutsideRaise) {
  auto* format = New<TKxGPStringFormat>(nullptr);
  format->AddTabStop(1)->AddTabStop(2)->AddTabStop(3);
  format->AddMeasurableCharacterRange({0, 1})->AddMeasurableCharacterRange({5, 6});
  // Deleting index 1 of stops 1, 2, 3 leaves 1 and 3.
  format->DeleteTabStop(1);
  ASSERT_EQ(format->GetTabStopCount(), 2);
  EXPECT_EQ(format->GetTabStops(0), 1.0f);
  EXPECT_EQ(format->GetTabStops(1), 3.0f);
  // Deleting range 0 moves range {5, 6} down to index 0.
  format->DeleteMeasurableCharacterRange(0);
  ASSERT_EQ(format->GetMeasurableCharacterRangeCount(), 1);
  EXPECT_EQ(format->GetMeasurableCharacterRanges(0).First, 5);
  EXPECT_EQ(format->GetMeasurableCharacterRanges(0).Length, 6);

  ChangeCounter changes;
  changes.Watch(format);
  format->Handle();
  // Both -1 and 2 lie outside the two remaining stops.
  for (int32_t index : {-1, 2}) {
    SCOPED_TRACE(index);
    try {
      format->DeleteTabStop(index);
      ADD_FAILURE() << "no exception";
    } catch (const EArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.Message(), u"Argument out of range");
    }
    EXPECT_THROW(format->GetTabStops(index), EArgumentOutOfRangeException);
  }
  // Only one range is left, so index 1 is out of range.
  EXPECT_THROW(format->DeleteMeasurableCharacterRange(1), EArgumentOutOfRangeException);
  EXPECT_THROW(format->GetMeasurableCharacterRanges(-1), EArgumentOutOfRangeException);
  EXPECT_EQ(format->GetTabStopCount(), 2);
  // Failed deletes neither notify nor drop the native format.
  EXPECT_EQ(changes.count, 0);
  EXPECT_TRUE(format->HandleAllocated());
  Free(format);
}

TEST(StringFormatTest, FlagSetsMapToTheGdiPlusMask) {
  const TKxGPStringFormatFlags noWrapNoClip{TKxGPStringFormatFlag::sffNoWrap, TKxGPStringFormatFlag::sffNoClip};
  // The pair maps to 0x5000, and 0x5000 maps back to the pair.
  EXPECT_EQ(TKxGPStringFormat::GetFlagMask(noWrapNoClip), 0x5000);
  EXPECT_EQ(TKxGPStringFormat::GetFlags(0x5000), noWrapNoClip);
  EXPECT_EQ(TKxGPStringFormat::GetFlags(0x5000 | 0x0100), noWrapNoClip) << "unlisted bits are ignored";
}

// Each format owns a native format of its own: a setting pushed through one
// never reaches another.
TEST(StringFormatTest, FormatsNeverShareANativeFormat) {
  auto* a = New<TKxGPStringFormat>(nullptr);
  auto* b = New<TKxGPStringFormat>(nullptr);
  // Each call returns a separate object with a separate native format, which it frees on its own.
  auto* typographic1 = TKxGPStringFormat::GenericTypographic();
  auto* typographic2 = TKxGPStringFormat::GenericTypographic();
  const std::vector<void*> handles{a->Handle(), b->Handle(), typographic1->Handle(), typographic2->Handle()};
  for (std::size_t i = 0; i < handles.size(); ++i)
    for (std::size_t j = i + 1; j < handles.size(); ++j) EXPECT_NE(handles[i], handles[j]);

  a->SetAlign(TKxGPStringAlignment::saCenter);
  typographic1->SetAlign(TKxGPStringAlignment::saTrailing);
  // Alignments pushed through a and typographic1 leave b and typographic2 at the default leading
  // alignment.
  for (void* h : {b->Handle(), typographic2->Handle()})
    EXPECT_EQ(TKxGPStringFormatRec(static_cast<GdiPlus::GpStringFormat*>(h)).Align, TKxGPStringAlignment::saLeading);

  // Freed in another order than made, each deleting its own.
  GdiPlus::TCallRecorder recorder;
  {
    GdiPlus::TRecordingScope scope(recorder);
    Free(typographic1);
    Free(a);
    Free(typographic2);
    Free(b);
  }
  const auto deletes = recorder.CallsTo("GdipDeleteStringFormat");
  ASSERT_EQ(deletes.size(), 4u);
  // The deletes follow the free order: typographic1 first, b last.
  EXPECT_EQ(deletes[0].Pointer(0), handles[2]);
  EXPECT_EQ(deletes[3].Pointer(0), handles[1]);
}

TEST(StringFormatTest, GenericTypographicHoldsTheTypographicFormatButTheDefaultRecord) {
  auto* format = TKxGPStringFormat::GenericTypographic();
  // The returned format has no owner; the caller frees it.
  EXPECT_EQ(format->GetOwner(), nullptr);
  EXPECT_TRUE(format->HandleAllocated());
  TKxGPStringFormatRec typographic;
  typographic.CreateTypographic();
  // The native format carries the flags a record built by CreateTypographic holds.
  EXPECT_EQ(TKxGPStringFormatRec(static_cast<GdiPlus::GpStringFormat*>(format->Handle())).Flags, typographic.Flags);
  // The object's own record still holds the defaults: empty flags and character trimming.
  EXPECT_TRUE(format->GetFlags().Empty());
  EXPECT_EQ(format->GetTrimming(), TKxGPStringTrimming::stCharacter);

  format->AddTabStop(12);  // re-created from the record
  // The rebuilt native format takes its flags from the empty record, so the typographic flags are
  // gone.
  EXPECT_TRUE(TKxGPStringFormatRec(static_cast<GdiPlus::GpStringFormat*>(format->Handle())).Flags.Empty());
  Free(format);
}

TEST(StringFormatTest, AssignCopiesTheSettingsAndReadsANativeFormat) {
  auto* source = New<TKxGPStringFormat>(nullptr);
  source->SetAlign(TKxGPStringAlignment::saTrailing);
  source->SetFlags({TKxGPStringFormatFlag::sffDirectionVertical});
  source->AddTabStop(7);
  source->AddMeasurableCharacterRange({2, 3});

  auto* copy = New<TKxGPStringFormat>(nullptr);
  ChangeCounter changes;
  changes.Watch(copy);
  copy->Handle();
  copy->Assign(source);
  // Assign from another format notifies once and drops the copy's native format.
  EXPECT_EQ(changes.count, 1);
  EXPECT_FALSE(copy->HandleAllocated());
  EXPECT_EQ(copy->GetAlign(), TKxGPStringAlignment::saTrailing);
  EXPECT_EQ(copy->GetFlags(), source->GetFlags());
  EXPECT_EQ(copy->GetTabStopCount(), 1);
  source->AddTabStop(9);
  EXPECT_EQ(copy->GetTabStopCount(), 1) << "the arrays are copies";

  auto* fromNative = New<TKxGPStringFormat>(nullptr);
  ChangeCounter nativeChanges;
  nativeChanges.Watch(fromNative);
  // source->Handle() rebuilds the native format that AddTabStop(9) dropped, so it holds both
  // stops. Reading it sends no notification.
  fromNative->Assign(static_cast<const GdiPlus::GpStringFormat*>(source->Handle()));
  EXPECT_EQ(nativeChanges.count, 0);
  EXPECT_EQ(fromNative->GetAlign(), TKxGPStringAlignment::saTrailing);
  EXPECT_EQ(fromNative->GetTabStopCount(), 2);
  EXPECT_EQ(fromNative->GetMeasurableCharacterRangeCount(), 1);

  auto* font = New<TKxGPFont>(nullptr);
  EXPECT_THROW(copy->Assign(font), EConvertError);
  Free(font);
  Free(fromNative);
  Free(copy);
  Free(source);
}

TEST(StringFormatTest, FreesInEveryOrderWithOrWithoutItsCanvas) {
  {
    TCanvasScope canvas;
    auto* format = New<TKxGPStringFormat>(canvas);
    format->Handle();
    // The clone registers with the same canvas, which gives two; the canvas scope frees both.
    format->Clone()->Handle();
    EXPECT_EQ(canvas.Registered(), 2);
  }
  {
    TCanvasScope canvas;
    auto* format = New<TKxGPStringFormat>(canvas);
    // The clone registers with the canvas and unregisters when freed, so the count goes back to 0.
    auto* clone = format->Clone();
    Free(format);
    clone->Handle();
    Free(clone);
    EXPECT_EQ(canvas.Registered(), 0);
  }
}

// ===========================================================================
// Text drawn and measured with a font and a string format

// A white 32-bit bitmap with a graphics over it.
class TextSurface {
public:
  static constexpr int Width = 240;
  static constexpr int Height = 120;

  TextSurface() {
    EXPECT_EQ(GdiPlus::GdipCreateBitmapFromScan0(Width, Height, 0, GdiPlus::PixelFormat32bppARGB, nullptr, &FBitmap),
              GdiPlus::Ok);
    EXPECT_EQ(GdiPlus::GdipGetImageGraphicsContext(FBitmap, &FGraphics), GdiPlus::Ok);
    // Cleared to opaque white so that Ink() can tell drawn pixels from the background.
    EXPECT_EQ(GdiPlus::GdipGraphicsClear(FGraphics, 0xFFFFFFFF), GdiPlus::Ok);
    GdiPlus::GpSolidFill* brush = nullptr;
    // Opaque black; Draw uses this brush, not the font's.
    EXPECT_EQ(GdiPlus::GdipCreateSolidFill(0xFF000000, &brush), GdiPlus::Ok);
    FBrush = brush;
  }
  ~TextSurface() {
    // Released in the reverse order of creation.
    GdiPlus::GdipDeleteBrush(FBrush);
    GdiPlus::GdipDeleteGraphics(FGraphics);
    GdiPlus::GdipDisposeImage(FBitmap);
  }

  // The layout covers the whole bitmap, so the format's alignments place text inside 240 x 120. A
  // length of -1 means a zero-terminated string.
  void Draw(const String& text, TKxGPFont* font, TKxGPStringFormat* format) {
    const GdiPlus::GpRectF layout{0, 0, Width, Height};
    ASSERT_EQ(GdiPlus::GdipDrawString(FGraphics, text.c_str(), -1, static_cast<GdiPlus::GpFont*>(font->Handle()),
                                      &layout, static_cast<GdiPlus::GpStringFormat*>(format->Handle()), FBrush),
              GdiPlus::Ok);
  }

  GdiPlus::GpRectF Measure(const String& text, TKxGPFont* font, TKxGPStringFormat* format) {
    const GdiPlus::GpRectF layout{0, 0, Width, Height};
    GdiPlus::GpRectF box{};
    // Returns the bounding box GDI+ computes for the text within the same full-bitmap layout; the
    // remaining outputs are not requested.
    EXPECT_EQ(
        GdiPlus::GdipMeasureString(FGraphics, text.c_str(), -1, static_cast<GdiPlus::GpFont*>(font->Handle()), &layout,
                                   static_cast<GdiPlus::GpStringFormat*>(format->Handle()), &box, nullptr, nullptr),
        GdiPlus::Ok);
    return box;
  }

  // The bounds of the pixels that are clearly darker than the background.
  TRect Ink() const {
    // Starts inverted, with left and top past the end and right and bottom before the start, so
    // the first dark pixel sets all four. With no ink, Left stays above Right.
    TRect ink{Width, Height, -1, -1};
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        GdiPlus::ARGB color = 0;
        GdiPlus::GdipBitmapGetPixel(FBitmap, x, y, &color);
        // The green channel of an ARGB value is bits 8 to 15. Below 160 counts as ink, where white
        // is 255 and black is 0.
        if (((color >> 8) & 0xFF) < 160) {
          ink.Left = std::min(ink.Left, x);
          ink.Top = std::min(ink.Top, y);
          // Right and Bottom are exclusive, one past the last dark pixel.
          ink.Right = std::max(ink.Right, x + 1);
          ink.Bottom = std::max(ink.Bottom, y + 1);
        }
      }
    return ink;
  }

private:
  GdiPlus::GpBitmap* FBitmap = nullptr;
  GdiPlus::GpGraphics* FGraphics = nullptr;
  GdiPlus::GpBrush* FBrush = nullptr;
};

TEST(TextLayoutTest, AlignmentOfTheFormatPlacesTheInk) {
  using enum TKxGPStringAlignment;
  const struct {
    TKxGPStringAlignment align, lineAlign;
    // -1 marks centres that are not checked; only the centred case uses them.
    float centreX, centreY;  // where the middle of the ink should be
  } cases[] = {
      {saCenter, saCenter, TextSurface::Width / 2.0f, TextSurface::Height / 2.0f},
      {saLeading, saLeading, -1, -1},
      {saTrailing, saTrailing, -1, -1},
  };
  auto* font = New<TKxGPFont>(nullptr);
  font->SetName(u"DejaVu Sans");
  font->SetSize(24);
  font->SetFontUnit(TKxGPUnit::uPixel);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    auto* format = New<TKxGPStringFormat>(nullptr);
    format->Handle();  // settings reach the live format
    format->SetAlign(c.align);
    format->SetLineAlign(c.lineAlign);
    TextSurface surface;
    surface.Draw(u"HHHH", font, format);
    const TRect ink = surface.Ink();
    // With no ink, Left stays above Right, so this catches an empty drawing.
    ASSERT_LT(ink.Left, ink.Right) << "nothing drawn";
    EXPECT_GT(ink.Width(), 40);
    if (c.align == saCenter) {
      // The centre of 240 x 120 is (120, 60). The ink's middle must lie within 3 pixels across and
      // 4 down.
      EXPECT_NEAR((ink.Left + ink.Right) / 2.0f, c.centreX, 3);
      EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0f, c.centreY, 4);
    } else if (c.align == saLeading) {
      // Leading: the ink starts near the top-left corner.
      EXPECT_LT(ink.Left, 8);
      EXPECT_LT(ink.Top, 12);
    } else {
      // Trailing: the ink ends within 8 pixels of the right edge (past 232) and within 12 of the
      // bottom (past 108).
      EXPECT_GT(ink.Right, TextSurface::Width - 8);
      EXPECT_GT(ink.Bottom, TextSurface::Height - 12);
    }
    Free(format);
  }
  Free(font);
}

TEST(TextLayoutTest, MeasuredBoxFollowsTheFontSizeAndTheAlignment) {
  auto* font = New<TKxGPFont>(nullptr);
  font->SetName(u"Liberation Sans");
  font->SetFontUnit(TKxGPUnit::uPixel);
  auto* format = New<TKxGPStringFormat>(nullptr);
  TextSurface surface;

  font->SetSize(10);
  const GdiPlus::GpRectF small = surface.Measure(u"Measure me", font, format);
  font->SetSize(20);
  const GdiPlus::GpRectF large = surface.Measure(u"Measure me", font, format);
  EXPECT_GT(small.Width, 20);
  // Doubling the pixel size from 10 to 20 roughly doubles both sides of the box.
  EXPECT_NEAR(large.Width / small.Width, 2.0, 0.25);
  EXPECT_NEAR(large.Height / small.Height, 2.0, 0.25);
  // 20 pixels times 2355/2048 is about 23.0.
  EXPECT_NEAR(large.Height, 20 * 2355.0 / 2048, 3) << "one line of the family's line spacing";
  // Leading alignment puts the box at the left edge.
  EXPECT_NEAR(large.X, 0, 1);

  format->SetAlign(TKxGPStringAlignment::saCenter);
  const GdiPlus::GpRectF centred = surface.Measure(u"Measure me", font, format);
  // Centred, the middle of the box sits at 120, half the layout width.
  EXPECT_NEAR(centred.X + centred.Width / 2, TextSurface::Width / 2.0, 2);
  Free(format);
  Free(font);
}

}  // namespace
