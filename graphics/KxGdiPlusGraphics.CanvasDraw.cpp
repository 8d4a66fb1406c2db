// What a canvas draws: strokes and fills, text, images and the VCL canvas
// protocol.
#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/vcl/Vcl.Consts.h"

namespace Kx {

using namespace System;
using namespace GdiPlus;
using Vcl::TCanvasState;

namespace {

// Runs Cleanup after Body, also when Body raises.
template <class Body, class Cleanup>
void TryFinally(Body&& body, Cleanup&& cleanup) {
  // Cleanup runs exactly once on either path: in the handler before the exception is rethrown
  // unchanged, or after Body returns normally.
  try {
    body();
  } catch (...) {
    cleanup();
    throw;
  }
  cleanup();
}

// Holds each temporary object this file creates (paths, pens, regions, attributes, bitmaps), so
// that it goes away with the enclosing scope; release() hands an object on to a caller instead.
template <class T>
using TOwned = TObjectPtr<T>;

// The pen or brush to draw with: below opacity 1 a copy, freed afterwards, so
// that the caller's object stays as it was.
template <class T>
class TDrawTool {
public:
  // At opacity 1 or more the caller's tool is used directly. Below 1, for example 0.5, a clone is
  // made, and Prepare changes only that clone.
  TDrawTool(T* Tool, float Opacity) : FTool(Tool) {
    if (Opacity < 1) {
      // The clone becomes FCopy's, so it is freed when this TDrawTool goes out of scope, also when
      // the drawing call between raises.
      FCopy.reset(static_cast<T*>(Tool->Clone()));
      FTool = FCopy.get();
    }
  }
  // Either the caller's object or the private clone; callers use it where they need the tool
  // itself rather than its prepared handle.
  T* Get() const { return FTool; }
  // The GDI+ object of the tool prepared for R at Opacity.
  template <class H>
  H* Prepare(const TRectF& R, float Opacity) {
    // Prepare runs on whichever object FTool points at, so the opacity and the bounds R are
    // applied to the clone whenever one exists. The handle is then cast to the GDI+ type H that
    // the caller asks for.
    return static_cast<H*>(FTool->Prepare(R, Opacity)->GetHandle());
  }

private:
  // Points either at the caller's tool or at FCopy's object; it is never null once constructed.
  T* FTool;
  // Empty unless a clone was made; it owns that clone.
  TOwned<T> FCopy;
};

// True only for a gradient brush whose gradient style is radial. Fills with such a brush go
// through FillOutsideGradient first.
bool IsRadial(TKxGPBrush* Brush) {
  return Brush->GetKind() == TKxGPBrushKind::bkGradient &&
         Brush->GetGradient()->GetStyle() == TKxGPGradientStyle::gsRadial;
}

// There is no null check here, so every caller tests Image before it reaches this.
GpImage* NativeImage(IKxGPImage* Image) { return static_cast<GpImage*>(Image->GetHandle()); }
// A null image yields 0 so that size arguments can be computed before the slot's own null test
// returns.
float ImageWidth(IKxGPImage* Image) { return Image ? float(Image->GetWidth()) : 0.0f; }
float ImageHeight(IKxGPImage* Image) { return Image ? float(Image->GetHeight()) : 0.0f; }

// Temporary attributes that scale the alpha of a bitmap by Opacity, taken
// from 0 to 1 (GDI+ wraps an alpha scaled past either end around).
TKxGPImageAttributes* NewOpacityAttributes(float Opacity) {
  // Ownership stays with this holder until the release below, so a raise in the set-up steps still
  // frees the attributes.
  TOwned<TKxGPImageAttributes> attributes(New<TKxGPImageAttributes>());
  TKxGPColorMatrix matrix;
  matrix.Identity();
  // For example, 1.5 becomes 1 and -0.2 becomes 0. Every other entry stays at identity, so colours
  // pass through unchanged.
  matrix.m44 = std::clamp(Opacity, 0.0f, 1.0f);
  attributes->SetColorAdjustments(TKxGPColorAdjustType::catBitmap, matrix);
  // The caller receives ownership. Each caller in this file wraps the result in a TOwned at once.
  return attributes.release();
}

// A null pointer here is passed through to GDI+ as null, which means the image is drawn with no
// attributes.
GpImageAttributes* NativeAttributes(TKxGPImageAttributes* Attributes) {
  return Attributes ? static_cast<GpImageAttributes*>(Attributes->GetHandle()) : nullptr;
}

// Copies each point field by field into the flat GDI+ point layout. The result is sized exactly to
// the input, and an empty input gives an empty vector.
std::vector<GpPointF> GPPoints(const TKxGPPoints& Points) {
  std::vector<GpPointF> result;
  result.reserve(Points.size());
  for (const TPointF& p : Points) result.push_back({p.X, p.Y});
  return result;
}

// The integer counterpart, used by the GdipDraw...I calls that take whole-pixel points.
std::vector<GpPoint> GPPoints(const TCanvasPoints& Points) {
  std::vector<GpPoint> result;
  result.reserve(Points.size());
  for (const TPoint& p : Points) result.push_back({p.X, p.Y});
  return result;
}

// Swaps inverted edges. For example, (10, 20, 0, 5) becomes (0, 5, 10, 20), which keeps the widths
// passed to GDI+ non-negative.
TRect NormalizedRect(const TRect& R) {
  return TRect(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
               std::max(R.Top, R.Bottom));
}

// nearbyint follows the current rounding mode; in the default mode halves go to even, so 2.5 gives
// 2 and 3.5 gives 4.
int32_t RoundToInt(float Value) { return int32_t(std::nearbyint(Value)); }

}  // namespace

// ---------------------------------------------------------------------------
// Strokes and fills: public operations

void TKxGPCanvas::DrawLine(const TPointF& APt1, const TPointF& APt2, float AOpacity) {
  // The overloads without a pen or brush argument use the canvas's own FPen or FBrush; every other
  // argument is passed on unchanged.
  DrawLine(APt1, APt2, AOpacity, FPen);
}
void TKxGPCanvas::DrawLine(const TPointF& APt1, const TPointF& APt2, float AOpacity, TKxGPPen* APen) {
  DoDrawLine(APt1, APt2, AOpacity, APen);
}
void TKxGPCanvas::DrawLine(const TPoint& APt1, const TPoint& APt2, float AOpacity) {
  DrawLine(APt1, APt2, AOpacity, FPen);
}
void TKxGPCanvas::DrawLine(const TPoint& APt1, const TPoint& APt2, float AOpacity, TKxGPPen* APen) {
  // The integer points are widened to float points, so integer and float lines share one slot.
  DoDrawLine(KxPoint(APt1), KxPoint(APt2), AOpacity, APen);
}

void TKxGPCanvas::DrawPath(TKxGPPath* APath, float AOpacity) { DrawPath(APath, AOpacity, FPen); }
void TKxGPCanvas::DrawPath(TKxGPPath* APath, float AOpacity, TKxGPPen* APen) { DoDrawPath(APath, AOpacity, APen); }
void TKxGPCanvas::DrawPath(TKxPathData* APath, float AOpacity) { DrawPath(APath, AOpacity, FPen); }
void TKxGPCanvas::DrawPath(TKxPathData* APath, float AOpacity, TKxGPPen* APen) {
  // Builds a GDI+ path from the path data. The path is freed when this call returns, after
  // drawing.
  TOwned<TKxGPPath> path(KxGPPath(APath));
  DrawPath(path.get(), AOpacity, APen);
}

void TKxGPCanvas::FillPath(TKxGPPath* APath, float AOpacity) { FillPath(APath, AOpacity, FBrush); }
void TKxGPCanvas::FillPath(TKxGPPath* APath, float AOpacity, TKxGPBrush* ABrush) {
  DoFillPath(APath, AOpacity, ABrush);
}
void TKxGPCanvas::FillPath(TKxPathData* APath, float AOpacity) { FillPath(APath, AOpacity, FBrush); }
void TKxGPCanvas::FillPath(TKxPathData* APath, float AOpacity, TKxGPBrush* ABrush) {
  // The handle state is demanded before the path is built, so the path is never created for a
  // canvas with no valid handle.
  RequiredState({TCanvasState::csHandleValid});
  TOwned<TKxGPPath> path(KxGPPath(APath));
  FillPath(path.get(), AOpacity, ABrush);
}

void TKxGPCanvas::DrawEllipse(const TRectF& ARect, float AOpacity) { DrawEllipse(ARect, AOpacity, FPen); }
void TKxGPCanvas::DrawEllipse(const TRectF& ARect, float AOpacity, TKxGPPen* APen) {
  DoDrawEllipse(ARect, AOpacity, APen);
}
void TKxGPCanvas::FillEllipse(const TRectF& ARect, float AOpacity) { FillEllipse(ARect, AOpacity, FBrush); }
void TKxGPCanvas::FillEllipse(const TRectF& ARect, float AOpacity, TKxGPBrush* ABrush) {
  DoFillEllipse(ARect, AOpacity, ABrush);
}

void TKxGPCanvas::DrawRect(const TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                           TKxCornerType ACornerType) {
  DrawRect(ARect, XRadius, YRadius, ACorners, AOpacity, FPen, ACornerType);
}
void TKxGPCanvas::DrawRect(const TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                           TKxGPPen* APen, TKxCornerType ACornerType) {
  // An invisible pen or a zero or negative opacity returns before RequiredState, so nothing is
  // demanded of the handle for a call that would draw nothing.
  if (APen->GetKind() == TKxGPBrushKind::bkNone || AOpacity <= 0) return;
  RequiredState({TCanvasState::csHandleValid});
  // The pen is cloned below opacity 1, so DoDrawRect and the path it may build never alter the
  // caller's pen.
  TDrawTool<TKxGPPen> pen(APen, AOpacity);
  DoDrawRect(FixRect(ARect), XRadius, YRadius, ACorners, AOpacity, pen.Get(), ACornerType);
}

void TKxGPCanvas::FillRect(const TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                           TKxCornerType ACornerType) {
  FillRect(ARect, XRadius, YRadius, ACorners, AOpacity, FBrush, ACornerType);
}
void TKxGPCanvas::FillRect(const TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                           TKxGPBrush* ABrush, TKxCornerType ACornerType) {
  if (ABrush->GetKind() == TKxGPBrushKind::bkNone || AOpacity <= 0) return;
  RequiredState({TCanvasState::csHandleValid});
  const TRectF r = FixRect(ARect);
  // Rounding needs both a nonzero radius and at least one corner. For example, radius 4 with an
  // empty corner set fills a plain rectangle.
  if ((XRadius != 0 || YRadius != 0) && !ACorners.Empty())
    DoFillRoundRect(r, XRadius, YRadius, ACorners, AOpacity, ABrush, ACornerType);
  else
    DoFillRect(r, AOpacity, ABrush);
}
void TKxGPCanvas::FillRect(const TRectF& aRect, float Opacity) {
  // No radius, no corners and the canvas brush: a plain rectangle fill at the given opacity.
  FillRect(aRect, 0, 0, {}, Opacity, FBrush, TKxCornerType::kctRound);
}

void TKxGPCanvas::DrawRectSides(const TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                                TKxSides ASides, TKxCornerType ACornerType) {
  DrawRectSides(ARect, XRadius, YRadius, ACorners, AOpacity, ASides, FPen, ACornerType);
}

void TKxGPCanvas::DrawRectSides(const TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                                TKxSides ASides, TKxGPPen* APen, TKxCornerType ACornerType) {
  // Each listed corner is drawn whatever the side flags say; a side missing from ASides is passed
  // over with a MoveTo, so the outline breaks there.
  const float L = ARect.Left, T = ARect.Top, Rt = ARect.Right, B = ARect.Bottom;
  float xr = XRadius;
  // A radius wider than half the rectangle is cut back to half the width. For example, width 10
  // with XRadius 8: 10 - 16 < 0, so xr = 8 * (10 / 16) = 5.
  if (ARect.Width() - 2 * xr < 0 && xr != 0) xr = XRadius * (ARect.Width() / (2 * xr));
  float yr = YRadius;
  // The same limit applies vertically: height 6 with YRadius 5 gives yr = 5 * (6 / 10) = 3.
  if (ARect.Height() - 2 * yr < 0 && yr != 0) yr = YRadius * (ARect.Height() / (2 * yr));
  // The half radii are the Bezier control offsets that the corner shapes below are built from.
  const float xh = xr / 2, yh = yr / 2;
  const bool top = ASides.Contains(TKxSide::ksTop), left = ASides.Contains(TKxSide::ksLeft);
  const bool bottom = ASides.Contains(TKxSide::ksBottom), right = ASides.Contains(TKxSide::ksRight);
  // The corner type is switched on as an integer. Values 1, 2 and 3 take their own shapes, and any
  // other value draws the default curve.
  const int type = int(ACornerType);

  // The path is tied to this canvas, owned here, and freed after DrawPath.
  TOwned<TKxGPPath> path(New<TKxGPPath>(this));
  TKxGPPath* p = path.get();
  // A line where the side is drawn, else a move.
  auto to = [p](bool drawn, float x, float y) {
    if (drawn)
      p->LineTo(x, y);
    else
      p->MoveTo(x, y);
  };
  // One corner to its end point: c1, c2 are the control points of the round
  // corner; i1, i2 those of the inner round corner and the inner points of
  // the inner cut.
  auto corner = [p, type](TPointF c1, TPointF c2, TPointF end, TPointF i1, TPointF i2) {
    // Case 1 joins the two edges with a straight chord. Case 2 uses a curve whose control points
    // lie inside the rectangle. Case 3 draws three segments through the two inner points. The
    // default uses control points on the edges themselves.
    switch (type) {
      case 1:
        p->LineTo(end);
        break;
      case 2:
        p->CurveTo(i1, i2, end);
        break;
      case 3:
        p->LineTo(i1)->LineTo(i2)->LineTo(end);
        break;
      default:
        p->CurveTo(c1, c2, end);
        break;
    }
  };

  // The path starts just below the top-left corner on the left edge. The closing segment at the
  // end comes back to this point.
  p->MoveTo(L, T + yr);
  // A listed corner is always stroked, even when neither of its sides is in ASides.
  if (ACorners.Contains(TKxCorner::kcTopLeft)) {
    corner({L, T + yh}, {L + xh, T}, {L + xr, T}, {L + xh, T + yr}, {L + xr, T + yh});
  } else {
    // Without a top-left corner, this is the upper part of the left side, from T + yr up to the
    // corner point.
    to(left, L, T);
    to(top, L + xr, T);
  }
  to(top, Rt - xr, T);
  if (ACorners.Contains(TKxCorner::kcTopRight)) {
    corner({Rt - xh, T}, {Rt, T + yh}, {Rt, T + yr}, {Rt - xr, T + yh}, {Rt - xh, T + yr});
  } else {
    to(top, Rt, T);
    to(right, Rt, T + yr);
  }
  to(right, Rt, B - yr);
  if (ACorners.Contains(TKxCorner::kcBottomRight)) {
    corner({Rt, B - yh}, {Rt - xh, B}, {Rt - xr, B}, {Rt - xh, B - yr}, {Rt - xr, B - yh});
  } else {
    to(right, Rt, B);
    to(bottom, Rt - xr, B);
  }
  to(bottom, L + xr, B);
  if (ACorners.Contains(TKxCorner::kcBottomLeft)) {
    corner({L + xh, B}, {L, B - yh}, {L, B - yr}, {L + xr, B - yh}, {L + xh, B - yr});
  } else {
    to(bottom, L, B);
    to(left, L, B - yr);
  }
  // The final segment, up the left side to the start point, is added only when the left side is
  // drawn.
  if (left) p->LineTo(L, T + yr);
  // DrawPath goes through DoDrawPath. It checks the pen kind and the opacity, and clones the pen
  // below opacity 1.
  DrawPath(p, AOpacity, APen);
}

void TKxGPCanvas::DrawDashRect(const TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                               TAlphaColor AColor) {
  // A one-unit solid dashed pen in AColor, owned here for just this call.
  TOwned<TKxGPPen> pen(New<TKxGPPen>(this, TKxGPBrushKind::bkSolid, AColor));
  pen->SetThickness(1);
  pen->SetDash(TKxGPStrokeDash::sdDash);
  pen->SetKind(TKxGPBrushKind::bkSolid);
  // The dashed pen goes through the normal DrawRect path, so zero radii or an empty corner set
  // give a plain rectangle.
  DrawRect(ARect, XRadius, YRadius, ACorners, AOpacity, pen.get(), TKxCornerType::kctRound);
}

// A fixed opaque colour, square corners and full opacity.
void TKxGPCanvas::DrawFocusRect(const TRectF& Rect) { DrawDashRect(Rect, 0, 0, {}, 1.0f, 0xFF808080u); }

void TKxGPCanvas::DrawArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle,
                          float AOpacity) {
  DrawArc(Center, Radius, StartAngle, SweepAngle, AOpacity, FPen);
}
void TKxGPCanvas::DrawArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle,
                          float AOpacity, TKxGPPen* APen) {
  // The arc is built as path data and then turned into a GDI+ path by the TKxPathData DrawPath
  // overload.
  TOwned<TKxPathData> data(New<TKxPathData>());
  data->AddArc(Center, Radius, StartAngle, SweepAngle);
  DrawPath(data.get(), AOpacity, APen);
}
void TKxGPCanvas::FillArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle,
                          float AOpacity) {
  FillArc(Center, Radius, StartAngle, SweepAngle, AOpacity, FBrush);
}
void TKxGPCanvas::FillArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle,
                          float AOpacity, TKxGPBrush* ABrush) {
  TOwned<TKxPathData> data(New<TKxPathData>());
  // The angles go to AddArc negated, as they also do in AngleArc.
  data->AddArc(Center, Radius, -StartAngle, -SweepAngle);
  FillPath(data.get(), AOpacity, ABrush);
}

void TKxGPCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, float Opacity) {
  // The integer corners may come in any order, and FixRect is applied to them before both calls.
  const TRectF r = FixRect(TRectF(float(X1), float(Y1), float(X2), float(Y2)));
  // Fill first, then stroke, so the outline lies on top of the fill.
  FillEllipse(r, Opacity);
  DrawEllipse(r, Opacity);
}

// Clears with the given colour directly; no brush or opacity is involved.
void TKxGPCanvas::Clear(TKxGPColor aColor) { GDIPCheck(GdipGraphicsClear(GetHandle(), aColor)); }

// ---------------------------------------------------------------------------
// Strokes and fills: the slots

void TKxGPCanvas::DoDrawEllipse(const TRectF& R, float Opacity, TKxGPPen* Pen) {
  // This is the shared check of every stroke slot. A pen of kind none, or opacity 0 or below,
  // draws nothing.
  if (Pen->GetKind() == TKxGPBrushKind::bkNone || Opacity <= 0) return;
  RequiredState({TCanvasState::csHandleValid});
  const TRectF r = FixRect(R);
  TDrawTool<TKxGPPen> pen(Pen, Opacity);
  // The pen is prepared for the fixed ellipse bounds, so a gradient pen spans the ellipse.
  GDIPCheck(GdipDrawEllipse(GetHandle(), pen.Prepare<GpPen>(r, Opacity), r.Left, r.Top, r.Width(), r.Height()));
}

