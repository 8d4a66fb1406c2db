// The colour and picture operations of the build on the graphics layer.
#include "svg/types/KxSVGUtils.Colors.Internal.h"

namespace KX_SVG_NAMESPACE {

uint32_t SVGColorToGrayscale(uint32_t Color) { return Kx::TKxGPColorRec::ToGrayScale(Color).Color; }

void LoadDataURIFile(const System::String& FileName, TSVGBitmap* Bitmap) { Bitmap->LoadFromFile(FileName); }

}  // namespace KX_SVG_NAMESPACE
