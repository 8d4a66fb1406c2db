// Pictures loaded by the graphics layer (TKxGPBitmap::LoadFromStream), as an
// SVG document's images are: the picture is loaded, measured and a pixel of
// it read.
#include "fuzz/FuzzSupport.h"
#include "graphics/KxGdiPlusGraphics.h"
#include "platform/rtl/System.Classes.h"

using namespace System;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  Kx::TKxGPBitmap* bitmap = New<Kx::TKxGPBitmap>(static_cast<Kx::TKxGPCanvas*>(nullptr));
  KxFuzz::Survives("TKxGPBitmap::LoadFromStream", [&] {
    TPointerStream stream(Data, int64_t(Size));
    bitmap->LoadFromStream(&stream);
    const uint32_t width = bitmap->GetWidth(), height = bitmap->GetHeight();
    (void)bitmap->GetPixelFormat();
    if (width > 0 && height > 0) (void)bitmap->GetPixels(int32_t(width / 2), int32_t(height / 2));
  });
  Free(bitmap);
  return 0;
}
