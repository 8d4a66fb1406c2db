// The binding writes 32-bit bitmaps as PNG itself. Its files must hold the
// pixels libgdiplus's encoder wrote (the bitmap read as straight ARGB: a
// premultiplied colour divided by its alpha, a fully transparent pixel with
// its colour kept) with the same colour chunks, to a file and to a stream, and
// fail the way a save fails.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlusRecorder.h"
#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;
namespace fs = std::filesystem;

// What a PNG file holds, read with libpng as it stands (no gamma applied).
struct TDecodedPng {
  uint32_t Width = 0;
  uint32_t Height = 0;
  int ColorType = -1;
  bool HasSrgb = false, HasGamma = false, HasChromaticities = false;
  std::vector<ARGB> Pixels;  // straight 0xAARRGGBB, row after row
};

void OnRead(png_structp png, png_bytep data, size_t length) {
  auto* reader = static_cast<std::pair<const std::vector<BYTE>*, size_t>*>(png_get_io_ptr(png));
  if (length > reader->first->size() - reader->second) png_error(png, "short");
  std::memcpy(data, reader->first->data() + reader->second, length);
  reader->second += length;
}

// False when libpng refused the bytes. Holds nothing with a destructor
// across the calls that may leave by longjmp.
bool ReadPng(const std::vector<BYTE>& bytes, TDecodedPng& decoded, std::vector<BYTE>& samples) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::pair<const std::vector<BYTE>*, size_t> reader{&bytes, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, OnRead);
  png_read_info(png, info);
  decoded.Width = png_get_image_width(png, info);
  decoded.Height = png_get_image_height(png, info);
  decoded.ColorType = png_get_color_type(png, info);
  int intent = 0;
  decoded.HasSrgb = png_get_sRGB(png, info, &intent) != 0 && intent == PNG_sRGB_INTENT_PERCEPTUAL;
  decoded.HasGamma = png_get_valid(png, info, PNG_INFO_gAMA) != 0;
  decoded.HasChromaticities = png_get_valid(png, info, PNG_INFO_cHRM) != 0;
  png_set_expand(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  samples.resize(size_t(decoded.Width) * decoded.Height * 4);
  for (uint32_t y = 0; y < decoded.Height; ++y)
    png_read_row(png, samples.data() + size_t(y) * decoded.Width * 4, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

TDecodedPng Decode(const std::vector<BYTE>& bytes) {
  TDecodedPng decoded;
  std::vector<BYTE> samples;
  EXPECT_TRUE(ReadPng(bytes, decoded, samples)) << "not a PNG libpng reads";
  for (size_t i = 0; i + 3 < samples.size(); i += 4)
    decoded.Pixels.push_back(ARGB(samples[i + 3]) << 24 | ARGB(samples[i]) << 16 | ARGB(samples[i + 1]) << 8 |
                             samples[i + 2]);
  return decoded;
}

std::vector<BYTE> FileBytes(const fs::path& path) {
  std::vector<BYTE> bytes(fs::file_size(path));
  FILE* file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return {};
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
  return bytes;
}

std::u16string Wide(const fs::path& path) {
  const std::string narrow = path.string();
  return std::u16string(narrow.begin(), narrow.end());
}

// The whole bitmap locked as Format, row after row; the lock is released.
std::vector<ARGB> LockedPixels(GpBitmap* bitmap, INT width, INT height, PixelFormat format) {
  const GpRect all{0, 0, width, height};
  BitmapData data{};
  EXPECT_EQ(GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, format, &data), Ok);
  std::vector<ARGB> pixels;
  for (INT y = 0; y < height; ++y)
    for (INT x = 0; x < width; ++x)
      pixels.push_back(reinterpret_cast<const ARGB*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride)[x]);
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  return pixels;
}

