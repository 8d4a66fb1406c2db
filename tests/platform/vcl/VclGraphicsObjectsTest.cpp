/*
 * Checks the brush, pen and font objects: their starting values, the change events that setters
 * and Assign fire, how the font links point size, pixel height and resolution, colour conversion,
 * and the rounding of Winapi::MulDiv. TWatched owns one object per test, hooks its OnChange and
 * counts the events, so a test reads Changes after a call to see how many events that call caused.
 * Each test builds its own objects, so no state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/vcl/Vcl.Graphics.h"

namespace {

using namespace Vcl;
using System::String;

// Counts the change events of a graphics object.
template <class T>
struct TWatched {
  // Created here and freed in the destructor. The handler captures this, so a TWatched must stay
  // where it was built; the tests only ever declare them as locals.
  T* Object = System::New<T>();
  int Changes = 0;
  TWatched() {
    // The handler checks that the event names the watched object as its sender before it counts
    // the event.
    Object->SetOnChange([this](System::TObject* sender) {
      EXPECT_EQ(sender, Object);
      ++Changes;
    });
  }
  ~TWatched() { System::Free(Object); }
};

TEST(VclBrushPenFont, StartWithTheVclDefaults) {
  TWatched<TBrush> brush;
  EXPECT_EQ(brush.Object->GetColor(), clWhite);
  EXPECT_EQ(brush.Object->GetStyle(), TBrushStyle::bsSolid);
  TWatched<TPen> pen;
  EXPECT_EQ(pen.Object->GetColor(), clBlack);
  EXPECT_EQ(pen.Object->GetStyle(), TPenStyle::psSolid);
  EXPECT_EQ(pen.Object->GetWidth(), 1);
  TWatched<TFont> font;
  EXPECT_EQ(font.Object->GetName(), u"Tahoma");
  EXPECT_EQ(font.Object->GetSize(), 8);
  // At 96 pixels per inch, 8 points is 8 × 96 / 72 ≈ 10.67 pixels, which rounds to 11. A negative
  // Height goes with a positive Size.
  EXPECT_EQ(font.Object->GetHeight(), -11);
  EXPECT_EQ(font.Object->GetPixelsPerInch(), 96);
  EXPECT_EQ(font.Object->GetColor(), clWindowText);
  EXPECT_TRUE(font.Object->GetStyle().Empty());
  EXPECT_EQ(font.Object->GetQuality(), TFontQuality::fqDefault);
}

// Each setter fires one change for a new value and none for the current one.
TEST(VclBrushPenFont, SettersFireOneChangePerNewValue) {
  TWatched<TBrush> brush;
  TWatched<TPen> pen;
  TWatched<TFont> font;
  struct TCase {
    const char* Name;
    std::function<void()> Set;
    // Points at the counter of the object the case changes, so one loop can check the brush, the
    // pen and the font alike.
    const int* Changes;
  };
  const TCase cases[] = {
      {"brush colour", [&] { brush.Object->SetColor(clRed); }, &brush.Changes},
      {"brush style", [&] { brush.Object->SetStyle(TBrushStyle::bsCross); }, &brush.Changes},
      {"pen colour", [&] { pen.Object->SetColor(clBlue); }, &pen.Changes},
      {"pen style", [&] { pen.Object->SetStyle(TPenStyle::psDot); }, &pen.Changes},
      {"pen width", [&] { pen.Object->SetWidth(3); }, &pen.Changes},
      {"font name", [&] { font.Object->SetName(u"DejaVu Sans"); }, &font.Changes},
      {"font size", [&] { font.Object->SetSize(12); }, &font.Changes},
      {"font height", [&] { font.Object->SetHeight(-20); }, &font.Changes},
      {"font style", [&] { font.Object->SetStyle({TFontStyle::fsBold}); }, &font.Changes},
      {"font colour", [&] { font.Object->SetColor(clRed); }, &font.Changes},
      {"font quality", [&] { font.Object->SetQuality(TFontQuality::fqAntialiased); }, &font.Changes},
      {"font resolution", [&] { font.Object->SetPixelsPerInch(120); }, &font.Changes},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The count is taken relative to before, because earlier cases on the same object have already
    // raised its counter.
    const int before = *c.Changes;
    c.Set();
    EXPECT_EQ(*c.Changes, before + 1);
    // Setting the value the object already holds must not add to the count.
    c.Set();
    EXPECT_EQ(*c.Changes, before + 1);
  }
}

TEST(VclBrushPenFont, AssignCopiesEveryPropertyWithOneChange) {
  TWatched<TPen> source, target;
  source.Object->SetColor(clRed);
  source.Object->SetStyle(TPenStyle::psDash);
  source.Object->SetWidth(4);
  // Three properties change, but the copy fires only one event.
  target.Object->Assign(source.Object);
  EXPECT_EQ(target.Changes, 1);
  EXPECT_EQ(target.Object->GetColor(), clRed);
  EXPECT_EQ(target.Object->GetStyle(), TPenStyle::psDash);
  EXPECT_EQ(target.Object->GetWidth(), 4);

  TWatched<TBrush> brushSource, brushTarget;
  brushSource.Object->SetColor(clLime);
  brushSource.Object->SetStyle(TBrushStyle::bsClear);
  brushTarget.Object->Assign(brushSource.Object);
  EXPECT_EQ(brushTarget.Changes, 1);
  EXPECT_EQ(brushTarget.Object->GetColor(), clLime);
  EXPECT_EQ(brushTarget.Object->GetStyle(), TBrushStyle::bsClear);
}

TEST(VclBrushPenFont, AssigningAnotherKindRaisesAConversionError) {
  TWatched<TPen> pen;
  TWatched<TBrush> brush;
  try {
    // A pen is not a brush, so Assign raises with a message naming both classes, and the target
    // fires no event.
    brush.Object->Assign(pen.Object);
    FAIL() << "no exception";
  } catch (const System::EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TPen to a TBrush");
  }
  EXPECT_EQ(brush.Changes, 0);
}

TEST(VclFont, SizeAndHeightFollowTheResolution) {
  TWatched<TFont> font;
  font.Object->SetSize(12);
  // 12 × 96 / 72 = 16 exactly, stored as a negative Height.
  EXPECT_EQ(font.Object->GetHeight(), -16);
  // A negative size is a cell height, kept as a positive Height.
  font.Object->SetSize(-12);
  EXPECT_EQ(font.Object->GetHeight(), 16);
  EXPECT_EQ(font.Object->GetSize(), -12);
  // A new resolution keeps the height in pixels.
  font.Object->SetSize(9);
  // Size 9 at 96 gives Height −12. At 144 those 12 pixels are kept, so the size becomes 12 × 72 /
  // 144 = 6.
  font.Object->SetPixelsPerInch(144);
  EXPECT_EQ(font.Object->GetHeight(), -12);
  EXPECT_EQ(font.Object->GetSize(), 6);
}

TEST(VclFont, AssignKeepsThePointSizeAcrossResolutions) {
  TWatched<TFont> source, target;
  source.Object->SetName(u"DejaVu Serif");
  source.Object->SetStyle({TFontStyle::fsItalic, TFontStyle::fsUnderline});
  source.Object->SetColor(clBlue);
  source.Object->SetQuality(TFontQuality::fqClearType);
  source.Object->SetSize(10);  // 13 pixels at 96
  target.Object->SetPixelsPerInch(192);
  // SetPixelsPerInch above fired an event. Clearing the count lets the test count the Assign
  // alone.
  target.Changes = 0;
  target.Object->Assign(source.Object);
  EXPECT_EQ(target.Changes, 1);
  EXPECT_EQ(target.Object->GetName(), u"DejaVu Serif");
  EXPECT_TRUE(target.Object->GetStyle() == (TFontStyles{TFontStyle::fsItalic, TFontStyle::fsUnderline}));
  EXPECT_EQ(target.Object->GetColor(), clBlue);
  EXPECT_EQ(target.Object->GetQuality(), TFontQuality::fqClearType);
  // The target keeps its own 192 pixels per inch, so 10 points become 10 × 192 / 72 ≈ 26.67,
  // rounded to 27, rather than the source's 13 pixels.
  EXPECT_EQ(target.Object->GetHeight(), -27);
  EXPECT_EQ(target.Object->GetPixelsPerInch(), 192);
}

TEST(VclColors, ConvertToRgbAndArgb) {
  struct TCase {
    TColor Color;
    TColor Rgb;
    uint32_t Argb;
  } const cases[] = {
      {clRed, clRed, 0xFFFF0000},
      {TColor(0x00563412), TColor(0x00563412), 0xFF123456},
      {TColor(0x02563412), TColor(0x02563412), 0xFF123456},  // palette-relative: drawn as its RGB
      {clNone, clNone, 0xFFFFFFFF},
      {clWindow, clWhite, 0xFFFFFFFF},
      {clWindowText, clBlack, 0xFF000000},
      {clBtnFace, TColor(0xF0F0F0), 0xFFF0F0F0},
  };
  for (const TCase& c : cases) {
    // ColorToRGB keeps ordinary and palette-relative values as they are and resolves system
    // colours to fixed values. ColorToARGB adds full alpha and reverses the order of the three
    // colour bytes (0x00563412 gives 0xFF123456). clNone comes out as opaque white.
    EXPECT_EQ(ColorToRGB(c.Color), c.Rgb) << std::hex << c.Color;
    EXPECT_EQ(ColorToARGB(c.Color), c.Argb) << std::hex << c.Color;
  }
}

TEST(WinapiMulDiv, RoundsHalfAwayFromZeroAndRejectsZeroDivisors) {
  struct TCase {
    int32_t N, Num, Den, Result;
  } const cases[] = {
      {12, 96, 72, 16}, {-12, 96, 72, -16}, {10, 3, 4, 8}, {-10, 3, 4, -8}, {5, 1, 2, 3},
      {-5, 1, 2, -3},   {5, 1, -2, -3},     {7, 0, 9, 0},  {1, 1, 0, -1},   {INT32_MAX, 2, 1, -1},
  };
  // Worked values: 10 × 3 / 4 = 7.5 rounds to 8 and −7.5 rounds to −8, and 5 / 2 = 2.5 rounds to
  // 3. A zero divisor gives −1, and so does INT32_MAX × 2, whose result does not fit in 32 bits.
  for (const TCase& c : cases)
    EXPECT_EQ(Winapi::MulDiv(c.N, c.Num, c.Den), c.Result) << c.N << "*" << c.Num << "/" << c.Den;
}

}  // namespace
