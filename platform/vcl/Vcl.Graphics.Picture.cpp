#include "platform/vcl/Vcl.Graphics.h"

namespace Vcl {

namespace {

// A new empty graphic of Source's kind; null for a kind without a copy.
TGraphic* NewGraphicLike(TGraphic* Source) {
  if (dynamic_cast<TBitmap*>(Source)) return System::New<TBitmap>();
  if (dynamic_cast<TIcon*>(Source)) return System::New<TIcon>();
  if (dynamic_cast<TMetafile*>(Source)) return System::New<TMetafile>();
  return nullptr;
}

}  // namespace

TPicture::~TPicture() { System::Free(FGraphic); }

void TPicture::Hold(TGraphic* Graphic) {
  System::Free(std::exchange(FGraphic, Graphic));
  if (FGraphic) FGraphic->SetOnChange([this](System::TObject*) { Changed(); });
  Changed();
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic) return;
  if (!Value) return Hold(nullptr);
  System::TObjectPtr<TGraphic> copy(NewGraphicLike(Value));
  if (!copy) throw EInvalidGraphic(u"Unsupported graphic kind");
  if (dynamic_cast<TBitmap*>(Value)) {
    copy->Assign(Value);
  } else if (!Value->GetEmpty()) {
    // The other kinds copy through their stream form.
    auto stream = System::NewOwned<System::TMemoryStream>();
    Value->SaveToStream(stream.get());
    stream->SetPosition(0);
    copy->LoadFromStream(stream.get());
  }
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
