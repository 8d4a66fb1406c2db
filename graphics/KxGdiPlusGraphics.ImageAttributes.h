// Image attributes: the colour adjustments applied when an image is drawn.
#pragma once

#include "graphics/KxGdiPlusGraphics.Object.h"
#include "graphics/KxGrafixExport.h"

namespace Kx {

// Per category of drawing (default, bitmap, brush, pen, text) a colour and a
// grey-scale matrix, a colour key range, gamma, a threshold, an output
// channel and colour profile, a colour remap table and an on/off switch, plus
// how the image is wrapped outside its bounds.
//
// Every setting is kept in a record as well as in the native object, since
// GDI+ cannot report them back. The native object is created with the object
// and each writer pushes its value at once; a push that fails raises with the
// record already changed.
//
// The attributes belong to no canvas. The owner argument is only there for the
// class reference that Clone goes through, which passes the (absent) owner.
class KX_GRAFIX_API TKxGPImageAttributes : public TKxGPGraphicsObject {
  KX_CLASS_REF(TKxGPImageAttributes, TKxGPGraphicsObject, TKxGPGraphicsObjectClassRef)
public:
  explicit TKxGPImageAttributes(TKxGPCanvas* AOwner = nullptr);
  ~TKxGPImageAttributes() override;

  // Copies every setting of another TKxGPImageAttributes, its native object
  // included.
  void Assign(System::TPersistent* Source) override;
  void* GetHandle() override;

  // Back to the defaults: enabled, identity matrices, no key, gamma 0 and off,
  // threshold 1, channel C, no profile, no remapping. Reset without an index
  // resets all five categories and the wrapping (clamp, opaque black, no
  // clamp flag).
  void Reset(TKxGPColorAdjustType Index);
  void Reset();

  // Wrapping outside the image's bounds. The setters do nothing for the value
  // already held.
  TKxGPWrapMode GetWrapMode() const { return FAttributes.WrapMode; }
  void SetWrapMode(TKxGPWrapMode Value);
  bool GetWrapModeClamp() const { return FAttributes.WrapModeClamp; }
  void SetWrapModeClamp(bool Value);
  TKxGPColor GetWrapModeColor() const { return FAttributes.WrapModeColor; }
  void SetWrapModeColor(TKxGPColor Value);

  // The per-category settings. Each writer stores, pushes and fires Changed,
  // also when the value is the one already held.
  bool GetEnabled(TKxGPColorAdjustType Index) const { return Adjustment(Index).Enabled; }
  void SetEnabled(TKxGPColorAdjustType Index, bool Value);
  const TKxGPColorMatrix& GetColorAdjustments(TKxGPColorAdjustType Index) const {
    return Adjustment(Index).ColorMatrix;
  }
  void SetColorAdjustments(TKxGPColorAdjustType Index, const TKxGPColorMatrix& Value);
  const TKxGPColorMatrix& GetGrayScaleAdjustments(TKxGPColorAdjustType Index) const {
    return Adjustment(Index).GrayScaleMatrix;
  }
  void SetGrayScaleAdjustments(TKxGPColorAdjustType Index, const TKxGPColorMatrix& Value);
  const TKxGPColorKey& GetColorKeys(TKxGPColorAdjustType Index) const { return Adjustment(Index).ColorKey; }
  void SetColorKeys(TKxGPColorAdjustType Index, const TKxGPColorKey& Value);
  float GetGammas(TKxGPColorAdjustType Index) const { return Adjustment(Index).Gamma; }
  // The gamma is sent with the category's enable flag; enabling a gamma of 0
  // is refused by GDI+.
  void SetGammas(TKxGPColorAdjustType Index, float Value);
  bool GetGammasEnabled(TKxGPColorAdjustType Index) const { return Adjustment(Index).GammaEnabled; }
  void SetGammasEnabled(TKxGPColorAdjustType Index, bool Value);
  float GetThresholds(TKxGPColorAdjustType Index) const { return Adjustment(Index).Threshold; }
  void SetThresholds(TKxGPColorAdjustType Index, float Value);
  TKxGPColorChannelFlag GetColorChannels(TKxGPColorAdjustType Index) const { return Adjustment(Index).ColorChannel; }
  void SetColorChannels(TKxGPColorAdjustType Index, TKxGPColorChannelFlag Value);
  // A file name; an empty name switches the category's profile off.
  const System::String& GetColorProfiles(TKxGPColorAdjustType Index) const { return Adjustment(Index).ColorProfile; }
  void SetColorProfiles(TKxGPColorAdjustType Index, const System::String& Value);
  // An empty table switches the category's remapping off.
  const TKxGPColorMaps& GetRemapTable(TKxGPColorAdjustType Index) const { return Adjustment(Index).RemapTable; }
  void SetRemapTable(TKxGPColorAdjustType Index, const TKxGPColorMaps& Value);

protected:
  void ReleaseHandle() override;

private:
  TKxGPImageAttributesAdjustTypeRec& Adjustment(TKxGPColorAdjustType Index) { return FAttributes.Adjustments[Index]; }
  const TKxGPImageAttributesAdjustTypeRec& Adjustment(TKxGPColorAdjustType Index) const {
    return FAttributes.Adjustments[Index];
  }
  GdiPlus::GpImageAttributes* Native() const { return static_cast<GdiPlus::GpImageAttributes*>(FHandle); }
  void PushColorMatrix(TKxGPColorAdjustType Index);
  void PushGamma(TKxGPColorAdjustType Index);
  void PushWrapMode();

  TKxGPImageAttributesRec FAttributes;
};

}  // namespace Kx
