// An FMX canvas that turns what it draws into SVG (the unit
// FMX.Kx.SVG.DesignCanvas): every rectangle, ellipse, line, path, polygon
// and bitmap that reaches one of the canvas's primitives is passed on to a
// wrapped FMX canvas while EnableDrawing and appended as an element to a
// document while EnableSVG.
//
// The document receives, after its defs element, one element per primitive
// in call order, with the canvas's matrix and the call's opacity; a fill and
// a stroke of the same shape (same element type, matrix, opacity and
// geometry, the second paint not yet given) become one element. Gradient
// fills and strokes become gradients in the defs element with ids of letters
// and digits, which the element's paint names; a bitmap becomes an image
// element that records where it was drawn (not its pixels). Text and
// clipping are not recorded.
//
// A recording starts with BeginScene, which empties the document; Clear and
// ClearRect empty it too. Whenever the document is emptied the canvas forgets
// the last element and gives the document a new, empty defs element. The
// canvas keeps only the last element between calls, and uses it only while
// it is still the document's last child, so a caller may clear or edit a
// document it gave.
//
// The wrapped canvas draws with its own matrix and clip: the design canvas
// passes on the primitives only, each once (a polygon as the path it
// becomes).
#pragma once

#include "svg/KxSVGExport.h"

#include <cstdint>

#include "platform/fmx/FMX.Graphics.h"

namespace KxFmx {

// Elements of the FMX build of the element tree (KxSVG.h).
class TSVGDefs;
class TSVGElement;
class TSVGDocument;
class TSVGGraphicElement;
class TSVGImage;

class KX_SVG_API TSVGDesignCanvas : public Fmx::TCanvas {
  KX_CLASS(TSVGDesignCanvas, Fmx::TCanvas)
public:
  // Records into aSVG, or into a document of its own (freed with the
  // canvas) when aSVG is null; passes the primitives on to aCanvas, or only
  // records when it is null. The document gets a new, empty defs element.
  TSVGDesignCanvas(Fmx::TCanvas* aCanvas, TSVGDocument* aSVG);
  ~TSVGDesignCanvas() override;

  // The wrapped canvas (null when there is none).
  Fmx::TCanvas* GetDrawCanvas() const { return FDrawCanvas; }
  TSVGDocument* GetSVG() const { return FSVG; }
  bool GetEnableDrawing() const { return FEnableDrawing; }
  // Without a wrapped canvas drawing stays off.
  void SetEnableDrawing(bool Value);
  bool GetEnableSVG() const { return FEnableSVG; }
  void SetEnableSVG(bool Value) { FEnableSVG = Value; }

  // The document emptied (its defs element included) and given a new, empty
  // defs element; the wrapped canvas is not cleared.
  void Clear(Fmx::TAlphaColor Color) override;
  // As Clear: the whole document, whatever the rectangle.
  void ClearRect(const System::TRectF& ARect, Fmx::TAlphaColor AColor = 0) override;

  // The fill, stroke and font of Element become its own (no longer
  // inherited) copies of Brush, Pen and Font; a gradient brush or stroke
  // also becomes a gradient in the defs element that the paint names.
  virtual void CreateSVGFont(TSVGGraphicElement* Element, const Fmx::TFont& Font);
  virtual void CreateSVGBrush(TSVGGraphicElement* Element, const Fmx::TBrush& Brush);
  virtual void CreateSVGPen(TSVGGraphicElement* Element, const Fmx::TStrokeBrush& Pen);
  // A new image element (not appended; the caller owns it) at (X, Y, Width,
  // Height), stretched (alignment none), at Opacity, its overflow visible,
  // under the canvas's matrix. Bitmap is not read.
  virtual TSVGImage* CreateSVGImage(const Fmx::TBitmap& Bitmap, float X, float Y, float Width, float Height,
                                    float Opacity);

protected:
  // The document emptied and given a new defs element; then the wrapped
  // canvas's scene begun with the same arguments while drawing. True.
  bool DoBeginScene(const Fmx::TClipRects* AClipRects, uintptr_t AContextHandle) override;
  void DoEndScene() override;
  // The design canvas serves no bitmap.
  uintptr_t DoInitializeBitmap(int32_t AWidth, int32_t AHeight, float AScale) override;
  void DoFinalizeBitmap(uintptr_t& ABitmapHandle) override;
  bool DoMapBitmap(uintptr_t ABitmapHandle, Fmx::TMapAccess AAccess, Fmx::TBitmapData& AData) override;
  void DoUnmapBitmap(uintptr_t ABitmapHandle, Fmx::TBitmapData& AData) override;

