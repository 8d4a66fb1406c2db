/*
 * Converts text between UTF-8 and UTF-16 without failing, turning malformed input into U+FFFD. It
 * also provides TObject's metaclass, GUID comparison, parsing, formatting and random generation,
 * and the base IInterface query. StringToGUID and GUIDToString use the same braced 38-character
 * layout, with D1 to D3 written most significant byte first. NewGUID keeps one random generator
 * per thread.
 */
#include "platform/rtl/System.h"

#include <cstdio>
#include <random>

#include "platform/rtl/System.SysUtils.h"

namespace System {

// ---------------------------------------------------------------------------
// UTF-8 <-> UTF-16. Invalid input becomes U+FFFD rather than failing.

String UTF8ToString(std::string_view s) {
  String out;
  // Each input byte yields at most one UTF-16 unit (a 4-byte sequence yields 2), so the byte count
  // is an upper bound on the output.
  out.reserve(s.size());
  std::size_t i = 0;
  const std::size_t n = s.size();
  // The bounds check lets a sequence cut off at the end of the input fall through to the invalid
  // branch instead of reading past it.
  auto cont = [&](std::size_t k) { return k < n && (static_cast<uint8_t>(s[k]) & 0xC0) == 0x80; };
  while (i < n) {
    uint8_t c = static_cast<uint8_t>(s[i]);
    uint32_t cp;
    std::size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<uint8_t>(s[i + 1]) & 0x3Fu);
      len = 2;
      // Rejects overlong forms. C0 80 decodes to 0, which must be written in one byte, so it
      // becomes U+FFFD and both bytes are consumed.
      if (cp < 0x80) cp = 0xFFFD;
    } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<uint8_t>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<uint8_t>(s[i + 2]) & 0x3Fu);
      len = 3;
      // Rejects overlong 3-byte forms and UTF-8-encoded surrogate code points, which cannot stand
      // alone in UTF-16.
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = ((c & 0x07u) << 18) | ((static_cast<uint8_t>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<uint8_t>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<uint8_t>(s[i + 3]) & 0x3Fu);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    } else {
      // Only one byte is consumed here. E2 82 41 therefore gives U+FFFD for E2 (its second
      // continuation byte is missing), U+FFFD for the stray 82, then 'A'.
      cp = 0xFFFD;
      len = 1;
    }
    i += len;
    // Split into a surrogate pair. U+1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 is 0x3D, giving
    // D83D, and 0xF600 & 0x3FF is 0x200, giving DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<Char>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<Char>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<Char>(cp));
    }
  }
  return out;
}

std::string StringToUTF8(StringView s) {
  std::string out;
  // Only a starting size; non-ASCII units take 2 to 4 bytes, and the string grows as needed.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    // A high surrogate is joined only when a low one follows it; this is the reverse of the split
    // in UTF8ToString, so D83D DE00 gives back U+1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------

const TMetaClass* TObject::StaticClass() {
  // A function-local static is built once, on the first call, with thread-safe initialization, so
  // every call returns the same address.
  static const TMetaClass meta{u"TObject", nullptr};
  return &meta;
}

// ---------------------------------------------------------------------------
// GUIDs

bool operator==(const TGUID& a, const TGUID& b) {
  if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.D4[i] != b.D4[i]) return false;
  return true;
}

namespace {
int HexDigit(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}
}  // namespace

// The fixed length of 38 (two braces, 32 hex digits, four dashes) is checked first, so every later
// s[pos] access stays in bounds.
TGUID StringToGUID(StringView s) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  static constexpr int groups[] = {8, 4, 4, 4, 12};
  // Declared to return TGUID only so that "return fail()" fits each failure path; it always
  // throws.
  auto fail = [&]() -> TGUID { throw EConvertError(u"'" + String(s) + u"' is not a valid GUID value"); };
  if (s.size() != 38 || s.front() != u'{' || s.back() != u'}') return fail();
  uint8_t bytes[16];
  int nbytes = 0;
  std::size_t pos = 1;
  for (int g = 0; g < 5; ++g) {
    if (g > 0) {
      if (s[pos] != u'-') return fail();
      ++pos;
    }
    // Each pair of hex digits becomes one byte. 8+4+4+4+12 = 32 digits fill exactly the 16 bytes.
    for (int k = 0; k < groups[g]; k += 2) {
      int hi = HexDigit(s[pos]), lo = HexDigit(s[pos + 1]);
      if (hi < 0 || lo < 0) return fail();
      bytes[nbytes++] = static_cast<uint8_t>(hi * 16 + lo);
      pos += 2;
    }
  }
  TGUID g{};
  // The first bytes are most significant, so "{01234567-…" gives D1 = 0x01234567.
  g.D1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
  g.D2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  g.D3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) g.D4[i] = bytes[8 + i];
  return g;
}

String GUIDToString(const TGUID& g) {
  // 38 characters plus the terminator fit in 40.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.D1, g.D2, g.D3, g.D4[0],
                g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
  return UTF8ToString(buf);
}

TGUID NewGUID() {
  // Seeded once per thread from std::random_device; thread_local keeps threads from sharing
  // generator state.
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  uint64_t a = rng(), b = rng();
  TGUID g{};
  g.D1 = uint32_t(a >> 32);
  g.D2 = uint16_t(a >> 16);
  // Keeps the low 12 bits of a and forces the top nibble of D3 to 4.
  g.D3 = uint16_t((a & 0x0FFF) | 0x4000);  // version 4
  for (int i = 0; i < 8; ++i) g.D4[i] = uint8_t(b >> (56 - 8 * i));
  // Sets the top two bits of D4[0] to binary 10, overwriting two of the random bits.
  g.D4[0] = uint8_t((g.D4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

const TGUID IID_IInterface = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Only IID_IInterface is answered here; any other iid clears *obj and returns E_NOINTERFACE. On
// success _AddRef gives the caller a reference that it must release.
HRESULT TInterfacedObject::QueryInterface(const TGUID& iid, void** obj) {
  if (iid == IID_IInterface) {
    *obj = static_cast<IInterface*>(this);
    _AddRef();
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

}  // namespace System
