// The graphics unit of the VCL substitute: colours, the brush, pen and font
// value objects, the canvas protocol with a canvas that draws through GDI+,
// and the graphic classes (bitmap, icon, metafile).
//
// A canvas draws on a device context (Winapi::HDC), which is a GDI+ graphics
// over a memory bitmap. A TBitmap keeps its pixels in a 32-bit buffer that a
// GDI+ bitmap shares, so the bitmap's canvas, any GDI+ graphics made from that
// canvas's handle and the bitmap's own pixel accessors all see the same pixels.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.Types.h"
#include "platform/rtl/System.h"
#include "platform/vcl/KxPlatformVclExport.h"
#include "platform/win/Winapi.Windows.h"

namespace Vcl {

// ---------------------------------------------------------------------------
// Colours

// A colour as 0x00BBGGRR; values with the top byte 0x80 name system colours.
using TColor = int32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;

constexpr TColor clSystemColor = TColor(0x80000000);
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;

// The bytes of a TColor: R is the low byte.
struct KX_VCL_API TColorRec {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 0;
  constexpr TColorRec() = default;
  constexpr TColorRec(TColor c)
      : R(uint8_t(c & 0xFF)),
        G(uint8_t((c >> 8) & 0xFF)),
        B(uint8_t((c >> 16) & 0xFF)),
        A(uint8_t((uint32_t(c) >> 24) & 0xFF)) {}
  constexpr operator TColor() const {
    return TColor(uint32_t(R) | (uint32_t(G) << 8) | (uint32_t(B) << 16) | (uint32_t(A) << 24));
  }
};

// The RGB value of a colour: system colours are looked up in the default
// scheme (clWindow white, clWindowText black, clBtnFace light grey,
// clBtnShadow grey, clBtnHighlight white; other system colours black); other
// colours are returned as they are.
KX_VCL_API TColor ColorToRGB(TColor Color);
// The opaque 0xAARRGGBB value of a colour, as GDI+ takes it.
KX_VCL_API uint32_t ColorToARGB(TColor Color);

enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum class TPenStyle {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psUserStyle,
  psAlternate
};
enum class TFontQuality {
  fqDefault,
  fqDraft,
  fqProof,
  fqNonAntialiased,
  fqAntialiased,
  fqClearType,
  fqClearTypeNatural
};
KX_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = System::TSet<TFontStyle, 4>;

// ---------------------------------------------------------------------------
// Brush, pen and font: value objects that tell their owner of every change.

class KX_VCL_API TGraphicsObject : public System::TPersistent {
  KX_CLASS(TGraphicsObject, System::TPersistent)
public:
  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

protected:
  virtual void Changed();

private:
  System::TNotifyEvent FOnChange;
};

class KX_VCL_API TBrush : public TGraphicsObject {
  KX_CLASS(TBrush, TGraphicsObject)
public:
  void Assign(System::TPersistent* Source) override;

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle GetStyle() const { return FStyle; }
  void SetStyle(TBrushStyle Value);

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = TBrushStyle::bsSolid;
};

class KX_VCL_API TPen : public TGraphicsObject {
  KX_CLASS(TPen, TGraphicsObject)
public:
  void Assign(System::TPersistent* Source) override;

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  int32_t GetWidth() const { return FWidth; }
  void SetWidth(int32_t Value);

private:
  TColor FColor = clBlack;
  TPenStyle FStyle = TPenStyle::psSolid;
  int32_t FWidth = 1;
};

// A font. Its size is kept as Height in pixels at PixelsPerInch: a negative
// height is the character (em) height, a positive one the cell height, and
// Size is the matching point size (negative for a cell height).
class KX_VCL_API TFont : public TGraphicsObject {
  KX_CLASS(TFont, TGraphicsObject)
public:
  void Assign(System::TPersistent* Source) override;

