// The start-up of each build of the library: besides the element tree's own
// units, the units of the components built into the same library, which
// fill the tables the tree declares (the control table and its hooks). The
// tree names no component: each build's list is in KxSVGStartupShutdown_vcl.cpp
// and KxSVGStartupShutdown_fmx.cpp.
#pragma once

#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

// Called after the element tree's initializations, and before its
// finalizations.
void InitializeSVGComponentUnits();
void FinalizeSVGComponentUnits();

}  // namespace KX_SVG_NAMESPACE
