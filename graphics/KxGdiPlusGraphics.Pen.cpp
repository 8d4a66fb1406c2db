/*
 * Keeps a pen's settings in fields and mirrors them onto a native GDI+ pen that GetHandle makes on
 * demand: a solid kind from the colour, other kinds except bkNone from an owned brush, and bkNone
 * gets no native pen. Setters store the value and push it into the native pen when one exists. A
 * change of kind releases the native pen so that the next GetHandle builds one of the right sort.
 * The brush and custom caps are made on first use, and their change events pass through
 * ObjectChanged. The rarely used transform and compound array sit in an Extras block allocated
 * only when needed.
 */
#include <cstring>
#include <memory>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"

namespace Kx {

using namespace System;

namespace {

template <class E>
GdiPlus::INT GPCode(E Value) {
  // The enumerator's numeric value goes to GDI+ unchanged, so each enumeration's order must match
  // the native one.
  return static_cast<GdiPlus::INT>(Value);
}

// Accepts an even count of at least two, each value within 0..1 and none below its predecessor:
// {0, 0.3, 0.7, 1} passes, while {0, 0.5, 0.4, 1} fails at i = 1. NaN fails the range test.
bool IsValidCompoundArray(const TKxGPDashArray& Value) {
  if (Value.size() < 2 || Value.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < Value.size(); ++i) {
    if (!(Value[i] >= 0 && Value[i] <= 1)) return false;
    if (i + 1 < Value.size() && Value[i] > Value[i + 1]) return false;
  }
  return true;
}

bool IsIdentity(const TMatrix& Value) {
  static constexpr TMatrix identity = TMatrix::Identity();
  // Compared byte for byte, so a matrix holding -0.0 where the identity holds 0.0 does not count
  // as the identity.
  return std::memcmp(&Value, &identity, sizeof(TMatrix)) == 0;
}

}  // namespace

TKxGPPen::TKxGPPen(TKxGPCanvas* AOwner) : TKxGPGraphicsObject(AOwner) {}

TKxGPPen::TKxGPPen(TKxGPCanvas* aOwner, TKxGPBrushKind ADefaultKind, TKxGPColor ADefaultColor) : TKxGPPen(aOwner) {
  FKind = FDefaultKind = ADefaultKind;
  FColor = FDefaultColor = ADefaultColor;
}

TKxGPPen::TKxGPPen(TKxGPCanvas* aOwner, TKxGPBrushKind ADefaultKind, TKxGPColor ADefaultColor, float AMiterLimit)
    : TKxGPPen(aOwner, ADefaultKind, ADefaultColor) {
  // The miter limit never goes below 1: 0.5 is stored as 1.
  FMiterLimit = AMiterLimit < 1 ? 1.0f : AMiterLimit;
}

TKxGPPen::~TKxGPPen() {
  // The native pen goes first: it was made from the brush.
  ReleaseHandle();
  Free(FBrush);
  Free(FCustomStartCap);
  Free(FCustomEndCap);
}

// ---------------------------------------------------------------------------
// Owned objects

TKxGPPen::TExtras& TKxGPPen::Extras() {
  // Created on first mutable access. The const getters below return shared defaults instead, so
  // reading never allocates.
  if (!FExtras) FExtras = std::make_unique<TExtras>();
  return *FExtras;
}

const TMatrix& TKxGPPen::GetMatrix() const {
  static constexpr TMatrix identity = TMatrix::Identity();
  return FExtras ? FExtras->Matrix : identity;
}

const TKxGPDashArray& TKxGPPen::GetCompoundArray() const {
  static const TKxGPDashArray none;
  return FExtras ? FExtras->CompoundArray : none;
}

// Bit for bit: a transform that only looks like the identity is kept.
void TKxGPPen::StoreMatrix(const TMatrix& Value) {
  // With no Extras yet, a bitwise identity stores nothing. Once Extras exists, every value is
  // stored.
  if (FExtras || !IsIdentity(Value)) Extras().Matrix = Value;
}

TKxGPBrush* TKxGPPen::GetBrush() {
  if (!FBrush) {
    FBrush = New<TKxGPBrush>(nullptr);
    // Of the pen's kind from the start, as SetKind keeps it afterwards, so a
    // brush read before the native pen is made is prepared as what it draws.
    FBrush->SetKind(FKind);
    // Brush edits reach ObjectChanged, which fires the pen's Changed.
    FBrush->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
  }
  return FBrush;
}

// Copies Value into the pen's own brush. The pen never takes ownership of Value.
void TKxGPPen::SetBrush(TKxGPBrush* Value) { GetBrush()->Assign(Value); }

TKxGPCustomLineCap* TKxGPPen::NewCap() {
  auto* cap = New<TKxGPCustomLineCap>(nullptr);
  // Caps are unowned objects freed by the destructor, and their edits come back through
  // ObjectChanged.
  cap->SetOnChange([this](TObject* Sender) { ObjectChanged(Sender); });
  return cap;
}

TKxGPCustomLineCap* TKxGPPen::GetCustomStartCap() {
  if (!FCustomStartCap) FCustomStartCap = NewCap();
  return FCustomStartCap;
}

void TKxGPPen::SetCustomStartCap(TKxGPCustomLineCap* Value) { GetCustomStartCap()->Assign(Value); }

TKxGPCustomLineCap* TKxGPPen::GetCustomEndCap() {
  if (!FCustomEndCap) FCustomEndCap = NewCap();
  return FCustomEndCap;
}

void TKxGPPen::SetCustomEndCap(TKxGPCustomLineCap* Value) { GetCustomEndCap()->Assign(Value); }

bool TKxGPPen::UsesCustomCap(TKxGPLineCap Cap, TKxGPCustomLineCap* Custom) {
  // A custom cap applies only when the cap style is lcCustom, the cap object exists and it reports
  // itself valid.
  return Cap == TKxGPLineCap::lcCustom && Custom && Custom->IsValid();
}

void TKxGPPen::ObjectChanged(TObject* Sender) {
  // Only a cap that is in use is re-pushed into an existing native pen. Brush edits and all other
  // edits just fire Changed.
  if (FHandle) {
    if (Sender == FCustomStartCap && UsesCustomCap(FStartCap, FCustomStartCap))
      RefreshCustomCap(true);
    else if (Sender == FCustomEndCap && UsesCustomCap(FEndCap, FCustomEndCap))
      RefreshCustomCap(false);
  }
  Changed();
}

// The native pen holds a copy of the cap it was given, and hands out a new
// copy of that each time it is asked; the copy is compared with the cap's
// native cap and then deleted.
void TKxGPPen::RefreshCustomCap(bool Start) {
  auto* wanted = static_cast<GdiPlus::GpCustomLineCap*>((Start ? FCustomStartCap : FCustomEndCap)->GetHandle());
  GdiPlus::GpCustomLineCap* current = nullptr;
  GDIPCheck(Start ? GdiPlus::GdipGetPenCustomStartCap(Native(), &current)
                  : GdiPlus::GdipGetPenCustomEndCap(Native(), &current));
  // The copy handed out by GDI+ is deleted on every way out of this method, including the early
  // return and a failing set.
  const std::unique_ptr<GdiPlus::GpCustomLineCap, decltype(&GdiPlus::GdipDeleteCustomLineCap)> copy(
      current, &GdiPlus::GdipDeleteCustomLineCap);
  if (current == wanted) return;
  GDIPCheck(Start ? GdiPlus::GdipSetPenCustomStartCap(Native(), wanted)
                  : GdiPlus::GdipSetPenCustomEndCap(Native(), wanted));
}

// ---------------------------------------------------------------------------
// Assign

void TKxGPPen::Assign(TPersistent* Source) {
  // Tried in order: another pen, then a VCL pen, then the inherited fallback.
  if (auto* source = KxGPObjectAs<TKxGPPen>(Source)) {
    AssignPen(source);
    return;
  }
  if (auto* vcl = dynamic_cast<Vcl::TPen*>(Source)) {
    AssignVclPen(vcl);
    return;
  }
  inherited::Assign(Source);
}

// Whether the native pen can take Source's settings in place: both solid
// (a solid pen's brush does not paint), without custom caps or compound
// lines, and dashed alike (libgdiplus keeps dash arrays of its own).
bool TKxGPPen::CanTakeInPlace(const TKxGPPen* Source) const {
  return FKind == TKxGPBrushKind::bkSolid && Source->FKind == FKind && !FCustomStartCap && !FCustomEndCap &&
         !Source->FCustomStartCap && !Source->FCustomEndCap && GetCompoundArray().empty() &&
         Source->GetCompoundArray().empty() && FDash == Source->FDash && FDashArray == Source->FDashArray &&
         FDashOffset == Source->FDashOffset;
}

void TKxGPPen::AssignPen(TKxGPPen* Source) {
  // A pen copied in for every shape keeps its native pen, which takes what
  // differs in place, instead of a new native pen for every shape.
  if (FHandle && CanTakeInPlace(Source)) {
    // In-place path: each field that differs is stored and pushed alone. The kind is already
    // equal, so the native pen stays valid.
    GdiPlus::GpPen* pen = Native();
    FDefaultKind = Source->FDefaultKind;
    FDefaultColor = Source->FDefaultColor;
    // The kind is solid here, so StoreColor also sets the native colour.
    if (FColor != Source->FColor) StoreColor(Source->FColor);
    if (FThickness != Source->FThickness) {
      FThickness = Source->FThickness;
      GDIPCheck(GdiPlus::GdipSetPenWidth(pen, FThickness));
    }
    if (!(GetMatrix() == Source->GetMatrix())) {
      StoreMatrix(Source->GetMatrix());
      TKxGPNativeMatrix matrix(GetMatrix());
      GDIPCheck(GdiPlus::GdipSetPenTransform(pen, matrix.Get()));
    }
    if (FStartCap != Source->FStartCap) {
      FStartCap = Source->FStartCap;
      PushStartCap();
    }
    if (FEndCap != Source->FEndCap) {
      FEndCap = Source->FEndCap;
      PushEndCap();
    }
    if (FJoin != Source->FJoin) {
      FJoin = Source->FJoin;
      GDIPCheck(GdiPlus::GdipSetPenLineJoin(pen, GPCode(FJoin)));
    }
    if (FDashCap != Source->FDashCap) {
      FDashCap = Source->FDashCap;
      GDIPCheck(GdiPlus::GdipSetPenDashCap197819(pen, GPCode(FDashCap)));
    }
    if (FAlignment != Source->FAlignment) {
      FAlignment = Source->FAlignment;
      GDIPCheck(GdiPlus::GdipSetPenMode(pen, GPCode(FAlignment)));
    }
    if (FMiterLimit != Source->FMiterLimit) {
      FMiterLimit = Source->FMiterLimit;
      GDIPCheck(GdiPlus::GdipSetPenMiterLimit(pen, FMiterLimit));
    }
    if (Source->FBrush) SetBrush(Source->FBrush);
    return;
  }
  // Full copy: every field is taken, then the native pen is released so the next GetHandle
  // rebuilds it from these values.
  FKind = Source->FKind;
  FDefaultKind = Source->FDefaultKind;
  FColor = Source->FColor;
  FDefaultColor = Source->FDefaultColor;
  FThickness = Source->FThickness;
  // The transform and compound array follow the source exactly, including dropping them when the
  // source has none.
  if (Source->FExtras)
    Extras() = *Source->FExtras;
  else
    FExtras.reset();
  FStartCap = Source->FStartCap;
  FJoin = Source->FJoin;
  FDashCap = Source->FDashCap;
  FDash = Source->FDash;
  FAlignment = Source->FAlignment;
  FEndCap = Source->FEndCap;
  FMiterLimit = Source->FMiterLimit;
  FDashArray = Source->FDashArray;
  FDashOffset = Source->FDashOffset;
  // Caps and brush are copied into this pen's own objects only when the source has them.
  if (Source->FCustomStartCap) SetCustomStartCap(Source->FCustomStartCap);
  if (Source->FCustomEndCap) SetCustomEndCap(Source->FCustomEndCap);
  if (Source->FBrush) SetBrush(Source->FBrush);
  // Also releases the brush's native handle.
  ReleaseHandle();
}

void TKxGPPen::AssignVclPen(const Vcl::TPen* Source) {
  // The VCL colour becomes both the current and the default colour.
  FColor = FDefaultColor = TKxGPColorRec::FromColor(Source->GetColor()).Color;
  FKind = KxGPKind(Source->GetStyle(), FDash);
  // The VCL width is an integer and becomes a float thickness.
  FThickness = float(Source->GetWidth());
  ReleaseHandle();
}

// ---------------------------------------------------------------------------
// Setters

void TKxGPPen::SetThickness(float Value) {
  // An equal value returns before any event, so repeated sets fire Changed only once.
  if (Value == FThickness) return;
  FThickness = Value;
  // Every kind takes the width in place: a brush pen too, so that a stroke
  // never keeps drawing at the width its native pen was made with.
  if (FHandle) GDIPCheck(GdiPlus::GdipSetPenWidth(Native(), FThickness));
  Changed();
}

void TKxGPPen::StoreColor(TKxGPColor Value) {
  FColor = Value;
  // Only a solid native pen carries a colour of its own. For other kinds, SetColor passes the
  // colour on through FBrush.
  if (FHandle && FKind == TKxGPBrushKind::bkSolid) GDIPCheck(GdiPlus::GdipSetPenColor(Native(), FColor));
}

void TKxGPPen::SetColor(TKxGPColor Value) {
  if (Value == FColor) return;
  StoreColor(Value);
  if (FBrush) FBrush->SetColor(Value);
  Changed();
}

void TKxGPPen::SetKind(TKxGPBrushKind Value) {
  if (Value == FKind) return;
  // A native pen cannot switch between colour-made and brush-made, so it is released and rebuilt
  // on next use.
  FKind = Value;
  if (FBrush) FBrush->SetKind(Value);
  ReleaseHandle();
  Changed();
}

void TKxGPPen::SetMatrix(const TMatrix& Value) {
  StoreMatrix(Value);
  // Stored even without a native pen. GetHandle does not apply the transform itself.
  if (!FHandle) return;
  TKxGPNativeMatrix matrix(GetMatrix());
  GDIPCheck(GdiPlus::GdipSetPenTransform(Native(), matrix.Get()));
}

void TKxGPPen::SetStartCap(TKxGPLineCap Value) {
  if (Value == FStartCap) return;
  FStartCap = Value;
  if (FHandle) PushStartCap();
  Changed();
}

void TKxGPPen::SetEndCap(TKxGPLineCap Value) {
  if (Value == FEndCap) return;
  FEndCap = Value;
  if (FHandle) PushEndCap();
  Changed();
}

void TKxGPPen::PushStartCap() {
  // The plain cap style is set first through the conversion table, and a usable custom cap is then
  // laid over it.
  GDIPCheck(GdiPlus::GdipSetPenStartCap(Native(), KxGPLineCapConversion[FStartCap]));
  if (UsesCustomCap(FStartCap, FCustomStartCap))
    GDIPCheck(GdiPlus::GdipSetPenCustomStartCap(Native(),
                                                static_cast<GdiPlus::GpCustomLineCap*>(FCustomStartCap->GetHandle())));
}

void TKxGPPen::PushEndCap() {
  GDIPCheck(GdiPlus::GdipSetPenEndCap(Native(), KxGPLineCapConversion[FEndCap]));
  if (UsesCustomCap(FEndCap, FCustomEndCap))
    GDIPCheck(
        GdiPlus::GdipSetPenCustomEndCap(Native(), static_cast<GdiPlus::GpCustomLineCap*>(FCustomEndCap->GetHandle())));
}

void TKxGPPen::SetJoin(TKxGPStrokeJoin Value) {
  if (Value == FJoin) return;
  FJoin = Value;
  if (FHandle) GDIPCheck(GdiPlus::GdipSetPenLineJoin(Native(), GPCode(FJoin)));
  Changed();
}

void TKxGPPen::SetDashCap(TKxGPDashCap Value) {
  // dcUnused is ignored and leaves the current dash cap.
  if (Value == FDashCap || Value == TKxGPDashCap::dcUnused) return;
  FDashCap = Value;
  if (FHandle) GDIPCheck(GdiPlus::GdipSetPenDashCap197819(Native(), GPCode(FDashCap)));
  Changed();
}

void TKxGPPen::SetDash(TKxGPStrokeDash Value) {
  if (Value == FDash) return;
  FDash = Value;
  if (FHandle) {
    GDIPCheck(GdiPlus::GdipSetPenDashStyle(Native(), GPCode(FDash)));
    // The style goes first: PushDashArray sends the array only once the style is custom.
    PushDashArray();
  }
  Changed();
}

void TKxGPPen::SetAlignment(TKxGPPenAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  if (FHandle) GDIPCheck(GdiPlus::GdipSetPenMode(Native(), GPCode(FAlignment)));
  Changed();
}

void TKxGPPen::SetMiterLimit(float Value) {
  if (Value == FMiterLimit) return;
  // The comparison happens before clamping, so setting 0.5 while the limit is 1 stores 1 again and
  // still fires Changed.
  FMiterLimit = Value < 1 ? 1.0f : Value;
  if (FHandle) GDIPCheck(GdiPlus::GdipSetPenMiterLimit(Native(), FMiterLimit));
  Changed();
}

void TKxGPPen::SetDashOffset(float Value) {
  if (Value == FDashOffset) return;
  FDashOffset = Value;
  if (FHandle) GDIPCheck(GdiPlus::GdipSetPenDashOffset(Native(), FDashOffset));
  Changed();
}

void TKxGPPen::SetDashArray(const TKxGPDashArray& Value) {
  FDashArray = Value;
  if (FHandle) PushDashArray();
  Changed();
}

// GDI+ turns any pen that gets a dash array into a custom-dashed one, so the
// array goes only to a pen whose dash style is custom.
void TKxGPPen::PushDashArray() {
  // An empty array is never sent.
  if (FDash != TKxGPStrokeDash::sdCustom || FDashArray.empty()) return;
  GDIPCheck(GdiPlus::GdipSetPenDashArray(Native(), FDashArray.data(), GdiPlus::INT(FDashArray.size())));
}

void TKxGPPen::SetCompoundArray(const TKxGPDashArray& Value) {
  // Validation throws before anything is stored.
  if (!IsValidCompoundArray(Value)) throw EGDIPException(String(SInvalidCompoundArrayElements));
  TKxGPDashArray& compound = Extras().CompoundArray;
  compound = Value;
  // A pen of kind none has no native pen; the array waits for the one it
  // makes when its kind changes.
  if (GetHandle())
    GDIPCheck(GdiPlus::GdipSetPenCompoundArray(Native(), compound.data(), GdiPlus::INT(compound.size())));
  // Fires even when no native pen exists, as with bkNone.
  Changed();
}

void TKxGPPen::SetCustomDash(const TKxGPDashArray& Dash, float Offset) {
  // Zero, negative and NaN elements are all rejected before any field changes.
  for (float element : Dash)
    if (!(element > 0)) throw EGDIPException(String(SInvalidDashPattern));
  // Switches the style to custom so that PushDashArray will pass the array on.
  FDash = TKxGPStrokeDash::sdCustom;
  FDashArray = Dash;
  FDashOffset = Offset;
  if (FHandle) {
    PushDashArray();
    GDIPCheck(GdiPlus::GdipSetPenDashOffset(Native(), FDashOffset));
  }
  Changed();
}

// ---------------------------------------------------------------------------
// Native pen

void TKxGPPen::ReleaseHandle() {
  if (FHandle) {
    // The pointer is read before the inherited release clears FHandle, then deleted.
    GdiPlus::GpPen* pen = Native();
    inherited::ReleaseHandle();
    GdiPlus::GdipDeletePen(pen);  // runs from destructors: nothing to report
  }
  // The brush's native handle goes too, since a brush-made pen was built from it.
  if (FBrush) FBrush->ReleaseHandle();
}

void* TKxGPPen::GetHandle() {
  if (!FHandle) {
    GdiPlus::GpPen* pen = nullptr;
    // The pen is made with only its colour or brush and its width, in world units. bkNone leaves
    // pen null, and null is attached.
    if (FKind == TKxGPBrushKind::bkSolid) {
      GDIPCheck(GdiPlus::GdipCreatePen1(FColor, FThickness, GdiPlus::UnitWorld, &pen));
    } else if (FKind != TKxGPBrushKind::bkNone) {
      TKxGPBrush* brush = GetBrush();
      // The kind is set again before the brush's handle is made, so the brush matches the pen's
      // current kind.
      brush->SetKind(FKind);
      GDIPCheck(GdiPlus::GdipCreatePen2(static_cast<GdiPlus::GpBrush*>(brush->GetHandle()), FThickness,
                                        GdiPlus::UnitWorld, &pen));
    }
    AttachHandle(pen);
  }
  return FHandle;
}

TKxGPGraphicsObject* TKxGPPen::Prepare(const TRectF& aRect, float Opacity) {
  // The pen's colour and the brush's colours are each scaled once: the
  // brush scales its own, so the pen's is not handed on to it here.
  if (Opacity < 1) {
    // Scales FColor itself, so each call with Opacity below 1 scales the stored colour again. When
    // the scaling leaves the colour unchanged, no event fires.
    const TKxGPColor scaled = KxGPScaleAlpha(FColor, Opacity);
    if (scaled != FColor) {
      StoreColor(scaled);
      Changed();
    }
  }
  if (FBrush) FBrush->Prepare(aRect, Opacity);
  return this;
}

void TKxGPPen::Update() {
  // Re-pushes every stored setting onto an existing native pen, and does nothing without one.
  if (!FHandle) return;
  GdiPlus::GpPen* pen = Native();
  {
    TKxGPNativeMatrix matrix(GetMatrix());
    GDIPCheck(GdiPlus::GdipSetPenTransform(pen, matrix.Get()));
  }
  GDIPCheck(GdiPlus::GdipSetPenMode(pen, GPCode(FAlignment)));
  GDIPCheck(GdiPlus::GdipSetPenDashCap197819(pen, GPCode(FDashCap)));
  GDIPCheck(GdiPlus::GdipSetPenDashStyle(pen, GPCode(FDash)));
  GDIPCheck(GdiPlus::GdipSetPenLineJoin(pen, GPCode(FJoin)));
  PushStartCap();
  PushEndCap();
  GDIPCheck(GdiPlus::GdipSetPenMiterLimit(pen, FMiterLimit));
  // The compound array is sent only when non-empty.
  if (const TKxGPDashArray& compound = GetCompoundArray(); !compound.empty())
    GDIPCheck(GdiPlus::GdipSetPenCompoundArray(pen, compound.data(), GdiPlus::INT(compound.size())));
  // Runs after the dash style is set, so the array reaches a pen whose style is already custom.
  PushDashArray();
  GDIPCheck(GdiPlus::GdipSetPenDashOffset(pen, FDashOffset));
  // The colour is pushed only for solid pens. The brush refreshes its own settings.
  if (FKind == TKxGPBrushKind::bkSolid) GDIPCheck(GdiPlus::GdipSetPenColor(pen, FColor));
  if (FBrush) FBrush->Update();
}

}  // namespace Kx
