// Internal helpers of control generation. The element tree reaches the
// generated controls only through these: the build's control base
// (Controls_vcl.cpp, Controls_fmx.cpp, in this order) and the hooks that the
// components fill beside the control table (Controls.cpp).
#pragma once

#include "svg/core/KxSVG/Element.h"

namespace KX_SVG_NAMESPACE {

// Dest as one of the build's controls; null for anything else.
TSVGControl* SVGAsControl(System::TPersistent* Dest);
// A control as the persistent it is.
System::TPersistent* SVGControlPersistent(TSVGControl* Control);
// The path data of a generated path control (through the control hooks);
// null for any other object.
TKxPathData* SVGPathControlData(System::TPersistent* Dest);
TKxPathData* SVGPathControlData(TSVGControl* Control);
// Puts a generated path control's path at its own coordinates (no fitting).
void SVGSetPathControlOriginal(TSVGControl* Control);
// The stroke of a shape control; null for other controls.
TSVGPenBase* SVGShapeControlStroke(TSVGControl* Control);
// The control's bounds in its parent.
void SVGSetControlBounds(TSVGControl* Control, const System::TRect& R);
// What every control an element is assigned to takes in both builds: the
// element's id into a published string property SVGID, when the control has
// one, and the description (else the title) as the hint text.
void SVGSetControlSVGID(System::TPersistent* Control, const System::String& ID);
System::String SVGControlHint(TSVGElement* Element);
// The image element's hook: a generated picture control takes a copy of
// Bitmap as its picture (through the control hooks). False, and nothing
// done, for any other object or without a bitmap. (Exported for the tests.)
KX_SVG_API bool SVGSetPictureControlBitmap(System::TPersistent* Dest, TSVGBitmap* Bitmap);

}  // namespace KX_SVG_NAMESPACE
