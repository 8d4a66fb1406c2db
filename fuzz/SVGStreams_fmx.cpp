/*
 * Runs the property-stream round trips on the FMX build of the SVG types.
 */
#include "fuzz/SVGStreams.h"

namespace KxFuzz {
void ReadSVGStreamsFmx(const KxTest::Bytes& Stream) { KxFmx::SVGStreamsFuzz::ReadAll(Stream); }
}  // namespace KxFuzz
