// The geometry road of the path element and the basic shapes: attributes
// read and written, bounds and outlines. Outlines are built through the
// path interface both builds' graphics paths share (MoveTo, LineTo,
// ClosePath, AddEllipse, AddRectangle, Assign from path data).
#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/xml/Xml.XMLAttributes.h"
#include "platform/xml/Xml.XMLNode.h"
#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Files.Internal.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Path.h"
#include "svg/core/KxSVG/Streams.Internal.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Writers.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TPointF;
using System::TRectF;

namespace {

// Clears Length, then reads it from the attribute Name when present.
void ReadLength(const Xml::IXMLNodePtr& Node, const char16_t* Name, TSVGLength* Length) {
  // The length is cleared first, so a missing attribute leaves its cleared value rather than the
  // value from an earlier load.
  Length->Clear();
  if (Node->HasAttribute(Name)) ParsePercent(Node, Name, Length, 0, 1);
}

// Writes Length as the attribute Name (percentages on the scale 0 to 100);
// left out when its raw value is 0 and LeaveOutZero.
void SaveLength(TSVGElement* Element, const Xml::IXMLNodePtr& Node, const char16_t* Name, TSVGLength* Length,
                bool LeaveOutZero) {
  const String format = Element->GetFormatStr();
  // A zero raw value is written as a bare "0" without a unit, whatever unit the length holds; a 0%
  // length writes "0".
  const bool zero = Length->GetRaw() == 0;
  const String text = zero ? SVGNumberToString(0, TSVGUnit::suNone, format) : SVGLengthToString(Length, format, 0, 100);
  SaveAttrString(Node, Name, text, zero && LeaveOutZero, true);
}

// An ellipse through Bounds into Path when both sides are above 0.
void AddEllipseShape(TSVGPath* Path, const TRectF& Bounds) {
  // Zero or negative width or height adds nothing, so the shape stays empty.
  if (Bounds.Width() > 0 && Bounds.Height() > 0) Path->AddEllipse(Bounds);
}

}  // namespace

// ---------------------------------------------------------------------------
// TSVGPathElement

namespace {

// Path with every "M x y Z" figure given a zero-length segment (M x y L x y
// Z), so that round and square caps draw their dot or square as SVG asks;
// the graphics layers stroke nothing for a one-point figure.
// Whether Path has a figure of one point that is closed (M x y Z), the only
// figure ClosedPointsAsSegments changes.
bool HasClosedPoint(const TKxPathData* Path) {
  using K = KxGraphics::TKxPathPointKind;
  // Previous starts as Close, so only a Close right after a MoveTo counts. The kinds MoveTo, Close
  // give true; MoveTo, LineTo, Close give false.
  K previous = K::kpkClose;
  for (int32_t i = 0, n = Path->GetCount(); i < n; ++i) {
    const K kind = Path->GetPoint(i).Kind;
    if (previous == K::kpkMoveTo && kind == K::kpkClose) return true;
    previous = kind;
  }
  return false;
}

System::TObjectPtr<TKxPathData> ClosedPointsAsSegments(TKxPathData* Path) {
  using K = KxGraphics::TKxPathPointKind;
  // The result is a new path; Path itself is not changed, and the copy keeps its fill mode.
  System::TObjectPtr<TKxPathData> copy(System::New<TKxPathData>());
  copy->SetFillMode(Path->GetFillMode());
  System::TUpdateScope update(copy.get());
  const int32_t n = Path->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    const KxGraphics::TKxPathPoint p = Path->GetPoint(i);
    switch (p.Kind) {
      case K::kpkMoveTo:
        copy->MoveTo(p.Point);
        // Only a MoveTo followed directly by Close gains a LineTo to the same point, so "M 5 5 Z"
        // becomes "M 5 5 L 5 5 Z"; other MoveTos are copied as they are.
        if (i + 1 < n && Path->GetPoint(i + 1).Kind == K::kpkClose) copy->LineTo(p.Point);
        break;
      case K::kpkLineTo:
        copy->LineTo(p.Point);
        break;
      case K::kpkCurveTo:
        // A curve takes three stored points: this one and the next two. A curve cut short at the
        // end of the data is not copied.
        if (i + 2 < n) copy->CurveTo(p.Point, Path->GetPoint(i + 1).Point, Path->GetPoint(i + 2).Point);
        // Skips the two points the curve used, so they are not read as points of their own.
        i += 2;
        break;
      case K::kpkClose:
        copy->ClosePath();
        break;
    }
  }
  update.End();
  return copy;
}

}  // namespace

