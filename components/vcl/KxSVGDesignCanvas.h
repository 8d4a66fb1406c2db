// A graphics-layer canvas that turns what it draws into SVG (the unit
// KxSVGDesignCanvas): every stroke, fill, text and image that reaches one of
// the canvas's Do... slots is drawn on the underlying surface while
// EnableDrawing and appended as an element to a document while EnableSVG.
//
// The document receives, after its defs element, one element per primitive
// in call order; a fill and a stroke of the same shape (same element type,
// matrix, opacity and geometry, the second paint not yet given) become one
// element. Gradient fills and strokes become gradients in the defs element
// with ids of letters and digits; images become image elements holding
// their pixels as a BMP data URI (without alpha).
//
// The canvas keeps only the last element between calls, and uses it only
// while it is still the document's last child, so a caller may clear or
// edit a document it gave. A canvas without a VCL canvas draws on a 1 x 1
// bitmap of its own (never shown) and records only.
#pragma once

#include "svg/KxSVGExport.h"

#include "graphics/KxGdiPlusGraphics.h"

namespace KxVcl {

// Elements of the VCL build of the element tree (KxSVG.h).
class TSVGDefs;
class TSVGElement;
class TSVGDocument;
class TSVGGraphicElement;
class TSVGImage;

class KX_SVG_API TSVGDesignCanvas : public Kx::TKxGPCanvas {
  KX_CLASS(TSVGDesignCanvas, Kx::TKxGPCanvas)
public:
  // Records into aSVG, or into a document of its own (freed with the
  // canvas) when aSVG is null; draws on aCanvas, or only records when it is
  // null. Create it with System::New: the defs element is made once the
  // canvas is whole.
  TSVGDesignCanvas(Vcl::TCanvas* aCanvas, TSVGDocument* aSVG);
  ~TSVGDesignCanvas() override;
  // The canvas's start-up (InitResources), then the brush, pen and font of
  // the VCL canvas, as a canvas over it takes them.
  void AfterConstruction() override;

  TSVGDocument* GetSVG() const { return FSVG; }
  bool GetEnableDrawing() const { return FEnableDrawing; }
  void SetEnableDrawing(bool Value) { FEnableDrawing = Value; }
  bool GetEnableSVG() const { return FEnableSVG; }
  void SetEnableSVG(bool Value) { FEnableSVG = Value; }

  // The surface cleared, then the document emptied (its defs element
  // included) and given a new, empty defs element.
  void Clear(Kx::TKxGPColor aColor) override;

  // The fill, stroke and font of Element become its own (no longer
  // inherited) copies of Brush, Pen and Font; a gradient brush or pen also
  // becomes a gradient in the defs element that the paint names.
  virtual void CreateSVGFont(TSVGGraphicElement* Element, Kx::TKxGPFont* Font);
  virtual void CreateSVGBrush(TSVGGraphicElement* Element, Kx::TKxGPBrush* Brush);
  virtual void CreateSVGPen(TSVGGraphicElement* Element, Kx::TKxGPPen* Pen);
  // A new image element (not appended; the caller owns it) showing Bitmap
  // at (X, Y, Width, Height), stretched, at Opacity.
  virtual TSVGImage* CreateSVGImage(Vcl::TBitmap* Bitmap, float X, float Y, float Width, float Height, float Opacity);

protected:
  // The canvas's own resources, then the defs element appended to the
  // document.
  void InitResources() override;

  void DoDrawImage(Kx::IKxGPImage* Image, float X, float Y, float Opacity) override;
  void DoDrawImage(Kx::IKxGPImage* Image, int32_t X, int32_t Y, float Opacity) override;
  void DoDrawImage(Kx::IKxGPImage* Image, const System::TRectF& R, float Opacity) override;
  void DoDrawImage(Kx::IKxGPImage* Image, const System::TRect& R, float Opacity) override;
  void DoDrawImage(Kx::IKxGPImage* Image, const Kx::TKxGPPoints& Points, float Opacity) override;
  void DoDrawImage(Kx::IKxGPImage* Image, const Kx::TCanvasPoints& Points, float Opacity) override;
  void DoDrawImage(Kx::IKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight, float SrcX,
                   float SrcY, float SrcWidth, float SrcHeight, Kx::TKxGPUnit SrcUnit,
                   Kx::TKxGPImageAttributes* ImageAttributes, Kx::ImageAbort Callback, void* CallbackData) override;
  void DoDrawImage(Kx::IKxGPImage* Image, int32_t DstX, int32_t DstY, int32_t DstWidth, int32_t DstHeight, int32_t SrcX,
                   int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, Kx::TKxGPUnit SrcUnit,
                   Kx::TKxGPImageAttributes* ImageAttributes, Kx::ImageAbort Callback, void* CallbackData) override;
  void DoDrawImage(Kx::IKxGPImage* Image, const Kx::TKxGPPoints& Points, float SrcX, float SrcY, float SrcWidth,
                   float SrcHeight, Kx::TKxGPUnit SrcUnit, Kx::TKxGPImageAttributes* ImageAttributes,
                   Kx::ImageAbort Callback, void* CallbackData) override;
  void DoDrawImage(Kx::IKxGPImage* Image, const Kx::TCanvasPoints& Points, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                   int32_t SrcHeight, Kx::TKxGPUnit SrcUnit, Kx::TKxGPImageAttributes* ImageAttributes,
                   Kx::ImageAbort Callback, void* CallbackData) override;
  void DoDrawImage(Kx::IKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight, float SrcX,
                   float SrcY, float SrcWidth, float SrcHeight, float Opacity, Kx::TKxGPUnit SrcUnit) override;
  void DoDrawImage(Kx::IKxGPImage* Image, int32_t DstX, int32_t DstY, int32_t DstWidth, int32_t DstHeight, int32_t SrcX,
                   int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, float Opacity, Kx::TKxGPUnit SrcUnit) override;
  void DoDrawImage(Kx::IKxGPImage* Image, const Kx::TKxGPPoints& Points, float SrcX, float SrcY, float SrcWidth,
                   float SrcHeight, float Opacity, Kx::TKxGPUnit SrcUnit) override;
  void DoDrawImage(Kx::IKxGPImage* Image, const Kx::TCanvasPoints& Points, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                   int32_t SrcHeight, float Opacity, Kx::TKxGPUnit SrcUnit) override;

