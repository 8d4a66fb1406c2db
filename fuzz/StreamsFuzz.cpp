// Property streams read through the root-persistent helpers of the common
// package (TReaderHelper::ReadRootPersistent): every input is read into each
// SVG value of both builds and into a string hash table. A stream of another
// class is refused at its head; one of the right class is read property by
// property.
#include "common/KxCommon/KxGenerics.Collections.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/RootStreaming.h"

namespace KxFuzz {
void ReadSVGStreamsVcl(const KxTest::Bytes& Stream);
void ReadSVGStreamsFmx(const KxTest::Bytes& Stream);
}  // namespace KxFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  const KxTest::Bytes stream(Data, Data + Size);
  KxFuzz::ReadSVGStreamsVcl(stream);
  KxFuzz::ReadSVGStreamsFmx(stream);
  KxFuzz::Survives("TKxStringHashTable", [&] {
    Kx::TKxStringHashTable<System::String> table;
    KxTest::ReadRoot(stream, &table);
    (void)KxTest::WriteRoot(&table);
  });
  return 0;
}
