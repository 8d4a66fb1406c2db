// The image list of the VCL substitute: a component that keeps images of
// one size as 32-bit bitmaps with alpha and draws them on canvases.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/rtl/System.Classes.Components.h"
#include "platform/rtl/System.Classes.h"
#include "platform/vcl/KxPlatformVclExport.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace Vcl {

KX_ENUM(TColorDepth, cdDefault, cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit)

inline constexpr char16_t SInsertImage[] = u"Unable to insert an image";
inline constexpr char16_t SReplaceImage[] = u"Unable to Replace Image";
inline constexpr char16_t SImageIndexError[] = u"Invalid ImageList Index";
inline constexpr char16_t SImageReadFail[] = u"Failed to read ImageList data from stream";

// The largest side of the images a stream may give a list.
inline constexpr int32_t MaxImageListSide = 4096;

// Images of Width x Height pixels, each kept as a 32-bit premultiplied
// bitmap whatever ColorDepth says. Every change of the images or settings
// ends in Change, which fires OnChange; between BeginUpdate and EndUpdate the
// changes are reported once, by the outermost EndUpdate.
//
// Streaming: the defined binary property "Bitmap" holds the images
// (ReadData and WriteData) whenever the list has some.
class KX_VCL_API TCustomImageList : public System::TComponent {
  KX_CLASS_REF(TCustomImageList, System::TComponent, System::TComponentClassRef)
public:
  explicit TCustomImageList(System::TComponent* AOwner);
  ~TCustomImageList() override;

  // From an image list: its size, colour depth, background colour, grayscale
  // factor and a copy of its images, as one change. Others as inherited.
  void Assign(System::TPersistent* Source) override;

  // A new size clears the images (Change); the same size does nothing.
  // Sizes below 1 give 1.
  int32_t GetWidth() const { return FWidth; }
  void SetWidth(int32_t Value) { SetSize(Value, FHeight); }
  int32_t GetHeight() const { return FHeight; }
  void SetHeight(int32_t Value) { SetSize(FWidth, Value); }
  void SetSize(int32_t AWidth, int32_t AHeight);
  // Stored; the images stay 32-bit.
  TColorDepth GetColorDepth() const { return FColorDepth; }
  void SetColorDepth(TColorDepth Value);
  // The colour drawn behind the images (clNone: none); kept for descendants.
  TColor GetBkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  // How light the gray of disabled images is (255: the full luminance).
  uint8_t GetGrayscaleFactor() const { return FGrayscaleFactor; }
  void SetGrayscaleFactor(uint8_t Value);

  int GetCount() const { return int(FImages.size()); }
  // Appends a copy of Image: its pixels from the top-left corner, cut or
  // padded with transparent pixels to Width x Height; with a Mask, the
  // pixels where the mask is white become transparent. Returns the index.
  // A null Image raises EInvalidOperation (SInsertImage).
  int Add(TBitmap* Image, TBitmap* Mask);
  // The same in place of image Index; an index outside the list or a null
  // Image raises EInvalidOperation (SReplaceImage).
  void Replace(int Index, TBitmap* Image, TBitmap* Mask);
  // An index outside the list raises EInvalidOperation (SImageIndexError).
  void Delete(int Index);
  // Removes every image (Change, also when there was none).
  void Clear();
  // Copies image Index into Image (its size becomes the list's); false, and
  // Image untouched, for an index outside the list.
  bool GetBitmap(int Index, TBitmap* Image) const;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int GetUpdateCount() const { return FUpdateCount; }

  // Draws image Index at (X, Y) of Canvas through DoDraw.
  void Draw(TCanvas* Canvas, int32_t X, int32_t Y, int Index, bool Enabled = true);

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

protected:
  // Fires OnChange, or, while updating, notes that EndUpdate must.
  virtual void Change();
  // The short form: the full one at the list's size and grayscale factor.
  virtual void DoDraw(int Index, TCanvas* Canvas, int32_t X, int32_t Y, uint32_t Style, bool Enabled);
  // Image Index stretched over (X, Y, X + CX, Y + CY) of Canvas; nothing for
  // an index outside the list. Style and the disabled look are left to
  // descendants: this list draws every image as it is.
  virtual void DoDraw(int Index, TCanvas* Canvas, int32_t X, int32_t Y, int32_t CX, int32_t CY, uint32_t Style,
                      uint8_t AGrayscaleFactor, bool Enabled);
  // The images as Int32 count, width and height, then their premultiplied
  // pixels row by row; ReadData replaces size and images, and raises
  // EReadError (SImageReadFail) for data that does not add up.
  virtual void ReadData(System::TStream* Stream);
  virtual void WriteData(System::TStream* Stream);
  void DefineProperties(System::TFiler* Filer) override;

private:
  // A Width x Height copy of Image, masked.
  TBitmap* CopyImage(TBitmap* Image, TBitmap* Mask) const;
  void ClearImages();

  std::vector<TBitmap*> FImages;  // owned
  int32_t FWidth = 16;
  int32_t FHeight = 16;
  TColorDepth FColorDepth = TColorDepth::cd24Bit;
  TColor FBkColor = clNone;
  uint8_t FGrayscaleFactor = 255;
  int FUpdateCount = 0;
  bool FChanged = false;
  System::TNotifyEvent FOnChange;
};

// The image list as a form holds it: publishes its settings.
class KX_VCL_API TImageList : public TCustomImageList {
  KX_CLASS_REF(TImageList, TCustomImageList, System::TComponentClassRef)
public:
  explicit TImageList(System::TComponent* AOwner) : TCustomImageList(AOwner) {}
  static void DeclarePublished(System::TPublished<TImageList>& p);
};

}  // namespace Vcl
