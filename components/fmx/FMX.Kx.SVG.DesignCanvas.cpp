/*
 * Implements a canvas that forwards each primitive to a wrapped FMX canvas while drawing is
 * enabled, and records that primitive as an SVG element in a document while FEnableSVG is set. The
 * document is either the caller's or one the canvas creates and frees. Every scene start and every
 * clear empties it down to a fresh defs element. A fill and a stroke of the same shape can merge
 * into one element; gradient paints go into the defs and are referenced by URI, and polygons are
 * recorded as paths.
 */
#include "components/fmx/FMX.Kx.SVG.DesignCanvas.h"

#include <cstddef>
#include <utility>

#include "platform/rtl/System.SysUtils.h"
#include "svg/components/KxSVGDesignCanvas.Internal.h"
#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Image.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Path.h"

namespace KxFmx {

using namespace System;
using Fmx::TBrush;
using Fmx::TBrushKind;
using Fmx::TStrokeBrush;

// The primitives of any canvas, which are protected: a class derived from
// the framework canvas may name them through its own class, and so call
// them on the wrapped canvas. Never made.
class TSVGDesignCanvas::TDrawCanvas : public Fmx::TCanvas {
public:
  // Used only to name the protected primitives; never instantiated.
  TDrawCanvas() = delete;

