/*
 * Runs the property-stream round trips on the VCL build of the SVG types.
 */
#include "fuzz/SVGStreams.h"

namespace KxFuzz {
void ReadSVGStreamsVcl(const KxTest::Bytes& Stream) { KxVcl::SVGStreamsFuzz::ReadAll(Stream); }
}  // namespace KxFuzz
