// Drawing in the FMX build: filling a shape with a gradient brush the
// framework makes leaves the brush as it is. (The fallback to the first
// point's colour, for a gradient the framework refuses, has no failing
// gradient to meet here: the framework substitute makes every gradient.)
#include <gtest/gtest.h>

#include "platform/fmx/FMX.Types.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

namespace {

using namespace KxFmx;
using SVGTest::TSVGTestSurface;
using System::TRectF;

TEST(FmxShapeFill, AGradientTheFrameworkMakesFillsAsAGradient) {
  System::TObjectPtr<TSVGPath> path(System::New<TSVGPath>());
  path->AddRectangle(TRectF(0, 0, 20, 10));
  TSVGTestSurface surface(20, 10);
  TSVGCanvas* canvas = surface.Canvas();
  Fmx::TBrush* fill = canvas->GetFill();
  fill->SetKind(Fmx::TBrushKind::Gradient);
  fill->GetGradient()->SetPoints({{0xFF00FF00, 0}, {0xFF0000FF, 1}});
  fill->GetGradient()->SetStartPosition({0, 0});
  fill->GetGradient()->SetStopPosition({1, 0});
  canvas->BeginScene();
  SVGFillShapePath(canvas, path.get(), 1);
  canvas->EndScene();
  EXPECT_EQ(fill->GetKind(), Fmx::TBrushKind::Gradient);
  const uint32_t left = surface.Pixel(0, 5), right = surface.Pixel(19, 5);
  EXPECT_GT((left >> 8) & 0xFF, 0xC0u) << std::hex << left;  // green at the start
  EXPECT_GT(right & 0xFF, 0xC0u) << std::hex << right;       // blue at the end
}

}  // namespace
