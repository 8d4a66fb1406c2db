// Internal helpers of the text sections: what differs between the builds'
// canvases and paths (TextDraw_vcl.cpp, TextDraw_fmx.cpp, in this order).
#pragma once

#include "svg/KxSVGFaces.h"
#include "svg/types/KxSVGTypes.Paint.h"

namespace KX_SVG_NAMESPACE {

class TSVGCustomText;

// Appends the figures of Source to Dest.
void SVGAppendPath(TSVGPath* Dest, TSVGPath* Source);
// Fills Text in the canvas's font with the canvas's brush at Opacity, its
// line box's top-left corner at the origin of M (M becomes the canvas
// matrix while filling; the matrix is restored). The string format is a
// copy of the typographic format made for this call.
void SVGFillTextAt(TSVGCanvas* Canvas, const System::String& Text, const System::TMatrix& M, float Opacity);
// The face name Font uses.
System::String SVGFontFace(TSVGFontBase* Font);
// The font file's face of Font (its face name and style), or null when it
// cannot be read (TextLayout.cpp).
const Kx::TKxFace* SVGTextFace(TSVGFontBase* Font);
// The advance of a space in Face (the face Element's text is drawn with), in
// ems, or -1 where a space advances as a hyphen does: no face, or a face
// that stands in for the family Element names: one the document supplies a
// font for itself (font-face, not loaded) or one that is not installed
// (fontconfig gives another family's face). The stand-in's space says
// nothing of the named font's.
float SVGSpaceAdvance(TSVGCustomText* Element, const Kx::TKxFace* Face);
// The width and height of Text in the canvas's font.
System::TSizeF SVGTextExtent(TSVGCanvas* Canvas, const System::String& Text);
// Adds the bars of Font's decorations to Glyphs, the outline of one string
// added at its line top with its baseline at Baseline; TextHeight is the
// element's measured height (-1 when unmeasured). Returns how far the
// string is moved up to put it on its baseline.
float SVGAddDecorationBars(TSVGPath* Glyphs, TSVGFont* Font, float Baseline, float TextHeight);
// Whether text can be turned into outlines: always in the VCL build; in the
// FMX build not while the application draws with the GPU canvas, where text
// is filled as text and converts to no path.
bool SVGCanvasOutlinesText();
// The advance width of Text in the canvas's font, measured at a large size
// and scaled to the font's, so small text (often scaled up by a viewBox)
// keeps its proportions instead of whole-pixel advances (TextDraw.cpp).
float SVGTextAdvance(TSVGCanvas* Canvas, const System::String& Text);
// The height of a line of the canvas's font, measured the same way.
float SVGTextLineHeight(TSVGCanvas* Canvas);

}  // namespace KX_SVG_NAMESPACE
