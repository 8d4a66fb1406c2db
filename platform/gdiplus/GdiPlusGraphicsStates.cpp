// Saved graphics states, kept by the binding.
//
// libgdiplus gives every graphics, on its first save, a stack of 512 zeroed
// states (about 1.3 MB), and a drawing typically opens a fresh graphics and
// saves it at once: most of that memory is cleared only to be freed again.
// The binding therefore keeps the saved states itself, in a side table keyed
// by graphics, and saves and restores through the getters and setters.
//
// A state holds what GDI+ saves: the world transform, the clip, and the
// rendering settings (smoothing, pixel offset, compositing mode and quality,
// interpolation, text rendering hint and contrast, rendering origin, page unit
// and page scale). Restoring a state gives all of them back and discards that
// state and every state saved after it, whatever order the caller restores
// in. A token that was handed out but is discarded already changes nothing
// and answers Ok (libgdiplus answers Ok as well, but brings the discarded
// state back); one never handed out for the graphics (0 included) answers
// InvalidParameter, as in libgdiplus.
//
// The clip is kept as libgdiplus gives it, in world coordinates, and set back
// in world coordinates under the restored transform, which places it where it
// was on the device; an infinite clip is kept as nothing and comes back by
// resetting the clip.
//
// Nothing of the clip is touched by a restore when no call that may move the
// clip (setting or resetting it, the world transform or the page mapping, on
// any graphics) was made since the save and the transform is the saved one:
// the clip is then where it was saved.
//
// A graphics holds at most 512 saved states, as in libgdiplus: the save after
// them answers OutOfMemory. The table is guarded for use from several
// threads; a graphics itself, as in GDI+, is used by one thread at a time.
// GdipDeleteGraphics drops the graphics' states before another graphics can
// take its address.

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdiplus/GdiPlusDispatch.h"
#include "platform/gdiplus/GdiPlusFigures.h"

namespace GdiPlus {

namespace {
// Counted over every graphics: a per-graphics count would need the table's
// lock on every call that moves a clip.
std::atomic<unsigned long long> gClipMoves{0};
}  // namespace

void Detail::NoteClipMayMove() { gClipMoves.fetch_add(1, std::memory_order_relaxed); }

unsigned long long Detail::ClipMoves() { return gClipMoves.load(std::memory_order_relaxed); }

}  // namespace GdiPlus

namespace GdiPlus::Adapted {

using Detail::CallChecked;
using Detail::Table;

namespace {

constexpr size_t kMaxSavedStates = 512;

struct TDeleteRegion {
  void operator()(GpRegion* region) const { CallChecked(Table().GdipDeleteRegion, region); }
};
struct TDeleteMatrix {
  void operator()(GpMatrix* matrix) const { CallChecked(Table().GdipDeleteMatrix, matrix); }
};
using TRegionPtr = std::unique_ptr<GpRegion, TDeleteRegion>;
using TMatrixPtr = std::unique_ptr<GpMatrix, TDeleteMatrix>;

struct TSavedState {
  GraphicsState Token = 0;
  unsigned long long ClipMoves = 0;  // Detail::ClipMoves() when saved
  REAL Transform[6] = {};
  TRegionPtr Clip;  // null: the clip was infinite
  INT Smoothing = 0;
  INT PixelOffset = 0;
  INT CompositingMode = 0;
  INT CompositingQuality = 0;
  INT Interpolation = 0;
  INT TextRendering = 0;
  UINT TextContrast = 0;
  INT OriginX = 0;
  INT OriginY = 0;
  INT PageUnit = 0;
  REAL PageScale = 1;
};

// The saved states of one graphics, oldest first.
class TGraphicsStates {
public:
  GpStatus Save(GpGraphics* graphics, GraphicsState* token);
  GpStatus Restore(GpGraphics* graphics, GraphicsState token);

private:
  GpStatus Capture(GpGraphics* graphics, TSavedState& state);
  GpStatus Apply(GpGraphics* graphics, const TSavedState& state);
  GpStatus Scratch(GpMatrix*& matrix);
  GraphicsState NextToken();
  bool WasHandedOut(GraphicsState token) const { return token != 0 && (FWrapped || token <= FLastToken); }

