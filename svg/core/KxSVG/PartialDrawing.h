// Section of KxSVG.h: the drawing of a part of a document, before or after
// one element, by a component that takes over the document's drawing
// events while it lives.
#pragma once

#include "platform/rtl/System.Classes.Components.h"
#include "svg/core/KxSVG/Document.h"

namespace KX_SVG_NAMESPACE {

// What the wrapper makes of a drawing: nothing (the application's events
// back), the part before the element, the element alone, or the part after.
enum class TDrawEvent { deReset, deDrawBefore, deDraw, deDrawAfter };

// Takes over the document's OnShouldDraw, OnDrawing and OnDrawn while it
// lives (each handler calls the application's afterwards, OnShouldDraw's
// excepted) and stops a drawing early with System::EAbort. Freeing it gives
// the document its handlers back.
class KX_SVG_API TSVGDrawEventWrapper : public System::TComponent {
  KX_CLASS(TSVGDrawEventWrapper, System::TComponent)
public:
  TSVGDrawEventWrapper(System::TComponent* AOwner, bool IncludeElement, TSVGGraphicElement* Element,
                       TSVGDocument* Document, TDrawEvent DrawEvent);
  ~TSVGDrawEventWrapper() override;

  // Draw mode: the target and its content alone.
  virtual void DrawingElement(System::TObject* Sender, System::TMatrix Matrix, TSVGCanvas* Canvas, System::TRectF aRect,
                              bool& DoDraw);
  virtual void DrawnElement(System::TObject* Sender, System::TMatrix Matrix, TSVGCanvas* Canvas, System::TRectF aRect);
  // Notes a target that will not be drawn (no drawing event comes for it);
  // DoDraw stays as it is.
  virtual void ShouldDrawElement(System::TObject* Sender, bool& DoDraw);
  // Before mode: stops at the target (after it when it is included).
  virtual void DrawingBeforeElement(System::TObject* Sender, System::TMatrix Matrix, TSVGCanvas* Canvas,
                                    System::TRectF aRect, bool& DoDraw);
  virtual void DrawnBeforeElement(System::TObject* Sender, System::TMatrix Matrix, TSVGCanvas* Canvas,
                                  System::TRectF aRect);
  // After mode: draws nothing until the target is passed (from the target
  // on when it is included).
  virtual void DrawingAfterElement(System::TObject* Sender, System::TMatrix Matrix, TSVGCanvas* Canvas,
                                   System::TRectF aRect, bool& DoDraw);
  virtual void DrawnAfterElement(System::TObject* Sender, System::TMatrix Matrix, TSVGCanvas* Canvas,
                                 System::TRectF aRect);

  TDrawEvent GetDrawEvent() const { return FDrawEvent; }
  // Nothing when unchanged. Any mode but deReset keeps the document's three
  // handlers and puts the mode's own in their place; deReset puts the kept
  // ones back.
  void SetDrawEvent(TDrawEvent Value);

private:
  bool IsTarget(System::TObject* Sender) const { return Sender == static_cast<System::TObject*>(FElement); }
  void ChainDrawing(System::TObject* Sender, const System::TMatrix& Matrix, TSVGCanvas* Canvas,
                    const System::TRectF& aRect, bool& DoDraw);
  void ChainDrawn(System::TObject* Sender, const System::TMatrix& Matrix, TSVGCanvas* Canvas,
                  const System::TRectF& aRect);

  bool FIncludeElement;
  TSVGDrawingEvent FOldDrawn;
  TSVGDrawingQEvent FOldDrawing;
  bool FDoDrawAfter = false;
  TSVGGraphicElement* FElement;
  TSVGDocument* FDocument;
  TDrawEvent FDrawEvent = TDrawEvent::deReset;
  TSVGShouldDrawQEvent FOldShouldDraw;
  bool FFoundElement = false;
};

}  // namespace KX_SVG_NAMESPACE