  void DoFillRect(const System::TRectF& ARect, float AOpacity, const Fmx::TBrush& ABrush) override;
  void DoFillPath(const Fmx::TPathData& APath, float AOpacity, const Fmx::TBrush& ABrush) override;
  void DoFillEllipse(const System::TRectF& ARect, float AOpacity, const Fmx::TBrush& ABrush) override;
  // False for no points; otherwise the closed polygon goes to DoFillPath
  // (which passes it on and records it) and the result is True.
  bool DoFillPolygon(const Fmx::TPolygon& Points, float AOpacity, const Fmx::TBrush& ABrush) override;
  void DoDrawBitmap(const Fmx::TBitmap& ABitmap, const System::TRectF& SrcRect, const System::TRectF& DstRect,
                    float AOpacity, bool HighSpeed) override;
  void DoDrawLine(const System::TPointF& APt1, const System::TPointF& APt2, float AOpacity,
                  const Fmx::TStrokeBrush& ABrush) override;
  void DoDrawRect(const System::TRectF& ARect, float AOpacity, const Fmx::TStrokeBrush& ABrush) override;
  // As DoFillPolygon, through DoDrawPath.
  bool DoDrawPolygon(const Fmx::TPolygon& Points, float AOpacity, const Fmx::TStrokeBrush& ABrush) override;
  void DoDrawPath(const Fmx::TPathData& APath, float AOpacity, const Fmx::TStrokeBrush& ABrush) override;
  void DoDrawEllipse(const System::TRectF& ARect, float AOpacity, const Fmx::TStrokeBrush& ABrush) override;

private:
  class TDrawCanvas;
  enum class TPaint { Fill, Stroke };

  // The element a primitive merges into: the last element recorded while
  // it is still the document's last child, of T's type, with the canvas's
  // matrix and Opacity, no paint of kind Paint yet (while the call paints
  // something), and the same geometry (Same(element)); null otherwise.
  template <class T, class F>
  T* MergeTarget(TPaint Paint, float Opacity, Fmx::TBrushKind Kind, F&& Same) const;
  // Appends Element (freed when that fails) with the canvas's matrix and
  // Opacity; it becomes the merge candidate.
  void Append(TSVGGraphicElement* Element, float Opacity);
  // Records a stroke or fill of a shape: into the merge target, else as a
  // new element that SetUp gives its geometry.
  template <class T, class Same, class Setup>
  void RecordShape(TPaint Paint, float Opacity, const Fmx::TBrush& Tool, Same&& IsSame, Setup&& SetUp);
  // The paint of Element: Tool for Paint (the other paint none).
  void SetPaint(TSVGGraphicElement* Element, TPaint Paint, const Fmx::TBrush& Tool);
  void RecordPath(const Fmx::TPathData& Path, TPaint Paint, float Opacity, const Fmx::TBrush& Tool);
  void RecordEllipse(const System::TRectF& R, TPaint Paint, float Opacity, const Fmx::TBrush& Tool);
  void RecordRect(const System::TRectF& R, TPaint Paint, float Opacity, const Fmx::TBrush& Tool);
  // A gradient element in defs copied from Gradient, with a new id of
  // letters and digits, which is returned.
  System::String AddGradient(const Fmx::TGradient& Gradient);
  // Forgets the last element, empties the document and appends a new defs
  // element.
  void ResetDocument();
  // Appends a new defs element to the document.
  void AddDefs();

  bool FEnableDrawing = false;
  bool FEnableSVG = true;
  // The defs element, kept by an element that listens to it: the caller
  // may free it, and a freed address may come back as another element's.
  System::TObjectPtr<TSVGElement> FDefs;
  bool FFreeSVG = false;
  // The element recorded last, kept alike.
  System::TObjectPtr<TSVGElement> FElement;
  Fmx::TCanvas* FDrawCanvas = nullptr;
  TSVGDocument* FSVG = nullptr;
};

}  // namespace KxFmx
