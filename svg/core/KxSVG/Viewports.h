// Section of KxSVG.h: viewports (the view box base of svg, symbol, image,
// pattern and marker), symbol and switch.
#pragma once

#include "svg/core/KxSVG/Containers.h"

namespace KX_SVG_NAMESPACE {

// A container that maps its own user space (viewBox, preserveAspectRatio)
// into a target rectangle. Its overflow is hidden by default.
class KX_SVG_API TSVGCustomViewBox : public TSVGCustomGroup {
  KX_SVG_ELEMENT(TSVGCustomViewBox, TSVGCustomGroup, TSVGElementType::etNone)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGCustomViewBox>& p);
  explicit TSVGCustomViewBox(TSVGDocument* AOwner);
  ~TSVGCustomViewBox() override;
  // Makes the aspect ratio through the dynamic CreateAspectRatio.
  void AfterConstruction() override;

  using TSVGCustomGroup::Draw;
  using TSVGCustomGroup::ElementAtPos;
  using TSVGCustomGroup::GetBoundsRect;
  using TSVGCustomGroup::GetViewMatrix;

  // --- Overrides ----------------------------------------------------------
  // ViewBoxSpecified (always written) before the inherited properties.
  void DefineProperties(System::TFiler* Filer) override;
  // A specified viewBox of an element without owner document (a document
  // itself): the viewBox. Otherwise the own rectangle, or when that is
  // empty the children's bounds, which the viewBox then holds (silently,
  // not specified).
  System::TRectF GetBoundsRect() override;
  System::TRectF GetBoundsRect(const System::TMatrix& aMatrix) override;
  // The graphic element's attributes, then viewBox and preserveAspectRatio;
  // the viewBox holds the own x, y, width and height unless specified.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // viewBox and preserveAspectRatio, while the viewBox is specified.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  // The inherited hook, then the children's matrix := the view matrix.
  void DoModifyControl(TSVGControl* Control, System::TMatrix& Matrix, System::TRectF& aRect,
                       const TSVGControlElementEvent& Callback) override;
  // From a view box: viewBox and aspect ratio; then the graphic element's.
  void AssignProperties(System::TPersistent* Source) override;
  // Inside one update: the graphic element's Clear, the aspect ratio and
  // viewBox cleared, overflow hidden.
  void Clear() override;
  // The view matrix for aRect (see DefineView).
  System::TMatrix GetViewMatrix(const System::TMatrix& OldTransformation, const System::TRectF& aRect) override;
  // Nothing unless ShouldDraw; inside a saved canvas state: overflow
  // clipping, then the content through the view matrix of the viewport. A
  // clip that would change nothing needs no state of its own: the content
  // brackets its drawing in one.
  void Draw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect) override;
  // The ancestors first; then overflow clipping, the view matrix and the
  // clip path (not the own transform).
  void DrawElementParent(System::TMatrix& aMatrix, TSVGCanvas* Canvas, System::TRectF& aRect) override;
  // The hit test of the content through the view matrix of the viewport.
  TSVGGraphicElement* ElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TPointF& Pt,
                                   const System::TRectF& aRect, TSVGFindOptions Options) override;
  // overflow="hidden" is the default here, so it is not written.
  bool IsStored(TSVGStyleProperty aStyleProperty, const System::String& aValue) override;

  // --- New virtual slots, in slot order -----------------------------------
  // With overflow hidden and soApplyClipping: the canvas clip intersected
  // with the clip rectangle under aMatrix (VCL build; the FMX canvas clips
  // nothing).
  virtual void OverflowClipping(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  // A False flag first makes the viewBox (x, y, x + width, y + height).
  virtual void ReadViewBoxSpecified(System::TReader* Reader);
  virtual void WriteViewBoxSpecified(System::TWriter* Writer);
  // --- Dynamic ------------------------------------------------------------
  // xMidYMid meet by default.
  virtual TSVGPreserveAspectRatio* CreateAspectRatio();

  // Scale and alignment offsets of the own viewBox inside aRect. The caller
  // presets the translations to aRect's corner; mid and max alignment
  // overwrite them. A side of 0 or less scales by 1; any positive side
  // scales by the target's size over it.
  void DefineView(const System::TRectF& aRect, TSVGPreserveAspectRatio* AspectRatio, float& TranslateX,
                  float& TranslateY, float& ScaleX, float& ScaleY);

  TSVGPreserveAspectRatio* GetAspectRatio() const { return FAspectRatio; }
  void SetAspectRatio(TSVGPreserveAspectRatio* Value) { FAspectRatio->Assign(Value); }
  TSVGViewBox* GetViewBox() const { return FViewBox.get(); }
  // Marks the view box specified, then assigns.
  void SetViewBox(TSVGViewBox* Value);

  // Opens (and on leaving closes) one drawing of the viewport: while it is
  // open, the viewport's bounds and viewBox are read from their lengths
  // once, and again after any change in its document. Drawing opens one;
  // a caller that reads the view before drawing may open it earlier.
  class KX_SVG_API TDrawnViewScope {
  public:
    explicit TDrawnViewScope(TSVGCustomViewBox* View);
    ~TDrawnViewScope();
    TDrawnViewScope(const TDrawnViewScope&) = delete;
    TDrawnViewScope& operator=(const TDrawnViewScope&) = delete;

  private:
    TSVGCustomViewBox* FView;
  };

  // For the outermost svg of relative size that has been drawn: its width
  // (Width true) or height in the rectangle it was last drawn into (a
  // percentage of that rectangle's side), which its content's percentages
  // measure, into Size. False otherwise.
  bool RelativeViewportSide(bool Width, float& Size);
  // Notes the size of the rectangle the outermost svg is drawn into; when
  // it differs from the last one and the svg has a relative size, the
  // content's caches (shapes, bounds) are marked stale, as its percentages
  // now measure another viewport.
  void NoteDrawnTarget(const System::TRectF& Target);

protected:
  // The rectangle the content is mapped from: the bounds, or the viewBox
  // of a document with a specified viewBox.
  System::TRectF ViewportRect();
  // Sets the viewBox rectangle without a change notification.
  void SetViewBoxSilently(const System::TRectF& Value);
  // x, y, width and height := the viewBox's (a symbol's sizes follow it).
  void CopyViewBoxToGeometry();
  // The own rectangle (x, y, x + width, y + height); for the outermost svg
  // (a document without owner) x and y mean nothing and count as 0.
  System::TRectF OwnViewport();
  // The outermost svg without a viewBox whose width or height is a
  // percentage: of nothing it could measure, so its user space is drawn
  // unscaled from the target's corner and not clipped to its own size.
  bool HasRelativeSize();
  // The rectangle OverflowClipping clips to; empty when it clips nothing
  // (overflow visible, clipping not applied, a relative size).
  System::TRectF OverflowClipRect();

  // The viewBox's x, y, width and height (their values), read once while
  // the viewport draws.
  void DrawnViewBox(float& X, float& Y, float& W, float& H);

  // An svg element read with a width or height of 0: it draws nothing.
  bool FEmptyViewport = false;

private:
  friend class TSVGElement;

  // What the viewport reads of its lengths while it draws (its bounds and
  // its viewBox) is read once per drawing and kept until the drawing ends
  // or anything in its document changes; outside a drawing nothing is kept.
  // A length's unit factors are thus taken anew at every drawing.
  struct TDrawnView {
    int Depth = 0;                     // drawings of this viewport under way
    TSVGDocument* Document = nullptr;  // outermost document, whose changes count
    uint64_t Stamp = 0;
    bool HasBounds = false;
    bool BoundsSpecified = false;  // the viewBox's Specified the bounds were read with
    bool HasBox = false;
    System::TRectF Bounds;
    float BoxX = 0, BoxY = 0, BoxW = 0, BoxH = 0;
  };
  // Whether the kept values may be used (or stored): a drawing is under way
  // in a document; drops them when the document changed since.
  bool DrawnViewCurrent();
  // The viewBox rectangle (as TSVGViewBox::GetRect) from DrawnViewBox.
  System::TRectF DrawnViewBoxRect();

  TSVGPreserveAspectRatio* FAspectRatio = nullptr;  // owned
  System::TObjectPtr<TSVGViewBox> FViewBox;
  TDrawnView FDrawn;
  // The size of the rectangle the outermost svg was last drawn into (0 before
  // the first drawing).
  float FTargetWidth = 0, FTargetHeight = 0;
};

