// Reading pictures: every file and stream loader of the binding
// (GdipLoadImageFromFile, GdipLoadImageFromStream, GdipCreateBitmapFromFile,
// GdipCreateBitmapFromStream and their ICM forms) reads the bytes itself and
// decodes them here, never with libgdiplus's own decoders, which are not safe
// on damaged or hostile files.
//
//  - PNG (libpng), JPEG (libjpeg-turbo), GIF (giflib), TIFF (libtiff) and BMP
//    and ICO/CUR (readers of the binding) are decoded into a new bitmap whose
//    pixels libgdiplus owns; the image keeps the file's format as its raw
//    format, all in 32bppARGB (opaque ones with an alpha of 255). A GIF or TIFF with several frames gives
//    its first; a CMYK JPEG is converted to RGB.
//  - EMF and WMF are checked (header, declared size, every record inside the
//    file) and only then handed to libgdiplus.
//  - Anything else is refused (UnknownImageFormat).
//
// Before any pixel is allocated the declared size is checked against
// MaxImagePixels; a picture above it is refused (ValueOverflow) with the
// message of ImageTooLargeMessage. So is an input longer than MaxImageBytes.
// A damaged picture is refused with InvalidParameter (a truncated JPEG, which
// libjpeg completes in grey, loads). LastImageLoadError tells why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/KxPlatformGdiPlusExport.h"

namespace GdiPlus {

// The most pixels a picture read from a file or stream may have (8192 x 8192),
// and the bytes they take at 32 bits a pixel: the most the decoders allocate
// for one picture, and the longest input they read.
inline constexpr uint64_t MaxImagePixels = uint64_t(1) << 26;
inline constexpr uint64_t MaxImageBytes = MaxImagePixels * 4;

// The message of a picture over the limit (UTF-8).
KX_GDIPLUS_API std::string ImageTooLargeMessage(uint64_t width, uint64_t height);

// Why the last file or stream load of this thread failed (UTF-8); empty when it
// succeeded or failed before reading (no file, no stream).
KX_GDIPLUS_API std::string LastImageLoadError();

// Decodes the picture in size bytes at data into a new image, as the file and
// stream loaders do once they have read the bytes.
KX_GDIPLUS_API GpStatus LoadImageFromMemory(const BYTE* data, size_t size, GpImage** image);

}  // namespace GdiPlus
