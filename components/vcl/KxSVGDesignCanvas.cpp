/*
 * Turns drawing calls into an SVG document. When it is given a VCL canvas it also draws them;
 * otherwise it draws onto a private 1 x 1 bitmap, with drawing mostly off. Each Do* override first
 * runs the inherited drawing inside DrawThrough, which raises a pause counter so that slots
 * reached from inside that drawing do not record as well, and then records one element if
 * Recording() allows. Shapes go through RecordShape, which may give an existing element of the
 * same geometry its second paint instead of adding a new one. Gradients become defs elements that
 * the paint refers to by URI, and images become data-URI image elements.
 */
#include "components/vcl/KxSVGDesignCanvas.h"

#include <cstddef>
#include <utility>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/rtl/System.NetEncoding.h"
#include "platform/rtl/System.SysUtils.h"
#include "svg/components/KxSVGDesignCanvas.Internal.h"
#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Image.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Path.h"

namespace KxVcl {

using namespace System;
using namespace Kx;

namespace {

// The prefix of an image element's reference: the pixels as a BMP file.
constexpr char16_t SBmpDataURI[] = u"data:image/bmp;base64,";

// A graphics-layer gradient in SVG terms, in fractions of the painted
// element's bounds. The graphics layer's radial gradient runs from the rim
// (offset 0) to the centre (1), SVG's from the centre to the rim: its stops
// are taken in reverse order, each at 1 - offset.
void CopyGradient(TSVGCustomGradient* Target, TKxGPGradient* Source, TSVGDocument* Owner) {
  // Bounding-box units make the vector and circle below fractions of the painted element's bounds.
  Target->SetBoundingBoxUnits(true);
  const bool radial = Source->GetStyle() == TKxGPGradientStyle::gsRadial;
  if (auto* linear = dynamic_cast<TSVGLinearGradient*>(Target)) {
    const TPointF start = Source->GetStartPosition()->GetPoint();
    const TPointF stop = Source->GetStopPosition()->GetPoint();
    // The SVG vector runs from the graphics gradient's start point to its stop point.
    linear->SetVector(start.X, start.Y, stop.X, stop.Y);
  } else if (auto* circle = dynamic_cast<TSVGRadialGradient*>(Target)) {
    TKxTransform* transform = Source->GetRadialTransform();
    // The circle's centre is the rotation centre and its focal point is the centre shifted by the
    // transform's position. Its radius is half the scale's X, so a scale of 1 gives a radius of
    // 0.5.
    const TPointF c = transform->GetRotationCenter()->GetPoint();
    const TPointF f = c + transform->GetPosition()->GetPoint();
    circle->SetCircle(c.X, c.Y, transform->GetScale()->GetPoint().X / 2, f.X, f.Y);
  }
  TKxGPGradientPoints* points = Source->GetPoints();
  const int count = points->Count();
  for (int i = 0; i < count; ++i) {
    // Example of the reversal for a radial gradient with offsets 0, 0.3 and 1: the loop takes them
    // in the order 1, 0.3, 0 and writes 0, 0.7, 1, so the offsets still rise.
    TKxGPGradientPoint* point = points->GetPoint(radial ? count - 1 - i : i);
    TObjectPtr<TSVGGradientStop> stop(NewElement<TSVGGradientStop>(Owner));
    stop->SetOffset(radial ? 1 - point->GetOffset() : point->GetOffset());
    // The stop's alpha as its stop-opacity, as the stop reads back.
    stop->SetStopColor(point->GetColor() | 0xFF000000u);
    stop->SetStopOpacity(AlphaOf(point->GetColor()));
    // The stop is released only after Add returns, so an exception in Add still frees it.
    Target->Add(stop.get());
    stop.release();
  }
}

}  // namespace

// Keeps the slots that a slot's inherited method reaches from recording.
class TSVGDesignCanvas::TRecordingPause {
public:
  // A counter rather than a flag, so nested pauses end only when the outermost one does.
  explicit TRecordingPause(TSVGDesignCanvas* Canvas) : FCanvas(Canvas) { ++FCanvas->FPaused; }
  ~TRecordingPause() { --FCanvas->FPaused; }
  // Not copyable, so no copy can lower the counter a second time.
  TRecordingPause(const TRecordingPause&) = delete;
  TRecordingPause& operator=(const TRecordingPause&) = delete;

private:
  TSVGDesignCanvas* FCanvas;
};

// When Condition is false nothing is drawn and no pause is set; the caller still decides whether
// to record.
template <class F>
void TSVGDesignCanvas::DrawThrough(bool Condition, F&& Draw) {
  if (!Condition) return;
  TRecordingPause pause(this);
  Draw();
}

// ---------------------------------------------------------------------------
// Construction and lifetime

TSVGDesignCanvas::TSVGDesignCanvas(Vcl::TCanvas* aCanvas, TSVGDocument* aSVG)
    : TKxGPCanvas(aCanvas ? aCanvas->GetHandle() : GdiPlus::HDC(nullptr)), FTarget(aCanvas) {
  // One keeper holds the defs element and the other the last appended element; Clear empties both.
  FDefs.reset(NewKeeper());
  FElement.reset(NewKeeper());
  // Without a VCL canvas the graphics goes over a bitmap of the canvas's
  // own: clearing and the image forms that always draw need a surface.
  if (!aCanvas) {
    // A 32-bit ARGB surface of 1 x 1 pixel is enough for the drawing calls that always run.
    FSurface = NewOwned<TKxGPBitmap>(1u, 1u, TKxGPPixelFormat::pf32bppARGB);
    FImage = static_cast<GdiPlus::GpImage*>(FSurface->GetHandle());
  }
  // The canvas frees the document only if it created it here.
  FFreeSVG = aSVG == nullptr;
  FSVG = aSVG ? aSVG : New<TSVGDocument>(nullptr);
  // Drawing is enabled only when there is a real VCL canvas to draw on.
  FEnableDrawing = aCanvas != nullptr;
}

TSVGDesignCanvas::~TSVGDesignCanvas() {
  // The graphics goes before the surface it draws on.
  if (FHandle) GdiPlus::GdipDeleteGraphics(std::exchange(FHandle, nullptr));
  // A document passed in by the caller stays with the caller.
  if (FFreeSVG) FreeAndNil(FSVG);
}

void TSVGDesignCanvas::AfterConstruction() {
  inherited::AfterConstruction();
  // FTarget is kept only until this point; exchanging it to null copies the brush, pen and font
  // from the VCL canvas exactly once.
  if (Vcl::TCanvas* canvas = std::exchange(FTarget, nullptr)) {
    GetBrush()->Assign(canvas->GetBrush());
    GetPen()->Assign(canvas->GetPen());
    GetFont()->Assign(canvas->GetFont());
  }
}

void TSVGDesignCanvas::InitResources() {
  inherited::InitResources();
  // Defs are added after the inherited resources are set up, so every new canvas starts with a
  // defs element.
  AddDefs();
}

void TSVGDesignCanvas::AddDefs() { AppendDefs(FSVG, FDefs.get()); }

void TSVGDesignCanvas::Clear(TKxGPColor aColor) {
  inherited::Clear(aColor);
  // The keepers are emptied before the document frees its children, then a fresh defs element is
  // added.
  Keep(FElement.get(), nullptr);
  Keep(FDefs.get(), nullptr);
  FSVG->Clear();
  AddDefs();
}

// ---------------------------------------------------------------------------
// Elements

void TSVGDesignCanvas::Append(TSVGGraphicElement* Element, float Opacity) {
  // The element takes the current matrix and the opacity of the call.
  AppendRecorded(FSVG, FElement.get(), Element, GetMatrix(), Opacity);
}

template <class T, class F>
T* TSVGDesignCanvas::MergeTarget(TPaint Paint, float Opacity, F&& Same) const {
  // Gives back an element of type T only when MergeCandidate finds one for this paint, matrix and
  // opacity and Same confirms that the geometry matches; otherwise it gives back null.
  T* element = MergeCandidate<T>(FSVG, FElement.get(), Paint == TPaint::Stroke, GetMatrix(), Opacity);
  return element && Same(element) ? element : nullptr;
}

void TSVGDesignCanvas::SetPaint(TSVGGraphicElement* Element, TPaint Paint, TKxGPGraphicsObject* Tool) {
  // A new element paints only what the call drew: a stroke clears the fill, and a fill clears the
  // stroke.
  if (Paint == TPaint::Stroke) {
    CreateSVGPen(Element, static_cast<TKxGPPen*>(Tool));
    Element->GetBrush()->SetKind(TKxGPBrushKind::bkNone);
  } else {
    CreateSVGBrush(Element, static_cast<TKxGPBrush*>(Tool));
    Element->GetPen()->SetKind(TKxGPBrushKind::bkNone);
  }
}

template <class T, class Same, class Setup>
void TSVGDesignCanvas::RecordShape(TPaint Paint, float Opacity, TKxGPGraphicsObject* Tool, Same&& IsSame,
                                   Setup&& SetUp) {
  // When a matching element exists, only this paint is added to it. For example, FillRect(R)
  // followed by DrawRect(R) under the same matrix and opacity can give one rect with both fill and
  // stroke.
  if (T* target = MergeTarget<T>(Paint, Opacity, IsSame)) {
    if (Paint == TPaint::Stroke)
      CreateSVGPen(target, static_cast<TKxGPPen*>(Tool));
    else
      CreateSVGBrush(target, static_cast<TKxGPBrush*>(Tool));
    return;
  }
  // Otherwise a new element gets its geometry and this single paint, and is appended.
  TObjectPtr<T> element(NewElement<T>(FSVG));
  SetUp(element.get());
  SetPaint(element.get(), Paint, Tool);
  Append(element.release(), Opacity);
}

void TSVGDesignCanvas::RecordPath(const TKxPathData* Data, TPaint Paint, float Opacity, TKxGPGraphicsObject* Tool) {
  // Paths merge only when their data is equal; the data is copied into a new path element.
  RecordShape<TSVGPathElement>(
      Paint, Opacity, Tool, [&](TSVGPathElement* e) { return e->GetData()->Equals(Data); },
      [&](TSVGPathElement* e) { e->GetData()->Assign(const_cast<TKxPathData*>(Data)); });
}

void TSVGDesignCanvas::RecordEllipse(const TRectF& R, TPaint Paint, float Opacity, TKxGPGraphicsObject* Tool) {
  RecordShape<TSVGEllipse>(
      Paint, Opacity, Tool, [&](TSVGEllipse* e) { return IsEllipseRect(e, R); },
      [&](TSVGEllipse* e) { SetEllipseRect(e, R); });
}

void TSVGDesignCanvas::RecordRect(const TRectF& R, TPaint Paint, float Opacity, TKxGPGraphicsObject* Tool) {
  RecordShape<TSVGRectangle>(
      Paint, Opacity, Tool, [&](TSVGRectangle* e) { return e->GetBoundsRect() == R; },
      [&](TSVGRectangle* e) { e->SetBoundsRect(R); });
}

// ---------------------------------------------------------------------------
// Paint

void TSVGDesignCanvas::CreateSVGFont(TSVGGraphicElement* Element, TKxGPFont* Font) {
  // The font style properties are removed from the inherited set, so the element's own font
  // applies.
  Element->GetInherits()->SetValue(Element->GetInheritsValue() - SVGFontStyleProperties);
  Element->GetFont()->Assign(Font);
}

String TSVGDesignCanvas::AddGradient(TKxGPGradient* Gradient) {
  TObjectPtr<TSVGCustomGradient> element(NewGradient(FSVG, Gradient->GetStyle() == TKxGPGradientStyle::gsRadial));
  CopyGradient(element.get(), Gradient, FSVG);
  // AddToDefs returns the reference that the brush or pen then uses as its URI.
  return AddToDefs(FSVG, FDefs.get(), std::move(element));
}

void TSVGDesignCanvas::CreateSVGBrush(TSVGGraphicElement* Element, TKxGPBrush* Brush) {
  Element->GetInherits()->SetValue(Element->GetInheritsValue() - SVGPaintingStyleProperties);
  TSVGBrush* brush = Element->GetBrush();
  brush->Assign(Brush);
  // The colour's alpha becomes the paint's opacity.
  AlphaToOpacity(brush);
  if (Brush->GetKind() == TKxGPBrushKind::bkGradient) brush->SetURI(AddGradient(Brush->GetGradient()));
}

void TSVGDesignCanvas::CreateSVGPen(TSVGGraphicElement* Element, TKxGPPen* Pen) {
  Element->GetInherits()->SetValue(Element->GetInheritsValue() - SVGPaintingStyleProperties);
  TSVGPen* pen = Element->GetPen();
  pen->Assign(Pen);
  AlphaToOpacity(pen);
  // A pen's gradient is read from its brush.
  if (Pen->GetKind() == TKxGPBrushKind::bkGradient) pen->SetURI(AddGradient(Pen->GetBrush()->GetGradient()));
}

TSVGImage* TSVGDesignCanvas::CreateSVGImage(Vcl::TBitmap* Bitmap, float X, float Y, float Width, float Height,
                                            float Opacity) {
  TObjectPtr<TSVGImage> image(NewElement<TSVGImage>(FSVG));
  image->SetMatrix(GetMatrix());
  // In BMP file format, through the graphics layer's BMP encoder (the VCL
  // bitmap itself writes PNG).
  TMemoryStream stream;
  {
    TObjectPtr<TKxGPBitmap> bmp(New<TKxGPBitmap>());
    bmp->LoadFromBitmap(Bitmap);
    bmp->SaveToStream(&stream, TKxGPImage::GetCodec(0).Clsid);
  }
  image->SetReference(SBmpDataURI +
                      TBase64Encoding(0).EncodeBytesToString(stream.Memory(), std::size_t(stream.GetSize())));
  image->SetX(X);
  image->SetY(Y);
  image->SetWidth(Width);
  image->SetHeight(Height);
  // With no alignment, the bitmap fills exactly the given width and height.
  image->GetAspectRatio()->SetAlign(TSVGAlign::saNone);
  image->SetOpacity(Opacity);
  image->SetOverflow(true);
  return image.release();
}

void TSVGDesignCanvas::RecordImage(IKxGPImage* Image, const TRectF* Source, const TRectF& Dest, float Opacity) {
  // A null image records nothing.
  if (!Image) return;
  TObjectPtr<TSVGImage> image;
  {
    // With a source rectangle only that part is copied into the bitmap; the bitmap is freed as
    // soon as the image element is built.
    TObjectPtr<Vcl::TBitmap> bitmap(Source ? Image->CreateBitmap(*Source) : Image->CreateBitmap());
    image.reset(CreateSVGImage(bitmap.get(), Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Opacity));
  }
  AppendKept(FSVG, FElement.get(), std::move(image));
}

// ---------------------------------------------------------------------------
// Images

namespace {

TRectF ImageAt(IKxGPImage* Image, float X, float Y) {
  // The image at its natural size with its corner at X, Y; a null image gives an empty rectangle.
  return Image ? TRectF(X, Y, X + float(Image->GetWidth()), Y + float(Image->GetHeight())) : TRectF();
}

}  // namespace

void TSVGDesignCanvas::RecordImagePart(IKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight,
                                       float SrcX, float SrcY, float SrcWidth, float SrcHeight, float Opacity) {
  // Checked here so that the forms that use image attributes record only when recording is
  // allowed.
  if (!Recording()) return;
  const TRectF source(SrcX, SrcY, SrcX + SrcWidth, SrcY + SrcHeight);
  RecordImage(Image, &source, TRectF(DstX, DstY, DstX + DstWidth, DstY + DstHeight), Opacity);
}

// Destination rectangles and points: the whole image (or the part of it a
// source rectangle names) at the destination, at the opacity of the call
// (1 for the forms with image attributes).
void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, float X, float Y, float Opacity) {
  // Drawn only while drawing is enabled, then recorded at the image's natural size.
  DrawThrough(FEnableDrawing, [&] { inherited::DoDrawImage(Image, X, Y, Opacity); });
  if (Recording()) RecordImage(Image, nullptr, ImageAt(Image, X, Y), Opacity);
}

