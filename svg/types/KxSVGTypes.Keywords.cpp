#include "svg/types/KxSVGTypes.Keywords.h"

namespace KX_SVG_NAMESPACE {

// The sizes the sets and tables are built for.
static_assert(SVGEnumCount<TSVGElementType> == 73);
static_assert(SVGEnumCount<TSVGStyleProperty> == 55);
static_assert(SVGEnumCount<TSVGFeature> == 44);
static_assert(SVGEnumCount<TSVGCursor> == 17);
static_assert(int(TSVGElementType::etFEDistantLight) == 53 && int(TSVGElementType::etFETurbulence) == 71);
static_assert(int(TSVGElementType::etFont) == 33 && int(TSVGElementType::etForeignObject) == 72);
static_assert(int(TSVGStyleProperty::ipWritingMode) == 54);

}  // namespace KX_SVG_NAMESPACE