  // &TDrawCanvas::DoBeginScene names a member declared in Fmx::TCanvas, so it applies to any
  // canvas through ->*, and being virtual it dispatches to C's own override.
  static bool BeginScene(Fmx::TCanvas* C, const Fmx::TClipRects* R, uintptr_t H) {
    return (C->*&TDrawCanvas::DoBeginScene)(R, H);
  }
  static void EndScene(Fmx::TCanvas* C) { (C->*&TDrawCanvas::DoEndScene)(); }
  static void FillRect(Fmx::TCanvas* C, const TRectF& R, float O, const TBrush& B) {
    (C->*&TDrawCanvas::DoFillRect)(R, O, B);
  }
  static void FillPath(Fmx::TCanvas* C, const Fmx::TPathData& P, float O, const TBrush& B) {
    (C->*&TDrawCanvas::DoFillPath)(P, O, B);
  }
  static void FillEllipse(Fmx::TCanvas* C, const TRectF& R, float O, const TBrush& B) {
    (C->*&TDrawCanvas::DoFillEllipse)(R, O, B);
  }
  static void DrawBitmap(Fmx::TCanvas* C, const Fmx::TBitmap& Bitmap, const TRectF& S, const TRectF& D, float O,
                         bool H) {
    (C->*&TDrawCanvas::DoDrawBitmap)(Bitmap, S, D, O, H);
  }
  static void DrawLine(Fmx::TCanvas* C, const TPointF& P1, const TPointF& P2, float O, const TStrokeBrush& B) {
    (C->*&TDrawCanvas::DoDrawLine)(P1, P2, O, B);
  }
  static void DrawRect(Fmx::TCanvas* C, const TRectF& R, float O, const TStrokeBrush& B) {
    (C->*&TDrawCanvas::DoDrawRect)(R, O, B);
  }
  static void DrawPath(Fmx::TCanvas* C, const Fmx::TPathData& P, float O, const TStrokeBrush& B) {
    (C->*&TDrawCanvas::DoDrawPath)(P, O, B);
  }
  static void DrawEllipse(Fmx::TCanvas* C, const TRectF& R, float O, const TStrokeBrush& B) {
    (C->*&TDrawCanvas::DoDrawEllipse)(R, O, B);
  }
};

namespace {

// An FMX gradient in SVG terms, in fractions of the painted element's
// bounds: a linear one along its start and stop positions, a radial one
// from the centre of the bounds to the ellipse inscribed in them; each
// stop's alpha becomes its stop-opacity, which the writer keeps.
void CopyGradient(TSVGCustomGradient* Target, const Fmx::TGradient& Source, TSVGDocument* Owner) {
  Target->SetBoundingBoxUnits(true);
  if (auto* linear = dynamic_cast<TSVGLinearGradient*>(Target)) {
    const TPointF start = Source.GetStartPosition(), stop = Source.GetStopPosition();
    linear->SetVector(start.X, start.Y, stop.X, stop.Y);
  } else if (auto* circle = dynamic_cast<TSVGRadialGradient*>(Target)) {
    circle->SetCircle(0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
  }
  for (const Fmx::TGradientPoint& point : Source.GetPoints()) {
    // The stop is released only after Add, so an exception in the setters before that frees it.
    TObjectPtr<TSVGGradientStop> stop(NewElement<TSVGGradientStop>(Owner));
    stop->SetOffset(point.Offset);
    // Forces the alpha byte to opaque; the original alpha goes to stop-opacity instead, so
    // 0x80FF0000 is stored as colour 0xFFFF0000 plus an opacity taken from 0x80.
    stop->SetStopColor(point.Color | 0xFF000000u);
    stop->SetStopOpacity(AlphaOf(point.Color));
    Target->Add(stop.get());
    stop.release();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and lifetime

TSVGDesignCanvas::TSVGDesignCanvas(Fmx::TCanvas* aCanvas, TSVGDocument* aSVG) : FDrawCanvas(aCanvas) {
  // The keepers must exist before AddDefs below uses FDefs.
  FDefs.reset(NewKeeper());
  FElement.reset(NewKeeper());
  // Holds a document created here until AddDefs succeeds, so an exception frees it; a caller's
  // document is never owned.
  TObjectPtr<TSVGDocument> own(aSVG ? nullptr : New<TSVGDocument>(nullptr));
  FSVG = aSVG ? aSVG : own.get();
  AddDefs();
  FFreeSVG = own != nullptr;
  own.release();
  // Without a wrapped canvas there is nothing to draw on, and SetEnableDrawing keeps it that way.
  FEnableDrawing = aCanvas != nullptr;
  SetMatrix(TMatrix::Identity());
}

TSVGDesignCanvas::~TSVGDesignCanvas() {
  // Frees only a document the constructor created.
  if (FFreeSVG) FreeAndNil(FSVG);
}

void TSVGDesignCanvas::SetEnableDrawing(bool Value) {
  if (Value != FEnableDrawing && FDrawCanvas) FEnableDrawing = Value;
}

void TSVGDesignCanvas::AddDefs() { AppendDefs(FSVG, FDefs.get()); }

void TSVGDesignCanvas::ResetDocument() {
  // Clearing frees every element, the defs element too.
  Keep(FElement.get(), nullptr);
  Keep(FDefs.get(), nullptr);
  FSVG->Clear();
  AddDefs();
}

// ---------------------------------------------------------------------------
// Scenes, clearing and bitmaps

bool TSVGDesignCanvas::DoBeginScene(const Fmx::TClipRects* AClipRects, uintptr_t AContextHandle) {
  // Each scene records from an empty document; true is returned whatever the wrapped canvas's
  // BeginScene gives.
  ResetDocument();
  if (FEnableDrawing) TDrawCanvas::BeginScene(FDrawCanvas, AClipRects, AContextHandle);
  return true;
}

void TSVGDesignCanvas::DoEndScene() {
  inherited::DoEndScene();
  if (FEnableDrawing) TDrawCanvas::EndScene(FDrawCanvas);
}

void TSVGDesignCanvas::Clear(Fmx::TAlphaColor Color) {
  // The clear empties the recorded document instead of being recorded as an element.
  inherited::Clear(Color);
  ResetDocument();
}

void TSVGDesignCanvas::ClearRect(const TRectF& ARect, Fmx::TAlphaColor AColor) {
  inherited::ClearRect(ARect, AColor);
  ResetDocument();
}

// No bitmap handles exist: initializing gives 0, and mapping always reports failure.
uintptr_t TSVGDesignCanvas::DoInitializeBitmap(int32_t, int32_t, float) { return 0; }

void TSVGDesignCanvas::DoFinalizeBitmap(uintptr_t&) {}

bool TSVGDesignCanvas::DoMapBitmap(uintptr_t, Fmx::TMapAccess, Fmx::TBitmapData&) { return false; }

void TSVGDesignCanvas::DoUnmapBitmap(uintptr_t, Fmx::TBitmapData&) {}

// ---------------------------------------------------------------------------
// Elements

void TSVGDesignCanvas::Append(TSVGGraphicElement* Element, float Opacity) {
  // The element is recorded with the canvas matrix current at the time of the call.
  AppendRecorded(FSVG, FElement.get(), Element, GetMatrix(), Opacity);
}

template <class T, class F>
T* TSVGDesignCanvas::MergeTarget(TPaint Paint, float Opacity, TBrushKind Kind, F&& Same) const {
  // Only the missing half is added: a paint the element has already is
  // never replaced (a second fill over the first paints over it).
  if (Kind == TBrushKind::None) return nullptr;
  // Asks MergeCandidate for an element recorded with the same matrix and opacity; Same must then
  // confirm that its geometry matches, or a new element is made.
  T* element = MergeCandidate<T>(FSVG, FElement.get(), Paint == TPaint::Stroke, GetMatrix(), Opacity);
  return element && Same(element) ? element : nullptr;
}

void TSVGDesignCanvas::SetPaint(TSVGGraphicElement* Element, TPaint Paint, const TBrush& Tool) {
  // Only the requested paint is set and the other is turned off, so a later primitive can merge in
  // the missing half.
  if (Paint == TPaint::Stroke) {
    CreateSVGPen(Element, static_cast<const TStrokeBrush&>(Tool));
    Element->GetBrush()->SetKind(TBrushKind::None);
  } else {
    CreateSVGBrush(Element, Tool);
    Element->GetPen()->SetKind(TBrushKind::None);
  }
}

template <class T, class Same, class Setup>
void TSVGDesignCanvas::RecordShape(TPaint Paint, float Opacity, const TBrush& Tool, Same&& IsSame, Setup&& SetUp) {
  // A merge only adds the paint: the geometry already matches, so SetUp is not run.
  if (T* target = MergeTarget<T>(Paint, Opacity, Tool.GetKind(), IsSame)) {
    if (Paint == TPaint::Stroke)
      CreateSVGPen(target, static_cast<const TStrokeBrush&>(Tool));
    else
      CreateSVGBrush(target, Tool);
    return;
  }
  // If SetUp or SetPaint throws, the pointer frees the element; Append receives it only once it is
  // complete.
  TObjectPtr<T> element(NewElement<T>(FSVG));
  SetUp(element.get());
  SetPaint(element.get(), Paint, Tool);
  Append(element.release(), Opacity);
}

void TSVGDesignCanvas::RecordPath(const Fmx::TPathData& Path, TPaint Paint, float Opacity, const TBrush& Tool) {
  // The framework path is converted once, so the comparison and the copy both see the same data.
  TKxPathData data;
  data.Assign(const_cast<Fmx::TPathData*>(&Path));
  RecordShape<TSVGPathElement>(
      Paint, Opacity, Tool, [&](TSVGPathElement* e) { return e->GetData()->Equals(&data); },
      [&](TSVGPathElement* e) { e->GetData()->Assign(&data); });
}

void TSVGDesignCanvas::RecordEllipse(const TRectF& R, TPaint Paint, float Opacity, const TBrush& Tool) {
  RecordShape<TSVGEllipse>(
      Paint, Opacity, Tool, [&](TSVGEllipse* e) { return IsEllipseRect(e, R); },
      [&](TSVGEllipse* e) { SetEllipseRect(e, R); });
}

void TSVGDesignCanvas::RecordRect(const TRectF& R, TPaint Paint, float Opacity, const TBrush& Tool) {
  // An exact equality test, so rectangles that differ only by rounding are not merged.
  RecordShape<TSVGRectangle>(
      Paint, Opacity, Tool, [&](TSVGRectangle* e) { return e->GetBoundsRect() == R; },
      [&](TSVGRectangle* e) { e->SetBoundsRect(R); });
}

// ---------------------------------------------------------------------------
// Paint

void TSVGDesignCanvas::CreateSVGFont(TSVGGraphicElement* Element, const Fmx::TFont& Font) {
  // Removes the font style properties from the element's inherited set, so the font assigned next
  // is the one that applies.
  Element->GetInherits()->SetValue(Element->GetInheritsValue() - SVGFontStyleProperties);
  Element->GetFont()->Assign(const_cast<Fmx::TFont*>(&Font));
}

String TSVGDesignCanvas::AddGradient(const Fmx::TGradient& Gradient) {
  // A radial FMX style makes a radial gradient; any other style makes a linear one.
  TObjectPtr<TSVGCustomGradient> element(NewGradient(FSVG, Gradient.GetStyle() == Fmx::TGradientStyle::Radial));
  CopyGradient(element.get(), Gradient, FSVG);
  return AddToDefs(FSVG, FDefs.get(), std::move(element));
}

void TSVGDesignCanvas::CreateSVGBrush(TSVGGraphicElement* Element, const TBrush& Brush) {
  Element->GetInherits()->SetValue(Element->GetInheritsValue() - SVGPaintingStyleProperties);
  TSVGBrush* brush = Element->GetBrush();
  brush->Assign(const_cast<TBrush*>(&Brush));
  AlphaToOpacity(brush);
  // Each gradient paint adds its own gradient to the defs and points the brush at it by the
  // returned URI.
  if (Brush.GetKind() == TBrushKind::Gradient) brush->SetURI(AddGradient(*Brush.GetGradient()));
}

void TSVGDesignCanvas::CreateSVGPen(TSVGGraphicElement* Element, const TStrokeBrush& Pen) {
  Element->GetInherits()->SetValue(Element->GetInheritsValue() - SVGPaintingStyleProperties);
  TSVGPen* pen = Element->GetPen();
  pen->Assign(const_cast<TStrokeBrush*>(&Pen));
  AlphaToOpacity(pen);
  if (Pen.GetKind() == TBrushKind::Gradient) pen->SetURI(AddGradient(*Pen.GetGradient()));
}

TSVGImage* TSVGDesignCanvas::CreateSVGImage(const Fmx::TBitmap&, float X, float Y, float Width, float Height,
                                            float Opacity) {
  TObjectPtr<TSVGImage> image(NewElement<TSVGImage>(FSVG));
  image->SetMatrix(GetMatrix());
  image->SetX(X);
  image->SetY(Y);
  image->SetWidth(Width);
  image->SetHeight(Height);
  // With no alignment, the image stretches to fill its box just as the bitmap fills DstRect.
  image->GetAspectRatio()->SetAlign(TSVGAlign::saNone);
  image->SetOpacity(Opacity);
  image->SetOverflow(true);
  // The caller takes ownership of the returned element.
  return image.release();
}

// ---------------------------------------------------------------------------
// Primitives: passed on while drawing, then recorded while recording.

void TSVGDesignCanvas::DoFillRect(const TRectF& ARect, float AOpacity, const TBrush& ABrush) {
  // The wrapped canvas draws first; recording follows independently under its own flag.
  if (FEnableDrawing) TDrawCanvas::FillRect(FDrawCanvas, ARect, AOpacity, ABrush);
  if (FEnableSVG) RecordRect(ARect, TPaint::Fill, AOpacity, ABrush);
}

void TSVGDesignCanvas::DoDrawRect(const TRectF& ARect, float AOpacity, const TStrokeBrush& ABrush) {
  if (FEnableDrawing) TDrawCanvas::DrawRect(FDrawCanvas, ARect, AOpacity, ABrush);
  if (FEnableSVG) RecordRect(ARect, TPaint::Stroke, AOpacity, ABrush);
}

void TSVGDesignCanvas::DoFillEllipse(const TRectF& ARect, float AOpacity, const TBrush& ABrush) {
  if (FEnableDrawing) TDrawCanvas::FillEllipse(FDrawCanvas, ARect, AOpacity, ABrush);
  if (FEnableSVG) RecordEllipse(ARect, TPaint::Fill, AOpacity, ABrush);
}

void TSVGDesignCanvas::DoDrawEllipse(const TRectF& ARect, float AOpacity, const TStrokeBrush& ABrush) {
  if (FEnableDrawing) TDrawCanvas::DrawEllipse(FDrawCanvas, ARect, AOpacity, ABrush);
  if (FEnableSVG) RecordEllipse(ARect, TPaint::Stroke, AOpacity, ABrush);
}

void TSVGDesignCanvas::DoDrawLine(const TPointF& APt1, const TPointF& APt2, float AOpacity,
                                  const TStrokeBrush& ABrush) {
  if (FEnableDrawing) TDrawCanvas::DrawLine(FDrawCanvas, APt1, APt2, AOpacity, ABrush);
  // Lines are never merged: each one becomes its own element.
  if (!FEnableSVG) return;
  TObjectPtr<TSVGLine> line(NewElement<TSVGLine>(FSVG));
  line->GetStartX()->SetValue(APt1.X);
  line->GetStartY()->SetValue(APt1.Y);
  line->GetEndX()->SetValue(APt2.X);
  line->GetEndY()->SetValue(APt2.Y);
  SetPaint(line.get(), TPaint::Stroke, ABrush);
  Append(line.release(), AOpacity);
}

void TSVGDesignCanvas::DoFillPath(const Fmx::TPathData& APath, float AOpacity, const TBrush& ABrush) {
  if (FEnableDrawing) TDrawCanvas::FillPath(FDrawCanvas, APath, AOpacity, ABrush);
  if (FEnableSVG) RecordPath(APath, TPaint::Fill, AOpacity, ABrush);
}

void TSVGDesignCanvas::DoDrawPath(const Fmx::TPathData& APath, float AOpacity, const TStrokeBrush& ABrush) {
  if (FEnableDrawing) TDrawCanvas::DrawPath(FDrawCanvas, APath, AOpacity, ABrush);
  if (FEnableSVG) RecordPath(APath, TPaint::Stroke, AOpacity, ABrush);
}

namespace {

// The closed figure through Points.
void PolygonPath(Fmx::TPathData& Path, const Fmx::TPolygon& Points) {
  // Points must not be empty, because front() is used; both callers return false before that.
  Path.MoveTo(Points.front());
  for (std::size_t i = 1; i < Points.size(); ++i) Path.LineTo(Points[i]);
  Path.ClosePath();
}

}  // namespace

// A polygon reaches the wrapped canvas once, as the path DoFillPath passes
// on: the wrapped canvas's own polygon primitive is not called as well.
bool TSVGDesignCanvas::DoFillPolygon(const Fmx::TPolygon& Points, float AOpacity, const TBrush& ABrush) {
  // An empty polygon is neither drawn nor recorded, and false is returned.
  if (Points.empty()) return false;
  Fmx::TPathData path;
  PolygonPath(path, Points);
  // DoFillPath both forwards and records, so the polygon reaches each side once.
  DoFillPath(path, AOpacity, ABrush);
  return true;
}

bool TSVGDesignCanvas::DoDrawPolygon(const Fmx::TPolygon& Points, float AOpacity, const TStrokeBrush& ABrush) {
  if (Points.empty()) return false;
  Fmx::TPathData path;
  PolygonPath(path, Points);
  DoDrawPath(path, AOpacity, ABrush);
  return true;
}

void TSVGDesignCanvas::DoDrawBitmap(const Fmx::TBitmap& ABitmap, const TRectF& SrcRect, const TRectF& DstRect,
                                    float AOpacity, bool HighSpeed) {
  if (FEnableDrawing) TDrawCanvas::DrawBitmap(FDrawCanvas, ABitmap, SrcRect, DstRect, AOpacity, HighSpeed);
  if (!FEnableSVG) return;
  // The image spans DstRect; SrcRect and HighSpeed reach only the wrapped canvas.
  TObjectPtr<TSVGImage> image(
      CreateSVGImage(ABitmap, DstRect.Left, DstRect.Top, DstRect.Width(), DstRect.Height(), AOpacity));
  AppendKept(FSVG, FElement.get(), std::move(image));
}

}  // namespace KxFmx
