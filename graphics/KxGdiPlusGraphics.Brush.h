// Brushes: the fills of the graphics layer.
#pragma once

#include <memory>
#include <vector>

#include "graphics/KxGdiPlusGraphics.Object.h"
#include "graphics/KxGrafixExport.h"

namespace Kx {

// A GDI+ matrix made from a TMatrix for the length of a scope, for the
// transforms of brushes and pens.
class KX_GRAFIX_API TKxGPNativeMatrix {
public:
  explicit TKxGPNativeMatrix(const System::TMatrix& M) : FMatrix(ToGPMatrix(M)) {}
  ~TKxGPNativeMatrix();
  TKxGPNativeMatrix(const TKxGPNativeMatrix&) = delete;
  TKxGPNativeMatrix& operator=(const TKxGPNativeMatrix&) = delete;
  GdiPlus::GpMatrix* Get() const { return FMatrix; }

private:
  GdiPlus::GpMatrix* FMatrix;
};

// Color with its alpha scaled by Opacity (taken from 0 to 1, truncated);
// red, green and blue unchanged. How brushes and pens are prepared for an opacity.
KX_GRAFIX_API TKxGPColor KxGPScaleAlpha(TKxGPColor Color, float Opacity);

// A GDI+ preset blend: colours and their positions, of equal length, the
// first position 0 and the last 1.
struct TKxGPPresetBlend {
  TKxGPColors Colors;
  std::vector<float> Positions;
};

// The preset blend that maps a gradient's stops onto the direction from its
// start to its stop position, clipped to [0, 1]. Without stops the blend is
// Color at both ends.
KX_GRAFIX_API TKxGPPresetBlend KxGPPresetBlend(const TKxGPGradient& Gradient, TKxGPColor Color);

// A fill of one of five kinds: none, a solid colour, a gradient (linear or
// radial, described by the owned Gradient), a texture image, or a hatch.
//
// Color is the solid colour and the hatch's fore colour, BackColor the hatch's
// back colour. Setting either writes the matching gradient stop (0 or 1), and
// a change of the gradient copies both stops back, so the two sides are in
// step once either changes. The gradient is made on first use; until then
// the brush holds the two stop colours it would have. Before each fill the canvas calls Prepare
// with the shape's bounds and the opacity: it scales the alphas and fits a new
// gradient brush to the bounds.
class KX_GRAFIX_API TKxGPBrush : public TKxGPGraphicsObject {
  KX_CLASS_REF(TKxGPBrush, TKxGPGraphicsObject, TKxGPGraphicsObjectClassRef)
public:
  // Solid white (also the default kind and colour), back colour black.
  explicit TKxGPBrush(TKxGPCanvas* aOwner);
  TKxGPBrush(TKxGPCanvas* aOwner, TKxGPBrushKind ADefaultKind, TKxGPColor ADefaultColor);
  ~TKxGPBrush() override;

  // From a brush: gradient, colours, matrix, hatch, wrap mode, image, image
  // rectangle and kind. From a VCL TBrush: its colour (opaque) and kind.
  void Assign(System::TPersistent* Source) override;
  // Made on first use, with every setting pushed once; null for kind none.
  void* GetHandle() override;
  // Scales the alphas by Opacity (below 1) and, for a gradient, fits a new
  // GDI+ brush to aRect. Returns this brush.
  TKxGPGraphicsObject* Prepare(const System::TRectF& aRect, float Opacity) override;
  void Update() override;

  TKxGPColor GetColor() const { return FColor; }
  void SetColor(TKxGPColor Value);
  TKxGPColor GetBackColor() const { return FBackColor; }
  void SetBackColor(TKxGPColor Value);
  TKxGPBrushKind GetKind() const { return FKind; }
  // A change to the gradient kind sets the wrap mode to clamp.
  void SetKind(TKxGPBrushKind Value);
  TKxGPHatchStyle GetHatchStyle() const { return FHatchStyle; }
  void SetHatchStyle(TKxGPHatchStyle Value);
  TKxGPWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TKxGPWrapMode Value);
  // Made on first use (the brush owns it).
  TKxGPGradient* GetGradient() const;
  // Copies the gradient in.
  void SetGradient(TKxGPGradient* Value);

