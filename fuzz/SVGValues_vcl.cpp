/*
 * Runs every SVG value parser of the VCL build on one text.
 */
#include "fuzz/SVGValues.h"

namespace KxFuzz {
void ReadSVGValuesVcl(const System::String& Text) { KxVcl::SVGValuesFuzz::ReadAll(Text); }
}  // namespace KxFuzz
