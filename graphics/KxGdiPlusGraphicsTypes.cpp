/*
 * Implements the shared helpers declared in the types header, each a free function or a small
 * record method with no state of its own apart from GDIPIgnoreStatus. GDIPCheck guards every GDI+
 * call here and turns a failing status into EGDIPException, whose message comes from a table
 * indexed by status. The remaining sections convert between platform and GDI+ forms: rectangles,
 * matrices, colours, path point type bytes, pixel format codes, codec records, string format
 * settings and VCL brush and pen styles. ToGPMatrix hands its caller a native matrix to delete,
 * and TKxGPStringFormatRec's constructor issues a chain of checked reads, so any of them can raise
 * midway.
 */
#include "graphics/KxGdiPlusGraphicsTypes.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/rtl/System.Math.h"

namespace Kx {

using System::String;

// ===========================================================================
// Status and exception

TGDIPStatusSet GDIPIgnoreStatus{Status::Ok};

namespace {

// Indexed by status, Ok to PropertyNotSupported.
constexpr const char16_t* StatusMessages[] = {
    SGDIPOk,
    SGDIPGenericError,
    SGDIPInvalidParameter,
    SGDIPOutOfMemory,
    SGDIPObjectBusy,
    SGDIPInsufficientBuffer,
    SGDIPNotImplemented,
    SGDIPWin32Error,
    SGDIPWrongState,
    SGDIPAborted,
    SGDIPFileNotFound,
    SGDIPValueOverflow,
    SGDIPAccessDenied,
    SGDIPUnknownImageFormat,
    SGDIPFontFamilyNotFound,
    SGDIPFontStyleNotFound,
    SGDIPNotTrueTypeFont,
    SGDIPUnsupportedGdiplusVersion,
    SGDIPGdiplusNotInitialized,
    SGDIPPropertyNotFound,
    SGDIPPropertyNotSupported,
};
// Keeps the table and the status enumeration in step: adding a status without a message fails to
// compile.
static_assert(std::size(StatusMessages) == Status::PropertyNotSupported + 1);

// Builds the exception text from the status: statuses past the table give an empty string, and
// Win32Error is formatted with the system's message for the thread's last error, read at this
// point, so it reflects whatever call ran last on the thread before the exception was built.
String StatusMessage(Status aStatus) {
  const auto index = static_cast<uint32_t>(aStatus);
  if (index >= std::size(StatusMessages)) return String();
  if (aStatus == Status::Win32Error)
    return System::Format(SGDIPWin32Error, {System::SysErrorMessage(System::GetLastError())});
  return StatusMessages[index];
}

}  // namespace

EGDIPException::EGDIPException(Status aStatus) : System::Exception(StatusMessage(aStatus)) {}

bool GDIPCheck(Status S) {
  // Ok passes even when a caller has taken it out of the set; it is by far
  // the most frequent, so it is answered before the set is looked at.
  if (S == Status::Ok) return true;
  // The set holds ordinals 0 to 31 only, so a larger status is not looked up and always raises.
  // With GDIPIgnoreStatus = {Ok, ValueOverflow}, ValueOverflow returns true while GenericError
  // raises.
  if (static_cast<uint32_t>(S) < 32 && (GDIPIgnoreStatus + TGDIPStatusSet{Status::Ok}).Contains(S)) return true;
  throw EGDIPException(S);
}

// ===========================================================================
// Rectangles and matrices

System::TRectF RectF(const System::TRect& R) { return {float(R.Left), float(R.Top), float(R.Right), float(R.Bottom)}; }

// Starts from an empty rectangle at the corner and then sizes it, so Right = X + Width; X 10 and
// Width 5 give Left 10, Right 15.
System::TRectF RectF(const GdiPlus::GpRectF& R) {
  System::TRectF result(R.X, R.Y, R.X, R.Y);
  result.SetWidth(R.Width);
  result.SetHeight(R.Height);
  return result;
}

// GDI+ wants corner plus size, so Right and Bottom become Width() and Height().
GdiPlus::GpRectF GPRectF(const System::TRectF& R) { return {R.Left, R.Top, R.Width(), R.Height()}; }

// Only the six affine elements are passed; the other elements of M are not read.
GdiPlus::GpMatrix* ToGPMatrix(const System::TMatrix& M) {
  GdiPlus::GpMatrix* matrix = nullptr;
  GDIPCheck(GdiPlus::GdipCreateMatrix(&matrix));
  try {
    GDIPCheck(GdiPlus::GdipSetMatrixElements(matrix, M.m11, M.m12, M.m21, M.m22, M.m31, M.m32));
  } catch (...) {
    // The caller never sees the matrix, so it must not outlive the failure.
    GdiPlus::GdipDeleteMatrix(matrix);
    throw;
  }
  return matrix;
}

// Elements arrive in GDI+ order, so indices 4 and 5 are the translation.
System::TMatrix ToMatrix(const GdiPlus::REAL (&Elements)[6]) {
  System::TMatrix result;
  result.m11 = Elements[0];
  result.m12 = Elements[1];
  result.m21 = Elements[2];
  result.m22 = Elements[3];
  result.m31 = Elements[4];
  result.m32 = Elements[5];
  return result;
}

System::TMatrix ToMatrix(const GdiPlus::GpMatrix* GPMatrix) {
  // GDI+ fills all six elements; a failure raises before they are used.
  GdiPlus::REAL e[6] = {};
  GDIPCheck(GdiPlus::GdipGetMatrixElements(GPMatrix, e));
  return ToMatrix(e);
}

// ===========================================================================
// Colours

TKxGPColorRec TKxGPColorRec::FromColor(Vcl::TColor c) {
  // TColorRec splits the VCL value into its bytes; alpha is forced opaque, so VCL red $000000FF
  // becomes $FFFF0000.
  const Vcl::TColorRec vcl(c);
  TKxGPColorRec result;
  result.A = 0xFF;
  result.R = vcl.R;
  result.G = vcl.G;
  result.B = vcl.B;
  return result;
}

Vcl::TColor TKxGPColorRec::ToColor() const {
  // Returned through TColorRec's conversion to TColor.
  Vcl::TColorRec vcl;
  vcl.R = R;
  vcl.G = G;
  vcl.B = B;
  return vcl;
}

TKxGPColorRec TKxGPColorRec::ToGrayScale(TKxGPColorRec C) {
  // Weighted sum of the three channels; R 100, G 200, B 0 gives 56 + 66 + 0 = 122 for all three,
  // with A left as it was.
  const auto gray = static_cast<uint8_t>(System::Round(C.R * 0.56 + C.G * 0.33 + C.B * 0.11));
  TKxGPColorRec result = C;
  result.R = gray;
  result.G = gray;
  result.B = gray;
  return result;
}

// ===========================================================================
// Path points

namespace {

// The flags occupy the high nibble: set ordinal n lands on bit n + 4, so pfClose (3) becomes bit
// 7, 0x80.
constexpr uint8_t FlagsMask = 0xF0;
constexpr int FirstFlagBit = 4;

}  // namespace

TKxGPPathPointMoveKind TKxGPPathPointKind::GetKind() const {
  // Masking bits 0-2 can yield 4 to 7, which lie outside the named move kinds.
  return static_cast<TKxGPPathPointMoveKind>(aKind & GdiPlus::PathPointTypePathTypeMask);
}

// Kind is masked too, so a value above 7 cannot spill into the flag bits.
void TKxGPPathPointKind::SetKind(TKxGPPathPointMoveKind Kind) {
  aKind = static_cast<uint8_t>((aKind & ~GdiPlus::PathPointTypePathTypeMask) |
                               (static_cast<uint8_t>(Kind) & GdiPlus::PathPointTypePathTypeMask));
}

TKxGPPathPointFlags TKxGPPathPointKind::GetFlags() const {
  // Shifting down by four puts bits 4-7 at set ordinals 0-3; for byte 0x81 the flags are {pfClose}
  // and the kind is ppLineTo.
  TKxGPPathPointFlags result = TKxGPPathPointFlags::FromBits(aKind >> FirstFlagBit);
  result.Exclude(TKxGPPathPointFlag::pfUnused);
  return result;
}

void TKxGPPathPointKind::SetFlags(TKxGPPathPointFlags Flags) {
  // A four-member set has at most four bits, so the shifted value stays within 0xF0.
  aKind = static_cast<uint8_t>((aKind & ~FlagsMask) | (Flags.ToBits() << FirstFlagBit));
}

String PathPointKindNames(TKxGPPathPointKind Kind) {
  static constexpr const char16_t* KindNames[] = {u"ppMoveTo", u"ppLineTo", u"ppUnused", u"ppCurveTo"};
  static constexpr std::pair<TKxGPPathPointFlag, const char16_t*> FlagNames[] = {
      {TKxGPPathPointFlag::pfDash, u"pfDash"},
      {TKxGPPathPointFlag::pfMarker, u"pfMarker"},
      {TKxGPPathPointFlag::pfClose, u"pfClose"},
  };

  // Bits 0-2 can hold 4 to 7, which GDI+ never writes and which have no
  // name; they are shown as their number.
  const auto kind = static_cast<std::size_t>(Kind.GetKind());
  String result = kind < std::size(KindNames) ? String(KindNames[kind]) : System::IntToStr(int64_t(kind));

  const TKxGPPathPointFlags flags = Kind.GetFlags();
  String list;
  // FlagNames fixes the printed order; byte 0xA3 gives "ppCurveTo (pfMarker, pfClose)".
  for (const auto& [flag, name] : FlagNames) {
    if (!flags.Contains(flag)) continue;
    if (!list.empty()) list += u", ";
    list += name;
  }
  if (!list.empty()) result += u" (" + list + u")";
  return result;
}

// ===========================================================================
// Pixel formats

namespace {

struct PixelFormatLayout {
  int32_t BitsPerPixel;
  TKxGPPixelFormatFlags Flags;
};

// Bits per pixel and flags for each format; a value outside the enumeration falls through to the
// undefined layout.
PixelFormatLayout LayoutOf(TKxGPPixelFormat Format) {
  using enum TKxGPPixelFormat;
  using enum TKxGPPixelFormatFlag;
  switch (Format) {
    case pfUndefined:
      return {0, {}};
    case pf1bppIndexed:
      return {1, {pffIndexed, pffGDI}};
    case pf4bppIndexed:
      return {4, {pffIndexed, pffGDI}};
    case pf8bppIndexed:
      return {8, {pffIndexed, pffGDI}};
    case pf16bppGrayScale:
      return {16, {pffExtended}};
    case pf16bppRGB555:
      return {16, {pffGDI}};
    case pf16bppRGB565:
      return {16, {pffGDI}};
    case pf16bppARGB1555:
      return {16, {pffGDI, pffAlpha}};
    case pf24bppRGB:
      return {24, {pffGDI}};
    case pf32bppRGB:
      return {32, {pffGDI}};
    case pf32bppARGB:
      return {32, {pffGDI, pffAlpha, pffCanonical}};
    case pf32bppPARGB:
      return {32, {pffGDI, pffAlpha, pffPreMultipliedAlpha}};
    case pf48bppRGB:
      return {48, {pffExtended}};
    case pf64bppARGB:
      return {64, {pffAlpha, pffCanonical, pffExtended}};
    case pf64bppPARGB:
      return {64, {pffAlpha, pffPreMultipliedAlpha, pffExtended}};
  }
  return {0, {}};
}

}  // namespace

// The byte below the bits-per-pixel field.
TKxGPPixelFormat TKxGPPixelFormatRec::GetFormat() const { return static_cast<TKxGPPixelFormat>(PixelFormat & 0xFF); }

int32_t TKxGPPixelFormatRec::GetBitsPerPixel() const { return (PixelFormat >> 8) & 0xFF; }

TKxGPPixelFormatFlags TKxGPPixelFormatRec::GetFlags() const {
  return TKxGPPixelFormatFlags::FromBits((PixelFormat >> 16) & 0xFF);
}

// Each setter ORs its field into place. For pf32bppARGB: index 10, 32 << 8 = 0x2000, flags pffGDI,
// pffAlpha and pffCanonical are set bits 1, 2 and 5, 0x26 << 16; the word is 0x0026200A.
void TKxGPPixelFormatRec::SetFormat(TKxGPPixelFormat Format) {
  PixelFormat |= static_cast<int32_t>(Format);
  const PixelFormatLayout layout = LayoutOf(Format);
  SetBitsPerPixel(layout.BitsPerPixel);
  SetFlags(layout.Flags);
}

void TKxGPPixelFormatRec::SetBitsPerPixel(int32_t N) { PixelFormat |= (N & 0xFF) << 8; }

void TKxGPPixelFormatRec::SetFlags(TKxGPPixelFormatFlags Flags) {
  PixelFormat |= static_cast<int32_t>(Flags.ToBits() << 16);
}

// ===========================================================================
// Codecs

namespace {

// A null native string becomes an empty string.
String FromWide(const GdiPlus::WCHAR* s) { return s ? String(s) : String(); }

}  // namespace

TKxGPImageCodecInfo::TKxGPImageCodecInfo(const GdiPlus::ImageCodecInfo& Info)
    : CodecName(FromWide(Info.CodecName)),
      DllName(FromWide(Info.DllName)),
      FormatDescription(FromWide(Info.FormatDescription)),
      FilenameExtension(FromWide(Info.FilenameExtension)),
      MimeType(FromWide(Info.MimeType)),
      Flags(TKxGPImageCodecFlags::FromBits(Info.Flags)),
      Version(Info.Version) {
  // The GUIDs are copied byte for byte; the header's static_assert ties TGUID's layout to the GDI+
  // GUID.
  std::memcpy(&Clsid, &Info.Clsid, sizeof(Clsid));
  std::memcpy(&FormatID, &Info.FormatID, sizeof(FormatID));
}

// ===========================================================================
// String formats

namespace {

// GDI+ StringFormatFlags bit of each member.
constexpr std::pair<TKxGPStringFormatFlag, int32_t> StringFormatFlagBits[] = {
    {TKxGPStringFormatFlag::sffDirectionRightToLeft, GdiPlus::StringFormatFlagsDirectionRightToLeft},
    {TKxGPStringFormatFlag::sffDirectionVertical, GdiPlus::StringFormatFlagsDirectionVertical},
    {TKxGPStringFormatFlag::sffNoFitBlackBox, GdiPlus::StringFormatFlagsNoFitBlackBox},
    {TKxGPStringFormatFlag::sffDisplayFormatControl, GdiPlus::StringFormatFlagsDisplayFormatControl},
    {TKxGPStringFormatFlag::sffNoFontFallback, GdiPlus::StringFormatFlagsNoFontFallback},
    {TKxGPStringFormatFlag::sffMeasureTrailingSpaces, GdiPlus::StringFormatFlagsMeasureTrailingSpaces},
    {TKxGPStringFormatFlag::sffNoWrap, GdiPlus::StringFormatFlagsNoWrap},
    {TKxGPStringFormatFlag::sffLineLimit, GdiPlus::StringFormatFlagsLineLimit},
    {TKxGPStringFormatFlag::sffNoClip, GdiPlus::StringFormatFlagsNoClip},
};

// Reads one integer setting through the given getter, checks the status and casts it to the
// enumeration of the same ordinals.
template <class E>
E ReadEnum(GdiPlus::GpStatus (*getter)(const GdiPlus::GpStringFormat*, GdiPlus::INT*),
           const GdiPlus::GpStringFormat* Format) {
  GdiPlus::INT value = 0;
  GDIPCheck(getter(Format, &value));
  return static_cast<E>(value);
}

}  // namespace

// Each flag maps to its GDI+ bit through the table, not by ordinal, because the GDI+ bits are not
// consecutive.
int32_t KxGPStringFormatFlagMask(TKxGPStringFormatFlags Flags) {
  int32_t mask = 0;
  for (const auto& [flag, bit] : StringFormatFlagBits)
    if (Flags.Contains(flag)) mask |= bit;
  return mask;
}

// Only the bits listed in the table are looked at; any other bit of Mask is dropped.
TKxGPStringFormatFlags KxGPStringFormatFlags(int32_t Mask) {
  TKxGPStringFormatFlags flags;
  for (const auto& [flag, bit] : StringFormatFlagBits)
    if (Mask & bit) flags.Include(flag);
  return flags;
}

TKxGPStringFormatRec::TKxGPStringFormatRec(const GdiPlus::GpStringFormat* Format) {
  using namespace GdiPlus;
  GdiPlus::INT flags = 0;
  GDIPCheck(GdipGetStringFormatFlags(Format, &flags));
  Flags = KxGPStringFormatFlags(flags);

  Align = ReadEnum<TKxGPStringAlignment>(GdipGetStringFormatAlign, Format);
  LineAlign = ReadEnum<TKxGPStringAlignment>(GdipGetStringFormatLineAlign, Format);
  HotkeyPrefix = ReadEnum<TKxGPHotkeyPrefix>(GdipGetStringFormatHotkeyPrefix, Format);

  GdiPlus::INT method = 0;
  // GDI+ writes the language straight into the field; the method comes back as an integer and is
  // cast.
  GDIPCheck(GdipGetStringFormatDigitSubstitution(Format, &DigitSubstitutionLanguage, &method));
  DigitSubstitutionMethod = static_cast<TKxGPStringDigitSubstitute>(method);

  Trimming = ReadEnum<TKxGPStringTrimming>(GdipGetStringFormatTrimming, Format);

  GdiPlus::INT rangeCount = 0;
  GDIPCheck(GdipGetStringFormatMeasurableCharacterRangeCount(Format, &rangeCount));
  // A negative count from GDI+ is treated as zero.
  MeasurableCharacterRanges.assign(static_cast<std::size_t>(std::max(rangeCount, 0)), TCharacterRange{});

  GdiPlus::INT tabCount = 0;
  // The count is read first so the array is sized before GDI+ fills the stops and FirstTabOffset.
  GDIPCheck(GdipGetStringFormatTabStopCount(Format, &tabCount));
  TabStops.assign(static_cast<std::size_t>(std::max(tabCount, 0)), 0.0f);
  GDIPCheck(GdipGetStringFormatTabStops(Format, tabCount, &FirstTabOffset, TabStops.data()));
}

void TKxGPStringFormatRec::CreateTypographic() {
  Flags = {TKxGPStringFormatFlag::sffNoFitBlackBox, TKxGPStringFormatFlag::sffLineLimit,
           TKxGPStringFormatFlag::sffNoClip};
}

// ===========================================================================
// Colour matrix

TKxGPColorMatrix& TKxGPColorMatrix::Identity() {
  // Writes every cell, so earlier contents do not survive: ones on the diagonal, zeros elsewhere.
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 5; ++column) M[row][column] = row == column ? 1.0f : 0.0f;
  return *this;
}

