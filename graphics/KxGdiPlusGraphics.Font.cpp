/*
 * Wraps GDI+ fonts and string formats for a canvas. Each wrapper keeps its settings in its own
 * fields and builds the native object lazily. A font resolves its family name through
 * ResolveFamily on first GetHandle, then creates the native font and caches the family metrics.
 * Any setter that changes how the font is built releases the handle, so the next read rebuilds it.
 * Glyph colour lives in an owned solid brush whose changes feed the font's Changed. A string
 * format keeps every setting in FRec: scalar setters push to a live native format, while tab-stop
 * and range edits drop the handle instead.
 */
#include "graphics/KxGdiPlusGraphics.h"

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusInstalledFonts.h"
#include "platform/rtl/System.Math.h"
#include "platform/vcl/Vcl.Consts.h"

namespace Kx {

using namespace System;

namespace {

// Reinterprets the String's UTF-16 buffer as GDI+ wide characters in place, so the pointer is
// usable only while Text lives unchanged.
const GdiPlus::WCHAR* NativeText(const String& Text) { return reinterpret_cast<const GdiPlus::WCHAR*>(Text.c_str()); }

// Compares with a lower-case ASCII name, ignoring the case of ASCII letters.
bool SameTextAscii(const String& Text, std::u16string_view LowerName) {
  // Lengths must match first, then each character is compared. For "Serif" against u"serif", 'S'
  // lowers to 's' and all five match. Characters from 128 up are compared unchanged, so they can
  // never match a lower-case ASCII name.
  if (Text.size() != LowerName.size()) return false;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char16_t c = Text[i] < 128 ? char16_t(std::tolower(Text[i])) : Text[i];
    if (c != LowerName[i]) return false;
  }
  return true;
}

using TGenericFamilyGetter = GdiPlus::GpStatus (*)(GdiPlus::GpFontFamily**);

// The GDI+ generic family that a CSS generic family name stands for; null for
// any other name.
TGenericFamilyGetter GenericFamilyGetter(const String& Name) {
  // Case is ignored, so "Monospace" or "SANS-SERIF" also pick a getter, while a name like
  // "cursive" yields null.
  if (SameTextAscii(Name, u"serif")) return GdiPlus::GdipGetGenericFontFamilySerif;
  if (SameTextAscii(Name, u"sans-serif")) return GdiPlus::GdipGetGenericFontFamilySansSerif;
  if (SameTextAscii(Name, u"monospace")) return GdiPlus::GdipGetGenericFontFamilyMonospace;
  return nullptr;
}

// Owns a native family until it is handed on.
struct TFamilyGuard {
  // Null means nothing is owned. Release hands the family on and leaves the guard empty, so its
  // destructor deletes nothing.
  GdiPlus::GpFontFamily* Family = nullptr;
  ~TFamilyGuard() {
    if (Family) GdiPlus::GdipDeleteFontFamily(Family);
  }
  GdiPlus::GpFontFamily* Release() { return std::exchange(Family, nullptr); }
};

// The family of a name: a generic family for the generic names, else the
// installed family of that name, else the generic sans-serif family.
GdiPlus::GpFontFamily* ResolveFamily(const String& Name) {
  // Tries in turn the configured face for the name, the GDI+ generic getter, the installed family
  // of that name, and finally sans-serif. The returned family belongs to the caller.
  GdiPlus::GpFontFamily* family = nullptr;
  // A generic name takes the face fontconfig's configuration gives it.
  if (const String face = GdiPlus::Support::GenericFontFamilyFace(Name);
      !face.empty() && GdiPlus::GdipCreateFontFamilyFromName(NativeText(face), nullptr, &family) == GdiPlus::Ok)
    return family;
  // Reached when the name has no configured face or that face could not be created. For example,
  // "serif" whose configured face is not installed falls back to the GDI+ generic serif family.
  if (TGenericFamilyGetter getter = GenericFamilyGetter(Name)) {
    GDIPCheck(getter(&family));
    return family;
  }
  // An unknown name such as "NoSuchFont" fails here and falls back to sans-serif, whose own name
  // FamilyName later reads back.
  if (GdiPlus::GdipCreateFontFamilyFromName(NativeText(Name), nullptr, &family) == GdiPlus::Ok) return family;
  GDIPCheck(GdiPlus::GdipGetGenericFontFamilySansSerif(&family));
  return family;
}

String FamilyName(const GdiPlus::GpFontFamily* Family) {
  // GDI+ family names hold at most 32 characters with the terminator.
  GdiPlus::WCHAR buffer[33] = {};
  // The 0 is the language argument of GdipGetFamilyName. The zero-filled buffer keeps the result
  // terminated.
  GDIPCheck(GdiPlus::GdipGetFamilyName(Family, buffer, 0));
  return String(reinterpret_cast<const char16_t*>(buffer));
}

// Metrics come in the family's design units for the given style. The UINT16 widens to int32_t
// without loss.
int32_t FamilyMetric(GdiPlus::GpStatus (*getter)(const GdiPlus::GpFontFamily*, GdiPlus::INT, GdiPlus::UINT16*),
                     const GdiPlus::GpFontFamily* Family, int32_t Style) {
  GdiPlus::UINT16 value = 0;
  GDIPCheck(getter(Family, Style, &value));
  return value;
}

template <class T>
void CheckIndex(const std::vector<T>& Items, int32_t Index) {
  // Negative indexes are caught before the cast, so the cast never wraps. Both -1 and Index ==
  // size throw.
  if (Index < 0 || static_cast<std::size_t>(Index) >= Items.size())
    throw EArgumentOutOfRangeException(SArgumentOutOfRange);
}

}  // namespace

