// Fill, stroke and font values: the build's brush, pen and font extended with
// what SVG adds to them (opacity apart from the colour, a paint-server
// reference, dash arrays with units, font family lists, weights and
// decorations) and with the question whether each property is inherited,
// which the owning element answers through OnIsInherited (the fill and the
// stroke also through a TSVGPaintOwner link).
//
// The VCL build derives from the graphics layer's TKxGPBrush, TKxGPPen and
// TKxGPFont; the FMX build from the FMX substitute's TBrush, TStrokeBrush and
// TFont. Setters notify through the base object's Changed, which fires
// OnChanged (GetOnChanged / SetOnChanged in both builds). Both builds make the
// three values without an owner; the VCL build can also give them an owner
// canvas, which frees them with itself.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.TypInfo.h"
#include "svg/KxSVGBinding.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGTypes.Keywords.h"
#include "svg/types/KxSVGTypes.Lengths.h"
#include "svg/types/KxSVGTypes.Values.h"

namespace KX_SVG_NAMESPACE {

// ---------------------------------------------------------------------------
// Font styles that the platform font has no flag for

KX_ENUM(TExtendedFontStyle, fsOverline, fsBlink)
using TExtendedFontStyles = System::TSet<TExtendedFontStyle, 2>;

// ---------------------------------------------------------------------------
// The owner of a fill or a stroke

// What the owner of a fill or a stroke answers for it: whether a property is
// inherited and the unit factors. One link serves all the values an owner
// has where a handler on each would hold a closure of its own; a handler set
// on a value is asked before the link.
class KX_SVG_API TSVGPaintOwner {
public:
  virtual bool PaintIsInherited(TSVGStyleProperty aProperty) = 0;
  virtual void PaintUnitFactors(TSVGUnitFactors& Factors) = 0;

protected:
  ~TSVGPaintOwner() = default;
};

// ---------------------------------------------------------------------------
// TSVGBrush

// The fill of an element: a brush with an opacity of its own (0..1, kept
// apart from the colour's alpha) and the id of a paint server (gradient or
// pattern) in URI.
class KX_SVG_API TSVGBrush : public TSVGBrushBase {
  KX_SVG_VALUE_CLASS(TSVGBrush, TSVGBrushBase)
public:
  // Opacity and DefaultOpacity 1; no owner.
  TSVGBrush(TSVGBrushKind ADefaultKind, TSVGColor ADefaultColor);
#if !defined(KX_FMX)
  // A solid white brush (the graphics brush's defaults) that the canvas owns;
  // the constructor that Clone goes through.
  explicit TSVGBrush(TSVGCanvas* aOwner);
  // Opacity and DefaultOpacity 1; owned by the canvas when there is one.
  TSVGBrush(TSVGCanvas* aOwner, TSVGBrushKind ADefaultKind, TSVGColor ADefaultColor);
#endif

  static void DeclarePublished(System::TPublished<TSVGBrush>& p);

  // From a TSVGBrush: DefaultOpacity, Opacity and URI; then the brush's own
  // assignment (colour, kind and the rest).
  void Assign(System::TPersistent* Source) override;

  // Opaque black, no URI, Opacity := DefaultOpacity, solid.
  virtual void Clear();
  // Puts Opacity into the colour's alpha byte: Round(Opacity * 255).
  void UpdateColorOpacity();

  float GetOpacity() const { return FOpacity; }
  // Negative values and NaN become 0, values above 1 become 1.
  void SetOpacity(float Value);
  float GetDefaultOpacity() const { return FDefaultOpacity; }
  // Clamped as Opacity; no change notification.
  void SetDefaultOpacity(float Value);
  System::String GetURI() const { return FURI.ToString(); }
  // Whether URI is not empty.
  bool HasURI() const { return !FURI.IsEmpty(); }
  void SetURI(const System::String& Value);
  // The kinds none and solid clear URI.
  void SetKind(TSVGBrushKind Value);

