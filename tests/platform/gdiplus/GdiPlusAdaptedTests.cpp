/*
 * Tests of the GDI+ flat API as this program provides it: locking bitmap bits with and without the
 * caller's buffer and across straight and premultiplied alpha, saving and loading images through
 * streams and files, string formats, paths, regions, line gradients and graphics created in turn
 * or on several threads. Locks are checked by writing through BitmapData and reading pixels back
 * with PixelAt, and alpha conversions by raw reads in the bitmap's own format. Each lock is
 * matched by an unlock before the same bitmap is locked again, since a second lock fails. The
 * tests dispose of the objects they create before they end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;
using testing::Each;

// ---------------------------------------------------------------------------
// Locked bitmaps

// A BitmapData followed by bytes that must stay untouched.
struct TGuardedBitmapData {
  BitmapData Data{};
  // Filled with 0x5A and checked after a lock, so that a write past the end of BitmapData would
  // show.
  std::array<BYTE, 96> Canary{};

  TGuardedBitmapData() { Canary.fill(0x5A); }
};

ARGB& PixelIn(const BitmapData& data, INT x, INT y) {
  // Moves down y rows of Stride bytes each, then across x 32-bit pixels; the reference lets tests
  // write as well as read, and it holds only for 32 bits per pixel.
  return reinterpret_cast<ARGB*>(static_cast<BYTE*>(data.Scan0) + y * data.Stride)[x];
}

TEST(GdiPlusLockBits, WritesThroughTheLockedRectangleAndReadsBack) {
  GpBitmap* bitmap = NewBitmap(4, 3);
  TGuardedBitmapData locked;
  const GpRect rect{1, 1, 2, 2};
  ASSERT_EQ(GdipBitmapLockBits(bitmap, &rect, ImageLockModeWrite, PixelFormat32bppARGB, &locked.Data), Ok);
  EXPECT_THAT(locked.Canary, Each(0x5A));
  EXPECT_EQ(locked.Data.Width, 2u);
  EXPECT_EQ(locked.Data.Height, 2u);
  EXPECT_GE(locked.Data.Stride, 8);
  EXPECT_EQ(locked.Data.PixelFormat, PixelFormat32bppARGB);
  for (INT y = 0; y < 2; ++y) {
    for (INT x = 0; x < 2; ++x) {
      // Pixel values encode their lock position as y * 16 + x + 1: (0, 0) is 1, (1, 0) is 2, (0,
      // 1) is 0x11 and (1, 1) is 0x12.
      PixelIn(locked.Data, x, y) = 0xFF000000u | static_cast<ARGB>(y * 16 + x + 1);
    }
  }
  ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &locked.Data), Ok);
  // Unlocking clears Reserved.
  EXPECT_EQ(locked.Data.Reserved, 0u);

  // The rectangle starts at (1, 1), so lock position (0, 0) lands at bitmap (1, 1) and lock
  // position (1, 1) at bitmap (2, 2).
  EXPECT_EQ(PixelAt(bitmap, 1, 1), 0xFF000001u);
  EXPECT_EQ(PixelAt(bitmap, 2, 2), 0xFF000012u);
  // Pixels outside the rectangle keep their zero value.
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 0u);
  EXPECT_EQ(PixelAt(bitmap, 3, 2), 0u);

  TGuardedBitmapData both;
  ASSERT_EQ(GdipBitmapLockBits(bitmap, &rect, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &both.Data),
            Ok);
  // A read-write lock first sees what the earlier write left: lock (1, 0) is bitmap (2, 1), which
  // holds 2.
  EXPECT_EQ(PixelIn(both.Data, 1, 0), 0xFF000002u);
  EXPECT_EQ(PixelIn(both.Data, 0, 1), 0xFF000011u);
  PixelIn(both.Data, 1, 1) = 0xFFABCDEFu;
  ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &both.Data), Ok);
  EXPECT_EQ(PixelAt(bitmap, 2, 2), 0xFFABCDEFu);
  // The write to one pixel leaves its neighbours as they were.
  EXPECT_EQ(PixelAt(bitmap, 1, 1), 0xFF000001u);

  const GpRect whole{0, 0, 4, 3};
  TGuardedBitmapData reading;
  ASSERT_EQ(GdipBitmapLockBits(bitmap, &whole, ImageLockModeRead, PixelFormat32bppARGB, &reading.Data), Ok);
  // Locking the whole bitmap puts the same pixels at their bitmap coordinates: (2, 1) holds 2 and
  // (1, 2) holds 0x11.
  EXPECT_EQ(PixelIn(reading.Data, 2, 1), 0xFF000002u);
  EXPECT_EQ(PixelIn(reading.Data, 1, 2), 0xFF000011u);
  ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &reading.Data), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST(GdiPlusLockBits, TakesTheCallersBufferOnRequest) {
  GpBitmap* bitmap = NewBitmap(2, 2);
  std::array<ARGB, 4> pixels = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu};
  BitmapData locked{};
  locked.Width = 2;
  locked.Height = 2;
  // Two 4-byte pixels per row, with no padding.
  locked.Stride = 2 * sizeof(ARGB);
  locked.PixelFormat = PixelFormat32bppARGB;
  locked.Scan0 = pixels.data();
  const GpRect whole{0, 0, 2, 2};
  // With ImageLockModeUserInputBuf the lock uses the caller's Scan0 and Stride, and unlocking
  // copies the buffer into the bitmap.
  ASSERT_EQ(
      GdipBitmapLockBits(bitmap, &whole, ImageLockModeWrite | ImageLockModeUserInputBuf, PixelFormat32bppARGB, &locked),
      Ok);
  ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &locked), Ok);

  EXPECT_EQ(PixelAt(bitmap, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(bitmap, 1, 0), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(bitmap, 0, 1), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(bitmap, 1, 1), 0x80FFFFFFu);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST(GdiPlusLockBits, MisuseFailsWithoutHarm) {
  GpBitmap* bitmap = NewBitmap(4, 4);
  const GpRect whole{0, 0, 4, 4};
  BitmapData first{};
  ASSERT_EQ(GdipBitmapLockBits(bitmap, &whole, ImageLockModeRead, PixelFormat32bppARGB, &first), Ok);

  BitmapData second{};
  // A second lock while the first is held fails and leaves Reserved at 0.
  EXPECT_NE(GdipBitmapLockBits(bitmap, &whole, ImageLockModeRead, PixelFormat32bppARGB, &second), Ok);
  EXPECT_EQ(second.Reserved, 0u);
  BitmapData stranger{};
  // A BitmapData that no lock filled is refused.
  EXPECT_NE(GdipBitmapUnlockBits(bitmap, &stranger), Ok);

  ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &first), Ok);
  // The same BitmapData cannot be unlocked twice.
  EXPECT_NE(GdipBitmapUnlockBits(bitmap, &first), Ok);  // unlocked already
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

// Straight and premultiplied alpha lock as each other with every pixel
// converted, as GDI+ does; libgdiplus would hand the bytes over unchanged.
struct TAlphaLockCase {
  // Used as the name of each instantiated test.
  const char* Name;
  PixelFormat Own;        // the bitmap's format
  PixelFormat Requested;  // the lock's format
  ARGB Stored;            // a half-transparent pixel as the bitmap holds it
  ARGB Seen;              // the same pixel in the lock's format
  // Worked from the first case: green 0x40 at alpha 0x80 premultiplies to 0x20, and 0x20 turns
  // back into 0x3F rather than 0x40, so a straight pixel comes back as 0x80FF3F1F; a premultiplied
  // pixel returns to 0x80802010.
  ARGB WrittenBack;       // Seen written back: a straight pixel loses what premultiplying rounded away
};

const TAlphaLockCase kAlphaLockCases[] = {
    {"StraightAsPremultiplied", PixelFormat32bppARGB, PixelFormat32bppPARGB, 0x80FF4020u, 0x80802010u, 0x80FF3F1Fu},
    {"PremultipliedAsStraight", PixelFormat32bppPARGB, PixelFormat32bppARGB, 0x80802010u, 0x80FF3F1Fu, 0x80802010u},
};

class GdiPlusAlphaLock : public testing::TestWithParam<TAlphaLockCase> {
protected:
  // A 3 x 2 bitmap of the case's format holding Stored at (1, 1), an opaque
  // and a transparent pixel beside it, written and read in its own format.
  void SetUp() override {
    // Stride 0 with a null buffer makes the library allocate the pixels.
    ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 0, GetParam().Own, nullptr, &FBitmap), Ok);
    Raw(1, 1) = GetParam().Stored;
  }
  void TearDown() override { EXPECT_EQ(GdipDisposeImage(FBitmap), Ok); }

  // Pixel (x, y) exactly as stored, through a lock in the bitmap's own format.
  struct TRawPixel {
    GpBitmap* Bitmap;
    INT X, Y;
    ARGB Value;
    bool Dirty = false;
    // Reads give the value captured when Raw made the proxy.
    operator ARGB() const { return Value; }
    // Assignment writes one pixel through a 1 x 1 lock with the caller's buffer in the bitmap's
    // own format, so the value is stored without conversion.
    TRawPixel& operator=(ARGB value) {
      const GpRect one{X, Y, 1, 1};
      BitmapData data{};
      data.Width = 1;
      data.Height = 1;
      data.Stride = 4;
      data.Scan0 = &value;
      PixelFormat own = 0;
      EXPECT_EQ(GdipGetImagePixelFormat(Bitmap, &own), Ok);
      data.PixelFormat = own;
      EXPECT_EQ(GdipBitmapLockBits(Bitmap, &one, ImageLockModeWrite | ImageLockModeUserInputBuf, own, &data), Ok);
      EXPECT_EQ(GdipBitmapUnlockBits(Bitmap, &data), Ok);
      Value = value;
      return *this;
    }
  };
  // Reads the whole bitmap in its own format and returns a proxy for one pixel; each call locks
  // and unlocks, so no lock may be held when it is called.
  TRawPixel Raw(INT x, INT y) {
    PixelFormat own = 0;
    EXPECT_EQ(GdipGetImagePixelFormat(FBitmap, &own), Ok);
    const GpRect whole{0, 0, 3, 2};
    BitmapData data{};
    EXPECT_EQ(GdipBitmapLockBits(FBitmap, &whole, ImageLockModeRead, own, &data), Ok);
    const ARGB value = PixelIn(data, x, y);
    EXPECT_EQ(GdipBitmapUnlockBits(FBitmap, &data), Ok);
    return {FBitmap, x, y, value};
  }

  GpBitmap* FBitmap = nullptr;
};

TEST_P(GdiPlusAlphaLock, ReadsConvertAndWritesConvertBack) {
  const TAlphaLockCase& c = GetParam();
  // An opaque pixel and a fully transparent one convert to themselves in both forms, as the checks
  // after the lock show.
  Raw(0, 0) = 0xFF123456u;
  Raw(2, 0) = 0x00000000u;
  const GpRect whole{0, 0, 3, 2};
  BitmapData data{};
  ASSERT_EQ(GdipBitmapLockBits(FBitmap, &whole, ImageLockModeRead | ImageLockModeWrite, c.Requested, &data), Ok);
  EXPECT_EQ(data.PixelFormat, c.Requested);
  EXPECT_EQ(PixelIn(data, 1, 1), c.Seen);
  EXPECT_EQ(PixelIn(data, 0, 0), 0xFF123456u);
  EXPECT_EQ(PixelIn(data, 2, 0), 0u);
  // (2, 1) was 0; writing Seen there checks the conversion back on unlock.
  PixelIn(data, 2, 1) = c.Seen;  // written in the lock's format
  ASSERT_EQ(GdipBitmapUnlockBits(FBitmap, &data), Ok);
  EXPECT_EQ(ARGB(Raw(2, 1)), c.WrittenBack);
  // Pixel (1, 1) was only read, yet the read-write unlock converts it back, so a straight Stored
  // value returns rounded as WrittenBack.
  EXPECT_EQ(ARGB(Raw(1, 1)), c.WrittenBack);  // the read-write lock gave back what it read
  EXPECT_EQ(ARGB(Raw(0, 0)), 0xFF123456u);
}

TEST_P(GdiPlusAlphaLock, ConvertsOnlyTheLockedRectangle) {
  const TAlphaLockCase& c = GetParam();
  // Covers (1, 1) and (2, 1) only.
  const GpRect corner{1, 1, 2, 1};
  BitmapData data{};
  ASSERT_EQ(GdipBitmapLockBits(FBitmap, &corner, ImageLockModeRead | ImageLockModeWrite, c.Requested, &data), Ok);
  EXPECT_EQ(data.Width, 2u);
  EXPECT_EQ(PixelIn(data, 0, 0), c.Seen);
  PixelIn(data, 1, 0) = c.Seen;
  ASSERT_EQ(GdipBitmapUnlockBits(FBitmap, &data), Ok);
  EXPECT_EQ(ARGB(Raw(2, 1)), c.WrittenBack);
  // Pixel (1, 0) lies outside the rectangle and is neither converted nor written.
  EXPECT_EQ(ARGB(Raw(1, 0)), 0u);
}

TEST_P(GdiPlusAlphaLock, TheCallersBufferIsFilledButNeverConvertedInPlace) {
  const TAlphaLockCase& c = GetParam();
  std::array<ARGB, 6> pixels{};
  BitmapData data{};
  data.Width = 3;
  data.Height = 2;
  data.Stride = 3 * sizeof(ARGB);
  data.PixelFormat = c.Requested;
  data.Scan0 = pixels.data();
  const GpRect whole{0, 0, 3, 2};
  ASSERT_EQ(GdipBitmapLockBits(FBitmap, &whole, ImageLockModeRead | ImageLockModeWrite | ImageLockModeUserInputBuf,
                               c.Requested, &data),
            Ok);
  EXPECT_EQ(data.Scan0, pixels.data());
  // Index 4 is row 1, column 1 of a 3-pixel row, the pixel Stored was written to.
  EXPECT_EQ(pixels[4], c.Seen);
  pixels[0] = c.Seen;
  ASSERT_EQ(GdipBitmapUnlockBits(FBitmap, &data), Ok);
  // The conversion back into the bitmap works on a copy, leaving the caller's buffer as written.
  EXPECT_EQ(pixels[0], c.Seen);  // still the caller's own value
  EXPECT_EQ(ARGB(Raw(0, 0)), c.WrittenBack);
  EXPECT_EQ(ARGB(Raw(1, 1)), c.WrittenBack);
}

// Each case is named by its Name field.
INSTANTIATE_TEST_SUITE_P(Forms, GdiPlusAlphaLock, testing::ValuesIn(kAlphaLockCases),
                         [](const testing::TestParamInfo<TAlphaLockCase>& info) { return info.param.Name; });

// ---------------------------------------------------------------------------
// Streams

// A 4 x 3 bitmap whose pixels all differ, some of them translucent.
GpBitmap* NewPatternBitmap() {
  GpBitmap* bitmap = NewBitmap(4, 3);
  for (INT y = 0; y < 3; ++y) {
    for (INT x = 0; x < 4; ++x) {
      // Alpha alternates like a checkerboard between opaque and half transparent.
      const ARGB alpha = (x + y) % 2 == 0 ? 0xFF000000u : 0x80000000u;
      // Pixel index 1 to 12 times 0x102030 stays within 24 bits (12 gives 0xC18240), so the colour
      // never reaches the alpha byte.
      EXPECT_EQ(GdipBitmapSetPixel(bitmap, x, y, alpha | static_cast<ARGB>(0x102030 * (y * 4 + x + 1))), Ok);
    }
  }
  return bitmap;
}

void ExpectSamePixels(GpBitmap* expected, GpImage* actual) {
  // Treats the loaded image as a bitmap; the loops cover the 4 x 3 size of NewPatternBitmap.
  auto* bitmap = static_cast<GpBitmap*>(actual);
  for (INT y = 0; y < 3; ++y) {
    for (INT x = 0; x < 4; ++x) {
      EXPECT_EQ(PixelAt(bitmap, x, y), PixelAt(expected, x, y)) << "at " << x << ", " << y;
    }
  }
}

struct TRoundTripCase {
  std::u16string MimeType;
  int64_t Offset;  // where the image starts in the stream
};

std::string CaseName(const TRoundTripCase& roundTrip) {
  // Skips the six characters of "image/" and narrows each character to a byte, so image/png at 5
  // becomes "png_at_5".
  return std::string(roundTrip.MimeType.begin() + 6, roundTrip.MimeType.end()) + "_at_" +
         std::to_string(roundTrip.Offset);
}

// Lets gtest print a case by the same name that labels it.
void PrintTo(const TRoundTripCase& roundTrip, std::ostream* out) { *out << CaseName(roundTrip); }

class GdiPlusStreamRoundTrip : public testing::TestWithParam<TRoundTripCase> {};

TEST_P(GdiPlusStreamRoundTrip, SavesAndLoadsTheSamePixels) {
  GpBitmap* original = NewPatternBitmap();
  const CLSID encoder = EncoderFor(GetParam().MimeType);
  TMemoryStream stream;
  // Offset bytes of 0xEE go before the image, so the encoder must write from the stream's current
  // position.
  const std::vector<BYTE> junk(static_cast<size_t>(GetParam().Offset), 0xEE);
  stream.Write(junk.data(), GetParam().Offset);
  ASSERT_EQ(GdipSaveImageToStream(original, &stream, &encoder, nullptr), Ok);
  // The encoder must leave the prefix as it was.
  EXPECT_TRUE(std::equal(junk.begin(), junk.end(), stream.Bytes().begin()));

  // Each load starts at the offset where the image began.
  stream.Seek(GetParam().Offset, TSeekOrigin::Beginning);
  GpImage* image = nullptr;
  ASSERT_EQ(GdipLoadImageFromStream(&stream, &image), Ok);
  ExpectSamePixels(original, image);

  stream.Seek(GetParam().Offset, TSeekOrigin::Beginning);
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromStream(&stream, &bitmap), Ok);
  ExpectSamePixels(original, bitmap);

  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
  EXPECT_EQ(GdipDisposeImage(image), Ok);
  EXPECT_EQ(GdipDisposeImage(original), Ok);
}

// TIFF is read and written by absolute offsets, so its offset case tests the
// translation of positions.
INSTANTIATE_TEST_SUITE_P(Formats, GdiPlusStreamRoundTrip,
                         testing::Values(TRoundTripCase{u"image/png", 0}, TRoundTripCase{u"image/png", 5},
                                         TRoundTripCase{u"image/tiff", 0}, TRoundTripCase{u"image/tiff", 7}),
                         [](const testing::TestParamInfo<TRoundTripCase>& info) { return CaseName(info.param); });

// A stream that throws once a number of reads or writes went through.
class TFailingStream : public TMemoryStream {
public:
  // goodCalls is the number of reads and writes that pass before one throws.
  TFailingStream(std::vector<BYTE> bytes, int goodCalls) : TMemoryStream(std::move(bytes)), FGoodCalls(goodCalls) {}

  int64_t Read(void* buffer, int64_t count) override {
    Spend();
    return TMemoryStream::Read(buffer, count);
  }
  int64_t Write(const void* buffer, int64_t count) override {
    Spend();
    return TMemoryStream::Write(buffer, count);
  }

private:
  void Spend() {
    // Compares before decrementing: with 0 the first call throws, with 1 the second; after the
    // throw the counter is negative and later calls pass.
    if (FGoodCalls-- == 0) {
      throw std::runtime_error("stream broke");
    }
  }
  int FGoodCalls;
};

class GdiPlusStreamFailure : public testing::TestWithParam<std::u16string> {};

TEST_P(GdiPlusStreamFailure, AnExceptionOfTheStreamReachesTheCaller) {
  GpBitmap* original = NewPatternBitmap();
  const CLSID encoder = EncoderFor(GetParam());
  TMemoryStream saved;
  ASSERT_EQ(GdipSaveImageToStream(original, &saved, &encoder, nullptr), Ok);

  TFailingStream failingWrite({}, 0);
  EXPECT_THROW(GdipSaveImageToStream(original, &failingWrite, &encoder, nullptr), std::runtime_error);

  // One read passes and the next throws.
  TFailingStream failingRead(saved.Bytes(), 1);  // the header is read, the image is not
  GpImage* image = nullptr;
  EXPECT_THROW(GdipLoadImageFromStream(&failingRead, &image), std::runtime_error);
  // When the load throws, the output pointer is left null.
  EXPECT_EQ(image, nullptr);

  EXPECT_EQ(GdipDisposeImage(original), Ok);
}

INSTANTIATE_TEST_SUITE_P(Formats, GdiPlusStreamFailure,
                         testing::Values(u"image/png", u"image/tiff", u"image/bmp", u"image/gif", u"image/jpeg"),
                         [](const testing::TestParamInfo<std::u16string>& info) {
                           // The test name is the part after "image/", narrowed to bytes.
                           return std::string(info.param.begin() + 6, info.param.end());  // after "image/"
                         });

// A premultiplied bitmap is written with straight colours (libgdiplus's
// encoder would write its words as they are, darkening every translucent
// pixel), to a stream and to a file alike, and stays as it was.
TEST(GdiPlusStream, APremultipliedBitmapIsSavedInStraightAlpha) {
  GpBitmap* premultiplied = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 0, PixelFormat32bppPARGB, nullptr, &premultiplied), Ok);
  const GpRect whole{0, 0, 2, 1};
  BitmapData data{};
  ASSERT_EQ(GdipBitmapLockBits(premultiplied, &whole, ImageLockModeWrite, PixelFormat32bppPARGB, &data), Ok);
  // Premultiplied green 0x20 at alpha 0x80 is 0x3F in straight form, which is what the loaded file
  // must hold.
  PixelIn(data, 0, 0) = 0x80802010u;
  PixelIn(data, 1, 0) = 0xFF102030u;
  ASSERT_EQ(GdipBitmapUnlockBits(premultiplied, &data), Ok);
  const CLSID encoder = EncoderFor(u"image/png");

  const auto expectStraight = [](GpBitmap* loaded) {
    EXPECT_EQ(PixelAt(loaded, 0, 0), 0x80FF3F1Fu);
    EXPECT_EQ(PixelAt(loaded, 1, 0), 0xFF102030u);
    EXPECT_EQ(GdipDisposeImage(loaded), Ok);
  };
  TMemoryStream stream;
  ASSERT_EQ(GdipSaveImageToStream(premultiplied, &stream, &encoder, nullptr), Ok);
  stream.Seek(0, TSeekOrigin::Beginning);
  GpBitmap* fromStream = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromStream(&stream, &fromStream), Ok);
  expectStraight(fromStream);

  const std::string path = testing::TempDir() + "premultiplied.png";
  // Widens each byte to a char16_t, which keeps an ASCII path as it was.
  const std::u16string wide(path.begin(), path.end());
  ASSERT_EQ(GdipSaveImageToFile(premultiplied, wide.c_str(), &encoder, nullptr), Ok);
  GpBitmap* fromFile = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromFile(wide.c_str(), &fromFile), Ok);
  expectStraight(fromFile);
  std::remove(path.c_str());

  BitmapData after{};
  ASSERT_EQ(GdipBitmapLockBits(premultiplied, &whole, ImageLockModeRead, PixelFormat32bppPARGB, &after), Ok);
  // Saving converts a copy, so the bitmap's own premultiplied words are unchanged.
  EXPECT_EQ(PixelIn(after, 0, 0), 0x80802010u);
  ASSERT_EQ(GdipBitmapUnlockBits(premultiplied, &after), Ok);
  EXPECT_EQ(GdipDisposeImage(premultiplied), Ok);
}

TEST(GdiPlusStream, DataOfNoKnownFormatIsRefused) {
  // 64 bytes of one value match no image format, so loading fails and leaves the image null.
  TMemoryStream stream(std::vector<BYTE>(64, 0x42));
  GpImage* image = nullptr;
  EXPECT_NE(GdipLoadImageFromStream(&stream, &image), Ok);
  EXPECT_EQ(image, nullptr);

  TMemoryStream empty;
  GpBitmap* bitmap = nullptr;
  // An empty stream is refused in the same way.
  EXPECT_NE(GdipCreateBitmapFromStream(&empty, &bitmap), Ok);
  EXPECT_EQ(bitmap, nullptr);
}

// An empty placeable metafile of 100 x 50 units at 96 units per inch.
std::vector<BYTE> TinyMetafile() {
  return {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x32, 0x00, 0x60, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x27, 0x57, 0x01, 0x00, 0x09, 0x00, 0x00, 0x03, 0x0C, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00};
}

TEST(GdiPlusStream, ABitmapFromAMetafileIsABitmapOfItsSize) {
  TMemoryStream stream(TinyMetafile());
  GpImage* metafile = nullptr;
  ASSERT_EQ(GdipLoadImageFromStream(&stream, &metafile), Ok);
  INT type = 0;
  EXPECT_EQ(GdipGetImageType(metafile, &type), Ok);
  // Loading the bytes as an image keeps them as a metafile.
  EXPECT_EQ(type, ImageTypeMetafile);

  stream.Seek(0, TSeekOrigin::Beginning);
  GpBitmap* bitmap = nullptr;
  // Making a bitmap from the same bytes draws the metafile into a bitmap of its size, 100 by 50
  // pixels.
  ASSERT_EQ(GdipCreateBitmapFromStream(&stream, &bitmap), Ok);
  EXPECT_EQ(GdipGetImageType(bitmap, &type), Ok);
  EXPECT_EQ(type, ImageTypeBitmap);
  UINT width = 0;
  UINT height = 0;
  EXPECT_EQ(GdipGetImageWidth(bitmap, &width), Ok);
  EXPECT_EQ(GdipGetImageHeight(bitmap, &height), Ok);
  EXPECT_EQ(width, 100u);
  EXPECT_EQ(height, 50u);

  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
  EXPECT_EQ(GdipDisposeImage(metafile), Ok);
}

// ---------------------------------------------------------------------------
// String formats

INT AlignOf(GpStringFormat* format) {
  INT align = -1;
  // The -1 start makes a failed query show as a wrong alignment.
  EXPECT_EQ(GdipGetStringFormatAlign(format, &align), Ok);
  return align;
}

TEST(GdiPlusStringFormat, GenericFormatsAreOwnedCopiesFreedInAnyOrder) {
  std::array<int, 3> order = {0, 1, 2};
  // Runs for all six delete orders of the three formats.
  do {
    std::array<GpStringFormat*, 3> formats{};
    ASSERT_EQ(GdipStringFormatGetGenericDefault(&formats[0]), Ok);
    ASSERT_EQ(GdipStringFormatGetGenericDefault(&formats[1]), Ok);
    ASSERT_EQ(GdipStringFormatGetGenericTypographic(&formats[2]), Ok);
    // Each generic call returns a new object rather than one shared instance.
    EXPECT_NE(formats[0], formats[1]);

    ASSERT_EQ(GdipSetStringFormatAlign(formats[0], StringAlignmentFar), Ok);
    EXPECT_EQ(AlignOf(formats[1]), StringAlignmentNear);  // a change to one copy stays in it
    INT defaultFlags = -1;
    INT typographicFlags = -1;
    EXPECT_EQ(GdipGetStringFormatFlags(formats[1], &defaultFlags), Ok);
    EXPECT_EQ(GdipGetStringFormatFlags(formats[2], &typographicFlags), Ok);
    // The typographic format carries flags of its own, so it is not a copy of the default.
    EXPECT_NE(defaultFlags, typographicFlags);

    for (int index : order) {
      EXPECT_EQ(GdipDeleteStringFormat(formats[static_cast<size_t>(index)]), Ok);
    }
  } while (std::next_permutation(order.begin(), order.end()));

  GpStringFormat* fresh = nullptr;
  ASSERT_EQ(GdipStringFormatGetGenericDefault(&fresh), Ok);
  // The Far alignment set in every round never reached later generic formats.
  EXPECT_EQ(AlignOf(fresh), StringAlignmentNear);
  EXPECT_EQ(GdipDeleteStringFormat(fresh), Ok);
}

TEST(GdiPlusStringFormat, EmptyTabStopsAndRangesAreAccepted) {
  GpStringFormat* format = nullptr;
  ASSERT_EQ(GdipCreateStringFormat(0, 0, &format), Ok);

  // Zero tab stops with a null array are accepted.
  EXPECT_EQ(GdipSetStringFormatTabStops(format, 0, 0, nullptr), Ok);
  INT count = -1;
  EXPECT_EQ(GdipGetStringFormatTabStopCount(format, &count), Ok);
  EXPECT_EQ(count, 0);
  REAL firstTabOffset = -1;
  EXPECT_EQ(GdipGetStringFormatTabStops(format, 0, &firstTabOffset, nullptr), Ok);

  const CharacterRange ranges[2] = {{0, 1}, {2, 3}};
  ASSERT_EQ(GdipSetStringFormatMeasurableCharacterRanges(format, 2, ranges), Ok);
  // Setting zero ranges clears the two set before it.
  EXPECT_EQ(GdipSetStringFormatMeasurableCharacterRanges(format, 0, nullptr), Ok);
  EXPECT_EQ(GdipGetStringFormatMeasurableCharacterRangeCount(format, &count), Ok);
  EXPECT_EQ(count, 0);

  EXPECT_EQ(GdipDeleteStringFormat(format), Ok);
}

TEST(GdiPlusPaths, EmptyPathsAddNothingAndHaveEmptyBounds) {
  GdiPlus::GpPath* path = nullptr;
  GdiPlus::GpPath* empty = nullptr;
  ASSERT_EQ(GdiPlus::GdipCreatePath(GdiPlus::FillModeAlternate, &path), GdiPlus::Ok);
  ASSERT_EQ(GdiPlus::GdipCreatePath(GdiPlus::FillModeAlternate, &empty), GdiPlus::Ok);
  GdiPlus::GpRectF bounds{1, 2, 3, 4};
  // An empty path has zero-sized bounds, whatever the rectangle held before the call.
  EXPECT_EQ(GdiPlus::GdipGetPathWorldBounds(empty, &bounds, nullptr, nullptr), GdiPlus::Ok);
  EXPECT_EQ(bounds.Width, 0);
  EXPECT_EQ(bounds.Height, 0);
  GdiPlus::GdipAddPathLine(path, 0, 0, 10, 0);
  // Adding an empty path leaves the line's two points as the only ones.
  EXPECT_EQ(GdiPlus::GdipAddPathPath(path, empty, 1), GdiPlus::Ok);
  GdiPlus::INT count = 0;
  GdiPlus::GdipGetPointCount(path, &count);
  EXPECT_EQ(count, 2);
  GdiPlus::GdipDeletePath(empty);
  GdiPlus::GdipDeletePath(path);
}

TEST(GdiPlusRegions, DataOfSeveralRectanglesReadsBackWhole) {
  GdiPlus::GpRectF first{1, 2, 10, 20};
  GdiPlus::GpRegion* region = nullptr;
  ASSERT_EQ(GdiPlus::GdipCreateRegionRect(&first, &region), GdiPlus::Ok);
  const GdiPlus::GpRect second{30, 30, 5, 5};
  // The union holds two separate rectangles, so the region data has more than one of them to
  // write.
  GdiPlus::GdipCombineRegionRectI(region, &second, GdiPlus::CombineModeUnion);
  GdiPlus::UINT size = 0, filled = 0;
  GdiPlus::GdipGetRegionDataSize(region, &size);
  std::vector<GdiPlus::BYTE> data(size);
  GdiPlus::GdipGetRegionData(region, data.data(), size, &filled);
  GdiPlus::GpRegion* copy = nullptr;
  ASSERT_EQ(GdiPlus::GdipCreateRegionRgnData(data.data(), GdiPlus::INT(size), &copy), GdiPlus::Ok);
  GdiPlus::BOOL inside = 0;
  // (32, 32) lies in the second rectangle, so a copy that kept only the first would fail here.
  GdiPlus::GdipIsVisibleRegionPoint(copy, 32, 32, nullptr, &inside);
  EXPECT_TRUE(inside) << "the second rectangle survives the round trip";
  // (20, 2) is right of the first rectangle, which spans x from 1 to 11, and above the second, so
  // it lies in neither.
  GdiPlus::GdipIsVisibleRegionPoint(copy, 20, 2, nullptr, &inside);
  EXPECT_FALSE(inside);
  GdiPlus::GdipDeleteRegion(copy);
  GdiPlus::GdipDeleteRegion(region);
}

TEST(GdiPlusLineGradients, ATransformPlacesTheGradientWithoutTurningIt) {
  GdiPlus::GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdiPlus::GdipCreateBitmapFromScan0(100, 100, 0, GdiPlus::PixelFormat32bppARGB, nullptr, &bitmap),
            GdiPlus::Ok);
  GdiPlus::GpGraphics* graphics = nullptr;
  GdiPlus::GdipGetImageGraphicsContext(bitmap, &graphics);
  const GdiPlus::GpRectF rect{0, 0, 100, 100};
  GdiPlus::GpLineGradient* brush = nullptr;
  // An angle of 90 degrees runs from red at the top to blue at the bottom.
  ASSERT_EQ(GdiPlus::GdipCreateLineBrushFromRectWithAngle(&rect, 0xFFFF0000, 0xFF0000FF, 90, 0, GdiPlus::WrapModeTile,
                                                          &brush),
            GdiPlus::Ok);
  GdiPlus::GpMatrix* shift = nullptr;
  // The matrix is the identity, so the gradient must stay in its place and direction.
  GdiPlus::GdipCreateMatrix2(1, 0, 0, 1, 0, 0, &shift);
  EXPECT_EQ(GdiPlus::GdipSetLineTransform(brush, shift), GdiPlus::Ok);
  GdiPlus::GpBrush* copy = nullptr;
  GdiPlus::GdipCloneBrush(brush, &copy);
  GdiPlus::GdipDeleteBrush(brush);  // the copy keeps the direction
  GdiPlus::GdipFillRectangle(graphics, copy, 0, 0, 100, 100);
  GdiPlus::ARGB top = 0, bottom = 0;
  GdiPlus::GdipBitmapGetPixel(bitmap, 50, 2, &top);
  GdiPlus::GdipBitmapGetPixel(bitmap, 50, 97, &bottom);
  // Near the top the red channel is almost full, and near the bottom the blue channel.
  EXPECT_GT((top >> 16) & 0xFF, 0xE0u) << std::hex << top;
  EXPECT_GT(bottom & 0xFF, 0xE0u) << std::hex << bottom;
  // Reading the transform gives back what was set.
  GdiPlus::REAL elements[6] = {};
  // The matrix object is reused to receive the copy's transform, which must again be the identity.
  GdiPlus::GdipGetLineTransform(reinterpret_cast<GdiPlus::GpLineGradient*>(copy), shift);
  GdiPlus::GdipGetMatrixElements(shift, elements);
  EXPECT_THAT(elements, testing::ElementsAre(1, 0, 0, 1, 0, 0));
  GdiPlus::GdipDeleteMatrix(shift);
  GdiPlus::GdipDeleteBrush(copy);
  GdiPlus::GdipDeleteGraphics(graphics);
  GdiPlus::GdipDisposeImage(bitmap);
}

// ---------------------------------------------------------------------------
// New graphics

// Text drawn on a graphics made for a new bitmap, the graphics deleted before
// or after the bitmap as order says; the bitmap's pixels.
std::vector<ARGB> TextOnNewGraphics(bool deleteBitmapFirst) {
  constexpr INT kWidth = 40, kHeight = 20;
  GpBitmap* bitmap = NewBitmap(kWidth, kHeight);
  GpGraphics* graphics = nullptr;
  EXPECT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
  GpFontFamily* family = nullptr;
  EXPECT_EQ(GdipGetGenericFontFamilySansSerif(&family), Ok);
  GpFont* font = nullptr;
  EXPECT_EQ(GdipCreateFont(family, 14, 0, UnitPixel, &font), Ok);
  GpSolidFill* ink = nullptr;
  EXPECT_EQ(GdipCreateSolidFill(0xFF000000, &ink), Ok);
  const GpRectF layout{0, 0, REAL(kWidth), REAL(kHeight)};
  // A length of -1 draws up to the terminating null.
  EXPECT_EQ(GdipDrawString(graphics, u"Ag", -1, font, &layout, nullptr, reinterpret_cast<GpBrush*>(ink)), Ok);
  std::vector<ARGB> pixels;
  // The pixels are read before anything is deleted, so the order of deletion cannot change the
  // result.
  for (INT y = 0; y < kHeight; ++y)
    for (INT x = 0; x < kWidth; ++x) pixels.push_back(PixelAt(bitmap, x, y));
  GdipDeleteBrush(reinterpret_cast<GpBrush*>(ink));
  GdipDeleteFont(font);
  GdipDeleteFontFamily(family);
  // Depending on the flag, the bitmap goes before or after its graphics; the font, family and
  // brush always go first.
  if (deleteBitmapFirst) GdipDisposeImage(bitmap);
  GdipDeleteGraphics(graphics);
  if (!deleteBitmapFirst) GdipDisposeImage(bitmap);
  return pixels;
}

TEST(GdiPlusNewGraphics, GraphicsMadeOneAfterAnotherDrawTheSameText) {
  const std::vector<ARGB> first = TextOnNewGraphics(false);
  // The first run must draw something, or the equality checks below would compare blank bitmaps.
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](ARGB c) { return c != 0; })) << "no text drawn";
  // A graphics alive across the others' lives, deleted in both orders.
  GpBitmap* bitmap = NewBitmap(4, 4);
  GpGraphics* kept = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &kept), Ok);
  // While the kept graphics lives, new graphics in both delete orders draw the same pixels as the
  // first run.
  for (bool bitmapFirst : {false, true, false}) EXPECT_EQ(TextOnNewGraphics(bitmapFirst), first);
  EXPECT_EQ(GdipDeleteGraphics(kept), Ok);
  // After the kept graphics is deleted, a new one still draws the same.
  EXPECT_EQ(TextOnNewGraphics(true), first);
  GdipDisposeImage(bitmap);
}

TEST(GdiPlusNewGraphics, GraphicsMadeOnSeveralThreadsAtOnceDraw) {
  std::vector<std::thread> threads;
  // Each thread writes only its own entry, so the vector needs no lock.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int round = 0; round < 20; ++round) {
        GpBitmap* bitmap = nullptr;
        GpGraphics* graphics = nullptr;
        // A failure in creating the bitmap or graphics, or in clearing, counts once for the round.
        if (GdipCreateBitmapFromScan0(8, 8, 0, PixelFormat32bppARGB, nullptr, &bitmap) != Ok ||
            GdipGetImageGraphicsContext(bitmap, &graphics) != Ok || GdipGraphicsClear(graphics, 0xFF00FF00) != Ok) {
          ++failures[t];
        }
        ARGB color = 0;
        // The cleared colour must be read back from the bitmap the graphics drew on.
        if (GdipBitmapGetPixel(bitmap, 3, 3, &color) != Ok || color != 0xFF00FF00) ++failures[t];
        GdipDeleteGraphics(graphics);
        GdipDisposeImage(bitmap);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Every one of the 80 rounds, 20 on each of four threads, must succeed.
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