  // The texture image, held by a counted reference. Without an image a
  // texture brush fills with Color; setting none on a texture brush makes it
  // a brush of kind none.
  const System::TIntfPtr<IKxGPImage>& GetBitmap() const { return FBitmap; }
  void SetBitmap(System::TIntfPtr<IKxGPImage> Value);
  // The part of the image used; an empty rectangle means the whole image.
  const System::TRectF& GetBitmapSrcRect() const;
  void SetBitmapSrcRect(const System::TRectF& Value);
  // The transform of gradient and texture brushes; setting it fires no change.
  const System::TMatrix& GetMatrix() const;
  void SetMatrix(const System::TMatrix& Value);

  TKxGPBrushKind GetDefaultKind() const { return FDefaultKind; }
  void SetDefaultKind(TKxGPBrushKind Value) { FDefaultKind = Value; }
  TKxGPColor GetDefaultColor() const { return FDefaultColor; }
  void SetDefaultColor(TKxGPColor Value) { FDefaultColor = Value; }

  bool IsColorStored() const { return FColor != FDefaultColor; }
  bool IsKindStored() const { return FKind != FDefaultKind; }
  bool IsGradientStored() const { return FKind == TKxGPBrushKind::bkGradient; }

protected:
  void ReleaseHandle() override;
  // The gradient changed: take its first two colours and tell the listeners.
  void ObjectChanged(System::TObject* Sender);
  void TakeStopColors();

private:
  // A pen drops its brush's native brush with its own.
  friend class TKxGPPen;

  bool IsRadial() const;
  // Whether the native brush is a texture, or a solid fill (also the stand-in
  // of a texture brush without an image).
  bool IsTexture() const;
  bool IsSolidFill() const;
  void AssignBrush(TKxGPBrush* Source);
  void AssignVclBrush(const Vcl::TBrush* Source);
  void* CreateNative();
  void* CreatePlaceholderPathGradient();
  void* CreateLineGradient(GdiPlus::INT WrapMode = GdiPlus::WrapModeTile);
  void* CreateTexture();
  void* CreateFittedLineGradient(const System::TRectF& Bounds);
  void* CreateFittedPathGradient(const System::TRectF& aRect, const System::TRectF& Bounds);
  void ScaleStopAlphas(float Opacity);
  void WriteStop(int Index, TKxGPColor Value);
  // The gradient's stop count and stop colours, whether it is made or not.
  int StopCount() const;
  TKxGPColor StopColorAt(int Index) const;
  void UpdatePathGradient(GdiPlus::GpMatrix* Matrix);
  void UpdateLineGradient(GdiPlus::GpMatrix* Matrix);
  // The settings of gradient and texture brushes (the transform and the
  // part of the image), made when one is given other than its default:
  // most brushes are plain colours.
  struct TPlacement {
    System::TMatrix Matrix;
    System::TRectF BitmapSrcRect;
  };
  TPlacement& Placement();

  // The pointers first, then the small fields filling whole words (every
  // element's fill is one of these).
  System::TIntfPtr<IKxGPImage> FBitmap;
  mutable TKxGPGradient* FGradient = nullptr;
  std::unique_ptr<TPlacement> FPlacement;
  TKxGPColor FColor = 0xFFFFFFFFu;
  TKxGPBrushKind FKind = TKxGPBrushKind::bkSolid;
  TKxGPHatchStyle FHatchStyle = TKxGPHatchStyle::hsHorizontal;
  TKxGPColor FBackColor = 0xFF000000u;
  TKxGPWrapMode FWrapMode = TKxGPWrapMode::wmTile;
  // The colours of stops 0 and 1 while the gradient is not made: those of a
  // new gradient until written.
  TKxGPColor FStops[2] = {0xFF000000u, 0xFFFFFFFFu};
  TKxGPBrushKind FDefaultKind = TKxGPBrushKind::bkSolid;
  TKxGPColor FDefaultColor = 0xFFFFFFFFu;
  bool FWritingStop = false;
};

}  // namespace Kx
