// The neutral drawing helpers of the FMX build: through the path model of
// KxFMXCommon and the FMX canvas, and through GDI+ where the FMX substitute
// has no operation of its own (widening, outline hit tests, text outlines and
// font metrics).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusHelpers.h"
#include "platform/rtl/System.Scopes.h"
#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

using GdiPlus::Support::TGdipPtr;
using GdiPlus::Support::TPathPtr;
using System::String;
using System::TMatrix;
using System::TPointF;
using System::TRectF;

namespace {

using TPenPtr = TGdipPtr<GdiPlus::GpPen, GdiPlus::GdipDeletePen>;
using TFamilyPtr = TGdipPtr<GdiPlus::GpFontFamily, GdiPlus::GdipDeleteFontFamily>;

// GDI+ point types: the kind in the low bits, the end of a closed figure in
// the high one.
constexpr GdiPlus::BYTE PathPointTypeStart = 0;
constexpr GdiPlus::BYTE PathPointTypeLine = 1;
// The mask keeps the kind bits. A start (0) begins a figure and a line (1) adds a segment. Any
// other kind is read as the first of three Bézier points.
constexpr GdiPlus::BYTE PathPointTypePathTypeMask = 0x07;
// This flag is set on the last point of a closed figure. AppendNativeFigures closes the figure
// right after adding that point.
constexpr GdiPlus::BYTE PathPointTypeCloseSubpath = 0x80;

// GDI+ style flags of a font's styles (bold, italic, underline, strike-out
// in the same order).
GdiPlus::INT GdiPlusStyle(const Fmx::TFont& Font) { return GdiPlus::INT(Font.GetStyle().ToBits()); }

// Appends the figures of a native path to Path, in one change.
void AppendNativeFigures(GdiPlus::GpPath* Native, TSVGPath& Path) {
  GdiPlus::INT count = 0;
  // A failed query or a path with no points leaves Path as it was.
  if (GdiPlus::GdipGetPointCount(Native, &count) != GdiPlus::Ok || count <= 0) return;
  std::vector<GdiPlus::GpPointF> points(static_cast<std::size_t>(count));
  std::vector<GdiPlus::BYTE> types(static_cast<std::size_t>(count));
  if (GdiPlus::GdipGetPathPoints(Native, points.data(), count) != GdiPlus::Ok ||
      GdiPlus::GdipGetPathTypes(Native, types.data(), count) != GdiPlus::Ok)
    return;
  auto point = [&](std::size_t i) { return TPointF(points[i].X, points[i].Y); };
  // The scope gathers all the moves, lines, curves and closes into one change of Path, which ends
  // at update.End().
  System::TUpdateScope update(&Path);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // For example, a closed triangle comes as types 0, 1, 1|0x80 and becomes MoveTo, LineTo,
    // LineTo, ClosePath.
    switch (types[i] & PathPointTypePathTypeMask) {
      case PathPointTypeStart:
        Path.MoveTo(point(i));
        break;
      case PathPointTypeLine:
        Path.LineTo(point(i));
        break;
      default:  // the three points of a Bézier
        // A curve needs points i, i+1 and i+2. With 5 points and a curve at i = 3, i + 2 = 5 is
        // not below 5, so the loop stops. The continue skips the close test, which would otherwise
        // read types[5].
        if (i + 2 >= points.size()) {
          i = points.size();
          continue;
        }
        Path.CurveTo(point(i), point(i + 1), point(i + 2));
        // This leaves i on the curve's end point, so the close test below reads that point's flag.
        i += 2;
        break;
    }
    if (types[i] & PathPointTypeCloseSubpath) Path.ClosePath();
  }
  update.End();
}

// The pen that strokes with Pen's geometry; null when Pen paints nothing.
TPenPtr GeometryPen(const TSVGPenBase& Pen) {
  // A null pen makes SVGWidenPath leave Path empty and SVGIsPointOnStroke answer false.
  if (Pen.GetKind() == SVGBrushKindNone) return nullptr;
  return TPenPtr(Fmx::NewGeometryPen(Pen));
}

}  // namespace

// The path model fills itself on the canvas with the canvas's fill and its own fill mode.
void SVGFillPath(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) { Path->FillPath(Canvas, Opacity); }

