// TCanvas: the FMX drawing calls on a bitmap, carried out with GDI+.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/fmx/FMX.Graphics.Internal.h"
#include "platform/fmx/FMX.Graphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusHelpers.h"

namespace Fmx {

using namespace GdiPlus;
using namespace GdiPlus::Support;
using Internal::ScaleAlpha;
using System::String;
using System::TPointF;
using System::TRectF;

namespace {

using TBrushPtr = TGdipPtr<GpBrush, GdipDeleteBrush>;
using TPenPtr = TGdipPtr<GpPen, GdipDeletePen>;
using TMatrixPtr = TGdipPtr<GpMatrix, GdipDeleteMatrix>;
using TFamilyPtr = TGdipPtr<GpFontFamily, GdipDeleteFontFamily>;
using TFontPtr = TGdipPtr<GpFont, GdipDeleteFont>;

// A NaN or infinite edge rejects the rectangle.
bool IsFinite(const TRectF& R) {
  return std::isfinite(R.Left) && std::isfinite(R.Top) && std::isfinite(R.Right) && std::isfinite(R.Bottom);
}

// The stops of a gradient sorted by offset, offsets kept within 0 to 1.
std::vector<TGradientPoint> SortedStops(const TGradient& Gradient) {
  std::vector<TGradientPoint> stops = Gradient.GetPoints();
  // NaN offsets fail the test and become 0, so -0.2 gives 0 and 1.5 gives 1; the stable sort keeps
  // stops with equal offsets in their given order.
  for (TGradientPoint& stop : stops) stop.Offset = stop.Offset > 0 ? std::min(stop.Offset, 1.0f) : 0.0f;
  std::stable_sort(stops.begin(), stops.end(),
                   [](const TGradientPoint& a, const TGradientPoint& b) { return a.Offset < b.Offset; });
  return stops;
}

TBrushPtr SolidBrush(TAlphaColor Color) {
  GpSolidFill* fill = nullptr;
  // When GDI+ fails, fill stays null and the empty pointer makes the caller paint nothing.
  GdipCreateSolidFill(Color, &fill);
  return TBrushPtr(fill);
}

// Colours and positions of a GDI+ preset blend, which runs from position 0
// to position 1.
struct TBlend {
  // Colors and Positions always have the same length, since Add is the only call that grows Colors
  // alone at the end.
  std::vector<ARGB> Colors;
  std::vector<REAL> Positions;
  void Add(TAlphaColor Color, float Position) {
    Colors.push_back(Color);
    Positions.push_back(Position);
  }
  // The first colour from 0 and the last one up to 1.
  void Pad() {
    // Needs at least one entry, and callers always add one per stop of a non-empty list first;
    // positions 0.3 and 0.8 become 0, 0.3, 0.8 and 1, with the end colours repeated.
    if (Positions.front() > 0) {
      Colors.insert(Colors.begin(), Colors.front());
      Positions.insert(Positions.begin(), 0.0f);
    }
    if (Positions.back() < 1) Add(Colors.back(), 1);
  }
};

[[noreturn]] void GradientFailed() { throw EInvalidCallingConditions(u"Cannot make a gradient brush"); }

// A linear gradient whose axis is stretched until it spans every corner of
// Bounds, so that the end colours continue past the stops.
TBrushPtr LinearBrush(const TGradient& Gradient, const std::vector<TGradientPoint>& Stops, const TRectF& Bounds,
                      float Opacity) {
  const TPointF size(Bounds.Width(), Bounds.Height());
  // The start and stop positions are fractions of Bounds, (0, 0) at its left-top and (1, 1) at its
  // right-bottom.
  const TPointF start(Bounds.Left + Gradient.GetStartPosition().X * size.X,
                      Bounds.Top + Gradient.GetStartPosition().Y * size.Y);
  const TPointF stop(Bounds.Left + Gradient.GetStopPosition().X * size.X,
                     Bounds.Top + Gradient.GetStopPosition().Y * size.Y);
  const TPointF axis = stop - start;
  const double length2 = double(axis.X) * axis.X + double(axis.Y) * axis.Y;
  // No direction: everything lies past the end.
  if (!(length2 > 0) || !std::isfinite(length2)) return SolidBrush(ScaleAlpha(Stops.back().Color, Opacity));
  // The range starts at 0 to 1, so the stretched axis always holds the whole span from start to
  // stop.
  double low = 0, high = 1;
  for (const TPointF corner : {Bounds.TopLeft(), Bounds.BottomRight(), TPointF(Bounds.Right, Bounds.Top),
                               TPointF(Bounds.Left, Bounds.Bottom)}) {
    // t is the corner's projection on the axis in axis lengths; for Bounds 0 to 100 wide with
    // start x 0 and stop x 50, the corners give t 0 and 2, so the brush runs from x 0 to x 100.
    const double t = ((double(corner.X) - start.X) * axis.X + (double(corner.Y) - start.Y) * axis.Y) / length2;
    low = std::min(low, t);
    high = std::max(high, t);
  }
  const GpPointF from{float(start.X + axis.X * low), float(start.Y + axis.Y * low)};
  const GpPointF to{float(start.X + axis.X * high), float(start.Y + axis.Y * high)};
  TBlend blend;
  for (const TGradientPoint& stop : Stops)
    blend.Add(ScaleAlpha(stop.Color, Opacity), float((stop.Offset - low) / (high - low)));
  blend.Pad();
  GpLineGradient* brush = nullptr;
  if (GdipCreateLineBrush(&from, &to, blend.Colors.front(), blend.Colors.back(), WrapModeTileFlipX, &brush) != Ok ||
      !brush)
    GradientFailed();
  // The result owns the brush before the blend is set, so the throw from GradientFailed deletes
  // it.
  TBrushPtr result(brush);
  if (GdipSetLinePresetBlend(brush, blend.Colors.data(), blend.Positions.data(), INT(blend.Colors.size())) != Ok)
    GradientFailed();
  return result;
}

// A radial gradient from the centre of Bounds (offset 0) to the ellipse
// inscribed in Bounds (offset 1). The GDI+ path gradient runs over the
// ellipse √2 times as large, which covers all of Bounds, and paints the last
// colour beyond offset 1.
TBrushPtr RadialBrush(const std::vector<TGradientPoint>& Stops, const TRectF& Bounds, float Opacity) {
  // A zero, negative or NaN width or height paints the last stop as a solid colour.
  if (!(Bounds.Width() > 0) || !(Bounds.Height() > 0)) return SolidBrush(ScaleAlpha(Stops.back().Color, Opacity));
  const float scale = std::numbers::sqrt2_v<float>;
  const TPointF centre = Bounds.CenterPoint();
  // For Bounds of 100 x 50, rx is about 70.7 and ry about 35.4, and the ellipse passes through the
  // corners.
  const float rx = Bounds.Width() / 2 * scale, ry = Bounds.Height() / 2 * scale;
  TPathPtr path = NewPath();
  if (!path) GradientFailed();
  GdipAddPathEllipse(path.get(), centre.X - rx, centre.Y - ry, 2 * rx, 2 * ry);
  GpPathGradient* brush = nullptr;
  if (GdipCreatePathGradientFromPath(path.get(), &brush) != Ok || !brush) GradientFailed();
  TBrushPtr result(brush);
  const GpPointF centrePoint{centre.X, centre.Y};
  GdipSetPathGradientCenterPoint(brush, &centrePoint);
  // GDI+ blend positions run from the boundary (0) to the centre (1).
  TBlend blend;
  for (auto stop = Stops.rbegin(); stop != Stops.rend(); ++stop)
    blend.Add(ScaleAlpha(stop->Color, Opacity), 1 - stop->Offset / scale);
  blend.Pad();
  if (GdipSetPathGradientPresetBlend(brush, blend.Colors.data(), blend.Positions.data(), INT(blend.Colors.size())) !=
      Ok)
    GradientFailed();
  return result;
}

// A tiling texture of the brush's bitmap, placed by its matrix, its pixels
// faded by Opacity; null without pixels or when GDI+ refuses the matrix.
TBrushPtr TextureBrush(const TBrushBitmap& Image, float Opacity) {
  TBitmap* bitmap = Image.GetBitmap();
  if (bitmap->IsEmpty()) return nullptr;
  GpBitmap* surface = bitmap->Surface();
  // A faded copy: the pixels are premultiplied, so every channel scales.
  TGdipPtr<GpImage, GdipDisposeImage> faded;
  if (Opacity < 1) {
    // The opacity, already clamped by MakeBrush, becomes a factor out of 256: 0.5 gives 128, which
    // turns a channel of 200 into 100.
    const uint32_t scale = uint32_t(std::lround(Opacity * 256));
    // The buffer holds Width * Height pixels with rows Width pixels apart, the same layout the map
    // reports.
    std::vector<uint32_t> pixels(std::size_t(bitmap->GetWidth()) * std::size_t(bitmap->GetHeight()));
    TBitmapData data;
    if (!bitmap->Map(TMapAccess::Read, data)) return nullptr;
    for (int32_t y = 0; y < data.Height; ++y) {
      const auto* row = static_cast<const uint32_t*>(data.GetScanline(y));
      uint32_t* out = pixels.data() + std::size_t(y) * std::size_t(data.Width);
      for (int32_t x = 0; x < data.Width; ++x) {
        const uint32_t p = row[x];
        // Each of the four 8-bit channels is multiplied by the factor and shifted down by 8.
        out[x] = (((p >> 24) * scale >> 8) << 24) | ((((p >> 16) & 0xFF) * scale >> 8) << 16) |
                 ((((p >> 8) & 0xFF) * scale >> 8) << 8) | ((p & 0xFF) * scale >> 8);
      }
    }
    bitmap->Unmap(data);
    GpBitmap* copy = nullptr;
    if (GdipCreateBitmapFromScan0(bitmap->GetWidth(), bitmap->GetHeight(), bitmap->GetWidth() * 4,
                                  PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels.data()), &copy) != Ok)
      return nullptr;
    // faded disposes the copy when the function returns.
    faded.reset(copy);
    // The texture copies the image, so the buffer may go after it is made.
    surface = copy;
  }
  GpTexture* texture = nullptr;
  // The texture repeats over the whole area it paints.
  if (GdipCreateTexture(surface, WrapModeTile, &texture) != Ok) return nullptr;
  TBrushPtr result(texture);
  const System::TMatrix& m = Image.GetMatrix();
  GpMatrix* matrix = nullptr;
  // A refused matrix returns null, and result deletes the texture on the way out, so nothing is
  // painted.
  if (GdipCreateMatrix2(m.m11, m.m12, m.m21, m.m22, m.m31, m.m32, &matrix) != Ok) return nullptr;
  TMatrixPtr owned(matrix);
  if (GdipSetTextureTransform(texture, matrix) != Ok) return nullptr;
  return result;
}

// The GDI+ brush that paints Brush over Bounds at Opacity; null when the
// brush paints nothing.
TBrushPtr MakeBrush(const TBrush& Brush, const TRectF& Bounds, float Opacity) {
  // An opacity that clamps to zero or less paints nothing.
  if (Internal::ClampOpacity(Opacity) <= 0) return nullptr;
  switch (Brush.GetKind()) {
    case TBrushKind::Solid:
      return SolidBrush(ScaleAlpha(Brush.GetColor(), Opacity));
    case TBrushKind::Gradient: {
      const std::vector<TGradientPoint> stops = SortedStops(*Brush.GetGradient());
      // With no stops there is nothing to paint; from here on the stops are not empty, as the
      // gradient brushes need for back() and Pad.
      if (stops.empty()) return nullptr;
      if (Brush.GetGradient()->GetStyle() == TGradientStyle::Radial) return RadialBrush(stops, Bounds, Opacity);
      return LinearBrush(*Brush.GetGradient(), stops, Bounds, Opacity);
    }
    case TBrushKind::Bitmap:
      // A bitmap brush without a bitmap paints nothing.
      return Brush.FindBitmap() ? TextureBrush(*Brush.FindBitmap(), Internal::ClampOpacity(Opacity)) : nullptr;
    default:
      return nullptr;
  }
}

// A pen for Stroke, with the brush it paints with (kept alive with it).
struct TStrokePen {
  // Brush is declared first, so the members are destroyed in reverse order: the pen goes before
  // the brush it paints with.
  TBrushPtr Brush;
  TPenPtr Pen;
};

bool IsStrokeThickness(float Thickness) { return Thickness > 0 && std::isfinite(Thickness); }

// Gives the pen the geometry of Stroke: caps, join, miter limit and dashes.
void SetPenGeometry(GpPen* pen, const TStrokeBrush& Stroke) {
  const bool round = Stroke.GetCap() == TStrokeCap::Round;
  // Only TStrokeCap::Round gives round caps; every other cap is flat, for line ends and dash ends
  // alike.
  GdipSetPenStartCap(pen, round ? LineCapRound : LineCapFlat);
  GdipSetPenEndCap(pen, round ? LineCapRound : LineCapFlat);
  GdipSetPenDashCap197819(pen, round ? DashCapRound : DashCapFlat);
  switch (Stroke.GetJoin()) {
    case TStrokeJoin::Miter:
      GdipSetPenLineJoin(pen, LineJoinMiter);
      break;
    case TStrokeJoin::Round:
      GdipSetPenLineJoin(pen, LineJoinRound);
      break;
    case TStrokeJoin::Bevel:
      GdipSetPenLineJoin(pen, LineJoinBevel);
      break;
  }
  // A non-finite miter limit leaves the pen's own.
  if (std::isfinite(Stroke.GetMiterLimit())) GdipSetPenMiterLimit(pen, Stroke.GetMiterLimit());
  // Dashes GDI+ refuses (an entry that is not positive) or that are not
  // finite leave the line solid.
  const TDashArray& dashes = Stroke.GetDashArray();
  const bool finite = std::all_of(dashes.begin(), dashes.end(), [](float d) { return std::isfinite(d); });
  // The dash offset is set only after GDI+ has accepted the dash array, and only when it is
  // finite.
  if (Stroke.GetDash() != TStrokeDash::Solid && !dashes.empty() && finite &&
      GdipSetPenDashArray(pen, dashes.data(), INT(dashes.size())) == Ok && std::isfinite(Stroke.GetDashOffset()))
    GdipSetPenDashOffset(pen, Stroke.GetDashOffset());
}

TStrokePen MakePen(const TStrokeBrush& Stroke, const TRectF& Bounds, float Opacity) {
  TStrokePen result;
  const float thickness = Stroke.GetThickness();
  // A zero, negative or non-finite thickness gives a pen that draws nothing.
  if (!IsStrokeThickness(thickness)) return result;
  result.Brush = MakeBrush(Stroke, Bounds, Opacity);
  if (!result.Brush) return result;
  GpPen* pen = nullptr;
  // The width is in world units, so it scales with the graphics' world transform.
  GdipCreatePen2(result.Brush.get(), thickness, UnitWorld, &pen);
  result.Pen.reset(pen);
  if (pen) SetPenGeometry(pen, Stroke);
  return result;
}

// The GDI+ path of path data: figures of lines and Béziers, with the fill mode.
TPathPtr MakePath(const TPathData& Data) {
  TPathPtr path = NewPath();
  if (!path) return path;
  // Any other fill mode keeps GDI+'s default alternate fill.
  if (Data.GetFillMode() == TPathFillMode::NonZero) GdipSetPathFillMode(path.get(), FillModeWinding);
  const std::vector<TPathPoint>& points = Data.GetPoints();
  // A LineTo before any MoveTo draws from the origin.
  GpPointF current{0, 0};
  for (size_t i = 0; i < points.size(); ++i) {
    const GpPointF p{points[i].Point.X, points[i].Point.Y};
    switch (points[i].Kind) {
      case TPathPointKind::MoveTo:
        GdipStartPathFigure(path.get());
        current = p;
        break;
      case TPathPointKind::LineTo:
        GdipAddPathLine(path.get(), current.X, current.Y, p.X, p.Y);
        current = p;
        break;
      case TPathPointKind::CurveTo: {
        // CurveTo takes this point and the next two as first control, second control and end;
        // fewer than two points after it ends the path there.
        if (i + 2 >= points.size()) return path;
        const GpPointF c2{points[i + 1].Point.X, points[i + 1].Point.Y};
        const GpPointF end{points[i + 2].Point.X, points[i + 2].Point.Y};
        GdipAddPathBezier(path.get(), current.X, current.Y, p.X, p.Y, c2.X, c2.Y, end.X, end.Y);
        current = end;
        i += 2;
        break;
      }
      case TPathPointKind::Close:
        GdipClosePathFigure(path.get());
        // A Close point also becomes the current point.
        current = p;
        break;
    }
  }
  return path;
}

TRectF PathBounds(GpPath* Path) {
  GpRectF box{};
  // Without a pen or matrix these are the bounds of the geometry only, without any stroke width.
  GdipGetPathWorldBounds(Path, &box, nullptr, nullptr);
  return TRectF(box.X, box.Y, box.X + box.Width, box.Y + box.Height);
}

}  // namespace