TSVGPathElement::TSVGPathElement(TSVGDocument* AOwner) : TSVGGraphicElement(AOwner) {
  // Each change to the path data is passed on as a property change of this element. The lambda
  // captures this, which is why the destructor removes it.
  FData.SetOnChange([this](System::TObject* Sender) { PropagateObjectPropChange(Sender); });
}

TSVGPathElement::~TSVGPathElement() {
  // The path data's change handler points at this element.
  FData.SetOnChange(nullptr);
}

// The bounds come from the path data itself, not from the geometry lengths of the graphic element.
TRectF TSVGPathElement::GetBoundsRect() { return FData.GetBounds(); }

TSVGPath* TSVGPathElement::GetShape() {
  return RebuildShapeWhenStale([&](TSVGPath* shape) {
    // The scan runs first, so a path with no closed point is assigned directly, without building a
    // copy.
    if (HasClosedPoint(&FData))
      shape->Assign(ClosedPointsAsSegments(&FData).get());
    else
      shape->Assign(&FData);
  });
}

void TSVGPathElement::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  // Path data is ASCII: read in place from the bytes the XML layer keeps.
  Xml::TXMLAttributeView attributes(Node);
  // A missing d gives an empty view, so the data becomes empty rather than keeping what it held
  // before.
  FData.SetPathString(attributes.FindBytes(u"d").value_or(std::string_view()));
  bool isInherit = false;
  String pathLength;
  attributes.Read(u"pathLength", pathLength);
  FPathLength = ParseNumber(pathLength, -1, isInherit);
  // The negated test also catches NaN. Any negative, NaN or unreadable pathLength is stored as -1,
  // the value that stands for "no pathLength" here, as in SetPathLength and Clear.
  if (!(FPathLength >= 0)) FPathLength = -1;
}

void TSVGPathElement::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  // Empty path data writes neither d nor pathLength.
  if (FData.IsEmpty()) return;
  // The data takes the document's number format before its string is made. Without an owner it
  // keeps the format it already has.
  if (GetOwner()) FData.SetFormatStr(GetFormatStr());
  SaveAttrString(Node, u"d", FData.GetPathString(), false, true);
  if (HasPathLength())
    SaveAttrString(Node, u"pathLength", SVGNumberToString(float(FPathLength), TSVGUnit::suNone, GetFormatStr()), false,
                   true);
}

void TSVGPathElement::AssignProperties(System::TPersistent* Source) {
  // The path data is copied before the inherited properties. A source of another class copies only
  // what the base handles.
  if (auto* source = dynamic_cast<TSVGPathElement*>(Source)) SetData(source->GetData());
  inherited::AssignProperties(Source);
}

void TSVGPathElement::Clear() {
  TSVGUpdateScope update(this);
  inherited::Clear();
  FData.Clear();
  FPathLength = -1;
  update.End();
}

// Without a given pathLength, the measured length of the data is used.
double TSVGPathElement::GetPathLength() const { return HasPathLength() ? FPathLength : FData.GetLength(); }

void TSVGPathElement::SetPathLength(double Value) {
  // Any negative value is stored as -1. An unchanged value returns before Change, so no
  // notification is sent.
  const double value = Value >= 0 ? Value : -1;
  if (value == FPathLength) return;
  FPathLength = value;
  Change(this);
}