  std::vector<TSavedState> FStates;
  TMatrixPtr FMatrix;     // carries the transform to and from libgdiplus
  TRegionPtr FSpareClip;  // a region kept for the next save, so an infinite clip costs no allocation
  GraphicsState FLastToken = 0;
  bool FWrapped = false;
};

GpStatus TGraphicsStates::Scratch(GpMatrix*& matrix) {
  if (!FMatrix) {
    GpMatrix* created = nullptr;
    const GpStatus status = CallChecked(Table().GdipCreateMatrix, &created);
    if (status != Ok) return status;
    FMatrix.reset(created);
  }
  matrix = FMatrix.get();
  return Ok;
}

GraphicsState TGraphicsStates::NextToken() {
  if (FLastToken == UINT_MAX) {
    FLastToken = 0;
    FWrapped = true;
  }
  return ++FLastToken;
}

GpStatus TGraphicsStates::Capture(GpGraphics* graphics, TSavedState& state) {
  const Detail::TDispatchTable& t = Table();
  GpStatus status = CallChecked(t.GdipGetSmoothingMode, graphics, &state.Smoothing);
  if (status == Ok) status = CallChecked(t.GdipGetPixelOffsetMode, graphics, &state.PixelOffset);
  if (status == Ok) status = CallChecked(t.GdipGetCompositingMode, graphics, &state.CompositingMode);
  if (status == Ok) status = CallChecked(t.GdipGetCompositingQuality, graphics, &state.CompositingQuality);
  if (status == Ok) status = CallChecked(t.GdipGetInterpolationMode, graphics, &state.Interpolation);
  if (status == Ok) status = CallChecked(t.GdipGetTextRenderingHint, graphics, &state.TextRendering);
  if (status == Ok) status = CallChecked(t.GdipGetTextContrast, graphics, &state.TextContrast);
  if (status == Ok) status = CallChecked(t.GdipGetRenderingOrigin, graphics, &state.OriginX, &state.OriginY);
  if (status == Ok) status = CallChecked(t.GdipGetPageUnit, graphics, &state.PageUnit);
  if (status == Ok) status = CallChecked(t.GdipGetPageScale, graphics, &state.PageScale);
  GpMatrix* matrix = nullptr;
  if (status == Ok) status = Scratch(matrix);
  if (status == Ok) status = CallChecked(t.GdipGetWorldTransform, graphics, matrix);
  if (status == Ok) status = CallChecked(t.GdipGetMatrixElements, matrix, state.Transform);
  if (status != Ok) return status;

  state.ClipMoves = Detail::ClipMoves();
  TRegionPtr clip = std::move(FSpareClip);
  if (!clip) {
    GpRegion* created = nullptr;
    status = CallChecked(t.GdipCreateRegion, &created);
    if (status != Ok) return status;
    clip.reset(created);
  }
  status = CallChecked(t.GdipGetClip, graphics, clip.get());
  BOOL infinite = 0;
  if (status == Ok) status = CallChecked(t.GdipIsInfiniteRegion, clip.get(), graphics, &infinite);
  if (status != Ok || infinite) {
    FSpareClip = std::move(clip);
    return status;
  }
  state.Clip = std::move(clip);
  return Ok;
}

GpStatus TGraphicsStates::Save(GpGraphics* graphics, GraphicsState* token) {
  if (FStates.size() >= kMaxSavedStates) return OutOfMemory;
  TSavedState state;
  const GpStatus status = Capture(graphics, state);
  if (status != Ok) return status;
  state.Token = NextToken();
  *token = state.Token;
  if (FStates.empty()) FStates.reserve(8);  // drawings rarely nest deeper
  FStates.push_back(std::move(state));
  return Ok;
}

// Sets a setting back through set when get reads another value: a value
// libgdiplus handed out but refuses to take (the world page unit of a
// metafile's graphics) then never fails a restore.
template <typename T, typename V>
GpStatus PutBack(GpGraphics* graphics, GpStatus (*get)(GpGraphics*, T*), GpStatus (*set)(GpGraphics*, V), T value) {
  T current{};
  if (CallChecked(get, graphics, &current) == Ok && current == value) return Ok;
  return CallChecked(set, graphics, static_cast<V>(value));
}

// Every part is set back even when one fails; the first failure answers.
GpStatus TGraphicsStates::Apply(GpGraphics* graphics, const TSavedState& state) {
  const Detail::TDispatchTable& t = Table();
  GpStatus result = Ok;
  auto note = [&](GpStatus status) {
    if (result == Ok) result = status;
  };
  note(PutBack(graphics, t.GdipGetSmoothingMode, t.GdipSetSmoothingMode, state.Smoothing));
  note(PutBack(graphics, t.GdipGetPixelOffsetMode, t.GdipSetPixelOffsetMode, state.PixelOffset));
  note(PutBack(graphics, t.GdipGetCompositingMode, t.GdipSetCompositingMode, state.CompositingMode));
  note(PutBack(graphics, t.GdipGetCompositingQuality, t.GdipSetCompositingQuality, state.CompositingQuality));
  note(PutBack(graphics, t.GdipGetInterpolationMode, t.GdipSetInterpolationMode, state.Interpolation));
  note(PutBack(graphics, t.GdipGetTextRenderingHint, t.GdipSetTextRenderingHint, state.TextRendering));
  note(PutBack(graphics, t.GdipGetTextContrast, t.GdipSetTextContrast, state.TextContrast));
  note(PutBack(graphics, t.GdipGetPageUnit, t.GdipSetPageUnit, state.PageUnit));
  note(PutBack(graphics, t.GdipGetPageScale, t.GdipSetPageScale, state.PageScale));
  INT originX = 0;
  INT originY = 0;
  if (CallChecked(t.GdipGetRenderingOrigin, graphics, &originX, &originY) != Ok || originX != state.OriginX ||
      originY != state.OriginY)
    note(CallChecked(t.GdipSetRenderingOrigin, graphics, state.OriginX, state.OriginY));
  GpMatrix* matrix = nullptr;
  GpStatus status = Scratch(matrix);
  const REAL* m = state.Transform;
  // A transform that did not change is not set again (libgdiplus would
  // recompute its drawing state for it).
  REAL current[6] = {};
  const bool unchanged = status == Ok && CallChecked(t.GdipGetWorldTransform, graphics, matrix) == Ok &&
                         CallChecked(t.GdipGetMatrixElements, matrix, current) == Ok &&
                         std::equal(current, current + 6, m);
  // Nothing moved the clip since the save: it stands where it was saved.
  if (unchanged && state.ClipMoves == Detail::ClipMoves()) return result;
  // The clip goes first, so that the transform does not place the old clip
  // again only for it to be replaced.
  note(CallChecked(t.GdipResetClip, graphics));
  Detail::NoteClipMayMove();
  if (!unchanged) {
    if (status == Ok) status = CallChecked(t.GdipSetMatrixElements, matrix, m[0], m[1], m[2], m[3], m[4], m[5]);
    // Every saved transform was accepted by libgdiplus once, so it is set as it is.
    if (status == Ok) status = CallChecked(t.GdipSetWorldTransform, graphics, matrix);
  }
  note(status);
  if (state.Clip) {
    // A reset clip is read in world coordinates until the transform changes
    // again, so the saved clip is taken as it is, neither copied nor
    // transformed (libgdiplus loses memory transforming some combined clips).
    note(CallChecked(t.GdipResetClip, graphics));
    note(CallChecked(t.GdipSetClipRegion, graphics, state.Clip.get(), CombineModeReplace));
  }
  // Counted once more when done, so that a state saved while this restore
  // moved the clip is not taken for unmoved.
  Detail::NoteClipMayMove();
  return result;
}

GpStatus TGraphicsStates::Restore(GpGraphics* graphics, GraphicsState token) {
  size_t index = FStates.size();
  while (index > 0 && FStates[index - 1].Token != token) --index;
  if (index == 0) return WasHandedOut(token) ? Ok : InvalidParameter;
  const GpStatus status = Apply(graphics, FStates[index - 1]);
  // Discarded whether or not every part came back.
  while (FStates.size() >= index) {
    if (!FSpareClip && FStates.back().Clip) FSpareClip = std::move(FStates.back().Clip);
    FStates.pop_back();
  }
  return status;
}

// The states of every graphics that has saved one, by graphics.
class TStatesTable {
public:
  // The graphics' states, made when it has none.
  TGraphicsStates& Of(GpGraphics* graphics) {
    std::lock_guard lock(FMutex);
    std::unique_ptr<TGraphicsStates>& entry = FStates[graphics];
    if (!entry) entry = std::make_unique<TGraphicsStates>();
    return *entry;
  }

