// The icons of the image list benchmarks: a background shape, a few strokes,
// a star path and, for every third one, a gradient, each with its own sizes,
// colours and angle.
#pragma once

#include <string>

namespace KxBench {

inline std::string IconColour(int Seed) {
  static const char* colours[] = {"#d32f2f", "#1976d2", "#388e3c", "#fbc02d", "#7b1fa2", "#455a64", "#f57c00"};
  return colours[Seed % 7];
}

// Icon I of the set, as SVG text.
inline std::u16string Icon(int I) {
  const int r = 8 + I % 12, angle = (I * 37) % 360;
  std::string text = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 64 64'>";
  if (I % 3 == 0)
    text += "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='" + IconColour(I) +
            "'/><stop offset='1' stop-color='" + IconColour(I + 3) + "'/></linearGradient></defs>";
  const std::string fill = I % 3 == 0 ? "url(#g)" : IconColour(I);
  text += "<rect x='4' y='4' width='56' height='56' rx='" + std::to_string(I % 16) + "' fill='" + fill + "'/>";
  text += "<g transform='rotate(" + std::to_string(angle) + " 32 32)' stroke='" + IconColour(I + 1) +
          "' stroke-width='" + std::to_string(2 + I % 4) + "' fill='none'>";
  text += "<circle cx='32' cy='32' r='" + std::to_string(r) + "'/>";
  text += "<path d='M32 10 L38 26 L54 26 L41 36 L46 52 L32 42 L18 52 L23 36 L10 26 L26 26 Z' fill='" +
          IconColour(I + 2) + "' fill-opacity='0.8'/>";
  text += "<polyline points='12,50 " + std::to_string(20 + I % 10) + ",40 32,48 44,38 52,50'/></g></svg>";
  return std::u16string(text.begin(), text.end());
}

}  // namespace KxBench
