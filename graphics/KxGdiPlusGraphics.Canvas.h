// The drawing surface of the graphics layer.
#pragma once

#include <functional>
#include <vector>

#include "common/KxVclCommon/KxGraphics.h"
#include "graphics/KxGdiPlusGraphics.Object.h"
#include "graphics/KxGrafixExport.h"
#include "platform/gdiplus/GdiPlusTypes.h"
#include "platform/rtl/System.Math.Vectors.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace Kx {

// Called now and then while an image is drawn; returning nonzero aborts it.
using ImageAbort = GdiPlus::DrawImageAbort;

// The settings of a GDI+ graphics as GDI+ reads them back (which is not
// always what was set: libgdiplus reads the high-speed smoothing mode back as
// none, for one).
struct TKxGPGraphicsSettings {
  TKxGPPixelOffsetMode PixelOffsetMode{};
  TKxGPTextRenderingHint TextRenderingHint{};
  TKxGPCompositingQuality CompositingQuality{};
  TKxGPSmoothingMode SmoothingMode{};
  TKxGPTextContrast TextContrast = 0;
  TKxGPCompositingMode CompositingMode{};
  TKxGPInterpolationMode InterpolationMode{};
  float PageScale = 1;
  TKxGPUnit PageUnit = TKxGPUnit::uDisplay;
  System::TMatrix Matrix;
};

// One entry of a canvas's pool of saved states: copies of the canvas's brush,
// pen and font and the token of the GDI+ graphics state. Assigned from a
// canvas it saves; assigned to the canvas it restores and becomes free.
class KX_GRAFIX_API TKxGPCanvasSaveState : public System::TPersistent {
  KX_CLASS(TKxGPCanvasSaveState, System::TPersistent)
public:
  // The copies register with aCanvas, like every object the canvas owns.
  explicit TKxGPCanvasSaveState(TKxGPCanvas* aCanvas);
  ~TKxGPCanvasSaveState() override;

  // From a canvas: its brush, pen and font, and a new GDI+ state.
  void Assign(System::TPersistent* Source) override;
  // Whether the entry holds a state that has not been restored.
  bool GetAssigned() const { return FAssigned; }
  TKxGPCanvas* GetCanvas() const { return FCanvas; }

protected:
  // To a canvas: brush, pen and font back, then the GDI+ state.
  void AssignTo(System::TPersistent* Dest) override;

private:
  friend class TKxGPCanvas;
  bool FAssigned = false;
  TKxGPBrush* FFill = nullptr;
  TKxGPPen* FStroke = nullptr;
  TKxGPFont* FFont = nullptr;
  // FFont holds the canvas font's value as it was at change count
  // FFontCount (when FFontCopied). A new entry's font is the font every
  // canvas starts with, which is the canvas font before its first change.
  uint64_t FFontCount = 0;
  bool FFontCopied = true;
  GdiPlus::GraphicsState FSaveState = 0;
  TKxGPCanvas* FCanvas;
  // The graphics' settings when saved, which a restore gives back; without
  // them (the canvas did not know its graphics' settings) they are read
  // again from GDI+ after the restore.
  TKxGPGraphicsSettings FSettings;
  bool FHasSettings = false;
  // When it was saved, counted per canvas.
  uint64_t FSerial = 0;
};

// A canvas draws through a GDI+ graphics that it creates only when first
// needed, over a device context or an image. It caches eight rendering
// settings and pushes them into every graphics it creates, keeps the world
// transform, owns a pen, a brush, a font, a string format and the clip seen
// as a region, keeps a registry of the graphics objects that name it as
// their owner, and a pool of saved states.
//
// Every drawing operation comes with the canvas's own pen, brush or font and
// with an explicit one, and ends in a protected Do... method that a
// descendant may override to intercept drawing. Below opacity 1 a copy of the
// pen or brush is prepared and drawn with, so the caller's stays unchanged.
//
// A canvas runs InitResources after construction: create it with System::New.
class KX_GRAFIX_API TKxGPCanvas : public Vcl::TCustomCanvas {
  KX_CLASS(TKxGPCanvas, Vcl::TCustomCanvas)
public:
  // A canvas over a device context; no GDI+ call is made until one is needed.
  explicit TKxGPCanvas(GdiPlus::HDC aHandle);
  // Over no device context: creating the graphics fails.
  explicit TKxGPCanvas(std::nullptr_t) : TKxGPCanvas(static_cast<GdiPlus::HDC>(nullptr)) {}
  // Over the device context of a VCL canvas, with its brush, pen and font.
  explicit TKxGPCanvas(Vcl::TCanvas* Canvas);
  // Over an image, which must outlive the canvas.
  explicit TKxGPCanvas(TKxGPImage* Image);
  ~TKxGPCanvas() override;
  void AfterConstruction() override;

