// Text encodings of binary data (the platform's net encodings): Base64.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/rtl/KxPlatformRtlExport.h"
#include "platform/rtl/System.h"

namespace System {

// Base64 with the standard alphabet and '=' padding. The text is cut into
// lines of CharsPerLine characters separated by CR LF; 0 (or less) writes
// one line.
class KX_RTL_API TBase64Encoding {
public:
  explicit TBase64Encoding(int CharsPerLine = 76) : FCharsPerLine(CharsPerLine) {}
  String EncodeBytesToString(const uint8_t* Bytes, std::size_t Count) const;

private:
  int FCharsPerLine;
};

}  // namespace System
