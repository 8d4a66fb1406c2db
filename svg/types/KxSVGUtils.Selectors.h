// The CSS selector tokenizer.
#pragma once

#include "svg/types/KxSVGTypes.h"

namespace KX_SVG_NAMESPACE {}
