// Internal helpers of the drawing road: what differs between the builds'
// canvases and paths (Draw_vcl.cpp, Draw_fmx.cpp, in this order).
#pragma once

#include <functional>

#include "svg/core/KxSVG/Element.h"

namespace KX_SVG_NAMESPACE {

// Marks a marker or paint server in use for its lifetime (also when an
// exception leaves), so that a reference back to it from its own content
// draws nothing instead of recursing.
class TSVGInUse {
public:
  explicit TSVGInUse(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TSVGInUse() { FFlag = false; }
  TSVGInUse(const TSVGInUse&) = delete;
  TSVGInUse& operator=(const TSVGInUse&) = delete;

private:
  bool& FFlag;
};

// One element drawn or hit-tested inside those under way on this thread,
// for the life of the object; Allowed() is False for one nested deeper
// than SVGMaxDrawNesting, which then draws and finds nothing.
class TSVGNestingScope {
public:
  TSVGNestingScope();
  ~TSVGNestingScope();
  TSVGNestingScope(const TSVGNestingScope&) = delete;
  TSVGNestingScope& operator=(const TSVGNestingScope&) = delete;

  bool Allowed() const;
};

// One draw of a document or one hit test, for the life of the object:
// inside the outermost such pass on a thread, use elements nested inside
// use elements share one budget of expansions, however many use elements
// name them.
class TSVGUsePass {
public:
  TSVGUsePass();
  ~TSVGUsePass();
  TSVGUsePass(const TSVGUsePass&) = delete;
  TSVGUsePass& operator=(const TSVGUsePass&) = delete;
};

// Saves the canvas's state (fill, stroke, font and, where the canvas has
// them, clip and rendering hints); the token goes to SVGRestoreCanvas.
System::TObject* SVGSaveCanvas(TSVGCanvas* Canvas);
// Restores and releases a token of SVGSaveCanvas; State becomes null.
// Nothing for null.
void SVGRestoreCanvas(TSVGCanvas* Canvas, System::TObject*& State);

// Saves the canvas's state (SVGSaveCanvas) for a scope and restores it when
// the scope is left. Every normal exit calls Restore(), which lets a failure
// to restore leave; when an exception leaves the scope, the destructor
// restores and drops what restoring raises then.
class TSVGCanvasStateScope {
public:
  explicit TSVGCanvasStateScope(TSVGCanvas* Canvas) : FCanvas(Canvas), FState(SVGSaveCanvas(Canvas)) {}
  ~TSVGCanvasStateScope() {
    try {
      SVGRestoreCanvas(FCanvas, FState);
    } catch (...) {
    }
  }
  TSVGCanvasStateScope(const TSVGCanvasStateScope&) = delete;
  TSVGCanvasStateScope& operator=(const TSVGCanvasStateScope&) = delete;

