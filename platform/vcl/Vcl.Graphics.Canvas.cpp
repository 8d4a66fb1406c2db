// TCanvas: the drawing protocol of a device context, carried out with GDI+.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusHelpers.h"
#include "platform/vcl/Vcl.Consts.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace Vcl {

using namespace GdiPlus;
using namespace GdiPlus::Support;
using System::String;
using System::TPoint;
using System::TRect;
using System::TSize;

namespace {

// GDI excludes a shape's right and bottom edges; GDI+ outlines include them.
struct TBox {
  // Holds the position and the outline width and height as GDI+ takes them.
  float X, Y, Width, Height;
};
TBox ShapeBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const int32_t left = std::min(X1, X2), top = std::min(Y1, Y2);
  // For example, (10, 10, 20, 15) gives a box at (10, 10) of 9 x 4, whose outline covers pixels
  // 10..19 by 10..14. Swapped corners give the same box.
  return {float(left), float(top), float(std::abs(X2 - X1) - 1), float(std::abs(Y2 - Y1) - 1)};
}

// GDI+ angles grow clockwise on the screen; GDI's arcs run counter-clockwise
// from the ray through (X3, Y3) to the ray through (X4, Y4), all the way round
// when the two rays coincide.
struct TArcAngles {
  float Start, Sweep;
};
TArcAngles ArcAngles(const TBox& box, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) {
  const double cx = box.X + box.Width / 2, cy = box.Y + box.Height / 2;
  // With y growing downward, atan2 gives angles that grow clockwise on screen, which is the GDI+
  // sense.
  const double start = std::atan2(Y3 - cy, X3 - cx) * 180 / std::numbers::pi;
  const double end = std::atan2(Y4 - cy, X4 - cx) * 180 / std::numbers::pi;
  // Negative sweeps run counter-clockwise, and the result lies in [-360, 0). For example, start 0
  // (right) and end -90 (up) give -90, a quarter turn. Equal angles give -360, the full ellipse.
  double sweep = end - start;
  while (sweep >= 0) sweep -= 360;
  while (sweep < -360) sweep += 360;
  return {float(start), float(sweep)};
}

// The point of the ellipse in box on the ray at Angle degrees (GDI+ sense).
GpPointF EllipsePoint(const TBox& box, float Angle) {
  const double a = box.Width / 2.0, b = box.Height / 2.0;
  const double t = Angle * std::numbers::pi / 180;
  const double c = std::cos(t), s = std::sin(t);
  const double denominator = std::hypot(b * c, a * s);
  // Polar form of the ellipse about its centre. If either semi-axis is zero, r is 0 and the centre
  // is returned. For example, a 100 x 50 box at 90 degrees gives r = 50 * 25 / 50 = 25, the point
  // (50, 50).
  const double r = denominator == 0 ? 0 : a * b / denominator;
  return {float(box.X + a + r * c), float(box.Y + b + r * s)};
}

// Fills whole pixels: the integer rectangle (X, Y, Width, Height).
void FillRectangle(GpGraphics* Graphics, GpBrush* Brush, int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  // Fills are not shrunk like outlines: a fill of width w covers exactly w pixels.
  GdipFillRectangle(Graphics, Brush, float(X), float(Y), float(Width), float(Height));
}

enum TArcFigure : int { afArc, afChord, afPie };

INT HatchStyle(TBrushStyle Style) {
  // GDI+ numbers its first six hatches in the order of the VCL styles from bsHorizontal.
  return INT(Style) - INT(TBrushStyle::bsHorizontal);
}

