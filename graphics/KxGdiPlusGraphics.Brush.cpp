#include <algorithm>
#include <cstring>

#include "graphics/KxGdiPlusGraphics.h"

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/rtl/System.Math.h"

namespace Kx {

using namespace System;

namespace {

GdiPlus::INT GPWrapMode(TKxGPWrapMode Mode) { return static_cast<GdiPlus::INT>(Mode); }

GdiPlus::GpPointF GPPointF(const TPointF& P) { return {P.X, P.Y}; }

// Stop Index's colour, or Fallback for a gradient that has no such stop.
TKxGPColor StopColor(const TKxGPGradient* Gradient, int Index, TKxGPColor Fallback) {
  TKxGPGradientPoints* stops = Gradient->GetPoints();
  return Index < stops->Count() ? stops->GetPoint(Index)->GetColor() : Fallback;
}

// ---------------------------------------------------------------------------
// Preset blend, step by step

struct TBlendEntry {
  TKxGPColor Color;
  float Position;
};
using TBlendEntries = std::vector<TBlendEntry>;

// The stops in collection order, with the end colours repeated at 0 and 1
// where the stops do not reach them.
TBlendEntries RawBlend(const TKxGPGradientPoints* Stops) {
  TBlendEntries raw;
  const TKxGPGradientPoint* first = Stops->GetPoint(0);
  if (first->GetOffset() != 0) raw.push_back({first->GetColor(), 0});
  for (int i = 0; i < Stops->Count(); ++i)
    raw.push_back({Stops->GetPoint(i)->GetColor(), Stops->GetPoint(i)->GetOffset()});
  if (raw.back().Position != 1) raw.push_back({raw.back().Color, 1});
  return raw;
}

// Maps the offsets onto the gradient's direction: along one axis the
// positions are coordinates; along a slant the length of the offset vector,
// scaled by the direction's length (or its inverse beyond 1).
void ApplyDirection(TBlendEntries& Entries, const TPointF& Start, const TPointF& Stop) {
  const TPointF d = Stop - Start;
  const float length = d.Length();
  const float k = length <= 1 ? length : 1 / length;
  for (TBlendEntry& entry : Entries) {
    const float g = entry.Position;
    if (d.X == 0)
      entry.Position = Start.Y + g * d.Y;
    else if (d.Y == 0)
      entry.Position = Start.X + g * d.X;
    else
      entry.Position = std::fabs(g) * length * k;
  }
}

// A direction that runs backwards is turned round; the colours keep their order.
void TurnDecreasing(TBlendEntries& Entries) {
  for (std::size_t i = 1; i < Entries.size(); ++i) {
    if (Entries[i].Position == Entries[i - 1].Position) continue;
    if (Entries[i].Position < Entries[i - 1].Position)
      for (TBlendEntry& entry : Entries) entry.Position = 1 - entry.Position;
    return;
  }
}

// Keeps the positions inside (0, 1), and of those outside only the first
// of each run, which the output turns into the colour at the edge.
TBlendEntries ClipBlend(const TBlendEntries& Entries) {
  TBlendEntries kept;
  for (const TBlendEntry& entry : Entries) {
    const float p = entry.Position;
    const bool keep = (p > 0 && p < 1) || (p <= 0 && (kept.empty() || kept.back().Position > 0)) ||
                      (p >= 1 && (kept.empty() || kept.back().Position < 1));
    if (keep) kept.push_back(entry);
  }
  return kept;
}

TKxGPPresetBlend OutputBlend(const TBlendEntries& P) {
  TKxGPPresetBlend blend;
  const auto add = [&blend](TKxGPColor color, float position) {
    blend.Colors.push_back(color);
    blend.Positions.push_back(position);
  };
  if (P[0].Position > 0) add(P[0].Color, 0);
  for (std::size_t i = 0; i < P.size(); ++i) {
    if (P[i].Position < 0) {
      // The colour where the segment to the next entry crosses 0; an entry
      // below 0 with none after it stands for its own colour.
      if (i + 1 < P.size())
        add(InterpolateColor(P[i].Color, P[i + 1].Color, -P[i].Position / (P[i + 1].Position - P[i].Position)), 0);
      else
        add(P[i].Color, 0);
    } else if (P[i].Position > 1) {
      if (i == 0)
        add(P[0].Color, 1);
      else
        add(InterpolateColor(P[i - 1].Color, P[i].Color, (1 - P[i - 1].Position) / (P[i].Position - P[i - 1].Position)),
            1);
    } else {
      add(P[i].Color, P[i].Position);
    }
  }
  if (P.back().Position < 1) add(P.back().Color, 1);
  return blend;
}

}  // namespace

TKxGPColor KxGPScaleAlpha(TKxGPColor Color, float Opacity) {
  const auto alpha = uint32_t(Trunc(double(Color >> 24) * std::clamp(double(Opacity), 0.0, 1.0)));
  return (Color & 0x00FFFFFFu) | (alpha << 24);
}

TKxGPNativeMatrix::~TKxGPNativeMatrix() { GdiPlus::GdipDeleteMatrix(FMatrix); }

TKxGPPresetBlend KxGPPresetBlend(const TKxGPGradient& Gradient, TKxGPColor Color) {
  const TKxGPGradientPoints* stops = Gradient.GetPoints();
  if (stops->Count() == 0) return {{Color, Color}, {0, 1}};
  TBlendEntries entries = RawBlend(stops);
  ApplyDirection(entries, Gradient.GetStartPosition()->GetPoint(), Gradient.GetStopPosition()->GetPoint());
  TurnDecreasing(entries);
  const TBlendEntries kept = ClipBlend(entries);
  // Only positions that are not numbers leave nothing to keep.
  if (kept.empty()) return {{entries[0].Color, entries[0].Color}, {0, 1}};
  return OutputBlend(kept);
}

// ---------------------------------------------------------------------------
// TKxGPBrush

TKxGPBrush::TKxGPBrush(TKxGPCanvas* aOwner) : TKxGPGraphicsObject(aOwner) {}

TKxGPBrush::TKxGPBrush(TKxGPCanvas* aOwner, TKxGPBrushKind ADefaultKind, TKxGPColor ADefaultColor)
    : TKxGPBrush(aOwner) {
  FKind = FDefaultKind = ADefaultKind;
  FColor = FDefaultColor = ADefaultColor;
}

TKxGPBrush::~TKxGPBrush() {
  ReleaseHandle();
  FBitmap.Reset();
  Free(FGradient);
}

TKxGPGradient* TKxGPBrush::GetGradient() const {
  if (!FGradient) {
    TObjectPtr<TKxGPGradient> gradient = NewOwned<TKxGPGradient>();
    // The stops the brush wrote meanwhile, before anyone listens.
    gradient->SetColor(FStops[0]);
    gradient->SetColor1(FStops[1]);
    auto* self = const_cast<TKxGPBrush*>(this);
    gradient->SetOnChanged([self](TObject* Sender) { self->ObjectChanged(Sender); });
    FGradient = gradient.release();
  }
  return FGradient;
}

int TKxGPBrush::StopCount() const { return FGradient ? FGradient->GetPoints()->Count() : 2; }

TKxGPColor TKxGPBrush::StopColorAt(int Index) const {
  return FGradient ? FGradient->GetPoints()->GetPoint(Index)->GetColor() : FStops[Index];
}

// A gradient not yet made is linear.
bool TKxGPBrush::IsRadial() const { return FGradient && FGradient->GetStyle() == TKxGPGradientStyle::gsRadial; }

bool TKxGPBrush::IsTexture() const { return FKind == TKxGPBrushKind::bkBitmap && FBitmap; }

bool TKxGPBrush::IsSolidFill() const {
  return FKind == TKxGPBrushKind::bkSolid || (FKind == TKxGPBrushKind::bkBitmap && !FBitmap);
}

void TKxGPBrush::Assign(TPersistent* Source) {
  if (auto* source = KxGPObjectAs<TKxGPBrush>(Source)) {
    AssignBrush(source);
    return;
  }
  if (auto* vcl = dynamic_cast<Vcl::TBrush*>(Source)) {
    AssignVclBrush(vcl);
    return;
  }
  inherited::Assign(Source);
}

void TKxGPBrush::AssignVclBrush(const Vcl::TBrush* Source) {
  FColor = FDefaultColor = TKxGPColorRec::FromColor(Source->GetColor()).Color;
  FKind = FDefaultKind = KxGPKind(Source->GetStyle(), FHatchStyle);
  ReleaseHandle();
}

void TKxGPBrush::AssignBrush(TKxGPBrush* Source) {
  // A solid native brush that stays solid is kept, and only takes the new
  // colour: a brush copied in for every shape costs no new native brush.
  const bool keepNative = FHandle && IsSolidFill() && Source->IsSolidFill() && FKind == Source->FKind;
  if (FGradient || Source->FGradient) {
    GetGradient()->Assign(Source->GetGradient());
  } else if (Source != this) {
    // What copying one new gradient into another does, without making them.
    FStops[0] = Source->FStops[0];
    FStops[1] = Source->FStops[1];
    TakeStopColors();
    Changed();
  }
  FDefaultColor = Source->FDefaultColor;
  // The native brush holds the colour as it stands here.
  const TKxGPColor nativeColor = FColor;
  FColor = Source->FColor;
  if (Source->FPlacement)
    Placement() = *Source->FPlacement;
  else
    FPlacement.reset();
  FHatchStyle = Source->FHatchStyle;
  FBackColor = Source->FBackColor;
  FBitmap = Source->FBitmap;
  FDefaultKind = Source->FDefaultKind;
  // The kind first: becoming a gradient brush resets the wrap mode, and the
  // copy must paint with the source's.
  SetKind(Source->FKind);
  FWrapMode = Source->FWrapMode;
  if (keepNative && FHandle) {
    if (FColor != nativeColor)
      GDIPCheck(GdiPlus::GdipSetSolidFillColor(static_cast<GdiPlus::GpSolidFill*>(FHandle), FColor));
    return;
  }
  ReleaseHandle();
}

// ---------------------------------------------------------------------------
// Setters

void TKxGPBrush::SetColor(TKxGPColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (FHandle && IsSolidFill())
    GDIPCheck(GdiPlus::GdipSetSolidFillColor(static_cast<GdiPlus::GpSolidFill*>(FHandle), FColor));
  if (StopCount() >= 1) WriteStop(0, Value);
  Changed();
}

void TKxGPBrush::SetBackColor(TKxGPColor Value) {
  if (Value == FBackColor) return;
  FBackColor = Value;
  if (StopCount() > 1) WriteStop(1, Value);
  Changed();
}

void TKxGPBrush::SetKind(TKxGPBrushKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  if (FKind == TKxGPBrushKind::bkGradient) FWrapMode = TKxGPWrapMode::wmClamp;
  ReleaseHandle();
  Changed();
}

void TKxGPBrush::SetHatchStyle(TKxGPHatchStyle Value) {
  if (Value == FHatchStyle) return;
  FHatchStyle = Value;
  ReleaseHandle();
  Changed();
}

void TKxGPBrush::SetWrapMode(TKxGPWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  if (FHandle && IsTexture())
    GDIPCheck(GdiPlus::GdipSetTextureWrapMode(static_cast<GdiPlus::GpTexture*>(FHandle), GPWrapMode(FWrapMode)));
  Changed();
}

void TKxGPBrush::SetBitmap(TIntfPtr<IKxGPImage> Value) {
  if (Value == FBitmap) return;
  FBitmap = std::move(Value);
  if (!FBitmap && FKind == TKxGPBrushKind::bkBitmap) FKind = TKxGPBrushKind::bkNone;
  ReleaseHandle();
  Changed();
}

TKxGPBrush::TPlacement& TKxGPBrush::Placement() {
  if (!FPlacement) FPlacement = std::make_unique<TPlacement>();
  return *FPlacement;
}

const TRectF& TKxGPBrush::GetBitmapSrcRect() const {
  static constexpr TRectF whole;
  return FPlacement ? FPlacement->BitmapSrcRect : whole;
}

const TMatrix& TKxGPBrush::GetMatrix() const {
  static constexpr TMatrix identity = TMatrix::Identity();
  return FPlacement ? FPlacement->Matrix : identity;
}

// Defaults are compared bit for bit: a value that only looks like the
// default is kept.
void TKxGPBrush::SetBitmapSrcRect(const TRectF& Value) {
  static constexpr TRectF whole;
  if (FPlacement || std::memcmp(&Value, &whole, sizeof(TRectF)) != 0) Placement().BitmapSrcRect = Value;
  ReleaseHandle();
  Changed();
}

void TKxGPBrush::SetGradient(TKxGPGradient* Value) { GetGradient()->Assign(Value); }

void TKxGPBrush::SetMatrix(const TMatrix& Value) {
  static constexpr TMatrix identity = TMatrix::Identity();
  if (FPlacement || std::memcmp(&Value, &identity, sizeof(TMatrix)) != 0) Placement().Matrix = Value;
  if (!FHandle) return;
  if (FKind == TKxGPBrushKind::bkGradient) {
    TKxGPNativeMatrix matrix(GetMatrix());
    if (IsRadial())
      GDIPCheck(GdiPlus::GdipSetPathGradientTransform(static_cast<GdiPlus::GpPathGradient*>(FHandle), matrix.Get()));
    else
      GDIPCheck(GdiPlus::GdipSetLineTransform(static_cast<GdiPlus::GpLineGradient*>(FHandle), matrix.Get()));
  } else if (IsTexture()) {
    TKxGPNativeMatrix matrix(GetMatrix());
    GDIPCheck(GdiPlus::GdipSetTextureTransform(static_cast<GdiPlus::GpTexture*>(FHandle), matrix.Get()));
  }
}

// The brush's own write of one stop must not bring the other stop's colour
// back over its other colour while the two are still out of step.
void TKxGPBrush::WriteStop(int Index, TKxGPColor Value) {
  if (!FGradient) {
    // A made gradient would report the new colour twice: for the stop, then
    // for itself.
    if (FStops[Index] == Value) return;
    FStops[Index] = Value;
    Changed();
    Changed();
    return;
  }
  FWritingStop = true;
  try {
    if (Index == 0)
      FGradient->SetColor(Value);
    else
      FGradient->SetColor1(Value);
  } catch (...) {
    FWritingStop = false;
    throw;
  }
  FWritingStop = false;
}

void TKxGPBrush::ObjectChanged(TObject* Sender) {
  if (Sender == FGradient && !FWritingStop) TakeStopColors();
  Changed();
}

void TKxGPBrush::TakeStopColors() {
  if (StopCount() >= 1 && FColor != StopColorAt(0)) SetColor(StopColorAt(0));
  if (StopCount() > 1 && FBackColor != StopColorAt(1)) SetBackColor(StopColorAt(1));
}

// ---------------------------------------------------------------------------
// Native brush

void TKxGPBrush::ReleaseHandle() {
  if (FHandle) {
    auto* brush = static_cast<GdiPlus::GpBrush*>(FHandle);
    inherited::ReleaseHandle();
    GdiPlus::GdipDeleteBrush(brush);  // runs from destructors: nothing to report
  }
}

void* TKxGPBrush::GetHandle() {
  if (!FHandle) AttachHandle(CreateNative());
  return FHandle;
}

void* TKxGPBrush::CreateNative() {
  switch (FKind) {
    case TKxGPBrushKind::bkNone:
      return nullptr;
    case TKxGPBrushKind::bkSolid:
      break;
    case TKxGPBrushKind::bkGradient:
      return IsRadial() ? CreatePlaceholderPathGradient() : CreateLineGradient();
    case TKxGPBrushKind::bkBitmap:
      if (FBitmap) return CreateTexture();
      break;
    case TKxGPBrushKind::bkHatchFill: {
      GdiPlus::GpHatch* hatch = nullptr;
      GDIPCheck(GdiPlus::GdipCreateHatchBrush(static_cast<GdiPlus::INT>(FHatchStyle), FColor, FBackColor, &hatch));
      return hatch;
    }
  }
  GdiPlus::GpSolidFill* solid = nullptr;
  GDIPCheck(GdiPlus::GdipCreateSolidFill(FColor, &solid));
  return solid;
}

// Stands in for a radial gradient until Prepare fits it to a shape.
void* TKxGPBrush::CreatePlaceholderPathGradient() {
  const GdiPlus::GpPointF square[] = {{0, 0}, {500, 0}, {500, 500}, {0, 500}, {0, 0}};
  GdiPlus::GpPathGradient* gradient = nullptr;
  GDIPCheck(GdiPlus::GdipCreatePathGradient(square, 5, GPWrapMode(FWrapMode), &gradient));
  return gradient;
}

// A line gradient whose positions are drawing coordinates.
void* TKxGPBrush::CreateLineGradient(GdiPlus::INT WrapMode) {
  const GdiPlus::GpPointF start = GPPointF(GetGradient()->GetStartPosition()->GetPoint());
  const GdiPlus::GpPointF stop = GPPointF(GetGradient()->GetStopPosition()->GetPoint());
  GdiPlus::GpLineGradient* gradient = nullptr;
  GDIPCheck(GdiPlus::GdipCreateLineBrush(&start, &stop, StopColor(GetGradient(), 0, FColor),
                                         StopColor(GetGradient(), 1, FBackColor), WrapMode, &gradient));
  return gradient;
}

void* TKxGPBrush::CreateTexture() {
  auto* image = static_cast<GdiPlus::GpImage*>(FBitmap->GetHandle());
  GdiPlus::GpTexture* texture = nullptr;
  const TRectF& r = GetBitmapSrcRect();
  if (r.Width() == 0 && r.Height() == 0)
    GDIPCheck(GdiPlus::GdipCreateTexture(image, GPWrapMode(FWrapMode), &texture));
  else
    GDIPCheck(
        GdiPlus::GdipCreateTexture2(image, GPWrapMode(FWrapMode), r.Left, r.Top, r.Width(), r.Height(), &texture));
  return texture;
}

// ---------------------------------------------------------------------------
// Prepare

TKxGPGraphicsObject* TKxGPBrush::Prepare(const TRectF& aRect, float Opacity) {
  if (Opacity < 1) {
    SetColor(KxGPScaleAlpha(FColor, Opacity));
    SetBackColor(KxGPScaleAlpha(FBackColor, Opacity));
  }
  if (FKind != TKxGPBrushKind::bkGradient) return this;
  // A flat shape still gets a gradient that GDI+ can build.
  TRectF bounds = aRect;
  if (bounds.Width() == 0) bounds.Right = bounds.Left + 0.01f;
  if (bounds.Height() == 0) bounds.Bottom = bounds.Top + 0.01f;
  if (Opacity < 1) ScaleStopAlphas(Opacity);
  ReleaseHandle();
  AttachHandle(IsRadial() ? CreateFittedPathGradient(aRect, bounds) : CreateFittedLineGradient(bounds));
  return this;
}

// Stops 0 and 1 follow Color and BackColor; the others are scaled here.
void TKxGPBrush::ScaleStopAlphas(float Opacity) {
  TKxGPGradientPoints* stops = GetGradient()->GetPoints();
  for (int i = 2; i < stops->Count(); ++i) {
    TKxGPGradientPoint* stop = stops->GetPoint(i);
    stop->SetColor(KxGPScaleAlpha(stop->GetColor(), Opacity));
  }
}

// In clamp mode the gradient spans the bounds in the direction start -> stop
// (GDI+ line gradients have no clamp mode; the rectangle stands in for it).
// Otherwise the positions are drawing coordinates and the bounds are unused.
void* TKxGPBrush::CreateFittedLineGradient(const TRectF& Bounds) {
  if (FWrapMode != TKxGPWrapMode::wmClamp) return CreateLineGradient(GPWrapMode(FWrapMode));
  const TPointF d = GetGradient()->GetStopPosition()->GetPoint() - GetGradient()->GetStartPosition()->GetPoint();
  const auto angle = float(RadToDeg(std::atan2(double(d.Y), double(d.X))));
  const GdiPlus::GpRectF rect = GPRectF(Bounds);
  GdiPlus::GpLineGradient* gradient = nullptr;
  GDIPCheck(GdiPlus::GdipCreateLineBrushFromRectWithAngle(&rect, StopColor(GetGradient(), 0, FColor),
                                                          StopColor(GetGradient(), 1, FBackColor), angle, false,
                                                          GdiPlus::WrapModeTile, &gradient));
  return gradient;
}

// The gradient's ellipse, placed by its radial transform in fractions of
// the bounds: centre at the rotation centre, radii by the scale, and the
// focal point moved by the position.
void* TKxGPBrush::CreateFittedPathGradient(const TRectF& aRect, const TRectF& Bounds) {
  TKxTransform* transform = GetGradient()->GetRadialTransform();
  const TPointF c = transform->GetRotationCenter()->GetPoint();
  const TPointF s = transform->GetScale()->GetPoint();
  const TPointF o = transform->GetPosition()->GetPoint();
  const float w = Bounds.Width();
  const float h = Bounds.Height();
  const TPointF centre = Bounds.TopLeft() + TPointF(w * c.X, h * c.Y);
  const TPointF radii(s.X * w / 2, s.Y * h / 2);

  TKxGPPath* path = GetGradient()->NeedPath();
  path->Clear();
  path->AddEllipse(KxRect(centre - radii, centre + radii));
  GdiPlus::GpPathGradient* gradient = nullptr;
  GDIPCheck(GdiPlus::GdipCreatePathGradientFromPath(static_cast<GdiPlus::GpPath*>(path->GetHandle()), &gradient));
  try {
    const TPointF half = aRect.CenterPoint() - aRect.TopLeft();
    const TPointF focus(centre.X + half.X - (0.5f - o.X) * w, centre.Y + half.Y - (0.5f - o.Y) * h);
    const GdiPlus::GpPointF point = GPPointF(focus);
    GDIPCheck(GdiPlus::GdipSetPathGradientCenterPoint(gradient, &point));
  } catch (...) {
    GdiPlus::GdipDeleteBrush(gradient);
    throw;
  }
  return gradient;
}

// ---------------------------------------------------------------------------
// Update

void TKxGPBrush::Update() {
  if (!FHandle) return;
  if (IsSolidFill()) {
    GDIPCheck(GdiPlus::GdipSetSolidFillColor(static_cast<GdiPlus::GpSolidFill*>(FHandle), FColor));
  } else if (FKind == TKxGPBrushKind::bkGradient) {
    TKxGPNativeMatrix matrix(GetMatrix());
    if (IsRadial())
      UpdatePathGradient(matrix.Get());
    else
      UpdateLineGradient(matrix.Get());
  } else if (IsTexture()) {
    TKxGPNativeMatrix matrix(GetMatrix());
    auto* texture = static_cast<GdiPlus::GpTexture*>(FHandle);
    GDIPCheck(GdiPlus::GdipSetTextureWrapMode(texture, GPWrapMode(FWrapMode)));
    GDIPCheck(GdiPlus::GdipSetTextureTransform(texture, matrix.Get()));
  }
}

void TKxGPBrush::UpdatePathGradient(GdiPlus::GpMatrix* Matrix) {
  auto* gradient = static_cast<GdiPlus::GpPathGradient*>(FHandle);
  GDIPCheck(GdiPlus::GdipSetPathGradientTransform(gradient, Matrix));
  GDIPCheck(GdiPlus::GdipSetPathGradientGammaCorrection(gradient, GetGradient()->GetGammaCorrection()));
  const TKxGPPresetBlend blend = KxGPPresetBlend(*GetGradient(), FColor);
  GDIPCheck(GdiPlus::GdipSetPathGradientPresetBlend(gradient, blend.Colors.data(), blend.Positions.data(),
                                                    GdiPlus::INT(blend.Colors.size())));
  GDIPCheck(GdiPlus::GdipSetPathGradientWrapMode(gradient, GPWrapMode(FWrapMode)));
}

void TKxGPBrush::UpdateLineGradient(GdiPlus::GpMatrix* Matrix) {
  auto* gradient = static_cast<GdiPlus::GpLineGradient*>(FHandle);
  GDIPCheck(GdiPlus::GdipSetLineTransform(gradient, Matrix));
  GDIPCheck(GdiPlus::GdipSetLineGammaCorrection(gradient, GetGradient()->GetGammaCorrection()));
  const TKxGPPresetBlend blend = KxGPPresetBlend(*GetGradient(), FColor);
  GDIPCheck(GdiPlus::GdipSetLinePresetBlend(gradient, blend.Colors.data(), blend.Positions.data(),
                                            GdiPlus::INT(blend.Colors.size())));
  switch (GetGradient()->GetShape()) {
    case TKxGPLinearGradientShape::lgsNormal:
      break;
    case TKxGPLinearGradientShape::lgsBell:
      GDIPCheck(
          GdiPlus::GdipSetLineSigmaBlend(gradient, GetGradient()->GetShapeFocus(), GetGradient()->GetShapeScale()));
      break;
    case TKxGPLinearGradientShape::lgsTriangular:
      GDIPCheck(
          GdiPlus::GdipSetLineLinearBlend(gradient, GetGradient()->GetShapeFocus(), GetGradient()->GetShapeScale()));
      break;
  }
  if (FWrapMode != TKxGPWrapMode::wmClamp) GDIPCheck(GdiPlus::GdipSetLineWrapMode(gradient, GPWrapMode(FWrapMode)));
}

}  // namespace Kx
