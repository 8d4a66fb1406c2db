// Keyword lookups: from an SVG keyword text back to its enumeration value.
#pragma once

#include "svg/types/KxSVGTypes.h"

namespace KX_SVG_NAMESPACE {}