  const TSVGIsInheritedEvent& GetOnIsInherited() const;
  void SetOnIsInherited(TSVGIsInheritedEvent Value);
  // The owner that answers while no handler is set (not copied by Assign).
  TSVGPaintOwner* GetPaintOwner() const { return FPaintOwner; }
  void SetPaintOwner(TSVGPaintOwner* Value) { FPaintOwner = Value; }
  // The answer of OnIsInherited, else of the owner; False without either.
  bool GetIsInherited(TSVGStyleProperty aProperty) const;
  bool GetParentColor() const { return GetIsInherited(TSVGStyleProperty::ipFill); }
  bool GetParentOpacity() const { return GetIsInherited(TSVGStyleProperty::ipFillOpacity); }

private:
  TSVGSharedText FURI;
  TSVGPaintOwner* FPaintOwner = nullptr;
  // Made when a handler is set: the owner answers for most brushes.
  std::unique_ptr<TSVGIsInheritedEvent> FOnIsInherited;
  float FOpacity = 1;
  float FDefaultOpacity = 1;
};

// ---------------------------------------------------------------------------
// TSVGPen

// A dash of no length, as the pen holds it: the base pen takes positive
// dashes only, and such a dash still draws its caps (a dot). Writers give
// it as 0; the drawing road gives it the shortest length the canvas draws.
inline constexpr float SVGZeroDashLength = 1e-30f;

// Dashes (in pixels) made ready for the pen: each 0 becomes
// SVGZeroDashLength. False, leaving Dashes as they were, when the list
// draws no dashes: it is empty, holds a negative length or NaN (an error),
// or has no gap (a solid line).
KX_SVG_API bool SVGPenDashes(std::vector<float>& Dashes);

// The stroke of an element: a pen with an opacity of its own, a paint-server
// URI, the units its thickness and dashes were written in, and the dash
// offset as a length. Dash lengths are kept in pixels.
class KX_SVG_API TSVGPen : public TSVGPenBase {
  KX_SVG_VALUE_CLASS(TSVGPen, TSVGPenBase)
public:
  // Opacity, DefaultOpacity and Thickness 1, MiterLimit 4 (the SVG initial
  // value), a dash offset of 0; no owner.
  TSVGPen(TSVGBrushKind ADefaultKind, TSVGColor ADefaultColor);
#if !defined(KX_FMX)
  // A solid black pen (the graphics pen's defaults) that the canvas owns;
  // the constructor that Clone goes through.
  explicit TSVGPen(TSVGCanvas* aOwner);
  // As above, owned by the canvas when there is one.
  TSVGPen(TSVGCanvas* aOwner, TSVGBrushKind ADefaultKind, TSVGColor ADefaultColor);
#endif
  ~TSVGPen() override;

  static void DeclarePublished(System::TPublished<TSVGPen>& p);

  // From a TSVGPen: DefaultOpacity, Opacity, URI, the dash offset, the
  // thickness unit and percent flag and both dash unit arrays; then the
  // pen's own assignment.
  void Assign(System::TPersistent* Source) override;

  // No stroke (kind none), opaque black, solid, thickness 1 without unit,
  // flat caps, miter joins with limit 4, no dash offset or dash units, no
  // URI, Opacity := DefaultOpacity.
  virtual void Clear();
  // The dash pattern as SVG text ("none" when solid). The standard styles are
  // written in multiples of the thickness; the custom style as
  // CustomDashArray. This hides the base pen's numeric dash array, which
  // stays reachable as the base class's GetDashArray.
  virtual System::String GetDashArray();
  // The factors of OnUnitFactors, else of the owner, else SVGUnitFactors.
  virtual TSVGUnitFactors GetUnitFactors();
  // Puts Opacity into the colour's alpha byte: Round(Opacity * 255).
  void UpdateColorOpacity();

  float GetOpacity() const { return FOpacity; }
  // Negative values and NaN become 0, values above 1 become 1.
  void SetOpacity(float Value);
  float GetDefaultOpacity() const { return FDefaultOpacity; }
  // Clamped as Opacity; no change notification.
  void SetDefaultOpacity(float Value);
  System::String GetURI() const { return FURI.ToString(); }
  // Whether URI is not empty.
  bool HasURI() const { return !FURI.IsEmpty(); }
  void SetURI(const System::String& Value);
  // The kinds none and solid clear URI.
  void SetKind(TSVGBrushKind Value);

  bool GetThicknessIsPercent() const { return FThicknessIsPercent; }
  void SetThicknessIsPercent(bool Value) { FThicknessIsPercent = Value; }
  TSVGUnit GetThicknessPreferredUnit() const { return TSVGUnit(FThicknessPreferredUnit); }
  void SetThicknessPreferredUnit(TSVGUnit Value) { FThicknessPreferredUnit = uint8_t(Value); }
  // Per dash entry: whether it was a percentage, and the unit it was written
  // in. The setters copy.
  const std::vector<bool>& GetDashArrayIsPercent() const;
  void SetDashArrayIsPercent(const std::vector<bool>& Value);
  const TSVGUnits& GetDashArrayPreferredUnits() const;
  void SetDashArrayPreferredUnits(const TSVGUnits& Value);

  // The dash offset, owned by the pen (made on first use: most pens keep
  // the default offset 0); its changes are the pen's. The setter assigns
  // into it.
  TSVGLength* GetSVGDashOffset() const;
  void SetSVGDashOffset(TSVGLength* Value);

  // The custom dash pattern as SVG text: "none" unless the dash style is
  // custom, else each dash in the unit it was written in. Setting it reads a
  // dash list (lengths or percentages, an odd list doubled); "none" or an
  // empty list makes the pen solid, and a list with an entry of 0 or below
  // leaves the dash style, the dashes and their units as they were.
  System::String GetCustomDashArray();
  void SetCustomDashArray(const System::String& Value);

