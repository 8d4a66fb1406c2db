// What only the VCL helper package has: the path model's storage, and the
// helpers on integer points and rectangles and on the VCL colour.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "common/KxGraphics/KxGraphics.Internal.h"
#include "common/KxVclCommon/KxGraphics.h"
#include "platform/rtl/System.Generics.h"

using namespace System;

namespace Kx {

// ---------------------------------------------------------------------------
// TKxCustomPathData

namespace {

constexpr std::size_t BytesPerPoint = sizeof(TPointF) + sizeof(TKxPathPointKind);

TPointF* NewBlock(int32_t Capacity) {
  return static_cast<TPointF*>(::operator new(std::size_t(Capacity) * BytesPerPoint));
}

void FreeBlock(TPointF* Block) { ::operator delete(Block); }

// Copies Count points and their kinds from a block of capacity FromCapacity
// to one of capacity ToCapacity.
void CopyBlock(const TPointF* From, int32_t FromCapacity, TPointF* To, int32_t ToCapacity, int32_t Count) {
  if (Count == 0) return;
  std::memcpy(To, From, std::size_t(Count) * sizeof(TPointF));
  std::memcpy(To + ToCapacity, From + FromCapacity, std::size_t(Count) * sizeof(TKxPathPointKind));
}

// The block in which a thread's refills gather their points: the largest
// block a refill used, up to MostKeptPoints; a larger one goes back to the
// heap when its refill ends.
constexpr int32_t MostKeptPoints = 8192;
struct TRefillBlock {
  TPointF* Points = nullptr;
  int32_t Capacity = 0;
  ~TRefillBlock() { FreeBlock(Points); }
};
thread_local TRefillBlock RefillBlock;

// The thread's block, reached once per use: every mention of a thread-local
// variable in a shared library may cost a call.
[[gnu::noinline]] TRefillBlock& ThreadRefillBlock() { return RefillBlock; }

}  // namespace

TKxCustomPathData::~TKxCustomPathData() { FreeBlock(FPoints); }

void TKxCustomPathData::Grow(int64_t Count) {
  if (Count > INT32_MAX) throw EOutOfMemory(SOutOfMemory);
  const int64_t capacity = std::max<int64_t>({Count, int64_t(FCapacity) * 2, 8});
  Reallocate(int32_t(std::min<int64_t>(capacity, INT32_MAX)));
}

void TKxCustomPathData::StoreLinesTo(const TPointF* P, int32_t Count) {
  if (Count <= 0) return;
  if (FCapacity - FCount < Count) Grow(int64_t(FCount) + Count);
  std::memcpy(FPoints + FCount, P, std::size_t(Count) * sizeof(TPointF));
  std::memset(Kinds() + FCount, int(TKxPathPointKind::kpkLineTo), std::size_t(Count));
  FCount += Count;
}

void TKxCustomPathData::Reallocate(int32_t Capacity) {
  TPointF* block = NewBlock(Capacity);
  CopyBlock(FPoints, FCapacity, block, Capacity, FCount);
  FreeBlock(FPoints);
  FPoints = block;
  FCapacity = Capacity;
}

// The refill fills the larger of the path's own block and the thread's;
// when that is the thread's, the two trade places, and the path's waits as
// the thread's until the end, when the larger of the two stays with the
// thread. Every block has one owner at any time, so a refill left by an
// exception leaves a path that holds what was appended and a thread block
// to go on with.
void TKxCustomPathData::StoreBeginRefill() {
  StoreClear();
  TRefillBlock& refill = ThreadRefillBlock();
  if (refill.Capacity <= FCapacity) return;
  std::swap(FPoints, refill.Points);
  std::swap(FCapacity, refill.Capacity);
}

void TKxCustomPathData::StoreEndRefill() {
  if (FCount == FCapacity) return;  // filled exactly, as when the same data is read again
  TRefillBlock& refill = ThreadRefillBlock();
  TPointF* exact = nullptr;
  if (FCount > 0) {
    if (refill.Capacity == FCount) {  // the block the refill left unused fits exactly
      exact = std::exchange(refill.Points, nullptr);
      refill.Capacity = 0;
    } else {
      exact = NewBlock(FCount);
    }
    CopyBlock(FPoints, FCapacity, exact, FCount, FCount);
  }
  TPointF* spare = std::exchange(FPoints, exact);
  int32_t spareCapacity = std::exchange(FCapacity, FCount);
  // The thread keeps the larger of the two blocks that it may keep.
  auto keep = [](int32_t Capacity) { return Capacity <= MostKeptPoints; };
  if (keep(spareCapacity) && (!keep(refill.Capacity) || spareCapacity > refill.Capacity)) {
    std::swap(spare, refill.Points);
    std::swap(spareCapacity, refill.Capacity);
  }
  FreeBlock(spare);
  if (!keep(refill.Capacity)) {
    FreeBlock(std::exchange(refill.Points, nullptr));
    refill.Capacity = 0;
  }
}

// ---------------------------------------------------------------------------
// Integer points and rectangles, and the VCL colour

TPointF KxPoint(const TPoint& P) { return TPointF(P); }

TRectF KxRect(const TRect& R) { return TRectF(R); }

TRectF RectToKxRect(const TRect& R) { return TRectF(R); }

TRect KxRectToRect(const TRectF& R) {
  using Detail::ClampToInt32;
  return TRect(ClampToInt32(std::trunc(R.Left)), ClampToInt32(std::trunc(R.Top)), ClampToInt32(std::trunc(R.Right)),
               ClampToInt32(std::trunc(R.Bottom)));
}

TPoint CanvasPoint(const TPointF& P) { return TPoint(CanvasRound(P.X), CanvasRound(P.Y)); }

TRect CanvasRect(const TRectF& R) {
  return TRect(CanvasRound(R.Left), CanvasRound(R.Top), CanvasRound(R.Right), CanvasRound(R.Bottom));
}

String CanvasColorToString(Vcl::TColor Color) {
  if (Color == Vcl::clNone) return u"none";
  const Vcl::TColorRec c(Color);
  String text(u"#");
  for (uint8_t channel : {c.R, c.G, c.B}) text += IntToHex(channel, 2);
  return text;
}

}  // namespace Kx
