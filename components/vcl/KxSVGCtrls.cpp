#include "components/vcl/KxSVGCtrls.h"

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

void TKxSVG_Image::DeclarePublished(System::TPublished<TKxSVG_Image>& p) {
  p.Property(u"SVGID", &TKxSVG_Image::GetSVGID, &TKxSVG_Image::SetSVGID);
}

}  // namespace KxVcl
