#include "components/vcl/KxSVGCtrls.h"

#include "svg/core/KxSVG.Text.h"

namespace KxVcl {

void TKxSVGLayout::DeclarePublished(System::TPublished<TKxSVGLayout>& p) {
  p.Property(u"SVGID", &TKxSVGLayout::GetSVGID, &TKxSVGLayout::SetSVGID);
}

TKxSVGPath::TKxSVGPath(System::TComponent* AOwner) : Kx::TKxGPPathShape(AOwner) {
  SetWrapMode(Kx::TKxPathWrapMode::pwStretch);
}

void TKxSVGPath::DeclarePublished(System::TPublished<TKxSVGPath>& p) {
  p.Property(u"SVGID", &TKxSVGPath::GetSVGID, &TKxSVGPath::SetSVGID);
}

TKxSVGText::TKxSVGText(System::TComponent* AOwner) : Kx::TKxGPShape(AOwner), FSVGText(System::New<TSVGText>(nullptr)) {}

TKxSVGText::~TKxSVGText() { System::Free(FSVGText); }

void TKxSVGText::SetSVGText(TSVGText* Value) { FSVGText->Assign(Value); }

void TKxSVGText::Paint(Kx::TKxGPCanvas* G, const System::TMatrix& M, float) {
  const System::TRect r = GetBoundsRect();
  FSVGText->Draw(M, G, System::TRectF(float(r.Left), float(r.Top), float(r.Right), float(r.Bottom)));
}

void TKxSVGText::DeclarePublished(System::TPublished<TKxSVGText>& p) {
  p.Property(u"SVGID", &TKxSVGText::GetSVGID, &TKxSVGText::SetSVGID);
  p.Property(u"SVGText", &TKxSVGText::GetSVGText, &TKxSVGText::SetSVGText);
  PublishShape(p, false);
}

void TKxSVG_Image::DeclarePublished(System::TPublished<TKxSVG_Image>& p) {
  p.Property(u"SVGID", &TKxSVG_Image::GetSVGID, &TKxSVG_Image::SetSVGID);
}

}  // namespace KxVcl