void TKxGPCanvas::DoFillEllipse(const TRectF& R, float Opacity, TKxGPBrush* Brush) {
  if (Brush->GetKind() == TKxGPBrushKind::bkNone || Opacity <= 0) return;
  RequiredState({TCanvasState::csHandleValid});
  TDrawTool<TKxGPBrush> brush(Brush, Opacity);
  // The brush is prepared for R as given. Unlike the stroke, this slot does not apply FixRect to
  // R.
  GDIPCheck(GdipFillEllipse(GetHandle(), brush.Prepare<GpBrush>(R, Opacity), R.Left, R.Top, R.Width(), R.Height()));
}

void TKxGPCanvas::DoDrawLine(const TPointF& P1, const TPointF& P2, float Opacity, TKxGPPen* Pen) {
  if (Pen->GetKind() == TKxGPBrushKind::bkNone || Opacity <= 0) return;
  RequiredState({TCanvasState::csHandleValid});
  TDrawTool<TKxGPPen> pen(Pen, Opacity);
  // The two end points serve as the bounds the pen is prepared for.
  GpPen* native = pen.Prepare<GpPen>(TRectF(P1.X, P1.Y, P2.X, P2.Y), Opacity);
  GDIPCheck(GdipDrawLine(GetHandle(), native, P1.X, P1.Y, P2.X, P2.Y));
}

void TKxGPCanvas::DoDrawPath(TKxGPPath* Path, float Opacity, TKxGPPen* Pen) {
  if (Pen->GetKind() == TKxGPBrushKind::bkNone || Opacity <= 0) return;
  RequiredState({TCanvasState::csHandleValid});
  // Only a path without extent is skipped: a path smaller than a unit may
  // well be large on the device under the world transform.
  if (Path->Count() == 0) return;
  // The bounds serve both as the emptiness test and as the area the pen is prepared for.
  const TRectF bounds = Path->GetBounds();
  if (bounds.Width() == 0 && bounds.Height() == 0) return;
  TDrawTool<TKxGPPen> pen(Pen, Opacity);
  GpPen* native = pen.Prepare<GpPen>(bounds, Opacity);
  GDIPCheck(GdipDrawPath(GetHandle(), native, static_cast<GpPath*>(Path->GetHandle())));
}

void TKxGPCanvas::DoFillPath(TKxGPPath* Path, float Opacity, TKxGPBrush* Brush) {
  // The path-count test comes before RequiredState, so an empty path never demands a handle.
  if (Brush->GetKind() == TKxGPBrushKind::bkNone || Opacity <= 0 || Path->Count() == 0) return;
  RequiredState({TCanvasState::csHandleValid});
  const TRectF bounds = Path->GetBounds();
  // A fill needs area, so a zero extent in either direction returns. For example, a horizontal
  // line path has height 0 and is skipped; a stroke skips only when both extents are 0.
  if (bounds.Width() == 0 || bounds.Height() == 0) return;
  // Tested on the caller's brush before any clone is made; a clone keeps the same kind and
  // gradient.
  const bool radial = IsRadial(Brush);
  TDrawTool<TKxGPBrush> brush(Brush, Opacity);
  // The outside area is filled first, so the gradient fill below paints over the ellipse part.
  if (radial) FillOutsideGradient(bounds, Path, Opacity, brush.Get());
  // A radial brush is prepared again here only at opacity 1 or more: its
  // copy came back from the outside fill ready to draw.
  GpBrush* native =
      radial && Opacity < 1 ? static_cast<GpBrush*>(brush.Get()->GetHandle()) : brush.Prepare<GpBrush>(bounds, Opacity);
  // Fills with whichever native brush was chosen: the radial copy as FillOutside left it, or the
  // freshly prepared brush.
  GDIPCheck(GdipFillPath(GetHandle(), native, static_cast<GpPath*>(Path->GetHandle())));
}

void TKxGPCanvas::DoDrawRect(const TRectF& R, float Opacity, TKxGPPen* Pen) {
  // This has no kind, opacity or state checks and makes no copy, so callers must have done these
  // already. DrawRect passes its cloned pen here.
  GpPen* native = static_cast<GpPen*>(Pen->Prepare(R, Opacity)->GetHandle());
  GDIPCheck(GdipDrawRectangle(GetHandle(), native, R.Left, R.Top, R.Width(), R.Height()));
}

void TKxGPCanvas::DoDrawRect(const TRectF& R, float XRadius, float YRadius, TKxCorners Corners, float Opacity,
                             TKxGPPen* Pen, TKxCornerType CornerType) {
  // Only the pen kind is checked here; the opacity test comes later, in DoDrawPath, on the rounded
  // branch.
  if (Pen->GetKind() == TKxGPBrushKind::bkNone) return;
  // The same rule as in FillRect: a rounded outline needs both a nonzero radius and at least one
  // corner.
  if ((XRadius != 0 || YRadius != 0) && !Corners.Empty()) {
    TOwned<TKxGPPath> path(New<TKxGPPath>(this));
    path->AddRectangle(R, XRadius, YRadius, Corners, CornerType);
    DrawPath(path.get(), Opacity, Pen);
  } else {
    DoDrawRect(R, Opacity, Pen);
  }
}

