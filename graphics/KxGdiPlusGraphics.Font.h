// Fonts, font families and string formats: what text is drawn, measured and
// outlined with.
#pragma once

#include "graphics/KxGdiPlusGraphics.Object.h"
#include "graphics/KxGrafixExport.h"

namespace Kx {

class TKxGPCanvasSaveState;

// A typeface: family name, size in a unit, style, quality, and the brush that
// paints the glyphs.
//
// The native font and its family are created together on first use. The CSS
// generic names "serif", "sans-serif", "monospace", "cursive" and "fantasy"
// (any letter case) stand for the face fontconfig chooses for that generic
// name (the platform's generic family where it chooses none); a family that is not installed falls
// back to the generic sans-serif one. Either way Name then reads the family
// actually used. Any change of name, size, style or unit drops the native
// font; the next use creates it again.
//
// The brush belongs to the font alone (it registers with no canvas); its
// changes are reported as changes of the font.
class KX_GRAFIX_API TKxGPFont : public TKxGPGraphicsObject {
  KX_CLASS_REF(TKxGPFont, TKxGPGraphicsObject, TKxGPGraphicsObjectClassRef)
public:
  explicit TKxGPFont(TKxGPCanvas* AOwner);
  ~TKxGPFont() override;

  // From another TKxGPFont: name, style, size, metrics, unit, quality and
  // brush. Reading the metrics creates the source's native font, so the
  // source's Name becomes its resolved family's name. From a VCL font: name,
  // style, size (its absolute value) and quality, not the colour.
  void Assign(System::TPersistent* Source) override;
  // Style, size and unit of a native font; nothing is notified.
  void Assign(GdiPlus::GpFont* Source);
  void* GetHandle() override;
  // Prepares the brush for the rectangle and opacity; the font itself is
  // drawn with.
  TKxGPGraphicsObject* Prepare(const System::TRectF& aRect, float Opacity) override;

  // True for the five generic names in any letter case, else whether a family of
  // that name is installed. Never raises.
  static bool IsFontFamilyAvailable(const System::String& Name);

  // GDI+ style flags of a style set (bold 1, italic 2, underline 4,
  // strikeout 8) and back; other bits are ignored.
  static int32_t GetFontStyle(Vcl::TFontStyles aStyle);
  static Vcl::TFontStyles GetFontStyle(int32_t Value);

  // The line height: on the owner canvas's graphics, or at 96 DPI without
  // an owner.
  float GetHeight();
  // The Windows logical font on the owner canvas's graphics; raises
  // EGDIPException without an owner.
  GdiPlus::LOGFONTA GetLogFontA();
  GdiPlus::LOGFONTW GetLogFontW();

  const System::String& GetName() const { return FName; }
  // Resolves the family at once, so Name reads the resolved name afterwards
  // (the native font is made then too, unless the size is not positive).
  void SetName(const System::String& Value);
  float GetSize() const { return FSize; }
  void SetSize(float Value);
  bool IsSizeStored() const;
  Vcl::TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(Vcl::TFontStyles Value);
  TKxGPUnit GetFontUnit() const { return FFontUnit; }
  void SetFontUnit(TKxGPUnit Value);
  // Only chooses the canvas's text rendering hint; the native font stays.
  Vcl::TFontQuality GetQuality() const { return FQuality; }
  void SetQuality(Vcl::TFontQuality Value);

  TKxGPColor GetColor() const;
  void SetColor(TKxGPColor Value);
  bool IsColorStored() const;
  TKxGPBrush* GetBrush() const { return FBrush; }
  // Copies the given brush into the font's own; the caller keeps Value.
  void SetBrush(TKxGPBrush* Value);

  // The native family, and its metrics in design units for the style; each
  // creates the native font first.
  GdiPlus::GpFontFamily* GetFontFamily();
  int32_t GetCellAscent();
  int32_t GetCellDescent();
  int32_t GetEmHeight();
  int32_t GetLineSpacing();

protected:
  // To a VCL font: name, size rounded to a whole number, style, and the
  // brush's colour.
  void AssignTo(System::TPersistent* Dest) override;
  void ReleaseHandle() override;
  // The brush's change handler.
  void ObjectChanged(System::TObject* Sender);
  void Changed() override;

private:
  // A save state tells by the count whether the font changed since it
  // copied it.
  friend class TKxGPCanvasSaveState;
  static GdiPlus::GpFont* NativeFont(void* Handle) { return static_cast<GdiPlus::GpFont*>(Handle); }
  void CreateNativeFont();
  void AssignVclFont(const Vcl::TFont* Source);
  GdiPlus::GpGraphics* OwnerGraphics();

