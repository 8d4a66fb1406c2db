// Geometry helpers of the FMX helper package, in namespace KxFmxCommon: the
// unit KxGraphics of the VCL helper package built again from the same
// sources (common/KxGraphics/): matrices, vectors, points and rectangles,
// the path model TKxPathData with its SVG path-data reader and writer, and
// the position, transform and rectangle objects. Here the path model is FMX
// path data: an FMX canvas fills and strokes it, and it fills and strokes
// itself on a canvas with the canvas's Fill and Stroke.
//
// Beside it: the canvas helper that names the canvas's Fill and Stroke as
// its brush and pen, and the lookup in the list of installed font families.
#pragma once

#include <cstdint>

#include "common/KxFMXCommon/KxFMXCommonExport.h"
#include "platform/fmx/FMX.Graphics.h"
#include "platform/fmx/FMX.Types.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Types.h"

#define KX_GRAPHICS_NAMESPACE KxFmxCommon
#define KX_GRAPHICS_API KX_FMXCOMMON_API
#include "common/KxGraphics/KxGraphics.Types.inc"

namespace KxFmxCommon {

// The storage of this library's path model: the FMX path data it descends
// from, which keeps the points and the fill mode. TKxPathData reaches the
// points only through the protected members below (see
// KxGraphics.Classes.inc); a change made through the FMX path data's own
// operations (its Assign, or a caller that holds it as FMX path data) is a
// change of the path model too, and fires its events.
class KX_FMXCOMMON_API TKxCustomPathData : public Fmx::TPathData {
  KX_CLASS(TKxCustomPathData, Fmx::TPathData)
public:
  // Fills the figures, by the fill mode, with the canvas's Fill at Opacity
  // (0 to 1). A gradient fill that GDI+ cannot make a brush of raises
  // Fmx::EInvalidCallingConditions.
  void FillPath(Fmx::TCanvas* Canvas, float Opacity) const;
  // Strokes the figures with the canvas's Stroke at Opacity.
  void DrawPath(Fmx::TCanvas* Canvas, float Opacity) const;

protected:
  int32_t StoredCount() const { return Fmx::TPathData::GetCount(); }
  TKxPathPoint StoredPoint(int32_t Index) const;
  void StoreMoveTo(const System::TPointF& P);
  void StoreLineTo(const System::TPointF& P);
  void StoreLinesTo(const System::TPointF* P, int32_t Count);
  void StoreCurveTo(const System::TPointF& C1, const System::TPointF& C2, const System::TPointF& P);
  void StoreClose();
  void StoreClear();
  // The FMX path data grows as it goes; it takes no room in advance.
  void StoreReserve(int32_t) {}
  void StoreBeginRefill() {}
  void StoreEndRefill() {}
  TKxFillMode StoredFillMode() const;
  void StoreFillMode(TKxFillMode Value);
  // Fires the FMX path data's OnChanged.
  void NotifyStorageChanged() { Fmx::TPathData::Changed(); }
  void Changed() override;
  virtual void DoChange() = 0;

private:
  // Marks the FMX path data's notifications as steps of a store, which
  // TKxPathData reports itself.
  class TStoreScope {
  public:
    explicit TStoreScope(TKxCustomPathData& Path) : FPath(Path) { ++FPath.FStoring; }
    ~TStoreScope() { --FPath.FStoring; }
    TStoreScope(const TStoreScope&) = delete;
    TStoreScope& operator=(const TStoreScope&) = delete;

  private:
    TKxCustomPathData& FPath;
  };
  int FStoring = 0;
};

}  // namespace KxFmxCommon

#include "common/KxGraphics/KxGraphics.Classes.inc"
#undef KX_GRAPHICS_NAMESPACE
#undef KX_GRAPHICS_API

namespace KxFmxCommon {

// ---------------------------------------------------------------------------
// Canvas helper

// The names of the graphics layer's canvas on an FMX canvas: its brush is
// the canvas's Fill and its pen the canvas's Stroke. The canvas must outlive
// the helper.
class KX_FMXCOMMON_API TFMXCanvasHelper {
public:
  explicit TFMXCanvasHelper(Fmx::TCanvas* ACanvas) : FCanvas(ACanvas) {}

  Fmx::TCanvas* GetCanvas() const { return FCanvas; }
  Fmx::TBrush* GetBrush() const { return FCanvas->GetFill(); }
  // Copies Value into the canvas's Fill.
  void SetBrush(Fmx::TBrush* Value) { FCanvas->SetFill(Value); }
  Fmx::TStrokeBrush* GetPen() const { return FCanvas->GetStroke(); }
  // Copies Value into the canvas's Stroke.
  void SetPen(Fmx::TStrokeBrush* Value) { FCanvas->SetStroke(Value); }

  // Outlines R with a grey dashed line one unit wide at Opacity, as a focus
  // frame; the canvas's Stroke is the same afterwards.
  void DrawFocusRect(const System::TRectF& R, float Opacity);

private:
  Fmx::TCanvas* FCanvas;
};

// ---------------------------------------------------------------------------
// Installed fonts

// The index of Family (compared without regard to ASCII case) in the list
// of installed font families; -1 when no installed font has that family.
KX_FMXCOMMON_API int32_t FontListIndexOf(System::StringView Family);

}  // namespace KxFmxCommon
