// The image list: a store of 32-bit images of one size.
#include "platform/vcl/Vcl.ImgList.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/System.Classes.Filer.h"
#include "platform/rtl/System.Scopes.h"
#include "platform/win/Winapi.Windows.h"

namespace Vcl {

using System::TObjectPtr;
using System::TPersistent;
using System::TStream;

TCustomImageList::TCustomImageList(System::TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() { ClearImages(); }

// Pops each pointer before freeing it, so the vector never holds a freed bitmap; fires no Change,
// which lets the destructor use it.
void TCustomImageList::ClearImages() {
  while (!FImages.empty()) {
    TBitmap* image = FImages.back();
    FImages.pop_back();
    System::Free(image);
  }
}

void TCustomImageList::Assign(TPersistent* Source) {
  auto* list = dynamic_cast<TCustomImageList*>(Source);
  if (!list) return inherited::Assign(Source);
  // Without this, Clear would empty the source list before its images were copied.
  if (list == this) return;
  BeginUpdate();
  // EndUpdate runs even if Add throws, so the update count stays balanced and the Change calls
  // made here are reported once, by that EndUpdate.
  System::TScopeExit endUpdate([this] { EndUpdate(); });
  Clear();
  TCustomImageList::SetSize(list->FWidth, list->FHeight);
  FColorDepth = list->FColorDepth;
  FBkColor = list->FBkColor;
  FGrayscaleFactor = list->FGrayscaleFactor;
  // Each source bitmap goes through CopyImage at the new size, so the two lists never share a
  // bitmap.
  for (TBitmap* image : list->FImages) Add(image, nullptr);
  Change();
}

void TCustomImageList::SetSize(int32_t AWidth, int32_t AHeight) {
  // Sizes are clamped before the comparison: SetSize(0, -3) on a 1 x 1 list changes nothing and
  // keeps its images.
  AWidth = std::max(AWidth, 1);
  AHeight = std::max(AHeight, 1);
  if (AWidth == FWidth && AHeight == FHeight) return;
  ClearImages();
  FWidth = AWidth;
  FHeight = AHeight;
  Change();
}

void TCustomImageList::SetColorDepth(TColorDepth Value) {
  if (Value == FColorDepth) return;
  FColorDepth = Value;
  Change();
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (Value == FBkColor) return;
  FBkColor = Value;
  Change();
}

void TCustomImageList::SetGrayscaleFactor(uint8_t Value) {
  if (Value == FGrayscaleFactor) return;
  FGrayscaleFactor = Value;
  Change();
}

TBitmap* TCustomImageList::CopyImage(TBitmap* Image, TBitmap* Mask) const {
  // The owning pointer frees the copy if Assign or SetSize throws; release hands it to the caller
  // unowned.
  TObjectPtr<TBitmap> copy = System::NewOwned<TBitmap>();
  copy->Assign(Image);
  copy->SetSize(FWidth, FHeight);
  if (Mask)
    for (int32_t y = 0; y < FHeight; ++y) {
      uint32_t* row = copy->ScanLine(y);
      for (int32_t x = 0; x < FWidth; ++x) {
        const uint32_t m = Mask->Pixels(x, y);
        // Only fully opaque mask pixels that MonochromeWhite accepts set the image pixel to 0;
        // other mask pixels leave it as copied.
        if ((m >> 24) == 0xFF && Winapi::MonochromeWhite(m)) row[x] = 0;
      }
    }
  return copy.release();
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image) throw System::EInvalidOperation(SInsertImage);
  // The copy stays owned until push_back succeeds, so a failed push_back frees it instead of
  // leaking it.
  TObjectPtr<TBitmap> copy(CopyImage(Image, Mask));
  FImages.push_back(copy.get());
  copy.release();
  Change();
  // The new image is last: adding to an empty list returns 0.
  return GetCount() - 1;
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  if (!Image || Index < 0 || Index >= GetCount()) throw System::EInvalidOperation(SReplaceImage);
  // The copy is made before the old image is freed, so a throwing copy leaves the list as it was;
  // exchange stores the copy and returns the old pointer to free.
  TBitmap* copy = CopyImage(Image, Mask);
  System::Free(std::exchange(FImages[size_t(Index)], copy));
  Change();
}

void TCustomImageList::Delete(int Index) {
  if (Index < 0 || Index >= GetCount()) throw System::EInvalidOperation(SImageIndexError);
  // The pointer is saved before erase removes the slot that holds it.
  TBitmap* image = FImages[size_t(Index)];
  FImages.erase(FImages.begin() + Index);
  System::Free(image);
  Change();
}

void TCustomImageList::Clear() {
  ClearImages();
  Change();
}

bool TCustomImageList::GetBitmap(int Index, TBitmap* Image) const {
  if (!Image || Index < 0 || Index >= GetCount()) return false;
  Image->Assign(FImages[size_t(Index)]);
  return true;
}

void TCustomImageList::EndUpdate() {
  // An unmatched EndUpdate cannot drive the count below zero.
  if (FUpdateCount > 0) --FUpdateCount;
  // Change fires only if some change was noted during the update.
  if (FUpdateCount == 0 && FChanged) Change();
}

void TCustomImageList::Change() {
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  // The flag is cleared before the handler runs, so a change made by the handler is handled as a
  // new one.
  FChanged = false;
  if (FOnChange) FOnChange(this);
}

void TCustomImageList::Draw(TCanvas* Canvas, int32_t X, int32_t Y, int Index, bool Enabled) {
  DoDraw(Index, Canvas, X, Y, 0, Enabled);
}

void TCustomImageList::DoDraw(int Index, TCanvas* Canvas, int32_t X, int32_t Y, uint32_t Style, bool Enabled) {
  DoDraw(Index, Canvas, X, Y, FWidth, FHeight, Style, FGrayscaleFactor, Enabled);
}

void TCustomImageList::DoDraw(int Index, TCanvas* Canvas, int32_t X, int32_t Y, int32_t CX, int32_t CY, uint32_t,
                              uint8_t, bool) {
  if (Index < 0 || Index >= GetCount()) return;
  // The short DoDraw passes the list's own size, so the image is drawn unscaled.
  Canvas->StretchDraw(System::TRect(X, Y, X + CX, Y + CY), FImages[size_t(Index)]);
}

void TCustomImageList::DefineProperties(System::TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The last argument makes the Bitmap property depend on the list having images, so an empty list
  // writes none.
  Filer->DefineBinaryProperty(
      u"Bitmap", [this](TStream* Stream) { ReadData(Stream); }, [this](TStream* Stream) { WriteData(Stream); },
      GetCount() > 0);
}

void TCustomImageList::WriteData(TStream* Stream) {
  // Three 16 x 16 images give {3, 16, 16}, then 48 rows of 64 bytes.
  const int32_t header[3] = {GetCount(), FWidth, FHeight};
  Stream->WriteBuffer(header, sizeof header);
  for (TBitmap* image : FImages)
    for (int32_t y = 0; y < FHeight; ++y) Stream->WriteBuffer(image->ScanLine(y), int64_t(FWidth) * 4);
}

void TCustomImageList::ReadData(TStream* Stream) {
  int32_t header[3] = {};
  if (Stream->Read(header, sizeof header) != int64_t(sizeof header)) throw System::EReadError(SImageReadFail);
  const int32_t count = header[0], width = header[1], height = header[2];
  const int64_t left = Stream->GetSize() - Stream->GetPosition();
  // The remaining bytes must match exactly: 2 images of 16 x 16 need 2048. The product is taken in
  // 64 bits, and the side limit keeps it from overflowing.
  if (count < 0 || width < 1 || height < 1 || width > MaxImageListSide || height > MaxImageListSide ||
      int64_t(width) * height * 4 * count != left)
    throw System::EReadError(SImageReadFail);
  // Images are read into owned temporaries first, so a failing read leaves the list's images and
  // size untouched.
  std::vector<TObjectPtr<TBitmap>> images;
  for (int32_t i = 0; i < count; ++i) {
    TObjectPtr<TBitmap> image = System::NewOwned<TBitmap>(width, height);
    for (int32_t y = 0; y < height; ++y) Stream->ReadBuffer(image->ScanLine(y), int64_t(width) * 4);
    images.push_back(std::move(image));
  }
  ClearImages();
  // The fields are set directly, so the read ends in a single Change, fired below.
  FWidth = width;
  FHeight = height;
  for (TObjectPtr<TBitmap>& image : images) FImages.push_back(image.release());
  Change();
}

void TImageList::DeclarePublished(System::TPublished<TImageList>& p) {
  // The defaults match the field initialisers of TCustomImageList.
  p.Property(u"BkColor", &TImageList::GetBkColor, &TImageList::SetBkColor).Default(clNone);
  p.Property(u"ColorDepth", &TImageList::GetColorDepth, &TImageList::SetColorDepth).Default(TColorDepth::cd24Bit);
  p.Property(u"GrayscaleFactor", &TImageList::GetGrayscaleFactor, &TImageList::SetGrayscaleFactor).Default(255);
  p.Property(u"Height", &TImageList::GetHeight, &TImageList::SetHeight).Default(16);
  p.Property(u"Width", &TImageList::GetWidth, &TImageList::SetWidth).Default(16);
}

}  // namespace Vcl