// ===========================================================================
// VCL style conversions

TKxGPBrushKind KxGPKind(Vcl::TBrushStyle Style, TKxGPHatchStyle& Hatch) {
  using enum Vcl::TBrushStyle;
  // The six hatched styles only set Hatch and break, sharing the bkHatchFill return below.
  switch (Style) {
    case bsSolid:
      return TKxGPBrushKind::bkSolid;
    case bsClear:
      return TKxGPBrushKind::bkNone;
    case bsHorizontal:
      Hatch = TKxGPHatchStyle::hsHorizontal;
      break;
    case bsVertical:
      Hatch = TKxGPHatchStyle::hsVertical;
      break;
    case bsFDiagonal:
      Hatch = TKxGPHatchStyle::hsForwardDiagonal;
      break;
    case bsBDiagonal:
      Hatch = TKxGPHatchStyle::hsBackwardDiagonal;
      break;
    case bsCross:
      Hatch = TKxGPHatchStyle::hsCross;
      break;
    case bsDiagCross:
      Hatch = TKxGPHatchStyle::hsDiagonalCross;
      break;
  }
  return TKxGPBrushKind::bkHatchFill;
}

TKxGPBrushKind KxGPKind(Vcl::TPenStyle Style, TKxGPStrokeDash& Dash) {
  using enum Vcl::TPenStyle;
  // Dashed styles keep the solid kind; their pattern travels in Dash, and styles reaching default
  // leave Dash as the caller set it.
  switch (Style) {
    case psDash:
      Dash = TKxGPStrokeDash::sdDash;
      break;
    case psDot:
      Dash = TKxGPStrokeDash::sdDot;
      break;
    case psDashDot:
      Dash = TKxGPStrokeDash::sdDashDot;
      break;
    case psDashDotDot:
      Dash = TKxGPStrokeDash::sdDashDotDot;
      break;
    case psClear:
      return TKxGPBrushKind::bkNone;
    default:
      break;
  }
  return TKxGPBrushKind::bkSolid;
}

}  // namespace Kx
