// Test helpers for streaming a persistent object as a root, as the writer
// and reader helpers of the common package do.
#pragma once

#include "common/KxCommon/FilerHelper.h"
#include "tests/support/StreamBytes.h"

namespace KxTest {

// The bytes of instance written as a root object.
inline Bytes WriteRoot(System::TPersistent* instance) {
  return Written([&](System::TWriter& w) { Kx::TWriterHelper::WriteRootPersistent(&w, instance); });
}

// Reads a root object from the bytes into instance.
inline void ReadRoot(const Bytes& bytes, System::TPersistent* instance) {
  ReadFrom(bytes, [&](System::TReader& r) {
    Kx::TReaderHelper::ReadRootPersistent(&r, instance);
    return 0;
  });
}

// Writes Source as a root object and reads the stream back into Dest.
inline void StreamInto(System::TPersistent* Source, System::TPersistent* Dest) { ReadRoot(WriteRoot(Source), Dest); }

}  // namespace KxTest
