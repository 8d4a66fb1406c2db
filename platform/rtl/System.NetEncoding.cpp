/*
 * Encodes bytes as Base64 text, four characters for each three bytes, with '=' padding a short
 * last group. The put lambda starts a CR LF line before a character once the current line already
 * holds FCharsPerLine characters.
 */
#include "platform/rtl/System.NetEncoding.h"

namespace System {

String TBase64Encoding::EncodeBytesToString(const uint8_t* Bytes, std::size_t Count) const {
  static constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  String text;
  text.reserve((Count + 2) / 3 * 4);
  int column = 0;
  auto put = [&](char16_t c) {
    if (FCharsPerLine > 0 && column == FCharsPerLine) {
      text += u"\r\n";
      column = 0;
    }
    text += c;
    ++column;
  };
  for (std::size_t i = 0; i < Count; i += 3) {
    const std::size_t left = Count - i;
    const uint32_t group = uint32_t(Bytes[i]) << 16 | (left > 1 ? uint32_t(Bytes[i + 1]) << 8 : 0) |
                           (left > 2 ? uint32_t(Bytes[i + 2]) : 0);
    put(kAlphabet[group >> 18 & 63]);
    put(kAlphabet[group >> 12 & 63]);
    // With one byte left, only two characters carry data, so this put and the next each write '='.
    put(left > 1 ? kAlphabet[group >> 6 & 63] : u'=');
    put(left > 2 ? kAlphabet[group & 63] : u'=');
  }
  return text;
}

}  // namespace System
