// Lengths: a number with a unit, converted to pixels through unit factors, and the inheriting lengths of presentation properties.
#pragma once

#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {}