// ---------------------------------------------------------------------------
// Life, scenes and settings

namespace {

// The clip of a canvas that clips nothing.
constexpr float kNoClipExtent = 1 << 30;
// 2^30 on every side; ApplyClip compares against this exact rectangle to reset the clip instead of
// setting one.
constexpr TRectF kNoClip(-kNoClipExtent, -kNoClipExtent, kNoClipExtent, kNoClipExtent);

}  // namespace

TCanvas::TCanvas() : TCanvas(nullptr) {}

// The canvas makes its own fill, stroke and font, and its destructor frees those three but not the
// bitmap.
TCanvas::TCanvas(TBitmap* ABitmap) : FBitmap(ABitmap), FClip(kNoClip) {
  FFill = System::New<TBrush>(TBrushKind::Solid, TAlphaColors::Black);
  FStroke = System::New<TStrokeBrush>(TBrushKind::Solid, TAlphaColors::Black);
  FFont = System::New<TFont>();
}

TCanvas::~TCanvas() {
  // The graphics goes first, before the objects the canvas made.
  FreeGraphics();
  System::Free(FFont);
  System::Free(FStroke);
  System::Free(FFill);
}

GpGraphics* TCanvas::Graphics() {
  // The graphics is made on first use and cached; without a bitmap it stays null, so every drawing
  // call returns early.
  if (FGraphics || !FBitmap) return FGraphics;
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(FBitmap->Surface(), &graphics);
  if (!graphics) return nullptr;
  FGraphics = graphics;
  GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
  // The clip comes before the matrix because ApplyClip resets the world transform while it sets
  // the clip.
  ApplyClip();
  ApplyMatrix();
  return graphics;
}

