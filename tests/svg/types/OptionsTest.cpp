#include <gtest/gtest.h>

#include "svg/types/KxSVGTypes.h"

using namespace KX_SVG_NAMESPACE;

TEST(SVGOptionsTest, DefaultSetsAsNumbers) {
  EXPECT_EQ(SVGDefaultOptions().ToBits(), 443u);
#if defined(KX_FMX)
  EXPECT_EQ(SVGDefaultComponentOptions().ToBits(), 1467u);
  EXPECT_EQ(int(TSVGOption::soNoOptimizeFillSimpleText), 11);
  EXPECT_TRUE(SVGDefaultComponentOptions().Contains(TSVGOption::soApplyFillRule));
#else
  EXPECT_EQ(SVGDefaultComponentOptions().ToBits(), 443u);
  EXPECT_EQ(int(TSVGOption::soNoOptimizeFillSimpleText), 10);
#endif
}

TEST(SVGOptionsTest, IdentifiersByName) {
  EXPECT_EQ(System::EnumName(TSVGOption::soNoOptimizeFillSimpleText), u"soNoOptimizeFillSimpleText");
  EXPECT_EQ(System::EnumValue<TSVGOption>(u"soApplyClipping"), TSVGOption::soApplyClipping);
}
