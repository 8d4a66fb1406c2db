// kxdraw: draws a figure with the graphics layer into a PNG file.
//
//   kxdraw OUT.png [--width W] [--height H]
//
// The figure is SVG path data read by the path model, filled with a linear
// gradient and stroked, on a white background.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/KxGraphics.h"
#include "graphics/KxGdiPlusGraphicsTypes.h"
#include "platform/gdiplus/GdiPlusFlat.h"

using namespace Kx;
using namespace System;
using namespace GdiPlus;

namespace {

// A heart and a star, in a 100 x 100 box.
constexpr char16_t kFigure[] =
    u"M50 88 C20 68 5 50 5 32 A22 22 0 0 1 50 22 A22 22 0 0 1 95 32 C95 50 80 68 50 88Z "
    u"M50 30l6 14h15l-12 9 5 15-14-9-14 9 5-15-12-9h15z";

// Deletes a GDI+ object when the scope ends.
template <class T, GpStatus (*Delete)(T*)>
struct Owned {
  T* p = nullptr;
  ~Owned() {
    if (p) Delete(p);
  }
};

// Builds a GDI+ path from path data: moves start figures, closes close them.
GpPath* ToGpPath(const TKxPathData& data) {
  GpPath* path = nullptr;
  GDIPCheck(GdipCreatePath(0 /* alternate */, &path));
  TPointF current;
  for (int32_t i = 0; i < data.GetCount(); ++i) {
    const TKxPathPoint p = data.GetPoint(i);
    switch (p.Kind) {
      case TKxPathPointKind::kpkMoveTo:
        GDIPCheck(GdipStartPathFigure(path));
        current = p.Point;
        break;
      case TKxPathPointKind::kpkLineTo:
        GDIPCheck(GdipAddPathLine(path, current.X, current.Y, p.Point.X, p.Point.Y));
        current = p.Point;
        break;
      case TKxPathPointKind::kpkCurveTo: {
        const TPointF c1 = p.Point, c2 = data.GetPoint(i + 1).Point, end = data.GetPoint(i + 2).Point;
        GDIPCheck(GdipAddPathBezier(path, current.X, current.Y, c1.X, c1.Y, c2.X, c2.Y, end.X, end.Y));
        current = end;
        i += 2;
        break;
      }
      case TKxPathPointKind::kpkClose:
        GDIPCheck(GdipClosePathFigure(path));
        current = p.Point;
        break;
    }
  }
  return path;
}

CLSID EncoderFor(const String& mimeType) {
  UINT count = 0, size = 0;
  GDIPCheck(GdipGetImageEncodersSize(&count, &size));
  std::vector<uint8_t> buffer(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  GDIPCheck(GdipGetImageEncoders(count, size, codecs));
  for (UINT i = 0; i < count; ++i)
    if (TKxGPImageCodecInfo(codecs[i]).MimeType == mimeType) return codecs[i].Clsid;
  throw EGDIPException(u"No encoder for " + mimeType);
}

void Draw(const std::string& outFile, int width, int height) {
  Owned<GpImage, GdipDisposeImage> bitmap;
  GpBitmap* bmp = nullptr;
  GDIPCheck(GdipCreateBitmapFromScan0(width, height, 0, TKxGPPixelFormatRec(TKxGPPixelFormat::pf32bppARGB).PixelFormat,
                                      nullptr, &bmp));
  bitmap.p = reinterpret_cast<GpImage*>(bmp);
  Owned<GpGraphics, GdipDeleteGraphics> graphics;
  GDIPCheck(GdipGetImageGraphicsContext(bitmap.p, &graphics.p));
  GDIPCheck(GdipSetSmoothingMode(graphics.p, 4 /* anti-alias */));
  GDIPCheck(GdipGraphicsClear(graphics.p, 0xFFFFFFFF));

  TKxPathData figure;
  figure.SetPathString(kFigure);
  // Fit the 100 x 100 design into the picture with a margin, keeping its aspect.
  TRectF target(0, 0, float(width), float(height));
  KxInflateRect(target, -width * 0.05f, -height * 0.05f);
  TRectF box(0, 0, 100, 100);
  FitRect(box, target, false);
  figure.ApplyMatrix(KxMatrixMultiply(CreateScaleKxMatrix(box.Width() / 100, box.Height() / 100),
                                      CreateTranslateKxMatrix(box.Left, box.Top)));

  Owned<GpPath, GdipDeletePath> path;
  path.p = ToGpPath(figure);
  const GpPointF from{box.Left, box.Top}, to{box.Right, box.Bottom};
  Owned<GpBrush, GdipDeleteBrush> brush;
  GpLineGradient* gradient = nullptr;
  GDIPCheck(GdipCreateLineBrush(&from, &to, 0xFFE8384F, 0xFFFDA543, 0 /* tile; the box bounds the gradient */, &gradient));
  brush.p = reinterpret_cast<GpBrush*>(gradient);
  GDIPCheck(GdipFillPath(graphics.p, brush.p, path.p));
  Owned<GpPen, GdipDeletePen> pen;
  GDIPCheck(GdipCreatePen1(0xFF40202A, std::max(1.0f, box.Width() / 100), 2 /* pixel */, &pen.p));
  GDIPCheck(GdipDrawPath(graphics.p, pen.p, path.p));

  const CLSID png = EncoderFor(u"image/png");
  GDIPCheck(GdipSaveImageToFile(bitmap.p, UTF8ToString(outFile).c_str(), &png, nullptr));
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
