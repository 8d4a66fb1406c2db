/*
 * Classifies and case-maps single UTF-16 code units and compares numbers. ASCII is decided inline;
 * other units go to the C library's wide-character functions under a locale made once. Surrogates
 * and mappings that leave the 16-bit range come back unchanged, as do all non-ASCII units when
 * that locale cannot be made.
 */
#include "common/KxCommon/HelperFunctions.h"

#include <locale.h>
#include <wctype.h>

#include <cmath>

namespace Kx {

using namespace System;

namespace {

// Unicode character classes come from the C library's built-in UTF-8 locale,
// whatever locale the process runs in. Surrogates are no characters of their own.
locale_t UnicodeLocale() {
  // Made on first use and kept; a null result makes every non-ASCII test false and every mapping
  // keep its input.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

bool IsSurrogate(Char Ch) { return Ch >= 0xD800 && Ch <= 0xDFFF; }

}  // namespace

bool KxIsDigit(Char Ch) { return Ch >= u'0' && Ch <= u'9'; }

bool KxIsLetterOrDigit(Char Ch) {
  if (Ch < 0x80) return KxIsDigit(Ch) || (Ch >= u'a' && Ch <= u'z') || (Ch >= u'A' && Ch <= u'Z');
  return !IsSurrogate(Ch) && UnicodeLocale() && iswalnum_l(wint_t(Ch), UnicodeLocale());
}

bool KxIsWhiteSpace(Char Ch) { return Ch == u' ' || Ch == u'\t' || Ch == u'\n' || Ch == u'\r'; }

bool KxIsLower(Char Ch) {
  if (Ch < 0x80) return Ch >= u'a' && Ch <= u'z';
  return !IsSurrogate(Ch) && UnicodeLocale() && iswlower_l(wint_t(Ch), UnicodeLocale());
}

Char KxToLower(Char Ch) {
  if (Ch < 0x80) return (Ch >= u'A' && Ch <= u'Z') ? Char(Ch + 32) : Ch;
  if (IsSurrogate(Ch) || !UnicodeLocale()) return Ch;
  const wint_t lower = towlower_l(wint_t(Ch), UnicodeLocale());
  // A mapping above 0xFFFF would not fit in one unit, so Ch is kept.
  return lower <= 0xFFFF ? Char(lower) : Ch;
}

Char KxToUpper(Char Ch) {
  if (Ch < 0x80) return (Ch >= u'a' && Ch <= u'z') ? Char(Ch - 32) : Ch;
  if (IsSurrogate(Ch) || !UnicodeLocale()) return Ch;
  const wint_t upper = towupper_l(wint_t(Ch), UnicodeLocale());
  return upper <= 0xFFFF ? Char(upper) : Ch;
}

bool KxCharInSet(Char Ch, StringView Chars) { return Chars.find(Ch) != StringView::npos; }

String KxLowerCase(StringView S) {
  String result(S);
  for (Char& ch : result) ch = KxToLower(ch);
  return result;
}

bool FloatEquals(double A, double B, double Epsilon) { return std::fabs(A - B) <= Epsilon; }

double PDiv(double A, double B, double Default) { return B == 0 ? Default : A / B; }

// Bottom 10 and TopInc 2 wrap round: 11 and 2 are in, 10 and 5 are not. Bottom equal to TopInc
// gives an empty range.
bool InCircularRange(int Bottom, int Item, int TopInc) {
  if (Bottom <= TopInc) return Bottom < Item && Item <= TopInc;
  return Item > Bottom || Item <= TopInc;
}

}  // namespace Kx
