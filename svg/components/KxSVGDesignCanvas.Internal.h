// What both builds' design canvases share (the components' own, not
// installed): how a recorded paint keeps its colour's alpha.
#pragma once

#include <cstdint>

#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

// The alpha of a colour, from 0 to 1.
inline float AlphaOf(uint32_t Color) { return float(Color >> 24) / 255; }

// A solid paint's colour alpha becomes the paint's opacity (which the writer
// saves as fill-opacity or stroke-opacity) and the colour turns opaque: the
// paint draws as translucent as the canvas drew it, faded once, and reads
// back as it is held. Other kinds do not paint with the colour and keep it.
template <class TPaint>
void AlphaToOpacity(TPaint* Paint) {
  if (Paint->GetKind() != SVGBrushKindSolid) return;
  const uint32_t color = Paint->GetColor();
  Paint->SetOpacity(Paint->GetOpacity() * AlphaOf(color));
  Paint->SetColor(color | 0xFF000000u);
}

}  // namespace KX_SVG_NAMESPACE