void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, int32_t X, int32_t Y, float Opacity) {
  DrawThrough(FEnableDrawing, [&] { inherited::DoDrawImage(Image, X, Y, Opacity); });
  if (Recording()) RecordImage(Image, nullptr, ImageAt(Image, float(X), float(Y)), Opacity);
}

void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, const TRectF& R, float Opacity) {
  DrawThrough(FEnableDrawing, [&] { inherited::DoDrawImage(Image, R, Opacity); });
  // The image is recorded stretched to R.
  if (Recording()) RecordImage(Image, nullptr, R, Opacity);
}

void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, const TRect& R, float Opacity) {
  DrawThrough(FEnableDrawing, [&] { inherited::DoDrawImage(Image, R, Opacity); });
  if (Recording()) RecordImage(Image, nullptr, RectF(R), Opacity);
}

// Destination points are never recorded. The two forms without a source
// rectangle draw whatever EnableDrawing says; the others while it is True.
void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, const TKxGPPoints& Points, float Opacity) {
  // These forms draw even when drawing is disabled, under a pause, and never record.
  DrawThrough(true, [&] { inherited::DoDrawImage(Image, Points, Opacity); });
}

void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, const TCanvasPoints& Points, float Opacity) {
  DrawThrough(true, [&] { inherited::DoDrawImage(Image, Points, Opacity); });
}

