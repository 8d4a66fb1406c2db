/*
 * Tests TBitmap as one pixel surface shared by the VCL canvas and the GDI+ flat API. Pixels are
 * ARGB words: Pixels reads them unpremultiplied, ScanLine gives the raw words, and a GDI+ graphics
 * made from the canvas handle draws into the same memory. The cases cover canvas fills, resizing,
 * empty and negative sizes, row checks and failed huge allocations. They also cover Assign, PNG
 * stream round trips and rejected input, and the orders in which bitmap, canvas and graphics may
 * be freed. Two helpers create a graphics from a device handle and fill a rectangle with a solid
 * GDI+ brush.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace {

using namespace Vcl;
using namespace GdiPlus;
using System::TRect;

// Colours read back from a premultiplied surface may be off by one per channel.
::testing::AssertionResult NearColor(uint32_t actual, uint32_t expected) {
  // Compares the four bytes one by one: 0x8000007F is near 0x80000080 because blue differs by 1,
  // but 0x80000082 is not.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
    if (std::abs(a - e) > 1)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

// Uses EXPECT_EQ because ASSERT_* cannot be used in a function that returns a value; on failure
// graphics stays nullptr for the caller to check.
GpGraphics* GraphicsFromHandle(Winapi::HDC dc) {
  GpGraphics* graphics = nullptr;
  EXPECT_EQ(GdipCreateFromHDC(dc, &graphics), Ok);
  return graphics;
}

void FillThrough(GpGraphics* graphics, uint32_t argb, float x, float y, float w, float h) {
  GpSolidFill* fill = nullptr;
  // ASSERT_EQ is allowed here because the helper returns void; a failed brush creation ends it
  // before the fill.
  ASSERT_EQ(GdipCreateSolidFill(argb, &fill), Ok);
  EXPECT_EQ(GdipFillRectangle(graphics, fill, x, y, w, h), Ok);
  // Only the brush is deleted here; the graphics stays the caller's to delete.
  GdipDeleteBrush(fill);
}

TEST(VclBitmap, CanvasFillShowsInThePixels) {
  auto* bitmap = System::New<TBitmap>(16, 12);
  EXPECT_EQ(bitmap->GetWidth(), 16);
  EXPECT_EQ(bitmap->GetHeight(), 12);
  EXPECT_EQ(bitmap->Pixels(0, 0), 0u);  // a new bitmap is transparent
  TCanvas* canvas = bitmap->GetCanvas();
  // GetCanvas hands out the same canvas each time; the bitmap keeps and frees it.
  EXPECT_EQ(bitmap->GetCanvas(), canvas);
  canvas->GetBrush()->SetColor(clRed);
  // TRect(2, 3, 6, 7) fills columns 2..5 and rows 3..6: right and bottom are exclusive, as the
  // checks at (6, 6) and (5, 7) show.
  canvas->FillRect(TRect(2, 3, 6, 7));
  EXPECT_EQ(bitmap->Pixels(2, 3), 0xFFFF0000u);
  EXPECT_EQ(bitmap->Pixels(5, 6), 0xFFFF0000u);
  EXPECT_EQ(bitmap->Pixels(6, 6), 0u);
  EXPECT_EQ(bitmap->Pixels(5, 7), 0u);
  // ScanLine(3) points at row 3 as ARGB words, so index 2 is pixel (2, 3).
  EXPECT_EQ(bitmap->ScanLine(3)[2], 0xFFFF0000u);
  System::Free(bitmap);
}

TEST(VclBitmap, GraphicsMadeFromTheCanvasHandleDrawsIntoTheSamePixels) {
  auto* bitmap = System::New<TBitmap>(10, 10);
  GpGraphics* graphics = GraphicsFromHandle(bitmap->GetCanvas()->GetHandle());
  ASSERT_NE(graphics, nullptr);
  // Alpha 0x80 with full blue: a half-transparent blue fill of the top-left 5 x 5 pixels.
  FillThrough(graphics, 0x800000FF, 0, 0, 5, 5);
  // Stored premultiplied: the raw word halves the blue, Pixels gives it back.
  EXPECT_TRUE(NearColor(bitmap->ScanLine(1)[1], 0x80000080));
  EXPECT_TRUE(NearColor(bitmap->Pixels(1, 1), 0x800000FF));
  // And what is written straight into the pixels, GDI+ reads.
  bitmap->ScanLine(8)[8] = 0xFF00FF00;
  ARGB color = 0;
  // The bitmap's handle is its GpBitmap, so GDI+ reads the same memory the scan line wrote.
  EXPECT_EQ(GdipBitmapGetPixel(static_cast<GpBitmap*>(bitmap->GetHandle()), 8, 8, &color), Ok);
  EXPECT_EQ(color, 0xFF00FF00u);
  // Here the graphics goes before the bitmap; VclBitmapFreeing tests the other orders.
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  System::Free(bitmap);
}

TEST(VclBitmap, ResizingKeepsThePixelsInsideAndGivesTheCanvasANewHandle) {
  auto* bitmap = System::New<TBitmap>(8, 8);
  int changes = 0;
  // Counts OnChange calls so the test can show that only a real size change fires one.
  bitmap->SetOnChange([&](System::TObject*) { ++changes; });
  TCanvas* canvas = bitmap->GetCanvas();
  canvas->GetBrush()->SetColor(clBlue);
  canvas->FillRect(TRect(0, 0, 8, 8));
  // Forces a device handle so the resize can be seen to drop it.
  canvas->GetHandle();

  // Width 8 to 12 and height 8 to 4: columns 8..11 are new and transparent, rows 4..7 are cut off,
  // and the rest keep their blue.
  bitmap->SetSize(12, 4);
  EXPECT_EQ(changes, 1);
  // After a resize the canvas holds no handle; the next GetHandle makes one on the new pixels, as
  // the drawing below checks.
  EXPECT_FALSE(canvas->HandleAllocated());
  EXPECT_EQ(bitmap->Pixels(7, 3), 0xFF0000FFu);  // kept
  EXPECT_EQ(bitmap->Pixels(8, 3), 0u);           // new
  EXPECT_EQ(bitmap->Pixels(7, 4), 0u);           // cut off

  // Drawing after the resize reaches the new pixels, through the canvas and
  // through a graphics made from its new handle.
  canvas->GetBrush()->SetColor(clLime);
  canvas->FillRect(TRect(10, 0, 12, 4));
  EXPECT_EQ(bitmap->Pixels(11, 3), 0xFF00FF00u);
  const Winapi::HDC after = canvas->GetHandle();
  EXPECT_NE(after, nullptr);
  GpGraphics* graphics = GraphicsFromHandle(after);
  FillThrough(graphics, 0xFFFF0000, 9, 0, 1, 1);
  EXPECT_EQ(bitmap->Pixels(9, 0), 0xFFFF0000u);
  GdipDeleteGraphics(graphics);

  bitmap->SetSize(12, 4);  // the same size changes nothing
  EXPECT_EQ(changes, 1);
  System::Free(bitmap);
}

TEST(VclBitmap, EmptyBitmapStillHasACanvasToDrawOn) {
  auto* bitmap = System::New<TBitmap>();
  // A default-constructed bitmap is 0 x 0 with no GDI+ handle and no palette.
  EXPECT_TRUE(bitmap->GetEmpty());
  EXPECT_EQ(bitmap->GetHandle(), nullptr);
  EXPECT_EQ(bitmap->GetPalette(), nullptr);
  TCanvas* canvas = bitmap->GetCanvas();
  // The canvas still yields a device handle even though there are no pixels behind it.
  EXPECT_NE(canvas->GetHandle(), nullptr);
  canvas->FillRect(TRect(0, 0, 5, 5));  // lands nowhere, harms nothing
  EXPECT_EQ(bitmap->Pixels(0, 0), 0u);
  // ScanLine throws on an empty bitmap, while Pixels just returns 0.
  EXPECT_THROW(bitmap->ScanLine(0), EInvalidGraphicOperation);

  bitmap->SetSize(-3, 4);  // a negative side counts as 0
  EXPECT_EQ(bitmap->GetWidth(), 0);
  EXPECT_EQ(bitmap->GetHeight(), 4);
  // A bitmap is empty while either side is 0: 0 x 4 is empty, while 2 x 4 is not and gets a
  // handle.
  EXPECT_TRUE(bitmap->GetEmpty());
  bitmap->SetWidth(2);
  EXPECT_FALSE(bitmap->GetEmpty());
  EXPECT_NE(bitmap->GetHandle(), nullptr);
  System::Free(bitmap);
}

TEST(VclBitmap, ScanLineChecksTheRow) {
  auto* bitmap = System::New<TBitmap>(3, 2);
  EXPECT_NO_THROW(bitmap->ScanLine(1));
  // The row before the first and the row after the last (height 2) are both rejected with the same
  // message.
  for (int row : {-1, 2}) {
    try {
      bitmap->ScanLine(row);
      ADD_FAILURE() << "row " << row;
    } catch (const EInvalidGraphicOperation& e) {
      EXPECT_EQ(e.Message(), u"Scan line index out of range");
    }
  }
  // Pixels does not throw outside the bitmap; it returns 0 for x = -1 and for x = width.
  EXPECT_EQ(bitmap->Pixels(-1, 0), 0u);
  EXPECT_EQ(bitmap->Pixels(3, 0), 0u);
  System::Free(bitmap);
}

TEST(VclBitmap, HugeSizesRaiseOutOfResourcesAndLeaveTheBitmapAsItWas) {
  auto* bitmap = System::New<TBitmap>(4, 4);
  bitmap->ScanLine(0)[0] = 0xFF112233;
  // 2^30 by 2^30 words cannot be allocated; after the exception the size and the marked pixel are
  // as they were.
  EXPECT_THROW(bitmap->SetSize(1 << 30, 1 << 30), EOutOfResources);
  EXPECT_EQ(bitmap->GetWidth(), 4);
  EXPECT_EQ(bitmap->Pixels(0, 0), 0xFF112233u);
  System::Free(bitmap);
}

TEST(VclBitmap, AssignCopiesThePixels) {
  auto* source = System::New<TBitmap>(3, 2);
  source->ScanLine(1)[2] = 0xFF445566;
  auto* copy = System::New<TBitmap>();
  // Assign gives the destination its own copy of size and pixels, so changing the source
  // afterwards leaves the copy as it was.
  copy->Assign(source);
  EXPECT_EQ(copy->GetWidth(), 3);
  EXPECT_EQ(copy->Pixels(2, 1), 0xFF445566u);
  source->ScanLine(1)[2] = 0;
  EXPECT_EQ(copy->Pixels(2, 1), 0xFF445566u);  // its own pixels
  // Assigning nullptr empties the bitmap.
  copy->Assign(nullptr);
  EXPECT_TRUE(copy->GetEmpty());
  System::Free(source);
  System::Free(copy);
}

TEST(VclBitmap, StreamRoundTripKeepsPixelsAndAlpha) {
  auto* bitmap = System::New<TBitmap>(5, 3);
  bitmap->ScanLine(0)[0] = 0xFFFF0000;
  bitmap->ScanLine(2)[4] = 0x80000080;  // half-transparent blue
  auto* stream = System::New<System::TMemoryStream>();
  const uint8_t prefix[3] = {1, 2, 3};  // the picture need not start the stream
  stream->WriteBuffer(prefix, 3);
  // SaveToStream writes at the current position, after the three prefix bytes.
  bitmap->SaveToStream(stream);
  EXPECT_GT(stream->GetSize(), 3);
  // 0x89 is the first byte of the PNG signature, found at offset 3 just after the prefix.
  EXPECT_EQ(stream->Memory()[3], 0x89);  // PNG

  auto* loaded = System::New<TBitmap>();
  // Loading starts at the stream's position, so it is set back to where the PNG begins, not to 0.
  stream->SetPosition(3);
  loaded->LoadFromStream(stream);
  EXPECT_EQ(loaded->GetWidth(), 5);
  EXPECT_EQ(loaded->GetHeight(), 3);
  EXPECT_EQ(loaded->Pixels(0, 0), 0xFFFF0000u);
  // Alpha survives the round trip; colour may drift by one per channel through premultiplication,
  // hence NearColor.
  EXPECT_TRUE(NearColor(loaded->Pixels(4, 2), 0x800000FF));
  EXPECT_EQ(loaded->Pixels(1, 1), 0u);

  // At the end of the stream: an empty bitmap. Garbage: an error.
  stream->Seek(0, System::TSeekOrigin::soEnd);
  // With nothing left to read the result is an empty bitmap, not an exception.
  loaded->LoadFromStream(stream);
  EXPECT_TRUE(loaded->GetEmpty());
  auto* garbage = System::New<System::TMemoryStream>();
  garbage->WriteBuffer("not a picture", 13);
  garbage->SetPosition(0);
  try {
    loaded->LoadFromStream(garbage);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), u"Bitmap image is not valid");
  }
  // A BMP whose pixels would lie past its end (3 x 17, 8 colours, pixels at
  // 1078 of 236 bytes) is refused before a pixel is read.
  std::vector<uint8_t> bmp(236, 0);
  // Writes a 32-bit value little-endian, byte by byte, as BMP headers store their fields.
  const auto put32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = uint8_t(value >> (8 * i));
  };
  // The fields follow the standard BMP file and info header layout: signature, file size 236,
  // pixel offset 1078, a 40-byte info header, width 3, height 17, one plane, 8 bits per pixel and
  // 8 palette colours.
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, 236);
  put32(10, 1078);
  put32(14, 40);
  put32(18, 3);
  put32(22, 17);
  bmp[26] = 1;
  bmp[28] = 8;
  put32(46, 8);
  // The garbage stream is reused, emptied first so only the BMP bytes remain.
  garbage->SetSize(0);
  garbage->WriteBuffer(bmp.data(), int64_t(bmp.size()));
  garbage->SetPosition(0);
  EXPECT_THROW(loaded->LoadFromStream(garbage), EInvalidGraphic);
  System::Free(garbage);
  System::Free(loaded);
  System::Free(stream);
  System::Free(bitmap);
}

TEST(VclBitmap, EmptyBitmapWritesNothing) {
  auto* bitmap = System::New<TBitmap>();
  auto* stream = System::New<System::TMemoryStream>();
  bitmap->SaveToStream(stream);
  // An empty bitmap writes no bytes at all, not even a header.
  EXPECT_EQ(stream->GetSize(), 0);
  System::Free(stream);
  System::Free(bitmap);
}

// Freeing: a graphics made from the canvas handle, or a plain canvas given
// that handle, may go before or after the bitmap; the bitmap frees its canvas.
enum class TOrder { GraphicsThenBitmap, BitmapThenGraphics, ResizeThenBoth, CanvasNeverUsed, BitmapThenPlainCanvas };

// Parameterised over TOrder, so each value runs one free order.
class VclBitmapFreeing : public ::testing::TestWithParam<TOrder> {};

TEST_P(VclBitmapFreeing, ReleasesInEveryAllowedOrder) {
  auto* bitmap = System::New<TBitmap>(6, 6);
  // Creates the canvas without taking its handle or drawing, then frees the bitmap.
  if (GetParam() == TOrder::CanvasNeverUsed) {
    bitmap->GetCanvas();
    System::Free(bitmap);
    return;
  }
  if (GetParam() == TOrder::BitmapThenPlainCanvas) {
    // A separate canvas borrows the bitmap canvas's handle; the bitmap is freed first and the
    // plain canvas after it.
    auto* canvas = System::New<TCanvas>();
    canvas->SetHandle(bitmap->GetCanvas()->GetHandle());
    canvas->Rectangle(0, 0, 3, 3);  // makes its GDI+ pen and brush
    // The default brush fills white, and (1, 1) lies inside the outline from 0 to 3.
    EXPECT_EQ(bitmap->Pixels(1, 1), 0xFFFFFFFFu);
    System::Free(bitmap);
    System::Free(canvas);
    return;
  }
  // This graphics is made from the canvas handle, and each case below frees it and the bitmap in a
  // different order.
  GpGraphics* graphics = GraphicsFromHandle(bitmap->GetCanvas()->GetHandle());
  FillThrough(graphics, 0xFF0000FF, 0, 0, 2, 2);
  EXPECT_EQ(bitmap->Pixels(1, 1), 0xFF0000FFu);
  switch (GetParam()) {
    case TOrder::GraphicsThenBitmap:
      EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
      System::Free(bitmap);
      break;
    case TOrder::BitmapThenGraphics:
      System::Free(bitmap);
      EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
      break;
    case TOrder::ResizeThenBoth:
      // The graphics was made from the handle that this resize drops, and it is deleted only after
      // the bitmap has drawn on its new pixels.
      bitmap->SetSize(20, 20);
      // The default brush is white, so the whole new 20 x 20 surface turns white.
      bitmap->GetCanvas()->FillRect(TRect(0, 0, 20, 20));
      EXPECT_EQ(bitmap->Pixels(19, 19), 0xFFFFFFFFu);
      EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
      System::Free(bitmap);
      break;
    // These two orders end in the early returns above and only keep the switch complete.
    case TOrder::CanvasNeverUsed:
    case TOrder::BitmapThenPlainCanvas:
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, VclBitmapFreeing,
                         ::testing::Values(TOrder::GraphicsThenBitmap, TOrder::BitmapThenGraphics,
                                           TOrder::ResizeThenBoth, TOrder::CanvasNeverUsed,
                                           TOrder::BitmapThenPlainCanvas));

}  // namespace
