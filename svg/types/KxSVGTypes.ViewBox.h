// viewBox and preserveAspectRatio values.
#pragma once

#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {}