// The element types a symbol and a marker accept.
KX_SVG_API const TSVGElementTypes& SVGSymbolChildTypes();

// symbol: a viewport whose size mirrors its viewBox.
class KX_SVG_API TSVGSymbol : public TSVGCustomViewBox {
  KX_SVG_ELEMENT(TSVGSymbol, TSVGCustomViewBox, TSVGElementType::etSymbol)
public:
  using TSVGCustomViewBox::Draw;
  using TSVGCustomViewBox::ElementAtPos;
  using TSVGCustomViewBox::TSVGCustomViewBox;
  TSVGElementTypes ChildSVGTypes() const override { return SVGSymbolChildTypes(); }
  // A symbol without a size of its own measures as every viewport without
  // one: its content's bounds, kept in the viewBox unspecified (measuring
  // changes nothing a save writes; a use does not map such a symbol).
  // A symbol is drawn and hit only through a use element, never where it
  // stands.
  void Draw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect) override;
  TSVGGraphicElement* ElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TPointF& Pt,
                                   const System::TRectF& aRect, TSVGFindOptions Options) override;
  // The viewport's attributes, then x, y, width and height := the viewBox.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // The viewport's attributes, then x, y, width and height (each left out
  // at 0 under compact export).
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  void ReadViewBoxSpecified(System::TReader* Reader) override;
};

// switch: draws its first graphic child whose conditions pass.
class KX_SVG_API TSVGSwitch : public TSVGCustomGroup {
  KX_SVG_ELEMENT(TSVGSwitch, TSVGCustomGroup, TSVGElementType::etSwitch)
public:
  using TSVGCustomGroup::TSVGCustomGroup;
  TSVGElementTypes ChildSVGTypes() const override;
  // Draws the chosen child only (its own visibility is its Draw's).
  void DrawChildren(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect) override;
  // The chosen child only: what the switch does not draw is not found.
  TSVGGraphicElement* ChildrenAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TPointF& Pt,
                                    const System::TRectF& aRect, TSVGFindOptions Options) override;
  // Controls for the chosen child only.
  void GenerateChildControls(TSVGControl* Control, const System::TMatrix& Matrix, const System::TRectF& aRect,
                             const TSVGControlElementEvent& Callback) override;
  // The switch's own conditions (not its visibility).
  bool DoShouldDraw() override;

  // The first graphic child that passes its features, extensions and
  // languages; null when none does.
  TSVGGraphicElement* ChosenChild();
};

}  // namespace KX_SVG_NAMESPACE
