// Types of the GDI+ flat interface, declared here from its documentation:
// the status codes, the opaque object handles and the small value records.
// Enumerations the flat functions take are passed as plain integers (the
// graphics layer has its own enumerations with the same ordinals); their named
// values are in GdiPlusConstants.h.
#pragma once

#include <cstdint>

namespace GdiPlus {

enum GpStatus : int32_t {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

using WCHAR = char16_t;  // GDI+ strings are UTF-16 on every platform
using BOOL = int32_t;
using REAL = float;
using INT = int32_t;
using UINT = uint32_t;
using ARGB = uint32_t;
using BYTE = uint8_t;
using GraphicsState = uint32_t;
using PixelFormat = int32_t;
using HDC = void*;
using HRGN = void*;
using HBITMAP = void*;
using HICON = void*;
using HPALETTE = void*;
using HWND = void*;
using HINSTANCE = void*;
using LANGID = uint16_t;
using UINT16 = uint16_t;
using ULONG_PTR = uintptr_t;

// Opaque objects; only pointers to them are ever used. The kinds of brush, the
// bitmap and the arrow cap derive from their general kind, as in GDI+, so that
// a GpSolidFill* passes where a GpBrush* is asked for without a cast.
struct GpGraphics;
struct GpPen;
struct GpBrush {};
struct GpSolidFill : GpBrush {};
struct GpLineGradient : GpBrush {};
struct GpPathGradient : GpBrush {};
struct GpHatch : GpBrush {};
struct GpTexture : GpBrush {};
struct GpPath;
struct GpPathIterator;
struct GpRegion;
struct GpMatrix;
struct GpFont;
struct GpFontFamily;
struct GpFontCollection;
struct GpStringFormat;
struct GpImage {};
struct GpBitmap : GpImage {};
struct GpImageAttributes;
struct GpCustomLineCap {};
struct GpAdjustableArrowCap : GpCustomLineCap {};

struct GpPointF {
  REAL X, Y;
};
struct GpPoint {
  INT X, Y;
};
struct GpRectF {
  REAL X, Y, Width, Height;
};
struct GpRect {
  INT X, Y, Width, Height;
};
struct GpSizeF {
  REAL Width, Height;
};

struct GpGUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

using CLSID = GpGUID;

struct GdiplusStartupInput {
  uint32_t GdiplusVersion;
  void* DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};

struct GdiplusStartupOutput {
  void* NotificationHook;
  void* NotificationUnhook;
};

// Called now and then during long drawing and thumbnail operations; returning
// nonzero aborts the operation.
using DrawImageAbort = BOOL (*)(void* callbackData);
using GetThumbnailImageAbort = BOOL (*)(void* callbackData);

// The pixels of a locked bitmap rectangle. Reserved belongs to the binding
// (it links the record to the lock it came from): keep it unchanged between
// GdipBitmapLockBits and GdipBitmapUnlockBits.
struct BitmapData {
  UINT Width;
  UINT Height;
  INT Stride;
  GdiPlus::PixelFormat PixelFormat;
  void* Scan0;
  ULONG_PTR Reserved;
};

struct CharacterRange {
  INT First;
  INT Length;
};

struct ColorMatrix {
  REAL m[5][5];
};

struct ColorMap {
  ARGB OldColor;
  ARGB NewColor;
};

// A palette of Count entries; Entries runs past the declared element.
struct ColorPalette {
  UINT Flags;
  UINT Count;
  ARGB Entries[1];
};

// One installed image encoder or decoder; the strings and signature bytes live
// in the same buffer as the records that GdipGetImageEncoders fills.
struct ImageCodecInfo {
  CLSID Clsid;
  GpGUID FormatID;
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  uint32_t Flags;
  uint32_t Version;
  uint32_t SigCount;
  uint32_t SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

struct EncoderParameter {
  GpGUID Guid;
  uint32_t NumberOfValues;
  uint32_t Type;
  void* Value;
};

// Count parameters; Parameter runs past the declared element.
struct EncoderParameters {
  UINT Count;
  EncoderParameter Parameter[1];
};

inline constexpr int LF_FACESIZE = 32;

// The logical font record; the two forms differ only in the face name's characters.
template <class TChar>
struct TLogFont {
  INT lfHeight;
  INT lfWidth;
  INT lfEscapement;
  INT lfOrientation;
  INT lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  TChar lfFaceName[LF_FACESIZE];
};
using LOGFONTW = TLogFont<WCHAR>;
using LOGFONTA = TLogFont<char>;

// Points and point types of a path; the caller allocates both arrays with
// Count elements before GdipGetPathData fills them.
struct GpPathData {
  INT Count;
  GpPointF* Points;
  BYTE* Types;
};

// The records are shared with libgdiplus byte for byte.
static_assert(sizeof(BitmapData) == 16 + 2 * sizeof(void*));
static_assert(sizeof(ImageCodecInfo) == 32 + 7 * sizeof(void*) + 16);
static_assert(sizeof(EncoderParameter) == 24 + sizeof(void*));
static_assert(sizeof(LOGFONTW) == 92);
static_assert(sizeof(LOGFONTA) == 60);

}  // namespace GdiPlus