void TCanvas::FreeGraphics() {
  // The field is nulled before the delete, so a second call does nothing and the next Graphics
  // call makes a new one, as TBitmap::Rebuild needs when it replaces the surface.
  if (FGraphics) GdipDeleteGraphics(std::exchange(FGraphics, nullptr));
}

void TCanvas::ApplyMatrix() {
  if (!FGraphics) return;
  GpMatrix* matrix = nullptr;
  GdipCreateMatrix2(FMatrix.m11, FMatrix.m12, FMatrix.m21, FMatrix.m22, FMatrix.m31, FMatrix.m32, &matrix);
  TMatrixPtr owner(matrix);
  // When the matrix cannot be made, the previous transform stays.
  if (matrix) GdipSetWorldTransform(FGraphics, matrix);
}

// The clip is a rectangle of device pixels: set while no world transform
// stands, so that GDI+ keeps it where it is when the matrix changes.
void TCanvas::ApplyClip() {
  if (!FGraphics) return;
  if (FClip == kNoClip) {
    GdipResetClip(FGraphics);
    return;
  }
  // With no world transform the clip is set in device pixels; a negative size is clamped to 0.
  GdipResetWorldTransform(FGraphics);
  GdipSetClipRect(FGraphics, FClip.Left, FClip.Top, std::max(FClip.Width(), 0.0f), std::max(FClip.Height(), 0.0f),
                  CombineModeReplace);
  ApplyMatrix();
}