  const TSVGUnitFactorsEvent& GetOnUnitFactors() const;
  void SetOnUnitFactors(TSVGUnitFactorsEvent Value);
  const TSVGIsInheritedEvent& GetOnIsInherited() const;
  void SetOnIsInherited(TSVGIsInheritedEvent Value);
  // The owner that answers while no handler is set (not copied by Assign).
  TSVGPaintOwner* GetPaintOwner() const { return FPaintOwner; }
  void SetPaintOwner(TSVGPaintOwner* Value) { FPaintOwner = Value; }
  // The answer of OnIsInherited, else of the owner; False without either.
  bool GetIsInherited(TSVGStyleProperty aProperty) const;
  bool GetParentColor() const { return GetIsInherited(TSVGStyleProperty::ipStroke); }
  bool GetParentOpacity() const { return GetIsInherited(TSVGStyleProperty::ipStrokeOpacity); }
  bool GetParentDasharray() const { return GetIsInherited(TSVGStyleProperty::ipStrokeDasharray); }
  bool GetParentDashOffset() const { return GetIsInherited(TSVGStyleProperty::ipStrokeDashOffset); }
  bool GetParentLinecap() const { return GetIsInherited(TSVGStyleProperty::ipStrokeLinecap); }
  bool GetParentLineJoin() const { return GetIsInherited(TSVGStyleProperty::ipStrokeLineJoin); }
  bool GetParentMiterLimit() const { return GetIsInherited(TSVGStyleProperty::ipStrokeMiterLimit); }
  bool GetParentThickness() const { return GetIsInherited(TSVGStyleProperty::ipStrokeWidth); }

private:
  // The published properties both builds have, each declared once with its
  // stored rule; each build's DeclarePublished puts them in its own order
  // around its caps (which differ) and reads them in that order.
  // Kind (written when not the default kind).
  static void PublishKind(System::TPublished<TSVGPen>& p);
  // URI, after Kind: reading a solid kind clears it.
  static void PublishURI(System::TPublished<TSVGPen>& p);
  // Opacity, ThicknessIsPercent and ThicknessPreferredUnit.
  static void PublishOpacityAndUnits(System::TPublished<TSVGPen>& p);
  // SVGDashOffset and CustomDashArray.
  static void PublishSVGDashes(System::TPublished<TSVGPen>& p);
  // Join, Dash, MiterLimit, Color and Thickness.
  static void PublishStrokeGeometry(System::TPublished<TSVGPen>& p);

  // The stroke-dasharray reader (KxSVGUtils.Properties.h) sets the dash
  // style directly.
  friend TSVGPen* ParseDashArray(System::StringView S, System::StringView OffsetS, TSVGPen* Pen,
                                 TSVGStylePropertiesSet* Inherits, const TSVGUnitFactors& UnitFactors);

  // The dash styles by meaning, whatever the build calls them.
  bool IsCustomDash() const;
  // CustomDashArray is written when it holds dashes: not for "none", nor for
  // a custom style without dashes, whose empty text would read back as solid.
  bool IsCustomDashArrayStored();
  void SetSolidDash();
  // The dash offset's value; 0 while the offset is not made.
  float DashOffsetValue() const;
  // Clears the offset (one change, made or not).
  void ClearDashOffset();
  // The dashes of the base pen, in pixels.
  const std::vector<float>& BaseDashArray() const { return TSVGPenBase::GetDashArray(); }

  // The units of a dash list as written: made with the first list that
  // has dashes (most pens are solid).
  struct TDashUnits {
    std::vector<bool> IsPercent;
    TSVGUnits PreferredUnits;
  };
  TDashUnits& DashUnits();
  // Drops both unit arrays.
  void ClearDashUnits() { FDashUnits.reset(); }

  // The handlers, made when one is set: the owner answers for most pens.
  struct THandlers {
    TSVGUnitFactorsEvent OnUnitFactors;
    TSVGIsInheritedEvent OnIsInherited;
  };
  THandlers& Handlers();

  // The small fields first: they fill what the pen leaves of its last word.
  float FOpacity = 1;
  float FDefaultOpacity = 1;
  uint8_t FThicknessPreferredUnit = uint8_t(TSVGUnit::suNone);
  bool FThicknessIsPercent = false;
  TSVGSharedText FURI;
  TSVGPaintOwner* FPaintOwner = nullptr;
  std::unique_ptr<THandlers> FHandlers;
  mutable TSVGLength* FSVGDashOffset = nullptr;
  std::unique_ptr<TDashUnits> FDashUnits;
};

// ---------------------------------------------------------------------------
// TSVGFont

// The font of an element: the build's font with the family list it was
// given, overline and blink, the font variant, the weight (which keeps the
// bold style in step) and the unit its size was written in.
class KX_SVG_API TSVGFont : public TSVGFontBase {
  KX_SVG_VALUE_CLASS(TSVGFont, TSVGFontBase)
public:
  // The build's new font ("Tahoma" at 11 in the VCL build, the framework's
  // default family and size in the FMX build); normal variant and weight, no
  // families; no owner.
  TSVGFont();
#if !defined(KX_FMX)
  // The same, owned by the canvas when there is one; the constructor that
  // Clone goes through.
  explicit TSVGFont(TSVGCanvas* AOwner);
#endif
  ~TSVGFont() override;

