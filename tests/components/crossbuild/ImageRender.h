// What each build's side of the image comparison hands to the comparing
// side: plain pixels, no type of either build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CrossBuild {

// Straight 0xAARRGGBB pixels, row by row.
struct TPixels {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Data;
  uint32_t At(int32_t X, int32_t Y) const { return Data[size_t(Y) * size_t(Width) + size_t(X)]; }
};

// The document shown by the build's image control (fitted, Quality 1,
// buffered or drawn directly) in a Width x Height control painted over
// opaque white.
TPixels RenderFmxImage(const std::u16string& Svg, int32_t Width, int32_t Height, bool Buffered);
TPixels RenderVclImage(const std::u16string& Svg, int32_t Width, int32_t Height, bool Buffered);

}  // namespace CrossBuild
