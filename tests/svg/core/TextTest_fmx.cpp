// Text in the FMX build while the application draws with the GPU canvas:
// text is filled as text, and converting a string to a path adds nothing.
#include <gtest/gtest.h>

#include "platform/fmx/FMX.Types.h"
#include "platform/rtl/System.Scopes.h"
#include "svg/core/KxSVG.Text.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

namespace {

using namespace KxFmx;

TEST(FmxGpuCanvasText, TextIsFilledAndConvertsToNoPath) {
  auto doc = KxTest::LoadBody(u"<text x='10' y='50' font-family='DejaVu Sans' font-size='30'>HH</text>");
  auto* text = dynamic_cast<TSVGText*>(doc->GetItem(0));
  ASSERT_NE(text, nullptr);
  ASSERT_FALSE(doc->GetOptions().Contains(TSVGOption::soUseFillText));
  SVGTest::TSVGTestSurface surface(100, 100);
  const auto convert = [&] {
    System::TObjectPtr<TSVGPath> path(System::New<TSVGPath>());
    text->ConvertToPath(path.get(), surface.Canvas(), u"HH", 10, 50, TSVGTextAlign::staLeading);
    return path;
  };
  EXPECT_FALSE(text->IsFillingText());
  EXPECT_FALSE(convert()->IsEmpty());
  {
    Fmx::GlobalUseGPUCanvas = true;
    System::TScopeExit restore([] { Fmx::GlobalUseGPUCanvas = false; });
    EXPECT_TRUE(text->IsFillingText());
    EXPECT_TRUE(convert()->IsEmpty());
    // Still drawn: filled as text.
    text->Draw(System::TMatrix::Identity(), surface.Canvas(), System::TRectF(0, 0, 100, 100));
    int painted = 0;
    for (int32_t y = 20; y < 55; ++y)
      for (int32_t x = 5; x < 80; ++x) painted += (surface.Pixel(x, y) >> 24) != 0;
    EXPECT_GT(painted, 100);
  }
  EXPECT_FALSE(text->IsFillingText());
  EXPECT_FALSE(convert()->IsEmpty());
}

}  // namespace
