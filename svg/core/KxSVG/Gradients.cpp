// The gradient elements: their attributes read and written, the href chain
// that gives a gradient the attributes and stops it lacks, and the stops as
// drawn (offsets made non-decreasing within 0..1, stop opacity in alpha).
// Shared by both builds.
#include <algorithm>
#include <cmath>

#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Files.Internal.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Colors.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Transforms.h"
#include "svg/types/KxSVGUtils.Writers.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TMatrix;
using System::TRectF;

// Trims the text and fails on empty, leaving Value and IsPercent untouched. A trailing '%' scales
// by 0.01 and marks a percentage: "50%" gives 0.5. Otherwise the first entry of SVGUnitStrings
// from index 1 up to SVGUnitCount - 2 that ends the text gives its SVGUnitFactors scale. A suffix
// matches only when something is left before it.
bool SVGParseServerCoordinate(const String& Text, float& Value, bool& IsPercent) {
  String s = System::Trim(Text);
  if (s.empty()) return false;
  float scale = 1;
  bool percent = false;
  if (s.back() == u'%') {
    s.pop_back();
    scale = 0.01f;
    percent = true;
  } else {
    // Index 0 and the last index of the unit table are never tried as suffixes.
    for (std::size_t u = 1; u < SVGUnitCount - 1; ++u) {
      const String suffix = SVGUnitStrings[u];
      // The size test keeps a bare suffix from leaving an empty number.
      if (s.size() > suffix.size() && System::EndsText(suffix, s)) {
        s.resize(s.size() - suffix.size());
        scale = SVGUnitFactors[u];
        break;
      }
    }
  }
  bool isInherit = false;
  // The NaN default makes any text that does not read as a number fail the finite test below, so
  // the outputs stay as they were.
  const float v = ParseNumber(s, NAN, isInherit);
  if (!std::isfinite(v)) return false;
  Value = v * scale;
  IsPercent = percent;
  return true;
}

// An item whose attribute is absent or does not parse keeps its field and both bits. One that
// parses sets its Specified bit and sets or clears its Percent bit, so a plain number loaded after
// a percentage stops it being scaled as one.
void SVGLoadServerCoordinates(const Xml::IXMLNodePtr& Node, std::initializer_list<TSVGServerCoordinate> Items,
                              uint32_t& Specified, uint32_t& Percent) {
  for (const TSVGServerCoordinate& item : Items) {
    bool isPercent = false;
    if (!SVGParseServerCoordinate(ParseAttrString(Node, item.Name), *item.Value, isPercent)) continue;
    Specified |= item.Bit;
    if (isPercent)
      Percent |= item.Bit;
    else
      Percent &= ~item.Bit;
  }
}

// Only coordinates whose Specified bit is set are written. A percentage is held as a fraction and
// is multiplied back by 100 with '%' appended, so 0.5 is written as "50%".
void SVGSaveServerCoordinates(const Xml::IXMLNodePtr& Node, std::initializer_list<TSVGServerCoordinate> Items,
                              uint32_t Specified, uint32_t Percent, const String& Format) {
  for (const TSVGServerCoordinate& item : Items) {
    if (!(Specified & item.Bit)) continue;
    const bool percent = (Percent & item.Bit) != 0;
    const String text = SVGNumberToString(percent ? *item.Value * 100 : *item.Value, TSVGUnit::suNone, Format);
    SaveAttrString(Node, item.Name, percent ? text + u"%" : text, false, true);
  }
}