  const System::String& GetName() const { return FName; }
  void SetName(const System::String& Value);
  int32_t GetHeight() const { return FHeight; }
  void SetHeight(int32_t Value);
  int32_t GetSize() const;
  void SetSize(int32_t Value);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(const TFontStyles& Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TFontQuality GetQuality() const { return FQuality; }
  void SetQuality(TFontQuality Value);
  // Changing it keeps Height, so Size follows.
  int32_t GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t Value);

private:
  System::String FName = u"Tahoma";
  int32_t FHeight = -11;  // 8 points at 96 pixels per inch
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontQuality FQuality = TFontQuality::fqDefault;
  int32_t FPixelsPerInch = 96;
};

// ---------------------------------------------------------------------------
// Canvas protocol

class TCanvas;
class TGraphic;
class TBitmap;

enum class TCanvasState { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasStates = System::TSet<TCanvasState, 4>;

enum class TCanvasOrientation { coLeftToRight, coRightToLeft };
enum class TFillStyle { fsSurface, fsBorder };

enum class TTextFormats {
  tfBottom,
  tfCalcRect,
  tfCenter,
  tfEditControl,
  tfEndEllipsis,
  tfPathEllipsis,
  tfExpandTabs,
  tfExternalLeading,
  tfLeft,
  tfModifyString,
  tfNoClip,
  tfNoPrefix,
  tfRight,
  tfRtlReading,
  tfSingleLine,
  tfTop,
  tfVerticalCenter,
  tfWordBreak,
  tfHidePrefix,
  tfNoFullWidthCharBreak,
  tfPrefixOnly,
  tfTabStop,
  tfWordEllipsis,
  tfComposited
};
using TTextFormat = System::TSet<TTextFormats, 24>;

// The drawing operations every canvas offers. Coordinates are device pixels;
// rectangles exclude their right and bottom edges.
class KX_VCL_API TCustomCanvas : public System::TPersistent {
  KX_CLASS(TCustomCanvas, System::TPersistent)
public:
  virtual TCanvasOrientation GetCanvasOrientation() = 0;
  virtual System::TRect GetClipRect() = 0;
  virtual System::TPoint GetPenPos() = 0;
  virtual void SetPenPos(const System::TPoint& Value) = 0;
  virtual TColor GetPixel(int32_t X, int32_t Y) = 0;
  virtual void SetPixel(int32_t X, int32_t Y, TColor Value) = 0;

  // The arcs run counter-clockwise on the ellipse bounded by (X1, Y1, X2, Y2)
  // from the ray towards (X3, Y3) to the ray towards (X4, Y4).
  virtual void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) = 0;
  virtual void ArcTo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                     int32_t Y4) = 0;
  // Angles in degrees, counter-clockwise from the positive x axis.
  virtual void AngleArc(int32_t X, int32_t Y, uint32_t Radius, float StartAngle, float SweepAngle) = 0;
  virtual void BrushCopy(const System::TRect& Dest, TBitmap* Bitmap, const System::TRect& Source, TColor Color) = 0;
  virtual void Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                     int32_t Y4) = 0;
  virtual void Draw(int32_t X, int32_t Y, TGraphic* Graphic) = 0;
  virtual void Draw(int32_t X, int32_t Y, TGraphic* Graphic, uint8_t Opacity) = 0;
  virtual void DrawFocusRect(const System::TRect& Rect) = 0;
  virtual void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  void Ellipse(const System::TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  virtual void FillRect(const System::TRect& Rect) = 0;
  virtual void FloodFill(int32_t X, int32_t Y, TColor Color, TFillStyle FillStyle) = 0;
  virtual void FrameRect(const System::TRect& Rect) = 0;
  virtual void LineTo(int32_t X, int32_t Y) = 0;
  virtual void MoveTo(int32_t X, int32_t Y) = 0;
  virtual void Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) = 0;
  virtual void Polygon(const std::vector<System::TPoint>& Points) = 0;
  virtual void Polyline(const std::vector<System::TPoint>& Points) = 0;
  virtual void PolyBezier(const std::vector<System::TPoint>& Points) = 0;
  virtual void PolyBezierTo(const std::vector<System::TPoint>& Points) = 0;
  virtual void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  void Rectangle(const System::TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  virtual void Refresh() = 0;
  virtual void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) = 0;
  virtual void StretchDraw(const System::TRect& Rect, TGraphic* Graphic) = 0;
  virtual System::TSize TextExtent(const System::String& Text) = 0;
  int32_t TextWidth(const System::String& Text) { return TextExtent(Text).cx; }
  int32_t TextHeight(const System::String& Text) { return TextExtent(Text).cy; }
  virtual void TextOut(int32_t X, int32_t Y, const System::String& Text) = 0;
  virtual void TextRect(System::TRect& Rect, System::String& Text, const TTextFormat& TextFormat) = 0;
  virtual void TextRect(const System::TRect& Rect, int32_t X, int32_t Y, const System::String& Text) = 0;

protected:
  // Makes sure the handle and the drawing objects named exist.
  virtual void RequiredState(const TCanvasStates& ReqState) = 0;
};

