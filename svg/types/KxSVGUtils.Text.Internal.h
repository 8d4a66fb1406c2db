// The text helpers that the parsers of both builds share (presentation
// properties, numbers and lengths, transform lists, selectors, font family
// lists): trimming, quotes and the inherit convention.
#pragma once

#include "platform/rtl/System.h"
#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

// S without the characters up to and including the space at either end, as
// a view into S.
inline System::StringView TrimView(System::StringView S) {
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

inline bool IsQuote(System::Char C) { return C == u'\'' || C == u'"'; }

// Whether S is written between a matching pair of single or double quotes.
inline bool IsQuoted(System::StringView S) { return S.size() >= 2 && IsQuote(S.front()) && S.back() == S.front(); }

}  // namespace KX_SVG_NAMESPACE
