// Selects the build of the SVG core that a source file is compiled for.
//
// The SVG value types and the element tree are compiled twice from the same
// sources: once against the graphics layer and the VCL substitute (namespace
// KxVcl), once against the FMX substitute with KX_FMX defined (namespace
// KxFmx). Core sources open `namespace KX_SVG_NAMESPACE` and use the aliases
// of the binding header; code that does not depend on the build lives in Kx.
#pragma once

#if defined(KX_FMX)
#include "svg/KxSVGBinding.Fmx.h"
#else
#include "svg/KxSVGBinding.Vcl.h"
#endif
#include "svg/KxSVGExport.h"

// ---------------------------------------------------------------------------
// Neutral drawing helpers: what the core asks of the build's canvas, path, pen
// and font, declared once for both builds. Each build's bodies are in
// KxSVGBinding_vcl.cpp and KxSVGBinding_fmx.cpp, in this order. Opacities run
// from 0 to 1; font sizes are em heights in pixels.

namespace KX_SVG_NAMESPACE {

// Fills Path, by its fill mode, with the canvas's brush at Opacity.
KX_SVG_API void SVGFillPath(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity);
// Fills a shape's Path as SVGFillPath does. In the FMX build, when the
// framework cannot make the canvas's gradient brush, the brush becomes solid
// in the colour of the gradient's first point and Path is filled once more
// (the canvas keeps that brush); a gradient without points fills nothing.
// Every other failure passes on.
KX_SVG_API void SVGFillShapePath(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity);
// Strokes Path with the canvas's pen at Opacity.
KX_SVG_API void SVGStrokePath(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity);
// Replaces Path by the outline of the area that Pen paints when it strokes
// Path: closed figures of lines, curves flattened within Flatness; the fill
// mode stays. A pen that paints nothing (kind none, or no positive finite
// width) leaves Path empty.
KX_SVG_API void SVGWidenPath(TSVGPath* Path, TSVGPenBase* Pen, float Flatness);
// Adds the outlines of Text in Font (family, style, size) to Path, on one
// line whose top-left corner is Origin, with no padding: the baseline lies
// SVGFontAscent(Font) below Origin. Empty text adds nothing.
KX_SVG_API void SVGTextToPath(TSVGPath* Path, const System::String& Text, const System::TPointF& Origin,
                              TSVGFontBase* Font);
// The distance in pixels from the top of a line of Font's text to its
// baseline: the size times the cell ascent over the em height of the font's
// family.
KX_SVG_API float SVGFontAscent(TSVGFontBase* Font);
// Whether P (in path coordinates) lies on the stroke that Pen draws along
// Path; false for a pen of kind none.
KX_SVG_API bool SVGIsPointOnStroke(TSVGPath* Path, TSVGPenBase* Pen, const System::TPointF& P);
// The rectangle of the canvas that drawing can reach (its clip bounds), in
// device pixels.
KX_SVG_API System::TRectF SVGCanvasBounds(TSVGCanvas* Canvas);
// A new bitmap of Width × Height pixels (each at least 1), the caller's;
// transparent, or the straight (not premultiplied) ARGB words of Pixels,
// row by row, when given.
KX_SVG_API TSVGBitmap* SVGNewBitmap(int32_t Width, int32_t Height, const uint32_t* Pixels = nullptr);
// A new bitmap of Width × Height pixels (each at least 1), the caller's, of
// the straight ARGB words of Pixels, row by row, for painting through an
// image brush only: the words may be converted in place and drawn from
// without a copy, so Pixels must outlive the bitmap, untouched meanwhile.
KX_SVG_API TSVGBitmap* SVGNewBitmapOver(int32_t Width, int32_t Height, uint32_t* Pixels);
// Every pixel of Bitmap with its alpha times Opacity (0 to 1).
KX_SVG_API void SVGScaleBitmapAlpha(TSVGBitmap* Bitmap, float Opacity);
// Fills Path (device coordinates), by its fill mode, with Image repeated
// without end: ImageToDevice maps the image's pixel space (pixel (i, j)
// covering (i, j) to (i + 1, j + 1)) onto the device.
KX_SVG_API void SVGFillPathWithImage(TSVGCanvas* Canvas, TSVGPath* Path, TSVGBitmap* Image,
                                     const System::TMatrix& ImageToDevice);
// Strokes Path with the canvas pen's geometry, painting Image placed as
// SVGFillPathWithImage places it.
KX_SVG_API void SVGStrokePathWithImage(TSVGCanvas* Canvas, TSVGPath* Path, TSVGBitmap* Image,
                                       const System::TMatrix& ImageToDevice);

}  // namespace KX_SVG_NAMESPACE
