// The gradient elements: their attributes read and written, the href chain
// that gives a gradient the attributes and stops it lacks, and the stops as
// drawn (offsets made non-decreasing within 0..1, stop opacity in alpha).
// Shared by both builds.
#include <algorithm>
#include <cmath>

#include "svg/core/KxSVG.h"
#include "svg/core/KxSVG/Containers.Internal.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TMatrix;
using System::TRectF;

namespace {

// A coordinate or offset: a number, or a percentage read as a fraction.
// False (Value untouched) when S is empty or not a number.
bool ParseFraction(const String& Text, float& Value) {
  String s = System::Trim(Text);
  if (s.empty()) return false;
  float scale = 1;
  if (s.back() == u'%') {
    s.pop_back();
    scale = 0.01f;
  }
  bool isInherit = false;
  const float v = ParseNumber(s, NAN, isInherit);
  if (!std::isfinite(v)) return false;
  Value = v * scale;
  return true;
}

// The value of Name in a style attribute ("a: b; c: d"); '' when absent.
String StyleValue(const String& Style, const String& Name) {
  String result;
  std::size_t start = 0;
  while (start < Style.size()) {
    std::size_t end = Style.find(u';', start);
    if (end == String::npos) end = Style.size();
    const String item = Style.substr(start, end - start);
    const std::size_t colon = item.find(u':');
    if (colon != String::npos && System::Trim(item.substr(0, colon)) == Name)
      result = System::Trim(item.substr(colon + 1));
    start = end + 1;
  }
  return result;
}

String FractionToString(float Value, const String& Format) {
  return SVGNumberToString(Value, TSVGUnit::suNone, Format);
}

}  // namespace

// ---------------------------------------------------------------------------
// TSVGCustomGradient

TSVGCustomGradient* TSVGCustomGradient::GetReferencedGradient() const {
  TSVGDocument* owner = GetOwner();
  TSVGElement* element = nullptr;
  if (FHref.empty() || !owner || !owner->GetAllItems()->TryGetValue(FHref, element)) return nullptr;
  return dynamic_cast<TSVGCustomGradient*>(element);
}

const TSVGCustomGradient* TSVGCustomGradient::FindSpecified(uint32_t Bit) const {
  std::vector<const TSVGCustomGradient*> visited;
  for (const TSVGCustomGradient* g = this; g; g = g->GetReferencedGradient()) {
    if (std::find(visited.begin(), visited.end(), g) != visited.end()) return nullptr;
    if (g->FSpecified & Bit) return g;
    visited.push_back(g);
  }
  return nullptr;
}

bool TSVGCustomGradient::GetBoundingBoxUnits() const {
  const TSVGCustomGradient* g = FindSpecified(gaUnits);
  return g ? g->FBoundingBoxUnits : true;
}

TSVGSpreadMethod TSVGCustomGradient::GetSpreadMethod() const {
  const TSVGCustomGradient* g = FindSpecified(gaSpread);
  return g ? g->FSpreadMethod : TSVGSpreadMethod::smPad;
}

TMatrix TSVGCustomGradient::GetGradientTransform() const {
  const TSVGCustomGradient* g = FindSpecified(gaTransform);
  return g ? g->FGradientTransform : TMatrix::Identity();
}

void TSVGCustomGradient::SetBoundingBoxUnits(bool Value) {
  FBoundingBoxUnits = Value;
  FSpecified |= gaUnits;
}

void TSVGCustomGradient::SetSpreadMethod(TSVGSpreadMethod Value) {
  FSpreadMethod = Value;
  FSpecified |= gaSpread;
}

void TSVGCustomGradient::SetGradientTransform(const TMatrix& Value) {
  FGradientTransform = Value;
  FSpecified |= gaTransform;
}

std::vector<TSVGGradientStopValue> TSVGCustomGradient::GetStops() const {
  std::vector<TSVGGradientStopValue> stops;
  std::vector<const TSVGCustomGradient*> visited;
  for (const TSVGCustomGradient* g = this; g; g = g->GetReferencedGradient()) {
    if (std::find(visited.begin(), visited.end(), g) != visited.end()) break;
    visited.push_back(g);
    float previous = 0;
    for (int i = 0; i < g->Count(); ++i)
      if (auto* stop = dynamic_cast<TSVGGradientStop*>(g->GetItem(i))) {
        // SVG: an offset below an earlier one takes that one's value.
        float offset = stop->GetOffset();
        if (!(offset >= previous)) offset = previous;  // also NaN
        offset = std::min(offset, 1.0f);
        previous = offset;
        stops.push_back({offset, stop->GetDrawColor()});
      }
    if (!stops.empty()) break;
  }
  return stops;
}

