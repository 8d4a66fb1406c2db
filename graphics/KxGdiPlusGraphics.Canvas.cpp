/*
 * Wraps a GDI+ graphics that is made on first use from an HDC or an image, and keeps its own copy
 * of every rendering setting, which GetHandle pushes once the graphics exists and each setter
 * pushes on change. Beside these fields it tracks what the graphics really holds (FInForce, valid
 * only while FInForceKnown), read back after pushes, so a restore can take known settings without
 * reading them all again. Save states are pooled in FCanvasSaveData: SaveState reuses an
 * unassigned entry, which copies brush, pen, font and a GDI+ saved state, and RestoreState hands
 * the entry back through Assign. Graphics objects made on the canvas register through Notification
 * and are released when the canvas is destroyed.
 */
#include "graphics/KxGdiPlusGraphics.h"

#include <cmath>
#include <type_traits>
#include <utility>

#include "common/KxVclCommon/KxGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"

namespace Kx {

using namespace System;
using namespace GdiPlus;

namespace {

// A temporary GDI+ matrix, deleted when it goes out of scope.
class TTempMatrix {
public:
  // The matrix is owned from construction and deleted when the scope ends; copying is deleted so
  // it is deleted exactly once.
  explicit TTempMatrix(const TMatrix& m) : FMatrix(ToGPMatrix(m)) {}
  TTempMatrix() { GDIPCheck(GdipCreateMatrix(&FMatrix)); }
  ~TTempMatrix() { GdipDeleteMatrix(FMatrix); }
  TTempMatrix(const TTempMatrix&) = delete;
  TTempMatrix& operator=(const TTempMatrix&) = delete;
  GpMatrix* Get() const { return FMatrix; }

private:
  GpMatrix* FMatrix = nullptr;
};

// Reads an enumeration setting that GDI+ hands back as an integer; Value
// changes only when GDI+ answers Ok.
template <class E, class Getter>
GpStatus ReadSetting(GpGraphics* g, Getter get, E& Value) {
  // Starts at 0 so nothing undefined is read; Value is left untouched when GDI+ refuses the read.
  INT value = 0;
  const GpStatus status = get(g, &value);
  if (status == Ok) Value = static_cast<E>(value);
  return status;
}

// The type a GDI+ getter writes its value as.
template <class G>
struct TGetterTraits;
// Matches a getter taking two parameters and names the second, the pointer it writes through;
// NoteInForce strips that pointer, so GdipGetPageScale's REAL* gives REAL as the type to read
// into.
template <class R, class A, class B>
struct TGetterTraits<R (*)(A, B)> {
  using TOut = B;
};

// The world transform of g.
GpStatus ReadTransform(GpGraphics* g, TMatrix& Value) {
  // A scratch matrix is created, filled with the world transform, its six elements copied out,
  // then deleted whatever the status; Value changes only when every step answered Ok.
  GpMatrix* m = nullptr;
  GpStatus status = GdipCreateMatrix(&m);
  if (status != Ok) return status;
  REAL e[6] = {};
  status = GdipGetWorldTransform(g, m);
  if (status == Ok) status = GdipGetMatrixElements(m, e);
  GdipDeleteMatrix(m);
  if (status == Ok) Value = ToMatrix(e);
  return status;
}

// The settings and the world transform g holds: what GDI+ answered to the
// first read it refused, or Ok.
GpStatus ReadSettings(GpGraphics* g, TKxGPGraphicsSettings& Settings) {
  // Contrast goes through a local UINT and is converted only at the end. Reads stop at the first
  // refusal, but fields read before it are already written into Settings.
  UINT contrast = 0;
  GpStatus status = ReadSetting(g, GdipGetPixelOffsetMode, Settings.PixelOffsetMode);
  if (status == Ok) status = ReadSetting(g, GdipGetTextRenderingHint, Settings.TextRenderingHint);
  if (status == Ok) status = ReadSetting(g, GdipGetCompositingQuality, Settings.CompositingQuality);
  if (status == Ok) status = ReadSetting(g, GdipGetSmoothingMode, Settings.SmoothingMode);
  if (status == Ok) status = GdipGetTextContrast(g, &contrast);
  if (status == Ok) status = ReadSetting(g, GdipGetCompositingMode, Settings.CompositingMode);
  if (status == Ok) status = ReadSetting(g, GdipGetInterpolationMode, Settings.InterpolationMode);
  if (status == Ok) status = GdipGetPageScale(g, &Settings.PageScale);
  if (status == Ok) status = ReadSetting(g, GdipGetPageUnit, Settings.PageUnit);
  if (status == Ok) status = ReadTransform(g, Settings.Matrix);
  if (status == Ok) Settings.TextContrast = TKxGPTextContrast(contrast);
  return status;
}

}  // namespace

// ---------------------------------------------------------------------------
// TKxGPCanvasSaveState

TKxGPCanvasSaveState::TKxGPCanvasSaveState(TKxGPCanvas* aCanvas) : FCanvas(aCanvas) {
  // The entry owns its own font, brush and pen made on the canvas; the destructor frees all three.
  FFont = New<TKxGPFont>(aCanvas);
  FFill = New<TKxGPBrush>(aCanvas);
  FStroke = New<TKxGPPen>(aCanvas);
}

TKxGPCanvasSaveState::~TKxGPCanvasSaveState() {
  FreeAndNil(FFont);
  FreeAndNil(FFill);
  FreeAndNil(FStroke);
}

void TKxGPCanvasSaveState::Assign(TPersistent* Source) {
  // Null when Source is not a canvas, in which case the inherited Assign handles it.
  auto* canvas = KxGPObjectAs<TKxGPCanvas>(Source);
  if (!canvas) return inherited::Assign(Source);
  FFill->Assign(canvas->GetBrush());
  FStroke->Assign(canvas->GetPen());
  // The font is copied only when it changed since this entry last held
  // it: drawing that sets no font leaves it as it was for a whole tree.
  if (!FFontCopied || canvas->FFont->FChangeCount != FFontCount) {
    // Cleared during the copy, so if the font copy fails part-way the next Assign copies the font
    // again instead of trusting a half-copied one.
    FFontCopied = false;
    FFont->Assign(canvas->FFont);
    FFontCopied = true;
  }
  // Recorded whether or not the font was copied, so AssignTo can tell whether the canvas font
  // changed after this save.
  FFontCount = canvas->FFont->FChangeCount;
  // FHasSettings says whether the settings in force were known or could be read; FSerial orders
  // entries by when they were saved, the first save of a canvas getting 1.
  FSaveState = canvas->SaveCurrentState();
  FHasSettings = canvas->SettingsInForce(FSettings);
  FSerial = ++canvas->FSaveSerial;
  // Only a state really saved takes the entry out of reuse.
  FAssigned = true;
}

void TKxGPCanvasSaveState::AssignTo(TPersistent* Dest) {
  auto* canvas = KxGPObjectAs<TKxGPCanvas>(Dest);
  if (!canvas) return inherited::AssignTo(Dest);
  // Cleared first, so the entry goes back to the pool for SaveState to reuse.
  FAssigned = false;
  canvas->SetBrush(FFill);
  canvas->SetPen(FStroke);
  // An unchanged font is the copy already.
  if (canvas->FFont->FChangeCount != FFontCount) {
    // The new count is taken after the copy, so the next Assign of this entry sees its font as
    // already matching the canvas.
    canvas->SetFont(FFont);
    FFontCount = canvas->FFont->FChangeCount;
  }
  // GDI+ discards every state saved after this one: their settings are no
  // longer what restoring them brings back.
  for (int i = 0; i < canvas->FCanvasSaveData.Count(); ++i) {
    TKxGPCanvasSaveState* later = canvas->FCanvasSaveData[i];
    if (later->FAssigned && later->FSerial > FSerial) later->FHasSettings = false;
  }
  // Known settings are taken as they stand; otherwise the restore reads every setting back from
  // the graphics.
  if (FHasSettings)
    canvas->RestoreCurrentState(FSaveState, FSettings);
  else
    canvas->RestoreCurrentState(FSaveState);
}

// ---------------------------------------------------------------------------
// Construction and lifetime

TKxGPCanvas::TKxGPCanvas(HDC aHandle) : FHdc(aHandle) {}

// The VCL canvas's brush, pen and font are copied once the owned ones exist,
// after InitResources.
TKxGPCanvas::TKxGPCanvas(Vcl::TCanvas* Canvas) : TKxGPCanvas(Canvas->GetHandle()) { FInitialCanvas = Canvas; }

// The image's handle is kept as a GpImage; the graphics is made from it only when GetHandle is
// first called.
TKxGPCanvas::TKxGPCanvas(TKxGPImage* Image) : FImage(static_cast<GpImage*>(Image->GetHandle())) {}

// The owned brush, pen and font come into being here, after construction; exchange clears
// FInitialCanvas so the VCL canvas is copied from once only.
void TKxGPCanvas::AfterConstruction() {
  inherited::AfterConstruction();
  InitResources();
  if (Vcl::TCanvas* canvas = std::exchange(FInitialCanvas, nullptr)) {
    FBrush->Assign(canvas->GetBrush());
    FPen->Assign(canvas->GetPen());
    FFont->Assign(canvas->GetFont());
  }
}

// These are the settings held before any graphics exists; GetHandle pushes them when it makes one.
void TKxGPCanvas::InitResources() {
  FBrush = New<TKxGPBrush>(this);
  FPen = New<TKxGPPen>(this);
  FFont = New<TKxGPFont>(this);
  FCompositingQuality = TKxGPCompositingQuality::cqDefault;
  FTextRenderingHint = TKxGPTextRenderingHint::trhSystemDefault;
  FInterpolationMode = TKxGPInterpolationMode::imDefault;
  FSmoothingMode = TKxGPSmoothingMode::smDefault;
  FPixelOffsetMode = TKxGPPixelOffsetMode::pomDefault;
  FPageScale = 1;
  FPageUnit = TKxGPUnit::uDisplay;
  FStringFormat = New<TKxGPStringFormat>(this);
  FClipRegion = New<TKxGPCanvasRegion>(this);
  FMatrix = KxIdentityMatrix;
}

TKxGPCanvas::~TKxGPCanvas() {
  // The save states and owned objects go first and the graphics is deleted last, after the
  // registered objects are released.
  FCanvasSaveData.Clear();
  FreeAndNil(FPen);
  FreeAndNil(FFont);
  FreeAndNil(FBrush);
  FreeAndNil(FStringFormat);
  FreeAndNil(FClipRegion);
  ReleaseGPObjects();
  // A destructor has nobody to report a failed delete to.
  if (FHandle) GdipDeleteGraphics(std::exchange(FHandle, nullptr));
}

void TKxGPCanvas::RequiredState(const Vcl::TCanvasStates& ReqState) {
  using Vcl::TCanvasState;
  // Each requested state forces the matching handle into existence, the graphics first.
  if (ReqState.Contains(TCanvasState::csHandleValid)) GetHandle();
  if (ReqState.Contains(TCanvasState::csBrushValid)) FBrush->GetHandle();
  if (ReqState.Contains(TCanvasState::csFontValid)) FFont->GetHandle();
  if (ReqState.Contains(TCanvasState::csPenValid)) FPen->GetHandle();
}

// ---------------------------------------------------------------------------
// Copying

void TKxGPCanvas::Assign(TPersistent* Source) {
  // A save state (no canvas) restores itself through its AssignTo.
  if (Source && Source->Is<TKxGPCanvasSaveState>()) return inherited::Assign(Source);
  // Copies only the stored settings and owned objects from another canvas; nothing is pushed to
  // this canvas's graphics here.
  auto* source = KxGPObjectAs<TKxGPCanvas>(Source);
  if (!source) return inherited::Assign(Source);
  FPixelOffsetMode = source->FPixelOffsetMode;
  FTextRenderingHint = source->FTextRenderingHint;
  FCompositingQuality = source->FCompositingQuality;
  FSmoothingMode = source->FSmoothingMode;
  FTextContrast = source->FTextContrast;
  FCompositingMode = source->FCompositingMode;
  FInterpolationMode = source->FInterpolationMode;
  FMatrix = source->FMatrix;
  FPageScale = source->FPageScale;
  FPageUnit = source->FPageUnit;
  FPenPos = source->GetPenPos();
  FClipRegion->Assign(source->FClipRegion);
  FStringFormat->Assign(source->FStringFormat);
  FPen->Assign(source->FPen);
  FFont->Assign(source->FFont);
  FBrush->Assign(source->FBrush);
  // The smoothing mode may now differ from what the graphics holds, so TrySmoothingMode must not
  // skip pushing it.
  FSmoothingInForce = false;
}

void TKxGPCanvas::Assign(GpGraphics* Source) {
  // The clip goes into this canvas's graphics, which is not created for it:
  // without one the copy is refused before any field changes.
  if (!FHandle) GDIPCheck(InvalidParameter);
  FSmoothingInForce = false;
  TKxGPGraphicsSettings settings;
  // Settings are read and the clip is set before any field changes, so a refused read leaves the
  // fields as they were.
  GDIPCheck(ReadSettings(Source, settings));
  // Only the clip reaches this canvas's graphics.
  GDIPCheck(GdipSetClipGraphics(FHandle, Source, INT(TKxGPRegionCombineMode::cmReplace)));
  // Taken as fields only: they are not pushed into this canvas's graphics, and FInForce is left as
  // it was.
  TakeSettings(settings);
}

// ---------------------------------------------------------------------------
// The GDI+ graphics and its settings

GpGraphics* TKxGPCanvas::GetHandle() {
  // Once FHandle is set, each DoSet call below finds it here at once, so there is no recursion.
  // The page unit and the matrix are not pushed at creation.
  if (FHandle) return FHandle;
  GpGraphics* graphics = nullptr;
  if (FImage)
    GDIPCheck(GdipGetImageGraphicsContext(FImage, &graphics));
  else
    GDIPCheck(GdipCreateFromHDC(FHdc, &graphics));
  FHandle = graphics;
  DoSetPixelOffsetMode();
  DoSetTextRenderingHint();
  DoSetCompositingQuality();
  DoSetSmoothingMode();
  DoSetTextContrast();
  DoSetCompositingMode();
  DoSetInterpolationMode();
  DoSetPageScale();
  return FHandle;
}

// Every DoSet method follows one pattern: nothing is done without a graphics, the field is pushed,
// and when the settings in force are known, what GDI+ now holds is read back into FInForce.
void TKxGPCanvas::DoSetPixelOffsetMode() {
  GpGraphics* g = GetHandle();
  if (!g) return;
  PushSetting(GdipSetPixelOffsetMode(g, INT(FPixelOffsetMode)));
  NoteInForce(g, &TKxGPGraphicsSettings::PixelOffsetMode, GdipGetPixelOffsetMode);
}
void TKxGPCanvas::DoSetTextRenderingHint() {
  GpGraphics* g = GetHandle();
  if (!g) return;
  PushSetting(GdipSetTextRenderingHint(g, INT(FTextRenderingHint)));
  NoteInForce(g, &TKxGPGraphicsSettings::TextRenderingHint, GdipGetTextRenderingHint);
}
void TKxGPCanvas::DoSetCompositingQuality() {
  GpGraphics* g = GetHandle();
  if (!g) return;
  PushSetting(GdipSetCompositingQuality(g, INT(FCompositingQuality)));
  NoteInForce(g, &TKxGPGraphicsSettings::CompositingQuality, GdipGetCompositingQuality);
}
void TKxGPCanvas::DoSetSmoothingMode() {
  GpGraphics* g = GetHandle();
  if (!g) return;
  // Stays false if the push fails, so TrySmoothingMode does not later skip a mode the graphics may
  // not hold.
  FSmoothingInForce = false;
  PushSetting(GdipSetSmoothingMode(g, INT(FSmoothingMode)));
  FSmoothingInForce = true;
  NoteInForce(g, &TKxGPGraphicsSettings::SmoothingMode, GdipGetSmoothingMode);
}
void TKxGPCanvas::DoSetTextContrast() {
  GpGraphics* g = GetHandle();
  if (!g) return;
  PushSetting(GdipSetTextContrast(g, UINT(FTextContrast)));
  NoteInForce(g, &TKxGPGraphicsSettings::TextContrast, GdipGetTextContrast);
}
void TKxGPCanvas::DoSetCompositingMode() {
  GpGraphics* g = GetHandle();
  if (!g) return;
  PushSetting(GdipSetCompositingMode(g, INT(FCompositingMode)));
  NoteInForce(g, &TKxGPGraphicsSettings::CompositingMode, GdipGetCompositingMode);
}
void TKxGPCanvas::DoSetInterpolationMode() {
  GpGraphics* g = GetHandle();
  if (!g) return;
  PushSetting(GdipSetInterpolationMode(g, INT(FInterpolationMode)));
  NoteInForce(g, &TKxGPGraphicsSettings::InterpolationMode, GdipGetInterpolationMode);
}
void TKxGPCanvas::DoSetPageScale() {
  GpGraphics* g = GetHandle();
  if (!g) return;
  PushSetting(GdipSetPageScale(g, FPageScale));
  NoteInForce(g, &TKxGPGraphicsSettings::PageScale, GdipGetPageScale);
}

// Each setter skips an unchanged value, so no call reaches GDI+ for it.
void TKxGPCanvas::SetPixelOffsetMode(TKxGPPixelOffsetMode Value) {
  if (Value == FPixelOffsetMode) return;
  FPixelOffsetMode = Value;
  DoSetPixelOffsetMode();
}
void TKxGPCanvas::SetTextRenderingHint(TKxGPTextRenderingHint Value) {
  if (Value == FTextRenderingHint) return;
  FTextRenderingHint = Value;
  DoSetTextRenderingHint();
}
void TKxGPCanvas::SetCompositingQuality(TKxGPCompositingQuality Value) {
  if (Value == FCompositingQuality) return;
  FCompositingQuality = Value;
  DoSetCompositingQuality();
}
void TKxGPCanvas::SetSmoothingMode(TKxGPSmoothingMode Value) {
  if (Value == FSmoothingMode) return;
  FSmoothingMode = Value;
  DoSetSmoothingMode();
}
void TKxGPCanvas::SetTextContrast(TKxGPTextContrast Value) {
  if (Value == FTextContrast) return;
  FTextContrast = Value;
  DoSetTextContrast();
}
void TKxGPCanvas::SetCompositingMode(TKxGPCompositingMode Value) {
  if (Value == FCompositingMode) return;
  FCompositingMode = Value;
  DoSetCompositingMode();
}
void TKxGPCanvas::SetInterpolationMode(TKxGPInterpolationMode Value) {
  if (Value == FInterpolationMode) return;
  FInterpolationMode = Value;
  DoSetInterpolationMode();
}
void TKxGPCanvas::SetPageScale(float Value) {
  if (Value == FPageScale) return;  // a NaN is never equal, so it is pushed
  FPageScale = Value;
  DoSetPageScale();
}

// Returns whether GDI+ took Mode. Example: smoothing is antialias and Mode is refused; the old
// mode is pushed again, FSmoothingInForce tells whether that worked, and the settings in force
// become unknown since the graphics may hold neither.
bool TKxGPCanvas::TrySmoothingMode(TKxGPSmoothingMode Mode) {
  GpGraphics* g = GetHandle();
  if (!g) return false;
  // The mode the graphics holds already is not given again.
  if (FSmoothingInForce && Mode == FSmoothingMode) return true;
  if (GdipSetSmoothingMode(g, INT(Mode)) != Ok) {
    FInForceKnown = false;
    FSmoothingInForce = GdipSetSmoothingMode(g, INT(FSmoothingMode)) == Ok;
    return false;
  }
  FSmoothingMode = Mode;
  FSmoothingInForce = true;
  NoteInForce(g, &TKxGPGraphicsSettings::SmoothingMode, GdipGetSmoothingMode);
  return true;
}

// The world transform is pushed at once, making the graphics if there is none.
void TKxGPCanvas::SetMatrix(const TMatrix& Value) {
  FMatrix = Value;
  // GDI+ may take a transform other than the one given (a singular one is
  // made regular): what it holds is read back.
  const bool known = std::exchange(FInForceKnown, false);
  TTempMatrix m(FMatrix);
  GpGraphics* g = GetHandle();
  GDIPCheck(GdipSetWorldTransform(g, m.Get()));
  if (known) FInForceKnown = ReadTransform(g, FInForce.Matrix) == Ok;
}

// A refused setting makes the settings in force unknown before GDIPCheck reports the status.
void TKxGPCanvas::PushSetting(GpStatus Status) {
  if (Status == Ok) return;
  FInForceKnown = false;
  GDIPCheck(Status);
}

// Reads one setting back into FInForce through Member; any failed read makes all settings in force
// unknown until ReadInForce or a restore sets them again.
template <class T, class Getter>
void TKxGPCanvas::NoteInForce(GpGraphics* Graphics, T TKxGPGraphicsSettings::*Member, Getter Get) {
  if (!FInForceKnown) return;
  using TRead = std::remove_pointer_t<typename TGetterTraits<Getter>::TOut>;
  TRead value{};
  if (Get(Graphics, &value) != Ok) {
    FInForceKnown = false;
    return;
  }
  FInForce.*Member = static_cast<T>(value);
}

bool TKxGPCanvas::ReadInForce() {
  // Cleared first, so any failure below leaves the settings in force unknown.
  FInForceKnown = false;
  GpGraphics* g = GetHandle();
  if (!g) return false;
  TKxGPGraphicsSettings s;
  if (ReadSettings(g, s) != Ok) return false;
  FInForce = s;
  FInForceKnown = true;
  return true;
}

// Copies settings into the fields only; FInForce and the graphics are untouched.
void TKxGPCanvas::TakeSettings(const TKxGPGraphicsSettings& Settings) {
  FPixelOffsetMode = Settings.PixelOffsetMode;
  FTextRenderingHint = Settings.TextRenderingHint;
  FCompositingQuality = Settings.CompositingQuality;
  FSmoothingMode = Settings.SmoothingMode;
  FTextContrast = Settings.TextContrast;
  FCompositingMode = Settings.CompositingMode;
  FInterpolationMode = Settings.InterpolationMode;
  FPageScale = Settings.PageScale;
  FPageUnit = Settings.PageUnit;
  FMatrix = Settings.Matrix;
}

bool TKxGPCanvas::SettingsInForce(TKxGPGraphicsSettings& Settings) {
  // Reads all the settings only when they are not known already; false when that read fails.
  if (!FInForceKnown && !ReadInForce()) return false;
  Settings = FInForce;
  return true;
}

// Reading the resolution makes the graphics if there is none; the status goes through GDIPCheck.
float TKxGPCanvas::PixelsPerInchX() {
  REAL dpi = 0;
  GDIPCheck(GdipGetDpiX(GetHandle(), &dpi));
  return dpi;
}

float TKxGPCanvas::PixelsPerInchY() {
  REAL dpi = 0;
  GDIPCheck(GdipGetDpiY(GetHandle(), &dpi));
  return dpi;
}

// Takes every setting from the graphics into both the fields and FInForce, so the two agree with
// what GDI+ holds.
void TKxGPCanvas::InitProperties() {
  FInForceKnown = false;
  FSmoothingInForce = false;
  TKxGPGraphicsSettings settings;
  GDIPCheck(ReadSettings(GetHandle(), settings));
  TakeSettings(settings);
  FInForce = settings;
  FInForceKnown = true;
  FSmoothingInForce = true;
}

GraphicsState TKxGPCanvas::SaveCurrentState() {
  GraphicsState state = 0;
  // The returned state is what GdipRestoreGraphics takes back later.
  GDIPCheck(GdipSaveGraphics(GetHandle(), &state));
  return state;
}

void TKxGPCanvas::RestoreCurrentState(GraphicsState State) {
  // A raw state may discard states the pool saved after it.
  for (int i = 0; i < FCanvasSaveData.Count(); ++i) FCanvasSaveData[i]->FHasSettings = false;
  GDIPCheck(GdipRestoreGraphics(GetHandle(), State));
  InitProperties();
}

void TKxGPCanvas::RestoreCurrentState(GraphicsState State, const TKxGPGraphicsSettings& Settings) {
  // Marked unknown until the restore succeeds; the given settings are then trusted without reading
  // them back.
  FInForceKnown = false;
  FSmoothingInForce = false;
  GDIPCheck(GdipRestoreGraphics(GetHandle(), State));
  TakeSettings(Settings);
  FInForce = Settings;
  FInForceKnown = true;
  FSmoothingInForce = true;
}

TKxGPBitmap* TKxGPCanvas::MakeScreenshot(int32_t Width, int32_t Height) {
  auto* bitmap = New<TKxGPBitmap>(this);
  // On failure the half-made bitmap is freed and the error passed on.
  try {
    GpBitmap* native = nullptr;
    GDIPCheck(GdipCreateBitmapFromGraphics(Width, Height, GetHandle(), &native));
    bitmap->AttachNative(native);
  } catch (...) {
    Free(bitmap);
    throw;
  }
  return bitmap;
}

TKxGPPath* TKxGPCanvas::KxGPPath(TKxPathData* Path) {
  auto* path = New<TKxGPPath>(this);
  // Same pattern: the path is freed if copying the path data fails.
  try {
    path->Assign(Path);
  } catch (...) {
    Free(path);
    throw;
  }
  return path;
}

// These setters copy into the canvas's own objects; the object passed in stays the caller's.
void TKxGPCanvas::SetBrush(TKxGPBrush* Value) { FBrush->Assign(Value); }
void TKxGPCanvas::SetPen(TKxGPPen* Value) { FPen->Assign(Value); }
void TKxGPCanvas::SetFont(TKxGPFont* Value) { FFont->Assign(Value); }
void TKxGPCanvas::SetStringFormat(TKxGPStringFormat* Value) { FStringFormat->Assign(Value); }
void TKxGPCanvas::SetClipRegion(TKxGPRegion* Value) { FClipRegion->Assign(Value); }

// The clip rectangle is the bounds of the clip region, converted to integer coordinates.
TRect TKxGPCanvas::GetClipRect() { return KxRectToRect(FClipRegion->GetBounds()); }

// ---------------------------------------------------------------------------
// Save states

TKxGPCanvasSaveState* TKxGPCanvas::CreateSaveState() { return New<TKxGPCanvasSaveState>(this); }

TKxGPCanvasSaveState* TKxGPCanvas::SaveState() {
  // An entry not assigned is reused before a new one is made; a new entry joins the pool only
  // after its Assign succeeded.
  for (int i = 0; i < FCanvasSaveData.Count(); ++i) {
    TKxGPCanvasSaveState* entry = FCanvasSaveData[i];
    if (!entry->GetAssigned()) {
      entry->Assign(this);
      return entry;
    }
  }
  TKxGPCanvasSaveState* entry = CreateSaveState();
  try {
    entry->Assign(this);
  } catch (...) {
    Free(entry);
    throw;
  }
  FCanvasSaveData.Add(entry);
  return entry;
}

void TKxGPCanvas::RestoreState(TKxGPCanvasSaveState* State) {
  // Null or a state from outside this canvas's pool is ignored; Assign hands the entry to its
  // AssignTo.
  if (State && FCanvasSaveData.Contains(State)) Assign(State);
}

// ---------------------------------------------------------------------------
// Registry of owned graphics objects

void TKxGPCanvas::Notification(TKxGPGraphicsObject* Obj, TOperation Operation) {
  // Inserted objects join the registry; a removed one is told only when it really was in the list.
  if (Operation == TOperation::opInsert) {
    FGPObjects.Add(Obj);
  } else if (FGPObjects.Extract(Obj)) {
    Obj->Notification(this);
  }
}

void TKxGPCanvas::ReleaseGPObjects() {
  // Each object leaves the list before it is touched, so whatever its
  // destructor does to the list, nothing is freed twice.
  while (FGPObjects.Count() > 0) {
    TKxGPGraphicsObject* obj = FGPObjects[FGPObjects.Count() - 1];
    FGPObjects.Extract(obj);
    obj->Notification(this);
    // Only objects with no references left are freed here; the others are just told that the
    // canvas let them go.
    if (obj->RefCount() == 0) Free(obj);
  }
}

}  // namespace Kx
