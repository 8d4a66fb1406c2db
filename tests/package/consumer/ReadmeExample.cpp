// Draws an SVG file into a PNG picture, changes one element and saves the
// document again as SVG text:
//   ReadmeExample IN.svg OUT.png OUT.svg ID
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/KxGdiPlusGraphics.h"
#include "svg/core/KxSVG.h"

using namespace KxVcl;

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: ReadmeExample IN.svg OUT.png OUT.svg ID\n");
    return 2;
  }
  try {
    // Objects of the library are made with System::New (NewOwned: freed at
    // the end of the scope), which completes them after their constructor.
    System::TObjectPtr<TSVGDocument> document = System::NewOwned<TSVGDocument>(nullptr);
    document->LoadFromFile(System::UTF8ToString(argv[1]));

    // Its size: width and height, or the viewBox's where they are missing
    // (as in many icons) or relative.
    float width = document->GetWidth(), height = document->GetHeight();
    if (document->GetViewBox()->GetSpecified()) {
      const System::TRectF box = document->GetViewBox()->GetRect();
      if (!(width > 0) || document->GetWidthU()->GetIsPercent()) width = box.Width();
      if (!(height > 0) || document->GetHeightU()->GetIsPercent()) height = box.Height();
    }
    std::printf("%s: %g x %g\n", argv[1], width, height);

    // Drawn at twice its size onto a transparent bitmap, fitted as its
    // preserveAspectRatio says, and written as PNG.
    const float W = std::max(1.0f, std::ceil(width * 2)), H = std::max(1.0f, std::ceil(height * 2));
    auto bitmap = System::NewOwned<Kx::TKxGPBitmap>(uint32_t(W), uint32_t(H), Kx::TKxGPPixelFormat::pf32bppPARGB);
    TSVGCanvas* canvas = bitmap->GetCanvas();
    canvas->Clear(0);
    canvas->TrySmoothingMode(Kx::TKxGPSmoothingMode::smAntiAlias);
    DrawSVGWrapped(canvas, document.get(), System::TRectF(0, 0, W, H), TSVGImageWrapMode::iwStretch, 1, false);
    bitmap->SaveToFile(System::UTF8ToString(argv[2]));

    TSVGGraphicElement* element = nullptr;
    if (!document->GetAllItems()->TryGetGraphicElement(System::UTF8ToString(argv[4]), element)) {
      std::fprintf(stderr, "no element has the id %s\n", argv[4]);
      return 1;
    }
    // Its inline style holds what the file declared on it (attributes and
    // style attribute). A change of it is only recorded: ApplyStyles (of the
    // element, or of the document) applies it, and sets every property the
    // declarations name anew, so it comes before direct changes.
    element->GetStyle()->SetStyleProp(TSVGStyleProperty::ipStroke, u"blue");
    element->ApplyStyles();
    // The direct way: the element's own fill, which drawing and saving use
    // (once the element no longer takes its parent's).
    element->SetInherited(TSVGStyleProperty::ipFill, false);
    element->GetBrush()->SetKind(SVGBrushKindSolid);
    element->GetBrush()->SetColor(0xFFFF0000);  // ARGB: opaque red

    document->SaveToFile(System::UTF8ToString(argv[3]));
  } catch (const System::Exception& e) {
    // A file that cannot be read or is not SVG (malformed XML names its
    // line and column), a picture that cannot be written.
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
