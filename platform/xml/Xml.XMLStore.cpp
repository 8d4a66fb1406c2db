/*
 * Converts between UTF-16 and the stored byte form, interns names, and keeps value bytes in
 * growing blocks. Conversion to UTF-16 takes a vector path for ASCII runs where SSE2 is available,
 * and a scalar decoder otherwise. The name table is open-addressed with linear probing: Intern and
 * InternBytes reach Find, Find calls Add on a miss, and Add grows the slots before it inserts. A
 * name's texts and record come from bump allocation in the table's blocks. The byte store hands
 * out views into its last block and can roll back to a mark.
 */
#include "platform/xml/Xml.XMLStore.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Xml {

// ---------------------------------------------------------------------------
// Stored bytes

void AppendStoredBytes(std::string& out, StringView text) {
  size_t at = out.size();
  // Room for the worst case: a single unit takes at most three bytes, and a surrogate pair takes
  // four bytes for two units.
  out.resize(at + text.size() * 3);
  char* p = out.data() + at;
  for (size_t i = 0, n = text.size(); i < n; ++i) {
    uint32_t c = text[i];
    if (c < 0x80) {
      *p++ = char(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98
      // 80.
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
  // Shrinks the string to the bytes actually written.
  out.resize(size_t(p - out.data()));
}

void AppendStoredBytesTo(String& out, std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  const size_t at = out.size();
  // Never more units than bytes: a character of four bytes is two units,
  // any shorter one is one. An empty string too short for them is made with
  // room for exactly that many, rather than grown (which rounds its room up).
  if (at == 0 && n > out.capacity())
    out = String(n, u'\0');
  else
    out.resize(at + n);
  char16_t* p = out.data() + at;
  // Most values are ASCII: one unit per byte, sixteen bytes at a time where
  // the processor has the instructions for it.
  size_t i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  if (n >= 16) {
    for (; i + 16 <= n; i += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      // A set high bit marks a non-ASCII byte. The loop stops with i at this chunk's start, so the
      // scalar code decodes it.
      if (_mm_movemask_epi8(chunk) != 0) break;
      // Interleaving each byte with a zero byte widens it to one little-endian 16-bit unit.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_unpacklo_epi8(chunk, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 8), _mm_unpackhi_epi8(chunk, zero));
    }
    // The rest as the last sixteen bytes, over some already done.
    if (i + 16 > n && i < n) {
      // Since n is at least 16, s + n - 16 is in range. If this window is not all ASCII, i stays
      // put and the scalar code finishes.
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
      if (_mm_movemask_epi8(chunk) == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 16), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 8), _mm_unpackhi_epi8(chunk, zero));
        i = n;
      }
    }
  } else if (n >= 8) {
    // Eight to fifteen bytes as two halves that may overlap.
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
    // With n = 11, first covers bytes 0 to 7 and last covers bytes 3 to 10. Units 3 to 7 are
    // written twice with the same values.
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + n - 8));
    if (_mm_movemask_epi8(_mm_or_si128(first, last)) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi8(first, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 8), _mm_unpacklo_epi8(last, zero));
      i = n;
    }
  } else if (n >= 4) {
    // Four to seven bytes (most ids) as two words that may overlap.
    uint32_t first, last;
    std::memcpy(&first, s, 4);
    std::memcpy(&last, s + n - 4, 4);
    // The mask tests the high bit of each of the four bytes at once.
    if (((first | last) & 0x80808080u) == 0) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(first)), zero));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p + n - 4), _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(last)), zero));
      i = n;
    }
  }
#endif
  // Widens the ASCII prefix when no vector path finished. This also covers all short values and
  // builds without SSE2.
  for (; i < n && s[i] < 0x80; ++i) p[i] = s[i];
  if (i == n) return;
  char16_t* q = p + i;
  while (i < n) {
    uint8_t c = s[i];
    // The length comes from the lead byte alone; for example, 0xE2 starts three bytes.
    size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + length > n) break;  // never stored; read no further than the bytes
    if (c < 0x80) {
      *q++ = c;
      ++i;
    } else if (c < 0xE0) {
      *q++ = char16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
    } else if (c < 0xF0) {
      *q++ = char16_t(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
      i += 3;
    } else {
      uint32_t cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
      // Reverses the pairing done when storing: 0x1F600 becomes 0xF600, and then D83D DE00.
      cp -= 0x10000;
      *q++ = char16_t(0xD800 + (cp >> 10));
      *q++ = char16_t(0xDC00 + (cp & 0x3FF));
      i += 4;
    }
  }
  // Each unit comes from at least one byte, so this only ever shrinks the string.
  out.resize(size_t(q - out.data()));
}

String StoredBytesToString(std::string_view bytes) {
  String out;
  AppendStoredBytesTo(out, bytes);
  return out;
}

// ---------------------------------------------------------------------------
// Names

namespace {

constexpr size_t FirstNameSlots = 64;
constexpr size_t NameBlockSize = 1024;

// FNV-1a over the bytes. The final xor folds high bits down into the low bits that the slot mask
// keeps.
size_t HashBytes(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) {
    hash ^= uint8_t(c);
    hash *= 1099511628211ull;
  }
  return size_t(hash ^ (hash >> 29));
}

}  // namespace

const TXMLName* TXMLNameTable::Intern(StringView name) {
  // FLookup is scratch space reused by every call. Find compares stored bytes, so the text is
  // converted first.
  FLookup.clear();
  AppendStoredBytes(FLookup, name);
  return Find(FLookup, HashBytes(FLookup), false);
}

