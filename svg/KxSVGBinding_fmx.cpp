// The neutral drawing helpers of the FMX build: through the path model of
// KxFMXCommon and the FMX canvas, and through GDI+ where the FMX substitute
// has no operation of its own (widening, outline hit tests, text outlines and
// font metrics).
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusHelpers.h"
#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

using GdiPlus::Support::TGdipPtr;
using GdiPlus::Support::TPathPtr;
using System::String;
using System::TPointF;

namespace {

using TPenPtr = TGdipPtr<GdiPlus::GpPen, GdiPlus::GdipDeletePen>;
using TFamilyPtr = TGdipPtr<GdiPlus::GpFontFamily, GdiPlus::GdipDeleteFontFamily>;

// GDI+ point types: the kind in the low bits, the end of a closed figure in
// the high one.
constexpr GdiPlus::BYTE PathPointTypeStart = 0;
constexpr GdiPlus::BYTE PathPointTypeLine = 1;
constexpr GdiPlus::BYTE PathPointTypePathTypeMask = 0x07;
constexpr GdiPlus::BYTE PathPointTypeCloseSubpath = 0x80;

// GDI+ style flags of a font's styles (bold, italic, underline, strike-out
// in the same order).
GdiPlus::INT GdiPlusStyle(const Fmx::TFont& Font) { return GdiPlus::INT(Font.GetStyle().ToBits()); }

// Appends the figures of a native path to Path, in one change.
void AppendNativeFigures(GdiPlus::GpPath* Native, TSVGPath& Path) {
  GdiPlus::INT count = 0;
  if (GdiPlus::GdipGetPointCount(Native, &count) != GdiPlus::Ok || count <= 0) return;
  std::vector<GdiPlus::GpPointF> points(static_cast<std::size_t>(count));
  std::vector<GdiPlus::BYTE> types(static_cast<std::size_t>(count));
  if (GdiPlus::GdipGetPathPoints(Native, points.data(), count) != GdiPlus::Ok ||
      GdiPlus::GdipGetPathTypes(Native, types.data(), count) != GdiPlus::Ok)
    return;
  auto point = [&](std::size_t i) { return TPointF(points[i].X, points[i].Y); };
  Path.BeginUpdate();
  try {
    for (std::size_t i = 0; i < points.size(); ++i) {
      switch (types[i] & PathPointTypePathTypeMask) {
        case PathPointTypeStart:
          Path.MoveTo(point(i));
          break;
        case PathPointTypeLine:
          Path.LineTo(point(i));
          break;
        default:  // the three points of a Bézier
          if (i + 2 >= points.size()) {
            i = points.size();
            continue;
          }
          Path.CurveTo(point(i), point(i + 1), point(i + 2));
          i += 2;
          break;
      }
      if (types[i] & PathPointTypeCloseSubpath) Path.ClosePath();
    }
  } catch (...) {
    Path.EndUpdate();
    throw;
  }
  Path.EndUpdate();
}

// The pen that strokes with Pen's geometry; null when Pen paints nothing.
TPenPtr GeometryPen(const TSVGPenBase& Pen) {
  if (Pen.GetKind() == SVGBrushKindNone) return nullptr;
  return TPenPtr(Fmx::NewGeometryPen(Pen));
}

}  // namespace

void SVGFillPath(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) { Path->FillPath(Canvas, Opacity); }

void SVGStrokePath(TSVGCanvas* Canvas, TSVGPath* Path, float Opacity) { Path->DrawPath(Canvas, Opacity); }

void SVGWidenPath(TSVGPath* Path, TSVGPenBase* Pen, float Flatness) {
  TPenPtr pen = GeometryPen(*Pen);
  TPathPtr native(Fmx::NewGpPath(*Path));
  Path->BeginUpdate();
  try {
    Path->Clear();
    if (pen && native && GdiPlus::GdipWidenPath(native.get(), pen.get(), nullptr, Flatness) == GdiPlus::Ok)
      AppendNativeFigures(native.get(), *Path);
  } catch (...) {
    Path->EndUpdate();
    throw;
  }
  Path->EndUpdate();
}

void SVGTextToPath(TSVGPath* Path, const String& Text, const TPointF& Origin, TSVGFontBase* Font) {
  if (Text.empty()) return;
  TFamilyPtr family(Fmx::NewGpFontFamily(*Font));
  TPathPtr native = GdiPlus::Support::NewPath();
  const auto format = GdiPlus::Support::NewTypographicFormat();
  if (!family || !native) return;
  // An empty layout rectangle sets no bounds: the text stays on one line.
  const GdiPlus::GpRectF layout{Origin.X, Origin.Y, 0, 0};
  if (GdiPlus::GdipAddPathString(native.get(), Text.c_str(), GdiPlus::INT(Text.size()), family.get(),
                                 GdiPlusStyle(*Font), Font->GetSize(), &layout, format.get()) != GdiPlus::Ok)
    return;
  AppendNativeFigures(native.get(), *Path);
}

float SVGFontAscent(TSVGFontBase* Font) {
  TFamilyPtr family(Fmx::NewGpFontFamily(*Font));
  if (!family) return 0;
  GdiPlus::UINT16 ascent = 0, em = 0;
  const GdiPlus::INT style = GdiPlusStyle(*Font);
  if (GdiPlus::GdipGetCellAscent(family.get(), style, &ascent) != GdiPlus::Ok ||
      GdiPlus::GdipGetEmHeight(family.get(), style, &em) != GdiPlus::Ok || em == 0)
    return 0;
  return Font->GetSize() * float(ascent) / float(em);
}

bool SVGIsPointOnStroke(TSVGPath* Path, TSVGPenBase* Pen, const TPointF& P) {
  TPenPtr pen = GeometryPen(*Pen);
  TPathPtr native(Fmx::NewGpPath(*Path));
  if (!pen || !native) return false;
  GdiPlus::BOOL result = 0;
  return GdiPlus::GdipIsOutlineVisiblePathPoint(native.get(), P.X, P.Y, pen.get(), nullptr, &result) == GdiPlus::Ok &&
         result != 0;
}

}  // namespace KX_SVG_NAMESPACE