TCanvasSaveState::TCanvasSaveState()
    : FFill(System::New<TBrush>(TBrushKind::Solid, TAlphaColors::Black)),
      FStroke(System::New<TStrokeBrush>(TBrushKind::Solid, TAlphaColors::Black)),
      FFont(System::New<TFont>()) {}

TCanvasSaveState::~TCanvasSaveState() {
  System::Free(FFont);
  System::Free(FStroke);
  System::Free(FFill);
}

TCanvasSaveState* TCanvas::SaveState() {
  auto* state = System::New<TCanvasSaveState>();
  state->FMatrix = FMatrix;
  state->FClip = FClip;
  // Assign copies the canvas's values into the state's own objects, so later changes on the canvas
  // leave the saved state alone; RestoreState does not free it.
  state->FFill->Assign(FFill);
  state->FStroke->Assign(FStroke);
  state->FFont->Assign(FFont);
  return state;
}

void TCanvas::RestoreState(TCanvasSaveState* State) {
  // A null state changes nothing.
  if (!State) return;
  FFill->Assign(State->FFill);
  FStroke->Assign(State->FStroke);
  FFont->Assign(State->FFont);
  FMatrix = State->FMatrix;
  FClip = State->FClip;
  // Clip, then matrix, for the same reason as in Graphics.
  ApplyClip();
  ApplyMatrix();
}

void TCanvas::IntersectClipRect(const TRectF& ARect) {
  TRectF box;
  const TRectF r = ARect.Normalize();
  // A non-finite or empty rectangle leaves box as a default TRectF, and the clip is intersected
  // with that.
  if (IsFinite(r) && !r.IsEmpty()) {
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const TPointF corner : {r.TopLeft(), r.BottomRight(), TPointF(r.Right, r.Top), TPointF(r.Left, r.Bottom)}) {
      // The corners are mapped through the matrix and their bounding box is rounded to whole
      // pixels: 0.4 to 10.6 under the identity gives 0 to 11.
      const TPointF p = corner * FMatrix;
      left = std::min(left, p.X);
      top = std::min(top, p.Y);
      right = std::max(right, p.X);
      bottom = std::max(bottom, p.Y);
    }
    box = TRectF(std::round(left), std::round(top), std::round(right), std::round(bottom));
    if (!IsFinite(box)) box = TRectF();
  }
  const TRectF clip(std::max(FClip.Left, box.Left), std::max(FClip.Top, box.Top), std::min(FClip.Right, box.Right),
                    std::min(FClip.Bottom, box.Bottom));
  // An empty clip keeps its place but no area.
  FClip = clip.IsEmpty() ? TRectF(clip.Left, clip.Top, clip.Left, clip.Top) : clip;
  ApplyClip();
}

