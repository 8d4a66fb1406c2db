// The marker road: the marker element's attributes and placement, and the
// vertex walk of the shapes that name markers (path, line, polyline,
// polygon), shared by both builds.
#include <cmath>

#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Draw.Internal.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TMatrix;
using System::TPointF;
using System::TRectF;

namespace {

constexpr float kDefaultMarkerSize = 3;

// The direction of (DX, DY); false for a zero vector.
bool Direction(float DX, float DY, float& Angle) {
  if (DX == 0 && DY == 0) return false;
  Angle = std::atan2(DY, DX);
  return true;
}

// The marker an element names by Id, or null.
TSVGMarker* FindMarker(TSVGGraphicElement* Element, const String& Id) {
  TSVGDocument* owner = Element->GetOwner();
  TSVGElement* element = nullptr;
  if (Id.empty() || !owner || !owner->GetAllItems()->TryGetValue(Id, element)) return nullptr;
  return dynamic_cast<TSVGMarker*>(element);
}

}  // namespace

// ---------------------------------------------------------------------------
// TSVGMarker

TSVGMarker::TSVGMarker(TSVGDocument* AOwner) : TSVGCustomViewBox(AOwner) {
  auto factors = [this](System::TObject* Sender, TSVGUnitFactors& Factors) { UnitFactorsHandler(Sender, Factors); };
  auto width = [this](TSVGLength* Sender, float& Min, float& Max, bool& DoRange) {
    LengthRangeViewBoxWidth(Sender, Min, Max, DoRange);
  };
  auto height = [this](TSVGLength* Sender, float& Min, float& Max, bool& DoRange) {
    LengthRangeViewBoxHeight(Sender, Min, Max, DoRange);
  };
  FRefX.reset(CreateLength(width, factors));
  FRefY.reset(CreateLength(height, factors));
  FMarkerHeight.reset(CreateLength(height, factors));
  FMarkerWidth.reset(CreateLength(width, factors));
  FMarkerHeight->SetRaw(kDefaultMarkerSize);
  FMarkerWidth->SetRaw(kDefaultMarkerSize);
}

TSVGMarker::~TSVGMarker() = default;

void TSVGMarker::AfterConstruction() {
  inherited::AfterConstruction();
  GetAspectRatio()->SetDefaultAlign(TSVGAlign::saNone);
  GetAspectRatio()->SetAlign(TSVGAlign::saNone);
}

void TSVGMarker::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  auto read = [&](const char16_t* Name, TSVGLength* Length) {
    if (Node->HasAttribute(Name)) ParsePercent(Node, Name, Length, 0, 1);
  };
  read(u"refX", FRefX.get());
  read(u"refY", FRefY.get());
  read(u"markerWidth", FMarkerWidth.get());
  read(u"markerHeight", FMarkerHeight.get());
  FUnits = ParseMarkerUnit(ParseAttrString(Node, u"markerUnits"), FUnits);
  bool isAuto = FAutomaticOrientation;
  FOrientation = ParseAngle(ParseAttrString(Node, u"orient"), FOrientation, isAuto);
  FAutomaticOrientation = isAuto;
  // The bounds are the viewBox, so overflow clipping cuts at it.
  if (GetViewBox()->GetSpecified()) SetBoundsRect(GetViewBox()->GetRect());
}

void TSVGMarker::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  const String format = GetFormatStr();
  const bool compact = IsCompactXML();
  auto save = [&](const char16_t* Name, TSVGLength* Length) {
    SaveAttrString(Node, Name, SVGLengthToString(Length, format, 0, 100), Length->GetRaw() == 0 && compact, true);
  };
  save(u"refX", FRefX.get());
  save(u"refY", FRefY.get());
  save(u"markerWidth", FMarkerWidth.get());
  save(u"markerHeight", FMarkerHeight.get());
  if (FUnits != TSVGMarkerUnit::muNone) SaveAttrString(Node, u"markerUnits", SVGMarkerUnitNames[FUnits], false, true);
  if (FAutomaticOrientation)
    SaveAttrString(Node, u"orient", u"auto", false, true);
  else
    SaveAttrString(Node, u"orient",
                   SVGNumberToString(float(FOrientation * 180 / 3.14159265358979323846), TSVGUnit::suNone, format),
                   FOrientation == 0 && compact, true);
}

