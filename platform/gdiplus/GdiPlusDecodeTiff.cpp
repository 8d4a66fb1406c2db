// TIFF through libtiff: the first directory (page), by libtiff's RGBA
// interface, which reads every photometric interpretation and compression it
// knows; a picture without a readable first directory is refused.
//
// libtiff reports errors through handlers of the open file (no longjmp), and
// is told the most it may allocate at once.

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>

#include "platform/gdiplus/GdiPlusImageDecoding.h"

namespace GdiPlus::Decoding {

namespace {

struct TTiffInput {
  TBytes Bytes;
  toff_t Position = 0;
  char Message[200] = "";
};

tmsize_t OnRead(thandle_t handle, void* buffer, tmsize_t size) {
  auto* input = static_cast<TTiffInput*>(handle);
  if (size <= 0 || input->Position >= input->Bytes.size()) return 0;
  const size_t n = std::min(size_t(size), size_t(input->Bytes.size() - input->Position));
  std::memcpy(buffer, input->Bytes.data() + input->Position, n);
  input->Position += n;
  return tmsize_t(n);
}

tmsize_t OnWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t OnSeek(thandle_t handle, toff_t offset, int whence) {
  auto* input = static_cast<TTiffInput*>(handle);
  toff_t base = whence == SEEK_CUR ? input->Position : whence == SEEK_END ? toff_t(input->Bytes.size()) : 0;
  // Positions past the end are allowed (reads there give nothing).
  if (offset > ~toff_t(0) - base) return toff_t(-1);
  input->Position = base + offset;
  return input->Position;
}

int OnClose(thandle_t) { return 0; }
toff_t OnSize(thandle_t handle) { return static_cast<TTiffInput*>(handle)->Bytes.size(); }
int OnMap(thandle_t, void**, toff_t*) { return 0; }
void OnUnmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* data, const char*, const char* format, va_list args) {
  auto* input = static_cast<TTiffInput*>(data);
  if (input->Message[0] == 0) std::vsnprintf(input->Message, sizeof input->Message, format, args);
  return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

void ReadTiff(TBytes bytes, TTargetBitmap& target) {
  TTiffInput input{bytes};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) throw EImageLoad(OutOfMemory, "Out of memory");
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(MaxImageBytes));
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &input);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &input);
  // "m": never map the file; "c" leaves strips unchopped.
  TIFF* tiff =
      TIFFClientOpenExt("picture", "rm", &input, OnRead, OnWrite, OnSeek, OnClose, OnSize, OnMap, OnUnmap, options);
  TIFFOpenOptionsFree(options);
  if (tiff == nullptr) Damaged("TIFF", input.Message[0] ? input.Message : "no picture");
  struct TClose {
    TIFF* Tiff;
    ~TClose() { TIFFClose(Tiff); }
  } close{tiff};

  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height))
    Damaged("TIFF", "no picture size");
  char why[1024] = "";
  if (!TIFFRGBAImageOK(tiff, why)) Damaged("TIFF", why);
  target.Create(width, height, PixelFormat32bppARGB);

  float resX = 0, resY = 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &resX) && TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &resY)) {
    if (unit == RESUNIT_INCH) target.SetResolution(resX, resY);
    if (unit == RESUNIT_CENTIMETER) target.SetResolution(resX * 2.54f, resY * 2.54f);
  }

  // libtiff writes R, G, B, A bytes, rows packed one after another (as the
  // bitmap's 32-bit rows are). A declared alpha comes premultiplied (libtiff
  // premultiplies an unassociated one); a fourth sample of no declared kind,
  // as libgdiplus's own encoder writes it, comes as it is, straight.
  static_assert(sizeof(uint32_t) == 4);
  if (height > 1 && target.Row(1) - target.Row(0) != ptrdiff_t(width) * 4) Damaged("TIFF", "unexpected row layout");
  uint16_t extraCount = 0;
  uint16_t* extraKinds = nullptr;
  const bool premultiplied = TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0 &&
                             (extraKinds[0] == EXTRASAMPLE_ASSOCALPHA || extraKinds[0] == EXTRASAMPLE_UNASSALPHA);
  auto* raster = reinterpret_cast<uint32_t*>(target.Row(0));
  if (!TIFFReadRGBAImageOriented(tiff, width, height, raster, ORIENTATION_TOPLEFT, 0))
    Damaged("TIFF", input.Message[0] ? input.Message : "unreadable pixels");
  const size_t count = size_t(width) * height;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = raster[i];
    const uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p), a = TIFFGetA(p);
    if (!premultiplied || a == 255) {
      raster[i] = (a << 24) | (r << 16) | (g << 8) | b;
    } else if (a == 0) {
      raster[i] = 0;
    } else {
      const auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
      raster[i] = (a << 24) | (straight(r) << 16) | (straight(g) << 8) | straight(b);
    }
  }
}

}  // namespace GdiPlus::Decoding
