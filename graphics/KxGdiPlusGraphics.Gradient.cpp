/*
 * Keeps a gradient's colour stops in an owned collection and works out the colour at an offset or
 * at a point. A stop's change reaches the collection's Update or Notify, which pass it to the
 * gradient's Changed or Notify; the start and stop positions and the radial transform report
 * through PositionChanged. Every path ends in FOnChanged with the gradient as sender. Colour
 * lookup finds the neighbouring stops around an offset and mixes them channel by channel with the
 * free InterpolateColor.
 */
#include "graphics/KxGdiPlusGraphics.h"

#include "platform/rtl/System.Math.h"

namespace Kx {

using namespace System;

namespace {

// The smallest positive value of the platform's extended type, below which
// two stop offsets count as the same.
constexpr double OffsetEpsilon = 1E-40;

// The 8-bit channel at the given shift, e.g. shift 8 of 0xFF336699 gives 0x66.
int Channel(TKxGPColor C, int Shift) { return int((C >> Shift) & 0xFF); }

}  // namespace

// Mixes each of the four channels on its own, blue to alpha, and packs them back at the same
// shift.
TKxGPColor InterpolateColor(TKxGPColor Color1, TKxGPColor Color2, float T) {
  TKxGPColor result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int c1 = Channel(Color1, shift);
    const int c2 = Channel(Color2, shift);
    // Trunc goes toward zero, so mixing 0 to 255 at T 0.5 gives 127, but 255 to 0 at T 0.5 gives
    // 255 - 127 = 128.
    const int64_t mixed = c1 + Trunc(double(c2 - c1) * T);
    result |= TKxGPColor(mixed & 0xFF) << shift;
  }
  return result;
}

// ---------------------------------------------------------------------------
// TKxGPGradientPoint

void TKxGPGradientPoint::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TKxGPGradientPoint*>(Source)) {
    FColor = source->FColor;
    FOffset = source->FOffset;
    Changed(false);
    return;
  }
  inherited::Assign(Source);
}

void TKxGPGradientPoint::SetColor(TKxGPColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed(false);
}

void TKxGPGradientPoint::SetOffset(float Value) {
  if (Value == FOffset) return;  // a NaN never compares equal
  FOffset = Value;
  Changed(false);
}

// ---------------------------------------------------------------------------
// TKxGPGradientPoints

TKxGPGradientPoints::TKxGPGradientPoints(TKxGPGradient* Owner)
    : TOwnedCollection(Owner, TKxGPGradientPoint::StaticClass()) {}

TKxGPGradientPoint* TKxGPGradientPoints::Add() { return static_cast<TKxGPGradientPoint*>(TOwnedCollection::Add()); }

TKxGPGradientPoint* TKxGPGradientPoints::GetPoint(int Index) const {
  return static_cast<TKxGPGradientPoint*>(GetItem(Index));
}

TKxGPGradient* TKxGPGradientPoints::OwnerGradient() const { return static_cast<TKxGPGradient*>(GetOwner()); }

// Called once the collection has handled a stop's change; the gradient then reports itself
// changed.
void TKxGPGradientPoints::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  if (TKxGPGradient* gradient = OwnerGradient()) gradient->Changed(static_cast<TKxGPGradientPoint*>(Item));
}

// Adding, removing or deleting a stop also counts as a change of the gradient.
void TKxGPGradientPoints::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TOwnedCollection::Notify(Item, Action);
  if (TKxGPGradient* gradient = OwnerGradient()) gradient->Notify(static_cast<TKxGPGradientPoint*>(Item), Action);
}

// ---------------------------------------------------------------------------
// TKxGPGradient

TKxGPGradient::TKxGPGradient()
    : FPoints(New<TKxGPGradientPoints>(this)),
      FStartPosition(NewPosition({0, 0})),
      FStopPosition(NewPosition({0, 1})),
      FRadialTransform(New<TKxTransform>()) {
  // Transform changes go through the same handler as the positions, so all of them reach
  // FOnChanged.
  FRadialTransform->SetOnChange([this](TObject* Sender) { PositionChanged(Sender); });
  // A new gradient starts with two stops, opaque black at 0 and opaque white at 1.
  TKxGPGradientPoint* first = FPoints->Add();
  first->SetColor(0xFF000000u);
  first->SetOffset(0);
  TKxGPGradientPoint* second = FPoints->Add();
  second->SetColor(0xFFFFFFFFu);
  second->SetOffset(1);
}

