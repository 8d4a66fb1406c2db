// What the graphics layer and its users share below the class level: the
// status check and its exception, conversions between the platform's
// rectangles and matrices and their GDI+ forms, the ARGB colour record, the
// path-point, pixel-format, string-format and codec records, the colour
// matrix, and the enumerations of the layer with their tables of GDI+ codes.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/KxGrafixExport.h"
#include "platform/gdiplus/GdiPlusConstants.h"
#include "platform/gdiplus/GdiPlusTypes.h"
#include "platform/rtl/System.Math.Vectors.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"
#include "platform/rtl/System.Types.h"
#include "platform/rtl/System.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace Kx {

// An array indexed by the members of an enumeration (ordinals 0 to N - 1).
template <class E, class T, std::size_t N>
struct TKxGPEnumArray : std::array<T, N> {
  using std::array<T, N>::operator[];
  T& operator[](E e) { return (*this)[static_cast<std::size_t>(e)]; }
  const T& operator[](E e) const { return (*this)[static_cast<std::size_t>(e)]; }
};

// ===========================================================================
// Status and exception

using Status = GdiPlus::GpStatus;
using TGDIPStatusSet = System::TSet<Status, 32>;

// Statuses that GDIPCheck accepts besides Ok; initially {Ok}.
extern KX_GRAFIX_API TGDIPStatusSet GDIPIgnoreStatus;

// Raised for a failed GDI+ call, and with plain messages for the layer's own
// errors.
class KX_GRAFIX_API EGDIPException : public System::Exception {
public:
  // The message of the status (empty for a status outside Ok..PropertyNotSupported).
  explicit EGDIPException(Status aStatus);
  explicit EGDIPException(System::String message) : System::Exception(std::move(message)) {}
  const char16_t* ClassName() const override { return u"EGDIPException"; }
};

// True for Ok and for a status in GDIPIgnoreStatus; raises EGDIPException for
// any other status.
KX_GRAFIX_API bool GDIPCheck(Status S);

inline constexpr char16_t SGDIPOk[] = u"Nominal";
inline constexpr char16_t SGDIPGenericError[] = u"Generic GDI+ Error";
inline constexpr char16_t SGDIPInvalidParameter[] = u"Invalid Parameter for GDI+ function";
inline constexpr char16_t SGDIPOutOfMemory[] = u"Out Of Memory in GDI+ layer";
inline constexpr char16_t SGDIPObjectBusy[] = u"GDI+ Object Busy";
inline constexpr char16_t SGDIPInsufficientBuffer[] = u"Insufficient Buffer for GDI+";
inline constexpr char16_t SGDIPNotImplemented[] = u"Not Implemented in GDI+";
inline constexpr char16_t SGDIPWin32Error[] = u"GDI+ Win32 Error: %s";
inline constexpr char16_t SGDIPWrongState[] = u"Wrong State in GDI+";
inline constexpr char16_t SGDIPAborted[] = u"Operation was aborted in GDI+";
inline constexpr char16_t SGDIPFileNotFound[] = u"Image File or Metafile cannot be found";
inline constexpr char16_t SGDIPValueOverflow[] = u"Value Overflow in GDI+";
inline constexpr char16_t SGDIPAccessDenied[] = u"Access Denied in GDI+";
inline constexpr char16_t SGDIPUnknownImageFormat[] = u"Unknown GDI+ Image Format";
inline constexpr char16_t SGDIPFontFamilyNotFound[] = u"GDI+ Font Family Not Found";
inline constexpr char16_t SGDIPFontStyleNotFound[] = u"GDI+ Font Style Not Found";
inline constexpr char16_t SGDIPNotTrueTypeFont[] = u"Not True Type Font";
inline constexpr char16_t SGDIPUnsupportedGdiplusVersion[] = u"Unsupported GDI+ Version";
inline constexpr char16_t SGDIPGdiplusNotInitialized[] = u"GDI+ Not Initialized";
inline constexpr char16_t SGDIPPropertyNotFound[] = u"GDI+ Property Not Found";
inline constexpr char16_t SGDIPPropertyNotSupported[] = u"Property Not Supported by GDI+";
inline constexpr char16_t SGDIPUnknown[] = u"Unknown GDI+ Error";
inline constexpr char16_t SGDIPInvalidCodec[] = u"Invalid codec specified";
inline constexpr char16_t SGDIPNoCodecFoundExt[] = u"No codec found for file ext \"%s\"";
inline constexpr char16_t SInvalidCompoundArrayElements[] =
    u"Invalid number of elements for pen compound array.  A compound array must be a sorted, even number of values "
    u"between 0 and 1.";
