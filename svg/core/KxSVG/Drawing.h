// Section of KxSVG.h: the drawing entry functions, which place an element by
// a wrap mode and draw it into a bitmap or a rectangle of a canvas.
#pragma once

#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/types/KxSVGUtils.Images.h"

namespace KX_SVG_NAMESPACE {

// Draws Element into the whole bitmap, (0, 0, width − 1, height − 1) as the
// target rectangle, stretched onto it (a document through its own view
// matrix); nothing for a null element or an empty bitmap. Clear first makes
// every pixel transparent. DrawInPlace draws an element of a document where
// it stands (its ancestors' transforms and clip paths applied).
#if defined(KX_FMX)
// The drawing is one scene of the bitmap's canvas; a canvas that cannot
// begin it leaves the bitmap untouched (not cleared either).
KX_SVG_API void DrawSVGToBitmap(TSVGBitmap* Bitmap, TSVGGraphicElement* Element, bool Clear, bool DrawInPlace);
#else
// The canvas draws with SmoothingMode.
KX_SVG_API void DrawSVGToBitmap(TSVGBitmap* Bitmap, TSVGGraphicElement* Element, Kx::TKxGPSmoothingMode SmoothingMode,
                                bool Clear, bool DrawInPlace);
#endif

// The most tiles DrawSVGWrapped lays with iwTile; past them (an element
// tiny beside the rectangle) the rest of the list is left out.
inline constexpr int SVGMaxWrapTiles = 4096;

// Draws Element into aRect of Canvas as WrapMode places it, its bounds
// scaled by Scale: iwOriginal at aRect's top-left corner in its own size,
// iwFit fitted into aRect with its aspect ratio (whole pixels), iwStretch
// onto aRect, iwTile in tiles laid from the canvas origin over aRect
// (columns outer, rows inner, at most SVGMaxWrapTiles of them),
// iwCenter centred in a rectangle of aRect's size at the origin. Nothing for
// a null element, empty bounds or a canvas that cannot begin a scene (FMX). The canvas state comes back on every exit.
KX_SVG_API void DrawSVGWrapped(TSVGCanvas* Canvas, TSVGGraphicElement* Element, const System::TRectF& aRect,
                               TSVGImageWrapMode WrapMode, float Scale, bool DrawInPlace);

// Where DrawSVGWrapped puts Element (for layout): aRect for a null element;
// the scaled bounds for empty bounds, iwOriginal, iwTile and unknown modes;
// otherwise the one placement rectangle of the mode.
KX_SVG_API System::TRectF GetWrapModeRect(TSVGGraphicElement* Element, const System::TRectF& aRect,
                                          TSVGImageWrapMode WrapMode, float Scale);

// The point a hit test of a picture placed at R (GetWrapModeRect) reads for
// P: P itself, or for iwTile P folded into the tile at R. False when R has
// no area: such a picture has no element anywhere and no tile to fold into.
KX_SVG_API bool WrapModeHitPoint(const System::TRectF& R, TSVGImageWrapMode WrapMode, System::TPointF& P);

}  // namespace KX_SVG_NAMESPACE
