// Section of KxSVG.h: what control generation asks of the generated
// controls, beside the control table of the element-type registry
// (Element.h). The components that fill the table fill these hooks too, at
// start-up, so that the element tree never names a control class.
#pragma once

#include "platform/rtl/System.Classes.h"
#include "svg/KxSVGBinding.h"
#include "svg/KxSVGExport.h"

namespace KX_SVG_NAMESPACE {

class TSVGText;

// An empty hook answers as for a control of no such kind.
struct TSVGControlHooks {
  // The path data of a path control (the outline an element assigns and the
  // generator transforms); null for any other object.
  TKxPathData* (*PathData)(System::TPersistent* Control) = nullptr;
  // Lays a path control's path at its own coordinates (no fitting).
  void (*SetPathOriginal)(TSVGControl* Control) = nullptr;
  // A text control takes a copy of Text; false, and nothing done, for any
  // other object.
  bool (*SetText)(System::TPersistent* Control, TSVGText* Text) = nullptr;
  // A picture control takes a copy of Bitmap (never null) as its picture;
  // false, and nothing done, for any other object.
  bool (*SetPicture)(System::TPersistent* Control, TSVGBitmap* Bitmap) = nullptr;
  // A picture control takes Matrix, the image element's own transform
  // followed by the matrix of its place, to draw its picture with (the FMX
  // image control's SVGMatrix); nothing for any other control.
  void (*SetPictureMatrix)(TSVGControl* Control, const System::TMatrix& Matrix) = nullptr;
};

// The process-wide hooks. Like the control table's entries, an application
// may replace them before it generates controls.
KX_SVG_API TSVGControlHooks& SVGControlHooks();

}  // namespace KX_SVG_NAMESPACE
