// The FMX side of the image comparison: compiled with KX_FMX.
#include "ImageRender.h"

#include "components/fmx/FMX.Kx.SVGCtrls.h"
#include "components/fmx/FMX.Kx.SVGCtrls/Image.h"
#include "platform/fmx/FMX.Graphics.h"
#include "svg/core/KxSVG/Document.h"

using namespace KxFmx;

namespace CrossBuild {

// Loads the text into a document, sizes an image control to Width x Height with quality 1 and the
// buffered flag, attaches the document, paints it into a bitmap and copies the pixels out.
TPixels RenderFmxImage(const std::u16string& Svg, int32_t Width, int32_t Height, bool Buffered) {
  auto doc = System::NewOwned<TKxFmxSVGDocument>(nullptr);
  doc->GetSVG()->LoadFromText(Svg);
  auto image = System::NewOwned<TKxSVGImage>(nullptr);
  image->SetSize(float(Width), float(Height));
  image->SetQuality(1);
  image->SetBuffered(Buffered);
  image->SetSVGDocument(doc.get());
  auto target = System::NewOwned<Fmx::TBitmap>(Width, Height);
  // Clearing to opaque white first makes undrawn pixels read as background, which InkShare does
  // not count as ink.
  target->Clear(0xFFFFFFFF);
  image->PaintTo(target->GetCanvas(), image->GetLocalRect());
  TPixels pixels{Width, Height, {}};
  Fmx::TBitmapData data;
  // If the bitmap cannot be mapped for reading, the result keeps its size but has empty Data.
  if (!target->Map(Fmx::TMapAccess::Read, data)) return pixels;
  for (int32_t y = 0; y < Height; ++y)
    for (int32_t x = 0; x < Width; ++x) pixels.Data.push_back(data.GetPixel(x, y));
  target->Unmap(data);
  return pixels;
}

}  // namespace CrossBuild
