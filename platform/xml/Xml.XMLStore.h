// Where a document keeps its nodes: names interned once per document, values
// as bytes in large blocks, nodes in blocks of their own. Nothing is freed
// before the document goes, except what a failed load added (a mark taken
// before the load is rolled back).
//
// Values are kept as UTF-8, extended so that a lone surrogate of a UTF-16
// string survives as its three-byte form: a value reads back exactly as it
// was set, and the writer, not the setter, refuses what XML cannot hold.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/System.Generics.h"
#include "platform/rtl/System.h"
#include "platform/xml/KxPlatformXmlExport.h"

namespace Xml {

using System::String;
using System::StringView;

// UTF-16 to stored bytes and back; the conversions are exact inverses.
KX_XML_API void AppendStoredBytes(std::string& out, StringView text);
KX_XML_API String StoredBytesToString(std::string_view bytes);
KX_XML_API void AppendStoredBytesTo(String& out, std::string_view bytes);

// Objects of one type in blocks; they stay where they were made and are
// destroyed with the store (or by a rollback), newest first.
template <class T>
class KX_XML_API TObjectStore {
public:
  TObjectStore() = default;
  TObjectStore(const TObjectStore&) = delete;
  TObjectStore& operator=(const TObjectStore&) = delete;
  ~TObjectStore() { Rollback(0); }

  template <class... Args>
  T* New(Args&&... args) {
    if (FBlocks.empty() || FUsed == FBlocks.back().Size) {
      size_t size = FBlocks.empty() ? FirstBlock : std::min(FBlocks.back().Size * 2, LargestBlock);
      FBlocks.push_back({static_cast<T*>(::operator new(size * sizeof(T), std::align_val_t(alignof(T)))), size});
      FUsed = 0;
    }
    T* object = new (FBlocks.back().Items + FUsed) T(std::forward<Args>(args)...);
    ++FUsed;
    ++FCount;
    return object;
  }

  size_t Count() const { return FCount; }
  // Destroys the objects made after the first count.
  void Rollback(size_t count) {
    while (FCount > count) {
      FBlocks.back().Items[--FUsed].~T();
      --FCount;
      if (FUsed == 0) {
        ::operator delete(FBlocks.back().Items, std::align_val_t(alignof(T)));
        FBlocks.pop_back();
        FUsed = FBlocks.empty() ? 0 : FBlocks.back().Size;
      }
    }
  }

private:
  static constexpr size_t FirstBlock = 16;
  static constexpr size_t LargestBlock = 4096;
  struct TBlock {
    T* Items;
    size_t Size;
  };
  std::vector<TBlock> FBlocks;
  size_t FUsed = 0;  // in the last block
  size_t FCount = 0;
};

// A qualified name as written ("xlink:href"), shared by every node that
// bears it. Both texts live as long as the name table.
struct TXMLName {
  StringView Text;
  std::string_view Bytes;
  // Index of the colon, 0 for a name without prefix.
  size_t PrefixEnd = 0;
  size_t Hash = 0;
  // System::HashString of the local name: the default hash code of a string
  // table's key, so a reader that keys a table by local names hashes none.
  int32_t LocalHash = 0;

  StringView Prefix() const { return Text.substr(0, PrefixEnd); }
  StringView LocalName() const { return PrefixEnd ? Text.substr(PrefixEnd + 1) : Text; }
};

// Names are found by their stored bytes, so that a name the parser read is
// found without being converted; only a name seen for the first time is.
// The names and their texts live in blocks of the table, the first of them
// part of the table itself: a small document's names take no allocation of
// their own.
class KX_XML_API TXMLNameTable {
public:
  TXMLNameTable() = default;
  TXMLNameTable(const TXMLNameTable&) = delete;
  TXMLNameTable& operator=(const TXMLNameTable&) = delete;

  const TXMLName* Intern(StringView name);
  // A name the parser read, as UTF-8.
  const TXMLName* InternBytes(std::string_view name);
  size_t Count() const { return FCount; }

private:
  // The name of these stored bytes, added when it is not there yet; ascii
  // when every byte is, so that the text is the bytes widened.
  const TXMLName* Find(std::string_view bytes, size_t hash, bool ascii);
  const TXMLName* Add(std::string_view bytes, size_t hash, bool ascii);
  void Grow();
  // Room for count objects of type T in the blocks.
  template <class T>
  T* Allocate(size_t count);

  size_t FCount = 0;
  // Open addressing, at most half full; a power of two in size once used.
  std::vector<const TXMLName*> FSlots;
  // Blocks beyond the first.
  std::vector<std::unique_ptr<char[]>> FBlocks;
  char* FBlockAt = FFirstBlock;
  size_t FBlockFree = sizeof(FFirstBlock);
  // Scratch texts kept to spare allocations: the stored form of a name
  // Intern looks up, and the text of a name being added.
  std::string FLookup;
  String FText;
  alignas(std::max_align_t) char FFirstBlock[2048];
};

// Bytes of values, copied into blocks that grow with the document.
class KX_XML_API TXMLByteStore {
public:
  TXMLByteStore() = default;
  TXMLByteStore(const TXMLByteStore&) = delete;
  TXMLByteStore& operator=(const TXMLByteStore&) = delete;

  std::string_view Store(std::string_view bytes);

  struct TMark {
    size_t Blocks = 0;
    size_t Used = 0;
  };
  TMark Mark() const { return {FBlocks.size(), FUsed}; }
  // Frees what was stored after mark.
  void Rollback(const TMark& mark);
  // Frees everything stored; a first block of the usual size stays, empty,
  // for what is stored next.
  void Reset();

private:
  struct TBlock {
    std::unique_ptr<char[]> Data;
    size_t Size;
  };
  std::vector<TBlock> FBlocks;
  size_t FUsed = 0;  // in the last block
};

}  // namespace Xml