void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight,
                                   float SrcX, float SrcY, float SrcWidth, float SrcHeight, TKxGPUnit SrcUnit,
                                   TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData) {
  DrawThrough(FEnableDrawing, [&] {
    inherited::DoDrawImage(Image, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit,
                           ImageAttributes, Callback, CallbackData);
  });
  // These forms record at opacity 1, whatever the image attributes say.
  RecordImagePart(Image, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, 1);
}

void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, int32_t DstX, int32_t DstY, int32_t DstWidth, int32_t DstHeight,
                                   int32_t SrcX, int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, TKxGPUnit SrcUnit,
                                   TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData) {
  DrawThrough(FEnableDrawing, [&] {
    inherited::DoDrawImage(Image, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit,
                           ImageAttributes, Callback, CallbackData);
  });
  RecordImagePart(Image, float(DstX), float(DstY), float(DstWidth), float(DstHeight), float(SrcX), float(SrcY),
                  float(SrcWidth), float(SrcHeight), 1);
}

void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, const TKxGPPoints& Points, float SrcX, float SrcY, float SrcWidth,
                                   float SrcHeight, TKxGPUnit SrcUnit, TKxGPImageAttributes* ImageAttributes,
                                   ImageAbort Callback, void* CallbackData) {
  // Drawn under a pause while drawing is enabled, but never recorded.
  DrawThrough(FEnableDrawing, [&] {
    inherited::DoDrawImage(Image, Points, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit, ImageAttributes, Callback,
                           CallbackData);
  });
}

