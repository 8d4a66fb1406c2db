// JPEG through libjpeg-turbo: baseline and progressive, grey, YCbCr/RGB
// (decoded straight to B, G, R, X rows of the bitmap, X being 255) and
// CMYK/YCCK (converted here), as opaque 32bppARGB: libgdiplus converts the
// pixels of a 24bppRGB or 32bppRGB bitmap when it is unlocked, which costs
// more than the decoding.
//
// libjpeg reports errors through error_exit, which longjmps back to the
// setjmp of the reading function; those functions (ReadHeader, ReadPixels)
// hold nothing with a destructor.

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <csetjmp>

#include "platform/gdiplus/GdiPlusImageDecoding.h"

namespace GdiPlus::Decoding {

namespace {

// A progressive file may repeat scans over the whole picture; each costs a
// pass over every coefficient, so their number is capped.
constexpr int kMaxScans = 256;

struct TJpegError {
  jpeg_error_mgr Manager;
  jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX] = "";
};

void OnErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<TJpegError*>(info->err);
  error->Manager.format_message(info, error->Message);
  longjmp(error->Jump, 1);
}

// Warnings (a truncated file, corrupt data that libjpeg can skip) do not stop
// the decoding.
void OnMessage(j_common_ptr, int) {}

void OnProgress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxScans) {
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    std::snprintf(error->Message, sizeof error->Message, "more than %d scans", kMaxScans);
    longjmp(error->Jump, 1);
  }
}

bool ReadHeader(jpeg_decompress_struct& info, TJpegError& error, jpeg_progress_mgr& progress, TBytes bytes) {
  if (setjmp(error.Jump)) return false;
  jpeg_create_decompress(&info);
  info.progress = &progress;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  return true;
}

// Converts a row of C, M, Y, K samples to B, G, R, X. Adobe's
// files store the inks inverted (255 is no ink), which the others do not.
void CmykToBgrx(const JSAMPLE* cmyk, BYTE* bgr, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 4) {
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    bgr[0] = BYTE((y * k + 127) / 255);
    bgr[1] = BYTE((m * k + 127) / 255);
    bgr[2] = BYTE((c * k + 127) / 255);
    bgr[3] = 0xFF;
  }
}

bool ReadPixels(jpeg_decompress_struct& info, TJpegError& error, TTargetBitmap& target) {
  if (setjmp(error.Jump)) return false;
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  // Chroma is upsampled by repeating it (libjpeg-turbo's merged, SIMD path),
  // as libgdiplus's decoder did: the same pixels, at its speed.
  info.do_fancy_upsampling = FALSE;
  info.do_block_smoothing = FALSE;
  jpeg_start_decompress(&info);
  if (info.output_width != target.Width() || info.output_height != target.Height() || info.output_components != 4) {
    std::snprintf(error.Message, sizeof error.Message, "unexpected output layout");
    return false;
  }
  // libjpeg's pool frees the row buffer with the decompressor.
  JSAMPARRAY cmykRow =
      cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1)
           : nullptr;
  while (info.output_scanline < info.output_height) {
    BYTE* row = target.Row(info.output_scanline);
    if (cmyk) {
      jpeg_read_scanlines(&info, cmykRow, 1);
      CmykToBgrx(cmykRow[0], row, info.output_width, info.saw_Adobe_marker);
    } else {
      JSAMPROW rows[1] = {row};
      jpeg_read_scanlines(&info, rows, 1);
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

void ReadJpeg(TBytes bytes, TTargetBitmap& target) {
  jpeg_decompress_struct info{};
  TJpegError error;
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = OnErrorExit;
  error.Manager.emit_message = OnMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnProgress;
  // Destroying is safe before the decompressor is made (it then has no memory).
  struct TDestroy {
    jpeg_decompress_struct& Info;
    ~TDestroy() { jpeg_destroy_decompress(&Info); }
  } destroy{info};

  if (!ReadHeader(info, error, progress, bytes)) Damaged("JPEG", error.Message);
  target.Create(info.image_width, info.image_height, PixelFormat32bppARGB);
  if (info.saw_JFIF_marker && info.X_density > 0 && info.Y_density > 0) {
    if (info.density_unit == 1) target.SetResolution(info.X_density, info.Y_density);
    if (info.density_unit == 2) target.SetResolution(info.X_density * 2.54f, info.Y_density * 2.54f);
  }
  if (!ReadPixels(info, error, target)) Damaged("JPEG", error.Message);
}

}  // namespace GdiPlus::Decoding