// ===========================================================================
// TKxGPFont

TKxGPFont::TKxGPFont(TKxGPCanvas* AOwner)
    : TKxGPGraphicsObject(AOwner), FBrush(New<TKxGPBrush>(nullptr, TKxGPBrushKind::bkSolid, TKxGPColor(0xFF000000))) {
  // The brush has no owner. Its change notifications become this font's changes, so a colour
  // change reaches the font's listeners.
  FBrush->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
}

TKxGPFont::~TKxGPFont() {
  // The owned brush goes first. ReleaseHandle then deletes the native family and font.
  Free(FBrush);
  ReleaseHandle();
}

// A font wrapper copies field by field, a VCL font goes through AssignVclFont, and anything else
// goes to the inherited Assign.
void TKxGPFont::Assign(TPersistent* Source) {
  // A font is never a VCL font: the usual source is asked for first.
  auto* source = KxGPObjectAs<TKxGPFont>(Source);
  if (!source) {
    if (auto* vclFont = dynamic_cast<Vcl::TFont*>(Source))
      AssignVclFont(vclFont);
    else
      inherited::Assign(Source);
    return;
  }
  // Self-assignment returns before ReleaseHandle, so the live native font is kept.
  if (source == this) return;
  FName = source->GetName();
  FStyle = source->GetStyle();
  FSize = source->GetSize();
  // The metrics as the source holds them: asking for them would make the
  // source's native font (a font lookup) only for the copy to be dropped
  // below, since this font's getters measure its own native font.
  FCellAscent = source->FCellAscent;
  FCellDescent = source->FCellDescent;
  FEmHeight = source->FEmHeight;
  FLineSpacing = source->FLineSpacing;
  FFontUnit = source->GetFontUnit();
  FQuality = source->GetQuality();
  // Copies the source brush's settings into this font's own brush rather than sharing the brush.
  SetBrush(source->GetBrush());
  // Releasing after the copy makes the next GetHandle build from the copied name, style, size and
  // unit, and re-measure the metrics.
  ReleaseHandle();
}

// The VCL font's colour is not taken: the brush paints the glyphs.
void TKxGPFont::AssignVclFont(const Vcl::TFont* Source) {
  FName = Source->GetName();
  FStyle = Source->GetStyle();
  // abs turns a size such as -12 into 12.0, keeping it positive.
  FSize = static_cast<float>(std::abs(Source->GetSize()));
  FQuality = Source->GetQuality();
  ReleaseHandle();
  Changed();
}

void TKxGPFont::AssignTo(TPersistent* Dest) {
  auto* dest = dynamic_cast<Vcl::TFont*>(Dest);
  if (!dest) {
    inherited::AssignTo(Dest);
    return;
  }
  dest->SetName(FName);
  // The float size is rounded for the VCL font, so 10.6 becomes 11. The colour comes from this
  // font's brush.
  dest->SetSize(static_cast<int32_t>(Round(FSize)));
  dest->SetStyle(FStyle);
  dest->SetColor(TKxGPColorRec(GetColor()).ToColor());
}

