// Section of KxSVG.h: the graphic element, base of every element that has
// presentation properties and can be drawn or hit-tested.
//
// A graphic element holds its own value of every presentation property and
// a set of inherit flags; a getter answers the graphic parent's value while
// the property's flag is set (so a chain of inheriting elements ends at the
// first one that does not inherit), and a setter stores the own value and
// clears the flag. The objects an element may own (fill, stroke, font,
// inline style, the geometry and spacing lengths, the preferred-style set,
// the background rectangle, the shape cache) are made on first use; the
// inline style, which reading makes for every element, is made in place.
//
// Drawing, hit testing and the resolution of fill, stroke and font are the
// drawing sections' (their slots answer "nothing" until then).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/StyleRules.h"

namespace KX_SVG_NAMESPACE {

class KX_SVG_API TSVGClipPath;
struct TSVGDeclarations;

// The most elements drawn (or hit-tested) inside one another on a thread:
// groups, use elements, markers and patterns whose content holds the next
// one. A deeper element draws and finds nothing, so that a document nested
// without end draws what lies within the limit, well inside the stack and
// the canvas's saved states.
inline constexpr int SVGMaxDrawNesting = 160;

// A field of an enumeration type held in one byte.
template <class E>
class TSVGPackedEnum {
  static_assert(SVGEnumCount<E> <= 256, "the values fit in a byte");

public:
  constexpr TSVGPackedEnum(E Value = E{}) : FValue(uint8_t(Value)) {}
  constexpr operator E() const { return E(FValue); }

private:
  uint8_t FValue;
};

// An object of an element's that lives inside the block of its holder
// instead of a block of its own: made on first use (Make, which runs
// AfterConstruction as System::New does) and freed with the holder or by
// reset (BeforeDestruction, then the destructor, as System::Free does).
// get() is null while the object is not made, also while it is being freed.
template <class T>
class TSVGInPlaceObject {
public:
  TSVGInPlaceObject() = default;
  TSVGInPlaceObject(const TSVGInPlaceObject&) = delete;
  TSVGInPlaceObject& operator=(const TSVGInPlaceObject&) = delete;
  ~TSVGInPlaceObject() { reset(); }

  T* get() const { return FMade ? Object() : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return FMade; }

  template <class... Args>
  T* Make(Args&&... args) {
    reset();
    T* obj = ::new (static_cast<void*>(FStorage)) T(std::forward<Args>(args)...);
    try {
      obj->AfterConstruction();
    } catch (...) {
      obj->~T();
      throw;
    }
    FMade = true;
    return obj;
  }
  void reset() {
    if (!FMade) return;
    FMade = false;
    T* obj = Object();
    obj->BeforeDestruction();
    obj->~T();
  }

private:
  T* Object() const { return std::launder(reinterpret_cast<T*>(const_cast<unsigned char*>(FStorage))); }

  alignas(T) unsigned char FStorage[sizeof(T)];
  bool FMade = false;
};

// The presentation properties that a graphic element inherits from its
// graphic parent unless told otherwise: every property but those CSS does
// not inherit (ipNone included).
KX_SVG_API TSVGStyleProperties SVGDefaultInherits();
// Every presentation property (all but ipNone): the properties that apply
// to a graphic element.
KX_SVG_API TSVGStyleProperties SVGAllStyleProperties();

class KX_SVG_API TSVGGraphicElement : public TSVGElement {
  KX_SVG_ELEMENT(TSVGGraphicElement, TSVGElement, TSVGElementType::etNone)
  // The rows of the keyword properties name their fields.
  friend struct TSVGPresentationRows;

public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGGraphicElement>& p);
  explicit TSVGGraphicElement(TSVGDocument* AOwner);
  ~TSVGGraphicElement() override;