bool TCanvas::BeginScene(const TClipRects* AClipRects, uintptr_t AContextHandle) {
  // Only the outermost BeginScene calls DoBeginScene; nested ones only count, and a failure leaves
  // the count as it was.
  if (FSceneCount == 0 && !DoBeginScene(AClipRects, AContextHandle)) return false;
  ++FSceneCount;
  return true;
}

void TCanvas::EndScene() {
  // An EndScene without a matching BeginScene is ignored; only the last one flushes the graphics
  // and fires the bitmap's Changed.
  if (FSceneCount == 0) return;
  if (--FSceneCount > 0) return;
  DoEndScene();
}

bool TCanvas::DoBeginScene(const TClipRects*, uintptr_t) { return true; }

void TCanvas::DoEndScene() {
  if (FGraphics) GdipFlush(FGraphics, FlushIntentionFlush);
  if (FBitmap) FBitmap->Changed();
}

uintptr_t TCanvas::DoInitializeBitmap(int32_t, int32_t, float) { return 0; }

void TCanvas::DoFinalizeBitmap(uintptr_t&) {}

bool TCanvas::DoMapBitmap(uintptr_t, TMapAccess, TBitmapData&) { return false; }

void TCanvas::DoUnmapBitmap(uintptr_t, TBitmapData&) {}

void TCanvas::SetMatrix(const System::TMatrix& M) {
  FMatrix = M;
  ApplyMatrix();
}

// ---------------------------------------------------------------------------
// Drawing

void TCanvas::Clear(TAlphaColor Color) {
  GpGraphics* graphics = Graphics();
  if (!graphics) return;
  // Clear ignores the clip and sets it again afterwards.
  GdipResetClip(graphics);
  GdipGraphicsClear(graphics, Color);
  ApplyClip();
}

void TCanvas::ClearRect(const TRectF& ARect, TAlphaColor AColor) {
  const TRectF r = ARect.Normalize();
  if (!IsFinite(r) || r.IsEmpty()) return;
  GpGraphics* graphics = Graphics();
  if (!graphics) return;
  TPathPtr path = NewPath();
  TBrushPtr brush = SolidBrush(AColor);
  if (!path || !brush) return;
  GdipAddPathRectangle(path.get(), r.Left, r.Top, r.Width(), r.Height());
  // Copied, not blended: the rectangle's pixels take the colour as it is.
  GdipSetCompositingMode(graphics, CompositingModeSourceCopy);
  GdipFillPath(graphics, brush.get(), path.get());
  // Puts back SourceOver blending for the drawing calls that follow.
  GdipSetCompositingMode(graphics, CompositingModeSourceOver);
}

void TCanvas::FillGpPath(GpPath* Path, const TRectF& Bounds, float Opacity, const TBrush& Brush) {
  GpGraphics* graphics = Graphics();
  if (!graphics || !Path) return;
  TBrushPtr brush = MakeBrush(Brush, Bounds, Opacity);
  // A null brush paints nothing, so the fill is skipped.
  if (brush) GdipFillPath(graphics, brush.get(), Path);
}

void TCanvas::DrawGpPath(GpPath* Path, const TRectF& Bounds, float Opacity, const TStrokeBrush& Stroke) {
  GpGraphics* graphics = Graphics();
  if (!graphics || !Path) return;
  TStrokePen pen = MakePen(Stroke, Bounds, Opacity);
  if (!pen.Pen) return;
  // While the world transform leaves the scale at 1, libgdiplus moves every
  // stroked point half a pixel right and down (after GDI+'s pixel centres);
  // fills it does not move. The half pixel is taken back, so that a stroke
  // lies where its geometry says, on the same pixel grid as the fills.
  if (FMatrix.m11 == 1 && FMatrix.m22 == 1) {
    GpMatrix* shift = nullptr;
    GdipCreateMatrix2(1, 0, 0, 1, -0.5f, -0.5f, &shift);
    TMatrixPtr owner(shift);
    if (shift) GdipTransformPath(Path, shift);
  }
  GdipDrawPath(graphics, pen.Pen.get(), Path);
}

// The public calls: arguments checked, then the primitive of their kind.

void TCanvas::FillRect(const TRectF& ARect, float AOpacity) {
  const TRectF r = ARect.Normalize();
  // Fills reject empty rectangles, while DrawRect and DrawEllipse reject only non-finite ones.
  if (!IsFinite(r) || r.IsEmpty()) return;
  DoFillRect(r, AOpacity, *FFill);
}

void TCanvas::DrawRect(const TRectF& ARect, float AOpacity) {
  const TRectF r = ARect.Normalize();
  if (!IsFinite(r)) return;
  DoDrawRect(r, AOpacity, *FStroke);
}

void TCanvas::FillEllipse(const TRectF& ARect, float AOpacity) {
  const TRectF r = ARect.Normalize();
  if (!IsFinite(r) || r.IsEmpty()) return;
  DoFillEllipse(r, AOpacity, *FFill);
}

void TCanvas::DrawEllipse(const TRectF& ARect, float AOpacity) {
  const TRectF r = ARect.Normalize();
  if (!IsFinite(r)) return;
  DoDrawEllipse(r, AOpacity, *FStroke);
}

