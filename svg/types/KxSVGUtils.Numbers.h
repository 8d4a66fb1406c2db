// Numbers, lengths and lists: parsing, and the number and length writers.
#pragma once

#include "svg/types/KxSVGTypes.h"

namespace KX_SVG_NAMESPACE {}
