// A program outside the tree that uses the installed graphics layer and the
// VCL build of the SVG core: it reads a transform list, fills a rectangle
// moved by it into a bitmap and checks pixels. It also catches an exception
// that the core raises by its type, and asks the library's objects for their
// classes, which works only when the exported symbols make one class (one
// metaclass, one type_info) of what the library and the program each see.
#include <cstdio>

#include "graphics/KxGdiPlusGraphics.h"
#include "svg/types/KxSVGUtils.Transforms.h"

using namespace Kx;
using System::TRectF;

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "VclConsumer: %s\n", what);
    ++failures;
  }
}

}  // namespace

int main() {
  const System::TMatrix m = KxVcl::ParseTransformation(u"translate(10 20) scale(2)");
  Check(m.m11 == 2 && m.m22 == 2 && m.m31 == 10 && m.m32 == 20, "the transform list reads as scale 2, then +10 +20");

  bool caught = false;
  try {
    KxVcl::ParseTransformation(u"twist(1)");
  } catch (const KxVcl::ESVGException&) {
    caught = true;
  }
  Check(caught, "an unknown transform raises ESVGException, caught by type");

  auto bitmap = System::NewOwned<TKxGPBitmap>(64u, 64u, TKxGPPixelFormat::pf32bppARGB);
  Check(bitmap->ClassType() == TKxGPBitmap::StaticClass(), "the bitmap's metaclass is the one the program sees");
  Check(bitmap->Is<TKxGPImage>(), "a bitmap is an image");
  Check(dynamic_cast<TKxGPImage*>(static_cast<System::TPersistent*>(bitmap.get())) != nullptr,
        "dynamic_cast finds the image in the bitmap");

  TKxGPCanvas* canvas = bitmap->GetCanvas();
  canvas->Clear(0xFFFFFFFF);
  canvas->SetMatrix(m);
  canvas->GetBrush()->SetColor(0xFFFF0000);
  canvas->FillRect(TRectF(0, 0, 10, 10), 1.0f);  // lands on (10, 20) - (30, 40)

  Check(bitmap->GetPixels(20, 30) == 0xFFFF0000, "inside the moved rectangle is red");
  Check(bitmap->GetPixels(5, 5) == 0xFFFFFFFF, "before the rectangle is white");
  Check(bitmap->GetPixels(35, 45) == 0xFFFFFFFF, "after the rectangle is white");

  if (failures == 0) std::puts("VclConsumer: ok");
  return failures == 0 ? 0 : 1;
}