// pathLength over the measured length: pathLength 50 on a path measuring 200 gives 0.25. Without
// pathLength the ratio is 1, and it is 0 when the data measures nothing.
double TSVGPathElement::GetLengthRatio() const {
  const double measured = FData.GetLength();
  return measured > 0 ? GetPathLength() / measured : 0;
}

// ---------------------------------------------------------------------------
// TSVGCircle

// The outline is built on first use even when no geometry was ever set.
TSVGCircle::TSVGCircle(TSVGDocument* AOwner) : TSVGGraphicElement(AOwner) { MarkCachesStale(); }

TRectF TSVGCircle::GetBoundsRect() {
  // The radius is held in the width. With cx 10, cy 20 and r 5 the bounds are (5, 15, 15, 25).
  const float cx = GetX(), cy = GetY(), r = TSVGGraphicElement::GetWidth();
  return {cx - r, cy - r, cx + r, cy + r};
}

void TSVGCircle::SetBoundsRect(const TRectF& Value) {
  // The graphic element's rule sets x, y and, through SetWidth, r.
  const float r = std::min(Value.Width(), Value.Height()) / 2;
  const float cx = (Value.Left + Value.Right) / 2, cy = (Value.Top + Value.Bottom) / 2;
  // The rect passed has width r. Bounds (0, 0, 40, 20) give r 10 and centre (20, 10), passed as
  // (20, 10, 30, 20), so the circle fits inside the smaller side.
  inherited::SetBoundsRect(TRectF(cx, cy, cx + r, cy + r));
}

TSVGPath* TSVGCircle::GetShape() {
  // The outline is one ellipse through the bounds; a radius of 0 or less gives an empty shape.
  return RebuildShapeWhenStale([&](TSVGPath* shape) { AddEllipseShape(shape, GetBoundsRect()); });
}

void TSVGCircle::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  ReadLength(Node, u"cx", GetXu());
  ReadLength(Node, u"cy", GetYu());
  ReadLength(Node, u"r", GetWidthU());
  // The height copies the radius, unit included, so the two lengths agree as SetWidth and
  // SetRadius keep them.
  GetHeightU()->Assign(GetWidthU());
}

void TSVGCircle::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  const bool compact = IsCompactXML();
  // Compact text leaves out a zero cx, cy or r. The height is never written, because r carries it.
  SaveLength(this, Node, u"cx", GetXu(), compact);
  SaveLength(this, Node, u"cy", GetYu(), compact);
  SaveLength(this, Node, u"r", GetWidthU(), compact);
}

// Width and height are set together, inside one update scope, so the circle stays round; SetHeight
// comes here too.
void TSVGCircle::SetWidth(float Value) {
  TSVGUpdateScope update(this);
  inherited::SetWidth(Value);
  inherited::SetHeight(Value);
  update.End();
}

void TSVGCircle::SetHeight(float Value) { SetWidth(Value); }

// The same length goes into both width and height, keeping its unit.
void TSVGCircle::SetRadius(TSVGLength* Value) {
  TSVGUpdateScope update(this);
  GetWidthU()->Assign(Value);
  GetHeightU()->Assign(Value);
  update.End();
}

// ---------------------------------------------------------------------------
// TSVGEllipse

TSVGEllipse::TSVGEllipse(TSVGDocument* AOwner) : TSVGGraphicElement(AOwner) { MarkCachesStale(); }

TRectF TSVGEllipse::GetBoundsRect() {
  // The width and height hold rx and ry, not the full sides.
  const float cx = GetX(), cy = GetY(), rx = GetWidth(), ry = GetHeight();
  return {cx - rx, cy - ry, cx + rx, cy + ry};
}