void TKxGPCanvas::DoFillRect(const TRectF& R, float Opacity, TKxGPBrush* Brush) {
  // A zero extent in either direction draws nothing, and no brush is cloned for it.
  if (R.Width() == 0 || R.Height() == 0) return;
  TDrawTool<TKxGPBrush> brush(Brush, Opacity);
  GpBrush* native = nullptr;
  // Tested on the caller's brush, which has the same kind as any clone.
  if (IsRadial(Brush)) {
    FillOutsideGradient(R, Opacity, brush.Get());
    // The handle is used as FillOutside left it, without another Prepare.
    native = static_cast<GpBrush*>(brush.Get()->GetHandle());
  } else {
    native = brush.Prepare<GpBrush>(R, Opacity);
  }
  GDIPCheck(GdipFillRectangle(GetHandle(), native, R.Left, R.Top, R.Width(), R.Height()));
}

void TKxGPCanvas::DoFillRoundRect(const TRectF& R, float XRadius, float YRadius, TKxCorners Corners, float Opacity,
                                  TKxGPBrush* Brush, TKxCornerType CornerType) {
  // Zero extents return before a path is built.
  if (R.Width() == 0 || R.Height() == 0) return;
  TOwned<TKxGPPath> path(New<TKxGPPath>(this));
  path->AddRectangle(R, XRadius, YRadius, Corners, CornerType);
  // FillPath reaches DoFillPath, which does its own kind, opacity and radial handling.
  FillPath(path.get(), Opacity, Brush);
}

// ---------------------------------------------------------------------------
// Outside a radial gradient

void TKxGPCanvas::FillOutsideGradient(const TRectF& R, float Opacity, TKxGPBrush* Brush) {
  // A null path makes FillOutside clip to and fill the rectangle R.
  FillOutside(R, nullptr, Opacity, Brush);
}

void TKxGPCanvas::FillOutsideGradient(const TRectF& R, TKxGPPath* Path, float Opacity, TKxGPBrush* Brush) {
  FillOutside(R, Path, Opacity, Brush);
}

// GDI+ paints a path gradient only inside its ellipse. The rest of the shape
// gets the first stop's colour as a solid fill, clipped to the shape minus
// the ellipse; the brush is left a gradient prepared for R.
void TKxGPCanvas::FillOutside(const TRectF& R, TKxGPPath* Path, float Opacity, TKxGPBrush* Brush) {
  // A copy of the current clip is made before anything is changed, so the finally part below can
  // put it back.
  TOwned<TKxGPRegion> savedClip(New<TKxGPRegion>(this, static_cast<GpRegion*>(FClipRegion->GetHandle())));
  TryFinally(
      [&] {
        // Prepares the brush first, so that the gradient's ellipse path exists before it is
        // excluded below.
        Brush->Prepare(R, Opacity);
        // The clip is cut down to the shape: the path when given, otherwise the rectangle.
        if (Path)
          FClipRegion->Combine(Path, TKxGPRegionCombineMode::cmIntersect);
        else
          FClipRegion->Combine(R, TKxGPRegionCombineMode::cmIntersect);
        // With no gradient path, nothing is excluded and the solid colour covers the whole shape.
        if (TKxGPPath* ellipse = Brush->GetGradient()->GetPath())
          FClipRegion->Combine(ellipse, TKxGPRegionCombineMode::cmExclude);
        // The change handler is detached, so the kind switches below raise no change notifications
        // to the brush's owner.
        TNotifyEvent onChange = Brush->GetOnChange();
        Brush->SetOnChange(nullptr);
        // Back to a gradient, the wrap mode that the kind change resets
        // included, so that the caller's brush paints as before.
        const TKxGPWrapMode wrapMode = Brush->GetWrapMode();
        TryFinally(
            [&] {
              // The brush now draws solid, and its handle is taken after the switch so that it is
              // the solid one.
              Brush->SetKind(TKxGPBrushKind::bkSolid);
              GpBrush* solid = static_cast<GpBrush*>(Brush->GetHandle());
              if (Path)
                GDIPCheck(GdipFillPath(GetHandle(), solid, static_cast<GpPath*>(Path->GetHandle())));
              else
                GDIPCheck(GdipFillRectangle(GetHandle(), solid, R.Left, R.Top, R.Width(), R.Height()));
            },
            [&] {
              // Restoration order: kind first, then the wrap mode it reset, then a Prepare for R
              // at opacity 1, and the handler last, so none of these steps notifies.
              Brush->SetKind(TKxGPBrushKind::bkGradient);
              Brush->SetWrapMode(wrapMode);
              Brush->Prepare(R, 1.0f);
              Brush->SetOnChange(onChange);
            });
      },
      [&] { FClipRegion->Assign(savedClip.get()); });
}

// ---------------------------------------------------------------------------
// Text

void TKxGPCanvas::SetTextLayout(bool WordWrap, TKxGPStringAlignment ATextAlign, TKxGPStringAlignment AVTextAlign) {
  // These write to the canvas's shared FStringFormat, so the layout stays in effect for later
  // calls that use that format.
  FStringFormat->SetAlign(ATextAlign);
  FStringFormat->SetLineAlign(AVTextAlign);
  // Word wrap is expressed as word trimming; without it no trimming is set.
  FStringFormat->SetTrimming(WordWrap ? TKxGPStringTrimming::stWord : TKxGPStringTrimming::stNone);
}

void TKxGPCanvas::FillText(const TRectF& ARect, const String& AText, TKxGPStringFormat* StringFormat, TKxGPFont* Font,
                           float AOpacity) {
  // The font and format are given explicitly; the overloads below fill in FFont and FStringFormat.
  DoFillText(ARect, AText, StringFormat, Font, AOpacity);
}
void TKxGPCanvas::FillText(const TRectF& ARect, const String& AText, TKxGPStringFormat* StringFormat, float AOpacity) {
  FillText(ARect, AText, StringFormat, FFont, AOpacity);
}
void TKxGPCanvas::FillText(const TRectF& ARect, const String& AText, float AOpacity) {
  // Uses whatever layout the last SetTextLayout left in FStringFormat.
  FillText(ARect, AText, FStringFormat, FFont, AOpacity);
}
void TKxGPCanvas::FillText(const TRectF& ARect, const String& AText, bool WordWrap, float AOpacity,
                           TKxGPFillTextFlags Flags, TKxGPStringAlignment ATextAlign,
                           TKxGPStringAlignment AVTextAlign) {
  FillText(ARect, AText, WordWrap, AOpacity, Flags, FFont, ATextAlign, AVTextAlign);
}
void TKxGPCanvas::FillText(const TRectF& ARect, const String& AText, bool WordWrap, float AOpacity, TKxGPFillTextFlags,
                           TKxGPFont* Font, TKxGPStringAlignment ATextAlign, TKxGPStringAlignment AVTextAlign) {
  // The shared format is rewritten before drawing, so the alignment given here outlives this call.
  SetTextLayout(WordWrap, ATextAlign, AVTextAlign);
  FillText(ARect, AText, FStringFormat, Font, AOpacity);
}

// R is both input and output: it goes in as the layout area and comes back as the measured box.
void TKxGPCanvas::MeasureText(TRectF& ARect, const String& AText, TKxGPStringFormat* StringFormat, TKxGPFont* Font) {
  DoMeasureText(ARect, AText, StringFormat, Font);
}
void TKxGPCanvas::MeasureText(TRectF& ARect, const String& AText, TKxGPStringFormat* StringFormat) {
  MeasureText(ARect, AText, StringFormat, FFont);
}
void TKxGPCanvas::MeasureText(TRectF& ARect, const String& AText, bool WordWrap, TKxGPFillTextFlags Flags,
                              TKxGPStringAlignment ATextAlign, TKxGPStringAlignment AVTextAlign) {
  MeasureText(ARect, AText, WordWrap, Flags, FFont, ATextAlign, AVTextAlign);
}
void TKxGPCanvas::MeasureText(TRectF& ARect, const String& AText, bool WordWrap, TKxGPFillTextFlags, TKxGPFont* Font,
                              TKxGPStringAlignment ATextAlign, TKxGPStringAlignment AVTextAlign) {
  // As in FillText, this call rewrites FStringFormat.
  SetTextLayout(WordWrap, ATextAlign, AVTextAlign);
  MeasureText(ARect, AText, FStringFormat, Font);
}