// Takes only the style, size and unit from the native font. FName stays, so the rebuilt font
// resolves the same family name.
void TKxGPFont::Assign(GdiPlus::GpFont* Source) {
  GdiPlus::INT style = 0;
  GDIPCheck(GdiPlus::GdipGetFontStyle(Source, &style));
  GdiPlus::REAL size = 0;
  GDIPCheck(GdiPlus::GdipGetFontSize(Source, &size));
  GdiPlus::INT unit = 0;
  GDIPCheck(GdiPlus::GdipGetFontUnit(Source, &unit));
  FStyle = GetFontStyle(style);
  FSize = size;
  FFontUnit = static_cast<TKxGPUnit>(unit);
  ReleaseHandle();  // the native font was made with the old values
}

// The first call after construction or any release builds the native font; later calls return the
// cached one.
void* TKxGPFont::GetHandle() {
  if (!FHandle) CreateNativeFont();
  return FHandle;
}

void TKxGPFont::CreateNativeFont() {
  // The guard deletes the family if GdipCreateFont or a metric read fails. FName becomes the
  // resolved name, so a fallback family shows in the name.
  TFamilyGuard family{ResolveFamily(FName)};
  FName = FamilyName(family.Family);

  const int32_t style = GetFontStyle(FStyle);
  GdiPlus::GpFont* font = nullptr;
  GDIPCheck(GdiPlus::GdipCreateFont(family.Family, FSize, style, static_cast<GdiPlus::INT>(FFontUnit), &font));
  try {
    FCellAscent = FamilyMetric(GdiPlus::GdipGetCellAscent, family.Family, style);
    FCellDescent = FamilyMetric(GdiPlus::GdipGetCellDescent, family.Family, style);
    FEmHeight = FamilyMetric(GdiPlus::GdipGetEmHeight, family.Family, style);
    FLineSpacing = FamilyMetric(GdiPlus::GdipGetLineSpacing, family.Family, style);
  } catch (...) {
    GdiPlus::GdipDeleteFont(font);
    throw;
  }
  // Ownership moves to the fields only after the font and all four metrics succeed. The failure
  // path has already deleted the font.
  FFontFamily = family.Release();
  FHandle = font;
  // The name now reads the resolved family, and the metrics are measured.
  ++FChangeCount;
}

void TKxGPFont::ReleaseHandle() {
  // The counter rises even when nothing is held.
  ++FChangeCount;
  // Deleting live objects cannot fail, and this runs from the destructor,
  // so the statuses are not checked.
  if (FFontFamily) GdiPlus::GdipDeleteFontFamily(std::exchange(FFontFamily, nullptr));
  if (FHandle) GdiPlus::GdipDeleteFont(NativeFont(FHandle));
  inherited::ReleaseHandle();
}

TKxGPGraphicsObject* TKxGPFont::Prepare(const TRectF& aRect, float Opacity) {
  // Only the brush needs the target rectangle and opacity, since it paints the glyphs. The font
  // returns itself.
  FBrush->Prepare(aRect, Opacity);
  return this;
}

float TKxGPFont::GetHeight() {
  GdiPlus::REAL height = 0;
  // With an owner, the height is measured against that canvas's graphics; without one, it is
  // measured at a fixed 96 DPI.
  if (TKxGPCanvas* canvas = GetOwner())
    GDIPCheck(GdiPlus::GdipGetFontHeight(NativeFont(GetHandle()), canvas->Handle(), &height));
  else
    GDIPCheck(GdiPlus::GdipGetFontHeightGivenDPI(NativeFont(GetHandle()), 96, &height));
  return height;
}

GdiPlus::GpGraphics* TKxGPFont::OwnerGraphics() {
  // LOGFONT conversion needs a graphics, so an unowned font throws with its class name in the
  // message.
  if (!GetOwner()) throw EGDIPException(Format(Vcl::SNoOwner, {ClassName()}));
  return GetOwner()->Handle();
}

GdiPlus::LOGFONTA TKxGPFont::GetLogFontA() {
  GdiPlus::LOGFONTA result{};
  GdiPlus::GpGraphics* graphics = OwnerGraphics();
  GDIPCheck(GdiPlus::GdipGetLogFontA(NativeFont(GetHandle()), graphics, &result));
  return result;
}

GdiPlus::LOGFONTW TKxGPFont::GetLogFontW() {
  GdiPlus::LOGFONTW result{};
  GdiPlus::GpGraphics* graphics = OwnerGraphics();
  GDIPCheck(GdiPlus::GdipGetLogFontW(NativeFont(GetHandle()), graphics, &result));
  return result;
}