  // From a canvas: settings, matrix, page scale and unit (fields only), pen
  // position, clip, string format, pen, font and brush. A save state restores
  // itself. Anything else as inherited.
  void Assign(System::TPersistent* Source) override;
  // From another GDI+ graphics: its settings into the fields, its clip into
  // this canvas's graphics and its world transform. A canvas without a
  // graphics raises EGDIPException (invalid parameter) and keeps its fields.
  void Assign(GdiPlus::GpGraphics* Source);

  // The GDI+ graphics, created on first use with the cached settings pushed.
  virtual GdiPlus::GpGraphics* GetHandle();
  GdiPlus::GpGraphics* Handle() { return GetHandle(); }
  bool HandleAllocated() const { return FHandle != nullptr; }

  // Rendering settings: a new value is stored and pushed (which creates the
  // graphics); an unchanged one does nothing.
  TKxGPPixelOffsetMode GetPixelOffsetMode() const { return FPixelOffsetMode; }
  void SetPixelOffsetMode(TKxGPPixelOffsetMode Value);
  TKxGPTextRenderingHint GetTextRenderingHint() const { return FTextRenderingHint; }
  void SetTextRenderingHint(TKxGPTextRenderingHint Value);
  TKxGPCompositingQuality GetCompositingQuality() const { return FCompositingQuality; }
  void SetCompositingQuality(TKxGPCompositingQuality Value);
  TKxGPSmoothingMode GetSmoothingMode() const { return FSmoothingMode; }
  void SetSmoothingMode(TKxGPSmoothingMode Value);
  TKxGPTextContrast GetTextContrast() const { return FTextContrast; }
  void SetTextContrast(TKxGPTextContrast Value);
  TKxGPCompositingMode GetCompositingMode() const { return FCompositingMode; }
  void SetCompositingMode(TKxGPCompositingMode Value);
  TKxGPInterpolationMode GetInterpolationMode() const { return FInterpolationMode; }
  void SetInterpolationMode(TKxGPInterpolationMode Value);
  float GetPageScale() const { return FPageScale; }
  void SetPageScale(float Value);
  // Stored, copied and read back, but not applied to GDI+.
  TKxGPUnit GetPageUnit() const { return FPageUnit; }
  void SetPageUnit(TKxGPUnit Value) { FPageUnit = Value; }

  // Asks for a smoothing mode the surface may refuse; never raises. A mode
  // the graphics was given already (and holds) is not given again.
  bool TrySmoothingMode(TKxGPSmoothingMode Mode);

  // The world transform; setting it always reaches GDI+.
  const System::TMatrix& GetMatrix() const { return FMatrix; }
  void SetMatrix(const System::TMatrix& Value);

  float PixelsPerInchX();
  float PixelsPerInchY();

  // Reads every setting and the world transform back from GDI+.
  virtual void InitProperties();

  // A new bitmap owned by this canvas, made by GDI+ from the graphics.
  TKxGPBitmap* MakeScreenshot(int32_t Width, int32_t Height);
  // A new path owned by this canvas holding the path data. The caller frees it.
  TKxGPPath* KxGPPath(TKxPathData* Path);

  // The owned drawing objects; the setters copy the argument in and never
  // take it over. Fill and Stroke are the brush and the pen.
  TKxGPBrush* GetBrush() const { return FBrush; }
  void SetBrush(TKxGPBrush* Value);
  TKxGPBrush* GetFill() const { return FBrush; }
  void SetFill(TKxGPBrush* Value) { SetBrush(Value); }
  TKxGPPen* GetPen() const { return FPen; }
  void SetPen(TKxGPPen* Value);
  TKxGPPen* GetStroke() const { return FPen; }
  void SetStroke(TKxGPPen* Value) { SetPen(Value); }
  TKxGPFont* GetFont() const { return FFont; }
  void SetFont(TKxGPFont* Value);
  TKxGPStringFormat* GetStringFormat() const { return FStringFormat; }
  void SetStringFormat(TKxGPStringFormat* Value);

