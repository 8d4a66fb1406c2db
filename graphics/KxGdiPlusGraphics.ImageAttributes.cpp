#include "graphics/KxGdiPlusGraphics.ImageAttributes.h"

#include "platform/gdiplus/GdiPlusFlat.h"

namespace Kx {

using namespace System;

namespace {

// The native category code: the enumeration has the GDI+ ColorAdjustType order.
GdiPlus::INT NativeType(TKxGPColorAdjustType Index) { return static_cast<GdiPlus::INT>(Index); }

GdiPlus::ColorMatrix ToGPColorMatrix(const TKxGPColorMatrix& M) {
  GdiPlus::ColorMatrix result;
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 5; ++column) result.m[row][column] = M.M[row][column];
  return result;
}

TKxGPImageAttributesAdjustTypeRec DefaultAdjustment() {
  TKxGPImageAttributesAdjustTypeRec result;
  result.Enabled = true;
  result.ColorMatrix.Identity();
  result.GrayScaleMatrix.Identity();
  result.Threshold = 1.0f;
  return result;
}

constexpr TKxGPColorAdjustType AllAdjustTypes[] = {TKxGPColorAdjustType::catDefault, TKxGPColorAdjustType::catBitmap,
                                                   TKxGPColorAdjustType::catBrush, TKxGPColorAdjustType::catPen,
                                                   TKxGPColorAdjustType::catText};

}  // namespace

TKxGPImageAttributes::TKxGPImageAttributes(TKxGPCanvas* AOwner) : TKxGPGraphicsObject(AOwner) {
  Reset();
  GetHandle();
}

TKxGPImageAttributes::~TKxGPImageAttributes() { ReleaseHandle(); }

void TKxGPImageAttributes::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TKxGPImageAttributes*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  if (source == this) return;
  // The native object is copied whole, so the copy draws as the source does
  // even where a setting cannot be told from its default in the record.
  GdiPlus::GpImageAttributes* copy = nullptr;
  GDIPCheck(GdiPlus::GdipCloneImageAttributes(static_cast<GdiPlus::GpImageAttributes*>(source->GetHandle()), &copy));
  ReleaseHandle();
  FHandle = copy;
  FAttributes = source->FAttributes;
  Changed();
}

void* TKxGPImageAttributes::GetHandle() {
  if (!FHandle) {
    GdiPlus::GpImageAttributes* attributes = nullptr;
    GDIPCheck(GdiPlus::GdipCreateImageAttributes(&attributes));
    FHandle = attributes;
    // A new native object holds the defaults, which is what Reset puts in
    // the record.
    Update();
  }
  return FHandle;
}

void TKxGPImageAttributes::ReleaseHandle() {
  // Disposing of a live object cannot fail, and this runs from the
  // destructor, so the status is not checked.
  if (FHandle) GdiPlus::GdipDisposeImageAttributes(Native());
  inherited::ReleaseHandle();
}

// ---------------------------------------------------------------------------
// Reset

void TKxGPImageAttributes::Reset(TKxGPColorAdjustType Index) {
  Adjustment(Index) = DefaultAdjustment();
  if (FHandle) GDIPCheck(GdiPlus::GdipResetImageAttributes(Native(), NativeType(Index)));
}

void TKxGPImageAttributes::Reset() {
  for (TKxGPColorAdjustType index : AllAdjustTypes) Reset(index);
  FAttributes.WrapModeClamp = false;
  FAttributes.WrapModeColor = 0xFF000000u;
  FAttributes.WrapMode = TKxGPWrapMode::wmClamp;
  // The native wrapping follows, or a later write of the value the record
  // now holds would be taken for no change and never reach it.
  PushWrapMode();
}

// ---------------------------------------------------------------------------
// Wrapping

void TKxGPImageAttributes::SetWrapMode(TKxGPWrapMode Value) {
  if (Value == FAttributes.WrapMode) return;
  FAttributes.WrapMode = Value;
  PushWrapMode();
  Changed();
}

void TKxGPImageAttributes::SetWrapModeClamp(bool Value) {
  if (Value == FAttributes.WrapModeClamp) return;
  FAttributes.WrapModeClamp = Value;
  PushWrapMode();
  Changed();
}

void TKxGPImageAttributes::SetWrapModeColor(TKxGPColor Value) {
  if (Value == FAttributes.WrapModeColor) return;
  FAttributes.WrapModeColor = Value;
  PushWrapMode();
  Changed();
}

void TKxGPImageAttributes::PushWrapMode() {
  if (!FHandle) return;
  GDIPCheck(GdiPlus::GdipSetImageAttributesWrapMode(Native(), static_cast<GdiPlus::INT>(FAttributes.WrapMode),
                                                    FAttributes.WrapModeColor, FAttributes.WrapModeClamp));
}

// ---------------------------------------------------------------------------
// Per-category settings

