// The SVG value parsers and writers of one build.
#pragma once

#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Colors.h"
#include "svg/types/KxSVGUtils.Images.h"
#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Properties.h"
#include "svg/types/KxSVGUtils.Selectors.h"
#include "svg/types/KxSVGUtils.Transforms.h"
#include "svg/types/KxSVGUtils.Writers.h"
