#include "components/vcl/KxSVGCtrls.h"

#include <algorithm>

#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Controls.h"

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

// ---------------------------------------------------------------------------
// What the element tree asks of the controls

namespace {

TKxPathData* PathData(System::TPersistent* Control) {
  auto* path = dynamic_cast<TKxSVGPath*>(Control);
  return path ? path->GetData() : nullptr;
}

void SetPathOriginal(TSVGControl* Control) {
  if (auto* path = dynamic_cast<TKxSVGPath*>(Control)) path->SetWrapMode(Kx::TKxPathWrapMode::pwOriginal);
}

bool SetText(System::TPersistent* Control, TSVGText* Text) {
  auto* text = dynamic_cast<TKxSVGText*>(Control);
  if (!text) return false;
  text->SetClipChildren(false);
  text->GetSVGText()->Assign(Text);
  return true;
}

// Through PNG, so that alpha survives.
bool SetPicture(System::TPersistent* Control, TSVGBitmap* Bitmap) {
  auto* image = dynamic_cast<TKxSVG_Image*>(Control);
  if (!image) return false;
  const Kx::TKxGPImageCodecInfos& encoders = Kx::TKxGPImage::GetEncoders();
  const auto png = std::find_if(encoders.begin(), encoders.end(),
                                [](const Kx::TKxGPImageCodecInfo& c) { return c.FormatID == Kx::ImageFormatPNG; });
  if (png == encoders.end()) throw ESVGException(u"No PNG encoder");
  System::TMemoryStream stream;
  Bitmap->SaveToStream(&stream, png->Clsid);
  stream.SetPosition(0);
  System::TObjectPtr<Vcl::TBitmap> picture(System::New<Vcl::TBitmap>());
  picture->LoadFromStream(&stream);
  image->GetPicture()->SetGraphic(picture.get());
  return true;
}

}  // namespace

void InitializeKxSVGCtrls() {
  using T = TSVGElementType;
  TSVGControlTypeClasses& table = SVGControlClasses();
  for (T t : {T::etDoc, T::etGroup, T::etUse, T::etSwitch, T::etMarker, T::etSymbol, T::etPattern})
    table[std::size_t(t)] = TKxSVGLayout::StaticClass();
  table[std::size_t(T::etImage)] = TKxSVG_Image::StaticClass();
  for (T t : {T::etCircle, T::etEllipse, T::etRectangle, T::etLine, T::etPolyline, T::etPolygon, T::etPath})
    table[std::size_t(t)] = TKxSVGPath::StaticClass();
  table[std::size_t(T::etText)] = TKxSVGText::StaticClass();
  TSVGControlHooks& hooks = SVGControlHooks();
  hooks.PathData = PathData;
  hooks.SetPathOriginal = SetPathOriginal;
  hooks.SetText = SetText;
  hooks.SetPicture = SetPicture;
}

void FinalizeKxSVGCtrls() {}

}  // namespace KxVcl