void TCanvas::DrawLine(const TPointF& APt1, const TPointF& APt2, float AOpacity) {
  // Both points must be finite, checked as the edges of one rectangle.
  if (!IsFinite(TRectF(APt1.X, APt1.Y, APt2.X, APt2.Y))) return;
  DoDrawLine(APt1, APt2, AOpacity, *FStroke);
}

void TCanvas::FillPath(const TPathData* APath, float AOpacity) { FillPath(APath, AOpacity, *FFill); }

void TCanvas::DrawPath(const TPathData* APath, float AOpacity) { DrawPath(APath, AOpacity, *FStroke); }

void TCanvas::FillPath(const TPathData* APath, float AOpacity, const TBrush& ABrush) {
  // A null or empty path draws nothing.
  if (!APath || APath->IsEmpty()) return;
  DoFillPath(*APath, AOpacity, ABrush);
}

void TCanvas::DrawPath(const TPathData* APath, float AOpacity, const TStrokeBrush& AStroke) {
  if (!APath || APath->IsEmpty()) return;
  DoDrawPath(*APath, AOpacity, AStroke);
}

namespace {

// The closed figure through Points.
void AddPolygon(TPathData& Path, const TPolygon& Points) {
  if (Points.empty()) return;
  Path.MoveTo(Points.front());
  for (size_t i = 1; i < Points.size(); ++i) Path.LineTo(Points[i]);
  Path.ClosePath();
}

}  // namespace

void TCanvas::FillPolygon(const TPolygon& Points, float AOpacity) {
  // A true answer means DoFillPolygon drew the polygon; this class answers false, so the polygon
  // is drawn as a closed path.
  if (DoFillPolygon(Points, AOpacity, *FFill)) return;
  TPathData path;
  AddPolygon(path, Points);
  FillPath(&path, AOpacity, *FFill);
}

void TCanvas::DrawPolygon(const TPolygon& Points, float AOpacity) {
  if (DoDrawPolygon(Points, AOpacity, *FStroke)) return;
  TPathData path;
  AddPolygon(path, Points);
  DrawPath(&path, AOpacity, *FStroke);
}

// The primitives of the bitmap canvas.