  // The graphics' states, or null when it never saved one.
  TGraphicsStates* Find(GpGraphics* graphics) {
    std::lock_guard lock(FMutex);
    auto found = FStates.find(graphics);
    return found == FStates.end() ? nullptr : found->second.get();
  }

  // Deletes the graphics and, when that succeeds, its states. The lock is held
  // across the deletion, so that a graphics created at the same address meets
  // no states of this one.
  GpStatus Delete(GpGraphics* graphics) {
    std::unique_ptr<TGraphicsStates> dropped;  // freed once the lock is released
    std::lock_guard lock(FMutex);
    const GpStatus status = CallChecked(Table().GdipDeleteGraphics, graphics);
    if (status == Ok) {
      auto found = FStates.find(graphics);
      if (found != FStates.end()) {
        dropped = std::move(found->second);
        FStates.erase(found);
      }
    }
    return status;
  }

private:
  std::mutex FMutex;
  std::unordered_map<GpGraphics*, std::unique_ptr<TGraphicsStates>> FStates;
};

// Never destroyed: GDI+ may be called while static objects are destroyed.
TStatesTable& States() {
  static auto* table = new TStatesTable;
  return *table;
}

}  // namespace

// The calls that may move a clip, passed through once counted.
#define KX_MOVES_CLIP(Name, Params, Args)                      \
  GpStatus Name Params {                                       \
    Detail::NoteClipMayMove();                                 \
    return CallChecked(Table().Name, KX_MOVES_CLIP_ARGS Args); \
  }
#define KX_MOVES_CLIP_ARGS(...) __VA_ARGS__
KX_MOVES_CLIP(GdipSetPageScale, (GpGraphics * graphics, REAL scale), (graphics, scale))
KX_MOVES_CLIP(GdipSetPageUnit, (GpGraphics * graphics, INT unit), (graphics, unit))
KX_MOVES_CLIP(GdipResetWorldTransform, (GpGraphics * graphics), (graphics))
KX_MOVES_CLIP(GdipMultiplyWorldTransform, (GpGraphics * graphics, const GpMatrix* matrix, INT order),
              (graphics, matrix, order))
KX_MOVES_CLIP(GdipTranslateWorldTransform, (GpGraphics * graphics, REAL dx, REAL dy, INT order),
              (graphics, dx, dy, order))
KX_MOVES_CLIP(GdipScaleWorldTransform, (GpGraphics * graphics, REAL sx, REAL sy, INT order), (graphics, sx, sy, order))
KX_MOVES_CLIP(GdipRotateWorldTransform, (GpGraphics * graphics, REAL angle, INT order), (graphics, angle, order))
KX_MOVES_CLIP(GdipResetClip, (GpGraphics * graphics), (graphics))
KX_MOVES_CLIP(GdipTranslateClip, (GpGraphics * graphics, REAL dx, REAL dy), (graphics, dx, dy))
KX_MOVES_CLIP(GdipTranslateClipI, (GpGraphics * graphics, INT dx, INT dy), (graphics, dx, dy))
#undef KX_MOVES_CLIP
#undef KX_MOVES_CLIP_ARGS

namespace {

struct TDeletePath {
  void operator()(GpPath* path) const { CallChecked(Table().GdipDeletePath, path); }
};
using TPathPtr = std::unique_ptr<GpPath, TDeletePath>;

// A copy of path cut to the visible part of graphics (with a margin), or
// null when the path lies within it already.
GpStatus PathWithinReach(GpGraphics* graphics, GpPath* path, TPathPtr& within) {
  GpRectF bounds{};
  GpStatus status = Adapted::GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr);
  // The visible part of the device in world coordinates: an intersection
  // leaves nothing of the path beyond it.
  GpRectF reach{};
  if (status == Ok) status = CallChecked(Table().GdipGetVisibleClipBounds, graphics, &reach);
  if (status != Ok) return status;
  const REAL margin = std::max(reach.Width, reach.Height) / 8 + 2;
  reach = {reach.X - margin, reach.Y - margin, reach.Width + 2 * margin, reach.Height + 2 * margin};
  if (bounds.X >= reach.X && bounds.Y >= reach.Y && bounds.X + bounds.Width <= reach.X + reach.Width &&
      bounds.Y + bounds.Height <= reach.Y + reach.Height)
    return Ok;
  INT fillMode = FillModeAlternate;
  std::vector<TFigure> figures;
  status = CallChecked(Table().GdipGetPathFillMode, path, &fillMode);
  if (status == Ok) status = ReadFlattenedFigures(path, nullptr, kDefaultFlatness, figures);
  if (status != Ok) return status;
  std::vector<TPolyline> rings;
  for (TFigure& figure : figures)
    if (TPolyline ring = CutToRect(std::move(figure.Points), reach); ring.size() > 2) rings.push_back(std::move(ring));
  GpPath* native = nullptr;
  status = CallChecked(Table().GdipCreatePath, fillMode, &native);
  if (status != Ok) return status;
  within.reset(native);
  return RebuildPath(within.get(), rings, fillMode);
}

}  // namespace