void TSVGEllipse::SetBoundsRect(const TRectF& Value) {
  // The graphic element's rule sets x, y, and the width and height as rx
  // and ry.
  const float cx = (Value.Left + Value.Right) / 2, cy = (Value.Top + Value.Bottom) / 2;
  // Bounds (0, 0, 40, 20) give centre (20, 10) and the rect (20, 10, 40, 20), so rx is 20 and ry
  // is 10.
  inherited::SetBoundsRect(TRectF(cx, cy, cx + Value.Width() / 2, cy + Value.Height() / 2));
}

TSVGPath* TSVGEllipse::GetShape() {
  return RebuildShapeWhenStale([&](TSVGPath* shape) { AddEllipseShape(shape, GetBoundsRect()); });
}

void TSVGEllipse::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  ReadLength(Node, u"cx", GetXu());
  ReadLength(Node, u"cy", GetYu());
  // Unlike the rectangle, a missing rx or ry does not take the other's value; it stays cleared.
  ReadLength(Node, u"rx", GetWidthU());
  ReadLength(Node, u"ry", GetHeightU());
}

void TSVGEllipse::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  const bool compact = IsCompactXML();
  SaveLength(this, Node, u"cx", GetXu(), compact);
  SaveLength(this, Node, u"cy", GetYu(), compact);
  SaveLength(this, Node, u"rx", GetWidthU(), compact);
  SaveLength(this, Node, u"ry", GetHeightU(), compact);
}

// ---------------------------------------------------------------------------
// TSVGLine

TSVGLine::TSVGLine(TSVGDocument* AOwner) : TSVGGraphicElement(AOwner) { MarkCachesStale(); }

TPointF TSVGLine::GetStartPoint() { return {GetX(), GetY()}; }
// The end point is held in the width and height lengths, so the inherited width is x2, not an
// extent.
TPointF TSVGLine::GetEndPoint() { return {inherited::GetWidth(), inherited::GetHeight()}; }

TRectF TSVGLine::GetBoundsRect() {
  const TPointF p1 = GetStartPoint(), p2 = GetEndPoint();
  TRectF r(std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::max(p1.X, p2.X), std::max(p1.Y, p2.Y));
  // A line along one axis gets a 1-pixel extent on the other axis, so the bounds never have zero
  // size: (5, 5)-(5, 9) gives (5, 5, 6, 9).
  if (r.Right == r.Left) r.Right += 1;
  if (r.Bottom == r.Top) r.Bottom += 1;
  return r;
}

void TSVGLine::SetBoundsRect(const TRectF& Value) {
  const TPointF p1 = GetStartPoint(), p2 = GetEndPoint();
  // Each axis: the points onto the two edges, in the order they stand.
  auto place = [](float A, float B, float Low, float High, float& NewA, float& NewB) {
    // Coinciding coordinates on a span of at most 1 pixel (the pixel GetBoundsRect adds) both go
    // to Low, so a vertical or horizontal line keeps its direction.
    if (A == B && High - Low <= 1) {
      NewA = NewB = Low;
    } else if (A <= B) {
      NewA = Low;
      NewB = High;
    } else {
      NewA = High;
      NewB = Low;
    }
  };
  float x1, x2, y1, y2;
  place(p1.X, p2.X, Value.Left, Value.Right, x1, x2);
  place(p1.Y, p2.Y, Value.Top, Value.Bottom, y1, y2);
  // The graphic element's rule sets x1, y1 and, through SetWidth and
  // SetHeight, x2 and y2.
  inherited::SetBoundsRect(TRectF(x1, y1, x2, y2));
}

TSVGPath* TSVGLine::GetShape() {
  return RebuildShapeWhenStale([&](TSVGPath* shape) {
    // One open segment; no ClosePath is added.
    shape->MoveTo(GetStartPoint());
    shape->LineTo(GetEndPoint());
  });
}

void TSVGLine::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  ReadLength(Node, u"x1", GetXu());
  ReadLength(Node, u"y1", GetYu());
  ReadLength(Node, u"x2", GetWidthU());
  ReadLength(Node, u"y2", GetHeightU());
}

