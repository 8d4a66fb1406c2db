// Printer device contexts: GDI+ graphics on images that stand for printed
// pages, told apart from display contexts by a table of the live ones.
#include "platform/win/Winapi.Windows.h"

#include <mutex>
#include <unordered_set>

#include "platform/gdiplus/GdiPlusFlat.h"

namespace Winapi {

namespace {

struct TPrinterContexts {
  std::mutex Lock;
  std::unordered_set<HDC> Live;
};

TPrinterContexts& PrinterContexts() {
  static TPrinterContexts contexts;
  return contexts;
}

}  // namespace

HDC CreatePrinterDC(GdiPlus::GpImage* Page) {
  GdiPlus::GpGraphics* graphics = nullptr;
  if (!Page || GdiPlus::GdipGetImageGraphicsContext(Page, &graphics) != GdiPlus::Ok || !graphics) return nullptr;
  TPrinterContexts& contexts = PrinterContexts();
  std::lock_guard<std::mutex> hold(contexts.Lock);
  contexts.Live.insert(graphics);
  return graphics;
}

BOOL DeleteDC(HDC DC) {
  TPrinterContexts& contexts = PrinterContexts();
  {
    std::lock_guard<std::mutex> hold(contexts.Lock);
    if (contexts.Live.erase(DC) == 0) return 0;
  }
  GdiPlus::GdipDeleteGraphics(GraphicsOfDC(DC));
  return 1;
}

int GetDeviceCaps(HDC DC, int Index) {
  if (Index != TECHNOLOGY) return 0;
  TPrinterContexts& contexts = PrinterContexts();
  std::lock_guard<std::mutex> hold(contexts.Lock);
  return contexts.Live.count(DC) ? DT_RASPRINTER : DT_RASDISPLAY;
}

}  // namespace Winapi
