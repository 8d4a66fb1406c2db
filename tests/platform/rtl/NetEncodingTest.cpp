// Binary data as text: Base64.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/rtl/System.NetEncoding.h"

namespace {

using System::TBase64Encoding;

TEST(Base64Encoding, PadsAndCutsLines) {
  const uint8_t bytes[] = {'M', 'a', 'n', 'y', ' ', 'h', 'a', 'n', 'd', 's'};
  // Each case encodes the first Count bytes, with lines cut at CharsPerLine characters. Only the
  // cases with 0 run over 8 characters, and their output is not cut.
  struct TCase {
    int CharsPerLine;
    std::size_t Count;
    const char16_t* Text;
  } cases[] = {
      {0, 0, u""},
      {0, 1, u"TQ=="},
      {0, 2, u"TWE="},
      {0, 3, u"TWFu"},
      {0, 10, u"TWFueSBoYW5kcw=="},
      {8, 10, u"TWFueSBo\r\nYW5kcw=="},
      {4, 3, u"TWFu"},
  };
  // One leftover byte becomes two characters plus "==", and two become three plus "=". At 8 per
  // line, the 16 characters break once with CR LF. Exactly 4 characters at a limit of 4 get no
  // trailing break.
  for (const TCase& c : cases)
    EXPECT_EQ(TBase64Encoding(c.CharsPerLine).EncodeBytesToString(bytes, c.Count), c.Text)
        << c.CharsPerLine << " " << c.Count;
}

}  // namespace
