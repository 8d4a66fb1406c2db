/*
 * A picture owns at most one graphic. SetGraphic and Assign store a new graphic of the source's
 * class that copies the source, and GetBitmap replaces anything else with a new bitmap. Hold is
 * the one path that frees the old graphic, hooks the new one's OnChange to the picture, and
 * reports the change.
 */
#include "platform/vcl/Vcl.Graphics.h"

namespace Vcl {

TPicture::~TPicture() { System::Free(FGraphic); }

void TPicture::Hold(TGraphic* Graphic) {
  // The old graphic is freed before the new one is hooked, and passing null leaves the picture
  // empty.
  System::Free(std::exchange(FGraphic, Graphic));
  if (FGraphic) FGraphic->SetOnChange([this](System::TObject*) { Changed(); });
  Changed();
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic) return;
  if (!Value) return Hold(nullptr);
  System::TObjectPtr<TGraphic> copy(static_cast<TGraphicClass>(Value->ClassType())->Create());
  copy->Assign(Value);
  Hold(copy.release());
}

void TPicture::Assign(System::TPersistent* Source) {
  if (!Source) return SetGraphic(nullptr);
  if (auto* picture = dynamic_cast<TPicture*>(Source)) return SetGraphic(picture->FGraphic);
  if (auto* graphic = dynamic_cast<TGraphic*>(Source)) return SetGraphic(graphic);
  inherited::Assign(Source);
}

TBitmap* TPicture::GetBitmap() {
  if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic)) return bitmap;
  Hold(System::New<TBitmap>());
  return static_cast<TBitmap*>(FGraphic);
}

void TPicture::Changed() {
  if (FOnChange) FOnChange(this);
}

}  // namespace Vcl