GpBitmap* NewFilledBitmap(INT width, INT height, PixelFormat format, const std::function<ARGB(INT, INT)>& word) {
  GpBitmap* bitmap = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &bitmap), Ok);
  const GpRect all{0, 0, width, height};
  BitmapData data{};
  EXPECT_EQ(GdipBitmapLockBits(bitmap, &all, ImageLockModeWrite, format, &data), Ok);
  for (INT y = 0; y < height; ++y)
    for (INT x = 0; x < width; ++x)
      reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride)[x] = word(x, y);
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  return bitmap;
}

// Every alpha (row) with every channel value (column), including colours
// above their alpha, which a premultiplied pixel should not hold.
ARGB EveryAlphaAndChannel(INT x, INT y) {
  const ARGB c = ARGB(x);
  return ARGB(y) << 24 | c << 16 | (c ^ 0x55) << 8 | (255 - c);
}

struct TPictureCase {
  const char* Name;
  INT Width, Height;
  PixelFormat Format;
  ARGB (*Word)(INT, INT);  // the bitmap's own word at (x, y)
  bool Opaque;             // so written without alpha
};

const TPictureCase kPictures[] = {
    {"premultiplied_every_alpha", 256, 256, PixelFormat32bppPARGB, EveryAlphaAndChannel, false},
    {"straight_every_alpha", 256, 256, PixelFormat32bppARGB, EveryAlphaAndChannel, false},
    {"opaque_odd_width", 37, 13, PixelFormat32bppPARGB,
     [](INT x, INT y) { return 0xFF000000u | ARGB(x * 7) << 16 | ARGB(y * 19) << 8 | ARGB(x ^ y); }, true},
    {"straight_opaque", 3, 5, PixelFormat32bppARGB, [](INT x, INT y) { return 0xFF102030u + ARGB(x + y); }, true},
    {"transparent", 9, 4, PixelFormat32bppPARGB, [](INT, INT) { return 0u; }, false},
    {"half_transparent_1x1", 1, 1, PixelFormat32bppPARGB, [](INT, INT) { return 0x80802010u; }, false},
    {"one_translucent_pixel_in_opaque", 5, 5, PixelFormat32bppPARGB,
     [](INT x, INT y) { return x == 4 && y == 4 ? 0xFE0A0B0Cu : 0xFF336699u; }, false},
    {"large", 1500, 1100, PixelFormat32bppPARGB,
     [](INT x, INT y) { return ARGB((x + y) & 0xFF) << 24 | ARGB(x & y & 0xFF) << 16 | ARGB(y % 200) << 8 | 0x11u; },
     false},
};

class GdiPlusPngEncoder : public testing::TestWithParam<TPictureCase> {
protected:
  void SetUp() override {
    FFolder = fs::path(testing::TempDir()) / ("png-encoder-" + std::to_string(getpid()));
    fs::create_directories(FFolder);
  }
  void TearDown() override { fs::remove_all(FFolder); }
  fs::path FFolder;
};

TEST_P(GdiPlusPngEncoder, FileAndStreamHoldTheStraightPixelsWithTheColourChunks) {
  const TPictureCase& c = GetParam();
  GpBitmap* bitmap = NewFilledBitmap(c.Width, c.Height, c.Format, c.Word);
  const std::vector<ARGB> own = LockedPixels(bitmap, c.Width, c.Height, c.Format);
  const std::vector<ARGB> straight = LockedPixels(bitmap, c.Width, c.Height, PixelFormat32bppARGB);
  const CLSID png = EncoderFor(u"image/png");

  const fs::path path = FFolder / "picture.png";
  ASSERT_EQ(GdipSaveImageToFile(bitmap, Wide(path).c_str(), &png, nullptr), Ok);
  const std::vector<BYTE> fileBytes = FileBytes(path);
  TMemoryStream stream;
  ASSERT_EQ(GdipSaveImageToStream(bitmap, &stream, &png, nullptr), Ok);
  EXPECT_EQ(stream.Bytes(), fileBytes);

  const TDecodedPng decoded = Decode(fileBytes);
  EXPECT_EQ(decoded.Width, uint32_t(c.Width));
  EXPECT_EQ(decoded.Height, uint32_t(c.Height));
  EXPECT_EQ(decoded.ColorType, c.Opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA);
  EXPECT_TRUE(decoded.HasSrgb && decoded.HasGamma && decoded.HasChromaticities);
  EXPECT_TRUE(decoded.Pixels == straight) << "the file's pixels differ from the bitmap's straight ones";

  // The binding's own reader gives them back; the bitmap is unlocked and
  // unchanged.
  GpBitmap* loaded = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromFile(Wide(path).c_str(), &loaded), Ok);
  EXPECT_TRUE(LockedPixels(loaded, c.Width, c.Height, PixelFormat32bppARGB) == straight);
  EXPECT_TRUE(LockedPixels(bitmap, c.Width, c.Height, c.Format) == own);
  EXPECT_EQ(GdipDisposeImage(loaded), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

INSTANTIATE_TEST_SUITE_P(Pictures, GdiPlusPngEncoder, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<TPictureCase>& info) { return std::string(info.param.Name); });

