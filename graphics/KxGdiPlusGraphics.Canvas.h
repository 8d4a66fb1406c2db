// The drawing surface of the graphics layer.
#pragma once

#include "graphics/KxGdiPlusGraphics.Object.h"
#include "platform/gdiplus/GdiPlusTypes.h"
#include "platform/rtl/System.Math.Vectors.h"

namespace Kx {

// A canvas draws through a GDI+ graphics that it creates only when first
// needed, over a device context or an image. It caches eight rendering
// settings and pushes them into every graphics it creates, keeps the world
// transform, and keeps a registry of the graphics objects that name it as
// their owner.
//
// A canvas runs InitResources after construction: create it with System::New.
class TKxGPCanvas : public System::TObject {
  KX_CLASS(TKxGPCanvas, System::TObject)
public:
  // A canvas over a device context; no GDI+ call is made until one is needed.
  explicit TKxGPCanvas(GdiPlus::HDC aHandle);
  ~TKxGPCanvas() override;
  void AfterConstruction() override;

  // The GDI+ graphics, created on first use with the cached settings pushed.
  virtual GdiPlus::GpGraphics* GetHandle();
  GdiPlus::GpGraphics* Handle() { return GetHandle(); }
  bool HandleAllocated() const { return FHandle != nullptr; }

  // Rendering settings: a new value is stored and pushed (which creates the
  // graphics); an unchanged one does nothing.
  TKxGPPixelOffsetMode GetPixelOffsetMode() const { return FPixelOffsetMode; }
  void SetPixelOffsetMode(TKxGPPixelOffsetMode Value);
  TKxGPTextRenderingHint GetTextRenderingHint() const { return FTextRenderingHint; }
  void SetTextRenderingHint(TKxGPTextRenderingHint Value);
  TKxGPCompositingQuality GetCompositingQuality() const { return FCompositingQuality; }
  void SetCompositingQuality(TKxGPCompositingQuality Value);
  TKxGPSmoothingMode GetSmoothingMode() const { return FSmoothingMode; }
  void SetSmoothingMode(TKxGPSmoothingMode Value);
  TKxGPTextContrast GetTextContrast() const { return FTextContrast; }
  void SetTextContrast(TKxGPTextContrast Value);
  TKxGPCompositingMode GetCompositingMode() const { return FCompositingMode; }
  void SetCompositingMode(TKxGPCompositingMode Value);
  TKxGPInterpolationMode GetInterpolationMode() const { return FInterpolationMode; }
  void SetInterpolationMode(TKxGPInterpolationMode Value);
  float GetPageScale() const { return FPageScale; }
  void SetPageScale(float Value);
  // Stored, copied and read back, but not applied to GDI+.
  TKxGPUnit GetPageUnit() const { return FPageUnit; }
  void SetPageUnit(TKxGPUnit Value) { FPageUnit = Value; }

  // Asks for a smoothing mode the surface may refuse; never raises.
  bool TrySmoothingMode(TKxGPSmoothingMode Mode);

  // The world transform; setting it always reaches GDI+.
  const System::TMatrix& GetMatrix() const { return FMatrix; }
  void SetMatrix(const System::TMatrix& Value);

  float PixelsPerInchX();
  float PixelsPerInchY();

  // Reads every setting and the world transform back from GDI+.
  virtual void InitProperties();

  // A raw GDI+ graphics state of the current graphics, and its restoration
  // (after which the settings are read back).
  GdiPlus::GraphicsState SaveCurrentState();
  void RestoreCurrentState(GdiPlus::GraphicsState State);

  // The clip of the graphics, seen as a region; setting it copies the region.
  TKxGPRegion* GetClipRegion() const { return FClipRegion; }
  void SetClipRegion(TKxGPRegion* Value);
  // The clip's bounds, rounded to whole pixels.
  virtual System::TRect GetClipRect();

  System::TPoint GetPenPos() const { return FPenPos; }
  void SetPenPos(System::TPoint Value) { FPenPos = Value; }

  // opInsert appends the object to the registry; opRemove takes it out
  // without freeing it and tells the object it has no owner any more.
  virtual void Notification(TKxGPGraphicsObject* Obj, System::TOperation Operation);

  int GPObjectCount() const { return FGPObjects.Count(); }
  bool OwnsGPObject(const TKxGPGraphicsObject* Obj) const { return FGPObjects.Contains(Obj); }

protected:
  // Sets the fields of a new canvas; nothing reaches GDI+.
  virtual void InitResources();

  // Push one cached setting into the graphics (creating it).
  void DoSetPixelOffsetMode();
  void DoSetTextRenderingHint();
  void DoSetCompositingQuality();
  void DoSetSmoothingMode();
  void DoSetTextContrast();
  void DoSetCompositingMode();
  void DoSetInterpolationMode();
  void DoSetPageScale();

  // Frees every object still registered. One that is still held through an
  // interface is only let go: its last reference frees it.
  void ReleaseGPObjects();

  GdiPlus::GpGraphics* FHandle = nullptr;
  GdiPlus::HDC FHdc = nullptr;
  GdiPlus::GpImage* FImage = nullptr;

private:
  System::TObjectList<TKxGPGraphicsObject> FGPObjects{false};
  TKxGPRegion* FClipRegion = nullptr;
  System::TPoint FPenPos;
  TKxGPPixelOffsetMode FPixelOffsetMode{};
  TKxGPTextRenderingHint FTextRenderingHint{};
  TKxGPCompositingQuality FCompositingQuality{};
  System::TMatrix FMatrix;
  TKxGPSmoothingMode FSmoothingMode{};
  TKxGPTextContrast FTextContrast = 0;
  TKxGPCompositingMode FCompositingMode{};
  TKxGPInterpolationMode FInterpolationMode{};
  float FPageScale = 1;
  TKxGPUnit FPageUnit = TKxGPUnit::uDisplay;
};

}  // namespace Kx
