// Shapes, text and image controls.
#include "platform/fmx/FMX.Objects.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

using System::TPointF;
using System::TRectF;

// ---------------------------------------------------------------------------
// TShape

TShape::TShape(System::TComponent* AOwner)
    : TControl(AOwner),
      FFill(System::New<TBrush>(TBrushKind::Solid, 0xFFE0E0E0)),
      FStroke(System::New<TStrokeBrush>(TBrushKind::Solid, TAlphaColors::Black)) {
  // The brushes are owned and freed with the shape, so the captured this outlives every callback
  // they can make.
  FFill->SetOnChanged([this](System::TObject* Sender) { FillChanged(Sender); });
  FStroke->SetOnChanged([this](System::TObject* Sender) { StrokeChanged(Sender); });
}

TShape::~TShape() {
  System::Free(FStroke);
  System::Free(FFill);
}

TRectF TShape::GetShapeRect() const {
  TRectF r = GetLocalRect();
  if (FStroke->GetKind() != TBrushKind::None) {
    // A negative thickness counts as 0. Example: a 100x50 control with a stroke 4 thick gives the
    // rectangle (2,2)-(98,48).
    const float half = std::max(FStroke->GetThickness(), 0.0f) / 2;
    r.Inflate(-half, -half);
  }
  return r;
}

void TShape::PaintShape(const TPathData& Path) {
  TCanvas* canvas = GetCanvas();
  if (!canvas) return;
  const float opacity = GetAbsoluteOpacity();
  // The fill is drawn before the stroke, so the stroke covers the fill's edge.
  if (FFill->GetKind() != TBrushKind::None) canvas->FillPath(&Path, opacity, *FFill);
  if (FStroke->GetKind() != TBrushKind::None) canvas->DrawPath(&Path, opacity, *FStroke);
}

void TShape::DeclarePublished(System::TPublished<TShape>& p) {
  p.Property(u"Fill", &TShape::GetFill, &TShape::SetFill);
  p.Property(u"Stroke", &TShape::GetStroke, &TShape::SetStroke);
}

void TRectangle::Paint() {
  const TRectF r = GetShapeRect();
  TPathData path;
  // The corners run top-left, top-right, bottom-right, bottom-left, and the path is closed back to
  // the start.
  path.MoveTo(r.TopLeft());
  path.LineTo(TPointF(r.Right, r.Top));
  path.LineTo(r.BottomRight());
  path.LineTo(TPointF(r.Left, r.Bottom));
  path.ClosePath();
  PaintShape(path);
}

void TEllipse::Paint() {
  const TRectF r = GetEllipseRect();
  // Four quarter arcs as cubic Béziers.
  constexpr float k = 0.5522847f;
  const TPointF c = r.CenterPoint();
  const float rx = r.Width() / 2, ry = r.Height() / 2;
  TPathData path;
  // The path starts at the rightmost point and runs through the bottom, left and top points back
  // to it.
  path.MoveTo(TPointF(c.X + rx, c.Y));
  path.CurveTo(TPointF(c.X + rx, c.Y + k * ry), TPointF(c.X + k * rx, c.Y + ry), TPointF(c.X, c.Y + ry));
  path.CurveTo(TPointF(c.X - k * rx, c.Y + ry), TPointF(c.X - rx, c.Y + k * ry), TPointF(c.X - rx, c.Y));
  path.CurveTo(TPointF(c.X - rx, c.Y - k * ry), TPointF(c.X - k * rx, c.Y - ry), TPointF(c.X, c.Y - ry));
  path.CurveTo(TPointF(c.X + k * rx, c.Y - ry), TPointF(c.X + rx, c.Y - k * ry), TPointF(c.X + rx, c.Y));
  path.ClosePath();
  PaintShape(path);
}

