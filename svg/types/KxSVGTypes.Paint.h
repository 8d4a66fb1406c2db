// Fill, stroke and font values.
#pragma once

#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {}