namespace {

// An offset: a number, or a percentage read as a fraction. A number with
// any other unit ("5mm") is no offset: it reads as 0.
bool ParseFraction(const String& Text, float& Value) {
  // The letter test runs before the unit parse, so no unit suffix ever applies to an offset.
  const String s = System::Trim(Text);
  // A trailing '%' is not a letter and reaches the percentage branch. An empty, blank or
  // unreadable text returns false and leaves Value as it was.
  if (!s.empty() && ((s.back() >= u'a' && s.back() <= u'z') || (s.back() >= u'A' && s.back() <= u'Z'))) {
    Value = 0;
    return true;
  }
  bool isPercent = false;
  return SVGParseServerCoordinate(Text, Value, isPercent);
}

// The value of Name in a style attribute ("a: b; c: d"); '' when absent.
String StyleValue(const String& Style, const String& Name) {
  // Declarations are split at ';' and each name is cut at its first ':', so a value may itself
  // hold colons. Names are compared by exact case after trimming. A later declaration of the same
  // name replaces an earlier one: "stop-color: red; stop-color: blue" gives "blue".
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
  // Returns null when there is no href, no owning document, no element with that id, or an element
  // that is not a gradient.
  TSVGDocument* owner = GetOwner();
  TSVGElement* element = nullptr;
  if (FHref.empty() || !owner || !owner->GetAllItems()->TryGetValue(FHref, element)) return nullptr;
  return dynamic_cast<TSVGCustomGradient*>(element);
}

namespace {

// The step from one gradient to the next, passed to SVGFindInServerChain by FindSpecified and
// GetStops.
TSVGCustomGradient* ReferencedGradient(const TSVGCustomGradient* Gradient) { return Gradient->GetReferencedGradient(); }

}  // namespace

// Gives the gradient that SVGFindInServerChain finds for Bit in FSpecified, starting from this one
// and stepping by href. Returns null when none sets the bit, so each getter falls back to its SVG
// default.
const TSVGCustomGradient* TSVGCustomGradient::FindSpecified(uint32_t Bit) const {
  return SVGFindInServerChain(this, ReferencedGradient,
                              [Bit](const TSVGCustomGradient* g) { return (g->FSpecified & Bit) != 0; });
}

bool TSVGCustomGradient::GetBoundingBoxUnits() const {
  // When no gradient in the chain gives gradientUnits, the default is objectBoundingBox.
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

// Setting the specified bit makes this value win over a referenced gradient's, and makes
// DoSaveToXML write it.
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
  // The stops are those of the first gradient of the chain that has any.
  const TSVGCustomGradient* g = SVGFindInServerChain(this, ReferencedGradient, [](const TSVGCustomGradient* g) {
    for (int i = 0; i < g->Count(); ++i)
      if (dynamic_cast<TSVGGradientStop*>(g->GetItem(i))) return true;
    return false;
  });
  // Gives an empty vector when no gradient in the chain has a stop child, and the callers then
  // draw nothing.
  if (!g) return stops;
  // Because previous starts at 0, negative offsets become 0. Offsets 0.3, 0.1 and 1.4 come out as
  // 0.3, 0.3 and 1.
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
  return stops;
}

TMatrix TSVGCustomGradient::GetGradientMatrix(const TRectF& BBox) const {
  // The transform is applied first, then the unit square is scaled to the box's size and moved to
  // its corner. With an identity transform and a box from (10,20) to (110,70), the gradient point
  // (1,1) lands at (110,70).
  TMatrix m = GetGradientTransform();
  if (GetBoundingBoxUnits())
    m = m * TMatrix::CreateScaling(BBox.Width(), BBox.Height()) * TMatrix::CreateTranslation(BBox.Left, BBox.Top);
  return m;
}

int TSVGCustomGradient::ReadChild(const Xml::IXMLNodePtr& Node) {
  // Only children whose local name is "stop" become stop elements here; any other name goes to the
  // inherited reader.
  if (Node->GetLocalName() == u"stop") return SVGAddNewChild(this, TSVGGradientStop::StaticClass(), GetOwner());
  return inherited::ReadChild(Node);
}

namespace {

// Interpolates each of the four 8-bit channels, alpha included, and rounds to the nearest value.
// Halfway from 0x00 to 0xFF gives 127.5, which rounds to 128.
uint32_t Lerp(uint32_t A, uint32_t B, float T) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float a = float((A >> shift) & 0xFF), b = float((B >> shift) & 0xFF);
    out |= uint32_t(std::lround(a + (b - a) * T)) << shift;
  }
  return out;
}

// Repeat keeps the fractional part, so 1.25 and -0.25 give 0.25 and 0.75. Reflect mirrors each odd
// period, so 1.25 gives 0.75 and -0.25 gives 0.25. Pad, and any other value, clamps to 0..1.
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