INT DashStyle(TPenStyle Style) {
  switch (Style) {
    case TPenStyle::psDash:
      return DashStyleDash;
    case TPenStyle::psDot:
    // psAlternate is drawn as dots.
    case TPenStyle::psAlternate:
      return DashStyleDot;
    case TPenStyle::psDashDot:
      return DashStyleDashDot;
    case TPenStyle::psDashDotDot:
      return DashStyleDashDotDot;
    default:
      // Any other style draws solid.
      return DashStyleSolid;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Life and state

TCanvas::TCanvas() {
  // The canvas owns the brush, pen and font and frees them in its destructor.
  FBrush = System::New<TBrush>();
  FPen = System::New<TPen>();
  FFont = System::New<TFont>();
  // A change drops the GDI+ object, which the next drawing call makes anew.
  FBrush->SetOnChange([this](System::TObject*) { FreeBrush(); });
  FPen->SetOnChange([this](System::TObject*) { FreePen(); });
  FFont->SetOnChange([this](System::TObject*) { FreeFont(); });
}

TCanvas::~TCanvas() {
  // The GDI+ objects are deleted before the brush, pen and font they were made from.
  FreeBrush();
  FreePen();
  FreeFont();
  System::Free(FFont);
  System::Free(FPen);
  System::Free(FBrush);
}

Winapi::HDC TCanvas::GetHandle() {
  RequiredState({TCanvasState::csHandleValid});
  // The DC brush colour is synced with the VCL brush each time the handle is handed out, so code
  // drawing on the raw handle uses the current colour.
  Winapi::SetDCBrushColor(FHandle, Winapi::COLORREF(ColorToRGB(FBrush->GetColor())));
  return FHandle;
}

void TCanvas::SetHandle(Winapi::HDC Value) {
  FHandle = Value;
  // A null handle marks the handle invalid, so the next RequiredState calls CreateHandle again.
  if (Value)
    FState.Include(TCanvasState::csHandleValid);
  else
    FState.Exclude(TCanvasState::csHandleValid);
}

void TCanvas::RequiredState(const TCanvasStates& ReqState) {
  // Only missing states are built. For example, asking for handle and pen when the handle is
  // already valid calls only CreatePen.
  const TCanvasStates needed = ReqState - FState;
  if (needed.Empty()) return;
  if (needed.Contains(TCanvasState::csHandleValid)) {
    CreateHandle();
    // If CreateHandle leaves no handle, every drawing call on this canvas raises.
    if (!FHandle) throw System::EInvalidOperation(SNoCanvasHandle);
  }
  // Each Create call marks its state valid even when GDI+ made no object, so a failed creation is
  // not retried until the brush, pen or font changes.
  if (needed.Contains(TCanvasState::csFontValid)) CreateFont();
  if (needed.Contains(TCanvasState::csPenValid)) CreatePen();
  if (needed.Contains(TCanvasState::csBrushValid)) CreateBrush();
}

GpGraphics* TCanvas::Prepare(const TCanvasStates& ReqState) {
  // The handle is always required, because drawing needs the graphics behind it.
  RequiredState(ReqState + TCanvasStates{TCanvasState::csHandleValid});
  return Winapi::GraphicsOfDC(FHandle);
}

void TCanvas::Refresh() {
  // Drops the GDI+ objects so they are rebuilt from the current brush, pen and font.
  FreeBrush();
  FreePen();
  FreeFont();
}

void TCanvas::CreateBrush() {
  const uint32_t color = ColorToARGB(FBrush->GetColor());
  switch (FBrush->GetStyle()) {
    // A clear brush leaves FGpBrush null, and every fill checks for that, so a clear brush fills
    // nothing.
    case TBrushStyle::bsClear:
      break;
    case TBrushStyle::bsSolid: {
      GpSolidFill* fill = nullptr;
      GdipCreateSolidFill(color, &fill);
      FGpBrush = fill;
      break;
    }
    default: {
      // Hatches are drawn over a transparent background, as the VCL draws them.
      GpHatch* hatch = nullptr;
      GdipCreateHatchBrush(HatchStyle(FBrush->GetStyle()), color, 0, &hatch);
      FGpBrush = hatch;
      break;
    }
  }
  FState.Include(TCanvasState::csBrushValid);
}

void TCanvas::CreatePen() {
  if (FPen->GetStyle() != TPenStyle::psClear) {
    // A width of 0 draws one pixel wide, as in GDI.
    GdipCreatePen1(ColorToARGB(FPen->GetColor()), float(std::max(FPen->GetWidth(), 1)), UnitPixel, &FGpPen);
    // The dash style is set only if GDI+ made the pen. A clear pen leaves FGpPen null, so outlines
    // are skipped.
    if (FGpPen) GdipSetPenDashStyle(FGpPen, DashStyle(FPen->GetStyle()));
  }
  FState.Include(TCanvasState::csPenValid);
}

void TCanvas::CreateFont() {
  GpFontFamily* family = nullptr;
  // An unknown font name leaves family null. No font is made and text calls draw nothing, but the
  // text brush is still made.
  GdipCreateFontFamilyFromName(FFont->GetName().c_str(), nullptr, &family);
  if (family) {
    const INT style = INT(FFont->GetStyle().ToBits());  // GDI+ numbers the styles in the same order
    // A negative height is the em size in pixels, so -13 gives 13.
    float em = float(-FFont->GetHeight());
    if (FFont->GetHeight() > 0) {
      // A positive height is the cell height: ascent plus descent.
      UINT16 emHeight = 0, ascent = 0, descent = 0;
      GdipGetEmHeight(family, style, &emHeight);
      GdipGetCellAscent(family, style, &ascent);
      GdipGetCellDescent(family, style, &descent);
      // For example, height 16 with em 2048, ascent 1900 and descent 500 gives 16 * 2048 / 2400,
      // about 13.65.
      em = ascent + descent > 0 ? float(FFont->GetHeight()) * emHeight / float(ascent + descent) : 0;
    }
    GdipCreateFont(family, em, style, UnitPixel, &FGpFont);
    GdipDeleteFontFamily(family);
  }
  GdipCreateSolidFill(ColorToARGB(FFont->GetColor()), &FGpTextBrush);
  FState.Include(TCanvasState::csFontValid);
}

void TCanvas::FreeBrush() {
  if (FGpBrush) GdipDeleteBrush(std::exchange(FGpBrush, nullptr));
  FState.Exclude(TCanvasState::csBrushValid);
}

void TCanvas::FreePen() {
  if (FGpPen) GdipDeletePen(std::exchange(FGpPen, nullptr));
  FState.Exclude(TCanvasState::csPenValid);
}

void TCanvas::FreeFont() {
  if (FGpFont) GdipDeleteFont(std::exchange(FGpFont, nullptr));
  if (FGpTextBrush) GdipDeleteBrush(std::exchange(FGpTextBrush, nullptr));
  FState.Exclude(TCanvasState::csFontValid);
}

// ---------------------------------------------------------------------------
// Pixels and clip

TRect TCanvas::GetClipRect() {
  GpRectF bounds{};
  // An empty state set means only the handle is required.
  GdipGetVisibleClipBounds(Prepare({}), &bounds);
  // Rounded outward so the integer rectangle covers the whole visible area. For example, X 0.5
  // with width 10 gives Left 0 and Right 11.
  return TRect(int32_t(std::floor(bounds.X)), int32_t(std::floor(bounds.Y)),
               int32_t(std::ceil(bounds.X + bounds.Width)), int32_t(std::ceil(bounds.Y + bounds.Height)));
}

// A plain canvas cannot read pixels. TBitmapCanvas overrides this.
TColor TCanvas::GetPixel(int32_t, int32_t) { throw System::EInvalidOperation(SInvalidCanvasOperation); }

void TCanvas::SetPixel(int32_t X, int32_t Y, TColor Value) {
  GpGraphics* graphics = Prepare({});
  GpSolidFill* fill = nullptr;
  GdipCreateSolidFill(ColorToARGB(Value), &fill);
  INT mode = CompositingModeSourceOver;
  GdipGetCompositingMode(graphics, &mode);
  // SourceCopy writes the colour with its alpha instead of blending it. The previous mode is
  // restored afterwards.
  GdipSetCompositingMode(graphics, CompositingModeSourceCopy);
  FillRectangle(graphics, fill, X, Y, 1, 1);
  GdipSetCompositingMode(graphics, mode);
  GdipDeleteBrush(fill);
}

void TCanvas::FloodFill(int32_t, int32_t, TColor, TFillStyle) {
  throw System::EInvalidOperation(SInvalidCanvasOperation);
}

// ---------------------------------------------------------------------------
// Lines and shapes

void TCanvas::FillAndStroke(GpPath* Path, bool Fill) {
  // Prepare runs before the null-path check, so a canvas without a handle still raises.
  GpGraphics* graphics = Prepare({TCanvasState::csPenValid, TCanvasState::csBrushValid});
  if (!Path) return;
  // A clear brush or clear pen leaves its object null, and that part is skipped.
  if (Fill && FGpBrush) GdipFillPath(graphics, FGpBrush, Path);
  if (FGpPen) GdipDrawPath(graphics, FGpPen, Path);
}

// Only moves the pen position; nothing is drawn.
void TCanvas::MoveTo(int32_t X, int32_t Y) { FPenPos = TPoint(X, Y); }

void TCanvas::LineTo(int32_t X, int32_t Y) {
  GpGraphics* graphics = Prepare({TCanvasState::csPenValid});
  if (FGpPen) GdipDrawLine(graphics, FGpPen, float(FPenPos.X), float(FPenPos.Y), float(X), float(Y));
  // The pen position moves even with a clear pen, so the next LineTo starts here.
  FPenPos = TPoint(X, Y);
}

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const TBox box = ShapeBox(X1, Y1, X2, Y2);
  TPathPtr path = NewPath();
  if (path) GdipAddPathRectangle(path.get(), box.X, box.Y, box.Width, box.Height);
  FillAndStroke(path.get(), true);
}

void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const TBox box = ShapeBox(X1, Y1, X2, Y2);
  TPathPtr path = NewPath();
  if (path) GdipAddPathEllipse(path.get(), box.X, box.Y, box.Width, box.Height);
  FillAndStroke(path.get(), true);
}

void TCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) {
  const TBox box = ShapeBox(X1, Y1, X2, Y2);
  // The corner ellipse, X3 by Y3, is clamped to the box.
  const float w = std::min(float(std::abs(X3)), box.Width), h = std::min(float(std::abs(Y3)), box.Height);
  // A zero corner size draws a plain rectangle.
  if (w <= 0 || h <= 0) return Rectangle(X1, Y1, X2, Y2);
  TPathPtr path = NewPath();
  if (path) {
    const float right = box.X + box.Width - w, bottom = box.Y + box.Height - h;
    // Corners are added clockwise from the top left. GDI+ joins consecutive arcs in one figure
    // with lines, which form the straight sides.
    GdipAddPathArc(path.get(), box.X, box.Y, w, h, 180, 90);
    GdipAddPathArc(path.get(), right, box.Y, w, h, 270, 90);
    GdipAddPathArc(path.get(), right, bottom, w, h, 0, 90);
    GdipAddPathArc(path.get(), box.X, bottom, w, h, 90, 90);
    GdipClosePathFigure(path.get());
  }
  FillAndStroke(path.get(), true);
}

void TCanvas::FillRect(const TRect& Rect) {
  GpGraphics* graphics = Prepare({TCanvasState::csBrushValid});
  // Not shrunk: the fill covers Left..Right-1 by Top..Bottom-1.
  if (FGpBrush && !Rect.IsEmpty()) FillRectangle(graphics, FGpBrush, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
}

void TCanvas::FrameRect(const TRect& Rect) {
  GpGraphics* graphics = Prepare({TCanvasState::csBrushValid});
  if (!FGpBrush || Rect.IsEmpty()) return;
  const int32_t w = Rect.Width(), h = Rect.Height();
  // Four one-pixel strips inside Rect, drawn with the brush, not the pen. For example, (0, 0, 4,
  // 3) paints rows 0 and 2 and columns 0 and 3.
  FillRectangle(graphics, FGpBrush, Rect.Left, Rect.Top, w, 1);
  FillRectangle(graphics, FGpBrush, Rect.Left, Rect.Bottom - 1, w, 1);
  FillRectangle(graphics, FGpBrush, Rect.Left, Rect.Top, 1, h);
  FillRectangle(graphics, FGpBrush, Rect.Right - 1, Rect.Top, 1, h);
}

void TCanvas::DrawFocusRect(const TRect& Rect) {
  GpGraphics* graphics = Prepare({});
  GpPen* pen = nullptr;
  // Always an opaque black dotted pen, whatever the canvas pen is.
  GdipCreatePen1(0xFF000000, 1, UnitPixel, &pen);
  if (!pen) return;
  GdipSetPenDashStyle(pen, DashStyle(TPenStyle::psDot));
  // ShapeBox keeps the outline inside Rect.
  const TBox box = ShapeBox(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  GdipDrawRectangle(graphics, pen, box.X, box.Y, box.Width, box.Height);
  GdipDeletePen(pen);
}

namespace {
std::vector<GpPointF> ToPoints(const std::vector<TPoint>& Points) {
  std::vector<GpPointF> result;
  result.reserve(Points.size());
  for (const TPoint& p : Points) result.push_back({float(p.X), float(p.Y)});
  return result;
}
}  // namespace

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  // Fewer than two points draws nothing.
  if (Points.size() < 2) return;
  const std::vector<GpPointF> points = ToPoints(Points);
  TPathPtr path = NewPath();
  if (path) GdipAddPathPolygon(path.get(), points.data(), INT(points.size()));
  FillAndStroke(path.get(), true);
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.size() < 2) return;
  const std::vector<GpPointF> points = ToPoints(Points);
  TPathPtr path = NewPath();
  if (path) GdipAddPathLine2(path.get(), points.data(), INT(points.size()));
  FillAndStroke(path.get(), false);
}