void TSVGLine::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  // A zero coordinate is left out of a line's text whether or not the text is compact.
  SaveLength(this, Node, u"x1", GetXu(), true);
  SaveLength(this, Node, u"y1", GetYu(), true);
  SaveLength(this, Node, u"x2", GetWidthU(), true);
  SaveLength(this, Node, u"y2", GetHeightU(), true);
}

// Width and height are the extents |x2 - x1| and |y2 - y1|. The setters place x2 or y2 at the
// start plus Value in pixels, so with x1 10, SetWidth(5) gives x2 15.
float TSVGLine::GetWidth() { return std::fabs(inherited::GetWidth() - GetX()); }
float TSVGLine::GetHeight() { return std::fabs(inherited::GetHeight() - GetY()); }
void TSVGLine::SetWidth(float Value) { GetWidthU()->SetPixels(GetX() + Value); }
void TSVGLine::SetHeight(float Value) { GetHeightU()->SetPixels(GetY() + Value); }

// ---------------------------------------------------------------------------
// TSVGRectangle

TSVGRectangle::TSVGRectangle(TSVGDocument* AOwner) : TSVGGraphicElement(AOwner) {
  auto factors = [this](System::TObject* Sender, TSVGUnitFactors& Factors) { UnitFactorsHandler(Sender, Factors); };
  // The radii are made here, each with the range handler of its own axis and the shared
  // unit-factor handler.
  FRX.reset(CreateLength([this](TSVGLength* Sender, float& Min, float& Max,
                                bool& DoRange) { LengthRangeViewBoxWidth(Sender, Min, Max, DoRange); },
                         factors));
  FRY.reset(CreateLength([this](TSVGLength* Sender, float& Min, float& Max,
                                bool& DoRange) { LengthRangeViewBoxHeight(Sender, Min, Max, DoRange); },
                         factors));
  // The caches are marked stale, so the first GetShape builds the outline even when no geometry
  // was ever set.
  MarkCachesStale();
}

TSVGRectangle::~TSVGRectangle() = default;

TSVGPath* TSVGRectangle::GetShape() {
  return RebuildShapeWhenStale([&](TSVGPath* shape) {
    const TRectF r = GetBoundsRect();
    // Empty or inverted bounds leave the shape empty.
    if (r.Width() > 0 && r.Height() > 0) {
      // A negative radius counts as 0. If only one radius is above 0, the path falls through to
      // AddRectangle below.
      const float rx = std::max(FRX->GetValue(), 0.0f), ry = std::max(FRY->GetValue(), 0.0f);
      if (rx > 0 && ry > 0) {
        // SVG's own outline of a rounded rectangle, which starts at
        // (x + rx, y), so that dashes start there; each corner a quarter
        // ellipse as one cubic curve.
        constexpr float k = 0.5522847f;
        // k is the standard cubic Bézier constant for a quarter circle. An rx of 10 puts the
        // control points about 5.52 from each corner's ends.
        const float l = r.Left, t = r.Top, w = r.Right, b = r.Bottom, kx = k * rx, ky = k * ry;
        using P = System::TPointF;
        shape->MoveTo(P(l + rx, t));
        shape->LineTo(P(w - rx, t));
        shape->CurveTo(P(w - rx + kx, t), P(w, t + ry - ky), P(w, t + ry));
        shape->LineTo(P(w, b - ry));
        shape->CurveTo(P(w, b - ry + ky), P(w - rx + kx, b), P(w - rx, b));
        shape->LineTo(P(l + rx, b));
        shape->CurveTo(P(l + rx - kx, b), P(l, b - ry + ky), P(l, b - ry));
        shape->LineTo(P(l, t + ry));
        shape->CurveTo(P(l, t + ry - ky), P(l + rx - kx, t), P(l + rx, t));
        shape->ClosePath();
        return;
      }
      using C = KxGraphics::TKxCorner;
      shape->AddRectangle(r, rx, ry, {C::kcTopLeft, C::kcTopRight, C::kcBottomLeft, C::kcBottomRight},
                          KxGraphics::TKxCornerType::kctRound);
    }
  });
}

