// Colour gradients: the stops, direction and shape that a gradient brush paints.
#pragma once

#include <memory>

#include "common/KxVclCommon/KxGraphics.h"
#include "graphics/KxGdiPlusGraphics.Object.h"
#include "graphics/KxGrafixExport.h"

namespace Kx {

// Channel by channel (alpha, red, green, blue): c1 + Trunc((c2 - c1) x T),
// kept to its low byte. T is not clamped.
KX_GRAFIX_API TKxGPColor InterpolateColor(TKxGPColor Color1, TKxGPColor Color2, float T);

// One colour stop of a gradient. A new stop is transparent black at offset 0.
class KX_GRAFIX_API TKxGPGradientPoint : public System::TCollectionItem {
  KX_CLASS_REF(TKxGPGradientPoint, System::TCollectionItem, System::TCollectionItemClassRef)
public:
  explicit TKxGPGradientPoint(System::TCollection* Collection) : System::TCollectionItem(Collection) {}

  // Copies colour and offset of another stop.
  void Assign(System::TPersistent* Source) override;

  TKxGPColor GetColor() const { return FColor; }
  void SetColor(TKxGPColor Value);
  float GetOffset() const { return FOffset; }
  // A NaN counts as a change.
  void SetOffset(float Value);

private:
  TKxGPColor FColor = 0;
  float FOffset = 0;
};

// The stops of one gradient, in the order they were added (never sorted).
// Adding, removing or changing a stop tells the owning gradient.
class KX_GRAFIX_API TKxGPGradientPoints : public System::TOwnedCollection {
  KX_CLASS(TKxGPGradientPoints, System::TOwnedCollection)
public:
  explicit TKxGPGradientPoints(TKxGPGradient* Owner);

  TKxGPGradientPoint* Add();
  TKxGPGradientPoint* GetPoint(int Index) const;

protected:
  void Update(System::TCollectionItem* Item) override;
  void Notify(System::TCollectionItem* Item, System::TCollectionNotification Action) override;

private:
  TKxGPGradient* OwnerGradient() const;
};

// A linear or radial colour gradient: stops, the start and stop positions of
// the linear style, the transform that places the radial style, gamma
// correction and the blend shape. It has no GDI+ object of its own; every
// change ends in OnChanged, which the brush that owns it listens to.
class KX_GRAFIX_API TKxGPGradient : public System::TPersistent {
  KX_CLASS(TKxGPGradient, System::TPersistent)
public:
  // Linear, from (0, 0) to (0, 1), black at 0 and white at 1, shape focus and
  // scale 1.
  TKxGPGradient();
  ~TKxGPGradient() override;

  // From another gradient: stops, style, the radial transform (radial style)
  // or the positions (linear style), gamma correction and shape, then one
  // change event.
  void Assign(System::TPersistent* Source) override;

  // Same number of stops, the same start and stop positions, and stop by stop
  // the same colours and offsets. Style, transform, gamma and shape are not
  // compared.
  bool Equal(const TKxGPGradient* AGradient) const;
  // Equal for a gradient, identity for anything else.
  bool Equals(System::TObject* Obj) override;

  // The colour at an offset along the stops (clamped to [0, 1]); transparent
  // black with fewer than two stops.
  TKxGPColor InterpolateColor(float Offset) const;
  // The colour at a point: along start -> stop for the linear style; for the
  // radial style by the distance from the transform's rotation centre (in
  // fractions of the bounds), with offset 1 at the centre.
  TKxGPColor InterpolateColor(float X, float Y) const;

  TKxGPGradientPoints* GetPoints() const { return FPoints.get(); }
  // The colours of stops 0 and 1; an index outside the stops raises
  // EArgumentOutOfRangeException.
  TKxGPColor GetColor() const { return GetColor(0); }
  void SetColor(TKxGPColor Value) { SetColor(0, Value); }
  TKxGPColor GetColor1() const { return GetColor(1); }
  void SetColor1(TKxGPColor Value) { SetColor(1, Value); }

  TKxPosition* GetStartPosition() const { return FStartPosition.get(); }
  void SetStartPosition(TKxPosition* Value) { FStartPosition->Assign(Value); }
  TKxPosition* GetStopPosition() const { return FStopPosition.get(); }
  void SetStopPosition(TKxPosition* Value) { FStopPosition->Assign(Value); }
  TKxTransform* GetRadialTransform() const { return FRadialTransform.get(); }
  void SetRadialTransform(TKxTransform* Value) { FRadialTransform->Assign(Value); }

  TKxGPGradientStyle GetStyle() const { return FStyle; }
  void SetStyle(TKxGPGradientStyle Value);
  bool GetGammaCorrection() const { return FGammaCorrection; }
  void SetGammaCorrection(bool Value);
  TKxGPLinearGradientShape GetShape() const { return FShape; }
  void SetShape(TKxGPLinearGradientShape Value);
  // Both clamped to [0, 1].
  float GetShapeScale() const { return FShapeScale; }
  void SetShapeScale(float Value);
  float GetShapeFocus() const { return FShapeFocus; }
  void SetShapeFocus(float Value);

  // The ellipse of a radial gradient, which the brush builds when it fits the
  // gradient to a shape; null until then. The gradient owns it.
  TKxGPPath* GetPath() const { return FPath; }
  // The path, created on first use. It belongs to no canvas: the gradient
  // alone frees it.
  TKxGPPath* NeedPath();

  bool IsLinearStored() const { return FStyle == TKxGPGradientStyle::gsLinear; }
  bool IsRadialStored() const { return FStyle == TKxGPGradientStyle::gsRadial; }
  bool IsShapeFocusStored() const { return FShapeFocus != 1; }
  bool IsShapeScaleStored() const { return FShapeScale != 1; }

  const System::TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(System::TNotifyEvent Value) { FOnChanged = std::move(Value); }

  // Hooks of the stop collection: a stop was added or removed, or changed.
  virtual void Notify(TKxGPGradientPoint* Item, System::TCollectionNotification Action);
  virtual void Changed(TKxGPGradientPoint* Item);

protected:
  virtual void Change();

private:
  TKxGPColor GetColor(int Index) const;
  void SetColor(int Index, TKxGPColor Value);
  TKxGPGradientPoint* CheckedPoint(int Index) const;
  void PositionChanged(System::TObject* Sender);
  System::TObjectPtr<TKxPosition> NewPosition(const System::TPointF& P);

  System::TObjectPtr<TKxGPGradientPoints> FPoints;
  System::TNotifyEvent FOnChanged;
  System::TObjectPtr<TKxPosition> FStartPosition;
  System::TObjectPtr<TKxPosition> FStopPosition;
  TKxGPGradientStyle FStyle = TKxGPGradientStyle::gsLinear;
  System::TObjectPtr<TKxTransform> FRadialTransform;
  bool FGammaCorrection = false;
  TKxGPLinearGradientShape FShape = TKxGPLinearGradientShape::lgsNormal;
  float FShapeScale = 1;
  float FShapeFocus = 1;
  TKxGPPath* FPath = nullptr;
};

}  // namespace Kx
