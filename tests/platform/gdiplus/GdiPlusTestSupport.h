// Small helpers shared by the tests of the GDI+ binding.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"

namespace GdiPlusTest {

using namespace GdiPlus;

// A growable in-memory stream.
class TMemoryStream : public IStreamAccess {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<BYTE> bytes) : FBytes(std::move(bytes)) {}

  int64_t Read(void* buffer, int64_t count) override {
    const int64_t available = std::max<int64_t>(0, static_cast<int64_t>(FBytes.size()) - FPosition);
    const int64_t read = std::min(count, available);
    if (read > 0) {
      std::memcpy(buffer, FBytes.data() + FPosition, static_cast<size_t>(read));
      FPosition += read;
    }
    return read;
  }

  int64_t Write(const void* buffer, int64_t count) override {
    if (count <= 0) {
      return 0;
    }
    if (FPosition + count > static_cast<int64_t>(FBytes.size())) {
      FBytes.resize(static_cast<size_t>(FPosition + count));
    }
    std::memcpy(FBytes.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition += count;
    return count;
  }

  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    const int64_t base = origin == TSeekOrigin::Beginning ? 0
                         : origin == TSeekOrigin::Current ? FPosition
                                                          : static_cast<int64_t>(FBytes.size());
    FPosition = base + offset;
    return FPosition;
  }

  int64_t Size() override { return static_cast<int64_t>(FBytes.size()); }

  const std::vector<BYTE>& Bytes() const { return FBytes; }

private:
  std::vector<BYTE> FBytes;
  int64_t FPosition = 0;
};

inline GpBitmap* NewBitmap(INT width, INT height) {
  GpBitmap* bitmap = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  return bitmap;
}

inline ARGB PixelAt(GpBitmap* bitmap, INT x, INT y) {
  ARGB color = 0;
  EXPECT_EQ(GdipBitmapGetPixel(bitmap, x, y, &color), Ok);
  return color;
}

// The CLSID of the installed encoder for a MIME type such as u"image/png".
inline CLSID EncoderFor(const std::u16string& mimeType) {
  UINT count = 0;
  UINT size = 0;
  EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  EXPECT_EQ(GdipGetImageEncoders(count, size, codecs), Ok);
  for (UINT i = 0; i < count; ++i) {
    if (mimeType == codecs[i].MimeType) {
      return codecs[i].Clsid;
    }
  }
  ADD_FAILURE() << "no encoder for the MIME type";
  return CLSID{};
}

}  // namespace GdiPlusTest
