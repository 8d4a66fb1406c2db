// The drawing road, FMX build: the FMX canvas keeps no save states, clips to
// no region and has no rendering hints, so a state is a copy of its fill,
// stroke and font, and clipping and hints do nothing.
#include "platform/rtl/System.Scopes.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/Drawing.h"
#include "svg/core/KxSVG/GraphicElement.h"

namespace KxFmx {

using System::TMatrix;
using System::TRectF;

namespace {

// The canvas's fill, stroke and font as they were.
class TCanvasState : public System::TObject {
public:
  explicit TCanvasState(TSVGCanvas* Canvas)
      : Fill(System::New<Fmx::TBrush>(Canvas->GetFill()->GetDefaultKind(), Canvas->GetFill()->GetDefaultColor())),
        Stroke(System::New<Fmx::TStrokeBrush>(Canvas->GetStroke()->GetDefaultKind(),
                                              Canvas->GetStroke()->GetDefaultColor())),
        Font(System::New<Fmx::TFont>()) {
    Fill->Assign(Canvas->GetFill());
    Stroke->Assign(Canvas->GetStroke());
    Font->Assign(Canvas->GetFont());
  }
  System::TObjectPtr<Fmx::TBrush> Fill;
  System::TObjectPtr<Fmx::TStrokeBrush> Stroke;
  System::TObjectPtr<Fmx::TFont> Font;
};

}  // namespace

System::TObject* SVGSaveCanvas(TSVGCanvas* Canvas) { return System::New<TCanvasState>(Canvas); }

void SVGRestoreCanvas(TSVGCanvas* Canvas, System::TObject*& State) {
  System::TObjectPtr<TCanvasState> state(static_cast<TCanvasState*>(State));
  State = nullptr;
  if (!state) return;
  Canvas->SetFill(state->Fill.get());
  Canvas->SetStroke(state->Stroke.get());
  Canvas->SetFont(state->Font.get());
}

TSVGPath* SVGNewDrawPath(TSVGPath* Shape, TSVGFillRule Rule) {
  System::TObjectPtr<TSVGPath> path(System::New<TSVGPath>());
  path->Assign(Shape);
  if (Rule == TSVGFillRule::frNonZero)
    path->SetFillMode(KxFmxCommon::TKxFillMode::kfmNonZero);
  else if (Rule == TSVGFillRule::frEvenOdd)
    path->SetFillMode(KxFmxCommon::TKxFillMode::kfmEvenOdd);
  return path.release();
}

bool SVGIsPathEmpty(TSVGPath* Path) { return Path->IsEmpty(); }

void SVGCopyFontFace(TSVGFontBase* Dest, const TSVGFontBase* Source) {
  if (Dest->GetFamily() != Source->GetFamily()) Dest->SetFamily(Source->GetFamily());
}

void SVGCopyPenCaps(TSVGPenBase* Dest, const TSVGPenBase* Source) { Dest->SetCap(Source->GetCap()); }

// The FMX canvas strokes a lone point with its caps already.
void SVGFillShape(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity, const std::function<bool()>& Server) {
  try {
    if (Server()) return;
  } catch (const Fmx::EInvalidCallingConditions&) {
    if (Canvas->GetFill()->GetKind() != Fmx::TBrushKind::Gradient) return;
  }
  SVGFillShapePath(Canvas, Path, Opacity);
}

void SVGStrokeShape(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) { SVGStrokePath(Canvas, Path, Opacity); }

// A stroke brush is a brush: it fills as it strokes.
void SVGFillWithPen(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) {
  Canvas->FillPath(Path, Opacity, *Canvas->GetStroke());
}

System::TObjectPtr<TSVGPenBase> SVGNewPenLike(TSVGPenBase* Pen) {
  auto copy = System::NewOwned<TSVGPenBase>(Pen->GetDefaultKind(), Pen->GetDefaultColor());
  copy->Assign(Pen);
  return copy;
}

bool SVGCanvasAntialiases(TSVGCanvas*) { return true; }

void SVGClipToRect(TSVGCanvas*, const TRectF&, const TMatrix&) {}

bool SVGClipLeavesCanvas(TSVGCanvas*, const TRectF&, const TMatrix&) { return true; }

bool SVGBeginScene(TSVGCanvas* Canvas) { return Canvas->BeginScene(); }
void SVGEndScene(TSVGCanvas* Canvas) { Canvas->EndScene(); }

void SVGApplyRenderingHints(TSVGGraphicElement*, TSVGCanvas*) {}

void TSVGGraphicElement::PerformClipping(const TMatrix&, TSVGCanvas*, const TRectF&) {}

void DrawSVGToBitmap(TSVGBitmap* Bitmap, TSVGGraphicElement* Element, bool Clear, bool DrawInPlace) {
  if (!Element || !Bitmap || Bitmap->GetWidth() <= 0 || Bitmap->GetHeight() <= 0) return;
  const TRectF r(0, 0, float(Bitmap->GetWidth()) - 1, float(Bitmap->GetHeight()) - 1);
  // A canvas that cannot begin a scene leaves the bitmap as it is, not
  // cleared either.
  TSVGCanvas* canvas = Bitmap->GetCanvas();
  if (!SVGBeginScene(canvas)) return;
  System::TScopeExit endScene([canvas] { SVGEndScene(canvas); });
  if (Clear) Bitmap->Clear(0);
  DrawSVGWrapped(canvas, Element, r, TSVGImageWrapMode::iwStretch, 1, DrawInPlace);
  endScene.End();
}

}  // namespace KxFmx