void TCanvas::PolyBezier(const std::vector<TPoint>& Points) {
  // Valid counts are 1 + 3n (4, 7, 10, ...). Any other count draws nothing.
  if (Points.size() < 4 || (Points.size() - 1) % 3 != 0) return;
  const std::vector<GpPointF> points = ToPoints(Points);
  TPathPtr path = NewPath();
  if (path) GdipAddPathBeziers(path.get(), points.data(), INT(points.size()));
  FillAndStroke(path.get(), false);
}

void TCanvas::PolyBezierTo(const std::vector<TPoint>& Points) {
  // The pen position is the first point, so Points must hold 3n points. For example, 3 points make
  // one curve.
  if (Points.empty() || Points.size() % 3 != 0) return;
  std::vector<TPoint> all{FPenPos};
  all.insert(all.end(), Points.begin(), Points.end());
  PolyBezier(all);
  // The pen moves to the last control point only when the count was accepted.
  FPenPos = Points.back();
}

// ---------------------------------------------------------------------------
// Arcs

void TCanvas::DrawArcFigure(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                            int32_t Y4, int Figure) {
  const TBox box = ShapeBox(X1, Y1, X2, Y2);
  const TArcAngles angles = ArcAngles(box, X3, Y3, X4, Y4);
  TPathPtr path = NewPath();
  if (path) {
    if (Figure == afPie) {
      GdipAddPathPie(path.get(), box.X, box.Y, box.Width, box.Height, angles.Start, angles.Sweep);
    } else {
      GdipAddPathArc(path.get(), box.X, box.Y, box.Width, box.Height, angles.Start, angles.Sweep);
      if (Figure == afChord) GdipClosePathFigure(path.get());
    }
  }
  // Only chords and pies are filled.
  FillAndStroke(path.get(), Figure != afArc);
}

