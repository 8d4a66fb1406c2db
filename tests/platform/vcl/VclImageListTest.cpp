// The image list of the VCL substitute, monochrome bitmaps, bit-block
// transfers between bitmap contexts and the system colours they use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/rtl/System.Classes.Filer.h"
#include "platform/vcl/Vcl.ImgList.h"
#include "platform/win/Winapi.Windows.h"
#include "tests/support/Raises.h"
#include "tests/support/StreamBytes.h"

namespace {

using namespace Vcl;
using KxTest::Bytes;
using KxTest::ExpectRaises;
using System::NewOwned;
using System::TObjectPtr;
using System::TRect;

// Straight 0xAARRGGBB values, as scan lines hold them. Black and White are the values a monochrome
// bitmap reads back.
constexpr uint32_t Red = 0xFFFF0000, Blue = 0xFF0000FF, White = 0xFFFFFFFF, Black = 0xFF000000;

// A bitmap of the size filled with one straight 0xAARRGGBB colour (opaque or transparent).
TObjectPtr<TBitmap> Filled(int32_t Width, int32_t Height, uint32_t Colour) {
  auto bitmap = NewOwned<TBitmap>(Width, Height);
  // Fills one scan line at a time; each row holds Width 32-bit pixels.
  for (int32_t y = 0; y < Height; ++y) std::fill_n(bitmap->ScanLine(y), Width, Colour);
  return bitmap;
}

// The bytes of a list's stored properties, ended.
Bytes WriteList(TImageList* List) {
  return KxTest::Written([&](System::TWriter& w) {
    // Writes the stored properties followed by the end marker, which is the layout ReadList
    // consumes.
    w.WriteProperties(List);
    w.WriteListEnd();
  });
}

void ReadList(const Bytes& Data, TImageList* List) {
  KxTest::ReadFrom(Data, [&](System::TReader& r) {
    while (!r.EndOfList()) r.ReadProperty(List);
    r.ReadListEnd();
    return 0;
  });
}

// ---------------------------------------------------------------------------
// The store of images

TEST(VclImageList, DefaultsAndStoreKeepCopiesAtTheListSize) {
  auto list = NewOwned<TImageList>(nullptr);
  EXPECT_EQ(list->GetWidth(), 16);
  EXPECT_EQ(list->GetHeight(), 16);
  EXPECT_EQ(list->GetBkColor(), clNone);
  EXPECT_EQ(list->GetGrayscaleFactor(), 255);
  EXPECT_EQ(list->GetColorDepth(), TColorDepth::cd24Bit);

  // A 4 × 3 list: every image stored from now on is kept at exactly that size.
  list->SetSize(4, 3);
  // Larger images are cut, smaller ones padded with transparent pixels.
  EXPECT_EQ(list->Add(Filled(6, 6, Red).get(), nullptr), 0);
  EXPECT_EQ(list->Add(Filled(2, 2, Blue).get(), nullptr), 1);
  auto copy = NewOwned<TBitmap>();
  ASSERT_TRUE(list->GetBitmap(0, copy.get()));
  EXPECT_EQ(copy->GetWidth(), 4);
  EXPECT_EQ(copy->GetHeight(), 3);
  // (3, 2) is the bottom-right pixel of the 4 × 3 copy, and it is still red after the cut.
  EXPECT_EQ(copy->Pixels(3, 2), Red);
  ASSERT_TRUE(list->GetBitmap(1, copy.get()));
  EXPECT_EQ(copy->Pixels(1, 1), Blue);
  // (2, 2) lies outside the 2 × 2 blue image, so it is padding with the value 0, fully
  // transparent.
  EXPECT_EQ(copy->Pixels(2, 2), 0u);

  // A mask makes its white pixels transparent.
  auto mask = Filled(4, 3, Black);
  // Only the mask's pixel (0, 0) is white, so only that pixel of the replacement turns
  // transparent.
  mask->ScanLine(0)[0] = White;
  list->Replace(0, Filled(4, 3, Blue).get(), mask.get());
  ASSERT_TRUE(list->GetBitmap(0, copy.get()));
  EXPECT_EQ(copy->Pixels(0, 0), 0u);
  EXPECT_EQ(copy->Pixels(1, 0), Blue);

  // Deleting index 0 moves the blue image from index 1 down to 0. Index 1 then no longer exists,
  // and GetBitmap answers false for it.
  list->Delete(0);
  EXPECT_EQ(list->GetCount(), 1);
  ASSERT_TRUE(list->GetBitmap(0, copy.get()));
  EXPECT_EQ(copy->Pixels(0, 0), Blue);
  EXPECT_FALSE(list->GetBitmap(1, copy.get()));

  // A new size empties the list; the same size keeps it.
  list->SetSize(4, 3);
  EXPECT_EQ(list->GetCount(), 1);
  // Changing the width alone already counts as a new size.
  list->SetWidth(5);
  EXPECT_EQ(list->GetCount(), 0);
}

TEST(VclImageList, BadArgumentsRaiseAndChangeNothing) {
  auto list = NewOwned<TImageList>(nullptr);
  auto image = Filled(16, 16, Red);
  list->Add(image.get(), nullptr);
  struct Case {
    const char* Name;
    std::function<void()> Call;
    const char16_t* Message;
  } cases[] = {
      {"add nothing", [&] { list->Add(nullptr, nullptr); }, SInsertImage},
      {"replace nothing", [&] { list->Replace(0, nullptr, nullptr); }, SReplaceImage},
      {"replace past the end", [&] { list->Replace(1, image.get(), nullptr); }, SReplaceImage},
      {"replace before the start", [&] { list->Replace(-1, image.get(), nullptr); }, SReplaceImage},
      {"delete past the end", [&] { list->Delete(1); }, SImageIndexError},
      {"delete before the start", [&] { list->Delete(-1); }, SImageIndexError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each call must raise EInvalidOperation with the case's message, and the list must still hold
    // its one image afterwards.
    ExpectRaises<System::EInvalidOperation>(c.Call, c.Message);
    EXPECT_EQ(list->GetCount(), 1);
  }
}

TEST(VclImageList, ChangesAreReportedOnceAfterTheOutermostEndUpdate) {
  auto list = NewOwned<TImageList>(nullptr);
  int changes = 0;
  list->SetOnChange([&](System::TObject* Sender) {
    EXPECT_EQ(Sender, list.get());
    ++changes;
  });
  auto image = Filled(16, 16, Red);
  list->Add(image.get(), nullptr);
  list->SetBkColor(clRed);
  list->SetBkColor(clRed);  // unchanged: no report
  // Add and the first SetBkColor each report once, and the repeated colour does not, so the count
  // is 2.
  EXPECT_EQ(changes, 2);

  // Nested blocks: reports wait for the outermost EndUpdate, and the Add and the Clear between
  // them collapse into one report.
  list->BeginUpdate();
  list->BeginUpdate();
  list->Add(image.get(), nullptr);
  list->Clear();
  list->EndUpdate();
  EXPECT_EQ(changes, 2);
  list->EndUpdate();
  EXPECT_EQ(changes, 3);
  // A surplus EndUpdate neither reports nor upsets later counting, and an update block with no
  // change in it reports nothing.
  list->EndUpdate();  // unbalanced: nothing
  list->BeginUpdate();
  list->EndUpdate();  // nothing changed meanwhile
  EXPECT_EQ(changes, 3);
}

TEST(VclImageList, AssignCopiesSettingsAndImagesThatOutliveTheSource) {
  auto target = NewOwned<TImageList>(nullptr);
  {
    auto source = NewOwned<TImageList>(nullptr);
    source->SetSize(3, 2);
    source->SetBkColor(clBlue);
    source->SetGrayscaleFactor(128);
    source->SetColorDepth(TColorDepth::cd32Bit);
    source->Add(Filled(3, 2, Red).get(), nullptr);
    target->Add(Filled(16, 16, Blue).get(), nullptr);
    int changes = 0;
    target->SetOnChange([&](System::TObject*) { ++changes; });
    // The target already held a 16 × 16 image. Assign replaces its settings and images together
    // and fires a single change.
    target->Assign(source.get());
    EXPECT_EQ(changes, 1);
    // The handler is unhooked here because its captured changes counter leaves scope at the end of
    // this block.
    target->SetOnChange(nullptr);
    // The filled bitmap is a temporary that lives until the end of the call. Assigning a bitmap to
    // an image list raises a conversion error.
    ExpectRaises<System::EConvertError>([&] { target->Assign(Filled(1, 1, Red).get()); },
                                        u"Cannot assign a TBitmap to a TImageList");
  }
  // These reads happen after the source list is freed, so the target must hold its own copies of
  // the images.
  EXPECT_EQ(target->GetWidth(), 3);
  EXPECT_EQ(target->GetHeight(), 2);
  EXPECT_EQ(target->GetBkColor(), clBlue);
  EXPECT_EQ(target->GetGrayscaleFactor(), 128);
  EXPECT_EQ(target->GetColorDepth(), TColorDepth::cd32Bit);
  ASSERT_EQ(target->GetCount(), 1);
  auto copy = NewOwned<TBitmap>();
  target->GetBitmap(0, copy.get());
  EXPECT_EQ(copy->Pixels(2, 1), Red);
}

TEST(VclImageList, DrawPutsTheImageOnTheCanvas) {
  auto list = NewOwned<TImageList>(nullptr);
  list->SetSize(4, 4);
  auto image = Filled(4, 4, 0);
  // Builds a 4 × 4 transparent image with a red 2 × 2 square covering (1, 1) to (2, 2).
  for (int32_t y = 1; y < 3; ++y) std::fill_n(image->ScanLine(y) + 1, 2, Red);
  list->Add(image.get(), nullptr);
  auto target = Filled(10, 10, White);
  // Drawn at (3, 3), the red square lands on (4, 4) to (5, 5) of the target, and the transparent
  // border leaves (3, 3) and (6, 6) white.
  list->Draw(target->GetCanvas(), 3, 3, 0);
  // There is no image at index 1, and Draw ignores it without raising.
  list->Draw(target->GetCanvas(), 0, 0, 1);  // no such image: nothing
  EXPECT_EQ(target->Pixels(4, 4), Red);
  EXPECT_EQ(target->Pixels(5, 5), Red);
  EXPECT_EQ(target->Pixels(3, 3), White);  // transparent pixels show the canvas
  EXPECT_EQ(target->Pixels(6, 6), White);
  EXPECT_EQ(target->Pixels(0, 0), White);
}

// ---------------------------------------------------------------------------
// Streaming

TEST(VclImageList, ImagesStreamAsBitmapDataAndReadBack) {
  auto source = NewOwned<TImageList>(nullptr);
  // With no images, the list writes no Bitmap property at all.
  EXPECT_EQ(KxTest::BinaryPropertyLengthAt(WriteList(source.get()), "Bitmap"),
            std::string::npos);  // no images, no data

  source->SetSize(2, 3);
  source->SetBkColor(clRed);
  source->Add(Filled(2, 3, Red).get(), nullptr);
  source->Add(Filled(2, 3, 0x80000080).get(), nullptr);
  const Bytes data = WriteList(source.get());
  const size_t at = KxTest::BinaryPropertyLengthAt(data, "Bitmap");
  ASSERT_NE(at, std::string::npos);
  int32_t length = 0;
  // The 4 bytes at the returned offset hold the length of the property's data.
  std::memcpy(&length, &data[at], 4);
  // 12 bytes for the count, width and height, then 2 images × 2 × 3 pixels × 4 bytes = 48, so 60
  // bytes in all.
  EXPECT_EQ(length, 12 + 2 * 2 * 3 * 4);

  auto target = NewOwned<TImageList>(nullptr);
  target->Add(Filled(16, 16, Blue).get(), nullptr);
  // The target's own 16 × 16 blue image and its size are replaced by the two images that are read.
  ReadList(data, target.get());
  EXPECT_EQ(target->GetWidth(), 2);
  EXPECT_EQ(target->GetHeight(), 3);
  EXPECT_EQ(target->GetBkColor(), clRed);
  ASSERT_EQ(target->GetCount(), 2);
  auto copy = NewOwned<TBitmap>();
  target->GetBitmap(1, copy.get());
  // The value comes back through writing and reading unchanged.
  EXPECT_EQ(copy->ScanLine(2)[1], 0x80000080u);  // premultiplied, as stored
}

TEST(VclImageList, DataThatDoesNotAddUpRaisesAndKeepsTheImages) {
  auto source = NewOwned<TImageList>(nullptr);
  source->SetSize(2, 2);
  source->Add(Filled(2, 2, Red).get(), nullptr);
  const Bytes good = WriteList(source.get());
  // good holds one 2 × 2 image, so the correct record is count 1, width 2, height 2, followed by
  // 16 bytes of pixels.
  const size_t at = KxTest::BinaryPropertyLengthAt(good, "Bitmap") + 4;  // the count, width and height follow
  // Each case overwrites one 32-bit field at Offset from the count: 0 is the count, 4 the width, 8
  // the height. For example, width 3 with height 2 needs 24 bytes of pixels, but only 16 are
  // present.
  struct Case {
    const char* Name;
    size_t Offset;
    int32_t Value;
  } cases[] = {
      {"more images than pixels", 0, 2}, {"negative count", 0, -1},  {"width 0", 4, 0},
      {"height too large", 8, 1 << 20},  {"huge count", 0, 1 << 30}, {"short of pixels", 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from a fresh copy of the good bytes, so only one field is wrong at a time.
    Bytes bad = good;
    std::memcpy(&bad[at + c.Offset], &c.Value, 4);
    auto target = NewOwned<TImageList>(nullptr);
    target->SetSize(2, 2);
    target->Add(Filled(2, 2, Blue).get(), nullptr);
    // The failed read must leave the target's earlier blue image and its count as they were.
    ExpectRaises<System::EReadError>([&] { ReadList(bad, target.get()); }, SImageReadFail);
    ASSERT_EQ(target->GetCount(), 1);
    auto copy = NewOwned<TBitmap>();
    target->GetBitmap(0, copy.get());
    EXPECT_EQ(copy->Pixels(1, 1), Blue);
  }
}

// ---------------------------------------------------------------------------
// Monochrome bitmaps and bit-block transfers

TEST(VclMonochrome, PixelsAreTheNearerOfBlackAndWhite) {
  auto bitmap = NewOwned<TBitmap>(5, 1);
  // A new colour bitmap starts fully transparent (0).
  EXPECT_EQ(bitmap->Pixels(0, 0), 0u);
  bitmap->SetMonochrome(true);
  EXPECT_TRUE(bitmap->GetMonochrome());
  EXPECT_EQ(bitmap->Pixels(0, 0), Black);  // a new monochrome bitmap is black
  TCanvas* canvas = bitmap->GetCanvas();
  // Drawn in colour, read as black or white: the split lies between the
  // greys 0x7F and 0x80.
  const struct {
    TColor Drawn;
    uint32_t Read;
  } cases[] = {{clWhite, White},
               {TColor(0x00FFFF), White},
               {clRed, Black},
               {TColor(0x7F7F7F), Black},
               {TColor(0x808080), White}};
  // Each case fills one column, with x used as the index of the case.
  for (int x = 0; x < 5; ++x) {
    canvas->GetBrush()->SetColor(cases[x].Drawn);
    canvas->FillRect(TRect(x, 0, x + 1, 1));
  }
  for (int x = 0; x < 5; ++x) EXPECT_EQ(bitmap->Pixels(x, 0), cases[x].Read) << x;
  // GetPixel answers a TColor, so the white pixel reads as clWhite rather than as the
  // alpha-carrying value that Pixels gives.
  EXPECT_EQ(canvas->GetPixel(1, 0), clWhite);

  // Turning it off shows the colours drawn since; turning it on reduces them.
  bitmap->SetMonochrome(false);
  // The red drawn while monochrome was on is still there once it is switched off.
  EXPECT_EQ(bitmap->Pixels(2, 0), Red);
  bitmap->SetMonochrome(true);
  // Switching it on again reduces the pixels to black or white for good, so the red is lost.
  bitmap->SetMonochrome(false);
  EXPECT_EQ(bitmap->Pixels(2, 0), Black);
}

TEST(VclBitBlt, CopiesAndCombinesWithTheBrushWhereTheSourceIsBlack) {
  // Source: a monochrome 3 x 3 with one black pixel at (1, 1).
  auto mono = NewOwned<TBitmap>(3, 3);
  mono->SetMonochrome(true);
  mono->GetCanvas()->GetBrush()->SetColor(clWhite);
  mono->GetCanvas()->FillRect(TRect(0, 0, 3, 3));
  mono->GetCanvas()->GetBrush()->SetColor(clBlack);
  mono->GetCanvas()->FillRect(TRect(1, 1, 2, 2));

  auto target = Filled(6, 6, Blue);
  target->ScanLine(3)[3] = 0;  // transparent, and not under the black pixel
  TCanvas* canvas = target->GetCanvas();
  canvas->GetBrush()->SetColor(clRed);
  Winapi::HDC dc = canvas->GetHandle();
  Winapi::SetTextColor(dc, Winapi::COLORREF(clWhite));
  Winapi::SetBkColor(dc, Winapi::COLORREF(clBlack));
  // Where the source is black the target takes the brush colour, and where it is white the target
  // keeps its pixel. Placed at origin (2, 2), the mono's black (1, 1) lands on (3, 3), the one
  // pixel expected to turn red, even though it was transparent.
  EXPECT_EQ(Winapi::BitBlt(dc, 2, 2, 3, 3, mono->GetCanvas()->GetHandle(), 0, 0, Winapi::ROP_DSPDxax), 1);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
      EXPECT_EQ(target->Pixels(x, y), x == 3 && y == 3 ? Red : Blue);
    }

  // SRCCOPY from a monochrome source: its white in the background colour,
  // its black in the text colour; cut at the target's edge.
  Winapi::SetTextColor(dc, Winapi::COLORREF(clRed));
  Winapi::SetBkColor(dc, Winapi::COLORREF(clLime));
  // Only 2 × 2 of the 3 × 3 source fits at (4, 4) in a 6 × 6 target. The source's white (0, 0)
  // lands on (4, 4) as lime (0xFF00FF00) and its black (1, 1) lands on (5, 5) as red. (3, 3) lies
  // outside this transfer and keeps the red from the first one.
  EXPECT_EQ(Winapi::BitBlt(dc, 4, 4, 3, 3, mono->GetCanvas()->GetHandle(), 0, 0, Winapi::SRCCOPY), 1);
  EXPECT_EQ(target->Pixels(4, 4), 0xFF00FF00u);
  EXPECT_EQ(target->Pixels(5, 5), Red);
  EXPECT_EQ(target->Pixels(3, 3), Red);
}

TEST(VclBitBlt, CopiesColourPixelsWithAlphaAndOverlapsWithinOneBitmap) {
  auto bitmap = Filled(4, 1, 0);
  bitmap->ScanLine(0)[0] = 0xFFFF0000;
  bitmap->ScanLine(0)[1] = 0x80000080;  // premultiplied half-transparent blue
  Winapi::HDC dc = bitmap->GetCanvas()->GetHandle();
  // Source and target overlap within one row. The results show each pixel is read before it is
  // overwritten: [1] gets the old [0], [2] the old [1] and [3] the old [2].
  EXPECT_EQ(Winapi::BitBlt(dc, 1, 0, 3, 1, dc, 0, 0, Winapi::SRCCOPY), 1);
  EXPECT_EQ(bitmap->ScanLine(0)[1], 0xFFFF0000u);
  EXPECT_EQ(bitmap->ScanLine(0)[2], 0x80000080u);
  EXPECT_EQ(bitmap->ScanLine(0)[3], 0u);
  // Entirely outside: nothing to do, and done.
  EXPECT_EQ(Winapi::BitBlt(dc, 9, 0, 3, 1, dc, 0, 0, Winapi::SRCCOPY), 1);
  EXPECT_EQ(Winapi::BitBlt(dc, -3, 0, 3, 1, dc, 0, 0, Winapi::SRCCOPY), 1);
}

TEST(VclBitBlt, RefusesUnknownContextsAndOperations) {
  auto bitmap = Filled(2, 2, Red);
  Winapi::HDC dc = bitmap->GetCanvas()->GetHandle();
  int foreign = 0;
  // The address of a local int is a handle that no bitmap or printer owns, so every call made with
  // it fails.
  auto* other = reinterpret_cast<Winapi::HDC>(&foreign);
  EXPECT_EQ(Winapi::BitBlt(dc, 0, 0, 2, 2, other, 0, 0, Winapi::SRCCOPY), 0);
  EXPECT_EQ(Winapi::BitBlt(other, 0, 0, 2, 2, dc, 0, 0, Winapi::SRCCOPY), 0);
  // A raster operation the transfer does not handle returns 0.
  EXPECT_EQ(Winapi::BitBlt(dc, 0, 0, 2, 2, dc, 0, 0, 0x00660046 /* SRCINVERT */), 0);
  EXPECT_EQ(Winapi::SetTextColor(other, 0), Winapi::CLR_INVALID);
  EXPECT_EQ(Winapi::SetBkColor(other, 0), Winapi::CLR_INVALID);
  EXPECT_EQ(Winapi::SetDCBrushColor(other, 0), Winapi::CLR_INVALID);
  EXPECT_EQ(Winapi::DeleteDC(other), 0);
  // A context's colours start black text on white, and answer the previous.
  EXPECT_EQ(Winapi::SetTextColor(dc, 0x123456), 0x000000u);
  EXPECT_EQ(Winapi::SetTextColor(dc, 0), 0x123456u);
  EXPECT_EQ(Winapi::SetBkColor(dc, 0), 0xFFFFFFu);
}

TEST(VclBitBlt, ContextsOfResizedAndFreedBitmapsAreForgotten) {
  auto source = Filled(2, 2, Red);
  auto target = Filled(2, 2, Blue);
  Winapi::HDC before = source->GetCanvas()->GetHandle();
  // Resizing may or may not produce a new handle. The old handle is checked only when it differs,
  // because only then must it be unknown.
  source->SetSize(3, 3);  // a new surface, and a new context when needed
  Winapi::HDC after = source->GetCanvas()->GetHandle();
  EXPECT_EQ(Winapi::BitBlt(target->GetCanvas()->GetHandle(), 0, 0, 1, 1, after, 0, 0, Winapi::SRCCOPY), 1);
  EXPECT_EQ(target->Pixels(0, 0), Red);
  if (before != after) {
    EXPECT_EQ(Winapi::SetTextColor(before, 0), Winapi::CLR_INVALID);
  }
  // Freed in either order after a transfer.
  source.reset();
  EXPECT_EQ(target->Pixels(0, 0), Red);
}

TEST(VclSystemColors, ButtonShadowAndHighlight) {
  EXPECT_EQ(ColorToRGB(clBtnShadow), TColor(0xA0A0A0));
  EXPECT_EQ(ColorToRGB(clBtnHighlight), clWhite);
  auto bitmap = Filled(1, 1, 0);
  bitmap->GetCanvas()->GetBrush()->SetColor(clBtnShadow);
  bitmap->GetCanvas()->FillRect(TRect(0, 0, 1, 1));
  // Filling with a system colour draws its resolved value with full alpha.
  EXPECT_EQ(bitmap->Pixels(0, 0), 0xFFA0A0A0u);
}

}  // namespace