TSizeF TKxGPCanvas::TextExtentF(const String& AText) {
  // Measures against an empty layout rectangle at the origin. The returned box's width and height
  // are the extent.
  TRectF r(0, 0, 0, 0);
  // No wrap, leading and vertically centred. This also leaves FStringFormat set that way.
  MeasureText(r, AText, false, {}, TKxGPStringAlignment::saLeading, TKxGPStringAlignment::saCenter);
  return TSizeF(r.Width(), r.Height());
}
float TKxGPCanvas::TextWidth(const String& AText) { return TextExtentF(AText).cx; }
float TKxGPCanvas::TextHeight(const String& AText) { return TextExtentF(AText).cy; }

TSize TKxGPCanvas::TextExtent(const String& Text) {
  const TSizeF size = TextExtentF(Text);
  // Each dimension is rounded with RoundToInt, so a width of 12.5 gives 12 and 13.5 gives 14.
  return TSize{RoundToInt(size.cx), RoundToInt(size.cy)};
}

float TKxGPCanvas::TextWidthTight(const String& AText) {
  // A typographic format owned here, used for this one measurement and freed afterwards.
  // FStringFormat is not touched.
  TOwned<TKxGPStringFormat> format(TKxGPStringFormat::GenericTypographic());
  TRectF r(0, 0, 0, 0);
  MeasureText(r, AText, format.get(), FFont);
  return r.Width();
}

void TKxGPCanvas::TextOut(float X, float Y, const String& Text) {
  // Draws into a zero-size rectangle at the given point. The text is placed by the leading and
  // centre alignments that this call sets on FStringFormat.
  FillText(TRectF(X, Y, X, Y), Text, false, 1.0f, {}, TKxGPStringAlignment::saLeading, TKxGPStringAlignment::saCenter);
}

void TKxGPCanvas::TextOut(int32_t X, int32_t Y, const String& Text) {
  TextOut(float(X), float(Y), Text);
  // Only this integer overload moves the pen: X advances by the rounded text width, and Y stays
  // the same.
  FPenPos.X += RoundToInt(TextWidth(Text));
}

void TKxGPCanvas::TextRect(TRect&, String&, const Vcl::TTextFormat&) {}

void TKxGPCanvas::TextRect(const TRect& Rect, int32_t X, int32_t Y, const String& Text) {
  TOwned<TKxGPRegion> savedClip(New<TKxGPRegion>(this, static_cast<GpRegion*>(nullptr)));
  TryFinally(
      [&] {
        // While the text is drawn, the clip is the rectangle's bounds.
        FClipRegion->SetBounds(RectF(Rect));
        // The integer TextOut runs, so FPenPos.X advances as it does there.
        TextOut(X, Y, Text);
      },
      [&] { FClipRegion->Assign(savedClip.get()); });
}

void TKxGPCanvas::DoFillText(const TRectF& R, const String& Text, TKxGPStringFormat* StringFormat, TKxGPFont* Font,
                             float Opacity) {
  // A font brush of kind none draws nothing, and this is tested before the opacity.
  if (Font->GetBrush()->GetKind() == TKxGPBrushKind::bkNone) return;
  if (Opacity <= 0) return;
  // A null format is passed to GDI+ as null.
  auto* format = StringFormat ? static_cast<GpStringFormat*>(StringFormat->GetHandle()) : nullptr;
  RequiredState({TCanvasState::csHandleValid});
  // The layout rectangle is fixed once and kept for the duration of the draw.
  const GpRectF layout = GPRectF(FixRect(R));
  // The hint is saved so that the finally part can undo a quality-driven change.
  const TKxGPTextRenderingHint hint = FTextRenderingHint;
  TOwned<TKxGPBrush> copy;
  TryFinally(
      [&] {
        // A non-default font quality is mapped through the conversion table and overrides the
        // canvas hint for this draw only.
        if (Font->GetQuality() != Vcl::TFontQuality::fqDefault)
          SetTextRenderingHint(KxGPFontQualityConversion[Font->GetQuality()]);
        GpBrush* brush = nullptr;
        // Below opacity 1, a clone of the font's brush is prepared, so the font's own brush stays
        // as it was. At opacity 1 or more, the font itself is prepared.
        if (Opacity < 1) {
          copy.reset(static_cast<TKxGPBrush*>(Font->GetBrush()->Clone()));
          brush = static_cast<GpBrush*>(copy->Prepare(R, Opacity)->GetHandle());
        } else {
          Font->Prepare(R, Opacity);
          brush = static_cast<GpBrush*>(Font->GetBrush()->GetHandle());
        }
        // The length is passed explicitly in UTF-16 units, so the string needs no terminator.
        GDIPCheck(GdipDrawString(GetHandle(), reinterpret_cast<const WCHAR*>(Text.data()), INT(Text.size()),
                                 static_cast<GpFont*>(Font->GetHandle()), &layout, format, brush));
      },
      [&] {
        // The hint is set again only when the draw changed it.
        if (FTextRenderingHint != hint) SetTextRenderingHint(hint);
      });
}

void TKxGPCanvas::DoMeasureText(TRectF& R, const String& Text, TKxGPStringFormat* StringFormat, TKxGPFont* Font) {
  RequiredState({TCanvasState::csHandleValid});
  // R is normalized in place before it becomes the layout area.
  KxNormalizeRect(R);
  const GpRectF layout = GPRectF(R);
  auto* format = StringFormat ? static_cast<GpStringFormat*>(StringFormat->GetHandle()) : nullptr;
  GpRectF box{};
  INT fitted = 0, lines = 0;
  GDIPCheck(GdipMeasureString(GetHandle(), reinterpret_cast<const WCHAR*>(Text.data()), INT(Text.size()),
                              static_cast<GpFont*>(Font->GetHandle()), &layout, format, &box, &fitted, &lines));
  // R is replaced by the measured bounding box. The input rectangle's size affects only the
  // layout.
  R = TRectF(box.X, box.Y, box.X + box.Width, box.Y + box.Height);
}

// ---------------------------------------------------------------------------
// Images: public operations over IKxGPImage