  // A raw GDI+ graphics state of the current graphics, and its restoration
  // (after which the settings are read back). Restoring an entry of the pool
  // instead sets the settings the entry saved, which are those GDI+ reads
  // back, without asking GDI+ again.
  GdiPlus::GraphicsState SaveCurrentState();
  void RestoreCurrentState(GdiPlus::GraphicsState State);

  // Saves brush, pen, font and the GDI+ state in the first free entry of the
  // pool (a new one when none is free) and returns the entry.
  TKxGPCanvasSaveState* SaveState();
  // Restores an entry of this canvas's pool and frees it for reuse; anything
  // else (null, another canvas's entry) is ignored.
  void RestoreState(TKxGPCanvasSaveState* State);
  int SaveStateCount() const { return FCanvasSaveData.Count(); }
  TKxGPCanvasSaveState* SaveStates(int Index) const { return FCanvasSaveData[Index]; }

  // The clip of the graphics, seen as a region; setting it copies the region.
  TKxGPRegion* GetClipRegion() const { return FClipRegion; }
  void SetClipRegion(TKxGPRegion* Value);

  // opInsert appends the object to the registry; opRemove takes it out
  // without freeing it and tells the object it has no owner any more.
  virtual void Notification(TKxGPGraphicsObject* Obj, System::TOperation Operation);

  int GPObjectCount() const { return FGPObjects.Count(); }
  bool OwnsGPObject(const TKxGPGraphicsObject* Obj) const { return FGPObjects.Contains(Obj); }

  // --- Strokes and fills ----------------------------------------------------

