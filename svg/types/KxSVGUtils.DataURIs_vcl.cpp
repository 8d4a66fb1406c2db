// The data: URI operations of the build on the graphics layer.
#include "svg/types/KxSVGUtils.DataURIs.Internal.h"

namespace KX_SVG_NAMESPACE {

void LoadDataURIFile(const System::String& FileName, TSVGBitmap* Bitmap) { Bitmap->LoadFromFile(FileName); }

}  // namespace KX_SVG_NAMESPACE
