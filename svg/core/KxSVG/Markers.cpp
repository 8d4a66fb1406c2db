// The marker road: the marker element's attributes and placement, and the
// vertex walk of the shapes that name markers (path, line, polyline,
// polygon), shared by both builds.
#include <cmath>
#include <vector>

#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Controls.Internal.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Path.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Properties.h"
#include "svg/types/KxSVGUtils.Writers.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TMatrix;
using System::TPointF;
using System::TRectF;

namespace {

constexpr float kDefaultMarkerSize = 3;

// The direction of (DX, DY); false for a zero vector.
bool Direction(float DX, float DY, float& Angle) {
  // A zero vector has no direction, so callers either skip the marker (drawing) or fall back to
  // another angle or 0 (control generation).
  if (DX == 0 && DY == 0) return false;
  // The angle is in radians, in the range -π to π; for example (0, 5) gives π/2.
  Angle = std::atan2(DY, DX);
  return true;
}

// The marker an element names by Id, or null.
TSVGMarker* FindMarker(TSVGGraphicElement* Element, const String& Id) {
  // An empty Id returns null without a lookup; the cast also gives null when the referenced
  // element is not a marker.
  if (Id.empty()) return nullptr;
  return dynamic_cast<TSVGMarker*>(SVGFindReferenced(Element->GetOwner(), Id));
}

}  // namespace

// ---------------------------------------------------------------------------
// TSVGMarker

TSVGMarker::TSVGMarker(TSVGDocument* AOwner) : TSVGCustomViewBox(AOwner) {
  // These lambdas adapt member handlers into the callbacks each length needs: refX and markerWidth
  // take their range from the viewBox width, refY and markerHeight from its height.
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
  // markerWidth and markerHeight start at 3 and keep that value unless DoLoadFromXML finds the
  // attribute.
  FMarkerHeight->SetRaw(kDefaultMarkerSize);
  FMarkerWidth->SetRaw(kDefaultMarkerSize);
}

TSVGMarker::~TSVGMarker() = default;

void TSVGMarker::AfterConstruction() {
  // The aspect-ratio align is set after the inherited construction so that saNone replaces
  // whatever the base sets, both as the default and as the current value.
  inherited::AfterConstruction();
  GetAspectRatio()->SetDefaultAlign(TSVGAlign::saNone);
  GetAspectRatio()->SetAlign(TSVGAlign::saNone);
}

void TSVGMarker::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  // Inherited attributes, the viewBox among them, load first, so the bounds step at the end reads
  // the viewBox as loaded here.
  inherited::DoLoadFromXML(Node);
  auto read = [&](const char16_t* Name, TSVGLength* Length) {
    // Only attributes present in the node are parsed; an absent one keeps its current value, such
    // as the default of 3 for the size.
    if (Node->HasAttribute(Name)) ParsePercent(Node, Name, Length, 0, 1);
  };
  read(u"refX", FRefX.get());
  read(u"refY", FRefY.get());
  read(u"markerWidth", FMarkerWidth.get());
  read(u"markerHeight", FMarkerHeight.get());
  // The current unit is passed as the fallback value for the parse.
  FUnits = ParseMarkerUnit(ParseAttrString(Node, u"markerUnits"), FUnits);
  // The flag is copied to a local so ParseAngle can update it by reference, then written back.
  bool isAuto = FAutomaticOrientation;
  FOrientation = ParseAngle(ParseAttrString(Node, u"orient"), FOrientation, isAuto);
  FAutomaticOrientation = isAuto;
  // The bounds are the viewBox, so overflow clipping cuts at it.
  if (GetViewBox()->GetSpecified()) SetBoundsRect(GetViewBox()->GetRect());
}

