// The graphics unit of the FMX substitute: brushes (with gradients), stroke
// brushes, fonts, path data, bitmaps and the canvas that draws on a bitmap.
//
// Drawing goes through GDI+: a TBitmap keeps its pixels in one buffer of
// premultiplied 0xAARRGGBB words that a GDI+ bitmap (PixelFormat32bppPARGB)
// shares, and its canvas is a GDI+ graphics over that bitmap. Every drawing
// call takes an opacity from 0 to 1 that multiplies the alpha of what it
// draws; the caller's brush is never changed by it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/fmx/FMX.Types.h"
#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Math.Vectors.h"
#include "platform/rtl/System.Types.h"

namespace GdiPlus {
struct GpGraphics;
struct GpBitmap;
struct GpBrush;
struct GpPen;
struct GpPath;
struct GpFontFamily;
}  // namespace GdiPlus

namespace Fmx {

// ---------------------------------------------------------------------------
// Enumerations of the brush, stroke and font values

KX_ENUM(TBrushKind, None, Solid, Gradient, Bitmap, Resource)
KX_ENUM(TGradientStyle, Linear, Radial)
KX_ENUM(TStrokeCap, Flat, Round)
KX_ENUM(TStrokeJoin, Miter, Round, Bevel)
KX_ENUM(TStrokeDash, Solid, Dash, Dot, DashDot, DashDotDot, Custom)
KX_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = System::TSet<TFontStyle, 4>;

using TFontName = System::String;
using TDashArray = std::vector<float>;
// The corners of a polygon, in order; the polygon closes back to the first.
using TPolygon = std::vector<System::TPointF>;
// The rectangles a scene is to be drawn into, in device pixels.
using TClipRects = std::vector<System::TRectF>;

// ---------------------------------------------------------------------------
// Gradient

// One colour stop: Offset runs from 0 (start) to 1 (stop).
struct KX_FMX_API TGradientPoint {
  TAlphaColor Color = 0;
  float Offset = 0;
  friend bool operator==(const TGradientPoint&, const TGradientPoint&) = default;
};

// A colour gradient over the box of the shape it fills. A linear gradient
// runs from StartPosition to StopPosition, both relative to that box ((0, 0)
// its top-left, (1, 1) its bottom-right corner); a radial one runs from the
// box's centre (offset 0) to the ellipse inscribed in the box (offset 1).
// Before the first and after the last stop the end colours continue.
// A new gradient runs from opaque black at 0 to opaque white at 1, top to
// bottom.
class KX_FMX_API TGradient : public System::TPersistent {
  KX_CLASS(TGradient, System::TPersistent)
public:
  TGradient();

  // From a gradient: style, stops and positions; one change.
  void Assign(System::TPersistent* Source) override;

  TGradientStyle GetStyle() const { return FStyle; }
  void SetStyle(TGradientStyle Value);
  const std::vector<TGradientPoint>& GetPoints() const { return FPoints; }
  // Stops in any order; they are drawn sorted by offset.
  void SetPoints(const std::vector<TGradientPoint>& Value);
  int32_t GetPointCount() const { return int32_t(FPoints.size()); }
  // Appends a stop.
  void AddPoint(TAlphaColor Color, float Offset);
  void ClearPoints();
  const System::TPointF& GetStartPosition() const { return FStartPosition; }
  void SetStartPosition(const System::TPointF& Value);
  const System::TPointF& GetStopPosition() const { return FStopPosition; }
  void SetStopPosition(const System::TPointF& Value);

  // The colour at Offset, interpolated between the stops (channel by channel,
  // not premultiplied); 0 without stops.
  TAlphaColor InterpolateColor(float Offset) const;