  void DoDrawEllipse(const System::TRectF& R, float Opacity, Kx::TKxGPPen* Pen) override;
  void DoFillEllipse(const System::TRectF& R, float Opacity, Kx::TKxGPBrush* Brush) override;
  void DoDrawLine(const System::TPointF& P1, const System::TPointF& P2, float Opacity, Kx::TKxGPPen* Pen) override;
  void DoDrawPath(Kx::TKxGPPath* Path, float Opacity, Kx::TKxGPPen* Pen) override;
  void DoFillPath(Kx::TKxGPPath* Path, float Opacity, Kx::TKxGPBrush* Brush) override;
  void DoDrawRect(const System::TRectF& R, float Opacity, Kx::TKxGPPen* Pen) override;
  // Rounded: recorded once, as a path (a rect when it has no rounding).
  void DoDrawRect(const System::TRectF& R, float XRadius, float YRadius, Kx::TKxCorners Corners, float Opacity,
                  Kx::TKxGPPen* Pen, Kx::TKxCornerType CornerType) override;
  void DoFillRect(const System::TRectF& R, float Opacity, Kx::TKxGPBrush* Brush) override;
  void DoFillRoundRect(const System::TRectF& R, float XRadius, float YRadius, Kx::TKxCorners Corners, float Opacity,
                       Kx::TKxGPBrush* Brush, Kx::TKxCornerType CornerType) override;
  // A text element at the point of the layout rectangle that the string
  // format's alignments name, with the matching text-anchor.
  void DoFillText(const System::TRectF& R, const System::String& Text, Kx::TKxGPStringFormat* StringFormat,
                  Kx::TKxGPFont* Font, float Opacity) override;

private:
  class TRecordingPause;
  enum class TPaint { Fill, Stroke };

  // Runs Draw (the inherited method of a slot) when Condition holds; the
  // slots it reaches meanwhile draw but do not record.
  template <class F>
  void DrawThrough(bool Condition, F&& Draw);
  // Whether a primitive reaching a slot now is to be recorded: EnableSVG,
  // and not drawn on behalf of another slot that records it.
  bool Recording() const { return FEnableSVG && FPaused == 0; }
  // The element the primitive merges into: the last element recorded while
  // it is still the document's last child, of Type, with the canvas's
  // matrix, Opacity, no paint of kind Paint yet, and the same geometry
  // (Same(element)); null otherwise.
  template <class T, class F>
  T* MergeTarget(TPaint Paint, float Opacity, F&& Same) const;
  // Appends Element (freed when that fails) with the canvas's matrix and
  // Opacity; it becomes the merge candidate.
  void Append(TSVGGraphicElement* Element, float Opacity);
  // Records a stroke or fill of a shape: into the merge target, else as a
  // new element that SetUp gives its geometry.
  template <class T, class Same, class Setup>
  void RecordShape(TPaint Paint, float Opacity, Kx::TKxGPGraphicsObject* Tool, Same&& IsSame, Setup&& SetUp);
  // The paint of Element: Tool for Paint (the other paint none).
  void SetPaint(TSVGGraphicElement* Element, TPaint Paint, Kx::TKxGPGraphicsObject* Tool);
  void RecordPath(const Kx::TKxPathData* Data, TPaint Paint, float Opacity, Kx::TKxGPGraphicsObject* Tool);
  void RecordEllipse(const System::TRectF& R, TPaint Paint, float Opacity, Kx::TKxGPGraphicsObject* Tool);
  void RecordRect(const System::TRectF& R, TPaint Paint, float Opacity, Kx::TKxGPGraphicsObject* Tool);
  // The image (or its part Source) at Dest, as a new image element.
  void RecordImage(Kx::IKxGPImage* Image, const System::TRectF* Source, const System::TRectF& Dest, float Opacity);
  // RecordImage (while recording) of the source rectangle at the
  // destination rectangle.
  void RecordImagePart(Kx::IKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight, float SrcX,
                       float SrcY, float SrcWidth, float SrcHeight, float Opacity);
  // A gradient element in defs copied from Gradient, with a new id of
  // letters and digits.
  System::String AddGradient(Kx::TKxGPGradient* Gradient);
  // Appends a new defs element to the document.
  void AddDefs();

  TSVGDocument* FSVG = nullptr;
  // The defs element, kept by an element that listens to it: the caller
  // may free it, and a freed address may come back as another element's.
  System::TObjectPtr<TSVGElement> FDefs;
  bool FFreeSVG = false;
  // The element recorded last, kept alike.
  System::TObjectPtr<TSVGElement> FElement;
  bool FEnableDrawing = false;
  bool FEnableSVG = true;
  // The VCL canvas until AfterConstruction has taken its tools.
  Vcl::TCanvas* FTarget = nullptr;
  // The surface of a canvas made without a VCL canvas.
  System::TObjectPtr<Kx::TKxGPBitmap> FSurface;
  // Slots reached while another slot draws through its inherited method
  // draw as usual but record nothing: that slot records the primitive.
  int FPaused = 0;
};

}  // namespace KxVcl