namespace {

// The colour of the stops at parameter T (after spread).
uint32_t StopColorAt(const std::vector<TSVGGradientStopValue>& Stops, float T) {
  // Stops must not be empty. The colour is taken from the first stop whose offset is not below T.
  // With stops (0,A), (0.5,B) and (1,C), T = 0.25 gives Lerp(A, B, 0.5).
  if (T <= Stops.front().Offset) return Stops.front().Color;
  for (std::size_t i = 1; i < Stops.size(); ++i)
    if (T <= Stops[i].Offset) {
      // Of several stops at one offset, the last one holds from there on
      // (past the vector too).
      if (T == Stops[i].Offset) {
        while (i + 1 < Stops.size() && Stops[i + 1].Offset == T) ++i;
        return Stops[i].Color;
      }
      const float span = Stops[i].Offset - Stops[i - 1].Offset;
      return span > 0 ? Lerp(Stops[i - 1].Color, Stops[i].Color, (T - Stops[i - 1].Offset) / span) : Stops[i].Color;
    }
  // T beyond the last offset takes the last stop's colour.
  return Stops.back().Color;
}

// Colours of the parameters 0..1 in this many steps, for drawing.
constexpr int kRampSize = 1024;

// The ramp index of a spread parameter (0 to 1), rounded half away from
// zero as std::lround rounds, without its call.
std::size_t RampIndex(float T) {
  // T must lie in 0..1 so that the index stays within 0..kRampSize-1. T = 0.5 gives x = 511.5, so
  // the index is 512, and T = 1 gives 1023.
  const float x = T * (kRampSize - 1);
  const auto whole = std::size_t(x);
  return x - float(whole) >= 0.5f ? whole + 1 : whole;
}

}  // namespace

float TSVGCustomGradient::ParameterAt(const System::TPointF& P) const {
  // The empty viewport leaves percentage coordinates unscaled, because Coordinate returns them as
  // they are without a positive viewport.
  float t = 1;
  ParametersAt(&P, &t, 1, TRectF());
  return t;
}

float TSVGCustomGradient::Coordinate(uint32_t Bit, float Value, int Axis, const TRectF& Viewport) const {
  // Value is the resolved coordinate and is already a fraction when it was a percentage. Only the
  // percent flag comes from the gradient that specifies Bit.
  const TSVGCustomGradient* g = FindSpecified(Bit);
  // The defaults are percentages in SVG (50%, 100%, 0%).
  const bool percent = g ? (g->FPercent & Bit) != 0 : true;
  // In bounding-box units, fractions are mapped by the gradient matrix instead, so they are not
  // scaled by the viewport here.
  if (!percent || GetBoundingBoxUnits() || !(Viewport.Width() > 0) || !(Viewport.Height() > 0)) return Value;
  const float w = Viewport.Width(), h = Viewport.Height();
  switch (Axis) {
    case 0:
      return Value * w;
    case 1:
      return Value * h;
    default:
      // Axis 0 uses the width and axis 1 the height. Any other axis, used for the radius, takes
      // the normalised diagonal: with a 300×400 viewport, r = 0.5 becomes 0.5 × √125000, which is
      // about 176.8.
      return Value * std::sqrt((w * w + h * h) / 2);
  }
}

uint32_t TSVGCustomGradient::ColorAt(const System::TPointF& P, const TRectF& BBox) const {
  const std::vector<TSVGGradientStopValue> stops = GetStops();
  // A colour of 0 (all channels zero) is returned when nothing can be drawn: no stops, an empty
  // box in bounding-box units, or a matrix that cannot be inverted.
  if (stops.empty()) return 0;
  if (GetBoundingBoxUnits() && !(BBox.Width() > 0 && BBox.Height() > 0)) return 0;
  const TMatrix m = GetGradientMatrix(BBox);
  if (m.Determinant() == 0) return 0;
  // The user-space point is taken back into gradient space, where the vector or circle is defined.
  // A parameter that is not finite is read as 1.
  float t = ParameterAt(P * m.Inverse());
  if (!std::isfinite(t)) t = 1;
  return StopColorAt(stops, Spread(t, GetSpreadMethod()));
}

