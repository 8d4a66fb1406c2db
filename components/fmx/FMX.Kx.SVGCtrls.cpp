#include "components/fmx/FMX.Kx.SVGCtrls.h"

namespace KxFmx {

// ---------------------------------------------------------------------------
// Unit initialization

namespace {

// Component streams know one class per name, and a process that holds both
// builds has the other build's panel and element controls under the same
// names: each class joins unless its name is taken. The framework's own
// registry (RegisterFmxClasses) always has this build's classes.
void RegisterStreamedClasses(std::initializer_list<System::TComponentClass> Classes) {
  // Only this build's classes leave (a name the other build holds stays
  // with it).
  for (System::TComponentClass cls : Classes)
    if (!System::GetClass(cls->Name)) System::RegisterClass(cls);
}

}  // namespace

void InitializeFmxKxSVGCtrls() {
  // Whatever streams these components creates them by class name.
  System::RegisterClasses({TKxFmxSVGDocument::StaticClass()});
  RegisterStreamedClasses({TKxSVGText::StaticClass(), TKxSVGPath::StaticClass(), TKxSVGRectangle::StaticClass(),
                           TKxSVGLine::StaticClass(), TKxSVGEllipse::StaticClass(), TKxSVG_Image::StaticClass(),
                           TKxSVGCircle::StaticClass(), TKxSVGLayout::StaticClass(), TKxSVGPanel::StaticClass()});
  // The framework's own registry, in the unit's order; the image controls
  // follow the panel.
  Fmx::RegisterFmxClasses({TKxFmxSVGDocument::StaticClass(), TKxSVGText::StaticClass(), TKxSVGPath::StaticClass(),
                           TKxSVGRectangle::StaticClass(), TKxSVGLine::StaticClass(), TKxSVGEllipse::StaticClass(),
                           TKxSVG_Image::StaticClass(), TKxSVGCircle::StaticClass(), TKxSVGLayout::StaticClass(),
                           TKxSVGPanel::StaticClass()});
  RegisterSVGElementControls();
}

void FinalizeFmxKxSVGCtrls() {
  // The registries live in the platform's libraries, which outlive this
  // one: they must not keep its classes. (The control table and its hooks
  // go with this library.)
  Fmx::UnRegisterFmxClasses({TKxFmxSVGDocument::StaticClass(), TKxSVGText::StaticClass(), TKxSVGPath::StaticClass(),
                             TKxSVGRectangle::StaticClass(), TKxSVGLine::StaticClass(), TKxSVGEllipse::StaticClass(),
                             TKxSVG_Image::StaticClass(), TKxSVGCircle::StaticClass(), TKxSVGLayout::StaticClass(),
                             TKxSVGPanel::StaticClass()});
  for (System::TComponentClass cls :
       {TKxSVGText::StaticClass(), TKxSVGPath::StaticClass(), TKxSVGRectangle::StaticClass(), TKxSVGLine::StaticClass(),
        TKxSVGEllipse::StaticClass(), TKxSVG_Image::StaticClass(), TKxSVGCircle::StaticClass(),
        TKxSVGLayout::StaticClass(), TKxSVGPanel::StaticClass()})
    System::UnRegisterClass(cls);
}

}  // namespace KxFmx
