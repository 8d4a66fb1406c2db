#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "svg/types/KxSVGTypes.h"

using namespace KX_SVG_NAMESPACE;

namespace {

// The FMX build has one option more (soApplyFillRule, before
// soNoOptimizeFillSimpleText), which its components also take by default.
struct TBuildExpectations {
  std::size_t OptionCount;
  uint32_t ComponentOptionBits;
  int NoOptimizeFillSimpleTextOrdinal;
  bool HasApplyFillRule;
};
constexpr TBuildExpectations Expect =
    SVGIsFmxBuild ? TBuildExpectations{13, 1467u, 11, true} : TBuildExpectations{12, 443u, 10, false};

}  // namespace

TEST(SVGOptionsTest, DefaultSetsAsNumbers) {
  EXPECT_EQ(SVGDefaultOptions().ToBits(), 443u);
  EXPECT_EQ(SVGDefaultComponentOptions().ToBits(), Expect.ComponentOptionBits);
  EXPECT_EQ(int(TSVGOption::soNoOptimizeFillSimpleText), Expect.NoOptimizeFillSimpleTextOrdinal);
  // The option that one build alone has is reached by name.
  const std::optional<TSVGOption> applyFillRule = System::EnumValue<TSVGOption>(u"soApplyFillRule");
  ASSERT_EQ(applyFillRule.has_value(), Expect.HasApplyFillRule);
  if (applyFillRule) {
    EXPECT_TRUE(SVGDefaultComponentOptions().Contains(*applyFillRule));
  }
}

TEST(SVGOptionsTest, IdentifiersByName) {
  EXPECT_EQ(SVGOptionCount, Expect.OptionCount);
  EXPECT_EQ(System::EnumInfoOf<TSVGOption>().Count(), int(Expect.OptionCount));
  EXPECT_EQ(System::EnumName(TSVGOption::soNoOptimizeFillSimpleText), u"soNoOptimizeFillSimpleText");
  EXPECT_EQ(System::EnumValue<TSVGOption>(u"soApplyClipping"), TSVGOption::soApplyClipping);
}