// Pixels must hold Width × Height values, row by row. Returns false without writing when any check
// fails. Each pixel is a ramp lookup, so colours are quantised to kRampSize steps.
bool TSVGCustomGradient::RenderPixels(uint32_t* Pixels, int32_t Width, int32_t Height, const TMatrix& PixelToUser,
                                      const TRectF& BBox, const TRectF& Viewport, float Opacity) const {
  if (Width <= 0 || Height <= 0) return false;
  const std::vector<TSVGGradientStopValue> stops = GetStops();
  if (stops.empty()) return false;
  if (GetBoundingBoxUnits() && !(BBox.Width() > 0 && BBox.Height() > 0)) return false;
  const TMatrix g = GetGradientMatrix(BBox);
  if (g.Determinant() == 0) return false;
  // q maps a pixel's coordinates straight into gradient space, so only one matrix is applied per
  // point.
  const TMatrix q = PixelToUser * g.Inverse();
  // A non-finite entry makes the sum non-finite, so one test covers all six entries.
  if (!std::isfinite(q.m11 + q.m12 + q.m21 + q.m22 + q.m31 + q.m32)) return false;
  // A NaN opacity also becomes 0 here.
  if (!(Opacity >= 0)) Opacity = 0;
  Opacity = std::min(Opacity, 1.0f);
  // The colour ramp, faded by the opacity.
  std::vector<uint32_t> ramp(kRampSize);
  for (int i = 0; i < kRampSize; ++i) {
    const uint32_t c = StopColorAt(stops, float(i) / (kRampSize - 1));
    // Each colour's own alpha is multiplied by the opacity: an alpha of 255 with Opacity 0.5 gives
    // 0.5. At full opacity the colour is kept unchanged.
    ramp[std::size_t(i)] = Opacity < 1 ? SetColorOpacity(c, float(c >> 24) / 255 * Opacity) : c;
  }
  const TSVGSpreadMethod spread = GetSpreadMethod();
  std::vector<System::TPointF> points(static_cast<std::size_t>(Width));
  std::vector<float> params(static_cast<std::size_t>(Width));
  for (int32_t y = 0; y < Height; ++y) {
    // Samples are taken at pixel centres. The translation is already in start, so each step along
    // x adds only the image of the x unit vector, (m11, m12).
    const System::TPointF start = System::TPointF(0.5f, float(y) + 0.5f) * q;
    for (int32_t x = 0; x < Width; ++x)
      points[std::size_t(x)] = System::TPointF(start.X + float(x) * q.m11, start.Y + float(x) * q.m12);
    // The points of a whole row go to ParametersAt together, so the coordinates are resolved once
    // per row and not once per pixel.
    ParametersAt(points.data(), params.data(), Width, Viewport);
    uint32_t* row = Pixels + std::size_t(y) * std::size_t(Width);
    for (int32_t x = 0; x < Width; ++x) {
      float t = params[std::size_t(x)];
      if (!std::isfinite(t)) t = 1;
      t = Spread(t, spread);
      row[x] = ramp[RampIndex(t)];
    }
  }
  return true;
}

// Gives the raw parameter before spread, with percentages scaled by Viewport. Returns NaN when the
// box is empty in bounding-box units or the matrix cannot be inverted.
float TSVGCustomGradient::UserParameterAt(const System::TPointF& P, const TRectF& BBox, const TRectF& Viewport) const {
  if (GetBoundingBoxUnits() && !(BBox.Width() > 0 && BBox.Height() > 0)) return NAN;
  const TMatrix g = GetGradientMatrix(BBox);
  if (g.Determinant() == 0) return NAN;
  const System::TPointF q = P * g.Inverse();
  float t = NAN;
  ParametersAt(&q, &t, 1, Viewport);
  return t;
}

void TSVGCustomGradient::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  // The inherited load runs first.
  inherited::DoLoadFromXML(Node);
  // xlink:href, or the plain href of newer documents.
  String href = ParseAttrString(Node, u"href", String(), u"xlink");
  if (href.empty()) href = ParseAttrString(Node, u"href");
  FHref = ParseElementReference(System::Trim(href));
  // An absent or unknown value leaves both the property and its specified bit alone, so a
  // referenced gradient's value still applies. The same holds for spreadMethod.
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
  // The transform counts as specified whenever the attribute is present. A list that does not read
  // gives the identity, and that identity still overrides a referenced gradient's transform.
  if (Node->HasAttribute(u"gradientTransform"))
    SetGradientTransform(ReadTransformAttribute(ParseAttrString(Node, u"gradientTransform")));
}

void TSVGCustomGradient::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  // The reference is always written as xlink:href, even when it was read from a plain href.
  if (!FHref.empty()) SaveAttrString(Node, u"xlink:href", ElementReferenceToString(FHref), false, false);
  if (FSpecified & gaUnits)
    SaveAttrString(Node, u"gradientUnits", FBoundingBoxUnits ? u"objectBoundingBox" : u"userSpaceOnUse",
                   FBoundingBoxUnits && IsCompactXML(), true);
  // The array is indexed by the enum's value, so its order has to follow that of TSVGSpreadMethod.
  static const char16_t* const kSpread[] = {u"pad", u"reflect", u"repeat"};
  if (FSpecified & gaSpread)
    SaveAttrString(Node, u"spreadMethod", kSpread[int(FSpreadMethod)], FSpreadMethod == TSVGSpreadMethod::smPad, true);
  // An identity transform is not written, so after a reload it counts as unspecified.
  if ((FSpecified & gaTransform) && !(FGradientTransform == TMatrix::Identity()))
    SaveAttrString(Node, u"gradientTransform", SVGTransformationToString(FGradientTransform), false, true);
}