  const System::TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(System::TNotifyEvent Value) { FOnChanged = std::move(Value); }

protected:
  virtual void Changed();

private:
  System::TNotifyEvent FOnChanged;
  TGradientStyle FStyle = TGradientStyle::Linear;
  std::vector<TGradientPoint> FPoints;
  System::TPointF FStartPosition{0, 0};
  System::TPointF FStopPosition{0, 1};
};

// ---------------------------------------------------------------------------
// Brush, stroke brush and font: value objects that fire OnChanged on every
// change (Assign fires once).

class TBitmap;

// The image of a brush of kind Bitmap: a bitmap repeated without end, its
// pixel space (pixel (i, j) covering (i, j) to (i + 1, j + 1)) mapped onto
// the canvas by Matrix (the substitute's own: it places the tiles, as a
// GDI+ texture transform does). Fires OnChanged on every change.
class KX_FMX_API TBrushBitmap : public System::TPersistent {
  KX_CLASS(TBrushBitmap, System::TPersistent)
public:
  TBrushBitmap();
  ~TBrushBitmap() override;
  // From a brush bitmap: the pixels and the matrix; one change.
  void Assign(System::TPersistent* Source) override;
  // Owned, never null; empty at first.
  TBitmap* GetBitmap() const { return FBitmap; }
  // Copies the pixels in.
  void SetBitmap(TBitmap* Value);
  const System::TMatrix& GetMatrix() const { return FMatrix; }
  void SetMatrix(const System::TMatrix& Value);

  const System::TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(System::TNotifyEvent Value) { FOnChanged = std::move(Value); }

private:
  void Changed();
  System::TNotifyEvent FOnChanged;
  TBitmap* FBitmap = nullptr;
  System::TMatrix FMatrix = System::TMatrix::Identity();
};

// A fill: nothing, a solid colour, a gradient or a bitmap. Kind Resource is
// kept but fills nothing.
class KX_FMX_API TBrush : public System::TPersistent {
  KX_CLASS(TBrush, System::TPersistent)
public:
  TBrush(TBrushKind ADefaultKind, TAlphaColor ADefaultColor);
  ~TBrush() override;

  // From a brush: kind, colour, gradient and bitmap (the defaults stay); one
  // change.
  void Assign(System::TPersistent* Source) override;

  TBrushKind GetKind() const { return FKind; }
  void SetKind(TBrushKind Value);
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor Value);
  // Owned; a change of the gradient is a change of the brush.
  TGradient* GetGradient() const { return FGradient; }
  // Copies the gradient in.
  void SetGradient(TGradient* Value);
  // Owned, made on first use; a change of it is a change of the brush.
  TBrushBitmap* GetBitmap();
  // The image, or null when the brush has none yet.
  const TBrushBitmap* FindBitmap() const { return FBitmap; }

  TBrushKind GetDefaultKind() const { return FDefaultKind; }
  void SetDefaultKind(TBrushKind Value) { FDefaultKind = Value; }
  TAlphaColor GetDefaultColor() const { return FDefaultColor; }
  void SetDefaultColor(TAlphaColor Value) { FDefaultColor = Value; }

  const System::TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(System::TNotifyEvent Value) { FOnChanged = std::move(Value); }

protected:
  virtual void Changed();

private:
  System::TNotifyEvent FOnChanged;
  TBrushKind FKind;
  TAlphaColor FColor;
  TBrushKind FDefaultKind;
  TAlphaColor FDefaultColor;
  TGradient* FGradient = nullptr;
  TBrushBitmap* FBitmap = nullptr;
  bool FAssigning = false;  // the gradient's change is part of Assign's
};

// A stroke: a brush with a thickness, one cap (for both ends and every
// dash), a join, a miter limit and dashes. The dashes of the dash styles are those
// of GDI+ (Dash 3 1, Dot 1 1, DashDot 3 1 1 1, DashDotDot 3 1 1 1 1 1); all
// dash lengths, custom ones included, are in multiples of the thickness.
class KX_FMX_API TStrokeBrush : public TBrush {
  KX_CLASS(TStrokeBrush, TBrush)
public:
  // Thickness 1, flat caps, miter joins with limit 4, solid.
  TStrokeBrush(TBrushKind ADefaultKind, TAlphaColor ADefaultColor);