inline constexpr char16_t SInvalidDashPattern[] =
    u"Invalid dash pattern.  All elements in the array must be positive real numbers";

// ===========================================================================
// Rectangles and matrices

KX_GRAFIX_API System::TRectF RectF(const System::TRect& R);
KX_GRAFIX_API System::TRectF RectF(const GdiPlus::GpRectF& R);
KX_GRAFIX_API GdiPlus::GpRectF GPRectF(const System::TRectF& R);
// A new GDI+ matrix holding the affine part of M; the caller deletes it with
// GdipDeleteMatrix.
KX_GRAFIX_API GdiPlus::GpMatrix* ToGPMatrix(const System::TMatrix& M);
// The six elements of a GDI+ matrix, with the third column (0, 0, 1).
KX_GRAFIX_API System::TMatrix ToMatrix(const GdiPlus::GpMatrix* GPMatrix);
// The matrix of GDI+'s six elements (m11, m12, m21, m22, dx, dy).
KX_GRAFIX_API System::TMatrix ToMatrix(const GdiPlus::REAL (&Elements)[6]);

// ===========================================================================
// Colours

// $AARRGGBB.
using TKxGPColor = uint32_t;
using PKxGPColor = TKxGPColor*;
using TKxGPColors = std::vector<TKxGPColor>;
// The FMX colour, also $AARRGGBB.
using TAlphaColor = uint32_t;

static_assert(std::endian::native == std::endian::little, "TKxGPColorRec overlays the bytes of a little-endian word");

// A colour and its bytes over the same four bytes of memory: B at byte 0, G,
// R, and A at byte 3. HiWord covers bytes 0-1 and LoWord bytes 2-3 (the
// names are kept as the layer has always had them).
struct KX_GRAFIX_API TKxGPColorRec {
  union {
    TKxGPColor Color;
    struct {
      uint16_t HiWord;
      uint16_t LoWord;
    };
    struct {
      uint8_t B;
      uint8_t G;
      uint8_t R;
      uint8_t A;
    };
  };

  constexpr TKxGPColorRec() : Color(0) {}
  // The value unchanged (also for a TAlphaColor).
  constexpr TKxGPColorRec(TKxGPColor c) : Color(c) {}
  // A VCL colour holds its bytes the other way round: convert it with
  // FromColor. A signed value would otherwise slip in unchanged, so
  // unsigned literals are required here.
  TKxGPColorRec(Vcl::TColor) = delete;

  // Opaque colour from a VCL colour ($00BBGGRR); its top byte is ignored, so
  // system colours are not resolved. A TColorRec converts through TColor.
  static TKxGPColorRec FromColor(Vcl::TColor c);
  // The VCL colour of the red, green and blue bytes; alpha is dropped.
  Vcl::TColor ToColor() const;

  // Gray of the same alpha: Round(R * 0.56 + G * 0.33 + B * 0.11), ties to even.
  static TKxGPColorRec ToGrayScale(TKxGPColorRec C);

  friend bool operator==(const TKxGPColorRec& a, const TKxGPColorRec& b) { return a.Color == b.Color; }
};
static_assert(sizeof(TKxGPColorRec) == 4);
using PKxGPColorRec = TKxGPColorRec*;
using TKxGPColorRecs = std::vector<TKxGPColorRec>;

// ===========================================================================
// Geometry

using TKxGPPoints = std::vector<System::TPointF>;

// GDI+ path point types: start, line, (2 unused), Bezier.
enum class TKxGPPathPointMoveKind : uint8_t { ppMoveTo, ppLineTo, ppUnused, ppCurveTo };
enum class TKxGPPathPointFlag { pfDash, pfMarker, pfUnused, pfClose };
using TKxGPPathPointFlags = System::TSet<TKxGPPathPointFlag, 4>;