void TSVGMarker::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  // The number format and the compact flag are read once and shared by every attribute written
  // below.
  const String format = GetFormatStr();
  const bool compact = IsCompactXML();
  auto save = [&](const char16_t* Name, TSVGLength* Length) {
    // In compact mode a length whose raw value is 0 is written as omittable; for example, refX 0
    // with compact output.
    SaveAttrString(Node, Name, SVGLengthToString(Length, format, 0, 100), Length->GetRaw() == 0 && compact, true);
  };
  save(u"refX", FRefX.get());
  save(u"refY", FRefY.get());
  save(u"markerWidth", FMarkerWidth.get());
  save(u"markerHeight", FMarkerHeight.get());
  // muNone writes no markerUnits attribute; any other unit is written by its name from
  // SVGMarkerUnitNames.
  if (FUnits != TSVGMarkerUnit::muNone) SaveAttrString(Node, u"markerUnits", SVGMarkerUnitNames[FUnits], false, true);
  // FOrientation is held in radians and saved in degrees: π/2 becomes 90. With auto orientation
  // the stored angle is not saved, and a 0 angle is omittable in compact mode.
  if (FAutomaticOrientation)
    SaveAttrString(Node, u"orient", u"auto", false, true);
  else
    SaveAttrString(Node, u"orient",
                   SVGNumberToString(float(FOrientation * 180 / 3.14159265358979323846), TSVGUnit::suNone, format),
                   FOrientation == 0 && compact, true);
}