// A negative or NaN radius becomes 0, and a radius over half the side is cut to half: side 30 and
// radius 20 give 15. A negative side gives 0.
void TSVGRectangle::LimitRadius(TSVGLength* Radius, float Side) {
  const float value = Radius->GetValue();
  if (!(value >= 0))
    Radius->SetPixels(0);
  else if (value > Side / 2)
    Radius->SetPixels(std::max(Side / 2, 0.0f));
}

void TSVGRectangle::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  const bool hasRX = Node->HasAttribute(u"rx"), hasRY = Node->HasAttribute(u"ry");
  // Without rx or ry the radii are not touched here.
  if (!hasRX && !hasRY) return;
  if (hasRX) ReadLength(Node, u"rx", FRX.get());
  if (hasRY) ReadLength(Node, u"ry", FRY.get());
  // A negative or unreadable radius is 0 before the other copies it.
  for (TSVGLength* radius : {FRX.get(), FRY.get()})
    if (!(radius->GetValue() >= 0)) radius->SetPixels(0);
  // The missing radius copies the other after the cleanup: rx="5" alone gives ry 5, and rx="-3"
  // alone gives 0 for both.
  if (!hasRY) FRY->Assign(FRX.get());
  if (!hasRX) FRX->Assign(FRY.get());
  // Each radius is limited against its own side after the copy. Width 8 and height 40 with rx="10"
  // give rx 4 and ry 10, so the two can differ.
  LimitRadius(FRX.get(), GetWidth());
  LimitRadius(FRY.get(), GetHeight());
}

void TSVGRectangle::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  // Writes x, y, width and height before the radii.
  SVGSaveGeometry(this, Node);
  // A radius left out takes the other one when read again, so a zero radius
  // is left out only beside another zero.
  const bool compact = IsCompactXML() && FRX->GetRaw() == 0 && FRY->GetRaw() == 0;
  SaveLength(this, Node, u"rx", FRX.get(), compact);
  SaveLength(this, Node, u"ry", FRY.get(), compact);
}

void TSVGRectangle::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGRectangle*>(Source)) {
    // The radii are copied as they are, without LimitRadius.
    FRX->Assign(source->FRX.get());
    FRY->Assign(source->FRY.get());
  }
  inherited::AssignProperties(Source);
}

void TSVGRectangle::Clear() {
  TSVGUpdateScope update(this);
  inherited::Clear();
  FRX->Clear();
  FRY->Clear();
  update.End();
}

void TSVGRectangle::SetRX(TSVGLength* Value) {
  // The radius is limited against the current width, so the stored value can be smaller than
  // Value; SetRY does the same with the height.
  FRX->Assign(Value);
  LimitRadius(FRX.get(), GetWidth());
}

void TSVGRectangle::SetRY(TSVGLength* Value) {
  FRY->Assign(Value);
  LimitRadius(FRY.get(), GetHeight());
}

// ---------------------------------------------------------------------------
// TSVGPolyline, TSVGPolygon

TSVGPolyline::TSVGPolyline(TSVGDocument* AOwner) : TSVGGraphicElement(AOwner) { MarkCachesStale(); }

