// Character, string and number helpers of the outside package KxCommon.
#pragma once

#include "platform/rtl/System.h"

namespace Kx {

// '0' to '9'.
bool KxIsDigit(System::Char Ch);
// ASCII letters and digits, and the letters and digits of the rest of Unicode.
bool KxIsLetterOrDigit(System::Char Ch);
// Tab, line feed, carriage return and space: the white space of XML and CSS.
bool KxIsWhiteSpace(System::Char Ch);
bool KxIsLower(System::Char Ch);
System::Char KxToLower(System::Char Ch);
System::Char KxToUpper(System::Char Ch);
// Whether Ch is one of the characters of Chars.
bool KxCharInSet(System::Char Ch, System::StringView Chars);
System::String KxLowerCase(System::StringView S);

// |A - B| <= Epsilon.
bool FloatEquals(double A, double B, double Epsilon);
// A / B, or Default when B is 0.
double PDiv(double A, double B, double Default);

// Whether Item lies in the cyclic range after Bottom up to and including
// TopInc: Bottom < Item <= TopInc, or, when the range wraps round
// (Bottom > TopInc), Item > Bottom or Item <= TopInc.
bool InCircularRange(int Bottom, int Item, int TopInc);

}  // namespace Kx
