/*
 * Tests the binding to libgdiplus: that it loads and starts, and that a rectangle fill reads back
 * correctly under each allowed order of releasing graphics, bitmap and brush. It also checks that
 * a function libgdiplus lacks reports NotImplemented and that functions returning no status pass
 * their result through. The record tests check that LOGFONTW, ImageCodecInfo and EncoderParameters
 * carry sensible values, since a layout that differs from the library's would show only as wrong
 * data. Bitmaps, pixel reads, encoder lookup and the memory stream come from the shared
 * test-support helpers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;

// An empty load-error text means the library loaded and started.
TEST(GdiPlusBinding, LoadsAndStartsLibgdiplus) { EXPECT_EQ(LoadError(), ""); }

// The orders in which a fill's three objects may be released: the graphics
// always before the bitmap it draws into, the brush at any point.
enum class TRelease { BrushFirst, BrushBetween, BrushLast };

class GdiPlusFill : public testing::TestWithParam<TRelease> {};

TEST_P(GdiPlusFill, FillsARectangleOfABitmapAndReadsItBack) {
  GpBitmap* bitmap = NewBitmap(16, 16);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFFFF0000, &brush), Ok);

  ASSERT_EQ(GdipFillRectangle(graphics, brush, 4, 4, 8, 8), Ok);
  // Flushes pending drawing so the pixel reads see the fill.
  ASSERT_EQ(GdipFlush(graphics, FlushIntentionFlush), Ok);

  EXPECT_EQ(PixelAt(bitmap, 8, 8), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(bitmap, 1, 1), 0x00000000u);
  // The fill covers 4 up to 12, so (12,12) is the first pixel past its bottom-right corner.
  EXPECT_EQ(PixelAt(bitmap, 12, 12), 0x00000000u);

  switch (GetParam()) {
    case TRelease::BrushFirst:
      EXPECT_EQ(GdipDeleteBrush(brush), Ok);
      EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
      EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
      break;
    case TRelease::BrushBetween:
      EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
      EXPECT_EQ(GdipDeleteBrush(brush), Ok);
      EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
      break;
    case TRelease::BrushLast:
      EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
      EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
      EXPECT_EQ(GdipDeleteBrush(brush), Ok);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(ReleaseOrders, GdiPlusFill,
                         testing::Values(TRelease::BrushFirst, TRelease::BrushBetween, TRelease::BrushLast));

TEST(GdiPlusBinding, AFunctionLibgdiplusLacksAnswersNotImplemented) {
  GpBitmap* bitmap = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromDirectDrawSurface(nullptr, &bitmap), NotImplemented);
  // The output pointer must stay null on this failure.
  EXPECT_EQ(bitmap, nullptr);
}

TEST(GdiPlusBinding, FunctionsWithoutAStatusPassThrough) {
  // GdipAlloc returns a pointer rather than a status.
  void* block = GdipAlloc(64);
  ASSERT_NE(block, nullptr);
  GdipFree(block);
}

// The records below are shared with libgdiplus; a wrong layout shows as
// garbage, not as an error status.

TEST(GdiPlusRecords, LogFontCarriesTheFaceNameOfTheFont) {
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&family), Ok);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(family, 12, FontStyleRegular, UnitPoint, &font), Ok);
  GpBitmap* bitmap = NewBitmap(4, 4);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);

  WCHAR familyName[LF_FACESIZE] = {};
  ASSERT_EQ(GdipGetFamilyName(family, familyName, 0), Ok);
  LOGFONTW logFont{};
  ASSERT_EQ(GdipGetLogFontW(font, graphics, &logFont), Ok);
  // Compares each buffer up to its first null.
  EXPECT_EQ(std::u16string(logFont.lfFaceName), std::u16string(familyName));
  EXPECT_LT(logFont.lfHeight, 0);  // a character height, not a cell height
  // 400 is the regular weight.
  EXPECT_EQ(logFont.lfWeight, 400);

  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
  EXPECT_EQ(GdipDeleteFont(font), Ok);
  EXPECT_EQ(GdipDeleteFontFamily(family), Ok);
}

TEST(GdiPlusRecords, CodecTablesNameTheCommonFormats) {
  UINT count = 0;
  UINT size = 0;
  ASSERT_EQ(GdipGetImageDecodersSize(&count, &size), Ok);
  ASSERT_GT(count, 0u);
  // The size also covers the strings and signature bytes the records point to, so the buffer is
  // raw bytes.
  ASSERT_GE(size, count * sizeof(ImageCodecInfo));
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  ASSERT_EQ(GdipGetImageDecoders(count, size, codecs), Ok);

  std::vector<std::u16string> mimeTypes;
  for (UINT i = 0; i < count; ++i) {
    // MimeType points into the same buffer, so the strings are copied before it goes.
    mimeTypes.emplace_back(codecs[i].MimeType);
    EXPECT_GT(codecs[i].SigCount, 0u);
  }
  // Other decoders may be present as well.
  EXPECT_THAT(mimeTypes, testing::IsSupersetOf({u"image/png", u"image/jpeg", u"image/bmp", u"image/gif"}));
}

// The quality parameter reaches the JPEG encoder only when EncoderParameters
// is laid out as libgdiplus reads it.
TEST(GdiPlusRecords, EncoderParametersReachTheEncoder) {
  GpBitmap* bitmap = NewBitmap(64, 64);
  for (INT y = 0; y < 64; ++y) {
    for (INT x = 0; x < 64; ++x) {
      // Colours vary from pixel to pixel, so the compressed size depends on the quality.
      ASSERT_EQ(GdipBitmapSetPixel(bitmap, x, y, 0xFF000000u | ((x * y * 2654435761u) >> 8)), Ok);
    }
  }
  const CLSID jpeg = EncoderFor(u"image/jpeg");
  const GpGUID qualityGuid{0x1d5be4b5, 0xfa4a, 0x452d, {0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb}};
  auto encodedSize = [&](uint32_t quality) {
    EncoderParameters parameters{};
    parameters.Count = 1;
    // The value points at the lambda's own quality argument, which lives for the whole save.
    parameters.Parameter[0] = EncoderParameter{qualityGuid, 1, EncoderParameterValueTypeLong, &quality};
    TMemoryStream stream;
    EXPECT_EQ(GdipSaveImageToStream(bitmap, &stream, &jpeg, &parameters), Ok);
    return stream.Bytes().size();
  };
  // If the encoder ignored the parameter, both sizes would be equal and this check would fail.
  EXPECT_LT(2 * encodedSize(5), encodedSize(100));
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

}  // namespace
