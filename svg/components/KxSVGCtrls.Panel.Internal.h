// What both builds' panels share (the components' own, not installed): the
// fitting of their root into the panel, the clamping of ScaleOriginal,
// joining a document component's viewers, and how the OnGenerateControl
// handler is run.
//
// The element tree hands each control to the handler while it is still
// filling that control: after the handler it generates the control's
// children into it. A handler may free the control it is handed, or the
// panel. Both panels keep one rule for it: the generation stops at once.
// The controls made so far stay (less the freed one); when the panel is gone
// nothing of it is touched afterwards. An exception the handler raises
// passes on as it did.
#pragma once

#include <functional>

#include "platform/rtl/System.Classes.h"
#include "svg/KxSVGBinding.h"
#include "svg/components/KxSVGCtrls.Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/types/KxSVGUtils.Images.h"

namespace KX_SVG_NAMESPACE {

// Raised by TSVGGenerationWatch::Call to leave the element tree's
// generation; only the panel that runs the generation catches it (it is no
// std::exception, so nothing on the way takes it for an error).
struct TSVGGenerationStopped {};

// One generation's watch over its panel and over the control being handed.
class TSVGGenerationWatch {
public:
  explicit TSVGGenerationWatch(System::TComponent* Panel);
  ~TSVGGenerationWatch();
  TSVGGenerationWatch(const TSVGGenerationWatch&) = delete;
  TSVGGenerationWatch& operator=(const TSVGGenerationWatch&) = delete;

  // Runs Handler with Control watched. When the handler returns having
  // freed Control or the panel, raises TSVGGenerationStopped.
  void Call(System::TComponent* Control, const std::function<void()>& Handler);
  // True once the panel has been freed: the panel's code that runs after
  // the generation returns at once.
  bool PanelFreed() const;

private:
  class TListener;
  TListener* FListener;
};

// Leaves Old's viewers (unless Old is being freed) and joins New's; either
// may be null.
void SwitchViewerDocument(ISVGViewer* Viewer, TKxCustomSVGDocument* Old, TKxCustomSVGDocument* New);

// A panel's ScaleOriginal: clamped to [0.01, 100], not a number gives 0.01.
float ClampScaleOriginal(float Value);

// Fits Root into Rect by the wrap mode and scale: Rect keeps its top left
// and takes the scaled size; the matrix that maps the root into it is
// returned (a document maps its own viewport).
System::TMatrix FitPanelRoot(TSVGGraphicElement* Root, System::TRectF& Rect, TSVGImageWrapMode WrapMode,
                             float ScaleOriginal);

// Generates Root's controls into Panel at M in Rect; Callback runs the
// handler through Watch.Call. False when the handler freed the panel: its
// caller then touches nothing of the panel.
bool GeneratePanelControls(TSVGGraphicElement* Root, TSVGControl* Panel, const System::TMatrix& M,
                           const System::TRectF& Rect, TSVGGenerationWatch& Watch,
                           const TSVGControlElementEvent& Callback);

}  // namespace KX_SVG_NAMESPACE
