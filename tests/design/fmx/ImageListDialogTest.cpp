#include <gtest/gtest.h>

#include "design/fmx/FMX.Kx.SVGImgListEditor.h"

namespace {

using namespace KxFmx;

TEST(FmxImageListDialogTest, Builds) {
  System::TObjectPtr<TSVGImageListDlg> dialog(System::New<TSVGImageListDlg>(nullptr));
  EXPECT_EQ(dialog->GetCaption(), u"Dialog");
}

}  // namespace