  // --- Overrides of the element ------------------------------------------
protected:
  // To a style rule: every presentation property the element does not
  // inherit, as CSS text (each replacing that property's declaration); to
  // a control: AssignToControl; then (and for anything else) the element's
  // rule.
  void AssignTo(System::TPersistent* Dest) override;
  // To a control: visibility and cursor; to a shape control also opacity,
  // fill and stroke (their opacities folded into the colours).
  void AssignToControl(TSVGControl* Control);

public:
  using TSVGElement::Draw;
  using TSVGElement::ElementAtPos;
  using TSVGElement::GetBoundsRect;
  // Nothing when Value is the parent already; Self raises; then Reset.
  void SetParent(TSVGElement* Value) override;
  // (GetX, GetY, GetX + GetWidth, GetY + GetHeight).
  System::TRectF GetBoundsRect() override;
  // Inside one update: x, y, width and height of Value.
  void SetBoundsRect(const System::TRectF& Value) override;
  // The factors of the resolution with em and ex measured against the
  // element's resolved font size.
  TSVGUnitFactors GetUnitFactors() override;
  // Visible, and the element's conditions.
  bool DoShouldDraw() override;
  // Places and sizes the control generated for the element (Matrix picks
  // up the own transform; aRect becomes the device bounds): a path control
  // gets its path data in device coordinates, a shape control the device
  // stroke width and dashes and bounds from its parent's origin to the far
  // corner of the element (plus the stroke).
  void DoModifyControl(TSVGControl* Control, System::TMatrix& Matrix, System::TRectF& aRect,
                       const TSVGControlElementEvent& Callback) override;
  // Own transform × aMatrix applied to the bounds.
  System::TRectF GetBoundsRect(const System::TMatrix& aMatrix) override;
  // From a graphic element: its effective presentation values (inherited
  // ones resolved), its inherit flags, style, transform and lengths; the
  // caches are marked stale. Then the element's rule.
  void AssignProperties(System::TPersistent* Source) override;
  // Inside one update: the element's Clear, then every presentation
  // property at its default and the inherit flags at SVGDefaultInherits.
  // The preferred-style set and the clip offsets stay.
  void Clear() override;
  // Children first, then every cache of the element marked stale.
  void Reset() override;
  // Reads the children between the attributes and the parsed notification.
  void LoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // The core attributes, then every attribute and the style attribute's
  // declarations into the inline style (the properties the style attribute
  // names become the preferred-style set), the font size before any length,
  // x, y, width and height, and the transform. The presentation properties
  // themselves are the cascade's (ApplyStyles).
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // The core attributes, then every presentation property the element holds
  // itself that differs from its default, as an attribute or (when in the
  // preferred-style set) as a declaration of the style attribute; then the
  // transform unless it is the identity.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  // The inherit set ("InheritedProperties", when not the default) and the
  // own preferred-style set ("PreferredStyleProperties", while the element
  // uses its own),
  // as member ordinals under soExportOptimizedBinaryStyleProperties, else as
  // the sets' text; then the element's own properties.
  void DefineProperties(System::TFiler* Filer) override;
  // Inside one update: the inline style (presentation attributes), the
  // matching rules, the style attribute and the important rules applied in
  // that order (SVGCascade); then the children.
  void ApplyStyles() override;
  // id, class, lang and systemLanguage as the element holds them (without a
  // language, that of xml:lang); any other attribute as its node gave it
  // (the inline style keeps every attribute by its local name).
  bool GetSelectorAttribute(const System::String& Name, System::String& Value) override;
  // The veto, the attributes, one node per child, the saved notification.
  void SaveToXML(const Xml::IXMLNodePtr& Node) override;
  // Draw(GetViewMatrix(aRect), Canvas, aRect).
  void Draw(TSVGCanvas* Canvas, const System::TRectF& aRect) override;
  TSVGGraphicElement* ElementAtPos(TSVGCanvas* Canvas, const System::TPointF& Pt, const System::TRectF& aRect,
                                   TSVGFindOptions Options) override;