void TKxGPImageAttributes::SetEnabled(TKxGPColorAdjustType Index, bool Value) {
  Adjustment(Index).Enabled = Value;
  // GDI+ takes the opposite: a set "no operation" flag switches the
  // category's adjustments off.
  if (FHandle) GDIPCheck(GdiPlus::GdipSetImageAttributesNoOp(Native(), NativeType(Index), !Value));
  Changed();
}

void TKxGPImageAttributes::SetColorAdjustments(TKxGPColorAdjustType Index, const TKxGPColorMatrix& Value) {
  Adjustment(Index).ColorMatrix = Value;
  PushColorMatrix(Index);
  Changed();
}

void TKxGPImageAttributes::SetGrayScaleAdjustments(TKxGPColorAdjustType Index, const TKxGPColorMatrix& Value) {
  Adjustment(Index).GrayScaleMatrix = Value;
  PushColorMatrix(Index);
  Changed();
}

void TKxGPImageAttributes::PushColorMatrix(TKxGPColorAdjustType Index) {
  if (!FHandle) return;
  const TKxGPImageAttributesAdjustTypeRec& adjustment = Adjustment(Index);
  const GdiPlus::ColorMatrix color = ToGPColorMatrix(adjustment.ColorMatrix);
  const GdiPlus::ColorMatrix gray = ToGPColorMatrix(adjustment.GrayScaleMatrix);
  GDIPCheck(GdiPlus::GdipSetImageAttributesColorMatrix(Native(), NativeType(Index), true, &color, &gray,
                                                       static_cast<GdiPlus::INT>(adjustment.ColorMatrixFlag)));
}

void TKxGPImageAttributes::SetColorKeys(TKxGPColorAdjustType Index, const TKxGPColorKey& Value) {
  Adjustment(Index).ColorKey = Value;
  if (FHandle)
    GDIPCheck(
        GdiPlus::GdipSetImageAttributesColorKeys(Native(), NativeType(Index), true, Value.LowColor, Value.HighColor));
  Changed();
}

void TKxGPImageAttributes::SetGammas(TKxGPColorAdjustType Index, float Value) {
  Adjustment(Index).Gamma = Value;
  PushGamma(Index);
  Changed();
}

void TKxGPImageAttributes::SetGammasEnabled(TKxGPColorAdjustType Index, bool Value) {
  Adjustment(Index).GammaEnabled = Value;
  PushGamma(Index);
  Changed();
}

void TKxGPImageAttributes::PushGamma(TKxGPColorAdjustType Index) {
  if (!FHandle) return;
  const TKxGPImageAttributesAdjustTypeRec& adjustment = Adjustment(Index);
  GDIPCheck(
      GdiPlus::GdipSetImageAttributesGamma(Native(), NativeType(Index), adjustment.GammaEnabled, adjustment.Gamma));
}

void TKxGPImageAttributes::SetThresholds(TKxGPColorAdjustType Index, float Value) {
  Adjustment(Index).Threshold = Value;
  if (FHandle) GDIPCheck(GdiPlus::GdipSetImageAttributesThreshold(Native(), NativeType(Index), true, Value));
  Changed();
}

void TKxGPImageAttributes::SetColorChannels(TKxGPColorAdjustType Index, TKxGPColorChannelFlag Value) {
  Adjustment(Index).ColorChannel = Value;
  if (FHandle)
    GDIPCheck(GdiPlus::GdipSetImageAttributesOutputChannel(Native(), NativeType(Index), true,
                                                           static_cast<GdiPlus::INT>(Value)));
  Changed();
}

void TKxGPImageAttributes::SetColorProfiles(TKxGPColorAdjustType Index, const String& Value) {
  Adjustment(Index).ColorProfile = Value;
  // GDI+ refuses an empty file name; no profile is asked for by switching
  // the profile off.
  const bool enable = !Value.empty();
  if (FHandle)
    GDIPCheck(GdiPlus::GdipSetImageAttributesOutputChannelColorProfile(Native(), NativeType(Index), enable,
                                                                       enable ? Value.c_str() : nullptr));
  Changed();
}

void TKxGPImageAttributes::SetRemapTable(TKxGPColorAdjustType Index, const TKxGPColorMaps& Value) {
  Adjustment(Index).RemapTable = Value;
  if (FHandle) {
    // GDI+ refuses a table without entries; an empty table is asked for by
    // switching the remapping off.
    std::vector<GdiPlus::ColorMap> map;
    map.reserve(Value.size());
    for (const TKxGPColorMap& entry : Value) map.push_back({entry.OldColor, entry.NewColor});
    GDIPCheck(GdiPlus::GdipSetImageAttributesRemapTable(Native(), NativeType(Index), !map.empty(),
                                                        static_cast<GdiPlus::UINT>(map.size()),
                                                        map.empty() ? nullptr : map.data()));
  }
  Changed();
}

}  // namespace Kx