  // From a stroke brush: everything above and the brush's own; from a plain
  // brush only the brush's own. One change.
  void Assign(System::TPersistent* Source) override;

  float GetThickness() const { return FThickness; }
  void SetThickness(float Value);
  TStrokeCap GetCap() const { return FCap; }
  void SetCap(TStrokeCap Value);
  TStrokeJoin GetJoin() const { return FJoin; }
  void SetJoin(TStrokeJoin Value);
  TStrokeDash GetDash() const { return FDash; }
  // The dash array of a standard style; Custom keeps the current array.
  void SetDash(TStrokeDash Value);
  float GetMiterLimit() const { return FMiterLimit; }
  void SetMiterLimit(float Value);
  // The current dash array (empty when solid) and its offset.
  const TDashArray& GetDashArray() const { return FDashArray; }
  float GetDashOffset() const { return FDashOffset; }
  // Dash becomes Custom with these dashes; an empty array makes it Solid.
  void SetCustomDash(const TDashArray& Dash, float Offset);

private:
  float FThickness = 1;
  TStrokeCap FCap = TStrokeCap::Flat;
  TStrokeJoin FJoin = TStrokeJoin::Miter;
  TStrokeDash FDash = TStrokeDash::Solid;
  float FMiterLimit = 4;
  TDashArray FDashArray;
  float FDashOffset = 0;
};

// A font: family, size (the em height in pixels) and style.
class KX_FMX_API TFont : public System::TPersistent {
  KX_CLASS(TFont, System::TPersistent)
public:
  // The default family, size 12, no style.
  TFont();

  // From a font: family, size and style; one change.
  void Assign(System::TPersistent* Source) override;

  const TFontName& GetFamily() const { return FFamily; }
  void SetFamily(const TFontName& Value);
  float GetSize() const { return FSize; }
  void SetSize(float Value);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(const TFontStyles& Value);
  // The family of a new font: "DejaVu Sans", the platform's user-interface face.
  const TFontName& GetDefaultFamily() const;
  static constexpr float DefaultSize = 12;

  const System::TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(System::TNotifyEvent Value) { FOnChanged = std::move(Value); }

protected:
  virtual void Changed();

private:
  System::TNotifyEvent FOnChanged;
  TFontName FFamily;
  float FSize = DefaultSize;
  TFontStyles FStyle;
};

// ---------------------------------------------------------------------------
// Path data

KX_ENUM(TPathPointKind, MoveTo, LineTo, CurveTo, Close)

// How a path's interior is found where its figures overlap or cross: by the
// even-odd rule (a point is inside after an odd number of crossings) or by
// the nonzero winding rule.
KX_ENUM(TPathFillMode, EvenOdd, NonZero)

struct TPathPoint {
  TPathPointKind Kind = TPathPointKind::MoveTo;
  System::TPointF Point;
};

// Figures of lines and cubic Béziers. A curve is three points of kind
// CurveTo (two control points and the end point); a Close point repeats the
// figure's start point. The fill mode (even-odd at first) is how a canvas
// fills the figures.
class KX_FMX_API TPathData : public System::TPersistent {
  KX_CLASS(TPathData, System::TPersistent)
public:
  void Assign(System::TPersistent* Source) override;

  void MoveTo(const System::TPointF& P);
  // A line or curve with no figure open first opens one where the last
  // closed figure started (the origin in an empty path).
  void LineTo(const System::TPointF& P);
  void CurveTo(const System::TPointF& C1, const System::TPointF& C2, const System::TPointF& P);
  // Closes the open figure; nothing without one.
  void ClosePath();
  // Empties the figures; the fill mode stays.
  void Clear();
  TPathFillMode GetFillMode() const { return FFillMode; }
  // A new fill mode is a change.
  void SetFillMode(TPathFillMode Value);

  bool IsEmpty() const { return FPoints.empty(); }
  int32_t GetCount() const { return int32_t(FPoints.size()); }
  const TPathPoint& GetPoint(int32_t Index) const { return FPoints.at(size_t(Index)); }
  const std::vector<TPathPoint>& GetPoints() const { return FPoints; }
  // The box of all points (control points included); empty for no points.
  System::TRectF GetBounds() const;