// The GDI+ path point type byte: bits 0-2 the move kind, bit 4 dash mode,
// bit 5 marker, bit 6 unused, bit 7 close subpath.
struct KX_GRAFIX_API TKxGPPathPointKind {
  uint8_t aKind = 0;

  // Bits 0-2.
  TKxGPPathPointMoveKind GetKind() const;
  // Replaces bits 0-2 and keeps the rest.
  void SetKind(TKxGPPathPointMoveKind Kind);
  // pfDash, pfMarker and pfClose from bits 4, 5 and 7; bit 6 is not reported.
  TKxGPPathPointFlags GetFlags() const;
  // Replaces bits 4-7 (pfDash bit 4 ... pfClose bit 7) and keeps bits 0-3.
  void SetFlags(TKxGPPathPointFlags Flags);

  friend bool operator==(const TKxGPPathPointKind&, const TKxGPPathPointKind&) = default;
};
static_assert(sizeof(TKxGPPathPointKind) == 1);
using TKxGPPathPointKindArray = std::vector<TKxGPPathPointKind>;

// The move kind's name, followed by the set flags among pfDash, pfMarker and
// pfClose in parentheses: "ppLineTo (pfMarker, pfClose)".
KX_GRAFIX_API System::String PathPointKindNames(TKxGPPathPointKind Kind);

struct KX_GRAFIX_API TKxGPPathPoint {
  TKxGPPathPointKind Kind;
  System::TPointF Point;

  TKxGPPathPoint() = default;
  TKxGPPathPoint(TKxGPPathPointKind aKind, const System::TPointF& P) : Kind(aKind), Point(P) {}
};
using TKxGPPathPoints = std::vector<TKxGPPathPoint>;

// The two arrays of a GDI+ path.
struct TKxGPPathData {
  TKxGPPoints Points;
  TKxGPPathPointKindArray Kinds;
};

using TKxGPRegionScans = std::vector<System::TRectF>;
// GDI+ CombineMode order.
enum class TKxGPRegionCombineMode { cmReplace, cmIntersect, cmUnion, cmXor, cmExclude, cmComplement };

// ===========================================================================
// Pixel formats and bitmaps

enum class TKxGPPixelFormat : uint8_t {
  pfUndefined,
  pf1bppIndexed,
  pf4bppIndexed,
  pf8bppIndexed,
  pf16bppGrayScale,
  pf16bppRGB555,
  pf16bppRGB565,
  pf16bppARGB1555,
  pf24bppRGB,
  pf32bppRGB,
  pf32bppARGB,
  pf32bppPARGB,
  pf48bppRGB,
  pf64bppARGB,
  pf64bppPARGB
};
enum class TKxGPPixelFormatFlag { pffIndexed, pffGDI, pffAlpha, pffPreMultipliedAlpha, pffExtended, pffCanonical };
using TKxGPPixelFormatFlags = System::TSet<TKxGPPixelFormatFlag, 6>;

// A GDI+ pixel format code: bits 0-7 the format's index, bits 8-15 bits per
// pixel, bits 16-23 the flags.
struct KX_GRAFIX_API TKxGPPixelFormatRec {
  int32_t PixelFormat = 0;

  TKxGPPixelFormatRec() = default;
  // The GDI+ PixelFormat constant of the same name.
  explicit TKxGPPixelFormatRec(TKxGPPixelFormat Format) { SetFormat(Format); }

  TKxGPPixelFormat GetFormat() const;
  int32_t GetBitsPerPixel() const;
  TKxGPPixelFormatFlags GetFlags() const;
  // The three setters OR their bits in without clearing what is there.
  void SetFormat(TKxGPPixelFormat Format);
  void SetBitsPerPixel(int32_t N);
  void SetFlags(TKxGPPixelFormatFlags Flags);
};
static_assert(sizeof(TKxGPPixelFormatRec) == 4);

