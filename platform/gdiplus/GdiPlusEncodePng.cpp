// PNG through libpng, straight from a bitmap's locked 32-bit rows: one pass
// per row turns the words into R, G, B (and A) bytes, dividing premultiplied
// colours by their alpha on the way.
//
// libpng reports errors by longjmp to the setjmp of the writing function, so
// WriteAll holds nothing with a destructor: what must be freed lives in
// WritePng's frame, above it.

#include <png.h>

#include <csetjmp>
#include <vector>

#include "platform/gdiplus/GdiPlusImageEncoding.h"

namespace GdiPlus::Encoding {

namespace {

struct TPngWrite {
  TByteSink* Sink = nullptr;
  bool SinkFailed = false;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
};

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, size_t length) {
  auto* write = static_cast<TPngWrite*>(png_get_io_ptr(png));
  if (!write->Sink->Put(data, length)) {
    write->SinkFailed = true;
    png_error(png, "the picture could not be written");
  }
}

void OnFlush(png_structp) {}

const uint32_t* RowOf(const BitmapData& pixels, UINT y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(pixels.Scan0) + ptrdiff_t(y) * pixels.Stride);
}

bool IsOpaque(const BitmapData& pixels) {
  for (UINT y = 0; y < pixels.Height; ++y) {
    const uint32_t* row = RowOf(pixels, y);
    uint32_t all = 0xFF000000u;
    for (UINT x = 0; x < pixels.Width; ++x) all &= row[x];
    if (all != 0xFF000000u) return false;
  }
  return true;
}

// One row as R, G, B, A bytes, straight alpha.
void ToRgba(const uint32_t* from, UINT width, bool premultiplied, BYTE* to) {
  for (UINT x = 0; x < width; ++x, to += 4) {
    const uint32_t pixel = from[x];
    const uint32_t a = pixel >> 24;
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    if (premultiplied && a != 0 && a != 255) {
      r = Straight(r, a);
      g = Straight(g, a);
      b = Straight(b, a);
    }
    to[0] = BYTE(r);
    to[1] = BYTE(g);
    to[2] = BYTE(b);
    to[3] = BYTE(a);
  }
}

// One row of opaque pixels as R, G, B bytes.
void ToRgb(const uint32_t* from, UINT width, BYTE* to) {
  for (UINT x = 0; x < width; ++x, to += 3) {
    const uint32_t pixel = from[x];
    to[0] = BYTE(pixel >> 16);
    to[1] = BYTE(pixel >> 8);
    to[2] = BYTE(pixel);
  }
}

// The header, the rows through row (a buffer of one converted row) and the
// end; false when libpng stopped.
bool WriteAll(TPngWrite& write, const BitmapData& pixels, bool premultiplied, bool alpha, BYTE* row) {
  if (setjmp(png_jmpbuf(write.Png))) return false;
  png_set_write_fn(write.Png, &write, OnWrite, OnFlush);
  png_set_IHDR(write.Png, write.Info, pixels.Width, pixels.Height, 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB_gAMA_and_cHRM(write.Png, write.Info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(write.Png, write.Info);
  for (UINT y = 0; y < pixels.Height; ++y) {
    if (alpha) {
      ToRgba(RowOf(pixels, y), pixels.Width, premultiplied, row);
    } else {
      ToRgb(RowOf(pixels, y), pixels.Width, row);
    }
    png_write_row(write.Png, row);
  }
  png_write_end(write.Png, nullptr);
  return true;
}

}  // namespace

GpStatus WritePng(const BitmapData& pixels, bool premultiplied, TByteSink& sink) {
  if (pixels.Scan0 == nullptr || pixels.Width == 0 || pixels.Height == 0) return InvalidParameter;
  const bool alpha = !IsOpaque(pixels);
  std::vector<BYTE> row(size_t(pixels.Width) * (alpha ? 4 : 3));
  TPngWrite write;
  write.Sink = &sink;
  write.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &write, OnError, OnWarning);
  if (write.Png != nullptr) write.Info = png_create_info_struct(write.Png);
  struct TDestroy {
    TPngWrite& Write;
    ~TDestroy() { png_destroy_write_struct(&Write.Png, &Write.Info); }
  } destroy{write};
  if (write.Info == nullptr) return OutOfMemory;
  if (WriteAll(write, pixels, premultiplied, alpha, row.data())) return Ok;
  return write.SinkFailed ? Win32Error : GenericError;
}

}  // namespace GdiPlus::Encoding