void TSVGMarker::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGMarker*>(Source)) {
    FRefX->Assign(source->FRefX.get());
    FRefY->Assign(source->FRefY.get());
    FMarkerWidth->Assign(source->FMarkerWidth.get());
    FMarkerHeight->Assign(source->FMarkerHeight.get());
    FUnits = source->FUnits;
    FOrientation = source->FOrientation;
    FAutomaticOrientation = source->FAutomaticOrientation;
  }
  inherited::AssignProperties(Source);
}

void TSVGMarker::SetUnits(TSVGMarkerUnit Value) {
  if (Value == FUnits) return;
  FUnits = Value;
  Change(this);
}

void TSVGMarker::SetOrientation(float Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Change(this);
}

void TSVGMarker::SetAutomaticOrientation(bool Value) {
  if (Value == FAutomaticOrientation) return;
  FAutomaticOrientation = Value;
  Change(this);
}

bool TSVGMarker::StartAngle(const TPointF& aPoint, const TPointF& NextPoint, float& Angle) const {
  if (!FAutomaticOrientation) {
    Angle = FOrientation;
    return true;
  }
  return Direction(NextPoint.X - aPoint.X, NextPoint.Y - aPoint.Y, Angle);
}

bool TSVGMarker::EndAngle(const TPointF& PrevPoint, const TPointF& aPoint, float& Angle) const {
  return StartAngle(PrevPoint, aPoint, Angle);
}

bool TSVGMarker::MidAngle(const TPointF& PrevPoint, const TPointF& aPoint, const TPointF& NextPoint,
                          float& Angle) const {
  if (!FAutomaticOrientation) {
    Angle = FOrientation;
    return true;
  }
  const float ux = aPoint.X - PrevPoint.X, uy = aPoint.Y - PrevPoint.Y;
  const float vx = NextPoint.X - aPoint.X, vy = NextPoint.Y - aPoint.Y;
  const float lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  if (lu == 0 || lv == 0) return false;
  return Direction(ux / lu + vx / lv, uy / lu + vy / lv, Angle);
}

void TSVGMarker::DrawAt(TSVGGraphicElement* Referrer, const TPointF& aPoint, float Angle, const TMatrix& aMatrix,
                        TSVGCanvas* Canvas, const TRectF& aRect) {
  // The viewport scales with the referrer's stroke width in its user units
  // (the canvas pen holds device pixels).
  float s = 1;
  if (FUnits == TSVGMarkerUnit::muStrokeWidth) {
    TSVGPen* pen = Referrer->GetPen(TMatrix::Identity(), Referrer->GetBoundsRect());
    s = pen->GetThickness();
  }
  const TRectF viewport(aPoint.X, aPoint.Y, aPoint.X + FMarkerWidth->GetValue() * s,
                        aPoint.Y + FMarkerHeight->GetValue() * s);
  const TPointF ref(FRefX->GetValue(), FRefY->GetValue());
  // Content turned about the reference point, the reference point moved to
  // the origin, the viewBox mapped into the viewport at the vertex.
  const TMatrix turn = TMatrix::CreateTranslation(-ref.X, -ref.Y) * TMatrix::CreateRotation(Angle) *
                       TMatrix::CreateTranslation(ref.X, ref.Y);
  const TMatrix m = turn * TMatrix::CreateTranslation(-ref.X, -ref.Y) * GetViewMatrix(viewport) * aMatrix;
  System::TObject* state = SVGSaveCanvas(Canvas);
  try {
    OverflowClipping(m, Canvas, aRect);
    InternalDraw(m, Canvas, aRect);
  } catch (...) {
    SVGRestoreCanvas(Canvas, state);
    throw;
  }
  SVGRestoreCanvas(Canvas, state);
}