TMatrix TSVGCustomGradient::GetGradientMatrix(const TRectF& BBox) const {
  TMatrix m = GetGradientTransform();
  if (GetBoundingBoxUnits())
    m = m * TMatrix::CreateScaling(BBox.Width(), BBox.Height()) * TMatrix::CreateTranslation(BBox.Left, BBox.Top);
  return m;
}

int TSVGCustomGradient::ReadChild(const Xml::IXMLNodePtr& Node) {
  if (Node->GetLocalName() == u"stop") return SVGAddNewChild(this, TSVGGradientStop::StaticClass(), GetOwner());
  return inherited::ReadChild(Node);
}

namespace {

uint32_t Lerp(uint32_t A, uint32_t B, float T) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float a = float((A >> shift) & 0xFF), b = float((B >> shift) & 0xFF);
    out |= uint32_t(std::lround(a + (b - a) * T)) << shift;
  }
  return out;
}

float Spread(float T, TSVGSpreadMethod Method) {
  switch (Method) {
    case TSVGSpreadMethod::smRepeat:
      return T - std::floor(T);
    case TSVGSpreadMethod::smReflect: {
      const float m = std::fmod(std::fabs(T), 2.0f);
      return m > 1 ? 2 - m : m;
    }
    default:
      return std::clamp(T, 0.0f, 1.0f);
  }
}

}  // namespace

uint32_t TSVGCustomGradient::ColorAt(const System::TPointF& P, const TRectF& BBox) const {
  const std::vector<TSVGGradientStopValue> stops = GetStops();
  if (stops.empty()) return 0;
  if (GetBoundingBoxUnits() && !(BBox.Width() > 0 && BBox.Height() > 0)) return 0;
  const TMatrix m = GetGradientMatrix(BBox);
  if (m.Determinant() == 0) return 0;
  float t = ParameterAt(P * m.Inverse());
  if (!std::isfinite(t)) t = 1;
  t = Spread(t, GetSpreadMethod());
  if (t <= stops.front().Offset) return stops.front().Color;
  for (std::size_t i = 1; i < stops.size(); ++i)
    if (t <= stops[i].Offset) {
      const float span = stops[i].Offset - stops[i - 1].Offset;
      return span > 0 ? Lerp(stops[i - 1].Color, stops[i].Color, (t - stops[i - 1].Offset) / span) : stops[i].Color;
    }
  return stops.back().Color;
}

void TSVGCustomGradient::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  // xlink:href, or the plain href of newer documents.
  String href = ParseAttrString(Node, u"href", String(), u"xlink");
  if (href.empty()) href = ParseAttrString(Node, u"href");
  FHref = ParseElementReference(System::Trim(href));
  const String units = System::Trim(ParseAttrString(Node, u"gradientUnits"));
  if (units == u"userSpaceOnUse")
    SetBoundingBoxUnits(false);
  else if (units == u"objectBoundingBox")
    SetBoundingBoxUnits(true);
  const String spread = System::Trim(ParseAttrString(Node, u"spreadMethod"));
  if (spread == u"pad")
    SetSpreadMethod(TSVGSpreadMethod::smPad);
  else if (spread == u"reflect")
    SetSpreadMethod(TSVGSpreadMethod::smReflect);
  else if (spread == u"repeat")
    SetSpreadMethod(TSVGSpreadMethod::smRepeat);
  if (Node->HasAttribute(u"gradientTransform"))
    SetGradientTransform(ParseTransformation(ParseAttrString(Node, u"gradientTransform")));
}

void TSVGCustomGradient::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  if (!FHref.empty()) SaveAttrString(Node, u"xlink:href", ElementReferenceToString(FHref), false, false);
  if (FSpecified & gaUnits)
    SaveAttrString(Node, u"gradientUnits", FBoundingBoxUnits ? u"objectBoundingBox" : u"userSpaceOnUse",
                   FBoundingBoxUnits && IsCompactXML(), true);
  static const char16_t* const kSpread[] = {u"pad", u"reflect", u"repeat"};
  if (FSpecified & gaSpread)
    SaveAttrString(Node, u"spreadMethod", kSpread[int(FSpreadMethod)], FSpreadMethod == TSVGSpreadMethod::smPad, true);
  if ((FSpecified & gaTransform) && !(FGradientTransform == TMatrix::Identity()))
    SaveAttrString(Node, u"gradientTransform", SVGTransformationToString(FGradientTransform), false, true);
}