void TCanvas::DoFillRect(const TRectF& ARect, float AOpacity, const TBrush& ABrush) {
  TPathPtr path = NewPath();
  if (path) GdipAddPathRectangle(path.get(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  FillGpPath(path.get(), ARect, AOpacity, ABrush);
}

void TCanvas::DoDrawRect(const TRectF& ARect, float AOpacity, const TStrokeBrush& ABrush) {
  TPathPtr path = NewPath();
  if (path) GdipAddPathRectangle(path.get(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  DrawGpPath(path.get(), ARect, AOpacity, ABrush);
}

void TCanvas::DoFillEllipse(const TRectF& ARect, float AOpacity, const TBrush& ABrush) {
  TPathPtr path = NewPath();
  if (path) GdipAddPathEllipse(path.get(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  FillGpPath(path.get(), ARect, AOpacity, ABrush);
}

void TCanvas::DoDrawEllipse(const TRectF& ARect, float AOpacity, const TStrokeBrush& ABrush) {
  TPathPtr path = NewPath();
  if (path) GdipAddPathEllipse(path.get(), ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  DrawGpPath(path.get(), ARect, AOpacity, ABrush);
}

void TCanvas::DoDrawLine(const TPointF& APt1, const TPointF& APt2, float AOpacity, const TStrokeBrush& ABrush) {
  TPathPtr path = NewPath();
  if (path) GdipAddPathLine(path.get(), APt1.X, APt1.Y, APt2.X, APt2.Y);
  // The normalized box of the two end points places any gradient along the line.
  DrawGpPath(path.get(), TRectF(APt1.X, APt1.Y, APt2.X, APt2.Y).Normalize(), AOpacity, ABrush);
}

void TCanvas::DoFillPath(const TPathData& APath, float AOpacity, const TBrush& ABrush) {
  TPathPtr path = MakePath(APath);
  // The bounds GDI+ finds for the path place any gradient.
  if (path) FillGpPath(path.get(), PathBounds(path.get()), AOpacity, ABrush);
}

void TCanvas::DoDrawPath(const TPathData& APath, float AOpacity, const TStrokeBrush& ABrush) {
  TPathPtr path = MakePath(APath);
  if (path) DrawGpPath(path.get(), PathBounds(path.get()), AOpacity, ABrush);
}

bool TCanvas::DoFillPolygon(const TPolygon&, float, const TBrush&) { return false; }

bool TCanvas::DoDrawPolygon(const TPolygon&, float, const TStrokeBrush&) { return false; }

namespace {

// A sample of a bitmap's premultiplied pixels, kept within the columns
// [X0, X1) and rows [Y0, Y1) (the source rectangle), whose edge pixels
// continue outward.
struct TPixelSource {
  const uint32_t* Pixels;
  int32_t Stride;
  int32_t X0, Y0, X1, Y1;

  // Clamping keeps every read inside the source rectangle, so samples past an edge repeat the edge
  // pixel; this needs X1 > X0 and Y1 > Y0, which DoDrawBitmap checks.
  uint32_t At(int32_t X, int32_t Y) const {
    X = std::clamp(X, X0, X1 - 1);
    Y = std::clamp(Y, Y0, Y1 - 1);
    return Pixels[size_t(Y) * size_t(Stride) + size_t(X)];
  }
  uint32_t Nearest(double X, double Y) const { return At(int32_t(std::floor(X)), int32_t(std::floor(Y))); }
  // Bilinear between the four pixel centres around (X, Y).
  uint32_t Bilinear(double X, double Y) const {
    // Pixel centres lie at +0.5: X = 2.0 gives fx 1.5, left 1 and tx 0.5, halfway between columns
    // 1 and 2.
    const double fx = X - 0.5, fy = Y - 0.5;
    const double left = std::floor(fx), top = std::floor(fy);
    const double tx = fx - left, ty = fy - top;
    const int32_t ix = int32_t(left), iy = int32_t(top);
    const uint32_t p00 = At(ix, iy), p10 = At(ix + 1, iy), p01 = At(ix, iy + 1), p11 = At(ix + 1, iy + 1);
    uint32_t result = 0;
    // Each 8-bit channel is interpolated on its own and rounded.
    for (int shift = 0; shift < 32; shift += 8) {
      const double upper = ((p00 >> shift) & 0xFF) * (1 - tx) + ((p10 >> shift) & 0xFF) * tx;
      const double lower = ((p01 >> shift) & 0xFF) * (1 - tx) + ((p11 >> shift) & 0xFF) * tx;
      result |= uint32_t(std::lround(upper * (1 - ty) + lower * ty)) << shift;
    }
    return result;
  }
};

// Every channel of a premultiplied pixel times Factor (0 to 1).
uint32_t ScalePixel(uint32_t Pixel, double Factor) {
  // A factor of 1 or more returns the pixel unchanged.
  if (Factor >= 1) return Pixel;
  uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8)
    result |= uint32_t(std::lround(((Pixel >> shift) & 0xFF) * Factor)) << shift;
  return result;
}

}  // namespace

// GDI+ here neither keeps a stretched picture's edges (they fade into
// transparency), nor honours the interpolation mode, nor scales the alpha
// right through a colour matrix. So the canvas resamples the picture itself
// into the device pixels it covers, with the opacity and the coverage of
// the edge pixels applied, and GDI+ blends that unscaled over the surface.
void TCanvas::DrawBitmap(TBitmap* ABitmap, const TRectF& SrcRect, const TRectF& DstRect, float AOpacity,
                         bool HighSpeed) {
  // A null or empty bitmap draws nothing.
  if (!ABitmap || ABitmap->IsEmpty()) return;
  DoDrawBitmap(*ABitmap, SrcRect, DstRect, AOpacity, HighSpeed);
}

void TCanvas::DoDrawBitmap(const TBitmap& ABitmap, const TRectF& SrcRect, const TRectF& DstRect, float AOpacity,
                           bool HighSpeed) {
  const float opacity = Internal::ClampOpacity(AOpacity);
  if (opacity <= 0 || !IsFinite(SrcRect) || !IsFinite(DstRect)) return;
  const TRectF src = SrcRect.Normalize();
  const double dstWidth = DstRect.Width(), dstHeight = DstRect.Height();
  // DstRect is not normalized: a negative width or height is allowed and mirrors the picture
  // through u and v, and only zero sizes are rejected.
  if (src.IsEmpty() || dstWidth == 0 || dstHeight == 0) return;
  // Clamped while still floating, so that no coordinate overflows an integer.
  auto within = [](double Value, int32_t Limit) { return int32_t(std::clamp(Value, 0.0, double(Limit))); };
  const int32_t bitmapWidth = ABitmap.GetWidth(), bitmapHeight = ABitmap.GetHeight();
  // The source rectangle is widened to whole pixels within the bitmap: a left of 0.5 and a right
  // of 3.2 give columns 0 to 3.
  TPixelSource source{ABitmap.FPixels.data(),
                      bitmapWidth,
                      within(std::floor(src.Left), bitmapWidth),
                      within(std::floor(src.Top), bitmapHeight),
                      within(std::ceil(src.Right), bitmapWidth),
                      within(std::ceil(src.Bottom), bitmapHeight)};
  if (source.X1 <= source.X0 || source.Y1 <= source.Y0) return;
  const System::TMatrix& m = FMatrix;
  const double det = double(m.m11) * m.m22 - double(m.m12) * m.m21;
  // A matrix with a zero or non-finite determinant cannot be inverted, so nothing is drawn.
  if (!(std::abs(det) > 0) || !std::isfinite(det)) return;

  // The device pixels the destination covers, within the surface.
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const TPointF corner : {DstRect.TopLeft(), DstRect.BottomRight(), TPointF(DstRect.Right, DstRect.Top),
                               TPointF(DstRect.Left, DstRect.Bottom)}) {
    const TPointF p = corner * m;
    left = std::min(left, double(p.X));
    top = std::min(top, double(p.Y));
    right = std::max(right, double(p.X));
    bottom = std::max(bottom, double(p.Y));
  }
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return;
  // Within the clip as well.
  left = std::max(left, double(FClip.Left));
  top = std::max(top, double(FClip.Top));
  right = std::min(right, double(FClip.Right));
  bottom = std::min(bottom, double(FClip.Bottom));
  // Whole device pixels, clamped to the canvas's GetWidth and GetHeight.
  const int32_t x0 = within(std::floor(left), GetWidth()), y0 = within(std::floor(top), GetHeight());
  const int32_t x1 = within(std::ceil(right), GetWidth()), y1 = within(std::ceil(bottom), GetHeight());
  if (x1 <= x0 || y1 <= y0) return;
  GpGraphics* graphics = Graphics();
  if (!graphics) return;

  // Device point -> (u, v), the place in the destination from (0, 0) at its
  // left-top to (1, 1) at its right-bottom.
  const double i11 = m.m22 / det, i12 = -m.m12 / det, i21 = -m.m21 / det, i22 = m.m11 / det;
  const double i31 = (double(m.m21) * m.m32 - double(m.m22) * m.m31) / det;
  const double i32 = (double(m.m12) * m.m31 - double(m.m11) * m.m32) / det;
  auto toDestination = [&](double X, double Y, double& U, double& V) {
    U = (X * i11 + Y * i21 + i31 - DstRect.Left) / dstWidth;
    V = (X * i12 + Y * i22 + i32 - DstRect.Top) / dstHeight;
  };
  auto inside = [](double U, double V) { return U >= 0 && U <= 1 && V >= 0 && V <= 1; };

  const int32_t width = x1 - x0, height = y1 - y0;
  std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const double dx = x0 + x, dy = y0 + y;
      // The share of the pixel inside the destination: whole when its four
      // corners are, else counted on a 4 x 4 grid.
      double coverage = 1;
      double u, v;
      bool allInside = true;
      // The four corners of the device pixel.
      for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) {
        toDestination(dx + cx, dy + cy, u, v);
        allInside = allInside && inside(u, v);
      }
      if (!allInside) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) {
            toDestination(dx + (sx + 0.5) / 4, dy + (sy + 0.5) / 4, u, v);
            hits += inside(u, v);
          }
        // A pixel with no hits stays 0 (transparent).
        if (hits == 0) continue;
        // For example, 6 hits of 16 give a coverage of 0.375.
        coverage = hits / 16.0;
      }
      toDestination(dx + 0.5, dy + 0.5, u, v);
      // u and v are clamped, so a partly covered edge pixel whose centre falls outside still
      // samples the edge of the source.
      const double sxf = src.Left + std::clamp(u, 0.0, 1.0) * src.Width();
      const double syf = src.Top + std::clamp(v, 0.0, 1.0) * src.Height();
      const uint32_t sample = HighSpeed ? source.Nearest(sxf, syf) : source.Bilinear(sxf, syf);
      pixels[size_t(y) * size_t(width) + size_t(x)] = ScalePixel(sample, coverage * opacity);
    }
  }

  GpBitmap* image = nullptr;
  GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels.data()),
                            &image);
  if (!image) return;
  GraphicsState state = 0;
  GdipSaveGraphics(graphics, &state);
  // The picture is placed at device pixels x0, y0 with the world transform reset; restoring the
  // saved state puts the canvas's transform back.
  GdipResetWorldTransform(graphics);
  GdipDrawImageRectRectI(graphics, image, x0, y0, width, height, 0, 0, width, height, UnitPixel, nullptr, nullptr,
                         nullptr);
  GdipRestoreGraphics(graphics, state);
  GdipDisposeImage(image);
}

