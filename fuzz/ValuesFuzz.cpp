// The value parsers of the SVG types (numbers, lengths, lists, transforms,
// colours, references, selectors, aspect ratios, property sets, stroke and
// font properties), in both builds, on the input read as UTF-8 text.
#include "fuzz/FuzzSupport.h"

namespace KxFuzz {
void ReadSVGValuesVcl(const System::String& Text);
void ReadSVGValuesFmx(const System::String& Text);
}  // namespace KxFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  const System::String text = KxFuzz::TextOf(Data, Size);
  KxFuzz::ReadSVGValuesVcl(text);
  KxFuzz::ReadSVGValuesFmx(text);
  return 0;
}
