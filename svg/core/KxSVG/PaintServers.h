// Section of KxSVG.h: paint servers (gradients with their stops, pattern)
// and markers. Declared as the classes the tree tells apart by class (the
// document's gradient, marker and pattern lists); their attributes, brushes
// and drawing are built by their own sections.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "svg/core/KxSVG/Viewports.h"

namespace KX_SVG_NAMESPACE {

// How a gradient paints outside its vector (or its circle): the end colours
// go on, the gradient goes back and forth, or it starts again.
enum class TSVGSpreadMethod : uint8_t { smPad, smReflect, smRepeat };

// A stop of a gradient as drawn: its offset within 0..1 (never below the
// offset of the stop before it) and its colour with the stop opacity in the
// alpha byte.
struct TSVGGradientStopValue {
  float Offset = 0;
  uint32_t Color = 0;
};

// The base of linear and radial gradients; never drawn.
//
// Every attribute that a gradient does not specify comes from the gradient
// its href names, and from that one's href in turn; so do the stops, from the
// first gradient of the chain that has any. A chain that comes back to a
// gradient already visited ends there.
class KX_SVG_API TSVGCustomGradient : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGCustomGradient, TSVGGraphicElement, TSVGElementType::etNone)
public:
  using TSVGGraphicElement::TSVGGraphicElement;
  // stop and the descriptive elements.
  TSVGElementTypes ChildSVGTypes() const override;
  bool DoShouldDraw() override { return false; }
  // The graphic element's attributes, then href, gradientUnits,
  // spreadMethod and gradientTransform.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  void AssignProperties(System::TPersistent* Source) override;
  // A stop child node becomes a stop; others as the graphic element reads.
  int ReadChild(const Xml::IXMLNodePtr& Node) override;

  // The id named by href ('' for none).
  const System::String& GetHref() const { return FHref; }
  void SetHref(const System::String& Value) { FHref = Value; }
  // The gradient href names, or null when it names nothing or no gradient.
  TSVGCustomGradient* GetReferencedGradient() const;

  // Resolved along the href chain: objectBoundingBox units (the default),
  // the spread method (pad by default) and gradientTransform (identity).
  bool GetBoundingBoxUnits() const;
  TSVGSpreadMethod GetSpreadMethod() const;
  System::TMatrix GetGradientTransform() const;
  // Setting a value marks it specified on this gradient.
  void SetBoundingBoxUnits(bool Value);
  void SetSpreadMethod(TSVGSpreadMethod Value);
  void SetGradientTransform(const System::TMatrix& Value);

  // The stops of the first gradient of the href chain that has stop
  // children, in document order; empty when none has any.
  std::vector<TSVGGradientStopValue> GetStops() const;
  // Gradient space to the user space of an element whose bounding box is
  // BBox: gradientTransform, then, for bounding-box units, the unit square
  // onto BBox.
  System::TMatrix GetGradientMatrix(const System::TRectF& BBox) const;
  // The colour SVG paints at user-space point P of an element whose
  // bounding box is BBox: the gradient's parameter there, spread outside
  // 0..1 by the spread method, between the stops (colour and alpha
  // interpolated linearly; before the first stop its colour, after the
  // last the last). 0 (transparent) with no stops, and for bounding-box
  // units over an empty box, where SVG paints nothing.
  uint32_t ColorAt(const System::TPointF& P, const System::TRectF& BBox) const;
  // The colours SVG paints on a Width × Height block of pixels, row by row,
  // as straight (not premultiplied) ARGB words: pixel (i, j) takes the
  // colour at its centre (i + 0.5, j + 0.5) mapped by PixelToUser into the
  // user space of an element whose bounding box is BBox, its alpha times
  // Opacity. Percentages of user-space coordinates are taken of Viewport
  // (as fractions when it is empty). False, with Pixels untouched, where
  // ColorAt paints nothing everywhere.
  bool RenderPixels(uint32_t* Pixels, int32_t Width, int32_t Height, const System::TMatrix& PixelToUser,
                    const System::TRectF& BBox, const System::TRectF& Viewport, float Opacity) const;
  // The gradient's parameter (before spread) at user-space point P of an
  // element whose bounding box is BBox, percentages taken of Viewport as
  // RenderPixels takes them; NaN where ColorAt paints nothing everywhere.
  float UserParameterAt(const System::TPointF& P, const System::TRectF& BBox, const System::TRectF& Viewport) const;

