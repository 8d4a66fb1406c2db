// Test helpers for streaming: what a writer writes, as bytes, a reader over
// given bytes, and a binary property over a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/System.Classes.Filer.h"

namespace KxTest {

using Bytes = std::vector<uint8_t>;

// What a writer with a buffer of bufSize bytes writes; the writer is freed
// (and so flushed) before the bytes are taken.
inline Bytes Written(const std::function<void(System::TWriter&)>& write, int bufSize = 4096) {
  System::TMemoryStream stream;
  {
    System::TWriter writer(&stream, bufSize);
    write(writer);
  }
  return Bytes(stream.Memory(), stream.Memory() + stream.GetSize());
}

// Runs read on a reader over the bytes and returns what it returns.
template <class F>
auto ReadFrom(const Bytes& bytes, F read, int bufSize = 4096) {
  System::TPointerStream stream(bytes.data(), int64_t(bytes.size()));
  System::TReader reader(&stream, bufSize);
  return read(reader);
}

// Defines on filer the binary property name whose value is the bytes of
// data (a vector of bytes or a std::string), written when data is not empty.
template <class Container>
void DefineBytesProperty(System::TFiler* filer, const System::String& name, Container& data) {
  filer->DefineBinaryProperty(
      name,
      [&data](System::TStream* s) {
        data.assign(std::size_t(s->GetSize()), typename Container::value_type{});
        s->ReadBuffer(data.data(), int64_t(data.size()));
      },
      [&data](System::TStream* s) { s->WriteBuffer(data.data(), int64_t(data.size())); }, !data.empty());
}

// Where the length of the binary property Name (a short name) stands in
// Data, the first time it is written; npos when it is not.
inline std::size_t BinaryPropertyLengthAt(const Bytes& Data, const std::string& Name) {
  const std::string key = char(Name.size()) + Name + char(System::TValueType::vaBinary);
  const std::size_t at = std::string(Data.begin(), Data.end()).find(key);
  return at == std::string::npos ? at : at + key.size();
}

}  // namespace KxTest