  const System::TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(System::TNotifyEvent Value) { FOnChanged = std::move(Value); }

protected:
  virtual void Changed();

private:
  void OpenFigure();

  System::TNotifyEvent FOnChanged;
  std::vector<TPathPoint> FPoints;
  System::TPointF FStart;  // start of the open figure
  bool FFigureOpen = false;
  TPathFillMode FFillMode = TPathFillMode::EvenOdd;
};

// ---------------------------------------------------------------------------
// Bitmap and canvas

class TCanvas;
class TBitmap;

enum class TMapAccess { Read, Write, ReadWrite };

// The pixels of a mapped bitmap: Height rows of Width premultiplied
// 0xAARRGGBB words, Pitch bytes apart.
struct KX_FMX_API TBitmapData {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Pitch = 0;
  void* Data = nullptr;

  void* GetScanline(int32_t Row) const;
  // The colour at (X, Y), not premultiplied; 0 outside.
  TAlphaColor GetPixel(int32_t X, int32_t Y) const;
  // Stores Color premultiplied; nothing outside.
  void SetPixel(int32_t X, int32_t Y, TAlphaColor Color);

private:
  friend class TBitmap;
  TMapAccess FAccess = TMapAccess::Read;
};

KX_EXCEPTION(EBitmapSizeTooBig, System::Exception)
// Raised when no codec loads a picture: "Loading bitmap failed (%s)" with
// the file name, or "stream" for a stream.
KX_EXCEPTION(EBitmapLoadingFailed, System::Exception)
inline constexpr char16_t SBitmapLoadingFailed[] = u"Loading bitmap failed (%s)";

// A 32-bit bitmap with alpha; a new one is transparent.
//
// Resizing makes a new pixel buffer: the canvas takes a new GDI+ graphics
// when it next draws. Mapped data must be unmapped before the bitmap is
// resized or freed.
class KX_FMX_API TBitmap : public System::TPersistent {
  KX_CLASS(TBitmap, System::TPersistent)
public:
  TBitmap() = default;
  TBitmap(int32_t AWidth, int32_t AHeight);
  ~TBitmap() override;

  // From a bitmap: size and pixels; null empties the bitmap.
  void Assign(System::TPersistent* Source) override;

  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  void SetWidth(int32_t Value) { SetSize(Value, FHeight); }
  void SetHeight(int32_t Value) { SetSize(FWidth, Value); }
  // Negative sizes count as 0. A new size makes every pixel transparent
  // (none is kept). Raises EBitmapSizeTooBig, with nothing changed, for
  // more pixels than a bitmap may hold (2^28).
  void SetSize(int32_t AWidth, int32_t AHeight);
  bool IsEmpty() const { return FWidth == 0 || FHeight == 0; }
  // Device pixels per unit of the picture (1 at first): a bitmap of scale 2
  // is meant to be shown at half its pixel size. Values that are not
  // positive and finite count as 1. Assign copies it.
  float GetBitmapScale() const { return FBitmapScale; }
  void SetBitmapScale(float Value);
  // Every pixel becomes Color.
  void Clear(TAlphaColor Color);

  // The canvas that draws on the bitmap; owned by the bitmap.
  TCanvas* GetCanvas();
  TCanvas* Canvas() { return GetCanvas(); }

  // Through the codec manager (FMX.Surfaces.h): by the file's extension,
  // or by the first codec that takes the stream. Raises EBitmapLoadingFailed
  // when no codec loads the picture; a codec's own errors pass on. Either
  // way the bitmap is unchanged.
  void LoadFromFile(const System::String& FileName);
  void LoadFromStream(System::TStream* Stream);

  // Maps the pixels for access; false for an empty bitmap. Unmap after a
  // write access fires OnChange.
  bool Map(TMapAccess Access, TBitmapData& Data);
  void Unmap(TBitmapData& Data);