void TSVGCustomGradient::AssignProperties(System::TPersistent* Source) {
  // The specified and percent bits are copied along with the values, so the copy resolves its
  // attributes along the href chain just as the source does.
  if (auto* source = dynamic_cast<TSVGCustomGradient*>(Source)) {
    FHref = source->FHref;
    FBoundingBoxUnits = source->FBoundingBoxUnits;
    FSpreadMethod = source->FSpreadMethod;
    FGradientTransform = source->FGradientTransform;
    FSpecified = source->FSpecified;
    FPercent = source->FPercent;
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

// By default the vector runs from (0,0) to (1,0), left to right across the box.
KX_RESOLVED(TSVGLinearGradient, GetX1, FX1, gaX1, 0.0f)
KX_RESOLVED(TSVGLinearGradient, GetY1, FY1, gaY1, 0.0f)
KX_RESOLVED(TSVGLinearGradient, GetX2, FX2, gaX2, 1.0f)
KX_RESOLVED(TSVGLinearGradient, GetY2, FY2, gaY2, 0.0f)
#undef KX_RESOLVED

void TSVGLinearGradient::SetVector(float X1, float Y1, float X2, float Y2) {
  FX1 = X1;
  FY1 = Y1;
  FX2 = X2;
  FY2 = Y2;
  // All four coordinates become specified plain numbers, overriding the chain and any percentage
  // flags.
  FSpecified |= gaX1 | gaY1 | gaX2 | gaY2;
  FPercent &= ~(gaX1 | gaY1 | gaX2 | gaY2);
}

void TSVGLinearGradient::ParametersAt(const System::TPointF* P, float* T, int32_t Count, const TRectF& Viewport) const {
  const float x1 = Coordinate(gaX1, GetX1(), 0, Viewport), y1 = Coordinate(gaY1, GetY1(), 1, Viewport);
  const float dx = Coordinate(gaX2, GetX2(), 0, Viewport) - x1, dy = Coordinate(gaY2, GetY2(), 1, Viewport) - y1;
  const float length2 = dx * dx + dy * dy;
  // Each point is projected onto the vector, and dividing by the squared length puts (x1,y1) at 0
  // and (x2,y2) at 1. With (0,0) to (1,0), the point (0.25,7) gives 0.25. A vector of zero length
  // gives 1 for every point.
  for (int32_t i = 0; i < Count; ++i) T[i] = length2 > 0 ? ((P[i].X - x1) * dx + (P[i].Y - y1) * dy) / length2 : 1;
}

void TSVGLinearGradient::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  // The inherited load fills href, units, spread and transform before the coordinates are read.
  inherited::DoLoadFromXML(Node);
  SVGLoadServerCoordinates(Node, {{u"x1", &FX1, gaX1}, {u"y1", &FY1, gaY1}, {u"x2", &FX2, gaX2}, {u"y2", &FY2, gaY2}},
                           FSpecified, FPercent);
}

void TSVGLinearGradient::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  SVGSaveServerCoordinates(Node, {{u"x1", &FX1, gaX1}, {u"y1", &FY1, gaY1}, {u"x2", &FX2, gaX2}, {u"y2", &FY2, gaY2}},
                           FSpecified, FPercent, GetFormatStr());
}