void TCanvas::Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) {
  DrawArcFigure(X1, Y1, X2, Y2, X3, Y3, X4, Y4, afArc);
}

void TCanvas::Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) {
  DrawArcFigure(X1, Y1, X2, Y2, X3, Y3, X4, Y4, afChord);
}

void TCanvas::Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) {
  DrawArcFigure(X1, Y1, X2, Y2, X3, Y3, X4, Y4, afPie);
}

namespace {
// A line from the pen position to the start of the arc, then the arc; returns
// where the arc ends.
GpPointF AddArcFromPen(GpPath* Path, TPoint PenPos, const TBox& Box, float Start, float Sweep) {
  const GpPointF from = EllipsePoint(Box, Start);
  if (Path) {
    // The line and the arc are in one figure, so they form one connected stroke.
    GdipAddPathLine(Path, float(PenPos.X), float(PenPos.Y), from.X, from.Y);
    GdipAddPathArc(Path, Box.X, Box.Y, Box.Width, Box.Height, Start, Sweep);
  }
  // Computed even without a path, so the pen position still moves.
  return EllipsePoint(Box, Start + Sweep);
}
}  // namespace

void TCanvas::ArcTo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) {
  const TBox box = ShapeBox(X1, Y1, X2, Y2);
  const TArcAngles angles = ArcAngles(box, X3, Y3, X4, Y4);
  TPathPtr path = NewPath();
  const GpPointF end = AddArcFromPen(path.get(), FPenPos, box, angles.Start, angles.Sweep);
  FillAndStroke(path.get(), false);
  // The arc's end is rounded to the nearest pixel for the pen position.
  FPenPos = TPoint(int32_t(std::lround(end.X)), int32_t(std::lround(end.Y)));
}

