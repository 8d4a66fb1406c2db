// PNG through libpng: every colour type, bit depth and interlacing, as 8-bit
// B, G, R, A rows written straight into the bitmap, gamma-corrected for the
// display when the file states its gamma.
//
// libpng reports errors by longjmp to the setjmp of the reading function, so
// the functions that call libpng (ReadInfo, ReadPixels) hold nothing with a
// destructor: what must be freed lives in ReadPng's frame, above them.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/gdiplus/GdiPlusImageDecoding.h"

namespace GdiPlus::Decoding {

namespace {

// Chunks libpng keeps in memory (text, colour profiles) are capped, so that a
// small file cannot ask for much.
constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;
constexpr png_uint_32 kMaxAncillaryChunks = 1000;
// The display gamma pictures are decoded for.
constexpr double kScreenGamma = 2.2;

struct TPngRead {
  TBytes Bytes;
  size_t Position = 0;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  char Message[200] = "";
};

void OnError(png_structp png, png_const_charp message) {
  auto* read = static_cast<TPngRead*>(png_get_error_ptr(png));
  std::snprintf(read->Message, sizeof read->Message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep data, size_t length) {
  auto* read = static_cast<TPngRead*>(png_get_io_ptr(png));
  if (length > read->Bytes.size() - read->Position) png_error(png, "the file ends too early");
  std::memcpy(data, read->Bytes.data() + read->Position, length);
  read->Position += length;
}

// Reads up to the pixels. False, with the message, when libpng refuses the
// header.
bool ReadInfo(TPngRead& read, png_uint_32& width, png_uint_32& height, png_uint_32& resX, png_uint_32& resY,
              int& unit) {
  if (setjmp(png_jmpbuf(read.Png))) return false;
  png_set_read_fn(read.Png, &read, OnRead);
  png_set_user_limits(read.Png, uint32_t(MaxImagePixels), uint32_t(MaxImagePixels));
  png_set_chunk_malloc_max(read.Png, kMaxChunkBytes);
  png_set_chunk_cache_max(read.Png, kMaxAncillaryChunks);
  png_read_info(read.Png, read.Info);
  width = png_get_image_width(read.Png, read.Info);
  height = png_get_image_height(read.Png, read.Info);
  if (!png_get_pHYs(read.Png, read.Info, &resX, &resY, &unit)) unit = -1;
  return true;
}

// Reads the pixels into rows as 8-bit B, G, R, A (the size is checked by
// then: libpng allocates its row buffers here).
bool ReadPixels(TPngRead& read, png_uint_32 width, png_bytep* rows) {
  if (setjmp(png_jmpbuf(read.Png))) return false;
  const int colorType = png_get_color_type(read.Png, read.Info);
  png_set_expand(read.Png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(read.Png);
  // A file that states its gamma (gAMA, or sRGB, which implies one) is shown
  // as it asks on a display of gamma 2.2, as browsers show it; a file that
  // states none is taken as it stands. libpng leaves alpha alone and skips
  // a correction too small to matter (sRGB on such a display).
  double fileGamma = 0;
  if (png_get_gAMA(read.Png, read.Info, &fileGamma) && fileGamma > 0) png_set_gamma(read.Png, kScreenGamma, fileGamma);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(read.Png);
  png_set_bgr(read.Png);
  png_set_filler(read.Png, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha
  png_set_interlace_handling(read.Png);
  png_read_update_info(read.Png, read.Info);
  if (png_get_rowbytes(read.Png, read.Info) != size_t(width) * 4) png_error(read.Png, "unexpected pixel layout");
  png_read_image(read.Png, rows);
  png_read_end(read.Png, nullptr);
  return true;
}

}  // namespace

bool IsPng(TBytes bytes) { return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0; }

void ReadPng(TBytes bytes, TTargetBitmap& target) {
  TPngRead read;
  read.Bytes = bytes;
  read.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, OnError, OnWarning);
  if (read.Png != nullptr) read.Info = png_create_info_struct(read.Png);
  struct TDestroy {
    TPngRead& Read;
    ~TDestroy() { png_destroy_read_struct(&Read.Png, &Read.Info, nullptr); }
  } destroy{read};
  if (read.Info == nullptr) throw EImageLoad(OutOfMemory, "Out of memory");

  png_uint_32 width = 0, height = 0, resX = 0, resY = 0;
  int unit = -1;
  if (!ReadInfo(read, width, height, resX, resY, unit)) Damaged("PNG", read.Message);
  target.Create(width, height, PixelFormat32bppARGB);
  if (unit == PNG_RESOLUTION_METER) target.SetResolution(float(resX * 0.0254), float(resY * 0.0254));

  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = target.Row(y);
  if (!ReadPixels(read, width, rows.data())) Damaged("PNG", read.Message);
}

}  // namespace GdiPlus::Decoding
