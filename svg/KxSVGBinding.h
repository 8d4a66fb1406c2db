// Selects the build of the SVG core that a source file is compiled for.
//
// The SVG value types and the element tree are compiled twice from the same
// sources: once against the graphics layer and the VCL substitute (namespace
// KxVcl), once against the FMX substitute with KX_FMX defined (namespace
// KxFmx). Core sources open `namespace KX_SVG_NAMESPACE` and use the aliases
// of the binding header; code that does not depend on the build lives in Kx.
#pragma once

#if defined(KX_FMX)
#include "svg/KxSVGBinding.Fmx.h"
#else
#include "svg/KxSVGBinding.Vcl.h"
#endif
