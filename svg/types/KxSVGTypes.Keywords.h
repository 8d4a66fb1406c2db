// SVG keyword enumerations, their name tables, element-type sets and style-property groups.
#pragma once

#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {}