void TSVGMarker::AssignProperties(System::TPersistent* Source) {
  // Marker fields copy only from a marker source, but the inherited call runs for any source. No
  // Change is raised here.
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
  // Equal values return early, so Change fires only on a real change; the same holds for the two
  // setters below.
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

// A fixed orientation ignores both points and always succeeds; auto orientation follows the
// segment from aPoint to NextPoint and fails when they coincide.
bool TSVGMarker::StartAngle(const TPointF& aPoint, const TPointF& NextPoint, float& Angle) const {
  if (!FAutomaticOrientation) {
    Angle = FOrientation;
    return true;
  }
  return Direction(NextPoint.X - aPoint.X, NextPoint.Y - aPoint.Y, Angle);
}

bool TSVGMarker::EndAngle(const TPointF& PrevPoint, const TPointF& aPoint, float& Angle) const {
  // The end direction is that of the last segment, from PrevPoint to aPoint, found the same way as
  // a start direction.
  return StartAngle(PrevPoint, aPoint, Angle);
}

bool TSVGMarker::MidAngle(const TPointF& PrevPoint, const TPointF& aPoint, const TPointF& NextPoint,
                          float& Angle) const {
  if (!FAutomaticOrientation) {
    Angle = FOrientation;
    return true;
  }
  // The auto mid angle bisects the corner: it is the direction of the sum of the unit vectors of
  // the incoming and outgoing segments. For example, incoming (2,0) and outgoing (0,3) give
  // (1,0)+(0,1) = (1,1), which is π/4. A full reversal sums to zero and fails.
  const float ux = aPoint.X - PrevPoint.X, uy = aPoint.Y - PrevPoint.Y;
  const float vx = NextPoint.X - aPoint.X, vy = NextPoint.Y - aPoint.Y;
  const float lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  // A zero-length neighbouring segment cannot be normalised, so no angle is given.
  if (lu == 0 || lv == 0) return false;
  return Direction(ux / lu + vx / lv, uy / lu + vy / lv, Angle);
}

TMatrix TSVGMarker::PlacementMatrix(TSVGGraphicElement* Referrer, const TPointF& aPoint, float Angle,
                                    const TMatrix& aMatrix, TRectF* Viewport) {
  // The viewport scales with the referrer's stroke width in its user units
  // (the canvas pen holds device pixels).
  float s = 1;
  // For any unit other than muStrokeWidth the scale stays 1.
  if (FUnits == TSVGMarkerUnit::muStrokeWidth) {
    TSVGPen* pen = Referrer->GetPen(TMatrix::Identity(), Referrer->GetBoundsRect());
    s = pen->GetThickness();
  }
  // The viewport's top-left corner sits on the vertex, and its size is scaled: markerWidth 3 with
  // a stroke width of 2 gives 6.
  const TRectF viewport(aPoint.X, aPoint.Y, aPoint.X + FMarkerWidth->GetValue() * s,
                        aPoint.Y + FMarkerHeight->GetValue() * s);
  const TPointF ref(FRefX->GetValue(), FRefY->GetValue());
  // Content turned about the reference point, the reference point moved to
  // the origin, the viewBox mapped into the viewport at the vertex.
  const TMatrix turn = TMatrix::CreateTranslation(-ref.X, -ref.Y) * TMatrix::CreateRotation(Angle) *
                       TMatrix::CreateTranslation(ref.X, ref.Y);
  // Without a viewBox the content's units are the viewport's, so stroke
  // width units scale the content as they scale the viewport.
  TMatrix view = GetViewMatrix(viewport);
  if (!GetViewBox()->GetSpecified()) view = TMatrix::CreateScaling(s, s) * view;
  if (Viewport) {
    // The view matrix only scales and moves, so the viewport's corners
    // mapped back bound it in the content's coordinates (the reference
    // point's shift moves content and viewport alike).
    const TMatrix inverse = view.Inverse();
    // These corners are computed only when the caller asks for the viewport.
    const TPointF a = TPointF(viewport.Left, viewport.Top) * inverse;
    const TPointF b = TPointF(viewport.Right, viewport.Bottom) * inverse;
    *Viewport = TRectF(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
  }
  // Points multiply from the left, as in the inverse mapping above, so the leftmost factor acts
  // first: rotation about ref, then ref moved to the origin, then the view, then the caller's
  // matrix. With Angle 0 and ref (1,1), the content point (1,1) goes to (0,0) before the view maps
  // it.
  return turn * TMatrix::CreateTranslation(-ref.X, -ref.Y) * view * aMatrix;
}

// FViewportClip is set only while DrawAt does its overflow clipping; at all other times the
// inherited clip is used.
TRectF TSVGMarker::GetClipRect() { return FViewportClip ? *FViewportClip : inherited::GetClipRect(); }

void TSVGMarker::DrawAt(TSVGGraphicElement* Referrer, const TPointF& aPoint, float Angle, const TMatrix& aMatrix,
                        TSVGCanvas* Canvas, const TRectF& aRect) {
  // A marker already in use in an enclosing call returns at once, so content that reaches the same
  // marker again does not recurse.
  if (FInUse) return;
  TSVGInUse inUse(FInUse);
  TRectF viewport;
  const TMatrix m = PlacementMatrix(Referrer, aPoint, Angle, aMatrix, &viewport);
  // The clip set by OverflowClipping stays on the canvas for InternalDraw and is undone by the
  // Restore below, so it does not carry over to the next marker.
  TSVGCanvasStateScope state(Canvas);
  {
    // The overflow is cut at the viewport (an empty one clips nothing).
    System::TRestoreScope viewportClip(FViewportClip, viewport);
    // Inside this block GetClipRect returns the viewport, and only OverflowClipping sees it.
    OverflowClipping(m, Canvas, aRect);
  }
  // Content is drawn after the block, so the clip still applies but FViewportClip has its previous
  // value again.
  InternalDraw(m, Canvas, aRect);
  state.Restore();
}

TSVGGraphicElement* TSVGMarker::AtPos(TSVGGraphicElement* Referrer, const TPointF& aPoint, float Angle,
                                      const TMatrix& aMatrix, TSVGCanvas* Canvas, const TPointF& Pt,
                                      const TRectF& aRect, TSVGFindOptions Options) {
  // Hit testing has the same recursion guard. It asks for no viewport and sets no FViewportClip.
  if (FInUse) return nullptr;
  TSVGInUse inUse(FInUse);
  return InternalElementAtPos(PlacementMatrix(Referrer, aPoint, Angle, aMatrix), Canvas, Pt, aRect, Options);
}

// ---------------------------------------------------------------------------
// The vertex walk

namespace {

// A marker to place, in drawing order.
struct TMarkerPlace {
  // The marker that is placed, looked up from one of the element's marker references.
  TSVGMarker* Marker;
  // The vertex in the element's own coordinates.
  TPointF Point;
  // The angle in radians, as given by the marker's angle functions.
  float Angle;
};

// The markers an element names for its start, middle and end vertices.
struct TElementMarkers {
  TSVGMarker* Start = nullptr;
  TSVGMarker* Mid = nullptr;
  TSVGMarker* End = nullptr;
  // The path overload below uses this to avoid listing points when no marker is named.
  bool Any() const { return Start || Mid || End; }
};

TElementMarkers ElementMarkers(TSVGGraphicElement* Element) {
  // Each reference is resolved separately, so one marker may fill several slots.
  return {FindMarker(Element, Element->GetMarkerStartURI()), FindMarker(Element, Element->GetMarkerMidURI()),
          FindMarker(Element, Element->GetMarkerEndURI())};
}

// The places of the markers on Points; with Path (whose points Points are)
// mid markers step from vertex to vertex over the two control points of a
// cubic.
std::vector<TMarkerPlace> MarkerPlaces(const TElementMarkers& Markers, const TSVGPointList& Points,
                                       const TKxPathData* Path) {
  std::vector<TMarkerPlace> places;
  const std::size_t n = Points.size();
  if (n == 0) return places;
  TSVGMarker* const start = Markers.Start;
  TSVGMarker* const mid = Markers.Mid;
  TSVGMarker* const end = Markers.End;
  float angle = 0;
  if (start) {
    // Points that coincide with the first give no direction: the start
    // marker points towards the first one that differs.
    std::size_t next = 1;
    while (next + 1 < n && Points[next] == Points[0]) ++next;
    // With a single point, the point is paired with itself: auto orientation fails and places no
    // start marker, while a fixed orientation still places one. If all points coincide, next stops
    // at the last point and the start marker is skipped. For (0,0),(0,0),(5,0), next is 2 and the
    // angle is 0.
    if (start->StartAngle(Points[0], n > 1 ? Points[next] : Points[0], angle))
      places.push_back({start, Points[0], angle});
  }
  if (mid) {
    using K = KxGraphics::TKxPathPointKind;
    auto isCurve = [&](std::size_t i) { return Path && Path->GetPoint(int32_t(i)).Kind == K::kpkCurveTo; };
    // If the first segment is a cubic, indices 1 and 2 are its control points and 3 is the first
    // vertex. Without Path no point counts as a curve, so every interior point is a mid vertex.
    std::size_t i = n > 1 && isCurve(1) ? 3 : 1;
    while (i + 1 < n) {
      // The neighbours may be control points, which makes the angle follow the curve's tangents. A
      // vertex whose angle fails gets no marker.
      if (mid->MidAngle(Points[i - 1], Points[i], Points[i + 1], angle)) places.push_back({mid, Points[i], angle});
      ++i;
      // When the next point starts a cubic, its two control points are skipped and i lands on the
      // cubic's end. The i + 1 < n test keeps the last point for the end marker only.
      if (i + 1 < n && isCurve(i)) i += 2;
    }
  }
  // For a path ending in a cubic, Points[n - 2] is the last control point, so the end angle
  // follows the end tangent.
  if (end && end->EndAngle(n > 1 ? Points[n - 2] : Points[0], Points[n - 1], angle))
    places.push_back({end, Points[n - 1], angle});
  return places;
}

TSVGPointList PathPoints(const TKxPathData* Path) {
  TSVGPointList points;
  // GetCount is an int32_t count; it is cast to reserve the list's size.
  points.reserve(std::size_t(Path->GetCount()));
  for (int32_t i = 0; i < Path->GetCount(); ++i) points.push_back(Path->GetPoint(i).Point);
  return points;
}

std::vector<TMarkerPlace> MarkerPlaces(TSVGGraphicElement* Element, const TSVGPointList& Points) {
  return MarkerPlaces(ElementMarkers(Element), Points, nullptr);
}

// The places on the vertices of Path; the vertices are listed only for an
// element that names a marker.
std::vector<TMarkerPlace> MarkerPlaces(TSVGGraphicElement* Element, const TKxPathData* Path) {
  const TElementMarkers markers = ElementMarkers(Element);
  // An element that names no marker returns here, before the path's points are copied.
  if (!markers.Any()) return {};
  return MarkerPlaces(markers, PathPoints(Path), Path);
}

}  // namespace

void TSVGGraphicElement::DrawMarkers(const TSVGPointList& Points, const TMatrix& aMatrix, TSVGCanvas* Canvas,
                                     const TRectF& aRect) {
  // Markers are drawn in the order start, mid, end, so later ones paint over earlier ones.
  for (const TMarkerPlace& p : MarkerPlaces(this, Points))
    p.Marker->DrawAt(this, p.Point, p.Angle, aMatrix, Canvas, aRect);
}

void TSVGGraphicElement::DrawMarkers(const TKxPathData* aPath, const TMatrix& aMatrix, TSVGCanvas* Canvas,
                                     const TRectF& aRect) {
  for (const TMarkerPlace& p : MarkerPlaces(this, aPath))
    p.Marker->DrawAt(this, p.Point, p.Angle, aMatrix, Canvas, aRect);
}

TSVGGraphicElement* TSVGGraphicElement::MarkersAtPos(const TSVGPointList& Points, const TMatrix& aMatrix,
                                                     TSVGCanvas* Canvas, const TPointF& Pt, const TRectF& aRect,
                                                     TSVGFindOptions Options) {
  // The last drawn lies on top.
  const std::vector<TMarkerPlace> places = MarkerPlaces(this, Points);
  // The first hit in reverse order is returned: the element found inside that marker's content.
  for (auto p = places.rbegin(); p != places.rend(); ++p)
    if (TSVGGraphicElement* found = p->Marker->AtPos(this, p->Point, p->Angle, aMatrix, Canvas, Pt, aRect, Options))
      return found;
  return nullptr;
}

TSVGGraphicElement* TSVGGraphicElement::MarkersAtPos(const TKxPathData* aPath, const TMatrix& aMatrix,
                                                     TSVGCanvas* Canvas, const TPointF& Pt, const TRectF& aRect,
                                                     TSVGFindOptions Options) {
  const std::vector<TMarkerPlace> places = MarkerPlaces(this, aPath);
  for (auto p = places.rbegin(); p != places.rend(); ++p)
    if (TSVGGraphicElement* found = p->Marker->AtPos(this, p->Point, p->Angle, aMatrix, Canvas, Pt, aRect, Options))
      return found;
  return nullptr;
}

// ---------------------------------------------------------------------------
// The shapes with vertices

bool TSVGPathElement::DoInternalDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  // An empty path draws nothing, places no markers and reports false.
  if (GetData()->IsEmpty()) return false;
  const bool drawn = inherited::DoInternalDraw(aMatrix, Canvas, aRect);
  // Markers are drawn after the shape, on top of it, whatever the shape drawing returned.
  DrawMarkers(GetData(), aMatrix, Canvas, aRect);
  return drawn;
}

bool TSVGLine::DoInternalDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  const bool drawn = inherited::DoInternalDraw(aMatrix, Canvas, aRect);
  const TPointF p1 = GetStartPoint(), p2 = GetEndPoint();
  // A zero-length line gets no markers, even those with a fixed orientation.
  if (p1 != p2) DrawMarkers(TSVGPointList{p1, p2}, aMatrix, Canvas, aRect);
  return drawn;
}

