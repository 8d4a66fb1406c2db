// SVG path data read by the path model (TKxPathData::SetPathString). What it
// reads it writes as text that reads back to the same points, and the
// operations that walk the points (bounds, length, flattening, hit test) end
// on any path it can hold. The input's bytes read as UTF-8 give the same
// points as its text whenever they are well-formed UTF-8.
#include <cmath>
#include <string_view>

#include "common/KxVclCommon/KxGraphics.h"
#include "fuzz/FuzzSupport.h"

using namespace System;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  const String text = KxFuzz::TextOf(Data, Size);
  TObjectPtr<Kx::TKxPathData> path(New<Kx::TKxPathData>());
  KxFuzz::Survives("SetPathString", [&] { path->SetPathString(text); });

  const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
  TObjectPtr<Kx::TKxPathData> fromBytes(New<Kx::TKxPathData>());
  KxFuzz::Survives("SetPathString of UTF-8", [&] { fromBytes->SetPathString(bytes); });
  if (StringToUTF8(text) == bytes && !fromBytes->Equals(path.get()))
    KxFuzz::Fail("UTF-8 path data reads to other points than its text:", StringToUTF8(text).c_str());

  TObjectPtr<Kx::TKxPathData> again(New<Kx::TKxPathData>());
  const String written = path->GetPathString();
  again->SetPathString(written);
  if (!again->Equals(path.get()))
    KxFuzz::Fail("written path data reads back to other points:", StringToUTF8(written).c_str());

  KxFuzz::Survives("path operations", [&] {
    (void)path->GetBounds();
    (void)path->GetLength();
    (void)path->PointInPath(TPointF(0.5f, 0.5f));
    path->Flatten(0.25f);
  });
  return 0;
}
