// Image wrap modes and size scaling.
#include "svg/types/KxSVGUtils.Images.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/System.Math.h"

namespace KX_SVG_NAMESPACE {

using System::TRectF;
using System::TSizeF;

int32_t MAX_SVGIMAGE_SIZE = 8096;

TSizeF ScaleSize(float BoundsWidth, float BoundsHeight, float Width, float Height, TSVGImageWrapMode WrapMode,
                 float Scale) {
  // A picture without area (or of no number) is stretched over the bounds.
  if (!(Width * Height > 0)) WrapMode = TSVGImageWrapMode::iwStretch;
  float w, h;
  switch (WrapMode) {
    case TSVGImageWrapMode::iwFit: {
      // Nothing fits bounds with a zero side.
      if (BoundsWidth == 0 || BoundsHeight == 0) return TSizeF(0, 0);
      const float ratio = std::max(Height / BoundsHeight, Width / BoundsWidth);
      w = Width / ratio;
      h = Height / ratio;
      break;
    }
    case TSVGImageWrapMode::iwStretch:
      w = BoundsWidth;
      h = BoundsHeight;
      break;
    default:
      w = Width * Scale;
      h = Height * Scale;
      break;
  }
  const float max = float(MAX_SVGIMAGE_SIZE);
  if (w > max) {
    h = h - h * (w - max) / w;
    w = max;
  }
  if (h > max) {
    w = w - w * (h - max) / h;
    h = max;
  }
  return TSizeF(w, h);
}

namespace {

// Most tiles counted along one side.
constexpr double MaxTileCount = 2147483647.0;

// (0, 0, Width, Height) scaled with its aspect ratio kept to the largest size
// inside Bounds and centred there, its edges rounded to whole pixels (halves
// to even): the placement of the graphics layer's FitRect with pixel snapping.
TRectF FitImage(float Width, float Height, const TRectF& Bounds) {
  const TRectF target = Bounds.Normalize();
  const double scale = std::min(double(target.Width()) / Width, double(target.Height()) / Height);
  const System::TPointF centre = target.CenterPoint();
  const float halfW = float(Width * scale / 2);
  const float halfH = float(Height * scale / 2);
  return TRectF(float(System::Round(centre.X - halfW)), float(System::Round(centre.Y - halfH)),
                float(System::Round(centre.X + halfW)), float(System::Round(centre.Y + halfH)));
}

}  // namespace

void WrappedImageParts(float Width, float Height, const TRectF& Rect, TSVGImageWrapMode WrapMode,
                       const TSVGWrappedImageDraw& Draw) {
  if (!(Width > 0) || !(Height > 0)) return;
  const TRectF whole(0, 0, Width, Height);
  const float rw = Rect.Width(), rh = Rect.Height();
  switch (WrapMode) {
    case TSVGImageWrapMode::iwOriginal: {
      const TRectF visible = TRectF::Intersect(Rect, whole);
      const TRectF part(0, 0, visible.Width(), visible.Height());
      Draw(part, part);
      break;
    }
    case TSVGImageWrapMode::iwFit:
      Draw(whole, FitImage(Width, Height, Rect));
      break;
    case TSVGImageWrapMode::iwStretch:
      Draw(whole, TRectF(0, 0, rw, rh));
      break;
    case TSVGImageWrapMode::iwTile: {
      // The tile counts must be numbers (not infinite or NaN) that an
      // integer holds.
      const double across = double(rw) / Width, down = double(rh) / Height;
      if (!(std::fabs(across) < MaxTileCount) || !(std::fabs(down) < MaxTileCount)) break;
      const int64_t columns = System::Trunc(across) + 1;
      const int64_t rows = System::Trunc(down) + 1;
      for (int64_t c = 0; c <= columns; ++c)
        for (int64_t r = 0; r <= rows; ++r) {
          TRectF tile = whole;
          tile.Offset(float(c) * Width, float(r) * Height);
          const TRectF visible = TRectF::Intersect(Rect, tile);
          Draw(TRectF(0, 0, visible.Width(), visible.Height()),
               TRectF(tile.Left, tile.Top, tile.Left + visible.Width(), tile.Top + visible.Height()));
        }
      break;
    }
    case TSVGImageWrapMode::iwCenter: {
      const float left = (rw - Width) / 2, top = (rh - Height) / 2;
      Draw(whole, TRectF(left, top, left + Width, top + Height));
      break;
    }
  }
}

}  // namespace KX_SVG_NAMESPACE
