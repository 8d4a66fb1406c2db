// Internal helper of the element tree's sections: splitting the language
// lists of lang attributes and preferred languages.
#pragma once

#include <vector>

#include "platform/rtl/System.h"
#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

// The pieces of Text between the characters of Separators, empty ones
// dropped.
inline std::vector<System::String> SplitSVGList(System::StringView Text, System::StringView Separators) {
  std::vector<System::String> pieces;
  std::size_t start = 0;
  while (start <= Text.size()) {
    std::size_t end = Text.find_first_of(Separators, start);
    if (end == System::StringView::npos) end = Text.size();
    if (end > start) pieces.emplace_back(Text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

}  // namespace KX_SVG_NAMESPACE
