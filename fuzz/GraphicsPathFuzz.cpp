// SVG path data read by the graphics layer's path (TKxGPPath::SetPathString,
// its own reader with its own arc conversion over GDI+). Reading ends, and
// what it reads is written and read again.
#include "fuzz/FuzzSupport.h"
#include "graphics/KxGdiPlusGraphics.h"

using namespace System;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  const String text = KxFuzz::TextOf(Data, Size);
  Kx::TKxGPPath* path = New<Kx::TKxGPPath>(nullptr);
  KxFuzz::Survives("TKxGPPath::SetPathString", [&] {
    path->SetPathString(text);
    const String written = path->GetPathString();
    path->SetPathString(written);
    (void)path->GetBounds();
  });
  Free(path);
  return 0;
}
