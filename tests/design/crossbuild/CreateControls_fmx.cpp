// Both design-time libraries in one process: the FMX build's side (see
// CreateControls_vcl.cpp).
#include <gtest/gtest.h>

#include "components/fmx/FMX.Kx.SVGCtrls.h"
#include "design/fmx/FMX.Kx.SVGReg.h"
#include "tests/design/DesignTestSupport.h"
#include "tests/design/crossbuild/CrossBuildLoad.h"
#include "tests/design/fmx/FmxDesignedForm.h"

namespace {

using namespace KxFmx;
using namespace KxTest;

class FmxBesideVclTest : public TDesignFixture {};

TEST_F(FmxBesideVclTest, CreateControlsMakesTheFmxControlsWhicheverBuildLoadedFirst) {
  ExpectTheBuildsOwnControlsBesideTheOther<TFmxDesignedForm, Fmx::TControl, TKxSVGLayout, TKxSVGPath>(
      Designer, KxDesignCrossBuild::LoadBuilds, Register);
}

}  // namespace