// A clip path intersected with the clip that reaches far beyond the visible
// part of the device is cut to that part first: libgdiplus combines a path
// with a turned clip through a bitmap of the path's extent, refuses one that
// large and then writes through a null pointer. The intersection keeps
// nothing beyond the visible part, so the clip comes out the same.
GpStatus GdipSetClipPath(GpGraphics* graphics, GpPath* path, INT combineMode) {
  Detail::NoteClipMayMove();
  if (graphics && path && combineMode == CombineModeIntersect && Table().Started) {
    TPathPtr within;
    if (PathWithinReach(graphics, path, within) == Ok && within)
      return SetClipPathWithin(graphics, within.get(), combineMode);
  }
  return SetClipPathWithin(graphics, path, combineMode);
}

GpStatus GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state) {
  if (!graphics || !state) return InvalidParameter;
  if (!Table().Started) return GdiplusNotInitialized;
  return States().Of(graphics).Save(graphics, state);
}

GpStatus GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state) {
  if (!graphics) return InvalidParameter;
  if (!Table().Started) return GdiplusNotInitialized;
  TGraphicsStates* states = States().Find(graphics);
  if (!states) return InvalidParameter;
  return states->Restore(graphics, state);
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) { return States().Delete(graphics); }

}  // namespace GdiPlus::Adapted
