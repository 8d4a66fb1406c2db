/*
 * Runs the document-loader fuzz body in the KxVcl build of the SVG core.
 */
#include "fuzz/SVGDocument.h"

namespace KxFuzz {
void ReadSVGDocumentVcl(const System::String& Text) { KxVcl::SVGDocumentFuzz::ReadAll(Text); }
}  // namespace KxFuzz