  // The GDI+ bitmap over the pixels (never null), for the canvases.
  GdiPlus::GpBitmap* Surface();

  // Fired when the size or the pixels changed (Assign, SetSize, Clear, a
  // write through Map, the end of a canvas scene).
  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

protected:
  // Makes the canvas GetCanvas hands out, once per bitmap.
  virtual TCanvas* CreateCanvas();

private:
  friend class TCanvas;
  void Rebuild(int32_t AWidth, int32_t AHeight, const uint32_t* Source);
  void Changed();

  System::TNotifyEvent FOnChange;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  float FBitmapScale = 1;
  // At least one pixel, so that even an empty bitmap has a surface.
  std::vector<uint32_t> FPixels;
  GdiPlus::GpBitmap* FSurface = nullptr;
  TCanvas* FCanvas = nullptr;
};

class TCanvasSaveState;

// The canvas of a bitmap. Fill, Stroke and Font are owned (the setters copy);
// Brush and Pen are the same objects under the names of the graphics layer.
// Drawing is antialiased, with pixel (x, y) covering the square from (x, y)
// to (x + 1, y + 1), transformed by Matrix (row vectors, p' = p x M).
// Drawing outside BeginScene / EndScene works too; EndScene of the outermost
// scene tells the bitmap its pixels changed.
//
// Every public drawing call checks its arguments and then ends in one of the
// protected virtual Do... primitives, with the brush or stroke it paints
// with: a rectangle, ellipse, line, path, polygon or bitmap reaches the
// primitive of its own kind once (a polygon the primitive declines becomes
// a path and reaches DoFillPath or DoDrawPath). A derived canvas overrides
// the primitives to draw some other way; the base draws on the bitmap.
class KX_FMX_API TCanvas : public System::TObject {
  KX_CLASS(TCanvas, System::TObject)
public:
  explicit TCanvas(TBitmap* ABitmap);
  ~TCanvas() override;

  // Null for a canvas made without a bitmap, which draws nothing itself.
  TBitmap* GetBitmap() const { return FBitmap; }
  int32_t GetWidth() const { return FBitmap ? FBitmap->GetWidth() : 0; }
  int32_t GetHeight() const { return FBitmap ? FBitmap->GetHeight() : 0; }

  // Scenes nest; the outermost BeginScene asks DoBeginScene with the
  // arguments and answers what it answered (a refused scene is not begun),
  // inner ones answer True. The EndScene that ends the outermost scene
  // calls DoEndScene; one without a scene does nothing.
  bool BeginScene(const TClipRects* AClipRects = nullptr, uintptr_t AContextHandle = 0);
  void EndScene();
  int32_t GetBeginSceneCount() const { return FSceneCount; }

