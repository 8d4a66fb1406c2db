/*
 * Builds small encoded pictures in memory for the decoder tests. PNG, JPEG and GIF go through
 * libpng, libjpeg and giflib, each writing into a TBytes through a write callback or a memory
 * destination. BMP files are assembled by hand from little-endian header fields. Every builder
 * takes samples already laid out row by row from the top and passes them to the encoder unchanged,
 * so the caller controls the exact stored bytes.
 */
#include "tests/platform/gdiplus/ImageFixtures.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace ImageFixtures {

namespace {

// libpng calls this for each piece of output. The io pointer is the TBytes given to
// png_set_write_fn, so the pieces are appended in the order libpng emits them.
void OnPngWrite(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<TBytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Output goes straight into the vector, so a flush has nothing to push out.
void OnPngFlush(png_structp) {}

// giflib's output hook, with the TBytes passed to EGifOpen as UserData. It returns length to
// report every byte as written.
int OnGifWrite(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<TBytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

}  // namespace

TBytes Png(uint32_t width, uint32_t height, int colorType, int bitDepth, bool interlaced, const TBytes& samples,
           const TBytes& palette, const TBytes& alpha, double gamma, bool srgb) {
  TBytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here. The structs are then freed and the failure becomes
  // an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not write the fixture");
  }
  png_set_write_fn(png, &out, OnPngWrite, OnPngFlush);
  png_set_IHDR(png, info, width, height, bitDepth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colors;
  // The palette is read as RGB triples and a trailing partial triple is dropped, e.g. 7 bytes give
  // 2 colours (i = 0 and 3; i = 6 stops because 8 < 7 fails).
  for (size_t i = 0; i + 2 < palette.size(); i += 3) colors.push_back({palette[i], palette[i + 1], palette[i + 2]});
  // A PLTE chunk is written only when at least one whole triple was given.
  if (!colors.empty()) png_set_PLTE(png, info, colors.data(), int(colors.size()));
  if (!alpha.empty()) png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
  if (gamma > 0) png_set_gAMA(png, info, gamma);
  if (srgb) png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  // Computed from the IHDR values, e.g. width 5 at 4-bit palette depth gives 20 bits, rounded up
  // to 3 bytes a row.
  const size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> rows(height);
  // Row y starts at y * rowBytes in samples. For interlaced images png_write_image makes the Adam7
  // passes itself from these full rows.
  for (uint32_t y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(samples.data() + y * rowBytes);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TBytes Jpeg(uint32_t width, uint32_t height, int components, bool progressive, const TBytes& samples, int quality) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows buffer as it writes, and size follows the output length. The
  // buffer is copied out and released with free at the end.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  // One component means grey, three mean RGB, and any other count is treated as CMYK.
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  // TRUE limits the quantisation tables to baseline-compatible values.
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < height) {
    // Rows are packed with no padding, e.g. row 2 of a 4-pixel RGB image starts at 2 * 4 * 3 = 24.
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(info.next_scanline) * width * components);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  TBytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

TBytes Gif(int width, int height, const TBytes& palette, const std::vector<TGifFrame>& frames) {
  TBytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, OnGifWrite, &error);
  std::vector<GifColorType> colors;
  for (size_t i = 0; i + 2 < palette.size(); i += 3) colors.push_back({palette[i], palette[i + 1], palette[i + 2]});
  ColorMapObject* map = GifMakeMapObject(int(colors.size()), colors.data());
  // Selects GIF89, the version that carries the graphics control extensions written below.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  for (const TGifFrame& frame : frames) {
    // Graphics control block: a flags byte whose low bit says whether a transparent index follows,
    // a delay of 10 hundredths of a second stored low byte first, then the transparent index (0
    // when unused).
    const GifByteType control[4] = {GifByteType(frame.Transparent >= 0 ? 1 : 0), 10, 0,
                                    GifByteType(frame.Transparent >= 0 ? frame.Transparent : 0)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    EGifPutImageDesc(gif, frame.Left, frame.Top, frame.Width, frame.Height, frame.Interlaced, nullptr);
    std::vector<int> order;
    if (frame.Interlaced) {
      // giflib takes interlaced lines in pass order, so source rows are queued pass by pass, e.g.
      // height 5 gives rows 0, 4, 2, 1, 3.
      const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < frame.Height; y += steps[pass]) order.push_back(y);
    } else {
      for (int y = 0; y < frame.Height; ++y) order.push_back(y);
    }
    for (int y : order)
      EGifPutLine(gif, const_cast<GifPixelType*>(frame.Indices.data() + size_t(y) * frame.Width), frame.Width);
  }
  // Closing writes the trailer byte and releases gif, so out is complete only after this call.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// Low byte first; bits above 16 are dropped.
void Put16(TBytes& bytes, uint32_t value) {
  bytes.push_back(uint8_t(value));
  bytes.push_back(uint8_t(value >> 8));
}

// Low half first, e.g. 0x12345678 gives 78 56 34 12.
void Put32(TBytes& bytes, uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

TBytes Bmp(const TBmp& bmp) {
  // File header 14 bytes plus info header 40, plus 4 bytes per mask and per palette entry, e.g.
  // 256 colours give 54 + 1024 = 1078.
  const uint32_t headers = 14 + 40 + uint32_t(bmp.Masks.size() * 4 + bmp.Palette.size() * 4);
  // A nonzero DataOffset is written as given, but the pixels are still appended straight after the
  // palette.
  const uint32_t offset = bmp.DataOffset ? bmp.DataOffset : headers;
  TBytes out{'B', 'M'};
  // The file size counts headers and pixels and does not depend on DataOffset.
  Put32(out, uint32_t(headers + bmp.Pixels.size()));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, uint32_t(bmp.Width));
  Put32(out, uint32_t(bmp.Height));
  Put16(out, 1);
  Put16(out, bmp.Bits);
  Put32(out, bmp.Compression);
  Put32(out, uint32_t(bmp.Pixels.size()));
  Put32(out, 3780);  // 96 dots per inch
  Put32(out, 3780);
  // Colours used equals the palette entry count, and the important-colours field is 0.
  Put32(out, uint32_t(bmp.Palette.size()));
  Put32(out, 0);
  for (uint32_t mask : bmp.Masks) Put32(out, mask);
  for (uint32_t color : bmp.Palette) Put32(out, color);
  out.insert(out.end(), bmp.Pixels.begin(), bmp.Pixels.end());
  return out;
}

}  // namespace ImageFixtures
