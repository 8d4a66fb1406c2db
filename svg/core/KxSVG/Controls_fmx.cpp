// Control generation, FMX build: controls are FMX controls, each created
// with its parent as owner. The generated control classes and what only they
// take come from the control table and its hooks, which stay empty until
// FMX components fill them (or an application enters classes); shape
// controls are the framework's shapes. Same order as Controls_vcl.cpp.
#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.Objects.h"
#include "platform/rtl/System.TypInfo.h"
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Controls.Internal.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/types/KxSVGUtils.Colors.h"

namespace KxFmx {

using System::String;
using System::TMatrix;
using System::TRectF;

namespace {

// A control of a class that makes no control.
constexpr char16_t SNotAControlClass[] = u"%s does not make controls";

}  // namespace

TSVGControl* SVGAsControl(System::TPersistent* Dest) { return dynamic_cast<Fmx::TControl*>(Dest); }

System::TPersistent* SVGControlPersistent(TSVGControl* Control) { return Control; }

TSVGPenBase* SVGShapeControlStroke(TSVGControl* Control) {
  auto* shape = dynamic_cast<Fmx::TShape*>(Control);
  return shape ? shape->GetStroke() : nullptr;
}

void SVGSetControlBounds(TSVGControl* Control, const System::TRect& R) {
  Control->SetBoundsRect(TRectF(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom)));
}

bool SVGSetImageControlBitmap(System::TPersistent* Dest, TSVGBitmap* Bitmap) {
  auto* image = dynamic_cast<Fmx::TImage*>(Dest);
  if (!image) return false;
  image->SetBitmap(Bitmap);
  return true;
}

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
  System::TComponent* made = cls->Create(Parent);
  auto* control = dynamic_cast<Fmx::TControl*>(made);
  if (!control) {
    System::Free(made);
    throw ESVGException(System::Format(SNotAControlClass, {cls->ClassName()}));
  }
  control->SetParent(Parent);
  control->SetLocked(true);
  return control;
}

void TSVGElement::AssignTo(System::TPersistent* Dest) {
  auto* control = dynamic_cast<Fmx::TControl*>(Dest);
  if (!control) {
    inherited::AssignTo(Dest);
    return;
  }
  SVGSetControlSVGID(control, FID);
  if (!control->GetComponentState().Contains(System::TComponentStateItem::csDesigning)) control->SetTagObject(this);
  control->SetHint(SVGControlHint(this));
}

void TSVGGraphicElement::AssignToControl(TSVGControl* Control) {
  Control->SetVisible(ShouldDraw());
  Control->SetCursor(GetCursor());
  auto* shape = dynamic_cast<Fmx::TShape*>(Control);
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
  inherited::DoModifyControl(Control, Matrix, aRect, Callback);
}

}  // namespace KxFmx