void TSVGLinearGradient::AssignProperties(System::TPersistent* Source) {
  // The specified and percent bits for these fields are copied by
  // TSVGCustomGradient::AssignProperties.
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

// The centre and radius default to 0.5. The focal coordinates fall back to the resolved centre.
KX_RESOLVED(GetCX, FCX, gaCX, 0.5f)
KX_RESOLVED(GetCY, FCY, gaCY, 0.5f)
KX_RESOLVED(GetR, FR, gaR, 0.5f)
KX_RESOLVED(GetFX, FFX, gaFX, GetCX())
KX_RESOLVED(GetFY, FFY, gaFY, GetCY())
#undef KX_RESOLVED

void TSVGRadialGradient::SetCircle(float CX, float CY, float R, float FX, float FY) {
  FCX = CX;
  FCY = CY;
  FR = R;
  FFX = FX;
  FFY = FY;
  FSpecified |= gaCX | gaCY | gaR | gaFX | gaFY;
  FPercent &= ~(gaCX | gaCY | gaR | gaFX | gaFY);
}

// Parameter 0 is at the focal point and 1 on the circle, found along the ray from the focus
// through the point. A radius that is not positive gives 1 everywhere.
void TSVGRadialGradient::ParametersAt(const System::TPointF* P, float* T, int32_t Count, const TRectF& Viewport) const {
  const double cx = Coordinate(gaCX, GetCX(), 0, Viewport), cy = Coordinate(gaCY, GetCY(), 1, Viewport);
  const double r = Coordinate(gaR, GetR(), 2, Viewport);
  if (!(r > 0)) {
    std::fill(T, T + Count, 1.0f);
    return;
  }
  // The focal point from the centre; one not given anywhere is the centre.
  double fx = FindSpecified(gaFX) ? Coordinate(gaFX, GetFX(), 0, Viewport) - cx : 0;
  double fy = FindSpecified(gaFY) ? Coordinate(gaFY, GetFY(), 1, Viewport) - cy : 0;
  const double fd = std::hypot(fx, fy);
  // The focus is pulled just inside the circle. Then c is negative, the root below is real and s
  // is positive, so every ray from the focus leaves the circle. With r = 1, a focus at (2,0) moves
  // to (0.999,0).
  if (fd > r * 0.999) {
    fx *= r * 0.999 / fd;
    fy *= r * 0.999 / fd;
  }
  const double c = fx * fx + fy * fy - r * r;
  for (int32_t i = 0; i < Count; ++i) {
    const double dx = P[i].X - (cx + fx), dy = P[i].Y - (cy + fy);
    const double dd = dx * dx + dy * dy;
    if (dd == 0) {
      T[i] = 0;
      continue;
    }
    // The ray F + s·d meets the circle at s > 0: dd·s² + 2(f·d)s + f·f − r² = 0.
    const double fdot = fx * dx + fy * dy;
    const double s = (-fdot + std::sqrt(fdot * fdot - dd * c)) / dd;
    // A point at distance d from the focus reaches the circle at s times that distance, so 1/s is
    // its parameter. With the centre and focus at the origin and r = 2, the point (1,0) gives s =
    // 2 and t = 0.5.
    T[i] = s > 0 ? float(1 / s) : 1;
  }
}

void TSVGRadialGradient::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  SVGLoadServerCoordinates(
      Node, {{u"cx", &FCX, gaCX}, {u"cy", &FCY, gaCY}, {u"r", &FR, gaR}, {u"fx", &FFX, gaFX}, {u"fy", &FFY, gaFY}},
      FSpecified, FPercent);
}

void TSVGRadialGradient::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  SVGSaveServerCoordinates(
      Node, {{u"cx", &FCX, gaCX}, {u"cy", &FCY, gaCY}, {u"r", &FR, gaR}, {u"fx", &FFX, gaFX}, {u"fy", &FFY, gaFY}},
      FSpecified, FPercent, GetFormatStr());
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
  // The stop opacity is clamped to 0..1 and multiplied into the colour's own alpha. A colour with
  // alpha 0x80 (about 0.502) and stop-opacity 0.5 is drawn at about 0.251.
  float opacity = FStopOpacity;
  if (!(opacity >= 0)) opacity = 0;  // also NaN
  opacity = std::min(opacity, 1.0f);
  const float alpha = float(FStopColor >> 24) / 255;
  return SetColorOpacity(FStopColor, alpha * opacity);
}