protected:
  // The gradient's parameter at point P of gradient space (before spread).
  float ParameterAt(const System::TPointF& P) const;
  // The parameters at Count points of gradient space, with the attributes
  // resolved once.
  virtual void ParametersAt(const System::TPointF* P, float* T, int32_t Count,
                            const System::TRectF& Viewport) const = 0;
  // The coordinate Value of attribute Bit as drawn: under user-space units
  // a percentage (or a default, which SVG gives as one) is taken of
  // Viewport's width (Axis 0), height (1) or diagonal over the square root
  // of 2 (2); otherwise, or over an empty viewport, Value as it stands.
  float Coordinate(uint32_t Bit, float Value, int Axis, const System::TRectF& Viewport) const;
  // Bits of FSpecified: the attributes this gradient itself gives.
  enum : uint32_t {
    gaUnits = 1u << 0,
    gaSpread = 1u << 1,
    gaTransform = 1u << 2,
    gaX1 = 1u << 3,
    gaY1 = 1u << 4,
    gaX2 = 1u << 5,
    gaY2 = 1u << 6,
    gaCX = 1u << 7,
    gaCY = 1u << 8,
    gaR = 1u << 9,
    gaFX = 1u << 10,
    gaFY = 1u << 11,
  };
  // The first gradient of the href chain (this one first) that specifies
  // Bit; null when none does.
  const TSVGCustomGradient* FindSpecified(uint32_t Bit) const;
  uint32_t FSpecified = 0;
  // Bits of the coordinates given as percentages.
  uint32_t FPercent = 0;

private:
  System::String FHref;
  bool FBoundingBoxUnits = true;
  TSVGSpreadMethod FSpreadMethod = TSVGSpreadMethod::smPad;
  System::TMatrix FGradientTransform = System::TMatrix::Identity();
};

// linearGradient: the vector (x1, y1) → (x2, y2), by default (0, 0) → (1, 0).
// Values are user units (a unit suffix converted), or fractions of the
// bounding box for bounding-box units ("50%" reads as 0.5); a percentage
// under user-space units is one of the viewport.
class KX_SVG_API TSVGLinearGradient : public TSVGCustomGradient {
  KX_SVG_ELEMENT(TSVGLinearGradient, TSVGCustomGradient, TSVGElementType::etLinearGradient)
public:
  using TSVGCustomGradient::TSVGCustomGradient;
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  void AssignProperties(System::TPersistent* Source) override;
  // Resolved along the href chain.
  float GetX1() const;
  float GetY1() const;
  float GetX2() const;
  float GetY2() const;
  // Gives this gradient its own vector, as plain numbers (no percentages).
  void SetVector(float X1, float Y1, float X2, float Y2);

protected:
  // The projection of P onto the vector, 0 at its start and 1 at its end;
  // a vector of no length gives 1 (its last stop everywhere).
  void ParametersAt(const System::TPointF* P, float* T, int32_t Count, const System::TRectF& Viewport) const override;

private:
  float FX1 = 0, FY1 = 0, FX2 = 1, FY2 = 0;
};

// radialGradient: the circle (cx, cy, r), by default (0.5, 0.5, 0.5), and
// the focal point (fx, fy), by default the centre. Values as the linear
// gradient's.
class KX_SVG_API TSVGRadialGradient : public TSVGCustomGradient {
  KX_SVG_ELEMENT(TSVGRadialGradient, TSVGCustomGradient, TSVGElementType::etRadialGradient)
public:
  using TSVGCustomGradient::TSVGCustomGradient;
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  void AssignProperties(System::TPersistent* Source) override;
  // Resolved along the href chain; an fx or fy given nowhere is the
  // resolved cx or cy.
  float GetCX() const;
  float GetCY() const;
  float GetR() const;
  float GetFX() const;
  float GetFY() const;
  // Gives this gradient its own circle and focal point, as plain numbers
  // (no percentages).
  void SetCircle(float CX, float CY, float R, float FX, float FY);

protected:
  // 0 at the focal point, 1 on the circle, along the ray from the focal
  // point through P; a focal point outside the circle moves onto it (just
  // inside), and a radius of 0 or less gives 1 (the last stop everywhere).
  void ParametersAt(const System::TPointF* P, float* T, int32_t Count, const System::TRectF& Viewport) const override;

private:
  float FCX = 0.5f, FCY = 0.5f, FR = 0.5f, FFX = 0.5f, FFY = 0.5f;
};