// A canvas over a device context, drawing with GDI+ in the manner of GDI:
// the brush fills, the pen outlines (through the middle of the shape's edge
// pixels, so a shape keeps inside its rectangle), text is drawn in the font's
// colour over a box in the brush's colour unless the brush is clear. The
// rendering settings are those of the device context.
// The brush, pen and font are owned; their GDI+ counterparts are made when a
// drawing call needs them and dropped when they change.
class KX_VCL_API TCanvas : public TCustomCanvas {
  KX_CLASS(TCanvas, TCustomCanvas)
public:
  TCanvas();
  ~TCanvas() override;

  // The device context; a canvas without one asks CreateHandle and raises
  // EInvalidOperation (SNoCanvasHandle) when it still has none. The brush's
  // colour becomes the context's brush colour (Winapi::SetDCBrushColor), as
  // GDI selects the brush into the context.
  Winapi::HDC GetHandle();
  // Uses the given device context from now on; the canvas never releases it.
  void SetHandle(Winapi::HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  TCanvasStates GetState() const { return FState; }

  TBrush* GetBrush() const { return FBrush; }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TPen* GetPen() const { return FPen; }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TFont* GetFont() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }

  TCanvasOrientation GetCanvasOrientation() override { return TCanvasOrientation::coLeftToRight; }
  System::TRect GetClipRect() override;
  System::TPoint GetPenPos() override { return FPenPos; }
  void SetPenPos(const System::TPoint& Value) override { FPenPos = Value; }
  // Pixels can be read only where the canvas knows its bitmap: a plain
  // device context raises EInvalidOperation (SInvalidCanvasOperation).
  TColor GetPixel(int32_t X, int32_t Y) override;
  void SetPixel(int32_t X, int32_t Y, TColor Value) override;

  void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) override;
  void ArcTo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) override;
  void AngleArc(int32_t X, int32_t Y, uint32_t Radius, float StartAngle, float SweepAngle) override;
  // Copies Source of Bitmap to Dest, where pixels of Color show the brush.
  void BrushCopy(const System::TRect& Dest, TBitmap* Bitmap, const System::TRect& Source, TColor Color) override;
  void Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) override;
  void Draw(int32_t X, int32_t Y, TGraphic* Graphic) override;
  void Draw(int32_t X, int32_t Y, TGraphic* Graphic, uint8_t Opacity) override;
  // A dotted black frame (not the exclusive-or frame of GDI).
  void DrawFocusRect(const System::TRect& Rect) override;
  using TCustomCanvas::Ellipse;
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void FillRect(const System::TRect& Rect) override;
  // Like GetPixel, needs a canvas that knows its bitmap.
  void FloodFill(int32_t X, int32_t Y, TColor Color, TFillStyle FillStyle) override;
  // A one-pixel frame in the brush.
  void FrameRect(const System::TRect& Rect) override;
  void LineTo(int32_t X, int32_t Y) override;
  void MoveTo(int32_t X, int32_t Y) override;
  void Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4) override;
  void Polygon(const std::vector<System::TPoint>& Points) override;
  void Polyline(const std::vector<System::TPoint>& Points) override;
  // 3n + 1 points: a start point and n curves of three points each.
  void PolyBezier(const std::vector<System::TPoint>& Points) override;
  // 3n points: curves from the pen position, which moves to the last point.
  void PolyBezierTo(const std::vector<System::TPoint>& Points) override;
  using TCustomCanvas::Rectangle;
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  // Drops the GDI+ brush, pen and font; they are made again when needed.
  void Refresh() override;
  // X3 and Y3 are the width and height of the ellipse that rounds the corners.
  void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) override;
  void StretchDraw(const System::TRect& Rect, TGraphic* Graphic) override;
  System::TSize TextExtent(const System::String& Text) override;
  // Draws with the top-left corner at (X, Y) and moves the pen to the end of the text.
  void TextOut(int32_t X, int32_t Y, const System::String& Text) override;
  // Lays the text out in Rect: tfLeft/tfCenter/tfRight, tfTop/tfVerticalCenter/
  // tfBottom, tfWordBreak (else one line per line break), tfSingleLine,
  // tfEndEllipsis, tfNoClip; tfCalcRect only measures, setting Rect's right
  // and bottom to those of the text. The other flags are ignored.
  void TextRect(System::TRect& Rect, System::String& Text, const TTextFormat& TextFormat) override;
  // Draws the text at (X, Y) clipped to Rect, which the brush fills first.
  void TextRect(const System::TRect& Rect, int32_t X, int32_t Y, const System::String& Text) override;

