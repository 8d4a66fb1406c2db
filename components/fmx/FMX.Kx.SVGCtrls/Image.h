// Section of FMX.Kx.SVGCtrls.h: the image control, which shows a document
// component's document (or one graphic element of it), and the placement of
// a picture's bitmap that it shares with the thread image control.
//
// Placement. A bitmap is laid out either by a wrap mode (iwOriginal and
// iwTile one bitmap pixel per device pixel, the control's size times the
// scene's scale; iwFit, iwStretch and iwCenter in control units), or, when
// margins are set, as nine pieces in control units: the four corners at
// their own size, the four edges and the centre stretched or tiled over
// what the corners leave. Tiles are drawn without interpolation; a tile
// that lies beyond the control, and any piece that has no area in the
// bitmap or in the control (margins that leave no inner strip), draws
// nothing. A strip narrower than one bitmap pixel in the direction it would
// be tiled in is stretched instead, and a run lays at most
// PlacementMaxTiles tiles (columns outer, rows inner; the rest is left
// out), so a paint always ends.
//
// The image control draws the tree on every paint, or (buffered, below full
// opacity, tiled or with margins) from a bitmap rendered at Quality times
// its size, again only when something that shapes the picture changed.
// Clicks and, with CursorTracking, mouse moves are hit-tested against the
// tree where the picture lies; without a root (no document component, or a
// root id that names no graphic element) nothing is tested and no event
// fires. A change of the scene's scale repaints.
#pragma once

#include "svg/KxSVGExport.h"

#include <cstdint>

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.Graphics.h"
#include "platform/fmx/FMX.Messaging.h"
#include "platform/fmx/FMX.Types.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/types/KxSVGTypes.Viewers.h"
#include "svg/types/KxSVGUtils.Images.h"

namespace KxFmx {

class TKxFmxSVGDocument;

// The longest run of tiles a placement lays (see above).
inline constexpr int PlacementMaxTiles = 4096;

// Where and how a control lays its bitmap out.
struct TSVGBitmapPlacement {
  // The control's size in units.
  float Width = 0;
  float Height = 0;
  // Device pixels per unit (the scene's scale).
  float SceneScale = 1;
  TSVGImageWrapMode WrapMode = TSVGImageWrapMode::iwFit;
  // How the edges of the nine pieces fill their space (iwTile tiles them,
  // anything else stretches them).
  TSVGImageWrapMode MarginWrapMode = TSVGImageWrapMode::iwStretch;
  // Left, Top, Right and Bottom margins; all (about) 0 for no nine pieces.
  System::TRectF Margins;
  bool NineSlice = false;
  // Draw without interpolation (tiles always are).
  bool HighSpeed = false;
  float Opacity = 1;
};

// Draws Bitmap on Canvas laid out as Placement says; nothing for a null or
// empty bitmap.
KX_SVG_API void DrawPlacedBitmap(Fmx::TCanvas* Canvas, Fmx::TBitmap* Bitmap, const TSVGBitmapPlacement& Placement);

// The scene's scale of Control; 1 without a scene, or when the scene
// reports a scale that is not positive and finite.
KX_SVG_API float ControlSceneScale(const Fmx::TControl* Control);

class KX_SVG_API TKxSVGImage : public Fmx::TControl, public ISVGViewer, public Fmx::IBitmapObject {
  KX_CLASS_REF(TKxSVGImage, Fmx::TControl, System::TComponentClassRef)
public:
  // 100 x 100, buffered, Quality 2, iwFit, margins iwStretch, ScaleOriginal
  // 1; listens to scale changes. The bitmap (0 x 0) is stale.
  explicit TKxSVGImage(System::TComponent* AOwner);
  // Leaves the document component's viewers and stops listening.
  ~TKxSVGImage() override;
  static void DeclarePublished(System::TPublished<TKxSVGImage>& p);

