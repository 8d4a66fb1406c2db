// Metafiles are played by libgdiplus; before one is handed over, its header
// is checked, its size in pixels held against the limit, and every record
// walked to see that it lies inside the file.

#include <cmath>

#include "platform/gdiplus/GdiPlusImageDecoding.h"

namespace GdiPlus::Decoding {

namespace {

// The pixels a side of Units units measures at 96 per inch, Inch units to the
// inch.
uint64_t Pixels(int64_t units, double perInch) { return uint64_t(std::ceil(double(std::llabs(units)) * 96 / perInch)); }

}  // namespace

void CheckWmf(TBytes bytes) {
  size_t start = 0;
  if (bytes.size() >= 22 && Le32(bytes.data()) == 0x9AC6CDD7) {
    const BYTE* p = bytes.data();
    const int64_t left = int16_t(Le16(p + 6)), top = int16_t(Le16(p + 8));
    const int64_t right = int16_t(Le16(p + 10)), bottom = int16_t(Le16(p + 12));
    const uint16_t inch = Le16(p + 14);
    if (inch == 0) Damaged("WMF", "no units to the inch");
    CheckImageSize(Pixels(right - left, inch), Pixels(bottom - top, inch));
    start = 22;
  }
  if (bytes.size() - start < 18) Damaged("WMF", "the header is cut short");
  const BYTE* header = bytes.data() + start;
  if (Le16(header + 2) != 9) Damaged("WMF", "a header that is not 9 words");
  size_t position = start + 18;
  while (bytes.size() - position >= 6) {
    const uint64_t size = uint64_t(Le32(bytes.data() + position)) * 2;
    const uint16_t function = Le16(bytes.data() + position + 4);
    if (size < 6 || size > bytes.size() - position) Damaged("WMF", "a record reaches past the end of the file");
    if (function == 0) return;  // the end record
    position += size_t(size);
  }
}

void CheckEmf(TBytes bytes) {
  constexpr size_t kHeader = 88;
  if (bytes.size() < kHeader) Damaged("EMF", "the header is cut short");
  const BYTE* p = bytes.data();
  const uint32_t headerSize = Le32(p + 4);
  if (headerSize < kHeader || headerSize > bytes.size() || headerSize % 4 != 0)
    Damaged("EMF", "a header of the wrong size");
  const auto i32 = [&](size_t at) { return int64_t(int32_t(Le32(p + at))); };
  // The bounds in device pixels, the frame in hundredths of a millimetre.
  CheckImageSize(uint64_t(std::llabs(i32(16) - i32(8))) + 1, uint64_t(std::llabs(i32(20) - i32(12))) + 1);
  CheckImageSize(Pixels(i32(32) - i32(24), 2540) + 1, Pixels(i32(36) - i32(28), 2540) + 1);
  size_t position = headerSize;
  while (bytes.size() - position >= 8) {
    const uint32_t type = Le32(p + position), size = Le32(p + position + 4);
    if (size < 8 || size % 4 != 0 || size > bytes.size() - position)
      Damaged("EMF", "a record reaches past the end of the file");
    if (type == 14) return;  // the end record
    position += size;
  }
}

}  // namespace GdiPlus::Decoding