// The GDI+ BitmapData record.
struct TKxGPBitmapData {
  uint32_t Width = 0;
  uint32_t Height = 0;
  int32_t Stride = 0;
  TKxGPPixelFormatRec PixelFormat;
  void* Scan0 = nullptr;
  void* Reserved = nullptr;
};
static_assert(sizeof(void*) != 8 || sizeof(TKxGPBitmapData) == 32);
static_assert(offsetof(TKxGPBitmapData, Scan0) == 16);

// GDI+ ImageLockMode bits 1, 2, 4.
enum class TKxGPImageLockFlag { ilfRead, ilfWrite, ilfUserInputBuf };
using TKxGPImageLockFlags = System::TSet<TKxGPImageLockFlag, 3>;

// ===========================================================================
// Images and codecs

enum class TKxGPImageType { itUnknown, itBitmap, itMetafile };

// Member n is GDI+ image flag 1 << n.
enum class TKxGPImageFlag {
  ifScalable,
  ifHasAlpha,
  ifHasTranslucent,
  ifPartiallyScalable,
  ifColorSpaceRGB,
  ifColorSpaceCMYK,
  ifColorSpaceGRAY,
  ifColorSpaceYCBCR,
  ifColorSpaceYCCK,
  ifUnused1,
  ifUnused2,
  ifUnused3,
  ifHasRealDPI,
  ifHasRealPixelSize,
  ifUnused4,
  ifUnused5,
  ifReadOnly,
  ifCaching
};
using TKxGPImageFlags = System::TSet<TKxGPImageFlag, 18>;

// GDI+ EncoderValue order.
enum class TKxGPEncoderValue {
  evColorTypeCMYK,
  evColorTypeYCCK,
  evCompressionLZW,
  evCompressionCCITT3,
  evCompressionCCITT4,
  evCompressionRle,
  evCompressionNone,
  evScanMethodInterlaced,
  evScanMethodNonInterlaced,
  evVersionGif87,
  evVersionGif89,
  evRenderProgressive,
  evRenderNonProgressive,
  evTransformRotate90,
  evTransformRotate180,
  evTransformRotate270,
  evTransformFlipHorizontal,
  evTransformFlipVertical,
  evMultiFrame,
  evLastFrame,
  evFlush,
  evFrameDimensionTime,
  evFrameDimensionResolution,
  evFrameDimensionPage
};

// GDI+ EncoderParameterValueType codes; four bytes, as in the GDI+ record.
enum class TKxGPEncoderParameterType : uint32_t {
  eptNone,
  eptByte,
  eptASCII,
  eptShort,
  eptLong,
  eptRational,
  eptLongRange,
  eptUndefined,
  eptRationalRange
};

static_assert(sizeof(System::TGUID) == sizeof(GdiPlus::GpGUID) && offsetof(System::TGUID, D4) == 8,
              "TGUID is passed to GDI+ as its GUID");

// The GDI+ EncoderParameter record.
struct TKxGPEncoderParameter {
  System::TGUID Guid;
  uint32_t NumberOfValues;
  TKxGPEncoderParameterType ValueType;
  void* Value;
};
static_assert(sizeof(void*) != 8 || sizeof(TKxGPEncoderParameter) == 32);

// The GDI+ EncoderParameters record: Count parameters follow in memory,
// the first of them in Parameter.
struct TGPEncoderParameters {
  uint32_t Count;
  TKxGPEncoderParameter Parameter[1];
};
using PGPEncoderParameters = TGPEncoderParameters*;

// GDI+ ImageCodecFlags; the ordinal of each member is its bit.
enum class TKxGPImageCodecFlag {
  icfEncoder = 0,
  icfDecoder = 1,
  icfSupportBitmap = 2,
  icfSupportVector = 3,
  icfSeekableEncode = 4,
  icfBlockingDecode = 5,
  icfBuiltin = 16,
  icfSystem = 17,
  icfUser = 18
};
using TKxGPImageCodecFlags = System::TSet<TKxGPImageCodecFlag, 32>;

