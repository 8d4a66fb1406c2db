// How both builds' panels run their OnGenerateControl handler (the
// components' own, not installed).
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

}  // namespace KX_SVG_NAMESPACE
