// The body of the value-parser target for one build of the SVG core:
// included once by SVGValues_vcl.cpp and once by SVGValues_fmx.cpp (KX_FMX
// defined). Every parser reads the whole input; the writers whose output
// must read back are checked for it.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/rtl/System.Classes.Strings.h"
#include "svg/types/KxSVGTypes.h"
#include "svg/types/KxSVGUtils.h"

namespace KX_SVG_NAMESPACE {

namespace SVGValuesFuzz {

// Factors of a document: a font size of 16, a viewport of 50.
constexpr TSVGUnitFactors Factors{1.0f, 1.0f, 1.333f, 15.996f, 3.78f, 37.8f, 96.0f, 16.0f, 8.0f, 50.0f};

inline bool Finite(const System::TMatrix& M) {
  for (float v : {M.m11, M.m12, M.m13, M.m21, M.m22, M.m23, M.m31, M.m32, M.m33})
    if (!std::isfinite(v)) return false;
  return true;
}

inline bool Close(const System::TMatrix& A, const System::TMatrix& B) {
  const float a[] = {A.m11, A.m12, A.m13, A.m21, A.m22, A.m23, A.m31, A.m32, A.m33};
  const float b[] = {B.m11, B.m12, B.m13, B.m21, B.m22, B.m23, B.m31, B.m32, B.m33};
  for (int i = 0; i < 9; ++i)
    if (!(std::fabs(a[i] - b[i]) <= 1e-5f + 1e-6f * std::fabs(b[i]))) return false;
  return true;
}

inline void ReadAll(const System::String& S) {
  using KxFuzz::Survives;
  bool inherit = false, none = false;
  TSVGUnit unit = TSVGUnit::suNone;

  // Numbers, lengths and lists.
  Survives("ParseNumber", [&] { (void)ParseNumber(S, -1.0f, inherit); });
  Survives("ParseLength", [&] {
    (void)ParseLength(S, 0.0f, unit, Factors);
    System::TObjectPtr<TSVGLength> length(System::New<TSVGLength>());
    ParseLength(S, length.get());
    (void)length->GetValue();
  });
  Survives("ParsePercent", [&] {
    (void)ParsePercent(S, 0.0f, inherit, unit, Factors, 0.0f, 1.0f);
    System::TObjectPtr<TSVGLength> length(System::New<TSVGLength>());
    ParsePercent(S, length.get(), 0, 1);
  });
  Survives("ParseDashes", [&] {
    std::vector<bool> isPercent;
    TSVGUnits units;
    (void)ParseDashes(S, isPercent, units, Factors, 0, 1);
  });
  Survives("ParseNumbers", [&] { (void)ParseNumbers(S, {1, 2, 3}); });
  Survives("ParsePoints", [&] { (void)ParsePoints(S); });
  Survives("ParseRect", [&] { (void)ParseRect(S, Factors); });

  // Transforms: a matrix of finite numbers is written so that it reads back.
  Survives("ParseTransformation", [&] {
    const System::TMatrix m = ParseTransformation(S);
    const System::String text = SVGTransformationToString(m);
    if (Finite(m) && !Close(ParseTransformation(text), m))
      KxFuzz::Fail("transform written does not read back:", System::StringToUTF8(text).c_str());
  });

  // Colours and references.
  Survives("ParseColor", [&] { (void)ParseColor(S, 0x12345678u, none, inherit, 0xFF00FF00u); });
  Survives("ParseURI", [&] {
    (void)ParseURI(S);
    (void)ParseLocalURI(S);
    // An id that an element can have (no blank or control character, which
    // the reader trims) is written so that it reads back.
    const System::String id = ParseElementReference(S);
    const bool name = std::all_of(id.begin(), id.end(), [](System::Char c) { return c > u' '; });
    if (!id.empty() && name && ParseElementReference(ElementReferenceToString(id)) != id)
      KxFuzz::Fail("element reference written does not read back");
  });

  // Selectors, aspect ratios and property sets.
  Survives("TokenizeSelector", [&] {
    for (const TSVGSelectorToken& token : TokenizeSelector(S)) (void)token.ToString();
  });
  Survives("ParseAspectRatio", [&] {
    System::TObjectPtr<TSVGPreserveAspectRatio> ratio(
        System::New<TSVGPreserveAspectRatio>(TSVGAlign::saXMidYMid, false, false));
    ParseAspectRatio(S, ratio.get());
    (void)ratio->ToString(false);
  });
  Survives("TSVGStylePropertiesSet::FromString", [&] {
    System::TObjectPtr<TSVGStylePropertiesSet> set(System::New<TSVGStylePropertiesSet>());
    set->FromString(S);
    System::TObjectPtr<TSVGStylePropertiesSet> copy(System::New<TSVGStylePropertiesSet>());
    copy->FromString(set->ToString());
    if (copy->GetValue() != set->GetValue()) KxFuzz::Fail("property set written does not read back");
  });

  // Stroke and font properties, which set the build's pen and font.
  Survives("ParseDashArray", [&] {
    System::TObjectPtr<TSVGPen> pen(System::New<TSVGPen>(SVGBrushKindNone, 0xFF000000u));
    System::TObjectPtr<TSVGStylePropertiesSet> inherits(System::New<TSVGStylePropertiesSet>());
    ParseDashArray(S, u"1", pen.get(), inherits.get(), Factors);
    pen->SetCustomDashArray(S);
    (void)pen->GetDashArray();
  });
  Survives("ParseFontFamily", [&] {
    System::TObjectPtr<System::TStringList> families(System::New<System::TStringList>());
    ParseFontFamily(S, families.get(), inherit);
  });
  Survives("ParseFontSize", [&] { (void)ParseFontSize(S, 12, 16, inherit, Factors); });
  Survives("ParseClipRect", [&] { (void)ParseClipRect(S, System::TRectF(1, 2, 3, 4), inherit, Factors); });
}

}  // namespace SVGValuesFuzz

}  // namespace KX_SVG_NAMESPACE
