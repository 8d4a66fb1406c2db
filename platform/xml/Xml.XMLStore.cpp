#include "platform/xml/Xml.XMLStore.h"

#include <algorithm>
#include <cstring>

namespace Xml {

// ---------------------------------------------------------------------------
// Stored bytes

void AppendStoredBytes(std::string& out, StringView text) {
  size_t at = out.size();
  out.resize(at + text.size() * 3);
  char* p = out.data() + at;
  for (size_t i = 0, n = text.size(); i < n; ++i) {
    uint32_t c = text[i];
    if (c < 0x80) {
      *p++ = char(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[++i]) - 0xDC00);
      *p++ = char(0xF0 | (c >> 18));
      *p++ = char(0x80 | ((c >> 12) & 0x3F));
      *p++ = char(0x80 | ((c >> 6) & 0x3F));
      *p++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x800) {
      *p++ = char(0xC0 | (c >> 6));
      *p++ = char(0x80 | (c & 0x3F));
    } else {  // a lone surrogate too
      *p++ = char(0xE0 | (c >> 12));
      *p++ = char(0x80 | ((c >> 6) & 0x3F));
      *p++ = char(0x80 | (c & 0x3F));
    }
  }
  out.resize(size_t(p - out.data()));
}

void AppendStoredBytesTo(String& out, std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t n = bytes.size();
  size_t at = out.size();
  // Most values are ASCII: one unit per byte, in loops the compiler widens.
  uint8_t high = 0;
  for (size_t i = 0; i < n; ++i) high |= s[i];
  if (high < 0x80) {
    out.resize(at + n);
    char16_t* p = out.data() + at;
    for (size_t i = 0; i < n; ++i) p[i] = s[i];
    return;
  }
  // One unit per byte that starts a character, two for a four-byte one.
  size_t units = 0;
  for (size_t i = 0; i < n; ++i) units += (s[i] & 0xC0) != 0x80 ? 1 + (s[i] >= 0xF0) : 0;
  out.resize(at + units);
  char16_t* p = out.data() + at;
  char16_t* start = p;
  size_t i = 0;
  while (i < n) {
    uint8_t c = s[i];
    size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + length > n) break;  // never stored; read no further than the bytes
    if (c < 0x80) {
      *p++ = c;
      ++i;
    } else if (c < 0xE0) {
      *p++ = char16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
    } else if (c < 0xF0) {
      *p++ = char16_t(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
      i += 3;
    } else {
      uint32_t cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
      cp -= 0x10000;
      *p++ = char16_t(0xD800 + (cp >> 10));
      *p++ = char16_t(0xDC00 + (cp & 0x3FF));
      i += 4;
    }
  }
  out.resize(at + size_t(p - start));
}

String StoredBytesToString(std::string_view bytes) {
  String out;
  AppendStoredBytesTo(out, bytes);
  return out;
}

// ---------------------------------------------------------------------------
// Names

const TXMLName* TXMLNameTable::Intern(StringView name) {
  auto it = FIndex.find(name);
  if (it != FIndex.end()) return it->second;
  return Add(name, std::string_view());
}

const TXMLName* TXMLNameTable::Add(StringView name, std::string_view bytes) {
  // Room for the names of a usual document at once, not rehashed step by step.
  if (FIndex.empty()) FIndex.reserve(64);
  TXMLName& entry = FNames.emplace_back();
  entry.Text = String(name);
  if (bytes.empty())
    AppendStoredBytes(entry.Bytes, name);
  else
    entry.Bytes = bytes;
  size_t colon = entry.Text.find(u':');
  entry.PrefixEnd = colon == String::npos ? 0 : colon;
  FIndex.emplace(StringView(entry.Text), &entry);
  return &entry;
}

const TXMLName* TXMLNameTable::InternBytes(std::string_view name) {
  FLookup.clear();
  AppendStoredBytesTo(FLookup, name);
  auto it = FIndex.find(StringView(FLookup));
  if (it != FIndex.end()) return it->second;
  // As many units as bytes only when every byte is ASCII, whose stored form
  // is the bytes themselves.
  return Add(FLookup, FLookup.size() == name.size() ? name : std::string_view());
}

// ---------------------------------------------------------------------------
// Bytes

namespace {
constexpr size_t FirstByteBlock = 4096;
constexpr size_t LargestByteBlock = 1 << 20;
}  // namespace

std::string_view TXMLByteStore::Store(std::string_view bytes) {
  if (bytes.empty()) return std::string_view();
  if (FBlocks.empty() || FBlocks.back().Size - FUsed < bytes.size()) {
    size_t size = FBlocks.empty() ? FirstByteBlock : std::min(FBlocks.back().Size * 2, LargestByteBlock);
    // A large value has a block of its own.
    size = std::max(size, bytes.size());
    FBlocks.push_back({std::make_unique_for_overwrite<char[]>(size), size});
    FUsed = 0;
  }
  char* at = FBlocks.back().Data.get() + FUsed;
  std::memcpy(at, bytes.data(), bytes.size());
  FUsed += bytes.size();
  return std::string_view(at, bytes.size());
}

void TXMLByteStore::Rollback(const TMark& mark) {
  FBlocks.resize(std::min(FBlocks.size(), mark.Blocks));
  FUsed = mark.Used;
}

}  // namespace Xml
