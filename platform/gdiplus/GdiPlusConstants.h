// Named values of the GDI+ enumerations and pixel formats that this code
// passes to, or reads from, the flat functions, under their GDI+ names and
// with their documented values. Only the values the code uses are declared.
//
// The flat functions take enumerations as INT (GdiPlusFlatList.h); each
// enumeration here is unscoped with INT underneath, so its values pass as they
// are and compare with the INT a getter fills. The types carry the GDI+
// enumeration's name with the Gp prefix of the flat interface (GpLineCap for
// LineCap), as GpStatus does (GdiPlusTypes.h).
#pragma once

#include "platform/gdiplus/GdiPlusTypes.h"

namespace GdiPlus {

// ---------------------------------------------------------------------------
// Pixel formats: bits 0-7 the index, 8-15 the bits per pixel, 16-23 the flags
// (indexed 0x01, GDI 0x02, alpha 0x04, premultiplied 0x08, extended 0x10,
// canonical 0x20).

inline constexpr PixelFormat PixelFormatUndefined = 0;
inline constexpr PixelFormat PixelFormat1bppIndexed = 0x00030101;
inline constexpr PixelFormat PixelFormat4bppIndexed = 0x00030402;
inline constexpr PixelFormat PixelFormat8bppIndexed = 0x00030803;
inline constexpr PixelFormat PixelFormat16bppGrayScale = 0x00101004;
inline constexpr PixelFormat PixelFormat16bppRGB555 = 0x00021005;
inline constexpr PixelFormat PixelFormat16bppRGB565 = 0x00021006;
inline constexpr PixelFormat PixelFormat16bppARGB1555 = 0x00061007;
inline constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
inline constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
inline constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
inline constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;
inline constexpr PixelFormat PixelFormat48bppRGB = 0x0010300C;
inline constexpr PixelFormat PixelFormat64bppARGB = 0x0034400D;
inline constexpr PixelFormat PixelFormat64bppPARGB = 0x001C400E;

// ---------------------------------------------------------------------------
// Graphics

enum GpUnit : INT {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
};

enum GpFlushIntention : INT {
  FlushIntentionFlush = 0,
};

enum GpSmoothingMode : INT {
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};

enum GpPixelOffsetMode : INT {
  PixelOffsetModeDefault = 0,
  PixelOffsetModeHighQuality = 2,
  PixelOffsetModeHalf = 4,
};

enum GpInterpolationMode : INT {
  InterpolationModeInvalid = -1,
};

enum GpCompositingMode : INT {
  CompositingModeSourceOver = 0,
  CompositingModeSourceCopy = 1,
};

enum GpCompositingQuality : INT {
  CompositingQualityHighSpeed = 1,
};

enum GpTextRenderingHint : INT {
  TextRenderingHintAntiAlias = 4,
};

enum GpMatrixOrder : INT {
  MatrixOrderPrepend = 0,
  MatrixOrderAppend = 1,
};

enum GpCombineMode : INT {
  CombineModeReplace = 0,
  CombineModeIntersect = 1,
  CombineModeUnion = 2,
};

// ---------------------------------------------------------------------------
// Paths

enum GpFillMode : INT {
  FillModeAlternate = 0,
  FillModeWinding = 1,
};

// The byte GDI+ keeps for each point of a path: the kind in bits 0-2, flags above.
enum GpPathPointType : BYTE {
  PathPointTypeStart = 0x00,
  PathPointTypeLine = 0x01,
  PathPointTypeBezier = 0x03,
  PathPointTypePathTypeMask = 0x07,
  PathPointTypeCloseSubpath = 0x80,
};

// ---------------------------------------------------------------------------
// Pens and line caps

enum GpLineCap : INT {
  LineCapFlat = 0x00,
  LineCapSquare = 0x01,
  LineCapRound = 0x02,
  LineCapTriangle = 0x03,
  LineCapNoAnchor = 0x10,
  LineCapSquareAnchor = 0x11,
  LineCapRoundAnchor = 0x12,
  LineCapDiamondAnchor = 0x13,
  LineCapArrowAnchor = 0x14,
  LineCapCustom = 0xFF,
};

enum GpDashCap : INT {
  DashCapFlat = 0,
  DashCapRound = 2,
  DashCapTriangle = 3,
};

enum GpLineJoin : INT {
  LineJoinMiter = 0,
  LineJoinBevel = 1,
  LineJoinRound = 2,
  LineJoinMiterClipped = 3,
};

enum GpDashStyle : INT {
  DashStyleSolid = 0,
  DashStyleDash = 1,
  DashStyleDot = 2,
  DashStyleDashDot = 3,
  DashStyleDashDotDot = 4,
  DashStyleCustom = 5,
};

enum GpPenType : INT {
  PenTypeSolidColor = 0,
};

enum GpCustomLineCapType : INT {
  CustomLineCapTypeAdjustableArrow = 1,
};

// ---------------------------------------------------------------------------
// Brushes

enum GpWrapMode : INT {
  WrapModeTile = 0,
  WrapModeTileFlipX = 1,
  WrapModeTileFlipY = 2,
  WrapModeTileFlipXY = 3,
  WrapModeClamp = 4,
};

// ---------------------------------------------------------------------------
// Fonts and text

// Bits of a font's style.
enum GpFontStyle : INT {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};

// Bits of a string format's flags.
enum GpStringFormatFlags : INT {
  StringFormatFlagsDirectionRightToLeft = 0x0001,
  StringFormatFlagsDirectionVertical = 0x0002,
  StringFormatFlagsNoFitBlackBox = 0x0004,
  StringFormatFlagsDisplayFormatControl = 0x0020,
  StringFormatFlagsNoFontFallback = 0x0400,
  StringFormatFlagsMeasureTrailingSpaces = 0x0800,
  StringFormatFlagsNoWrap = 0x1000,
  StringFormatFlagsLineLimit = 0x2000,
  StringFormatFlagsNoClip = 0x4000,
};

enum GpStringAlignment : INT {
  StringAlignmentNear = 0,
  StringAlignmentCenter = 1,
  StringAlignmentFar = 2,
};

enum GpStringTrimming : INT {
  StringTrimmingCharacter = 1,
  StringTrimmingEllipsisCharacter = 3,
  StringTrimmingEllipsisWord = 4,
  StringTrimmingEllipsisPath = 5,
};

enum GpHotkeyPrefix : INT {
  HotkeyPrefixHide = 2,
};

enum GpStringDigitSubstitute : INT {
  StringDigitSubstituteUser = 0,
  StringDigitSubstituteNational = 2,
  StringDigitSubstituteTraditional = 3,
};

// ---------------------------------------------------------------------------
// Images

enum GpImageType : INT {
  ImageTypeUnknown = 0,
  ImageTypeBitmap = 1,
  ImageTypeMetafile = 2,
};

// Bits of the flags of GdipBitmapLockBits (a UINT).
enum GpImageLockMode : INT {
  ImageLockModeRead = 0x0001,
  ImageLockModeWrite = 0x0002,
  ImageLockModeUserInputBuf = 0x0004,
};

enum GpColorAdjustType : INT {
  ColorAdjustTypeBitmap = 1,
};

enum GpColorMatrixFlags : INT {
  ColorMatrixFlagsDefault = 0,
};

enum GpColorChannelFlags : INT {
  ColorChannelFlagsK = 3,
};

// Bits of an ImageCodecInfo's Flags (a UINT).
enum GpImageCodecFlags : INT {
  ImageCodecFlagsEncoder = 0x00000001,
  ImageCodecFlagsDecoder = 0x00000002,
  ImageCodecFlagsSupportBitmap = 0x00000004,
  ImageCodecFlagsBuiltin = 0x00010000,
};

// The kind of an EncoderParameter's values (its Type, a UINT).
enum GpEncoderParameterValueType : INT {
  EncoderParameterValueTypeLong = 4,
};

}  // namespace GdiPlus
