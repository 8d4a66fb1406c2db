#include "components/fmx/FMX.Kx.SVGCtrls.h"

#include <array>

#include "platform/fmx/FMX.Controls.h"
#include "platform/rtl/System.Classes.Components.h"

namespace KxFmx {

// ---------------------------------------------------------------------------
// Unit initialization

namespace {

// The unit's classes, in the order the framework's registry takes them.
std::array<System::TComponentClass, 12> UnitClasses() {
  return {TKxFmxSVGDocument::StaticClass(), TKxSVGText::StaticClass(),   TKxSVGPath::StaticClass(),
          TKxSVGRectangle::StaticClass(),   TKxSVGLine::StaticClass(),   TKxSVGEllipse::StaticClass(),
          TKxSVG_Image::StaticClass(),      TKxSVGCircle::StaticClass(), TKxSVGLayout::StaticClass(),
          TKxSVGPanel::StaticClass(),       TKxSVGImage::StaticClass(),  TKxSVGThreadImage::StaticClass()};
}

}  // namespace

void InitializeFmxKxSVGCtrls() {
  // The framework's registry always has this build's classes. Component
  // streams know one class per name, and a process that holds both builds
  // has the VCL build's controls under the same names: each class joins
  // them unless its name is taken.
  for (System::TComponentClass cls : UnitClasses()) {
    Fmx::RegisterFmxClasses({cls});
    if (!System::GetClass(cls->Name)) System::RegisterClass(cls);
    System::RegisterUnitName(cls, u"FMX.Kx.SVGCtrls");
  }
  FillControlTable();
}

void FinalizeFmxKxSVGCtrls() {
  // The registries live in the platform's libraries and outlive this one.
  // Only this build's classes leave (a name the other build holds stays with
  // it).
  for (System::TComponentClass cls : UnitClasses()) {
    Fmx::UnRegisterFmxClasses({cls});
    System::UnRegisterClass(cls);
    System::RegisterUnitName(cls, u"");
  }
}

}  // namespace KxFmx