void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, const TCanvasPoints& Points, int32_t SrcX, int32_t SrcY,
                                   int32_t SrcWidth, int32_t SrcHeight, TKxGPUnit SrcUnit,
                                   TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData) {
  DrawThrough(FEnableDrawing, [&] {
    inherited::DoDrawImage(Image, Points, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit, ImageAttributes, Callback,
                           CallbackData);
  });
}

void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight,
                                   float SrcX, float SrcY, float SrcWidth, float SrcHeight, float Opacity,
                                   TKxGPUnit SrcUnit) {
  DrawThrough(FEnableDrawing, [&] {
    inherited::DoDrawImage(Image, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, Opacity, SrcUnit);
  });
  // The opacity forms record at the opacity of the call.
  RecordImagePart(Image, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, Opacity);
}

void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, int32_t DstX, int32_t DstY, int32_t DstWidth, int32_t DstHeight,
                                   int32_t SrcX, int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, float Opacity,
                                   TKxGPUnit SrcUnit) {
  DrawThrough(FEnableDrawing, [&] {
    inherited::DoDrawImage(Image, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, Opacity, SrcUnit);
  });
  RecordImagePart(Image, float(DstX), float(DstY), float(DstWidth), float(DstHeight), float(SrcX), float(SrcY),
                  float(SrcWidth), float(SrcHeight), Opacity);
}