void TSVGCustomGradient::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGCustomGradient*>(Source)) {
    FHref = source->FHref;
    FBoundingBoxUnits = source->FBoundingBoxUnits;
    FSpreadMethod = source->FSpreadMethod;
    FGradientTransform = source->FGradientTransform;
    FSpecified = source->FSpecified;
  }
  inherited::AssignProperties(Source);
}

// ---------------------------------------------------------------------------
// TSVGLinearGradient

#define KX_RESOLVED(Class, Getter, Field, Bit, Default)       \
  float Class::Getter() const {                               \
    const TSVGCustomGradient* g = FindSpecified(Bit);         \
    return g ? static_cast<const Class*>(g)->Field : Default; \
  }

KX_RESOLVED(TSVGLinearGradient, GetX1, FX1, gaX1, 0.0f)
KX_RESOLVED(TSVGLinearGradient, GetY1, FY1, gaY1, 0.0f)
KX_RESOLVED(TSVGLinearGradient, GetX2, FX2, gaX2, 1.0f)
KX_RESOLVED(TSVGLinearGradient, GetY2, FY2, gaY2, 0.0f)
#undef KX_RESOLVED

float TSVGLinearGradient::ParameterAt(const System::TPointF& P) const {
  const float x1 = GetX1(), y1 = GetY1();
  const float dx = GetX2() - x1, dy = GetY2() - y1;
  const float length2 = dx * dx + dy * dy;
  if (!(length2 > 0)) return 1;
  return ((P.X - x1) * dx + (P.Y - y1) * dy) / length2;
}

void TSVGLinearGradient::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  const std::pair<const char16_t*, std::pair<float*, uint32_t>> items[] = {
      {u"x1", {&FX1, gaX1}}, {u"y1", {&FY1, gaY1}}, {u"x2", {&FX2, gaX2}}, {u"y2", {&FY2, gaY2}}};
  for (const auto& [name, target] : items)
    if (ParseFraction(ParseAttrString(Node, name), *target.first)) FSpecified |= target.second;
}

void TSVGLinearGradient::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  const String format = GetFormatStr();
  const std::pair<const char16_t*, std::pair<float, uint32_t>> items[] = {
      {u"x1", {FX1, gaX1}}, {u"y1", {FY1, gaY1}}, {u"x2", {FX2, gaX2}}, {u"y2", {FY2, gaY2}}};
  for (const auto& [name, value] : items)
    if (FSpecified & value.second) SaveAttrString(Node, name, FractionToString(value.first, format), false, true);
}

void TSVGLinearGradient::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGLinearGradient*>(Source)) {
    FX1 = source->FX1;
    FY1 = source->FY1;
    FX2 = source->FX2;
    FY2 = source->FY2;
  }
  inherited::AssignProperties(Source);
}

// ---------------------------------------------------------------------------
// TSVGRadialGradient

// The coordinates of a radial gradient resolve only along a chain of radial
// gradients: a linear gradient in the chain has none to give.
#define KX_RESOLVED(Getter, Field, Bit, Fallback)                                \
  float TSVGRadialGradient::Getter() const {                                     \
    const auto* g = dynamic_cast<const TSVGRadialGradient*>(FindSpecified(Bit)); \
    return g ? g->Field : Fallback;                                              \
  }

KX_RESOLVED(GetCX, FCX, gaCX, 0.5f)
KX_RESOLVED(GetCY, FCY, gaCY, 0.5f)
KX_RESOLVED(GetR, FR, gaR, 0.5f)
KX_RESOLVED(GetFX, FFX, gaFX, GetCX())
KX_RESOLVED(GetFY, FFY, gaFY, GetCY())
#undef KX_RESOLVED