// A codec as GDI+ describes it, with its strings copied.
struct KX_GRAFIX_API TKxGPImageCodecInfo {
  System::TGUID Clsid{};
  System::TGUID FormatID{};
  System::String CodecName;
  System::String DllName;
  System::String FormatDescription;
  System::String FilenameExtension;
  System::String MimeType;
  TKxGPImageCodecFlags Flags;
  uint32_t Version = 0;

  TKxGPImageCodecInfo() = default;
  // Copies the native record; its signature patterns are not kept.
  explicit TKxGPImageCodecInfo(const GdiPlus::ImageCodecInfo& Info);
};
using PKxGPImageCodecInfo = TKxGPImageCodecInfo*;
using TKxGPImageCodecInfos = std::vector<TKxGPImageCodecInfo>;

// The GDI+ image format GUIDs.
inline constexpr System::TGUID ImageFormatUndefined{
    0xb96b3ca9, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr System::TGUID ImageFormatMemoryBMP{
    0xb96b3caa, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr System::TGUID ImageFormatBMP{
    0xb96b3cab, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr System::TGUID ImageFormatEMF{
    0xb96b3cac, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr System::TGUID ImageFormatWMF{
    0xb96b3cad, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr System::TGUID ImageFormatJPEG{
    0xb96b3cae, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr System::TGUID ImageFormatPNG{
    0xb96b3caf, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr System::TGUID ImageFormatGIF{
    0xb96b3cb0, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr System::TGUID ImageFormatTIFF{
    0xb96b3cb1, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr System::TGUID ImageFormatEXIF{
    0xb96b3cb2, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
inline constexpr System::TGUID ImageFormatIcon{
    0xb96b3cb5, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// ===========================================================================
// Pens and brushes

// Enumerations that SVG values publish are declared with their identifiers.
KX_ENUM(TKxGPLineCap, lcFlat, lcSquare, lcRound, lcTriangle, lcNoAnchor, lcSquareAnchor, lcRoundAnchor, lcDiamondAnchor,
        lcArrowAnchor, lcCustom)
using TKxGPLineCapConversion = TKxGPEnumArray<TKxGPLineCap, uint8_t, 10>;
// The GDI+ LineCap code of each cap.
inline constexpr TKxGPLineCapConversion KxGPLineCapConversion{
    {GdiPlus::LineCapFlat, GdiPlus::LineCapSquare, GdiPlus::LineCapRound, GdiPlus::LineCapTriangle,
     GdiPlus::LineCapNoAnchor, GdiPlus::LineCapSquareAnchor, GdiPlus::LineCapRoundAnchor, GdiPlus::LineCapDiamondAnchor,
     GdiPlus::LineCapArrowAnchor, GdiPlus::LineCapCustom}};

enum class TKxGPCustomLineCapType { lctDefault, lctAdjustableArrow };
// The GDI+ DashCap codes 0-3.
KX_ENUM(TKxGPDashCap, dcFlat, dcUnused, dcRound, dcTriangle)
KX_ENUM(TKxGPStrokeJoin, sjMiter, sjBevel, sjRound, sjMiterClipped)
// GDI+ DashStyle order.
KX_ENUM(TKxGPStrokeDash, sdSolid, sdDash, sdDot, sdDashDot, sdDashDotDot, sdCustom)
enum class TKxGPPenAlignment { paCenter, paInset };
using TKxGPDashArray = std::vector<float>;

// The kind of a brush, and of a pen.
KX_ENUM(TKxGPBrushKind, bkNone, bkSolid, bkGradient, bkBitmap, bkHatchFill)

// GDI+ HatchStyle order.
enum class TKxGPHatchStyle {
  hsHorizontal,
  hsVertical,
  hsForwardDiagonal,
  hsBackwardDiagonal,
  hsCross,
  hsDiagonalCross,
  hs05Percent,
  hs10Percent,
  hs20Percent,
  hs25Percent,
  hs30Percent,
  hs40Percent,
  hs50Percent,
  hs60Percent,
  hs70Percent,
  hs75Percent,
  hs80Percent,
  hs90Percent,
  hsLightDownwardDiagonal,
  hsLightUpwardDiagonal,
  hsDarkDownwardDiagonal,
  hsDarkUpwardDiagonal,
  hsWideDownwardDiagonal,
  hsWideUpwardDiagonal,
  hsLightVertical,
  hsLightHorizontal,
  hsNarrowVertical,
  hsNarrowHorizontal,
  hsDarkVertical,
  hsDarkHorizontal,
  hsDashedDownwardDiagonal,
  hsDashedUpwardDiagonal,
  hsDashedHorizontal,
  hsDashedVertical,
  hsSmallConfetti,
  hsLargeConfetti,
  hsZigZag,
  hsWave,
  hsDiagonalBrick,
  hsHorizontalBrick,
  hsWeave,
  hsPlaid,
  hsDivot,
  hsDottedGrid,
  hsDottedDiamond,
  hsShingle,
  hsTrellis,
  hsSphere,
  hsSmallGrid,
  hsSmallCheckerBoard,
  hsLargeCheckerBoard,
  hsOutlinedDiamond,
  hsSolidDiamond
};

// GDI+ WrapMode order.
enum class TKxGPWrapMode { wmTile, wmTileFlipX, wmTileFlipY, wmTileFlipXY, wmClamp };
enum class TKxGPLinearGradientMode { lgmHorizontal, lgmVertical, lgmForwardDiagonal, lgmBackwardDiagonal };
enum class TKxGPGradientStyle { gsLinear, gsRadial };
enum class TKxGPLinearGradientShape { lgsNormal, lgsBell, lgsTriangular };
// GDI+ FillMode: alternate, winding.
enum class TKxGPFillMode { fmEvenOdd, fmNonZero };

// ===========================================================================
// Canvas settings

// The four quality settings hold the value of the GDI+ enumeration of the
// same meaning, one signed byte each, and pass it to GDI+ unchanged; -1 is
// the GDI+ "invalid" value.
enum class TKxGPSmoothingMode : int8_t {
  smInvalid = -1,
  smDefault = 0,
  smHighSpeed = 1,
  smHighQuality = 2,
  smNone = 3,
  smAntiAlias = 4,
  smAntiAlias8x8 = 5
};
enum class TKxGPInterpolationMode : int8_t {
  imInvalid = -1,
  imDefault = 0,
  imLowQuality = 1,
  imHighQuality = 2,
  imBilinear = 3,
  imBicubic = 4,
  imNearestNeighbor = 5,
  imHighQualityBilinear = 6,
  imHighQualityBicubic = 7
};
enum class TKxGPPixelOffsetMode : int8_t {
  pomInvalid = -1,
  pomDefault = 0,
  pomHighSpeed = 1,
  pomHighQuality = 2,
  pomNone = 3,
  pomHalf = 4
};
enum class TKxGPCompositingQuality : int8_t {
  cqInvalid = -1,
  cqDefault = 0,
  cqHighSpeed = 1,
  cqHighQuality = 2,
  cqGammaCorrected = 3,
  cqAssumeLinear = 4
};

// Names of the GDI+ quality modes -1, 0, 1, 2 (index = mode + 1).
using TKxGPQualityModeText = std::array<const char16_t*, 4>;
inline constexpr TKxGPQualityModeText QualityModeNames{u"qmInvalid", u"qmDefault", u"qmLow", u"qmHigh"};

enum class TKxGPCompositingMode { cmSourceOver, cmSourceCopy };
// GDI+ TextRenderingHint order.
enum class TKxGPTextRenderingHint {
  trhSystemDefault,
  trhSingleBitPerPixelGridFit,
  trhSingleBitPerPixel,
  trhAntiAliasGridFit,
  trhAntiAlias,
  trhClearTypeGridFit
};
// 0..12.
using TKxGPTextContrast = uint8_t;

// The text rendering hint for each VCL font quality.
using TKxGPFontQualityConversion = TKxGPEnumArray<Vcl::TFontQuality, TKxGPTextRenderingHint, 7>;
inline constexpr TKxGPFontQualityConversion KxGPFontQualityConversion{{
    TKxGPTextRenderingHint::trhSystemDefault,             // fqDefault
    TKxGPTextRenderingHint::trhSingleBitPerPixel,         // fqDraft
    TKxGPTextRenderingHint::trhAntiAlias,                 // fqProof
    TKxGPTextRenderingHint::trhSingleBitPerPixelGridFit,  // fqNonAntialiased
    TKxGPTextRenderingHint::trhAntiAliasGridFit,          // fqAntialiased
    TKxGPTextRenderingHint::trhClearTypeGridFit,          // fqClearType
    TKxGPTextRenderingHint::trhClearTypeGridFit,          // fqClearTypeNatural
}};

enum class TKxGPGenericFontFamily { gffSerif, gffSansSerif, gffMonospace };
// GDI+ Unit order.
enum class TKxGPUnit { uWorld, uDisplay, uPixel, uPoint, uInch, uDocument, uMillimeter };
enum class TKxGPFillTextFlag { ftRightToLeft };
using TKxGPFillTextFlags = System::TSet<TKxGPFillTextFlag, 1>;

// ===========================================================================
// Text

// These four have the ordinals of the GDI+ enumerations.
enum class TKxGPHotkeyPrefix { hpNone, hpShow, hpHide };
enum class TKxGPStringAlignment { saLeading, saCenter, saTrailing };
enum class TKxGPStringDigitSubstitute { sdsUser, sdsNone, sdsNational, sdsTraditional };
enum class TKxGPStringTrimming { stNone, stCharacter, stWord, stEllipsisCharacter, stEllipsisWord, stEllipsisPath };

// Member n is not bit n of the GDI+ flag word; see KxGPStringFormatFlagMask.
enum class TKxGPStringFormatFlag {
  sffDirectionRightToLeft,
  sffDirectionVertical,
  sffNoFitBlackBox,
  sffDisplayFormatControl,
  sffNoFontFallback,
  sffMeasureTrailingSpaces,
  sffNoWrap,
  sffLineLimit,
  sffNoClip
};
using TKxGPStringFormatFlags = System::TSet<TKxGPStringFormatFlag, 9>;

// The GDI+ StringFormatFlags word of a flag set, and back (bits that no
// member stands for are ignored).
KX_GRAFIX_API int32_t KxGPStringFormatFlagMask(TKxGPStringFormatFlags Flags);
KX_GRAFIX_API TKxGPStringFormatFlags KxGPStringFormatFlags(int32_t Mask);

using TCharacterRange = GdiPlus::CharacterRange;
using TKxGPTabStops = std::vector<float>;
using TKxGPCharacterRanges = std::vector<TCharacterRange>;

// The settings of a string format.
struct KX_GRAFIX_API TKxGPStringFormatRec {
  TKxGPStringFormatFlags Flags;
  TKxGPStringAlignment Align = TKxGPStringAlignment::saLeading;
  TKxGPStringAlignment LineAlign = TKxGPStringAlignment::saLeading;
  TKxGPHotkeyPrefix HotkeyPrefix = TKxGPHotkeyPrefix::hpNone;
  uint16_t DigitSubstitutionLanguage = 0;
  TKxGPStringDigitSubstitute DigitSubstitutionMethod = TKxGPStringDigitSubstitute::sdsUser;
  TKxGPStringTrimming Trimming = TKxGPStringTrimming::stNone;
  float FirstTabOffset = 0;
  TKxGPTabStops TabStops;
  TKxGPCharacterRanges MeasurableCharacterRanges;

  TKxGPStringFormatRec() = default;
  // Reads the settings of a GDI+ string format; every call is checked. GDI+
  // cannot tell the measurable character ranges, so the array gets as many
  // zero ranges as the format has.
  explicit TKxGPStringFormatRec(const GdiPlus::GpStringFormat* Format);

  // Copies every field; the arrays become copies of their own.
  void Assign(const TKxGPStringFormatRec& Source) { *this = Source; }
  // Sets Flags to those of the GDI+ generic typographic format and leaves the
  // other fields as they are.
  void CreateTypographic();
};

// ===========================================================================
// Image attributes

enum class TKxGPColorAdjustType { catDefault, catBitmap, catBrush, catPen, catText };

struct TKxGPColorKey {
  TKxGPColor LowColor = 0;
  TKxGPColor HighColor = 0;
};
struct TKxGPColorMap {
  TKxGPColor OldColor = 0;
  TKxGPColor NewColor = 0;
};
using TKxGPColorMaps = std::vector<TKxGPColorMap>;
enum class TKxGPColorMatrixFlag { cmfDefault, cmfSkipGrays, cmfAltGray };
enum class TKxGPColorChannelFlag { ccfC, ccfM, ccfY, ccfK };

// The GDI+ ColorMatrix: 25 Singles row by row, also addressable as M[row][column].
struct KX_GRAFIX_API TKxGPColorMatrix {
  union {
    struct {
      float m11, m12, m13, m14, m15;
      float m21, m22, m23, m24, m25;
      float m31, m32, m33, m34, m35;
      float m41, m42, m43, m44, m45;
      float m51, m52, m53, m54, m55;
    };
    float M[5][5];
  };

  TKxGPColorMatrix() : M{} {}
  // Sets the matrix to the identity and returns it.
  TKxGPColorMatrix& Identity();
};
static_assert(sizeof(TKxGPColorMatrix) == 100);

template <class T>
using TKxGPColorAdjustArray = TKxGPEnumArray<TKxGPColorAdjustType, T, 5>;
using TKxGPColorAdjustTypeFlags = TKxGPColorAdjustArray<bool>;
using TKxGPColorAdjustTypeStrings = TKxGPColorAdjustArray<System::String>;
using TKxGPColorAdjustTypeSingles = TKxGPColorAdjustArray<float>;
using TKxGPColorKeys = TKxGPColorAdjustArray<TKxGPColorKey>;
using TKxGPColorAdjustMaps = TKxGPColorAdjustArray<TKxGPColorMaps>;
using TKxGPColorMatrixFlags = TKxGPColorAdjustArray<TKxGPColorMatrixFlag>;
using TKxGPColorChannelFlags = TKxGPColorAdjustArray<TKxGPColorChannelFlag>;
using TKxGPColorAdjustmentMatrices = TKxGPColorAdjustArray<TKxGPColorMatrix>;

struct TKxGPImageAttributesAdjustTypeRec {
  bool Enabled = false;
  TKxGPColorMatrix ColorMatrix;
  TKxGPColorMatrix GrayScaleMatrix;
  TKxGPColorMatrixFlag ColorMatrixFlag = TKxGPColorMatrixFlag::cmfDefault;
  TKxGPColorKey ColorKey;
  float Gamma = 0;
  bool GammaEnabled = false;
  float Threshold = 0;
  TKxGPColorChannelFlag ColorChannel = TKxGPColorChannelFlag::ccfC;
  System::String ColorProfile;
  TKxGPColorMaps RemapTable;
};
using TKxGPImageAttributesAdjustTypeRecs = TKxGPColorAdjustArray<TKxGPImageAttributesAdjustTypeRec>;

struct TKxGPImageAttributesRec {
  TKxGPWrapMode WrapMode = TKxGPWrapMode::wmTile;
  TKxGPColor WrapModeColor = 0;
  bool WrapModeClamp = false;
  TKxGPImageAttributesAdjustTypeRecs Adjustments;
};

// ===========================================================================
// Shape controls

// The interface through which shape controls compose their transforms
// (declared with the controls).
inline constexpr System::TGUID IID_IKxGPControl{
    0x29B77605, 0x60C2, 0x4986, {0x96, 0xFD, 0xFA, 0x0C, 0x80, 0x64, 0x64, 0xDA}};

// ===========================================================================
// VCL style conversions

// bsSolid -> bkSolid, bsClear -> bkNone, the six hatched styles -> bkHatchFill
// with the matching hatch in Hatch; Hatch is written only for those.
KX_GRAFIX_API TKxGPBrushKind KxGPKind(Vcl::TBrushStyle Style, TKxGPHatchStyle& Hatch);
// psDash, psDot, psDashDot, psDashDotDot -> bkSolid with the matching dash in
// Dash; psClear -> bkNone; any other style -> bkSolid with Dash unchanged.
KX_GRAFIX_API TKxGPBrushKind KxGPKind(Vcl::TPenStyle Style, TKxGPStrokeDash& Dash);

}  // namespace Kx
