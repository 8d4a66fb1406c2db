// Transform lists: the transform, gradientTransform and patternTransform
// attributes read into one affine matrix and written back.
//
// Matrices act on row vectors (p' = p x M): the translation lies in m31 and
// m32, and m13, m23, m33 stay 0, 0, 1.
#pragma once

#include "platform/rtl/System.Math.Vectors.h"
#include "platform/rtl/System.SysUtils.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGTypes.Values.h"

namespace KX_SVG_NAMESPACE {

// A transform list such as "translate(10) rotate(45 5 5)" as one matrix; an
// empty text is the identity. The item written last is applied to a point
// first, as SVG prescribes. Separators between items (blanks, commas) do not
// matter; text after the last ")" is ignored. An unknown function name
// (compared case-sensitively) raises ESVGException "Invalid transformation:
// %s"; the errors of the item readers below pass through. Nothing partial is
// returned: the first failing item ends the parse.
KX_SVG_API System::TMatrix ParseTransformation(System::StringView S);

// The item readers take the text between the parentheses. Numbers are
// separated by commas or blanks, or by the sign of the next number
// ("10-20"); a token that is not a number raises EConvertError.

// Six numbers a b c d e f: m11 = a, m12 = b, m21 = c, m22 = d, m31 = e,
// m32 = f. Another count raises ESVGException "Invalid matrix: %s".
KX_SVG_API System::TMatrix ParseMatrix(System::StringView S);
// tx, or tx ty.
KX_SVG_API System::TMatrix ParseTranslateMatrix(System::StringView S);
// s (both axes), or sx sy.
KX_SVG_API System::TMatrix ParseScaleMatrix(System::StringView S);
// An angle in degrees, or an angle and the centre cx cy to turn about.
KX_SVG_API System::TMatrix ParseRotateMatrix(System::StringView S);
// The first number is the angle in degrees (further ones are ignored); no
// number gives the identity.
KX_SVG_API System::TMatrix ParseSkewXMatrix(System::StringView S);
KX_SVG_API System::TMatrix ParseSkewYMatrix(System::StringView S);
// The wrong counts of translate, scale and rotate raise ESVGException
// "Invalid %s transformation matrix: %s" with "translate", "scale" or
// "rotation".

// The matrix in the shortest of three forms: '' for the identity (within
// 0.00001), "scale(sx sy)", "translate(tx ty)" or "matrix(a b c d e f)", the
// numbers written in the general format with up to 15 significant digits.
KX_SVG_API System::String SVGTransformationToString(const System::TMatrix& M);

}  // namespace KX_SVG_NAMESPACE
