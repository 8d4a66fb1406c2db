// Start-up and shut-down of the SVG core: the units' initializations, called
// from this one place in each build of the library in order when the library
// loads (the components' units last), and their finalizations in reverse
// order when it unloads.
//
// A unit keeps the state its finalization uses in a function-local static
// (or a constant-initialized object without a destructor), so that the state
// is made before the object below and goes after it, whatever order the
// sources are linked in.
#include "svg/KxSVGBinding.h"
#include "svg/KxSVGStartupShutdown.Internal.h"
#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG.h"
#include "svg/types/KxSVGUtils.Colors.h"

namespace KX_SVG_NAMESPACE {

namespace {

struct TSVGCoreUnits {
  TSVGCoreUnits() {
    InitializeSVGUtilsColors();
    InitializeKxSVG();
    InitializeKxSVGBasicShapes();
    InitializeKxSVGText();
    InitializeSVGComponentUnits();
  }
  ~TSVGCoreUnits() {
    FinalizeSVGComponentUnits();
    FinalizeKxSVGText();
    FinalizeKxSVGBasicShapes();
    FinalizeKxSVG();
    FinalizeSVGUtilsColors();
  }
  TSVGCoreUnits(const TSVGCoreUnits&) = delete;
  TSVGCoreUnits& operator=(const TSVGCoreUnits&) = delete;
};

const TSVGCoreUnits GSVGCoreUnits;

}  // namespace

}  // namespace KX_SVG_NAMESPACE
