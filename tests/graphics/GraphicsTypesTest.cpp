/*
 * Checks the value types and helpers that sit between the graphics classes and the GDI+ flat API:
 * status checks and exception text, rectangle and matrix conversion, the ARGB colour record, path
 * point kind bits, pixel format and string format records, the colour matrix, codec records and
 * image format GUIDs, and the tables that map VCL brush, pen and font settings. Several tests call
 * the flat API directly, creating and deleting native matrices and string formats or listing the
 * installed decoders, so GDI+ must be usable in the test process. Most tests are tables of cases
 * checked in a loop, with the failing case printed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "graphics/KxGdiPlusGraphicsTypes.h"
#include "platform/gdiplus/GdiPlusFlat.h"

using namespace Kx;
using System::String;

namespace {

// ---------------------------------------------------------------------------
// Status check and exception

// Every test here may change the published set; it is put back afterwards.
class GDIPCheckTest : public ::testing::Test {
protected:
  // GDIPIgnoreStatus is global state read by GDIPCheck. Saving it in SetUp and restoring it in
  // TearDown keeps one test's Include from reaching the next test.
  void SetUp() override { saved = GDIPIgnoreStatus; }
  void TearDown() override { GDIPIgnoreStatus = saved; }
  TGDIPStatusSet saved;
};

// Returns the message of the exception GDIPCheck raises for s. A status that does not raise is
// recorded as a failure and yields an empty string.
String MessageOf(Status s) {
  try {
    GDIPCheck(s);
  } catch (const EGDIPException& e) {
    return e.Message();
  }
  ADD_FAILURE() << "status " << int(s) << " did not raise";
  return String();
}

// Ok needs no entry in the ignore set: with the set emptied, GDIPCheck still returns true.
TEST_F(GDIPCheckTest, OkPassesEvenWhenRemovedFromTheSet) {
  GDIPIgnoreStatus = {};
  EXPECT_TRUE(GDIPCheck(Status::Ok));
}

// ObjectBusy raises until it is included in the set, after which GDIPCheck returns true for it.
// Statuses not included still raise with their own message.
TEST_F(GDIPCheckTest, IgnoredStatusPassesAndOthersStillRaise) {
  EXPECT_THROW(GDIPCheck(Status::ObjectBusy), EGDIPException);
  GDIPIgnoreStatus.Include(Status::ObjectBusy);
  EXPECT_TRUE(GDIPCheck(Status::ObjectBusy));
  EXPECT_EQ(MessageOf(Status::InvalidParameter), u"Invalid Parameter for GDI+ function");
}

// Status values outside the known range, here 21, -1 and 1000, still raise, but with an empty
// message.
TEST_F(GDIPCheckTest, StatusBeyondTheKnownOnesRaisesWithEmptyMessage) {
  EXPECT_EQ(MessageOf(static_cast<Status>(21)), u"");
  EXPECT_EQ(MessageOf(static_cast<Status>(-1)), u"");
  EXPECT_EQ(MessageOf(static_cast<Status>(1000)), u"");
}

// One message per known status, Ok included, as an exception built from that status reports it.
TEST(EGDIPExceptionTest, MessageOfEveryStatus) {
  const struct {
    Status status;
    const char16_t* message;
  } cases[] = {
      {Status::Ok, u"Nominal"},
      {Status::GenericError, u"Generic GDI+ Error"},
      {Status::InvalidParameter, u"Invalid Parameter for GDI+ function"},
      {Status::OutOfMemory, u"Out Of Memory in GDI+ layer"},
      {Status::ObjectBusy, u"GDI+ Object Busy"},
      {Status::InsufficientBuffer, u"Insufficient Buffer for GDI+"},
      {Status::NotImplemented, u"Not Implemented in GDI+"},
      {Status::WrongState, u"Wrong State in GDI+"},
      {Status::Aborted, u"Operation was aborted in GDI+"},
      {Status::FileNotFound, u"Image File or Metafile cannot be found"},
      {Status::ValueOverflow, u"Value Overflow in GDI+"},
      {Status::AccessDenied, u"Access Denied in GDI+"},
      {Status::UnknownImageFormat, u"Unknown GDI+ Image Format"},
      {Status::FontFamilyNotFound, u"GDI+ Font Family Not Found"},
      {Status::FontStyleNotFound, u"GDI+ Font Style Not Found"},
      {Status::NotTrueTypeFont, u"Not True Type Font"},
      {Status::UnsupportedGdiplusVersion, u"Unsupported GDI+ Version"},
      {Status::GdiplusNotInitialized, u"GDI+ Not Initialized"},
      {Status::PropertyNotFound, u"GDI+ Property Not Found"},
      {Status::PropertyNotSupported, u"Property Not Supported by GDI+"},
  };
  for (const auto& c : cases) EXPECT_EQ(EGDIPException(c.status).Message(), c.message) << "status " << int(c.status);
}

// rfind with start position 0 can match only at the beginning, so this checks the prefix. The
// absence of %s shows that the system text was put into the format rather than the placeholder
// being left in.
TEST(EGDIPExceptionTest, Win32ErrorCarriesTheSystemText) {
  const String message = EGDIPException(Status::Win32Error).Message();
  EXPECT_EQ(message.rfind(u"GDI+ Win32 Error: ", 0), 0u) << System::StringToUTF8(message);
  EXPECT_EQ(message.find(u"%s"), String::npos);
}

// An exception built from a plain string keeps it as Message, gives the same text through what(),
// and reports its own class name.
TEST(EGDIPExceptionTest, PlainMessageAndClass) {
  try {
    throw EGDIPException(String(SGDIPInvalidCodec));
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid codec specified");
    EXPECT_STREQ(e.what(), "Invalid codec specified");
    EXPECT_EQ(String(e.ClassName()), u"EGDIPException");
  }
}

// ---------------------------------------------------------------------------
// Rectangles and matrices

TEST(GraphicsTypesRectTest, Conversions) {
  // GpRectF holds X, Y, Width and Height, while TRectF holds the edges. So {1, 2, 10, 20} becomes
  // Right 1 + 10 = 11 and Bottom 2 + 20 = 22, while a TRect keeps its edges as they are.
  EXPECT_EQ(RectF(GdiPlus::GpRectF{1, 2, 10, 20}), System::TRectF(1, 2, 11, 22));
  EXPECT_EQ(RectF(System::TRect(-3, 4, 5, 60)), System::TRectF(-3, 4, 5, 60));

  // In the other direction, Width is 11 - 1.5 = 9.5 and Height is 22 - (-2) = 24.
  const GdiPlus::GpRectF r = GPRectF(System::TRectF(1.5f, -2, 11, 22));
  EXPECT_EQ(r.X, 1.5f);
  EXPECT_EQ(r.Y, -2.0f);
  EXPECT_EQ(r.Width, 9.5f);
  EXPECT_EQ(r.Height, 24.0f);
}

// Sets only the six affine elements; the rest stay as a default-constructed TMatrix leaves them.
System::TMatrix Affine(float m11, float m12, float m21, float m22, float m31, float m32) {
  System::TMatrix m;
  m.m11 = m11;
  m.m12 = m12;
  m.m21 = m21;
  m.m22 = m22;
  m.m31 = m31;
  m.m32 = m32;
  return m;
}

// Each matrix goes to a native GDI+ matrix and back and must come out unchanged, the singular one
// included, so neither direction rejects a matrix that cannot be inverted.
TEST(GraphicsTypesMatrixTest, RoundTripThroughGdiPlus) {
  const System::TMatrix cases[] = {
      System::TMatrix::Identity(), Affine(2, 0, 0, 3, 10, -20), Affine(0.5f, -0.25f, 1.75f, 4, -0.125f, 1e6f),
      Affine(0, 1, -1, 0, 0, 0),  // rotation by 90 degrees
      Affine(0, 0, 0, 0, 5, 6),   // singular
  };
  for (const System::TMatrix& m : cases) {
    GdiPlus::GpMatrix* native = ToGPMatrix(m);
    ASSERT_NE(native, nullptr);
    const System::TMatrix back = ToMatrix(native);
    EXPECT_EQ(GdiPlus::GdipDeleteMatrix(native), GdiPlus::Ok);
    EXPECT_EQ(back, m);
  }
}

// A null native matrix raises EGDIPException instead of yielding a matrix.
TEST(GraphicsTypesMatrixTest, ReadingNoMatrixRaises) { EXPECT_THROW(ToMatrix(nullptr), EGDIPException); }

// ---------------------------------------------------------------------------
// Colours

// A VCL colour must go through FromColor, never keep its value unchanged.
static_assert(!std::is_convertible_v<Vcl::TColor, TKxGPColorRec>);
// Nor may a TColorRec, while a plain ARGB value converts implicitly.
static_assert(!std::is_convertible_v<Vcl::TColorRec, TKxGPColorRec>);
static_assert(std::is_convertible_v<TKxGPColor, TKxGPColorRec>);

// A VCL colour keeps red in its low byte and blue in its third, so FromColor swaps the two and
// sets alpha to FF: red 0x000000FF becomes 0xFFFF0000. ToColor swaps them back and drops alpha.
// For a system colour the top byte is ignored, so only 0F survives the round trip.
TEST(KxGPColorRecTest, VclColourConversions) {
  const struct {
    Vcl::TColor vcl;
    TKxGPColor argb;
    Vcl::TColor back;
  } cases[] = {
      {0x000000FF, 0xFFFF0000, 0x000000FF},  // red
      {0x00FF0000, 0xFF0000FF, 0x00FF0000},  // blue
      {0x00123456, 0xFF563412, 0x00123456},
      {Vcl::TColor(0x8000000F), 0xFF0F0000, 0x0000000F},  // system colour: top byte ignored
  };
  for (const auto& c : cases) {
    const TKxGPColorRec rec = TKxGPColorRec::FromColor(c.vcl);
    EXPECT_EQ(rec.Color, c.argb) << std::hex << c.vcl;
    EXPECT_EQ(rec.ToColor(), c.back) << std::hex << c.vcl;
  }
  // A TColorRec converts through its TColor.
  EXPECT_EQ(TKxGPColorRec::FromColor(Vcl::TColorRec(0x000000FF)).Color, 0xFFFF0000u);
  // Alpha is dropped on the way back.
  EXPECT_EQ(TKxGPColorRec(0x10203040u).ToColor(), 0x00403020);
}

// The named fields overlay the 32-bit value in memory: B is byte 0 and A is byte 3, as the memcpy
// shows, so writing G changes Color at once. HiWord covers bytes 0 and 1 and LoWord covers bytes 2
// and 3, which read as 0x4020 and 0x80FF here.
TEST(KxGPColorRecTest, BytesAndWordsOverlayTheValue) {
  TKxGPColorRec rec(0x80FF4020u);
  EXPECT_EQ(rec.A, 0x80);
  EXPECT_EQ(rec.R, 0xFF);
  EXPECT_EQ(rec.G, 0x40);
  EXPECT_EQ(rec.B, 0x20);
  EXPECT_EQ(rec.HiWord, 0x4020);  // byte 0-1
  EXPECT_EQ(rec.LoWord, 0x80FF);  // byte 2-3

  uint8_t bytes[4];
  std::memcpy(bytes, &rec, sizeof bytes);
  EXPECT_EQ(bytes[0], 0x20);
  EXPECT_EQ(bytes[3], 0x80);

  rec.G = 0x11;
  EXPECT_EQ(rec.Color, 0x80FF1120u);
  EXPECT_TRUE(rec == 0x80FF1120u);
  EXPECT_FALSE(rec == TKxGPColorRec(0x80FF1121u));
}

TEST(KxGPColorRecTest, ToGrayScale) {
  const struct {
    TKxGPColor in, out;
  } cases[] = {
      {0x80FF0000, 0x808F8F8F},  // 255 * 0.56 = 142.8 -> 143
      {0xFF00FF00, 0xFF545454},  // 84.15 -> 84
      {0x000000FF, 0x001C1C1C},  // 28.05 -> 28
      {0xFF000032, 0xFF060606},  // 5.5 -> 6, to even
      {0xFF000096, 0xFF101010},  // 16.5 -> 16, to even
      {0xFFFFFFFF, 0xFFFFFFFF}, {0x12000000, 0x12000000},
  };
  for (const auto& c : cases) EXPECT_EQ(TKxGPColorRec::ToGrayScale(c.in).Color, c.out) << std::hex << c.in;
}

// ---------------------------------------------------------------------------
// Path points

TEST(PathPointKindTest, Names) {
  // The name is the move kind from bits 0-2, followed by the set flags in brackets: bit 4 is
  // pfDash, bit 5 pfMarker and bit 7 pfClose, so 0xA1 is ppLineTo with marker and close. Bits 3
  // and 6 are never named, and a kind number without a name, such as 5, is printed as the number.
  const struct {
    uint8_t kind;
    const char16_t* name;
  } cases[] = {
      {0x00, u"ppMoveTo"},           {0xA1, u"ppLineTo (pfMarker, pfClose)"},
      {0x13, u"ppCurveTo (pfDash)"}, {0xF3, u"ppCurveTo (pfDash, pfMarker, pfClose)"},
      {0x40, u"ppMoveTo"},                          // bit 6 is not reported
      {0x08, u"ppMoveTo"},                          // nor bit 3
      {0x82, u"ppUnused (pfClose)"}, {0x05, u"5"},  // no move kind of that number
  };
  for (const auto& c : cases)
    EXPECT_EQ(PathPointKindNames(TKxGPPathPointKind{c.kind}), c.name) << std::hex << int(c.kind);
}

// 0xAB splits into kind 3 in bits 0-2, bit 3, and the marker and close flags in bits 5 and 7.
// SetKind replaces only bits 0-2, giving 0xA9. SetFlags replaces bits 4-7 and keeps bits 0-3, so
// {pfDash} gives 0x19 and the empty set gives 0x09. pfUnused is written to bit 6, giving 0xC9, but
// GetFlags does not report it.
TEST(PathPointKindTest, KindAndFlagsKeepEachOther) {
  using enum TKxGPPathPointFlag;
  TKxGPPathPointKind k{0xAB};  // close, marker, bit 3, move kind 3
  EXPECT_EQ(k.GetKind(), TKxGPPathPointMoveKind::ppCurveTo);
  EXPECT_EQ(k.GetFlags(), (TKxGPPathPointFlags{pfMarker, pfClose}));

  k.SetKind(TKxGPPathPointMoveKind::ppLineTo);
  EXPECT_EQ(k.aKind, 0xA9);

  k.SetFlags({pfDash});
  EXPECT_EQ(k.aKind, 0x19);  // bits 0-3 kept

  k.SetFlags({pfUnused, pfClose});
  EXPECT_EQ(k.aKind, 0xC9);
  EXPECT_EQ(k.GetFlags(), TKxGPPathPointFlags{pfClose});

  k.SetFlags({});
  EXPECT_EQ(k.aKind, 0x09);
}

// ---------------------------------------------------------------------------
// Pixel formats

TEST(PixelFormatRecTest, EqualsTheGdiPlusConstants) {
  using enum TKxGPPixelFormat;
  // Each enum value holds the GDI+ pixel format constant of the same name, GetFormat maps the
  // value back, and bits per pixel are read out of the constant.
  const struct {
    TKxGPPixelFormat format;
    int32_t gdiplus;
    int32_t bits;
  } cases[] = {
      {pfUndefined, GdiPlus::PixelFormatUndefined, 0},
      {pf1bppIndexed, GdiPlus::PixelFormat1bppIndexed, 1},
      {pf4bppIndexed, GdiPlus::PixelFormat4bppIndexed, 4},
      {pf8bppIndexed, GdiPlus::PixelFormat8bppIndexed, 8},
      {pf16bppGrayScale, GdiPlus::PixelFormat16bppGrayScale, 16},
      {pf16bppRGB555, GdiPlus::PixelFormat16bppRGB555, 16},
      {pf16bppRGB565, GdiPlus::PixelFormat16bppRGB565, 16},
      {pf16bppARGB1555, GdiPlus::PixelFormat16bppARGB1555, 16},
      {pf24bppRGB, GdiPlus::PixelFormat24bppRGB, 24},
      {pf32bppRGB, GdiPlus::PixelFormat32bppRGB, 32},
      {pf32bppARGB, GdiPlus::PixelFormat32bppARGB, 32},
      {pf32bppPARGB, GdiPlus::PixelFormat32bppPARGB, 32},
      {pf48bppRGB, GdiPlus::PixelFormat48bppRGB, 48},
      {pf64bppARGB, GdiPlus::PixelFormat64bppARGB, 64},
      {pf64bppPARGB, GdiPlus::PixelFormat64bppPARGB, 64},
  };
  for (const auto& c : cases) {
    const TKxGPPixelFormatRec rec(c.format);
    EXPECT_EQ(rec.PixelFormat, c.gdiplus) << int(c.format);
    EXPECT_EQ(rec.GetFormat(), c.format);
    EXPECT_EQ(rec.GetBitsPerPixel(), c.bits);
  }
}

// pf64bppPARGB reports alpha, premultiplied alpha and extended. SetBitsPerPixel and SetFlags OR
// into the value rather than replace it: 24 | 8 is still 24, and pffAlpha joins the pffGDI flag
// that 24bppRGB already carries.
TEST(PixelFormatRecTest, FlagsAndSettersThatOnlyAdd) {
  using enum TKxGPPixelFormatFlag;
  EXPECT_EQ(TKxGPPixelFormatRec(TKxGPPixelFormat::pf64bppPARGB).GetFlags(),
            (TKxGPPixelFormatFlags{pffAlpha, pffPreMultipliedAlpha, pffExtended}));

  TKxGPPixelFormatRec rec(TKxGPPixelFormat::pf24bppRGB);
  rec.SetBitsPerPixel(8);  // 24 | 8 = 24
  rec.SetFlags({pffAlpha});
  EXPECT_EQ(rec.PixelFormat, 0x00061808);
  EXPECT_EQ(rec.GetFlags(), (TKxGPPixelFormatFlags{pffGDI, pffAlpha}));
}

// ---------------------------------------------------------------------------
// String formats

TEST(StringFormatFlagsTest, MaskRoundTrip) {
  using enum TKxGPStringFormatFlag;
  using namespace GdiPlus;
  // The mask is the OR of the GDI+ bits for the set's members, and KxGPStringFormatFlags turns a
  // mask back into a set.
  EXPECT_EQ(KxGPStringFormatFlagMask({sffNoWrap, sffNoClip}), StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
  EXPECT_EQ(KxGPStringFormatFlags(StringFormatFlagsNoWrap | StringFormatFlagsNoClip),
            (TKxGPStringFormatFlags{sffNoWrap, sffNoClip}));

  const struct {
    TKxGPStringFormatFlag flag;
    int32_t bit;
  } cases[] = {
      {sffDirectionRightToLeft, StringFormatFlagsDirectionRightToLeft},
      {sffDirectionVertical, StringFormatFlagsDirectionVertical},
      {sffNoFitBlackBox, StringFormatFlagsNoFitBlackBox},
      {sffDisplayFormatControl, StringFormatFlagsDisplayFormatControl},
      {sffNoFontFallback, StringFormatFlagsNoFontFallback},
      {sffMeasureTrailingSpaces, StringFormatFlagsMeasureTrailingSpaces},
      {sffNoWrap, StringFormatFlagsNoWrap},
      {sffLineLimit, StringFormatFlagsLineLimit},
      {sffNoClip, StringFormatFlagsNoClip},
  };
  // Each member maps to exactly its own bit and back, and the union of all members survives a
  // round trip.
  TKxGPStringFormatFlags all;
  for (const auto& c : cases) {
    EXPECT_EQ(KxGPStringFormatFlagMask({c.flag}), c.bit);
    EXPECT_EQ(KxGPStringFormatFlags(c.bit), TKxGPStringFormatFlags{c.flag});
    all.Include(c.flag);
  }
  EXPECT_EQ(KxGPStringFormatFlags(KxGPStringFormatFlagMask(all)), all);
  // Bits no member stands for are dropped.
  EXPECT_TRUE(KxGPStringFormatFlags(0x0008 | 0x0010 | 0x8000).Empty());
}

// A native string format, deleted however the test ends.
class NativeStringFormat {
public:
  // Creates a native format with the given flags and language 0. If creation fails the pointer
  // stays null, which the tests assert against before use, and the destructor deletes only a
  // format that exists.
  explicit NativeStringFormat(int32_t flags = 0) {
    if (GdiPlus::GdipCreateStringFormat(flags, 0, &FFormat) != GdiPlus::Ok) FFormat = nullptr;
  }
  ~NativeStringFormat() {
    if (FFormat) GdiPlus::GdipDeleteStringFormat(FFormat);
  }
  NativeStringFormat(const NativeStringFormat&) = delete;
  NativeStringFormat& operator=(const NativeStringFormat&) = delete;
  GdiPlus::GpStringFormat* Get() const { return FFormat; }

private:
  GdiPlus::GpStringFormat* FFormat = nullptr;
};

// Sets on a native format every field the record reads, then checks that each one comes back.
// GDI+'s Far alignment reads as saTrailing, and the first tab offset 3 and the three stops come
// from the GdipSetStringFormatTabStops arguments.
TEST(StringFormatRecTest, ReadsANativeFormat) {
  using namespace GdiPlus;
  NativeStringFormat format(StringFormatFlagsNoWrap | StringFormatFlagsNoFitBlackBox);
  ASSERT_NE(format.Get(), nullptr);
  const REAL stops[] = {10, 25.5f, 40};
  ASSERT_EQ(GdipSetStringFormatTabStops(format.Get(), 3, 3, stops), Ok);
  ASSERT_EQ(GdipSetStringFormatAlign(format.Get(), StringAlignmentCenter), Ok);
  ASSERT_EQ(GdipSetStringFormatLineAlign(format.Get(), StringAlignmentFar), Ok);
  ASSERT_EQ(GdipSetStringFormatHotkeyPrefix(format.Get(), HotkeyPrefixHide), Ok);
  ASSERT_EQ(GdipSetStringFormatDigitSubstitution(format.Get(), 0x0409, StringDigitSubstituteNational), Ok);
  ASSERT_EQ(GdipSetStringFormatTrimming(format.Get(), StringTrimmingEllipsisWord), Ok);

  const TKxGPStringFormatRec rec(format.Get());
  EXPECT_EQ(rec.Flags,
            (TKxGPStringFormatFlags{TKxGPStringFormatFlag::sffNoWrap, TKxGPStringFormatFlag::sffNoFitBlackBox}));
  EXPECT_EQ(rec.Align, TKxGPStringAlignment::saCenter);
  EXPECT_EQ(rec.LineAlign, TKxGPStringAlignment::saTrailing);
  EXPECT_EQ(rec.HotkeyPrefix, TKxGPHotkeyPrefix::hpHide);
  EXPECT_EQ(rec.DigitSubstitutionLanguage, 0x0409);
  EXPECT_EQ(rec.DigitSubstitutionMethod, TKxGPStringDigitSubstitute::sdsNational);
  EXPECT_EQ(rec.Trimming, TKxGPStringTrimming::stEllipsisWord);
  EXPECT_EQ(rec.FirstTabOffset, 3.0f);
  EXPECT_EQ(rec.TabStops, (TKxGPTabStops{10, 25.5f, 40}));
  EXPECT_TRUE(rec.MeasurableCharacterRanges.empty());
}

// A new format has no tab stops, so both the stop list and the first offset stay empty.
TEST(StringFormatRecTest, FormatWithoutTabStopsOrWithRanges) {
  using namespace GdiPlus;
  NativeStringFormat format;
  ASSERT_NE(format.Get(), nullptr);
  const CharacterRange ranges[] = {{0, 3}, {5, 2}};
  ASSERT_EQ(GdipSetStringFormatMeasurableCharacterRanges(format.Get(), 2, ranges), Ok);

  const TKxGPStringFormatRec rec(format.Get());
  EXPECT_TRUE(rec.TabStops.empty());
  EXPECT_EQ(rec.FirstTabOffset, 0.0f);
  // GDI+ cannot tell the ranges, only how many there are.
  ASSERT_EQ(rec.MeasurableCharacterRanges.size(), 2u);
  // Every range reads back with zero start and zero length; the second one is checked here.
  EXPECT_EQ(rec.MeasurableCharacterRanges[1].First, 0);
  EXPECT_EQ(rec.MeasurableCharacterRanges[1].Length, 0);
  EXPECT_EQ(rec.Trimming, TKxGPStringTrimming::stCharacter);  // the GDI+ default
}

// Reading from a null format raises EGDIPException.
TEST(StringFormatRecTest, ReadingNoFormatRaises) { EXPECT_THROW(TKxGPStringFormatRec(nullptr), EGDIPException); }

// Assign copies the tab stops and ranges as separate vectors. Later changes to the copy therefore
// leave the source untouched, and the copy's own three stops are replaced.
TEST(StringFormatRecTest, AssignCopiesAndTypographicTouchesOnlyFlags) {
  TKxGPStringFormatRec source;
  source.Align = TKxGPStringAlignment::saTrailing;
  source.FirstTabOffset = 2;
  source.TabStops = {1, 2};
  source.MeasurableCharacterRanges = {{1, 4}};

  TKxGPStringFormatRec copy;
  copy.TabStops = {9, 9, 9};
  copy.Assign(source);
  copy.TabStops[0] = 7;
  copy.MeasurableCharacterRanges.push_back({2, 2});
  EXPECT_EQ(source.TabStops, (TKxGPTabStops{1, 2}));
  EXPECT_EQ(source.MeasurableCharacterRanges.size(), 1u);
  EXPECT_EQ(copy.Align, TKxGPStringAlignment::saTrailing);

  copy.Flags = {TKxGPStringFormatFlag::sffNoWrap};
  // CreateTypographic sets Flags to NoFitBlackBox, LineLimit and NoClip, dropping the NoWrap set
  // just before. It leaves the alignment and tab offset from the Assign as they were.
  copy.CreateTypographic();
  using enum TKxGPStringFormatFlag;
  EXPECT_EQ(copy.Flags, (TKxGPStringFormatFlags{sffNoFitBlackBox, sffLineLimit, sffNoClip}));
  EXPECT_EQ(copy.Align, TKxGPStringAlignment::saTrailing);
  EXPECT_EQ(copy.FirstTabOffset, 2.0f);
}

// ---------------------------------------------------------------------------
// Colour matrix, codecs, GUIDs

TEST(ColorMatrixTest, IdentityAndAliasing) {
  // M and the named elements share storage, with the names counting from 1: m44 is M[3][3] and m23
  // is M[1][2]. Identity resets every element, clearing the 9 written first, and returns the
  // matrix so that a field can be set on the result.
  TKxGPColorMatrix m;
  m.M[0][4] = 9;
  m.Identity().m44 = 0.5f;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(m.M[r][c], r == c ? (r == 3 ? 0.5f : 1.0f) : 0.0f) << r << c;
  m.m23 = 7;
  EXPECT_EQ(m.M[1][2], 7.0f);
}

TEST(ImageCodecInfoTest, CopiesTheNativeRecord) {
  // A native record filled by hand with the PNG format GUID. The constructor copies each field
  // into the record's own types and turns the flag bits into a set.
  GdiPlus::ImageCodecInfo native{};
  std::memcpy(&native.FormatID, &ImageFormatPNG, sizeof ImageFormatPNG);
  native.CodecName = u"Built-in PNG Codec";
  native.FilenameExtension = u"*.PNG";
  native.MimeType = u"image/png";
  native.Flags = GdiPlus::ImageCodecFlagsEncoder | GdiPlus::ImageCodecFlagsDecoder |
                 GdiPlus::ImageCodecFlagsSupportBitmap | GdiPlus::ImageCodecFlagsBuiltin;
  native.Version = 1;

  const TKxGPImageCodecInfo info(native);
  EXPECT_TRUE(info.FormatID == ImageFormatPNG);
  EXPECT_TRUE(info.Clsid == System::TGUID{});
  EXPECT_EQ(info.CodecName, u"Built-in PNG Codec");
  EXPECT_EQ(info.DllName, u"");  // a null pointer reads as empty
  EXPECT_EQ(info.FilenameExtension, u"*.PNG");
  EXPECT_EQ(info.MimeType, u"image/png");
  using enum TKxGPImageCodecFlag;
  EXPECT_EQ(info.Flags, (TKxGPImageCodecFlags{icfEncoder, icfDecoder, icfSupportBitmap, icfBuiltin}));
  EXPECT_EQ(info.Version, 1u);
}

// Lists the installed decoders with two calls: the first for the count and byte size, the second
// to fill one buffer that holds the records together with the strings they point to. Each common
// MIME type must then have a decoder whose format GUID matches the constant of that name.
TEST(ImageCodecInfoTest, ImageFormatGuidsMatchTheInstalledDecoders) {
  using namespace GdiPlus;
  UINT count = 0, size = 0;
  ASSERT_EQ(GdipGetImageDecodersSize(&count, &size), Ok);
  ASSERT_GT(count, 0u);
  std::vector<uint8_t> buffer(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  ASSERT_EQ(GdipGetImageDecoders(count, size, codecs), Ok);

  const struct {
    const char16_t* mime;
    const System::TGUID* format;
  } cases[] = {
      {u"image/bmp", &ImageFormatBMP}, {u"image/jpeg", &ImageFormatJPEG}, {u"image/gif", &ImageFormatGIF},
      {u"image/png", &ImageFormatPNG}, {u"image/tiff", &ImageFormatTIFF},
  };
  std::vector<TKxGPImageCodecInfo> infos(codecs, codecs + count);
  for (const auto& c : cases) {
    bool found = false;
    for (const TKxGPImageCodecInfo& info : infos)
      if (info.MimeType == c.mime) {
        found = true;
        EXPECT_EQ(System::GUIDToString(info.FormatID), System::GUIDToString(*c.format));
        EXPECT_TRUE(info.Flags.Contains(TKxGPImageCodecFlag::icfDecoder));
      }
    EXPECT_TRUE(found) << System::StringToUTF8(c.mime);
  }
  EXPECT_EQ(System::GUIDToString(ImageFormatUndefined), u"{B96B3CA9-0728-11D3-9D7B-0000F81EF32E}");
  EXPECT_EQ(System::GUIDToString(ImageFormatIcon), u"{B96B3CB5-0728-11D3-9D7B-0000F81EF32E}");
  EXPECT_EQ(System::GUIDToString(IID_IKxGPControl), u"{29B77605-60C2-4986-96FD-FA0C806464DA}");
}

// ---------------------------------------------------------------------------
// Tables and VCL style conversions

TEST(GraphicsTypesTablesTest, ConversionTables) {
  // The conversion tables are indexed by the enum values themselves. QualityModeNames starts at
  // quality mode -1, so its entry 0 names that mode.
  EXPECT_EQ(KxGPLineCapConversion[TKxGPLineCap::lcNoAnchor], GdiPlus::LineCapNoAnchor);
  EXPECT_EQ(KxGPLineCapConversion[TKxGPLineCap::lcCustom], GdiPlus::LineCapCustom);
  EXPECT_EQ(KxGPFontQualityConversion[Vcl::TFontQuality::fqDraft], TKxGPTextRenderingHint::trhSingleBitPerPixel);
  EXPECT_EQ(KxGPFontQualityConversion[Vcl::TFontQuality::fqNonAntialiased],
            TKxGPTextRenderingHint::trhSingleBitPerPixelGridFit);
  EXPECT_EQ(String(QualityModeNames[0]), u"qmInvalid");  // quality mode -1
}

// KxGPKind returns the brush kind for a VCL brush style and writes the hatch only for the hatch
// styles. The hatch starts as hsSolidDiamond, which no case maps to, so an unchanged value shows
// it was left alone. Solid gives bkSolid, Clear gives bkNone, and the six line patterns give
// bkHatchFill.
TEST(KxGPKindTest, BrushStyles) {
  using enum Vcl::TBrushStyle;
  using enum TKxGPHatchStyle;
  const struct {
    Vcl::TBrushStyle style;
    TKxGPBrushKind kind;
    TKxGPHatchStyle hatch;  // hsSolidDiamond: left as it was
  } cases[] = {
      {bsSolid, TKxGPBrushKind::bkSolid, hsSolidDiamond},
      {bsClear, TKxGPBrushKind::bkNone, hsSolidDiamond},
      {bsHorizontal, TKxGPBrushKind::bkHatchFill, hsHorizontal},
      {bsVertical, TKxGPBrushKind::bkHatchFill, hsVertical},
      {bsFDiagonal, TKxGPBrushKind::bkHatchFill, hsForwardDiagonal},
      {bsBDiagonal, TKxGPBrushKind::bkHatchFill, hsBackwardDiagonal},
      {bsCross, TKxGPBrushKind::bkHatchFill, hsCross},
      {bsDiagCross, TKxGPBrushKind::bkHatchFill, hsDiagonalCross},
  };
  for (const auto& c : cases) {
    // The hatch is reset for each case, so one case's write cannot carry over into the next.
    TKxGPHatchStyle hatch = hsSolidDiamond;
    EXPECT_EQ(KxGPKind(c.style, hatch), c.kind) << int(c.style);
    EXPECT_EQ(hatch, c.hatch) << int(c.style);
  }
}

// Every listed pen style maps to bkSolid except psClear, which gives bkNone. Only the four dashed
// styles write the dash, and the starting value sdCustom shows that the others leave it as it was.
TEST(KxGPKindTest, PenStyles) {
  using enum Vcl::TPenStyle;
  using enum TKxGPStrokeDash;
  const struct {
    Vcl::TPenStyle style;
    TKxGPBrushKind kind;
    TKxGPStrokeDash dash;  // sdCustom: left as it was
  } cases[] = {
      {psSolid, TKxGPBrushKind::bkSolid, sdCustom},
      {psDash, TKxGPBrushKind::bkSolid, sdDash},
      {psDot, TKxGPBrushKind::bkSolid, sdDot},
      {psDashDot, TKxGPBrushKind::bkSolid, sdDashDot},
      {psDashDotDot, TKxGPBrushKind::bkSolid, sdDashDotDot},
      {psClear, TKxGPBrushKind::bkNone, sdCustom},
      {psInsideFrame, TKxGPBrushKind::bkSolid, sdCustom},
      {psUserStyle, TKxGPBrushKind::bkSolid, sdCustom},
      {psAlternate, TKxGPBrushKind::bkSolid, sdCustom},
  };
  for (const auto& c : cases) {
    TKxGPStrokeDash dash = sdCustom;
    EXPECT_EQ(KxGPKind(c.style, dash), c.kind) << int(c.style);
    EXPECT_EQ(dash, c.dash) << int(c.style);
  }
}

}  // namespace