  static void DeclarePublished(System::TPublished<TSVGFont>& p);

  // From a TSVGFont: ExtendStyles, FontVariant, Weight, SizePreferredUnit and
  // Families; from a platform font the weight its bold style stands for.
  // Then the font's own assignment.
  void Assign(System::TPersistent* Source) override;

  // Gives the font the first family of Families that is available; when
  // none is, the font keeps its family.
  virtual void FamiliesChanged(System::TObject* Sender);
  // No extended styles, no style, size 11, normal variant, no size unit, no
  // families (the font's family and the weight stay).
  virtual void Clear();
  // The families joined by ", ", each name in single quotes when it is not a
  // plain CSS identifier (double quotes when it holds a single quote); a
  // name already in matching quotes is written as it stands.
  virtual System::String FamiliesToString();

  TExtendedFontStyles GetExtendStyles() const { return FExtendStyles; }
  void SetExtendStyles(const TExtendedFontStyles& Value);
  TSVGUnit GetSizePreferredUnit() const { return FSizePreferredUnit; }
  void SetSizePreferredUnit(TSVGUnit Value) { FSizePreferredUnit = Value; }
  // The family list, owned by the font; the setter assigns into it.
  System::TStrings* GetFamilies() const { return FFamilies; }
  void SetFamilies(System::TStrings* Value);
  TSVGFontVariant GetFontVariant() const { return FFontVariant; }
  void SetFontVariant(TSVGFontVariant Value);
  TSVGFontWeight GetWeight() const { return FWeight; }
  // Bold, bolder and 600 to 900 add the bold style; normal, lighter and 100
  // to 500 remove it; fwNone leaves the style.
  void SetWeight(TSVGFontWeight Value);

  // Underline or strike-out in Style, or overline in ExtendStyles.
  bool IsDecorated() const;
  // The size a stream leaves out: the size the font was made with (the
  // build's new font's, unless its maker gives it another first size).
  float GetDefaultSize() const { return FDefaultSize; }
  void SetDefaultSize(float Value) { FDefaultSize = Value; }

#if defined(KX_FMX)
  // GetFamily is the framework font's. The generic names (any case) become
  // the face fontconfig chooses for them; other names are stored as they
  // are.
  void SetFamily(const TSVGFontName& Value);
  // The family differs from the framework's default family and is not
  // inherited.
  bool IsFamilyStored() const;
  // True for the five generic names (any case), else whether the family is
  // installed.
  static bool IsFontFamilyAvailable(const System::String& Family);
#endif

  const TSVGIsInheritedEvent& GetOnIsInherited() const { return FOnIsInherited; }
  void SetOnIsInherited(TSVGIsInheritedEvent Value) { FOnIsInherited = std::move(Value); }
  // The owner's answer through OnIsInherited; False without a handler.
  bool GetIsInherited(TSVGStyleProperty aProperty) const;
  bool GetParentFamily() const { return GetIsInherited(TSVGStyleProperty::ipFontFamily); }
  bool GetParentFontVariant() const { return GetIsInherited(TSVGStyleProperty::ipFontVariant); }
  bool GetParentSize() const { return GetIsInherited(TSVGStyleProperty::ipFontSize); }
  bool GetParentStyle() const { return GetIsInherited(TSVGStyleProperty::ipFontStyle); }
  bool GetParentDecorated() const { return GetIsInherited(TSVGStyleProperty::ipTextDecoration); }
  bool GetParentWeight() const { return GetIsInherited(TSVGStyleProperty::ipFontWeight); }

private:
  // Gives the font the family Name (the build's family setter).
  void UseFamily(const System::String& Name);
  // Whether a family may be used: the build's availability test.
  static bool FamilyAvailable(const System::String& Name);

  TExtendedFontStyles FExtendStyles;
  TSVGUnit FSizePreferredUnit = TSVGUnit::suNone;
  System::TStringList* FFamilies = nullptr;
  TSVGFontVariant FFontVariant = TSVGFontVariant::fvNormal;
  TSVGFontWeight FWeight = TSVGFontWeight::fwNormal;
  TSVGIsInheritedEvent FOnIsInherited;
  float FDefaultSize;
};

}  // namespace KX_SVG_NAMESPACE