void TCanvas::AngleArc(int32_t X, int32_t Y, uint32_t Radius, float StartAngle, float SweepAngle) {
  const float r = float(Radius);
  // The box spans the full diameter and is not shrunk like ShapeBox boxes.
  const TBox box{X - r, Y - r, 2 * r, 2 * r};
  TPathPtr path = NewPath();
  // The angles are negated because AngleArc's angles run counter-clockwise with y up, and GDI+'s
  // run clockwise. For example, start 90 points straight up.
  const GpPointF end = AddArcFromPen(path.get(), FPenPos, box, -StartAngle, -SweepAngle);
  FillAndStroke(path.get(), false);
  FPenPos = TPoint(int32_t(std::lround(end.X)), int32_t(std::lround(end.Y)));
}

// ---------------------------------------------------------------------------
// Graphics

void TCanvas::Draw(int32_t X, int32_t Y, TGraphic* Graphic) {
  // Draws at natural size. A null or empty graphic draws nothing.
  if (Graphic && !Graphic->GetEmpty())
    Graphic->Draw(this, TRect(X, Y, X + Graphic->GetWidth(), Y + Graphic->GetHeight()));
}

void TCanvas::Draw(int32_t X, int32_t Y, TGraphic* Graphic, uint8_t Opacity) {
  if (Graphic && !Graphic->GetEmpty())
    Graphic->DrawTransparent(this, TRect(X, Y, X + Graphic->GetWidth(), Y + Graphic->GetHeight()), Opacity);
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (Graphic && !Graphic->GetEmpty()) Graphic->Draw(this, Rect);
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->GetEmpty()) return;
  GpGraphics* graphics = Prepare({TCanvasState::csBrushValid});
  // Dest is filled with the brush first, even if the key attributes cannot be made.
  if (FGpBrush) FillRectangle(graphics, FGpBrush, Dest.Left, Dest.Top, Dest.Width(), Dest.Height());
  // The pixels of Color become transparent and let the brush show.
  GpImageAttributes* attributes = nullptr;
  GdipCreateImageAttributes(&attributes);
  // Without attributes the brush fill stays and the bitmap is not drawn.
  if (!attributes) return;
  const uint32_t key = ColorToARGB(Color);
  GdipSetImageAttributesColorKeys(attributes, ColorAdjustTypeBitmap, 1, key, key);
  GdipDrawImageRectRectI(graphics, static_cast<GpBitmap*>(Bitmap->GetHandle()), Dest.Left, Dest.Top, Dest.Width(),
                         Dest.Height(), Source.Left, Source.Top, Source.Width(), Source.Height(), UnitPixel, attributes,
                         nullptr, nullptr);
  GdipDisposeImageAttributes(attributes);
}

// ---------------------------------------------------------------------------
// Text

void TCanvas::DrawText(const String& Text, const GpRectF& Layout, GpStringFormat* Format) {
  GpGraphics* graphics = Prepare({TCanvasState::csFontValid});
  // Nothing is drawn when no font or text brush could be made.
  if (FGpFont && FGpTextBrush)
    GdipDrawString(graphics, Text.c_str(), INT(Text.size()), FGpFont, &Layout, Format, FGpTextBrush);
}

TSize TCanvas::TextExtent(const String& Text) {
  GpGraphics* graphics = Prepare({TCanvasState::csFontValid});
  if (!FGpFont) return {};
  TFormatPtr format = NewTypographicFormat();
  // A 0 x 0 layout means no size limit, so the text is measured without wrapping.
  const GpRectF layout{0, 0, 0, 0};
  GpRectF box{};
  INT fitted = 0, lines = 0;
  GdipMeasureString(graphics, Text.c_str(), INT(Text.size()), FGpFont, &layout, format.get(), &box, &fitted, &lines);
  // Rounded up to whole pixels.
  return {int32_t(std::ceil(box.Width)), int32_t(std::ceil(box.Height))};
}