bool TKxGPFont::IsFontFamilyAvailable(const String& Name) {
  // Generic names count as available without any lookup. Other names are tested by creating a
  // family and deleting it at once.
  if (GdiPlus::Support::IsGenericFontFamily(Name)) return true;
  GdiPlus::GpFontFamily* family = nullptr;
  if (GdiPlus::GdipCreateFontFamilyFromName(NativeText(Name), nullptr, &family) != GdiPlus::Ok) return false;
  GdiPlus::GdipDeleteFontFamily(family);
  return true;
}

int32_t TKxGPFont::GetFontStyle(Vcl::TFontStyles aStyle) {
  // The first four TFontStyle values map to bits 0 to 3, so {fsBold, fsUnderline} gives 1 | 4 = 5.
  int32_t result = 0;
  for (int bit = 0; bit < 4; ++bit)
    if (aStyle.Contains(static_cast<Vcl::TFontStyle>(bit))) result |= 1 << bit;
  return result;
}

Vcl::TFontStyles TKxGPFont::GetFontStyle(int32_t Value) {
  // This is the inverse mapping, and bits above 3 are dropped: 0x13 gives {fsBold, fsItalic}.
  Vcl::TFontStyles result;
  for (int bit = 0; bit < 4; ++bit)
    if (Value & (1 << bit)) result.Include(static_cast<Vcl::TFontStyle>(bit));
  return result;
}

void TKxGPFont::SetName(const String& Value) {
  // The comparison is with FName, which may already hold a resolved name. Setting "serif" twice
  // therefore resolves it again.
  if (Value == FName) return;
  FName = Value;
  ReleaseHandle();
  // Changed fires while FName still holds the requested name; the resolved name replaces it
  // afterwards.
  Changed();
  // GDI+ makes no font of a size that is not positive (text of size 0 shows
  // nothing but still names its family): then only the family is resolved.
  if (FSize > 0) {
    GetHandle();
    return;
  }
  // The guard frees this family at scope end, and FHandle stays null until a positive size is set.
  TFamilyGuard family{ResolveFamily(FName)};
  FName = FamilyName(family.Family);
}

void TKxGPFont::SetSize(float Value) {
  if (Value == FSize) return;
  FSize = Value;
  ReleaseHandle();
  Changed();
}

// Only a size other than 11 counts as stored.
bool TKxGPFont::IsSizeStored() const { return FSize != 11.0f; }

void TKxGPFont::SetStyle(Vcl::TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  ReleaseHandle();
  Changed();
}

void TKxGPFont::SetFontUnit(TKxGPUnit Value) {
  if (Value == FFontUnit) return;
  FFontUnit = Value;
  ReleaseHandle();
  Changed();
}

void TKxGPFont::SetQuality(Vcl::TFontQuality Value) {
  if (Value == FQuality) return;
  // Quality plays no part in building the native font, so the handle is kept.
  FQuality = Value;
  Changed();
}

TKxGPColor TKxGPFont::GetColor() const { return FBrush->GetColor(); }

// The brush reports the change back through ObjectChanged.
void TKxGPFont::SetColor(TKxGPColor Value) { FBrush->SetColor(Value); }

bool TKxGPFont::IsColorStored() const { return FBrush->IsColorStored(); }

void TKxGPFont::SetBrush(TKxGPBrush* Value) { FBrush->Assign(Value); }

GdiPlus::GpFontFamily* TKxGPFont::GetFontFamily() {
  // Each such getter builds the native font first, so the family and metrics match the current
  // settings.
  GetHandle();
  return FFontFamily;
}

int32_t TKxGPFont::GetCellAscent() {
  GetHandle();
  return FCellAscent;
}

int32_t TKxGPFont::GetCellDescent() {
  GetHandle();
  return FCellDescent;
}

int32_t TKxGPFont::GetEmHeight() {
  GetHandle();
  return FEmHeight;
}

int32_t TKxGPFont::GetLineSpacing() {
  GetHandle();
  return FLineSpacing;
}

void TKxGPFont::ObjectChanged(TObject*) { Changed(); }

void TKxGPFont::Changed() {
  // Every change raises FChangeCount before the inherited notification runs.
  ++FChangeCount;
  inherited::Changed();
}

// ===========================================================================
// TKxGPStringFormat

TKxGPStringFormat::TKxGPStringFormat(TKxGPCanvas* AOwner) : TKxGPGraphicsObject(AOwner) {
  // Trimming is the one setting given a constructor default here: character trimming.
  FRec.Trimming = TKxGPStringTrimming::stCharacter;
}

TKxGPStringFormat::~TKxGPStringFormat() { ReleaseHandle(); }

