// The concrete shapes of the unit KxGdiPlusCtrls.
#include <algorithm>
#include <cmath>

#include "graphics/KxGdiPlusCtrls.h"

namespace Kx {

using System::TMatrix;
using System::TObject;
using System::TPointF;
using System::TRectF;

namespace {

// Sets of all four sides and all four corners. Paint and UpdateShape compare FSides against
// AllSides to choose the simple outline, and both sets are the published defaults.
const TKxSides AllSides{TKxSide::ksTop, TKxSide::ksLeft, TKxSide::ksBottom, TKxSide::ksRight};
const TKxCorners AllCorners{TKxCorner::kcTopLeft, TKxCorner::kcTopRight, TKxCorner::kcBottomLeft,
                            TKxCorner::kcBottomRight};

// An identity M leaves the canvas matrix as it is, so the canvas gets no SetMatrix call.
void ApplyCanvasMatrix(TKxGPCanvas* G, const TMatrix& M) {
  if (!IsIdentityMatrix(M)) G->SetMatrix(M);
}

// Round with halves to even, as the platform rounds.
float RoundHalfEven(double Value) { return float(std::nearbyint(Value)); }

}  // namespace

// ---------------------------------------------------------------------------
// TKxGPLine

void TKxGPLine::SetLineType(TKxGPLineType Value) {
  // Like every setter below, this returns early on an unchanged value, so assigning the same value
  // never repaints.
  if (Value == FLineType) return;
  FLineType = Value;
  Invalidate();
}

// The line always starts at the top-left of the shape rect. ltTop ends it at the top-right, giving
// a horizontal line. ltLeft ends it at the bottom-left, giving a vertical line. Any other type
// keeps the diagonal to the bottom-right.
void TKxGPLine::Paint(TKxGPCanvas* G, const TMatrix& M, float O) {
  ApplyCanvasMatrix(G, M);
  const TRectF sr = GetShapeRect();
  TPointF to(sr.Right, sr.Bottom);
  if (FLineType == TKxGPLineType::ltTop) to = TPointF(sr.Right, sr.Top);
  if (FLineType == TKxGPLineType::ltLeft) to = TPointF(sr.Left, sr.Bottom);
  G->DrawLine(TPointF(sr.Left, sr.Top), to, O, GetStroke());
}

void TKxGPLine::DeclarePublished(System::TPublished<TKxGPLine>& p) {
  // ltDiagonal is declared as the default value of LineType.
  p.Property(u"LineType", &TKxGPLine::GetLineType, &TKxGPLine::SetLineType).Default(TKxGPLineType::ltDiagonal);
  PublishShape(p, true);
}

// ---------------------------------------------------------------------------
// TKxGPRectangle

TKxGPRectangle::TKxGPRectangle(System::TComponent* AOwner)
    : TKxGPShape(AOwner), FSides(AllSides), FCorners(AllCorners) {}

void TKxGPRectangle::SetSides(TKxSides Value) {
  if (Value == FSides) return;
  FSides = Value;
  Invalidate();
}

void TKxGPRectangle::SetCornerType(TKxCornerType Value) {
  if (Value == FCornerType) return;
  FCornerType = Value;
  Invalidate();
}

void TKxGPRectangle::SetCorners(TKxCorners Value) {
  if (Value == FCorners) return;
  FCorners = Value;
  Invalidate();
}

void TKxGPRectangle::SetXRadius(float Value) {
  if (Value == FXRadius) return;
  // The radius is clamped to half the smaller side at the time it is set. For a 100 by 40 control,
  // setting 30 stores 20. The early return compares against the stored, clamped value.
  FXRadius = std::min(Value, std::min(GetWidth() / 2.0f, GetHeight() / 2.0f));
  Invalidate();
}

void TKxGPRectangle::SetYRadius(float Value) {
  if (Value == FYRadius) return;
  FYRadius = std::min(Value, std::min(GetWidth() / 2.0f, GetHeight() / 2.0f));
  Invalidate();
}

void TKxGPRectangle::Paint(TKxGPCanvas* G, const TMatrix& M, float O) {
  const TRectF r = GetShapeRect();
  ApplyCanvasMatrix(G, M);
  // With every side outlined, the fill and the outline share one rect and one call each.
  if (FSides == AllSides) {
    G->FillRect(r, FXRadius, FYRadius, FCorners, O, GetFill(), FCornerType);
    G->DrawRect(r, FXRadius, FYRadius, FCorners, O, GetStroke(), FCornerType);
    return;
  }
  // Towards a side without outline the fill reaches the control's edge.
  const float d = r.Left;
  TRectF fill = r;
  if (!FSides.Contains(TKxSide::ksTop)) fill.Top -= d;
  if (!FSides.Contains(TKxSide::ksLeft)) fill.Left -= d;
  if (!FSides.Contains(TKxSide::ksBottom)) fill.Bottom += d;
  if (!FSides.Contains(TKxSide::ksRight)) fill.Right += d;
  G->FillRect(fill, FXRadius, FYRadius, FCorners, O, GetFill(), FCornerType);
  // The outline is drawn only on the sides in FSides, along the unextended rect r.
  G->DrawRectSides(r, FXRadius, FYRadius, FCorners, O, FSides, GetStroke(), FCornerType);
}

void TKxGPRectangle::DeclarePublished(System::TPublished<TKxGPRectangle>& p) {
  p.Property(u"Corners", &TKxGPRectangle::GetCorners, &TKxGPRectangle::SetCorners).Default(AllCorners);
  p.Property(u"CornerType", &TKxGPRectangle::GetCornerType, &TKxGPRectangle::SetCornerType)
      .Default(TKxCornerType::kctRound);
  p.Property(u"Sides", &TKxGPRectangle::GetSides, &TKxGPRectangle::SetSides).Default(AllSides);
  // XRadius and YRadius are published without a default value.
  p.Property(u"XRadius", &TKxGPRectangle::GetXRadius, &TKxGPRectangle::SetXRadius);
  p.Property(u"YRadius", &TKxGPRectangle::GetYRadius, &TKxGPRectangle::SetYRadius);
  PublishShape(p, true);
}

// ---------------------------------------------------------------------------
// TKxGPCalloutRectangle

TKxGPCalloutRectangle::TKxGPCalloutRectangle(System::TComponent* AOwner) : TKxGPRectangle(AOwner) {
  // FNeedUpdate makes the first Paint build the path, even if no setter or Resize has run yet.
  FCalloutWidth = 23.0f;
  FCalloutLength = 11.0f;
  FPath = System::New<TKxPathData>();
  FPath->SetFillMode(TKxFillMode::kfmNonZero);
  FNeedUpdate = true;
}

// FreeAndNil leaves FPath null, and UpdateShape then returns without work.
TKxGPCalloutRectangle::~TKxGPCalloutRectangle() { System::FreeAndNil(FPath); }

void TKxGPCalloutRectangle::SetCalloutWidth(float Value) {
  if (Value == FCalloutWidth) return;
  // A negative width or length is stored as 0. The offset in the next setter is not clamped,
  // because its sign chooses which end of the edge it is measured from.
  FCalloutWidth = Value < 0 ? 0 : Value;
  UpdateShape();
}

void TKxGPCalloutRectangle::SetCalloutLength(float Value) {
  if (Value == FCalloutLength) return;
  FCalloutLength = Value < 0 ? 0 : Value;
  UpdateShape();
}

void TKxGPCalloutRectangle::SetCalloutOffset(float Value) {
  if (Value == FCalloutOffset) return;
  FCalloutOffset = Value;
  UpdateShape();
}

void TKxGPCalloutRectangle::SetCalloutPosition(TKxGPCalloutPosition Value) {
  if (Value == FCalloutPosition) return;
  FCalloutPosition = Value;
  UpdateShape();
}

// The path is rebuilt from the new size before the inherited Resize runs.
void TKxGPCalloutRectangle::Resize() {
  UpdateShape();
  inherited::Resize();
}

void TKxGPCalloutRectangle::Paint(TKxGPCanvas* G, const TMatrix& M, float O) {
  if (FNeedUpdate) UpdateShape();
  ApplyCanvasMatrix(G, M);
  G->FillPath(FPath, O, GetFill());
  G->DrawPath(FPath, O, GetStroke());
}

// The rect is first shrunk by the callout length on the pointer's side, so the tip reaches the old
// edge. Sides without outline are then pushed out and the radii clamped. The outline is then
// traced clockwise: each corner, then the side after it, with the pointer inserted on its own
// side.
void TKxGPCalloutRectangle::UpdateShape() {
  if (!FPath) return;
  const TRectF sr = GetShapeRect();
  float L = sr.Left, T = sr.Top, R = sr.Right, B = sr.Bottom;
  const float w = FCalloutWidth, len = FCalloutLength, off = FCalloutOffset;
  const TKxGPCalloutPosition pos = FCalloutPosition;
  // Example: with cpTop, len 11 and a shape-rect top of 1, T becomes 12, and the pointer tip at T
  // - len lands back on 1.
  switch (pos) {
    case TKxGPCalloutPosition::cpTop:
      T += len;
      break;
    case TKxGPCalloutPosition::cpLeft:
      L += len;
      break;
    case TKxGPCalloutPosition::cpBottom:
      B -= len;
      break;
    case TKxGPCalloutPosition::cpRight:
      R -= len;
      break;
  }
  const TKxSides sides = GetSides();
  const bool top = sides.Contains(TKxSide::ksTop), left = sides.Contains(TKxSide::ksLeft);
  const bool bottom = sides.Contains(TKxSide::ksBottom), right = sides.Contains(TKxSide::ksRight);
  // As in TKxGPRectangle::Paint, each side without outline is moved outward by d, so the fill
  // reaches further on that side.
  if (!(sides == AllSides)) {
    const float d = L;
    if (!top) T -= d;
    if (!left) L -= d;
    if (!bottom) B += d;
    if (!right) R += d;
  }
  float xr = GetXRadius();
  // A radius larger than half the side is cut to half the side. For a width of 30 and an xr of 20,
  // xr becomes 15. xh and yh, half the radii, are the control and corner points of the corner
  // shapes.
  if ((R - L) - 2 * xr < 0 && xr > 0) xr = (R - L) / 2;
  const float xh = xr / 2;
  float yr = GetYRadius();
  if ((B - T) - 2 * yr < 0 && yr > 0) yr = (B - T) / 2;
  const float yh = yr / 2;
  // The centre places the pointer when the offset is 0.
  const float cx = (L + R) / 2, cy = (T + B) / 2;

  TKxPathData* p = FPath;
  auto line = [p](float x, float y) { p->LineTo(TPointF(x, y)); };
  auto move = [p](float x, float y) { p->MoveTo(TPointF(x, y)); };
  auto curve = [p](float x1, float y1, float x2, float y2, float x3, float y3) {
    p->CurveTo(TPointF(x1, y1), TPointF(x2, y2), TPointF(x3, y3));
  };
  // An outlined side gets a segment. A side without outline only moves the pen, so nothing is
  // stroked there.
  auto lineOrMove = [&](bool side, float x, float y) { side ? line(x, y) : move(x, y); };
  // The pointer: first base point, tip, second base point, in the direction
  // the outline runs.
  auto pointer = [&](TKxGPCalloutPosition on) {
    // pointer is called once for each outlined side, but it adds points only on the side that pos
    // names.
    if (on != pos) return;
    switch (pos) {
      case TKxGPCalloutPosition::cpTop:
        // An offset of 0 centres the base on the edge. A positive offset is measured from the left
        // or top end, and a negative one from the right or bottom end. Example on top with L = 1,
        // R = 101 and w = 23: an offset of 10 puts the base at 11 to 34 with the tip at 22.5. An
        // offset of -10 puts the base at 68 to 91.
        if (off == 0) {
          line(cx - w / 2, T), line(cx, T - len), line(cx + w / 2, T);
        } else if (off > 0) {
          line(L + off, T), line(L + off + w / 2, T - len), line(L + off + w, T);
        } else {
          line(R + off - w, T), line(R + off - w / 2, T - len), line(R + off, T);
        }
        break;
      case TKxGPCalloutPosition::cpRight:
        if (off == 0) {
          line(R, cy - w / 2), line(R + len, cy), line(R, cy + w / 2);
        } else if (off > 0) {
          line(R, T + off), line(R + len, T + off + w / 2), line(R, T + off + w);
        } else {
          line(R, B + off), line(R + len, B + off + w / 2), line(R, B + off + w);
        }
        break;
      case TKxGPCalloutPosition::cpBottom:
        if (off == 0) {
          // Along the bottom the outline runs right to left, so the base points come in reverse
          // order.
          line(cx + w / 2, B), line(cx, B + len), line(cx - w / 2, B);
        } else if (off > 0) {
          line(L + off + w, B), line(L + off + w / 2, B + len), line(L + off, B);
        } else {
          line(R + off, B), line(R + off - w / 2, B + len), line(R + off - w, B);
        }
        break;
      case TKxGPCalloutPosition::cpLeft:
        if (off == 0) {
          line(L, cy + w / 2), line(L - len, cy), line(L, cy - w / 2);
        } else if (off > 0) {
          line(L, T + off + w), line(L - len, T + off + w / 2), line(L, T + off);
        } else {
          line(L, B + off + w), line(L - len, B + off + w / 2), line(L, B + off);
        }
        break;
    }
  };
  const TKxCorners corners = GetCorners();
  const TKxCornerType type = GetCornerType();

  p->BeginUpdate();
  p->Clear();
  // The figure starts on the left side, just below the top-left corner, where the final left-side
  // line ends.
  move(L, T + yr);
  // Top-left corner, to (L + xr, T).
  if (corners.Contains(TKxCorner::kcTopLeft)) {
    switch (type) {
      case TKxCornerType::kctBevel:
        line(L + xr, T);
        break;
      case TKxCornerType::kctInnerRound:
        curve(L + xh, T + yr, L + xr, T + yh, L + xr, T);
        break;
      case TKxCornerType::kctInnerLine:
        line(L + xh, T + yr), line(L + xr, T + yh), line(L + xr, T);
        break;
      default:
        curve(L, T + yh, L + xh, T, L + xr, T);
    }
  } else {
    // A corner not in the set is square. The pen goes to the corner point and then along the top
    // to L + xr, drawing or moving according to each side's outline.
    lineOrMove(left, L, T);
    lineOrMove(top, L + xr, T);
  }
  // Top side.
  if (!top) {
    // Without a top outline, the top pointer is never added, because pointer is only called in the
    // else branch.
    move(R - xr, T);
  } else {
    pointer(TKxGPCalloutPosition::cpTop);
    line(R - xr, T);
  }
  // Top-right corner, to (R, T + yr).
  if (corners.Contains(TKxCorner::kcTopRight)) {
    switch (type) {
      case TKxCornerType::kctBevel:
        line(R, T + yr);
        break;
      case TKxCornerType::kctInnerRound:
        curve(R - xr, T + yh, R - xh, T + yr, R, T + yr);
        break;
      case TKxCornerType::kctInnerLine:
        line(R - xr, T + yh), line(R - xh, T + yr), line(R, T + yr);
        break;
      default:
        curve(R - xh, T, R, T + yh, R, T + yr);
    }
  } else {
    lineOrMove(top, R, T);
    lineOrMove(right, R, T + yr);
  }
  // Right side.
  if (!right) {
    move(R, B - yr);
  } else {
    pointer(TKxGPCalloutPosition::cpRight);
    line(R, B - yr);
  }
  // Bottom-right corner, to (R - xr, B).
  if (corners.Contains(TKxCorner::kcBottomRight)) {
    switch (type) {
      case TKxCornerType::kctBevel:
        line(R - xr, B);
        break;
      case TKxCornerType::kctInnerRound:
        curve(R - xh, B - yr, R - xr, B - yh, R - xr, B);
        break;
      case TKxCornerType::kctInnerLine:
        line(R - xh, B - yr), line(R - xr, B - yh), line(R - xr, B);
        break;
      default:
        curve(R, B - yh, R - xh, B, R - xr, B);
    }
  } else {
    lineOrMove(right, R, B);
    lineOrMove(bottom, R - xr, B);
  }
  // Bottom side.
  if (!bottom) {
    move(L + xr, B);
  } else {
    pointer(TKxGPCalloutPosition::cpBottom);
    line(L + xr, B);
  }
  // Bottom-left corner, to (L, B - yr).
  if (corners.Contains(TKxCorner::kcBottomLeft)) {
    switch (type) {
      case TKxCornerType::kctBevel:
        line(L, B - yr);
        break;
      case TKxCornerType::kctInnerRound:
        curve(L + xr, B - yh, L + xh, B - yr, L, B - yr);
        break;
      case TKxCornerType::kctInnerLine:
        line(L + xr, B - yh), line(L + xh, B - yr), line(L, B - yr);
        break;
      default:
        curve(L + xh, B, L, B - yh, L, B - yr);
    }
  } else {
    lineOrMove(bottom, L, B);
    lineOrMove(left, L, B - yr);
  }
  // Left side; the figure stays open.
  if (left) {
    pointer(TKxGPCalloutPosition::cpLeft);
    line(L, T + yr);
  }
  // BeginUpdate and EndUpdate enclose Clear and the whole rebuild.
  p->EndUpdate();
  FNeedUpdate = false;
  Invalidate();
}

void TKxGPCalloutRectangle::DeclarePublished(System::TPublished<TKxGPCalloutRectangle>& p) {
  // CalloutWidth, CalloutLength and CalloutOffset are published without a default value.
  p.Property(u"CalloutWidth", &TKxGPCalloutRectangle::GetCalloutWidth, &TKxGPCalloutRectangle::SetCalloutWidth);
  p.Property(u"CalloutLength", &TKxGPCalloutRectangle::GetCalloutLength, &TKxGPCalloutRectangle::SetCalloutLength);
  p.Property(u"CalloutPosition", &TKxGPCalloutRectangle::GetCalloutPosition, &TKxGPCalloutRectangle::SetCalloutPosition)
      .Default(TKxGPCalloutPosition::cpTop);
  p.Property(u"CalloutOffset", &TKxGPCalloutRectangle::GetCalloutOffset, &TKxGPCalloutRectangle::SetCalloutOffset);
}

// ---------------------------------------------------------------------------
// TKxGPEllipse and TKxGPCircle

void TKxGPEllipse::Paint(TKxGPCanvas* G, const TMatrix& M, float O) {
  ApplyCanvasMatrix(G, M);
  const TRectF r = GetShapeRect();
  G->FillEllipse(r, O, GetFill());
  G->DrawEllipse(r, O, GetStroke());
}

// X is mapped from 0..w to -1..1, and Y likewise from 0..h. For a 100 by 50 ellipse, (50, 25)
// gives 0 and (100, 25) gives exactly 1, so both are inside. A zero area is outside and is never
// divided by.
bool TKxGPEllipse::PointInObject(float X, float Y) {
  const double w = GetWidth(), h = GetHeight();
  if (w * h == 0) return false;
  const double a = (2 * double(X) - w) / w, b = (2 * double(Y) - h) / h;
  return a * a + b * b <= 1;
}

void TKxGPEllipse::DeclarePublished(System::TPublished<TKxGPEllipse>& p) { PublishShape(p, true); }

void TKxGPCircle::Paint(TKxGPCanvas* G, const TMatrix& M, float O) {
  ApplyCanvasMatrix(G, M);
  // The square's side is the larger of width and height, and the square is then passed to FitRect
  // with the shape rect.
  const float side = float(std::max(GetWidth(), GetHeight()));
  TRectF r = KxRect(0, 0, side, side);
  FitRect(r, GetShapeRect(), false);
  G->FillEllipse(r, O, GetFill());
  G->DrawEllipse(r, O, GetStroke());
}

// ---------------------------------------------------------------------------
// TKxGPPie

TKxGPPie::TKxGPPie(System::TComponent* AOwner) : TKxGPEllipse(AOwner) {}

void TKxGPPie::SetStartAngle(float Value) {
  if (Value == FStartAngle) return;
  FStartAngle = Value;
  Invalidate();
}

void TKxGPPie::SetEndAngle(float Value) {
  if (Value == FEndAngle) return;
  FEndAngle = Value;
  Invalidate();
}

// The wedge runs from the control centre along the arc and back, then closes. The arc box is inset
// by half the stroke, so for w = 100 and t = 2 it is 1, 1, 98, 98. The sweep is EndAngle minus
// StartAngle.
void TKxGPPie::AddWedge(TKxGPPath* P) {
  const float t = GetStroke()->GetThickness();
  const float w = float(GetWidth()), h = float(GetHeight());
  P->MoveTo(w / 2, h / 2);
  P->AddArc(t / 2, t / 2, w - t, h - t, FStartAngle, FEndAngle - FStartAngle);
  P->LineTo(w / 2, h / 2);
  P->ClosePath();
}

void TKxGPPie::Paint(TKxGPCanvas* G, const TMatrix& M, float O) {
  auto path = System::NewOwned<TKxGPPath>(G);
  AddWedge(path.get());
  // The matrix is applied to the path itself rather than set on the canvas.
  if (!IsIdentityMatrix(M)) path->ApplyMatrix(M);
  G->FillPath(path.get(), O, GetFill());
  G->DrawPath(path.get(), O, GetStroke());
}

bool TKxGPPie::PointInObject(float X, float Y) {
  // Without a canvas, the ellipse test is used. With one, the wedge is rebuilt on a temporary
  // canvas over the same handle and tested with only the shape's own matrix.
  if (!GetCanvas()) return inherited::PointInObject(X, Y);
  auto canvas = System::NewOwned<TKxGPCanvas>(GetCanvas()->GetHandle());
  auto path = System::NewOwned<TKxGPPath>(canvas.get());
  AddWedge(path.get());
  const TMatrix own = GetMatrix();
  if (!IsIdentityMatrix(own)) path->ApplyMatrix(own);
  return path->IsVisiblePathPoint(X, Y);
}

void TKxGPPie::DeclarePublished(System::TPublished<TKxGPPie>& p) {
  p.Property(u"StartAngle", &TKxGPPie::GetStartAngle, &TKxGPPie::SetStartAngle);
  p.Property(u"EndAngle", &TKxGPPie::GetEndAngle, &TKxGPPie::SetEndAngle);
}

// ---------------------------------------------------------------------------
// TKxGPArc

TKxGPArc::TKxGPArc(System::TComponent* AOwner) : TKxGPEllipse(AOwner) { GetFill()->SetKind(TKxGPBrushKind::bkNone); }

void TKxGPArc::SetStartAngle(float Value) {
  if (Value == FStartAngle) return;
  FStartAngle = Value;
  Invalidate();
}

void TKxGPArc::SetEndAngle(float Value) {
  if (Value == FEndAngle) return;
  FEndAngle = Value;
  Invalidate();
}

// The arc is centred in the control, and its radii are inset by half the stroke, so the stroke
// stays inside. The fill that FillArc gets was set to bkNone by the constructor.
void TKxGPArc::Paint(TKxGPCanvas* G, const TMatrix& M, float O) {
  ApplyCanvasMatrix(G, M);
  const float t = GetStroke()->GetThickness();
  const float w = float(GetWidth()), h = float(GetHeight());
  const TPointF center = KxPoint(w / 2, h / 2), radius = KxPoint((w - t) / 2, (h - t) / 2);
  const float sweep = FEndAngle - FStartAngle;
  G->FillArc(center, radius, FStartAngle, sweep, O, GetFill());
  G->DrawArc(center, radius, FStartAngle, sweep, O, GetStroke());
}

void TKxGPArc::DeclarePublished(System::TPublished<TKxGPArc>& p) {
  p.Property(u"StartAngle", &TKxGPArc::GetStartAngle, &TKxGPArc::SetStartAngle);
  p.Property(u"EndAngle", &TKxGPArc::GetEndAngle, &TKxGPArc::SetEndAngle);
}

// ---------------------------------------------------------------------------
// TKxGPText

TKxGPText::TKxGPText(System::TComponent* AOwner)
    : TKxGPShape(AOwner), FFormat(System::New<TKxGPStringFormat>(nullptr)), FFont(System::New<TKxGPFont>(nullptr)) {
  // A change to the format or the font repaints the shape through ObjectChanged.
  FFormat->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
  FFont->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
}

// The shape owns its format and font and frees both.
TKxGPText::~TKxGPText() {
  System::Free(FFormat);
  System::Free(FFont);
}

void TKxGPText::AfterConstruction() {
  // The class name of the object made, which the constructor cannot know.
  System::String name = ClassName();
  // A leading T is dropped, so a TKxGPText starts with the text KxGPText. The check on empty keeps
  // erase off an empty name.
  if (!name.empty() && name.front() == u'T') name.erase(0, 1);
  FText = name;
  inherited::AfterConstruction();
}

void TKxGPText::SetText(const System::String& Value) {
  if (Value == FText) return;
  FText = Value;
  Invalidate();
}

void TKxGPText::Paint(TKxGPCanvas* G, const TMatrix& M, float O) {
  auto path = System::NewOwned<TKxGPPath>(G);
  G->SetFont(FFont);
  // Ascent and descent in the font's size; a font without an em height has
  // neither (its metrics cannot be scaled).
  const double em = FFont->GetEmHeight();
  float ascent = 0, descent = 0;
  if (em > 0) {
    // The cell metrics are scaled to the font size and then rounded. Example: size 12, cell ascent
    // 1854 and em 2048 give 10.86. Adding 0.5 makes 11.36, which rounds to 11.
    ascent = RoundHalfEven(FFont->GetSize() * FFont->GetCellAscent() / em + 0.5);
    descent = RoundHalfEven(FFont->GetSize() * FFont->GetCellDescent() / em + 0.5);
  }
  const float width = G->TextWidth(FText);
  path->SetFillMode(TKxGPFillMode::fmNonZero);
  // The text box is one unit wider than the measured text, and exactly ascent plus descent high.
  path->AddText(KxRect(0, 0, width + 1, ascent + descent), FText, FFont, FFormat);
  path->ApplyMatrix(M);
  // The canvas brush and pen are the shape's fill and stroke, as set by DoPaint. A kind of bkNone
  // skips that pass.
  if (G->GetBrush()->GetKind() != TKxGPBrushKind::bkNone) G->FillPath(path.get(), O);
  if (G->GetPen()->GetKind() != TKxGPBrushKind::bkNone) G->DrawPath(path.get(), O);
}

void TKxGPText::DeclarePublished(System::TPublished<TKxGPText>& p) {
  p.Property(u"Format", &TKxGPText::GetFormat, &TKxGPText::SetFormat);
  p.Property(u"Font", &TKxGPText::GetFont, &TKxGPText::SetFont);
  p.Property(u"Text", &TKxGPText::GetText, &TKxGPText::SetText);
  PublishShape(p, false);
}

}  // namespace Kx