bool TEllipse::PointInObject(float X, float Y) {
  const TRectF r = GetEllipseRect();
  const float rx = r.Width() / 2, ry = r.Height() / 2;
  // A zero, negative or NaN radius fails these negated tests, so an empty ellipse is never hit and
  // no division by zero follows.
  if (!(rx > 0) || !(ry > 0)) return false;
  // X and Y are absolute coordinates; the test is made in local ones. Example: with centre
  // (50,25), rx 50 and ry 25, the point (100,25) gives dx 1 and dy 0, and the edge counts as
  // inside.
  const TPointF p = AbsoluteToLocal(TPointF(X, Y));
  const TPointF c = r.CenterPoint();
  const double dx = (p.X - c.X) / rx, dy = (p.Y - c.Y) / ry;
  return dx * dx + dy * dy <= 1;
}

TRectF TCircle::GetEllipseRect() const {
  const TRectF r = GetShapeRect();
  // The max with 0 keeps the side from going negative when the stroke is thicker than the control.
  // Example: a 100x60 rectangle gives a 60x60 square at (20,0).
  const float side = std::max(std::min(r.Width(), r.Height()), 0.0f);
  return RectCenter(TRectF(0, 0, side, side), r);
}

void TLine::Paint() {
  const TRectF r = GetShapeRect();
  TPathData path;
  path.MoveTo(r.TopLeft());
  path.LineTo(r.BottomRight());
  TCanvas* canvas = GetCanvas();
  // A line never fills: only the stroke is drawn, and the Fill brush is ignored.
  if (canvas && GetStroke()->GetKind() != TBrushKind::None) canvas->DrawPath(&path, GetAbsoluteOpacity(), *GetStroke());
}

// ---------------------------------------------------------------------------
// TText

TText::TText(System::TComponent* AOwner) : TControl(AOwner), FFont(System::New<TFont>()) {
  // A font change repaints even though nothing is drawn from the font.
  FFont->SetOnChanged([this](System::TObject*) { Repaint(); });
}

TText::~TText() { System::Free(FFont); }

void TText::SetText(const System::String& Value) {
  // Equal values return early, so setting the same text does not repaint.
  if (Value == FText) return;
  FText = Value;
  Repaint();
}

void TText::SetColor(TAlphaColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Repaint();
}

void TText::DeclarePublished(System::TPublished<TText>& p) { p.Property(u"Text", &TText::GetText, &TText::SetText); }

// ---------------------------------------------------------------------------
// TImage

TImage::TImage(System::TComponent* AOwner) : TControl(AOwner), FBitmap(System::New<TBitmap>()) {
  FBitmap->SetOnChange([this](System::TObject*) { Repaint(); });
}

TImage::~TImage() { System::Free(FBitmap); }

void TImage::SetWrapMode(TImageWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  Repaint();
}

void TImage::Paint() {
  TCanvas* canvas = GetCanvas();
  // With no canvas or an empty bitmap, nothing is drawn.
  if (!canvas || FBitmap->IsEmpty()) return;
  const TRectF src(0, 0, float(FBitmap->GetWidth()), float(FBitmap->GetHeight()));
  TRectF dst = src;
  switch (FWrapMode) {
    // Original keeps dst equal to the bitmap's own size at the local origin.
    case TImageWrapMode::Original:
      break;
    case TImageWrapMode::Stretch:
      dst = GetLocalRect();
      break;
    // Fit, Tile, Center and Place all come here. Example: a 200x100 bitmap in a 100x100 control is
    // drawn at 100x50 from y 25.
    default:
      RectFit(dst, GetLocalRect());
      break;
  }
  canvas->DrawBitmap(FBitmap, src, dst, GetAbsoluteOpacity());
}

void TImage::DeclarePublished(System::TPublished<TImage>& p) {
  // The declared default, Fit, matches the field's initial value.
  p.Property(u"WrapMode", &TImage::GetWrapMode, &TImage::SetWrapMode).Default(TImageWrapMode::Fit);
}

}  // namespace Fmx
