// Both design-time libraries in one process, as in an IDE that offers both
// frameworks: the builds have controls of the same class names, and each
// create-controls verb makes its own build's controls, whichever library
// registered the names first. This source is the VCL build's side;
// CreateControls_fmx.cpp is the FMX build's.
#include <gtest/gtest.h>

#include <initializer_list>
#include "components/vcl/KxSVGCtrls.h"
#include "design/vcl/KxSVGReg.h"
#include "tests/design/DesignTestSupport.h"
#include "tests/design/crossbuild/CrossBuildLoad.h"
#include "tests/design/vcl/VclDesignedForm.h"

namespace KxFmx {
void InitializeFmxKxSVGCtrls();
void FinalizeFmxKxSVGCtrls();
}  // namespace KxFmx

namespace KxDesignCrossBuild {

void LoadBuilds(bool FmxFirst) {
  using namespace KxVcl;
  const std::initializer_list<System::TComponentClass> vclClasses = {
      TKxSVGDocument::StaticClass(), TKxSVGText::StaticClass(),        TKxSVGPath::StaticClass(),
      TKxSVG_Image::StaticClass(),   TKxSVGLayout::StaticClass(),      TKxSVGPanel::StaticClass(),
      TKxSVGImage::StaticClass(),    TKxSVGThreadImage::StaticClass(), TKxSVGScreen::StaticClass()};
  KxFmx::FinalizeFmxKxSVGCtrls();
  for (System::TComponentClass cls : vclClasses) System::UnRegisterClass(cls);
  // As the VCL library registers its controls when it loads: each class
  // unless its name is taken.
  auto loadVcl = [&] {
    for (System::TComponentClass cls : vclClasses)
      if (!System::GetClass(cls->Name)) System::RegisterClass(cls);
  };
  if (FmxFirst) KxFmx::InitializeFmxKxSVGCtrls();
  loadVcl();
  if (!FmxFirst) KxFmx::InitializeFmxKxSVGCtrls();
}

}  // namespace KxDesignCrossBuild

namespace {

using namespace KxVcl;
using namespace KxTest;

class VclBesideFmxTest : public TDesignFixture {};

TEST_F(VclBesideFmxTest, CreateControlsMakesTheVclControlsWhicheverBuildLoadedFirst) {
  ExpectTheBuildsOwnControlsBesideTheOther<TVclDesignedForm, Vcl::TControl, TKxSVGLayout, TKxSVGPath>(
      Designer, KxDesignCrossBuild::LoadBuilds, Register);
}

}  // namespace