const TXMLName* TXMLNameTable::InternBytes(std::string_view name) {
  uint8_t high = 0;
  for (char c : name) high |= uint8_t(c);
  // For pure ASCII, the stored form is the bytes themselves.
  if (high < 0x80) return Find(name, HashBytes(name), true);
  // Looked up in the form the name is stored in, which is what its text
  // gives back.
  return Intern(StoredBytesToString(name));
}

const TXMLName* TXMLNameTable::Find(std::string_view bytes, size_t hash, bool ascii) {
  if (!FSlots.empty()) {
    // The slot count is a power of two, so the mask wraps the probe. Because the table is at most
    // half full, the probe always reaches an empty slot.
    const size_t mask = FSlots.size() - 1;
    for (size_t i = hash & mask; FSlots[i]; i = (i + 1) & mask)
      if (FSlots[i]->Hash == hash && FSlots[i]->Bytes == bytes) return FSlots[i];
  }
  return Add(bytes, hash, ascii);
}

template <class T>
T* TXMLNameTable::Allocate(size_t count) {
  const size_t bytes = count * sizeof(T);
  // For example, if FBlockAt is odd and alignof(T) is 2, pad is 1. If it is already aligned, (2 -
  // 0) % 2 gives 0.
  size_t pad = (alignof(T) - reinterpret_cast<uintptr_t>(FBlockAt) % alignof(T)) % alignof(T);
  if (FBlockFree < bytes + pad) {
    // A request larger than a block gets a block of its own size. Whatever was left in the current
    // block is abandoned.
    const size_t blockSize = std::max(NameBlockSize, bytes);
    FBlocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
    FBlockAt = FBlocks.back().get();
    FBlockFree = blockSize;
    // Storage from new[] is aligned for any fundamental type, so a fresh block needs no pad.
    pad = 0;
  }
  T* at = reinterpret_cast<T*>(FBlockAt + pad);
  FBlockAt += pad + bytes;
  FBlockFree -= pad + bytes;
  return at;
}

void TXMLNameTable::Grow() {
  // Slots start at 64 and then double. Each name is reinserted under the new mask.
  std::vector<const TXMLName*> slots(FSlots.empty() ? FirstNameSlots : FSlots.size() * 2);
  const size_t mask = slots.size() - 1;
  for (const TXMLName* name : FSlots) {
    if (!name) continue;
    size_t i = name->Hash & mask;
    while (slots[i]) i = (i + 1) & mask;
    slots[i] = name;
  }
  FSlots.swap(slots);
}

const TXMLName* TXMLNameTable::Add(std::string_view bytes, size_t hash, bool ascii) {
  static_assert(std::is_trivially_destructible_v<TXMLName>, "names are never destroyed one by one");
  // This keeps the table at most half full. With 64 slots and 32 names, adding a 33rd gives 66 >
  // 64, which grows the table to 128.
  if ((FCount + 1) * 2 > FSlots.size()) Grow();
  size_t units = bytes.size();
  if (!ascii) {
    FText.clear();
    AppendStoredBytesTo(FText, bytes);
    units = FText.size();
  }
  char16_t* text = Allocate<char16_t>(units);
  if (ascii)
    for (size_t i = 0; i < units; ++i) text[i] = uint8_t(bytes[i]);
  else if (units)
    std::memcpy(text, FText.data(), units * sizeof(char16_t));
  // The bytes are copied into the table because a caller's view, such as FLookup, is overwritten
  // by the next Intern.
  char* storedBytes = Allocate<char>(bytes.size());
  if (!bytes.empty()) std::memcpy(storedBytes, bytes.data(), bytes.size());
  TXMLName* name = new (Allocate<TXMLName>(1)) TXMLName();
  name->Text = StringView(text, units);
  name->Bytes = std::string_view(storedBytes, bytes.size());
  name->Hash = hash;
  const size_t colon = name->Text.find(u':');
  // For "xlink:href", the colon is at 5, so Prefix is "xlink" and LocalName is "href".
  name->PrefixEnd = colon == StringView::npos ? 0 : colon;
  name->LocalHash = System::HashString(name->LocalName());
  const size_t mask = FSlots.size() - 1;
  size_t i = hash & mask;
  while (FSlots[i]) i = (i + 1) & mask;
  FSlots[i] = name;
  ++FCount;
  return name;
}

// ---------------------------------------------------------------------------
// Bytes

namespace {
constexpr size_t FirstByteBlock = 4096;
constexpr size_t LargestByteBlock = 1 << 20;
}  // namespace

std::string_view TXMLByteStore::Store(std::string_view bytes) {
  // An empty value takes no block.
  if (bytes.empty()) return std::string_view();
  if (FBlocks.empty() || FBlocks.back().Size - FUsed < bytes.size()) {
    // Block sizes go 4096, 8192 and so on, capped at 1 MiB. A new block leaves the rest of the
    // previous one unused.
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
  // Destroying the later blocks frees them. FUsed returns to the mark's offset within what is
  // again the last block.
  FBlocks.resize(std::min(FBlocks.size(), mark.Blocks));
  FUsed = mark.Used;
}

void TXMLByteStore::Reset() {
  // Only a first block of the usual size is kept; one sized for a single large value is freed.
  // Rolling back to {1, 0} leaves that block empty.
  const bool keepFirst = !FBlocks.empty() && FBlocks.front().Size == FirstByteBlock;
  Rollback({keepFirst ? 1u : 0u, 0});
}

}  // namespace Xml