  System::String FName = u"Tahoma";
  TKxGPBrush* FBrush = nullptr;
  Vcl::TFontStyles FStyle;
  float FSize = 11.0f;
  int32_t FCellAscent = 0;
  int32_t FCellDescent = 0;
  int32_t FEmHeight = 0;
  int32_t FLineSpacing = 0;
  TKxGPUnit FFontUnit = TKxGPUnit::uWorld;
  GdiPlus::GpFontFamily* FFontFamily = nullptr;
  Vcl::TFontQuality FQuality = Vcl::TFontQuality::fqDefault;
  // Goes up with every change of a value, the native font's included.
  uint64_t FChangeCount = 0;
};

// The layout options of text: alignment in both directions, trimming,
// wrapping and direction flags, hot-key prefixes, digit substitution, tab
// stops and measurable character ranges.
//
// The settings live in a record, since GDI+ cannot report all of them back,
// and in a native format of the format's own, never shared with another
// format. Settings that GDI+ can change in place are pushed to a live native
// format; the tab stops, their first offset and the character ranges drop it,
// and the next use creates it again from the record.
class KX_GRAFIX_API TKxGPStringFormat : public TKxGPGraphicsObject {
  KX_CLASS_REF(TKxGPStringFormat, TKxGPGraphicsObject, TKxGPGraphicsObjectClassRef)
public:
  explicit TKxGPStringFormat(TKxGPCanvas* AOwner);
  ~TKxGPStringFormat() override;

  // From another TKxGPStringFormat: every setting.
  void Assign(System::TPersistent* Source) override;
  // The settings a native format reports (its character ranges only by
  // number, as zero ranges); nothing is notified.
  void Assign(const GdiPlus::GpStringFormat* Source);
  // A native format started from the platform's generic default and given
  // every setting of the record.
  void* GetHandle() override;
  // Pushes every setting into the live native format, if any.
  void Update() override;

  // A new format without owner over a copy of the platform's generic
  // typographic format. Its record holds the defaults, which replace the
  // typographic settings should the native format ever be re-created. The
  // caller frees it.
  static TKxGPStringFormat* GenericTypographic();
  static int32_t GetFlagMask(TKxGPStringFormatFlags Flags) { return KxGPStringFormatFlagMask(Flags); }
  static TKxGPStringFormatFlags GetFlags(int32_t Mask) { return KxGPStringFormatFlags(Mask); }

  TKxGPStringFormatFlags GetFlags() const { return FRec.Flags; }
  void SetFlags(TKxGPStringFormatFlags Value);
  TKxGPStringAlignment GetAlign() const { return FRec.Align; }
  void SetAlign(TKxGPStringAlignment Value);
  TKxGPStringAlignment GetLineAlign() const { return FRec.LineAlign; }
  void SetLineAlign(TKxGPStringAlignment Value);
  TKxGPHotkeyPrefix GetHotkeyPrefix() const { return FRec.HotkeyPrefix; }
  void SetHotkeyPrefix(TKxGPHotkeyPrefix Value);
  uint16_t GetDigitSubstitutionLanguage() const { return FRec.DigitSubstitutionLanguage; }
  void SetDigitSubstitutionLanguage(uint16_t Value);
  TKxGPStringDigitSubstitute GetDigitSubstitutionMethod() const { return FRec.DigitSubstitutionMethod; }
  void SetDigitSubstitutionMethod(TKxGPStringDigitSubstitute Value);
  TKxGPStringTrimming GetTrimming() const { return FRec.Trimming; }
  void SetTrimming(TKxGPStringTrimming Value);
  float GetFirstTabOffset() const { return FRec.FirstTabOffset; }
  void SetFirstTabOffset(float Value);

  // The arrays; an index outside them raises EArgumentOutOfRangeException.
  int32_t GetTabStopCount() const { return static_cast<int32_t>(FRec.TabStops.size()); }
  float GetTabStops(int32_t Index) const;
  int32_t GetMeasurableCharacterRangeCount() const {
    return static_cast<int32_t>(FRec.MeasurableCharacterRanges.size());
  }
  TCharacterRange GetMeasurableCharacterRanges(int32_t Index) const;

  // Append and return the format, so that calls can be chained.
  virtual TKxGPStringFormat* AddTabStop(float aTabStop);
  virtual void ClearTabStops();
  // Raises EArgumentOutOfRangeException for an index outside the array.
  virtual void DeleteTabStop(int32_t Index);
  virtual TKxGPStringFormat* AddMeasurableCharacterRange(const TCharacterRange& aRange);
  virtual void ClearMeasurableCharacterRanges();
  virtual void DeleteMeasurableCharacterRange(int32_t Index);

protected:
  void ReleaseHandle() override;

private:
  GdiPlus::GpStringFormat* Native() const { return static_cast<GdiPlus::GpStringFormat*>(FHandle); }
  void PushFlags();
  void PushAlign();
  void PushLineAlign();
  void PushHotkeyPrefix();
  void PushDigitSubstitution();
  void PushTrimming();
  void PushTabStops();
  void PushMeasurableCharacterRanges();
  // Drops the native format, whose arrays are stale, and notifies.
  void ArraysChanged();

  TKxGPStringFormatRec FRec;
};

}  // namespace Kx