  TBrush* GetFill() const { return FFill; }
  void SetFill(TBrush* Value) { FFill->Assign(Value); }
  TStrokeBrush* GetStroke() const { return FStroke; }
  void SetStroke(TStrokeBrush* Value) { FStroke->Assign(Value); }
  TBrush* GetBrush() const { return FFill; }
  void SetBrush(TBrush* Value) { SetFill(Value); }
  TStrokeBrush* GetPen() const { return FStroke; }
  void SetPen(TStrokeBrush* Value) { SetStroke(Value); }
  TFont* GetFont() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }

  const System::TMatrix& GetMatrix() const { return FMatrix; }
  // A matrix with a non-finite element draws nothing until replaced.
  void SetMatrix(const System::TMatrix& M);

  // A copy of the matrix, the clip, Fill, Stroke and Font, owned by the
  // caller; RestoreState puts them back (the state stays the caller's).
  TCanvasSaveState* SaveState();
  void RestoreState(TCanvasSaveState* State);
  // Narrows the clip to ARect under the current matrix: to the device
  // pixels of the box that the transformed rectangle covers (exact for
  // matrices without rotation). Everything drawn, bitmaps too, stays
  // inside the clip. An empty or non-finite rectangle clips everything.
  void IntersectClipRect(const System::TRectF& ARect);
  // The clip in device pixels; the whole bitmap (or more) without clipping.
  System::TRectF GetClipRect() const { return FClip; }

  // Every pixel becomes Color (no blending, no matrix, no clip).
  virtual void Clear(TAlphaColor Color);
  // The pixels of ARect under the matrix, within the clip, become AColor
  // (no blending).
  virtual void ClearRect(const System::TRectF& ARect, TAlphaColor AColor = 0);
  // An empty or non-finite rectangle draws nothing.
  void FillRect(const System::TRectF& ARect, float AOpacity);
  // Strokes the rectangle's outline (centred on its edges).
  void DrawRect(const System::TRectF& ARect, float AOpacity);
  // The ellipse inscribed in ARect; an empty or non-finite one draws nothing.
  void FillEllipse(const System::TRectF& ARect, float AOpacity);
  void DrawEllipse(const System::TRectF& ARect, float AOpacity);
  // A line with the Stroke's caps; non-finite ends draw nothing.
  void DrawLine(const System::TPointF& APt1, const System::TPointF& APt2, float AOpacity);
  // Fills by the path's fill mode; a null or empty path draws nothing.
  void FillPath(const TPathData* APath, float AOpacity);
  void DrawPath(const TPathData* APath, float AOpacity);
  // The same with ABrush in place of Fill, or AStroke in place of Stroke.
  void FillPath(const TPathData* APath, float AOpacity, const TBrush& ABrush);
  void DrawPath(const TPathData* APath, float AOpacity, const TStrokeBrush& AStroke);
  // The closed polygon through Points (even-odd fill); no points draw
  // nothing.
  void FillPolygon(const TPolygon& Points, float AOpacity);
  void DrawPolygon(const TPolygon& Points, float AOpacity);
  // Draws SrcRect of ABitmap (in its pixels) stretched over DstRect.
  // HighSpeed picks the nearest pixel, otherwise pixels are interpolated.
  // A null or empty bitmap draws nothing. Virtual, as DrawDashRect, so that a
  // test's canvas can record what a control draws.
  virtual void DrawBitmap(TBitmap* ABitmap, const System::TRectF& SrcRect, const System::TRectF& DstRect,
                          float AOpacity, bool HighSpeed = false);

  // Whether P (before the matrix) lies in APath's fill, by its fill mode.
  bool PtInPath(const System::TPointF& P, const TPathData* APath);
  // Strokes the rectangle's outline dashed, one unit wide, in AColor (the
  // designer's frame); the radii and corners are accepted and not used.
  virtual void DrawDashRect(const System::TRectF& ARect, float XRadius, float YRadius, float AOpacity,
                            TAlphaColor AColor);

  // The advance width of Text in the current font, in pixels (before the
  // matrix). A family that is not installed measures as the generic
  // sans-serif family.
  float TextWidth(const System::String& Text);

