// The VCL side of the image comparison.
#include "ImageRender.h"

#include "components/vcl/KxSVGCtrls.h"
#include "components/vcl/KxSVGCtrls/Image.h"
#include "svg/core/KxSVG/Document.h"
#include "tests/support/ControlPaint.h"

using namespace KxVcl;

namespace CrossBuild {

// Takes the same steps as the FMX side, but sizes the control with SetBounds and gets its bitmap
// from KxTest::PaintControl.
TPixels RenderVclImage(const std::u16string& Svg, int32_t Width, int32_t Height, bool Buffered) {
  auto doc = System::NewOwned<TKxSVGDocument>(nullptr);
  doc->GetSVG()->LoadFromText(Svg);
  auto image = System::NewOwned<TKxSVGImage>(nullptr);
  image->SetBounds(0, 0, Width, Height);
  image->SetQuality(1);
  image->SetBuffered(Buffered);
  image->SetSVGDocument(doc.get());
  // The opaque white passed here matches the FMX side's cleared bitmap, so backgrounds compare
  // equal.
  auto bitmap = KxTest::PaintControl(image.get(), 0xFFFFFFFF);
  TPixels pixels{Width, Height, {}};
  for (int32_t y = 0; y < Height; ++y)
    for (int32_t x = 0; x < Width; ++x) pixels.Data.push_back(bitmap->Pixels(x, y));
  return pixels;
}

}  // namespace CrossBuild
