// The SVG value types of one build (KxVcl, or KxFmx with KX_FMX defined).
#pragma once

#include "svg/types/KxSVGTypes.Keywords.h"
#include "svg/types/KxSVGTypes.Lengths.h"
#include "svg/types/KxSVGTypes.Paint.h"
#include "svg/types/KxSVGTypes.Values.h"
#include "svg/types/KxSVGTypes.ViewBox.h"
#include "svg/types/KxSVGTypes.Viewers.h"