protected:
  // A canvas without a bitmap, for derived canvases that draw elsewhere.
  TCanvas();

  // The start and the end of the outermost scene. The base begins every
  // scene (the clip rectangles and the handle are not used: the bitmap is
  // drawn on whole) and, at the end, tells the bitmap its pixels changed.
  virtual bool DoBeginScene(const TClipRects* AClipRects, uintptr_t AContextHandle);
  virtual void DoEndScene();
  // The native image of a bitmap that a canvas class serves. The bitmap of
  // this substitute keeps its pixels itself, so the base serves none: no
  // handle (0), nothing to map (False), nothing to free or unmap.
  virtual uintptr_t DoInitializeBitmap(int32_t AWidth, int32_t AHeight, float AScale);
  virtual void DoFinalizeBitmap(uintptr_t& ABitmapHandle);
  virtual bool DoMapBitmap(uintptr_t ABitmapHandle, TMapAccess AAccess, TBitmapData& AData);
  virtual void DoUnmapBitmap(uintptr_t ABitmapHandle, TBitmapData& AData);

  // The primitives, called with checked arguments: rectangles normalized,
  // finite and (for fills) not empty, paths not empty, bitmaps not empty.
  virtual void DoFillRect(const System::TRectF& ARect, float AOpacity, const TBrush& ABrush);
  virtual void DoFillPath(const TPathData& APath, float AOpacity, const TBrush& ABrush);
  virtual void DoFillEllipse(const System::TRectF& ARect, float AOpacity, const TBrush& ABrush);
  // Whether the polygon was filled; the base fills none, and the public
  // call then fills the polygon as a closed path.
  virtual bool DoFillPolygon(const TPolygon& Points, float AOpacity, const TBrush& ABrush);
  virtual void DoDrawBitmap(const TBitmap& ABitmap, const System::TRectF& SrcRect, const System::TRectF& DstRect,
                            float AOpacity, bool HighSpeed);
  virtual void DoDrawLine(const System::TPointF& APt1, const System::TPointF& APt2, float AOpacity,
                          const TStrokeBrush& ABrush);
  virtual void DoDrawRect(const System::TRectF& ARect, float AOpacity, const TStrokeBrush& ABrush);
  // As DoFillPolygon, for the outline.
  virtual bool DoDrawPolygon(const TPolygon& Points, float AOpacity, const TStrokeBrush& ABrush);
  virtual void DoDrawPath(const TPathData& APath, float AOpacity, const TStrokeBrush& ABrush);
  virtual void DoDrawEllipse(const System::TRectF& ARect, float AOpacity, const TStrokeBrush& ABrush);

private:
  friend class TBitmap;
  GdiPlus::GpGraphics* Graphics();
  // The bitmap drops its pixel buffer: the graphics goes with it.
  void FreeGraphics();
  void ApplyMatrix();
  void ApplyClip();
  // Fills or strokes Path (in canvas coordinates, its box Bounds); the
  // stroke may move the path.
  void FillGpPath(GdiPlus::GpPath* Path, const System::TRectF& Bounds, float Opacity, const TBrush& Brush);
  void DrawGpPath(GdiPlus::GpPath* Path, const System::TRectF& Bounds, float Opacity, const TStrokeBrush& Stroke);

  TBitmap* FBitmap = nullptr;
  GdiPlus::GpGraphics* FGraphics = nullptr;
  TBrush* FFill = nullptr;
  TStrokeBrush* FStroke = nullptr;
  TFont* FFont = nullptr;
  System::TMatrix FMatrix;
  System::TRectF FClip;
  int32_t FSceneCount = 0;
};

// What TCanvas::SaveState keeps.
class KX_FMX_API TCanvasSaveState : public System::TObject {
  KX_CLASS(TCanvasSaveState, System::TObject)
public:
  TCanvasSaveState();
  ~TCanvasSaveState() override;

private:
  friend class TCanvas;
  System::TMatrix FMatrix;
  System::TRectF FClip;
  TBrush* FFill;
  TStrokeBrush* FStroke;
  TFont* FFont;
};

// ---------------------------------------------------------------------------
// GDI+ objects of the values, for code that asks GDI+ for what the
// substitute has no operation of its own for (widening, outline hit tests,
// text outlines). Each is new and owned by the caller (GdipDeletePath,
// GdipDeletePen, GdipDeleteFontFamily); null when GDI+ cannot make it.

// The figures of Data with its fill mode, as the canvas fills and strokes them.
KX_FMX_API GdiPlus::GpPath* NewGpPath(const TPathData& Data);
// A pen with the geometry of Stroke as the canvas strokes with it (thickness,
// cap, join, miter limit, dashes), painting opaque black whatever the
// stroke's kind and colour; null for a thickness that is not positive and
// finite.
KX_FMX_API GdiPlus::GpPen* NewGeometryPen(const TStrokeBrush& Stroke);
// The family the canvas draws Font's text with: Font's family, or the
// generic sans-serif family when that is not installed.
KX_FMX_API GdiPlus::GpFontFamily* NewGpFontFamily(const TFont& Font);

}  // namespace Fmx
