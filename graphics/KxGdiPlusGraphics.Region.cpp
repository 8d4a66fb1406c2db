/*
 * Wraps GDI+ regions in two forms: TKxGPRegion owns a native GpRegion, made at construction or on
 * first use, and TKxGPCanvasRegion edits and queries the owner canvas's clip directly through its
 * graphics handle. Both need an owner canvas, and queries whose answer depends on a device
 * (bounds, emptiness, visibility, HRGN) pass the owner's GpGraphics. A plain region's edits end
 * with Changed, while the canvas form sends its edits straight to the canvas without it. Where an
 * operand has no native handle, or only a GpRegion can answer, the clip is copied into a temporary
 * plain region, which is freed even when the GDI+ call fails.
 */
#include "graphics/KxGdiPlusGraphics.h"

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/vcl/Vcl.Consts.h"

namespace Kx {

using namespace System;
using namespace GdiPlus;

namespace {

// Regions take rectangles as edges; GDI+ takes them as origin and size.
GpRect ToGpRect(const TRect& r) { return {r.Left, r.Top, r.Width(), r.Height()}; }

// Passes the enum's underlying value straight to GDI+, so the order of TKxGPRegionCombineMode has
// to match GDI+'s CombineMode values.
INT ModeOf(TKxGPRegionCombineMode m) { return INT(m); }

TRectF EdgesOf(const GpRectF& r) { return RectF(r); }

// A native matrix for the canvas's world transform, deleted afterwards.
class TScopedMatrix {
public:
  explicit TScopedMatrix(const TMatrix& m) : FMatrix(ToGPMatrix(m)) {}
  // Deleting the converted matrix here keeps it from leaking when the GDI+ call that uses it
  // raises.
  ~TScopedMatrix() { GdipDeleteMatrix(FMatrix); }
  // Copying is barred so the one native matrix is deleted exactly once.
  TScopedMatrix(const TScopedMatrix&) = delete;
  TScopedMatrix& operator=(const TScopedMatrix&) = delete;
  GpMatrix* Get() const { return FMatrix; }

private:
  GpMatrix* FMatrix;
};

// Runs a GDI+ query that answers through a BOOL out-parameter.
template <class Query>
bool AskBool(Query query) {
  // Starts false so the answer is defined; the status goes to GDIPCheck before the result is read.
  BOOL result = 0;
  GDIPCheck(query(&result));
  return result != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// TKxGPRegion

TKxGPRegion::TKxGPRegion(TKxGPCanvas* AOwner) : TKxGPGraphicsObject(AOwner) {
  // Fails before any native object exists when there is no owner; the region is then made at once
  // rather than on first use.
  CheckOwner();
  GetHandle();
}

TKxGPRegion::TKxGPRegion(TKxGPCanvas* AOwner, const std::vector<uint8_t>& Data) : TKxGPGraphicsObject(AOwner) {
  CheckOwner();
  GpRegion* region = nullptr;
  // Rebuilds a region from serialized bytes such as GetData returns; the byte count is passed as
  // INT.
  GDIPCheck(GdipCreateRegionRgnData(Data.data(), INT(Data.size()), &region));
  FHandle = region;
}

TKxGPRegion::TKxGPRegion(TKxGPCanvas* AOwner, const TRect& aRect) : TKxGPGraphicsObject(AOwner) {
  CheckOwner();
  // The integer edges become origin and size: edges (10, 20, 30, 50) give x 10, y 20, width 20,
  // height 30.
  const GpRectF r{float(aRect.Left), float(aRect.Top), float(aRect.Width()), float(aRect.Height())};
  GpRegion* region = nullptr;
  GDIPCheck(GdipCreateRegionRect(&r, &region));
  FHandle = region;
}

TKxGPRegion::TKxGPRegion(TKxGPCanvas* AOwner, const TRectF& aRect) : TKxGPGraphicsObject(AOwner) {
  CheckOwner();
  // Starts from a new native region and replaces it with the rectangle; Build frees the native
  // region if that fails.
  Build([&] { TKxGPRegion::Combine(aRect, TKxGPRegionCombineMode::cmReplace); });
}

TKxGPRegion::TKxGPRegion(TKxGPCanvas* AOwner, TKxGPPath* aPath) : TKxGPGraphicsObject(AOwner) {
  CheckOwner();
  Build([&] { TKxGPRegion::Combine(aPath, TKxGPRegionCombineMode::cmReplace); });
}

TKxGPRegion::TKxGPRegion(TKxGPCanvas* AOwner, GpRegion* aRegion) : TKxGPGraphicsObject(AOwner) {
  CheckOwner();
  // A given region is cloned, never adopted, so aRegion stays the caller's; null instead copies
  // the owner canvas's current clip into the new region.
  if (aRegion)
    TKxGPRegion::Assign(aRegion);
  else
    Build([&] { GDIPCheck(GdipGetClip(AOwner->GetHandle(), RegionHandle())); });
}

// Creates the native region first so Shape can fill it through RegionHandle.
void TKxGPRegion::Build(const std::function<void()>& Shape) {
  GetHandle();
  try {
    Shape();
  } catch (...) {
    TKxGPRegion::ReleaseHandle();  // no destructor of this class runs for a failed constructor
    throw;
  }
}

TKxGPRegion::TKxGPRegion(TKxGPCanvas* AOwner, HRGN aRegion) : TKxGPGraphicsObject(AOwner) {
  CheckOwner();
  TKxGPRegion::Assign(aRegion);
}

TKxGPRegion::~TKxGPRegion() { ReleaseHandle(); }

void TKxGPRegion::CheckOwner() {
  // Used by each constructor and by OwnerGraphics; the message names the concrete class.
  if (!GetOwner()) throw EGDIPException(Format(Vcl::SNoOwner, {ClassName()}));
}

// The graphics for queries whose answer depends on the canvas, such as bounds and visibility.
GpGraphics* TKxGPRegion::OwnerGraphics() {
  CheckOwner();
  return GetOwner()->GetHandle();
}

void* TKxGPRegion::GetHandle() {
  // Lazily creates a new GDI+ region, which GDI+ makes infinite, the first time a handle is
  // needed.
  if (!FHandle) {
    GpRegion* region = nullptr;
    GDIPCheck(GdipCreateRegion(&region));
    FHandle = region;
  }
  return FHandle;
}

void TKxGPRegion::ReleaseHandle() {
  if (FHandle) GdipDeleteRegion(static_cast<GpRegion*>(FHandle));
  TKxGPGraphicsObject::ReleaseHandle();
}

void TKxGPRegion::TakeRegion(GpRegion* aRegion) {
  // Drops the current native region and adopts aRegion, which this object then owns; callers
  // create the new one before calling.
  ReleaseHandle();
  FHandle = aRegion;
}

void TKxGPRegion::Assign(TPersistent* Source) {
  if (auto* region = dynamic_cast<TKxGPRegion*>(Source)) {
    // Self-assignment returns early, without a Changed event.
    if (region == this) return;
    // A copy of the source's region (for a clip view, of its clip).
    TKxGPRegion* copy = region->Clone();
    // Takes the clone's handle and nulls it, so freeing the clone leaves the native region alive
    // for this object.
    auto* native = static_cast<GpRegion*>(std::exchange(copy->FHandle, nullptr));
    Free(copy);
    // The old region is released only after the copy succeeded, so a failed clone leaves this
    // region as it was.
    TakeRegion(native);
    Changed();
  } else {
    TKxGPGraphicsObject::Assign(Source);
  }
}

void TKxGPRegion::Assign(GpRegion* aRegion) {
  GpRegion* copy = nullptr;
  // Clones before releasing, so a failed clone keeps the current region, and even this object's
  // own handle is copied before it is deleted.
  GDIPCheck(GdipCloneRegion(aRegion, &copy));
  TakeRegion(copy);
  Changed();
}

void TKxGPRegion::Assign(HRGN aRegion) {
  GpRegion* region = nullptr;
  // A new GDI+ region built from the GDI handle; aRegion itself stays the caller's.
  GDIPCheck(GdipCreateRegionHrgn(aRegion, &region));
  TakeRegion(region);
  Changed();
}

TKxGPRegion* TKxGPRegion::Clone() {
  // Always a plain TKxGPRegion, whatever the dynamic type; if cloning the native region fails the
  // half-built copy is freed before rethrowing.
  auto* copy = New<TKxGPRegion>(GetOwner(), TUnchecked{});
  try {
    GpRegion* native = nullptr;
    GDIPCheck(GdipCloneRegion(RegionHandle(), &native));
    copy->FHandle = native;
  } catch (...) {
    Free(copy);
    throw;
  }
  return copy;
}

void TKxGPRegion::Clear() {
  // Empties the region, the opposite of MakeInfinite, which makes it cover the whole plane.
  GDIPCheck(GdipSetEmpty(RegionHandle()));
  Changed();
}

void TKxGPRegion::MakeInfinite() {
  GDIPCheck(GdipSetInfinite(RegionHandle()));
  Changed();
}

void TKxGPRegion::Combine(const TRect& aRect, TKxGPRegionCombineMode Mode) {
  const GpRect r = ToGpRect(aRect);
  GDIPCheck(GdipCombineRegionRectI(RegionHandle(), &r, ModeOf(Mode)));
  Changed();
}

void TKxGPRegion::Combine(const TRectF& aRect, TKxGPRegionCombineMode Mode) {
  const GpRectF r = GPRectF(aRect);
  GDIPCheck(GdipCombineRegionRect(RegionHandle(), &r, ModeOf(Mode)));
  Changed();
}

void TKxGPRegion::Combine(TKxGPPath* aPath, TKxGPRegionCombineMode Mode) {
  GDIPCheck(GdipCombineRegionPath(RegionHandle(), static_cast<GpPath*>(aPath->GetHandle()), ModeOf(Mode)));
  Changed();
}

void TKxGPRegion::Combine(TKxGPRegion* aRegion, TKxGPRegionCombineMode Mode) {
  // A clip view has no native region: combine with a copy of its clip.
  TKxGPRegion* operand = aRegion->GetHandle() ? nullptr : aRegion->Clone();
  GpRegion* native = operand ? operand->RegionHandle() : aRegion->RegionHandle();
  // The status is kept rather than checked at once so the temporary copy is freed even when GDI+
  // fails.
  const GpStatus status = GdipCombineRegionRegion(RegionHandle(), native, ModeOf(Mode));
  Free(operand);
  GDIPCheck(status);
  Changed();
}

void TKxGPRegion::Translate(int32_t DX, int32_t DY) {
  GDIPCheck(GdipTranslateRegionI(RegionHandle(), DX, DY));
  Changed();
}

void TKxGPRegion::Translate(float DX, float DY) {
  GDIPCheck(GdipTranslateRegion(RegionHandle(), DX, DY));
  Changed();
}

void TKxGPRegion::ApplyMatrix(const TMatrix& aMatrix) {
  // The native matrix lives only for this call.
  TScopedMatrix m(aMatrix);
  GDIPCheck(GdipTransformRegion(RegionHandle(), m.Get()));
  Changed();
}

TRectF TKxGPRegion::GetBounds() {
  GpRectF r{};
  // Bounds are measured through the owner's graphics, so an owner is required here.
  GDIPCheck(GdipGetRegionBounds(RegionHandle(), OwnerGraphics(), &r));
  return EdgesOf(r);
}

bool TKxGPRegion::IsEmpty() {
  return AskBool([&](BOOL* result) { return GdipIsEmptyRegion(RegionHandle(), OwnerGraphics(), result); });
}

bool TKxGPRegion::IsInfinite() {
  return AskBool([&](BOOL* result) { return GdipIsInfiniteRegion(RegionHandle(), OwnerGraphics(), result); });
}

bool TKxGPRegion::IsVisible(const TPoint& aPoint) {
  return AskBool([&](BOOL* result) {
    return GdipIsVisibleRegionPointI(RegionHandle(), aPoint.X, aPoint.Y, OwnerGraphics(), result);
  });
}

bool TKxGPRegion::IsVisible(const TPointF& aPoint) {
  return AskBool([&](BOOL* result) {
    return GdipIsVisibleRegionPoint(RegionHandle(), aPoint.X, aPoint.Y, OwnerGraphics(), result);
  });
}

bool TKxGPRegion::IsVisible(const TRect& aRect) {
  // Width and height come from the edges: (0, 0, 10, 5) is tested as a 10 by 5 rectangle at the
  // origin.
  return AskBool([&](BOOL* result) {
    return GdipIsVisibleRegionRectI(RegionHandle(), aRect.Left, aRect.Top, aRect.Width(), aRect.Height(),
                                    OwnerGraphics(), result);
  });
}

bool TKxGPRegion::IsVisible(const TRectF& aRect) {
  return AskBool([&](BOOL* result) {
    return GdipIsVisibleRegionRect(RegionHandle(), aRect.Left, aRect.Top, aRect.Width(), aRect.Height(),
                                   OwnerGraphics(), result);
  });
}

HRGN TKxGPRegion::GetHRGN() {
  HRGN handle = nullptr;
  // GDI+ creates a new HRGN which the caller must delete; this object keeps no reference to it.
  GDIPCheck(GdipGetRegionHRgn(RegionHandle(), OwnerGraphics(), &handle));
  return handle;
}

std::vector<uint8_t> TKxGPRegion::GetData() {
  UINT size = 0;
  // Two calls: first the byte size, then a buffer of exactly that size is filled; a failure in
  // either raises before any data is returned.
  GDIPCheck(GdipGetRegionDataSize(RegionHandle(), &size));
  std::vector<uint8_t> data(size);
  UINT filled = 0;
  GDIPCheck(GdipGetRegionData(RegionHandle(), data.data(), size, &filled));
  return data;
}

TKxGPRegionScans TKxGPRegion::GetRegionScans() {
  CheckOwner();
  // Scans are taken under the owner canvas's current world transform.
  TScopedMatrix m(GetOwner()->GetMatrix());
  UINT count = 0;
  GDIPCheck(GdipGetRegionScansCount(RegionHandle(), &count, m.Get()));
  std::vector<GpRectF> rects(count);
  // Starts at the buffer's capacity and afterwards holds the count GDI+ reports.
  INT filled = INT(count);
  GDIPCheck(GdipGetRegionScans(RegionHandle(), rects.data(), &filled, m.Get()));
  TKxGPRegionScans scans;
  scans.reserve(std::size_t(filled));
  // Bounded by both counts so a reported count larger than the buffer never reads past it.
  for (INT i = 0; i < filled && i < INT(count); ++i) scans.push_back(EdgesOf(rects[std::size_t(i)]));
  return scans;
}

bool TKxGPRegion::Equals(TObject* Obj) {
  auto* other = dynamic_cast<TKxGPRegion*>(Obj);
  // Non-regions fall back to the base comparison; regions are compared by shape through GDI+, not
  // by identity.
  if (!other) return TKxGPGraphicsObject::Equals(Obj);
  GpGraphics* graphics = OwnerGraphics();
  // An operand without a native handle is compared through a clone; the status is checked after
  // the clone is freed.
  TKxGPRegion* operand = other->GetHandle() ? nullptr : other->Clone();
  BOOL result = 0;
  const GpStatus status =
      GdipIsEqualRegion(RegionHandle(), operand ? operand->RegionHandle() : other->RegionHandle(), graphics, &result);
  Free(operand);
  GDIPCheck(status);
  return result != 0;
}

// ---------------------------------------------------------------------------
// TKxGPCanvasRegion

namespace {

// GdipSetClipGraphics copies the clip held by this graphics.
GpGraphics* ClipOf(TKxGPCanvas* canvas) { return canvas->GetHandle(); }

// A plain region holding a copy of the canvas's clip, for the queries the
// clip itself cannot answer.
struct TClipCopy {
  // The null GpRegion* selects the constructor that copies the canvas's current clip.
  explicit TClipCopy(TKxGPCanvas* canvas) : Region(New<TKxGPRegion>(canvas, static_cast<GpRegion*>(nullptr))) {}
  // Freed at scope exit, even when the query raises.
  ~TClipCopy() { Free(Region); }
  TClipCopy(const TClipCopy&) = delete;
  TClipCopy& operator=(const TClipCopy&) = delete;
  TKxGPRegion* Region;
};

}  // namespace

// Built without creating a native region; its edits go straight to the owner's clip.
TKxGPCanvasRegion::TKxGPCanvasRegion(TKxGPCanvas* AOwner) : TKxGPRegion(AOwner, TUnchecked{}) { CheckOwner(); }

void TKxGPCanvasRegion::Assign(TPersistent* Source) {
  if (auto* clip = dynamic_cast<TKxGPCanvasRegion*>(Source)) {
    // Another canvas's clip is read from that canvas's graphics, so its owner is checked first.
    clip->CheckOwner();
    GDIPCheck(
        GdipSetClipGraphics(OwnerGraphics(), ClipOf(clip->GetOwner()), ModeOf(TKxGPRegionCombineMode::cmReplace)));
  } else if (auto* region = dynamic_cast<TKxGPRegion*>(Source)) {
    // GDI+ copies the region into the clip, so the source keeps its own region.
    GDIPCheck(GdipSetClipRegion(OwnerGraphics(), region->RegionHandle(), ModeOf(TKxGPRegionCombineMode::cmReplace)));
  } else {
    TKxGPRegion::Assign(Source);
  }
}

void TKxGPCanvasRegion::Assign(GpRegion* aRegion) {
  GDIPCheck(GdipSetClipRegion(OwnerGraphics(), aRegion, ModeOf(TKxGPRegionCombineMode::cmReplace)));
}

void TKxGPCanvasRegion::Assign(HRGN aRegion) {
  GDIPCheck(GdipSetClipHrgn(OwnerGraphics(), aRegion, ModeOf(TKxGPRegionCombineMode::cmReplace)));
}

TKxGPRegion* TKxGPCanvasRegion::Clone() {
  // A plain region holding a copy of the current clip, which the caller frees.
  CheckOwner();
  return New<TKxGPRegion>(GetOwner(), static_cast<GpRegion*>(nullptr));
}

// Resetting the clip leaves the canvas unclipped, so the clip becomes infinite rather than empty.
void TKxGPCanvasRegion::Clear() { GDIPCheck(GdipResetClip(OwnerGraphics())); }

// Always raises EInvalidOperation.
void TKxGPCanvasRegion::MakeInfinite() { throw EInvalidOperation(Vcl::SInvalidCanvasOperation); }

void TKxGPCanvasRegion::Combine(const TRect& aRect, TKxGPRegionCombineMode Mode) {
  GDIPCheck(GdipSetClipRectI(OwnerGraphics(), aRect.Left, aRect.Top, aRect.Width(), aRect.Height(), ModeOf(Mode)));
}

void TKxGPCanvasRegion::Combine(const TRectF& aRect, TKxGPRegionCombineMode Mode) {
  GDIPCheck(GdipSetClipRect(OwnerGraphics(), aRect.Left, aRect.Top, aRect.Width(), aRect.Height(), ModeOf(Mode)));
}

void TKxGPCanvasRegion::Combine(TKxGPPath* aPath, TKxGPRegionCombineMode Mode) {
  GDIPCheck(GdipSetClipPath(OwnerGraphics(), static_cast<GpPath*>(aPath->GetHandle()), ModeOf(Mode)));
}

void TKxGPCanvasRegion::Combine(TKxGPRegion* aRegion, TKxGPRegionCombineMode Mode) {
  GpGraphics* graphics = OwnerGraphics();
  // Operands without a native handle are copied first; the status is checked only after the copy
  // is freed.
  TKxGPRegion* operand = aRegion->GetHandle() ? nullptr : aRegion->Clone();
  const GpStatus status =
      GdipSetClipRegion(graphics, operand ? operand->RegionHandle() : aRegion->RegionHandle(), ModeOf(Mode));
  Free(operand);
  GDIPCheck(status);
}

void TKxGPCanvasRegion::Translate(int32_t DX, int32_t DY) { GDIPCheck(GdipTranslateClipI(OwnerGraphics(), DX, DY)); }

void TKxGPCanvasRegion::Translate(float DX, float DY) { GDIPCheck(GdipTranslateClip(OwnerGraphics(), DX, DY)); }

// GDI+ gives the clip's bounds in the canvas's world coordinates.
TRectF TKxGPCanvasRegion::GetBounds() {
  GpRectF r{};
  GDIPCheck(GdipGetClipBounds(OwnerGraphics(), &r));
  return EdgesOf(r);
}

bool TKxGPCanvasRegion::IsEmpty() {
  return AskBool([&](BOOL* result) { return GdipIsClipEmpty(OwnerGraphics(), result); });
}

bool TKxGPCanvasRegion::IsVisible(const TPoint& aPoint) {
  // Tests against the canvas's visible clip through its graphics rather than through a region.
  return AskBool([&](BOOL* result) { return GdipIsVisiblePointI(OwnerGraphics(), aPoint.X, aPoint.Y, result); });
}

bool TKxGPCanvasRegion::IsVisible(const TPointF& aPoint) {
  return AskBool([&](BOOL* result) { return GdipIsVisiblePoint(OwnerGraphics(), aPoint.X, aPoint.Y, result); });
}

bool TKxGPCanvasRegion::IsVisible(const TRect& aRect) {
  return AskBool([&](BOOL* result) {
    return GdipIsVisibleRectI(OwnerGraphics(), aRect.Left, aRect.Top, aRect.Width(), aRect.Height(), result);
  });
}

bool TKxGPCanvasRegion::IsVisible(const TRectF& aRect) {
  return AskBool([&](BOOL* result) {
    return GdipIsVisibleRect(OwnerGraphics(), aRect.Left, aRect.Top, aRect.Width(), aRect.Height(), result);
  });
}

HRGN TKxGPCanvasRegion::GetHRGN() {
  CheckOwner();
  // Only a GpRegion can produce an HRGN, so the clip is copied first; the returned HRGN outlives
  // the freed copy.
  TClipCopy copy(GetOwner());
  return copy.Region->GetHRGN();
}

std::vector<uint8_t> TKxGPCanvasRegion::GetData() {
  CheckOwner();
  TClipCopy copy(GetOwner());
  return copy.Region->GetData();
}

TKxGPRegionScans TKxGPCanvasRegion::GetRegionScans() {
  CheckOwner();
  // The copy shares this canvas as owner, so its scans use the same world transform.
  TClipCopy copy(GetOwner());
  return copy.Region->GetRegionScans();
}

bool TKxGPCanvasRegion::Equals(TObject* Obj) {
  CheckOwner();
  // Compares a snapshot of the current clip with Obj.
  TClipCopy copy(GetOwner());
  return copy.Region->Equals(Obj);
}

}  // namespace Kx
