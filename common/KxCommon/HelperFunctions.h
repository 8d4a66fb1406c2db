// Character, string and number helpers of the outside package KxCommon.
#pragma once

#include "common/KxCommon/KxCommonExport.h"
#include "platform/rtl/System.h"

namespace Kx {

// '0' to '9'.
KX_COMMON_API bool KxIsDigit(System::Char Ch);
// ASCII letters and digits, and the letters and digits of the rest of Unicode.
KX_COMMON_API bool KxIsLetterOrDigit(System::Char Ch);
// Tab, line feed, carriage return and space: the white space of XML and CSS.
KX_COMMON_API bool KxIsWhiteSpace(System::Char Ch);
KX_COMMON_API bool KxIsLower(System::Char Ch);
KX_COMMON_API System::Char KxToLower(System::Char Ch);
KX_COMMON_API System::Char KxToUpper(System::Char Ch);
// Whether Ch is one of the characters of Chars.
KX_COMMON_API bool KxCharInSet(System::Char Ch, System::StringView Chars);
KX_COMMON_API System::String KxLowerCase(System::StringView S);

// |A - B| <= Epsilon.
KX_COMMON_API bool FloatEquals(double A, double B, double Epsilon);
// A / B, or Default when B is 0.
KX_COMMON_API double PDiv(double A, double B, double Default);

// Whether Item lies in the cyclic range after Bottom up to and including
// TopInc: Bottom < Item <= TopInc, or, when the range wraps round
// (Bottom > TopInc), Item > Bottom or Item <= TopInc.
KX_COMMON_API bool InCircularRange(int Bottom, int Item, int TopInc);

}  // namespace Kx
