/*
 * Builds the graphics-layer SVG brush, pen and font on top of the Kx graphics brush, pen and font.
 * Constructors without a canvas pass a null owner on to the constructors that take one.
 * DeclarePublished decides which values are written when streaming, leaving out caps, name, size,
 * style, weight and variant when the parent element supplies them. Clear puts a pen back to no
 * paint with the SVG initial stroke values, and the font routes family choices to the graphics
 * font's Name.
 */
#include "svg/types/KxSVGTypes.Paint.h"

namespace KX_SVG_NAMESPACE {

using Kx::TKxGPBrushKind;
using Kx::TKxGPCanvas;
using Kx::TKxGPColor;
using Kx::TKxGPDashCap;
using Kx::TKxGPLineCap;
using Kx::TKxGPStrokeDash;
using Kx::TKxGPStrokeJoin;
using System::String;

// ---------------------------------------------------------------------------
// TSVGBrush

TSVGBrush::TSVGBrush(TKxGPBrushKind ADefaultKind, TKxGPColor ADefaultColor)
    : TSVGBrush(nullptr, ADefaultKind, ADefaultColor) {}

// A brush given only a canvas starts solid with colour 0xFFFFFFFF. The pen's matching constructor
// uses 0xFF000000 instead.
TSVGBrush::TSVGBrush(TKxGPCanvas* aOwner) : TSVGBrush(aOwner, TKxGPBrushKind::bkSolid, TKxGPColor(0xFFFFFFFFu)) {}

TSVGBrush::TSVGBrush(TKxGPCanvas* aOwner, TKxGPBrushKind ADefaultKind, TKxGPColor ADefaultColor)
    : Kx::TKxGPBrush(aOwner, ADefaultKind, ADefaultColor) {}

// ---------------------------------------------------------------------------
// TSVGPen

TSVGPen::TSVGPen(TKxGPBrushKind ADefaultKind, TKxGPColor ADefaultColor)
    : TSVGPen(nullptr, ADefaultKind, ADefaultColor) {}

TSVGPen::TSVGPen(TKxGPCanvas* aOwner) : TSVGPen(aOwner, TKxGPBrushKind::bkSolid, TKxGPColor(0xFF000000u)) {}

// The two constructors without a canvas reach the base pen through here with a null owner.
TSVGPen::TSVGPen(TKxGPCanvas* aOwner, TKxGPBrushKind ADefaultKind, TKxGPColor ADefaultColor)
    // The graphics pen starts one unit wide; the SVG initial miter limit is
    // given to it as it is made.
    : Kx::TKxGPPen(aOwner, ADefaultKind, ADefaultColor, 4) {}

void TSVGPen::DeclarePublished(System::TPublished<TSVGPen>& p) {
  using Kx::TKxGPPen;
  PublishOpacityAndUnits(p);
  PublishSVGDashes(p);
  PublishKind(p);
  PublishURI(p);
  // One test is shared by the start, end and dash caps, so none of the three is stored when the
  // parent supplies the linecap.
  const auto capStored = [](TSVGPen* s) { return !s->GetParentLinecap(); };
  p.Property(u"StartCap", &TKxGPPen::GetStartCap, &TKxGPPen::SetStartCap)
      .Default(TKxGPLineCap::lcFlat)
      .Stored(capStored);
  p.Property(u"EndCap", &TKxGPPen::GetEndCap, &TKxGPPen::SetEndCap).Default(TKxGPLineCap::lcFlat).Stored(capStored);
  p.Property(u"DashCap", &TKxGPPen::GetDashCap, &TKxGPPen::SetDashCap).Default(TKxGPDashCap::dcFlat).Stored(capStored);
  PublishStrokeGeometry(p);
}

void TSVGPen::Clear() {
  SetKind(TKxGPBrushKind::bkNone);
  SetColor(0xFF000000u);
  SetDash(TKxGPStrokeDash::sdSolid);
  // The preferred unit and the percent flag are reset directly, before SetThickness(1), so the
  // width comes back as a plain 1 with no unit attached.
  FThicknessPreferredUnit = uint8_t(TSVGUnit::suNone);
  FThicknessIsPercent = false;
  SetThickness(1);
  SetDashOffset(0);
  SetEndCap(TKxGPLineCap::lcFlat);
  SetDashCap(TKxGPDashCap::dcFlat);
  SetStartCap(TKxGPLineCap::lcFlat);
  SetMiterLimit(4);
  // SetDashOffset(0) above resets the graphics pen's own offset. These two calls then reset the
  // SVG dash offset and dash unit state.
  ClearDashOffset();
  ClearDashUnits();
  SetJoin(TKxGPStrokeJoin::sjMiter);
  SetURI(String());
  SetOpacity(FDefaultOpacity);
}

// ---------------------------------------------------------------------------
// TSVGFont

TSVGFont::TSVGFont() : TSVGFont(static_cast<TKxGPCanvas*>(nullptr)) {}

TSVGFont::TSVGFont(TKxGPCanvas* AOwner)
    : Kx::TKxGPFont(AOwner), FFamilies(System::New<System::TStringList>()), FDefaultSize(11) {
  FFamilies->SetOnChange([this](System::TObject* Sender) { FamiliesChanged(Sender); });
}

void TSVGFont::DeclarePublished(System::TPublished<TSVGFont>& p) {
  using Kx::TKxGPFont;
  p.Property(u"ExtendStyles", &TSVGFont::GetExtendStyles, &TSVGFont::SetExtendStyles);
  p.Property(u"SizePreferredUnit", &TSVGFont::GetSizePreferredUnit, &TSVGFont::SetSizePreferredUnit);
  p.Property(u"FontVariant", &TSVGFont::GetFontVariant, &TSVGFont::SetFontVariant)
      .Default(TSVGFontVariant::fvNormal)
      .Stored([](TSVGFont* f) { return !f->GetParentFontVariant(); });
  p.Property(u"Families", &TSVGFont::GetFamilies, &TSVGFont::SetFamilies);
  p.Property(u"Name", &TKxGPFont::GetName, &TKxGPFont::SetName).Stored([](TSVGFont* f) {
    // The name is written only when it is not "Tahoma" and the family does not come from the
    // parent element.
    return f->GetName() != u"Tahoma" && !f->GetParentFamily();
  });
  p.Property(u"Size", &TKxGPFont::GetSize, &TKxGPFont::SetSize).Stored([](TSVGFont* f) {
    // Size is written only when it differs from the default and is not inherited. With the default
    // of 11, a size of 11 is left out and a size of 12 is stored.
    return f->GetSize() != f->GetDefaultSize() && !f->GetParentSize();
  });
  p.Property(u"Style", &TKxGPFont::GetStyle, &TKxGPFont::SetStyle).Stored([](TSVGFont* f) {
    // An empty style is never written. A non-empty style is skipped only when both the style and
    // the decoration come from the parent.
    return !f->GetStyle().Empty() && !(f->GetParentStyle() && f->GetParentDecorated());
  });
  p.Property(u"Weight", &TSVGFont::GetWeight, &TSVGFont::SetWeight)
      .Default(TSVGFontWeight::fwNormal)
      .Stored([](TSVGFont* f) { return !f->GetParentWeight(); });
}

// In this build, choosing a family means setting the graphics font's Name.
void TSVGFont::UseFamily(const String& Name) { SetName(Name); }

bool TSVGFont::FamilyAvailable(const String& Name) { return IsFontFamilyAvailable(Name); }

}  // namespace KX_SVG_NAMESPACE
