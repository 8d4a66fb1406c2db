// The Windows handle types and the few Windows helpers the library names.
//
// Windows are records: a handle names a style word, an extended style word
// and a parent handle, kept until the window is destroyed. Invalidating and
// redrawing windows and setting a context's background mode are recorded, in
// order, so that tests can check what a control asked for (WindowCalls).
//
// A device context here is a GDI+ graphics over a memory bitmap: GDI+'s
// GdipCreateFromHDC accepts such a handle and returns a new graphics over the
// same pixels, and GdipGetDC hands the graphics back as its own context. The
// other handles are GDI+ objects as well: a bitmap or icon handle is a GDI+
// bitmap, which GdipCreateBitmapFromHBITMAP and GdipCreateBitmapFromHICON
// copy.
#pragma once

#include "platform/win/KxPlatformWinExport.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdiplus/GdiPlusTypes.h"
#include "platform/rtl/System.Types.h"

namespace Winapi {

using HDC = GdiPlus::HDC;
using HBITMAP = GdiPlus::HBITMAP;
using HICON = GdiPlus::HICON;
using HRGN = GdiPlus::HRGN;
using HPALETTE = GdiPlus::HPALETTE;
using HINSTANCE = GdiPlus::HINSTANCE;

using TLogFont = GdiPlus::LOGFONTW;
using TLogFontA = GdiPlus::LOGFONTA;
inline constexpr int LF_FACESIZE = GdiPlus::LF_FACESIZE;

// The graphics that a device context stands for.
inline GdiPlus::GpGraphics* GraphicsOfDC(HDC dc) { return static_cast<GdiPlus::GpGraphics*>(dc); }

// Number * Numerator / Denominator through a 64-bit product, rounded half
// away from zero; -1 when Denominator is 0 or the result does not fit.
inline int32_t MulDiv(int32_t Number, int32_t Numerator, int32_t Denominator) {
  if (Denominator == 0) return -1;
  const int64_t product = int64_t(Number) * Numerator;
  int64_t quotient = product / Denominator;
  const int64_t remainder = product % Denominator;
  if (2 * std::llabs(remainder) >= std::llabs(int64_t(Denominator)))
    quotient += ((product < 0) != (Denominator < 0)) ? -1 : 1;
  if (quotient < INT32_MIN || quotient > INT32_MAX) return -1;
  return int32_t(quotient);
}

// The registry root of the current user's settings.
inline constexpr uintptr_t HKEY_CURRENT_USER = 0x80000001u;

// ---------------------------------------------------------------------------
// Windows as records

using HWND = struct HWND__*;
using LONG_PTR = intptr_t;
using UINT = uint32_t;
using BOOL = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;

inline constexpr LONG_PTR WS_CHILD = 0x40000000;
inline constexpr LONG_PTR WS_VISIBLE = 0x10000000;
inline constexpr LONG_PTR WS_CLIPSIBLINGS = 0x04000000;
inline constexpr LONG_PTR WS_CLIPCHILDREN = 0x02000000;
inline constexpr LONG_PTR WS_EX_TRANSPARENT = 0x00000020;
inline constexpr LONG_PTR WS_EX_CONTROLPARENT = 0x00010000;

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_FRAME = 0x0400;

// Background modes of a device context.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// A new window record; Parent may be null (a top-level window).
KX_WIN_API HWND CreateWindowRecord(LONG_PTR Style, LONG_PTR ExStyle, HWND Parent);
// Forgets the record; false for a handle that names none.
KX_WIN_API bool DestroyWindow(HWND Window);
KX_WIN_API bool IsWindow(HWND Window);
KX_WIN_API HWND GetParent(HWND Window);
// GWL_STYLE or GWL_EXSTYLE; 0 for any other index or an unknown window.
KX_WIN_API LONG_PTR GetWindowLongPtr(HWND Window, int Index);
// Returns the previous value; 0 (and nothing set) for any other index or an
// unknown window.
KX_WIN_API LONG_PTR SetWindowLongPtr(HWND Window, int Index, LONG_PTR NewLong);

// Recorded only; both answer 1 for a known window, 0 otherwise.
KX_WIN_API BOOL RedrawWindow(HWND Window, const System::TRect* Update, HRGN Region, UINT Flags);
KX_WIN_API BOOL InvalidateRect(HWND Window, const System::TRect* Rect, BOOL Erase);
// Recorded only; answers OPAQUE, the mode of a new context.
KX_WIN_API int SetBkMode(HDC DC, int Mode);

enum class TWindowCallKind { wcRedrawWindow, wcInvalidateRect, wcSetBkMode };

// One recorded call: the window (or the context, for SetBkMode), the flags
// (RedrawWindow), the erase flag (InvalidateRect) or the mode (SetBkMode),
// and whether a rectangle was given.
struct TWindowCall {
  TWindowCallKind Kind;
  HWND Window = nullptr;
  HDC DC = nullptr;
  UINT Flags = 0;
  bool HasRect = false;
  friend bool operator==(const TWindowCall&, const TWindowCall&) = default;
};

// The calls recorded since the last ClearWindowCalls, oldest first.
KX_WIN_API const std::vector<TWindowCall>& WindowCalls();
KX_WIN_API void ClearWindowCalls();

// ---------------------------------------------------------------------------
// Device capabilities and printer contexts

inline constexpr int TECHNOLOGY = 2;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;

// A device context of a printer: a new GDI+ graphics on Page, an image at the
// printer's resolution that stands for the printed page, recorded as a
// printer's until DeleteDC. Null when GDI+ cannot draw on Page.
KX_WIN_API HDC CreatePrinterDC(GdiPlus::GpImage* Page);
// Deletes a context made by CreatePrinterDC; false for any other handle.
KX_WIN_API BOOL DeleteDC(HDC DC);
// TECHNOLOGY: DT_RASPRINTER for a context made by CreatePrinterDC,
// DT_RASDISPLAY for any other. Every other index answers 0.
KX_WIN_API int GetDeviceCaps(HDC DC, int Index);

// ---------------------------------------------------------------------------
// Device contexts over bitmaps and bit-block transfers
//
// A context made by CreateBitmapDC knows its bitmap, so BitBlt can read and
// write its pixels, and keeps a text, a background and a brush colour
// (black, white and white at first). A monochrome context stands for a
// bitmap of one bit per pixel that GDI+ cannot draw into: its bitmap keeps
// 32 bits, which count as black or white (MonochromeWhite) when read.

// A colour as 0x00BBGGRR.
using COLORREF = uint32_t;
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Raster operations: the source copied; the brush where the source is 1
// (white) and the destination where it is 0, bit by bit D ^ (S & (P ^ D)).
inline constexpr uint32_t SRCCOPY = 0x00CC0020;
inline constexpr uint32_t ROP_DSPDxax = 0x00E20746;

// Whether a 32-bit pixel (premultiplied 0xAARRGGBB, so seen over black) is
// white in a monochrome bitmap: the nearer of black and white, R + G + B
// of at least 383.
inline bool MonochromeWhite(uint32_t Pixel) {
  return ((Pixel >> 16) & 0xFF) + ((Pixel >> 8) & 0xFF) + (Pixel & 0xFF) >= 383;
}

// A new GDI+ graphics over Bitmap (a GDI+ bitmap in 32bppPARGB), known as a
// device context until DeleteDC; null when GDI+ cannot make one.
KX_WIN_API HDC CreateBitmapDC(HBITMAP Bitmap, bool Monochrome);
// Deletes the graphics of a context made by CreateBitmapDC and forgets it;
// 0 for any other handle, which is left alone.
KX_WIN_API BOOL DeleteBitmapDC(HDC DC);
// Each returns the previous colour; CLR_INVALID (and nothing set) for a
// context not made by CreateBitmapDC.
KX_WIN_API COLORREF SetTextColor(HDC DC, COLORREF Color);
KX_WIN_API COLORREF SetBkColor(HDC DC, COLORREF Color);
KX_WIN_API COLORREF SetDCBrushColor(HDC DC, COLORREF Color);
// Transfers Width x Height pixels from (XSrc, YSrc) of Source to (X, Y) of
// Dest, in device pixels (the graphics' transforms and clips play no part),
// cut to where both bitmaps have pixels. A monochrome source gives Dest's
// text colour for black and its background colour for white. SRCCOPY copies
// (alpha too, opaque from a monochrome source); ROP_DSPDxax combines the
// colours bit by bit with Dest's brush, keeping a destination pixel whole
// where the result is its colour and making it opaque elsewhere. Answers 0
// for another operation or a context not made by CreateBitmapDC, and 1 when
// done.
KX_WIN_API BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc, uint32_t Rop);

}  // namespace Winapi