void TKxGPCanvas::DrawImage(IKxGPImage* Image, float X, float Y, float Opacity) { DoDrawImage(Image, X, Y, Opacity); }
// The float and integer forms reach different slots, which use the float and the integer GDI+
// calls.
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TPointF& Point, float Opacity) {
  DoDrawImage(Image, Point.X, Point.Y, Opacity);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, int32_t X, int32_t Y, float Opacity) {
  DoDrawImage(Image, X, Y, Opacity);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TPoint& Point, float Opacity) {
  DoDrawImage(Image, Point.X, Point.Y, Opacity);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TRectF& aRect, float Opacity) {
  // FixRect here, and NormalizedRect for the integer form below: both remove inverted edges before
  // the slot.
  DoDrawImage(Image, FixRect(aRect), Opacity);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TRect& aRect, float Opacity) {
  DoDrawImage(Image, NormalizedRect(aRect), Opacity);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TKxGPPoints& Points, float Opacity) {
  DoDrawImage(Image, Points, Opacity);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TCanvasPoints& Points, float Opacity) {
  DoDrawImage(Image, Points, Opacity);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, float X, float Y, const TRectF& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  const TRectF src = FixRect(SrcRect);
  // The destination size is always the whole image, so the source rectangle is stretched to it.
  // For example, a 10 by 10 source region of a 100 by 50 image is drawn at 100 by 50.
  DoDrawImage(Image, X, Y, ImageWidth(Image), ImageHeight(Image), src.Left, src.Top, src.Width(), src.Height(), Opacity,
              SrcUnit);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, int32_t X, int32_t Y, const TRect& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  // The integer point and rectangle are widened and then passed to the float overload.
  DrawImage(Image, TPointF(float(X), float(Y)), RectF(SrcRect), Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TPointF& Point, const TRectF& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  // Unlike the other source-rectangle overloads, SrcRect is used here as given, with no FixRect.
  DoDrawImage(Image, Point.X, Point.Y, ImageWidth(Image), ImageHeight(Image), SrcRect.Left, SrcRect.Top,
              SrcRect.Width(), SrcRect.Height(), Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TPoint& Point, const TRect& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  DrawImage(Image, TPointF(float(Point.X), float(Point.Y)), RectF(SrcRect), Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TRectF& DstRect, const TRectF& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  const TRectF dst = FixRect(DstRect), src = FixRect(SrcRect);
  DoDrawImage(Image, dst.Left, dst.Top, dst.Width(), dst.Height(), src.Left, src.Top, src.Width(), src.Height(),
              Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TRect& DstRect, const TRect& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  const TRect dst = NormalizedRect(DstRect), src = NormalizedRect(SrcRect);
  DoDrawImage(Image, dst.Left, dst.Top, dst.Width(), dst.Height(), src.Left, src.Top, src.Width(), src.Height(),
              Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TKxGPPoints& Points, const TRectF& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  const TRectF src = FixRect(SrcRect);
  DoDrawImage(Image, Points, src.Left, src.Top, src.Width(), src.Height(), Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TCanvasPoints& Points, const TRect& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  const TRect src = NormalizedRect(SrcRect);
  DoDrawImage(Image, Points, src.Left, src.Top, src.Width(), src.Height(), Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight, float SrcX,
                            float SrcY, float SrcWidth, float SrcHeight, TKxGPUnit SrcUnit,
                            TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData) {
  // The full-control overloads hand the attributes and the abort callback straight through,
  // unchanged.
  DoDrawImage(Image, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit, ImageAttributes,
              Callback, CallbackData);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, int32_t DstX, int32_t DstY, int32_t DstWidth, int32_t DstHeight,
                            int32_t SrcX, int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, TKxGPUnit SrcUnit,
                            TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData) {
  DoDrawImage(Image, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit, ImageAttributes,
              Callback, CallbackData);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TKxPoints& Points, float SrcX, float SrcY, float SrcWidth,
                            float SrcHeight, TKxGPUnit SrcUnit, TKxGPImageAttributes* ImageAttributes,
                            ImageAbort Callback, void* CallbackData) {
  DoDrawImage(Image, Points, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit, ImageAttributes, Callback, CallbackData);
}
void TKxGPCanvas::DrawImage(IKxGPImage* Image, const TCanvasPoints& Points, int32_t SrcX, int32_t SrcY,
                            int32_t SrcWidth, int32_t SrcHeight, TKxGPUnit SrcUnit,
                            TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData) {
  DoDrawImage(Image, Points, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit, ImageAttributes, Callback, CallbackData);
}

// ---------------------------------------------------------------------------
// Images: public operations over TKxGPImage. The image is handed on as a
// borrowed IKxGPImage: taking a count on an image whose count is 0 and
// dropping it would free the image.

void TKxGPCanvas::DrawImage(TKxGPImage* Image, float X, float Y, float Opacity) {
  // The cast picks the IKxGPImage overload without taking a reference.
  DrawImage(static_cast<IKxGPImage*>(Image), X, Y, Opacity);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TPointF& Point, float Opacity) {
  DrawImage(static_cast<IKxGPImage*>(Image), Point, Opacity);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, int32_t X, int32_t Y, float Opacity) {
  DrawImage(static_cast<IKxGPImage*>(Image), X, Y, Opacity);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TPoint& Point, float Opacity) {
  DrawImage(static_cast<IKxGPImage*>(Image), Point, Opacity);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TRectF& aRect, float Opacity) {
  DrawImage(static_cast<IKxGPImage*>(Image), aRect, Opacity);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TRect& aRect, float Opacity) {
  DrawImage(static_cast<IKxGPImage*>(Image), aRect, Opacity);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TKxGPPoints& Points, float Opacity) {
  // The implicit conversion gives the borrowed interface, and the source is the whole image in
  // pixels.
  IKxGPImage* image = Image;
  DoDrawImage(image, Points, 0.0f, 0.0f, ImageWidth(image), ImageHeight(image), Opacity, TKxGPUnit::uPixel);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TCanvasPoints& Points, float Opacity) {
  IKxGPImage* image = Image;
  // The width and height are truncated to integers for the integer points call.
  DoDrawImage(image, Points, 0, 0, int32_t(ImageWidth(image)), int32_t(ImageHeight(image)), Opacity, TKxGPUnit::uPixel);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, float X, float Y, const TRectF& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  DrawImage(static_cast<IKxGPImage*>(Image), X, Y, SrcRect, Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, int32_t X, int32_t Y, const TRect& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  // The rectangle is normalized here because the IKxGPImage point path leaves the rectangle as it
  // is.
  DrawImage(static_cast<IKxGPImage*>(Image), X, Y, NormalizedRect(SrcRect), Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TPointF& Point, const TRectF& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  // The same holds for the float form: FixRect here, since the overload it calls does not apply
  // it.
  DrawImage(static_cast<IKxGPImage*>(Image), Point, FixRect(SrcRect), Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TPoint& Point, const TRect& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  DrawImage(static_cast<IKxGPImage*>(Image), Point, NormalizedRect(SrcRect), Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TRectF& DstRect, const TRectF& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  DrawImage(static_cast<IKxGPImage*>(Image), DstRect, SrcRect, Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TRect& DstRect, const TRect& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  DrawImage(static_cast<IKxGPImage*>(Image), DstRect, SrcRect, Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TKxGPPoints& Points, const TRectF& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  DrawImage(static_cast<IKxGPImage*>(Image), Points, SrcRect, Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TCanvasPoints& Points, const TRect& SrcRect, float Opacity,
                            TKxGPUnit SrcUnit) {
  DrawImage(static_cast<IKxGPImage*>(Image), Points, SrcRect, Opacity, SrcUnit);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight, float SrcX,
                            float SrcY, float SrcWidth, float SrcHeight, TKxGPUnit SrcUnit,
                            TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData) {
  DrawImage(static_cast<IKxGPImage*>(Image), DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit,
            ImageAttributes, Callback, CallbackData);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, int32_t DstX, int32_t DstY, int32_t DstWidth, int32_t DstHeight,
                            int32_t SrcX, int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, TKxGPUnit SrcUnit,
                            TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData) {
  DrawImage(static_cast<IKxGPImage*>(Image), DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit,
            ImageAttributes, Callback, CallbackData);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TKxPoints& Points, float SrcX, float SrcY, float SrcWidth,
                            float SrcHeight, TKxGPUnit SrcUnit, TKxGPImageAttributes* ImageAttributes,
                            ImageAbort Callback, void* CallbackData) {
  DrawImage(static_cast<IKxGPImage*>(Image), Points, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit, ImageAttributes,
            Callback, CallbackData);
}
void TKxGPCanvas::DrawImage(TKxGPImage* Image, const TCanvasPoints& Points, int32_t SrcX, int32_t SrcY,
                            int32_t SrcWidth, int32_t SrcHeight, TKxGPUnit SrcUnit,
                            TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData) {
  DrawImage(static_cast<IKxGPImage*>(Image), Points, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit, ImageAttributes,
            Callback, CallbackData);
}

// ---------------------------------------------------------------------------
// Images: the slots. A null image draws nothing.

void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, float X, float Y, float Opacity) {
  // Below opacity 1, the image goes through the rectangle-to-rectangle slot with alpha attributes.
  // Otherwise it is drawn directly. An opacity of 0 or less clamps to alpha 0 and still issues the
  // draw.
  if (!Image) return;
  const float w = ImageWidth(Image), h = ImageHeight(Image);
  if (Opacity < 1)
    DoDrawImage(Image, X, Y, w, h, 0.0f, 0.0f, w, h, Opacity, TKxGPUnit::uPixel);
  else
    GDIPCheck(GdipDrawImage(GetHandle(), NativeImage(Image), X, Y));
}

// The integer position goes to GdipDrawImageI at full opacity, and is widened to floats for the
// attribute path.
void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, int32_t X, int32_t Y, float Opacity) {
  if (!Image) return;
  const float w = ImageWidth(Image), h = ImageHeight(Image);
  if (Opacity < 1)
    DoDrawImage(Image, float(X), float(Y), w, h, 0.0f, 0.0f, w, h, Opacity, TKxGPUnit::uPixel);
  else
    GDIPCheck(GdipDrawImageI(GetHandle(), NativeImage(Image), X, Y));
}

void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, const TRectF& R, float Opacity) {
  if (!Image) return;
  if (Opacity < 1) {
    const float w = ImageWidth(Image), h = ImageHeight(Image);
    // The whole image, as its source in pixels, is scaled into R.
    DoDrawImage(Image, R.Left, R.Top, KxRectWidth(R), KxRectHeight(R), 0.0f, 0.0f, w, h, Opacity, TKxGPUnit::uPixel);
  } else {
    GDIPCheck(GdipDrawImageRect(GetHandle(), NativeImage(Image), R.Left, R.Top, KxRectWidth(R), KxRectHeight(R)));
  }
}

void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, const TRect& R, float Opacity) {
  if (!Image) return;
  const TRectF r = RectF(R);
  if (Opacity < 1) {
    const float w = ImageWidth(Image), h = ImageHeight(Image);
    DoDrawImage(Image, r.Left, r.Top, KxRectWidth(r), KxRectHeight(r), 0.0f, 0.0f, w, h, Opacity, TKxGPUnit::uPixel);
  } else {
    // The width and height are taken from the float conversion and cast back to INT.
    GDIPCheck(
        GdipDrawImageRectI(GetHandle(), NativeImage(Image), R.Left, R.Top, INT(KxRectWidth(r)), INT(KxRectHeight(r))));
  }
}

void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, const TKxGPPoints& Points, float Opacity) {
  if (!Image) return;
  if (Opacity < 1) {
    DoDrawImage(Image, Points, 0.0f, 0.0f, ImageWidth(Image), ImageHeight(Image), Opacity, TKxGPUnit::uPixel);
  } else {
    const std::vector<GpPointF> points = GPPoints(Points);
    GDIPCheck(GdipDrawImagePoints(GetHandle(), NativeImage(Image), points.data(), INT(points.size())));
  }
}

void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, const TCanvasPoints& Points, float Opacity) {
  if (!Image) return;
  if (Opacity < 1) {
    // Image is known to be non-null here, so its size is read directly.
    DoDrawImage(Image, Points, 0, 0, int32_t(Image->GetWidth()), int32_t(Image->GetHeight()), Opacity,
                TKxGPUnit::uPixel);
  } else {
    const std::vector<GpPoint> points = GPPoints(Points);
    GDIPCheck(GdipDrawImagePointsI(GetHandle(), NativeImage(Image), points.data(), INT(points.size())));
  }
}

void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight, float SrcX,
                              float SrcY, float SrcWidth, float SrcHeight, TKxGPUnit SrcUnit,
                              TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData) {
  if (!Image) return;
  // The unit enum is passed as its integer value, and null attributes are passed as null.
  GDIPCheck(GdipDrawImageRectRect(GetHandle(), NativeImage(Image), DstX, DstY, DstWidth, DstHeight, SrcX, SrcY,
                                  SrcWidth, SrcHeight, INT(SrcUnit), NativeAttributes(ImageAttributes), Callback,
                                  CallbackData));
}

void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, int32_t DstX, int32_t DstY, int32_t DstWidth, int32_t DstHeight,
                              int32_t SrcX, int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, TKxGPUnit SrcUnit,
                              TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData) {
  if (!Image) return;
  GDIPCheck(GdipDrawImageRectRectI(GetHandle(), NativeImage(Image), DstX, DstY, DstWidth, DstHeight, SrcX, SrcY,
                                   SrcWidth, SrcHeight, INT(SrcUnit), NativeAttributes(ImageAttributes), Callback,
                                   CallbackData));
}

void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, const TKxGPPoints& Points, float SrcX, float SrcY, float SrcWidth,
                              float SrcHeight, TKxGPUnit SrcUnit, TKxGPImageAttributes* ImageAttributes,
                              ImageAbort Callback, void* CallbackData) {
  if (!Image) return;
  const std::vector<GpPointF> points = GPPoints(Points);
  GDIPCheck(GdipDrawImagePointsRect(GetHandle(), NativeImage(Image), points.data(), INT(points.size()), SrcX, SrcY,
                                    SrcWidth, SrcHeight, INT(SrcUnit), NativeAttributes(ImageAttributes), Callback,
                                    CallbackData));
}

void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, const TCanvasPoints& Points, int32_t SrcX, int32_t SrcY,
                              int32_t SrcWidth, int32_t SrcHeight, TKxGPUnit SrcUnit,
                              TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData) {
  if (!Image) return;
  const std::vector<GpPoint> points = GPPoints(Points);
  GDIPCheck(GdipDrawImagePointsRectI(GetHandle(), NativeImage(Image), points.data(), INT(points.size()), SrcX, SrcY,
                                     SrcWidth, SrcHeight, INT(SrcUnit), NativeAttributes(ImageAttributes), Callback,
                                     CallbackData));
}

void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight, float SrcX,
                              float SrcY, float SrcWidth, float SrcHeight, float Opacity, TKxGPUnit SrcUnit) {
  // Attributes exist only below opacity 1 and are freed once the draw returns. At 1 or more, the
  // draw has none.
  TOwned<TKxGPImageAttributes> attributes(Opacity < 1 ? NewOpacityAttributes(Opacity) : nullptr);
  DoDrawImage(Image, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit, attributes.get(),
              nullptr, nullptr);
}

void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, int32_t DstX, int32_t DstY, int32_t DstWidth, int32_t DstHeight,
                              int32_t SrcX, int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, float Opacity,
                              TKxGPUnit SrcUnit) {
  TOwned<TKxGPImageAttributes> attributes(Opacity < 1 ? NewOpacityAttributes(Opacity) : nullptr);
  DoDrawImage(Image, DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit, attributes.get(),
              nullptr, nullptr);
}

void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, const TKxGPPoints& Points, float SrcX, float SrcY, float SrcWidth,
                              float SrcHeight, float Opacity, TKxGPUnit SrcUnit) {
  TOwned<TKxGPImageAttributes> attributes(Opacity < 1 ? NewOpacityAttributes(Opacity) : nullptr);
  DoDrawImage(Image, Points, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit, attributes.get(), nullptr, nullptr);
}

void TKxGPCanvas::DoDrawImage(IKxGPImage* Image, const TCanvasPoints& Points, int32_t SrcX, int32_t SrcY,
                              int32_t SrcWidth, int32_t SrcHeight, float Opacity, TKxGPUnit SrcUnit) {
  TOwned<TKxGPImageAttributes> attributes(Opacity < 1 ? NewOpacityAttributes(Opacity) : nullptr);
  DoDrawImage(Image, Points, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit, attributes.get(), nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// VCL bitmaps and graphics

void TKxGPCanvas::DrawBitmap(Vcl::TBitmap* ABitmap, const TRectF& SrcRect, const TRectF& DstRect, float AOpacity,
                             bool HighSpeed) {
  // The compositing quality is saved so that it is restored after the draw.
  const TKxGPCompositingQuality quality = FCompositingQuality;
  TOwned<TKxGPBitmap> bitmap(New<TKxGPBitmap>(this));
  TryFinally(
      [&] {
        // The VCL bitmap is converted into a GDI+ bitmap owned here and freed afterwards.
        bitmap->LoadFromBitmap(ABitmap);
        // HighSpeed picks speed, otherwise quality, for this one draw.
        SetCompositingQuality(HighSpeed ? TKxGPCompositingQuality::cqHighSpeed
                                        : TKxGPCompositingQuality::cqHighQuality);
        // Attributes are made even at opacity 1; the value is clamped into 0 to 1.
        TOwned<TKxGPImageAttributes> attributes(NewOpacityAttributes(AOpacity));
        // The source rectangle comes before the destination in this method's parameters, but after
        // it in this call.
        DrawImage(bitmap.get(), DstRect.Left, DstRect.Top, DstRect.Width(), DstRect.Height(), SrcRect.Left, SrcRect.Top,
                  SrcRect.Width(), SrcRect.Height(), TKxGPUnit::uPixel, attributes.get(), nullptr, nullptr);
      },
      [&] { SetCompositingQuality(quality); });
}

void TKxGPCanvas::DrawGraphic(Vcl::TGraphic* Graphic, const std::function<void(TKxGPBitmap*)>& Paint) {
  // Only bitmaps and icons are handled, and the bitmap test wins. Any other graphic returns
  // without drawing.
  auto* vclBitmap = dynamic_cast<Vcl::TBitmap*>(Graphic);
  auto* icon = dynamic_cast<Vcl::TIcon*>(Graphic);
  if (!vclBitmap && !icon) return;
  TOwned<TKxGPBitmap> bitmap(New<TKxGPBitmap>(this));
  if (vclBitmap)
    bitmap->LoadFromBitmap(vclBitmap);
  else
    bitmap->LoadFromIcon(icon);
  // Paint runs while the converted bitmap is alive; it is freed when this call returns.
  Paint(bitmap.get());
}

void TKxGPCanvas::Draw(int32_t X, int32_t Y, Vcl::TGraphic* Graphic) {
  DrawGraphic(Graphic, [&](TKxGPBitmap* bitmap) { DrawImage(bitmap, X, Y, 1.0f); });
}

void TKxGPCanvas::Draw(int32_t X, int32_t Y, Vcl::TGraphic* Graphic, uint8_t Opacity) {
  // The byte opacity maps to 0 to 1, so 255 gives 1 and 128 gives about 0.502.
  DrawGraphic(Graphic, [&](TKxGPBitmap* bitmap) { DrawImage(bitmap, X, Y, Opacity / 255.0f); });
}

void TKxGPCanvas::StretchDraw(const TRect& Rect, Vcl::TGraphic* Graphic) {
  // This reaches the TKxGPImage rectangle overload, which normalizes the destination rectangle.
  DrawGraphic(Graphic, [&](TKxGPBitmap* bitmap) { DrawImage(bitmap, Rect, 1.0f); });
}

// ---------------------------------------------------------------------------
// The VCL canvas protocol

Vcl::TCanvasOrientation TKxGPCanvas::GetCanvasOrientation() { throw EInvalidOperation(Vcl::SInvalidCanvasOperation); }
// These operations raise an invalid canvas operation instead of doing anything.
Vcl::TColor TKxGPCanvas::GetPixel(int32_t, int32_t) { throw EInvalidOperation(Vcl::SInvalidCanvasOperation); }
void TKxGPCanvas::SetPixel(int32_t, int32_t, Vcl::TColor) { throw EInvalidOperation(Vcl::SInvalidCanvasOperation); }
void TKxGPCanvas::FloodFill(int32_t, int32_t, Vcl::TColor, Vcl::TFillStyle) {
  throw EInvalidOperation(Vcl::SInvalidCanvasOperation);
}

void TKxGPCanvas::Arc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void TKxGPCanvas::ArcTo(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void TKxGPCanvas::BrushCopy(const TRect&, Vcl::TBitmap*, const TRect&, Vcl::TColor) {}
void TKxGPCanvas::Chord(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void TKxGPCanvas::Pie(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void TKxGPCanvas::Refresh() {}

// Strokes with FPen at full opacity, with no fill. The radius applies to both axes, and the angles
// are negated before AddArc.
void TKxGPCanvas::AngleArc(int32_t X, int32_t Y, uint32_t Radius, float StartAngle, float SweepAngle) {
  TOwned<TKxPathData> data(New<TKxPathData>());
  data->AddArc(TPointF(float(X), float(Y)), TPointF(float(Radius), float(Radius)), -StartAngle, -SweepAngle);
  DrawPath(data.get(), 1.0f, FPen);
}

// The integer rectangle is converted and drawn by the float focus-rectangle overload.
void TKxGPCanvas::DrawFocusRect(const TRect& Rect) { DrawFocusRect(RectToKxRect(Rect)); }

void TKxGPCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) { Ellipse(X1, Y1, X2, Y2, 1.0f); }

void TKxGPCanvas::FillRect(const TRect& Rect) {
  // The integer rectangle is filled with FBrush at full opacity with square corners.
  FillRect(RectF(Rect), 0, 0, {}, 1.0f, FBrush, TKxCornerType::kctRound);
}

void TKxGPCanvas::FrameRect(const TRect& Rect) {
  // Both the handle and the brush state are demanded before the brush kind is checked.
  RequiredState({TCanvasState::csHandleValid, TCanvasState::csBrushValid});
  if (FBrush->GetKind() == TKxGPBrushKind::bkNone) return;
  // Insets by half a unit. For Rect (0, 0, 10, 10), the outline runs at 0.5 to 9.5, so a one-unit
  // pen covers pixel columns 0 to 9 instead of straddling the edges.
  const TRectF r(Rect.Left + 0.5f, Rect.Top + 0.5f, Rect.Right - 0.5f, Rect.Bottom - 0.5f);
  DrawRect(r, 0, 0, {}, 1.0f, FPen, TKxCornerType::kctRound);
}

// Only the pen position changes; nothing is drawn.
void TKxGPCanvas::MoveTo(int32_t X, int32_t Y) { FPenPos = TPoint(X, Y); }

void TKxGPCanvas::LineTo(int32_t X, int32_t Y) {
  DrawLine(FPenPos, TPoint(X, Y), 1.0f, FPen);
  // The position is updated after the draw, so a draw that raises leaves FPenPos where it was.
  FPenPos = TPoint(X, Y);
}

void TKxGPCanvas::Polygon(const std::vector<TPoint>& Points) {
  // An empty list draws nothing. A single point gives a path with no extent, which DoDrawPath and
  // DoFillPath skip.
  if (Points.empty()) return;
  TOwned<TKxGPPath> path(New<TKxGPPath>(this));
  path->MoveTo(KxPoint(Points[0]));
  for (std::size_t i = 1; i < Points.size(); ++i) path->LineTo(KxPoint(Points[i]));
  // Closing the path makes the stroke include the edge back to the first point.
  path->ClosePath();
  // The polygon is filled with FBrush and then stroked with FPen, so the outline lies on top of
  // the fill.
  FillPath(path.get(), 1.0f);
  DrawPath(path.get(), 1.0f);
}

void TKxGPCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  TOwned<TKxGPPath> path(New<TKxGPPath>(this));
  path->MoveTo(KxPoint(Points[0]));
  for (std::size_t i = 1; i < Points.size(); ++i) path->LineTo(KxPoint(Points[i]));
  // The path is left open and only stroked, with no fill.
  DrawPath(path.get(), 1.0f);
}

// Strokes the first curve of four points and every further complete group of
// three, absolute or relative to the path's current point.
void TKxGPCanvas::StrokeBeziers(const std::vector<TPoint>& Points, bool Relative) {
  // Fewer than four points draw nothing.
  if (Points.size() < 4) return;
  TOwned<TKxGPPath> path(New<TKxGPPath>(this));
  path->AddBezier(KxPoint(Points[0]), KxPoint(Points[1]), KxPoint(Points[2]), KxPoint(Points[3]));
  // For example, with 9 points, points 0 to 3 form the first curve and 4 to 6 the next; points 7
  // and 8 are not a full group and are dropped.
  for (std::size_t i = 4; i + 2 < Points.size(); i += 3) {
    const TPointF c1 = KxPoint(Points[i]), c2 = KxPoint(Points[i + 1]), end = KxPoint(Points[i + 2]);
    // Relative applies only to the groups after the first curve; the first four points are always
    // absolute.
    if (Relative)
      path->CurveToRel(c1, c2, end);
    else
      path->CurveTo(c1, c2, end);
  }
  DrawPath(path.get(), 1.0f);
}

// Absolute coordinates throughout.
void TKxGPCanvas::PolyBezier(const std::vector<TPoint>& Points) { StrokeBeziers(Points, false); }

// Relative coordinates after the first curve.
void TKxGPCanvas::PolyBezierTo(const std::vector<TPoint>& Points) { StrokeBeziers(Points, true); }

void TKxGPCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // The rectangle is built from the two corners by KxRect. It is filled and then stroked, each
  // with the canvas's own tool.
  const TRectF r = KxRect(float(X1), float(Y1), float(X2), float(Y2));
  FillRect(r, 0, 0, {}, 1.0f, FBrush, TKxCornerType::kctRound);
  DrawRect(r, 0, 0, {}, 1.0f, FPen, TKxCornerType::kctRound);
}

// The corner ellipse of X3 by Y3 has half those as radii.
void TKxGPCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) {
  const TRectF r = KxRect(float(X1), float(Y1), float(X2), float(Y2));
  const TKxCorners all{TKxCorner::kcTopLeft, TKxCorner::kcTopRight, TKxCorner::kcBottomLeft, TKxCorner::kcBottomRight};
  // For example, X3 = 10 and Y3 = 6 give radii 5 and 3.
  const float xr = X3 / 2.0f, yr = Y3 / 2.0f;
  // The slots are called directly. The kind and opacity checks still happen further down, in
  // DoFillPath and DoDrawPath.
  DoFillRoundRect(r, xr, yr, all, 1.0f, FBrush, TKxCornerType::kctRound);
  // With X3 and Y3 both 0, DoDrawRect falls back to a plain rectangle outline.
  DoDrawRect(r, xr, yr, all, 1.0f, FPen, TKxCornerType::kctRound);
}

}  // namespace Kx
