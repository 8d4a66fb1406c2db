// Transform lists: parsing and writing.
#include "svg/types/KxSVGUtils.Transforms.h"

#include <cmath>
#include <vector>

#include "platform/rtl/System.Math.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Text.Internal.h"

namespace KX_SVG_NAMESPACE {

using System::Char;
using System::String;
using System::StringView;
using System::TMatrix;

namespace {

// The matrices are built with the run-time library's TMatrix operations,
// which both builds link: A * B applies A first, and the rotation turns the
// x axis towards the y axis, as SVG's rotate() does.

// The name before "(": blanks and commas between list items are dropped.
StringView TrimName(StringView S) {
  const auto separator = [](Char C) { return C <= u' ' || C == u','; };
  std::size_t first = 0, last = S.size();
  while (first < last && separator(S[first])) ++first;
  while (last > first && separator(S[last - 1])) --last;
  return S.substr(first, last - first);
}

// The numbers of an argument list, each converted with the raising float
// conversion: a token that is not a finite number within the Single range
// ("INF", "NAN", "1e39") raises EConvertError as any other non-number does.
std::vector<float> ReadNumbers(StringView Args) {
  const std::vector<String> tokens = CleanArray(SplitNumbers(Args, u", \n\r"));
  std::vector<float> numbers;
  numbers.reserve(tokens.size());
  for (const String& token : tokens) {
    float value;
    if (!System::TryStrToFloat(token, value) || !std::isfinite(value))
      throw System::EConvertError(u"'" + token + u"' is not a valid floating point value");
    numbers.push_back(value);
  }
  return numbers;
}

[[noreturn]] void RaiseTransformationMatrix(const char16_t* Kind, StringView Args) {
  throw ESVGException(System::Format(SInvalidTransformationMatrix, {Kind, Args}));
}

float Radians(float Degrees) { return float(System::DegToRad(double(Degrees))); }

// Identity but for m21 (skewX) or m12 (skewY); no number is the identity.
TMatrix SkewMatrix(StringView S, bool AlongX) {
  const std::vector<float> numbers = ReadNumbers(TrimView(S));
  TMatrix m;
  if (numbers.empty()) return m;
  const float factor = float(std::tan(double(Radians(numbers[0]))));
  (AlongX ? m.m21 : m.m12) = factor;
  return m;
}

String NumberText(float Value) { return System::FloatToStr(double(Value), System::InvariantFormatSettings); }

}  // namespace

TMatrix ParseMatrix(StringView S) {
  const StringView args = TrimView(S);
  const std::vector<float> n = ReadNumbers(args);
  if (n.size() != 6) throw ESVGException(System::Format(SInvalidMatrix, {args}));
  TMatrix m;
  m.m11 = n[0];
  m.m12 = n[1];
  m.m21 = n[2];
  m.m22 = n[3];
  m.m31 = n[4];
  m.m32 = n[5];
  return m;
}

TMatrix ParseTranslateMatrix(StringView S) {
  const StringView args = TrimView(S);
  const std::vector<float> n = ReadNumbers(args);
  if (n.size() == 1) return TMatrix::CreateTranslation(n[0], 0);
  if (n.size() == 2) return TMatrix::CreateTranslation(n[0], n[1]);
  RaiseTransformationMatrix(u"translate", args);
}

TMatrix ParseScaleMatrix(StringView S) {
  const StringView args = TrimView(S);
  const std::vector<float> n = ReadNumbers(args);
  if (n.size() == 1) return TMatrix::CreateScaling(n[0], n[0]);
  if (n.size() == 2) return TMatrix::CreateScaling(n[0], n[1]);
  RaiseTransformationMatrix(u"scale", args);
}

TMatrix ParseRotateMatrix(StringView S) {
  const StringView args = TrimView(S);
  const std::vector<float> n = ReadNumbers(args);
  if (n.size() == 1) return TMatrix::CreateRotation(Radians(n[0]));
  if (n.size() == 3)
    return TMatrix::CreateTranslation(-n[1], -n[2]) * TMatrix::CreateRotation(Radians(n[0])) *
           TMatrix::CreateTranslation(n[1], n[2]);
  RaiseTransformationMatrix(u"rotation", args);
}

TMatrix ParseSkewXMatrix(StringView S) { return SkewMatrix(S, true); }

TMatrix ParseSkewYMatrix(StringView S) { return SkewMatrix(S, false); }

TMatrix ParseTransformation(StringView S) {
  StringView rest = TrimView(S);
  TMatrix result;
  bool first = true;
  while (true) {
    const std::size_t open = rest.find(u'(');
    if (open == StringView::npos) break;
    const std::size_t close = rest.find(u')', open);
    if (close == StringView::npos) break;
    const StringView name = TrimName(rest.substr(0, open));
    const StringView args = rest.substr(open + 1, close - open - 1);
    TMatrix item;
    if (name == u"matrix")
      item = ParseMatrix(args);
    else if (name == u"translate")
      item = ParseTranslateMatrix(args);
    else if (name == u"scale")
      item = ParseScaleMatrix(args);
    else if (name == u"rotate")
      item = ParseRotateMatrix(args);
    else if (name == u"skewX")
      item = ParseSkewXMatrix(args);
    else if (name == u"skewY")
      item = ParseSkewYMatrix(args);
    else
      throw ESVGException(System::Format(SInvalidTransform, {name}));
    // Points are row vectors: the later item goes in front, so it acts first.
    result = first ? item : item * result;
    first = false;
    rest = rest.substr(close + 1);
  }
  // Finite items can still compose to an overflow ("scale(3e38) scale(3e38)"):
  // such a list is no transformation that could be drawn or written back.
  const float entries[9] = {result.m11, result.m12, result.m13, result.m21, result.m22,
                            result.m23, result.m31, result.m32, result.m33};
  for (float e : entries)
    if (!std::isfinite(e)) throw ESVGException(System::Format(SInvalidTransform, {TrimView(S)}));
  return result;
}

String SVGTransformationToString(const TMatrix& M) {
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float entries[9] = {M.m11, M.m12, M.m13, M.m21, M.m22, M.m23, M.m31, M.m32, M.m33};
  bool nearIdentity = true;
  for (int i = 0; i < 9; ++i)
    if (!(std::fabs(entries[i] - identity[i]) <= 0.00001f)) nearIdentity = false;
  if (nearIdentity) return String();

  const bool linearOnly = M.m12 == 0 && M.m13 == 0 && M.m21 == 0 && M.m23 == 0 && M.m33 == 1;
  if (linearOnly && M.m31 == 0 && M.m32 == 0) return u"scale(" + NumberText(M.m11) + u" " + NumberText(M.m22) + u")";
  if (linearOnly && M.m11 == 1 && M.m22 == 1)
    return u"translate(" + NumberText(M.m31) + u" " + NumberText(M.m32) + u")";
  return u"matrix(" + NumberText(M.m11) + u" " + NumberText(M.m12) + u" " + NumberText(M.m21) + u" " +
         NumberText(M.m22) + u" " + NumberText(M.m31) + u" " + NumberText(M.m32) + u")";
}

}  // namespace KX_SVG_NAMESPACE