TRectF TSVGPolyline::GetBoundsRect() {
  // No points give an empty rect.
  if (FPoints.empty()) return {};
  // Starting from the first point, a single point gives a zero-size rect at that point.
  TRectF r(FPoints[0].X, FPoints[0].Y, FPoints[0].X, FPoints[0].Y);
  for (const TPointF& p : FPoints) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

// The returned path passes to the caller through release(); GetShape takes it back into a
// TObjectPtr.
TKxPathData* TSVGPolyline::CreatePath(bool Closed) const {
  System::TObjectPtr<TKxPathData> path(System::New<TKxPathData>());
  if (!FPoints.empty()) {
    System::TUpdateScope update(path.get());
    path->MoveTo(FPoints[0]);
    for (std::size_t i = 1; i < FPoints.size(); ++i) path->LineTo(FPoints[i]);
    // Only with Closed is the figure closed; GetShape passes IsClosed(). No points give an empty
    // path.
    if (Closed) path->ClosePath();
    update.End();
  }
  return path.release();
}

TSVGPath* TSVGPolyline::GetShape() {
  return RebuildShapeWhenStale([&](TSVGPath* shape) {
    // The points are rebuilt into a path on each stale rebuild, then assigned to the shape.
    System::TObjectPtr<TKxPathData> path(CreatePath(IsClosed()));
    shape->Assign(path.get());
  });
}

void TSVGPolyline::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  SetPoints(ParseLeadingPoints(ParseAttrString(Node, u"points")));
}

void TSVGPolyline::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  const String text = GetPolygon();
  // An empty point list leaves the attribute out.
  SaveAttrString(Node, u"points", text, text.empty(), true);
}

void TSVGPolyline::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGPolyline*>(Source)) SetPoints(source->FPoints);
  inherited::AssignProperties(Source);
}

void TSVGPolyline::Clear() {
  TSVGUpdateScope update(this);
  inherited::Clear();
  // Emptying through SetPoints sends its change inside the update scope opened above.
  SetPoints({});
  update.End();
}

void TSVGPolyline::SetPoints(const TSVGPointList& Value) {
  // A change is always signalled, even when the points are the same.
  FPoints = Value;
  Change(this);
}

String TSVGPolyline::GetPolygon() { return SVGPointsToString(FPoints, TSVGUnit::suNone, GetFormatStr()); }

void TSVGPolyline::SetPolygon(const String& Value) { SetPoints(ParsePoints(Value)); }

// ---------------------------------------------------------------------------
// Published properties (what a binary stream stores)

void TSVGCircle::DeclarePublished(System::TPublished<TSVGCircle>& p) {
  // Null for the fourth length: the circle's height mirrors the radius and is not published.
  SVGPublishGeometryLengths(p, {u"CenterX", u"CenterY", u"Radius", nullptr});
}

void TSVGEllipse::DeclarePublished(System::TPublished<TSVGEllipse>& p) {
  SVGPublishGeometryLengths(p, {u"CenterX", u"CenterY", u"RadiusX", u"RadiusY"});
}

void TSVGLine::DeclarePublished(System::TPublished<TSVGLine>& p) {
  SVGPublishGeometryLengths(p, {u"StartX", u"StartY", u"EndX", u"EndY"});
}

void TSVGRectangle::DeclarePublished(System::TPublished<TSVGRectangle>& p) {
  SVGPublishGeometry(p, {u"X", u"Y", u"Width", u"Height"}, {u"Xu", u"Yu", u"WidthU", u"HeightU"});
  // RX and RY go through SetRX and SetRY, so values read from a stream are limited against the
  // sides too.
  p.Property(u"RX", &TSVGRectangle::GetRX, &TSVGRectangle::SetRX);
  p.Property(u"RY", &TSVGRectangle::GetRY, &TSVGRectangle::SetRY);
}

void TSVGPolyline::DeclarePublished(System::TPublished<TSVGPolyline>& p) {
  // The points in the general number format, whatever the document's.
  p.Property(
       u"Polygon", [](TSVGPolyline* e) { return SVGPointsToString(e->FPoints, TSVGUnit::suNone, String()); },
       &TSVGPolyline::SetPolygon)
      .Stored([](TSVGPolyline* e) { return !e->FPoints.empty(); });
}

}  // namespace KX_SVG_NAMESPACE