void SVGFillShapePath(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) {
  try {
    SVGFillPath(Canvas, Path, Opacity);
  } catch (const Fmx::EInvalidCallingConditions&) {
    // Only EInvalidCallingConditions is caught. For a fill that is not a gradient, or a gradient
    // with no points, it returns without painting.
    Fmx::TBrush* fill = Canvas->GetFill();
    if (fill->GetKind() != Fmx::TBrushKind::Gradient) return;
    const std::vector<Fmx::TGradientPoint>& points = fill->GetGradient()->GetPoints();
    if (points.empty()) return;
    const Fmx::TAlphaColor first = points.front().Color;
    // This changes the canvas's own brush, and it stays solid after the call. The second fill is
    // not guarded, so its failure passes on.
    fill->SetKind(Fmx::TBrushKind::Solid);
    fill->SetColor(first);
    SVGFillPath(Canvas, Path, Opacity);
  }
}

void SVGStrokePath(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) { Path->DrawPath(Canvas, Opacity); }

void SVGWidenPath(TSVGPath* Path, TSVGPenBase* Pen, float Flatness) {
  TPenPtr pen = GeometryPen(*Pen);
  // The native copy is made before Path is cleared below, because the widening works on that copy.
  TPathPtr native(Fmx::NewGpPath(*Path));
  System::TUpdateScope update(Path);
  Path->Clear();
  // If the pen, the copy or the widening fails, Path stays cleared. The nullptr matrix widens in
  // path coordinates.
  if (pen && native && GdiPlus::GdipWidenPath(native.get(), pen.get(), nullptr, Flatness) == GdiPlus::Ok)
    AppendNativeFigures(native.get(), *Path);
  update.End();
}

void SVGTextToPath(TSVGPath* Path, const String& Text, const TPointF& Origin, TSVGFontBase* Font) {
  if (Text.empty()) return;
  TFamilyPtr family(Fmx::NewGpFontFamily(*Font));
  TPathPtr native = GdiPlus::Support::NewPath();
  const auto format = GdiPlus::Support::NewTypographicFormat();
  // If the family or the path cannot be made, nothing is added.
  if (!family || !native) return;
  // An empty layout rectangle sets no bounds: the text stays on one line.
  const GdiPlus::GpRectF layout{Origin.X, Origin.Y - GdiPlus::Support::AddPathStringLift(SVGFontAscent(Font)), 0, 0};
  if (GdiPlus::GdipAddPathString(native.get(), Text.c_str(), GdiPlus::INT(Text.size()), family.get(),
                                 GdiPlusStyle(*Font), Font->GetSize(), &layout, format.get()) != GdiPlus::Ok)
    return;
  // The glyph figures are added after Path's existing ones.
  AppendNativeFigures(native.get(), *Path);
}

float SVGFontAscent(TSVGFontBase* Font) {
  TFamilyPtr family(Fmx::NewGpFontFamily(*Font));
  if (!family) return 0;
  GdiPlus::UINT16 ascent = 0, em = 0;
  const GdiPlus::INT style = GdiPlusStyle(*Font);
  // A failed query or an em height of 0 gives 0 and avoids dividing by zero.
  if (GdiPlus::GdipGetCellAscent(family.get(), style, &ascent) != GdiPlus::Ok ||
      GdiPlus::GdipGetEmHeight(family.get(), style, &em) != GdiPlus::Ok || em == 0)
    return 0;
  // For example, size 16, cell ascent 1500 and em 2000 give 16 * 1500 / 2000 = 12 pixels.
  return Font->GetSize() * float(ascent) / float(em);
}

bool SVGIsPointOnStroke(TSVGPath* Path, TSVGPenBase* Pen, const TPointF& P) {
  TPenPtr pen = GeometryPen(*Pen);
  TPathPtr native(Fmx::NewGpPath(*Path));
  if (!pen || !native) return false;
  GdiPlus::BOOL result = 0;
  // With no graphics passed, P is tested against the outline in path coordinates.
  return GdiPlus::GdipIsOutlineVisiblePathPoint(native.get(), P.X, P.Y, pen.get(), nullptr, &result) == GdiPlus::Ok &&
         result != 0;
}

