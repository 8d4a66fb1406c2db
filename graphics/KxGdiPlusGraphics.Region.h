// Regions, and the view of a canvas's clip as a region.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/KxGdiPlusGraphics.Object.h"
#include "graphics/KxGrafixExport.h"
#include "platform/rtl/System.Math.Vectors.h"

namespace Kx {

// An area of the plane built from rectangles, paths and other regions by set
// operations. A region needs an owner canvas: queries are answered on the
// canvas's graphics (its world transform), and every constructor raises
// without one. Once the owner is gone, only the operations that need no
// canvas work; the queries raise the no-owner error.
class KX_GRAFIX_API TKxGPRegion : public TKxGPGraphicsObject {
  KX_CLASS_REF(TKxGPRegion, TKxGPGraphicsObject, TKxGPGraphicsObjectClassRef)
public:
  // An infinite region.
  explicit TKxGPRegion(TKxGPCanvas* AOwner);
  // A region from the bytes GetData produced.
  TKxGPRegion(TKxGPCanvas* AOwner, const std::vector<uint8_t>& Data);
  TKxGPRegion(TKxGPCanvas* AOwner, const System::TRect& aRect);
  TKxGPRegion(TKxGPCanvas* AOwner, const System::TRectF& aRect);
  TKxGPRegion(TKxGPCanvas* AOwner, TKxGPPath* aPath);
  // A copy of a native region; with null, a copy of the owner canvas's clip.
  TKxGPRegion(TKxGPCanvas* AOwner, GdiPlus::GpRegion* aRegion);
  // A region from a window-system region handle.
  TKxGPRegion(TKxGPCanvas* AOwner, GdiPlus::HRGN aRegion);
  ~TKxGPRegion() override;

  void* GetHandle() override;
  GdiPlus::GpRegion* RegionHandle() { return static_cast<GdiPlus::GpRegion*>(GetHandle()); }

  void Assign(System::TPersistent* Source) override;
  virtual void Assign(GdiPlus::GpRegion* aRegion);
  virtual void Assign(GdiPlus::HRGN aRegion);
  TKxGPRegion* Clone() override;
  virtual void Clear();
  virtual void MakeInfinite();
  virtual void Combine(const System::TRect& aRect, TKxGPRegionCombineMode Mode);
  virtual void Combine(const System::TRectF& aRect, TKxGPRegionCombineMode Mode);
  virtual void Combine(TKxGPPath* aPath, TKxGPRegionCombineMode Mode);
  virtual void Combine(TKxGPRegion* aRegion, TKxGPRegionCombineMode Mode);
  virtual void Translate(int32_t DX, int32_t DY);
  virtual void Translate(float DX, float DY);
  virtual void ApplyMatrix(const System::TMatrix& aMatrix);
  virtual System::TRectF GetBounds();
  void SetBounds(const System::TRectF& Value) { Combine(Value, TKxGPRegionCombineMode::cmReplace); }
  virtual bool IsEmpty();
  virtual bool IsInfinite();
  virtual bool IsVisible(const System::TPoint& aPoint);
  virtual bool IsVisible(const System::TPointF& aPoint);
  virtual bool IsVisible(const System::TRect& aRect);
  virtual bool IsVisible(const System::TRectF& aRect);
  // A new window-system region; the caller deletes it.
  virtual GdiPlus::HRGN GetHRGN();
  virtual std::vector<uint8_t> GetData();
  virtual TKxGPRegionScans GetRegionScans();
  // Whether Obj is a region covering the same area.
  bool Equals(System::TObject* Obj) override;

  // A region without a native region and without the owner check: the
  // canvas's clip view, and copies made by Clone.
  struct TUnchecked {};
  TKxGPRegion(TKxGPCanvas* AOwner, TUnchecked) : TKxGPGraphicsObject(AOwner) {}

protected:
  void ReleaseHandle() override;
  // Raises the no-owner error when the region has no owner canvas.
  void CheckOwner();
  // The owner canvas's graphics, for the queries.
  GdiPlus::GpGraphics* OwnerGraphics();
  // Replaces the native region by the given one, which the region now owns.
  void TakeRegion(GdiPlus::GpRegion* aRegion);

private:
  // Creates the native region and shapes it; releases it when shaping fails.
  void Build(const std::function<void()>& Shape);
};

// The clip of the owner canvas seen as a region: every operation acts on the
// clip directly, and no change event fires. It lives and dies with its canvas.
class KX_GRAFIX_API TKxGPCanvasRegion : public TKxGPRegion {
  KX_CLASS_REF(TKxGPCanvasRegion, TKxGPRegion, TKxGPGraphicsObjectClassRef)
public:
  explicit TKxGPCanvasRegion(TKxGPCanvas* AOwner);

  void* GetHandle() override { return nullptr; }
  void Assign(System::TPersistent* Source) override;
  void Assign(GdiPlus::GpRegion* aRegion) override;
  void Assign(GdiPlus::HRGN aRegion) override;
  // A plain region holding a copy of the clip.
  TKxGPRegion* Clone() override;
  // Removes clipping.
  void Clear() override;
  // Raises EInvalidOperation: a clip cannot be made infinite this way.
  void MakeInfinite() override;
  void Combine(const System::TRect& aRect, TKxGPRegionCombineMode Mode) override;
  void Combine(const System::TRectF& aRect, TKxGPRegionCombineMode Mode) override;
  void Combine(TKxGPPath* aPath, TKxGPRegionCombineMode Mode) override;
  void Combine(TKxGPRegion* aRegion, TKxGPRegionCombineMode Mode) override;
  void Translate(int32_t DX, int32_t DY) override;
  void Translate(float DX, float DY) override;
  System::TRectF GetBounds() override;
  bool IsEmpty() override;
  bool IsInfinite() override { return false; }
  bool IsVisible(const System::TPoint& aPoint) override;
  bool IsVisible(const System::TPointF& aPoint) override;
  bool IsVisible(const System::TRect& aRect) override;
  bool IsVisible(const System::TRectF& aRect) override;
  GdiPlus::HRGN GetHRGN() override;
  std::vector<uint8_t> GetData() override;
  TKxGPRegionScans GetRegionScans() override;
  bool Equals(System::TObject* Obj) override;

protected:
  void ReleaseHandle() override {}
};

}  // namespace Kx
