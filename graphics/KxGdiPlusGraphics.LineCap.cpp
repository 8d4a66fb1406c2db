/*
 * Wraps a native GDI+ custom line cap that is built on demand from an outline path together with a
 * base cap, base inset, join, start and end stroke caps and a width scale. The outline is held as
 * path data text until it is asked for, and then as an owned TKxGPPath whose change event drops
 * the native cap. Setters store the field, push it to the native cap when one exists, and fire
 * Changed. Settings fixed at creation (the outline and whether it fills or strokes) instead
 * release the native cap, so the next GetHandle builds it again from the current fields.
 */
#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"

namespace Kx {

using namespace System;

namespace {

// The line cap enumeration is used as an index into the conversion table.
GdiPlus::INT NativeLineCap(TKxGPLineCap Cap) { return KxGPLineCapConversion[Cap]; }

}  // namespace

TKxGPCustomLineCap::TKxGPCustomLineCap(TKxGPCanvas* AOwner) : TKxGPGraphicsObject(AOwner) {}

// The owned path is freed here; the native cap is released after it.
TKxGPCustomLineCap::~TKxGPCustomLineCap() {
  FreeAndNil(FPath);
  ReleaseHandle();
}

void TKxGPCustomLineCap::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TKxGPCustomLineCap*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  if (source == this) return;
  FBaseCap = source->FBaseCap;
  FWidthScale = source->FWidthScale;
  FJoin = source->FJoin;
  FEndCap = source->FEndCap;
  FStartCap = source->FStartCap;
  FUsePathAsFill = source->FUsePathAsFill;
  // Read through GetPathData, so a source that already holds a live path gives its current figures
  // rather than its stored text.
  FPathData = source->GetPathData();
  FBaseInset = source->FBaseInset;
  // The native cap is made again with every value copied.
  ReleaseHandle();
  // An outline of our own is replaced also by an empty one, so the copy never
  // keeps figures the source does not have. The path's change is ours.
  if (source->IsValid() || FPath)
    GetPath()->Assign(source->GetPath());
  else
    Changed();
}

void* TKxGPCustomLineCap::GetHandle() {
  if (!FHandle) {
    // GetPath makes the path from the stored data if needed; the path goes in as the fill path or
    // the stroke path, with the other argument null.
    GdiPlus::GpPath* path = static_cast<GdiPlus::GpPath*>(GetPath()->GetHandle());
    GdiPlus::GpCustomLineCap* cap = nullptr;
    GDIPCheck(GdiPlus::GdipCreateCustomLineCap(FUsePathAsFill ? path : nullptr, FUsePathAsFill ? nullptr : path,
                                               NativeLineCap(FBaseCap), FBaseInset, &cap));
    AttachHandle(cap);
  }
  return FHandle;
}

void TKxGPCustomLineCap::Update() {
  // Pushes every setting to an existing native cap; nothing happens while there is none.
  if (!FHandle) return;
  GDIPCheck(GdiPlus::GdipSetCustomLineCapBaseCap(NativeCap(), NativeLineCap(FBaseCap)));
  GDIPCheck(GdiPlus::GdipSetCustomLineCapBaseInset(NativeCap(), FBaseInset));
  GDIPCheck(GdiPlus::GdipSetCustomLineCapStrokeJoin(NativeCap(), static_cast<GdiPlus::INT>(FJoin)));
  PushStrokeCaps();
  GDIPCheck(GdiPlus::GdipSetCustomLineCapWidthScale(NativeCap(), FWidthScale));
}

void TKxGPCustomLineCap::ReleaseHandle() {
  // Deleting a live cap cannot fail, and this runs from the destructor.
  if (FHandle) GdiPlus::GdipDeleteCustomLineCap(NativeCap());
  inherited::ReleaseHandle();
}

// True when the live path has figures, or when text is stored for a path not yet made.
bool TKxGPCustomLineCap::IsValid() { return (FPath && FPath->Count() > 0) || !FPathData.empty(); }

TKxGPPath* TKxGPCustomLineCap::GetPath() {
  if (!FPath) {
    auto* path = New<TKxGPPath>(nullptr);
    try {
      if (!FPathData.empty()) path->SetData(FPathData);
    } catch (...) {
      Free(path);
      throw;
    }
    // Edits made to the outline through this path reach PathChanged.
    path->SetOnChange([this](TObject* Sender) { PathChanged(Sender); });
    FPath = path;
  }
  return FPath;
}

void TKxGPCustomLineCap::SetPath(TKxGPPath* Value) { GetPath()->Assign(Value); }

String TKxGPCustomLineCap::GetPathData() { return FPath ? FPath->GetData() : FPathData; }

void TKxGPCustomLineCap::SetPathData(const String& Value) {
  FPathData = Value;
  // With a live path, its change event reports the change through PathChanged.
  if (FPath)
    FPath->SetData(Value);
  else
    Changed();
}

void TKxGPCustomLineCap::PathChanged(TObject*) {
  // The native cap was built from the old outline, so it is dropped and remade by the next
  // GetHandle.
  ReleaseHandle();
  Changed();
}

void TKxGPCustomLineCap::SetBaseCap(TKxGPLineCap Value) {
  // Each of these setters returns early for the value already held, so Changed fires only on a
  // real change.
  if (FBaseCap == Value) return;
  FBaseCap = Value;
  if (FHandle) GDIPCheck(GdiPlus::GdipSetCustomLineCapBaseCap(NativeCap(), NativeLineCap(Value)));
  Changed();
}

void TKxGPCustomLineCap::SetBaseInset(float Value) {
  if (FBaseInset == Value) return;
  FBaseInset = Value;
  if (FHandle) GDIPCheck(GdiPlus::GdipSetCustomLineCapBaseInset(NativeCap(), Value));
  Changed();
}

void TKxGPCustomLineCap::SetStartCap(TKxGPLineCap Value) {
  if (FStartCap == Value) return;
  FStartCap = Value;
  PushStrokeCaps();
  Changed();
}

void TKxGPCustomLineCap::SetEndCap(TKxGPLineCap Value) {
  if (FEndCap == Value) return;
  FEndCap = Value;
  PushStrokeCaps();
  Changed();
}

void TKxGPCustomLineCap::SetJoin(TKxGPStrokeJoin Value) {
  if (FJoin == Value) return;
  FJoin = Value;
  if (FHandle) GDIPCheck(GdiPlus::GdipSetCustomLineCapStrokeJoin(NativeCap(), static_cast<GdiPlus::INT>(Value)));
  Changed();
}

void TKxGPCustomLineCap::SetWidthScale(float Value) {
  if (FWidthScale == Value) return;
  FWidthScale = Value;
  if (FHandle) GDIPCheck(GdiPlus::GdipSetCustomLineCapWidthScale(NativeCap(), Value));
  Changed();
}

void TKxGPCustomLineCap::SetUsePathAsFill(bool Value) {
  if (FUsePathAsFill == Value) return;
  FUsePathAsFill = Value;
  // Fill and stroke paths are fixed when the native cap is made.
  ReleaseHandle();
  Changed();
}

void TKxGPCustomLineCap::PushStrokeCaps() {
  // GDI+ takes both stroke caps in one call.
  if (FHandle)
    GDIPCheck(GdiPlus::GdipSetCustomLineCapStrokeCaps(NativeCap(), NativeLineCap(FStartCap), NativeLineCap(FEndCap)));
}

}  // namespace Kx
