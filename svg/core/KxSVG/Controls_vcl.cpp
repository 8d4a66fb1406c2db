// Control generation, VCL build: controls are VCL controls; shape controls
// are the graphics layer's. The generated control classes and what only
// they take come from the control table and its hooks. Same order as
// Controls_fmx.cpp.
#include <cmath>

#include "graphics/KxGdiPlusCtrls.h"
#include "platform/rtl/System.Math.h"
#include "platform/rtl/System.TypInfo.h"
#include "platform/vcl/Vcl.Controls.h"
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Controls.Internal.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/types/KxSVGUtils.Colors.h"

namespace KxVcl {

using System::String;
using System::TMatrix;
using System::TRectF;

namespace {

// A control of a class that makes no control.
constexpr char16_t SNotAControlClass[] = u"%s does not make controls";
// How often a text control may double its size to keep its corner on the
// positive side of the matrix: a matrix that maps every corner below zero
// (a mirror) would otherwise double it for ever.
constexpr int kMaxTextControlGrowth = 16;

}  // namespace

TSVGControl* SVGAsControl(System::TPersistent* Dest) { return dynamic_cast<Vcl::TControl*>(Dest); }

System::TPersistent* SVGControlPersistent(TSVGControl* Control) { return Control; }

TSVGPenBase* SVGShapeControlStroke(TSVGControl* Control) {
  auto* shape = dynamic_cast<Kx::TKxGPShape*>(Control);
  return shape ? shape->GetStroke() : nullptr;
}

void SVGSetControlBounds(TSVGControl* Control, const System::TRect& R) { Control->SetBoundsRect(R); }

bool SVGSetImageControlBitmap(System::TPersistent*, TSVGBitmap*) { return false; }

// ---------------------------------------------------------------------------
// The element's forms

TSVGControl* TSVGElement::CreateControl(TSVGControl* Parent) {
  if (!Parent) return nullptr;
  TSVGControlClass cls = SVGControlClasses()[std::size_t(GetSVGType())];
  if (!cls) return nullptr;
  if (const TSVGCreateControlEvent& constructor = ControlConstructor()) {
    TSVGControl* result = nullptr;
    constructor(this, Parent, result);
    return result;
  }
  // A windowed parent holds the control itself; beside a graphic control
  // the control joins that control's parent and owner. A graphic parent
  // that has no owner owns the control itself, so that it is not lost.
  auto* windowed = dynamic_cast<Vcl::TWinControl*>(Parent);
  System::TComponent* owner = windowed || !Parent->GetOwner() ? Parent : Parent->GetOwner();
  Vcl::TWinControl* host = windowed ? windowed : Parent->GetParent();
  System::TComponent* made = cls->Create(owner);
  auto* control = dynamic_cast<Vcl::TControl*>(made);
  if (!control) {
    System::Free(made);
    throw ESVGException(System::Format(SNotAControlClass, {cls->ClassName()}));
  }
  if (host) control->SetParent(host);
  return control;
}

void TSVGElement::AssignTo(System::TPersistent* Dest) {
  auto* control = dynamic_cast<Vcl::TControl*>(Dest);
  if (!control) {
    inherited::AssignTo(Dest);
    return;
  }
  SVGSetControlSVGID(control, FID);
  if (!control->GetComponentState().Contains(System::TComponentStateItem::csDesigning))
    control->SetTag(reinterpret_cast<intptr_t>(this));
  control->SetHint(SVGControlHint(this));
}

void TSVGGraphicElement::AssignToControl(TSVGControl* Control) {
  Control->SetVisible(ShouldDraw());
  Control->SetCursor(GetCursor());
  auto* shape = dynamic_cast<Kx::TKxGPShape*>(Control);
  if (!shape) return;
  shape->SetOpacity(GetOpacity());
  shape->SetClipChildren(false);
  TSVGBrush* brush = GetBrush();
  shape->SetFill(brush);
  if (brush->GetOpacity() < 1)
    shape->GetFill()->SetColor(TSVGColor(SetColorOpacity(shape->GetFill()->GetColor(), brush->GetOpacity())));
  TSVGPen* pen = GetPen();
  shape->SetStroke(pen);
  if (pen->GetOpacity() < 1)
    shape->GetStroke()->SetColor(TSVGColor(SetColorOpacity(shape->GetStroke()->GetColor(), pen->GetOpacity())));
}

// ---------------------------------------------------------------------------
// Text

void TSVGText::DoModifyControl(TSVGControl* Control, TMatrix& Matrix, TRectF& aRect,
                               const TSVGControlElementEvent& Callback) {
  const TMatrix m = GetMatrix() * Matrix;
  inherited::DoModifyControl(Control, Matrix, aRect, Callback);
  if (TKxPathData* data = SVGPathControlData(Control)) {
    data->Assign(GetGlyphPath());
    return;
  }
  auto* control = dynamic_cast<Kx::TKxCustomTransparentGraphicControl*>(Control);
  if (!control) return;
  // The text measured with the control's own canvas in the element's
  // font: the whole line, the children's text included.
  System::TSizeF size;
  {
    System::TObjectPtr<Kx::TKxGPCanvas> canvas(control->CreateGdiPCanvas());
    canvas->GetFont()->Assign(GetFont());
    const String line = GetLineText();
    if (!line.empty()) size = canvas->TextExtentF(line);
  }
  float w = size.cx, h = size.cy;
  const float x = GetX(0), y = GetY(0);
  control->SetBounds(0, 0, int32_t(System::Round(std::abs(x) + w)), int32_t(System::Round(std::abs(y) + h)));
  for (int pass = 0; pass < kMaxTextControlGrowth; ++pass) {
    const System::TVector corner =
        Kx::KxMatrixTransform(m, System::TVector(float(control->GetWidth()), float(control->GetHeight())));
    if (corner.X >= 0 && corner.Y >= 0) break;
    w = 2 * w + 1;
    h = 2 * h + 1;
    control->SetBounds(0, 0, int32_t(System::Round(w)), int32_t(System::Round(h)));
  }
}

}  // namespace KxVcl
