// Image wrap modes: how a rendered picture is fitted into a target rectangle,
// and the size at which a picture is rendered for a target.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/System.TypInfo.h"
#include "platform/rtl/System.Types.h"
#include "svg/KxSVGBinding.h"
#include "svg/KxSVGExport.h"

namespace KX_SVG_NAMESPACE {

// iwOriginal: at its own size from the origin, cut off at the target's edges;
// iwFit: as large as fits the target with its aspect ratio kept, centred;
// iwStretch: over the whole target; iwTile: repeated from the origin;
// iwCenter: at its own size, centred.
KX_ENUM(TSVGImageWrapMode, iwOriginal, iwFit, iwStretch, iwTile, iwCenter)

// The largest width or height, in pixels, that ScaleSize returns. Writable.
extern KX_SVG_API int32_t MAX_SVGIMAGE_SIZE;

// The size at which a picture of Width x Height is rendered for a target of
// BoundsWidth x BoundsHeight: fitted into the bounds with its aspect ratio
// kept (iwFit; small pictures grow, and a zero bounds side gives (0, 0)), the
// bounds (iwStretch, and every mode for a picture without area), or the
// picture's size times Scale (the other modes). A side above
// MAX_SVGIMAGE_SIZE is brought down to it, the other side in proportion.
KX_SVG_API System::TSizeF ScaleSize(float BoundsWidth, float BoundsHeight, float Width, float Height,
                                    TSVGImageWrapMode WrapMode, float Scale);

// Draws an already rendered bitmap into Rect (placed by the callers at the
// canvas origin) in the given mode and opacity. A bitmap without pixels (or
// none) draws nothing; so does a tiling target too large to count its tiles.
KX_SVG_API void DrawBitmapWrapped(TSVGCanvas* Canvas, TSVGBitmap* Bitmap, const System::TRectF& Rect,
                                  TSVGImageWrapMode WrapMode, float Opacity);

// One drawing of DrawBitmapWrapped: the part Source of the bitmap (in its
// pixels) stretched over Dest.
using TSVGWrappedImageDraw = std::function<void(const System::TRectF& Source, const System::TRectF& Dest)>;
// Calls Draw, in order, for every drawing that DrawBitmapWrapped makes of a
// bitmap of Width x Height pixels; shared by the builds, which differ only
// in how they draw. A tiled target gets one more column and row than it
// holds whole tiles, the ones outside the target with empty rectangles.
KX_SVG_API void WrappedImageParts(float Width, float Height, const System::TRectF& Rect, TSVGImageWrapMode WrapMode,
                                  const TSVGWrappedImageDraw& Draw);

}  // namespace KX_SVG_NAMESPACE
