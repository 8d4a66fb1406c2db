// Printing without a printer: a canvas on a page that stands for a printed
// one.
#pragma once

#include <cstdint>

#include "platform/vcl/KxPlatformVclExport.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace Vcl {

// A canvas on a page of PageWidth x PageHeight device pixels at the printer's
// resolution: its device context answers DT_RASPRINTER to
// GetDeviceCaps(TECHNOLOGY), and GDI+ graphics made from it report the
// printer's resolution. The page is a transparent bitmap that the canvas owns.
// Coordinates stay device pixels: the page unit of a real printer's GDI+
// graphics (hundredths of an inch) is not imitated.
class KX_VCL_API TPrinterCanvas : public TCanvas {
  KX_CLASS(TPrinterCanvas, TCanvas)
public:
  TPrinterCanvas(int32_t PageWidth, int32_t PageHeight, int32_t PixelsPerInch = 600);
  ~TPrinterCanvas() override;

  // The printed pixels.
  const TBitmap* GetPage() const { return FPage; }

protected:
  void CreateHandle() override;

private:
  TBitmap* FPage;
  int32_t FPixelsPerInch;
  Winapi::HDC FDC = nullptr;
};

}  // namespace Vcl
