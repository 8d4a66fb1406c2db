// What the FMX image and thread image controls share (the section's own,
// not installed): the design-time frame, the placement of their bitmap,
// the canvas their hit tests measure on, and when a resize asks for a new
// bitmap.
#pragma once

#include "components/fmx/FMX.Kx.SVGCtrls/Image.h"
#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.Graphics.h"

namespace KxFmx {

// Draws the dashed design-time frame of Control on Canvas while it is
// designed, unless it is locked or painted into another canvas.
void DrawDesignFrame(const Fmx::TControl* Control, Fmx::TCanvas* Canvas);

// The placement of Control's bitmap: the control's size, scene scale and
// absolute opacity, with the wrap modes, the margins (nine pieces when any
// is set) and the interpolation given.
TSVGBitmapPlacement ControlPlacement(const Fmx::TControl* Control, TSVGImageWrapMode WrapMode,
                                     TSVGImageWrapMode MarginWrapMode, Fmx::TBounds* Margins,
                                     bool DisableInterpolation);

// The canvas Control's hit tests measure on: its scene's; outside a scene
// one of a bitmap of its own, made in Scratch.
Fmx::TCanvas* HitTestCanvas(const Fmx::TControl* Control, System::TObjectPtr<Fmx::TBitmap>& Scratch);

// Whether a fitted or stretched picture has to be rendered again: Control
// has grown past Bitmap (a null bitmap asks for nothing).
bool GrownPastBitmap(const Fmx::TControl* Control, TSVGImageWrapMode WrapMode, const Fmx::TBitmap* Bitmap);

}  // namespace KxFmx