// stop
class KX_SVG_API TSVGGradientStop : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGGradientStop, TSVGGraphicElement, TSVGElementType::etGradientStop)
public:
  using TSVGGraphicElement::TSVGGraphicElement;
  TSVGElementTypes ChildSVGTypes() const override { return SVGDescriptiveElements; }
  // The graphic element's attributes, then offset (a number or a
  // percentage), stop-color and stop-opacity, as attributes or in the style
  // attribute (which wins).
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  void AssignProperties(System::TPersistent* Source) override;

  // The offset as given (not clamped).
  float GetOffset() const { return FOffset; }
  void SetOffset(float Value) { FOffset = Value; }
  // The stop colour without the stop opacity (opaque black by default).
  uint32_t GetStopColor() const { return FStopColor; }
  void SetStopColor(uint32_t Value) { FStopColor = Value; }
  float GetStopOpacity() const { return FStopOpacity; }
  void SetStopOpacity(float Value) { FStopOpacity = Value; }
  // The colour drawn: the stop colour's alpha times the stop opacity
  // (clamped to 0..1), computed afresh from the unfolded colour each time.
  uint32_t GetDrawColor() const;

private:
  float FOffset = 0;
  uint32_t FStopColor = 0xFF000000;
  float FStopOpacity = 1;
};

// pattern: a tile (x, y, width, height) repeated without end over the
// painted element, its lattice in the pattern space that patternTransform
// maps into the element's user space. x, y, width and height are fractions
// of the element's bounding box under objectBoundingBox units (the
// default), user units otherwise (a percentage then of the viewport). The
// content is drawn in the tile with its origin at the tile's corner: through
// the viewBox (and preserveAspectRatio) when there is one, else scaled by
// the bounding box under objectBoundingBox content units, else as it
// stands. What a pattern does not give comes from the pattern its href
// names (and so on along the chain, a cycle cut), the content from the
// first pattern of the chain that has any. Never drawn where it stands.
class KX_SVG_API TSVGPattern : public TSVGCustomViewBox {
  KX_SVG_ELEMENT(TSVGPattern, TSVGCustomViewBox, TSVGElementType::etPattern)
public:
  using TSVGCustomViewBox::TSVGCustomViewBox;
  TSVGElementTypes ChildSVGTypes() const override { return SVGGroupChildTypes(); }
  bool DoShouldDraw() override { return false; }
  // The viewport's attributes, then x, y, width, height, href,
  // patternUnits, patternContentUnits and patternTransform.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  void AssignProperties(System::TPersistent* Source) override;

  const System::String& GetHref() const { return FHref; }
  void SetHref(const System::String& Value) { FHref = Value; }
  // The pattern href names, or null.
  TSVGPattern* GetReferencedPattern() const;

  // Resolved along the href chain.
  bool GetBoundingBoxUnits() const;
  bool GetContentBoundingBoxUnits() const;
  System::TMatrix GetPatternTransform() const;
  // The tile in pattern space for an element whose bounding box is BBox,
  // percentages of user-space units taken of Viewport.
  System::TRectF GetTileRect(const System::TRectF& BBox, const System::TRectF& Viewport) const;
  // Setting a value marks it specified on this pattern.
  void SetBoundingBoxUnits(bool Value);
  void SetContentBoundingBoxUnits(bool Value);
  void SetPatternTransform(const System::TMatrix& Value);
  void SetTile(float X, float Y, float Width, float Height);

  // Fills (Stroke false) or strokes DevicePath, which aMatrix has mapped
  // from Referrer's user space to the device, with the tiles at Opacity;
  // BBox is Referrer's bounding box.
  // The tile is drawn at device resolution (at most kMaxTileSide pixels a
  // side). False, with nothing drawn, for a tile without area (the caller
  // paints the fallback colour); a pattern that is already being drawn
  // (content that paints with its own pattern) paints nothing.
  bool Paint(TSVGGraphicElement* Referrer, const System::TRectF& BBox, TSVGPath* DevicePath, bool Stroke,
             const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect, float Opacity);
  static constexpr int32_t kMaxTileSide = 2048;

private:
  enum : uint32_t {
    paUnits = 1u << 0,
    paContentUnits = 1u << 1,
    paTransform = 1u << 2,
    paX = 1u << 3,
    paY = 1u << 4,
    paWidth = 1u << 5,
    paHeight = 1u << 6,
  };
  const TSVGPattern* FindSpecified(uint32_t Bit) const;
  // The first pattern of the chain with a specified viewBox, and the first
  // with graphic children; null when none.
  TSVGPattern* FindViewBox();
  TSVGPattern* FindContent();

  System::String FHref;
  uint32_t FSpecified = 0;
  uint32_t FPercent = 0;
  float FTileX = 0, FTileY = 0, FTileWidth = 0, FTileHeight = 0;
  bool FBoundingBoxUnits = true;
  bool FContentBoundingBoxUnits = false;
  System::TMatrix FPatternTransform = System::TMatrix::Identity();
  bool FInUse = false;
};