TRectF SVGCanvasBounds(TSVGCanvas* Canvas) {
  // The rectangle runs from (0, 0) to the canvas's width and height.
  return TRectF(0, 0, float(Canvas->GetWidth()), float(Canvas->GetHeight()));
}

TSVGBitmap* SVGNewBitmap(int32_t Width, int32_t Height, const uint32_t* Pixels) {
  // Each side is at least 1, so a size of 0 or below still yields a 1 × 1 bitmap.
  System::TObjectPtr<TSVGBitmap> bitmap(System::New<TSVGBitmap>(std::max(Width, 1), std::max(Height, 1)));
  if (!Pixels || Width <= 0 || Height <= 0) return bitmap.release();
  Fmx::TBitmapData data;
  // If mapping fails, the bitmap is returned as created, without the pixels.
  if (bitmap->Map(Fmx::TMapAccess::Write, data)) {
    for (int32_t y = 0; y < data.Height; ++y)
      for (int32_t x = 0; x < data.Width; ++x) data.SetPixel(x, y, Pixels[std::size_t(y) * std::size_t(Width) + x]);
    bitmap->Unmap(data);
  }
  return bitmap.release();
}

TSVGBitmap* SVGNewBitmapOver(int32_t Width, int32_t Height, uint32_t* Pixels) {
  // This build copies Pixels as SVGNewBitmap does, so the buffer is neither converted nor kept.
  return SVGNewBitmap(Width, Height, Pixels);
}

void SVGScaleBitmapAlpha(TSVGBitmap* Bitmap, float Opacity) {
  if (Opacity >= 1) return;
  // The scale runs from 0 to 256. For example, an opacity of 0.5 gives 128.
  const uint32_t scale = uint32_t(std::lround(std::clamp(Opacity, 0.0f, 1.0f) * 256));
  Fmx::TBitmapData data;
  // If mapping fails, the bitmap stays unchanged.
  if (!Bitmap->Map(Fmx::TMapAccess::ReadWrite, data)) return;
  // Premultiplied: every channel scales with the alpha.
  for (int32_t y = 0; y < data.Height; ++y) {
    auto* row = static_cast<uint32_t*>(data.GetScanline(y));
    for (int32_t x = 0; x < data.Width; ++x) {
      const uint32_t p = row[x];
      // With scale 128, a channel of 200 becomes 200 * 128 >> 8 = 100. Alpha and colour shrink
      // alike.
      row[x] = (((p >> 24) * scale >> 8) << 24) | ((((p >> 16) & 0xFF) * scale >> 8) << 16) |
               ((((p >> 8) & 0xFF) * scale >> 8) << 8) | ((p & 0xFF) * scale >> 8);
    }
  }
  Bitmap->Unmap(data);
}

void SVGFillPathWithImage(TSVGCanvas* Canvas, TSVGPath* Path, TSVGBitmap* Image, const TMatrix& ImageToDevice) {
  // The local brush leaves the canvas's fill untouched. Opacity 1 paints the image at full
  // strength.
  Fmx::TBrush brush(Fmx::TBrushKind::Bitmap, 0);
  brush.GetBitmap()->SetBitmap(Image);
  brush.GetBitmap()->SetMatrix(ImageToDevice);
  Canvas->FillPath(Path, 1, brush);
}

void SVGStrokePathWithImage(TSVGCanvas* Canvas, TSVGPath* Path, TSVGBitmap* Image, const TMatrix& ImageToDevice) {
  // A canvas stroke of kind none draws nothing.
  if (Canvas->GetStroke()->GetKind() == SVGBrushKindNone) return;
  Fmx::TStrokeBrush stroke(Fmx::TBrushKind::Bitmap, 0);
  // Assign takes the canvas stroke's settings, its kind among them, so the kind is set to Bitmap
  // again after it.
  stroke.Assign(Canvas->GetStroke());
  stroke.SetKind(Fmx::TBrushKind::Bitmap);
  stroke.GetBitmap()->SetBitmap(Image);
  stroke.GetBitmap()->SetMatrix(ImageToDevice);
  Canvas->DrawPath(Path, 1, stroke);
}

}  // namespace KX_SVG_NAMESPACE
