// Control generation, the part both builds share: the generated controls
// reached through the hooks the components fill, the outlines the basic
// shapes and paths hand to a generated path control, and the placing and
// sizing of each generated control. How a build's controls are made and what
// its control base takes is in Controls_vcl.cpp / Controls_fmx.cpp.
#include <algorithm>
#include <cmath>

#include "platform/rtl/System.Math.h"
#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Controls.Internal.h"
#include "svg/core/KxSVG/Controls.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Path.h"
#include "svg/core/KxSVG/Viewports.h"

namespace KX_SVG_NAMESPACE {

using System::TMatrix;
using System::TPointF;
using System::TRect;
using System::TRectF;

namespace {

// The smallest stroke a shape control is given: thinner still draws.
constexpr float kMinControlStroke = 1e-12f;

int32_t RoundExtent(float Value) { return int32_t(System::Round(double(Value))); }

TPointF Transform(const TMatrix& M, const TPointF& P) {
  const System::TVector v = KxGraphics::KxMatrixTransform(M, System::TVector(P));
  return TPointF(v.X, v.Y);
}

}  // namespace

// ---------------------------------------------------------------------------
// The generated controls, through their hooks

TKxPathData* SVGPathControlData(System::TPersistent* Dest) {
  const auto hook = SVGControlHooks().PathData;
  return hook && Dest ? hook(Dest) : nullptr;
}

TKxPathData* SVGPathControlData(TSVGControl* Control) { return SVGPathControlData(SVGControlPersistent(Control)); }

void SVGSetPathControlOriginal(TSVGControl* Control) {
  if (const auto hook = SVGControlHooks().SetPathOriginal) hook(Control);
}

bool SVGSetPictureControlBitmap(System::TPersistent* Dest, TSVGBitmap* Bitmap) {
  if (!Dest || !Bitmap) return false;
  const auto hook = SVGControlHooks().SetPicture;
  return (hook && hook(Dest, Bitmap)) || SVGSetImageControlBitmap(Dest, Bitmap);
}

void TSVGText::AssignTo(System::TPersistent* Dest) {
  if (const auto hook = SVGControlHooks().SetText; hook && Dest) hook(Dest, this);
  inherited::AssignTo(Dest);
}

// ---------------------------------------------------------------------------
// Outlines for the generated path control

void TSVGCircle::AssignTo(System::TPersistent* Dest) {
  if (TKxPathData* data = SVGPathControlData(Dest)) data->AddEllipse(GetBoundsRect());
  inherited::AssignTo(Dest);
}

void TSVGEllipse::AssignTo(System::TPersistent* Dest) {
  if (TKxPathData* data = SVGPathControlData(Dest)) data->AddEllipse(GetBoundsRect());
  inherited::AssignTo(Dest);
}

void TSVGLine::AssignTo(System::TPersistent* Dest) {
  if (TKxPathData* data = SVGPathControlData(Dest)) {
    data->MoveTo(GetStartPoint());
    data->LineTo(GetEndPoint());
  }
  inherited::AssignTo(Dest);
}

void TSVGRectangle::AssignTo(System::TPersistent* Dest) {
  if (TKxPathData* data = SVGPathControlData(Dest)) {
    using C = KxGraphics::TKxCorner;
    data->AddRectangle(GetBoundsRect(), std::max(FRX->GetValue(), 0.0f), std::max(FRY->GetValue(), 0.0f),
                       {C::kcTopLeft, C::kcTopRight, C::kcBottomLeft, C::kcBottomRight},
                       KxGraphics::TKxCornerType::kctRound);
  }
  inherited::AssignTo(Dest);
}

void TSVGPolyline::AssignTo(System::TPersistent* Dest) {
  if (TKxPathData* data = SVGPathControlData(Dest)) {
    System::TObjectPtr<TKxPathData> path(CreatePath(IsClosed()));
    data->Assign(path.get());
    switch (GetFillRule()) {
      case TSVGFillRule::frNonZero:
        data->SetFillMode(KxGraphics::TKxFillMode::kfmNonZero);
        break;
      case TSVGFillRule::frEvenOdd:
        data->SetFillMode(KxGraphics::TKxFillMode::kfmEvenOdd);
        break;
      default:
        break;
    }
  }
  inherited::AssignTo(Dest);
}

void TSVGPathElement::AssignTo(System::TPersistent* Dest) {
  if (TKxPathData* data = SVGPathControlData(Dest)) data->Assign(&FData);
  inherited::AssignTo(Dest);
}

// ---------------------------------------------------------------------------
// Markers beside the shapes with vertices

void TSVGPathElement::DoModifyControl(TSVGControl* Control, TMatrix& Matrix, TRectF& aRect,
                                      const TSVGControlElementEvent& Callback) {
  inherited::DoModifyControl(Control, Matrix, aRect, Callback);
  GenerateMarkers(Control, &FData, Matrix, aRect, Callback);
}

void TSVGLine::DoModifyControl(TSVGControl* Control, TMatrix& Matrix, TRectF& aRect,
                               const TSVGControlElementEvent& Callback) {
  inherited::DoModifyControl(Control, Matrix, aRect, Callback);
  GenerateMarkers(Control, TSVGPointList{GetStartPoint(), GetEndPoint()}, Matrix, aRect, Callback);
}

void TSVGPolyline::DoModifyControl(TSVGControl* Control, TMatrix& Matrix, TRectF& aRect,
                                   const TSVGControlElementEvent& Callback) {
  inherited::DoModifyControl(Control, Matrix, aRect, Callback);
  // As drawn: a polygon's first point is not repeated at its end.
  GenerateMarkers(Control, GetPoints(), Matrix, aRect, Callback);
}

// ---------------------------------------------------------------------------
// Placing and sizing

void TSVGGraphicElement::DoModifyControl(TSVGControl* Control, TMatrix& Matrix, TRectF& aRect,
                                         const TSVGControlElementEvent&) {
  Matrix = GetMatrix() * Matrix;
  TRect ir;
  TKxPathData* data = SVGPathControlData(Control);
  if (data) {
    // The path is drawn in device coordinates, at the control's own.
    SVGSetPathControlOriginal(Control);
    data->ApplyMatrix(Matrix);
    aRect = data->GetBounds();
    ir = TRect(0, 0, RoundExtent(std::max({1.0f, aRect.Width(), aRect.Right, aRect.Left})),
               RoundExtent(std::max({1.0f, aRect.Height(), aRect.Top, aRect.Bottom})));
  } else {
    aRect = GetBoundsRect();
  }
  const TPointF tl = Transform(Matrix, aRect.TopLeft());
  const TPointF br = Transform(Matrix, aRect.BottomRight());
  aRect = TRectF(tl.X, tl.Y, std::max(std::abs(br.X), 1.0f), std::max(std::abs(br.Y), 1.0f));
  if (!data)
    ir = TRect(0, 0, RoundExtent(std::max({1.0f, std::abs(br.X - tl.X), br.X, tl.X})),
               RoundExtent(std::max({1.0f, std::abs(br.Y - tl.Y), br.Y, tl.Y})));

  // Only a shape control is sized here; other controls place themselves.
  TSVGPenBase* stroke = SVGShapeControlStroke(Control);
  if (!stroke) return;
  TSVGPen* pen = GetPen();
  float w = pen->GetThickness();
  if (pen->GetThicknessIsPercent())
    if (TSVGCustomViewBox* box = GetNearestViewBox()) {
      const float vw = box->GetViewBox()->GetWidth()->GetValue(), vh = box->GetViewBox()->GetHeight()->GetValue();
      w = std::sqrt(vw * vw + vh * vh) / std::sqrt(2.0f) * pen->GetThickness();
    }
  const float s =
      (GetVectorEffect() != TSVGVectorEffect::veNone || w == 0) ? 1.0f : KxGraphics::KxMatrixMultiply(w, Matrix) / w;
  float thickness = w * s;
  if (!(thickness > kMinControlStroke)) thickness = kMinControlStroke;
  stroke->SetThickness(thickness);
  const int32_t grow = KxGraphics::CanvasRound(thickness);
  ir.Right += grow;
  ir.Bottom += grow;
  SVGSetControlBounds(Control, ir);
  // The control's stroke holds the element's pen (AssignTo). Its dashes
  // go as the canvas pen takes them: in multiples of the width, the offset
  // in device pixels.
  if (pen->GetKind() == SVGBrushKindNone || stroke->GetDash() != SVGStrokeDashCustom) return;
  auto dashes = stroke->GetDashArray();
  for (std::size_t i = dashes.size(); i-- > 0;) {
    const float d = dashes[i] * s / thickness;
    if (d >= 0)
      dashes[i] = d;
    else
      dashes.erase(dashes.begin() + std::ptrdiff_t(i));
  }
  SVGKeepZeroLengthDashes(dashes);
  if (!dashes.empty()) stroke->SetCustomDash(dashes, pen->GetSVGDashOffset()->GetValue() * s);
}

void SVGSetControlSVGID(System::TPersistent* Control, const System::String& ID) {
  if (const System::TPropInfo* id = System::GetPropInfo(Control->ClassType(), u"SVGID");
      id && id->Kind == System::TTypeKind::tkString && id->SetStr)
    id->SetStr(Control, ID);
}

System::String SVGControlHint(TSVGElement* Element) {
  const System::String description = Element->GetDescription()->GetText();
  return description.empty() ? Element->GetTitle() : description;
}

}  // namespace KX_SVG_NAMESPACE