bool TSVGPolyline::DoInternalDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  const bool drawn = inherited::DoInternalDraw(aMatrix, Canvas, aRect);
  // An empty point list needs no test here, since MarkerPlaces returns no places for it.
  DrawMarkers(GetPoints(), aMatrix, Canvas, aRect);
  return drawn;
}

}  // namespace KX_SVG_NAMESPACE

namespace KX_SVG_NAMESPACE {

// Markers are hit where their content is; the element that names them is
// the one found.
TSVGGraphicElement* TSVGPathElement::DoInternalElementAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas,
                                                            const TPointF& Pt, const TRectF& aRect,
                                                            TSVGFindOptions Options) {
  // The path's own geometry is tested first. A marker hit is reported as the path itself through
  // DoOnElementFound, not as the marker's content.
  if (TSVGGraphicElement* found = inherited::DoInternalElementAtPos(aMatrix, Canvas, Pt, aRect, Options)) return found;
  if (GetData()->IsEmpty() || !MarkersAtPos(GetData(), aMatrix, Canvas, Pt, aRect, Options)) return nullptr;
  return DoOnElementFound(this);
}

TSVGGraphicElement* TSVGPolyline::DoInternalElementAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TPointF& Pt,
                                                         const TRectF& aRect, TSVGFindOptions Options) {
  if (TSVGGraphicElement* found = inherited::DoInternalElementAtPos(aMatrix, Canvas, Pt, aRect, Options)) return found;
  // This is the same order as for paths: the polyline's own hit first, then its markers, reported
  // as the polyline.
  if (FPoints.empty() || !MarkersAtPos(FPoints, aMatrix, Canvas, Pt, aRect, Options)) return nullptr;
  return DoOnElementFound(this);
}

}  // namespace KX_SVG_NAMESPACE