protected:
  // Called when the handle is needed and there is none; a descendant that
  // knows its surface supplies one with SetHandle.
  virtual void CreateHandle() {}
  void RequiredState(const TCanvasStates& ReqState) override;

private:
  void CreateBrush();
  void CreatePen();
  void CreateFont();
  void FreeBrush();
  void FreePen();
  void FreeFont();
  GdiPlus::GpGraphics* Prepare(const TCanvasStates& ReqState);
  void FillAndStroke(GdiPlus::GpPath* Path, bool Fill);
  void DrawArcFigure(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4,
                     int Figure);
  void DrawText(const System::String& Text, const GdiPlus::GpRectF& Layout, GdiPlus::GpStringFormat* Format);

  Winapi::HDC FHandle = nullptr;
  TCanvasStates FState;
  System::TPoint FPenPos;
  TBrush* FBrush = nullptr;
  TPen* FPen = nullptr;
  TFont* FFont = nullptr;
  GdiPlus::GpBrush* FGpBrush = nullptr;  // null for a clear brush
  GdiPlus::GpPen* FGpPen = nullptr;      // null for a clear pen
  GdiPlus::GpFont* FGpFont = nullptr;    // null when no font could be made
  GdiPlus::GpSolidFill* FGpTextBrush = nullptr;
};

// ---------------------------------------------------------------------------
// Graphics

// The graphic classes are made through class references (the picture's
// file formats, its copies): every descendant declares itself with
// KX_CLASS_REF(T, Parent, TGraphicClassRef).
class TGraphic;
using TGraphicClassRef = System::TClassOf<TGraphic>;
using TGraphicClass = const TGraphicClassRef*;

// A picture that can draw itself on a canvas and go to and from a stream.
class KX_VCL_API TGraphic : public System::TPersistent {
  KX_CLASS_REF(TGraphic, System::TPersistent, TGraphicClassRef)
  friend class TCanvas;

public:
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  // By default raise EInvalidGraphicOperation (SChangeGraphicSize); SetSize
  // sets the width, then the height.
  virtual void SetWidth(int32_t Value);
  virtual void SetHeight(int32_t Value);
  virtual void SetSize(int32_t AWidth, int32_t AHeight);
  virtual bool GetEmpty() const = 0;
  virtual bool GetTransparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  // Whether pixels may be partly transparent; false by default.
  virtual bool GetSupportsPartialTransparency() const { return false; }

  // Raise EInvalidGraphic when the stream holds no picture of the kind.
  virtual void LoadFromStream(System::TStream* Stream) = 0;
  virtual void SaveToStream(System::TStream* Stream) = 0;
  // Opens the file for reading (other writers denied) and loads from it.
  virtual void LoadFromFile(const System::String& Filename);

  // Clipboard transfers; there is no clipboard here, so by default both
  // raise EInvalidGraphic (SUnknownClipboardFormat).
  virtual void LoadFromClipboardFormat(uint16_t AFormat, uintptr_t AData, Winapi::HPALETTE APalette);
  virtual void SaveToClipboardFormat(uint16_t& AFormat, uintptr_t& AData, Winapi::HPALETTE& APalette);

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

protected:
  // Draws the picture stretched over Rect.
  virtual void Draw(TCanvas* ACanvas, const System::TRect& Rect) = 0;
  // The same at an opacity from 0 to 255; by default the opacity is ignored.
  virtual void DrawTransparent(TCanvas* ACanvas, const System::TRect& Rect, uint8_t Opacity);
  virtual void Changed();

private:
  System::TNotifyEvent FOnChange;
  bool FTransparent = false;
};

KX_EXCEPTION(EInvalidGraphic, System::Exception)
KX_EXCEPTION(EInvalidGraphicOperation, System::Exception)
KX_EXCEPTION(EOutOfResources, System::EOutOfMemory)

// The data that copies of a graphic share, counted by its holders: each takes
// a reference and releases it, and the last release frees the data
// (FreeHandle) and then the object. Made with System::New.
class KX_VCL_API TSharedImage : public System::TObject {
  KX_CLASS(TSharedImage, System::TObject)
public:
  void Reference() { ++FRefCount; }
  void Release();
  int32_t GetRefCount() const { return FRefCount; }

protected:
  virtual void FreeHandle() = 0;

private:
  int32_t FRefCount = 0;
};