void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, const TKxGPPoints& Points, float SrcX, float SrcY, float SrcWidth,
                                   float SrcHeight, float Opacity, TKxGPUnit SrcUnit) {
  DrawThrough(FEnableDrawing,
              [&] { inherited::DoDrawImage(Image, Points, SrcX, SrcY, SrcWidth, SrcHeight, Opacity, SrcUnit); });
}

void TSVGDesignCanvas::DoDrawImage(IKxGPImage* Image, const TCanvasPoints& Points, int32_t SrcX, int32_t SrcY,
                                   int32_t SrcWidth, int32_t SrcHeight, float Opacity, TKxGPUnit SrcUnit) {
  DrawThrough(FEnableDrawing,
              [&] { inherited::DoDrawImage(Image, Points, SrcX, SrcY, SrcWidth, SrcHeight, Opacity, SrcUnit); });
}

// ---------------------------------------------------------------------------
// Strokes and fills

void TSVGDesignCanvas::DoDrawEllipse(const TRectF& R, float Opacity, TKxGPPen* Pen) {
  DrawThrough(FEnableDrawing, [&] { inherited::DoDrawEllipse(R, Opacity, Pen); });
  // Recorded as an ellipse outline, which can merge with a fill of the same rectangle.
  if (Recording()) RecordEllipse(R, TPaint::Stroke, Opacity, Pen);
}

