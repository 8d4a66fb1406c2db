// The FMX build of the SVG core: the FMX substitute's canvas, path data,
// bitmap, colour, brush, stroke brush and font take the place of the
// graphics layer's types.
#pragma once

#define KX_SVG_NAMESPACE KxFmx
#define KX_SVG_BUILD_NAME u"FMX"

namespace KxFmx {}
