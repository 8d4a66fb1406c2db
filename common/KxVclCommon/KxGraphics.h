// Geometry helpers of the VCL helper package: matrices, vectors, points and
// rectangles, the path model TKxPathData with its SVG path-data reader and
// writer, and the small persistent geometry objects (position, transform,
// rectangle), in namespace Kx; and the helpers on the platform's integer
// points and rectangles and the VCL colour.
//
// Everything but those last helpers is the unit KxGraphics that KxFMXCommon
// builds from the same sources (common/KxGraphics/); here the path model
// keeps its points in a block of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "common/KxVclCommon/KxVclCommonExport.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Math.Vectors.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.Types.h"
#include "platform/vcl/Vcl.Graphics.h"

#define KX_GRAPHICS_NAMESPACE Kx
#define KX_GRAPHICS_API KX_VCLCOMMON_API
#include "common/KxGraphics/KxGraphics.Types.inc"

namespace Kx {

// The storage of this library's path model: the points and their kinds in
// one block (all points, then all kinds, so that no kind is padded to the
// size of a point), and the fill mode. TKxPathData reaches the points only
// through the protected members below (see KxGraphics.Classes.inc).
class KX_VCLCOMMON_API TKxCustomPathData : public System::TPersistent {
  KX_CLASS(TKxCustomPathData, System::TPersistent)
public:
  TKxCustomPathData() = default;
  ~TKxCustomPathData() override;

protected:
  int32_t StoredCount() const { return FCount; }
  TKxPathPoint StoredPoint(int32_t Index) const { return {FPoints[Index], Kinds()[Index]}; }
  void StoreMoveTo(const System::TPointF& P) {
    Append(P, TKxPathPointKind::kpkMoveTo);
    FFigureStart = P;
  }
  void StoreLineTo(const System::TPointF& P) { Append(P, TKxPathPointKind::kpkLineTo); }
  void StoreCurveTo(const System::TPointF& C1, const System::TPointF& C2, const System::TPointF& P) {
    if (FCapacity - FCount < 3) Grow(int64_t(FCount) + 3);
    Put(C1, TKxPathPointKind::kpkCurveTo);
    Put(C2, TKxPathPointKind::kpkCurveTo);
    Put(P, TKxPathPointKind::kpkCurveTo);
  }
  // Count lines to the points, in one step.
  void StoreLinesTo(const System::TPointF* P, int32_t Count);
  void StoreClose() { Append(FFigureStart, TKxPathPointKind::kpkClose); }
  // Keeps the block for the points that follow.
  void StoreClear() {
    FCount = 0;
    FFigureStart = System::TPointF();
  }
  void StoreReserve(int32_t Count) {
    if (Count > FCapacity) Reallocate(Count);
  }
  // A refill gathers its points in a block the thread keeps for the
  // purpose, which has grown to the largest refill it served, and ends
  // with a block of exactly their size: reading path data neither grows
  // the block step by step nor leaves room unused behind.
  void StoreBeginRefill();
  void StoreEndRefill();
  TKxFillMode StoredFillMode() const { return FFillMode; }
  void StoreFillMode(TKxFillMode Value) { FFillMode = Value; }
  // The list has no events of its own.
  void NotifyStorageChanged() {}
  virtual void DoChange() = 0;

private:
  TKxPathPointKind* Kinds() const { return reinterpret_cast<TKxPathPointKind*>(FPoints + FCapacity); }
  void Put(const System::TPointF& P, TKxPathPointKind Kind) {
    FPoints[FCount] = P;
    Kinds()[FCount] = Kind;
    ++FCount;
  }
  void Append(const System::TPointF& P, TKxPathPointKind Kind) {
    if (FCount == FCapacity) Grow(int64_t(FCount) + 1);
    Put(P, Kind);
  }
  // Room for at least Count points, the points kept.
  void Grow(int64_t Count);
  // Moves the points into a new block of Capacity (at least the count).
  void Reallocate(int32_t Capacity);

  System::TPointF* FPoints = nullptr;  // FCapacity points, then FCapacity kinds
  int32_t FCount = 0;
  int32_t FCapacity = 0;
  TKxFillMode FFillMode = TKxFillMode::kfmEvenOdd;
  System::TPointF FFigureStart;  // start of the last figure
};

}  // namespace Kx

#include "common/KxGraphics/KxGraphics.Classes.inc"
#undef KX_GRAPHICS_NAMESPACE
#undef KX_GRAPHICS_API

namespace Kx {

// ---------------------------------------------------------------------------
// Integer points and rectangles, and the VCL colour

using TCanvasPoints = std::vector<System::TPoint>;

KX_VCLCOMMON_API System::TPointF KxPoint(const System::TPoint& P);
KX_VCLCOMMON_API System::TRectF KxRect(const System::TRect& R);
KX_VCLCOMMON_API System::TRectF RectToKxRect(const System::TRect& R);
// Each edge truncated toward zero.
KX_VCLCOMMON_API System::TRect KxRectToRect(const System::TRectF& R);

// Whole-pixel points and rectangles for the canvas: each coordinate as
// CanvasRound gives it.
KX_VCLCOMMON_API System::TPoint CanvasPoint(const System::TPointF& P);
KX_VCLCOMMON_API System::TRect CanvasRect(const System::TRectF& R);
// "#RRGGBB" of the colour's low three bytes, as a style rule writes it;
// clNone gives "none". System colours cannot be resolved here: their index
// bits are written as they stand.
KX_VCLCOMMON_API System::String CanvasColorToString(Vcl::TColor Color);

}  // namespace Kx
