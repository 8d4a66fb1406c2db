// The binding's picture decoders: hostile and damaged files end in a clear
// error, the formats and their variants decode to the right pixels, and any
// prefix or mutation of a good file ends in a picture or an error (the
// sanitizers watch for reads outside the input and for leaks).
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlusImageDecoders.h"
#include "tests/platform/gdiplus/GdiPlusTestSupport.h"
#include "tests/platform/gdiplus/ImageFixtures.h"

namespace {

using namespace GdiPlusTest;
using namespace ImageFixtures;

// Deleter for TImagePtr, so every decoded image is disposed when its TLoad goes out of scope,
// including when an ASSERT leaves a test early. A unique_ptr calls its deleter only for a non-null
// pointer, so failed loads never reach GdipDisposeImage.
struct TDispose {
  void operator()(GpImage* image) const { GdipDisposeImage(image); }
};
using TImagePtr = std::unique_ptr<GpImage, TDispose>;

// The outcome of one load: the status, the owned image (null unless the decoder produced one), and
// the error text as it stood right after that load.
struct TLoad {
  GpStatus Status;
  TImagePtr Image;
  std::string Error;
};

// The error is read right after the load, before any other load runs, so the message in TLoad
// always belongs to this call.
TLoad Load(const TBytes& bytes) {
  GpImage* image = nullptr;
  const GpStatus status = LoadImageFromMemory(bytes.data(), bytes.size(), &image);
  return {status, TImagePtr(image), LastImageLoadError()};
}

// Decoded pictures are read as bitmaps here; the cast assumes the decoder returns a GpBitmap
// behind the GpImage.
ARGB Pixel(const TLoad& load, INT x, INT y) { return PixelAt(static_cast<GpBitmap*>(load.Image.get()), x, y); }

::testing::AssertionResult Near(ARGB actual, ARGB expected, int tolerance) {
  // Each of the four 8-bit channels is compared on its own, so the tolerance applies per channel.
  // For example, 0xFFF80000 against 0xFFFF0000 differs by 7 in red only and passes at tolerance 8.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

// A PNG chunk with its length and CRC.
void PutChunk(TBytes& out, const char* type, const TBytes& data) {
  // The length is written big-endian and counts only the data, not the type or CRC.
  const uint32_t n = uint32_t(data.size());
  out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  // start marks the type field, so the CRC covers type and data but not the length. For an empty
  // IEND the CRC runs over just the 4 type bytes.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
  out.insert(out.end(), {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
}

// A PNG header declaring Width x Height RGBA pixels, with one tiny IDAT.
TBytes PngDeclaring(uint32_t width, uint32_t height) {
  // The fixed PNG signature; decoders recognise the format from these 8 bytes.
  TBytes out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // IHDR is 13 bytes: big-endian width and height, bit depth 8, colour type 6 (RGBA), then
  // compression, filter and interlace all 0.
  TBytes ihdr{uint8_t(width >> 24),
              uint8_t(width >> 16),
              uint8_t(width >> 8),
              uint8_t(width),
              uint8_t(height >> 24),
              uint8_t(height >> 16),
              uint8_t(height >> 8),
              uint8_t(height),
              8,
              6,
              0,
              0,
              0};
  PutChunk(out, "IHDR", ihdr);
  // This IDAT is far too small for any large declared size, so these cases only pass if the size
  // limit is checked before pixel data is read.
  PutChunk(out, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  PutChunk(out, "IEND", {});
  return out;
}

TBytes RedRgb(uint32_t width, uint32_t height) {
  TBytes samples;
  // Three bytes per pixel, so RedRgb(2, 2) gives 12 bytes.
  for (uint32_t i = 0; i < width * height; ++i) samples.insert(samples.end(), {0xFF, 0, 0});
  return samples;
}

// A small progressive JPEG whose frame header declares Width x Height.
TBytes JpegDeclaring(uint16_t width, uint16_t height) {
  // A real 16 x 16 progressive picture is built first, so everything but the frame size is well
  // formed.
  TBytes jpeg = Jpeg(16, 16, 3, true, RedRgb(16, 16));
  // The bound i + 9 < size keeps the patched bytes up to i + 8 inside the buffer. Only the first
  // SOF2 marker is patched. If none is found, the JPEG comes back unchanged.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC2) {  // SOF2: length, precision, height, width
      // Height and width are big-endian 16-bit fields, after the two length bytes and the one
      // precision byte that follow the marker.
      jpeg[i + 5] = uint8_t(height >> 8);
      jpeg[i + 6] = uint8_t(height);
      jpeg[i + 7] = uint8_t(width >> 8);
      jpeg[i + 8] = uint8_t(width);
      break;
    }
  return jpeg;
}

// A little-endian TIFF header followed by Rest (the first directory at 8).
TBytes Tiff(const TBytes& rest) {
  // "II" marks a little-endian TIFF and 42 is its magic number. The first-directory offset of 8
  // points at the first byte of Rest, just past this header.
  TBytes out{'I', 'I', 42, 0};
  Put32(out, 8);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// One 12-byte TIFF directory entry of a SHORT or LONG value.
void TiffEntry(TBytes& out, uint16_t tag, uint16_t type, uint32_t value) {
  Put16(out, tag);
  Put16(out, type);
  // With a count of 1, a SHORT (type 3) or LONG (type 4) fits in the 4-byte value field, so no
  // extra data block is needed.
  Put32(out, 1);
  Put32(out, value);
}

// A placeable metafile of the given bounds and units to the inch, with its
// end record.
TBytes Wmf(int16_t right, int16_t bottom, uint16_t inch) {
  TBytes out;
  // The placeable header is 22 bytes: key, handle, four bounding-box values, units per inch, a
  // reserved 32-bit field and a 16-bit checksum.
  Put32(out, 0x9AC6CDD7);
  Put16(out, 0);
  for (int16_t v : {int16_t(0), int16_t(0), right, bottom}) Put16(out, uint16_t(v));
  Put16(out, inch);
  Put32(out, 0);
  Put16(out, 0);
  // The standard header is 9 words (18 bytes). The 12 written next is the file size in words:
  // these 9 plus the 3-word end record.
  Put16(out, 1);  // the standard header
  Put16(out, 9);
  Put16(out, 0x0300);
  Put32(out, 12);
  Put16(out, 0);
  Put32(out, 3);
  Put16(out, 0);
  // The end record starts at byte 22 + 18 = 40. Its first field is its own size in words, which is
  // why the damaged case below edits byte 40.
  Put32(out, 3);  // the end record
  Put16(out, 0);
  return out;
}

// ---------------------------------------------------------------------------
// Hostile and damaged files

struct THostileCase {
  // Names the case in the SCOPED_TRACE output.
  const char* Name;
  TBytes Bytes;
  GpStatus Status;
  // A trailing "*" lets the per-format prefix be checked while the detail from the underlying
  // library may vary.
  std::string Error;  // the whole message, or its start when it ends with "*"
};

std::vector<THostileCase> HostileCases() {
  std::vector<THostileCase> cases;
  // Expected texts come from the same function the decoders use, so the wording lives in one
  // place.
  const auto tooLarge = [](uint64_t w, uint64_t h) { return ImageTooLargeMessage(w, h); };

  // Sizes over the limit, refused before any pixel is allocated.
  cases.push_back(
      {"progressive JPEG of 28524 x 25199", JpegDeclaring(28524, 25199), ValueOverflow, tooLarge(28524, 25199)});
  // Area 8203 x 65280 = 535,491,840 pixels, over the 67,108,864 limit, in a file of only 92 bytes.
  // The size must therefore be refused before the missing pixel data is noticed.
  TBmp wide;
  wide.Width = 8203;
  wide.Height = 65280;
  // 54 header bytes plus 38 bytes of pixels make the 92 bytes the name claims.
  wide.Pixels.resize(92 - 54);
  cases.push_back({"92-byte BMP of 8203 x 65280", Bmp(wide), ValueOverflow, tooLarge(8203, 65280)});
  TBmp wider;
  wider.Width = 2046820355;
  wider.Height = 1;
  wider.Bits = 8;
  wider.Palette = {0, 0xFFFFFF};
  // 62 = 54 header bytes plus two 4-byte palette entries. A height of 1 shows the limit catches
  // one row that alone exceeds the area.
  wider.Pixels.resize(142 - 62);
  cases.push_back({"142-byte BMP 2046820355 wide", Bmp(wider), ValueOverflow, tooLarge(2046820355, 1)});
  cases.push_back({"PNG of 100000 x 100000", PngDeclaring(100000, 100000), ValueOverflow, tooLarge(100000, 100000)});
  cases.push_back({"GIF screen of 65535 x 65535",
                   Gif(65535, 65535, {0, 0, 0, 255, 255, 255}, {{0, 0, 1, 1, false, -1, {1}}}), ValueOverflow,
                   tooLarge(65535, 65535)});
  TBytes bigFrame = Gif(2, 2, {0, 0, 0, 255, 255, 255}, {{0, 0, 1, 1, false, -1, {1}}});
  // After the header, screen, palette and control extension: the image
  // descriptor, whose width and height follow its position.
  const size_t descriptor = 6 + 7 + 6 + 8;
  // Confirms the image separator is where the offset says, so the patch below lands on the frame
  // size.
  EXPECT_EQ(bigFrame[descriptor], 0x2C);
  // Bytes 5 to 8 after the separator are the frame's width and height. The screen stays 2 x 2, so
  // the frame size must be checked on its own.
  std::fill(bigFrame.begin() + descriptor + 5, bigFrame.begin() + descriptor + 9, 0xFF);
  cases.push_back({"GIF frame of 65535 x 65535", bigFrame, ValueOverflow, tooLarge(65535, 65535)});
  // 32767 units at 1 unit per inch is 32767 inches. Rendered at 96 pixels per inch, that is 32767
  // x 96 = 3,145,632 pixels a side.
  cases.push_back({"WMF of 32767 inches", Wmf(32767, 32767, 1), ValueOverflow, tooLarge(3145632, 3145632)});

  // Damaged files.
  TBmp pastEnd;  // 3 x 17, 8 palette entries, pixels said to start at 1078 of 236 bytes
  pastEnd.Width = 3;
  pastEnd.Height = 17;
  pastEnd.Bits = 8;
  pastEnd.Palette.assign(8, 0x808080);
  pastEnd.DataOffset = 1078;
  // 86 = 54 header bytes plus 8 four-byte palette entries. 150 pixel bytes then give 236, while
  // the data offset of 1078 lies beyond the file.
  pastEnd.Pixels.resize(236 - 86);
  const TBytes pastEndBytes = Bmp(pastEnd);
  // Guards the fixture: the case only means what its name says if the file really is 236 bytes.
  EXPECT_EQ(pastEndBytes.size(), 236u);
  cases.push_back({"BMP with its pixels past the end", pastEndBytes, InvalidParameter,
                   "Damaged BMP picture: pixel data past the end of the file"});
  TBmp shortRows = pastEnd;
  shortRows.DataOffset = 0;
  // Rows of three 8-bit pixels are padded to 4 bytes, so 17 rows need 68 bytes. Only 64 are given.
  shortRows.Pixels.resize(16 * 4);  // 16 of the 17 rows
  cases.push_back({"BMP with a row missing", Bmp(shortRows), InvalidParameter,
                   "Damaged BMP picture: pixel data past the end of the file"});
  TBmp bigPalette = pastEnd;
  bigPalette.DataOffset = 0;
  // One bit per pixel indexes only 2 colours, yet the palette still has 8.
  bigPalette.Bits = 1;
  cases.push_back({"BMP with 8 colours at 1 bit", Bmp(bigPalette), InvalidParameter,
                   "Damaged BMP picture: more palette colours than the depth holds"});
  TBmp rleOut;
  rleOut.Width = 2;
  rleOut.Height = 1;
  rleOut.Bits = 8;
  rleOut.Compression = 1;
  rleOut.Palette = {0xFF0000};
  // A run of 3 pixels of index 0, then the 0,1 end-of-bitmap escape, in a row only 2 pixels wide.
  rleOut.Pixels = {3, 0, 0, 1};  // three pixels in a row of two
  cases.push_back({"RLE8 run past the row", Bmp(rleOut), InvalidParameter,
                   "Damaged BMP picture: run-length codes run outside the picture"});

  const TBytes png = Png(2, 2, PNG_COLOR_TYPE_RGB, 8, false, RedRgb(2, 2));
  // Half the file cuts through the chunks, so the stream ends early.
  cases.push_back({"PNG cut in half", TBytes(png.begin(), png.begin() + png.size() / 2), InvalidParameter,
                   "Damaged PNG picture: *"});
  TBytes badCrc = png;
  // Flipping any byte in a chunk's type, data or CRC makes the stored CRC disagree with the
  // computed one.
  badCrc[badCrc.size() - 14] ^= 0x55;  // inside the IDAT data
  cases.push_back({"PNG with a bad checksum", badCrc, InvalidParameter, "Damaged PNG picture: *"});
  TBytes noData{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // IHDR for 2 x 2, 8-bit, colour type 2 (RGB), followed directly by IEND with no IDAT.
  PutChunk(noData, "IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 8, 2, 0, 0, 0});
  PutChunk(noData, "IEND", {});
  cases.push_back({"PNG without pixel data", noData, InvalidParameter, "Damaged PNG picture: *"});

  // TIFFs with no picture to read.
  TBytes empty;
  // A directory with zero entries and a next-directory offset of 0.
  Put16(empty, 0);
  Put32(empty, 0);
  cases.push_back({"TIFF with an empty directory", Tiff(empty), InvalidParameter, "Damaged TIFF picture: *"});
  // The first-directory offset of 255 points far past this 8-byte file.
  cases.push_back({"TIFF whose directory is past the end", TBytes{'I', 'I', 42, 0, 0xFF, 0, 0, 0}, InvalidParameter,
                   "Damaged TIFF picture: *"});
  TBytes noStrips;
  // Three entries give width, height and photometric RGB, but no strip offsets or counts.
  Put16(noStrips, 3);
  TiffEntry(noStrips, 256, 3, 4);  // width
  TiffEntry(noStrips, 257, 3, 4);  // height
  TiffEntry(noStrips, 262, 3, 2);  // RGB
  Put32(noStrips, 0);
  // Zero padding brings the file to the 106 bytes the name gives. The padding adds bytes without
  // adding a strip.
  noStrips.resize(106 - 8, 0);
  cases.push_back({"106-byte TIFF without strips", Tiff(noStrips), InvalidParameter, "Damaged TIFF picture: *"});

  TBytes jpegCut = Jpeg(16, 16, 3, false, RedRgb(16, 16));
  // 20 bytes end before the markers that carry the tables and frame header.
  jpegCut.resize(20);
  cases.push_back({"JPEG cut inside its header", jpegCut, InvalidParameter, "Damaged JPEG picture: *"});
  cases.push_back({"GIF without a frame", Gif(2, 2, {0, 0, 0, 255, 255, 255}, {}), InvalidParameter,
                   "Damaged GIF picture: no frame"});
  // Icon directory: reserved, type 1, one entry of 16 x 16 at 32 bits. The entry's size of 1000
  // and offset of 22 point past this 22-byte file.
  TBytes icon{0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
  Put32(icon, 1000);
  Put32(icon, 22);
  cases.push_back({"ICO whose picture is past the end", icon, InvalidParameter,
                   "Damaged ICO picture: a picture past the end of the file"});
  TBytes wmfCut = Wmf(100, 50, 96);
  // The record size is stored as a little-endian word count at byte 40. 255 words reach far beyond
  // the 46-byte file.
  wmfCut[40] = 0xFF;  // the end record now claims 255 words
  cases.push_back({"WMF record past the end", wmfCut, InvalidParameter,
                   "Damaged WMF picture: a record reaches past the end of the file"});

  cases.push_back({"bytes of no format", TBytes(64, 0x42), UnknownImageFormat, "Not a picture of a known format"});
  cases.push_back({"no bytes", TBytes{}, UnknownImageFormat, "Not a picture of a known format"});
  return cases;
}

TEST(GdiPlusDecoders, HostileAndDamagedFilesEndInAClearError) {
  for (const THostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.Name);
    const TLoad load = Load(c.Bytes);
    EXPECT_EQ(load.Status, c.Status);
    EXPECT_EQ(load.Image, nullptr);
    // An empty expected text takes the exact-match branch. With a trailing "*", only the part
    // before the star must begin the actual message, which is printed on failure.
    if (!c.Error.empty() && c.Error.back() == '*')
      EXPECT_EQ(load.Error.substr(0, c.Error.size() - 1), c.Error.substr(0, c.Error.size() - 1)) << load.Error;
    else
      EXPECT_EQ(load.Error, c.Error);
  }
}

TEST(GdiPlusDecoders, TheLimitIsOneMessageAndCountsPixels) {
  // 67,108,864 is 8192 x 8192 pixels and 268,435,456 is 4 bytes each. 9000 x 8000 = 72,000,000 is
  // over the limit.
  EXPECT_EQ(ImageTooLargeMessage(9000, 8000),
            "Picture too large: 9000 x 8000 pixels (the limit is 67108864 pixels, 268435456 bytes)");
  // The limit is on the area: a row far wider than 8192 pixels is fine.
  TBmp line;
  line.Width = 65536;
  line.Height = 1;
  line.Bits = 1;
  line.Palette = {0, 0xFFFFFF};
  // 65536 bits are 8192 bytes. All bits set means palette index 1, white, across the row.
  line.Pixels.assign(65536 / 8, 0xFF);
  const TLoad load = Load(Bmp(line));
  ASSERT_EQ(load.Status, Ok) << load.Error;
  // The last pixel checks that the whole long row was read, not only its start.
  EXPECT_EQ(Pixel(load, 65535, 0), 0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------
// Formats and their variants

struct TPixelCase {
  const char* Name;
  TBytes Bytes;
  UINT Width, Height;
  // Only the listed pixels are checked. The rest of each picture is unconstrained.
  std::vector<std::pair<std::pair<INT, INT>, ARGB>> Pixels;  // (x, y) and the colour there
  // Zero means exact. Lossy formats and gamma cases set a per-channel allowance.
  int Tolerance = 0;
};

std::vector<TPixelCase> PngCases() {
  std::vector<TPixelCase> cases;
  // ARGB keeps alpha in the top byte, so RGBA 0,0,255,128 reads 0x800000FF.
  cases.push_back({"RGBA",
                   Png(2, 1, PNG_COLOR_TYPE_RGBA, 8, false, {255, 0, 0, 255, 0, 0, 255, 128}),
                   2,
                   1,
                   {{{0, 0}, 0xFFFF0000}, {{1, 0}, 0x800000FF}}});
  cases.push_back({"RGB",
                   Png(2, 1, PNG_COLOR_TYPE_RGB, 8, false, {255, 0, 0, 0, 255, 0}),
                   2,
                   1,
                   {{{0, 0}, 0xFFFF0000}, {{1, 0}, 0xFF00FF00}}});
  cases.push_back({"grey",
                   Png(2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0x40, 0xC0}),
                   2,
                   1,
                   {{{0, 0}, 0xFF404040}, {{1, 0}, 0xFFC0C0C0}}});
  cases.push_back(
      {"grey and alpha", Png(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {0x80, 0x40}), 1, 1, {{{0, 0}, 0x40808080}}});
  // The bits 1,0,1 give white, black, white. The trailing five bits are row padding.
  cases.push_back({"1-bit grey",
                   Png(3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0b10100000}),
                   3,
                   1,
                   {{{0, 0}, 0xFFFFFFFF}, {{1, 0}, 0xFF000000}, {{2, 0}, 0xFFFFFFFF}}});
  // Two pixels per byte, high nibble first: 0x01,0x20 gives indices 0,1,2. The transparency entry
  // of 0 clears only index 0's alpha and keeps its red.
  cases.push_back({"4-bit palette with transparency",
                   Png(3, 1, PNG_COLOR_TYPE_PALETTE, 4, false, {0x01, 0x20}, {255, 0, 0, 0, 0, 255, 0, 255, 0}, {0}),
                   3,
                   1,
                   {{{0, 0}, 0x00FF0000}, {{1, 0}, 0xFF0000FF}, {{2, 0}, 0xFF00FF00}}});
  // Each 16-bit sample keeps its high byte: 0xFFFF, 0x8000 and 0x0000 become 0xFF, 0x80 and 0x00.
  cases.push_back({"16-bit RGB",
                   Png(1, 1, PNG_COLOR_TYPE_RGB, 16, false, {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00}),
                   1,
                   1,
                   {{{0, 0}, 0xFFFF8000}}});
  TBytes samples;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) samples.insert(samples.end(), {uint8_t(x * 20), uint8_t(y * 20), 0x55, 0xFF});
  cases.push_back({"interlaced",
                   Png(9, 9, PNG_COLOR_TYPE_RGBA, 8, true, samples),
                   9,
                   9,
                   {{{0, 0}, 0xFF000055}, {{8, 0}, 0xFFA00055}, {{3, 5}, 0xFF3C6455}, {{8, 8}, 0xFFA0A055}}});
  return cases;
}

std::vector<TPixelCase> JpegCases() {
  TBytes grey(16 * 16, 0x80);
  TBytes cmyk;  // red, stored inverted (255 is no ink) as Adobe's files do
  // Inverted, 255,0,0,255 means no cyan ink, full magenta, full yellow and no black, which prints
  // red.
  for (int i = 0; i < 16 * 16; ++i) cmyk.insert(cmyk.end(), {255, 0, 0, 255});
  // Per-channel tolerances absorb the lossy coding; red allows 8, grey 4.
  return {{"baseline", Jpeg(16, 16, 3, false, RedRgb(16, 16)), 16, 16, {{{5, 5}, 0xFFFF0000}}, 8},
          {"progressive", Jpeg(16, 16, 3, true, RedRgb(16, 16)), 16, 16, {{{5, 5}, 0xFFFF0000}}, 8},
          {"grey", Jpeg(16, 16, 1, false, grey), 16, 16, {{{5, 5}, 0xFF808080}}, 4},
          {"CMYK", Jpeg(16, 16, 4, false, cmyk), 16, 16, {{{5, 5}, 0xFFFF0000}}, 8}};
}

std::vector<TPixelCase> GifCases() {
  const TBytes palette{0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0};
  // The transparent index 3 is green. This frame at (1, 1) covers only part of the 4 x 4 screen.
  TGifFrame first{1, 1, 2, 2, false, 3, {1, 2, 3, 1}};
  // An all-blue frame covering the screen. Because (0, 0) is expected to be 0 and not blue, only
  // the first frame may be drawn.
  TGifFrame second{0, 0, 4, 4, false, -1, TBytes(16, 2)};
  // Interlaced rows are stored in the order 0,8,4,2,6,1,3,5,7,9. With data alternating 1,2 this
  // puts red on rows 0 and 4 and blue on rows 1 and 9.
  TGifFrame tall{0, 0, 1, 10, true, -1, {1, 2, 1, 2, 1, 2, 1, 2, 1, 2}};
  return {{"first frame of two, on a transparent screen",
           Gif(4, 4, palette, {first, second}),
           4,
           4,
           {{{0, 0}, 0}, {{1, 1}, 0xFFFF0000}, {{2, 1}, 0xFF0000FF}, {{1, 2}, 0}, {{2, 2}, 0xFFFF0000}}},
          {"interlaced",
           Gif(1, 10, palette, {tall}),
           1,
           10,
           {{{0, 0}, 0xFFFF0000}, {{0, 1}, 0xFF0000FF}, {{0, 4}, 0xFFFF0000}, {{0, 9}, 0xFF0000FF}}}};
}

std::vector<TPixelCase> BmpCases() {
  std::vector<TPixelCase> cases;
  // Palettes are given as 0xRRGGBB. compression and masks are filled only by the coded cases.
  const auto bmp = [](int32_t w, int32_t h, uint16_t bits, TBytes pixels, std::vector<uint32_t> palette = {},
                      uint32_t compression = 0, std::vector<uint32_t> masks = {}) {
    TBmp b;
    b.Width = w;
    b.Height = h;
    b.Bits = bits;
    b.Pixels = std::move(pixels);
    b.Palette = std::move(palette);
    b.Compression = compression;
    b.Masks = std::move(masks);
    return Bmp(b);
  };
  // Rows are stored from the bottom unless the height is negative.
  cases.push_back({"1 bit",
                   bmp(3, 2, 1, {0b01000000, 0, 0, 0, 0b10100000, 0, 0, 0}, {0x000000, 0xFFFFFF}),
                   3,
                   2,
                   {{{0, 0}, 0xFFFFFFFF}, {{1, 0}, 0xFF000000}, {{1, 1}, 0xFFFFFFFF}, {{0, 1}, 0xFF000000}}});
  cases.push_back({"4 bits",
                   bmp(3, 1, 4, {0x12, 0x00, 0, 0}, {0xFF0000, 0x00FF00, 0x0000FF}),
                   3,
                   1,
                   {{{0, 0}, 0xFF00FF00}, {{1, 0}, 0xFF0000FF}, {{2, 0}, 0xFFFF0000}}});
  // Index 200 is past the 2-entry palette and is expected to decode as opaque black.
  cases.push_back({"8 bits, an index past the palette is black",
                   bmp(2, 1, 8, {1, 200, 0, 0}, {0, 0x123456}),
                   2,
                   1,
                   {{{0, 0}, 0xFF123456}, {{1, 0}, 0xFF000000}}});
  // Little-endian words 0x7C00 and 0x001F set the five red bits and the five blue bits.
  cases.push_back(
      {"16 bits 5-5-5", bmp(2, 1, 16, {0x00, 0x7C, 0x1F, 0x00}), 2, 1, {{{0, 0}, 0xFFFF0000}, {{1, 0}, 0xFF0000FF}}});
  // Compression 3 takes colour masks. 0x07E0 is the six green bits and 0xF800 the red.
  cases.push_back({"16 bits 5-6-5",
                   bmp(2, 1, 16, {0xE0, 0x07, 0x00, 0xF8}, {}, 3, {0xF800, 0x07E0, 0x001F}),
                   2,
                   1,
                   {{{0, 0}, 0xFF00FF00}, {{1, 0}, 0xFFFF0000}}});
  // Samples are stored blue first and each row is padded to 4 bytes. The first stored row is the
  // bottom one, so blue is at y = 1.
  cases.push_back(
      {"24 bits", bmp(1, 2, 24, {0xFF, 0, 0, 0, 0, 0, 0xFF, 0}), 1, 2, {{{0, 1}, 0xFF0000FF}, {{0, 0}, 0xFFFF0000}}});
  cases.push_back({"24 bits from the top",
                   bmp(1, -2, 24, {0xFF, 0, 0, 0, 0, 0, 0xFF, 0}),
                   1,
                   2,
                   {{{0, 0}, 0xFF0000FF}, {{0, 1}, 0xFFFF0000}}});
  // Without an alpha mask, the fourth byte is ignored and the pixel is opaque.
  cases.push_back({"32 bits without alpha", bmp(1, 1, 32, {0x10, 0x20, 0x30, 0x00}), 1, 1, {{{0, 0}, 0xFF302010}}});
  // Compression 6 supplies four masks, the last being alpha. It takes the fourth byte, 0x80.
  cases.push_back({"32 bits with an alpha mask",
                   bmp(1, 1, 32, {0x10, 0x20, 0x30, 0x80}, {}, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                   1,
                   1,
                   {{{0, 0}, 0x80302010}}});
  // RLE8: a run of 2, a delta over one pixel, then two literal pixels on the next row.
  cases.push_back({"RLE8",
                   bmp(3, 2, 8, {2, 1, 0, 0, 0, 3, 1, 2, 1, 0, 0, 1}, {0xFF0000, 0x00FF00, 0x0000FF}, 1),
                   3,
                   2,
                   {{{0, 1}, 0xFF00FF00},
                    {{1, 1}, 0xFF00FF00},
                    {{2, 1}, 0},
                    {{0, 0}, 0xFF00FF00},
                    {{1, 0}, 0xFF0000FF},
                    {{2, 0}, 0xFF00FF00}}});
  // Compression 2: a run of 3 alternates the two nibbles of 0x12, giving indices 1,2,1, and 0,1
  // ends the bitmap.
  cases.push_back({"RLE4",
                   bmp(3, 1, 4, {3, 0x12, 0, 1}, {0xFF0000, 0x00FF00, 0x0000FF}, 2),
                   3,
                   1,
                   {{{0, 0}, 0xFF00FF00}, {{1, 0}, 0xFF0000FF}, {{2, 0}, 0xFF00FF00}}});
  return cases;
}

std::vector<TPixelCase> IcoCases() {
  // A 2 x 2 icon of 32 bits with alpha, and one of 8 bits whose AND mask
  // makes its top-left pixel transparent.
  const auto icon = [](uint16_t bits, const TBytes& dib) {
    // Icon directory with one entry of 2 x 2. Bits, data size and offset follow, and the data
    // starts at 22, right after the 6-byte directory and the 16-byte entry.
    TBytes out{0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0};
    Put16(out, bits);
    Put32(out, uint32_t(dib.size()));
    Put32(out, 22);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
  };
  const auto dibHeader = [](uint16_t bits, uint32_t colors) {
    TBytes h;
    // A 40-byte info header with height 4: twice the 2 rows, covering the colour rows and the
    // AND-mask rows.
    for (uint32_t v : {40u, 2u, 4u}) Put32(h, v);
    Put16(h, 1);
    Put16(h, bits);
    // Compression, image size, the two resolutions, colours used and important colours.
    for (uint32_t v : {0u, 0u, 0u, 0u, colors, 0u}) Put32(h, v);
    return h;
  };
  TBytes alpha = dibHeader(32, 0);
  for (uint32_t px : {0xFF0000FFu, 0x80FF0000u, 0xFF00FF00u, 0xFFFFFFFFu}) Put32(alpha, px);  // bottom row first
  // The AND mask is two 1-bit rows padded to 4 bytes each, all zero here, so alpha alone sets
  // transparency.
  alpha.insert(alpha.end(), 8, 0);
  TBytes masked = dibHeader(8, 2);
  Put32(masked, 0x000000);
  Put32(masked, 0xFF0000);
  // Rows of two 8-bit indices padded to 4 bytes; index 1 is the red palette entry.
  masked.insert(masked.end(), {1, 1, 0, 0, 1, 1, 0, 0});     // both rows red
  masked.insert(masked.end(), {0, 0, 0, 0, 0x80, 0, 0, 0});  // bottom row opaque, top-left transparent
  const TBytes png = Png(2, 2, PNG_COLOR_TYPE_RGBA, 8, false, {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  TBytes pngIcon{0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0};
  Put32(pngIcon, uint32_t(png.size()));
  Put32(pngIcon, 22);
  pngIcon.insert(pngIcon.end(), png.begin(), png.end());
  return {
      {"32 bits with alpha", icon(32, alpha), 2, 2, {{{0, 1}, 0xFF0000FF}, {{1, 1}, 0x80FF0000}, {{0, 0}, 0xFF00FF00}}},
      {"8 bits with a mask", icon(8, masked), 2, 2, {{{0, 0}, 0}, {{1, 0}, 0xFFFF0000}, {{0, 1}, 0xFFFF0000}}},
      {"PNG inside", pngIcon, 2, 2, {{{0, 0}, 0xFFFF0000}, {{1, 1}, 0}}}};
}

void ExpectPixels(const std::vector<TPixelCase>& cases) {
  for (const TPixelCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TLoad load = Load(c.Bytes);
    // An ASSERT here returns from ExpectPixels, so one failing case skips the cases after it.
    ASSERT_EQ(load.Status, Ok) << load.Error;
    UINT width = 0, height = 0;
    GdipGetImageWidth(load.Image.get(), &width);
    GdipGetImageHeight(load.Image.get(), &height);
    EXPECT_EQ(width, c.Width);
    EXPECT_EQ(height, c.Height);
    for (const auto& [at, color] : c.Pixels)
      EXPECT_TRUE(Near(Pixel(load, at.first, at.second), color, c.Tolerance)) << at.first << ", " << at.second;
  }
}

TEST(GdiPlusDecoders, PngVariants) { ExpectPixels(PngCases()); }
// 0xBA is 186 and 0x88 is 136. A tolerance of 1 allows rounding in the correction.
TEST(GdiPlusDecoders, PngGammaIsAppliedWhenTheFileStatesIt) {
  // Decoded for a display of gamma 2.2: a file of gamma 1.0 brightens
  // (128 -> 186, 64 -> 136), one of gamma 1/2.2 or marked sRGB stays, one
  // without either stays; alpha is never corrected.
  const TBytes rgb = {0x80, 0x40, 0xFF};
  // The arguments after the samples are palette, transparency, gamma and an sRGB flag. In the
  // palette case, rgb serves as the single palette entry.
  const double linear = 1.0, display = 1 / 2.2;
  ExpectPixels({
      {"no gamma", Png(1, 1, PNG_COLOR_TYPE_RGB, 8, false, rgb), 1, 1, {{{0, 0}, 0xFF8040FF}}},
      {"display gamma", Png(1, 1, PNG_COLOR_TYPE_RGB, 8, false, rgb, {}, {}, display), 1, 1, {{{0, 0}, 0xFF8040FF}}, 1},
      {"sRGB", Png(1, 1, PNG_COLOR_TYPE_RGB, 8, false, rgb, {}, {}, 0, true), 1, 1, {{{0, 0}, 0xFF8040FF}}, 1},
      {"linear", Png(1, 1, PNG_COLOR_TYPE_RGB, 8, false, rgb, {}, {}, linear), 1, 1, {{{0, 0}, 0xFFBA88FF}}, 1},
      {"linear with alpha",
       Png(1, 1, PNG_COLOR_TYPE_RGBA, 8, false, {0x80, 0x80, 0x80, 0x80}, {}, {}, linear),
       1,
       1,
       {{{0, 0}, 0x80BABABA}},
       1},
      {"linear palette",
       Png(1, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0}, rgb, {}, linear),
       1,
       1,
       {{{0, 0}, 0xFFBA88FF}},
       1},
      {"linear 16-bit grey",
       Png(1, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0x80, 0x00}, {}, {}, linear),
       1,
       1,
       {{{0, 0}, 0xFFBABABA}},
       1},
  });
}

TEST(GdiPlusDecoders, JpegVariants) { ExpectPixels(JpegCases()); }
TEST(GdiPlusDecoders, GifFirstFrameTransparencyAndInterlacing) { ExpectPixels(GifCases()); }
TEST(GdiPlusDecoders, BmpDepthsAndCodings) { ExpectPixels(BmpCases()); }
TEST(GdiPlusDecoders, IconsTakeTheirAlphaOrMask) { ExpectPixels(IcoCases()); }

TEST(GdiPlusDecoders, FormatsRawFormatsAndResolution) {
  struct Case {
    const char* Name;
    TBytes Bytes;
    uint32_t RawFormat;  // Data1 of the format's GUID
    PixelFormat Format;
  };
  TBmp bmp;
  bmp.Width = 1;
  bmp.Height = 1;
  bmp.Pixels = {0, 0, 0xFF, 0};
  // BMP pixel bytes 0,0,0xFF plus a pad byte are blue, green, red, so every case's pixel (0, 0) is
  // red. In the GIF, palette entry 0 is red.
  const Case cases[] = {
      {"PNG", Png(1, 1, PNG_COLOR_TYPE_RGB, 8, false, RedRgb(1, 1)), 0xb96b3caf, PixelFormat32bppARGB},
      {"JPEG", Jpeg(8, 8, 3, false, RedRgb(8, 8)), 0xb96b3cae, PixelFormat32bppARGB},
      {"GIF", Gif(1, 1, {255, 0, 0, 0, 0, 0}, {{0, 0, 1, 1, false, -1, {0}}}), 0xb96b3cb0, PixelFormat32bppARGB},
      {"BMP", Bmp(bmp), 0xb96b3cab, PixelFormat32bppARGB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TLoad load = Load(c.Bytes);
    ASSERT_EQ(load.Status, Ok) << load.Error;
    GpGUID raw{};
    EXPECT_EQ(GdipGetImageRawFormat(load.Image.get(), &raw), Ok);
    EXPECT_EQ(raw.Data1, c.RawFormat);
    PixelFormat format = 0;
    GdipGetImagePixelFormat(load.Image.get(), &format);
    EXPECT_EQ(format, c.Format);
    REAL dpi = 0;
    GdipGetImageHorizontalResolution(load.Image.get(), &dpi);
    // Every decoded format is expected to report 96 dots per inch.
    EXPECT_NEAR(dpi, 96, 0.1);
    EXPECT_TRUE(Near(Pixel(load, 0, 0), 0xFFFF0000, 8));

    // Copies keep the raw format; a disposed image's entry goes with it.
    GpImage* copy = nullptr;
    // The clones are raw pointers, not TImagePtr, so the loop below disposes each one explicitly.
    ASSERT_EQ(GdipCloneImage(load.Image.get(), &copy), Ok);
    GpBitmap* area = nullptr;
    ASSERT_EQ(GdipCloneBitmapAreaI(0, 0, 1, 1, PixelFormat32bppARGB, static_cast<GpBitmap*>(load.Image.get()), &area),
              Ok);
    // Both copies must report the source's raw format, and both must be disposed even though only
    // Data1 is checked.
    for (GpImage* image : {copy, static_cast<GpImage*>(area)}) {
      GpGUID copied{};
      GdipGetImageRawFormat(image, &copied);
      EXPECT_EQ(copied.Data1, c.RawFormat);
      EXPECT_EQ(GdipDisposeImage(image), Ok);
    }
  }
  // A bitmap made in memory rather than decoded from a file, for the memory-bitmap raw format.
  GpBitmap* plain = NewBitmap(1, 1);
  GpGUID raw{};
  GdipGetImageRawFormat(plain, &raw);
  EXPECT_EQ(raw.Data1, 0xb96b3caau);  // a memory bitmap
  GdipDisposeImage(plain);
}

// ---------------------------------------------------------------------------
// Every prefix and many mutations of good files

std::vector<TBytes> GoodFiles() {
  std::vector<TBytes> files;
  // Every good file from the pixel cases feeds the prefix and mutation test below.
  for (const auto& cases : {PngCases(), JpegCases(), GifCases(), BmpCases(), IcoCases()})
    for (const TPixelCase& c : cases) files.push_back(c.Bytes);
  files.push_back(Wmf(100, 50, 96));
  // This TIFF is pushed last; TheGoodTiffDecodes takes it with back().
  TBytes tiff;  // a 2 x 1 RGB strip
  Put16(tiff, 8);
  TiffEntry(tiff, 256, 3, 2);
  TiffEntry(tiff, 257, 3, 1);
  TiffEntry(tiff, 258, 3, 8);
  TiffEntry(tiff, 262, 3, 2);
  // The strip starts after the 8-byte header, the 2-byte count, eight 12-byte entries and the
  // 4-byte next offset: 8 + 2 + 96 + 4 = 110.
  TiffEntry(tiff, 273, 4, 8 + 2 + 8 * 12 + 4);
  TiffEntry(tiff, 277, 3, 3);
  TiffEntry(tiff, 278, 3, 1);
  // Six bytes: two pixels of 3 samples, red and then blue.
  TiffEntry(tiff, 279, 4, 6);
  Put32(tiff, 0);
  tiff.insert(tiff.end(), {255, 0, 0, 0, 0, 255});
  files.push_back(Tiff(tiff));
  return files;
}

TEST(GdiPlusDecoders, TheGoodTiffDecodes) {
  const TLoad load = Load(GoodFiles().back());
  ASSERT_EQ(load.Status, Ok) << load.Error;
  EXPECT_EQ(Pixel(load, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(load, 1, 0), 0xFF0000FFu);
}

TEST(GdiPlusDecoders, PrefixesAndMutationsEndInAPictureOrAnError) {
  uint32_t seed = 12345;
  // A fixed seed and a linear congruential step make every run mutate the same bytes, so failures
  // repeat. Each call advances the state.
  const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (const TBytes& file : GoodFiles()) {
    // Every length from 0 up to one short of the whole file is tried, including the empty prefix.
    for (size_t length = 0; length < file.size(); ++length) {
      const TLoad load = Load(TBytes(file.begin(), file.begin() + length));
      // A success must carry an image, and a failure must carry none.
      EXPECT_EQ(load.Status == Ok, load.Image != nullptr);
      EXPECT_TRUE(load.Status == Ok || !load.Error.empty()) << length;
    }
    for (int i = 0; i < 300; ++i) {
      TBytes mutated = file;
      // One to three bytes are replaced. Position and value come from separate calls and from
      // higher bits, as the low bits of this generator repeat quickly. Good files are never empty,
      // so the modulo is defined.
      for (int flips = 1 + int(next() % 3); flips > 0; --flips)
        mutated[(next() >> 8) % mutated.size()] = uint8_t(next() >> 16);
      const TLoad load = Load(mutated);
      EXPECT_EQ(load.Status == Ok, load.Image != nullptr);
    }
  }
}

// ---------------------------------------------------------------------------
// The file and stream loaders

TEST(GdiPlusDecoders, StreamsAndFilesGoThroughTheDecoders) {
  TBmp pastEnd;
  pastEnd.Width = 3;
  pastEnd.Height = 17;
  pastEnd.Bits = 8;
  pastEnd.Palette.assign(8, 0);
  pastEnd.DataOffset = 1078;
  pastEnd.Pixels.resize(150);
  // The same damaged BMP as in the hostile cases, now read through a stream, must give the same
  // status and message.
  TMemoryStream stream(Bmp(pastEnd));
  GpBitmap* bitmap = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromStream(&stream, &bitmap), InvalidParameter);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_EQ(LastImageLoadError(), "Damaged BMP picture: pixel data past the end of the file");

  GpImage* image = nullptr;
  EXPECT_EQ(GdipLoadImageFromFile(u"/nonexistent/picture.png", &image), FileNotFound);
  // A directory exists but cannot be read as a picture file.
  EXPECT_EQ(GdipLoadImageFromFile(u"/proc/self", &image), FileNotFound);  // not a regular file
  EXPECT_EQ(image, nullptr);

  // A load without a stream clears the reason of the one before.
  EXPECT_FALSE(LastImageLoadError().empty());
  EXPECT_EQ(GdipLoadImageFromStream(nullptr, &image), InvalidParameter);
  EXPECT_EQ(LastImageLoadError(), "");

  // A good load clears the reason.
  TMemoryStream good(Png(1, 1, PNG_COLOR_TYPE_RGB, 8, false, RedRgb(1, 1)));
  // After the failures above, a successful load must leave the message empty.
  ASSERT_EQ(GdipCreateBitmapFromStream(&good, &bitmap), Ok);
  EXPECT_EQ(LastImageLoadError(), "");
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 0xFFFF0000u);
  GdipDisposeImage(bitmap);
}

}  // namespace