// ---------------------------------------------------------------------------
// The vertex walk

void TSVGGraphicElement::DrawMarkers(const TSVGPointList& Points, const TMatrix& aMatrix, TSVGCanvas* Canvas,
                                     const TRectF& aRect) {
  const std::size_t n = Points.size();
  if (n == 0) return;
  TSVGMarker* start = FindMarker(this, GetMarkerStartURI());
  TSVGMarker* mid = FindMarker(this, GetMarkerMidURI());
  TSVGMarker* end = FindMarker(this, GetMarkerEndURI());
  float angle = 0;
  if (start && start->StartAngle(Points[0], n > 1 ? Points[1] : Points[0], angle))
    start->DrawAt(this, Points[0], angle, aMatrix, Canvas, aRect);
  if (mid)
    for (std::size_t i = 1; i + 1 < n; ++i)
      if (mid->MidAngle(Points[i - 1], Points[i], Points[i + 1], angle))
        mid->DrawAt(this, Points[i], angle, aMatrix, Canvas, aRect);
  if (end && end->EndAngle(n > 1 ? Points[n - 2] : Points[0], Points[n - 1], angle))
    end->DrawAt(this, Points[n - 1], angle, aMatrix, Canvas, aRect);
}

void TSVGGraphicElement::DrawMarkers(const TKxPathData* aPath, const TMatrix& aMatrix, TSVGCanvas* Canvas,
                                     const TRectF& aRect) {
  // The points as they come (a cubic's control points give its end
  // tangents), walked from vertex to vertex.
  const int32_t n = aPath->GetCount();
  if (n == 0) return;
  TSVGPointList points;
  points.reserve(std::size_t(n));
  for (int32_t i = 0; i < n; ++i) points.push_back(aPath->GetPoint(i).Point);
  TSVGMarker* start = FindMarker(this, GetMarkerStartURI());
  TSVGMarker* mid = FindMarker(this, GetMarkerMidURI());
  TSVGMarker* end = FindMarker(this, GetMarkerEndURI());
  float angle = 0;
  if (start && start->StartAngle(points[0], n > 1 ? points[1] : points[0], angle))
    start->DrawAt(this, points[0], angle, aMatrix, Canvas, aRect);
  if (mid) {
    using K = KxGraphics::TKxPathPointKind;
    int32_t i = n > 1 && aPath->GetPoint(1).Kind == K::kpkCurveTo ? 3 : 1;
    while (i < n - 1) {
      if (mid->MidAngle(points[i - 1], points[i], points[i + 1], angle))
        mid->DrawAt(this, points[i], angle, aMatrix, Canvas, aRect);
      ++i;
      if (i < n - 1 && aPath->GetPoint(i).Kind == K::kpkCurveTo) i += 2;
    }
  }
  if (end && end->EndAngle(n > 1 ? points[n - 2] : points[0], points[n - 1], angle))
    end->DrawAt(this, points[n - 1], angle, aMatrix, Canvas, aRect);
}

// ---------------------------------------------------------------------------
// The shapes with vertices

bool TSVGPathElement::DoInternalDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  if (GetData()->IsEmpty()) return false;
  const bool drawn = inherited::DoInternalDraw(aMatrix, Canvas, aRect);
  DrawMarkers(GetData(), aMatrix, Canvas, aRect);
  return drawn;
}

bool TSVGLine::DoInternalDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  const bool drawn = inherited::DoInternalDraw(aMatrix, Canvas, aRect);
  const TPointF p1 = GetStartPoint(), p2 = GetEndPoint();
  if (p1 != p2) DrawMarkers(TSVGPointList{p1, p2}, aMatrix, Canvas, aRect);
  return drawn;
}

bool TSVGPolyline::DoInternalDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  const bool drawn = inherited::DoInternalDraw(aMatrix, Canvas, aRect);
  DrawMarkers(GetPoints(), aMatrix, Canvas, aRect);
  return drawn;
}

}  // namespace KX_SVG_NAMESPACE
