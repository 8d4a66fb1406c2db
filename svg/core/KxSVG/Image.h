// Section of KxSVG.h: the image element, which shows a raster picture (from
// a data: URI or a file) or a rendered .svg file in its rectangle.
//
// Pictures are read when the element is loaded and whenever its reference
// changes, never while drawing. A relative file reference is read from the
// folder of the file the document was loaded from (a document read from a
// stream or a text reads only absolute file names), and a document with
// soRefuseFileReferences reads no file at all. A nested .svg picture is
// rendered through a temporary document, and so is a data: URI of media type
// image/svg+xml (base64 or percent-encoded); pictures nest at most
// SVGMaxImageNesting deep, a file that is already being rendered further out
// (the document's own file included) is not rendered again, one picture
// renders at most SVGMaxImageRenders pictures inside it in all, and the
// rendered bitmap is at most MAX_SVGIMAGE_SIZE pixels on either side. An
// SVG picture keeps its document: read, it is rendered at the size it takes
// in the image's rectangle; drawn, it is rendered again at the size it
// takes on the device (nothing is read while drawing).
#pragma once

#include <functional>
#include <memory>

#include "svg/core/KxSVG/Viewports.h"

namespace KX_SVG_NAMESPACE {

// The deepest nesting of .svg pictures inside one another (the document
// that names the outermost one not counted).
inline constexpr int SVGMaxImageNesting = 8;
// The most .svg pictures rendered inside one outermost picture, at every
// depth together: pictures that each name several of the next would
// otherwise multiply up to the nesting limit. Those past it stay empty.
inline constexpr int SVGMaxImageRenders = 64;

// image: a viewport that draws one picture into its x, y, width and height,
// placed by its preserveAspectRatio; it draws no children.
class KX_SVG_API TSVGImage : public TSVGCustomViewBox {
  KX_SVG_ELEMENT(TSVGImage, TSVGCustomViewBox, TSVGElementType::etImage)
public:
  // Aspect ratio xMidYMid, not sliced (the viewport's).
  explicit TSVGImage(TSVGDocument* AOwner);
  ~TSVGImage() override;

  // Reference (when not empty), which reloads the picture when read.
  static void DeclarePublished(System::TPublished<TSVGImage>& p);

  using TSVGCustomViewBox::Draw;
  using TSVGCustomViewBox::ElementAtPos;
  using TSVGCustomViewBox::GetBoundsRect;

  // --- Overrides ----------------------------------------------------------
  // The descriptive elements only.
  TSVGElementTypes ChildSVGTypes() const override;
  // Nothing unless ShouldDraw; inside a saved canvas state: overflow
  // clipping under the own transform, then the pipeline with the incoming
  // matrix (the picture is placed by DoInternalDraw, not by a view matrix).
  void Draw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect) override;
  // The picture into Align((0, 0, width, height)) at (x, y) under aMatrix,
  // at the absolute opacity times the fill opacity; with overflow hidden
  // (and soApplyClipping) only the part inside the element's rectangle.
  // False, nothing drawn, without a picture or without area; a picture the
  // graphics cannot draw draws nothing.
  bool DoInternalDraw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect) override;
  // The graphic element's rule (pointer events, visibility) with the
  // incoming matrix: the image has no view matrix of its own to map.
  TSVGGraphicElement* ElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TPointF& Pt,
                                   const System::TRectF& aRect, TSVGFindOptions Options) override;
  // The bounds are the image's shape.
  TSVGGraphicElement* DoInternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                             const System::TPointF& Pt, const System::TRectF& aRect,
                                             TSVGFindOptions Options) override;
  // The viewport's attributes, then xlink:href; then the picture is read.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // The viewport's attributes; preserveAspectRatio also without a viewBox
  // (when not empty); x, y, width, height (0 left out when compact); then
  // xlink:href as written.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  // To a picture control: a copy of the picture (none without one); then
  // the graphic element's rule.
  void AssignTo(System::TPersistent* Dest) override;
  // The viewport's hook; then the control takes the element's bounds in
  // whole pixels.
  void DoModifyControl(TSVGControl* Control, System::TMatrix& Matrix, System::TRectF& aRect,
                       const TSVGControlElementEvent& Callback) override;
  // From an image: the reference (not read again) and a copy of its
  // picture; then the viewport's rule.
  void AssignProperties(System::TPersistent* Source) override;
  // Inside one update: the viewport's Clear, no reference, no picture.
  void Clear() override;

  // --- New virtual slot ---------------------------------------------------
  // Reads the picture the reference names (see the section's head). Every
  // failure is swallowed: a data: URI that does not decode keeps the
  // picture held before; a file that is missing, refused or does not
  // decode leaves no picture.
  // A reference ending in ".svg" (exactly, in lower case) is rendered as a
  // document; any other file, ".SVG" included, is read as a raster picture.
  virtual void LoadImage();

  // Where the picture goes in aRect: aRect itself for preserveAspectRatio
  // none (or without a picture); else the picture scaled by the smaller
  // (meet) or larger (slice) ratio of aRect to its pixel size, aligned by
  // the x and y alignment. A sliced picture extends beyond aRect.
  System::TRectF Align(const System::TRectF& aRect);

  const System::String& GetReference() const { return FReference; }
  // A different reference is stored and read; then Change.
  void SetReference(const System::String& Value);
  // The picture (null when none); the element owns it.
  TSVGBitmap* GetBitmap() const { return FBitmap; }

private:
  // The picture of an SVG document rendered into FBitmap (made when
  // missing); FBitmap freed when there is nothing to render. Load reads the
  // document (a .svg file, or the text of a data: URI).
  void RenderPicture(const std::function<void(TSVGDocument*)>& Load);
  // Renders FSource into FBitmap at Width x Height pixels.
  void RenderSource(int32_t Width, int32_t Height);
  // Frees the picture and its source.
  void FreeBitmap();

  // The SVG document a picture was rendered from, kept so that drawing
  // renders it again at the size it takes on the device.
  struct TPictureSource;

  System::String FReference;
  TSVGBitmap* FBitmap = nullptr;  // owned
  std::unique_ptr<TPictureSource> FSource;
};

// ---------------------------------------------------------------------------
// The image element's picture helpers of each build (Image_vcl.cpp,
// Image_fmx.cpp, in this order).

// The size of Bitmap's picture in pixels; (0, 0) for none (no bitmap, or one
// the graphics hold no picture for).
KX_SVG_API System::TSize SVGBitmapSize(TSVGBitmap* Bitmap);
// Draws the whole of Bitmap onto the rectangle Dest mapped by aMatrix, at
// Opacity, showing only its part inside Visible (a part of Dest); returns
// False, with nothing drawn, when the graphics cannot draw it.
KX_SVG_API bool SVGDrawBitmapPart(TSVGCanvas* Canvas, TSVGBitmap* Bitmap, const System::TRectF& Dest,
                                  const System::TRectF& Visible, const System::TMatrix& aMatrix, float Opacity);
// Sizes Bitmap to Width x Height pixels, clears it transparent and draws
// Document with aMatrix into Target, with high-quality smoothing.
KX_SVG_API void SVGRenderDocument(TSVGDocument* Document, TSVGBitmap* Bitmap, int32_t Width, int32_t Height,
                                  const System::TMatrix& aMatrix, const System::TRectF& Target);

}  // namespace KX_SVG_NAMESPACE