TKxGPGradient::~TKxGPGradient() {
  // Cleared first so that no handler of the owner runs while the parts are torn down.
  FOnChanged = nullptr;
  FStartPosition.reset();
  FStopPosition.reset();
  FRadialTransform.reset();
  FPoints.reset();
  Free(FPath);
}

// The gradient holds the returned position, and the position's changes come back through
// PositionChanged.
System::TObjectPtr<TKxPosition> TKxGPGradient::NewPosition(const TPointF& P) {
  auto position = System::NewOwned<TKxPosition>(P);
  position->SetOnChange([this](TObject* Sender) { PositionChanged(Sender); });
  return position;
}

// Made only on first request, with no owner canvas, and freed in the destructor.
TKxGPPath* TKxGPGradient::NeedPath() {
  if (!FPath) FPath = New<TKxGPPath>(nullptr);
  return FPath;
}

void TKxGPGradient::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TKxGPGradient*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // Clearing the stops first would lose them.
  if (source == this) return;
  // The parts report their changes one by one; the owner hears of the whole
  // copy once, at the end.
  TNotifyEvent onChanged = std::exchange(FOnChanged, nullptr);
  try {
    FPoints->Clear();
    FPoints->Assign(source->FPoints.get());
    FStyle = source->FStyle;
    // Only the part the style uses is copied: a radial copy keeps this gradient's own positions,
    // and a linear one keeps its own transform.
    if (FStyle == TKxGPGradientStyle::gsRadial) {
      FRadialTransform->Assign(source->FRadialTransform.get());
    } else {
      FStopPosition->Assign(source->FStopPosition.get());
      FStartPosition->Assign(source->FStartPosition.get());
    }
    FGammaCorrection = source->FGammaCorrection;
    FShape = source->FShape;
    FShapeScale = source->FShapeScale;
    FShapeFocus = source->FShapeFocus;
  } catch (...) {
    FOnChanged = std::move(onChanged);
    throw;
  }
  FOnChanged = std::move(onChanged);
  Change();
}

// Compares the stop count, the start and stop positions and each stop's colour and offset in
// order; style, shape, gamma and the radial transform are left out.
bool TKxGPGradient::Equal(const TKxGPGradient* AGradient) const {
  if (!AGradient || AGradient->FPoints->Count() != FPoints->Count()) return false;
  const auto samePoint = [](const TKxPosition* a, const TKxPosition* b) {
    return SameValue(a->GetX(), b->GetX()) && SameValue(a->GetY(), b->GetY());
  };
  if (!samePoint(FStartPosition.get(), AGradient->FStartPosition.get()) ||
      !samePoint(FStopPosition.get(), AGradient->FStopPosition.get()))
    return false;
  for (int i = 0; i < FPoints->Count(); ++i) {
    const TKxGPGradientPoint* mine = FPoints->GetPoint(i);
    const TKxGPGradientPoint* theirs = AGradient->FPoints->GetPoint(i);
    if (mine->GetColor() != theirs->GetColor() ||
        !SameValue(double(mine->GetOffset()), double(theirs->GetOffset()), OffsetEpsilon))
      return false;
  }
  return true;
}

// A gradient is compared with Equal; anything else falls back to TPersistent's test.
bool TKxGPGradient::Equals(TObject* Obj) {
  if (auto* gradient = dynamic_cast<const TKxGPGradient*>(Obj)) return Equal(gradient);
  return TPersistent::Equals(Obj);
}