  // --- Properties ---------------------------------------------------------
  bool GetBuffered() const { return FBuffered; }
  // When changed: the bitmap is stale exactly when the new value is True.
  void SetBuffered(bool Value);
  int32_t GetQuality() const { return FQuality; }
  // 1..8; stale.
  void SetQuality(int32_t Value);
  TKxFmxSVGDocument* GetSVGDocument() const { return FSVGDocument; }
  void SetSVGDocument(TKxFmxSVGDocument* Value);
  const System::String& GetSVGRootID() const { return FSVGRootID; }
  void SetSVGRootID(const System::String& Value);
  // Copied in; a change of the margins repaints nothing by itself.
  Fmx::TBounds* GetSVGMargins() const { return FSVGMargins; }
  void SetSVGMargins(Fmx::TBounds* Value) { FSVGMargins->Assign(Value); }
  TSVGImageWrapMode GetMarginWrapMode() const { return FMarginWrapMode; }
  // Repaints without rendering again.
  void SetMarginWrapMode(TSVGImageWrapMode Value);
  TSVGImageWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TSVGImageWrapMode Value);
  bool GetDisableInterpolation() const { return FDisableInterpolation; }
  void SetDisableInterpolation(bool Value) { FDisableInterpolation = Value; }
  float GetScaleOriginal() const { return FScaleOriginal; }
  // Not above 0 (or not a number) gives 0.01, 100 and above 100; stale.
  void SetScaleOriginal(float Value);
  // The cursor set here is the one cursor tracking returns to off every
  // element; tracking itself changes only the control's cursor.
  System::TCursor GetCursor() const { return Fmx::TControl::GetCursor(); }
  void SetCursor(System::TCursor Value);
  bool GetCursorTracking() const { return FCursorTracking; }
  void SetCursorTracking(bool Value) { FCursorTracking = Value; }
  const TSVGGraphicElementEvent& GetOnClickElement() const { return FOnClickElement; }
  void SetOnClickElement(TSVGGraphicElementEvent Value) { FOnClickElement = std::move(Value); }
  TSVGFindOptions GetFindOptions() const { return FFindOptions; }
  void SetFindOptions(TSVGFindOptions Value) { FFindOptions = Value; }
  bool GetDrawElementInPlace() const { return FDrawElementInPlace; }
  void SetDrawElementInPlace(bool Value);

  // The element drawn, read from the document (ReadSVGRoot) whenever it is
  // asked for: an element the document has freed since is not found.
  TSVGGraphicElement* GetSVGRoot() { return ReadSVGRoot(); }
  // The cached picture, rendered first when stale (IBitmapObject).
  Fmx::TBitmap* GetBitmap() override;
  bool GetNeedBitmapUpdate() const { return FNeedBitmapUpdate; }
  // Buffered, or shown below full opacity, tiled or in nine pieces.
  virtual bool IsBuffered();

  // --- ISVGViewer ---------------------------------------------------------
  // Stale; repaint; the effects are refreshed.
  void DoSVGChanged(System::TObject* Sender) override;
  System::TComponent* GetComponent() override { return this; }
  using Fmx::TControl::GetComponent;
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

protected:
  // Null without a document component; the whole document without a root
  // id; else the graphic element of that id, null when there is none.
  virtual TSVGGraphicElement* ReadSVGRoot();
  // OnClickElement with the element at P (null where there is none); at run
  // time, with a root and a handler only.
  virtual void DoElementClick(const System::TPointF& P);
  // Renders the bitmap when buffered, sized and with a root with area;
  // without a root the bitmap becomes 0 x 0. Either way without rendering
  // the bitmap stays stale.
  virtual void UpdateBitmap();
  // The control's cursor from the element at P, or the cursor set last.
  void SetCursorFromSVG(const System::TPointF& P);

  void Notification(System::TComponent* AComponent, System::TOperation Operation) override;
  void MouseMove(Fmx::TShiftState Shift, float X, float Y) override;
  void MouseUp(Fmx::TMouseButton Button, Fmx::TShiftState Shift, float X, float Y) override;
  void Paint() override;
  // In the fitted modes a control grown past its bitmap marks it stale.
  void Resize() override;

private:
  // Viewers stay viewers until they leave: the old component's list is left
  // unless that component is being freed.
  void AttachSVGDocument(TKxFmxSVGDocument* Value, bool LeaveOld);
  void PictureChanged();
  bool Designing() const;
  // The element of Root at P (local coordinates) where the picture lies, or
  // null.
  TSVGGraphicElement* ElementAt(TSVGGraphicElement* Root, const System::TPointF& P, bool FitRoot);

  Fmx::TBitmap* FBitmap;
  Fmx::TBounds* FSVGMargins;
  TSVGImageWrapMode FWrapMode = TSVGImageWrapMode::iwFit;
  bool FDisableInterpolation = false;
  TSVGImageWrapMode FMarginWrapMode = TSVGImageWrapMode::iwStretch;
  System::String FSVGRootID;
  TKxFmxSVGDocument* FSVGDocument = nullptr;
  float FScaleOriginal = 1;
  bool FBuffered = true;
  TSVGGraphicElementEvent FOnClickElement;
  TSVGFindOptions FFindOptions;
  System::TCursor FDefaultCursor = System::crDefault;
  bool FCursorTracking = false;
  bool FNeedBitmapUpdate = true;
  int32_t FQuality = 2;
  bool FDrawElementInPlace = false;
  int32_t FScaleChangedId = 0;
};

}  // namespace KxFmx