void TSVGDesignCanvas::DoFillEllipse(const TRectF& R, float Opacity, TKxGPBrush* Brush) {
  DrawThrough(FEnableDrawing, [&] { inherited::DoFillEllipse(R, Opacity, Brush); });
  if (Recording()) RecordEllipse(R, TPaint::Fill, Opacity, Brush);
}

void TSVGDesignCanvas::DoDrawLine(const TPointF& P1, const TPointF& P2, float Opacity, TKxGPPen* Pen) {
  DrawThrough(FEnableDrawing, [&] { inherited::DoDrawLine(P1, P2, Opacity, Pen); });
  // Lines are never merged: each call appends a new line element.
  if (!Recording()) return;
  TObjectPtr<TSVGLine> line(NewElement<TSVGLine>(FSVG));
  line->GetStartX()->SetValue(P1.X);
  line->GetStartY()->SetValue(P1.Y);
  line->GetEndX()->SetValue(P2.X);
  line->GetEndY()->SetValue(P2.Y);
  SetPaint(line.get(), TPaint::Stroke, Pen);
  Append(line.release(), Opacity);
}

void TSVGDesignCanvas::DoDrawPath(TKxGPPath* Path, float Opacity, TKxGPPen* Pen) {
  DrawThrough(FEnableDrawing, [&] { inherited::DoDrawPath(Path, Opacity, Pen); });
  if (!Recording()) return;
  // The graphics path is copied into path data so that it can be compared and stored.
  TKxPathData data;
  data.Assign(Path);
  RecordPath(&data, TPaint::Stroke, Opacity, Pen);
}

void TSVGDesignCanvas::DoFillPath(TKxGPPath* Path, float Opacity, TKxGPBrush* Brush) {
  DrawThrough(FEnableDrawing, [&] { inherited::DoFillPath(Path, Opacity, Brush); });
  if (!Recording()) return;
  TKxPathData data;
  data.Assign(Path);
  RecordPath(&data, TPaint::Fill, Opacity, Brush);
}

void TSVGDesignCanvas::DoDrawRect(const TRectF& R, float Opacity, TKxGPPen* Pen) {
  // The inherited stroke prepares the pen it is given for the opacity (its
  // colour's alpha scaled): below 1 it gets a copy, so that the recorded
  // pen is the one the caller asked for.
  DrawThrough(FEnableDrawing, [&] {
    TObjectPtr<TKxGPPen> copy(Opacity < 1 ? static_cast<TKxGPPen*>(Pen->Clone()) : nullptr);
    inherited::DoDrawRect(R, Opacity, copy ? copy.get() : Pen);
  });
  // The caller's own pen is recorded, not the copy made for drawing.
  if (Recording()) RecordRect(R, TPaint::Stroke, Opacity, Pen);
}

