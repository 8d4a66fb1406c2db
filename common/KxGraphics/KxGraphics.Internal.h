// Pieces shared by the source files of the unit KxGraphics (and by the
// library-only sources of the library being compiled); not part of its
// interface.
#pragma once

#include <cstdint>

#include "common/KxGraphics/KxGraphics.Unit.h"
#include "platform/rtl/System.Scopes.h"

namespace KX_GRAPHICS_NAMESPACE::Detail {

// Holds a path data's update bracket open for a scope, so that a compound
// operation fires one change, also when it leaves by an exception. The
// change handlers may raise: every normal exit calls End().
using TUpdateScope = System::TUpdateScope<TKxPathData>;

// An elliptic arc in cubic curves from the current point: the ellipse has
// the given centre and radii, its axes turned by Phi radians; the arc runs
// over the parameter angles T0 to T0 + Sweep (radians) in segments of at
// most a quarter turn. The caller has put the current point at the arc's
// start; the last curve ends exactly at End. An arc with a NaN or infinite
// angle, or with a point that a Single cannot hold, appends nothing and
// gives false.
bool AppendArcCurves(TKxPathData& Path, double CX, double CY, double RX, double RY, double Phi, double T0, double Sweep,
                     const System::TPointF& End);

// The double nearest the shortest decimal that reads back to the same
// Single; infinities and NaN as they are.
double ShortestDecimal(float Value);

// A whole number in the 32-bit range; NaN gives 0.
int32_t ClampToInt32(double Value);

}  // namespace KX_GRAPHICS_NAMESPACE::Detail
