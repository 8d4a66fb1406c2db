// The view road, VCL build: a viewport draws inside a saved canvas state
// and clips its overflow on the canvas.
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Viewports.h"

namespace KxVcl {

using System::TMatrix;
using System::TRectF;

namespace {

// Whether Element and its subtree are groups and basic shapes that clip
// nothing, mark nothing and paint in plain colours: no clip path, marker,
// filter or paint server, and no other kind of element that draws. A tree
// of more elements than Budget counts as not: only a small document's
// drawing is slowed by its clip enough to be worth the walk.
bool SetsNoClip(TSVGElement* Element, bool Outermost, int& Budget) {
  if (--Budget < 0) return false;
  using T = TSVGElementType;
  const T type = Element->GetSVGType();
  if (SVGDescriptiveElements.Contains(type) || type == T::etComment || type == T::etStyle || type == T::etScript)
    return true;  // never drawn
  if (Outermost ? type != T::etDoc : type != T::etGroup && !SVGShapeElements.Contains(type)) return false;
  // The class reference answers as dynamic_cast would, without its walk.
  if (!Element->Is<TSVGGraphicElement>()) return false;
  auto* e = static_cast<TSVGGraphicElement*>(Element);
  if (!e->GetClipURI().empty() || !e->GetFilterURI().empty() || !e->GetMarkerStartURI().empty() ||
      !e->GetMarkerMidURI().empty() || !e->GetMarkerEndURI().empty() || !e->GetBrush()->GetURI().empty() ||
      !e->GetPen()->GetURI().empty())
    return false;
  for (int i = 0; i < e->Count(); ++i)
    if (!SetsNoClip(e->GetItem(i), false, Budget)) return false;
  return true;
}

}  // namespace

void TSVGCustomViewBox::Draw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  if (!ShouldDraw()) return;
  TDrawnViewScope drawing(this);
  TSVGDocument* owner = GetOwner();
  auto* document = dynamic_cast<TSVGDocument*>(this);
  const bool outermost = document && !GetGraphicParent() && (!owner || owner == this);
  // The outermost svg clips to the rectangle it is drawn into (given in the
  // canvas's space), whatever its viewBox; a nested one to its own bounds.
  const TRectF clip =
      outermost ? (GetOptions().Contains(TSVGOption::soApplyClipping) ? aRect : TRectF()) : OverflowClipRect();
  const TMatrix clipMatrix = outermost ? TMatrix::Identity() : aMatrix;
  // An outermost document of plain shapes, whose clip would take in the
  // whole canvas, is drawn without it: no pixel changes, and no clip of its
  // content meets it. Its content saves and restores the canvas itself.
  int budget = 256;
  if (clip.IsEmpty() || (outermost && !(document->GetOnDrawing() || document->GetOnDrawn()) &&
                         SVGClipLeavesCanvas(Canvas, clip, clipMatrix) && SetsNoClip(this, true, budget))) {
    InternalDraw(GetViewMatrix(ViewportRect()) * aMatrix, Canvas, aRect);
    return;
  }
  TSVGCanvasStateScope state(Canvas);
  if (outermost)
    SVGClipToRect(Canvas, clip, clipMatrix);
  else
    OverflowClipping(aMatrix, Canvas, aRect);
  InternalDraw(GetViewMatrix(ViewportRect()) * aMatrix, Canvas, aRect);
  state.Restore();
}

void TSVGCustomViewBox::OverflowClipping(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF&) {
  const TRectF clip = OverflowClipRect();
  if (!clip.IsEmpty()) SVGClipToRect(Canvas, clip, aMatrix);
}

}  // namespace KxVcl
