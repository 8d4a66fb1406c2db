/*
 * Runs the document-loader fuzz body in the KxFmx build of the SVG core.
 */
#include "fuzz/SVGDocument.h"

namespace KxFuzz {
void ReadSVGDocumentFmx(const System::String& Text) { KxFmx::SVGDocumentFuzz::ReadAll(Text); }
}  // namespace KxFuzz