namespace {

// The value of property Name on an XML element: its style attribute first,
// then the presentation attribute; '' when neither gives it.
String PropertyValue(const Xml::IXMLNodePtr& Node, const char16_t* Name) {
  // Non-element nodes, such as the document node reached while walking up, give ''. The style
  // attribute takes precedence over the presentation attribute.
  if (!Node || Node->GetNodeType() != Xml::TNodeType::ntElement) return String();
  String v = StyleValue(ParseAttrString(Node, u"style"), Name);
  return v.empty() ? System::Trim(ParseAttrString(Node, Name)) : v;
}

// The colour "currentColor" names at Node: the color property of the
// nearest element from Node up that gives one, black when none does.
uint32_t CurrentColorAt(Xml::IXMLNodePtr Node) {
  // The walk stops after 256 levels. An empty value, "inherit", or a colour that ParseColor
  // reports as inherit moves one level up. A colour read as none gives 0.
  for (int depth = 0; Node && depth < 256; ++depth, Node = Node->GetParentNode()) {
    const String v = PropertyValue(Node, u"color");
    if (v.empty() || v == u"inherit") continue;
    bool isNone = false, isInherit = false;
    try {
      const uint32_t c = ParseColor(v, 0xFF000000u, isNone, isInherit, 0xFF000000u);
      if (!isInherit) return isNone ? 0 : c;
    } catch (const System::EConvertError&) {
      // A malformed colour: look further up.
    }
  }
  return 0xFF000000u;
}

// stop-color at Node: "inherit" takes the parent element's value (and so on
// up), "currentColor" the color property; false when nothing gives one.
bool StopColorAt(Xml::IXMLNodePtr Node, uint32_t& Color) {
  // Walks up only while each element gives "inherit". An element with no stop-color ends the
  // search with false, and Color keeps its value. "currentColor" is matched ignoring case, but
  // "inherit" only in that exact case.
  for (int depth = 0; Node && depth < 256; ++depth, Node = Node->GetParentNode()) {
    const String v = PropertyValue(Node, u"stop-color");
    if (v.empty()) return false;  // not inherited by default: the initial value
    if (v == u"inherit") continue;
    if (System::SameText(v, u"currentColor")) {
      Color = CurrentColorAt(Node);
      return true;
    }
    bool isNone = false, isInherit = false;
    try {
      // The colour held so far is passed to ParseColor as its default, and the resolved current
      // colour as the fourth argument.
      const uint32_t c = ParseColor(v, Color, isNone, isInherit, CurrentColorAt(Node));
      if (isInherit) continue;
      Color = isNone ? 0 : c;
      return true;
    } catch (const System::EConvertError&) {
      return false;  // a malformed colour keeps the default
    }
  }
  return false;
}

// stop-opacity at Node, "inherit" resolved up the tree as for the colour.
bool StopOpacityAt(Xml::IXMLNodePtr Node, float& Opacity) {
  // A value that does not read as a finite number gives false and leaves Opacity as it was. Range
  // clamping is left to GetDrawColor.
  for (int depth = 0; Node && depth < 256; ++depth, Node = Node->GetParentNode()) {
    const String v = PropertyValue(Node, u"stop-opacity");
    if (v.empty()) return false;
    if (v == u"inherit") continue;
    bool isInherit = false;
    const float o = ParseNumber(v, NAN, isInherit);
    if (isInherit) continue;
    if (!std::isfinite(o)) return false;
    Opacity = o;
    return true;
  }
  return false;
}

}  // namespace

void TSVGGradientStop::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  // The result is ignored, so an offset that does not read keeps the field's current value.
  ParseFraction(ParseAttrString(Node, u"offset"), FOffset);
  // The colour and the opacity keep their field values when nothing gives them.
  StopColorAt(Node, FStopColor);
  StopOpacityAt(Node, FStopOpacity);
}

void TSVGGradientStop::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  const String format = GetFormatStr();
  SaveAttrString(Node, u"offset", FractionToString(FOffset, format), false, true);
  // The colour is written fully opaque and its alpha is folded into stop-opacity. A colour with
  // alpha 0x80 and opacity 1 is written as an opaque colour with stop-opacity of about 0.502,
  // which GetDrawColor turns back into the same alpha after a reload.
  SaveAttrString(Node, u"stop-color", SVGColorToString(FStopColor | 0xFF000000u),
                 FStopColor == 0xFF000000u && IsCompactXML(), true);
  const float opacity = FStopOpacity * float(FStopColor >> 24) / 255;
  SaveAttrString(Node, u"stop-opacity", FractionToString(opacity, format), opacity == 1, true);
}

void TSVGGradientStop::AssignProperties(System::TPersistent* Source) {
  // Only the stop's own fields are copied here; the inherited AssignProperties is called for the
  // rest.
  if (auto* source = dynamic_cast<TSVGGradientStop*>(Source)) {
    FOffset = source->FOffset;
    FStopColor = source->FStopColor;
    FStopOpacity = source->FStopOpacity;
  }
  inherited::AssignProperties(Source);
}

}  // namespace KX_SVG_NAMESPACE