// ---------------------------------------------------------------------------
// Control generation

namespace KX_SVG_NAMESPACE {

namespace {

// The device-pixel stroke width of Element's pen, a percentage taken of
// the nearest viewBox's diagonal.
float PenWidth(TSVGGraphicElement* Element) {
  TSVGPen* pen = Element->GetPen();
  float w = pen->GetThickness();
  if (pen->GetThicknessIsPercent())
    if (TSVGCustomViewBox* box = Element->GetNearestViewBox()) {
      // The percentage applies to the viewBox diagonal divided by √2: a 300×400 viewBox gives
      // 500/√2 ≈ 353.55 times the thickness. Without a nearest viewBox the raw thickness is kept.
      const float vw = box->GetViewBox()->GetWidth()->GetValue(), vh = box->GetViewBox()->GetHeight()->GetValue();
      w = std::sqrt(vw * vw + vh * vh) / std::sqrt(2.0f) * pen->GetThickness();
    }
  return w;
}

TPointF Transformed(const TMatrix& M, const TPointF& P) {
  // Only the X and Y of the transformed vector are kept.
  const System::TVector v = KxGraphics::KxMatrixTransform(M, System::TVector(P));
  return TPointF(v.X, v.Y);
}

}  // namespace

void TSVGMarker::GenerateAt(TSVGControl* Control, const TPointF& aPoint, float Angle, float StrokeWidth,
                            const TMatrix& aMatrix, const TSVGControlElementEvent& Callback) {
  // Control generation has the same recursion guard as drawing.
  if (FInUse) return;
  TSVGInUse inUse(FInUse);
  // With path control data the caller's stroke width is used; otherwise the width of this marker's
  // own pen is used.
  const float t = SVGPathControlData(Control) ? StrokeWidth : PenWidth(this);
  const float s = FUnits == TSVGMarkerUnit::muStrokeWidth ? t : 1.0f;
  // Unlike in PlacementMatrix, the viewport here is mapped through aMatrix first, so the final
  // matrix does not apply aMatrix again.
  const TPointF tl = Transformed(aMatrix, aPoint);
  const TPointF br =
      Transformed(aMatrix, TPointF(aPoint.X + FMarkerWidth->GetValue() * s, aPoint.Y + FMarkerHeight->GetValue() * s));
  const TRectF r(tl.X, tl.Y, br.X, br.Y);
  const TPointF ref(FRefX->GetValue(), FRefY->GetValue());
  const TMatrix turn = TMatrix::CreateTranslation(-ref.X, -ref.Y) * TMatrix::CreateRotation(Angle) *
                       TMatrix::CreateTranslation(ref.X, ref.Y);
  TMatrix view = GetViewMatrix(aMatrix, r);
  if (!GetViewBox()->GetSpecified()) view = TMatrix::CreateScaling(s, s) * view;
  const TMatrix m = turn * TMatrix::CreateTranslation(-ref.X, -ref.Y) * view;
  GenerateChildControls(Control, m, r, Callback);
}

namespace {

// Generates Element's markers on Points (with Path, whose points they are,
// mid markers step over the two control points of a cubic, as drawing
// does). Every vertex gets its marker: a direction that a zero-length
// segment leaves open is 0, and a mid vertex with one such neighbour
// follows the other segment.
void GenerateMarkersOn(TSVGGraphicElement* Element, TSVGControl* Control, const TSVGPointList& Points,
                       const TKxPathData* Path, const TMatrix& aMatrix, const TSVGControlElementEvent& Callback) {
  const std::size_t n = Points.size();
  // Without an owner, references cannot be resolved. Fewer than two points give no markers here,
  // whereas drawing may place one on a single point.
  if (!Element->GetOwner() || n < 2) return;
  TSVGMarker* start = FindMarker(Element, Element->GetMarkerStartURI());
  TSVGMarker* mid = FindMarker(Element, Element->GetMarkerMidURI());
  TSVGMarker* end = FindMarker(Element, Element->GetMarkerEndURI());
  if (!start && !mid && !end) return;
  float w = PenWidth(Element);
  // A zero, negative or NaN width falls back to 1; the negated comparison also catches NaN.
  if (!(w > 0)) w = 1;
  float angle = 0;
  // The start marker uses Points[1] directly, without skipping coincident points, and takes angle
  // 0 when the direction fails.
  if (start)
    start->GenerateAt(Control, Points[0], start->StartAngle(Points[0], Points[1], angle) ? angle : 0, w, aMatrix,
                      Callback);
  // Mid markers need at least one interior point, so at least three points.
  if (mid && n > 2) {
    using K = KxGraphics::TKxPathPointKind;
    auto isCurve = [&](std::size_t i) { return Path && Path->GetPoint(int32_t(i)).Kind == K::kpkCurveTo; };
    std::size_t i = isCurve(1) ? 3 : 1;
    while (i + 1 < n) {
      // The fallbacks run in order: the bisector, then the outgoing segment, then the incoming
      // one, then 0. If Points[i - 1] equals Points[i], the outgoing direction is used.
      if (!mid->MidAngle(Points[i - 1], Points[i], Points[i + 1], angle) &&
          !mid->StartAngle(Points[i], Points[i + 1], angle) && !mid->EndAngle(Points[i - 1], Points[i], angle))
        angle = 0;
      mid->GenerateAt(Control, Points[i], angle, w, aMatrix, Callback);
      ++i;
      if (i + 1 < n && isCurve(i)) i += 2;
    }
  }
  // The end marker follows the last segment, with angle 0 when it has zero length.
  if (end)
    end->GenerateAt(Control, Points[n - 1], end->EndAngle(Points[n - 2], Points[n - 1], angle) ? angle : 0, w, aMatrix,
                    Callback);
}

}  // namespace

void TSVGGraphicElement::GenerateMarkers(TSVGControl* Control, const TSVGPointList& Points, const TMatrix& aMatrix,
                                         const TRectF&, const TSVGControlElementEvent& Callback) {
  // The rectangle argument is not used. Without a path, every interior point is a mid vertex.
  GenerateMarkersOn(this, Control, Points, nullptr, aMatrix, Callback);
}

void TSVGGraphicElement::GenerateMarkers(TSVGControl* Control, const TKxPathData* aPath, const TMatrix& aMatrix,
                                         const TRectF&, const TSVGControlElementEvent& Callback) {
  // The points are always copied here, even when no marker is named; GenerateMarkersOn then
  // returns early.
  GenerateMarkersOn(this, Control, PathPoints(aPath), aPath, aMatrix, Callback);
}

}  // namespace KX_SVG_NAMESPACE
