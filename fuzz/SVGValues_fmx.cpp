/*
 * Runs every SVG value parser of the FMX build on one text.
 */
#include "fuzz/SVGValues.h"

namespace KxFuzz {
void ReadSVGValuesFmx(const System::String& Text) { KxFmx::SVGValuesFuzz::ReadAll(Text); }
}  // namespace KxFuzz