// A 32-bit bitmap with alpha. Its pixels live in one buffer of Width x Height
// premultiplied 0xAARRGGBB words, row after row from the top, which a GDI+
// bitmap in PixelFormat32bppPARGB shares: drawing through the canvas, through
// a GDI+ graphics made from the canvas's handle or straight into ScanLine
// shows at once everywhere.
//
// Resizing makes a new buffer and GDI+ bitmap: the canvas drops its handle and
// takes a new one when next needed; handles taken earlier (the bitmap's or the
// canvas's), and GDI+ graphics made from them, must no longer be drawn with —
// they may still be deleted, before or after the bitmap is freed.
class KX_VCL_API TBitmap : public TGraphic {
  KX_CLASS_REF(TBitmap, TGraphic, TGraphicClassRef)
public:
  TBitmap() = default;
  TBitmap(int32_t AWidth, int32_t AHeight);
  ~TBitmap() override;

  void Assign(System::TPersistent* Source) override;

  int32_t GetWidth() const override { return FWidth; }
  int32_t GetHeight() const override { return FHeight; }
  void SetWidth(int32_t Value) override { SetSize(Value, FHeight); }
  void SetHeight(int32_t Value) override { SetSize(FWidth, Value); }
  // Keeps the pixels that stay inside; new pixels are transparent black.
  // Negative sizes count as 0. Raises EOutOfResources when the pixels cannot
  // be had.
  void SetSize(int32_t AWidth, int32_t AHeight) override;
  bool GetEmpty() const override { return FWidth == 0 || FHeight == 0; }

  // The canvas that draws on the bitmap; owned by the bitmap.
  TCanvas* GetCanvas();
  // The GDI+ bitmap (null while empty); owned by the bitmap.
  Winapi::HBITMAP GetHandle() const { return GetEmpty() ? nullptr : FSurface; }
  // A 32-bit bitmap has no palette.
  Winapi::HPALETTE GetPalette() const { return nullptr; }

  // The premultiplied pixels of a row; raises EInvalidGraphicOperation
  // (SScanLine) for a row outside.
  uint32_t* ScanLine(int32_t Row);
  // The pixel at (X, Y) as straight (not premultiplied) 0xAARRGGBB; 0 outside.
  // A monochrome bitmap answers opaque black or white.
  uint32_t Pixels(int32_t X, int32_t Y) const;

  // A monochrome bitmap keeps 32-bit pixels, since GDI+ cannot draw into one
  // bit per pixel: its canvas draws in colour, and the pixels count as black
  // or white (Winapi::MonochromeWhite) when read through Pixels or as the
  // source of Winapi::BitBlt. Turning it on reduces the pixels to opaque
  // black and white at once.
  bool GetMonochrome() const { return FMonochrome; }
  void SetMonochrome(bool Value);

  // Reads any picture the binding decodes (GdiPlusImageDecoders.h); writes
  // PNG, which keeps the alpha channel (this GDI+'s BMP encoder drops it). An
  // empty bitmap writes nothing, and a stream at its end gives an empty
  // bitmap. A load reads the stream to its end.
  void LoadFromStream(System::TStream* Stream) override;
  void SaveToStream(System::TStream* Stream) override;

protected:
  void Draw(TCanvas* ACanvas, const System::TRect& Rect) override;
  void DrawTransparent(TCanvas* ACanvas, const System::TRect& Rect, uint8_t Opacity) override;

private:
  friend class TBitmapCanvas;
  void DrawWith(TCanvas* ACanvas, const System::TRect& Rect, GdiPlus::GpImageAttributes* Attributes);
  // The GDI+ bitmap over the pixels, made on first use.
  GdiPlus::GpBitmap* Surface();
  // Replaces the pixels by AWidth x AHeight ones, the part of Source (of
  // SourceWidth x SourceHeight) that fits copied in; nothing changes on failure.
  void Rebuild(int32_t AWidth, int32_t AHeight, const uint32_t* Source, int32_t SourceWidth, int32_t SourceHeight);

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  // At least one pixel, so that even an empty bitmap has a surface to draw on.
  std::vector<uint32_t> FPixels;
  GdiPlus::GpBitmap* FSurface = nullptr;
  TCanvas* FCanvas = nullptr;
  bool FMonochrome = false;
};