// A few values pinned, as libgdiplus's encoder wrote them: its truncated
// reciprocal makes a channel equal to its alpha 127 come out as 254.
TEST(GdiPlusPngEncoderValues, PremultipliedColoursAreDividedAsLibgdiplusDivides) {
  const ARGB words[] = {0x80802010u, 0x01010101u, 0x00FF8040u, 0xFF102030u, 0x7F7F7F7Fu, 0x40FF0000u};
  const ARGB written[] = {0x80FF3F1Fu, 0x01FFFFFFu, 0x00FF8040u, 0xFF102030u, 0x7FFEFEFEu, 0x40FF0000u};
  GpBitmap* bitmap = NewFilledBitmap(6, 1, PixelFormat32bppPARGB, [&](INT x, INT) { return words[x]; });
  const CLSID png = EncoderFor(u"image/png");
  TMemoryStream stream;
  ASSERT_EQ(GdipSaveImageToStream(bitmap, &stream, &png, nullptr), Ok);
  const TDecodedPng decoded = Decode(stream.Bytes());
  ASSERT_EQ(decoded.Pixels.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(decoded.Pixels[i], written[i]) << "pixel " << i;
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

// Bitmaps the binding leaves to libgdiplus, and a save with encoder
// parameters, still give a PNG of the same pixels.
TEST(GdiPlusPngEncoderValues, OtherBitmapsAndParametersGoThroughLibgdiplus) {
  const CLSID png = EncoderFor(u"image/png");
  GpBitmap* rgb =
      NewFilledBitmap(5, 3, PixelFormat32bppRGB, [](INT x, INT y) { return 0xFF000000u | ARGB(x * 40 + y); });
  TMemoryStream fromRgb;
  ASSERT_EQ(GdipSaveImageToStream(rgb, &fromRgb, &png, nullptr), Ok);
  EXPECT_EQ(Decode(fromRgb.Bytes()).Pixels, LockedPixels(rgb, 5, 3, PixelFormat32bppARGB));

  GpBitmap* argb = NewFilledBitmap(4, 2, PixelFormat32bppARGB, [](INT x, INT) { return 0x80FF0000u + ARGB(x); });
  int32_t depth = 24;
  EncoderParameters parameters{};
  parameters.Count = 1;
  parameters.Parameter[0].NumberOfValues = 1;
  parameters.Parameter[0].Type = EncoderParameterValueTypeLong;
  parameters.Parameter[0].Value = &depth;
  TMemoryStream withParameters;
  ASSERT_EQ(GdipSaveImageToStream(argb, &withParameters, &png, &parameters), Ok);
  EXPECT_EQ(Decode(withParameters.Bytes()).ColorType, PNG_COLOR_TYPE_RGB_ALPHA);
  EXPECT_EQ(Decode(withParameters.Bytes()).Pixels, LockedPixels(argb, 4, 2, PixelFormat32bppARGB));
  EXPECT_EQ(GdipDisposeImage(argb), Ok);
  EXPECT_EQ(GdipDisposeImage(rgb), Ok);
}

class GdiPlusPngEncoderFailure : public testing::Test {
protected:
  void SetUp() override {
    FFolder = fs::path(testing::TempDir()) / ("png-encoder-failure-" + std::to_string(getpid()));
    fs::create_directories(FFolder);
    FBitmap = NewFilledBitmap(7, 3, PixelFormat32bppPARGB, [](INT x, INT) { return 0x80402010u + ARGB(x); });
  }
  void TearDown() override {
    EXPECT_EQ(GdipDisposeImage(FBitmap), Ok);
    fs::remove_all(FFolder);
  }
  GpStatus SaveTo(const fs::path& path) { return GdipSaveImageToFile(FBitmap, Wide(path).c_str(), &FPng, nullptr); }

  fs::path FFolder;
  GpBitmap* FBitmap = nullptr;
  const CLSID FPng = EncoderFor(u"image/png");
};

TEST_F(GdiPlusPngEncoderFailure, AFileThatCannotBeOpenedIsAGenericErrorAndNothingIsWritten) {
  EXPECT_EQ(SaveTo(FFolder / "no-such-folder" / "x.png"), GenericError);
  EXPECT_FALSE(fs::exists(FFolder / "no-such-folder"));
  fs::create_directory(FFolder / "folder.png");
  EXPECT_EQ(SaveTo(FFolder / "folder.png"), GenericError);
  EXPECT_TRUE(fs::is_directory(FFolder / "folder.png"));
}

// A full disk: libgdiplus's encoder answered Ok for a file whose bytes were
// lost; the binding's says it could not write them.
TEST_F(GdiPlusPngEncoderFailure, AFullDiskIsAWin32Error) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  EXPECT_EQ(SaveTo("/dev/full"), Win32Error);
  EXPECT_EQ(errno, ENOSPC);  // what the message of a Win32Error tells
}

TEST_F(GdiPlusPngEncoderFailure, ALockedBitmapIsRefusedBeforeTheFileIsMade) {
  const GpRect all{0, 0, 7, 3};
  BitmapData data{};
  ASSERT_EQ(GdipBitmapLockBits(FBitmap, &all, ImageLockModeRead, PixelFormat32bppPARGB, &data), Ok);
  EXPECT_NE(SaveTo(FFolder / "locked.png"), Ok);
  EXPECT_FALSE(fs::exists(FFolder / "locked.png"));
  ASSERT_EQ(GdipBitmapUnlockBits(FBitmap, &data), Ok);
  EXPECT_EQ(SaveTo(FFolder / "locked.png"), Ok);
}

// A stream that takes only part of what it is given.
class TShortStream : public TMemoryStream {
public:
  int64_t Write(const void* buffer, int64_t count) override {
    return TMemoryStream::Write(buffer, count > 1 ? count - 1 : count);
  }
};

TEST_F(GdiPlusPngEncoderFailure, AStreamThatTakesLessIsAWin32Error) {
  TShortStream stream;
  EXPECT_EQ(GdipSaveImageToStream(FBitmap, &stream, &FPng, nullptr), Win32Error);
}

// The save is one flat call: the recorder sees it, and an injected failure
// makes it fail without writing a byte.
TEST_F(GdiPlusPngEncoderFailure, TheRecorderSeesTheSaveAndCanMakeItFail) {
  TCallRecorder recorder;
  TRecordingScope scope(recorder);
  ASSERT_EQ(SaveTo(FFolder / "seen.png"), Ok);
  EXPECT_EQ(recorder.CallsTo("GdipSaveImageToFile").size(), 1u);
  recorder.InjectFailure("GdipSaveImageToFile", Win32Error);
  EXPECT_EQ(SaveTo(FFolder / "failed.png"), Win32Error);
  EXPECT_FALSE(fs::exists(FFolder / "failed.png"));
}

}  // namespace
