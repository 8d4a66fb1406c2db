// SVG documents read by the element tree (TSVGDocument::LoadFromText), in
// both builds, on the input read as UTF-8 text: what loads is drawn and
// hit-tested, and must save and load again, as XML and as a binary stream.
#include "fuzz/FuzzSupport.h"

namespace KxFuzz {
void ReadSVGDocumentVcl(const System::String& Text);
void ReadSVGDocumentFmx(const System::String& Text);
}  // namespace KxFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  const System::String text = KxFuzz::TextOf(Data, Size);
  KxFuzz::ReadSVGDocumentVcl(text);
  KxFuzz::ReadSVGDocumentFmx(text);
  return 0;
}