  void Restore() { SVGRestoreCanvas(FCanvas, FState); }

private:
  TSVGCanvas* FCanvas;
  System::TObject* FState;
};
// A new copy of Shape (the caller frees it) under the fill mode of Rule;
// frNone keeps Shape's mode.
TSVGPath* SVGNewDrawPath(TSVGPath* Shape, TSVGFillRule Rule);
// Whether Path has no points.
bool SVGIsPathEmpty(TSVGPath* Path);
// The line caps of Source into Dest.
void SVGCopyPenCaps(TSVGPenBase* Dest, const TSVGPenBase* Source);
// The face in use of Source (its resolved family name) into Dest, when it
// differs.
void SVGCopyFontFace(TSVGFontBase* Dest, const TSVGFontBase* Source);
// Fills a shape's Path: through Server when it paints (a gradient or
// pattern the fill names), else with the canvas brush (SVGFillShapePath).
// In the FMX build a server's fill that the framework refuses
// (EInvalidCallingConditions) is dropped, unless the canvas brush is a
// gradient, which then fills as SVGFillShapePath does; every other failure
// passes on.
void SVGFillShape(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity, const std::function<bool()>& Server);
// Strokes Path with the canvas pen; a path of zero extent (a lone point,
// "M5 5 L5 5") draws the dot or square of its round or square caps.
void SVGStrokeShape(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity);
// Fills Path, a stroke's outline in device space, by its fill mode with what
// the canvas pen paints (its colour), at Opacity.
void SVGFillWithPen(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity);
// A new pen (the caller's) with everything of Pen, and no canvas.
System::TObjectPtr<TSVGPenBase> SVGNewPenLike(TSVGPenBase* Pen);
// Whether Canvas smooths the edges of what it draws (the FMX canvas always
// does).
bool SVGCanvasAntialiases(TSVGCanvas* Canvas);
// The canvas's scene bracket around a whole drawing (FMX); nothing in the
// VCL build. SVGBeginScene answers whether the scene began: when it did
// not, nothing is drawn and SVGEndScene is not called.
bool SVGBeginScene(TSVGCanvas* Canvas);
void SVGEndScene(TSVGCanvas* Canvas);
// Intersects the canvas's clip with Rect mapped by aMatrix, then by the
// canvas's matrix; the clip stays until the caller restores the canvas's
// state, the matrix is the canvas's again afterwards. The FMX canvas clips
// to nothing.
void SVGClipToRect(TSVGCanvas* Canvas, const System::TRectF& Rect, const System::TMatrix& aMatrix);
// Whether SVGClipToRect(Canvas, Rect, aMatrix) would leave every pixel of
// the canvas as it is: nothing clips it yet and Rect, mapped by aMatrix
// (without turn or skew) onto the canvas's untransformed pixels, reaches at
// least a pixel beyond every side of it. The clip would still be there for
// clips combined with it later, which GDI+ may then draw otherwise. Always
// true for the FMX canvas, which clips to nothing.
bool SVGClipLeavesCanvas(TSVGCanvas* Canvas, const System::TRectF& Rect, const System::TMatrix& aMatrix);
// Smoothing, compositing quality and text rendering of Element on Canvas
// (the FMX canvas has none).
void SVGApplyRenderingHints(TSVGGraphicElement* Element, TSVGCanvas* Canvas);

// Dashes of Dashes (in pen widths, none negative) too short to draw, those
// of no length above all (SVGZeroDashLength), made as long as the canvas
// pen still draws: such a dash shows its round or square caps alone (a dot),
// turned along the line, and nothing with butt caps. The length comes off
// the longer neighbour, so the pattern keeps its period. A pattern without
// length is left as it is.
void SVGKeepZeroLengthDashes(std::vector<float>& Dashes);

// The outline of the stroke that DevicePen (a canvas pen set for aMatrix)
// draws along Shape, as SVG strokes: made in Shape's user space, where the
// pen is DevicePen's width and dashes undone by the scale aMatrix gives
// lengths, and then mapped by aMatrix into device space; a new path, the
// caller's, to fill by its (nonzero) fill mode. The stroke is made at least
// MinWidth device pixels wide in the direction aMatrix shrinks most. Null
// where aMatrix maps every direction alike (a scale, turn or mirror the same
// way round: the stroke of Shape mapped by it is that outline already), or
// maps everything onto a line or a point, or DevicePen has no width.
TSVGPath* SVGNewStrokeOutline(TSVGPath* Shape, const System::TMatrix& aMatrix, TSVGPenBase* DevicePen,
                              float MinWidth = 0);
// The largest and the smallest factors by which M stretches a length (its
// singular values); both 0 for a matrix that is not finite.
void SVGStretchRange(const System::TMatrix& M, double& Largest, double& Smallest);

// The width (Width true) or height of the viewport percentages of Element's
// lengths refer to, into Size; false when there is none.
bool SVGViewportSide(TSVGGraphicElement* Element, bool Width, float& Size);

// The element of Id in Owner's id table, else in the tables of the documents
// that enclose it (an svg nested in another refers to the whole file's ids);
// null when none has it.
TSVGElement* SVGFindReferenced(TSVGDocument* Owner, const System::String& Id);

// Fills (Stroke false) or strokes DevicePath, which aMatrix has mapped from
// Element's user space to the device, with the gradient or pattern URI names
// in Element's document, at Opacity; BBox is the element's bounding box, aRect
// the drawing's viewport. False, with nothing drawn, when URI names no paint
// server, or one that SVG ignores here (a pattern tile without area, a
// bounding-box gradient over a box without area): the caller paints the
// fallback, as the brush or pen says. With Gray a gradient paints in grey
// (the disabled look); a pattern keeps its colours.
bool SVGPaintWithServer(TSVGGraphicElement* Element, const System::String& URI, const System::TRectF& BBox,
                        TSVGPath* DevicePath, bool Stroke, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                        const System::TRectF& aRect, float Opacity, bool Gray = false);

}  // namespace KX_SVG_NAMESPACE