  void DrawLine(const System::TPointF& APt1, const System::TPointF& APt2, float AOpacity);
  void DrawLine(const System::TPointF& APt1, const System::TPointF& APt2, float AOpacity, TKxGPPen* APen);
  void DrawLine(const System::TPoint& APt1, const System::TPoint& APt2, float AOpacity);
  void DrawLine(const System::TPoint& APt1, const System::TPoint& APt2, float AOpacity, TKxGPPen* APen);
  void DrawPath(TKxGPPath* APath, float AOpacity);
  void DrawPath(TKxGPPath* APath, float AOpacity, TKxGPPen* APen);
  void DrawPath(TKxPathData* APath, float AOpacity);
  void DrawPath(TKxPathData* APath, float AOpacity, TKxGPPen* APen);
  void FillPath(TKxGPPath* APath, float AOpacity);
  void FillPath(TKxGPPath* APath, float AOpacity, TKxGPBrush* ABrush);
  void FillPath(TKxPathData* APath, float AOpacity);
  void FillPath(TKxPathData* APath, float AOpacity, TKxGPBrush* ABrush);
  // The ellipse of the normalised rectangle.
  void DrawEllipse(const System::TRectF& ARect, float AOpacity);
  void DrawEllipse(const System::TRectF& ARect, float AOpacity, TKxGPPen* APen);
  // The rectangle goes to GDI+ as given.
  void FillEllipse(const System::TRectF& ARect, float AOpacity);
  void FillEllipse(const System::TRectF& ARect, float AOpacity, TKxGPBrush* ABrush);
  // Rounded or cut corners where the corner set and a radius say so.
  void DrawRect(const System::TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                TKxCornerType ACornerType);
  void DrawRect(const System::TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                TKxGPPen* APen, TKxCornerType ACornerType);
  void FillRect(const System::TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                TKxCornerType ACornerType);
  void FillRect(const System::TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                TKxGPBrush* ABrush, TKxCornerType ACornerType);
  void FillRect(const System::TRectF& aRect, float Opacity);
  // A rectangle of which only the sides in ASides and the corners in ACorners
  // are stroked; its corners curve flatter than those of DrawRect.
  void DrawRectSides(const System::TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                     TKxSides ASides, TKxCornerType ACornerType);
  void DrawRectSides(const System::TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                     TKxSides ASides, TKxGPPen* APen, TKxCornerType ACornerType);
  // A dashed outline one unit wide in AColor.
  void DrawDashRect(const System::TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners, float AOpacity,
                    TAlphaColor AColor);
  void DrawFocusRect(const System::TRectF& Rect);
  // Angles in degrees; DrawArc passes them to the path data as given,
  // FillArc negated.
  void DrawArc(const System::TPointF& Center, const System::TPointF& Radius, float StartAngle, float SweepAngle,
               float AOpacity);
  void DrawArc(const System::TPointF& Center, const System::TPointF& Radius, float StartAngle, float SweepAngle,
               float AOpacity, TKxGPPen* APen);
  void FillArc(const System::TPointF& Center, const System::TPointF& Radius, float StartAngle, float SweepAngle,
               float AOpacity);
  void FillArc(const System::TPointF& Center, const System::TPointF& Radius, float StartAngle, float SweepAngle,
               float AOpacity, TKxGPBrush* ABrush);
  // Fills, then strokes the ellipse of the normalised rectangle.
  virtual void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, float Opacity);
  virtual void Clear(TKxGPColor aColor);

  // --- Text -----------------------------------------------------------------

  virtual void FillText(const System::TRectF& ARect, const System::String& AText, TKxGPStringFormat* StringFormat,
                        TKxGPFont* Font, float AOpacity);
  void FillText(const System::TRectF& ARect, const System::String& AText, TKxGPStringFormat* StringFormat,
                float AOpacity);
  void FillText(const System::TRectF& ARect, const System::String& AText, float AOpacity);
  // Sets the canvas's string format (alignments, trimming by WordWrap) and
  // draws with it; the format keeps these settings. Flags is not used.
  void FillText(const System::TRectF& ARect, const System::String& AText, bool WordWrap, float AOpacity,
                TKxGPFillTextFlags Flags, TKxGPStringAlignment ATextAlign, TKxGPStringAlignment AVTextAlign);
  void FillText(const System::TRectF& ARect, const System::String& AText, bool WordWrap, float AOpacity,
                TKxGPFillTextFlags Flags, TKxGPFont* Font, TKxGPStringAlignment ATextAlign,
                TKxGPStringAlignment AVTextAlign);
  // ARect receives the bounding box of the text laid out in it; an empty
  // rectangle lays out without wrapping or clipping.
  virtual void MeasureText(System::TRectF& ARect, const System::String& AText, TKxGPStringFormat* StringFormat,
                           TKxGPFont* Font);
  void MeasureText(System::TRectF& ARect, const System::String& AText, TKxGPStringFormat* StringFormat);
  void MeasureText(System::TRectF& ARect, const System::String& AText, bool WordWrap, TKxGPFillTextFlags Flags,
                   TKxGPStringAlignment ATextAlign, TKxGPStringAlignment AVTextAlign);
  void MeasureText(System::TRectF& ARect, const System::String& AText, bool WordWrap, TKxGPFillTextFlags Flags,
                   TKxGPFont* Font, TKxGPStringAlignment ATextAlign, TKxGPStringAlignment AVTextAlign);
  // Measured on one line with the canvas's font; these leave the canvas's
  // string format leading, centred vertically and untrimmed.
  float TextWidth(const System::String& AText);
  float TextHeight(const System::String& AText);
  System::TSizeF TextExtentF(const System::String& AText);
  System::TSize TextExtent(const System::String& Text) override;
  // The width without the padding of the default layout.
  float TextWidthTight(const System::String& AText);
  // The text at (X, Y) on one line; the integer form also moves PenPos.X by
  // the rounded width.
  void TextOut(float X, float Y, const System::String& Text);
  void TextOut(int32_t X, int32_t Y, const System::String& Text) override;
  // Does nothing.
  void TextRect(System::TRect& Rect, System::String& Text, const Vcl::TTextFormat& TextFormat) override;
  // TextOut with the clip replaced by Rect; the clip is restored afterwards.
  void TextRect(const System::TRect& Rect, int32_t X, int32_t Y, const System::String& Text) override;

  // --- Images ---------------------------------------------------------------
  //
  // The image is borrowed: no reference is taken, and a null image draws
  // nothing. A TKxGPImage (or bitmap) argument picks the second set, which
  // differs where noted. Point arrays give the upper-left, upper-right and
  // lower-left corners of the destination.

  void DrawImage(IKxGPImage* Image, float X, float Y, float Opacity);
  void DrawImage(IKxGPImage* Image, const System::TPointF& Point, float Opacity);
  void DrawImage(IKxGPImage* Image, int32_t X, int32_t Y, float Opacity);
  void DrawImage(IKxGPImage* Image, const System::TPoint& Point, float Opacity);
  void DrawImage(IKxGPImage* Image, const System::TRectF& aRect, float Opacity);
  void DrawImage(IKxGPImage* Image, const System::TRect& aRect, float Opacity);
  void DrawImage(IKxGPImage* Image, const TKxGPPoints& Points, float Opacity);
  void DrawImage(IKxGPImage* Image, const TCanvasPoints& Points, float Opacity);
  void DrawImage(IKxGPImage* Image, float X, float Y, const System::TRectF& SrcRect, float Opacity, TKxGPUnit SrcUnit);
  void DrawImage(IKxGPImage* Image, int32_t X, int32_t Y, const System::TRect& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  void DrawImage(IKxGPImage* Image, const System::TPointF& Point, const System::TRectF& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  void DrawImage(IKxGPImage* Image, const System::TPoint& Point, const System::TRect& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  void DrawImage(IKxGPImage* Image, const System::TRectF& DstRect, const System::TRectF& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  void DrawImage(IKxGPImage* Image, const System::TRect& DstRect, const System::TRect& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  void DrawImage(IKxGPImage* Image, const TKxGPPoints& Points, const System::TRectF& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  void DrawImage(IKxGPImage* Image, const TCanvasPoints& Points, const System::TRect& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  // With image attributes (null: none) and an abort callback.
  void DrawImage(IKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight, float SrcX, float SrcY,
                 float SrcWidth, float SrcHeight, TKxGPUnit SrcUnit, TKxGPImageAttributes* ImageAttributes,
                 ImageAbort Callback, void* CallbackData);
  void DrawImage(IKxGPImage* Image, int32_t DstX, int32_t DstY, int32_t DstWidth, int32_t DstHeight, int32_t SrcX,
                 int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, TKxGPUnit SrcUnit,
                 TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData);
  void DrawImage(IKxGPImage* Image, const TKxPoints& Points, float SrcX, float SrcY, float SrcWidth, float SrcHeight,
                 TKxGPUnit SrcUnit, TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData);
  void DrawImage(IKxGPImage* Image, const TCanvasPoints& Points, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                 int32_t SrcHeight, TKxGPUnit SrcUnit, TKxGPImageAttributes* ImageAttributes, ImageAbort Callback,
                 void* CallbackData);

  void DrawImage(TKxGPImage* Image, float X, float Y, float Opacity);
  void DrawImage(TKxGPImage* Image, const System::TPointF& Point, float Opacity);
  void DrawImage(TKxGPImage* Image, int32_t X, int32_t Y, float Opacity);
  void DrawImage(TKxGPImage* Image, const System::TPoint& Point, float Opacity);
  void DrawImage(TKxGPImage* Image, const System::TRectF& aRect, float Opacity);
  void DrawImage(TKxGPImage* Image, const System::TRect& aRect, float Opacity);
  // Through the source-rectangle slots, with the whole image in pixels.
  void DrawImage(TKxGPImage* Image, const TKxGPPoints& Points, float Opacity);
  void DrawImage(TKxGPImage* Image, const TCanvasPoints& Points, float Opacity);
  // These normalise SrcRect.
  void DrawImage(TKxGPImage* Image, float X, float Y, const System::TRectF& SrcRect, float Opacity, TKxGPUnit SrcUnit);
  void DrawImage(TKxGPImage* Image, int32_t X, int32_t Y, const System::TRect& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  void DrawImage(TKxGPImage* Image, const System::TPointF& Point, const System::TRectF& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  void DrawImage(TKxGPImage* Image, const System::TPoint& Point, const System::TRect& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  void DrawImage(TKxGPImage* Image, const System::TRectF& DstRect, const System::TRectF& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  void DrawImage(TKxGPImage* Image, const System::TRect& DstRect, const System::TRect& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  void DrawImage(TKxGPImage* Image, const TKxGPPoints& Points, const System::TRectF& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  void DrawImage(TKxGPImage* Image, const TCanvasPoints& Points, const System::TRect& SrcRect, float Opacity,
                 TKxGPUnit SrcUnit);
  void DrawImage(TKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight, float SrcX, float SrcY,
                 float SrcWidth, float SrcHeight, TKxGPUnit SrcUnit, TKxGPImageAttributes* ImageAttributes,
                 ImageAbort Callback, void* CallbackData);
  void DrawImage(TKxGPImage* Image, int32_t DstX, int32_t DstY, int32_t DstWidth, int32_t DstHeight, int32_t SrcX,
                 int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, TKxGPUnit SrcUnit,
                 TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData);
  void DrawImage(TKxGPImage* Image, const TKxPoints& Points, float SrcX, float SrcY, float SrcWidth, float SrcHeight,
                 TKxGPUnit SrcUnit, TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData);
  void DrawImage(TKxGPImage* Image, const TCanvasPoints& Points, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                 int32_t SrcHeight, TKxGPUnit SrcUnit, TKxGPImageAttributes* ImageAttributes, ImageAbort Callback,
                 void* CallbackData);

  // The part SrcRect of the bitmap drawn into DstRect at AOpacity, at high
  // speed or high compositing quality.
  void DrawBitmap(Vcl::TBitmap* ABitmap, const System::TRectF& SrcRect, const System::TRectF& DstRect, float AOpacity,
                  bool HighSpeed);

  // --- The VCL canvas protocol ------------------------------------------------

  // Raise EInvalidOperation: a GDI+ surface offers no such access.
  Vcl::TCanvasOrientation GetCanvasOrientation() override;
  Vcl::TColor GetPixel(int32_t X, int32_t Y) override;
  void SetPixel(int32_t X, int32_t Y, Vcl::TColor Value) override;
  void FloodFill(int32_t X, int32_t Y, Vcl::TColor Color, Vcl::TFillStyle FillStyle) override;

  // The clip's bounds, rounded to whole pixels.
  System::TRect GetClipRect() override;
  System::TPoint GetPenPos() override { return FPenPos; }
  void SetPenPos(const System::TPoint& Value) override { FPenPos = Value; }

  // Do nothing.
  void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) override;
  void ArcTo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) override;
  void BrushCopy(const System::TRect& Dest, Vcl::TBitmap* Bitmap, const System::TRect& Source,
                 Vcl::TColor Color) override;
  void Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) override;
  void Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) override;
  void Refresh() override;

  // Angles in degrees, counter-clockwise; stroked with the canvas's pen.
  void AngleArc(int32_t X, int32_t Y, uint32_t Radius, float StartAngle, float SweepAngle) override;
  // Bitmaps and icons are drawn; other graphics draw nothing.
  void Draw(int32_t X, int32_t Y, Vcl::TGraphic* Graphic) override;
  void Draw(int32_t X, int32_t Y, Vcl::TGraphic* Graphic, uint8_t Opacity) override;
  void StretchDraw(const System::TRect& Rect, Vcl::TGraphic* Graphic) override;
  void DrawFocusRect(const System::TRect& Rect) override;
  using TCustomCanvas::Ellipse;
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void FillRect(const System::TRect& Rect) override;
  // The outline in the pen, drawn only while the brush is not of kind none.
  void FrameRect(const System::TRect& Rect) override;
  void LineTo(int32_t X, int32_t Y) override;
  void MoveTo(int32_t X, int32_t Y) override;
  void Polygon(const std::vector<System::TPoint>& Points) override;
  void Polyline(const std::vector<System::TPoint>& Points) override;
  // A start point and complete groups of three points; trailing points are
  // ignored.
  void PolyBezier(const std::vector<System::TPoint>& Points) override;
  // As PolyBezier, the groups after the first curve taken as offsets from
  // the end of the curve before; the pen position is not used.
  void PolyBezierTo(const std::vector<System::TPoint>& Points) override;
  using TCustomCanvas::Rectangle;
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  // X3 and Y3 are the width and height of the ellipse that rounds the corners.
  void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) override;

protected:
  // Creates the owned objects and sets the fields of a new canvas; nothing
  // reaches GDI+.
  virtual void InitResources();
  virtual TKxGPCanvasSaveState* CreateSaveState();
  // csHandleValid creates the graphics; the others the GDI+ objects of the
  // brush, font and pen.
  void RequiredState(const Vcl::TCanvasStates& ReqState) override;

  // Push one cached setting into the graphics (creating it).
  void DoSetPixelOffsetMode();
  void DoSetTextRenderingHint();
  void DoSetCompositingQuality();
  void DoSetSmoothingMode();
  void DoSetTextContrast();
  void DoSetCompositingMode();
  void DoSetInterpolationMode();
  void DoSetPageScale();

  // The image slots every DrawImage ends in.
  virtual void DoDrawImage(IKxGPImage* Image, float X, float Y, float Opacity);
  virtual void DoDrawImage(IKxGPImage* Image, int32_t X, int32_t Y, float Opacity);
  virtual void DoDrawImage(IKxGPImage* Image, const System::TRectF& R, float Opacity);
  virtual void DoDrawImage(IKxGPImage* Image, const System::TRect& R, float Opacity);
  virtual void DoDrawImage(IKxGPImage* Image, const TKxGPPoints& Points, float Opacity);
  virtual void DoDrawImage(IKxGPImage* Image, const TCanvasPoints& Points, float Opacity);
  virtual void DoDrawImage(IKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight, float SrcX,
                           float SrcY, float SrcWidth, float SrcHeight, TKxGPUnit SrcUnit,
                           TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData);
  virtual void DoDrawImage(IKxGPImage* Image, int32_t DstX, int32_t DstY, int32_t DstWidth, int32_t DstHeight,
                           int32_t SrcX, int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, TKxGPUnit SrcUnit,
                           TKxGPImageAttributes* ImageAttributes, ImageAbort Callback, void* CallbackData);
  virtual void DoDrawImage(IKxGPImage* Image, const TKxGPPoints& Points, float SrcX, float SrcY, float SrcWidth,
                           float SrcHeight, TKxGPUnit SrcUnit, TKxGPImageAttributes* ImageAttributes,
                           ImageAbort Callback, void* CallbackData);
  virtual void DoDrawImage(IKxGPImage* Image, const TCanvasPoints& Points, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                           int32_t SrcHeight, TKxGPUnit SrcUnit, TKxGPImageAttributes* ImageAttributes,
                           ImageAbort Callback, void* CallbackData);
  // Below opacity 1 these draw through temporary attributes whose colour
  // matrix scales the alpha.
  virtual void DoDrawImage(IKxGPImage* Image, float DstX, float DstY, float DstWidth, float DstHeight, float SrcX,
                           float SrcY, float SrcWidth, float SrcHeight, float Opacity, TKxGPUnit SrcUnit);
  virtual void DoDrawImage(IKxGPImage* Image, int32_t DstX, int32_t DstY, int32_t DstWidth, int32_t DstHeight,
                           int32_t SrcX, int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, float Opacity,
                           TKxGPUnit SrcUnit);
  virtual void DoDrawImage(IKxGPImage* Image, const TKxGPPoints& Points, float SrcX, float SrcY, float SrcWidth,
                           float SrcHeight, float Opacity, TKxGPUnit SrcUnit);
  virtual void DoDrawImage(IKxGPImage* Image, const TCanvasPoints& Points, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                           int32_t SrcHeight, float Opacity, TKxGPUnit SrcUnit);

  // The shape slots every stroke and fill ends in.
  virtual void DoDrawEllipse(const System::TRectF& R, float Opacity, TKxGPPen* Pen);
  virtual void DoFillEllipse(const System::TRectF& R, float Opacity, TKxGPBrush* Brush);
  virtual void DoDrawLine(const System::TPointF& P1, const System::TPointF& P2, float Opacity, TKxGPPen* Pen);
  virtual void DoDrawPath(TKxGPPath* Path, float Opacity, TKxGPPen* Pen);
  virtual void DoFillPath(TKxGPPath* Path, float Opacity, TKxGPBrush* Brush);
  virtual void DoDrawRect(const System::TRectF& R, float Opacity, TKxGPPen* Pen);
  virtual void DoDrawRect(const System::TRectF& R, float XRadius, float YRadius, TKxCorners Corners, float Opacity,
                          TKxGPPen* Pen, TKxCornerType CornerType);
  virtual void DoFillRect(const System::TRectF& R, float Opacity, TKxGPBrush* Brush);
  virtual void DoFillRoundRect(const System::TRectF& R, float XRadius, float YRadius, TKxCorners Corners, float Opacity,
                               TKxGPBrush* Brush, TKxCornerType CornerType);
  virtual void DoFillText(const System::TRectF& R, const System::String& Text, TKxGPStringFormat* StringFormat,
                          TKxGPFont* Font, float Opacity);
  virtual void DoMeasureText(System::TRectF& R, const System::String& Text, TKxGPStringFormat* StringFormat,
                             TKxGPFont* Font);

  // Paints, in the brush's first stop colour, the part of a rectangle or a
  // path outside the ellipse of a radial gradient brush; the clip is
  // restored whatever happens.
  void FillOutsideGradient(const System::TRectF& R, float Opacity, TKxGPBrush* Brush);
  void FillOutsideGradient(const System::TRectF& R, TKxGPPath* Path, float Opacity, TKxGPBrush* Brush);

  // Frees every object still registered. One that is still held through an
  // interface is only let go: its last reference frees it.
  void ReleaseGPObjects();

  GdiPlus::GpGraphics* FHandle = nullptr;
  GdiPlus::HDC FHdc = nullptr;
  GdiPlus::GpImage* FImage = nullptr;

private:
  friend class TKxGPCanvasSaveState;
  // Reads FInForce from GDI+; on any failure it stays unknown. Never raises.
  bool ReadInForce();
  // The settings of the graphics as now in force, when known (read from
  // GDI+ once if needed); false when they cannot be known.
  bool SettingsInForce(TKxGPGraphicsSettings& Settings);
  // Takes Settings as the canvas's own, without pushing them.
  void TakeSettings(const TKxGPGraphicsSettings& Settings);
  // Restores the GDI+ state of a token and takes Settings as what it holds.
  void RestoreCurrentState(GdiPlus::GraphicsState State, const TKxGPGraphicsSettings& Settings);
  // Raises for a push GDI+ refused, after which what it holds is unknown.
  void PushSetting(GdiPlus::GpStatus Status);
  // After a setting was pushed: what GDI+ now reads back for it.
  template <class T, class Getter>
  void NoteInForce(GdiPlus::GpGraphics* Graphics, T TKxGPGraphicsSettings::*Member, Getter Get);

  void StrokeBeziers(const std::vector<System::TPoint>& Points, bool Relative);
  // Sets the canvas's string format for the one-line and word-wrap forms.
  void SetTextLayout(bool WordWrap, TKxGPStringAlignment ATextAlign, TKxGPStringAlignment AVTextAlign);
  // Draws a VCL bitmap or icon through a temporary bitmap; other graphics
  // draw nothing.
  void DrawGraphic(Vcl::TGraphic* Graphic, const std::function<void(TKxGPBitmap*)>& Paint);
  void FillOutside(const System::TRectF& R, TKxGPPath* Path, float Opacity, TKxGPBrush* Brush);

  TKxGPPen* FPen = nullptr;
  TKxGPFont* FFont = nullptr;
  TKxGPBrush* FBrush = nullptr;
  System::TObjectList<TKxGPGraphicsObject> FGPObjects{false};
  System::TPoint FPenPos;
  TKxGPPixelOffsetMode FPixelOffsetMode{};
  TKxGPTextRenderingHint FTextRenderingHint{};
  TKxGPCompositingQuality FCompositingQuality{};
  System::TMatrix FMatrix;
  TKxGPSmoothingMode FSmoothingMode{};
  TKxGPTextContrast FTextContrast = 0;
  TKxGPCompositingMode FCompositingMode{};
  TKxGPInterpolationMode FInterpolationMode{};
  TKxGPStringFormat* FStringFormat = nullptr;
  float FPageScale = 1;
  TKxGPUnit FPageUnit = TKxGPUnit::uDisplay;
  TKxGPRegion* FClipRegion = nullptr;
  System::TObjectList<TKxGPCanvasSaveState> FCanvasSaveData{true};
  // What the graphics holds, as GDI+ reads it back, while FInForceKnown: known
  // once read from GDI+, kept up to date by every setting pushed through the
  // canvas, and forgotten when a push fails. Save states take a copy, so that
  // restoring one needs no reading back.
  TKxGPGraphicsSettings FInForce;
  bool FInForceKnown = false;
  // The smoothing field is what the graphics was last given (or read back).
  bool FSmoothingInForce = false;
  uint64_t FSaveSerial = 0;
  Vcl::TCanvas* FInitialCanvas = nullptr;
};

}  // namespace Kx