// Offsets are clamped to 0..1, and fewer than two stops give 0. With black at 0 and white at 1,
// offset 0.25 gives a span of 1 and each colour channel 0 + Trunc(255 * 0.25) = 63, so 0xFF3F3F3F.
TKxGPColor TKxGPGradient::InterpolateColor(float Offset) const {
  const int count = FPoints->Count();
  if (count < 2) return 0;
  Offset = std::clamp(Offset, 0.0f, 1.0f);
  const TKxGPGradientPoint* first = FPoints->GetPoint(0);
  const TKxGPGradientPoint* last = FPoints->GetPoint(count - 1);
  // Before the first stop or after the last, the end colour is used as it stands.
  if (first->GetOffset() > Offset) return first->GetColor();
  if (last->GetOffset() < Offset) return last->GetColor();
  // The last pair of neighbours that holds the offset decides.
  TKxGPColor result = 0;
  for (int i = 0; i + 1 < count; ++i) {
    const TKxGPGradientPoint* left = FPoints->GetPoint(i);
    const TKxGPGradientPoint* right = FPoints->GetPoint(i + 1);
    // Pairs that do not enclose the offset are skipped; a later enclosing pair overwrites an
    // earlier one.
    if (left->GetOffset() > Offset || Offset > right->GetOffset()) continue;
    const float span = right->GetOffset() - left->GetOffset();
    // Two stops at the same offset give a zero span, and the left stop's colour is used, avoiding
    // a division by zero.
    result = span <= 0 ? left->GetColor()
                       : Kx::InterpolateColor(left->GetColor(), right->GetColor(), (Offset - left->GetOffset()) / span);
  }
  return result;
}

// Linear style projects the point onto the line from start to stop: with start (0,0), stop (0,1)
// and the point (0,0.25), t is 0.25. Radial style uses 1 minus twice the distance from the
// transform's rotation centre, so the centre takes offset 1 and a distance of 0.5 or more clamps
// to 0.
TKxGPColor TKxGPGradient::InterpolateColor(float X, float Y) const {
  const TVector p(X, Y);
  switch (FStyle) {
    case TKxGPGradientStyle::gsLinear: {
      const TVector start = FStartPosition->GetVector();
      const TVector direction = KxVectorSubtract(FStopPosition->GetVector(), start);
      const float length = KxVectorLength(direction);
      // Start and stop at the same place give no direction: everything lies
      // at the start.
      if (!(length > 0)) return InterpolateColor(0.0f);
      const float t = KxVectorDotProduct(KxVectorNormalize(direction), KxVectorSubtract(p, start)) / length;
      return InterpolateColor(t);
    }
    case TKxGPGradientStyle::gsRadial: {
      const TVector centre = FRadialTransform->GetRotationCenter()->GetVector();
      return InterpolateColor(1 - 2 * KxVectorLength(KxVectorSubtract(p, centre)));
    }
  }
  // A style outside the two cases gives 0.
  return 0;
}

// Raises EArgumentOutOfRangeException for an index outside the stops.
TKxGPGradientPoint* TKxGPGradient::CheckedPoint(int Index) const {
  if (Index < 0 || Index >= FPoints->Count()) throw EArgumentOutOfRangeException(SArgumentOutOfRange);
  return FPoints->GetPoint(Index);
}

TKxGPColor TKxGPGradient::GetColor(int Index) const { return CheckedPoint(Index)->GetColor(); }

void TKxGPGradient::SetColor(int Index, TKxGPColor Value) {
  TKxGPGradientPoint* point = CheckedPoint(Index);
  if (point->GetColor() == Value) return;
  point->SetColor(Value);
  Change();
}

void TKxGPGradient::SetStyle(TKxGPGradientStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Change();
}

void TKxGPGradient::SetGammaCorrection(bool Value) {
  if (Value == FGammaCorrection) return;
  FGammaCorrection = Value;
  Change();
}

void TKxGPGradient::SetShape(TKxGPLinearGradientShape Value) {
  if (Value == FShape) return;
  FShape = Value;
  Change();
}

// The stored value is clamped to 0..1; the same holds for ShapeFocus below.
void TKxGPGradient::SetShapeScale(float Value) {
  if (Value == FShapeScale) return;
  FShapeScale = std::clamp(Value, 0.0f, 1.0f);
  Change();
}

void TKxGPGradient::SetShapeFocus(float Value) {
  if (Value == FShapeFocus) return;
  FShapeFocus = std::clamp(Value, 0.0f, 1.0f);
  Change();
}

// The one place that raises FOnChanged for the gradient's own settings and its stops.
void TKxGPGradient::Change() {
  if (FOnChanged) FOnChanged(this);
}

void TKxGPGradient::Changed(TKxGPGradientPoint*) { Change(); }

void TKxGPGradient::Notify(TKxGPGradientPoint*, TCollectionNotification) { Change(); }

// Position and transform changes raise the same handler as Change, with the gradient as sender.
void TKxGPGradient::PositionChanged(TObject*) {
  if (FOnChanged) FOnChanged(this);
}

}  // namespace Kx
