#include "graphics/KxGdiPlusGraphics.h"

#include <cmath>

#include "common/KxGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"

namespace Kx {

using namespace System;
using namespace GdiPlus;

namespace {

// A temporary GDI+ matrix, deleted when it goes out of scope.
class TTempMatrix {
public:
  explicit TTempMatrix(const TMatrix& m) : FMatrix(ToGPMatrix(m)) {}
  TTempMatrix() { GDIPCheck(GdipCreateMatrix(&FMatrix)); }
  ~TTempMatrix() { GdipDeleteMatrix(FMatrix); }
  TTempMatrix(const TTempMatrix&) = delete;
  TTempMatrix& operator=(const TTempMatrix&) = delete;
  GpMatrix* Get() const { return FMatrix; }

private:
  GpMatrix* FMatrix = nullptr;
};

// Reads an enumeration setting that GDI+ hands back as an integer.
template <class E, class Getter>
E ReadSetting(GpGraphics* g, Getter get) {
  INT value = 0;
  GDIPCheck(get(g, &value));
  return static_cast<E>(value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and lifetime

TKxGPCanvas::TKxGPCanvas(HDC aHandle) : FHdc(aHandle) {}

void TKxGPCanvas::AfterConstruction() {
  TObject::AfterConstruction();
  InitResources();
}

void TKxGPCanvas::InitResources() {
  FCompositingQuality = TKxGPCompositingQuality::cqDefault;
  FTextRenderingHint = TKxGPTextRenderingHint::trhSystemDefault;
  FInterpolationMode = TKxGPInterpolationMode::imDefault;
  FSmoothingMode = TKxGPSmoothingMode::smDefault;
  FPixelOffsetMode = TKxGPPixelOffsetMode::pomDefault;
  FPageScale = 1;
  FPageUnit = TKxGPUnit::uDisplay;
  FClipRegion = New<TKxGPCanvasRegion>(this);
  FMatrix = KxIdentityMatrix;
}

TKxGPCanvas::~TKxGPCanvas() {
  FreeAndNil(FClipRegion);
  ReleaseGPObjects();
  if (FHandle) GDIPCheck(GdipDeleteGraphics(std::exchange(FHandle, nullptr)));
}

// ---------------------------------------------------------------------------
// The GDI+ graphics and its settings

GpGraphics* TKxGPCanvas::GetHandle() {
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

void TKxGPCanvas::DoSetPixelOffsetMode() {
  if (GpGraphics* g = GetHandle()) GDIPCheck(GdipSetPixelOffsetMode(g, INT(FPixelOffsetMode)));
}
void TKxGPCanvas::DoSetTextRenderingHint() {
  if (GpGraphics* g = GetHandle()) GDIPCheck(GdipSetTextRenderingHint(g, INT(FTextRenderingHint)));
}
void TKxGPCanvas::DoSetCompositingQuality() {
  if (GpGraphics* g = GetHandle()) GDIPCheck(GdipSetCompositingQuality(g, INT(FCompositingQuality)));
}
void TKxGPCanvas::DoSetSmoothingMode() {
  if (GpGraphics* g = GetHandle()) GDIPCheck(GdipSetSmoothingMode(g, INT(FSmoothingMode)));
}
void TKxGPCanvas::DoSetTextContrast() {
  if (GpGraphics* g = GetHandle()) GDIPCheck(GdipSetTextContrast(g, UINT(FTextContrast)));
}
void TKxGPCanvas::DoSetCompositingMode() {
  if (GpGraphics* g = GetHandle()) GDIPCheck(GdipSetCompositingMode(g, INT(FCompositingMode)));
}
void TKxGPCanvas::DoSetInterpolationMode() {
  if (GpGraphics* g = GetHandle()) GDIPCheck(GdipSetInterpolationMode(g, INT(FInterpolationMode)));
}
void TKxGPCanvas::DoSetPageScale() {
  if (GpGraphics* g = GetHandle()) GDIPCheck(GdipSetPageScale(g, FPageScale));
}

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

bool TKxGPCanvas::TrySmoothingMode(TKxGPSmoothingMode Mode) {
  GpGraphics* g = GetHandle();
  if (!g) return false;
  if (GdipSetSmoothingMode(g, INT(Mode)) != Ok) {
    GdipSetSmoothingMode(g, INT(FSmoothingMode));
    return false;
  }
  FSmoothingMode = Mode;
  return true;
}

void TKxGPCanvas::SetMatrix(const TMatrix& Value) {
  FMatrix = Value;
  TTempMatrix m(FMatrix);
  GDIPCheck(GdipSetWorldTransform(GetHandle(), m.Get()));
}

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

void TKxGPCanvas::InitProperties() {
  GpGraphics* g = GetHandle();
  FPixelOffsetMode = ReadSetting<TKxGPPixelOffsetMode>(g, GdipGetPixelOffsetMode);
  FTextRenderingHint = ReadSetting<TKxGPTextRenderingHint>(g, GdipGetTextRenderingHint);
  FCompositingQuality = ReadSetting<TKxGPCompositingQuality>(g, GdipGetCompositingQuality);
  FSmoothingMode = ReadSetting<TKxGPSmoothingMode>(g, GdipGetSmoothingMode);
  UINT contrast = 0;
  GDIPCheck(GdipGetTextContrast(g, &contrast));
  FTextContrast = TKxGPTextContrast(contrast);
  FCompositingMode = ReadSetting<TKxGPCompositingMode>(g, GdipGetCompositingMode);
  FInterpolationMode = ReadSetting<TKxGPInterpolationMode>(g, GdipGetInterpolationMode);
  GDIPCheck(GdipGetPageScale(g, &FPageScale));
  FPageUnit = ReadSetting<TKxGPUnit>(g, GdipGetPageUnit);
  TTempMatrix m;
  GDIPCheck(GdipGetWorldTransform(g, m.Get()));
  FMatrix = ToMatrix(m.Get());
}

GraphicsState TKxGPCanvas::SaveCurrentState() {
  GraphicsState state = 0;
  GDIPCheck(GdipSaveGraphics(GetHandle(), &state));
  return state;
}

void TKxGPCanvas::RestoreCurrentState(GraphicsState State) {
  GDIPCheck(GdipRestoreGraphics(GetHandle(), State));
  InitProperties();
}

void TKxGPCanvas::SetClipRegion(TKxGPRegion* Value) { FClipRegion->Assign(Value); }

TRect TKxGPCanvas::GetClipRect() { return KxRectToRect(FClipRegion->GetBounds()); }

// ---------------------------------------------------------------------------
// Registry of owned graphics objects

void TKxGPCanvas::Notification(TKxGPGraphicsObject* Obj, TOperation Operation) {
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
    if (obj->RefCount() == 0) Free(obj);
  }
}

}  // namespace Kx
