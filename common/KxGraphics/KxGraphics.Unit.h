// For the sources of the unit KxGraphics (this folder): the unit header of
// the library a source is being compiled into, chosen by KX_FMX (defined for
// KxFMXCommon), and that library's namespace in KX_GRAPHICS_NAMESPACE. The
// sources open `namespace KX_GRAPHICS_NAMESPACE`.
#pragma once

#if defined(KX_FMX)
#include "common/KxFMXCommon/FMX.Kx.Graphics.h"
#define KX_GRAPHICS_NAMESPACE KxFmxCommon
#else
#include "common/KxVclCommon/KxGraphics.h"
#define KX_GRAPHICS_NAMESPACE Kx
#endif
