// The start that every presentation property parser of both builds shares:
// trimming and the inherit convention.
#pragma once

#include "platform/rtl/System.h"
#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

// S without the characters up to and including the space at either end.
inline System::StringView TrimPropertyText(System::StringView S) {
  while (!S.empty() && S.front() <= u' ') S.remove_prefix(1);
  while (!S.empty() && S.back() <= u' ') S.remove_suffix(1);
  return S;
}

// The inherit convention on a trimmed text: IsInherit := (S = "inherit") or
// (IsInherit and S = ""). True when nothing is to be parsed (the text is
// empty or inherited).
inline bool InheritedOrEmpty(System::StringView S, bool& IsInherit) {
  IsInherit = S == u"inherit" || (IsInherit && S.empty());
  return IsInherit || S.empty();
}

}  // namespace KX_SVG_NAMESPACE
