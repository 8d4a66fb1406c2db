// The helpers on integer points and rectangles and on the VCL colour, which
// only the VCL helper package has.
#include <cmath>

#include "common/KxGraphics/KxGraphics.Internal.h"
#include "common/KxVclCommon/KxGraphics.h"

using namespace System;

namespace Kx {

TPointF KxPoint(const TPoint& P) { return TPointF(P); }

TRectF KxRect(const TRect& R) { return TRectF(R); }

TRectF RectToKxRect(const TRect& R) { return TRectF(R); }

TRect KxRectToRect(const TRectF& R) {
  using Detail::ClampToInt32;
  return TRect(ClampToInt32(std::trunc(R.Left)), ClampToInt32(std::trunc(R.Top)), ClampToInt32(std::trunc(R.Right)),
               ClampToInt32(std::trunc(R.Bottom)));
}

TPoint CanvasPoint(const TPointF& P) { return TPoint(CanvasRound(P.X), CanvasRound(P.Y)); }

TRect CanvasRect(const TRectF& R) {
  return TRect(CanvasRound(R.Left), CanvasRound(R.Top), CanvasRound(R.Right), CanvasRound(R.Bottom));
}

String CanvasColorToString(Vcl::TColor Color) {
  if (Color == Vcl::clNone) return u"none";
  const Vcl::TColorRec c(Color);
  String text(u"#");
  for (uint8_t channel : {c.R, c.G, c.B}) text += IntToHex(channel, 2);
  return text;
}

}  // namespace Kx