void TKxGPStringFormat::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TKxGPStringFormat*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // The whole record is copied, then the handle is dropped so the next GetHandle starts from a
  // fresh default format.
  FRec.Assign(source->FRec);
  ReleaseHandle();
  Changed();
}

void TKxGPStringFormat::Assign(const GdiPlus::GpStringFormat* Source) {
  // Rebuilds FRec from the native object. No Changed is sent here.
  FRec = TKxGPStringFormatRec(Source);
  // The native format, if any, was made from the old settings.
  ReleaseHandle();
}

void* TKxGPStringFormat::GetHandle() {
  // A missing handle is replaced by a new generic default format, which goes through AttachHandle.
  if (!FHandle) {
    GdiPlus::GpStringFormat* format = nullptr;
    GDIPCheck(GdiPlus::GdipStringFormatGetGenericDefault(&format));
    AttachHandle(format);
  }
  return FHandle;
}

void TKxGPStringFormat::Update() {
  // Update does nothing without a handle. Otherwise it pushes every FRec setting into the native
  // format.
  if (!FHandle) return;
  PushMeasurableCharacterRanges();
  PushTabStops();
  PushAlign();
  PushDigitSubstitution();
  PushFlags();
  PushHotkeyPrefix();
  PushLineAlign();
  PushTrimming();
}

void TKxGPStringFormat::ReleaseHandle() {
  // Deleting a live format cannot fail, and this runs from the destructor.
  if (FHandle) GdiPlus::GdipDeleteStringFormat(Native());
  inherited::ReleaseHandle();
}

