// Value writers and XML attribute helpers.
#pragma once

#include "svg/types/KxSVGTypes.h"

namespace KX_SVG_NAMESPACE {}
