// kxdraw: draws a figure with the graphics layer into a PNG file.
//
//   kxdraw OUT.png [--width W] [--height H]
//
// The figure is SVG path data read by the path model, filled with a linear
// gradient and stroked through the graphics layer's canvas, on white.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/KxVclCommon/KxGraphics.h"
#include "graphics/KxGdiPlusGraphics.h"

using namespace Kx;
using namespace System;

namespace {

// A heart and a star, in a 100 x 100 box.
constexpr char16_t kFigure[] =
    u"M50 88 C20 68 5 50 5 32 A22 22 0 0 1 50 22 A22 22 0 0 1 95 32 C95 50 80 68 50 88Z "
    u"M50 30l6 14h15l-12 9 5 15-14-9-14 9 5-15-12-9h15z";

void Draw(const std::string& outFile, int width, int height) {
  auto* bitmap = New<TKxGPBitmap>(uint32_t(width), uint32_t(height), TKxGPPixelFormat::pf32bppARGB);
  try {
    TKxGPCanvas* canvas = bitmap->GetCanvas();
    canvas->SetSmoothingMode(TKxGPSmoothingMode::smAntiAlias);
    canvas->Clear(0xFFFFFFFF);

    // The 100 x 100 design fitted into the picture with a margin, aspect kept.
    TRectF target(0, 0, float(width), float(height));
    KxInflateRect(target, -width * 0.05f, -height * 0.05f);
    TRectF box(0, 0, 100, 100);
    FitRect(box, target, false);
    TKxPathData figure;
    figure.SetPathString(kFigure);
    figure.ApplyMatrix(KxMatrixMultiply(CreateScaleKxMatrix(box.Width() / 100, box.Height() / 100),
                                        CreateTranslateKxMatrix(box.Left, box.Top)));

    TKxGPBrush* fill = canvas->GetBrush();
    fill->SetKind(TKxGPBrushKind::bkGradient);
    fill->GetGradient()->SetColor(0xFFE8384F);
    fill->GetGradient()->SetColor1(0xFFFDA543);
    fill->GetGradient()->GetStopPosition()->SetPoint(TPointF(1, 1));
    canvas->FillPath(&figure, 1.0f);

    TKxGPPen* stroke = canvas->GetPen();
    stroke->SetColor(0xFF40202A);
    stroke->SetThickness(std::max(1.0f, box.Width() / 100));
    stroke->SetJoin(TKxGPStrokeJoin::sjRound);
    canvas->DrawPath(&figure, 1.0f);
  } catch (...) {
    Free(bitmap);
    throw;
  }
  bitmap->SaveToFile(UTF8ToString(outFile));
  Free(bitmap);
}

int Usage() {
  std::fprintf(stderr, "usage: kxdraw OUT.png [--width W] [--height H]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  int width = 256, height = 256;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--width" || a == "--height") && i + 1 < argc) {
      int v = std::atoi(argv[++i]);
      if (v <= 0 || v > 16384) return Usage();
      (a == "--width" ? width : height) = v;
    } else if (!a.empty() && a[0] != '-' && out.empty()) {
      out = a;
    } else {
      return Usage();
    }
  }
  if (out.empty()) return Usage();
  try {
    Draw(out, width, height);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kxdraw: %s\n", e.what());
    return 1;
  }
  std::printf("%s: %d x %d\n", out.c_str(), width, height);
  return 0;
}