TKxGPStringFormat* TKxGPStringFormat::GenericTypographic() {
  // The caller owns the new unowned wrapper. The typographic format goes straight into FHandle,
  // while FRec keeps the constructor defaults.
  auto* result = New<TKxGPStringFormat>(nullptr);
  try {
    GdiPlus::GpStringFormat* typographic = nullptr;
    GDIPCheck(GdiPlus::GdipStringFormatGetGenericTypographic(&typographic));
    result->FHandle = typographic;
  } catch (...) {
    // If fetching the format fails, the wrapper is freed before the error is rethrown.
    Free(result);
    throw;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Pushing settings to the native format

void TKxGPStringFormat::PushFlags() {
  // Each Push does nothing without a handle; the setting waits in FRec.
  if (FHandle) GDIPCheck(GdiPlus::GdipSetStringFormatFlags(Native(), GetFlagMask(FRec.Flags)));
}

void TKxGPStringFormat::PushAlign() {
  if (FHandle) GDIPCheck(GdiPlus::GdipSetStringFormatAlign(Native(), static_cast<GdiPlus::INT>(FRec.Align)));
}

void TKxGPStringFormat::PushLineAlign() {
  if (FHandle) GDIPCheck(GdiPlus::GdipSetStringFormatLineAlign(Native(), static_cast<GdiPlus::INT>(FRec.LineAlign)));
}

void TKxGPStringFormat::PushHotkeyPrefix() {
  if (FHandle)
    GDIPCheck(GdiPlus::GdipSetStringFormatHotkeyPrefix(Native(), static_cast<GdiPlus::INT>(FRec.HotkeyPrefix)));
}

void TKxGPStringFormat::PushDigitSubstitution() {
  // Language and method travel in one call, so either setter pushes both.
  if (FHandle)
    GDIPCheck(GdiPlus::GdipSetStringFormatDigitSubstitution(Native(), FRec.DigitSubstitutionLanguage,
                                                            static_cast<GdiPlus::INT>(FRec.DigitSubstitutionMethod)));
}

void TKxGPStringFormat::PushTrimming() {
  if (FHandle) GDIPCheck(GdiPlus::GdipSetStringFormatTrimming(Native(), static_cast<GdiPlus::INT>(FRec.Trimming)));
}

void TKxGPStringFormat::PushTabStops() {
  // Update uses this pusher. Editing tab stops drops the handle instead.
  if (FHandle)
    GDIPCheck(
        GdiPlus::GdipSetStringFormatTabStops(Native(), FRec.FirstTabOffset, GetTabStopCount(), FRec.TabStops.data()));
}

void TKxGPStringFormat::PushMeasurableCharacterRanges() {
  if (FHandle)
    GDIPCheck(GdiPlus::GdipSetStringFormatMeasurableCharacterRanges(Native(), GetMeasurableCharacterRangeCount(),
                                                                    FRec.MeasurableCharacterRanges.data()));
}

// ---------------------------------------------------------------------------
// Settings

void TKxGPStringFormat::SetFlags(TKxGPStringFormatFlags Value) {
  // An equal value returns early with no notification. Otherwise the value is stored, pushed to a
  // live handle, and Changed fires. The other scalar setters follow the same pattern.
  if (Value == FRec.Flags) return;
  FRec.Flags = Value;
  PushFlags();
  Changed();
}

void TKxGPStringFormat::SetAlign(TKxGPStringAlignment Value) {
  if (Value == FRec.Align) return;
  FRec.Align = Value;
  PushAlign();
  Changed();
}

void TKxGPStringFormat::SetLineAlign(TKxGPStringAlignment Value) {
  if (Value == FRec.LineAlign) return;
  FRec.LineAlign = Value;
  PushLineAlign();
  Changed();
}

void TKxGPStringFormat::SetHotkeyPrefix(TKxGPHotkeyPrefix Value) {
  if (Value == FRec.HotkeyPrefix) return;
  FRec.HotkeyPrefix = Value;
  PushHotkeyPrefix();
  Changed();
}

void TKxGPStringFormat::SetDigitSubstitutionLanguage(uint16_t Value) {
  if (Value == FRec.DigitSubstitutionLanguage) return;
  FRec.DigitSubstitutionLanguage = Value;
  PushDigitSubstitution();
  Changed();
}

void TKxGPStringFormat::SetDigitSubstitutionMethod(TKxGPStringDigitSubstitute Value) {
  if (Value == FRec.DigitSubstitutionMethod) return;
  FRec.DigitSubstitutionMethod = Value;
  PushDigitSubstitution();
  Changed();
}

void TKxGPStringFormat::SetTrimming(TKxGPStringTrimming Value) {
  if (Value == FRec.Trimming) return;
  FRec.Trimming = Value;
  PushTrimming();
  Changed();
}

void TKxGPStringFormat::SetFirstTabOffset(float Value) {
  // The offset goes through ArraysChanged because it is pushed together with the tab stops.
  if (Value == FRec.FirstTabOffset) return;
  FRec.FirstTabOffset = Value;
  ArraysChanged();
}

// ---------------------------------------------------------------------------
// Tab stops and character ranges

void TKxGPStringFormat::ArraysChanged() {
  // The native format is dropped rather than patched, and the next GetHandle makes a fresh
  // default.
  ReleaseHandle();
  Changed();
}

float TKxGPStringFormat::GetTabStops(int32_t Index) const {
  CheckIndex(FRec.TabStops, Index);
  return FRec.TabStops[static_cast<std::size_t>(Index)];
}

TCharacterRange TKxGPStringFormat::GetMeasurableCharacterRanges(int32_t Index) const {
  CheckIndex(FRec.MeasurableCharacterRanges, Index);
  return FRec.MeasurableCharacterRanges[static_cast<std::size_t>(Index)];
}

TKxGPStringFormat* TKxGPStringFormat::AddTabStop(float aTabStop) {
  // Returns this for chaining. AddTabStop(20)->AddTabStop(40) leaves two stops and releases the
  // handle twice.
  FRec.TabStops.push_back(aTabStop);
  ArraysChanged();
  return this;
}

void TKxGPStringFormat::ClearTabStops() {
  // An already empty list returns without any change notification.
  if (FRec.TabStops.empty()) return;
  FRec.TabStops.clear();
  ArraysChanged();
}

void TKxGPStringFormat::DeleteTabStop(int32_t Index) {
  CheckIndex(FRec.TabStops, Index);
  // Index is checked before the erase, and later stops shift down by one.
  FRec.TabStops.erase(FRec.TabStops.begin() + Index);
  ArraysChanged();
}

TKxGPStringFormat* TKxGPStringFormat::AddMeasurableCharacterRange(const TCharacterRange& aRange) {
  FRec.MeasurableCharacterRanges.push_back(aRange);
  ArraysChanged();
  return this;
}

void TKxGPStringFormat::ClearMeasurableCharacterRanges() {
  if (FRec.MeasurableCharacterRanges.empty()) return;
  FRec.MeasurableCharacterRanges.clear();
  ArraysChanged();
}

void TKxGPStringFormat::DeleteMeasurableCharacterRange(int32_t Index) {
  CheckIndex(FRec.MeasurableCharacterRanges, Index);
  // Same as DeleteTabStop, but for the measurable character ranges.
  FRec.MeasurableCharacterRanges.erase(FRec.MeasurableCharacterRanges.begin() + Index);
  ArraysChanged();
}

}  // namespace Kx
