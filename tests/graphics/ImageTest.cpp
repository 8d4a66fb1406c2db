/*
 * Exercises the GDI+ wrapper classes TKxGPImage and TKxGPBitmap with GoogleTest: bitmap sizing,
 * pixel access and locking, copies and reference counting, codec lookup, file and stream round
 * trips, native handles and exchange with VCL bitmaps. Most tests build a small two-colour bitmap
 * with NewTwoColourBitmap, pass it through one API, and read pixels back, using NearColor for
 * lossy formats. Tests that must prove which native calls ran, or make one fail, wrap the work in
 * a TCallRecorder with a TRecordingScope and then inspect CallsTo or use InjectFailure. File tests
 * use the ImageFileTest fixture, which gives each test a fresh temporary folder and deletes it
 * afterwards. Objects are made with New and released with Free, FreeAndNil or by dropping the last
 * TIntfPtr reference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusImageDecoders.h"
#include "platform/gdiplus/GdiPlusRecorder.h"

using namespace Kx;
using namespace System;
using GdiPlus::TCallRecorder;
using GdiPlus::TRecordingScope;

namespace {

// Colours are 32-bit ARGB with alpha in the top byte; HalfRed has alpha 0x80 and the same colour
// channels as Red.
constexpr TKxGPColor Red = 0xFFFF0000u;
constexpr TKxGPColor Blue = 0xFF0000FFu;
constexpr TKxGPColor HalfRed = 0x80FF0000u;

// Each channel within tolerance (lossy codecs, premultiplied storage).
::testing::AssertionResult NearColor(TKxGPColor actual, TKxGPColor expected, int tolerance) {
  // Shift steps through 0, 8, 16 and 24 so each of the four bytes is compared on its own; with
  // tolerance 1, 0xFFFE0000 against 0xFFFF0000 differs by 1 in one channel and passes.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((actual >> shift) & 0xFF);
    const int e = int((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

// An image that counts how many of its kind are alive.
int liveImages = 0;
// Built with a null canvas, so the image has no owner; liveImages rises on construction and falls
// in the destructor, letting tests see exactly when the object dies.
class TCountedImage : public TKxGPImage {
public:
  TCountedImage() : TKxGPImage(static_cast<TKxGPCanvas*>(nullptr)) { ++liveImages; }
  ~TCountedImage() override { --liveImages; }
};
// Same counting for bitmaps, but with an owner canvas, so the ownership test can watch which
// bitmaps the canvas frees.
class TCountedBitmap : public TKxGPBitmap {
public:
  explicit TCountedBitmap(TKxGPCanvas* AOwner) : TKxGPBitmap(AOwner) { ++liveImages; }
  ~TCountedBitmap() override { --liveImages; }
};

// A bitmap with a red left half and a blue right half, one half-transparent
// red pixel at (0, 0).
TKxGPBitmap* NewTwoColourBitmap(uint32_t width = 8, uint32_t height = 4) {
  // The caller owns the result and must Free it.
  auto* bitmap = New<TKxGPBitmap>();
  bitmap->SetSize(width, height);
  // With the default 8 x 4, width / 2 is 4, so columns 0 to 3 get Red and columns 4 to 7 get Blue.
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) bitmap->SetPixels(int32_t(x), int32_t(y), x < width / 2 ? Red : Blue);
  // Written last so it overwrites the Red already at (0, 0); tests use this corner to check how
  // alpha survives each path.
  bitmap->SetPixels(0, 0, HalfRed);
  return bitmap;
}

// Returns the first encoder whose MimeType matches exactly; an unknown type throws
// std::runtime_error rather than EGDIPException, so GoogleTest reports it as an unexpected
// exception.
const TKxGPImageCodecInfo& EncoderByMimeType(const String& mimeType) {
  for (const TKxGPImageCodecInfo& encoder : TKxGPImage::GetEncoders())
    if (encoder.MimeType == mimeType) return encoder;
  throw std::runtime_error("no encoder for " + StringToUTF8(mimeType));
}

// Converts through the path's narrow string, read as UTF-8.
String ToString(const std::filesystem::path& path) { return UTF8ToString(path.string()); }

// A folder of its own for each test, removed with everything in it.
class ImageFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder name joins the process id and the test name, for example
    // kx-image-4242-FilesRoundTripInEachFormat, so separate test processes and separate tests do
    // not share a folder.
    FDir = std::filesystem::temp_directory_path() / ("kx-image-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::create_directories(FDir);
  }
  // remove_all deletes the folder with everything the test wrote; TearDown still runs after failed
  // expectations, so leftovers are cleared then too.
  void TearDown() override { std::filesystem::remove_all(FDir); }

  // Builds a String path inside the test's folder; the name may include a subfolder, as in
  // dir.d/x.Png.
  String PathOf(const std::string& name) const { return ToString(FDir / name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(FDir / name); }

  std::filesystem::path FDir;
};

// ---------------------------------------------------------------------------
// Bitmaps: size, pixel format, pixels, locked rectangles, resolution

TEST(BitmapTest, SizeIsNeverBelowOnePixel) {
  struct Case {
    uint32_t width, height, expectedWidth, expectedHeight;
  };
  // A zero in either dimension gives 1 x 1, not just that side clamped: 0 x 100 becomes 1 x 1,
  // while 10 x 20 is kept as asked.
  const Case cases[] = {{0, 0, 1, 1}, {0, 100, 1, 1}, {100, 0, 1, 1}, {10, 20, 10, 20}};
  // A freshly made bitmap is already 1 x 1 before any SetSize, as the two checks below expect.
  auto* bitmap = New<TKxGPBitmap>();
  EXPECT_EQ(bitmap->GetWidth(), 1u);
  EXPECT_EQ(bitmap->GetHeight(), 1u);
  for (const Case& c : cases) {
    bitmap->SetSize(c.width, c.height);
    EXPECT_EQ(bitmap->GetWidth(), c.expectedWidth) << c.width << " x " << c.height;
    EXPECT_EQ(bitmap->GetHeight(), c.expectedHeight) << c.width << " x " << c.height;
    EXPECT_EQ(bitmap->GetPixelFormat(), TKxGPPixelFormat::pf32bppARGB);
  }
  Free(bitmap);
}

TEST(BitmapTest, SetWidthAndHeightKeepTheOtherDimensionAndLoseThePicture) {
  auto* bitmap = New<TKxGPBitmap>();
  bitmap->SetSize(10, 20);
  bitmap->SetPixels(0, 0, Red);
  // Changing one dimension makes a new, empty picture: the height stays 20, but the Red at (0, 0)
  // reads back as 0.
  bitmap->SetWidth(30);
  EXPECT_EQ(bitmap->GetWidth(), 30u);
  EXPECT_EQ(bitmap->GetHeight(), 20u);
  EXPECT_EQ(bitmap->GetPixels(0, 0), 0u);
  bitmap->SetHeight(5);
  EXPECT_EQ(bitmap->GetWidth(), 30u);
  EXPECT_EQ(bitmap->GetHeight(), 5u);

  // The same value is no new bitmap.
  bitmap->SetPixels(0, 0, Red);
  TCallRecorder recorder;
  TRecordingScope scope(recorder);
  // Only this repeated SetWidth(30) is recorded; no GdipCreateBitmapFromScan0 call and the Red
  // pixel surviving together show the bitmap was left alone.
  bitmap->SetWidth(30);
  EXPECT_TRUE(recorder.CallsTo("GdipCreateBitmapFromScan0").empty());
  EXPECT_EQ(bitmap->GetPixels(0, 0), Red);
  Free(bitmap);
}

TEST(BitmapTest, CreatedWithAPixelFormatReportsIt) {
  struct Case {
    TKxGPPixelFormat format;
    int32_t bits;
    bool alpha;
  };
  // The two RGB formats report no alpha flag, while ARGB and premultiplied PARGB do; all except
  // 24bpp use 32 bits per pixel.
  const Case cases[] = {{TKxGPPixelFormat::pf24bppRGB, 24, false},
                        {TKxGPPixelFormat::pf32bppRGB, 32, false},
                        {TKxGPPixelFormat::pf32bppARGB, 32, true},
                        {TKxGPPixelFormat::pf32bppPARGB, 32, true}};
  for (const Case& c : cases) {
    // This constructor makes the 7 x 3 bitmap directly in the given format, unlike
    // New<TKxGPBitmap>() which starts at 1 x 1 ARGB.
    auto* bitmap = New<TKxGPBitmap>(7u, 3u, c.format);
    EXPECT_EQ(bitmap->GetPixelFormat(), c.format);
    EXPECT_EQ(bitmap->GetBitsPerPixel(), c.bits);
    EXPECT_EQ(bitmap->GetPixelFormatFlags().Contains(TKxGPPixelFormatFlag::pffAlpha), c.alpha);
    EXPECT_EQ(bitmap->GetWidth(), 7u);
    EXPECT_EQ(bitmap->GetHeight(), 3u);
    EXPECT_EQ(bitmap->GetImageType(), TKxGPImageType::itBitmap);
    Free(bitmap);
  }
  // GDI+ refuses a bitmap without pixels.
  EXPECT_THROW(New<TKxGPBitmap>(0u, 3u, TKxGPPixelFormat::pf32bppARGB), EGDIPException);
}

TEST(BitmapTest, PixelsReadBackAsWrittenAndOutsideRaises) {
  auto* bitmap = New<TKxGPBitmap>();
  bitmap->SetSize(4, 3);
  bitmap->SetPixels(3, 2, HalfRed);
  bitmap->SetPixels(0, 0, Blue);
  EXPECT_EQ(bitmap->GetPixels(3, 2), HalfRed);
  EXPECT_EQ(bitmap->GetPixels(0, 0), Blue);
  // A pixel never written reads as 0, transparent black.
  EXPECT_EQ(bitmap->GetPixels(1, 1), 0u);
  // On a 4-pixel-wide bitmap valid x is 0 to 3, so x = 4 is just past the edge; a negative y is
  // refused the same way.
  EXPECT_THROW(bitmap->GetPixels(4, 0), EGDIPException);
  EXPECT_THROW(bitmap->SetPixels(0, -1, Red), EGDIPException);
  Free(bitmap);
}

TEST(BitmapTest, LockedRectangleReadsAndWritesThePixels) {
  auto* bitmap = New<TKxGPBitmap>();
  bitmap->SetSize(6, 5);
  bitmap->SetPixels(2, 1, Red);

  // The rectangle is truncated: (2.7, 1.2, 2.9 x 2.5) locks (2, 1, 2 x 2).
  TKxGPBitmapData data;
  const TKxGPPixelFormatRec argb(TKxGPPixelFormat::pf32bppARGB);
  // Read and write flags together let the locked buffer be read and then changed. The locked area
  // starts at (2, 1), so row 0 index 0 is bitmap pixel (2, 1) and row 1 index 1 is (3, 2).
  bitmap->LockBits(TRectF(2.7f, 1.2f, 5.6f, 3.7f), {TKxGPImageLockFlag::ilfRead, TKxGPImageLockFlag::ilfWrite}, argb,
                   data);
  ASSERT_NE(data.Scan0, nullptr);
  EXPECT_EQ(data.Width, 2u);
  EXPECT_EQ(data.Height, 2u);
  EXPECT_EQ(data.PixelFormat.GetFormat(), TKxGPPixelFormat::pf32bppARGB);
  // At least 2 pixels of 4 bytes; it may be larger for row padding, so rows are found through
  // Stride and not through the width.
  EXPECT_GE(data.Stride, 8);
  // Steps through bytes, not uint32_t words, because Stride counts bytes.
  auto row = [&](int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) + y * data.Stride); };
  EXPECT_EQ(row(0)[0], Red);
  row(1)[1] = Blue;
  bitmap->UnlockBits(data);

  // After unlocking, the Blue written at row 1 index 1 shows at (3, 2), the Red at (2, 1) is
  // unchanged, and (4, 3), outside the lock, stays 0.
  EXPECT_EQ(bitmap->GetPixels(3, 2), Blue);
  EXPECT_EQ(bitmap->GetPixels(2, 1), Red);
  EXPECT_EQ(bitmap->GetPixels(4, 3), 0u);

  // A rectangle outside the bitmap is refused, and nothing stays locked.
  EXPECT_THROW(bitmap->LockBits(TRectF(5, 0, 9, 2), {TKxGPImageLockFlag::ilfRead}, argb, data), EGDIPException);
  // Writing and reading a pixel after the refused lock shows the bitmap was not left locked.
  bitmap->SetPixels(5, 4, Red);
  EXPECT_EQ(bitmap->GetPixels(5, 4), Red);
  Free(bitmap);
}

// libgdiplus takes the caller's buffer with rows packed (a stride of 4 x
// width for this format) whatever stride the record names, so the buffer
// here has packed rows.
TEST(BitmapTest, ALockCanUseTheCallersBuffer) {
  auto* bitmap = New<TKxGPBitmap>();
  bitmap->SetSize(4, 4);
  bitmap->SetPixels(1, 1, Red);
  const TKxGPPixelFormatRec argb(TKxGPPixelFormat::pf32bppARGB);
  // ilfUserInputBuf makes the lock use the caller's Scan0 instead of a buffer of its own.
  const TKxGPImageLockFlags read{TKxGPImageLockFlag::ilfRead, TKxGPImageLockFlag::ilfUserInputBuf};
  const TKxGPImageLockFlags write{TKxGPImageLockFlag::ilfWrite, TKxGPImageLockFlag::ilfUserInputBuf};

  // Two rows of two pixels and a word past them that must stay untouched.
  std::vector<uint32_t> buffer(2 * 2 + 1, 0xDEADBEEFu);
  TKxGPBitmapData data;
  // Stride is in bytes: 2 pixels of 4 bytes each.
  data.Stride = 2 * 4;
  data.Scan0 = buffer.data();
  // Locks the 2 x 2 square at (1, 1); only (1, 1) was set, so the buffer gets Red and three zeros,
  // while the fifth word keeps 0xDEADBEEF.
  bitmap->LockBits(TRectF(1, 1, 3, 3), read, argb, data);
  // Scan0 still pointing at the vector shows the lock used the caller's buffer.
  EXPECT_EQ(data.Scan0, buffer.data());
  bitmap->UnlockBits(data);
  EXPECT_EQ(buffer, (std::vector<uint32_t>{Red, 0, 0, 0, 0xDEADBEEFu}));

  // Packed rows for the 2 x 2 square at (2, 2): row 0 is (2, 2) and (3, 2), row 1 is (2, 3) and
  // (3, 3), so HalfRed lands at (2, 3).
  buffer = {Blue, Blue, HalfRed, Blue};
  // Clears the record so nothing from the read lock carries into the write lock.
  data = {};
  data.Stride = 2 * 4;
  data.Scan0 = buffer.data();
  bitmap->LockBits(TRectF(2, 2, 4, 4), write, argb, data);
  bitmap->UnlockBits(data);
  EXPECT_EQ(bitmap->GetPixels(2, 2), Blue);
  EXPECT_EQ(bitmap->GetPixels(2, 3), HalfRed);
  EXPECT_EQ(bitmap->GetPixels(3, 3), Blue);
  // (1, 1) lies outside the written square and keeps its Red.
  EXPECT_EQ(bitmap->GetPixels(1, 1), Red);
  Free(bitmap);
}

TEST(BitmapTest, ResolutionsAreSetTogetherOrOneAtATime) {
  // libgdiplus makes new bitmaps with a resolution of 0 (GDI+ takes the
  // screen's), so the bitmap is given 96 x 96 DPI first.
  auto* bitmap = New<TKxGPBitmap>();
  bitmap->SetDPIResolution(96, 96);
  // Setting one axis keeps the other: 300 horizontal leaves the vertical at 96.
  bitmap->SetHorizontalResolution(300);
  EXPECT_FLOAT_EQ(bitmap->GetHorizontalResolution(), 300.0f);
  EXPECT_FLOAT_EQ(bitmap->GetVerticalResolution(), 96.0f);
  bitmap->SetVerticalResolution(72);
  EXPECT_FLOAT_EQ(bitmap->GetHorizontalResolution(), 300.0f);
  EXPECT_FLOAT_EQ(bitmap->GetVerticalResolution(), 72.0f);
  bitmap->SetDPIResolution(150, 120);
  EXPECT_FLOAT_EQ(bitmap->GetHorizontalResolution(), 150.0f);
  EXPECT_FLOAT_EQ(bitmap->GetVerticalResolution(), 120.0f);
  Free(bitmap);
}

TEST(BitmapTest, BoundsAndRotation) {
  auto* bitmap = New<TKxGPBitmap>();
  bitmap->SetSize(10, 20);
  EXPECT_EQ(bitmap->GetBounds(), TRect(0, 0, 10, 20));
  bitmap->SetPixels(0, 0, Red);

  bitmap->RotateFlip(1);  // 90 degrees clockwise: the top-left corner goes top-right
  EXPECT_EQ(bitmap->GetBounds(), TRect(0, 0, 20, 10));
  // The 10 x 20 bitmap is now 20 x 10, so the corner pixel sits at x = 19, the last column of row
  // 0.
  EXPECT_EQ(bitmap->GetPixels(19, 0), Red);
  bitmap->RotateFlip(3);  // and back
  EXPECT_EQ(bitmap->GetPixels(0, 0), Red);
  bitmap->RotateFlip(4);  // flipped horizontally
  // Back at width 10, a horizontal flip moves x = 0 to x = 9.
  EXPECT_EQ(bitmap->GetPixels(9, 0), Red);
  Free(bitmap);
}

// ---------------------------------------------------------------------------
// Copies, thumbnails and the interface count

TEST(ImageCopyTest, CloneIOfABitmapIsAPlainImageWithTheSamePixels) {
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  // CloneI returns a counted interface; the object behind it is a plain TKxGPImage, not a
  // TKxGPBitmap, and this TIntfPtr holds its only reference.
  TIntfPtr<IKxGPImage> copy = bitmap->CloneI();
  auto* image = dynamic_cast<TKxGPImage*>(copy.Get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->ClassType(), TKxGPImage::StaticClass());
  EXPECT_EQ(image->RefCount(), 1);
  EXPECT_EQ(copy->GetWidth(), 8u);
  EXPECT_EQ(copy->GetHeight(), 4u);

  // Same pixels, read through a bitmap made from the copy.
  auto* check = New<TKxGPBitmap>();
  check->Assign(copy.Get());
  EXPECT_EQ(check->GetPixels(0, 0), HalfRed);
  EXPECT_EQ(check->GetPixels(7, 3), Blue);
  Free(check);
  Free(bitmap);
}

TEST(ImageCopyTest, BitmapCloneIsAnIndependentBitmapInTheSameFormat) {
  // Made in 24bpp RGB so the checks below can show Clone keeps that format instead of switching to
  // ARGB.
  auto* bitmap = New<TKxGPBitmap>(5u, 4u, TKxGPPixelFormat::pf24bppRGB);
  bitmap->SetPixels(1, 1, Red);
  bitmap->SetEmbeddedColorManagement(true);
  TKxGPBitmap* copy = bitmap->Clone();
  EXPECT_EQ(copy->ClassType(), TKxGPBitmap::StaticClass());
  EXPECT_EQ(copy->GetPixelFormat(), TKxGPPixelFormat::pf24bppRGB);
  EXPECT_TRUE(copy->GetEmbeddedColorManagement());
  EXPECT_EQ(copy->GetPixels(1, 1), Red);
  copy->SetPixels(1, 1, Blue);
  // Writing to the copy does not reach the original.
  EXPECT_EQ(bitmap->GetPixels(1, 1), Red);
  // The copy outlives its original.
  Free(bitmap);
  EXPECT_EQ(copy->GetPixels(1, 1), Blue);
  Free(copy);
}

TEST(ImageCopyTest, AssignCopiesTheNativeImageAndTheFlag) {
  TKxGPBitmap* source = NewTwoColourBitmap();
  source->SetEmbeddedColorManagement(true);
  // A null stream gives an image with no native handle yet, ready to be assigned into.
  auto* target = New<TKxGPImage>(static_cast<TStream*>(nullptr), false);
  target->Assign(source);
  EXPECT_TRUE(target->GetEmbeddedColorManagement());
  // Different handles show Assign made a native copy rather than sharing the source's image.
  EXPECT_NE(target->GetHandle(), source->GetHandle());
  EXPECT_EQ(target->GetWidth(), 8u);

  // A copy of its own: freeing the source leaves it whole; assigning an
  // image to itself keeps it.
  Free(source);
  // Assigning the image to itself keeps it intact, as the width check right after shows.
  target->Assign(target);
  EXPECT_EQ(target->GetWidth(), 8u);

  // Anything else is refused by the inherited Assign.
  auto* attributes = New<TKxGPImageAttributes>(nullptr);
  EXPECT_THROW(target->Assign(attributes), EConvertError);
  Free(attributes);
  Free(target);
}

TEST(ImageCopyTest, AFailedCopyLeavesTheTargetAsItWas) {
  TKxGPBitmap* source = NewTwoColourBitmap(3, 3);
  auto* target = New<TKxGPBitmap>();
  target->SetSize(2, 2);
  void* before = target->GetHandle();
  {
    TCallRecorder recorder;
    // Makes the next GdipCloneImage report OutOfMemory, so Assign fails partway and the target is
    // expected to keep its old 2 x 2 handle.
    recorder.InjectFailure("GdipCloneImage", GdiPlus::OutOfMemory);
    TRecordingScope scope(recorder);
    EXPECT_THROW(target->Assign(source), EGDIPException);
  }
  EXPECT_EQ(target->GetHandle(), before);
  EXPECT_EQ(target->GetWidth(), 2u);
  // An empty source has nothing to copy.
  auto* empty = New<TKxGPImage>(static_cast<TStream*>(nullptr), false);
  EXPECT_THROW(target->Assign(empty), EGDIPException);
  EXPECT_EQ(target->GetWidth(), 2u);
  Free(empty);
  Free(target);
  Free(source);
}

TEST(ImageCopyTest, ThumbnailsHaveTheRequestedSize) {
  TKxGPBitmap* bitmap = NewTwoColourBitmap(40, 20);
  // The caller owns the thumbnail and frees it separately. 40 x 20 asked for 8 x 4 gives exactly 8
  // x 4, and 5 x 5 below shows the aspect ratio is not kept.
  TKxGPImage* thumbnail = bitmap->GetThumbnail(8, 4);
  EXPECT_EQ(thumbnail->GetWidth(), 8u);
  EXPECT_EQ(thumbnail->GetHeight(), 4u);
  // The counted form comes back in a TIntfPtr that holds its only reference, so RefCount is 1.
  TIntfPtr<IKxGPImage> counted = bitmap->GetThumbnailI(5, 5);
  EXPECT_EQ(counted->GetWidth(), 5u);
  EXPECT_EQ(dynamic_cast<TKxGPImage*>(counted.Get())->RefCount(), 1);
  Free(bitmap);
  Free(thumbnail);
  counted.Reset();
}

TEST(ImageInterfaceTest, TheLastReferenceFreesTheImage) {
  // Reset first because liveImages is shared by every test in this file.
  liveImages = 0;
  auto* image = New<TCountedImage>();
  {
    TIntfPtr<IKxGPImage> first(image);
    // Copying the pointer adds a reference, giving 2; resetting first drops to 1, and the image
    // stays alive.
    TIntfPtr<IKxGPImage> second = first;
    EXPECT_EQ(image->RefCount(), 2);
    first.Reset();
    EXPECT_EQ(liveImages, 1);
  }
  // Leaving the block dropped the last reference, which destroyed the image.
  EXPECT_EQ(liveImages, 0);

  // QueryInterface hands out a counted reference.
  image = New<TCountedImage>();
  void* obj = nullptr;
  // A successful QueryInterface adds one reference to an image that New left at 0, so the count
  // becomes 1.
  ASSERT_EQ(image->QueryInterface(IID_IKxGPImage, &obj), S_OK);
  EXPECT_EQ(obj, static_cast<IKxGPImage*>(image));
  EXPECT_EQ(image->RefCount(), 1);
  // Releasing that only reference frees the image, so it is not passed to Free afterwards.
  static_cast<IKxGPImage*>(obj)->_Release();
  EXPECT_EQ(liveImages, 0);
}

TEST(ImageInterfaceTest, ObjectOverloadsTakeNoCount) {
  liveImages = 0;
  auto* source = New<TCountedImage>();
  auto* target = New<TCountedImage>();
  // A plain TKxGPBitmap, not counted, so liveImages tracks only source and target.
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  source->Assign(bitmap);
  target->Assign(source);
  // The object, interface and TPersistent overloads of Assign each copy the picture without adding
  // a reference, as both counts staying 0 show.
  target->Assign(static_cast<IKxGPImage*>(source));
  target->Assign(static_cast<TPersistent*>(source));
  EXPECT_EQ(source->RefCount(), 0);
  EXPECT_EQ(target->RefCount(), 0);
  EXPECT_EQ(liveImages, 2);

  // A counted copy does not keep its original alive, nor the other way round.
  TIntfPtr<IKxGPImage> copy = source->CloneI();
  EXPECT_EQ(source->RefCount(), 0);
  Free(source);
  Free(bitmap);
  EXPECT_EQ(copy->GetWidth(), 8u);
  copy.Reset();
  Free(target);
  EXPECT_EQ(liveImages, 0);
}

// Images made from one another, freed in every order.
TEST(ImageInterfaceTest, RelatedImagesFreeInEveryOrder) {
  // Each row is one order for releasing the four objects and lists each index once; the test has
  // no expectations, so it passes when every order runs through without a crash.
  const int orders[][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 3, 0, 2}, {2, 0, 3, 1}};
  for (const auto& order : orders) {
    TKxGPBitmap* bitmap = NewTwoColourBitmap();
    // A chain: the clone is made from bitmap, the thumbnail from the clone, and the counted copy
    // from the thumbnail.
    TKxGPBitmap* clone = bitmap->Clone();
    TKxGPImage* thumbnail = clone->GetThumbnail(2, 2);
    TIntfPtr<IKxGPImage> counted = thumbnail->CloneI();
    for (int which : order) {
      switch (which) {
        case 0:
          // FreeAndNil also sets the pointer to null.
          FreeAndNil(bitmap);
          break;
        case 1:
          FreeAndNil(clone);
          break;
        case 2:
          FreeAndNil(thumbnail);
          break;
        case 3:
          counted.Reset();
          break;
      }
    }
  }
}

// The bitmaps a canvas makes for its own use name it as their owner.
TEST(ImageInterfaceTest, BitmapsOfACanvasGoBeforeItOrWithIt) {
  liveImages = 0;
  // A canvas on a null device context, used here only as an owner.
  TKxGPCanvas* canvas = New<TKxGPCanvas>(GdiPlus::HDC(nullptr));
  // Taken as the baseline, so later checks count only the bitmaps added by this test.
  const int ownObjects = canvas->GPObjectCount();  // its pen, brush and so on
  auto* freedFirst = New<TCountedBitmap>(canvas);
  // Kept nowhere: only the canvas can free this one.
  New<TCountedBitmap>(canvas);
  // This bitmap holds a reference, so freeing the canvas is expected to leave it alive.
  TIntfPtr<IKxGPImage> held(New<TCountedBitmap>(canvas));
  EXPECT_EQ(canvas->GPObjectCount(), ownObjects + 3);
  Free(freedFirst);
  EXPECT_EQ(canvas->GPObjectCount(), ownObjects + 2);
  EXPECT_EQ(liveImages, 2);

  // The canvas frees what it owns, and lets go of what is still held.
  Free(canvas);
  // liveImages of 1 means the unheld bitmap went with the canvas while the held one survived, now
  // ownerless and still at its default 1 x 1.
  EXPECT_EQ(liveImages, 1);
  EXPECT_EQ(dynamic_cast<TKxGPBitmap*>(held.Get())->GetOwner(), nullptr);
  EXPECT_EQ(held->GetWidth(), 1u);
  held.Reset();
  EXPECT_EQ(liveImages, 0);
}

// ---------------------------------------------------------------------------
// Codecs

TEST(ImageCodecTest, TheFiveEncodersAreFoundByIndex) {
  // The table order is the index order GetCodec uses, so index 4 is PNG, which later tests rely on
  // when they call GetCodec(4).
  const TGUID formats[] = {ImageFormatBMP, ImageFormatJPEG, ImageFormatGIF, ImageFormatTIFF, ImageFormatPNG};
  for (int i = 0; i < 5; ++i) {
    const TKxGPImageCodecInfo codec = TKxGPImage::GetCodec(i);
    EXPECT_EQ(codec.FormatID, formats[i]) << i;
    EXPECT_TRUE(codec.Flags.Contains(TKxGPImageCodecFlag::icfEncoder)) << i;
    EXPECT_EQ(TKxGPImage::IndexOfCodec(TKxGPImage::GetEncoders(), formats[i]) >= 0, true);
  }
  // EMF has no encoder, so IndexOfCodec returns -1 for it.
  EXPECT_EQ(TKxGPImage::IndexOfCodec(TKxGPImage::GetEncoders(), ImageFormatEMF), -1);
  // Decoders are a separate list; PNG must appear there as well.
  EXPECT_GE(TKxGPImage::IndexOfCodec(TKxGPImage::GetDecoders(), ImageFormatPNG), 0);
  EXPECT_GE(TKxGPImage::GetDecoders().size(), TKxGPImage::GetEncoders().size());
}

TEST(ImageCodecTest, AnIndexOutsideTheTableIsAnInvalidCodec) {
  // Covers below the range, one past the five encoders, and far beyond; each raises with the same
  // message.
  for (int index : {-1, 5, 1000}) {
    try {
      TKxGPImage::GetCodec(index);
      ADD_FAILURE() << index;
    } catch (const EGDIPException& e) {
      EXPECT_EQ(e.Message(), u"Invalid codec specified");
    }
  }
}

// ---------------------------------------------------------------------------
// Files

TEST_F(ImageFileTest, TheEncoderIsChosenByTheExtensionInAnyCase) {
  struct Case {
    const char* name;
    TGUID format;
  };
  // Extension case does not matter: .PNG, .Png and .png all pick PNG, and both .jpg and .JPEG pick
  // JPEG.
  const Case cases[] = {{"x.png", ImageFormatPNG},   {"x.PNG", ImageFormatPNG},      {"x.jpg", ImageFormatJPEG},
                        {"x.JPEG", ImageFormatJPEG}, {"x.bmp", ImageFormatBMP},      {"x.gif", ImageFormatGIF},
                        {"x.tif", ImageFormatTIFF},  {"dir.d/x.Png", ImageFormatPNG}};
  // The last case writes into dir.d, so that folder must exist; the dot in its name also checks
  // that only the file's own extension counts.
  std::filesystem::create_directories(FDir / "dir.d");
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No encoder is passed, so SaveToFile picks one from the name; GetRawFormat of the reloaded
    // file shows which it used.
    bitmap->SaveToFile(PathOf(c.name));
    auto* loaded = New<TKxGPImage>(PathOf(c.name));
    EXPECT_EQ(loaded->GetRawFormat(), c.format);
    EXPECT_EQ(loaded->GetWidth(), 8u);
    Free(loaded);
  }
  Free(bitmap);
}

TEST_F(ImageFileTest, ANameWithoutAKnownExtensionHasNoCodec) {
  struct Case {
    const char* name;
    const char16_t* message;
  };
  // The extension is taken from the final path part only: x.d/y reports an empty extension, not
  // .d/y.
  const Case cases[] = {{"x", u"No codec found for file ext \"\""},
                        {"x.abc", u"No codec found for file ext \".abc\""},
                        {"x.d/y", u"No codec found for file ext \"\""}};
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  for (const Case& c : cases) {
    try {
      bitmap->SaveToFile(PathOf(c.name));
      ADD_FAILURE() << c.name;
    } catch (const EGDIPException& e) {
      EXPECT_EQ(e.Message(), c.message) << c.name;
    }
    // A refused save leaves no file behind.
    EXPECT_FALSE(Exists(c.name)) << c.name;
  }
  Free(bitmap);
}

// A file whose bytes cannot all be written (a full disk) raises the Win32
// error with the system's reason, not a silent success.
TEST_F(ImageFileTest, AFullDiskRaisesTheWin32ErrorWithItsReason) {
  // Writes to /dev/full fail with no space left on the device; systems without it skip this test.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  try {
    // The name has no extension, so the PNG encoder at index 4 is given explicitly, with no
    // encoder parameters.
    bitmap->SaveToFile(u"/dev/full", TKxGPImage::GetCodec(4).Clsid, nullptr);
    ADD_FAILURE() << "saved";
  } catch (const EGDIPException& e) {
    EXPECT_EQ(e.Message(), u"GDI+ Win32 Error: No space left on device");
  }
  Free(bitmap);
}

TEST_F(ImageFileTest, FilesRoundTripInEachFormat) {
  struct Case {
    const char* name;
    TGUID format;
    TKxGPColor expectedCorner;  // what the format keeps of the half-transparent pixel
    int cornerTolerance;
    int tolerance;  // of the opaque colours
  };
  // A corner tolerance of 0xFF accepts any channel value, so for GIF and JPEG only the opaque
  // pixels are really checked; BMP's 0x80 lets the corner be red blended over any background.
  const Case cases[] = {
      {"a.png", ImageFormatPNG, HalfRed, 0, 0},
      {"a.bmp", ImageFormatBMP, 0xFFFF0000u, 0x80, 0},  // no alpha: the colour over some background
      {"a.gif", ImageFormatGIF, HalfRed, 0xFF, 8},      // a palette of nearby colours
      {"a.jpg", ImageFormatJPEG, Red, 0xFF, 24},
  };
  // At 16 x 8, columns 0 to 7 are Red and 8 to 15 Blue; (3, 5) and (12, 5) sit well inside each
  // half.
  TKxGPBitmap* bitmap = NewTwoColourBitmap(16, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bitmap->SaveToFile(PathOf(c.name));
    auto* loaded = New<TKxGPBitmap>(PathOf(c.name));
    EXPECT_EQ(loaded->GetRawFormat(), c.format);
    EXPECT_EQ(loaded->GetBounds(), TRect(0, 0, 16, 8));
    EXPECT_TRUE(NearColor(loaded->GetPixels(0, 0), c.expectedCorner, c.cornerTolerance));
    EXPECT_TRUE(NearColor(loaded->GetPixels(3, 5), Red, c.tolerance));
    EXPECT_TRUE(NearColor(loaded->GetPixels(12, 5), Blue, c.tolerance));
    Free(loaded);
  }
  Free(bitmap);
}

TEST_F(ImageFileTest, EmbeddedColorManagementChoosesTheICMLoaders) {
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  bitmap->SaveToFile(PathOf("a.png"));
  // The second argument true turns on embedded colour management for this image, as
  // SetEmbeddedColorManagement(true) does for the bitmap below.
  auto* image = New<TKxGPImage>(static_cast<TStream*>(nullptr), true);
  auto* copy = New<TKxGPBitmap>();
  copy->SetEmbeddedColorManagement(true);
  {
    TCallRecorder recorder;
    TRecordingScope scope(recorder);
    image->LoadFromFile(PathOf("a.png"));
    copy->LoadFromFile(PathOf("a.png"));
    // Expects one ICM call from each object and no plain GdipLoadImageFromFile at all.
    EXPECT_EQ(recorder.CallsTo("GdipLoadImageFromFileICM").size(), 1u);
    EXPECT_EQ(recorder.CallsTo("GdipCreateBitmapFromFileICM").size(), 1u);
    EXPECT_TRUE(recorder.CallsTo("GdipLoadImageFromFile").empty());
  }
  // The ICM path still returns the exact half-transparent corner.
  EXPECT_EQ(copy->GetPixels(0, 0), HalfRed);
  Free(copy);
  Free(image);
  Free(bitmap);
}

TEST_F(ImageFileTest, BadFilesRaiseAndLeaveNoImage) {
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  TMemoryStream png;
  // PNG bytes cut to half their length make a file that starts like a PNG but ends early.
  bitmap->SaveToStream(&png, EncoderByMimeType(u"image/png").Clsid);
  png.SetSize(png.GetSize() / 2);
  png.SaveToFile(PathOf("truncated.png"));
  TMemoryStream text;
  // Plain text under a .png name, so the extension alone does not decide whether the load
  // succeeds.
  text.WriteBuffer("not a picture", 13);
  text.SaveToFile(PathOf("text.png"));

  for (const char* name : {"missing.png", "truncated.png", "text.png"}) {
    SCOPED_TRACE(name);
    // A load that fails lets the previous image go first.
    auto* image = New<TKxGPBitmap>();
    EXPECT_THROW(image->LoadFromFile(PathOf(name)), EGDIPException);
    // With no handle, reading the width and saving raise too, and the failed save creates no
    // out.png.
    EXPECT_FALSE(image->HandleAllocated());
    EXPECT_THROW(image->GetWidth(), EGDIPException);
    EXPECT_THROW(image->SaveToFile(PathOf("out.png")), EGDIPException);
    Free(image);
    // Both file constructors raise as well, so no half-made object is handed back.
    EXPECT_THROW(New<TKxGPImage>(PathOf(name)), EGDIPException);
    EXPECT_THROW(New<TKxGPBitmap>(PathOf(name)), EGDIPException);
  }
  EXPECT_FALSE(Exists("out.png"));
  Free(bitmap);
}

// A 92-byte BMP whose header declares 8203 x 65280 pixels of 24 bits.
std::vector<uint8_t> HugeBmp() {
  // 92 zero bytes; only the fields set below differ. put32 writes little-endian, so 92 at offset 2
  // becomes the bytes 92, 0, 0, 0.
  std::vector<uint8_t> bytes(92, 0);
  const auto put32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, 92);
  put32(10, 54);
  put32(14, 40);
  // These two fields carry the 8203 x 65280 size the header claims.
  put32(18, 8203);
  put32(22, 65280);
  bytes[26] = 1;
  bytes[28] = 24;
  return bytes;
}

TEST_F(ImageFileTest, APictureOverTheSizeLimitRaisesTheLimitMessage) {
  const std::vector<uint8_t> bytes = HugeBmp();
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  stream.SaveToFile(PathOf("huge.bmp"));
  // Built from the declared size, so the expected message names 8203 x 65280.
  const String message = UTF8ToString(GdiPlus::ImageTooLargeMessage(8203, 65280));
  // kind picks the class and the source: 0 and 2 are TKxGPImage, 1 and 3 TKxGPBitmap; 0 and 1 load
  // from the file, 2 and 3 from the stream.
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    auto* image = kind % 2 ? New<TKxGPBitmap>() : New<TKxGPImage>(static_cast<TStream*>(nullptr), false);
    // Rewound each round so every stream load starts at the header.
    stream.SetPosition(0);
    try {
      if (kind < 2)
        image->LoadFromFile(PathOf("huge.bmp"));
      else
        image->LoadFromStream(&stream);
      ADD_FAILURE() << "no exception";
    } catch (const EGDIPException& e) {
      EXPECT_EQ(e.Message(), message);
    }
    // The refused picture leaves no native image behind.
    EXPECT_FALSE(image->HandleAllocated());
    Free(image);
  }
}

// ---------------------------------------------------------------------------
// Streams

TEST(ImageStreamTest, StreamsRoundTripWithTheEncoderOfEachMimeType) {
  struct Case {
    const char16_t* mimeType;
    TGUID format;
    int tolerance;
  };
  // GIF and JPEG change these colours slightly, hence per-channel tolerances of 8 and 24; PNG and
  // BMP must match exactly.
  const Case cases[] = {{u"image/png", ImageFormatPNG, 0},
                        {u"image/bmp", ImageFormatBMP, 0},
                        {u"image/gif", ImageFormatGIF, 8},
                        {u"image/jpeg", ImageFormatJPEG, 24}};
  TKxGPBitmap* bitmap = NewTwoColourBitmap(16, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.mimeType));
    TMemoryStream stream;
    bitmap->SaveToStream(&stream, EncoderByMimeType(c.mimeType).Clsid);
    // ASSERT stops this case if nothing was written, since the loads below would then prove
    // nothing.
    ASSERT_GT(stream.GetSize(), 0);

    // Writing left the position at the end, so each load first rewinds to 0.
    stream.SetPosition(0);
    auto* image = New<TKxGPImage>(&stream, false);
    EXPECT_EQ(image->GetRawFormat(), c.format);
    EXPECT_EQ(image->GetWidth(), 16u);
    Free(image);

    stream.SetPosition(0);
    auto* loaded = New<TKxGPBitmap>();
    loaded->LoadFromStream(&stream);
    EXPECT_EQ(loaded->GetRawFormat(), c.format);
    EXPECT_TRUE(NearColor(loaded->GetPixels(12, 5), Blue, c.tolerance));
    EXPECT_TRUE(NearColor(loaded->GetPixels(3, 5), Red, c.tolerance));
    Free(loaded);
  }
  Free(bitmap);
}

TEST(ImageStreamTest, PNGKeepsAHalfTransparentPixelExactly) {
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  TMemoryStream stream;
  // Index 4 is the PNG encoder, as the codec table test checks.
  bitmap->SaveToStream(&stream, TKxGPImage::GetCodec(4).Clsid);
  stream.SetPosition(0);
  auto* loaded = New<TKxGPBitmap>(&stream, false);
  EXPECT_EQ(loaded->GetPixels(0, 0), HalfRed);
  Free(loaded);
  Free(bitmap);
}

TEST(ImageStreamTest, ThePictureStartsAtTheStreamPosition) {
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  TMemoryStream stream;
  stream.WriteBuffer("head", 4);
  // The PNG follows four bytes of other data in the same stream.
  bitmap->SaveToStream(&stream, TKxGPImage::GetCodec(4).Clsid);
  // Position 4 skips the prefix; the load is expected to start there rather than at 0.
  stream.SetPosition(4);
  auto* loaded = New<TKxGPBitmap>(&stream, false);
  EXPECT_EQ(loaded->GetPixels(0, 0), HalfRed);
  Free(loaded);
  Free(bitmap);
}

TEST(ImageStreamTest, BadStreamsRaiseAndLeaveNoImage) {
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  TMemoryStream png;
  bitmap->SaveToStream(&png, TKxGPImage::GetCodec(4).Clsid);
  TMemoryStream truncated;
  png.SetPosition(0);
  // Copies the first half of the PNG bytes into a new stream.
  truncated.CopyFrom(&png, png.GetSize() / 2);
  TMemoryStream empty;

  for (TStream* stream : {static_cast<TStream*>(&truncated), static_cast<TStream*>(&empty)}) {
    stream->SetPosition(0);
    auto* image = New<TKxGPImage>(static_cast<TStream*>(nullptr), false);
    // Gives the image a picture first, so the failed load must also drop it.
    image->Assign(bitmap);
    EXPECT_THROW(image->LoadFromStream(stream), EGDIPException);
    EXPECT_FALSE(image->HandleAllocated());
    Free(image);
    stream->SetPosition(0);
    auto* loaded = New<TKxGPBitmap>();
    EXPECT_THROW(loaded->LoadFromStream(stream), EGDIPException);
    EXPECT_FALSE(loaded->HandleAllocated());
    Free(loaded);
  }
  // No stream at all.
  auto* image = New<TKxGPImage>(static_cast<TStream*>(nullptr), false);
  EXPECT_FALSE(image->HandleAllocated());
  // A null stream raises for loading and for saving alike.
  EXPECT_THROW(image->LoadFromStream(nullptr), EGDIPException);
  EXPECT_THROW(bitmap->SaveToStream(nullptr, TKxGPImage::GetCodec(4).Clsid), EGDIPException);
  Free(image);
  Free(bitmap);
}

// ---------------------------------------------------------------------------
// Windows bitmap and icon handles (GDI+ bitmaps on this platform)

TEST(BitmapHandleTest, BitmapAndIconHandlesCarryThePicture) {
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  GdiPlus::HBITMAP handle = bitmap->SaveToBitmap(0xFFFFFFFFu);
  GdiPlus::HICON icon = bitmap->SaveToIcon();
  auto* fromHandle = New<TKxGPBitmap>();
  fromHandle->LoadFromBitmap(handle, nullptr);
  auto* fromIcon = New<TKxGPBitmap>();
  fromIcon->LoadFromIcon(icon);
  // The handles stay the caller's.
  GdiPlus::GdipDisposeImage(static_cast<GdiPlus::GpImage*>(handle));
  GdiPlus::GdipDisposeImage(static_cast<GdiPlus::GpImage*>(icon));

  // Both handles were disposed before these reads, so the loaded bitmaps are expected to hold
  // pictures of their own.
  EXPECT_EQ(fromHandle->GetWidth(), 8u);
  EXPECT_EQ(fromHandle->GetPixels(7, 3), Blue);
  EXPECT_EQ(fromIcon->GetPixels(7, 3), Blue);
  Free(fromIcon);
  Free(fromHandle);
  Free(bitmap);
}

TEST(BitmapHandleTest, SourcesThisPlatformLacksRaiseAndLeaveNoImage) {
  auto* bitmap = New<TKxGPBitmap>();
  // Loading by resource name raises here and leaves no image.
  EXPECT_THROW(bitmap->LoadFromResourceName(nullptr, u"BITMAP1"), EGDIPException);
  EXPECT_FALSE(bitmap->HandleAllocated());
  // Gives the bitmap a handle, so the next failure can be seen to remove it.
  bitmap->SetSize(2, 2);
  try {
    bitmap->LoadFromDirectDrawSurface(nullptr);
    ADD_FAILURE();
  } catch (const EGDIPException& e) {
    EXPECT_EQ(e.Message(), u"Not Implemented in GDI+");
  }
  EXPECT_FALSE(bitmap->HandleAllocated());
  Free(bitmap);
}

// ---------------------------------------------------------------------------
// VCL bitmaps and icons

// A VCL bitmap of 4 x 2 pixels: red on the left, blue on the right.
Vcl::TBitmap* NewVclBitmap() {
  // Each row is read as four 32-bit words through ScanLine: two Red, then two Blue.
  auto* bitmap = New<Vcl::TBitmap>(4, 2);
  for (int32_t y = 0; y < 2; ++y) {
    uint32_t* row = bitmap->ScanLine(y);
    row[0] = row[1] = Red;
    row[2] = row[3] = Blue;
  }
  return bitmap;
}

TEST(VclBitmapTest, AnImageMakesAnOpaqueVclBitmapThroughBMP) {
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  auto* image = New<TKxGPImage>(static_cast<TStream*>(nullptr), false);
  image->Assign(bitmap);
  // CreateBitmap returns a new VCL bitmap that the caller frees.
  Vcl::TBitmap* vcl = image->CreateBitmap();
  EXPECT_EQ(vcl->GetWidth(), 8);
  EXPECT_EQ(vcl->GetHeight(), 4);
  EXPECT_EQ(vcl->Pixels(7, 3), Blue);
  EXPECT_EQ(vcl->Pixels(0, 0) >> 24, 0xFFu);  // BMP keeps no alpha
  Free(vcl);
  Free(image);
  Free(bitmap);
}

TEST(VclBitmapTest, APartOfTheImageIsMovedToTheCornerAndCut) {
  struct Case {
    TRectF rect;
    int32_t width, height;
    TKxGPColor left, right;  // the pixels at (0, 0) and (width - 1, height - 1)
  };
  // A rect is left, top, right, bottom. The first spans 3.3 x 2.5 from (4.6, 1.2): the corner
  // truncates to (4, 1) and the size rounds to 3 x 2, so (0, 0) is source (4, 1) and (2, 1) is
  // source (6, 2), both Blue.
  const Case cases[] = {
      {TRectF(4.6f, 1.2f, 7.9f, 3.7f), 3, 2, Blue, Blue},  // edges truncated, size rounded half to even
      {TRectF(2, 0, 6, 4), 4, 4, Red, Blue},
      {TRectF(6, 0, 10, 4), 4, 4, Blue, 0},  // what lies outside is transparent
      {TRectF(-2, 0, 2, 4), 4, 4, 0, Red},
  };
  auto* image = New<TKxGPImage>(static_cast<TStream*>(nullptr), false);
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  image->Assign(bitmap);
  // The source bitmap is freed before cropping, as the image already holds its own copy.
  Free(bitmap);
  for (const Case& c : cases) {
    // Output (x, y) comes from source (left + x, top + y): for (6, 0, 10, 4), (3, 3) maps to (9,
    // 3), past the 8-pixel width, hence 0; for (-2, 0, 2, 4), (0, 0) maps to (-2, 0), also 0.
    Vcl::TBitmap* vcl = image->CreateBitmap(c.rect);
    EXPECT_EQ(vcl->GetWidth(), c.width) << c.rect.Left;
    EXPECT_EQ(vcl->GetHeight(), c.height) << c.rect.Left;
    EXPECT_EQ(vcl->Pixels(0, 0), c.left) << c.rect.Left;
    EXPECT_EQ(vcl->Pixels(c.width - 1, c.height - 1), c.right) << c.rect.Left;
    Free(vcl);
  }
  Free(image);
}

TEST(VclBitmapTest, ABitmapGoesToAndFromVclBitmapsThroughItsHandle) {
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  Vcl::TBitmap* made = bitmap->CreateBitmap();
  EXPECT_EQ(made->GetWidth(), 8);
  // Unlike the BMP path of a plain image, this path keeps alpha, so the corner stays
  // half-transparent within 1 per channel.
  EXPECT_TRUE(NearColor(made->Pixels(0, 0), HalfRed, 1));  // over transparent black
  EXPECT_EQ(made->Pixels(7, 3), Blue);

  // An existing VCL bitmap is reused and resized.
  Vcl::TBitmap* vcl = NewVclBitmap();
  Vcl::TBitmap* same = vcl;
  // Passing an existing VCL bitmap makes SaveToBitmap fill and return that one instead of making a
  // new one; its 4 x 2 grows to 8 wide.
  EXPECT_EQ(bitmap->SaveToBitmap(0xFFFFFFFFu, same), vcl);
  EXPECT_EQ(same, vcl);
  EXPECT_EQ(vcl->GetWidth(), 8);
  EXPECT_EQ(vcl->Pixels(7, 3), Blue);

  // Assigning either way.
  Vcl::TBitmap* source = NewVclBitmap();
  {
    TCallRecorder recorder;
    TRecordingScope scope(recorder);
    // A TKxGPBitmap takes a VCL bitmap through GdipCreateBitmapFromHBITMAP, exactly once.
    bitmap->Assign(source);
    EXPECT_EQ(recorder.CallsTo("GdipCreateBitmapFromHBITMAP").size(), 1u);
  }
  EXPECT_EQ(bitmap->GetWidth(), 4u);
  EXPECT_EQ(bitmap->GetPixels(3, 1), Blue);
  bitmap->SetPixels(0, 0, Blue);
  // The other direction: the VCL bitmap takes the new 4-pixel width and the Blue set at (0, 0).
  made->Assign(bitmap);
  EXPECT_EQ(made->GetWidth(), 4);
  EXPECT_EQ(made->Pixels(0, 0), Blue);

  // An empty VCL bitmap has no handle to load from.
  auto* empty = New<Vcl::TBitmap>();
  EXPECT_THROW(bitmap->Assign(empty), EGDIPException);
  // The failed assign also drops the bitmap's previous picture.
  EXPECT_FALSE(bitmap->HandleAllocated());
  Free(empty);
  Free(source);
  Free(vcl);
  Free(made);
  Free(bitmap);
}

TEST(VclBitmapTest, AnImageTakesAVclGraphicThroughAStream) {
  Vcl::TBitmap* source = NewVclBitmap();
  auto* image = New<TKxGPImage>(static_cast<TStream*>(nullptr), false);
  {
    TCallRecorder recorder;
    TRecordingScope scope(recorder);
    // A plain image takes the VCL graphic through a stream, so no HBITMAP call is recorded.
    image->Assign(source);
    EXPECT_TRUE(recorder.CallsTo("GdipCreateBitmapFromHBITMAP").empty());
  }
  EXPECT_EQ(image->GetWidth(), 4u);
  TIntfPtr<IKxGPImage> counted = image->CloneI();
  auto* check = New<TKxGPBitmap>();
  // The pixels are checked on a bitmap made from the clone.
  check->Assign(counted.Get());
  EXPECT_EQ(check->GetPixels(3, 1), Blue);
  Free(check);
  Free(image);
  Free(source);
}

TEST(VclBitmapTest, IconsCarryThePicture) {
  TKxGPBitmap* bitmap = NewTwoColourBitmap();
  Vcl::TIcon* icon = nullptr;
  // Given a null pointer, SaveToIcon makes the icon, stores it in icon and returns it; the caller
  // frees it.
  EXPECT_EQ(bitmap->SaveToIcon(icon), icon);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetWidth(), 8);
  auto* copy = New<TKxGPBitmap>();
  copy->LoadFromIcon(icon);
  // The icon is freed before the copy is read, so the copy must hold its own pixels.
  Free(icon);
  EXPECT_EQ(copy->GetPixels(7, 3), Blue);
  Free(copy);
  Free(bitmap);
}

}  // namespace