float TSVGRadialGradient::ParameterAt(const System::TPointF& P) const {
  const double cx = GetCX(), cy = GetCY(), r = GetR();
  if (!(r > 0)) return 1;
  double fx = GetFX() - cx, fy = GetFY() - cy;  // focal point from the centre
  const double fd = std::hypot(fx, fy);
  if (fd > r * 0.999) {
    fx *= r * 0.999 / fd;
    fy *= r * 0.999 / fd;
  }
  const double dx = P.X - (cx + fx), dy = P.Y - (cy + fy);
  const double dd = dx * dx + dy * dy;
  if (dd == 0) return 0;
  // The ray F + s·d meets the circle at s > 0: dd·s² + 2(f·d)s + f·f − r² = 0.
  const double fdot = fx * dx + fy * dy;
  const double s = (-fdot + std::sqrt(fdot * fdot - dd * (fx * fx + fy * fy - r * r))) / dd;
  return s > 0 ? float(1 / s) : 1;
}

void TSVGRadialGradient::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  const std::pair<const char16_t*, std::pair<float*, uint32_t>> items[] = {
      {u"cx", {&FCX, gaCX}}, {u"cy", {&FCY, gaCY}}, {u"r", {&FR, gaR}}, {u"fx", {&FFX, gaFX}}, {u"fy", {&FFY, gaFY}}};
  for (const auto& [name, target] : items)
    if (ParseFraction(ParseAttrString(Node, name), *target.first)) FSpecified |= target.second;
}

void TSVGRadialGradient::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  const String format = GetFormatStr();
  const std::pair<const char16_t*, std::pair<float, uint32_t>> items[] = {
      {u"cx", {FCX, gaCX}}, {u"cy", {FCY, gaCY}}, {u"r", {FR, gaR}}, {u"fx", {FFX, gaFX}}, {u"fy", {FFY, gaFY}}};
  for (const auto& [name, value] : items)
    if (FSpecified & value.second) SaveAttrString(Node, name, FractionToString(value.first, format), false, true);
}

void TSVGRadialGradient::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGRadialGradient*>(Source)) {
    FCX = source->FCX;
    FCY = source->FCY;
    FR = source->FR;
    FFX = source->FFX;
    FFY = source->FFY;
  }
  inherited::AssignProperties(Source);
}

// ---------------------------------------------------------------------------
// TSVGGradientStop

uint32_t TSVGGradientStop::GetDrawColor() const {
  float opacity = FStopOpacity;
  if (!(opacity >= 0)) opacity = 0;  // also NaN
  opacity = std::min(opacity, 1.0f);
  const float alpha = float(FStopColor >> 24) / 255;
  return SetColorOpacity(FStopColor, alpha * opacity);
}

void TSVGGradientStop::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  ParseFraction(ParseAttrString(Node, u"offset"), FOffset);
  const String style = ParseAttrString(Node, u"style");
  auto value = [&](const char16_t* Name) {
    String v = StyleValue(style, Name);
    return v.empty() ? System::Trim(ParseAttrString(Node, Name)) : v;
  };
  const String color = value(u"stop-color");
  if (!color.empty()) {
    bool isNone = false, isInherit = false;
    try {
      const uint32_t c = ParseColor(color, FStopColor, isNone, isInherit, FStopColor);
      if (!isInherit) FStopColor = isNone ? 0 : c;
    } catch (const System::EConvertError&) {
      // A malformed colour keeps the default.
    }
  }
  const String opacity = value(u"stop-opacity");
  if (!opacity.empty()) {
    bool isInherit = false;
    const float v = ParseNumber(opacity, NAN, isInherit);
    if (std::isfinite(v)) FStopOpacity = v;
  }
}

void TSVGGradientStop::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  const String format = GetFormatStr();
  SaveAttrString(Node, u"offset", FractionToString(FOffset, format), false, true);
  SaveAttrString(Node, u"stop-color", SVGColorToString(FStopColor | 0xFF000000u),
                 FStopColor == 0xFF000000u && IsCompactXML(), true);
  const float opacity = FStopOpacity * float(FStopColor >> 24) / 255;
  SaveAttrString(Node, u"stop-opacity", FractionToString(opacity, format), opacity == 1, true);
}

void TSVGGradientStop::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGGradientStop*>(Source)) {
    FOffset = source->FOffset;
    FStopColor = source->FStopColor;
    FStopOpacity = source->FStopOpacity;
  }
  inherited::AssignProperties(Source);
}

}  // namespace KX_SVG_NAMESPACE