void TSVGDesignCanvas::DoDrawRect(const TRectF& R, float XRadius, float YRadius, TKxCorners Corners, float Opacity,
                                  TKxGPPen* Pen, TKxCornerType CornerType) {
  // A rectangle of zero width or height is neither drawn nor recorded.
  if (R.Width() == 0 || R.Height() == 0) return;
  // Without rounding the inherited method strokes through the plain slot,
  // which records a rect.
  if ((XRadius == 0 && YRadius == 0) || Corners.Empty())
    return inherited::DoDrawRect(R, XRadius, YRadius, Corners, Opacity, Pen, CornerType);
  // The rounded outline is drawn under a pause, so the slots it reaches do not record it as well.
  DrawThrough(FEnableDrawing, [&] { inherited::DoDrawRect(R, XRadius, YRadius, Corners, Opacity, Pen, CornerType); });
  if (!Recording()) return;
  TKxPathData data;
  // A rounded rectangle is recorded as a path built from the same radii, corners and corner type.
  data.AddRectangle(R, XRadius, YRadius, Corners, CornerType);
  RecordPath(&data, TPaint::Stroke, Opacity, Pen);
}

void TSVGDesignCanvas::DoFillRect(const TRectF& R, float Opacity, TKxGPBrush* Brush) {
  DrawThrough(FEnableDrawing, [&] { inherited::DoFillRect(R, Opacity, Brush); });
  if (Recording()) RecordRect(R, TPaint::Fill, Opacity, Brush);
}

void TSVGDesignCanvas::DoFillRoundRect(const TRectF& R, float XRadius, float YRadius, TKxCorners Corners, float Opacity,
                                       TKxGPBrush* Brush, TKxCornerType CornerType) {
  // A rectangle of zero width or height is neither filled nor recorded.
  if (R.Width() == 0 || R.Height() == 0) return;
  DrawThrough(FEnableDrawing,
              [&] { inherited::DoFillRoundRect(R, XRadius, YRadius, Corners, Opacity, Brush, CornerType); });
  if (!Recording()) return;
  TKxPathData data;
  data.AddRectangle(R, XRadius, YRadius, Corners, CornerType);
  RecordPath(&data, TPaint::Fill, Opacity, Brush);
}

// ---------------------------------------------------------------------------
// Text

void TSVGDesignCanvas::DoFillText(const TRectF& R, const String& Text, TKxGPStringFormat* StringFormat, TKxGPFont* Font,
                                  float Opacity) {
  DrawThrough(FEnableDrawing, [&] { inherited::DoFillText(R, Text, StringFormat, Font, Opacity); });
  if (!Recording()) return;
  const TRectF r = FixRect(R);
  // With no string format, the text is aligned at the leading edge in both directions.
  const TKxGPStringAlignment align = StringFormat ? StringFormat->GetAlign() : TKxGPStringAlignment::saLeading;
  const TKxGPStringAlignment lineAlign = StringFormat ? StringFormat->GetLineAlign() : TKxGPStringAlignment::saLeading;
  float x = r.Left, y = r.Top;
  TSVGTextAlign anchor = TSVGTextAlign::staLeading;
  // Example: for R = (10, 20, 110, 60) with centred alignment and trailing line alignment, x = 60
  // with a centred anchor and y = 60.
  if (align == TKxGPStringAlignment::saCenter) {
    x = r.Left + r.Width() / 2;
    anchor = TSVGTextAlign::staCenter;
  } else if (align == TKxGPStringAlignment::saTrailing) {
    x = r.Right;
    anchor = TSVGTextAlign::staTrailing;
  }
  if (lineAlign == TKxGPStringAlignment::saCenter)
    y = r.Top + r.Height() / 2;
  else if (lineAlign == TKxGPStringAlignment::saTrailing)
    y = r.Bottom;

  TObjectPtr<TSVGText> text(NewElement<TSVGText>(FSVG));
  text->SetText(Text);
  CreateSVGFont(text.get(), Font);
  text->SetTextAlign(anchor);
  // Written as a Single widened to a double, with up to 15 digits.
  text->SetXStr(FloatToStr(double(x), USFormatSettings));
  text->SetYStr(FloatToStr(double(y), USFormatSettings));
  // The text is filled with the font's brush; the font sets no stroke.
  SetPaint(text.get(), TPaint::Fill, Font->GetBrush());
  Append(text.release(), Opacity);
}

}  // namespace KxVcl
