/*
 * Sets the defaults and paints the panel, image and bevel controls. TPanel fills its client
 * rectangle with its colour. TImage owns a TPicture whose change event invalidates the control,
 * and it paints the graphic stretched, centred or at the origin. TBevel only sets its size.
 */
#include "platform/vcl/Vcl.ExtCtrls.h"

namespace Vcl {

// ---------------------------------------------------------------------------
// TPanel

TPanel::TPanel(System::TComponent* AOwner) : TCustomControl(AOwner) {
  // Adds these styles to the style the base constructor set, rather than replacing it.
  SetControlStyle(GetControlStyle() + TControlStyle{TControlStyleItem::csAcceptsControls, TControlStyleItem::csOpaque,
                                                    TControlStyleItem::csReplicatable});
  SetColor(clBtnFace);
  SetBounds(0, 0, 185, 41);
}

void TPanel::Paint() {
  // With clNone nothing is painted, not even the background.
  if (GetColor() == clNone) return;
  TCanvas* canvas = GetCanvas();
  canvas->GetBrush()->SetStyle(TBrushStyle::bsSolid);
  canvas->GetBrush()->SetColor(GetColor());
  canvas->FillRect(GetClientRect());
}

// ---------------------------------------------------------------------------
// TImage

TImage::TImage(System::TComponent* AOwner) : TGraphicControl(AOwner), FPicture(System::New<TPicture>()) {
  // The picture's change event repaints the image, so loading or assigning a graphic shows up
  // without an explicit Invalidate.
  FPicture->SetOnChange([this](System::TObject*) { Invalidate(); });
  SetBounds(0, 0, 105, 105);
}

// The image owns FPicture, which it made in its constructor.
TImage::~TImage() { System::Free(FPicture); }

void TImage::DeclarePublished(System::TPublished<TImage>& p) {
  p.Property(u"Picture", &TImage::GetPicture, &TImage::SetPicture);
  p.Property(u"Stretch", &TImage::GetStretch, &TImage::SetStretch).Default(false);
  p.Property(u"Center", &TImage::GetCenter, &TImage::SetCenter).Default(false);
}

void TImage::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  Invalidate();
}

void TImage::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  Invalidate();
}

void TImage::Paint() {
  TGraphic* graphic = FPicture->GetGraphic();
  if (!graphic || graphic->GetEmpty()) return;
  // Stretch wins over Center when both are set.
  if (FStretch) {
    GetCanvas()->StretchDraw(GetClientRect(), graphic);
    return;
  }
  int32_t x = 0, y = 0;
  if (FCenter) {
    // Centring gives negative offsets when the graphic is larger than the control. For example, a
    // 200-pixel-wide graphic in the default 105-pixel control gives x = (105 - 200) / 2 = -47, so
    // the middle part shows.
    x = (GetWidth() - graphic->GetWidth()) / 2;
    y = (GetHeight() - graphic->GetHeight()) / 2;
  }
  GetCanvas()->Draw(x, y, graphic);
}

// ---------------------------------------------------------------------------
// TBevel

TBevel::TBevel(System::TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

}  // namespace Vcl
