// Internal helpers of control generation: what differs between the builds'
// controls (Controls_vcl.cpp, Controls_fmx.cpp, in this order). The element
// tree reaches the generated controls only through these.
#pragma once

#include "svg/core/KxSVG/Element.h"

namespace KX_SVG_NAMESPACE {

// Enters the build's generated control classes into the control table.
void RegisterSVGControlClasses();
// Dest as one of the build's controls; null for anything else.
TSVGControl* SVGAsControl(System::TPersistent* Dest);
// A control as the persistent it is.
System::TPersistent* SVGControlPersistent(TSVGControl* Control);
// The path data of a generated path control; null for any other object.
TKxPathData* SVGPathControlData(System::TPersistent* Dest);
TKxPathData* SVGPathControlData(TSVGControl* Control);
// Sets the fill mode of a generated path control's path data.
void SVGSetPathControlFillMode(System::TPersistent* Dest, KxGraphics::TKxFillMode Mode);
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
// Bitmap as its picture (through PNG, so that alpha survives). False, and
// nothing done, for any other object or without a bitmap. (Exported for
// the tests.)
KX_SVG_API bool SVGSetPictureControlBitmap(System::TPersistent* Dest, TSVGBitmap* Bitmap);

}  // namespace KX_SVG_NAMESPACE
