// Transform lists: parsing and writing.
#pragma once

#include "svg/types/KxSVGTypes.h"

namespace KX_SVG_NAMESPACE {}