bool TCanvas::PtInPath(const TPointF& P, const TPathData* APath) {
  if (!APath || APath->IsEmpty()) return false;
  TPathPtr path = MakePath(*APath);
  BOOL inside = 0;
  // With no graphics passed, P is tested in the path's own coordinates, without the canvas's
  // matrix.
  if (path) GdipIsVisiblePathPoint(path.get(), P.X, P.Y, nullptr, &inside);
  return inside != 0;
}

// The two unnamed float arguments are not used; the dash pattern comes from TStrokeDash::Dash.
void TCanvas::DrawDashRect(const TRectF& ARect, float, float, float AOpacity, TAlphaColor AColor) {
  TStrokeBrush stroke(TBrushKind::Solid, AColor);
  stroke.SetDash(TStrokeDash::Dash);
  const TRectF r = ARect.Normalize();
  if (!IsFinite(r)) return;
  DoDrawRect(r, AOpacity, stroke);
}

float TCanvas::TextWidth(const String& Text) {
  const float size = FFont->GetSize();
  // Empty text, or a size that is not positive or not finite, measures 0.
  if (Text.empty() || !(size > 0) || !std::isfinite(size)) return 0;
  GpGraphics* graphics = Graphics();
  if (!graphics) return 0;
  GpFontFamily* family = NewGpFontFamily(*FFont);
  TFamilyPtr familyOwner(family);
  if (!family) return 0;
  GpFont* font = nullptr;
  // GDI+ numbers bold, italic, underline and strike-out in the same order.
  GdipCreateFont(family, size, INT(FFont->GetStyle().ToBits()), UnitPixel, &font);
  TFontPtr fontOwner(font);
  if (!font) return 0;
  const auto format = NewTypographicFormat();
  // A zero layout rectangle leaves the measurement unbounded, so the text is measured on one line.
  const GpRectF layout{0, 0, 0, 0};
  GpRectF box{};
  INT fitted = 0, lines = 0;
  if (GdipMeasureString(graphics, Text.c_str(), INT(Text.size()), font, &layout, format.get(), &box, &fitted, &lines) !=
      Ok)
    return 0;
  return box.Width;
}

// ---------------------------------------------------------------------------
// GDI+ objects of the values

GpPath* NewGpPath(const TPathData& Data) { return MakePath(Data).release(); }

// A black pen with the stroke's geometry, for shapes rather than painting; null for an unusable
// thickness, and the returned pen is the caller's to delete.
GpPen* NewGeometryPen(const TStrokeBrush& Stroke) {
  const float thickness = Stroke.GetThickness();
  if (!IsStrokeThickness(thickness)) return nullptr;
  GpPen* pen = nullptr;
  GdipCreatePen1(TAlphaColors::Black, thickness, UnitWorld, &pen);
  if (pen) SetPenGeometry(pen, Stroke);
  return pen;
}

GpFontFamily* NewGpFontFamily(const TFont& Font) {
  GpFontFamily* family = nullptr;
  // A family GDI+ cannot find falls back to the generic sans-serif one.
  if (GdipCreateFontFamilyFromName(Font.GetFamily().c_str(), nullptr, &family) == Ok && family) return family;
  family = nullptr;
  GdipGetGenericFontFamilySansSerif(&family);
  return family;
}

}  // namespace Fmx