void TCanvas::TextOut(int32_t X, int32_t Y, const String& Text) {
  GpGraphics* graphics = Prepare({TCanvasState::csFontValid, TCanvasState::csBrushValid});
  const TSize extent = TextExtent(Text);
  // The brush fills the text's extent first. A clear brush leaves the background as it was.
  if (FGpBrush) FillRectangle(graphics, FGpBrush, X, Y, extent.cx, extent.cy);
  TFormatPtr format = NewTypographicFormat();
  DrawText(Text, GpRectF{float(X), float(Y), 0, 0}, format.get());
  // The pen moves to the right end of the text at the same Y.
  FPenPos = TPoint(X + extent.cx, Y);
}

void TCanvas::TextRect(const TRect& Rect, int32_t X, int32_t Y, const String& Text) {
  GpGraphics* graphics = Prepare({TCanvasState::csFontValid, TCanvasState::csBrushValid});
  GraphicsState state = 0;
  GdipSaveGraphics(graphics, &state);
  // The clip keeps both the fill and the text inside Rect, even when X and Y place the text partly
  // outside.
  GdipSetClipRectI(graphics, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), CombineModeIntersect);
  if (FGpBrush) FillRectangle(graphics, FGpBrush, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  TFormatPtr format = NewTypographicFormat();
  DrawText(Text, GpRectF{float(X), float(Y), 0, 0}, format.get());
  GdipRestoreGraphics(graphics, state);
}

void TCanvas::TextRect(TRect& Rect, String& Text, const TTextFormat& TextFormat) {
  using enum TTextFormats;
  GpGraphics* graphics = Prepare({TCanvasState::csFontValid});
  if (!FGpFont) return;
  TFormatPtr format = NewTypographicFormat();
  if (!format) return;
  INT flags = StringFormatFlagsMeasureTrailingSpaces;
  // Text wraps only with tfWordBreak and without tfSingleLine.
  if (!TextFormat.Contains(tfWordBreak) || TextFormat.Contains(tfSingleLine)) flags |= StringFormatFlagsNoWrap;
  if (TextFormat.Contains(tfNoClip)) flags |= StringFormatFlagsNoClip;
  GdipSetStringFormatFlags(format.get(), flags);
  GdipSetStringFormatAlign(format.get(), TextFormat.Contains(tfCenter)  ? StringAlignmentCenter
                                         : TextFormat.Contains(tfRight) ? StringAlignmentFar
                                                                        : StringAlignmentNear);
  GdipSetStringFormatLineAlign(format.get(), TextFormat.Contains(tfVerticalCenter) ? StringAlignmentCenter
                                             : TextFormat.Contains(tfBottom)       ? StringAlignmentFar
                                                                                   : StringAlignmentNear);
  if (TextFormat.Contains(tfEndEllipsis)) GdipSetStringFormatTrimming(format.get(), StringTrimmingEllipsisCharacter);
  const GpRectF layout{float(Rect.Left), float(Rect.Top), float(Rect.Width()), float(Rect.Height())};
  // With tfCalcRect nothing is drawn: only Rect's Right and Bottom change.
  if (TextFormat.Contains(tfCalcRect)) {
    // Measured without a height limit, and without a width limit unless words wrap.
    const GpRectF open{layout.X, layout.Y, TextFormat.Contains(tfWordBreak) ? layout.Width : 0, 0};
    GpRectF box{};
    INT fitted = 0, lines = 0;
    GdipMeasureString(graphics, Text.c_str(), INT(Text.size()), FGpFont, &open, format.get(), &box, &fitted, &lines);
    // Left and Top are kept. For example, a box of 40.2 x 13.1 with Rect at (5, 5) gives Right 46
    // and Bottom 19.
    Rect.Right = Rect.Left + int32_t(std::ceil(box.Width));
    Rect.Bottom = Rect.Top + int32_t(std::ceil(box.Height));
    return;
  }
  DrawText(Text, layout, format.get());
}

}  // namespace Vcl
