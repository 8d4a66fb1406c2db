/*
 * Gives the printer canvas a page bitmap that it owns and, on first use, one printer device
 * context over that bitmap, which becomes the canvas handle.
 */
#include "platform/vcl/Vcl.Printers.h"

#include "platform/gdiplus/GdiPlusFlat.h"

namespace Vcl {

TPrinterCanvas::TPrinterCanvas(int32_t PageWidth, int32_t PageHeight, int32_t PixelsPerInch)
    : FPage(System::New<TBitmap>(PageWidth, PageHeight)), FPixelsPerInch(PixelsPerInch) {}

TPrinterCanvas::~TPrinterCanvas() {
  // The context draws on the page's surface.
  if (FDC) {
    // The canvas lets go of the handle before the context is deleted, so it never holds a deleted
    // context.
    SetHandle(nullptr);
    Winapi::DeleteDC(FDC);
  }
  System::Free(FPage);
}

void TPrinterCanvas::CreateHandle() {
  if (!FDC) {
    auto* surface = static_cast<GdiPlus::GpBitmap*>(FPage->GetHandle());
    // If the page has no surface, no context is made and no handle is set.
    if (!surface) return;
    // The resolution is set before the context is created, so GDI+ graphics made from it report
    // the printer's resolution.
    GdiPlus::GdipBitmapSetResolution(surface, GdiPlus::REAL(FPixelsPerInch), GdiPlus::REAL(FPixelsPerInch));
    FDC = Winapi::CreatePrinterDC(surface);
  }
  SetHandle(FDC);
}

}  // namespace Vcl
