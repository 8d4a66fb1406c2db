// What the FMX side of the cross-build tests hands to the VCL side: plain
// bytes and names, no type of either build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CrossBuild {

// A property stream (a list of published properties ended by vaNull) written
// by the FMX build from an object whose published Options set holds
// soApplyFillRule, soNoOptimizeFillSimpleText and soApplyClipping.
std::vector<uint8_t> WriteFmxOptionsStream();

// The same kind of stream of an FMX style property set holding ipFill,
// ipStroke and ipWritingMode.
std::vector<uint8_t> WriteFmxStylePropertiesStream();

// The ordinal of an option identifier in the FMX build; -1 when it has none.
int FmxOptionOrdinal(const std::u16string& name);

}  // namespace CrossBuild
