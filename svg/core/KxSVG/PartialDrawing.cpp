// The partial-drawing road: one element drawn where it stands, and the
// document drawn before or after one element through the event wrapper.
#include "svg/core/KxSVG/PartialDrawing.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/GraphicElement.h"

namespace KX_SVG_NAMESPACE {

using System::TMatrix;
using System::TObject;
using System::TRectF;

// ---------------------------------------------------------------------------
// TSVGDrawEventWrapper

TSVGDrawEventWrapper::TSVGDrawEventWrapper(System::TComponent* AOwner, bool IncludeElement, TSVGGraphicElement* Element,
                                           TSVGDocument* Document, TDrawEvent DrawEvent)
    : TComponent(AOwner), FIncludeElement(IncludeElement), FElement(Element), FDocument(Document) {
  // The constructor installs the mode's handlers at once, so the takeover lasts exactly as long as
  // the wrapper. FDrawEvent starts at deReset, so a wrapper built with deReset changes nothing and
  // keeps no handlers.
  SetDrawEvent(DrawEvent);
}

// Freeing goes through deReset, which puts the kept handlers back on the document. A wrapper that
// is already reset returns early in SetDrawEvent and leaves the document's handlers alone.
TSVGDrawEventWrapper::~TSVGDrawEventWrapper() { SetDrawEvent(TDrawEvent::deReset); }

void TSVGDrawEventWrapper::SetDrawEvent(TDrawEvent Value) {
  if (Value == FDrawEvent) return;
  FDrawEvent = Value;
  // Without a document, only the mode is recorded and no handler is touched.
  if (!FDocument) return;
  if (Value == TDrawEvent::deReset) {
    // The kept handlers are moved back and then cleared, so a later mode starts from the
    // document's handlers as they stand at that time.
    FDocument->SetOnDrawing(std::move(FOldDrawing));
    FDocument->SetOnDrawn(std::move(FOldDrawn));
    FDocument->SetOnShouldDraw(std::move(FOldShouldDraw));
    FOldDrawing = nullptr;
    FOldDrawn = nullptr;
    FOldShouldDraw = nullptr;
    return;
  }
  // Another mode over a taken-over set keeps the application's handlers.
  if (!FOldDrawing && !FOldDrawn && !FOldShouldDraw) {
    // The three handlers are kept only when none is held yet. Otherwise a second mode would keep
    // the wrapper's own lambdas and could never give the application's handlers back.
    FOldDrawing = FDocument->GetOnDrawing();
    FOldDrawn = FDocument->GetOnDrawn();
    FOldShouldDraw = FDocument->GetOnShouldDraw();
  }
  // The should-draw hook is the same in every mode; only the drawing and drawn pair depends on the
  // mode.
  FDocument->SetOnShouldDraw([this](TObject* Sender, bool& DoDraw) { ShouldDrawElement(Sender, DoDraw); });
  using TDrawing = void (TSVGDrawEventWrapper::*)(TObject*, TMatrix, TSVGCanvas*, TRectF, bool&);
  using TDrawn = void (TSVGDrawEventWrapper::*)(TObject*, TMatrix, TSVGCanvas*, TRectF);
  // deDraw keeps this default pair. deReset has already returned above, so only the before and
  // after modes replace it.
  TDrawing drawing = &TSVGDrawEventWrapper::DrawingElement;
  TDrawn drawn = &TSVGDrawEventWrapper::DrawnElement;
  if (Value == TDrawEvent::deDrawBefore) {
    drawing = &TSVGDrawEventWrapper::DrawingBeforeElement;
    drawn = &TSVGDrawEventWrapper::DrawnBeforeElement;
  } else if (Value == TDrawEvent::deDrawAfter) {
    drawing = &TSVGDrawEventWrapper::DrawingAfterElement;
    drawn = &TSVGDrawEventWrapper::DrawnAfterElement;
  }
  // Each lambda captures this and the chosen member pointer. They stay valid only while the
  // wrapper lives, which is why the destructor puts the kept handlers back.
  FDocument->SetOnDrawing([this, drawing](TObject* Sender, TMatrix Matrix, TSVGCanvas* Canvas, TRectF aRect,
                                          bool& DoDraw) { (this->*drawing)(Sender, Matrix, Canvas, aRect, DoDraw); });
  FDocument->SetOnDrawn([this, drawn](TObject* Sender, TMatrix Matrix, TSVGCanvas* Canvas, TRectF aRect) {
    (this->*drawn)(Sender, Matrix, Canvas, aRect);
  });
}

void TSVGDrawEventWrapper::ChainDrawing(TObject* Sender, const TMatrix& Matrix, TSVGCanvas* Canvas, const TRectF& aRect,
                                        bool& DoDraw) {
  // The application's handler runs after the wrapper has set DoDraw, so it sees the wrapper's
  // choice and may still change it.
  if (FOldDrawing) FOldDrawing(Sender, Matrix, Canvas, aRect, DoDraw);
}

void TSVGDrawEventWrapper::ChainDrawn(TObject* Sender, const TMatrix& Matrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  if (FOldDrawn) FOldDrawn(Sender, Matrix, Canvas, aRect);
}

// Example: the target reports DoDraw false, so FFoundElement becomes true. In Draw mode the next
// element's drawing event then throws, and in After mode every following element is drawn.
void TSVGDrawEventWrapper::ShouldDrawElement(TObject* Sender, bool& DoDraw) {
  // A target that will not be drawn sends no drawing event: the next
  // element visited stands in for it.
  if (IsTarget(Sender)) FFoundElement = !DoDraw;
}

void TSVGDrawEventWrapper::DrawingElement(TObject* Sender, TMatrix Matrix, TSVGCanvas* Canvas, TRectF aRect,
                                          bool& DoDraw) {
  // DoDraw stays false until the target's drawing event and is true from then on. The target's
  // drawn event ends the drawing, and a non-target event after a skipped target ends it as well.
  if (IsTarget(Sender))
    FDoDrawAfter = true;
  else if (FFoundElement)
    throw System::EAbort(System::SOperationAborted);
  DoDraw = FDoDrawAfter;
  ChainDrawing(Sender, Matrix, Canvas, aRect, DoDraw);
}

void TSVGDrawEventWrapper::DrawnElement(TObject* Sender, TMatrix Matrix, TSVGCanvas* Canvas, TRectF aRect) {
  // Aborting at the target's drawn event stops the drawing just after the target and whatever is
  // drawn between its two events.
  if (IsTarget(Sender)) throw System::EAbort(System::SOperationAborted);
  ChainDrawn(Sender, Matrix, Canvas, aRect);
}

void TSVGDrawEventWrapper::DrawingBeforeElement(TObject* Sender, TMatrix Matrix, TSVGCanvas* Canvas, TRectF aRect,
                                                bool& DoDraw) {
  // A target that is not included stops the drawing at its drawing event, so only the elements
  // before it are drawn. An included target stops at its drawn event. A skipped target stops at
  // the next element.
  if (FFoundElement || (IsTarget(Sender) && !FIncludeElement)) throw System::EAbort(System::SOperationAborted);
  ChainDrawing(Sender, Matrix, Canvas, aRect, DoDraw);
}

void TSVGDrawEventWrapper::DrawnBeforeElement(TObject* Sender, TMatrix Matrix, TSVGCanvas* Canvas, TRectF aRect) {
  if (FFoundElement || (IsTarget(Sender) && FIncludeElement)) throw System::EAbort(System::SOperationAborted);
  ChainDrawn(Sender, Matrix, Canvas, aRect);
}

void TSVGDrawEventWrapper::DrawingAfterElement(TObject* Sender, TMatrix Matrix, TSVGCanvas* Canvas, TRectF aRect,
                                               bool& DoDraw) {
  // DoDraw is false until the target is passed. An included target sets FDoDrawAfter in its
  // drawing event, so the target itself is drawn too. An excluded target sets it only at its drawn
  // event.
  DoDraw = FDoDrawAfter || FFoundElement;
  if (IsTarget(Sender) && FIncludeElement) {
    FDoDrawAfter = true;
    DoDraw = true;
  }
  ChainDrawing(Sender, Matrix, Canvas, aRect, DoDraw);
}

void TSVGDrawEventWrapper::DrawnAfterElement(TObject* Sender, TMatrix Matrix, TSVGCanvas* Canvas, TRectF aRect) {
  // A skipped target (FFoundElement) also opens the drawing, because it never sends a drawn event
  // of its own.
  if (IsTarget(Sender) || FFoundElement) FDoDrawAfter = true;
  ChainDrawn(Sender, Matrix, Canvas, aRect);
}

// ---------------------------------------------------------------------------
// The document's entries

void TSVGDocument::DrawElement(TSVGGraphicElement* Element, const TMatrix& aMatrix, TSVGCanvas* Canvas,
                               const TRectF& aRect) {
  // Draws the element directly, without a wrapper. Nothing is drawn for a null element, a document
  // that should not draw, or an element that is not visible.
  if (Element && ShouldDraw() && Element->GetVisible()) Element->DrawElement(aMatrix, Canvas, aRect);
}

void TSVGDocument::DrawElement(TSVGGraphicElement* Element, TSVGCanvas* Canvas, const TRectF& aRect) {
  // Without a matrix, the document's view matrix for aRect is used.
  DrawElement(Element, GetViewMatrix(aRect), Canvas, aRect);
}

void TSVGDocument::DrawBeforeElement(TSVGGraphicElement* Element, const TMatrix& aMatrix, TSVGCanvas* Canvas,
                                     const TRectF& aRect, bool IncludeElement) {
  // Nothing lies before the document itself, so leaving it out draws nothing.
  if (!ShouldDraw() || (Element == this && !IncludeElement)) return;
  // The wrapper has no owner, so only this pointer frees it. That happens on leaving the call,
  // even when Draw throws, which gives the document its handlers back.
  System::TObjectPtr<TSVGDrawEventWrapper> wrapper(
      System::New<TSVGDrawEventWrapper>(nullptr, IncludeElement, Element, this, TDrawEvent::deDrawBefore));
  try {
    // Only EAbort is swallowed; any other exception leaves the call.
    Draw(aMatrix, Canvas, aRect);
  } catch (const System::EAbort&) {
    // The wrapper's way of ending the drawing at the element.
  }
}

void TSVGDocument::DrawBeforeElement(TSVGGraphicElement* Element, TSVGCanvas* Canvas, const TRectF& aRect,
                                     bool IncludeElement) {
  DrawBeforeElement(Element, GetViewMatrix(aRect), Canvas, aRect, IncludeElement);
}

void TSVGDocument::DrawAfterElement(TSVGGraphicElement* Element, const TMatrix& aMatrix, TSVGCanvas* Canvas,
                                    const TRectF& aRect, bool IncludeElement) {
  // Nothing lies after the whole document, so leaving it out draws nothing.
  if (!ShouldDraw() || (Element == this && !IncludeElement)) return;
  System::TObjectPtr<TSVGDrawEventWrapper> wrapper(
      System::New<TSVGDrawEventWrapper>(nullptr, IncludeElement, Element, this, TDrawEvent::deDrawAfter));
  // The after-mode handlers only choose DoDraw and never throw EAbort themselves, so no catch is
  // placed here.
  Draw(aMatrix, Canvas, aRect);
}

void TSVGDocument::DrawAfterElement(TSVGGraphicElement* Element, TSVGCanvas* Canvas, const TRectF& aRect,
                                    bool IncludeElement) {
  DrawAfterElement(Element, GetViewMatrix(aRect), Canvas, aRect, IncludeElement);
}

}  // namespace KX_SVG_NAMESPACE