// marker: graphics drawn at the vertices of the shapes that name it. Its
// viewport (markerWidth × markerHeight, times the stroke width by default)
// has its top-left corner at the vertex; its viewBox maps into it without
// keeping the aspect ratio unless told; its reference point lands on the
// vertex, the content turned by the orient angle about it. It is never
// drawn where it stands in the tree.
class KX_SVG_API TSVGMarker : public TSVGCustomViewBox {
  KX_SVG_ELEMENT(TSVGMarker, TSVGCustomViewBox, TSVGElementType::etMarker)
public:
  explicit TSVGMarker(TSVGDocument* AOwner);
  ~TSVGMarker() override;
  // The viewport's start-up, then the aspect ratio "none".
  void AfterConstruction() override;
  TSVGElementTypes ChildSVGTypes() const override { return SVGSymbolChildTypes(); }
  bool DoShouldDraw() override { return false; }
  // The viewport's attributes, then refX, refY, markerWidth, markerHeight,
  // markerUnits and orient; x, y, width and height take the viewBox.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  void AssignProperties(System::TPersistent* Source) override;

  // Draws the content at aPoint of Referrer's user space (aMatrix maps it
  // to the device), turned by Angle (radians); the canvas pen is the
  // referrer's stroke. The canvas comes back as it was.
  void DrawAt(TSVGGraphicElement* Referrer, const System::TPointF& aPoint, float Angle, const System::TMatrix& aMatrix,
              TSVGCanvas* Canvas, const System::TRectF& aRect);
  // The angle of a marker at a start, middle or end vertex: orient="auto"
  // follows the path (the bisector in the middle); false where a
  // zero-length segment leaves no direction.
  // The element of the content at device point Pt, with the marker placed
  // as DrawAt places it; null when none.
  TSVGGraphicElement* AtPos(TSVGGraphicElement* Referrer, const System::TPointF& aPoint, float Angle,
                            const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TPointF& Pt,
                            const System::TRectF& aRect, TSVGFindOptions Options);
  // Generates the controls of the content beside Control for a marker at
  // aPoint (aMatrix maps the referrer's user space to the device), turned by
  // Angle (radians), for a referrer stroke of StrokeWidth device pixels:
  // the viewport at the vertex is taken to the device and the content
  // mapped into it. Nothing while the marker's content is being generated.
  void GenerateAt(TSVGControl* Control, const System::TPointF& aPoint, float Angle, float StrokeWidth,
                  const System::TMatrix& aMatrix, const TSVGControlElementEvent& Callback);
  bool StartAngle(const System::TPointF& aPoint, const System::TPointF& NextPoint, float& Angle) const;
  bool MidAngle(const System::TPointF& PrevPoint, const System::TPointF& aPoint, const System::TPointF& NextPoint,
                float& Angle) const;
  bool EndAngle(const System::TPointF& PrevPoint, const System::TPointF& aPoint, float& Angle) const;
  // While the content is drawn at a vertex: the marker's viewport in the
  // content's coordinates, which its overflow clips to. Otherwise the
  // viewport's rule.
  System::TRectF GetClipRect() override;

  TSVGLength* GetRefX() const { return FRefX.get(); }
  TSVGLength* GetRefY() const { return FRefY.get(); }
  TSVGLength* GetMarkerWidth() const { return FMarkerWidth.get(); }
  TSVGLength* GetMarkerHeight() const { return FMarkerHeight.get(); }
  TSVGMarkerUnit GetUnits() const { return FUnits; }
  void SetUnits(TSVGMarkerUnit Value);
  // The fixed orient angle in radians.
  float GetOrientation() const { return FOrientation; }
  void SetOrientation(float Value);
  bool GetAutomaticOrientation() const { return FAutomaticOrientation; }
  void SetAutomaticOrientation(bool Value);

private:
  // Content space to device: turned about the reference point, the
  // reference point at the origin, the viewBox in the viewport at aPoint.
  // Viewport, when given, receives the viewport in the content's
  // coordinates.
  System::TMatrix PlacementMatrix(TSVGGraphicElement* Referrer, const System::TPointF& aPoint, float Angle,
                                  const System::TMatrix& aMatrix, System::TRectF* Viewport = nullptr);

  System::TObjectPtr<TSVGLength> FRefX;
  System::TObjectPtr<TSVGLength> FRefY;
  System::TObjectPtr<TSVGLength> FMarkerHeight;
  System::TObjectPtr<TSVGLength> FMarkerWidth;
  TSVGMarkerUnit FUnits = TSVGMarkerUnit::muStrokeWidth;
  float FOrientation = 0;
  bool FAutomaticOrientation = false;
  // Set while the marker's content is drawn or tested, so content that
  // names the marker again (directly or through other markers) stops there.
  bool FInUse = false;
  // The viewport in content coordinates while DrawAt clips to it.
  std::optional<System::TRectF> FViewportClip;
};

}  // namespace KX_SVG_NAMESPACE
