#include "svg/types/KxSVGTypes.Paint.h"

#include "platform/gdiplus/GdiPlusInstalledFonts.h"

namespace KX_SVG_NAMESPACE {

using Fmx::TAlphaColor;
using Fmx::TBrushKind;
using Fmx::TStrokeCap;
using Fmx::TStrokeDash;
using Fmx::TStrokeJoin;
using System::String;

// ---------------------------------------------------------------------------
// TSVGBrush

TSVGBrush::TSVGBrush(TBrushKind ADefaultKind, TAlphaColor ADefaultColor) : Fmx::TBrush(ADefaultKind, ADefaultColor) {}

// ---------------------------------------------------------------------------
// TSVGPen

TSVGPen::TSVGPen(TBrushKind ADefaultKind, TAlphaColor ADefaultColor) : Fmx::TStrokeBrush(ADefaultKind, ADefaultColor) {
  SetThickness(1);
  SetMiterLimit(4);
}

void TSVGPen::DeclarePublished(System::TPublished<TSVGPen>& p) {
  using Fmx::TStrokeBrush;
  PublishKind(p);
  p.Property(u"Cap", &TStrokeBrush::GetCap, &TStrokeBrush::SetCap).Default(TStrokeCap::Flat).Stored([](TSVGPen* s) {
    return !s->GetParentLinecap();
  });
  PublishStrokeGeometry(p);
  PublishOpacityAndUnits(p);
  PublishURI(p);
  PublishSVGDashes(p);
}

void TSVGPen::Clear() {
  SetKind(TBrushKind::None);
  SetColor(0xFF000000u);
  // The stroke brush keeps no dash offset apart from its dashes: becoming
  // solid sets it to 0.
  SetSolidDash();
  FThicknessPreferredUnit = uint8_t(TSVGUnit::suNone);
  FThicknessIsPercent = false;
  SetThickness(1);
  SetCap(TStrokeCap::Flat);
  SetMiterLimit(4);
  ClearDashOffset();
  ClearDashUnits();
  SetJoin(TStrokeJoin::Miter);
  SetURI(String());
  SetOpacity(FDefaultOpacity);
}

// ---------------------------------------------------------------------------
// TSVGFont

TSVGFont::TSVGFont() : FFamilies(System::New<System::TStringList>()), FDefaultSize(Fmx::TFont::DefaultSize) {
  FFamilies->SetOnChange([this](System::TObject* Sender) { FamiliesChanged(Sender); });
}

void TSVGFont::DeclarePublished(System::TPublished<TSVGFont>& p) {
  p.Property(u"ExtendStyles", &TSVGFont::GetExtendStyles, &TSVGFont::SetExtendStyles);
  p.Property(u"SizePreferredUnit", &TSVGFont::GetSizePreferredUnit, &TSVGFont::SetSizePreferredUnit);
  p.Property(u"FontVariant", &TSVGFont::GetFontVariant, &TSVGFont::SetFontVariant)
      .Default(TSVGFontVariant::fvNormal)
      .Stored([](TSVGFont* f) { return !f->GetParentFontVariant(); });
  p.Property(u"Families", &TSVGFont::GetFamilies, &TSVGFont::SetFamilies);
  // Read after the list: reading the list chooses a family from it, and the
  // family that was stored, which may be another, has the last word.
  p.Property(u"Family", &Fmx::TFont::GetFamily, &TSVGFont::SetFamily).Stored(&TSVGFont::IsFamilyStored);
  // A new framework font has the framework's size, so that is the size left
  // out unless the font's maker gave it another first size (an element's
  // font starts at 11).
  p.Property(u"Size", &Fmx::TFont::GetSize, &Fmx::TFont::SetSize).Stored([](TSVGFont* f) {
    return f->GetSize() != f->GetDefaultSize() && !f->GetParentSize();
  });
  p.Property(u"Style", &Fmx::TFont::GetStyle, &Fmx::TFont::SetStyle).Stored([](TSVGFont* f) {
    return !f->GetStyle().Empty() && !(f->GetParentStyle() && f->GetParentDecorated());
  });
  p.Property(u"Weight", &TSVGFont::GetWeight, &TSVGFont::SetWeight)
      .Default(TSVGFontWeight::fwNormal)
      .Stored([](TSVGFont* f) { return !f->GetParentWeight(); });
}

void TSVGFont::SetFamily(const TSVGFontName& Value) {
  // A generic name takes the face fontconfig's configuration gives it.
  const String face = GdiPlus::Support::GenericFontFamilyFace(Value);
  inherited::SetFamily(face.empty() ? Value : face);
}

bool TSVGFont::IsFamilyStored() const { return GetFamily() != GetDefaultFamily() && !GetParentFamily(); }

bool TSVGFont::IsFontFamilyAvailable(const String& Family) {
  if (GdiPlus::Support::IsGenericFontFamily(Family)) return true;
  return KxGraphics::FontListIndexOf(Family) >= 0;
}

void TSVGFont::UseFamily(const String& Name) { SetFamily(Name); }

bool TSVGFont::FamilyAvailable(const String& Name) { return IsFontFamilyAvailable(Name); }

}  // namespace KX_SVG_NAMESPACE