  // --- New virtual slots, in slot order -----------------------------------
  virtual void DisableAppearance(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  // The element's fill, stroke and font objects (made on first use),
  // resolved against the graphic parent (fill and stroke for the identity
  // and the element's bounds), except while the element is being read.
  virtual TSVGBrush* GetBrush();
  virtual TSVGFont* GetFont();
  virtual TSVGPen* GetPen();
  virtual float GetX();
  virtual float GetXRaw();
  virtual float GetY();
  virtual float GetYRaw();
  virtual float GetHeight();
  virtual float GetHeightRaw();
  virtual float GetWidth();
  virtual float GetWidthRaw();
  virtual void SetX(float Value);
  virtual void SetY(float Value);
  // Negative values give 0.
  virtual void SetHeight(float Value);
  virtual void SetWidth(float Value);
  // Adds the element's shape (under its clip rule, mapped by its transform
  // × aMatrix) and those of its visible graphic children to aRegion;
  // nothing for a disabled element.
  virtual void BuildClipRegion(TSVGClipRegion* aRegion, const System::TMatrix& aMatrix, const System::TRectF& aRect);
  // Inheriting (through the parent's GetWritingMode).
  virtual TSVGWritingMode GetWritingMode();
  virtual void DrawChildren(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual void DrawElementParent(System::TMatrix& aMatrix, TSVGCanvas* Canvas, System::TRectF& aRect);
  // The parent's while clip is inherited; else the bounds moved in by the
  // clip offsets and inflated by 1 on every side.
  virtual System::TRectF GetClipRect();
  virtual TSVGGraphicElement* DoInternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                                     const System::TPointF& Pt, const System::TRectF& aRect,
                                                     TSVGFindOptions Options);
  virtual TSVGGraphicElement* InternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                                   const System::TPointF& Pt, const System::TRectF& aRect,
                                                   TSVGFindOptions Options);
  // The first hit among the children that DrawChildren draws, from the
  // topmost (the last graphic child) down; null when none is hit.
  virtual TSVGGraphicElement* ChildrenAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                            const System::TPointF& Pt, const System::TRectF& aRect,
                                            TSVGFindOptions Options);
  // The markers on the vertices of aPath, then of Points (markers section).
  virtual TSVGGraphicElement* MarkersAtPos(const TKxPathData* aPath, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                           const System::TPointF& Pt, const System::TRectF& aRect,
                                           TSVGFindOptions Options);
  virtual TSVGGraphicElement* MarkersAtPos(const TSVGPointList& Points, const System::TMatrix& aMatrix,
                                           TSVGCanvas* Canvas, const System::TPointF& Pt, const System::TRectF& aRect,
                                           TSVGFindOptions Options);
  // The hit test of a path of the element (hit-testing section).
  virtual TSVGGraphicElement* PathAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TPointF& Pt,
                                        const System::TRectF& aRect, TSVGPath* aPath, TSVGFindOptions Options);
  virtual void InternalDraw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual bool DoInternalDraw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  // Creates at most one child for Node; its index, or -1. Here: desc and
  // title are taken, editor elements and non-element nodes skipped, any
  // other element skipped under soSkipUnknownXML, else refused.
  virtual int ReadChild(const Xml::IXMLNodePtr& Node);
  // ReadChild for every child node; each element made reads its node.
  virtual void ReadChildren(const Xml::IXMLNodePtr& Node);
  virtual void WriteChildren(const Xml::IXMLNodePtr& Node);
  virtual void PerformClipping(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual bool BeginDraw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual void EndDraw(TSVGCanvas* Canvas);
  // A hook for descendants; nothing here.
  virtual void FillPolygons(const System::TMatrix& aMatrix, TSVGCanvas* Canvas);
  // The shape cache (made on first use, in user space); geometric elements
  // refill it while it is stale, then call this, which marks it fresh.
  virtual TSVGPath* GetShape();
  virtual void SetCanvasPen(TSVGCanvas* Canvas, const System::TMatrix& aMatrix, bool ScaleStroke);
  virtual void DoBakeTransformation(const System::TMatrix& aMatrix);
  virtual void InternalBakeTransformation(const System::TMatrix& aMatrix);
  virtual void BakeTransformationChildren(const System::TMatrix& aMatrix);
  virtual void DrawElement(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual void ApplyStyle(TSVGStyle* aStyle);
  virtual void BakeTransformation(const System::TMatrix& aMatrix);
  virtual void Draw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual TSVGGraphicElement* ElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                           const System::TPointF& Pt, const System::TRectF& aRect,
                                           TSVGFindOptions Options);
  virtual TSVGBrush* GetBrush(const System::TMatrix& aMatrix, const System::TRectF& BoundingRect,
                              const System::TRectF& ViewportRect);
  virtual TSVGPen* GetPen(const System::TMatrix& aMatrix, const System::TRectF& aRect);
  // The clip region of the clip path that applies to the element (its own
  // clip-path, or its parent's while clip-path is inherited); null when
  // none. The region belongs to that clip path.
  virtual TSVGClipRegion* GetClipPath(TSVGCanvas* Canvas);

  // --- Dynamic methods, new in this order ---------------------------------
  virtual TSVGStylePropertyAutoLength* CreateStylePropertyAutoLength(TSVGStyleProperty aStyleProperty,
                                                                     const TSVGLengthRangeEvent& aOnRange,
                                                                     const TSVGUnitFactorsEvent& aOnUnitFactors);
  virtual TSVGStylePropertyLength* CreateStylePropertyLength(TSVGStylePropertyLengthClass aClass,
                                                             TSVGStyleProperty aStyleProperty,
                                                             const TSVGLengthRangeEvent& aOnRange,
                                                             const TSVGUnitFactorsEvent& aOnUnitFactors);
  // aValue differs from the property's default text.
  virtual bool IsStored(TSVGStyleProperty aStyleProperty, const System::String& aValue);
  virtual bool DoDrawing(TSVGElement* Sender, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                         const System::TRectF& aRect);
  virtual void DoDrawn(TSVGElement* Sender, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                       const System::TRectF& aRect);
  virtual bool DoDisableAppearance(TSVGElement* Sender, System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                   System::TRectF& aRect);
#if !defined(KX_FMX)
  // Rendering-hint mappings of the graphics layer (the FMX canvas has none).
  virtual Kx::TKxGPSmoothingMode GetSmoothingMode(TSVGShapeRendering aShapeRendering);
  virtual Kx::TKxGPTextRenderingHint GetTextRenderingHint(TSVGTextRendering aTextRendering);
  virtual Kx::TKxGPCompositingQuality GetCompositingQuality(TSVGColorRendering aColorRendering,
                                                            TSVGColorInterpolation aColorInterpolation);
#endif
  // Overridden dynamic methods of the element.
  // Marks the shape cache and the ancestors' bounds stale, then forwards.
  void Change(TSVGElement* Sender) override;
  // While a style pass applies a set of declarations, the changes of the
  // owned objects are told once, when the set is applied.
  void PropagateObjectPropChange(System::TObject* Sender) override;

  // --- Presentation properties --------------------------------------------
  // Each getter answers the graphic parent's value while the property is in
  // the inherit set (and there is a graphic parent), else the own value.
  // Each setter does nothing when Value is the own value and the element
  // does not take another value from its parent; otherwise it stores
  // Value, takes the property out of the inherit set and signals Change.

  // The inherit flags (the object is made on first use; its changes reach
  // the element and its descendants).
  TSVGStylePropertiesSet* GetInherits();
  void SetInherits(TSVGStylePropertiesSet* Value) { GetInherits()->Assign(Value); }
  const TSVGStyleProperties& GetInheritsValue() const { return FInheritsValue; }
  bool IsInherited(TSVGStyleProperty aProperty) const { return FInheritsValue.Contains(aProperty); }
  // Puts aProperty into the inherit set or takes it out (one change).
  void SetInherited(TSVGStyleProperty aProperty, bool Value);

  bool GetParentPreferredStyles() const { return FParentPreferredStyles; }
  void SetParentPreferredStyles(bool Value) { FParentPreferredStyles = Value; }
  // The graphic parent's set while ParentPreferredStyles, else the own one
  // (made on first use).
  TSVGStylePropertiesSet* GetPreferredStyles();
  // Assigns into the own set, then ParentPreferredStyles := False.
  void SetPreferredStyles(TSVGStylePropertiesSet* Value);

  TSVGDirection GetDirection();
  void SetDirection(TSVGDirection Value);
  TSVGStylePropertyAutoLength* GetLetterSpacing();
  void SetLetterSpacing(TSVGStylePropertyAutoLength* Value) { GetLetterSpacing()->Assign(Value); }
  TSVGStylePropertyAutoLength* GetKerning();
  void SetKerning(TSVGStylePropertyAutoLength* Value) { GetKerning()->Assign(Value); }
  TSVGStylePropertyAutoLength* GetWordSpacing();
  void SetWordSpacing(TSVGStylePropertyAutoLength* Value) { GetWordSpacing()->Assign(Value); }
  TSVGAlignmentBaseline GetAlignmentBaseline();
  void SetAlignmentBaseline(TSVGAlignmentBaseline Value);
  TSVGBaselineShiftLength* GetBaselineShift();
  void SetBaselineShift(TSVGBaselineShiftLength* Value) { GetBaselineShift()->Assign(Value); }
  TSVGDominantBaseline GetDominantBaseline();
  void SetDominantBaseline(TSVGDominantBaseline Value);
  TSVGGlyphOrientationHorizontal GetGlyphOrientationHorizontal();
  void SetGlyphOrientationHorizontal(TSVGGlyphOrientationHorizontal Value);
  TSVGGlyphOrientationVertical GetGlyphOrientationVertical();
  void SetGlyphOrientationVertical(TSVGGlyphOrientationVertical Value);
  void SetWritingMode(TSVGWritingMode Value);
  // The own clip-path reference (clip-path inheritance is applied by
  // GetClipURIElement).
  const System::String& GetClipURI() const;
  void SetClipURI(const System::String& Value);
  TSVGFillRule GetClipRule();
  void SetClipRule(TSVGFillRule Value);
  TSVGFillRule GetFillRule();
  void SetFillRule(TSVGFillRule Value);
  void SetBrush(TSVGBrush* Value) { GetOwnBrush()->Assign(Value); }
  TSVGColor GetColor();
  void SetColor(TSVGColor Value);
  TSVGColorInterpolation GetColorInterpolation();
  void SetColorInterpolation(TSVGColorInterpolation Value);
  TSVGColorRendering GetColorRendering();
  void SetColorRendering(TSVGColorRendering Value);
  System::TCursor GetCursor();
  void SetCursor(System::TCursor Value);
  TSVGPointerEvents GetPointerEvents();
  void SetPointerEvents(TSVGPointerEvents Value);
  void SetFont(TSVGFont* Value) { GetOwnFont()->Assign(Value); }
  TSVGTextAlign GetTextAlign();
  void SetTextAlign(TSVGTextAlign Value);
  float GetOpacity();
  // Clamped to 0..1 (NaN gives 0).
  void SetOpacity(float Value);
  TSVGUnit GetOpacityPreferredUnit() const { return FOpacityPreferredUnit; }
  void SetOpacityPreferredUnit(TSVGUnit Value) { FOpacityPreferredUnit = Value; }
  bool IsOverflow();
  void SetOverflow(bool Value);
  bool IsEnableBackground();
  void SetEnableBackground(bool Value);
  void SetPen(TSVGPen* Value) { GetOwnPen()->Assign(Value); }
  // The inline style (made on first use): the declarations read from the
  // element's attributes and style attribute. Changing it (its AddStyle,
  // SetStyle and SetStyleProp, or SetStyle here, which assigns into it)
  // signals a change of the element and its descendants but sets none of
  // their properties, and drawing and saving go by the properties: the
  // declarations reach them when the styles are applied again (ApplyStyles
  // of the element or of the document), which also sets anew every property
  // they name. Setting a property itself takes effect at once (SetOpacity;
  // the fill through GetBrush() once SetInherited(ipFill, false) has taken
  // it from the parent).
  TSVGStyle* GetStyle();
  void SetStyle(TSVGStyle* Value);
  TSVGVectorEffect GetVectorEffect();
  void SetVectorEffect(TSVGVectorEffect Value);
  // The parent's only while both display and visibility are inherited.
  bool GetVisible();
  // Takes display and visibility out of the inherit set; true also ends a
  // display none.
  void SetVisible(bool Value);
  // Whether display is none (from the cascade): the element is then left out
  // of its container's bounds, where an element only hidden counts.
  bool IsDisplayNone() const { return FDisplayNone; }
  const System::String& GetFilterURI();
  void SetFilterURI(const System::String& Value);
  const System::String& GetMarkerStartURI();
  void SetMarkerStartURI(const System::String& Value);
  const System::String& GetMarkerMidURI();
  void SetMarkerMidURI(const System::String& Value);
  const System::String& GetMarkerEndURI();
  void SetMarkerEndURI(const System::String& Value);
  // The mask property as it was given ("url(#m)", trimmed; '' when none):
  // kept and written back, never drawn. It is not inherited.
  const System::String& GetMask() const;
  void SetMask(const System::String& Value);
  TSVGShapeRendering GetShapeRendering();
  void SetShapeRendering(TSVGShapeRendering Value);
  TSVGTextRendering GetTextRendering();
  void SetTextRendering(TSVGTextRendering Value);
  // The transform as SVG text; setting parses it, then Change.
  System::String GetTransformMatrix();
  void SetTransformMatrix(const System::String& Value);

  // The opacity times every graphic ancestor's.
  float GetAbsoluteOpacity();
  // The clip path that applies to the element: the parent's answer while
  // clip-path is inherited, else the element ClipURI names when it is a
  // clip path.
  TSVGClipPath* GetClipURIElement();
  // The background rectangle of enable-background "new" (made on first
  // use).
  KxGraphics::TKxObjectKxRect* GetBackgroundRect();
  void SetBackgroundRect(KxGraphics::TKxObjectKxRect* Value) { GetBackgroundRect()->Assign(Value); }

  // --- Non-virtual --------------------------------------------------------
  // Draws aPath (in user space; never changed) mapped by aMatrix: filled by
  // the fill rule with the canvas brush, then stroked with the canvas pen,
  // each at the absolute opacity times the fill- or stroke-opacity.
  void DrawPath(TSVGPath* aPath, const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  // Draws the element's start, mid and end markers on the vertices of aPath
  // (a cubic's third point is its vertex) or of Points; aMatrix is the
  // element's drawing matrix, the canvas holds its stroke.
  void DrawMarkers(const TKxPathData* aPath, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                   const System::TRectF& aRect);
  void DrawMarkers(const TSVGPointList& Points, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                   const System::TRectF& aRect);
  // Generates the controls of the element's markers beside Control, on the
  // same vertices as drawing; a zero-length segment gives angle 0 rather
  // than no marker. aMatrix is the element's matrix with its own transform.
  void GenerateMarkers(TSVGControl* Control, const TKxPathData* aPath, const System::TMatrix& aMatrix,
                       const System::TRectF& aRect, const TSVGControlElementEvent& Callback);
  void GenerateMarkers(TSVGControl* Control, const TSVGPointList& Points, const System::TMatrix& aMatrix,
                       const System::TRectF& aRect, const TSVGControlElementEvent& Callback);
  // The parent when it is a graphic element.
  TSVGGraphicElement* GetGraphicParent() const;
  const System::TMatrix& GetMatrix() const { return FTransform ? *FTransform : NoTransform; }
  void SetMatrix(const System::TMatrix& Value);
  // The geometry lengths (made on first use). Percentages resolve against
  // the nearest viewport: its viewBox when it has one, else its own size.
  TSVGLength* GetXu();
  TSVGLength* GetYu();
  TSVGLength* GetWidthU();
  TSVGLength* GetHeightU();
  // The geometry lengths made so far (x, y, width, height; null while not
  // made), which is what a stream writes of them.
  std::array<TSVGLength*, 4> PeekGeometry() const {
    return {Geometry(&TGeometry::X), Geometry(&TGeometry::Y), Geometry(&TGeometry::Width),
            Geometry(&TGeometry::Height)};
  }
  void SetXu(TSVGLength* Value) { GetXu()->Assign(Value); }
  void SetYu(TSVGLength* Value) { GetYu()->Assign(Value); }
  void SetWidthU(TSVGLength* Value) { GetWidthU()->Assign(Value); }
  void SetHeightU(TSVGLength* Value) { GetHeightU()->Assign(Value); }
  // Range handlers of percentages of the viewport's width and height.
  void LengthRangeViewBoxWidth(TSVGLength* Sender, float& Min, float& Max, bool& DoRange);
  void LengthRangeViewBoxHeight(TSVGLength* Sender, float& Min, float& Max, bool& DoRange);
  // The answer of the fill, stroke and font objects: whether aProperty is
  // in the inherit set.
  void ResourceGetInherited(System::TObject* Sender, TSVGStyleProperty aProperty, bool& IsInherited);
  // Whether the shape cache is stale.
  bool GetShapeCacheChanged() const { return FShapeCacheChanged; }
  // The cached outline (GetShape of the graphic element); when a change has
  // made it stale, it is cleared and Build(Shape) draws it again.
  template <class F>
  TSVGPath* RebuildShapeWhenStale(F&& Build) {
    const bool stale = GetShapeCacheChanged();
    TSVGPath* shape = TSVGGraphicElement::GetShape();
    if (stale) {
      shape->Clear();
      Build(shape);
    }
    return shape;
  }

  // The same property of the graphic parent while a spacing or baseline
  // length inherits.
  TSVGStylePropertyLength* LengthParent(TSVGStyleProperty aProperty);

protected:
  // The own objects, made on first use (no resolution).
  TSVGBrush* GetOwnBrush();
  TSVGPen* GetOwnPen();
  TSVGFont* GetOwnFont();
  // The own fill and stroke, or null while they are not made.
  TSVGBrush* PeekOwnBrush() const;
  TSVGPen* PeekOwnPen() const;
  // The resolved font size without making a font: the parent's while
  // font-size is inherited, else the own font's, else a new font's.
  float GetFontSize();
  // The stale flags of the caches (resolution, clipping, shape).
  void MarkCachesStale();
  // A class's own default cursor: stored, not inherited, nothing signalled.
  void SetOwnCursor(System::TCursor Value);
  // A class's own default overflow (not inherited by default); nothing is
  // signalled.
  void SetOwnOverflow(bool Value) { FOverflow = Value; }

  // The clip property's Top, Right, Bottom and Left offsets as parsed
  // (all 0 while the element never had a clip).
  const System::TRectF& GetClipOffsets() const;
  // Stores the clip offsets; false when they were the same already.
  bool SetClipOffsets(const System::TRectF& Value);

  // The canvas state saved by BeginDraw and restored by EndDraw (the
  // canvas's own save-state entry in the VCL build; a copy of the canvas's
  // fill, stroke and font in the FMX build, owned here until restored).
  System::TObject* FCanvasState = nullptr;
  // What one drawing of the element keeps besides the canvas state: made
  // on the stack of InternalDraw and linked here while that drawing runs
  // (nil otherwise). A drawing of the element inside its own drawing links
  // a frame of its own and gives the outer one back when it ends.
  struct TDrawFrame {
    // The bounds BeginDraw read, lent to SetCanvasPen while BeginDraw calls
    // it (nil otherwise): the geometry is measured once per drawing.
    const System::TRectF* Bounds = nullptr;
    // The drawing has the disabled look (set by DisableAppearance):
    // gradient paint turns grey as solid paint does.
    bool GrayPaint = false;
  };
  TDrawFrame* FDrawFrame = nullptr;

private:
  // The small fields share the words they fill, one after another (the
  // element is made for every node read, so each hole would be paid
  // thousands of times).
  TSVGStyleProperties FInheritsValue;
  TSVGColor FColor{};
  float FOpacity = 1;
  System::TCursor FCursor = 0;

protected:
  // Single bits: every element read carries them.
  bool FPenChanged : 1 = true;
  bool FFontChanged : 1 = true;
  bool FBrushChanged : 1 = true;
  bool FClippingChanged : 1 = true;
  bool FShapeCacheChanged : 1 = false;
  // The inline style is known to give the cascade nothing (read from
  // attributes none of which is a presentation property, and no style
  // attribute), so a style pass need not look at it; any change of the
  // style clears the flag.
  bool FOwnStyleBare : 1 = false;
  // The fill or stroke is currentColor: its colour is the element's color,
  // taken as the paint is resolved for drawing.
  bool FFillCurrentColor : 1 = false;
  bool FStrokeCurrentColor : 1 = false;

private:
  friend class TSVGStylePass;
  // The element's own part of a style pass: its declaration sets in the
  // order they apply, inside one update.
  void ApplyOwnStyles(TSVGStylePass& Pass);
  // Applies one declaration set (what ApplyStyle does); in Pass, the
  // changes of the owned objects are told once, after the set.
  void ApplyDeclarations(TSVGDeclarations& Declarations, TSVGStylePass* Pass);
  // Whether a style pass holds the changes of the owned objects (noting
  // this one for when it tells them).
  bool StylePassHoldsChanges();
  // Whether anything may read the canvas font while this element draws:
  // a text element, or a drawing event of the owner document.
  bool CanvasFontObserved();
  // The ids an element names (clip-path, filter, markers) and the text of
  // its mask: kept together, and only by elements that give one.
  struct TReferences {
    System::String Clip, Filter, MarkerStart, MarkerMid, MarkerEnd, Mask;
  };
  TReferences& References();
  // GetPreferredStyles without making a set (null for an empty one).
  TSVGStylePropertiesSet* PeekPreferredStyles();
  // A reference setter: Field is a member of TReferences.
  void SetReference(System::String TReferences::*Field, const System::String& Value, TSVGStyleProperty aProperty,
                    bool Effective);
  // The inherit flags changed (through the set object or directly).
  void InheritsChanged(System::TObject* Sender);
  // The setter rule: false when nothing is to be done.
  template <class F, class T, class G>
  bool StoreValue(F& Field, T Value, TSVGStyleProperty aProperty, G Effective);
  TSVGLength* MakeGeometryLength(bool Horizontal);
  TSVGStylePropertyAutoLength* MakeSpacing(TSVGStyleProperty aProperty);
  // Sets the presentation fields to their defaults (Clear).
  void ResetPresentation();
  // Sets the fields of the keyword properties to the defaults of their rows
  // (construction, Clear).
  void ResetKeywordProperties();

  bool FEnableBackground = false;
  bool FParentPreferredStyles = true;
  TSVGPackedEnum<TSVGUnit> FOpacityPreferredUnit = TSVGUnit::suNone;
  // The fields of the keyword properties (and FCursor above): their
  // defaults are the property table's, set by construction and Clear.
  bool FVisible = false;
  bool FOverflow = false;
  // Whether the cascade gave display none. Visible (above) carries display
  // and visibility together, as documents and streams store them; this
  // tells the two apart where they differ: a hidden element keeps its
  // geometry in its container's bounds, an element not displayed has none.
  bool FDisplayNone = false;
  TSVGPackedEnum<TSVGTextAlign> FTextAlign;
  TSVGPackedEnum<TSVGFillRule> FClipRule;
  TSVGPackedEnum<TSVGFillRule> FFillRule;
  TSVGPackedEnum<TSVGColorInterpolation> FColorInterpolation;
  TSVGPackedEnum<TSVGColorRendering> FColorRendering;
  TSVGPackedEnum<TSVGTextRendering> FTextRendering;
  TSVGPackedEnum<TSVGShapeRendering> FShapeRendering;
  TSVGPackedEnum<TSVGVectorEffect> FVectorEffect;
  TSVGPackedEnum<TSVGGlyphOrientationHorizontal> FGlyphOrientationHorizontal;
  TSVGPackedEnum<TSVGGlyphOrientationVertical> FGlyphOrientationVertical;
  TSVGPackedEnum<TSVGWritingMode> FWritingMode;
  TSVGPackedEnum<TSVGDirection> FDirection;
  TSVGPackedEnum<TSVGAlignmentBaseline> FAlignmentBaseline;
  TSVGPackedEnum<TSVGDominantBaseline> FDominantBaseline;
  TSVGPackedEnum<TSVGPointerEvents> FPointerEvents;

  // The fill and the stroke share one block: drawing makes both for every
  // element it reaches, and a style that gives one mostly gives the other.
  // Each is made on first use inside it. The block answers their questions
  // for the element (inherit flags, unit factors).
  struct TPaints final : TSVGPaintOwner {
    explicit TPaints(TSVGGraphicElement* AElement) : Element(AElement) {}
    bool PaintIsInherited(TSVGStyleProperty aProperty) override;
    void PaintUnitFactors(TSVGUnitFactors& Factors) override;
    // Each object made in the block, with the element told of its changes.
    TSVGBrush* MakeBrush();
    TSVGPen* MakePen();
    // The handler by which the element hears the changes of Paint.
    template <class T>
    void HearOf(T* Paint);

    TSVGGraphicElement* const Element;
    TSVGInPlaceObject<TSVGBrush> Brush;
    TSVGInPlaceObject<TSVGPen> Pen;
  };
  // What few elements have: the inherit and preferred-style set objects,
  // the text spacing and baseline lengths, the background rectangle, the
  // clip offsets and the ids named. Made on first use, in a block of its own, so that the
  // parts every element gets stay small.
  struct TRareParts {
    System::TObjectPtr<TSVGStylePropertiesSet> Inherits;
    System::TObjectPtr<TSVGStylePropertiesSet> PreferredStyles;
    System::TObjectPtr<TSVGStylePropertyAutoLength> LetterSpacing;
    System::TObjectPtr<TSVGStylePropertyAutoLength> Kerning;
    System::TObjectPtr<TSVGStylePropertyAutoLength> WordSpacing;
    System::TObjectPtr<TSVGBaselineShiftLength> BaselineShift;
    System::TObjectPtr<KxGraphics::TKxObjectKxRect> BackgroundRect;
    System::TRectF ClipOffsets{};
    // The ids the element names, made when it names one.
    std::unique_ptr<TReferences> References;
  };
  // The objects the element owns, each made on first use. They are held in
  // the element's own block: reading gives every element an inline style,
  // so a block of their own would be made (and freed) for each element.
  struct TParts {
    // Declared first, so freed after the objects below.
    std::unique_ptr<TRareParts> Rare;
    System::TObjectPtr<TSVGFont> Font;
    std::unique_ptr<TPaints> Paints;
    TSVGInPlaceObject<TSVGStyle> Style;
    System::TObjectPtr<TSVGPath> Shape;
  };
  TParts FParts;
  TParts& Parts() { return FParts; }
  // The holder of the rare parts, made on first use.
  TRareParts& RareParts();
  // The block of the fill and the stroke, made on first use with both.
  TPaints& Paints();
  // One part, or null while it is not made.
  template <class M>
  auto Part(M TParts::*Member) const -> decltype((FParts.*Member).get()) {
    return (FParts.*Member).get();
  }
  template <class M>
  auto Part(M TRareParts::*Member) const -> decltype((FParts.Rare.get()->*Member).get()) {
    return FParts.Rare ? (FParts.Rare.get()->*Member).get() : nullptr;
  }
  // The ids the element names, or null while it names none (never makes
  // the rare parts).
  TReferences* PeekReferences() const { return FParts.Rare ? FParts.Rare->References.get() : nullptr; }
  // The geometry lengths, each made on first use; the block holding them is
  // made with the first (most elements have no geometry of their own).
  struct TGeometry {
    System::TObjectPtr<TSVGLength> Width;
    System::TObjectPtr<TSVGLength> Height;
    System::TObjectPtr<TSVGLength> X;
    System::TObjectPtr<TSVGLength> Y;
  };
  std::unique_ptr<TGeometry> FGeometry;
  // The transform, made when one other than the identity is set (most
  // elements have none).
  std::unique_ptr<System::TMatrix> FTransform;
  static constexpr System::TMatrix NoTransform{};
  void PutMatrix(const System::TMatrix& Value);
  // One geometry length, or null while it is not made.
  TSVGLength* Geometry(System::TObjectPtr<TSVGLength> TGeometry::*Member) const {
    return FGeometry ? (FGeometry.get()->*Member).get() : nullptr;
  }
  // One geometry length, made (with the block) on first use.
  TSVGLength* MakeGeometry(System::TObjectPtr<TSVGLength> TGeometry::*Member, bool Horizontal);
  // A geometry length in pixels (or as given, when Raw); 0 while it is not made.
  float GeometryValue(System::TObjectPtr<TSVGLength> TGeometry::*Member, bool Raw) const {
    TSVGLength* length = Geometry(Member);
    return !length ? 0 : Raw ? length->GetRaw() : length->GetValue();
  }
};

// An event of the controls that show documents about an element: the one
// under the mouse at a click, or null where the click hit none.
using TSVGGraphicElementEvent = std::function<void(System::TObject* Sender, TSVGGraphicElement* Element)>;

}  // namespace KX_SVG_NAMESPACE