// An icon. Its handle is an icon of GDI+ (GdipCreateHICONFromBitmap) or a
// GDI+ bitmap; the icon owns it and draws a bitmap copy of it.
class KX_VCL_API TIcon : public TGraphic {
  KX_CLASS_REF(TIcon, TGraphic, TGraphicClassRef)
public:
  ~TIcon() override;

  // From an icon: a copy of its picture (through its stream form).
  void Assign(System::TPersistent* Source) override;

  int32_t GetWidth() const override { return FWidth; }
  int32_t GetHeight() const override { return FHeight; }
  bool GetEmpty() const override { return FHandle == nullptr; }

  Winapi::HICON GetHandle() const { return FHandle; }
  // Takes ownership of Value and frees the previous handle. When GDI+ cannot
  // read Value, raises EInvalidGraphic (SInvalidIcon) after freeing Value; the
  // icon keeps its previous handle.
  void SetHandle(Winapi::HICON Value);
  // Gives the handle up to the caller; the icon becomes empty.
  Winapi::HICON ReleaseHandle();

  // Reads any picture the binding decodes (icons among them); writes PNG, as
  // this GDI+ has no icon encoder.
  void LoadFromStream(System::TStream* Stream) override;
  void SaveToStream(System::TStream* Stream) override;

protected:
  void Draw(TCanvas* ACanvas, const System::TRect& Rect) override;

private:
  void FreeImage();

  Winapi::HICON FHandle = nullptr;
  GdiPlus::GpBitmap* FImage = nullptr;  // the bitmap copy of FHandle
  int32_t FWidth = 0;
  int32_t FHeight = 0;
};

// A metafile keeps the bytes it was loaded from and draws nothing.
class KX_VCL_API TMetafile : public TGraphic {
  KX_CLASS_REF(TMetafile, TGraphic, TGraphicClassRef)
public:
  // From a metafile: a copy of its bytes.
  void Assign(System::TPersistent* Source) override;
  int32_t GetWidth() const override { return 0; }
  int32_t GetHeight() const override { return 0; }
  bool GetEmpty() const override { return FData.empty(); }
  void LoadFromStream(System::TStream* Stream) override;
  void SaveToStream(System::TStream* Stream) override;

protected:
  void Draw(TCanvas*, const System::TRect&) override {}

private:
  std::vector<uint8_t> FData;
};

// A picture: holds one graphic of any kind, which it owns, and tells of every
// change of it.
//
// The picture knows the graphic classes by file extension: bmp (TBitmap), ico
// (TIcon), emf and wmf (TMetafile), and those that libraries register. The
// table belongs to the process; registration and loading happen on the main
// thread.
class KX_VCL_API TPicture : public System::TPersistent {
  KX_CLASS(TPicture, System::TPersistent)
public:
  TPicture() = default;
  ~TPicture() override;

  // From a picture or a graphic: a copy of its graphic; null empties.
  void Assign(System::TPersistent* Source) override;
  TGraphic* GetGraphic() const { return FGraphic; }
  // Keeps a copy of Value, never Value itself: a new graphic of Value's class
  // that assigns Value.
  void SetGraphic(TGraphic* Value);
  // A new graphic of the class registered for the file's extension (ignoring
  // case; the latest registration wins) loads the file and replaces the
  // graphic. An extension without a class raises EInvalidGraphic
  // (SUnknownExtension); a failed load keeps the previous graphic.
  void LoadFromFile(const System::String& Filename);

  // Registers AGraphicClass for files with the extension AExtension (without
  // the dot), described by ADescription in file dialogs' filters.
  static void RegisterFileFormat(const System::String& AExtension, const System::String& ADescription,
                                 TGraphicClass AGraphicClass);
  // Forgets every extension registered for AClass or one of its descendants.
  static void UnregisterGraphicClass(TGraphicClass AClass);
  // The graphic as a bitmap; a picture holding anything else is emptied
  // first and a new bitmap made.
  TBitmap* GetBitmap();
  int32_t GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
  int32_t GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

protected:
  virtual void Changed();

private:
  void Hold(TGraphic* Graphic);
  TGraphic* FGraphic = nullptr;
  System::TNotifyEvent FOnChange;
};

// A file dialog filter of the formats registered for GraphicClass or its
// descendants, in order of registration: "Description (*.ext)|*.ext" for each,
// after "All (*.a;*.b)|*.a;*.b" when there are several.
KX_VCL_API System::String GraphicFilter(TGraphicClass GraphicClass);

}  // namespace Vcl
